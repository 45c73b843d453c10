#pragma once
// The built calculator on an X server of the test's own (Xvfb, no window
// manager), in a fresh home, and its twin: the calculator of this process,
// started headless on a data folder of its own, whose controls give the
// places where the real program is clicked.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"
#include "tests/support/processo_reale.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace calc::prova {

// The twin closed: no window, the files of the Tape and of the programs shut.
inline void chiudi_gemella() {
    ui::app().reset();
    calc::file_tape().chiudi();
    calc::file_programmi().pra.chiudi();
    calc::file_programmi().prb.chiudi();
}

// The calculator of this process started on the data folder `dati`.
inline void avvia_gemella(const std::string& dati) {
    avvio_pulito(dati);
    ui::app().dispatch([] { calc::Main(); });
}

// The same after the twin of a former start is closed and the Tape's state
// is as a program starts with it.
inline void riavvia_gemella(const std::string& dati) {
    chiudi_gemella();
    calc::stato_tape() = calc::StatoTape{};
    avvia_gemella(dati);
}

// In the main window of the calculator of this process, as a user prepares
// a data folder: saving at exit and loading at start ticked, `formula` (if
// any) put on level 0, then OFF.
inline void spunta_e_spegni(const char* formula = nullptr) {
    calc::Form1& f = ui::app().form<calc::Form1>();
    ui::app().dispatch([&] {
        f.uscita_Click();
        f.apertura_Click();
    });
    if (formula) calc::sh().formule[0] = formula;
    ui::app().dispatch([&] { f.off_Click(); });
}

// Whether the program file `pra` (its bytes; nothing where none was read)
// holds one line, `riga`: its count of lines (record 1) is 1 and its first
// line (record 32) is `riga`, in records of 30 bytes.
inline bool registrato(const std::optional<rt::Bytes>& pra, const std::string& riga) {
    if (!pra || pra->size() < 32 * 30) return false;
    const std::string testo(pra->begin(), pra->end());
    return rt::trim(testo.substr(0, 30)) == "1" && rt::trim(testo.substr(31 * 30, 30)) == riga;
}

#ifdef QUORVANT_HAVE_XCB

inline int px(int twips) {
    return static_cast<int>(std::lround(twips / double(ui::Application::kTwipsPerPixel)));
}

// The centre of control `c` of form `f` in its client area, in pixels: from
// the left, and from the bottom (the client area lies at the bottom of the
// window, below the menu bar).
inline std::pair<int, int> centro_dal_fondo(const ui::Form& f, const ui::Control& c) {
    int cx = px(c.left() + c.width() / 2), cy = px(c.top() + c.height() / 2);
    for (const ui::Control* k = c.container(); k != nullptr; k = k->container()) {
        cx += px(k->left());
        cy += px(k->top());
    }
    return {cx, px(f.client_height()) - cy};
}

// The centre of control `c` of the twin's form `f` on the screen, where the
// real program shows that form as X window `w`.
inline std::pair<int, int> centro(schermo_x::Schermo& schermo, xcb_window_t w, const ui::Form& f,
                                  const ui::Control& c) {
    const std::array<int, 4> finestra = schermo.posto(w);
    const auto [x, dal_fondo] = centro_dal_fondo(f, c);
    return {finestra[0] + x, finestra[1] + finestra[3] - dal_fondo};
}

// A fresh home in the temporary folder with its log beside it, an X server with a screen of
// its own, and the calculator started there; everything ended and removed
// after the test (the log kept when the test failed).
class CalcolatriceSuX : public ::testing::Test {
  protected:
    // The home "quorvant-`nome`-XXXXXX" in the temporary folder with config/ and run/ in it,
    // Xvfb with the screen `schermo`, the display it serves (with the input
    // extension when `input`). Skips the test where Xvfb is missing.
    void avvia_x(const std::string& nome, const std::string& schermo = "1920x1080x24",
                 bool input = true) {
        std::optional<std::string> xvfb = processo_reale::on_path("Xvfb");
        if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_EQ(::access(programma_.c_str(), X_OK), 0) << programma_;
        std::string modello = processo_reale::temp_folder() + "/quorvant-" + nome + "-XXXXXX";
        ASSERT_NE(::mkdtemp(modello.data()), nullptr);
        casa_ = modello;
        log_ = casa_ + ".log";
        std::filesystem::create_directories(casa_ + "/config");
        std::filesystem::create_directories(casa_ + "/run");
        ::chmod((casa_ + "/run").c_str(), 0700);
        numero_ = processo_reale::start_xvfb(*xvfb, log_, xvfb_, schermo);
        ASSERT_GT(xvfb_, 0);
        ASSERT_FALSE(numero_.empty()) << "Xvfb did not start";
        schermo_ = std::make_unique<schermo_x::Schermo>(":" + numero_);
        if (input)
            ASSERT_TRUE(schermo_->con_input()) << "no X server with the input extension";
        else
            ASSERT_TRUE(schermo_->ok());
    }

    void TearDown() override {
        schermo_.reset();
        processo_reale::end_children({calcolatrice_});
        processo_reale::end_x_server(xvfb_);
        if (fine_ >= 0) ::close(fine_);
        chiudi_gemella();
        calc::stato_tape() = calc::StatoTape{};
        svc::install_fakes();
        std::error_code ec;
        if (!casa_.empty()) {
            std::filesystem::remove_all(casa_, ec);
            if (!HasFailure()) std::filesystem::remove(log_, ec);
        }
    }

    // The calculator started on the display with `dati` as XDG_DATA_HOME,
    // `casa` as HOME (by default the test's home) and `config` as
    // XDG_CONFIG_HOME (by default config/ of the test's home), as `utente`
    // (-1: this test's user); `fine_` tells when it ends.
    void avvia(const std::string& dati, int utente = -1, std::string casa = "",
               std::string config = "") {
        if (casa.empty()) casa = casa_;
        if (config.empty()) config = casa_ + "/config";
        calcolatrice_ =
            processo_reale::spawn({programma_},
                                  processo_reale::environment(
                                      {"DISPLAY=:" + numero_, "QT_QPA_PLATFORM=xcb", "HOME=" + casa,
                                       "XDG_DATA_HOME=" + dati, "XDG_CONFIG_HOME=" + config,
                                       "XDG_RUNTIME_DIR=" + casa_ + "/run"}),
                                  log_, {.user = utente});
        ASSERT_GT(calcolatrice_, 0);
        if (fine_ >= 0) ::close(fine_);
        fine_ = static_cast<int>(::syscall(SYS_pidfd_open, calcolatrice_, 0));
        ASSERT_GE(fine_, 0);
    }

    // The next top-level window the calculator maps, 0 when none came by
    // `scadenza`.
    xcb_window_t nuova_finestra(processo_reale::Clock::time_point scadenza) {
        for (;;) {
            std::vector<xcb_window_t> v = schermo_->mappate(calcolatrice_);
            if (!v.empty()) return v.front();
            pollfd p{schermo_->fd(), POLLIN, 0};
            const int attesa = processo_reale::milliseconds_until(scadenza);
            if (attesa <= 0) return 0;
            ::poll(&p, 1, attesa);
        }
    }

    // Its first window, the main window, once it has handled what came
    // before. Each wait of this and of the helpers below takes the test's
    // patience from its own start: a long run of steps is bounded by none.
    void attendi_principale() {
        principale_ = nuova_finestra(processo_reale::patience());
        ASSERT_NE(principale_, 0u) << "no main window; see " << log_;
        ASSERT_TRUE(schermo_->attendi(principale_, processo_reale::patience()));
    }

    // Control `c` of the twin's form `forma` clicked in both programs, the
    // real one showing that form as window `w`; then the real one's answer
    // waited for, as the twin tells it: where the twin's form hid, the window
    // gone; where it changed size, the window at the new size; else, where
    // controls of it changed, new pixels in one of their places, drawn after
    // the X server took the click. The same for the main window when `w` is
    // another. A click that changes nothing the twin shows has no answer of
    // its own: the real one has at least read it once its main window
    // answers a ping. Then the main window answers a ping in any case: what
    // the step left to draw is drawn before the next step looks, so that no
    // drawing of this step is taken for the next one's answer.
    void clicca(xcb_window_t w, ui::Form& forma, ui::Control& c) {
        const auto [x, y] = centro(*schermo_, w, forma, c);
        std::vector<Prima> prima{fotografa(w, forma)};
        ui::Form* principale = ui::app().loaded_form<calc::Form1>();
        if (w != principale_ && principale_ != 0 && principale != nullptr)
            prima.push_back(fotografa(principale_, *principale));
        const std::string nome = c.name();
        ASSERT_TRUE(schermo_->clic(x, y)) << nome;
        const std::uint32_t segno = schermo_->segno_input();
        ui::app().dispatch([&] { c.click(); });
        bool risposta = false;
        for (const Prima& p : prima) {
            bool attesa = false;
            ASSERT_TRUE(risponde(p, attesa, segno))
                << nome << ": no answer the twin tells; see " << log_;
            risposta = risposta || attesa;
        }
        if (!risposta || (principale_ != 0 && schermo_->mappata(principale_))) {
            ASSERT_TRUE(schermo_->attendi(principale_, processo_reale::patience()))
                << nome << ": the main window answered no ping; see " << log_;
        }
    }

    // A window of the real program and what showed before a step: the
    // twin's form, its look, the window's size and pixels.
    struct Prima {
        xcb_window_t w;
        const ui::Form* forma;
        std::vector<std::string> aspetto;
        std::array<int, 4> posto;
        std::vector<std::uint8_t> pixel;
        int larghezza, altezza;  // of the twin's client area
    };
    Prima fotografa(xcb_window_t w, const ui::Form& forma) {
        Prima p{w,
                &forma,
                aspetto(forma),
                schermo_->posto(w),
                {},
                px(forma.client_width()),
                px(forma.client_height())};
        schermo_->segui(w);
        p.pixel = schermo_->pixel(w, {0, 0, p.posto[2], p.posto[3]});
        return p;
    }
    // The real program's answer to a step, waited for as the twin tells it;
    // `attesa` whether the twin showed a change to wait for; new pixels count
    // only where drawn after the input numbered `segno` (0: any).
    bool risponde(const Prima& p, bool& attesa, std::uint32_t segno = 0) {
        const auto scadenza = processo_reale::patience();
        const ui::Form& f = *p.forma;
        const std::vector<std::string> dopo = aspetto(f);
        attesa = dopo != p.aspetto;
        if (!attesa) return true;
        if (dopo.empty()) return schermo_->attendi_smappata(p.w, scadenza);
        if (p.aspetto.empty()) return true;  // shown anew: the test waits for its window
        if (dopo[0] != p.aspetto[0]) {
            // A new size: the real window grows or shrinks as the twin's
            // client area did (the menu bar above it stays).
            const int dx = px(f.client_width()) - p.larghezza,
                      dy = px(f.client_height()) - p.altezza;
            return schermo_->attendi_dimensioni(p.w, {p.posto[2] + dx, p.posto[3] + dy}, scadenza);
        }
        // New pixels where a control changed, shown before or after.
        std::vector<schermo_x::Schermo::Rettangolo> dove;
        std::vector<std::vector<std::uint8_t>> pixel;
        const std::size_t per_punto =
            p.posto[2] * p.posto[3] > 0 ? p.pixel.size() / std::size_t(p.posto[2] * p.posto[3]) : 0;
        for (std::size_t i = 1; i < dopo.size() && i < p.aspetto.size(); ++i) {
            if (dopo[i] == p.aspetto[i]) continue;
            const ui::Control& k = *f.controls()[i - 1];
            schermo_x::Schermo::Rettangolo r = posto_in(f, k, p.posto[3]);
            r[0] = std::max(r[0], 0);
            r[1] = std::max(r[1], 0);
            r[2] = std::min(r[2], p.posto[2] - r[0]);
            r[3] = std::min(r[3], p.posto[3] - r[1]);
            if (r[2] <= 0 || r[3] <= 0 || per_punto == 0) continue;
            std::vector<std::uint8_t> v;
            for (int riga = r[1]; riga < r[1] + r[3]; ++riga) {
                const std::size_t da = (std::size_t(riga) * p.posto[2] + r[0]) * per_punto;
                v.insert(v.end(), p.pixel.begin() + da, p.pixel.begin() + da + r[2] * per_punto);
            }
            dove.push_back(r);
            pixel.push_back(std::move(v));
        }
        if (dove.empty()) {
            attesa = false;
            return true;
        }
        return schermo_->attendi_pixel_dopo(p.w, dove, pixel, segno, scadenza);
    }
    // The twin's form as shown: its client size first, then each control's
    // look; empty while the form is not shown.
    static std::vector<std::string> aspetto(const ui::Form& f) {
        std::vector<std::string> v;
        if (!f.loaded() || !f.visible()) return v;
        v.push_back(std::to_string(px(f.client_width())) + "x" +
                    std::to_string(px(f.client_height())));
        for (const auto& k : f.controls()) {
            if (!k->shown()) {
                v.emplace_back();
                continue;
            }
            std::string a = k->caption() + '\x01' + k->text() + '\x01' + k->picture();
            for (const int n : {k->left(), k->top(), k->width(), k->height(), int(k->enabled()),
                                k->back_color(), k->fore_color(), k->value(), int(k->checked()),
                                k->list_index(), k->list_count(), int(k->draw_ops().size())})
                a += '\x01' + std::to_string(n);
            v.push_back(std::move(a));
        }
        return v;
    }
    // The place of the twin's control `c` in the real window of its form,
    // `altezza` pixels high: the client area lies at the bottom.
    static schermo_x::Schermo::Rettangolo posto_in(const ui::Form& f, const ui::Control& c,
                                                   int altezza) {
        int x = c.left(), y = c.top();
        for (const ui::Control* k = c.container(); k != nullptr; k = k->container()) {
            x += k->left();
            y += k->top();
        }
        return {px(x), altezza - px(f.client_height()) + px(y), px(c.width()) + 1,
                px(c.height()) + 1};
    }

    // In the real one, main window `w`, and in the twin: the formula panel
    // opened, `su` levels up, A X A, one level up and back, which keeps the
    // text.
    void a_per_a_su(xcb_window_t w, int su) {
        calc::Form1& f = ui::app().form<calc::Form1>();
        auto premi = [&](const char* nome, int indice) { clicca(w, f, f.c(nome, indice)); };
        namespace fz = calc::tasti::funzione;
        ASSERT_NO_FATAL_FAILURE(premi("apri_f", -1));
        for (int i = 0; i < su; ++i)
            ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::LivelloSu));
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kRegistri, calc::tasti::registro::A));
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kOperatori, 1));
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kRegistri, calc::tasti::registro::A));
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::LivelloSu));
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::LivelloGiu));
    }

    // The next window the program maps (a message too), 0 when it ends or
    // time runs out.
    xcb_window_t prossima(processo_reale::Clock::time_point scadenza) {
        for (;;) {
            while (const std::optional<schermo_x::Mappata> m = schermo_->prossima())
                if (m->proprietario == calcolatrice_) return m->finestra;
            pollfd p[2] = {{schermo_->fd(), POLLIN, 0}, {fine_, POLLIN, 0}};
            const int attesa = processo_reale::milliseconds_until(scadenza);
            if (attesa <= 0 || ::poll(p, 2, attesa) <= 0 || (p[1].revents & POLLIN)) return 0;
        }
    }

    // Every window mapped from now on is closed until the program ends; the
    // number closed. Each window, and the end, waited for with patience of
    // its own.
    int chiudi_fino_alla_fine() {
        int chiuse = 0;
        while (const xcb_window_t w = prossima(processo_reale::patience())) {
            schermo_->chiedi_chiusura(w);
            ++chiuse;
        }
        pollfd p{fine_, POLLIN, 0};
        const bool fine = ::poll(&p, 1, 0) == 1;
        EXPECT_TRUE(fine) << "the calculator did not end; see " << log_;
        if (!fine) ::kill(calcolatrice_, SIGKILL);
        const int stato = raccogli();
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato << "; see " << log_;
        return chiuse;
    }

    // Whether the calculator ended by `scadenza`.
    bool finito(processo_reale::Clock::time_point scadenza) {
        pollfd p{fine_, POLLIN, 0};
        ::poll(&p, 1, processo_reale::milliseconds_until(scadenza));
        return (p.revents & POLLIN) != 0;
    }

    // The calculator's end waited for; its status.
    int raccogli() {
        int stato = 0;
        EXPECT_EQ(::waitpid(calcolatrice_, &stato, 0), calcolatrice_);
        calcolatrice_ = -1;
        ::close(fine_);
        fine_ = -1;
        return stato;
    }

    // OFF of the twin's main window `f` clicked in the real one,
    // `principale`: the calculator ends, and well.
    void spegni(xcb_window_t principale, calc::Form1& f) {
        const auto [x, y] = centro(*schermo_, principale, f, f.c("off"));
        schermo_->clic(x, y);
        ASSERT_TRUE(finito(processo_reale::patience()))
            << "OFF did not end the calculator; see " << log_;
        const int stato = raccogli();
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato << "; see " << log_;
    }

    const std::string programma_ = QUORVANT_PROGRAMMA;
    std::string casa_, log_, numero_;
    pid_t calcolatrice_ = -1, xvfb_ = -1;
    int fine_ = -1;
    xcb_window_t principale_ = 0;
    std::unique_ptr<schermo_x::Schermo> schermo_;
};

#endif

}  // namespace calc::prova
