#pragma once
// What the GUI tests of the calculator's windows share: the Qt application,
// fresh fakes and a Qt view for each test, the folder for screenshots and
// real mouse input sent to rendered widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_view.h"
#include "platform/services/fakes.h"
#include "platform/ui/application.h"

namespace guitest {

// The folder for screenshots (QUORVANT_ARTIFACTS, else the current folder).
inline std::string artifacts() {
    const char* dir = std::getenv("QUORVANT_ARTIFACTS");
    std::string d = dir && *dir ? dir : ".";
    QDir().mkpath(QString::fromStdString(d));
    return d;
}

inline void send_mouse(QWidget* w, QEvent::Type type, Qt::MouseButtons buttons) {
    QPointF at = QRectF(w->rect()).center();
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A left click in the middle of the widget.
inline void mouse_click(QWidget* w) {
    send_mouse(w, QEvent::MouseButtonPress, Qt::LeftButton);
    send_mouse(w, QEvent::MouseButtonRelease, Qt::NoButton);
}

// A left double click in the middle of the widget, with the events a real
// double click sends.
inline void mouse_double_click(QWidget* w) {
    mouse_click(w);
    send_mouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton);
    send_mouse(w, QEvent::MouseButtonRelease, Qt::NoButton);
}

// Runs `azione`, which shows one message box, through the real message
// boxes: the box is photographed into `file`, answered with its first key,
// and its text returned.
inline std::string messaggio_fotografato(const std::string& file,
                                         const std::function<void()>& azione) {
    auto finte = svc::get().dialogs;
    svc::get().dialogs = std::make_shared<qtv::QtDialogs>();
    QString testo;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        testo = box->text();
        box->grab().save(QString::fromStdString(file));
        box->buttons().front()->click();
    });
    azione();
    svc::get().dialogs = finte;
    return testo.toStdString();
}

// Fresh fakes, shared state and a Qt view for each test; start() runs the
// calculator's start procedure and keeps its main window in form_.
class CalcGuiTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!qApp) {
            static int argc = 1;
            static char name[] = "test_qt";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override {
        fakes_ = svc::install_fakes();
        fakes_.dialogs->default_answer = 1;
        ui::app().reset();
        calc::reset_shared();
        calc::ripristina_file_stato();
        view_ = std::make_unique<qtv::QtView>();
        ui::app().set_view(view_.get());
    }
    void TearDown() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
    }
    void start() {
        ui::app().dispatch([] { calc::Main(); });
        form_ = ui::app().loaded_form<calc::Form1>();
    }
    svc::Fakes fakes_;
    std::unique_ptr<qtv::QtView> view_;
    calc::Form1* form_ = nullptr;
};

}  // namespace guitest
