// A Qt text field for the keystroke tests: it writes its whole text to the file on every change.
// Usage: relaypad_qt_receiver FILE TITLE
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) return 2;
  const QString file = QString::fromLocal8Bit(argv[1]);
  QPlainTextEdit edit;
  edit.setWindowTitle(QString::fromUtf8(argv[2]));
  QObject::connect(&edit, &QPlainTextEdit::textChanged, [&] {
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(edit.toPlainText().toUtf8());
  });
  edit.show();
  QFile(file).open(QIODevice::WriteOnly);  // the empty file tells the test the field is up
  return application.exec();
}
