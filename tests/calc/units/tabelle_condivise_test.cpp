// The currency table, the user tables and the constants list as files that
// can fail and that two calculators on one data folder share: a table that
// could not be read when its window loaded is said (text 4025, the file and
// why) and never written over from that window (which says so), while a
// missing one loads empty without a word; two calculators saving rows or
// adding constants at the same moment keep every row and every constant; a
// restore or a clear is saved whole, and a file another calculator removed
// or cut short loses none of the cells the window shows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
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
#include "tests/calc/units/tabelle_prova.h"
#include "tests/support/avvio_pulito.h"

namespace calc {
namespace {

using prova::mostrata;

const std::string kNonApre = "Impossibile aprire il file!";
const std::string kLasciato =
    "Il file non \u00e8 stato letto all'avvio e non \u00e8 stato sovrascritto:";

class TabelleCondivise : public prova::TabelleProva {
  public:
    void illeggibile(const std::string& percorso) {
        rt::file_faults().unreadable = [percorso](const std::string& p) { return p == percorso; };
    }

    // Saves the currency window's boxes with its key "salva".
    void salva_valute(Form9& w) { w.c("Command5").click(); }
    // Saves the user-table window's boxes to the user table, "Yes" to
    // replacing it.
    void salva_utente(Form10& u) {
        const std::string p = tabella();
        scelta_file_tabella() = [p](bool) { return std::optional<std::string>(p); };
        if (rt::look_up(p).yes()) fakes.dialogs->answers = {6};
        u.c("command1", 2).click();
    }
    // The times a file was said not to be opened or written.
    int non_apre() {
        return static_cast<int>(
            std::count_if(detti().begin(), detti().end(), [](const std::string& d) {
                return d.rfind(kNonApre, 0) == 0 || d.rfind(kLasciato, 0) == 0;
            }));
    }
    // The user table saved from the window's design rows: the table in use.
    void prima_tabella_utente() {
        salva_utente(ui::app().form<Form10>());
        ui::app().loaded_form<Form10>()->unload();
        ASSERT_TRUE(rt::look_up(tabella()).yes());
    }
};

// A window whose table file could not be read at its load: the message once,
// naming the file and why, empty rows rather than rows that are not the
// file's, and a later save refused with the message that the file was not
// read and is not written over, every byte of the file kept, though the file
// can be read by then.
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
    EXPECT_EQ(detti(),
              std::vector<std::string>{kNonApre + "\r\n" + file + "\r\nAutorizzazione negata"});
    for (int r = 0; r < misure::kRigheTabella; ++r) {
        EXPECT_EQ(f.c("Text2", r).text(), "") << r;
        EXPECT_EQ(f.c("Text3", r).text(), "") << r;
    }
    rt::file_faults() = {};
    f.c("Text2", 0).set_text("Lira");
    f.c("Text3", 0).set_text("1000");
    caso.salva(*this, f);
    ASSERT_EQ(detti().size(), 2u);
    EXPECT_EQ(detti()[1], kLasciato + "\r\n" + file);
    EXPECT_EQ(rt::read_file(file), prima);
}

INSTANTIATE_TEST_SUITE_P(OgniFinestra, LetturaFallita, ::testing::ValuesIn(kCasiLettura));

// The message is the one of the language in use, for the tables and for the
// constants list alike.
TEST_F(TabelleCondivise, TheMessageFollowsTheLanguage) {
    struct Lingua {
        void (Form1::*menu)();
        const char* testo;
        const char* motivo;
    };
    const Lingua lingue[] = {
        {&Form1::ita_Click, "Impossibile aprire il file!", "Autorizzazione negata"},
        {&Form1::eng_Click, "It's impossible to open the file!", "Permission denied"},
        {&Form1::deu_Click, "Es ist unm\u00F6glich der File zu \u00F6ffnen!", "Zugriff verweigert"},
        {&Form1::spa_Click, "Imposible abrir el archivo!", "Permiso denegado"},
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
        EXPECT_EQ(detti(),
                  (std::vector<std::string>{
                      l.testo + ("\r\n" + cambi() + "\r\n") + l.motivo,
                      l.testo + ("\r\n" + rt::native_path(costanti) + "\r\n") + l.motivo}));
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

// Another calculator, as the file shows it: the table's bytes written
// straight into the file.
void scrivi_fuori(const std::string& percorso, const rt::Bytes& bytes) {
    std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << percorso;
}

// The two windows of the tables, each with its file, opened on a table
// written there, its whole-table key and its save.
struct Finestra {
    const char* nome;
    std::function<std::string(TabelleCondivise&)> file;
    // Writes `t` into the file and opens the window on it.
    std::function<ui::Form&(TabelleCondivise&, const misure::Tabella&)> apri;
    const char* intera;  // the key that puts a whole table into the boxes
    std::function<void(TabelleCondivise&, ui::Form&)> salva;
};

const Finestra kFinestre[] = {
    {"currency window", [](TabelleCondivise& t) { return t.cambi(); },
     [](TabelleCondivise& t, const misure::Tabella& tabella) -> ui::Form& {
         if (auto* w = ui::app().loaded_form<Form9>()) w->unload();
         scrivi_fuori(t.cambi(), misure::scrivi_tabella(tabella));
         return ui::app().form<Form9>();
     },
     "Command3", [](TabelleCondivise& t, ui::Form& f) { t.salva_valute(static_cast<Form9&>(f)); }},
    {"user-table window", [](TabelleCondivise& t) { return t.tabella(); },
     [](TabelleCondivise& t, const misure::Tabella& tabella) -> ui::Form& {
         if (!rt::look_up(t.tabella()).yes()) t.prima_tabella_utente();
         if (auto* w = ui::app().loaded_form<Form10>()) w->unload();
         scrivi_fuori(t.tabella(), misure::scrivi_tabella(tabella));
         return ui::app().form<Form10>();
     },
     "cancella", [](TabelleCondivise& t, ui::Form& f) { t.salva_utente(static_cast<Form10&>(f)); }},
};

void PrintTo(const Finestra& f, std::ostream* os) {
    *os << f.nome;
}

class OgniFinestraTabella : public TabelleCondivise,
                            public ::testing::WithParamInterface<Finestra> {};

// "Ripristina" and "Cancella" put a whole table into the boxes: the save
// that follows writes it whole, over a cell another calculator changed or a
// row it filled, and the window shows what it wrote. The save after that
// keeps the other's changes again.
TEST_P(OgniFinestraTabella, ARestoreOrAClearWritesTheWholeTableShown) {
    const Finestra& w = GetParam();
    const std::string file = w.file(*this);
    // The built-in currency rows, the last five empty.
    misure::Tabella prima = misure::tabella_valute_predefinita();
    for (int r = 15; r < misure::kRigheTabella; ++r)
        prima.nomi[r] = prima.valori[r] = "";
    ui::Form& f = w.apri(*this, prima);
    ASSERT_EQ(mostrata(f).nomi, prima.nomi);
    // The other calculator changes a rate and fills an empty row.
    misure::Tabella altro = prima;
    altro.valori[3] = "9";
    altro.nomi[15] = "Peso";
    altro.valori[15] = "4";
    scrivi_fuori(file, misure::scrivi_tabella(altro));
    f.c(w.intera).click();
    const misure::Tabella intera = mostrata(f);
    w.salva(*this, f);
    EXPECT_EQ(non_apre(), 0);
    EXPECT_EQ(rt::read_file(file), misure::scrivi_tabella(intera));
    EXPECT_EQ(mostrata(f).nomi, intera.nomi);
    EXPECT_EQ(mostrata(f).valori, intera.valori);
    // An edit of its own after the whole table was written: a merge again.
    misure::Tabella ancora = intera;
    ancora.nomi[18] = "Fuori";
    scrivi_fuori(file, misure::scrivi_tabella(ancora));
    f.c("Text3", 1).set_text("0.5");
    w.salva(*this, f);
    ancora.valori[1] = "0.5";
    EXPECT_EQ(rt::read_file(file), misure::scrivi_tabella(ancora));
    EXPECT_EQ(mostrata(f).nomi[18], "Fuori");
}

// The file removed, or cut short, by another calculator while the window is
// open: the next save writes every cell the file no longer holds as the
// window shows it; the cells it still holds whole stay as the other left
// them, and the user's own change is written.
TEST_P(OgniFinestraTabella, ATableRemovedOrCutShortIsWrittenAsTheWindowShowsIt) {
    const Finestra& w = GetParam();
    const std::string file = w.file(*this);
    struct Taglio {
        const char* nome;
        std::optional<std::size_t> byte;  // nothing: the file removed
    };
    const Taglio tagli[] = {
        {"removed", std::nullopt},
        {"cut to 0 bytes", 0},
        {"cut to 500 bytes: the names", 500},
        {"cut inside the third name", 70},
        {"cut inside the fifth rate", 610},
    };
    misure::Tabella piena;
    for (int r = 0; r < misure::kRigheTabella; ++r) {
        piena.nomi[r] = "valuta " + std::to_string(r);
        piena.valori[r] = std::to_string(r) + ".25";
    }
    for (const Taglio& t : tagli) {
        SCOPED_TRACE(t.nome);
        ui::Form& f = w.apri(*this, piena);
        f.c("Text3", 6).set_text("7");
        misure::Tabella altro = piena;
        altro.nomi[1] = "Scudo";
        altro.valori[4] = "0.1";
        rt::Bytes bytes = misure::scrivi_tabella(altro);
        if (t.byte) {
            bytes.resize(*t.byte);
            scrivi_fuori(file, bytes);
        } else {
            ASSERT_TRUE(rt::remove_file(file));
        }
        w.salva(*this, f);
        misure::Tabella attesa = piena;
        attesa.valori[6] = "7";
        const std::size_t interi = t.byte ? *t.byte / misure::kRecordVmc : 0;
        if (interi >= 2) attesa.nomi[1] = "Scudo";
        if (interi >= 25) attesa.valori[4] = "0.1";
        EXPECT_EQ(non_apre(), 0);
        EXPECT_EQ(rt::read_file(file), misure::scrivi_tabella(attesa));
        EXPECT_EQ(mostrata(f).nomi, attesa.nomi);
        EXPECT_EQ(mostrata(f).valori, attesa.valori);
    }
}

// Random sessions in a window while another calculator writes its file:
// the user types cells (often back as they were), the other changes cells,
// cuts the file short or removes it, the user puts a whole table into the
// boxes and saves. After every save the file and the boxes hold, cell by
// cell, the window's text where the user typed it since the last read or
// save, where a whole table was put in since, or where the file held no
// whole record; the file's text everywhere else.
TEST_P(OgniFinestraTabella, RandomSessionsWriteTheUsersCellsOverTheFile) {
    const Finestra& w = GetParam();
    const std::string file = w.file(*this);
    std::mt19937 caso(20261215);
    auto numero = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(caso); };
    const std::string testi[] = {"", "a", "b", "1", "2.5", "Lira", "x9"};
    auto testo_a_caso = [&] { return testi[numero(7)]; };
    auto tabella_a_caso = [&] {
        misure::Tabella t;
        for (int r = 0; r < misure::kRigheTabella; ++r) {
            t.nomi[r] = testo_a_caso();
            t.valori[r] = testo_a_caso();
        }
        return t;
    };
    int salvataggi = 0, sbagliati = 0;
    for (int sessione = 0; sessione < 30; ++sessione) {
        // The file as the other calculator left it: a table and how many of
        // its bytes are there (0 for no file).
        misure::Tabella su_disco = tabella_a_caso();
        std::size_t lunghezza = 1000;
        ui::Form& f = w.apri(*this, su_disco);
        misure::Tabella letta = su_disco;  // as read or last saved
        bool intera = false;
        for (int passo = 0; passo < 16; ++passo) {
            switch (numero(8)) {
                case 0:
                case 1:
                    f.c(numero(2) ? "Text2" : "Text3", numero(misure::kRigheTabella))
                        .set_text(testo_a_caso());
                    break;
                case 2: {  // the other saves its table with a cell changed
                    const int r = numero(misure::kRigheTabella);
                    (numero(2) ? su_disco.nomi[r] : su_disco.valori[r]) = testo_a_caso();
                    lunghezza = 1000;
                    scrivi_fuori(file, misure::scrivi_tabella(su_disco));
                    break;
                }
                case 3:  // the other cuts the file short, or removes it
                    if (numero(4) == 0) {
                        rt::remove_file(file);
                        lunghezza = 0;
                    } else {
                        lunghezza = std::min<std::size_t>(lunghezza, numero(1000));
                        rt::Bytes b = misure::scrivi_tabella(su_disco);
                        b.resize(lunghezza);
                        scrivi_fuori(file, b);
                    }
                    break;
                case 4:
                    if (numero(3) == 0) {
                        f.c(w.intera).click();
                        intera = true;
                    }
                    break;
                default: {
                    const misure::Tabella nuova = mostrata(f);
                    misure::Tabella attesa = nuova;
                    auto cella = [&](std::size_t record, const std::string& prima,
                                     const std::string& disco, std::string& c) {
                        if (!intera && c == prima && record * misure::kRecordVmc <= lunghezza)
                            c = disco;
                    };
                    for (int r = 0; r < misure::kRigheTabella; ++r) {
                        cella(r + 1, letta.nomi[r], su_disco.nomi[r], attesa.nomi[r]);
                        cella(r + 21, letta.valori[r], su_disco.valori[r], attesa.valori[r]);
                    }
                    w.salva(*this, f);
                    ++salvataggi;
                    const bool giusto = rt::read_file(file) == misure::scrivi_tabella(attesa) &&
                                        mostrata(f).nomi == attesa.nomi &&
                                        mostrata(f).valori == attesa.valori;
                    if (!giusto && ++sbagliati <= 3)
                        ADD_FAILURE() << "session " << sessione << ", step " << passo;
                    su_disco = letta = attesa;
                    lunghezza = 1000;
                    intera = false;
                }
            }
        }
    }
    EXPECT_EQ(sbagliati, 0) << "of " << salvataggi << " saves";
    EXPECT_EQ(non_apre(), 0);
}

INSTANTIATE_TEST_SUITE_P(OgniFinestra, OgniFinestraTabella, ::testing::ValuesIn(kFinestre));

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
