// Sound, shell open, process start and help: each starts another program with
// posix_spawn and an argument vector, never through a shell interpreter, and
// never makes the caller wait for it. Every child is reaped by a thread of
// its own the moment it ends, so none lingers as a defunct process (a second
// start of a program that refuses to run twice ends at once); a started
// program's end is kept for running().
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/runtime/files.h"
#include "platform/services/posix.h"

extern char** environ;

namespace svc {

namespace {

struct Child {
    pid_t pid;
    bool keep;  // a started program: remember its end for running()
    bool exited;
    bool waited = false;  // a thread of its own reaps it
    // Tells this child from a later one that gets the same number once this
    // one is reaped.
    std::uint64_t serial = 0;
    // How it ended, as waitpid told (nothing: not known, reaped elsewhere).
    std::optional<int> status;
};

// The table outlives the program's static objects: a child that ends while
// the program exits wakes its thread, which still finds the table there.
std::mutex& children_mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<Child>& children() {
    static auto* list = new std::vector<Child>;
    return *list;
}

// Collects every child that has ended; forgets the ones nobody asks about.
void reap_children_locked() {
    auto& list = children();
    for (Child& child : list) {
        // A child with its own waiter is reaped only there: its number stays
        // its own until the waiter has marked it ended.
        if (child.exited || child.waited) continue;
        int status = 0;
        pid_t done = ::waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) child.status = status;
        if (done == child.pid || (done < 0 && errno == ECHILD)) child.exited = true;
    }
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Child& c) { return c.exited && !c.keep; }),
               list.end());
}

// A thread that waits for the child's end and reaps it at once. Without a
// thread the child is left to the next reap.
void wait_in_background(Child& child) {
    const pid_t pid = child.pid;
    const std::uint64_t serial = child.serial;
    try {
        std::thread([pid, serial] {
            int status = 0;
            pid_t done = -1;
            while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
            }
            std::lock_guard<std::mutex> lock(children_mutex());
            for (Child& c : children()) {
                if (c.serial != serial || !c.waited) continue;
                c.exited = true;
                if (done == pid) c.status = status;
            }
        }).detach();
        child.waited = true;
    } catch (const std::system_error&) {
        child.waited = false;
    }
}

struct SpawnOptions {
    bool new_session = false;
    bool quiet = true;  // stdout and stderr to /dev/null as well as stdin
    bool keep = false;
    std::string folder;  // working folder of the child; empty: this process's
};

pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const SpawnOptions& options) {
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!options.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    if (options.quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // The child starts with no blocked signals and default handlers, whatever
    // the window system set up in this process.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.new_session) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);

    pid_t pid = -1;
    std::lock_guard<std::mutex> lock(children_mutex());
    reap_children_locked();
    int error = program.find('/') != std::string::npos
                    ? ::posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                    : ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (error != 0) return -1;
    // A number the system gives again belongs to the new child alone.
    auto& list = children();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [pid](const Child& c) { return c.pid == pid && c.exited; }),
               list.end());
    static std::uint64_t serials = 0;
    list.push_back(Child{pid, options.keep, false, false, ++serials, std::nullopt});
    wait_in_background(list.back());
    return pid;
}

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int spawn_detached(const std::string& program, const std::vector<std::string>& args) {
    return spawn(program, args, SpawnOptions{});
}

RealSound::RealSound(std::string player) : player_(std::move(player)) {}

RealSound::~RealSound() {
    if (held_wave_ >= 0) ::close(held_wave_);
}

void RealSound::play(const std::string& wave_path) {
    // In a held folder the player never gets the name: what is at it may be
    // another's since.
    std::string played = wave_path;
    int held = -1;
    if (rt::in_held_folder(wave_path)) {
        held = rt::open_file(wave_path, O_RDONLY | O_NONBLOCK);
        struct stat st {};
        if (held < 0 || ::fstat(held, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (held >= 0) ::close(held);
            return;
        }
        played = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(held);
    } else if (!is_regular_file(wave_path)) {
        return;
    }
    // One sound at a time: a new one cuts the one still playing.
    if (last_ > 0) {
        std::lock_guard<std::mutex> lock(children_mutex());
        reap_children_locked();
        for (const Child& child : children()) {
            if (child.pid == last_ && !child.exited) ::kill(last_, SIGTERM);
        }
    }
    if (held_wave_ >= 0) ::close(held_wave_);
    held_wave_ = held;
    last_ = spawn(player_, {"-q", played}, SpawnOptions{});
}

void RealSound::beep() {
    int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    [[maybe_unused]] ssize_t n = ::write(fd, "\a", 1);
    ::close(fd);
}

RealShell::RealShell(std::string opener) : opener_(std::move(opener)) {}

bool RealShell::open(const std::string& target) {
    return spawn(opener_, {target}, SpawnOptions{}) > 0;
}

std::optional<int> RealProcesses::start(const std::string& executable,
                                        const std::vector<std::string>& args, WindowState) {
    if (!is_regular_file(executable) || ::access(executable.c_str(), X_OK) != 0) {
        return std::nullopt;
    }
    SpawnOptions options;
    options.new_session = true;
    options.quiet = false;
    options.keep = true;
    // A path without "/" would be looked up on PATH: make it relative to here.
    std::string path = executable.find('/') == std::string::npos ? "./" + executable : executable;
    pid_t pid = spawn(path, args, options);
    if (pid <= 0) return std::nullopt;
    return static_cast<int>(pid);
}

std::optional<int> RealProcesses::start_in(const std::string& folder, const std::string& executable,
                                           const std::vector<std::string>& args, WindowState) {
    if (executable.empty() || executable[0] != '/' || !is_regular_file(executable) ||
        ::access(executable.c_str(), X_OK) != 0) {
        return std::nullopt;
    }
    SpawnOptions options;
    options.new_session = true;
    options.quiet = false;
    options.keep = true;
    options.folder = folder;
    pid_t pid = spawn(executable, args, options);
    if (pid <= 0) return std::nullopt;
    return static_cast<int>(pid);
}

bool RealProcesses::running(int pid) {
    if (pid <= 0) return false;
    std::lock_guard<std::mutex> lock(children_mutex());
    reap_children_locked();
    // The newest child of that number answers: an older one with the same
    // number has ended and been reaped.
    const auto& list = children();
    for (auto child = list.rbegin(); child != list.rend(); ++child) {
        if (child->pid == pid) return !child->exited;
    }
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::optional<int> RealProcesses::exit_code(int pid) {
    if (pid <= 0) return std::nullopt;
    std::lock_guard<std::mutex> lock(children_mutex());
    reap_children_locked();
    const auto& list = children();
    for (auto child = list.rbegin(); child != list.rend(); ++child) {
        if (child->pid != pid) continue;
        if (!child->exited || !child->status) return std::nullopt;
        return WIFEXITED(*child->status) ? WEXITSTATUS(*child->status) : -1;
    }
    return std::nullopt;
}

RealHelp::RealHelp(std::string install_folder, std::shared_ptr<Shell> shell)
    : install_(std::move(install_folder)), shell_(std::move(shell)) {}

void RealHelp::open(const std::string& help_file) {
    if (!shell_ || help_file.empty()) return;
    std::string path = install_ + "/help/" + help_file;
    if (!is_regular_file(path)) {
        std::size_t dot = path.rfind('.');
        std::size_t slash = path.rfind('/');
        if (dot != std::string::npos && dot > slash) path.erase(dot);
        path += ".html";
        if (!is_regular_file(path)) return;
    }
    shell_->open(path);
}

}  // namespace svc
