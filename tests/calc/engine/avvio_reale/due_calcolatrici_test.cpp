// Two built calculators on one data folder, on an X server of the test's
// own, driven by the mouse as a user drives them. The user's first run
// ticked loading at start and saving at exit and left "x*7" on level 0.
// Calculator A starts, then B; B opens the formula panel, goes up to level 4,
// keys A X A there, goes back to the RPN panel and OFF; A is left untouched
// and OFF, after B or before it. Or, while A runs, another program writes
// "c+4" on level 4 of the formulas file, and A is left untouched or keys
// A X A on level 5. In every case the formulas file keeps each level the
// other changed, and a run that changed nothing does not write the file at
// all: its writes are counted with inotify from its OFF to its end.
//
// Both main windows open at the same stored place, the later one on top:
// the one clicked is raised first. The keys' places come from a twin of the
// calculator in this process, started on a copy of the data folder and
// given the same clicks. Skipped where Xvfb or the X client library is
// missing.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/support/calcolatrice_prova.h"
#include "tests/support/calcolatrice_x.h"

namespace {

#ifdef QUORVANT_HAVE_XCB

namespace fs = std::filesystem;

using namespace processo_reale;
using namespace calc::prova;

// The files put in place at a name of one folder (a new file renamed onto
// it, or a file written there and closed), as inotify tells them.
class Scritture {
  public:
    explicit Scritture(const std::string& cartella)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, cartella.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~Scritture() {
        if (fd_ >= 0) ::close(fd_);
    }
    Scritture(const Scritture&) = delete;
    Scritture& operator=(const Scritture&) = delete;
    bool ok() const { return fd_ >= 0; }

    // The writes of `nome` told since the last call.
    int di(const std::string& nome) {
        int n = 0;
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t letti = ::read(fd_, buf, sizeof buf);
            if (letti <= 0) return n;
            for (ssize_t i = 0; i < letti;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
                if (e->len > 0 && nome == e->name) ++n;
                i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

  private:
    int fd_;
};

class DueCalcolatrici : public CalcolatriceSuX {
  protected:
    // One running calculator: its process, the descriptor that tells its
    // end, its main window.
    struct Corsa {
        pid_t pid = -1;
        int fine = -1;
        xcb_window_t principale = 0;
    };

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(avvia_x("due")); }
    void TearDown() override {
        for (Corsa* c : {&a_, &b_}) {
            end_children({c->pid});
            if (c->fine >= 0) ::close(c->fine);
            *c = Corsa{};
        }
        CalcolatriceSuX::TearDown();
    }

    // A calculator started on `dati`, once its main window answers. Each
    // wait here and below takes the test's patience from its own start.
    void lancia(Corsa& c, const std::string& dati) {
        ASSERT_NO_FATAL_FAILURE(avvia(dati));
        c.pid = std::exchange(calcolatrice_, -1);
        c.fine = std::exchange(fine_, -1);
        const auto scadenza = patience();  // for its main window, one answer
        while (c.principale == 0) {
            const std::optional<schermo_x::Mappata> m = schermo_->prossima(scadenza);
            ASSERT_TRUE(m) << "no main window; see " << log_;
            if (m->proprietario == c.pid) c.principale = m->finestra;
        }
        ASSERT_TRUE(schermo_->attendi(c.principale, patience())) << log_;
    }

    // The main window of `c` on top of the other's, once `c` answers.
    void in_cima(const Corsa& c) {
        const std::uint32_t sopra = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(schermo_->connessione(), c.principale, XCB_CONFIG_WINDOW_STACK_MODE,
                             &sopra);
        xcb_flush(schermo_->connessione());
        principale_ = c.principale;
        ASSERT_TRUE(schermo_->attendi(c.principale, patience())) << log_;
    }

    // In `c` and in the twin: the formula panel, `su` levels up, A X A, one
    // up and back (which keeps the text), the RPN panel.
    void a_per_a(const Corsa& c, int su) {
        ASSERT_NO_FATAL_FAILURE(in_cima(c));
        ASSERT_NO_FATAL_FAILURE(a_per_a_su(c.principale, su));
        ASSERT_EQ(calc::sh().formule[su], "A*A");  // the twin
        calc::Form1& f = ui::app().form<calc::Form1>();
        ASSERT_NO_FATAL_FAILURE(
            clicca(c.principale, f, f.c(calc::tasti::kFunzioni, calc::tasti::funzione::Rpn)));
    }

    // OFF of `c`, which ends well, with no message on its way.
    void off(Corsa& c) {
        ASSERT_NO_FATAL_FAILURE(in_cima(c));
        calc::Form1& f = ui::app().form<calc::Form1>();
        const auto [x, y] = centro(*schermo_, c.principale, f, f.c("off"));
        schermo_->clic(x, y);
        pollfd p{c.fine, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, milliseconds_until(patience())), 1)
            << "OFF did not end the calculator; see " << log_;
        int stato = 0;
        EXPECT_EQ(::waitpid(c.pid, &stato, 0), c.pid);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato << "; see " << log_;
        ::close(c.fine);
        c = Corsa{};
    }

    Corsa a_, b_;
};

TEST_F(DueCalcolatrici, EachKeepsTheLevelsTheOtherChanged) {
    const std::string x7 = livello("x*7"), vuoti3 = ripeti(livello(), 3);
    enum class Altro { b_poi_a, a_poi_b, programma };
    const struct Caso {
        const char* nome;
        Altro altro;
        bool a_cambia;  // A keys A X A on level 5
        std::string atteso;
        int scritture_a;  // of the formulas file, by A's exit
    } casi[] = {
        {"B changes level 4 and exits, then A untouched", Altro::b_poi_a, false,
         x7 + vuoti3 + livello("A*A") + ripeti(livello(), 6) + "\r\n", 0},
        {"A untouched exits, then B changes level 4 and exits", Altro::a_poi_b, false,
         x7 + vuoti3 + livello("A*A") + ripeti(livello(), 6) + "\r\n", 0},
        {"another program writes level 4, A untouched", Altro::programma, false,
         x7 + vuoti3 + livello("c+4") + ripeti(livello(), 6) + "\r\n", 0},
        {"another program writes level 4, A changes level 5", Altro::programma, true,
         x7 + vuoti3 + livello("c+4") + livello("A*A") + ripeti(livello(), 5) + "\r\n", 1},
    };
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::string dati = casa_ + "/" + std::to_string(++n);
        const std::string windows = dati + "/quorvant/windows";
        const std::string formule = windows + "/quorvant.fml";
        riavvia_gemella(dati);
        spunta_e_spegni("x*7");
        chiudi_gemella();
        ASSERT_EQ(testo(rt::read_file(formule)), x7 + ripeti(livello(), 10) + "\r\n");
        const std::string copia = casa_ + "/gemella-" + std::to_string(n);
        fs::copy(dati, copia, fs::copy_options::recursive);
        riavvia_gemella(copia);
        Scritture scritture(windows);
        ASSERT_TRUE(scritture.ok());

        ASSERT_NO_FATAL_FAILURE(lancia(a_, dati));
        int scritture_a = 0;
        switch (c.altro) {
            case Altro::b_poi_a:
                ASSERT_NO_FATAL_FAILURE(lancia(b_, dati));
                ASSERT_NO_FATAL_FAILURE(a_per_a(b_, 4));
                ASSERT_NO_FATAL_FAILURE(off(b_));
                scritture.di("quorvant.fml");
                ASSERT_NO_FATAL_FAILURE(off(a_));
                scritture_a = scritture.di("quorvant.fml");
                break;
            case Altro::a_poi_b:
                ASSERT_NO_FATAL_FAILURE(lancia(b_, dati));
                ASSERT_NO_FATAL_FAILURE(a_per_a(b_, 4));
                scritture.di("quorvant.fml");
                ASSERT_NO_FATAL_FAILURE(off(a_));
                scritture_a = scritture.di("quorvant.fml");
                ASSERT_NO_FATAL_FAILURE(off(b_));
                break;
            case Altro::programma:
                ASSERT_TRUE(rt::write_file_atomic(
                    formule, x7 + vuoti3 + livello("c+4") + ripeti(livello(), 6) + "\r\n"));
                if (c.a_cambia) {
                    ASSERT_NO_FATAL_FAILURE(a_per_a(a_, 5));
                }
                scritture.di("quorvant.fml");
                ASSERT_NO_FATAL_FAILURE(off(a_));
                scritture_a = scritture.di("quorvant.fml");
                break;
        }
        EXPECT_EQ(testo(rt::read_file(formule)), c.atteso);
        EXPECT_EQ(scritture_a, c.scritture_a);
        chiudi_gemella();
    }
}

#else

TEST(DueCalcolatrici, OnAnXServer) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
