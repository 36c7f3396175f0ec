// A form built from its design on Qt widgets; the window of its kind does the kind's part.
#pragma once

#include <QPointer>
#include <QSize>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FormLifecycle.h"
#include "platform/Platform.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtMenuItem.h"
#include "platform/qt/Runtime.h"

class QMenu;

namespace relaypad::platform::qt {

class FrameWindow;

class QtForm final : public Form, private FormEvents {
 public:
  // `owner`: the frame of an MDI child, the window a dialog stays above; may be nullptr except for a child.
  QtForm(Runtime& runtime, const FormDesign& design, QtForm* owner);
  ~QtForm() override;

  Control& Get(std::string_view name, int index) override;
  MenuItem& Menu(std::string_view name) override;
  std::string Caption() const override { return caption_; }
  void SetCaption(std::string_view caption) override;
  WindowHandle Handle() const override;
  void Show() override;
  void ShowModal() override;
  void Close() override;
  WindowState State() const override;
  void SetState(WindowState state) override;
  Rect OuterRect() const override;
  void MoveOuter(const Rect& outer) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  double FontPoints() const override;
  void SetMinimumClientSize(int width, int height) override;
  Point ScreenToClient(Point screen) const override;
  Control* ChildAt(Point client) override;
  void TrackPopupMenu(int position, Point screen) override;

 private:
  void WindowGeometryChanged() override;
  void CloseRequested() override;

  void CreateFormWindow(const FormDesign& design, QtForm* owner);
  void CreateControls(bool inDialog);
  // Docks the strips, gives labels their buddies, the dialog its cancel button, and sets the tab order.
  void ArrangeControls();
  void CreateMenus(const std::vector<MenuDesign>& designs);
  void AddMenuItems(QMenu& menu, const std::vector<MenuDesign>& designs);
  QtMenuItem& AddMenuItem(const MenuDesign& design, QAction& action);
  void MenuItemChosen(QtMenuItem& item);
  // Close without rethrowing a handler's exception, for calls from Qt's event delivery.
  void CloseWindow();

  Runtime& runtime_;
  const FormKind kind_;
  const int dpi_;
  const std::vector<ControlDesign> designs_;
  FormLifecycle life_;
  std::shared_ptr<FrameWindow> frame_;  // the frame itself, or an MDI child's frame
  std::shared_ptr<FormWindow> window_;
  std::vector<std::unique_ptr<QtControl>> controls_;  // in design order
  std::map<std::string, std::unique_ptr<QtMenuItem>, std::less<>> menuItems_;
  std::vector<QPointer<QMenu>> menus_;  // by position; null for a command on the menu bar
  std::string caption_;
  bool trackingPopup_ = false;
  QtMenuItem* popupChoice_ = nullptr;
};

}  // namespace relaypad::platform::qt
