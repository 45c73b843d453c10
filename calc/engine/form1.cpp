#include "calc/engine/form1.h"

#include <errno.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form18.h"
#include "calc/engine/form1_layout.h"
#include "calc/engine/form1_parti.h"
#include "calc/engine/form2.h"
#include "calc/engine/form3.h"
#include "calc/engine/formulas_file.h"
#include "calc/engine/logica/album.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/registri.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/engine/state_file.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/records.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";
constexpr int kAltezzaCompatta = 1600;

// Event wiring: which member answers which event of which control. Controls
// of an array pass their index. A control missing from the layout is skipped.
enum class Evento { Click, DblClick, Change, GotFocus, LostFocus, Scroll, Timer };

template <class T>
struct Semplice {
    const char* controllo;
    Evento evento;
    void (T::*gestore)();
};

template <class T>
struct Indicizzato {
    const char* controllo;
    Evento evento;
    void (T::*gestore)(int);
};

template <class T>
struct MouseIndicizzato {
    const char* controllo;
    bool giu;  // MouseDown, else MouseUp
    void (T::*gestore)(int, int, int, double, double);
};

// The window's own handlers.
constexpr Semplice<Form1> kSemplici[] = {
    {"entra", Evento::Click, &Form1::entra_Click},
    {"entra", Evento::GotFocus, &Form1::entra_GotFocus},
    {"off", Evento::Click, &Form1::off_Click},
    {"decimali", Evento::Click, &Form1::decimali_Click},
    {"numero_periodi", Evento::Click, &Form1::numero_periodi_Click},
    {"interesse", Evento::Click, &Form1::interesse_Click},
    {"valore_attuale", Evento::Click, &Form1::valore_attuale_Click},
    {"movimenti_periodici", Evento::Click, &Form1::movimenti_periodici_Click},
    {"valore_futuro", Evento::Click, &Form1::valore_futuro_Click},
    {"ammortamento", Evento::Click, &Form1::ammortamento_Click},
    {"anticipati", Evento::Click, &Form1::anticipati_Click},
    {"carica", Evento::Click, &Form1::carica_Click},
    {"salva", Evento::Click, &Form1::salva_Click},
    {"Command6", Evento::Click, &Form1::Command6_Click},
    {"Pasqua", Evento::Click, &Form1::Pasqua_Click},
    {"Sveglia", Evento::Click, &Form1::Sveglia_Click},
    {"indgr", Evento::Click, &Form1::indgr_Click},
    {"mantissa", Evento::Click, &Form1::mantissa_Click},
    {"visualizzatore", Evento::Change, &Form1::visualizzatore_Change},
    {"calend", Evento::DblClick, &Form1::calend_DblClick},
    {"Timer1", Evento::Timer, &Form1::Timer1_Timer},
    {"risultat", Evento::DblClick, &Form1::risultat_DblClick},
    {"Combo1", Evento::Click, &Form1::Combo1_Click},
    {"Command4", Evento::Click, &Form1::Command4_Click},
    {"Command7", Evento::Click, &Form1::Command7_Click},
    {"Command8", Evento::Click, &Form1::Command8_Click},
    {"Image1", Evento::Click, &Form1::Image1_Click},
    {"VScroll1", Evento::Change, &Form1::VScroll1_Change},
    {"VScroll1", Evento::GotFocus, &Form1::VScroll1_GotFocus},
    {"VScroll1", Evento::Scroll, &Form1::VScroll1_Scroll},
    {"Timer3", Evento::Timer, &Form1::Timer3_Timer},
    {"rilettura", Evento::Timer, &Form1::rilettura_Timer},
    {"guida", Evento::Click, &Form1::guida_Click},
    {"suono", Evento::Click, &Form1::suono_Click},
    {"ita", Evento::Click, &Form1::ita_Click},
    {"deu", Evento::Click, &Form1::deu_Click},
    {"eng", Evento::Click, &Form1::eng_Click},
    {"spa", Evento::Click, &Form1::spa_Click},
    {"grde", Evento::Click, &Form1::grde_Click},
    {"grna", Evento::Click, &Form1::grna_Click},
    {"eur", Evento::Click, &Form1::eur_Click},
    {"usa", Evento::Click, &Form1::usa_Click},
    {"uscita", Evento::Click, &Form1::uscita_Click},
    {"apertura", Evento::Click, &Form1::apertura_Click},
    {"dirsal", Evento::Click, &Form1::dirsal_Click},
    {"piano", Evento::Click, &Form1::piano_Click},
    {"sinistra", Evento::Click, &Form1::sinistra_Click},
    {"cal", Evento::Click, &Form1::cal_Click},
    {"gui", Evento::Click, &Form1::GuI_Click},
    {"fine", Evento::Click, &Form1::Fine_Click},
    {"M_colore", Evento::Click, &Form1::M_colore_Click},
    {"suo1", Evento::Click, &Form1::suo1_Click},
    {"suo", Evento::Click, &Form1::suo_Click},
    {"suo2", Evento::Click, &Form1::suo2_Click},
    {"tasti", Evento::Click, &Form1::tasti_Click},
    {"info", Evento::Click, &Form1::info_Click},
    {"aiuto", Evento::Click, &Form1::aiuto_Click},
};

constexpr Indicizzato<Form1> kIndicizzati[] = {
    {tasti::kCifre, Evento::Click, &Form1::Command1_Click},
    {tasti::kOperazioni, Evento::Click, &Form1::tasto_Click},
    {tasti::kFunzioni, Evento::Click, &Form1::command5_Click},
    {tasti::kTrigonometriche, Evento::Click, &Form1::Command2_Click},
    {"Option1", Evento::Click, &Form1::Option1_Click},
};

constexpr MouseIndicizzato<Form1> kMouse[] = {
    {tasti::kCifre, false, &Form1::Command1_MouseUp},
    {tasti::kFunzioni, false, &Form1::command5_MouseUp},
    {tasti::kTrigonometriche, false, &Form1::command2_MouseUp},
};

// The formula panel's handlers.
constexpr Semplice<PannelloFormula> kSempliciPannello[] = {
    {"apri_f", Evento::Click, &PannelloFormula::apri_f_Click},
    {"cancella_uno_f", Evento::Click, &PannelloFormula::cancella_uno_f_Click},
    {"ugual", Evento::Click, &PannelloFormula::ugual_Click},
    {"display", Evento::Change, &PannelloFormula::display_Change},
    {"display", Evento::LostFocus, &PannelloFormula::display_LostFocus},
    {"mem_inv", Evento::Change, &PannelloFormula::mem_inv_Change},
    {"mem_inv", Evento::LostFocus, &PannelloFormula::mem_inv_LostFocus},
    {"risultat", Evento::Click, &PannelloFormula::risultat_Click},
};

constexpr Indicizzato<PannelloFormula> kIndicizzatiPannello[] = {
    {tasti::kFunzioniPannello, Evento::Click, &PannelloFormula::funzione_Click},
    {tasti::kCifrePannello, Evento::Click, &PannelloFormula::Command3_Click},
    {tasti::kOperatori, Evento::Click, &PannelloFormula::operatore_Click},
    {tasti::kRegistri, Evento::Click, &PannelloFormula::registro_Click},
    {"val_x", Evento::Change, &PannelloFormula::val_x_Change},
    {"val_x", Evento::GotFocus, &PannelloFormula::val_x_GotFocus},
    {"val_x", Evento::LostFocus, &PannelloFormula::val_x_LostFocus},
};

constexpr MouseIndicizzato<PannelloFormula> kMousePannello[] = {
    {tasti::kFunzioniPannello, false, &PannelloFormula::funzione_MouseUp},
    {tasti::kCifrePannello, false, &PannelloFormula::command3_MouseUp},
    {tasti::kOperatori, false, &PannelloFormula::operatore_MouseUp},
    {tasti::kRegistri, false, &PannelloFormula::registro_MouseUp},
    {"val_x", true, &PannelloFormula::val_x_MouseDown},
};

// The Tape side's handlers.
constexpr Semplice<LatoTape> kSempliciTape[] = {
    {"Registratore", Evento::Click, &LatoTape::registratore_Click},
    {"reg_s", Evento::Click, &LatoTape::reg_s_Click},
};

// The object whose member a table row names: the window or one of its parts.
template <class... A>
Form1& parte(Form1& f, void (Form1::*)(A...)) {
    return f;
}
template <class... A>
PannelloFormula& parte(Form1& f, void (PannelloFormula::*)(A...)) {
    return f.pannello();
}
template <class... A>
LatoTape& parte(Form1& f, void (LatoTape::*)(A...)) {
    return f.lato_tape();
}

std::function<void()>& slot(ui::Control& c, Evento e) {
    switch (e) {
        case Evento::Click:
            return c.on_click;
        case Evento::DblClick:
            return c.on_dbl_click;
        case Evento::Change:
            return c.on_change;
        case Evento::GotFocus:
            return c.on_got_focus;
        case Evento::LostFocus:
            return c.on_lost_focus;
        case Evento::Scroll:
            return c.on_scroll;
        case Evento::Timer:
            return c.on_timer;
    }
    return c.on_click;
}

// A settings-store text read as a truth value: "True"/"False" or a number
// (nonzero is true); anything else is a type mismatch.
bool come_logico(const std::string& testo) {
    std::string t = rt::lcase(rt::trim(testo));
    if (t == "true") return true;
    if (t == "false") return false;
    if (!rt::is_numeric(t)) rt::raise(rt::kTypeMismatch);
    return rt::val(t) != 0;
}

std::string cartella_programma_con_separatore() {
    std::string cartella = svc::get().paths->program_folder();
    if (cartella.empty() || (cartella.back() != '\\' && cartella.back() != '/')) cartella += "\\";
    return cartella;
}

// Runs one step; a run-time error shows "Errore form1" and the next step follows.
template <class F>
void passo_caricamento(F&& passo) {
    try {
        passo();
    } catch (const std::runtime_error&) {
        ui::msgbox(testo(4000) + " form1");
    }
}

// The display text as stored in the state file, whose record holds 25
// characters: an error text cut there is shown whole again.
std::string display_salvato(const std::string& salvato) {
    constexpr std::size_t kLarghezza = 25;
    if (salvato.empty()) return salvato;
    for (int codice = 0; codice <= 51; ++codice) {
        const std::string& intero = testo(4000 + codice);
        std::string tagliato = rt::left(intero, kLarghezza);
        if (tagliato != intero && rt::trim(tagliato) == salvato) return intero;
    }
    return salvato;
}

// Unloads the loaded windows from the newest back to the second loaded,
// skipping `salta`. Stops when the program has ended.
void scarica_dalla_piu_recente(ui::Form* salta) {
    auto& a = ui::app();
    std::vector<ui::Form*> finestre = a.loaded_forms();
    for (std::size_t i = finestre.size(); i-- > 1;) {
        if (a.ended()) return;
        ui::Form* f = finestre[i];
        if (f == salta) continue;
        const auto& ancora = a.loaded_forms();
        if (std::find(ancora.begin(), ancora.end(), f) == ancora.end()) continue;
        f->unload();
    }
}

}  // namespace

std::string scambia_giorno_mese(const std::string& data) {
    if (rt::mid(data, 3, 1) != "/") return data;
    return rt::mid(data, 4, 3) + rt::left(data, 3) + rt::right(data, 4);
}

Form1::Form1() : ui::Form("Form1") {
    build(form1_layout());
    form1_apply_extras(*this, svc::get().paths->install_folder() + "/resources");
    if (auto crea = registri::crea_pannello_formula()) pannello_ = crea(*this);
    if (auto crea = registri::crea_lato_tape()) lato_tape_ = crea(*this);
    collega_eventi();
}

PannelloFormula& Form1::pannello() {
    // Both parts are registered before the first window is created.
    if (!pannello_) throw std::logic_error("Form1: no formula panel registered");
    return *pannello_;
}

LatoTape& Form1::lato_tape() {
    if (!lato_tape_) throw std::logic_error("Form1: no Tape side registered");
    return *lato_tape_;
}

bool& ricerca_tvm_in_corso() {
    static bool in_corso = false;
    return in_corso;
}

void Form1::collega_eventi() {
    // While "r&un" searches, a click would change the list, the rate or the
    // stack under it, and so would a key pressed while an n or i search gives
    // the loop its turns (see ricerca_tvm_in_corso): such clicks are ignored.
    // After every click the registers and memories windows show the values as
    // the key left them.
    auto ignora = [this](const ui::Control& c, Evento e) {
        if (e != Evento::Click) return false;
        if (calcolo_flussi_in_corso != 0) return true;
        return c.kind() == ui::Kind::Button && ricerca_tvm_in_corso();
    };
    auto semplici = [this, ignora](const auto& tabella) {
        for (const auto& w : tabella) {
            for (ui::Control* c : array(w.controllo)) {
                auto gestore = w.gestore;
                const bool clic = w.evento == Evento::Click;
                slot(*c, w.evento) = [this, gestore, clic, c, e = w.evento, ignora] {
                    if (ignora(*c, e)) return;
                    (parte(*this, gestore).*gestore)();
                    if (clic) aggiorna_finestre_valori();
                };
            }
        }
    };
    auto indicizzati = [this, ignora](const auto& tabella) {
        for (const auto& w : tabella) {
            for (ui::Control* c : array(w.controllo)) {
                auto gestore = w.gestore;
                int index = c->index();
                const bool clic = w.evento == Evento::Click;
                slot(*c, w.evento) = [this, gestore, index, clic, c, e = w.evento, ignora] {
                    if (ignora(*c, e)) return;
                    (parte(*this, gestore).*gestore)(index);
                    if (clic) aggiorna_finestre_valori();
                };
            }
        }
    };
    auto mouse = [this](const auto& tabella) {
        for (const auto& w : tabella) {
            for (ui::Control* c : array(w.controllo)) {
                auto gestore = w.gestore;
                int index = c->index();
                auto h = [this, gestore, index](int button, int shift, double x, double y) {
                    (parte(*this, gestore).*gestore)(index, button, shift, x, y);
                };
                if (w.giu)
                    c->on_mouse_down = h;
                else
                    c->on_mouse_up = h;
            }
        }
    };
    semplici(kSemplici);
    semplici(kSempliciPannello);
    semplici(kSempliciTape);
    indicizzati(kIndicizzati);
    indicizzati(kIndicizzatiPannello);
    mouse(kMouse);
    mouse(kMousePannello);
    if (ui::Control* d = find("display")) {
        d->on_key_down = [this](int& key_code, int shift) {
            pannello().display_KeyDown(key_code, shift);
        };
        d->on_mouse_down = [this](int button, int shift, double x, double y) {
            pannello().display_MouseDown(button, shift, x, y);
        };
    }
    on_click = [this] { Form_Click(); };
    on_dbl_click = [this] { Form_DblClick(); };
    on_mouse_move = [this](int button, int shift, double x, double y) {
        Form_MouseMove(button, shift, x, y);
    };
}

// Load ----------------------------------------------------------------------

void Form1::Form_Load() {
    Shared& s = sh();
    auto& store = *svc::get().store;
    passo_caricamento([&] {
        calcolatrice_piccola = come_logico(store.get(kApp, kSezione, "pic", "0")) ? -1 : 0;
        nota_mostrato("pic", calcolatrice_piccola ? "-1" : "0");
        if (calcolatrice_piccola) set_height(kAltezzaCompatta);
    });
    passo_caricamento([&] { mostra_gradi(); });
    passo_caricamento([&] { s.intervallo_barra = 5; });
    passo_caricamento([&] {
        s.posizione_inserimento = -1;
        apri_tape();
    });
    passo_caricamento([&] {
        s.colore_carta_attuale = s.colore_carta_tape;
        registri::carica("Tape").c("Label5").set_back_color(rgb(s.colore_sfondo_tape));
    });
    passo_caricamento([&] { ling1(); });
    passo_caricamento([&] { mostra_numero_foto(); });
    passo_caricamento([&] { mostra_cartella_foto(); });
    passo_caricamento([&] {
        // The mark beside the photo number while the slide show runs.
        std::string segno = svc::get().paths->install_folder() + "/resources/diapositive.bmp";
        // A mark that cannot be looked at is not shown.
        if (rt::look_up(segno).yes()) c("Image2").set_picture(segno);
    });
    passo_caricamento([&] {
        // The interval list shows the stored interval, so an exit writes it back.
        c("Combo1").set_list_index(album::voce_intervallo(s.secondi_diapositive));
    });
    passo_caricamento([&] {
        salta_registri = 0;
        ui::Control& slv = c("slv");
        if (s.salva_in_uscita == -1) slv.set_caption(slv.caption() == "C" ? "SC" : "S");
    });
    passo_caricamento([&] {
        if (s.carica_in_apertura != -1) return;
        salta_registri = -1;
        inizializzazione();
        ui::Control& slv = c("slv");
        slv.set_caption(slv.caption() == "S" ? "SC" : "C");
    });
    passo_caricamento([&] {
        if (s.pannello_fun != 0) {
            apri_f_Click();
            c("livel").set_text(rt::cstr(s.livello));
            help_context = 6000;
            c("display").help_context = 6000;
        } else {
            c("Frame1").set_visible(true);
            help_context = 5000;
            c("entra").help_context = 5000;
        }
    });
    passo_caricamento([&] { indgr_Click(); });
    passo_caricamento([&] { set_caption(s.titolo); });
    passo_caricamento([&] { mostra_formato(); });
    passo_caricamento([&] {
        s.tape_acceso = s.tape_menu != 0 ? -1 : 0;
        c("reg_s").set_checked(s.tape_menu != 0);
    });
    passo_caricamento([&] {
        c("uscita").set_checked(s.salva_in_uscita != 0);
        c("apertura").set_checked(s.carica_in_apertura != 0);
    });
    passo_caricamento([&] { colora(); });
    passo_caricamento([&] {
        c("suo1").set_checked(s.modo_suono == 1);
        c("suo").set_checked(s.modo_suono != 0 && s.modo_suono != 1);
        c("suo2").set_checked(s.modo_suono == 0);
    });
    passo_caricamento([&] {
        if (s.allinea_sinistra != -1) return;
        c("visualizzatore").set_alignment(ui::Align::Left);
        c("sinistra").set_checked(true);
    });
    passo_caricamento([&] { imposta(); });
    passo_caricamento([&] {
        // The settings the start could not read: put in force once read.
        impostazioni::alla_rilettura() = [] {
            if (Form1* f = principale_caricata()) {
                f->c("rilettura").set_enabled(false);
                f->applica_impostazioni();
            }
        };
        c("rilettura").set_enabled(impostazioni::non_letto());
    });
}

void Form1::inizializzazione() {
    Shared& s = sh();
    auto& a = ui::app();
    auto& store = *svc::get().store;
    ripristina();
    colora();
    c("mantissa").set_caption(s.didascalie[1]);
    c("esponente").set_caption(s.didascalie[2]);
    if (s.modo_leasing == 1) {
        c(tasti::kFunzioni, tasti::funzione::Canoni).set_caption(rt::str(s.canoni_anticipati));
        c(tasti::kFunzioni, tasti::funzione::Canoni).set_visible(true);
        c("anticipati").set_visible(false);
    } else {
        c(tasti::kFunzioni, tasti::funzione::Canoni).set_visible(false);
        c("anticipati").set_visible(true);
    }

    // The registers and memories windows go beside the stored place of the
    // main window, or to its other side when the screen has no room.
    double h = rt::val(store.get(kApp, kSezione, "orrizzontale", "0"));
    double v = rt::val(store.get(kApp, kSezione, "verticale", "0"));
    int larghezza = a.screen_width(), altezza = a.screen_height();
    bool in_programma = s.esecuzione_in_corso == -1;
    if (s.finestra_registri == 1 && !in_programma) {
        Form2& f = a.form<Form2>();
        f.set_left(rt::clng(larghezza - h - 4460 > 2715 ? h + 4460 : h - 2680));
        f.set_top(rt::clng(altezza - v - 280 > 2805 ? v + 120 : altezza - 2600));
        f.show();
    } else if (auto* f = a.loaded_form<Form2>()) {
        f->unload();
    }
    if (s.finestra_note == 1 && !in_programma) {
        Form3& f = a.form<Form3>();
        f.set_top(top() + 4460);
        f.set_left(left() + 3400);
        f.show();
    } else if (!in_programma) {
        if (auto* f = a.loaded_form<Form3>()) f->unload();
    }
    if (s.finestra_memorie == 1 && !in_programma) {
        Form18& f = a.form<Form18>();
        f.set_left(rt::clng(larghezza - h - 4460 > 2715 ? h + 4460 : left() - 2680));
        f.set_top(rt::clng(altezza - v - 2620 > 4605 ? v + 2160 : altezza - 4615));
        f.radurove();
        f.show();
    } else if (auto* f = a.loaded_form<Form18>()) {
        f->unload();
    }

    bool anticipato = s.anticipato == 1;
    c("anticipati").set_caption(anticipato ? "POS" : "ANT");
    s.tasto_ant = anticipato ? 0 : 1;
    c("an").set_caption(anticipato ? "A" : "P");

    if (s.modo_fin == 1) {
        s.modo_fin = 0;
        iniz_finanz();
    }
    if (s.modo_cal == 1) {
        s.modo_cal = 0;
        iniz_calend();
    }
    if (s.modo_tri == 1) {
        s.modo_tri = 0;
        iniz_trigon();
    }
    c(tasti::kFunzioni, tasti::funzione::Sci).set_caption(s.formato_sci == 1 ? "NOR" : "SCI");

    c("finestra1").set_caption(s.didascalie[0]);
    c("nom_giorno").set_caption(s.didascalie[3]);
    c("fin_data")
        .set_caption(s.formato_usa != 0 ? scambia_giorno_mese(s.didascalie[4]) : s.didascalie[4]);
    c("fin_n").set_caption(s.didascalie[5]);
    c("visualizzatore").set_caption(display_salvato(s.didascalie[6]));
    c("controll").set_caption(s.didascalie[8]);
    c("movimento").set_caption(s.didascalie[7]);

    c("eur").set_checked(s.formato_usa == 0);
    c("usa").set_checked(s.formato_usa != 0);
    c("indica").set_caption(s.formato_usa != 0 ? "U" : "E");

    if (s.livello < 0 || s.livello > 10) rt::raise(rt::kSubscript);
    s.formule[11].clear();
    for (int k = 0; k < 8; ++k)
        c("val_x", k).set_text(s.caselle[s.livello][k]);
    c("display").set_text(s.formule[s.livello]);
    c("livel").set_text(rt::cstr(s.livello));

    static const char* const kNomiStack[] = {"y", "z", "t", "r", "s", "u", "v"};
    static const char* const kNomiRegistri[] = {"A", "B", "C", "D", "F", "G", "H"};
    for (int k = tasti::registro::A; k <= tasti::registro::H; ++k)
        c(tasti::kRegistri, k)
            .set_caption(s.nomi_stack != 0 ? kNomiStack[k - 1] : kNomiRegistri[k - 1]);
    c(tasti::kFunzioni, tasti::funzione::NomiStack)
        .set_caption(s.nomi_stack != 0 ? "costanti" : "registri");
    a.mouse_pointer = 0;
}

// Stop ----------------------------------------------------------------------

void Form1::off_Click() {
    suono_tasto();
    auto& a = ui::app();
    in_uscita(true);
    // The user's settings decide what the windows closed from here on save.
    impostazioni_per_uscita();
    // The settings records of every window closed from here on go into the
    // file at once, at the end of the main window's unload.
    impostazioni::raccogli_uscita();
    scarica_dalla_piu_recente(nullptr);
    // The main window loaded first is never reached above: unload it now.
    if (!a.ended() && loaded()) unload();
    scrivi_o_riprova(impostazioni::percorso(), [] { return impostazioni::scrivi_raccolti(); });
    impostazioni::chiudi_raccolta();
}

void Form1::impostazioni_per_uscita() {
    if (impostazioni_chieste_ || !impostazioni::non_letto()) return;
    impostazioni_chieste_ = true;
    // The exit's own tries alone read the file from here: a look of the timer
    // while a message waits would leave Retry nothing to read, or change the
    // menus in the middle of the unload.
    c("rilettura").set_enabled(false);
    const std::string nativo = rt::native_path(impostazioni::percorso());
    for (;;) {
        errno = 0;
        if (impostazioni::rileggi()) {
            applica_impostazioni();
            return;
        }
        const int errore = errno;
        // What the session then saves is what its own menus say.
        const bool perso = sh().salva_in_uscita == 0;
        if (!chiedi_riprova(testo_impostazioni_lasciate(nativo, errore, perso))) return;
    }
}

void Form1::Fine_Click() {
    suono_tasto();
    off_Click();
}

void Form1::raccogli_didascalie() {
    Shared& s = sh();
    s.didascalie[0] = c("finestra1").caption();
    s.didascalie[1] = c("mantissa").caption();
    s.didascalie[2] = c("esponente").caption();
    s.didascalie[3] = c("nom_giorno").caption();
    s.didascalie[5] = c("fin_n").caption();
    s.didascalie[7] = c("movimento").caption();
    s.didascalie[8] = c("controll").caption();
    // The cash-flow date is stored day first whatever the date format shown,
    // and loading turns it back; the display is stored as shown.
    std::string data = c("fin_data").caption();
    if (s.formato_usa != 0) data = scambia_giorno_mese(data);
    s.didascalie[4] = data;
    s.didascalie[6] = c("visualizzatore").caption();
}

void Form1::scarica_altre_finestre() {
    scarica_dalla_piu_recente(this);
}

void Form1::Form_Unload(int& /*cancel*/) {
    Shared& s = sh();
    auto& a = ui::app();
    auto& store = *svc::get().store;

    // Each step is tried even when an earlier one failed; every failure is
    // shown (a step that writes a file names it and why, and offers to try
    // again), and the program ends in any case. The settings records of the
    // exit, this window's and those of the windows it closes, replace the
    // settings file once, at the end; settings the start could not read are
    // read first, or the user is told what is not saved.
    in_uscita(true);
    impostazioni_per_uscita();
    impostazioni::raccogli_uscita();
    scrivi_o_avvisa({}, [&] {
        for (const char* nome : {"prog.rg2", "prog.rg3"}) {
            s.percorso_file = cartella_programma_con_separatore() + nome;
            // Old work files: one that cannot be looked at stays where it is.
            if (cerca_file(s.percorso_file).yes())
                rt::remove_file(rt::native_path(s.percorso_file));
        }
        return true;
    });
    // Settings still unread were told above: no write of them is tried.
    if (!impostazioni::non_letto())
        scrivi_o_riprova(impostazioni::percorso(), [&] {
            std::int16_t secondi = 10;
            if (ui::Control* combo = find("Combo1")) {
                double n = rt::int_part(rt::val(combo->text()));
                if (n >= 1 && n <= impostazioni::kSecondiMax)
                    secondi = static_cast<std::int16_t>(n);
            }
            s.secondi_diapositive = secondi;
            const std::int16_t tick = s.gradi_dms != 0 ? -1 : 0;
            return impostazioni::salva_uscita(tick);
        });
    scrivi_o_avvisa({}, [&] {
        if (height() > 1000) salva_posto(*this, "verticale", "orrizzontale");
        store.save(kApp, kSezione, "pic", calcolatrice_piccola ? "-1" : "0");
        return true;
    });
    a.mouse_pointer = 0;
    scrivi_o_avvisa({}, [&] {
        scarica_altre_finestre();
        return true;
    });
    if (s.salva_in_uscita != 0) {
        std::string percorso_stato;
        scrivi_o_avvisa({}, [&] {
            percorso_stato = rt::mid(c("dirsal").caption(), 12);
            raccogli_didascalie();
            return true;
        });
        // A state file this run could not read, or did not load at start,
        // is not written over: the message says so, as for the formulas
        // file, once, also for the windows the exit closed.
        if (stato::non_letto(percorso_stato)) {
            avvisa_file_lasciato(percorso_stato);
        } else {
            scrivi_o_riprova(percorso_stato, [&] {
                a.mouse_pointer = 11;
                const bool ok = file_stato().scrivi_stato(percorso_stato);
                const int errore = errno;
                a.mouse_pointer = 0;
                errno = errore;
                return ok;
            });
        }
        scrivi_o_riprova(formule_file::percorso(), [&] { return file_stato().scrivi_formule(); });
        scrivi_o_avvisa({}, [&] {
            scarica_altre_finestre();
            return true;
        });
    }
    // Declined, what could not be written is said once, not again by OFF.
    scrivi_o_riprova(impostazioni::percorso(), [] { return impostazioni::scrivi_raccolti(); });
    impostazioni::chiudi_raccolta();
    a.mouse_pointer = 0;
    a.end();
}

// ENT takes the focus: after the measures window put a value into x, the
// display shows it and the focus goes back to the measures window when it is
// on screen.
void Form1::entra_GotFocus() {
    Shared& s = sh();
    if (s.fuoco_misure != 2) return;
    s.da_formattare = s.stackx;
    formatta();
    c("visualizzatore").set_caption(s.formattato);
    s.fuoco_misure = 1;
    if (ui::Form* misure = registri::caricata("Form28"))
        if (misure->visible()) misure->show();
}

// Procedures and handlers that other parts of the window fill in (the
// formula panel's are in calc/formula/form1_pannello.cpp) -------------------

// Every key that changes the display keeps the registers window current this
// way; errors inside are ignored.
void Form1::visualizzatore_Change() {
    Shared& s = sh();
    try {
        if (s.finestra_registri == 1 && salta_registri == 0) {
            if (auto* f = ui::app().loaded_form<Form2>()) f->forma_reg();
            if (s.fuoco_misure == 0 && s.vista_programma == 0 && visible()) set_focus();
        }
    } catch (const std::exception&) {
    }
    salta_registri = 0;
}

void Form1::aggiorna_finestre_valori() {
    Shared& s = sh();
    try {
        auto& a = ui::app();
        if (s.finestra_registri == 1)
            if (auto* f = a.loaded_form<Form2>()) f->forma_reg();
        if (s.finestra_memorie == 1)
            if (auto* f = a.loaded_form<Form18>()) f->radurove();
    } catch (const std::exception&) {
    }
}

// The formula panel and the Tape side: forwarded to the parts ---------------

void Form1::apri_f_Click() {
    pannello().apri_f_Click();
}

void Form1::sali() {
    pannello().sali();
}

void Form1::scendi() {
    pannello().scendi();
}

void Form1::azzera() {
    pannello().azzera();
}

void Form1::funzione_Click(int index) {
    pannello().funzione_Click(index);
}

void Form1::funzione_MouseUp(int index, int button, int shift, double x, double y) {
    pannello().funzione_MouseUp(index, button, shift, x, y);
}

void Form1::Command3_Click(int index) {
    pannello().Command3_Click(index);
}

void Form1::command3_MouseUp(int index, int button, int shift, double x, double y) {
    pannello().command3_MouseUp(index, button, shift, x, y);
}

void Form1::operatore_Click(int index) {
    pannello().operatore_Click(index);
}

void Form1::operatore_MouseUp(int index, int button, int shift, double x, double y) {
    pannello().operatore_MouseUp(index, button, shift, x, y);
}

void Form1::registro_Click(int index) {
    pannello().registro_Click(index);
}

void Form1::registro_MouseUp(int index, int button, int shift, double x, double y) {
    pannello().registro_MouseUp(index, button, shift, x, y);
}

void Form1::cancella_uno_f_Click() {
    pannello().cancella_uno_f_Click();
}

void Form1::ugual_Click() {
    pannello().ugual_Click();
}

void Form1::val_x_Change(int index) {
    pannello().val_x_Change(index);
}

void Form1::val_x_GotFocus(int index) {
    pannello().val_x_GotFocus(index);
}

void Form1::val_x_LostFocus(int index) {
    pannello().val_x_LostFocus(index);
}

void Form1::val_x_MouseDown(int index, int button, int shift, double x, double y) {
    pannello().val_x_MouseDown(index, button, shift, x, y);
}

void Form1::display_Change() {
    pannello().display_Change();
}

void Form1::display_LostFocus() {
    pannello().display_LostFocus();
}

void Form1::display_KeyDown(int& key_code, int shift) {
    pannello().display_KeyDown(key_code, shift);
}

void Form1::display_MouseDown(int button, int shift, double x, double y) {
    pannello().display_MouseDown(button, shift, x, y);
}

void Form1::mem_inv_Change() {
    pannello().mem_inv_Change();
}

void Form1::mem_inv_LostFocus() {
    pannello().mem_inv_LostFocus();
}

void Form1::risultat_Click() {
    pannello().risultat_Click();
}

void Form1::uguale_Click() {
    pannello().uguale_Click();
}

void Form1::disabilita() {
    pannello().disabilita();
}

bool Form1::mvbarra(int fase, double frazione, bool imposta, bool seconda, bool segue) {
    return pannello().mvbarra(fase, frazione, imposta, seconda, segue);
}

void Form1::tasto_pannello(int index) {
    pannello().tasto_pannello(index);
}

void Form1::apri_tape() {
    lato_tape().apri_tape();
}

void Form1::formatta2() {
    lato_tape().formatta2();
}

void Form1::formatta2_singolo() {
    lato_tape().formatta2_singolo();
}

void Form1::tape_1() {
    lato_tape().tape_1();
}

void Form1::tape_2() {
    lato_tape().tape_2();
}

void Form1::registratore_Click() {
    lato_tape().registratore_Click();
}

void Form1::reg_s_Click() {
    lato_tape().reg_s_Click();
}

void Form1::inserisci() {
    lato_tape().inserisci();
}

// A key's tape lines: the number typed just before it, once, and its own line.
void Form1::tape_numero() {
    formatta2();
}

void Form1::tape_operazione() {
    formatta2_singolo();
}

}  // namespace calc
