#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/files.h"
#include "platform/services/posix.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;
using svc_test::read_text;
using svc_test::TempFolder;
using svc_test::write_text;

class FileStoreTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::string file = folder / "store.txt";
};

TEST_F(FileStoreTest, WritesOneLinePerValueAndMatchesNamesWithoutCase) {
    svc::FileStore store(file);
    store.save("Quorvant", "Posizione", "Top", "120");
    store.save("Quorvant", "Impostazioni", "lingua", "it");
    EXPECT_EQ(read_text(file), "Quorvant\\Posizione\\Top=120\nQuorvant\\Impostazioni\\lingua=it\n");

    EXPECT_EQ(store.get("QUORVANT", "posizione", "tOP").value, "120");
    // Rewriting under another case keeps the name as first written.
    store.save("quorvant", "POSIZIONE", "top", "64");
    EXPECT_EQ(read_text(file), "Quorvant\\Posizione\\Top=64\nQuorvant\\Impostazioni\\lingua=it\n");

    store.remove("QuorVant", "impostazioni", "LINGUA");
    EXPECT_EQ(read_text(file), "Quorvant\\Posizione\\Top=64\n");
    EXPECT_EQ(store.get("Quorvant", "Impostazioni", "lingua", "en"), "en");
    EXPECT_TRUE(store.get("Quorvant", "Posizione", "Left").no());
}

TEST_F(FileStoreTest, AwkwardTextsRoundTripAndAreEscapedInTheFile) {
    struct Case {
        std::string app, section, key, value;
    };
    const Case cases[] = {
        {"a", "b", "eq", "x=y==z"},
        {"a", "b", "lines", "one\ntwo\r\nthree\n"},
        {"a", "b", "slashes", "C:\\Quorvant\\prog.cdm"},
        {"a", "b", "percent", "50% off %41"},
        {"a", "b", "empty", ""},
        {"a", "b", "utf8", "caff\xC3\xA8"},
        {"we\\ird", "na=me", "k%\n", "v"},
    };
    {
        svc::FileStore store(file);
        for (const Case& c : cases)
            store.save(c.app, c.section, c.key, c.value);
    }
    svc::FileStore store(file);
    for (const Case& c : cases) {
        EXPECT_EQ(store.get(c.app, c.section, c.key, "missing"), c.value) << c.key;
    }
    const std::string text = read_text(file);
    EXPECT_NE(text.find("a\\b\\eq=x%3Dy%3D%3Dz\n"), std::string::npos);
    EXPECT_NE(text.find("a\\b\\lines=one%0Atwo%0D%0Athree%0A\n"), std::string::npos);
    EXPECT_NE(text.find("a\\b\\slashes=C:%5CQuorvant%5Cprog.cdm\n"), std::string::npos);
    EXPECT_NE(text.find("a\\b\\percent=50%25 off %2541\n"), std::string::npos);
    EXPECT_NE(text.find("we%5Cird\\na%3Dme\\k%25%0A=v\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
}

TEST_F(FileStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    svc::FileStore first(file), second(file);
    first.save("Quorvant", "s", "k", "1");
    EXPECT_EQ(second.get("quorvant", "s", "k").value, "1");
    second.save("Quorvant", "s", "k", "2");
    second.save("Tempallo", "s", "k", "3");
    EXPECT_EQ(first.get("Quorvant", "s", "k").value, "2");
    first.save("Quorvant", "s", "other", "4");
    EXPECT_EQ(second.get("Tempallo", "s", "k").value, "3");
    EXPECT_EQ(second.get("Quorvant", "s", "other").value, "4");
}

TEST_F(FileStoreTest, ConcurrentWritersFromTwoProcessesLoseNothing) {
    constexpr int kEach = 40;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        svc::FileStore store(file);
        for (int i = 0; i < kEach; ++i)
            store.save("child", "s", std::to_string(i), "c");
        ::_exit(0);
    }
    svc::FileStore store(file);
    for (int i = 0; i < kEach; ++i)
        store.save("parent", "s", std::to_string(i), "p");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int i = 0; i < kEach; ++i) {
        EXPECT_EQ(store.get("child", "s", std::to_string(i)).value, "c") << i;
        EXPECT_EQ(store.get("parent", "s", std::to_string(i)).value, "p") << i;
    }
}

TEST_F(FileStoreTest, CorruptLinesAreSkippedAndKept) {
    write_text(file,
               "garbage without equals\n"
               "only\\two=x\n"
               "a\\b\\c\\d=four parts\n"
               "bad\\escape\\here=%4\n"
               "bad\\escape\\name%zz=1\n"
               "\xFF\xFE\x00\x01\n"
               "Quorvant\\s\\good=yes\r\n"
               "=\n"
               "\\\\=\n"
               "Quorvant\\s\\tail=no newline"s);
    svc::FileStore store(file);
    EXPECT_EQ(store.get("quorvant", "s", "good").value, "yes");
    EXPECT_EQ(store.get("quorvant", "s", "tail").value, "no newline");
    EXPECT_EQ(store.get("only", "two", "", "fallback"), "fallback");
    EXPECT_EQ(store.get("bad", "escape", "here", "fallback"), "fallback");
    EXPECT_EQ(store.get("", "", "", "fallback"), "");  // "\\=" is an empty name, empty value

    store.save("Quorvant", "s", "new", "1");
    const std::string text = read_text(file);
    EXPECT_NE(text.find("garbage without equals\n"), std::string::npos);
    EXPECT_NE(text.find("bad\\escape\\here=%4\n"), std::string::npos);
    EXPECT_NE(text.find("Quorvant\\s\\new=1\n"), std::string::npos);
    EXPECT_EQ(store.get("quorvant", "s", "good").value, "yes");
}

TEST_F(FileStoreTest, AnUnreadableStoreIsNeverReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    write_text(file, "Quorvant\\s\\k=precious\n");
    ::chmod(file.c_str(), 0);
    svc::FileStore store(file);
    EXPECT_EQ(store.get("Quorvant", "s", "k", "fallback"), "fallback");
    store.save("Quorvant", "s", "other", "1");
    store.remove("Quorvant", "s", "k");
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(read_text(file), "Quorvant\\s\\k=precious\n");
}

// A get that could not read the file answered its fallback; the file is
// readable again when the key is saved. The fallback saved back writes
// nothing, nor does the value the run noted it showed for the key (a flag in
// the window's own words); a value of the run's own is written, and so is the
// fallback after it; a key read since is the run's to write; another store on
// the file, which read nothing, writes as ever.
TEST_F(FileStoreTest, AFallbackAnsweredForAnUnreadFileIsNotWrittenBack) {
    const std::string before = "Quorvant\\s\\k=900\nQuorvant\\s\\pic=-1\n";
    struct Case {
        const char* what;
        std::vector<std::string> saved;  // the values saved for k, in order
        std::string after;
        bool read_since = false;  // a get reads k once the file is readable
    } cases[] = {
        {"the fallback", {"45"}, "Quorvant\\s\\k=900\nQuorvant\\s\\pic=7\n"},
        {"the fallback twice, the other one",
         {"45", "0"},
         "Quorvant\\s\\k=900\nQuorvant\\s\\pic=7\n"},
        {"the value shown", {"False"}, "Quorvant\\s\\k=900\nQuorvant\\s\\pic=7\n"},
        {"another value", {"300"}, "Quorvant\\s\\k=300\nQuorvant\\s\\pic=7\n"},
        {"another value, then the fallback",
         {"300", "45"},
         "Quorvant\\s\\k=45\nQuorvant\\s\\pic=7\n"},
        {"the fallback after a get read the key",
         {"45"},
         "Quorvant\\s\\k=45\nQuorvant\\s\\pic=7\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(file, before);
        svc::FileStore store(file);
        rt::file_faults().unreadable = [&](const std::string& p) { return p == file; };
        EXPECT_EQ(store.get("Quorvant", "s", "k", "45"), "45");
        EXPECT_EQ(store.get("quorvant", "S", "K", "0"), "0");
        store.note_shown("Quorvant", "s", "k", "False");
        rt::file_faults() = {};
        EXPECT_EQ(store.get("Quorvant", "s", "pic", "0"), "-1");
        // Read: the value noted shown for it is written all the same.
        store.note_shown("Quorvant", "s", "pic", "7");
        if (c.read_since) {
            EXPECT_EQ(store.get("Quorvant", "s", "k", "45"), "900");
        }
        for (const std::string& value : c.saved)
            store.save("Quorvant", "s", "k", value);
        store.save("Quorvant", "s", "pic", "7");
        EXPECT_EQ(read_text(file), c.after);
    }
    write_text(file, before);
    svc::FileStore other(file);
    other.note_shown("Quorvant", "s", "k", "45");
    other.save("Quorvant", "s", "k", "45");
    EXPECT_EQ(read_text(file), "Quorvant\\s\\k=45\nQuorvant\\s\\pic=-1\n");
}

// A get answers the value, no value, or no answer with the reason; the
// fallback form answers its fallback for both of the last two.
TEST_F(FileStoreTest, AGetTellsAValueNoValueOrNoAnswerAndWhy) {
    using Is = rt::Answer::Is;
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> make;
        Is is;
        std::string value;
        int error;
    } cases[] = {
        {"the key stored", [](const std::string& f) { write_text(f, "A\\s\\k=v\n"); }, Is::yes, "v",
         0},
        {"an empty value stored", [](const std::string& f) { write_text(f, "A\\s\\k=\n"); },
         Is::yes, "", 0},
        {"another key alone", [](const std::string& f) { write_text(f, "A\\s\\j=v\n"); }, Is::no,
         "", 0},
        {"no file yet", [](const std::string&) {}, Is::no, "", 0},
        {"a folder in its place",
         [](const std::string& f) { std::filesystem::create_directory(f); }, Is::unknown, "",
         EISDIR},
        {"a folder on its way missing", nullptr, Is::no, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file =
            c.make ? folder / (std::string(c.what) + "/store.txt") : folder / "none/store.txt";
        if (c.make) {
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            c.make(file);
        }
        svc::FileStore store(file);
        const rt::ValueAnswer<std::string> got = store.get("a", "S", "K");
        EXPECT_EQ(got.is, c.is);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.error, c.error);
        EXPECT_EQ(store.get("a", "S", "K", "fb"), c.is == Is::yes ? c.value : "fb");
    }
    // A file the process may not read: no answer, and why.
    write_text(file, "A\\s\\k=v\n");
    svc::FileStore store(file);
    rt::file_faults().unreadable = [&](const std::string& p) { return p == file; };
    const rt::ValueAnswer<std::string> got = store.get("a", "s", "k");
    rt::file_faults() = {};
    EXPECT_TRUE(got.unknown());
}

// A save or removal the file cannot take is told, once for each cause in
// the run, after the store's lock is let go; a cause told before the program
// gave its teller is told once it has.
TEST_F(FileStoreTest, AFailedWriteIsToldOncePerCause) {
    const std::string place = folder / "place";
    const std::string in_place = place + "/store.txt";
    svc::FileStore store(in_place);
    store.save("a", "s", "k", "before any teller");  // the folder is missing
    struct Told {
        std::string file;
        int error;
        bool lock_free;
    };
    std::vector<Told> told;
    store.tell_failed_writes([&](const std::string& f, int error) {
        const int fd = ::open((f + ".lock").c_str(), O_RDWR);
        const bool free = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        told.push_back({f, error, free});
    });
    store.save("a", "s", "k", "1");
    store.save("a", "s", "k", "2");
    store.remove("a", "s", "k");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].file, in_place);
    EXPECT_EQ(told[0].error, ENOENT);
    // Another cause: a folder in the file's place.
    std::filesystem::create_directories(in_place);
    store.save("a", "s", "k", "3");
    store.remove("a", "s", "k");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].error, EISDIR);
    EXPECT_TRUE(told[1].lock_free) << "told while the store's lock was held";
    // Written again: nothing is told, and a cause already told stays quiet.
    std::filesystem::remove(in_place);
    store.save("a", "s", "k", "4");
    EXPECT_EQ(store.get("a", "s", "k").value, "4");
    std::filesystem::remove_all(place);
    store.save("a", "s", "k", "5");
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(FileStoreTest, ReplacingLeavesNoTemporaryFilesBehind) {
    svc::FileStore store(file);
    for (int i = 0; i < 5; ++i)
        store.save("a", "b", "c", std::to_string(i));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "store.txt" || name == "store.txt.lock") << name;
        ++files;
    }
    EXPECT_EQ(files, 2);
}

}  // namespace
