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

// A real root of a set found another way: one beyond the largest double
// (infinite here) keeps its place but is not shown.
void metti_trovata(Radice& r, double v) {
    if (std::isfinite(v))
        metti_reale(r, v);
    else
        r = {};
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

std::vector<Cd> radici_di(const Soluzione& s) {
    std::vector<Cd> v;
    for (const Radice& r : s.x)
        if (r.mostrata) v.emplace_back(r.re, r.im);
    return v;
}

// How near a set of roots stands to a_0 .. a_n: the set check first (at
// most 1 passes), then, where it cannot tell two sets apart (both beyond the
// range it measures), the worst backward error of a root. Smaller is nearer.
struct Vicinanza {
    L insieme = std::numeric_limits<L>::infinity();
    L radice = std::numeric_limits<L>::infinity();
    bool passa() const { return insieme <= 1; }
    bool meglio_di(const Vicinanza& v) const {
        if (insieme != v.insieme) return insieme < v.insieme;
        return radice < v.radice;
    }
};

// |P(x)| / sum |a_k| |x|^k in extended precision, whose range holds every
// term of a polynomial of degree 4 in doubles.
L errore_all_indietro(const std::array<double, 5>& a, int n, Cd x) {
    std::complex<L> p = 0;
    L scala = 0;
    const std::complex<L> z(x.real(), x.imag());
    const L r = std::abs(z);
    for (int k = n; k >= 0; --k) {
        p = p * z + L(a[static_cast<std::size_t>(k)]);
        scala = scala * r + std::fabs(L(a[static_cast<std::size_t>(k)]));
    }
    if (scala == 0) return 0;
    const L e = std::abs(p) / scala;
    return std::isfinite(e) ? e : std::numeric_limits<L>::infinity();
}

Vicinanza vicinanza(const std::array<double, 5>& a, int n, const std::vector<Cd>& x) {
    Vicinanza v;
    v.insieme = scarto_insieme(std::span<const double>(a.data(), static_cast<std::size_t>(n) + 1), x);
    v.radice = 0;
    for (Cd z : x)
        v.radice = std::max(v.radice, errore_all_indietro(a, n, z));
    return v;
}

// All roots at once by the Aberth-Ehrlich iteration, from the given
// starting values (coinciding ones are moved apart first). The iteration
// runs on the polynomial in y = x / 2^s, 2^s near the size of its roots:
// a power of two scales every operation exactly, so the roots come out as
// they would unscaled wherever that stays in range, and no term overflows
// where it would not.
std::vector<Cd> aberth(const std::array<double, 5>& a, int n, std::vector<Cd> z) {
    // The size of the roots (their geometric mean) sets the scale; beyond
    // the range of a double the moves that part coinciding starts take 1.
    const double dimensione =
        (std::log2(std::fabs(a[0])) - std::log2(std::fabs(a[static_cast<std::size_t>(n)]))) /
        static_cast<double>(n);
    const int s = std::isfinite(dimensione) ? static_cast<int>(std::floor(dimensione)) : 0;
    double raggio = std::pow(std::fabs(a[0] / a[static_cast<std::size_t>(n)]), 1.0 / n);
    if (!std::isfinite(raggio) || raggio == 0) raggio = 1;
    std::array<double, 5> b{};
    for (int k = 0; k <= n; ++k)
        b[static_cast<std::size_t>(k)] = std::ldexp(a[static_cast<std::size_t>(k)], s * k);
    raggio = std::ldexp(raggio, -s);
    for (Cd& x : z)
        x = Cd(std::ldexp(x.real(), -s), std::ldexp(x.imag(), -s));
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
            Cd p = b[static_cast<std::size_t>(n)], d = 0;
            for (int k = n - 1; k >= 0; --k) {
                d = d * z[i] + p;
                p = p * z[i] + b[static_cast<std::size_t>(k)];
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
    for (Cd& x : z)
        x = Cd(std::ldexp(x.real(), s), std::ldexp(x.imag(), s));
    return z;
}

// The closed form's roots refined together on a_0 .. a_n (all 0 when it
// failed), as real roots and exact conjugate pairs paired by the rule every
// solver shares. Zero roots (a_0 = 0, a_0 = a_1 = 0 ...) are exact; the
// others are refined on the polynomial divided by their power of x.
std::vector<Cd> affinate(const std::array<double, 5>& a, int n, const std::vector<Cd>& inizio) {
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
    std::vector<std::complex<L>> lunghe;
    for (Cd x : aberth(ridotto, n - zeri, partenza))
        lunghe.emplace_back(x.real(), x.imag());
    std::vector<Cd> r;
    for (const Gruppo& g : in_coppie(lunghe)) {
        const Cd x(static_cast<double>(g.x.real()), static_cast<double>(g.x.imag()));
        r.push_back(x);
        if (g.coppia) r.push_back(std::conj(x));
    }
    r.insert(r.end(), static_cast<std::size_t>(zeri), Cd(0));
    return r;
}

// The roots the degree-16 solver shows for a_0 .. a_n (pairs as two), and
// how many it could not show for lying beyond the largest double (its run
// then ends in an overflow). Empty when it refuses otherwise.
struct DelSolutore16 {
    std::vector<Cd> radici;
    int oltre = 0;
};

// The turns of its loop the degree-16 solver's search is given here, each
// about one evaluation of the polynomial (2,000: a millisecond or so). On
// coefficients of very unequal sizes its absolute tolerances can hold it for
// its whole budget, hundreds of thousands of evaluations and most of a
// second; stopped, the run gives way to the set that solver finds all at
// once, as where its search refuses. A search that ends within them shows
// what it always showed.
constexpr long kTurniDellaRicerca = 2000;

// The steps of a run as DelSolutore16; `fermata` set when it was stopped.
DelSolutore16 passi_del_solutore16(Polinomio16& p, int n, bool& fermata) {
    DelSolutore16 r;
    while (true) {
        const Polinomio16::Passo passo = p.prossimo();
        if (passo.esito == Polinomio16::Esito::errore && passo.numero_errore == rt::kOverflow &&
            !r.radici.empty()) {
            r.oltre = n - static_cast<int>(r.radici.size());
            return r;
        }
        fermata = passo.esito == Polinomio16::Esito::interrotto;
        if (passo.esito != Polinomio16::Esito::radice &&
            passo.esito != Polinomio16::Esito::completo)
            return {};
        r.radici.emplace_back(passo.re, passo.complessa ? passo.im : 0);
        if (passo.complessa) r.radici.emplace_back(passo.re, -passo.im);
        if (passo.esito == Polinomio16::Esito::completo) return r;
    }
}

DelSolutore16 radici_del_solutore16(const std::array<double, 5>& a, int n) {
    std::array<double, 17> c{};
    std::copy(a.begin(), a.begin() + n + 1, c.begin());
    long turni = 0;
    Polinomio16::Agganci agganci;
    agganci.turno = [&turni] { ++turni; };
    agganci.fermato = [&turni] { return turni > kTurniDellaRicerca; };
    Polinomio16 p(agganci);
    if (!p.inizia(c, false)) return {};
    bool fermata = false;
    DelSolutore16 r = passi_del_solutore16(p, n, fermata);
    if (!fermata) return r;
    Polinomio16 tutte;
    if (!tutte.inizia(c, false) || !tutte.senza_ricerca()) return {};
    return passi_del_solutore16(tutte, n, fermata);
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
    metti_trovata(primo, u.real());
    metti_trovata(secondo, v.real());
}

// The solution rebuilt from roots found another way in the layout of its
// case: the quadratic's x1 the larger real root in magnitude, the cubic's x3
// its largest real root, the quartic's x3 and x4 the factor of its two
// largest real roots (or a pair). A root beyond the largest double comes as
// an infinite real one: it takes the place of the largest and is not shown.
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
        metti_trovata(s.x[2], ordinate[0].real());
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
// cancels; Ferrari's resolvent root drifts), and overflow on the way to a
// root a double holds. They are a first try: their answer is kept where it
// passes the set check every equation solver shares (the roots together
// rebuild the polynomial within the rounding of their products, measured in
// a range where nothing overflows). Elsewhere their roots refined together
// on the polynomial are shown where those pass; failing that, the degree-16
// solver's set (its search given a fixed amount of work, the set it finds all
// at once where that runs out), in the layout of the case, when it passes or
// stands nearer; roots it finds beyond the largest double are left out and
// the solution carries the overflow, the others shown.
Soluzione risolvi(const Coefficienti& k, double immaginario_precedente) {
    const Caso caso = caso_di(k);
    if (caso == Caso::lineare) return risolvi_formula(k, immaginario_precedente);
    const std::array<double, 5> a{k.a, k.b, k.c, k.d, k.e};
    const int n = caso == Caso::quadratica ? 2 : caso == Caso::cubica ? 3 : 4;
    Soluzione s;
    Vicinanza formula;
    bool riuscita = false;
    std::vector<Cd> inizio(static_cast<std::size_t>(n), Cd(0));
    try {
        s = risolvi_formula(k, immaginario_precedente);
        riuscita = true;
        inizio = radici_di(s);
        formula = vicinanza(a, n, inizio);
        if (formula.passa()) return s;
    } catch (const rt::RuntimeError&) {
    }
    const double immaginario = riuscita ? s.immaginario_eq : immaginario_precedente;
    Soluzione affinata = da_radici(caso, affinate(a, n, inizio), immaginario);
    if (vicinanza(a, n, radici_di(affinata)).passa()) return affinata;
    DelSolutore16 altre = radici_del_solutore16(a, n);
    if (altre.oltre > 0) {
        altre.radici.insert(altre.radici.end(), static_cast<std::size_t>(altre.oltre),
                            Cd(std::numeric_limits<double>::infinity(), 0));
        Soluzione t = da_radici(caso, altre.radici, immaginario);
        t.errore = rt::kOverflow;
        return t;
    }
    if (static_cast<int>(altre.radici.size()) == n) {
        Soluzione t = da_radici(caso, altre.radici, immaginario);
        if (!riuscita || vicinanza(a, n, radici_di(t)).meglio_di(formula)) return t;
    }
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
