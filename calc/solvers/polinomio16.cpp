#include "calc/solvers/polinomio16.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.h"

namespace calc::equazioni {

namespace {

const double kPi = 4 * std::atan(1.0);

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
// a large part keeps its digits.
double arrotonda18(double v) {
    double r = std::floor(v * 1e18 + 0.5) / 1e18;
    if (!std::isfinite(r)) r = v;
    if (std::fabs(r) < 1e-13) r = 0;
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
            if (iterazioni_ > 900 && std::fabs(passo_re) < 1e-13 && std::fabs(passo_im) < 1e-13 &&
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
            for (int k = 1; k <= grado_; ++k) {
                somma_termine(a_[k], std::pow(rz, k), k * tz, p_re, p_im);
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
                if (modulo_prova <= kTolleranza[0] || modulo_prova <= kTolleranza[livello()])
                    return accetta(prova_re, prova_im, modulo_prova);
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

Polinomio16::Passo Polinomio16::accetta(double re, double im, double modulo_prova) {
    Passo r;
    iterazioni_ = 0;
    tentativi_ = 0;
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
                auto p = valuta(re, 0);
                rumore = std::hypot(p[0], p[1]) <= 10 * tolleranza;
            } catch (const rt::RuntimeError&) {
                rumore = false;
            }
        }
        if (rumore) im = 0;
    }
    r.riga = grado_;
    r.re = re;
    r.im = im;
    r.complessa = im != 0;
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
    quoziente16 = quoziente_[16];
    r.esito = Esito::radice;
    return r;
}

}  // namespace calc::equazioni
