#pragma once
// Printing of the tape and of the program listing, as lines for the printer
// service. The tape prints in pages of 60 lines: page p holds lines
// 60(p - 1) + 1 to 60p, that is records 60(p - 1) + 3 to 60p + 2 of the tape
// file. A print has a heading (the product's name in bold), then the tape's
// four columns or the numbered listing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/printer.h"

namespace calc {

inline constexpr std::int64_t kRighePagina = 60;

// Printed pages of a tape of `righe` lines: 0 for none, 1 for 1 to 60 ...
std::int64_t pagine_tape(std::int64_t righe);
// The printed page of a tape record (records start at 3).
std::int64_t pagina_record(std::int64_t record);

// Records (inclusive) of the tape that a print covers; empty when da > a.
struct IntervalloRecord {
    std::int64_t da = 0, a = -1;
};
// `stampa_da` and `stampa_a` as the range window leaves them: 2 and N for
// everything, the typed pages a + 2 and b + 1 for a range. The end is cut
// at the newest record N + 1.
IntervalloRecord record_da_stampare(std::int64_t conteggio, double stampa_da, double stampa_a);

// One printed line and whether it prints in bold.
struct RigaStampa {
    svc::PrintLine pezzi;
    bool grassetto = false;
    bool operator==(const RigaStampa&) const = default;
};

// The font of both prints, and the start position in twips.
inline constexpr const char* kFontStampa = "Times New Roman";
inline constexpr double kPuntiStampa = 10;
inline constexpr double kInizioStampa = 40;
// The lines before the first line of the tape: the name, the column headings
// and the empty lines around them.
inline constexpr std::size_t kRigheTesta = 7;
// Twips a printed line needs from its start: the z column and its heading.
inline constexpr double kLarghezzaStampa = 11000;

// The tape's print: heading, column headings, then each record of the range
// split in its four parts, right-aligned in the printer's own font to end
// at 2800, 5400, 7860 and 10600 twips, with the bars at print columns 38, 70
// and 102. `leggi` gives a record's line.
std::vector<RigaStampa> stampa_tape(
    IntervalloRecord intervallo,
    const std::function<std::optional<std::string>(std::int64_t record)>& leggi);

// The program's print: heading, the word `programma` at column 30, then for
// each i from stampa_da to stampa_a the program line i - 2 as 20 blanks, its
// number with a leading blank, ") - " and its 30-character listing text.
std::vector<RigaStampa> stampa_programma(
    std::int64_t stampa_da, std::int64_t stampa_a, const std::string& programma,
    const std::function<std::string(std::int64_t linea)>& listato);

// Sends a print to the printer: the heading, then each page of the tape on a
// sheet of its own, scaled so that a line reaches the z column.
svc::PrintOutcome stampa_righe(svc::Printer& stampante, const std::vector<RigaStampa>& righe);

}  // namespace calc
