// Named locks between processes: an advisory lock (flock) on a small hidden
// file of the per-user folder. The system frees the lock when its holder
// ends, however it ends, so a crashed program never leaves a stale lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/services/real.h"

namespace svc {

namespace {

// Lock names are program names; anything but letters, digits, "_" and "-"
// becomes "_" so a name never leaves the folder.
std::string lock_path(const std::string& folder, const std::string& name) {
    std::string safe;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        safe += ok ? c : '_';
    }
    return folder + "/." + safe + ".lock";
}

int open_lock_file(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

class FileHeld : public Locks::Held {
  public:
    explicit FileHeld(int fd) : fd_(fd) {}
    ~FileHeld() override {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    FileHeld(const FileHeld&) = delete;
    FileHeld& operator=(const FileHeld&) = delete;

  private:
    int fd_;
};

class FileLocks : public Locks {
  public:
    explicit FileLocks(std::string folder) : folder_(std::move(folder)) {}
    ~FileLocks() override {
        for (auto& [name, fd] : claimed_)
            ::close(fd);
    }

    bool claim(const std::string& name) override {
        if (claimed_.count(name) != 0) return true;
        int fd = open_lock_file(lock_path(folder_, name));
        if (fd < 0) return true;  // no lock file possible: nothing to guard against
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        claimed_[name] = fd;
        return true;
    }

    bool held_elsewhere(const std::string& name) override {
        if (claimed_.count(name) != 0) return false;
        int fd = ::open(lock_path(folder_, name).c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;  // never created: nobody holds it
        bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return busy;
    }

    std::unique_ptr<Held> hold(const std::string& name) override {
        int fd = open_lock_file(lock_path(folder_, name));
        if (fd < 0) return nullptr;
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                return nullptr;
            }
        }
        return std::make_unique<FileHeld>(fd);
    }

  private:
    std::string folder_;
    std::map<std::string, int> claimed_;
};

}  // namespace

std::shared_ptr<Locks> make_file_locks(const std::string& folder) {
    return std::make_shared<FileLocks>(folder);
}

}  // namespace svc
