// The file watch on Qt's loop: every way a program changes a file is told
// once, also after the file was replaced or removed and made again; the
// folder's other files and a file left as it was tell nothing.
#include "platform/qt/qt_file_watch.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <functional>
#include <string>

#include "tests/platform/qt/qt_fixture.h"

namespace {

void write(const std::string& path, const std::string& text,
           std::ios::openmode mode = std::ios::trunc) {
    std::ofstream(path, std::ios::binary | mode) << text;
}

class QtFileWatchTest : public guitest::QtTest {
  protected:
    // Runs the loop until the watch has called once more (or a guard of a
    // few seconds runs out, so that a fault cannot hang the test).
    void wait_for_call() {
        const int before = calls_;
        QEventLoop loop;
        quit_ = [&] { loop.quit(); };
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(5000);
        if (calls_ == before) loop.exec();
        quit_ = nullptr;
    }
    void on_change() {
        ++calls_;
        if (quit_) quit_();
    }
    int calls_ = 0;
    std::function<void()> quit_;
};

TEST_F(QtFileWatchTest, EachChangeOfTheFileIsToldOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string file = folder + "/Tempallo.dat";
    const std::string other = folder + "/store.txt";
    write(file, "1");
    qtv::QtFileWatch watch;
    ASSERT_TRUE(watch.watch(file, [this] { on_change(); }));
    EXPECT_FALSE(watch.watch(folder + "/missing/x.dat", [] {}));

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"written in place", [&] { write(file, "22", std::ios::app); }},
        {"replaced through a rename",
         [&] {
             write(file + ".tmp", "333");
             ::rename((file + ".tmp").c_str(), file.c_str());
         }},
        {"written in place after the rename", [&] { write(file, "4", std::ios::app); }},
        {"removed", [&] { ::remove(file.c_str()); }},
        {"made again",
         [&] {
             write(file + ".tmp", "5");
             ::rename((file + ".tmp").c_str(), file.c_str());
         }},
        {"written in place once made again", [&] { write(file, "66", std::ios::app); }},
    };
    int expected = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Another file of the folder is replaced first, as the settings store
        // writes: told to nobody, so the step's own change is the one call.
        write(other + ".tmp", step.what);
        ::rename((other + ".tmp").c_str(), other.c_str());
        step.act();
        wait_for_call();
        EXPECT_EQ(calls_, ++expected);
    }

    watch.unwatch(file);
    write(file, "7", std::ios::app);
    watch.watch(other, [this] { on_change(); });
    write(other, "8", std::ios::app);
    wait_for_call();
    EXPECT_EQ(calls_, expected + 1);  // the other file's change alone
}

TEST_F(QtFileWatchTest, TheFoldersOtherFilesWakeNothingWhileTheFileIsThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string file = folder + "/Tempallo.dat";
    const std::string other = folder + "/store.txt";
    write(file, "1");
    qtv::QtFileWatch watch;
    ASSERT_TRUE(watch.watch(file, [this] { on_change(); }));
    const auto store_writes = [&] {
        for (int i = 0; i < 5; ++i) {
            write(other + ".tmp", std::to_string(i));
            ::rename((other + ".tmp").c_str(), other.c_str());
        }
    };
    // The store written as a program writes it, then the file: the events
    // come in the order they happened, so once the file's change is told any
    // wake of the store's writes has come too.
    store_writes();
    write(file, "2", std::ios::app);
    wait_for_call();
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(watch.wakes(), 1);

    // Missing, the file is waited for in its folder: made anew, it is told,
    // and from then on the store wakes nothing again.
    ::remove(file.c_str());
    wait_for_call();
    EXPECT_EQ(calls_, 2);
    write(file + ".tmp", "3");
    ::rename((file + ".tmp").c_str(), file.c_str());
    wait_for_call();
    EXPECT_EQ(calls_, 3);
    const int wakes = watch.wakes();
    store_writes();
    write(file, "4", std::ios::app);
    wait_for_call();
    EXPECT_EQ(calls_, 4);
    EXPECT_EQ(watch.wakes(), wakes + 1);
}

}  // namespace
