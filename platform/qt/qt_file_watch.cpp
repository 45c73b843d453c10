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

// A link on the way: the link itself, not where it points, for its own
// replacement (a link renamed over it takes one name from it), removal and
// renaming away. A link is never changed in place: pointed elsewhere, it is
// another.
constexpr std::uint32_t kLink = IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF | IN_DONT_FOLLOW;
// The kernel's own bound on the links met in one path.
constexpr int kLinksAtMost = 40;

// Whether the path still names what a watch was set on: the link itself for
// a watch on a link, as the watch was set.
template <typename Held>
bool on_same(const std::string& path, const Held& held) {
    struct stat st {};
    const bool link = (held.mask & IN_DONT_FOLLOW) != 0;
    return (link ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) == 0 &&
           st.st_dev == held.device && st.st_ino == held.inode;
}

fs::path absolute_of(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return (ec ? fs::path(path) : p).lexically_normal();
}

// The names of a path in the order they are walked, the first last.
void push_names(const fs::path& p, std::vector<std::string>& rest) {
    std::vector<std::string> names;
    for (const fs::path& part : p.relative_path())
        if (!part.empty()) names.push_back(part.string());
    rest.insert(rest.end(), names.rbegin(), names.rend());
}

// Walks the path to a file as the kernel walks it, a name at a time and
// through each link met, and calls `mark` with each path to watch and what to
// watch it for: the links themselves where they lie, the folders reached
// through them, and, where the walk stops (a name missing, or a folder its
// user may not look into), the nearest folder there.
template <typename Mark>
void walk(const fs::path& file, Mark mark) {
    std::vector<std::string> rest;
    push_names(file, rest);
    fs::path done = "/";
    mark(done, kSelf);
    int links = 0;
    // Where the walk stops: the nearest folder there, and the one above it
    // for its going, and, when that folder is closed to its user, for its
    // rights given back (told to the folder above as of one of its entries).
    const auto stop_at = [&](const fs::path& there, bool closed) {
        mark(there, kSelf | kContent);
        if (there.has_relative_path())
            mark(there.parent_path(), kSelf | kGoing | (closed ? IN_ATTRIB : 0));
    };
    while (!rest.empty()) {
        const std::string name = rest.back();
        rest.pop_back();
        if (name == ".") continue;
        if (name == "..") {
            done = done.parent_path();
            continue;
        }
        const fs::path next = done / name;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) return stop_at(done, errno == EACCES);
        if (S_ISLNK(st.st_mode)) {
            mark(next, kLink);
            std::error_code ec;
            const fs::path target = fs::read_symlink(next, ec);
            if (ec || ++links > kLinksAtMost) return stop_at(done, false);
            if (target.is_absolute()) done = "/";
            push_names(target, rest);
            continue;
        }
        if (rest.empty()) {
            // The rights of the file's folder are told to the folder above it
            // too, as of one of its entries: that one is watched for them, so
            // that the file's folder, or that one, closed to its user is seen.
            // Not the file's folder itself, so that its other files wake
            // nobody, nor the folders further up, where other programs change
            // their entries' times and rights.
            if (done.has_relative_path()) mark(done.parent_path(), IN_ATTRIB);
            return mark(next, kFile);
        }
        if (!S_ISDIR(st.st_mode)) return stop_at(done, false);
        done = next;
        mark(done, kSelf);
    }
}

}  // namespace

// The kernel's watch is on a file or folder, not on a path: a folder renamed
// away takes its watches with it, a file renamed over the watched one or
// made anew is not seen, and a watch set through a link stays on what the
// link pointed to. So after every notice the watches are set again from the
// paths as they are now, walked as the kernel walks them. While the file is
// there, the file is watched for its changes, each folder on its way for its
// own going, the one above the file's folder also for its own rights and
// those of the file's folder, and each link on its way for its replacement;
// while the file or a folder on its way is missing, or a folder on its way is
// closed to its user, the nearest folder that is there is watched for what
// comes into it (and the one above it for its going and, for a folder closed,
// its rights), and the watch climbs down again as the folders come back. The
// folders' other files wake nobody as long as the file is there.
QtFileWatch::QtFileWatch() {
    open();
}

bool QtFileWatch::open() {
    if (fd_ >= 0) return true;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { woken(); });
    return true;
}

QtFileWatch::~QtFileWatch() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

QtFileWatch::State QtFileWatch::state_of(const std::string& path) {
    struct stat st {};
    State s;
    if (::stat(path.c_str(), &st) != 0) {
        s.error = errno;
        return s;
    }
    s.present = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified_ns = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    s.changed_ns = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

bool QtFileWatch::watch(const std::string& path, std::function<void()> on_change) {
    // No watch left to the user when the program started: asked again now.
    if (!open()) return false;
    watched_[path] = Watched{state_of(path), std::move(on_change)};
    settle();
    // Changed in the moment before its watch was set: no notice will tell
    // of it, so it is told now.
    tell({});
    return standing(path);
}

bool QtFileWatch::standing(const std::string& path) {
    return fd_ >= 0 && watched_.count(path) != 0 && not_standing_.count(path) == 0;
}

void QtFileWatch::unwatch(const std::string& path) {
    if (watched_.erase(path) == 0) return;
    settle();
}

QtFileWatch::Wanted QtFileWatch::wanted(Serves* serves) const {
    Wanted want;
    for (const auto& entry : watched_) {
        const std::string& path = entry.first;
        walk(absolute_of(path), [&](const fs::path& p, std::uint32_t mask) {
            want[p.string()] |= mask;
            if (serves) (*serves)[p.string()].insert(path);
        });
    }
    return want;
}

void QtFileWatch::settle() {
    // A watch is set on what is at the path when it is set; a change after
    // that is told by it. What changed while the watches were being set shows
    // as another set wanted, and is set in the next round.
    for (int round = 0; round < 16; ++round) {
        Serves serves;
        const auto want = wanted(&serves);
        // The watched files a part left unwatched leaves without a standing
        // watch: those the path is on the way to.
        std::set<std::string> not_standing;
        const auto unwatched = [&](const std::string& path) {
            const auto it = serves.find(path);
            if (it != serves.end()) not_standing.insert(it->second.begin(), it->second.end());
        };
        std::map<std::string, Held> now;
        std::map<int, std::uint32_t> asked;  // one watch for two paths of one folder
        // A file that is there but may not be watched (the kernel asks for
        // the right to read it, and its owner took that away) is watched
        // through its folder: its rights given back, or the file written,
        // replaced or removed, wake the watch there.
        std::map<std::string, std::uint32_t> through_folder;
        // Watches the kernel refused for their rights, each with what it was
        // asked to tell.
        std::map<std::string, std::uint32_t> refused;
        const auto add = [&](const std::string& path, std::uint32_t mask) {
            const int wd = ::inotify_add_watch(fd_, path.c_str(), mask);
            if (wd < 0) {
                const int error = errno;
                // A name gone meanwhile is walked again; a watch refused for
                // its rights may be told by another (below). Any other
                // refusal (no watch left to the user) leaves a part unwatched.
                if (error == EACCES) refused[path] |= mask;
                if (error != EACCES && error != ENOENT && error != ENOTDIR) unwatched(path);
                // A folder closed to its user since its watch was set: the
                // kernel keeps that watch, and it tells the rights given back.
                const auto it = held_.find(path);
                if (error != EACCES || it == held_.end() || !on_same(path, it->second))
                    return false;
                refused.erase(path);
                asked[it->second.wd] |= it->second.mask;
                now[path] = it->second;
                return true;
            }
            std::uint32_t& all = asked[wd];
            if (all != 0 && (all | mask) != mask)
                ::inotify_add_watch(fd_, path.c_str(), all | mask);
            all |= mask;
            Held held{wd, mask};
            struct stat st {};
            const bool link = (mask & IN_DONT_FOLLOW) != 0;
            if ((link ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) == 0) {
                held.device = st.st_dev;
                held.inode = st.st_ino;
            }
            now[path] = held;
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
        // A closed folder where the walk stops, and a file that may not be
        // read, are told by the watch of the folder above them, for the
        // rights of its entries: without it nothing tells their opening.
        for (const auto& [path, mask] : refused) {
            if ((mask & IN_CREATE) == 0 && mask != kFile) continue;
            const auto above = now.find(fs::path(path).parent_path().string());
            if (above == now.end() || (asked[above->second.wd] & IN_ATTRIB) == 0) unwatched(path);
        }
        for (const auto& [path, held] : held_)
            if (!asked.count(held.wd)) ::inotify_rm_watch(fd_, held.wd);
        held_ = std::move(now);
        serves_ = std::move(serves);
        not_standing_ = std::move(not_standing);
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
    // A folder or link renamed away and back between two looks leaves the
    // files it leads to as they were, yet they were gone in between: told
    // too.
    std::set<std::string> returned;
    for (const std::string& g : gone) {
        auto it = serves_.find(g);
        if (it != serves_.end()) returned.insert(it->second.begin(), it->second.end());
    }
    settle();
    tell(returned);
}

void QtFileWatch::tell(const std::set<std::string>& returned) {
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
