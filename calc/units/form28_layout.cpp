// The measures window's controls as a layout table, its menus, and the texts
// and colours that its language routine applies.
#include <iterator>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "calc/units/form28.h"
#include "calc/units/form9.h"
#include "calc/units/tabelle.h"
#include "calc/units/unita.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

namespace tm = tasti_misure;

using ui::Kind;
namespace fl = ui::spec;

// Background of the from box num_da.
constexpr std::int32_t kBianco = 0xFFFFFF;
// Background of the result box Num_a.
constexpr std::int32_t kGialloChiaro = 0xC0FFFF;  // light yellow (red + 256 green + 65536 blue)
// The table list's colours while lista_estesa is not 0; ling28 picks these pair by pair, and
// otherwise gives the list the category colours.
constexpr std::int32_t kListaEstesaSfondo = 11075563;
constexpr std::int32_t kListaEstesaTesto = 11010129;

// The category options take a smaller type so that the longest names fit.
const ui::Font kPiccolo{"MS Sans Serif", 7.0};

// clang-format off
const ui::ControlSpec kLayout[] = {
    {Kind::Frame, "Tipo", -1, "", 60, 0, 4470, 1425, ""},
    {Kind::Option, "Option3", 0, "Tipo", 60, 200, 1640, 240, "L&unghezza", fl::Checked, &kPiccolo},
    {Kind::Option, "Option3", 1, "Tipo", 60, 440, 1640, 240, "&Area", 0, &kPiccolo},
    {Kind::Option, "Option3", 2, "Tipo", 60, 680, 1640, 240, "&Volume solidi", 0, &kPiccolo},
    {Kind::Option, "Option3", 3, "Tipo", 60, 920, 1640, 240, "Capacità li&quidi", 0, &kPiccolo},
    {Kind::Option, "Option3", 4, "Tipo", 1710, 200, 1640, 240, "&Capacità aridi", 0, &kPiccolo},
    {Kind::Option, "Option3", 5, "Tipo", 1710, 440, 1640, 240, "&Peso", 0, &kPiccolo},
    {Kind::Option, "Option3", 6, "Tipo", 1710, 680, 1640, 240, "Vel&ocità", 0, &kPiccolo},
    {Kind::Option, "Option3", 7, "Tipo", 1710, 920, 1640, 240, "&Temperatura", 0, &kPiccolo},
    {Kind::Option, "Option3", 8, "Tipo", 3360, 200, 1080, 240, "&Lavoro", 0, &kPiccolo},
    {Kind::Option, "Option3", 9, "Tipo", 3360, 440, 1080, 240, "Poten&za", 0, &kPiccolo},
    {Kind::Option, "Option3", 10, "Tipo", 3360, 680, 1080, 240, "Pre&ssione", 0, &kPiccolo},
    {Kind::Option, "Option3", 11, "Tipo", 3360, 920, 1080, 240, "&Numeri", 0, &kPiccolo},
    {Kind::Option, "Option3", 12, "Tipo", 60, 1160, 1300, 240, "Val&ute", 0, &kPiccolo},
    {Kind::Option, "Option3", 13, "Tipo", 1370, 1160, 1000, 240, "Alt&ro", 0, &kPiccolo},

    {Kind::CheckBox, "Check1", -1, "Tipo", 3400, 1160, 1040, 240, "Cam&bia", 0, &kPiccolo},

    {Kind::Frame, "Frame1", -1, "", 60, 1440, 4470, 780, "Da"},
    {Kind::ComboBox, "Mis1", -1, "Frame1", 120, 300, 4230, 315, ""},
    {Kind::Label, "Label1", -1, "", 120, 2280, 600, 240, "Da:", fl::Transparent},
    {Kind::Label, "Label3", -1, "", 720, 2280, 3060, 240, "", fl::Transparent},
    {Kind::Label, "num_da", -1, "", 480, 2520, 1935, 315, "", fl::AlignRight | fl::Border, nullptr, kBianco},

    {Kind::Frame, "Frame2", -1, "", 60, 3600, 4470, 780, "A"},
    {Kind::ComboBox, "Mis2", -1, "Frame2", 120, 300, 4230, 315, ""},
    {Kind::Label, "Label2", -1, "", 120, 4440, 600, 240, "A:", fl::Transparent},
    {Kind::Label, "Label4", -1, "", 720, 4440, 3060, 240, "", fl::Transparent},
    {Kind::Label, "Num_a", -1, "", 360, 4680, 1935, 315, "", fl::AlignRight | fl::Border, nullptr, kGialloChiaro},

    {Kind::Button, tm::kFunzioni, tm::funzione::CancellaUno, "", 3840, 2880, 360, 345, "<---"},
    {Kind::Button, tm::kFunzioni, tm::funzione::Incolla, "", 2640, 2520, 1080, 315, "incolla"},
    {Kind::Button, tm::kFunzioni, tm::funzione::Decimali, "", 3840, 2205, 600, 300, "dec"},
    {Kind::Button, tm::kFunzioni, tm::funzione::CambiaSegno, "", 3840, 2520, 600, 315, "cas", fl::Hidden},
    {Kind::Button, tm::kFunzioni, tm::funzione::Ric, "", 120, 2880, 780, 345, "Ric"},
    {Kind::Button, tm::kFunzioni, tm::funzione::Mem, "", 120, 3240, 780, 345, "Mem"},
    {Kind::Button, tm::kFunzioni, tm::funzione::Calcola, "", 2640, 4680, 1020, 315, "&calcola", fl::Bold},
    {Kind::Button, tm::kFunzioni, tm::funzione::Copia, "", 3720, 4680, 780, 315, "copia"},
    {Kind::Button, tm::kFunzioni, tm::funzione::Scambio, "", 360, 5040, 840, 375, "x-y"},
    {Kind::Button, tm::kFunzioni, tm::funzione::Cancella, "", 1320, 5040, 840, 375, "Can"},
    {Kind::Button, tm::kFunzioni, tm::funzione::Esci, "", 3120, 5040, 1080, 375, "&esci", fl::Graphical},

    {Kind::Button, "regx", -1, "", 960, 2880, 360, 345, "x"},
    {Kind::Button, "regy", -1, "", 1320, 2880, 360, 345, "y"},
    {Kind::Button, "regz", -1, "", 1680, 2880, 360, 345, "z"},
    {Kind::Button, "regt", -1, "", 2040, 2880, 360, 345, "t"},
    {Kind::Button, "regr", -1, "", 2400, 2880, 360, 345, "r"},
    {Kind::Button, "regs", -1, "", 2760, 2880, 360, 345, "s"},
    {Kind::Button, "regu", -1, "", 3120, 2880, 360, 345, "u"},
    {Kind::Button, "regv", -1, "", 3480, 2880, 360, 345, "v"},

    {Kind::Button, tm::kCifre, 0, "", 960, 3240, 360, 345, "0"},
    {Kind::Button, tm::kCifre, 1, "", 1320, 3240, 360, 345, "1"},
    {Kind::Button, tm::kCifre, 2, "", 1680, 3240, 360, 345, "2"},
    {Kind::Button, tm::kCifre, 3, "", 2040, 3240, 360, 345, "3"},
    {Kind::Button, tm::kCifre, 4, "", 2400, 3240, 360, 345, "4"},
    {Kind::Button, tm::kCifre, 5, "", 2760, 3240, 360, 345, "5"},
    {Kind::Button, tm::kCifre, 6, "", 3120, 3240, 360, 345, "6"},
    {Kind::Button, tm::kCifre, 7, "", 3480, 3240, 360, 345, "7"},
    {Kind::Button, tm::kCifre, 8, "", 3840, 3240, 360, 345, "8"},
    {Kind::Button, tm::kCifre, 9, "", 4200, 3240, 360, 345, "9"},
    {Kind::Button, tm::kCifre, tm::cifra::Virgola, "", 4200, 2880, 360, 345, ","},
    {Kind::Button, tm::kCifre, tm::cifra::A, "", 960, 2880, 360, 345, "A", fl::Hidden},
    {Kind::Button, tm::kCifre, tm::cifra::B, "", 1320, 2880, 360, 345, "B", fl::Hidden},
    {Kind::Button, tm::kCifre, tm::cifra::C, "", 1680, 2880, 360, 345, "C", fl::Hidden},
    {Kind::Button, tm::kCifre, tm::cifra::D, "", 2040, 2880, 360, 345, "D", fl::Hidden},
    {Kind::Button, tm::kCifre, tm::cifra::E, "", 2400, 2880, 360, 345, "E", fl::Hidden},
    {Kind::Button, tm::kCifre, tm::cifra::F, "", 2760, 2880, 360, 345, "F", fl::Hidden},

    // The table list lies over the other controls, so that it can unfold
    // downwards over them.
    {Kind::FileList, "File1", -1, "", 2440, 1130, 800, 255, ""},
    {Kind::Button, "allarga", -1, "", 3250, 1130, 200, 255, ""},

    {Kind::Menu, "suono", -1, "", 0, 0, 0, 0, "Suono"},
    {Kind::Menu, "suo1", -1, "suono", 0, 0, 0, 0, "Suono &proprio"},
    {Kind::Menu, "suo", -1, "suono", 0, 0, 0, 0, "Suono predefinito di &Windows"},
    {Kind::Menu, "suo2", -1, "suono", 0, 0, 0, 0, "&Nessun suono"},
    {Kind::Menu, "piano", -1, "", 0, 0, 0, 0, "Sempre in &primo piano"},
    {Kind::Menu, "primo", -1, "piano", 0, 0, 0, 0, "Sempre in &primo piano"},
    {Kind::Menu, "ingombro", -1, "", 0, 0, 0, 0, "In&gombro"},
};

// Captions that follow the language: control, index, text number.
struct Testo {
    // Name of the control as it is written in kLayout.
    const char* controllo;
    // -1 for a single control, otherwise the control's index in its array (a key of tm::kFunzioni
    // here).
    int indice;
    // The number handed to testo() for the caption.
    int numero;
};
// ling28 applies these after the category captions, which come from misure::info_categoria
// instead. "piano" and its item "primo" both take text 56, so the menu and its one item read the
// same.
constexpr Testo kTesti[] = {
    {"Check1", -1, 154},   {tm::kFunzioni, tm::funzione::Copia, 57},  {tm::kFunzioni, tm::funzione::CambiaSegno, 117}, {tm::kFunzioni, tm::funzione::Incolla, 58},
    {"Label1", -1, 118},   {"Frame1", -1, 119},  {"Frame2", -1, 120},  {"Label2", -1, 121},
    {tm::kFunzioni, tm::funzione::Calcola, 94},   {tm::kFunzioni, tm::funzione::Esci, 91}, {tm::kFunzioni, tm::funzione::Cancella, 123}, {"suono", -1, 37},
    {"suo", -1, 38},       {"suo1", -1, 39},     {"suo2", -1, 40},     {"piano", -1, 56},
    {"primo", -1, 56},     {"ingombro", -1, 92}, {tm::kFunzioni, tm::funzione::Ric, 13},  {tm::kFunzioni, tm::funzione::Mem, 16},
};
// clang-format on

}  // namespace

// Builds every control from kLayout, then sets what the table does not hold: combo style 2 on both
// unit lists, border style 1 and no maximize button. The window starts at 0,0 with its whole
// height; carica_misure moves it to its stored place afterwards.
void costruisci_form28(Form28& f) {
    f.build(kLayout);
    f.c("Mis1").combo_style = 2;
    f.c("Mis2").combo_style = 2;
    f.border_style = 1;
    f.max_button = false;
    // Lets Form_KeyPress and Form_KeyDown see each key before the control that has the focus.
    f.key_preview = true;
    f.set_caption("Misure");
    f.move(0, 0, 4620, Form28::kAltezzaIntera);
}

// Applies the current language and the category colours, then points the table list at the user
// table that is remembered as in use. Form_Activate and apri_misure_da_tape can run it again; each
// run reloads the table list from the stored path.
void Form28::ling28() {
    Shared& s = sh();
    // Only these four codes update offset_lingua; any other value leaves the offset that was set
    // before.
    if (s.lingua == "it" || s.lingua == "en" || s.lingua == "de" || s.lingua == "es")
        s.offset_lingua = offset_di_lingua(s.lingua);
    for (int i = 0; i < misure::kCategorie; ++i)
        c("Option3", i).set_caption(testo(misure::info_categoria(i).didascalia));
    for (const Testo& t : kTesti)
        c(t.controllo, t.indice).set_caption(testo(t.numero));
    set_caption(testo(122));
    messaggio_numero = testo(124);
    messaggio_troppo = testo(125);

    // Both colours are read from shared settings on every call, so a change made elsewhere takes
    // effect the next time this runs.
    const std::int32_t sfondo = rgb(s.colore_mis_sfondo);
    const std::int32_t scritta = rgb(s.colore_mis_testo);
    for (ui::Control* o : array("Option3")) {
        o->set_back_color(sfondo);
        o->set_fore_color(scritta);
    }
    for (const char* nome : {"Check1", "Frame1", "Frame2"}) {
        c(nome).set_back_color(sfondo);
        c(nome).set_fore_color(scritta);
    }
    c("Tipo").set_back_color(sfondo);
    set_back_color(sfondo);
    set_fore_color(scritta);
    for (const char* nome : {"Label1", "Label2", "Label3", "Label4"})
        c(nome).set_fore_color(scritta);
    // The exit key has its own background colour; it is marked Graphical in kLayout.
    c(tm::kFunzioni, tm::funzione::Esci).set_back_color(rgb(s.colore_mis_off));
    ui::Control& lista = c("File1");
    lista.set_back_color(lista_estesa != 0 ? kListaEstesaSfondo : sfondo);
    lista.set_fore_color(lista_estesa != 0 ? kListaEstesaTesto : scritta);
    // The help topic moves with the language: the language's offset plus 13000.
    help_context = s.offset_lingua + 13000;

    // The remembered user table, and the table list pointed at it.
    const misure::TabellaInUso in_uso = misure::carica_zid();
    s.nome_tabella = in_uso.nome;
    s.percorso_tabella = in_uso.percorso;
    // With no path the list keeps its contents, visibility and selection. indice_tabella and
    // selezione_interna are left as they were.
    if (s.percorso_tabella.empty()) return;
    // Kept at -1 for the span in which this routine fills the list and moves its selection, and
    // set back to 0 at the end.
    selezione_interna = -1;
    const rt::Answer tabella = cerca_file(s.percorso_tabella);
    // cerca_file answers yes, no, or neither. Every answer that is not yes hides the list. Calling
    // form<Form10>() on its own loads the strip without handing it a table.
    if (!tabella.yes()) {
        lista.set_visible(false);
        // No table there: the user-table strip starts empty. One whose place
        // cannot be looked at is the strip's to read: it tells why it could
        // not, and never writes over that file.
        if (tabella.no())
            ui::app().form<Form10>().mostra(misure::Tabella{});
        else
            ui::app().form<Form10>();
    } else {
        // The list shows the folder of the remembered table, and riempi_tabelle fills it from that
        // folder.
        cartella_tabelle = misure::cartella_di(s.percorso_tabella);
        riempi_tabelle();
        // The list's entries are matched without regard to case. For example, if nome_di gives
        // "Pesi", the target is "pesi.vmc", which also matches an entry "PESI.VMC".
        const std::string cercato = rt::lcase(misure::nome_di(s.percorso_tabella) + ".vmc");
        // Stays -1 when no entry matches; the list's selection is then left untouched, but the
        // list is still shown.
        indice_tabella = -1;
        for (int i = 0; i < lista.list_count(); ++i)
            if (rt::lcase(lista.list(i)) == cercato) {
                indice_tabella = static_cast<std::int16_t>(i);
                lista.set_list_index(i);
                break;
            }
        lista.set_visible(true);
    }
    selezione_interna = 0;
}

}  // namespace calc
