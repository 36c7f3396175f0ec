// A Qt text field that receives deliveries in the end-to-end tests and benchmarks.
//
// Usage: relaypad_test_receiver [-geometry WxH+X+Y] TITLE FILE
//
// Shows a QPlainTextEdit (focused) in a QMainWindow titled TITLE and writes the field's whole text, UTF-8 with
// "\n" line breaks, to FILE at start (empty, which tells that the window is up) and after every change, once
// the events of the moment are handled (a burst of keys costs one write, as a field's own work would). Each
// write replaces FILE atomically, so a reader never sees half of a text. -geometry is Qt's own option.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTimer>

namespace {

void WriteWhole(const QString& path, const QByteArray& text) {
  QSaveFile out(path);
  if (out.open(QIODevice::WriteOnly)) {
    out.write(text);
    out.commit();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) return 2;
  const QString path = QString::fromLocal8Bit(argv[2]);

  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8(argv[1]));
  auto* field = new QPlainTextEdit(&window);
  window.setCentralWidget(field);
  QTimer write;
  write.setSingleShot(true);
  write.setInterval(0);
  QObject::connect(&write, &QTimer::timeout, [&] { WriteWhole(path, field->toPlainText().toUtf8()); });
  QObject::connect(field, &QPlainTextEdit::textChanged, &write, qOverload<>(&QTimer::start));
  window.show();
  field->setFocus();
  WriteWhole(path, {});
  return application.exec();
}
