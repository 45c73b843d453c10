/*
 * Saves and restores the equation window's state in fixed 25-byte records of a RecordBuffer. One
 * visitor, visita, lists every field with its record number and range check, in file order.
 * Scrittore writes each field and Lettore reads and checks each one, so both walk the same
 * sequence and the layout is defined in a single place. leggi fills a fresh state and copies it
 * over the caller's only when every record could be read and passed its check.
 */
#include "calc/solvers/stato_equazioni.h"

#include <cmath>
#include <optional>

namespace calc::equazioni {

namespace {

// Texts fill the whole 25-byte record.
constexpr std::size_t kTesto = 25;

enum class Verifica { numero, bandiera, posizione, livello, scelta };

bool valido(double v, Verifica c) {
    if (!std::isfinite(v)) return false;
    switch (c) {
        case Verifica::numero:
            return true;
        case Verifica::bandiera:
            return v == -1 || v == 0;
        case Verifica::posizione:
            return v >= 0 && v <= 32767;
        case Verifica::livello:
            return v >= 0 && v <= 4 && v == std::floor(v);
        case Verifica::scelta:
            return v >= 0 && v <= 4;
    }
    return false;
}

// Visits every record of the window in file order with its value.
template <class V>
void visita(StatoEquazioni& s, V& v) {
    v.S(2164, s.testo_libero);
    v.D(2165, s.reale_complesso, Verifica::numero);
    v.I(2166, s.radice_scelta, Verifica::scelta);
    // Roots are stored in interleaved pairs: root 1 in 2167 and 2168, root 4 in 2173 and 2174.
    // Index 0 of these arrays and the copy arrays is never stored.
    for (int k = 1; k <= 4; ++k) {
        v.D(2167 + 2 * (k - 1), s.radice_re[k], Verifica::numero);
        v.D(2168 + 2 * (k - 1), s.radice_im[k], Verifica::numero);
    }
    for (int k = 1; k <= 4; ++k)
        v.D(2174 + k, s.copia_re[k], Verifica::numero);
    for (int k = 1; k <= 4; ++k)
        v.D(2178 + k, s.copia_im[k], Verifica::numero);
    v.D(2183, s.immaginario_eq, Verifica::numero);
    v.D(2184, s.valore_eq, Verifica::numero);
    v.S(2185, s.testo_eq);
    v.I(2186, s.compatta, Verifica::bandiera);
    v.I(2187, s.coeff_invariato, Verifica::bandiera);
    v.D(2188, s.coefficiente33, Verifica::numero);
    v.D(2189, s.quoziente16, Verifica::numero);
    // These 20 doubles fill records 2190 to 2209 in list order, so reordering the list changes the
    // file layout.
    double* numeri[] = {&s.z_re,        &s.z_im,        &s.prova_re,    &s.prova_im,
                        &s.modulo_conv, &s.angolo_conv, &s.parte_re,    &s.parte_im,
                        &s.modulo_p,    &s.angolo_p,    &s.modulo_d,    &s.angolo_d,
                        &s.passo_re,    &s.passo_im,    &s.somma_p_re,  &s.somma_p_im,
                        &s.somma_d_re,  &s.somma_d_im,  &s.somma_pp_re, &s.somma_pp_im};
    for (int i = 0; i < 20; ++i)
        v.D(2190 + i, *numeri[i], Verifica::numero);
    v.I(2210, s.verso_polare, Verifica::bandiera);
    v.I(2211, s.interrotto, Verifica::bandiera);
    v.I(2212, s.pannello_superiore, Verifica::bandiera);
    for (int k = 0; k < 17; ++k)
        v.S(2213 + k, s.text6[k]);
    for (int k = 0; k < 17; ++k)
        v.S(2230 + k, s.text7[k]);
    for (int k = 0; k < 17; ++k)
        v.S(2247 + k, s.text8[k]);
    for (int k = 0; k < 5; ++k)
        v.S(2264 + k, s.coefficienti[k]);
    // Echo records are packed. The five labels with a caption use three records each and the rest
    // use two, giving 5*3+7*2 = 29 records, 2269 to 2297.
    int r = 2269;
    for (int i = 0; i < 12; ++i) {
        if (eco_con_didascalia(i)) v.S(r++, s.eco[i].didascalia);
        v.D(r++, s.eco[i].sinistra, Verifica::posizione);
        v.D(r++, s.eco[i].visibile, Verifica::bandiera);
    }
    for (int i = 0; i < 3; ++i)
        v.D(2298 + i, s.mem_visibili[i], Verifica::bandiera);
    for (int i = 0; i < 7; ++i)
        v.D(2301 + i, s.copia_visibili[i], Verifica::bandiera);
    for (int i = 0; i < 4; ++i) {
        // Each solution text and its visibility alternate, filling 2308 to 2315.
        v.S(2308 + 2 * i, s.sol[i]);
        v.D(2309 + 2 * i, s.sol_visibili[i], Verifica::bandiera);
    }
    for (int i = 0; i < 4; ++i)
        v.D(2316 + i, s.nomi_visibili[i], Verifica::bandiera);
    v.D(2320, s.label10_visibile, Verifica::bandiera);
    v.D(2321, s.frame1_visibile, Verifica::bandiera);
    // The level is stored apart from the main block, at its own record.
    v.D(kRecordLivello, s.livello, Verifica::livello);
}

struct Scrittore {
    rt::RecordBuffer& f;
    void S(int r, std::string& t) { f.put_fixed(r, t, kTesto); }
    void D(int r, double& v, Verifica) { f.put_f64(r, v); }
    void I(int r, std::int16_t& v, Verifica) { f.put_i16(r, v); }
};

struct Lettore {
    const rt::RecordBuffer& f;
    bool ok = true;
    // A text record fails only when it is missing. Its content is never range-checked.
    void S(int r, std::string& t) {
        auto v = f.get_fixed(r, kTesto);
        if (!v) {
            ok = false;
            return;
        }
        // A record never written holds zero bytes: it reads as an empty text.
        std::string testo;
        for (char ch : *v)
            if (ch != '\0') testo += ch;
        while (!testo.empty() && testo.back() == ' ')
            testo.pop_back();
        while (!testo.empty() && testo.front() == ' ')
            testo.erase(testo.begin());
        t = testo;
    }
    void D(int r, double& v, Verifica c) {
        auto x = f.get_f64(r);
        // On failure the field keeps its value, ok turns false and the walk goes on. leggi then
        // discards the whole state.
        if (!x || !valido(*x, c)) {
            ok = false;
            return;
        }
        v = *x;
    }
    void I(int r, std::int16_t& v, Verifica c) {
        auto x = f.get_i16(r);
        if (!x || !valido(*x, c)) {
            ok = false;
            return;
        }
        v = *x;
    }
};

}  // namespace

bool eco_con_didascalia(int i) {
    // Label11, Label12, Label14, Label17 and Label23 carry the numbers.
    return i == 0 || i == 1 || i == 3 || i == 6 || i == 9;
}

void scrivi(rt::RecordBuffer& file, const StatoEquazioni& s) {
    // visita takes non-const references for the reader's sake, so writing walks over a copy of s.
    StatoEquazioni copia = s;
    Scrittore w{file};
    visita(copia, w);
}

bool leggi(const rt::RecordBuffer& file, StatoEquazioni& s) {
    // Reading starts from a default state rather than from s, because every record must be
    // present.
    StatoEquazioni nuovo;
    Lettore l{file};
    visita(nuovo, l);
    if (!l.ok) return false;
    s = std::move(nuovo);
    return true;
}

}  // namespace calc::equazioni
