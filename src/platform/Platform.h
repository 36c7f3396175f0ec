// The seam between RelayPad and the desktop it runs on.
//
// Everything above this header (core, engine, ui) sees the desktop only through
// the interfaces declared here. Each backend (sim, qt, x11, ...) implements some
// of them; a CMake target picks the backends. Texts cross this seam as UTF-8 in
// the engine's form: a line break is CR LF. Backends translate at their edges.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace relaypad::platform {

// Opaque handles, compared only for equality and with 0 (no window, no task).
using WindowHandle = std::uint64_t;
using TaskHandle = std::uint64_t;

// One coordinate space for every point and rectangle that crosses this seam, the window system's and the
// forms' alike: the forms' pixels. On a scaled screen (Qt's scale factors, a high desktop dpi) these are the
// forms runtime's logical pixels, device pixels divided by the screen's scale; a backend that reads device
// pixels converts them (ScreenPixels.h). Twips convert to them at Forms::Dpi().
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A platform service failed; the message names the service, never the text it carried.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text too large for the control, list entry or clipboard that was to take it.
class TextTooLarge : public PlatformError {
 public:
  TextTooLarge() : PlatformError("text too large") {}
};

// Keys GetAsyncKeyState answers for, and the bits of its answer.
inline constexpr int kVkRightButton = 2;
inline constexpr int kVkShift = 16;
inline constexpr int kKeyDown = 0x8000;          // the key is down now
inline constexpr int kKeyPressedSince = 0x0001;  // pressed since the previous call for it

// ---------------------------------------------------------------------------
// The window system: other programs' top-level windows, the cursor, the keys.
class WindowSystem {
 public:
  WindowSystem() = default;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
  virtual ~WindowSystem() = default;

  // The active top-level window of whichever program; 0 when there is none.
  virtual WindowHandle GetActiveWindow() = 0;
  // The cursor position on the screen; (0, 0) when it cannot be read.
  virtual Point GetCursorPos() = 0;
  // The top-level window under the screen point; GetDesktopHwnd() over the bare desktop and where the system
  // cannot tell.
  virtual WindowHandle WindowFromPoint(Point screen) = 0;
  // The desktop window; never 0.
  virtual WindowHandle GetDesktopHwnd() = 0;
  // The task (owning process) of a window; 0 for the desktop, an unknown owner or a vanished window.
  virtual TaskHandle GetWindowTask(WindowHandle window) = 0;
  // Every top-level window from the top of the stacking order down; a window that vanishes meanwhile is left out.
  virtual std::vector<WindowHandle> TopLevelWindows() = 0;
  // Whether the window is shown (a minimized window counts); false for a vanished window.
  virtual bool IsWindowVisible(WindowHandle window) = 0;
  // Whether the handle still names a window.
  virtual bool IsWindow(WindowHandle window) = 0;
  // The title, cut to 255 bytes as the Japanese code page counts; "" for none or a vanished window.
  virtual std::string GetWindowText(WindowHandle window) = 0;
  // Restores a minimized window, raises and activates it, and waits until it is active; false when it did not
  // become active.
  virtual bool RaiseAndActivate(WindowHandle window) = 0;
  // Keeps the window above all others while `above` holds; a refusal of the window system is ignored.
  virtual void SetKeepAbove(WindowHandle window, bool above) = 0;
  // For kVkRightButton or kVkShift: kKeyDown while down, plus kKeyPressedSince when pressed since the previous
  // call; 0 otherwise, and where the system cannot tell.
  virtual int GetAsyncKeyState(int virtualKey) = 0;
  // Whether the mouse task samples the cursor at this pass. A backend may answer false while nothing but pointer
  // motion has come from the window system since a sample made moments ago; it then wakes the event pump for a
  // pass where it is due. Never fails.
  virtual bool PointerSampleDue() { return true; }
  // The folder that holds the settings file; it may not exist yet.
  virtual std::string ProfileDirectory() = 0;
};

// ---------------------------------------------------------------------------
// How far a delivery into another program's window came.
enum class SendResult {
  Delivered,        // every key reached the receiver, or it fetched the paste text
  ReceiverLost,     // the receiver is gone, no longer active or no longer gets the keys; the rest was not sent
  Stopped,          // the run was asked to end (QuitRequest.h); what was typed stays
  PasteNotFetched,  // the paste key went out but the receiver did not fetch the text in time
};

// The keystroke sender: types a key description (see KeyDescription.h).

class KeystrokeSender {
 public:
  KeystrokeSender() = default;
  KeystrokeSender(const KeystrokeSender&) = delete;
  KeystrokeSender& operator=(const KeystrokeSender&) = delete;
  virtual ~KeystrokeSender() = default;

  // Types the description into `receiver`, which must be the active window and hold the keyboard, and returns
  // once the keys are delivered in order (none is translated differently from how it was meant, however late the
  // receiver reads it); ReceiverLost as soon as it is gone, no longer active or no longer gets the keys, Stopped
  // as soon as the run was asked to end (QuitRequest.h), and the rest is not typed. Throws PlatformError when keys
  // cannot be sent at all (a malformed description included) or another program changed the keyboard map
  // meanwhile.
  virtual SendResult SendKeys(WindowHandle receiver, std::string_view description) = 0;
};

// ---------------------------------------------------------------------------
// The clipboard.
struct ClipboardText {
  std::string text;     // "" when the clipboard holds no text
  bool secret = false;  // marked as a secret by a password manager
};

// Everything the clipboard held, kept so that a paste delivery can put it back.
class ClipboardSnapshot {
 public:
  virtual ~ClipboardSnapshot() = default;
};

class Clipboard {
 public:
  Clipboard() = default;
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;
  virtual ~Clipboard() = default;

  // The clipboard's text as it is now. Throws PlatformError when it cannot be read, TextTooLarge when it is too
  // large.
  virtual ClipboardText Read() = 0;
  // A count that moves whenever what Read() reports may have changed, so that Read() and the comparison of texts
  // are needed only then. Never fails.
  virtual std::uint64_t ChangeCount() = 0;
  // Replaces the clipboard's content with the text. Throws PlatformError on failure.
  virtual void SetText(std::string_view text) = 0;

  // Every format the clipboard (and, where the system has one, the paste selection) holds. Throws PlatformError.
  virtual std::unique_ptr<ClipboardSnapshot> Save() = 0;
  // Offers the text where the paste key takes it from, as temporary content that Read() does not report.
  // Throws PlatformError on failure.
  virtual void OfferPasteText(std::string_view text) = 0;
  // Called just before the paste key goes out: where the system does not say who fetched, only fetches from now
  // on count as the receiver's (a clipboard watcher's fetch of the fresh offer does not). Throws PlatformError.
  virtual void BeforePasteKey() = 0;
  // Waits until a program of `receiver` has fetched the offered text and a short quiet period has passed
  // (Delivered), or an upper bound ran out (PasteNotFetched; longer while the receiver's process is stopped), or
  // the run was asked to end (Stopped, QuitRequest.h). Without a fetch the receiver's late request gets the
  // offered text, never what Restore() puts back: where the system tells requestors apart, the receiver's;
  // elsewhere the first one, Restore() then putting back a moment after it (or after a bound).
  virtual SendResult WaitForPasteFetch(TaskHandle receiver) = 0;
  // Puts the saved content back where RelayPad's offer still stands (a newer copy by another program stays);
  // RelayPad goes on serving it where the system needs an owner. Throws PlatformError.
  virtual void Restore(const ClipboardSnapshot& saved) = 0;
};

// ---------------------------------------------------------------------------
// The forms runtime: RelayPad's own windows, built from designs.
//
// Designs are in twips (1440 an inch); at run time every position and size is in pixels.

enum class FormKind {
  MdiFrame,  // top-level multiple-document frame; shows its child's menu bar and window text
  MdiChild,  // the frame's one child, kept maximized by the frame's resize step
  Dialog,    // fixed-size dialog with a title bar, no minimize or maximize box
  Hidden,    // never shown; owns popup menus
};

enum class ControlKind {
  Label,
  EditBox,           // single-line
  MultiLineEditBox,  // vertical scroll bar, long lines wrap
  ComboBox,          // drop-down list with an editable field
  CheckBox,
  Button,
  SpinScrollBar,  // small vertical scroll bar used as a spin control: its up arrow raises the value
  Strip,          // container docked to the frame's top edge, full width
  Icon,           // the program's icon
  Shape,          // decorative rectangle
  Line,           // separator from (left, top) to (left + width, top + height)
};

enum class Align { Left, Centre };

struct ControlDesign {
  std::string name;
  ControlKind kind = ControlKind::Label;
  std::string caption;  // a "(&X)" marks the access key X; a label's key focuses the next control in the list
  int left = 0, top = 0, width = 0, height = 0;  // twips, in the parent's client area
  int index = -1;                                // member `index` of a control array when >= 0
  std::string parent;                            // containing control (a strip's buttons); "" for the form
  bool visible = true;
  bool tabStop = true;           // designs list controls in tab order
  bool sorted = false;           // a combo box keeps its list sorted
  bool whiteBackground = false;  // a field drawn on white, where the desktop's colours let it read well
  bool defaultButton = false;
  bool cancelButton = false;
  Align align = Align::Left;
  std::string fontFace;  // "" for the form's font; the backend may substitute a face it has
  double fontPoints = 0;
  int maxBytes = 0;  // an edit box refuses input beyond this many bytes (Japanese code page); 0 for no limit
};

// A control of the kind at its place (twips), with everything else as a design starts it.
inline ControlDesign ControlAt(std::string name, ControlKind kind, std::string caption, int left, int top,
                               int width, int height) {
  ControlDesign control;
  control.name = std::move(name);
  control.kind = kind;
  control.caption = std::move(caption);
  control.left = left;
  control.top = top;
  control.width = width;
  control.height = height;
  return control;
}

struct MenuDesign {
  std::string name;
  std::string caption;  // "-" for a separator
  std::vector<MenuDesign> items;
};

struct FormDesign {
  std::string name;
  FormKind kind = FormKind::Dialog;
  std::string caption;
  int left = 0, top = 0, width = 0, height = 0;  // outer geometry, twips
  bool icon = false;                             // carries the program's icon
  std::vector<ControlDesign> controls;
  std::vector<MenuDesign> menus;
};

enum class WindowState { Normal, Minimized, Maximized };

struct ControlHandlers {
  std::function<void()> Click;
  std::function<void()> DropDown;  // before a combo box's list opens
  std::function<void()> GotFocus;
  std::function<void()> Change;           // a scroll bar's value changed
  std::function<void(int& ch)> KeyPress;  // a typed character (13 Enter, 10 Ctrl+Enter); set it to 0 to swallow
};

class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  ControlHandlers on;

  // The caption of a label, check box or button; the text of an edit box or of a combo box's field.
  virtual std::string Text() const = 0;
  // Sets it. Throws TextTooLarge when the control cannot hold the text (nothing changes then).
  virtual void SetText(std::string_view text) = 0;

  // Edit boxes: the selected text, "" when nothing is selected.
  virtual std::string SelectedText() const = 0;
  // Replaces the selection (inserts at the caret when none); the caret ends after it. Throws TextTooLarge.
  virtual void ReplaceSelection(std::string_view text) = 0;

  // Combo boxes: the list. Indexes count from 0; an index out of range is ignored (ListItem gives "").
  virtual int ListCount() const = 0;
  virtual std::string ListItem(int index) const = 0;
  // Inserts at `index` (-1 appends; a sorted list puts it in its place). Throws TextTooLarge.
  virtual void AddItem(std::string_view text, int index) = 0;
  virtual void RemoveItem(int index) = 0;
  virtual void ClearList() = 0;              // the field's text becomes empty too
  virtual int ListIndex() const = 0;         // -1 when none is selected
  virtual void SetListIndex(int index) = 0;  // the field shows the entry; -1 selects none

  // Check boxes.
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;

  // Scroll bars.
  virtual int Value() const = 0;
  virtual void SetValue(int value) = 0;  // clamped to the range; runs on.Change when it changed
  virtual void SetRange(int minimum, int maximum) = 0;

  // Geometry in pixels of the parent's client area. A combo box keeps the height the system gives it; a label
  // is never made lower than one line of its text.
  virtual void Move(int left, int top, int width, int height) = 0;
  virtual Rect Bounds() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetFocus() = 0;  // ignored when the control cannot take the focus now
  virtual bool HasFocus() const = 0;
  // Multi-line edit boxes: the height that shows that many lines of text in full, frame included; 0 for
  // other kinds.
  virtual int HeightForLines(int lines) const = 0;
};

class MenuItem {
 public:
  MenuItem() = default;
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;
  virtual ~MenuItem() = default;

  std::function<void()> Click;

  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;
};

struct FormHandlers {
  std::function<void()> Load;    // once, when first shown, before the first Resize
  std::function<void()> Resize;  // every size change, the first display included
  std::function<void()> Unload;  // once, when closed
};

class Form {
 public:
  Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form() = default;

  FormHandlers on;

  // A control of the design; throws std::out_of_range for a name (and index) the design lacks.
  virtual Control& Get(std::string_view name, int index = -1) = 0;
  // A menu item of the design; throws std::out_of_range for a name the design lacks.
  virtual MenuItem& Menu(std::string_view name) = 0;

  // The caption; for an MDI child, its window text.
  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  // The form's top-level window in the window system; 0 while it is not shown, and where the window system
  // lists RelayPad's windows under handles of its own (Wayland), until it lists this one.
  virtual WindowHandle Handle() const = 0;

  // Shows the form modeless (running Load the first time, then Resize).
  virtual void Show() = 0;
  // Shows the form modally; returns once it has closed.
  virtual void ShowModal() = 0;
  // Closes the form: runs Unload (an MDI frame unloads its child first) and destroys its window.
  virtual void Close() = 0;

  virtual WindowState State() const = 0;
  virtual void SetState(WindowState state) = 0;
  // The outer rectangle in screen pixels; before the first show, the design's.
  virtual Rect OuterRect() const = 0;
  virtual void MoveOuter(const Rect& outer) = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // The point size of the form's font.
  virtual double FontPoints() const = 0;
  // The client area is kept at least this large, against the user and the window system (an MDI child's frame
  // grows for it); ignored where the system keeps no minimum.
  virtual void SetMinimumClientSize(int width, int height) = 0;
  virtual Point ScreenToClient(Point screen) const = 0;
  // The visible control whose rectangle holds the client point; nullptr for none.
  virtual Control* ChildAt(Point client) = 0;
  // Opens the submenu at `position` of the menu bar at the screen point and returns when it closes;
  // a chosen item's Click runs from a later event delivery.
  virtual void TrackPopupMenu(int position, Point screen) = 0;
};

class Forms {
 public:
  Forms() = default;
  Forms(const Forms&) = delete;
  Forms& operator=(const Forms&) = delete;
  virtual ~Forms() = default;

  // Runs when the session asks every program to save its state now; the run goes on.
  std::function<void()> SaveRequested;

  // Whether a signal, the session or the system asked the run to end; stays true once asked. A modal form,
  // message box or popup menu open then closes as by Cancel, and none opens afterwards.
  virtual bool QuitRequested() const = 0;

  // Creates the form, hidden; an MDI child needs its frame as `parent`. Throws PlatformError when it cannot.
  virtual std::unique_ptr<Form> CreateForm(const FormDesign& design, Form* parent) = 0;
  // Delivers every pending event, running each handler to its end; waits up to `wait` for the first when none
  // is pending (woken early by input, clipboard and window changes). Returns the number of forms still open.
  virtual int PumpEvents(std::chrono::milliseconds wait) = 0;
  // Shows the text with the exclamation icon and an OK button; returns when it is closed.
  virtual void MessageBox(std::string_view text) = 0;
  // The warning beep.
  virtual void Beep() = 0;
  // Whether Shift was held with the key whose KeyPress handler runs now, as that key's own event tells (the
  // keyboard may have moved on since); meaningful only inside a KeyPress handler.
  virtual bool ShiftWithKey() const = 0;
  // Logical pixels an inch of the screen.
  virtual int Dpi() const = 0;
  // The height of one menu line in pixels.
  virtual int MenuLineHeight() const = 0;
  // The screens' rectangles in desktop pixels.
  virtual std::vector<Rect> Screens() const = 0;
};

// What one run of RelayPad is given.
struct Platform {
  WindowSystem& windows;
  KeystrokeSender& keys;
  Clipboard& clipboard;
  Forms& forms;
};

}  // namespace relaypad::platform
