#pragma once
// The lock that a read-modify-write of a shared file of the calculator holds
// (the program files, a formula file, the state file, the constants, the
// currency table, a user table): named after the file, so that two calculators on one data
// folder update it one after the other and each re-reads what the other
// wrote.
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/services.h"

namespace calc {

// Waits until no other calculator holds the lock of the file at `percorso`
// (a native path, or a bare file name) and holds it until the result goes
// away; nothing where no lock can be had, and the update then runs
// unguarded, as before.
inline std::unique_ptr<svc::Locks::Held> tieni_file(std::string_view percorso) {
    const std::size_t barra = percorso.find_last_of('/');
    const std::string nome(barra == std::string_view::npos ? percorso : percorso.substr(barra + 1));
    auto& locks = svc::get().locks;
    return locks ? locks->hold(nome) : nullptr;
}

}  // namespace calc
