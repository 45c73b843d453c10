// The time-value-of-money keys of the RPN panel (n, i, PV, PMT, FV and the
// payment-timing key): each stores x into its register, recalls it after Ric,
// or solves it from the other four. In TRI mode the same keys are sine,
// cosine, tangent, arc tangent and the angle-unit switch (form1_tri.cpp); in
// CAL mode the n key is D/gg (form1_cal.cpp).
#include <cmath>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form1_modi.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/logica/tvm.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// The five registers: field, and the text of the tape line (a caption or a
// string-table text).
struct RegistroTvmTasto {
    // Pointer to the Shared member that is this key's register, so tasto_registro can read and
    // write it in place through s.*r.campo.
    double Shared::*campo;
    // Literal tape text. When it is null, testo is used as a string-table index instead. For the i
    // key, tasto_registro ignores this literal and takes the caption of the interesse control.
    const char* tape;
    int testo;
    // Computes this register from a copy of the registers. It runs only in the Normale state,
    // inside passo_protetto.
    EsitoTvm (*risolvi)(const RegistriTvm&);
};

// Marks the search as running for its scope.
struct RicercaInCorso {
    // The destructor clears the flag even when the solver throws. Copying is deleted, so one
    // object alone sets and clears it.
    RicercaInCorso() { ricerca_tvm_in_corso() = true; }
    ~RicercaInCorso() { ricerca_tvm_in_corso() = false; }
    RicercaInCorso(const RicercaInCorso&) = delete;
    RicercaInCorso& operator=(const RicercaInCorso&) = delete;
};

// The callback passed to the search pumps UI events between steps, so the window keeps responding
// during a long search for n. The flag stays set for the whole call.
EsitoTvm risolvi_n(const RegistriTvm& t) {
    RicercaInCorso in_corso;
    return risolvi_periodi(t, [] { ui::app().do_events(); });
}
EsitoTvm risolvi_i(const RegistriTvm& t) {
    RicercaInCorso in_corso;
    return risolvi_tasso(t, [] { ui::app().do_events(); });
}

// Indexed by register number: 0 n, 1 i, 2 PV, 3 PMT, 4 FV. The Click handlers and the checks on
// registro in tasto_registro use these numbers, so the order must stay as it is.
constexpr RegistroTvmTasto kRegistri[] = {
    {&Shared::periodi, "n", 0, risolvi_n},
    {&Shared::tasso, "i", 0, risolvi_i},
    {&Shared::val_attuale, nullptr, 20, risolvi_val_attuale},
    {&Shared::rata, nullptr, 73, risolvi_rata},
    {&Shared::val_futuro, nullptr, 74, risolvi_val_futuro},
};

// The timing, leasing and advance-payment flags are copied as well, so the solvers see them.
RegistriTvm registri_da(const Shared& s) {
    RegistriTvm t;
    t.periodi = s.periodi;
    t.tasso = s.tasso;
    t.val_attuale = s.val_attuale;
    t.rata = s.rata;
    t.val_futuro = s.val_futuro;
    t.residuo = s.residuo;
    t.anticipato = s.anticipato;
    t.modo_leasing = s.modo_leasing;
    t.canoni_anticipati = s.canoni_anticipati;
    return t;
}

// Only the five values and residuo are written back. Changes a solver makes to anticipato,
// modo_leasing or canoni_anticipati are dropped.
void scrivi_registri(Shared& s, const RegistriTvm& t) {
    s.periodi = t.periodi;
    s.tasso = t.tasso;
    s.val_attuale = t.val_attuale;
    s.rata = t.rata;
    s.val_futuro = t.val_futuro;
    s.residuo = t.residuo;
}

// Cursor number set while the n and i searches run.
constexpr int kCursoreClessidra = 11;

// The FIN layout: controls hidden, shown, and the keys that change place,
// width (-1: kept) or caption (nullptr: kept; testo: that text).
struct ControlloFin {
    const char* nome;
    // -1 looks the control up by its name alone; any other value picks that element of the named
    // control array.
    int indice;
};
// Hidden each time FIN mode is switched on; kMostratiFin lists the controls shown at the same
// time.
constexpr ControlloFin kNascostiFin[] = {
    {"an", -1},
    {"movimenti_periodici", -1},
    {tasti::kFunzioni, tasti::funzione::Leasing},
    {tasti::kFunzioni, tasti::funzione::Canoni},
    {"interesse", -1},
    {"ammortamento", -1},
    {tasti::kOperazioni, tasti::operazione::LogNaturale},
    {tasti::kOperazioni, tasti::operazione::Esponenziale},
};
constexpr ControlloFin kMostratiFin[] = {
    {"movimento", -1},
    {"fin_data", -1},
    {"fin_n", -1},
    {"controll", -1},
    {tasti::kOperazioni, tasti::operazione::DuePunti},
};
// A left or width of -1 leaves that property as it is. A non-null didascalia wins over testo, and
// testo 0 leaves the caption unchanged.
struct TastoFin {
    const char* nome;
    int indice;
    int sinistra;
    int larghezza;
    const char* didascalia;
    int testo;
};
// For example, valore_futuro moves to left 2710 and width 440 and is captioned "i"; numero_periodi
// keeps its left, takes width 1200 and takes string 71 as its caption.
constexpr TastoFin kTastiFin[] = {
    {"numero_periodi", -1, -1, 1200, nullptr, 71},
    {"valore_attuale", -1, 1440, 1200, nullptr, 70},
    {"valore_futuro", -1, 2710, 440, "i", 0},
    {"anticipati", -1, -1, -1, "r&un", 0},
    {tasti::kFunzioni, tasti::funzione::Prospetto, -1, -1, nullptr, 11},
    {tasti::kOperazioni, tasti::operazione::Potenza, -1, 940, nullptr, 68},
    {tasti::kOperazioni, tasti::operazione::Radice, -1, 980, nullptr, 69},
    {tasti::kOperazioni, tasti::operazione::LogDecimale, -1, -1, "C/T", 0},
};

}  // namespace

void Form1::iniz_finanz() {
    commuta_modo(*this, ModoPannello::fin, [this](bool acceso) {
        // Only switching FIN on reshapes the panel; this callback does nothing when the mode is
        // switched off.
        if (!acceso) return;
        for (const ControlloFin& n : kNascostiFin)
            c(n.nome, n.indice).set_visible(false);
        for (const ControlloFin& n : kMostratiFin)
            c(n.nome, n.indice).set_visible(true);
        for (const TastoFin& t : kTastiFin) {
            ui::Control& tasto = c(t.nome, t.indice);
            if (t.sinistra >= 0) tasto.set_left(t.sinistra);
            if (t.larghezza >= 0) tasto.set_width(t.larghezza);
            if (t.didascalia)
                tasto.set_caption(t.didascalia);
            else if (t.testo != 0)
                tasto.set_caption(testo(t.testo));
            // Every listed key is made visible, including those whose size and caption stay
            // unchanged.
            tasto.set_visible(true);
        }
        c(tasti::kOperazioni, tasti::operazione::LogDecimale)
            .set_back_color(static_cast<std::int32_t>(sh().colore_tasti5));
    });
}

// Callers stop when this returns false, which happens when registra_in_scrittura returns true for
// a line such as "interesse_click(" plus the state number plus ")". The focus move and the key
// sound happen in either case.
bool Form1::inizio_tasto_tvm(const char* nome) {
    Shared& s = sh();
    if (s.modo_scrittura == 0 && s.vista_programma == 0) c("entra").set_focus();
    suono_tasto();
    return !registra_in_scrittura(std::string(nome) + "(" + std::to_string(numero_stato(s.stato)) +
                                  ")");
}

// Store, recall and compute of one register, after the pending returns. The
// tape line of a number typed just before comes first; a refused computation
// writes no operation line.
void Form1::tasto_registro(int registro) {
    Shared& s = sh();
    const RegistroTvmTasto& r = kRegistri[registro];
    // A reference into Shared, so the Mem and Ric cases store into and recall from the register
    // directly.
    double& valore = s.*r.campo;
    // Other states (after M+, dec ...) leave the keys idle; only the i key
    // still writes its tape lines.
    const bool attivo =
        s.stato == StatoTasti::Normale || s.stato == StatoTasti::Mem || s.stato == StatoTasti::Ric;
    // For the n, PV, PMT and FV keys, an idle state returns before any tape line is written. The i
    // key goes on and ends in the default case.
    if (!attivo && registro != 1) return;
    if (r.tape)
        s.testo_tape = registro == 1 ? senza_accelerazione(c("interesse").caption()) : r.tape;
    else
        s.testo_tape = testo(r.testo);
    // Written before the switch so that the typed number's line comes before the operation line.
    tape_numero();

    switch (s.stato) {
        case StatoTasti::Normale:
            // When ritorno_fin is 1, the key stores x into the register instead of solving it.
            if (s.ritorno_fin == 1) {
                valore = s.stackx;
                s.ritorno_fin = 0;
                s.immissione = 1;
                s.nuovo_numero = 1;
                break;
            }
            {
                bool riuscito = false;
                bool fine_ricerca = false;
                passo_protetto(
                    [&] {
                        // The hourglass appears only for registers 0 and 1, the iterative
                        // searches.
                        ui::app().mouse_pointer = registro <= 1 ? kCursoreClessidra : 0;
                        // The solver works on a copy; Shared changes only on success, through
                        // scrivi_registri.
                        EsitoTvm e = r.risolvi(registri_da(s));
                        ui::app().mouse_pointer = 0;
                        if (!e.ok()) {
                            s.codice_errore = static_cast<std::int16_t>(*e.errore);
                            errore();
                            // A search that ran out of range still ends with
                            // its tape line.
                            if (*e.errore == 18 || *e.errore == 16) {
                                s.registro_caricato = 0;
                                s.nuovo_numero = 1;
                                s.ritorno_fin = 0;
                                fine_ricerca = true;
                            }
                            return;
                        }
                        scrivi_registri(s, e.registri);
                        s.stackx = e.x;
                        if (e.imposta_y) s.stacky = e.y;
                        riuscito = true;
                    },
                    0);
                // If r.risolvi throws, the reset inside the lambda is skipped; this one keeps the
                // cursor from staying an hourglass.
                ui::app().mouse_pointer = 0;
                if (fine_ricerca) {
                    aggiorna_memorie();
                    tape_operazione();
                    return;
                }
                if (!riuscito) return;
            }
            // FV in leasing mode skips the state reset, so immissione, nuovo_numero and
            // ritorno_fin stay as they were; x is still shown and the tape line is still written.
            if (registro == 4 && s.modo_leasing == 1) break;
            // Only a PMT solved outside leasing sets immissione. For example, registro 3 with
            // modo_leasing 0 gives 1, while registro 2 gives 0.
            s.immissione = registro == 3 && s.modo_leasing == 0 ? 1 : 0;
            s.nuovo_numero = 1;
            s.ritorno_fin = 0;
            s.stato = StatoTasti::Normale;
            break;
        case StatoTasti::Mem:
            valore = s.stackx;
            s.ritorno_fin = 0;
            s.stato = StatoTasti::Normale;
            // Marks that a register was loaded; the out-of-range search end at 198 clears this
            // mark.
            s.registro_caricato = 1;
            s.nuovo_numero = 1;
            break;
        case StatoTasti::Ric:
            // scala runs before x is replaced by the register value.
            scala();
            s.stackx = valore;
            s.immissione = 0;
            s.nuovo_numero = 1;
            s.stato = StatoTasti::Normale;
            break;
        default:
            // Reached only by the i key in an idle state, because the other keys returned earlier.
            // It writes the operation line and returns without showing x.
            tape_operazione();
            return;
    }
    mostra_x();
    aggiorna_memorie();
    tape_operazione();
}

void Form1::numero_periodi_Click() {
    Shared& s = sh();
    if (!inizio_tasto_tvm("numero_periodi_click")) return;
    // Runs before the mode checks, so the TRI, CAL and FIN branches see its effect on the state.
    controllo_ritorni();
    if (s.stato == StatoTasti::Tri) return tasto_trigonometrico(0);
    if (s.stato == StatoTasti::Cal) return tasto_giorni();
    if (s.stato == StatoTasti::Fin) return tasto_data_flussi();
    tasto_registro(0);
}

void Form1::interesse_Click() {
    Shared& s = sh();
    if (!inizio_tasto_tvm("interesse_click")) return;
    // Unlike the n, PV and PMT keys, i does not call controllo_ritorni. A pending CAL return after
    // Ric, or a FIN return of 2, only switches the state and consumes the flag.
    if (s.ritorno_cal == 1 && s.stato == StatoTasti::Ric) {
        s.stato = StatoTasti::Cal;
        s.ritorno_cal = 0;
        return;
    }
    if (s.ritorno_fin == 2) {
        s.stato = StatoTasti::Fin;
        s.ritorno_fin = 0;
        return;
    }
    if (s.stato == StatoTasti::Tri) return tasto_trigonometrico(1);
    tasto_registro(1);
}

void Form1::valore_attuale_Click() {
    Shared& s = sh();
    // Cleared before the recording check, so it is reset even when the key is only recorded.
    s.display_esponenziale = 0;
    if (!inizio_tasto_tvm("valore_attuale_click")) return;
    controllo_ritorni();
    if (s.stato == StatoTasti::Tri) return tasto_trigonometrico(2);
    if (s.stato == StatoTasti::Fin) return tasto_importo_flussi();
    tasto_registro(2);
}

void Form1::movimenti_periodici_Click() {
    Shared& s = sh();
    if (!inizio_tasto_tvm("movimenti_periodici_click")) return;
    controllo_ritorni();
    if (s.stato == StatoTasti::Tri) return tasto_trigonometrico(3);
    tasto_registro(3);
}

void Form1::valore_futuro_Click() {
    Shared& s = sh();
    // In TRI mode the unit key records its line and acts as well.
    const bool tri = s.stato == StatoTasti::Tri;
    // inizio_tasto_tvm still runs first, so in TRI mode the sound plays and the line is recorded
    // before the unit switch acts.
    if (!inizio_tasto_tvm("valore_futuro_click") && !tri) return;
    if (tri) return cambia_unita_angolo();
    // With a FIN return pending, Ric becomes FinRic and Mem becomes Fin, so the next check routes
    // the key to tasto_tasso_flussi.
    if (s.modo_fin == 1 && s.ritorno_fin == 2) {
        if (s.stato == StatoTasti::Ric) s.stato = StatoTasti::FinRic;
        if (s.stato == StatoTasti::Mem) s.stato = StatoTasti::Fin;
    }
    if (s.stato == StatoTasti::Fin || s.stato == StatoTasti::FinRic) return tasto_tasso_flussi();
    if (s.stato == StatoTasti::Ric && s.modo_fin == 1) {
        // FIN mode recalls the yearly rate of the cash flows.
        s.testo_tape = testo(74);
        tape_numero();
        passo_protetto(
            [&] {
                // The daily rate is compounded over 365 days. For example, a daily rate of 0.0001
                // gives 100 × (1.0001^365 − 1) ≈ 3.72.
                double annuo = rt::checked(100 * (std::pow(1 + s.tasso_giornaliero, 365) - 1));
                scala();
                s.stackx = annuo;
                s.ritorno_fin = 0;
                s.stato = StatoTasti::Fin;
                mostra_x();
                aggiorna_memorie();
                tape_operazione();
            },
            0);
        return;
    }
    tasto_registro(4);
}

void Form1::anticipati_Click() {
    Shared& s = sh();
    suono_tasto();
    if (registra_in_scrittura("anticipati_click(" + std::to_string(numero_stato(s.stato)) + ")"))
        return;
    controllo_ritorni();
    // In FIN state this key is "r&un" and runs the cash-flow calculation instead of toggling the
    // timing.
    if (s.stato == StatoTasti::Fin) return run_flussi();
    ui::Control& tasto = c("anticipati");
    // The tape shows the caption from before the toggle.
    s.testo_tape = senza_accelerazione(tasto.caption());
    tape_operazione();
    // The key caption shows the opposite of the timing now set: after this branch anticipato is 1,
    // "an" shows "A" and the key reads "POS".
    if (s.tasto_ant == 1) {
        s.tasto_ant = 0;
        tasto.set_caption("POS");
        s.anticipato = 1;
        c("an").set_caption("A");
    } else {
        s.tasto_ant = 1;
        tasto.set_caption("ANT");
        s.anticipato = 0;
        c("an").set_caption("P");
    }
}

}  // namespace calc
