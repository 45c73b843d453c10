// The per-user folders: the program folder and its "windows" sub-folder,
// never empty and never a root path, and the documents folder.
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/runtime/files.h"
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
// way is missing and cannot be made, or belongs to someone else. A link on
// the way whose target cannot be looked at is followed by hand, to the
// folder closed behind it.
bool there_but_closed(const std::string& path, unsigned uid, int links = 0) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0) {
            // The folder above could be searched: what cannot be looked at
            // is a link's target, behind a closed folder.
            char target[PATH_MAX];
            const ssize_t n = errno == EACCES && links < 40
                                  ? ::readlink(part.c_str(), target, sizeof target)
                                  : -1;
            if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return false;
            std::string through(target, static_cast<std::size_t>(n));
            if (through[0] != '/') through = part.substr(0, part.rfind('/') + 1) + through;
            if (slash != std::string::npos) through += path.substr(slash);
            return there_but_closed(through, uid, links + 1);
        }
        if (!S_ISDIR(st.st_mode)) return false;
        if (slash == std::string::npos || ::access(part.c_str(), X_OK) != 0)
            return st.st_uid == uid;
    }
}

// Nothing is at `path`, nor can be: a folder on the way is missing, or is a
// file. A folder closed on the way tells nothing of it.
bool not_there(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The last-resort folder is in a shared temporary folder: taken only as a
// real folder (not a link) of this user's own, open to it; a descriptor of
// it (O_PATH), -1 for anything else.
int own_private_folder(const std::string& path, unsigned uid) {
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
        (st.st_mode & 0700) == 0700)
        return fd;
    ::close(fd);
    return -1;
}

// Where the stand-in is while no folder of the user's own can be made for
// it, and where the suite's data folder is without a home: a folder that no
// one can make, so that every write fails and is told.
constexpr const char* kNoFolder = "/proc/quorvant-no-folder";

// The stand-in made and held open (`fd`), or kNoFolder (`fd` -1).
std::string make_fallback_folder(const UserEnv& env, int& fd) {
    std::string path = fallback_user_folder(env);
    ::mkdir(path.c_str(), 0700);
    fd = own_private_folder(path, env.uid);
    if (fd >= 0) return path;
    // Someone else holds the name: a fresh folder beside it.
    std::string pattern = path + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
        fd = own_private_folder(pattern, env.uid);
        if (fd >= 0) return pattern;
    }
    // None can be made: never one through what holds the name.
    return kNoFolder;
}

}  // namespace

UserEnv current_user_env() {
    UserEnv env;
    env.xdg_data_home = env_text("XDG_DATA_HOME");
    env.xdg_cache_home = env_text("XDG_CACHE_HOME");
    env.xdg_documents_dir = env_text("XDG_DOCUMENTS_DIR");
    env.home = env_text("HOME");
    env.xdg_runtime_dir = env_text("XDG_RUNTIME_DIR");
    if (std::string temp = env_text("TMPDIR"); is_absolute(temp)) env.temp_base = trimmed(temp);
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

RealPaths::RealPaths(std::string install_folder, UserEnv env, FolderChoice choice)
    : install_(trimmed(std::move(install_folder))),
      env_(std::move(env)),
      choice_(std::move(choice)) {}

RealPaths::~RealPaths() {
    if (held_ != 0) rt::release_folder(held_);
    if (runtime_held_ != 0) rt::release_folder(runtime_held_);
}

// The data folder is chosen once, at the first call. Where the choice allows
// a stand-in, the last-resort folder takes its place only where it cannot be
// made (no home, nothing can be made under the home, a read-only file
// system); a folder that is there but closed to its user, or behind a folder
// closed to its user, is the data folder all the same: its reads and writes
// fail, each for itself, until it opens again. Without a stand-in it is the
// data folder whatever it allows.
void RealPaths::settle() {
    std::string preferred =
        is_absolute(choice_.handed) ? trimmed(choice_.handed) : preferred_user_folder(env_);
    errno = 0;
    if (!preferred.empty() && make_folders(preferred)) {
        user_ = preferred;
        return;
    }
    int error = errno != 0 ? errno : EACCES;
    if (!preferred.empty() &&
        (!choice_.stand_in || (error != EROFS && there_but_closed(preferred, env_.uid)))) {
        user_ = preferred;
        // Not there and it cannot be made (a read-only home, a home that is
        // not there): the folder of the run all the same, made once it can
        // be, and the start says why it cannot be.
        if (!choice_.stand_in && not_there(preferred)) problem_ = missing_ = {preferred, error};
        return;
    }
    problem_ = {preferred.empty() ? std::string("$HOME") : preferred, error};
    if (!choice_.stand_in) {
        user_ = kNoFolder;
        return;
    }
    int fd = -1;
    user_ = make_fallback_folder(env_, fd);
    if (fd >= 0) held_ = rt::hold_folder(user_, fd);
    fallback_ = true;
}

std::string RealPaths::program_folder() {
    std::call_once(settled_, [this] { settle(); });
    // Gone since: made again at the same place, as at the start. The
    // stand-in never is: its files are reached through the folder the start
    // made, and once that is gone every write fails.
    if (!fallback_ && !is_writable_folder(user_)) {
        errno = 0;
        const bool made = make_folders(user_);
        const int error = errno != 0 ? errno : EACCES;
        const std::lock_guard<std::mutex> guard(missing_mutex_);
        missing_ = made || !not_there(user_) ? FolderProblem{} : FolderProblem{user_, error};
        // No home at all: no folder can be made, for the start's cause.
        if (user_ == kNoFolder) missing_ = {user_, problem_.error};
    } else if (!fallback_) {
        const std::lock_guard<std::mutex> guard(missing_mutex_);
        missing_ = {};
    }
    return user_;
}

Paths::FolderProblem RealPaths::folder_problem() {
    program_folder();
    return problem_;
}

Paths::FolderProblem RealPaths::folder_missing() {
    program_folder();
    const std::lock_guard<std::mutex> guard(missing_mutex_);
    return missing_;
}

std::string RealPaths::runtime_folder() {
    std::call_once(runtime_settled_, [this] {
        const std::string run = trimmed(env_.xdg_runtime_dir);
        // The user's own folder, closed to everyone else: no other user can
        // put anything in it, nor take a name there first.
        auto own = [this](const struct stat& st) {
            return S_ISDIR(st.st_mode) && st.st_uid == env_.uid && (st.st_mode & 077) == 0;
        };
        struct stat st {};
        if (!is_absolute(run) || run == "/" || ::lstat(run.c_str(), &st) != 0 || !own(st)) return;
        const std::string folder = joined(run, "quorvant-pending");
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
        const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        if (::fstat(fd, &st) != 0 || !own(st)) {
            ::close(fd);
            return;
        }
        runtime_held_ = rt::hold_folder(folder, fd);
        runtime_ = folder;
    });
    return runtime_;
}

std::string RealPaths::windows_folder() {
    std::string windows = program_folder() + "/windows";
    rt::make_folder(windows, 0700);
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
