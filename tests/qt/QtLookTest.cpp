// The forms under the desktop's palettes and fonts: every text readable, the window of one theme, labels whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Contrast.h"
#include "TestForms.h"

namespace relaypad::platform::qt::test {
namespace {

// Compared with the ratio measured for each text area. Text and background of one colour would
// give 1, black on white gives 21.
constexpr double kReadable = 4.5;  // WCAG's least contrast for text

// The one-colour constructor derives the roles that are not named below from the button colour.
// Each setColor call without a colour group sets the role for active, inactive and disabled
// widgets alike.
QPalette DarkPalette() {
  QPalette dark(QColor(53, 53, 53));  // the desktop's dark scheme: buttons and windows dark grey
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(35, 35, 35));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::ButtonText, Qt::white);
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, Qt::black);
  return dark;
}

// Window and field backgrounds are both black, so a text that kept a dark colour of its own would
// vanish here. The selection turns the pair round, with black text on yellow.
QPalette HighContrastPalette() {
  QPalette contrast(Qt::black);
  contrast.setColor(QPalette::Window, Qt::black);
  contrast.setColor(QPalette::WindowText, Qt::white);
  contrast.setColor(QPalette::Base, Qt::black);
  contrast.setColor(QPalette::Text, Qt::white);
  contrast.setColor(QPalette::ButtonText, Qt::white);
  contrast.setColor(QPalette::Highlight, Qt::yellow);
  contrast.setColor(QPalette::HighlightedText, Qt::black);
  return contrast;
}

// The application's palette and font for one test; the former ones come back after it.
class LookGuard {
 public:
  // The member initialisers read the former palette and font before the body replaces them. A
  // QApplication has to exist by then, so the tests call TestForms() before they make a guard.
  LookGuard(const QPalette& palette, const QFont& font)
      : palette_(QApplication::palette()), font_(QApplication::font()) {
    QApplication::setPalette(palette);
    QApplication::setFont(font);
  }
  // Runs however the scope is left, so a failed check or an exception in one pass cannot pass its
  // look on to the next test.
  ~LookGuard() {
    QApplication::setPalette(palette_);
    QApplication::setFont(font_);
  }

 private:
  QPalette palette_;
  QFont font_;
};

// Position and size are in pixels, which MakeControl turns into twips. The caption may hold an
// access key mark, as in "(&W)".
ControlDesign Captioned(std::string name, ControlKind kind, const char* caption, int left, int top, int width,
                        int height) {
  ControlDesign control = MakeControl(std::move(name), kind, left, top, width, height);
  control.caption = caption;
  return control;
}

// A form of the kind, its outer size in pixels.
FormDesign MakeForm(std::string name, FormKind kind, const char* caption, int width, int height) {
  FormDesign form;
  form.name = std::move(name);
  form.kind = kind;
  form.caption = caption;
  // Twips asks the forms runtime for its resolution, so building a design already starts the
  // runtime if nothing did before.
  form.width = Twips(width);
  form.height = Twips(height);
  return form;
}

FormDesign Frame() {
  FormDesign frame = MakeForm("MDIMainWnd", FormKind::MdiFrame, "RelayPad", 420, 360);
  frame.controls.push_back(MakeControl("PiToolBar", ControlKind::Strip, 0, 0, 0, 40));
  ControlDesign button = Captioned("BtToolBar", ControlKind::Button, "CLEAR", 2, 2, 60, 20);
  button.index = 0;
  button.parent = "PiToolBar";
  button.tabStop = false;
  frame.controls.push_back(button);
  return frame;
}

// The form has no size of its own because the test maximizes it in the frame. Its controls reach
// 305 pixels across and 195 down, which fits a frame of 420 by 360.
FormDesign Child() {
  FormDesign child = MakeForm("MainWnd", FormKind::MdiChild, "", 0, 0);
  ControlDesign appList = MakeControl("CoAppList", ControlKind::ComboBox, 5, 25, 300, 20);
  // Set on this combo box and not on CoHistory, so both kinds of field background are measured
  // under each palette.
  appList.whiteBackground = true;
  child.controls = {
      Captioned("StAppList", ControlKind::Label, "転送対象ウィンドウ(&W)", 5, 5, 300, 14),
      appList,
      Captioned("StHistory", ControlKind::Label, "転送履歴(&R)", 5, 60, 300, 14),
      MakeControl("CoHistory", ControlKind::ComboBox, 5, 80, 300, 20),
      Captioned("StClip", ControlKind::Label, "編集テキスト(&X)", 5, 115, 300, 14),
      MakeControl("TxClip", ControlKind::MultiLineEditBox, 5, 135, 300, 60),
  };
  child.menus = {{"MnEdit", "編集(&E)", {{"MnEditClear", "編集ﾃｷｽﾄｸﾘｱ(&C)", {}}}}, {"MnStart", "開始!(&S)", {}}};
  return child;
}

// Brings in what the main window lacks: a check box, a single-line edit box and a default button.
FormDesign Dialog() {
  FormDesign dialog = MakeForm("EnvOptWnd", FormKind::Dialog, "環境オプション", 340, 140);
  ControlDesign ok = Captioned("BtOK", ControlKind::Button, "OK", 260, 4, 57, 25);
  ok.defaultButton = true;
  dialog.controls = {
      Captioned("ChOptTransWnd", ControlKind::CheckBox, "転送ｳｨﾝﾄﾞｳ自動設定(&W)", 8, 8, 240, 21),
      Captioned("StHistoryNo", ControlKind::Label, "転送履歴数(&H) (1～32)", 8, 40, 240, 21),
      MakeControl("EdHistoryNo", ControlKind::EditBox, 8, 62, 230, 22),
      ok,
  };
  return dialog;
}

// A text of the window and where it is drawn in the window's picture.
struct TextArea {
  std::string what;
  QRect area;
};

// Only the corner is mapped and the size is kept, since widgets are not scaled against each other.
// For a control in the MDI child, window() is the frame. The result fits the grabbed picture as
// long as one logical pixel is one picture pixel.
QRect InWindow(const QWidget& widget, const QRect& rect) {
  return QRect(widget.mapTo(widget.window(), rect.topLeft()), rect.size());
}

// Where each widget of the window draws its text, without its frame or check mark.
std::vector<TextArea> TextAreas(QWidget& window) {
  std::vector<TextArea> areas;
  // findChildren goes down through the whole tree, so a line edit inside a combo box is met as a
  // widget too, and the combo box needs no branch of its own.
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    // A hidden widget is not drawn in the grabbed picture, so its area would be judged by whatever
    // lies there instead.
    if (!widget->isVisible()) continue;
    // Three pixels off each side keep the border out of the measurement: a button of 57 by 25
    // leaves 51 by 19.
    const QRect inner = widget->rect().adjusted(3, 3, -3, -3);
    const auto add = [&](std::string what, const QRect& area) { areas.push_back({std::move(what), area}); };
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      add("label " + label->text().toStdString(), InWindow(*label, label->contentsRect()));
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      // The style decides how wide the mark and the gap after it are. Cutting both off the left
      // edge leaves the caption, in a left-to-right layout.
      const int mark = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) +
                       check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
      add("check box " + check->text().toStdString(), InWindow(*check, check->rect().adjusted(mark, 0, 0, 0)));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      add("button " + button->text().toStdString(), InWindow(*button, inner));
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
      add("field " + field->objectName().toStdString() + field->text().toStdString(), InWindow(*field, inner));
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
      // The text is drawn on the viewport, a child widget within the frame, so the area is mapped
      // from the viewport and not from the edit box.
      add("edit box", InWindow(*edit->viewport(), edit->viewport()->rect().adjusted(1, 1, -1, -1)));
    } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
      // Menu titles are actions and not widgets, so findChildren yields only the bar, and each
      // title's rectangle has to come from it.
      for (QAction* action : bar->actions()) {
        add("menu " + action->text().toStdString(),
            InWindow(*bar, bar->actionGeometry(action).adjusted(2, 2, -2, -2)));
      }
    }
  }
  return areas;
}

// A colour is light when black stands out from it more than white does. By WCAG's formula the grey
// (53, 53, 53) has about 12 to 1 against white and 1.7 to 1 against black, so it is dark. A tie
// counts as dark.
bool IsLight(const QColor& colour) { return ContrastRatio(colour, Qt::black) > ContrastRatio(colour, Qt::white); }

// Every text of the window readable, every background on the side of the desktop's theme.
void ExpectReadableAndOfOneTheme(QWidget& window, bool lightTheme, bool judgeTheme) {
  // The picture and the text areas are taken with no event delivery between them, so both show the
  // same layout.
  const QImage picture = window.grab().toImage();
  const std::vector<TextArea> areas = TextAreas(window);
  // Without this, a window in which no text was found would pass with nothing checked. A failed
  // ASSERT leaves only this function, and the calling test goes on.
  ASSERT_FALSE(areas.empty());
  for (const TextArea& text : areas) {
    SCOPED_TRACE(text.what);
    ASSERT_FALSE(text.area.isEmpty());
    EXPECT_GE(TextContrast(picture, text.area), kReadable);
    // A text that fills most of its area leaves no background there to judge the theme by.
    if (judgeTheme) {
      EXPECT_EQ(IsLight(BackgroundOf(picture, text.area)), lightTheme);
    }
  }
}

struct Look {
  const char* name;
  QPalette palette;
};

// Four passes: the three palettes with the usual font, then the dark one with the font doubled.
// Each pass builds its forms anew under its own look.
TEST(LookTest, EveryTextReadsWellAndTheWindowIsOfOneThemeUnderEachPaletteAndALargerFont) {
  // The runtime creates the application, which must exist before its style and font are asked for
  // below.
  TestForms();
  const Look looks[] = {
      {"the style's own", QApplication::style()->standardPalette()},
      {"dark", DarkPalette()},
      {"high contrast", HighContrastPalette()},
  };
  const QFont usual = QApplication::font();
  QFont larger = usual;
  // A font of 9 points becomes 18. This needs a font sized in points, since pointSizeF is -1 for
  // one sized in pixels.
  larger.setPointSizeF(2 * larger.pointSizeF());
  for (const auto& [look, font] : {std::pair(looks[0], usual), std::pair(looks[1], usual),
                                   std::pair(looks[2], usual), std::pair(looks[1], larger)}) {
    SCOPED_TRACE(std::string(look.name) + " at " + std::to_string(font.pointSizeF()) + " points");
    // Made before the forms, so they are created under this look, and destroyed after them.
    LookGuard guard(look.palette, font);
    // The expected side comes from the palette itself, so the style's own palette may be light or
    // dark.
    const bool light = IsLight(look.palette.color(QPalette::Window));

    std::unique_ptr<Form> frame = TestForms().CreateForm(Frame(), nullptr);
    std::unique_ptr<Form> child;
    // The first resize creates the child and later ones only maximize it again. The handler must
    // be set before Show and has to run within it, because the child is used right afterwards.
    frame->on.Resize = [&] {
      if (!child) {
        child = TestForms().CreateForm(Child(), frame.get());
        child->Show();
      }
      child->SetState(WindowState::Maximized);
    };
    frame->Show();
    // An empty field would have no text whose contrast could be measured.
    for (const char* field : {"CoAppList", "CoHistory", "TxClip"}) child->Get(field).SetText("Abc 転送");
    Settle();
    // With the doubled font only the contrast is judged, not the theme.
    const bool usualFont = font == usual;
    ExpectReadableAndOfOneTheme(*WidgetOf(child->Get("TxClip")).window(), light, usualFont);

    std::unique_ptr<Form> dialog = TestForms().CreateForm(Dialog(), nullptr);
    dialog->Show();
    dialog->Get("EdHistoryNo").SetText("8");
    Settle();
    ExpectReadableAndOfOneTheme(*WidgetOf(dialog->Get("BtOK")).window(), light, usualFont);
    // The forms go in the reverse order of their making, the child before the frame it belongs to,
    // and all before the guard restores the former look.
    dialog.reset();
    child.reset();
    frame.reset();
  }
}

// The lowest row of the picture that differs from its background.
int LowestDrawnRow(const QImage& picture) {
  // Scans upwards from the bottom and stops at the first row with a pixel that stands out. The
  // limit of 1.5 passes over faint smoothing at the edges of letters. A picture of one colour
  // gives -1.
  const QColor background = BackgroundOf(picture, picture.rect());
  for (int y = picture.height() - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (ContrastRatio(QColor::fromRgb(picture.pixel(x, y)), background) > 1.5) return y;
    }
  }
  return -1;
}

// Placed as the main window places them, F × 3 / 2 pixels high, labels show their text and the access key's
// underline whole, at every font size.
TEST(LookTest, ALabelShowsItsLineAndUnderlineWhole) {
  TestForms();
  for (const double points : {8.0, 9.0, 12.0, 20.0}) {
    SCOPED_TRACE(points);
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    LookGuard guard(QApplication::palette(), font);
    FormDesign design = Dialog();
    // The label is made 600 pixels wide below, which the dialog's usual 340 would not hold.
    design.width = Twips(700);
    std::unique_ptr<Form> form = TestForms().CreateForm(design, nullptr);
    form->Show();
    Settle();
    Control& label = form->Get("StHistoryNo");
    // nearbyint takes a half to the even number by default: 9 points give 13.5 and so 14, and 20
    // points give 30.
    const int h = static_cast<int>(std::nearbyint(form->FontPoints() * 3 / 2));
    label.Move(8, 40, 600, h);
    auto& widget = dynamic_cast<QLabel&>(WidgetOf(label));
    // Read back after the move, since the control may make itself higher than asked. The drawn
    // text is held against this height, not against h.
    const int height = label.Bounds().Height();
    EXPECT_GE(height, h);
    widget.resize(widget.width(), 3 * height);  // room for whatever the text draws
    const QImage whole = widget.grab().toImage();
    // Rows count from 0, so the last row inside a label 14 high is 13.
    EXPECT_LT(LowestDrawnRow(whole), height);
    // A blank label gives -1, which would pass the check above, so this one makes sure that
    // something was drawn.
    EXPECT_GE(LowestDrawnRow(whole), 0);
  }
}

// The height an edit box reports for two lines shows two whole lines of its font, whatever its size.
TEST(LookTest, AnEditBoxAsHighAsTwoLinesShowsThemWhole) {
  TestForms();
  for (const double points : {9.0, 20.0}) {
    SCOPED_TRACE(points);
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    LookGuard guard(QApplication::palette(), font);
    FormDesign design = Child();
    // As a dialog the design needs no frame around it, but it then needs a size of its own.
    design.kind = FormKind::Dialog;
    design.width = Twips(400);
    design.height = Twips(300);
    std::unique_ptr<Form> form = TestForms().CreateForm(design, nullptr);
    form->Show();
    Control& edit = form->Get("TxClip");
    // Three short lines are one more than the box is to show, and none is wide enough to wrap.
    edit.SetText("転送\r\n転送\r\n転送");
    edit.Move(5, 5, 300, edit.HeightForLines(2));
    Settle();
    auto& widget = dynamic_cast<QPlainTextEdit&>(WidgetOf(edit));
    // Blocks count from 0, so this is the second line. Its cursor rectangle is in viewport
    // coordinates and can be compared with the viewport's height directly.
    QTextCursor second(widget.document()->findBlockByNumber(1));
    EXPECT_LE(widget.cursorRect(second).bottom(), widget.viewport()->height());
  }
}

}  // namespace
}  // namespace relaypad::platform::qt::test
