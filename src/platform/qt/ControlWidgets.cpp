#include "platform/qt/ControlWidgets.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "platform/Cp932.h"

namespace relaypad::platform::qt {

DropDownComboBox::DropDownComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Typing neither completes from the list nor adds to it: the list belongs to the program.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  QPalette white = palette();
  white.setColor(QPalette::Base, Qt::white);
  setPalette(white);
}

void DropDownComboBox::showPopup() {
  if (beforePopup) beforePopup();
  QComboBox::showPopup();
}

bool LeftButtonChooses::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return false;
  }
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  const auto* menu = qobject_cast<const QWidget*>(watched);
  return mouse->button() != Qt::LeftButton && menu != nullptr &&
         menu->rect().contains(mouse->position().toPoint());
}

Cp932LengthValidator::Cp932LengthValidator(std::size_t maxBytes, QObject* parent)
    : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State Cp932LengthValidator::validate(QString& input, int&) const {
  return Cp932ByteCount(input.toStdString()) <= maxBytes_ ? Acceptable : Invalid;
}

}  // namespace relaypad::platform::qt
