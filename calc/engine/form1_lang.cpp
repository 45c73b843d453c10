// The main window's language routine, colours, preference menus, the
// state-file keys and the button that starts the tray program.

#include <cerrno>
#include <stdexcept>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/calendario.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form18.h"
#include "calc/engine/form1_parti.h"
#include "calc/engine/form2.h"
#include "calc/engine/form3.h"
#include "calc/engine/form32.h"
#include "calc/engine/logica/album.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/registri.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

namespace fz = tasti::funzione;
namespace op = tasti::operazione;

enum class Proprieta { Didascalia, Suggerimento };

// A caption or tool tip that the language routine takes from the string table.
struct TestoLingua {
    const char* controllo;
    int indice;
    Proprieta proprieta;
    int testo;
};

constexpr auto D = Proprieta::Didascalia;
constexpr auto T = Proprieta::Suggerimento;

constexpr TestoLingua kTestiLingua[] = {
    {"salva", -1, D, 10},
    {tasti::kFunzioni, fz::Prospetto, D, 11},
    {"carica", -1, D, 12},
    {tasti::kFunzioni, fz::Ric, D, 13},
    {tasti::kOperazioni, op::Giu, D, 14},
    {tasti::kOperazioni, op::Ultimo, D, 15},
    {tasti::kFunzioni, fz::Mem, D, 16},
    {"gui", -1, D, 21},
    {tasti::kFunzioni, fz::Rpn, D, 23},
    {"apri_f", -1, D, 24},
    {tasti::kFunzioni, fz::Salva, D, 25},
    {tasti::kFunzioni, fz::Apri, D, 26},
    {"sinistra", -1, D, 157},
    {"tastiera", -1, D, 35},
    {"tasti", -1, D, 36},
    {"suono", -1, D, 37},
    {"suo", -1, D, 38},
    {"suo1", -1, D, 39},
    {"suo2", -1, D, 40},
    {"M_colore", -1, D, 41},
    {"formato", -1, D, 42},
    {"decimali", -1, D, 49},
    {"gradi", -1, D, 93},
    {"grde", -1, D, 49},
    {"eur", -1, D, 50},
    {"apertura", -1, D, 51},
    {"uscita", -1, D, 55},
    {"piano", -1, D, 56},
    {tasti::kFunzioni, fz::Copia, D, 57},
    {tasti::kFunzioni, fz::Incolla, D, 58},
    {"cal", -1, D, 59},
    {tasti::kFunzioniPannello, tasti::funzione_pannello::Seno, D, 126},
    {tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoSeno, D, 85},
    {tasti::kFunzioniPannello, tasti::funzione_pannello::SenoIperbolico, D, 86},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoSeno, D, 85},
    {tasti::kTrigonometriche, tasti::trigonometrica::SenoIperbolico, D, 89},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoSenoIperbolico, D, 87},
    {"fine", -1, D, 2518},
    {tasti::kFunzioni, fz::RichiamaRegistri, T, 17050},
    {tasti::kFunzioni, fz::RichiamaMemorie, T, 17051},
    {tasti::kFunzioni, fz::RichiamaGiu, T, 17052},
    {tasti::kFunzioni, fz::StackGiu, T, 17053},
    {tasti::kFunzioni, fz::W, T, 17055},
    {tasti::kFunzioni, fz::W1, T, 17056},
    {tasti::kFunzioni, fz::Compatta, T, 17057},
    {"Registratore", -1, T, 17058},
    {"Sveglia", -1, T, 17059},
    {"Pasqua", -1, D, 2530},
    {tasti::kCifre, tasti::cifra::A, T, 17060},
    {tasti::kCifre, tasti::cifra::B, T, 17060},
    {tasti::kCifre, tasti::cifra::C, T, 17060},
    {tasti::kCifre, tasti::cifra::D, T, 17060},
    {tasti::kOperazioni, op::DuePunti, T, 17061},
};

// What each language code sets: the ticked menu, the offset, the help file
// and the caption of the top menu.
struct Lingua {
    const char* codice;
    const char* menu;
    std::int32_t offset;
    const char* guida;
    const char* titolo_menu;
};

constexpr Lingua kLingue[] = {
    {"it", "ita", 0, "Quorvant.hlp", "Menu"},
    {"en", "eng", 200, "Quorv_en.hlp", "Menu"},
    {"de", "deu", 400, "Quorv_en.hlp", "Menu"},
    {"es", "spa", 600, "Quorv_en.hlp", "Men\u00FA"},
};

// Colours of the window: which colour variable paints which property.
enum class Colorazione { Sfondo, Testo };

struct ColoreControllo {
    const char* controllo;
    int indice;
    Colorazione dove;
    float Shared::*colore;
};

constexpr auto kSfondo = Colorazione::Sfondo;
constexpr auto kTesto = Colorazione::Testo;

constexpr ColoreControllo kColori[] = {
    {"label1", -1, kSfondo, &Shared::colore_display},
    {"Picture1", -1, kSfondo, &Shared::colore_display},
    {"Frame1", -1, kSfondo, &Shared::colore_calcolatrice},
    {"Frame2", -1, kSfondo, &Shared::colore_calcolatrice},
    {"Frame3", -1, kSfondo, &Shared::colore_calcolatrice},
    {"Option1", 0, kSfondo, &Shared::colore_calcolatrice},
    {"Option1", 1, kSfondo, &Shared::colore_calcolatrice},
    {"Option1", 2, kSfondo, &Shared::colore_calcolatrice},
    {"Option1", 3, kSfondo, &Shared::colore_calcolatrice},
    {"Option1", 4, kSfondo, &Shared::colore_calcolatrice},
    {"Option1", 5, kSfondo, &Shared::colore_calcolatrice},
    {"an", -1, kTesto, &Shared::colore_testo_display},
    {"indica", -1, kTesto, &Shared::colore_testo_display},
    {"slv", -1, kTesto, &Shared::colore_testo_display},
    {"controll", -1, kTesto, &Shared::colore_testo_display},
    {"indicatore", -1, kTesto, &Shared::colore_testo_display},
    {"calend", -1, kTesto, &Shared::colore_testo_calcolatrice},
    {tasti::kFunzioni, fz::Rpn, kSfondo, &Shared::colore_tasti1},
    {"apri_f", -1, kSfondo, &Shared::colore_tasti2},
    {"off", -1, kSfondo, &Shared::colore_tasti3},
    {tasti::kFunzioni, fz::Spegni, kSfondo, &Shared::colore_tasti3},
    {tasti::kFunzioni, fz::Canc, kSfondo, &Shared::colore_tasti4},
    {tasti::kOperazioni, op::Cancella, kSfondo, &Shared::colore_tasti4},
    {tasti::kFunzioni, fz::CancellaTutto, kSfondo, &Shared::colore_tasti5},
    {tasti::kOperazioni, op::DuePunti, kSfondo, &Shared::colore_tasti6},
};

// The tray program: <install folder>/Tempallo/Tempallo.
std::string percorso_tempallo() {
    std::string cartella = svc::get().paths->install_folder();
    if (cartella.empty() || cartella.back() != '/') cartella += '/';
    return cartella + "Tempallo/Tempallo";
}

// A preference record into the settings file at once. The choice is already
// in force; a file that cannot be written is reported in the language chosen.
void salva_impostazione(int record) {
    scrivi_o_avvisa(impostazioni::percorso(),
                    [record] { return impostazioni::salva_record(record); });
}

void spunta_suono(Form1& f, const char* spuntato) {
    for (const char* nome : {"suo1", "suo", "suo2"})
        f.c(nome).set_checked(std::string_view(nome) == spuntato);
}

// The language items: the one of the texts in force ticked (a code the menu
// does not offer keeps the language before it).
void spunta_lingua(Form1& f) {
    for (const Lingua& l : kLingue)
        f.c(l.menu).set_checked(sh().offset_lingua == l.offset);
}

void spunta_suono(Form1& f) {
    const int modo = sh().modo_suono;
    spunta_suono(f, modo == 1 ? "suo1" : modo != 0 ? "suo" : "suo2");
}

// The "S" (save at exit) and "C" (load at start) mark of the display.
std::string segno_salvataggio() {
    const Shared& s = sh();
    return std::string(s.salva_in_uscita != 0 ? "S" : "") + (s.carica_in_apertura != 0 ? "C" : "");
}

// The language routine of a window, run when the window is loaded.
template <class F>
void in_lingua(void (F::*routine)()) {
    if (F* f = ui::app().loaded_form<F>()) (f->*routine)();
}

// Every loaded window besides the main one takes the language just chosen,
// titles included, so that the screen never shows two languages at once.
// The modal dialogs need nothing: while one is open the language menu is out
// of reach.
void lingua_alle_finestre() {
    using registri::GruppoLingua;
    registri::esegui_lingua(GruppoLingua::misure);
    registri::esegui_lingua(GruppoLingua::solutori);
    registri::esegui_lingua(GruppoLingua::complessi);
    registri::esegui_lingua(GruppoLingua::formula);
    in_lingua(&Form2::ling2);
    in_lingua(&Form18::ling18);
    in_lingua(&Form3::ling3);
    in_lingua(&Form4::ling4);
    in_lingua(&Form32::ling32);
    registri::esegui_lingua(GruppoLingua::tape);
}

// A Ric left waiting from FIN or CAL mode ends (the menu bar was opened, or
// a state-file key was pressed).
void annulla_ric_in_sospeso() {
    Shared& s = sh();
    if (s.ritorno_fin == 2 && s.stato == StatoTasti::Ric) {
        s.stato = StatoTasti::Fin;
        s.ritorno_fin = 0;
    }
    if (s.ritorno_cal == 1 && s.stato == StatoTasti::Ric) {
        s.stato = StatoTasti::Cal;
        s.ritorno_cal = 0;
    }
}

}  // namespace

// Language --------------------------------------------------------------------

void Form1::ling1() {
    Shared& s = sh();
    for (const Lingua& l : kLingue) {
        if (s.lingua != l.codice) continue;
        s.offset_lingua = l.offset;
        s.file_guida = l.guida;
        c("guida").set_caption(l.titolo_menu);
    }
    spunta_lingua(*this);

    for (const TestoLingua& t : kTestiLingua) {
        ui::Control& controllo = c(t.controllo, t.indice);
        if (t.proprieta == Proprieta::Didascalia)
            controllo.set_caption(testo(t.testo));
        else
            controllo.set_tooltip(testo(t.testo));
    }
    c(tasti::kFunzioni, fz::NomiStack).set_caption(testo(s.nomi_stack != 0 ? 29 : 28));

    switch (s.stato) {
        case StatoTasti::Tri:
            c("valore_attuale").set_caption(testo(77));
            break;
        case StatoTasti::Fin:
            c("valore_attuale").set_caption(testo(70));
            c(tasti::kOperazioni, op::Potenza).set_caption(testo(68));
            c(tasti::kOperazioni, op::Radice).set_caption(testo(69));
            break;
        default:
            c("valore_attuale").set_caption(testo(20));
            break;
    }
    // The payment and future-value keys in the language now chosen, where
    // their layout shows those captions (TRI and FIN give them others).
    if (s.modo_tri == 0) c("movimenti_periodici").set_caption(testo(73));
    if (s.modo_tri == 0 && s.modo_fin == 0) c("valore_futuro").set_caption(testo(74));
    switch (s.stato) {
        case StatoTasti::Fin:
            c("numero_periodi").set_caption(testo(71));
            break;
        case StatoTasti::Cal:
            c("numero_periodi").set_caption(testo(67));
            break;
        case StatoTasti::Tri:
            c("numero_periodi").set_caption(testo(75));
            break;
        default:
            break;
    }

    // Calendar mode shows the weekday in the language now chosen.
    if (s.stato == StatoTasti::Cal) nome_giorno();
}

void Form1::Form_Activate() {
    spunta_suono(*this);
    ling1();
    finestra_appena_aperta = 0;
}

// Settings shown ------------------------------------------------------------------

void Form1::mostra_gradi() {
    c("grna").set_checked(sh().gradi_dms != 0);
    c("grde").set_checked(sh().gradi_dms == 0);
}

void Form1::mostra_formato() {
    const bool usa = sh().formato_usa != 0;
    c("usa").set_checked(usa);
    c("eur").set_checked(!usa);
    c("indica").set_caption(usa ? "U" : "E");
    c(tasti::kCifre, tasti::cifra::Virgola).set_caption(usa ? "." : ",");
}

void Form1::mostra_menu_impostazioni() {
    const Shared& s = sh();
    spunta_lingua(*this);
    mostra_gradi();
    indgr_Click();
    mostra_formato();
    c("uscita").set_checked(s.salva_in_uscita != 0);
    c("apertura").set_checked(s.carica_in_apertura != 0);
    c("slv").set_caption(segno_salvataggio());
    c("reg_s").set_checked(s.tape_menu != 0);
    c("sinistra").set_checked(s.allinea_sinistra == -1);
    spunta_suono(*this);
}

void Form1::mostra_numero_foto() {
    Shared& s = sh();
    if (s.numero_foto == 0) s.numero_foto = 1;
    ui::Control& barra = c("VScroll1");
    if (barra.value() == s.numero_foto)
        VScroll1_Change();
    else
        barra.set_value(s.numero_foto);
}

void Form1::mostra_cartella_foto() {
    const int n = static_cast<int>(rt::val(rt::mid(sh().cartella_foto, 6, 1)));
    ui::Control& scelta = c("Option1", n - 1);
    if (scelta.value() == 1)
        Option1_Click(n - 1);
    else
        scelta.set_value(1);
}

// Settings read late --------------------------------------------------------------

void Form1::applica_impostazioni() {
    Shared& s = sh();
    // Each step on its own: one that fails leaves the others in force.
    auto passo = [](auto&& f) {
        try {
            f();
        } catch (const std::runtime_error&) {
            svc::get().sound->beep();
        }
    };
    passo([&] {
        ling1();
        lingua_alle_finestre();
    });
    passo([&] { colora(); });
    // Dates shown in the order the first-run values gave are turned to the
    // user's order before the marks show it.
    passo([&] {
        if ((c("indica").caption() == "U") != (s.formato_usa != 0)) scambia_date_mostrate();
    });
    passo([&] { mostra_menu_impostazioni(); });
    passo([&] {
        if (s.tape_menu != 0) s.tape_acceso = -1;
    });
    passo([&] {
        c("visualizzatore")
            .set_alignment(s.allinea_sinistra == -1 ? ui::Align::Left : ui::Align::Right);
    });
    passo([&] { mostra_numero_foto(); });
    passo([&] { mostra_cartella_foto(); });
    passo([&] { c("Combo1").set_list_index(album::voce_intervallo(s.secondi_diapositive)); });
    // Loading at start is the user's choice, which the start could not know:
    // the state file it did not load is not written over at exit.
    if (s.carica_in_apertura != 0) stato::non_caricato_all_avvio(percorso_stato_principale());
}

void Form1::rilettura_Timer() {
    if (!impostazioni::non_letto()) {
        c("rilettura").set_enabled(false);
        return;
    }
    if (!impostazioni::rileggi()) return;
    c("rilettura").set_enabled(false);
    applica_impostazioni();
}

void Form1::ita_Click() {
    scegli_lingua("it");
}
void Form1::deu_Click() {
    scegli_lingua("de");
}
void Form1::eng_Click() {
    scegli_lingua("en");
}
void Form1::spa_Click() {
    scegli_lingua("es");
}

void Form1::scegli_lingua(const char* codice) {
    sh().lingua = codice;
    salva_impostazione(impostazioni::kLingua);
    ling1();
    lingua_alle_finestre();
}

// Colours ---------------------------------------------------------------------

void Form1::colora() {
    Shared& s = sh();
    set_back_color(rgb(s.colore_calcolatrice));
    for (const ColoreControllo& k : kColori) {
        ui::Control& controllo = c(k.controllo, k.indice);
        std::int32_t colore = rgb(s.*k.colore);
        if (k.dove == Colorazione::Sfondo)
            controllo.set_back_color(colore);
        else
            controllo.set_fore_color(colore);
    }
}

// Sound -----------------------------------------------------------------------

void Form1::suo1_Click() {
    spunta_suono(*this, "suo1");
    sh().modo_suono = 1;
    suono_tasto();
    salva_impostazione(impostazioni::kModoSuono);
}

void Form1::suo_Click() {
    spunta_suono(*this, "suo");
    // The click sounds as the mode in force before the change.
    suono_tasto();
    sh().modo_suono = 2;
    salva_impostazione(impostazioni::kModoSuono);
}

void Form1::suo2_Click() {
    spunta_suono(*this, "suo2");
    sh().modo_suono = 0;
    salva_impostazione(impostazioni::kModoSuono);
}

// Save on exit, load at start: the menu ticks and the mark "S", "C", "SC" ------

void Form1::uscita_Click() {
    Shared& s = sh();
    s.salva_in_uscita = s.salva_in_uscita != 0 ? 0 : -1;
    c("uscita").set_checked(s.salva_in_uscita != 0);
    c("slv").set_caption(segno_salvataggio());
    salva_impostazione(impostazioni::kSalvaInUscita);
}

void Form1::apertura_Click() {
    Shared& s = sh();
    s.carica_in_apertura = s.carica_in_apertura != 0 ? 0 : -1;
    c("apertura").set_checked(s.carica_in_apertura != 0);
    c("slv").set_caption(segno_salvataggio());
    salva_impostazione(impostazioni::kCaricaInApertura);
}

// Always on top, left justification --------------------------------------------

void Form1::piano_Click() {
    Shared& s = sh();
    ui::Control& menu = c("piano");
    bool spuntato = !menu.checked();
    menu.set_checked(spuntato);
    s.primo_piano = spuntato ? -1 : 0;
    s.finestra_primo_piano = this;
    if (spuntato)
        in_primo_piano();
    else
        non_in_primo_piano();
}

void Form1::sinistra_Click() {
    const bool spuntato = sh().allinea_sinistra != -1;
    c("sinistra").set_checked(spuntato);
    sh().allinea_sinistra = spuntato ? -1 : 0;
    c("visualizzatore").set_alignment(spuntato ? ui::Align::Left : ui::Align::Right);
}

// The state-file folder is chosen in the save dialog's Directory mode.
void Form1::dirsal_Click() {
    lato_tape().scegli_cartella_stato();
}

// Menu bar and help --------------------------------------------------------------

// Opening a menu shows its marks as the session's settings are now.
void Form1::guida_Click() {
    annulla_ric_in_sospeso();
    mostra_menu_impostazioni();
}

void Form1::suono_Click() {
    spunta_suono(*this);
}

void Form1::aiuto_Click() {
    apri_guida();
}

void Form1::GuI_Click() {
    apri_guida();
}

// State-file keys ------------------------------------------------------------------

void Form1::ridai_fuoco_entra() {
    Shared& s = sh();
    if (s.modo_scrittura != -1 && s.vista_programma != -1) c("entra").set_focus();
}

void Form1::carica_Click() {
    Shared& s = sh();
    ridai_fuoco_entra();
    s.display_esponenziale = 0;
    annulla_ric_in_sospeso();
    suono_tasto();
    registra_in_scrittura("carica_click()");
    // The load dialog opens in the normal window order; the state, loaded or
    // not, is then applied to the window.
    if (s.primo_piano != 0) {
        s.finestra_primo_piano = this;
        non_in_primo_piano();
    }
    registri::carica("Form37").show(true);
    inizializzazione();
    if (s.primo_piano != 0) {
        s.finestra_primo_piano = this;
        in_primo_piano();
    }
}

void Form1::salva_Click() {
    Shared& s = sh();
    ridai_fuoco_entra();
    suono_tasto();
    s.display_esponenziale = 0;
    if (s.stato >= StatoTasti::Mem && s.stato <= StatoTasti::Ric) {
        if (s.ritorno_fin == 2) {
            s.stato = StatoTasti::Fin;
            s.ritorno_fin = 0;
        } else if (s.ritorno_cal == 1) {
            s.stato = StatoTasti::Cal;
            s.ritorno_cal = 0;
        } else if (s.modo_tri == 1) {
            s.stato = StatoTasti::Tri;
        }
        if (s.stato >= StatoTasti::Mem && s.stato <= StatoTasti::Ric) {
            s.stato = StatoTasti::Normale;
            s.ritorno_fin = 0;
            s.ritorno_cal = 0;
        }
    }
    raccogli_didascalie();
    // The save dialog opens in the normal window order.
    if (s.primo_piano != 0) {
        s.finestra_primo_piano = this;
        non_in_primo_piano();
    }
    registri::carica("Form38").show(true);
    if (s.primo_piano != 0) {
        s.finestra_primo_piano = this;
        in_primo_piano();
    }
}

// Tray program -------------------------------------------------------------------

void Form1::Sveglia_Click() {
    Shared& s = sh();
    suono_tasto();
    if (s.pannello_fun == 0) {
        if (height() > 2000 && s.modo_scrittura != -1 && s.vista_programma != -1)
            c("entra").set_focus();
    } else if (s.vista_programma == 0) {
        c("display").set_focus();
    }
    // The executable itself, no arguments, no shell. A missing program starts
    // nothing and says nothing; one whose place cannot be looked at, or that
    // cannot be started, is said with its reason.
    const std::string percorso = percorso_tempallo();
    const rt::Answer l = rt::look_up(percorso);
    if (l.unknown()) return avvisa_file_non_aperto(percorso, l.error);
    if (!l.yes()) return;
    errno = 0;
    bool avviato = false;
    try {
        avviato = svc::get().processes->start(percorso, {}, svc::WindowState::kNormal).has_value();
    } catch (const std::exception&) {
    }
    if (!avviato) avvisa_file_non_aperto(percorso, errno);
}

}  // namespace calc
