// Every test binary starts with a keeper of its temporary files
// (custode.h), before any other object of the binary is made: whatever its
// tests and the programs they start leave in the temporary folder is seen
// after a normal end, and gone after a kill.
#include "tests/support/custode.h"

#include <cstdio>

namespace {

const custode::Custode* custode_del_processo = nullptr;

// The folder's name is short: the tests make runtime folders in it, and the
// path of a socket there (a lock's, platform/services/real_locks.cpp) must
// fit an address (108 bytes), or the programs take their locks otherwise.

[[gnu::constructor(101)]] void avvia_custode() {
    custode_del_processo = new custode::Custode("q");
    if (!custode_del_processo->errore().empty())
        std::fprintf(stderr, "no keeper of the temporary folder: %s\n",
                     custode_del_processo->errore().c_str());
}

}  // namespace
