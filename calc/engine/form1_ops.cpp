// The operation keys of the RPN panel (the key array `tasto`): arithmetic,
// percentages, powers, logarithms, clear, exchange, roll, last x, integer and
// fractional part, the date delimiter, and the cash-flow list keys of the FIN
// layout.
#include <algorithm>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/stack_ops.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

constexpr int kMassimoMovimenti = 600;  // capacity of the cash-flow tables

// What a successful key does to the key state.
enum class DopoTasto {
    Zero,        // 0 unless it was 10, 11 or 12
    Invariato,   // unchanged
    ZeroTriFin,  // 0 unless it was 11 or 12
    ZeroTri,     // 0 unless it was 11
    CanScambio,  // unchanged in 10, else 0 unless 11 or 12
};

DopoTasto regola_stato(int tasto) {
    switch (tasto) {
        case 0:
        case 2:
        case 15:
            return DopoTasto::Zero;
        case 1:
        case 3:
        case 16:
        case 17:
        case 18:
        case 19:
            return DopoTasto::Invariato;
        case 13:
        case 14:
            return DopoTasto::CanScambio;
        case 8:
        case 10:
            return DopoTasto::ZeroTri;
        default:
            return DopoTasto::ZeroTriFin;
    }
}

void aggiorna_stato(int tasto) {
    StatoTasti& stato = sh().stato;
    switch (regola_stato(tasto)) {
        case DopoTasto::Zero:
            if (stato != StatoTasti::Cal && stato != StatoTasti::Tri && stato != StatoTasti::Fin)
                stato = StatoTasti::Normale;
            break;
        case DopoTasto::Invariato:
            break;
        case DopoTasto::CanScambio:
            if (stato == StatoTasti::Cal) break;
            [[fallthrough]];
        case DopoTasto::ZeroTriFin:
            if (stato != StatoTasti::Tri && stato != StatoTasti::Fin) stato = StatoTasti::Normale;
            break;
        case DopoTasto::ZeroTri:
            if (stato != StatoTasti::Tri) stato = StatoTasti::Normale;
            break;
    }
}

// The message box of a failed power, exponential or overflowing operation:
// its first line, then "Errore " with the run-time error's number and
// description.
void riquadro_errore(int prima_riga, const EsitoCalcolo& e) {
    Shared& s = sh();
    svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
    if (s.esecuzione_in_corso == -1) s.errore_programma = prima_riga == 4014 ? 14 : 17;
    ui::msgbox(testo(prima_riga) + "\r\n" + testo(11501) + std::to_string(e.errore_runtime) + ": " +
               e.descrizione);
}

}  // namespace

void Form1::tasto_Click(int index) {
    Shared& s = sh();
    if (s.modo_scrittura == 0 && s.vista_programma == 0) c("entra").set_focus();
    suono_tasto();
    if (registra_in_scrittura([&] {
            // The listing of the line rewrites the tape text set here.
            s.testo_tape = senza_accelerazione(c("tasto", index).caption());
            return std::vector<std::string>{"tasto_click(" + std::to_string(index) + ")"};
        }))
        return;
    passo_protetto([&] { operazione(index); });
}

void Form1::operazione(int index) {
    Shared& s = sh();
    if (index == 19) {
        controllo_ritorno_fin();
        s.ritorno_cal = 0;
        s.cifra = "/";
        s.testo_tape = ":";
        immissione_date();
        tape_operazione();
        return;
    }
    controllo_ritorni();
    if (index <= 3 && s.stato == StatoTasti::Mem) {
        static const StatoTasti kMemoria[] = {StatoTasti::MemMeno, StatoTasti::MemPiu,
                                              StatoTasti::MemPer, StatoTasti::MemDiviso};
        s.stato = kMemoria[index];
        return;
    }
    if (index <= 3 && s.stato == StatoTasti::Dec) {
        s.stato = StatoTasti::Normale;
        s.codice_errore = 0;
        errore();
        return;
    }
    if (s.stato == StatoTasti::Fin && (index == 8 || index == 10 || index == 12)) {
        lista_movimenti(index);
        return;
    }

    ui::Control& display = c("visualizzatore");
    // The tape writes the caption without its accelerator, "x" for "X".
    const std::string testo_tasto =
        index == 2 ? std::string("x") : senza_accelerazione(c("tasto", index).caption());
    Pila p = pila_da(s);
    switch (index) {
        case 13:  // Can
            s.testo_tape = testo_tasto;
            if (s.stato == StatoTasti::Cal) {
                c("nom_giorno").set_visible(false);
                s.stackx = 0;
                s.giorno[0] = 0;
                s.mese[0] = 0;
                s.anno[0] = 0;
                s.testo_immissione.clear();
                s.immissione = 1;
                display.set_caption("");
            } else {
                tape_numero();
                s.stackx = 0;
                s.testo_immissione = "0";
                s.nuovo_numero = 1;
                s.immissione = 1;
                mostra_x();
            }
            annulla_esp();
            break;
        case 14: {  // x-y
            tape_numero();
            s.testo_tape = testo_tasto;
            scambia_xy(p);
            scrivi_pila(s, p);
            s.immissione = 0;
            s.nuovo_numero = 1;
            annulla_esp();
            if (s.stato == StatoTasti::Cal) {
                c("nom_giorno").set_visible(false);
                if (!ha_frazione(s.stackx) && !ha_frazione(s.stacky)) {
                    s.giorno[0] = 0;
                    s.mese[0] = 0;
                    s.anno[0] = 0;
                }
                if (ha_frazione(s.stackx)) {
                    std::swap(s.giorno[0], s.giorno[1]);
                    std::swap(s.mese[0], s.mese[1]);
                    std::swap(s.anno[0], s.anno[1]);
                    display.set_caption(
                        testo_parti_data({static_cast<double>(s.giorno[0]), s.mese[0], s.anno[0]}));
                } else {
                    display.set_caption(rt::format(s.stackx, "#,##0"));
                }
            } else {
                mostra_x();
            }
            break;
        }
        case 15:  // roll down
            tape_numero();
            s.testo_tape = testo_tasto;
            ruota_giu(p);
            scrivi_pila(s, p);
            s.immissione = 0;
            s.nuovo_numero = 1;
            annulla_esp();
            mostra_x();
            break;
        case 16:  // last x
            s.display_esponenziale = 0;
            s.testo_tape = testo_tasto;
            if (s.stato == StatoTasti::Cal) {
                c("nom_giorno").set_visible(false);
                s.stackx = s.ult_x;
                s.nuovo_numero = 1;
                annulla_esp();
                if (!ha_frazione(s.stackx)) {
                    display.set_caption(rt::format(s.stackx, "#,###"));
                } else {
                    PartiData d = dividi_data(s.stackx);
                    s.giorno[0] = rt::cint(d.giorno);
                    s.mese[0] = d.mese;
                    s.anno[0] = d.anno;
                    display.set_caption(testo_parti_data(d));
                }
            } else {
                if (s.immissione == 0) {
                    scala();
                    s.immissione = 1;
                }
                tape_numero();
                s.stackx = s.ult_x;
                s.immissione = 0;
                s.nuovo_numero = 1;
                annulla_esp();
                mostra_x();
            }
            break;
        default: {  // keys that compute a new x
            if (index < 0 || index > 18) return;
            tape_numero();
            s.testo_tape = testo_tasto;
            s.ult_x = s.stackx;
            EsitoCalcolo e = calcola_operazione(index, p.x, p.y);
            if (e.codice_errore >= 0) {
                s.codice_errore = static_cast<std::int16_t>(e.codice_errore);
                errore();
                return;
            }
            if (e.errore_runtime != 0) {
                // The stack keeps its values; only last x holds the old x.
                riquadro_errore(index == 8 ? 4014 : 11500, e);
                return;
            }
            p.x = e.valore;
            if (due_operandi(index)) abbassa(p);
            scrivi_pila(s, p);
            if (index != 17 && index != 18) annulla_esp();
            s.immissione = 0;
            s.nuovo_numero = 1;
            mostra_x();
            break;
        }
    }
    aggiorna_stato(index);
    tape_operazione();
}

// Cash-flow list keys of the FIN layout ----------------------------------------

void Form1::lista_movimenti(int index) {
    Shared& s = sh();
    const int massimo = std::clamp<int>(s.max_movimenti, 0, kMassimoMovimenti);
    double letto = rt::int_part(rt::val(c("fin_n").caption()));
    const int i = letto < 0 ? 0 : static_cast<int>(std::min<double>(letto, kMassimoMovimenti));
    if (index == 8) {
        c("controll").set_caption("");
        if (i >= massimo) {
            s.codice_errore = 14;
            errore();
            return;
        }
        mostra_movimento(i + 1, index);
        return;
    }
    if (index == 10) {
        c("controll").set_caption("");
        if (i <= 1) {
            s.codice_errore = 14;
            errore();
            s.errore_programma = 0;
            return;
        }
        mostra_movimento(i - 1, index);
        return;
    }
    // Clear all, after a question in the four languages.
    if (s.vista_programma == 0) {
        const std::string domanda =
            "Sicuro ?\r\n      Sure ?\r\n            Sicher ?\r\n                  Siguro ?";
        if (ui::msgbox(domanda, 1) != 1) return;
    }
    for (int k = 1; k <= massimo; ++k) {
        s.date_movimenti[k] = 0;
        s.importi[k] = 0;
    }
    s.fase_movimento = 0;
    s.movimento_corrente = 0;
    s.tasso_giornaliero = 0;
    for (const char* nome : {"fin_n", "fin_data", "movimento", "visualizzatore"})
        c(nome).set_caption("");
    s.testo_tape = senza_accelerazione(c("tasto", index).caption());
    tape_operazione();
}

void Form1::mostra_movimento(int n, int tasto) {
    Shared& s = sh();
    s.movimento_corrente = static_cast<std::int16_t>(n - 1);
    s.testo_immissione = rt::cstr(s.importi[n]);
    s.stackx = rt::val(s.testo_immissione);
    mostra_x();
    c("movimento").set_caption(s.formattato);
    c("fin_n").set_caption(rt::cstr(n));
    double data = s.date_movimenti[n];
    if (!ha_frazione(data)) {
        c("fin_data").set_caption(rt::cstr(data));
    } else {
        PartiData d = dividi_data(data);
        std::string g = rt::format(d.giorno, "0#"), m = rt::format(d.mese, "0#");
        std::string a = rt::format(d.anno, "####");
        c("fin_data")
            .set_caption(s.formato_usa == 1 ? m + "/" + g + "/" + a : g + "/" + m + "/" + a);
    }
    s.fase_movimento = 0;
    s.testo_tape = senza_accelerazione(c("tasto", tasto).caption());
    tape_operazione();
}

}  // namespace calc
