// The suite's data folder that is not there and cannot be made (a home its
// user may not write, one on a read-only file system, one that is a file):
// the start says so, with the cause of the failed making, and each write of
// the suite's files that fails for it is told with its file and that cause,
// never as a file not found. Made as soon as it can be, the folder takes the
// writes again. The paths are the real ones of a program of the suite.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alarms/model/archivio.h"
#include "alarms/model/suite.h"
#include "platform/services/posix.h"
#include "tests/alarms/model/model_fixture.h"
#include "tests/support/come_utente.h"

namespace {

namespace fs = std::filesystem;

// What the suite says in the language `lingua` with the home `home`: its
// start's message, then the failures of the editor's SAVE (the backup copy)
// and of a write of Tempallo.dat.
struct Detto {
    std::string avvio, backup, dati;
};

Detto detto_con_casa(const std::string& home, const char* lingua, const std::string& temp) {
    svc::UserEnv env;
    env.uid = static_cast<unsigned>(::getuid());
    env.home = home;
    env.temp_base = temp;
    auto& servizi = svc::get();
    servizi.paths = std::make_shared<svc::RealPaths>(servizi.paths->install_folder(), env,
                                                     svc::FolderChoice{false, {}});
    alarms::imposta_lingua(lingua);
    Detto d;
    d.avvio = alarms::avviso_cartella();
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    t.allarmi[1].testo = "Dentist";
    if (!alarms::scrivi_tabella(t, alarms::percorso_backup())) d.backup = alarms::testo_guasto();
    if (!alarms::ordina_salva(t)) d.dati = alarms::testo_guasto();
    return d;
}

struct Causa {
    const char* lingua;
    const char* avvio;  // text 200
    const char* motivo;
};

// The texts as the suite's table holds them, and the reasons as the
// calculator's table does.
const Causa kNonCreabile[] = {
    {"it",
     "La cartella dei dati non si pu\u00F2 creare, nessun appuntamento vi si pu\u00F2 salvare: ",
     "Autorizzazione negata"},
    {"de",
     "Der Datenordner kann nicht angelegt werden, kein Termin kann darin gespeichert werden: ",
     "Zugriff verweigert"},
};

void atteso(const Detto& d, const std::string& home, const char* avvio, const char* motivo) {
    const std::string cartella = home + "/.local/share/quorvant";
    EXPECT_EQ(d.avvio, avvio + cartella + ": " + motivo);
    EXPECT_EQ(d.backup, cartella + "/backup_di_Tempallo.dat: " + motivo);
    EXPECT_EQ(d.dati, cartella + "/Tempallo.dat: " + motivo);
}

class DataFolderNotMade : public edtest::ModelTest {};

// A home its user may not write, and one that is a file; the first made
// writable again takes the writes at once.
TEST_F(DataFolderNotMade, TheStartAndEachWriteTellTheCause) {
    const std::string caso = come_utente::cartella_del_caso();
    if (caso.empty()) return;  // run again as an ordinary user
    const std::string temp = caso + "/tmp";
    fs::create_directories(temp);
    const std::string chiusa = caso + "/read-only";
    fs::create_directories(chiusa);
    ASSERT_EQ(::chmod(chiusa.c_str(), 0555), 0);
    for (const Causa& c : kNonCreabile) {
        SCOPED_TRACE(c.lingua);
        atteso(detto_con_casa(chiusa, c.lingua, temp), chiusa, c.avvio, c.motivo);
    }
    // A file in the home's place: each file is told by the system's own
    // cause (a folder on the way that is a file; the read of Tempallo.dat
    // before a write of the backup fails first), the start says it as well.
    const std::string file = caso + "/a-file";
    ASSERT_TRUE(rt::write_file_atomic(file, "x"));
    const Detto d = detto_con_casa(file, "en", temp);
    const std::string cartella = file + "/.local/share/quorvant";
    EXPECT_EQ(d.avvio, "The data folder cannot be made, no appointment can be saved in it: " +
                           cartella + ": Path not found");
    EXPECT_EQ(d.backup, cartella + "/Tempallo.dat: Path not found");
    EXPECT_EQ(d.dati, cartella + "/Tempallo.dat: Path not found");

    ASSERT_EQ(::chmod(chiusa.c_str(), 0755), 0);
    const Detto aperta = detto_con_casa(chiusa, "it", temp);
    EXPECT_EQ(aperta.backup, "");
    EXPECT_EQ(aperta.dati, "");
    EXPECT_TRUE(fs::is_regular_file(chiusa + "/.local/share/quorvant/Tempallo.dat"));
    EXPECT_TRUE(fs::is_empty(temp)) << "a folder was made in the temporary folder";
}

// A home on a read-only file system (a read-only mount of it, in a mount
// namespace of a child's own): the same, its reason "read-only file system".
TEST_F(DataFolderNotMade, AHomeOnAReadOnlyFileSystemIsToldAsSuch) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs the superuser";
    std::string pattern = processo_reale::temp_folder() + "/quorvant-ro-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string base = pattern, home = base + "/home", temp = base + "/tmp";
    fs::create_directories(home);
    fs::create_directories(temp);
    int canale[2];
    ASSERT_EQ(::pipe(canale), 0);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        ::close(canale[0]);
        // The child's own mounts: the home read-only there alone.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(home.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, home.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            ::_exit(2);
        std::string detti;
        for (const char* lingua : {"it", "en"}) {
            const Detto d = detto_con_casa(home, lingua, temp);
            for (const std::string& s : {d.avvio, d.backup, d.dati})
                detti += s + '\n';
        }
        const bool scritto =
            ::write(canale[1], detti.data(), detti.size()) == static_cast<ssize_t>(detti.size());
        ::_exit(scritto ? 0 : 1);
    }
    ::close(canale[1]);
    std::string detti;
    char buffer[4096];
    for (ssize_t n; (n = ::read(canale[0], buffer, sizeof buffer)) > 0;)
        detti.append(buffer, static_cast<std::size_t>(n));
    ::close(canale[0]);
    int stato = 0;
    ASSERT_EQ(::waitpid(figlio, &stato, 0), figlio);
    std::error_code ec;
    fs::remove_all(base, ec);
    if (WIFEXITED(stato) && WEXITSTATUS(stato) == 2) GTEST_SKIP() << "no read-only mount here";
    ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    const std::string cartella = home + "/.local/share/quorvant";
    const std::string it = "File system di sola lettura", en = "Read-only file system";
    EXPECT_EQ(detti,
              "La cartella dei dati non si pu\u00F2 creare, nessun appuntamento vi si pu\u00F2 "
              "salvare: " +
                  cartella + ": " + it + "\n" + cartella + "/backup_di_Tempallo.dat: " + it + "\n" +
                  cartella + "/Tempallo.dat: " + it + "\n" +
                  "The data folder cannot be made, no appointment can be saved in it: " + cartella +
                  ": " + en + "\n" + cartella + "/backup_di_Tempallo.dat: " + en + "\n" + cartella +
                  "/Tempallo.dat: " + en + "\n");
}

}  // namespace
