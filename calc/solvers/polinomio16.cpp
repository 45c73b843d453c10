#include "calc/solvers/polinomio16.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "calc/solvers/insieme_radici.h"
#include "platform/runtime/errors.h"

namespace calc::equazioni {

namespace {

// A constant, not computed at start: other files' static objects may use it
// before dynamic initialisation reaches this file (4 atan(1) to the bit).
constexpr double kPi = 3.141592653589793;

// |P(z')| accepted at precision level 0 to 4.
constexpr double kTolleranza[] = {1e-14, 1e-12, 1e-9, 1e-6, 1e-3};

// Start values after a stalled search and after a run-time failure.
constexpr double kRipartenza[3][2] = {{1, 0.5}, {0.4, 0.6}, {0.4, 1.1}};
constexpr double kRipartenzaErrore[3][2] = {{1, 0.5}, {0.4, 0.6}, {0.5, 1}};

double finito(double v) {
    if (!std::isfinite(v)) rt::raise(rt::kOverflow);
    return v;
}

// A part rounded to 18 decimals, Int(v * 10^18 + 0.5) / 10^18, on doubles:
// a large part keeps its digits. Below 1e-4 the 18 decimals would keep
// fewer than the 15 significant digits a number is shown with, and cut
// digits of the root: such a part is kept as found. A part below 1e-13
// becomes 0 unless `piccoli` (the caller keeps it when 0 is no root, or
// has been shown as often as it is one).
double arrotonda18(double v, bool piccoli = false) {
    double r = std::floor(v * 1e18 + 0.5) / 1e18;
    if (!std::isfinite(r) || std::fabs(v) < 1e-4) r = v;
    if (std::fabs(r) < 1e-13 && !piccoli) r = 0;
    return r;
}

// Backward error a shown root may have: far above the rounding of a root
// found to the last bit (about the degree times the unit roundoff), far
// below any point that is not a root.
constexpr double kAccettazione = 1e-12;

using L = long double;
using CL = std::complex<long double>;

// |P(x)| / sum |a_k| |x|^k in extended precision (0 when every term is 0).
L errore_all_indietro(const std::array<double, 17>& a, int n, CL x) {
    CL p = 0;
    L scala = 0;
    const L r = std::abs(x);
    for (int k = n; k >= 0; --k) {
        const L c = a[static_cast<std::size_t>(k)];
        p = p * x + c;
        scala = scala * r + std::fabs(c);
    }
    if (scala == 0) return 0;
    const L e = std::abs(p) / scala;
    return std::isfinite(e) ? e : std::numeric_limits<L>::infinity();
}

}  // namespace

Polinomio16::Polinomio16(Agganci agganci) : agganci_(std::move(agganci)) {}

// A step-by-step run searches as a run at once does, its level rising the
// same way, so that both show one answer. Computed ahead, it tells its
// window each level as it shows the step that reached it (prossimo).
int Polinomio16::livello() const {
    int l = agganci_.livello && !scomposizione_ ? agganci_.livello() : livello_;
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
    for (int k = 1; k <= grado_; ++k)
        somma_termine(a_[k], std::pow(rz, k), k * tz, s_re, s_im);
    return {finito(s_re), finito(s_im)};
}

void Polinomio16::ricomincia(double re, double im) {
    z_re = re;
    z_im = im;
    passo_re = passo_im = 1;
    conv = {};
    ++ripartenze_;
}

bool Polinomio16::inizia(const std::array<double, 17>& a, bool scomposizione) {
    // Nothing of an earlier run, finished or stopped while it waited, is
    // carried into this one: its steps computed ahead, its roots shown and
    // those kept to show belong to its polynomial.
    anticipati_.clear();
    a_ = a;
    grado_ = 0;
    nuovo_riferimento();
    a0_iniziale_ = a[0];
    prodotto_fattori_ = 1;
    iterazioni_ = tentativi_ = ripartenze_ = 0;
    interrotto_ = false;
    scomposizione_ = scomposizione;
    livello_ = agganci_.livello ? std::clamp(agganci_.livello(), 0, 4) : 0;
    livello_detto_ = livello_;
    conv = {};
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
    z_re = z_im = 1;
    grado_riferimento_ = grado_;
    return true;
}

std::span<const double> Polinomio16::coefficienti_di_riferimento() const {
    return {riferimento_.data(), static_cast<std::size_t>(grado_riferimento_) + 1};
}

void Polinomio16::nuovo_riferimento() {
    riferimento_ = a_;
    grado_riferimento_ = grado_;
    mostrate_.clear();
    riserva_.clear();
    oltre_.clear();
}

Polinomio16::Passo Polinomio16::prossimo(std::optional<std::array<double, 2>> data) {
    const Passo passo = passo_successivo(data);
    // A run at once tells the level as its search raises it; a step-by-step
    // run, computed ahead, with the step that reached it, and again where the
    // list was changed while it waited (the run goes on at its own level).
    if (scomposizione_ &&
        (livello_ != livello_detto_ || (agganci_.livello && agganci_.livello() != livello_))) {
        livello_detto_ = livello_;
        if (agganci_.alzato) agganci_.alzato(livello_);
    }
    return passo;
}

Polinomio16::Passo Polinomio16::passo_successivo(std::optional<std::array<double, 2>> data) {
    if (data) {
        // A typed root is divided out as it is; what remains to solve is the
        // quotient it leaves, and later roots are checked against that.
        Radice x = candidata((*data)[0], (*data)[1], -1, true);
        anticipati_.clear();
        Passo r = dividi(x);
        nuovo_riferimento();
        return r;
    }
    if (anticipati_.empty() && riserva_.empty()) {
        if (!oltre_.empty()) return oltre_il_massimo();
        anticipa();
        if (anticipati_.empty() && riserva_.empty() && !oltre_.empty()) return oltre_il_massimo();
    }
    if (!anticipati_.empty()) return ripeti();
    return da_riserva();
}

Polinomio16::Passo Polinomio16::prossimo_iterato() {
    if (!riserva_.empty()) return da_riserva();
    Passo trovato = cerca();
    if (trovato.esito == Esito::interrotto) return trovato;
    if (trovato.esito == Esito::radice) {
        // The point as the iteration gives it; if rounding a tiny part to 0
        // made it no root, the point with that part kept.
        Radice x = candidata(trovato.re, trovato.im, modulo_trovato_, false);
        if (vera_radice(x.re, x.im)) return dividi(x);
        Radice intera = candidata(trovato.re, trovato.im, modulo_trovato_, true);
        if ((intera.re != x.re || intera.im != x.im) && vera_radice(intera.re, intera.im))
            return dividi(intera);
    }
    if (prepara_riserva()) return da_riserva();
    if (trovato.esito == Esito::errore) return trovato;
    Passo fine;
    fine.esito = Esito::non_trovata;
    return fine;
}

// An iteration that ends where it began (the same point, the same angle
// kept for 0 + 0i, no restart, the same level) is a stall: every iteration
// after it repeats it to the bit, until the count of iterations raises the
// level or the budget ends the search. Those repeats are counted at once,
// with one turn of the event loop, instead of being run.
void Polinomio16::salta_stallo(const Stallo& inizio) {
    const Stallo fine{z_re, z_im, conv.modulo, conv.angolo, ripartenze_, livello()};
    if (std::memcmp(&inizio, &fine, sizeof inizio) != 0) return;
    const int l = fine.livello;
    long salto = kBudgetIterazioni - tentativi_;
    if (std::fabs(passo_re) < 1e-13 && std::fabs(passo_im) < 1e-13 && l < 4)
        salto = std::min<long>(salto, 901 - iterazioni_);
    if (salto <= 0) return;
    iterazioni_ += static_cast<int>(salto);
    tentativi_ += static_cast<int>(salto);
    if (agganci_.turno) agganci_.turno();
}

Polinomio16::Passo Polinomio16::cerca() {
    auto fermo = [&] { return agganci_.fermato && agganci_.fermato(); };
    Passo fine;
    while (true) {
        try {
            int l = livello();
            if (iterazioni_ > 900 && std::fabs(passo_re) < 1e-13 && std::fabs(passo_im) < 1e-13 &&
                l < 4) {
                livello_ = l + 1;
                if (agganci_.alzato && !scomposizione_) agganci_.alzato(l + 1);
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
            const Stallo inizio{z_re, z_im, conv.modulo, conv.angolo, ripartenze_, livello()};

            // P(z) and P'(z) in the polar form of z.
            parte_re = z_re;
            parte_im = z_im;
            a_polare();
            const double rz = conv.modulo, tz = conv.angolo;
            p_re = a_[0];
            p_im = 0;
            d_re = grado_ >= 1 ? a_[1] : 0;
            d_im = 0;
            // Term k of P' has the angle of term k - 1 of P (and a modulus of
            // the same sign), so it reuses that term's cosine and sine: the
            // same values, to the bit, as converting it on its own.
            double potenza = 0, coseno = 0, seno = 0, ultimo_angolo = 0;
            for (int k = 1; k <= grado_; ++k) {
                const double a = a_[static_cast<std::size_t>(k)];
                if (k >= 2) {
                    double modulo = k * potenza;
                    if (modulo < 0) modulo = -modulo;
                    d_re += a * (modulo * coseno);
                    d_im += a * (modulo * seno);
                }
                potenza = std::pow(rz, k);
                double modulo = potenza, angolo = k * tz;
                if (modulo < 0) {
                    modulo = -modulo;
                    angolo += 180;
                }
                const double r = angolo * kPi / 180;
                coseno = std::cos(r);
                seno = std::sin(r);
                p_re += a * (modulo * coseno);
                p_im += a * (modulo * seno);
                // The angle the last conversion leaves (kept when P is 0):
                // that of term 1 of P, or of the last term of P', which is
                // the angle of term n - 1 of P.
                if (k == 1 || k == grado_ - 1) ultimo_angolo = angolo;
            }
            conv.angolo = ultimo_angolo;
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
                if (modulo_prova <= kTolleranza[0] || modulo_prova <= kTolleranza[livello()]) {
                    iterazioni_ = 0;
                    tentativi_ = 0;
                    modulo_trovato_ = modulo_prova;
                    fine.re = prova_re;
                    fine.im = prova_im;
                    return fine;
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
                salta_stallo(inizio);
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

// The root as shown: each part rounded, with one degree left real, and an
// imaginary part that is only noise dropped (a multiple real root approached
// from off the axis, mostly at a raised level: it is divided out as x - re,
// never as a conjugate pair). `modulo_prova` is |P| at the point, negative
// for a typed root. With `piccoli` no part is dropped for being small (a
// root that small is no noise when 0 is not a root).
Polinomio16::Radice Polinomio16::candidata(double re, double im, double modulo_prova,
                                           bool piccoli) {
    re = arrotonda18(re, piccoli);
    im = arrotonda18(im, piccoli);
    if (grado_ <= 1) im = 0;
    if (im != 0 && modulo_prova >= 0) {
        double tolleranza = std::max(modulo_prova, kTolleranza[livello()]);
        bool rumore = std::fabs(im) <= 1e-10 * std::max(1.0, std::fabs(re));
        if (!rumore) {
            try {
                auto p = valuta(re, 0);
                rumore = std::hypot(p[0], p[1]) <= 10 * tolleranza;
            } catch (const rt::RuntimeError&) {
                rumore = false;
            }
        }
        if (rumore) im = 0;
    }
    return {re, im, im != 0};
}

bool Polinomio16::vera_radice(double re, double im) const {
    if (!std::isfinite(re) || !std::isfinite(im)) return false;
    if (re == 0 && im == 0) {
        // 0 passes on any polynomial whose constant term is 0, so it is
        // checked on the quotient the zeros already shown leave (the
        // reference divided by x once for each): a root as often as the
        // reference's lowest coefficients are 0, never more.
        const auto zeri = std::count(mostrate_.begin(), mostrate_.end(), std::complex<double>());
        return zeri < grado_riferimento_ && riferimento_[static_cast<std::size_t>(zeri)] == 0;
    }
    return errore_all_indietro(riferimento_, grado_riferimento_, CL(re, im)) <= kAccettazione;
}

// Shows the root in the rows of the degree still to solve and divides it out
// of the working polynomial.
Polinomio16::Passo Polinomio16::dividi(Radice x) {
    Passo r;
    iterazioni_ = 0;
    tentativi_ = 0;
    const double re = x.re, im = x.im;
    r.complessa = x.complessa;
    mostrate_.emplace_back(re, im);
    if (r.complessa) mostrate_.emplace_back(re, -im);
    r.riga = grado_;
    r.re = re;
    r.im = im;
    int n = grado_;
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
        fattore_diviso(re, 0, false);
    } else {
        ultimo_re_ = re;
        const double s = re * re + im * im;
        for (int k = 0; k <= n - 2; ++k)
            a_[k] = a_[k + 2];
        a_[n] = a_[n - 1] = 0;
        for (int k = n - 2; k >= 0; --k)
            a_[k] = a_[k] + a_[k + 1] * 2 * re - a_[k + 2] * s;
        grado_ = n - 2;
        fattore_diviso(re, im, true);
        if (grado_ == 0) {
            r.esito = Esito::completo;
            return r;
        }
    }
    quoziente16 = quoziente_[16];
    r.esito = Esito::radice;
    return r;
}

namespace {

// P(x) / P'(x) for b_0 + ... + b_m x^m, and the backward error at x; for
// |x| > 1 through the reversed polynomial in 1/x, so no power of a large x
// overflows.
CL correzione(const std::vector<L>& b, CL x, L& errore) {
    const int m = static_cast<int>(b.size()) - 1;
    CL p = 0, d = 0;
    L scala = 0;
    if (std::abs(x) <= 1) {
        const L r = std::abs(x);
        for (int k = m; k >= 0; --k) {
            d = d * x + p;
            p = p * x + b[static_cast<std::size_t>(k)];
            scala = scala * r + std::fabs(b[static_cast<std::size_t>(k)]);
        }
        errore = std::abs(p) / scala;
        return p / d;
    }
    const CL w = L(1) / x;
    const L r = std::abs(w);
    for (int k = 0; k <= m; ++k) {
        d = d * w + p;
        p = p * w + b[static_cast<std::size_t>(k)];
        scala = scala * r + std::fabs(b[static_cast<std::size_t>(k)]);
    }
    errore = std::abs(p) / scala;
    // P(x) = x^m q(w), P'(x) = x^(m-1) (m q(w) - w q'(w)).
    return x * p / (static_cast<L>(m) * p - w * d);
}

// A value carried as an unevaluated sum hi + lo of two extended doubles:
// about twice their digits, so that the polynomial's value near a cluster of
// roots is not lost in the rounding of its terms.
struct Doppio {
    L hi = 0, lo = 0;
};

Doppio somma_esatta(L a, L b) {
    const L s = a + b, v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}

Doppio normale(L hi, L lo) {
    const L s = hi + lo;
    return {s, lo - (s - hi)};
}

// a * b exactly, by splitting each factor in halves of 32 bits.
Doppio prodotto_esatto(L a, L b) {
    constexpr L kTaglio = 4294967297.0L;  // 2^32 + 1
    const L p = a * b;
    const L ca = kTaglio * a, cb = kTaglio * b;
    const L ah = ca - (ca - a), al = a - ah, bh = cb - (cb - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Doppio operator+(Doppio x, Doppio y) {
    const Doppio s = somma_esatta(x.hi, y.hi);
    return normale(s.hi, s.lo + x.lo + y.lo);
}

Doppio operator*(Doppio x, L y) {
    const Doppio p = prodotto_esatto(x.hi, y);
    return normale(p.hi, p.lo + x.lo * y);
}

Doppio operator-(Doppio x) {
    return {-x.hi, -x.lo};
}

// As correzione(), with P evaluated in twice the digits.
CL correzione_fine(const std::vector<L>& b, CL x, L& errore) {
    const int m = static_cast<int>(b.size()) - 1;
    const bool inversa = std::abs(x) > 1;
    const CL v = inversa ? L(1) / x : x;
    const L r = std::abs(v);
    Doppio p_re, p_im;
    CL p = 0, d = 0;
    L scala = 0;
    for (int i = 0; i <= m; ++i) {
        const L c = b[static_cast<std::size_t>(inversa ? i : m - i)];
        d = d * v + p;
        const Doppio re = p_re * v.real() + -(p_im * v.imag()) + Doppio{c, 0};
        p_im = p_re * v.imag() + p_im * v.real();
        p_re = re;
        p = CL(p_re.hi, p_im.hi);
        scala = scala * r + std::fabs(c);
    }
    errore = std::abs(p) / scala;
    if (!inversa) return p / d;
    return x * p / (static_cast<L>(m) * p - v * d);
}

// How far the i-th point of a search is turned, i times this in modulus
// (relative) and in angle: it moves a start point, and bounds no result.
constexpr L kScosta = 1e-10L;

// Start points for the roots of b_0 + ... + b_m y^m (y = x / 2^s): the
// points of a search that found them all (none 0, as many as m), each turned
// a little off the axis and off its mirror image, so that the corrections can
// reach a pair the search showed as real roots and no two points coincide;
// else points on the circles that the coefficients' sizes give (the upper
// convex hull of (k, log |b_k|)).
std::vector<CL> punti_di_partenza(const std::vector<L>& b, int m, int s,
                                  const std::vector<std::complex<double>>& partenze) {
    std::vector<CL> z;
    for (std::complex<double> x : partenze)
        if (x != std::complex<double>())
            z.push_back(CL(std::ldexp(L(x.real()), -s), std::ldexp(L(x.imag()), -s)) *
                        std::polar(L(1) + kScosta * static_cast<L>(z.size() + 1),
                                   kScosta * static_cast<L>(z.size() + 1)));
    if (static_cast<int>(z.size()) == m) return z;
    z.clear();
    std::vector<int> involucro;
    auto logaritmo = [&](int k) { return std::log(std::fabs(b[static_cast<std::size_t>(k)])); };
    for (int k = 0; k <= m; ++k) {
        if (b[static_cast<std::size_t>(k)] == 0) continue;
        while (involucro.size() >= 2) {
            const int i = involucro[involucro.size() - 2], j = involucro.back();
            // j lies on or below the line from i to k: not on the upper hull.
            if ((logaritmo(j) - logaritmo(i)) * (k - i) <= (logaritmo(k) - logaritmo(i)) * (j - i))
                involucro.pop_back();
            else
                break;
        }
        involucro.push_back(k);
    }
    const L due_pi = 2 * static_cast<L>(kPi);
    for (std::size_t h = 1; h < involucro.size(); ++h) {
        const int i = involucro[h - 1], j = involucro[h];
        const L raggio = std::exp((logaritmo(i) - logaritmo(j)) / (j - i));
        for (int t = 0; t < j - i; ++t)
            z.push_back(std::polar(raggio, due_pi * t / (j - i) + due_pi * i / m + 0.4L));
    }
    return z;
}

// All roots of a_0 + ... + a_n x^n (a_n not 0), zero roots exactly, the
// others by simultaneous Newton corrections (each root's step divided by
// 1 - N sum 1 / (z_i - z_j), so that the roots repel one another) in extended
// precision, from the points a search found or from start points on
// circles (punti_di_partenza). Empty when a root is not finite.
std::vector<CL> tutte_le_radici(const std::array<double, 17>& a, int n, bool scalata = false,
                                const std::vector<std::complex<double>>& partenze = {}) {
    std::vector<CL> radici;
    int zeri = 0;
    while (zeri < n && a[static_cast<std::size_t>(zeri)] == 0)
        ++zeri;
    radici.assign(static_cast<std::size_t>(zeri), CL(0));
    const int m = n - zeri;
    if (m == 0) return radici;
    // Scaled, the roots are those of x = 2^s y, s chosen so that the
    // geometric mean of the |y| is near 1: the powers of the search stay far
    // from the ends of the range however large or small the roots.
    const L primo = a[static_cast<std::size_t>(zeri)], ultimo = a[static_cast<std::size_t>(n)];
    const int s = scalata ? static_cast<int>(std::lround(
                                (std::log2(std::fabs(primo)) - std::log2(std::fabs(ultimo))) / m))
                          : 0;
    std::vector<L> b(static_cast<std::size_t>(m + 1));
    for (int k = 0; k <= m; ++k)
        b[static_cast<std::size_t>(k)] =
            std::ldexp(L(a[static_cast<std::size_t>(k + zeri)]), s * k);
    std::vector<CL> z = punti_di_partenza(b, m, s, partenze);
    auto newton = [&](CL x, L& errore) {
        return scalata ? correzione_fine(b, x, errore) : correzione(b, x, errore);
    };
    const L limite = 8 * m * std::numeric_limits<L>::epsilon();
    std::vector<bool> fermi(static_cast<std::size_t>(m), false);
    for (int giro = 0; giro < 500; ++giro) {
        bool tutti = true;
        for (int i = 0; i < m; ++i) {
            if (fermi[static_cast<std::size_t>(i)]) continue;
            CL& x = z[static_cast<std::size_t>(i)];
            L errore = 0;
            const CL q = newton(x, errore);
            // Scaled, a root goes on until its step ends: in a cluster a
            // point has a small backward error well before it is the root.
            if (errore <= limite && (!scalata || errore == 0)) {
                fermi[static_cast<std::size_t>(i)] = true;
                continue;
            }
            CL somma = 0;
            for (int j = 0; j < m; ++j)
                if (j != i) somma += L(1) / (x - z[static_cast<std::size_t>(j)]);
            const CL passo = q / (L(1) - q * somma);
            x -= passo;
            // Finite in extended precision: a root a double cannot hold (or
            // its scaled value) is kept, to be left out of the rows shown.
            if (!std::isfinite(x.real()) || !std::isfinite(x.imag())) return {};
            if (std::abs(passo) <= std::numeric_limits<L>::epsilon() * std::abs(x))
                fermi[static_cast<std::size_t>(i)] = true;
            else
                tutti = false;
        }
        if (tutti) break;
    }
    for (const CL& y : z)
        radici.emplace_back(std::ldexp(y.real(), s), std::ldexp(y.imag(), s));
    return radici;
}

}  // namespace

// The remaining roots, found from the polynomial every root is checked
// against: its roots less those already shown (each shown root takes the
// nearest), as real roots and conjugate pairs that pass the check, smallest
// first. The working polynomial becomes the product of their factors.
bool Polinomio16::prepara_riserva() {
    std::vector<CL> tutte = tutte_le_radici(riferimento_, grado_riferimento_);
    if (static_cast<int>(tutte.size()) != grado_riferimento_) return false;
    std::vector<std::complex<double>> punti;
    for (const CL& x : tutte)
        punti.emplace_back(static_cast<double>(x.real()), static_cast<double>(x.imag()));
    for (std::complex<double> x : mostrate_) {
        if (punti.empty()) return false;
        auto vicino = std::min_element(punti.begin(), punti.end(), [&](auto p, auto q) {
            return std::abs(p - x) < std::abs(q - x);
        });
        punti.erase(vicino);
    }
    if (static_cast<int>(punti.size()) != grado_) return false;
    // As real roots and conjugate pairs, by the rule every solver shares.
    std::vector<Radice> radici;
    for (const Gruppo& g : in_coppie(std::vector<CL>(punti.begin(), punti.end())))
        in_righe(g, static_cast<double>(g.x.real()), static_cast<double>(g.x.imag()), radici);
    for (const Radice& x : radici)
        if (!vera_radice(x.re, x.im)) return false;
    dal_piu_piccolo(radici.begin(), radici.end());
    riserva_ = radici;
    return true;
}

void Polinomio16::in_righe(const Gruppo& g, double re, double im, std::vector<Radice>& righe) {
    if (g.coppia && im != 0) {
        righe.push_back({re, im, true});
        return;
    }
    for (int volte = 0; volte < (g.coppia ? 2 : 1); ++volte)
        righe.push_back({re, 0, false});
}

void Polinomio16::dal_piu_piccolo(std::vector<Radice>::iterator da,
                                  std::vector<Radice>::iterator a) {
    std::stable_sort(da, a, [](const Radice& x, const Radice& y) {
        return std::hypot(x.re, x.im) < std::hypot(y.re, y.im);
    });
}

// The next root of the reserve, shown in the rows of the degree still to
// solve; in a step-by-step run, which shows it, the working polynomial
// becomes the leading coefficient times the factors of the roots after it.
void Polinomio16::fattore_diviso(double re, double im, bool coppia) {
    if (!scomposizione_) return;
    if (coppia)
        prodotto_fattori_ *= L(re) * re + L(im) * im;
    else
        prodotto_fattori_ = -prodotto_fattori_ * re;
}

Polinomio16::Passo Polinomio16::da_riserva() {
    Passo r;
    if (riserva_.empty()) {
        r.esito = Esito::non_trovata;
        return r;
    }
    const Radice x = riserva_.front();
    riserva_.erase(riserva_.begin());
    iterazioni_ = tentativi_ = 0;
    r.riga = grado_;
    r.re = x.re;
    r.im = x.im;
    r.complessa = x.complessa;
    mostrate_.emplace_back(x.re, x.im);
    if (x.complessa) {
        mostrate_.emplace_back(x.re, -x.im);
        ultimo_re_ = x.re;
        fattore_diviso(x.re, x.im, true);
    } else {
        z_re = z_im = 1;
        conv = {};
        fattore_diviso(x.re, 0, false);
    }
    grado_ -= x.complessa ? 2 : 1;
    r.esito = grado_ == 0 ? Esito::completo : Esito::radice;
    // The quotient only a step-by-step run shows.
    if (!scomposizione_) return r;
    std::vector<CL> c{CL(a_[static_cast<std::size_t>(grado_ + (x.complessa ? 2 : 1))])};
    for (const Radice& y : riserva_) {
        for (int volte = 0; volte < (y.complessa ? 2 : 1); ++volte) {
            const CL radice(y.re, volte ? -y.im : y.im);
            std::vector<CL> n(c.size() + 1, CL(0));
            for (std::size_t i = 0; i < c.size(); ++i) {
                n[i + 1] += c[i];
                n[i] -= radice * c[i];
            }
            c = n;
        }
    }
    for (const CL& radice : oltre_) {
        std::vector<CL> n(c.size() + 1, CL(0));
        for (std::size_t i = 0; i < c.size(); ++i) {
            n[i + 1] += c[i];
            n[i] -= radice * c[i];
        }
        c = n;
    }
    a_.fill(0);
    for (std::size_t k = 0; k < c.size() && k < a_.size(); ++k)
        a_[k] = static_cast<double>(c[k].real());
    return r;
}

namespace {

// Newton's steps on the polynomial as typed, each kept only when it lowers
// the backward error and stays within half the distance to the nearest
// other root (a step that leaves for a neighbour's place is no polish).
void rifinisci(const std::vector<L>& b, std::vector<Gruppo>& gruppi) {
    for (std::size_t i = 0; i < gruppi.size(); ++i) {
        L distanza = std::numeric_limits<L>::infinity();
        for (std::size_t j = 0; j < gruppi.size(); ++j) {
            if (j != i) distanza = std::min(distanza, std::abs(gruppi[j].x - gruppi[i].x));
            if (gruppi[j].coppia)
                distanza = std::min(distanza, std::abs(std::conj(gruppi[j].x) - gruppi[i].x));
        }
        // Each step's correction at the new point is the next step's.
        L prima = 0;
        CL h = correzione_fine(b, gruppi[i].x, prima);
        for (int passo = 0; passo < 4; ++passo) {
            const CL x = gruppi[i].x;
            const CL y = gruppi[i].coppia && x.imag() != 0 ? x - h : CL(x.real() - h.real(), 0);
            if (!std::isfinite(y.real()) || !std::isfinite(y.imag())) break;
            if (std::abs(y - x) >= distanza / 2) break;
            L dopo = 0;
            const CL h_dopo = correzione_fine(b, y, dopo);
            if (!(dopo < prima)) break;
            gruppi[i].x = y;
            prima = dopo;
            h = h_dopo;
        }
    }
}

}  // namespace

// Where no set rebuilds the polynomial (a multiple root, fixed only to a
// root of the rounding), each root is still taken as near as its own
// conditioning allows: Newton's steps on the polynomial every root is checked
// against, evaluated in twice the extended digits, move a simple root to its
// last units, and a root of a cluster only while its backward error falls and
// it stays nearer to where it was than to its neighbours. A 0 stays: it is a
// root exactly as often as it is shown.
void Polinomio16::lucida(std::vector<Radice>& righe) const {
    int zeri = 0;
    while (zeri < grado_riferimento_ && riferimento_[static_cast<std::size_t>(zeri)] == 0)
        ++zeri;
    std::vector<L> b;
    for (int k = zeri; k <= grado_riferimento_; ++k)
        b.push_back(riferimento_[static_cast<std::size_t>(k)]);
    std::vector<Gruppo> gruppi;
    std::vector<std::size_t> di;
    for (std::size_t i = 0; i < righe.size(); ++i)
        if (righe[i].re != 0 || righe[i].im != 0) {
            gruppi.push_back({CL(righe[i].re, righe[i].im), righe[i].complessa, i, i});
            di.push_back(i);
        }
    rifinisci(b, gruppi);
    for (std::size_t g = 0; g < gruppi.size(); ++g) {
        Radice& x = righe[di[g]];
        const double re = static_cast<double>(gruppi[g].x.real()) + 0.0;
        const double im = static_cast<double>(gruppi[g].x.imag()) + 0.0;
        if (!std::isfinite(re) || !std::isfinite(im) || (x.complessa && im == 0)) continue;
        x.re = re;
        x.im = x.complessa ? im : 0;
    }
}

// The search's rows for a set corrected together from the search's points
// (`punti`, pairs as two points; `radici` the corrected roots in the
// order of their start points, `gruppi` those as real roots and pairs): each
// point's nearest corrected root, when no two points share one, and the
// search's real roots and pairs are real roots and pairs of the set. Empty
// when they are not, or when the search showed a 0 (its start points were
// then not the search's): the set is then shown smallest first.
std::vector<Polinomio16::Posto> Polinomio16::ordine_della_ricerca(
    const std::vector<std::complex<double>>& punti, const std::vector<CL>& radici,
    const std::vector<Gruppo>& gruppi) {
    if (punti.size() != radici.size() ||
        std::count(punti.begin(), punti.end(), std::complex<double>()) != 0)
        return {};
    std::vector<std::size_t> gruppo_di(radici.size(), gruppi.size());
    for (std::size_t g = 0; g < gruppi.size(); ++g)
        gruppo_di[gruppi[g].da] = gruppo_di[gruppi[g].con] = g;
    std::vector<std::size_t> vicina(punti.size());
    std::vector<bool> presa(radici.size(), false);
    for (std::size_t i = 0; i < punti.size(); ++i) {
        const CL p(punti[i].real(), punti[i].imag());
        std::size_t j = 0;
        for (std::size_t k = 1; k < radici.size(); ++k)
            if (std::norm(radici[k] - p) < std::norm(radici[j] - p)) j = k;
        if (presa[j] || gruppo_di[j] == gruppi.size()) return {};
        presa[j] = true;
        vicina[i] = j;
    }
    std::vector<Posto> ordine;
    for (std::size_t i = 0; i < punti.size(); ++i) {
        const std::size_t g = gruppo_di[vicina[i]];
        const bool coppia = punti[i].imag() != 0;
        // A pair as the set shows it (prendi_insieme): its imaginary part a
        // double.
        if (coppia != (gruppi[g].coppia && static_cast<double>(gruppi[g].x.imag()) != 0)) return {};
        if (coppia && (i + 1 == punti.size() || gruppo_di[vicina[i + 1]] != g)) return {};
        ordine.push_back({g, punti[i].imag() < 0});
        if (coppia) ++i;
    }
    return ordine;
}

// A set of roots found all at once (0 `zeri` times, then the groups) as
// doubles: 0 as often as it is a root first, then the others smallest
// first, then the roots too small for a double, as 0 -- or, given the
// search's `ordine` and with no such 0, in the rows of the search. Roots
// beyond the largest double are kept aside: the others are shown, and the
// run then ends in an overflow. Taken when the set rebuilds the polynomial,
// or when it stands nearer to it than `migliore`, which it then becomes.
bool Polinomio16::prendi_insieme(const std::vector<Gruppo>& gruppi, std::size_t zeri,
                                 long double& migliore, const std::vector<Posto>& ordine) {
    std::vector<Radice> radici(zeri), svanite;
    std::vector<CL> punti(zeri), oltre;
    for (const Gruppo& g : gruppi) {
        // A part below the smallest double is 0 (never -0).
        const double re = static_cast<double>(g.x.real()) + 0.0;
        const double im = static_cast<double>(g.x.imag()) + 0.0;
        if (!std::isfinite(re) || !std::isfinite(im)) {
            for (int volte = 0; volte < (g.coppia ? 2 : 1); ++volte)
                oltre.push_back(volte ? std::conj(g.x) : g.x);
            continue;
        }
        std::vector<Radice>& dove = re == 0 && im == 0 ? svanite : radici;
        const std::size_t prima = dove.size();
        in_righe(g, re, im, dove);
        for (std::size_t i = prima; i < dove.size(); ++i) {
            punti.emplace_back(dove[i].re, dove[i].im);
            if (dove[i].complessa) punti.emplace_back(dove[i].re, -dove[i].im);
        }
    }
    punti.insert(punti.end(), oltre.begin(), oltre.end());
    const L scarto = scarto_insieme(coefficienti_di_riferimento(), punti);
    if (!(scarto <= 1 || scarto < migliore)) return false;
    if (!ordine.empty() && zeri == 0 && svanite.empty() && oltre.empty()) {
        radici.clear();
        for (const Posto& p : ordine) {
            const Gruppo& g = gruppi[p.gruppo];
            const double re = static_cast<double>(g.x.real()) + 0.0;
            const double im = static_cast<double>(g.x.imag()) + 0.0;
            radici.push_back(g.coppia && im != 0 ? Radice{re, p.sotto ? -im : im, true}
                                                 : Radice{re, 0, false});
        }
    } else {
        dal_piu_piccolo(radici.begin() + static_cast<std::ptrdiff_t>(zeri), radici.end());
    }
    radici.insert(radici.end(), svanite.begin(), svanite.end());
    riserva_ = radici;
    oltre_ = oltre;
    migliore = scarto;
    return scarto <= 1;
}

// The whole set of roots of the polynomial every root is checked against,
// found all at once from the points of a search that found them all
// (`partenze`), corrected together in extended precision: taken when it
// rebuilds the polynomial (in the search's rows where each point led to a
// root of its own), or when it stands nearer than `migliore`, which it then
// becomes. True when it rebuilds it.
bool Polinomio16::dai_punti_della_ricerca(long double& migliore,
                                          const std::vector<std::complex<double>>& partenze) {
    const int n = grado_riferimento_;
    const std::vector<CL> tutte = tutte_le_radici(riferimento_, n, false, partenze);
    if (static_cast<int>(tutte.size()) != n) return false;
    const auto zeri = std::count(tutte.begin(), tutte.end(), CL(0));
    const std::vector<CL> altre(tutte.begin() + zeri, tutte.end());
    const std::vector<Gruppo> gruppi = in_coppie(altre);
    return prendi_insieme(gruppi, static_cast<std::size_t>(zeri), migliore,
                          ordine_della_ricerca(partenze, altre, gruppi));
}

// The same from start points on circles, scaled, with the polynomial
// evaluated in twice the extended digits, polished on that polynomial (the
// polished roots first, then the roots as found).
bool Polinomio16::dai_cerchi(long double& migliore) {
    const int n = grado_riferimento_;
    const std::vector<CL> tutte = tutte_le_radici(riferimento_, n, true);
    if (static_cast<int>(tutte.size()) != n) return false;
    const auto zeri = std::count(tutte.begin(), tutte.end(), CL(0));
    const std::vector<CL> altre(tutte.begin() + zeri, tutte.end());
    std::vector<L> b;
    for (int k = static_cast<int>(zeri); k <= n; ++k)
        b.push_back(riferimento_[static_cast<std::size_t>(k)]);
    std::vector<Gruppo> grezze = in_coppie(altre);
    std::vector<Gruppo> rifinite = grezze;
    rifinisci(b, rifinite);
    for (const std::vector<Gruppo>* gruppi : {&rifinite, &grezze})
        if (prendi_insieme(*gruppi, static_cast<std::size_t>(zeri), migliore)) return true;
    return false;
}

bool Polinomio16::insieme_dai_cerchi() {
    const L nessuno = std::numeric_limits<L>::infinity();
    L migliore = nessuno;
    if (!dai_cerchi(migliore) && !(migliore < nessuno)) return false;
    if (migliore > 1) lucida(riserva_);
    return true;
}

bool Polinomio16::senza_ricerca() {
    return insieme_intero() && insieme_dai_cerchi();
}

// The run computed ahead on a copy. Its set is shown when it rebuilds the
// polynomial. Else, in this order, the first that does: the set corrected
// together from the search's points, the set found all at once from
// circles. Where none does, the one that stands nearest (the search's own
// roots polished one by one among them), its roots polished.
void Polinomio16::anticipa() {
    Polinomio16 copia = *this;
    std::vector<Anticipato> passi;
    while (true) {
        const Passo p = copia.prossimo_iterato();
        // A run at once shows its steps one after the other with nothing in
        // between: only the state its last step leaves is kept.
        passi.push_back({p, scomposizione_ || p.esito != Esito::radice
                                ? std::make_shared<Polinomio16>(copia)
                                : nullptr});
        if (p.esito != Esito::radice) break;
    }
    const Esito fine = passi.back().passo.esito;
    // The level the search reached: that of the roots found another way.
    // The steps given as the search found them each carry their own.
    livello_ = copia.livello_;
    const bool intero = insieme_intero();
    if (fine != Esito::completo) {
        if (fine != Esito::interrotto && intero && insieme_dai_cerchi()) return;
        anticipati_ = std::move(passi);
        return;
    }
    const std::span<const double> a = copia.coefficienti_di_riferimento();
    const L scarto = scarto_insieme(a, copia.mostrate_);
    if (scarto <= 1) {
        anticipati_ = std::move(passi);
        return;
    }
    L migliore = scarto;
    if (intero && (dai_punti_della_ricerca(migliore, copia.mostrate_) || dai_cerchi(migliore)))
        return;
    std::vector<Radice> righe;
    for (const Anticipato& x : passi)
        righe.push_back({x.passo.re, x.passo.im, x.passo.complessa});
    lucida(righe);
    std::vector<std::complex<double>> punti;
    for (const Radice& x : righe) {
        punti.emplace_back(x.re, x.im);
        if (x.complessa) punti.emplace_back(x.re, -x.im);
    }
    if (intero && migliore < std::min(scarto, scarto_insieme(a, punti))) {
        lucida(riserva_);
        return;
    }
    riserva_.clear();
    oltre_.clear();
    for (std::size_t i = 0; i < passi.size(); ++i) {
        passi[i].passo.re = righe[i].re;
        passi[i].passo.im = righe[i].im;
    }
    anticipati_ = std::move(passi);
}

// The end of a run whose other roots lie beyond the largest double.
Polinomio16::Passo Polinomio16::oltre_il_massimo() {
    oltre_.clear();
    Passo r;
    r.esito = Esito::errore;
    r.numero_errore = rt::kOverflow;
    return r;
}

// The next step computed ahead, with the state it left (a run at once keeps
// only its last step's).
Polinomio16::Passo Polinomio16::ripeti() {
    std::vector<Anticipato> resto = std::move(anticipati_);
    const Passo passo = resto.front().passo;
    std::shared_ptr<Polinomio16> dopo = std::move(resto.front().dopo);
    resto.erase(resto.begin());
    if (dopo) {
        Agganci agganci = std::move(agganci_);
        const int detto = livello_detto_;
        *this = std::move(*dopo);
        agganci_ = std::move(agganci);
        livello_detto_ = detto;
    }
    anticipati_ = std::move(resto);
    return passo;
}

}  // namespace calc::equazioni
