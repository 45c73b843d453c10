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

// Written as the programs write: a temporary file renamed over the old.
void replace(const std::string& path, const std::string& text) {
    write(path + ".tmp", text);
    ::rename((path + ".tmp").c_str(), path.c_str());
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
    QTemporaryDir dir_;
    std::string folder_, file_, other_;
    qtv::QtFileWatch watch_;
};

TEST_F(QtFileWatchTest, EachChangeOfTheFileIsToldOnce) {
    EXPECT_FALSE(watch_.watch(folder_ + "/missing/x.dat", [] {}));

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

}  // namespace
