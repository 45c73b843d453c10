// Named locks between processes: a local socket bound to a name of the
// system's abstract socket space, made of the user's id, the data folder and
// the lock's name. A lock has two names, and is held by whoever binds both,
// free only where both are:
// - the folder's own (folder_identity_scope): its device and file number,
//   whatever path or namespace leads to it, so that one folder has one lock
//   by a link, by another path, from a container or a sandboxed desktop;
// - its path as this process finds it (folder_scope): in this process's
//   mount namespace and from its root folder, so that two runs of one
//   namespace on one path always meet, the folder closed, missing or made
//   again, even where it could not be looked at.
// Two folders that share a path and nothing else share neither name. A name
// is bound by one socket at a time, whatever the data folder's rights; the
// system frees it when its holder ends, however it ends, so a crashed
// program never leaves a stale lock. The holder listens on its socket:
// another process finds it by a connection, which tells the holder's user
// too, and one waiting for the lock is woken by the system when the holder's
// socket closes.
//
// The folder's own name is found again at each call: a guard claimed where
// the folder could not be looked at (a folder on the way closed, or the
// folder missing), or before the folder was made again, is taken again by
// the folder's name as it is now when it is claimed again; another holder
// found there makes that claim a no (alarms::conferma_istanza).
//
// An abstract name carries no rights: another user may bind it first. Where
// the session gives the user a runtime folder of its own, closed to everyone
// else ($XDG_RUNTIME_DIR), a lock is also a socket file in a folder made
// there (quorvant-locks), which no other user can bind; it is taken first,
// and the abstract name after it. A name held by another user is then not a
// holder of ours: the lock is this process's by its socket file alone. A
// process with no such folder still finds the holders of its own user by
// the abstract name, which they bind too whenever it is free for them.
//
// Abstract names are the network namespace's: two runs in two network
// namespaces find each other by the socket file alone, which the system
// finds by its place on the disk, whatever the network namespace. Without a
// runtime folder shared by both, such runs find nothing of each other.
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/real.h"

namespace svc {

namespace {

// Connections waiting on a holder: more than these are refused at once
// (EAGAIN). A holder accepts none, so every look at it leaves one waiting
// until it ends: a socket with no room left is the common case of a holder
// looked at often, whose user is then asked of the system (owner_of).
constexpr int kBacklog = 16;

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The socket's address: a leading NUL, then "quorvant-lock", the scope of
// the user and the data folder, and the lock's name. A name too long for the
// address keeps what fits of its start and ends in a hash of the whole, so
// two long names that begin alike are still two locks.
socklen_t address_of(const std::string& scope, const std::string& name, sockaddr_un& a) {
    char text[sizeof a.sun_path];
    const int head = std::snprintf(text, sizeof text, "quorvant-lock/%s/", scope.c_str());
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

rt::Answer answer(rt::Answer::Is is, int error = 0) {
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

// What one socket of the system's table of local sockets (`m`, with
// `room` bytes of attributes after it) tells: -2 where it is not bound to
// the name `name` (`size` bytes), else its user's id (-1: not told).
long user_of_entry(const unix_diag_msg* m, int room, const char* name, std::size_t size) {
    bool named = false;
    long uid = -1;
    for (auto* r = reinterpret_cast<const rtattr*>(m + 1); RTA_OK(r, room); r = RTA_NEXT(r, room)) {
        const auto payload = static_cast<std::size_t>(RTA_PAYLOAD(r));
        if (r->rta_type == UNIX_DIAG_NAME)
            named = payload == size && std::memcmp(RTA_DATA(r), name, size) == 0;
        if (r->rta_type == UNIX_DIAG_UID && payload >= sizeof(std::uint32_t)) {
            std::uint32_t value = 0;
            std::memcpy(&value, RTA_DATA(r), sizeof value);
            uid = value;
        }
    }
    return named ? uid : -2;
}

// The user whose socket listens at the abstract address `a`, as the
// system's table of local sockets tells it: a socket whose queue is full
// tells nothing by a connection. -1 with errno set where the table cannot
// be read, ECONNREFUSED where no socket listens there (now).
long owner_of(const sockaddr_un& a, socklen_t n) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return -1;
    struct {
        nlmsghdr head;
        unix_diag_req req;
    } ask{};
    ask.head.nlmsg_len = sizeof ask;
    ask.head.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.head.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.req.sdiag_family = AF_UNIX;
    ask.req.udiag_states = 1u << 10;  // listening
    ask.req.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_UID;
    const std::size_t size = n - offsetof(sockaddr_un, sun_path);
    // The answer: -1 until the socket is found; `error` why it was not.
    long owner = -1;
    int error = ECONNREFUSED;
    bool done = false;
    if (::send(fd, &ask, sizeof ask, 0) != static_cast<ssize_t>(sizeof ask)) {
        error = errno;
        done = true;
    }
    std::vector<char> buffer(32768);
    while (!done) {
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            error = got < 0 ? errno : EIO;
            break;
        }
        const auto end = static_cast<std::size_t>(got);
        for (std::size_t at = 0; !done && at + sizeof(nlmsghdr) <= end;) {
            const auto* h = reinterpret_cast<const nlmsghdr*>(buffer.data() + at);
            if (h->nlmsg_len < sizeof(nlmsghdr) || at + h->nlmsg_len > end) {
                error = EIO;  // a broken answer
                done = true;
            } else if (h->nlmsg_type == NLMSG_DONE) {
                done = true;
            } else if (h->nlmsg_type == NLMSG_ERROR) {
                const auto* e = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
                error = e->error < 0 ? -e->error : EIO;
                done = true;
            } else if (h->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
                       h->nlmsg_len >= NLMSG_LENGTH(sizeof(unix_diag_msg))) {
                const auto* m = static_cast<const unix_diag_msg*>(NLMSG_DATA(h));
                const int room = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof *m));
                const long uid = user_of_entry(m, room, a.sun_path, size);
                if (uid != -2) {
                    owner = uid;
                    // A system that does not tell the user: no answer.
                    if (uid < 0) error = EIO;
                    done = true;
                }
            }
            at += NLMSG_ALIGN(h->nlmsg_len);
        }
    }
    ::close(fd);
    if (owner >= 0) return owner;
    errno = error;
    return -1;
}

// A connection to the holder of the name. `connected`: the descriptor of
// one made (the holder of this user), else -1 and `result` says what was
// found: ECONNREFUSED nobody listens, EAGAIN a holder of this user has too
// many waiting, EACCES another user's socket holds the name, else why no
// connection could be tried, or whose a socket with too many waiting is
// could not be found out. Only this user's programs bind in the private
// folder: a socket file there with too many waiting is theirs.
int connect_to(const sockaddr_un& a, socklen_t n, int& result) {
    const int fd = new_socket();
    if (fd < 0) {
        result = errno;
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), n) != 0) {
        result = errno == EWOULDBLOCK ? EAGAIN : errno;
        ::close(fd);
        if (result == EAGAIN && a.sun_path[0] == '\0') {
            const long owner = owner_of(a, n);
            result = owner < 0 ? errno : owner == static_cast<long>(::getuid()) ? EAGAIN : EACCES;
        }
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

// A name nobody listens on, found again and again for a second or more
// (looked at each millisecond): a socket that never listens, no holder of
// ours, which would have listened within moments of its bind.
constexpr int kGoneMost = 1000;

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

// The folder of this user's lock files: quorvant-locks in the runtime folder
// that XDG_RUNTIME_DIR names, made when missing. Used only when both are
// folders (not links) of this user that give no other user any right, so
// that no other user can put a file there; empty otherwise.
std::string private_folder() {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (run == nullptr || run[0] != '/') return {};
    auto own = [](const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
               (st.st_mode & 077) == 0;
    };
    if (!own(run)) return {};
    const std::string folder = std::string(run) + "/quorvant-locks";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return own(folder) ? folder : std::string{};
}

// Where a lock is found: its abstract name, and its socket file in the
// private folder (`file_size` 0 where there is none, or where its path does
// not fit an address) with the file beside it whose flock guards its taking.
// The file's name is the scope's hash of the data folder (not the user's id,
// which a user namespace of its own tells otherwise: the folder is the
// user's own) and a hash of the lock's name.
struct Place {
    sockaddr_un name{};
    socklen_t name_size = 0;
    sockaddr_un file{};
    socklen_t file_size = 0;
    std::string guard;
};

Place place_of(const std::string& own_folder, const std::string& scope, const std::string& name) {
    Place p;
    p.name_size = address_of(scope, name, p.name);
    if (own_folder.empty()) return p;
    char key[40];
    std::snprintf(key, sizeof key, "-%016llx", static_cast<unsigned long long>(fnv1a(name)));
    const std::string path = own_folder + "/" + scope.substr(scope.find('/') + 1) + key;
    if (path.size() + 1 > sizeof p.file.sun_path) return p;
    p.file.sun_family = AF_UNIX;
    std::memcpy(p.file.sun_path, path.c_str(), path.size() + 1);
    p.file_size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    p.guard = path + ".lock";
    return p;
}

// What a try at a lock found: taken; held by a process of this user (`fd` a
// connection to it); busy (held by a process of this user with too many
// waiting); gone (nobody listens: a holder between its bind and its listen,
// or one just gone); or failed (`error` why; EACCES: another user's socket
// holds the name).
struct Found {
    enum class Is { taken, held, busy, gone, failed };
    Is is = Is::failed;
    int fd = -1;
    int error = 0;
};

Found found(Found::Is is, int fd = -1, int error = 0) {
    return {is, fd, error};
}

// Binds the address, or finds who has it bound. `fd` of taken: the socket.
Found try_address(const sockaddr_un& a, socklen_t n) {
    const int fd = bind_name(a, n);
    if (fd >= 0) return found(Found::Is::taken, fd);
    if (errno != EADDRINUSE) return found(Found::Is::failed, -1, errno);
    int result = 0;
    const int holder = connect_to(a, n, result);
    if (holder >= 0) return found(Found::Is::held, holder);
    if (result == EAGAIN) return found(Found::Is::busy);
    if (result == ECONNREFUSED) return found(Found::Is::gone);
    return found(Found::Is::failed, -1, result);
}

// The lock's socket file, bound or its holder found under the flock of the
// file beside it: a socket file nobody listens on was left by a holder that
// ended, and of the processes that find it one only removes it and binds
// its own, listening before the flock is let go.
Found try_file(const Place& p) {
    const int guard = ::open(p.guard.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (guard < 0) return found(Found::Is::failed, -1, errno);
    while (::flock(guard, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            ::close(guard);
            return found(Found::Is::failed, -1, error);
        }
    }
    Found f = try_address(p.file, p.file_size);
    if (f.is == Found::Is::gone) {
        if (::unlink(p.file.sun_path) != 0 && errno != ENOENT) {
            f = found(Found::Is::failed, -1, errno);
        } else {
            const int fd = bind_name(p.file, p.file_size);
            f = fd >= 0 ? found(Found::Is::taken, fd) : found(Found::Is::failed, -1, errno);
        }
    }
    ::close(guard);
    return f;
}

// The sockets of a lock taken: its socket file's, its abstract name's; -1
// for one not bound.
struct Bound {
    int file = -1;
    int name = -1;
    void close() {
        if (file >= 0) ::close(file);
        if (name >= 0) ::close(name);
        file = name = -1;
    }
};

// One try at a lock: its socket file first, where there is one, then its
// abstract name. With the socket file bound, the name bound by another user,
// or by a socket that does not listen, is not a holder of ours: the lock is
// taken by the file alone. A socket of ours on the name (a holder with no
// runtime folder of its own) holds it, whether it accepts more or not.
// Taken: `bound` its sockets.
Found try_lock(const Place& p, Bound& bound) {
    if (p.file_size != 0) {
        Found f = try_file(p);
        if (f.is == Found::Is::taken) {
            bound.file = f.fd;
        } else if (f.is != Found::Is::failed) {
            return f;
        }
        // A private folder that cannot be used now: the abstract name alone.
    }
    for (int attempt = 0;; ++attempt) {
        Found n = try_address(p.name, p.name_size);
        if (n.is == Found::Is::taken) {
            bound.name = n.fd;
            return found(Found::Is::taken);
        }
        if (bound.file >= 0) {
            if (n.is == Found::Is::failed && n.error == EACCES) return found(Found::Is::taken);
            // A holder of ours between its bind and its listen listens
            // within moments; a socket still not listening is not ours.
            if (n.is == Found::Is::gone) {
                if (attempt >= 3) return found(Found::Is::taken);
                pause_ms(1);
                continue;
            }
        }
        bound.close();
        return n;
    }
}

// One try after another at the lock at `p`: yes, its sockets in `bound`; no where a holder of this
// user has it; no answer where it could not be taken nor its holder found. A holder between its
// bind and its listen (on a busy machine, for many milliseconds), or gone between our bind and our
// look, is looked at again.
rt::Answer take(const Place& p, Bound& bound) {
    for (int gone = 0; gone < kGoneMost; ++gone) {
        Bound taken;
        const Found f = try_lock(p, taken);
        switch (f.is) {
            case Found::Is::taken:
                bound = taken;
                return answer(rt::Answer::Is::yes);
            case Found::Is::held:
                ::close(f.fd);
                return answer(rt::Answer::Is::no);
            case Found::Is::busy:
                return answer(rt::Answer::Is::no);
            case Found::Is::gone:
                pause_ms(1);
                break;
            case Found::Is::failed:
                return answer(rt::Answer::Is::unknown, f.error);
        }
    }
    return answer(rt::Answer::Is::unknown, EADDRINUSE);
}

// Whether another process holds the lock at `p`. No socket file, or one
// nobody listens on: not held by a holder that has one, and a name held by
// another user is then no holder of ours. A name whose socket has too many
// waiting is a holder of ours (connect_to found out whose it is).
rt::Answer look(const Place& p) {
    int result = 0;
    bool file_free = false;
    if (p.file_size != 0) {
        const int fd = connect_to(p.file, p.file_size, result);
        if (fd >= 0) ::close(fd);
        if (fd >= 0 || result == EAGAIN) return answer(rt::Answer::Is::yes);
        file_free = result == ECONNREFUSED || result == ENOENT;
    }
    const int fd = connect_to(p.name, p.name_size, result);
    if (fd >= 0) {
        ::close(fd);
        return answer(rt::Answer::Is::yes);
    }
    if (result == EAGAIN) return answer(rt::Answer::Is::yes);
    if (result == ECONNREFUSED || (file_free && result == EACCES))
        return answer(rt::Answer::Is::no);
    return answer(rt::Answer::Is::unknown, result);
}

// Waits until the lock at `p` is free and holds it (`bound`): false, with
// errno set, where it cannot be taken at all.
bool wait_for(const Place& p, Bound& bound) {
    for (int gone = 0;;) {
        Bound taken;
        const Found f = try_lock(p, taken);
        if (f.is != Found::Is::gone) gone = 0;
        switch (f.is) {
            case Found::Is::taken:
                bound = taken;
                return true;
            case Found::Is::held:
                wait_for_release(f.fd);
                ::close(f.fd);
                break;
            case Found::Is::busy:
                // Too many wait on the holder: looked at again shortly.
                pause_ms(5);
                break;
            case Found::Is::gone:
                // The holder between its bind and its listen, or just gone.
                if (++gone >= kGoneMost) {
                    errno = EADDRINUSE;
                    return false;
                }
                pause_ms(1);
                break;
            case Found::Is::failed:
                errno = f.error;
                return false;
        }
    }
}

class SocketHeld : public Locks::Held {
  public:
    explicit SocketHeld(std::vector<Bound> bound) : bound_(std::move(bound)) {}
    ~SocketHeld() override {
        for (Bound& b : bound_)
            b.close();
    }
    SocketHeld(const SocketHeld&) = delete;
    SocketHeld& operator=(const SocketHeld&) = delete;

  private:
    std::vector<Bound> bound_;
};

class SocketLocks : public Locks {
  public:
    explicit SocketLocks(const std::string& folder)
        : folder_(folder), path_scope_(folder_scope(folder)), own_folder_(private_folder()) {}
    ~SocketLocks() override {
        for (auto& [name, taken] : claimed_)
            for (auto& [scope, bound] : taken)
                bound.close();
    }
    SocketLocks(const SocketLocks&) = delete;
    SocketLocks& operator=(const SocketLocks&) = delete;

    // Claimed again: taken by each name of the folder found now that it was
    // not taken by before (the folder not looked at then, or made again
    // since); the names it holds already stay its.
    rt::Answer claim(const std::string& name) override {
        std::vector<Taken>& mine = claimed_[name];
        std::vector<Taken> fresh;
        for (const std::string& scope : scopes()) {
            if (holds(mine, scope)) continue;
            Bound bound;
            const rt::Answer a = take(place_of(own_folder_, scope, name), bound);
            if (!a.yes()) {
                for (Taken& t : fresh)
                    t.second.close();
                if (mine.empty()) claimed_.erase(name);
                return a;
            }
            fresh.emplace_back(scope, bound);
        }
        mine.insert(mine.end(), fresh.begin(), fresh.end());
        return answer(rt::Answer::Is::yes);
    }

    // Held by another process under either name; the names this process's
    // claim holds are not asked about.
    rt::Answer held_elsewhere(const std::string& name) override {
        const auto mine = claimed_.find(name);
        rt::Answer result = answer(rt::Answer::Is::no);
        for (const std::string& scope : scopes()) {
            if (mine != claimed_.end() && holds(mine->second, scope)) continue;
            const rt::Answer a = look(place_of(own_folder_, scope, name));
            if (a.yes()) return a;
            if (a.unknown()) result = a;
        }
        return result;
    }

    // Both names, the path's first: every process takes them in this order,
    // so two that wait for each other's never each hold one.
    std::unique_ptr<Held> hold(const std::string& name) override {
        std::vector<Bound> all;
        for (const std::string& scope : scopes()) {
            Bound bound;
            if (!wait_for(place_of(own_folder_, scope, name), bound)) {
                const int error = errno;
                for (Bound& b : all)
                    b.close();
                errno = error;
                return nullptr;
            }
            all.push_back(bound);
        }
        return std::make_unique<SocketHeld>(std::move(all));
    }

    void release(const std::string& name) override {
        auto it = claimed_.find(name);
        if (it == claimed_.end()) return;
        for (Taken& t : it->second)
            t.second.close();
        claimed_.erase(it);
    }

    // The lock's socket files, one per name: each taking anew binds new ones
    // (a holder that ended leaves its files, which the next taker removes
    // first), so their identities and the times of their making tell one
    // taking from another. Empty where none is there; nothing where a name
    // has no file or its file cannot be looked at.
    std::optional<std::string> mark(const std::string& name) override {
        std::string marks;
        bool any = false;
        for (const std::string& scope : scopes()) {
            const Place p = place_of(own_folder_, scope, name);
            if (p.file_size == 0) return std::nullopt;
            struct stat st {};
            marks += ';';
            if (::lstat(p.file.sun_path, &st) != 0) {
                if (errno == ENOENT) continue;
                return std::nullopt;
            }
            any = true;
            char text[80];
            std::snprintf(text, sizeof text, "%llx:%llx:%lld.%09ld",
                          static_cast<unsigned long long>(st.st_dev),
                          static_cast<unsigned long long>(st.st_ino),
                          static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
            marks += text;
        }
        return any ? marks : std::string();
    }

  private:
    using Taken = std::pair<std::string, Bound>;  // a scope, and the sockets bound under it
    static bool holds(const std::vector<Taken>& taken, const std::string& scope) {
        return std::any_of(taken.begin(), taken.end(),
                           [&](const Taken& t) { return t.first == scope; });
    }
    // The lock's two names now: its path's, then the folder's own as it is
    // found at this call.
    std::vector<std::string> scopes() const {
        return {path_scope_, folder_identity_scope(folder_)};
    }
    // The data folder as the program names it.
    std::string folder_;
    // The user and the data folder's path, as the path's names hold them.
    std::string path_scope_;
    // The private folder of the lock files; empty where there is none.
    std::string own_folder_;
    std::map<std::string, std::vector<Taken>> claimed_;
};

// The user's id as the user namespace above this one knows it (its own
// where this is the first one): a run in a user namespace of its own (a
// container that maps the user to another id) names its folders by the
// same user as a run outside it.
unsigned outer_uid() {
    const unsigned uid = static_cast<unsigned>(::getuid());
    FILE* map = std::fopen("/proc/self/uid_map", "re");
    if (map == nullptr) return uid;
    unsigned long long inside = 0, outside = 0, count = 0;
    unsigned found = uid;
    while (std::fscanf(map, "%llu %llu %llu", &inside, &outside, &count) == 3) {
        if (uid >= inside && uid - inside < count) {
            found = static_cast<unsigned>(outside + (uid - inside));
            break;
        }
    }
    std::fclose(map);
    return found;
}

std::string device_and_number(const struct stat& st) {
    char text[64];
    std::snprintf(text, sizeof text, "%llx:%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return text;
}

// The names of a path, "" and "." left out.
std::vector<std::string> names_of(const std::string& path) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(at, end - at);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        at = end + 1;
    }
    return names;
}

// What the folder at `path` is: its device and file number. Where it cannot
// be looked at (a folder on the way closed to its user, or the folder not
// there), those of the nearest folder on the way that can, and the rest of
// the path: the path is walked a name at a time as the system walks it,
// each link followed by hand as far as it can be read, so that two paths to
// one place end at the same folder and the same rest.
std::string identity_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return device_and_number(st);
    if (path.empty() || path[0] != '/' || ::stat("/", &st) != 0) return "path:" + path;
    std::string at = "/";
    std::vector<std::string> left = names_of(path);
    std::reverse(left.begin(), left.end());  // the next name last
    for (int links = 0; !left.empty();) {
        const std::string& name = left.back();
        if (name == "..") {
            at = at.substr(0, std::max<std::size_t>(at.rfind('/'), 1));
            if (::stat(at.c_str(), &st) != 0) break;
            left.pop_back();
            continue;
        }
        const std::string next = at == "/" ? "/" + name : at + "/" + name;
        struct stat here {};
        if (::lstat(next.c_str(), &here) != 0) break;
        if (S_ISLNK(here.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(next.c_str(), target, sizeof target);
            if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target || ++links > 40) break;
            left.pop_back();
            std::vector<std::string> more =
                names_of(std::string(target, static_cast<std::size_t>(n)));
            left.insert(left.end(), more.rbegin(), more.rend());
            if (target[0] == '/') {
                at = "/";
                if (::stat("/", &st) != 0) return "path:" + path;
            }
            continue;
        }
        if (!S_ISDIR(here.st_mode)) break;
        at = next;
        st = here;
        left.pop_back();
    }
    std::string identity = device_and_number(st);
    for (auto name = left.rbegin(); name != left.rend(); ++name)
        identity += "/" + *name;
    return identity;
}

}  // namespace

std::string folder_scope(const std::string& folder) {
    // The mount namespace ("mnt:[<number>]"; nothing where /proc is not
    // there, as for every process of that namespace and root) and the root
    // folder's device and file number.
    char where[64] = "";
    const ssize_t n = ::readlink("/proc/self/ns/mnt", where, sizeof where - 1);
    where[n > 0 ? n : 0] = '\0';
    struct stat root {};
    if (::stat("/", &root) != 0) root = {};
    char head[128];
    std::snprintf(head, sizeof head, "%s/%llx/%llx/", where,
                  static_cast<unsigned long long>(root.st_dev),
                  static_cast<unsigned long long>(root.st_ino));
    char scope[40];
    std::snprintf(scope, sizeof scope, "%u/%016llx", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(fnv1a(head + folder)));
    return scope;
}

std::string folder_identity_scope(const std::string& folder) {
    char scope[40];
    std::snprintf(scope, sizeof scope, "%u/%016llx", outer_uid(),
                  static_cast<unsigned long long>(fnv1a("folder/" + identity_of(folder))));
    return scope;
}

std::shared_ptr<Locks> make_file_locks(const std::string& folder) {
    return std::make_shared<SocketLocks>(folder);
}

}  // namespace svc
