#pragma once
// The keeper of an X test's processes and files (tests/support/custode.h):
// the test process starts it first of all, before it makes any temporary
// file, with a folder of its own inside the binary's; on the test's requests
// it starts the X server, the window manager and the run of the test on
// their display, and ends them. When the test process ends normally, the
// keeper ends what it started, removes its own files (the logs, the runs'
// runtime folder) and moves up what the runs left; when the test ends
// otherwise (a SIGKILL too), it ends what it started (the X server by
// SIGTERM, so that it removes its own files in /tmp), waits until each has
// ended, and removes the folder.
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

#include "tests/support/custode.h"
#include "tests/support/processo_reale.h"

namespace custode_x {

using custode::pidfd;
using custode::riga;
using custode::scrivi_riga;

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

// The keeper's side: serves the requests on the channel (one a line) with
// one answer a line, until the test process ends.
//   x wm|bare WxH  an X server with a screen of WxH pixels and, with wm, a
//                  window manager: answers its display (":N"), or "-" and
//                  why not
//   corri MODE ARGS...  this program, with ARGS, as a client of that
//                  display, with MODE in the variable `modo` of its
//                  environment: answers "status N" (N as waitpid tells it)
//                  at its end, its output in run.log of the folder
//   fine           ends the X server and the window manager: answers "ok"
class Servizio : public custode::Servizio {
  public:
    Servizio(const custode::Posto& posto, const char* modo)
        : custode::Servizio(posto), modo_(modo) {}

  private:
    std::string rispondi(const std::string& r) override {
        if (r.rfind("x ", 0) == 0) {
            const std::string risposta =
                avvia_x(r.substr(2, 2) == "wm", r.substr(r.rfind(' ') + 1));
            if (!risposta.empty() && risposta[0] == '-') ferma_x();
            return risposta;
        }
        if (r.rfind("corri ", 0) == 0) return corri(r.substr(6));
        if (r == "fine") {
            ferma_x();
            return "ok";
        }
        return "-unknown request";
    }

    // The test's normal end: the keeper's own files go (what the runs left
    // stays, and moves up).
    void al_congedo() override {
        ferma_x();
        for (const char* proprio : {"x.log", "run.log", "runtime"})
            custode::rimuovi(cartella() + "/" + proprio);
    }

    // The test process ended without its word: what the keeper started
    // ends (the folder goes after).
    void alla_fine() override {
        termina(cliente_, cliente_fd_, SIGKILL);
        ferma_x();
    }

    // What the X server and the window manager said, the last of it.
    std::string log() const { return cartella() + "/x.log"; }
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
        const auto numero = riga(pronto[0], {canale(), prova()});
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
        const std::string tubo = cartella() + "/pronto";
        ::unlink(tubo.c_str());
        if (::mkfifo(tubo.c_str(), 0600) != 0) return "-no named pipe";
        const int lettura = ::open(tubo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int scrittura = ::open(tubo.c_str(), O_WRONLY | O_CLOEXEC);
        ::fcntl(lettura, F_SETFL, 0);
        wm_ = avvia({*openbox, "--startup", "sh -c 'echo pronto > " + tubo + "'"},
                    processo_reale::environment({"DISPLAY=" + display_}), log(), SIGTERM);
        wm_fd_ = pidfd(wm_);
        const auto risposta = riga(lettura, {wm_fd_, canale(), prova()});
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
        const std::string runtime = cartella() + "/runtime";
        ::mkdir(runtime.c_str(), 0700);
        const std::string uscita = cartella() + "/run.log";
        ::unlink(uscita.c_str());
        cliente_ = avvia(
            args,
            processo_reale::environment({"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb",
                                         std::string(modo_) + "=" + parole[0],
                                         "TMPDIR=" + cartella(), "XDG_RUNTIME_DIR=" + runtime}),
            uscita, SIGKILL);
        cliente_fd_ = pidfd(cliente_);
        // Its end, or the test process's.
        pollfd p[3] = {{cliente_fd_, POLLIN, 0}, {canale(), POLLIN, 0}, {prova(), POLLIN, 0}};
        while (cliente_fd_ >= 0 && ::poll(p, prova() >= 0 ? 3 : 2, -1) < 0 && errno == EINTR) {
        }
        if (p[1].revents != 0 || p[2].revents != 0) finisci();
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

    const char* modo_;
    std::string display_;
    pid_t xvfb_ = -1, wm_ = -1, cliente_ = -1;
    int xvfb_fd_ = -1, wm_fd_ = -1, cliente_fd_ = -1;
};

// The test process's side: the keeper, started once (in the process that
// starts the X servers, before anything of it makes a temporary file), its
// folder inside the binary's. `modo`: the variable of the environment that
// tells a run on the display.
class Custode : public custode::Custode {
  public:
    explicit Custode(const char* modo)
        : custode::Custode("posti-x11",
                           [modo](const custode::Posto& p) { Servizio(p, modo).servi(); }) {}
};

}  // namespace custode_x
