// The function keys of the main window: the dispatcher command5_Click with
// its common frame (key sound, recording in writing mode, error report), and
// the keys of the RPN panel and of the window itself: the layouts TRI, FIN and
// CAL, the memories, registers and notes windows, the tool windows, the angle
// conversions, copy and paste, SCI, leasing and the compact size; and the
// key K of the constants list.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form18.h"
#include "calc/engine/form2.h"
#include "calc/engine/form3.h"
#include "calc/engine/logica/dates.h"
#include "calc/engine/logica/dms.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/stack_ops.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/registri.h"
#include "calc/engine/shared.h"
#include "calc/engine/strumenti.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/placement.h"

namespace calc {

namespace {

namespace fz = tasti::funzione;

constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";

// Outer heights of the main window: whole, and reduced to the display band.
constexpr int kAltezzaIntera = 6870;
constexpr int kAltezzaCompatta = 1600;

// Keys that never write a program line (the notes window, the cash-flow list,
// Stop and the formula save).
constexpr int kMaiRegistrati[] = {fz::Note, fz::Prospetto, fz::Stop, fz::Salva};
// Keys that, in writing mode, only record their line.
// clang-format off
constexpr int kSoloRegistrati[] = {
    fz::CentesimaliGradi, fz::CentesimaliRadianti, fz::GradiDms, fz::DmsGradi,
    fz::Mem, fz::Ric, fz::Incolla,
    fz::Esponente, fz::Sci, fz::CambiaSegno, fz::CancellaUno,
    fz::Prospetto, fz::Canoni, fz::Stop, fz::SistemiPannello,
};
// clang-format on

template <std::size_t N>
bool tra(const int (&elenco)[N], int index) {
    return std::find(std::begin(elenco), std::end(elenco), index) != std::end(elenco);
}

// A place kept in the settings store, as a window property takes it: a text
// that is not a number is a type mismatch.
int posizione_salvata(const char* chiave, const char* predefinito) {
    std::string testo = svc::get().store->get(kApp, kSezione, chiave, predefinito);
    if (!rt::is_numeric(testo)) rt::raise(rt::kTypeMismatch);
    return rt::clng(rt::val(testo));
}

// The window's place as the settings store keeps it; nothing while neither
// key has been stored yet (the window has never been closed at a place of
// its own).
std::optional<ui::Corner> posto_salvato(const char* chiave_top, const char* top,
                                        const char* chiave_left, const char* left) {
    auto& store = *svc::get().store;
    if (store.get(kApp, kSezione, chiave_top, "").empty() &&
        store.get(kApp, kSezione, chiave_left, "").empty())
        return std::nullopt;
    return ui::Corner{posizione_salvata(chiave_left, left), posizione_salvata(chiave_top, top)};
}

// A window that sits beside the main window at a place worked out from the
// main window's: there, unless it would cover another window already open;
// then beside the main window and the open windows, inside the screen.
void accanto(ui::Form& f, int left, int top, const ui::Form& principale) {
    if (ui::place_covers_nothing(f, left, top, &principale)) {
        f.set_left(left);
        f.set_top(top);
    } else {
        ui::place_beside(f, principale);
    }
}

}  // namespace

void colloca(ui::Form& f, const std::optional<ui::Corner>& posto, const ui::Form& principale) {
    if (posto) {
        f.set_top(posto->top);
        f.set_left(posto->left);
    } else {
        ui::place_beside(f, principale);
    }
}

// The dispatcher ------------------------------------------------------------

void Form1::command5_Click(int index) {
    Shared& s = sh();
    // The key's program line, its caption the tape text of the line.
    auto linee = [&] {
        ui::Control* tasto = find(tasti::kFunzioni, index);
        s.testo_tape = tasto ? senza_accelerazione(tasto->caption()) : std::string();
        std::string linea = "command5_click(" + rt::cstr(index) + ")";
        // The large-box keys record the register they show, the names key the
        // names in force before it.
        if (index == fz::W || index == fz::W1) linea += "[" + rt::cstr(s.registro_corrente) + "]";
        if (index == fz::NomiStack)
            linea += std::string("[") + (s.nomi_stack != 0 ? "True" : "False") + "]";
        return std::vector<std::string>{linea};
    };
    try {
        suono_tasto();
        if (tra(kMaiRegistrati, index))
            s.testo_tape.clear();
        else if (registra_in_scrittura(linee) && tra(kSoloRegistrati, index))
            return;
        tasto_funzione(index);
    } catch (const std::exception& e) {
        errore_imprevisto(e);
    }
}

void Form1::tasto_funzione(int index) {
    if (const strumenti::Strumento* riga = strumenti::per_tasto(index))
        return tasto_strumento(*riga);
    switch (index) {
        case fz::Tri:
        case fz::Fin:
        case fz::Cal:
            return tasto_modo(index);
        case fz::Memorie:
            return tasto_memorie();
        case fz::Registri:
            return tasto_registri();
        case fz::Note:
            return tasto_note();
        case fz::CentesimaliGradi:
        case fz::CentesimaliRadianti:
        case fz::GradiDms:
        case fz::DmsGradi:
            return tasto_angolo(index);
        case fz::Mem:
            return tasto_mem();
        case fz::Ric:
            return tasto_ric();
        case fz::Copia:
            return tasto_copia();
        case fz::Incolla:
            return tasto_incolla();
        case fz::Esponente:
            return tasto_esp();
        case fz::Sci:
            return tasto_sci();
        case fz::CambiaSegno:
            return cambia_segno();
        case fz::Prospetto:
            return prospetto_flussi();
        case fz::Canoni:
            return tasto_canoni();
        case fz::CancellaUno:
            return cancella_uno();
        case fz::Leasing:
            return tasto_leasing();
        case fz::Compatta:
            return tasto_compatta();
        case fz::Costanti:
            return tasto_costanti();
        default:
            // The keys of the formula panel.
            return tasto_pannello(index);
    }
}

// Layouts TRI, FIN, CAL -------------------------------------------------------

void Form1::tasto_modo(int index) {
    Shared& s = sh();
    controllo_ritorni();
    ui::Control& pannello = c("Frame1");
    pannello.set_visible(false);
    if (index == fz::Tri)
        iniz_trigon();
    else if (index == fz::Fin)
        iniz_finanz();
    else
        iniz_calend();
    pannello.set_visible(true);
    static const char* const kTesti[] = {"TRI", "FIN", "CAL"};  // the keys' order
    s.testo_tape = kTesti[index];
    tape_operazione();
}

// Tool windows ----------------------------------------------------------------

void Form1::tasto_strumento(const strumenti::Strumento& f) {
    Shared& s = sh();
    auto scrivi_tape = [&] {
        if (!f.sigla) return;
        s.testo_tape = testo(12) + f.sigla;
        tape_operazione();
    };
    if (f.tape != strumenti::MomentoTape::dopo_mostrata) scrivi_tape();
    apri_strumento(f.tasto, posto_salvato(f.chiave_top, f.top, f.chiave_left, f.left));
    if (f.tape == strumenti::MomentoTape::dopo_mostrata) scrivi_tape();
    finestra_appena_aperta = f.fuoco_alla_finestra ? -1 : 0;
}

void Form1::apri_strumento(int index, const std::optional<ui::Corner>& posto) {
    // Each tool window is loaded by its first touch, placed and shown by the
    // folder that owns it.
    if (registri::ApriStrumento apri = registri::strumento(index)) apri(*this, posto);
}

// Memories, registers and notes windows ---------------------------------------

void Form1::tasto_memorie() {
    Shared& s = sh();
    auto& a = ui::app();
    s.testo_tape = "mem";
    tape_operazione();
    controllo_ritorni();
    if (s.finestra_memorie != 0) {
        if (auto* f = a.loaded_form<Form18>()) f->hide();
        s.finestra_memorie = 0;
        return;
    }
    Form18& f = a.form<Form18>();
    int larghezza = a.screen_width(), altezza = a.screen_height();
    accanto(f, larghezza - left() - 4460 > 2715 ? left() + 4460 : left() - 2680,
            altezza - top() - 2620 > 4605 ? top() + 2160 : altezza - 4615, *this);
    f.radurove();
    f.show();
    s.finestra_memorie = 1;
    // The main window comes back in front of the memories.
    show();
}

void Form1::tasto_registri() {
    Shared& s = sh();
    auto& a = ui::app();
    s.testo_tape = "Reg";
    tape_operazione();
    controllo_ritorni();
    if (s.finestra_registri != 0) {
        if (auto* f = a.loaded_form<Form2>()) f->hide();
        s.finestra_registri = 0;
        return;
    }
    Form2& f = a.form<Form2>();
    int larghezza = a.screen_width(), altezza = a.screen_height();
    accanto(f, larghezza - left() - 4460 > 2715 ? left() + 4460 : left() - 2680,
            altezza - top() - 280 > 2805 ? top() + 120 : altezza - 2600, *this);
    f.show();
    s.finestra_registri = 1;
}

void Form1::tasto_note() {
    Shared& s = sh();
    auto& a = ui::app();
    controllo_ritorni();
    if (s.finestra_note != 0) {
        if (auto* f = a.loaded_form<Form3>()) f->hide();
        s.finestra_note = 0;
        return;
    }
    Form3& f = a.form<Form3>();
    int larghezza = a.screen_width(), altezza = a.screen_height();
    int sinistra = left();
    if (larghezza - left() - 4460 > 5040)
        sinistra = left() + 4460;
    else if (larghezza - left() < 7040)
        sinistra = left() - 5040;
    accanto(f, sinistra, altezza - top() - 3400 > 3480 ? top() + 3400 : altezza - 3880, *this);
    f.show();
    s.finestra_note = 1;
    finestra_appena_aperta = -1;
}

// Angle conversions ------------------------------------------------------------

void Form1::tasto_angolo(int index) {
    Shared& s = sh();
    controllo_ritorni();
    s.ult_x = s.stackx;
    s.testo_tape = senza_accelerazione(c(tasti::kFunzioni, index).caption());
    tape_numero();
    const double pi = 4 * std::atan(1.0);
    std::int16_t decimali = s.decimali;
    switch (index) {
        case fz::CentesimaliGradi:
            s.stackx = rt::checked(s.stackx * 180 / pi);
            break;
        case fz::CentesimaliRadianti:
            s.stackx = rt::checked(s.stackx * pi / 180);
            break;
        case fz::GradiDms:
            s.stackx = rt::checked(cambiagradi(s.stackx));
            break;
        default:
            s.stackx = rt::checked(cambiagradi1(s.stackx));
            // Minutes and seconds need four decimals to be seen.
            s.decimali = std::max<std::int16_t>(s.decimali, 4);
            break;
    }
    s.da_formattare = s.stackx;
    formatta();
    s.decimali = decimali;
    c("visualizzatore").set_caption(s.formattato);
    s.immissione = 0;
    s.nuovo_numero = 1;
    bool resta = index <= fz::CentesimaliRadianti
                     ? (s.stato == StatoTasti::Tri || s.stato == StatoTasti::Fin)
                     : s.stato == StatoTasti::Tri;
    if (!resta) s.stato = StatoTasti::Normale;
    tape_operazione();
}

// Copy and paste ------------------------------------------------------------------

void Form1::tasto_copia() {
    auto& appunti = *svc::get().clipboard;
    appunti.set_text("");
    appunti.set_text(rt::str(sh().stackx));
}

namespace {

// A pasted text as a number: the whole text (blanks around it aside) must be
// one, written with "." or with the locale's decimal mark. The copy of the
// largest numbers, whose 15 digits round a little beyond the Double range,
// reads as the largest Double. Nothing when the text is no number.
std::optional<double> numero_incollato(std::string_view testo) {
    std::string t = rt::trim(testo);
    const std::string& segno_decimale = rt::number_marks().decimal;
    if (!segno_decimale.empty() && segno_decimale != ".") {
        for (std::size_t p = t.find(segno_decimale); p != std::string::npos;
             p = t.find(segno_decimale, p + 1))
            t.replace(p, segno_decimale.size(), ".");
    }
    const bool meno = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.erase(0, 1);
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '.'))
        return std::nullopt;
    double v = 0;
    auto [fine, esito] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (fine != t.data() + t.size()) return std::nullopt;
    if (esito == std::errc::result_out_of_range) {
        // Beyond the range: only the rounded copy of the largest Double.
        std::size_t e = t.find_first_of("eE");
        if (e == std::string::npos) return std::nullopt;
        double mantissa = 0;
        int esponente = 0;
        auto m = std::from_chars(t.data(), t.data() + e, mantissa);
        std::string_view coda(t.data() + e + 1, t.size() - e - 1);
        if (!coda.empty() && coda[0] == '+') coda.remove_prefix(1);
        auto x = std::from_chars(coda.data(), coda.data() + coda.size(), esponente);
        if (m.ec != std::errc() || x.ec != std::errc() || esponente <= 0) return std::nullopt;
        while (mantissa >= 10) {
            mantissa /= 10;
            ++esponente;
        }
        if (esponente != 308 || mantissa > 1.79769313486232) return std::nullopt;
        v = std::numeric_limits<double>::max();
    } else if (esito != std::errc()) {
        return std::nullopt;
    }
    return meno ? -v : v;
}

}  // namespace

void Form1::tasto_incolla() {
    Shared& s = sh();
    s.testo_tape = senza_accelerazione(c(tasti::kFunzioni, fz::Incolla).caption());
    std::string testo_appunti = svc::get().clipboard->text();
    const bool data = rt::mid(testo_appunti, 2, 1) == "/" || rt::mid(testo_appunti, 3, 1) == "/";
    // A text that is no number is refused before anything moves.
    std::optional<double> numero;
    if (!testo_appunti.empty() && !data) {
        numero = numero_incollato(testo_appunti);
        if (!numero) {
            s.codice_errore = 7;
            errore();
            return;
        }
    }
    const Pila prima = pila_da(s);
    const std::string testo_prima = s.testo_immissione;
    const std::int16_t nuovo_prima = s.nuovo_numero, immissione_prima = s.immissione;
    scala();
    s.immissione = 1;
    if (data) {
        s.testo_immissione = testo_appunti;
        if (!incolla_data()) {
            // A wrong date leaves the stack as it was.
            scrivi_pila(s, prima);
            s.testo_immissione = testo_prima;
            s.nuovo_numero = nuovo_prima;
            s.immissione = immissione_prima;
            return;
        }
    } else if (numero) {
        s.stackx = *numero;
        mostra_x();
    }
    tape_operazione();
}

// A pasted date: read and checked into date slot 2, which becomes the date
// in x (slot 0) while the date that was there moves to slot 1. A wrong date is
// reported and ends the paste with the lifted copy in x.
bool Form1::incolla_data() {
    Shared& s = sh();
    StatoDate stato;
    for (int k = 0; k < 4; ++k) {
        stato.slot[k].giorno = s.giorno[k];
        stato.slot[k].mese = s.mese[k];
        stato.slot[k].anno = s.anno[k];
        stato.slot[k].correzione_mese = s.correzione_mese[k];
        stato.slot[k].anno_corretto = s.anno_corretto[k];
        stato.slot[k].numero_giorno = s.numero_giorno[k];
    }
    stato.x = s.stackx;
    stato.y = s.stacky;
    stato.testo_immissione = s.testo_immissione;
    stato.stato = s.stato;
    stato.formato_usa = s.formato_usa;
    stato.giorni = s.giorni;
    // A pasted text is a whole date: its day is always checked against its
    // month, whatever flag an earlier refused date left behind.
    EsitoDate esito = calc::controllo_data(stato, false, true);
    if (!esito.ok()) {
        s.data_errata = 1;
        s.codice_errore = static_cast<std::int16_t>(*esito.errore);
        errore();
        return false;
    }
    StatoDate& nuovo = esito.stato;
    nuovo.slot[1] = nuovo.slot[0];
    nuovo.slot[0] = nuovo.slot[2];
    for (int k = 0; k < 4; ++k) {
        s.giorno[k] = rt::cint(nuovo.slot[k].giorno);
        s.mese[k] = nuovo.slot[k].mese;
        s.anno[k] = nuovo.slot[k].anno;
        s.correzione_mese[k] = nuovo.slot[k].correzione_mese;
        s.anno_corretto[k] = nuovo.slot[k].anno_corretto;
        s.numero_giorno[k] = nuovo.slot[k].numero_giorno;
    }
    s.testo_immissione = nuovo.testo_immissione;
    s.stackx = valore_data(nuovo.slot[0], s.formato_usa);
    c("visualizzatore").set_caption(testo_data(nuovo.slot[0], s.formato_usa));
    return true;
}

// SCI ---------------------------------------------------------------------------

void Form1::tasto_sci() {
    Shared& s = sh();
    controllo_ritorni();
    s.formato_sci = s.formato_sci == 1 ? 0 : 1;
    c(tasti::kFunzioni, fz::Sci).set_caption(s.formato_sci == 1 ? "NOR" : "SCI");
    mostra_x();
    aggiorna_memorie();
}

// Leasing -------------------------------------------------------------------------

void Form1::tasto_leasing() {
    Shared& s = sh();
    controllo_ritorni();
    ui::Control& canoni = c(tasti::kFunzioni, fz::Canoni);
    bool acceso = s.modo_leasing != 1;
    s.modo_leasing = acceso ? 1 : 0;
    canoni.set_caption("c/a");
    canoni.set_visible(acceso);
    if (acceso) {
        s.tasto_ant = 1;
        c("anticipati").set_caption("ANT");
        s.anticipato = 0;
    }
    for (const char* nome : {"anticipati", "an", "ammortamento"})
        c(nome).set_visible(!acceso);
    s.canoni_anticipati = 0;
    aggiorna_memorie();
    s.testo_tape = "LEA";
    tape_operazione();
}

void Form1::tasto_canoni() {
    Shared& s = sh();
    ui::Control& tasto = c(tasti::kFunzioni, fz::Canoni);
    s.testo_tape = tasto.caption();
    tape_numero();
    if (s.stackx > 100) {
        s.codice_errore = 14;
        errore();
        return;
    }
    switch (s.stato) {
        case StatoTasti::Normale:
        case StatoTasti::Mem:
            // A count of payments is a whole number from 0 up.
            if (s.stackx < 0 || s.stackx != std::floor(s.stackx)) {
                s.codice_errore = 14;
                errore();
                return;
            }
            s.canoni_anticipati = rt::cint(rt::int_part(s.stackx));
            s.stackx = s.canoni_anticipati;
            s.ritorno_fin = 0;
            s.immissione = 1;
            s.nuovo_numero = 1;
            if (s.stato == StatoTasti::Mem) {
                s.stato = StatoTasti::Normale;
                s.registro_caricato = 1;
            }
            mostra_x();
            break;
        case StatoTasti::Ric:
            scala();
            s.stackx = s.canoni_anticipati;
            s.immissione = 0;
            s.nuovo_numero = 1;
            s.stato = StatoTasti::Normale;
            mostra_x();
            break;
        default:
            break;
    }
    tasto.set_caption(rt::str(s.canoni_anticipati));
    aggiorna_memorie();
    tape_operazione();
}

// Compact size --------------------------------------------------------------------

void Form1::tasto_compatta() {
    if (calcolatrice_piccola != 0) {
        set_height(kAltezzaIntera);
        calcolatrice_piccola = 0;
    } else {
        set_height(kAltezzaCompatta);
        calcolatrice_piccola = -1;
    }
}

// The constants list at its stored place.
void Form1::tasto_costanti() {
    ui::Form& costanti = registri::carica("Form40");
    colloca(costanti, posto_salvato("K_vert", "150", "K_orr", "0"), *this);
    if (sh().esecuzione_in_corso == 0) costanti.show();
}

// The key K -------------------------------------------------------------------------

void Form1::Command6_Click() {
    Shared& s = sh();
    try {
        if (s.modo_scrittura == 0 && s.vista_programma == 0) c("entra").set_focus();
        if (s.tape_acceso == -1) {
            // The constants list shows text 9 as its caption.
            s.testo_tape = "open " + testo(9) + " K";
            tape_operazione();
        }
        registra_in_scrittura("command6_click()");
        if (s.esecuzione_in_corso == 0) registri::carica("Form40").show();
    } catch (const std::exception& e) {
        errore_imprevisto(e);
    }
}

}  // namespace calc
