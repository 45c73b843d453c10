/*
 * Converts whole numbers between decimal, hexadecimal and binary for the bases window. numeri
 * chooses one of nine cases from the two unit kinds. It parses the from text with leggi_base or
 * formats the value with scrivi_base. It returns the ordered steps the window must perform,
 * together with the values and text those steps use. Conversions to hexadecimal are capped at
 * kMassimoBasi; conversions to binary are capped at 2^32 from decimal and 2^33 from hexadecimal.
 */
#include "calc/units/basi.h"

#include <cmath>
#include <limits>

#include "platform/runtime/numtext.h"

namespace calc::misure {

namespace {

// 2^32 and 2^33: the first values whose binary form has 33 and 34 digits.
constexpr double kDueAlla32 = 4294967296.0;
constexpr double kDueAlla33 = 8589934592.0;

// Gives the digit's value, or -1. A decimal digit must be below the base, so '2' in base 2 is -1;
// letters count only in base 16.
int cifra(char ch, int base) {
    if (ch >= '0' && ch <= '9') {
        int v = ch - '0';
        return v < base ? v : -1;
    }
    if (base == 16 && ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (base == 16 && ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<double> leggi_base(std::string_view testo, int base) {
    const std::string t = rt::trim(testo);
    double somma = 0;
    for (char ch : t) {
        const int v = cifra(ch, base);
        if (v < 0) return std::nullopt;
        // Accumulates Horner style: "1f" gives 1*16 + 15 = 31. Enough digits overflow the double
        // to infinity.
        somma = somma * base + v;
    }
    if (!std::isfinite(somma)) somma = std::numeric_limits<double>::infinity();
    return somma;
}

std::string scrivi_base(double valore, int base) {
    static constexpr char kCifre[] = "0123456789ABCDEF";
    // Digits come from the whole part, least significant first, each one prepended. For 26 in base
    // 16 the first remainder is 10 ('A'), then 1, giving "1A". A value below 1 writes "0".
    double resto = std::floor(valore);
    std::string out;
    while (resto >= 1) {
        const double q = std::floor(resto / base);
        out.insert(out.begin(), kCifre[static_cast<int>(resto - q * base)]);
        resto = q;
    }
    return out.empty() ? "0" : out;
}

EsitoNumeri numeri(int da, int a, std::string_view testo_da, double valore_da) {
    EsitoNumeri e;
    e.valore_da = valore_da;
    auto& p = e.passi;
    // An unknown unit kind returns no steps and leaves valore_a at 0.
    if (da < 0 || da > 2 || a < 0 || a > 2) return e;
    auto leggi = [&](int base) -> std::optional<double> {
        auto somma = leggi_base(testo_da, base);
        // An unreadable entry and an entry of zero both end with the from box showing text 124.
        if (!somma || *somma == 0) {
            p.push_back(Passo::numero_da);
            return std::nullopt;
        }
        return somma;
    };
    auto risultato = [&](std::string t) {
        e.testo = std::move(t);
        p.push_back(Passo::risultato);
    };
    // Each pair gets its own key: hexadecimal to binary is 1*3 + 2 = 5.
    switch (da * 3 + a) {
        case kDecimale * 3 + kDecimale:
            p.push_back(Passo::formatta1);
            e.valore_a = valore_da;
            p.push_back(Passo::svuota);
            p.push_back(Passo::formatta2);
            break;
        case kDecimale * 3 + kEsadecimale:
            p.push_back(Passo::formatta1);
            if (valore_da > kMassimoBasi) {
                p.push_back(Passo::troppo_a);
                break;
            }
            if (valore_da < 1) {
                p.push_back(Passo::numero_da);
                break;
            }
            risultato(scrivi_base(valore_da, 16));
            p.push_back(Passo::svuota);
            p.push_back(Passo::formatta);
            break;
        case kDecimale * 3 + kBinario:
            if (valore_da < 1) {
                p.push_back(Passo::numero_da);
                break;
            }
            p.push_back(Passo::svuota);
            p.push_back(Passo::formatta);
            // 2^32 itself would need 33 binary digits, so it and anything larger show text 125.
            if (std::floor(valore_da) >= kDueAlla32)
                p.push_back(Passo::troppo_a);
            else
                risultato(scrivi_base(valore_da, 2));
            break;
        case kEsadecimale * 3 + kDecimale: {
            auto somma = leggi(16);
            if (!somma) break;
            // The sum is kept as the result even when too large to show, as
            // long as it is a number.
            e.valore_a = std::isfinite(*somma) ? *somma : 0;
            p.push_back(Passo::svuota);
            if (*somma > kMassimoBasi)
                p.push_back(Passo::troppo_a);
            else
                p.push_back(Passo::formatta2);
            break;
        }
        case kEsadecimale * 3 + kEsadecimale:
            risultato(std::string(testo_da));
            p.push_back(Passo::svuota);
            break;
        case kEsadecimale * 3 + kBinario: {
            auto somma = leggi(16);
            if (!somma) break;
            p.push_back(Passo::svuota);
            e.valore_da = 0;
            // From hexadecimal the binary limit is 2^33, which allows up to 33 binary digits.
            if (*somma >= kDueAlla33)
                p.push_back(Passo::troppo_a);
            else
                risultato(scrivi_base(*somma, 2));
            break;
        }
        case kBinario * 3 + kDecimale: {
            auto somma = leggi_base(testo_da, 2);
            // The size is tested before leggi, so an oversized valid entry shows text 125 only. An
            // invalid entry reaches leggi, which records numero_da.
            if (somma && *somma > kMassimoBasi) {
                p.push_back(Passo::troppo_a);
                break;
            }
            somma = leggi(2);
            if (!somma) break;
            e.valore_a = *somma;
            p.push_back(Passo::svuota);
            e.valore_da = 0;
            p.push_back(Passo::formatta2);
            break;
        }
        case kBinario * 3 + kEsadecimale: {
            auto somma = leggi_base(testo_da, 2);
            if (somma && *somma > kMassimoBasi) {
                p.push_back(Passo::troppo_a);
                break;
            }
            somma = leggi(2);
            if (!somma) break;
            e.valore_a = *somma;
            risultato(scrivi_base(*somma, 16));
            p.push_back(Passo::svuota);
            e.valore_da = 0;
            break;
        }
        default:  // binary to binary
            // With equal units the text is echoed unchanged and both values are cleared.
            e.valore_da = 0;
            e.valore_a = 0;
            p.push_back(Passo::svuota);
            risultato(std::string(testo_da));
            break;
    }
    return e;
}

}  // namespace calc::misure
