// The evaluation of a formula level: syntax checks, references, expansion
// into pieces and the register values.
#include "calc/formula/valutatore.h"

#include <algorithm>
#include <cmath>

#include "calc/formula/numero15.h"
#include "calc/formula/valutatore_interno.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc::formula {

// Evaluates one formula level: it checks bracket balance and adjacency in the formula, in register
// (box) texts and in lower-register (memoria) texts. It then replaces Rcl references with text,
// expands the result into pieces, validates them with a small grammar and reduces them. Register
// letters are evaluated on demand through registri, which re-enters espandi; in_corso_ turns a
// cycle into error 4035, and results are cached in lv_.lavoro with lv_.calcolati. Each text is
// checked once, guarded by the *_controllat* flags. registri_usati walks the same syntax to report
// which registers a formula reaches.
const char* const kNomiRegistri[8] = {"w", "A", "B", "C", "D", "F", "G", "H"};
// Index order matches stack_di, from "x" at level 0 to "v" at level 7; kNomiRegistri likewise
// follows inferiore_di and registro_di_lettera.
const char* const kNomiStack[8] = {"x", "y", "z", "t", "r", "s", "u", "v"};

// Register letters and stack letters share indices, in either case: 'A' and 'y' both give 1, and
// 'w' and 'x' both give 0. 'e' and 'E' give -1, so callers deal with the constant e and exponents
// before asking.
int registro_di_lettera(char c) {
    switch (c) {
        case 'w':
        case 'W':
        case 'x':
        case 'X':
            return 0;
        case 'a':
        case 'A':
        case 'y':
        case 'Y':
            return 1;
        case 'b':
        case 'B':
        case 'z':
        case 'Z':
            return 2;
        case 'c':
        case 'C':
        case 't':
        case 'T':
            return 3;
        case 'd':
        case 'D':
        case 'r':
        case 'R':
            return 4;
        case 'f':
        case 'F':
        case 's':
        case 'S':
            return 5;
        case 'g':
        case 'G':
        case 'u':
        case 'U':
            return 6;
        case 'h':
        case 'H':
        case 'v':
        case 'V':
            return 7;
        default:
            return -1;
    }
}

namespace {

using P = Pezzo;

bool cifra(char c) {
    return c >= '0' && c <= '9';
}
bool lettera(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Only the three spellings shown count, so "rCl" is not a reference; the size test comes first, so
// compare never reads past the end.
bool e_rcl(std::string_view t, std::size_t i) {
    return i + 3 <= t.size() && (t.compare(i, 3, "Rcl") == 0 || t.compare(i, 3, "RCL") == 0 ||
                                 t.compare(i, 3, "rcl") == 0);
}
// Letter after "Rcl" that names a lower register (W is register 0's), or -1.
int inferiore_di(char c) {
    switch (c) {
        case 'A':
        case 'a':
            return 1;
        case 'B':
        case 'b':
            return 2;
        case 'C':
        case 'c':
            return 3;
        case 'D':
        case 'd':
            return 4;
        case 'F':
        case 'f':
            return 5;
        case 'G':
        case 'g':
            return 6;
        case 'H':
        case 'h':
            return 7;
        case 'W':
        case 'w':
            return 0;
        default:
            return -1;
    }
}
// Letter after "Rcl" that names a stack level, or -1.
int stack_di(char c) {
    switch (c) {
        case 'X':
        case 'x':
            return 0;
        case 'Y':
        case 'y':
            return 1;
        case 'Z':
        case 'z':
            return 2;
        case 'T':
        case 't':
            return 3;
        case 'R':
        case 'r':
            return 4;
        case 'S':
        case 's':
            return 5;
        case 'U':
        case 'u':
            return 6;
        case 'V':
        case 'v':
            return 7;
        default:
            return -1;
    }
}

// codice carries the message number, forma the kind of text that failed and registro the register
// it belongs to.
Esito errore_controllo(int testo, Forma forma, int registro) {
    Esito e;
    e.tipo = Tipo::controllo;
    e.codice = testo;
    e.forma = forma;
    e.registro = registro;
    return e;
}
Esito esito_interrotto() {
    Esito e;
    e.tipo = Tipo::interrotto;
    return e;
}
Esito imprevisto(const rt::RuntimeError& err) {
    Esito e;
    e.tipo = Tipo::imprevisto;
    e.numero = err.number();
    e.descrizione = descrizione_imprevisto(err.number());
    return e;
}

// A negative value becomes a separate meno piece before its magnitude, so numero pieces never
// carry a sign: -2.5 gives meno, numero 2.5.
void aggiungi_valore(std::vector<P>& out, double v) {
    if (v < 0) out.push_back(P{P::meno});
    out.push_back(P{P::numero, 0, std::fabs(v) + 0.0});
}

// The grammar of an expanded text: every operand is a number, a bracket or
// a function of one, and nothing runs into a number. An operand may begin
// with a run of signs (a sign typed before a value put in that brings its
// own); the run folds into one sign. Values put in for register 0 count as
// numbers with a sign.
class Grammatica {
  public:
    // Holds a reference to the pieces, so the vector must outlive the parse.
    explicit Grammatica(const std::vector<P>& v) : v_(v) {}
    // The expression must also use up every piece: for "2 3" the operand 2 parses, but i_ stops at
    // 1 of 2, so the text is invalid.
    bool valida() {
        if (!espressione()) return false;
        return i_ == v_.size();
    }

  private:
    bool c(P::Tipo t) const { return i_ < v_.size() && v_[i_].t == t; }
    bool segno() const { return c(P::piu) || c(P::meno); }
    // After "^" the operand may not begin with a function name, so 2^sin(1) fails while 2^(sin(1))
    // passes through the bracket.
    bool espressione() {
        while (segno())
            ++i_;
        if (!operando(true)) return false;
        while (c(P::piu) || c(P::meno) || c(P::per) || c(P::diviso) || c(P::potenza)) {
            bool potenza = c(P::potenza);
            ++i_;
            while (segno())
                ++i_;
            if (!operando(!potenza)) return false;
        }
        return true;
    }
    // Empty brackets "()" are accepted as an operand.
    bool primario() {
        if (c(P::numero) || c(P::variabile)) {
            ++i_;
            return true;
        }
        if (c(P::aperta)) {
            ++i_;
            if (c(P::chiusa)) {
                ++i_;
                return true;
            }
            if (!espressione() || !c(P::chiusa)) return false;
            ++i_;
            return true;
        }
        return false;
    }
    // Signs may stand between a function name and its operand, and any number of "!" or "%" may
    // follow it.
    bool operando(bool con_nome) {
        if (con_nome && c(P::nome)) {
            ++i_;
            while (segno())
                ++i_;
            if (!primario()) return false;
        } else if (!primario()) {
            return false;
        }
        while (c(P::fattoriale) || c(P::percento))
            ++i_;
        return true;
    }
    const std::vector<P>& v_;
    std::size_t i_ = 0;
};

}  // namespace

// Checks ------------------------------------------------------------------------

Esito Valutatore::controllo_testo() {
    // Each step looks at a pair (ch, nx), so the last character only counts toward bracket depth,
    // after the loop; texts of zero or one character skip the loop.
    const std::string& t = lv_.formula;
    std::size_t n = t.size();
    int profondita = 0;
    for (std::size_t p = 0; p + 1 < n; ++p) {
        if (av_) av_->rapporto(1, double(p + 1) / double(n - 1), true, true, false);
        char ch = t[p], nx = t[p + 1];
        if (ch == '(') {
            ++profondita;
        } else if (ch == ')') {
            // A ")" with nothing open is 4031 at once.
            if (--profondita < 0) return errore_controllo(4031, Forma::solo, 0);
            // Nothing but an operator, another ")" or a non-point symbol may follow ")": "(1)2"
            // and "(1)(2)" give 4030.
            if (nx == '(' || nx == ',' || nx == '.' || cifra(nx) || lettera(nx))
                return errore_controllo(4030, Forma::solo, 0);
        } else if (cifra(ch) && !(cifra(nx) || nx == ')')) {
            // A digit run into "(" or into a letter other than e/E gives 4030: "2(3)" and "2A"
            // fail, "2e3" passes.
            if (nx == '(' || (lettera(nx) && nx != 'e' && nx != 'E'))
                return errore_controllo(4030, Forma::solo, 0);
        }
    }
    if (n > 0) {
        if (t[n - 1] == '(') ++profondita;
        if (t[n - 1] == ')') --profondita;
    }
    // "(1+2" ends at depth 1 and gives 4032; more closings than openings give 4033.
    if (profondita != 0) return errore_controllo(profondita > 0 ? 4032 : 4033, Forma::solo, 0);
    lv_.formula_controllata = true;
    return {};
}

Esito Valutatore::contr_cos_testo(int r) {
    // Checks the box text of register r; errors are reported with Forma::box.
    const std::string& t = lv_.caselle[r];
    std::size_t n = t.size();
    int profondita = 0;
    for (std::size_t p = 0; p < n;) {
        if (av_) av_->rapporto(1, double(p + 1) / double(n), true, true, false);
        char ch = t[p];
        // A reference to a lower register, a stack level or a memory.
        if (e_rcl(t, p) && p + 3 < n) {
            char c = t[p + 3];
            if (inferiore_di(c) >= 0 || stack_di(c) >= 0) {
                p += 4;
                continue;
            }
            if (cifra(c)) {
                // A memory index has one or two digits: "Rcl12" uses five characters, "Rcl7" four.
                p += (p + 4 < n && cifra(t[p + 4])) ? 5 : 4;
                continue;
            }
        }
        int f;
        // Function names are skipped whole, so their letters are never read as registers.
        if (std::size_t l = nome_a(t, p, f)) {
            p += l;
            continue;
        }
        int k = registro_di_lettera(ch);
        // A box may not name register 0 (by "w" or "x") or its own register; either gives 4035.
        if (k == 0 || k == r) return errore_controllo(4035, Forma::box, r);
        if (ch == '(') {
            ++profondita;
        } else if (ch == ')') {
            if (--profondita < 0) return errore_controllo(4031, Forma::box, r);
            if (p + 1 < n) {
                char nx = t[p + 1];
                if (nx == '(' || nx == ',' || nx == '.' || cifra(nx) || lettera(nx))
                    return errore_controllo(4030, Forma::box, r);
            }
        }
        if (lettera(ch)) {
            // A letter run into a digit, as in "A2", gives 4030.
            if (p + 1 < n && cifra(t[p + 1])) return errore_controllo(4030, Forma::box, r);
            // A register whose box is empty gives 4036, naming that register rather than r.
            if (k > 0 && rt::trim(lv_.caselle[k]).empty())
                return errore_controllo(4036, Forma::box, k);
        }
        // The digit must have two characters after it, so a digit in the last two places skips
        // this test. For "1e5", 'e' and '5' are skipped together as an exponent.
        if (cifra(ch) && p + 2 < n && t[p + 1] != ')') {
            char nx = t[p + 1];
            if ((nx == 'E' || nx == 'e') &&
                (t[p + 2] == '+' || t[p + 2] == '-' || cifra(t[p + 2]))) {
                p += 3;
                continue;
            }
            if (nx == '(' || (lettera(nx) && nx != 'E' && nx != 'e'))
                return errore_controllo(4030, Forma::box, r);
        }
        ++p;
    }
    if (profondita != 0) return errore_controllo(profondita > 0 ? 4032 : 4033, Forma::box, r);
    lv_.caselle_controllate[r] = true;
    return {};
}

Esito Valutatore::contr_mem_testo(int r) {
    const std::string& t = lv_.inferiori[r];
    // An empty text fails at once, which also keeps t[n - 1] after the loop in range.
    if (rt::trim(t).empty()) return errore_controllo(4036, Forma::memoria, r);
    std::size_t n = t.size();
    int profondita = 0;
    for (std::size_t p = 0; p + 1 < n;) {
        if (av_) av_->rapporto(1, double(p + 1) / double(n - 1), true, true, false);
        char ch = t[p];
        if (p + 3 < n && e_rcl(t, p)) {
            char c = t[p + 3];
            int k = inferiore_di(c);
            // A reference to register 0, to itself or to stack level x gives 4035.
            if (k == 0 || k == r || c == 'X' || c == 'x')
                return errore_controllo(4035, Forma::memoria, r);
            // A reference to an empty lower register gives 4036 naming that register.
            if (k > 0 && rt::trim(lv_.inferiori[k]).empty())
                return errore_controllo(4036, Forma::memoria, k);
            if (k > 0 || stack_di(c) >= 0) {
                p += 4;
                continue;
            }
            if (cifra(c)) {
                p += (p + 4 < n && cifra(t[p + 4])) ? 5 : 4;
                continue;
            }
            // "Rcl" followed by any other character skips only the three letters.
            p += 3;
            continue;
        }
        int f;
        if (std::size_t l = nome_a(t, p, f)) {
            p += l;
            continue;
        }
        int k = registro_di_lettera(ch);
        if (k == 0 || k == r) return errore_controllo(4035, Forma::memoria, r);
        // The loop stops one short of the end, so nx is always in range.
        char nx = t[p + 1];
        if (cifra(ch) && nx != ')') {
            bool esponente = (nx == 'E' || nx == 'e') && p + 2 < n &&
                             (t[p + 2] == '-' || t[p + 2] == '+' || cifra(t[p + 2]));
            if (!esponente && (nx == '(' || lettera(nx)))
                return errore_controllo(4030, Forma::memoria, r);
            if (esponente) {
                p += 3;
                continue;
            }
        }
        if (ch == '(') {
            ++profondita;
        } else if (ch == ')') {
            if (--profondita < 0) return errore_controllo(4031, Forma::memoria, r);
            if (nx == '(' || nx == ',' || nx == '.' || cifra(nx) || lettera(nx))
                return errore_controllo(4030, Forma::memoria, r);
        }
        if (lettera(ch) && cifra(nx)) return errore_controllo(4030, Forma::memoria, r);
        ++p;
    }
    // The loop never reaches the last character, so a closing or opening bracket there is counted
    // here.
    if (t[n - 1] == '(') ++profondita;
    if (t[n - 1] == ')') --profondita;
    if (profondita != 0) return errore_controllo(profondita > 0 ? 4032 : 4033, Forma::memoria, r);
    lv_.inferiori_controllati[r] = true;
    return {};
}

// A syntax check's error ends the evaluation through Stop.
static Esito di_sintassi(Esito e) {
    // Errors of other kinds pass unchanged.
    if (e.tipo == Tipo::controllo) e.sintassi = true;
    return e;
}
Esito Valutatore::controllo() {
    return di_sintassi(controllo_testo());
}
Esito Valutatore::contr_cos(int r) {
    return di_sintassi(contr_cos_testo(r));
}
Esito Valutatore::contr_mem(int r) {
    return di_sintassi(contr_mem_testo(r));
}

// Phase 1: references ---------------------------------------------------------------

Esito Valutatore::riferimenti(const std::string& testo, bool in_registro, int r, std::string& out) {
    out.clear();
    std::string t;
    // Spaces are dropped first, so "Rcl A" reads as "RclA".
    for (char c : testo)
        if (c != ' ') t += c;
    auto manca = [&] { return errore_controllo(4030, in_registro ? Forma::box : Forma::solo, r); };
    std::size_t n = t.size();
    for (std::size_t i = 0; i < n;) {
        // A true return from rapporto stops the work as interrotto.
        if (av_ && av_->rapporto(1, double(i + 1) / double(n), true, false, !in_registro))
            return esito_interrotto();
        if (!e_rcl(t, i)) {
            // Text outside a reference is copied with commas turned to points.
            out += t[i] == ',' ? '.' : t[i];
            ++i;
            continue;
        }
        // "Rcl" with nothing after it gives 4030.
        if (i + 3 >= n) return manca();
        char c = t[i + 3];
        std::string inserito;
        std::size_t usati = 4;
        // A lower register's text is checked on first use, then inserted as text with commas
        // turned to points and spaces removed, so espandi sees it as if it had been typed in the
        // formula.
        if (int k = inferiore_di(c); k >= 0) {
            if (!lv_.inferiori_controllati[k]) {
                Esito e = contr_mem(k);
                if (!e.ok()) return e;
            }
            inserito = lv_.inferiori[k];
            for (char& ch : inserito)
                if (ch == ',') ch = '.';
            inserito.erase(std::remove(inserito.begin(), inserito.end(), ' '), inserito.end());
        } else if (int s = stack_di(c); s >= 0) {
            // A stack level is inserted as the text of its current value.
            inserito = testo_numero(amb_.stack[s]);
        } else if (cifra(c)) {
            int m = c - '0';
            if (i + 4 < n && cifra(t[i + 4])) {
                m = m * 10 + (t[i + 4] - '0');
                usati = 5;
            }
            if (m > 20) return manca();
            // Memories 0 to 20 sit one slot up: "Rcl7" reads memorie[8], and "Rcl25" gives 4030.
            inserito = testo_numero(amb_.memorie[m + 1]);
        } else {
            return manca();
        }
        // What follows the reference must not run into the value.
        if (i + usati < n) {
            char nx = t[i + usati];
            // "RclA5" or "Rcl123" gives 4030, since a digit or point would join the inserted
            // value.
            if (cifra(nx) || nx == '.' || nx == ',') return manca();
        }
        out += inserito;
        i += usati;
    }
    return {};
}

// Phase 2: expansion into pieces --------------------------------------------------------

Esito Valutatore::espandi(const std::string& t, bool in_registro, int r, std::vector<P>& out) {
    out.clear();
    auto manca = [&] { return errore_controllo(4030, in_registro ? Forma::box : Forma::solo, r); };
    std::size_t n = t.size();
    for (std::size_t i = 0; i < n;) {
        if (av_ && av_->rapporto(2, double(i + 1) / double(n), true, false, !in_registro))
            return esito_interrotto();
        char c = t[i];
        // A number is a run of digits and points, with an optional exponent.
        if (cifra(c) || c == '.') {
            std::size_t j = i;
            int punti = 0;
            while (j < n && (cifra(t[j]) || t[j] == '.')) {
                if (t[j] == '.') ++punti;
                ++j;
            }
            // An exponent: "E" or "e" right after the digits, a sign or a digit after it.
            if (j + 1 < n && (t[j] == 'E' || t[j] == 'e')) {
                std::size_t k = j + 1;
                if (t[k] == '+' || t[k] == '-') ++k;
                if (k < n && cifra(t[k])) {
                    while (k < n && cifra(t[k]))
                        ++k;
                    j = k;
                } else if (t[j] == 'E' && t[j + 1] != '^') {
                    return manca();
                }
            }
            // More than one point ("1.2.3") or points alone (".") give 4030.
            if (punti > 1 || j == i + static_cast<std::size_t>(punti)) return manca();
            try {
                // rt::val may throw; its error is returned as imprevisto, not as a check error.
                out.push_back(P{P::numero, 0, rt::val(std::string_view(t).substr(i, j - i))});
            } catch (const rt::RuntimeError& err) {
                return imprevisto(err);
            }
            i = j;
            continue;
        }
        int f;
        if (std::size_t l = nome_a(t, i, f)) {
            out.push_back(P{P::nome, static_cast<std::uint8_t>(f)});
            i += l;
            continue;
        }
        switch (c) {
            case '+':
                out.push_back(P{P::piu});
                ++i;
                continue;
            case '-':
                out.push_back(P{P::meno});
                ++i;
                continue;
            case '*':
                out.push_back(P{P::per});
                ++i;
                continue;
            case '/':
                out.push_back(P{P::diviso});
                ++i;
                continue;
            case '^':
                out.push_back(P{P::potenza});
                ++i;
                continue;
            case '!':
                out.push_back(P{P::fattoriale});
                ++i;
                continue;
            case '%':
                out.push_back(P{P::percento});
                ++i;
                continue;
            case '(':
                out.push_back(P{P::aperta});
                ++i;
                continue;
            case ')':
                out.push_back(P{P::chiusa});
                ++i;
                continue;
            default:
                break;
        }
        if ((c == 'p' || c == 'P') && i + 1 < n && (t[i + 1] == 'i' || t[i + 1] == 'I')) {
            // Pi is divided by the angle factor, then rounded by arrotonda15 like register values.
            double pi = 4 * std::atan(1.0) / amb_.fattore_angolo;
            try {
                aggiungi_valore(out, arrotonda15(pi));
            } catch (const rt::RuntimeError& err) {
                return imprevisto(err);
            }
            i += 2;
            continue;
        }
        // Only lowercase e is the constant; an uppercase E here is read as a letter and rejected
        // below.
        if (c == 'e') {
            out.push_back(P{P::numero, 0, rt::val("2.71828182845905")});
            ++i;
            continue;
        }
        int k = registro_di_lettera(c);
        // Any other character that is not a register letter gives 4030.
        if (k < 0) return manca();
        // A register stands for its value.
        if (k == 0 && !in_registro && amb_.driver) {
            out.push_back(P{P::variabile});
        } else {
            if (in_registro && (k == 0 || k == r)) return errore_controllo(4035, Forma::box, r);
            // A register not yet computed is computed now; registri may re-enter espandi for its
            // own box.
            if (!lv_.calcolati[k]) {
                Esito e = registri(k);
                if (!e.ok()) return e;
            }
            // A copy, so turning commas to points leaves lv_.lavoro unchanged.
            std::string v = lv_.lavoro[k];
            if (rt::trim(v).empty()) return errore_controllo(4036, Forma::box, k);
            for (char& ch : v)
                if (ch == ',') ch = '.';
            try {
                aggiungi_valore(out, arrotonda15(rt::val(v)));
            } catch (const rt::RuntimeError& err) {
                return imprevisto(err);
            }
        }
        if (i + 1 < n) {
            char nx = t[i + 1];
            // After a register letter only an operator or ")" may follow, so "AB", "A(" and "A!"
            // give 4030.
            if (nx != '+' && nx != '-' && nx != '*' && nx != '/' && nx != '^' && nx != ')')
                return manca();
        }
        ++i;
    }
    // Signs run together by substitution are folded only after the grammar has accepted the
    // pieces.
    if (!Grammatica(out).valida()) return manca();
    piega_segni(out);
    return {};
}

// Registers ---------------------------------------------------------------------

Esito Valutatore::registri(int r) {
    // in_corso_ is set while r is being computed, so meeting r again is a cycle: if A's box uses B
    // and B's uses A, the second visit to A gives 4035.
    if (in_corso_[r]) return di_sintassi(errore_controllo(4035, Forma::box, r));
    if (!lv_.caselle_controllate[r]) {
        Esito e = contr_cos(r);
        if (!e.ok()) return e;
    }
    // An empty box is marked computed with no value; a later use of it gives 4036 in espandi.
    if (rt::trim(lv_.lavoro[r]).empty()) {
        lv_.calcolati[r] = true;
        return {};
    }
    in_corso_[r] = true;
    std::string testo;
    std::vector<P> pezzi;
    Esito e = riferimenti(lv_.lavoro[r], true, r, testo);
    if (e.ok()) e = espandi(testo, true, r, pezzi);
    // The three phases run in order, each only if the one before succeeded.
    if (e.ok()) e = riduci_in(pezzi, amb_.fattore_angolo, amb_.dms, av_);
    // The flag is cleared on every path, so a failed computation does not leave r looking like a
    // cycle.
    in_corso_[r] = false;
    if (!e.ok()) return e;
    // The value replaces the text in lavoro as a string, and espandi reads it back through
    // rt::val.
    lv_.lavoro[r] = rt::str(e.valore);
    lv_.calcolati[r] = true;
    return {};
}

// The formula ------------------------------------------------------------------------

Esito Valutatore::prepara(Espansa& out) {
    // Angle settings are copied first, so the Espansa carries them even when a check fails.
    out.fattore_ = amb_.fattore_angolo;
    out.dms_ = amb_.dms;
    if (!lv_.formula_controllata) {
        Esito e = controllo();
        if (!e.ok()) return e;
    }
    std::string testo;
    Esito e = riferimenti(lv_.formula, false, 0, testo);
    if (!e.ok()) return e;
    e = espandi(testo, false, 0, out.pezzi_);
    // Constant brackets are folded only with a driver, when the same pieces are evaluated at many
    // points.
    if (e.ok() && amb_.driver) riduci_costanti(out.pezzi_);
    return e;
}

// A bracket whose inside does not depend on register 0 reduces to the same
// value at every point: a driver reduces it once. A bracket whose reduction
// fails stays, so that each point meets its error where it would.
void Valutatore::riduci_costanti(std::vector<Pezzo>& v) {
    // Only brackets with no bracket inside are tried: the scan stops at the next "(". For
    // (2*(3+4)), (3+4) becomes 7, the scan restarts, and (2*7) becomes 14.
    std::size_t i = 0;
    while (i < v.size()) {
        if (v[i].t != P::aperta) {
            ++i;
            continue;
        }
        std::size_t c = i + 1;
        bool costante = true;
        while (c < v.size() && v[c].t != P::chiusa && v[c].t != P::aperta) {
            if (v[c].t == P::variabile) costante = false;
            ++c;
        }
        // An unclosed bracket, a nested one or one that uses register 0 is skipped by moving i to
        // c.
        if (c >= v.size() || v[c].t != P::chiusa || !costante) {
            i = c;
            continue;
        }
        std::vector<P> dentro(v.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                              v.begin() + static_cast<std::ptrdiff_t>(c));
        // Reduced without a progress reporter, so it cannot be interrupted.
        Esito e = riduci_in(dentro, amb_.fattore_angolo, amb_.dms, nullptr);
        double r = 0;
        bool ok = e.ok();
        if (ok) {
            try {
                // arrotonda15 may throw; a failure leaves the bracket in place.
                r = arrotonda15(e.valore);
            } catch (const rt::RuntimeError&) {
                ok = false;
            }
        }
        if (!ok) {
            i = c;
            continue;
        }
        std::vector<P> valore;
        aggiungi_valore(valore, r);
        // The bracket and everything inside it are replaced by the value's pieces.
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i),
                v.begin() + static_cast<std::ptrdiff_t>(c) + 1);
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), valore.begin(), valore.end());
        // A negative value after a sign of its operand: the signs fold, as
        // they do when the reduction puts the bracket's value back.
        piega_segni(v);
        // The enclosing bracket may now be constant: look again from the start.
        i = 0;
    }
}

Esito Valutatore::valuta() {
    // An empty formula returns a default Esito with vuota_ set.
    vuota_ = rt::trim(lv_.formula).empty();
    if (vuota_) return {};
    Espansa espansa;
    Esito e = prepara(espansa);
    if (!e.ok()) {
        // A check error clears formula_controllata, so the next call checks again.
        if (e.tipo == Tipo::controllo) lv_.formula_controllata = false;
        return e;
    }
    double x = 0;
    // With a driver, x is read from register 0's text with commas turned to points; without one,
    // it stays 0.
    if (amb_.driver) {
        std::string v = lv_.lavoro[0];
        for (char& ch : v)
            if (ch == ',') ch = '.';
        try {
            x = rt::val(v);
        } catch (const rt::RuntimeError& err) {
            return imprevisto(err);
        }
    }
    return espansa.valuta(x, av_);
}

}  // namespace calc::formula

namespace calc::formula {

namespace {

// Holds references to the caller's arrays. The viste flags make each box or lower-register text be
// read at most once, which also ends cycles between them.
struct Usati {
    const std::array<std::string, 8>& caselle;
    const std::array<std::string, 8>& inferiori;
    std::array<bool, 8> registri{};
    std::array<bool, 8> caselle_viste{};
    std::array<bool, 8> inferiori_visti{};

    // Skips tokens the way espandi does, so function names, pi, e and exponents are not taken for
    // registers.
    void leggi(std::string_view testo) {
        std::string t;
        for (char c : testo)
            if (c != ' ') t += c;
        const std::size_t n = t.size();
        for (std::size_t i = 0; i < n;) {
            const char c = t[i];
            if (e_rcl(t, i)) {
                // A lower register's text stands in the formula as written.
                if (i + 3 < n) {
                    const char r = t[i + 3];
                    // A lower register's text is read in place, as riferimenti inserts it, but it
                    // does not mark registri itself.
                    if (int k = inferiore_di(r); k >= 0) {
                        if (!inferiori_visti[k]) {
                            inferiori_visti[k] = true;
                            leggi(inferiori[k]);
                        }
                        i += 4;
                    } else if (stack_di(r) >= 0) {
                        i += 4;
                    } else if (cifra(r)) {
                        // Memory and stack references name no register and are skipped.
                        i += (i + 4 < n && cifra(t[i + 4])) ? 5 : 4;
                    } else {
                        i += 3;
                    }
                } else {
                    i += 3;
                }
                continue;
            }
            if (cifra(c) || c == '.') {
                std::size_t j = i;
                while (j < n && (cifra(t[j]) || t[j] == '.'))
                    ++j;
                if (j + 1 < n && (t[j] == 'E' || t[j] == 'e')) {
                    std::size_t k = j + 1;
                    if (t[k] == '+' || t[k] == '-') ++k;
                    if (k < n && cifra(t[k])) {
                        while (k < n && cifra(t[k]))
                            ++k;
                        j = k;
                    }
                }
                i = j;
                continue;
            }
            int f;
            if (std::size_t l = nome_a(t, i, f)) {
                i += l;
                continue;
            }
            if ((c == 'p' || c == 'P') && i + 1 < n && (t[i + 1] == 'i' || t[i + 1] == 'I')) {
                i += 2;
                continue;
            }
            if (c == 'e') {
                ++i;
                continue;
            }
            // A register letter is marked; for registers above 0 its box is read once, and
            // register 0 has no box to read.
            if (int k = registro_di_lettera(c); k >= 0) {
                registri[k] = true;
                if (k > 0 && !caselle_viste[k]) {
                    caselle_viste[k] = true;
                    leggi(caselle[k]);
                }
            }
            ++i;
        }
    }
};

}  // namespace

// If the formula is "A+1" and A's box is "B*2", the result marks registers 1 and 2.
std::array<bool, 8> registri_usati(std::string_view formula,
                                   const std::array<std::string, 8>& caselle,
                                   const std::array<std::string, 8>& inferiori) {
    Usati u{caselle, inferiori};
    u.leggi(formula);
    return u.registri;
}

}  // namespace calc::formula
