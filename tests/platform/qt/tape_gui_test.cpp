// The Tape window on the Qt view: the tape view in its four widths and the
// small layout of the program view, saved as screenshots; a real mouse press
// on a width key widens the real window.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/qt_fixture.h"

namespace {

using guitest::artifacts;
using guitest::mouse_click;

// Each test gets the fake services, a reset application and shared state, fixed number and colour
// settings, and a fresh Qt view set on the application.
class TapeGui : public guitest::QtTest {
  protected:
    void SetUp() override {
        fakes_ = svc::install_fakes();
        ui::app().reset();
        calc::reset_shared();
        // The "," and "." marks and 2 decimals fix how the tape's numbers are formatted on screen.
        rt::set_number_marks({",", "."});
        calc::Shared& s = calc::sh();
        s.decimali = 2;
        s.lingua = "it";
        s.cartella_foto = "\\foto1";
        s.colore_calcolatrice = 11513780;
        s.colore_testo_calcolatrice = 8388608;
        // White paper, black text and a grey background for the tape; these three values read the
        // same in either byte order.
        s.colore_carta_tape = 0xFFFFFF;
        s.colore_testo_tape = 0x000000;
        s.colore_sfondo_tape = 0x808080;
        view_ = std::make_unique<qtv::QtView>();
        ui::app().set_view(view_.get());
    }
    // The application is reset while its view is still set, then it is detached before the view is
    // destroyed, so it never holds a destroyed view; the tape file is closed last.
    void TearDown() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
        calc::file_tape().chiudi();
    }
    svc::Fakes fakes_;
    std::unique_ptr<qtv::QtView> view_;
};

TEST_F(TapeGui, WidthsAndSmallLayout) {
    calc::Form1* f = nullptr;
    calc::Tape* t = nullptr;
    // Everything runs inside dispatch: the main window is shown, the Tape window is loaded and the
    // "Registratore" key is clicked before any line is written.
    ui::app().dispatch([&] {
        f = &ui::app().form<calc::Form1>();
        f->show();
        t = &ui::app().form<calc::Tape>();
        f->c("Registratore").click();
        calc::Shared& s = calc::sh();
        const char* testi[] = {"12.", "+", "sin", "Tape", "1/x", "ENT"};
        // formatta2_singolo is called once for each of 16 sets of stack values, with the texts
        // cycling through the 6 entries; for example, i = 5 gives "ENT", x 6172.5, y -5 and z
        // 1.25.
        for (int i = 0; i < 16; ++i) {
            s.testo_tape = testi[i % 6];
            s.stackx = 1234.5 * i;
            s.stacky = -i;
            s.stackz = 0.25 * i;
            f->formatta2_singolo();
        }
    });
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->visible());

    // The width keys are listed in the order of the widths they should give, from the narrowest to
    // the widest.
    const char* tasti[] = {"Command3", "Command5", "Command1", "Command2"};
    const int larghezze[] = {3675, 5660, 7800, 9820};
    for (int w = 0; w < 4; ++w) {
        QWidget* key = qtv::widget_for(t->c(tasti[w]));
        ASSERT_NE(key, nullptr);
        // A real mouse press goes through Qt to the key's widget, so the window's width changes by
        // the view's path, not by a model click.
        mouse_click(key);
        ui::app().flush_views();
        EXPECT_EQ(t->width(), larghezze[w]);
        QImage image = qtv::grab(*t);
        ASSERT_FALSE(image.isNull());
        // 2 * frame_width / 2 equals frame_width in integer arithmetic, and 15 width units make
        // one pixel; for a frame of F, width 3675 gives (3675 - F) / 15 pixels, within 10.
        EXPECT_NEAR(image.width(), (t->width() - 2 * t->frame_width() / 2) / 15, 10);
        EXPECT_TRUE(
            qtv::save_screenshot(*t, artifacts() + "/tape_width_" + std::to_string(w) + ".png"));
    }

    // The small layout of the program view, entered with the controls that
    // the program view shows: run, stop, step, the subprogram keys, "?", "P".
    ui::app().dispatch([&] {
        // Command3 first puts the tape back to its narrowest width, 3675 in the table above.
        t->c("Command3").click();
        calc::sh().vista_programma = -1;
        for (const char* nome : {"Label1", "Label6", "VScroll2"})
            t->c(nome).set_visible(false);
        // Label7 has an index kRighe as well, while Label9 stops at kRighe - 1, so the guard keeps
        // the caption reset in range.
        for (int i = 0; i <= calc::Tape::kRighe; ++i) {
            t->c("Label7", i).set_left(8000);
            if (i < calc::Tape::kRighe) t->c("Label9", i).set_caption("");
        }
        for (const char* nome : {"stopT", "esegui", "istruzioni", "Command6"})
            t->c(nome).set_visible(true);
        for (int k : {7, 8, 9, 19, 20, 21, 16})
            t->c("command4", k).set_visible(true);
        // piccolo is called last, once the program view's controls are shown, and the window is
        // then expected to be 3100 wide.
        t->piccolo();
    });
    ui::app().flush_views();
    EXPECT_EQ(t->width(), 3100);
    EXPECT_TRUE(qtv::save_screenshot(*t, artifacts() + "/tape_small.png"));
}

}  // namespace
