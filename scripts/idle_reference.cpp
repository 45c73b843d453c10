// The yardsticks of scripts/idle_cpu.sh: a plain Qt window that ticks what the
// alarm monitor shows (the clock, the time left and the due time in three
// bordered labels, every 250 ms, each label set only when its text changes);
// with the argument "second", the same window ticking once a second, what a
// minimized monitor counting down in its caption should cost at most; with
// "title", the same window minimized, its title counting down once a second
// and nothing else, what such a countdown costs on its own; with "bare", the
// same window with nothing ticking, which is what a monitor nobody sees
// should cost.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("idle reference");
    window.setFixedSize(339, 134);
    const QDateTime due = QDateTime::currentDateTime().addSecs(27 * 3600);
    QLabel* labels[3];
    for (int i = 0; i < 3; ++i) {
        labels[i] = new QLabel(&window);
        labels[i]->setGeometry(8 + i * 104, 0, 97, 17);
        labels[i]->setFrameStyle(QFrame::Box);
        labels[i]->setAlignment(Qt::AlignCenter);
    }
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const QDateTime now = QDateTime::currentDateTime();
        const QString texts[3] = {now.toString("HH:mm:ss"),
                                  QString::number(qRound(now.secsTo(due) / 86400.0)) + " days",
                                  due.toString("HH:mm:ss")};
        for (int i = 0; i < 3; ++i)
            if (labels[i]->text() != texts[i]) labels[i]->setText(texts[i]);
    });
    QTimer title;
    QObject::connect(&title, &QTimer::timeout, [&] {
        const int left = static_cast<int>(QDateTime::currentDateTime().secsTo(due) % 86400);
        window.setWindowTitle(
            QString::asprintf("%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60));
    });
    if (argc < 2) {
        tick.start(250);
    } else if (std::strcmp(argv[1], "second") == 0) {
        tick.start(1000);
    } else if (std::strcmp(argv[1], "title") == 0) {
        title.start(1000);
        window.showMinimized();
        return app.exec();
    }
    window.show();
    return app.exec();
}
