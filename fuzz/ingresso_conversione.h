#pragma once
// The input of the conversion target: one byte of kind, then the old file.
// Kind bits 0-1: the conversion (0 source A, 1 source B, 2 and 3 the records
// of 1158 bytes); bits 2 and 3: whether Tempallo.dat and apr98z.dmc exist,
// for the detection; bits 4-6: source B is padded to 1 + 53 x that many
// records; bit 7: the old file is padded with zero bytes to the length its
// conversion needs, so that short inputs reach the decoding.
#include <algorithm>
#include <cstdint>
#include <string>

#include "alarms/upgrade/conversione.h"

namespace fuzz {

struct IngressoConversione {
    alarms::Conversione conversione = alarms::Conversione::Nessuna;
    bool dati_esiste = false, apr_esiste = false;
    rt::Bytes vecchio;       // as the input gives it
    std::size_t minimo = 0;  // the length it is padded to, when it is
    // The old file the conversion reads.
    rt::Bytes file() const {
        rt::Bytes f = vecchio;
        f.resize(std::max(f.size(), minimo), 0);
        return f;
    }
    // The conversion run on the old file, for a data folder at `cartella`.
    alarms::Esito converti(const std::string& cartella) const {
        const rt::Bytes f = file();
        switch (conversione) {
            case alarms::Conversione::SorgenteA:
                return alarms::da_sorgente_a(f, cartella);
            case alarms::Conversione::SorgenteB:
                return alarms::da_sorgente_b(f, cartella);
            default:
                return alarms::allunga(f);
        }
    }
};

inline IngressoConversione leggi_ingresso_conversione(const std::uint8_t* dati, std::size_t n) {
    IngressoConversione in;
    if (n < 1) return in;
    const std::uint8_t tipo = dati[0];
    in.dati_esiste = tipo & 4;
    in.apr_esiste = tipo & 8;
    in.vecchio.assign(dati + 1, dati + n);
    std::size_t& minimo = in.minimo;
    switch (tipo & 3) {
        case 0:
            in.conversione = alarms::Conversione::SorgenteA;
            minimo = 809 * 120 + 2;
            break;
        case 1:
            in.conversione = alarms::Conversione::SorgenteB;
            minimo = 154 * (1 + (tipo >> 4 & 7) * 53);
            break;
        default:
            in.conversione = alarms::Conversione::Allunga;
            minimo = alarms::kLunghezza1158;
            break;
    }
    if (!(tipo & 0x80)) minimo = 0;
    return in;
}

// The kind byte of an input for conversion `c`, padded or not.
inline std::uint8_t tipo_conversione(alarms::Conversione c, bool imbottito) {
    const std::uint8_t k = c == alarms::Conversione::SorgenteA   ? 0
                           : c == alarms::Conversione::SorgenteB ? 1
                                                                 : 2;
    return static_cast<std::uint8_t>((imbottito ? 0x80 : 0) | k);
}

}  // namespace fuzz
