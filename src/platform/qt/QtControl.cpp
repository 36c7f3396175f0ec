/*
 * Builds one Qt widget from a control's design and carries out the program's calls on it,
 * converting between the engine's byte text and Qt's strings. CreateWidget sets the typed pointer
 * that fits the kind, and the other methods test those pointers, so a call that does not suit the
 * kind does nothing or returns a neutral value. Changes of place, visibility, focus and scroll
 * value go through the runtime's Run; the handlers in `on` are reached through its Call and
 * CallKeyPress.
 */
#include "platform/qt/QtControl.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <limits>

#include "platform/ListOrder.h"
#include "platform/Twips.h"
#include "platform/qt/ControlWidgets.h"
#include "platform/qt/DesignColours.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/KeyboardAccess.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/TextMetrics.h"
#include "platform/qt/TypedCharacter.h"
#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt {
namespace {

// The box's text in the engine's form, made in one buffer: a text of megabytes is not held again as a whole
// QString and as UTF-8 with LF line breaks on the way.
std::string EngineTextOf(const QPlainTextEdit& edit) {
  const QTextDocument& document = *edit.document();
  std::string text;
  // Exact for ASCII: one byte a character and a CR more a line break.
  text.reserve(static_cast<std::size_t>(document.characterCount()) +
               static_cast<std::size_t>(document.blockCount()));
  // Kept from one block to the next, so that a CR ending a block and the LF put before the next
  // one make a single line break: blocks "a" and "b" give a, CR, LF, b, and so would "a" with a CR
  // at its end.
  char previous = 0;
  // As FromWidgetText: an LF not already preceded by CR gets one.
  const auto append = [&](char byte) {
    if (byte == '\n' && previous != '\r') text.push_back('\r');
    text.push_back(byte);
    previous = byte;
  };
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // The break goes before each block but the first, so the one empty block of an empty document
    // gives an empty text.
    if (block != document.begin()) append('\n');
    // Not toPlainText(): that turns no-break spaces into plain ones.
    for (const char byte : WithNewlines(block.text()).toUtf8()) append(byte);
  }
  return text;
}

// Replaces the selection of a single-line field (inserts at the caret when none); the caret ends after it.
// Like SetText it is the program's own change and passes no input limit.
void ReplaceFieldSelection(QLineEdit& field, const QString& replacement) {
  QString text = field.text();
  // Read before setText, which drops the selection and moves the caret. With "abcdef", "cd"
  // selected and "X" given, start is 2, the text becomes "abXef" and the caret ends at 3.
  const int start = field.hasSelectedText() ? field.selectionStart() : field.cursorPosition();
  text.replace(start, field.selectedText().size(), replacement);
  field.setText(text);
  field.setCursorPosition(start + static_cast<int>(replacement.size()));
}

bool IsGraphic(ControlKind kind) { return kind == ControlKind::Shape || kind == ControlKind::Line; }

}  // namespace

QtControl::QtControl(Runtime& runtime, const ControlDesign& design, QWidget& parent, QWidget& client, int dpi,
                     bool inDialog)
    : runtime_(runtime),
      name_(design.name),
      index_(design.index),
      kind_(design.kind),
      client_(&client),
      caption_(design.caption),
      sorted_(design.sorted) {
  // First, because the lines below need widget_ and, for a combo box, combo_.
  widget_ = CreateWidget(design, parent, inDialog);
  // The program's popup menus are its only ones: Qt's stock edit menus would open with them, or instead.
  widget_->setContextMenuPolicy(Qt::PreventContextMenu);
  if (combo_ != nullptr) combo_->lineEdit()->setContextMenuPolicy(Qt::PreventContextMenu);
  if (!design.fontFace.empty() || design.fontPoints > 0) {
    widget_->setFont(DesignFont(widget_->font(), design.fontFace, design.fontPoints));
  }
  if (design.whiteBackground) PaintWhiteField(*widget_);
  // Out of the tab order, yet a click can still focus it. A button or scroll bar without a tab
  // stop already has NoFocus from CreateWidget and keeps it.
  if (!design.tabStop && widget_->focusPolicy() != Qt::NoFocus) widget_->setFocusPolicy(Qt::ClickFocus);
  ShowCaption();
  // After the font and the caption: Move takes a combo box's height from its size hint and a
  // label's least height from its line height, and both depend on the font.
  Move(TwipsToPixels(design.left, dpi), TwipsToPixels(design.top, dpi), TwipsToPixels(design.width, dpi),
       TwipsToPixels(design.height, dpi));
  widget_->setVisible(design.visible);
  if (IsGraphic(kind_)) widget_->lower();  // drawn beneath the controls, like the shapes of a design
  widget_->installEventFilter(this);
}

QtControl::~QtControl() = default;

// Makes the widget as a child of `parent`, which deletes it, so the destructor of this class has
// nothing to delete. Strips, icons, shapes and lines set no typed pointer and are handled through
// widget_ alone.
QWidget* QtControl::CreateWidget(const ControlDesign& design, QWidget& parent, bool inDialog) {
  switch (design.kind) {
    case ControlKind::Label: {
      label_ = new QLabel(&parent);
      label_->setTextFormat(Qt::PlainText);
      label_->setWordWrap(true);
      label_->setAlignment((design.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
      return label_;
    }
    case ControlKind::EditBox: {
      lineEdit_ = new QLineEdit(&parent);
      // QLineEdit stops at 32767 characters unless told otherwise. The design's own limit, when
      // above 0, is a validator instead, which Qt applies to what the user enters and not to
      // setText.
      lineEdit_->setMaxLength(std::numeric_limits<int>::max());
      if (design.maxBytes > 0) {
        lineEdit_->setValidator(new Cp932LengthValidator(static_cast<std::size_t>(design.maxBytes), lineEdit_));
      }
      return lineEdit_;
    }
    case ControlKind::MultiLineEditBox: {
      textEdit_ = new PlainEditBox(&parent);
      // Lines wrap at the box's width, inside a word where one is too long, so no text is out of
      // reach without a horizontal scroll bar.
      textEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      textEdit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      textEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      textEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      textEdit_->setTabChangesFocus(true);
      return textEdit_;
    }
    case ControlKind::ComboBox: {
      combo_ = new DropDownComboBox(&parent);
      combo_->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
      combo_->beforePopup = [this] { runtime_.Call(on.DropDown); };
      return combo_;
    }
    case ControlKind::CheckBox: {
      checkBox_ = new QCheckBox(&parent);
      ClickOnAccessKeyAtOnce(*checkBox_);
      // Qt emits clicked for the user's click or click(), not for setChecked, so SetChecked brings
      // no Click.
      connect(checkBox_, &QCheckBox::clicked, this, [this] { runtime_.Call(on.Click); });
      return checkBox_;
    }
    case ControlKind::Button: {
      button_ = new QPushButton(&parent);
      ClickOnAccessKeyAtOnce(*button_);
      // In a dialog the focused button takes Enter, and the default button when no button has the focus.
      button_->setAutoDefault(inDialog && design.tabStop);
      button_->setDefault(design.defaultButton);
      // Without the focus policy a click leaves the focus in the control that had it.
      if (!design.tabStop) button_->setFocusPolicy(Qt::NoFocus);
      connect(button_, &QPushButton::clicked, this, [this] { runtime_.Call(on.Click); });
      return button_;
    }
    case ControlKind::SpinScrollBar: {
      scrollBar_ = new QScrollBar(Qt::Vertical, &parent);
      scrollBar_->setSingleStep(1);
      scrollBar_->setPageStep(1);
      // As a spin control: the highest value at the top, and the up arrow (a step down for a scroll bar)
      // raises it.
      scrollBar_->setInvertedAppearance(true);
      // When Qt emits actionTriggered it has moved the slider position by its own step but not yet
      // taken it over as the value, so a position set here replaces that step. At value 5 a
      // SliderSingleStepSub arrives with the position at 4; setting 6 makes 6 the new value. Qt
      // keeps the position within the range, so a step beyond an end has no effect.
      connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
          case QAbstractSlider::SliderSingleStepSub:
          case QAbstractSlider::SliderPageStepSub:
            scrollBar_->setSliderPosition(scrollBar_->value() + 1);
            break;
          case QAbstractSlider::SliderSingleStepAdd:
          case QAbstractSlider::SliderPageStepAdd:
            scrollBar_->setSliderPosition(scrollBar_->value() - 1);
            break;
          // Dragging the slider, or jumping to an end, keeps the position Qt gave it.
          default:
            break;
        }
      });
      scrollBar_->setFocusPolicy(design.tabStop ? Qt::StrongFocus : Qt::NoFocus);
      // Unlike clicked, this signal also follows changes made by the program, through SetValue or
      // SetRange, but only when the value really becomes another.
      connect(scrollBar_, &QScrollBar::valueChanged, this, [this] { runtime_.Call(on.Change); });
      return scrollBar_;
    }
    case ControlKind::Strip: {
      auto* strip = new QWidget(&parent);
      strip->setAutoFillBackground(true);
      return strip;
    }
    case ControlKind::Icon: {
      auto* icon = new QLabel(&parent);
      icon->setPixmap(ProgramIconPixmap());
      icon->setScaledContents(true);
      return icon;
    }
    case ControlKind::Shape:
    case ControlKind::Line: {
      auto* frame = new QFrame(&parent);
      if (design.kind == ControlKind::Shape) {
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
      } else {
        // The longer side gives the direction; with equal sides the line is horizontal.
        frame->setFrameStyle((design.height > design.width ? QFrame::VLine : QFrame::HLine) | QFrame::Sunken);
      }
      // The mouse acts on what lies beneath, as if the shape were not there.
      frame->setAttribute(Qt::WA_TransparentForMouseEvents);
      return frame;
    }
  }
  throw PlatformError("unknown control kind");
}

// Fixes the height so that a layout can set only the width. From here on Move takes just the
// height from its arguments and ignores the position and the width.
void QtControl::MarkDocked() {
  docked_ = true;
  widget_->setFixedHeight(widget_->height());
}

bool QtControl::TakesFocus() const { return widget_->focusPolicy() != Qt::NoFocus; }

// Kinds other than a label ignore the call. The caption is shown again because, as long as
// hasBuddy_ was false, ShowCaption took the access-key mark out of it.
void QtControl::SetBuddy(QtControl& buddy) {
  if (label_ == nullptr) return;
  label_->setBuddy(&buddy.Widget());
  hasBuddy_ = true;
  ShowCaption();
}

// Puts caption_ on the kinds that display one. For a strip or a scroll bar nothing is shown, and
// the caption is merely kept for Text to return.
void QtControl::ShowCaption() {
  const QString caption = ToWidgetText(caption_);
  if (label_ != nullptr) {
    // Qt hides the access-key mark only for a label with a buddy; without one it would print the "&".
    label_->setText(hasBuddy_ ? caption : WithoutMnemonics(caption));
  } else if (checkBox_ != nullptr) {
    checkBox_->setText(caption);
  } else if (button_ != nullptr) {
    button_->setText(caption);
  }
}

// The content of the text field where the kind has one, otherwise the caption as it was given,
// access-key mark included. A combo box hands over its field as bytes, so no conversion from a
// QString is needed here.
std::string QtControl::Text() const {
  if (lineEdit_ != nullptr) return FromWidgetText(lineEdit_->text());
  if (textEdit_ != nullptr) return EngineTextOf(*textEdit_);
  if (combo_ != nullptr) return combo_->FieldText().toStdString();
  return caption_;
}

void QtControl::SetText(std::string_view text) {
  // Checked before the field is touched, and only for the kinds with a text field; a caption
  // passes without it.
  if (lineEdit_ != nullptr || textEdit_ != nullptr || combo_ != nullptr) CheckTextCapacity(text.size());
  if (lineEdit_ != nullptr) {
    lineEdit_->setText(ToWidgetText(text));
  } else if (textEdit_ != nullptr) {
    textEdit_->setPlainText(ToWidgetText(text));
  } else if (combo_ != nullptr) {
    combo_->ShowFieldText(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  } else {
    caption_ = text;
    ShowCaption();
  }
}

std::string QtControl::SelectedText() const {
  if (lineEdit_ != nullptr) return FromWidgetText(lineEdit_->selectedText());
  // Qt separates the lines of a selection with the paragraph separator U+2029, not LF, so the text
  // goes through WithNewlines before it is converted.
  if (textEdit_ != nullptr) return FromWidgetText(WithNewlines(textEdit_->textCursor().selectedText()));
  if (combo_ != nullptr) return combo_->SelectedFieldText().toStdString();
  return {};
}

void QtControl::ReplaceSelection(std::string_view text) {
  if (lineEdit_ == nullptr && textEdit_ == nullptr && combo_ == nullptr) return;
  // What counts is the size of the result, not of the inserted text: with 10 bytes in the field, 4
  // of them selected and 3 given, 9 is checked.
  CheckTextCapacity(Text().size() - SelectedText().size() + text.size());
  if (combo_ != nullptr) {
    combo_->ReplaceFieldSelection(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    return;
  }
  const QString replacement = ToWidgetText(text);
  if (textEdit_ != nullptr) {
    // textCursor() returns a copy. insertText replaces its selection, or inserts at the caret when
    // there is none, and setTextCursor then gives the box the caret after the new text.
    QTextCursor cursor = textEdit_->textCursor();
    cursor.insertText(replacement);
    textEdit_->setTextCursor(cursor);
  } else {
    ReplaceFieldSelection(*lineEdit_, replacement);
  }
}

int QtControl::ListCount() const { return combo_ != nullptr ? combo_->count() : 0; }

std::string QtControl::ListItem(int index) const {
  if (combo_ == nullptr || index < 0 || index >= combo_->count()) return {};
  return combo_->EntryEngineText(index).toStdString();
}

void QtControl::AddItem(std::string_view text, int index) {
  if (combo_ == nullptr) return;
  CheckTextCapacity(text.size());
  const int count = combo_->count();
  // In an unsorted list of 3 entries, -1 and 3 both append and 4 is ignored. A sorted list passes
  // the same check, but its place then comes from SortedPlace and not from the index.
  if (index < -1 || index > count) return;
  const int position = !sorted_
                           ? (index < 0 ? count : index)
                           : SortedPlace(
                                 count, [this](int i) { return combo_->EntryEngineText(i).toStdString(); }, text);
  KeepFieldAcross(
      [&] { combo_->InsertEntry(position, QByteArray(text.data(), static_cast<qsizetype>(text.size()))); });
}

void QtControl::RemoveItem(int index) {
  if (combo_ == nullptr || index < 0 || index >= combo_->count()) return;
  KeepFieldAcross([&] { combo_->removeItem(index); });
}

// Empties the field along with the list, unlike RemoveItem, which leaves the field's text as it
// was.
void QtControl::ClearList() {
  if (combo_ == nullptr) return;
  combo_->clear();
  combo_->clearEditText();
}

int QtControl::ListIndex() const {
  if (combo_ == nullptr) return -1;
  const int current = combo_->currentIndex();
  // Typing into the field leaves the entry it showed: then no entry is selected.
  if (current < 0 || combo_->FieldText() != combo_->EntryEngineText(current)) return -1;
  return current;
}

// -1 selects nothing and empties the field; an index out of range changes nothing. ListIndex
// compares the field with the entry's engine text, so the field is given exactly that text.
void QtControl::SetListIndex(int index) {
  if (combo_ == nullptr || index < -1 || index >= combo_->count()) return;
  combo_->setCurrentIndex(index);
  combo_->ShowFieldText(index < 0 ? QByteArray() : combo_->EntryEngineText(index));
}

// Qt may pick another current entry by itself: the first one put into an empty box, or a neighbour
// of the one removed. The persistent index follows the selected entry instead: with entry 2
// selected, an insertion at 0 makes it 3. If the entry itself is removed the index turns invalid
// and kept is -1, as it is when nothing was selected before.
void QtControl::KeepFieldAcross(const std::function<void()>& listChange) {
  const QByteArray field = combo_->FieldText();
  const QPersistentModelIndex selected =
      ListIndex() >= 0 ? QPersistentModelIndex(combo_->model()->index(combo_->currentIndex(), 0))
                       : QPersistentModelIndex();
  listChange();
  const int kept = selected.isValid() ? selected.row() : -1;
  if (combo_->currentIndex() != kept) combo_->setCurrentIndex(kept);
  // Last, because setting the current index writes that entry's text into the field. When the
  // selected entry was removed, its text thus stays with no entry selected.
  combo_->ShowFieldText(field);
}

bool QtControl::Checked() const { return checkBox_ != nullptr && checkBox_->isChecked(); }

void QtControl::SetChecked(bool checked) {
  if (checkBox_ != nullptr) checkBox_->setChecked(checked);
}

int QtControl::Value() const { return scrollBar_ != nullptr ? scrollBar_->value() : 0; }

void QtControl::SetValue(int value) {
  if (scrollBar_ != nullptr) runtime_.Run([&] { scrollBar_->setValue(value); });
}

void QtControl::SetRange(int minimum, int maximum) {
  // Qt pulls the value into the new range: 8 becomes 5 when the range is set to 0 to 5, and the
  // Change handler is then called from here.
  if (scrollBar_ != nullptr) runtime_.Run([&] { scrollBar_->setRange(minimum, maximum); });
}

// The given height is not taken as it is for each kind: a combo box has the height of its size
// hint, and a label is at least one line high, so a height of 10 with a line height of 15 gives
// 15.
void QtControl::Move(int left, int top, int width, int height) {
  runtime_.Run([&] {
    if (docked_) {
      widget_->setFixedHeight(height);
    } else if (combo_ != nullptr) {
      widget_->setGeometry(left, top, width, combo_->sizeHint().height());
    } else if (label_ != nullptr) {
      widget_->setGeometry(left, top, width, std::max(height, LabelLineHeight(*label_)));
    } else if (kind_ == ControlKind::Line) {
      // A line's design has no thickness; the sunken stroke takes two pixels.
      constexpr int kStroke = 2;
      widget_->setGeometry(left, top, std::max(width, kStroke), std::max(height, kStroke));
    } else {
      widget_->setGeometry(left, top, width, height);
    }
  });
}

Rect QtControl::Bounds() const { return ToRect(widget_->geometry()); }

void QtControl::SetVisible(bool visible) {
  runtime_.Run([&] {
    widget_->setVisible(visible);
    // A docked strip gives its room to the rest at once, not at the next layout pass.
    if (QWidget* parent = widget_->parentWidget(); parent != nullptr && parent->layout() != nullptr) {
      parent->layout()->activate();
    }
  });
}

// Asks whether the control would be seen if the client were, so it can be true before the form is
// shown. Once the client widget is gone the answer is false.
bool QtControl::IsVisible() const { return client_ && widget_->isVisibleTo(client_); }

bool QtControl::IsEnabled() const { return widget_->isEnabled(); }

void QtControl::SetFocus() {
  // This test passes in a form not yet shown, too. The window is then neither raised nor
  // activated, and Qt keeps the widget as the one to get the focus when the window becomes active.
  if (!TakesFocus() || !IsVisible() || !IsEnabled()) return;
  // Focusing a control activates its window, as the program relies on to come to the front.
  runtime_.Run([&] {
    QWidget* window = widget_->window();
    if (window->isVisible() && !window->isActiveWindow()) {
      window->raise();
      window->activateWindow();
    }
    widget_->setFocus(Qt::OtherFocusReason);
  });
}

bool QtControl::HasFocus() const { return widget_->hasFocus(); }

int QtControl::HeightForLines(int lines) const {
  return textEdit_ != nullptr ? EditLinesHeight(*textEdit_, lines) : 0;
}

bool QtControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) return false;
  if (event->type() == QEvent::FocusIn) {
    // A menu or list opening and closing takes the focus away and back: the control did not gain it anew.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) runtime_.Call(on.GotFocus);
  } else if (event->type() == QEvent::KeyPress && on.KeyPress &&
             (lineEdit_ != nullptr || textEdit_ != nullptr || combo_ != nullptr)) {
    const auto& key = *static_cast<QKeyEvent*>(event);
    // A key for which TypedCharacter gives nothing goes to the widget with no call of the KeyPress
    // handler.
    if (const std::optional<int> typed = TypedCharacter(key)) {
      int ch = *typed;
      runtime_.CallKeyPress([&] { on.KeyPress(ch); }, key.modifiers().testFlag(Qt::ShiftModifier));
      // A handler that sets the character to 0 swallows the key: returning true keeps the event
      // from the widget. With another value the widget gets the key as it was typed, even if the
      // handler changed the character.
      return ch == 0;
    }
  }
  return false;
}

}  // namespace relaypad::platform::qt
