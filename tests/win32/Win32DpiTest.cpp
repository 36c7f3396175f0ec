// The forms on screens of other densities: Wine's screen dpi (its LogPixels setting) at start, and a window
// moved to a screen of another density.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "TestWindow.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Control.h"
#include "platform/win32/Win32Forms.h"

namespace relaypad::platform::win32 {
namespace {

constexpr int kDensities[] = {96, 120, 144, 192};
constexpr char kScreenDpiVariable[] = "RELAYPAD_TEST_SCREEN_DPI";

FormDesign FrameDesign() {
  FormDesign design;
  design.name = "Frame";
  design.kind = FormKind::MdiFrame;
  design.caption = "Frame";
  design.left = 1500;
  design.top = 1500;
  design.width = 6000;
  design.height = 6000;
  return design;
}

FormDesign ChildDesign() {
  FormDesign design;
  design.name = "Child";
  design.kind = FormKind::MdiChild;
  design.controls = {
      ControlAt("StKey", ControlKind::Label, "リスト(&L)", 75, 75, 3000, 210),
      ControlAt("StPlain", ControlKind::Label, "リスト(L)", 75, 1075, 3000, 210),
      ControlAt("CoList", ControlKind::ComboBox, "", 75, 400, 3000, 300),
  };
  return design;
}

HWND WindowOf(Control& control) { return dynamic_cast<Win32Control&>(control).Window(); }

// The frame with its child maximized, its labels placed as RelayPad's layout places them: 14 pixels high
// (one and a half times the 9-point font size) whatever the screen.
struct Shown {
  explicit Shown(Win32Forms& forms) : forms(forms) {
    frame = forms.CreateForm(FrameDesign(), nullptr);
    frame->on.Resize = [this] {
      if (!child) {
        child = this->forms.CreateForm(ChildDesign(), frame.get());
        child->on.Resize = [this] { PlaceLabels(); };
        child->Show();
      }
      child->SetState(WindowState::Maximized);
    };
    frame->Show();
    Pump();
  }
  void PlaceLabels() {
    child->Get("StKey").Move(5, 5, 300, 14);
    child->Get("StPlain").Move(5, 60, 300, 14);
  }
  void Pump() {
    while (PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE)) forms.PumpEvents(std::chrono::milliseconds(0));
  }

  Win32Forms& forms;
  std::unique_ptr<Form> frame;
  std::unique_ptr<Form> child;
};

// What a label shows at `dpi`: its font is the 9-point font at that density, it is as high as the text the
// system draws in it, and the access key's underline shows.
void ExpectLabelsFit(Form& child, int dpi) {
  const HWND label = WindowOf(child.Get("StKey"));
  const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
  LOGFONTW made{};
  ASSERT_NE(GetObjectW(font, sizeof made, &made), 0);
  EXPECT_EQ(made.lfHeight, -std::lround(9.0 * dpi / 72)) << dpi;
  HDC dc = GetDC(label);
  const HGDIOBJ previous = SelectObject(dc, font);
  RECT text{0, 0, 300, 0};
  DrawTextW(dc, L"リスト(L)", -1, &text, DT_CALCRECT);
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  EXPECT_GE(child.Get("StKey").Bounds().Height(), text.bottom) << dpi;
  EXPECT_NE(Pixels(label), Pixels(WindowOf(child.Get("StPlain")))) << "the underline shows at " << dpi;
}

// Wine's screen density, set for the programs started while it holds and put back afterwards.
class ScreenDensity {
 public:
  explicit ScreenDensity(int dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                    &key_, nullptr);
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
        ERROR_SUCCESS) {
      before_ = value;
    }
    value = static_cast<DWORD>(dpi);
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  ~ScreenDensity() {
    if (before_) {
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*before_), sizeof *before_);
    } else {
      RegDeleteValueW(key_, L"LogPixels");
    }
    RegCloseKey(key_);
  }
  ScreenDensity(const ScreenDensity&) = delete;
  ScreenDensity& operator=(const ScreenDensity&) = delete;

 private:
  HKEY key_ = nullptr;
  std::optional<DWORD> before_;
};

// This test program again, running this test alone at the density; its exit code.
DWORD RunAtDensity(int dpi) {
  ScreenDensity density(dpi);
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_filter=Win32DpiTest.AtWinesScreenDensity";
  SetEnvironmentVariableW(L"RELAYPAD_TEST_SCREEN_DPI", std::to_wstring(dpi).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(L"RELAYPAD_TEST_SCREEN_DPI", nullptr);
  if (!started) return static_cast<DWORD>(-1);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

TEST(Win32DpiTest, AtWinesScreenDensity) {
  if (const char* wanted = std::getenv(kScreenDpiVariable)) {
    // The started program: aware of each screen's density, as relaypad.exe's manifest makes it.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const int dpi = std::atoi(wanted);
    Win32Forms forms;
    ASSERT_EQ(forms.Dpi(), dpi);
    Shown shown(forms);
    ExpectLabelsFit(*shown.child, dpi);
    return;
  }
  for (int dpi : kDensities) EXPECT_EQ(RunAtDensity(dpi), 0u) << "at " << dpi << " dpi";
}

TEST(Win32DpiTest, AWindowMovedToAnotherDensityTakesItsFontsAndSizes) {
  Win32Forms forms;
  Shown shown(forms);
  const HWND frame = ToHwnd(shown.frame->Handle());
  int from = forms.Dpi();
  for (int dpi : {120, 192, 144, 96}) {
    const Rect outer = shown.frame->OuterRect();
    RECT suggested{outer.left, outer.top, outer.left + MulDiv(outer.Width(), dpi, from),
                   outer.top + MulDiv(outer.Height(), dpi, from)};
    const int listHeight = shown.child->Get("CoList").Bounds().Height();
    SendMessageW(frame, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    shown.Pump();
    EXPECT_EQ(forms.Dpi(), dpi);
    EXPECT_EQ(shown.frame->OuterRect(), (Rect{suggested.left, suggested.top, suggested.right, suggested.bottom}));
    ExpectLabelsFit(*shown.child, dpi);
    EXPECT_EQ(shown.child->Get("CoList").Bounds().Height() > listHeight, dpi > from)
        << "the list's field at " << dpi;
    from = dpi;
  }
}

}  // namespace
}  // namespace relaypad::platform::win32
