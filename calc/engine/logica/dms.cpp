#include "calc/engine/logica/dms.h"

#include <cmath>

namespace calc {

// Negative angles convert on their magnitude and keep their sign.

double cambiagradi(double x) {
    if (x < 0) return -cambiagradi(-x);
    double minuti = std::floor(100 * ((x - std::floor(x)) + 5e-12));
    double secondi = std::floor(100 * ((100 * x - std::floor(100 * x)) + 5e-10));
    return unisci_gradi(std::floor(x), minuti, secondi);
}

double cambiagradi1(double x) {
    if (x < 0) return -cambiagradi1(-x);
    double a = std::floor(x);
    double m = 100 * ((((x - a) + 5e-13) * 60) / 100);
    double minuti = std::floor(m);
    double secondi = std::floor(100 * ((((m - std::floor(m)) + 5e-11) * 60) / 100));
    // The rounding allowances can reach a whole 60: it carries.
    if (secondi >= 60) {
        secondi -= 60;
        minuti += 1;
    }
    if (minuti >= 60) {
        minuti -= 60;
        a += 1;
    }
    return a + minuti / 100 + secondi / 10000;
}

double unisci_gradi(double gradi, double minuti, double secondi) {
    return gradi + (minuti + secondi / 60) / 60;
}

}  // namespace calc
