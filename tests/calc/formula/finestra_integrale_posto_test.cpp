// Where the integral and derivative window opens: beside the main window and
// the open windows, off the formula panel's keys, inside the screen; opened
// again while open, it stays where it is. Where the graph window opens: right
// of the main window, a little below its top, while that place is free; else
// beside the main window and the open windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/formula/form33.h"
#include "calc/formula/form34.h"
#include "platform/ui/application.h"
#include "platform/ui/placement.h"
#include "tests/calc/formula/pannello_fixture.h"

namespace calc {
namespace {

namespace fz = tasti::funzione;

ui::Area area(const ui::Form& f) {
    return {f.left(), f.top(), f.width(), f.height()};
}

std::string testo(const ui::Area& a) {
    return std::to_string(a.width) + "x" + std::to_string(a.height) + "+" + std::to_string(a.left) +
           "+" + std::to_string(a.top);
}

class PostoIntegrale : public test::PannelloAperto {};

TEST_F(PostoIntegrale, OpensClearOfTheMainWindowAndTheGraphWindow) {
    struct Caso {
        const char* cosa;
        bool grafico;  // the graph window open first
        int tasto;
    } casi[] = {
        {"int", false, fz::Integrale},
        {"der", false, fz::Derivata},
        {"gra, then int", true, fz::Integrale},
        {"gra, then der", true, fz::Derivata},
    };
    const ui::Area schermo{0, 0, ui::app().screen_width(), ui::app().screen_height()};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        if (auto* w = ui::app().loaded_form<Form33>()) w->unload();
        if (auto* g = ui::app().loaded_form<Form34>()) g->unload();
        if (c.grafico) f->command5_Click(fz::Grafico);
        f->command5_Click(c.tasto);
        Form33* w = ui::app().loaded_form<Form33>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->visible());
        const ui::Area a = area(*w);
        EXPECT_FALSE(ui::overlaps(a, area(*f)))
            << testo(a) << " over the main window " << testo(area(*f));
        if (c.grafico) {
            const ui::Form* g = ui::app().loaded_form<Form34>();
            ASSERT_NE(g, nullptr);
            EXPECT_FALSE(ui::overlaps(a, area(*g)))
                << testo(a) << " over the graph window " << testo(area(*g));
        }
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right() <= schermo.right() &&
                    a.bottom() <= schermo.bottom())
            << testo(a);
    }
}

TEST_F(PostoIntegrale, OpenAlreadyItStaysWhereItIs) {
    f->command5_Click(fz::Integrale);
    Form33& w = *ui::app().loaded_form<Form33>();
    // Where the user moved it.
    w.set_left(900);
    w.set_top(12000);
    f->command5_Click(fz::Derivata);
    EXPECT_EQ(w.left(), 900);
    EXPECT_EQ(w.top(), 12000);
    f->command5_Click(fz::Integrale);
    EXPECT_EQ(w.left(), 900);
    EXPECT_EQ(w.top(), 12000);
}

TEST_F(PostoIntegrale, TheGraphWindowOpensClearOfTheOpenWindows) {
    struct Caso {
        const char* cosa;
        std::vector<int> prima;  // the keys pressed before gra
    } casi[] = {
        {"gra alone", {}},
        {"int, then gra", {fz::Integrale}},
        {"int and K, then gra", {fz::Integrale, fz::Costanti}},
        {"der and K, then gra", {fz::Derivata, fz::Costanti}},
    };
    const ui::Area schermo{0, 0, ui::app().screen_width(), ui::app().screen_height()};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        const std::vector<ui::Form*> aperte = ui::app().loaded_forms();
        for (ui::Form* w : aperte)
            if (w != f && w->visible()) w->unload();
        for (int tasto : c.prima)
            f->command5_Click(tasto);
        f->command5_Click(fz::Grafico);
        Form34* g = ui::app().loaded_form<Form34>();
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->visible());
        const ui::Area a = area(*g);
        for (ui::Form* w : ui::app().loaded_forms())
            if (w != g && w->visible()) {
                EXPECT_FALSE(ui::overlaps(a, area(*w)))
                    << testo(a) << " over " << w->name() << " " << testo(area(*w));
            }
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right() <= schermo.right() &&
                    a.bottom() <= schermo.bottom())
            << testo(a);
        // With nothing else open, the place beside the main window's right
        // edge, 1740 twips below its top.
        if (c.prima.empty()) {
            EXPECT_EQ(a.left, f->left() + f->width());
            EXPECT_EQ(a.top, f->top() + 1740);
        }
    }
}

}  // namespace
}  // namespace calc
