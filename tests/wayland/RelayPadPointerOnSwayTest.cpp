// The real program on the headless sway (RELAYPAD_BACKEND=wayland) as the mouse moves over it: the switching of
// the active window as the pointer enters and leaves RelayPad's frame, and the fields' popup menus, which
// RelayPad knows of only from its own windows' events.
#include <linux/input-event-codes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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
constexpr std::chrono::seconds kDroppedAfter{3};

// What sway answers on its IPC socket to the message.
std::string AskSway(const std::string& socket, const std::string& message) {
  std::string answer;
  if (FILE* out = popen(("SWAYSOCK='" + socket + "' swaymsg -r -t " + message).c_str(), "r")) {
    char buffer[4096];
    for (std::size_t read; (read = fread(buffer, 1, sizeof buffer, out)) > 0;) answer.append(buffer, read);
    pclose(out);
  }
  return answer;
}

// The content rectangle, on the desktop, of the process's window in sway's tree.
std::optional<Rect> ContentRect(const QJsonObject& node, qint64 pid) {
  if (node.value("pid").toInteger(-1) == pid) {
    const QJsonObject outer = node.value("rect").toObject();
    const QJsonObject content = node.value("window_rect").toObject();
    const int left = outer.value("x").toInt() + content.value("x").toInt();
    const int top = outer.value("y").toInt() + content.value("y").toInt();
    return Rect{left, top, left + content.value("width").toInt(), top + content.value("height").toInt()};
  }
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const QJsonValue child : node.value(children).toArray()) {
      if (auto found = ContentRect(child.toObject(), pid)) return found;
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
    std::filesystem::create_directories(File("relaypad"));
    std::ofstream(File("relaypad/RELAYPAD.INI")) << "[Option]\nSendByClip=No\n" << options;
    auto environment = sway().ClientEnvironment();
    environment.push_back("HOME=" + File(""));
    environment.push_back("XDG_CONFIG_HOME=" + File(""));
    environment.push_back("RELAYPAD_BACKEND=wayland");
    relayPad_ = std::make_unique<DesktopProcess>(std::vector<std::string>{RELAYPAD_PROGRAM}, environment);
    frame_ = ActiveWindowTitled(kStopped);
    ASSERT_NE(frame_, 0u);
  }

  // Where a window of the process shows its content on the desktop.
  Rect WindowRect(const DesktopProcess& process) {
    std::optional<Rect> rect;
    Eventually([&] {
      const QJsonDocument tree =
          QJsonDocument::fromJson(QByteArray::fromStdString(AskSway(sway().SwaySocket(), "get_tree")));
      rect = ContentRect(tree.object(), process.pid());
      return rect.has_value();
    });
    return rect.value_or(Rect{});
  }

  bool BecomesActive(WindowHandle window) {
    return Eventually([&] { return windows().GetActiveWindow() == window; });
  }

  // The start command's access key until the title shows the run; Qt drops an access key that comes before it
  // has taken the activation in, and nothing outside tells that moment.
  bool StartsRunning() {
    for (int press = 0; press < 4; ++press) {
      keyboard_->Press("s", WaylandKeymap::kAlt);
      if (Eventually([&] { return windows().GetWindowText(frame_) == kRunning; }, kDroppedAfter)) return true;
    }
    return false;
  }

  TestPointer& pointer() { return *pointer_; }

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
  const Rect frame = WindowRect(*relayPad_);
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

// A right click into the edit box opens its menu at the pointer: a click just below the pointer chooses the
// menu's first item, "ｳｨﾝﾄﾞｳに移動", which moves the edit text into the target window.
TEST_F(RelayPadPointerOnSwayTest, RightClickIntoTheEditBoxOpensItsMenuAtThePointer) {
  Receiver editor = StartFoot(kEditorTitle);
  ASSERT_NO_FATAL_FAILURE(
      StartRelayPad("AutoActive=No\nAutoDeactive=No\nTransWnd=Yes\nViewHistory=No\nViewClip=No\n"));
  ASSERT_TRUE(StartsRunning());
  // Running, a copy in the editor goes into the edit box and makes the editor the target.
  ASSERT_TRUE(windows().RaiseAndActivate(editor.window));
  copies_.push_back(sway().StartClient({"wl-copy", "--foreground", kText}));
  ASSERT_TRUE(BecomesActive(frame_));

  // Low in the frame, where the edit box fills it, with room below for the menu.
  const Rect frame = WindowRect(*relayPad_);
  const Point inEditBox{Centre(frame).x, frame.top + frame.Height() * 2 / 3};
  pointer().MoveTo(inEditBox);
  pointer().Click(BTN_RIGHT);
  pointer().MoveTo({inEditBox.x + 10, inEditBox.y + 8});
  // Until the menu is open the left click falls on the edit box; a click then closes a menu that opened late.
  bool moved = false;
  for (int click = 0; click < 10 && !moved; ++click) {
    pointer().Click(BTN_LEFT);
    moved = Eventually([&] { return ReadFile(editor.file) == kText; }, std::chrono::seconds(1));
  }
  EXPECT_TRUE(moved) << ReadFile(editor.file);
}

}  // namespace
}  // namespace relaypad::platform::wayland::test
