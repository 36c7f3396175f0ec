#include "platform/qt/QtMenuItem.h"

#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt {
namespace {

constexpr std::string_view kSeparator = "-";

}  // namespace

QtMenuItem::QtMenuItem(QAction& action, std::string caption) : action_(&action), caption_(std::move(caption)) {
  if (caption_ == kSeparator) {
    action_->setSeparator(true);  // a separator with a text would be drawn as a titled section
  } else {
    action_->setText(ToWidgetText(caption_));
  }
}

void QtMenuItem::SetCaption(std::string_view caption) {
  caption_ = caption;
  if (action_) action_->setText(ToWidgetText(caption_));
}

}  // namespace relaypad::platform::qt
