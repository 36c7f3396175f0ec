// A control or menu item the code names but the design lacks is reported with the window's name as the window
// is made: at start for the frame and the main window, whatever path would have used it first.
#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "RelayPadFixture.h"
#include "ui/Binding.h"
#include "ui/MAINWND/MainWndNames.h"
#include "ui/MDIMAINW/MdiMainWndNames.h"
#include "ui/POPUPMNU/PopupMenuWndNames.h"
#include "ui/VIEWOPT/ViewOptWndNames.h"

namespace relaypad::ui {
namespace {

// Removes matches at this level first, then searches the submenus of the items left. A removed
// item takes its own submenu with it, and a name that does not occur changes nothing.
void RemoveMenuItem(std::vector<platform::MenuDesign>& menus, const std::string& name) {
  std::erase_if(menus, [&](const platform::MenuDesign& menu) { return menu.name == name; });
  for (platform::MenuDesign& menu : menus) RemoveMenuItem(menu.items, name);
}

// The in-memory forms, except that the one design named lacks one control (and index) or menu item.
class FormsLackingAName final : public platform::Forms {
 public:
  FormsLackingAName(platform::Forms& forms, std::string design, std::string name, int index)
      : forms_(forms), design_(std::move(design)), name_(std::move(name)), index_(index) {}

  bool QuitRequested() const override { return forms_.QuitRequested(); }
  std::unique_ptr<platform::Form> CreateForm(const platform::FormDesign& design, platform::Form* parent) override {
    // Other windows are created from their design as it is, so a failure can be put down to the
    // one changed design.
    if (design.name != design_) return forms_.CreateForm(design, parent);
    // The design comes in as const, so the removal works on a copy and the caller's stays
    // complete.
    platform::FormDesign lacking = design;
    std::erase_if(lacking.controls, [&](const platform::ControlDesign& control) {
      // Name and index must both match: removing BtToolBar(11) leaves the other buttons of that
      // name. The cases use index -1 for a control without one.
      return control.name == name_ && control.index == index_;
    });
    // The name is looked for among the menu items as well, without the index, so a case need not
    // say which kind it removes.
    RemoveMenuItem(lacking.menus, name_);
    return forms_.CreateForm(lacking, parent);
  }
  int PumpEvents(std::chrono::milliseconds wait) override { return forms_.PumpEvents(wait); }
  void MessageBox(std::string_view text) override { forms_.MessageBox(text); }
  void Beep() override { forms_.Beep(); }
  int Dpi() const override { return forms_.Dpi(); }
  int MenuLineHeight() const override { return forms_.MenuLineHeight(); }
  std::vector<platform::Rect> Screens() const override { return forms_.Screens(); }
  bool ShiftWithKey() const override { return forms_.ShiftWithKey(); }

 private:
  // A reference, so the wrapped forms must outlive this object.
  platform::Forms& forms_;
  std::string design_;
  std::string name_;
  int index_;
};

// How far the program is driven before the error is due. Showing the frame comes first in each
// case, and the two later values add one action to it.
enum class When { AtStart, OpeningTheViewOptions, FirstPopup };

// The error is the complete expected message, with the index in parentheses when the control has
// one.
struct LackingCase {
  const char* title;
  const char* design;
  const char* name;
  int index;
  When when;
  const char* error;
};

void PrintTo(const LackingCase& c, std::ostream* os) { *os << c.title; }

class DesignBindingTest : public RelayPadTest, public ::testing::WithParamInterface<LackingCase> {
 protected:
  DesignBindingTest() { WriteSettings("[Option]\nAutoActive=No\nAutoDeactive=No\n"); }
  // RelayPad lets go of the forms as it ends, so it ends before them.
  ~DesignBindingTest() override { app.reset(); }

  // Without the reset in the destructor, the inherited app would outlive these two, because a
  // derived class's members are destroyed before those of its base.
  FormsLackingAName lacking{forms, GetParam().design, GetParam().name, GetParam().index};
  // Shares the fixture's windows, keyboard and clipboard and replaces just the forms, so the test
  // can still move the cursor and tap keys through them.
  platform::Platform lackingPlatform{windows, keys, clipboard, lacking};
};

TEST_P(DesignBindingTest, FailsWhereTheWindowIsMadeNamingWindowAndName) {
  const LackingCase& c = GetParam();
  // Created here on lackingPlatform, so the program makes its forms through lacking. This stands
  // outside the try: an exception from the constructor fails the test instead of passing as the
  // expected one.
  app.emplace(lackingPlatform, core::ProfileFile(SettingsPath()));
  try {
    app->ShowFrame();
    app->FocusEditBox();
    if (c.when == When::OpeningTheViewOptions) MainForm().ClickMenu(MainWndNames::MnOptView);
    if (c.when == When::FirstPopup) {
      // The popup depends on where the pointer is, so it goes over the edit box before the right
      // button is tapped. The tap leaves the pressed-since bit set, and the pass can notice it
      // although the button is already up.
      windows.MoveCursor(PointIn(Field(MainWndNames::TxClip)));
      windows.TapKey(platform::kVkRightButton);
      Pass();
    }
    // Reached when nothing threw, which means that the missing name went unnoticed.
    ADD_FAILURE() << "no DesignError";
  } catch (const DesignError& error) {
    EXPECT_EQ(std::string(error.what()), c.error);
  }
}

// Covers a field, a label, a main window menu item, one button of an indexed group, a dialog
// button and a popup item. The first four fail at start; the last two windows are made later, so
// their errors come with the action that opens them.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignBindingTest,
    ::testing::Values(LackingCase{"MainWndField", MainWndNames::Window, MainWndNames::TxClip, -1, When::AtStart,
                                  "MainWnd's design has no control TxClip"},
                      LackingCase{"MainWndLabel", MainWndNames::Window, MainWndNames::StClipHistory, -1,
                                  When::AtStart, "MainWnd's design has no control StClipHistory"},
                      // Looked up when the menus are connected, not when the user first opens the dialog.
                      LackingCase{"MainWndMenuItem", MainWndNames::Window, MainWndNames::MnOptEnv, -1,
                                  When::AtStart, "MainWnd's design has no menu item MnOptEnv"},
                      LackingCase{"ToolbarButton", MdiMainWndNames::Window, MdiMainWndNames::BtToolBar, 11,
                                  When::AtStart, "MDIMainWnd's design has no control BtToolBar(11)"},
                      LackingCase{"DialogButton", ViewOptWndNames::Window, ViewOptWndNames::BtCancel, -1,
                                  When::OpeningTheViewOptions, "ViewOptWnd's design has no control BtCancel"},
                      LackingCase{"PopupItem", PopupMenuWndNames::Window, PopupMenuWndNames::PmEditClear, -1,
                                  When::FirstPopup, "PopupMenuWnd's design has no menu item PmEditClear"}),
    [](const ::testing::TestParamInfo<LackingCase>& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace relaypad::ui
