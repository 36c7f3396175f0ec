// The texts RelayPad reports failures with, which failure gets which, and the one way it reports them.
#pragma once

#include <string_view>

#include "platform/Platform.h"

namespace relaypad::engine {

inline constexpr std::string_view kNoTargetWindow = "転送対象ウィンドウが存在しません．";
inline constexpr std::string_view kTextTooLarge = "操作対象テキストが大きすぎます．";
inline constexpr std::string_view kInvalidHistoryNo = "転送履歴数の設定が不正です．";
inline constexpr std::string_view kInvalidClipHistoryNo = "ｸﾘｯｯﾌﾟﾎﾞｰﾄﾞの履歴数の設定が不正です．";
inline constexpr std::string_view kClipboardFailed = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの操作に失敗しました．";
inline constexpr std::string_view kKeystrokesFailed = "ｷｰ入力の送信に失敗しました．";

// A failure of the keystroke sender, which the user is told of apart from the clipboard's.
class KeystrokeFailure : public platform::PlatformError {
 public:
  using platform::PlatformError::PlatformError;
};

// The message for a delivery that did not arrive; "" for one that did, or that the end of the run stopped
// (nobody is there to read a message).
std::string_view FailureMessage(platform::SendResult result);
// The message for a platform error caught during a delivery or a clipboard pass.
std::string_view FailureMessage(const platform::PlatformError& error);

// The warning beep, then the message box with the exclamation icon and OK; nothing for "".
void ReportFailure(platform::Forms& forms, std::string_view message);

}  // namespace relaypad::engine
