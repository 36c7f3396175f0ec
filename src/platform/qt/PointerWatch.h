// Follows the pointer over the application's windows from the events Qt delivers to them.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>
#include <cstdint>

#include "platform/OwnPointer.h"
#include "platform/qt/WindowNaming.h"

namespace relaypad::platform::qt {

class PointerWatch final : public QObject {
 public:
  // Watches every window of the running application; the handles come from `naming`, which must outlive this.
  explicit PointerWatch(const WindowNaming& naming);
  ~PointerWatch() override;

  OwnPointer Read() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const WindowNaming& naming_;
  QPointer<QWindow> under_;  // null while the pointer is over none of the application's windows
  QPoint screen_;
  bool rightDown_ = false;
  std::uint64_t rightPresses_ = 0;
};

}  // namespace relaypad::platform::qt
