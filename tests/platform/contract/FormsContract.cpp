/*
 * Runs one set of behaviour tests against the forms runtime of whichever backend the suite is
 * instantiated with. Tests describe forms in pixels, which the helpers turn into the twips of a
 * design, and then create and show them through the runtime. Handlers append words to the shared
 * events_ list, whose order the tests compare. After an action, Settle delivers the pending
 * events; a check made without it demands that the effect came inside the call itself.
 */
#include "FormsContract.h"

#include <stdexcept>

#include "platform/Twips.h"

namespace relaypad::platform::contract {
namespace {

FormDesign Design(std::string name, FormKind kind, std::string caption) {
  FormDesign design;
  design.name = std::move(name);
  design.kind = kind;
  design.caption = std::move(caption);
  return design;
}

}  // namespace

// Both forms go while events_ still lives, because their handlers append to it; as the last member
// declared it would otherwise be destroyed first. The child goes before the frame it was created
// in.
FormsContract::~FormsContract() {
  child_.reset();
  frame_.reset();
}

// Uses the runtime's own dpi: at 96 dpi, 300 pixels become 4500 twips.
int FormsContract::Twips(int pixels) { return PixelsToTwips(pixels, Runtime().Dpi()); }

ControlDesign FormsContract::At(std::string name, ControlKind kind, std::string caption, int left, int top,
                                int width, int height) {
  return ControlAt(std::move(name), kind, std::move(caption), Twips(left), Twips(top), Twips(width),
                   Twips(height));
}

FormDesign FormsContract::DialogDesign() {
  FormDesign design = Design("Dialog", FormKind::Dialog, "ダイアログ");
  design.width = Twips(300);
  design.height = Twips(250);
  return design;
}

// The handlers must be set before frame_->Show(), which starts the chain: the frame loads, its
// first resize creates the child, and the child loads while it is shown.
void FormsContract::ShowFrameAndChild() {
  FormDesign frame = Design("Frame", FormKind::MdiFrame, "Frame");
  frame.left = frame.top = Twips(50);
  frame.width = frame.height = Twips(400);
  // The button comes before its strip: a container is made first wherever the design lists it.
  ControlDesign tool = At("BtTool", ControlKind::Button, "T", 2, 2, 20, 20);
  tool.parent = "PiStrip";
  // The index makes the button a member of a control array, so it is found by name and index
  // together.
  tool.index = 0;
  tool.tabStop = false;
  frame.controls = {tool, At("PiStrip", ControlKind::Strip, "", 0, 0, 0, 30)};

  FormDesign child = Design("Child", FormKind::MdiChild, "");
  // Stands between the label StList and CoList, so that the label's access key has a control to
  // pass over.
  ControlDesign noTabStop = At("EdNoTabStop", ControlKind::EditBox, "", 10, 40, 100, 20);
  noTabStop.tabStop = false;
  ControlDesign spin = At("VsSpin", ControlKind::SpinScrollBar, "", 220, 70, 16, 20);
  spin.tabStop = false;
  child.controls = {At("StList", ControlKind::Label, "リスト(&L)", 10, 10, 100, 16),
                    At("StPlain", ControlKind::Label, "説明", 10, 26, 100, 12),
                    noTabStop,
                    At("CoList", ControlKind::ComboBox, "", 10, 70, 200, 20),
                    At("TxEdit", ControlKind::MultiLineEditBox, "", 10, 100, 200, 100),
                    spin};
  child.menus = {{"MnFile", "ファイル(&F)", {{"MnFileExit", "終了(&X)", {}}}}, {"MnGo", "開始!(&S)", {}}};

  frame_ = Runtime().CreateForm(frame, nullptr);
  frame_->on.Load = [this] { events_.push_back("frame load"); };
  frame_->on.Unload = [this] { events_.push_back("frame unload"); };
  // The child's design is captured by copy, because a later resize runs this handler after the
  // local one is gone.
  frame_->on.Resize = [this, child] {
    events_.push_back("frame resize");
    // Later resizes find the child made and only maximize it again. child_ is set before the child
    // is shown, so a resize during that Show makes no second one.
    if (!child_) {
      child_ = Runtime().CreateForm(child, frame_.get());
      child_->on.Load = [this] { events_.push_back("child load"); };
      child_->on.Unload = [this] { events_.push_back("child unload"); };
      child_->Show();
    }
    child_->SetState(WindowState::Maximized);
  };
  frame_->Show();
  backend_->Settle();
}

// Returns once the load is over, so a test that needs the Load handler creates its form itself.
// The caller owns the form.
std::unique_ptr<Form> FormsContract::ShowDialog(const FormDesign& design) {
  std::unique_ptr<Form> dialog = Runtime().CreateForm(design, nullptr);
  dialog->Show();
  backend_->Settle();
  return dialog;
}

TEST_P(FormsContract, LoadRunsOnceBeforeTheFirstResizeAndAClosedFormStaysClosed) {
  FormDesign design = DialogDesign();
  std::unique_ptr<Form> dialog = Runtime().CreateForm(design, nullptr);
  dialog->on.Load = [&] { events_.push_back("load"); };
  dialog->on.Resize = [&] { events_.push_back("resize"); };
  dialog->on.Unload = [&] { events_.push_back("unload"); };
  dialog->Show();
  backend_->Settle();
  // A window manager's frame may change the client size once more as the window appears.
  ASSERT_GE(events_.size(), 2u);
  // Only the first two events are compared, so a further resize is allowed.
  EXPECT_EQ(std::vector<std::string>(events_.begin(), events_.begin() + 2),
            (std::vector<std::string>{"load", "resize"}));
  events_.clear();
  dialog->Show();
  backend_->Settle();
  EXPECT_EQ(events_, std::vector<std::string>{}) << "shown again: neither loaded nor resized";

  events_.clear();
  const Rect outer = dialog->OuterRect();
  // The outer rectangle grows by 40 by 30 pixels in a single move, which must give exactly one
  // resize.
  dialog->MoveOuter({outer.left, outer.top, outer.right + 40, outer.bottom + 30});
  backend_->Settle();
  EXPECT_EQ(events_, std::vector<std::string>{"resize"});
  // Both edges shift by 10, which leaves width and height as they were. The list is not cleared
  // before, so it must still hold the one resize.
  const Rect grown = dialog->OuterRect();
  dialog->MoveOuter({grown.left + 10, grown.top + 10, grown.right + 10, grown.bottom + 10});
  backend_->Settle();
  EXPECT_EQ(events_, std::vector<std::string>{"resize"}) << "a move alone is no change of size";

  events_.clear();
  // The second Close and the Show after it must do nothing: one unload is all that is recorded,
  // and the handle stays 0.
  dialog->Close();
  dialog->Close();
  dialog->Show();
  backend_->Settle();
  EXPECT_EQ(events_, std::vector<std::string>{"unload"});
  EXPECT_EQ(dialog->Handle(), 0u);
}

TEST_P(FormsContract, AFormClosedByItsLoadIsNeitherShownNorResized) {
  std::unique_ptr<Form> dialog = Runtime().CreateForm(DialogDesign(), nullptr);
  dialog->on.Load = [&] {
    events_.push_back("load");
    // Closes the form from inside its own Show, which must then go no further: the unload follows
    // the load, and no resize comes.
    dialog->Close();
  };
  dialog->on.Resize = [&] { events_.push_back("resize"); };
  dialog->on.Unload = [&] { events_.push_back("unload"); };
  dialog->Show();
  backend_->Settle();
  EXPECT_EQ(events_, (std::vector<std::string>{"load", "unload"}));
  EXPECT_EQ(dialog->Handle(), 0u);
  // The pump returns the number of open forms, and here none is left.
  EXPECT_EQ(Runtime().PumpEvents(std::chrono::milliseconds(0)), 0);
}

TEST_P(FormsContract, ClosingTheFrameUnloadsTheChildFirst) {
  ShowFrameAndChild();
  ASSERT_GE(events_.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events_.begin(), events_.begin() + 3),
            (std::vector<std::string>{"frame load", "frame resize", "child load"}));
  EXPECT_NE(frame_->Handle(), 0u);
  EXPECT_EQ(child_->Handle(), frame_->Handle()) << "the child's top-level window is the frame";
  // The frame and the child both count as open forms.
  EXPECT_EQ(Runtime().PumpEvents(std::chrono::milliseconds(0)), 2);

  events_.clear();
  frame_->Close();
  // Compared without a Settle, so both unloads must have run before Close returned.
  EXPECT_EQ(events_, (std::vector<std::string>{"child unload", "frame unload"}));
  EXPECT_EQ(frame_->Handle(), 0u);
  EXPECT_EQ(Runtime().PumpEvents(std::chrono::milliseconds(0)), 0);
}

TEST_P(FormsContract, PartsAreFoundByNameAndIndex) {
  ShowFrameAndChild();
  EXPECT_EQ(frame_->Get("BtTool", 0).Text(), "T");
  EXPECT_THROW(frame_->Get("BtTool"), std::out_of_range) << "a member of a control array needs its index";
  EXPECT_THROW(child_->Get("CoNone"), std::out_of_range);
  EXPECT_THROW(child_->Menu("MnNone"), std::out_of_range);
  child_->Menu("MnGo").SetCaption("停止!(&S)");
  EXPECT_EQ(child_->Menu("MnGo").Caption(), "停止!(&S)");
  EXPECT_TRUE(frame_->Get("BtTool", 0).IsVisible()) << "inside its visible strip";
  // Only the strip is hidden; the button's own visibility is never set, yet its answer changes.
  frame_->Get("PiStrip").SetVisible(false);
  EXPECT_FALSE(frame_->Get("BtTool", 0).IsVisible()) << "hidden with its strip";
}

TEST_P(FormsContract, AMissingContainerFailsTheForm) {
  FormDesign design = Design("Dialog", FormKind::Dialog, "");
  ControlDesign lost = At("BtLost", ControlKind::Button, "", 0, 0, 20, 20);
  lost.parent = "PiNone";
  design.controls = {lost};
  EXPECT_THROW(Runtime().CreateForm(design, nullptr), PlatformError);
  // The form that failed must not be counted among the open ones.
  EXPECT_EQ(Runtime().PumpEvents(std::chrono::milliseconds(0)), 0);
  // Completes the same design by adding the strip after the button that names it as parent.
  design.controls.push_back(At("PiNone", ControlKind::Strip, "", 0, 0, 0, 30));
  const std::unique_ptr<Form> whole = ShowDialog(design);
  EXPECT_NE(whole->Handle(), 0u) << "the runtime goes on without the failed form";
}

TEST_P(FormsContract, SortedListsKeepOneOrderWhateverTheInsertions) {
  FormDesign design = DialogDesign();
  ControlDesign list = At("CoSorted", ControlKind::ComboBox, "", 10, 10, 200, 20);
  list.sorted = true;
  design.controls = {list};
  std::unique_ptr<Form> dialog = ShowDialog(design);
  Control& sorted = dialog->Get("CoSorted");
  // Each entry asks for place 0, which would give the reverse order in an unsorted list. The
  // sorted list ignores the place. Case is set aside for full-width letters too: ａ (U+FF41) comes
  // before Ｚ (U+FF3A) despite its higher code point.
  for (const char* entry :
       {"b", "B", "メモ帳", "a", "Notepad", "ｱｲ", "abc", "Zed", "ア", "b", "ﾒﾓ", "Ｚ全角", "ａ全角"}) {
    sorted.AddItem(entry, 0);
  }
  // A place past the end drops the entry even in a sorted list, so it is missing from the expected
  // order.
  sorted.AddItem("out of range", 99);
  std::vector<std::string> entries;
  for (int i = 0; i < sorted.ListCount(); ++i) entries.push_back(sorted.ListItem(i));
  // Case aside, by code point; equal but for case, by code point.
  EXPECT_EQ(entries, (std::vector<std::string>{"a", "abc", "B", "b", "b", "Notepad", "Zed", "ア", "メモ帳",
                                               "ａ全角", "Ｚ全角", "ｱｲ", "ﾒﾓ"}));
}

TEST_P(FormsContract, ChildAtFindsTheFirstVisibleControlThatCanBeHit) {
  FormDesign design = DialogDesign();
  // Has the same rectangle as EdBelow and comes before it, so a search that forgot visibility
  // would find this one.
  ControlDesign hidden = At("EdHidden", ControlKind::EditBox, "", 10, 120, 100, 20);
  hidden.visible = false;
  design.controls = {At("ShBox", ControlKind::Shape, "", 0, 0, 200, 150),
                     At("TxEdit", ControlKind::MultiLineEditBox, "", 10, 10, 100, 60),
                     At("StOver", ControlKind::Label, "over", 10, 10, 100, 20), hidden,
                     At("EdBelow", ControlKind::EditBox, "", 10, 120, 100, 20)};
  std::unique_ptr<Form> dialog = ShowDialog(design);
  struct Case {
    Point client;
    const char* hit;  // nullptr for none
  };
  // The point 20,15 lies in the shape, the edit box and the label, and gives the edit box, as
  // shapes and labels cannot be hit. At 150,100 there is only the shape, so nothing is found.
  for (const Case& c : {Case{{20, 15}, "TxEdit"}, Case{{20, 50}, "TxEdit"}, Case{{20, 125}, "EdBelow"},
                        Case{{150, 100}, nullptr}, Case{{290, 240}, nullptr}, Case{{-5, 10}, nullptr}}) {
    Control* const expected = c.hit != nullptr ? &dialog->Get(c.hit) : nullptr;
    EXPECT_EQ(dialog->ChildAt(c.client), expected) << c.client.x << "," << c.client.y;
  }
}

TEST_P(FormsContract, AStripsControlsAreHitAsTheStrip) {
  ShowFrameAndChild();
  // The point 5,5 lies inside BtTool, which covers 2 to 22 both ways, yet the strip is the answer.
  EXPECT_EQ(frame_->ChildAt({5, 5}), &frame_->Get("PiStrip"));
}

TEST_P(FormsContract, ALabelsAccessKeyFocusesTheNextControlInTheTabOrder) {
  ShowFrameAndChild();
  // The focus starts on a control other than the expected one, so that only the access key can
  // have moved it.
  child_->Get("TxEdit").SetFocus();
  backend_->Settle();
  ASSERT_TRUE(child_->Get("TxEdit").HasFocus());
  backend_->PressAccessKey(*child_, 'l');
  backend_->Settle();
  EXPECT_TRUE(child_->Get("CoList").HasFocus()) << "past the label and the control that is no tab stop";
}

TEST_P(FormsContract, AHandlersErrorComesOutOfTheCallThatDeliveredIt) {
  ShowFrameAndChild();
  int clicks = 0;
  // The count goes up before the throw, so clicks tells how many handlers ran even though they all
  // failed.
  child_->Menu("MnGo").Click = [&] { throw std::runtime_error("click " + std::to_string(++clicks)); };
  backend_->PostMenuChoice(*child_, "MnGo");
  backend_->PostMenuChoice(*child_, "MnGo");
  try {
    // One pump delivers both choices. The first error is held back until the delivery is over and
    // only then thrown.
    Runtime().PumpEvents(std::chrono::milliseconds(0));
    ADD_FAILURE() << "no error came out";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "click 1") << "the first; the second is dropped";
  }
  EXPECT_EQ(clicks, 2) << "every event was delivered";
  EXPECT_EQ(Runtime().PumpEvents(std::chrono::milliseconds(0)), 2) << "nothing is left for the next delivery";

  Control& spin = child_->Get("VsSpin");
  // The range is set before the handler, so a change of value it may cause throws nothing.
  spin.SetRange(1, 32);
  spin.on.Change = [] { throw TextTooLarge(); };
  EXPECT_THROW(spin.SetValue(5), TextTooLarge) << "out of the platform call that ran the handler";
  spin.on.Change = nullptr;
  // Shows that the error thrown before is spent and does not come out of a later call.
  EXPECT_NO_THROW(spin.SetValue(6));
}

}  // namespace relaypad::platform::contract
