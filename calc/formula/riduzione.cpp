// The reduction of an expanded text: brackets from the inside out, then three
// left-to-right passes (functions, postfix operators and powers; products and
// quotients; sums and differences). Each step puts its value back as the
// pieces of its 15-digit number text.
#include <cmath>
#include <vector>

#include "calc/engine/logica/class1.h"
#include "calc/engine/logica/dms.h"
#include "calc/formula/numero15.h"
#include "calc/formula/valutatore.h"
#include "calc/formula/valutatore_interno.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc::formula {

namespace {

using P = Pezzo;

bool segno(const P& p) {
    return p.t == P::piu || p.t == P::meno;
}
bool operatore(const P& p) {
    return p.t == P::piu || p.t == P::meno || p.t == P::per || p.t == P::diviso ||
           p.t == P::potenza;
}

}  // namespace

bool apre_operando(const std::vector<Pezzo>& v, std::size_t q) {
    if (q == 0) return true;
    const P& prima = v[q - 1];
    return prima.t == P::aperta || prima.t == P::nome || operatore(prima);
}

void piega_segni(std::vector<Pezzo>& v) {
    for (std::size_t q = 0; q + 1 < v.size();) {
        if (segno(v[q]) && segno(v[q + 1]) && apre_operando(v, q)) {
            v[q].t = v[q].t == v[q + 1].t ? P::piu : P::meno;
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(q) + 1);
        } else {
            ++q;
        }
    }
}

namespace {

// A number piece whose value still has to be rounded to its 15-digit text.
constexpr std::uint8_t kDaArrotondare = 1;
// Below this magnitude the 15-digit text always reads back.
constexpr double kLimite = 1.7976931348623150e308;

double leggi(P& p) {
    if (p.f == kDaArrotondare) {
        p.v = arrotonda15(p.v);
        p.f = 0;
    }
    return p.v;
}

// A reduction error: its status travels to the caller of riduci.
struct Fermata {
    Esito esito;
};

[[noreturn]] void errore(int codice) {
    Esito e;
    e.tipo = Tipo::riduzione;
    e.codice = codice;
    throw Fermata{e};
}

[[noreturn]] void interrotto() {
    Esito e;
    e.tipo = Tipo::interrotto;
    throw Fermata{e};
}

class Riduttore {
  public:
    Riduttore(std::vector<P>& v, double fattore, bool dms, Avanzamento* av)
        : v_(v), fattore_(fattore), dms_(dms), av_(av) {}

    double parentesi();

  private:
    double calcola_esp(std::size_t lo, std::size_t& hi);
    std::size_t funzione(std::size_t lo, std::size_t& hi, std::size_t i);
    std::size_t postfisso(std::size_t lo, std::size_t& hi, std::size_t i);
    std::size_t binario(std::size_t lo, std::size_t& hi, std::size_t p);
    // Replaces pieces [a, b) by the text of value; returns the index after it.
    std::size_t metti(std::size_t a, std::size_t b, std::size_t& hi, double valore);
    void rapporto(int fase, double frazione) {
        if (av_ && av_->rapporto(fase, frazione, false, false, false)) interrotto();
    }
    double calcola_funzione(int f, double x);

    std::vector<P>& v_;
    double fattore_;
    bool dms_;
    Avanzamento* av_;
    double corrente_ = 0;
    bool passo_ = false;
};

// Moving a few pieces is cheaper in place than through a library call.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-loop-distribute-patterns")))
#endif
std::size_t
Riduttore::metti(std::size_t a, std::size_t b, std::size_t& hi, double valore) {
    // The value's text is read again only when a later step takes it as an
    // operand: it is rounded then. Only a value at the top of the range can
    // fail to be read back, and that is known now.
    double r = std::fabs(valore) >= kLimite ? arrotonda15(valore) : valore;
    // A negative value right after a sign of its own operand: the two signs
    // fold into one ("*--3" is "*+3", "*+-3" is "*-3").
    const bool piega = r < 0 && a > 0 && segno(v_[a - 1]) && apre_operando(v_, a - 1);
    if (piega) r = -r;
    std::size_t n = r < 0 ? 2 : 1;
    std::size_t vecchi = b - a;
    P* d = v_.data();
    std::size_t fine = v_.size();
    if (vecchi > n) {
        // Shift the rest left, piece by piece (a few pieces at most).
        std::size_t togli = vecchi - n;
        for (std::size_t k = b; k < fine; ++k)
            d[k - togli] = d[k];
        v_.resize(fine - togli);
        d = v_.data();
    } else if (vecchi < n) {
        v_.insert(v_.begin() + static_cast<std::ptrdiff_t>(b), n - vecchi, P{P::meno});
        d = v_.data();
    }
    if (n == 2) {
        d[a] = P{P::meno};
        d[a + 1] = P{P::numero, kDaArrotondare, -r};
    } else {
        d[a] = P{P::numero, kDaArrotondare, r + 0.0};
    }
    if (piega) d[a - 1].t = d[a - 1].t == P::meno ? P::piu : P::meno;
    hi = hi - vecchi + n;
    return a + n;
}

double Riduttore::calcola_funzione(int f, double x) {
    const Funzione& fn = kFunzioni[f];
    if (dms_ && fn.dms == Dms::operando) x = cambiagradi2(x);
    double y = 0;
    switch (fn.calcolo) {
        case Calcolo::gamma:
            if (x < 0) errore(20);
            if (x == 0) errore(21);
            y = gamma(x);
            break;
        case Calcolo::abs:
            y = std::fabs(x);
            break;
        case Calcolo::intero:
            y = std::trunc(x);
            break;
        case Calcolo::frazione:
            y = x - std::trunc(x);
            break;
        case Calcolo::log:
            if (x <= 0) errore(2);
            y = std::log(x) / std::log(10.0);
            break;
        case Calcolo::ln:
            if (x <= 0) errore(2);
            y = std::log(x);
            break;
        case Calcolo::sin:
            y = std::sin(rt::mul(x, fattore_));
            break;
        case Calcolo::cos:
            y = std::cos(rt::mul(x, fattore_));
            break;
        case Calcolo::tan:
            y = std::tan(rt::mul(x, fattore_));
            break;
        case Calcolo::exp:
            y = rt::exp_checked(x);
            break;
        case Calcolo::radice:
            if (x < 0) errore(15);
            y = std::sqrt(x);
            break;
        case Calcolo::classe1: {
            Class1 c(fattore_);
            try {
                (c.*fn.setter)(x);
            } catch (const rt::RuntimeError&) {
                if (c.codice_errore() == 14) errore(14);
                throw;
            }
            if (c.codice_errore() == 14) errore(14);
            y = c.valore();
            break;
        }
    }
    y = rt::checked(y);
    if (dms_ && fn.dms == Dms::risultato) y = cambiagradi3(y);
    return y;
}

std::size_t Riduttore::funzione(std::size_t lo, std::size_t& hi, std::size_t i) {
    std::size_t j = i + 1;
    double x;
    std::size_t fine;
    if (j < hi && v_[j].t == P::numero) {
        x = leggi(v_[j]);
        fine = j + 1;
    } else if (j + 1 < hi && segno(v_[j]) && v_[j + 1].t == P::numero) {
        x = v_[j].t == P::meno ? -leggi(v_[j + 1]) : leggi(v_[j + 1]);
        fine = j + 2;
    } else {
        errore(kMancaOperatore);
    }
    double y = calcola_funzione(v_[i].f, x);
    // A minus that opens the text belongs to the function's value.
    std::size_t inizio = i;
    if (i == lo + 1 && v_[lo].t == P::meno) {
        y = -y;
        inizio = lo;
    }
    y += 0.0;
    corrente_ = y;
    passo_ = true;
    return metti(inizio, fine, hi, y);
}

std::size_t Riduttore::postfisso(std::size_t lo, std::size_t& hi, std::size_t i) {
    if (i == lo || v_[i - 1].t != P::numero) errore(kMancaOperatore);
    double n = leggi(v_[i - 1]);
    std::size_t inizio = i - 1;
    double y;
    bool in_testa = inizio == lo + 1;
    if (v_[i].t == P::fattoriale) {
        y = gamma(rt::add(n, 1));
        if (in_testa && v_[lo].t == P::meno) {
            y = -y;
            inizio = lo;
        }
    } else {
        y = n / 100;
        if (in_testa && segno(v_[lo])) {
            if (v_[lo].t == P::meno) y = -y;
            inizio = lo;
        }
    }
    y += 0.0;
    corrente_ = y;
    passo_ = true;
    return metti(inizio, i + 1, hi, y);
}

std::size_t Riduttore::binario(std::size_t lo, std::size_t& hi, std::size_t p) {
    // Right operand: a sign right after the operator belongs to it.
    std::size_t j = p + 1;
    double destro;
    std::size_t limite;
    if (j < hi && v_[j].t == P::numero) {
        destro = leggi(v_[j]);
        limite = j + 1;
    } else if (j + 1 < hi && segno(v_[j]) && v_[j + 1].t == P::numero) {
        destro = v_[j].t == P::meno ? -leggi(v_[j + 1]) : leggi(v_[j + 1]);
        limite = j + 2;
    } else {
        errore(kMancaOperatore);
    }
    // Left operand: the number before the operator, with a sign that opens
    // the text or follows another operator.
    if (p == lo || v_[p - 1].t != P::numero) errore(kMancaOperatore);
    std::size_t k = p - 1;
    std::size_t s;
    if (k == lo) {
        s = lo;
    } else if (k - 1 == lo) {
        s = lo;
    } else if (operatore(v_[k - 2])) {
        s = k - 1;
    } else {
        s = k;
    }
    double sinistro = leggi(v_[k]);
    if (s != k) {
        if (!segno(v_[s])) errore(kMancaOperatore);
        if (v_[s].t == P::meno) sinistro = -sinistro;
    }
    double y = 0;
    switch (v_[p].t) {
        case P::potenza:
            y = potenza(sinistro, destro);
            break;
        case P::per:
            y = rt::mul(sinistro, destro);
            break;
        case P::diviso:
            if (destro == 0) errore(1);
            y = rt::div(sinistro, destro);
            break;
        case P::piu:
            y = rt::add(sinistro, destro);
            break;
        default:
            y = rt::sub(sinistro, destro);
            break;
    }
    y += 0.0;
    corrente_ = y;
    passo_ = true;
    // An operand that begins at the first or second position takes
    // everything before it along.
    std::size_t inizio = s <= lo + 1 ? lo : s;
    return metti(inizio, limite, hi, y);
}

// Folds a doubled sign that opens the text; returns the pieces removed.
std::size_t piega(std::vector<P>& v, std::size_t lo, std::size_t& hi) {
    std::size_t tolti = 0;
    auto coppia = [&](P::Tipo a, P::Tipo b, P::Tipo r) {
        if (hi - lo >= 2 && v[lo].t == a && v[lo + 1].t == b) {
            v[lo] = P{r};
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(lo + 1));
            --hi;
            ++tolti;
        }
    };
    coppia(P::piu, P::meno, P::meno);
    coppia(P::meno, P::meno, P::piu);
    coppia(P::meno, P::piu, P::meno);
    coppia(P::piu, P::piu, P::piu);
    return tolti;
}

double Riduttore::calcola_esp(std::size_t lo, std::size_t& hi) {
    passo_ = false;
    corrente_ = 0;
    if (av_) av_->segno(635);
    // Pass 1: functions, postfix operators, powers.
    std::size_t i = lo;
    while (i < hi) {
        if (av_) rapporto(3, double(i - lo) / double(hi - lo));
        const P& q = v_[i];
        if (q.t == P::nome) {
            i = funzione(lo, hi, i);
        } else if (q.t == P::fattoriale || q.t == P::percento) {
            i = postfisso(lo, hi, i);
        } else if (q.t == P::potenza) {
            i = binario(lo, hi, i);
        } else {
            std::size_t tolti = segno(v_[lo]) ? piega(v_, lo, hi) : 0;
            // A fold does not make the scan skip the piece after this one.
            i = i + 1 >= lo + tolti ? i + 1 - tolti : lo;
            if (i < lo) i = lo;
        }
    }
    // Pass 2: products and quotients; pass 3: sums and differences. Both
    // start at the second position: a sign in the first belongs to the number.
    for (int pass = 2; pass <= 3; ++pass) {
        if (av_) av_->segno(pass == 2 ? 952.5 : 1587.5);
        std::size_t inizio = hi - lo;
        for (std::size_t p = lo + 1; p < hi;) {
            if (av_) {
                double f = double(p - lo) / double(inizio == 0 ? 1 : inizio);
                rapporto(pass == 2 ? 5 : 6, f > 1 ? 1 : f);
            }
            P::Tipo t = v_[p].t;
            bool op = pass == 2 ? (t == P::per || t == P::diviso) : (t == P::piu || t == P::meno);
            if (op)
                p = binario(lo, hi, p);
            else
                ++p;
        }
    }
    if (av_) av_->segno(1905);
    if (passo_) return corrente_;
    // A plain number: what its text reads as.
    std::size_t n = hi - lo;
    if (n == 0) return 0;
    if (n == 1 && v_[lo].t == P::numero) return leggi(v_[lo]);
    if (n == 2 && segno(v_[lo]) && v_[lo + 1].t == P::numero)
        return v_[lo].t == P::meno ? -leggi(v_[lo + 1]) : leggi(v_[lo + 1]);
    errore(kMancaOperatore);
}

double Riduttore::parentesi() {
    for (;;) {
        std::size_t aperte = 0, chiuse = 0, ultima = 0;
        std::size_t n = v_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (av_) rapporto(1, double(i + 1) / double(n));
            if (v_[i].t == P::aperta) {
                ++aperte;
                ultima = i;
            } else if (v_[i].t == P::chiusa) {
                ++chiuse;
            }
        }
        if (aperte != chiuse) errore(aperte > chiuse ? kTroppeAperte : kTroppeChiuse);
        if (aperte == 0) {
            std::size_t hi = v_.size();
            return calcola_esp(0, hi);
        }
        std::size_t chiusa = ultima + 1;
        while (chiusa < n && v_[chiusa].t != P::chiusa)
            ++chiusa;
        if (chiusa >= n) errore(kParentesiErrata);
        std::size_t hi = chiusa;
        double valore = calcola_esp(ultima + 1, hi);
        // Pieces [ultima, hi] are the pair and what is left inside it.
        std::size_t fine = hi + 1;
        metti(ultima, fine, fine, valore);
    }
}

}  // namespace

Esito riduci_in(std::vector<Pezzo>& pezzi, double fattore_angolo, bool dms, Avanzamento* av) {
    Esito e;
    try {
        Riduttore r(pezzi, fattore_angolo, dms, av);
        e.valore = r.parentesi();
        if (!std::isfinite(e.valore)) rt::raise(rt::kOverflow);
    } catch (const Fermata& f) {
        return f.esito;
    } catch (const rt::RuntimeError& err) {
        e.tipo = Tipo::imprevisto;
        e.numero = err.number();
        e.descrizione = descrizione_imprevisto(err.number());
    }
    return e;
}

Esito riduci(std::vector<Pezzo> pezzi, double fattore_angolo, bool dms, Avanzamento* av) {
    piega_segni(pezzi);
    return riduci_in(pezzi, fattore_angolo, dms, av);
}

Esito Espansa::valuta(double x, Avanzamento* av) const {
    thread_local std::vector<Pezzo> lavoro;
    lavoro.clear();
    double r;
    try {
        r = arrotonda15(x);
    } catch (const rt::RuntimeError& err) {
        Esito e;
        e.tipo = Tipo::imprevisto;
        e.numero = err.number();
        e.descrizione = descrizione_imprevisto(err.number());
        return e;
    }
    for (const Pezzo& p : pezzi_) {
        if (p.t != Pezzo::variabile) {
            lavoro.push_back(p);
        } else {
            if (r < 0) {
                // The value's sign folds into a sign of its own operand.
                const std::size_t n = lavoro.size();
                if (n > 0 && segno(lavoro[n - 1]) && apre_operando(lavoro, n - 1))
                    lavoro[n - 1].t = lavoro[n - 1].t == Pezzo::meno ? Pezzo::piu : Pezzo::meno;
                else
                    lavoro.push_back(Pezzo{Pezzo::meno});
            }
            lavoro.push_back(Pezzo{Pezzo::numero, 0, std::fabs(r)});
        }
    }
    return riduci_in(lavoro, fattore_, dms_, av);
}

// Degrees ---------------------------------------------------------------------

double cambiagradi2(double x) {
    double m = std::fabs(x);
    double gradi = std::floor(m + 5e-10);
    double minuti = std::floor(100 * (m - std::floor(m + 5e-10) + 5e-12));
    double secondi = std::floor(100 * (100 * m - std::floor(100 * m + 5e-9) + 5e-10));
    double r = unisci_gradi(gradi, minuti, secondi);
    return x < 0 ? -r : r;
}

double cambiagradi3(double y) {
    double m = std::fabs(y);
    double gradi = std::floor(m);
    double f1 = (m - gradi + 5e-13) * 60 / 100 * 100;
    double minuti = std::floor(f1);
    double secondi = std::floor((f1 - std::floor(f1) + 5e-11) * 60 / 100 * 100);
    if (secondi >= 60) {
        secondi -= 60;
        minuti += 1;
    }
    if (minuti >= 60) {
        minuti -= 60;
        gradi += 1;
    }
    double s = secondi < 1e-8 ? 0 : secondi;
    double r = gradi + minuti / 100 + s / 10000;
    return y < 0 ? -r : r;
}

double gamma(double x) {
    auto polinomio = [](double t) {
        return 1 - .577191652 * t + .988205891 * t * t - .897056937 * t * t * t +
               .918206857 * std::pow(t, 4) - .756704078 * std::pow(t, 5) +
               .482199394 * std::pow(t, 6) - .193527818 * std::pow(t, 7) +
               .035868343 * std::pow(t, 8);
    };
    if (x < 1) return rt::div(polinomio(x), x);
    double prodotto = 1;
    double a = x;
    // The product overflows long before the loop could run for long.
    while (a > 2) {
        a -= 1;
        prodotto = rt::mul(prodotto, a);
    }
    return rt::checked(prodotto * polinomio(a - 1));
}

}  // namespace calc::formula
