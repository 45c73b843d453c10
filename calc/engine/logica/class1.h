#pragma once
// Inverse, reciprocal and hyperbolic trigonometric functions (Class1), and the
// pure part of the trigonometric keys of the TRI layout.
//
// Angles: every function multiplies its angle argument by fattore_angolo and
// divides its angle result by it (1 in radians, 4*atan(1)/180 in degrees).
// The hyperbolic functions take an angle; the inverse hyperbolic ones return
// an angle; the other inverse functions take a plain ratio.
//
// Error convention: a setter whose argument fails the function's domain test
// sets codice_errore() to 14 ("Fuori dei valori consentiti") and goes on
// computing; a computation that fails (square root or logarithm of a negative
// number, logarithm of 0, division by zero, overflow) raises rt::RuntimeError
// with its run-time error number (5, 11, 6) and leaves the result as it was.
// The key shows text 4014 when codice_errore() is 14, whether or not the
// computation failed afterwards, and the unexpected-error box for a failure
// with code 0. No non-finite result is ever kept.
#include <array>
#include <optional>
#include <string_view>

namespace calc {

class Class1 {
  public:
    explicit Class1(double fattore_angolo) : fattore_(fattore_angolo) {}

    void aCos(double v);
    void aTan(double v);
    void haCos(double v);
    void haCosec(double v);
    void aCosec(double v);
    void aCot(double v);
    void aSec(double v);
    void aSen(double v);
    void Cosec(double v);
    void Cota(double v);
    void haCota(double v);
    void haSeca(double v);
    void haSen(double v);
    void haTan(double v);
    void hCos(double v);
    void hCosec(double v);
    void hCotan(double v);
    void hSecan(double v);
    void hSen(double v);
    void hTan(double v);
    void Secan(double v);

    // The result (0 for a fresh object). The key sets last x to its argument
    // when the RPN panel is shown.
    double valore() const { return risultato_; }
    // 14 when a setter's domain test flagged its argument, else 0.
    int codice_errore() const { return codice_; }

  private:
    void imposta(double risultato);
    double fattore_;
    double risultato_ = 0;
    int codice_ = 0;
};

using SetterClass1 = void (Class1::*)(double);

// The twenty function keys of the TRI layout (command2 index 0 to 19): the
// caption (empty when it comes from the string table: text `testo`, with the
// language offset), the setter, and whether a packed degrees-minutes-seconds
// argument is converted before (direct functions) or the result after
// (inverse functions).
struct TastoTri {
    std::string_view didascalia;
    int testo;  // string-table text of the caption, 0 when fixed
    SetterClass1 setter;
    bool dms_prima;
};
extern const std::array<TastoTri, 20> kTastiTri;

// What a trigonometric key commits when errore is empty: x, last x and
// whether decimali must be raised to at least 4 (a result shown as packed
// degrees-minutes-seconds). errore 14 means text 4014; x and last x then stay
// as they were. A failure without code raises rt::RuntimeError.
struct EsitoTri {
    std::optional<int> errore;
    double x = 0;
    double ult_x = 0;
    bool decimali_dms = false;
    bool ok() const { return !errore.has_value(); }
};

// A command2 key (index 0 to 19) on x. dms: the unit is degrees and the
// degrees-minutes-seconds display (menu grna) is chosen.
EsitoTri tasto_tri(int indice, double x, double fattore_angolo, bool dms);

// The four time-value keys that become trigonometric in TRI mode: sine,
// cosine (a result below 1e-15 in absolute value is 0), tangent, arc tangent.
enum class FunzioneTri { sen, cos, tan, aTa };
EsitoTri tasto_tri_tvm(FunzioneTri funzione, double x, double fattore_angolo, bool dms);

}  // namespace calc
