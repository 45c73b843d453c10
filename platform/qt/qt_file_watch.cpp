#include "platform/qt/qt_file_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace qtv {

namespace fs = std::filesystem;

namespace {

// The file itself: written in place, its times or rights changed, renamed
// away or removed (a rename over it removes the old one).
constexpr std::uint32_t kFile = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;
// A folder on the way to the file: only its own going, renamed or removed,
// so that the files written beside the watched one wake nobody.
constexpr std::uint32_t kSelf = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// The nearest folder there while the file or a folder on its way is
// missing: what is made or renamed into it, and its own rights.
constexpr std::uint32_t kContent = IN_CREATE | IN_MOVED_TO | IN_ATTRIB;
// The folder above that one, for its going: the kernel tells a removed
// folder's own end only once no file in it is open any more (a program's
// lock file), but its removal from the folder above at once.
constexpr std::uint32_t kGoing = IN_DELETE | IN_MOVED_FROM;

fs::path absolute_of(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return (ec ? fs::path(path) : p).lexically_normal();
}

bool is_folder(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_there(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

}  // namespace

// The kernel's watch is on a file or folder, not on a path: a folder renamed
// away takes its watches with it, a file renamed over the watched one or
// made anew is not seen. So after every notice the watches are set again
// from the paths as they are now. While the file is there, the file is
// watched for its changes and each folder above it only for its own going;
// while the file or a folder on its way is missing, the nearest folder that
// is there is watched for what comes into it (and the one above it for its
// going), and the watch climbs down again as the folders come back. The
// folders' other files wake nobody as long as the file is there.
QtFileWatch::QtFileWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { woken(); });
}

QtFileWatch::~QtFileWatch() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

QtFileWatch::State QtFileWatch::state_of(const std::string& path) {
    struct stat st {};
    State s;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.present = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified_ns = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    s.changed_ns = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

bool QtFileWatch::watch(const std::string& path, std::function<void()> on_change) {
    if (fd_ < 0 || !is_folder(absolute_of(path).parent_path())) return false;
    watched_[path] = Watched{state_of(path), std::move(on_change)};
    settle();
    // Changed in the moment before its watch was set: no notice will tell
    // of it, so it is told now.
    tell({});
    return true;
}

void QtFileWatch::unwatch(const std::string& path) {
    if (watched_.erase(path) == 0) return;
    settle();
}

std::map<std::string, std::uint32_t> QtFileWatch::wanted() const {
    std::map<std::string, std::uint32_t> want;
    for (const auto& [path, w] : watched_) {
        const fs::path file = absolute_of(path);
        const fs::path folder = file.parent_path();
        fs::path there = folder;
        while (!is_folder(there) && there.has_relative_path())
            there = there.parent_path();
        if (there == folder && is_there(file)) {
            want[file.string()] |= kFile;
            want[there.string()] |= kSelf;
        } else {
            want[there.string()] |= kSelf | kContent;
            if (there.has_relative_path()) want[there.parent_path().string()] |= kSelf | kGoing;
        }
        for (fs::path up = there; up.has_relative_path();) {
            up = up.parent_path();
            want[up.string()] |= kSelf;
        }
    }
    return want;
}

void QtFileWatch::settle() {
    // A watch is set on what is at the path when it is set; a change after
    // that is told by it. What changed while the watches were being set shows
    // as another set wanted, and is set in the next round.
    for (int round = 0; round < 16; ++round) {
        const auto want = wanted();
        std::map<std::string, Held> now;
        std::map<int, std::uint32_t> asked;  // one watch for two paths of one folder
        // A file that is there but may not be watched (the kernel asks for
        // the right to read it, and its owner took that away) is watched
        // through its folder: its rights given back, or the file written,
        // replaced or removed, wake the watch there.
        std::map<std::string, std::uint32_t> through_folder;
        const auto add = [&](const std::string& path, std::uint32_t mask) {
            const int wd = ::inotify_add_watch(fd_, path.c_str(), mask);
            if (wd < 0) return false;
            std::uint32_t& all = asked[wd];
            if (all != 0 && (all | mask) != mask)
                ::inotify_add_watch(fd_, path.c_str(), all | mask);
            all |= mask;
            now[path] = Held{wd, mask};
            return true;
        };
        for (const auto& [path, mask] : want)
            if (!add(path, mask) && mask == kFile) {
                const std::string folder = fs::path(path).parent_path().string();
                through_folder[folder] |= kContent | kGoing | IN_MODIFY | IN_CLOSE_WRITE;
            }
        for (const auto& [folder, mask] : through_folder) {
            const auto it = want.find(folder);
            add(folder, mask | (it == want.end() ? 0 : it->second));
        }
        for (const auto& [path, held] : held_)
            if (!asked.count(held.wd)) ::inotify_rm_watch(fd_, held.wd);
        held_ = std::move(now);
        if (wanted() == want) return;
    }
}

void QtFileWatch::woken() {
    ++wakes_;
    std::map<int, std::string> path_of;
    for (const auto& [path, held] : held_)
        path_of[held.wd] = path;
    // The folders that went, renamed away or removed.
    std::set<std::string> gone;
    // Only the ends of watches (removed here, or their file gone): nothing
    // to look at.
    bool news = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->mask != IN_IGNORED) news = true;
            if (e->mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT)) {
                auto it = path_of.find(e->wd);
                if (it != path_of.end()) gone.insert(it->second);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    if (!news) return;
    settle();
    tell(gone);
}

std::set<std::string> QtFileWatch::under(const std::string& folder) const {
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    std::set<std::string> paths;
    for (const auto& [path, w] : watched_)
        if (absolute_of(path).string().starts_with(prefix)) paths.insert(path);
    return paths;
}

void QtFileWatch::tell(const std::set<std::string>& gone) {
    // A folder renamed away and back between two looks leaves the file as
    // it was, yet it was gone in between: told too.
    std::set<std::string> returned;
    for (const std::string& folder : gone)
        returned.merge(under(folder));
    std::vector<std::string> paths;
    for (const auto& [path, w] : watched_)
        paths.push_back(path);
    for (const std::string& path : paths) {
        auto it = watched_.find(path);  // an earlier call may unwatch it
        if (it == watched_.end()) continue;
        // Told only when the file is another than last time: a touch that
        // changes nothing calls nobody.
        const State now = state_of(path);
        if (now == it->second.state && !(now.present && returned.count(path))) continue;
        it->second.state = now;
        auto on_change = it->second.on_change;  // it may unwatch or watch again
        if (on_change) on_change();
    }
}

}  // namespace qtv
