// The built calculator on an X server of the test's own (Xvfb, no window
// manager), driven by the mouse and the keyboard as a user drives them: EQ,
// "superiore", polynomials typed into the degree-16 panel and run. The first
// test's first polynomial has eight real roots in two clusters, its second
// (1e20 x^2 + 1e-300 x) the roots 0 and a subnormal: each run shows every row
// and no message. The second test runs a polynomial after a step-by-step run
// stopped with "break": it shows the roots of the polynomial typed when it
// starts, and nothing of the stopped run. The rows are read back from the
// records the window writes when it closes.
//
// The clicks go through the X server's input extension, at the places of the
// controls: each window's place comes from the X server, each control's
// place in it from a twin of the calculator in this process, loaded headless
// on a data folder of its own and given the same clicks on the keys that
// open and close windows and panels (the solver's keys only in the real
// program). Skipped where Xvfb or the X client library is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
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

// The text of 25-byte record `n` of the state file, trimmed.
std::string record(const rt::Bytes& file, int n) {
    const std::size_t da = static_cast<std::size_t>(n - 1) * 25;
    if (file.size() < da + 25) return "<none>";
    return rt::trim(std::string(file.begin() + static_cast<std::ptrdiff_t>(da),
                                file.begin() + static_cast<std::ptrdiff_t>(da + 25)));
}
constexpr int kText7 = 2230, kText8 = 2247;

class EquazioniReale : public CalcolatriceSuX {
  protected:
    void SetUp() override { avvia_x("equazioni"); }

    // The calculator started on a data folder prepared as a user prepares
    // it, its twin on another; the state file of the real program.
    void avvia_entrambe() {
        const std::string dati = casa_ + "/data", gemella = casa_ + "/gemella";
        prepara(dati);
        prepara(gemella);
        ASSERT_NO_FATAL_FAILURE(avvia(dati));
        ASSERT_NO_FATAL_FAILURE(attendi_principale());
        avvia_gemella(gemella);
        // The twin's state file, in the real data folder.
        stato_ = calc::percorso_stato_principale();
        ASSERT_EQ(stato_.rfind(gemella, 0), 0u) << stato_;
        stato_ = dati + stato_.substr(gemella.size());
        f_ = &ui::app().form<calc::Form1>();
    }

    // A key of the degree-16 panel clicked in the real program only.
    void premi_solo(const char* nome) {
        const auto [x, y] = centro(*schermo_, eq_, *f30_, f30_->c(nome));
        ASSERT_TRUE(schermo_->clic(x, y));
        ASSERT_TRUE(schermo_->attendi(eq_, patience())) << nome << "; see " << log_;
    }

    // EQ, then "superiore".
    void apri() {
        ASSERT_NO_FATAL_FAILURE(clicca(
            principale_, *f_, f_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Equazioni)));
        eq_ = nuova_finestra(patience());
        ASSERT_NE(eq_, 0u) << "no equation window; see " << log_;
        ASSERT_TRUE(schermo_->attendi(eq_, patience()));
        f30_ = &ui::app().form<calc::Form30>();
        ASSERT_NO_FATAL_FAILURE(clicca(eq_, *f30_, f30_->c("sup")));
    }

    // A polynomial typed box by box, each box left for the next, which reads
    // it; whatever a box holds is deleted first, on either side of the
    // cursor.
    void scrivi(const std::vector<std::string>& a) {
        for (std::size_t k = 0; k < a.size(); ++k) {
            ASSERT_NO_FATAL_FAILURE(clicca(eq_, *f30_, f30_->c("Text6", static_cast<int>(k))));
            ASSERT_TRUE(schermo_->digita(std::string(30, '\x7f') + std::string(30, '\b') + a[k]));
            ASSERT_TRUE(schermo_->attendi(eq_, patience()));
        }
        ASSERT_NO_FATAL_FAILURE(clicca(eq_, *f30_, f30_->c("Text6", static_cast<int>(a.size()))));
    }

    // The panel's exit key, disabled while a run lasts or waits for its next
    // step, clicked until it closes the panel (the window shrinks): no run
    // is left, and no message came. Each click is read (its window answers)
    // and the window's height looked at again before the next, whose place
    // is taken anew. The run's end is one answer: the clicks until it comes
    // share the test's patience, taken as they start.
    void chiudi_pannello() {
        const int alta = schermo_->posto(eq_)[3];
        const auto scadenza = patience();
        for (;;) {
            ASSERT_GT(milliseconds_until(scadenza), 0) << "the run did not end; see " << log_;
            ASSERT_TRUE(schermo_->attendi(eq_, scadenza));
            if (schermo_->posto(eq_)[3] != alta) break;
            ASSERT_TRUE(schermo_->mappate(calcolatrice_).empty()) << "a message; see " << log_;
            const auto [ex, ey] = centro(*schermo_, eq_, *f30_, f30_->c("esci1"));
            schermo_->clic(ex, ey);
        }
        ui::app().dispatch([&] { f30_->c("esci1").click(); });
        ASSERT_TRUE(schermo_->attendi(eq_, patience()));
        EXPECT_TRUE(schermo_->mappate(calcolatrice_).empty()) << "a message; see " << log_;
    }

    // "run", then the panel and the window closed; `file`: the window's
    // records, the rows among them, as it wrote them on closing (the state
    // file replaced, which is the program's answer).
    void risolvi(rt::Bytes& file) {
        ASSERT_NO_FATAL_FAILURE(premi_solo("run"));
        ASSERT_NO_FATAL_FAILURE(chiudi_pannello());
        const FileId prima = file_id(stato_);
        const auto [cx, cy] = centro(*schermo_, eq_, *f30_, f30_->c("esci"));
        schermo_->clic(cx, cy);
        ui::app().dispatch([&] { f30_->c("esci").click(); });
        ASSERT_TRUE(schermo_->attendi_smappata(eq_, patience()))
            << "the window stayed; see " << log_;
        ASSERT_TRUE(file_answers(
            stato_, [&] { return !(file_id(stato_) == prima); }, patience()))
            << "the window's closing wrote no records; see " << log_;
        auto letto = rt::read_file(stato_);
        ASSERT_TRUE(letto) << stato_;
        file = std::move(*letto);
    }

    std::string stato_;
    calc::Form1* f_ = nullptr;
    calc::Form30* f30_ = nullptr;
    xcb_window_t eq_ = 0;
};

TEST_F(EquazioniReale, ClusteredAndSubnormalRootsAreAllShown) {
    ASSERT_NO_FATAL_FAILURE(avvia_entrambe());
    ASSERT_NO_FATAL_FAILURE(apri());
    ASSERT_NO_FATAL_FAILURE(
        scrivi({"0.5389815576581334", "10.884112932148883", "79.88652988981411",
                "238.99757620386757", "160.6559087287847", "-281.40502154205205",
                "110.01790442000001", "-17.441200000000002", "1"}));
    rt::Bytes file;
    ASSERT_NO_FATAL_FAILURE(risolvi(file));
    std::vector<std::string> righe;
    for (int k = 1; k <= 8; ++k) {
        righe.push_back(record(file, kText7 + k));
        EXPECT_EQ(record(file, kText8 + k), "") << k;
    }
    std::sort(righe.begin(), righe.end());
    EXPECT_EQ(righe, (std::vector<std::string>{"-0.19", "-0.19", "-0.19", "-0.19", "4.00", "4.01",
                                               "5.09", "5.10"}));

    // The second polynomial over the first: its own boxes, and 0 above them.
    // The rows of the first run above its two are gone, texts and all (the
    // window would show them again when it opens).
    ASSERT_NO_FATAL_FAILURE(apri());
    ASSERT_NO_FATAL_FAILURE(scrivi({"0", "1E-300", "1E20", "0", "0", "0", "0", "0", "0"}));
    ASSERT_NO_FATAL_FAILURE(risolvi(file));
    EXPECT_EQ(record(file, kText7 + 2), "0.00");
    EXPECT_EQ(record(file, kText7 + 1), "-1.00E-320");
    for (int k = 0; k <= 16; ++k) {
        if (k < 1 || k > 2) {
            EXPECT_EQ(record(file, kText7 + k), "") << k;
        }
        EXPECT_EQ(record(file, kText8 + k), "") << k;
    }

    // OFF ends the program.
    ASSERT_NO_FATAL_FAILURE(spegni(principale_, *f_));
}

// (x^2 + 1)(x - 2) typed and run one root ("scom"): its first step is the
// pair +-i, whose imaginary parts the program puts on the clipboard, taken
// from the test beforehand, as it shows them; the run then waits for the
// next "scom". "break" stops it there, another polynomial is typed over it
// and run at once. The rows 0 to 4 as the window keeps them (real part |
// imaginary part): the rows the run hides keep nothing either.
TEST_F(EquazioniReale, ARunAfterAStoppedStepByStepRunShowsItsOwnRoots) {
    struct Caso {
        const char* nome;
        std::vector<std::string> poi;  // typed after "break"
        std::vector<std::string> righe;
    };
    const Caso casi[] = {
        {"(x - 1)(x - 2)(x - 3)", {"-6", "11", "-6", "1"}, {"|", "3.00|", "2.00|", "1.00|", "|"}},
        {"1 + x^2", {"1", "0", "1", "0"}, {"|", "|-1.00", "|1.00", "|", "|"}},
    };
    ASSERT_NO_FATAL_FAILURE(avvia_entrambe());
    xcb_connection_t* x = schermo_->connessione();
    xcb_intern_atom_reply_t* atomo =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 9, "CLIPBOARD"), nullptr);
    ASSERT_NE(atomo, nullptr);
    const xcb_atom_t appunti = atomo->atom;
    std::free(atomo);
    const xcb_window_t mia = xcb_generate_id(x);
    xcb_create_window(x, 0, mia, schermo_->radice(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    auto proprietaria = [&] {
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, appunti), nullptr);
        const xcb_window_t w = r ? r->owner : 0;
        std::free(r);
        return w;
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ASSERT_NO_FATAL_FAILURE(apri());
        ASSERT_NO_FATAL_FAILURE(scrivi({"-2", "1", "-2", "1"}));
        xcb_set_selection_owner(x, mia, appunti, XCB_CURRENT_TIME);
        ASSERT_EQ(proprietaria(), mia);
        ASSERT_NO_FATAL_FAILURE(premi_solo("scomponi"));
        const auto scadenza = patience();  // for the first step, one answer
        while (proprietaria() == mia) {
            ASSERT_GT(milliseconds_until(scadenza), 0) << "no first step; see " << log_;
            ASSERT_TRUE(schermo_->attendi(eq_, scadenza));
        }
        ASSERT_NO_FATAL_FAILURE(premi_solo("break"));
        ASSERT_NO_FATAL_FAILURE(scrivi(caso.poi));
        rt::Bytes file;
        ASSERT_NO_FATAL_FAILURE(risolvi(file));
        std::vector<std::string> righe;
        for (int k = 0; k <= 4; ++k)
            righe.push_back(record(file, kText7 + k) + "|" + record(file, kText8 + k));
        ASSERT_EQ(righe, caso.righe);
    }
    xcb_destroy_window(x, mia);
    ASSERT_NO_FATAL_FAILURE(spegni(principale_, *f_));
}

#else

TEST(EquazioniReale, ClusteredAndSubnormalRootsAreAllShown) {
    GTEST_SKIP() << "built without the X client library";
}

TEST(EquazioniReale, ARunAfterAStoppedStepByStepRunShowsItsOwnRoots) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
