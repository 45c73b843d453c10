#include "platform/runtime/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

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

// A new temporary file's bytes from its start, counted against the size
// limit of the file it will replace.
bool write_all(int fd, const std::string& path, const char* data, size_t size) {
    return write_at(fd, path, data, size, 0);
}

// Creates a new hidden file beside the target, named "." + name + ".tmp" +
// process id + "-" + counter; -1 when the folder refuses it.
int create_temporary(const std::string& path, std::string& temp) {
    static std::atomic<unsigned> counter{0};
    const std::string folder = folder_of(path);
    const std::string stem =
        folder + "/." + name_of(path) + std::string(kTempMark) + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = stem + "-" + std::to_string(counter++);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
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
    if (file_faults().unreadable && file_faults().unreadable(path)) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

bool write_file_atomic(const std::string& path, const Bytes& bytes) {
    return write_file_atomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool write_file_atomic(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.back() == '/') return false;
    struct stat target {};
    bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode)) return false;
    std::string temp;
    int fd = create_temporary(path, temp);
    if (fd < 0) return false;
    bool ok = true;
    // The replacement keeps the permissions of the file it replaces.
    if (exists) ::fchmod(fd, target.st_mode & 07777);
    ok = write_all(fd, path, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    sync_folder(path);
    return true;
}

bool unreadable_file(const std::string& path) {
    if (file_faults().unreadable && file_faults().unreadable(path)) return file_exists(path);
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

int remove_stale_temporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() < 2 || name[0] != '.') continue;
        // "." + target + ".tmp" + pid + "-" + counter
        std::size_t mark = name.rfind(kTempMark);
        std::size_t dash = name.rfind('-');
        if (mark == std::string_view::npos || mark < 2 || dash == std::string_view::npos ||
            dash < mark + kTempMark.size() + 1 || dash + 1 >= name.size())
            continue;
        std::string_view pid_text =
            name.substr(mark + kTempMark.size(), dash - mark - kTempMark.size());
        std::string_view count_text = name.substr(dash + 1);
        auto digits = [](std::string_view t) {
            return !t.empty() && t.size() <= 10 &&
                   t.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (!digits(pid_text) || !digits(count_text)) continue;
        long pid = std::stol(std::string(pid_text));
        // A writer still running may be about to rename its file.
        if (pid > 0 && pid != ::getpid() &&
            (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            continue;
        if (pid == ::getpid()) continue;
        std::string full = folder + "/" + std::string(name);
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool file_exists(const std::string& path) {
    std::string name = name_of(path);
    if (name.empty() || name[0] == '.') return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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

bool remove_file(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

std::string native_path(std::string_view original) {
    std::string out(original);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

}  // namespace rt
