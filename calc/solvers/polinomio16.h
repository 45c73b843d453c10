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
#include <array>
#include <complex>
#include <functional>
#include <optional>
#include <string>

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
    // from 0 to 4 (each rise needs more than 900 iterations) and more.
    static constexpr int kBudgetIterazioni = 20000;

    struct Agganci {
        std::function<void()> turno;      // give the event loop a turn
        std::function<bool()> fermato;    // a stop was requested
        std::function<int()> livello;     // the precision level in force (0 to 4)
        std::function<void(int)> alzato;  // the solver raised the level to this
    };

    enum class Esito {
        radice,       // a root was accepted and divided out; more remain
        completo,     // the last root was accepted
        interrotto,   // a stop was requested
        non_trovata,  // no root within the budget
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

    // Starts a run on a0..a16. Returns false when there is nothing to solve
    // (degree 0 or every coefficient 0). A stop requested while the degree
    // is found also returns false, with interrotto() set.
    bool inizia(const std::array<double, 17>& a, bool scomposizione);
    // Searches for the next root. `data` is a root typed by the user: it is
    // accepted as it is, without searching.
    Passo prossimo(std::optional<std::array<double, 2>> data = std::nullopt);

    int grado() const { return grado_; }
    bool interrotto() const { return interrotto_; }
    // The working coefficients (the quotient after each deflation).
    const std::array<double, 17>& coefficienti() const { return a_; }
    // Check value of a step-by-step run: the typed constant term minus the
    // product of the factors' constant terms times the quotient's.
    double controllo() const { return a0_iniziale_ - prodotto_fattori_ * a_[0]; }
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
    static double relativo(double modulo, double scala);
    struct Valore {
        std::complex<double> p, d;
        double errore = 0;
    };
    Valore valore_originale(std::complex<double> x) const;
    static Valore valore_di(const std::array<double, 17>& c, int n, std::complex<double> x);
    std::complex<double> lucida(std::complex<double> z) const;
    void stabilizza(const std::array<double, 17>& p, int n, double re, double im);
    void ricomincia(double re, double im);
    Passo accetta(double re, double im, double modulo_prova);
    void somma_termine(double coeff, double modulo, double angolo, double& re, double& im);

    Agganci agganci_;
    std::array<double, 17> a_{};
    std::array<double, 17> originale_{};  // the polynomial as typed
    int grado_originale_ = 0;
    std::array<double, 17> quoziente_{};
    double a0_iniziale_ = 0;
    int grado_ = 0;
    int iterazioni_ = 0;
    int tentativi_ = 0;
    int ripartenze_ = 0;
    bool interrotto_ = false;
    bool scomposizione_ = false;
    double prodotto_fattori_ = 1;
    double ultimo_re_ = 0;
    int livello_ = 0;   // the level when no hook gives it
    double scala_ = 0;  // sum of |a_k| |z|^k of the last valuta()
};

}  // namespace calc::equazioni
