#include "calc/solvers/polinomio16.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/runtime/errors.h"

namespace calc::equazioni {

namespace {

// A constant, not computed at start: other files' static objects may use it
// before dynamic initialisation reaches this file (4 atan(1) to the bit).
constexpr double kPi = 3.141592653589793;

// |P(z')| accepted at precision level 0 to 4.
constexpr double kTolleranza[] = {1e-14, 1e-12, 1e-9, 1e-6, 1e-3};

// The same levels as backward errors, |P(z)| against the sum of the sizes of
// its terms. A point within kRelativa of a root once Newton's step no longer
// improves it is a root to the last bit the arithmetic can tell: the floor
// of the polar evaluation lies near 1e-14 for degree 16.
constexpr double kRelativa[] = {1e-13, 1e-12, 1e-9, 1e-6, 1e-3};
// A point that meets the absolute tolerance only because the coefficients
// are tiny, or because it lies next to a zero root, is not taken for a root
// unless its backward error is within this bound too.
constexpr double kRelativaMassima[] = {1e-6, 1e-6, 1e-6, 1e-6, 1e-3};

// Start values after a stalled search and after a run-time failure.
constexpr double kRipartenza[3][2] = {{1, 0.5}, {0.4, 0.6}, {0.4, 1.1}};
constexpr double kRipartenzaErrore[3][2] = {{1, 0.5}, {0.4, 0.6}, {0.5, 1}};

double finito(double v) {
    if (!std::isfinite(v)) rt::raise(rt::kOverflow);
    return v;
}

// A part rounded to 18 decimals, Int(v * 10^18 + 0.5) / 10^18, on doubles:
// a large part keeps its digits. A part below 1e-13 becomes 0 unless
// `tiene_piccoli`.
double arrotonda18(double v, bool tiene_piccoli = false) {
    double r = std::floor(v * 1e18 + 0.5) / 1e18;
    if (!std::isfinite(r)) r = v;
    if (std::fabs(r) < 1e-13 && !tiene_piccoli) r = 0;
    return r;
}

}  // namespace

Polinomio16::Polinomio16(Agganci agganci) : agganci_(std::move(agganci)) {}

int Polinomio16::livello() const {
    int l = agganci_.livello ? agganci_.livello() : livello_;
    return std::clamp(l, 0, 4);
}

void Polinomio16::a_rettangolare() {
    verso_polare = -1;
    if (conv.modulo < 0) {
        conv.modulo = -conv.modulo;
        conv.angolo += 180;
    }
    double r = conv.angolo * kPi / 180;
    parte_re = conv.modulo * std::cos(r);
    parte_im = conv.modulo * std::sin(r);
}

void Polinomio16::a_polare() {
    verso_polare = 0;
    double re = parte_re, im = parte_im;
    if (re == 0 && im == 0) {
        conv.modulo = 0;
        return;
    }
    double modulo = std::hypot(re, im) * (re < 0 ? -1 : 1);
    if (re != 0 && im != 0) {
        conv.modulo = modulo;
        conv.angolo = std::atan(im / re) * 180 / kPi;
    } else if (re == 0) {
        conv.modulo = modulo;
        conv.angolo = im > 0 ? 90 : -90;
    } else if (re > 0) {
        conv.modulo = modulo;
        conv.angolo = 0;
    } else {
        conv.modulo = -modulo;
        conv.angolo = 180;
    }
}

void Polinomio16::somma_termine(double coeff, double modulo, double angolo, double& re,
                                double& im) {
    conv = {modulo, angolo};
    a_rettangolare();
    re += coeff * parte_re;
    im += coeff * parte_im;
}

std::array<double, 2> Polinomio16::valuta(double re, double im) {
    parte_re = re;
    parte_im = im;
    a_polare();
    const double rz = conv.modulo, tz = conv.angolo;
    double s_re = a_[0], s_im = 0;
    double scala = std::fabs(a_[0]);
    for (int k = 1; k <= grado_; ++k) {
        const double rk = std::pow(rz, k);
        somma_termine(a_[k], rk, k * tz, s_re, s_im);
        scala += std::fabs(a_[k] * rk);
    }
    scala_ = scala;
    return {finito(s_re), finito(s_im)};
}

double Polinomio16::relativo(double modulo, double scala) {
    return scala > 0 ? modulo / scala : (modulo == 0 ? 0 : 1);
}

void Polinomio16::ricomincia(double re, double im) {
    z_re = re;
    z_im = im;
    passo_re = passo_im = 1;
    conv = {};
    ++ripartenze_;
}

bool Polinomio16::inizia(const std::array<double, 17>& a, bool scomposizione) {
    a_ = a;
    a0_iniziale_ = a[0];
    prodotto_fattori_ = 1;
    iterazioni_ = tentativi_ = ripartenze_ = 0;
    interrotto_ = false;
    scomposizione_ = scomposizione;
    conv = {};
    grado_ = 0;
    for (int k = kGradoMassimo; k >= 0; --k) {
        if (a_[k] != 0) {
            grado_ = k;
            break;
        }
        if (agganci_.turno) agganci_.turno();
        if (agganci_.fermato && agganci_.fermato()) {
            interrotto_ = true;
            return false;
        }
    }
    if (grado_ == 0) return false;
    // The typed polynomial without its zero roots (they are found exactly):
    // the one that found roots are polished on.
    int zeri = 0;
    while (a_[static_cast<std::size_t>(zeri)] == 0)
        ++zeri;
    originale_ = {};
    for (int k = zeri; k <= grado_; ++k)
        originale_[static_cast<std::size_t>(k - zeri)] = a_[static_cast<std::size_t>(k)];
    grado_originale_ = grado_ - zeri;
    z_re = z_im = 1;
    return true;
}

Polinomio16::Passo Polinomio16::prossimo(std::optional<std::array<double, 2>> data) {
    if (data) return accetta((*data)[0], (*data)[1], -1);
    auto fermo = [&] { return agganci_.fermato && agganci_.fermato(); };
    Passo fine;
    while (true) {
        try {
            int l = livello();
            // The step counts as tiny against the size of z (and of 1).
            const double minimo = 1e-13 * std::max(1.0, std::hypot(z_re, z_im));
            if (iterazioni_ > 900 && std::fabs(passo_re) < minimo && std::fabs(passo_im) < minimo &&
                l < 4 && !scomposizione_) {
                livello_ = l + 1;
                if (agganci_.alzato) agganci_.alzato(l + 1);
                iterazioni_ = 0;
            }
            if (agganci_.turno) agganci_.turno();
            ++iterazioni_;
            if (fermo()) {
                interrotto_ = true;
                fine.esito = Esito::interrotto;
                return fine;
            }
            if (++tentativi_ > kBudgetIterazioni) {
                fine.esito = Esito::non_trovata;
                return fine;
            }

            // P(z) and P'(z) in the polar form of z.
            parte_re = z_re;
            parte_im = z_im;
            a_polare();
            const double rz = conv.modulo, tz = conv.angolo;
            p_re = a_[0];
            p_im = 0;
            d_re = grado_ >= 1 ? a_[1] : 0;
            d_im = 0;
            double scala_z = std::fabs(a_[0]);
            for (int k = 1; k <= grado_; ++k) {
                const double rk = std::pow(rz, k);
                somma_termine(a_[k], rk, k * tz, p_re, p_im);
                scala_z += std::fabs(a_[k] * rk);
                if (k >= 2) somma_termine(a_[k], k * std::pow(rz, k - 1), (k - 1) * tz, d_re, d_im);
            }
            finito(p_re + p_im + d_re + d_im);
            parte_re = p_re;
            parte_im = p_im;
            a_polare();
            mp = conv.modulo;
            tp = conv.angolo;
            parte_re = d_re;
            parte_im = d_im;
            a_polare();
            md = conv.modulo;
            td = conv.angolo;
            if (md == 0) md = -10;

            // Newton step h = -P / P'.
            double q = finito(mp / md);
            double modulo = -q;
            if (std::fabs(q) < 1e-16 && q != 0) modulo = modulo < 0 ? -2e-16 : 2e-16;
            conv = {modulo, tp - td};
            a_rettangolare();
            passo_re = parte_re;
            passo_im = parte_im;

            const double modulo_z = std::fabs(mp);
            while (true) {
                if (agganci_.turno) agganci_.turno();
                if (fermo()) {
                    interrotto_ = true;
                    fine.esito = Esito::interrotto;
                    return fine;
                }
                prova_re = z_re + passo_re;
                prova_im = z_im + passo_im;
                auto p = valuta(prova_re, prova_im);
                pp_re = p[0];
                pp_im = p[1];
                const double modulo_prova = std::hypot(pp_re, pp_im);
                const int lv = livello();
                const double rel_prova = relativo(modulo_prova, scala_);
                if (modulo_prova <= kTolleranza[0] || modulo_prova <= kTolleranza[lv]) {
                    if (rel_prova <= kRelativaMassima[lv])
                        return accetta(prova_re, prova_im, modulo_prova);
                    // Small only because the terms are small: when 0 is a
                    // root (a0 = 0) the search is heading for it; take it.
                    if (a_[0] == 0) return accetta(0, 0, 0);
                }
                // Newton no longer gains (at a root found to the last bit
                // the step is rounding): a point whose backward error is at
                // the floor of the arithmetic is the root.
                if (modulo_prova >= modulo_z / 2) {
                    if (rel_prova <= kRelativa[lv])
                        return accetta(prova_re, prova_im, modulo_prova);
                    if (relativo(modulo_z, scala_z) <= kRelativa[lv]) {
                        prova_re = z_re;
                        prova_im = z_im;
                        return accetta(z_re, z_im, modulo_z);
                    }
                }
                const bool fermo_sul_posto = prova_re == z_re && prova_im == z_im;
                if (modulo_prova > modulo_z && !fermo_sul_posto) {
                    passo_re /= 2;
                    passo_im /= 2;
                    continue;
                }
                if (std::fabs(passo_re) <= 1e-16 && std::fabs(passo_im) <= 1e-16 &&
                    ripartenze_ < 3) {
                    ricomincia(kRipartenza[ripartenze_][0], kRipartenza[ripartenze_][1]);
                    break;
                }
                z_re = prova_re;
                z_im = prova_im;
                break;
            }
        } catch (const rt::RuntimeError& e) {
            if (ripartenze_ < 3) {
                ricomincia(kRipartenzaErrore[ripartenze_][0], kRipartenzaErrore[ripartenze_][1]);
                continue;
            }
            fine.esito = Esito::errore;
            fine.numero_errore = e.number();
            return fine;
        }
    }
}

// The value, the derivative and the backward error |P(x)| / sum |a_k| |x|^k
// of the polynomial as typed, by Horner's rule.
Polinomio16::Valore Polinomio16::valore_originale(std::complex<double> x) const {
    return valore_di(originale_, grado_originale_, x);
}

Polinomio16::Valore Polinomio16::valore_di(const std::array<double, 17>& c, int n,
                                           std::complex<double> x) {
    Valore v;
    const double r = std::abs(x);
    v.p = c[static_cast<std::size_t>(n)];
    double scala = std::fabs(v.p.real());
    for (int k = n - 1; k >= 0; --k) {
        const double a = c[static_cast<std::size_t>(k)];
        v.d = v.d * x + v.p;
        v.p = v.p * x + a;
        scala = scala * r + std::fabs(a);
    }
    const double modulo = std::abs(v.p);
    v.errore = std::isfinite(modulo) && std::isfinite(scala)
                   ? relativo(modulo, scala)
                   : std::numeric_limits<double>::infinity();
    return v;
}

std::complex<double> Polinomio16::lucida(std::complex<double> z) const {
    if (z == 0.0 || grado_originale_ < 1) return z;
    Valore v = valore_originale(z);
    if (!(v.errore > kRelativa[0])) return z;
    // Newton's steps; the point of least backward error is kept, and the
    // steps end once a few in a row have not lowered it.
    std::complex<double> migliore = z;
    double errore = v.errore;
    for (int passi = 0, invano = 0; passi < 100 && invano < 4 && v.d != 0.0; ++passi) {
        z -= v.p / v.d;
        v = valore_originale(z);
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) break;
        if (v.errore < errore) {
            migliore = z;
            errore = v.errore;
            invano = 0;
        } else {
            ++invano;
        }
    }
    return migliore;
}

// Division from the top (as above) keeps its precision in the coefficients
// whose terms outweigh the root's; below the dominant term of the root it
// may lose every digit when the remaining roots are much smaller. There the
// division from the constant term is the stable one: where the two disagree,
// the low coefficients of the quotient are taken from it.
void Polinomio16::stabilizza(const std::array<double, 17>& p, int n, double re, double im) {
    const int m = grado_;  // degree of the quotient in a_
    if (m < 1 || (re == 0 && im == 0)) return;
    const double r = std::hypot(re, im);
    int j = 0;
    double massimo = -1;
    for (int k = 0; k <= n; ++k) {
        const double t = std::fabs(p[static_cast<std::size_t>(k)]) * std::pow(r, k);
        if (t > massimo) {
            massimo = t;
            j = k;
        }
    }
    j = std::min(j, m + 1);
    if (j == 0) return;
    std::array<double, 17> b{};
    if (im == 0) {
        b[0] = -p[0] / re;
        for (int k = 1; k < j && k <= m; ++k)
            b[static_cast<std::size_t>(k)] =
                (b[static_cast<std::size_t>(k - 1)] - p[static_cast<std::size_t>(k)]) / re;
    } else {
        const double s = re * re + im * im, c1 = -2 * re;
        for (int k = 0; k < j && k <= m; ++k) {
            double v = p[static_cast<std::size_t>(k)];
            if (k >= 1) v -= c1 * b[static_cast<std::size_t>(k - 1)];
            if (k >= 2) v -= b[static_cast<std::size_t>(k - 2)];
            b[static_cast<std::size_t>(k)] = v / s;
        }
    }
    bool diverse = false;
    for (int k = 0; k < j && k <= m; ++k) {
        const double f = a_[static_cast<std::size_t>(k)], g = b[static_cast<std::size_t>(k)];
        if (!std::isfinite(g)) return;
        if (std::fabs(f - g) > 1e-6 * (std::fabs(f) + std::fabs(g))) diverse = true;
    }
    if (!diverse) return;
    for (int k = 0; k < j && k <= m; ++k)
        a_[static_cast<std::size_t>(k)] = b[static_cast<std::size_t>(k)];
}

Polinomio16::Passo Polinomio16::accetta(double re, double im, double modulo_prova) {
    Passo r;
    iterazioni_ = 0;
    tentativi_ = 0;
    const double grezzo_re = re, grezzo_im = im;
    re = arrotonda18(re);
    im = arrotonda18(im);
    // With one degree left the root is real.
    if (grado_ <= 1) im = 0;
    // A found root whose imaginary part is only noise (a multiple real root
    // approached from off the axis, mostly at a raised level) is real: it is
    // divided out as x - re, never as a conjugate pair.
    if (im != 0 && modulo_prova >= 0) {
        double tolleranza = std::max(modulo_prova, kTolleranza[livello()]);
        bool rumore = std::fabs(im) <= 1e-10 * std::max(1.0, std::fabs(re));
        if (!rumore) {
            try {
                auto q = valuta(re, im);
                const double rel =
                    std::max(relativo(std::hypot(q[0], q[1]), scala_), kRelativa[livello()]);
                auto p = valuta(re, 0);
                const double modulo = std::hypot(p[0], p[1]);
                // Within the tolerance, or (for large terms) as close to a
                // root, in backward error, as the complex point.
                const double rel_reale = relativo(modulo, scala_);
                rumore = (modulo <= 10 * tolleranza && rel_reale <= kRelativaMassima[livello()]) ||
                         rel_reale <= 10 * rel;
            } catch (const rt::RuntimeError&) {
                rumore = false;
            }
        }
        if (rumore) im = 0;
    }
    // A root of a quotient carries the rounding of every division before it:
    // where it is not a root of the polynomial as typed to within rounding,
    // Newton's steps on that polynomial take it there (a typed root is used
    // as it is).
    if (modulo_prova >= 0) {
        const auto z = lucida({grezzo_re, im == 0 ? 0 : grezzo_im});
        re = arrotonda18(z.real());
        im = grado_ <= 1 ? 0 : arrotonda18(z.imag());
        // A part below 1e-13 is dropped as noise, unless the root is that
        // small itself: then dropping it would leave a point that is no root.
        const std::complex<double> intera(arrotonda18(z.real(), true),
                                          grado_ <= 1 ? 0 : arrotonda18(z.imag(), true));
        if (intera != std::complex<double>(re, im)) {
            const double senza = valore_di(a_, grado_, {re, im}).errore;
            const double con = valore_di(a_, grado_, intera).errore;
            if (senza > 10 * std::max(con, kRelativa[0])) {
                re = intera.real();
                im = intera.imag();
            }
        }
    }
    r.riga = grado_;
    r.re = re;
    r.im = im;
    r.complessa = im != 0;
    int n = grado_;
    // Zero roots still to come (a0 = a1 = ... = 0): dividing out another
    // root leaves them in the quotient, where rounding would make them tiny
    // roots that are none.
    int zeri = 0;
    while (zeri < n && a_[static_cast<std::size_t>(zeri)] == 0)
        ++zeri;
    if (re == 0 && !r.complessa) zeri = 0;
    const std::array<double, 17> prima = a_;
    if (!r.complessa) {
        if (n == 1) {
            r.esito = Esito::completo;
            return r;
        }
        quoziente_[n - 1] = a_[n];
        for (int k = n - 2; k >= 0; --k)
            quoziente_[k] = quoziente_[k + 1] * re + a_[k + 1];
        for (int k = 0; k <= n - 1; ++k)
            a_[k] = quoziente_[k];
        a_[n] = 0;
        grado_ = n - 1;
        z_re = z_im = 1;
        conv = {};
        if (scomposizione_) prodotto_fattori_ = -prodotto_fattori_ * re;
    } else {
        ultimo_re_ = re;
        const double s = re * re + im * im;
        for (int k = 0; k <= n - 2; ++k)
            a_[k] = a_[k + 2];
        a_[n] = a_[n - 1] = 0;
        for (int k = n - 2; k >= 0; --k)
            a_[k] = a_[k] + a_[k + 1] * 2 * re - a_[k + 2] * s;
        grado_ = n - 2;
        if (scomposizione_) prodotto_fattori_ *= s;
        if (grado_ == 0) {
            r.esito = Esito::completo;
            return r;
        }
    }
    if (modulo_prova >= 0) stabilizza(prima, n, re, im);
    for (int k = 0; k < zeri && k < grado_; ++k)
        a_[static_cast<std::size_t>(k)] = 0;
    quoziente16 = quoziente_[16];
    r.esito = Esito::radice;
    return r;
}

}  // namespace calc::equazioni
