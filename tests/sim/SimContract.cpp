// The forms contract on the in-memory forms.
#include <string>

#include "FormsContract.h"
#include "platform/sim/SimDesktop.h"

namespace relaypad::platform::contract {
namespace {

// Each backend has a desktop of its own, so no forms or windows carry over from one to the next.
class SimBackend final : public FormsBackend {
 public:
  Forms& Runtime() override { return desktop_.forms; }
  void Settle() override { desktop_.forms.PumpEvents(std::chrono::milliseconds(0)); }
  void PressAccessKey(Form& form, char key) override { dynamic_cast<sim::SimForm&>(form).PressAccessKey(key); }
  void PostMenuChoice(Form& form, std::string_view item) override {
    auto& owner = dynamic_cast<sim::SimForm&>(form);
    // The name is copied because the viewed text may be gone when the posted call runs. The form
    // is only referred to, so it must live until that delivery.
    desktop_.forms.Post([&owner, name = std::string(item)] { owner.ClickMenu(name); });
  }

 private:
  sim::SimDesktop desktop_;
};

std::unique_ptr<FormsBackend> MakeSim() { return std::make_unique<SimBackend>(); }

INSTANTIATE_TEST_SUITE_P(Sim, FormsContract, testing::Values(Backend{"sim", &MakeSim}), BackendName);

}  // namespace
}  // namespace relaypad::platform::contract
