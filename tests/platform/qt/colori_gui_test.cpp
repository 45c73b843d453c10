// The colours window on the real Qt view: opened from the main window's
// menu in each language, its boxes, targets and keys, and the records it
// writes when it closes.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <string>

#include "calc/engine/colori.h"
#include "calc/engine/form1.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "platform/runtime/files.h"
#include "platform/runtime/records.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
using guitest::mouse_click;

class ColoriGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
    }
    // Opens the window from the menu, runs `fai` on it while it is shown
    // modally, then closes it with OFF.
    void con_finestra(const std::function<void(calc::Colori&)>& fai) {
        bool visto = false;
        QTimer::singleShot(0, [&] {
            auto* f = ui::app().loaded_form<calc::Colori>();
            if (!f) return;
            visto = true;
            fai(*f);
            ui::app().flush_views();
            mouse_click(qtv::widget_for(f->c("Command10")));
        });
        ui::app().dispatch([&] { form_->c("M_colore").click(); });
        EXPECT_TRUE(visto);
        EXPECT_FALSE(ui::app().is_loaded<calc::Colori>());
    }
    rt::RecordBuffer file() {
        auto b = rt::read_file(rt::native_path(calc::impostazioni::percorso()));
        return rt::RecordBuffer(34, b ? *b : rt::Bytes{});
    }
};

TEST_F(ColoriGui, InEachLanguage) {
    for (const char* menu : {"ita", "eng", "deu", "spa"}) {
        ui::app().dispatch([&] { form_->c(menu).click(); });
        con_finestra([&](calc::Colori& f) {
            ui::app().flush_views();
            EXPECT_TRUE(
                qtv::save_screenshot(f, artifacts() + "/qt_colori_" + calc::sh().lingua + ".png"));
            f.c("Option12", 6).set_value(1);
            ui::app().flush_views();
            EXPECT_TRUE(qtv::save_screenshot(
                f, artifacts() + "/qt_colori_tape_" + calc::sh().lingua + ".png"));
        });
    }
}

// Choosing a target rebuilds the window under a frame that covers it all,
// shown while the options and keys change and hidden when they are done.
TEST_F(ColoriGui, ACoveringFrameHidesTheWindowWhileATargetIsChosen) {
    con_finestra([&](calc::Colori& f) {
        ui::Control& copertura = f.c("Frame3");
        EXPECT_FALSE(copertura.visible());
        EXPECT_EQ(f.controls().back().get(), &copertura);  // created last: on top
        EXPECT_EQ(copertura.left(), 0);
        EXPECT_EQ(copertura.top(), 0);
        EXPECT_GE(copertura.width(), f.client_width());
        EXPECT_GE(copertura.height(), f.client_height());
        for (int bersaglio : {1, 0, 6}) {
            SCOPED_TRACE(bersaglio);
            // The slot option a choice selects runs its handler mid-change.
            int opzione = bersaglio == 0 ? 1 : 3;
            ui::Control& o = f.c("Option" + std::to_string(opzione));
            auto gestore = o.on_click;
            int coperta = 0, visti = 0;
            o.on_click = [&] {
                ++visti;
                coperta += copertura.visible();
                gestore();
            };
            f.c("Option12", bersaglio).set_value(1);
            o.on_click = gestore;
            EXPECT_GT(visti, 0);
            EXPECT_EQ(coperta, visti);
            EXPECT_FALSE(copertura.visible());
        }
        ui::app().flush_views();
        EXPECT_FALSE(qtv::widget_for(copertura)->isVisible());
    });
}

TEST_F(ColoriGui, BoxesClampAndConvert) {
    con_finestra([&](calc::Colori& f) {
        f.c("ROSSO").set_text("300");
        EXPECT_EQ(f.c("ROSSO").text(), "255");
        f.c("lum").set_text("-5");
        EXPECT_EQ(f.c("lum").text(), "0");
        f.c("ton").set_text("160");
        f.c("sat").set_text("240");
        f.c("lum").set_text("120");
        EXPECT_EQ(f.c("ROSSO").text(), "0");
        EXPECT_EQ(f.c("VERDE").text(), "0");
        EXPECT_EQ(f.c("BLUE").text(), "255");
        EXPECT_EQ(f.modello().slot[calc::colori::kDisplay], 16711680.0f);
        f.c("ROSSO").set_text("255");
        f.c("VERDE").set_text("128");
        f.c("BLUE").set_text("0");
        EXPECT_EQ(f.c("ton").text(), "20");
        EXPECT_EQ(f.c("sat").text(), "240");
        EXPECT_EQ(f.c("lum").text(), "120");
        // A drag over the field: its top-left corner is hue 0 at full
        // saturation; a point beyond the field is clamped to its edge.
        ui::Control& campo = f.c("Label9");
        campo.on_mouse_down(1, 0, 0, 0);
        EXPECT_EQ(f.c("ton").text(), "0");
        EXPECT_EQ(f.c("sat").text(), "240");
        EXPECT_EQ(f.c("ROSSO").text() + f.c("VERDE").text() + f.c("BLUE").text(), "25500");
        campo.on_mouse_move(1, 0, 99999, 99999);
        // The markers' scales reach a little beyond the picture's far edges.
        EXPECT_EQ(f.c("ton").text(), "237");
        EXPECT_EQ(f.c("sat").text(), "2");
        campo.on_mouse_up(1, 0, 0, 0);
        // A click on the strip sets the luminosity.
        f.c("Label4").on_mouse_down(1, 0, 300, 2587.5);
        f.c("Label4").on_mouse_up(1, 0, 300, 2587.5);
        EXPECT_EQ(f.c("lum").text(), "25");
    });
}

TEST_F(ColoriGui, OkRecoloursAndClosingWritesTheRecords) {
    calc::Shared& s = calc::sh();
    s.colore_testo_prog = 0;
    const float display = s.colore_display;
    // OFF without OK: nothing changes, the records are written all the same.
    con_finestra([&](calc::Colori& f) {
        f.c("Option12", 6).set_value(1);
        f.c("Option8").set_value(1);
        f.c("ROSSO").set_text("10");
    });
    EXPECT_EQ(s.colore_testo_prog, 0);
    EXPECT_EQ(s.colore_display, display);
    {
        rt::RecordBuffer r = file();
        for (int k = 2537; k <= 2560; ++k)
            EXPECT_TRUE(r.get_f32(k)) << k;
        EXPECT_EQ(*r.get_f32(2558), 0);
    }
    // OK on the tape target: "Testo PROG." reaches its variable and record.
    con_finestra([&](calc::Colori& f) {
        f.c("Option12", 6).set_value(1);
        f.c("Option8").set_value(1);
        f.c("ROSSO").set_text("10");
        mouse_click(qtv::widget_for(f.c("Command1")));
    });
    EXPECT_EQ(s.colore_testo_prog, 10);
    EXPECT_EQ(*file().get_f32(2558), 10);
    // OK on the main window repaints it with the new display colour.
    con_finestra([&](calc::Colori& f) {
        f.c("ROSSO").set_text("0");
        f.c("VERDE").set_text("0");
        f.c("BLUE").set_text("255");
        mouse_click(qtv::widget_for(f.c("Command1")));
    });
    EXPECT_EQ(s.colore_display, 16711680.0f);
    EXPECT_EQ(form_->c("label1").back_color(), 0xFF0000);
}

}  // namespace
