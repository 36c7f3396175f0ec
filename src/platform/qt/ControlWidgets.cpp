#include "platform/qt/ControlWidgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

#include "platform/Cp932.h"
#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt {

DropDownComboBox::DropDownComboBox(QWidget* parent) : QComboBox(parent), shown_(ShowText(whole_)) {
  setEditable(true);
  // Typing neither completes from the list nor adds to it: the list belongs to the program.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  connect(lineEdit(), &QLineEdit::textChanged, this, [this] { TakeFieldChange(); });
  lineEdit()->installEventFilter(this);
}

void DropDownComboBox::showPopup() {
  if (beforePopup) beforePopup();
  QComboBox::showPopup();
}

namespace {

constexpr int kEngineTextRole = Qt::UserRole;

}  // namespace

void DropDownComboBox::InsertEntry(int position, const QByteArray& engineText) {
  insertItem(position, ShowText(engineText).text);
  setItemData(position, engineText, kEngineTextRole);
}

QByteArray DropDownComboBox::EntryEngineText(int index) const {
  return itemData(index, kEngineTextRole).toByteArray();
}

void DropDownComboBox::ShowFieldText(const QByteArray& engineText) {
  whole_ = engineText;
  shown_ = ShowText(whole_);
  // TakeFieldChange finds the field as shown_ says and leaves it.
  if (lineEdit()->text() != shown_.text) setEditText(shown_.text);
}

void DropDownComboBox::TakeFieldChange() {
  const QString text = lineEdit()->text();
  if (text == shown_.text) return;
  // Choosing an entry puts the text it is listed by in the field.
  const int current = currentIndex();
  if (current >= 0 && text == itemText(current)) {
    ShowFieldText(EntryEngineText(current));
    return;
  }
  QByteArray edited = EditedText(whole_, shown_, text);
  // The field keeps what the user made of it, as long as that still shows the beginning of the new text.
  for (const qsizetype limit : {text.size(), text.size() - 1}) {
    if (limit < 0 || limit > kEditedShownCharacters) continue;
    ShownText shown = ShowText(edited, limit);
    if (shown.text == text) {
      whole_ = std::move(edited);
      shown_ = std::move(shown);
      return;
    }
  }
  const int caret = lineEdit()->cursorPosition();
  ShowFieldText(edited);
  lineEdit()->setCursorPosition(std::min(caret, static_cast<int>(shown_.text.size())));
}

QByteArray DropDownComboBox::SelectedFieldText() const {
  const QLineEdit& field = *lineEdit();
  if (!field.hasSelectedText()) return {};
  const qsizetype start = shown_.EngineOffset(field.selectionStart(), whole_.size());
  return whole_.mid(start, shown_.EngineOffset(field.selectionEnd(), whole_.size()) - start);
}

void DropDownComboBox::ReplaceFieldSelection(const QByteArray& engineText) {
  QLineEdit& field = *lineEdit();
  const bool selected = field.hasSelectedText();
  const qsizetype start =
      shown_.EngineOffset(selected ? field.selectionStart() : field.cursorPosition(), whole_.size());
  const qsizetype end = selected ? shown_.EngineOffset(field.selectionEnd(), whole_.size()) : start;
  ShowFieldText(whole_.left(start) + engineText + whole_.mid(end));
  // After the replacement, or at the end when that lies in the hidden rest.
  const qsizetype caret = start + engineText.size();
  const auto place = std::lower_bound(shown_.offsets.begin(), shown_.offsets.end(), caret);
  field.setCursorPosition(static_cast<int>(
      place != shown_.offsets.end() && *place == caret ? place - shown_.offsets.begin() : shown_.text.size()));
}

bool DropDownComboBox::eventFilter(QObject* watched, QEvent* event) {
  // A copy or cut of a selection that takes in the ellipsis takes the hidden rest as well, not the ellipsis.
  QLineEdit& field = *lineEdit();
  if (watched == &field && event->type() == QEvent::KeyPress && shown_.Cut() &&
      field.selectionEnd() == shown_.text.size()) {
    const auto& key = *static_cast<const QKeyEvent*>(event);
    const bool cut = key.matches(QKeySequence::Cut);
    if (cut || key.matches(QKeySequence::Copy)) {
      QGuiApplication::clipboard()->setText(ToWidgetText(SelectedFieldText().toStdString()));
      if (cut) ReplaceFieldSelection({});
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

QMimeData* PlainEditBox::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(WithNewlines(textCursor().selectedText()));
  return data;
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
