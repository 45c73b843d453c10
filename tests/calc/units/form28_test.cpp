// The measures window driven as a user drives it, from a first start of the
// calculator: categories, unit lists, the keypad and the keyboard, the
// function keys, Ric and Mem with the registers and memories, the tape lines,
// the program lines and their replay, and the frame (place, compact size,
// sound menus, colours, languages).
#include "calc/units/form28.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form18.h"
#include "calc/engine/form2.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/programma.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/units/form28_programma.h"
#include "calc/units/form40.h"
#include "calc/units/form9.h"
#include "calc/units/tabelle.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "platform/ui/placement.h"

namespace calc {
namespace {

std::string riga(const std::string& testo, const std::string& x, const std::string& y,
                 const std::string& z) {
    auto cella = [](const std::string& t) { return std::string(25 - t.size(), ' ') + t + " | "; };
    return cella(testo) + cella(x) + cella(y) + cella(z);
}

// A recorded line as the program runner hands it to the replay table.
class Linea : public LineaReplay {
  public:
    explicit Linea(const std::string& record) {
        linea = record;
        const auto aperta = record.find('(');
        nome = rt::trim(record.substr(0, aperta));
        if (aperta != std::string::npos) {
            const auto chiusa = record.find(')', aperta);
            argomento = record.substr(
                aperta + 1, chiusa == std::string::npos ? std::string::npos : chiusa - aperta - 1);
        }
        if (rt::is_numeric(argomento)) valore = rt::val(argomento);
    }

  protected:
    std::string leggi_pezzo(int) override { return {}; }
    void salta_pezzi(int) override {}
};

EsitoReplay riproduci(const std::string& record) {
    Linea l(record);
    return tabella_replay().esegui(l);
}
std::string elenca(const std::string& record) {
    Linea l(record);
    return tabella_replay().elenca(l).value_or("?");
}

class Misure : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        ripristina_file_stato();
        rt::set_number_marks({",", "."});
        avvia();
    }
    void TearDown() override {
        ui::app().reset();
        file_tape().chiudi();
        file_programmi().pra.chiudi();
        file_programmi().prb.chiudi();
        misura_costanti() = nullptr;
        scelta_file_tabella() = [](bool) { return std::optional<std::string>(); };
    }
    // A start of the calculator over the per-user folder.
    void avvia() {
        ui::app().reset();
        reset_shared();
        ui::app().dispatch([] { Main(); });
        f1 = ui::app().loaded_form<Form1>();
        ASSERT_NE(f1, nullptr);
    }
    // The key "M&is" of the main window.
    Form28& apri() {
        f1->c(tasti::kFunzioni, tasti::funzione::Misure).click();
        Form28* f = ui::app().loaded_form<Form28>();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    void tape_acceso() {
        f1->c("reg_s").click();
        ASSERT_EQ(sh().tape_acceso, -1);
        inizio_tape = file_tape().righe();
    }
    // Tape lines written since tape_acceso().
    std::vector<std::string> righe_tape() {
        std::vector<std::string> out;
        TapeFile& t = file_tape();
        for (std::int64_t n = inizio_tape + 1; n <= t.righe(); ++n)
            out.push_back(t.leggi(n + 2).value_or("?"));
        return out;
    }
    // A space-separated key sequence on the window: digits and "," of the
    // keypad, letters A-F, the function keys by caption, the register keys
    // as "x" ... "v" written "reg:x".
    void premi(Form28& f, const std::string& sequenza) {
        std::size_t i = 0;
        while (i < sequenza.size()) {
            std::size_t j = sequenza.find(' ', i);
            if (j == std::string::npos) j = sequenza.size();
            const std::string t = sequenza.substr(i, j - i);
            i = j + 1;
            if (t.empty()) continue;
            if (t.size() == 1 && t[0] >= '0' && t[0] <= '9')
                f.c(tasti_misure::kCifre, t[0] - '0').click();
            else if (t == ",")
                f.c(tasti_misure::kCifre, tasti_misure::cifra::Virgola).click();
            else if (t.size() == 1 && t[0] >= 'A' && t[0] <= 'F')
                f.c(tasti_misure::kCifre, tasti_misure::cifra::A + t[0] - 'A').click();
            else if (t.rfind("reg:", 0) == 0)
                f.c("reg" + t.substr(4)).click();
            else {
                static const char* const kFunzioni[] = {"<---", "incolla", "dec",     "cas",
                                                        "Ric",  "Mem",     "calcola", "copia",
                                                        "x-y",  "Can",     "esci"};
                bool trovato = false;
                for (int k = 0; k < 11; ++k)
                    if (t == kFunzioni[k]) {
                        f.c("command2", k).click();
                        trovato = true;
                    }
                ADD_FAILURE_IF(!trovato, t);
            }
        }
    }
    static void ADD_FAILURE_IF(bool cond, const std::string& what) {
        if (cond) ADD_FAILURE() << "unknown key " << what;
    }
    // A unit picked from a list as a user picks it: drop down, then click.
    void scegli(Form28& f, const char* lista, int posizione) {
        ui::Control& l = f.c(lista);
        ui::app().dispatch([&] { l.on_drop_down(); });
        l.user_select(posizione);
    }
    void categoria(Form28& f, int i) { f.c("Option3", i).click(); }
    std::string da(Form28& f) { return f.c("num_da").caption(); }
    std::string a(Form28& f) { return f.c("Num_a").caption(); }
    std::string linea() { return rt::trim(sh().linea_programma.str()); }

    svc::Fakes fakes;
    Form1* f1 = nullptr;
    std::int64_t inizio_tape = 0;
};

TEST_F(Misure, OpensFromTheMainWindowAtItsStoredPlace) {
    fakes.store->save("Quorvant", "posizione", "MI_vert", "900");
    fakes.store->save("Quorvant", "posizione", "MI_orr", "1200");
    tape_acceso();
    Form28& f = apri();
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.top(), 900);
    EXPECT_EQ(f.left(), 1200);
    EXPECT_EQ(f.caption(), "Misure");
    EXPECT_EQ(sh().finestra_mis, -1);
    EXPECT_EQ(sh().fuoco_misure, 1);
    EXPECT_EQ(f.decimali_mis, 2);
    EXPECT_EQ(f.categoria(), 0);
    EXPECT_EQ(f.c("Mis1").list_count(), 0);
    EXPECT_EQ(ui::app().active_form(), &f);
    EXPECT_TRUE(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Calcola).has_focus());
    // A first start shows readable colours: dark text on a light window.
    EXPECT_EQ(f.back_color(), 14737632);
    EXPECT_EQ(f.c("Label1").fore_color(), 0);
    EXPECT_EQ(righe_tape(), (std::vector<std::string>{riga("apri MIS", "0.00", "0.00", "0.00")}));
}

TEST_F(Misure, ConvertsTypedValueAndStoresIntoXWithMem) {
    tape_acceso();
    Form28& f = apri();
    categoria(f, 0);
    scegli(f, "Mis1", 1);   // inch
    scegli(f, "Mis2", 19);  // millimetre
    EXPECT_EQ(f.c("Label3").caption(), "Pollice");
    EXPECT_EQ(f.c("Label4").caption(), "Millimetro");
    premi(f, "1 0 , 5 , 0");
    EXPECT_EQ(f.testo_da, "10.50");
    EXPECT_EQ(da(f), "10.50");
    premi(f, "calcola");
    EXPECT_DOUBLE_EQ(f.valore_a, 10.5 * 25.399978);
    EXPECT_EQ(a(f), "266.70");
    EXPECT_EQ(da(f), "10.50");
    premi(f, "Mem reg:x");
    EXPECT_DOUBLE_EQ(sh().stackx, 266.699769);
    EXPECT_EQ(sh().ult_x, 0);
    EXPECT_EQ(sh().fuoco_misure, 2);
    EXPECT_EQ(f1->c("visualizzatore").caption(), "266.70");
    const std::vector<std::string> atteso = {
        riga("Lunghezza", "0", "0", "0"),
        riga("Pollice", "0", "0", "0"),
        riga("Millimetro", "0", "0", "0"),
        riga("1", "0", "0", "0"),
        riga("0", "0", "0", "0"),
        riga(",", "0", "0", "0"),
        riga("5", "0", "0", "0"),
        riga(",", "0", "0", "0"),
        riga("0", "0", "0", "0"),
        riga("calcola", "0", "0", "0"),
        riga("266.70", "0", "0", "0"),
        riga("Mem", "0", "0", "0"),
        riga("stack x", "266.699769", "0", "0"),
    };
    auto righe = righe_tape();
    ASSERT_GE(righe.size(), 1u);
    righe.erase(righe.begin());  // the main window's "apri MIS"
    EXPECT_EQ(righe, atteso);
    // ENT taking the focus shows x and hands the focus back.
    ui::app().activate(*f1);
    f1->c(tasti::kCifre, 1).set_focus();
    f1->c("entra").set_focus();
    EXPECT_EQ(sh().fuoco_misure, 1);
    EXPECT_EQ(ui::app().active_form(), &f);
}

TEST_F(Misure, RicAndMemWithEveryRegisterAndAMemory) {
    Shared& s = sh();
    Form28& f = apri();
    categoria(f, 6);       // speed
    scegli(f, "Mis1", 6);  // m/s
    scegli(f, "Mis2", 7);  // km/h
    const char* nomi[] = {"x", "y", "z", "t", "r", "s", "u", "v"};
    double* registri[] = {&s.stackx, &s.stacky, &s.stackz, &s.stackt,
                          &s.stackr, &s.stacks, &s.stacku, &s.stackv};
    for (int k = 0; k < 8; ++k)
        *registri[k] = 10 + k;
    for (int k = 0; k < 8; ++k) {
        premi(f, std::string("Ric reg:") + nomi[k] + " calcola");
        EXPECT_EQ(f.valore_da, 10 + k) << nomi[k];
        EXPECT_DOUBLE_EQ(f.valore_a, (10 + k) * 3.6);
    }
    // Mem into each register but x leaves last x alone.
    s.ult_x = -1;
    for (int k = 1; k < 8; ++k) {
        premi(f, std::string("Mem reg:") + nomi[k]);
        EXPECT_DOUBLE_EQ(*registri[k], 17 * 3.6) << nomi[k];
    }
    EXPECT_EQ(s.ult_x, -1);
    premi(f, "Mem reg:x");
    EXPECT_EQ(s.ult_x, 10);
    EXPECT_DOUBLE_EQ(s.stackx, 17 * 3.6);
    // A memory digit: Mem 3 stores into memory 3, Ric 3 recalls it.
    premi(f, "Mem 3");
    EXPECT_DOUBLE_EQ(s.memorie[3], 17 * 3.6);
    EXPECT_EQ(f.attesa_mem, 0);
    s.memorie[7] = 2.5;
    premi(f, "Ric 7");
    EXPECT_EQ(f.valore_da, 2.5);
    EXPECT_EQ(da(f), "2.50");
    // Typing continues the earlier typed text, not the recalled value.
    premi(f, "Can 4 Ric reg:y 2");
    EXPECT_EQ(f.testo_da, "42");
    EXPECT_EQ(f.valore_da, 42);
    // Ric then "," types a point and keeps Ric pending; a register key with
    // nothing pending does nothing.
    premi(f, "Ric ,");
    EXPECT_EQ(f.attesa_ric, 1);
    EXPECT_EQ(f.testo_da, "42.");
    premi(f, "calcola");
    EXPECT_EQ(f.attesa_ric, 0);
    const double y = s.stacky;
    premi(f, "reg:y");
    EXPECT_EQ(s.stacky, y);
    // A click on a box or a label cancels a pending key.
    premi(f, "Mem");
    f.c("Label3").click();
    EXPECT_EQ(f.attesa_mem, 0);
}

TEST_F(Misure, EntryBackspaceDecAndSign) {
    Form28& f = apri();
    categoria(f, 7);  // temperature: the sign key shows
    EXPECT_TRUE(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::CambiaSegno).visible());
    scegli(f, "Mis1", 1);
    scegli(f, "Mis2", 0);
    premi(f, "1 , 5 ,");
    EXPECT_EQ(f.testo_da, "1.5");  // the second point is refused
    premi(f, "<--- <--- <--- <---");
    EXPECT_EQ(f.testo_da, "");
    EXPECT_EQ(f.valore_da, 0);
    EXPECT_EQ(da(f), ".");
    premi(f, "1 0 0 cas calcola");
    EXPECT_EQ(f.testo_da, "-100");
    EXPECT_EQ(f.valore_da, -100);
    EXPECT_EQ(a(f), "-148.00");
    premi(f, "cas");
    EXPECT_EQ(f.testo_da, "100");
    premi(f, "dec 5");
    EXPECT_EQ(f.decimali_mis, 5);
    EXPECT_EQ(f.testo_da, "100");   // the digit after dec is no entry
    EXPECT_EQ(da(f), "100.00000");  // the sign changed back
    EXPECT_EQ(a(f), "-148.00000");
    premi(f, "dec ,");
    EXPECT_EQ(f.decimali_mis, 5);
    EXPECT_EQ(f.attesa_dec, 0);
    premi(f, "dec dec 7");
    EXPECT_EQ(f.testo_da, "1007");
    premi(f, "dec 0 calcola");
    EXPECT_EQ(a(f), "1,845.");  // 1844.6
    // Another category keeps the value, hides the sign key, empties the lists.
    categoria(f, 0);
    EXPECT_FALSE(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::CambiaSegno).visible());
    EXPECT_EQ(f.c("Mis1").list_count(), 0);
    EXPECT_EQ(f.valore_da, 1007);
    premi(f, "calcola");
    EXPECT_EQ(da(f), "immetti numero");
    EXPECT_EQ(f.valore_da, 0);
    EXPECT_EQ(a(f), "");
}

TEST_F(Misure, PasteCopySwapAndClear) {
    auto& appunti = fakes.clipboard->content;
    Form28& f = apri();
    categoria(f, 0);
    scegli(f, "Mis1", 10);  // international nautical mile
    scegli(f, "Mis2", 6);   // chain
    appunti = " 1 2.5xyz";
    premi(f, "incolla");
    EXPECT_EQ(f.valore_da, 12.5);
    EXPECT_EQ(da(f), "12.50");
    premi(f, "copia");
    EXPECT_EQ(f.valore_a, 12.5 * 92);
    EXPECT_EQ(appunti, " 1150");
    // x-y converts the same value the other way (the rule, not 1/92).
    premi(f, "x-y");
    EXPECT_EQ(f.c("Mis1").list_index(), 6);
    EXPECT_EQ(f.c("Mis2").list_index(), 10);
    EXPECT_EQ(f.c("Label3").caption(), "Chain (Catena)");
    EXPECT_DOUBLE_EQ(f.valore_a, 12.5 * 66 / 6076.1207475);
    appunti = "0.5";
    premi(f, "incolla");
    scegli(f, "Mis2", 6);
    premi(f, "copia");
    EXPECT_EQ(appunti, " .5");
    // An empty clipboard changes nothing.
    appunti.clear();
    premi(f, "incolla");
    EXPECT_EQ(f.valore_da, 0.5);
    premi(f, "Can");
    EXPECT_EQ(f.valore_da, 0);
    EXPECT_EQ(f.valore_a, 0);
    EXPECT_EQ(da(f), "");
    EXPECT_EQ(a(f), "");
    EXPECT_EQ(f.testo_da, "");
    // A zero result leaves the result box empty.
    premi(f, "calcola");
    EXPECT_EQ(a(f), "");
    EXPECT_EQ(da(f), "0.00");
}

TEST_F(Misure, OverflowingEntryPasteAndResultLoseNothing) {
    auto& appunti = fakes.clipboard->content;
    Form28& f = apri();
    categoria(f, 0);
    scegli(f, "Mis1", 4);   // fathom
    scegli(f, "Mis2", 15);  // Fermi
    // 309 nines overflow: the 309th digit is refused.
    for (int i = 0; i < 308; ++i)
        f.c(tasti_misure::kCifre, 9).click();
    const std::string testo = f.testo_da;
    const std::string box = da(f);
    const double v = f.valore_da;
    ASSERT_TRUE(std::isfinite(v));
    premi(f, "9");
    EXPECT_EQ(f.testo_da, testo);
    EXPECT_EQ(f.valore_da, v);
    EXPECT_EQ(da(f), box);
    appunti = "1e999";
    premi(f, "incolla");
    EXPECT_EQ(f.valore_da, v);
    EXPECT_EQ(da(f), box);
    // A result beyond the Double range: text 125, valore_a 0, the clipboard
    // and the stack keep what they held.
    appunti = "kept";
    sh().stackx = 7;
    premi(f, "copia");
    EXPECT_EQ(a(f), "valore troppo elevato");
    EXPECT_EQ(f.valore_a, 0);
    EXPECT_EQ(appunti, "kept");
    premi(f, "Mem reg:x");
    EXPECT_EQ(sh().stackx, 0);  // valore_a, never a non-finite number
    EXPECT_TRUE(std::isfinite(sh().stackx));
}

TEST_F(Misure, KeyboardTableInItsOrder) {
    Shared& s = sh();
    Form28& f = apri();
    categoria(f, 7);
    scegli(f, "Mis1", 1);
    scegli(f, "Mis2", 2);
    s.stacku = 3;
    s.stackt = 4;
    f.type_text("12.5.");
    EXPECT_EQ(f.testo_da, "12.5");
    f.type_text("\b");
    EXPECT_EQ(f.testo_da, "12.");
    f.type_text("s");  // temperature: change sign
    EXPECT_EQ(f.testo_da, "-12.");
    f.type_text("ru");  // Ric, then register u
    EXPECT_EQ(f.valore_da, 3);
    f.type_text("mt");  // Mem, then t: a result of 0 so far
    f.type_text("c");   // copy converts
    EXPECT_DOUBLE_EQ(f.valore_a, 276.15);
    f.type_text("m");
    f.type_text("r");  // after Mem, "r" presses Ric
    EXPECT_EQ(f.attesa_ric, 1);
    f.type_text("v");  // no row for "v"
    EXPECT_EQ(f.attesa_ric, 1);
    f.type_text("x");  // Ric pending: register x, not x-y
    EXPECT_EQ(f.valore_da, s.stackx);
    f.type_text("x");  // nothing pending: x-y
    EXPECT_EQ(f.c("Mis1").list_index(), 2);
    EXPECT_EQ(f.c("Mis2").list_index(), 1);
    s.stacks = 9;
    f.type_text("rs");  // temperatures: "s" changes the sign even with Ric pending
    EXPECT_EQ(f.attesa_ric, 1);
    fakes.clipboard->content = "8";
    f.type_text("p");
    EXPECT_EQ(f.valore_da, 8);
    f.type_text("i");
    EXPECT_EQ(f.valore_da, 8);
    // Delete empties the value and both boxes; Escape closes the window.
    f.type_key(ui::key::Delete);
    EXPECT_EQ(f.valore_da, 0);
    EXPECT_EQ(f.valore_a, 0);
    EXPECT_EQ(da(f), "");
    EXPECT_EQ(f.testo_da, "");
    f.type_key(ui::key::Escape);
    EXPECT_EQ(ui::app().loaded_form<Form28>(), nullptr);
    EXPECT_EQ(s.fuoco_misure, 0);
    EXPECT_EQ(s.finestra_mis, 0);
}

TEST_F(Misure, UnitListsDiscardCharactersAndTakeThePadDigits) {
    Form28& f = apri();
    categoria(f, 0);
    scegli(f, "Mis1", 21);
    scegli(f, "Mis2", 22);
    f.c("Mis1").set_focus();
    f.key_down(ui::key::Numpad0 + 7);
    f.key_press('7');
    EXPECT_EQ(f.testo_da, "7");
    EXPECT_TRUE(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Calcola).has_focus());
    f.c("Mis2").set_focus();
    f.type_text("5q");
    EXPECT_EQ(f.testo_da, "75");
    EXPECT_EQ(f.c("Mis2").list_index(), 22);
}

TEST_F(Misure, NumberBaseUnitsChangeTheKeypadAndBoxes) {
    Form28& f = apri();
    categoria(f, 11);
    scegli(f, "Mis1", 2);  // binary
    scegli(f, "Mis2", 1);  // hexadecimal
    EXPECT_TRUE(f.c(tasti_misure::kCifre, 1).visible());
    for (int i = 2; i <= 16; ++i)
        EXPECT_FALSE(f.c("Command1", i).visible()) << i;
    EXPECT_FALSE(f.c("regx").visible());
    EXPECT_FALSE(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Ric).visible());
    EXPECT_FALSE(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Mem).visible());
    EXPECT_EQ(f.c("num_da").width(), 3600);
    EXPECT_EQ(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Incolla).top(), 2220);
    f.type_text("10121");
    EXPECT_EQ(f.testo_da, "1011");
    EXPECT_EQ(da(f), "1011");
    scegli(f, "Mis1", 1);  // hexadecimal
    for (int i = 0; i <= 16; ++i)
        EXPECT_TRUE(f.c("Command1", i).visible()) << i;
    EXPECT_FALSE(f.c("regx").visible());
    EXPECT_EQ(f.c("num_da").width(), 1935);
    f.type_text("fc");
    EXPECT_EQ(f.testo_da, "1011FC");
    // Digits that read as a huge exponent: backspace only removes one.
    premi(f, "Can 1 E 9 9 9 9 <---");
    EXPECT_EQ(f.testo_da, "1E999");
    EXPECT_EQ(da(f), "1E999");
    premi(f, "Can 1 0 1 1 F C");
    premi(f, ",");
    EXPECT_EQ(f.testo_da, "1011FC");
    scegli(f, "Mis2", 2);  // binary result
    EXPECT_EQ(f.c("Num_a").width(), 3600);
    EXPECT_EQ(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Calcola).top(), 4390);
    EXPECT_EQ(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Copia).top(), 4390);
    scegli(f, "Mis2", 0);
    EXPECT_EQ(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Calcola).top(), 4680);
    EXPECT_TRUE(f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Mem).visible());
    // The kind comes from the category and the position: the same text in
    // another category is an ordinary unit.
    categoria(f, 0);
    EXPECT_FALSE(f.c(tasti_misure::kCifre, tasti_misure::cifra::A).visible());
    EXPECT_TRUE(f.c("regx").visible());
    EXPECT_EQ(f.c("num_da").width(), 1935);
}

TEST_F(Misure, ProgramLinesAndTheirReplayOnTheHiddenWindow) {
    Shared& s = sh();
    tape_acceso();
    s.stacky = 12;
    // A session of keys, run once recording and once acting.
    auto sessione = [&](Form28& f, std::vector<std::string>* linee) {
        auto passo = [&](auto azione) {
            s.linea_programma = "";
            azione();
            if (linee) linee->push_back(linea());
        };
        passo([&] { categoria(f, 5); });
        passo([&] { scegli(f, "Mis1", 14); });
        passo([&] { scegli(f, "Mis2", 5); });
        passo([&] { premi(f, "Ric"); });
        passo([&] { premi(f, "reg:y"); });
        passo([&] { premi(f, "calcola"); });
        passo([&] { premi(f, "Mem"); });
        passo([&] { premi(f, "reg:z"); });
        passo([&] { premi(f, "dec"); });
        passo([&] { premi(f, "4"); });
        passo([&] { premi(f, "3"); });
        passo([&] { premi(f, "calcola"); });
    };

    // Acting: what the boxes, the stack and the tape show.
    Form28& vivo = apri();
    inizio_tape = file_tape().righe();
    sessione(vivo, nullptr);
    const std::string box_da = da(vivo), box_a = a(vivo);
    const double z = s.stackz;
    EXPECT_EQ(box_da, "3.0000");
    EXPECT_EQ(box_a, "6.6139");
    EXPECT_DOUBLE_EQ(z, 12000 / 453.59243);
    const auto righe_vive = righe_tape();
    EXPECT_EQ(righe_vive[0], riga("Peso", "0", "12", "0"));
    EXPECT_EQ(righe_vive.back(), riga("6.6139", "0", "12", "26.4554679627259"));
    premi(vivo, "esci");

    // Recording: keys act as the window says and write their lines.
    s.stackz = 0;
    s.modo_scrittura = -1;
    std::vector<std::string> linee;
    Form28& f = apri();
    sessione(f, &linee);
    EXPECT_EQ(f.attesa_ric, 0);   // Ric only recorded
    EXPECT_EQ(f.testo_da, "43");  // the digits act while recording
    EXPECT_EQ(s.stackz, 0);
    EXPECT_EQ((std::vector<std::string>{"form28.option3(5)", "form28.mis1(14)", "form28.mis2(5)",
                                        "form28.command2(4)", "form28.regy()", "form28.command2(6)",
                                        "form28.command2(5)", "form28.regz()", "form28.command2(2)",
                                        "form28.command1(4)", "form28.command1(3)",
                                        "form28.command2(6)"}),
              linee);
    EXPECT_EQ(elenca("form28.mis1(14)"), "Da:Chilogrammo");
    EXPECT_EQ(elenca("form28.mis2(5)"), "A:Libbra");
    EXPECT_EQ(elenca("form28.command2(6)"), "calcola mi");
    EXPECT_EQ(elenca("form28.command1(10)"), ", mi");
    EXPECT_EQ(elenca("form28.regz()"), "stack z");
    EXPECT_EQ(elenca("form28.option3(5)"), "&Peso");
    s.linea_programma = "";
    premi(f, "esci");
    EXPECT_EQ(linea(), "form28.command2(10)");
    EXPECT_EQ(ui::app().loaded_form<Form28>(), nullptr);
    s.modo_scrittura = 0;

    // The run: the window is loaded unseen and ends as the live one did.
    ui::app().do_events();
    inizio_tape = file_tape().righe();
    s.esecuzione_in_corso = -1;
    ui::app().dispatch([&] {
        for (const std::string& l : linee)
            EXPECT_EQ(riproduci(l), EsitoReplay::eseguita) << l;
    });
    Form28* g = ui::app().loaded_form<Form28>();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->visible());
    EXPECT_EQ(da(*g), box_da);
    EXPECT_EQ(a(*g), box_a);
    EXPECT_EQ(s.stackz, z);
    EXPECT_EQ(righe_tape(), righe_vive);
}

TEST_F(Misure, ReplayedIndexesOutOfRangeStopTheRun) {
    struct Caso {
        const char* nome;
        const char* argomento;
    };
    const Caso casi[] = {
        {"form28.option3", "14"},    {"form28.option3", "-1"},     {"form28.command1", "17"},
        {"form28.command2", "11"},   {"Form28.Mis1", "23"},        {"form28.mis2x", "-1"},
        {"form28.command2", "1e99"}, {"form28.command2", "1e999"},
    };
    sh().esecuzione_in_corso = -1;
    for (const Caso& c : casi) {
        try {
            esegui_linea_form28(c.nome, c.argomento);
            ADD_FAILURE() << c.nome << "(" << c.argomento << ") ran";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::kSubscript) << c.nome;
        }
    }
    // "abc9" reads 0: Command1(0) is a valid key.
    EXPECT_TRUE(esegui_linea_form28("form28.command1", "0"));
    EXPECT_TRUE(esegui_linea_form28(" FORM28.Mis1 ", "22"));
    EXPECT_EQ(ui::app().loaded_form<Form28>()->c("Label3").caption(), "Chilometro");
    EXPECT_EQ(riproduci("form28.mis1xyz(21)"), EsitoReplay::eseguita);
    EXPECT_EQ(ui::app().loaded_form<Form28>()->c("Label3").caption(), "Metro");
    EXPECT_THROW(riproduci("form28.command2(12)"), rt::RuntimeError);
}

TEST_F(Misure, ExitWritesItsLinesAndSavesTheFrame) {
    tape_acceso();
    Form28& f = apri();
    f.move(450, 300, f.width(), f.height());
    f.c("ingombro").click();
    EXPECT_EQ(f.height(), Form28::kAltezzaCompatta);
    premi(f, "esci");
    auto righe = righe_tape();
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe[1], riga("esci", "0", "0", "0"));
    EXPECT_EQ(righe[2], riga("esci MI", "0.00", "0.00", "0.00"));
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "MI_vert").value, "300");
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "MI_orr").value, "450");
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "picm").value, "True");
    EXPECT_EQ(sh().fuoco_misure, 0);
    // The colours are in the settings file, records 2552 to 2554.
    auto file = rt::read_file(fakes.paths->windows_folder() + "/zi98d.dmc");
    ASSERT_TRUE(file);
    ASSERT_GE(file->size(), 2554u * 34);
    auto singolo = [&](int record) {
        float v;
        std::memcpy(&v, file->data() + static_cast<std::size_t>(record - 1) * 34, 4);
        return v;
    };
    EXPECT_EQ(singolo(2552), 14737632.0f);
    EXPECT_EQ(singolo(2553), 0.0f);
    EXPECT_EQ(singolo(2554), 8421631.0f);
    // The next opening is compact (630) at the stored place.
    Form28& g = apri();
    EXPECT_EQ(g.height(), Form28::kAltezzaCompattaCaricata);
    EXPECT_EQ(g.top(), 300);
    g.c("ingombro").click();
    EXPECT_EQ(g.height(), Form28::kAltezzaIntera);
    g.close_box();
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "picm").value, "False");
}

TEST_F(Misure, SoundMenusWriteTheSettingsRecord) {
    Form28& f = apri();
    auto modo = [&] {
        auto file = rt::read_file(fakes.paths->windows_folder() + "/zi98d.dmc");
        std::int16_t v = -9;
        if (file && file->size() >= 16 * 34) std::memcpy(&v, file->data() + 15 * 34, 2);
        return v;
    };
    fakes.sound->played.clear();
    // The Windows sound chosen while there is no sound plays nothing.
    f.c("suo").click();
    EXPECT_EQ(sh().modo_suono, 2);
    EXPECT_EQ(modo(), 2);
    EXPECT_TRUE(fakes.sound->played.empty());
    EXPECT_EQ(fakes.sound->beeps, 0);
    EXPECT_TRUE(f.c("suo").checked());
    // The own sound plays its click after the change.
    f.c("suo1").click();
    EXPECT_EQ(modo(), 1);
    EXPECT_EQ(fakes.sound->beeps, 0);
    ASSERT_EQ(fakes.sound->played.size(), 1u);
    EXPECT_NE(fakes.sound->played.back().find("tasto.wav"), std::string::npos);
    EXPECT_TRUE(f.c("suo1").checked());
    EXPECT_FALSE(f.c("suo").checked());
    // The Windows sound chosen in mode 1 plays the own click before the change.
    f.c("suo").click();
    EXPECT_EQ(fakes.sound->played.size(), 2u);
    EXPECT_EQ(fakes.sound->beeps, 0);
    f.c("suo2").click();
    EXPECT_EQ(modo(), 0);
    EXPECT_EQ(sh().modo_suono, 0);
    // The keypad plays the digit click.
    f.c("suo1").click();
    fakes.sound->played.clear();
    f.c(tasti_misure::kCifre, 4).click();
    ASSERT_EQ(fakes.sound->played.size(), 1u);
    EXPECT_NE(fakes.sound->played[0].find("numero.wav"), std::string::npos);
}

TEST_F(Misure, LanguagesRecaptionEveryListedControl) {
    Form28& f = apri();
    struct Voce {
        const char* nome;
        int indice;
        int testo;
    };
    const Voce voci[] = {
        {"Check1", -1, 154},
        {tasti_misure::kFunzioni, tasti_misure::funzione::Copia, 57},
        {tasti_misure::kFunzioni, tasti_misure::funzione::CambiaSegno, 117},
        {tasti_misure::kFunzioni, tasti_misure::funzione::Incolla, 58},
        {"Label1", -1, 118},
        {"Frame1", -1, 119},
        {"Frame2", -1, 120},
        {"Label2", -1, 121},
        {tasti_misure::kFunzioni, tasti_misure::funzione::Calcola, 94},
        {tasti_misure::kFunzioni, tasti_misure::funzione::Esci, 91},
        {tasti_misure::kFunzioni, tasti_misure::funzione::Cancella, 123},
        {"suono", -1, 37},
        {"suo", -1, 38},
        {"suo1", -1, 39},
        {"suo2", -1, 40},
        {"piano", -1, 56},
        {"primo", -1, 56},
        {"ingombro", -1, 92},
        {tasti_misure::kFunzioni, tasti_misure::funzione::Ric, 13},
        {tasti_misure::kFunzioni, tasti_misure::funzione::Mem, 16},
        {"Option3", 0, 105},
        {"Option3", 11, 116},
        {"Option3", 12, 153},
        {"Option3", 13, 156},
    };
    const struct {
        const char* menu;
        const char* codice;
        int offset;
    } lingue[] = {{"eng", "en", 200}, {"deu", "de", 400}, {"spa", "es", 600}, {"ita", "it", 0}};
    for (const auto& l : lingue) {
        f1->c(l.menu).click();
        ui::app().activate(*f1);
        ui::app().activate(f);
        EXPECT_EQ(sh().offset_lingua, l.offset);
        for (const Voce& v : voci)
            EXPECT_EQ(f.c(v.nome, v.indice).caption(), res_string(v.testo + l.offset))
                << l.codice << " " << v.nome << " " << v.indice;
        EXPECT_EQ(f.caption(), res_string(122 + l.offset));
        EXPECT_EQ(f.messaggio_numero, res_string(124 + l.offset));
        EXPECT_EQ(f.messaggio_troppo, res_string(125 + l.offset));
        EXPECT_EQ(f.help_context, 13000 + l.offset);
        scegli(f, "Mis1", 2);
        EXPECT_EQ(f.c("Mis1").text(), res_string(13002 + l.offset));
    }
}

TEST_F(Misure, ReplayedCategoryRunsItsHandlerOnce) {
    tape_acceso();
    sh().esecuzione_in_corso = -1;
    ui::app().dispatch([] {
        carica_misure();
        esegui_linea_form28("form28.option3", "0");  // already the chosen one
        esegui_linea_form28("form28.option3", "7");
    });
    Form28* f = ui::app().loaded_form<Form28>();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->visible());
    EXPECT_EQ(f->top(), 150);
    EXPECT_EQ(f->left(), 0);
    EXPECT_EQ(righe_tape(), (std::vector<std::string>{riga("Lunghezza", "0", "0", "0"),
                                                      riga("Temperatura", "0", "0", "0")}));
    EXPECT_TRUE(f->c(tasti_misure::kFunzioni, tasti_misure::funzione::CambiaSegno).visible());
}

TEST_F(Misure, TapeKeyOpensAndRecordsTheStatement) {
    fakes.store->save("Quorvant", "posizione", "MI_vert", "600");
    sh().modo_scrittura = -1;
    ui::app().dispatch([] { apri_misure_da_tape(); });
    Form28* f = ui::app().loaded_form<Form28>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->visible());
    EXPECT_EQ(f->top(), 600);
    EXPECT_EQ(linea(), "MI h");
}

TEST_F(Misure, DecimalsStartFromTheCalculatorsCappedAtNine) {
    sh().decimali = 12;
    Form28& f = apri();
    EXPECT_EQ(f.decimali_mis, 9);
    categoria(f, 0);
    scegli(f, "Mis1", 21);
    scegli(f, "Mis2", 22);
    premi(f, "Ric reg:x calcola");
    EXPECT_EQ(da(f), "0.000000000");
    premi(f, "1 2 5 0 calcola");
    EXPECT_EQ(a(f), "1.250000000");
}

TEST_F(Misure, AlwaysOnTopFollowsTheCalculatorAtEachActivation) {
    f1->c("piano").click();
    ASSERT_EQ(sh().primo_piano, -1);
    Form28& f = apri();
    EXPECT_TRUE(f.topmost());
    EXPECT_TRUE(f1->topmost());
    EXPECT_TRUE(f.c("primo").checked());
    f.c("primo").click();
    EXPECT_FALSE(f.c("primo").checked());
    EXPECT_FALSE(f.topmost());
    EXPECT_TRUE(f1->topmost());
    EXPECT_EQ(sh().primo_piano, -1);
    ui::app().activate(*f1);
    ui::app().activate(f);
    EXPECT_TRUE(f.topmost());
    EXPECT_TRUE(f.c("primo").checked());
}

// Number bases, tables and constants -----------------------------------------

TEST_F(Misure, BasesConvertAndSwapBackAndForth) {
    Form28& f = apri();
    categoria(f, 11);
    scegli(f, "Mis1", 0);
    scegli(f, "Mis2", 1);
    premi(f, "2 5 5 calcola");
    EXPECT_EQ(a(f), "FF");
    EXPECT_EQ(f.testo_da, "");
    premi(f, "x-y");  // hexadecimal to decimal, the result back
    EXPECT_EQ(f.c("Mis1").list_index(), 1);
    EXPECT_EQ(da(f), "FF");
    EXPECT_EQ(a(f), "255.00");
    EXPECT_EQ(f.valore_a, 255);
    premi(f, "x-y");  // and back again
    EXPECT_EQ(a(f), "FF");
    EXPECT_EQ(da(f), "255.00");
    scegli(f, "Mis2", 2);
    premi(f, "calcola");
    EXPECT_EQ(a(f), "11111111");
    premi(f, "x-y");  // binary to decimal
    EXPECT_EQ(da(f), "11111111");
    EXPECT_EQ(a(f), "255.00");
    premi(f, "x-y");
    EXPECT_EQ(a(f), "11111111");
    // Same bases: nothing moves.
    scegli(f, "Mis2", 0);
    scegli(f, "Mis1", 0);
    premi(f, "x-y");
    EXPECT_EQ(f.c("Mis1").list_index(), 0);
    // Hexadecimal 100000000 to decimal: text 125, the sum kept.
    scegli(f, "Mis1", 1);
    f.type_text("100000000");
    premi(f, "calcola");
    EXPECT_EQ(a(f), "valore troppo elevato");
    EXPECT_EQ(f.valore_a, 4294967296.0);
    // The decimal value shown, read as hexadecimal, is refused.
    scegli(f, "Mis1", 0);
    premi(f, "1 2 3 4");
    scegli(f, "Mis1", 1);
    EXPECT_EQ(da(f), "1,234.");
    premi(f, "calcola");
    EXPECT_EQ(da(f), "immetti numero");
}

TEST_F(Misure, CurrencyTableWindowAndItsConversion) {
    const std::string cambi = fakes.paths->windows_folder() + "/cambi.vmc";
    Form28& f = apri();
    f.c("Check1").click();
    categoria(f, 12);
    Form9* v = ui::app().loaded_form<Form9>();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->visible());
    EXPECT_EQ(v->client_height(), Form9::kClientePiegato);
    EXPECT_EQ(v->c("Text2", 0).text(), "");  // no file yet: empty rows
    EXPECT_FALSE(rt::look_up(cambi).yes());  // and none is created
    v->c("Command1").click();
    EXPECT_EQ(v->height(), Form9::kAltezzaAperta);
    v->c("Command3").click();  // Ripristina
    EXPECT_EQ(v->c("Text2", 19).text(), "EURO");
    scegli(f, "Mis1", 0);
    scegli(f, "Mis2", 19);
    EXPECT_EQ(f.c("Label4").caption(), "EURO");
    premi(f, "1 0 0 0 dec 7 calcola");
    EXPECT_EQ(f.valore_a, 1000 * 0.5164569 / 1000);
    EXPECT_EQ(a(f), "0.5164569");
    // An edited rate counts at once; a rate of 0 gives no result.
    v->c("Text3", 19).set_text("2");
    premi(f, "calcola");
    EXPECT_EQ(f.valore_a, 2);
    v->c("Text3", 0).set_text("abc");
    premi(f, "calcola");
    EXPECT_EQ(f.valore_a, 0);
    EXPECT_EQ(a(f), "immetti numero");
    // "No" drops the edits: the next conversion reads the file (none yet).
    v->c("Command2").click();
    EXPECT_EQ(ui::app().loaded_form<Form9>(), nullptr);
    ui::app().do_events();
    premi(f, "calcola");
    EXPECT_EQ(a(f), "immetti numero");
    EXPECT_FALSE(rt::look_up(cambi).yes());
    // Restore and save: cambi.vmc holds the built-in table to the byte.
    Form9& w = ui::app().form<Form9>();
    w.c("Command3").click();
    w.c("Command5").click();
    EXPECT_EQ(w.height(), Form9::kAltezzaChiusa);
    EXPECT_EQ(rt::read_file(cambi), misure::scrivi_tabella(misure::tabella_valute_predefinita()));
    w.c("Command2").click();
    ui::app().do_events();
    premi(f, "calcola");
    EXPECT_EQ(a(f), "0.5164569");
    // The currency window's strip closes with the measures window.
    f.c("Check1").click();
    categoria(f, 0);
    categoria(f, 12);
    ASSERT_NE(ui::app().loaded_form<Form9>(), nullptr);
    premi(f, "esci");
    ui::app().do_events();
    EXPECT_EQ(ui::app().loaded_form<Form9>(), nullptr);
}

// The currency and user-table windows open as the tool windows do: beside
// the measures window, across no more than a small gap, covering no shown
// window. Shown already, a table window stays where the user put it.
TEST_F(Misure, TableWindowsOpenBesideTheMeasuresWindowCoveringNone) {
    struct Caso {
        int categoria;
        ui::Form* (*finestra)();
    };
    const Caso casi[] = {
        {12, [] { return static_cast<ui::Form*>(ui::app().loaded_form<Form9>()); }},
        {13, [] { return static_cast<ui::Form*>(ui::app().loaded_form<Form10>()); }},
    };
    Form28& f = apri();
    f.c("Check1").click();
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.categoria);
        categoria(f, caso.categoria);
        ui::Form* t = caso.finestra();
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->visible());
        const ui::Area a = ui::area_of(*t);
        for (ui::Form* altra : ui::app().loaded_forms())
            if (altra != t && altra->visible()) {
                EXPECT_FALSE(ui::overlaps(a, ui::area_of(*altra))) << altra->caption();
            }
        const ui::Area m = ui::area_of(f);
        const int distanza = std::max(
            {m.left - a.right(), a.left - m.right(), m.top - a.bottom(), a.top - m.bottom()});
        EXPECT_GE(distanza, 0);
        EXPECT_LE(distanza, 16 * ui::Application::kTwipsPerPixel);

        t->move(a.left + 300, a.top + 150, t->width(), t->height());
        categoria(f, 0);
        categoria(f, caso.categoria);
        EXPECT_EQ(t->left(), a.left + 300);
        EXPECT_EQ(t->top(), a.top + 150);
    }
}

TEST_F(Misure, UserTablesThroughTheTableList) {
    const std::string cartella = fakes.paths->program_folder();
    misure::Tabella t;
    t.nomi[0] = "A";
    t.valori[0] = "1";
    t.nomi[1] = "B";
    t.valori[1] = "1000";
    ASSERT_TRUE(misure::salva_tabella(cartella + "/b.vmc", t));
    t.nomi[0] = "X";
    ASSERT_TRUE(misure::salva_tabella(cartella + "/a.vmc", t));
    ASSERT_TRUE(misure::salva_tabella(cartella + "/C.VMC", t));
    Form28& f = apri();
    ui::Control& lista = f.c("File1");
    EXPECT_EQ(lista.list_count(), 3);
    EXPECT_EQ(lista.list(2), "C.VMC");
    // Unfold, then fold: the first table is chosen.
    f.c("allarga").click();
    EXPECT_EQ(lista.height(), 3000);
    EXPECT_EQ(lista.back_color(), 11075563);
    f.c("allarga").click();
    EXPECT_EQ(lista.height(), 255);
    EXPECT_EQ(f.categoria(), 13);
    EXPECT_EQ(sh().nome_tabella, "a");
    EXPECT_EQ(ui::app().form<Form10>().c("Text2", 0).text(), "X");
    EXPECT_EQ(misure::carica_zid().nome, "a");
    // Scrolling the folded list steps to the next table and wraps round.
    ui::app().dispatch([&] { f.File1_Scroll(); });
    EXPECT_EQ(sh().nome_tabella, "b");
    ui::app().dispatch([&] { f.File1_Scroll(); });
    EXPECT_EQ(sh().nome_tabella, "C");
    ui::app().dispatch([&] { f.File1_Scroll(); });
    EXPECT_EQ(sh().nome_tabella, "a");
    ui::app().dispatch([&] { f.File1_Scroll(); });
    EXPECT_EQ(misure::carica_zid().percorso, cartella + "\\b.vmc");
    // 2 A are 2000 B and back.
    scegli(f, "Mis1", 0);
    scegli(f, "Mis2", 1);
    premi(f, "2 calcola");
    EXPECT_EQ(f.valore_a, 2000);
    premi(f, "x-y");
    EXPECT_EQ(a(f), "2.00E-03");
    EXPECT_EQ(f.valore_a, 0.002);
    // A click on the folded list chooses the category only.
    categoria(f, 0);
    lista.click();
    EXPECT_EQ(f.categoria(), 13);
    premi(f, "esci");
    EXPECT_EQ(ui::app().loaded_form<Form10>(), nullptr);

    // The next run remembers the table.
    avvia();
    Form28& g = apri();
    EXPECT_EQ(sh().nome_tabella, "b");
    EXPECT_EQ(g.c("File1").list_index(), 1);
    EXPECT_TRUE(g.c("File1").visible());
    EXPECT_EQ(ui::app().form<Form10>().c("Text2", 0).text(), "A");
    premi(g, "esci");

    // A vanished table: the list hides and the user table is empty.
    rt::remove_file(cartella + "/b.vmc");
    avvia();
    Form28& h = apri();
    EXPECT_FALSE(h.c("File1").visible());
    EXPECT_EQ(ui::app().form<Form10>().c("Text2", 0).text(), "");
    EXPECT_EQ(ui::app().form<Form10>().c("Text3", 1).text(), "");
}

TEST_F(Misure, EmptyTableFolderChoosesNothing) {
    Form28& f = apri();
    EXPECT_EQ(f.c("File1").list_count(), 0);
    f.c("allarga").click();
    f.c("allarga").click();
    ui::app().dispatch([&] { f.File1_Scroll(); });
    EXPECT_EQ(f.categoria(), 0);
    EXPECT_FALSE(rt::look_up(fakes.paths->windows_folder() + "/zid98o.dmf").yes());
    // The user table window keeps its design rows.
    EXPECT_EQ(ui::app().form<Form10>().c("Text2", 19).text(), "ECU");
}

TEST_F(Misure, UserTableOpenAndSaveThroughTheDialogs) {
    const std::string cartella = fakes.paths->program_folder();
    tape_acceso();
    Form28& f = apri();
    f.c("Check1").click();
    categoria(f, 13);
    Form10* u = ui::app().loaded_form<Form10>();
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(u->visible());
    EXPECT_EQ(u->caption(), "");
    u->c("command1", 0).click();
    EXPECT_EQ(u->height(), Form10::kAltezzaAperta);
    std::optional<std::string> scelta = cartella + "/mia";
    scelta_file_tabella() = [&](bool) { return scelta; };
    u->c("command1", 2).click();  // save: ".vmc" added
    EXPECT_EQ(u->caption(), "mia");
    EXPECT_EQ(u->height(), Form10::kAltezzaChiusa);
    EXPECT_EQ(rt::read_file(cartella + "/mia.vmc"),
              misure::scrivi_tabella(misure::tabella_utente_predefinita()));
    EXPECT_EQ(misure::carica_zid().nome, "mia");
    // Saving over it asks first; "No" writes nothing.
    u->c("cancella").click();
    EXPECT_EQ(u->c("Text2", 0).text(), "");
    fakes.dialogs->answers = {7};
    u->c("command1", 2).click();
    EXPECT_EQ(rt::read_file(cartella + "/mia.vmc"),
              misure::scrivi_tabella(misure::tabella_utente_predefinita()));
    // Open reads it back into the boxes.
    scelta = cartella + "/mia.vmc";
    u->c("carica").click();
    EXPECT_EQ(u->c("Text2", 0).text(), "Lira");
    auto righe = righe_tape();
    EXPECT_EQ(righe[righe.size() - 1].substr(0, 28), "                CARICA MI | ");
    EXPECT_EQ(righe[righe.size() - 2].substr(0, 28), "                 SALVA MI | ");
    // A file that cannot be read says so.
    scelta = cartella + "/nessuna.vmc";
    fakes.dialogs->answers = {1};
    u->c("carica").click();
    EXPECT_EQ(fakes.dialogs->shown.back(),
              "Impossibile aprire il file!\r\n" + cartella + "/nessuna.vmc\r\nFile non trovato");
}

// A caption as the window shows it: in the designed part "&" marks the
// access key and is not shown ("&&" shows one "&"); the typed part shows as
// it is.
std::string mostrata(const ui::Control& c) {
    const std::string& t = c.caption();
    const std::size_t marcata = std::min(t.size(), c.typed_from());
    std::string out;
    for (std::size_t i = 0; i < marcata; ++i) {
        if (t[i] != '&') {
            out += t[i];
        } else if (i + 1 < marcata) {
            out += t[++i];
        }
    }
    return out + t.substr(marcata);
}

// Names typed into the user's table and the currency table, and a pasted
// number, show their "&" wherever the measures window and the tape show
// them, and mark no access key there.
TEST_F(Misure, TypedNamesShowTheirAmpersandAsTyped) {
    struct Caso {
        const char* dove;
        std::function<void(Form28&)> passi;
        std::function<ui::Control&(Form28&)> controllo;
        std::string mostrato;
    };
    auto utente = [this](const char* a, const char* b) {
        return [this, a, b](Form28& f) {
            categoria(f, 13);  // the user's table
            Form10& t = ui::app().form<Form10>();
            t.c("Text2", 0).set_text(a);
            t.c("Text3", 0).set_text("1");
            t.c("Text2", 1).set_text(b);
            t.c("Text3", 1).set_text("1000");
        };
    };
    auto riga_tape = [](Form28&) -> ui::Control& {
        Tape& t = ui::app().form<Tape>();
        t.righe_tape(0);
        for (int i = 0; i < Tape::kRighe; ++i)
            if (t.c("Label9", i).caption().find("R&D") != std::string::npos)
                return t.c("Label9", i);
        return t.c("Label9", 0);
    };
    const Caso casi[] = {
        {"a unit of the user's table, to convert from",
         [&](Form28& f) {
             utente("R&D", "B")(f);
             scegli(f, "Mis1", 0);
         },
         [](Form28& f) -> ui::Control& { return f.c("Label3"); }, "R&D"},
        {"a currency, to convert to",
         [&](Form28& f) {
             categoria(f, 12);  // currencies
             ui::app().form<Form9>().c("Text2", 3).set_text("Smith && Co &");
             scegli(f, "Mis2", 3);
         },
         [](Form28& f) -> ui::Control& { return f.c("Label4"); }, "Smith && Co &"},
        {"the units swapped by x-y, from",
         [&](Form28& f) {
             utente("R&D", "&Kilo")(f);
             scegli(f, "Mis1", 0);
             scegli(f, "Mis2", 1);
             premi(f, "2 calcola x-y");
         },
         [](Form28& f) -> ui::Control& { return f.c("Label3"); }, "&Kilo"},
        {"the units swapped by x-y, to",
         [&](Form28& f) {
             utente("R&D", "&Kilo")(f);
             scegli(f, "Mis1", 0);
             scegli(f, "Mis2", 1);
             premi(f, "2 calcola x-y");
         },
         [](Form28& f) -> ui::Control& { return f.c("Label4"); }, "R&D"},
        {"a text pasted into the hexadecimal box",
         [&](Form28& f) {
             categoria(f, 11);  // number bases
             scegli(f, "Mis1", 1);
             fakes.clipboard->content = "A&B";
             premi(f, "incolla");
         },
         [](Form28& f) -> ui::Control& { return f.c("num_da"); }, "A&B"},
        {"the unit's name on the tape",
         [&](Form28& f) {
             tape_acceso();
             utente("R&D", "B")(f);
             scegli(f, "Mis1", 0);
         },
         riga_tape, "R&D"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.dove);
        avvia();
        Form28& f = apri();
        c.passi(f);
        const ui::Control& controllo = c.controllo(f);
        EXPECT_EQ(rt::trim(mostrata(controllo)), c.mostrato);
        // The typed part holds every "&": none marks a key.
        EXPECT_LE(controllo.typed_from(), controllo.caption().find('&'));
        premi(f, "esci");
        ui::app().reset();
    }
}

TEST_F(Misure, ConstantsListAddChangeCopyAndReplay) {
    misura_costanti() = [](const std::string& t) {
        return 60.0 * static_cast<double>(rt::utf8_length(t));
    };
    tape_acceso();
    f1->c("Command6").click();
    Form40* k = ui::app().loaded_form<Form40>();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->visible());
    EXPECT_EQ(k->caption(), "Costanti");
    EXPECT_FALSE(k->c("cambia").enabled());
    auto aggiungi = [&](const std::string& n, const std::string& v) {
        k->c("Text1").set_text(n);
        k->c("Text2").set_text(v);
        k->c("aggiungi").click();
    };
    aggiungi("velocita luce", "299792458");
    aggiungi("a=b", "5");
    aggiungi("", "7");  // an empty box adds nothing
    ui::Control& lista = k->c("List1");
    ASSERT_EQ(lista.list_count(), 2);
    EXPECT_EQ(lista.list(0), "a=b" + std::string(41, ' ') + "=" + std::string(28, ' ') + "5");
    const std::string file = fakes.paths->program_folder() + "/Constants";
    auto bytes = rt::read_file(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 60), " 2" + std::string(58, ' '));
    // Change of the selected line: its own record, whatever its name.
    lista.user_select(0);
    EXPECT_TRUE(k->c("cambia").enabled());
    k->c("Text1").set_text(std::string(39, 'L'));
    k->c("Text2").set_text("6");
    k->c("cambia").click();
    bytes = rt::read_file(file);
    EXPECT_EQ(std::string(bytes->begin() + 120, bytes->end()),
              std::string(39, 'L') + "=" + std::string(19, ' ') + "6");
    // A name too wide for its box empties the box.
    k->c("Text1").set_text(std::string(43, 'w'));
    EXPECT_EQ(k->c("Text1").text(), "");
    // Double click: the value on the clipboard, two tape lines, two program
    // lines while recording.
    ASSERT_EQ(lista.list(0).substr(0, 39), std::string(39, 'L'));
    sh().modo_scrittura = -1;
    sh().linea_programma = "";
    lista.user_select(1);
    lista.dbl_click();
    EXPECT_EQ(fakes.clipboard->content, std::string(20, ' ') + "299792458");
    EXPECT_EQ(linea(), "form40.list1(1)");
    auto righe = righe_tape();
    ASSERT_GE(righe.size(), 2u);
    // The padded name and " K", cut to 24 characters and trimmed.
    EXPECT_EQ(righe[righe.size() - 2].substr(0, 28), "            velocita luce | ");
    EXPECT_EQ(righe[righe.size() - 1].substr(0, 28), "       copia: 299792458 K | ");
    EXPECT_EQ(testo_listato_form40("form40.list1", "1"), "299792458");
    EXPECT_EQ(testo_listato_form40("form40.list1_click", "1"),
              "velocita luce" + std::string(31, ' '));
    sh().modo_scrittura = 0;
    k->c("esci").click();
    EXPECT_EQ(ui::app().loaded_form<Form40>(), nullptr);
    EXPECT_EQ(righe_tape().back().substr(0, 28), "                   EXIT K | ");
    // Replay by position on the unseen window; a missing line stops the run.
    ui::app().do_events();
    fakes.clipboard->content.clear();
    sh().esecuzione_in_corso = -1;
    ui::app().dispatch([] { EXPECT_EQ(riproduci("form40.list1(0)"), EsitoReplay::eseguita); });
    EXPECT_EQ(fakes.clipboard->content, std::string(28, ' ') + "6");
    EXPECT_FALSE(ui::app().loaded_form<Form40>()->visible());
    EXPECT_THROW(riproduci("form40.list1(2)"), rt::RuntimeError);
    EXPECT_EQ(riproduci("form40.list1_click(0)"), EsitoReplay::eseguita);
    EXPECT_EQ(elenca("form40.esci()"), "EXIT K");
    // The double click with no line selected does nothing.
    ui::app().loaded_form<Form40>()->c("List1").set_list_index(-1);
    fakes.clipboard->content = "kept";
    ui::app().dispatch([] { ui::app().loaded_form<Form40>()->List1_DblClick(); });
    EXPECT_EQ(fakes.clipboard->content, "kept");
}

TEST_F(Misure, ConstantsKeyPlacesTheListAndSavesItsPlace) {
    fakes.store->save("Quorvant", "posizione", "K_vert", "450");
    ui::app().dispatch([&] { f1->command5_Click(tasti::funzione::Costanti); });
    Form40* k = ui::app().loaded_form<Form40>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->top(), 450);
    EXPECT_EQ(k->left(), 0);
    k->move(30, 60, k->width(), k->height());
    k->close_box();
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "K_vert").value, "60");
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "K_orr").value, "30");
    k = &ui::app().form<Form40>();
    k->c("Label1").click();
    ASSERT_EQ(fakes.shell->opened.size(), 1u);
    EXPECT_EQ(fakes.shell->opened[0], indirizzo_costanti());
}

// A program recorded through the Tape window and run by the program runner:
// the measures window opens unseen and ends as a live session did.
TEST_F(Misure, RecordedProgramRunsOnTheHiddenWindow) {
    Shared& s = sh();
    s.stacky = 12;
    auto sessione = [&](Form28& f) {
        categoria(f, 5);
        scegli(f, "Mis1", 14);
        scegli(f, "Mis2", 5);
        premi(f, "Ric reg:y calcola Mem reg:z dec 4 3 calcola");
    };
    Form28& vivo = apri();
    sessione(vivo);
    const std::string box_da = da(vivo), box_a = a(vivo);
    const double z = s.stackz;
    premi(vivo, "esci");
    ui::app().do_events();

    s.stackz = 0;
    f1->c("Registratore").click();
    Tape& t = ui::app().form<Tape>();
    t.c("prog").click();
    t.c("inizia").click();
    ASSERT_EQ(s.modo_scrittura, -1);
    // "MI": the window, and the line "MI h".
    t.c(tasti_programma::kTasti, tasti_programma::ApriMisure).click();
    Form28* f = ui::app().loaded_form<Form28>();
    ASSERT_NE(f, nullptr);
    sessione(*f);
    t.c("inizia").click();
    ASSERT_EQ(s.modo_scrittura, 0);
    EXPECT_EQ(s.stackz, 0);  // nothing computed while recording

    t.c("esegui").click();
    EXPECT_EQ(s.esecuzione_in_corso, 0);
    Form28* g = ui::app().loaded_form<Form28>();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->visible());
    EXPECT_EQ(da(*g), box_da);
    EXPECT_EQ(a(*g), box_a);
    EXPECT_EQ(s.stackz, z);
}

TEST_F(Misure, MemRefreshesTheRegistersAndMemoriesWindows) {
    f1->c(tasti::kFunzioni, tasti::funzione::Registri).click();
    f1->c(tasti::kFunzioni, tasti::funzione::Memorie).click();
    ASSERT_EQ(sh().finestra_registri, 1);
    ASSERT_EQ(sh().finestra_memorie, 1);
    Form28& f = apri();
    categoria(f, 0);
    scegli(f, "Mis1", 22);
    scegli(f, "Mis2", 21);
    premi(f, "2 calcola Mem reg:y Mem 3");
    EXPECT_EQ(sh().stacky, 2000);
    EXPECT_EQ(sh().memorie[3], 2000);
    EXPECT_EQ(ui::app().form<Form2>().c("Regy").caption(), "2,000.00");
    EXPECT_EQ(ui::app().form<Form18>().c("Label1", 3).caption(), "2,000.00");
}

TEST_F(Misure, RandomSessionsKeepEveryNumberFinite) {
    // Random key sessions: whatever a user presses, the boxes show texts the
    // window can read back and nothing non-finite reaches the stack.
    Form28& f = apri();
    unsigned seme = 12345;
    auto caso = [&](int n) {
        seme = seme * 1103515245 + 12345;
        return static_cast<int>((seme >> 16) % static_cast<unsigned>(n));
    };
    const char* nomi[] = {"regx", "regy", "regz", "regt", "regr", "regs", "regu", "regv"};
    for (int passo = 0; passo < 3000; ++passo) {
        switch (caso(6)) {
            case 0:
                categoria(f, caso(11));
                break;
            case 1: {
                const char* l = caso(2) ? "Mis1" : "Mis2";
                ui::app().dispatch([&] { f.c(l).on_drop_down(); });
                f.c(l).user_select(caso(f.c(l).list_count()));
                break;
            }
            case 2:
                if (f.c("Command1", caso(11)).visible()) f.c("Command1", caso(11)).click();
                break;
            case 3: {
                int k = caso(10);  // never exit
                if (f.c("command2", k).visible()) f.c("command2", k).click();
                break;
            }
            case 4:
                if (f.c(nomi[caso(8)]).visible()) f.c(nomi[caso(8)]).click();
                break;
            default:
                f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Calcola).click();
                break;
        }
        ASSERT_TRUE(std::isfinite(f.valore_da) && std::isfinite(f.valore_a));
        ASSERT_TRUE(std::isfinite(sh().stackx) && std::isfinite(sh().stacky));
        // A shown result reads back as the value shown (copy's round trip).
        if (f.categoria() < 11 && f.valore_a != 0 && !a(f).empty() && a(f) != f.messaggio_troppo) {
            fakes.clipboard->content = "";
            f.c(tasti_misure::kFunzioni, tasti_misure::funzione::Copia).click();
            if (f.valore_a != 0) {
                EXPECT_NEAR(rt::val(fakes.clipboard->content) / f.valore_a, 1, 1e-14);
            }
        }
    }
}

}  // namespace
}  // namespace calc
