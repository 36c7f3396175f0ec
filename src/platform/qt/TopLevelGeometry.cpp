#include "platform/qt/TopLevelGeometry.h"

#include <algorithm>

namespace relaypad::platform::qt {
namespace {

// Long enough for a window manager to frame a new window, short enough not to fight the user's first move.
constexpr qint64 kSettleMilliseconds = 1500;
// A window manager that insists on its own placement wins after this many tries.
constexpr int kMaxCorrections = 3;

}  // namespace

TopLevelGeometry::TopLevelGeometry(QWidget& window, Runtime& runtime, bool fixedSize)
    : window_(&window), runtime_(runtime), fixedSize_(fixedSize) {}

QRect TopLevelGeometry::Outer() const {
  if (window_ && window_->isVisible()) return window_->frameGeometry();
  return {wanted_.topLeft(), OuterSize(wanted_.size(), runtime_.FrameMargins())};
}

void TopLevelGeometry::SetMinimumClient(const QSize& size) { minimumClient_ = size; }

QSize TopLevelGeometry::OuterSize(const QSize& wanted, const QMargins& margins) const {
  const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
  return wanted.expandedTo(minimumClient_ + frame);
}

void TopLevelGeometry::SetOuter(const QRect& outer) {
  wanted_ = outer;
  corrections_ = 0;
  Apply(window_ && window_->isVisible() ? CurrentMargins() : runtime_.FrameMargins());
}

void TopLevelGeometry::BeforeShow() {
  corrections_ = 0;
  sinceShow_.start();
  Apply(runtime_.FrameMargins());
}

void TopLevelGeometry::WindowMovedOrResized() {
  if (!window_ || !window_->isVisible() || !sinceShow_.isValid()) return;
  if (sinceShow_.elapsed() > kSettleMilliseconds) {
    sinceShow_.invalidate();
    return;
  }
  const QMargins margins = CurrentMargins();
  // No frame yet where windows have one: the window manager has not framed this one so far.
  if (margins.isNull() && !runtime_.FrameMargins().isNull()) return;
  // Only a resizable window's frame is the guess: a window manager frames fixed-size ones differently (no
  // resize handle), and a dialog placed by what the last dialog's frame was would open at one size the first
  // time and at another from then on.
  if (!fixedSize_) runtime_.NoteFrameMargins(margins);
  if (window_->windowState() != Qt::WindowNoState) return;
  if (window_->frameGeometry() == wanted_ || corrections_ >= kMaxCorrections) return;
  ++corrections_;
  Apply(margins);
}

QMargins TopLevelGeometry::CurrentMargins() const {
  const QRect frame = window_->frameGeometry();
  const QRect inner = window_->geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
}

void TopLevelGeometry::Apply(const QMargins& margins) {
  if (!window_ || wanted_.isNull()) return;
  const QSize outer = OuterSize(wanted_.size(), margins);
  const QSize inner(std::max(1, outer.width() - margins.left() - margins.right()),
                    std::max(1, outer.height() - margins.top() - margins.bottom()));
  if (fixedSize_) {
    window_->setFixedSize(inner);
  } else {
    window_->resize(inner);
  }
  // After the size: resizing may make Qt take the position as the client's, not the frame's.
  window_->move(wanted_.topLeft());
}

}  // namespace relaypad::platform::qt
