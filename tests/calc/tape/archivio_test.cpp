// Saved programs and tapes: byte copies written together, loads refused when
// the source's count does not fit its size, the working files untouched by
// a refused load, and paths cut into pieces.
#include "calc/tape/archivio.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"

namespace calc {
namespace {

std::string rec(const std::string& t, std::size_t w = 30) {
    std::string r = t;
    r.resize(w, ' ');
    return r;
}

// A program file of `n` lines with the header records.
std::string programma(int n, const std::string& conta) {
    std::string s = rec(conta);
    for (int r = 2; r <= 31; ++r)
        s += rec(r <= 19 ? "33000" : "");
    for (int k = 0; k < n; ++k)
        s += rec("command1_click(" + std::to_string(k) + ")");
    return s;
}

class Archivio : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        cartella = fakes.paths->program_folder();
        lavoro = file_lavoro(cartella);
    }
    std::string file(const std::string& p) {
        auto b = rt::read_file(p);
        return b ? std::string(b->begin(), b->end()) : std::string("<missing>");
    }
    void metti(const std::string& p, const std::string& d) {
        ASSERT_TRUE(rt::write_file_atomic(p, d));
    }
    svc::Fakes fakes;
    std::string cartella;
    FileLavoro lavoro;
};

TEST_F(Archivio, SavedProgramRoundTripsByteForByte) {
    const std::string pra = programma(3, "3"), prb = programma(3, "");
    metti(lavoro.pra, pra);
    metti(lavoro.prb, prb);
    metti(lavoro.txt, "somma\r\n");
    const std::string x = cartella + "/somma.prg";
    ASSERT_TRUE(salva_programma(lavoro, x));
    EXPECT_EQ(file(cartella + "/somma.prg"), pra);
    EXPECT_EQ(file(cartella + "/somma.pr1"), prb);
    EXPECT_EQ(file(cartella + "/somma.txt"), "somma\r\n");

    // Without a comment the set's X.txt goes, once the user said yes to it.
    rt::remove_file(lavoro.txt);
    const auto toccati = toccati_programma(lavoro, x);
    ASSERT_TRUE(toccati);
    EXPECT_EQ(toccati->sovrascritti,
              (std::vector<std::string>{cartella + "/somma.prg", cartella + "/somma.pr1"}));
    EXPECT_EQ(toccati->rimossi, std::vector<std::string>{cartella + "/somma.txt"});
    ASSERT_TRUE(salva_programma(lavoro, x, *toccati));
    EXPECT_EQ(file(cartella + "/somma.txt"), "<missing>");

    // Loading it back over another program.
    metti(lavoro.pra, programma(1, "1"));
    metti(lavoro.txt, "old\r\n");
    ASSERT_TRUE(carica_programma(lavoro, x));
    EXPECT_EQ(file(lavoro.pra), pra);
    EXPECT_EQ(file(lavoro.prb), prb);
    EXPECT_EQ(file(lavoro.txt), "<missing>");
}

// A program save changes a file already at a name of its set only where the
// user said yes to that change: any other, a file put there after the
// question or a change of another kind, stops it before anything changes,
// naming the file.
TEST_F(Archivio, AProgramSaveChangesOnlyTheFilesItWasAllowedTo) {
    const std::string pra = programma(2, "2"), prb = programma(2, "");
    metti(lavoro.pra, pra);
    metti(lavoro.prb, prb);
    const std::string x = cartella + "/x.prg", x1 = cartella + "/x.pr1", xt = cartella + "/x.txt";
    struct Caso {
        const char* nome;
        bool commento;
        FileToccati consentiti;
        std::string rifiutato;  // empty: the save goes through
    } casi[] = {
        {"nothing allowed", false, {}, x},
        {"the comment's removal asked, a comment there now", true, {x, {x, x1}, {xt}, {}}, xt},
        {"its writing asked, no comment now", false, {x, {x, x1, xt}, {}, {}}, xt},
        {"the companions not asked", false, {x, {x}, {}, {}}, x1},
        {"all asked", false, {x, {x, x1}, {xt}, {}}, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        metti(x, "vecchio prg");
        metti(x1, "vecchio pr1");
        metti(xt, std::string(500, 'n'));
        if (c.commento)
            metti(lavoro.txt, "commento\r\n");
        else
            rt::remove_file(lavoro.txt);
        FileNonRiuscito mancato;
        const bool salvato = salva_programma(lavoro, x, c.consentiti, &mancato);
        EXPECT_EQ(salvato, c.rifiutato.empty());
        if (!c.rifiutato.empty()) {
            EXPECT_EQ(mancato.percorso, c.rifiutato);
            EXPECT_EQ(mancato.errore, EEXIST);
            EXPECT_EQ(file(x), "vecchio prg");
            EXPECT_EQ(file(x1), "vecchio pr1");
            EXPECT_EQ(file(xt), std::string(500, 'n'));
        } else {
            EXPECT_EQ(file(x), pra);
            EXPECT_EQ(file(x1), prb);
            EXPECT_EQ(file(xt), "<missing>");
        }
    }
    // New names are written without a word: nothing there is changed.
    rt::remove_file(lavoro.txt);
    EXPECT_TRUE(salva_programma(lavoro, cartella + "/nuovo.prg"));
}

// The text file a saved program takes as its comment at its load, and so
// the program a text saved at that name becomes the comment of.
TEST_F(Archivio, TheProgramOfAComment) {
    metti(cartella + "/nota.prg", "p");
    metti(cartella + "/GRANDE.PRG", "p");
    // As the load takes them: X.txt first, whatever the program's case, else
    // the comment in the case of the program's extension.
    EXPECT_EQ(programma_del_commento(cartella + "/nota.txt"), cartella + "/nota.prg");
    EXPECT_EQ(programma_del_commento(cartella + "/GRANDE.TXT"), cartella + "/GRANDE.PRG");
    EXPECT_EQ(programma_del_commento(cartella + "/GRANDE.txt"), cartella + "/GRANDE.PRG");
    metti(cartella + "/GRANDE.txt", "c");
    EXPECT_EQ(programma_del_commento(cartella + "/GRANDE.TXT"), "");
    EXPECT_EQ(programma_del_commento(cartella + "/nota.TXT"), "");
    EXPECT_EQ(programma_del_commento(cartella + "/altra.txt"), "");
    EXPECT_EQ(programma_del_commento(cartella + "/nota.pr1"), "");
}

// A program saved elsewhere with upper-case extensions loads with its
// companions in the same letter case.
TEST_F(Archivio, UpperCaseExtensionsFindTheirCompanions) {
    const std::string pra = programma(2, "2"), prb = programma(2, "");
    metti(cartella + "/GRANDE.PRG", pra);
    metti(cartella + "/GRANDE.PR1", prb);
    metti(cartella + "/GRANDE.TXT", "nota\r\n");
    ASSERT_TRUE(carica_programma(lavoro, cartella + "/GRANDE.PRG"));
    EXPECT_EQ(file(lavoro.pra), pra);
    EXPECT_EQ(file(lavoro.prb), prb);
    EXPECT_EQ(file(lavoro.txt), "nota\r\n");

    // Without its .PR1 it is refused and the working files stay.
    rt::remove_file(cartella + "/GRANDE.PR1");
    EXPECT_FALSE(carica_programma(lavoro, cartella + "/GRANDE.PRG"));
    EXPECT_EQ(file(lavoro.prb), prb);
}

TEST_F(Archivio, AProgramWhoseCountDoesNotFitIsRefusedAndNothingChanges) {
    const std::string pra = programma(2, "2"), prb = programma(2, "");
    metti(lavoro.pra, pra);
    metti(lavoro.prb, prb);
    struct Caso {
        const char* nome;
        std::string prg, pr1;
    } casi[] = {
        {"count beyond the lines", programma(2, "5"), programma(5, "")},
        {"listing too short", programma(4, "4"), programma(2, "")},
        {"count not a number", programma(2, "x2"), programma(2, "")},
        {"empty file", "", ""},
    };
    for (const Caso& c : casi) {
        metti(cartella + "/bad.prg", c.prg);
        metti(cartella + "/bad.pr1", c.pr1);
        EXPECT_FALSE(carica_programma(lavoro, cartella + "/bad.prg")) << c.nome;
        EXPECT_EQ(file(lavoro.pra), pra) << c.nome;
        EXPECT_EQ(file(lavoro.prb), prb) << c.nome;
    }
    EXPECT_FALSE(carica_programma(lavoro, cartella + "/missing.prg"));
}

TEST_F(Archivio, TapesLoadOnlyWithACountTheirSizeHolds) {
    const std::string tape = cartella + "/tape.rg1";
    const std::string vecchio = rec("2", 112) + rec("", 112) + rec("uno", 112);
    metti(tape, vecchio);
    ASSERT_TRUE(salva_tape(tape, cartella + "/a.rgs", rt::Seen{}));
    EXPECT_EQ(file(cartella + "/a.rgs"), vecchio);

    metti(cartella + "/b.rgs", rec("4", 112) + rec("", 112) + rec("x", 112));
    EXPECT_FALSE(carica_tape(cartella + "/b.rgs", tape));
    metti(cartella + "/c.rgs", rec("0", 112) + rec("", 112));
    EXPECT_FALSE(carica_tape(cartella + "/c.rgs", tape));
    EXPECT_EQ(file(tape), vecchio);

    const std::string nuovo = rec("3", 112) + rec("", 112) + rec("a", 112) + rec("b", 112);
    metti(cartella + "/d.rgs", nuovo);
    EXPECT_TRUE(carica_tape(cartella + "/d.rgs", tape));
    EXPECT_EQ(file(tape), nuovo);
}

TEST(PezziPercorso, CutsByCharacters) {
    EXPECT_TRUE(pezzi_percorso("", 28).empty());
    EXPECT_EQ(pezzi_percorso("/home/u/a.prg", 28), std::vector<std::string>{"/home/u/a.prg"});
    const std::string lungo = "/home/utente/documenti/programmi/somma.prg";  // 42 characters
    EXPECT_EQ(pezzi_percorso(lungo, 28),
              (std::vector<std::string>{lungo.substr(0, 28), lungo.substr(28)}));
    EXPECT_EQ(pezzi_percorso(lungo, 24).size(), 2u);
    EXPECT_EQ(pezzi_percorso("/più/è", 3), (std::vector<std::string>{"/pi", "ù/è"}));
}

}  // namespace
}  // namespace calc
