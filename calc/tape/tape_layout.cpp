// The Tape window as designed: the list of fourteen rows with their value
// columns and page boxes, the keys of the tape view and the programming keys
// of the program view (below the tape view's height).
#include "calc/tape/tape_layout.h"

#include <string>

#include "calc/tape/tape.h"
#include "calc/tape/tasti_programma.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

// The small font used only by Label6, the box drawn over the list's top right next to the "Pag."
// heading.
const ui::Font kPiccolo{"MS Sans Serif", 6.6, false};
// Background of Label5, the area behind the rows' value labels.
constexpr std::int32_t kGrigio = 0xC0C0C0;
// Passed with Label6 after its font and the -1 that stands in the same place as Label5's kGrigio.
constexpr std::int32_t kRosso = 0x0000FF;

// Each entry gives kind, name, index (-1 for a lone control), left, top, width, height, caption,
// flags, then an optional font and colours. Label7's index 14 here joins the same control array
// that costruisci_tape fills with one Label7 per row, indices 0 to Tape::kRighe - 1.
const ControlSpec kControlli[] = {
    // The list.
    {Kind::Label, "Label5", -1, "", 120, 720, 2175, 2980, "", 0, nullptr, kGrigio},
    {Kind::VScroll, "VScroll1", -1, "", 2280, 720, 255, 2980},
    {Kind::VScroll, "VScroll2", -1, "", 2760, 3780, 255, 375},
    {Kind::Label, "Label7", 14, "", 2600, 480, 820, 230, "Pag.", sp::AlignCenter},
    {Kind::Label, "Label6", -1, "", 2040, 420, 500, 230, "", sp::AlignCenter | sp::Transparent,
     &kPiccolo, -1, kRosso},
    // The column headings overlap their neighbours by a few twips: they are
    // transparent, so that none hides the end of the one before it.
    {Kind::Label, "Label1", -1, "", 2250, 480, 2115, 230, "Stack X DISPLAY",
     sp::Hidden | sp::AlignRight | sp::Transparent},
    {Kind::Label, "Label2", -1, "", 4350, 480, 2115, 230, "Stack Y",
     sp::Hidden | sp::AlignRight | sp::Transparent},
    {Kind::Label, "Label3", -1, "", 6440, 480, 2120, 230, "Stack Z",
     sp::Hidden | sp::AlignRight | sp::Transparent},
    {Kind::Label, "Label4", -1, "", 1400, 0, 1200, 255, "", sp::Hidden | sp::AlignCenter},
    // Top keys.
    {Kind::Button, "Cancella", -1, "", 60, 60, 810, 315, "Cancella"},
    {Kind::Button, "Stampa", -1, "", 900, 60, 810, 315, "Stampa"},
    {Kind::Button, "istruzioni", -1, "", 2600, 0, 285, 285, "?", sp::Hidden},
    {Kind::Button, "Command6", -1, "", 2900, 0, 285, 285, "P", sp::Hidden},
    {Kind::Button, "Command7", -1, "", 3360, 0, 195, 255, "-"},
    // Width keys.
    {Kind::Button, "Command3", -1, "", 60, 420, 300, 255, "-"},
    {Kind::Button, "Command5", -1, "", 390, 420, 300, 255, "x"},
    {Kind::Button, "Command1", -1, "", 720, 420, 450, 255, "x,y"},
    {Kind::Button, "Command2", -1, "", 1200, 420, 600, 255, "x,y,z"},
    // Keys under the list.
    {Kind::Button, "Salva", -1, "", 300, 3840, 750, 315, "Salva"},
    {Kind::Button, "Carica", -1, "", 1080, 3840, 750, 315, "Carica"},
    {Kind::Button, "prog", -1, "", 1860, 3840, 750, 315, "PRO"},
    // Program view: writing, editing, running.
    {Kind::Button, "inizia", -1, "", 90, 5200, 700, 285, "Scrivi"},
    {Kind::Button, "correggi", -1, "", 820, 5200, 740, 285, "Correggi", sp::Disabled},
    {Kind::Button, "rimuovi", -1, "", 90, 6240, 900, 285, "Cancella", sp::Disabled},
    {Kind::Button, "stopT", -1, "", 1200, 6240, 560, 285, "Stop", sp::Hidden},
    {Kind::Button, "esegui", -1, "", 1800, 6240, 560, 285, "Run", sp::Hidden},
};

// The programming keys: index, caption, left, top, width. Keys of the
// program view only start hidden (Open, Step and A to F) or sit below the
// tape view's height.
struct TastoProgramma {
    // Index within the control array tasti_programma::kTasti, one of the tasti_programma
    // constants.
    int indice;
    const char* caption;
    // Top and left in the same units as kControlli; the height is always 285, set in
    // costruisci_tape.
    int left, top, width;
    // True for a key that starts hidden: costruisci_tape shows the key only when this is false.
    bool nascosto;
};
// Keys sit on a grid: each row's left positions step by 500 with width 480, so ">a" at 90 ends at
// 570 and ">=a" starts at 590, leaving 20 between them. Rows at top 4200, 4520 and 4840 are 320
// apart, 35 more than a key's height.
const TastoProgramma kTastiProgramma[] = {
    {tasti_programma::Maggiore, ">a", 90, 4200, 480, false},
    {tasti_programma::MaggioreUguale, ">=a", 590, 4200, 480, false},
    {tasti_programma::Uguale, "=a", 1090, 4200, 480, false},
    {tasti_programma::Diverso, "<>a", 1590, 4200, 480, false},
    {tasti_programma::Minore, "<a", 2090, 4200, 480, false},
    {tasti_programma::MinoreUguale, "=<a", 2590, 4200, 480, false},
    {tasti_programma::Ripeti, "x()", 3090, 4200, 480, false},
    {tasti_programma::For, "For x", 90, 4520, 480, false},
    {tasti_programma::Next, "Next", 590, 4520, 480, false},
    {tasti_programma::GoTo, "GoTo", 1090, 4520, 480, false},
    {tasti_programma::Print, "Print", 1590, 4520, 480, false},
    {tasti_programma::GoSub, "GoSub", 2090, 4520, 480, false},
    {tasti_programma::Return, "Return", 2590, 4520, 480, false},
    {tasti_programma::Fine, "End", 3090, 4520, 480, false},
    {tasti_programma::Tape, "T", 90, 4840, 480, false},
    {tasti_programma::Casuale, "ran", 590, 4840, 480, false},
    {tasti_programma::EseguiFile, "exF", 1090, 4840, 480, false},
    {tasti_programma::Etichetta, "Lbl", 1590, 4840, 480, false},
    {tasti_programma::Apri, "Open", 2090, 4840, 480, true},
    {tasti_programma::Equazione, "EQ", 2590, 4840, 480, false},
    {tasti_programma::Grafico, "GR", 3090, 4840, 480, false},
    {tasti_programma::Passo, "Step", 1600, 5220, 480, true},
    {tasti_programma::SottoL, "L", 2520, 5200, 345, false},
    {tasti_programma::SottoM, "M", 2880, 5200, 345, false},
    {tasti_programma::SottoN, "N", 3240, 5200, 345, false},
    {tasti_programma::SottoA, "A", 90, 5520, 390, true},
    {tasti_programma::SottoB, "B", 505, 5520, 390, true},
    {tasti_programma::SottoC, "C", 910, 5520, 390, true},
    {tasti_programma::SottoD, "D", 1315, 5520, 390, true},
    {tasti_programma::SottoE, "E", 1710, 5520, 390, true},
    {tasti_programma::SottoF, "F", 2105, 5520, 390, true},
    {tasti_programma::SottoG, "G", 2520, 5520, 345, false},
    {tasti_programma::SottoH, "H", 2880, 5520, 345, false},
    {tasti_programma::SottoI, "I", 3240, 5520, 345, false},
    {tasti_programma::ApriComplessi, "CV", 90, 5880, 290, false},
    {tasti_programma::ApriVettori, "VE", 385, 5880, 290, false},
    {tasti_programma::ApriTriangoli, "TR", 680, 5880, 290, false},
    {tasti_programma::ApriSistemi, "Si", 975, 5880, 290, false},
    {tasti_programma::ApriMatrici, "Ma", 1270, 5880, 290, false},
    {tasti_programma::ApriMisure, "MI", 1565, 5880, 290, false},
    {tasti_programma::Europeo, "DE", 1860, 5880, 290, false},
    {tasti_programma::Americano, "DU", 2155, 5880, 290, false},
    {tasti_programma::Nascondi, "Hd", 2450, 5880, 290, false},
    {tasti_programma::Mostra, "Sh", 2745, 5880, 290, false},
    {tasti_programma::SenzaSuono, "NS", 3040, 5880, 290, false},
    {tasti_programma::Suono, "S", 3335, 5880, 290, false},
};

// The columns of a row: name, left, width, alignment, shown at design.
struct Colonna {
    const char* nome;
    int left, width;
    // Only Label9 and the page box start shown. Label10 to Label12 take the left and width of the
    // hidden headings Label1 to Label3 (2250, 4350, 6440), so a shown Y or Z column lines up under
    // its heading.
    bool mostrata;
};
// The alignment of every column is not in the table: costruisci_tape sets every row label
// right-aligned and bordered.
constexpr Colonna kColonne[] = {
    {"Label9", 150, 2115, true},    {"Label10", 2250, 2115, false}, {"Label11", 4350, 2115, false},
    {"Label12", 6440, 2120, false}, {"Label7", 2600, 820, true},
};

}  // namespace

// Builds the fixed controls from kControlli first, then adds the row labels and the programming
// keys as indexed controls of their names.
void costruisci_tape(ui::Form& form) {
    form.build(kControlli);
    for (int i = 0; i < Tape::kRighe; ++i) {
        // Row i sits i steps of kPassoRighe from row 0: with i = 2 its top is kCimaRiga0 - 2 *
        // kPassoRighe, so the rows move upward as i grows when the step is positive.
        const int top = kCimaRiga0 - kPassoRighe * i;
        for (const Colonna& c : kColonne) {
            // Each column name gets one control per row, indexed by the row number, so a row's
            // cells are found by name and i.
            ui::Control& l = form.add(Kind::Label, c.nome, i);
            l.move(c.left, top, c.width, kAltezzaRiga);
            l.set_alignment(ui::Align::Right);
            l.border = true;
            // Visibility comes from the table per column, the same for every row.
            l.set_visible(c.mostrata);
        }
    }
    for (const TastoProgramma& t : kTastiProgramma) {
        // Every key is added under the one name tasti_programma::kTasti, told apart only by
        // t.indice.
        ui::Control& k = form.add(Kind::Button, tasti_programma::kTasti, t.indice);
        // The fixed height 285 matches the program view's buttons in kControlli, such as "inizia"
        // and "esegui".
        k.move(t.left, t.top, t.width, 285);
        k.set_caption(t.caption);
        k.set_visible(!t.nascosto);
    }
}

}  // namespace calc
