#include "platform/qt/QtMenuItem.h"

#include "platform/qt/WidgetText.h"

namespace relaypad::platform::qt {
namespace {

constexpr std::string_view kSeparator = "-";

}  // namespace

QtMenuItem::QtMenuItem(QAction& action, std::string caption) : action_(&action), caption_(std::move(caption)) {
  action_->setSeparator(caption_ == kSeparator);
  action_->setText(ToWidgetText(caption_));
}

void QtMenuItem::SetCaption(std::string_view caption) {
  caption_ = caption;
  if (action_) action_->setText(ToWidgetText(caption_));
}

}  // namespace relaypad::platform::qt
