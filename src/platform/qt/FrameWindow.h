// The multiple-document frame: a main window whose client holds docked strips above the MDI area.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <optional>
#include <vector>

#include "platform/qt/FormWindow.h"
#include "platform/qt/ReportingWidget.h"
#include "platform/qt/TopLevelGeometry.h"

class QMdiArea;
class QVBoxLayout;

namespace relaypad::platform::qt {

class QtForm;

class FrameWindow final : public FormWindow {
 public:
  FrameWindow(Runtime& runtime, FormEvents& events, const QRect& design, bool icon);
  ~FrameWindow() override;

  QWidget* Client() const override;
  QMenuBar* MenuBar() override;
  bool DockStrip(QWidget& strip) override;
  void SetCancelButton(QPushButton&) override {}
  void Show() override;
  void Exec() override;
  void Hide() override;
  void SetTitle(const QString& title) override;
  WindowState State() const override;
  void SetState(WindowState state) override;
  QRect Outer() const override;
  void SetOuter(const QRect& outer) override;
  WindowHandle Handle() const override;

  QMdiArea& MdiArea() const;
  // The caption of the maximized child, which the title bar shows after the frame's own; nullopt for none.
  void SetMaximizedChildCaption(std::optional<QString> caption);

  // The frame's MDI children, which close before it.
  void AddChild(QtForm& child);
  void RemoveChild(QtForm& child);
  std::vector<QtForm*> Children() const { return children_; }

 private:
  void UpdateTitle();

  QPointer<ReportingWidget<QMainWindow>> window_;
  ReportingWidget<QWidget>* client_;
  QVBoxLayout* layout_;
  QMdiArea* mdiArea_;
  int dockedStrips_ = 0;
  TopLevelGeometry geometry_;
  QString caption_;
  std::optional<QString> childCaption_;
  std::vector<QtForm*> children_;
};

}  // namespace relaypad::platform::qt
