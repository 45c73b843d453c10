// The real services put together, with the clock, the random numbers and the
// stand-ins for the clipboard and the dialogs that the window layer replaces.
#include "platform/services/real.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/services/posix.h"

namespace svc {

namespace {

class SystemClock : public Clock {
  public:
    // The result is local wall-clock time in seconds since the epoch: UTC seconds plus the zone's
    // offset. In a zone one hour ahead, 3600 is added. The fraction of a second is kept, since
    // whole seconds serve only to look up the offset. If localtime_r fails, plain UTC seconds come
    // back.
    double local_seconds() override {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        double seconds = std::chrono::duration<double>(now).count();
        std::time_t whole = static_cast<std::time_t>(seconds);
        std::tm local{};
        if (::localtime_r(&whole, &local) == nullptr) return seconds;
        return seconds + static_cast<double>(local.tm_gmtoff);
    }
    // The steady clock is not moved by changes to the system time. Its starting point is
    // unspecified, so only differences between two readings mean anything.
    std::int64_t ticks_ms() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

class ClockRandom : public Random {
  public:
    ClockRandom() {
        reseed(static_cast<std::uint64_t>(
            std::chrono::system_clock::now().time_since_epoch().count()));
    }
    // The top 24 bits of a draw over 2^24: every float step of [0, 1), never 1.
    float next() override { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }
    void reseed(std::uint64_t seed) override {
        // Both 32-bit halves of the seed feed the sequence, so seeds that differ only in their
        // high bits still give different draws.
        std::seed_seq sequence{static_cast<std::uint32_t>(seed),
                               static_cast<std::uint32_t>(seed >> 32)};
        engine_.seed(sequence);
    }

  private:
    std::mt19937 engine_;
};

class MemoryClipboard : public Clipboard {
  public:
    // The text lives only in this process; nothing reaches the system clipboard.
    std::string text() override { return content_; }
    void set_text(const std::string& text) override { content_ = text; }

  private:
    std::string content_;
};

// Until the window layer installs its own: messages go to stderr and are
// answered OK; an input box takes its initial text as if OK was pressed.
class StderrDialogs : public Dialogs {
  public:
    // The second argument (the buttons asked for) is ignored. The separator appears only with a
    // title: title "Save" and text "Done" print "Save: Done".
    int message(const std::string& text, int, const std::string& title) override {
        std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
        return 1;
    }
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& initial) override {
        std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", prompt.c_str());
        return initial;
    }
};

}  // namespace

Registry make_real_services(const std::string& install_folder, const FolderChoice& choice) {
    // Paths come first because the store file and the locks both live in program_folder(), whose
    // first call settles that folder for the whole run. The one shell object serves both the
    // registry and the help viewer.
    auto paths = std::make_shared<RealPaths>(install_folder, current_user_env(), choice);
    auto shell = std::make_shared<RealShell>();
    Registry registry;
    registry.store = std::make_shared<FileStore>(paths->program_folder() + "/store.txt");
    registry.sound = std::make_shared<RealSound>();
    registry.clipboard = std::make_shared<MemoryClipboard>();
    registry.shell = shell;
    registry.processes = std::make_shared<RealProcesses>();
    registry.help = std::make_shared<RealHelp>(paths->install_folder(), shell);
    registry.paths = paths;
    registry.clock = std::make_shared<SystemClock>();
    registry.random = std::make_shared<ClockRandom>();
    registry.dialogs = std::make_shared<StderrDialogs>();
    registry.locks = make_file_locks(paths->program_folder());
    registry.power = make_power();
    return registry;
}

std::string executable_folder() {
    std::string path(4096, '\0');
    // readlink writes no terminating NUL and truncates silently. A length equal to the buffer may
    // be cut short, so only a strictly shorter result is used: "/usr/bin/app" gives "/usr/bin",
    // and "/app" gives "/".
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n > 0 && static_cast<std::size_t>(n) < path.size()) {
        path.resize(static_cast<std::size_t>(n));
        std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) return slash == 0 ? "/" : path.substr(0, slash);
    }
    std::string here(4096, '\0');
    // c_str() stops at the NUL that getcwd wrote, dropping the unused rest of the 4096-byte
    // buffer. If neither lookup works, "." stands for the current folder.
    if (::getcwd(here.data(), here.size()) != nullptr) return here.c_str();
    return ".";
}

}  // namespace svc
