#pragma once
// Real processes for the tests that run built programs as a user does: a
// program found on PATH, the environment handed to a child, a child started
// with its output in a log, and an X server of the test's own.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace processo_reale {

using Clock = std::chrono::steady_clock;

// The test's own patience from now: far past what any step takes on a busy
// machine. A wait bounded by it fails only where the answer never comes
// (or, for something that must not happen, only where it does); it is no
// pass condition.
inline Clock::time_point patience() {
    return Clock::now() + std::chrono::minutes(3);
}

// The milliseconds left before `deadline`, 0 once it passed.
inline int milliseconds_until(Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The program `name` in a folder of PATH, if any.
inline std::optional<std::string> on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// The system's temporary folder as the programs take it: TMPDIR where it
// names a folder by its full path, else /tmp. The tests make what they need
// there, and remove it.
inline std::string temp_folder() {
    const char* t = std::getenv("TMPDIR");
    std::string folder = t && *t == '/' ? t : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// A runtime folder of this process's own (its user's, closed to others),
// made at the first call in the system's temporary folder and removed when
// the process ends: for a child of the same user that runs a window system's
// library, which makes one of its own there, and leaves it, where it is
// given none (XDG_RUNTIME_DIR=).
inline const std::string& own_runtime_folder() {
    struct Folder {
        std::string path;
        Folder() {
            std::string pattern = temp_folder() + "/quorvant-run-XXXXXX";
            if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
        }
        ~Folder() {
            if (!path.empty()) {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        }
    };
    static const Folder folder;
    return folder.path;
}

// The environment of this process with the given NAME=value entries
// replacing their namesakes or added.
inline std::vector<std::string> environment(const std::vector<std::string>& own) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        bool replaced = false;
        for (const auto& o : own)
            if (s.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(s);
    }
    env.insert(env.end(), own.begin(), own.end());
    return env;
}

struct SpawnOptions {
    int user = -1;     // >= 0: the child takes this user and group id first
    int keep_fd = -1;  // >= 0: a descriptor that stays open in the child
};

// Starts the program args[0] (a path) with exactly `env`; its output is
// appended to `log`. A child that cannot take the user ends with 126, one
// that cannot run the program with 127.
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& log, SpawnOptions options = {}) {
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        if (options.keep_fd >= 0) ::fcntl(options.keep_fd, F_SETFD, 0);
        if (options.user >= 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(options.user)) != 0 ||
                ::setuid(static_cast<uid_t>(options.user)) != 0)
                ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (out >= 0) ::close(out);
    return pid;
}

// Kills the children given (those > 0) and waits for their ends.
inline void end_children(std::initializer_list<pid_t> children) {
    for (pid_t pid : children)
        if (pid > 0) ::kill(pid, SIGKILL);
    for (pid_t pid : children)
        if (pid > 0) ::waitpid(pid, nullptr, 0);
}

// Ends the X server `pid` (> 0) as a user's session ends it, by SIGTERM, so
// that it removes its lock file and socket in the system's temporary folder;
// killed where it has not ended within 30 s.
inline void end_x_server(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) != 1) ::kill(pid, SIGKILL);
        ::close(fd);
    } else {
        ::kill(pid, SIGKILL);
    }
    ::waitpid(pid, nullptr, 0);
}

// Starts the X server `xvfb` on a display number of its own choosing, told
// back on a pipe once the server listens, with a screen of `screen` (width x
// height x depth). Returns that number ("" when the server ended or broke
// the pipe first, or told nothing within three minutes); `pid` is the server's
// process, -1 when it could not be started.
inline std::string start_xvfb(const std::string& xvfb, const std::string& log, pid_t& pid,
                              const std::string& screen = "1024x768x24") {
    pid = -1;
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return "";
    pid = spawn(
        {xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp"},
        environment({}), log, {.keep_fd = ready[1]});
    ::close(ready[1]);
    // The server's answer is its number, or the pipe's end when it ends
    // first: the deadline, far past a start on a loaded machine (a second or
    // two), only bounds a server that hangs.
    std::string number;
    const auto deadline = Clock::now() + std::chrono::minutes(3);
    for (;;) {
        pollfd p{ready[0], POLLIN, 0};
        if (::poll(&p, 1, milliseconds_until(deadline)) <= 0) break;
        char c;
        if (::read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(ready[0]);
    return number;
}

// Whether the process `pid` (a child or not) has ended by `deadline`: woken
// by its end, never by a clock of its own. True also when no such process
// is left.
inline bool ended_by(pid_t pid, Clock::time_point deadline) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH;
    pollfd p{fd, POLLIN, 0};
    const bool ended = ::poll(&p, 1, milliseconds_until(deadline)) == 1;
    ::close(fd);
    return ended;
}

// Whether `done()` holds by `deadline`, asked at once and again at each
// change the kernel tells in `folder`: a file made, written, closed after
// writing, renamed in or out, removed, its rights changed. For the answer a
// program gives in files (a file written, a line added).
inline bool folder_answers(const std::string& folder, const std::function<bool()>& done,
                           Clock::time_point deadline) {
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return done();
    ::inotify_add_watch(fd, folder.c_str(),
                        IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM |
                            IN_DELETE | IN_ATTRIB);
    bool yes = done();
    while (!yes) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, milliseconds_until(deadline)) <= 0) break;
        alignas(inotify_event) char buffer[4096];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        yes = done();
    }
    ::close(fd);
    return yes;
}

// The same for the file at `path`: `done()` asked again at each change in
// the folder that holds it.
inline bool file_answers(const std::string& path, const std::function<bool()>& done,
                         Clock::time_point deadline) {
    return folder_answers(std::filesystem::path(path).parent_path().string(), done, deadline);
}

// The file at `path` as the kernel knows it now: its device and inode,
// zeros where there is none. A writer that replaces a file whole (a
// temporary file renamed over it) gives it new ones, also where it writes
// the same bytes.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};
inline FileId file_id(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino};
}

// Whether the process `pid` holds a watch of the kernel's file events
// (inotify) on what `path` names now, for at least the events `events`:
// told by /proc (its user's or root's to read).
inline bool watches(pid_t pid, const std::string& path, std::uint32_t events = 0) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    char inode[32];
    std::snprintf(inode, sizeof inode, " ino:%llx ", static_cast<unsigned long long>(st.st_ino));
    std::error_code ec;
    const std::string proc = "/proc/" + std::to_string(pid);
    for (const auto& e : std::filesystem::directory_iterator(proc + "/fdinfo", ec)) {
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("inotify ", 0) == 0 && (line + ' ').find(inode) != std::string::npos) {
                const std::size_t m = line.find(" mask:");
                const unsigned long mask =
                    m == std::string::npos ? 0 : std::strtoul(line.c_str() + m + 6, nullptr, 16);
                if ((mask & events) == events) return true;
            }
    }
    return false;
}

// Whether `done()` holds by `deadline`, for a state of a program no event
// tells (a watch it set, say): asked at once and again every 10 ms. The
// deadline bounds a program that never gets there; it is no pass condition.
inline bool state_reached(const std::function<bool()>& done, Clock::time_point deadline) {
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        ::poll(nullptr, 0, 10);
    }
}

}  // namespace processo_reale
