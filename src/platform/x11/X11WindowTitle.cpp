#include "platform/x11/X11WindowTitle.h"

#include <X11/Xutil.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <string_view>

#include "platform/Utf8.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Owned.h"
#include "platform/x11/X11Properties.h"

namespace relaypad::platform::x11 {
namespace {

// NOLINTNEXTLINE(concurrency-mt-unsafe): only EnsureUtf8Ctype asks, and only it changes the locale
bool CtypeIsUsableUtf8() { return std::string_view(nl_langinfo(CODESET)) == "UTF-8" && XSupportsLocale(); }

// WM_NAME through Xlib's converters: STRING (Latin-1), COMPOUND_TEXT, UTF8_STRING.
std::string ReadWmName(Display* display, Window window) {
  XTextProperty property{};
  if (!XGetWMName(display, window, &property) || property.value == nullptr) return "";
  const XOwned<unsigned char> value(property.value);
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list != nullptr) {
    const XOwned<char*, XFreeStringList> owned(list);
    return count > 0 ? list[0] : "";
  }
  // Left undecoded, the bytes still show their ASCII part.
  return std::string(reinterpret_cast<const char*>(property.value), property.nitems);
}

}  // namespace

void EnsureUtf8Ctype() {
  if (CtypeIsUsableUtf8()) return;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): at start-up, as the window system is built, before RelayPad's threads
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr || !CtypeIsUsableUtf8()) {
    std::fputs("relaypad: no UTF-8 locale; window titles in compound text cannot be read\n", stderr);
  }
}

std::string ReadWindowTitle(const X11Connection& connection, Window window) {
  const Atoms& atoms = connection.atoms();
  if (auto name = ReadBytes(connection.display(), window, atoms.netWmName, atoms.utf8String)) {
    return SanitizeUtf8(*name);
  }
  return SanitizeUtf8(ReadWmName(connection.display(), window));
}

}  // namespace relaypad::platform::x11
