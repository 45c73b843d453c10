#include "calc/formula/zeri.h"

#include <algorithm>
#include <cmath>

#include "calc/formula/numero15.h"
#include "platform/runtime/errors.h"

namespace calc::formula {

namespace {

int segno(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// x as its 15-digit text reads back (how the limits compare).
double come_testo(double x) {
    try {
        return arrotonda15(x);
    } catch (const rt::RuntimeError&) {
        return x;
    }
}

// A zero within 1e-8 of the origin is reported as exactly 0, but only when
// the origin lies in the bracket [x, destro] that holds the change of sign:
// a zero just beside it (e^-20 for Ln(x)+20) is not the origin.
double riportato(double x, double destro) {
    return std::fabs(x) < 1e-8 && x <= 0 && destro >= 0 ? 0 : x;
}

// The narrowest interval between a failing point and a point that evaluates
// that is still halved when looking for a change of sign beside a gap: a
// bracket found there can be refined at least once above the step floor.
constexpr double kBordoMinimo = 1e-12;

struct Punto {
    double x, y;
};

// What follows a step of the search: the stage goes on, a new stage starts
// at the x reached, or the run ends with its result.
enum class Seguito { avanti, stadio, fine };

// How the search toward a gap's edge ended: with no change of sign, on one,
// or with the run.
enum class Bordo { nessuno, cambio, fine };

}  // namespace

// One run of the search, from the x reached to the next zero or the end. Its
// steps: the start of a stage (inizia_stadio), the walk with its step and the
// refinement of a change of sign (cammina, cambio_di_segno, indietro), the
// small-value rule (trascurabile), the step floor (al_minimo), the search
// toward a gap's edge (verso_il_bordo) and the walk over a gap
// (dopo_il_vuoto). What outlives the run (the x reached, the function's
// scale, where to go on after a zero) is the search's own: the run works on
// it in place.
class RicercaZeri::Corsa {
  public:
    Corsa(RicercaZeri& z, const FunzionePunto& f, const std::function<bool()>& stop)
        : x_zero_(z.x_zero_),
          x_max_(z.x_max_),
          continuata_(z.continuata_),
          scala_(z.scala_),
          ripresa_(z.ripresa_),
          f_(f),
          stop_(stop),
          destro(z.x_zero_),
          x_fallito(z.x_zero_) {}

    Risultato esegui();

  private:
    bool valuta(double x, double& y);
    Seguito fine(Fine come, double x);
    bool interrotta() const { return stop_ && stop_(); }
    Seguito zero(double x, double dopo);
    void misura(double y);
    bool trascurabile(double somma) const;
    bool al_limite(double ys, double yd, double larghezza) const;
    bool forcella(Punto s, Punto d, const Ripresa& dopo);
    Bordo verso_il_bordo(Punto& vicino, double fallito, Punto& altro);
    bool dopo_il_vuoto(double& y0);
    Seguito oltre_il_vuoto(double& y0);
    void lascia();
    Seguito inizia_stadio(double& y0);
    Seguito oltre_lo_zero(double& y0);
    Seguito cammina(double y0);
    Seguito al_vuoto(Punto ultimo);
    Seguito cambio_di_segno(double y0, double y_prima, double y);
    Seguito indietro(double y_prima, double y);
    Seguito al_minimo(double y_prima, double y, double larghezza);

    // The search's own state.
    double& x_zero_;
    const double& x_max_;
    bool& continuata_;
    double& scala_;
    std::optional<Ripresa>& ripresa_;
    const FunzionePunto& f_;
    const std::function<bool()>& stop_;

    // The run's.
    Risultato r;
    double passo = 0.1;
    bool raffinata = false;
    // The point on the other side of the change of sign being refined.
    double destro;
    // The first bracket of the refinement under way: its width and the
    // values on both sides of it together.
    double larghezza_iniziale = 0;
    double somma_iniziale = 0;
    // While a change of sign found beside a gap is refined: where the search
    // goes on afterwards, whether that refinement ends in a zero or not.
    std::optional<Ripresa> ripresa;
    // The run ended on a failure that is no gap (see valuta).
    bool finita = false;
    double x_fallito;    // the last point of the walk that failed
    bool prima = true;   // the first stage of the run
    bool vuoto = false;  // x_zero_ is a point that failed
};

RicercaZeri::Risultato RicercaZeri::cerca(const FunzionePunto& f,
                                          const std::function<bool()>& stop) {
    return Corsa(*this, f, stop).esegui();
}

RicercaZeri::Risultato RicercaZeri::Corsa::esegui() {
    if (ripresa_) {
        // The last zero was found beside a gap: on from where the search was.
        vuoto = ripresa_->vuoto;
        passo = ripresa_->passo;
        prima = !vuoto;
        ripresa_.reset();
    }
    for (;;) {
        double y0 = 0;
        Seguito s = inizia_stadio(y0);
        if (s == Seguito::avanti) s = oltre_lo_zero(y0);
        if (s == Seguito::avanti) {
            prima = false;
            s = cammina(y0);
        }
        if (s == Seguito::fine) return r;
    }
}

// A point the formula cannot take (outside a function's domain, a pole, an
// overflow) is a gap: it ends the stage. Any other failure (a check of the
// formula, Stop) ends the run.
bool RicercaZeri::Corsa::valuta(double x, double& y) {
    ++r.valutazioni;
    Esito e = f_(x);
    if (e.ok()) {
        y = e.valore;
        return true;
    }
    if (e.tipo != Tipo::riduzione && e.tipo != Tipo::imprevisto) {
        r.fine = Fine::errore;
        r.errore = e;
        r.x = x;
        finita = true;
    }
    return false;
}

Seguito RicercaZeri::Corsa::fine(Fine come, double x) {
    r.fine = come;
    r.x = x;
    return Seguito::fine;
}

// A zero at x; the next run goes on from `dopo`, or from where the search was
// before it refined a change of sign beside a gap.
Seguito RicercaZeri::Corsa::zero(double x, double dopo) {
    continuata_ = true;
    fine(Fine::zero, x);
    x_zero_ = dopo;
    if (ripresa) {
        x_zero_ = ripresa->x;
        ripresa_ = *ripresa;
    }
    return Seguito::fine;
}

// The function's own scale: the largest of its values, and of their change
// over a unit of x, on the walk with the step of 0.1 (see cammina).
void RicercaZeri::Corsa::misura(double y) {
    if (!raffinata && std::isfinite(y)) scala_ = std::max(scala_, std::fabs(y));
}

// The values on both sides of a step are negligible when together they come
// to at most 1e-8 and to at most a ten-millionth of the function's scale, so
// that a function whose values all stay small is refined like any other.
bool RicercaZeri::Corsa::trascurabile(double somma) const {
    return somma <= std::min(1e-8, 1e-7 * scala_);
}

// The step fell below the floor across a change of sign between x_zero_
// (value ys) and destro (value yd), a bracket `larghezza` wide. Near a simple
// zero the values across a bracket shrink with it; at a pole they grow, and
// across a jump they stay. So the bracket holds a zero when its values have
// shrunk since the first bracket of the refinement at least by the square
// root of the factor by which it narrowed.
bool RicercaZeri::Corsa::al_limite(double ys, double yd, double larghezza) const {
    const double soglia = somma_iniziale * std::sqrt(larghezza / larghezza_iniziale);
    return std::fabs(ys) + std::fabs(yd) < soglia;
}

// A change of sign between s and d found beside a gap: a zero when a value is
// exactly 0 or both are negligible, otherwise refined like any other from s
// on. True when that ends the run.
bool RicercaZeri::Corsa::forcella(Punto s, Punto d, const Ripresa& dopo) {
    ripresa = dopo;
    if (d.y == 0) {
        zero(d.x, d.x);
        return true;
    }
    if (s.y == 0 || trascurabile(std::fabs(s.y) + std::fabs(d.y))) {
        zero(riportato(s.x, d.x), d.x);
        return true;
    }
    larghezza_iniziale = d.x - s.x;
    somma_iniziale = std::fabs(s.y) + std::fabs(d.y);
    destro = d.x;
    x_zero_ = s.x;
    passo = larghezza_iniziale / 10;
    raffinata = true;
    return false;
}

// Between `vicino`, a point that evaluates, and `fallito`, a point that does
// not, lies the gap's edge: the interval is halved toward it, looking for a
// value of the other sign than vicino's. On a change of sign `altro` is that
// point, and `vicino` the nearest one of its sign.
Bordo RicercaZeri::Corsa::verso_il_bordo(Punto& vicino, double fallito, Punto& altro) {
    if (vicino.y == 0) return Bordo::nessuno;
    while (std::fabs(fallito - vicino.x) >= kBordoMinimo) {
        const double medio = vicino.x + (fallito - vicino.x) / 2;
        if (medio == vicino.x || medio == fallito) break;
        if (interrotta()) {
            fine(Fine::interrotto, x_zero_);
            return Bordo::fine;
        }
        double y;
        if (!valuta(medio, y)) {
            if (finita) return Bordo::fine;
            fallito = medio;
            continue;
        }
        if (segno(y) != segno(vicino.y)) {
            altro = {medio, y};
            return Bordo::cambio;
        }
        vicino = {medio, y};
    }
    return Bordo::nessuno;
}

// The first point from x_zero_ on (after it when it failed) that evaluates
// starts a stage. Across a gap no sign is compared: the stage after it starts
// afresh with the step of 0.1. The walk over the gap begins at the step it
// met the gap with and widens every ten points. False when the run ends.
bool RicercaZeri::Corsa::dopo_il_vuoto(double& y0) {
    for (int n = 1;; ++n) {
        if (!(x_max_ > come_testo(x_zero_))) {
            fine(Fine::nessuno, x_zero_);
            return false;
        }
        if (interrotta()) {
            fine(Fine::interrotto, x_zero_);
            return false;
        }
        if (n % 10 == 0) passo = std::min(0.1, passo * 10);
        const double x = x_zero_ + passo;
        if (x == x_zero_) {
            fine(Fine::nessuno, x_zero_);
            return false;
        }
        x_fallito = x_zero_;
        x_zero_ = x;
        if (valuta(x_zero_, y0)) {
            passo = 0.1;
            raffinata = false;
            misura(y0);
            return true;
        }
        if (finita) return false;
    }
}

// Over a gap, then back from the first point that evaluates toward the gap's
// edge: a change of sign between the edge and that point is refined in a
// stage of its own before the stage goes on from the point.
Seguito RicercaZeri::Corsa::oltre_il_vuoto(double& y0) {
    if (!dopo_il_vuoto(y0)) return Seguito::fine;
    Punto vicino{x_zero_, y0}, altro{};
    switch (verso_il_bordo(vicino, x_fallito, altro)) {
        case Bordo::fine:
            return Seguito::fine;
        case Bordo::cambio:
            if (forcella(altro, vicino, {x_zero_, false, 0.1})) return Seguito::fine;
            prima = false;
            return Seguito::stadio;
        case Bordo::nessuno:
            break;
    }
    return Seguito::avanti;
}

// A change of sign beside a gap that its refinement cannot pin down (a pole
// or a jump at the gap's edge, another gap inside) is passed over: the search
// goes on as if it had not been looked for.
void RicercaZeri::Corsa::lascia() {
    const Ripresa dove = *ripresa;
    ripresa.reset();
    x_zero_ = dove.x;
    passo = dove.passo;
    raffinata = false;
    vuoto = dove.vuoto;
}

// A stage starts at x_zero_, or past it when it failed: its first value y0 is
// what every step is compared with.
Seguito RicercaZeri::Corsa::inizia_stadio(double& y0) {
    if (interrotta()) return fine(Fine::interrotto, x_zero_);
    if (!vuoto && valuta(x_zero_, y0)) {
        misura(y0);
        return Seguito::avanti;
    }
    if (finita) return Seguito::fine;
    if (!vuoto && ripresa) {
        lascia();
        return Seguito::stadio;
    }
    vuoto = false;
    return oltre_il_vuoto(y0);
}

// A run that goes on from an exact zero steps past it.
Seguito RicercaZeri::Corsa::oltre_lo_zero(double& y0) {
    if (!(prima && continuata_ && y0 == 0)) return Seguito::avanti;
    const double oltre = x_zero_ + passo;
    if (oltre == x_zero_) return fine(Fine::nessuno, x_zero_);
    x_zero_ = oltre;
    if (valuta(x_zero_, y0)) {
        misura(y0);
        return Seguito::avanti;
    }
    if (finita) return Seguito::fine;
    return oltre_il_vuoto(y0);
}

// The walk of a stage: step by step until the sign differs from y0's, a
// point fails, or the range ends. On the walk with the step of 0.1 the values
// and their change over a unit of x measure the function's scale.
Seguito RicercaZeri::Corsa::cammina(double y0) {
    double y_prima = y0;
    double x_prima = x_zero_;
    for (;;) {
        if (interrotta()) return fine(Fine::interrotto, x_zero_);
        const double x = x_zero_ + passo;
        if (x == x_zero_) {
            // The step no longer moves x: after a refinement the bracket is
            // two neighbouring numbers and its left end is the zero; the next
            // search starts on its other side.
            if (!raffinata) return fine(Fine::nessuno, x_zero_);
            return zero(x_zero_, destro);
        }
        x_zero_ = x;
        double y;
        if (!valuta(x_zero_, y)) return al_vuoto({x_prima, y_prima});
        if (!raffinata) {
            misura(y);
            scala_ = std::max(scala_, std::fabs(y - y_prima) / passo);
        }
        if (segno(y) != segno(y0)) return cambio_di_segno(y0, y_prima, y);
        if (ripresa && (x_zero_ > destro || !(x_max_ > come_testo(x_zero_)))) {
            // Past the bracket, or the range, without meeting its change of
            // sign.
            lascia();
            return Seguito::stadio;
        }
        if (!(x_max_ > come_testo(x_zero_))) return fine(Fine::nessuno, x_zero_);
        y_prima = y;
        x_prima = x_zero_;
    }
}

// The walk met a point that fails, after `ultimo`, the last point that
// evaluated. Toward the gap's edge from it: a change of sign before the edge
// is refined in a new stage at the bracket's left end; otherwise the walk over
// the gap starts at the point that failed.
Seguito RicercaZeri::Corsa::al_vuoto(Punto ultimo) {
    if (finita) return Seguito::fine;
    if (ripresa) {
        lascia();
        return Seguito::stadio;
    }
    Punto vicino = ultimo, altro{};
    switch (verso_il_bordo(vicino, x_zero_, altro)) {
        case Bordo::fine:
            return Seguito::fine;
        case Bordo::cambio:
            if (forcella(vicino, altro, {x_zero_, true, passo})) return Seguito::fine;
            break;
        case Bordo::nessuno:
            vuoto = true;
            break;
    }
    return Seguito::stadio;
}

// The sign changed across the last step, from y_prima to y: a zero where a
// value is exactly 0 or the values on both sides of the last step are
// negligible (not merely the stage's first value); otherwise one step back.
Seguito RicercaZeri::Corsa::cambio_di_segno(double y0, double y_prima, double y) {
    if (y == 0) return zero(x_zero_, x_zero_);
    if ((trascurabile(std::fabs(y0 - y)) && trascurabile(std::fabs(y_prima - y))) || y0 == 0)
        return zero(riportato(x_zero_ - passo, x_zero_), x_zero_);
    return indietro(y_prima, y);
}

// One step back, and a new stage there with a step ten times smaller.
Seguito RicercaZeri::Corsa::indietro(double y_prima, double y) {
    if (!raffinata) {
        larghezza_iniziale = passo;
        somma_iniziale = std::fabs(y_prima) + std::fabs(y);
    }
    destro = x_zero_;
    x_zero_ -= passo;
    const double larghezza = passo;
    passo /= 10;
    raffinata = true;
    if (passo < 1e-14) return al_minimo(y_prima, y, larghezza);
    return Seguito::stadio;
}

// The step fell below its floor of 1e-14: the bracket is a zero when its
// values shrank with it (al_limite); otherwise a pole or a jump, which a
// change of sign looked for beside a gap passes over.
Seguito RicercaZeri::Corsa::al_minimo(double y_prima, double y, double larghezza) {
    if (al_limite(y_prima, y, larghezza)) return zero(riportato(x_zero_, destro), destro);
    if (!ripresa) return fine(Fine::non_convergente, x_zero_);
    lascia();
    return Seguito::stadio;
}

}  // namespace calc::formula
