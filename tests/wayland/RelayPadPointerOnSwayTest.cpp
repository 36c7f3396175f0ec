// The real program on the headless sway (RELAYPAD_BACKEND=wayland) as the mouse moves over it: the switching of
// the active window as the pointer enters and leaves RelayPad's frame, and the fields' popup menus, which
// RelayPad knows of only from its own windows' events.
#include <linux/input-event-codes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "SwayTest.h"
#include "TestKeyboard.h"
#include "TestPointer.h"
#include "platform/wayland/WaylandKeymap.h"

namespace relaypad::platform::wayland::test {
namespace {

const std::string kStopped = "RelayPad - [停止中]";
const std::string kRunning = "RelayPad - [動作中]";
const std::string kEditorTitle = "Editor 受信";
const std::string kText = "ﾏｳｽ 右ｸﾘｯｸ text";
constexpr Rect kDesktop{0, 0, 1280, 800};  // HeadlessSway's output

// What the command writes to its standard output.
std::string OutputOf(const std::string& command) {
  std::string output;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, out)) > 0;) output.append(buffer, read);
    pclose(out);
  }
  return output;
}

// The pixels the compositor shows in the rectangle of the desktop (this process's WAYLAND_DISPLAY).
std::string Pixels(const Rect& rect) {
  return OutputOf("grim -t ppm -g '" + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                  std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()) + "' -");
}

// The content rectangle, on the desktop, of the process's window in sway's tree, once the window fills its
// tile: sway tiles every window, and one that does not fill its tile (it sits in the middle) is still taking the
// tile's size in, as Qt's windows do a while after they are shown.
std::optional<Rect> FilledTile(const QJsonObject& node, qint64 pid) {
  if (node.value("pid").toInteger(-1) == pid) {
    const QJsonObject tile = node.value("rect").toObject();
    const QJsonObject content = node.value("window_rect").toObject();
    const int border = content.value("x").toInt();
    if (content.value("y").toInt() != 0 ||
        content.value("height").toInt() + border != tile.value("height").toInt()) {
      return std::nullopt;
    }
    const int left = tile.value("x").toInt() + border;
    const int top = tile.value("y").toInt();
    return Rect{left, top, left + content.value("width").toInt(), top + content.value("height").toInt()};
  }
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const QJsonValue child : node.value(children).toArray()) {
      if (auto found = FilledTile(child.toObject(), pid)) return found;
    }
  }
  return std::nullopt;
}

Point Centre(const Rect& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

class RelayPadPointerOnSwayTest : public SwayTest {
 protected:
  void SetUp() override {
    SwayTest::SetUp();
    if (IsSkipped()) return;
    pointer_ = std::make_unique<TestPointer>(connection(), kDesktop);
    keyboard_ = std::make_unique<TestKeyboard>(connection());
  }
  void TearDown() override {
    copies_.clear();
    relayPad_.reset();
    keyboard_.reset();
    pointer_.reset();
    SwayTest::TearDown();
  }

  // RelayPad with these options beside the editor, its frame up and active.
  void StartRelayPad(const std::string& options) {
    relayPad_ = StartProgram("SendByClip=No\n" + options);
    frame_ = ActiveWindowTitled(kStopped, *relayPad_);
    ASSERT_NE(frame_, 0u);
  }

  // Where a window of the process shows its content on the desktop once it fills its tile.
  std::optional<Rect> TileOf(const DesktopProcess& process) {
    const QJsonDocument tree = QJsonDocument::fromJson(
        QByteArray::fromStdString(OutputOf("SWAYSOCK='" + sway().SwaySocket() + "' swaymsg -r -t get_tree")));
    return FilledTile(tree.object(), process.pid());
  }
  Rect WindowRect(const DesktopProcess& process) {
    std::optional<Rect> rect;
    Eventually([&] { return (rect = TileOf(process)).has_value(); });
    return rect.value_or(Rect{});
  }
  // The same once it has not changed for two seconds. For a while after showing its frame RelayPad puts back the
  // size it asked for (TopLevelGeometry.h), which sway tiles over again; and sway tells a window where the
  // pointer is over it only as the pointer moves, so a pointer resting there meanwhile may be left with a
  // position on the window's earlier, smaller surface, or taken for gone.
  Rect RestedWindowRect(const DesktopProcess& process) {
    using Clock = std::chrono::steady_clock;
    std::optional<Rect> rect = TileOf(process);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    for (auto since = Clock::now(); Clock::now() - since < std::chrono::seconds(2) && Clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (std::optional<Rect> now = TileOf(process); now != rect || !now) {
        rect = now;
        since = Clock::now();
      }
    }
    return rect.value_or(Rect{});
  }

  bool BecomesActive(WindowHandle window) {
    return Eventually([&] { return windows().GetActiveWindow() == window; });
  }

  // The start command's access key, pressed once: RelayPad acts on every press (a second press, after a first
  // one that was only slow, would stop the run again).
  bool StartsRunning() {
    keyboard().Press("s", WaylandKeymap::kAlt);
    return Eventually([&] { return windows().GetWindowText(frame_) == kRunning; });
  }

  TestPointer& pointer() { return *pointer_; }
  TestKeyboard& keyboard() { return *keyboard_; }

  std::unique_ptr<DesktopProcess> relayPad_;
  WindowHandle frame_ = 0;
  std::vector<std::unique_ptr<DesktopProcess>> copies_;

 private:
  std::unique_ptr<TestPointer> pointer_;
  std::unique_ptr<TestKeyboard> keyboard_;
};

// With AutoActive on, the pointer entering the frame makes RelayPad active, and leaving it gives the activation
// back to the editor: onto the editor's window, and onto sway's title bar, which is no program's.
TEST_F(RelayPadPointerOnSwayTest, PointerEnteringAndLeavingTheFrameSwitchesTheActiveWindow) {
  Receiver editor = StartFoot(kEditorTitle);
  ASSERT_NO_FATAL_FAILURE(StartRelayPad("AutoActive=Yes\nAutoDeactive=No\n"));
  const Rect frame = RestedWindowRect(*relayPad_);
  const Rect editorRect = WindowRect(*editor.process);
  ASSERT_TRUE(windows().RaiseAndActivate(editor.window));

  const struct {
    const char* where;
    Point point;
  } leaves[] = {
      {"onto the editor", Centre(editorRect)},
      {"onto the title bar", {Centre(frame).x, frame.top - 5}},
  };
  for (const auto& leave : leaves) {
    SCOPED_TRACE(leave.where);
    pointer().MoveTo(Centre(frame));
    EXPECT_TRUE(BecomesActive(frame_));
    pointer().MoveTo(leave.point);
    EXPECT_TRUE(BecomesActive(editor.window));
  }
}

// A right click into the edit box opens its menu at the pointer: a click just below and right of the pointer
// chooses the menu's first item, "ｳｨﾝﾄﾞｳに移動", which moves the edit text into the target window.
TEST_F(RelayPadPointerOnSwayTest, RightClickIntoTheEditBoxOpensItsMenuAtThePointer) {
  Receiver editor = StartFoot(kEditorTitle);
  ASSERT_NO_FATAL_FAILURE(
      StartRelayPad("AutoActive=No\nAutoDeactive=No\nTransWnd=No\nViewHistory=No\nViewClip=No\n"));
  ASSERT_TRUE(StartsRunning());
  // The editor chosen as the target in the target list, whose entries are sorted: first, before RelayPad.
  keyboard().Press("w", WaylandKeymap::kAlt);
  keyboard().Press("Down", WaylandKeymap::kAlt);
  keyboard().Press("Home");
  keyboard().Press("Return");
  // Running, a copy in the editor goes into the edit box and makes RelayPad active.
  ASSERT_TRUE(windows().RaiseAndActivate(editor.window));
  copies_.push_back(sway().StartClient({"wl-copy", "--foreground", kText}));
  // A failure's message tells the copy not made from one not taken in (the run stopped), or taken in without the
  // activation.
  ASSERT_TRUE(BecomesActive(frame_)) << "the clipboard "
                                     << (PastedElsewhere("text/plain") == kText ? "holds" : "lacks")
                                     << " the copy; RelayPad's title \"" << windows().GetWindowText(frame_)
                                     << "\"; the active window \""
                                     << windows().GetWindowText(windows().GetActiveWindow()) << "\"";

  // Low in the frame, where the edit box fills it, with room below for the menu.
  const Rect frame = RestedWindowRect(*relayPad_);
  const Point at{Centre(frame).x, frame.top + frame.Height() * 2 / 3};
  pointer().MoveTo(at);
  // The menu opens at the pointer where the next pass of the idle loop finds it, so the pointer rests until the
  // menu shows; it is seen on the screen, as nothing else tells.
  const Rect menuCorner{at.x + 2, at.y + 2, at.x + 40, at.y + 30};
  const std::string before = Pixels(menuCorner);
  ASSERT_FALSE(before.empty()) << "grim took no picture";
  pointer().Click(BTN_RIGHT);
  ASSERT_TRUE(Eventually([&] { return Pixels(menuCorner) != before; }));
  // A move onto the menu first: sway gives the pointer to a menu that opened under it only when it moves. The
  // click waits until the item shows the pointer over it (bounded), as a busy menu takes the move in late.
  const Point item{at.x + 20, at.y + 12};
  const Rect itemArea{item.x - 10, item.y - 6, item.x + 10, item.y + 6};
  const std::string unlit = Pixels(itemArea);
  pointer().MoveTo(item);
  Eventually([&] { return Pixels(itemArea) != unlit; });
  pointer().Click(BTN_LEFT);
  EXPECT_TRUE(Receives(editor.file, kText)) << ReadFile(editor.file);
  EXPECT_TRUE(Eventually([&] { return windows().GetWindowText(frame_) == kStopped; }));
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
