// The built calculator on an X server of the test's own, run as an ordinary
// user ("nobody" when the test runs as root), where its data folder cannot be
// used as the start expected:
// - XDG_DATA_HOME a link (~/dl -> ~/.local/share) and ~/.local closed at the
//   start: the folder is closed for now, never a reason for the stand-in in
//   the temporary folder; opened again, FUN's setting is written into it;
// - a read-only home: the session goes to a stand-in in $TMPDIR, said at the
//   start; the stand-in removed and another user's link put at its name,
//   each file OFF cannot write is told, and nothing is written through the
//   link.
// The keys' places come from a twin of the calculator in this process.
// Skipped where Xvfb or the X client library is missing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "calc/engine/form1.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/support/calcolatrice_prova.h"
#include "tests/support/calcolatrice_x.h"

namespace {

#ifdef QUORVANT_HAVE_XCB

namespace fs = std::filesystem;

using namespace processo_reale;
using namespace calc::prova;

constexpr int kNessuno = 65534;

// $TMPDIR of this process (and so of the calculator it starts) for a while.
class TmpdirPer {
  public:
    explicit TmpdirPer(const std::string& cartella) {
        if (const char* v = std::getenv("TMPDIR")) prima_ = v;
        ::setenv("TMPDIR", cartella.c_str(), 1);
    }
    ~TmpdirPer() {
        if (prima_) {
            ::setenv("TMPDIR", prima_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

  private:
    std::optional<std::string> prima_;
};

class RipiegoSuX : public CalcolatriceSuX {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(avvia_x("ripiego"));
        ::chmod(casa_.c_str(), 0755);
        tmp_ = casa_ + "/tmp";
        fs::create_directories(tmp_);
    }
    void TearDown() override {
        for (const std::string& c : {casa_ + "/.local", casa_ + "/h"})
            ::chmod(c.c_str(), 0700);
        CalcolatriceSuX::TearDown();
    }
    // The home's files the calculator's user's own; $TMPDIR open to all, as
    // /tmp is. The calculator's user.
    int utente() {
        const int u = ::geteuid() == 0 ? kNessuno : -1;
        if (u >= 0) {
            for (const auto& e : fs::recursive_directory_iterator(casa_))
                ::lchown(e.path().c_str(), u, u);
            ::chown(casa_.c_str(), u, u);
            ::chown(tmp_.c_str(), 0, 0);
        }
        ::chmod(tmp_.c_str(), 01777);
        return u;
    }
    // The messages mapped until the main window maps, each closed: their
    // number, and principale_ set.
    int messaggi_prima_della_principale(calc::Form1& f) {
        int n = 0;
        while (const xcb_window_t w = prossima(patience())) {
            const std::array<int, 4> posto = schermo_->posto(w);
            if (posto[3] >= px(f.height()) - 40) {
                principale_ = w;
                break;
            }
            ++n;
            schermo_->chiedi_chiusura(w);
        }
        return n;
    }
    std::string tmp_;
};

TEST_F(RipiegoSuX, ThroughALinkAFolderClosedAtTheStartIsWaitedFor) {
    const std::string share = casa_ + "/.local/share";
    const std::string programma = share + "/quorvant";
    // The user's folder with saving at exit and loading at start ticked.
    riavvia_gemella(share);
    spunta_e_spegni();
    chiudi_gemella();
    fs::create_directory_symlink(share, casa_ + "/dl");
    riavvia_gemella(casa_ + "/gemella");
    calc::Form1& f = ui::app().form<calc::Form1>();
    const int u = utente();
    const std::string impostazioni = programma + "/windows/zi98d.dmc";
    const auto prima = fs::last_write_time(impostazioni);

    ASSERT_EQ(::chmod((casa_ + "/.local").c_str(), 0), 0);
    const TmpdirPer tmpdir(tmp_);
    ASSERT_NO_FATAL_FAILURE(avvia(casa_ + "/dl", u));
    // What cannot be read is said (the settings first); no stand-in is made.
    EXPECT_GE(messaggi_prima_della_principale(f), 1) << log_;
    ASSERT_NE(principale_, 0u) << "no main window; see " << log_;
    ASSERT_TRUE(schermo_->attendi(principale_, patience()));
    EXPECT_TRUE(fs::is_empty(tmp_)) << "a stand-in was made in " << tmp_;

    // Opened again: FUN's setting goes into the user's folder.
    ASSERT_EQ(::chmod((casa_ + "/.local").c_str(), 0700), 0);
    ASSERT_NO_FATAL_FAILURE(clicca(principale_, f, f.c("apri_f")));
    ASSERT_NO_FATAL_FAILURE(
        clicca(principale_, f, f.c(calc::tasti::kFunzioni, calc::tasti::funzione::Rpn)));
    {
        const auto [x, y] = centro(*schermo_, principale_, f, f.c("off"));
        schermo_->clic(x, y);
    }
    chiudi_fino_alla_fine();
    chiudi_gemella();
    EXPECT_GT(fs::last_write_time(impostazioni), prima) << "the settings were not written";
    EXPECT_TRUE(fs::is_empty(tmp_)) << "a stand-in was made in " << tmp_;
}

TEST_F(RipiegoSuX, TheStandInGoneAWriteFailsAndIsToldNeverThroughALink) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's link needs root to be made";
    const std::string casa = casa_ + "/h", loro = casa_ + "/theirs";
    fs::create_directories(casa);
    fs::create_directories(loro);
    riavvia_gemella(casa_ + "/gemella");
    calc::Form1& f = ui::app().form<calc::Form1>();
    const int u = utente();
    ::chmod(casa.c_str(), 0555);
    // Another user's (daemon, 1) folder open to all.
    ASSERT_EQ(::chown(loro.c_str(), 1, 1), 0);
    ASSERT_EQ(::chmod(loro.c_str(), 0777), 0);

    const TmpdirPer tmpdir(tmp_);
    ASSERT_NO_FATAL_FAILURE(avvia(casa + "/data", u, casa));
    // The stand-in is said.
    EXPECT_EQ(messaggi_prima_della_principale(f), 1) << log_;
    ASSERT_NE(principale_, 0u) << "no main window; see " << log_;
    ASSERT_TRUE(schermo_->attendi(principale_, patience()));
    const std::string ripiego = tmp_ + "/quorvant-" + std::to_string(kNessuno);
    ASSERT_TRUE(fs::is_directory(fs::symlink_status(ripiego)));

    // Gone, and another user's link at its name.
    fs::remove_all(ripiego);
    fs::create_directory_symlink(loro, ripiego);
    ASSERT_EQ(::lchown(ripiego.c_str(), 1, 1), 0);

    // OFF: each file the exit cannot write is told, and left; none goes
    // through the link.
    {
        const auto [x, y] = centro(*schermo_, principale_, f, f.c("off"));
        schermo_->clic(x, y);
    }
    EXPECT_GE(chiudi_fino_alla_fine(), 1) << log_;
    chiudi_gemella();
    EXPECT_TRUE(fs::is_empty(loro)) << "written through another user's link";
    EXPECT_TRUE(fs::is_symlink(ripiego));
}

#else

TEST(RipiegoReale, OnAnXServer) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
