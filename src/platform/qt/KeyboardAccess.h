// Working the forms with the keyboard alone, as the desktop's own programs let the user.
#pragma once

class QAbstractButton;
class QMenuBar;
class QWidget;

namespace relaypad::platform::qt {

// The button's access key clicks it at once. Qt's own access key only starts a click animation that clicks
// 100 ms later, so an Enter that closes the dialog before then closes it with the old state.
void ClickOnAccessKeyAtOnce(QAbstractButton& button);

// Before a dialog opens: the control that will have the focus shows its focus frame, and an edit box holds its
// text selected, so that typing replaces it.
void PrepareOpeningFocus(QWidget& dialog);

// F10, and Alt pressed and let go alone, enter the menu bar of `window`.
void EnterMenuBarByKeyboard(QMenuBar& bar, QWidget& window);

}  // namespace relaypad::platform::qt
