#include "platform/qt/KeyboardAccess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStyleFactory>

namespace relaypad::platform::qt {
namespace {

class AccessKeyClicks final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || event->type() != QEvent::Shortcut) return false;
    button->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (button->focusPolicy() & Qt::TabFocus) button->setFocus(Qt::ShortcutFocusReason);
    // An access key shared by several controls only moves the focus among them.
    if (!static_cast<QShortcutEvent*>(event)->isAmbiguous() && button->isEnabled()) button->click();
    return true;
  }
};

// The application's style, with Alt alone entering the menu bar as on the desktops that have it.
class AltEntersMenuBar final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// Qt forgets a keyboard focus change when a window is shown; this tells it again once the window is active.
class FocusFrameOnActivation final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) {
      auto* window = static_cast<QWidget*>(watched);
      window->setAttribute(Qt::WA_KeyboardFocusChange);
      if (QWidget* focus = window->focusWidget()) focus->update();
      deleteLater();
    }
    return false;
  }
};

QWidget* OpeningFocus(QWidget& dialog) {
  if (QWidget* focus = dialog.focusWidget()) return focus;
  for (QWidget* next = dialog.nextInFocusChain(); next != &dialog; next = next->nextInFocusChain()) {
    if ((next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && next->isEnabled() && next->isVisibleTo(&dialog)) {
      return next;
    }
  }
  return nullptr;
}

}  // namespace

void ClickOnAccessKeyAtOnce(QAbstractButton& button) { button.installEventFilter(new AccessKeyClicks(&button)); }

void PrepareOpeningFocus(QWidget& dialog) {
  dialog.installEventFilter(new FocusFrameOnActivation(&dialog));
  QWidget* focus = OpeningFocus(dialog);
  if (focus == nullptr) return;
  // Given now, while the dialog is hidden, the focus lands there as the dialog becomes active.
  focus->setFocus(Qt::TabFocusReason);
  if (auto* field = qobject_cast<QLineEdit*>(focus)) field->selectAll();
}

void EnterMenuBarByKeyboard(QMenuBar& bar, QWidget& window) {
  // One style for every menu bar, living as long as the application (a widget does not own its style).
  static QPointer<QStyle> style;
  if (!style) {
    style = new AltEntersMenuBar(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(qApp);
  }
  bar.setStyle(style);
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), &window);
  QObject::connect(f10, &QShortcut::activated, &bar, [&bar] {
    for (QAction* action : bar.actions()) {
      if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
        bar.setActiveAction(action);
        return;
      }
    }
  });
}

}  // namespace relaypad::platform::qt
