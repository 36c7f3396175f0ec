// What the forms of one Win32Forms share: handler errors, the open-form count, menu command ids, fonts and the
// light grey of windows and labels.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/HandlerErrors.h"
#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

class Win32Form;
class Win32MenuItem;

class FormsRuntime {
 public:
  FormsRuntime();
  ~FormsRuntime();
  FormsRuntime(const FormsRuntime&) = delete;
  FormsRuntime& operator=(const FormsRuntime&) = delete;

  // Runs an event handler from a window procedure, which no exception may cross (HandlerErrors.h).
  void Call(const std::function<void()>& handler) { errors_.Call(handler); }
  // Runs a platform call in which the system may call window procedures, then throws the first exception of a
  // handler inside it.
  void Run(const std::function<void()>& body) { errors_.Run(body); }

  void FormOpened() { ++openForms_; }
  void FormClosed() { --openForms_; }
  int OpenForms() const { return openForms_; }

  // Every form alive, in creation order.
  void AddForm(Win32Form& form) { forms_.push_back(&form); }
  void RemoveForm(Win32Form& form);
  const std::vector<Win32Form*>& Forms() const { return forms_; }
  // The window of the MDI frame shown last; nullptr while none is shown.
  HWND ShownFrame() const;

  // A command id for the item, unique among all forms, or 0 when none is left.
  WORD AddMenuItem(Win32MenuItem& item);
  void RemoveMenuItem(WORD id) { menuItems_.erase(id); }
  Win32MenuItem* MenuItem(WORD id) const;
  // A control id, unique within the runtime and clear of the dialog commands IDOK and IDCANCEL.
  int NextControlId() { return nextControlId_++; }

  HINSTANCE Instance() const { return instance_; }
  int Dpi() const { return dpi_; }
  HBRUSH LightGrey() const { return lightGrey_; }
  // The forms' font, and its size in points.
  HFONT Font() const { return font_; }
  double FontPoints() const { return kFontPoints; }
  // A control's own font: the face where the system has it, else the forms' Japanese face; made once per dpi.
  HFONT DesignFont(const std::string& face, double points);
  // RelayPad's windows moved to a screen of another density: the fonts are made anew at it, every form's
  // controls take them and scale from the old dpi, and the old fonts go. Ignores a dpi of 0 or below.
  void ChangeDpi(int dpi);

  static constexpr COLORREF kLightGrey = RGB(192, 192, 192);
  static constexpr double kFontPoints = 9;

 private:
  HandlerErrors errors_;
  int openForms_ = 0;
  std::vector<Win32Form*> forms_;
  std::map<WORD, Win32MenuItem*> menuItems_;
  WORD nextMenuId_ = 100;
  int nextControlId_ = 1000;
  HINSTANCE instance_;
  int dpi_;
  HBRUSH lightGrey_;
  std::wstring face_;
  HFONT font_;
  std::map<std::pair<std::string, double>, HFONT> designFonts_;
};

}  // namespace relaypad::platform::win32
