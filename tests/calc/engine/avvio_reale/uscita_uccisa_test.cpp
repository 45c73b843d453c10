// The built calculator on an X server of the test's own, killed (SIGKILL) at
// a random moment after its OFF key is clicked: in every case the settings
// file is the one before OFF or the one a whole OFF writes, never a mix.
//
// The data folder is prepared by the calculator of this process (saving at
// exit and loading at start ticked, OFF), so that the real program's OFF
// closes the Tape window and adds its colour records: the file OFF writes
// differs from the one before it. A first run is left to end: its time from
// the click to its end bounds the random moments, and its file is the new
// one. Each run after it starts from a copy of the prepared folder. The
// number of runs is QUORVANT_UCCISIONI (default 24); the figures are printed.
// Skipped where Xvfb or the X client library is missing.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"
#include "tests/support/processo_reale.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

namespace fs = std::filesystem;

using namespace processo_reale;

class UscitaUccisa : public ::testing::Test {
  protected:
    void TearDown() override {
        end_children({calcolatrice_, xvfb_});
        chiudi_gemella();
        svc::install_fakes();
        std::error_code ec;
        if (!casa_.empty()) fs::remove_all(casa_, ec);
    }
    void chiudi_gemella() {
        ui::app().reset();
        calc::file_tape().chiudi();
        calc::file_programmi().pra.chiudi();
        calc::file_programmi().prb.chiudi();
        calc::stato_tape() = calc::StatoTape{};
    }
    // The calculator of this process started on `dati`.
    void avvia_gemella(const std::string& dati) {
        chiudi_gemella();
        calc::prova::avvio_pulito(dati);
        ui::app().dispatch([] { calc::Main(); });
    }

    pid_t calcolatrice_ = -1, xvfb_ = -1;
    std::string casa_;
};

#ifdef QUORVANT_HAVE_XCB

using schermo_x::Schermo;

int px(int twips) {
    return static_cast<int>(std::lround(twips / double(ui::Application::kTwipsPerPixel)));
}

int uccisioni() {
    const char* n = std::getenv("QUORVANT_UCCISIONI");
    const int v = n ? std::atoi(n) : 0;
    return v > 0 ? v : 24;
}

TEST_F(UscitaUccisa, AKillDuringOffLeavesTheOldSettingsFileOrTheNewOne) {
    const std::string programma = QUORVANT_PROGRAMMA;
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(programma.c_str(), X_OK), 0) << programma;

    char modello[] = "/tmp/quorvant-uccisa-XXXXXX";
    ASSERT_NE(::mkdtemp(modello), nullptr);
    casa_ = modello;
    const std::string pronta = casa_ + "/pronta", dati = casa_ + "/data",
                      gemella = casa_ + "/gemella";
    const std::string log = casa_ + "/../" + fs::path(casa_).filename().string() + ".log";
    fs::create_directories(casa_ + "/config");
    fs::create_directories(casa_ + "/run");
    ::chmod((casa_ + "/run").c_str(), 0700);

    // The prepared folder: saving at exit and loading at start ticked, OFF.
    avvia_gemella(pronta);
    {
        calc::Form1& f = ui::app().form<calc::Form1>();
        ui::app().dispatch([&] {
            f.uscita_Click();
            f.apertura_Click();
        });
        ui::app().dispatch([&] { f.off_Click(); });
    }
    const std::string impostazioni = "/quorvant/windows/zi98d.dmc";
    const std::optional<rt::Bytes> vecchio = rt::read_file(pronta + impostazioni);
    ASSERT_TRUE(vecchio);
    // A twin on a copy of it, started as the real program starts: the place
    // of OFF in the main window.
    fs::copy(pronta, gemella, fs::copy_options::recursive);
    avvia_gemella(gemella);
    calc::Form1& f = ui::app().form<calc::Form1>();
    const ui::Control& off = f.c("off");
    int off_x = px(off.left() + off.width() / 2), off_y = px(off.top() + off.height() / 2);
    for (const ui::Control* k = off.container(); k != nullptr; k = k->container()) {
        off_x += px(k->left());
        off_y += px(k->top());
    }
    // The client area lies at the bottom of the window, below the menu bar.
    const int off_y_dal_fondo = px(f.client_height()) - off_y;

    const std::string numero = start_xvfb(*xvfb, log, xvfb_, "1920x1080x24");
    ASSERT_GT(xvfb_, 0);
    ASSERT_FALSE(numero.empty()) << "Xvfb did not start";
    Schermo schermo(":" + numero);
    ASSERT_TRUE(schermo.con_input()) << "no X server with the input extension";

    // One run from a copy of the prepared folder: started, OFF clicked once
    // the main window answers, then killed `attesa` later (none: left to
    // end). The time from the click to the end of the program, or to the
    // kill; whether the program had ended by itself.
    auto corsa = [&](std::optional<std::chrono::microseconds> attesa,
                     bool& finito) -> std::chrono::microseconds {
        std::error_code ec;
        fs::remove_all(dati, ec);
        fs::copy(pronta, dati, fs::copy_options::recursive);
        calcolatrice_ =
            spawn({programma},
                  environment({"DISPLAY=:" + numero, "QT_QPA_PLATFORM=xcb", "HOME=" + casa_,
                               "XDG_DATA_HOME=" + dati, "XDG_CONFIG_HOME=" + casa_ + "/config",
                               "XDG_RUNTIME_DIR=" + casa_ + "/run"}),
                  log);
        EXPECT_GT(calcolatrice_, 0);
        const auto scadenza = Clock::now() + std::chrono::seconds(40);
        xcb_window_t principale = 0;
        while (principale == 0 && milliseconds_until(scadenza) > 0) {
            std::vector<xcb_window_t> v = schermo.mappate(calcolatrice_);
            if (!v.empty()) {
                principale = v.front();
                break;
            }
            pollfd p{schermo.fd(), POLLIN, 0};
            ::poll(&p, 1, milliseconds_until(scadenza));
        }
        EXPECT_NE(principale, 0u) << "no main window; see " << log;
        EXPECT_TRUE(schermo.attendi(principale, scadenza)) << log;
        const int fine = static_cast<int>(::syscall(SYS_pidfd_open, calcolatrice_, 0));
        EXPECT_GE(fine, 0);
        const std::array<int, 4> posto = schermo.posto(principale);
        schermo.clic(posto[0] + off_x, posto[1] + posto[3] - off_y_dal_fondo);
        const auto clic = Clock::now();
        pollfd p{fine, POLLIN, 0};
        if (attesa) {
            std::this_thread::sleep_for(*attesa);
            finito = ::poll(&p, 1, 0) == 1;
            ::kill(calcolatrice_, SIGKILL);
        } else {
            ::poll(&p, 1, milliseconds_until(scadenza));
            finito = (p.revents & POLLIN) != 0;
            if (!finito) {
                std::cerr << "window " << posto[0] << "," << posto[1] << " " << posto[2] << "x"
                          << posto[3] << " click " << off_x << " " << off_y_dal_fondo
                          << " windows now " << schermo.mappate(calcolatrice_).size() << "\n";
                ::kill(calcolatrice_, SIGKILL);
            }
        }
        const auto durata =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - clic);
        ::close(fine);
        int stato = 0;
        ::waitpid(calcolatrice_, &stato, 0);
        calcolatrice_ = -1;
        return durata;
    };

    bool finito = false;
    const auto durata = corsa(std::nullopt, finito);
    ASSERT_TRUE(finito) << "OFF did not end the calculator; see " << log;
    const std::optional<rt::Bytes> nuovo = rt::read_file(dati + impostazioni);
    ASSERT_TRUE(nuovo);
    ASSERT_NE(*nuovo, *vecchio) << "OFF wrote the file as it was";

    std::random_device origine;
    const unsigned seme = origine();
    std::mt19937 caso(seme);
    std::uniform_int_distribution<std::int64_t> momento(0, durata.count() * 5 / 4);
    int vecchi = 0, nuovi = 0, strappati = 0, finiti = 0;
    const int n = uccisioni();
    for (int i = 0; i < n; ++i) {
        const std::chrono::microseconds attesa(momento(caso));
        (void)corsa(attesa, finito);
        if (finito) ++finiti;
        const std::optional<rt::Bytes> dopo = rt::read_file(dati + impostazioni);
        if (dopo == vecchio)
            ++vecchi;
        else if (dopo == nuovo)
            ++nuovi;
        else
            ++strappati;
        EXPECT_TRUE(dopo == vecchio || dopo == nuovo)
            << "kill " << i << " after " << attesa.count()
            << " us: " << (dopo ? std::to_string(dopo->size()) + " bytes" : "no file");
    }
    std::cout << "OFF took " << durata.count() << " us; seed " << seme << "; kills " << n
              << ", old " << vecchi << ", new " << nuovi << " (ended before the kill " << finiti
              << "), torn " << strappati << std::endl;
    EXPECT_EQ(strappati, 0);
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove(log, ec);
}

#else

TEST_F(UscitaUccisa, AKillDuringOffLeavesTheOldSettingsFileOrTheNewOne) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
