#pragma once
// Tables shared by the evaluator's files: the functions the reduction knows,
// with their written forms.
#include <string>
#include <string_view>
#include <vector>

#include "calc/engine/logica/class1.h"
#include "calc/formula/valutatore.h"
#include "platform/runtime/numtext.h"

namespace calc::formula {

enum class Calcolo { gamma, abs, intero, frazione, log, ln, sin, cos, tan, exp, radice, classe1 };
// What the D.MMSS form converts: the operand before, or the result after.
enum class Dms { nessuno, operando, risultato };

struct Funzione {
    Calcolo calcolo;
    Dms dms;
    SetterClass1 setter;  // for Calcolo::classe1
};

extern const Funzione kFunzioni[];

// A written form of a function name and its function.
struct Forma_nome {
    std::string_view testo;
    int funzione;
};
// Longest forms first: a four-letter name is never taken for a three-letter one.
extern const std::vector<Forma_nome> kForme;
// The name written at position i of t with at least one character after it
// (its length in bytes), or 0; `funzione` receives its function.
std::size_t nome_a(std::string_view t, std::size_t i, int& funzione);

// The root sign as the panel writes it: a slash and a macron.
constexpr std::string_view kRadice = "/\xC2\xAF";

// A sign that stands where an operand begins (at the start, after a bracket,
// a function name or an operator) belongs to that operand.
bool apre_operando(const std::vector<Pezzo>& v, std::size_t q);
// Folds every sign of an operand followed by another sign into one sign:
// two equal signs give "+", two different ones "-". A sign after a number
// is an operator and stays.
void piega_segni(std::vector<Pezzo>& v);

Esito riduci_in(std::vector<Pezzo>& pezzi, double fattore_angolo, bool dms, Avanzamento* av);
// left ^ right; a square is the product of the base with itself.
inline double potenza(double a, double b) {
    if (b == 2) return rt::checked(a * a);
    return rt::power(a, b);
}

// The description of an arithmetic failure shown in the unexpected-error text.
std::string descrizione_imprevisto(int numero);

}  // namespace calc::formula
