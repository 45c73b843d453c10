// The main window's language routine, colours, preference menus, the
// state-file keys, the tray-program button, and the state kept over a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "calc/complexvec/form31.h"
#include "calc/engine/avvisi_file.h"
#include "calc/engine/form1.h"
#include "calc/engine/formulas_file.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/engine/state_file.h"
#include "calc/solvers/form30.h"
#include "calc/units/form28.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

class Lang : public ::testing::Test {
  protected:
    // Each test gets fresh fakes, an empty application and default shared state; clearing the
    // reserved list as well keeps a previous test's leftovers from reaching the next start.
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        // Called in both SetUp and TearDown, so every test starts from the same state-file
        // situation and leaves it that way for the next one.
        ripristina_file_stato();
        stato::riservati() = {};
    }
    void TearDown() override {
        ui::app().reset();
        ripristina_file_stato();
    }
    // A new run of the program over the same per-user folder.
    Form1& start() {
        ui::app().reset();
        reset_shared();
        stato::riservati() = {};
        Main();
        return ui::app().form<Form1>();
    }
    // The first bytes of a record of the settings file.
    std::vector<std::uint8_t> settings_record(int n, std::size_t bytes) {
        auto file = rt::read_file(fakes.paths->windows_folder() + "/zi98d.dmc");
        // If the file is missing or too short for the requested bytes, the result is an empty
        // vector. An expected byte list then fails to compare, rather than being read past the
        // end.
        if (!file || file->size() < static_cast<std::size_t>(n - 1) * 34 + bytes) return {};
        auto at = file->begin() + static_cast<std::ptrdiff_t>(n - 1) * 34;
        return std::vector<std::uint8_t>(at, at + static_cast<std::ptrdiff_t>(bytes));
    }
    svc::Fakes fakes;
};

// Tells shown() whether to read a control's caption or its tool tip.
enum Prop { Caption, Tip };
// One text the language routine sets: the control, found by name and index; the resource number of
// its Italian text; and that Italian text itself.
struct Texted {
    const char* control;
    // -1 here stands for a control looked up without an index, as used for the named menus and
    // labels in the table.
    int index;
    Prop prop;
    // The language's offset is added to this number to get the text for that language, e.g. 10 +
    // 400 = 410 for "salva" in German.
    int number;
    const char* italian;
};

// Every caption and tool tip the language routine sets in any key state.
const Texted kTexted[] = {
    {"salva", -1, Caption, 10, "salva"},
    {tasti::kFunzioni, tasti::funzione::Prospetto, Caption, 11, "&S"},
    {"carica", -1, Caption, 12, "apri"},
    {tasti::kFunzioni, tasti::funzione::Ric, Caption, 13, "Ric"},
    {tasti::kOperazioni, tasti::operazione::Giu, Caption, 14, "GIU"},
    {tasti::kOperazioni, tasti::operazione::Ultimo, Caption, 15, "ULT"},
    {tasti::kFunzioni, tasti::funzione::Mem, Caption, 16, "Mem"},
    {"valore_attuale", -1, Caption, 20, "att"},
    {"gui", -1, Caption, 21, "&Guida"},
    {tasti::kFunzioni, tasti::funzione::Rpn, Caption, 23, "RP&N"},
    {"apri_f", -1, Caption, 24, "F&UN"},
    {tasti::kFunzioni, tasti::funzione::Salva, Caption, 25, "sa&lva"},
    {tasti::kFunzioni, tasti::funzione::Apri, Caption, 26, "&apri"},
    {"sinistra", -1, Caption, 157, "Gi&ustificato a sinistra"},
    {tasti::kFunzioni, tasti::funzione::NomiStack, Caption, 28, "registri"},
    {"tastiera", -1, Caption, 35, "Tastiera"},
    {"tasti", -1, Caption, 36, "Comandi da tastiera"},
    {"suono", -1, Caption, 37, "Suono"},
    {"suo", -1, Caption, 38, "Suono predefinito di Windows"},
    {"suo1", -1, Caption, 39, "Suono proprio"},
    {"suo2", -1, Caption, 40, "Nessun suono"},
    {"M_colore", -1, Caption, 41, "Colore"},
    {"formato", -1, Caption, 42, "&Formato data"},
    {"decimali", -1, Caption, 49, "&dec"},
    {"gradi", -1, Caption, 93, "Gradi"},
    {"grde", -1, Caption, 49, "&dec"},
    {"eur", -1, Caption, 50, "&Europa (31/08/1869)"},
    {"apertura", -1, Caption, 51, "&Carica in apertura"},
    {"uscita", -1, Caption, 55, "&Salva in uscita"},
    {"piano", -1, Caption, 56, "Sempre in &primo piano"},
    {tasti::kFunzioni, tasti::funzione::Copia, Caption, 57, "copia"},
    {tasti::kFunzioni, tasti::funzione::Incolla, Caption, 58, "incolla"},
    {"cal", -1, Caption, 59, "Calen&dario"},
    {tasti::kFunzioniPannello, tasti::funzione_pannello::Seno, Caption, 126, "Sen"},
    {tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoSeno, Caption, 85, "aSe"},
    {tasti::kFunzioniPannello, tasti::funzione_pannello::SenoIperbolico, Caption, 86, "hSe"},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoSeno, Caption, 85, "aSe"},
    {tasti::kTrigonometriche, tasti::trigonometrica::SenoIperbolico, Caption, 89, "hSen"},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoSenoIperbolico, Caption, 87, "haSe"},
    {"fine", -1, Caption, 2518, "c&hiudi"},
    {tasti::kFunzioni, tasti::funzione::RichiamaRegistri, Tip, 17050,
     "Riporta il registro inferiore nella casella / lo stack nella casella / la memoria nel "
     "display"},
    {tasti::kFunzioni, tasti::funzione::RichiamaMemorie, Tip, 17051,
     "Mette il risultato (stackx) nella casella / stack / memoria corrispondente."},
    {tasti::kFunzioni, tasti::funzione::RichiamaGiu, Tip, 17052,
     "Scrive Rcl casella / Rcl stack / Rcl memoria(inferiore) nel display"},
    {tasti::kFunzioni, tasti::funzione::StackGiu, Tip, 17053,
     "Memorizza la casella nel registro inferiore / nello stack corrispondente"},
    {tasti::kFunzioni, tasti::funzione::W, Tip, 17055, "Ingrandisce la casella"},
    {tasti::kFunzioni, tasti::funzione::W1, Tip, 17056, "Visualizza il registro inferiore"},
    {tasti::kFunzioni, tasti::funzione::Compatta, Tip, 17057,
     "Rimpicciolisce/ingrandisce la calcolatrice"},
    {"Registratore", -1, Tip, 17058, "Apre/Chiude la finestra TAPE e PROGRAMMA"},
    {"Sveglia", -1, Tip, 17059, "Lancia il programma Tempallo"},
    {"Pasqua", -1, Caption, 2530, "Pasqua"},
    {tasti::kCifre, tasti::cifra::A, Tip, 17060,
     "Memorie quadruple: possono contenere lo stack x, y, z e t"},
    {tasti::kCifre, tasti::cifra::B, Tip, 17060,
     "Memorie quadruple: possono contenere lo stack x, y, z e t"},
    {tasti::kCifre, tasti::cifra::C, Tip, 17060,
     "Memorie quadruple: possono contenere lo stack x, y, z e t"},
    {tasti::kCifre, tasti::cifra::D, Tip, 17060,
     "Memorie quadruple: possono contenere lo stack x, y, z e t"},
    {tasti::kOperazioni, tasti::operazione::DuePunti, Tip, 17061, "Delimitatore di data"},
};

// Reads the caption or the tool tip of the control, as the entry's prop says.
std::string shown(Form1& f, const Texted& t) {
    ui::Control& c = f.c(t.control, t.index);
    return t.prop == Caption ? c.caption() : c.tooltip();
}

TEST_F(Lang, EveryLanguageChangesEveryTextOfTheWindow) {
    // Each language menu is clicked in turn, ending with Italian. Each language is checked for its
    // shared fields, the menu ticks, the record written and every text in kTexted.
    Form1& f = start();
    struct Language {
        void (Form1::*menu)();
        const char* code;
        const char* ticked;
        int offset;
        const char* help;
        const char* top_menu;
        // The first four bytes of settings record 14 right after the click, ending in the two
        // letters of the language code.
        std::vector<std::uint8_t> record14;
    } languages[] = {
        {&Form1::eng_Click, "en", "eng", 200, "Quorv_en.hlp", "Menu", {2, 0, 'e', 'n'}},
        {&Form1::deu_Click, "de", "deu", 400, "Quorv_en.hlp", "Menu", {2, 0, 'd', 'e'}},
        {&Form1::spa_Click, "es", "spa", 600, "Quorv_en.hlp", "Men\u00FA", {2, 0, 'e', 's'}},
        {&Form1::ita_Click, "it", "ita", 0, "Quorvant.hlp", "Menu", {2, 0, 'i', 't'}},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        (f.*l.menu)();
        EXPECT_EQ(sh().lingua, l.code);
        EXPECT_EQ(sh().offset_lingua, l.offset);
        EXPECT_EQ(sh().file_guida, l.help);
        EXPECT_EQ(f.c("guida").caption(), l.top_menu);
        // Exactly one of the four language menus carries the tick: the one named in ticked.
        for (const char* menu : {"ita", "eng", "deu", "spa"})
            EXPECT_EQ(f.c(menu).checked(), std::string(menu) == l.ticked) << menu;
        // Written at once.
        EXPECT_EQ(settings_record(14, 4), l.record14);
        for (const auto& t : kTexted) {
            SCOPED_TRACE(std::string(t.control) + " " + std::to_string(t.index));
            // The resource number plus the offset picks the text, e.g. the Spanish "salva" caption
            // is res_string(10 + 600).
            EXPECT_EQ(shown(f, t), res_string(t.number + l.offset));
            // Only the Italian row, with offset 0, is also checked against the literal text, so
            // the resource table and the table above must agree.
            if (l.offset == 0) {
                EXPECT_EQ(shown(f, t), t.italian);
            }
        }
    }
    // Choosing English changes what the user reads.
    f.eng_Click();
    EXPECT_EQ(f.c("salva").caption(), "save");
    EXPECT_EQ(f.c("fine").caption(), "E&xit");
    EXPECT_EQ(f.c("Sveglia").tooltip(), "Starts the Tempallo program");
    EXPECT_EQ(f.c("Pasqua").caption(), "Easter");
}

TEST_F(Lang, AnUnknownCodeKeepsTheLanguageButSetsTheTexts) {
    Form1& f = start();
    f.deu_Click();
    // Setting an unknown code directly bypasses the menus. ling1 must then keep German's offset
    // 400, its tick and its help file, yet still rewrite texts: "x" is replaced by res_string(10 +
    // 400).
    sh().lingua = "fr";
    f.c("salva").set_caption("x");
    f.ling1();
    EXPECT_EQ(sh().offset_lingua, 400);
    EXPECT_TRUE(f.c("deu").checked());
    EXPECT_FALSE(f.c("ita").checked());
    EXPECT_EQ(sh().file_guida, "Quorv_en.hlp");
    EXPECT_EQ(f.c("salva").caption(), res_string(410));
}

TEST_F(Lang, CaptionsThatFollowTheKeyState) {
    Form1& f = start();
    f.eng_Click();
    using enum StatoTasti;
    struct Case {
        StatoTasti stato;
        int valore_attuale;
        int numero_periodi;  // 0: unchanged
    } cases[] = {{Tri, 77, 75}, {Fin, 70, 71}, {Cal, 20, 67}, {Normale, 20, 0}, {Ric, 20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(numero_stato(c.stato));
        sh().stato = c.stato;
        f.c("numero_periodi").set_caption("kept");
        f.ling1();
        // The value-key caption depends on the key state, e.g. Fin gives res_string(70 + 200).
        EXPECT_EQ(f.c("valore_attuale").caption(), res_string(c.valore_attuale + 200));
        EXPECT_EQ(f.c("numero_periodi").caption(),
                  c.numero_periodi ? res_string(c.numero_periodi + 200) : "kept");
        // Only in Fin do the power and root keys get their own English captions, 268 and 269.
        if (c.stato == StatoTasti::Fin) {
            EXPECT_EQ(f.c(tasti::kOperazioni, tasti::operazione::Potenza).caption(),
                      res_string(268));
            EXPECT_EQ(f.c(tasti::kOperazioni, tasti::operazione::Radice).caption(),
                      res_string(269));
        }
    }
    // With nomi_stack at -1 the stack-names key shows res_string(229) instead of the 28 + 200 used
    // by kTexted.
    sh().nomi_stack = -1;
    f.ling1();
    EXPECT_EQ(f.c(tasti::kFunzioni, tasti::funzione::NomiStack).caption(), res_string(229));
}

// The payment and future-value keys follow a language change at once in
// the normal layout; TRI and FIN keep their own captions on those keys.
TEST_F(Lang, PaymentAndFutureValueKeysFollowTheLanguage) {
    Form1& f = start();
    struct Caso {
        void (Form1::*menu)();
        const char* per;
        const char* fut;
    } casi[] = {{&Form1::eng_Click, "PMT", "FV"},
                {&Form1::deu_Click, "RATE", "EW"},
                {&Form1::spa_Click, "PAG", "VF"},
                {&Form1::ita_Click, "per", "fut"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.per);
        (f.*c.menu)();
        EXPECT_EQ(f.c("movimenti_periodici").caption(), c.per);
        EXPECT_EQ(f.c("valore_futuro").caption(), c.fut);
    }
    // In FIN the same key is relabelled: an English change while in FIN shows "i". Leaving FIN
    // with a second click brings back the English "FV".
    f.c(tasti::kFunzioni, tasti::funzione::Fin).click();  // FIN
    f.eng_Click();
    EXPECT_EQ(f.c("valore_futuro").caption(), "i");
    f.c(tasti::kFunzioni, tasti::funzione::Fin).click();  // back
    EXPECT_EQ(f.c("valore_futuro").caption(), "FV");
    // After TRI, a language change leaves aTa on the payment key rather than the German "RATE".
    f.c(tasti::kFunzioni, tasti::funzione::Tri).click();  // TRI
    f.deu_Click();
    EXPECT_EQ(f.c("movimenti_periodici").caption(), "aTa");
}

TEST_F(Lang, SoundMenus) {
    Form1& f = start();
    std::string tasto = fakes.paths->windows_folder() + "/tasto.wav";
    // Builds a three-character picture of the ticks in the order own, Windows, none, e.g. "-W-"
    // when only the Windows sound is ticked.
    auto ticks = [&] {
        return std::string(f.c("suo1").checked() ? "1" : "-") + (f.c("suo").checked() ? "W" : "-") +
               (f.c("suo2").checked() ? "0" : "-");
    };
    // The test relies on a fresh start having no sound, mode 0.
    ASSERT_EQ(sh().modo_suono, 0);
    // From no sound to the Windows sound: that click makes no sound.
    f.suo_Click();
    EXPECT_EQ(sh().modo_suono, 2);
    EXPECT_EQ(ticks(), "-W-");
    EXPECT_EQ(fakes.sound->beeps, 0);
    EXPECT_TRUE(fakes.sound->played.empty());
    // The first two bytes of record 16 hold the mode as a little-endian 16-bit number, written at
    // once by the click.
    EXPECT_EQ(settings_record(16, 2), (std::vector<std::uint8_t>{2, 0}));
    // From the Windows sound to the own sound: tasto.wav at once.
    f.suo1_Click();
    EXPECT_EQ(sh().modo_suono, 1);
    EXPECT_EQ(ticks(), "1--");
    EXPECT_EQ(fakes.sound->played, std::vector<std::string>{tasto});
    EXPECT_EQ(fakes.sound->beeps, 0);
    EXPECT_EQ(settings_record(16, 2), (std::vector<std::uint8_t>{1, 0}));
    // From the own sound to the Windows sound: the click is the old mode's.
    f.suo_Click();
    // Leaving the own sound for the Windows sound plays tasto.wav once more, so the list grows
    // from one entry to two.
    EXPECT_EQ(fakes.sound->played.size(), 2u);
    EXPECT_EQ(fakes.sound->beeps, 0);
    f.suo2_Click();
    EXPECT_EQ(sh().modo_suono, 0);
    EXPECT_EQ(ticks(), "--0");
    // Switching from the Windows sound to none neither plays a file nor beeps.
    EXPECT_EQ(fakes.sound->played.size(), 2u);
    EXPECT_EQ(fakes.sound->beeps, 0);
    EXPECT_EQ(settings_record(16, 2), (std::vector<std::uint8_t>{0, 0}));
}

TEST_F(Lang, ActivationTicksTheSoundAndAppliesTheLanguage) {
    Form1& f = start();
    struct Case {
        std::int16_t mode;
        const char* ticked;
    } cases[] = {{1, "suo1"}, {2, "suo"}, {3, "suo"}, {0, "suo2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        sh().modo_suono = c.mode;
        sh().lingua = "es";
        // Marks the window as just opened. Form_Activate must clear the mark to 0, tick the menu
        // for the mode and apply the Spanish texts.
        f.finestra_appena_aperta = -1;
        f.Form_Activate();
        for (const char* menu : {"suo1", "suo", "suo2"})
            EXPECT_EQ(f.c(menu).checked(), std::string(menu) == c.ticked) << menu;
        EXPECT_EQ(f.c("salva").caption(), "Guardar");
        EXPECT_EQ(f.finestra_appena_aperta, 0);
    }
}

TEST_F(Lang, SaveAndLoadMarks) {
    // Both options start off. Each click flips one option and writes only its own record. The slv
    // label shows S for save on exit, C for load on open, both or neither.
    Form1& f = start();
    struct Step {
        void (Form1::*menu)();
        const char* mark;
        std::int16_t salva, carica;
    } steps[] = {
        {&Form1::uscita_Click, "S", -1, 0},   {&Form1::apertura_Click, "SC", -1, -1},
        {&Form1::uscita_Click, "C", 0, -1},   {&Form1::uscita_Click, "SC", -1, -1},
        {&Form1::apertura_Click, "S", -1, 0}, {&Form1::uscita_Click, "", 0, 0},
        {&Form1::apertura_Click, "C", 0, -1}, {&Form1::apertura_Click, "", 0, 0},
    };
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(n++);
        (f.*s.menu)();
        EXPECT_EQ(f.c("slv").caption(), s.mark);
        EXPECT_EQ(sh().salva_in_uscita, s.salva);
        EXPECT_EQ(sh().carica_in_apertura, s.carica);
        EXPECT_EQ(f.c("uscita").checked(), s.salva != 0);
        EXPECT_EQ(f.c("apertura").checked(), s.carica != 0);
        // Turns a 16-bit value into its two little-endian bytes, e.g. -1 gives {0xFF, 0xFF} and 0
        // gives {0, 0}.
        auto word = [](std::int16_t v) {
            return std::vector<std::uint8_t>{static_cast<std::uint8_t>(v & 0xFF),
                                             static_cast<std::uint8_t>((v >> 8) & 0xFF)};
        };
        // Save on exit is kept in record 13 and load on open in record 828. Each click is checked
        // only against the record of the option it changed.
        if (s.menu == &Form1::uscita_Click)
            EXPECT_EQ(settings_record(13, 2), word(s.salva));
        else
            EXPECT_EQ(settings_record(828, 2), word(s.carica));
    }
}

// A menu whose choice goes to the settings file at once, in the main window
// and in the tool windows, with a folder in the file's place: the choice
// stays in force, and the message names the file and why, in the language
// in use (the one just chosen for the language menu).
TEST_F(Lang, AMenuWhoseRecordCannotBeWrittenKeepsTheChoiceAndSaysSo) {
    // Each case makes one choice whose record is written at once. The message expected is text
    // 4025, the file path and the reason, joined by CRLF.
    struct Caso {
        const char* nome;
        // Only the language case changes the language, so only its message is in English; the
        // sound cases from the tool windows keep the Italian text.
        std::function<void(Form1&)> scegli;
        const char* testo;  // text 4025, then the reason
        const char* motivo;
        std::function<bool(Form1&)> in_vigore;  // the choice is in force
    } casi[] = {
        {"language", [](Form1& f) { f.eng_Click(); }, "It's impossible to open the file!",
         "A folder stands in its place",
         [](Form1& f) { return sh().lingua == "en" && f.c("salva").caption() == "save"; }},
        {"equations, sound", [](Form1&) { ui::app().form<Form30>().suo1_Click(); },
         "Impossibile aprire il file!", "Al suo posto c'\u00e8 una cartella",
         [](Form1&) { return sh().modo_suono == 1; }},
        {"complex numbers, sound", [](Form1&) { ui::app().form<Form31>().suo1_Click(); },
         "Impossibile aprire il file!", "Al suo posto c'\u00e8 una cartella",
         [](Form1&) { return sh().modo_suono == 1; }},
        {"measures, sound", [](Form1&) { ui::app().form<Form28>().suo1_Click(); },
         "Impossibile aprire il file!", "Al suo posto c'\u00e8 una cartella",
         [](Form1&) { return sh().modo_suono == 1; }},
    };
    const std::string file = fakes.paths->windows_folder() + "/zi98d.dmc";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A new start for each case, so the language chosen in one case does not reach the next
        // case's message.
        Form1& f = start();
        std::filesystem::remove_all(file);
        // A folder in the settings file's place makes the write fail with the reason the message
        // must name.
        std::filesystem::create_directory(file);
        fakes.dialogs->shown.clear();
        // The fake dialog answers 1 to any message not scripted, so the click runs on past it.
        fakes.dialogs->default_answer = 1;
        c.scegli(f);
        EXPECT_EQ(fakes.dialogs->shown, std::vector<std::string>{std::string(c.testo) + "\r\n" +
                                                                 file + "\r\n" + c.motivo});
        // The failed write must not undo the choice: the state checked here is in memory and in
        // the texts.
        EXPECT_TRUE(c.in_vigore(f));
        // Removes the folder so the next start, and later tests, can write the settings file
        // again.
        std::filesystem::remove_all(file);
    }
}

// The measures window writes its records to the settings file as it
// closes: a refused write is told once, naming the file and why.
TEST_F(Lang, TheMeasuresWindowClosingSaysItsRecordsWereNotWritten) {
    start();
    Form28& misure = ui::app().form<Form28>();
    const std::string file = fakes.paths->windows_folder() + "/zi98d.dmc";
    std::filesystem::remove_all(file);
    std::filesystem::create_directory(file);
    fakes.dialogs->shown.clear();
    fakes.dialogs->default_answer = 1;
    // Closing the window is what writes its records. With a folder in the file's place, exactly
    // one message is expected.
    misure.unload();
    EXPECT_EQ(fakes.dialogs->shown,
              std::vector<std::string>{"Impossibile aprire il file!\r\n" + file +
                                       "\r\nAl suo posto c'\u00e8 una cartella"});
    std::filesystem::remove_all(file);
}

TEST_F(Lang, AlwaysOnTopJustificationAndPendingRic) {
    Form1& f = start();
    // Two clicks turn always-on-top on and then off. While it is on, the shared field is -1 and
    // the window's pointer is kept.
    f.piano_Click();
    EXPECT_TRUE(f.c("piano").checked());
    EXPECT_EQ(sh().primo_piano, -1);
    EXPECT_TRUE(f.topmost());
    EXPECT_EQ(sh().finestra_primo_piano, &f);
    f.piano_Click();
    EXPECT_FALSE(f.c("piano").checked());
    EXPECT_EQ(sh().primo_piano, 0);
    EXPECT_FALSE(f.topmost());

    // Left justification flips between -1 and 0 and moves the display's text between left and
    // right alignment.
    f.sinistra_Click();
    EXPECT_EQ(sh().allinea_sinistra, -1);
    EXPECT_EQ(f.c("visualizzatore").alignment(), ui::Align::Left);
    f.sinistra_Click();
    EXPECT_EQ(sh().allinea_sinistra, 0);
    EXPECT_EQ(f.c("visualizzatore").alignment(), ui::Align::Right);

    using enum StatoTasti;
    // guida_Click with a pending Ric: a return code of 2 in ritorno_fin goes back to Fin, and 1 in
    // ritorno_cal goes back to Cal, each clearing the code. ritorno_fin 1 stays in Ric. States
    // other than Ric are left untouched.
    struct Case {
        StatoTasti stato;
        std::int16_t fin, cal;
        StatoTasti stato_after;
        std::int16_t fin_after, cal_after;
    } cases[] = {
        {Ric, 2, 0, Fin, 0, 0}, {Ric, 0, 1, Cal, 0, 0}, {Ric, 1, 0, Ric, 1, 0},
        {Mem, 2, 1, Mem, 2, 1}, {Fin, 2, 0, Fin, 2, 0},
    };
    for (const auto& c : cases) {
        sh().stato = c.stato;
        sh().ritorno_fin = c.fin;
        sh().ritorno_cal = c.cal;
        f.guida_Click();
        EXPECT_EQ(sh().stato, c.stato_after);
        EXPECT_EQ(sh().ritorno_fin, c.fin_after);
        EXPECT_EQ(sh().ritorno_cal, c.cal_after);
    }
}

TEST_F(Lang, HelpByLanguage) {
    Form1& f = start();
    // The first help click runs in Italian and the second after switching to English. The fake
    // records both files in the order they were opened.
    f.aiuto_Click();
    f.eng_Click();
    f.GuI_Click();
    EXPECT_EQ(fakes.help->opened, (std::vector<std::string>{"Quorvant.hlp", "Quorv_en.hlp"}));
}

TEST_F(Lang, ColoursPaintTheirControls) {
    Form1& f = start();
    Shared& s = sh();
    // Each colour field gets its own value, so a control showing the wrong field's colour shows up
    // as a wrong number.
    s.colore_display = 1;
    s.colore_calcolatrice = 2;
    s.colore_testo_display = 3;
    s.colore_testo_calcolatrice = 4;
    s.colore_tasti1 = 5;
    s.colore_tasti2 = 6;
    // The float key colours are rounded when applied: 7.4 gives 7, 8.5 gives 8 and 9.5 gives 10,
    // as the checks below show.
    s.colore_tasti3 = 7.4f;
    s.colore_tasti4 = 8.5f;  // rounded to even
    s.colore_tasti5 = 9.5f;
    // The largest value tried passes through to the two-points key unchanged.
    s.colore_tasti6 = 16777215;
    f.colora();
    EXPECT_EQ(f.back_color(), 2);
    EXPECT_EQ(f.c("label1").back_color(), 1);
    EXPECT_EQ(f.c("Picture1").back_color(), 1);
    for (const char* frame : {"Frame1", "Frame2", "Frame3"})
        EXPECT_EQ(f.c(frame).back_color(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.c("Option1", i).back_color(), 2);
    for (const char* label : {"an", "indica", "slv", "controll", "indicatore"})
        EXPECT_EQ(f.c(label).fore_color(), 3) << label;
    EXPECT_EQ(f.c("calend").fore_color(), 4);
    EXPECT_EQ(f.c(tasti::kFunzioni, tasti::funzione::Rpn).back_color(), 5);
    EXPECT_EQ(f.c("apri_f").back_color(), 6);
    EXPECT_EQ(f.c("off").back_color(), 7);
    EXPECT_EQ(f.c(tasti::kFunzioni, tasti::funzione::Spegni).back_color(), 7);
    EXPECT_EQ(f.c(tasti::kFunzioni, tasti::funzione::Canc).back_color(), 8);
    EXPECT_EQ(f.c(tasti::kOperazioni, tasti::operazione::Cancella).back_color(), 8);
    // 9.5 rounded to even gives 10.
    EXPECT_EQ(f.c(tasti::kFunzioni, tasti::funzione::CancellaTutto).back_color(), 10);
    EXPECT_EQ(f.c(tasti::kOperazioni, tasti::operazione::DuePunti).back_color(), 16777215);
}

TEST_F(Lang, AlarmButtonStartsTheTrayProgramWhenItIsThere) {
    Form1& f = start();
    // Kept to show that starting the tray program leaves the shared file path as it was.
    std::string path_before = sh().percorso_file;
    // Missing: nothing happens, no message.
    f.Sveglia_Click();
    EXPECT_TRUE(fakes.processes->started.empty());
    EXPECT_TRUE(fakes.dialogs->shown.empty());

    std::string folder = fakes.paths->install_folder() + "/Tempallo";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Tempallo") << "#!/bin/sh\n";
    // With mode 2 the click gives exactly one beep, counted below.
    sh().modo_suono = 2;
    f.Sveglia_Click();
    ASSERT_EQ(fakes.processes->started.size(), 1u);
    EXPECT_EQ(fakes.processes->started[0].executable, folder + "/Tempallo");
    // The program is started with no arguments and a normal window.
    EXPECT_TRUE(fakes.processes->started[0].args.empty());
    EXPECT_EQ(fakes.processes->started[0].state, svc::WindowState::kNormal);
    EXPECT_EQ(fakes.sound->beeps, 1);
    EXPECT_EQ(sh().percorso_file, path_before);
    // A folder in the program's place, or a place that cannot be looked at
    // (a link that leads to itself), is no missing program: it is said, and
    // nothing starts.
    std::filesystem::remove(folder + "/Tempallo");
    std::filesystem::create_directory(folder + "/Tempallo");
    fakes.dialogs->answers = {1, 1};
    f.Sveglia_Click();
    std::filesystem::remove_all(folder);
    // A relative link named Tempallo, placed at the Tempallo path itself, points to itself.
    // Looking at it fails with "too many symbolic links", and that reason is shown.
    std::filesystem::create_directory_symlink("Tempallo", folder);
    f.Sveglia_Click();
    // Neither refusal starts anything, so the one process from before is still the only one.
    EXPECT_EQ(fakes.processes->started.size(), 1u);
    EXPECT_EQ(
        fakes.dialogs->shown,
        (std::vector<std::string>{"Impossibile aprire il file!\r\n" + folder +
                                      "/Tempallo\r\nAl suo posto c'\u00E8 una cartella",
                                  "Impossibile aprire il file!\r\n" + folder +
                                      "/Tempallo\r\nTroppi collegamenti simbolici nel percorso"}));
}

TEST_F(Lang, StateFileKeys) {
    Form1& f = start();
    Shared& s = sh();
    // The state-file dialogs are left with ANNULLA.
    ui::app().modal_script = [](ui::Form& d) { d.c("annulla").click(); };
    // salva: a pending memory state is cancelled, the labels are collected.
    using enum StatoTasti;
    // salva_Click with a pending memory or Ric state: a return code of 2 in ritorno_fin goes to
    // Fin, 1 in ritorno_cal to Cal, and modo_tri 1 to Tri. MemDiviso with ritorno_fin 1 goes to
    // Normale. Fin and Dec are not pending and keep their codes.
    struct Case {
        StatoTasti stato;
        std::int16_t fin, cal, tri;
        StatoTasti stato_after;
        std::int16_t fin_after, cal_after;
    } cases[] = {
        {Mem, 2, 0, 0, Fin, 0, 0},     {Ric, 0, 1, 0, Cal, 0, 0},
        {MemMeno, 0, 0, 1, Tri, 0, 0}, {MemDiviso, 1, 0, 0, Normale, 0, 0},
        {Fin, 2, 1, 0, Fin, 2, 1},     {Dec, 2, 0, 0, Dec, 2, 0},
    };
    for (const auto& c : cases) {
        s.stato = c.stato;
        s.ritorno_fin = c.fin;
        s.ritorno_cal = c.cal;
        s.modo_tri = c.tri;
        f.salva_Click();
        EXPECT_EQ(s.stato, c.stato_after);
        EXPECT_EQ(s.ritorno_fin, c.fin_after);
        EXPECT_EQ(s.ritorno_cal, c.cal_after);
    }
    s.modo_tri = 0;
    s.stato = StatoTasti::Normale;
    // With formato_usa set, the date label is stored day first: "08/31/1869" becomes "31/08/1869"
    // in didascalie[4]. The display caption, in slot 6, is kept as it is.
    s.formato_usa = 1;
    f.c("fin_data").set_caption("08/31/1869");
    f.c("visualizzatore").set_caption(" 08/31/1869");
    f.c("finestra1").set_caption("uno");
    s.display_esponenziale = 1;
    f.salva_Click();
    EXPECT_EQ(s.didascalie[4], "31/08/1869");
    EXPECT_EQ(s.didascalie[6], " 08/31/1869");
    EXPECT_EQ(s.didascalie[0], "uno");
    // Saving also turns off the exponential display.
    EXPECT_EQ(s.display_esponenziale, 0);

    // carica: recorded in writing mode, then applies the state; the window
    // stays on top.
    f.piano_Click();
    s.modo_scrittura = -1;
    s.formato_sci = 1;
    f.carica_Click();
    // In writing mode the load is recorded as a program line, padded to 30 characters.
    EXPECT_EQ(s.linea_programma.str(), rt::fixed_width("carica_click()", 30));
    // With formato_sci at 1, the Sci key's caption after loading is NOR.
    EXPECT_EQ(f.c(tasti::kFunzioni, tasti::funzione::Sci).caption(), "NOR");
    EXPECT_TRUE(f.topmost());
}

TEST_F(Lang, StateAndFormulasSurviveARestart) {
    Form1& f = start();
    // Both options turned on, so off_Click saves the state and the next start loads it without
    // asking.
    f.uscita_Click();
    f.apertura_Click();
    Shared& s = sh();
    s.stackx = 1.5;
    s.stacky = 2.5;
    s.stackz = 3.5;
    s.stackt = 4.5;
    s.stackr = 5.5;
    s.stacks = 6.5;
    s.stacku = 7.5;
    s.stackv = 8.5;
    // memorie[n] is n * 1.25, e.g. memorie[20] is 25 and memorie[21] is 26.25, checked after the
    // restart.
    for (int n = 0; n <= 21; ++n)
        s.memorie[n] = n * 1.25;
    // Filling all 601 entries, 0 to 600, is expected to come back as max_movimenti 600.
    for (int n = 0; n <= 600; ++n) {
        s.importi[n] = n + 0.5;
        s.date_movimenti[n] = 31.081869;
        s.giorni_movimenti[n] = n;
    }
    s.mem_a = {0, 1, 2, 3, 4};
    s.decimali = 5;
    s.tasso = 3.75;
    // The text holds #, |, @ and a comma, and must come back exactly as it was.
    s.formule[4] = "a#b|c@d, 3,5";
    s.caselle[4][2] = "x|y";
    s.registri_inferiori[10][7] = "fine";
    s.livello = 4;
    f.c("finestra1").set_caption("a label longer than twenty-five characters");
    f.c("movimento").set_caption("1.234,50");
    f.c("visualizzatore").set_caption(" 1,50000");
    // off_Click ends the application and leaves the state file in the program folder and the
    // formulas file in the per-user folder.
    f.off_Click();
    ASSERT_TRUE(ui::app().ended());
    EXPECT_TRUE(rt::look_up(fakes.paths->program_folder() + "/quorvant.mcd").yes());
    EXPECT_TRUE(rt::look_up(fakes.paths->windows_folder() + "/quorvant.fml").yes());

    Form1& g = start();
    // A good state file loads with no messages.
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    const Shared& l = sh();
    EXPECT_EQ(l.stackx, 1.5);
    EXPECT_EQ(l.stackv, 8.5);
    EXPECT_EQ(l.stackt, 4.5);
    EXPECT_EQ(l.memorie[20], 25);
    EXPECT_EQ(l.memorie[21], 26.25);
    EXPECT_EQ(l.importi[600], 600.5);
    // After the restart only the first three entries of mem_a come back; the last two read 0.
    EXPECT_EQ(l.mem_a, (std::array<double, 5>{0, 1, 2, 0, 0}));
    EXPECT_EQ(l.decimali, 5);
    EXPECT_EQ(l.tasso, 3.75);
    EXPECT_EQ(l.max_movimenti, 600);
    EXPECT_EQ(l.formule[4], "a#b|c@d, 3,5");
    EXPECT_EQ(l.caselle[4][2], "x|y");
    EXPECT_EQ(l.registri_inferiori[10][7], "fine");
    EXPECT_EQ(g.c("display").text(), "a#b|c@d, 3,5");
    EXPECT_EQ(g.c("val_x", 2).text(), "x|y");
    // The label comes back cut to 25 characters: "a label longer than twent".
    EXPECT_EQ(g.c("finestra1").caption(), "a label longer than twent");
    EXPECT_EQ(g.c("movimento").caption(), "1.234,50");
    // The display caption comes back without its leading space.
    EXPECT_EQ(g.c("visualizzatore").caption(), "1,50000");
    // Both marks are back, since both options were saved in the settings.
    EXPECT_EQ(g.c("slv").caption(), "SC");
}

// A refused state file is kept beside itself (".bad", then ".bad2" ...)
// before anything writes a new one, and the user is told where.
TEST_F(Lang, AGarbageStateFileIsRefusedKeptAndTheDefaultsStay) {
    Form1& f = start();
    // Turns loading on, so every start in the loop reads the state file that is written below.
    f.apertura_Click();
    f.off_Click();
    std::string path = fakes.paths->program_folder() + "/quorvant.mcd";
    int n = 0;
    // Three garbage files: empty, 2500 bytes and 77500 bytes. Each round fills its file with a
    // different byte, 0xE0 + n, so every kept copy can be told apart.
    for (const std::size_t size : {std::size_t{0}, std::size_t{25 * 100}, std::size_t{25 * 3100}}) {
        SCOPED_TRACE(size);
        const rt::Bytes garbage(size, static_cast<std::uint8_t>(0xE0 + n));
        ASSERT_TRUE(rt::write_file_atomic(path, garbage));
        // Writes the formulas file, so that every message expected below is about the state file.
        ASSERT_TRUE(formule_file::salva());
        fakes.dialogs->shown.clear();
        // One reply for the copy notice and one for the refusal.
        fakes.dialogs->answers = {1, 1};
        Form1& g = start();
        // The copy's name grows with each round: .bad, then .bad2, then .bad3. Earlier copies stay
        // where they are.
        const std::string copy = path + ".bad" + (n == 0 ? "" : std::to_string(n + 1));
        EXPECT_EQ(fakes.dialogs->shown,
                  (std::vector<std::string>{testo_copia_conservata(copy),
                                            "Impossibile aprire il file!\r\n" + path +
                                                "\r\nIl suo contenuto non \u00e8 utilizzabile"}));
        // The kept copy must hold the refused bytes unchanged.
        EXPECT_EQ(rt::read_file(copy), garbage);
        // Defaults stay after a refusal: two decimals, an empty stack and level 0.
        EXPECT_EQ(sh().decimali, 2);
        EXPECT_EQ(sh().stackx, 0);
        EXPECT_EQ(sh().livello, 0);
        // The load-on-open choice is still ticked and the window is shown, even though the state
        // was refused.
        EXPECT_TRUE(g.c("apertura").checked());
        EXPECT_TRUE(g.visible());
        // Ends this round's application before the next garbage file is written.
        ui::app().reset();
        ++n;
    }
}

}  // namespace
}  // namespace calc
