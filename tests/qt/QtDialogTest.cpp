// Dialogs: Enter and Esc, the close box, modal display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestForms.h"

namespace relaypad::platform::qt::test {
namespace {

// The controls are added in a fixed order, check box first and edit field second. The opening
// focus follows that order, and one test below swaps the two to get the focus into the edit field.
FormDesign DialogDesign(bool withCancel) {
  FormDesign design;
  design.name = "ViewOptWnd";
  design.kind = FormKind::Dialog;
  design.caption = "表示オプション";
  design.width = Twips(300);
  design.height = Twips(130);
  ControlDesign check = MakeControl("ChOptTop", ControlKind::CheckBox, 8, 8, 200, 20);
  check.caption = "常に前面に表示(&T)";
  design.controls.push_back(check);
  design.controls.push_back(MakeControl("EdNumber", ControlKind::EditBox, 8, 40, 200, 22));
  ControlDesign ok = MakeControl("BtOK", ControlKind::Button, 220, 4, 57, 25);
  ok.caption = "OK";
  // withCancel decides this too: without a Cancel button, OK is not the default button either, so
  // Enter reaches OK only while OK has the focus.
  ok.defaultButton = withCancel;
  design.controls.push_back(ok);
  if (withCancel) {
    ControlDesign cancel = MakeControl("BtCancel", ControlKind::Button, 220, 36, 57, 25);
    cancel.caption = "ｷｬﾝｾﾙ";
    cancel.cancelButton = true;
    design.controls.push_back(cancel);
  }
  return design;
}

class DialogTest : public testing::Test {
 protected:
  // Handlers are set before Show, so that what happens during display is recorded as well. Tests
  // that need a Load handler or ShowModal create the form themselves.
  void Open(bool withCancel) {
    dialog_ = TestForms().CreateForm(DialogDesign(withCancel), nullptr);
    dialog_->Get("BtOK").on.Click = [this] { clicks_.push_back("OK"); };
    if (withCancel) dialog_->Get("BtCancel").on.Click = [this] { clicks_.push_back("Cancel"); };
    dialog_->on.Unload = [this] { clicks_.push_back("Unload"); };
    dialog_->Show();
    Settle();
  }
  // clicks_ is declared after dialog_ and would be destroyed before it. Dropping the form here
  // keeps the vector alive for any handler that still runs while the form goes away.
  void TearDown() override { dialog_.reset(); }

  // The top-level widget is reached through BtOK because that button is in both variants of the
  // design.
  QWidget& Window() { return *WidgetOf(dialog_->Get("BtOK")).window(); }
  // The key goes to whichever widget has the focus after Settle, so the focus change must have
  // taken effect before the key is sent.
  void Press(Control& focus, Qt::Key key) {
    focus.SetFocus();
    Settle();
    QTest::keyClick(QApplication::focusWidget(), key);
  }

  std::unique_ptr<Form> dialog_;
  std::vector<std::string> clicks_;
};

// Neither key is sent to a button: Enter is typed in the edit field and Esc on the check box. The
// exact list also shows that each key gives one click and no Unload.
TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
  Open(true);
  Press(dialog_->Get("EdNumber"), Qt::Key_Return);
  Press(dialog_->Get("ChOptTop"), Qt::Key_Escape);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_TRUE(Window().isVisible());  // only the form closes itself
}

// OK is the default button here, yet the focused Cancel button takes the Enter key and OK gets no
// click.
TEST_F(DialogTest, EnterPressesTheFocusedButton) {
  Open(true);
  Press(dialog_->Get("BtCancel"), Qt::Key_Return);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"Cancel"}));
}

TEST_F(DialogTest, EscDoesNothingWithoutACancelButton) {
  Open(false);
  Press(dialog_->Get("BtOK"), Qt::Key_Escape);
  EXPECT_TRUE(clicks_.empty());
  EXPECT_TRUE(Window().isVisible());
  // Enter still clicks the focused OK button, which shows that the dialog kept working after the
  // ignored Esc.
  Press(dialog_->Get("BtOK"), Qt::Key_Return);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"OK"}));
}

TEST_F(DialogTest, TheCloseBoxClicksCancelOrElseCloses) {
  Open(true);
  // QWidget::close sends the same close event as the window manager's close box. With a Cancel
  // button it becomes a click, and the window stays because the handler here does not close it.
  Window().close();
  EXPECT_EQ(clicks_, (std::vector<std::string>{"Cancel"}));
  EXPECT_TRUE(Window().isVisible());
  // The first dialog is gone before the list is cleared, so nothing it records on the way out is
  // counted for the second.
  dialog_.reset();

  clicks_.clear();
  Open(false);
  Window().close();
  EXPECT_EQ(clicks_, (std::vector<std::string>{"Unload"}));
  EXPECT_FALSE(Window().isVisible());
}

TEST_F(DialogTest, ShowModalReturnsOnceAHandlerClosesTheDialog) {
  dialog_ = TestForms().CreateForm(DialogDesign(true), nullptr);
  std::vector<std::string> events;
  dialog_->on.Load = [&] { events.push_back("Load"); };
  dialog_->on.Resize = [&] { events.push_back("Resize"); };
  dialog_->on.Unload = [&] { events.push_back("Unload"); };
  dialog_->Get("BtOK").on.Click = [&] {
    events.push_back("OK");
    dialog_->Close();
  };
  // The start value of -1 can't pass for a count, so the later comparison with 1 also proves that
  // the timer ran.
  int openDuringModal = -1;
  // ShowModal blocks until the dialog closes, so the input must be queued beforehand. The timer
  // fires inside the modal loop, where Enter clicks OK and its handler closes the dialog.
  QTimer::singleShot(0, [&] {
    openDuringModal = TestForms().PumpEvents(std::chrono::milliseconds(0));
    QTest::keyClick(&Window(), Qt::Key_Return);
  });
  dialog_->ShowModal();
  // The first window of a run may be resized once more when the window manager's frame turns out different.
  ASSERT_GE(events.size(), 4u);
  // Just the first two and last two events are compared: Load, Resize, Resize, OK, Unload passes
  // too.
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 2),
            (std::vector<std::string>{"Load", "Resize"}));
  EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()), (std::vector<std::string>{"OK", "Unload"}));
  EXPECT_EQ(openDuringModal, 1);
  // The form object outlives its window: after the close it still answers, with a handle of 0.
  EXPECT_EQ(dialog_->Handle(), 0u);
  EXPECT_EQ(TestForms().PumpEvents(std::chrono::milliseconds(0)), 0);
}

TEST_F(DialogTest, ADialogWithoutOwnerStaysAboveTheActiveWindow) {
  std::unique_ptr<Form> active = TestForms().CreateForm(DialogDesign(false), nullptr);
  active->Show();
  // The other window must be the active one before the dialog opens, because the dialog is
  // expected to take it as its transient parent.
  active->Get("EdNumber").SetFocus();
  Settle();
  QWidget& activeWindow = *WidgetOf(active->Get("BtOK")).window();
  ASSERT_TRUE(activeWindow.isActiveWindow());
  Open(true);
  ASSERT_NE(Window().windowHandle(), nullptr);
  EXPECT_EQ(Window().windowHandle()->transientParent(), activeWindow.windowHandle());
  // active is a local and is destroyed before TearDown runs, so the dialog that sits above it has
  // to go first.
  dialog_.reset();
}

TEST_F(DialogTest, ItsSizeIsTheDesignsOuterSize) {
  Open(true);
  EXPECT_EQ(dialog_->OuterRect().Width(), 300);
  EXPECT_EQ(dialog_->OuterRect().Height(), 130);
  // Equal minimum and maximum sizes mean that the user can't resize the dialog.
  EXPECT_EQ(Window().minimumSize(), Window().maximumSize());
}

// Keys reach the widget that has the focus now, as the keyboard's do.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Settling before each key lets the effects of the previous one, such as a moved focus, arrive
  // first.
  Settle();
  QWidget* focus = QApplication::focusWidget();
  // A failed assertion leaves just this helper; the calling lambda goes on with its next line.
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, modifiers);
}

TEST_F(DialogTest, AChangeByAccessKeyCountsWhenEnterFollowsAtOnce) {
  dialog_ = TestForms().CreateForm(DialogDesign(true), nullptr);
  std::vector<bool> checkedAtOk;
  dialog_->Get("BtOK").on.Click = [&] {
    // The state is read at the moment of the click, so a toggle that arrived later than Enter
    // would be recorded as false.
    checkedAtOk.push_back(dialog_->Get("ChOptTop").Checked());
    dialog_->Close();
  };
  QTimer::singleShot(0, [] {
    Key(Qt::Key_T, Qt::AltModifier);
    Key(Qt::Key_Return);
  });
  dialog_->ShowModal();
  EXPECT_EQ(checkedAtOk, std::vector<bool>{true});
}

TEST_F(DialogTest, TheOpeningFieldHoldsItsTextSelectedAndShowsTheFocus) {
  FormDesign design = DialogDesign(true);
  // Rotating the first two of check, edit, OK, Cancel gives edit, check, OK, Cancel.
  std::rotate(design.controls.begin(), design.controls.begin() + 1, design.controls.begin() + 2);  // edit first
  dialog_ = TestForms().CreateForm(design, nullptr);
  // The text is set during Load, before the field gets the focus. Typing 5 over the selected "8"
  // leaves "5"; without the selection both digits would remain.
  dialog_->on.Load = [this] { dialog_->Get("EdNumber").SetText("8"); };
  std::string typed;
  dialog_->Get("BtOK").on.Click = [&] {
    typed = dialog_->Get("EdNumber").Text();
    dialog_->Close();
  };
  QTimer::singleShot(0, [] {
    Key(Qt::Key_5);
    Key(Qt::Key_Return);
  });
  dialog_->ShowModal();
  EXPECT_EQ(typed, "5");

  // The check box first: its focus frame is drawn from the opening on.
  dialog_ = TestForms().CreateForm(DialogDesign(true), nullptr);
  QImage focused;
  QImage unfocused;
  dialog_->Get("BtOK").on.Click = [&] { dialog_->Close(); };
  QTimer::singleShot(0, [&] {
    Settle();
    QWidget& check = WidgetOf(dialog_->Get("ChOptTop"));
    ASSERT_TRUE(check.hasFocus());
    focused = check.grab().toImage();
    dialog_->Get("EdNumber").SetFocus();
    Settle();
    unfocused = check.grab().toImage();
    Key(Qt::Key_Return);
  });
  dialog_->ShowModal();
  // A null image would also differ from a real one, so this check keeps the comparison below from
  // passing when nothing was grabbed.
  ASSERT_FALSE(focused.isNull());
  EXPECT_NE(focused, unfocused);
}

}  // namespace
}  // namespace relaypad::platform::qt::test
