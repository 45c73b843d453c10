// The yardstick for the calculator's start-up: a plain Qt window with 40
// buttons and a label in the system's fixed font. It exits as soon as the
// window is shown and painted, so that its whole run is its start-up.
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>

namespace {

// Ends the program once the window has been painted, as the calculator does
// when the benchmark starts it: the end is queued behind the paint.
class EndAfterFirstPaint : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                this, [] { std::_Exit(0); }, Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    auto* display = new QLabel(QStringLiteral("0.000000000"));
    display->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->addWidget(display, 0, 0, 1, 5);
    for (int i = 0; i < 40; ++i)
        grid->addWidget(new QPushButton(QString::number(i)), 1 + i / 5, i % 5);
    EndAfterFirstPaint end;
    window.installEventFilter(&end);
    window.show();
    return app.exec();
}
