/*
 * Draws a report window with a scroll bar. Form_Load chooses the cash-flow or the amortisation
 * geometry from prospetto_movimenti and sets the bar's range from the report's row count. It then
 * sets the bar to 1, which runs verticale_Change. That handler turns the bar position into the
 * first and last row in Shared and calls the matching stampa function. Each stampa function clears
 * the window and draws the header through intestazione_stampa, then draws the rows through
 * disegna, which moves riga_y_ down one text height per row. Unloading shows the main window
 * again.
 */
#include "calc/engine/form27.h"

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;

const ControlSpec kControlli[] = {
    {Kind::VScroll, "verticale", -1, "", 5700, 0, 255, 5700, ""},
    {Kind::Button, "chiudi", -1, "", 4000, 5280, 1455, 375, ""},
};

// The two layouts: window size, and where the scroll bar and the close key sit.
struct Geometria {
    // Window height and width, and the left edges of the scroll bar and the close key, in the same
    // units as move.
    int altezza, larghezza, verticale, chiudi;
};
constexpr Geometria kMovimenti{6300, 6100, 5700, 4000};
constexpr Geometria kAmmortamento{6285, 7470, 7080, 5400};

// Copies the list fields out of Shared, so the report works on the values as they are at the
// moment it draws.
ListaFlussi lista_corrente() {
    const Shared& s = sh();
    ListaFlussi l;
    l.importi = s.importi;
    l.date_movimenti = s.date_movimenti;
    l.giorni_movimenti = s.giorni_movimenti;
    l.max_movimenti = s.max_movimenti;
    return l;
}

DatiAmmortamento dati_ammortamento() {
    const Shared& s = sh();
    // The order must follow the members of DatiAmmortamento, because this is aggregate
    // initialisation.
    return {s.periodi, s.tasso, s.val_attuale, s.rata, s.anticipato};
}

// Adapter passed to the report builders so they can fetch language texts.
std::string testo_numero(int n) {
    return testo(n);
}

}  // namespace

// The last loaded Form1 is taken as the main window. The main window and then `finestra` each
// become finestra_primo_piano before being raised (primo_piano -1) or released. With no Form1
// loaded, only `finestra` is handled.
void primo_piano_con_principale(ui::Form& finestra) {
    Shared& s = sh();
    ui::Form* principale = nullptr;
    for (ui::Form* f : ui::app().loaded_forms())
        if (dynamic_cast<Form1*>(f)) principale = f;
    for (ui::Form* f : {principale, &finestra}) {
        if (!f) continue;
        s.finestra_primo_piano = f;
        if (s.primo_piano == -1)
            in_primo_piano();
        else
            non_in_primo_piano();
    }
}

Form27::Form27() : ui::Form("Form27") {
    border_style = 1;
    max_button = false;
    build(kControlli);
    auto_redraw = true;
    set_back_color(0xFFFFFF);
    c("verticale").on_change = [this] { verticale_Change(); };
    c("chiudi").on_click = [this] { chiudi_Click(); };
}

void Form27::Form_Load() {
    Shared& s = sh();
    set_caption(testo(14000));
    const Geometria& g = s.prospetto_movimenti == 1 ? kMovimenti : kAmmortamento;
    move(285, 435, g.larghezza, g.altezza);
    ui::Control& barra = c("verticale");
    // The bar spans the full client height at the geometry's column.
    barra.move(g.verticale, 0, 255, client_height());
    ui::Control& chiudi = c("chiudi");
    chiudi.set_left(g.chiudi);
    // The close key sits 495 above the client area's bottom.
    chiudi.set_top(client_height() - 495);
    chiudi.set_caption(testo(14001));
    chiudi.set_focus();
    const long righe = s.prospetto_movimenti == 1 ? movimenti_elencati(lista_corrente())
                                                  : periodi_piano(s.periodi);
    barra.min = 1;
    // The bar's range comes from the row count: the listed movements for the cash-flow list, or
    // the plan's periods.
    barra.max = massimo_scorrimento(righe);
    barra.small_change = 100;
    barra.large_change = 2000;
    // The first position draws the report, as a scroll does.
    barra.set_value(1);
}

void Form27::Form_Unload(int& /*cancel*/) {
    for (ui::Form* f : ui::app().loaded_forms())
        if (dynamic_cast<Form1*>(f)) f->show();
}

void Form27::chiudi_Click() {
    unload();
}

void Form27::verticale_Change() {
    Shared& s = sh();
    const int p = c("verticale").value();
    // Both row limits are stored in Shared, where the stampa functions read them.
    s.prima_riga = static_cast<std::int32_t>(prima_riga_di(p));
    s.ultima_riga = static_cast<std::int32_t>(ultima_riga_di(p));
    if (s.prospetto_movimenti == 1)
        stampa_movimenti();
    else
        stampa_ammortamento();
}

void Form27::intestazione_stampa(int tipo) {
    Shared& s = sh();
    cls();
    ui::Font f = font();
    f.name = kFontProspetto;
    f.size = kPuntiProspetto;
    set_font(f);
    // Each redraw starts from the top, because disegna advances riga_y_ from here.
    riga_y_ = kInizioProspetto;
    // Only the cash-flow list changes the title (text 142); the amortisation plan keeps the one
    // set in Form_Load.
    if (tipo == 1) set_caption(testo(142));
    disegna({intestazione_finestra(s.testo_intestazione)});
    // The window is shown and brought forward on every draw, not only on the first.
    show();
    primo_piano_con_principale(*this);
}

void Form27::stampa_ammortamento() {
    Shared& s = sh();
    intestazione_stampa(0);
    Prospetto p =
        ammortamento_finestra(dati_ammortamento(), s.prima_riga, s.ultima_riga, testo_numero);
    disegna(p.righe);
}

void Form27::stampa_movimenti() {
    Shared& s = sh();
    intestazione_stampa(1);
    Prospetto p = movimenti_finestra(lista_corrente(), s.tasso_giornaliero, s.formato_usa,
                                     s.prima_riga, s.ultima_riga, testo_numero);
    disegna(p.righe);
}

// Each row at the report's columns: a column is the average character width
// of the report font; amounts end at their column.
void Form27::disegna(const std::vector<RigaProspetto>& righe) {
    const double altezza = text_height("X");
    for (const RigaProspetto& r : righe) {
        for (const svc::PrintPiece& pezzo : r.pezzi) {
            ui::DrawOp op;
            op.type = ui::DrawOp::Text;
            // A left-aligned piece starts one column before its position, and a right-aligned
            // piece ends at its position: position 1 left-aligned lands at kInizioProspetto, while
            // position 10 right-aligned ends at kInizioProspetto plus 10 columns.
            const double colonna = pezzo.align_right ? pezzo.position : pezzo.position - 1;
            op.x1 = op.x2 = kInizioProspetto + colonna * kColonnaFinestra;
            op.y1 = riga_y_;
            op.y2 = riga_y_ + altezza;
            op.text = pezzo.text;
            op.font = font();
            op.font.bold = r.grassetto;
            op.font.underline = pezzo.underline;
            op.color = fore_color();
            op.align_right = pezzo.align_right;
            add_draw_op(op);
        }
        // Each row advances by the height of "X" in the current font, whatever the row holds.
        riga_y_ += altezza;
    }
    // The current position is left under the last row drawn.
    current_x = 0;
    current_y = riga_y_;
}

}  // namespace calc
