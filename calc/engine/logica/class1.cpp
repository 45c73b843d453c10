/*
 * Computes inverse, reciprocal and hyperbolic trigonometric functions from atan, sin, cos, tan,
 * exp and ln through the checked runtime helpers. Angles are scaled by fattore_. tasto_tri looks
 * up a key in kTastiTri, converts between packed degrees-minutes-seconds and decimal before or
 * after the call, and turns a domain flag into a rejection that keeps x. tasto_tri_tvm serves the
 * four time-value keys directly.
 */
#include "calc/engine/logica/class1.h"

#include <cmath>

#include "calc/engine/logica/dms.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc {
namespace {

// Each setter sets this code but does not return early, except hCotan; the computation that
// follows may still raise.
constexpr int kFuoriValori = 14;

constexpr double kMezzoPi = 1.5707963267948966;  // 2 atan(1) to the bit
// A constant, not computed at start: other files' static objects may use it
// before dynamic initialisation reaches this file (4 atan(1) to the bit).
constexpr double kPi = 3.141592653589793;

double sgn(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

double radice(double v) {
    return rt::sqrt_checked(rt::checked(v));
}
double ln(double v) {
    return rt::log_checked(rt::checked(v));
}
double espo(double v) {
    return rt::exp_checked(rt::checked(v));
}

}  // namespace

// Keeps a result only when it is a finite number.
void Class1::imposta(double risultato) {
    risultato_ = rt::checked(risultato);
}

void Class1::aCos(double v) {
    if (std::fabs(v) > 1) codice_ = kFuoriValori;
    // The endpoints are handled separately because the general formula would divide by a zero
    // square root there.
    if (v == 1) {
        imposta(0);
    } else if (v == -1) {
        imposta(rt::div(kPi, fattore_));
    } else {
        // arccos through atan: v 0 gives atan(0) + pi/2, which in degrees is 90 once divided by
        // the factor.
        imposta(rt::div(std::atan(rt::div(-v, radice(-v * v + 1))) + kMezzoPi, fattore_));
    }
}

void Class1::aTan(double v) {
    imposta(rt::div(std::atan(v), fattore_));
}

void Class1::haCos(double v) {
    if (std::fabs(v) < 1) codice_ = kFuoriValori;
    // For |v| < 1 the flag is set, and then the square root of a negative number raises.
    imposta(rt::div(ln(v + radice(v * v - 1)), fattore_));
}

void Class1::haCosec(double v) {
    if (v == 0) codice_ = kFuoriValori;
    // v 0 is flagged, and the division by v then raises.
    imposta(rt::div(ln(rt::div(sgn(v) * radice(v * v + 1) + 1, v)), fattore_));
}

void Class1::aCosec(double v) {
    if (v == 0 || v == 1) codice_ = kFuoriValori;
    double w = rt::div(1, v);
    // The cosecant -1 is the angle -90 degrees, as for the sine -1.
    if (v == -1) {
        imposta(rt::div(-kMezzoPi, fattore_));
        return;
    }
    // arcsin(1/v) through atan: v 2 gives w 0.5 and atan(0.5/0.866), which is 30 degrees.
    imposta(rt::div(std::atan(rt::div(w, rt::power(1 - w * w, 0.5))), fattore_));
}

void Class1::aCot(double v) {
    // v 1 gives pi/2 - pi/4, which is 45 degrees.
    imposta(rt::div(kMezzoPi - std::atan(v), fattore_));
}

void Class1::aSec(double v) {
    if (v == 0 || std::fabs(v) < 1) codice_ = kFuoriValori;
    double w = rt::div(1, v);
    if (w == 1) {
        imposta(0);
    } else if (w == -1) {
        imposta(rt::div(kPi, fattore_));
    } else {
        // This is the same arccos formula as aCos, applied to w = 1/v: v -2 gives w -0.5 and 120
        // degrees.
        imposta(rt::div(std::atan(rt::div(-w, radice(-w * w + 1))) + kMezzoPi, fattore_));
    }
}

void Class1::aSen(double v) {
    if (std::fabs(v) > 1) codice_ = kFuoriValori;
    if (v == 1) {
        imposta(rt::div(kMezzoPi, fattore_));
    } else if (v == -1) {
        imposta(rt::div(-kMezzoPi, fattore_));
    } else {
        imposta(rt::div(std::atan(rt::div(v, rt::power(1 - v * v, 0.5))), fattore_));
    }
}

void Class1::Cosec(double v) {
    if (v == 0) codice_ = kFuoriValori;
    imposta(rt::div(1, std::sin(v * fattore_)));
}

void Class1::Cota(double v) {
    if (v == 0) codice_ = kFuoriValori;
    imposta(rt::div(1, std::tan(v * fattore_)));
}

void Class1::haCota(double v) {
    if (std::fabs(v) == 1) codice_ = kFuoriValori;
    // v 3 gives ln(4/2)/2, about 0.3466 radians before the factor.
    imposta(rt::div(ln(rt::div(1 + v, v - 1)), 2 * fattore_));
}

void Class1::haSeca(double v) {
    if (v > 1 || v == 0) codice_ = kFuoriValori;
    imposta(rt::div(ln(rt::div(radice(-(v * v) + 1) + 1, v)), fattore_));
}

void Class1::haSen(double v) {
    // There is no domain flag here; a failure can only come from the checked helpers.
    imposta(rt::div(ln(v + radice(v * v + 1)), fattore_));
}

void Class1::haTan(double v) {
    if (v <= -1 || v == 1) codice_ = kFuoriValori;
    // v 0.5 gives ln(3)/2, about 0.549.
    imposta(rt::div(ln(rt::div(1 + v, 1 - v)), 2 * fattore_));
}

void Class1::hCos(double v) {
    imposta((espo(v * fattore_) + espo(-v * fattore_)) / 2);
}

void Class1::hCosec(double v) {
    double d = espo(v * fattore_) - espo(-v * fattore_);
    // The difference is 0 only when v * fattore_ is 0.
    if (d == 0) codice_ = kFuoriValori;
    imposta(rt::div(2, d));
}

void Class1::hCotan(double v) {
    double d = espo(v * fattore_) - espo(-v * fattore_);
    if (d == 0) {
        codice_ = kFuoriValori;
        // This returns with the result still 0 and only the code set, so nothing raises.
        return;
    }
    imposta(rt::div(espo(v * fattore_) + espo(-v * fattore_), d));
}

void Class1::hSecan(double v) {
    // The sum of two positive exponentials is never 0; an overflow is caught by the checked
    // helpers.
    imposta(rt::div(2, rt::checked(espo(v * fattore_) + espo(-v * fattore_))));
}

void Class1::hSen(double v) {
    imposta((espo(v * fattore_) - espo(-v * fattore_)) / 2);
}

void Class1::hTan(double v) {
    double n = espo(v * fattore_) - espo(-v * fattore_);
    double d = rt::checked(espo(v * fattore_) + espo(-v * fattore_));
    imposta(rt::div(rt::checked(n), d));
}

void Class1::Secan(double v) {
    double c = std::cos(v * fattore_);
    if (c == 0) codice_ = kFuoriValori;
    imposta(rt::div(1, c));
}

// The position in this array is the command2 index. Entries 4, 11 and 17 take their caption from
// string-table texts 85, 87 and 89. aTan has no entry here; it is reached through tasto_tri_tvm.
const std::array<TastoTri, 20> kTastiTri = {{
    {"aCos", 0, &Class1::aCos, false},   {"aCot", 0, &Class1::aCot, false},
    {"aCsc", 0, &Class1::aCosec, false}, {"aSec", 0, &Class1::aSec, false},
    {"", 85, &Class1::aSen, false},      {"Csc", 0, &Class1::Cosec, true},
    {"Cota", 0, &Class1::Cota, true},    {"haCs", 0, &Class1::haCosec, false},
    {"haCo", 0, &Class1::haCos, false},  {"haCt", 0, &Class1::haCota, false},
    {"haSc", 0, &Class1::haSeca, false}, {"", 87, &Class1::haSen, false},
    {"haTa", 0, &Class1::haTan, false},  {"hCos", 0, &Class1::hCos, true},
    {"hCsc", 0, &Class1::hCosec, true},  {"hCt", 0, &Class1::hCotan, true},
    {"hSec", 0, &Class1::hSecan, true},  {"", 89, &Class1::hSen, true},
    {"hTa", 0, &Class1::hTan, true},     {"Sec", 0, &Class1::Secan, true},
}};

namespace {

// On rejection, x and last x both keep the key's input.
EsitoTri rifiuto(double x) {
    EsitoTri e;
    e.errore = kFuoriValori;
    e.x = x;
    e.ult_x = x;
    return e;
}

// A decimal-degree result shown as packed degrees-minutes-seconds: last x
// takes the decimal value.
void in_dms(EsitoTri& e) {
    // Last x takes the decimal value before x is replaced by its packed form.
    e.ult_x = e.x;
    e.x = cambiagradi1(e.x);
    e.decimali_dms = true;
}

}  // namespace

EsitoTri tasto_tri(int indice, double x, double fattore_angolo, bool dms) {
    if (indice < 0 || indice >= static_cast<int>(kTastiTri.size())) rt::raise(rt::kSubscript);
    const TastoTri& tasto = kTastiTri[indice];
    // Direct functions convert a packed argument to decimal degrees first; inverse functions
    // convert their result afterwards, in in_dms.
    double argomento = tasto.dms_prima && dms ? cambiagradi(x) : x;
    Class1 funzione(fattore_angolo);
    try {
        (funzione.*tasto.setter)(argomento);
    } catch (const rt::RuntimeError&) {
        // A throw after a domain flag becomes the ordinary rejection; a throw without a flag
        // propagates unchanged.
        if (funzione.codice_errore() != 0) return rifiuto(x);
        throw;
    }
    if (funzione.codice_errore() != 0) return rifiuto(x);
    EsitoTri e;
    e.x = funzione.valore();
    // Last x is the argument the setter got, which is the decimal-converted value for a direct key
    // in DMS mode.
    e.ult_x = argomento;
    if (!tasto.dms_prima && dms) in_dms(e);
    return e;
}

EsitoTri tasto_tri_tvm(FunzioneTri funzione, double x, double fattore_angolo, bool dms) {
    EsitoTri e;
    e.ult_x = x;
    // The arc tangent goes through Class1, so its result is divided by the factor and may be
    // packed; the other three take an angle, and their last x stays the raw input.
    if (funzione == FunzioneTri::aTa) {
        Class1 c(fattore_angolo);
        c.aTan(x);
        e.x = c.valore();
        if (dms) in_dms(e);
        return e;
    }
    double angolo = (dms ? cambiagradi(x) : x) * fattore_angolo;
    switch (funzione) {
        case FunzioneTri::sen:
            e.x = std::sin(angolo);
            break;
        case FunzioneTri::cos:
            e.x = std::cos(angolo);
            // cos(90 degrees) comes out near 6e-17 in floating point, and this snaps it to 0.
            if (std::fabs(e.x) < 1e-15) e.x = 0;
            break;
        default:
            e.x = rt::checked(std::tan(angolo));
            break;
    }
    return e;
}

}  // namespace calc
