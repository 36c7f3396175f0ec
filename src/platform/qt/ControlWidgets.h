// Qt widgets with the behaviour RelayPad's controls need.
#pragma once

#include <QComboBox>
#include <QValidator>
#include <cstddef>
#include <functional>

namespace relaypad::platform::qt {

// An editable drop-down list that runs a handler before its list opens (the handler may refill the list).
//
// Each entry keeps its engine text beside the text shown. Qt lays out and shapes a field's whole text on every
// change and paint, which takes seconds for a text of megabytes, so a text longer than a field can show is
// listed by its beginning, and shown so in the field while it has no keyboard focus. With the focus the field
// holds the whole text, so that editing it loses nothing.
class DropDownComboBox final : public QComboBox {
 public:
  explicit DropDownComboBox(QWidget* parent);

  std::function<void()> beforePopup;

  void showPopup() override;

  void InsertEntry(int position, const QString& text, const QByteArray& engineText);
  // The whole text of an entry, and its engine text.
  QString EntryText(int index) const;
  QByteArray EntryEngineText(int index) const;
  // The field's whole text.
  QString FieldText() const;
  // Puts a whole text in the field, by its beginning while the field has no focus.
  void ShowFieldText(const QString& text);
  // The whole text in the field, the caret and the selection kept.
  void ExpandField();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QString whole_;  // the field's whole text while it shows the beginning; null otherwise
};

// Installed on a popup menu: its items are chosen with the left button only. Another button pressed or let go
// inside the menu changes nothing, so the right click that opened it neither closes it (a press Qt sees only
// once the menu is open lands on its corner) nor chooses the item it is let go over. Outside the menu every
// button closes it as usual.
class LeftButtonChooses final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Refuses an edit that makes the text longer than a number of bytes in the Japanese code page. A longer text
// set by the program stays as it is.
class Cp932LengthValidator final : public QValidator {
 public:
  Cp932LengthValidator(std::size_t maxBytes, QObject* parent);

  State validate(QString& input, int& position) const override;

 private:
  std::size_t maxBytes_;
};

}  // namespace relaypad::platform::qt
