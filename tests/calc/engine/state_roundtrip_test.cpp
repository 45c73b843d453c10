// What the program writes it reads again: random key sessions on the headless
// main window, in each layout, end with OFF and saving on; the next start
// loads the state without a complaint and shows the same stack, registers,
// memories and mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

// The state a user sees and expects back.
struct Visto {
    std::vector<double> numeri;
    std::vector<int> interi;
    std::string display;

    bool operator==(const Visto&) const = default;
};

Visto visto(Form1& f) {
    const Shared& s = sh();
    Visto v;
    v.numeri = {s.stackx, s.stacky,     s.stackz, s.stackt,           s.stackr, s.stacks,
                s.stacku, s.stackv,     s.ult_x,  s.periodi,          s.tasso,  s.val_attuale,
                s.rata,   s.val_futuro, s.giorni, s.tasso_giornaliero};
    for (double m : s.memorie)
        v.numeri.push_back(m);
    for (const auto* q : {&s.mem_a, &s.mem_b, &s.mem_c, &s.mem_d})
        for (int i = 1; i <= 2; ++i)
            v.numeri.push_back((*q)[i]);
    // The key state itself is not compared: loading enters the stored layout
    // afresh, which sets the layout's own key state.
    v.interi = {s.modo_fin,    s.modo_cal,           s.modo_tri,     s.radianti,
                s.decimali,    s.anticipato,         s.modo_leasing, s.canoni_anticipati,
                s.formato_sci, s.movimento_corrente, s.max_movimenti};
    v.display = f.c("visualizzatore").caption();
    return v;
}

std::string testo(const Visto& v) {
    std::ostringstream o;
    o.precision(17);
    for (double d : v.numeri)
        o << d << ' ';
    o << "| ";
    for (int i : v.interi)
        o << i << ' ';
    o << "| [" << v.display << "]";
    return o.str();
}

// Keys a session presses: the keys of the panel and of the FIN, CAL and TRI
// layouts. Keys that open file dialogs or other windows stay out: those
// windows keep no part of this state.
std::vector<ui::Control*> tasti(Form1& f) {
    std::vector<ui::Control*> out;
    for (const char* nome : {"Command1", "tasto", "command5", "command2", "command3"})
        for (ui::Control* c : f.array(nome))
            out.push_back(c);
    for (const char* nome :
         {"entra", "numero_periodi", "interesse", "valore_attuale", "movimenti_periodici",
          "valore_futuro", "anticipati", "decimali", "Pasqua", "indgr"})
        out.push_back(&f.c(nome));
    return out;
}

class StateRoundTrip : public ::testing::Test {
  protected:
    // Thousands of starts and exits each write and sync their files: on a
    // memory file system when there is one, so that the disk's syncs do not
    // set the pace.
    static void SetUpTestSuite() {
        const char* tmp = std::getenv("TMPDIR");
        tmpdir_ = tmp ? std::optional<std::string>(tmp) : std::nullopt;
        if (std::filesystem::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0)
            ::setenv("TMPDIR", "/dev/shm", 1);
    }
    static void TearDownTestSuite() {
        if (tmpdir_)
            ::setenv("TMPDIR", tmpdir_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    void SetUp() override { nuova_cartella(); }
    void TearDown() override {
        ui::app().reset();
        file_tape().chiudi();
        stato_tape() = StatoTape{};
        fakes = {};
    }
    static inline std::optional<std::string> tmpdir_;
    void nuova_cartella() {
        ui::app().reset();
        file_tape().chiudi();
        stato_tape() = StatoTape{};
        fakes = svc::install_fakes();
        fakes.dialogs->default_answer = 1;
        reset_shared();
        ripristina_file_stato();
    }
    Form1* avvia() {
        ui::app().reset();
        // A window that a key opens modally closes again at once.
        ui::app().modal_script = [](ui::Form& form) { form.hide(); };
        reset_shared();
        ui::app().dispatch([] { Main(); });
        return ui::app().loaded_form<Form1>();
    }
    // One session on a fresh data folder: saving at exit and loading at start
    // switched on, `tasti` pressed, OFF, then the next start. False when the
    // program ended during the keys.
    bool sessione(const std::function<void(Form1&)>& tasti, const std::string& come) {
        nuova_cartella();
        Form1* f = avvia();
        EXPECT_NE(f, nullptr);
        if (!f) return false;
        ui::app().dispatch([&] {
            f->uscita_Click();
            f->apertura_Click();
        });
        tasti(*f);
        if (!ui::app().is_loaded<Form1>()) return false;
        Visto prima = visto(*f);
        std::size_t messaggi = fakes.dialogs->shown.size();
        ui::app().dispatch([&] { f->off_Click(); });
        EXPECT_EQ(fakes.dialogs->shown.size(), messaggi)
            << "exit said: " << fakes.dialogs->shown.back() << "\n"
            << come;

        f = avvia();
        EXPECT_NE(f, nullptr) << come;
        if (!f) return true;
        EXPECT_EQ(fakes.dialogs->shown.size(), messaggi)
            << "start said: " << fakes.dialogs->shown.back() << "\n"
            << come;
        EXPECT_EQ(testo(visto(*f)), testo(prima)) << come;
        return true;
    }
    void premi(Form1& f, const char* nome, int indice = -1) {
        ui::app().dispatch([&] { f.c(nome, indice).click(); });
    }
    svc::Fakes fakes;
};

// States reached by keys that a stricter check once refused on loading.
TEST_F(StateRoundTrip, StatesReachedByKeysLoadAgain) {
    struct Caso {
        const char* come;
        std::vector<std::pair<const char*, int>> tasti;
    };
    const Caso casi[] = {
        {"FIN, Ric, FV",
         {{tasti::kFunzioni, tasti::funzione::Fin},
          {tasti::kFunzioni, tasti::funzione::Ric},
          {"valore_futuro", -1}}},
        {"FIN, 5, Ric, FV",
         {{tasti::kFunzioni, tasti::funzione::Fin},
          {tasti::kCifre, 5},
          {tasti::kFunzioni, tasti::funzione::Ric},
          {"valore_futuro", -1}}},
        {"CAL, Ric",
         {{tasti::kFunzioni, tasti::funzione::Cal}, {tasti::kFunzioni, tasti::funzione::Ric}}},
        {"TRI, Mem",
         {{tasti::kFunzioni, tasti::funzione::Tri}, {tasti::kFunzioni, tasti::funzione::Mem}}},
        {"error text", {{tasti::kCifre, 0}, {tasti::kOperazioni, tasti::operazione::LogNaturale}}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.come);
        sessione(
            [&](Form1& f) {
                for (auto [nome, indice] : c.tasti)
                    premi(f, nome, indice);
            },
            c.come);
        if (HasFailure()) return;
    }
}

TEST_F(StateRoundTrip, RandomSessionsLoadAgainAsTheyWereLeft) {
    std::mt19937 caso(20261214);
    const char* modi[] = {"RPN", "TRI", "CAL", "FIN"};
    static const int kIndice[] = {0, tasti::funzione::Tri, tasti::funzione::Cal,
                                  tasti::funzione::Fin};  // RPN: none
    const int kSessioni = 2000;
    int complete = 0;
    for (int n = 0; n < kSessioni && !HasFailure(); ++n) {
        const int modo = n % 4;
        std::string sequenza = std::string(modi[modo]) + ": ";
        bool finita = sessione(
            [&](Form1& f) {
                if (modo > 0) premi(f, tasti::kFunzioni, kIndice[modo]);
                std::vector<ui::Control*> elenco = tasti(f);
                std::uniform_int_distribution<std::size_t> scelta(0, elenco.size() - 1);
                std::uniform_int_distribution<int> quanti(1, 40);
                for (int k = quanti(caso); k > 0; --k) {
                    ui::Control& c = *elenco[scelta(caso)];
                    if (!c.visible() || !c.enabled()) continue;
                    sequenza += c.name() + "(" + std::to_string(c.index()) + ") ";
                    ui::app().dispatch([&] { c.click(); });
                    if (!ui::app().is_loaded<Form1>()) break;
                }
            },
            sequenza);
        if (finita) ++complete;
    }
    EXPECT_GT(complete, kSessioni / 2);
}

}  // namespace
}  // namespace calc
