#pragma once
// Roots of a0 + a1 x + ... + a16 x^16 = 0, real and complex, by Newton's
// method in complex arithmetic evaluated in signed polar form, with step
// halving, restarts from other start values, five precision levels and
// deflation by each root found (x - r for a real root, the real quadratic of
// the conjugate pair for a complex one).
//
// The solver advances one root at a time: prossimo() searches for the next
// root, accepts it, divides it out and reports it. Between steps it gives the
// caller's event loop a turn and asks whether a stop was requested, through
// hooks, so a window stays responsive and the tests run it headless.
//
// Every root it reports is a root of the polynomial as typed: its backward
// error |P(x)| / sum |a_k| |x|^k, evaluated in extended precision, is within
// rounding. The quotients the iteration works on carry the rounding of every
// division before them, and its absolute tolerances mean little for very
// large or very small coefficients; where the point the iteration accepts
// fails that check, or the iteration gives up, the remaining roots are
// computed all at once from the typed polynomial (simultaneous Newton
// corrections in extended precision) and each is checked the same way.
//
// A run is computed ahead to its end and then reported step by step, so that
// its roots are checked as a set first: the product of their factors must
// rebuild the polynomial within the rounding of that product (the check
// every equation solver shares, insieme_radici.h). A run at once and a run
// step by step search alike (the level rises in both, and both show it: a
// run at once as its search raises it, a run step by step with the step
// that reached it), so both show one set in the same rows. When the iteration
// refuses, or its roots fail that check (a cluster's root lost and a point
// of another shown in its place, a wrong digit in a well-fixed root), the
// whole set comes instead from the simultaneous corrections in extended
// precision: started from the iteration's points when it found them all
// (each corrected root then shown in the row of the point it started from,
// when every point leads to a root of its own, a pair to a pair), else
// scaled by a power of two, with the polynomial evaluated in twice the
// extended digits and the roots polished by Newton's steps on the typed
// coefficients. When no set passes (a multiple root), the one that stands
// nearest to the polynomial is shown, each of its roots polished to its own
// conditioning: a simple root beside a multiple one to its last units. A
// root a double holds only as a subnormal is shown as such, and a root below
// the smallest double as 0; a root beyond the largest double is not shown:
// the others are, and the run ends in an overflow.
#include <array>
#include <complex>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calc/solvers/insieme_radici.h"

namespace calc::equazioni {

// A complex number in the signed polar form of the window: a modulus that
// carries a sign and an angle in degrees.
struct Polare {
    double modulo = 0, angolo = 0;
};

class Polinomio16 {
  public:
    static constexpr int kGradoMassimo = 16;
    // Iterations allowed for one root: room for the precision level to climb
    // from 0 to 4 (each rise needs more than 900 iterations, 3,604 in all)
    // and more than as many again at the last level. A search still stalled
    // then makes way for the roots found all at once.
    static constexpr int kBudgetIterazioni = 5000;

    struct Agganci {
        std::function<void()> turno;      // give the event loop a turn
        std::function<bool()> fermato;    // a stop was requested
        std::function<int()> livello;     // the precision level in force (0 to 4)
        std::function<void(int)> alzato;  // the run's level is now this (raised, or told again)
    };

    enum class Esito {
        radice,       // a root was accepted and divided out; more remain
        completo,     // the last root was accepted
        interrotto,   // a stop was requested
        non_trovata,  // no root that passes the check, by either method
        errore,       // a run-time failure after every restart was used
    };

    struct Passo {
        Esito esito = Esito::radice;
        // The accepted root: real in row `riga`, or a pair in rows `riga`
        // (re + i im) and `riga` - 1 (re - i im).
        int riga = 0;
        double re = 0, im = 0;
        bool complessa = false;
        int numero_errore = 0;  // Esito::errore
    };

    explicit Polinomio16(Agganci agganci = {});

    // Starts a run on a0..a16; nothing of an earlier run, finished or
    // stopped, is carried into it. Returns false when there is nothing to solve
    // (degree 0 or every coefficient 0). A stop requested while the degree
    // is found also returns false, with interrotto() set.
    bool inizia(const std::array<double, 17>& a, bool scomposizione);
    // Searches for the next root. `data` is a root typed by the user: it is
    // accepted as it is, without searching.
    Passo prossimo(std::optional<std::array<double, 2>> data = std::nullopt);
    // A run just started that does without the search: its roots are the
    // set found all at once from circles, as where the search refuses (the
    // set that rebuilds the polynomial, else the one nearest to it, its
    // roots polished), and prossimo() gives them. False where no set was
    // found.
    bool senza_ricerca();

    int grado() const { return grado_; }
    bool interrotto() const { return interrotto_; }
    // The working coefficients (the quotient after each deflation).
    const std::array<double, 17>& coefficienti() const { return a_; }
    // Check value of a step-by-step run: the typed constant term minus the
    // product of the factors' constant terms times the quotient's, that
    // product in extended precision: a product of large roots a double
    // could not hold gives no infinite or undefined check.
    double controllo() const {
        return static_cast<double>(a0_iniziale_ - prodotto_fattori_ * a_[0]);
    }
    // Real part of the last complex root found.
    double ultimo_reale_complesso() const { return ultimo_re_; }

    // Values the window stores with its state.
    double z_re = 0, z_im = 0, prova_re = 0, prova_im = 0, passo_re = 0, passo_im = 0;
    Polare conv;  // last conversion: modulus and angle (the angle is kept when 0 + 0i)
    double parte_re = 0, parte_im = 0;
    int verso_polare = 0;
    double mp = 0, tp = 0, md = 0, td = 0;
    double p_re = 0, p_im = 0, d_re = 0, d_im = 0, pp_re = 0, pp_im = 0;
    double quoziente16 = 0;

    // The value of the working polynomial at re + i im, evaluated in the
    // polar form (re + i im, then the sum of a_k z^k).
    std::array<double, 2> valuta(double re, double im);

    // The conversions of the window's signed polar form.
    void a_rettangolare();  // (conv.modulo, conv.angolo) -> (parte_re, parte_im)
    void a_polare();        // (parte_re, parte_im) -> (conv.modulo, conv.angolo)

  private:
    int livello() const;
    Passo passo_successivo(std::optional<std::array<double, 2>> data);
    // The next step as the iteration (and the roots it finds all at once
    // when it stalls) gives it.
    Passo prossimo_iterato();
    // Runs the iteration on a copy to the end of the run and keeps its steps
    // to give them one by one; when the run refuses, or the roots it shows
    // do not rebuild the polynomial as a set, the whole set is taken from
    // the roots found all at once from the polynomial instead.
    void anticipa();
    Passo ripeti();
    bool dai_punti_della_ricerca(long double& migliore,
                                 const std::vector<std::complex<double>>& partenze);
    bool dai_cerchi(long double& migliore);
    // The whole set may come from another method only while no root of the
    // polynomial checked against has been shown.
    bool insieme_intero() const { return mostrate_.empty() && grado_ == grado_riferimento_; }
    // The set from circles that rebuilds the polynomial, else the nearest
    // one, its roots polished, made the roots still to show. False where
    // no set was found.
    bool insieme_dai_cerchi();
    Passo oltre_il_massimo();
    // A row of the search's order: the group of roots shown there, and
    // whether the search showed a pair with its lower point first.
    struct Posto {
        std::size_t gruppo = 0;
        bool sotto = false;
    };
    bool prendi_insieme(const std::vector<Gruppo>& gruppi, std::size_t zeri, long double& migliore,
                        const std::vector<Posto>& ordine = {});
    static std::vector<Posto> ordine_della_ricerca(
        const std::vector<std::complex<double>>& punti,
        const std::vector<std::complex<long double>>& radici, const std::vector<Gruppo>& gruppi);
    // One point of a run's result: a real root, or a conjugate pair re +- i im.
    struct Radice {
        double re = 0, im = 0;
        bool complessa = false;
    };
    // Each root of a set that fails the set check polished to its own
    // conditioning on the polynomial every root is checked against.
    void lucida(std::vector<Radice>& righe) const;
    // A group of roots found all at once as the rows it is shown in, its
    // parts `re`, `im` as doubles: a pair whose imaginary part a double
    // holds in one row, else each of its roots as a real one.
    static void in_righe(const Gruppo& g, double re, double im, std::vector<Radice>& righe);
    // Rows smallest first, equals in the order given.
    static void dal_piu_piccolo(std::vector<Radice>::iterator da, std::vector<Radice>::iterator a);
    // The iteration's search for the next root of the working polynomial:
    // Esito::radice with the point it accepted in `re`, `im`, or how it ended.
    Passo cerca();
    // The state an iteration starts from.
    struct Stallo {
        double z_re, z_im, modulo, angolo;
        int ripartenze, livello;
    };
    static_assert(sizeof(Stallo) == 4 * sizeof(double) + 2 * sizeof(int));
    void salta_stallo(const Stallo& inizio);
    Radice candidata(double re, double im, double modulo_prova, bool piccoli);
    bool vera_radice(double re, double im) const;
    Passo dividi(Radice x);
    Passo da_riserva();
    // A step-by-step run's product of the factors' constant terms takes the
    // factor divided out: x - re, or the pair's x^2 - 2 re x + re^2 + im^2.
    void fattore_diviso(double re, double im, bool coppia);
    bool prepara_riserva();
    void ricomincia(double re, double im);
    // The polynomial now in a_ becomes the one shown roots are checked
    // against, with no root shown or kept to show yet.
    void nuovo_riferimento();
    // a_0 .. a_n of that polynomial, as the set check takes them.
    std::span<const double> coefficienti_di_riferimento() const;
    void somma_termine(double coeff, double modulo, double angolo, double& re, double& im);

    Agganci agganci_;
    std::array<double, 17> a_{};
    // The polynomial every shown root must be a root of: the one typed, or
    // the quotient left by a root the user typed in a step-by-step run.
    std::array<double, 17> riferimento_{};
    int grado_riferimento_ = 0;
    std::vector<std::complex<double>> mostrate_;  // roots shown since (pairs as two)
    // Roots still to show when they were found another way than the search.
    std::vector<Radice> riserva_;
    // Roots of the set found all at once that lie beyond the largest double:
    // not shown; the run ends in an overflow once the others are.
    std::vector<std::complex<long double>> oltre_;
    double modulo_trovato_ = 0;  // |P| at the point the search accepted
    std::array<double, 17> quoziente_{};
    double a0_iniziale_ = 0;
    int grado_ = 0;
    int iterazioni_ = 0;
    int tentativi_ = 0;
    int ripartenze_ = 0;
    bool interrotto_ = false;
    bool scomposizione_ = false;
    long double prodotto_fattori_ = 1;
    double ultimo_re_ = 0;
    // The level when no hook gives it, and in a step-by-step run (which
    // starts from the hook's and raises it on its own).
    int livello_ = 0;
    // The level the window was last told of (or started from).
    int livello_detto_ = 0;
    // The steps of a run computed ahead, each with the state it leaves (in a
    // run at once, the last step only).
    struct Anticipato {
        Passo passo;
        std::shared_ptr<Polinomio16> dopo;
    };
    std::vector<Anticipato> anticipati_;
};

}  // namespace calc::equazioni
