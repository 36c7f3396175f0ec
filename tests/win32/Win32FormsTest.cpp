/*
 * Drives the Win32 forms through real windows and checks what the system itself reports, such as
 * window texts, menus, focus, pixels and scroll positions. The design functions describe a frame,
 * a child and a dialog; the fixture creates the child inside the frame's first resize, and the
 * derived fixture runs the dialog modally. Handlers append to one shared event string, so tests
 * can compare the order of events. Where a call blocks in a modal loop, a second thread or
 * messages posted beforehand play the user and end it. Posted messages wait for the pump, sent
 * ones take effect at once.
 */
#include "platform/win32/Win32Forms.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestWindow.h"
#include "platform/Twips.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Control.h"

namespace relaypad::platform::win32 {
namespace {

FormDesign FrameDesign() {
  FormDesign design;
  design.name = "Frame";
  design.kind = FormKind::MdiFrame;
  design.caption = "Frame";
  design.left = 1500;
  design.top = 1500;
  design.width = 6000;
  design.height = 6000;
  // The design gives no width, yet the strip test expects the frame's full client width. The
  // height of 600 twips is 40 pixels at 96 dpi (1440 twips to the inch).
  ControlDesign strip = ControlAt("PiStrip", ControlKind::Strip, "", 0, 0, 0, 600);
  strip.visible = false;
  ControlDesign button = ControlAt("BtStrip", ControlKind::Button, "B", 0, 0, 700, 300);
  // Being inside the strip, the button is shown and hidden with it, although its own visible flag
  // is left alone.
  button.parent = "PiStrip";
  button.tabStop = false;
  design.controls = {strip, button};
  return design;
}

FormDesign ChildDesign() {
  FormDesign design;
  design.name = "Child";
  design.kind = FormKind::MdiChild;
  ControlDesign list = ControlAt("CoList", ControlKind::ComboBox, "", 75, 300, 3000, 300);
  ControlDesign sorted = ControlAt("CoSorted", ControlKind::ComboBox, "", 75, 900, 3000, 300);
  sorted.sorted = true;
  // The order matters to the focus test: Alt+L on StList passes over the label StPlain to CoList,
  // and Tab then goes on to CoSorted. The two labels differ only in the ampersand and their place,
  // so a difference in their pixels comes from the underline.
  design.controls = {
      ControlAt("StList", ControlKind::Label, "リスト(&L)", 75, 75, 3000, 210),
      ControlAt("StPlain", ControlKind::Label, "リスト(L)", 75, 3075, 3000, 210),
      list,
      sorted,
      ControlAt("TxEdit", ControlKind::MultiLineEditBox, "", 75, 1500, 3000, 1500),
  };
  design.menus = {
      {"MnFile",
       "ファイル(&F)",
       {{"MnFileOpen", "開く(&O)", {}}, {"MnFileSep", "-", {}}, {"MnFileExit", "終了(&X)", {}}}},
      {"MnGo", "開始!(&S)", {}},
  };
  return design;
}

FormDesign DialogDesign() {
  FormDesign design;
  design.name = "Dialog";
  design.kind = FormKind::Dialog;
  design.caption = "ダイアログ";
  design.width = 4000;
  design.height = 1500;  // too low for its controls under today's title bars
  ControlDesign limited = ControlAt("EdLimited", ControlKind::EditBox, "", 120, 120, 2000, 330);
  // Counted in bytes of the Japanese code page and not in characters, so a kanji takes two of the
  // six.
  limited.maxBytes = 6;
  ControlDesign ok = ControlAt("BtOK", ControlKind::Button, "OK", 2500, 120, 1000, 370);
  ok.defaultButton = true;
  ControlDesign cancel = ControlAt("BtCancel", ControlKind::Button, "ｷｬﾝｾﾙ", 2500, 600, 1000, 370);
  cancel.cancelButton = true;
  ControlDesign spin = ControlAt("VsSpin", ControlKind::SpinScrollBar, "", 2200, 120, 250, 330);
  // Keeps the bar out of the tab order; its test drives it by scroll messages instead.
  spin.tabStop = false;
  design.controls = {
      ControlAt("StLimited", ControlKind::Label, "制限(&L)", 120, 0, 2000, 120),
      limited,
      ok,
      cancel,
      spin,
      ControlAt("ChCheck", ControlKind::CheckBox, "チェック(&C)", 120, 600, 2000, 300),
      ControlAt("ShBox", ControlKind::Shape, "", 60, 1000, 3800, 400),
      ControlAt("StOnBox", ControlKind::Label, "枠", 600, 1100, 2000, 400),  // over the shape's lower edge
  };
  return design;
}

// The cast is to a reference, so a control of another backend throws std::bad_cast instead of
// yielding a null window.
HWND WindowOf(Control& control) { return dynamic_cast<Win32Control&>(control).Window(); }

// A key the user presses and lets go, into whatever has the keyboard (an open menu included).
void TypeKey(WORD key) {
  // Zeroed, so the fields not set below, such as the scan code and time, are 0. Press and release
  // go in one SendInput call, which keeps other input from falling between them.
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

// The system's edit menu, opened by a right click: true when it came, and it is closed again.
bool SystemMenuOpens(HWND window) {
  // Both flags are shared with the thread below, hence atomic.
  std::atomic<bool> done = false;
  std::atomic<bool> opened = false;
  // An open menu runs its own loop inside the SendMessageW below, so this thread could not close
  // it. The helper looks for a window of the system's menu class every 20 ms and presses Esc,
  // which lets the call return.
  std::thread user([&] {
    while (!done) {
      if (FindWindowW(L"#32768", nullptr) != nullptr) {
        opened = true;
        TypeKey(VK_ESCAPE);
      }
      Sleep(20);
    }
  });
  RECT outer{};
  GetWindowRect(window, &outer);
  SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
               MAKELPARAM(outer.left + 5, outer.top + 5));
  // The helper gets about 15 more looks (300 / 20) before it is told to stop.
  Sleep(300);  // a menu the message left open
  done = true;
  // The thread uses this function's locals by reference, so it must end before they go out of
  // scope.
  user.join();
  return opened;
}

class Win32FormsTest : public testing::Test {
 protected:
  // Shows the frame with its child maximized, as RelayPad's frame does in its resize step.
  void ShowFrameAndChild() {
    // Load and Resize fire while the frame is being shown, so the handlers have to be in place
    // before Show.
    frame_ = forms_.CreateForm(FrameDesign(), nullptr);
    frame_->on.Load = [this] { events_ += "frame load,"; };
    frame_->on.Resize = [this] {
      events_ += "frame resize,";
      // The resize handler runs many times but creates the child once. The pointer is set before
      // the child is shown, so a frame resize caused by that Show finds it and goes straight to
      // SetState.
      if (!child_) {
        child_ = forms_.CreateForm(ChildDesign(), frame_.get());
        child_->on.Load = [this] { events_ += "child load,"; };
        child_->on.Resize = [this] { events_ += "child resize,"; };
        child_->on.Unload = [this] { events_ += "child unload,"; };
        child_->SetCaption("停止中");
        child_->Show();
      }
      child_->SetState(WindowState::Maximized);
    };
    frame_->on.Unload = [this] { events_ += "frame unload,"; };
    frame_->Show();
    Pump();
  }

  void Pump() {
    while (PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE)) forms_.PumpEvents(std::chrono::milliseconds(0));
  }

  // Reads the title from the window, not from Caption(), because the two differ while a maximized
  // child adds its own text.
  std::string FrameTitle() const {
    wchar_t title[256] = {};
    GetWindowTextW(ToHwnd(frame_->Handle()), title, 256);
    return FromWide(title);
  }

  // Members are destroyed in reverse order, so the child goes before its frame and both go before
  // the forms object that created them.
  Win32Forms forms_;
  std::unique_ptr<Form> frame_;
  std::unique_ptr<Form> child_;
  std::string events_;
};

TEST_F(Win32FormsTest, TheFrameShowsItsMaximizedChildsTextAndMenus) {
  ShowFrameAndChild();
  // The frame's resize creates and shows the child (whose menu bar may resize the frame again).
  EXPECT_EQ(events_.rfind("frame load,frame resize,child load,", 0), 0u) << events_;
  // The number of resizes is left open; one is enough.
  EXPECT_NE(events_.find("child resize"), std::string::npos);
  ASSERT_NE(frame_->Handle(), 0u);
  EXPECT_EQ(child_->Handle(), frame_->Handle()) << "the child's top-level window is the frame";
  EXPECT_EQ(child_->State(), WindowState::Maximized);
  EXPECT_EQ(FrameTitle(), "Frame - [停止中]");
  child_->SetCaption("動作中");
  EXPECT_EQ(FrameTitle(), "Frame - [動作中]");
  EXPECT_EQ(child_->Caption(), "動作中");
  // The child's text is added to the window title only; the caption the program set stays as it
  // was.
  EXPECT_EQ(frame_->Caption(), "Frame");

  const HMENU bar = GetMenu(ToHwnd(frame_->Handle()));
  ASSERT_NE(bar, nullptr);
  auto caption = [](HMENU menu, int position) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
    return FromWide(text);
  };
  // Positions are counted from the end, so entries ahead of the child's two menus do not disturb
  // the checks.
  const int count = GetMenuItemCount(bar);
  ASSERT_GE(count, 2);
  EXPECT_EQ(caption(bar, count - 2), "ファイル(&F)");
  EXPECT_EQ(caption(bar, count - 1), "開始!(&S)");
  // The item is renamed in place: the same position must show the new text without the menu bar
  // being built again by the test.
  child_->Menu("MnGo").SetCaption("停止!(&S)");
  EXPECT_EQ(caption(bar, count - 1), "停止!(&S)");
  EXPECT_EQ(child_->Menu("MnGo").Caption(), "停止!(&S)");
  EXPECT_THROW(child_->Menu("MnNone"), std::out_of_range);
  EXPECT_THROW(child_->Get("CoNone"), std::out_of_range);

  // The user chooses a command: its Click runs from the event delivery.
  int chosen = 0;
  child_->Menu("MnGo").Click = [&] { ++chosen; };
  // MnGo has no submenu, so it has a command id of its own even on the bar. For an entry that
  // opens a submenu GetMenuItemID would return -1.
  PostMessageW(ToHwnd(frame_->Handle()), WM_COMMAND, GetMenuItemID(bar, count - 1), 0);
  forms_.PumpEvents(std::chrono::milliseconds(0));
  EXPECT_EQ(chosen, 1);
}

TEST_F(Win32FormsTest, ClosingTheFrameUnloadsTheChildFirstAndEndsThePump) {
  ShowFrameAndChild();
  // The result is 2 with frame and child open and 0 once the close below has unloaded both, which
  // is how the pump reports its end.
  EXPECT_EQ(forms_.PumpEvents(std::chrono::milliseconds(0)), 2);
  // Drops the events of the start, so the unload order can be compared as a whole string.
  events_.clear();
  PostMessageW(ToHwnd(frame_->Handle()), WM_CLOSE, 0, 0);
  EXPECT_EQ(forms_.PumpEvents(std::chrono::milliseconds(0)), 0);
  EXPECT_EQ(events_, "child unload,frame unload,");
  EXPECT_EQ(frame_->Handle(), 0u);
}

TEST_F(Win32FormsTest, AShownStripTakesRoomFromTheChild) {
  ShowFrameAndChild();
  // Taken while the strip is hidden; the child must lose exactly the strip's height and get it
  // back at the end.
  const int before = child_->ClientHeight();
  events_.clear();
  frame_->Get("PiStrip").SetVisible(true);
  Pump();
  const Rect strip = frame_->Get("PiStrip").Bounds();
  EXPECT_EQ(strip.top, 0);
  EXPECT_EQ(strip.Width(), frame_->ClientWidth());
  EXPECT_EQ(strip.Height(), TwipsToPixels(600, forms_.Dpi()));
  EXPECT_EQ(child_->ClientHeight(), before - strip.Height());
  EXPECT_NE(events_.find("child resize"), std::string::npos);
  EXPECT_TRUE(frame_->Get("BtStrip").IsVisible());
  // No pump follows, so the button's state and the child's height must be right as soon as
  // SetVisible returns.
  frame_->Get("PiStrip").SetVisible(false);
  EXPECT_FALSE(frame_->Get("BtStrip").IsVisible()) << "hidden with its strip";
  EXPECT_EQ(child_->ClientHeight(), before);
}

TEST_F(Win32FormsTest, TheChildsLeastClientSizeGrowsTheFrameAndHoldsIt) {
  ShowFrameAndChild();
  frame_->Get("PiStrip").SetVisible(true);  // the strip's room comes on top
  Pump();
  // 80 pixels more than the child has now, so the limit cannot be met without the frame growing.
  const int least = child_->ClientHeight() + 80;
  child_->SetMinimumClientSize(50, least);
  Pump();
  EXPECT_EQ(child_->ClientHeight(), least);
  const Rect outer = frame_->OuterRect();
  // Asks for an outer height of 100 pixels, which is below what the child and strip need; the
  // frame must hold its size.
  frame_->MoveOuter({outer.left, outer.top, outer.right, outer.top + 100});
  Pump();
  EXPECT_EQ(child_->ClientHeight(), least) << "moved smaller by the program";
  // What the system asks before the user drags an edge.
  MINMAXINFO info{};
  SendMessageW(ToHwnd(frame_->Handle()), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The frame now stands at its least height, so the limit given to the system must equal its
  // present outer height.
  EXPECT_EQ(info.ptMinTrackSize.y, frame_->OuterRect().Height());
}

TEST_F(Win32FormsTest, AnEditBoxAsHighAsItsLinesShowsThemInFull) {
  ShowFrameAndChild();
  Control& edit = child_->Get("TxEdit");
  edit.SetText("一\r\n二\r\n三");
  const HWND window = WindowOf(edit);
  // The first line shown when scrolled to the end: how many lines the box shows in full.
  auto firstShown = [&](int height) {
    // The move comes first, because the last line that can be scrolled to the top depends on the
    // height.
    edit.Move(5, 5, 300, height);
    // Back to the top, then further down than the three lines reach. The box stops at its end, so
    // the result does not depend on the case before.
    SendMessageW(window, EM_LINESCROLL, 0, -10);
    SendMessageW(window, EM_LINESCROLL, 0, 10);
    return static_cast<int>(SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0));
  };
  struct Case {
    int lines;
    int less;
    int first;
  };
  for (const Case& c : {Case{2, 0, 1}, Case{2, 1, 2}, Case{3, 0, 0}, Case{1, 0, 2}}) {
    EXPECT_EQ(firstShown(edit.HeightForLines(c.lines) - c.less), c.first) << c.lines << " lines less " << c.less;
  }
  EXPECT_EQ(child_->Get("CoList").HeightForLines(2), 0) << "not a multi-line box";
}

TEST_F(Win32FormsTest, TextsOfTheEditBoxTravelAsTheyAre) {
  ShowFrameAndChild();
  Control& edit = child_->Get("TxEdit");
  edit.SetText("一行目\r\n二行目 𠀋");
  EXPECT_EQ(edit.Text(), "一行目\r\n二行目 𠀋");
  EXPECT_EQ(edit.SelectedText(), "");
  // Positions count UTF-16 units: the three characters of the first line take 0 to 2, so 3 to 5
  // covers the carriage return and line feed.
  SendMessageW(WindowOf(edit), EM_SETSEL, 3, 5);
  EXPECT_EQ(edit.SelectedText(), "\r\n");
  edit.ReplaceSelection("と");
  EXPECT_EQ(edit.Text(), "一行目と二行目 𠀋");
  edit.ReplaceSelection("、");  // at the caret, after the text put before
  EXPECT_EQ(edit.Text(), "一行目と、二行目 𠀋");
  // The limit is 64 MiB (64 << 20 = 67108864 bytes) and this is one byte more. The check after it
  // shows that a refused text leaves the old one in place.
  EXPECT_THROW(edit.SetText(std::string((64u << 20) + 1, 'x')), TextTooLarge);
  EXPECT_EQ(edit.Text(), "一行目と、二行目 𠀋");
}

TEST_F(Win32FormsTest, ComboBoxListsKeepTheFieldAcrossChanges) {
  ShowFrameAndChild();
  Control& list = child_->Get("CoList");
  // Index -1 appends, and an index equal to the count does too: b, then a b, then a b c.
  list.AddItem("b", -1);
  list.AddItem("a", 0);
  list.AddItem("c", 2);
  list.AddItem("x", 9);  // out of range: ignored
  ASSERT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.ListItem(0) + list.ListItem(1) + list.ListItem(2), "abc");
  EXPECT_EQ(list.ListItem(3), "");
  EXPECT_EQ(list.ListIndex(), -1);

  list.SetListIndex(1);
  EXPECT_EQ(list.Text(), "b");
  EXPECT_EQ(list.ListIndex(), 1);
  // The list becomes first, a, b, c, so the selected b goes from index 1 to 2.
  list.AddItem("first", 0);
  EXPECT_EQ(list.ListIndex(), 2) << "the selected entry moves with the insertion";
  EXPECT_EQ(list.Text(), "b");
  list.RemoveItem(2);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.Text(), "b") << "the field keeps the removed entry's text";
  list.SetText("typed");
  // Selects an entry first, so that the text set next has a selection to drop.
  list.SetListIndex(0);
  list.SetText("typed over");
  EXPECT_EQ(list.ListIndex(), -1) << "typing leaves the entry";
  list.SetListIndex(-1);
  EXPECT_EQ(list.Text(), "");
  list.ClearList();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.Text(), "");

  Control& sorted = child_->Get("CoSorted");
  // A combo box keeps the height the system gives it.
  const Rect field = sorted.Bounds();
  // The height of 5 is ignored but position and width are taken: the right edge is 10 + 200 = 210
  // and the bottom is 20 plus the old height.
  sorted.Move(10, 20, 200, 5);
  EXPECT_EQ(sorted.Bounds(), (Rect{10, 20, 210, 20 + field.Height()}));
}

// The pixels of a list entry as the open list shows it.
std::vector<COLORREF> EntryPixels(HWND list, int index) {
  RECT area{};
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&area));
  // Forces the painting now. Without it GetPixel could read what was on the screen before the
  // entries were drawn.
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(list);
  std::vector<COLORREF> pixels;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  }
  ReleaseDC(list, dc);
  return pixels;
}

TEST_F(Win32FormsTest, ListEntriesShowLineBreaksAndCharactersBeyondTheFont) {
  ShowFrameAndChild();
  Control& list = child_->Get("CoList");
  // U+10FFFD: a character no font draws, shown as the missing-glyph box.
  const std::string box = "\xF4\x8F\xBF\xBD";
  for (const std::string& entry :
       {std::string("x"), std::string("𠮷"), box, std::string("a\nb"), "a" + box + "b"}) {
    list.AddItem(entry, -1);
  }
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless the size is filled in beforehand.
  info.cbSize = sizeof info;
  GetComboBoxInfo(WindowOf(list), &info);
  // The entries are painted in the drop-down window, so it must be open before its pixels are
  // read.
  SendMessageW(WindowOf(list), CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(SendMessageW(WindowOf(list), CB_GETDROPPEDSTATE, 0, 0));
  // Entries 1 and 2 are the rare kanji and the missing-glyph box, 3 and 4 the same text with a
  // line break and with the box. Equal pixels would mean the character was drawn as a box.
  EXPECT_NE(EntryPixels(info.hwndList, 1), EntryPixels(info.hwndList, 2)) << "𠮷 drawn as a box";
  EXPECT_NE(EntryPixels(info.hwndList, 3), EntryPixels(info.hwndList, 4)) << "a line break drawn as a box";
  EXPECT_EQ(list.ListItem(3), "a\nb") << "the entry itself unchanged";
  SendMessageW(WindowOf(list), CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(Win32FormsTest, TypedCharactersGoThroughTheKeyPressHandler) {
  ShowFrameAndChild();
  Control& edit = child_->Get("TxEdit");
  std::vector<int> seen;
  edit.on.KeyPress = [&](int& ch) {
    seen.push_back(ch);
    // The handler gets the character by reference, and setting it to 0 swallows it.
    if (ch == 13) ch = 0;
  };
  // The two middle values are the halves of one surrogate pair. The handler must see them as a
  // single call: 0x10000 + 0x40 * 0x400 + 0x0B = 0x2000B.
  for (wchar_t typed : {L'a', L'\r', L'\xD840', L'\xDC0B', L'b'}) SendMessageW(WindowOf(edit), WM_CHAR, typed, 0);
  EXPECT_EQ(seen, (std::vector<int>{'a', 13, 0x2000B, 'b'}));
  EXPECT_EQ(edit.Text(), "a𠀋b") << "Enter was swallowed";

  Control& list = child_->Get("CoList");
  list.on.KeyPress = [](int& ch) { ch = 0; };
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(WindowOf(list), &info);
  // The combo box's inner edit window receives typed characters, so the message goes there and not
  // to the combo box.
  SendMessageW(info.hwndItem, WM_CHAR, L'z', 0);
  EXPECT_EQ(list.Text(), "") << "a combo box's field hands its characters to the handler too";
}

TEST_F(Win32FormsTest, RightClicksOnFieldsOpenNoMenuOfTheSystem) {
  ShowFrameAndChild();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  // hwndItem is the edit window inside the combo box, the one a right click on the field would
  // reach.
  GetComboBoxInfo(WindowOf(child_->Get("CoList")), &info);
  EXPECT_FALSE(SystemMenuOpens(WindowOf(child_->Get("TxEdit")))) << "the multi-line box";
  EXPECT_FALSE(SystemMenuOpens(info.hwndItem)) << "a combo box's field";
}

TEST_F(Win32FormsTest, EnterAndEscOnAnOpenListOnlyCloseIt) {
  ShowFrameAndChild();
  Control& list = child_->Get("CoList");
  list.AddItem("一", -1);
  list.AddItem("二", -1);
  std::vector<int> seen;
  // Records the key and swallows it, so a key that gets through shows up in the list without
  // changing the field.
  list.on.KeyPress = [&](int& ch) {
    seen.push_back(ch);
    ch = 0;
  };
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(WindowOf(list), &info);
  // Sends a key as its three messages. One value serves for all because the key codes of Esc and
  // Enter equal their characters, 27 and 13. The character comes after the key press, so a press
  // that closes the list must not leave its character to the handler.
  auto type = [&](WPARAM key) {
    SendMessageW(info.hwndItem, WM_KEYDOWN, key, 0);
    SendMessageW(info.hwndItem, WM_CHAR, key, 0);
    SendMessageW(info.hwndItem, WM_KEYUP, key, 0xC0000000);
  };
  for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
    SendMessageW(WindowOf(list), CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(SendMessageW(WindowOf(list), CB_GETDROPPEDSTATE, 0, 0));
    type(key);
    EXPECT_FALSE(SendMessageW(WindowOf(list), CB_GETDROPPEDSTATE, 0, 0)) << key;
    EXPECT_EQ(seen, std::vector<int>{}) << key;
  }
  type(VK_RETURN);
  EXPECT_EQ(seen, std::vector<int>{13}) << "on a closed list the key is the field's";
}

// The times the menu bar was entered on this thread; each time it is left again with Esc.
std::atomic<int> menuLoops = 0;
LRESULT CALLBACK WatchMenuLoop(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // The structure is read only for HC_ACTION. The hook sees the message before the window does, so
  // the count rises as the menu loop begins.
  if (code == HC_ACTION && sent->message == WM_ENTERMENULOOP) {
    ++menuLoops;
    // Posted and not sent, since the menu loop takes its keys from the queue. Without them the
    // loop would wait for a user and the test would hang.
    PostMessageW(sent->hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(sent->hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Win32FormsTest, AltDownAndAltUpOnlyOpenAndCloseTheList) {
  ShowFrameAndChild();
  Control& list = child_->Get("CoList");
  list.AddItem("一", -1);
  list.SetFocus();
  // Focusing the combo box puts the keyboard in its inner edit window, which is where the keys
  // below have to go.
  const HWND field = GetFocus();
  // The counter is global and would carry over from an earlier run in the same process.
  menuLoops = 0;
  // Limited to this thread, so the procedure can live in the program and needs no module handle.
  const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchMenuLoop, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  // The keys as the system delivers them to the focused field: Alt pressed, the keys typed, Alt let go. Alt
  // among the keys is pressed anew, unreleased, as Wine reports it when a window gets the X focus while Alt is
  // held.
  constexpr LPARAM kAltHeld = 1 << 29;
  // In the key data bit 29 says Alt is held, the low word is the repeat count 1, and the two top
  // bits mark a release.
  auto withAlt = [&](std::initializer_list<WPARAM> keys) {
    SendMessageW(field, WM_SYSKEYDOWN, VK_MENU, kAltHeld | 1);
    for (WPARAM key : keys) {
      SendMessageW(field, WM_SYSKEYDOWN, key, kAltHeld | 1);
      // Alt among the keys gets no release of its own; the one after the loop ends both presses.
      if (key != VK_MENU) SendMessageW(field, WM_SYSKEYUP, key, kAltHeld | 0xC0000001);
    }
    SendMessageW(field, WM_SYSKEYUP, VK_MENU, 0xC0000001);
    Pump();
  };
  for (bool again : {false, true}) {
    // Down must come before Up: the first opens the list and the second closes it, so the expected
    // state is simply whether the arrow was Down.
    for (WPARAM arrow : {VK_DOWN, VK_UP}) {
      if (again) {
        withAlt({arrow, VK_MENU});
      } else {
        withAlt({arrow});
      }
      EXPECT_EQ(SendMessageW(WindowOf(list), CB_GETDROPPEDSTATE, 0, 0) != 0, arrow == VK_DOWN) << arrow;
      EXPECT_EQ(menuLoops, 0) << "the menu bar entered after the arrow " << arrow << (again ? ", Alt again" : "");
    }
  }
  // The counter-check: with no arrow in between, Alt must reach the menu bar. It also proves that
  // the hook counts, which gives the zeros above their meaning.
  withAlt({});
  EXPECT_EQ(menuLoops, 1) << "Alt alone enters the menu bar";
  // Removed here so that later tests on this thread do not get their menus closed by it.
  UnhookWindowsHookEx(hook);
}

TEST_F(Win32FormsTest, ALabelLowerThanItsFontsLineShowsItsAccessKey) {
  // The labels are 210 twips high, which is 14 pixels at 96 dpi.
  ShowFrameAndChild();
  // Alike but for the underline of the access key.
  EXPECT_NE(Pixels(WindowOf(child_->Get("StList"))), Pixels(WindowOf(child_->Get("StPlain"))));
}

TEST_F(Win32FormsTest, FocusReportsAndLabelAccessKeys) {
  ShowFrameAndChild();
  std::string focused;
  for (const char* name : {"CoList", "CoSorted", "TxEdit"}) {
    // The name is captured by value because the loop variable changes; the string is captured by
    // reference to collect the reports of all three fields.
    child_->Get(name).on.GotFocus = [&focused, name] { focused += std::string(name) + ","; };
  }
  child_->Get("TxEdit").SetFocus();
  EXPECT_TRUE(child_->Get("TxEdit").HasFocus());
  EXPECT_EQ(GetForegroundWindow(), ToHwnd(frame_->Handle())) << "focusing a control activates its window";
  // Alt+L: the label's key focuses the field after it.
  SendMessageW(GetFocus(), WM_SYSCHAR, L'l', 1 << 29);
  EXPECT_TRUE(child_->Get("CoList").HasFocus());
  // Tab moves on in the tab order, outside dialogs too.
  SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(child_->Get("CoSorted").HasFocus());
  EXPECT_EQ(focused, "TxEdit,CoList,CoSorted,");
  // The call must neither move the focus nor throw.
  child_->Get("StList").SetFocus();  // a label takes no focus: ignored
  EXPECT_TRUE(child_->Get("CoSorted").HasFocus());
}

TEST_F(Win32FormsTest, ChildAtFindsVisibleFieldsOnly) {
  ShowFrameAndChild();
  Control& edit = child_->Get("TxEdit");
  const Rect bounds = edit.Bounds();
  const Point inside{bounds.left + 5, bounds.top + 5};
  EXPECT_EQ(child_->ChildAt(inside), &edit);
  POINT screen{inside.x, inside.y};
  // Bounds are relative to the form's client area, which is the field's parent window. The system
  // converts the point to the screen and the form must convert it back to the same point.
  ClientToScreen(WindowOf(edit) != nullptr ? GetParent(WindowOf(edit)) : nullptr, &screen);
  EXPECT_EQ(child_->ScreenToClient({static_cast<int>(screen.x), static_cast<int>(screen.y)}), inside);
  edit.SetVisible(false);
  EXPECT_EQ(child_->ChildAt(inside), nullptr);
  EXPECT_FALSE(edit.IsVisible());
}

class Win32DialogTest : public Win32FormsTest {
 protected:
  // Shows the dialog modally; `whileOpen` runs from its first event delivery, with the dialog on screen.
  // `onLoad` runs in its Load, before it is shown.
  void ShowModal(const std::function<void(Form&)>& whileOpen, const std::function<void(Form&)>& onLoad = {}) {
    // The dialog has no owner here, so tests can run it with or without the frame.
    dialog_ = forms_.CreateForm(DialogDesign(), nullptr);
    dialog_->on.Load = [this, whileOpen, onLoad] {
      events_ += "load,";
      if (onLoad) onLoad(*dialog_);
      PostMessageW(WindowOf(dialog_->Get("BtOK")), WM_NULL, 0, 0);
      // Set in Load, so a resize that comes before Load finds nothing to run.
      pending_ = whileOpen;
    };
    dialog_->on.Unload = [this] { events_ += "unload,"; };
    dialog_->on.Resize = [this] {
      // The function is taken out before it is called, so a further resize, even one it causes
      // itself, does not run it again.
      if (pending_) std::exchange(pending_, nullptr)(*dialog_);
    };
    dialog_->Get("BtOK").on.Click = [this] {
      events_ += "ok,";
      // Closing ends the modal loop. A button handler that did not close would leave ShowModal
      // waiting.
      dialog_->Close();
    };
    dialog_->Get("BtCancel").on.Click = [this] {
      events_ += "cancel,";
      dialog_->Close();
    };
    // Returns after the dialog is closed, so a test can check the events right after calling
    // ShowModal.
    dialog_->ShowModal();
  }

  // Input the dialog handles as the user's: posted to the focused control, taken by the modal loop.
  static void Press(WPARAM key) {
    // Posted, because the caller itself runs inside the modal loop: the key is taken once the
    // caller has returned. The target is the control focused at this moment.
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000000);
  }

  std::unique_ptr<Form> dialog_;
  std::function<void(Form&)> pending_;
};

TEST_F(Win32DialogTest, EnterPressesTheDefaultButtonAndTheFrameWaits) {
  ShowFrameAndChild();
  events_.clear();
  bool frameDisabled = false;
  ShowModal([&](Form& dialog) {
    // Has to be read while the dialog is open; the frame is enabled again by the time ShowModal
    // returns.
    frameDisabled = !IsWindowEnabled(ToHwnd(frame_->Handle()));
    EXPECT_TRUE(dialog.Get("EdLimited").HasFocus()) << "the first control in the tab order";
    Press(VK_RETURN);
  });
  EXPECT_EQ(events_, "load,ok,unload,");
  EXPECT_TRUE(frameDisabled);
  EXPECT_TRUE(IsWindowEnabled(ToHwnd(frame_->Handle())));
  EXPECT_EQ(dialog_->Handle(), 0u);
}

TEST_F(Win32DialogTest, EscPressesTheCancelButton) {
  ShowModal([](Form&) { Press(VK_ESCAPE); });
  EXPECT_EQ(events_, "load,cancel,unload,");
}

TEST_F(Win32DialogTest, TheCloseBoxPressesTheCancelButton) {
  // The close message must run the Click of BtCancel, which the event string shows; a plain close
  // would leave out the "cancel,".
  ShowModal([](Form& dialog) { PostMessageW(ToHwnd(dialog.Handle()), WM_CLOSE, 0, 0); });
  EXPECT_EQ(events_, "load,cancel,unload,");
}

TEST_F(Win32DialogTest, EnterPressesTheFocusedButton) {
  ShowModal([](Form& dialog) {
    // BtOK is the default button, but Enter goes to the button that has the focus.
    dialog.Get("BtCancel").SetFocus();
    Press(VK_RETURN);
  });
  EXPECT_EQ(events_, "load,cancel,unload,");
}

std::pair<DWORD, DWORD> Selection(Control& edit) {
  DWORD start = 0;
  DWORD end = 0;
  // The ends are fetched through pointers, since the message's return value packs them into 16
  // bits each.
  SendMessageW(WindowOf(edit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

TEST_F(Win32DialogTest, TheFirstFieldOpensSelectedWhole) {
  std::pair<DWORD, DWORD> selection;
  ShowModal(
      [&](Form& dialog) {
        // The text was set in Load, before the dialog was shown, so its three characters give the
        // selection 0 to 3.
        selection = Selection(dialog.Get("EdLimited"));
        dialog.Close();
      },
      [](Form& dialog) { dialog.Get("EdLimited").SetText("abc"); });
  EXPECT_EQ(selection, (std::pair<DWORD, DWORD>{0, 3}));
}

TEST_F(Win32DialogTest, ALabelsAccessKeyFocusesTheFieldAfterItSelectedWhole) {
  bool focused = false;
  std::pair<DWORD, DWORD> selection;
  ShowModal([&](Form& dialog) {
    dialog.Get("EdLimited").SetText("abc");
    dialog.Get("BtCancel").SetFocus();
    // Replaces the handler ShowModal installed, so this Click records focus and selection before
    // it closes and adds no event.
    dialog.Get("BtCancel").on.Click = [&] {
      focused = dialog.Get("EdLimited").HasFocus();
      selection = Selection(dialog.Get("EdLimited"));
      dialog.Close();
    };
    // Both this and the Esc below are addressed to BtCancel, since the focus does not move until
    // the loop takes the first message. The queue's order makes sure the focus has moved when Esc
    // presses the cancel button.
    PostMessageW(GetFocus(), WM_SYSCHAR, L'l', 1 << 29);
    Press(VK_ESCAPE);
  });
  EXPECT_TRUE(focused);
  EXPECT_EQ(selection, (std::pair<DWORD, DWORD>{0, 3}));
}

TEST_F(Win32DialogTest, AShapesOutlineShowsOverTheLabelsItFrames) {
  ShowModal([](Form& dialog) {
    const Rect shape = dialog.Get("ShBox").Bounds();
    const Rect label = dialog.Get("StOnBox").Bounds();
    // These two checks make sure the label really crosses the lower edge; otherwise a black pixel
    // there would prove nothing about the overlap.
    ASSERT_LT(label.top, shape.bottom - 1);
    ASSERT_GT(label.bottom, shape.bottom - 1);
    const std::vector<COLORREF> pixels = Pixels(ToHwnd(dialog.Handle()));
    // The pixels lie row after row, so a point is at row * width + column. In a client area 260
    // wide, row 92 and column 45 give 92 * 260 + 45 = 23965.
    const auto width = static_cast<std::size_t>(dialog.ClientWidth());
    EXPECT_EQ(
        pixels[static_cast<std::size_t>(shape.bottom - 1) * width + static_cast<std::size_t>(label.left + 5)],
        RGB(0, 0, 0))
        << "the outline's lower edge, where the label lies";
    dialog.Close();
  });
}

TEST_F(Win32DialogTest, TheTitleBarCarriesTheProgramsIcon) {
  ShowModal([](Form& dialog) {
    // The window manager shows the class's icon for a window without its own.
    EXPECT_NE(GetClassLongPtrW(ToHwnd(dialog.Handle()), GCLP_HICON), 0u);
    dialog.Close();
  });
}

TEST_F(Win32DialogTest, ItGrowsToShowItsLowestControl) {
  ShowModal([](Form& dialog) {
    // The shape ends at 1000 + 400 = 1400 twips and the design is 1500 high. That leaves 100
    // twips, under 7 pixels at 96 dpi, for the title bar, so the form has to grow.
    EXPECT_GE(dialog.ClientHeight(), dialog.Get("ShBox").Bounds().bottom);
    dialog.Close();
  });
}

TEST_F(Win32DialogTest, TheByteLimitRefusesTypingBeyondIt) {
  ShowModal([](Form& dialog) {
    Control& edit = dialog.Get("EdLimited");
    const HWND window = WindowOf(edit);
    // The bytes add up to 1, 2, 4, 5 and 6; the last letter would make 7 and is refused.
    for (wchar_t typed : {L'a', L'b', L'転', L'c', L'd', L'e'}) SendMessageW(window, WM_CHAR, typed, 0);
    EXPECT_EQ(edit.Text(), "ab転cd") << "six bytes in the Japanese code page";
    edit.SetText("longer than six");
    EXPECT_EQ(edit.Text(), "longer than six") << "the program's own text passes";
    // Puts the caret at the end of the 15 characters. The text is then far over the limit, so what
    // counts is whether a key makes it longer.
    SendMessageW(window, EM_SETSEL, 15, 15);
    SendMessageW(window, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(edit.Text(), "longer than si") << "shortening it is allowed";
    SendMessageW(window, WM_CHAR, L'x', 0);
    EXPECT_EQ(edit.Text(), "longer than si") << "lengthening it is not";
    dialog.Close();
  });
}

TEST_F(Win32DialogTest, CheckBoxesAndSpinBars) {
  ShowModal([](Form& dialog) {
    Control& check = dialog.Get("ChCheck");
    int clicks = 0;
    check.on.Click = [&] { ++clicks; };
    EXPECT_FALSE(check.Checked());
    check.SetChecked(true);
    EXPECT_TRUE(check.Checked());
    EXPECT_EQ(clicks, 0) << "the program's change is no click";
    // Acts as the user's click: it toggles the box and, unlike SetChecked, reports a Click.
    SendMessageW(WindowOf(check), BM_CLICK, 0, 0);
    EXPECT_FALSE(check.Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(check.Text(), "チェック(&C)");

    Control& spin = dialog.Get("VsSpin");
    std::vector<int> changes;
    spin.on.Change = [&] { changes.push_back(spin.Value()); };
    spin.SetRange(1, 32);
    spin.SetValue(8);
    spin.SetValue(40);
    // A scroll bar control reports to its parent, so the messages go there with the bar's window
    // as the last argument.
    const HWND parent = GetParent(WindowOf(spin));
    // The up arrow raises the count, as in a spin control.
    SendMessageW(parent, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(WindowOf(spin)));
    SendMessageW(parent, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(WindowOf(spin)));
    SendMessageW(parent, WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(WindowOf(spin)));
    // SetRange lifts the value to 1, then come 8 and 40 cut to 32. Line down gives 31, line up 32,
    // and the second line up changes nothing at the limit, so it reports nothing.
    EXPECT_EQ(changes, (std::vector<int>{1, 8, 32, 31, 32}));
    // The bar runs against the value: the value 32 of the range 1 to 32 stands at position 1.
    EXPECT_EQ(GetScrollPos(WindowOf(spin), SB_CTL), 1) << "the highest count at the top";
    dialog.Close();
  });
}

// What a message box showed, read by the user who closes it.
struct SeenBox {
  // Stays false when no box appeared in time, which keeps that apart from a box with empty texts.
  bool shown = false;
  std::wstring title;
  std::wstring text;
  HWND owner = nullptr;
  RECT place{};
};

SeenBox ShowMessageBox(Win32Forms& forms, std::string_view text) {
  SeenBox seen;
  // The message box blocks the calling thread until it is closed, so a second thread has to find,
  // read and close it.
  std::thread user([&] {
    HWND box = nullptr;
    // Looks for a window of the system's dialog class up to 500 times, 10 ms apart, so it gives up
    // after about five seconds.
    for (int i = 0; i < 500 && box == nullptr; ++i, Sleep(10)) box = FindWindowW(L"#32770", nullptr);
    if (box == nullptr) return;
    seen.shown = true;
    wchar_t title[128] = {};
    GetWindowTextW(box, title, 128);
    seen.title = title;
    seen.owner = GetWindow(box, GW_OWNER);
    GetWindowRect(box, &seen.place);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t caption[128] = {};
      GetWindowTextW(child, caption, 128);
      // Picks the message among the box's child windows by a word that both tests' texts contain.
      // A text without it would leave this field empty.
      if (std::wstring(caption).find(L"存在") != std::wstring::npos) seen.text = caption;
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  forms.MessageBox(text);
  // After the join the other thread no longer writes to the result, so it can be read and
  // returned.
  user.join();
  return seen;
}

TEST_F(Win32FormsTest, MessageBoxShowsTheTextWithTheExclamationIcon) {
  const SeenBox seen = ShowMessageBox(forms_, "転送対象ウィンドウが存在しません．");
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(FromWide(seen.text), "転送対象ウィンドウが存在しません．");
  EXPECT_EQ(FromWide(seen.title), "RelayPad") << "the program's title before there is a frame";
}

TEST_F(Win32FormsTest, MessageBoxOpensOverTheFrameWithItsTitle) {
  ShowFrameAndChild();
  const HWND frame = ToHwnd(frame_->Handle());
  const SeenBox seen = ShowMessageBox(forms_, "転送対象ウィンドウが存在しません．");
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.owner, frame);
  EXPECT_EQ(FromWide(seen.title), "Frame");
  RECT outer{};
  GetWindowRect(frame, &outer);
  // Centred over the frame, not the screen, within a pixel of rounding.
  EXPECT_NEAR(seen.place.left + seen.place.right, outer.left + outer.right, 2);
  // Sums of opposite edges are twice the centre, so a tolerance of 2 allows one pixel.
  EXPECT_NEAR(seen.place.top + seen.place.bottom, outer.top + outer.bottom, 2);
}

TEST_F(Win32FormsTest, ChosenPopupItemsRunFromALaterDelivery) {
  ShowFrameAndChild();
  FormDesign design;
  design.name = "Popups";
  design.kind = FormKind::Hidden;
  design.menus = {{"PmOne", "一", {{"PmOneA", "A", {}}}},
                  {"PmTwo", "二", {{"PmTwoA", "A", {}}, {"PmTwoB", "B", {}}}}};
  std::unique_ptr<Form> popups = forms_.CreateForm(design, nullptr);
  popups->Show();
  EXPECT_EQ(popups->Handle(), 0u) << "a hidden form is never shown";
  std::string clicked;
  popups->Menu("PmTwoB").Click = [&] { clicked += "B"; };
  // The user's keys, once the menu is open: down to the second item, Enter.
  std::thread user([] {
    HWND menu = nullptr;
    for (int i = 0; i < 500 && menu == nullptr; ++i, Sleep(10)) menu = FindWindowW(L"#32768", nullptr);
    // The first Down selects the first item and the second Down the item after it, PmTwoB.
    for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
      TypeKey(key);
      Sleep(50);
    }
  });
  // Index 1 is the second menu, PmTwo. The call blocks until the menu is closed, hence the thread
  // for the keys.
  popups->TrackPopupMenu(1, {200, 200});
  user.join();
  EXPECT_EQ(clicked, "") << "not while the menu is still tracked";
  // The choice is still queued when tracking ends; this delivery runs its Click.
  forms_.PumpEvents(std::chrono::milliseconds(0));
  EXPECT_EQ(clicked, "B");
  // Were a menu to open here, no thread would be left to close it and the test would hang.
  popups->TrackPopupMenu(7, {0, 0});  // no such submenu: nothing opens
}

TEST_F(Win32FormsTest, ThePumpWakesForAnotherThreadsMessage) {
  ShowFrameAndChild();
  const HWND frame = ToHwnd(frame_->Handle());
  // The post may come before or during the wait; the pump has to return in both cases.
  std::thread other([frame] { PostMessageW(frame, WM_NULL, 0, 0); });
  // Without the message this would wait the whole hour: the test would run into its time limit.
  EXPECT_EQ(forms_.PumpEvents(std::chrono::hours(1)), 2);
  other.join();
}

TEST_F(Win32FormsTest, ScreenMetrics) {
  EXPECT_GT(forms_.Dpi(), 0);
  EXPECT_EQ(forms_.MenuLineHeight(), GetSystemMetrics(SM_CYMENU));
  const std::vector<Rect> screens = forms_.Screens();
  ASSERT_FALSE(screens.empty());
  // The first screen in the list must be the primary one, whose width SM_CXSCREEN gives.
  EXPECT_EQ(screens.front().Width(), GetSystemMetrics(SM_CXSCREEN));
}

}  // namespace
}  // namespace relaypad::platform::win32
