#pragma once
// What the GUI tests of the calculator's windows share: on top of the Qt
// application and the real input of qt_fixture.h, fresh fakes, shared state
// and a Qt view for each test, and real message boxes photographed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/tape.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_view.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/qt_fixture.h"

namespace guitest {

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
class CalcGuiTest : public QtTest {
  protected:
    void SetUp() override {
        fakes_ = svc::install_fakes();
        fakes_.dialogs->default_answer = 1;
        ui::app().reset();
        calc::reset_shared();
        calc::ripristina_file_stato();
        // The Tape's own state outlives its window, as in a run: a first
        // start has it as the program starts it.
        calc::stato_tape() = calc::StatoTape{};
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
