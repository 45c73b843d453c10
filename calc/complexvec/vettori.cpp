#include "calc/complexvec/vettori.h"

#include <cmath>
#include <limits>

#include "calc/complexvec/tasti_vettori.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc::ve {

namespace {

// A constant, not computed at start: other files' static objects may use it
// before dynamic initialisation reaches this file (4 atan(1) to the bit).
constexpr double kPi = 3.141592653589793;

bool zero(const Terna& t) {
    return t[0] == 0 && t[1] == 0 && t[2] == 0;
}

}  // namespace

double pi_180() {
    return kPi / 180;
}

double Unita::mezzo_giro() const {
    return kPi / fattore;
}

Terna sferica(const Terna& c, const Unita& u) {
    const double x = c[0], y = c[1], z = c[2];
    const double H = u.mezzo_giro(), Q = H / 2, F = 2 * H;
    double R = rt::checked(std::hypot(x, y, z));
    double beta;
    if (x == 0) {
        beta = y == 0 ? 0 : (y > 0 ? Q : 3 * Q);
    } else {
        double b0 = std::atan(y / x) / u.fattore;
        if (x > 0 && y >= 0) {
            beta = b0;
        } else if (x > 0) {
            beta = F - std::fabs(b0);
        } else if (y < 0) {
            beta = H + b0;
        } else if (y > 0) {
            beta = H - std::fabs(b0);
        } else {
            beta = H;
        }
    }
    double phi;
    if (x == 0 && y == 0) {
        phi = z > 0 ? 0 : H;
    } else if (std::fabs(z) < 1e-12) {
        phi = Q;
    } else {
        // The arc cosine of z / R, taken from the distance to the axis so that
        // it keeps its precision near the axis.
        phi = std::atan2(std::hypot(x, y), z) / u.fattore;
    }
    return {R, beta, phi};
}

Terna cartesiana(const Terna& s, const Unita& u) {
    const double R = s[0];
    if (R == 0) return {0, 0, 0};
    const double b = s[1] * u.fattore, p = s[2] * u.fattore;
    Terna c{rt::checked(R * std::sin(p) * std::cos(b)), rt::checked(R * std::sin(p) * std::sin(b)),
            rt::checked(R * std::cos(p))};
    // The sine and cosine of an angle that is a multiple of a quarter turn
    // come out as rounding (cos 90 degrees is 6.1e-17, not 0): a component
    // no larger than the rounding of the angles in radians, times R, is 0.
    const double residuo = 4 * std::numeric_limits<double>::epsilon() *
                           (1 + std::fabs(b) + std::fabs(p)) * std::fabs(R);
    for (double& v : c)
        if (std::fabs(v) <= residuo) v = 0;
    return c;
}

Terna sferica_immessa(const Terna& c, const Unita& u) {
    const double x = c[0], y = c[1], z = c[2];
    if (zero(c)) return c;
    const double R0 = rt::checked(std::hypot(x, y, z));
    const double rho = std::hypot(x, y);
    // Angles from atan2 rather than arc cosines: the same values, without the
    // loss of precision next to the axes.
    const double phi = std::atan2(rho, z) / u.fattore;
    if (rho == 0 || std::fabs(std::sin(phi * u.fattore)) < 1e-12) {
        double beta = (x == 0 && y == 0) ? kPi / 2 / u.fattore : std::atan2(y, x) / u.fattore;
        return {R0, beta, phi};
    }
    if (y == 0 && x < 0) {
        // In the x-z plane with negative x: azimuth 0 and a negative length,
        // so the polar angle is measured from the negative z axis.
        return {-R0, 0, std::atan2(rho, -z) / u.fattore};
    }
    const double beta = y == 0 ? 0 : std::atan2(y, x) / u.fattore;
    return {R0, beta, phi};
}

Dms mostra_dms(double a, double e) {
    Dms d;
    double f = a - std::floor(a) + 5e-13;
    d.gradi = std::floor(a);
    double m = f * 60 / 100 * 100;
    d.primi = std::floor(m);
    d.secondi = std::floor((m - std::floor(m) + e) * 60 / 100 * 100);
    return d;
}

RisultatoVe operazione(int tasto, const Terna& e, const Terna& p, bool polare, const Unita& u) {
    Terna a = polare ? cartesiana(e, u) : e;
    Terna b = polare ? cartesiana(p, u) : p;
    RisultatoVe r;
    Terna v{};
    switch (tasto) {
        case tasti_vettori::Vettoriale:
            v = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            break;
        case tasti_vettori::Scalare: {
            double s = rt::checked(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
            r.scalare = true;
            r.livello0 = {s, 0, polare ? u.mezzo_giro() / 2 : 0};
            return r;
        }
        case tasti_vettori::Meno:
            v = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            break;
        default:
            v = {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
            break;
    }
    for (double& c : v)
        c = rt::checked(c);
    r.livello0 = (polare && !zero(v)) ? sferica(v, u) : v;
    return r;
}

Quaterna prodotto(const Quaterna& e, const Quaterna& p) {
    const double es = e[0], ei = e[1], ej = e[2], ek = e[3];
    const double ps = p[0], pi = p[1], pj = p[2], pk = p[3];
    return {rt::checked(es * ps - (ei * pi + ej * pj + ek * pk)),
            rt::checked(es * pi + ei * ps + ej * pk - ek * pj),
            rt::checked(es * pj + ej * ps + ek * pi - ei * pk),
            rt::checked(es * pk + ek * ps + ei * pj - ej * pi)};
}

std::optional<Quaterna> inverso(const Quaterna& e) {
    double n = e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3];
    if (n == 0) return std::nullopt;
    return Quaterna{rt::div(e[0], n), rt::div(-e[1], n), rt::div(-e[2], n), rt::div(-e[3], n)};
}

std::optional<Quaterna> quoziente(const Quaterna& p, const Quaterna& e) {
    auto f = inverso(e);
    if (!f) return std::nullopt;
    const Quaterna& F = *f;
    const double ps = p[0], pi = p[1], pj = p[2], pk = p[3];
    return Quaterna{rt::checked(ps * F[0] - (F[1] * pi + F[2] * pj + F[3] * pk)),
                    rt::checked(F[0] * pi + ps * F[1] + pj * F[3] - F[2] * pk),
                    rt::checked(F[0] * pj + ps * F[2] + pk * F[1] - F[3] * pi),
                    rt::checked(F[0] * pk + ps * F[3] + pi * F[2] - F[1] * pj)};
}

Quaterna somma(const Quaterna& e, const Quaterna& p) {
    Quaterna r;
    for (int k = 0; k < 4; ++k)
        r[k] = rt::add(e[k], p[k]);
    return r;
}

Quaterna differenza(const Quaterna& p, const Quaterna& e) {
    Quaterna r;
    for (int k = 0; k < 4; ++k)
        r[k] = rt::sub(p[k], e[k]);
    return r;
}

Quaterna scalare(const Quaterna& p, const Quaterna& e) {
    return {rt::checked(p[0] * e[0] + p[1] * e[1] + p[2] * e[2] + p[3] * e[3]), 0, 0, 0};
}

}  // namespace calc::ve
