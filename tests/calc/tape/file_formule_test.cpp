// Formula files of the user's choice: one-level and range files and their
// flags files to the byte, loads into another level, and bad files that
// change nothing.
#include "calc/tape/file_formule.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/services/real.h"
#include "tests/support/processo_reale.h"

namespace calc {
namespace {

rt::Bytes b(std::string_view s) {
    return rt::Bytes(s.begin(), s.end());
}

// A flags file of `n` records, all 0 but those listed as -1.
rt::Bytes flag(std::size_t n, std::initializer_list<std::size_t> accesi) {
    rt::Bytes f(2 * n, 0);
    for (std::size_t r : accesi)
        f[2 * (r - 1)] = f[2 * (r - 1) + 1] = 0xFF;
    return f;
}

const char* kVuoti = "#|#|#|#|#|#|#|#|";  // eight empty boxes

class FileFormule : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        reset_shared();
    }
    std::string percorso(const char* nome) { return fakes.paths->program_folder() + "\\" + nome; }
    svc::Fakes fakes;
};

TEST_F(FileFormule, OneLevelFileAndFlagsToTheByte) {
    Shared s;
    s.formule[4] = "x+1";
    s.caselle[4][0] = "2";
    s.registri_inferiori[4][7] = "y";
    s.formula_controllata[4] = -1;
    s.caselle_controllate[4][1] = -1;
    s.inferiori_controllati[4][7] = -1;
    s.formula_controllata[5] = -1;  // another level: not in the file
    EXPECT_EQ(file_formule::contenuto_livello(s, 4), b(" 4>x+1#2#|#|#|#|#|#|#|#y|@\r\n"));
    rt::RecordBuffer f(2);
    file_formule::scrivi_flag_livello(f, s, 4);
    EXPECT_EQ(f.bytes(), flag(134, {5, 41, 134}));
}

TEST_F(FileFormule, RangeFileAndFlagsToTheByte) {
    Shared s;
    s.formule[2] = "a";
    s.formule[3] = "b#c";          // a separator inside a text is escaped
    s.caselle[3][0] = "\xC3\xA8";  // one Windows-1252 byte
    for (int i = 0; i <= 10; ++i)
        s.formula_controllata[i] = -1;
    s.caselle_controllate[2][0] = -1;
    s.inferiori_controllati[3][7] = -1;
    EXPECT_EQ(file_formule::contenuto_intervallo(s, 2, 3),
              b(std::string("a#") + kVuoti + "@b\\#c#\xE8#|#|#|#|#|#|#|#|@\r\n"));
    rt::RecordBuffer f(2);
    file_formule::scrivi_flag_intervallo(f, s, 2, 3);
    // Formula flags of levels 2 to 10 at 3 to 11; box 0 of level 2 at
    // 12 + 14; lower register 7 of level 3 at 99 + 14 + 8 + 7.
    EXPECT_EQ(f.bytes(), flag(128, {3, 4, 5, 6, 7, 8, 9, 10, 11, 26, 128}));
}

TEST_F(FileFormule, NamesOfRangeAndFlagsFiles) {
    struct Caso {
        const char* percorso;
        int primo, ultimo;
        const char* nome;
    };
    const Caso casi[] = {
        {"C:\\f\\N.fml", 0, 10, "C:\\f\\N(11).fml"},
        {"N.fml", 3, 4, "N(2).fml"},
        {"N(7).fml", 3, 4, "N(7).fml"},
        {"N(7).FML", 3, 4, "N(7).FML"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(file_formule::nome_intervallo(c.percorso, c.primo, c.ultimo), c.nome);
    EXPECT_EQ(file_formule::percorso_flag("N(11).fml"), "N(11).fm1");
    EXPECT_TRUE(file_formule::e_intervallo("a(3).FmL"));
    EXPECT_FALSE(file_formule::e_intervallo("a3.fml"));
}

TEST_F(FileFormule, OneLevelLoadsIntoTheChosenLevelWithItsSourceFlags) {
    const rt::Bytes file = b(" 2>sin(x)#1#a|#|#|#|#|#|#|#z\\|w|@\r\n");
    Shared s;
    s.formule[5] = "old";
    s.formule[2] = "stays";
    ASSERT_TRUE(file_formule::leggi_livello(file, flag(113, {3, 27, 113}), s, 5));
    EXPECT_EQ(s.formule[5], "sin(x)");
    EXPECT_EQ(s.caselle[5][0], "1");
    EXPECT_EQ(s.registri_inferiori[5][0], "a");
    EXPECT_EQ(s.registri_inferiori[5][7], "z|w");
    EXPECT_EQ(s.formule[2], "stays");
    EXPECT_EQ(s.formula_controllata[5], -1);       // record 2 + 1
    EXPECT_EQ(s.caselle_controllate[5][1], -1);    // record 12 + 14 + 1
    EXPECT_EQ(s.inferiori_controllati[5][0], -1);  // record 99 + 14
    EXPECT_EQ(s.inferiori_controllati[5][1], 0);
    // Without a flags file the flags are 0.
    s.formula_controllata[6] = -1;
    ASSERT_TRUE(file_formule::leggi_livello(file, std::nullopt, s, 6));
    EXPECT_EQ(s.formula_controllata[6], 0);
}

TEST_F(FileFormule, RangeLoadWrapsAfterLevelTenWithFlagsZero) {
    Shared s;
    for (int i = 0; i <= 10; ++i)
        s.formule[i] = "f" + std::to_string(i);
    const rt::Bytes file = file_formule::contenuto_intervallo(s, 0, 10);
    Shared d;
    d.formula_controllata.fill(-1);
    d.caselle_controllate[3].fill(-1);
    ASSERT_TRUE(file_formule::leggi_intervallo(file, d, 3));
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(d.formule[(i + 3) % 11], "f" + std::to_string(i));
        EXPECT_EQ(d.formula_controllata[i], 0);
    }
    EXPECT_EQ(d.caselle_controllate[3][0], 0);
    EXPECT_EQ(d.formule[11], "");
}

TEST_F(FileFormule, BadFilesChangeNothing) {
    const std::pair<const char*, rt::Bytes> livelli[] = {
        {"empty", {}},
        {"no level", b("x#|@\r\n")},
        {"level 11", b(" 11>x#|@\r\n")},
        {"level -1", b("-1>x#|@\r\n")},
        {"level 2.5", b(" 2.5>x#|@\r\n")},
        // Beyond an int: refused, never cast (the sanitizer build checks).
        {"level 4294967300", b(" 4294967300>x#|@\r\n")},
        {"level 1E+300", b(" 1E+300>x#|@\r\n")},
        {"level -1E+300", b("-1E+300>x#|@\r\n")},
        {"not a number", b("abc>x#|@\r\n")},
        {"no items", b(" 3>x#|\r\n")},
        {"garbage", rt::Bytes(300, 0xA5)},
    };
    Shared s;
    s.formule[4] = "keep";
    s.formula_controllata[4] = -1;
    for (const auto& [nome, bytes] : livelli) {
        Shared d = s;
        EXPECT_FALSE(file_formule::leggi_livello(bytes, std::nullopt, d, 4)) << nome;
        EXPECT_EQ(d.formule, s.formule) << nome;
        EXPECT_EQ(d.formula_controllata, s.formula_controllata) << nome;
    }
    Shared d = s;
    EXPECT_FALSE(file_formule::leggi_intervallo(b("no levels\r\n"), d, 4));
    EXPECT_FALSE(file_formule::leggi_intervallo({}, d, 4));
    EXPECT_FALSE(file_formule::leggi_livello(b(" 1>x@"), std::nullopt, d, 11));
    EXPECT_EQ(d.formule, s.formule);
}

TEST_F(FileFormule, FilesRoundTripAndAMissingFlagsFileIsNotCreated) {
    sh().formule[4] = "a@b|c\\d";
    sh().caselle[4][3] = "1,5";
    sh().caselle_controllate[4][3] = -1;
    const std::string p = percorso("uno.fml");
    ASSERT_TRUE(file_formule::salva(p, 4, 4));
    EXPECT_EQ(rt::read_file(rt::native_path(percorso("uno.fm1"))).value().size(), 2u * 134);
    Shared salvato = sh();
    reset_shared();
    ASSERT_TRUE(file_formule::carica(p, 7));
    EXPECT_EQ(sh().formule[7], salvato.formule[4]);
    EXPECT_EQ(sh().caselle[7], salvato.caselle[4]);
    EXPECT_EQ(sh().caselle_controllate[7][3], -1);

    // A range file through its name; flags load as 0.
    sh() = salvato;
    const std::string r = file_formule::nome_intervallo(percorso("tutte.fml"), 0, 10);
    ASSERT_TRUE(file_formule::salva(r, 0, 10));
    reset_shared();
    ASSERT_TRUE(file_formule::carica(r, 0));
    EXPECT_EQ(sh().formule[4], salvato.formule[4]);
    EXPECT_EQ(sh().caselle_controllate[4][3], 0);

    // A one-level file without flags file: loaded, and no flags file made.
    const std::string senza = percorso("senza.fml");
    ASSERT_TRUE(rt::write_file_atomic(rt::native_path(senza), b(" 0>q#|@\r\n")));
    ASSERT_TRUE(file_formule::carica(senza, 1));
    EXPECT_EQ(sh().formule[1], "q");
    EXPECT_FALSE(rt::look_up(rt::native_path(percorso("senza.fm1"))).yes());

    EXPECT_FALSE(file_formule::carica(percorso("missing.fml"), 0));
    EXPECT_FALSE(file_formule::salva(percorso("nowhere\\x.fml"), 0, 0));
    EXPECT_FALSE(file_formule::salva(percorso("x.fml"), 3, 2));
    EXPECT_FALSE(file_formule::salva(percorso("x.fml"), -1, 2));
}

// A formula save writes over a file there, its flags file too, only where
// the user said yes to it: a flags file of the user's beside a new name
// stops the save, which writes neither file.
TEST_F(FileFormule, ASaveWritesOverOnlyWhatTheUserAllowed) {
    const std::string p = percorso("suo.fml");
    const std::string flag = rt::native_path(percorso("suo.fm1"));
    ASSERT_TRUE(rt::write_file_atomic(flag, std::string("dell'utente")));
    const auto toccati = file_formule::toccati(p);
    ASSERT_TRUE(toccati);
    EXPECT_EQ(toccati->sovrascritti, std::vector<std::string>{flag});
    errno = 0;
    EXPECT_FALSE(file_formule::salva(p, 0, 0));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(rt::read_file(flag).value(), b("dell'utente"));
    EXPECT_FALSE(rt::look_up(rt::native_path(p)).yes());
    EXPECT_TRUE(file_formule::salva(p, 0, 0, *toccati));
    EXPECT_TRUE(rt::look_up(rt::native_path(p)).yes());
}

// Two calculators on one data folder save two levels into one formula file
// (the user said yes to writing over it in each) at the same moment: the
// first has read the flags file and not yet written when the second saves. Each save reads the
// flags of the other levels and writes them back, so the second's flag must survive the first's
// write.
TEST_F(FileFormule, TwoCalculatorsSavingLevelsOfOneFileKeepBothFlags) {
    svc::get().locks = svc::make_file_locks(fakes.paths->program_folder());
    const std::string file = percorso("f.fml");
    ASSERT_TRUE(file_formule::salva(file, 0, 0));
    int via[2], fatto[2];
    ASSERT_EQ(::pipe(via), 0);
    ASSERT_EQ(::pipe(fatto), 0);
    auto attendi = [](int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) == 1;
    };
    pid_t primo = ::fork();
    if (primo == 0) {
        // Between its read of the flags file and its write of the pair: the
        // other goes, and this one writes once the other is done, or after
        // 300 ms.
        bool fermato = false;
        rt::file_faults().size_limit = [&](const std::string&) -> std::optional<std::int64_t> {
            if (!fermato) {
                fermato = true;
                (void)!::write(via[1], "x", 1);
                attendi(fatto[0], 300);
            }
            return std::nullopt;
        };
        sh().formula_controllata[1] = -1;
        ::_exit(file_formule::salva(file, 1, 1, file_formule::toccati(file).value()) ? 0 : 1);
    }
    ASSERT_GT(primo, 0);
    pid_t secondo = ::fork();
    if (secondo == 0) {
        // The first at its step; the test's patience bounds only a first
        // that never gets there.
        if (!attendi(via[0], processo_reale::milliseconds_until(processo_reale::patience())))
            ::_exit(2);
        sh().formula_controllata[2] = -1;
        const bool ok = file_formule::salva(file, 2, 2, file_formule::toccati(file).value());
        (void)!::write(fatto[1], "x", 1);
        ::_exit(ok ? 0 : 1);
    }
    ASSERT_GT(secondo, 0);
    for (pid_t pid : {primo, secondo}) {
        int stato = 0;
        ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
    }
    for (int fd : {via[0], via[1], fatto[0], fatto[1]})
        ::close(fd);
    auto flag_file = rt::read_file(rt::native_path(file_formule::percorso_flag(file)));
    ASSERT_TRUE(flag_file);
    rt::RecordBuffer f(2, *flag_file);
    EXPECT_EQ(f.get_i16(2).value_or(0), -1);  // level 1
    EXPECT_EQ(f.get_i16(3).value_or(0), -1);  // level 2
}

}  // namespace
}  // namespace calc
