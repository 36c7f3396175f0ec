/*
 * Creates a zero-sized popup window with no owner and without the visible style, and passes the
 * form as the creation parameter for its window procedure.
 */
#include "platform/win32/HiddenWindow.h"

#include "platform/win32/FormsRuntime.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Form.h"

namespace relaypad::platform::win32 {

HWND HiddenWindow::Create(const FormDesign& design, const RECT&, Win32Form*) {
  return CreateWindowExW(0, kHiddenClass, ToWide(design.caption).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         form_.runtime_.Instance(), &form_);
}

}  // namespace relaypad::platform::win32
