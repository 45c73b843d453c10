#pragma once
// The table files of the measures window: a table (*.vmc, also the currency
// table cambi.vmc) of 40 records of 25 bytes, 20 names then 20 rates or
// factors as texts; and zid98o.dmf, the record of the user table in use (94
// bytes a record, record 1 its path, record 19 its name, each a text with a
// 2-byte length). Codecs over bytes, and the files on disk.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/files.h"
#include "platform/runtime/records.h"

namespace calc::misure {

inline constexpr int kRigheTabella = 20;
inline constexpr std::size_t kRecordVmc = 25;
inline constexpr std::size_t kRecordZid = 94;
// The longest text a record of zid98o.dmf holds whole.
inline constexpr std::size_t kTestoZid = 92;

struct Tabella {
    std::array<std::string, kRigheTabella> nomi, valori;
};

// The table's 1000 bytes: each text in Windows-1252, padded with blanks to
// 25 characters or cut.
rt::Bytes scrivi_tabella(const Tabella& t);
// Each record's text without the blanks around it; a record beyond the end
// of the bytes reads empty.
Tabella leggi_tabella(const rt::Bytes& bytes);

// `t` as the table file keeps it: written and read back (each text cut to a
// record, its characters without a Windows-1252 byte as "?", the blanks
// around it dropped).
Tabella come_nel_file(const Tabella& t);

// A cell whose text a record of the table file cannot hold as typed.
struct CellaNonTenuta {
    int riga = 0;         // 0 to 19
    bool valore = false;  // the rate or factor; else the name
    // The characters up to the last one that is not a blank, when there are
    // more than a record holds; else 0.
    std::size_t caratteri = 0;
    // The characters without a Windows-1252 byte, each once, as they first
    // stand in the text (UTF-8).
    std::vector<std::string> lettere;
};
// The cells of `t` that the file would not keep as typed, names then rates,
// row by row: exactly those whose text come_nel_file changes other than by
// dropping the blanks around it.
std::vector<CellaNonTenuta> celle_non_tenute(const Tabella& t);

// The file at `percorso` (the program's path text); a missing file reads as
// an empty table; nothing for a file that is there but cannot be read.
std::optional<Tabella> carica_tabella(const std::string& percorso);
// Writes `t` whole, going over only what `visto` saw there when the user was
// asked (rt::Seen). False, writing nothing, when an existing file cannot be
// read (it is never replaced), or when the file could not be written (the
// old one stays whole; EEXIST: a file that came there since).
bool salva_tabella(const std::string& percorso, const Tabella& t, const rt::Seen& visto = {});

// The table a window saves: each cell (a name or a rate) of `nuova` that
// differs from `letta`, the table as the window last read or saved it, is a
// change of the user's; every other cell is taken from `file`, the bytes on
// disk now, so that what another calculator saved meanwhile stays. A cell
// whose record the file no longer holds whole (the file removed, or cut
// short) is written as the window shows it.
Tabella unisci(const rt::Bytes& file, const Tabella& letta, const Tabella& nuova);
// Reads the file again and writes unisci(file, letta, nuova), the lock named
// after the file held throughout, so that two calculators saving the same
// table keep each other's changes. The table as the file now holds it (as
// the window is to show it); nothing, writing nothing, when an existing
// file cannot be read or the write failed. The write goes over only what
// `visto` saw there, as salva_tabella's.
std::optional<Tabella> salva_modifiche(const std::string& percorso, const Tabella& letta,
                                       const Tabella& nuova, const rt::Seen& visto = {});

// The currency table as "Ripristina" puts it into the boxes.
const Tabella& tabella_valute_predefinita();
// The rows the user-table window shows before any table is loaded.
const Tabella& tabella_utente_predefinita();

// cambi.vmc in the Windows directory.
std::string percorso_valute();

struct TabellaInUso {
    std::string percorso;  // record 1
    std::string nome;      // record 19
};
TabellaInUso leggi_zid(const rt::Bytes& bytes);
// The file's bytes with records 1 and 19 set; nothing when a text does not
// fit a record whole (over 92 characters, or a character without a
// Windows-1252 byte): the file is then left as it is.
std::optional<rt::Bytes> scrivi_zid(rt::Bytes bytes, const TabellaInUso& t);
// zid98o.dmf in the Windows directory.
std::string percorso_zid();
TabellaInUso carica_zid();
// Records 19 and 1 of the file, the other bytes as they are. `non_entra`: a
// text does not fit a record, nothing written (not a fault: the table is
// used for the session all the same). `non_scritto`: an existing file that
// cannot be read (left as it is), or a write that failed (the old file
// stays); the user is to be told.
enum class EsitoZid { scritto, non_entra, non_scritto };
EsitoZid salva_zid(const TabellaInUso& t);

// The names of the table files (*.vmc, any case) of a folder (the program's
// path text), sorted without regard to case; none for a missing folder.
std::vector<std::string> file_tabelle(const std::string& cartella);

// The folder of a path: everything before its last separator ("\" or "/").
std::string cartella_di(std::string_view percorso);
// The name of a file without its folder and its last four characters
// (".vmc").
std::string nome_di(std::string_view percorso);

}  // namespace calc::misure
