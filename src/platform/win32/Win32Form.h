// A form built from its design on a window of its kind: an MDI frame with its MDI client, the frame's one MDI
// child, a dialog, or a hidden window that owns popup menus. The kind's window (FormWindow.h) does the kind's
// part; this class what every kind does alike.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ContainerOrder.h"
#include "platform/FormLifecycle.h"
#include "platform/Platform.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Control.h"
#include "platform/win32/Win32MenuItem.h"

namespace relaypad::platform::win32 {

class FormsRuntime;

class Win32Form final : public Form {
 public:
  static constexpr wchar_t kStripClass[] = L"RelayPadStrip";
  // Registers the window classes of every kind of form (and of the strip) once per process.
  static void RegisterClasses(FormsRuntime& runtime);

  // `parent`: the frame of an MDI child; ignored for the other kinds. Throws PlatformError.
  Win32Form(FormsRuntime& runtime, const FormDesign& design, Win32Form* parent);
  ~Win32Form() override;

  Control& Get(std::string_view name, int index) override;
  MenuItem& Menu(std::string_view name) override;
  std::string Caption() const override { return caption_; }
  void SetCaption(std::string_view caption) override;
  WindowHandle Handle() const override;
  void Show() override;
  void ShowModal() override;
  void Close() override;
  WindowState State() const override;
  void SetState(WindowState state) override;
  Rect OuterRect() const override;
  void MoveOuter(const Rect& outer) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  double FontPoints() const override;
  void SetMinimumClientSize(int width, int height) override;
  Point ScreenToClient(Point screen) const override;
  Control* ChildAt(Point client) override;
  void TrackPopupMenu(int position, Point screen) override;

  FormKind Kind() const { return kind_; }
  // The least client size the form asked for; 0 by 0 for none.
  SIZE MinimumClientSize() const { return minimumClient_; }
  bool IsShown() const { return life_.IsShown(); }
  // The window that holds the controls; for an MDI child its own window inside the frame.
  HWND ClientWindow() const { return window_; }
  // The top-level window: the frame for an MDI child.
  HWND TopLevelWindow() const { return kindWindow_->TopLevel(); }

  // Called by the controls.
  void NoteFocus(Win32Control& control) { lastFocus_ = &control; }
  // A label's access key (a small letter) focuses its target (AccessKeys.h); false when no label has the key.
  bool HandleAccessKey(char32_t key);
  // The controls take the fonts made at `to` dpi and scale from `from` (FormsRuntime::ChangeDpi).
  void ChangeDpi(int from, int to);
  // A docked strip was shown, hidden or resized: the frame lays out its client area again.
  void StripChanged() { kindWindow_->StripChanged(); }

 private:
  friend class FormWindow;
  friend class FrameWindow;
  friend class ChildWindow;
  friend class DialogWindow;
  friend class HiddenWindow;

  static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK StripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The kind's messages, then those every kind handles alike, then the kind's default procedure.
  LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> HandleCommon(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls(const std::vector<ControlPlace>& order);
  HMENU CreateMenus(const std::vector<MenuDesign>& designs);
  void AddMenuItems(HMENU menu, const std::vector<MenuDesign>& designs);
  Win32Control* ControlOf(HWND window) const;
  Win32Control* CancelButton() const;

  // Close without rethrowing a handler's exception, for calls from a window procedure.
  void CloseWindow();
  void ReportGeometry();
  enum class FocusEntry { Opening, Return };
  void RestoreFocus(FocusEntry entry);
  static void SelectWholeField(HWND control);

  FormsRuntime& runtime_;
  const FormKind kind_;
  const std::vector<ControlDesign> designs_;
  FormLifecycle life_;
  std::unique_ptr<FormWindow> kindWindow_;
  Win32Form* frame_ = nullptr;  // an MDI child's frame
  HWND window_ = nullptr;
  HMENU menuBar_ = nullptr;
  std::vector<HMENU> menus_;                             // by position; null for a command on the menu bar
  std::vector<std::unique_ptr<Win32Control>> controls_;  // in design order
  std::map<std::string, std::unique_ptr<Win32MenuItem>, std::less<>> menuItems_;
  std::vector<Win32Form*> children_;  // a frame's MDI child
  std::string caption_;
  WindowState wantedState_ = WindowState::Normal;  // until the window is shown
  Win32Control* lastFocus_ = nullptr;
  SIZE minimumClient_{0, 0};
};

}  // namespace relaypad::platform::win32
