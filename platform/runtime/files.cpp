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

constexpr std::string_view kTempMark = ".tmp";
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

// Creates a new hidden file beside the target, named "." + name + ".tmp" +
// process id + "-" + counter; -1 when the folder refuses it.
int create_temporary(const std::string& path, std::string& temp, mode_t mode = 0666,
                     std::string_view mark = kTempMark) {
    const std::string folder = folder_of(path);
    const std::string stem =
        folder + "/." + name_of(path) + std::string(mark) + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = stem + "-" + std::to_string(counter()++);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A new temporary file holding `bytes` (counted against the limit of
// `target`), flushed to the disk; false, nothing left, when it fails.
bool write_temporary(const std::string& target, std::string_view bytes, std::string& temp,
                     const struct stat* old, mode_t new_mode) {
    int fd = create_temporary(target, temp, new_mode);
    if (fd < 0) return false;
    // The replacement keeps the permissions of the file it replaces.
    if (old) ::fchmod(fd, old->st_mode & 07777);
    bool ok = write_at(fd, target, bytes.data(), bytes.size(), 0) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

void sync_folder(const std::string& path) {
    int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileFaults& file_faults() {
    static FileFaults faults;
    return faults;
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
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        tidy_folder_once(folder_of(path));
        return Bytes{};
    }
    return read_file(path);
}

bool write_file_atomic(const std::string& path, const Bytes& bytes, mode_t new_mode) {
    return write_file_atomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        new_mode);
}

bool write_file_atomic(const std::string& path, std::string_view bytes, mode_t new_mode) {
    if (path.empty() || path.back() == '/') return false;
    tidy_folder_once(folder_of(path));
    struct stat target {};
    bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode)) return false;
    std::string temp;
    if (!write_temporary(path, bytes, temp, exists ? &target : nullptr, new_mode)) return false;
    if (!rename_allowed(path) || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    sync_folder(path);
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
    return plain_name(name) && name[0] == '.' && name.find(kTempMark) != std::string_view::npos;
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

bool exists_at(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Finishes a set whose writer stopped after its note: forward, every new
// file not yet in place goes in place; back, every old file kept aside goes
// back and every file the set created goes. Then the leftovers and the note.
void finish_set(const std::string& folder, const std::string& note, bool forward,
                const std::vector<SetEntry>& entries) {
    auto at = [&](const std::string& name) { return folder + "/" + name; };
    for (const SetEntry& e : entries) {
        if (forward) {
            if (!e.temp.empty() && exists_at(at(e.temp)))
                ::rename(at(e.temp).c_str(), at(e.target).c_str());
            else if (e.temp.empty())
                ::unlink(at(e.target).c_str());
        } else if (!e.backup.empty()) {
            if (exists_at(at(e.backup))) ::rename(at(e.backup).c_str(), at(e.target).c_str());
        } else if (!e.temp.empty() && !exists_at(at(e.temp))) {
            // There was no old file: the new one went in, and goes.
            ::unlink(at(e.target).c_str());
        }
    }
    sync_folder(at(note));
    for (const SetEntry& e : entries) {
        if (!e.temp.empty()) ::unlink(at(e.temp).c_str());
        if (!e.backup.empty()) ::unlink(at(e.backup).c_str());
    }
    ::unlink(at(note).c_str());
    sync_folder(at(note));
}

// Keeps the file at `path` aside under a new hidden name: a second link to
// it, or a copy where the folder takes no links.
bool keep_aside(const std::string& path, std::string& backup) {
    const std::string stem = folder_of(path) + "/." + name_of(path) + std::string(kTempMark) +
                             std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        backup = stem + "-" + std::to_string(counter()++);
        if (::link(path.c_str(), backup.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        auto bytes = read_file(path);
        if (!bytes) return false;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return false;
        std::string copy;
        const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (!write_temporary(path, view, copy, &st, 0666)) return false;
        if (::rename(copy.c_str(), backup.c_str()) != 0) {
            ::unlink(copy.c_str());
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace

bool write_files_together(const std::vector<FileChange>& files) {
    if (files.empty()) return true;
    const std::string folder = folder_of(files.front().path);
    for (const FileChange& f : files)
        if (f.path.empty() || f.path.back() == '/' || folder_of(f.path) != folder) return false;
    tidy_folder_once(folder);
    std::vector<SetEntry> entries;
    auto drop = [&] {
        for (const SetEntry& e : entries) {
            if (!e.temp.empty()) ::unlink((folder + "/" + e.temp).c_str());
            if (!e.backup.empty()) ::unlink((folder + "/" + e.backup).c_str());
        }
    };
    // Every new file whole, and every old one kept aside.
    for (const FileChange& f : files) {
        struct stat old {};
        const bool exists = ::stat(f.path.c_str(), &old) == 0;
        if (exists && !S_ISREG(old.st_mode)) {
            drop();
            return false;
        }
        SetEntry e{name_of(f.path), {}, {}};
        std::string temp, backup;
        if (f.bytes) {
            const std::string_view view(reinterpret_cast<const char*>(f.bytes->data()),
                                        f.bytes->size());
            if (!write_temporary(f.path, view, temp, exists ? &old : nullptr, 0666)) {
                drop();
                return false;
            }
            e.temp = name_of(temp);
        }
        if (exists && !keep_aside(f.path, backup)) {
            entries.push_back(e);
            drop();
            return false;
        }
        if (exists) e.backup = name_of(backup);
        entries.push_back(std::move(e));
    }
    // The note commits the set.
    std::string note_temp;
    int fd = create_temporary(files.front().path, note_temp);
    std::string note;
    bool ok = fd >= 0;
    if (ok) {
        const std::string text = note_text(true, entries);
        ok = write_at(fd, {}, text.data(), text.size(), 0) && ::fsync(fd) == 0;
        if (::close(fd) != 0) ok = false;
        note = folder + "/." + name_of(files.front().path) + std::string(kSetMark) +
               std::to_string(::getpid()) + "-" + std::to_string(counter()++);
        ok = ok && ::rename(note_temp.c_str(), note.c_str()) == 0;
        if (!ok) ::unlink(note_temp.c_str());
    }
    if (!ok) {
        drop();
        return false;
    }
    sync_folder(note);
    // The renames; the first that fails puts the old set back.
    std::size_t done = 0;
    for (; done < entries.size(); ++done) {
        const SetEntry& e = entries[done];
        const std::string target = folder + "/" + e.target;
        if (!e.temp.empty()) {
            if (!rename_allowed(target) ||
                ::rename((folder + "/" + e.temp).c_str(), target.c_str()) != 0)
                break;
        } else if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
            break;
        }
    }
    if (done < entries.size()) {
        // From here a kill puts the old set back as well.
        const std::string text = note_text(false, entries);
        std::string back_temp;
        int bfd = create_temporary(files.front().path, back_temp);
        if (bfd >= 0) {
            bool written = write_at(bfd, {}, text.data(), text.size(), 0) && ::fsync(bfd) == 0;
            if (::close(bfd) != 0) written = false;
            if (!written || ::rename(back_temp.c_str(), note.c_str()) != 0)
                ::unlink(back_temp.c_str());
        }
        finish_set(folder, name_of(note), false, entries);
        return false;
    }
    sync_folder(note);
    for (const SetEntry& e : entries)
        if (!e.backup.empty()) ::unlink((folder + "/" + e.backup).c_str());
    ::unlink(note.c_str());
    sync_folder(note);
    return true;
}

bool unreadable_file(const std::string& path) {
    if (file_faults().unreadable && file_faults().unreadable(path)) return look_up(path).file();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
        if (::lstat(copy.c_str(), &st) == 0) {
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

std::vector<std::string> hidden_names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace

int remove_stale_temporaries(const std::string& folder) {
    const std::vector<std::string> names = hidden_names(folder);
    // Sets whose writer is gone are finished first: their files are
    // temporary ones until then.
    for (const std::string& name : names) {
        long pid = writer_of(name, kSetMark);
        if (pid == 0 || still_running(pid)) continue;
        const std::string note = folder + "/" + name;
        struct stat st {};
        if (::lstat(note.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 65536) continue;
        int fd = ::open(note.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        std::string text(static_cast<std::size_t>(st.st_size), '\0');
        ssize_t n = ::pread(fd, text.data(), text.size(), 0);
        ::close(fd);
        bool forward = true;
        std::vector<SetEntry> entries;
        if (n == static_cast<ssize_t>(text.size()) && parse_note(text, forward, entries))
            finish_set(folder, name, forward, entries);
    }
    int removed = 0;
    for (const std::string& name : names) {
        long pid = writer_of(name, kTempMark);
        // A writer still running may be about to rename its file.
        if (pid == 0 || still_running(pid)) continue;
        std::string full = folder + "/" + name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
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
        if (::lstat(name.c_str(), &st) == 0) continue;
        // A name that cannot be looked at is not known to be free.
        return errno == ENOENT ? name : std::string();
    }
    return {};
}

Lookup look_up(const std::string& path) {
    std::string name = name_of(path);
    if (name.empty()) return {Lookup::Found::nothing, 0};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return {Lookup::Found::nothing, error};
        return {Lookup::Found::unknown, error};
    }
    if (S_ISREG(st.st_mode)) return {Lookup::Found::file, 0};
    return {Lookup::Found::unknown, S_ISDIR(st.st_mode) ? EISDIR : 0};
}

bool folder_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_folders(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return folder_exists(path);
}

bool rename_keeping(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool remove_file(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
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
