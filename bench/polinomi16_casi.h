#pragma once
// The polynomials the degree-16 solver is measured on: seeded random ones,
// and ones whose roots lie in clusters. Shared by its benchmark and by the
// tool that compares two builds (confronto_radici).
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace bench16 {

inline std::vector<std::array<double, 17>> polinomi(int quanti, int grado) {
    std::mt19937 gen(20261214);
    std::uniform_real_distribution<double> u(-10, 10);
    std::vector<std::array<double, 17>> v(quanti);
    for (auto& a : v) {
        for (int k = 0; k <= grado; ++k)
            a[k] = u(gen);
        if (a[grado] == 0) a[grado] = 1;
    }
    return v;
}

// Degree 16 from roots in clusters of 1 to 4 within 1 % of their centre:
// the polynomials on which the iteration stalls or loses a root, and the
// roots come from the set found all at once.
inline std::vector<std::array<double, 17>> a_grappoli(int quanti) {
    std::mt19937 gen(20261215);
    auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen); };
    std::vector<std::array<double, 17>> v(quanti);
    for (auto& a : v) {
        std::vector<std::complex<double>> c{1.0};
        while (c.size() < 17) {
            const double centro = (u(0, 1) < 0.5 ? -1 : 1) * std::pow(10.0, u(-1.5, 1.5));
            const int quante = std::min<int>(1 + static_cast<int>(u(0, 4)), 17 - static_cast<int>(c.size()));
            for (int k = 0; k < quante; ++k) {
                const double r = centro * (1 + u(-0.005, 0.005));
                c.push_back(0);
                for (std::size_t i = c.size() - 1; i > 0; --i)
                    c[i] = c[i - 1] - r * c[i];
                c[0] *= -r;
            }
        }
        for (int k = 0; k <= 16; ++k)
            a[k] = c[k].real();
    }
    return v;
}

}  // namespace bench16
