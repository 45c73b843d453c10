/*
 * Riduzione::riduci takes a formula text, such as one that testo builds from a piece list, folds
 * doubled signs and then lets parentesi reduce the innermost bracket pair, round after round,
 * until none is left. Each bracket body and the final text go through calcola_esp, which resolves
 * function names, postfix "!" and "%" and powers in one left-to-right scan, then products and
 * quotients in a second pass, then sums and differences in a third. A step that fails calls ferma,
 * which throws Stop with a reduction code that riduci returns as it is. A runtime error instead
 * becomes an unexpected outcome carrying its number. corrente_ and passo_ carry the last step's
 * value from binario and the steps of calcola_esp back to calcola_esp.
 */
#pragma once
// A literal text-rewriting reduction of an expanded formula text, kept as
// the reference that the piece-based reduction must agree with bit for bit:
// every step searches its operands in the text, computes one value and
// writes that value back as its 15-digit text.
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "calc/engine/logica/class1.h"
#include "calc/formula/numero15.h"
#include "calc/formula/valutatore.h"
#include "calc/formula/valutatore_interno.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace riferimento {

using namespace calc::formula;

// Carries a finished outcome out of any depth of the reduction; riduci catches it and returns e
// unchanged.
struct Stop {
    Esito e;
};

inline bool cifra(char c) {
    return c >= '0' && c <= '9';
}
inline bool numerico(char c) {
    // Both exponent letters and the comma count as number characters, so a walk over an operand
    // does not stop inside "1E5".
    return cifra(c) || c == '.' || c == ',' || c == 'E' || c == 'e';
}
inline bool op(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}
inline bool ha_cifra(const std::string& s) {
    for (char c : s)
        if (cifra(c)) return true;
    return false;
}
inline bool segno(char c) {
    return c == '+' || c == '-';
}
// A sign at q opens an operand unless a number, a closing bracket, a postfix
// operator or an exponent's "E" stands before it.
inline bool apre(const std::string& s, std::size_t q) {
    // At the start of the text every sign opens an operand.
    if (q == 0) return true;
    char c = s[q - 1];
    return !(cifra(c) || c == '.' || c == ',' || c == ')' || c == '!' || c == '%' || c == 'E');
}
// Two signs of one operand in a row fold into one.
inline void piega_segni(std::string& s) {
    for (std::size_t q = 0; q + 1 < s.size();) {
        // q stays put after a fold, so a run of signs folds down to one: "2*---3" becomes "2*+-3"
        // and then "2*-3", while "5--3" keeps both signs because its first minus follows a number.
        if (segno(s[q]) && segno(s[q + 1]) && apre(s, q)) {
            s[q] = s[q] == s[q + 1] ? '+' : '-';
            s.erase(q + 1, 1);
        } else {
            ++q;
        }
    }
}
// Builds a reduction outcome with the given code and throws it, so the function never returns.
[[noreturn]] inline void ferma(int codice) {
    Esito e;
    e.tipo = Tipo::riduzione;
    e.codice = codice;
    throw Stop{e};
}

// A number text as the formula holds it: shortest round trip, "E" exponent.
inline std::string testo_breve(double v) {
    // Without a precision, std::to_chars writes the shortest text that reads back to the same
    // double, so 0.1 becomes "0.1".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

// The text a piece list stands for.
inline std::string testo(const std::vector<Pezzo>& v, double x = 0) {
    std::string s;
    for (const Pezzo& p : v) {
        switch (p.t) {
            case Pezzo::numero:
                s += testo_breve(p.v);
                break;
            case Pezzo::piu:
                s += '+';
                break;
            case Pezzo::meno:
                s += '-';
                break;
            case Pezzo::per:
                s += '*';
                break;
            case Pezzo::diviso:
                s += '/';
                break;
            case Pezzo::potenza:
                s += '^';
                break;
            case Pezzo::fattoriale:
                s += '!';
                break;
            case Pezzo::percento:
                s += '%';
                break;
            case Pezzo::aperta:
                s += '(';
                break;
            case Pezzo::chiusa:
                s += ')';
                break;
            case Pezzo::variabile:
                s += testo_numero(x);
                break;
            case Pezzo::nome:
                for (const auto& f : kForme)
                    if (f.funzione == p.f) {
                        s += f.testo;
                        break;
                    }
                break;
        }
    }
    return s;
}

class Riduzione {
  public:
    Riduzione(double fattore, bool dms) : fattore_(fattore), dms_(dms) {}

    // Signs are folded once, before any bracket is reduced.
    Esito riduci(std::string t) {
        Esito e;
        piega_segni(t);
        try {
            e.valore = parentesi(t);
        } catch (const Stop& s) {
            return s.e;
        } catch (const rt::RuntimeError& err) {
            e.tipo = Tipo::imprevisto;
            e.numero = err.number();
            e.descrizione = descrizione_imprevisto(err.number());
        }
        return e;
    }

  private:
    // Every value written back goes through testo_numero, so a later step reads the value rounded
    // to that text.
    std::string scrivi(double v) { return testo_numero(v); }

    // Puts the text of y in place of s[da, fino), folding its minus into a
    // sign of its operand; returns the position after it.
    std::size_t metti(std::string& s, std::size_t da, std::size_t fino, double y) {
        std::string v = scrivi(y);
        if (v[0] == '-' && da > 0 && segno(s[da - 1]) && apre(s, da - 1)) {
            s[da - 1] = s[da - 1] == '-' ? '+' : '-';
            v.erase(0, 1);
        }
        s = s.substr(0, da) + v + s.substr(fino);
        return da + v.size();
    }

    // The last '(' has no other '(' after it, so the first ')' after it closes the innermost pair.
    // Unequal counts stop with 32 (more opening) or 33 (more closing). Equal counts in a wrong
    // order, such as ")(", stop with 31.
    double parentesi(std::string t) {
        for (;;) {
            int aperte = 0, chiuse = 0;
            for (char c : t) {
                aperte += c == '(';
                chiuse += c == ')';
            }
            if (aperte != chiuse) ferma(aperte > chiuse ? 32 : 33);
            if (aperte == 0) return calcola_esp(t);
            std::size_t a = t.rfind('(');
            std::size_t c = t.find(')', a);
            if (c == std::string::npos) ferma(31);
            std::string dentro = t.substr(a + 1, c - a - 1);
            double v = calcola_esp(dentro);
            metti(t, a, c + 1, v);
        }
    }

    // Operand of a name or the right operand of an operator, from `inizio`.
    std::size_t operando(const std::string& s, std::size_t inizio) {
        // The first character is taken without a check, so a leading sign joins the operand. Then
        // the walk goes over number characters and jumps over a sign that follows an exponent
        // letter. Example: from 0 in "-1.5E-3*2" the operand is "-1.5E-3" and the scan ends at the
        // '*'.
        if (inizio >= s.size()) ferma(kMancaOperatore);
        std::size_t j = inizio + 1;
        while (j < s.size() && numerico(s[j])) {
            if ((s[j] == 'E' || s[j] == 'e') && j + 1 < s.size() &&
                (s[j + 1] == '+' || s[j + 1] == '-'))
                j += 2;
            else
                ++j;
        }
        std::string o = s.substr(inizio, j - inizio);
        char c0 = o[0];
        if (!(cifra(c0) || c0 == '.' || c0 == '+' || c0 == '-') || !ha_cifra(o))
            ferma(kMancaOperatore);
        if ((c0 == '+' || c0 == '-') && !(o.size() > 1 && (cifra(o[1]) || o[1] == '.')))
            ferma(kMancaOperatore);
        return j;
    }

    // Gamma refuses negatives with 20 and zero with 21, Log and Ln refuse values of at most zero
    // with 2, and the square root refuses negatives with 15. Log is the quotient of two natural
    // logarithms.
    double funzione(int f, double x) {
        const Funzione& fn = kFunzioni[f];
        if (dms_ && fn.dms == Dms::operando) x = cambiagradi2(x);
        double y = 0;
        switch (fn.calcolo) {
            case Calcolo::gamma:
                if (x < 0) ferma(20);
                if (x == 0) ferma(21);
                y = calc::formula::gamma(x);
                break;
            case Calcolo::abs:
                y = std::fabs(x);
                break;
            case Calcolo::intero:
                y = std::trunc(x);
                break;
            case Calcolo::frazione:
                y = x - std::trunc(x);
                break;
            case Calcolo::log:
                if (x <= 0) ferma(2);
                y = std::log(x) / std::log(10.0);
                break;
            case Calcolo::ln:
                if (x <= 0) ferma(2);
                y = std::log(x);
                break;
            case Calcolo::sin:
                y = std::sin(rt::mul(x, fattore_));
                break;
            case Calcolo::cos:
                y = std::cos(rt::mul(x, fattore_));
                break;
            case Calcolo::tan:
                y = std::tan(rt::mul(x, fattore_));
                break;
            case Calcolo::exp:
                y = rt::exp_checked(x);
                break;
            case Calcolo::radice:
                if (x < 0) ferma(15);
                y = std::sqrt(x);
                break;
            case Calcolo::classe1: {
                calc::Class1 c(fattore_);
                // A Class1 error code of 14 becomes a stop with 14 whether or not the setter
                // threw; any other runtime error goes on to riduci.
                try {
                    (c.*fn.setter)(x);
                } catch (const rt::RuntimeError&) {
                    if (c.codice_errore() == 14) ferma(14);
                    throw;
                }
                if (c.codice_errore() == 14) ferma(14);
                y = c.valore();
                break;
            }
        }
        y = rt::checked(y);
        if (dms_ && fn.dms == Dms::risultato) y = cambiagradi3(y);
        return y;
    }

    // A two-operand step at p; returns where the scan resumes.
    std::size_t binario(std::string& s, std::size_t p) {
        std::size_t j = operando(s, p + 1);
        double destro = rt::val(s.substr(p + 1, j - p - 1));
        // Left operand: walk back over number characters.
        long q = static_cast<long>(p) - 1;
        std::size_t inizio = 0;
        for (;;) {
            if (q < 0) {
                inizio = 0;
                break;
            }
            char c = s[q];
            if (numerico(c)) {
                --q;
                continue;
            }
            if (q == 0) {
                inizio = 0;
                break;
            }
            if (s[q - 1] == 'E' || s[q - 1] == 'e') {
                q -= 2;
                continue;
            }
            if (op(s[q - 1])) {
                inizio = static_cast<std::size_t>(q);
                break;
            }
            inizio = static_cast<std::size_t>(q) + 1;
            break;
        }
        std::string sx = s.substr(inizio, p - inizio);
        if (sx.empty() || !ha_cifra(sx)) ferma(kMancaOperatore);
        char c0 = sx[0];
        if (!(cifra(c0) || c0 == '.' || c0 == '+' || c0 == '-')) ferma(kMancaOperatore);
        if ((c0 == '+' || c0 == '-') && !(cifra(sx[1]) || sx[1] == '.')) ferma(kMancaOperatore);
        double sinistro = rt::val(sx);
        double y;
        switch (s[p]) {
            case '^':
                y = potenza(sinistro, destro);
                break;
            case '*':
                y = rt::mul(sinistro, destro);
                break;
            case '/':
                if (destro == 0) ferma(1);
                y = rt::div(sinistro, destro);
                break;
            case '+':
                y = rt::add(sinistro, destro);
                break;
            default:
                y = rt::sub(sinistro, destro);
                break;
        }
        // Adding 0.0 turns a negative zero into positive zero, so "-0" is never written back.
        y += 0.0;
        corrente_ = y;
        passo_ = true;
        std::size_t da = inizio <= 1 ? 0 : inizio;
        return metti(s, da, j, y);
    }

    // Every character that no other branch of calcola_esp takes lands here. Besides folding two
    // signs at the very start of the text, this moves the scan on by one, less the characters the
    // fold removed. Example: "--3" with p 0 becomes "+3" and p stays 0.
    void piega(std::string& s, std::size_t& p) {
        std::size_t prima = s.size();
        auto regola = [&](const char* a, const char* r) {
            if (s.compare(0, 2, a) == 0) s = std::string(r) + rt::trim(s.substr(2));
        };
        regola("+-", "-");
        regola("--", "+");
        regola("-+", "-");
        regola("++", "+");
        std::size_t tolti = prima - s.size();
        p = p + 1 >= tolti ? p + 1 - tolti : 0;
    }

    double calcola_esp(std::string s) {
        // The state is reset for each text, so the value of an earlier bracket does not leak into
        // this one.
        passo_ = false;
        corrente_ = 0;
        std::size_t p = 0;
        while (p < s.size()) {
            int f = -1;
            std::size_t l = 0;
            for (const auto& fo : kForme) {
                if (s.compare(p, fo.testo.size(), fo.testo) == 0) {
                    f = fo.funzione;
                    l = fo.testo.size();
                    break;
                }
            }
            if (f >= 0) {
                std::size_t j = operando(s, p + l);
                double x = rt::val(s.substr(p + l, j - p - l));
                double y = funzione(f, x);
                std::size_t da = p;
                // A minus alone before the name at the start of the text is taken into the value:
                // in "-sin..." the result is negated and written from position 0.
                if (p == 1 && s[0] == '-') {
                    y = -y;
                    da = 0;
                }
                y += 0.0;
                corrente_ = y;
                passo_ = true;
                p = metti(s, da, j, y);
                continue;
            }
            // The walk back collects digits, '.', ',' and exponent parts. "!" gives gamma(n+1) and
            // "%" gives n/100. A leading minus alone before the operand negates a factorial, so
            // "-3!" gives -6, while either leading sign joins a percentage.
            if (s[p] == '!' || s[p] == '%') {
                long q = static_cast<long>(p) - 1;
                while (q >= 0) {
                    char c = s[q];
                    if (cifra(c) || c == '.' || c == ',') {
                        --q;
                    } else if ((c == '+' || c == '-') && q >= 2 &&
                               (s[q - 1] == 'E' || s[q - 1] == 'e')) {
                        q -= 2;
                    } else if ((c == 'E' || c == 'e') && q >= 1 &&
                               (cifra(s[q - 1]) || s[q - 1] == '.')) {
                        --q;
                    } else {
                        break;
                    }
                }
                std::size_t da = static_cast<std::size_t>(q + 1);
                std::string o = s.substr(da, p - da);
                if (!ha_cifra(o)) ferma(kMancaOperatore);
                double n = rt::val(o);
                double y;
                if (s[p] == '!') {
                    y = calc::formula::gamma(rt::add(n, 1));
                    if (da == 1 && s[0] == '-') {
                        y = -y;
                        da = 0;
                    }
                } else {
                    y = n / 100;
                    if (da == 1 && (s[0] == '-' || s[0] == '+')) {
                        if (s[0] == '-') y = -y;
                        da = 0;
                    }
                }
                y += 0.0;
                corrente_ = y;
                passo_ = true;
                p = metti(s, da, p + 1, y);
                continue;
            }
            // Only an uppercase 'E' is skipped here, together with its sign and digits, so its
            // sign is not taken as an operator.
            if (s[p] == 'E') {
                ++p;
                if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
                while (p < s.size() && cifra(s[p]))
                    ++p;
                continue;
            }
            if (s[p] == '^') {
                p = binario(s, p);
                continue;
            }
            piega(s, p);
        }
        // Each step resumes right after its written value, so equal operators go left to right:
        // "8/4/2" becomes "2/2" and then 1. The scan starts at 1, so a leading sign stays with the
        // first operand.
        for (int pass = 2; pass <= 3; ++pass) {
            for (std::size_t q = 1; q < s.size();) {
                char c = s[q];
                bool ok = pass == 2
                              ? (c == '*' || c == '/')
                              : ((c == '+' || c == '-') && s[q - 1] != 'E' && s[q - 1] != 'e');
                if (ok)
                    q = binario(s, q);
                else
                    ++q;
            }
        }
        // After any step, the exact double of the last step is returned rather than its 15-digit
        // text read back.
        if (passo_) return corrente_;
        // An empty text, such as the body of "()", gives 0.
        if (s.empty()) return 0;
        // With no step taken, the text must be one number with an optional leading sign. A lone
        // sign or any other character stops with kMancaOperatore.
        std::size_t k = 0;
        if (s[0] == '+' || s[0] == '-') k = 1;
        if (k >= s.size()) ferma(kMancaOperatore);
        for (std::size_t i = k; i < s.size(); ++i) {
            char c = s[i];
            bool esp_segno = (c == '+' || c == '-') && (s[i - 1] == 'E');
            if (!(cifra(c) || c == '.' || c == 'E' || esp_segno)) ferma(kMancaOperatore);
        }
        return rt::val(s);
    }

    double fattore_;
    bool dms_;
    double corrente_ = 0;
    bool passo_ = false;
};

}  // namespace riferimento
