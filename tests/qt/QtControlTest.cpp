// Controls on Qt widgets: texts and line breaks, key handling, lists, limits, focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TestForms.h"
#include "platform/qt/ShownText.h"
#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt::test {
namespace {

// A form with the controls that hold text, a labelled field and a spin scroll bar.
class ControlTest : public testing::Test {
 protected:
  // The order of the controls matters: StHistory is followed by CoHistory, which its access key
  // can focus, while after StNote there is only the scroll bar, which takes no focus.
  void SetUp() override {
    FormDesign design;
    design.name = "Work";
    design.kind = FormKind::Dialog;
    design.width = Twips(400);
    design.height = Twips(300);
    ControlDesign label = MakeControl("StHistory", ControlKind::Label, 5, 5, 200, 14);
    label.caption = "転送履歴(&R)";
    design.controls.push_back(label);
    ControlDesign combo = MakeControl("CoHistory", ControlKind::ComboBox, 5, 22, 200, 20);
    design.controls.push_back(combo);
    ControlDesign sorted = MakeControl("CoAppList", ControlKind::ComboBox, 5, 50, 200, 20);
    sorted.sorted = true;
    design.controls.push_back(sorted);
    design.controls.push_back(MakeControl("TxClip", ControlKind::MultiLineEditBox, 5, 80, 200, 100));
    ControlDesign limited = MakeControl("EdSendTextKey", ControlKind::EditBox, 5, 190, 200, 22);
    limited.maxBytes = 4;
    design.controls.push_back(limited);
    ControlDesign lone = MakeControl("StNote", ControlKind::Label, 220, 5, 100, 14);
    lone.caption = "A && B (&N)";
    design.controls.push_back(lone);
    ControlDesign spin = MakeControl("VsHistoryNo", ControlKind::SpinScrollBar, 220, 30, 16, 22);
    spin.tabStop = false;
    design.controls.push_back(spin);
    form_ = TestForms().CreateForm(design, nullptr);
    form_->Show();
    Settle();
  }
  void TearDown() override { form_.reset(); }

  Control& Get(std::string_view name) { return form_->Get(name); }
  // Also used to take the focus away from a combo box, whose field is tested both with and without
  // it.
  void FocusTheEditBox() {
    Get("TxClip").SetFocus();
    Settle();
  }

  std::unique_ptr<Form> form_;
};

// Setting a text turns CR LF into the single LF of the widget, and reading turns it back. Text put
// straight into the widget gains the CR as well.
TEST_F(ControlTest, LineBreaksAreLfInTheWidgetAndCrLfOutside) {
  Control& edit = Get("TxClip");
  auto& widget = dynamic_cast<QPlainTextEdit&>(WidgetOf(edit));
  edit.SetText("one\r\ntwo\r\n\r\nthree");
  EXPECT_EQ(widget.toPlainText(), QStringLiteral("one\ntwo\n\nthree"));
  EXPECT_EQ(edit.Text(), "one\r\ntwo\r\n\r\nthree");

  widget.setPlainText(QStringLiteral("typed\nlines\u00a0kept"));
  EXPECT_EQ(edit.Text(), "typed\r\nlines\u00a0kept");  // a no-break space stays one
}

TEST_F(ControlTest, SelectionsSpanLineBreaks) {
  Control& edit = Get("TxClip");
  auto& widget = dynamic_cast<QPlainTextEdit&>(WidgetOf(edit));
  edit.SetText("ab\r\ncd");
  EXPECT_EQ(edit.SelectedText(), "");
  QTextCursor cursor = widget.textCursor();
  // Widget positions count a line break as one character: in ab, LF, cd, the range from 1 to 4 is
  // b, LF, c. The caller gets four bytes for it, because the break comes out as CR LF.
  cursor.setPosition(1);
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  widget.setTextCursor(cursor);
  EXPECT_EQ(edit.SelectedText(), "b\r\nc");

  // Replaces b, break, c and leaves the a before it and the d after it.
  edit.ReplaceSelection("X\r\nY");
  EXPECT_EQ(edit.Text(), "aX\r\nYd");
  edit.ReplaceSelection("!");  // no selection left: inserted at the caret, after the replacement
  EXPECT_EQ(edit.Text(), "aX\r\nY!d");
}

TEST_F(ControlTest, AFieldsSelectionIsReplacedAtTheCaret) {
  Control& field = Get("CoHistory");
  field.SetText("hello");
  auto& line = *dynamic_cast<QComboBox&>(WidgetOf(field)).lineEdit();
  line.setSelection(1, 3);
  EXPECT_EQ(field.SelectedText(), "ell");
  field.ReplaceSelection("ipp");
  EXPECT_EQ(field.Text(), "hippo");
  // The selection began at 1 and three characters went in, so the caret stands at 4, before the o.
  EXPECT_EQ(line.cursorPosition(), 4);
}

TEST_F(ControlTest, TooLargeTextsAreRefusedAndChangeNothing) {
  Control& edit = Get("TxClip");
  edit.SetText("kept");
  // One byte past the capacity, as x takes a single byte.
  const std::string huge(kTextCapacityBytes + 1, 'x');
  EXPECT_THROW(edit.SetText(huge), TextTooLarge);
  EXPECT_EQ(edit.Text(), "kept");
  // The text is refused before the selection or the caret's place is touched.
  EXPECT_THROW(edit.ReplaceSelection(huge), TextTooLarge);
  EXPECT_EQ(edit.Text(), "kept");
  Control& combo = Get("CoHistory");
  EXPECT_THROW(combo.AddItem(huge, -1), TextTooLarge);
  EXPECT_EQ(combo.ListCount(), 0);
}

TEST_F(ControlTest, ListEntriesKeepTheirLineBreaksExactly) {
  Control& combo = Get("CoHistory");
  combo.AddItem("first\r\nsecond", -1);
  // Place 0 inserts at the top and -1 appends. The lone CR must come back as it went in, neither
  // dropped nor made into CR LF.
  combo.AddItem("lone\rcarriage return", 0);
  EXPECT_EQ(combo.ListItem(0), "lone\rcarriage return");
  EXPECT_EQ(combo.ListItem(1), "first\r\nsecond");
  // Indexes just past either end of the list give an empty text, not an error.
  EXPECT_EQ(combo.ListItem(2), "");
  EXPECT_EQ(combo.ListItem(-1), "");
  // Choosing an entry puts its text, CR LF included, into the field.
  combo.SetListIndex(1);
  EXPECT_EQ(combo.ListIndex(), 1);
  EXPECT_EQ(combo.Text(), "first\r\nsecond");
}

TEST_F(ControlTest, ListChangesLeaveTheFieldAlone) {
  Control& combo = Get("CoHistory");
  combo.SetText("typed");
  combo.AddItem("a", -1);
  // Adding to an empty list selects nothing and leaves the typed text.
  EXPECT_EQ(combo.Text(), "typed");
  EXPECT_EQ(combo.ListIndex(), -1);

  combo.AddItem("b", -1);
  combo.SetListIndex(1);
  combo.AddItem("before", 0);
  EXPECT_EQ(combo.ListIndex(), 2);  // the selected entry moved down with the insertion
  EXPECT_EQ(combo.Text(), "b");

  // Removes the selected entry itself. The selection is lost, but the field keeps the text it
  // showed.
  combo.RemoveItem(2);
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(combo.Text(), "b");
  // Neither 7 nor 9 is a place in a list of two entries, so the removal and the insertion are both
  // ignored.
  combo.RemoveItem(7);
  combo.AddItem("ignored", 9);
  EXPECT_EQ(combo.ListCount(), 2);

  combo.SetListIndex(0);
  combo.SetText("edited");
  EXPECT_EQ(combo.ListIndex(), -1);  // the field no longer shows the entry

  // Unlike the removal of a single entry, clearing the list empties the field too.
  combo.ClearList();
  EXPECT_EQ(combo.ListCount(), 0);
  EXPECT_EQ(combo.Text(), "");
}

// Longer than a field shows: "a" first, so that a surrogate pair straddles the place where it is cut.
std::string LongText() {
  std::string text = "a";
  // Every hundredth piece is a line break and the others are characters beyond the BMP, each two
  // UTF-16 units in the widget and four bytes in the program's text.
  for (int i = 0; i < 2000; ++i) text += i % 100 == 99 ? "\r\n" : "\U0002000B";
  return text;
}

// The field and the list show no more of it than a field can show: a text of megabytes would be laid out again
// on every change and paint, focused or not.
void ExpectShownByItsBeginning(const QString& shown) {
  // The one more is the ellipsis, which stands for the hidden rest.
  EXPECT_LE(shown.size(), kShownCharacters + 1);
  EXPECT_EQ(shown.back(), QChar(0x2026));
  // The last unit before the ellipsis must not be the first half of a surrogate pair.
  EXPECT_FALSE(shown.at(shown.size() - 2).isHighSurrogate()) << "half of a character";
}

TEST_F(ControlTest, ALongEntryIsShownByItsBeginningWhileItsTextStaysWhole) {
  Control& combo = Get("CoHistory");
  auto& widget = dynamic_cast<QComboBox&>(WidgetOf(combo));
  QLineEdit& line = *widget.lineEdit();
  const std::string text = LongText();
  // The field is checked first without the focus and then with it, as both states must keep it
  // short.
  FocusTheEditBox();
  combo.AddItem("short", -1);
  combo.AddItem(text, -1);
  combo.SetListIndex(1);
  EXPECT_EQ(combo.Text(), text);
  EXPECT_EQ(combo.ListItem(1), text);
  EXPECT_EQ(combo.ListIndex(), 1);
  ExpectShownByItsBeginning(widget.itemText(1));
  ExpectShownByItsBeginning(line.text());

  combo.SetFocus();
  Settle();
  ExpectShownByItsBeginning(line.text());
  EXPECT_EQ(combo.ListIndex(), 1);
  line.selectAll();
  // A selection that takes in the ellipsis stands for everything behind it, so it gives the whole
  // text and not what is shown.
  EXPECT_EQ(combo.SelectedText(), text);
  QTest::keyClick(&line, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), ToWidgetText(text))
      << "the hidden rest copied, not the ellipsis";
  // Two units from 1 on are exactly the first surrogate pair. The ellipsis is not selected, so
  // just those are copied.
  line.setSelection(1, 2);
  QTest::keyClick(&line, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), line.selectedText()) << "a selection within the beginning";

  // Chosen with the keys, away and back.
  QTest::keyClick(&line, Qt::Key_Up);
  // The list holds short at 0 and the long text at 1, so Up from the long one gives short.
  EXPECT_EQ(combo.Text(), "short");
  QTest::keyClick(&line, Qt::Key_Down);
  EXPECT_EQ(combo.ListIndex(), 1);
  EXPECT_EQ(combo.Text(), text);
  ExpectShownByItsBeginning(line.text());

  // Recalled into the edit box: the whole text, line breaks and all.
  Control& edit = Get("TxClip");
  edit.SetText(combo.Text());
  EXPECT_EQ(edit.Text(), text);

  combo.SetFocus();
  Settle();
  line.selectAll();
  QTest::keyClick(&line, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), ToWidgetText(text));
  EXPECT_EQ(combo.Text(), "") << "cut, hidden rest and all";
}

// One way to edit the long field: keys acts on the line edit, and expected works out the whole
// text from the text before and from what the field showed.
struct FieldEdit {
  const char* name;
  std::function<void(QLineEdit&)> keys;
  // Given the shown text as well, because one case ends with just that.
  std::function<std::string(const std::string& text, const QString& shownBefore)> expected;
};

// The field shows only the beginning, yet typing edits the whole text: the hidden rest stays behind the edit.
TEST_F(ControlTest, TypingInALongFieldEditsTheWholeText) {
  // As an input method gives them, one key event a character.
  const auto type = [](QLineEdit& line, const QString& keys) {
    // Sent straight to the field as events that carry only a text, with no real key behind them.
    for (const QChar ch : keys) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(&line, &key);
    }
  };
  const FieldEdit cases[] = {
      {"typed at the end, after the ellipsis",
       [&](QLineEdit& line) {
         // The caret goes behind the ellipsis, so what is typed must land behind the hidden rest,
         // at the end of the whole text.
         line.end(false);
         type(line, QStringLiteral("!"));
       },
       [](const std::string& text, const QString&) { return text + "!"; }},
      {"typed at the start",
       [&](QLineEdit& line) {
         line.home(false);
         type(line, QStringLiteral("x\u00e9"));
       },
       [](const std::string& text, const QString&) { return "x\u00e9" + text; }},
      {"a character beyond the BMP deleted",
       [](QLineEdit& line) {
         // Position 1 lies between the a and the first surrogate pair. One Delete must take both
         // halves, which are the four bytes from 1 to 4 in the expected text.
         line.setCursorPosition(1);
         QTest::keyClick(&line, Qt::Key_Delete);
       },
       [](const std::string& text, const QString&) { return text.substr(0, 1) + text.substr(5); }},
      {"a line break deleted in the beginning",
       [](QLineEdit& line) {
         // Puts the caret right behind the first break. Backspace removes one character in the
         // widget but two bytes, CR and LF, from the text.
         line.setCursorPosition(static_cast<int>(line.text().indexOf(u'\n')) + 1);
         QTest::keyClick(&line, Qt::Key_Backspace);
       },
       [](const std::string& text, const QString&) {
         std::string edited = text;
         return edited.erase(edited.find("\r\n"), 2);
       }},
      {"typed and undone",
       [&](QLineEdit& line) {
         line.setCursorPosition(3);
         type(line, QStringLiteral("abc"));
         // A single undo takes back all three characters. The text then equals the entry again, so
         // the loop expects the entry to be selected once more.
         QTest::keyClick(&line, Qt::Key_Z, Qt::ControlModifier);
       },
       [](const std::string& text, const QString&) { return text; }},
      {"the ellipsis deleted: the field holds what it shows",
       [](QLineEdit& line) {
         // Without the ellipsis nothing stands for the hidden rest any longer, so the rest is
         // dropped and the shown beginning is the whole text.
         line.end(false);
         QTest::keyClick(&line, Qt::Key_Backspace);
       },
       [](const std::string&, const QString& shownBefore) { return FromWidgetText(shownBefore.chopped(1)); }},
      {"all replaced",
       [&](QLineEdit& line) {
         line.selectAll();
         type(line, QStringLiteral("new"));
       },
       [](const std::string&, const QString&) { return std::string("new"); }},
  };
  Control& combo = Get("CoHistory");
  QLineEdit& line = *dynamic_cast<QComboBox&>(WidgetOf(combo)).lineEdit();
  const std::string text = LongText();
  combo.AddItem(text, -1);
  for (const FieldEdit& edit : cases) {
    SCOPED_TRACE(edit.name);
    // Choosing the entry again puts its full text back into the field, so that no case builds on
    // the edit before it.
    combo.SetListIndex(0);
    combo.SetFocus();
    Settle();
    // Must be read before the keys are sent, which change it.
    const QString shownBefore = line.text();
    edit.keys(line);
    const std::string expected = edit.expected(text, shownBefore);
    EXPECT_EQ(combo.Text(), expected);
    // The entry counts as selected only while the field's text equals it.
    EXPECT_EQ(combo.ListIndex(), expected == text ? 0 : -1);
    // An edited field has its own limit, again with one character more for the ellipsis.
    EXPECT_LE(line.text().size(), kEditedShownCharacters + 1);
    // Leaving the field must not put back the entry or lose the hidden rest.
    FocusTheEditBox();
    EXPECT_EQ(combo.Text(), expected) << "kept when the focus leaves";
    EXPECT_EQ(combo.ListItem(0), text) << "the entry itself is not edited";
  }
}

// Qt's own copy would render HTML, Markdown and OpenDocument of the selection whenever any program asks for it:
// seconds for a selection of megabytes, on every select-all under X11, whose selection is offered at once.
TEST_F(ControlTest, TheEditBoxCopiesItsPlainTextOnly) {
  Control& edit = Get("TxClip");
  auto& widget = dynamic_cast<QPlainTextEdit&>(WidgetOf(edit));
  edit.SetText("one\r\ntwo\u00a0<b>three</b>");
  widget.selectAll();
  widget.copy();
  const QMimeData& copied = *QGuiApplication::clipboard()->mimeData();
  // Compares the whole list of formats, so that any format offered besides plain text fails the
  // test.
  EXPECT_EQ(copied.formats().join(u' ').toStdString(), "text/plain");
  EXPECT_EQ(copied.text().toStdString(), "one\ntwo\u00a0<b>three</b>") << "a no-break space stays one";
}

TEST_F(ControlTest, ALongFieldTextOutlivesTheRemovalOfItsEntry) {
  FocusTheEditBox();
  Control& combo = Get("CoHistory");
  const std::string text = LongText();
  combo.AddItem(text, -1);
  combo.SetListIndex(0);
  // Moves the selected long entry from 0 to 1, which is why the removal takes 1.
  combo.AddItem("newer", 0);
  combo.RemoveItem(1);  // as when the entry moves to the top of its history
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(combo.Text(), text);
  // An equal text coming back into the list must not disturb the one the field kept.
  combo.AddItem(text, 0);
  EXPECT_EQ(combo.Text(), text);
}

TEST_F(ControlTest, ALongFieldsSelectionIsReplacedWithinTheWholeText) {
  Control& combo = Get("CoHistory");
  QLineEdit& line = *dynamic_cast<QComboBox&>(WidgetOf(combo)).lineEdit();
  const std::string text = LongText();
  FocusTheEditBox();
  combo.SetText(text);
  // Makes sure that part of the text is hidden, without which the test would show nothing about
  // the rest.
  ASSERT_LT(line.text().size(), ToWidgetText(text).size());
  // Selects only the a at the start; the new b must be followed by all the old text, hidden part
  // included.
  line.setSelection(0, 1);
  EXPECT_EQ(combo.SelectedText(), "a");
  combo.ReplaceSelection("b");
  EXPECT_EQ(combo.Text(), "b" + text.substr(1));
}

// The limit of four counts a full-width character as two bytes, not as the three it takes in
// UTF-8: one < and one ＜ make three, and a letter fills the fourth.
TEST_F(ControlTest, TheByteLimitRefusesTypingButNotTheProgram) {
  Control& edit = Get("EdSendTextKey");
  QWidget& widget = WidgetOf(edit);
  QTest::keyClicks(&widget, QStringLiteral("<"));
  QKeyEvent wide(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("＜"));
  QCoreApplication::sendEvent(&widget, &wide);
  EXPECT_EQ(edit.Text(), "<＜");  // three bytes
  QTest::keyClicks(&widget, QStringLiteral("a"));
  EXPECT_EQ(edit.Text(), "<＜a");  // four
  QTest::keyClicks(&widget, QStringLiteral("b"));
  EXPECT_EQ(edit.Text(), "<＜a");  // a fifth byte is refused
  QTest::keyClick(&widget, Qt::Key_Backspace);
  // After Backspace three bytes are left, and two more would make five. The character is refused
  // whole.
  QCoreApplication::sendEvent(&widget, &wide);
  EXPECT_EQ(edit.Text(), "<＜");  // so is a double-byte character past the limit

  // The limit binds only what is typed; a longer text set by the program is kept in full.
  edit.SetText("longer than four");
  EXPECT_EQ(edit.Text(), "longer than four");
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  QString text;
  std::optional<int> expected;  // nullopt: the handler is not called
};

// The handler sees the key's own Shift, which the keyboard no longer holds here (nothing is pressed on it).
TEST_F(ControlTest, KeyPressesAreNumberedAsTypedCharactersWithTheirOwnShift) {
  // An input of several characters passes the first: あい gives 0x3042. Ctrl+Enter carries no text
  // and still gives 10. Tab, Delete and a letter with Alt carry a text, yet the handler is not
  // called for them.
  const KeyCase cases[] = {
      {"letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), 'a'},
      {"capital", Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), 'A'},
      {"Japanese", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("あい"), 0x3042},
      {"Enter", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), 13},
      {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"), 13},
      {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, QString(), 10},
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), 8},
      {"Esc", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), 27},
      {"Tab", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), std::nullopt},
      {"Alt+letter", Qt::Key_R, Qt::AltModifier, QStringLiteral("r"), std::nullopt},
      {"Delete", Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"), std::nullopt},
      {"arrow", Qt::Key_Left, Qt::NoModifier, QString(), std::nullopt},
  };
  // The same numbers must hold for all three kinds of text control: the edit box, the combo box
  // and the single-line field.
  for (const char* name : {"TxClip", "CoHistory", "EdSendTextKey"}) {
    Control& control = Get(name);
    std::optional<int> seen;
    bool shift = false;
    control.on.KeyPress = [&](int& ch) {
      seen = ch;
      // Read inside the handler, where it must tell the Shift of the event being handled.
      shift = TestForms().ShiftWithKey();
    };
    for (const KeyCase& keyCase : cases) {
      SCOPED_TRACE(std::string(name) + ": " + keyCase.name);
      // Cleared before each key, so that a handler that is not called leaves it empty instead of
      // showing the last key.
      seen.reset();
      QKeyEvent press(QEvent::KeyPress, keyCase.key, keyCase.modifiers, keyCase.text);
      QCoreApplication::sendEvent(&WidgetOf(control), &press);
      EXPECT_EQ(seen, keyCase.expected);
      if (seen) {
        EXPECT_EQ(shift, keyCase.modifiers.testFlag(Qt::ShiftModifier));
      }
    }
    // The handler holds references to seen and shift, which end with this round of the loop.
    control.on.KeyPress = nullptr;
  }
}

TEST_F(ControlTest, AHandlerSwallowsACharacterBySettingItToZero) {
  Control& edit = Get("TxClip");
  edit.on.KeyPress = [](int& ch) {
    // Swallows x and the 10 of Ctrl+Enter. Plain Enter comes as 13 and passes, so only the later
    // Return breaks the line.
    if (ch == 'x' || ch == 10) ch = 0;
  };
  QWidget& widget = WidgetOf(edit);
  QTest::keyClicks(&widget, QStringLiteral("axb"));
  QTest::keyClick(&widget, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "ab");
  QTest::keyClick(&widget, Qt::Key_Return);
  QTest::keyClicks(&widget, QStringLiteral("c"));
  EXPECT_EQ(edit.Text(), "ab\r\nc");

  Control& field = Get("CoHistory");
  field.on.KeyPress = [](int& ch) { ch = 0; };
  QTest::keyClicks(&WidgetOf(field), QStringLiteral("typed"));
  // A handler that swallows every character leaves the field empty.
  EXPECT_EQ(field.Text(), "");
}

TEST_F(ControlTest, ALabelsAccessKeyFocusesTheNextFieldThatTakesTheFocus) {
  auto& label = dynamic_cast<QLabel&>(WidgetOf(Get("StHistory")));
  // The label's buddy is the widget that Qt focuses on its access key, and here it is the control
  // that follows in the design.
  EXPECT_EQ(label.buddy(), &WidgetOf(Get("CoHistory")));
  EXPECT_EQ(label.text(), QStringLiteral("転送履歴(&R)"));
  EXPECT_EQ(Get("StHistory").Text(), "転送履歴(&R)");

  // With nothing to focus after it, the label shows its caption without the marks.
  auto& lone = dynamic_cast<QLabel&>(WidgetOf(Get("StNote")));
  EXPECT_EQ(lone.buddy(), nullptr);
  // A doubled mark becomes one real ampersand and a single one vanishes: && gives & and &N gives
  // N.
  EXPECT_EQ(lone.text(), QStringLiteral("A & B (N)"));
}

TEST_F(ControlTest, FocusRunsGotFocusOnce) {
  int got = 0;
  Control& edit = Get("TxClip");
  edit.on.GotFocus = [&] { ++got; };
  edit.SetFocus();
  Settle();
  EXPECT_TRUE(edit.HasFocus());
  // The count is read after the delivery, so a second call arriving with a pending event would be
  // caught too.
  EXPECT_EQ(got, 1);

  Control& spin = Get("VsHistoryNo");
  spin.SetFocus();  // takes no focus: ignored
  EXPECT_TRUE(edit.HasFocus());
  // A label takes no focus either, so the edit box keeps it.
  Get("StHistory").SetFocus();
  EXPECT_TRUE(edit.HasFocus());
}

TEST_F(ControlTest, AScrollBarReportsEveryChangeOfItsValue) {
  Control& spin = Get("VsHistoryNo");
  // Set before the handler, so that a change made by the first range is not counted.
  spin.SetRange(1, 32);
  int changes = 0;
  spin.on.Change = [&] { ++changes; };
  spin.SetValue(8);
  EXPECT_EQ(spin.Value(), 8);
  // Setting the value it already has is no change. The 99 after it is clamped to 32 and is one,
  // which makes two with the 8.
  spin.SetValue(8);
  spin.SetValue(99);
  EXPECT_EQ(spin.Value(), 32);
  EXPECT_EQ(changes, 2);
  spin.SetRange(1, 16);  // the value is clamped into the new range: that is a change too
  EXPECT_EQ(spin.Value(), 16);
  EXPECT_EQ(changes, 3);
}

// By itself a vertical QScrollBar lowers its value at the up arrow, so the control has to turn the
// direction round. The click two pixels from the top raises 8 to 9, and the one near the bottom
// lowers it again.
TEST_F(ControlTest, TheUpArrowRaisesTheCount) {
  Control& spin = Get("VsHistoryNo");
  spin.SetRange(1, 32);
  spin.SetValue(8);
  auto& scrollBar = dynamic_cast<QScrollBar&>(WidgetOf(spin));
  QTest::mouseClick(&scrollBar, Qt::LeftButton, Qt::NoModifier, QPoint(scrollBar.width() / 2, 2));
  EXPECT_EQ(spin.Value(), 9);
  QTest::mouseClick(&scrollBar, Qt::LeftButton, Qt::NoModifier,
                    QPoint(scrollBar.width() / 2, scrollBar.height() - 3));
  EXPECT_EQ(spin.Value(), 8);
}

TEST_F(ControlTest, AHandlersExceptionDuringDeliveryComesOutOfThePumpOnly) {
  Control& spin = Get("VsHistoryNo");
  spin.SetRange(1, 32);
  // Throws at 5 only, so the later change to 3 runs the same handler without an error of its own.
  spin.on.Change = [&] {
    if (spin.Value() == 5) throw TextTooLarge();
  };
  auto& scrollBar = dynamic_cast<QScrollBar&>(WidgetOf(spin));
  bool laterCallThrew = false;
  // Both timers fire in the same pump. The first sets the widget directly, so its error arises
  // during the delivery and waits. The second then makes a platform call, which must not throw the
  // waiting error in its place.
  QTimer::singleShot(0, &scrollBar, [&] { scrollBar.setValue(5); });  // as the user's click would
  QTimer::singleShot(0, &scrollBar, [&] {
    try {
      spin.SetValue(3);
    } catch (...) {
      laterCallThrew = true;
    }
  });
  // The error comes out here, once the delivery is over and the second timer has run too.
  EXPECT_THROW(TestForms().PumpEvents(std::chrono::milliseconds(0)), TextTooLarge);
  EXPECT_FALSE(laterCallThrew);
  EXPECT_EQ(spin.Value(), 3);
}

TEST_F(ControlTest, NoControlOpensQtsOwnContextMenu) {
  // The program's popup menus are its only ones; Qt's stock edit menu would open with one of them, or instead.
  auto& text = dynamic_cast<QPlainTextEdit&>(WidgetOf(Get("TxClip")));
  auto& combo = dynamic_cast<QComboBox&>(WidgetOf(Get("CoHistory")));
  // The edit box is clicked on its viewport and the combo box on its line edit, the inner widgets
  // that get the mouse.
  for (QWidget* clicked :
       {text.viewport(), static_cast<QWidget*>(combo.lineEdit()), &WidgetOf(Get("EdSendTextKey"))}) {
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(2, 2), clicked->mapToGlobal(QPoint(2, 2)));
    // sendEvent returns after the event is handled, so a menu opened by it would already be the
    // active popup.
    QCoreApplication::sendEvent(clicked, &rightClick);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << clicked->metaObject()->className();
    // Closes a menu that did open, so that one failure does not carry over to the next widget.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
}

TEST_F(ControlTest, AComboBoxKeepsTheHeightTheSystemGivesIt) {
  Control& combo = Get("CoHistory");
  const int natural = combo.Bounds().Height();
  // The asked height of 200 is ignored, while the place and the width are taken: 5 + 150 gives the
  // right edge 155.
  combo.Move(5, 30, 150, 200);
  EXPECT_EQ(combo.Bounds(), (Rect{5, 30, 155, 30 + natural}));
}

}  // namespace
}  // namespace relaypad::platform::qt::test
