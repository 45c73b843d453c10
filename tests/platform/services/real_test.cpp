#include "platform/services/real.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/services/posix.h"
#include "temp_folder.h"
#include "tests/support/come_utente.h"
#include "tests/support/processo_reale.h"

namespace {

// The start's problem as "folder: the system's reason".
std::string detto(const svc::Paths::FolderProblem& p) {
    return p.empty() ? std::string() : p.folder + ": " + std::strerror(p.error);
}

using svc_test::read_text;
using svc_test::TempFolder;
using svc_test::write_text;

// Writes an executable shell script.
void write_script(const std::string& path, const std::string& body) {
    write_text(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

// Whether `done` holds, asked again every few milliseconds: the state of a
// process the test started, or of a file it writes. The test's patience
// bounds only a program that never gets there.
template <typename Done>
bool wait_for(Done done) {
    return processo_reale::state_reached(done, processo_reale::patience());
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// ---- paths

// The data and the cache folders alike, each from its XDG variable: the
// environment's bytes as they are, a home named in bytes that are not UTF-8
// being that home.
TEST(UserFolder, ChosenFromXdgThenHomeThenThePasswordEntry) {
    struct Case {
        std::string xdg;
        std::string home;
        const char* passwd;
        std::string expected;
        std::string cache;
    };
    const Case cases[] = {
        {"/data", "/home/u", "/home/p", "/data/quorvant", "/data/quorvant"},
        {"/data/", "/home/u", "/home/p", "/data/quorvant", "/data/quorvant"},
        {"relative", "/home/u", "/home/p", "/home/u/.local/share/quorvant",
         "/home/u/.cache/quorvant"},
        {"", "/home/u", "/home/p", "/home/u/.local/share/quorvant", "/home/u/.cache/quorvant"},
        {"", "", "/home/p", "/home/p/.local/share/quorvant", "/home/p/.cache/quorvant"},
        {"", "not/absolute", "/home/p", "/home/p/.local/share/quorvant", "/home/p/.cache/quorvant"},
        {"", "/", "", "/.local/share/quorvant", "/.cache/quorvant"},
        {"", "/home/h\xFF\xFEme", "", "/home/h\xFF\xFEme/.local/share/quorvant",
         "/home/h\xFF\xFEme/.cache/quorvant"},
        {"/d\351ta", "/home/u", "", "/d\351ta/quorvant", "/d\351ta/quorvant"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        svc::UserEnv env;
        env.xdg_data_home = c.xdg;
        env.xdg_cache_home = c.xdg;
        env.home = c.home;
        env.passwd_home = c.passwd;
        EXPECT_EQ(svc::preferred_user_folder(env), c.expected) << c.xdg << "|" << c.home;
        EXPECT_EQ(svc::user_cache_folder(env), c.cache) << c.xdg << "|" << c.home;
    }
    svc::UserEnv env;
    env.uid = 1234;
    EXPECT_EQ(svc::fallback_user_folder(env), "/tmp/quorvant-1234");
}

TEST(UserFolder, CurrentEnvironmentWithoutHomeStillHasTheUsersFolder) {
    const char* saved = std::getenv("HOME");
    std::optional<std::string> home;
    if (saved != nullptr) home = saved;
    ::unsetenv("HOME");
    svc::UserEnv env = svc::current_user_env();
    if (home) ::setenv("HOME", home->c_str(), 1);
    EXPECT_EQ(env.home, "");
    EXPECT_EQ(env.uid, static_cast<unsigned>(::getuid()));
    svc::UserEnv none = env;
    none.xdg_data_home.clear();
    const std::string folder = svc::preferred_user_folder(none);
    EXPECT_TRUE(folder.empty() || (folder != "/" && folder.front() == '/'));
}

TEST(RealPaths, FoldersAreCreatedPrivateUnderTheDataHome) {
    TempFolder temp;
    svc::UserEnv env;
    env.xdg_data_home = temp / "data";
    env.home = temp / "home";
    env.uid = static_cast<unsigned>(::getuid());
    svc::RealPaths paths("/opt/quorvant/", env);
    EXPECT_EQ(paths.install_folder(), "/opt/quorvant");
    EXPECT_EQ(paths.program_folder(), temp / "data/quorvant");
    EXPECT_EQ(paths.windows_folder(), temp / "data/quorvant/windows");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "data/quorvant/windows"));
    EXPECT_EQ(mode_of(temp / "data/quorvant"), 0700u);
    EXPECT_EQ(paths.documents_folder(), temp / "home/Documents");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "home/Documents"));

    env.xdg_documents_dir = temp / "docs";
    EXPECT_EQ(svc::RealPaths("/opt", env).documents_folder(), temp / "docs");
}

TEST(RealPaths, NeverEmptyNorRootWhenNoHomeIsKnownOrUsable) {
    TempFolder temp;
    write_text(temp / "plain-file", "x");
    svc::UserEnv env;
    env.uid = static_cast<unsigned>(::getuid());
    env.temp_base = temp.path();
    const std::string fallback = temp / ("quorvant-" + std::to_string(env.uid));

    svc::RealPaths nothing("/opt", env);  // no XDG, no HOME, no password entry
    EXPECT_EQ(nothing.program_folder(), fallback);
    EXPECT_EQ(nothing.windows_folder(), fallback + "/windows");
    EXPECT_TRUE(std::filesystem::is_directory(fallback + "/windows"));
    EXPECT_EQ(mode_of(fallback), 0700u);
    EXPECT_EQ(nothing.documents_folder(), fallback);

    env.home = temp / "plain-file";  // a home under which nothing can be made
    svc::RealPaths blocked("/opt", env);
    EXPECT_EQ(blocked.program_folder(), fallback);
    EXPECT_EQ(blocked.documents_folder(), fallback);
    // The move is said: the folder that failed and the system's reason.
    EXPECT_EQ(detto(blocked.folder_problem()),
              temp / "plain-file" + "/.local/share/quorvant: Not a directory");
    EXPECT_EQ(detto(nothing.folder_problem()), "$HOME: Permission denied");
    svc::UserEnv usable = env;
    usable.home = temp.path();
    EXPECT_TRUE(svc::RealPaths("/opt", usable).folder_problem().empty());

    // The fallback name taken by a link to elsewhere is not used.
    TempFolder other;
    svc::UserEnv env2 = env;
    env2.temp_base = other.path();
    const std::string taken = other / ("quorvant-" + std::to_string(env.uid));
    ::symlink(temp.path().c_str(), taken.c_str());
    const std::string chosen = svc::RealPaths("/opt", env2).program_folder();
    EXPECT_NE(chosen, taken);
    EXPECT_EQ(chosen.rfind(taken + "-", 0), 0u) << chosen;
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

// The stand-in is made once, in $TMPDIR where the user set one, and held
// open: removed during the run it is not made again, and where another's
// link then stands at its name, no write of the run goes through it, the
// store's included: each fails, with its reason.
TEST(RealPaths, AStandInGoneDuringTheRunIsAFailedWriteNeverOneThroughALink) {
    namespace fs = std::filesystem;
    TempFolder temp, elsewhere;
    const std::optional<std::string> tmpdir =
        std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    ::setenv("TMPDIR", (temp.path() + "/").c_str(), 1);
    svc::UserEnv env = svc::current_user_env();
    if (tmpdir) {
        ::setenv("TMPDIR", tmpdir->c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    EXPECT_EQ(env.temp_base, temp.path());
    env.xdg_data_home.clear();
    env.home.clear();
    env.passwd_home.clear();
    const std::string stand_in = temp / ("quorvant-" + std::to_string(env.uid));
    svc::RealPaths paths("/opt", env);
    ASSERT_EQ(paths.program_folder(), stand_in);
    svc::FileStore store(paths.program_folder() + "/store.txt");
    store.save("Tempallo", "posizione", "IconTray", "True");
    EXPECT_TRUE(rt::write_file_atomic(paths.windows_folder() + "/zi98d.dmc", "x"));
    EXPECT_EQ(read_text(stand_in + "/store.txt"), "Tempallo\\posizione\\IconTray=True\n");

    fs::remove_all(stand_in);
    fs::create_directory_symlink(elsewhere.path(), stand_in);
    EXPECT_EQ(paths.program_folder(), stand_in);
    errno = 0;
    EXPECT_FALSE(rt::write_file_atomic(paths.program_folder() + "/Tempallo.dat", "x"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(rt::write_file_atomic(paths.windows_folder() + "/zi98d.dmc", "x"));
    store.save("Tempallo", "posizione", "IconTray", "False");
    EXPECT_EQ(store.get("Tempallo", "posizione", "IconTray", "unread"), "unread");
    EXPECT_EQ(detto(paths.folder_problem()), "$HOME: Permission denied");
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// The suite's programs take the user's data folder whatever it allows: one
// that cannot be made or written stays their folder, no stand-in is made.
// One that cannot be made is told, with the cause of the failed making, as
// each look at it says until it is made; a run without a home is told, its
// folder one no write reaches. A folder handed over is taken as it is.
TEST(RealPaths, WithoutAStandInTheDataFolderIsTheUsersWhateverItAllows) {
    namespace fs = std::filesystem;
    TempFolder temp;
    svc::UserEnv env;
    env.uid = static_cast<unsigned>(::getuid());
    env.temp_base = temp / "tmp";
    fs::create_directories(env.temp_base);
    const svc::FolderChoice suite{false, {}};

    write_text(temp / "plain-file", "x");
    env.home = temp / "plain-file";  // nothing can be made under it
    svc::RealPaths blocked("/opt", env, suite);
    EXPECT_EQ(blocked.program_folder(), temp / "plain-file/.local/share/quorvant");
    EXPECT_EQ(detto(blocked.folder_problem()),
              temp / "plain-file" + "/.local/share/quorvant: Not a directory");
    EXPECT_EQ(detto(blocked.folder_missing()), detto(blocked.folder_problem()));
    EXPECT_FALSE(rt::write_file_atomic(blocked.program_folder() + "/Tempallo.dat", "x"));
    // The file made where the folder should be goes: the folder is made at
    // the next look, and nothing is missing any more.
    fs::remove(temp / "plain-file");
    fs::create_directories(temp / "plain-file");
    EXPECT_TRUE(blocked.folder_missing().empty());
    EXPECT_TRUE(fs::is_directory(temp / "plain-file/.local/share/quorvant"));
    EXPECT_TRUE(rt::write_file_atomic(blocked.program_folder() + "/Tempallo.dat", "x"));
    EXPECT_EQ(detto(blocked.folder_problem()),  // the start's, all the run
              temp / "plain-file" + "/.local/share/quorvant: Not a directory");

    env.home.clear();
    svc::RealPaths none("/opt", env, suite);
    EXPECT_EQ(detto(none.folder_problem()), "$HOME: Permission denied");
    EXPECT_FALSE(rt::write_file_atomic(none.program_folder() + "/Tempallo.dat", "x"));
    EXPECT_TRUE(fs::is_empty(env.temp_base));

    const svc::FolderChoice handed{false, temp / "handed/quorvant/"};
    svc::RealPaths given("/opt", env, handed);
    EXPECT_EQ(given.program_folder(), temp / "handed/quorvant");
    EXPECT_TRUE(given.folder_problem().empty());
    EXPECT_TRUE(fs::is_directory(temp / "handed/quorvant"));
}

// Where no fresh folder can be made beside a stand-in name that another user
// holds with a link, nothing is written through the link: the writes fail.
TEST(RealPaths, NoStandInOfItsOwnMeansWritesFailNeverThroughALink) {
    namespace fs = std::filesystem;
    const std::string caso = come_utente::cartella_del_caso([](const std::string& c) {
        const unsigned uid = ::geteuid() == 0 ? come_utente::kNessuno : ::getuid();
        fs::create_directory(c + "/shared");
        fs::create_directory(c + "/elsewhere");
        ::chmod((c + "/elsewhere").c_str(), 0777);
        fs::create_directory_symlink(c + "/elsewhere",
                                     c + "/shared/quorvant-" + std::to_string(uid));
        ::chmod((c + "/shared").c_str(), 0555);
    });
    if (caso.empty()) return;  // run again as an ordinary user
    svc::UserEnv env;          // no XDG, no HOME: the stand-in
    env.uid = static_cast<unsigned>(::getuid());
    env.temp_base = caso + "/shared";
    svc::RealPaths paths("/opt", env);
    EXPECT_FALSE(rt::write_file_atomic(paths.program_folder() + "/Tempallo.dat", "x"));
    EXPECT_FALSE(rt::write_file_atomic(paths.windows_folder() + "/zi98d.dmc", "x"));
    EXPECT_TRUE(fs::is_empty(caso + "/elsewhere"));
}

// ---- processes

TEST(RealProcesses, StartsAPathWithSpacesWithItsArgumentsVerbatim) {
    TempFolder temp;
    std::filesystem::create_directories(temp / "my tools");
    const std::string script = temp / "my tools/write marker.sh";
    const std::string marker = temp / "marker file.txt";
    write_script(script, "printf '%s|' \"$0\" \"$@\" > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"\n");

    svc::RealProcesses processes;
    std::optional<int> pid = processes.start(script, {marker, "two words", "$HOME;rm -rf x", ""},
                                             svc::WindowState::kNormal);
    ASSERT_TRUE(pid.has_value());
    ASSERT_TRUE(wait_for([&] { return !processes.running(*pid); }));
    EXPECT_EQ(read_text(marker), script + "|" + marker + "|two words|$HOME;rm -rf x||");
}

TEST(RealProcesses, RunningFollowsTheProgramToItsEnd) {
    TempFolder temp;
    const std::string script = temp / "wait.sh";
    const std::string go = temp / "go";
    write_script(script, "while [ ! -e \"$1\" ]; do sleep 0.01; done\n");
    svc::RealProcesses processes;
    std::optional<int> pid = processes.start(script, {go});
    ASSERT_TRUE(pid.has_value());
    EXPECT_TRUE(processes.running(*pid));
    write_text(go, "");
    EXPECT_TRUE(wait_for([&] { return !processes.running(*pid); }));
    EXPECT_FALSE(processes.running(*pid));
}

// The code a program exited with, or -1 for a signal: unknown while it runs.
TEST(RealProcesses, TellsAnExitFromAKill) {
    TempFolder temp;
    const std::string script = temp / "wait.sh";
    write_script(script, "sleep 30\n");
    svc::RealProcesses processes;
    std::optional<int> killed = processes.start(script, {});
    std::optional<int> done = processes.start("/bin/sh", {"-c", "exit 3"});
    ASSERT_TRUE(killed && done);
    EXPECT_EQ(processes.exit_code(*killed), std::nullopt);
    ::kill(*killed, SIGKILL);
    ASSERT_TRUE(wait_for([&] { return !processes.running(*killed) && !processes.running(*done); }));
    EXPECT_EQ(processes.exit_code(*killed), std::optional<int>(-1));
    EXPECT_EQ(processes.exit_code(*done), std::optional<int>(3));
}

TEST(RealProcesses, NothingStartsWithoutAnExecutableFile) {
    TempFolder temp;
    write_text(temp / "not executable.sh", "#!/bin/sh\n");
    svc::RealProcesses processes;
    EXPECT_EQ(processes.start(temp / "missing.exe", {}), std::nullopt);
    EXPECT_EQ(processes.start(temp / "not executable.sh", {}), std::nullopt);
    EXPECT_EQ(processes.start(temp.path(), {}), std::nullopt);  // a folder
    EXPECT_EQ(processes.start("", {}), std::nullopt);
}

// ---- sound and shell, with stand-in players that log their arguments

TEST(RealSound, PlaysAnExistingFileThroughThePlayer) {
    TempFolder temp;
    const std::string player = temp / "player";
    const std::string log = temp / "log";
    write_script(player, "printf '%s|' \"$@\" >> \"" + log + "\"\n");
    const std::string wave = temp / "a b.wav";
    write_text(wave, "RIFF");

    svc::RealSound sound(player);
    sound.play(temp / "missing.wav");
    sound.play(wave);
    ASSERT_TRUE(wait_for([&] { return !read_text(log).empty(); }));
    // A moment for a line that must not come (a player for the missing
    // file); it only delays the check and can fail no right program.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read_text(log), "-q|" + wave + "|");

    svc::RealSound no_player(temp / "no-such-player");
    no_player.play(wave);  // nothing happens
    svc::RealSound quiet;
    quiet.beep();
}

TEST(RealSound, ANewSoundCutsTheOneStillPlaying) {
    TempFolder temp;
    const std::string player = temp / "slow player";
    const std::string log = temp / "log";
    // Plays for 30 s in short steps (so a cut leaves nothing behind), except
    // "quick.wav"; notes when it is cut.
    write_script(player, "trap 'echo \"cut $2\" >> \"" + log + "\"; exit 0' TERM\n" +
                             "echo \"play $2\" >> \"" + log + "\"\n" +
                             "case \"$2\" in *quick.wav) exit 0;; esac\n" +
                             "i=0; while [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n");
    const std::string first = temp / "1.wav", second = temp / "2.wav", quick = temp / "quick.wav";
    for (const std::string& wave : {first, second, quick})
        write_text(wave, "");
    auto logged = [&](const std::string& line) {
        return wait_for([&] { return read_text(log).find(line + "\n") != std::string::npos; });
    };
    svc::RealSound sound(player);
    sound.play(first);
    ASSERT_TRUE(logged("play " + first));
    sound.play(second);
    ASSERT_TRUE(logged("play " + second));
    EXPECT_TRUE(logged("cut " + first));
    sound.play(quick);
    ASSERT_TRUE(logged("play " + quick));
    EXPECT_TRUE(logged("cut " + second));
    EXPECT_EQ(read_text(log).find("cut " + quick), std::string::npos);
}

TEST(RealShell, OpensOneTargetAsOneArgument) {
    TempFolder temp;
    const std::string opener = temp / "opener";
    const std::string log = temp / "log";
    write_script(opener, "printf '%s|' \"$@\" > \"" + log + "\"\n");
    svc::RealShell shell(opener);
    EXPECT_TRUE(shell.open("mailto:someone@example.com?subject=a b; echo x"));
    ASSERT_TRUE(wait_for([&] { return !read_text(log).empty(); }));
    EXPECT_EQ(read_text(log), "mailto:someone@example.com?subject=a b; echo x|");

    EXPECT_FALSE(svc::RealShell(temp / "no-such-opener").open("x"));
    EXPECT_FALSE(svc::RealShell("quorvant-no-such-opener-on-path").open("x"));
}

TEST(RealHelp, OpensTheHelpFileOrItsHtmlTwinAndIgnoresAMissingOne) {
    TempFolder temp;
    std::filesystem::create_directories(temp / "help");
    write_text(temp / "help/Quorvant.hlp", "");
    write_text(temp / "help/Quorv_en.html", "");
    auto shell = std::make_shared<svc::FakeShell>();
    svc::RealHelp help(temp.path(), shell);
    help.open("Quorvant.hlp");
    help.open("Quorv_en.hlp");
    help.open("Other.hlp");
    EXPECT_EQ(shell->opened,
              (std::vector<std::string>{temp / "help/Quorvant.hlp", temp / "help/Quorv_en.html"}));
}

// ---- clock, random and the assembled registry

TEST(RealServices, ClockRandomAndDefaults) {
    TempFolder temp;
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::optional<std::string> xdg;
    if (saved != nullptr) xdg = saved;
    ::setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
    svc::Registry real = svc::make_real_services("/opt/quorvant");
    if (xdg) {
        ::setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }

    EXPECT_EQ(real.paths->program_folder(), temp / "quorvant");
    real.store->save("Quorvant", "s", "k", "v");
    EXPECT_EQ(read_text(temp / "quorvant/store.txt"), "Quorvant\\s\\k=v\n");

    // The local time read between two reads of the system's seconds.
    const std::time_t before = std::time(nullptr);
    const double local_now = real.clock->local_seconds();
    const std::time_t after = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&before, &local);
    EXPECT_GE(local_now, static_cast<double>(before + local.tm_gmtoff));
    EXPECT_LT(local_now, static_cast<double>(after + local.tm_gmtoff + 1));
    const std::int64_t t0 = real.clock->ticks_ms();
    EXPECT_GE(real.clock->ticks_ms(), t0);

    real.random->reseed(42);
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) {
        const float r = real.random->next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        first.push_back(r);
    }
    real.random->reseed(42);
    EXPECT_EQ(real.random->next(), first[0]);

    real.clipboard->set_text("12.5");
    EXPECT_EQ(real.clipboard->text(), "12.5");
    EXPECT_EQ(real.dialogs->message("test message from the services tests"), 1);
}

TEST(RealServices, ExecutableFolderIsThisTestsFolder) {
    const std::string folder = svc::executable_folder();
    EXPECT_TRUE(std::filesystem::exists(folder + "/test_services")) << folder;
}

}  // namespace
