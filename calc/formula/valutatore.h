#pragma once
// The formula panel's evaluator: syntax checks, expansion of references and
// register names, register evaluation and the reduction of the expanded text.
//
// The reduction rewrites the expanded text step by step: each step finds its
// operands in the text, computes one value and puts that value back as its
// 15-digit number text. The text is kept as a list of pieces (numbers with
// their values, signs, operators, names, brackets) that stand for exactly
// the characters of the text, so no text is built or read again; every value
// put back goes through arrotonda15, which equals writing and reading it.
//
// It knows no window: the caller hands it the level's texts, the stack, the
// memories and the angle unit, and gets one status per evaluation.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calc::formula {

// What an evaluation ended with.
enum class Tipo {
    valore,      // the value is in Esito::valore
    controllo,   // a check or expansion error, shown in a message box
    riduzione,   // an error of the reduction, text 4000 + codice in the result box
    imprevisto,  // an arithmetic failure (overflow, domain): descrizione
    interrotto,  // Stop was pressed
};

// How a check message names its register.
enum class Forma {
    solo,     // the text alone
    box,      // "Box " + the register's name + " - " + the text
    memoria,  // "Memoria " + the register's letter + " - " + the text
};

struct Esito {
    Tipo tipo = Tipo::valore;
    double valore = 0;
    int codice = 0;  // controllo: the text number (4030 to 4036); riduzione: the error code
    Forma forma = Forma::solo;
    int registro = 0;       // the register a message names
    int numero = 0;         // imprevisto: the run-time error number
    bool sintassi = false;  // controllo: found by a syntax check (the evaluation then stops)
    std::string descrizione;
    bool ok() const { return tipo == Tipo::valore; }
};

// Error codes of the reduction for a formula it cannot read, beside those of
// its arithmetic (1, 2, 14, 15, 20, 21): a missing operand or operator (text
// 4030), unbalanced brackets (4031, 4032, 4033).
constexpr int kMancaOperatore = 30;
constexpr int kParentesiErrata = 31;
constexpr int kTroppeAperte = 32;
constexpr int kTroppeChiuse = 33;

// The texts and flags of the current level that the evaluation reads and
// updates (the caller copies them from and back to the shared state).
struct Livello {
    std::string formula;
    std::array<std::string, 8> caselle;    // the register boxes as typed
    std::array<std::string, 8> lavoro;     // working copies: a computed register holds its value
    std::array<std::string, 8> inferiori;  // lower registers
    std::array<bool, 8> calcolati{};
    bool formula_controllata = false;
    std::array<bool, 8> caselle_controllate{};
    std::array<bool, 8> inferiori_controllati{};
};

// What the evaluation reads and never changes.
struct Ambiente {
    std::array<double, 8> stack{};     // x, y, z, t, r, s, u, v
    std::array<double, 22> memorie{};  // memory n is element n + 1
    double fattore_angolo = 1;         // 1 in radians, pi/180 in degrees
    bool dms = false;                  // degrees shown as D.MMSS
    bool driver = false;               // register 0 holds a driver's value
};

// Progress of a running evaluation. rapporto is called at each position of
// each scan; it answers true when the evaluation must stop.
class Avanzamento {
  public:
    virtual ~Avanzamento() = default;
    // fase 1 to 6 as the bar shows them; frazione 0 to 1; seconda: a report
    // of the syntax checks (second bar); segue: the main bar follows the phase
    // marks; imposta: the report sets the interval to 1 second.
    virtual bool rapporto(int fase, double frazione, bool imposta, bool seconda, bool segue) = 0;
    // The final reduction moves the main bar's phase mark (twips).
    virtual void segno(double twips) {}
};

// One piece of the expanded text.
struct Pezzo {
    enum Tipo : std::uint8_t {
        numero,   // digits, point, exponent: the value v (never negative)
        piu,      // "+"
        meno,     // "-"
        per,      // "*"
        diviso,   // "/"
        potenza,  // "^"
        fattoriale,
        percento,
        nome,  // a function; f is its number
        aperta,
        chiusa,
        variabile,  // register 0's value (a driver's abscissa), filled in per point
    };
    Tipo t;
    std::uint8_t f = 0;
    double v = 0;
};

// The formula of a level, checked and expanded, ready to be reduced for any
// value of register 0. A driver builds it once and evaluates point by point.
class Espansa {
  public:
    // The formula's value for register 0 = x (rounded as its text would be).
    Esito valuta(double x, Avanzamento* av = nullptr) const;
    const std::vector<Pezzo>& pezzi() const { return pezzi_; }

  private:
    friend class Valutatore;
    std::vector<Pezzo> pezzi_;
    double fattore_ = 1;
    bool dms_ = false;
};

class Valutatore {
  public:
    Valutatore(Livello& livello, const Ambiente& ambiente, Avanzamento* av = nullptr)
        : lv_(livello), amb_(ambiente), av_(av) {}

    // The "=": checks, registers, expansion and reduction. Register 0 is
    // evaluated from its box, or read from its working text while a driver
    // runs. An empty formula gives Tipo::valore with vuota() true.
    Esito valuta();
    bool vuota() const { return vuota_; }

    // Checks and expands the formula with register 0 left open, evaluating
    // every other register it names. On success `out` is ready.
    Esito prepara(Espansa& out);

    // The syntax checks, alone (the flags of the level are set on success).
    Esito controllo();
    Esito contr_cos(int r);
    Esito contr_mem(int r);
    // One register's value into its working text.
    Esito registri(int r);

  private:
    Esito espandi(const std::string& testo, bool in_registro, int r, std::vector<Pezzo>& out);
    void riduci_costanti(std::vector<Pezzo>& pezzi);
    Esito controllo_testo();
    Esito contr_cos_testo(int r);
    Esito contr_mem_testo(int r);
    Esito riferimenti(const std::string& testo, bool in_registro, int r, std::string& out);
    Livello& lv_;
    const Ambiente& amb_;
    Avanzamento* av_;
    std::array<bool, 8> in_corso_{};
    bool vuota_ = false;
};

// The reduction of an expanded piece list (brackets included) to its value.
Esito riduci(std::vector<Pezzo> pezzi, double fattore_angolo, bool dms, Avanzamento* av = nullptr);

// Degrees from D.MMSS and back, on the magnitude with the sign restored.
double cambiagradi2(double x);
double cambiagradi3(double y);
// The Gamma function of the panel (argument above 0): an error code 20 or 21
// for x below or equal to 0 raises nothing; the caller tests first.
double gamma(double x);

// The registers a formula names, directly or through the register boxes and
// lower registers it names, read by the evaluator's own rules: numbers with
// their exponents, function names, "pi" and "e" name no register.
std::array<bool, 8> registri_usati(std::string_view formula,
                                   const std::array<std::string, 8>& caselle,
                                   const std::array<std::string, 8>& inferiori);

// Register letters and names.
int registro_di_lettera(char c);  // -1 for no register letter
extern const char* const kNomiRegistri[8];
extern const char* const kNomiStack[8];

}  // namespace calc::formula
