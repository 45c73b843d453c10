#include "alarms/model/richiamo.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "alarms/model/suite.h"
#include "platform/services/real.h"

namespace alarms {

namespace {

// The abstract name: a leading NUL, then "quorvant", the scope of the user
// and the data folder (another data folder is another set of programs, as
// for the single-instance guards, and named as theirs) and the program.
socklen_t indirizzo(const std::string& programma, sockaddr_un& a) {
    char nome[96];
    int n = std::snprintf(nome, sizeof nome, "quorvant/%s/%.40s",
                          svc::folder_scope(cartella_programma()).c_str(), programma.c_str());
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    std::size_t lunghezza = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof nome - 1);
    std::memcpy(a.sun_path + 1, nome, lunghezza);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + lunghezza);
}

Osservatore& osservatore() {
    static Osservatore o;
    return o;
}

}  // namespace

int ascolta_richiami(const std::string& programma) {
    sockaddr_un a{};
    socklen_t n = indirizzo(programma, a);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool accetta_richiamo(int fd) {
    int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return false;
    // Only a program of the same user may bring the window forward.
    ucred chi{};
    socklen_t n = sizeof chi;
    bool stesso = ::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &chi, &n) == 0 && chi.uid == ::getuid();
    ::close(c);
    return stesso;
}

bool richiama(const std::string& programma) {
    sockaddr_un a{};
    socklen_t n = indirizzo(programma, a);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), n) == 0;
    ::close(fd);
    return ok;
}

void imposta_osservatore(Osservatore o) {
    osservatore() = std::move(o);
}

void ascolta(const std::string& programma, std::function<ui::Form*()> finestra) {
    if (!osservatore()) return;
    int fd = ascolta_richiami(programma);
    if (fd < 0) return;
    osservatore()(fd, [fd, finestra = std::move(finestra)]() -> ui::Form* {
        return accetta_richiamo(fd) ? finestra() : nullptr;
    });
}

}  // namespace alarms
