#pragma once
// Definite integrals and the derivative of a function given point by point:
// the six-point Gauss-Legendre rule (also to an infinite upper limit), the
// Simpson and midpoint rules on n equal intervals, and the central
// difference. The function answers each point with an Esito; a point that
// fails ends the computation with that point's status.
#include <functional>

#include "calc/formula/valutatore.h"

namespace calc::formula {

enum class Regola { gauss, simpson, medio };

// f(x): the function's value at x, or why it has none.
using FunzionePunto = std::function<Esito(double)>;
// Called after each point with the progress (0 to 1) and the partial sum;
// answers true to cancel (the computation then ends as Tipo::interrotto).
using DopoPunto = std::function<bool(double frazione, double parziale)>;

// Status of a refused request (a step of 0 or below, an infinite upper limit
// with a rule that needs a finite one): Tipo::controllo with this code.
constexpr int kRichiestaRifiutata = -1;

// The integral of f from a to b (b ignored when infinito). s is the step
// factor of Simpson's and the midpoint rule: n = 1/s intervals, rounded
// (raised to even for Simpson). a > b gives the signed integral.
Esito integrale(Regola regola, double a, double b, bool infinito, double s, const FunzionePunto& f,
                const DopoPunto& dopo = {});

// The derivative of f at x by a central difference with step h = s * x (s
// when x is 0): (f(x + h/2) - f(x - h/2)) / h. A step of 0 is a division by
// zero (reduction code 1).
Esito derivata(double x, double s, const FunzionePunto& f);

// The Gauss nodes and weights of the rule, rounded to ten digits.
extern const double kNodi[6];
extern const double kPesi[6];

}  // namespace calc::formula
