// The piece-based reduction against the literal text-rewriting reference,
// on generated formulas and values: the same status, and the same value to
// the last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "calc/formula/numero15.h"
#include "calc/formula/valutatore.h"
#include "platform/runtime/numtext.h"
#include "tests/calc/formula/riferimento.h"

namespace {

using namespace calc::formula;
using P = Pezzo;

// Builds random piece lists by recursive descent. An expression is an operand with an optional
// sign, followed by zero to three operator and operand pairs; a primary is a bracketed expression,
// the variable or a number. One seed always gives the same series of formulas.
class Generatore {
  public:
    explicit Generatore(unsigned seme) : g_(seme) {}

    // Each call continues from the generator's running state, so successive formulas differ but
    // the whole series repeats for a given seed.
    std::vector<P> formula() {
        std::vector<P> v;
        espressione(v, 0);
        return v;
    }

  private:
    // Both ends are included, so a check such as tra(0, 4) == 0 holds about one time in five.
    int tra(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g_); }
    // Mixes small integers, one-decimal values, binary fractions down to 2^-30, single digits
    // times powers of ten from 1e-12 to 1e20, uniform reals and sevenths. None is negative, so
    // every sign in a formula comes from a sign piece.
    double numero() {
        switch (tra(0, 5)) {
            case 0:
                return tra(0, 9);
            case 1:
                return tra(0, 999) / 10.0;
            case 2:
                return std::ldexp(tra(1, 1 << 20), -tra(0, 30));
            case 3:
                return tra(1, 9) * std::pow(10.0, tra(-12, 20));
            case 4:
                return std::uniform_real_distribution<double>(0, 100)(g_);
            default:
                return tra(1, 99) / 7.0;
        }
    }
    void espressione(std::vector<P>& v, int profondita) {
        if (tra(0, 4) == 0) v.push_back(P{tra(0, 1) ? P::meno : P::piu});
        operando(v, profondita, true);
        int n = tra(0, 3);
        for (int k = 0; k < n; ++k) {
            static const P::Tipo ops[] = {P::piu, P::meno, P::per, P::diviso, P::potenza};
            P::Tipo o = ops[tra(0, 4)];
            v.push_back(P{o});
            if (tra(0, 4) == 0) v.push_back(P{tra(0, 1) ? P::meno : P::piu});
            // An operand after a power operator never gets a name piece; names only start an
            // expression or follow +, -, * and /.
            operando(v, profondita, o != P::potenza);
        }
    }
    void primario(std::vector<P>& v, int profondita) {
        int scelta = tra(0, 9);
        // Brackets open only below depth 3, which ends the recursion; at depth 3 the two bracket
        // choices fall through to the variable, so the variable becomes more frequent there.
        if (scelta < 2 && profondita < 3) {
            v.push_back(P{P::aperta});
            espressione(v, profondita + 1);
            v.push_back(P{P::chiusa});
        } else if (scelta < 4) {
            v.push_back(P{P::variabile});
        } else {
            v.push_back(P{P::numero, 0, numero()});
        }
    }
    // A name piece carries an index from 0 to 31 in its second field, and about one in five is
    // followed by a minus piece before the primary. About one operand in eight ends with a
    // factorial or percent piece.
    void operando(std::vector<P>& v, int profondita, bool con_nome) {
        if (con_nome && tra(0, 3) == 0) {
            v.push_back(P{P::nome, static_cast<std::uint8_t>(tra(0, 31))});
            if (tra(0, 4) == 0) v.push_back(P{P::meno});
        }
        primario(v, profondita);
        if (tra(0, 7) == 0) v.push_back(P{tra(0, 1) ? P::fattoriale : P::percento});
    }
    std::mt19937 g_;
};

// Tallies the piece-based results by the numeric value of Tipo over the generated test, whose end
// checks the counts at indices 0, 2 and 3.
int esiti[5];
std::string descrivi(const Esito& e) {
    switch (e.tipo) {
        case Tipo::valore:
            return "value " + rt::cstr(e.valore);
        case Tipo::riduzione:
            return "code " + std::to_string(e.codice);
        case Tipo::imprevisto:
            return "unexpected " + std::to_string(e.numero);
        default:
            return "other";
    }
}

// Runs one formula both ways. The reference gets the text built from the original pieces and x;
// the piece list gets each variable replaced by x passed through arrotonda15.
void confronta(const std::vector<P>& v, double x, double fattore, bool dms) {
    std::vector<P> pezzi;
    double r = arrotonda15(x);
    for (const P& p : v) {
        if (p.t != P::variabile) {
            pezzi.push_back(p);
        } else {
            // A negative value enters as a minus piece before its magnitude, so no number piece is
            // ever negative.
            if (r < 0) pezzi.push_back(P{P::meno});
            pezzi.push_back(P{P::numero, 0, std::fabs(r)});
        }
    }
    std::string testo = riferimento::testo(v, x);
    Esito a = riduci(pezzi, fattore, dms);
    Esito b = riferimento::Riduzione(fattore, dms).riduci(testo);
    ++esiti[static_cast<int>(a.tipo)];
    ASSERT_EQ(a.tipo, b.tipo) << testo << ": " << descrivi(a) << " / " << descrivi(b);
    if (a.tipo == Tipo::valore) {
        // Comparing bit patterns instead of using == makes +0 and -0 count as different and lets
        // two NaNs with the same bits match.
        std::uint64_t ba, bb;
        std::memcpy(&ba, &a.valore, 8);
        std::memcpy(&bb, &b.valore, 8);
        ASSERT_EQ(ba, bb) << testo << ": " << descrivi(a) << " / " << descrivi(b);
    } else if (a.tipo == Tipo::riduzione) {
        ASSERT_EQ(a.codice, b.codice) << testo;
    } else {
        ASSERT_EQ(a.numero, b.numero) << testo;
    }
}

// Runs 20000 formulas. x cycles through four ranges: values in -10..10, tiny negatives down to
// -1e-8, magnitudes up to 1e17, and whole numbers from -20 to 20.
TEST(Confronto, GeneratedFormulasAgreeWithTheTextRewriting) {
    Generatore g(12345);
    std::mt19937 r(99);
    // pi/180 from 4*atan(1). Even n use it as the angle factor, and only multiples of 6 also set
    // the dms flag; odd n use factor 1.
    const double gradi = 4 * std::atan(1.0) / 180;
    int valori = 0;
    for (int n = 0; n < 20000; ++n) {
        std::vector<P> f = g.formula();
        double x;
        switch (n % 4) {
            case 0:
                x = std::uniform_real_distribution<double>(-10, 10)(r);
                break;
            case 1:
                x = -std::uniform_real_distribution<double>(0, 1)(r) * 1e-8;
                break;
            case 2:
                x = std::uniform_real_distribution<double>(-1, 1)(r) * 1e17;
                break;
            default:
                x = std::round(std::uniform_real_distribution<double>(-20, 20)(r));
                break;
        }
        bool gradi_unita = n % 2 == 0;
        confronta(f, x, gradi_unita ? gradi : 1, gradi_unita && n % 3 == 0);
        // An ASSERT inside confronta only leaves that function, so the loop checks for a fatal
        // failure here and stops at the first mismatch.
        if (HasFatalFailure()) return;
        ++valori;
    }
    EXPECT_EQ(valori, 20000);
    // Most generated formulas compute; the rest end in each kind of error.
    EXPECT_GT(esiti[0], 8000);
    EXPECT_GT(esiti[2], 100);
    EXPECT_GT(esiti[3], 100);
}

// A piece list written as a formula the user could type, x for register 0.
std::string come_formula(const std::vector<P>& v) {
    std::string s;
    for (const P& p : v) {
        // Only the variable is written here as "x". Every other piece is rendered alone through
        // the reference's text.
        if (p.t == P::variabile)
            s += "x";
        else
            s += riferimento::testo({p});
    }
    return s;
}

// The panel evaluator in driver mode prepares each formula into an expansion once. That expansion
// is then evaluated at five x values in -50..50 and compared with the reference rewriting at each
// point. Formulas that do not prepare are skipped, but more than 1000 of the 3000 must prepare.
TEST(Confronto, DriverExpansionOnceAgreesPointByPoint) {
    Generatore g(777);
    std::mt19937 r(5);
    int preparate = 0;
    for (int n = 0; n < 3000; ++n) {
        std::vector<P> f = g.formula();
        Livello lv;
        Ambiente amb;
        amb.driver = true;
        // Odd n use factor 1 and even n use degrees; the reference is given the same factor with
        // dms off.
        amb.fattore_angolo = n % 2 ? 1 : 4 * std::atan(1.0) / 180;
        lv.formula = come_formula(f);
        Valutatore v(lv, amb);
        Espansa espansa;
        // A preparation failure skips the formula, so the 1000 threshold is the only guard against
        // most formulas being skipped.
        if (!v.prepara(espansa).ok()) continue;
        ++preparate;
        for (int k = 0; k < 5; ++k) {
            double x = std::uniform_real_distribution<double>(-50, 50)(r);
            Esito a = espansa.valuta(x);
            Esito b =
                riferimento::Riduzione(amb.fattore_angolo, false).riduci(riferimento::testo(f, x));
            ASSERT_EQ(a.tipo, b.tipo) << lv.formula << " x=" << x;
            if (a.ok()) {
                ASSERT_EQ(a.valore, b.valore) << lv.formula << " x=" << x;
            }
        }
    }
    EXPECT_GT(preparate, 1000);
}

TEST(Confronto, HandPickedTexts) {
    // Texts where the rewriting joins signs and values.
    const char* testi[] = {"-Ln.5*2", "-Ln.5^2", "--3*2", "2--3^2", "-(2)^2", "1+(1-3)^2"};
    for (const char* t : testi) {
        Livello lv;
        Ambiente amb;
        lv.formula = t;
        Valutatore v(lv, amb);
        // Goes through the whole Valutatore with a default Ambiente and compares it with the
        // reference at factor 1 without dms. Failures are EXPECTs, so every text is reported.
        Esito a = v.valuta();
        std::string s = t;
        Esito b = riferimento::Riduzione(1, false).riduci(s);
        EXPECT_EQ(a.tipo, b.tipo) << t;
        EXPECT_EQ(a.valore, b.valore) << t;
    }
}

}  // namespace
