#include "platform/qt/ScaledScreens.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt {

std::vector<ScaledScreen> ScaledScreens() {
  std::vector<ScaledScreen> screens;
  if (QGuiApplication::instance() == nullptr) return screens;
  // The primary screen first: it takes the points that lie on no screen.
  QList<QScreen*> all = QGuiApplication::screens();
  if (const qsizetype primary = all.indexOf(QGuiApplication::primaryScreen()); primary > 0) all.move(primary, 0);
  for (const QScreen* screen : all) screens.push_back({ToRect(screen->geometry()), screen->devicePixelRatio()});
  return screens;
}

}  // namespace relaypad::platform::qt
