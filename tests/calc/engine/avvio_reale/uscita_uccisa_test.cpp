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

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/tape.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/support/calcolatrice_x.h"

namespace {

#ifdef QUORVANT_HAVE_XCB

namespace fs = std::filesystem;

using namespace processo_reale;
using namespace calc::prova;

class UscitaUccisa : public CalcolatriceSuX {
  protected:
    void SetUp() override { avvia_x("uccisa"); }
};

int uccisioni() {
    const char* n = std::getenv("QUORVANT_UCCISIONI");
    const int v = n ? std::atoi(n) : 0;
    return v > 0 ? v : 24;
}

TEST_F(UscitaUccisa, AKillDuringOffLeavesTheOldSettingsFileOrTheNewOne) {
    const std::string pronta = casa_ + "/pronta", dati = casa_ + "/data",
                      gemella = casa_ + "/gemella";

    // The prepared folder: saving at exit and loading at start ticked, OFF.
    riavvia_gemella(pronta);
    spunta_e_spegni();
    const std::string impostazioni = "/quorvant/windows/zi98d.dmc";
    const std::optional<rt::Bytes> vecchio = rt::read_file(pronta + impostazioni);
    ASSERT_TRUE(vecchio);
    // A twin on a copy of it, started as the real program starts: the place
    // of OFF in the main window.
    fs::copy(pronta, gemella, fs::copy_options::recursive);
    riavvia_gemella(gemella);
    calc::Form1& f = ui::app().form<calc::Form1>();
    const std::pair<int, int> off = centro_dal_fondo(f, f.c("off"));
    const int off_x = off.first, off_y_dal_fondo = off.second;
    schermo_x::Schermo& schermo = *schermo_;
    const std::string& log = log_;

    // One run from a copy of the prepared folder: started, OFF clicked once
    // the main window answers, then killed `attesa` later (none: left to
    // end). The time from the click to the end of the program, or to the
    // kill; whether the program had ended by itself.
    auto corsa = [&](std::optional<std::chrono::microseconds> attesa,
                     bool& finito) -> std::chrono::microseconds {
        std::error_code ec;
        fs::remove_all(dati, ec);
        fs::copy(pronta, dati, fs::copy_options::recursive);
        avvia(dati);
        const xcb_window_t principale = nuova_finestra(patience());
        EXPECT_NE(principale, 0u) << "no main window; see " << log;
        EXPECT_TRUE(schermo.attendi(principale, patience())) << log;
        const std::array<int, 4> posto = schermo.posto(principale);
        schermo.clic(posto[0] + off_x, posto[1] + posto[3] - off_y_dal_fondo);
        const auto clic = Clock::now();
        pollfd p{fine_, POLLIN, 0};
        if (attesa) {
            std::this_thread::sleep_for(*attesa);
            finito = ::poll(&p, 1, 0) == 1;
            ::kill(calcolatrice_, SIGKILL);
        } else {
            ::poll(&p, 1, milliseconds_until(patience()));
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
        raccogli();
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
}

#else

TEST(UscitaUccisa, AKillDuringOffLeavesTheOldSettingsFileOrTheNewOne) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
