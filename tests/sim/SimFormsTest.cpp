/*
 * Checks the in-memory forms: the order of their events, their sizes, focus, typing, modal dialogs
 * and popups. Most tests start by showing a frame whose first resize creates a maximized child,
 * and then compare a log of events or the state of the simulated desktop. Designs are in twips and
 * results in pixels, at 15 twips to the pixel. What a user would do in a modal form or popup must
 * be queued before that form or popup opens.
 */
#include "platform/sim/SimForms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"

namespace relaypad::platform::sim {
namespace {

// Width and height are in twips: 1500 by 300 is 100 by 20 pixels. The position stays at the
// design's default.
ControlDesign MakeControl(const char* name, ControlKind kind, int width, int height) {
  ControlDesign control;
  control.name = name;
  control.kind = kind;
  control.width = width;
  control.height = height;
  return control;
}

FormDesign MakeForm(const char* name, FormKind kind, const char* caption) {
  FormDesign form;
  form.name = name;
  form.kind = kind;
  form.caption = caption;
  return form;
}

FormDesign FrameDesign() {
  FormDesign frame = MakeForm("Frame", FormKind::MdiFrame, "App");
  // 1500 twips put the frame at (100, 100) on the screen, which the screen points in the tests
  // count on.
  frame.left = frame.top = 1500;
  frame.width = frame.height = 6000;
  ControlDesign strip = MakeControl("Strip", ControlKind::Strip, 0, 600);
  // Starts hidden, so the child has the whole client area until a test shows the strip.
  strip.visible = false;
  ControlDesign tool = MakeControl("Tool", ControlKind::Button, 300, 300);
  tool.parent = "Strip";
  tool.tabStop = false;
  frame.controls = {strip, tool};
  return frame;
}

FormDesign ChildDesign() {
  FormDesign child = MakeForm("Child", FormKind::MdiChild, "");
  child.controls = {MakeControl("Label", ControlKind::Label, 1500, 300),
                    MakeControl("Field", ControlKind::ComboBox, 1500, 300),
                    MakeControl("Edit", ControlKind::MultiLineEditBox, 1500, 1500)};
  MenuDesign file{.name = "MnFile", .caption = "File", .items = {}};
  file.items.push_back({.name = "MnFileQuit", .caption = "Quit", .items = {}});
  child.menus = {file};
  return child;
}

class SimFormsTest : public ::testing::Test {
 protected:
  // Shows the frame; its first resize creates and shows the child, as the program does.
  void ShowFrameAndChild() {
    frame = desktop.forms.CreateForm(FrameDesign(), nullptr);
    // The handlers are set before Show, because Show itself runs Load and the first Resize.
    frame->on.Load = [this] { events.push_back("frame load"); };
    frame->on.Resize = [this] {
      events.push_back("frame resize");
      // The first resize makes the child. Later ones are only logged.
      if (child != nullptr) return;
      child = desktop.forms.CreateForm(ChildDesign(), frame.get());
      child->on.Load = [this] { events.push_back("child load"); };
      child->on.Resize = [this] { events.push_back("child resize " + std::to_string(child->ClientHeight())); };
      child->on.Unload = [this] { events.push_back("child unload"); };
      child->Show();
      child->SetState(WindowState::Maximized);
    };
    frame->on.Unload = [this] { events.push_back("frame unload"); };
    frame->Show();
  }

  // Gives access to what only the simulated form offers, such as DisplayedTitle. It needs
  // ShowFrameAndChild to have run, as does the one for the child.
  SimForm& Frame() { return static_cast<SimForm&>(*frame); }
  SimForm& Child() { return static_cast<SimForm&>(*child); }

  // Members are destroyed in reverse order, so the child goes before the frame and both go before
  // the desktop they live on.
  SimDesktop desktop;
  std::unique_ptr<Form> frame;
  std::unique_ptr<Form> child;
  std::vector<std::string> events;
};

// 6000 twips are 400 pixels; the client area loses 2 x 4 of border, 20 of title and 20 of menu bar.
constexpr int kClientHeight = 400 - 8 - 20 - 20;
// The strip's 600 twips, in pixels.
constexpr int kStripHeight = 40;

TEST_F(SimFormsTest, ShowRunsLoadThenResizeAndTheChildFillsTheClientArea) {
  ShowFrameAndChild();
  // The child's height is 400 - 48 = 352, since the strip is hidden and takes nothing.
  const std::string childResize = "child resize " + std::to_string(kClientHeight);
  // The child reports its first display, then its maximizing.
  EXPECT_EQ(events,
            (std::vector<std::string>{"frame load", "frame resize", "child load", childResize, childResize}));
  EXPECT_EQ(frame->ClientWidth(), 392);
  EXPECT_EQ(frame->ClientHeight(), kClientHeight);
  EXPECT_EQ(child->ClientWidth(), 392);
  // A child has no window of its own on the desktop and answers with the frame's handle.
  EXPECT_EQ(child->Handle(), frame->Handle());
  EXPECT_EQ(desktop.windows.GetActiveWindow(), frame->Handle());
  EXPECT_EQ(desktop.windows.GetWindowTask(frame->Handle()), desktop.windows.OwnTask());
  // The count covers the two shown forms, frame and child. The time given is recorded as the last
  // wait.
  EXPECT_EQ(desktop.forms.PumpEvents(std::chrono::milliseconds(5)), 2);
  EXPECT_EQ(desktop.forms.LastWait(), std::chrono::milliseconds(5));
}

TEST_F(SimFormsTest, TheFrameTitleShowsTheMaximizedChildsCaption) {
  ShowFrameAndChild();
  child->SetCaption("Stopped");
  // The title joins both captions only while the child is maximized. In the normal state the frame
  // shows its own again.
  EXPECT_EQ(desktop.windows.GetWindowText(frame->Handle()), "App - [Stopped]");
  child->SetState(WindowState::Normal);
  EXPECT_EQ(Frame().DisplayedTitle(), "App");
}

TEST_F(SimFormsTest, StripVisibilityResizesOnlyTheChild) {
  ShowFrameAndChild();
  events.clear();
  frame->Get("Strip").SetVisible(true);
  // 352 - 40 leaves 312 for the child. The frame's own size does not change, so no "frame resize"
  // is logged.
  EXPECT_EQ(events, (std::vector<std::string>{"child resize " + std::to_string(kClientHeight - kStripHeight)}));
  EXPECT_EQ(frame->Get("Strip").Bounds(), (Rect{0, 0, 392, kStripHeight}));
  // The frame stands at (100, 100). Past the border of 4, the title of 20, the menu bar of 20 and
  // the strip of 40, the child's client area begins at (104, 184).
  EXPECT_EQ(child->ScreenToClient({100 + 4, 100 + 44 + kStripHeight}), (Point{0, 0}));
  events.clear();
  frame->Get("Strip").SetVisible(false);
  EXPECT_EQ(events, (std::vector<std::string>{"child resize " + std::to_string(kClientHeight)}));
}

TEST_F(SimFormsTest, FrameSizeAndStateChangesResizeFrameThenChild) {
  ShowFrameAndChild();
  events.clear();
  // 500 pixels high instead of 400, so the child gains 100 and reaches 452.
  frame->MoveOuter({0, 0, 400, 500});
  frame->MoveOuter({10, 10, 410, 510});  // a move alone is no size change
  // Minimizing counts as a size change: the client area becomes 0 high, and the child is told so
  // after the frame. Going back to normal reports the former height again.
  frame->SetState(WindowState::Minimized);
  EXPECT_EQ(frame->ClientHeight(), 0);
  frame->SetState(WindowState::Normal);
  const std::string taller = "child resize " + std::to_string(kClientHeight + 100);
  EXPECT_EQ(events, (std::vector<std::string>{"frame resize", taller, "frame resize", "child resize 0",
                                              "frame resize", taller}));
}

TEST_F(SimFormsTest, ClosingTheFrameUnloadsTheChildFirst) {
  ShowFrameAndChild();
  // Kept before the close, because the frame's own handle is 0 afterwards.
  const WindowHandle window = frame->Handle();
  events.clear();
  desktop.windows.CloseWindow(window);  // from the system menu
  EXPECT_EQ(events, (std::vector<std::string>{"child unload", "frame unload"}));
  EXPECT_FALSE(desktop.windows.IsWindow(window));
  EXPECT_EQ(frame->Handle(), 0u);
  // With the frame closed no shown form is left to count, so a program's event loop can end on
  // this 0.
  EXPECT_EQ(desktop.forms.PumpEvents(std::chrono::milliseconds(0)), 0);
}

TEST_F(SimFormsTest, FocusActivatesTheProgramAndRunsGotFocusOnlyWhenItMoves) {
  ShowFrameAndChild();
  const WindowHandle editor = desktop.windows.AddWindow({.title = "editor"});
  // Another program's window is now active, so SetFocus has to bring the frame back to the front
  // as well.
  desktop.windows.Activate(editor);
  SimControl& edit = Child().Get("Edit");
  int gotFocus = 0;
  edit.on.GotFocus = [&] { ++gotFocus; };
  edit.SetFocus();
  // The control already has the focus, so GotFocus does not run again.
  edit.SetFocus();
  EXPECT_EQ(gotFocus, 1);
  EXPECT_TRUE(edit.HasFocus());
  EXPECT_EQ(desktop.windows.GetActiveWindow(), frame->Handle());
  edit.SetVisible(false);
  // An invisible control cannot take the focus, and asking for it is passed over without an error.
  edit.SetFocus();
  EXPECT_FALSE(edit.HasFocus());
}

TEST_F(SimFormsTest, TypingRunsKeyPressThenEdits) {
  ShowFrameAndChild();
  SimControl& edit = Child().Get("Edit");
  // The handler gets the character by reference and may change it. A 0 swallows the key, so the
  // "x" never reaches the text.
  edit.on.KeyPress = [](int& ch) {
    if (ch == 'x') ch = 0;
  };
  edit.TypeText("axb\r\nc");
  EXPECT_EQ(edit.Text(), "ab\r\nc");
  // Start and length: from position 1, three characters, "b", CR and LF. A line break counts as
  // two.
  edit.Select(1, 3);
  EXPECT_EQ(edit.SelectedText(), "b\r\n");
  edit.ReplaceSelection("日本");
  EXPECT_EQ(edit.Text(), "a日本c");
  // Counted in characters and not in UTF-8 bytes: one for "a" and two for the Japanese ones. The
  // caret stands after the inserted text.
  EXPECT_EQ(edit.SelectionStart(), 3);
  edit.SetText("lone\nfeed");
  EXPECT_EQ(edit.Text(), "lone\r\nfeed") << "a multi-line box holds line breaks as CR LF";
}

TEST_F(SimFormsTest, ComboListKeepsItsSelectionAndRefusesTooLargeTexts) {
  ShowFrameAndChild();
  SimControl& field = Child().Get("Field");
  field.Move(0, 0, 100, 100);
  // A combo box keeps its fixed height whatever Move asks for.
  EXPECT_EQ(field.Bounds().Height(), SimControl::kComboHeight);
  field.AddItem("b", -1);
  // -1 appends and 0 inserts at the front, so the list is "a", "b" and index 1 is "b".
  field.AddItem("a", 0);
  field.SetListIndex(1);
  EXPECT_EQ(field.Text(), "b");
  // The list is now "c", "a", "b", and the selection moves along with its entry from 1 to 2.
  field.AddItem("c", 0);
  EXPECT_EQ(field.ListIndex(), 2) << "the selected entry stays selected";
  field.RemoveItem(2);
  EXPECT_EQ(field.ListIndex(), -1);
  EXPECT_EQ(field.Text(), "b") << "the field keeps its text";

  field.SetCapacity(3);
  // Seven characters exceed the capacity of 3. A refused text leaves both the field and the list
  // as they were.
  EXPECT_THROW(field.SetText("toolong"), TextTooLarge);
  EXPECT_THROW(field.AddItem("toolong", -1), TextTooLarge);
  EXPECT_EQ(field.Text(), "b");
  EXPECT_EQ(field.ListCount(), 2);
  // Empties the field's text too, unlike removing the selected entry.
  field.ClearList();
  EXPECT_EQ(field.Text(), "");
  EXPECT_EQ(field.ListCount(), 0);
}

TEST_F(SimFormsTest, ModalFormsRunTheQueuedScriptAndNeverHang) {
  ShowFrameAndChild();
  FormDesign design = MakeForm("Options", FormKind::Dialog, "Options");
  design.controls = {MakeControl("BtOK", ControlKind::Button, 0, 0)};
  std::unique_ptr<Form> dialog = desktop.forms.CreateForm(design, nullptr);
  dialog->Get("BtOK").on.Click = [&] { dialog->Close(); };
  // Queued before ShowModal, which runs it while the dialog is open and returns once the script's
  // click has closed the dialog.
  desktop.forms.OnNextModal([&](SimForm& open) {
    EXPECT_EQ(desktop.FindForm("Options"), &open);
    EXPECT_EQ(desktop.windows.GetActiveWindow(), open.Handle());
    EXPECT_THROW(Child().Get("Edit").Click(), std::logic_error) << "the frame is behind the modal dialog";
    open.Get("BtOK").Click();
  });
  dialog->ShowModal();

  std::unique_ptr<Form> again = desktop.forms.CreateForm(design, nullptr);
  // With nothing queued no one would ever close the dialog, so the simulation does it and records
  // that in closedBySim.
  again->ShowModal();  // no script queued
  ASSERT_EQ(desktop.forms.Modals().size(), 2u);
  EXPECT_FALSE(desktop.forms.Modals()[0].closedBySim);
  EXPECT_TRUE(desktop.forms.Modals()[1].closedBySim);
  EXPECT_EQ(desktop.windows.GetActiveWindow(), frame->Handle());
}

TEST_F(SimFormsTest, DialogKeysPressButtonsAndTheByteLimitRefusesInput) {
  FormDesign design = MakeForm("Env", FormKind::Dialog, "Env");
  ControlDesign edit = MakeControl("EdKey", ControlKind::EditBox, 1500, 300);
  // The limit counts bytes of the code page: "<" takes 1, "＜" 2 and "a" 1, which makes 4. The "b"
  // no longer fits and is refused.
  edit.maxBytes = 4;
  ControlDesign ok = MakeControl("BtOK", ControlKind::Button, 600, 300);
  ok.defaultButton = true;
  ControlDesign cancel = MakeControl("BtCancel", ControlKind::Button, 600, 300);
  cancel.cancelButton = true;
  design.controls = {edit, ok, cancel};
  std::unique_ptr<Form> dialog = desktop.forms.CreateForm(design, nullptr);
  std::vector<std::string> pressed;
  dialog->Get("BtOK").on.Click = [&] { pressed.push_back("ok"); };
  dialog->Get("BtCancel").on.Click = [&] { pressed.push_back("cancel"); };
  dialog->Show();

  auto& key = static_cast<SimControl&>(dialog->Get("EdKey"));
  EXPECT_TRUE(key.HasFocus()) << "showing focuses the first tab stop";
  key.TypeText("<＜ab");
  EXPECT_EQ(key.Text(), "<＜a") << "four bytes of the Japanese code page";
  // Enter in the edit box presses the default button, and Escape the cancel button.
  key.Type(13);
  key.Type(27);
  // Enter on a button presses that button and not the default one, hence the second "cancel".
  static_cast<SimControl&>(dialog->Get("BtCancel")).Type(13);
  EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "cancel", "cancel"}));
}

TEST_F(SimFormsTest, APopupChoiceIsDeliveredByTheNextPump) {
  FormDesign design = MakeForm("Popups", FormKind::Hidden, "");
  design.menus = {{.name = "PmA", .caption = "A", .items = {{.name = "PmAOne", .caption = "One", .items = {}}}},
                  {.name = "PmB", .caption = "B", .items = {{.name = "PmBSep", .caption = "-", .items = {}}}}};
  std::unique_ptr<Form> popups = desktop.forms.CreateForm(design, nullptr);
  int clicks = 0;
  popups->Menu("PmAOne").Click = [&] { ++clicks; };

  // The choice must be waiting before the popup opens. It serves one popup only.
  desktop.forms.ChooseInNextPopup("PmAOne");
  popups->TrackPopupMenu(0, {10, 20});
  EXPECT_EQ(clicks, 0) << "the choice arrives from a later event delivery";
  desktop.forms.PumpEvents(std::chrono::milliseconds(0));
  EXPECT_EQ(clicks, 1);

  // A separator cannot be chosen, so this popup is recorded with an empty choice and no click
  // follows.
  desktop.forms.ChooseInNextPopup("PmBSep");
  popups->TrackPopupMenu(1, {0, 0});
  popups->TrackPopupMenu(0, {0, 0});  // nothing queued: closed without a choice
  desktop.forms.PumpEvents(std::chrono::milliseconds(0));
  EXPECT_EQ(clicks, 1);
  // A popup is recorded even when it closes without a choice.
  ASSERT_EQ(desktop.forms.Popups().size(), 3u);
  EXPECT_EQ(desktop.forms.Popups()[0].chosen, "PmAOne");
  EXPECT_EQ(desktop.forms.Popups()[0].screen, (Point{10, 20}));
  EXPECT_EQ(desktop.forms.Popups()[1].chosen, "");
}

TEST_F(SimFormsTest, MessageBoxesAndBeepsAreRecordedInOrder) {
  desktop.forms.Beep();
  desktop.forms.MessageBox("無い");
  // Both kinds go into one list, so a test can check their order. A beep has an empty text.
  EXPECT_EQ(desktop.forms.Notices(),
            (std::vector<Notice>{{NoticeKind::Beep, ""}, {NoticeKind::MessageBox, "無い"}}));
}

}  // namespace
}  // namespace relaypad::platform::sim
