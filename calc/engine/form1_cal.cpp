// Calendar mode CAL of the RPN panel: its layout, the D/gg key (days between
// two dates, date plus days), the reading and live display of typed dates,
// the weekday and today labels, the Easter key, the European or US date order
// and the opening of the calendar window.
#include <cmath>
#include <optional>
#include <string>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/calendario.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form1_modi.h"
#include "calc/engine/logica/dates.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";

// Keys the CAL layout hides.
struct Controllo {
    const char* nome;
    int indice;
};
constexpr Controllo kNascostiCal[] = {
    {"interesse", -1},
    {"valore_attuale", -1},
    {"movimenti_periodici", -1},
    {"valore_futuro", -1},
    {tasti::kFunzioni, tasti::funzione::Leasing},
    {tasti::kFunzioni, tasti::funzione::Canoni},
    {"an", -1},
    {"anticipati", -1},
    {"ammortamento", -1},
};

StatoDate stato_date(const Shared& s) {
    StatoDate st;
    for (int k = 0; k < 4; ++k) {
        st.slot[k].giorno = s.giorno[k];
        st.slot[k].mese = s.mese[k];
        st.slot[k].anno = s.anno[k];
        st.slot[k].correzione_mese = s.correzione_mese[k];
        st.slot[k].anno_corretto = s.anno_corretto[k];
        st.slot[k].numero_giorno = s.numero_giorno[k];
    }
    st.x = s.stackx;
    st.y = s.stacky;
    st.testo_immissione = s.testo_immissione;
    st.stato = s.stato;
    st.formato_usa = s.formato_usa;
    st.giorni = s.giorni;
    return st;
}

// Commits the date variables of a successful operation. The day slot is an
// Integer: a plain number read into it beyond its range raises error 6 before
// anything is written.
void scrivi_date(Shared& s, const StatoDate& st) {
    std::array<std::int16_t, 4> giorni{};
    for (int k = 0; k < 4; ++k)
        giorni[k] = rt::cint(st.slot[k].giorno);
    for (int k = 0; k < 4; ++k) {
        s.giorno[k] = giorni[k];
        s.mese[k] = st.slot[k].mese;
        s.anno[k] = st.slot[k].anno;
        s.correzione_mese[k] = st.slot[k].correzione_mese;
        s.anno_corretto[k] = st.slot[k].anno_corretto;
        s.numero_giorno[k] = st.slot[k].numero_giorno;
    }
    s.stackx = st.x;
    s.stacky = st.y;
    s.testo_immissione = st.testo_immissione;
    s.giorni = st.giorni;
}

}  // namespace

void Form1::iniz_calend() {
    commuta_modo(*this, ModoPannello::cal, [this](bool acceso) {
        if (acceso) {
            ui::Control& dgg = c("numero_periodi");
            dgg.set_width(1000);
            dgg.set_caption(testo(67));
            c("calend").set_visible(true);
            calenda();
            c("Timer1").set_enabled(true);
            c("Pasqua").set_visible(true);
            for (const Controllo& n : kNascostiCal)
                c(n.nome, n.indice).set_visible(false);
            ui::Control& giorno = c("nom_giorno");
            giorno.set_caption("");
            giorno.set_visible(false);
            c(tasti::kOperazioni, tasti::operazione::DuePunti).set_visible(true);
        }
        c("valore_attuale").set_caption(testo(20));
    });
}

void Form1::calenda() {
    DataCivile d = oggi();
    int w = giorno_settimana(numero_giorno_di(d.giorno, d.mese, d.anno));
    c("calend").set_caption(nome_settimana(w) + "\r\n" + rt::format(d.giorno, "00") + " " +
                            nome_mese(d.mese) + " " + std::to_string(d.anno));
}

// The today label follows midnight while CAL mode is on.
void Form1::Timer1_Timer() {
    if (sh().modo_cal == 1) calenda();
}

void Form1::cal_Click() {
    suono_tasto();
    auto& store = *svc::get().store;
    Form4& f = ui::app().form<Form4>();
    // A stored place no window can have leaves the window where it is.
    auto posto = [&](const char* chiave, const char* valore_iniziale) -> std::optional<int> {
        double v = rt::val(store.get(kApp, kSezione, chiave, valore_iniziale));
        if (!(std::abs(v) <= 1e9)) return std::nullopt;
        return static_cast<int>(v);
    };
    if (store.get(kApp, kSezione, "CA_vert", "").empty() &&
        store.get(kApp, kSezione, "CA_orr", "").empty()) {
        // No place of its own yet: beside the main window and the open ones.
        ui::place_beside(f, *this);
    } else {
        if (auto alto = posto("CA_vert", "150")) f.set_top(*alto);
        if (auto sinistra = posto("CA_orr", "0")) f.set_left(*sinistra);
    }
    f.show();
}

void Form1::calend_DblClick() {
    Shared& s = sh();
    if (s.modo_scrittura == 0 && s.vista_programma == 0) c("entra").set_focus();
    cal_Click();
}

void Form1::controllo_data() {
    Shared& s = sh();
    passo_protetto([&] {
        EsitoDate e = calc::controllo_data(stato_date(s), s.data_errata == 1, false);
        if (!e.ok()) {
            s.codice_errore = static_cast<std::int16_t>(*e.errore);
            errore();
            s.data_errata = 1;
            return;
        }
        scrivi_date(s, e.stato);
        if (e.display) c("visualizzatore").set_caption(*e.display);
        testo_giorno = e.stato.testi.giorno;
        testo_mese = e.stato.testi.mese;
        testo_anno = e.stato.testi.anno;
    });
}

void Form1::immissione_date() {
    Shared& s = sh();
    IngressoImmissione in;
    in.testo_immissione = s.testo_immissione;
    in.cifra = s.cifra;
    in.modo_esp = s.modo_esp;
    in.ritorno_cal = s.ritorno_cal;
    in.formato_usa = s.formato_usa;
    in.x = s.stackx;
    in.display_esponenziale = s.display_esponenziale != 0 ? 1 : 0;
    EsitoImmissione e = calc::immissione_date(in);
    if (!e.ok()) {
        s.codice_errore = static_cast<std::int16_t>(*e.errore);
        errore();
        return;
    }
    s.testo_immissione = e.testo_immissione;
    s.ritorno_cal = static_cast<std::int16_t>(e.ritorno_cal);
    s.display_esponenziale = static_cast<float>(e.display_esponenziale);
    c("visualizzatore").set_caption(e.display);
}

void Form1::tasto_giorni() {
    Shared& s = sh();
    s.testo_tape = testo(67);
    // A date typed without its second "/" is no day count.
    if (s.stato == StatoTasti::Cal && manca_seconda_barra(s.testo_immissione)) {
        s.testo_immissione.clear();
        s.codice_errore = 10;
        errore();
        return;
    }
    tape_numero();
    passo_protetto(
        [&] {
            EsitoDate e = calc::tasto_dgg(stato_date(s));
            if (!e.ok()) {
                s.codice_errore = static_cast<std::int16_t>(*e.errore);
                errore();
                if (s.esecuzione_in_corso != -1) s.errore_programma = 0;
                s.data_errata = 0;
                return;
            }
            scrivi_date(s, e.stato);
            s.ult_x = e.ult_x;
            s.testo_immissione.clear();
            if (e.display) {
                c("visualizzatore").set_caption(*e.display);
                nome_gio();
            } else {
                c("visualizzatore").set_caption(rt::format(s.stackx, "#,##0"));
                s.immissione = 0;
            }
            aggiorna_memorie();
            tape_operazione();
        },
        0);
}

void Form1::nome_gio() {
    Shared& s = sh();
    SlotData slot;
    slot.giorno = s.giorno[2];
    slot.mese = s.mese[2];
    slot.anno = s.anno[2];
    std::optional<int> w = calc::nome_gio(slot);
    if (!w) return;
    ui::Control& etichetta = c("nom_giorno");
    etichetta.set_visible(true);
    etichetta.set_caption(testo(77 + *w));
}

// After a language change the weekday label is translated; after a date
// was entered in CAL mode (the label hidden while typing) it shows the
// weekday of the date just read.
void Form1::nome_giorno() {
    Shared& s = sh();
    ui::Control& etichetta = c("nom_giorno");
    if (s.stato == StatoTasti::Cal && !etichetta.visible()) {
        nome_gio();
        return;
    }
    etichetta.set_caption(calc::nome_giorno(etichetta.caption(), s.lingua));
}

void Form1::Pasqua_Click() {
    Shared& s = sh();
    suono_tasto();
    if (registra_in_scrittura("pasqua()")) return;
    ui::Control& display = c("visualizzatore");
    s.testo_tape = senza_accelerazione(c("Pasqua").caption());
    tape_numero();
    passo_protetto([&] {
        EsitoPasqua p = pasqua(stato_date(s), rt::trim(display.caption()).empty(), oggi().anno);
        if (p.rifiutato) {
            s.codice_errore = 0;
            s.errore_programma = 14;
            s.numero_errore = 4000;
            errore();
            return;
        }
        scrivi_date(s, p.stato);
        display.set_caption(p.display);
        s.testo_immissione = p.display;
        nome_gio();
        aggiorna_memorie();
        tape_operazione();
        s.testo_tape = p.display;
        tape_operazione();
    });
}

namespace {

// The date order switch: ticks, the order label, the decimal key, FIN mode's
// texts and x when the order changes, and the settings record.
void cambia_ordine(Form1& f, int usa) {
    Shared& s = sh();
    f.c("eur").set_checked(usa == 0);
    f.c("usa").set_checked(usa == 1);
    f.c("indica").set_caption(usa == 1 ? "U" : "E");
    f.c(tasti::kCifre, tasti::cifra::Virgola).set_caption(usa == 1 ? "." : ",");
    if (s.formato_usa != usa) f.scambia_date_mostrate();
    s.formato_usa = static_cast<std::int16_t>(usa);
    // In force at once; a file that cannot be written is told, as for the
    // other menus.
    scrivi_o_avvisa(impostazioni::percorso(),
                    [] { return impostazioni::salva_record(impostazioni::kFormatoUsa); });
    if (s.finestra_registri != 0 && s.vista_programma == 0) f.set_focus();
}

}  // namespace

void Form1::scambia_date_mostrate() {
    Shared& s = sh();
    if (s.stato != StatoTasti::Fin) return;
    ui::Control& data = c("fin_data");
    data.set_caption(scambia_parti(data.caption()));
    ui::Control& display = c("visualizzatore");
    if (scambia_parti(display.caption()) != display.caption()) {
        s.stackx = valore_scambiato(display.caption());
        display.set_caption(scambia_parti(display.caption()));
    }
    if (scambia_parti(s.testo_immissione) != s.testo_immissione) {
        s.stackx = valore_scambiato(s.testo_immissione);
        s.testo_immissione = scambia_parti(s.testo_immissione);
    }
}

void Form1::eur_Click() {
    cambia_ordine(*this, 0);
}

void Form1::usa_Click() {
    cambia_ordine(*this, 1);
}

}  // namespace calc
