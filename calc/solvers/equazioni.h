#pragma once
// Closed-form roots of a + b x + c x^2 + d x^3 + e x^4 = 0: the linear
// formula, a stable quadratic formula, Cardano's formula for the cubic (with
// the trigonometric form for three real roots) and Ferrari's method for the
// quartic. Also the texts the equation window shows for the roots and the
// coefficients, and the program lines that carry a long box text. Numbers in,
// numbers and texts out: no windows.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace calc::equazioni {

struct Coefficienti {
    double a = 0, b = 0, c = 0, d = 0, e = 0;
};

enum class Caso { lineare, quadratica, cubica, quartica };

// One root as the window shows and stores it. For a root of a complex pair
// `coppia` is set and `im` carries its sign (+ for the lower-numbered root).
struct Radice {
    double re = 0, im = 0;
    bool mostrata = false;
    bool coppia = false;
};

struct Soluzione {
    Caso caso = Caso::lineare;
    std::array<Radice, 4> x{};  // x1 .. x4
    // The magnitude of the imaginary part of the last complex pair found;
    // the value given to risolvi when no pair was found.
    double immaginario_eq = 0;
    // rt::kOverflow when roots beyond the largest double are left out: the
    // others are shown, and the window then tells the overflow.
    int errore = 0;
};

// The case of the highest non-zero coefficient.
Caso caso_di(const Coefficienti& k);

// Solves the equation. b, c, d and e all 0 is solved as the linear case and
// fails with a division by zero. A failure where no method finds the roots
// (that division by zero) raises rt::RuntimeError; roots beyond the
// largest double are left out of the solution, which then carries the
// overflow (Soluzione::errore) with the other roots.
Soluzione risolvi(const Coefficienti& k, double immaginario_precedente = 0);

// The quadratic solver used by every case, for f x^2 + g x + h = 0, f not 0.
// A complex pair is (r1 = re + i im, r2 = re - i im) with `coppia` set.
struct Quadratica {
    double r1 = 0, r2 = 0;  // real roots, the one of larger magnitude first
    double re = 0, im = 0;  // the pair, im > 0
    bool coppia = false;
};
Quadratica quadratica(double f, double g, double h);

// The largest real root of A y^3 + B y^2 + C y + D0 = 0 by Cardano's formula.
double cardano(double A, double B, double C, double D0);

// The text of a root: formatted as the main display formats (decimals and
// scientific switch as given); a complex root "re + im" "i" / "re - im" "i".
std::string testo_radice(const Radice& r, int decimali, bool scientifico);

// The text of a coefficient in the echo of the equation: two decimals in the
// fixed form when the value is 0, or when its integer part has at most four
// digits and its magnitude exceeds 10^-decimali; else the scientific form.
std::string formatta_eq(double valore, bool scientifico, int decimali);

// A box text recorded as a program line: the head line `testa` + n + ")"
// followed by n pieces of 20 characters (n = length / 20 rounded up).
std::vector<std::string> linee_testo(std::string_view testa, std::string_view testo);

// The number of a result box in plain form for the clipboard: the trimmed
// text's last "," or "." becomes the decimal point "." and every other ","
// and "." before it (grouping) is dropped; a text with neither is unchanged.
std::string numero_da_copiare(std::string_view testo);

// The message that ends a degree-16 run in which no root was found within
// the solver's budget, in the language of the code ("it", "en", "de", "es").
std::string messaggio_non_trovata(std::string_view lingua);

}  // namespace calc::equazioni
