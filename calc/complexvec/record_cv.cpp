/*
 * Writes and reads the complex window's records 2107 to 2163 and the vector window's records 2440
 * to 2521 in a rt::RecordBuffer, one field per record number. Each writer and its reader walk the
 * same numbers in the same order, so a field moved in one must be moved in the other. A reader
 * fills a fresh record through Lettore, whose getters clear its ok flag on any absent or invalid
 * value but do not stop the read. The result is copied to out only when every getter has passed;
 * otherwise out keeps its old contents.
 */
#include "calc/complexvec/record_cv.h"

#include <cmath>
#include <optional>

#include "calc/engine/logica/state_records.h"
#include "platform/runtime/files.h"

namespace calc::stato {

namespace {

// Width of every fixed-text field, one whole record; put_fixed and get_fixed are both given it, so
// the two sides agree on the field's size.
constexpr std::size_t kTesto = 25;

// A flag as a tagged Integer -1 or 0.
void put_flag(rt::RecordBuffer& f, int n, bool v) {
    // Always written with the Integer tag, although Lettore::flag also accepts a Boolean tag on
    // reading.
    f.put_tagged(n, rt::Tagged{rt::Tagged::kInteger, v ? -1.0 : 0.0, {}});
}
// A flag as a 25-character text "-1" or "0".
void put_flag_testo(rt::RecordBuffer& f, int n, bool v) {
    // The text form of a flag; its reader is flag_testo with "-1" and "0".
    f.put_fixed(n, v ? "-1" : "0", kTesto);
}

// Reading: each getter returns false when the value is absent or out of its
// range, leaving the target alone.
struct Lettore {
    const rt::RecordBuffer& f;
    // Starts true and can only become false, so one bad field fails the whole read while the later
    // getters still run.
    bool ok = true;

    void dbl(int n, double& v) {
        auto x = f.get_f64(n);
        // NaN and the infinities count as bad, so a successful read never hands the window a
        // non-finite number.
        if (!x || !std::isfinite(*x)) {
            ok = false;
            return;
        }
        v = *x;
    }
    void intero(int n, std::int16_t& v, int minimo, int massimo) {
        auto x = f.get_i16(n);
        // Both bounds are inclusive: with 0..2, the values 0, 1 and 2 pass and 3 fails.
        if (!x || *x < minimo || *x > massimo) {
            ok = false;
            return;
        }
        v = *x;
    }
    void flag(int n, bool& v) {
        auto x = f.get_tagged(n);
        if (!x || (x->type != rt::Tagged::kInteger && x->type != rt::Tagged::kBoolean) ||
            (x->number != 0 && x->number != -1)) {
            ok = false;
            return;
        }
        v = x->number != 0;
    }
    void flag_testo(int n, bool& v, const char* vero, const char* falso) {
        auto x = f.get_fixed(n, kTesto);
        // Only an exact match passes, so "true" fails where "True" is expected.
        if (!x || (*x != vero && *x != falso)) {
            ok = false;
            return;
        }
        v = *x == vero;
    }
    void testo(int n, std::string& v) {
        auto x = f.get_text(n);
        if (!x) {
            ok = false;
            return;
        }
        v = *x;
    }
    void fisso(int n, std::string& v) {
        auto x = f.get_fixed(n, kTesto);
        if (!x) {
            ok = false;
            return;
        }
        v = *x;
    }
};

}  // namespace

void scrivi_cv(rt::RecordBuffer& f, const RecordCv& r) {
    const cv::StatoCv& s = r.stato;
    // Angles go to 2107..2114 and moduli to 2116..2123; the last-x values fill the gaps at 2115
    // and 2124.
    for (int k = 0; k < 8; ++k) {
        f.put_f64(2107 + k, s.stack_angolo[k]);
        f.put_f64(2116 + k, s.stack_modulo[k]);
    }
    f.put_f64(2115, s.ult_angolo);
    f.put_f64(2124, s.ult_modulo);
    f.put_f64(2125, r.fattore_gradi);
    put_flag(f, 2126, r.immesso);
    f.put_f64(2127, r.appoggio_cv);
    // Filler record, written as fixed text so that the numbering of the records after it stays in
    // place.
    f.put_fixed(2128, "", kTesto);
    f.put_i16(2129, r.sollevamento);
    f.put_i16(2130, r.flag_d);
    f.put_text(2131, s.testo_modulo);
    f.put_text(2132, s.testo_angolo);
    f.put_text(2133, s.testo_reale);
    f.put_text(2134, s.testo_immaginario);
    f.put_i16(2135, r.modo_memoria);
    f.put_i16(2136, r.errore_cv);
    f.put_i16(2137, r.entra_muto);
    put_flag(f, 2138, r.altre_funzioni);
    for (int k = 0; k < 16; ++k)
        f.put_fixed(2139 + k, r.celle[k], kTesto);
    put_flag(f, 2155, r.polare);
    for (int k = 0; k < 8; ++k)
        f.put_fixed(2156 + k, r.testi[k], kTesto);
}

bool leggi_cv(const rt::RecordBuffer& f, RecordCv& out) {
    RecordCv r;
    Lettore l{f};
    cv::StatoCv& s = r.stato;
    for (int k = 0; k < 8; ++k) {
        l.dbl(2107 + k, s.stack_angolo[k]);
        l.dbl(2116 + k, s.stack_modulo[k]);
    }
    l.dbl(2115, s.ult_angolo);
    l.dbl(2124, s.ult_modulo);
    l.dbl(2125, r.fattore_gradi);
    l.flag(2126, r.immesso);
    l.dbl(2127, r.appoggio_cv);
    std::string riservato;
    // Read only so that a missing record fails the load; its value is dropped.
    l.fisso(2128, riservato);
    l.intero(2129, r.sollevamento, 0, 1);
    l.intero(2130, r.flag_d, -1, 0);
    l.testo(2131, s.testo_modulo);
    l.testo(2132, s.testo_angolo);
    l.testo(2133, s.testo_reale);
    l.testo(2134, s.testo_immaginario);
    l.intero(2135, r.modo_memoria, 0, 2);
    // The bounds span the whole int16 range, so only a missing value can fail this field.
    l.intero(2136, r.errore_cv, -32768, 32767);
    l.intero(2137, r.entra_muto, -1, 1);
    l.flag(2138, r.altre_funzioni);
    for (int k = 0; k < 16; ++k)
        l.fisso(2139 + k, r.celle[k]);
    l.flag(2155, r.polare);
    for (int k = 0; k < 8; ++k)
        l.fisso(2156 + k, r.testi[k]);
    if (!l.ok) return false;
    out = r;
    return true;
}

void scrivi_ve(rt::RecordBuffer& f, const RecordVe& r) {
    for (int k = 0; k < 3; ++k)
        put_flag_testo(f, 2440 + k, r.immesso_xyz[k]);
    f.put_f64(2443, r.riservato);
    f.put_f64(2444, r.modulo_ve);
    f.put_f64(2445, r.beta_ve);
    f.put_f64(2446, r.fi_ve);
    for (int k = 0; k < 3; ++k) {
        f.put_f64(2447 + k, r.operando_a[k]);
        f.put_f64(2450 + k, r.operando_b[k]);
    }
    for (int k = 0; k < 12; ++k)
        f.put_f64(2453 + k, r.riservati[k]);
    put_flag_testo(f, 2465, r.modo_quaterne);
    for (int k = 0; k < 4; ++k)
        put_flag_testo(f, 2466 + k, r.immesso_sijk[k]);
    f.put_f64(2470, r.scalare_a);
    f.put_f64(2471, r.scalare_b);
    put_flag(f, 2472, r.polare);
    put_flag(f, 2473, r.gradi);
    for (int riga = 0; riga < 4; ++riga)
        for (int k = 0; k < 4; ++k)
            f.put_fixed(2474 + 4 * riga + k, r.quaterne[riga][k], kTesto);
    for (int k = 0; k < 3; ++k)
        f.put_fixed(2490 + k, r.entrata[k], kTesto);
    for (int k = 0; k < 4; ++k)
        f.put_fixed(2493 + k, r.entrata_q[k], kTesto);
    for (int k = 0; k < 3; ++k) {
        f.put_f64(2497 + k, r.vettore_x[k]);
        f.put_f64(2500 + k, r.vettore_y[k]);
        f.put_f64(2503 + k, r.vettore_z[k]);
    }
    for (int riga = 0; riga < 3; ++riga)
        for (int k = 0; k < 4; ++k)
            f.put_fixed(2506 + 4 * riga + k, r.vettori[riga][k], kTesto);
    for (int k = 0; k < 4; ++k)
        f.put_fixed(2518 + k, r.cornici[k] ? "True" : "False", kTesto);
}

bool leggi_ve(const rt::RecordBuffer& f, RecordVe& out) {
    RecordVe r;
    Lettore l{f};
    for (int k = 0; k < 3; ++k)
        l.flag_testo(2440 + k, r.immesso_xyz[k], "-1", "0");
    l.dbl(2443, r.riservato);
    l.dbl(2444, r.modulo_ve);
    l.dbl(2445, r.beta_ve);
    l.dbl(2446, r.fi_ve);
    for (int k = 0; k < 3; ++k) {
        l.dbl(2447 + k, r.operando_a[k]);
        l.dbl(2450 + k, r.operando_b[k]);
    }
    for (int k = 0; k < 12; ++k)
        l.dbl(2453 + k, r.riservati[k]);
    l.flag_testo(2465, r.modo_quaterne, "-1", "0");
    for (int k = 0; k < 4; ++k)
        l.flag_testo(2466 + k, r.immesso_sijk[k], "-1", "0");
    l.dbl(2470, r.scalare_a);
    l.dbl(2471, r.scalare_b);
    l.flag(2472, r.polare);
    l.flag(2473, r.gradi);
    for (int riga = 0; riga < 4; ++riga)
        for (int k = 0; k < 4; ++k)
            l.fisso(2474 + 4 * riga + k, r.quaterne[riga][k]);
    for (int k = 0; k < 3; ++k)
        l.fisso(2490 + k, r.entrata[k]);
    for (int k = 0; k < 4; ++k)
        l.fisso(2493 + k, r.entrata_q[k]);
    for (int k = 0; k < 3; ++k) {
        l.dbl(2497 + k, r.vettore_x[k]);
        l.dbl(2500 + k, r.vettore_y[k]);
        l.dbl(2503 + k, r.vettore_z[k]);
    }
    for (int riga = 0; riga < 3; ++riga)
        for (int k = 0; k < 4; ++k)
            l.fisso(2506 + 4 * riga + k, r.vettori[riga][k]);
    for (int k = 0; k < 4; ++k)
        l.flag_testo(2518 + k, r.cornici[k], "True", "False");
    if (!l.ok) return false;
    out = r;
    return true;
}

}  // namespace calc::stato
