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
#include <map>
#include <vector>

#include "alarms/model/suite.h"
#include "platform/services/real.h"

namespace alarms {

namespace {

// The abstract name: a leading NUL, then "quorvant", a scope of the user
// and the data folder (another data folder is another set of programs, as
// for the single-instance guards, and named as theirs) and the program.
socklen_t indirizzo(const std::string& scope, const std::string& programma, sockaddr_un& a) {
    char nome[96];
    int n = std::snprintf(nome, sizeof nome, "quorvant/%s/%.40s", scope.c_str(), programma.c_str());
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    std::size_t lunghezza = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof nome - 1);
    std::memcpy(a.sun_path + 1, nome, lunghezza);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + lunghezza);
}

// The scopes a running copy is found by, as its guard is: what the data
// folder is, and its path in this namespace.
std::vector<std::string> scope_cartella() {
    const std::string cartella = cartella_programma();
    return {svc::folder_identity_scope(cartella), svc::folder_scope(cartella)};
}

int ascolta_su(const std::string& scope, const std::string& programma) {
    sockaddr_un a{};
    socklen_t n = indirizzo(scope, programma, a);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

Osservatore& osservatore() {
    static Osservatore o;
    return o;
}

// What each program listens for: the scopes it listens on, and its window.
struct Ascolto {
    std::vector<std::string> scope;
    std::function<ui::Form*()> finestra;
};
std::map<std::string, Ascolto>& ascolti() {
    static std::map<std::string, Ascolto> a;
    return a;
}

}  // namespace

int ascolta_richiami(const std::string& programma) {
    return ascolta_su(scope_cartella().front(), programma);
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
    for (const std::string& scope : scope_cartella()) {
        sockaddr_un a{};
        socklen_t n = indirizzo(scope, programma, a);
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), n) == 0;
        ::close(fd);
        if (ok) return true;
    }
    return false;
}

void imposta_osservatore(Osservatore o) {
    osservatore() = std::move(o);
}

void ascolta(const std::string& programma, std::function<ui::Form*()> finestra) {
    if (!osservatore()) return;
    ascolti()[programma].finestra = std::move(finestra);
    ascolta_ancora(programma);
}

void ascolta_ancora(const std::string& programma) {
    auto a = ascolti().find(programma);
    if (a == ascolti().end() || !osservatore()) return;
    for (const std::string& scope : scope_cartella()) {
        std::vector<std::string>& sentiti = a->second.scope;
        if (std::find(sentiti.begin(), sentiti.end(), scope) != sentiti.end()) continue;
        int fd = ascolta_su(scope, programma);
        if (fd < 0) continue;
        sentiti.push_back(scope);
        osservatore()(fd, [fd, finestra = a->second.finestra]() -> ui::Form* {
            return accetta_richiamo(fd) ? finestra() : nullptr;
        });
    }
}

}  // namespace alarms
