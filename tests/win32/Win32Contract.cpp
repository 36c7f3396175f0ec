// The forms contract on the Win32 API, under Wine.
#include "FormsContract.h"
#include "platform/win32/Win32Form.h"
#include "platform/win32/Win32Forms.h"
#include "platform/win32/Win32MenuItem.h"

namespace relaypad::platform::contract {
namespace {

class Win32Backend final : public FormsBackend {
 public:
  Forms& Runtime() override { return forms_; }
  // PM_NOREMOVE leaves the message queued, so delivery stays with PumpEvents. The loop looks again
  // after each pump because a handler may post further messages.
  void Settle() override {
    while (PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE)) forms_.PumpEvents(std::chrono::milliseconds(0));
  }
  void PressAccessKey(Form&, char key) override {
    const HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr) << "the keys go to the focused control";
    // Sent, so the key is handled before this returns. Bit 29 of the last argument marks Alt as
    // held.
    SendMessageW(focus, WM_SYSCHAR, static_cast<WPARAM>(key), 1 << 29);
  }
  void PostMenuChoice(Form& form, std::string_view item) override {
    // A cast to a reference throws std::bad_cast for an item of another backend. The command is
    // posted, so it waits for Settle.
    const WORD id = dynamic_cast<win32::Win32MenuItem&>(form.Menu(item)).Id();
    PostMessageW(dynamic_cast<win32::Win32Form&>(form).TopLevelWindow(), WM_COMMAND, id, 0);
  }

 private:
  win32::Win32Forms forms_;
};

std::unique_ptr<FormsBackend> MakeWin32() { return std::make_unique<Win32Backend>(); }

INSTANTIATE_TEST_SUITE_P(Win32, FormsContract, testing::Values(Backend{"win32", &MakeWin32}), BackendName);

}  // namespace
}  // namespace relaypad::platform::contract
