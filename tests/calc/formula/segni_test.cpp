// A sign typed before an operand whose value is negative: the two signs fold
// into one, by the "=" key and by a driver alike. The sweep checks each
// formula against the same formula written by hand with the operand's value
// in place and its two signs folded ("*--3" is "*3", "*+-3" is "*-3").
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "calc/formula/numero15.h"
#include "calc/formula/valutatore.h"

namespace {

using namespace calc::formula;

const std::string kRadice = "/\xC2\xAF";

// A level with a register A, a stack and a memory; x in the w box for "=",
// or handed to the expanded formula by a driver.
struct Banco {
    Livello lv;
    Ambiente amb;
    explicit Banco(double fattore = 1) { amb.fattore_angolo = fattore; }
    Banco& registro_a(const std::string& t) {
        lv.caselle[1] = lv.lavoro[1] = t;
        lv.calcolati[1] = false;
        lv.caselle_controllate[1] = false;
        return *this;
    }
    Esito uguale(const std::string& f, double x) {
        amb.driver = false;
        lv.formula = f;
        lv.formula_controllata = false;
        lv.caselle[0] = lv.lavoro[0] = testo_numero(x);
        lv.calcolati[0] = false;
        lv.caselle_controllate[0] = false;
        Valutatore v(lv, amb);
        return v.valuta();
    }
    Esito driver(const std::string& f, double x) {
        amb.driver = true;
        lv.formula = f;
        lv.formula_controllata = false;
        Valutatore v(lv, amb);
        Espansa espansa;
        Esito e = v.prepara(espansa);
        if (!e.ok()) return e;
        return espansa.valuta(x);
    }
};

std::string descrivi(const Esito& e) {
    switch (e.tipo) {
        case Tipo::valore:
            return "value " + testo_numero(e.valore);
        case Tipo::controllo:
            return "check " + std::to_string(e.codice);
        case Tipo::riduzione:
            return "code " + std::to_string(e.codice);
        case Tipo::imprevisto:
            return "unexpected " + std::to_string(e.numero);
        default:
            return "stopped";
    }
}

bool stessi_bit(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Same status, and on a value the same value to the last bit.
::testing::AssertionResult uguali(const Esito& a, const Esito& b) {
    bool ok = a.tipo == b.tipo && (a.tipo == Tipo::valore       ? stessi_bit(a.valore, b.valore)
                                   : a.tipo == Tipo::imprevisto ? a.numero == b.numero
                                                                : a.codice == b.codice);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << descrivi(a) << " / " << descrivi(b);
}

TEST(Segni, TheObviousValues) {
    struct Caso {
        const char* formula;
        double x;
        double atteso;
    } casi[] = {
        {"2*-x", -3, 6},
        {"2^-x", -3, 8},
        {"2/-x", -4, 0.5},
        {"2*+x", -3, -6},
        {"-x", -3, 3},
        {"-x^2", -3, 9},
        {"2*-x^2", -3, 18},  // the sign binds to its number
                             // before the power
        {"5--x^2", 3, -4},   // a minus after a number stays an operator
        {"5--x^2", -3, -4},
        {"2--x", -3, -1},
        {"2*-(0-3)", 0, 6},
        {"2*-(x)", -2.5, 5},
        {"1+-(x-1)", -1, 3},
        {"abs-x", -7, 7},
        {"2*--3", 0, 6},  // typed signs fold the same way
        {"2*-+3", 0, -6},
        {"2*+-3", 0, -6},
        {"2---3", 0, -1},
    };
    for (const Caso& c : casi) {
        Banco b;
        for (bool driver : {false, true}) {
            Esito e = driver ? b.driver(c.formula, c.x) : b.uguale(c.formula, c.x);
            ASSERT_TRUE(e.ok()) << c.formula << " x=" << c.x << ": " << descrivi(e);
            EXPECT_EQ(e.valore, c.atteso) << c.formula << " x=" << c.x << " driver " << driver;
        }
    }
    // Functions and their results.
    Banco b;
    EXPECT_EQ(b.uguale("e^-x", -3).valore, std::exp(3.0));
    EXPECT_EQ(b.driver("e^-x", -3).valore, std::exp(3.0));
    EXPECT_EQ(b.driver("sin-x", -0.5).valore, std::sin(0.5));
    // sin(-1) is put back as its 15-digit text before the product.
    EXPECT_EQ(b.uguale("2*-sin(x)", -1).valore, 2 * 0.841470984807897);
    EXPECT_EQ(b.driver("2*-sin(x)", -1).valore, 2 * 0.841470984807897);
    EXPECT_EQ(b.driver("Ln-x", -1).valore, 0);
    EXPECT_EQ(b.driver(kRadice + "-x", -16).valore, 4);
    // Registers, the stack and memories bring their sign too.
    b.registro_a("-2.5");
    b.amb.stack[1] = -4;
    b.amb.memorie[6] = -0.5;
    EXPECT_EQ(b.uguale("2*-A", 0).valore, 5);
    EXPECT_EQ(b.uguale("3*-RclY", 0).valore, 12);
    EXPECT_EQ(b.driver("x*-Rcl5", 3).valore, 1.5);
    EXPECT_EQ(b.driver("e^-A", 1).valore, std::exp(2.5));
}

TEST(Segni, FormulasWithoutDoubledSignsKeepTheirValues) {
    // A sign after a number is an operator; nothing folds there.
    Banco b;
    struct Caso {
        const char* formula;
        double x;
        double atteso;
    } casi[] = {
        {"2-x", -3, 5},     {"2+x", -3, -1},     {"x-x", -3, 0},      {"3-x^2", -3, -6},
        {"(x)!", 3, 6},     {"-(x)!", 3, -6},    {"2*-x", 3, -6},     {"1E-3*x", -2, -0.002},
        {"(x)^2", -3, 9},   {"-(x)", 3, -3},     {"2^-x", 1, 0.5},    {"x*(0-1)", -3, 3},
        {"6/-x^2", 2, 1.5}, {"(x)%", -50, -0.5}, {"-(x)%", 50, -0.5},
    };
    for (const auto& c : casi) {
        for (bool driver : {false, true}) {
            Esito e = driver ? b.driver(c.formula, c.x) : b.uguale(c.formula, c.x);
            ASSERT_TRUE(e.ok()) << c.formula << ": " << descrivi(e);
            EXPECT_EQ(e.valore, c.atteso) << c.formula << " driver " << driver;
        }
    }
    // Two signs in a row after a number: the second opens the operand.
    EXPECT_EQ(b.uguale("-(x)!", -3).valore, 6);
    // Signs that do not open an operand are still refused.
    for (const char* f : {"2*-", "x-+", "-", "2*-*3"})
        EXPECT_EQ(b.uguale(f, 1).codice, 4030) << f;
}

// Random formulas: prefix, sign, operand, suffix, in an optional bracket.
class Generatore {
  public:
    explicit Generatore(unsigned seme) : g_(seme) {}

    struct Formula {
        std::string prima, segno, operando, dopo;
        double x;
    };

    Formula formula() {
        static const char* const prefissi[] = {"",   "2*",   "3/",  "2^",  "1.5+", "4-",
                                               "0-", "7*x*", "sin", "e^",  "abs",  "Ln",
                                               "",   "INT",  "cos", "Log", "hse"};
        static const char* const operandi[] = {"x",      "A",      "(x)",   "(x*1.5-2)",
                                               "sin(x)", "RclY",   "(0-3)", "(x^3)",
                                               "Rcl5",   "ata(x)", "(-x)",  "e^(x)"};
        static const char* const suffissi[] = {"",    "*2", "/4", "^2", "^3", "+1",
                                               "-.5", "!",  "%",  "*x", "^x"};
        Formula f;
        f.prima = prefissi[tra(0, std::size(prefissi) - 1)];
        f.segno = tra(0, 3) == 0 ? "+" : "-";
        f.operando = operandi[tra(0, std::size(operandi) - 1)];
        f.dopo = suffissi[tra(0, std::size(suffissi) - 1)];
        switch (tra(0, 4)) {
            case 0:
                f.x = -std::uniform_real_distribution<double>(0, 1)(g_) * 1e-8;
                break;
            case 1:
                f.x = -std::uniform_real_distribution<double>(0, 1)(g_) * 1e5;
                break;
            case 2:
                f.x = -static_cast<double>(tra(1, 20));
                break;
            case 3:
                f.x = std::uniform_real_distribution<double>(-3, 3)(g_);
                break;
            default:
                f.x = -std::uniform_real_distribution<double>(0.01, 10)(g_);
                break;
        }
        return f;
    }
    int tra(std::size_t a, std::size_t b) {
        return static_cast<int>(std::uniform_int_distribution<std::size_t>(a, b)(g_));
    }

  private:
    std::mt19937 g_;
};

bool e_funzione(const std::string& operando) {
    return operando == "sin(x)" || operando == "e^(x)" || operando.rfind("ata", 0) == 0;
}

TEST(Segni, RandomFormulasEqualTheirSignsFoldedByHand) {
    Generatore g(2718);
    int piegati = 0, confrontati = 0;
    for (int n = 0; n < 6000; ++n) {
        Generatore::Formula f = g.formula();
        // A name or a power directly before a function needs a bracket, and
        // a minus that opens the text belongs to a function's value: neither
        // puts two signs in a row.
        const bool nome =
            !f.prima.empty() && std::isalpha(static_cast<unsigned char>(f.prima.back())) != 0;
        if (e_funzione(f.operando) &&
            (f.prima.empty() || nome || f.prima == "e^" || f.prima == "2^"))
            continue;
        // A register name must be followed by an operator.
        if ((f.operando == "x" || f.operando == "A") && (f.dopo == "!" || f.dopo == "%")) continue;
        const int involucro = g.tra(0, 2);
        auto avvolgi = [&](const std::string& t) {
            return involucro == 0 ? t : involucro == 1 ? "(" + t + ")" : "3+(" + t + ")*2";
        };
        Banco b(n % 3 == 0 ? 4 * std::atan(1.0) / 180 : 1);
        std::mt19937 r(static_cast<unsigned>(n));
        b.registro_a(testo_numero(-std::uniform_real_distribution<double>(0.1, 50)(r)));
        b.amb.stack[1] = -1.0 / (n % 7 + 1);
        b.amb.memorie[6] = -(n % 11) - 0.25;
        const std::string formula = avvolgi(f.prima + f.segno + f.operando + f.dopo);
        for (bool driver : {false, true}) {
            Esito valore_operando = driver ? b.driver(f.operando, f.x) : b.uguale(f.operando, f.x);
            if (!valore_operando.ok()) continue;
            // The operand's value as the text puts it back, its minus folded
            // by hand with the sign before it.
            std::string t = testo_numero(valore_operando.valore);
            std::string segni = f.segno;
            if (t[0] == '-') {
                segni = f.segno == "-" ? "" : "-";
                t.erase(0, 1);
                ++piegati;
            }
            const std::string a_mano = avvolgi(f.prima + segni + t + f.dopo);
            Esito e = driver ? b.driver(formula, f.x) : b.uguale(formula, f.x);
            Esito atteso = b.uguale(a_mano, f.x);
            ASSERT_TRUE(uguali(e, atteso)) << formula << " against " << a_mano << " x=" << f.x
                                           << (driver ? " (driver)" : " (=)");
            ++confrontati;
        }
    }
    EXPECT_GT(piegati, 3000);
    EXPECT_GT(confrontati, 6000);
}

}  // namespace
