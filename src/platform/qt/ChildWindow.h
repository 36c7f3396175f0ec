// The MDI child: a sub-window of its frame's MDI area. While maximized it has no border or title of its own,
// fills the area and lends its caption to the frame's title bar.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

#include "platform/qt/FormWindow.h"
#include "platform/qt/FrameWindow.h"
#include "platform/qt/ReportingWidget.h"

namespace relaypad::platform::qt {

class ChildWindow final : public FormWindow {
 public:
  // `design`: the normal geometry in the MDI area.
  ChildWindow(std::shared_ptr<FrameWindow> frame, FormEvents& events, const QRect& design);
  ~ChildWindow() override;

  QWidget* Client() const override;
  QMenuBar* MenuBar() override;
  bool DockStrip(QWidget&) override { return false; }
  void SetCancelButton(QPushButton&) override {}
  void Show() override;
  void Exec() override;
  void Hide() override;
  void SetTitle(const QString& title) override;
  WindowState State() const override { return state_; }
  void SetState(WindowState state) override;
  QRect Outer() const override;
  void SetOuter(const QRect& outer) override;
  WindowHandle Handle() const override;
  // The maximized child fills the MDI area: the frame's layout keeps the area, and so the frame, large enough.
  void SetMinimumClient(const QSize& size) override;

 private:
  void ApplyState();
  void FillMdiArea();
  void UpdateFrameTitle();

  std::shared_ptr<FrameWindow> frame_;
  QPointer<ReportingWidget<QMdiSubWindow>> subWindow_;
  ReportingWidget<QWidget>* client_;
  ResizeWatcher areaWatcher_;
  QString caption_;
  WindowState state_ = WindowState::Normal;
  QRect normalGeometry_;  // in the MDI area's viewport
};

}  // namespace relaypad::platform::qt
