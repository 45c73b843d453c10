#pragma once
// The keeper of an X test's processes and files. The test process starts it
// first of all, before it makes any temporary file: a process of its own,
// outside the test's tree of processes (a kill of that tree, as CTest's at a
// timeout, does not reach it), that owns one folder in the temporary folder
// and, on the test's requests, starts the X server, the window manager and
// the run of the test on their display, and ends them. The test process and
// all the keeper starts take that folder as their temporary folder. When
// the test process ends, however it ends (a SIGKILL too), the keeper ends
// what it started (the X server by SIGTERM, so that it removes its own files
// in /tmp), waits until each has ended, removes the folder and ends.
//
// Every wait, the keeper's and the test's, is for an answer (the X server's
// display number, the window manager's start-up command, a run's end, the
// other side's reply): only the test's own timeout bounds it, and a process
// that ends without answering is told at once.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/processo_reale.h"

namespace custode_x {

// A line from `fd` (without its newline), waited for as long as it takes;
// none at the end of the stream, or when one of `altri` (a process's pidfd,
// the test process's socket) becomes readable first.
inline std::optional<std::string> riga(int fd, std::initializer_list<int> altri = {}) {
    std::string r;
    for (;;) {
        std::vector<pollfd> p{{fd, POLLIN, 0}};
        for (int a : altri)
            p.push_back({a, POLLIN, 0});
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

// Starts `args` (args[0] a path) with `env`, its output appended to `log`;
// it gets `segnale` when the keeper ends, however it ends.
inline pid_t avvia(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& log, int segnale, int tieni = -1) {
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t padre = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, segnale);
        if (::getppid() != padre) ::_exit(127);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        if (tieni >= 0) ::fcntl(tieni, F_SETFD, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (out >= 0) ::close(out);
    return pid;
}

// Ends a child of the keeper (`fd` its pidfd) by `segnale` and waits for its
// end; SIGKILL where it has not ended 30 s after a SIGTERM (a bound for a
// process that hangs on its way out, no pass condition).
inline void termina(pid_t& pid, int& fd, int segnale) {
    if (pid <= 0) return;
    ::kill(pid, segnale);
    pollfd p{fd, POLLIN, 0};
    if (fd < 0 || (segnale != SIGKILL && ::poll(&p, 1, 30000) != 1)) ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (fd >= 0) ::close(fd);
    pid = -1;
    fd = -1;
}

// The keeper's side: serves the requests on the socket `canale` (one a
// line) with one answer a line, until the test process ends.
//   x wm|bare WxH  an X server with a screen of WxH pixels and, with wm, a
//                  window manager: answers its display (":N"), or "-" and
//                  why not
//   corri MODE ARGS...  this program, with ARGS, as a client of that
//                  display, with MODE in the variable `modo` of its
//                  environment: answers "status N" (N as waitpid tells it)
//                  at its end, its output in run.log of the folder
//   fine           ends the X server and the window manager: answers "ok"
class Servizio {
  public:
    Servizio(std::string cartella, int canale, const char* modo)
        : cartella_(std::move(cartella)), canale_(canale), modo_(modo) {}

    [[noreturn]] void servi() {
        while (const auto r = riga(canale_)) {
            if (r->rfind("x ", 0) == 0) {
                const std::string risposta =
                    avvia_x(r->substr(2, 2) == "wm", r->substr(r->rfind(' ') + 1));
                if (!risposta.empty() && risposta[0] == '-') ferma_x();
                scrivi_riga(canale_, risposta);
            } else if (r->rfind("corri ", 0) == 0) {
                scrivi_riga(canale_, corri(r->substr(6)));
            } else if (*r == "fine") {
                ferma_x();
                scrivi_riga(canale_, "ok");
            } else {
                scrivi_riga(canale_, "-unknown request");
            }
        }
        finisci();
    }

  private:
    // The test process ended (its end of the socket closed): what the
    // keeper started ends, then the folder goes.
    [[noreturn]] void finisci() {
        termina(cliente_, cliente_fd_, SIGKILL);
        ferma_x();
        std::error_code ignorato;
        std::filesystem::remove_all(cartella_, ignorato);
        ::_exit(0);
    }

    // What the X server and the window manager said, the last of it.
    std::string log() const { return cartella_ + "/x.log"; }
    std::string log_tail() const {
        std::string t;
        const int fd = ::open(log().c_str(), O_RDONLY | O_CLOEXEC);
        char b[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, b, sizeof b)) > 0;)
            t.append(b, static_cast<std::size_t>(n));
        if (fd >= 0) ::close(fd);
        return t.size() > 2000 ? t.substr(t.size() - 2000) : t;
    }

    std::string avvia_x(bool con_wm, const std::string& schermo) {
        ferma_x();
        const auto xvfb = processo_reale::on_path("Xvfb");
        if (!xvfb) return "-no Xvfb on PATH";
        int pronto[2];
        if (::pipe2(pronto, O_CLOEXEC) != 0) return "-no pipe";
        xvfb_ = avvia({*xvfb, "-displayfd", std::to_string(pronto[1]), "-screen", "0",
                       schermo + "x24", "-nolisten", "tcp"},
                      processo_reale::environment({}), log(), SIGTERM, pronto[1]);
        ::close(pronto[1]);
        xvfb_fd_ = pidfd(xvfb_);
        // The server's answer is its number, or the pipe's end when it ends
        // first.
        const auto numero = riga(pronto[0], {canale_});
        ::close(pronto[0]);
        if (!numero) {
            if (fine_richiesta()) finisci();
            return "-the X server ended before it told its display: " + log_tail();
        }
        display_ = ":" + *numero;
        if (!con_wm) return display_;
        const auto openbox = processo_reale::on_path("openbox");
        if (!openbox) return "-no openbox on PATH";
        // openbox runs its start-up command once it manages the screen; the
        // command writes a line into a named pipe that the keeper holds open
        // at both ends (no end of stream), and openbox's end is watched
        // beside it.
        const std::string tubo = cartella_ + "/pronto";
        ::unlink(tubo.c_str());
        if (::mkfifo(tubo.c_str(), 0600) != 0) return "-no named pipe";
        const int lettura = ::open(tubo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int scrittura = ::open(tubo.c_str(), O_WRONLY | O_CLOEXEC);
        ::fcntl(lettura, F_SETFL, 0);
        wm_ = avvia({*openbox, "--startup", "sh -c 'echo pronto > " + tubo + "'"},
                    processo_reale::environment({"DISPLAY=" + display_}), log(), SIGTERM);
        wm_fd_ = pidfd(wm_);
        const auto risposta = riga(lettura, {wm_fd_, canale_});
        ::close(scrittura);
        ::close(lettura);
        ::unlink(tubo.c_str());
        if (!risposta) {
            if (fine_richiesta()) finisci();
            return "-the window manager ended before it managed the screen: " + log_tail();
        }
        return display_;
    }

    std::string corri(const std::string& argomenti) {
        if (display_.empty()) return "-no X server";
        // The mode, then the arguments, each a word.
        std::vector<std::string> parole;
        for (std::size_t da = 0; da <= argomenti.size();) {
            const std::size_t a = std::min(argomenti.find(' ', da), argomenti.size());
            parole.push_back(argomenti.substr(da, a - da));
            da = a + 1;
        }
        std::vector<std::string> args{"/proc/self/exe"};
        args.insert(args.end(), parole.begin() + 1, parole.end());
        // A runtime folder of its user's own, as a session gives one.
        const std::string runtime = cartella_ + "/runtime";
        ::mkdir(runtime.c_str(), 0700);
        const std::string uscita = cartella_ + "/run.log";
        ::unlink(uscita.c_str());
        cliente_ = avvia(
            args,
            processo_reale::environment({"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb",
                                         std::string(modo_) + "=" + parole[0],
                                         "TMPDIR=" + cartella_, "XDG_RUNTIME_DIR=" + runtime}),
            uscita, SIGKILL);
        cliente_fd_ = pidfd(cliente_);
        // Its end, or the test process's.
        pollfd p[2] = {{cliente_fd_, POLLIN, 0}, {canale_, POLLIN, 0}};
        while (cliente_fd_ >= 0 && ::poll(p, 2, -1) < 0 && errno == EINTR) {
        }
        if (p[1].revents != 0) finisci();
        int stato = 0;
        ::waitpid(cliente_, &stato, 0);
        ::close(cliente_fd_);
        cliente_ = -1;
        cliente_fd_ = -1;
        return "status " + std::to_string(stato);
    }

    void ferma_x() {
        termina(wm_, wm_fd_, SIGTERM);
        termina(xvfb_, xvfb_fd_, SIGTERM);
        display_.clear();
    }

    // Whether the test process's end of the socket closed.
    bool fine_richiesta() const {
        pollfd p{canale_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }

    std::string cartella_;
    int canale_;
    const char* modo_;
    std::string display_;
    pid_t xvfb_ = -1, wm_ = -1, cliente_ = -1;
    int xvfb_fd_ = -1, wm_fd_ = -1, cliente_fd_ = -1;
};

// The test process's side: the keeper, started once (in the process that
// starts the X servers, before anything of it makes a temporary file).
class Custode {
  public:
    // `modo`: the variable of the environment that tells a run on the display.
    explicit Custode(const char* modo) {
        std::string modello = processo_reale::temp_folder() + "/posti-x11-XXXXXX";
        if (::mkdtemp(modello.data()) == nullptr) {
            errore_ = "no folder in " + processo_reale::temp_folder() + ": " + std::strerror(errno);
            return;
        }
        cartella_ = modello;
        int canale[2];
        const bool con_canale = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, canale) == 0;
        const pid_t tramite = con_canale ? ::fork() : -1;
        if (tramite < 0) {
            errore_ = std::string("no keeper: ") + std::strerror(errno);
            ::rmdir(cartella_.c_str());
            return;
        }
        if (tramite == 0) {
            // Out of the test's tree and of its process group: the
            // intermediate process ends at once, the keeper goes on.
            ::setsid();
            if (::fork() != 0) ::_exit(0);
            const int nulla = ::open("/dev/null", O_RDWR);
            for (int fd : {0, 1, 2})
                ::dup2(nulla, fd);  // the test's output ends with the test
            ::close(canale[0]);
            Servizio(cartella_, canale[1], modo).servi();
        }
        ::close(canale[1]);
        canale_ = canale[0];
        int stato = 0;
        ::waitpid(tramite, &stato, 0);
        if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0) errore_ = "the keeper did not start";
        // Whatever this process and all it starts make in the temporary
        // folder goes into the keeper's folder.
        ::setenv("TMPDIR", cartella_.c_str(), 1);
    }
    const std::string& errore() const { return errore_; }
    const std::string& cartella() const { return cartella_; }

    // The keeper's answer to `richiesta`; "-" and why where there is none.
    std::string chiedi(const std::string& richiesta) const {
        if (!errore_.empty()) return "-" + errore_;
        if (!scrivi_riga(canale_, richiesta)) return "-the keeper has ended";
        return riga(canale_).value_or("-the keeper has ended");
    }

  private:
    std::string cartella_, errore_;
    int canale_ = -1;
};

}  // namespace custode_x
