#include "calc/solvers/equazioni.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <span>

#include "calc/engine/logica/formatter.h"
#include "calc/solvers/insieme_radici.h"
#include "calc/solvers/polinomio16.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc::equazioni {

namespace {

// A value that is negative only by rounding (small against the size of the
// terms it was computed from) counts as 0; a clearly negative one fails.
double radice_tollerante(double v, double scala) {
    if (v < 0 && -v <= 1e-9 * scala) return 0;
    return rt::sqrt_checked(v);
}

// Cube root with the sign of the radicand put back.
double radice_cubica(double v) {
    double m = std::pow(std::fabs(v), 1.0 / 3.0);
    return v < 0 ? -m : m;
}

// No negative zero leaves the solver: it would show as "-0.00".
double senza_meno_zero(double v) {
    return v + 0.0;
}

void metti_reale(Radice& r, double v) {
    r.re = senza_meno_zero(rt::checked(v));
    r.im = 0;
    r.coppia = false;
    r.mostrata = true;
}

// The two roots of a quadratic into x(i) and x(j).
void metti_quadratica(const Quadratica& q, Radice& primo, Radice& secondo, double& immaginario) {
    if (q.coppia) {
        immaginario = q.im;
        primo = {senza_meno_zero(q.re), q.im, true, true};
        secondo = {senza_meno_zero(q.re), -q.im, true, true};
    } else {
        metti_reale(primo, q.r1);
        metti_reale(secondo, q.r2);
    }
}

using Cd = std::complex<double>;
using L = long double;

// |P(x)| against the sum of the sizes of its terms, a0 + a1 x + ... + an x^n.
double errore_radice(const std::array<double, 5>& a, int n, Cd x) {
    Cd p = a[static_cast<std::size_t>(n)];
    double s = std::fabs(a[static_cast<std::size_t>(n)]);
    const double r = std::abs(x);
    for (int k = n - 1; k >= 0; --k) {
        p = p * x + a[static_cast<std::size_t>(k)];
        s = s * r + std::fabs(a[static_cast<std::size_t>(k)]);
    }
    const double m = std::abs(p);
    if (!std::isfinite(m) || !std::isfinite(s)) return std::numeric_limits<double>::infinity();
    return s > 0 ? m / s : (m == 0 ? 0 : 1);
}

std::vector<Cd> radici_di(const Soluzione& s) {
    std::vector<Cd> v;
    for (const Radice& r : s.x)
        if (r.mostrata) v.emplace_back(r.re, r.im);
    return v;
}

// The backward error a root keeps with room to spare, and a point that is
// no root exceeds by orders of magnitude.
constexpr double kErroreRadice = 1e-12;

// At most 1 for a solution whose every root is a root and whose roots
// together rebuild the polynomial within rounding.
double qualita(const std::array<double, 5>& a, int n, const std::vector<Cd>& x) {
    double e = 0;
    for (Cd z : x)
        e = std::max(e, errore_radice(a, n, z) / kErroreRadice);
    const L insieme =
        scarto_insieme(std::span<const double>(a.data(), static_cast<std::size_t>(n) + 1), x);
    return std::max(e,
                    static_cast<double>(std::min<L>(insieme, std::numeric_limits<double>::max())));
}

// All roots at once by the Aberth-Ehrlich iteration, from the given
// starting values (coinciding ones are moved apart first).
std::vector<Cd> aberth(const std::array<double, 5>& a, int n, std::vector<Cd> z) {
    double raggio = std::pow(std::fabs(a[0] / a[static_cast<std::size_t>(n)]), 1.0 / n);
    if (!std::isfinite(raggio) || raggio == 0) raggio = 1;
    for (std::size_t i = 0; i < z.size(); ++i) {
        bool doppio = !std::isfinite(z[i].real()) || !std::isfinite(z[i].imag());
        for (std::size_t j = 0; j < i && !doppio; ++j)
            doppio = std::abs(z[i] - z[j]) <= 1e-7 * std::max(std::abs(z[i]), raggio);
        if (doppio) {
            const double base =
                std::isfinite(std::abs(z[i])) ? std::max(std::abs(z[i]), raggio) : raggio;
            z[i] = (std::isfinite(std::abs(z[i])) ? z[i] : Cd(0)) +
                   std::polar(1e-3 * base, 0.7 + 1.9 * static_cast<double>(i));
        }
    }
    // Starting values off the real axis and not in conjugate pairs: from
    // real or mirrored starts the iteration could never leave the axis.
    for (std::size_t i = 0; i < z.size(); ++i)
        z[i] *= std::polar(1.0, 0.05 * static_cast<double>(i + 1));
    for (int giro = 0; giro < 500; ++giro) {
        bool fermo = true;
        for (std::size_t i = 0; i < z.size(); ++i) {
            Cd p = a[static_cast<std::size_t>(n)], d = 0;
            for (int k = n - 1; k >= 0; --k) {
                d = d * z[i] + p;
                p = p * z[i] + a[static_cast<std::size_t>(k)];
            }
            if (p == 0.0) continue;
            Cd somma = 0;
            for (std::size_t j = 0; j < z.size(); ++j)
                if (j != i) somma += 1.0 / (z[i] - z[j]);
            const Cd w = 1.0 / (d / p - somma);
            if (!std::isfinite(w.real()) || !std::isfinite(w.imag())) continue;
            z[i] -= w;
            if (std::abs(w) > 1e-15 * std::abs(z[i])) fermo = false;
        }
        if (fermo) break;
    }
    return z;
}

// The roots as real roots and exact conjugate pairs, paired by the rule
// every solver shares.
std::vector<Cd> come_reali(const std::vector<Cd>& z) {
    std::vector<std::complex<L>> lunghe(z.begin(), z.end());
    std::vector<Cd> r;
    for (const Gruppo& g : in_coppie(lunghe)) {
        const Cd x(static_cast<double>(g.x.real()), static_cast<double>(g.x.imag()));
        r.push_back(x);
        if (g.coppia) r.push_back(std::conj(x));
    }
    return r;
}

// The roots the degree-16 solver shows for a_0 .. a_n (pairs as two), or
// none when it refuses.
std::vector<Cd> radici_del_solutore16(const std::array<double, 5>& a, int n) {
    std::array<double, 17> c{};
    std::copy(a.begin(), a.begin() + n + 1, c.begin());
    Polinomio16 p;
    std::vector<Cd> z;
    if (!p.inizia(c, false)) return z;
    while (true) {
        const Polinomio16::Passo r = p.prossimo();
        if (r.esito != Polinomio16::Esito::radice && r.esito != Polinomio16::Esito::completo)
            return {};
        z.emplace_back(r.re, r.complessa ? r.im : 0);
        if (r.complessa) z.emplace_back(r.re, -r.im);
        if (r.esito == Polinomio16::Esito::completo) return z;
    }
}

// Two roots as one factor of the solution: real ones the larger in
// magnitude first, a pair with its positive imaginary part first.
void metti_fattore(Cd u, Cd v, Radice& primo, Radice& secondo, double& immaginario) {
    if (u.imag() != 0) {
        const double re = senza_meno_zero(u.real()), im = std::fabs(u.imag());
        immaginario = im;
        primo = {re, im, true, true};
        secondo = {re, -im, true, true};
        return;
    }
    if (std::fabs(v.real()) > std::fabs(u.real())) std::swap(u, v);
    metti_reale(primo, u.real());
    metti_reale(secondo, v.real());
}

// The solution rebuilt from repaired roots in the layout of its case: the
// quadratic's x1 the larger real root in magnitude, the cubic's x3 its
// largest real root, the quartic's x3 and x4 the factor of
// its two largest real roots (or a pair).
Soluzione da_radici(Caso caso, std::vector<Cd> z, double immaginario) {
    Soluzione s;
    s.caso = caso;
    s.immaginario_eq = immaginario;
    auto reale = [](Cd x) { return x.imag() == 0; };
    // Real roots first, largest value first; then the pairs, each together.
    std::stable_sort(z.begin(), z.end(), [&](Cd p, Cd q) {
        if (reale(p) != reale(q)) return reale(p);
        if (reale(p)) return p.real() > q.real();
        return false;
    });
    std::vector<Cd> ordinate;
    std::vector<bool> usato(z.size(), false);
    for (std::size_t i = 0; i < z.size(); ++i) {
        if (usato[i]) continue;
        usato[i] = true;
        ordinate.push_back(z[i]);
        if (!reale(z[i]))
            for (std::size_t j = i + 1; j < z.size(); ++j)
                if (!usato[j] && z[j] == std::conj(z[i])) {
                    usato[j] = true;
                    ordinate.push_back(z[j]);
                    break;
                }
    }
    if (caso == Caso::quadratica) {
        metti_fattore(ordinate[0], ordinate[1], s.x[0], s.x[1], s.immaginario_eq);
    } else if (caso == Caso::cubica) {
        metti_reale(s.x[2], ordinate[0].real());
        metti_fattore(ordinate[1], ordinate[2], s.x[0], s.x[1], s.immaginario_eq);
    } else {
        metti_fattore(ordinate[2], ordinate[3], s.x[0], s.x[1], s.immaginario_eq);
        metti_fattore(ordinate[0], ordinate[1], s.x[2], s.x[3], s.immaginario_eq);
    }
    return s;
}

}  // namespace

Caso caso_di(const Coefficienti& k) {
    if (k.e != 0) return Caso::quartica;
    if (k.d != 0) return Caso::cubica;
    if (k.c != 0) return Caso::quadratica;
    return Caso::lineare;
}

Quadratica quadratica(double f, double g, double h) {
    Quadratica r;
    double p = rt::div(g, rt::mul(2, f));
    double q = rt::div(h, f);
    double d = rt::sub(rt::mul(p, p), q);
    if (d < 0) {
        r.coppia = true;
        r.re = -p;
        r.im = rt::sqrt_checked(-d);
        return r;
    }
    if (p > 0)
        r.r1 = -p - std::sqrt(d);
    else if (p < 0)
        r.r1 = -p + std::sqrt(d);
    else
        r.r1 = std::sqrt(-q);
    r.r1 = senza_meno_zero(r.r1);
    // Both roots are 0 when p = q = 0 (x^2 = 0).
    r.r2 = r.r1 == 0 ? 0 : senza_meno_zero(rt::div(q, r.r1));
    return r;
}

double cardano(double A, double B, double C, double D0) {
    double Q = rt::div(rt::sub(3 * C, rt::div(B * B, A)), rt::mul(9, A));
    double R =
        rt::div(rt::checked(9 * B * C / A - 27 * D0 - 2 * B * B * B / (A * A)), rt::mul(54, A));
    double s = rt::div(B, rt::mul(3, A));
    double disc = rt::checked(Q * Q * Q + R * R);
    double y;
    if (disc >= 0) {
        double S = R + std::sqrt(disc);
        double T = R - std::sqrt(disc);
        y = radice_cubica(S) + radice_cubica(T) - s;
    } else {
        // Three real roots: theta = arccos k, clamped so that a double root
        // whose k rounds just outside [-1, 1] still gives its roots.
        double k = R / std::sqrt(-Q * Q * Q);
        k = std::clamp(k, -1.0, 1.0);
        double theta = std::acos(k);
        y = 2 * std::sqrt(-Q) * std::cos(theta / 3) - s;
    }
    return rt::checked(y);
}

namespace {
Soluzione risolvi_formula(const Coefficienti& k, double immaginario_precedente);
}

// The closed forms lose every digit where one root dwarfs the others or a
// middle coefficient dwarfs the rest (the deflated quadratic of the cubic
// cancels; Ferrari's resolvent root drifts); the quadratic's goes through
// the same check. Their answer is kept wherever it is right: each
// root a root within rounding and the roots together rebuilding the
// polynomial within the rounding of their products (the set check every
// equation solver shares). Elsewhere the roots are refined together on the
// polynomial itself, starting from the closed form's; where that set fails
// the check too, the degree-16 solver's set is taken if it stands nearer.
// Whatever the source, the roots are shown in the layout of the case.
Soluzione risolvi(const Coefficienti& k, double immaginario_precedente) {
    const Caso caso = caso_di(k);
    if (caso == Caso::lineare) return risolvi_formula(k, immaginario_precedente);
    const std::array<double, 5> a{k.a, k.b, k.c, k.d, k.e};
    const int n = caso == Caso::quadratica ? 2 : caso == Caso::cubica ? 3 : 4;
    Soluzione s;
    std::vector<Cd> inizio;
    double q = std::numeric_limits<double>::infinity();
    bool riuscita = false;
    try {
        s = risolvi_formula(k, immaginario_precedente);
        riuscita = true;
        inizio = radici_di(s);
        q = qualita(a, n, inizio);
        if (q <= 1) return s;
    } catch (const rt::RuntimeError&) {
        inizio.assign(static_cast<std::size_t>(n), Cd(0));
    }
    // Zero roots (a = 0, a = b = 0 ...) are exact; the others are refined on
    // the polynomial divided by their power of x.
    int zeri = 0;
    while (a[static_cast<std::size_t>(zeri)] == 0)
        ++zeri;
    std::array<double, 5> ridotto{};
    for (int i = zeri; i <= n; ++i)
        ridotto[static_cast<std::size_t>(i - zeri)] = a[static_cast<std::size_t>(i)];
    std::vector<Cd> partenza;
    for (Cd x : inizio)
        if (x != 0.0 || zeri == 0) partenza.push_back(x);
    partenza.resize(static_cast<std::size_t>(n - zeri), Cd(0));
    std::vector<Cd> z = come_reali(aberth(ridotto, n - zeri, partenza));
    z.insert(z.end(), static_cast<std::size_t>(zeri), Cd(0));
    const double immaginario = riuscita ? s.immaginario_eq : immaginario_precedente;
    Soluzione r = da_radici(caso, z, immaginario);
    const double qr = qualita(a, n, radici_di(r));
    if (qr <= 1) return r;
    // Where both fail, the set of the degree-16 solver, checked by the same
    // rule (it falls back on roots found all at once in extended precision
    // and polished on the polynomial), and of the three the one that stands
    // nearest to the polynomial.
    std::vector<Cd> altre = radici_del_solutore16(a, n);
    if (static_cast<int>(altre.size()) == n) {
        Soluzione t = da_radici(caso, altre, immaginario);
        const double qt = qualita(a, n, radici_di(t));
        if (qt < std::min(q, qr)) return t;
    }
    if (qr < q) return r;
    if (!riuscita) return risolvi_formula(k, immaginario_precedente);
    return s;
}

namespace {

Soluzione risolvi_formula(const Coefficienti& k, double immaginario_precedente) {
    Soluzione s;
    s.caso = caso_di(k);
    s.immaginario_eq = immaginario_precedente;
    auto& x = s.x;
    switch (s.caso) {
        case Caso::lineare:
            metti_reale(x[0], rt::div(-k.a, k.b));
            break;
        case Caso::quadratica:
            metti_quadratica(quadratica(k.c, k.b, k.a), x[0], x[1], s.immaginario_eq);
            break;
        case Caso::cubica: {
            double y0 = cardano(k.d, k.c, k.b, k.a);
            double ba = rt::div(k.c, k.d);
            double ca = rt::div(k.b, k.d);
            metti_reale(x[2], y0);
            metti_quadratica(quadratica(1, rt::add(y0, ba), rt::checked(y0 * (y0 + ba) + ca)), x[0],
                             x[1], s.immaginario_eq);
            break;
        }
        case Caso::quartica: {
            double p3 = rt::div(k.d, k.e), p2 = rt::div(k.c, k.e);
            double p1 = rt::div(k.b, k.e), p0 = rt::div(k.a, k.e);
            // Resolvent cubic y^3 + B y^2 + C y + D0 and its deflated quadratic.
            double B = -p2;
            double C = rt::checked(p3 * p1 - 4 * p0);
            double D0 = rt::checked(p0 * (4 * p2 - p3 * p3) - p1 * p1);
            double y0 = cardano(1, B, C, D0);
            Quadratica qr = quadratica(1, rt::add(y0, B), rt::checked(y0 * (y0 + B) + C));
            double y = y0;
            if (qr.coppia)
                s.immaginario_eq = qr.im;
            else
                y = std::max({y0, qr.r1, qr.r2});
            double t = y / 2;
            double t2p0 = rt::checked(t * t - p0);
            double l = std::fabs(t2p0) < 1e-10 ? 0 : radice_tollerante(t2p0, t * t + std::fabs(p0));
            double o = p3 / 2;
            double m;
            if (l == 0) {
                double v = rt::checked(o * o - p2 + y);
                m = radice_tollerante(v, o * o + std::fabs(p2) + std::fabs(y));
            } else {
                m = rt::div(rt::checked(o * t - p1 / 2), l);
            }
            metti_quadratica(quadratica(1, rt::add(o, m), rt::add(t, l)), x[2], x[3],
                             s.immaginario_eq);
            metti_quadratica(quadratica(1, rt::sub(o, m), rt::sub(t, l)), x[0], x[1],
                             s.immaginario_eq);
            break;
        }
    }
    return s;
}

}  // namespace

std::string testo_radice(const Radice& r, int decimali, bool scientifico) {
    std::string re = formatta_valore(r.re, decimali, scientifico);
    if (!r.coppia) return re;
    std::string im = formatta_valore(std::fabs(r.im), decimali, scientifico);
    return re + (r.im > 0 ? " + " : " - ") + im + "i";
}

std::string formatta_eq(double valore, bool scientifico, int decimali) {
    constexpr const char* kScientifico = "0.00E+00;-0.00E+00;0.00E-00";
    constexpr const char* kFisso = "#,##0.00;-#,##0.00;#,##0.00";
    if (scientifico) return rt::format(valore, kScientifico);
    bool fisso = valore == 0 || (std::fabs(rt::fix_part(valore)) <= 9999 &&
                                 std::fabs(valore) > std::pow(10.0, -decimali));
    return rt::format(valore, fisso ? kFisso : kScientifico);
}

std::vector<std::string> linee_testo(std::string_view testa, std::string_view testo) {
    constexpr std::size_t kPezzo = 20;
    std::size_t lunghezza = 0;
    for (unsigned char ch : testo)
        if ((ch & 0xC0) != 0x80) ++lunghezza;
    std::size_t n = (lunghezza + kPezzo - 1) / kPezzo;
    std::vector<std::string> linee;
    linee.push_back(std::string(testa) + std::to_string(n) + ")");
    for (std::size_t i = 0; i < n; ++i)
        linee.push_back(rt::mid(testo, i * kPezzo + 1, kPezzo));
    return linee;
}

std::string numero_da_copiare(std::string_view testo) {
    std::string t = rt::trim(testo);
    auto ultimo = t.find_last_of(",.");
    if (ultimo == std::string::npos) return t;
    std::string r;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i == ultimo)
            r += '.';
        else if (i > ultimo || (t[i] != ',' && t[i] != '.'))
            r += t[i];
    }
    return r;
}

std::string messaggio_non_trovata(std::string_view lingua) {
    if (lingua == "en") return "No root found.";
    if (lingua == "de") return "Keine Nullstelle gefunden.";
    if (lingua == "es") return "No se ha encontrado ninguna ra\u00EDz.";
    return "Nessuna radice trovata.";
}

}  // namespace calc::equazioni
