// The built calculator on an X server of the test's own (Xvfb, no window
// manager), driven by the mouse and the keyboard as a user drives them: EQ,
// "superiore", two polynomials typed into the degree-16 panel and run. The
// first has eight real roots in two clusters, the second (1e20 x^2 +
// 1e-300 x) the roots 0 and a subnormal. Each run shows every row and no
// message; the rows are read back from the records the window writes when
// it closes.
//
// The clicks go through the X server's input extension, at the places of the
// controls: each window's place comes from the X server, each control's
// place in it from a twin of the calculator in this process, loaded headless
// on a data folder of its own and given the same clicks. Skipped where Xvfb
// or the X client library is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/solvers/form30.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"
#include "tests/support/calcolatrice_x.h"

namespace {

using namespace processo_reale;
using namespace calc::prova;

#ifdef QUORVANT_HAVE_XCB

// The first start on `dati`, with saving at exit and loading at start
// switched on, then OFF, as a user prepares it.
void prepara(const std::string& dati) {
    avvia_gemella(dati);
    spunta_e_spegni();
    chiudi_gemella();
}

class EquazioniReale : public CalcolatriceSuX {
  protected:
    void SetUp() override { avvia_x("equazioni"); }
};

// The text of 25-byte record `n` of the state file, trimmed.
std::string record(const rt::Bytes& file, int n) {
    const std::size_t da = static_cast<std::size_t>(n - 1) * 25;
    if (file.size() < da + 25) return "<none>";
    return rt::trim(std::string(file.begin() + static_cast<std::ptrdiff_t>(da),
                                file.begin() + static_cast<std::ptrdiff_t>(da + 25)));
}
constexpr int kText7 = 2230, kText8 = 2247;

TEST_F(EquazioniReale, ClusteredAndSubnormalRootsAreAllShown) {
    const std::string dati = casa_ + "/data", gemella = casa_ + "/gemella";
    prepara(dati);
    prepara(gemella);
    ASSERT_NO_FATAL_FAILURE(avvia(dati));
    const auto scadenza = Clock::now() + std::chrono::seconds(120);
    ASSERT_NO_FATAL_FAILURE(attendi_principale(scadenza));
    const xcb_window_t principale = principale_;
    schermo_x::Schermo& schermo = *schermo_;
    const std::string& log = log_;

    avvia_gemella(gemella);
    // The state file of the real program: the twin's, in the real data folder.
    std::string stato = calc::percorso_stato_principale();
    ASSERT_EQ(stato.rfind(gemella, 0), 0u) << stato;
    stato = dati + stato.substr(gemella.size());
    calc::Form1& f = ui::app().form<calc::Form1>();
    auto premi = [&](xcb_window_t w, ui::Form& forma, ui::Control& c) {
        clicca(w, forma, c, scadenza);
    };

    // EQ, then "superiore".
    xcb_window_t eq = 0;
    calc::Form30* f30 = nullptr;
    auto apri = [&] {
        premi(principale, f, f.c(calc::tasti::kFunzioni, calc::tasti::funzione::Equazioni));
        eq = nuova_finestra(scadenza);
        ASSERT_NE(eq, 0u) << "no equation window; see " << log;
        ASSERT_TRUE(schermo.attendi(eq, scadenza));
        f30 = &ui::app().form<calc::Form30>();
        premi(eq, *f30, f30->c("sup"));
    };

    // A polynomial typed box by box (each box left for the next, which reads
    // it, what it held deleted first) and run. The panel's exit key, disabled while the run lasts, then
    // closes the panel (the window shrinks), and the window's own exit
    // closes the window, which writes its records: the rows among them.
    auto risolvi = [&](const std::vector<std::string>& a) {
        ASSERT_NO_FATAL_FAILURE(apri());
        for (std::size_t k = 0; k < a.size(); ++k) {
            ASSERT_NO_FATAL_FAILURE(premi(eq, *f30, f30->c("Text6", static_cast<int>(k))));
            // Whatever the box holds is deleted first, on either side of the
            // cursor.
            ASSERT_TRUE(schermo.digita(std::string(30, '\x7f') + std::string(30, '\b') + a[k]));
            ASSERT_TRUE(schermo.attendi(eq, scadenza));
        }
        ASSERT_NO_FATAL_FAILURE(premi(eq, *f30, f30->c("Text6", static_cast<int>(a.size()))));
        const int alta = schermo.posto(eq)[3];
        const auto [x, y] = centro(schermo, eq, *f30, f30->c("run"));
        schermo.clic(x, y);
        const auto [ex, ey] = centro(schermo, eq, *f30, f30->c("esci1"));
        while (schermo.posto(eq)[3] == alta) {
            ASSERT_GT(milliseconds_until(scadenza), 0) << "the run did not end; see " << log;
            ASSERT_TRUE(schermo.attendi(eq, scadenza));
            ASSERT_TRUE(schermo.mappate(calcolatrice_).empty()) << "a message; see " << log;
            schermo.clic(ex, ey);
        }
        ui::app().dispatch([&] { f30->c("esci1").click(); });
        ASSERT_TRUE(schermo.attendi(eq, scadenza));
        EXPECT_TRUE(schermo.mappate(calcolatrice_).empty()) << "a message; see " << log;
        const auto [cx, cy] = centro(schermo, eq, *f30, f30->c("esci"));
        schermo.clic(cx, cy);
        ui::app().dispatch([&] { f30->c("esci").click(); });
        while (schermo.mappata(eq)) {
            ASSERT_GT(milliseconds_until(scadenza), 0) << "the window stayed; see " << log;
            ASSERT_TRUE(schermo.attendi(principale, scadenza));
        }
    };

    ASSERT_NO_FATAL_FAILURE(risolvi({"0.5389815576581334", "10.884112932148883",
                                     "79.88652988981411", "238.99757620386757",
                                     "160.6559087287847", "-281.40502154205205",
                                     "110.01790442000001", "-17.441200000000002", "1"}));
    auto file = rt::read_file(stato);
    ASSERT_TRUE(file) << stato;
    std::vector<std::string> righe;
    for (int k = 1; k <= 8; ++k) {
        righe.push_back(record(*file, kText7 + k));
        EXPECT_EQ(record(*file, kText8 + k), "") << k;
    }
    std::sort(righe.begin(), righe.end());
    EXPECT_EQ(righe, (std::vector<std::string>{"-0.19", "-0.19", "-0.19", "-0.19", "4.00", "4.01",
                                               "5.09", "5.10"}));

    // The second polynomial over the first: its own boxes, and 0 above them.
    ASSERT_NO_FATAL_FAILURE(risolvi({"0", "1E-300", "1E20", "0", "0", "0", "0", "0", "0"}));
    file = rt::read_file(stato);
    ASSERT_TRUE(file) << stato;
    EXPECT_EQ(record(*file, kText7 + 2), "0.00");
    EXPECT_EQ(record(*file, kText7 + 1), "-1.00E-320");
    EXPECT_EQ(record(*file, kText8 + 2), "");
    EXPECT_EQ(record(*file, kText8 + 1), "");

    // OFF ends the program.
    ASSERT_NO_FATAL_FAILURE(spegni(principale, f, scadenza));
}

#else

TEST(EquazioniReale, ClusteredAndSubnormalRootsAreAllShown) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
