// The file watch on Qt's loop: every way a program changes a file is told
// once, also after the file was replaced or removed and made again, and
// after its folder, or one above it, went and came back; the folder's other
// files and a file left as it was tell nothing; a link on the way pointed
// elsewhere, and a folder on the way closed to its user for a while, are
// followed.
#include "platform/qt/qt_file_watch.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/qt/qt_fixture.h"

namespace {

void write(const std::string& path, const std::string& text,
           std::ios::openmode mode = std::ios::trunc) {
    std::ofstream(path, std::ios::binary | mode) << text;
}

// Written as the programs write: a temporary file renamed over the old.
void replace(const std::string& path, const std::string& text) {
    write(path + ".tmp", text);
    ::rename((path + ".tmp").c_str(), path.c_str());
}

// A step of a watch run as an ordinary user: `act`, then the call it makes,
// waited for within the test's patience; the child exits with `code` when
// that call did not come (or came twice), so the steps' codes count the
// calls from 1.
using Step = std::function<void(int code, const std::function<void()>& act)>;

// A watch on `file` run in a child of its own as an ordinary user ("nobody"
// when the test runs as root) through `steps`; `code` gets the child's exit
// code: 0 when every step was told, a step's code, one the steps chose
// themselves, or `start` (the user not taken) or `start + 1` (the watch not
// set) when the child could not start. `after` runs as soon as the child
// has ended, before its end is checked.
void watch_as_user(
    const std::string& file, int start, const std::function<void(const Step&)>& steps, int& code,
    const std::function<void()>& after = [] {}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(start);
        int calls = 0;
        QEventLoop* loop = nullptr;
        qtv::QtFileWatch watch;
        if (!watch.watch(file, [&] {
                ++calls;
                if (loop) loop->quit();
            }))
            ::_exit(start + 1);
        steps([&](int step_code, const std::function<void()>& act) {
            act();
            if (calls < step_code) {
                QEventLoop l;
                loop = &l;
                QTimer::singleShot(guitest::patience_ms(), &l, &QEventLoop::quit);
                l.exec();
                loop = nullptr;
            }
            if (calls != step_code) ::_exit(step_code);
        });
        ::_exit(0);
    }
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, 0);
    after();
    ASSERT_EQ(ended, child);
    ASSERT_TRUE(WIFEXITED(status));
    code = WEXITSTATUS(status);
}

class QtFileWatchTest : public guitest::QtTest {
  protected:
    // Tempallo.dat written in a fresh folder and watched; store.txt is the
    // folder's other file.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        file_ = folder_ + "/Tempallo.dat";
        other_ = folder_ + "/store.txt";
        write(file_, "1");
        ASSERT_TRUE(watch_.watch(file_, [this] { on_change(); }));
    }
    // The folder goes by its bytes: a name that is no valid UTF-8 in it is
    // one the temporary folder's own removal cannot name.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // Runs the loop until the watch has called once more (or a guard, the
    // test's patience, runs out, so that a fault cannot hang the test).
    void wait_for_call() {
        const int before = calls_;
        QEventLoop loop;
        quit_ = [&] { loop.quit(); };
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(guitest::patience_ms());
        if (calls_ == before) loop.exec();
        quit_ = nullptr;
    }
    // Runs the loop until the watch has woken once more (or the test's
    // patience runs out; a timer wakes the loop now and then to look).
    void wait_for_wake() {
        const int before = watch_.wakes();
        const int patience = guitest::patience_ms();
        QElapsedTimer clock;
        clock.start();
        QTimer guard;
        guard.start(100);
        while (watch_.wakes() == before && !clock.hasExpired(patience))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void on_change() {
        ++calls_;
        if (quit_) quit_();
    }
    int calls_ = 0;
    std::function<void()> quit_;
    QTemporaryDir dir_;
    std::string folder_, file_, other_;
    qtv::QtFileWatch watch_;
};

TEST_F(QtFileWatchTest, EachChangeOfTheFileIsToldOnce) {
    // A file whose folder is not there yet is watched from the folder that is.
    EXPECT_TRUE(watch_.watch(folder_ + "/missing/x.dat", [] {}));
    watch_.unwatch(folder_ + "/missing/x.dat");

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"written in place", [&] { write(file_, "22", std::ios::app); }},
        {"replaced through a rename", [&] { replace(file_, "333"); }},
        {"written in place after the rename", [&] { write(file_, "4", std::ios::app); }},
        {"removed", [&] { ::remove(file_.c_str()); }},
        {"made again", [&] { replace(file_, "5"); }},
        {"written in place once made again", [&] { write(file_, "66", std::ios::app); }},
    };
    int expected = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Another file of the folder is replaced first, as the settings store
        // writes: told to nobody, so the step's own change is the one call.
        replace(other_, step.what);
        step.act();
        wait_for_call();
        EXPECT_EQ(calls_, ++expected);
    }

    watch_.unwatch(file_);
    write(file_, "7", std::ios::app);
    watch_.watch(other_, [this] { on_change(); });
    write(other_, "8", std::ios::app);
    wait_for_call();
    EXPECT_EQ(calls_, expected + 1);  // the other file's change alone
}

// A folder whose name is no valid UTF-8: the watch goes by the path's bytes,
// so a change of the file in it is told, and so are its removal and its
// coming back.
TEST_F(QtFileWatchTest, AFileInAFolderNamedByBytesThatAreNoUtf8IsWatched) {
    const std::string folder = folder_ + "/dati\xff\xfe\xc3(";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string file = folder + "/Tempallo.dat";
    write(file, "1");
    ASSERT_TRUE(watch_.watch(file, [this] { on_change(); }));
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"written in place", [&] { write(file, "22", std::ios::app); }},
        {"removed", [&] { ::remove(file.c_str()); }},
        {"written again", [&] { replace(file, "333"); }},
        {"written in place once written again", [&] { write(file, "4", std::ios::app); }},
    };
    int expected = calls_;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        wait_for_call();
        EXPECT_EQ(calls_, ++expected);
    }
    watch_.unwatch(file);
}

TEST_F(QtFileWatchTest, TheFoldersOtherFilesWakeNothingWhileTheFileIsThere) {
    const auto store_writes = [&] {
        for (int i = 0; i < 5; ++i)
            replace(other_, std::to_string(i));
    };
    // The store written as a program writes it, then the file: the events
    // come in the order they happened, so once the file's change is told any
    // wake of the store's writes has come too.
    store_writes();
    write(file_, "2", std::ios::app);
    wait_for_call();
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(watch_.wakes(), 1);

    // Missing, the file is waited for in its folder: made anew, it is told,
    // and from then on the store wakes nothing again.
    ::remove(file_.c_str());
    wait_for_call();
    EXPECT_EQ(calls_, 2);
    replace(file_, "3");
    wait_for_call();
    EXPECT_EQ(calls_, 3);
    const int wakes = watch_.wakes();
    store_writes();
    write(file_, "4", std::ios::app);
    wait_for_call();
    EXPECT_EQ(calls_, 4);
    EXPECT_EQ(watch_.wakes(), wakes + 1);
}

// The file's folder, or the one two above it, goes while the file is
// watched: renamed away and back with the file untouched, or removed and made
// again a folder at a time before the file is written into it; removed at
// once, or the file first and the folder after the watch has looked. A file
// of the folder stays open meanwhile, as the programs' lock files do: the
// kernel tells a folder's own removal only once nothing in it is open. Its
// going is told, and so is its coming back, and from then on the file is
// watched as before: its own changes told, the folder's other files waking
// nothing.
TEST_F(QtFileWatchTest, AFolderOnTheFilesWayThatGoesAndComesBackIsFollowed) {
    namespace fs = std::filesystem;
    enum class Way { kRenamedBack, kRenamedBackAtOnce, kMadeAgain, kFileFirstThenMadeAgain };
    struct Case {
        const char* what;
        const char* below;  // the watched file's folders under the test's own
        const char* going;  // the folder that goes
        Way way;
    };
    const Case cases[] = {
        {"its folder renamed away and back", "r/data", "r/data", Way::kRenamedBack},
        {"its folder renamed away and back before the watch looks", "q/data", "q/data",
         Way::kRenamedBackAtOnce},
        {"its folder removed and made again", "m/data", "m/data", Way::kMadeAgain},
        {"its file removed, then its folder, and made again", "f/data", "f/data",
         Way::kFileFirstThenMadeAgain},
        {"the folder two above renamed away and back", "rr/data/a/b", "rr/data/a",
         Way::kRenamedBack},
        {"the folder two above removed and made again", "mm/data/a/b", "mm/data/a",
         Way::kMadeAgain},
        {"the file removed, then the folder two above, and made again", "ff/data/a/b", "ff/data/a",
         Way::kFileFirstThenMadeAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = folder_ + "/" + c.below, going = folder_ + "/" + c.going;
        const std::string file = folder + "/Tempallo.dat", other = folder + "/store.txt";
        fs::create_directories(folder);
        write(file, "1");
        const int lock = ::open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_TRUE(watch_.watch(file, [this] { on_change(); }));
        int expected = calls_;
        const int wakes_before = watch_.wakes();

        if (c.way == Way::kRenamedBackAtOnce) {
            // Both renames come to the watch at one look: the file is as it
            // was, yet it was gone in between.
            fs::rename(going, going + ".away");
            fs::rename(going + ".away", going);
        } else {
            if (c.way == Way::kRenamedBack) {
                fs::rename(going, going + ".away");
            } else if (c.way == Way::kMadeAgain) {
                fs::remove_all(going);
            } else {
                ::remove(file.c_str());
            }
            wait_for_call();
            EXPECT_EQ(calls_, ++expected) << "the file's going was not told";
            if (c.way == Way::kFileFirstThenMadeAgain) {
                fs::remove_all(going);
                wait_for_wake();
            }
            if (c.way == Way::kRenamedBack) {
                fs::rename(going + ".away", going);
            } else {
                // Each folder made is a step down for the watch.
                fs::path made = going;
                fs::create_directory(made);
                wait_for_wake();
                for (const fs::path& part : fs::path(folder).lexically_relative(going)) {
                    if (part == ".") break;
                    fs::create_directory(made /= part);
                    wait_for_wake();
                }
                replace(file, "22");
            }
        }
        wait_for_call();
        EXPECT_EQ(calls_, ++expected) << "the file's coming back was not told";
        std::printf("%s: gone and back in %d wakes\n", c.what, watch_.wakes() - wakes_before);

        QCoreApplication::processEvents();  // the ends of the watches it no longer needs
        const int wakes = watch_.wakes();
        for (int i = 0; i < 5; ++i)
            replace(other, std::to_string(i));
        write(file, "4", std::ios::app);
        wait_for_call();
        EXPECT_EQ(calls_, ++expected) << "the file came back unwatched";
        EXPECT_EQ(watch_.wakes(), wakes + 1) << "the folder's other files woke the watch";
        watch_.unwatch(file);
        ::close(lock);
    }
}

// The kernel lets a user watch only a file they may read. A file whose owner
// took the right away is watched through its folder, so that the right given
// back is told at once, and the file is watched itself again from then on.
// Root may read any file, so the case runs as an ordinary user ("nobody"
// when the test runs as root), in a child of its own.
TEST_F(QtFileWatchTest, AFileItsUserMayNotReadIsToldWhenTheRightComesBack) {
    const std::string folder = folder_ + "/own", file = folder + "/Tempallo.dat";
    std::filesystem::create_directory(folder);
    write(file, "1");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(folder_.c_str(), 0711), 0);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    int code = -1;
    const auto steps = [&](const Step& step) {
        step(1, [&] { ::chmod(file.c_str(), 0); });
        if (::access(file.c_str(), R_OK) == 0) ::_exit(12);  // may read it all the same
        step(2, [&] { ::chmod(file.c_str(), 0644); });
        step(3, [&] { write(file, "2", std::ios::app); });
    };
    ASSERT_NO_FATAL_FAILURE(watch_as_user(file, 10, steps, code));
    if (code == 12) GTEST_SKIP() << "this user may read a file without the right to";
    const char* what[] = {"", "the right taken away", "the right given back",
                          "the file written once readable again"};
    EXPECT_EQ(code, 0) << (code >= 1 && code <= 3 ? what[code] : "the child could not start")
                       << " was not told";
}

// The data folder, or a folder above it, is a link that is pointed elsewhere
// as dotfile managers and restores do it: a new link made beside it and
// renamed over it, or the link removed and made again. The file the link now
// leads to is told, and so is a write through the link afterwards; the file
// the link led to before is no longer watched.
TEST_F(QtFileWatchTest, ALinkOnTheWayPointedElsewhereIsFollowed) {
    namespace fs = std::filesystem;
    enum class Way { kRenamedOver, kRemovedAndMade };
    struct Case {
        const char* what;
        const char* link;   // under the test's folder
        const char* below;  // the file's folders under the link's target
        bool absolute;      // the link's target as an absolute path
        Way way;
    };
    const Case cases[] = {
        {"the data folder a link, a new one renamed over it", "l1/data", "", false,
         Way::kRenamedOver},
        {"the data folder a link, removed and made again", "l2/data", "", true,
         Way::kRemovedAndMade},
        {"a folder above a link, a new one renamed over it", "l3/up", "a/data", true,
         Way::kRenamedOver},
        {"a folder above a link, removed and made again", "l4/up", "a/data", false,
         Way::kRemovedAndMade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path link = folder_ + "/" + c.link, home = link.parent_path();
        const auto target = [&](const char* name) {
            const fs::path t = home / name;
            fs::create_directories(t / c.below);
            write((t / c.below / "Tempallo.dat").string(), name);
            return c.absolute ? t : fs::path(name);
        };
        const fs::path old_target = target("old"), new_target = target("new");
        fs::create_directory_symlink(old_target, link);
        const std::string file = (link / c.below / "Tempallo.dat").lexically_normal().string();
        const std::string old_file = (home / "old" / c.below / "Tempallo.dat").string();
        ASSERT_TRUE(watch_.watch(file, [this] { on_change(); }));
        int expected = calls_;

        if (c.way == Way::kRenamedOver) {
            fs::create_directory_symlink(new_target, home / "tmp");
            fs::rename(home / "tmp", link);
        } else {
            fs::remove(link);
            fs::create_directory_symlink(new_target, link);
        }
        wait_for_call();
        EXPECT_EQ(calls_, ++expected) << "the file the link now leads to was not told";

        // The file the link led to is another program's now: its writes tell
        // nothing; the file written through the link is told.
        write(old_file, "2", std::ios::app);
        write(file, "3", std::ios::app);
        wait_for_call();
        EXPECT_EQ(calls_, ++expected) << "the write through the link was not told";
        replace(file, "4");
        wait_for_call();
        EXPECT_EQ(calls_, ++expected) << "the file replaced through the link was not told";
        watch_.unwatch(file);
    }
}

// The kernel lets a user into a folder only with its rights. The data
// folder, or the folder above it, is closed to its user for a while and
// opened again: the file out of reach is told, and so is the file in reach
// again; from then on it is watched as before. Root goes into any folder,
// so the case runs as an ordinary user ("nobody" when the test runs as
// root), in a child of its own.
TEST_F(QtFileWatchTest, AFolderClosedToItsUserForAWhileIsFollowed) {
    const std::string top = folder_ + "/shut", folder = top + "/data",
                      file = folder + "/Tempallo.dat";
    std::filesystem::create_directories(folder);
    write(file, "1");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(folder_.c_str(), 0711), 0);
        for (const std::string& p : {top, folder, file})
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
    int code = -1;
    const auto steps = [&](const Step& step) {
        int n = 0;
        for (const std::string& closed : {folder, top}) {
            step(++n, [&] { ::chmod(closed.c_str(), 0); });
            if (::access(file.c_str(), R_OK) == 0) ::_exit(22);  // may go in all the same
            step(++n, [&] { ::chmod(closed.c_str(), 0755); });
            step(++n, [&] { write(file, "2", std::ios::app); });
        }
    };
    ASSERT_NO_FATAL_FAILURE(watch_as_user(file, 20, steps, code, [&] {
        ::chmod(folder.c_str(), 0755);
        ::chmod(top.c_str(), 0755);
    }));
    if (code == 22) GTEST_SKIP() << "this user may go into a folder without the right to";
    const char* what[] = {"",
                          "the data folder closed",
                          "the data folder opened again",
                          "the file written once in reach again",
                          "the folder above closed",
                          "the folder above opened again",
                          "the file written once in reach again"};
    EXPECT_EQ(code, 0) << (code >= 1 && code <= 6 ? what[code] : "the child could not start")
                       << " was not told";
}

// A watch set while a folder on the file's way is closed to its user stands:
// the folder's opening is told, and so is the file's next change. As an
// ordinary user, in a child of its own.
TEST_F(QtFileWatchTest, AWatchSetBehindAClosedFolderStands) {
    const std::string top = folder_ + "/home", folder = top + "/.local/share/quorvant",
                      file = folder + "/Tempallo.dat";
    std::filesystem::create_directories(folder);
    write(file, "1");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
        for (const auto& e : std::filesystem::recursive_directory_iterator(top))
            ASSERT_EQ(::chown(e.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(top.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(top.c_str(), 0), 0);
    int code = -1;
    const auto steps = [&](const Step& step) {
        step(1, [&] { ::chmod(top.c_str(), 0755); });
        step(2, [&] { write(file, "2", std::ios::app); });
    };
    ASSERT_NO_FATAL_FAILURE(
        watch_as_user(file, 30, steps, code, [&] { ::chmod(top.c_str(), 0755); }));
    const char* what[] = {"", "the folder opened", "the file written once in reach"};
    EXPECT_EQ(code, 0) << (code == 31               ? "the watch did not stand"
                           : code >= 1 && code <= 2 ? what[code]
                                                    : "the child could not start")
                       << (code == 1 || code == 2 ? " was not told" : "");
}

// Two files watched by one watch, one of them where no part of its watch can
// be set (its folder may be passed through but not read, and it may not be
// read itself): that one's watch does not stand, and the other's does, set
// before it or after it. As an ordinary user, in a child of its own.
TEST_F(QtFileWatchTest, EachWatchStandsOrNotForItsOwnPath) {
    const std::string open_folder = folder_ + "/open", shut_folder = folder_ + "/shut";
    const std::string open_file = open_folder + "/Tempallo.dat",
                      shut_file = shut_folder + "/Tempallo.dat";
    std::filesystem::create_directory(open_folder);
    std::filesystem::create_directory(shut_folder);
    write(open_file, "1");
    write(shut_file, "1");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
        for (const std::string& p : {open_folder, shut_folder, open_file, shut_file})
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(shut_file.c_str(), 0), 0);
    ASSERT_EQ(::chmod(shut_folder.c_str(), 0111), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        if (::access(shut_file.c_str(), R_OK) == 0) ::_exit(11);  // may read it all the same
        for (const bool open_first : {true, false}) {
            qtv::QtFileWatch watch;
            bool open_set = false, shut_set = true;
            if (open_first) open_set = watch.watch(open_file, [] {});
            shut_set = watch.watch(shut_file, [] {});
            if (!open_first) open_set = watch.watch(open_file, [] {});
            if (!open_set || !watch.standing(open_file)) ::_exit(open_first ? 12 : 13);
            if (shut_set || watch.standing(shut_file)) ::_exit(open_first ? 14 : 15);
            // Its own watch gone, the other one's still does not stand.
            watch.unwatch(open_file);
            if (watch.standing(shut_file) || watch.standing(open_file)) ::_exit(16);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(shut_folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 11) GTEST_SKIP() << "this user may read a file without the right to";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: the user not taken; 12, 13: the open file's watch did not stand beside the other "
           "(set first, set last); 14, 15: the shut file's watch stood; 16: a watch stood after "
           "unwatch";
}

// No watch instance left to the user: none stands, and one is set once an
// instance is free again. As a user of the test's own, so that no other
// test's watches are taken meanwhile.
TEST_F(QtFileWatchTest, NoWatchStandsWhileNoneIsLeftToTheUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "takes a user of its own: needs the superuser";
    const int user = 60000 + ::getpid() % 5000;
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(10);
        std::vector<int> taken;
        for (int fd; (fd = ::inotify_init1(IN_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        if (taken.empty()) ::_exit(11);
        qtv::QtFileWatch watch;
        if (watch.watch(file_, [] {}) || watch.standing(file_)) ::_exit(12);
        ::close(taken.back());
        if (!watch.watch(file_, [] {}) || !watch.standing(file_)) ::_exit(13);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: the user not taken, 11: no instance taken, "
                                         "12: a watch stood with none left, 13: none stood after";
}

}  // namespace
