// Places a top-level window by its outer rectangle, frame included.
//
// The window manager draws the frame, and its size is known only once the window has been framed. Before that
// the window is placed with the frame size of the last window shown; for a short while after showing it, the
// window is put right again when the real frame turns out different.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/qt/Runtime.h"

namespace relaypad::platform::qt {

class TopLevelGeometry {
 public:
  // `fixedSize`: the user cannot resize the window (a dialog).
  TopLevelGeometry(QWidget& window, Runtime& runtime, bool fixedSize);

  // The window's frame rectangle while it is shown; before that, the one asked for.
  QRect Outer() const;
  void SetOuter(const QRect& outer);
  // The client area never gets smaller than this, whatever outer size is asked for.
  void SetMinimumClient(const QSize& size);
  // Call right before the window is shown.
  void BeforeShow();
  // Call on every move, resize and show of the window.
  void WindowMovedOrResized();

 private:
  QMargins CurrentMargins() const;
  void Apply(const QMargins& margins);
  QSize OuterSize(const QSize& wanted, const QMargins& margins) const;

  QPointer<QWidget> window_;
  Runtime& runtime_;
  bool fixedSize_;
  QRect wanted_;
  QSize minimumClient_;
  QElapsedTimer sinceShow_;
  int corrections_ = 0;
};

}  // namespace relaypad::platform::qt
