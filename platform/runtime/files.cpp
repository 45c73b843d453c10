#include "platform/runtime/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace rt {

namespace {

std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folders held open, each reached through its descriptor (hold_folder).
struct Held {
    int number;
    std::string path;
    int fd;
};
std::mutex& held_guard() {
    static std::mutex m;
    return m;
}
std::vector<Held>& held_folders() {
    static std::vector<Held> h;
    return h;
}

// A copy of the descriptor of the held folder `path` lies at or under (the
// one held last where more do; -1, errno set, where none can be had), and
// what follows it in `rest`; -2 for a path in no held folder.
int held_of(const std::string& path, std::string& rest) {
    std::lock_guard<std::mutex> lock(held_guard());
    const auto& held = held_folders();
    for (auto h = held.rbegin(); h != held.rend(); ++h) {
        if (path.compare(0, h->path.size(), h->path) != 0) continue;
        if (path.size() > h->path.size() && path[h->path.size()] != '/') continue;
        rest = path.substr(h->path.size());
        return ::fcntl(h->fd, F_DUPFD_CLOEXEC, 0);
    }
    return -2;
}

// Where a call reaches the file at a path: a folder and a name in it, as
// the *at calls take them. A path in no held folder is the name itself,
// from the working folder, links followed as ever. One in a held folder is
// its last name, in the folder reached from the held folder's descriptor a
// name at a time, with no link followed: a link or a missing folder on the
// way leaves no place (error() says why), and no call is made.
class Place {
  public:
    explicit Place(const std::string& path) : path_(path) {
        std::string rest;
        dir_ = held_of(path, rest);
        if (dir_ == -2) {
            dir_ = AT_FDCWD;
            return;
        }
        held_ = true;
        if (dir_ < 0) {
            error_ = errno;
            return;
        }
        // The names below the held folder: "." and doubled slashes name
        // nothing more, ".." would lead out of it. A path ending in "/."
        // names the inside of a folder: every name before it is on the way.
        const bool inside = rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "/.") == 0;
        std::vector<std::string> names;
        for (std::size_t at = 0; at < rest.size();) {
            std::size_t end = rest.find('/', at);
            if (end == std::string::npos) end = rest.size();
            std::string part = rest.substr(at, end - at);
            if (part == "..") {
                error_ = EACCES;
                return;
            }
            if (!part.empty() && part != ".") names.push_back(std::move(part));
            at = end + 1;
        }
        const std::size_t on_way = inside || names.empty() ? names.size() : names.size() - 1;
        for (std::size_t i = 0; i < on_way; ++i) {
            const int next =
                ::openat(dir_, names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0) {
                // A link where a folder should be is no folder, nor nothing.
                error_ = errno;
                struct stat st {};
                if (error_ == ENOTDIR &&
                    ::fstatat(dir_, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(st.st_mode))
                    error_ = ELOOP;
                return;
            }
            ::close(dir_);
            dir_ = next;
        }
        name_ = inside || names.empty() ? "." : names.back();
    }
    ~Place() {
        if (dir_ >= 0) ::close(dir_);
    }
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    // Whether the place could be reached; errno set where not.
    bool ok() const {
        if (error_ != 0) errno = error_;
        return error_ == 0;
    }
    bool held() const { return held_; }
    int dir() const { return dir_; }
    // The file's name as the calls take it.
    const char* name() const { return held_ ? name_.c_str() : path_.c_str(); }
    // Another name in the file's folder, as the calls take it.
    std::string beside(const std::string& leaf) const {
        if (held_) return leaf;
        const std::string folder = folder_of(path_);
        return folder == "/" ? "/" + leaf : folder + "/" + leaf;
    }
    // The file's folder, as the calls take it.
    std::string folder() const { return held_ ? "." : folder_of(path_); }
    // What the calls add so that no link is followed in a held folder.
    int no_link() const { return held_ ? O_NOFOLLOW : 0; }
    int at_no_link() const { return held_ ? AT_SYMLINK_NOFOLLOW : 0; }

  private:
    std::string path_, name_;
    int dir_ = AT_FDCWD;
    bool held_ = false;
    int error_ = 0;
};

// stat of the file at `path` (lstat's in a held folder, and `follow` false);
// -1 with errno set.
int stat_of(const std::string& path, struct stat& st, bool follow = true) {
    Place p(path);
    if (!p.ok()) return -1;
    return ::fstatat(p.dir(), p.name(), &st, follow ? p.at_no_link() : AT_SYMLINK_NOFOLLOW);
}

// The place of a name in the folder `folder`: beside() names its files.
std::string inside(const std::string& folder) {
    return folder == "/" ? "/." : folder + "/.";
}

// A temporary file of these programs: "." + name + ".quorvant.tmp" + pid +
// "-" + n. Only names with this mark are taken for one; a user's own file
// ".x.tmp123-4" is not one.
constexpr std::string_view kTempMark = ".quorvant.tmp";
// Any temporary file a set's note may name: this mark, and the older
// builds' "." + name + ".tmp" + pid + "-" + n, which a note of theirs names.
constexpr std::string_view kNotedTempMark = ".tmp";
// The note of a set being committed: "." + first name + ".set" + pid + "-" + n.
constexpr std::string_view kSetMark = ".set";
constexpr std::string_view kSetHeader = "quorvant file set 1\n";
constexpr std::string_view kForward = "forward\n";
constexpr std::string_view kBack = "back\n";

std::atomic<unsigned>& counter() {
    static std::atomic<unsigned> n{0};
    return n;
}

bool rename_allowed(const std::string& target) {
    auto& fails = file_faults().rename_fails;
    if (fails && fails(target)) {
        errno = EROFS;
        return false;
    }
    return true;
}

bool refused(const std::function<bool(const std::string&)>& fault, const std::string& path) {
    return fault && fault(path);
}

// Gives the file `from` the name `to` (both as the calls take them, in the
// folder of `p`; `path` is the target's path) where nothing is at `to`: a
// file that came there meanwhile stays, and the call fails with EEXIST.
// Where the folder's file system refuses such a rename, a second name made
// only where none is (a link), then the first one removed; where it refuses
// links too, the name taken first by a new empty file of this process, then
// `from` renamed over it while it is still that file.
bool rename_new(const Place& p, const std::string& from, const std::string& to,
                const std::string& path) {
    const auto& faults = file_faults();
    if (refused(faults.no_replace_refused, path))
        errno = EINVAL;
    else if (::renameat2(p.dir(), from.c_str(), p.dir(), to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    if (refused(faults.links_refused, path))
        errno = EPERM;
    else if (::linkat(p.dir(), from.c_str(), p.dir(), to.c_str(), 0) == 0) {
        // In place: a first name left by a failure goes with the tidy.
        ::unlinkat(p.dir(), from.c_str(), 0);
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK) return false;
    const int fd = ::openat(p.dir(), to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat mine {
    }, now{};
    const bool made = ::fstat(fd, &mine) == 0;
    ::close(fd);
    const auto still_mine = [&] {
        return made && ::fstatat(p.dir(), to.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
               now.st_dev == mine.st_dev && now.st_ino == mine.st_ino && now.st_size == 0;
    };
    const bool there = still_mine();
    if (there && ::renameat(p.dir(), from.c_str(), p.dir(), to.c_str()) == 0) return true;
    const int error = there ? errno : EEXIST;
    if (still_mine()) ::unlinkat(p.dir(), to.c_str(), 0);
    errno = error;
    return false;
}

// Puts the file `from` in place at `to` (as rename_new takes them) as
// `seen` lets it: over whatever is there for `anything`; else over the file
// seen alone, looked at just before, and where nothing is there never over
// a file that comes meanwhile. EEXIST where something else is there.
bool put_in_place(const Place& p, const std::string& from, const std::string& to,
                  const std::string& path, const Seen& seen) {
    if (seen.is == Seen::Is::anything)
        return ::renameat(p.dir(), from.c_str(), p.dir(), to.c_str()) == 0;
    if (seen.is == Seen::Is::nothing) return rename_new(p, from, to, path);
    struct stat now {};
    if (::fstatat(p.dir(), to.c_str(), &now, p.at_no_link()) != 0)
        return errno == ENOENT && rename_new(p, from, to, path);
    if (!seen.is_file(now)) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(p.dir(), from.c_str(), p.dir(), to.c_str()) == 0;
}

// Whether `seen` lets a write change what is at its path now (`there`, or
// null for nothing); false with errno EEXIST where not.
bool allowed(const Seen& seen, const struct stat* there) {
    if (seen.is == Seen::Is::anything || !there ||
        (seen.is == Seen::Is::file && seen.is_file(*there)))
        return true;
    errno = EEXIST;
    return false;
}

// Creates a new hidden file beside the file of `p` (whose name is `leaf`),
// named "." + leaf + ".quorvant.tmp" + process id + "-" + counter, into
// `temp` as the calls take them; -1 when the folder refuses it.
int create_temporary(const Place& p, const std::string& leaf, std::string& temp,
                     mode_t mode = 0666) {
    const std::string stem = "." + leaf + std::string(kTempMark) + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = p.beside(stem + "-" + std::to_string(counter()++));
        int fd = ::openat(p.dir(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A new temporary file beside the file of `p` holding `bytes` (counted
// against the limit of `target`, the file's path), flushed to the disk;
// false, nothing left, when it fails.
bool write_temporary(const Place& p, const std::string& target, std::string_view bytes,
                     std::string& temp, const struct stat* old, mode_t new_mode) {
    int fd = create_temporary(p, name_of(target), temp, new_mode);
    if (fd < 0) return false;
    // The replacement keeps the permissions of the file it replaces.
    if (old) ::fchmod(fd, old->st_mode & 07777);
    bool ok = write_at(fd, target, bytes.data(), bytes.size(), 0) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlinkat(p.dir(), temp.c_str(), 0);
    return ok;
}

void sync_folder(const Place& p) {
    int fd = ::openat(p.dir(), p.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileFaults& file_faults() {
    static FileFaults faults;
    return faults;
}

Seen Seen::file(const struct stat& st) {
    return {Is::file, st.st_dev, st.st_ino,
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool Seen::is_file(const struct stat& st) const {
    const Seen other = file(st);
    return is == Is::file && device == other.device && inode == other.inode &&
           modified == other.modified;
}

int hold_folder(const std::string& path, int fd) {
    static int next = 0;
    std::lock_guard<std::mutex> lock(held_guard());
    held_folders().push_back({++next, path, fd});
    return next;
}

void release_folder(int held) {
    std::lock_guard<std::mutex> lock(held_guard());
    auto& all = held_folders();
    for (auto h = all.begin(); h != all.end(); ++h) {
        if (h->number != held) continue;
        ::close(h->fd);
        all.erase(h);
        return;
    }
}

bool in_held_folder(const std::string& path) {
    return Place(path).held();
}

int open_file(const std::string& path, int flags, mode_t mode) {
    Place p(path);
    if (!p.ok()) return -1;
    return ::openat(p.dir(), p.name(), flags | p.no_link() | O_CLOEXEC, mode);
}

int stat_path(const std::string& path, struct stat& st, bool follow) {
    return stat_of(path, st, follow);
}

bool still_named(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    if (::fstat(fd, &open) != 0) return false;
    if (open.st_nlink == 0) {
        errno = ENOENT;
        return false;
    }
    if (stat_of(path, named) != 0) {
        // A name that cannot be looked at now (a folder closed on the way)
        // tells nothing against a file still linked.
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR && error != ELOOP) return true;
        errno = ENOENT;
        return false;
    }
    if (named.st_dev != open.st_dev || named.st_ino != open.st_ino) {
        errno = ENOENT;
        return false;
    }
    return true;
}

bool make_folder(const std::string& path, mode_t mode) {
    Place p(path);
    return p.ok() && ::mkdirat(p.dir(), p.name(), mode) == 0;
}

bool write_at(int fd, const std::string& path, const void* data, std::size_t size, off_t offset) {
    const char* bytes = static_cast<const char*>(data);
    if (auto& limit = file_faults().size_limit) {
        if (auto most = limit(path); most && offset + static_cast<std::int64_t>(size) > *most) {
            std::int64_t fits = std::max<std::int64_t>(*most - offset, 0);
            if (fits > 0) write_at(fd, {}, bytes, static_cast<std::size_t>(fits), offset);
            errno = ENOSPC;
            return false;
        }
    }
    while (size > 0) {
        ssize_t n = ::pwrite(fd, bytes, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

std::optional<Bytes> read_file(const std::string& path) {
    tidy_folder_once(folder_of(path));
    if (file_faults().unreadable && file_faults().unreadable(path)) return std::nullopt;
    // Never waits in the open: a pipe or a device at the path is refused below.
    Place p(path);
    if (!p.ok()) return std::nullopt;
    int fd = ::openat(p.dir(), p.name(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | p.no_link());
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Bytes bytes;
    std::uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    return bytes;
}

std::optional<Bytes> read_existing(const std::string& path) {
    struct stat st {};
    if (stat_of(path, st, false) != 0 && errno == ENOENT) {
        tidy_folder_once(folder_of(path));
        return Bytes{};
    }
    return read_file(path);
}

bool write_file_atomic(const std::string& path, const Bytes& bytes, mode_t new_mode) {
    return write_file_atomic(path, bytes, Seen{}, new_mode);
}

bool write_file_atomic(const std::string& path, std::string_view bytes, mode_t new_mode) {
    return write_file_atomic(path, bytes, Seen{}, new_mode);
}

bool write_file_atomic(const std::string& path, const Bytes& bytes, const Seen& seen,
                       mode_t new_mode) {
    return write_file_atomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), seen,
        new_mode);
}

bool write_file_atomic(const std::string& path, std::string_view bytes, const Seen& seen,
                       mode_t new_mode) {
    if (path.empty() || path.back() == '/') return false;
    tidy_folder_once(folder_of(path));
    Place p(path);
    if (!p.ok()) return false;
    struct stat target {};
    bool exists = ::fstatat(p.dir(), p.name(), &target, p.at_no_link()) == 0;
    if (exists && !S_ISREG(target.st_mode)) return false;
    if (!allowed(seen, exists ? &target : nullptr)) return false;
    std::string temp;
    if (!write_temporary(p, path, bytes, temp, exists ? &target : nullptr, new_mode)) return false;
    if (!rename_allowed(path) || !put_in_place(p, temp, p.name(), path, seen)) {
        const int error = errno;
        ::unlinkat(p.dir(), temp.c_str(), 0);
        errno = error;
        return false;
    }
    sync_folder(p);
    return true;
}

namespace {

// One file of a set as its note records it: names within the folder.
struct SetEntry {
    std::string target;  // the file
    std::string temp;    // its new bytes; empty: the file is removed
    std::string backup;  // the old file kept aside; empty: there was none
};

std::string note_text(bool forward, const std::vector<SetEntry>& entries) {
    std::string text(kSetHeader);
    text += forward ? kForward : kBack;
    for (const SetEntry& e : entries)
        text += e.target + "\t" + e.temp + "\t" + e.backup + "\n";
    return text;
}

// A name that a note may hold: a plain name in the folder; the temporary
// and kept-aside ones are always hidden temporary names.
bool plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}
bool temporary_name(std::string_view name) {
    return plain_name(name) && name[0] == '.' &&
           name.find(kNotedTempMark) != std::string_view::npos;
}

// Reads a note; false for one that is not whole or names anything outside
// the folder (then nothing is done with it).
bool parse_note(std::string_view text, bool& forward, std::vector<SetEntry>& entries) {
    if (text.substr(0, kSetHeader.size()) != kSetHeader) return false;
    text.remove_prefix(kSetHeader.size());
    if (text.substr(0, kForward.size()) == kForward) {
        forward = true;
        text.remove_prefix(kForward.size());
    } else if (text.substr(0, kBack.size()) == kBack) {
        forward = false;
        text.remove_prefix(kBack.size());
    } else {
        return false;
    }
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return false;
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        std::size_t a = line.find('\t');
        std::size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
        if (b == std::string_view::npos) return false;
        SetEntry e{std::string(line.substr(0, a)), std::string(line.substr(a + 1, b - a - 1)),
                   std::string(line.substr(b + 1))};
        if (!plain_name(e.target) || (!e.temp.empty() && !temporary_name(e.temp)) ||
            (!e.backup.empty() && !temporary_name(e.backup)))
            return false;
        entries.push_back(std::move(e));
    }
    return true;
}

bool exists_at(const Place& p, const std::string& name) {
    struct stat st {};
    return ::fstatat(p.dir(), p.beside(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void rename_in(const Place& p, const std::string& from, const std::string& to) {
    ::renameat(p.dir(), p.beside(from).c_str(), p.dir(), p.beside(to).c_str());
}

void unlink_in(const Place& p, const std::string& name) {
    ::unlinkat(p.dir(), p.beside(name).c_str(), 0);
}

// Finishes a set whose writer stopped after its note: forward, every new
// file not yet in place goes in place; back, every old file kept aside goes
// back and every file the set created goes. Then the leftovers and the note.
// `p` is a place in the set's folder; the names are the folder's own.
void finish_set(const Place& p, const std::string& note, bool forward,
                const std::vector<SetEntry>& entries) {
    for (const SetEntry& e : entries) {
        if (forward) {
            // A new file where there was none never goes over one that
            // came there since.
            if (!e.temp.empty() && exists_at(p, e.temp) && !e.backup.empty())
                rename_in(p, e.temp, e.target);
            else if (!e.temp.empty() && exists_at(p, e.temp))
                rename_new(p, p.beside(e.temp), p.beside(e.target), {});
            else if (e.temp.empty())
                unlink_in(p, e.target);
        } else if (!e.backup.empty()) {
            if (exists_at(p, e.backup)) rename_in(p, e.backup, e.target);
        } else if (!e.temp.empty() && !exists_at(p, e.temp)) {
            // There was no old file: the new one went in, and goes.
            unlink_in(p, e.target);
        }
    }
    sync_folder(p);
    for (const SetEntry& e : entries) {
        if (!e.temp.empty()) unlink_in(p, e.temp);
        if (!e.backup.empty()) unlink_in(p, e.backup);
    }
    unlink_in(p, note);
    sync_folder(p);
}

// Keeps the file named `leaf` in the folder of `p` aside under a new hidden
// name (the folder's own, into `backup`): a second link to it, or a copy
// where the folder takes no links (`linked` false). `path` is the file's
// path.
bool keep_aside(const Place& p, const std::string& path, std::string& backup, bool& linked) {
    const std::string leaf = name_of(path);
    const std::string stem = "." + leaf + std::string(kTempMark) + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        backup = stem + "-" + std::to_string(counter()++);
        linked = false;
        if (refused(file_faults().links_refused, path)) {
            errno = EPERM;
        } else if (::linkat(p.dir(), p.beside(leaf).c_str(), p.dir(), p.beside(backup).c_str(),
                            0) == 0) {
            linked = true;
            return true;
        }
        if (errno == EEXIST) continue;
        auto bytes = read_file(path);
        if (!bytes) return false;
        struct stat st {};
        if (::fstatat(p.dir(), p.beside(leaf).c_str(), &st, p.at_no_link()) != 0) return false;
        std::string copy;
        const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (!write_temporary(p, path, view, copy, &st, 0666)) return false;
        if (::renameat(p.dir(), copy.c_str(), p.dir(), p.beside(backup).c_str()) != 0) {
            ::unlinkat(p.dir(), copy.c_str(), 0);
            return false;
        }
        return true;
    }
    return false;
}

// Writes the note of a set (its text), hidden beside the set's first file
// `first`, under the name `note` (the folder's own; a new one when empty).
bool write_note(const Place& p, const std::string& first, const std::string& text,
                std::string& note) {
    std::string temp;
    int fd = create_temporary(p, first, temp);
    if (fd < 0) return false;
    bool ok = write_at(fd, {}, text.data(), text.size(), 0) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (note.empty())
        note = "." + first + std::string(kSetMark) + std::to_string(::getpid()) + "-" +
               std::to_string(counter()++);
    ok = ok && ::renameat(p.dir(), temp.c_str(), p.dir(), p.beside(note).c_str()) == 0;
    if (!ok) ::unlinkat(p.dir(), temp.c_str(), 0);
    return ok;
}

// Makes the change of the set's entry `e` (a place `p` in its folder, its
// path `path`): its new file in place, or the file removed, as `seen` lets
// it (see put_in_place); false with errno set where it could not.
bool change_in_place(const Place& p, const SetEntry& e, const std::string& path, const Seen& seen) {
    const std::string target = p.beside(e.target);
    if (!e.temp.empty()) {
        // Where no old file was kept aside, none was there: the new one
        // never goes over one that came since.
        const Seen may = e.backup.empty() && seen.is != Seen::Is::anything ? Seen::nothing() : seen;
        return rename_allowed(path) && put_in_place(p, p.beside(e.temp), target, path, may);
    }
    if (seen.is != Seen::Is::anything) {
        struct stat now {};
        if (::fstatat(p.dir(), target.c_str(), &now, p.at_no_link()) != 0) return errno == ENOENT;
        if (!allowed(seen, &now)) return false;
    }
    return ::unlinkat(p.dir(), target.c_str(), 0) == 0 || errno == ENOENT;
}

}  // namespace

bool write_files_together(const std::vector<FileChange>& files) {
    if (files.empty()) return true;
    const std::string folder = folder_of(files.front().path);
    for (const FileChange& f : files)
        if (f.path.empty() || f.path.back() == '/' || folder_of(f.path) != folder) return false;
    tidy_folder_once(folder);
    const Place p(inside(folder));
    if (!p.ok()) return false;
    std::vector<SetEntry> entries;
    // The leftovers of a set that stops before its note; false, errno kept.
    auto drop = [&] {
        const int error = errno;
        for (const SetEntry& e : entries) {
            if (!e.temp.empty()) unlink_in(p, e.temp);
            if (!e.backup.empty()) unlink_in(p, e.backup);
        }
        errno = error;
        return false;
    };
    // Every new file whole, and every old one kept aside: the one seen, where
    // a file was seen.
    for (const FileChange& f : files) {
        const std::string leaf = name_of(f.path);
        struct stat old {};
        const bool exists = ::fstatat(p.dir(), p.beside(leaf).c_str(), &old, p.at_no_link()) == 0;
        if (exists && !S_ISREG(old.st_mode)) {
            errno = 0;
            return drop();
        }
        if (!allowed(f.seen, exists ? &old : nullptr)) return drop();
        SetEntry e{leaf, {}, {}};
        std::string temp, backup;
        if (f.bytes) {
            const std::string_view view(reinterpret_cast<const char*>(f.bytes->data()),
                                        f.bytes->size());
            if (!write_temporary(p, f.path, view, temp, exists ? &old : nullptr, 0666))
                return drop();
            e.temp = name_of(temp);
        }
        bool linked = false;
        if (exists && !keep_aside(p, f.path, backup, linked)) {
            entries.push_back(e);
            return drop();
        }
        if (exists) e.backup = backup;
        entries.push_back(std::move(e));
        // What was kept aside is the file seen (where it is a copy, the
        // file is still the one seen).
        struct stat aside {};
        const std::string kept = p.beside(linked ? backup : leaf);
        if (exists && f.seen.is == Seen::Is::file &&
            (::fstatat(p.dir(), kept.c_str(), &aside, AT_SYMLINK_NOFOLLOW) != 0 ||
             !f.seen.is_file(aside))) {
            errno = EEXIST;
            return drop();
        }
    }
    // The note commits the set.
    const std::string first = name_of(files.front().path);
    std::string note;
    if (!write_note(p, first, note_text(true, entries), note)) return drop();
    sync_folder(p);
    // The changes; the first that fails puts the old set back.
    std::size_t done = 0;
    for (; done < entries.size(); ++done)
        if (!change_in_place(p, entries[done], folder + "/" + entries[done].target,
                             files[done].seen))
            break;
    if (done < entries.size()) {
        const int error = errno;
        // The files changed go back; those not reached stay as they are (a
        // file that came at a name meanwhile among them), their old files
        // kept aside no longer needed. From here a kill puts the old set
        // back as well.
        std::vector<SetEntry> back = entries;
        for (std::size_t i = done; i < back.size(); ++i)
            back[i].backup.clear();
        write_note(p, first, note_text(false, back), note);
        finish_set(p, note, false, back);
        for (std::size_t i = done; i < entries.size(); ++i)
            if (!entries[i].backup.empty()) unlink_in(p, entries[i].backup);
        errno = error;
        return false;
    }
    sync_folder(p);
    for (const SetEntry& e : entries)
        if (!e.backup.empty()) unlink_in(p, e.backup);
    unlink_in(p, note);
    sync_folder(p);
    return true;
}

bool unreadable_file(const std::string& path) {
    if (file_faults().unreadable && file_faults().unreadable(path)) return look_up(path).yes();
    struct stat st {};
    if (stat_of(path, st) != 0 || !S_ISREG(st.st_mode)) return false;
    int fd = open_file(path, O_RDONLY);
    if (fd < 0) return true;
    ::close(fd);
    return false;
}

std::optional<std::string> keep_bad_copy(const std::string& path) {
    auto bytes = read_file(path);
    if (!bytes) return std::nullopt;
    for (int n = 1; n < 1000; ++n) {
        std::string copy = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
        struct stat st {};
        if (stat_of(copy, st, false) == 0) {
            // The same bytes kept before: that copy serves.
            if (S_ISREG(st.st_mode) && read_file(copy) == bytes) return copy;
            continue;
        }
        if (!write_file_atomic(copy, *bytes)) return std::nullopt;
        return copy;
    }
    return std::nullopt;
}

namespace {

bool digits(std::string_view t) {
    return !t.empty() && t.size() <= 10 &&
           t.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process id in a hidden name "." + target + mark + pid + "-" + counter;
// 0 when the name is not one of these.
long writer_of(std::string_view name, std::string_view mark) {
    if (name.size() < 2 || name[0] != '.') return 0;
    std::size_t at = name.rfind(mark);
    std::size_t dash = name.rfind('-');
    if (at == std::string_view::npos || at < 2 || dash == std::string_view::npos ||
        dash < at + mark.size() + 1 || dash + 1 >= name.size())
        return 0;
    std::string_view pid_text = name.substr(at + mark.size(), dash - at - mark.size());
    if (!digits(pid_text) || !digits(name.substr(dash + 1))) return 0;
    long pid = std::stol(std::string(pid_text));
    return pid > 0 ? pid : 0;
}

// A writer that may still be at work: this process, or one still running.
bool still_running(long pid) {
    if (pid == ::getpid()) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void remove_plain_folder(const std::string& path);

std::vector<std::string> hidden_names(const Place& p) {
    std::vector<std::string> names;
    const int fd = ::openat(p.dir(), p.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace

int remove_stale_temporaries(const std::string& folder) {
    const Place p(inside(folder));
    if (!p.ok()) return 0;
    const std::vector<std::string> names = hidden_names(p);
    // Sets whose writer is gone are finished first: their files are
    // temporary ones until then.
    for (const std::string& name : names) {
        long pid = writer_of(name, kSetMark);
        if (pid == 0 || still_running(pid)) continue;
        const std::string note = p.beside(name);
        struct stat st {};
        if (::fstatat(p.dir(), note.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_size > 65536)
            continue;
        int fd = ::openat(p.dir(), note.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        std::string text(static_cast<std::size_t>(st.st_size), '\0');
        ssize_t n = ::pread(fd, text.data(), text.size(), 0);
        ::close(fd);
        bool forward = true;
        std::vector<SetEntry> entries;
        if (n == static_cast<ssize_t>(text.size()) && parse_note(text, forward, entries))
            finish_set(p, name, forward, entries);
    }
    // Then the temporaries of these programs alone: the mark in the name.
    int removed = 0;
    for (const std::string& name : names) {
        long pid = writer_of(name, kTempMark);
        // A writer still running may be about to rename its file.
        if (pid == 0 || still_running(pid)) continue;
        const std::string full = p.beside(name);
        struct stat st {};
        if (::fstatat(p.dir(), full.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode))
            remove_plain_folder(folder == "/" ? "/" + name : folder + "/" + name);
        else if (S_ISREG(st.st_mode) && ::unlinkat(p.dir(), full.c_str(), 0) == 0)
            ++removed;
    }
    return removed;
}

void tidy_folder_once(const std::string& folder) {
    static std::mutex guard;
    static std::set<std::string> tidied;
    {
        std::lock_guard<std::mutex> lock(guard);
        if (!tidied.insert(folder).second) return;
    }
    remove_stale_temporaries(folder);
}

std::string free_numbered_name(const std::string& stem, const std::string& extension) {
    for (int n = 1; n < 1000; ++n) {
        std::string name = stem + (n == 1 ? std::string() : std::to_string(n)) + extension;
        struct stat st {};
        if (stat_of(name, st, false) == 0) continue;
        // A name that cannot be looked at is not known to be free.
        return errno == ENOENT ? name : std::string();
    }
    return {};
}

Answer look_up(const std::string& path) {
    Seen seen;
    return look_up(path, seen);
}

Answer look_up(const std::string& path, Seen& seen) {
    std::string name = name_of(path);
    if (name.empty()) {
        seen = Seen::nothing();
        return {Answer::Is::no, 0};
    }
    struct stat st {};
    if (stat_of(path, st) != 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) return {Answer::Is::unknown, error};
        seen = Seen::nothing();
        return {Answer::Is::no, error};
    }
    if (!S_ISREG(st.st_mode)) return {Answer::Is::unknown, S_ISDIR(st.st_mode) ? EISDIR : 0};
    seen = Seen::file(st);
    return {Answer::Is::yes, 0};
}

bool changed_since(const std::string& path, const Seen& seen) {
    if (seen.is == Seen::Is::anything) return false;
    struct stat st {};
    if (stat_of(path, st) != 0) return errno != ENOENT && errno != ENOTDIR;
    return seen.is == Seen::Is::nothing || !seen.is_file(st);
}

bool folder_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat_of(path, st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::vector<FolderEntry>> list_folder(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    const Place in(inside(path));
    if (!in.ok()) return std::nullopt;
    const int fd =
        ::openat(in.dir(), in.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | in.no_link());
    if (fd < 0) return std::nullopt;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry entry{std::string(name), FolderEntry::Kind::unknown};
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, in.at_no_link()) == 0) {
            entry.kind = S_ISREG(st.st_mode)   ? FolderEntry::Kind::file
                         : S_ISDIR(st.st_mode) ? FolderEntry::Kind::folder
                                               : FolderEntry::Kind::other;
        }
        entries.push_back(std::move(entry));
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return entries;
}

bool make_folders(const std::string& path) {
    if (path.empty()) return false;
    if (!in_held_folder(path)) {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        return folder_exists(path);
    }
    // In a held folder, a folder at a time, none through a link.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (in_held_folder(part)) make_folder(part);
        if (slash == std::string::npos) break;
    }
    return folder_exists(path);
}

namespace {

// Removes the folder `path` and the files in it (never what a link leads
// to), as far as it can.
void remove_plain_folder(const std::string& path) {
    {
        const Place in(inside(path));
        if (!in.ok()) return;
        const int fd = ::openat(in.dir(), in.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        std::vector<std::string> names;
        if (DIR* dir = ::fdopendir(fd)) {
            while (dirent* entry = ::readdir(dir))
                if (std::string_view(entry->d_name) != "." &&
                    std::string_view(entry->d_name) != "..")
                    names.emplace_back(entry->d_name);
            ::closedir(dir);
        } else {
            ::close(fd);
        }
        for (const std::string& name : names)
            ::unlinkat(in.dir(), in.beside(name).c_str(), 0);
    }
    Place p(path);
    if (p.ok()) ::unlinkat(p.dir(), p.name(), AT_REMOVEDIR);
}

}  // namespace

bool copy_folder(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    struct stat st {};
    if (to.empty() || stat_of(to, st, false) == 0 || errno != ENOENT) return false;
    // A hidden folder of its own, marked as the temporary files are: one a
    // copy killed midway left goes with the tidy of the folder.
    const std::string stem = folder_of(to) + "/." + name_of(to) + std::string(kTempMark) +
                             std::to_string(::getpid()) + "-";
    std::string partial;
    for (int attempt = 0; attempt < 100 && partial.empty(); ++attempt) {
        const std::string name = stem + std::to_string(counter()++);
        if (make_folder(name, 0777))
            partial = name;
        else if (errno != EEXIST)
            return false;
    }
    if (partial.empty()) return false;
    std::error_code ec;
    bool ok = true;
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        auto bytes = read_file(entry.path().string());
        if (!bytes || !write_file_atomic(partial + "/" + name, *bytes)) {
            ok = false;
            break;
        }
    }
    if (ok && !ec && rename_keeping(partial, to)) return true;
    remove_plain_folder(partial);
    return false;
}

bool rename_keeping(const std::string& from, const std::string& to) {
    Place a(from), b(to);
    if (!a.ok() || !b.ok()) return false;
    return ::renameat2(a.dir(), a.name(), b.dir(), b.name(), RENAME_NOREPLACE) == 0;
}

bool remove_file(const std::string& path) {
    Place p(path);
    struct stat st {};
    if (!p.ok() || ::fstatat(p.dir(), p.name(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(st.st_mode))
        return false;
    return ::unlinkat(p.dir(), p.name(), 0) == 0;
}

std::string native_path(std::string_view path_text) {
    std::string out(path_text);
    const std::size_t slash = out.rfind('/');
    for (std::size_t i = slash == std::string::npos ? 0 : slash + 1; i < out.size(); ++i) {
        if (out[i] == '\\') out[i] = '/';
    }
    return out;
}

}  // namespace rt
