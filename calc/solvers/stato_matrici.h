#pragma once
// State-file records of the matrix window (2394 to 2439, and 2522 to 2523
// for the taken-in flags of column a, rows 0 and 1) and of the systems window
// (2351 to 2393). Flags are 25-character texts "-1" or "0", values Doubles,
// texts their first 25 characters padded with blanks (read back trimmed).
#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/records.h"

namespace calc::matrici {

struct StatoMatrici {
    std::array<std::array<std::int16_t, 3>, 3> acquisiti{};  // [column a..c][row]
    double determinante = 0;
    std::array<double, 9> inversa{};                        // a0 a1 a2 b0 b1 b2 c0 c1 c2
    std::array<std::array<double, 3>, 3> x{};               // [column][row]
    std::array<std::array<std::string, 3>, 3> celle{};      // [column][row]
    std::array<std::array<std::string, 3>, 3> scatole_y{};  // stacvx, stacvy, stacvz (0..2)
    std::string visual_m;
};

struct StatoSistemi {
    std::array<std::array<std::int16_t, 3>, 4> acquisiti{};  // [column a..d][row]
    double determinante = 0;
    std::array<std::array<double, 3>, 4> x{};  // [column a..d][row]
    std::array<double, 3> soluzione{};
    std::array<std::string, 3> testi_soluzione{};
    std::array<std::array<std::string, 3>, 4> celle{};
};

void scrivi(rt::RecordBuffer& file, const StatoMatrici& s);
void scrivi(rt::RecordBuffer& file, const StatoSistemi& s);
// Reading: a record an older, shorter file does not reach keeps the value
// `s` holds (the defaults); a record that is there but holds a value out of
// its range (a flag other than "-1", "0" or empty, a number that is not
// finite) refuses the whole file: false, `s` unchanged.
bool leggi(const rt::RecordBuffer& file, StatoMatrici& s);
bool leggi(const rt::RecordBuffer& file, StatoSistemi& s);

}  // namespace calc::matrici
