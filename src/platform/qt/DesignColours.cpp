/*
 * Recolours one widget at a time by copying its palette, replacing a few roles and setting it
 * back. Both painters judge the theme by the application's palette, not the widget's own.
 */
#include "platform/qt/DesignColours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace relaypad::platform::qt {
namespace {

const QColor kLightGrey(192, 192, 192);
// The grey of unavailable text on the design's grey and white, still told apart from both.
const QColor kUnavailableText(96, 96, 96);

void SetText(QPalette& palette, QPalette::ColorRole role) {
  palette.setColor(QPalette::Active, role, Qt::black);
  palette.setColor(QPalette::Inactive, role, Qt::black);
  palette.setColor(QPalette::Disabled, role, kUnavailableText);
}

}  // namespace

bool IsLightOnDark(const QPalette& palette) {
  // Lightness runs from 0 to 1: black text (0) on white (1) gives false, and so do equal values.
  return palette.color(QPalette::WindowText).lightnessF() > palette.color(QPalette::Window).lightnessF();
}

void PaintDesignGrey(QWidget& client) {
  // Comes before the early return, so the client fills its own background under a dark theme too.
  client.setAutoFillBackground(true);
  if (IsLightOnDark(QApplication::palette())) return;
  QPalette palette = client.palette();
  palette.setColor(QPalette::Window, kLightGrey);
  palette.setColor(QPalette::Button, kLightGrey);
  SetText(palette, QPalette::WindowText);
  SetText(palette, QPalette::ButtonText);
  client.setPalette(palette);
}

void PaintWhiteField(QWidget& field) {
  if (IsLightOnDark(QApplication::palette())) return;
  QPalette palette = field.palette();
  palette.setColor(QPalette::Base, Qt::white);
  SetText(palette, QPalette::Text);
  field.setPalette(palette);
}

}  // namespace relaypad::platform::qt
