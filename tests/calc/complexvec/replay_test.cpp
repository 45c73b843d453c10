// Program lines of the two windows: a session recorded in writing mode and
// replayed through the runner's table on the hidden windows gives the
// result the keys give, and each line lists as the program view shows it.
#include "calc/tape/replay.h"

#include <gtest/gtest.h>

#include <complex>

#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "tests/calc/complexvec/finestre_fixture.h"
#include "tests/platform/ui/user_input.h"

namespace calc {
namespace {

using prova::esegui;

// Parses a recorded line "name(argument)": the trimmed name before the bracket and the text inside
// it. Commas become dots, so "1,5" reads as 1.5, and a numeric argument also sets valore.
class Linea : public LineaReplay {
  public:
    explicit Linea(const std::string& record) {
        linea = record;
        auto aperta = record.find('(');
        nome = rt::trim(record.substr(0, aperta));
        auto chiusa = record.find(')', aperta);
        argomento = record.substr(aperta + 1, chiusa - aperta - 1);
        for (char& ch : argomento)
            if (ch == ',') ch = '.';
        if (rt::is_numeric(argomento)) valore = rt::val(argomento);
    }

  protected:
    // Lines here consist of the name and argument alone, so reading or skipping further pieces
    // yields nothing.
    std::string leggi_pezzo(int) override { return {}; }
    void salta_pezzi(int) override {}
};

class Righe : public prova::Finestre {
  protected:
    // Writing mode is turned off and the execution flag is set to -1 for the whole replay. Every
    // line must report that it was executed, and the flag is reset to 0 afterwards.
    void riproduci(const std::vector<std::string>& linee) {
        Shared& s = sh();
        s.modo_scrittura = 0;
        s.esecuzione_in_corso = -1;
        esegui([&] {
            for (const std::string& t : linee) {
                Linea l(t);
                EXPECT_EQ(tabella_replay().esegui(l), EsitoReplay::eseguita) << t;
            }
        });
        s.esecuzione_in_corso = 0;
    }
    // Calls the lost-focus handler directly to commit the text, where the window fixture moves the
    // focus instead.
    void scrivi(ui::Form& f, const char* box, const std::string& t, int i = -1) {
        esegui([&] {
            uitest::digita(f.c(box, i), t);
            f.c(box, i).on_lost_focus();
        });
    }
};

TEST_F(Righe, ComplexSessionRecordedAndReplayed) {
    Form31& f = ui::app().form<Form31>();
    f.show();
    sh().modo_scrittura = -1;
    f.c("Option2").click();
    scrivi(f, "reale", "-3");
    scrivi(f, "immaginario", "4");
    f.c("entra").click();
    scrivi(f, "reale", "1,5");
    // The real part 1.5 is typed with a comma. The multiply key then works on the complex number
    // (1.5, 4), since the imaginary part is still 4.
    f.c(tasti_complessi::kTasti, tasti_complessi::tasto::Per).click();
    esegui([&] { f.Command1_Click(tasti_complessi::funzione::Seno); });
    const std::vector<std::string> linee = f1->linee;
    ASSERT_EQ(linee.size(), 7u);
    // The comma typed in "1,5" is recorded as a dot.
    EXPECT_EQ(linee[4], "form31.reale(1.5)");

    // Replayed: the imaginary part (4) stays with the new real part, 1.5.
    esegui([&] { f.unload(); });
    ui::app().do_events();
    riproduci(linee);
    Form31* g = ui::app().loaded_form<Form31>();
    ASSERT_NE(g, nullptr);
    // Replay loads the unloaded window without showing it. The expected result is sin((-3 +
    // 4i)(1.5 + 4i)).
    EXPECT_FALSE(g->visible());
    std::complex<double> atteso =
        std::sin(std::complex<double>(-3, 4) * std::complex<double>(1.5, 4));
    EXPECT_NEAR(g->st.parte_reale, atteso.real(), 1e-9 * std::abs(atteso));
    EXPECT_NEAR(g->st.parte_immaginaria, atteso.imag(), 1e-9 * std::abs(atteso));
}

TEST_F(Righe, VectorSessionRecordedAndReplayed) {
    Form36& f = ui::app().form<Form36>();
    f.show();
    sh().modo_scrittura = -1;
    scrivi(f, "vettx", "1", 1);
    scrivi(f, "vetty", "2", 1);
    scrivi(f, "vettz", "3", 1);
    f.c(tasti_vettori::kTasti, tasti_vettori::Entra).click();
    scrivi(f, "vettx", "4", 1);
    f.c(tasti_vettori::kTasti, tasti_vettori::Vettoriale).click();
    f.c(tasti_vettori::kTasti, tasti_vettori::Quaterne).click();
    scrivi(f, "sreal", "2", -1);
    f.c(tasti_vettori::kTasti, tasti_vettori::QEntra).click();
    f.c(tasti_vettori::kTasti, tasti_vettori::QProdotto).click();
    const std::vector<std::string> linee = f1->linee;
    sh().modo_scrittura = 0;
    // Writing mode is off here, so this click is not recorded and only changes the window before
    // it is unloaded.
    f.c(tasti_vettori::kTasti, tasti_vettori::Vettori).click();
    esegui([&] { f.unload(); });
    ui::app().do_events();
    // The shared state is reset and given two decimals and radians, so the replay starts from a
    // known state.
    reset_shared();
    sh().decimali = 2;
    sh().radianti = 1;
    sh().fattore_angolo = 1;
    riproduci(linee);
    Shared& s = sh();
    // (4, 2, 3) x (1, 2, 3) = (0, -9, 6).
    EXPECT_EQ(s.stack_vx[0], 0);
    EXPECT_EQ(s.stack_vy[0], -9);
    EXPECT_EQ(s.stack_vz[0], 6);
    EXPECT_EQ(s.stack_qr[0], 4);  // 2 x 2
}

TEST_F(Righe, ListingTexts) {
    Form31& f = ui::app().form<Form31>();
    Form36& g = ui::app().form<Form36>();
    (void)f;
    // The vector window is put in polar form before the lines are listed.
    esegui([&] { g.c("Option1").set_value(1); });
    struct Caso {
        const char* linea;
        const char* elenco;
    } casi[] = {
        {"form31.command2_click(0)", "+ CV"},
        {"form31.command1_click(4)", "aSen CV"},
        {"form31.reale(-3)", "-3 R"},
        {"form31.check1(1)", "\u00B0 ' '' CV"},
        {"form31.option2_click(0)", "Option C"},
        {"form36.command1_click(16)", "/\\ VE"},
        {"form36.vetty(45)", "45 \u00DF"},
        {"form36.grad_v_click(0)", "\u00B0D VE"},
        {"form36.sreal(2.5)", "2.5 s"},
    };
    for (const Caso& c : casi) {
        Linea l(c.linea);
        // elenca gives the text of the program view. "?" marks a line that has no listing.
        EXPECT_EQ(tabella_replay().elenca(l).value_or("?"), c.elenco) << c.linea;
    }
}

}  // namespace
}  // namespace calc
