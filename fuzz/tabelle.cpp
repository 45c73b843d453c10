// The unit tables (*.vmc, the currency table cambi.vmc) and zid98o.dmf, the
// record of the user table in use. Input: one byte choosing the reader,
// then the file.
#include "calc/units/tabelle.h"

#include <cstdint>
#include <cstdlib>

using namespace calc::misure;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 1) return 0;
    const rt::Bytes file(dati + 1, dati + n);
    if (dati[0] & 1) {
        TabellaInUso t = leggi_zid(file);
        // What the file held, written again, reads back the same.
        if (auto b = scrivi_zid(file, t)) {
            TabellaInUso u = leggi_zid(*b);
            if (u.percorso != t.percorso || u.nome != t.nome) abort();
        }
    } else {
        Tabella t = leggi_tabella(file);
        Tabella u = leggi_tabella(scrivi_tabella(t));
        if (u.nomi != t.nomi || u.valori != t.valori) abort();
    }
    return 0;
}
