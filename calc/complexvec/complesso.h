#pragma once
// Complex numbers of the complex-number window: the signed-polar level (a
// modulus that may be negative and an angle in degrees that is never reduced),
// the rules that turn rectangular parts into a level, the arithmetic keys, the
// 24 functions and the degree-minute-second split. Pure logic: no controls.
//
// Run-time failures (an overflow, a division by zero at a pole) raise
// rt::RuntimeError with their number; what the key had written into the
// state before the failure stays there, as the window shows it.
#include <array>
#include <string>
#include <utility>

namespace calc::cv {

// Magnitude below which a modulus, an angle or a part counts as 0.
inline constexpr double kQuasiZero = 1e-10;

// Radians per degree, computed as 4 x arctan(1) / 180.
double fattore_gradi();

// The plain text of a number: 15 significant digits, "." as the decimal mark,
// a leading blank before a number that is not negative.
std::string testo_piano(double v);
// Its value: the first "," becomes "." and the leading number is read.
double valore_testo(const std::string& testo);
// The first "," of a text turned into ".".
std::string virgola_punto(std::string testo);

struct Polare {
    double r = 0, t = 0;
};

// The polar rule: rectangular parts (x, y) to a level whose modulus carries
// the sign of x (the axis cases give a positive modulus).
Polare regola_polare(double x, double y);

struct Rettangolare {
    double x = 0, y = 0;
};

// The rectangular parts of modulus r at angle t, the angle in the unit that
// f turns into radians: r cos(t f), r sin(t f). No rule and no check: the
// callers check or clean the parts as they need.
Rettangolare rettangolare(double r, double t, double f);

// Degrees, minutes and seconds of an angle: whole degrees Int(t), whole
// minutes and the seconds left.
struct Dms {
    double gradi = 0, primi = 0, secondi = 0;
};
Dms dividi_dms(double t);

// The complex stack and its entry: level 0 is the entry level.
struct StatoCv {
    std::array<double, 8> stack_modulo{}, stack_angolo{};
    double parte_reale = 0, parte_immaginaria = 0;
    double ult_modulo = 0, ult_angolo = 0;
    std::string testo_modulo, testo_angolo, testo_reale, testo_immaginario;
};

// Takes the entry into level 0 and fills the four texts: in the polar view
// from level 0 itself, in the rectangular view from the two parts by the
// polar rule.
void immetti(StatoCv& s, bool polare);
// Lift (level 7 lost, level 0 kept), roll down (old level 0 to level 7) and
// drop (levels 2..7 to 1..6, level 7 kept).
void sali(StatoCv& s);
void scala(StatoCv& s);
void lascia(StatoCv& s);

// Level 0 from a result's rectangular parts (rule R). When both parts are 0
// the angle of level 0 stays. `azzera_prima`: the parts are rounded to 0
// before the angle is taken (the power key).
void regola_r(StatoCv& s, double x, double y, bool azzera_prima = false);
// Level 0 from a result in polar form (rule P). `azzera_dopo`: the parts are
// rounded to 0 only after the axis cases (the product key).
void regola_p(StatoCv& s, double r, double t, bool azzera_dopo = false);

// Refusals of the arithmetic keys.
enum Codice : int { kNessuno = 0, kDivisione = 1, kLogaritmo = 2, kPotenza = 3 };

// One operation key of the window (an index of tasti_complessi::tasto) on a
// state that immetti() has prepared: +, -, /, x, 1/x, x^2, root, y^x, Log,
// Ln, e^x.
// Sets the last x as the key does, writes the result into level 0 (with the
// drop for the two-operand keys) and returns 0, or returns the refusal code
// and leaves the result undone.
int operazione(StatoCv& s, int tasto);
// 8 x-y and 12 roll down: the parts of the new level 0 unrounded.
void scambia(StatoCv& s);
void giu(StatoCv& s);
// 30: lift, the last x into level 0 by rule P.
void ultimo(StatoCv& s);

// The function keys 0..23 but 11 (which the window runs through ENTER and
// the division key): the last x, the function and the closing steps. Keys
// 16 to 23 write intermediate values into level 0 as they go.
void funzione(StatoCv& s, int tasto);
// The closing steps of a function key: level 0 and the parts from (re, im).
// `senza_spazio`: the part texts are stored trimmed.
void chiusura_funzione(StatoCv& s, double re, double im, bool senza_spazio);
// The result pair of a function key on the point (x, y), keys without
// intermediate steps (0 to 10, 12 to 15). Exposed for tests.
std::pair<double, double> funzione_semplice(int tasto, double x, double y);
// The denominator and numerator of hCot through the stack: the numerator
// (sinh 2x, -sin 2y) and the denominator cosh 2x - cos 2y.
std::pair<double, double> numeratore_hcot(double x, double y);
double denominatore_hcot(double x, double y);

}  // namespace calc::cv
