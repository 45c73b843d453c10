#pragma once
// A test whose case needs a folder closed to its user: a superuser reads and
// writes such a folder all the same, so the running test is run again, in a
// child started through the runner of the real-program tests, as an ordinary
// user ("nobody" when the test runs as root), in a fresh folder of its own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/support/processo_reale.h"

namespace come_utente {

constexpr const char* kCartellaDelCaso = "QUORVANT_CARTELLA_DEL_CASO";
constexpr int kNessuno = 65534;

// Every folder under `percorso` (and itself) open to its owner again, so
// that what a child left closed can be removed.
inline void apri_tutto(const std::string& percorso) {
    ::chmod(percorso.c_str(), 0700);
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(percorso, ec))) return;
    for (const auto& e : std::filesystem::directory_iterator(percorso, ec))
        apri_tutto(e.path().string());
}

// The folder of the case. In the child: the one the parent gave it. In the
// parent: empty, after the running test ran again in a child of the
// ordinary user, in a fresh folder of that user's; `prepara` may add to it
// first, as this test's user. The child's failures, and a child that ran no
// case, are the test's. The folder's name is short: a case may make a
// runtime folder in it, where the path of a lock's socket must fit an
// address (108 bytes).
inline std::string cartella_del_caso(const std::function<void(const std::string&)>& prepara = {}) {
    namespace fs = std::filesystem;
    if (const char* data = std::getenv(kCartellaDelCaso)) return data;
    std::string modello = (fs::temp_directory_path() / "utente-XXXXXX").string();
    if (::mkdtemp(modello.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return {};
    }
    const std::string cartella = modello + "/caso", log = modello + "/figlio.log";
    fs::create_directory(cartella);
    const int utente = ::geteuid() == 0 ? kNessuno : -1;
    if (utente >= 0) {
        ::chown(modello.c_str(), utente, utente);
        ::chown(cartella.c_str(), utente, utente);
    }
    if (prepara) prepara(cartella);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const pid_t figlio = processo_reale::spawn(
        {fs::read_symlink("/proc/self/exe").string(),
         std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()},
        processo_reale::environment({std::string(kCartellaDelCaso) + "=" + cartella}), log,
        {.user = utente});
    int stato = 0;
    EXPECT_EQ(::waitpid(figlio, &stato, 0), figlio);
    std::ifstream in(log, std::ios::binary);
    const std::string uscita(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0)
        << "the case as an ordinary user (126: the user not taken):\n"
        << uscita;
    EXPECT_NE(uscita.find("[  PASSED  ] 1 test"), std::string::npos) << uscita;
    apri_tutto(modello);
    std::error_code ec;
    fs::remove_all(modello, ec);
    return {};
}

}  // namespace come_utente
