// Start and stop of the calculator: first start, load order, the stored
// place, loading at start, the exit's writes and their failures.
#include "calc/engine/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/form1.h"
#include "calc/engine/form2.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/tape/tape.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

// Checks the calculator's start and stop through Main and the main window's exit. This covers the
// first-run settings file and sounds, the order windows load and unload in, and loading a state
// file at start with its failures. It also covers settings and window places kept across a
// restart, and how failed writes are told. unload_log is one list kept across calls; Uno and Due
// append to it when unloaded, and SetUp clears it. restart resets the application and shared state
// but keeps files and the settings store, then runs Main again. Tests put their own readers and
// writers into file_stato(), and get reads the posizione section, giving (none) for a missing key.
std::vector<std::string>& unload_log() {
    static std::vector<std::string> log;
    return log;
}

// Two windows that note their unload.
struct Uno : ui::Form {
    Uno() : ui::Form("Uno") {}
    void Form_Unload(int&) override { unload_log().push_back("Uno"); }
};
struct Due : ui::Form {
    Due() : ui::Form("Due") {}
    void Form_Unload(int&) override { unload_log().push_back("Due"); }
};

// A settings store whose writes fail.
class FailingStore : public svc::FakeStore {
  public:
    void save(const std::string&, const std::string&, const std::string&,
              const std::string&) override {
        // Every save raises the path or file access error, so each write to the store fails.
        rt::raise(rt::kPathFileAccess);
    }
};

class Startup : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        // Called on both sides of every test, around the hooks that tests put into file_stato().
        ripristina_file_stato();
        unload_log().clear();
    }
    void TearDown() override {
        ui::app().reset();
        ripristina_file_stato();
    }
    // A new run of the program over the same per-user folder.
    void restart() {
        ui::app().reset();
        reset_shared();
        Main();
    }
    std::string settings_path() { return fakes.paths->windows_folder() + "/zi98d.dmc"; }
    std::string program() { return fakes.paths->program_folder(); }
    std::string get(const char* key) {
        return fakes.store->get("Quorvant", "posizione", key, "(none)");
    }
    // Names of the loaded windows, in load order.
    std::vector<std::string> loaded_names() {
        std::vector<std::string> names;
        for (auto* f : ui::app().loaded_forms())
            names.push_back(f->name());
        return names;
    }
    svc::Fakes fakes;
};

TEST_F(Startup, FirstStartWritesTheSettingsFileAndShowsTheWindow) {
    Main();

    // A first start writes the 827-record settings file; each listed record must start with these
    // bytes and be zero after them.
    auto bytes = rt::read_file(settings_path());
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 827u * 34u);
    struct Record {
        int number;
        std::vector<std::uint8_t> start;
    } records[] = {
        {12, {0x00, 0x00}},
        {14, {0x02, 0x00, 0x69, 0x74}},
        {19, {0x00, 0xFF, 0x7F, 0x47}},
        {20, {0xB4, 0xAF, 0x2F, 0x4B}},
        {23, {0x0B, 0x00, 0x00, 0x00}},
        {25, {0x01, 0x00}},
        {27, {0x0A, 0x00}},
        {826, {0xDC, 0xFF, 0x52, 0x4B}},
        {827, {0x5C, 0x66, 0x6F, 0x74, 0x6F, 0x31, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
               0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
               0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.number);
        // Records are numbered from 1, so record 14 starts at 13 × 34 = 442.
        std::size_t at = static_cast<std::size_t>(r.number - 1) * 34;
        std::vector<std::uint8_t> record(bytes->begin() + at, bytes->begin() + at + 34);
        std::vector<std::uint8_t> expected = r.start;
        expected.resize(34, 0);
        EXPECT_EQ(record, expected);
    }
    // Records 1 to 11 and 28 to 820 are never written.
    for (std::size_t i = 0; i < 11 * 34; ++i)
        ASSERT_EQ((*bytes)[i], 0) << i;
    for (std::size_t i = 27 * 34; i < 820 * 34; ++i)
        ASSERT_EQ((*bytes)[i], 0) << i;

    // The sounds are installed beside it.
    EXPECT_TRUE(rt::look_up(fakes.paths->windows_folder() + "/tasto.wav").yes());
    EXPECT_TRUE(rt::look_up(fakes.paths->windows_folder() + "/ahi.wav").yes());

    // On a first start the Tape window loads before the main window; with loading at start the
    // order is reversed.
    EXPECT_EQ(loaded_names(), (std::vector<std::string>{"Tape", "Form1"}));
    auto& f = ui::app().form<Form1>();
    EXPECT_TRUE(f.visible());
    EXPECT_FALSE(ui::app().form<Tape>().visible());
    // With no stored place, the window opens at 45, 45.
    EXPECT_EQ(f.top(), 45);
    EXPECT_EQ(f.left(), 45);
    EXPECT_EQ(f.caption(), "Quorvant");
    EXPECT_EQ(f.c("dirsal").caption(), "Directo&y: " + program() + "/quorvant.mcd");
    EXPECT_TRUE(f.c("Frame1").visible());
    EXPECT_EQ(f.c("slv").caption(), "");
    EXPECT_TRUE(f.c("Option1", 0).value());
    EXPECT_TRUE(f.c("suo2").checked());
    EXPECT_TRUE(f.c("eur").checked());
    EXPECT_EQ(f.c("indica").caption(), "E");

    Shared& s = sh();
    EXPECT_EQ(s.decimali, 2);
    EXPECT_EQ(s.radianti, 1);
    EXPECT_EQ(s.tasto_ant, 1);
    EXPECT_EQ(s.lingua, "it");
    EXPECT_EQ(s.tape_acceso, 0);
    EXPECT_EQ(s.max_movimenti, 600);
    EXPECT_EQ(s.file_guida, "Quorvant.hlp");
    // The tape path is joined with a backslash, yet look_up below finds the file by the slash
    // form.
    EXPECT_EQ(s.percorso_file, program() + "\\tape.rg1");

    // A new tape is opened with one line counted.
    EXPECT_TRUE(rt::look_up(program() + "/tape.rg1").yes());
    EXPECT_EQ(s.linee_tape, 1.0f);
    // A clean first start shows no message.
    EXPECT_TRUE(fakes.dialogs->shown.empty());
}

TEST_F(Startup, OffUnloadsFromTheNewestBackToTheSecond) {
    Main();
    ui::app().form<Uno>();
    ui::app().form<Due>();
    // OFF unloads Due, then Uno, and ends the program.
    ui::app().form<Form1>().off_Click();
    EXPECT_EQ(unload_log(), (std::vector<std::string>{"Due", "Uno"}));
    EXPECT_TRUE(ui::app().ended());
    // The Tape window, loaded first, never saw an unload of its own.
    EXPECT_EQ(sh().finestra_tape, -1);
}

TEST_F(Startup, EscapeAndTheCloseBoxEndTheProgramLikeOff) {
    Main();
    // Escape on the main window ends the run as OFF does, and the window's place is stored.
    ui::app().form<Form1>().key_down(ui::key::Escape);
    EXPECT_TRUE(ui::app().ended());
    EXPECT_NE(get("verticale"), "(none)");

    restart();
    ui::app().form<Uno>();
    // After a restart, the close box also unloads the extra window and ends the program.
    ui::app().form<Form1>().close_box();
    EXPECT_EQ(unload_log(), (std::vector<std::string>{"Uno"}));
    EXPECT_TRUE(ui::app().ended());
}

TEST_F(Startup, LoadingAtStartCreatesTheMainWindowFirst) {
    // The settings file is written first so the flag can be stored in record 828 before the
    // restart reads it.
    ASSERT_TRUE(impostazioni_iniziali());
    sh().carica_in_apertura = -1;
    ASSERT_TRUE(impostazioni::salva_record(impostazioni::kCaricaInApertura));
    std::ofstream(program() + "/quorvant.mcd") << "state";
    std::vector<std::string> read;
    // The state reader notes the path it is given and puts a level, a cell and a formula into the
    // shared state, which the main window must then show.
    file_stato().leggi_stato = [&](const std::string& path) {
        read.push_back(path);
        sh().livello = 2;
        sh().caselle[2][5] = "x^2";
        sh().formule[2] = "a+b";
        return true;
    };
    file_stato().leggi_formule = [] { return true; };

    restart();
    EXPECT_EQ(read, (std::vector<std::string>{program() + "\\quorvant.mcd"}));
    // Loading at start creates the main window first and Tape after it.
    EXPECT_EQ(loaded_names(), (std::vector<std::string>{"Form1", "Tape"}));
    auto& f = ui::app().form<Form1>();
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(sh().tape_acceso, -1);
    EXPECT_TRUE(f.c("apertura").checked());
    // After a state load, slv shows C; on a first start it is empty.
    EXPECT_EQ(f.c("slv").caption(), "C");
    EXPECT_EQ(f.c("val_x", 5).text(), "x^2");
    EXPECT_EQ(f.c("display").text(), "a+b");
    EXPECT_EQ(f.c("livel").text(), "2");

    // OFF reaches the Tape window (second) and then the main window.
    ui::app().form<Uno>();
    f.off_Click();
    EXPECT_EQ(unload_log(), (std::vector<std::string>{"Uno"}));
    // Here Tape is the second window, so OFF unloads it too and finestra_tape becomes 0.
    EXPECT_EQ(sh().finestra_tape, 0);
    EXPECT_TRUE(ui::app().ended());
}

TEST_F(Startup, LoadingAtStartWithoutAStateFile) {
    ASSERT_TRUE(impostazioni_iniziali());
    sh().carica_in_apertura = -1;
    ASSERT_TRUE(impostazioni::salva_record(impostazioni::kCaricaInApertura));
    // direct.cdm names a state file in a folder of its own.
    std::ofstream(program() + "/direct.cdm") << "/elsewhere\\mine.mcd\r\n";
    fakes.dialogs->answers.push_back(1);

    restart();
    EXPECT_EQ(fakes.dialogs->shown, (std::vector<std::string>{"File quorvant.mcd not found"}));
    // With no file at that path, loading at start is turned off for this run and later ones: the
    // exit writes 0 into record 828.
    EXPECT_EQ(sh().carica_in_apertura, 0);
    EXPECT_EQ(loaded_names(), (std::vector<std::string>{"Tape", "Form1"}));
    auto& f = ui::app().form<Form1>();
    EXPECT_FALSE(f.c("apertura").checked());
    EXPECT_EQ(f.c("dirsal").caption(), "Directo&y: /elsewhere/mine.mcd");
    EXPECT_TRUE(f.visible());

    // Saving on exit writes at that path.
    std::string written;
    file_stato().scrivi_stato = [&](const std::string& path) {
        written = path;
        return true;
    };
    // With salva_in_uscita at -1, the exit writes the state at the path direct.cdm named.
    calc::sh().salva_in_uscita = -1;
    f.off_Click();
    EXPECT_EQ(written, "/elsewhere/mine.mcd");
    auto bytes = rt::read_file(settings_path());
    ASSERT_TRUE(bytes);
    EXPECT_EQ((*bytes)[827 * 34], 0x00);  // record 828: loading at start now off
}

TEST_F(Startup, AFailedLoadAtStartTakesTheFallbackPath) {
    ASSERT_TRUE(impostazioni_iniziali());
    sh().carica_in_apertura = -1;
    sh().lingua = "en";
    ASSERT_TRUE(impostazioni::salva_record(impostazioni::kCaricaInApertura));
    ASSERT_TRUE(impostazioni::salva_record(impostazioni::kLingua));
    std::ofstream(program() + "/quorvant.mcd") << "state";
    // The state file is there, but the formulas reader fails, so the load is refused.
    file_stato().leggi_formule = [] { return false; };
    // Two answers, one for each message the start shows.
    fakes.dialogs->answers = {1, 1};

    restart();
    // The refused file is kept before the fallback's message, which names
    // it and why.
    const std::string copy = program() + "/quorvant.mcd.bad";
    EXPECT_EQ(fakes.dialogs->shown,
              (std::vector<std::string>{testo_copia_conservata(copy),
                                        "It's impossible to open the file!\r\n" + program() +
                                            "/quorvant.mcd\r\nWhat it holds cannot be used"}));
    // The kept copy holds the file's bytes unchanged.
    EXPECT_EQ(rt::read_file(copy), rt::Bytes({'s', 't', 'a', 't', 'e'}));
    // The user's choice stays, as its mark shows: the next start tries again.
    auto& f = ui::app().form<Form1>();
    EXPECT_TRUE(f.c("apertura").checked());
    EXPECT_EQ(f.c("slv").caption(), "C");
    // Unlike a missing file, a refused one leaves carica_in_apertura at -1.
    EXPECT_EQ(sh().carica_in_apertura, -1);
    EXPECT_EQ(sh().tape_acceso, -1);
    EXPECT_TRUE(f.visible());
    EXPECT_TRUE(ui::app().is_loaded<Tape>());
    // max_movimenti stays at 600 after the refused load.
    EXPECT_EQ(sh().max_movimenti, 600);
}

// Loading at start finds no ordinary file where the state file should be: a
// folder, a pipe. The start says which file and why, in the session's
// language, takes the fallback path, and keeps loading at start as the
// user's setting; the exit leaves what is there as it is. Nothing waits on
// the pipe.
TEST_F(Startup, NoOrdinaryFileInTheStateFilesPlaceIsToldWithItsPathAndWhy) {
    const struct {
        const char* nome;
        bool cartella;  // a folder, else a pipe
        const char* motivo;
    } casi[] = {{"a folder", true, "A folder stands in its place"},
                {"a pipe", false, "No ordinary file stands in its place"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case installs new fakes, so shown messages start empty; default_answer answers
        // every message with 1.
        fakes = svc::install_fakes();
        fakes.dialogs->default_answer = 1;
        ASSERT_TRUE(impostazioni_iniziali());
        sh().carica_in_apertura = -1;
        sh().salva_in_uscita = -1;
        sh().lingua = "en";
        for (int r :
             {impostazioni::kCaricaInApertura, impostazioni::kSalvaInUscita, impostazioni::kLingua})
            ASSERT_TRUE(impostazioni::salva_record(r));
        const std::string stato = program() + "/quorvant.mcd";
        // The folder or FIFO takes the state file's name before the restart.
        if (c.cartella)
            ASSERT_TRUE(std::filesystem::create_directory(stato));
        else
            ASSERT_EQ(::mkfifo(stato.c_str(), 0600), 0);

        restart();
        const std::string non_aperto = "It's impossible to open the file!\r\n" + stato + "\r\n";
        EXPECT_EQ(fakes.dialogs->shown, std::vector<std::string>{non_aperto + c.motivo});
        auto& f = ui::app().form<Form1>();
        EXPECT_TRUE(f.c("apertura").checked());
        EXPECT_EQ(sh().carica_in_apertura, -1);
        fakes.dialogs->shown.clear();
        f.off_Click();
        // With saving at exit on, the exit does not write over what it did not read, and says so
        // with the path.
        EXPECT_EQ(
            fakes.dialogs->shown,
            std::vector<std::string>{"The file was not read at start and has not been written "
                                     "over:\r\n" +
                                     stato});
        // The folder or FIFO is still there, and of the same kind.
        EXPECT_EQ(std::filesystem::is_directory(stato), c.cartella);
        EXPECT_EQ(std::filesystem::is_fifo(stato), !c.cartella);
        auto bytes = rt::read_file(settings_path());
        ASSERT_TRUE(bytes);
        // Record 828 in the settings file keeps -1.
        EXPECT_EQ(rt::RecordBuffer(34, *bytes).get_i16(impostazioni::kCaricaInApertura), -1);
    }
}

TEST_F(Startup, SettingsAndPlaceSurviveARestart) {
    // Photo 42 of folder 3 exists, so the photo number is kept.
    std::filesystem::create_directories(program() + "/foto3");
    for (int n = 1; n <= 42; ++n) {
        std::string foto = program() + "/foto3/quorfot" + std::to_string(n) + ".jpg";
        std::ofstream(foto) << "picture";
        // Each photo is given a picture size in the fake as well as a file.
        fakes.pictures->sizes[foto] = {40, 60};
    }
    Main();
    auto& f = ui::app().form<Form1>();
    Shared& s = sh();
    // Choices their menus write at once.
    s.lingua = "en";
    ASSERT_TRUE(impostazioni::salva_record(impostazioni::kLingua));
    s.modo_suono = 2;
    ASSERT_TRUE(impostazioni::salva_record(impostazioni::kModoSuono));
    // Choices the exit writes.
    s.colore_display = 255;
    s.colore_tasti4 = 1234;
    s.pannello_fun = -1;
    s.livello = 3;
    s.numero_foto = 42;
    s.cartella_foto = "\\foto3";
    s.tape_menu = -1;
    // grna_Click picks the grna setting, which reads back as gradi_dms -1 after the restart.
    f.grna_Click();
    ui::Control& combo = f.c("Combo1");
    // Choosing 30 in Combo1 sets the slide seconds that the exit writes.
    for (int i = 0; i < combo.list_count(); ++i)
        if (combo.list(i) == "30") combo.set_list_index(i);
    f.set_top(1200);
    f.set_left(300);
    // The exit stores the place under verticale and orrizzontale, and the compact flag under pic.
    f.off_Click();
    EXPECT_TRUE(ui::app().ended());
    EXPECT_EQ(get("verticale"), "1200");
    EXPECT_EQ(get("orrizzontale"), "300");
    EXPECT_EQ(get("pic"), "0");

    restart();
    auto& g = ui::app().form<Form1>();
    EXPECT_EQ(sh().lingua, "en");
    EXPECT_EQ(sh().modo_suono, 2);
    EXPECT_EQ(sh().colore_display, 255.0f);
    EXPECT_EQ(sh().colore_tasti4, 1234.0f);
    EXPECT_EQ(sh().pannello_fun, -1);
    EXPECT_EQ(sh().livello, 3);
    EXPECT_EQ(sh().numero_foto, 42);
    EXPECT_EQ(sh().cartella_foto, "\\foto3");
    EXPECT_EQ(sh().gradi_dms, -1);
    EXPECT_EQ(sh().secondi_diapositive, 30);
    EXPECT_EQ(sh().tape_acceso, -1);
    // English selects the English help file.
    EXPECT_EQ(sh().file_guida, "Quorv_en.hlp");
    EXPECT_EQ(g.top(), 1200);
    EXPECT_EQ(g.left(), 300);
    EXPECT_TRUE(g.c("grna").checked());
    EXPECT_FALSE(g.c("grde").checked());
    EXPECT_TRUE(g.c("suo").checked());
    EXPECT_TRUE(g.c("reg_s").checked());
    EXPECT_EQ(g.c("Option1", 2).value(), 1);
    // The scroll bar stands at the kept photo number.
    EXPECT_EQ(g.c("VScroll1").value(), 42);
    EXPECT_EQ(g.c("livel").text(), "3");
}

TEST_F(Startup, CompactWindowKeepsItsPlaceAndATinyOneDoesNot) {
    Main();
    auto& f = ui::app().form<Form1>();
    // A compact window 1600 high keeps its place: top 500 and pic -1 are stored.
    f.calcolatrice_piccola = -1;
    f.set_height(1600);
    f.set_top(500);
    f.off_Click();
    EXPECT_EQ(get("verticale"), "500");
    EXPECT_EQ(get("pic"), "-1");

    restart();
    auto& g = ui::app().form<Form1>();
    EXPECT_EQ(g.height(), 1600);
    EXPECT_EQ(g.calcolatrice_piccola, -1);
    // At height 1000 the place is not stored, so verticale stays 500, while pic is still written
    // as 0.
    g.set_height(1000);
    g.set_top(900);
    g.calcolatrice_piccola = 0;
    g.off_Click();
    EXPECT_EQ(get("verticale"), "500");
    EXPECT_EQ(get("pic"), "0");
}

TEST_F(Startup, APlaceThatIsNoNumberLeavesTheLayoutsPlace) {
    // A stored top that is not a number makes one beep. The window keeps the layout's top, 0, and
    // is still shown.
    fakes.store->save("Quorvant", "posizione", "verticale", "abc");
    Main();
    auto& f = ui::app().form<Form1>();
    EXPECT_EQ(fakes.sound->beeps, 1);
    EXPECT_EQ(f.top(), 0);
    EXPECT_TRUE(f.visible());
}

TEST_F(Startup, AFailingLoadStepIsReportedAndTheLoadGoesOn) {
    // A pic value that is not a flag makes a load step fail. Its message is answered and the rest
    // of the load still runs, as the eur check shows.
    fakes.store->save("Quorvant", "posizione", "pic", "maybe");
    fakes.dialogs->answers.push_back(1);
    Main();
    EXPECT_EQ(fakes.dialogs->shown, (std::vector<std::string>{"Errore form1"}));
    auto& f = ui::app().form<Form1>();
    EXPECT_TRUE(f.visible());
    EXPECT_TRUE(f.c("eur").checked());
}

// A window's place or flag the settings store cannot take is told, each
// cause once in the run: text 4025, the store's file and why.
TEST_F(Startup, AFailedWriteOfTheSettingsStoreIsToldOncePerCause) {
    Main();
    fakes.dialogs->shown.clear();
    fakes.dialogs->default_answer = 1;
    // EROFS covers two saves and one remove, giving one message; ENOSPC covers two saves, giving
    // one more with its own reason.
    fakes.store->unwritable = EROFS;
    fakes.store->save("Quorvant", "posizione", "pic", "-1");
    fakes.store->save("Quorvant", "posizione", "CA_vert", "300");
    fakes.store->remove("Quorvant", "posizione", "pic");
    fakes.store->unwritable = ENOSPC;
    fakes.store->save("Quorvant", "posizione", "pic", "-1");
    fakes.store->save("Quorvant", "posizione", "pic", "0");
    // store.txt is the fake store's file. The messages are in Italian, the first-run language.
    const std::string cannot_open = "Impossibile aprire il file!\r\nstore.txt\r\n";
    EXPECT_EQ(fakes.dialogs->shown,
              (std::vector<std::string>{cannot_open + "File system di sola lettura",
                                        cannot_open + "Disco pieno"}));
}

TEST_F(Startup, EveryFailedWriteAtExitIsReportedAndTheProgramEnds) {
    Main();
    auto& f = ui::app().form<Form1>();
    calc::sh().salva_in_uscita = -1;
    // The settings file cannot be replaced: a folder stands in its place.
    std::filesystem::remove(settings_path());
    std::filesystem::create_directories(settings_path() + "/blocked");
    auto registry = svc::fakes_registry(fakes);
    // From here on, every store write raises through FailingStore.
    registry.store = std::make_shared<FailingStore>();
    svc::install(registry);
    int formulas = 0;
    file_stato().scrivi_stato = [](const std::string&) { return false; };
    // The formulas writer raises path not found. Counting its calls shows it is not run again once
    // the retry is declined.
    file_stato().scrivi_formule = [&]() -> bool {
        ++formulas;
        rt::raise(rt::kPathNotFound);
    };
    // Every message is answered with 1, which declines each retry.
    fakes.dialogs->default_answer = 1;

    f.off_Click();
    // A file step names its file and why; the reason of a step that failed
    // without one is the general one. The settings file, which cannot be
    // read, is told at the first exit step that needs it. The settings, the
    // state and the formulas are offered another try; declined, the exit
    // goes on.
    const std::string cannot_open = "Impossibile aprire il file!";
    const std::string access = "Errore di accesso al percorso o al file";
    const std::string retry =
        "\r\nScegli Riprova per tentare di nuovo prima che il programma si chiuda.";
    EXPECT_EQ(
        fakes.dialogs->shown,
        (std::vector<std::string>{
            cannot_open + "\r\n" + settings_path() + "\r\nAl suo posto c'\u00e8 una cartella" +
                retry,
            cannot_open, cannot_open + "\r\n" + program() + "/quorvant.mcd\r\n" + access + retry,
            cannot_open + "\r\n" + fakes.paths->windows_folder() + "/quorvant.fml\r\n" + access +
                retry}));
    EXPECT_EQ(formulas, 1);
    EXPECT_TRUE(ui::app().ended());
}

TEST_F(Startup, StateAppliedAtStartAndCollectedAtExit) {
    ASSERT_TRUE(impostazioni_iniziali());
    sh().carica_in_apertura = -1;
    // With formato_usa at 1, dates are shown month first, while the state holds them day first.
    sh().formato_usa = 1;
    ASSERT_TRUE(impostazioni::salva_record(impostazioni::kCaricaInApertura));
    ASSERT_TRUE(impostazioni::salva_record(impostazioni::kFormatoUsa));
    std::ofstream(program() + "/quorvant.mcd") << "state";
    file_stato().leggi_stato = [](const std::string&) {
        Shared& s = sh();
        // finestra_registri at 1 makes the start open the registers window, Form2, beside the main
        // one.
        s.finestra_registri = 1;
        s.didascalie[4] = "31/08/1869";
        s.didascalie[6] = " 31/08/1869";
        s.anticipato = 1;
        s.modo_leasing = 1;
        s.canoni_anticipati = 3;
        s.nomi_stack = -1;
        return true;
    };
    file_stato().leggi_formule = [] { return true; };
    fakes.store->save("Quorvant", "posizione", "verticale", "600");
    fakes.store->save("Quorvant", "posizione", "orrizzontale", "900");

    restart();
    auto& f = ui::app().form<Form1>();
    EXPECT_EQ(f.c("fin_data").caption(), "08/31/1869");
    EXPECT_EQ(f.c("anticipati").caption(), "POS");
    EXPECT_EQ(f.c("an").caption(), "A");
    EXPECT_EQ(sh().tasto_ant, 0);
    EXPECT_EQ(f.c(tasti::kFunzioni, tasti::funzione::Canoni).caption(), " 3");
    EXPECT_TRUE(f.c(tasti::kFunzioni, tasti::funzione::Canoni).visible());
    EXPECT_FALSE(f.c("anticipati").visible());
    EXPECT_EQ(f.c(tasti::kRegistri, tasti::registro::A).caption(), "y");
    EXPECT_EQ(f.c(tasti::kFunzioni, tasti::funzione::NomiStack).caption(), "costanti");
    ASSERT_TRUE(ui::app().is_loaded<Form2>());
    auto& registers = ui::app().form<Form2>();
    EXPECT_TRUE(registers.visible());
    // The registers window sits 4460 to the right of and 120 below the stored main place of 900,
    // 600.
    EXPECT_EQ(registers.left(), 900 + 4460);
    EXPECT_EQ(registers.top(), 600 + 120);

    // At exit the labels go back into the state: the cash-flow date day
    // first, the display as shown.
    f.c("visualizzatore").set_caption(" 12/25/2023");
    calc::sh().salva_in_uscita = -1;
    std::string data, display;
    file_stato().scrivi_stato = [&](const std::string&) {
        data = sh().didascalie[4];
        display = sh().didascalie[6];
        return true;
    };
    f.off_Click();
    // The date shown month first goes back into the state day first.
    EXPECT_EQ(data, "31/08/1869");
    EXPECT_EQ(display, " 12/25/2023");
}

}  // namespace
}  // namespace calc
