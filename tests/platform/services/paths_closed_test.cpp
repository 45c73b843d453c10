// The data folder through the real paths service when it is closed to its
// user: at start, or for a moment at a path looked up, a file read or a file
// written. It stays the one folder of the run: the calls of the closed moment
// fail, every later read and write goes to it, and the last-resort folder is
// never made. Only a start where the folder cannot be made takes the last
// resort, and says so. A superuser reads and writes a closed folder all the
// same, so each case runs again in a child as an ordinary user
// (come_utente::cartella_del_caso).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/services/posix.h"
#include "temp_folder.h"
#include "tests/support/come_utente.h"

namespace {

// The start's problem as "folder: the system's reason".
std::string detto(const svc::Paths::FolderProblem& p) {
    return p.empty() ? std::string() : p.folder + ": " + std::strerror(p.error);
}

namespace fs = std::filesystem;
using svc_test::read_text;
using svc_test::write_text;

// The environment of the cases: the data folder under <folder>/data, the
// last resort under <folder>/tmp.
svc::UserEnv env_in(const std::string& folder) {
    svc::UserEnv env;
    env.xdg_data_home = folder + "/data";
    env.home = folder + "/home";
    env.uid = static_cast<unsigned>(::getuid());
    env.temp_base = folder + "/tmp";
    fs::create_directories(env.temp_base);
    return env;
}

std::string stand_in_of(const std::string& folder) {
    return folder + "/tmp/quorvant-" + std::to_string(::getuid());
}

bool nothing_in_temp(const std::string& folder) {
    return fs::is_empty(folder + "/tmp");
}

enum class Call { kLookedUp, kRead, kWritten };
const char* name_of(Call call) {
    return call == Call::kLookedUp ? "path looked up"
           : call == Call::kRead   ? "file read"
                                   : "file written";
}

// The folder closed for a moment, itself or the one above it, at each kind of
// call: that call fails, and once the folder is open again every read and
// write of the run goes to it, made again where it went missing since.
TEST(DataFolderClosedForAMoment, StaysTheFolderOfTheRun) {
    const std::string folder = come_utente::cartella_del_caso();
    if (folder.empty()) return;
    if (::geteuid() == 0) GTEST_SKIP() << "still root in the child";
    for (const bool above : {false, true}) {
        for (const Call call : {Call::kLookedUp, Call::kRead, Call::kWritten}) {
            SCOPED_TRACE(std::string(name_of(call)) + (above ? ", the folder above closed" : ""));
            const std::string base = folder + "/" + (above ? "above-" : "") + name_of(call);
            svc::UserEnv env = env_in(base);
            svc::RealPaths paths("/opt", env);
            const std::string data = base + "/data/quorvant";
            ASSERT_EQ(paths.program_folder(), data);
            svc::FileStore store(paths.program_folder() + "/store.txt");
            store.save("Quorvant", "s", "k", "before");
            ASSERT_TRUE(svc::write_file_replacing(paths.windows_folder() + "/Formule.txt", "1"));

            const std::string closed = above ? base + "/data" : data;
            ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
            switch (call) {
                case Call::kLookedUp:
                    EXPECT_EQ(paths.program_folder(), data);
                    EXPECT_EQ(paths.windows_folder(), data + "/windows");
                    EXPECT_EQ(paths.documents_folder(), base + "/home/Documents");
                    EXPECT_EQ(detto(paths.folder_problem()), "");
                    break;
                case Call::kRead:
                    EXPECT_EQ(store.get("Quorvant", "s", "k", "unread"), "unread");
                    EXPECT_EQ(read_text(paths.windows_folder() + "/Formule.txt"), "");
                    break;
                case Call::kWritten:
                    store.save("Quorvant", "s", "k", "lost");
                    EXPECT_FALSE(
                        svc::write_file_replacing(paths.windows_folder() + "/Formule.txt", "lost"));
                    break;
            }
            ASSERT_EQ(::chmod(closed.c_str(), 0700), 0);

            EXPECT_EQ(paths.program_folder(), data);
            EXPECT_EQ(detto(paths.folder_problem()), "");
            EXPECT_EQ(store.get("Quorvant", "s", "k").value, "before");
            store.save("Quorvant", "s", "k", "after");
            EXPECT_TRUE(svc::write_file_replacing(paths.windows_folder() + "/Formule.txt", "2"));
            EXPECT_EQ(read_text(data + "/store.txt"), "Quorvant\\s\\k=after\n");
            EXPECT_EQ(read_text(data + "/windows/Formule.txt"), "2");

            // Removed while the program runs: made again at the same place.
            fs::remove_all(data);
            EXPECT_EQ(paths.windows_folder(), data + "/windows");
            EXPECT_TRUE(svc::write_file_replacing(paths.windows_folder() + "/Formule.txt", "3"));
            EXPECT_EQ(read_text(data + "/windows/Formule.txt"), "3");
            EXPECT_TRUE(nothing_in_temp(base)) << "the last resort was made";
        }
    }
}

// At start: a data folder that is there but closed, or behind a closed folder
// of the user's (a link on the way or not), is the folder of the run, said by
// nobody as moved; one that
// cannot be made, or lies behind another user's folder, gives way to the last
// resort, which is said.
TEST(DataFolderAtStart, ClosedIsStillTheFolderWhatCannotBeMadeIsNot) {
    // Another user's closed home: only root can make one for the child.
    const std::string folder = come_utente::cartella_del_caso([](const std::string& f) {
        if (::geteuid() != 0) return;
        fs::create_directories(f + "/foreign/home");
        ::chmod((f + "/foreign/home").c_str(), 0700);
        ::chown((f + "/foreign").c_str(), come_utente::kNessuno, come_utente::kNessuno);
    });
    if (folder.empty()) return;
    if (::geteuid() == 0) GTEST_SKIP() << "still root in the child";
    struct Case {
        const char* what;
        std::function<void(svc::UserEnv&, const std::string& base)> set;
        std::string closed;  // made, then closed before the start
        bool stand_in;
        std::string problem;  // after the base folder
    };
    const Case cases[] = {
        {"the data folder closed", {}, "/data/quorvant", false, ""},
        {"the folder above closed", {}, "/data", false, ""},
        {"the home closed",
         [](svc::UserEnv& env, const std::string&) { env.xdg_data_home.clear(); }, "/home", false,
         ""},
        {"a link on the way, a folder behind it closed",
         [](svc::UserEnv& env, const std::string& base) {
             // XDG_DATA_HOME=~/dl, dl -> ~/.local/share, ~/.local closed.
             fs::create_directory_symlink(base + "/home/.local/share", base + "/dl");
             env.xdg_data_home = base + "/dl";
         },
         "/home/.local", false, ""},
        {"a read-only home",
         [](svc::UserEnv& env, const std::string& base) {
             env.xdg_data_home.clear();
             fs::create_directories(base + "/home");
             ::chmod((base + "/home").c_str(), 0555);
         },
         "", true, "/home/.local/share/quorvant: Permission denied"},
        {"no home",
         [](svc::UserEnv& env, const std::string&) {
             env.xdg_data_home.clear();
             env.home.clear();
         },
         "", true, "$HOME: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = folder + "/" + c.what;
        svc::UserEnv env = env_in(base);
        if (c.set) c.set(env, base);
        if (!c.closed.empty()) {
            fs::create_directories(base + "/data/quorvant");
            fs::create_directories(base + "/home/.local/share/quorvant");
            write_text(base + c.closed + "/kept", "x");
            ASSERT_EQ(::chmod((base + c.closed).c_str(), 0), 0);
        }
        svc::RealPaths paths("/opt", env);
        const std::string problem =
            c.problem.empty() || c.problem[0] == '$' ? c.problem : base + c.problem;
        EXPECT_EQ(detto(paths.folder_problem()), problem);
        const std::string data = c.stand_in ? stand_in_of(base) : svc::preferred_user_folder(env);
        EXPECT_EQ(paths.program_folder(), data);
        if (!c.closed.empty()) {
            svc::FileStore store(paths.program_folder() + "/store.txt");
            EXPECT_EQ(store.get("a", "b", "c", "unread"), "unread");
            ASSERT_EQ(::chmod((base + c.closed).c_str(), 0700), 0);
            store.save("a", "b", "c", "d");
            EXPECT_EQ(read_text(data + "/store.txt"), "a\\b\\c=d\n");
            EXPECT_EQ(read_text(base + c.closed + "/kept"), "x");
            EXPECT_TRUE(nothing_in_temp(base)) << "the last resort was made";
        } else {
            EXPECT_TRUE(fs::is_directory(data));
            EXPECT_TRUE(svc::write_file_replacing(paths.windows_folder() + "/f", "x"));
            EXPECT_EQ(read_text(data + "/windows/f"), "x");
        }
        EXPECT_EQ(detto(paths.folder_problem()), problem);  // the start's, all the run
        ::chmod((base + "/home").c_str(), 0700);
    }
    if (fs::exists(folder + "/foreign")) {
        // A home behind another user's closed folder cannot be made: the last
        // resort, as before.
        svc::UserEnv env = env_in(folder + "/foreign");
        env.xdg_data_home.clear();
        svc::RealPaths paths("/opt", env);
        EXPECT_EQ(paths.program_folder(), stand_in_of(folder + "/foreign"));
        EXPECT_EQ(detto(paths.folder_problem()),
                  folder + "/foreign/home/.local/share/quorvant: Permission denied");
    }
}

}  // namespace
