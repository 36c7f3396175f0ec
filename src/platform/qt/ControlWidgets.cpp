#include "platform/qt/ControlWidgets.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/Cp932.h"

namespace relaypad::platform::qt {

DropDownComboBox::DropDownComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Typing neither completes from the list nor adds to it: the list belongs to the program.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  // Any other change of the field's text ends what it stood for.
  connect(lineEdit(), &QLineEdit::textChanged, this, [this] { whole_ = QString(); });
  // An entry chosen with the keys while the field has the focus is there to be edited too.
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (hasFocus()) ExpandField();
  });
}

void DropDownComboBox::showPopup() {
  if (beforePopup) beforePopup();
  QComboBox::showPopup();
}

namespace {

constexpr int kEngineTextRole = Qt::UserRole;
constexpr int kWholeTextRole = Qt::UserRole + 1;  // set only on an entry shown by its beginning
// Wider than any screen shows in a field.
constexpr qsizetype kShownCharacters = 1000;

// The text, or its beginning and an ellipsis; never half of a surrogate pair.
QString Abbreviated(const QString& text) {
  if (text.size() <= kShownCharacters) return text;
  qsizetype length = kShownCharacters;
  if (text.at(length - 1).isHighSurrogate()) --length;
  return text.left(length) + QChar(0x2026);
}

}  // namespace

void DropDownComboBox::InsertEntry(int position, const QString& text, const QByteArray& engineText) {
  const QString shown = Abbreviated(text);
  insertItem(position, shown);
  setItemData(position, engineText, kEngineTextRole);
  if (shown.size() != text.size()) setItemData(position, text, kWholeTextRole);
}

QString DropDownComboBox::EntryText(int index) const {
  const QVariant whole = itemData(index, kWholeTextRole);
  return whole.isValid() ? whole.toString() : itemText(index);
}

QByteArray DropDownComboBox::EntryEngineText(int index) const {
  return itemData(index, kEngineTextRole).toByteArray();
}

QString DropDownComboBox::FieldText() const {
  if (!whole_.isNull()) return whole_;
  // Choosing an entry puts the text it is listed by in the field.
  const int current = currentIndex();
  QString shown = lineEdit()->text();
  if (current >= 0 && shown == itemText(current)) return EntryText(current);
  return shown;
}

void DropDownComboBox::ShowFieldText(const QString& text) {
  const QString shown = hasFocus() ? text : Abbreviated(text);
  if (lineEdit()->text() != shown) setEditText(shown);
  whole_ = shown.size() != text.size() ? text : QString();
}

void DropDownComboBox::ExpandField() {
  QLineEdit& field = *lineEdit();
  const QString whole = FieldText();
  if (whole.size() == field.text().size()) return;
  // The caret and the selection lie within the beginning shown, which the whole text starts with.
  const int caret = field.cursorPosition();
  const int start = field.selectionStart();
  const int length = static_cast<int>(field.selectedText().size());
  field.setText(whole);
  if (start >= 0) {
    field.setSelection(start, length);
  } else {
    field.setCursorPosition(caret);
  }
}

void DropDownComboBox::focusInEvent(QFocusEvent* event) {
  ExpandField();
  QComboBox::focusInEvent(event);
}

void DropDownComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Not for a list or menu opening, nor for another program becoming active: the focus comes back unchanged.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason &&
      reason != Qt::ActiveWindowFocusReason) {
    ShowFieldText(FieldText());
  }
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
