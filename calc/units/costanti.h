#pragma once
// The constants file "Constants" of the program folder: 60-byte records,
// record 1 the count as text, records 2 to n + 1 one constant each (name in
// columns 1-39, "=" in column 40, the value right-aligned in columns 41-60);
// and the list line the constants window shows for a constant.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/records.h"

namespace calc::misure {

inline constexpr std::size_t kRecordCostante = 60;
inline constexpr std::size_t kNomeCostante = 39;
inline constexpr std::size_t kValoreCostante = 20;

struct Costante {
    std::string nome, valore;  // without the blanks around them
    int record = 0;            // the record it came from (2 to n + 1)
};

// The constants of records 2 to n + 1; the count reads as a number (an empty
// record 0); a negative count reads 0 and a count beyond the records present
// stops at the last one.
std::vector<Costante> leggi_costanti(const rt::Bytes& bytes);
// The record of a constant: the name trimmed and cut to 39 characters, "=",
// the value trimmed and cut to 20 characters and right-aligned.
std::string record_costante(std::string_view nome, std::string_view valore);
// The file's bytes with record `numero` set to `record` (60 characters). A
// last record cut short, and any record between the end and `numero`, is
// filled with blanks, as every record of the file is text.
rt::Bytes scrivi_record_costante(rt::Bytes bytes, int numero, std::string_view record);
// The file's bytes with the count n in record 1 (" n", padded).
rt::Bytes scrivi_conteggio(rt::Bytes bytes, int n);
// The count in record 1 as read (0 for none, never negative).
int conteggio_costanti(const rt::Bytes& bytes);

// The width of a text in the window's font, in twips.
using MisuraTesto = std::function<double(const std::string&)>;

// A list line: the name padded with blanks until it is wider than 2600 twips
// (at least one blank; none when wider than 5000), "=", and the value with
// blanks in front until wider than 1700 twips (likewise). `lunghezza_nome`
// receives the padded name's length in bytes, where the line joins them.
std::string linea_costante(const Costante& c, const MisuraTesto& misura,
                           std::size_t* lunghezza_nome = nullptr);

// "Constants" in the program folder.
std::string percorso_costanti();
// The file's bytes: none for a missing file; nothing for a file that is
// there but cannot be read.
std::optional<rt::Bytes> file_costanti();
// Add: the record after the counted ones and the count one more. Change:
// record `numero`. Each holds the lock named after the file while it reads
// the file whole and writes it, so that what another calculator added
// meanwhile stays; each refuses, writing nothing, when an existing file
// cannot be read; false when refused or when the file could not be written
// (the old one stays).
bool aggiungi_costante(std::string_view record);
bool cambia_costante(int numero, std::string_view record);

}  // namespace calc::misure
