// The built calculator on an X server of the test's own (Xvfb, no window
// manager), started on a data folder whose tape file it cannot read, in
// each of three forms: no read right (the program run as an ordinary user,
// whom that stops), a folder in its place, a pipe in its place. The tape
// logs from the start (its menu ticked), and the state is saved at exit.
// The start shows one message, closed as a user closes it; then 9 ENT 3 X
// is clicked and no window opens; OFF ends the program, the tape file is as
// it was, and the state the next start reads holds 27.
//
// The clicks go through the X server's input extension, at the places of the
// keys: each key's place comes from a twin of the calculator in this
// process, loaded headless on a data folder of its own and given the same
// clicks. Skipped where Xvfb or the X client library is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/support/calcolatrice_x.h"
#include "tests/support/tasti_principale.h"

namespace {

#ifdef QUORVANT_HAVE_XCB

namespace fs = std::filesystem;

using namespace processo_reale;
using namespace calc::prova;

// A first start of the calculator of this process on `dati`, as a user
// prepares it: the tape switched on by its menu, saving at exit and loading
// at start ticked, 12 ENT on the tape, then OFF.
void prepara(const std::string& dati) {
    avvia_gemella(dati);
    calc::Form1& f = ui::app().form<calc::Form1>();
    ui::app().dispatch([&] {
        f.reg_s_Click();
        premi(f, "12 ENT");
    });
    spunta_e_spegni();
    chiudi_gemella();
}

// What stands in the tape file's place, told apart as the test needs it:
// the file's bytes, or "folder" with the one file it holds, or "pipe".
std::string al_posto(const std::string& tape) {
    if (fs::is_fifo(tape)) return "pipe";
    if (fs::is_directory(tape)) {
        auto dentro = rt::read_file(tape + "/dentro");
        return "folder " + (dentro ? std::string(dentro->begin(), dentro->end()) : "(empty)");
    }
    auto b = rt::read_file(tape);
    return b ? std::string(b->begin(), b->end()) : "(none)";
}

struct Forma {
    const char* nome;
    // Makes the tape file at the path unreadable; puts it back.
    std::function<void(const std::string&)> rendi, ripristina;
};

class TapeIlleggibileReale : public CalcolatriceSuX {
  protected:
    void SetUp() override { avvia_x("tape"); }
};

TEST_F(TapeIlleggibileReale, TheStartSaysSoOnceAndTheKeysWorkWithTheFileKept) {
    // An ordinary user whom a missing read right stops: "nobody" when this
    // test runs as the superuser, else the user running it.
    const bool superutente = ::geteuid() == 0;
    const int utente = superutente ? 65534 : -1;
    auto da_parte = [](const std::string& tape) { return tape + ".da_parte"; };
    const Forma forme[] = {
        {"no read right", [](const std::string& t) { ASSERT_EQ(::chmod(t.c_str(), 0), 0); },
         [](const std::string& t) { ASSERT_EQ(::chmod(t.c_str(), 0644), 0); }},
        {"a folder",
         [&](const std::string& t) {
             fs::rename(t, da_parte(t));
             fs::create_directory(t);
             ASSERT_TRUE(rt::write_file_atomic(t + "/dentro", std::string("x")));
         },
         [&](const std::string& t) {
             fs::remove_all(t);
             fs::rename(da_parte(t), t);
         }},
        {"a pipe",
         [&](const std::string& t) {
             fs::rename(t, da_parte(t));
             ASSERT_EQ(::mkfifo(t.c_str(), 0644), 0);
         },
         [&](const std::string& t) {
             fs::remove(t);
             fs::rename(da_parte(t), t);
         }},
    };
    const std::string gemella = casa_ + "/gemella";
    prepara(gemella);
    int caso = 0;
    for (const Forma& forma : forme) {
        SCOPED_TRACE(forma.nome);
        const std::string dati = casa_ + "/dati" + std::to_string(++caso);
        prepara(dati);
        const std::string tape = dati + "/quorvant/tape.rg1";
        const std::string prima = al_posto(tape);
        ASSERT_EQ(prima.size(), 4u * 112);
        ASSERT_NO_FATAL_FAILURE(forma.rendi(tape));
        if (superutente) {
            for (const auto& e : fs::recursive_directory_iterator(casa_))
                ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
            ASSERT_EQ(::chown(casa_.c_str(), 65534, 65534), 0);
        }
        const std::string reso = al_posto(tape);

        ASSERT_NO_FATAL_FAILURE(avvia(dati, utente));
        // The start's message, then the main window once it is closed.
        const xcb_window_t messaggio = nuova_finestra(patience());
        ASSERT_NE(messaggio, 0u) << "no message; see " << log_;
        schermo_->chiedi_chiusura(messaggio);
        ASSERT_NO_FATAL_FAILURE(attendi_principale());

        // 9 ENT 3 X in both programs, and no window more.
        avvia_gemella(gemella);
        calc::Form1& f = ui::app().form<calc::Form1>();
        auto tasto = [&](const std::string& etichetta) {
            ui::Control& c = etichetta.size() == 1 && etichetta[0] >= '0' && etichetta[0] <= '9'
                                 ? f.c(calc::tasti::kCifre, etichetta[0] - '0')
                                 : f.c(tasti_principale().at(etichetta).nome,
                                       tasti_principale().at(etichetta).indice);
            clicca(principale_, f, c);
        };
        for (const char* etichetta : {"Can", "9", "ENT", "3", "X"})
            ASSERT_NO_FATAL_FAILURE(tasto(etichetta));
        EXPECT_EQ(calc::sh().stackx, 27);  // the twin
        EXPECT_TRUE(schermo_->mappate(calcolatrice_).empty()) << "a message at a key; see " << log_;
        ASSERT_NO_FATAL_FAILURE(spegni(principale_, f));
        chiudi_gemella();

        // The tape file as it was; once readable again, its old bytes, and
        // the state the real one saved holds 27.
        EXPECT_EQ(al_posto(tape), reso);
        ASSERT_NO_FATAL_FAILURE(forma.ripristina(tape));
        EXPECT_EQ(al_posto(tape), prima);
        avvia_gemella(dati);
        EXPECT_EQ(calc::sh().stackx, 27);
        chiudi_gemella();
    }
}

#else

TEST(TapeIlleggibileReale, TheStartSaysSoOnceAndTheKeysWorkWithTheFileKept) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
