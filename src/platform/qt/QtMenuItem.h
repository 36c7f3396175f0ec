// One menu item (or menu title, or menu-bar command) of a form, on a QAction.
#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>
#include <string>

#include "platform/Platform.h"

namespace relaypad::platform::qt {

class QtMenuItem final : public QObject, public MenuItem {
 public:
  QtMenuItem(QAction& action, std::string caption);

  QAction* Action() const { return action_; }

  std::string Caption() const override { return caption_; }
  void SetCaption(std::string_view caption) override;

 private:
  QPointer<QAction> action_;
  std::string caption_;
};

}  // namespace relaypad::platform::qt
