// The simulated forms runtime: creates forms, delivers queued events, and stands in for the user at modal
// windows, message boxes and popup menus, which a single-threaded test cannot sit in front of.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/HandlerErrors.h"
#include "platform/Platform.h"
#include "platform/sim/SimForm.h"
#include "platform/sim/SimWindows.h"

namespace relaypad::platform::sim {

enum class NoticeKind { Beep, MessageBox };

struct Notice {
  NoticeKind kind = NoticeKind::Beep;
  std::string text{};  // a message box's
  friend bool operator==(const Notice&, const Notice&) = default;
};

struct ModalRecord {
  std::string form{};
  bool closedBySim = false;  // the script left it open, or none was queued
};

struct PopupRecord {
  std::string form{};  // the owner
  int position = 0;
  Point screen{};
  std::string chosen{};  // the item whose Click was queued; "" for none
};

class SimForms final : public Forms {
 public:
  static constexpr int kDpi = 96;
  static constexpr int kMenuLineHeight = 20;

  explicit SimForms(SimWindows& windows) : windows_(windows) {}

  bool QuitRequested() const override { return quitRequested_; }

  // An MDI child needs a frame without an open child.
  std::unique_ptr<Form> CreateForm(const FormDesign& design, Form* parent) override;
  // Runs the events pending when called, in order, then throws the first exception one of them threw; never
  // waits (the wait asked for is recorded).
  int PumpEvents(std::chrono::milliseconds wait) override;
  // Recorded; the box closes at once, after the script queued for it, if any.
  void MessageBox(std::string_view text) override;
  void Beep() override;
  bool ShiftWithKey() const override { return shiftWithKey_; }
  int Dpi() const override { return kDpi; }
  int MenuLineHeight() const override { return kMenuLineHeight; }
  std::vector<Rect> Screens() const override { return screens_; }

  // Test controls.
  // The latest created form of that name that is open; nullptr for none.
  SimForm* FindForm(std::string_view name) const;
  int OpenForms() const;
  // What the user does in the next modal form, message box or popup menu, in the order they open.
  void OnNextModal(std::function<void(SimForm&)> script);
  void OnNextMessageBox(std::function<void()> script);
  // The item (by name) to choose in the next popup; nullopt closes it without a choice.
  void ChooseInNextPopup(std::optional<std::string> item);
  // An event for the next pump to deliver.
  void Post(std::function<void()> event);
  // The run is asked from outside to end, as a signal asks it; scripts of modal forms, message boxes and popup
  // menus no longer run (the user cannot act in a window that closes at once).
  void RequestQuit() { quitRequested_ = true; }
  void SetScreens(std::vector<Rect> screens) { screens_ = std::move(screens); }

  const std::vector<Notice>& Notices() const { return notices_; }
  std::vector<std::string> MessageTexts() const;
  int BeepCount() const;
  const std::vector<ModalRecord>& Modals() const { return modals_; }
  const std::vector<PopupRecord>& Popups() const { return popups_; }
  std::chrono::milliseconds LastWait() const { return lastWait_; }

 private:
  friend class SimForm;

  // Holds every other form out of the user's reach while a modal form (nullptr: a message box) is open.
  class ModalScope {
   public:
    ModalScope(SimForms& forms, const SimForm* form) : forms_(forms) { forms_.modalStack_.push_back(form); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    ~ModalScope() { forms_.modalStack_.pop_back(); }

   private:
    SimForms& forms_;
  };

  void Register(SimForm& form) { forms_.push_back(&form); }
  void Unregister(const SimForm& form);
  bool IsAlive(const SimForm* form) const;
  bool AllowsInput(const SimForm& topLevel) const;
  std::function<void(SimForm&)> TakeModalScript();
  std::optional<std::string> TakePopupChoice();
  void PostClick(SimForm& form, SimMenuItem& item);

  SimWindows& windows_;
  bool shiftWithKey_ = false;
  std::vector<SimForm*> forms_;  // in creation order
  std::vector<Rect> screens_{{.right = 1280, .bottom = 1024}};
  std::deque<std::function<void(SimForm&)>> modalScripts_;
  std::deque<std::function<void()>> messageBoxScripts_;
  std::deque<std::optional<std::string>> popupChoices_;
  std::deque<std::function<void()>> pending_;
  std::vector<const SimForm*> modalStack_;
  std::vector<Notice> notices_;
  std::vector<ModalRecord> modals_;
  std::vector<PopupRecord> popups_;
  HandlerErrors handlerErrors_;
  std::chrono::milliseconds lastWait_{0};
  bool quitRequested_ = false;
};

}  // namespace relaypad::platform::sim
