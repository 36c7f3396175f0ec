/*
 * Runs the simulated forms: it creates them, tracks the living ones by raw pointer and delivers
 * posted events when PumpEvents() is called. A test queues scripts and popup choices in advance,
 * and modal forms, message boxes and popups take them from the front as they open. After a quit
 * request the queued entries stay where they are. modalStack_ decides who gets input: when it is
 * not empty, only the form in its last entry does.
 */
#include "platform/sim/SimForms.h"

#include <algorithm>

namespace relaypad::platform::sim {

std::unique_ptr<Form> SimForms::CreateForm(const FormDesign& design, Form* parent) {
  SimForm* frame = nullptr;
  if (design.kind == FormKind::MdiChild) {
    frame = dynamic_cast<SimForm*>(parent);
    if (frame == nullptr || frame->Kind() != FormKind::MdiFrame) {
      throw PlatformError("forms: an MDI child needs its frame");
    }
    // A closed child that still exists does not block a new one; the SimForm constructor detaches
    // it from the frame.
    if (frame->Child() != nullptr && !frame->Child()->IsClosed()) {
      throw PlatformError("forms: the frame has a child already");
    }
  }
  return std::make_unique<SimForm>(*this, design, frame);
}

int SimForms::PumpEvents(std::chrono::milliseconds wait) {
  lastWait_ = wait;
  // Events posted while these run wait for the next pump, so a handler that posts again cannot loop.
  std::deque<std::function<void()>> due;
  due.swap(pending_);
  handlerErrors_.Run([&] {
    for (const std::function<void()>& event : due) handlerErrors_.Call(event);
  });
  // Counted after the events have run, so a form closed by one of them is no longer included.
  return OpenForms();
}

void SimForms::MessageBox(std::string_view text) {
  notices_.push_back({.kind = NoticeKind::MessageBox, .text = std::string(text)});
  if (messageBoxScripts_.empty() || quitRequested_) return;
  // Moved out and removed before it runs, so a message box opened from inside the script takes the
  // next script, not this one again.
  const std::function<void()> script = std::move(messageBoxScripts_.front());
  messageBoxScripts_.pop_front();
  // The null entry equals no form's address, so AllowsInput() refuses every form until the script
  // returns.
  const ModalScope modal(*this, nullptr);
  script();
}

void SimForms::Beep() { notices_.push_back({.kind = NoticeKind::Beep}); }

SimForm* SimForms::FindForm(std::string_view name) const {
  auto found = std::find_if(forms_.rbegin(), forms_.rend(),
                            [&](const SimForm* form) { return form->IsOpen() && form->Name() == name; });
  return found != forms_.rend() ? *found : nullptr;
}

int SimForms::OpenForms() const {
  return static_cast<int>(std::ranges::count_if(forms_, [](const SimForm* form) { return form->IsOpen(); }));
}

void SimForms::OnNextModal(std::function<void(SimForm&)> script) { modalScripts_.push_back(std::move(script)); }

void SimForms::OnNextMessageBox(std::function<void()> script) { messageBoxScripts_.push_back(std::move(script)); }

void SimForms::ChooseInNextPopup(std::optional<std::string> item) { popupChoices_.push_back(std::move(item)); }

void SimForms::Post(std::function<void()> event) { pending_.push_back(std::move(event)); }

std::vector<std::string> SimForms::MessageTexts() const {
  std::vector<std::string> texts;
  for (const Notice& notice : notices_) {
    if (notice.kind == NoticeKind::MessageBox) texts.push_back(notice.text);
  }
  return texts;
}

int SimForms::BeepCount() const {
  return static_cast<int>(
      std::ranges::count_if(notices_, [](const Notice& notice) { return notice.kind == NoticeKind::Beep; }));
}

void SimForms::Unregister(const SimForm& form) { std::erase(forms_, &form); }

bool SimForms::IsAlive(const SimForm* form) const { return std::ranges::find(forms_, form) != forms_.end(); }

bool SimForms::AllowsInput(const SimForm& topLevel) const {
  // Only the innermost entry counts. When a nested modal form closes, its entry is popped and the
  // form below gets its input back.
  return modalStack_.empty() || modalStack_.back() == &topLevel;
}

std::function<void(SimForm&)> SimForms::TakeModalScript() {
  // An empty function tells ShowModal() that nothing is scripted, and it then closes the form
  // itself.
  if (modalScripts_.empty() || quitRequested_) return {};
  std::function<void(SimForm&)> script = std::move(modalScripts_.front());
  modalScripts_.pop_front();
  return script;
}

std::optional<std::string> SimForms::TakePopupChoice() {
  // The caller sees no difference between an empty queue and a queued nullopt: both mean that
  // nothing was chosen.
  if (popupChoices_.empty() || quitRequested_) return std::nullopt;
  std::optional<std::string> choice = std::move(popupChoices_.front());
  popupChoices_.pop_front();
  return choice;
}

void SimForms::PostClick(SimForm& form, SimMenuItem& item) {
  Post([this, &form, &item] {
    // The form may be closed or destroyed before the pump delivers this. IsAlive() only compares
    // addresses, so it has to come first; the item belongs to the form and is gone with it.
    if (IsAlive(&form) && !form.IsClosed() && item.Click) item.Click();
  });
}

}  // namespace relaypad::platform::sim
