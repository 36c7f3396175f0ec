// A fixture for tests against the real desktop: one private Xvfb + openbox for the test program, and the
// backend under test connected to it afresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "VirtualDesktop.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowSystem.h"

namespace relaypad::platform::x11::test {

class DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { desktop_ = VirtualDesktop::Start(); }
  static void TearDownTestSuite() { desktop_.reset(); }

  void SetUp() override {
    if (!desktop_) GTEST_SKIP() << "Xvfb or openbox is not installed";
    connection_ = std::make_unique<X11Connection>(desktop_->DisplayName());
    windows_ = std::make_unique<X11WindowSystem>(*connection_);
    char folder[] = "/tmp/relaypad-x11-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }

  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  VirtualDesktop& desktop() { return *desktop_; }
  X11Connection& connection() { return *connection_; }
  X11WindowSystem& windows() { return *windows_; }
  // A file name in the test's own temporary folder.
  std::string File(const std::string& name) const { return folder_ + "/" + name; }

  static inline std::unique_ptr<VirtualDesktop> desktop_;

 private:
  std::unique_ptr<X11Connection> connection_;
  std::unique_ptr<X11WindowSystem> windows_;
  std::string folder_;
};

// The same without a window manager: X as a bare server shows it.
class BareDesktopTest : public DesktopTest {
 protected:
  static void SetUpTestSuite() { desktop_ = VirtualDesktop::Start(false); }
};

}  // namespace relaypad::platform::x11::test
