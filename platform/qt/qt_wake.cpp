/*
 * Watches a socket on the application's event loop; each time it is readable, the request picks a
 * form through the dispatcher, the views are brought up to date, and that form's window, if shown,
 * is restored, raised and activated.
 */
#include "platform/qt/qt_wake.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "platform/qt/qt_view.h"
#include "platform/ui/application.h"

namespace qtv {

void raise_on_request(int fd, std::function<ui::Form*()> request) {
    if (fd < 0 || !qApp) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [request = std::move(request)] {
        ui::Form* form = nullptr;
        ui::app().dispatch([&] { form = request(); });
        // Flushed before the window is looked up, so the view shows what the request changed.
        ui::app().flush_views();
        QtView* view = QtView::current();
        QWidget* window = form && form->loaded() && view ? view->window_for(*form) : nullptr;
        if (!window || !window->isVisible()) return;
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
    });
}

}  // namespace qtv
