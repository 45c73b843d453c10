#pragma once
// The codec of the main window's records of the state file (default
// quorvant.mcd in the program folder): the stack, the memories, the
// time-value registers, the 600 cash flows, the dates, the modes, the display
// label texts, the formula check flags and the main colours. It works on
// record buffers and a shared state given as an argument; the file functions
// are in calc/engine/state_file.h.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/engine/logica/state_records.h"
#include "platform/runtime/records.h"

namespace calc {

struct Shared;

namespace stato {

// Records the calculator does not use: read at start and written back as
// they were read.
struct Riservati {
    double r18 = 0, r19 = 0;
    std::string r37;
    std::int16_t r46 = 0, r74 = 0;
    std::array<double, 3> r1886{};  // records 1886 to 1888
};

// Writes every record of the main window into `file`; records of other
// owners keep what the buffer held.
void scrivi(rt::RecordBuffer& file, const Shared& s, const Riservati& r);

// Reads every record of the main window into `s` and `r`. A file that lacks
// a record of the main window, or holds a value out of its range (a level, a
// number of decimals, an index, a count, a non-finite number, a colour that
// is no RGB number), is refused whole: false, and nothing changes.
bool leggi(const rt::RecordBuffer& file, Shared& s, Riservati& r);

// Whether the file holds nothing of the window `proprietario` (an owner's
// name in kIntervalli): every byte of its ranges is 0 or lies past the end
// of the file, as a file that another window made leaves them.
bool senza_record(const rt::RecordBuffer& file, std::string_view proprietario);

// A saved state *.95d of the user's choice: records 1 to 1901 of the map
// above, 47,525 bytes, with the texts of records 6, 37 and the display labels
// (1889 to 1897) as a 2-byte length and the characters, cut to the 23 a
// record holds. The stack levels r to v, the quadruple memories, the formula
// panel and the tool windows are not part of it.
inline constexpr int kUltimoRecord95d = 1901;
void scrivi_95d(rt::RecordBuffer& file, const Shared& s, const Riservati& r);
// Refuses, changing nothing, a file shorter than 1901 records or one with a
// value the state file would refuse.
bool leggi_95d(const rt::RecordBuffer& file, Shared& s, Riservati& r);

}  // namespace stato
}  // namespace calc
