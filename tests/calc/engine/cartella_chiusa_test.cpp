// The calculator of this process on the real paths service and settings
// store, its data folder closed to its user for a while: at a click that
// writes a setting (FUN), at the start, at the exit. A write that fails then
// is told, naming the file and why, once; nothing goes anywhere else (the
// last-resort folder is never made); a file the run could not read is never
// written over; a formula typed once the folder is open again is kept at OFF
// and read at the next start. A superuser reads and writes a closed folder
// all the same, so each case runs as an ordinary user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "calc/engine/avvisi_file.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/state_records.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/registri.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/engine/strumenti.h"
#include "calc/solvers/form29.h"
#include "calc/solvers/form30.h"
#include "calc/solvers/form5.h"
#include "calc/solvers/form6.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/units/form28.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/services/posix.h"
#include "platform/ui/application.h"
#include "tests/support/calcolatrice_prova.h"
#include "tests/support/come_utente.h"

namespace calc {
namespace {

namespace fs = std::filesystem;
namespace fz = tasti::funzione;
using prova::livello;
using prova::ripeti;
using prova::testo;

const std::string kNonAperto = "Impossibile aprire il file!\r\n";
const std::string kNegata = "\r\nAutorizzazione negata";

// The numbers of the 34-byte records of the settings file where `a` and `b`
// differ (a record only one of them reaches counts as differing).
std::vector<std::size_t> record_diversi(const rt::Bytes& a, const rt::Bytes& b) {
    std::vector<std::size_t> diversi;
    const std::size_t n = (std::max(a.size(), b.size()) + 33) / 34;
    for (std::size_t r = 0; r < n; ++r) {
        auto pezzo = [r](const rt::Bytes& v) {
            const std::size_t da = std::min(v.size(), r * 34);
            return rt::Bytes(v.begin() + da, v.begin() + std::min(v.size(), da + 34));
        };
        if (pezzo(a) != pezzo(b)) diversi.push_back(r + 1);
    }
    return diversi;
}

class CartellaChiusa : public ::testing::Test {
  protected:
    void TearDown() override {
        chiudi();
        svc::install_fakes();
    }
    void chiudi() {
        ui::app().reset();
        file_tape().chiudi();
        file_programmi().pra.chiudi();
        file_programmi().prb.chiudi();
        stato_tape() = StatoTape{};
    }
    // A run as the program starts one with XDG_DATA_HOME=<base>/data: the
    // real paths service and settings store, the other services fakes.
    Form1& avvia() {
        chiudi();
        fakes_ = svc::make_fakes();
        fakes_.dialogs->default_answer = 1;
        svc::UserEnv env;
        env.xdg_data_home = base_ + "/data";
        env.home = base_ + "/home";
        env.uid = static_cast<unsigned>(::getuid());
        env.temp_base = base_ + "/tmp";
        auto paths = std::make_shared<svc::RealPaths>(fakes_.paths->install_folder(), env);
        svc::Registry servizi = svc::fakes_registry(fakes_);
        servizi.paths = paths;
        servizi.store = std::make_shared<svc::FileStore>(paths->program_folder() + "/store.txt");
        svc::install(servizi);
        reset_shared();
        ripristina_file_stato();
        ui::app().dispatch([] { Main(); });
        return ui::app().form<Form1>();
    }
    // The first run: saving at exit and loading at start ticked (and
    // English chosen when `inglese`), "x*7" on level 0, OFF.
    void prepara(bool inglese = false) {
        Form1& f = avvia();
        ui::app().dispatch([&] {
            f.uscita_Click();
            f.apertura_Click();
            if (inglese) f.eng_Click();
        });
        sh().formule[0] = "x*7";
        ui::app().dispatch([&] { f.off_Click(); });
        ASSERT_EQ(testo(rt::read_file(formule())), livello("x*7") + ripeti(livello(), 10) + "\r\n");
        ASSERT_EQ(shown(), std::vector<std::string>{});
    }
    void premi(Form1& f, const char* nome, int indice = -1) {
        ui::app().dispatch([&] { f.c(nome, indice).click(); });
    }
    void chiudi_cartella() { ASSERT_EQ(::chmod(dati().c_str(), 0), 0); }
    void apri_cartella() { ASSERT_EQ(::chmod(dati().c_str(), 0700), 0); }
    // Goes up five levels of the formula panel and types A*A there, back to
    // the RPN panel.
    void scrivi_a_per_a(Form1& f) {
        premi(f, "apri_f");
        for (int i = 0; i < 5; ++i)
            premi(f, tasti::kFunzioni, fz::LivelloSu);
        premi(f, tasti::kRegistri, tasti::registro::A);
        premi(f, tasti::kOperatori, 1);
        premi(f, tasti::kRegistri, tasti::registro::A);
        premi(f, tasti::kFunzioni, fz::LivelloSu);
        premi(f, tasti::kFunzioni, fz::LivelloGiu);
        ASSERT_EQ(sh().formule[5], "A*A");
        premi(f, tasti::kFunzioni, fz::Rpn);
    }

    std::string dati() const { return base_ + "/data/quorvant"; }
    std::string impostazioni() const { return dati() + "/windows/zi98d.dmc"; }
    std::string formule() const { return dati() + "/windows/quorvant.fml"; }
    const std::vector<std::string>& shown() const { return fakes_.dialogs->shown; }
    // Nothing went to the last resort: the folder of its kind is empty.
    bool nessun_ripiego() const { return fs::is_empty(base_ + "/tmp"); }

    std::string base_;
    svc::Fakes fakes_;
};

// FUN clicked while the folder is closed: its write is told once, also when
// the panels are switched again while it stays closed. Open again, the
// formula typed on level 5 is kept at OFF, with the rest of the file, and
// read at the next start.
TEST_F(CartellaChiusa, AtAClickThatWritesASettingThenAFormulaKeptAtOff) {
    base_ = come_utente::cartella_del_caso();
    if (base_.empty()) return;
    if (::geteuid() == 0) GTEST_SKIP() << "still root in the child";
    fs::create_directories(base_ + "/tmp");
    ASSERT_NO_FATAL_FAILURE(prepara());

    Form1& f = avvia();
    ASSERT_EQ(shown(), std::vector<std::string>{});
    ASSERT_EQ(sh().formule[0], "x*7");
    ASSERT_NO_FATAL_FAILURE(chiudi_cartella());
    premi(f, "apri_f");
    const std::vector<std::string> detto = {kNonAperto + impostazioni() + kNegata};
    EXPECT_EQ(shown(), detto);
    premi(f, tasti::kFunzioni, fz::Rpn);
    premi(f, "apri_f");
    EXPECT_EQ(shown(), detto);
    ASSERT_NO_FATAL_FAILURE(apri_cartella());

    premi(f, tasti::kFunzioni, fz::Rpn);
    ASSERT_NO_FATAL_FAILURE(scrivi_a_per_a(f));
    ui::app().dispatch([&] { f.off_Click(); });
    EXPECT_EQ(shown(), detto);
    EXPECT_EQ(testo(rt::read_file(formule())), livello("x*7") + ripeti(livello(), 4) +
                                                   livello("A*A") + ripeti(livello(), 5) + "\r\n");
    EXPECT_TRUE(nessun_ripiego());

    avvia();
    EXPECT_EQ(shown(), std::vector<std::string>{});
    EXPECT_EQ(sh().formule[0], "x*7");
    EXPECT_EQ(sh().formule[5], "A*A");
    EXPECT_NE(sh().carica_in_apertura, 0);
}

// The settings file cannot be read at the start: its folder closed, or the
// file itself at mode 000. The start says so, with the file, why, and that
// the session runs on first-run settings meanwhile; nothing is written over
// the user's file. Once it can be read, the session looks again by itself
// (no message) and the user's settings rule: English, saving at exit and
// loading at start ticked. A formula typed then is saved at OFF into the
// formulas file, and the state file the start did not load is left as it is
// and said so; the next start finds the user's settings and both formulas.
TEST_F(CartellaChiusa, AtTheStartSettingsItCouldNotReadAreReadOnceTheyCanBe) {
    base_ = come_utente::cartella_del_caso();
    if (base_.empty()) return;
    if (::geteuid() == 0) GTEST_SKIP() << "still root in the child";
    fs::create_directories(base_ + "/tmp");
    const struct {
        const char* nome;
        bool cartella;  // the folder closed, else the file at mode 000
    } casi[] = {{"the folder closed", true}, {"the file at mode 000", false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(base_ + "/data");
        ASSERT_NO_FATAL_FAILURE(prepara(true));
        const auto impostate = rt::read_file(impostazioni());
        ASSERT_TRUE(impostate);

        if (c.cartella) {
            ASSERT_NO_FATAL_FAILURE(chiudi_cartella());
        } else {
            ASSERT_EQ(::chmod(impostazioni().c_str(), 0), 0);
        }
        Form1& f = avvia();
        const std::string detto =
            kNonAperto + impostazioni() + kNegata + "\r\n" + res_string(11561);
        EXPECT_NE(std::find(shown().begin(), shown().end(), detto), shown().end());
        EXPECT_EQ(sh().lingua, "it");  // the first-run values meanwhile
        EXPECT_FALSE(f.c("uscita").checked());
        ui::app().advance(1000);
        EXPECT_EQ(sh().lingua, "it");
        if (c.cartella) {
            ASSERT_NO_FATAL_FAILURE(apri_cartella());
        } else {
            ASSERT_EQ(::chmod(impostazioni().c_str(), 0600), 0);
        }
        EXPECT_EQ(rt::read_file(impostazioni()), impostate);

        const std::size_t all_avvio = shown().size();
        ui::app().advance(1000);
        EXPECT_EQ(sh().lingua, "en");
        EXPECT_TRUE(f.c("eng").checked());
        EXPECT_TRUE(f.c("uscita").checked());
        EXPECT_TRUE(f.c("apertura").checked());
        EXPECT_EQ(f.c("slv").caption(), "SC");
        EXPECT_EQ(shown().size(), all_avvio);

        ASSERT_NO_FATAL_FAILURE(scrivi_a_per_a(f));
        ui::app().dispatch([&] { f.off_Click(); });
        EXPECT_EQ(std::vector<std::string>(shown().begin() + all_avvio, shown().end()),
                  std::vector<std::string>{testo_file_lasciato(dati() + "/quorvant.mcd")});
        EXPECT_EQ(
            testo(rt::read_file(formule())),
            livello("x*7") + ripeti(livello(), 4) + livello("A*A") + ripeti(livello(), 5) + "\r\n");
        EXPECT_TRUE(nessun_ripiego());

        avvia();
        EXPECT_EQ(shown(), std::vector<std::string>{});
        EXPECT_EQ(sh().lingua, "en");
        EXPECT_NE(sh().carica_in_apertura, 0);
        EXPECT_EQ(sh().formule[0], "x*7");
        EXPECT_EQ(sh().formule[5], "A*A");
    }
}

// The user's settings (English, saving at exit and loading at start, US
// dates, degrees shown as degrees-minutes-seconds, the display justified to
// the left, the system's sound) cannot be read at the start: the folder
// closed, the file at mode 000, or a folder in the file's place. Once they
// can, the session takes them; then every menu of the main window opens and
// closes, every window reachable from it opens and closes, and OFF: the
// settings file holds the user's values byte for byte, and the marks and the
// display show them.
TEST_F(CartellaChiusa, AfterALateReadEveryMenuAndWindowKeepsTheUsersSettings) {
    base_ = come_utente::cartella_del_caso();
    if (base_.empty()) return;
    if (::geteuid() == 0) GTEST_SKIP() << "still root in the child";
    fs::create_directories(base_ + "/tmp");
    const std::string altrove = base_ + "/impostazioni";
    const struct {
        const char* nome;
        std::function<void()> chiudi, apri;
    } casi[] = {
        {"the folder closed", [&] { chiudi_cartella(); }, [&] { apri_cartella(); }},
        {"the file at mode 000", [&] { ::chmod(impostazioni().c_str(), 0); },
         [&] { ::chmod(impostazioni().c_str(), 0600); }},
        {"a folder in the file's place",
         [&] {
             fs::rename(impostazioni(), altrove);
             fs::create_directory(impostazioni());
         },
         [&] {
             fs::remove(impostazioni());
             fs::rename(altrove, impostazioni());
         }},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        fs::remove_all(base_ + "/data");
        {
            Form1& f = avvia();
            ui::app().dispatch([&] {
                f.uscita_Click();
                f.apertura_Click();
                f.eng_Click();
                f.usa_Click();
                f.grna_Click();
                f.sinistra_Click();
                f.suo_Click();
            });
            ui::app().dispatch([&] { f.off_Click(); });
        }
        const auto impostate = rt::read_file(impostazioni());
        ASSERT_TRUE(impostate);

        caso.chiudi();
        Form1& f = avvia();
        ASSERT_EQ(sh().lingua, "it");
        ui::app().advance(1000);
        caso.apri();
        ui::app().advance(1000);
        ASSERT_EQ(sh().lingua, "en");

        // Every menu opened and closed, every window opened and closed.
        ui::app().modal_script = [](ui::Form& finestra) { finestra.unload(); };
        auto chiudi_le_altre = [&] {
            for (ui::Form* altra : std::vector<ui::Form*>(ui::app().loaded_forms()))
                if (altra != &f && altra->visible()) altra->unload();
        };
        for (const auto& k : f.controls()) {
            if (k->kind() != ui::Kind::Menu) continue;
            const bool ha_voci =
                std::any_of(f.controls().begin(), f.controls().end(),
                            [&](const auto& voce) { return voce->container() == k.get(); });
            if (ha_voci || k->name() == "M_colore" || k->name() == "info" || k->name() == "tasti" ||
                k->name() == "cal")
                ui::app().dispatch([&] { k->click(); });
            chiudi_le_altre();
        }
        for (const strumenti::Strumento& s : strumenti::kStrumenti) {
            premi(f, tasti::kFunzioni, s.tasto);
            chiudi_le_altre();
        }
        EXPECT_EQ(sh().lingua, "en");
        EXPECT_TRUE(f.c("eng").checked());
        EXPECT_FALSE(f.c("ita").checked());
        EXPECT_TRUE(f.c("usa").checked());
        EXPECT_TRUE(f.c("grna").checked());
        EXPECT_TRUE(f.c("sinistra").checked());
        EXPECT_TRUE(f.c("suo").checked());
        EXPECT_TRUE(f.c("uscita").checked());
        EXPECT_TRUE(f.c("apertura").checked());
        EXPECT_EQ(f.c("slv").caption(), "SC");
        EXPECT_EQ(f.c("indica").caption(), "U");

        fakes_.dialogs->shown.clear();
        ui::app().dispatch([&] { f.off_Click(); });
        const auto scritte = rt::read_file(impostazioni());
        ASSERT_TRUE(scritte);
        // The Colours window writes the tool windows' colour records at each
        // close, beyond the end of a file that had none: only those may differ.
        std::vector<std::size_t> colori_finestre;
        for (std::size_t r = 2537; r <= 2560; ++r)
            colori_finestre.push_back(r);
        const std::vector<std::size_t> diversi = record_diversi(*scritte, *impostate);
        EXPECT_TRUE(std::includes(colori_finestre.begin(), colori_finestre.end(), diversi.begin(),
                                  diversi.end()))
            << ::testing::PrintToString(diversi);
        EXPECT_EQ(impostate->size(), 2536u * 34);
        EXPECT_EQ(rt::Bytes(scritte->begin(),
                            scritte->begin() + std::min(scritte->size(), impostate->size())),
                  *impostate);
        EXPECT_EQ(shown(), std::vector<std::string>{testo_file_lasciato(dati() + "/quorvant.mcd")});
        EXPECT_TRUE(nessun_ripiego());
    }
}

// The settings file still cannot be read at OFF: the exit says the file was
// not read at start and is not written over, why, that the session's
// formulas and state are not saved, and offers to try again. The file made
// readable while the second such message waits, Retry reads it: the user's
// settings, which save at exit, then save the formula typed.
TEST_F(CartellaChiusa, AtTheExitSettingsStillUnreadAreToldAndOfferedAnotherTry) {
    base_ = come_utente::cartella_del_caso();
    if (base_.empty()) return;
    if (::geteuid() == 0) GTEST_SKIP() << "still root in the child";
    fs::create_directories(base_ + "/tmp");
    ASSERT_NO_FATAL_FAILURE(prepara());
    ASSERT_EQ(::chmod(impostazioni().c_str(), 0), 0);
    Form1& f = avvia();
    ASSERT_NO_FATAL_FAILURE(scrivi_a_per_a(f));
    fakes_.dialogs->shown.clear();
    int aperti = 0;
    // The program's timers go on while a message waits, as on the screen:
    // a look of the start's timer at the file must not take what Retry reads.
    fakes_.dialogs->while_open = [&](const std::string&) {
        if (++aperti == 2) ::chmod(impostazioni().c_str(), 0600);
        ui::app().advance(1500);
    };
    fakes_.dialogs->answers = {4, 4};
    ui::app().dispatch([&] { f.off_Click(); });
    const std::string lasciato = testo_file_lasciato(impostazioni()) + kNegata + "\r\n" +
                                 res_string(11562) + "\r\n" + res_string(11563);
    EXPECT_EQ(shown(), (std::vector<std::string>{lasciato, lasciato,
                                                 testo_file_lasciato(dati() + "/quorvant.mcd")}));
    EXPECT_EQ(testo(rt::read_file(formule())), livello("x*7") + ripeti(livello(), 4) +
                                                   livello("A*A") + ripeti(livello(), 5) + "\r\n");
}

// OFF while the folder is closed: every file the exit writes is told with
// its name and why, and the offer to try again; declined, none is written
// anywhere else, and the folder open again holds the files of the run
// before. Opened while the first message waits, Retry writes them all.
TEST_F(CartellaChiusa, AtTheExitEachFileIsToldAndNoneGoesElsewhere) {
    base_ = come_utente::cartella_del_caso();
    if (base_.empty()) return;
    if (::geteuid() == 0) GTEST_SKIP() << "still root in the child";
    fs::create_directories(base_ + "/tmp");
    ASSERT_NO_FATAL_FAILURE(prepara());
    const auto impostate = rt::read_file(impostazioni());
    const auto scritte = rt::read_file(formule());

    Form1& f = avvia();
    sh().formule[3] = "B+1";
    ASSERT_NO_FATAL_FAILURE(chiudi_cartella());
    ui::app().dispatch([&] { f.off_Click(); });
    ASSERT_NO_FATAL_FAILURE(apri_cartella());
    const std::string riprova = "\r\n" + res_string(11563);
    const std::vector<std::string> detti = {
        kNonAperto + impostazioni() + kNegata + riprova,
        // The windows' places of the store, which offers no retry.
        kNonAperto + dati() + "/store.txt" + kNegata,
        kNonAperto + dati() + "/quorvant.mcd" + kNegata + riprova,
        kNonAperto + formule() + kNegata + riprova,
    };
    EXPECT_EQ(shown(), detti);
    EXPECT_EQ(rt::read_file(impostazioni()), impostate);
    EXPECT_EQ(rt::read_file(formule()), scritte);
    EXPECT_TRUE(nessun_ripiego());

    Form1& g = avvia();
    sh().formule[3] = "B+1";
    ASSERT_NO_FATAL_FAILURE(chiudi_cartella());
    fakes_.dialogs->while_open = [&](const std::string&) { ::chmod(dati().c_str(), 0700); };
    fakes_.dialogs->answers = {4};
    ui::app().dispatch([&] { g.off_Click(); });
    EXPECT_EQ(shown(), std::vector<std::string>{detti[0]});
    EXPECT_EQ(testo(rt::read_file(formule())), livello("x*7") + ripeti(livello(), 2) +
                                                   livello("B+1") + ripeti(livello(), 7) + "\r\n");
    EXPECT_TRUE(nessun_ripiego());
}

// A tool window's records in the state file, saved through the window, and
// its bytes there (the ranges the window owns).
std::string record_di(const std::optional<rt::Bytes>& file, const std::string& finestra) {
    std::string r;
    if (!file) return "(none)";
    for (const stato::Intervallo& i : stato::kIntervalli) {
        if (finestra != i.proprietario) continue;
        const std::size_t da = static_cast<std::size_t>(i.primo - 1) * stato::kLunghezzaRecord;
        const std::size_t a =
            std::min(static_cast<std::size_t>(i.ultimo) * stato::kLunghezzaRecord, file->size());
        if (da < a) r.append(file->begin() + da, file->begin() + a);
    }
    return r;
}

struct FinestraStrumento {
    const char* nome;
    std::function<ui::Form&()> apri;
    std::function<void(ui::Form&)> cambia;  // a value of the user's, saved at its closing
};

template <class F>
FinestraStrumento strumento(const char* nome, std::function<void(F&)> cambia) {
    return {nome, []() -> ui::Form& { return ui::app().form<F>(); },
            [cambia](ui::Form& f) { cambia(static_cast<F&>(f)); }};
}

// Each tool window that keeps records in the state file, its records saved
// by the user: opened while the data folder is closed, it says once that it
// could not read the file, naming it and why, and shows its first-run look;
// closed after the folder opens, it says it leaves the file as it is, and
// writes nothing over the saved records, which the exit keeps too.
TEST_F(CartellaChiusa, AToolWindowOpenedWhileClosedKeepsItsSavedRecords) {
    base_ = come_utente::cartella_del_caso();
    if (base_.empty()) return;
    if (::geteuid() == 0) GTEST_SKIP() << "still root in the child";
    fs::create_directories(base_ + "/tmp");
    ASSERT_NO_FATAL_FAILURE(prepara());
    const std::string stato_file = dati() + "/quorvant.mcd";
    const FinestraStrumento finestre[] = {
        strumento<Form30>("Form30", [](Form30& e) { e.c("Label48").set_caption("1"); }),
        strumento<Form29>("Form29", [](Form29& t) { t.combinazione = 2; }),
        strumento<Form5>("Form5", [](Form5& m) { m.c("visual_m").set_caption("7"); }),
        strumento<Form6>("Form6", [](Form6& m) { m.c("stacvx", 1).set_text("7"); }),
        strumento<Form31>("Form31", [](Form31& c) { c.c("stacx", 0).set_text("7"); }),
        strumento<Form36>("Form36", [](Form36& v) { v.c("stacvx", 0).set_text("7"); }),
    };
    for (const FinestraStrumento& w : finestre) {
        SCOPED_TRACE(w.nome);
        Form1& f = avvia();
        ui::Form& salvata = w.apri();
        w.cambia(salvata);
        salvata.unload();
        ui::app().do_events();
        ui::app().dispatch([&] { f.off_Click(); });
        const auto salvato = rt::read_file(stato_file);
        ASSERT_EQ(shown(), std::vector<std::string>{});
        ASSERT_NE(record_di(salvato, w.nome), record_di(std::nullopt, w.nome));

        Form1& g = avvia();
        ASSERT_NO_FATAL_FAILURE(chiudi_cartella());
        ui::Form& aperta = w.apri();
        ASSERT_NO_FATAL_FAILURE(apri_cartella());
        const std::string non_letto = kNonAperto + stato_file + kNegata;
        EXPECT_EQ(shown(), std::vector<std::string>{non_letto});
        aperta.unload();
        ui::app().do_events();
        EXPECT_EQ(shown(), (std::vector<std::string>{non_letto, testo_file_lasciato(stato_file)}));
        EXPECT_EQ(rt::read_file(stato_file), salvato);
        ui::app().dispatch([&] { g.off_Click(); });
        EXPECT_EQ(record_di(rt::read_file(stato_file), w.nome), record_di(salvato, w.nome));

        // The settings file unread at start: the window, opened before the
        // user's choice to load at start is known, shows its first-run look;
        // the settings read since ask to load and to save, and its closing
        // leaves the saved records as they are.
        ASSERT_EQ(::chmod(impostazioni().c_str(), 0), 0);
        Form1& h = avvia();
        ui::Form& senza_scelta = w.apri();
        ASSERT_EQ(::chmod(impostazioni().c_str(), 0600), 0);
        ui::app().advance(1000);
        ASSERT_TRUE(h.c("apertura").checked());
        ASSERT_TRUE(h.c("uscita").checked());
        const std::size_t prima = shown().size();
        senza_scelta.unload();
        ui::app().do_events();
        EXPECT_EQ(std::vector<std::string>(shown().begin() + prima, shown().end()),
                  std::vector<std::string>{testo_file_lasciato(stato_file)});
        EXPECT_EQ(record_di(rt::read_file(stato_file), w.nome), record_di(salvato, w.nome));
        ui::app().dispatch([&] { h.off_Click(); });
        EXPECT_EQ(record_di(rt::read_file(stato_file), w.nome), record_di(salvato, w.nome));

        // Opened once the settings read late ask to load and to save: the
        // window shows its saved records, and its closing, as OFF then, says
        // that the state file, which the start did not read, is not written
        // over; the file keeps every byte.
        const auto intero = rt::read_file(stato_file);
        ASSERT_EQ(::chmod(impostazioni().c_str(), 0), 0);
        Form1& k = avvia();
        ASSERT_EQ(::chmod(impostazioni().c_str(), 0600), 0);
        ui::app().advance(1000);
        ASSERT_TRUE(k.c("uscita").checked());
        sh().decimali = 5;  // values shown otherwise than the file holds them
        ui::Form& dopo_lettura = w.apri();
        const std::size_t aperta_dopo = shown().size();
        dopo_lettura.unload();
        ui::app().do_events();
        ui::app().dispatch([&] { k.off_Click(); });
        EXPECT_EQ(std::vector<std::string>(shown().begin() + aperta_dopo, shown().end()),
                  std::vector<std::string>(2, testo_file_lasciato(stato_file)));
        EXPECT_EQ(rt::read_file(stato_file), intero);
    }
    EXPECT_TRUE(nessun_ripiego());
}

// The user's places and flags of the measures window and of the equations
// window in store.txt: the windows opened by their keys while the data
// folder is closed take a place of their own beside the main window, and,
// closed after the folder opens, write nothing over the user's values. The
// equations window, which the user moves sideways, writes that move alone.
TEST_F(CartellaChiusa, ToolWindowsOpenedWhileClosedKeepTheUsersPlacesAndFlags) {
    base_ = come_utente::cartella_del_caso();
    if (base_.empty()) return;
    if (::geteuid() == 0) GTEST_SKIP() << "still root in the child";
    fs::create_directories(base_ + "/tmp");
    ASSERT_NO_FATAL_FAILURE(prepara());
    const std::string store = dati() + "/store.txt";
    {
        svc::FileStore utente(store);
        for (const auto& [chiave, valore] :
             {std::pair{"MI_vert", "2400"}, std::pair{"MI_orr", "3600"}, std::pair{"picm", "True"},
              std::pair{"EQ_vert", "1200"}, std::pair{"EQ_orr", "2000"}, std::pair{"pice", "-1"}})
            utente.save("Quorvant", "posizione", chiave, valore);
    }
    auto valore = [&](const char* chiave) {
        return svc::FileStore(store).get("Quorvant", "posizione", chiave, "(none)");
    };

    Form1& f = avvia();
    ASSERT_NO_FATAL_FAILURE(chiudi_cartella());
    premi(f, tasti::kFunzioni, fz::Misure);
    premi(f, tasti::kFunzioni, fz::Equazioni);
    ASSERT_NO_FATAL_FAILURE(apri_cartella());
    Form28* misure = ui::app().loaded_form<Form28>();
    Form30* equazioni = ui::app().loaded_form<Form30>();
    ASSERT_TRUE(misure && equazioni);
    EXPECT_NE(misure->top(), 2400);
    equazioni->set_left(equazioni->left() + 300);
    const int spostata = equazioni->left();
    misure->unload();
    equazioni->unload();
    ui::app().do_events();
    EXPECT_EQ(valore("MI_vert"), "2400");
    EXPECT_EQ(valore("MI_orr"), "3600");
    EXPECT_EQ(valore("picm"), "True");
    EXPECT_EQ(valore("EQ_vert"), "1200");
    EXPECT_EQ(valore("EQ_orr"), std::to_string(spostata));
    EXPECT_EQ(valore("pice"), "-1");

    // Opened again with the folder open: the user's own places.
    premi(f, tasti::kFunzioni, fz::Misure);
    misure = ui::app().loaded_form<Form28>();
    ASSERT_NE(misure, nullptr);
    EXPECT_EQ(misure->top(), 2400);
    EXPECT_EQ(misure->left(), 3600);
    EXPECT_NE(misure->compatta_mis, 0);
}

// The Tape cleared while the folder is closed: the clear fails and the old
// tape stays whole and open, so the lines of the run still go into it once
// the folder is open again.
TEST_F(CartellaChiusa, TheTapeClearedWhileClosedGoesOnWithTheOldTape) {
    base_ = come_utente::cartella_del_caso();
    if (base_.empty()) return;
    if (::geteuid() == 0) GTEST_SKIP() << "still root in the child";
    fs::create_directories(base_ + "/tmp");
    ASSERT_NO_FATAL_FAILURE(prepara());
    avvia();
    ASSERT_TRUE(file_tape().aperto());
    file_tape().aggiungi("prima");
    const std::int64_t righe = file_tape().conteggio();

    ASSERT_NO_FATAL_FAILURE(chiudi_cartella());
    EXPECT_THROW(file_tape().cancella(), std::runtime_error);
    ASSERT_NO_FATAL_FAILURE(apri_cartella());
    EXPECT_TRUE(file_tape().aperto());
    file_tape().aggiungi("dopo");
    EXPECT_EQ(file_tape().conteggio(), righe + 1);
    TapeFile letto;
    letto.apri(dati() + "/tape.rg1");
    EXPECT_EQ(letto.conteggio(), righe + 1);
    EXPECT_EQ(letto.leggi(righe + 1)->substr(0, 5), "prima");
    EXPECT_EQ(letto.leggi(righe + 2)->substr(0, 4), "dopo");
    EXPECT_TRUE(nessun_ripiego());
}

}  // namespace
}  // namespace calc
