#include "calc/engine/logica/tvm.h"

#include <cmath>

#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc {
namespace {

constexpr int kMancaUnDato = 5;
constexpr int kErroreDiSegno = 6;
constexpr int kTassoFalse = 16;
constexpr int kTassoTroppoAlto = 18;

// Rate per period as a fraction; a rate of 0 is taken as 1e-10 so that the
// annuity factor (1 - (1+r)^-n)/r stays defined.
double tasso_unitario(const RegistriTvm& t) {
    return t.tasso == 0 ? 1e-10 : t.tasso / 100;
}

int segno(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// (1+r)^e, raising the run-time error of the platform when it fails.
double pot(double base, double esponente) {
    return rt::power(base, esponente);
}

// (1 + r a) PMT (1 - (1+r)^-k) / r
double termine_rate(const RegistriTvm& t, double r, double k) {
    return rt::div(rt::checked((1 + r * t.anticipato) * t.rata * (1 - pot(1 + r, -k))), r);
}

double intero(double v) {
    return std::floor(v);
}
double tronca(double v) {
    return std::trunc(v);
}

// Keeps the previous residual when the routine cannot evaluate it.
void valuta(RegistriTvm& t, double (*routine)(const RegistriTvm&), const EventiTvm& eventi) {
    if (eventi) eventi();
    try {
        t.residuo = routine(t);
    } catch (const rt::RuntimeError&) {
    }
}

EsitoTvm errore(const RegistriTvm& t, int codice) {
    EsitoTvm e;
    e.errore = codice;
    e.registri = t;
    return e;
}

EsitoTvm successo(const RegistriTvm& t, double x) {
    EsitoTvm e;
    e.registri = t;
    e.x = x;
    return e;
}

double potenza_dieci(int w) {
    return std::pow(10.0, w);
}

// Up-step of the searches: v + step cut to w decimals after a nudge of half a
// unit of the w-th decimal.
double passo_su(double v, double passo, int w) {
    double scala = potenza_dieci(w);
    return std::floor(0.5 / scala + scala * (v + passo)) / scala;
}

}  // namespace

double formula(const RegistriTvm& t) {
    double r = tasso_unitario(t);
    double k = intero(t.periodi);
    double v = t.val_futuro * pot(1 + r, -k) + t.val_attuale * pot(1 + r, t.periodi - k) +
               termine_rate(t, r, k);
    return rt::checked(v);
}

double formula1(const RegistriTvm& t) {
    double r = tasso_unitario(t);
    double v =
        t.val_futuro * pot(1 + r, -t.periodi) + t.val_attuale + termine_rate(t, r, t.periodi);
    return rt::checked(v);
}

double formula1Leas(const RegistriTvm& t) {
    double r = tasso_unitario(t);
    double c = t.canoni_anticipati;
    double v = t.val_futuro * pot(1 + r, -t.periodi) + t.val_attuale + c * t.rata +
               termine_rate(t, r, t.periodi - c);
    return rt::checked(v);
}

double formulaLeas(const RegistriTvm& t) {
    return formula1Leas(t);
}

EsitoTvm risolvi_periodi(const RegistriTvm& t, const EventiTvm& eventi) {
    int pv = segno(t.val_attuale), pmt = segno(t.rata), fv = segno(t.val_futuro);
    if ((pv == 0 && fv == pmt) || (fv == 0 && pv == pmt) || (fv == pv && pmt == fv)) {
        return errore(t, kErroreDiSegno);
    }
    if (t.tasso == 0 || (pmt == 0 && (pv == 0 || fv == 0))) return errore(t, kMancaUnDato);

    auto routine = t.modo_leasing == 1 ? &formula1Leas : &formula1;
    RegistriTvm s = t;
    s.periodi = 0;
    valuta(s, routine, eventi);

    // Steps of 10 towards the root, then back one step and ten times smaller
    // at each change of sign, down to 1e-14.
    bool positivo = s.residuo >= 0;
    double v = 10;
    int w = 0;
    long passi = 0;
    while (s.residuo != 0) {
        bool avanti = positivo ? s.residuo > 0 : s.residuo < 0;
        if (avanti) {
            double n = passo_su(s.periodi, v, w);
            // At the resolution of a double the root is found.
            if (n == s.periodi) break;
            s.periodi = n;
        } else {
            s.periodi -= v;
            w += 1;
            v /= 10;
        }
        if (v <= 1e-14) break;
        valuta(s, routine, eventi);
        if (s.periodi > kPeriodiMassimi || ++passi > kPassiMassimi) {
            return errore(t, kTassoTroppoAlto);
        }
    }
    double x = std::floor(1e13 * (s.periodi + 5e-14)) / 1e13;
    s.periodi = x;
    return successo(s, x);
}

EsitoTvm risolvi_tasso(const RegistriTvm& t, const EventiTvm& eventi) {
    int pv = segno(t.val_attuale), pmt = segno(t.rata), fv = segno(t.val_futuro);
    if ((pv == pmt && pmt == fv) || (pv == 0 && fv == pmt) || (fv == 0 && pv == pmt) ||
        (pmt == 0 && fv == pv)) {
        return errore(t, kErroreDiSegno);
    }
    if (t.periodi == 0 || (pmt == 0 && (pv == 0 || fv == 0))) return errore(t, kMancaUnDato);

    bool leasing = t.modo_leasing == 1;
    auto routine = leasing ? &formulaLeas : &formula;
    const double limite = leasing ? 1e-14 : 1e-10;  // L: smallest step
    const double soglia = leasing ? 0 : 1e-10;      // T

    RegistriTvm s = t;
    s.tasso = 0;
    valuta(s, routine, eventi);
    double q = s.residuo;
    s.tasso = 10;
    valuta(s, routine, eventi);
    double r = s.residuo;

    // Direction of the root from 10 and the condition that keeps a run going.
    bool giu = r > 0 ? q < r : q > r;
    auto continua = [&](double res) {
        if (r > 0) return giu ? res > 0 : res > soglia;
        return res < soglia;
    };

    double passo = 10;
    int u = 0;
    long passi = 0;
    // True when the last run ended on a change of the residual's sign, so
    // that a root lies within its last step. A run down that meets the
    // -100 % wall ends without that proof.
    bool racchiuso = false;
    while (true) {
        bool muro = false;
        bool fermo = false;
        while (continua(s.residuo)) {
            double nuovo = giu ? s.tasso - passo : passo_su(s.tasso, passo, u);
            if (giu && nuovo <= -100) {
                muro = true;
                break;
            }
            if (nuovo == s.tasso) {
                fermo = true;
                break;
            }
            s.tasso = nuovo;
            valuta(s, routine, eventi);
            if (!giu && s.tasso > kTassoMassimo) return errore(t, kTassoTroppoAlto);
            if (++passi > kPassiMassimi) return errore(t, kTassoFalse);
        }
        if (fermo) break;
        racchiuso = !muro;
        // Back one step (unless the wall stopped the run before it), ten
        // times smaller.
        if (giu) {
            if (!muro) s.tasso = passo_su(s.tasso, passo, u);
        } else {
            s.tasso -= passo;
        }
        passo /= 10;
        if (std::fabs(passo) <= limite) break;
        valuta(s, routine, eventi);
        u += 1;
    }
    if (!racchiuso) return errore(t, kTassoFalse);
    double x = std::floor((s.tasso + 5e-15) * 1e13) / 1e13;
    return successo(s, x);
}

EsitoTvm risolvi_val_attuale(const RegistriTvm& t) {
    if (t.periodi == 0 || t.tasso == 0 || (t.val_futuro == 0 && t.rata == 0)) {
        return errore(t, kMancaUnDato);
    }
    double r = t.tasso / 100;
    double k = tronca(t.periodi);
    double f = t.periodi - k;
    double crescita = pot(1 + r, f);
    double pv;
    if (t.modo_leasing == 1) {
        double k1 = tronca(t.periodi - t.canoni_anticipati);
        double somma = termine_rate(t, r, k1) + t.val_futuro * pot(1 + r, -k);
        pv = -(rt::div(rt::checked(somma), crescita) + t.canoni_anticipati * t.rata);
    } else {
        double somma = termine_rate(t, r, k) + t.val_futuro * pot(1 + r, -k);
        pv = -rt::div(rt::checked(somma), crescita);
    }
    RegistriTvm s = t;
    s.val_attuale = rt::checked(pv);
    return successo(s, s.val_attuale);
}

EsitoTvm risolvi_val_futuro(const RegistriTvm& t) {
    if (t.periodi == 0 || t.tasso == 0 || (t.val_attuale == 0 && t.rata == 0)) {
        return errore(t, kMancaUnDato);
    }
    double r = t.tasso / 100;
    double k = intero(t.periodi);
    double f = t.periodi - k;
    double somma;
    if (t.modo_leasing == 1) {
        double anticipo = t.val_attuale + t.canoni_anticipati * t.rata;
        somma =
            anticipo * pot(1 + r, f) + termine_rate(t, r, intero(t.periodi - t.canoni_anticipati));
    } else {
        somma = t.val_attuale * pot(1 + r, f) + termine_rate(t, r, k);
    }
    RegistriTvm s = t;
    s.val_futuro = rt::checked(-rt::div(rt::checked(somma), pot(1 + r, -k)));
    return successo(s, s.val_futuro);
}

EsitoTvm risolvi_rata(const RegistriTvm& t) {
    double r = t.tasso / 100;
    double a = t.anticipato;
    RegistriTvm s = t;
    if (t.modo_leasing == 1) {
        // Checked before anything moves: the register PMT, x and y stay as
        // they were when the key refuses.
        if (t.periodi == 0 || t.tasso == 0 || (t.val_futuro == 0 && t.val_attuale == 0)) {
            return errore(t, kMancaUnDato);
        }
        double k = tronca(t.periodi);
        double f = t.periodi - k;
        double aa = rt::div(rt::checked(-t.val_futuro * pot(1 + r, -k)), pot(1 + r, f));
        double b = rt::checked(t.val_attuale - aa);
        double n1 = t.periodi - t.canoni_anticipati;
        double k1 = tronca(n1);
        double f1 = n1 - k1;
        double fattore = rt::div(rt::checked((1 + r * a) * (1 - pot(1 + r, -k1))), r);
        double c = rt::div(-fattore, pot(1 + r, f1));
        s.rata = rt::checked(rt::div(b, rt::checked(c - t.canoni_anticipati)));
        EsitoTvm e = successo(s, s.rata);
        e.imposta_y = true;
        e.y = t.val_attuale;
        return e;
    }
    int pv = segno(t.val_attuale), pmt = segno(t.rata), fv = segno(t.val_futuro);
    if (fv == pv && fv == pmt) return errore(t, kErroreDiSegno);
    if (t.periodi == 0 || t.tasso == 0 || (t.val_futuro == 0 && t.val_attuale == 0)) {
        return errore(t, kMancaUnDato);
    }
    double k = tronca(t.periodi);
    double f = t.periodi - k;
    double numeratore = t.val_attuale * pot(1 + r, f) + t.val_futuro * pot(1 + r, -k);
    double fattore = rt::div(rt::checked((1 + r * a) * (1 - pot(1 + r, -k))), r);
    s.rata = rt::checked(-rt::div(rt::checked(numeratore), fattore));
    return successo(s, s.rata);
}

}  // namespace calc
