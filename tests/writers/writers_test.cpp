// Every writer of the programs under one table of faults: a file it cannot
// read, a full disk, a folder that refuses the new file, and a process
// killed at random moments while it writes. Each row is one user step that
// takes its files from a first version to a second; the checks are the
// same for all: refused or failed steps are told and leave every byte of
// every folder as it was, and a kill leaves the first version or the
// second, whole, never a mix and never a leftover.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "alarms/editor/form17.h"
#include "alarms/model/appuntamento.h"
#include "alarms/model/archivio.h"
#include "alarms/model/suite.h"
#include "alarms/upgrade/conversione.h"
#include "alarms/upgrade/radurovemento.h"
#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/engine/state_file.h"
#include "calc/solvers/form30.h"
#include "calc/solvers/stato_equazioni.h"
#include "calc/tape/archivio.h"
#include "calc/tape/file_formule.h"
#include "calc/tape/form23.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/units/costanti.h"
#include "calc/units/form40.h"
#include "calc/units/tabelle.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

namespace fs = std::filesystem;
using Folder = std::map<std::string, rt::Bytes>;

class Writers;

// One writer: `prepare` makes the first version through the program from a
// fresh data folder; `step` is the user's step to the second version (its
// messages go to the fake dialogs); `load` is what a later load of the
// files finds, as a text ("" when the files are refused); `target` is the
// file the step reads first (unreadable in the first check); `told` is
// what the user is told when the step fails ("" for a step whose failure
// shows nothing: the settings store).
struct Writer {
    const char* name;
    std::function<void(Writers&)> prepare;
    std::function<void(Writers&)> step;
    std::function<std::string(Writers&)> load;
    std::function<std::string(Writers&)> target;  // nullptr: the step reads nothing first
    std::function<std::string()> told;
};

void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.name;
}

class Writers : public ::testing::TestWithParam<Writer> {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        fakes.dialogs->default_answer = 1;
        ui::app().reset();
        calc::reset_shared();
        calc::ripristina_file_stato();
        alarms::reset_suite();
        alarms::reset_editor();
        fs::create_directories(utente());
    }
    void TearDown() override {
        rt::file_faults() = {};
        ui::app().reset();
        calc::file_tape().chiudi();
        calc::stato_tape() = calc::StatoTape{};
    }

  public:
    std::string programma() { return fakes.paths->program_folder(); }
    std::string finestre() { return fakes.paths->windows_folder(); }
    std::string utente() { return programma() + "/utente"; }
    std::vector<std::string> cartelle() { return {programma(), finestre(), utente()}; }

    // Every file of the data folders, hidden ones included: a failed step
    // leaves no temporary file behind.
    Folder fotografia() {
        Folder out;
        for (const std::string& c : cartelle())
            for (const auto& e : fs::directory_iterator(c)) {
                if (!e.is_regular_file() || e.path().filename() == "zi98d.dmc.lock") continue;
                std::ifstream in(e.path(), std::ios::binary);
                out[e.path().string()] =
                    rt::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        return out;
    }
    void ripristina(const Folder& f) {
        for (const auto& [p, b] : fotografia())
            if (!f.count(p)) fs::remove(p);
        for (const auto& [p, b] : f) {
            std::ofstream out(p, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(b.data()),
                      static_cast<std::streamsize>(b.size()));
        }
    }
    // What the next start of a program does first in each folder.
    void riordina() {
        for (const std::string& c : cartelle())
            rt::remove_stale_temporaries(c);
    }

    // The calculator started, with saving at exit on.
    calc::Form1& avvia() {
        ui::app().reset();
        calc::file_tape().chiudi();
        calc::reset_shared();
        ui::app().dispatch([] { calc::Main(); });
        calc::Form1& f = ui::app().form<calc::Form1>();
        if (!f.c("uscita").checked()) ui::app().dispatch([&] { f.uscita_Click(); });
        return f;
    }
    void esci(calc::Form1& f) {
        ui::app().dispatch([&] { f.off_Click(); });
    }
    std::string stato_path() { return programma() + "/quorvant.mcd"; }

    svc::Fakes fakes;
};

std::string letto(const std::string& p) {
    auto b = rt::read_file(p);
    return b ? std::string(b->begin(), b->end()) : std::string("-");
}

// The stack's X of the state file as the main window loads it.
std::string x_del_file_stato(Writers& w) {
    auto b = rt::read_file(w.stato_path());
    if (!b) return "";
    calc::Shared s;
    calc::stato::Riservati r;
    if (!calc::stato::leggi(rt::RecordBuffer(calc::stato::kLunghezzaRecord, *b), s, r)) return "";
    return std::to_string(s.stackx);
}

const Writer kWriters[] = {
    {"state_file_at_exit",
     [](Writers& w) {
         calc::Form1& f = w.avvia();
         calc::sh().stackx = 1;
         w.esci(f);
     },
     [](Writers& w) {
         calc::Form1& f = w.avvia();
         calc::sh().stackx = 2;
         w.esci(f);
     },
     x_del_file_stato, [](Writers& w) { return w.stato_path(); }, [] { return calc::testo(4025); }},

    {"equations_window_records",
     [](Writers& w) {
         calc::Form1& f = w.avvia();
         w.esci(f);
         w.avvia();
         calc::Form30& e = ui::app().form<calc::Form30>();
         e.c("Label48").set_caption("1");
         e.unload();
     },
     [](Writers& w) {
         w.avvia();
         calc::Form30& e = ui::app().form<calc::Form30>();
         e.c("Label48").set_caption("2");
         e.unload();
     },
     [](Writers& w) -> std::string {
         auto b = rt::read_file(w.stato_path());
         calc::equazioni::StatoEquazioni s;
         if (!b || !calc::equazioni::leggi(rt::RecordBuffer(calc::stato::kLunghezzaRecord, *b), s))
             return "";
         // The main window's records stay whole beside the window's.
         return std::to_string(s.livello) + " " + x_del_file_stato(w);
     },
     [](Writers& w) { return w.stato_path(); }, [] { return calc::testo(4025); }},

    {"constants",
     [](Writers& w) {
         w.avvia();
         calc::Form40& k = ui::app().form<calc::Form40>();
         k.c("Text1").set_text("uno");
         k.c("Text2").set_text("1");
         ui::app().dispatch([&] { k.aggiungi_Click(); });
     },
     [](Writers& w) {
         w.avvia();
         calc::Form40& k = ui::app().form<calc::Form40>();
         k.c("Text1").set_text("due");
         k.c("Text2").set_text("2");
         ui::app().dispatch([&] { k.aggiungi_Click(); });
     },
     [](Writers&) {
         std::string out;
         for (const auto& c : calc::misure::leggi_costanti(calc::misure::carica_costanti()))
             out += c.nome + "=" + c.valore + ";";
         return out;
     },
     [](Writers&) { return calc::misure::percorso_costanti(); }, [] { return calc::testo(4025); }},

    {"table_in_use_zid98o",
     [](Writers& w) {
         w.avvia();
         calc::misure::salva_zid({"C:\\uno.vmc", "uno"});
     },
     [](Writers& w) {
         if (calc::misure::salva_zid({"C:\\due.vmc", "due"}) == calc::misure::EsitoZid::non_scritto)
             ui::msgbox(calc::testo(4025));
     },
     [](Writers&) {
         calc::misure::TabellaInUso t = calc::misure::carica_zid();
         return t.percorso + "|" + t.nome;
     },
     [](Writers&) { return rt::native_path(calc::misure::percorso_zid()); },
     [] { return calc::testo(4025); }},

    {"formula_file_and_flags",
     [](Writers& w) {
         w.avvia();
         calc::sh().formule[3] = "x+1";
         calc::sh().formula_controllata[3] = -1;
         ASSERT_TRUE(calc::file_formule::salva(w.utente() + "/f.fml", 3, 3));
     },
     [](Writers& w) {
         calc::sh().formule[3] = "x+2";
         calc::sh().formula_controllata[3] = 0;
         if (!calc::file_formule::salva(w.utente() + "/f.fml", 3, 3)) ui::msgbox(calc::testo(4025));
     },
     [](Writers& w) -> std::string {
         calc::Shared prima = calc::sh();
         if (!calc::file_formule::carica(w.utente() + "/f.fml", 0)) return "";
         std::string out =
             calc::sh().formule[0] + " " + std::to_string(calc::sh().formula_controllata[0]);
         calc::sh() = prima;
         return out;
     },
     [](Writers& w) { return w.utente() + "/f.fm1"; }, [] { return calc::testo(4025); }},

    {"saved_program_set",
     [](Writers& w) {
         w.avvia();
         calc::FileLavoro l = calc::file_lavoro(w.programma());
         rt::write_file_atomic(l.pra, std::string(31 * 30, 'a'));
         rt::write_file_atomic(l.prb, std::string(31 * 30, 'a'));
         rt::write_file_atomic(l.txt, std::string("commento a"));
         ASSERT_TRUE(calc::salva_programma(l, w.utente() + "/p.prg"));
         rt::write_file_atomic(l.pra, std::string(40 * 30, 'b'));
         rt::write_file_atomic(l.prb, std::string(40 * 30, 'b'));
         rt::remove_file(l.txt);
     },
     [](Writers& w) {
         if (!calc::salva_programma(calc::file_lavoro(w.programma()), w.utente() + "/p.prg"))
             ui::msgbox(calc::testo(4025));
     },
     [](Writers& w) {
         const std::string p = w.utente() + "/p.";
         return letto(p + "prg").substr(0, 1) + letto(p + "pr1").substr(0, 1) +
                letto(p + "txt").substr(0, 1);
     },
     nullptr, [] { return calc::testo(4025); }},

    {"saved_state_95d",
     [](Writers& w) {
         w.avvia();
         calc::sh().stackx = 1;
         ASSERT_TRUE(calc::stato::salva_95d(w.utente() + "/s.95d"));
     },
     [](Writers& w) {
         calc::sh().stackx = 2;
         if (!calc::stato::salva_95d(w.utente() + "/s.95d")) ui::msgbox(calc::testo(4025));
     },
     [](Writers& w) -> std::string {
         auto b = rt::read_file(w.utente() + "/s.95d");
         calc::Shared s;
         calc::stato::Riservati r;
         if (!b ||
             !calc::stato::leggi_95d(rt::RecordBuffer(calc::stato::kLunghezzaRecord, *b), s, r))
             return "";
         return std::to_string(s.stackx);
     },
     nullptr, [] { return calc::testo(4025); }},

    {"appointment_file_delete_all",
     [](Writers& w) {
         alarms::Tabella t;
         t.testata.numero_allarmi = alarms::kNumeroAllarmi;
         t.allarmi[1].attivo = -1;
         t.allarmi[1].scadenza = 46000.5;
         t.allarmi[1].testo = "uno";
         rt::write_file_atomic(alarms::percorso_dati(), alarms::bytes_tabella(t));
         rt::write_file_atomic(w.fakes.paths->install_folder() + "/Tempallo", std::string("#!"));
         ui::app().reset();
         ui::app().dispatch([] { alarms::Main(); });
         ASSERT_NE(ui::app().loaded_form<alarms::Form17>(), nullptr);
     },
     [](Writers& w) {
         w.fakes.dialogs->answers = {6};
         ui::app().loaded_form<alarms::Form17>()->c("canc_tutti").click();
     },
     [](Writers&) -> std::string {
         alarms::Lettura l = alarms::leggi_tabella(rt::read_file(alarms::percorso_dati()));
         if (l.stato != alarms::StatoFile::Intero) return "";
         return l.tabella.allarmi[1].testo + "|" + std::to_string(l.tabella.allarmi[1].scadenza);
     },
     [](Writers&) { return alarms::percorso_dati(); }, [] { return alarms::testo(184); }},

    {"upgrade_lengthening",
     [](Writers&) {
         rt::write_file_atomic(alarms::percorso_dati(), rt::Bytes(alarms::kLunghezza1158, 0x20));
     },
     [](Writers&) { ui::msgbox(alarms::esegui_conversione(alarms::Conversione::Allunga)); },
     [](Writers& w) -> std::string {
         // The old file alone, or the new one with the old one as its backup.
         auto dati = rt::read_file(alarms::percorso_dati());
         auto bkp = rt::read_file(w.programma() + "/Tempallo.bkp");
         if (!dati) return "";
         if (dati->size() == alarms::kLunghezza1158 && !bkp) return "old";
         if (dati->size() == alarms::kLunghezzaFile && bkp &&
             *bkp == rt::Bytes(alarms::kLunghezza1158, 0x20))
             return "new";
         return "mix";
     },
     [](Writers&) { return alarms::percorso_dati(); },
     [] { return std::string("Conversion not done"); }},
};

bool detto(const std::vector<std::string>& shown, const std::string& testo) {
    for (const std::string& s : shown)
        if (s.find(testo) != std::string::npos) return true;
    return false;
}

// An existing file the step must read first cannot be read: the step is
// refused, the user told, and no byte of any folder changes.
TEST_P(Writers, AFileThatCannotBeReadIsNeverReplaced) {
    const Writer& w = GetParam();
    if (!w.target) GTEST_SKIP() << "the step writes whole files without reading them";
    w.prepare(*this);
    const std::string target = w.target(*this);
    ASSERT_TRUE(fs::exists(target)) << target;
    const Folder prima = fotografia();
    rt::file_faults().unreadable = [target](const std::string& p) { return p == target; };
    fakes.dialogs->shown.clear();
    w.step(*this);
    EXPECT_TRUE(detto(fakes.dialogs->shown, w.told())) << w.told();
    rt::file_faults() = {};
    EXPECT_EQ(fotografia(), prima);
}

// A full disk, then a folder that refuses the new file's rename: told,
// nothing changed, no temporary file left; the step then succeeds.
TEST_P(Writers, AFullDiskOrARefusedRenameChangesNothing) {
    const Writer& w = GetParam();
    w.prepare(*this);
    const Folder prima = fotografia();
    const std::string primo = w.load(*this);
    ASSERT_NE(primo, "");
    const std::vector<std::string> cartelle = this->cartelle();
    auto in_cartelle = [cartelle](const std::string& p) {
        for (const std::string& c : cartelle)
            if (p.rfind(c + "/", 0) == 0) return true;
        return false;
    };
    for (int guasto = 0; guasto < 2; ++guasto) {
        if (guasto == 0)
            rt::file_faults().size_limit =
                [&](const std::string& p) -> std::optional<std::int64_t> {
                if (in_cartelle(p)) return 16;
                return std::nullopt;
            };
        else
            rt::file_faults().rename_fails = in_cartelle;
        fakes.dialogs->shown.clear();
        w.step(*this);
        EXPECT_TRUE(detto(fakes.dialogs->shown, w.told())) << guasto << " " << w.told();
        rt::file_faults() = {};
        EXPECT_EQ(fotografia(), prima) << guasto;
        EXPECT_EQ(w.load(*this), primo) << guasto;
    }
    w.step(*this);
    EXPECT_NE(w.load(*this), primo);
}

// The step in a child process killed at random moments: every time, the
// next start finds the first version or the second, and nothing else.
TEST_P(Writers, AKilledWriterLeavesOneWholeVersion) {
    const Writer& w = GetParam();
    w.prepare(*this);
    const Folder prima = fotografia();
    const std::string primo = w.load(*this);
    w.step(*this);
    const std::string secondo = w.load(*this);
    const Folder dopo = fotografia();
    ASSERT_NE(primo, secondo);
    ASSERT_NE(secondo, "");
    ripristina(prima);

    // Delays from nothing to a little past the step's whole time.
    const auto inizio = std::chrono::steady_clock::now();
    pid_t misura = ::fork();
    if (misura == 0) {
        w.step(*this);
        ::_exit(0);
    }
    ::waitpid(misura, nullptr, 0);
    const auto durata = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - inizio)
                            .count();
    ripristina(prima);
    std::mt19937 caso(20261215);
    std::uniform_int_distribution<long> ritardo(0, durata + durata / 4);
    int vecchi = 0, nuovi = 0;
    for (int volta = 0; volta < 40; ++volta) {
        pid_t figlio = ::fork();
        if (figlio == 0) {
            w.step(*this);
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(ritardo(caso)));
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        riordina();
        const std::string trovato = w.load(*this);
        ASSERT_TRUE(trovato == primo || trovato == secondo) << "kill " << volta << ": " << trovato;
        // Nothing is left beside the files: the folders hold one version.
        const Folder ora = fotografia();
        ASSERT_TRUE(ora == prima || ora == dopo) << "kill " << volta;
        (trovato == primo ? vecchi : nuovi)++;
        ripristina(prima);
    }
    RecordProperty("old", vecchi);
    RecordProperty("new", nuovi);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, Writers, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// Writers whose file was read earlier, when a window or a program loaded,
// and written later. The read failed; then the write path runs, with the
// file still unreadable, and (where the writer must remember the failed
// read) with it readable again. The files the load could not read keep
// every byte, the user is told, and no temporary file is left.

class AfterAFailedLoad;

struct LoadThenWrite {
    const char* name;
    std::function<void(AfterAFailedLoad&)> prepare;  // the first version, from a fresh data folder
    std::function<void(AfterAFailedLoad&)> load;     // runs with `unreadable` unreadable
    std::function<void(AfterAFailedLoad&)> write;    // the write path
    std::function<std::string(AfterAFailedLoad&)> unreadable;
    std::function<std::vector<std::string>(AfterAFailedLoad&)> kept;
    std::function<std::string(AfterAFailedLoad&)> told;
    bool remembers;  // the write must hold back with the file readable again
};

void PrintTo(const LoadThenWrite& w, std::ostream* os) {
    *os << w.name;
}

class AfterAFailedLoad : public ::testing::TestWithParam<LoadThenWrite> {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        fakes.dialogs->default_answer = 1;
        ui::app().reset();
        calc::reset_shared();
        calc::ripristina_file_stato();
        fs::create_directories(utente());
    }
    void TearDown() override {
        rt::file_faults() = {};
        ui::app().reset();
        calc::file_tape().chiudi();
        calc::stato_tape() = calc::StatoTape{};
    }

  public:
    std::string programma() { return fakes.paths->program_folder(); }
    std::string finestre() { return fakes.paths->windows_folder(); }
    std::string utente() { return programma() + "/utente"; }
    std::vector<std::string> cartelle() { return {programma(), finestre(), utente()}; }
    std::string stato_path() { return programma() + "/quorvant.mcd"; }
    // The calculator started, with saving at exit on.
    calc::Form1& avvia() {
        ui::app().reset();
        calc::file_tape().chiudi();
        calc::reset_shared();
        ui::app().dispatch([] { calc::Main(); });
        calc::Form1& f = ui::app().form<calc::Form1>();
        if (!f.c("uscita").checked()) ui::app().dispatch([&] { f.uscita_Click(); });
        return f;
    }
    void esci(calc::Form1& f) {
        ui::app().dispatch([&] { f.off_Click(); });
    }
    std::string formulas_path() { return finestre() + "/quorvant.fml"; }
    std::string comment_path() { return programma() + "/prog.txt"; }
    // The calculator with loading at start ticked too, "x*7" saved at exit.
    void formulas_saved() {
        calc::Form1& f = avvia();
        if (!f.c("apertura").checked()) ui::app().dispatch([&] { f.apertura_Click(); });
        calc::sh().formule[0] = "x*7";
        esci(f);
    }
    // The program view of a new start, its comment box filled from prog.txt.
    calc::Tape& program_view() {
        avvia();
        calc::Tape& t = ui::app().form<calc::Tape>();
        t.c("prog").click();
        return t;
    }
    // A comment written through the key "?" of the program view.
    void comment_saved(const std::string& text) {
        calc::Tape& t = program_view();
        t.c("istruzioni").click();
        ui::app().form<calc::Form23>().c("Text1").set_text(text);
        t.c("istruzioni").click();
        ui::app().reset();
    }

    svc::Fakes fakes;
};

// The bytes of the given files, and whether a temporary file is anywhere.
std::map<std::string, std::string> bytes_of(const std::vector<std::string>& paths) {
    std::map<std::string, std::string> out;
    for (const std::string& p : paths)
        out[p] = letto(p);
    return out;
}

bool any_temporary(AfterAFailedLoad& w) {
    for (const std::string& c : w.cartelle())
        for (const auto& e : fs::directory_iterator(c))
            if (e.path().filename().string().find(".tmp") != std::string::npos) return true;
    return false;
}

const LoadThenWrite kLoadThenWrite[] = {
    {"formulas_file_at_exit", [](AfterAFailedLoad& w) { w.formulas_saved(); },
     [](AfterAFailedLoad& w) { w.avvia(); },
     [](AfterAFailedLoad& w) { w.esci(ui::app().form<calc::Form1>()); },
     [](AfterAFailedLoad& w) { return w.formulas_path(); },
     [](AfterAFailedLoad& w) -> std::vector<std::string> { return {w.formulas_path()}; },
     [](AfterAFailedLoad& w) { return calc::testo_file_lasciato(w.formulas_path()); }, true},

    {"formulas_file_at_exit_after_the_state_file", [](AfterAFailedLoad& w) { w.formulas_saved(); },
     [](AfterAFailedLoad& w) { w.avvia(); },
     [](AfterAFailedLoad& w) { w.esci(ui::app().form<calc::Form1>()); },
     [](AfterAFailedLoad& w) { return w.stato_path(); },
     [](AfterAFailedLoad& w) -> std::vector<std::string> {
         return {w.stato_path(), w.formulas_path()};
     },
     [](AfterAFailedLoad& w) { return calc::testo_file_lasciato(w.formulas_path()); }, false},

    {"program_comment_by_its_key", [](AfterAFailedLoad& w) { w.comment_saved("commento a"); },
     [](AfterAFailedLoad& w) { w.program_view(); },
     [](AfterAFailedLoad&) {
         calc::Tape& t = ui::app().form<calc::Tape>();
         t.c("istruzioni").click();
         t.c("istruzioni").click();
     },
     [](AfterAFailedLoad& w) { return w.comment_path(); },
     [](AfterAFailedLoad& w) -> std::vector<std::string> { return {w.comment_path()}; },
     [](AfterAFailedLoad&) { return calc::testo(4025); }, true},

    {"program_comment_when_the_tape_closes",
     [](AfterAFailedLoad& w) { w.comment_saved("commento a"); },
     [](AfterAFailedLoad& w) { w.program_view(); },
     [](AfterAFailedLoad&) { ui::app().form<calc::Tape>().unload(); },
     [](AfterAFailedLoad& w) { return w.comment_path(); },
     [](AfterAFailedLoad& w) -> std::vector<std::string> { return {w.comment_path()}; },
     [](AfterAFailedLoad&) { return calc::testo(4025); }, true},

    {"saved_program_set_with_its_comment",
     [](AfterAFailedLoad& w) {
         w.comment_saved("commento a");
         w.avvia();
         ASSERT_TRUE(
             calc::salva_programma(calc::file_lavoro(w.programma()), w.utente() + "/p.prg"));
         ASSERT_EQ(letto(w.utente() + "/p.txt"), "commento a\r\n");
         w.comment_saved("commento b");
     },
     [](AfterAFailedLoad& w) { w.program_view(); },
     [](AfterAFailedLoad& w) {
         if (!calc::salva_programma(calc::file_lavoro(w.programma()), w.utente() + "/p.prg"))
             ui::msgbox(calc::testo(4025));
     },
     [](AfterAFailedLoad& w) { return w.comment_path(); },
     [](AfterAFailedLoad& w) -> std::vector<std::string> {
         const std::string p = w.utente() + "/p.";
         return {w.comment_path(), p + "prg", p + "pr1", p + "txt"};
     },
     [](AfterAFailedLoad&) { return calc::testo(4025); }, false},

    {"program_files_when_a_line_is_recorded",
     [](AfterAFailedLoad& w) {
         calc::Tape& t = w.program_view();
         calc::sh().modo_scrittura = -1;
         for (const char* l : {"tasto_click(1)", "entra_click(0)"}) {
             calc::sh().linea_programma = l;
             ui::app().form<calc::Form1>().inserisci();
         }
         calc::sh().modo_scrittura = 0;
         t.unload();
     },
     [](AfterAFailedLoad& w) { w.program_view(); },
     [](AfterAFailedLoad&) {
         calc::sh().modo_scrittura = -1;
         calc::sh().linea_programma = "tasto_click(3)";
         ui::app().form<calc::Form1>().inserisci();
     },
     [](AfterAFailedLoad& w) { return calc::file_lavoro(w.programma()).pra; },
     [](AfterAFailedLoad& w) -> std::vector<std::string> {
         const calc::FileLavoro l = calc::file_lavoro(w.programma());
         return {l.pra, l.prb};
     },
     [](AfterAFailedLoad&) { return calc::testo(4025); }, false},

    {"working_program_from_a_saved_set",
     [](AfterAFailedLoad& w) {
         w.comment_saved("commento a");
         w.avvia();
         ASSERT_TRUE(
             calc::salva_programma(calc::file_lavoro(w.programma()), w.utente() + "/p.prg"));
         w.comment_saved("commento b");
     },
     [](AfterAFailedLoad& w) {
         w.avvia();
         if (!calc::carica_programma(calc::file_lavoro(w.programma()), w.utente() + "/p.prg"))
             ui::msgbox(calc::testo(4025));
     },
     [](AfterAFailedLoad&) {}, [](AfterAFailedLoad& w) { return w.utente() + "/p.txt"; },
     [](AfterAFailedLoad& w) -> std::vector<std::string> {
         const std::string p = w.utente() + "/p.";
         const calc::FileLavoro l = calc::file_lavoro(w.programma());
         return {l.pra, l.prb, l.txt, p + "prg", p + "pr1", p + "txt"};
     },
     [](AfterAFailedLoad&) { return calc::testo(4025); }, false},
};

TEST_P(AfterAFailedLoad, AFileTheLoadCouldNotReadIsNeverReplaced) {
    const LoadThenWrite& w = GetParam();
    for (bool still_unreadable : {true, false}) {
        if (!still_unreadable && !w.remembers) continue;
        SCOPED_TRACE(still_unreadable ? "still unreadable" : "readable again");
        ui::app().reset();
        calc::file_tape().chiudi();
        for (const std::string& c : cartelle())
            for (const auto& e : fs::directory_iterator(c))
                if (e.is_regular_file()) fs::remove(e.path());
        w.prepare(*this);
        ui::app().reset();
        const std::string target = w.unreadable(*this);
        ASSERT_TRUE(fs::exists(target)) << target;
        const auto before = bytes_of(w.kept(*this));
        rt::file_faults().unreadable = [target](const std::string& p) { return p == target; };
        fakes.dialogs->shown.clear();
        w.load(*this);
        if (!still_unreadable) rt::file_faults() = {};
        w.write(*this);
        rt::file_faults() = {};
        EXPECT_TRUE(detto(fakes.dialogs->shown, w.told(*this))) << w.told(*this);
        EXPECT_EQ(bytes_of(w.kept(*this)), before);
        EXPECT_FALSE(any_temporary(*this));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLoadThenWrite, AfterAFailedLoad, ::testing::ValuesIn(kLoadThenWrite),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
