// Number entry on the RPN panel: the digit keys, ENT, dec, the exponent
// entry, change sign, backspace and the memory keys with the digit that
// completes them.
#include <array>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form18.h"
#include "calc/engine/logica/dates.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/stack_ops.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// In a memory state, the decimal key marks the next digit as memory 10 to 19.
constexpr int kTastoDecimale = tasti::cifra::Virgola;
// Letter keys A–D start at this index. Subtracting it gives 0–3, which memoria_quadrupla maps to
// mem_a..mem_d.
constexpr int kPrimaLettera = tasti::cifra::A;  // B, C, D follow

// Label patterns of the exponent entry.
constexpr const char* kSchemaMantissa = "#,##0.############;-#,##0.###########";
constexpr const char* kSchemaEsponente = "###;;-###";
constexpr const char* kSchemaEsponenteSegno = "00;;-00";

// Any value other than 0, 1 or 2 falls to mem_d. Slots 1 to 4 hold x, y, z and t; this file's code
// never uses slot 0.
std::array<double, 5>& memoria_quadrupla(Shared& s, int lettera) {
    switch (lettera) {
        case 0:
            return s.mem_a;
        case 1:
            return s.mem_b;
        case 2:
            return s.mem_c;
        default:
            return s.mem_d;
    }
}

// x of the exponent entry: the mantissa times 10 to the exponent, refused
// (error 6) when it leaves the range of a Double.
double valore_esponenziale(double mantissa, double esponente) {
    // For example, mantissa 1.5 and exponent 3 give 1.5 * 1000 = 1500.
    return rt::mul(mantissa, rt::power(10, esponente));
}

// A text without its last character (a whole UTF-8 character).
std::string senza_ultimo_carattere(std::string testo) {
    // Pops bytes while they are UTF-8 continuation bytes (10xxxxxx) and stops after the first lead
    // or ASCII byte, so a multibyte character is removed whole. For example, "ab€", where € is
    // three bytes, becomes "ab". Empty text stays empty.
    while (!testo.empty()) {
        bool continuazione = (testo.back() & 0xC0) == 0x80;
        testo.pop_back();
        if (!continuazione) break;
    }
    return testo;
}

// Builds a program line such as command1_click(3) for registra_in_scrittura.
std::string riga(const char* nome, int indice) {
    return std::string(nome) + "(" + std::to_string(indice) + ")";
}

}  // namespace

// Lifts the stack on a copy, writes the copy back, and marks that the next digit starts a new
// number.
void Form1::scala() {
    Shared& s = sh();
    Pila p = pila_da(s);
    solleva(p);
    scrivi_pila(s, p);
    s.nuovo_numero = 1;
}

// Does nothing unless finestra_memorie is 1 and the memories window is loaded, so callers can call
// it after every change.
void Form1::aggiorna_memorie() {
    Shared& s = sh();
    if (s.finestra_memorie != 1) return;
    if (auto* memorie = ui::app().loaded_form<Form18>()) memorie->radurove();
}

// Leaves exponent entry. It clears both labels and both values, gives the key back its "esp"
// caption, and shows the normal display again.
void Form1::annulla_esp() {
    Shared& s = sh();
    c("mantissa").set_caption("");
    c("esponente").set_caption("");
    s.mantissa = 0;
    s.esponente = 0;
    s.modo_esp = 0;
    c(tasti::kFunzioni, tasti::funzione::Esponente).set_caption("esp");
    c("mantissa").set_visible(false);
    c("indicatore").set_visible(false);
    c("esponente").set_visible(false);
    c("visualizzatore").set_visible(true);
}

// Digit keys ------------------------------------------------------------------

void Form1::Command1_Click(int index) {
    // While a program is being written, the key is only recorded as a line. Otherwise the digit
    // goes to the handler for the current key state inside passo_protetto. States that are not
    // listed ignore digits.
    Shared& s = sh();
    suono_numero();
    if (registra_in_scrittura(riga("command1_click", index))) return;
    passo_protetto([&] {
        switch (s.stato) {
            case StatoTasti::Normale:
            case StatoTasti::Tri:
                cifra_normale(index);
                break;
            case StatoTasti::Mem:
            case StatoTasti::MemPiu:
            case StatoTasti::MemMeno:
            case StatoTasti::MemPer:
            case StatoTasti::MemDiviso:
            case StatoTasti::Ric:
                cifra_memoria(index);
                break;
            case StatoTasti::Dec:
                cifra_decimali(index);
                break;
            case StatoTasti::Cal:
            case StatoTasti::Fin:
                cifra_data(index);
                break;
            default:
                break;
        }
    });
}

void Form1::cifra_normale(int index) {
    Shared& s = sh();
    // The first digit after a finished operation lifts the stack once. Setting immissione to 1
    // stops the later digits of the same number from lifting again.
    if (s.immissione == 0) {
        scala();
        s.immissione = 1;
    }
    // After ENT or an operation, the display and the typed text start empty, so the digit begins a
    // fresh number instead of being appended.
    if (s.nuovo_numero == 1) {
        c("visualizzatore").set_caption("");
        s.nuovo_numero = 0;
        s.immissione = 1;
        s.testo_immissione.clear();
    }
    s.cifra = c(tasti::kCifre, index).caption();
    if (s.modo_esp == 1) {
        // In exponent entry the digit goes to the exponent, under its own passo_protetto step.
        passo_protetto([&] { cifra_esponente(); }, 4014);
        return;
    }
    numero_su_tape = 0;
    // A typed comma is stored as "." so the text reads as a number. For example, 1, 2, comma, 5
    // gives "12.5".
    std::string testo = s.testo_immissione + (s.cifra == "," ? "." : s.cifra);
    // A text whose value leaves the Double range is refused whole.
    double x = valore_immissione(testo);
    s.testo_immissione = testo;
    s.stackx = x;
    s.ritorno_fin = 1;
    formatta1();
}

void Form1::cifra_esponente() {
    Shared& s = sh();
    ui::Control& etichetta = c("esponente");
    // A trimmed label longer than two characters is cut to its last character before the digit is
    // added. For example, "000" becomes "0", then the digit 5 gives "05", which reads as 5.
    std::string testo = rt::ltrim(etichetta.caption());
    if (testo.size() > 2) testo = rt::right(testo, 1);
    testo += s.cifra;
    s.esponente = rt::val(testo);
    etichetta.set_caption(rt::format(s.esponente, kSchemaEsponente));
    s.stackx = valore_esponenziale(s.mantissa, s.esponente);
    s.ritorno_fin = 1;
}

void Form1::cifra_memoria(int index) {
    Shared& s = sh();
    // The decimal key sets decina_memoria so that the next digit addresses memory 10 to 19. In
    // RIC, the number typed so far goes to the tape first.
    if (index == kTastoDecimale) {
        if (s.stato == StatoTasti::Ric) tape_numero();
        decina_memoria = -1;
        return;
    }
    const bool lettera = index >= kPrimaLettera;
    // A letter takes the value 0 for the range check. Its key index picks the quadruple later.
    double v = lettera ? 0 : rt::val(c(tasti::kCifre, index).caption());
    // With the tens flag set, the digit gets 10 added; for example, the decimal key then 7 gives
    // memory 17. The flag is cleared at once, so it affects only one digit. Without the flag, a
    // space goes on the tape instead.
    if (decina_memoria != 0) {
        v += 10;
        decina_memoria = 0;
    } else {
        s.testo_tape += " ";
    }
    // A number above 20 or below 0 raises error code 7. When MEM or RIC was entered from FIN
    // (ritorno_fin is 2), FIN is restored.
    if (v > 20 || v < 0) {
        s.immissione = 1;
        s.nuovo_numero = 1;
        s.codice_errore = 7;
        errore();
        if (s.ritorno_fin == 2) {
            s.ritorno_fin = 0;
            s.stato = StatoTasti::Fin;
        }
        return;
    }
    const int n = static_cast<int>(v);
    const std::string numero = std::to_string(n);
    const std::string nome_lettera = lettera ? c(tasti::kCifre, index).caption() : "";

    // Recalling a letter lifts the stack four times and then loads x, y, z and t from the
    // quadruple. Recalling a number lifts the stack once and puts the memory in x.
    if (s.stato == StatoTasti::Ric) {
        if (lettera) {
            s.testo_tape += " " + nome_lettera;
            const auto& m = memoria_quadrupla(s, index - kPrimaLettera);
            Pila p = pila_da(s);
            for (int k = 0; k < 4; ++k)
                solleva(p);
            p.x = m[1];
            p.y = m[2];
            p.z = m[3];
            p.t = m[4];
            scrivi_pila(s, p);
            s.nuovo_numero = 1;
        } else {
            tape_numero();
            s.testo_tape += " " + numero;
            scala();
            s.stackx = s.memorie[n];
            c("nom_giorno").set_visible(false);
        }
        s.immissione = 0;
        s.nuovo_numero = 1;
        // Back in CAL, a recalled value with a fraction is split into day, month and year in slot
        // 0 and shown as a date. A whole value is shown as a number.
        if (s.ritorno_cal == 1) {
            s.stato = StatoTasti::Cal;
            s.testo_immissione.clear();
            if (ha_frazione(s.stackx)) {
                PartiData d = dividi_data(s.stackx);
                s.giorno[0] = rt::cint(d.giorno);
                s.mese[0] = d.mese;
                s.anno[0] = d.anno;
                c("visualizzatore").set_caption(testo_parti_data(d));
            } else {
                mostra_x();
            }
            tape_operazione();
        } else {
            mostra_x();
            tape_operazione();
            ritorno_stato();
        }
        return;
    }

    // The store and arithmetic states put the number typed so far on the tape before the memory
    // operation.
    tape_numero();
    if (s.stato == StatoTasti::Mem) {
        if (lettera) {
            s.testo_tape += " " + nome_lettera;
            auto& m = memoria_quadrupla(s, index - kPrimaLettera);
            m[1] = s.stackx;
            m[2] = s.stacky;
            m[3] = s.stackz;
            m[4] = s.stackt;
        } else {
            s.testo_tape += " " + numero;
            s.memorie[n] = s.stackx;
        }
    } else {
        // The separator is chosen by the state's distance from MemPiu. So MemPiu, MemMeno, MemPer
        // and MemDiviso must stay consecutive, in that order, in numero_stato.
        static const char* const kSeparatori[] = {" + ", " - ", " x ", " : "};
        s.testo_tape +=
            kSeparatori[numero_stato(s.stato) - numero_stato(StatoTasti::MemPiu)] + numero;
        // calcola_memoria reports either a calculator error code (0 or more) or a runtime error
        // number. An error code goes through errore and leaves the memory unchanged. A runtime
        // error is thrown, for the passo_protetto of Command1_Click to catch.
        EsitoCalcolo e = calcola_memoria(s.stato, s.memorie[n], s.stackx);
        if (e.codice_errore >= 0) {
            s.codice_errore = static_cast<std::int16_t>(e.codice_errore);
            errore();
            return;
        }
        if (e.errore_runtime != 0) throw rt::RuntimeError(e.errore_runtime, e.descrizione);
        s.memorie[n] = e.valore;
    }
    s.nuovo_numero = 1;
    s.immissione = 0;
    aggiorna_memorie();
    // When returning to CAL, the display and the tape are left as they are, and the return flag is
    // cleared.
    if (s.ritorno_cal == 1) {
        s.ritorno_cal = 0;
        s.stato = StatoTasti::Cal;
        return;
    }
    mostra_x();
    tape_operazione();
    ritorno_stato();
}

void Form1::cifra_decimali(int index) {
    Shared& s = sh();
    // The D key leaves DEC without changing the decimals, and goes back to FIN when DEC was
    // entered from it.
    if (index == tasti::cifra::D) {
        s.immissione = 1;
        s.nuovo_numero = 1;
        if (s.ritorno_fin == 2) {
            s.ritorno_fin = 0;
            s.stato = StatoTasti::Fin;
        }
        return;
    }
    // The key index becomes the number of decimals; for example, 4 puts "dec 4" on the tape.
    s.testo_tape = "dec " + std::to_string(index);
    s.decimali = static_cast<std::int16_t>(index);
    s.nuovo_numero = 1;
    mostra_x();
    tape_operazione();
    aggiorna_memorie();
    ritorno_stato();
}

void Form1::cifra_data(int index) {
    Shared& s = sh();
    ui::Control& display = c("visualizzatore");
    const std::string didascalia = c(tasti::kCifre, index).caption();
    // Drops a typed "0" while the display starts with "0,0", so the first digit of a date does not
    // follow a leading zero.
    auto zero_iniziale = [&] {
        if (rt::left(display.caption(), 3) == "0,0" && s.testo_immissione == "0")
            s.testo_immissione.clear();
    };
    // Looks for the separator at positions 2 to fino_a, as rt::mid counts them. For example, in
    // "12/" the "/" is at position 3.
    auto separatore_in = [&](const std::string& t, const char* sep, int fino_a) {
        for (int p = 2; p <= fino_a; ++p)
            if (rt::mid(t, p, 1) == sep) return true;
        return false;
    };
    if (s.stato == StatoTasti::Cal) {
        if (s.immissione == 0) {
            scala();
            s.immissione = 1;
        }
        s.testo_tape = didascalia;
        if (s.nuovo_numero == 1) {
            display.set_caption("");
            s.nuovo_numero = 0;
            s.immissione = 1;
            s.testo_immissione.clear();
        }
        zero_iniziale();
        c("nom_giorno").set_visible(false);
        s.cifra = didascalia;
        immissione_date();
        const std::string& t = s.testo_immissione;
        // A separator after the first part makes the text a date. It is checked with data_errata
        // raised, slot 2's parts are copied to slot 0, and x takes the text's value only when that
        // value has a fraction. Otherwise the text is a count of days, which giorni also keeps
        // when it is whole.
        if (separatore_in(t, "/", 3) || separatore_in(t, ".", 3) || separatore_in(t, ",", 2)) {
            s.data_errata = 1;
            controllo_data();
            s.giorno[0] = s.giorno[2];
            s.mese[0] = s.mese[2];
            s.anno[0] = s.anno[2];
            s.correzione_mese[0] = s.correzione_mese[2];
            s.anno_corretto[0] = s.anno_corretto[2];
            s.numero_giorno[0] = s.numero_giorno[2];
            double x = valore_immissione(t);
            if (ha_frazione(x)) s.stackx = x;
        } else {
            s.stackx = valore_immissione(t);
            if (!ha_frazione(s.stackx)) s.giorni = s.stackx;
        }
        tape_operazione();
        return;
    }
    // FIN: dates and day counts of the cash flows.
    zero_iniziale();
    c("nom_giorno").set_visible(false);
    if (s.immissione == 0) {
        scala();
        s.immissione = 1;
    }
    if (s.nuovo_numero == 1) {
        display.set_caption("");
        s.testo_immissione.clear();
        s.nuovo_numero = 0;
    }
    s.testo_tape = didascalia;
    tape_operazione();
    s.cifra = didascalia;
    immissione_date();
    if (separatore_in(s.testo_immissione, "/", 3)) {
        // The year is still being typed: the day is checked against its
        // month by the date key, once the date is whole.
        s.data_errata = 1;
        controllo_data();
        s.data_errata = 0;
    } else {
        // Without a "/" the text is a count of days, and giorni keeps it as well as x.
        s.stackx = valore_immissione(s.testo_immissione);
        s.giorni = s.stackx;
    }
}

// ENT and dec -----------------------------------------------------------------

void Form1::entra_Click() {
    Shared& s = sh();
    // When pannello_fun is -1, ENT first runs ugual_Click.
    if (s.pannello_fun == -1) ugual_Click();
    suono_tasto();
    s.display_esponenziale = 0;
    if (registra_in_scrittura(riga("entra_click", 0))) return;
    passo_protetto([&] {
        ui::Control& display = c("visualizzatore");
        Pila p = pila_da(s);
        if (s.stato == StatoTasti::Cal) {
            s.data_errata = 0;
            // A date typed without its second "/" is no day count.
            if (manca_seconda_barra(s.testo_immissione)) {
                s.testo_immissione.clear();
                s.codice_errore = 10;
                errore();
                return;
            }
            const std::string d = display.caption();
            // A display with "/" at position 2 or 3 holds a date, which must pass controllo_data.
            // Anything else is just shown again.
            if (rt::mid(d, 2, 1) != "/" && rt::mid(d, 3, 1) != "/") {
                mostra_x();
            } else {
                s.codice_errore = 0;
                // The check reports a wrong date itself; ENT then stops
                // without lifting.
                passo_protetto([&] { controllo_data(); }, 11502);
                if (s.data_errata == 1) {
                    s.data_errata = 0;
                    return;
                }
            }
            s.testo_immissione.clear();
            p = pila_da(s);
            // After the lift, slot 0's day, month and year are copied to slot 1.
            solleva_senza_appoggio(p);
            scrivi_pila(s, p);
            s.giorno[1] = s.giorno[0];
            s.mese[1] = s.mese[0];
            s.anno[1] = s.anno[0];
            s.ritorno_cal = 0;
            s.nuovo_numero = 1;
            nome_giorno();
        } else {
            solleva_senza_appoggio(p);
            scrivi_pila(s, p);
            s.nuovo_numero = 1;
            s.immissione = 1;
            s.testo_immissione.clear();
            annulla_esp();
            mostra_x();
        }
        // With the tape on, a number not yet printed is printed once, but only while
        // esecuzione_in_corso is not -1. Setting numero_su_tape to -1 records that this was done.
        // ENT's own caption follows.
        if (s.tape_acceso != 0) {
            if (numero_su_tape == 0) {
                numero_su_tape = -1;
                if (s.esecuzione_in_corso != -1) {
                    s.testo_tape = rt::trim(display.caption());
                    tape_operazione();
                }
            }
            s.testo_tape = senza_accelerazione(c("entra").caption());
            tape_operazione();
        }
    });
}

void Form1::decimali_Click() {
    Shared& s = sh();
    if (s.modo_scrittura == 0 && s.vista_programma == 0) c("entra").set_focus();
    suono_tasto();
    // Entering DEC from FIN sets ritorno_fin to 2, so the D key in cifra_decimali can return to
    // FIN.
    if (s.stato == StatoTasti::Fin) s.ritorno_fin = 2;
    s.stato = StatoTasti::Dec;
    registra_in_scrittura([&] {
        // The listing of the line rewrites the tape text set here.
        s.testo_tape = senza_accelerazione(c("decimali").caption());
        return std::vector<std::string>{riga("decimali_click", numero_stato(s.stato))};
    });
}

// Function keys of number entry (dispatched by command5_Click) ---------------

void Form1::tasto_mem() {
    Shared& s = sh();
    s.testo_tape = senza_accelerazione(c(tasti::kFunzioni, tasti::funzione::Mem).caption());
    s.display_esponenziale = 0;
    // The state before MEM is kept in ritorno_cal or ritorno_fin, so that cifra_memoria can go
    // back to it.
    controllo_ritorni();
    if (s.stato == StatoTasti::Cal) s.ritorno_cal = 1;
    if (s.stato == StatoTasti::Fin) s.ritorno_fin = 2;
    s.stato = StatoTasti::Mem;
}

void Form1::tasto_ric() {
    Shared& s = sh();
    s.testo_tape = senza_accelerazione(c(tasti::kFunzioni, tasti::funzione::Ric).caption());
    s.display_esponenziale = 0;
    controllo_ritorni();
    // ritorno_fin is set to 1 and raised to 2 only from FIN. ritorno_cal is set to 1 only from
    // CAL.
    s.ritorno_fin = 1;
    s.ritorno_cal = 0;
    if (s.stato == StatoTasti::Fin) {
        s.immissione = 0;
        s.ritorno_fin = 2;
    }
    if (s.stato == StatoTasti::Cal) s.ritorno_cal = 1;
    s.stato = StatoTasti::Ric;
    s.immissione = 0;
    annulla_esp();
}

void Form1::tasto_esp() {
    Shared& s = sh();
    ui::Control& tasto = c(tasti::kFunzioni, tasti::funzione::Esponente);
    // The first press starts exponent entry, with the current x as the mantissa and the exponent
    // shown as "000". The second press goes back to the normal display of x.
    if (s.modo_esp == 0) {
        s.modo_esp = 1;
        tasto.set_caption("nor");
        s.registro_caricato = 1;
        s.nuovo_numero = 0;
        s.mantissa = s.stackx;
        c("mantissa").set_caption(rt::format(s.mantissa, kSchemaMantissa));
        s.esponente = 0;
        c("esponente").set_caption("000");
        s.testo_immissione.clear();
        c("visualizzatore").set_visible(false);
        c("mantissa").set_visible(true);
        c("indicatore").set_visible(true);
        c("esponente").set_visible(true);
        return;
    }
    s.modo_esp = 0;
    tasto.set_caption("esp");
    s.immissione = 1;
    s.nuovo_numero = 0;
    // x is written with rt::cstr before formatta1 runs.
    c("visualizzatore").set_caption(rt::cstr(s.stackx));
    formatta1();
    for (const char* nome : {"finestra1", "mantissa", "indicatore", "esponente"})
        c(nome).set_visible(false);
    c("visualizzatore").set_visible(true);
}

namespace {

// The typed text with its leading "-" put or taken away.
void inverti_segno_testo(std::string& t) {
    // For example, "12" becomes "-12", "-12" becomes "12", and empty text becomes "-".
    t = !t.empty() && t[0] == '-' ? t.substr(1) : "-" + t;
}

// A number typed in the CAL or FIN layout (not a date) shown again after its
// sign changed, as the digit keys show it.
void mostra_numero_digitato(Form1& f) {
    Shared& s = sh();
    IngressoImmissione in;
    in.testo_immissione = s.testo_immissione;
    in.ritorno_cal = s.ritorno_cal;
    in.formato_usa = s.formato_usa;
    in.x = s.stackx;
    in.display_esponenziale = s.display_esponenziale != 0 ? 1 : 0;
    // cifra and modo_esp are not set here, so only the display is rebuilt from the text. A failing
    // result leaves the display as it was.
    EsitoImmissione e = immissione_date(in);
    if (e.ok()) f.c("visualizzatore").set_caption(e.display);
}

}  // namespace

void Form1::cambia_segno() {
    Shared& s = sh();
    controllo_ritorni();
    ui::Control& display = c("visualizzatore");
    // A number being typed (a date's text aside): the sign goes in front of
    // the typed text, so later digits keep their places.
    const bool digitando = s.nuovo_numero != 1;
    // A "/" in the typed text marks a date, whose text does not take the sign.
    const bool testo_data = s.testo_immissione.find('/') != std::string::npos;
    switch (s.stato) {
        case StatoTasti::Normale:
        case StatoTasti::Tri:
        case StatoTasti::Fin: {
            s.ritorno_fin = 1;
            s.testo_tape = "CaS";
            tape_numero();
            // In exponent entry only the exponent's sign changes; for example, mantissa 2 and
            // exponent 3 give 2000, and after the change 0.002.
            if (s.modo_esp == 1) {
                double esponente = -s.esponente;
                s.stackx = valore_esponenziale(s.mantissa, esponente);
                s.esponente = esponente;
                c("esponente").set_caption(rt::format(esponente, kSchemaEsponenteSegno));
                s.immissione = 1;
                mostra_x();
            } else {
                s.stackx = -s.stackx;
                s.immissione = 1;
                // Outside FIN, a number being typed gets its sign flipped in the text. In FIN, a
                // typed number that is not a date also updates giorni. Anything else is just shown
                // again, and in NORMALE the next digit then lifts the stack.
                if (digitando && s.stato != StatoTasti::Fin) {
                    inverti_segno_testo(s.testo_immissione);
                    formatta1();
                } else if (digitando && !testo_data) {
                    inverti_segno_testo(s.testo_immissione);
                    s.giorni = s.stackx;
                    mostra_numero_digitato(*this);
                } else {
                    if (s.stato == StatoTasti::Normale) s.immissione = 0;
                    mostra_x();
                }
            }
            tape_operazione();
            break;
        }
        case StatoTasti::Cal:
            // In CAL, a display with "/" at position 3 is left alone.
            if (rt::mid(display.caption(), 3, 1) == "/") break;
            s.testo_tape = "CaS";
            tape_numero();
            s.stackx = -s.stackx;
            s.immissione = 1;
            if (digitando && !testo_data) {
                inverti_segno_testo(s.testo_immissione);
                if (!ha_frazione(s.stackx)) s.giorni = s.stackx;
                mostra_numero_digitato(*this);
            } else {
                // A value that was not typed is shown as a whole number with thousands grouping.
                display.set_caption(rt::format(rt::fix_part(s.stackx), "#,##0"));
            }
            tape_operazione();
            break;
        default:
            break;
    }
}

void Form1::cancella_uno() {
    Shared& s = sh();
    controllo_ritorni();
    ui::Control& display = c("visualizzatore");
    // In CAL and FIN, the display and the text of x each lose their last character. The shortened
    // value is kept in giorni when it is whole; otherwise it is split into slot 0's date.
    if (s.stato == StatoTasti::Cal || s.stato == StatoTasti::Fin) {
        c("nom_giorno").set_visible(false);
        std::string d = senza_ultimo_carattere(display.caption());
        s.testo_immissione = d;
        display.set_caption(d);
        double nuovo = rt::val(senza_ultimo_carattere(rt::cstr(s.stackx)));
        s.stackx = nuovo;
        if (!ha_frazione(nuovo)) {
            s.giorni = nuovo;
        } else {
            PartiData parti = dividi_data(nuovo);
            s.giorno[0] = rt::cint(parti.giorno);
            s.mese[0] = parti.mese;
            s.anno[0] = parti.anno;
        }
        return;
    }
    // Once a number is finished, backspace does nothing.
    if (s.nuovo_numero == 1) return;
    if (s.modo_esp == 1) {
        ui::Control& etichetta = c("esponente");
        // The exponent loses its last character and x is computed again; for example, an exponent
        // of 12 becomes 1.
        std::string t = senza_ultimo_carattere(etichetta.caption());
        double esponente = rt::val(t);
        s.stackx = valore_esponenziale(s.mantissa, esponente);
        s.esponente = esponente;
        etichetta.set_caption(rt::format(esponente, kSchemaEsponenteSegno));
    } else {
        std::string& t = s.testo_immissione;
        std::string piu_corto = senza_ultimo_carattere(t);
        // The shortened text is read before it is stored; for example, "12.5" becomes "12." and x
        // becomes 12.
        s.stackx = valore_immissione(piu_corto);
        t = piu_corto;
        formatta1();
    }
    s.immissione = 1;
}

}  // namespace calc
