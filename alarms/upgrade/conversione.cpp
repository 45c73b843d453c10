/*
 * Turns the bytes of an older appointment file into the bytes of a current one, and picks which
 * conversion applies from what the data folder holds. The two source conversions fill a header
 * (Testata) and an array of slots, each slot starting as a free one, then hand both to scrivi.
 * allunga instead copies records byte for byte into the wider layout and writes the new fields.
 * Numbers are read little-endian by i16 and f64. Texts are space-trimmed cp1252 turned into UTF-8.
 * A refused source gives no bytes, only a bilingual message.
 */
#include "alarms/upgrade/conversione.h"

#include <algorithm>
#include <cstring>

#include "alarms/model/appuntamento.h"
#include "platform/runtime/codepage.h"

namespace alarms {

namespace {

constexpr std::size_t kRecordA = 120;
constexpr std::size_t kRecordB = 154;
constexpr std::size_t kRecord1158 = 1158;
constexpr int kSlotVecchi = 61;  // slots 0 to 60 carry the old appointments

constexpr const char* kCorto = "il file vecchio \u00E8 troncato / the old file is cut short";
constexpr const char* kErroreLingua =
    "la lingua non sta nel suo record / the language does not fit its record";

// p[0] is the low byte, so the bytes 0x34 0x12 give 0x1234; the cast to signed makes 0xFF 0xFF
// give -1.
std::int16_t i16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

double f64(const std::uint8_t* p) {
    std::uint64_t u = 0;
    // Built from p[7] down, so p[0] ends as the lowest byte; memcpy then takes the 64 bits as a
    // double without converting the value.
    for (int k = 7; k >= 0; --k)
        u = u << 8 | p[k];
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

std::string testo(const std::uint8_t* p, std::size_t w) {
    // All w bytes are taken, zero bytes included; only trailing spaces are dropped.
    std::string b(reinterpret_cast<const char*>(p), w);
    while (!b.empty() && b.back() == ' ')
        b.pop_back();
    return rt::cp1252_to_utf8(b);
}

// The defaults of a carried slot.
void predefiniti(Appuntamento& a, const std::string& cartella) {
    // Overwrites the sound, picture, program and repeat fields whatever the source held, so it
    // must run after the copied fields are set.
    a.suono = cartella + "/ringring.wav";
    a.suono_attivo = -1;
    a.foto = cartella + "/screen.jpg";
    a.foto_attiva = -1;
    a.programma.clear();
    a.argomento.clear();
    a.ripeti = -1;
    a.intervallo = 1;
}

Appuntamento slot_libero() {
    Appuntamento a;
    a.tra = -1;
    a.ripeti = -1;
    a.intervallo = 1;
    return a;
}

rt::Bytes scrivi(const Testata& t, const std::array<Appuntamento, kSlot>& slot) {
    // The buffer starts zeroed, so any byte the two writers leave unset stays 0.
    rt::Bytes b(kLunghezzaFile, 0);
    scrivi_testata(t, b.data());
    for (int k = 0; k < kSlot; ++k)
        scrivi_appuntamento(slot[k], b.data() + (k + 1) * kLunghezzaRecord);
    return b;
}

}  // namespace

Rilevamento rileva(bool dati_esiste, std::optional<std::uint64_t> lunghezza, bool apr_esiste) {
    if (dati_esiste) {
        if (!lunghezza) return {Domanda::Errore, Conversione::Nessuna};
        if (*lunghezza < kLunghezza1158) return {Domanda::Tempallo, Conversione::SorgenteB};
        if (*lunghezza < kLunghezza1164) return {Domanda::Tempallo, Conversione::Allunga};
    }
    // With Tempallo.dat already at full length, the question is still asked but YES converts
    // nothing.
    if (apr_esiste)
        return {Domanda::Apr98z, dati_esiste ? Conversione::Nessuna : Conversione::SorgenteA};
    return {};
}

Esito da_sorgente_a(const rt::Bytes& apr, const std::string& cartella) {
    // Record 810 holds the key click at its start: the file must reach it.
    if (apr.size() < 809 * kRecordA + 2) return {std::nullopt, kCorto};
    // Records count from 1, so record r starts at (r-1)*120: record 810 starts at 97080, and its
    // two bytes end at 97082, the bound checked above.
    auto rec = [&](int r) { return apr.data() + (r - 1) * kRecordA; };
    std::int16_t n = i16(rec(10));
    // The language length sits in the first two bytes of record 10, and its text in the 118 bytes
    // after them.
    if (n < 0 || static_cast<std::size_t>(n) > kRecordA - 2) return {std::nullopt, kErroreLingua};
    Testata t;
    std::size_t pos = 0;
    // Seven {record, width} pairs fill riservato in order with 4+2+8+8+34+2+8 = 66 bytes; records
    // 5 and 8 are not read.
    const std::pair<int, std::size_t> riservati[] = {{1, 4},  {2, 2}, {3, 8}, {4, 8},
                                                     {6, 34}, {7, 2}, {9, 8}};
    for (auto [r, w] : riservati) {
        std::copy(rec(r), rec(r) + w, t.riservato.begin() + pos);
        pos += w;
    }
    t.lingua = rt::cp1252_to_utf8(std::string(reinterpret_cast<const char*>(rec(10)) + 2, n));
    t.numero_allarmi = kNumeroAllarmi;
    // Records 13 to 16 give four bytes each to riservato2, 16 bytes in all.
    for (int r = 13; r <= 16; ++r)
        std::copy(rec(r), rec(r) + 4, t.riservato2.begin() + (r - 13) * 4);
    t.rizedez_impostato = i16(rec(17));
    t.suono_tasti = i16(rec(810));
    // The filler stays zero bytes.
    std::array<Appuntamento, kSlot> slot;
    for (int i = 0; i < kSlot; ++i)
        slot[i] = slot_libero();
    for (int i = 0; i < kSlotVecchi; ++i) {
        // Field j of appointment i is record 18+13i+j. With j at most 11, i = 60 reads up to
        // record 809; fields 9 and 12 are not read.
        auto f = [&](int j) { return rec(18 + 13 * i + j); };
        Appuntamento& a = slot[i];
        a.attivo = i16(f(0));
        a.scadenza = f64(f(1));
        a.ricorrente = i16(f(2));
        a.data = f64(f(3));
        a.testo = testo(f(4), 120);
        a.ore = i16(f(5));
        a.minuti = i16(f(6));
        a.secondi = i16(f(7));
        a.indice_giorno = i16(f(8));
        a.tra = i16(f(10));
        a.tipo_ricorrenza = i16(f(11));
        a.indice_mese = 0;
        predefiniti(a, cartella);
    }
    return {scrivi(t, slot), {}};
}

Esito da_sorgente_b(const rt::Bytes& vecchio, const std::string& cartella) {
    // A size under one record, or not a whole number of 154-byte records, is refused.
    if (vecchio.size() < kRecordB || vecchio.size() % kRecordB != 0) return {std::nullopt, kCorto};
    const std::uint8_t* h = vecchio.data();
    Testata t;
    // Header bytes 0-65 are reserved, 66-131 hold the language, 134 the key click, 136-151 more
    // reserved bytes, and 152 the rizedez setting; bytes 132-133 are not read.
    std::copy(h, h + 66, t.riservato.begin());
    t.lingua = testo(h + 66, 66);
    t.numero_allarmi = kNumeroAllarmi;
    t.suono_tasti = i16(h + 134);
    std::copy(h + 136, h + 152, t.riservato2.begin());
    t.rizedez_impostato = i16(h + 152);
    t.riempitivo.fill(' ');
    // record counts the header too, so slot k needs record > k+1: a 62-record file (9548 bytes)
    // fills slots 0 to 60.
    const std::size_t record = vecchio.size() / kRecordB;
    std::array<Appuntamento, kSlot> slot;
    for (int k = 0; k < kSlot; ++k) {
        Appuntamento& a = slot[k];
        a = slot_libero();
        // A slot past the end of a short file is a free one.
        if (static_cast<std::size_t>(k) + 2 > record) {
            // Old slots past the end still get the defaults.
            if (k < kSlotVecchi) predefiniti(a, cartella);
            continue;
        }
        const std::uint8_t* p = vecchio.data() + (k + 1) * kRecordB;
        Appuntamento v;
        v.ore = i16(p);
        v.minuti = i16(p + 2);
        v.secondi = i16(p + 4);
        v.data = f64(p + 6);
        v.scadenza = f64(p + 14);
        v.attivo = i16(p + 22);
        v.ricorrente = i16(p + 24);
        v.tra = i16(p + 26);
        v.testo = testo(p + 28, 120);
        v.indice_giorno = i16(p + 148);
        v.indice_mese = i16(p + 150);
        v.tipo_ricorrenza = i16(p + 152);
        // Slots 0 to 60 are carried; a later one only when it is in use.
        bool in_uso = v.attivo != 0 || v.scadenza > 0;
        if (k < kSlotVecchi || in_uso) {
            // A read slot that is neither old nor in use stays as slot_libero left it.
            a = v;
            predefiniti(a, cartella);
        }
    }
    return {scrivi(t, slot), {}};
}

Esito allunga(const rt::Bytes& vecchio) {
    if (vecchio.size() < kLunghezza1158) return {std::nullopt, kCorto};
    rt::Bytes b(kLunghezzaFile, 0);
    // The header as read, with its slot count; bytes 1158-1163 of record 1
    // are not written (zeros).
    std::copy(vecchio.begin(), vecchio.begin() + kRecord1158, b.begin());
    // The slot count goes low byte first, the order i16 reads.
    b[132] = static_cast<std::uint8_t>(kNumeroAllarmi & 0xFF);
    b[133] = static_cast<std::uint8_t>(kNumeroAllarmi >> 8);
    for (int k = 0; k < kSlot; ++k) {
        const std::uint8_t* p = vecchio.data() + (k + 1) * kRecord1158;
        std::uint8_t* q = b.data() + (k + 1) * kLunghezzaRecord;
        std::copy(p, p + kRecord1158, q);
        // Through i16, bytes 1158-1159 read as -1 and bytes 1160-1161 as 1.
        q[1158] = 0xFF;
        q[1159] = 0xFF;
        q[1160] = 1;
    }
    return {b, {}};
}

}  // namespace alarms
