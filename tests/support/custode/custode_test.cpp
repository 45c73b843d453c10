// The keeper of a test binary's temporary files, on runs of this binary
// (the child's cases, which only such a run has): one that ends normally,
// passed, failed or by an exit in the middle of a test, leaves what it made
// in the temporary folder it was given, under the same names, and nothing
// else; one killed (SIGKILL, as CTest's timeout) leaves nothing there, and
// what it started, run as another program or forked, ends with it, while a
// process the test that started it runs goes on.
#include "tests/support/custode.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/processo_reale.h"

namespace {

namespace fs = std::filesystem;
using processo_reale::Clock;
using processo_reale::temp_folder;

// The case a run of this binary does (unset: none, the tests below run).
constexpr const char* kCaso = "QUORVANT_CUSTODE_CASO";

const char* caso() {
    const char* c = std::getenv(kCaso);
    return c && *c ? c : nullptr;
}

// The bound of every wait for a run's answer: the test's own, far past what
// a run takes on a loaded machine; no pass condition depends on it.
Clock::time_point patience() {
    return Clock::now() + std::chrono::minutes(3);
}

std::set<std::string> nomi_in(const std::string& cartella) {
    std::set<std::string> nomi;
    for (const auto& e : fs::directory_iterator(cartella))
        nomi.insert(e.path().filename().string());
    return nomi;
}

std::string testo_di(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A run of this binary doing the case `c`, its output on a pipe.
struct Figlio {
    pid_t pid = -1;
    int uscita = -1;
};

Figlio avvia_figlio(const std::string& c) {
    Figlio f;
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0) return f;
    const std::vector<std::string> args = {fs::read_symlink("/proc/self/exe").string(),
                                           "--gtest_filter=CustodeFiglio.*"};
    const std::vector<std::string> env =
        processo_reale::environment({std::string(kCaso) + "=" + c});
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    f.pid = ::fork();
    if (f.pid == 0) {
        ::dup2(tubo[1], 1);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(tubo[1]);
    f.uscita = tubo[0];
    return f;
}

// ---- The child's cases ----

void scrivi(const std::string& file, const std::string& testo) {
    std::ofstream(file, std::ios::binary) << testo;
}

// Leaves a file and a folder with a file in the temporary folder, then ends
// as the case says.
void lascia_e_finisci() {
    const std::string c = caso();
    scrivi(temp_folder() + "/lasciato.txt", c);
    fs::create_directory(temp_folder() + "/lasciata");
    scrivi(temp_folder() + "/lasciata/dentro.txt", c + " dentro");
    if (c == "fallisce") ADD_FAILURE() << "a failure of the child's, as asked";
    if (c == "esce") std::exit(3);
}

// Makes files in the temporary folder (one in a folder closed to all),
// starts a program that starts another, forks a process that runs nothing
// else, tells their numbers and its temporary folder, and waits to be
// killed.
void prepara_e_attendi() {
    const std::string t = temp_folder();
    scrivi(t + "/fatto.txt", "x");
    fs::create_directories(t + "/chiusa/dentro");
    scrivi(t + "/chiusa/dentro/file.txt", "y");
    ::chmod((t + "/chiusa").c_str(), 0);
    const std::string numero = t + "/nipote";
    const pid_t sh =
        processo_reale::spawn({"/bin/sh", "-c", "sleep 100000 & echo $! > \"$0\"; wait", numero},
                              processo_reale::environment({}), t + "/sh.log");
    ASSERT_GT(sh, 0);
    ASSERT_TRUE(processo_reale::folder_answers(
        t, [&] { return testo_di(numero).find('\n') != std::string::npos; }, patience()));
    const pid_t forcato = ::fork();
    if (forcato == 0)
        for (;;)
            ::pause();
    std::printf("pronto %s %d %d %d\n", t.c_str(), sh, std::atoi(testo_di(numero).c_str()),
                forcato);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

[[maybe_unused]] const bool registrate = [] {
    if (!caso()) return false;
    struct Caso : ::testing::Test {
        void TestBody() override {
            if (std::string(caso()) == "ucciso")
                prepara_e_attendi();
            else
                lascia_e_finisci();
        }
    };
    ::testing::RegisterTest("CustodeFiglio", caso(), nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new Caso; });
    return true;
}();

// ---- The tests ----

struct Fine {
    const char* caso;
    int codice;          // the run's exit code
    bool nome_occupato;  // "lasciato.txt" is there already, another's
};

class CustodeFineNormale : public ::testing::TestWithParam<Fine> {};

TEST_P(CustodeFineNormale, WhatTheRunLeftIsSeenUnderItsNames) {
    const Fine& k = GetParam();
    const std::string t = temp_folder();
    if (k.nome_occupato) scrivi(t + "/lasciato.txt", "another's");
    const auto prima = nomi_in(t);
    const Figlio f = avvia_figlio(k.caso);
    ASSERT_GT(f.pid, 0);
    while (custode::riga(f.uscita)) {
    }
    ::close(f.uscita);
    int stato = 0;
    ASSERT_EQ(::waitpid(f.pid, &stato, 0), f.pid);
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == k.codice) << stato;
    // The child's keeper answered before the child ended: all is in place.
    std::vector<std::string> nuovi;
    for (const auto& n : nomi_in(t))
        if (!prima.count(n)) nuovi.push_back(n);
    if (!k.nome_occupato) {
        EXPECT_EQ(nuovi, (std::vector<std::string>{"lasciata", "lasciato.txt"}));
        EXPECT_EQ(testo_di(t + "/lasciato.txt"), k.caso);
    } else {
        // What could not move up stays in the run's folder, which stays.
        ASSERT_EQ(nuovi.size(), 2u);
        EXPECT_EQ(nuovi[0], "lasciata");
        EXPECT_EQ(nuovi[1].rfind("q-", 0), 0u) << nuovi[1];
        EXPECT_EQ(nomi_in(t + "/" + nuovi[1]), std::set<std::string>{"lasciato.txt"});
        EXPECT_EQ(testo_di(t + "/" + nuovi[1] + "/lasciato.txt"), k.caso);
        EXPECT_EQ(testo_di(t + "/lasciato.txt"), "another's");
    }
    EXPECT_EQ(testo_di(t + "/lasciata/dentro.txt"), std::string(k.caso) + " dentro");
    for (const auto& n : nuovi)
        fs::remove_all(t + "/" + n);
    fs::remove(t + "/lasciato.txt");
}

INSTANTIATE_TEST_SUITE_P(Casi, CustodeFineNormale,
                         ::testing::Values(Fine{"passa", 0, false}, Fine{"fallisce", 1, false},
                                           Fine{"esce", 3, false}, Fine{"passa", 0, true}),
                         [](const auto& info) {
                             return std::string(info.param.caso) +
                                    (info.param.nome_occupato ? "_NameTaken" : "");
                         });

TEST(CustodeUcciso, NothingOfTheRunIsLeftAndWhatItStartedEnds) {
    const std::string t = temp_folder();
    // A process of this test's own, which carries this test's folder only.
    const pid_t fratello = processo_reale::spawn({"/bin/sleep", "100000"},
                                                 processo_reale::environment({}), "/dev/null");
    ASSERT_GT(fratello, 0);
    const auto prima = nomi_in(t);
    const Figlio f = avvia_figlio("ucciso");
    ASSERT_GT(f.pid, 0);
    std::optional<std::string> r;
    while ((r = custode::riga(f.uscita)) && r->rfind("pronto ", 0) != 0) {
    }
    ASSERT_TRUE(r) << "the run ended before it was ready";
    std::istringstream in(r->substr(7));
    std::string cartella;
    pid_t avviati[3] = {};
    in >> cartella >> avviati[0] >> avviati[1] >> avviati[2];
    ASSERT_EQ(fs::path(cartella).parent_path().string(), t);
    ASSERT_TRUE(fs::exists(cartella + "/chiusa"));
    ASSERT_EQ(::kill(f.pid, SIGKILL), 0);
    ASSERT_EQ(::waitpid(f.pid, nullptr, 0), f.pid);
    ::close(f.uscita);
    // The keeper removes the folder once what the run started has ended.
    EXPECT_TRUE(processo_reale::folder_answers(
        t, [&] { return !fs::exists(cartella); }, patience()))
        << cartella << " is still there";
    for (pid_t pid : avviati)
        EXPECT_TRUE(processo_reale::ended_by(pid, patience())) << pid << " still runs";
    EXPECT_EQ(nomi_in(t), prima);
    // The keeper ended no process but the run's.
    EXPECT_FALSE(processo_reale::ended_by(fratello, Clock::now()));
    processo_reale::end_children({fratello});
}

}  // namespace
