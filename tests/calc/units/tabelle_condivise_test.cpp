// The currency table, the user tables and the constants list as files that
// can fail and that two calculators on one data folder share: a table that
// could not be read when its window loaded is said (text 4025) and never
// written over from that window, while a missing one loads empty without a
// word; two calculators saving rows or adding constants at the same moment
// keep every row and every constant.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/tape_file.h"
#include "calc/units/costanti.h"
#include "calc/units/form28.h"
#include "calc/units/form40.h"
#include "calc/units/form9.h"
#include "calc/units/tabelle.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/services/real.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"

namespace calc {
namespace {

const std::string kNonApre = "Impossibile aprire il file!";

class TabelleCondivise : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = prova::avvio_pulito();
        ui::app().dispatch([] { Main(); });
        ASSERT_NE(ui::app().loaded_form<Form1>(), nullptr);
        fakes.dialogs->shown.clear();
    }
    void TearDown() override {
        rt::file_faults() = {};
        ui::app().reset();
        file_tape().chiudi();
        scelta_file_tabella() = [](bool) { return std::optional<std::string>(); };
    }

  public:
    std::string cambi() { return fakes.paths->windows_folder() + "/cambi.vmc"; }
    std::string tabella() { return fakes.paths->program_folder() + "/pesi.vmc"; }
    void illeggibile(const std::string& percorso) {
        rt::file_faults().unreadable = [percorso](const std::string& p) { return p == percorso; };
    }
    std::vector<std::string>& detti() { return fakes.dialogs->shown; }

    // Saves the currency window's boxes with its key "salva".
    void salva_valute(Form9& w) { w.c("Command5").click(); }
    // Saves the user-table window's boxes to the user table, "Yes" to
    // replacing it.
    void salva_utente(Form10& u) {
        const std::string p = tabella();
        scelta_file_tabella() = [p](bool) { return std::optional<std::string>(p); };
        if (rt::file_exists(p)) fakes.dialogs->answers = {6};
        u.c("command1", 2).click();
    }
    // The times text 4025 was shown.
    int non_apre() {
        return static_cast<int>(std::count(detti().begin(), detti().end(), kNonApre));
    }
    // The user table saved from the window's design rows: the table in use.
    void prima_tabella_utente() {
        salva_utente(ui::app().form<Form10>());
        ui::app().loaded_form<Form10>()->unload();
        ASSERT_TRUE(rt::file_exists(tabella()));
    }

    svc::Fakes fakes;
};

// A window whose table file could not be read at its load: the message once,
// empty rows rather than rows that are not the file's, and a later save
// refused with the message again, every byte of the file kept, though the
// file can be read by then.
struct CasoLettura {
    const char* nome;
    std::function<std::string(TabelleCondivise&)> prepara;  // the file, through the program
    std::function<ui::Form&(TabelleCondivise&)> apri;
    std::function<void(TabelleCondivise&, ui::Form&)> salva;
};

const CasoLettura kCasiLettura[] = {
    {"currency window",
     [](TabelleCondivise& t) {
         Form9& w = ui::app().form<Form9>();
         w.c("Command3").click();  // Ripristina
         t.salva_valute(w);
         w.unload();
         return t.cambi();
     },
     [](TabelleCondivise&) -> ui::Form& { return ui::app().form<Form9>(); },
     [](TabelleCondivise& t, ui::Form& f) { t.salva_valute(static_cast<Form9&>(f)); }},
    {"user-table window with the table in use",
     [](TabelleCondivise& t) {
         t.prima_tabella_utente();
         return t.tabella();
     },
     [](TabelleCondivise&) -> ui::Form& { return ui::app().form<Form10>(); },
     [](TabelleCondivise& t, ui::Form& f) { t.salva_utente(static_cast<Form10&>(f)); }},
    {"user table chosen in the measures window's table list",
     [](TabelleCondivise& t) {
         t.prima_tabella_utente();
         return t.tabella();
     },
     [](TabelleCondivise&) -> ui::Form& {
         ui::app().loaded_form<Form1>()->c(tasti::kFunzioni, tasti::funzione::Misure).click();
         Form28& m = *ui::app().loaded_form<Form28>();
         m.c("allarga").click();  // unfolds
         m.c("allarga").click();  // folds and chooses the table
         return *ui::app().loaded_form<Form10>();
     },
     [](TabelleCondivise& t, ui::Form& f) { t.salva_utente(static_cast<Form10&>(f)); }},
};

void PrintTo(const CasoLettura& c, std::ostream* os) {
    *os << c.nome;
}

class LetturaFallita : public TabelleCondivise,
                       public ::testing::WithParamInterface<CasoLettura> {};

TEST_P(LetturaFallita, ATableThatCouldNotBeReadIsSaidAndNeverWrittenOver) {
    const CasoLettura& caso = GetParam();
    const std::string file = caso.prepara(*this);
    const auto prima = rt::read_file(file);
    ASSERT_TRUE(prima);
    detti().clear();
    illeggibile(file);
    ui::Form& f = caso.apri(*this);
    EXPECT_EQ(detti(), std::vector<std::string>{kNonApre});
    for (int r = 0; r < misure::kRigheTabella; ++r) {
        EXPECT_EQ(f.c("Text2", r).text(), "") << r;
        EXPECT_EQ(f.c("Text3", r).text(), "") << r;
    }
    rt::file_faults() = {};
    f.c("Text2", 0).set_text("Lira");
    f.c("Text3", 0).set_text("1000");
    caso.salva(*this, f);
    ASSERT_EQ(detti().size(), 2u);
    EXPECT_EQ(detti()[1], kNonApre);
    EXPECT_EQ(rt::read_file(file), prima);
}

INSTANTIATE_TEST_SUITE_P(OgniFinestra, LetturaFallita, ::testing::ValuesIn(kCasiLettura));

// The message is the one of the language in use, for the tables and for the
// constants list alike.
TEST_F(TabelleCondivise, TheMessageFollowsTheLanguage) {
    struct Lingua {
        void (Form1::*menu)();
        const char* testo;
    };
    const Lingua lingue[] = {
        {&Form1::ita_Click, "Impossibile aprire il file!"},
        {&Form1::eng_Click, "It's impossible to open the file!"},
        {&Form1::deu_Click, "Es ist unm\u00F6glich der File zu \u00F6ffnen!"},
        {&Form1::spa_Click, "Imposible abrir el archivo!"},
    };
    Form9& w = ui::app().form<Form9>();
    w.c("Command3").click();
    salva_valute(w);
    w.unload();
    Form40& k = ui::app().form<Form40>();
    k.c("Text1").set_text("uno");
    k.c("Text2").set_text("1");
    k.c("aggiungi").click();
    k.unload();
    ui::app().do_events();
    const std::string costanti = misure::percorso_costanti();
    for (const Lingua& l : lingue) {
        SCOPED_TRACE(l.testo);
        Form1& f = *ui::app().loaded_form<Form1>();
        ui::app().dispatch([&] { (f.*l.menu)(); });
        rt::file_faults().unreadable = [&](const std::string& p) {
            return p == cambi() || p == costanti;
        };
        detti().clear();
        ui::app().form<Form9>().unload();
        ui::app().form<Form40>().unload();
        ui::app().do_events();
        EXPECT_EQ(detti(), (std::vector<std::string>{l.testo, l.testo}));
        rt::file_faults() = {};
    }
}

// Only a missing table loads as empty rows, and without a word.
TEST_F(TabelleCondivise, AMissingCurrencyTableLoadsEmptyWithoutAWord) {
    Form9& w = ui::app().form<Form9>();
    EXPECT_TRUE(detti().empty());
    EXPECT_EQ(w.c("Text2", 0).text(), "");
    w.c("Text2", 3).set_text("Peso");
    w.c("Text3", 3).set_text("7");
    salva_valute(w);
    EXPECT_TRUE(detti().empty());
    const misure::Tabella t = misure::leggi_tabella(*rt::read_file(cambi()));
    EXPECT_EQ(t.nomi[3], "Peso");
    EXPECT_EQ(t.valori[3], "7");
    EXPECT_EQ(t.nomi[0], "");
}

// What another calculator saved while this one's window was open stays; the
// cells this window changed are written (over the other's, where both
// changed one), a cell changed and then typed back as it was is not, and
// the window then shows the table as the file holds it.
TEST_F(TabelleCondivise, ASaveKeepsTheRowsAnotherCalculatorSavedMeanwhile) {
    Form9& w = ui::app().form<Form9>();
    w.c("Command3").click();
    salva_valute(w);
    // Another calculator renames rows 4 and 5 and changes row 19's rate.
    misure::Tabella altro = misure::tabella_valute_predefinita();
    altro.nomi[4] = "Sterlina";
    altro.nomi[5] = "Franco";
    altro.valori[19] = ".5";
    ASSERT_TRUE(misure::salva_tabella(cambi(), altro));
    w.c("Text3", 1).set_text(".9");
    w.c("Text2", 5).set_text("Franco CH");
    w.c("Text3", 19).set_text("1");
    w.c("Text3", 19).set_text(".5164569");
    salva_valute(w);
    EXPECT_TRUE(detti().empty());
    misure::Tabella atteso = altro;
    atteso.valori[1] = ".9";
    atteso.nomi[5] = "Franco CH";
    EXPECT_EQ(rt::read_file(cambi()), misure::scrivi_tabella(atteso));
    EXPECT_EQ(w.c("Text2", 4).text(), "Sterlina");
    EXPECT_EQ(w.c("Text2", 5).text(), "Franco CH");
    EXPECT_EQ(w.c("Text3", 19).text(), ".5");
    // The next save starts from the table shown: the other's rows stay.
    w.c("Text3", 2).set_text("2");
    salva_valute(w);
    atteso.valori[2] = "2";
    EXPECT_EQ(rt::read_file(cambi()), misure::scrivi_tabella(atteso));
}

// Runs `figlio` in `n` child processes that start together; the sum of
// their exit codes (each its own count of faults), or -1 when one died.
int insieme(int n, const std::function<int(int)>& figlio) {
    int via[2];
    if (::pipe(via) != 0) return -1;
    std::vector<pid_t> figli;
    for (int k = 0; k < n; ++k) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(via[1]);
            char c;
            if (::read(via[0], &c, 1) != 1) ::_exit(100);
            ::_exit(figlio(k));
        }
        figli.push_back(pid);
    }
    ::close(via[0]);
    const std::string partenza(static_cast<std::size_t>(n), 'x');
    const bool partiti = ::write(via[1], partenza.data(), partenza.size()) == n;
    ::close(via[1]);
    int somma = partiti ? 0 : -1;
    for (pid_t pid : figli) {
        int stato = 0;
        ::waitpid(pid, &stato, 0);
        if (!WIFEXITED(stato) || somma < 0)
            somma = -1;
        else
            somma += WEXITSTATUS(stato);
    }
    return somma;
}

// Two calculators on one data folder, each with its window open, save their
// own rows of a table over and over at the same moment: every save keeps
// the other's rows, so each window always shows its own rows as it last set
// them, and the file ends with every row.
struct CasoInsieme {
    const char* nome;
    std::function<void(TabelleCondivise&)> prepara;
    std::function<ui::Form&()> apri;
    std::function<void(TabelleCondivise&, ui::Form&)> salva;
    std::function<std::string(TabelleCondivise&)> file;
};

const CasoInsieme kCasiInsieme[] = {
    {"currency table", [](TabelleCondivise&) {},
     []() -> ui::Form& { return ui::app().form<Form9>(); },
     [](TabelleCondivise& t, ui::Form& f) { t.salva_valute(static_cast<Form9&>(f)); },
     [](TabelleCondivise& t) { return t.cambi(); }},
    {"user table", [](TabelleCondivise& t) { t.prima_tabella_utente(); },
     []() -> ui::Form& { return ui::app().form<Form10>(); },
     [](TabelleCondivise& t, ui::Form& f) { t.salva_utente(static_cast<Form10&>(f)); },
     [](TabelleCondivise& t) { return t.tabella(); }},
};

void PrintTo(const CasoInsieme& c, std::ostream* os) {
    *os << c.nome;
}

class DueCalcolatrici : public TabelleCondivise,
                        public ::testing::WithParamInterface<CasoInsieme> {};

TEST_P(DueCalcolatrici, SavingATableAtTheSameMomentKeepsEveryRow) {
    constexpr int kGiri = 12;
    const CasoInsieme& caso = GetParam();
    svc::get().locks = svc::make_file_locks(fakes.paths->program_folder());
    caso.prepara(*this);
    ui::Form& f = caso.apri();
    detti().clear();
    const int guasti = insieme(2, [&](int k) {
        int sbagliate = 0;
        for (int giro = 1; giro <= kGiri; ++giro)
            for (int r = k; r < misure::kRigheTabella; r += 2) {
                f.c("Text2", r).set_text("riga " + std::to_string(r));
                f.c("Text3", r).set_text(std::to_string(giro));
                caso.salva(*this, f);
                // This calculator's rows as it set them: none went back.
                for (int s = k; s < misure::kRigheTabella; s += 2) {
                    const int atteso = s <= r ? giro : giro - 1;
                    if (atteso > 0 && f.c("Text3", s).text() != std::to_string(atteso)) ++sbagliate;
                }
            }
        return std::min(sbagliate + non_apre(), 99);
    });
    EXPECT_EQ(guasti, 0);
    const auto bytes = rt::read_file(caso.file(*this));
    ASSERT_TRUE(bytes);
    const misure::Tabella t = misure::leggi_tabella(*bytes);
    for (int r = 0; r < misure::kRigheTabella; ++r) {
        EXPECT_EQ(t.nomi[r], "riga " + std::to_string(r)) << r;
        EXPECT_EQ(t.valori[r], std::to_string(kGiri)) << r;
    }
}

INSTANTIATE_TEST_SUITE_P(OgniTabella, DueCalcolatrici, ::testing::ValuesIn(kCasiInsieme));

// Two calculators add 100 constants each through their constants windows at
// the same moment: the file ends with all 200, each once.
TEST_F(TabelleCondivise, TwoCalculatorsAddingConstantsAtTheSameMomentLoseNone) {
    constexpr int kPerCalcolatrice = 100;
    svc::get().locks = svc::make_file_locks(fakes.paths->program_folder());
    misura_costanti() = [](const std::string& t) { return 60.0 * static_cast<double>(t.size()); };
    Form40& k = ui::app().form<Form40>();
    const int guasti = insieme(2, [&](int chi) {
        for (int i = 0; i < kPerCalcolatrice; ++i) {
            k.c("Text1").set_text("c" + std::to_string(chi) + "-" + std::to_string(i));
            k.c("Text2").set_text(std::to_string(i));
            k.c("aggiungi").click();
        }
        return std::min(non_apre(), 99);
    });
    misura_costanti() = nullptr;
    EXPECT_EQ(guasti, 0);
    const auto file = misure::file_costanti();
    ASSERT_TRUE(file);
    const std::vector<misure::Costante> lette = misure::leggi_costanti(*file);
    std::multiset<std::string> nomi;
    for (const misure::Costante& c : lette)
        nomi.insert(c.nome + "=" + c.valore);
    EXPECT_EQ(lette.size(), 2u * kPerCalcolatrice);
    std::vector<std::string> perse;
    for (int chi = 0; chi < 2; ++chi)
        for (int i = 0; i < kPerCalcolatrice; ++i) {
            const std::string c =
                "c" + std::to_string(chi) + "-" + std::to_string(i) + "=" + std::to_string(i);
            if (nomi.count(c) != 1) perse.push_back(c);
        }
    EXPECT_EQ(perse, std::vector<std::string>{});
}

}  // namespace
}  // namespace calc
