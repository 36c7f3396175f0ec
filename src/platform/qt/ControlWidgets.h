// Qt widgets with the behaviour RelayPad's controls need.
#pragma once

#include <QComboBox>
#include <QValidator>
#include <cstddef>
#include <functional>

namespace relaypad::platform::qt {

// An editable drop-down list that runs a handler before its list opens (the handler may refill the list).
class DropDownComboBox final : public QComboBox {
 public:
  explicit DropDownComboBox(QWidget* parent);

  std::function<void()> beforePopup;

  void showPopup() override;
};

// Refuses an edit that makes the text longer than a number of bytes in the Japanese code page. A longer text
// set by the program stays as it is.
class Cp932LengthValidator final : public QValidator {
 public:
  Cp932LengthValidator(std::size_t maxBytes, QObject* parent);

  State validate(QString& input, int& position) const override;

 private:
  std::size_t maxBytes_;
};

}  // namespace relaypad::platform::qt
