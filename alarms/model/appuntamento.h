#pragma once
// The appointment file Tempallo.dat shared by the suite: records of 1164
// bytes, record 1 the header (Testata), records 2 to 367 the slots 0 to 365
// (Appuntamento), every value little-endian, texts Windows-1252 at their
// field's width padded with spaces. The codecs here are pure: bytes in,
// records out, and back to the same bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/records.h"

namespace alarms {

inline constexpr std::size_t kLunghezzaRecord = 1164;
inline constexpr int kNumeroAllarmi = 365;
inline constexpr int kSlot = kNumeroAllarmi + 1;  // slot 0 is the sort's scratch slot
inline constexpr std::size_t kRecordInteri = kSlot + 1;
inline constexpr std::size_t kLunghezzaFile = kRecordInteri * kLunghezzaRecord;

struct Testata {
    std::array<std::uint8_t, 66> riservato{};
    std::string lingua;  // UTF-8, spaces at the end removed
    std::int16_t numero_allarmi = 0;
    std::int16_t suono_tasti = 0;
    std::array<std::uint8_t, 16> riservato2{};
    std::int16_t rizedez_impostato = 0;
    std::array<std::uint8_t, 1004> riempitivo{};
    std::array<std::uint8_t, 6> coda{};  // the record's last 6 bytes, never read
    bool operator==(const Testata&) const = default;
};

// Texts are UTF-8 with the spaces at their end removed; they go back to the
// file padded to their width, so a read and a write give the same bytes.
struct Appuntamento {
    std::int16_t ore = 0, minuti = 0, secondi = 0;
    double data = 0;
    double scadenza = 0;
    std::int16_t attivo = 0, ricorrente = 0, tra = 0;
    std::string testo;
    std::int16_t indice_giorno = 0, indice_mese = 0, tipo_ricorrenza = 0;
    std::string suono;
    std::int16_t suono_attivo = 0;
    std::string foto;
    std::int16_t foto_attiva = 0;
    std::string programma;
    std::string argomento;
    std::int16_t ripeti = 0;
    std::int32_t intervallo = 0;
    bool operator==(const Appuntamento&) const = default;
};

// Field widths of the texts.
inline constexpr std::size_t kTesto = 120, kPercorso = 250, kLingua = 66;

// One record of exactly 1164 bytes; a shorter input reads as if padded with
// zeros (a record past the end of a short file is an empty one).
Testata leggi_testata(const std::uint8_t* record, std::size_t n);
Appuntamento leggi_appuntamento(const std::uint8_t* record, std::size_t n);
void scrivi_testata(const Testata& t, std::uint8_t* record);
void scrivi_appuntamento(const Appuntamento& a, std::uint8_t* record);

// A date out of what the file may hold (not finite, outside years 100 to
// 9999) reads as no date; the other fields stay as stored.
void controlla_date(Appuntamento& a);

// The whole table as the editor and the alarm window hold it.
struct Tabella {
    Testata testata;
    std::array<Appuntamento, kSlot> allarmi{};
    // Slots 1 to n of every loop: numero_allarmi within 0 to 365.
    int numero() const;
};

// What a read of the file found.
enum class StatoFile {
    Vuoto,        // missing or 0 bytes: an empty table
    Intero,       // the header and every slot (one header record alone counts too)
    Vecchio,      // a length of an older format: neither loaded nor written
    Illeggibile,  // could not be read whole
};
struct Lettura {
    StatoFile stato = StatoFile::Vuoto;
    Tabella tabella;
};
// The table of the file's bytes (nothing: the file could not be read).
Lettura leggi_tabella(const std::optional<rt::Bytes>& bytes);
// True for a length the current format can have: 0, one record, or at least
// 367 records.
bool lunghezza_attuale(std::size_t n);

// The file's bytes for a table: 367 records; the bytes of `attuale` past
// record 367 follow unchanged.
rt::Bytes bytes_tabella(const Tabella& t, const rt::Bytes& attuale = {});

// Sorts slots 1 to n by due time: a descending pass over all, then an
// ascending pass over the slots in use, each exchange copying whole records
// through slot 0 (which keeps the last exchanged record).
void ordina(Tabella& t);

// The slot's time, date, flags (active, recurring, relative) and text
// cleared; the rest stays.
void svuota_tempo_e_testo(Appuntamento& a);
// The slot as the delete of one appointment leaves it: no time, no date, no
// texts, relative, free; the recurrence, repeat and interval stay.
void svuota_slot_cancellato(Appuntamento& a);
// The slot as delete-all leaves it: sound, picture, program, repeat and
// interval stay.
void svuota_slot_tutti(Appuntamento& a);
// Delete of slot s (1 to n): the later slots move up, slot n is cleared.
void cancella_slot(Tabella& t, int s);
// Delete of every slot, the scratch slot included.
void cancella_tutti(Tabella& t);
// attivo of every slot 1 to n from its due time; rizedez_impostato -1 when
// one is in use.
void aggiorna_attivi(Tabella& t);

}  // namespace alarms
