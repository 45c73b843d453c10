/*
 * Puts the program's icon in Qt's system tray: show makes the icon once, drawn as a small clock,
 * and passes its double clicks and context requests to the latest callback it was given; hide
 * hides the icon and drops that callback; popup shows a menu of items at the cursor and returns
 * the chosen item's index.
 */
#include "platform/qt/qt_tray.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace qtv {

namespace {

// The monitor's icon: a small alarm clock.
QIcon clock_icon() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 40, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(8, 6), 5, 5);
    painter.drawEllipse(QPointF(24, 6), 5, 5);
    painter.setBrush(QColor(250, 250, 240));
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.drawEllipse(QPointF(16, 18), 12, 12);
    painter.drawLine(QPointF(16, 18), QPointF(16, 10));
    painter.drawLine(QPointF(16, 18), QPointF(22, 21));
    painter.end();
    return QIcon(p);
}

}  // namespace

QtTray::QtTray() = default;

QtTray::~QtTray() {
    delete icon_;
}

bool QtTray::available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTray::show(const std::string& tip, std::function<void(int)> on_mouse) {
    // The callback is replaced on every call, and the handler below reads on_mouse_ only when an
    // activation comes, so it always calls the latest one.
    on_mouse_ = std::move(on_mouse);
    if (!icon_) {
        icon_ = new QSystemTrayIcon(clock_icon(), this);
        QObject::connect(icon_, &QSystemTrayIcon::activated, this,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (!on_mouse_) return;
                             // A double click passes 0x203 and a context request 0x205; other
                             // reasons pass nothing.
                             if (reason == QSystemTrayIcon::DoubleClick) on_mouse_(0x203);
                             if (reason == QSystemTrayIcon::Context) on_mouse_(0x205);
                         });
    }
    icon_->setToolTip(QString::fromStdString(tip));
    icon_->show();
}

void QtTray::hide() {
    if (icon_) icon_->hide();
    on_mouse_ = nullptr;
}

bool QtTray::shown() {
    return icon_ && icon_->isVisible();
}

int QtTray::popup(const std::vector<Item>& items) {
    QMenu menu;
    std::vector<QAction*> actions;
    for (const Item& item : items) {
        // A separator still takes a place in actions, so each index matches its item's.
        if (item.caption == "-") {
            actions.push_back(menu.addSeparator());
            continue;
        }
        QAction* a = menu.addAction(QString::fromStdString(item.caption));
        a->setCheckable(item.checked);
        a->setChecked(item.checked);
        actions.push_back(a);
    }
    // Blocks in the menu's own loop until it closes; null when nothing was chosen.
    QAction* chosen = menu.exec(QCursor::pos());
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i] == chosen) return static_cast<int>(i);
    // For example, items {"Open", "-", "Exit"} give 2 for Exit and -1 when the menu is dismissed.
    return -1;
}

}  // namespace qtv
