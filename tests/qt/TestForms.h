// The one Qt forms runtime of the test process, and small design builders.
#pragma once

#include <QWidget>
#include <string>

#include "platform/Platform.h"
#include "platform/qt/QtForms.h"

namespace relaypad::platform::qt::test {

// Started on first use on Qt's offscreen platform; lives until the process ends.
QtForms& TestForms();

ControlDesign MakeControl(std::string name, ControlKind kind, int left, int top, int width, int height);
// Twips for a number of pixels at the test screen's resolution.
int Twips(int pixels);

// The widget behind a control.
QWidget& WidgetOf(Control& control);
// The shown top-level window whose title is `title`; nullptr when there is none.
QWidget* TopLevelTitled(const QString& title);

// Delivers events until nothing is pending.
void Settle();

}  // namespace relaypad::platform::qt::test
