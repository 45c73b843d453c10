// The functions of the formula language and their written forms.
#include <algorithm>

#include "calc/formula/valutatore_interno.h"

namespace calc::formula {

namespace {
// Each enumerator's value is the row of its function in kFunzioni, one to one and in the same
// order: fGamma is 0 and the gamma row, fSin is 9 and the sin row, fLn is 31 and the last row.
enum F {
    fGamma,
    fACsc,
    fHaCt,
    fHaSc,
    fHaCs,
    fAbs,
    fInt,
    fFra,
    fLog,
    fSin,
    fCos,
    fTan,
    fCta,
    fSec,
    fCsc,
    fASe,
    fACo,
    fATa,
    fACt,
    fASc,
    fHSe,
    fHCo,
    fHTa,
    fHCt,
    fHSc,
    fHCs,
    fHaS,
    fHaC,
    fHaT,
    fExp,
    fRad,
    fLn,
};
}  // namespace

// Only Calcolo::classe1 rows carry a Class1 member; the others carry nullptr. Direct circular and
// hyperbolic functions are marked Dms::operando, inverse ones Dms::risultato, and the rest
// Dms::nessuno.
const Funzione kFunzioni[] = {
    {Calcolo::gamma, Dms::nessuno, nullptr},
    {Calcolo::classe1, Dms::risultato, &Class1::aCosec},
    {Calcolo::classe1, Dms::risultato, &Class1::haCota},
    {Calcolo::classe1, Dms::risultato, &Class1::haSeca},
    {Calcolo::classe1, Dms::risultato, &Class1::haCosec},
    {Calcolo::abs, Dms::nessuno, nullptr},
    {Calcolo::intero, Dms::nessuno, nullptr},
    {Calcolo::frazione, Dms::nessuno, nullptr},
    {Calcolo::log, Dms::nessuno, nullptr},
    {Calcolo::sin, Dms::operando, nullptr},
    {Calcolo::cos, Dms::operando, nullptr},
    {Calcolo::tan, Dms::operando, nullptr},
    {Calcolo::classe1, Dms::operando, &Class1::Cota},
    {Calcolo::classe1, Dms::operando, &Class1::Secan},
    {Calcolo::classe1, Dms::operando, &Class1::Cosec},
    {Calcolo::classe1, Dms::risultato, &Class1::aSen},
    {Calcolo::classe1, Dms::risultato, &Class1::aCos},
    {Calcolo::classe1, Dms::risultato, &Class1::aTan},
    {Calcolo::classe1, Dms::risultato, &Class1::aCot},
    {Calcolo::classe1, Dms::risultato, &Class1::aSec},
    {Calcolo::classe1, Dms::operando, &Class1::hSen},
    {Calcolo::classe1, Dms::operando, &Class1::hCos},
    {Calcolo::classe1, Dms::operando, &Class1::hTan},
    {Calcolo::classe1, Dms::operando, &Class1::hCotan},
    {Calcolo::classe1, Dms::operando, &Class1::hSecan},
    {Calcolo::classe1, Dms::operando, &Class1::hCosec},
    {Calcolo::classe1, Dms::risultato, &Class1::haSen},
    {Calcolo::classe1, Dms::risultato, &Class1::haCos},
    {Calcolo::classe1, Dms::risultato, &Class1::haTan},
    {Calcolo::exp, Dms::nessuno, nullptr},
    {Calcolo::radice, Dms::nessuno, nullptr},
    {Calcolo::ln, Dms::nessuno, nullptr},
};

// Each accepted casing is its own entry, and several forms share one function: sen, Sen, sin and
// Sin all give fSin. A casing not listed, such as SIN, is not a name.
const std::vector<Forma_nome> kForme = [] {
    std::vector<Forma_nome> v = {
        {"Gamma", fGamma}, {"gamma", fGamma}, {"GAMMA", fGamma}, {"aCsc", fACsc}, {"acsc", fACsc},
        {"haCt", fHaCt},   {"hact", fHaCt},   {"haSc", fHaSc},   {"hasc", fHaSc}, {"haCs", fHaCs},
        {"hacs", fHaCs},   {"ABS", fAbs},     {"abs", fAbs},     {"Abs", fAbs},   {"INT", fInt},
        {"int", fInt},     {"Int", fInt},     {"FRA", fFra},     {"fra", fFra},   {"Fra", fFra},
        {"Log", fLog},     {"log", fLog},     {"LOG", fLog},     {"sen", fSin},   {"Sen", fSin},
        {"sin", fSin},     {"Sin", fSin},     {"cos", fCos},     {"Cos", fCos},   {"tan", fTan},
        {"Tan", fTan},     {"cta", fCta},     {"cTa", fCta},     {"sec", fSec},   {"Sec", fSec},
        {"csc", fCsc},     {"Csc", fCsc},     {"ase", fASe},     {"aSe", fASe},   {"asi", fASe},
        {"aSi", fASe},     {"aco", fACo},     {"aCo", fACo},     {"ata", fATa},   {"aTa", fATa},
        {"act", fACt},     {"aCt", fACt},     {"asc", fASc},     {"aSc", fASc},   {"hse", fHSe},
        {"hSe", fHSe},     {"hsi", fHSe},     {"hSi", fHSe},     {"hco", fHCo},   {"hCo", fHCo},
        {"hta", fHTa},     {"hTa", fHTa},     {"hct", fHCt},     {"hCt", fHCt},   {"hsc", fHSc},
        {"hSc", fHSc},     {"hcs", fHCs},     {"hCs", fHCs},     {"has", fHaS},   {"haS", fHaS},
        {"hac", fHaC},     {"haC", fHaC},     {"hat", fHaT},     {"haT", fHaT},   {"e^", fExp},
        {"E^", fExp},      {kRadice, fRad},   {"Ln", fLn},       {"ln", fLn},     {"LN", fLn},
    };
    // Sorting longest first lets a longer name win over a shorter one it begins with: at hasc the
    // four-letter form gives fHaSc before has can match. The stable sort keeps equal lengths in
    // their listed order.
    std::stable_sort(v.begin(), v.end(), [](const Forma_nome& a, const Forma_nome& b) {
        return a.testo.size() > b.testo.size();
    });
    return v;
}();

// Returns the length of the first form found at position i of t and stores its function in
// funzione; on no match it returns 0 and leaves funzione untouched. A form counts only when at
// least one character follows it: in sin(x) at 0 it returns 3, but a text ending in sin does not
// match there.
std::size_t nome_a(std::string_view t, std::size_t i, int& funzione) {
    for (const Forma_nome& f : kForme) {
        std::size_t n = f.testo.size();
        if (i + n < t.size() && t.compare(i, n, f.testo) == 0) {
            funzione = f.funzione;
            return n;
        }
    }
    return 0;
}

// Numbers 6, 5 and 11 get their own messages; any other number gets the general one.
std::string descrizione_imprevisto(int numero) {
    switch (numero) {
        case 6:
            return "Numero troppo grande";
        case 5:
            return "Operazione non definita";
        case 11:
            return "Divisione per zero";
        default:
            return "Errore di calcolo";
    }
}

}  // namespace calc::formula
