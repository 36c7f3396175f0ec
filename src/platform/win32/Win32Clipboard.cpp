#include "platform/win32/Win32Clipboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/QuitRequest.h"
#include "platform/win32/ClipboardAccess.h"
#include "platform/win32/ClipboardData.h"
#include "platform/win32/SentMessages.h"
#include "platform/win32/WideText.h"

namespace relaypad::platform::win32 {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kWindowClass[] = L"RelayPadClipboard";
constexpr std::size_t kMaxTextBytes = 64u << 20;
// Clipboard tools may fetch as well as the receiver; what the receiver does after its fetch is left to settle.
constexpr auto kPasteQuietPeriod = 60ms;
constexpr auto kPasteFetchBound = 1500ms;
constexpr auto kPastePoll = 5ms;
constexpr UINT kOwnerAnswerMs = 100;

// Formats whose handle is not a memory block (bitmaps, palettes, metafiles, private handles) are not kept;
// Windows makes a bitmap again from the device-independent one that is.
bool IsMemoryFormat(UINT format) {
  switch (format) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
    case CF_PALETTE:
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT:
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE:
    case CF_OWNERDISPLAY:
      return false;
    default:
      return !(format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) &&
             !(format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST);
  }
}

// The clipboard owns the block once it is put there; a block it refused is freed.
void PutOrThrow(UINT format, HGLOBAL data) {
  if (data == nullptr || SetClipboardData(format, data) == nullptr) {
    if (data != nullptr) GlobalFree(data);
    throw PlatformError("clipboard: cannot put content on it");
  }
}

void PutDword(UINT format, DWORD value) {
  PutOrThrow(format, GlobalCopy({reinterpret_cast<const char*>(&value), sizeof value}));
}

// A program renders content it put off inside a message to it, which a fetch waits for: a program that hangs
// would hold RelayPad for as long as it hangs. So its content is fetched only while it answers.
bool OwnerAnswers(HWND own) {
  const HWND owner = GetClipboardOwner();
  if (owner == nullptr || GetWindowThreadProcessId(owner, nullptr) == GetWindowThreadProcessId(own, nullptr)) {
    return true;
  }
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(owner, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kOwnerAnswerMs, &result) != 0;
}

TaskHandle TaskOfClipboardOpener() {
  DWORD process = 0;
  const HWND opener = GetOpenClipboardWindow();
  if (opener == nullptr || GetWindowThreadProcessId(opener, &process) == 0) return 0;
  return process;
}

}  // namespace

// After a paste not fetched in time, the saved content comes back this long after the receiver's late fetch,
// or after the bound when it never comes (the text is rendered once: a fetch by another program first hides it).
constexpr UINT_PTR kLateRestoreTimer = 1;
constexpr UINT kLateRestoreQuietMs = 60;
constexpr UINT kLateRestoreBoundMs = 60'000;
// How often the late restore looks whether the receiver's process has ended.
constexpr UINT_PTR kReceiverGoneTimer = 2;
constexpr UINT kReceiverGonePollMs = 100;

class Win32Clipboard::Snapshot : public ClipboardSnapshot {
 public:
  struct Entry {
    UINT format;
    std::string bytes;
  };
  std::vector<Entry> entries;  // memory formats
  std::optional<std::string> enhancedMetafile;
};

Win32Clipboard::Win32Clipboard()
    : formats_{RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"),
               RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"),
               RegisterClipboardFormatW(L"CanUploadToCloudClipboard"),
               RegisterClipboardFormatW(L"Clipboard Viewer Ignore")} {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when a second clipboard object registers it again
  window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  if (window_ == nullptr) throw PlatformError("clipboard: cannot create its window");
  if (!AddClipboardFormatListener(window_)) {
    DestroyWindow(window_);
    throw PlatformError("clipboard: cannot listen for changes");
  }
}

Win32Clipboard::~Win32Clipboard() {
  RemoveClipboardFormatListener(window_);
  DestroyWindow(window_);
}

LRESULT CALLBACK Win32Clipboard::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Clipboard*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    switch (message) {
      case WM_CLIPBOARDUPDATE:
        // Arriving at all is its purpose: it ends the pump's wait, and the idle loop then reads the clipboard.
        return 0;
      case WM_RENDERFORMAT:
        if (wParam == CF_UNICODETEXT) self->RenderOffer();
        return 0;
      case WM_RENDERALLFORMATS:
        // RelayPad is going while its offer is on the clipboard: leave the text there, whole.
        if (OpenClipboard(window)) {
          if (GetClipboardOwner() == window) self->RenderOffer();
          CloseClipboard();
        }
        return 0;
      case WM_DESTROYCLIPBOARD:
        return 0;
      case WM_TIMER:
        if (wParam != kLateRestoreTimer && wParam != kReceiverGoneTimer) break;
        if (wParam == kReceiverGoneTimer && !self->LateReceiverGone()) return 0;
        // Nothing may be thrown through the window system's call.
        try {
          self->EndLateRestore();
        } catch (const PlatformError&) {
          std::fputs("relaypad: the clipboard's earlier content could not be put back\n", stderr);
        }
        return 0;
      case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

ClipboardText Win32Clipboard::Read() {
  // The temporary paste text is never news: what was there before is reported meanwhile.
  if (offer_ && GetClipboardOwner() == window_) return reported_;
  const DWORD sequence = GetClipboardSequenceNumber();
  // While the owner does not answer there is no news: its content is taken up once it answers again.
  if ((reportedSequence_ != sequence || sequence == 0) && OwnerAnswers(window_)) {
    ClipboardText now;
    bool tooLarge = false;
    {
      ClipboardAccess open(window_);
      const HANDLE data = GetClipboardData(CF_UNICODETEXT);
      if (data != nullptr && GlobalSize(data) / sizeof(wchar_t) > kMaxTextBytes) {
        tooLarge = true;
      } else if (data != nullptr) {
        now.text = FromWide(GlobalText(data));
        tooLarge = now.text.size() > kMaxTextBytes;
        if (tooLarge) now.text.clear();
        now.secret = IsSecret();
      }
    }
    reported_ = std::move(now);
    reportedTooLarge_ = tooLarge;
    reportedSequence_ = sequence;
  }
  if (reportedTooLarge_) throw TextTooLarge();
  return reported_;
}

bool Win32Clipboard::IsSecret() const {
  if (IsClipboardFormatAvailable(formats_.excludeFromMonitors) ||
      IsClipboardFormatAvailable(formats_.viewerIgnore)) {
    return true;
  }
  const std::optional<std::string> history = GlobalBytes(GetClipboardData(formats_.inClipboardHistory));
  DWORD allowed = 1;
  if (history && history->size() >= sizeof allowed) std::memcpy(&allowed, history->data(), sizeof allowed);
  return allowed == 0;
}

void Win32Clipboard::SetText(std::string_view text) {
  if (text.size() > kMaxTextBytes) throw TextTooLarge();
  const std::wstring wide = ToWide(text);
  // RelayPad's own copy replaces what the clipboard held.
  KillTimer(window_, kLateRestoreTimer);
  lateRestore_.reset();
  offer_.reset();
  {
    ClipboardAccess open(window_);
    if (!EmptyClipboard()) throw PlatformError("clipboard: cannot take it");
    PutOrThrow(CF_UNICODETEXT, GlobalText(wide));
  }
  reported_ = {std::string(text), false};
  reportedTooLarge_ = false;
  reportedSequence_ = GetClipboardSequenceNumber();
}

std::unique_ptr<ClipboardSnapshot> Win32Clipboard::Save() {
  // A new delivery no longer waits for the last one's receiver: what it is to save is the earlier content.
  EndLateRestore();
  if (!OwnerAnswers(window_)) throw PlatformError("clipboard: its owner does not answer");
  auto snapshot = std::make_unique<Snapshot>();
  ClipboardAccess open(window_);
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
    const HANDLE data = GetClipboardData(format);
    if (format == CF_ENHMETAFILE) {
      const auto metafile = static_cast<HENHMETAFILE>(data);
      const UINT size = data != nullptr ? GetEnhMetaFileBits(metafile, 0, nullptr) : 0;
      if (size == 0) continue;
      std::string bits(size, '\0');
      GetEnhMetaFileBits(metafile, size, reinterpret_cast<BYTE*>(bits.data()));
      snapshot->enhancedMetafile = std::move(bits);
    } else if (IsMemoryFormat(format)) {
      if (std::optional<std::string> bytes = GlobalBytes(data)) snapshot->entries.push_back({format, *bytes});
    }
  }
  return snapshot;
}

void Win32Clipboard::OfferPasteText(std::string_view text) {
  if (text.size() > kMaxTextBytes) throw TextTooLarge();
  std::wstring wide = ToWide(text);
  // What Read() goes on reporting meanwhile.
  try {
    Read();
  } catch (const PlatformError&) {
    // A clipboard that cannot be read now was reported as such by the poll already; nothing to keep.
  }
  ClipboardAccess open(window_);
  if (!EmptyClipboard()) throw PlatformError("clipboard: cannot take it");
  fetches_.clear();
  offer_ = std::move(wide);
  // Rendered when fetched: WM_RENDERFORMAT tells who fetched it, and when.
  SetClipboardData(CF_UNICODETEXT, nullptr);
  // Clipboard tools that honour these leave the temporary text out of their histories and cloud copies.
  PutDword(formats_.excludeFromMonitors, 0);
  PutDword(formats_.inClipboardHistory, 0);
  PutDword(formats_.uploadToCloud, 0);
}

void Win32Clipboard::RenderOffer() {
  if (!offer_) return;
  fetches_.push_back({TaskOfClipboardOpener(), std::chrono::steady_clock::now()});
  if (lateRestore_ && fetches_.back().task == *unfetchedBy_)
    SetTimer(window_, kLateRestoreTimer, kLateRestoreQuietMs, nullptr);
  HGLOBAL text = GlobalText(*offer_);
  if (text != nullptr && SetClipboardData(CF_UNICODETEXT, text) == nullptr) GlobalFree(text);
}

SendResult Win32Clipboard::WaitForPasteFetch(TaskHandle receiver) {
  auto receiverFetched = [&] {
    return receiver != 0 && std::any_of(fetches_.begin(), fetches_.end(),
                                        [&](const Fetch& fetch) { return fetch.task == receiver; });
  };
  unfetchedBy_.reset();
  if (!WaitHandlingSentMessages([&] { return QuitWasRequested() || receiverFetched(); }, kPasteFetchBound,
                                kPastePoll)) {
    unfetchedBy_ = receiver;
    return SendResult::PasteNotFetched;
  }
  if (!receiverFetched()) return SendResult::Stopped;
  // The text is rendered once, so nothing more shows: the quiet period runs from the receiver's fetch. Its end
  // is all this waits for, so whether it came before the bound does not matter.
  const auto quietEnd = fetches_.back().when + kPasteQuietPeriod;
  WaitHandlingSentMessages([&] { return std::chrono::steady_clock::now() >= quietEnd; }, kPasteQuietPeriod,
                           kPastePoll);
  return SendResult::Delivered;
}

void Win32Clipboard::Restore(const ClipboardSnapshot& saved) {
  const auto* snapshot = dynamic_cast<const Snapshot*>(&saved);
  if (snapshot == nullptr) throw PlatformError("clipboard: the snapshot is not of this clipboard");
  // Not fetched in time, and not yet rendered: the receiver's late fetch must get the offered text.
  if (unfetchedBy_ && offer_ && fetches_.empty() && GetClipboardOwner() == window_) {
    lateRestore_ = std::make_unique<Snapshot>(*snapshot);
    SetTimer(window_, kLateRestoreTimer, kLateRestoreBoundMs, nullptr);
    lateReceiver_.reset(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(*unfetchedBy_)));
    if (lateReceiver_) SetTimer(window_, kReceiverGoneTimer, kReceiverGonePollMs, nullptr);
    return;
  }
  offer_.reset();
  PutBack(*snapshot);
}

bool Win32Clipboard::LateReceiverGone() const {
  return lateReceiver_ && WaitForSingleObject(lateReceiver_.get(), 0) == WAIT_OBJECT_0;
}

void Win32Clipboard::EndLateRestore() {
  KillTimer(window_, kLateRestoreTimer);
  KillTimer(window_, kReceiverGoneTimer);
  lateReceiver_.reset();
  if (!lateRestore_) return;
  const std::unique_ptr<Snapshot> saved = std::move(lateRestore_);
  offer_.reset();
  PutBack(*saved);
}

void Win32Clipboard::PutBack(const Snapshot& saved) {
  ClipboardAccess open(window_);
  // Another program copied during the delivery: its content is newer than the saved one and stays.
  if (GetClipboardOwner() != window_) return;
  if (!EmptyClipboard()) throw PlatformError("clipboard: cannot take it");
  for (const Snapshot::Entry& entry : saved.entries) PutOrThrow(entry.format, GlobalCopy(entry.bytes));
  if (saved.enhancedMetafile) {
    const std::string& bits = *saved.enhancedMetafile;
    const HENHMETAFILE metafile =
        SetEnhMetaFileBits(static_cast<UINT>(bits.size()), reinterpret_cast<const BYTE*>(bits.data()));
    if (metafile == nullptr || SetClipboardData(CF_ENHMETAFILE, metafile) == nullptr) {
      if (metafile != nullptr) DeleteEnhMetaFile(metafile);
      throw PlatformError("clipboard: cannot put content on it");
    }
  }
}

}  // namespace relaypad::platform::win32
