// The yardstick for the calculator's start-up: a plain Qt window with 40
// buttons and a label in the system's fixed font. It exits as soon as the
// window is shown and painted, so that its whole run is its start-up.
#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    auto* display = new QLabel(QStringLiteral("0.000000000"));
    display->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->addWidget(display, 0, 0, 1, 5);
    for (int i = 0; i < 40; ++i)
        grid->addWidget(new QPushButton(QString::number(i)), 1 + i / 5, i % 5);
    window.show();
    QTimer::singleShot(0, [&window] {
        window.repaint();
        std::_Exit(0);
    });
    return app.exec();
}
