// Start of a program with real windows; screenshots and widget lookup.
#include "platform/qt/qt_app.h"

#include <QApplication>

#include "platform/qt/qt_file_watch.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_style.h"
#include "platform/qt/qt_tray.h"
#include "platform/qt/qt_view.h"
#include "platform/services/real.h"
#include "platform/ui/application.h"

namespace qtv {

// The Qt application must exist before any Qt service or view is made. It lives only for this
// call, so the whole program runs inside it.
int run_application(int argc, char** argv, const std::string& title, std::function<void()> start,
                    const svc::FolderChoice& folders) {
    QApplication qapp(argc, argv);
    // Windows close through the model; the program ends when it says so.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QString::fromStdString(title));
    QApplication::setStyle(new QtStyle);

    // The real services are made first, and the Qt ones then replace some of them. QtSound is
    // handed the sound service it replaces.
    svc::Registry services = svc::make_real_services(svc::executable_folder(), folders);
    services.clipboard = std::make_shared<QtClipboard>();
    services.dialogs = std::make_shared<QtDialogs>();
    services.sound = std::make_shared<QtSound>(services.sound);
    services.printer = std::make_shared<QtPrinter>();
    services.pictures = std::make_shared<QtPictures>();
    services.tray = std::make_shared<QtTray>();
    services.watch = std::make_shared<QtFileWatch>();
    svc::install(services);

    QtView view;
    ui::Application& app = ui::app();
    app.set_view(&view);
    ui::set_app_title(title);
    app.dispatch(start);
    // Forms loaded by `start` are shown before the loop begins.
    app.flush_views();
    view.run_main_loop();
    // The view is detached before `view` goes out of scope, so the application never keeps a
    // pointer to a destroyed view.
    app.set_view(nullptr);
    return app.exit_code;
}

// Returns a null image when no view is running or the form has no window. Views are flushed first,
// so pending changes are drawn.
QImage grab(ui::Form& form) {
    QtView* view = QtView::current();
    if (!view) return {};
    ui::app().flush_views();
    QWidget* window = view->window_for(form);
    if (!window) return {};
    return window->grab().toImage();
}

bool save_screenshot(ui::Form& form, const std::string& png_path) {
    QImage image = grab(form);
    // A null image writes nothing and returns false.
    return !image.isNull() && image.save(QString::fromStdString(png_path), "PNG");
}

QWidget* widget_for(ui::Control& control) {
    QtView* view = QtView::current();
    return view ? view->widget_for(control) : nullptr;
}

}  // namespace qtv
