#pragma once
// Least-squares fits of four models to points (x, y): linear a+b*x,
// exponential a*e^(b*x), logarithmic a+b*Lnx and power a*x^b, each with its
// r squared and its formula text for the formula panel, ranked from the best.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace calc::formula {

struct Modello {
    int numero = 0;  // 1 linear, 2 exponential, 3 logarithmic, 4 power
    double r2 = 0, a = 0, b = 0;
    std::string formula;
};

struct Punto {
    double x = 0, y = 0;
};

// The four models in their own order (linear first). Nothing when the fit
// fails as a whole: no point, all x or all y equal, any x <= 0 or y <= 0
// (the logarithmic models need them positive), or a result that is not a
// finite number.
std::optional<std::array<Modello, 4>> adatta(const std::vector<Punto>& punti);

// The models ordered by r squared from the largest down; equal values keep
// their order.
std::array<Modello, 4> ordina(std::array<Modello, 4> modelli);

// The next model in turn: the first goes last.
void ruota(std::array<Modello, 4>& modelli);

// The formula text of a model with coefficients a and b.
std::string testo_modello(int numero, double a, double b);

// The r squared as the window's box shows it: the first six characters of
// its plain text, without blanks.
std::string testo_precisione(double r2);

}  // namespace calc::formula
