#include "platform/qt/QtForms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/QuitRequest.h"
#include "platform/qt/KeyedWindowActive.h"
#include "platform/qt/PointerWatch.h"
#include "platform/qt/QtForm.h"
#include "platform/qt/Runtime.h"
#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt {
namespace {

// Bounds one delivery so that a source that is always ready cannot keep PumpEvents from returning.
constexpr int kMaxDeliveryRounds = 64;

}  // namespace

struct QtForms::Impl {
  Impl(int& argc, char** argv) {
    if (QCoreApplication::instance() == nullptr) ownApplication = std::make_unique<QApplication>(argc, argv);
    // The program decides when it ends: at the frame's unload, or when PumpEvents counts no open form.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    waitBound.setSingleShot(true);
  }

  // Delivers what is pending; true when there was anything.
  bool DeliverPending() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    bool delivered = false;
    for (int round = 0; round < kMaxDeliveryRounds; ++round) {
      const bool any = dispatcher->processEvents(QEventLoop::AllEvents);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (!any) break;
      delivered = true;
    }
    return delivered;
  }

  std::unique_ptr<QApplication> ownApplication;
  Runtime runtime;
  QObject waker;  // lives in the application's thread: a call queued to it wakes the event loop
  QTimer waitBound;
  std::vector<std::unique_ptr<QSocketNotifier>> wakeSources;
  std::unique_ptr<PointerWatch> pointerWatch;
  std::unique_ptr<KeyedWindowActive> keyedWindowActive;
};

QtForms::QtForms(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {
  // The session manager asks before a logout, and at its checkpoints; either way the settings are written.
  const auto save = [this](QSessionManager&) { impl_->runtime.Call(SaveRequested); };
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &impl_->waker, save);
  QObject::connect(qApp, &QGuiApplication::saveStateRequest, &impl_->waker, save);
}

QtForms::~QtForms() = default;

void QtForms::AddWakeSource(int fd, std::function<void()> onReadable) {
  auto notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(fd), QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, &impl_->waker,
                   [impl = impl_.get(), onReadable = std::move(onReadable)] { impl->runtime.Call(onReadable); });
  impl_->wakeSources.push_back(std::move(notifier));
}

void QtForms::Wake() {
  // A posted call, not the dispatcher's wakeUp(): only an event delivered ends the wait.
  QMetaObject::invokeMethod(
      &impl_->waker, [] {}, Qt::QueuedConnection);
}

void QtForms::CloseModalWindows() {
  // Innermost first: a message box may be open over a dialog. A window that refuses to close ends the round.
  for (;;) {
    QWidget* open = QApplication::activePopupWidget();
    if (open == nullptr) open = QApplication::activeModalWidget();
    if (open == nullptr) return;
    open->close();
    if (open->isVisible()) return;
  }
}

void QtForms::NameWindowsBy(const std::string& appId, WindowNamer namer) {
  QGuiApplication::setDesktopFileName(QString::fromStdString(appId));
  impl_->runtime.Naming().Use(std::move(namer));
}

OwnPointerSource QtForms::WatchOwnPointer() {
  if (!impl_->pointerWatch) impl_->pointerWatch = std::make_unique<PointerWatch>(impl_->runtime.Naming());
  return [watch = impl_->pointerWatch.get()] { return watch->Read(); };
}

void QtForms::ActivateOnKeys() {
  if (!impl_->keyedWindowActive) impl_->keyedWindowActive = std::make_unique<KeyedWindowActive>();
}

bool QtForms::QuitRequested() const { return QuitWasRequested(); }

std::unique_ptr<Form> QtForms::CreateForm(const FormDesign& design, Form* parent) {
  auto* owner = dynamic_cast<QtForm*>(parent);
  if (parent != nullptr && owner == nullptr)
    throw PlatformError("a form's parent must come from the same runtime");
  return std::make_unique<QtForm>(impl_->runtime, design, owner);
}

int QtForms::PumpEvents(std::chrono::milliseconds wait) {
  impl_->runtime.Run([this, wait] {
    // Any event delivered ends the wait: input, a wake source, a Wake() call or the bound's timer.
    if (impl_->DeliverPending() || wait.count() <= 0) return;
    impl_->waitBound.start(wait);
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    impl_->waitBound.stop();
    impl_->DeliverPending();
  });
  return impl_->runtime.OpenForms();
}

void QtForms::MessageBox(std::string_view text) {
  if (QuitRequested()) return;
  QMessageBox box(QMessageBox::Warning, QString(), ToWidgetText(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  impl_->runtime.Run([&box] { box.exec(); });
}

void QtForms::Beep() { QApplication::beep(); }

bool QtForms::ShiftWithKey() const { return impl_->runtime.ShiftWithKey(); }

int QtForms::Dpi() const { return impl_->runtime.Dpi(); }

int QtForms::MenuLineHeight() const {
  // A line of a popup menu, not of the menu bar: the program estimates popup heights with it, and Qt's popup
  // lines are taller than its menu bar.
  QMenu menu;
  QAction* line = menu.addAction(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ"));
  return menu.actionGeometry(line).height();
}

std::vector<Rect> QtForms::Screens() const {
  std::vector<Rect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(ToRect(screen->geometry()));
  return screens;
}

}  // namespace relaypad::platform::qt
