// A simulated form: its window, geometry, events, menus and controls.
//
// Geometry in pixels at 96 dpi. A frame or dialog's client area lies inside a 4-pixel border, below a 20-pixel
// title bar and, for an MDI frame (it always shows its child's menu bar) or a form with menus, one menu line.
// A minimized form's client area is empty. The visible strip of a frame is docked at the top of its client
// area, and the MDI child always fills the rest, whatever its state; the child's state only decides whether
// the frame's title shows the child's caption. Resize runs whenever the client size differs from the size
// last reported, the first display included.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FormLifecycle.h"
#include "platform/Platform.h"
#include "platform/sim/SimControl.h"
#include "platform/sim/SimMenuItem.h"
#include "platform/sim/SimWindows.h"

namespace relaypad::platform::sim {

class SimForms;

class SimForm final : public Form, private FormWindow {
 public:
  static constexpr int kBorder = 4;
  static constexpr int kTitleBar = 20;

  SimForm(SimForms& runtime, const FormDesign& design, SimForm* frame);
  ~SimForm() override;

  SimControl& Get(std::string_view name, int index = -1) override;
  SimMenuItem& Menu(std::string_view name) override;
  std::string Caption() const override;
  void SetCaption(std::string_view caption) override;
  // An MDI child's is its frame's.
  WindowHandle Handle() const override;
  // Creates the window on top, runs Load the first time, shows and activates the window, runs Resize and
  // focuses the first tab stop that can take the focus. A Hidden form only loads; a closed form stays closed.
  void Show() override;
  // Shows the form, runs the script the test queued for the next modal form, then closes the form if it is
  // still open (so a test never hangs) and gives the activation back to the window that had it.
  void ShowModal() override;
  void Close() override;
  WindowState State() const override;
  void SetState(WindowState state) override;
  // Maximized: the first screen. An MDI child's is its client area.
  Rect OuterRect() const override;
  void MoveOuter(const Rect& outer) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  double FontPoints() const override;
  void SetMinimumClientSize(int width, int height) override { minimumClient_ = {0, 0, width, height}; }
  Point ScreenToClient(Point screen) const override;
  SimControl* ChildAt(Point client) override;
  // Records the popup and, when the test chose an item of that submenu, delivers its Click at the next pump.
  void TrackPopupMenu(int position, Point screen) override;

  const FormDesign& Design() const { return design_; }
  const std::string& Name() const { return design_.name; }
  FormKind Kind() const { return design_.kind; }
  // Shown and not closed.
  bool IsOpen() const { return life_.IsShown(); }
  bool IsClosed() const { return life_.IsClosed(); }
  // A frame shows "<caption> - [<child's caption>]" while its child is open and maximized.
  std::string DisplayedTitle() const;
  // In screen pixels.
  Rect ClientRect() const;
  SimForm* Child() const { return child_; }
  // The focused control of the form's window (an MDI child and its frame share one).
  SimControl* FocusedControl() const;
  void SetFontPoints(double points) { fontPoints_ = points; }
  // The least client size asked for; the sim does not enforce it.
  Rect MinimumClientSize() const { return minimumClient_; }
  // The user picks the menu item: its Click runs. Throws std::logic_error when the form is out of reach.
  void ClickMenu(std::string_view name);
  // The user presses Alt and the key (a small letter): the label that has it focuses its target. Throws
  // std::logic_error when the form is out of reach.
  void PressAccessKey(char32_t key);

  // For its controls.
  bool CanFocusControls() const;
  bool IsActive() const;
  // Open, not minimized and not behind a modal window.
  bool IsReachable() const;
  void FocusControl(SimControl& control);
  void DropFocus();
  // The user clicks into the form.
  void ActivateWindow();
  void StripChanged();
  // Enter or Esc pressed in the form: the default or the cancel button runs its Click.
  void PressDialogButton(bool defaultButton);
  // Runs a control's KeyPress handler for a key typed with the Shift state the keyboard has now.
  void RunKeyPress(const std::function<void(int&)>& handler, int& ch);

 private:
  std::string WindowTitle() const override { return DisplayedTitle(); }
  Rect WindowRect() const override { return OuterRect(); }
  bool WindowShown() const override { return IsOpen(); }
  bool WindowMinimized() const override { return state_ == WindowState::Minimized; }
  void SetWindowMinimized(bool minimized) override;
  void CloseWindow() override { Close(); }

  void AddMenus(const std::vector<MenuDesign>& designs, SimMenuItem* parent);
  SimForm& TopLevel();
  const SimForm& TopLevel() const;
  bool TopLevelMinimized() const;
  int StripHeight() const;
  // A frame's client area below its visible strip, in screen pixels.
  Rect ChildArea() const;
  void ReportSize();
  void FocusFirstControl();
  void ForgetFocusOfThisForm();

  SimForms& runtime_;
  FormDesign design_;
  SimForm* frame_ = nullptr;
  SimForm* child_ = nullptr;
  FormLifecycle life_;
  std::vector<std::unique_ptr<SimControl>> controls_;
  std::vector<std::unique_ptr<SimMenuItem>> menuItems_;
  std::map<std::string, SimMenuItem*, std::less<>> menuByName_;
  std::vector<SimMenuItem*> menuBar_;
  std::string caption_;
  Rect normal_;
  WindowState state_ = WindowState::Normal;
  WindowState stateBeforeMinimized_ = WindowState::Normal;
  double fontPoints_ = 9;
  Rect minimumClient_;
  WindowHandle handle_ = 0;
  SimControl* focused_ = nullptr;
};

}  // namespace relaypad::platform::sim
