// Matrix logic: the determinant and the inverse against exact values, the
// order of the product, Cramer's rule, and the tape rows of the matrix and
// systems windows.
#include "calc/solvers/matrici.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/errors.h"

namespace calc::matrici {
namespace {

// Every case has a determinant and inverse that are exact in binary floating point (integers and
// powers of two), so EXPECT_EQ compares them without a tolerance; inversa is given the determinant
// computed beforehand.
TEST(Matrici, DeterminantsAndInverses) {
    struct Caso {
        Matrice m;
        double det;
        Matrice inv;  // exact
    };
    const Caso casi[] = {
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {{{{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}}, 64, {{{0.5, 0, 0}, {0, 0.25, 0}, {0, 0, 0.125}}}},
        {{{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}}, 1, {{{-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}}}},
        {{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}, -1, {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}},
        {{{{2, 0, 0}, {0, 0, 2}, {0, 2, 0}}}, -8, {{{0.5, 0, 0}, {0, 0, 0.5}, {0, 0.5, 0}}}},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(determinante(c.m), c.det);
        Matrice inv = inversa(c.m, c.det);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(inv[i][j] + 0.0, c.inv[i][j]) << i << j;
    }
    // Two equal rows: the determinant is exactly 0.
    EXPECT_EQ(determinante({{{1, 2, 3}, {1, 2, 3}, {4, 5, 6}}}), 0);
    // The rows 1..9 step evenly: 1·(45−48) − 2·(36−42) + 3·(32−35) = −3 + 12 − 9 = 0, exactly.
    EXPECT_EQ(determinante({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}), 0);
}

// prodotto(y, x) is y·x. Row 2 of x·y is (3, 0, 1)·y = (3, 6, 1), which differs from y·x.
TEST(Matrici, ProductHasYOnTheLeft) {
    Matrice y{{{1, 2, 0}, {0, 1, 0}, {0, 0, 1}}};
    Matrice x{{{1, 0, 0}, {0, 1, 0}, {3, 0, 1}}};
    Matrice r = prodotto(y, x);
    EXPECT_EQ(r, (Matrice{{{1, 2, 0}, {0, 1, 0}, {3, 0, 1}}}));
    EXPECT_EQ(prodotto(x, y)[2], (std::array<double, 3>{3, 6, 1}));
}

// cramer returns the determinant together with the solution. A singular system yields determinant
// 0 and zero solutions without throwing, while an overflowing one throws rt::RuntimeError.
TEST(Matrici, Cramer) {
    Sistema s = cramer({{{1, 1, 1}, {1, -1, 0}, {0, 0, 1}}}, {6, 0, 3});
    EXPECT_EQ(s.determinante, -2);
    EXPECT_EQ(s.x, 1.5);
    EXPECT_EQ(s.y, 1.5);
    EXPECT_EQ(s.z, 3);
    Sistema singolare = cramer({{{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}}, {1, 2, 3});
    EXPECT_EQ(singolare.determinante, 0);
    EXPECT_EQ(singolare.x, 0);
    EXPECT_THROW(cramer({{{1e200, 0, 0}, {0, 1e200, 0}, {0, 0, 1e-300}}}, {1e300, 1, 1}),
                 rt::RuntimeError);
}

TEST(Matrici, TapeRows) {
    // Every row is four columns of 25 characters plus " | ", so an empty column is 25 spaces then
    // " | ", and values are right-aligned in 24 characters before their letter.
    const std::string vuota = std::string(25, ' ') + " | ";
    EXPECT_EQ(riga_griglia({"1.00", "2.00", "-3.00"}),
              "               display MA | " + std::string(20, ' ') + "1.00 a| " +
                  std::string(20, ' ') + "2.00 b| " + std::string(19, ' ') + "-3.00 c| ");
    // The key row: the text in 22 columns and " Mat| " cut to 25, then " | ".
    EXPECT_EQ(riga_tasto_ma("+"), std::string(21, ' ') + "+ Ma | " + vuota + vuota + vuota);
    EXPECT_EQ(riga_risultato("matrice risultante", {"1", "2", "3"}).substr(0, 28),
              "       matrice risultante | ");
    EXPECT_EQ(riga_stack({"", "", ""}).substr(0, 28), "                 stack MA | ");
    EXPECT_EQ(riga_vuota(), vuota + vuota + vuota + vuota);
    EXPECT_EQ(riga_determinante("Determinante nullo"),
              "       Determinante nullo | " + vuota + vuota + vuota);
    EXPECT_EQ(riga_equazione({"1.00", "", "3.00", "4.00"}),
              std::string(20, ' ') + "1.00 a| " + std::string(24, ' ') + " b| " +
                  std::string(20, ' ') + "3.00 c| " + std::string(20, ' ') + "4.00 d| ");
    EXPECT_EQ(riga_soluzione("calcola", {"1.50", "1.50", "3.00"}),
              "               calcola Sis| " + std::string(17, ' ') + "1.50 = x1| " +
                  std::string(17, ' ') + "1.50 = x2| " + std::string(17, ' ') + "3.00 = x3| ");
    // Texts too long for their column keep their first characters.
    const std::string lungo(30, '9');
    // The value keeps its first 24 characters, leaving room for " a| ".
    EXPECT_EQ(cella_valore(lungo, 'a'), std::string(24, '9') + " a| ");
    EXPECT_EQ(riga_soluzione(lungo, {lungo, "", ""}).size(), 112u);
    for (const std::string& r :
         {riga_griglia({lungo, lungo, lungo}), riga_tasto_ma(lungo), riga_determinante(lungo)})
        EXPECT_EQ(r.size(), 112u);
}

}  // namespace
}  // namespace calc::matrici
