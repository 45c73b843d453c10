#include "platform/runtime/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

TEST_F(Files, ExistenceTests) {
    std::ofstream(path("plain")) << "x";
    std::ofstream(path(".hidden")) << "x";
    fs::create_directory(path("sub"));
    EXPECT_TRUE(rt::file_exists(path("plain")));
    EXPECT_FALSE(rt::file_exists(path(".hidden")));
    EXPECT_FALSE(rt::file_exists(path("sub")));
    EXPECT_FALSE(rt::file_exists(path("none")));
    EXPECT_FALSE(rt::file_exists(""));
    EXPECT_TRUE(rt::folder_exists(path("sub")));
    EXPECT_FALSE(rt::folder_exists(path("plain")));
    EXPECT_FALSE(rt::folder_exists(""));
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

TEST(NativePath, BackslashesBecomeSlashes) {
    EXPECT_EQ(rt::native_path("\\ahi.wav"), "/ahi.wav");
    EXPECT_EQ(rt::native_path("foto\\album\\1.jpg"), "foto/album/1.jpg");
    EXPECT_EQ(rt::native_path("plain"), "plain");
}

}  // namespace
