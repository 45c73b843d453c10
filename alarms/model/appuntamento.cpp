/*
 * Converts the alarm table between its binary file image and the Testata and Appuntamento
 * structures, and maintains the table's order and active flags. Lettore reads little-endian
 * integers, doubles, space-padded cp1252 texts and raw blocks from one record, returning zeros
 * past its end. Scrittore writes the same fields in the same order, so each leggi_* and scrivi_*
 * pair must list its fields identically. leggi_tabella maps record 1 to the header and record k +
 * 2 to slot k, and bytes_tabella writes them back at the same offsets. The remaining functions
 * sort, clear and flag slots 1 to numero(), with ordina using slot 0 as swap space.
 */
#include "alarms/model/appuntamento.h"

#include <algorithm>
#include <cstring>

#include "alarms/model/date_ole.h"
#include "platform/runtime/codepage.h"

namespace alarms {

namespace {

// A read cursor over one record; bytes past `n` read as zeros.
struct Lettore {
    const std::uint8_t* p;
    std::size_t n;
    std::size_t pos = 0;
    // Bytes past n read as 0, so a short or missing record yields zero numbers and empty texts.
    std::uint8_t byte(std::size_t i) const { return i < n ? p[i] : 0; }
    std::int16_t i16() {
        // Little-endian: the bytes 34 12 give 0x1234, and FF FF gives -1 after the cast.
        auto v = static_cast<std::uint16_t>(byte(pos) | byte(pos + 1) << 8);
        pos += 2;
        return static_cast<std::int16_t>(v);
    }
    std::int32_t i32() {
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k)
            v = v << 8 | byte(pos + k);
        pos += 4;
        return static_cast<std::int32_t>(v);
    }
    double f64() {
        std::uint64_t v = 0;
        for (int k = 7; k >= 0; --k)
            v = v << 8 | byte(pos + k);
        pos += 8;
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }
    // The bytes of the next `w` that the record holds (fewer past its end).
    std::size_t presenti(std::size_t w) const { return pos < n ? std::min(w, n - pos) : 0; }
    std::string testo(std::size_t w) {
        // Past the end of a short record a text reads as empty: the spaces
        // at the end go.
        std::size_t k = presenti(w);
        while (k > 0 && p[pos + k - 1] == ' ')
            --k;
        const std::string_view b =
            k ? std::string_view(reinterpret_cast<const char*>(p + pos), k) : std::string_view();
        // The cursor advances by the full width even when fewer bytes were present, which keeps
        // every later field at its offset.
        pos += w;
        return rt::cp1252_to_utf8(b);
    }
    template <std::size_t N>
    void grezzo(std::array<std::uint8_t, N>& a) {
        const std::size_t k = presenti(N);
        if (k) std::memcpy(a.data(), p + pos, k);
        std::fill(a.begin() + k, a.end(), 0);
        pos += N;
    }
};

struct Scrittore {
    std::uint8_t* p;
    std::size_t pos = 0;
    void i16(std::int16_t v) {
        auto u = static_cast<std::uint16_t>(v);
        p[pos++] = static_cast<std::uint8_t>(u & 0xFF);
        p[pos++] = static_cast<std::uint8_t>(u >> 8);
    }
    void i32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k)
            p[pos++] = static_cast<std::uint8_t>(u >> (8 * k));
    }
    void f64(double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int k = 0; k < 8; ++k)
            p[pos++] = static_cast<std::uint8_t>(u >> (8 * k));
    }
    void testo(const std::string& t, std::size_t w) {
        const std::string b = rt::utf8_to_cp1252(t);
        // A long text is cut to w cp1252 bytes; a short one is padded with spaces. 'Ciao' in 10
        // bytes becomes 'Ciao' plus six spaces, which Lettore::testo trims back to 'Ciao'.
        const std::size_t k = std::min(b.size(), w);
        std::memcpy(p + pos, b.data(), k);
        std::memset(p + pos + k, ' ', w - k);
        pos += w;
    }
    template <std::size_t N>
    void grezzo(const std::array<std::uint8_t, N>& a) {
        std::copy(a.begin(), a.end(), p + pos);
        pos += N;
    }
};

}  // namespace

Testata leggi_testata(const std::uint8_t* record, std::size_t n) {
    // n is clipped to one record, so no field reads into the following record.
    Lettore r{record, std::min(n, kLunghezzaRecord)};
    Testata t;
    r.grezzo(t.riservato);
    t.lingua = r.testo(kLingua);
    t.numero_allarmi = r.i16();
    t.suono_tasti = r.i16();
    r.grezzo(t.riservato2);
    t.rizedez_impostato = r.i16();
    r.grezzo(t.riempitivo);
    r.grezzo(t.coda);
    return t;
}

void scrivi_testata(const Testata& t, std::uint8_t* record) {
    Scrittore w{record};
    w.grezzo(t.riservato);
    w.testo(t.lingua, kLingua);
    w.i16(t.numero_allarmi);
    w.i16(t.suono_tasti);
    w.grezzo(t.riservato2);
    w.i16(t.rizedez_impostato);
    w.grezzo(t.riempitivo);
    w.grezzo(t.coda);
}

Appuntamento leggi_appuntamento(const std::uint8_t* record, std::size_t n) {
    Lettore r{record, std::min(n, kLunghezzaRecord)};
    Appuntamento a;
    a.ore = r.i16();
    a.minuti = r.i16();
    a.secondi = r.i16();
    a.data = r.f64();
    a.scadenza = r.f64();
    a.attivo = r.i16();
    a.ricorrente = r.i16();
    a.tra = r.i16();
    a.testo = r.testo(kTesto);
    a.indice_giorno = r.i16();
    a.indice_mese = r.i16();
    a.tipo_ricorrenza = r.i16();
    a.suono = r.testo(kPercorso);
    a.suono_attivo = r.i16();
    a.foto = r.testo(kPercorso);
    a.foto_attiva = r.i16();
    a.programma = r.testo(kPercorso);
    a.argomento = r.testo(kPercorso);
    a.ripeti = r.i16();
    a.intervallo = r.i32();
    return a;
}

void scrivi_appuntamento(const Appuntamento& a, std::uint8_t* record) {
    Scrittore w{record};
    w.i16(a.ore);
    w.i16(a.minuti);
    w.i16(a.secondi);
    w.f64(a.data);
    w.f64(a.scadenza);
    w.i16(a.attivo);
    w.i16(a.ricorrente);
    w.i16(a.tra);
    w.testo(a.testo, kTesto);
    w.i16(a.indice_giorno);
    w.i16(a.indice_mese);
    w.i16(a.tipo_ricorrenza);
    w.testo(a.suono, kPercorso);
    w.i16(a.suono_attivo);
    w.testo(a.foto, kPercorso);
    w.i16(a.foto_attiva);
    w.testo(a.programma, kPercorso);
    w.testo(a.argomento, kPercorso);
    w.i16(a.ripeti);
    w.i32(a.intervallo);
}

void controlla_date(Appuntamento& a) {
    if (!data_valida(a.data)) a.data = 0;
    if (!data_valida(a.scadenza)) a.scadenza = 0;
}

int Tabella::numero() const {
    // A negative count gives 0, and a count above kNumeroAllarmi gives kNumeroAllarmi.
    return std::clamp<int>(testata.numero_allarmi, 0, kNumeroAllarmi);
}

// Accepted sizes are empty, exactly one record, or at least the full file; any other size reads as
// Vecchio.
bool lunghezza_attuale(std::size_t n) {
    return n == 0 || n == kLunghezzaRecord || n >= kLunghezzaFile;
}

Lettura leggi_tabella(const std::optional<rt::Bytes>& bytes) {
    Lettura l;
    if (!bytes) {
        l.stato = StatoFile::Illeggibile;
        return l;
    }
    const rt::Bytes& b = *bytes;
    if (!lunghezza_attuale(b.size())) {
        l.stato = StatoFile::Vecchio;
        return l;
    }
    l.stato = b.empty() ? StatoFile::Vuoto : StatoFile::Intero;
    auto record = [&](std::size_t r, std::size_t& n) -> const std::uint8_t* {
        // Records are numbered from 1. A record starting past the end gives nullptr with n = 0,
        // and the readers then return zero fields. So a file of one record yields its header plus
        // all-zero slots.
        std::size_t start = (r - 1) * kLunghezzaRecord;
        n = start < b.size() ? b.size() - start : 0;
        return n ? b.data() + start : nullptr;
    };
    std::size_t n = 0;
    const std::uint8_t* p = record(1, n);
    l.tabella.testata = leggi_testata(p, n);
    for (int k = 0; k < kSlot; ++k) {
        p = record(static_cast<std::size_t>(k) + 2, n);
        l.tabella.allarmi[k] = leggi_appuntamento(p, n);
        controlla_date(l.tabella.allarmi[k]);
    }
    return l;
}

rt::Bytes bytes_tabella(const Tabella& t, const rt::Bytes& attuale) {
    // The image is at least the full file size. Bytes past kLunghezzaFile in the current file are
    // copied across, so they survive the rewrite.
    rt::Bytes b(std::max(kLunghezzaFile, attuale.size()), 0);
    if (attuale.size() > kLunghezzaFile)
        std::copy(attuale.begin() + kLunghezzaFile, attuale.end(), b.begin() + kLunghezzaFile);
    scrivi_testata(t.testata, b.data());
    for (int k = 0; k < kSlot; ++k)
        scrivi_appuntamento(t.allarmi[k], b.data() + (k + 1) * kLunghezzaRecord);
    return b;
}

void ordina(Tabella& t) {
    const int n = t.numero();
    auto& a = t.allarmi;
    auto scambia = [&](int j, int i) {
        a[0] = a[j];
        a[j] = a[i];
        a[i] = a[0];
    };
    // First pass: an exchange sort of slots 1 to n by descending deadline, with each swap going
    // through slot 0.
    for (int j = 1; j <= n - 1; ++j)
        for (int i = j + 1; i <= n; ++i)
            if (a[j].scadenza < a[i].scadenza) scambia(j, i);
    // d is the first inactive slot, or n + 1 if there is none, and the second pass sorts slots 1
    // to d - 1 ascending. Example: deadlines 5, 0, 3 with only the 0 inactive become 5, 3, 0, then
    // 3, 5, 0.
    int d = n + 1;
    for (int k = 1; k <= n; ++k) {
        if (a[k].attivo == 0) {
            d = k;
            break;
        }
    }
    for (int j = 1; j <= d - 2; ++j)
        for (int i = j + 1; i <= d - 1; ++i)
            if (a[j].scadenza > a[i].scadenza) scambia(j, i);
}

// Sets tra to -1, so a cleared slot is in relative mode. The sound, picture, program, repeat and
// recurrence fields are left as they were.
void svuota_tempo_e_testo(Appuntamento& a) {
    a.ore = a.minuti = a.secondi = 0;
    a.data = 0;
    a.attivo = 0;
    a.ricorrente = 0;
    a.tra = -1;
    a.scadenza = 0;
    a.testo.clear();
}

// A single delete also empties the paths and their flags, but keeps the recurrence, repeat and
// interval.
void svuota_slot_cancellato(Appuntamento& a) {
    svuota_tempo_e_testo(a);
    a.foto.clear();
    a.suono.clear();
    a.programma.clear();
    a.argomento.clear();
    a.foto_attiva = 0;
    a.suono_attivo = 0;
}

// Deleting all keeps the paths but resets the recurrence indices.
void svuota_slot_tutti(Appuntamento& a) {
    svuota_tempo_e_testo(a);
    a.indice_giorno = a.indice_mese = a.tipo_ricorrenza = 0;
}

void cancella_slot(Tabella& t, int s) {
    const int n = t.numero();
    if (s < 1 || s > n) return;
    // Later slots move up by one: deleting slot 2 of 4 copies 3 to 2 and 4 to 3, then clears slot
    // 4. An s outside 1 to n changes nothing.
    for (int i = s; i <= n - 1; ++i)
        t.allarmi[i] = t.allarmi[i + 1];
    svuota_slot_cancellato(t.allarmi[n]);
}

void cancella_tutti(Tabella& t) {
    const int n = t.numero();
    // Slot 0 is cleared too.
    for (int k = 0; k <= n; ++k)
        svuota_slot_tutti(t.allarmi[k]);
}

void aggiorna_attivi(Tabella& t) {
    const int n = t.numero();
    for (int k = 1; k <= n; ++k) {
        // A positive deadline makes the slot active and raises the header's flag. Nothing here
        // lowers that flag when no slot is active.
        if (t.allarmi[k].scadenza > 0) {
            t.allarmi[k].attivo = -1;
            t.testata.rizedez_impostato = -1;
        } else {
            t.allarmi[k].attivo = 0;
        }
    }
}

}  // namespace alarms
