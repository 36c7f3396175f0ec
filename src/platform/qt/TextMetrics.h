// Heights that a control needs to show its text whole, from its font.
#pragma once

class QLabel;
class QPlainTextEdit;

namespace relaypad::platform::qt {

// One line of the label's text with the access key's underline, which may lie below the font's descent.
int LabelLineHeight(const QLabel& label);
// The edit box's height for that many lines of text, its frame and margins included.
int EditLinesHeight(const QPlainTextEdit& edit, int lines);

}  // namespace relaypad::platform::qt
