#include "platform/runtime/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "quorvant-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        ::chmod(dir_.c_str(), 0755);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Every name in the folder: a write leaves no temporary file behind.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string text_of(const std::optional<rt::Bytes>& bytes) {
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<absent>";
    }

    std::string dir_;
};

TEST_F(Files, WriteThenReadBack) {
    EXPECT_FALSE(rt::read_file(path("none")));
    ASSERT_TRUE(rt::write_file_atomic(path("a.dat"), std::string_view("first")));
    EXPECT_EQ(text_of(rt::read_file(path("a.dat"))), "first");
    rt::Bytes binary = {0, 1, 0xFF, 0, 7};
    ASSERT_TRUE(rt::write_file_atomic(path("a.dat"), binary));
    EXPECT_EQ(rt::read_file(path("a.dat")), binary);
    ASSERT_TRUE(rt::write_file_atomic(path("empty"), rt::Bytes{}));
    EXPECT_EQ(rt::read_file(path("empty")), rt::Bytes{});
    EXPECT_EQ(names(), (std::vector<std::string>{"a.dat", "empty"}));
    EXPECT_FALSE(rt::read_file(dir_));
}

// A pipe with nobody writing to it is refused at once, never waited on. The
// reads run in a child that an alarm ends should they wait: a bound on
// something that must not happen, the test's patience.
TEST_F(Files, APipeIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(180);
        const bool refused = !rt::read_file(path("pipe")) && !rt::read_existing(path("pipe"));
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the read waited on the pipe";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Files, ReplacementKeepsThePermissions) {
    ASSERT_TRUE(rt::write_file_atomic(path("p"), std::string_view("1")));
    ::chmod(path("p").c_str(), 0640);
    ASSERT_TRUE(rt::write_file_atomic(path("p"), std::string_view("2")));
    struct stat st {};
    ASSERT_EQ(::stat(path("p").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Files, FailedWritesKeepTheOldFile) {
    // The target is a folder.
    fs::create_directory(path("folder"));
    EXPECT_FALSE(rt::write_file_atomic(path("folder"), std::string_view("x")));
    EXPECT_TRUE(rt::folder_exists(path("folder")));
    // The folder does not exist.
    EXPECT_FALSE(rt::write_file_atomic(path("missing/a"), std::string_view("x")));
    EXPECT_FALSE(rt::write_file_atomic(dir_ + "/", std::string_view("x")));
    EXPECT_EQ(names(), (std::vector<std::string>{"folder"}));
}

TEST_F(Files, ReadOnlyFolderKeepsTheOldFile) {
    ASSERT_TRUE(rt::write_file_atomic(path("old.dat"), std::string_view("old")));
    ::chmod(path("old.dat").c_str(), 0644);
    ::chmod(dir_.c_str(), 0555);
    // A superuser ignores permissions: write as an ordinary user in a child.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(rt::write_file_atomic(path("old.dat"), std::string_view("new")) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write claimed success, 2: no ordinary user";
    EXPECT_EQ(text_of(rt::read_file(path("old.dat"))), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"old.dat"}));
}

TEST_F(Files, FolderExistence) {
    std::ofstream(path("plain")) << "x";
    fs::create_directory(path("sub"));
    EXPECT_TRUE(rt::folder_exists(path("sub")));
    EXPECT_FALSE(rt::folder_exists(path("plain")));
    EXPECT_FALSE(rt::folder_exists(""));
}

// What a look at a path tells: a file, nothing, or no answer and why.
TEST_F(Files, LookUpTellsThereNotThereOrWhyItCannot) {
    std::ofstream(path("plain")) << "x";
    std::ofstream(path(".hidden")) << "x";
    fs::create_directory(path("sub"));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_symlink(path("loop"), path("loop"));
    using F = rt::Answer::Is;
    struct Case {
        std::string path;
        F found;
        int error;
    } cases[] = {
        {path("plain"), F::yes, 0},
        {path("none"), F::no, ENOENT},
        {path(".hidden"), F::yes, 0},
        {"", F::no, 0},
        {path("plain/under"), F::no, ENOTDIR},
        {path("sub"), F::unknown, EISDIR},
        {path("pipe"), F::unknown, 0},
        {path("loop"), F::unknown, ELOOP},
        {path(std::string(5000, 'n')), F::unknown, ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        const rt::Answer l = rt::look_up(c.path);
        EXPECT_EQ(l.is, c.found) << c.path.substr(0, 80);
        EXPECT_EQ(l.error, c.error) << c.path.substr(0, 80);
    }
}

// A folder on the way that its user may not search: no answer, never
// "nothing there", whether the file is there or not.
TEST_F(Files, LookUpThroughAClosedFolderHasNoAnswer) {
    fs::create_directory(path("closed"));
    std::ofstream(path("closed/there")) << "x";
    ::chmod(dir_.c_str(), 0755);
    ::chmod(path("closed").c_str(), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        for (const char* name : {"closed/there", "closed/none"}) {
            const rt::Answer l = rt::look_up(path(name));
            if (!l.unknown() || l.error != EACCES) ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(path("closed").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a closed folder gave an answer, 2: no ordinary user";
}

TEST_F(Files, MakeAndRemove) {
    EXPECT_TRUE(rt::make_folders(path("a/b/c")));
    EXPECT_TRUE(rt::folder_exists(path("a/b/c")));
    EXPECT_TRUE(rt::make_folders(path("a/b/c")));
    std::ofstream(path("f")) << "x";
    EXPECT_FALSE(rt::make_folders(path("f")));
    EXPECT_FALSE(rt::make_folders(path("f/g")));

    EXPECT_TRUE(rt::remove_file(path("f")));
    EXPECT_FALSE(rt::remove_file(path("f")));
    EXPECT_FALSE(rt::remove_file(path("a")));
    EXPECT_TRUE(rt::folder_exists(path("a")));
}

// A folder held open (a stand-in in a shared temporary folder) is reached
// through its descriptor alone. Its files are read and written as anywhere,
// a name at a time; a link in it is never followed; and once the folder is
// removed and another's link stands at its name, every call fails and
// nothing reaches the link's target.
TEST_F(Files, AHeldFolderIsReachedThroughItsDescriptorAlone) {
    const std::string held = path("held"), elsewhere = path("elsewhere");
    ASSERT_TRUE(rt::make_folders(held));
    ASSERT_TRUE(rt::make_folders(elsewhere));
    const int fd = ::open(held.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const int number = rt::hold_folder(held, fd);
    struct Release {
        int n;
        ~Release() { rt::release_folder(n); }
    } release{number};
    EXPECT_TRUE(rt::in_held_folder(held + "/windows/zi98d.dmc"));
    EXPECT_FALSE(rt::in_held_folder(held + "-other/x"));

    // The calls that write, each on a name of its own.
    struct Call {
        const char* what;
        std::function<bool(const std::string& in)> run;
    };
    const Call calls[] = {
        {"write_file_atomic",
         [](const std::string& in) { return rt::write_file_atomic(in + "/a", "x"); }},
        {"write_files_together",
         [](const std::string& in) {
             return rt::write_files_together(
                 {{in + "/p", rt::Bytes{'1'}}, {in + "/q", rt::Bytes{'2'}}});
         }},
        {"make_folders", [](const std::string& in) { return rt::make_folders(in + "/w/v"); }},
        {"make_folder", [](const std::string& in) { return rt::make_folder(in + "/m"); }},
        {"open_file",
         [](const std::string& in) {
             const int f = rt::open_file(in + "/lock", O_RDWR | O_CREAT, 0600);
             if (f >= 0) ::close(f);
             return f >= 0;
         }},
        {"keep_bad_copy",
         [](const std::string& in) { return rt::keep_bad_copy(in + "/a").has_value(); }},
        {"rename_keeping",
         [](const std::string& in) { return rt::rename_keeping(in + "/p", in + "/r"); }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.run(held));
    }
    EXPECT_EQ(text_of(rt::read_file(held + "/a")), "x");
    EXPECT_EQ(text_of(rt::read_file(held + "/a.bad")), "x");
    EXPECT_EQ(text_of(rt::read_file(held + "/r")), "1");
    EXPECT_TRUE(rt::look_up(held + "/q").yes());
    EXPECT_TRUE(rt::folder_exists(held + "/w/v"));
    EXPECT_EQ(rt::free_numbered_name(held + "/a", ".bad"), held + "/a2.bad");
    EXPECT_TRUE(rt::remove_file(held + "/q"));
    EXPECT_TRUE(rt::look_up(held + "/q").no());

    // A link in it leads nowhere: neither read nor written through.
    fs::create_directory_symlink(elsewhere, held + "/windows");
    std::ofstream(elsewhere + "/zi98d.dmc") << "theirs";
    EXPECT_FALSE(rt::read_file(held + "/windows/zi98d.dmc"));
    EXPECT_TRUE(rt::look_up(held + "/windows/zi98d.dmc").unknown());
    EXPECT_FALSE(rt::write_file_atomic(held + "/windows/zi98d.dmc", "mine"));
    EXPECT_FALSE(rt::write_file_atomic(held + "/windows", "mine"));
    fs::create_symlink(elsewhere + "/zi98d.dmc", held + "/f");
    EXPECT_FALSE(rt::read_file(held + "/f"));
    EXPECT_EQ(rt::open_file(held + "/f", O_WRONLY), -1);
    fs::remove(elsewhere + "/zi98d.dmc");

    // Removed, and a link to another's folder put at its name: each call
    // fails with its reason, and the other folder stays empty.
    fs::remove_all(held);
    fs::create_directory_symlink(elsewhere, held);
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        errno = 0;
        EXPECT_FALSE(c.run(held));
        EXPECT_NE(errno, 0);
    }
    EXPECT_FALSE(rt::read_file(held + "/a"));
    EXPECT_FALSE(rt::look_up(held + "/a").yes());
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// A file kept open is still the file its name leads to until it is
// removed, replaced or moved, or its folder (a held one as well) goes.
TEST_F(Files, AnOpenFileIsStillNamedUntilItsNameLeadsElsewhere) {
    const std::string held = path("held");
    struct Case {
        const char* what;
        bool in_held;
        std::function<void(const std::string& file)> change;
        bool still;
    };
    const Case cases[] = {
        {"unchanged", false, [](const std::string&) {}, true},
        {"written over in place", false,
         [](const std::string& f) { std::ofstream(f, std::ios::app) << "more"; }, true},
        {"removed", false, [](const std::string& f) { fs::remove(f); }, false},
        {"replaced by another file", false,
         [](const std::string& f) {
             std::ofstream(f + ".new") << "other";
             fs::rename(f + ".new", f);
         },
         false},
        {"moved away", false, [](const std::string& f) { fs::rename(f, f + ".moved"); }, false},
        {"in a held folder, unchanged", true, [](const std::string&) {}, true},
        {"in a held folder removed", true, [&](const std::string&) { fs::remove_all(held); },
         false},
        {"in a held folder removed, a link to another at its name", true,
         [&](const std::string& f) {
             const std::string other = path("other");
             fs::remove_all(held);
             fs::create_directory(other);
             std::ofstream(other + "/tape") << "theirs";
             fs::create_directory_symlink(other, held);
             (void)f;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(held);
        fs::remove_all(path("other"));
        ASSERT_TRUE(rt::make_folders(held));
        int number = 0;
        if (c.in_held)
            number = rt::hold_folder(held, ::open(held.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const std::string file = held + "/tape";
        const int fd = rt::open_file(file, O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(rt::write_at(fd, file, "line", 4, 0));
        c.change(file);
        errno = 0;
        EXPECT_EQ(rt::still_named(fd, file), c.still);
        if (!c.still) {
            EXPECT_NE(errno, 0);
        }
        ::close(fd);
        if (c.in_held) rt::release_folder(number);
    }
    EXPECT_EQ(text_of(rt::read_file(path("other/tape"))), "theirs");
    fs::remove_all(held);
}

// A folder's names, each with what it names: a link followed outside a held
// folder, never inside one; a held folder removed and another's at its name
// through a link lists nothing of that one.
TEST_F(Files, AFolderIsListedWithWhatEachNameIs) {
    using K = rt::FolderEntry::Kind;
    const std::string held = path("held"), plain = path("plain"), other = path("other");
    for (const std::string& f : {held, plain, other})
        fs::create_directories(f + "/sub");
    for (const std::string& f : {held, plain}) {
        std::ofstream(f + "/a.vmc") << "x";
        ASSERT_EQ(::mkfifo((f + "/pipe").c_str(), 0600), 0);
        fs::create_symlink(other + "/t", f + "/link");
        fs::create_symlink("loop", f + "/loop");
    }
    std::ofstream(other + "/t") << "theirs";
    const int number =
        rt::hold_folder(held, ::open(held.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct Release {
        int n;
        ~Release() { rt::release_folder(n); }
    } release{number};
    auto listed = [](const std::string& folder) {
        std::map<std::string, K> out;
        for (const rt::FolderEntry& e : rt::list_folder(folder).value_or(
                 std::vector<rt::FolderEntry>{{"<not listed>", K::unknown}}))
            out[e.name] = e.kind;
        return out;
    };
    EXPECT_EQ(listed(plain), (std::map<std::string, K>{{"a.vmc", K::file},
                                                       {"sub", K::folder},
                                                       {"pipe", K::other},
                                                       {"link", K::file},
                                                       {"loop", K::unknown}}));
    EXPECT_EQ(listed(held), (std::map<std::string, K>{{"a.vmc", K::file},
                                                      {"sub", K::folder},
                                                      {"pipe", K::other},
                                                      {"link", K::other},
                                                      {"loop", K::other}}));
    EXPECT_EQ(listed(held + "/sub"), (std::map<std::string, K>{}));
    EXPECT_EQ(listed(held + "/link"), (std::map<std::string, K>{{"<not listed>", K::unknown}}));
    EXPECT_EQ(listed(path("none")), (std::map<std::string, K>{{"<not listed>", K::unknown}}));

    fs::remove_all(held);
    fs::create_directory_symlink(other, held);
    for (const std::string& f : {held, held + "/sub", held + "/."}) {
        SCOPED_TRACE(f);
        const auto seen = listed(f);
        EXPECT_TRUE(seen.empty() || seen.count("<not listed>")) << seen.size();
    }
}

TEST(NativePath, BackslashesBecomeSlashes) {
    EXPECT_EQ(rt::native_path("\\ahi.wav"), "/ahi.wav");
    EXPECT_EQ(rt::native_path("foto\\album\\1.jpg"), "foto/album/1.jpg");
    EXPECT_EQ(rt::native_path("plain"), "plain");
}

// A native folder whose names hold a backslash, with names joined to it by
// "\\": the folder keeps its names, the joins become "/"; a native path
// comes back as it went in.
TEST(NativePath, AFoldersOwnBackslashStays) {
    const struct {
        const char* testo;
        const char* nativo;
    } casi[] = {
        {"/home/a\\b/.local/share/quorvant\\tape.rg1", "/home/a\\b/.local/share/quorvant/tape.rg1"},
        {"/d/a\\b/quorvant/windows\\quorvant.fml", "/d/a\\b/quorvant/windows/quorvant.fml"},
        {"/d/\\\\srv\\x/quorvant\\foto1\\quorfot1.jpg",
         "/d/\\\\srv\\x/quorvant/foto1/quorfot1.jpg"},
        {"/d/a\\b/quorvant/tape.rg1", "/d/a\\b/quorvant/tape.rg1"},
        {"/elsewhere\\mine.mcd", "/elsewhere/mine.mcd"},
        {"C:\\dati\\x.mcd", "C:/dati/x.mcd"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(rt::native_path(c.testo), c.nativo) << c.testo;
        EXPECT_EQ(rt::native_path(c.nativo), c.nativo) << c.nativo;
    }
}

}  // namespace

namespace {

class FileSets : public Files {
  protected:
    void TearDown() override {
        rt::file_faults() = {};
        Files::TearDown();
    }
    rt::Bytes b(const std::string& s) { return rt::Bytes(s.begin(), s.end()); }
    void put(const std::string& name, const std::string& text) {
        ASSERT_TRUE(rt::write_file_atomic(path(name), b(text)));
    }
    std::string get(const std::string& name) { return text_of(rt::read_file(path(name))); }
    // The set a.prg "2", a.pr1 "2", a.txt removed, over a.prg "1", a.pr1
    // "1", a.txt "1".
    std::vector<rt::FileChange> second_set() {
        return {{path("a.prg"), b("2")}, {path("a.pr1"), b("2")}, {path("a.txt"), std::nullopt}};
    }
    void first_set() {
        put("a.prg", "1");
        put("a.pr1", "1");
        put("a.txt", "1");
    }
    // Runs the second set in a child process that is killed (ends at once)
    // at the `at`-th rename; true when the child got that far.
    bool killed_at_rename(int at) {
        pid_t child = ::fork();
        if (child == 0) {
            int seen = 0;
            rt::file_faults().rename_fails = [&](const std::string&) {
                if (++seen == at) ::_exit(3);
                return false;
            };
            ::_exit(rt::write_files_together(second_set()) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 3;
    }
};

TEST_F(FileSets, ASetGoesInWholeOrNotAtAll) {
    first_set();
    ASSERT_TRUE(rt::write_files_together(second_set()));
    EXPECT_EQ(names(), (std::vector<std::string>{"a.pr1", "a.prg"}));
    EXPECT_EQ(get("a.prg") + get("a.pr1"), "22");

    // The second rename fails: the first file goes back, nothing is left.
    first_set();
    rt::file_faults().rename_fails = [&](const std::string& p) { return p == path("a.pr1"); };
    EXPECT_FALSE(rt::write_files_together(second_set()));
    EXPECT_EQ(names(), (std::vector<std::string>{"a.pr1", "a.prg", "a.txt"}));
    EXPECT_EQ(get("a.prg") + get("a.pr1") + get("a.txt"), "111");

    // A full disk stops the set before any file is touched.
    rt::file_faults() = {};
    rt::file_faults().size_limit = [&](const std::string& p) -> std::optional<std::int64_t> {
        if (p == path("a.pr1")) return 0;
        return std::nullopt;
    };
    EXPECT_FALSE(rt::write_files_together(second_set()));
    EXPECT_EQ(names(), (std::vector<std::string>{"a.pr1", "a.prg", "a.txt"}));
    EXPECT_EQ(get("a.prg") + get("a.pr1") + get("a.txt"), "111");
}

// A writer killed between two renames leaves a note; the next tidy of the
// folder (by any process) finishes the set it had committed. Killed before
// its first rename, it left nothing but temporary files, which go.
TEST_F(FileSets, AKilledWriterIsFinishedByTheNextTidy) {
    for (int at : {1, 2}) {
        first_set();
        ASSERT_TRUE(killed_at_rename(at));
        EXPECT_GT(names().size(), 3u);
        rt::remove_stale_temporaries(dir_);
        EXPECT_EQ(names(), (std::vector<std::string>{"a.pr1", "a.prg"})) << at;
        EXPECT_EQ(get("a.prg") + get("a.pr1"), "22") << at;
    }
    // Killed while writing its new files: the old set, no leftovers.
    first_set();
    pid_t child = ::fork();
    if (child == 0) {
        rt::file_faults().size_limit = [&](const std::string& p) -> std::optional<std::int64_t> {
            if (p == path("a.pr1")) ::_exit(3);
            return std::nullopt;
        };
        ::_exit(rt::write_files_together(second_set()) ? 0 : 1);
    }
    ::waitpid(child, nullptr, 0);
    rt::remove_stale_temporaries(dir_);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.pr1", "a.prg", "a.txt"}));
    EXPECT_EQ(get("a.prg") + get("a.pr1") + get("a.txt"), "111");
}

// A note that names files outside its folder, or is cut short, is left
// alone: nothing is renamed or removed through it.
TEST_F(FileSets, ANoteThatIsNotWholeDoesNothing) {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    put("keep", "k");
    fs::create_directory(path("sub"));
    std::ofstream(path("sub/outside")) << "o";
    const std::string pid = std::to_string(child);
    std::ofstream(path(".keep.set" + pid + "-1"))
        << "quorvant file set 1\nforward\n../sub/outside\t\t\n";
    std::ofstream(path(".keep.set" + pid + "-2")) << "quorvant file set 1\nforward\nkeep\t\t";
    rt::remove_stale_temporaries(dir_);
    EXPECT_EQ(get("keep"), "k");
    EXPECT_TRUE(fs::exists(path("sub/outside")));
}

// A file set aside under a name that is taken keeps its own name, and the
// file there stays whole; a free name takes it.
TEST_F(FileSets, ARenameKeepingNeverGoesOverAFile) {
    put("a", "old");
    put("b", "kept");
    errno = 0;
    EXPECT_FALSE(rt::rename_keeping(path("a"), path("b")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(get("a"), "old");
    EXPECT_EQ(get("b"), "kept");
    EXPECT_TRUE(rt::rename_keeping(path("a"), path("c")));
    EXPECT_EQ(get("c"), "old");
    EXPECT_FALSE(fs::exists(path("a")));
}

TEST_F(FileSets, NumberedNamesAndExistingReads) {
    EXPECT_EQ(rt::free_numbered_name(path("T"), ".bkp"), path("T.bkp"));
    put("T.bkp", "1");
    put("T2.bkp", "2");
    EXPECT_EQ(rt::free_numbered_name(path("T"), ".bkp"), path("T3.bkp"));
    // Behind a link that leads to itself no name can be looked at: none is
    // given for free.
    fs::create_directory_symlink("loop", path("loop"));
    EXPECT_EQ(rt::free_numbered_name(path("loop/T"), ".bkp"), "");
    // A missing file starts an update from nothing; one that cannot be read
    // refuses it.
    EXPECT_EQ(rt::read_existing(path("none")), rt::Bytes{});
    EXPECT_EQ(rt::read_existing(path("T.bkp")), b("1"));
    EXPECT_FALSE(rt::read_existing(dir_));
    rt::file_faults().unreadable = [&](const std::string& p) { return p == path("T.bkp"); };
    EXPECT_FALSE(rt::read_existing(path("T.bkp")));
}

}  // namespace

namespace {

// A process that has ended: what it left is a writer's that is gone.
pid_t ended_process() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The file layers's refusals of a file system: none, no rename that keeps a
// file at the target, and no links either.
struct Refusals {
    const char* what;
    bool no_replace, links;
};
constexpr Refusals kRefusals[] = {
    {"a local folder", false, false},
    {"no rename that keeps the target", true, false},
    {"no such rename nor links", true, true},
};

class SeenWrites : public FileSets {
  protected:
    void refuse(const Refusals& r) {
        rt::file_faults() = {};
        if (r.no_replace)
            rt::file_faults().no_replace_refused = [](const std::string&) { return true; };
        if (r.links) rt::file_faults().links_refused = [](const std::string&) { return true; };
    }
    // Another program's file put at `name` just before the rename that puts
    // the new file at that name in place.
    void comes_before_rename(const std::string& name, const std::string& text) {
        rt::file_faults().rename_fails = [this, name, text](const std::string& p) {
            if (p == path(name)) {
                const std::string other = path(".other");
                std::ofstream(other) << text;
                fs::rename(other, p);
            }
            return false;
        };
    }
    rt::Seen seen(const std::string& name) {
        rt::Seen s;
        EXPECT_FALSE(rt::look_up(path(name), s).unknown());
        return s;
    }
};

// A save that asked about what it saw writes over that alone: a file that
// came since at a name where none was, or in the place of the one seen,
// stays byte for byte (the write fails with EEXIST, nothing left behind),
// whether it came before the write or just before the new file goes in,
// and on file systems that refuse the rename that keeps a file, or links.
TEST_F(SeenWrites, AWriteGoesOverOnlyWhatWasSeen) {
    for (const Refusals& r : kRefusals) {
        SCOPED_TRACE(r.what);
        struct Case {
            const char* what;
            bool there_at_look;
            bool replaced_before_write, replaced_before_rename;
            bool written;
        } cases[] = {
            {"nothing seen, nothing came", false, false, false, true},
            {"nothing seen, a file came before the write", false, true, false, false},
            {"nothing seen, a file came before the rename", false, false, true, false},
            {"the file seen, still there", true, false, false, true},
            {"the file seen, another in its place before the write", true, true, false, false},
            {"the file seen, another in its place before the rename", true, false, true, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            rt::file_faults() = {};
            fs::remove(path("x"));
            if (c.there_at_look) put("x", "seen");
            const rt::Seen s = seen("x");
            refuse(r);
            if (c.replaced_before_write) {
                std::ofstream(path(".other")) << "other's";
                fs::rename(path(".other"), path("x"));
            }
            if (c.replaced_before_rename) comes_before_rename("x", "other's");
            errno = 0;
            EXPECT_EQ(rt::write_file_atomic(path("x"), std::string_view("new"), s), c.written);
            if (!c.written) {
                EXPECT_EQ(errno, EEXIST);
            }
            EXPECT_EQ(get("x"), c.written ? "new" : "other's");
            EXPECT_EQ(names(), std::vector<std::string>{"x"});
        }
        // The file seen, gone since: the new one takes its name, where still
        // free.
        rt::file_faults() = {};
        put("x", "seen");
        const rt::Seen s = seen("x");
        fs::remove(path("x"));
        refuse(r);
        EXPECT_TRUE(rt::write_file_atomic(path("x"), std::string_view("new"), s));
        EXPECT_EQ(get("x"), "new");
    }
}

// A set goes over and removes only the files seen: a file that came at a
// name of the set where none was, or in the place of one seen, stops it;
// the set's files changed so far go back, the file that came stays.
TEST_F(SeenWrites, ASetGoesOverOnlyWhatWasSeen) {
    for (const Refusals& r : kRefusals) {
        SCOPED_TRACE(r.what);
        struct Case {
            const char* what;
            std::string comes_at;  // before its rename; empty: nothing comes
        } cases[] = {
            {"nothing came", ""},
            {"a file came where none was", "a.txt"},
            {"another file in the place of one seen", "a.pr1"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            rt::file_faults() = {};
            for (const auto& n : names())
                fs::remove(path(n));
            put("a.prg", "1");
            put("a.pr1", "1");
            const std::vector<rt::FileChange> set = {{path("a.prg"), b("2"), seen("a.prg")},
                                                     {path("a.pr1"), b("2"), seen("a.pr1")},
                                                     {path("a.txt"), b("2"), seen("a.txt")}};
            refuse(r);
            if (!c.comes_at.empty()) comes_before_rename(c.comes_at, "other's");
            errno = 0;
            const bool written = rt::write_files_together(set);
            EXPECT_EQ(written, c.comes_at.empty());
            if (written) {
                EXPECT_EQ(get("a.prg") + get("a.pr1") + get("a.txt"), "222");
                EXPECT_EQ(names(), (std::vector<std::string>{"a.pr1", "a.prg", "a.txt"}));
                continue;
            }
            EXPECT_EQ(errno, EEXIST);
            EXPECT_EQ(get("a.prg"), "1");
            EXPECT_EQ(get(c.comes_at), "other's");
            if (c.comes_at == "a.txt") {
                EXPECT_EQ(get("a.pr1"), "1");
                EXPECT_EQ(names(), (std::vector<std::string>{"a.pr1", "a.prg", "a.txt"}));
            } else {
                EXPECT_EQ(names(), (std::vector<std::string>{"a.pr1", "a.prg"}));
            }
        }
    }
    // A removal of a file not seen there, and one of the file seen when
    // another took its place: neither goes.
    rt::file_faults() = {};
    for (const auto& n : names())
        fs::remove(path(n));
    put("a.prg", "1");
    const rt::Seen none = seen("a.txt");
    put("a.txt", "other's");
    EXPECT_FALSE(rt::write_files_together(
        {{path("a.prg"), b("2"), seen("a.prg")}, {path("a.txt"), std::nullopt, none}}));
    EXPECT_EQ(errno, EEXIST);
    const rt::Seen the_file = seen("a.txt");
    fs::remove(path("a.txt"));
    put("a.txt", "another");
    EXPECT_FALSE(rt::write_files_together(
        {{path("a.prg"), b("2"), seen("a.prg")}, {path("a.txt"), std::nullopt, the_file}}));
    EXPECT_EQ(get("a.prg") + get("a.txt"), "1another");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.prg", "a.txt"}));
}

// A writer killed after its note, before the rename of a file that had no
// old one: the tidy finishes the set, and a file that came at that name
// meanwhile stays.
TEST_F(SeenWrites, AFinishedSetLeavesAFileThatCameWhereNoneWas) {
    put("a.prg", "1");
    put("a.pr1", "1");
    pid_t child = ::fork();
    if (child == 0) {
        rt::file_faults().rename_fails = [&](const std::string& p) {
            if (p == path("a.txt")) ::_exit(3);
            return false;
        };
        ::_exit(rt::write_files_together(
                    {{path("a.prg"), b("2")}, {path("a.pr1"), b("2")}, {path("a.txt"), b("2")}})
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    std::ofstream(path("a.txt")) << "other's";
    rt::remove_stale_temporaries(dir_);
    EXPECT_EQ(get("a.prg") + get("a.pr1") + get("a.txt"), "22other's");
    EXPECT_EQ(names(), (std::vector<std::string>{"a.pr1", "a.prg", "a.txt"}));
}

// The tidy takes for a temporary only what these programs made: a writer's
// that is gone goes (a file, the hidden folder of a copy), a user's file of
// any other name stays, also one shaped as an older build's temporary. A
// set an older build half wrote, with temporaries of that older name, is
// still finished.
TEST_F(FileSets, OnlyTheProgramsOwnTemporariesAreTidiedAway) {
    // Leftovers of a writer killed while writing, and of a copy killed.
    pid_t child = ::fork();
    if (child == 0) {
        rt::file_faults().size_limit = [&](const std::string& p) -> std::optional<std::int64_t> {
            if (p == path("x")) ::_exit(3);
            return std::nullopt;
        };
        rt::write_file_atomic(path("x"), std::string_view("new"));
        ::_exit(1);
    }
    ::waitpid(child, nullptr, 0);
    fs::create_directory(path("from"));
    std::ofstream(path("from/f")) << "f";
    child = ::fork();
    if (child == 0) {
        rt::file_faults().size_limit = [&](const std::string& p) -> std::optional<std::int64_t> {
            if (p.size() > 2 && p.compare(p.size() - 2, 2, "/f") == 0) ::_exit(3);
            return std::nullopt;
        };
        rt::copy_folder(path("from"), path("to"));
        ::_exit(1);
    }
    ::waitpid(child, nullptr, 0);
    const std::vector<std::string> with_leftovers = names();
    EXPECT_EQ(with_leftovers.size(), 3u);
    // A user's files, of the shape the older builds gave their temporaries.
    const std::string gone = std::to_string(ended_process());
    const std::vector<std::string> users = {".x.tmp" + gone + "-1", ".notes.txt.tmp" + gone + "-7",
                                            ".to.tmp"};
    for (const std::string& n : users)
        put(n, "the user's");
    // An older build's set, committed, killed before its rename.
    put("a.prg", "1");
    put(".a.prg.tmp" + gone + "-2", "2");
    ASSERT_EQ(::link(path("a.prg").c_str(), path(".a.prg.tmp" + gone + "-3").c_str()), 0);
    put(".a.prg.set" + gone + "-4", "quorvant file set 1\nforward\na.prg\t.a.prg.tmp" + gone +
                                        "-2\t.a.prg.tmp" + gone + "-3\n");
    rt::remove_stale_temporaries(dir_);
    std::vector<std::string> left = users;
    left.insert(left.end(), {"a.prg", "from"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(names(), left);
    for (const std::string& n : users)
        EXPECT_EQ(get(n), "the user's") << n;
    EXPECT_EQ(get("a.prg"), "2");
    // A copy does not use, empty or remove a user's folder of the older
    // name of its hidden folder.
    fs::remove(path(".to.tmp"));
    fs::create_directory(path(".to.tmp"));
    std::ofstream(path(".to.tmp/mine")) << "mine";
    ASSERT_TRUE(rt::copy_folder(path("from"), path("to")));
    EXPECT_EQ(get("to/f"), "f");
    EXPECT_EQ(get(".to.tmp/mine"), "mine");
}

}  // namespace
