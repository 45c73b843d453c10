#pragma once

#include <span>
#include <string>

namespace calc {

// The string table: every caption, tool tip, menu text and message that changes with the
// interface language.
//
// Numbering. Each text has an Italian base number N; its four languages are the entries
//   N        Italian
//   N + 200  English
//   N + 400  German
//   N + 600  Spanish
// so a window asks for text N of the current language as entry N + offset_lingua. The base
// numbers come in blocks that each span fewer than 200 numbers, so the four copies of a block
// never overlap: 7-205, 1100-1165, 2500-2530, 4000-4057, 8500-8508, 10000-10019, 11500-11570,
// 13000-13162, 14000-14001 with 14800-14803, 16000-16008, 17000-17061, 18000-18004. Numbers
// inside a block need not be contiguous. Calculator error code c shows text 4000 + c.
//
// Texts are UTF-8 (the file codecs convert at file boundaries). An "&" marks the letter that a
// caption underlines as its keyboard accelerator; tape and listing texts drop it.

// One text in its four languages.
struct res_string_row {
    int numero;            // Italian base number N
    const char* italiano;  // entry N
    const char* inglese;   // entry N + 200
    const char* tedesco;   // entry N + 400
    const char* spagnolo;  // entry N + 600
};

// The language offsets, in the order of the columns of a row.
inline constexpr int res_string_offsets[4] = {0, 200, 400, 600};

// Every row of the table, sorted by base number.
std::span<const res_string_row> res_string_rows();

// The text of an absolute entry (offset included: 4225 is the English text 4025). A number
// without an entry gives an empty text.
const std::string& res_string(int entry);

bool has_res_string(int entry);

// The word on a message box's button of `offset_lingua`'s language, by the answer the button
// gives (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No: texts 11564-11570); empty for
// another answer. The calculator and the suite give their boxes these words.
const std::string& parola_pulsante(int risposta, int offset_lingua);

// Number of entries, all languages together.
int res_string_count();

}  // namespace calc
