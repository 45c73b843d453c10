// The built calculator on an X server of the test's own, run as an ordinary
// user ("nobody" when the test runs as root), driven by the mouse as a user
// drives it. The user's data folder: English, saving at exit and loading at
// start ticked, four decimals, and the records of the complex-number,
// vector, equations and systems windows saved by their closings. The
// settings file cannot be read at the start (mode 000): the start says so
// and, not knowing the user's choice, loads no state. Readable again, the
// session takes the user's settings (the display shows "SC"). The complex
// window opened and closed then says that the state file, which the start
// did not read, is not written over, and OFF says it once more: the state
// file keeps every byte, so both say true.
//
// The keys' places come from a twin of the calculator in this process,
// started on a copy of the data folder, its settings file a folder at the
// start (which stops its superuser too), given the same clicks. Skipped
// where Xvfb or the X client library is missing.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "calc/engine/avvisi_file.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/solvers/form30.h"
#include "calc/solvers/form6.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/ui/user_input.h"
#include "tests/support/calcolatrice_x.h"

namespace {

#ifdef QUORVANT_HAVE_XCB

namespace fs = std::filesystem;
namespace fz = calc::tasti::funzione;

using namespace processo_reale;
using namespace calc::prova;

// The records of 25 bytes where the state file `dopo` differs from `prima`,
// as ranges "first-last".
std::string record_diversi(const std::optional<rt::Bytes>& prima,
                           const std::optional<rt::Bytes>& dopo) {
    if (!prima || !dopo) return "(a file missing)";
    std::string detto;
    const std::size_t n = (std::max(prima->size(), dopo->size()) + 24) / 25;
    std::size_t da = 0;
    auto record = [](const rt::Bytes& b, std::size_t r) {
        const std::size_t inizio = std::min(b.size(), r * 25);
        return rt::Bytes(b.begin() + inizio, b.begin() + std::min(b.size(), inizio + 25));
    };
    for (std::size_t r = 0; r <= n; ++r) {
        const bool diverso = r < n && record(*prima, r) != record(*dopo, r);
        if (diverso && da == 0) da = r + 1;
        if (!diverso && da != 0) {
            detto += " " + std::to_string(da) + "-" + std::to_string(r);
            da = 0;
        }
    }
    return detto;
}

// Whether a file the watch `notifica` follows for IN_CLOSE_NOWRITE was read
// (opened and closed without a write) by `scadenza`, woken by the kernel's
// event: the answer of a program that reads a file no window shows.
bool letta(int notifica, Clock::time_point scadenza) {
    for (;;) {
        pollfd p{notifica, POLLIN, 0};
        if (::poll(&p, 1, milliseconds_until(scadenza)) <= 0) return false;
        alignas(inotify_event) char eventi[4096];
        const ssize_t n = ::read(notifica, eventi, sizeof eventi);
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(eventi + i);
            if (e->mask & IN_CLOSE_NOWRITE) return true;
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

class StatoLasciatoSuX : public CalcolatriceSuX {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(avvia_x("lasciato"));
        ::chmod(casa_.c_str(), 0755);
    }

    // The twin's window opened by key `tasto` of its main window `f`.
    template <class F>
    F& apri(calc::Form1& f, int tasto) {
        ui::app().dispatch([&] { f.c(calc::tasti::kFunzioni, tasto).click(); });
        F* finestra = ui::app().loaded_form<F>();
        EXPECT_NE(finestra, nullptr);
        return *finestra;
    }

    // In the twin, on the data folder `dati`, as the user prepares it.
    void prepara(const std::string& dati) {
        fakes_ = avvio_pulito(dati);
        ui::app().dispatch([] { calc::Main(); });
        calc::Form1& f = ui::app().form<calc::Form1>();
        ui::app().dispatch([&] {
            f.uscita_Click();
            f.apertura_Click();
            f.eng_Click();
        });
        calc::sh().decimali = 4;
        calc::Form31& c = apri<calc::Form31>(f, fz::Conversioni);
        ui::app().dispatch([&] {
            uitest::digita(c.c("vettore"), "1.23456");
            c.c("entra").set_focus();
        });
        ui::app().dispatch([&] { c.c("entra").click(); });
        EXPECT_EQ(c.st.stack_modulo[0], 1.23456);
        c.unload();
        calc::Form36& v = apri<calc::Form36>(f, fz::Vettori);
        v.c("stacvx", 0).set_text("7");
        v.unload();
        calc::Form30& e = apri<calc::Form30>(f, fz::Equazioni);
        e.c("Label48").set_caption("1");
        e.unload();
        calc::Form6& m = apri<calc::Form6>(f, fz::Sistemi);
        m.c("stacvx", 1).set_text("7");
        m.unload();
        ui::app().dispatch([&] { f.off_Click(); });
        chiudi_gemella();
    }

    // The messages mapped until the main window maps, each closed as a user
    // closes it: their number, and principale_ set.
    int messaggi_prima_della_principale(calc::Form1& f) {
        int n = 0;
        while (const xcb_window_t w = prossima(patience())) {
            if (schermo_->posto(w)[3] >= px(f.height()) - 40) {
                principale_ = w;
                break;
            }
            ++n;
            schermo_->chiedi_chiusura(w);
        }
        return n;
    }

    // The messages the twin told since `da`, each waited for in the real one
    // and closed there as a user closes it (told by the twin, so bounded by
    // the test's patience alone).
    void chiudi_messaggi(std::size_t da) {
        for (std::size_t i = da; i < fakes_.dialogs->shown.size(); ++i) {
            const xcb_window_t messaggio = prossima(patience());
            ASSERT_NE(messaggio, 0u) << fakes_.dialogs->shown[i] << "; see " << log_;
            schermo_->chiedi_chiusura(messaggio);
            ASSERT_TRUE(schermo_->attendi_smappata(messaggio, patience())) << log_;
        }
    }

    svc::Fakes fakes_;
};

TEST_F(StatoLasciatoSuX, TheComplexWindowClosedAfterALateReadOfTheSettingsLeavesTheStateFile) {
    const std::string dati = casa_ + "/dati", copia = casa_ + "/gemella";
    ASSERT_NO_FATAL_FAILURE(prepara(dati));
    const std::string stato = dati + "/quorvant/quorvant.mcd";
    const std::string impostazioni = dati + "/quorvant/windows/zi98d.dmc";
    const auto salvato = rt::read_file(stato);
    ASSERT_TRUE(salvato);
    fs::copy(dati, copia, fs::copy_options::recursive);

    // The twin, its settings a folder for now.
    const std::string impostazioni_gemella = copia + "/quorvant/windows/zi98d.dmc";
    fs::rename(impostazioni_gemella, copia + "/zi98d.dmc");
    fs::create_directory(impostazioni_gemella);
    fakes_ = avvio_pulito(copia);
    ui::app().dispatch([] { calc::Main(); });
    calc::Form1& f = ui::app().form<calc::Form1>();
    ASSERT_EQ(f.c("slv").caption(), "");

    // The real one as an ordinary user, its settings file closed to it.
    const int utente = ::geteuid() == 0 ? 65534 : -1;
    if (utente >= 0) {
        for (const auto& e : fs::recursive_directory_iterator(casa_))
            ASSERT_EQ(::lchown(e.path().c_str(), utente, utente), 0) << e.path();
        ASSERT_EQ(::chown(casa_.c_str(), utente, utente), 0);
    }
    ASSERT_EQ(::chmod(impostazioni.c_str(), 0), 0);
    ASSERT_NO_FATAL_FAILURE(avvia(dati, utente));
    // The settings not read are said.
    EXPECT_EQ(messaggi_prima_della_principale(f), 1) << log_;
    ASSERT_NE(principale_, 0u) << "no main window; see " << log_;
    ASSERT_TRUE(schermo_->attendi(principale_, patience()));

    // Readable again: both take the user's settings (the twin shows "SC").
    // The real one's answer is its read of the file, which the kernel tells,
    // then its main window's, once the read's handler is done.
    const int notifica = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(notifica, 0);
    ASSERT_GE(::inotify_add_watch(notifica, impostazioni.c_str(), IN_CLOSE_NOWRITE), 0);
    ASSERT_EQ(::chmod(impostazioni.c_str(), 0600), 0);
    fs::remove(impostazioni_gemella);
    fs::rename(copia + "/zi98d.dmc", impostazioni_gemella);
    ui::app().advance(1000);
    ASSERT_EQ(f.c("slv").caption(), "SC");
    const bool letto = letta(notifica, patience());
    ::close(notifica);
    ASSERT_TRUE(letto) << "the settings were not read; see " << log_;
    ASSERT_TRUE(schermo_->attendi(principale_, patience()));

    // The complex window opened, then closed by its close box.
    ASSERT_NO_FATAL_FAILURE(clicca(principale_, f, f.c(calc::tasti::kFunzioni, fz::Conversioni)));
    const xcb_window_t complessi = prossima(patience());
    ASSERT_NE(complessi, 0u) << "no complex window; see " << log_;
    ASSERT_TRUE(schermo_->attendi(complessi, patience()));
    calc::Form31* c = ui::app().loaded_form<calc::Form31>();
    ASSERT_NE(c, nullptr);
    const std::size_t detti = fakes_.dialogs->shown.size();
    schermo_->chiedi_chiusura(complessi);
    c->unload();
    const std::string lasciato = calc::testo_file_lasciato(copia + "/quorvant/quorvant.mcd");
    EXPECT_EQ(std::vector<std::string>(fakes_.dialogs->shown.begin() + detti,
                                       fakes_.dialogs->shown.end()),
              std::vector<std::string>{lasciato});
    ASSERT_NO_FATAL_FAILURE(chiudi_messaggi(detti));
    ASSERT_TRUE(schermo_->attendi_smappata(complessi, patience())) << log_;
    ASSERT_TRUE(schermo_->attendi(principale_, patience()));
    EXPECT_TRUE(rt::read_file(stato) == salvato)
        << "records changed:" << record_diversi(salvato, rt::read_file(stato));

    // OFF says it once more, and it is true.
    {
        const auto [x, y] = centro(*schermo_, principale_, f, f.c("off"));
        schermo_->clic(x, y);
    }
    EXPECT_EQ(chiudi_fino_alla_fine(), 1) << log_;
    EXPECT_TRUE(rt::read_file(stato) == salvato)
        << "records changed:" << record_diversi(salvato, rt::read_file(stato));
    const std::size_t prima_di_off = fakes_.dialogs->shown.size();
    ui::app().dispatch([&] { f.off_Click(); });
    EXPECT_EQ(std::vector<std::string>(fakes_.dialogs->shown.begin() + prima_di_off,
                                       fakes_.dialogs->shown.end()),
              std::vector<std::string>{lasciato});
}

#else

TEST(StatoLasciatoReale, OnAnXServer) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
