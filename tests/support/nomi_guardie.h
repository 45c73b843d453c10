#pragma once
// The programs' locks as other processes see them: their names in the
// system's abstract socket space, as any local user of the same mount
// namespace and root folder can work them out; another user's process that
// binds one of them first; a process of the user that holds one.
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/services/real.h"

namespace nomi_guardie {

// The child `pid` once it said on the pipe `reading` (its read end) what it
// says when ready, `ready`: the child, else -1 and the child ended.
inline pid_t quando_pronto(pid_t pid, int reading, char ready) {
    char said = 0;
    const bool told = ::read(reading, &said, 1) == 1 && said == ready;
    ::close(reading);
    if (told) return pid;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

// A child that claims the lock `name` of the data folder `folder` and keeps
// it until killed, as the user `user` (>= 0: taken first, which needs the
// superuser) with the runtime folder `runtime` (nullptr: this process's);
// returns once the claim is taken (-1: it was not).
inline pid_t tiene(const std::string& folder, const std::string& name, int user = -1,
                   const char* runtime = nullptr) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        if (user >= 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(1);
        if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime, 1);
        auto locks = svc::make_file_locks(folder);
        const char taken = locks->claim(name).yes() ? 'y' : 'n';
        if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    return quando_pronto(pid, ready[0], 'y');
}

// The abstract name (its leading NUL included) the programs of the user
// `uid` bind for the lock `name` of the data folder `folder`:
// "quorvant-lock/<uid>/<hash, hex>/<name>", the hash an FNV-1a, from the
// programs' starting value, of the mount namespace ("mnt:[<number>]"), the
// root folder's device and number (hex) and the folder, each ended by "/".
inline std::string nome_astratto(unsigned uid, const std::string& folder, const std::string& name) {
    char ns[64] = "";
    const ssize_t n = ::readlink("/proc/self/ns/mnt", ns, sizeof ns - 1);
    ns[n > 0 ? n : 0] = '\0';
    struct stat root {};
    ::stat("/", &root);
    char where[128];
    std::snprintf(where, sizeof where, "%s/%llx/%llx/", ns,
                  static_cast<unsigned long long>(root.st_dev),
                  static_cast<unsigned long long>(root.st_ino));
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : where + folder) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char head[64];
    std::snprintf(head, sizeof head, "quorvant-lock/%u/%016llx/", uid,
                  static_cast<unsigned long long>(h));
    return std::string(1, '\0') + head + name;
}

// How another user's socket holds a name: listening, listening with no room
// for one more connection, bound and not listening.
enum class Squat { listens, full, bound };

// A child that turns into another user (uid and gid 60123), binds `address`
// in the abstract socket space as `how` says and keeps it until killed;
// returns once the name is bound (-1: it could not be). Needs the superuser.
inline pid_t squatter(const std::string& address, Squat how) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(60123) != 0 || ::setuid(60123) != 0)
            ::_exit(1);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, address.data(), address.size());
        const auto n = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&a), n) != 0) ::_exit(1);
        if (how != Squat::bound && ::listen(fd, 0) != 0) ::_exit(1);
        std::vector<int> filling;
        while (how == Squat::full) {
            const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (c < 0) ::_exit(1);
            if (::connect(c, reinterpret_cast<const sockaddr*>(&a), n) != 0) break;
            filling.push_back(c);
        }
        if (::write(ready[1], "y", 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    return quando_pronto(pid, ready[0], 'y');
}

}  // namespace nomi_guardie
