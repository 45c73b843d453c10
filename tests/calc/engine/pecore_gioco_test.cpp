// The sheep game in the main window, with scripted random numbers and the
// virtual clock: Start and Reset, a game step drawn through the buffer onto
// the window, the time label, the end of a game with its message and the
// best time, and the game's picture when the area is left and shown again.
#include <gtest/gtest.h>

#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/pecore_figure.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

class PecoreGioco : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        fakes.dialogs->default_answer = 1;
        ui::app().reset();
        file_tape().chiudi();
        reset_shared();
        ripristina_file_stato();
        ui::app().dispatch([] { Main(); });
        f = &ui::app().form<Form1>();
        ui::app().dispatch([&] { f->risultat_DblClick(); });
        ui::app().dispatch([&] { f->c("Command7").click(); });  // "Sheep"
    }
    void TearDown() override {
        ui::app().reset();
        file_tape().chiudi();
        stato_tape() = StatoTape{};
    }
    // The pointer at the window's pixel (x, y).
    void muovi(double x, double y) { f->user_mouse_move(x, y); }
    // The pointer where the dog stands at (x, y) of the field.
    void cane(int x, int y) { muovi(x + 60, y + 90); }
    void avvia(std::initializer_list<float> numeri) {
        fakes.random->values.assign(numeri.begin(), numeri.end());
        ui::app().dispatch([&] { f->c("Command8").click(); });
    }
    void avanti(double secondi) { fakes.clock->seconds += secondi; }
    std::string tempo() { return f->c("Label2").caption(); }
    // A flock standing in its pens: four white on the left, six purple on
    // the right, far enough apart not to push each other.
    pecore::Gregge nel_recinto() {
        struct Posto {
            int x, y, colour;
        };
        const Posto posti[] = {{20, 214, 0},  {42, 214, 0},  {20, 250, 0},  {42, 250, 0},
                               {120, 214, 1}, {140, 214, 1}, {160, 214, 1}, {120, 250, 1},
                               {140, 250, 1}, {160, 285, 1}};
        pecore::Gregge g;
        for (const Posto& p : posti)
            pecore::aggiungi_pecora(g, p.x, p.y, static_cast<std::int16_t>(p.colour));
        return g;
    }
    svc::Fakes fakes;
    Form1* f = nullptr;
};

TEST_F(PecoreGioco, StartMakesAFlockFromTheDrawnNumbersAndResetRestartsIt) {
    EXPECT_EQ(f->c("Command8").caption(), "Start");
    avvia({0.1f, 0.2f, 0.9f, 0.5f, 0, 0, 0.5f, 0.99f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(f->c("Command8").caption(), "Reset");
    EXPECT_EQ(fakes.random->seeds.size(), 1u);  // seeded from the clock at each start
    ASSERT_EQ(f->gregge.size(), 10u);
    EXPECT_EQ(f->gregge[0].X(), 30);
    EXPECT_EQ(f->gregge[0].Y(), 20);
    EXPECT_EQ(f->gregge[1].X(), 176);  // 270 held on the field
    EXPECT_EQ(f->gregge[1].Y(), 50);
    EXPECT_EQ(f->gregge[3].X(), 150);
    EXPECT_EQ(f->gregge[3].Y(), 99);
    EXPECT_EQ(f->gregge[3].colour(), 0);
    EXPECT_EQ(f->gregge[4].colour(), 1);
    EXPECT_EQ(f->c("Label2").caption(), "0.0");  // nothing drawn until the mouse moves
    EXPECT_TRUE(f->draw_ops().empty());

    avanti(65);
    cane(0, 330);
    EXPECT_EQ(tempo(), "1.5");
    avanti(5);
    cane(0, 330);
    EXPECT_EQ(tempo(), "1.10");

    // Reset in the middle: "0:0" until the next move, and the clock starts again.
    avvia({0.5f, 0.5f});
    EXPECT_EQ(tempo(), "0:0");
    EXPECT_EQ(f->c("Command8").caption(), "Reset");
    EXPECT_EQ(fakes.random->seeds.size(), 2u);
    ASSERT_EQ(f->gregge.size(), 10u);
    EXPECT_EQ(f->gregge[0].X(), 150);
    EXPECT_EQ(f->gregge[0].Y(), 50);
    avanti(3);
    cane(0, 330);
    EXPECT_EQ(tempo(), "0.3");
}

TEST_F(PecoreGioco, AStepMovesTheFlockFromThePointerAndCopiesTheFieldOntoTheWindow) {
    avvia({});
    f->gregge.clear();
    pecore::aggiungi_pecora(f->gregge, 100, 100, 0);
    pecore::aggiungi_pecora(f->gregge, 40, 260, 1);
    // The pointer 10 pixels right of the first sheep (the window shows the
    // field from (60, 90)): it flees left by 1 + floor(4 r) = 3 pixels.
    fakes.random->values = {0.5f, 0.0f};
    muovi(160 + 10, 190);
    EXPECT_EQ(f->gregge[0].X(), 97);
    EXPECT_EQ(f->gregge[0].Y(), 100);
    EXPECT_EQ(f->gregge[1].X(), 40);  // 50 pixels or more away: untouched
    EXPECT_EQ(f->gregge[1].Y(), 260);

    // One copy on the window, at (60, 90), cut to the window's client area
    // and to the buffer (242 by 383 pixels, shown from its point (2, 3)).
    ASSERT_EQ(f->draw_ops().size(), 1u);
    const ui::DrawOp& op = f->draw_ops()[0];
    ASSERT_EQ(op.type, ui::DrawOp::Pixels);
    EXPECT_EQ(op.x1, 60);
    EXPECT_EQ(op.y1, 90);
    EXPECT_EQ(op.x2, std::min(60 + 240, f->pixel_width()));
    EXPECT_EQ(op.y2, std::min(90 + 380, f->pixel_height()));
    const ui::Surface& finestra = *op.pixels;

    // Where a sheep stands the window shows its frame over the field: the
    // sprite where the mask is black, the field where it is white. The first
    // sheep faces away from the dog, to the left: frame 0.
    const ui::Surface campo = pecore::campo(), foglio = pecore::foglio_sprite();
    int sheep_pixels = 0;
    for (int j = 0; j < 20; ++j) {
        for (int i = 0; i < 20; ++i) {
            // Buffer (X + i, Y + j) is window pixel (X + i - 2, Y + j - 3) of the copy,
            // and the buffer holds the field from its point (2, 3).
            std::int32_t visto = finestra.pixel(97 + i - 2, 100 + j - 3);
            bool pecora = foglio.pixel(i, 40 + j) == 0;
            sheep_pixels += pecora;
            std::int32_t atteso =
                pecora ? foglio.pixel(i, j) : campo.pixel(97 + i + 2, 100 + j + 3);
            ASSERT_EQ(visto, atteso) << i << "," << j;
        }
    }
    EXPECT_GT(sheep_pixels, 60);
    // The purple sheep in the row at y 20 of the sheet.
    bool viola = false;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i)
            viola |= finestra.pixel(40 + i - 2, 260 + j - 3) == foglio.pixel(20 * 0 + i, 20 + j) &&
                     foglio.pixel(i, 40 + j) == 0;
    EXPECT_TRUE(viola);

    // Another move replaces the copy rather than piling copies up.
    cane(0, 0);
    EXPECT_EQ(f->draw_ops().size(), 1u);
}

TEST_F(PecoreGioco, AMoveDoesNothingWithoutAFlockOrWhileThePhotosAreShown) {
    cane(0, 0);  // not started
    EXPECT_TRUE(f->draw_ops().empty());
    EXPECT_EQ(tempo(), "0.0");
    avvia({});
    ui::app().dispatch([&] { f->c("Command7").click(); });  // "Photos"
    auto prima = f->gregge;
    avanti(10);
    muovi(70, 100);
    EXPECT_TRUE(f->draw_ops().empty());
    EXPECT_EQ(tempo(), "0.0");
    for (std::size_t i = 0; i < prima.size(); ++i)
        EXPECT_EQ(f->gregge[i].X(), prima[i].X());
}

TEST_F(PecoreGioco, APennedFlockEndsTheGameAndTheBestTimeIsTheFewestSeconds) {
    struct Partita {
        int secondi;
        const char* tempo;
        const char* migliore;
    };
    // 1 m 50 s shows "1.50" and 1 m 9 s "1.9": the shorter game is the
    // better one, whatever the texts' decimal values say.
    const Partita partite[] = {{110, "1.50", "1.50"}, {69, "1.9", "1.9"}, {120, "2.0", "1.9"}};
    EXPECT_EQ(f->c("Label5").caption(), "1000.00");
    for (const Partita& p : partite) {
        SCOPED_TRACE(p.tempo);
        avvia({});
        f->gregge = nel_recinto();
        avanti(p.secondi);
        fakes.dialogs->shown.clear();
        cane(100, 20);
        ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
        EXPECT_EQ(fakes.dialogs->shown[0], std::string("Congratulations\r\rYou are the top dog\r"
                                                       "It took you ") +
                                               p.tempo + "m to roundem up.");
        EXPECT_EQ(tempo(), p.tempo);
        EXPECT_EQ(f->c("Label5").caption(), p.migliore);
        EXPECT_EQ(f->c("Command8").caption(), "Start");
        EXPECT_TRUE(f->gregge.empty());
        // The game is over: moves change nothing until the next start.
        fakes.dialogs->shown.clear();
        avanti(5);
        cane(0, 0);
        EXPECT_TRUE(fakes.dialogs->shown.empty());
        EXPECT_EQ(tempo(), p.tempo);
    }

    // One sheep out of its pen: the game goes on.
    avvia({});
    f->gregge = nel_recinto();
    f->gregge[9].set_X(100);
    cane(100, 20);
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    EXPECT_EQ(f->c("Command8").caption(), "Reset");
}

TEST_F(PecoreGioco, AGameOverMidnightCountsOn) {
    fakes.clock->seconds = 86400.0 * 19700 - 10;  // 23:59:50
    avvia({});
    avanti(30);
    cane(0, 330);
    EXPECT_EQ(tempo(), "0.30");
}

TEST_F(PecoreGioco, ThePictureGoesWithTheGameAndComesBackWhenItIsShownAgain) {
    avvia({});
    cane(0, 330);
    ASSERT_EQ(f->draw_ops().size(), 1u);
    auto quadro = f->draw_ops()[0].pixels;
    ui::app().dispatch([&] { f->c("Command7").click(); });  // "Photos"
    EXPECT_TRUE(f->draw_ops().empty());
    ui::app().dispatch([&] { f->c("Command7").click(); });  // "Sheep"
    ASSERT_EQ(f->draw_ops().size(), 1u);
    EXPECT_EQ(*f->draw_ops()[0].pixels, *quadro);
    // The pointer scale is pixels while the game is shown.
    EXPECT_DOUBLE_EQ(f->scale_width, f->client_width() / 15.0);
    EXPECT_DOUBLE_EQ(f->scale_height, f->client_height() / 15.0);
    // A double click on the background leaves the game, picture and all; the
    // flock is kept for when the game is shown again.
    ui::app().dispatch([&] { f->Form_DblClick(); });
    EXPECT_TRUE(f->draw_ops().empty());
    EXPECT_EQ(f->scale_width, 0);
    EXPECT_EQ(f->gregge.size(), 10u);
}

}  // namespace
}  // namespace calc
