#pragma once
// The keeper of a test process's temporary folder. The test process starts
// it before it makes any temporary file or thread: a process of its own,
// outside the test's tree of processes and its session (a kill of the test,
// as CTest's at a timeout, does not reach it), that owns one new folder in
// the temporary folder, open as that one is. The test process, and all it
// starts, take that folder as their temporary folder (TMPDIR), and carry it
// in QUORVANT_CUSTODI (the folders of their keepers, separated by ':').
//
// When the test process ends normally (exit, however its tests went), it
// tells its keeper so and waits for the answer: the keeper moves whatever
// is left in the folder up into the temporary folder it was made in, under
// the same names, where whoever runs the tests sees it, and removes the
// folder once it is empty. When the test process ends without that word (a
// SIGKILL, a crash), the keeper ends every process it still finds that the
// test started (those that carry the folder in QUORVANT_CUSTODI, and those
// that hold the test's end of the channel: forked and not yet run another
// program), then removes the folder with all it holds.
//
// A keeper may serve more (custode_x.h: the X servers of a test); every wait
// of it is for an answer, and only the test's own timeout bounds it.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/processo_reale.h"

namespace custode {

// The variable of the environment that names the keepers' folders of every
// process a test started.
constexpr const char* kSegno = "QUORVANT_CUSTODI";
// The test process's word at its normal end.
constexpr const char* kCongedo = "congedo";

// A line from `fd` (without its newline), waited for as long as it takes;
// none at the end of the stream, or when one of `altri` (a process's pidfd,
// the test process's socket) becomes readable first.
inline std::optional<std::string> riga(int fd, std::initializer_list<int> altri = {}) {
    std::string r;
    for (;;) {
        std::vector<pollfd> p{{fd, POLLIN, 0}};
        for (int a : altri)
            if (a >= 0) p.push_back({a, POLLIN, 0});
        if (::poll(p.data(), p.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        for (std::size_t i = 1; i < p.size(); ++i)
            if (p[i].revents != 0) return std::nullopt;
        char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) return std::nullopt;
        if (c == '\n') return r;
        r += c;
    }
}

// Sends a line on the socket `fd`; false where the other side has ended
// (no signal then).
inline bool scrivi_riga(int fd, const std::string& r) {
    const std::string s = r + "\n";  // short: one send, whole
    return ::send(fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
}

inline int pidfd(pid_t pid) {
    return pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
}

// Removes `percorso` with all it holds, a folder its user closed too; what
// another keeper removes meanwhile is passed over.
inline void rimuovi(const std::string& percorso) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(percorso, ec))) {
        ::chmod(percorso.c_str(), 0700);
        std::vector<std::string> dentro;
        for (const auto& e : fs::directory_iterator(percorso, ec))
            dentro.push_back(e.path().string());
        for (const auto& d : dentro)
            rimuovi(d);
        ::rmdir(percorso.c_str());
    } else {
        ::unlink(percorso.c_str());
    }
}

// Where a keeper starts: its folder, the temporary folder that holds it, its
// end of the channel, the test process (a pidfd) and the test's end of the
// channel (its socket's inode).
struct Posto {
    std::string cartella, sopra;
    int canale = -1, prova = -1;
    ino_t canale_prova = 0;
};

// The keeper's side: serves the test's requests on the channel, one a line
// with one answer a line, until the test process ends.
class Servizio {
  public:
    explicit Servizio(Posto posto) : p_(std::move(posto)) {}
    virtual ~Servizio() = default;

    [[noreturn]] void servi() {
        while (const auto r = riga(p_.canale, {p_.prova})) {
            if (*r == kCongedo) congeda();
            scrivi_riga(p_.canale, rispondi(*r));
        }
        finisci();
    }

  protected:
    // The answer to a request of the test's other than its last word.
    virtual std::string rispondi(const std::string&) { return "-unknown request"; }
    // At the normal end: what the keeper started ends, and its own files go.
    virtual void al_congedo() {}
    // The test ended without its word: what the keeper started ends.
    virtual void alla_fine() {}

    // The test process ended without its word: every process it started that
    // still runs ends, then the folder goes.
    [[noreturn]] void finisci() {
        alla_fine();
        termina_avviati();
        // Another keeper, of a test this one started, may be removing a folder
        // inside at the same time: until the folder is gone.
        for (int giro = 0; giro < 100 && ::access(p_.cartella.c_str(), F_OK) == 0; ++giro)
            rimuovi(p_.cartella);
        ::_exit(0);
    }

    // Whether the test process has ended (or its end of the channel closed).
    bool fine_richiesta() const {
        pollfd p[2] = {{p_.canale, POLLIN, 0}, {p_.prova, POLLIN, 0}};
        return ::poll(p, p_.prova >= 0 ? 2 : 1, 0) > 0;
    }

    const std::string& cartella() const { return p_.cartella; }
    int canale() const { return p_.canale; }
    int prova() const { return p_.prova; }

  private:
    // The test's normal end: whatever is left moves up, under its name; a
    // name taken there keeps its entry, and so the folder, where it is.
    [[noreturn]] void congeda() {
        al_congedo();
        std::vector<std::string> nomi;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(p_.cartella, ec))
            nomi.push_back(e.path().filename().string());
        for (const auto& n : nomi)
            ::renameat2(AT_FDCWD, (p_.cartella + "/" + n).c_str(), AT_FDCWD,
                        (p_.sopra + "/" + n).c_str(), RENAME_NOREPLACE);
        ::rmdir(p_.cartella.c_str());
        scrivi_riga(p_.canale, "ok");
        ::_exit(0);
    }

    // Whether the process `pid` was started by the test: it carries this
    // folder in its environment, or holds the test's end of the channel.
    bool avviato(const std::string& pid) const {
        std::ifstream in("/proc/" + pid + "/environ", std::ios::binary);
        const std::string segno = std::string(kSegno) + "=";
        for (std::string e; std::getline(in, e, '\0');) {
            if (e.rfind(segno, 0) != 0) continue;
            const std::string lista = ":" + e.substr(segno.size()) + ":";
            if (lista.find(":" + p_.cartella + ":") != std::string::npos) return true;
        }
        const std::string socket = "socket:[" + std::to_string(p_.canale_prova) + "]";
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator("/proc/" + pid + "/fd", ec)) {
            std::error_code ec2;
            if (std::filesystem::read_symlink(f.path(), ec2).string() == socket) return true;
        }
        return false;
    }

    // A pidfd of each process the test started that still runs: taken
    // before the process is judged, so that it names that process still.
    std::vector<int> avviati() const {
        std::vector<int> v;
        const std::string io = std::to_string(::getpid());
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
            const std::string n = e.path().filename().string();
            if (n.find_first_not_of("0123456789") != std::string::npos || n == io) continue;
            const int f = avviato(n) ? pidfd(std::stoi(n)) : -1;
            if (f >= 0 && avviato(n))
                v.push_back(f);
            else if (f >= 0)
                ::close(f);
        }
        return v;
    }

    // Ends the processes the test started, an X server too (SIGTERM first:
    // it then removes its lock and socket from /tmp), and waits for their
    // ends; SIGKILL for those that have not ended 10 s after (a bound for a
    // process that hangs on its way out, no pass condition). Again while one
    // of them started another meanwhile.
    void termina_avviati() const {
        for (int giro = 0; giro < 20; ++giro) {
            const std::vector<int> fd = avviati();
            if (fd.empty()) return;
            for (int f : fd)
                ::syscall(SYS_pidfd_send_signal, f, giro == 0 ? SIGTERM : SIGKILL, nullptr, 0);
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (int f : fd) {
                pollfd p{f, POLLIN, 0};
                if (::poll(&p, 1, processo_reale::milliseconds_until(limite)) != 1)
                    ::syscall(SYS_pidfd_send_signal, f, SIGKILL, nullptr, 0);
            }
            for (int f : fd) {
                pollfd p{f, POLLIN, 0};
                ::poll(&p, 1, -1);
                ::close(f);
            }
        }
    }

    Posto p_;
};

// The test process's side: a keeper started, with what it serves.
class Custode {
  public:
    using Servire = std::function<void(const Posto&)>;

    // `prefisso`: the start of the folder's name. `servire` runs in the
    // keeper, and never returns.
    explicit Custode(
        const std::string& prefisso,
        const Servire& servire = [](const Posto& p) { Servizio(p).servi(); }) {
        Posto p;
        p.sopra = processo_reale::temp_folder();
        std::string modello = p.sopra + "/" + prefisso + "-XXXXXX";
        if (::mkdtemp(modello.data()) == nullptr) {
            errore_ = "no folder in " + p.sopra + ": " + std::strerror(errno);
            return;
        }
        p.cartella = cartella_ = modello;
        // Open to others as the temporary folder is (/tmp: to all, sticky).
        struct stat st {};
        if (::stat(p.sopra.c_str(), &st) == 0) ::chmod(cartella_.c_str(), st.st_mode & 07777);
        int canale[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, canale) != 0) {
            errore_ = std::string("no channel: ") + std::strerror(errno);
            ::rmdir(cartella_.c_str());
            return;
        }
        struct stat sc {};
        ::fstat(canale[0], &sc);
        p.canale_prova = sc.st_ino;
        p.prova = pidfd(::getpid());
        p.canale = canale[1];
        const pid_t tramite = ::fork();
        if (tramite == 0) {
            // Out of the test's tree, its process group and its session: the
            // intermediate process ends at once, the keeper goes on.
            ::setsid();
            if (::fork() != 0) ::_exit(0);
            tieni_solo(p);
            servire(p);
            ::_exit(0);
        }
        ::close(canale[1]);
        if (p.prova >= 0) ::close(p.prova);
        canale_ = canale[0];
        int stato = 0;
        if (tramite < 0 || ::waitpid(tramite, &stato, 0) != tramite || !WIFEXITED(stato) ||
            WEXITSTATUS(stato) != 0) {
            errore_ = "the keeper did not start";
            ::close(canale_);
            canale_ = -1;
            ::rmdir(cartella_.c_str());
            return;
        }
        // Whatever this process and all it starts make in the temporary
        // folder goes into the keeper's folder.
        ::setenv("TMPDIR", cartella_.c_str(), 1);
        const char* segno = std::getenv(kSegno);
        ::setenv(kSegno,
                 (segno && *segno ? std::string(segno) + ":" : "").append(cartella_).c_str(), 1);
        pid_ = ::getpid();
        registra(this);
    }
    Custode(const Custode&) = delete;
    Custode& operator=(const Custode&) = delete;

    const std::string& errore() const { return errore_; }
    const std::string& cartella() const { return cartella_; }

    // The keeper's answer to `richiesta`; "-" and why where there is none.
    std::string chiedi(const std::string& richiesta) const {
        if (!errore_.empty()) return "-" + errore_;
        if (!scrivi_riga(canale_, richiesta)) return "-the keeper has ended";
        return riga(canale_).value_or("-the keeper has ended");
    }

  private:
    // In the keeper: nothing of the test's open but the standard streams (on
    // /dev/null: the test's output ends with the test), the channel and the
    // test process's pidfd; no end of another keeper's channel among them.
    static void tieni_solo(const Posto& p) {
        const int nulla = ::open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2})
            ::dup2(nulla, fd);
        std::vector<int> aperti;
        if (DIR* d = ::opendir("/proc/self/fd")) {
            while (const dirent* e = ::readdir(d))
                if (e->d_name[0] != '.') aperti.push_back(std::atoi(e->d_name));
            ::closedir(d);
        }
        for (int fd : aperti)
            if (fd > 2 && fd != p.canale && fd != p.prova) ::close(fd);
    }

    // The keepers of this process, told of its normal end the last of its
    // ends (before the objects made earlier than the first of them go),
    // the last started first: a folder made inside another's is empty, or
    // moved up into it, before that one moves its own up.
    static std::vector<Custode*>& tutti() {
        static auto* v = new std::vector<Custode*>;
        return *v;
    }
    static void registra(Custode* c) {
        if (tutti().empty()) std::atexit(congeda_tutti);
        tutti().push_back(c);
    }
    static void congeda_tutti() {
        for (auto it = tutti().rbegin(); it != tutti().rend(); ++it)
            if ((*it)->pid_ == ::getpid()) (*it)->chiedi(kCongedo);
    }

    std::string cartella_, errore_;
    int canale_ = -1;
    pid_t pid_ = -1;
};

}  // namespace custode
