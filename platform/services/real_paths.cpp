// The per-user folders: the program folder and its "windows" sub-folder,
// never empty and never a root path, and the documents folder.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/services/posix.h"

namespace svc {

namespace {

constexpr const char* kFolderName = "quorvant";

std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool is_absolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// `base` + "/" + `tail` without a doubled separator.
std::string joined(const std::string& base, const std::string& tail) {
    std::string head = trimmed(base);
    return head == "/" ? "/" + tail : head + "/" + tail;
}

std::string home_of(const UserEnv& env) {
    if (is_absolute(env.home)) return env.home;
    if (is_absolute(env.passwd_home)) return env.passwd_home;
    return {};
}

// The program's folder in the XDG base folder `xdg` when that is absolute,
// else in <home>/<under_home>; empty without a home.
std::string folder_of_kind(const std::string& xdg, const char* under_home, const UserEnv& env) {
    if (is_absolute(xdg)) return joined(xdg, kFolderName);
    std::string home = home_of(env);
    if (home.empty()) return {};
    return joined(home, std::string(under_home) + kFolderName);
}

bool is_writable_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

// mkdir -p; every folder made here gets mode 0700.
bool make_folders(const std::string& path) {
    if (!is_absolute(path)) return false;
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return is_writable_folder(path);
}

// A folder that make_folders() could not make usable is there all the same,
// or behind a folder closed to its user, and what is closed is the user's own
// (the user closed it and may open it again). Not so where a folder on the
// way is missing and cannot be made, or belongs to someone else.
bool there_but_closed(const std::string& path, unsigned uid) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        if (slash == std::string::npos || ::access(part.c_str(), X_OK) != 0)
            return st.st_uid == uid;
    }
}

// The last-resort folder is in a shared temporary folder: accept it only as
// a real folder (not a link) owned by this user.
bool is_own_private_folder(const std::string& path, unsigned uid) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

// Where the stand-in is while no folder of the user's own can be made for it.
constexpr const char* kNoFolder = "/proc/quorvant-no-folder";

std::string make_fallback_folder(const UserEnv& env) {
    std::string path = fallback_user_folder(env);
    ::mkdir(path.c_str(), 0700);
    if (is_own_private_folder(path, env.uid)) return path;
    // Someone else holds the name: a fresh folder beside it.
    std::string pattern = path + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) return pattern;
    // None can be made: a folder that no one can make, so that every write
    // fails and is told, never one through what holds the name; the next
    // look tries again.
    return kNoFolder;
}

}  // namespace

UserEnv current_user_env() {
    UserEnv env;
    env.xdg_data_home = env_text("XDG_DATA_HOME");
    env.xdg_cache_home = env_text("XDG_CACHE_HOME");
    env.xdg_documents_dir = env_text("XDG_DOCUMENTS_DIR");
    env.home = env_text("HOME");
    env.uid = static_cast<unsigned>(::getuid());
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        env.passwd_home = found->pw_dir;
    }
    return env;
}

std::string preferred_user_folder(const UserEnv& env) {
    return folder_of_kind(env.xdg_data_home, ".local/share/", env);
}

std::string user_cache_folder(const UserEnv& env) {
    return folder_of_kind(env.xdg_cache_home, ".cache/", env);
}

std::string fallback_user_folder(const UserEnv& env) {
    std::string base = is_absolute(env.temp_base) ? env.temp_base : "/tmp";
    return joined(base, std::string(kFolderName) + "-" + std::to_string(env.uid));
}

RealPaths::RealPaths(std::string install_folder, UserEnv env)
    : install_(trimmed(std::move(install_folder))), env_(std::move(env)) {}

// The data folder is chosen once, at the first call. The last-resort folder
// takes its place only where it cannot be made (no home, nothing can be made
// under the home, a read-only file system); a folder that is there but closed
// to its user, or behind a folder closed to its user, is the data folder all
// the same: its reads and writes fail, each for itself, until it opens again.
void RealPaths::settle() {
    std::string preferred = preferred_user_folder(env_);
    errno = 0;
    if (!preferred.empty() && make_folders(preferred)) {
        user_ = preferred;
        return;
    }
    int error = errno != 0 ? errno : EACCES;
    if (!preferred.empty() && error != EROFS && there_but_closed(preferred, env_.uid)) {
        user_ = preferred;
        return;
    }
    problem_ = {preferred.empty() ? std::string("$HOME") : preferred, error};
    user_ = make_fallback_folder(env_);
    fallback_ = true;
}

std::string RealPaths::program_folder() {
    std::call_once(settled_, [this] { settle(); });
    // Gone since: made again at the same place, as at the start. The
    // stand-in is looked at itself, not through a link at its name.
    if (fallback_) {
        if (!is_own_private_folder(user_, env_.uid)) remake_fallback();
    } else if (!is_writable_folder(user_)) {
        make_folders(user_);
    }
    return user_;
}

// The stand-in lies in a shared temporary folder, where another user may put
// anything at its name once it is gone: made again only as the start made
// it, a real folder of this user's own at its name, else a fresh one beside
// it. One the user closed stays the folder.
void RealPaths::remake_fallback() {
    struct stat st {};
    if (::lstat(user_.c_str(), &st) != 0 && errno == ENOENT) ::mkdir(user_.c_str(), 0700);
    if (::lstat(user_.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == env_.uid) return;
    user_ = make_fallback_folder(env_);
}

Paths::FolderProblem RealPaths::folder_problem() {
    program_folder();
    return problem_;
}

std::string RealPaths::windows_folder() {
    std::string windows = program_folder() + "/windows";
    ::mkdir(windows.c_str(), 0700);
    return windows;
}

std::string RealPaths::documents_folder() {
    std::string documents;
    if (is_absolute(env_.xdg_documents_dir)) {
        documents = trimmed(env_.xdg_documents_dir);
    } else if (std::string home = home_of(env_); !home.empty()) {
        documents = joined(home, "Documents");
    }
    if (!documents.empty() && documents != "/" && make_folders(documents)) return documents;
    return program_folder();
}

}  // namespace svc
