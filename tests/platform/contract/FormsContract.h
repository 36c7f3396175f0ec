// What every forms backend must do alike, written once: the suite of FormsContract.cpp runs against each
// backend through a small factory that the backend's own test program instantiates it with.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace relaypad::platform::contract {

// One backend's forms runtime, and the user's hand on it.
class FormsBackend {
 public:
  virtual ~FormsBackend() = default;
  virtual Forms& Runtime() = 0;
  // Delivers events until none is pending.
  virtual void Settle() = 0;
  // The user holds Alt and presses the key (a small letter) in the form's window.
  virtual void PressAccessKey(Form& form, char key) = 0;
  // The user chooses the menu item; its Click comes with a later event delivery.
  virtual void PostMenuChoice(Form& form, std::string_view item) = 0;
};

struct Backend {
  const char* name;
  std::unique_ptr<FormsBackend> (*make)();
};
inline void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }
inline std::string BackendName(const testing::TestParamInfo<Backend>& info) { return info.param.name; }

class FormsContract : public testing::TestWithParam<Backend> {
 protected:
  FormsContract() : backend_(GetParam().make()) {}
  ~FormsContract() override;

  Forms& Runtime() { return backend_->Runtime(); }
  // Twips for a number of the backend's pixels.
  int Twips(int pixels);
  ControlDesign At(std::string name, ControlKind kind, std::string caption, int left, int top, int width,
                   int height);
  // A dialog of 300 by 250 pixels, without controls.
  FormDesign DialogDesign();
  // A frame whose first resize creates, shows and maximizes its child, as the program's frame does.
  void ShowFrameAndChild();
  std::unique_ptr<Form> ShowDialog(const FormDesign& design);

  std::unique_ptr<FormsBackend> backend_;
  std::unique_ptr<Form> frame_;
  std::unique_ptr<Form> child_;
  std::vector<std::string> events_;
};

}  // namespace relaypad::platform::contract
