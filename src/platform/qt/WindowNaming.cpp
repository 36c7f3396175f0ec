#include "platform/qt/WindowNaming.h"

#include <QWidget>
#include <QWindow>

namespace relaypad::platform::qt {
namespace {

// The title byte for byte as the toolkit gave it to the window system (the widget's own may hold a "[*]"
// placeholder).
std::string ShownTitle(const QWidget& widget) {
  const QWidget& top = *widget.window();
  const QWindow* window = top.windowHandle();
  return (window != nullptr ? window->title() : top.windowTitle()).toStdString();
}

}  // namespace

WindowHandle WindowNaming::NameOf(const QWidget& widget, WindowHandle toolkitId) const {
  if (!namer_ || toolkitId == 0) return toolkitId;
  return namer_(toolkitId, ShownTitle(widget));
}

}  // namespace relaypad::platform::qt
