#include "calc/engine/logica/state_codec.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "calc/engine/logica/stato_condiviso.h"
#include "platform/runtime/numtext.h"

namespace calc {
namespace stato {

namespace {

// How a value lies at the start of its record.
enum class Formato {
    Intero,   // Integer, 2 bytes
    Doppio,   // Double, 8 bytes
    Singolo,  // Single, 4 bytes: an RGB colour
    Testo25,  // 25 characters padded with spaces
    Testo,    // 2 bytes of length, then the characters
};

using Valore = std::variant<std::int16_t*, StatoTasti*, double*, float*, std::string*>;
using Accesso = Valore (*)(Shared&, Riservati&, int);

// One row of the map: `quanti` consecutive records from `record`, each the
// element `primo_elemento` + i of its variable (0 for a single variable).
// Integers are accepted from `minimo` to `massimo`; with `zero_fuori` an
// integer outside them reads as 0 instead of refusing the file (a count the
// keys no longer produce is dropped, the rest of the state is kept).
struct Voce {
    int record;
    int quanti;
    Formato formato;
    Accesso accesso;
    int primo_elemento = 0;
    int minimo = std::numeric_limits<std::int16_t>::min();
    int massimo = std::numeric_limits<std::int16_t>::max();
    bool zero_fuori = false;
};

template <auto M>
Valore campo(Shared& s, Riservati&, int) {
    return &(s.*M);
}

template <auto M>
Valore elemento(Shared& s, Riservati&, int i) {
    return &(s.*M)[i];
}

// Element i of an array of 11 levels by 8 registers, level first.
template <auto M>
Valore casella(Shared& s, Riservati&, int i) {
    return &(s.*M)[i / 8][i % 8];
}

template <auto M>
Valore riservato(Shared&, Riservati& r, int) {
    return &(r.*M);
}

template <auto M>
Valore riservato_elemento(Shared&, Riservati& r, int i) {
    return &(r.*M)[i];
}

using F = Formato;
using S = Shared;
using R = Riservati;

constexpr int kLivelloMax = 10;
constexpr int kDecimaliMax = 15;
constexpr int kStatoMax = numero_stato(StatoTasti::FinRic);  // FinRic reads as Fin
constexpr int kCodiceMax = 51;                               // error texts 4000 to 4051
constexpr int kMovimenti = 600;  // cash flows 1 to 600 (element 0 is scratch)
constexpr int kCanoniMax = 100;  // leasing payments in advance
constexpr int kSlotMax = 3;      // date slots 0 to 3

// The main window's records in record order.
const Voce kMappa[] = {
    {1, 1, F::Intero, campo<&S::nuovo_numero>},
    {2, 1, F::Intero, campo<&S::registro_caricato>},
    {3, 1, F::Intero, campo<&S::immissione>},
    {4, 1, F::Intero, campo<&S::formato_sci>},
    {5, 1, F::Intero, campo<&S::stato>, 0, 0, kStatoMax},
    {6, 1, F::Testo25, campo<&S::testo_immissione>},
    {7, 1, F::Doppio, campo<&S::mantissa>},
    {8, 1, F::Doppio, campo<&S::esponente>},
    {9, 1, F::Testo, campo<&S::cifra>},
    {10, 1, F::Doppio, campo<&S::stack_appoggio>},
    {11, 1, F::Doppio, campo<&S::stackx>},
    {12, 1, F::Doppio, campo<&S::stacky>},
    {13, 1, F::Doppio, campo<&S::stackt>},
    {14, 1, F::Doppio, campo<&S::stackz>},
    {15, 1, F::Doppio, campo<&S::ult_x>},
    {16, 1, F::Doppio, campo<&S::residuo>},
    {17, 1, F::Doppio, campo<&S::periodi>},
    {18, 1, F::Doppio, riservato<&R::r18>},
    {19, 1, F::Doppio, riservato<&R::r19>},
    {20, 1, F::Doppio, campo<&S::tasso>},
    {21, 1, F::Doppio, campo<&S::val_attuale>},
    {22, 1, F::Doppio, campo<&S::rata>},
    {23, 1, F::Doppio, campo<&S::val_futuro>},
    {kMemorieBasse, 11, F::Doppio, elemento<&S::memorie>},
    {kDecimali, 1, F::Intero, campo<&S::decimali>, 0, 0, kDecimaliMax},
    {36, 1, F::Intero, campo<&S::tasto_ant>},
    {37, 1, F::Testo25, riservato<&R::r37>},
    {38, 1, F::Intero, campo<&S::finestra_registri>},
    {39, 1, F::Intero, campo<&S::finestra_note>},
    {40, 1, F::Intero, campo<&S::anticipato>},
    {41, 1, F::Intero, campo<&S::modo_esp>},
    {42, 1, F::Intero, campo<&S::ritorno_fin>},
    {43, 1, F::Intero, campo<&S::modo_fin>},
    {44, 1, F::Intero, campo<&S::modo_cal>},
    {45, 1, F::Intero, campo<&S::ritorno_cal>},
    {46, 1, F::Intero, riservato<&R::r46>},
    {47, 1, F::Intero, campo<&S::data_errata>},
    {48, 4, F::Intero, elemento<&S::giorno>},
    {52, 4, F::Doppio, elemento<&S::mese>},
    {56, 4, F::Doppio, elemento<&S::anno>},
    {60, 4, F::Doppio, elemento<&S::correzione_mese>},
    {64, 4, F::Doppio, elemento<&S::anno_corretto>},
    {68, 4, F::Doppio, elemento<&S::numero_giorno>},
    {72, 1, F::Intero, campo<&S::indice_data>, 0, 0, kSlotMax},
    {73, 1, F::Doppio, campo<&S::giorni>},
    {74, 1, F::Intero, riservato<&R::r74>},
    {75, 1, F::Intero, campo<&S::modo_tri>},
    {76, 1, F::Doppio, campo<&S::fattore_angolo>},
    {77, 1, F::Intero, campo<&S::radianti>},
    {kImporti, kMovimenti + 1, F::Doppio, elemento<&S::importi>},
    {kDateMovimenti, kMovimenti + 1, F::Doppio, elemento<&S::date_movimenti>},
    {kGiorniMovimenti, kMovimenti + 1, F::Doppio, elemento<&S::giorni_movimenti>},
    {1881, 1, F::Intero, campo<&S::movimento_corrente>, 0, 0, kMovimenti},
    {1882, 1, F::Intero, campo<&S::fase_movimento>, 0, 0, 1},
    {1883, 1, F::Intero, campo<&S::codice_errore>, 0, 0, kCodiceMax},
    {1884, 1, F::Intero, campo<&S::max_movimenti>, 0, 0, kMovimenti},
    {1885, 1, F::Doppio, campo<&S::tasso_giornaliero>},
    {1886, 3, F::Doppio, riservato_elemento<&R::r1886>},
    {kDidascalie, 9, F::Testo25, elemento<&S::didascalie>},
    {1898, 1, F::Intero, campo<&S::finestra_memorie>},
    {1899, 1, F::Intero, campo<&S::modo_leasing>},
    {1900, 1, F::Intero, campo<&S::canoni_anticipati>, 0, 0, kCanoniMax, true},
    {kFormatoUsa, 1, F::Intero, campo<&S::formato_usa>},
    {1902, 1, F::Doppio, campo<&S::stackr>},
    {1903, 1, F::Doppio, campo<&S::stacks>},
    {1904, 1, F::Doppio, campo<&S::stacku>},
    {1905, 1, F::Doppio, campo<&S::stackv>},
    {1906, 1, F::Intero, campo<&S::riservato_impostazioni>},
    // Quadruple memories: components 1 and 2 only.
    {1907, 2, F::Doppio, elemento<&S::mem_a>, 1},
    {1909, 2, F::Doppio, elemento<&S::mem_b>, 1},
    {1911, 2, F::Doppio, elemento<&S::mem_c>, 1},
    {1913, 2, F::Doppio, elemento<&S::mem_d>, 1},
    {kPrimoPiano, 1, F::Intero, campo<&S::primo_piano>},
    {kLivello, 1, F::Intero, campo<&S::livello>, 0, 0, kLivelloMax},
    {1917, 1, F::Intero, campo<&S::nomi_stack>},
    {kFormulaControllata, 11, F::Intero, elemento<&S::formula_controllata>},
    {kCaselleControllate, 88, F::Intero, casella<&S::caselle_controllate>},
    {kColori, 1, F::Singolo, campo<&S::colore_display>},
    {kColori + 1, 1, F::Singolo, campo<&S::colore_calcolatrice>},
    {kColori + 2, 1, F::Singolo, campo<&S::colore_testo_display>},
    {kColori + 3, 1, F::Singolo, campo<&S::colore_testo_calcolatrice>},
    {kMemorieAlte, 11, F::Doppio, elemento<&S::memorie>, 11},
};

// Records written at exit but not needed on reading: a file from before they
// existed reads them as 0.
const Voce kFacoltativi[] = {
    {kInferioriControllati, 88, F::Intero, casella<&S::inferiori_controllati>},
};

constexpr float kColoreMassimo = 16777215.0f;  // white, the largest RGB number

void scrivi_voce(rt::RecordBuffer& file, Shared& s, Riservati& r, const Voce& v) {
    for (int i = 0; i < v.quanti; ++i) {
        std::size_t record = static_cast<std::size_t>(v.record + i);
        Valore valore = v.accesso(s, r, v.primo_elemento + i);
        switch (v.formato) {
            case F::Intero:
                if (auto* stato = std::get_if<StatoTasti*>(&valore))
                    file.put_i16(record, static_cast<std::int16_t>(**stato));
                else
                    file.put_i16(record, *std::get<std::int16_t*>(valore));
                break;
            case F::Doppio:
                file.put_f64(record, *std::get<double*>(valore));
                break;
            case F::Singolo:
                file.put_f32(record, *std::get<float*>(valore));
                break;
            case F::Testo25:
                file.put_fixed(record, *std::get<std::string*>(valore), kLunghezzaRecord);
                break;
            case F::Testo:
                file.put_text(record, *std::get<std::string*>(valore));
                break;
        }
    }
}

// Reads one row; false when a record is missing or a value out of its range.
bool leggi_voce(const rt::RecordBuffer& file, Shared& s, Riservati& r, const Voce& v) {
    for (int i = 0; i < v.quanti; ++i) {
        std::size_t record = static_cast<std::size_t>(v.record + i);
        Valore valore = v.accesso(s, r, v.primo_elemento + i);
        switch (v.formato) {
            case F::Intero: {
                auto n = file.get_i16(record);
                if (!n) return false;
                bool fuori = *n < v.minimo || *n > v.massimo;
                if (fuori && !v.zero_fuori) return false;
                const std::int16_t letto = fuori ? 0 : *n;
                if (auto* stato = std::get_if<StatoTasti*>(&valore))
                    **stato = static_cast<StatoTasti>(letto);
                else
                    *std::get<std::int16_t*>(valore) = letto;
                break;
            }
            case F::Doppio: {
                auto d = file.get_f64(record);
                if (!d || !std::isfinite(*d)) return false;
                *std::get<double*>(valore) = *d;
                break;
            }
            case F::Singolo: {
                auto c = file.get_f32(record);
                if (!c || !std::isfinite(*c) || *c < 0 || *c > kColoreMassimo) return false;
                *std::get<float*>(valore) = *c;
                break;
            }
            case F::Testo25: {
                auto t = file.get_fixed(record, kLunghezzaRecord);
                if (!t) return false;
                *std::get<std::string*>(valore) = std::move(*t);
                break;
            }
            case F::Testo: {
                auto t = file.get_text(record);
                if (!t) return false;
                *std::get<std::string*>(valore) = std::move(*t);
                break;
            }
        }
    }
    return true;
}

// A row of records that a file from before them does not reach at all; a
// file that ends inside the row is cut short instead.
bool assente(const rt::RecordBuffer& file, const Voce& v) {
    return file.record_count() < static_cast<std::size_t>(v.record);
}

}  // namespace

void scrivi(rt::RecordBuffer& file, const Shared& s, const Riservati& r) {
    // The accessors serve reading too, so they take the state as writable;
    // writing only reads through them.
    Shared& stato = const_cast<Shared&>(s);
    Riservati& ris = const_cast<Riservati&>(r);
    for (const Voce& v : kMappa) {
        scrivi_voce(file, stato, ris, v);
        if (v.record == kColori + 3) {
            rt::Tagged titolo;
            titolo.type = rt::Tagged::kText;
            titolo.text = rt::left(s.titolo, 8);
            file.put_tagged(kTitolo, titolo);
        }
    }
    for (const Voce& v : kFacoltativi)
        scrivi_voce(file, stato, ris, v);
}

bool leggi(const rt::RecordBuffer& file, Shared& s, Riservati& r) {
    // Read into copies so that a refused file changes nothing.
    Shared nuovo = s;
    Riservati nuovi = r;
    for (const Voce& v : kMappa)
        if (!leggi_voce(file, nuovo, nuovi, v)) return false;
    for (const Voce& v : kFacoltativi) {
        if (assente(file, v)) {
            for (int i = 0; i < v.quanti; ++i)
                *std::get<std::int16_t*>(v.accesso(nuovo, nuovi, v.primo_elemento + i)) = 0;
        } else if (!leggi_voce(file, nuovo, nuovi, v)) {
            return false;
        }
    }
    // State 13 (Ric pressed before the rate key of FIN mode) is transient: a
    // file that kept it goes back to FIN mode.
    if (nuovo.stato == StatoTasti::FinRic) nuovo.stato = StatoTasti::Fin;
    s = std::move(nuovo);
    r = std::move(nuovi);
    return true;
}

namespace {

// A row of the *.95d: the fixed texts become length-prefixed ones.
Voce come_95d(Voce v) {
    if (v.formato == F::Testo25) v.formato = F::Testo;
    return v;
}

}  // namespace

void scrivi_95d(rt::RecordBuffer& file, const Shared& s, const Riservati& r) {
    Shared& stato = const_cast<Shared&>(s);
    Riservati& ris = const_cast<Riservati&>(r);
    for (const Voce& v : kMappa)
        if (v.record <= kUltimoRecord95d) scrivi_voce(file, stato, ris, come_95d(v));
}

bool leggi_95d(const rt::RecordBuffer& file, Shared& s, Riservati& r) {
    if (file.bytes().size() < static_cast<std::size_t>(kUltimoRecord95d) * kLunghezzaRecord)
        return false;
    Shared nuovo = s;
    Riservati nuovi = r;
    for (const Voce& v : kMappa)
        if (v.record <= kUltimoRecord95d && !leggi_voce(file, nuovo, nuovi, come_95d(v)))
            return false;
    if (nuovo.stato == StatoTasti::FinRic) nuovo.stato = StatoTasti::Fin;
    s = std::move(nuovo);
    r = std::move(nuovi);
    return true;
}

bool senza_record(const rt::RecordBuffer& file, std::string_view proprietario) {
    const rt::Bytes& b = file.bytes();
    const std::size_t lunghezza = file.record_length();
    for (const Intervallo& i : kIntervalli) {
        if (proprietario != i.proprietario) continue;
        const std::size_t da = static_cast<std::size_t>(i.primo - 1) * lunghezza;
        const std::size_t a = std::min(static_cast<std::size_t>(i.ultimo) * lunghezza, b.size());
        for (std::size_t k = da; k < a; ++k)
            if (b[k] != 0) return false;
    }
    return true;
}

}  // namespace stato
}  // namespace calc
