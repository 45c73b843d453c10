// The appointment file Tempallo.dat read whole, as the editor and the alarm
// window load it: its length rules, the table written back (the bytes past
// its 367 records kept), and a conversion's output read back whole. Input:
// one byte of kind, then the file. Kind bit 0: the rest is an older file
// and its conversion (fuzz/ingresso_conversione.h) gives the file; bit 1:
// the file goes on to its 367 records with the bytes of an empty table as
// the writer lays it out (so that a few records make a whole file). A whole read decodes 367
// records: the slow path; a length of an older format is refused at once.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "alarms/model/appuntamento.h"
#include "alarms/upgrade/conversione.h"
#include "fuzz/comune.h"
#include "fuzz/ingresso_conversione.h"

using namespace alarms;

namespace {

bool stesse(const Tabella& a, const Tabella& b) {
    return a.testata == b.testata && a.allarmi == b.allarmi;
}

bool vuota(const Tabella& t) {
    static const Tabella nuova{};
    return stesse(t, nuova);
}

// The table read back from what it writes: the same table, the file whole,
// what followed its records unchanged.
void riscritta(const rt::Bytes& file, const Tabella& t) {
    const rt::Bytes scritto = bytes_tabella(t, file);
    if (scritto.size() != std::max<std::size_t>(file.size(), 367 * 1164)) abort();
    if (file.size() > 367 * 1164 &&
        !std::equal(file.begin() + 367 * 1164, file.end(), scritto.begin() + 367 * 1164))
        abort();
    const Lettura di_nuovo = leggi_tabella(scritto);
    if (di_nuovo.stato != StatoFile::Intero || !stesse(di_nuovo.tabella, t)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 1) return 0;
    if (dati[0] & 1) {
        // A conversion writes a whole file, which its zero bytes make the
        // slowest to read: the slow path, and a rarer one.
        if (!fuzz::lento(dati, n, 256)) return 0;
        const fuzz::IngressoConversione in = fuzz::leggi_ingresso_conversione(dati + 1, n - 1);
        const Esito e = in.converti("/cartella");
        if (!e.file) return 0;
        // Its output is a current file of every slot, read whole.
        const Lettura l = leggi_tabella(e.file);
        if (l.stato != StatoFile::Intero || l.tabella.numero() != 365) abort();
        riscritta(*e.file, l.tabella);
        return 0;
    }
    // The file: the input, or with bit 1 the input and after it the records
    // of an empty table as the writer lays it out (so that a few records
    // make a whole file).
    static const rt::Bytes vuoto = bytes_tabella(Tabella{});
    const auto file = [&] {
        rt::Bytes f(dati + 1, dati + n);
        if (dati[0] & 2 && f.size() < vuoto.size())
            f.insert(f.end(), vuoto.begin() + f.size(), vuoto.end());
        return f;
    };

    // The lengths of the current format: none, the header record alone, or
    // at least the header and the 366 slots.
    const std::size_t l = dati[0] & 2 ? std::max(n - 1, vuoto.size()) : n - 1;
    const StatoFile atteso = l == 0                         ? StatoFile::Vuoto
                             : l == 1164 || l >= 367 * 1164 ? StatoFile::Intero
                                                            : StatoFile::Vecchio;
    if (lunghezza_attuale(l) != (atteso != StatoFile::Vecchio)) abort();
    if (atteso == StatoFile::Vecchio) {
        // Neither loaded nor written: the table stays empty.
        const Lettura v = leggi_tabella(file());
        if (v.stato != StatoFile::Vecchio || !vuota(v.tabella)) abort();
        return 0;
    }
    if (!fuzz::lento(dati, n, 64)) return 0;
    const rt::Bytes f = file();
    const Lettura letta = leggi_tabella(f);
    if (letta.stato != atteso) abort();
    // No file is an empty table; past a header alone every slot is empty.
    if (l == 0 && !vuota(letta.tabella)) abort();
    if (l == 1164 && !std::all_of(letta.tabella.allarmi.begin(), letta.tabella.allarmi.end(),
                                  [](const Appuntamento& a) { return a == Appuntamento{}; }))
        abort();
    riscritta(f, letta.tabella);
    return 0;
}
