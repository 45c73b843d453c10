// Named locks between processes: a local socket bound to a name of the
// system's abstract socket space, made of the user's id, the data folder and
// the lock's name. A name is bound by one socket at a time, whatever the data
// folder's rights; the system frees it when its holder ends, however it ends,
// so a crashed program never leaves a stale lock, and nothing is ever left on
// disk. The holder listens on its socket: another process finds it by a
// connection, which tells the holder's user too, and one waiting for the lock
// is woken by the system when the holder's socket closes.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/services/real.h"

namespace svc {

namespace {

// Connections waiting on a holder: more than these are refused at once
// (EAGAIN), which tells as much: the lock is held.
constexpr int kBacklog = 16;

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The socket's address: a leading NUL, then "quorvant-lock", the user, a hash
// of the data folder (another data folder is another set of programs) and
// the lock's name. A name too long for the address keeps what fits of its
// start and ends in a hash of the whole, so two long names that begin alike
// are still two locks.
socklen_t address_of(const std::string& folder, const std::string& name, sockaddr_un& a) {
    char text[sizeof a.sun_path];
    const int head = std::snprintf(text, sizeof text, "quorvant-lock/%u/%016llx/",
                                   static_cast<unsigned>(::getuid()),
                                   static_cast<unsigned long long>(fnv1a(folder)));
    std::size_t length = head > 0 ? static_cast<std::size_t>(head) : 0;
    const std::size_t room = sizeof a.sun_path - 1 - length;
    if (name.size() <= room) {
        std::memcpy(text + length, name.data(), name.size());
        length += name.size();
    } else {
        char tail[18];
        std::snprintf(tail, sizeof tail, "#%016llx", static_cast<unsigned long long>(fnv1a(name)));
        const std::size_t kept = room - 17;
        std::memcpy(text + length, name.data(), kept);
        std::memcpy(text + length + kept, tail, 17);
        length += room;
    }
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path + 1, text, length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

int new_socket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

Locks::Answer answer(Locks::Answer::Is is, int error = 0) {
    return {is, error};
}

// The name bound by a socket of this process, listening: the descriptor;
// -1 with errno set otherwise (EADDRINUSE: another socket has the name).
int bind_name(const sockaddr_un& a, socklen_t n) {
    const int fd = new_socket();
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), n) != 0 || ::listen(fd, kBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A connection to the holder of the name. `connected`: the descriptor of
// one made (the holder of this user), else -1 and `result` says what was
// found: ECONNREFUSED nobody listens, EAGAIN the holder has too many
// waiting, EACCES another user's socket holds the name, else why no
// connection could be tried.
int connect_to(const sockaddr_un& a, socklen_t n, int& result) {
    const int fd = new_socket();
    if (fd < 0) {
        result = errno;
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), n) != 0) {
        result = errno == EWOULDBLOCK ? EAGAIN : errno;
        ::close(fd);
        return -1;
    }
    ucred who{};
    socklen_t size = sizeof who;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &who, &size) != 0 || who.uid != ::getuid()) {
        result = EACCES;
        ::close(fd);
        return -1;
    }
    result = 0;
    return fd;
}

void pause_ms(long ms) {
    timespec t{0, ms * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Waits until the holder at the other end of `fd` lets its lock go (its
// socket closed, its process ended).
void wait_for_release(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

class SocketHeld : public Locks::Held {
  public:
    explicit SocketHeld(int fd) : fd_(fd) {}
    ~SocketHeld() override { ::close(fd_); }
    SocketHeld(const SocketHeld&) = delete;
    SocketHeld& operator=(const SocketHeld&) = delete;

  private:
    int fd_;
};

class SocketLocks : public Locks {
  public:
    explicit SocketLocks(std::string folder) : folder_(std::move(folder)) {}
    ~SocketLocks() override {
        for (auto& [name, fd] : claimed_)
            ::close(fd);
    }
    SocketLocks(const SocketLocks&) = delete;
    SocketLocks& operator=(const SocketLocks&) = delete;

    Answer claim(const std::string& name) override {
        if (claimed_.count(name) != 0) return answer(Answer::Is::yes);
        sockaddr_un a{};
        const socklen_t n = address_of(folder_, name, a);
        // A holder between its bind and its listen, or gone between our bind
        // and our look, is looked at again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int fd = bind_name(a, n);
            if (fd >= 0) {
                claimed_[name] = fd;
                return answer(Answer::Is::yes);
            }
            if (errno != EADDRINUSE) return answer(Answer::Is::unknown, errno);
            const Answer other = held_elsewhere(name);
            if (!other.no()) {
                return other.yes() ? answer(Answer::Is::no) : other;
            }
            pause_ms(1);
        }
        return answer(Answer::Is::unknown, EADDRINUSE);
    }

    Answer held_elsewhere(const std::string& name) override {
        if (claimed_.count(name) != 0) return answer(Answer::Is::no);
        sockaddr_un a{};
        const socklen_t n = address_of(folder_, name, a);
        int result = 0;
        const int fd = connect_to(a, n, result);
        if (fd >= 0) {
            ::close(fd);
            return answer(Answer::Is::yes);
        }
        if (result == EAGAIN) return answer(Answer::Is::yes);
        if (result == ECONNREFUSED) return answer(Answer::Is::no);
        return answer(Answer::Is::unknown, result);
    }

    std::unique_ptr<Held> hold(const std::string& name) override {
        sockaddr_un a{};
        const socklen_t n = address_of(folder_, name, a);
        for (;;) {
            const int fd = bind_name(a, n);
            if (fd >= 0) return std::make_unique<SocketHeld>(fd);
            if (errno != EADDRINUSE) return nullptr;
            int result = 0;
            const int holder = connect_to(a, n, result);
            if (holder >= 0) {
                wait_for_release(holder);
                ::close(holder);
                continue;
            }
            if (result == EAGAIN) {
                // Too many wait on the holder: looked at again shortly.
                pause_ms(5);
            } else if (result == ECONNREFUSED) {
                // The holder between its bind and its listen, or just gone.
                pause_ms(1);
            } else {
                errno = result;
                return nullptr;
            }
        }
    }

  private:
    std::string folder_;
    std::map<std::string, int> claimed_;
};

}  // namespace

std::shared_ptr<Locks> make_file_locks(const std::string& folder) {
    return std::make_shared<SocketLocks>(folder);
}

}  // namespace svc
