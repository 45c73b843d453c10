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
#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/settings_codec.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/engine/state_file.h"
#include "calc/solvers/form29.h"
#include "calc/solvers/form30.h"
#include "calc/solvers/form5.h"
#include "calc/solvers/form6.h"
#include "calc/solvers/stato_equazioni.h"
#include "calc/tape/archivio.h"
#include "calc/tape/file_formule.h"
#include "calc/tape/form23.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/units/costanti.h"
#include "calc/units/form40.h"
#include "calc/units/form9.h"
#include "calc/units/tabelle.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"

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

// A fresh data folder with the fakes installed and the calculator's state as
// a first start finds it, for a table of writers of kind `Row`: the data
// folders, and the calculator started and left as a user does.
template <class Row>
class DataFolders : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        fakes = calc::prova::avvio_pulito();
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

    svc::Fakes fakes;
};

class Writers : public DataFolders<Writer> {
  protected:
    void SetUp() override {
        DataFolders::SetUp();
        alarms::reset_suite();
        alarms::reset_editor();
    }

  public:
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

// The constants file as a later load lists them ("" when it cannot be read).
std::string costanti_lette(Writers&) {
    std::string out;
    for (const auto& c :
         calc::misure::leggi_costanti(calc::misure::file_costanti().value_or(rt::Bytes{})))
        out += c.nome + "=" + c.valore + ";";
    return out;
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
     costanti_lette, [](Writers&) { return calc::misure::percorso_costanti(); },
     [] { return calc::testo(4025); }},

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
         // Over the pair there, as the user said yes to.
         const std::string f = w.utente() + "/f.fml";
         const auto toccati = calc::file_formule::toccati(f);
         if (!calc::file_formule::salva(f, 3, 3, toccati.value_or(calc::FileToccati{})))
             ui::msgbox(calc::testo(4025));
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
         // Over the old set, as the user said yes to.
         const calc::FileLavoro l = calc::file_lavoro(w.programma());
         const std::string p = w.utente() + "/p.prg";
         if (!calc::salva_programma(l, p,
                                    calc::toccati_programma(l, p).value_or(calc::FileToccati{})))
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

// ---- A read that failed at a load, then the write path ---------------------
// The calculator's own records, the tool windows' records of the state file,
// the tables and the constants: the file cannot be read while the program or
// the window loads it, and can be read again by the time the user's step
// writes. The write must never put back what the failed read left (first-run
// values, empty rows): it is refused and told, every byte of the file kept,
// or it writes the user's own change alone over the file as it now is.
struct AfterFailedLoad {
    const char* name;
    // The first version through the program, ending just before the load.
    std::function<void(Writers&)> prepare;
    std::function<std::string(Writers&)> target;  // unreadable during `load_it`
    std::function<void(Writers&)> load_it;
    std::function<void(Writers&)> step;  // the user's change and the write path
    // What a later load finds; `after`, what it finds after the step: nullptr
    // when the step must be refused (the file then keeps every byte).
    std::function<std::string(Writers&)> load;
    std::function<std::string(Writers&)> after;
    std::function<std::string()> told;  // said at the load or at the refusal
};

// The start of the notice of a file the run could not read and so leaves as
// it is.
constexpr int kLasciato = 11549;

void PrintTo(const AfterFailedLoad& r, std::ostream* os) {
    *os << r.name;
}

// The Writers fixture's folders and steps, for a table of another kind.
class FolderSteps : public Writers {
  public:
    void TestBody() override {}
    void open() { SetUp(); }
    void close() { TearDown(); }
};

class LoadFailedThenWrite : public ::testing::TestWithParam<AfterFailedLoad> {
  protected:
    void SetUp() override { w.open(); }
    void TearDown() override { w.close(); }
    FolderSteps w;
};

// A file's bytes in short: its size and a hash ("-" when it cannot be read).
std::string impronta(const std::string& p) {
    auto b = rt::read_file(p);
    if (!b) return "-";
    return std::to_string(b->size()) + ":" +
           std::to_string(std::hash<std::string>{}(std::string(b->begin(), b->end())));
}

// The calculator started with loading at start and saving at exit on.
calc::Form1& avvia_con_file_stato(Writers& w) {
    calc::Form1& f = w.avvia();
    if (!f.c("apertura").checked()) ui::app().dispatch([&] { f.apertura_Click(); });
    return f;
}

// A tool window's records saved once through the program (`cambia` on the
// loaded window, then its closing), the calculator running again after.
template <class F>
void finestra_salvata(Writers& w, std::function<void(F&)> cambia) {
    w.esci(avvia_con_file_stato(w));
    avvia_con_file_stato(w);
    F& f = ui::app().form<F>();
    cambia(f);
    f.unload();
    ui::app().do_events();
    w.esci(*ui::app().loaded_form<calc::Form1>());
    avvia_con_file_stato(w);
}

template <class F>
AfterFailedLoad finestra_stato(const char* name, std::function<void(F&)> cambia) {
    return {name,
            [cambia](Writers& w) { finestra_salvata<F>(w, cambia); },
            [](Writers& w) { return w.stato_path(); },
            [](Writers&) { ui::app().form<F>(); },
            [](Writers&) {
                F* f = ui::app().loaded_form<F>();
                ASSERT_NE(f, nullptr);
                f->unload();
                ui::app().do_events();
            },
            [](Writers& w) { return impronta(w.stato_path()); },
            nullptr,
            [] { return calc::testo(kLasciato); }};
}

void salva_tabella_utente(Writers& w, calc::Form10& u, const std::string& nome = "t") {
    const std::string p = w.utente() + "/" + nome + ".vmc";
    calc::scelta_file_tabella() = [p](bool) { return std::optional<std::string>(p); };
    w.fakes.dialogs->answers = {6};
    u.c("command1", 2).click();
    calc::scelta_file_tabella() = [](bool) { return std::optional<std::string>(); };
}

// A first start that saves the user-table window's rows as t.vmc (which
// becomes the table in use) and closes the window.
void tabella_utente_salvata(Writers& w) {
    w.avvia();
    salva_tabella_utente(w, ui::app().form<calc::Form10>());
    ui::app().loaded_form<calc::Form10>()->unload();
    ui::app().do_events();
}

const AfterFailedLoad kAfterFailedLoad[] = {
    {"state_file_at_start_then_exit",
     [](Writers& w) {
         avvia_con_file_stato(w);
         calc::sh().stackx = 1;
         w.esci(*ui::app().loaded_form<calc::Form1>());
     },
     [](Writers& w) { return w.stato_path(); }, [](Writers& w) { avvia_con_file_stato(w); },
     [](Writers& w) {
         calc::sh().stackx = 2;
         w.esci(*ui::app().loaded_form<calc::Form1>());
     },
     [](Writers& w) { return impronta(w.stato_path()); }, nullptr,
     [] { return calc::testo(kLasciato); }},

    // The settings the start could not read are read by the menu's write
    // once they can be: the user's choice goes in, the file's others stay.
    {"settings_file_at_start_then_a_menu_and_exit",
     [](Writers& w) {
         calc::Form1& f = w.avvia();
         ui::app().dispatch([&] {
             f.uscita_Click();
             f.apertura_Click();
         });
         w.esci(f);
     },
     [](Writers& w) { return w.finestre() + "/zi98d.dmc"; }, [](Writers& w) { w.avvia(); },
     [](Writers& w) {
         calc::Form1& f = *ui::app().loaded_form<calc::Form1>();
         ui::app().dispatch([&] { f.eng_Click(); });
         w.esci(f);
     },
     [](Writers& w) {
         auto b = rt::read_file(w.finestre() + "/zi98d.dmc");
         if (!b) return std::string("-");
         const rt::RecordBuffer f(calc::impostazioni::kLunghezzaRecord, *b);
         return f.get_text(calc::impostazioni::kLingua).value_or("?") + "|" +
                std::to_string(f.get_i16(calc::impostazioni::kSalvaInUscita).value_or(9)) + "|" +
                std::to_string(f.get_i16(calc::impostazioni::kCaricaInApertura).value_or(9));
     },
     [](Writers&) { return std::string("en|-1|-1"); }, [] { return calc::res_string(4025); }},

    finestra_stato<calc::Form30>("equations_window",
                                 [](calc::Form30& e) { e.c("Label48").set_caption("1"); }),
    finestra_stato<calc::Form5>("matrix_window",
                                [](calc::Form5& m) { m.c("visual_m").set_caption("7"); }),
    finestra_stato<calc::Form6>("system_window",
                                [](calc::Form6& m) { m.c("stacvx", 1).set_text("7"); }),
    finestra_stato<calc::Form29>("triangle_window", [](calc::Form29& t) { t.combinazione = 2; }),
    finestra_stato<calc::Form31>("complex_window",
                                 [](calc::Form31& c) { c.c("stacx", 0).set_text("7"); }),
    finestra_stato<calc::Form36>("vector_window",
                                 [](calc::Form36& v) { v.c("stacvx", 0).set_text("7"); }),

    {"constants_window_then_add",
     [](Writers& w) {
         w.avvia();
         calc::Form40& k = ui::app().form<calc::Form40>();
         k.c("Text1").set_text("uno");
         k.c("Text2").set_text("1");
         ui::app().dispatch([&] { k.aggiungi_Click(); });
         k.unload();
         ui::app().do_events();
     },
     [](Writers&) { return calc::misure::percorso_costanti(); },
     [](Writers&) { ui::app().form<calc::Form40>(); },
     [](Writers&) {
         calc::Form40& k = *ui::app().loaded_form<calc::Form40>();
         k.c("Text1").set_text("due");
         k.c("Text2").set_text("2");
         ui::app().dispatch([&] { k.aggiungi_Click(); });
     },
     costanti_lette, [](Writers&) { return std::string("uno=1;due=2;"); },
     [] { return calc::testo(4025); }},

    {"currency_window_then_save",
     [](Writers& w) {
         w.avvia();
         calc::Form9& v = ui::app().form<calc::Form9>();
         v.c("Command3").click();
         v.c("Command5").click();
         v.unload();
         ui::app().do_events();
     },
     [](Writers&) { return rt::native_path(calc::misure::percorso_valute()); },
     [](Writers&) { ui::app().form<calc::Form9>(); },
     [](Writers&) {
         calc::Form9& v = *ui::app().loaded_form<calc::Form9>();
         v.c("Text3", 1).set_text("9");
         v.c("Command5").click();
     },
     [](Writers&) { return letto(rt::native_path(calc::misure::percorso_valute())); }, nullptr,
     [] { return calc::testo(kLasciato); }},

    {"user_table_window_then_save", tabella_utente_salvata,
     [](Writers& w) { return w.utente() + "/t.vmc"; },
     [](Writers&) { ui::app().form<calc::Form10>(); },
     [](Writers& w) {
         calc::Form10& u = *ui::app().loaded_form<calc::Form10>();
         u.c("Text3", 1).set_text("9");
         salva_tabella_utente(w, u);
     },
     [](Writers& w) { return letto(w.utente() + "/t.vmc"); }, nullptr,
     [] { return calc::testo(kLasciato); }},

    // The record of the table in use reads empty when it cannot be read; it
    // is written only with a table the user then saves or chooses.
    {"table_in_use_zid98o_then_save_a_table", tabella_utente_salvata,
     [](Writers&) { return rt::native_path(calc::misure::percorso_zid()); },
     [](Writers&) { ui::app().form<calc::Form10>(); },
     [](Writers& w) { salva_tabella_utente(w, *ui::app().loaded_form<calc::Form10>(), "u"); },
     [](Writers&) {
         calc::misure::TabellaInUso t = calc::misure::carica_zid();
         return rt::native_path(t.percorso) + "|" + t.nome;
     },
     [](Writers& w) { return w.utente() + "/u.vmc|u"; }, [] { return std::string(); }},
};

TEST_P(LoadFailedThenWrite, WritesNothingTheFailedReadLeft) {
    const AfterFailedLoad& r = GetParam();
    r.prepare(w);
    const std::string target = r.target(w);
    ASSERT_TRUE(fs::exists(target)) << target;
    const std::string primo = r.load(w);
    rt::file_faults().unreadable = [target](const std::string& p) { return p == target; };
    w.fakes.dialogs->shown.clear();
    r.load_it(w);
    const std::vector<std::string> al_caricamento = w.fakes.dialogs->shown;
    rt::file_faults() = {};
    w.fakes.dialogs->shown.clear();
    r.step(w);
    if (!r.after) {
        // Refused, and the refusal told.
        EXPECT_TRUE(detto(w.fakes.dialogs->shown, r.told())) << r.told();
        EXPECT_EQ(r.load(w), primo);
    } else {
        // The failed load was told; the step wrote the user's change alone.
        if (!r.told().empty()) {
            EXPECT_TRUE(detto(al_caricamento, r.told())) << r.told();
        }
        EXPECT_EQ(r.load(w), r.after(w));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReader, LoadFailedThenWrite, ::testing::ValuesIn(kAfterFailedLoad),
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

class AfterAFailedLoad : public DataFolders<LoadThenWrite> {
  public:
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
         // Over the old set, as the user said yes to.
         const calc::FileLavoro l = calc::file_lavoro(w.programma());
         const std::string p = w.utente() + "/p.prg";
         if (!calc::salva_programma(l, p,
                                    calc::toccati_programma(l, p).value_or(calc::FileToccati{})))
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
