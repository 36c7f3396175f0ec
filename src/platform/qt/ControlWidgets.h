// Qt widgets with the behaviour RelayPad's controls need.
#pragma once

#include <QComboBox>
#include <QPlainTextEdit>
#include <QValidator>
#include <cstddef>
#include <functional>

#include "platform/qt/ShownText.h"

namespace relaypad::platform::qt {

// An editable drop-down list that runs a handler before its list opens (the handler may refill the list).
//
// Each entry and the field keep their text in the engine's form. Qt lays out and shapes a field's whole text
// on every change and paint, which takes seconds for a text of megabytes, so the list and the field show a
// long text by its beginning only (ShownText.h), focused or not. Editing the field edits the whole text: what
// is typed replaces what it replaces in the beginning, and the hidden rest stays behind it.
class DropDownComboBox final : public QComboBox {
 public:
  explicit DropDownComboBox(QWidget* parent);

  std::function<void()> beforePopup;

  void showPopup() override;

  void InsertEntry(int position, const QByteArray& engineText);
  QByteArray EntryEngineText(int index) const;
  // The field's whole text.
  const QByteArray& FieldText() const { return whole_; }
  // Puts a whole text in the field.
  void ShowFieldText(const QByteArray& engineText);
  // The whole text of the field's selection, "" when none; and its replacement, the caret after it.
  QByteArray SelectedFieldText() const;
  void ReplaceFieldSelection(const QByteArray& engineText);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Brings the whole text in line with a change of the field made by the user or by the list itself.
  void TakeFieldChange();

  QByteArray whole_;  // shares the bytes of the entry it was taken from
  ShownText shown_;   // what the field shows of it
};

// A multi-line edit box whose copies (the clipboard, and the X11 selection that every selection makes) hold its
// plain text only. Qt's own would make HTML, Markdown and OpenDocument of the selection as soon as any program
// asks for it, which takes seconds for a selection of megabytes; the box has no formatting to keep.
class PlainEditBox final : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  QMimeData* createMimeDataFromSelection() const override;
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
