// One control of a form on a Qt widget.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/Platform.h"
#include "platform/qt/Runtime.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace relaypad::platform::qt {

class DropDownComboBox;

class QtControl final : public QObject, public Control {
 public:
  // `client`: the form's client widget, against which visibility is judged. `inDialog`: Enter presses the
  // focused button as the default.
  QtControl(Runtime& runtime, const ControlDesign& design, QWidget& parent, QWidget& client, int dpi,
            bool inDialog);
  ~QtControl() override;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  ControlKind Kind() const { return kind_; }
  QWidget& Widget() const { return *widget_; }
  // Whether the control can ever take the keyboard focus.
  bool TakesFocus() const;
  // A label's access key focuses the buddy.
  void SetBuddy(QtControl& buddy);
  // A strip docked by its form keeps the width the form gives it, and its own height.
  void MarkDocked();
  // The push button of a Button control; nullptr for other kinds.
  QPushButton* Button() const { return button_; }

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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateWidget(const ControlDesign& design, QWidget& parent, bool inDialog);
  void ShowCaption();
  // The field text and the selected entry, put back after a list change that Qt would let alter them.
  void KeepFieldAcross(const std::function<void()>& listChange);

  Runtime& runtime_;
  const std::string name_;
  const int index_;
  const ControlKind kind_;
  QPointer<QWidget> client_;
  std::string caption_;
  bool hasBuddy_ = false;
  bool docked_ = false;
  bool sorted_ = false;

  QPointer<QWidget> widget_;
  QLabel* label_ = nullptr;
  QLineEdit* lineEdit_ = nullptr;
  QPlainTextEdit* textEdit_ = nullptr;
  DropDownComboBox* combo_ = nullptr;
  QCheckBox* checkBox_ = nullptr;
  QPushButton* button_ = nullptr;
  QScrollBar* scrollBar_ = nullptr;
};

}  // namespace relaypad::platform::qt
