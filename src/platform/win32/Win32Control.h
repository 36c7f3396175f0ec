// One control of a form on a window of the system's control classes (EDIT, COMBOBOX, BUTTON, ...).
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/win32/Win32Api.h"

namespace relaypad::platform::win32 {

class FormsRuntime;
class Win32Form;

class Win32Control final : public Control {
 public:
  // `parent`: the window that holds it (the form's client window or a strip). Throws PlatformError.
  Win32Control(FormsRuntime& runtime, Win32Form& form, const ControlDesign& design, HWND parent,
               Win32Control* container);
  ~Win32Control() override;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  ControlKind Kind() const { return kind_; }
  HWND Window() const { return window_; }
  Win32Control* Container() const { return container_; }
  // Whether the control can ever take the keyboard focus.
  bool TakesFocus() const;
  bool IsDefaultButton() const { return defaultButton_; }
  bool IsCancelButton() const { return cancelButton_; }
  // A label's access key (AccessKeys.h); 0 for none.
  char32_t AccessKey() const;
  // A strip docked along the frame's top edge: the frame gives it its width.
  void MarkDocked() { docked_ = true; }
  bool IsDocked() const { return docked_; }

  // Takes the font made at the runtime's new dpi and scales its place from `from` to `to` dpi.
  void ChangeDpi(int from, int to);

  // The height of a line in the window's font: an owner-drawn list's entries and field (WM_MEASUREITEM).
  static int LineHeight(HWND window);
  // A notification the control sent its parent (WM_COMMAND), a scroll (WM_VSCROLL), a drawing (WM_DRAWITEM).
  void Notified(WORD code);
  void Scrolled(WORD request, int position);
  void Draw(const DRAWITEMSTRUCT& item) const;

  std::string Text() const override;
  void SetText(std::string_view text) override;
  std::string SelectedText() const override;
  void ReplaceSelection(std::string_view text) override;
  int ListCount() const override;
  std::string ListItem(int index) const override;
  void AddItem(std::string_view text, int index) override;
  void RemoveItem(int index) override;
  void ClearList() override;
  int ListIndex() const override;
  void SetListIndex(int index) override;
  bool Checked() const override;
  void SetChecked(bool checked) override;
  int Value() const override;
  void SetValue(int value) override;
  void SetRange(int minimum, int maximum) override;
  void Move(int left, int top, int width, int height) override;
  Rect Bounds() const override;
  void SetVisible(bool visible) override;
  bool IsVisible() const override;
  bool IsEnabled() const override;
  void SetFocus() override;
  bool HasFocus() const override;
  int HeightForLines(int lines) const override;

 private:
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Typed characters go to the KeyPress handler; false when it swallowed the character.
  bool TypedCharacter(WPARAM& character);
  // Runs an edit that the user makes and undoes it when it takes the text beyond the byte limit.
  LRESULT WithinByteLimit(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The window that holds the text being edited: the edit box itself, or a combo box's field.
  HWND EditWindow() const;
  std::wstring WideText(HWND window) const;
  int ShownPosition() const;
  void ApplyScrollBar();
  void DrawLabel(HDC dc, const RECT& area) const;
  void DrawEntry(const DRAWITEMSTRUCT& item) const;
  void SetFont(BOOL redraw);
  // The design's font, or the forms' font, at the runtime's dpi.
  HFONT DesignedFont() const;
  static TEXTMETRICW FontMetrics(HWND window);
  // A label's least height: its font's line, and the access key's underline below the baseline.
  int LabelLineHeight() const;

  FormsRuntime& runtime_;
  Win32Form& form_;
  const std::string name_;
  const int index_;
  const ControlKind kind_;
  Win32Control* const container_;
  const bool defaultButton_;
  const bool cancelButton_;
  const bool centred_;
  const bool sorted_;
  const std::size_t maxBytes_;
  std::string caption_;
  const std::string fontFace_;
  const double fontPoints_;
  HWND window_ = nullptr;
  HWND field_ = nullptr;  // a combo box's edit field
  bool docked_ = false;
  wchar_t highSurrogate_ = 0;  // the first half of a typed character beyond the BMP
  bool closingList_ = false;   // the Enter or Esc being typed was pressed while the list was open
  bool listByAlt_ = false;     // Alt+Down or Alt+Up opened or closed the list while Alt is held
  int minimum_ = 0;
  int maximum_ = 0;
  int value_ = 0;
};

}  // namespace relaypad::platform::win32
