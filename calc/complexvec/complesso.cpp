/*
 * Implements the complex-number mode of the calculator. Stack levels 0 to 7 hold each number in
 * polar form, as a modulus and an angle in degrees, and level 0 is also kept as real and imaginary
 * parts with four display texts in StatoCv. immetti builds the missing form after entry. sali,
 * scala, lascia, scambia, giu and ultimo move the levels. operazione applies arithmetic keys and
 * returns an error code. funzione evaluates trigonometric and hyperbolic functions and their
 * inverses on the rectangular parts. Results go back through regola_r, regola_p or
 * chiusura_funzione, which snap near-zero values to 0, set exact axis angles and rewrite the
 * texts.
 */
#include "calc/complexvec/complesso.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <tuple>

#include "calc/complexvec/tasti_complessi.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc::cv {

namespace tasto_cv = tasti_complessi::tasto;
namespace fn = tasti_complessi::funzione;

namespace {

// Pi to double precision, used for the principal-value bounds of the inverse functions.
constexpr double kPi = 3.14159265358979323846;

// Any magnitude below kQuasiZero becomes exactly 0, so rounding residue can match the == 0 axis
// tests that follow.
double azzera(double v) {
    return std::fabs(v) < kQuasiZero ? 0.0 : v;
}

// The sign with 0 counted as +1, and the three-valued sign.
double sigma(double w) {
    // Counting 0 as +1 puts a point lying on a cut (v == 0) on the upper side in the inverse
    // rules.
    return w < 0 ? -1.0 : 1.0;
}
double sgn(double w) {
    return w < 0 ? -1.0 : (w > 0 ? 1.0 : 0.0);
}

// The text of a value as a key sets it: "0" for a value that became 0.
std::string testo_valore(double v) {
    // An exact 0 is written as "0", without the sign-position space that testo_piano adds.
    return v == 0 ? std::string("0") : testo_piano(v);
}

// The angle in degrees of the point (x, y) whose modulus r carries the sign
// of x: the arctangent off the axes, the axis's angle on an axis (the
// negative real axis turns r positive); at the origin t stays. True on an
// axis.
bool angolo_punto(double x, double y, double f, double& r, double& t) {
    // Off both axes the angle is atan(y/x) in degrees, within (-90, 90), and the sign carried by r
    // supplies the other half turn. For (-1, 1), r = -sqrt 2 and t = -45, which scrivi_livello_0
    // turns into sqrt 2 at 135.
    if (x != 0 && y != 0) {
        t = std::atan(y / x) / f;
        return false;
    }
    if (x == 0 && y > 0) {
        t = 90;
    } else if (x == 0 && y < 0) {
        t = -90;
    } else if (y == 0 && x > 0) {
        t = 0;
    } else if (y == 0 && x < 0) {
        t = 180;
        // On the negative real axis r carries the sign of x, so flipping it gives a positive
        // modulus at 180.
        r = -r;
    } else {
        // At the origin t keeps the caller's value and the point does not count as an axis.
        return false;
    }
    return true;
}

// Level 0 and its texts from a result in both forms: values within
// kQuasiZero of 0 become 0 and a negative modulus turns positive with half a
// turn more. On an axis the angle text is the number as it is.
void scrivi_livello_0(StatoCv& s, double r, double t, double x, double y, bool asse) {
    // Snapping comes before the sign test, so a residue such as -1e-300 becomes 0 and gains no
    // spurious half turn.
    r = azzera(r);
    t = azzera(t);
    x = azzera(x);
    y = azzera(y);
    if (r < 0) {
        r = -r;
        t += 180;
        // After the half turn the angle text uses the plain form with its leading space.
        asse = false;
    }
    s.stack_modulo[0] = r;
    s.stack_angolo[0] = t;
    s.parte_reale = x;
    s.parte_immaginaria = y;
    s.testo_modulo = testo_valore(r);
    // On an axis the angle is written by rt::cstr, without the sign-position space.
    s.testo_angolo = asse ? rt::cstr(t) : testo_valore(t);
    s.testo_reale = testo_valore(x);
    s.testo_immaginario = testo_valore(y);
}

// Quantities of the inverse rules for a point (u, v).
struct Quantita {
    double beta, L;
};
// r1 and r2 are the distances from (u, v) to -1 and +1, and L equals arccosh(alfa). For (0.5, 0):
// r1 = 1.5, r2 = 0.5, alfa = 1, beta = 0.5, L = 0.
Quantita quantita(double u, double v) {
    double r1 = std::hypot(u + 1, v);
    double r2 = std::hypot(u - 1, v);
    double alfa = (r1 + r2) / 2;
    double beta = (r1 - r2) / 2;
    // alfa is at least 1 and |beta| at most 1; rounding may step past either
    // bound, which must not turn a valid argument into a failure.
    double L = std::log(alfa + std::sqrt(std::max(0.0, alfa * alfa - 1)));
    return {beta, L};
}

// Real part of the inverse-sine rule; `u_fine` decides the end case.
double reale_arcoseno(double beta, double u_fine) {
    // q = sqrt(1 - beta^2), so beta = +-1 (the real axis at or beyond +-1) gives q = 0, where atan
    // cannot be used. For beta = 0.5, atan(0.5 / sqrt 0.75) = pi/6 = asin 0.5.
    double q = std::sqrt(std::max(0.0, 1 - beta * beta));
    if (q == 0) return u_fine < 0 ? -kPi / 2 : kPi / 2;
    return std::atan(beta / q);
}
double reale_arcocoseno(double beta) {
    double q = std::sqrt(std::max(0.0, 1 - beta * beta));
    // atan(-beta/q) + pi/2 equals pi/2 - asin beta, which is acos beta. At the ends, beta 1 gives
    // 0 and beta -1 gives pi.
    if (q == 0) return beta > 0 ? 0.0 : kPi;
    return std::atan(-beta / q) + kPi / 2;
}

// asin(u+iv) = asin(beta) + i*sigma(v)*L. The arccosine rule below negates the imaginary part.
std::pair<double, double> regola_seno(double u, double v) {
    Quantita q = quantita(u, v);
    return {reale_arcoseno(q.beta, u), sigma(v) * q.L};
}
std::pair<double, double> regola_coseno(double u, double v) {
    Quantita q = quantita(u, v);
    return {reale_arcocoseno(q.beta), -sigma(v) * q.L};
}
// A quarter of the logarithm of num / den: a pole (den 0) is a division by
// zero, the logarithm of 0 an invalid call.
double quarto_log(double num, double den) {
    return rt::log_checked(rt::div(num, den)) / 4;
}
// s picks the half plane of u. For u = 1, v = 0, s = 1: re = (pi - pi/4 - pi/4)/2 = pi/4 and im =
// log(2/2)/4 = 0, giving atan 1. With u == 0 the real part is 0.
std::pair<double, double> regola_tangente(double u, double v, double s) {
    double re = u == 0 ? 0.0 : (s * kPi - std::atan((1 + v) / u) - std::atan((1 - v) / u)) / 2;
    double im = quarto_log((1 + v) * (1 + v) + u * u, (1 - v) * (1 - v) + u * u);
    return {re, im};
}

std::pair<double, double> coppia(std::complex<double> z) {
    return {z.real(), z.imag()};
}

// The pair taken into level 0 by the polar rule.
void in_livello_0(StatoCv& s, double x, double y) {
    // Sets the parts and the polar pair of level 0 and leaves the texts as they are.
    s.parte_reale = x;
    s.parte_immaginaria = y;
    Polare p = regola_polare(x, y);
    s.stack_modulo[0] = p.r;
    s.stack_angolo[0] = p.t;
}

// The reciprocal step on level 0: the new parts.
std::pair<double, double> passo_reciproco(StatoCv& s) {
    // Takes the reciprocal in polar form: modulus 1/r and negated angle, so 2 at 30 becomes 0.5 at
    // -30. Then it rebuilds the parts that the secant rules feed on.
    const double f = fattore_gradi();
    s.stack_modulo[0] = rt::div(1, s.stack_modulo[0]);
    s.stack_angolo[0] = azzera(-s.stack_angolo[0]);
    s.testo_modulo = testo_piano(s.stack_modulo[0]);
    s.testo_angolo = testo_piano(s.stack_angolo[0]);
    s.parte_reale = azzera(s.stack_modulo[0] * std::cos(s.stack_angolo[0] * f));
    s.parte_immaginaria = azzera(s.stack_modulo[0] * std::sin(s.stack_angolo[0] * f));
    return {s.parte_reale, s.parte_immaginaria};
}

}  // namespace

double fattore_gradi() {
    return 4 * std::atan(1.0) / 180;
}

std::string testo_piano(double v) {
    // The plain text keeps the zero before the decimal mark.
    std::string t = rt::cstr(v);
    // Non-negative values get a leading space in the sign position.
    return v < 0 ? t : " " + t;
}

std::string virgola_punto(std::string testo) {
    // Only the first comma becomes a point.
    auto p = testo.find(',');
    if (p != std::string::npos) testo[p] = '.';
    return testo;
}

double valore_testo(const std::string& testo) {
    return rt::val(virgola_punto(testo));
}

// Unlike scrivi_livello_0, this keeps a negative modulus off the axes: (-3, 4) gives r = -5, t =
// -53.13. On the negative real axis angolo_punto makes r positive at 180.
Polare regola_polare(double x, double y) {
    const double f = fattore_gradi();
    double s = x < 0 ? -1 : 1;
    double r = rt::checked(s * std::hypot(x, y));
    double t = 0;
    angolo_punto(x, y, f, r, t);
    return {azzera(r), azzera(t)};
}

Rettangolare rettangolare(double r, double t, double f) {
    // t is in degrees, and f converts it to radians.
    return {r * std::cos(t * f), r * std::sin(t * f)};
}

// floor rounds toward minus infinity, so 12.5 gives 12, 30, 0 and -12.5 gives -13, 30, 0.
Dms dividi_dms(double t) {
    Dms d;
    d.gradi = std::floor(t);
    double m = 60 * (t - d.gradi);
    d.primi = std::floor(m);
    d.secondi = 60 * (m - d.primi);
    return d;
}

void immetti(StatoCv& s, bool polare) {
    const double f = fattore_gradi();
    double r, t, x, y;
    // The stack keeps the modulus as typed. Only the parts and texts use the flipped, non-negative
    // one.
    if (polare) {
        r = s.stack_modulo[0];
        t = s.stack_angolo[0];
        if (r < 0) {
            r = -r;
            t += 180;
        }
        // Only x is snapped here.
        x = azzera(r * std::cos(t * f));
        y = r * std::sin(t * f);
    } else {
        x = s.parte_reale;
        y = s.parte_immaginaria;
        Polare p = regola_polare(x, y);
        r = p.r;
        t = p.t;
        s.stack_modulo[0] = r;
        s.stack_angolo[0] = t;
    }
    s.testo_modulo = testo_piano(r);
    s.testo_angolo = testo_piano(t);
    s.testo_reale = testo_piano(x);
    s.testo_immaginario = testo_piano(y);
    s.parte_reale = x;
    s.parte_immaginaria = y;
}

void sali(StatoCv& s) {
    // Pushes the stack: each level moves up one, the old level 7 is lost and level 0 stays
    // duplicated in level 1.
    for (int k = 6; k >= 0; --k) {
        s.stack_modulo[k + 1] = s.stack_modulo[k];
        s.stack_angolo[k + 1] = s.stack_angolo[k];
    }
}

// Rotates the stack down, with level 0 wrapping to level 7.
void scala(StatoCv& s) {
    double r = s.stack_modulo[0], t = s.stack_angolo[0];
    for (int k = 0; k < 7; ++k) {
        s.stack_modulo[k] = s.stack_modulo[k + 1];
        s.stack_angolo[k] = s.stack_angolo[k + 1];
    }
    s.stack_modulo[7] = r;
    s.stack_angolo[7] = t;
}

// Drops level 1 after a two-operand key has written its result into level 0. Levels 2 to 7 move
// down one, and level 7 keeps its value, so it is duplicated in level 6.
void lascia(StatoCv& s) {
    for (int k = 1; k < 7; ++k) {
        s.stack_modulo[k] = s.stack_modulo[k + 1];
        s.stack_angolo[k] = s.stack_angolo[k + 1];
    }
}

// The angle starts as the current level-0 angle, which survives only at the origin. For (0, -2): r
// = 2, t = -90, and the point lies on an axis.
void regola_r(StatoCv& s, double x, double y, bool azzera_prima) {
    const double f = fattore_gradi();
    x = rt::checked(x);
    y = rt::checked(y);
    if (azzera_prima) {
        x = azzera(x);
        y = azzera(y);
    }
    double r = rt::checked((x < 0 ? -1 : 1) * std::hypot(x, y));
    double t = s.stack_angolo[0];
    const bool asse = angolo_punto(x, y, f, r, t);
    scrivi_livello_0(s, r, t, x, y, asse);
}

// With azzera_dopo true the parts are not snapped before the axis tests, so a product landing a
// residue off an axis keeps its computed angle and plain angle text. scrivi_livello_0 still snaps
// the parts.
void regola_p(StatoCv& s, double r, double t, bool azzera_dopo) {
    const double f = fattore_gradi();
    r = rt::checked(r);
    t = rt::checked(t);
    s.stack_modulo[0] = r;
    s.stack_angolo[0] = t;
    double x = r * std::cos(t * f);
    double y = r * std::sin(t * f);
    if (!azzera_dopo) {
        x = azzera(x);
        y = azzera(y);
    }
    bool asse = true;
    if (x == 0 && y > 0) {
        t = 90;
    } else if (x == 0 && y < 0) {
        t = -90;
    } else if (y == 0 && x > 0) {
        t = 0;
    } else if (y == 0 && x < 0) {
        t = 180;
        // Makes the modulus positive at 180 whichever sign r arrived with.
        r = std::fabs(r);
    } else {
        asse = false;
    }
    scrivi_livello_0(s, r, t, x, y, asse);
}

namespace {

void ultima_x(StatoCv& s) {
    // Saves level 0 for ultimo to restore.
    s.ult_modulo = s.stack_modulo[0];
    s.ult_angolo = s.stack_angolo[0];
}

// A negative modulus as its magnitude with half a turn more.
void normalizza(double& r, double& t) {
    if (r < 0) {
        r = -r;
        t += 180;
    }
}

}  // namespace

// Returns kNessuno, or an error code returned before any stack level changes. Level 1 is the left
// operand and level 0 the right.
int operazione(StatoCv& s, int tasto) {
    const double f = fattore_gradi();
    double r0 = s.stack_modulo[0], t0 = s.stack_angolo[0];
    double r1 = s.stack_modulo[1], t1 = s.stack_angolo[1];
    switch (tasto) {
        case tasto_cv::Piu:
        case tasto_cv::Meno: {
            ultima_x(s);
            double segno = tasto == tasto_cv::Piu ? 1 : -1;
            // Sums are done in rectangular form, so Meno gives level 1 minus level 0.
            double x = r1 * std::cos(t1 * f) + segno * r0 * std::cos(t0 * f);
            double y = r1 * std::sin(t1 * f) + segno * r0 * std::sin(t0 * f);
            regola_r(s, x, y);
            lascia(s);
            return kNessuno;
        }
        case tasto_cv::Diviso:
            if (r0 == 0) return kDivisione;
            ultima_x(s);
            // Moduli divide and angles subtract: 6 at 90 divided by 2 at 30 gives 3 at 60.
            regola_p(s, rt::div(r1, r0), t1 - t0);
            lascia(s);
            return kNessuno;
        case tasto_cv::Per:
            ultima_x(s);
            regola_p(s, rt::mul(r1, r0), t1 + t0, true);
            lascia(s);
            return kNessuno;
        case tasto_cv::Reciproco:
            if (r0 == 0) return kDivisione;
            ultima_x(s);
            // A one-operand key stays on level 0, so there is no lascia.
            regola_p(s, rt::div(1, r0), azzera(-t0));
            return kNessuno;
        case tasto_cv::Quadrato:
            ultima_x(s);
            normalizza(r0, t0);
            // -2 at 0 becomes 2 at 180 and squares to 4 at 360. The snapped y is 0 with x > 0, so
            // the angle is set to 0.
            regola_p(s, rt::mul(r0, r0), 2 * t0);
            return kNessuno;
        case tasto_cv::Radice:
            ultima_x(s);
            normalizza(r0, t0);
            // Gives the principal root: -4 at 0 becomes 4 at 180, then 2 at 90.
            regola_p(s, std::sqrt(r0), t0 / 2);
            return kNessuno;
        case tasto_cv::Potenza: {
            ultima_x(s);
            if (r1 == 0) return kPotenza;
            if (r1 < 0) {
                r1 = -r1;
                t1 += 180;
                s.stack_modulo[1] = r1;
                s.stack_angolo[1] = t1;
                s.parte_reale = r1 * std::cos(t1 * f);
                s.parte_immaginaria = r1 * std::sin(t1 * f);
            }
            // Raises level 1 to the power of level 0. a + ib is the logarithm of level 1 and is
            // multiplied by level 0 in polar form, and the product c + id is exponentiated. For
            // level 1 = e and level 0 = 2: a = 1, b = 0, c = 2, d = 0, result e^2.
            double a = std::log(r1), b = t1 * f;
            double m = (a < 0 ? -1 : 1) * std::hypot(a, b);
            double p = 0;
            angolo_punto(a, b, f, m, p);
            if (r0 < 0) {
                r0 = -r0;
                t0 += 180;
                s.stack_modulo[0] = r0;
                s.stack_angolo[0] = t0;
            }
            double r = rt::mul(m, r0);
            double t = azzera(p + t0);
            double c = r * std::cos(t * f), d = r * std::sin(t * f);
            double e = rt::exp_checked(c);
            regola_r(s, rt::mul(e, std::cos(d)), rt::mul(e, std::sin(d)), true);
            lascia(s);
            return kNessuno;
        }
        case tasto_cv::LogDecimale:
        case tasto_cv::LogNaturale: {
            ultima_x(s);
            if (r0 == 0) return kLogaritmo;
            normalizza(r0, t0);
            // Dividing both parts by ln 10 gives the decimal logarithm: 100 at 0 gives 2 at 0.
            double base = tasto == tasto_cv::LogDecimale ? std::log(10.0) : 1.0;
            regola_r(s, std::log(r0) / base, t0 * f / base);
            return kNessuno;
        }
        case tasto_cv::Esponenziale: {
            ultima_x(s);
            // e^x (cos y + i sin y), with y taken as radians.
            double e = rt::exp_checked(s.parte_reale);
            double b = s.parte_immaginaria;
            regola_r(s, rt::mul(e, std::cos(b)), rt::mul(e, std::sin(b)));
            return kNessuno;
        }
        default:
            return kNessuno;
    }
}

void scambia(StatoCv& s) {
    const double f = fattore_gradi();
    // Swaps levels 0 and 1 and rebuilds the parts of the new level 0.
    std::swap(s.stack_modulo[0], s.stack_modulo[1]);
    std::swap(s.stack_angolo[0], s.stack_angolo[1]);
    s.testo_modulo = testo_piano(s.stack_modulo[0]);
    s.testo_angolo = testo_piano(s.stack_angolo[0]);
    s.parte_reale = s.stack_modulo[0] * std::cos(s.stack_angolo[0] * f);
    s.parte_immaginaria = s.stack_modulo[0] * std::sin(s.stack_angolo[0] * f);
}

void giu(StatoCv& s) {
    const double f = fattore_gradi();
    // Rolls the stack down, then rebuilds level 0's parts and all four texts.
    scala(s);
    s.parte_reale = s.stack_modulo[0] * std::cos(s.stack_angolo[0] * f);
    s.parte_immaginaria = s.stack_modulo[0] * std::sin(s.stack_angolo[0] * f);
    s.testo_modulo = testo_piano(s.stack_modulo[0]);
    s.testo_angolo = testo_piano(s.stack_angolo[0]);
    s.testo_reale = testo_piano(s.parte_reale);
    s.testo_immaginario = testo_piano(s.parte_immaginaria);
}

void ultimo(StatoCv& s) {
    // The push keeps the previous level 0 in level 1 before last x returns.
    sali(s);
    regola_p(s, s.ult_modulo, s.ult_angolo);
}

std::pair<double, double> numeratore_hcot(double x, double y) {
    // coth(x+iy) = (sinh 2x - i sin 2y) / (cosh 2x - cos 2y), and these give that numerator and
    // denominator.
    return {rt::checked(std::sinh(2 * x)), -std::sin(2 * y)};
}

double denominatore_hcot(double x, double y) {
    return rt::checked(std::cosh(2 * x) - std::cos(2 * y));
}

// Closed forms on the parts in radians, for example tan(x+iy) = (sin 2x + i sinh 2y) / (cos 2x +
// cosh 2y). An unknown key returns its input unchanged.
std::pair<double, double> funzione_semplice(int tasto, double x, double y) {
    using C = std::complex<double>;
    switch (tasto) {
        case fn::Seno:
            return {std::sin(x) * std::cosh(y), std::cos(x) * std::sinh(y)};
        case fn::Coseno:
            return {std::cos(x) * std::cosh(y), -std::sin(x) * std::sinh(y)};
        case fn::Tangente: {
            double d = std::cos(2 * x) + std::cosh(2 * y);
            return {rt::div(std::sin(2 * x), d), rt::div(std::sinh(2 * y), d)};
        }
        case fn::Cotangente: {
            double d = std::cosh(2 * y) - std::cos(2 * x);
            return {rt::div(std::sin(2 * x), d), rt::div(-std::sinh(2 * y), d)};
        }
        case fn::ArcoSeno:
            return regola_seno(x, y);
        case fn::ArcoCoseno:
            return regola_coseno(x, y);
        case fn::ArcoTangente:
            // The imaginary axis beyond +-i is the cut: the principal value.
            if (x == 0 && std::fabs(y) > 1) return coppia(std::atan(C(0.0, y)));
            return regola_tangente(x, y, x < 0 ? -1 : 1);
        case fn::ArcoCotangente: {
            // On the imaginary axis beyond +-i, acot(iy) = atan(-i/y).
            if (x == 0 && std::fabs(y) > 1) return coppia(std::atan(C(0.0, -1 / y)));
            // With x == 0 and |y| <= 1, the real part is pi/2.
            double re = x == 0 ? kPi / 2 : (std::atan((1 + y) / x) + std::atan((1 - y) / x)) / 2;
            double im = -quarto_log((1 + y) * (1 + y) + x * x, (1 - y) * (1 - y) + x * x);
            return {re, im};
        }
        case fn::SenoIperbolico:
            return {std::sinh(x) * std::cos(y), std::cosh(x) * std::sin(y)};
        case fn::CosenoIperbolico:
            return {std::cosh(x) * std::cos(y), std::sinh(x) * std::sin(y)};
        case fn::TangenteIperbolica: {
            double d = std::cosh(2 * x) + std::cos(2 * y);
            return {rt::div(std::sinh(2 * x), d), rt::div(std::sin(2 * y), d)};
        }
        case fn::ArcoSenoIperbolico: {
            // asinh z = -i asin(iz) and iz = (-y, x), so asin's a + ib becomes b - ia.
            auto [a, b] = regola_seno(-y, x);
            return {b, -a};
        }
        case fn::ArcoCosenoIperbolico: {
            Quantita q = quantita(x, y);
            // acosh = L + i*sigma(y)*acos(beta).
            return {q.L, sigma(y) * reale_arcocoseno(q.beta)};
        }
        case fn::ArcoTangenteIperbolica: {
            // atanh z = -i atan(iz). sgn(-y) is 0 on the real axis, which removes the pi term
            // there. The real axis beyond +-1 goes to std::atanh.
            if (y == 0 && std::fabs(x) > 1) return coppia(std::atanh(C(x, 0.0)));
            auto [a, b] = regola_tangente(-y, x, sgn(-y));
            return {b, -a};
        }
        case fn::ArcoCotangenteIperbolica: {
            // acoth 0 = i*pi/2. On the imaginary axis it uses atanh(-i/y), and on the real axis
            // inside (-1, 1) it uses atanh(1/x).
            if (x == 0 && y == 0) return {0.0, kPi / 2};
            if (x == 0) return coppia(std::atanh(C(0.0, -1 / y)));
            if (y == 0 && std::fabs(x) < 1) return coppia(std::atanh(C(1 / x, 0.0)));
            double re = quarto_log((1 + x) * (1 + x) + y * y, (1 - x) * (1 - x) + y * y);
            double v = y == 0
                           ? kPi / 2
                           : (sgn(x) * kPi - std::atan((1 + x) / -y) - std::atan((1 - x) / -y)) / 2;
            return {re, kPi / 2 - v};
        }
        default:
            return {x, y};
    }
}

void chiusura_funzione(StatoCv& s, double re, double im, bool senza_spazio) {
    const double f = fattore_gradi();
    re = rt::checked(re);
    im = rt::checked(im);
    // Follows the same order as scrivi_livello_0, with trimmed texts. At the origin the old
    // level-0 angle stays.
    double m = sigma(re) * std::hypot(re, im);
    double t = s.stack_angolo[0];
    angolo_punto(re, im, f, m, t);
    t = azzera(t);
    m = azzera(m);
    re = azzera(re);
    im = azzera(im);
    if (m < 0) {
        m = -m;
        t += 180;
    }
    s.stack_modulo[0] = m;
    s.stack_angolo[0] = t;
    s.testo_modulo = rt::trim(testo_valore(m));
    s.testo_angolo = rt::trim(testo_valore(t));
    s.parte_reale = re;
    s.parte_immaginaria = im;
    s.testo_reale = senza_spazio ? rt::trim(testo_valore(re)) : testo_valore(re);
    s.testo_immaginario = senza_spazio ? rt::trim(testo_valore(im)) : testo_valore(im);
}

void funzione(StatoCv& s, int tasto) {
    const double x = s.parte_reale, y = s.parte_immaginaria;
    // Saves last x directly, because the secant cases overwrite level 0 before the result is
    // known.
    s.ult_modulo = s.stack_modulo[0];
    s.ult_angolo = s.stack_angolo[0];
    double re = 0, im = 0;
    switch (tasto) {
        case fn::Secante: {
            // sec z is built as cos z put on level 0 and then inverted there. The arcsecant cases
            // invert z first.
            auto [c, d] = funzione_semplice(fn::Coseno, x, y);
            in_livello_0(s, c, d);
            std::tie(re, im) = passo_reciproco(s);
            break;
        }
        case fn::Cosecante: {
            auto [c, d] = funzione_semplice(fn::Seno, x, y);
            in_livello_0(s, c, d);
            std::tie(re, im) = passo_reciproco(s);
            break;
        }
        case fn::ArcoSecante: {
            auto [u, v] = passo_reciproco(s);
            std::tie(re, im) = regola_coseno(u, v);
            break;
        }
        case fn::ArcoCosecante: {
            auto [u, v] = passo_reciproco(s);
            std::tie(re, im) = regola_seno(u, v);
            break;
        }
        case fn::SecanteIperbolica: {
            // cos(iz) = cosh z, since iz = (-y, x).
            auto [c, d] = funzione_semplice(fn::Coseno, -y, x);
            in_livello_0(s, rt::checked(c), rt::checked(d));
            std::tie(re, im) = passo_reciproco(s);
            break;
        }
        case fn::CosecanteIperbolica: {
            // Level 0 gets i*sinh z, whose reciprocal a + ib is -i*csch z, so csch z = -b + ia.
            in_livello_0(s, rt::checked(-std::sin(y) * std::cosh(x)),
                         rt::checked(std::cos(y) * std::sinh(x)));
            auto [a, b] = passo_reciproco(s);
            re = -b;
            im = a;
            break;
        }
        case fn::ArcoSecanteIperbolica: {
            auto [u, v] = passo_reciproco(s);
            Quantita q = quantita(u, v);
            re = q.L;
            im = -sigma(y) * reale_arcocoseno(q.beta);
            break;
        }
        case fn::ArcoCosecanteIperbolica: {
            if (x == 0 && y > 0 && y <= 1) {
                // The cut between 0 and i (i included): the principal value.
                std::tie(re, im) = coppia(std::asinh(std::complex<double>(0.0, -1 / y)));
                break;
            }
            // Level 0 takes iz before the reciprocal.
            in_livello_0(s, -y, x);
            auto [u, v] = passo_reciproco(s);
            Quantita q = quantita(u, v);
            double a = reale_arcoseno(q.beta, x);
            double b = sigma(x) * q.L;
            re = b;
            im = a;
            break;
        }
        default:
            std::tie(re, im) = funzione_semplice(tasto, x, y);
            break;
    }
    // These keys get their real and imaginary texts trimmed.
    const bool senza_spazio = tasto == fn::Seno || tasto == fn::Coseno || tasto == fn::Tangente ||
                              tasto == fn::SenoIperbolico || tasto == fn::CosenoIperbolico ||
                              tasto == fn::TangenteIperbolica || tasto == fn::Cosecante;
    chiusura_funzione(s, re, im, senza_spazio);
}

}  // namespace calc::cv
