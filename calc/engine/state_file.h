#pragma once
// The main window's records of the state file (default quorvant.mcd in the
// program folder): the stack, the memories, the time-value registers, the 600
// cash flows, the dates, the modes, the display label texts, the formula
// check flags and the main colours. The codec works on record buffers and the
// shared state; the file functions below read and write the file whole (a
// write goes through a temporary file, so a failure keeps the old file).
#include <array>
#include <cstdint>
#include <string>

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
// The reserved values of this run.
Riservati& riservati();

// Writes every record of the main window into `file`; records of other
// owners keep what the buffer held.
void scrivi(rt::RecordBuffer& file, const Shared& s, const Riservati& r);

// Reads every record of the main window into `s` and `r`. A file that lacks
// a record of the main window, or holds a value out of its range (a level, a
// number of decimals, an index, a count, a non-finite number, a colour that
// is no RGB number), is refused whole: false, and nothing changes.
bool leggi(const rt::RecordBuffer& file, Shared& s, Riservati& r);

// The file on disk, its path as the program keeps it ("\" separators allowed).
// carica: false when the file is missing, unreadable or refused. A refused
// file is kept as its ".bad" copy first, and the user is told; when no copy
// can be made, salva leaves that file alone for the rest of the run.
bool carica(const std::string& percorso);
// salva: false, writing nothing, when an existing file cannot be read.
// Otherwise an existing file is read first and keeps the records of the other
// windows; false when the file could not be written.
bool salva(const std::string& percorso);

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

// The *.95d file on disk. carica_95d: false, the state unchanged, when the
// file is missing, unreadable or refused. salva_95d writes a temporary file
// and renames it: false, the old file unchanged, when it cannot be written.
bool carica_95d(const std::string& percorso);
bool salva_95d(const std::string& percorso);

}  // namespace stato
}  // namespace calc
