// The currency and user-table windows save only what their file keeps: a
// text the record cannot hold as typed (too long, or with a character
// without a Windows-1252 byte) is told, cell by cell as the user sees the
// grid, and nothing is saved until it is fixed; after a save the boxes show
// the file's texts (a rate typed with blanks around it shows without them),
// and so does the next open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/tape_file.h"
#include "calc/units/form9.h"
#include "calc/units/tabelle.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/calc/units/tabelle_prova.h"
#include "tests/support/avvio_pulito.h"

namespace calc {
namespace {

using prova::mostrata;

class TestiTenuti : public prova::TabelleProva {
  public:
    // The messages shown, without the question whether to replace the user
    // table, which its save asks.
    std::vector<std::string> avvisi() {
        std::vector<std::string> a;
        for (const std::string& d : detti())
            if (d != "Il file esiste.\nVuoi sovrascriverlo?") a.push_back(d);
        return a;
    }

    int scelte = 0;  // the times the save dialog was shown
};

// A record of the table file: `ascii` padded with blanks to 25 bytes.
std::string record(const std::string& ascii) {
    std::string r = ascii;
    r.resize(25, ' ');
    return r;
}

// Each of the two windows: its file, the window opened unfolded on a table
// already saved there from the window (the built-in currencies, the user
// window's first rows), and its save key pressed as the user does.
struct Finestra {
    const char* nome;
    std::function<std::string(TestiTenuti&)> file;
    std::function<ui::Form&(TestiTenuti&)> apri;
    std::function<void(TestiTenuti&, ui::Form&)> salva;
    const char* intera;  // the key that puts a whole table into the boxes
    const char* aperta;  // the key that unfolds the window
    misure::Tabella prima;
};

void salva_utente(TestiTenuti& t, ui::Form& f) {
    const std::string p = t.tabella();
    scelta_file_tabella() = [p, &t](bool) {
        ++t.scelte;
        return std::optional<std::string>(p);
    };
    if (rt::look_up(p).yes()) t.fakes.dialogs->answers = {6};
    f.c("command1", 2).click();
}

ui::Form& apri_valute(TestiTenuti& t) {
    if (auto* w = ui::app().loaded_form<Form9>()) w->unload();
    Form9& w = ui::app().form<Form9>();
    w.show();
    if (!rt::look_up(t.cambi()).yes()) {
        w.c("Command3").click();  // Ripristina
        w.c("Command5").click();
    }
    w.c("Command1").click();
    return w;
}

ui::Form& apri_utente(TestiTenuti& t) {
    if (auto* w = ui::app().loaded_form<Form10>()) w->unload();
    Form10& u = ui::app().form<Form10>();
    u.show();
    if (!rt::look_up(t.tabella()).yes()) {
        salva_utente(t, u);
        u.unload();
        return apri_utente(t);
    }
    u.c("command1", 0).click();
    return u;
}

const Finestra kFinestre[] = {
    {"currency window", [](TestiTenuti& t) { return t.cambi(); }, &apri_valute,
     [](TestiTenuti&, ui::Form& f) { f.c("Command5").click(); }, "Command3", "Command1",
     misure::tabella_valute_predefinita()},
    {"user-table window", [](TestiTenuti& t) { return t.tabella(); }, &apri_utente, &salva_utente,
     "cancella", "command1", misure::tabella_utente_predefinita()},
};

void PrintTo(const Finestra& f, std::ostream* os) {
    *os << f.nome;
}

class OgniFinestra : public TestiTenuti, public ::testing::WithParamInterface<Finestra> {};

// The bytes of a table file holding `t`, whose texts are all ASCII.
std::string file_di(const misure::Tabella& t) {
    std::string b;
    for (const auto* colonna : {&t.nomi, &t.valori})
        for (const std::string& s : *colonna) {
            EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](char c) { return c > 0; })) << s;
            b += record(s);
        }
    return b;
}

std::string testo_di(const std::optional<rt::Bytes>& b) {
    return b ? std::string(b->begin(), b->end()) : "(no file)";
}

const std::string kTroppo = "Dollaro delle isole Salomone!!";  // 30 characters
const std::string kCorto = "Dollaro isole Salomone";           // 22

// A session as a user types it: a 30-character name, "Ωmega" and a rate
// typed with blanks, then the save key. Nothing is written, the boxes keep
// what was typed and the window stays unfolded on the first such cell; the
// message names each cell as it stands on screen and says why. Fixed, the
// save writes the file to the byte, the boxes show its texts, and so does
// the next open.
TEST_P(OgniFinestra, ATextTheFileCannotHoldIsToldAndNothingIsLost) {
    const Finestra& w = GetParam();
    ui::Form& f = w.apri(*this);
    const auto prima = rt::read_file(w.file(*this));
    ASSERT_EQ(testo_di(prima), file_di(w.prima));
    ASSERT_EQ(avvisi(), std::vector<std::string>{});
    detti().clear();
    scelte = 0;
    f.c("Text2", 2).set_text(kTroppo);
    f.c("Text2", 12).set_text("\u03A9mega");
    f.c("Text3", 5).set_text(" 1 000 ");
    const misure::Tabella digitata = mostrata(f);
    f.c("Text3", 0).set_focus();
    w.salva(*this, f);

    // Row 2 stands in the third line of the left column in both windows;
    // row 12 in the sixth line of the currency window's right column (rows
    // 17 down to 9 from the top), in the third of the user window's.
    const std::string riga_omega =
        std::string(w.nome) == "currency window" ? "riga 6, colonna 3" : "riga 3, colonna 3";
    ASSERT_EQ(avvisi().size(), 1u);
    EXPECT_EQ(avvisi()[0],
              "Il file non pu\u00F2 contenere questi testi cos\u00EC come sono scritti:\n"
              "riga 3, colonna 1: 30 caratteri, il massimo \u00E8 25\n" +
                  riga_omega +
                  ": il file non pu\u00F2 contenere \u03A9 (U+03A9)\n"
                  "Non \u00E8 stato salvato nulla: correggi queste caselle e salva di nuovo.");
    EXPECT_EQ(testo_di(rt::read_file(w.file(*this))), testo_di(prima));
    EXPECT_EQ(mostrata(f).nomi, digitata.nomi);
    EXPECT_EQ(mostrata(f).valori, digitata.valori);
    EXPECT_EQ(f.height(), 5550);
    EXPECT_TRUE(f.c("Text2", 2).has_focus());
    EXPECT_EQ(scelte, 0);

    // Fixed: saved, and shown as the file holds it.
    detti().clear();
    f.c("Text2", 2).set_text(kCorto);
    f.c("Text2", 12).set_text("Omega");
    w.salva(*this, f);
    EXPECT_EQ(avvisi(), std::vector<std::string>{});
    misure::Tabella attesa = w.prima;
    attesa.nomi[2] = kCorto;
    attesa.nomi[12] = "Omega";
    attesa.valori[5] = "1 000";
    EXPECT_EQ(testo_di(rt::read_file(w.file(*this))),
              file_di(w.prima).substr(0, 50) + record(kCorto) + file_di(w.prima).substr(75, 225) +
                  record("Omega") + file_di(w.prima).substr(325, 300) + record(" 1 000") +
                  file_di(w.prima).substr(650));
    EXPECT_EQ(mostrata(f).nomi, attesa.nomi);
    EXPECT_EQ(mostrata(f).valori, attesa.valori);
    ui::Form& di_nuovo = w.apri(*this);
    EXPECT_EQ(mostrata(di_nuovo).nomi, attesa.nomi);
    EXPECT_EQ(mostrata(di_nuovo).valori, attesa.valori);
    EXPECT_EQ(avvisi(), std::vector<std::string>{});
}

// A rate typed with blanks around it, and blanks after a name: the file
// keeps what the record makes of them, the boxes show that at once and at
// the next open, whether the save writes the changed cells over the file
// or, after the whole-table key, the whole table. A second save of the
// boxes as shown changes nothing the file holds.
TEST_P(OgniFinestra, BlanksAroundATextAreShownAsTheFileKeepsThem) {
    const Finestra& w = GetParam();
    for (bool intera : {false, true}) {
        SCOPED_TRACE(intera ? "whole table" : "changed cells");
        ui::Form& f = w.apri(*this);
        detti().clear();
        misure::Tabella attesa = mostrata(f);
        if (intera) {
            f.c(w.intera).click();
            attesa = mostrata(f);
        }
        f.c("Text3", 1).set_text("  .602 189   ");
        f.c("Text2", 4).set_text(" Sterlina" + std::string(30, ' '));
        f.c("Text3", 4).set_text("    ");
        attesa.valori[1] = ".602 189";
        attesa.nomi[4] = "Sterlina";
        attesa.valori[4] = "";
        w.salva(*this, f);
        EXPECT_EQ(avvisi(), std::vector<std::string>{});
        const auto scritto = rt::read_file(w.file(*this));
        const std::string byte = testo_di(scritto);
        ASSERT_EQ(byte.size(), 1000u);
        EXPECT_EQ(byte.substr(525, 25), record("  .602 189"));
        EXPECT_EQ(byte.substr(100, 25), record(" Sterlina"));
        EXPECT_EQ(byte.substr(600, 25), record(""));
        EXPECT_EQ(mostrata(f).nomi, attesa.nomi);
        EXPECT_EQ(mostrata(f).valori, attesa.valori);
        w.salva(*this, f);
        const misure::Tabella dopo = misure::leggi_tabella(*rt::read_file(w.file(*this)));
        EXPECT_EQ(dopo.nomi, attesa.nomi);
        EXPECT_EQ(dopo.valori, attesa.valori);
        EXPECT_EQ(mostrata(f).valori, attesa.valori);
        EXPECT_EQ(avvisi(), std::vector<std::string>{});
        ui::Form& di_nuovo = w.apri(*this);
        EXPECT_EQ(mostrata(di_nuovo).nomi, attesa.nomi);
        EXPECT_EQ(mostrata(di_nuovo).valori, attesa.valori);
    }
}

// Every cell is named by its line and column on screen, counted from the
// top and from the left among the boxes' own places: one cell at a time
// holds a letter the file cannot hold.
TEST_P(OgniFinestra, EachCellIsNamedByItsPlaceOnScreen) {
    const Finestra& w = GetParam();
    ui::Form& f = w.apri(*this);
    std::set<int> alti, sinistre;
    for (const char* box : {"Text2", "Text3"})
        for (int r = 0; r < misure::kRigheTabella; ++r) {
            alti.insert(f.c(box, r).top());
            sinistre.insert(f.c(box, r).left());
        }
    ASSERT_EQ(alti.size(), 10u);
    ASSERT_EQ(sinistre.size(), 4u);
    auto posizione = [](const std::set<int>& s, int v) {
        return std::to_string(std::distance(s.begin(), s.find(v)) + 1);
    };
    for (const char* box : {"Text2", "Text3"})
        for (int r = 0; r < misure::kRigheTabella; ++r) {
            SCOPED_TRACE(std::string(box) + "(" + std::to_string(r) + ")");
            ui::Control& c = f.c(box, r);
            const std::string era = c.text();
            c.set_text("\u0436");
            detti().clear();
            w.salva(*this, f);
            ASSERT_EQ(avvisi().size(), 1u);
            const std::string atteso = "\nriga " + posizione(alti, c.top()) + ", colonna " +
                                       posizione(sinistre, c.left()) +
                                       ": il file non pu\u00F2 contenere \u0436 (U+0436)\n";
            EXPECT_NE(avvisi()[0].find(atteso), std::string::npos) << avvisi()[0];
            EXPECT_TRUE(c.has_focus());
            c.set_text(era);
        }
}

INSTANTIATE_TEST_SUITE_P(TabelleCambiEUtente, OgniFinestra, ::testing::ValuesIn(kFinestre));

// The message in the user's language: several cells in screen order, a cell
// both too long and with letters the file cannot hold, each letter once.
TEST_F(TestiTenuti, TheMessageIsInTheUsersLanguage) {
    struct Lingua {
        void (Form1::*menu)();
        const char* testo;
    };
    const Lingua lingue[] = {
        {&Form1::ita_Click,
         "Il file non pu\u00F2 contenere questi testi cos\u00EC come sono scritti:\n"
         "riga 1, colonna 2: il file non pu\u00F2 contenere \u20AE (U+20AE)\n"
         "riga 2, colonna 1: 31 caratteri, il massimo \u00E8 25; il file non pu\u00F2 contenere "
         "\u03A9 (U+03A9), \u0436 (U+0436)\n"
         "Non \u00E8 stato salvato nulla: correggi queste caselle e salva di nuovo."},
        {&Form1::eng_Click,
         "The file cannot hold these texts as they are typed:\n"
         "row 1, column 2: the file cannot hold \u20AE (U+20AE)\n"
         "row 2, column 1: 31 characters, it holds at most 25; the file cannot hold "
         "\u03A9 (U+03A9), \u0436 (U+0436)\n"
         "Nothing was saved: correct these boxes and save again."},
        {&Form1::deu_Click,
         "Die Datei kann diese Texte nicht so speichern, wie sie geschrieben sind:\n"
         "Zeile 1, Spalte 2: die Datei kann \u20AE (U+20AE) nicht speichern\n"
         "Zeile 2, Spalte 1: 31 Zeichen, h\u00F6chstens 25; die Datei kann "
         "\u03A9 (U+03A9), \u0436 (U+0436) nicht speichern\n"
         "Nichts wurde gespeichert: korrigieren Sie diese Felder und speichern Sie erneut."},
        {&Form1::spa_Click,
         "El archivo no puede guardar estos textos tal como est\u00E1n escritos:\n"
         "fila 1, columna 2: el archivo no puede guardar \u20AE (U+20AE)\n"
         "fila 2, columna 1: 31 caracteres, el m\u00E1ximo es 25; el archivo no puede guardar "
         "\u03A9 (U+03A9), \u0436 (U+0436)\n"
         "No se guard\u00F3 nada: corrija estas casillas y guarde de nuevo."},
    };
    for (const Lingua& l : lingue) {
        SCOPED_TRACE(l.testo);
        Form1& principale = *ui::app().loaded_form<Form1>();
        ui::app().dispatch([&] { (principale.*l.menu)(); });
        ui::Form& f = apri_valute(*this);
        f.c("Text2", 1).set_text("\u03A9 \u0436\u03A9 isole Salomone e Figi!!!!!");  // 31
        f.c("Text3", 0).set_text("1\u20AE");
        detti().clear();
        f.c("Command5").click();
        EXPECT_EQ(detti(), std::vector<std::string>{l.testo});
    }
}

}  // namespace
}  // namespace calc
