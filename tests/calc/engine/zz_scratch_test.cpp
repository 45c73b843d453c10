/*
 * Grows a chain of nested folders inside the program folder until the whole path is as long as a
 * target, 4085 characters unless the LUNG environment variable sets another, then starts and
 * closes the calculator from that folder and prints the path length and every dialog shown before
 * and after closing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <filesystem>
#include "tests/support/calcolatrice_prova.h"

namespace calc {
namespace {
class Scratch : public prova::AvvioCalcolatrice {};
TEST_F(Scratch, LongPath) {
    std::string base = fakes.paths->program_folder();
    // make a deep folder chain by chdir
    std::string cur = base;
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    int total = (int)base.size();
    int target = std::atoi(getenv("LUNG") ? getenv("LUNG") : "4085");
    std::string nome(200, 'd');
    // Each level adds 201 characters with its slash: from an 85-character base the loop makes 19
    // levels and reaches 3904, and a last name of 4085 - 3904 - 1 = 180 characters brings the path
    // to exactly 4085.
    while (total + 1 + 200 < target) {
        ASSERT_EQ(::mkdirat(fd, nome.c_str(), 0700), 0);
        int nfd = ::openat(fd, nome.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd); fd = nfd; total += 201; cur += "/" + nome;
    }
    std::string last(target - total - 1, 'e');
    ASSERT_EQ(::mkdirat(fd, last.c_str(), 0700), 0);
    cur += "/" + last;
    ::close(fd);
    std::printf("len %zu\n", cur.size());
    fakes = prova::avvio_pulito(cur);
    Form1& f = avvia();
    for (auto& s : fakes.dialogs->shown) std::printf("SHOWN: [%s]\n", s.c_str());
    esci(f);
    for (auto& s : fakes.dialogs->shown) std::printf("SHOWN2: [%s]\n", s.c_str());
}
}
}
