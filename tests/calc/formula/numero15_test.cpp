// The fast 15-digit rounding equals writing and reading the number text.
#include "calc/formula/numero15.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "platform/runtime/numtext.h"

namespace {

using calc::formula::arrotonda15;
using calc::formula::testo_numero;

// Compares the fast rounding with writing the number as text and reading it back. The comparison
// is bit for bit through memcpy, so even the sign of a zero must match.
void uguale(double v) {
    double a = arrotonda15(v);
    double b = rt::val(rt::str(v));
    std::uint64_t ba, bb;
    std::memcpy(&ba, &a, 8);
    std::memcpy(&bb, &b, 8);
    ASSERT_EQ(ba, bb) << rt::str(v) << " " << v;
}

TEST(Numero15, RandomDoublesOfEveryMagnitude) {
    std::mt19937_64 g(7);
    // The fixed seed keeps runs repeatable. The first loop spans about 1e-30 to 1e41 with
    // alternating signs. The second uses raw bit patterns and skips infinities, NaN and magnitudes
    // above 1e308, where rounding up can throw.
    for (int i = 0; i < 300000; ++i) {
        double m = std::uniform_real_distribution<double>(1, 10)(g);
        int e = std::uniform_int_distribution<int>(-30, 40)(g);
        double v = m * std::pow(10.0, e);
        if (i % 2) v = -v;
        uguale(v);
        // Stops at the first mismatch instead of repeating it for every remaining value.
        if (HasFatalFailure()) return;
    }
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t bits = g();
        double v;
        std::memcpy(&v, &bits, 8);
        if (!std::isfinite(v)) continue;
        if (std::fabs(v) > 1e308) continue;
        uguale(v);
        if (HasFatalFailure()) return;
    }
}

TEST(Numero15, ExactTiesAndSwitchPoints) {
    // Doubles whose exact decimal form has a 5 as its 16th digit.
    for (int k = 20; k < 60; ++k)
        uguale(std::ldexp(1.0, -k));
    for (double v : {1000000000000005.0,
                     1000000000000015.0,
                     2000000000000025.0,
                     9999999999999995.0,
                     0.5,
                     2.5,
                     1e15,
                     1e15 - 1,
                     1e-5,
                     9.99999999999999e-6,
                     1e-4,
                     99999999999999.9,
                     999999999999999.4,
                     999999999999999.6,
                     1e22,
                     1e-8,
                     1e23,
                     1e-9,
                     1e36,
                     1e37,
                     5e-324,
                     1.7e308,
                     1.0 / 3,
                     2.0 / 3,
                     0.1,
                     0.7})
        for (double s : {1.0, -1.0}) {
            // Each value is checked with both signs and with its neighbours one step toward zero
            // and one step away from it, where the 16th digit can switch the rounding.
            uguale(s * v);
            uguale(std::nextafter(s * v, 0));
            uguale(std::nextafter(s * v, s * 1e300));
        }
}

TEST(Numero15, SpliceTexts) {
    // The expected texts drop the leading zero and write exponents as E with a sign and two
    // digits. They keep 15 significant digits, as 1/3 shows.
    EXPECT_EQ(testo_numero(0.5), ".5");
    EXPECT_EQ(testo_numero(-0.25), "-.25");
    EXPECT_EQ(testo_numero(1e20), "1E+20");
    EXPECT_EQ(testo_numero(1.5e-7), "1.5E-07");
    EXPECT_EQ(testo_numero(1.0 / 3), ".333333333333333");
    EXPECT_EQ(testo_numero(0), "0");
}

TEST(Numero15, OverflowRaises) {
    // Rounded to 15 digits, the largest finite double becomes 1.79769313486232e308, which lies
    // beyond the double range, so the rounding throws.
    EXPECT_THROW(arrotonda15(1.7976931348623157e308), std::exception);
}

}  // namespace
