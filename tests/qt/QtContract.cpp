// The forms contract on Qt's offscreen platform.
#include <QApplication>
#include <QMetaObject>
#include <QTest>
#include <cctype>

#include "FormsContract.h"
#include "TestForms.h"
#include "platform/qt/QtMenuItem.h"

namespace relaypad::platform::contract {
namespace {

class QtBackend final : public FormsBackend {
 public:
  Forms& Runtime() override { return qt::test::TestForms(); }
  void Settle() override { qt::test::Settle(); }
  // The form is not used: the key goes to the application's focused widget, so a control must have
  // the focus first. Qt numbers letter keys by their capitals, hence toupper: 'l' becomes Key_L.
  void PressAccessKey(Form&, char key) override {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "the keys go to the focused control";
    QTest::keyClick(focus, static_cast<Qt::Key>(std::toupper(key)), Qt::AltModifier);
  }
  void PostMenuChoice(Form& form, std::string_view item) override {
    QAction* action = dynamic_cast<qt::QtMenuItem&>(form.Menu(item)).Action();
    // Queued, so that the handler runs in a later event delivery and what it throws arises there,
    // not in this call.
    QMetaObject::invokeMethod(
        action, [action] { action->trigger(); }, Qt::QueuedConnection);
  }
};

std::unique_ptr<FormsBackend> MakeQt() { return std::make_unique<QtBackend>(); }

INSTANTIATE_TEST_SUITE_P(Qt, FormsContract, testing::Values(Backend{"qt", &MakeQt}), BackendName);

}  // namespace
}  // namespace relaypad::platform::contract
