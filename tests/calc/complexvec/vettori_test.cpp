// Vectors and quaternions: the spherical conversions in both units (there
// and back gives every entry again, on the z axis too), the entry
// conversion, the degree display, the four operations in both forms and the
// quaternion algebra with the examples of the keys.
#include "calc/complexvec/vettori.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calc/engine/logica/dms.h"

namespace calc::ve {
namespace {

const Unita kGradi{pi_180()};
const Unita kRadianti{1};
const double kPi = 4 * std::atan(1.0);

void vicino(const Terna& a, const Terna& b, double tol = 1e-9) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], tol * std::max(1.0, std::fabs(b[k]))) << "component " << k;
}

TEST(Vettori, SphericalFormOfStackLevels) {
    struct Caso {
        Terna c, s;
    } casi[] = {
        {{1, 1, 0}, {std::sqrt(2.0), 45, 90}},
        {{-1, 0, 0}, {1, 180, 90}},
        {{0, 2, 0}, {2, 90, 90}},
        {{0, -2, 0}, {2, 270, 90}},
        {{0, 0, -3}, {3, 0, 180}},
        {{1, 0, 1e-13}, {1, 0, 90}},
        {{-1, -1, 0}, {std::sqrt(2.0), 225, 90}},
        {{1, -1, 1}, {std::sqrt(3.0), 315, 54.735610317245346}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << c.c[0] << "," << c.c[1] << "," << c.c[2]);
        vicino(sferica(c.c, kGradi), c.s);
    }
    EXPECT_EQ(sferica({1, 0, 1e-13}, kGradi)[2], 90);
    vicino(sferica({0, 2, 0}, kRadianti), {2, kPi / 2, kPi / 2});
}

TEST(Vettori, EntryConversionExamples) {
    vicino(sferica_immessa({-1, 0, 0}, kGradi), {-1, 0, 90});
    vicino(sferica_immessa({0.5, 0, 0}, kGradi), {0.5, 0, 90});
    vicino(sferica_immessa({0, 0, 3}, kGradi), {3, 90, 0});
    vicino(sferica_immessa({0, 0, 0}, kGradi), {0, 0, 0});
}

TEST(Vettori, EntryConversionAndBackGivesEveryEntryAgainInBothUnits) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> d(-5, 5);
    std::vector<Terna> entrate = {{0, 0, 3},     {0, 0, -3},   {2, 0, 0},         {-2, 0, 0},
                                  {0, -2, 0},    {1e-9, 0, 1}, {1e-7, 0, 1},      {3, 0, -1e-14},
                                  {5, 1e-12, 2}, {-4, 0, 4},   {1e-20, 1e-20, -2}};
    for (int i = 0; i < 300; ++i)
        entrate.push_back({d(gen), d(gen), d(gen)});
    for (const Unita& u : {kGradi, kRadianti})
        for (const Terna& e : entrate) {
            SCOPED_TRACE(testing::Message() << e[0] << "," << e[1] << "," << e[2]);
            Terna s = sferica_immessa(e, u);
            Terna back = cartesiana(s, u);
            double scala = std::hypot(e[0], e[1], e[2]);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(back[k], e[k], 1e-12 * scala);
            Terna s2 = sferica(e, u);
            Terna back2 = cartesiana(s2, u);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(back2[k], e[k], 1e-12 * scala);
        }
}

TEST(Vettori, ComponentsThatAreRoundingComeBackAsZero) {
    // Typed with zeros, to the spherical form and back: the zeros come back
    // exactly, not as residues such as 8.66e-17, in both units; a component
    // that is small but real keeps its value.
    const Terna casi[] = {{1, 1, 0}, {0, 1, 0}, {0, -2, 0},  {-1, 0, 0},  {0, 0, -3},
                          {3, 0, 4}, {0, 5, 5}, {-2, -2, 0}, {1e6, 0, 0}, {0, 1e-6, 0}};
    for (const Unita& u : {kGradi, kRadianti})
        for (const Terna& c : casi) {
            SCOPED_TRACE(testing::Message() << c[0] << "," << c[1] << "," << c[2]);
            for (const Terna& s : {sferica(c, u), sferica_immessa(c, u)}) {
                Terna back = cartesiana(s, u);
                for (int k = 0; k < 3; ++k) {
                    if (c[k] == 0)
                        EXPECT_EQ(back[k], 0) << k;
                    else
                        EXPECT_NEAR(back[k], c[k], 1e-12 * std::fabs(c[k])) << k;
                }
            }
        }
    // A polar angle a thousandth of a second from 90 degrees is no rounding.
    const double z = cartesiana({1, 0, 90 - 1.0 / 3600000}, kGradi)[2];
    EXPECT_NEAR(z, std::sin(pi_180() / 3600000), 1e-15);
    EXPECT_GT(z, 0);
    // An angle typed as a few turns still rounds its quarter turns to zero.
    EXPECT_EQ(cartesiana({2, 0, 3690}, kGradi)[2], 0);
}

TEST(Vettori, DegreeDisplay) {
    Dms d = mostra_dms(-30.5, 5e-11);
    EXPECT_EQ(d.gradi, -31);
    EXPECT_EQ(d.primi, 30);
    EXPECT_EQ(d.secondi, 0);
    d = mostra_dms(10.51, 5e-9);
    EXPECT_EQ(d.gradi, 10);
    EXPECT_EQ(d.primi, 30);
    EXPECT_EQ(d.secondi, 36);
    EXPECT_NEAR(unisci_gradi(-30, 30, 0), -29.5, 1e-12);
}

TEST(Vettori, OperationsInCartesianForm) {
    struct Caso {
        int tasto;
        Terna e, p, r;
    } casi[] = {
        {16, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {16, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {18, {4, 0, 0}, {7, 0, 0}, {3, 0, 0}}, {17, {1, 2, 3}, {4, 5, 6}, {32, 0, 0}},
        {19, {1, 2, 3}, {4, 5, 6}, {5, 7, 9}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasto);
        RisultatoVe r = operazione(c.tasto, c.e, c.p, false, kGradi);
        vicino(r.livello0, c.r);
        EXPECT_EQ(r.scalare, c.tasto == 17);
    }
}

TEST(Vettori, OperationsInPolarForm) {
    vicino(operazione(19, {2, 0, 90}, {3, 0, 90}, true, kGradi).livello0, {5, 0, 90});
    EXPECT_EQ(operazione(19, {2, 0, 90}, {3, 0, 90}, true, kGradi).livello0[2], 90);
    vicino(operazione(17, {2, 0, 90}, {3, 0, 90}, true, kGradi).livello0, {6, 0, 90});
    vicino(operazione(17, {2, 0, kPi / 2}, {3, 0, kPi / 2}, true, kRadianti).livello0,
           {6, 0, kPi / 2});
    // Equal operands: the difference is the zero vector, placed as (0, 0, 0).
    vicino(operazione(18, {2, 30, 60}, {2, 30, 60}, true, kGradi).livello0, {0, 0, 0});
    // An operand of length 0 is the zero vector.
    vicino(operazione(19, {0, 45, 45}, {3, 0, 90}, true, kGradi).livello0, {3, 0, 90});
}

TEST(Quaterne, ExamplesOfTheKeys) {
    const Quaterna i{0, 1, 0, 0}, j{0, 0, 1, 0}, k{0, 0, 0, 1};
    EXPECT_EQ(prodotto(i, j), k);
    EXPECT_EQ(prodotto(j, i), (Quaterna{0, 0, 0, -1}));
    EXPECT_EQ(*quoziente(k, j), i);
    EXPECT_EQ(prodotto({5, 6, 7, 8}, {1, 2, 3, 4}), (Quaterna{-60, 20, 14, 32}));
    Quaterna q = *quoziente({-60, 20, 14, 32}, {5, 6, 7, 8});
    EXPECT_NE(q, (Quaterna{1, 2, 3, 4}));
    EXPECT_EQ(*inverso({1, 1, 1, 1}), (Quaterna{0.25, -0.25, -0.25, -0.25}));
    EXPECT_EQ(scalare({1, 2, 3, 4}, {5, 6, 7, 8}), (Quaterna{70, 0, 0, 0}));
    EXPECT_EQ(differenza({1, 2, 3, 4}, {5, 6, 7, 8}), (Quaterna{-4, -4, -4, -4}));
    EXPECT_EQ(somma({1, 2, 3, 4}, {5, 6, 7, 8}), (Quaterna{6, 8, 10, 12}));
    EXPECT_FALSE(inverso({0, 0, 0, 0}));
    EXPECT_FALSE(quoziente({1, 2, 3, 4}, {0, 0, 0, 0}));
}

TEST(Quaterne, QuotientUndoesTheProductOnTheRight) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> d(-3, 3);
    for (int n = 0; n < 50; ++n) {
        Quaterna p{d(gen), d(gen), d(gen), d(gen)}, e{d(gen), d(gen), d(gen), d(gen)};
        Quaterna pe = prodotto(p, e);  // p on the left, e on the right
        Quaterna back = *quoziente(pe, e);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(back[k], p[k], 1e-9);
    }
}

}  // namespace
}  // namespace calc::ve
