// The end-to-end tests' hands and eyes on the Wine desktop: a Windows program that reads commands, one a line,
// on its standard input and answers each with one line, as another program or the user would act and see.
//
// A line is fields separated by tabs; in a field "\t", "\n", "\r" and "\\" stand for themselves, and texts are
// UTF-8. The answer is "ok" followed by its fields, or "error" and a message. Windows are named by their
// handles as decimal numbers.
//
//   find CLASS TITLE           visible top-level windows of that class and title ("" matches any)
//   title HWND                 the window's title
//   foreground                 the active window, 0 for none
//   activate HWND              makes it the active window and waits until it is
//   rect HWND                  left top right bottom of the window, in screen pixels
//   place HWND L T R B         moves and sizes the window
//   edit-rect HWND WHICH       the same for one of the window's edit boxes
//   edit-text HWND WHICH       the text of one of the window's edit boxes
//   set-edit-text HWND WHICH T puts the text there, as a program would
//   combo-items HWND N         the entries of the window's N-th combo box list, from 0
//   keys CHORD...              presses keys: "=TEXT" types TEXT as characters, else a chord like alt+t,
//                              shift+return, ctrl+return, escape
//   move X Y                   moves the mouse there in small steps, as a hand does
//   clip-set TEXT / clip-get   the clipboard's text
//   clip-formats               the clipboard's formats, registered ones by name
//   settings-write TEXT        RelayPad's settings file, UTF-8; settings-read, settings-delete
//   close HWND                 asks the window to close
//   kill HWND                  ends the window's process
//   classes HWND               the classes of the window's descendants, in the windows' own listing
//   child-text HWND CLASS      the text of the window's first descendant of that class (a rich edit box)
//   set-child-text HWND CLASS T  puts the text there, as a program would
//   console-text EXE           the screen of the console of the (first) process of that file name, one line a
//                              row without trailing blanks, empty rows at the end left out
//
//   keys-down                  the virtual-key codes that are down now, in hexadecimal
//   hang HWND MS               a receiver window (below) stops handling messages for that long
//   copy-and-hang HWND MS      a receiver window puts a text on the clipboard to be rendered when fetched, and
//                              then stops handling messages for that long
//   close-at HWND N            a receiver window closes itself once its first edit box holds N characters
//
// WHICH is "multiline" (the first multi-line edit box), "comboN" (the field of the N-th combo box, from 0),
// "first" (the first edit box of any kind) or "editN" (the N-th edit box of any kind, from 0).
//
// Started as "relaypad_win_probe window TITLE", it is instead a receiver: a program of its own with a window of
// that title holding a single-line edit box and a password box, as a login form has.
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr,
                      nullptr);
  return utf8;
}

std::string Escape(const std::string& field) {
  std::string escaped;
  for (char c : field) {
    switch (c) {
      case '\t':
        escaped += "\\t";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\\':
        escaped += "\\\\";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') {
      fields.emplace_back();
    } else if (line[i] == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      fields.back() += line[i];
    }
  }
  return fields;
}

// What the probe asks of a receiver window.
constexpr UINT kHangMessage = WM_APP + 1;         // wParam: milliseconds
constexpr UINT kCloseAtMessage = WM_APP + 2;      // wParam: characters
constexpr UINT kCopyAndHangMessage = WM_APP + 3;  // wParam: milliseconds
constexpr wchar_t kRenderedText[] = L"rendered when fetched";

struct Failure {
  std::string message;
};

HWND Window(const std::string& number) {
  const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(number)));
  if (!IsWindow(window)) throw Failure{"no such window"};
  return window;
}

std::string Number(HWND window) { return std::to_string(reinterpret_cast<std::uintptr_t>(window)); }

std::wstring TextOf(HWND window) {
  const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  const auto copied = static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
  text.resize(copied);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Sleep(10);
  }
  return true;
}

// Whether the condition stays true for a quarter of a second.
bool Holds(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  while (std::chrono::steady_clock::now() < end) {
    if (!condition()) return false;
    Sleep(10);
  }
  return condition();
}

// Every descendant window, in the order of the windows' own listing.
std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND Descendant(HWND window, const std::string& windowClass) {
  for (HWND child : Descendants(window)) {
    if (_wcsicmp(ClassOf(child).c_str(), Wide(windowClass).c_str()) == 0) return child;
  }
  throw Failure{"no descendant of that class"};
}

DWORD ProcessNamed(const std::string& name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0;
       more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, Wide(name).c_str()) == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  if (found == 0) throw Failure{"no such process"};
  return found;
}

std::string ConsoleText(DWORD process) {
  // Joining a console makes its handles the standard ones: the pipes to the harness are put back afterwards.
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  FreeConsole();
  if (!AttachConsole(process)) {
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    throw Failure{"console not joined"};
  }
  const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  std::string text;
  if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
      std::wstring line = row.substr(0, read);
      line.erase(line.find_last_not_of(L' ') + 1);
      text += Utf8(line) + "\n";
    }
  }
  if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
  FreeConsole();
  SetStdHandle(STD_INPUT_HANDLE, in);
  SetStdHandle(STD_OUTPUT_HANDLE, out);
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

HWND ComboBox(HWND window, int wanted) {
  int combos = 0;
  for (HWND child : Descendants(window)) {
    if (_wcsicmp(ClassOf(child).c_str(), L"ComboBox") == 0 && combos++ == wanted) return child;
  }
  throw Failure{"no such combo box"};
}

HWND EditBox(HWND window, const std::string& which) {
  // A drop-down combo box's field is its edit child.
  if (which.rfind("combo", 0) == 0) {
    if (HWND field = FindWindowExW(ComboBox(window, std::stoi(which.substr(5))), nullptr, L"Edit", nullptr)) {
      return field;
    }
    throw Failure{"no field in the combo box"};
  }
  const int wantedIndex = which.rfind("edit", 0) == 0 ? std::stoi(which.substr(4)) : -1;
  int index = 0;
  for (HWND child : Descendants(window)) {
    if (_wcsicmp(ClassOf(child).c_str(), L"Edit") == 0) {
      const bool multiLine = (GetWindowLongPtrW(child, GWL_STYLE) & ES_MULTILINE) != 0;
      if (which == "first" || (which == "multiline" && multiLine) || index == wantedIndex) return child;
      ++index;
    }
  }
  throw Failure{"no such edit box"};
}

std::string RectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return std::to_string(rect.left) + "\t" + std::to_string(rect.top) + "\t" + std::to_string(rect.right) + "\t" +
         std::to_string(rect.bottom);
}

WORD KeyNamed(const std::string& name) {
  static const std::pair<const char*, WORD> keys[] = {
      {"return", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB}, {"insert", VK_INSERT}, {"down", VK_DOWN},
      {"up", VK_UP},         {"delete", VK_DELETE}, {"f4", VK_F4},   {"shift", VK_SHIFT},   {"ctrl", VK_CONTROL},
      {"alt", VK_MENU},      {"home", VK_HOME},     {"end", VK_END}, {"left", VK_LEFT},     {"right", VK_RIGHT},
  };
  for (const auto& [key, code] : keys) {
    if (name == key) return code;
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  throw Failure{"unknown key " + name};
}

INPUT Key(WORD code, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = code;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  if (code == VK_INSERT || code == VK_DELETE || code == VK_DOWN || code == VK_UP || code == VK_HOME ||
      code == VK_END || code == VK_LEFT || code == VK_RIGHT) {
    input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  }
  return input;
}

void Press(const std::string& chord) {
  std::vector<INPUT> inputs;
  if (!chord.empty() && chord[0] == '=') {
    for (wchar_t unit : Wide(chord.substr(1))) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE;
      inputs.push_back(input);
      input.ki.dwFlags |= KEYEVENTF_KEYUP;
      inputs.push_back(input);
    }
  } else {
    std::vector<WORD> codes;
    std::size_t start = 0;
    for (std::size_t plus = chord.find('+');; plus = chord.find('+', start)) {
      codes.push_back(KeyNamed(chord.substr(start, plus - start)));
      if (plus == std::string::npos) break;
      start = plus + 1;
    }
    for (WORD code : codes) inputs.push_back(Key(code, false));
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) inputs.push_back(Key(*code, true));
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void MoveMouse(int x, int y) {
  POINT from{};
  GetCursorPos(&from);
  constexpr int kSteps = 12;
  const int width = GetSystemMetrics(SM_CXSCREEN) - 1;
  const int height = GetSystemMetrics(SM_CYSCREEN) - 1;
  for (int step = 1; step <= kSteps; ++step) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = (from.x + (x - from.x) * step / kSteps) * 65535 / width;
    input.mi.dy = (from.y + (y - from.y) * step / kSteps) * 65535 / height;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    Sleep(15);
  }
}

std::wstring SettingsPath() {
  PWSTR folder = nullptr;
  std::wstring path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) path = folder;
  CoTaskMemFree(folder);
  if (path.empty()) throw Failure{"no application data folder"};
  return path + L"\\RelayPad";
}

class OpenClipboardFor {
 public:
  OpenClipboardFor() {
    if (!Eventually([] { return OpenClipboard(nullptr) != 0; })) throw Failure{"clipboard taken"};
  }
  ~OpenClipboardFor() { CloseClipboard(); }
};

std::string Answer(const std::vector<std::string>& command) {
  auto arg = [&](std::size_t i) -> const std::string& {
    if (i >= command.size()) throw Failure{"missing argument"};
    return command[i];
  };
  const std::string& verb = arg(0);
  if (verb == "find") {
    struct Wanted {
      std::wstring windowClass, title;
      std::string found;
    } wanted{Wide(arg(1)), Wide(arg(2)), ""};
    EnumWindows(
        [](HWND window, LPARAM data) {
          auto& want = *reinterpret_cast<Wanted*>(data);
          wchar_t title[512] = {};
          GetWindowTextW(window, title, 512);
          if (IsWindowVisible(window) && (want.windowClass.empty() || ClassOf(window) == want.windowClass) &&
              (want.title.empty() || want.title == title)) {
            want.found += (want.found.empty() ? "" : "\t") + Number(window);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&wanted));
    return wanted.found;
  }
  if (verb == "title") {
    wchar_t title[512] = {};
    GetWindowTextW(Window(arg(1)), title, 512);
    return Escape(Utf8(title));
  }
  if (verb == "foreground") return Number(GetForegroundWindow());
  if (verb == "activate") {
    // As a click on it would: raised and activated. The window manager may hand the activation back to the
    // window it had focused while it settles, so the activation must hold a moment, or is asked for again.
    const HWND window = Window(arg(1));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      SetForegroundWindow(window);
      if (Eventually([window] { return GetForegroundWindow() == window; }) &&
          Holds([window] { return GetForegroundWindow() == window; })) {
        return "";
      }
    }
    throw Failure{"not activated"};
  }
  if (verb == "rect") return RectOf(Window(arg(1)));
  if (verb == "place") {
    const int left = std::stoi(arg(2));
    const int top = std::stoi(arg(3));
    SetWindowPos(Window(arg(1)), nullptr, left, top, std::stoi(arg(4)) - left, std::stoi(arg(5)) - top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return "";
  }
  if (verb == "edit-rect") return RectOf(EditBox(Window(arg(1)), arg(2)));
  if (verb == "edit-text") return Escape(Utf8(TextOf(EditBox(Window(arg(1)), arg(2)))));
  if (verb == "set-edit-text") {
    SendMessageW(EditBox(Window(arg(1)), arg(2)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(arg(3)).c_str()));
    return "";
  }
  if (verb == "combo-items") {
    const HWND combo = ComboBox(Window(arg(1)), std::stoi(arg(2)));
    std::string items;
    const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::wstring item(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
      item.resize(
          static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
      items += (i == 0 ? "" : "\t") + Escape(Utf8(item));
    }
    return items;
  }
  if (verb == "keys") {
    for (std::size_t i = 1; i < command.size(); ++i) Press(command[i]);
    return "";
  }
  if (verb == "move") {
    MoveMouse(std::stoi(arg(1)), std::stoi(arg(2)));
    return "";
  }
  if (verb == "clip-set") {
    const std::wstring text = Wide(arg(1));
    OpenClipboardFor open;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* memory = static_cast<wchar_t*>(GlobalLock(block));
    std::copy(text.begin(), text.end(), memory);
    memory[text.size()] = L'\0';
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    return "";
  }
  if (verb == "clip-get") {
    OpenClipboardFor open;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto* text = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    const std::string copy = text != nullptr ? Escape(Utf8(text)) : "";
    if (text != nullptr) GlobalUnlock(data);
    return copy;
  }
  if (verb == "clip-formats") {
    OpenClipboardFor open;
    std::string formats;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
      wchar_t name[256] = {};
      const std::string shown =
          GetClipboardFormatNameW(format, name, 256) > 0 ? Utf8(name) : std::to_string(format);
      formats += (formats.empty() ? "" : "\t") + Escape(shown);
    }
    return formats;
  }
  if (verb == "settings-write") {
    const std::wstring folder = SettingsPath();
    CreateDirectoryW(folder.c_str(), nullptr);
    const HANDLE file = CreateFileW((folder + L"\\RELAYPAD.INI").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw Failure{"settings file not written"};
    DWORD written = 0;
    WriteFile(file, arg(1).data(), static_cast<DWORD>(arg(1).size()), &written, nullptr);
    CloseHandle(file);
    return "";
  }
  if (verb == "settings-read") {
    const HANDLE file = CreateFileW((SettingsPath() + L"\\RELAYPAD.INI").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw Failure{"no settings file"};
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return Escape(bytes);
  }
  if (verb == "settings-delete") {
    DeleteFileW((SettingsPath() + L"\\RELAYPAD.INI").c_str());
    return "";
  }
  if (verb == "close") {
    PostMessageW(Window(arg(1)), WM_CLOSE, 0, 0);
    return "";
  }
  if (verb == "kill") {
    DWORD process = 0;
    GetWindowThreadProcessId(Window(arg(1)), &process);
    const HANDLE handle = OpenProcess(PROCESS_TERMINATE, FALSE, process);
    if (handle == nullptr || !TerminateProcess(handle, 1)) throw Failure{"process not ended"};
    CloseHandle(handle);
    return "";
  }
  if (verb == "classes") {
    std::string classes;
    for (HWND child : Descendants(Window(arg(1)))) classes += (classes.empty() ? "" : "\t") + Utf8(ClassOf(child));
    return classes;
  }
  if (verb == "child-text") return Escape(Utf8(TextOf(Descendant(Window(arg(1)), arg(2)))));
  if (verb == "set-child-text") {
    SendMessageW(Descendant(Window(arg(1)), arg(2)), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(Wide(arg(3)).c_str()));
    return "";
  }
  if (verb == "keys-down") {
    std::string down;
    for (int key = 1; key < 256; ++key) {
      if ((GetAsyncKeyState(key) & 0x8000) != 0) {
        char code[8];
        std::snprintf(code, sizeof code, "%02X", key);
        down += (down.empty() ? "" : "\t") + std::string(code);
      }
    }
    return down;
  }
  if (verb == "hang") {
    PostMessageW(Window(arg(1)), kHangMessage, static_cast<WPARAM>(std::stoul(arg(2))), 0);
    return "";
  }
  if (verb == "copy-and-hang") {
    PostMessageW(Window(arg(1)), kCopyAndHangMessage, static_cast<WPARAM>(std::stoul(arg(2))), 0);
    return "";
  }
  if (verb == "close-at") {
    PostMessageW(Window(arg(1)), kCloseAtMessage, static_cast<WPARAM>(std::stoul(arg(2))), 0);
    return "";
  }
  if (verb == "console-text") return Escape(ConsoleText(ProcessNamed(arg(1))));
  throw Failure{"unknown command " + verb};
}

void Write(const std::string& line) {
  DWORD written = 0;
  const std::string out = line + "\n";
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

}  // namespace

// The receiver window's state: the edit box it watches and when it closes itself.
struct Receiver {
  HWND field = nullptr;
  HWND focused = nullptr;  // the field that had the focus when the window lost the activation
  std::size_t closeAt = 0;
};

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* receiver = reinterpret_cast<Receiver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case kHangMessage:
      Sleep(static_cast<DWORD>(wParam));
      return 0;
    case kCloseAtMessage:
      receiver->closeAt = wParam;
      return 0;
    case kCopyAndHangMessage:
      if (OpenClipboard(window)) {
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, nullptr);
        CloseClipboard();
      }
      Sleep(static_cast<DWORD>(wParam));
      return 0;
    case WM_RENDERFORMAT: {
      const std::size_t bytes = sizeof kRenderedText;
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
      std::memcpy(GlobalLock(block), kRenderedText, bytes);
      GlobalUnlock(block);
      SetClipboardData(CF_UNICODETEXT, block);
      return 0;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE && receiver != nullptr && receiver->closeAt > 0 &&
          reinterpret_cast<HWND>(lParam) == receiver->field &&
          static_cast<std::size_t>(GetWindowTextLengthW(receiver->field)) >= receiver->closeAt) {
        DestroyWindow(window);
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE && receiver != nullptr) receiver->focused = GetFocus();
      return 0;
    case WM_SETFOCUS:
      // Activated, the window hands the focus on to the field that had it, as a dialog does.
      if (receiver != nullptr) SetFocus(IsChild(window, receiver->focused) ? receiver->focused : receiver->field);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int RunReceiver(const wchar_t* title) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ReceiverProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"RelayPadTestReceiver";
  RegisterClassW(&windowClass);
  const HWND window = CreateWindowExW(0, windowClass.lpszClassName, title, WS_OVERLAPPEDWINDOW, 520, 120, 480, 200,
                                      nullptr, nullptr, instance, nullptr);
  Receiver receiver;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&receiver));
  const DWORD fieldStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  receiver.field =
      CreateWindowExW(0, L"Edit", L"", fieldStyle, 10, 10, 440, 24, window, nullptr, instance, nullptr);
  CreateWindowExW(0, L"Edit", L"", fieldStyle | ES_PASSWORD, 10, 50, 440, 24, window, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  SetFocus(receiver.field);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab moves between the two fields, as in a dialog.
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return 0;
}

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count == 3 && std::wstring(arguments[1]) == L"window") return RunReceiver(arguments[2]);
  LocalFree(arguments);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  std::string pending;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(input, chunk, sizeof chunk, &read, nullptr) && read > 0) {
    pending.append(chunk, read);
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      try {
        const std::string answer = Answer(Fields(line));
        Write(answer.empty() ? "ok" : "ok\t" + answer);
      } catch (const Failure& failure) {
        Write("error\t" + Escape(failure.message));
      } catch (const std::exception& error) {
        Write("error\t" + Escape(error.what()));
      }
    }
  }
  return 0;
}
