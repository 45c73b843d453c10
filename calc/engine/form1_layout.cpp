/*
 * Describes the main calculator window as data. One table gives each control's kind, name, index,
 * parent, position, size, caption, style flags and optional font and colours; a second table holds
 * the few properties the row format has no room for: timer intervals, scroll ranges, list items, a
 * picture, stretching and repainting. The accessor functions hand both tables, the client size and
 * the default font to whoever builds the window. form1_apply_extras then sets the window's own
 * properties and applies each extra row to the control with that name and index, so the controls
 * must already exist on the form; a row whose control is not found does nothing. Row order counts:
 * the table's comments rely on later rows lying above earlier ones, and each parent a row names is
 * declared in an earlier row.
 */
#include "calc/engine/form1_layout.h"

#include <string_view>

#include "calc/engine/logica/tasti.h"

namespace calc {
namespace {

using ui::Kind;
using namespace ui::spec;

// Fonts of the window. Rows without a font use the window's default font.
const ui::Font kDefault{"MS Sans Serif", 7.8};
// Bold variant of the window font. The flags after the size read bold, italic and underline in
// turn, as kItalic and kUnderline set the fourth and fifth fields. Rows refer to these fonts by
// address, and as namespace-scope objects they stay valid for the whole run.
const ui::Font kBold{"MS Sans Serif", 7.8, true};
// Used only by the "controll" label, whose row also carries the Italic flag.
const ui::Font kItalic{"MS Sans Serif", 7.8, false, true};
// Used only by the Triangoli key, whose row also carries the Underline flag.
const ui::Font kUnderline{"MS Sans Serif", 7.8, false, false, true};
// The same face at 12 points, for the plus and minus keys of both panels, four rows in all.
const ui::Font kBig{"MS Sans Serif", 12};  // the "+" and "-" operators
// Used by the RcRg and MemR keys of the formula panel.
const ui::Font kTerminal{"Terminal", 7.2};
// A smaller bold Terminal face for the RcDw, StDw, w1 and w keys; each of those rows also sets
// Bold.
const ui::Font kTerminalSmall{"Terminal", 4.8, true};
// Used by the two level keys LivelloSu and LivelloGiu. Their captions are single characters drawn
// in this symbol font, so changing the font changes what the keys show.
const ui::Font kArrows{"Wingdings", 8.4, true};

// Colours are packed with red in the low byte, as the formula on kGreen says. kRed = 0x0000FF =
// 255 is pure red, and kYellow = 0x00FFFF = 255 + 256 × 255 = 65535 is red plus green.
constexpr std::int32_t kBlack = 0x000000;
// The one colour given to the album's Command4 button.
constexpr std::int32_t kWhite = 0xFFFFFF;
// The result box risultat pairs it with kBlack, and the sheep game's timer label Label2 pairs it
// with kDarkGrey.
constexpr std::int32_t kGreen = 0x00FF00;  // red + 256 green + 65536 blue
// Used only by the hidden finestra1 label of the display band.
constexpr std::int32_t kRed = 0x0000FF;
// Paired with kGrey on the slide-interval list Combo1.
constexpr std::int32_t kYellow = 0x00FFFF;
// Paired with kBlack on the locked "livel" box of the formula panel.
constexpr std::int32_t kLightText = 0xE0E0E0;
// Used only by Combo1.
constexpr std::int32_t kGrey = 0xC0C0C0;
// Used only by the sheep game's Label2.
constexpr std::int32_t kDarkGrey = 0x404040;

// Keys of the RPN panel are 540 x 395 unless a row says otherwise; the
// digit keys of both panels are 375 square.
constexpr int W = 540, H = 395, D = 375;
// Parent name for the RPN panel's rows. colora in the language routines paints "Frame1" and
// "Frame2" by these same literal names, so renaming a frame must reach both places.
constexpr const char* F1 = "Frame1";
// Parent name for the formula panel's rows. Frame2 is 4360 wide, 20 less than Frame1 and the
// window, at the same top of 1105.
constexpr const char* F2 = "Frame2";

// clang-format off
constexpr ui::ControlSpec kLayout[] = {
    // Display band, at the top of the window. The band's background label
    // comes first so every other control of the band lies above it.
    {Kind::Label, "label1", -1, "", 0, 0, 4380, 1100},
    {Kind::Picture, "Picture1", -1, "", 3840, 600, 480, 480},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Stop, "Picture1", 0, 120, 495, 255, "Stop", Hidden},
    {Kind::Label, "indica", -1, "", 30, 0, 255, 220, "E", Transparent},
    {Kind::Label, "slv", -1, "", 210, 0, 255, 220, "", Transparent},
    {Kind::Label, "indgr", -1, "", 460, 0, 255, 255, "D", Transparent},
    {Kind::Button, "Sveglia", -1, "", 740, 0, 250, 250, "", Graphical},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::DisplayGrande, "", 3500, 30, 465, 195, "", Hidden},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Compatta, "", 4100, 20, 160, 195},
    {Kind::Label, "controll", -1, "", 3840, 120, 250, 250, "", Italic | Transparent, &kItalic},
    {Kind::Label, "visualizzatore", -1, "", 60, 240, 3700, 375, "", Bold | AlignRight | Transparent, &kBold},
    {Kind::Label, "finestra1", -1, "", 120, 240, 735, 255, "", Hidden | Transparent, nullptr, -1, kRed},
    {Kind::Label, "mantissa", -1, "", 240, 240, 2820, 375, "", Hidden | Transparent},
    {Kind::Label, "indicatore", -1, "", 2880, 345, 240, 255, "E", Hidden | Transparent},
    {Kind::Label, "esponente", -1, "", 3120, 240, 615, 375, "", Hidden | Transparent},
    {Kind::Label, "nom_giorno", -1, "", 3800, 340, 460, 255, "", Hidden | Transparent},
    {Kind::TextBox, "display", -1, "", 60, 240, 4200, 360, "", Hidden | Multiline | VScrollBars},
    {Kind::TextBox, "risultat", -1, "", 660, 640, 3000, 310, " ", Hidden | AlignRight | Locked,
     nullptr, kBlack, kGreen},
    {Kind::Label, "fin_data", -1, "", 60, 675, 1095, 255, "", Hidden | Transparent},
    {Kind::Label, "movimento", -1, "", 1200, 675, 2100, 255, "", Hidden | Transparent},
    {Kind::Label, "fin_n", -1, "", 3360, 675, 400, 255, "", Hidden | Transparent},
    {Kind::Label, "an", -1, "", 120, 720, 255, 255, "P", Transparent},
    {Kind::Button, "Registratore", -1, "", 3960, 720, 255, 255, "R"},
    {Kind::Label, "portabarra", -1, "", 120, 960, 1940, 110, "", Hidden},
    {Kind::Label, "barra", -1, "", 124, 996, 15, 38, "", Hidden},
    {Kind::Label, "portabarra1", -1, "", 2344, 960, 1420, 110, "", Hidden},
    {Kind::Label, "barra1", -1, "", 2350, 996, 15, 38, "", Hidden},

    // RPN panel, shown by the window's load.
    {Kind::Frame, "Frame1", -1, "", 0, 1105, 4380, 5175, "", Hidden},
    {Kind::Button, "numero_periodi", -1, F1, 120, 240, W, H, "n"},
    {Kind::Button, "interesse", -1, F1, 720, 240, W, H, "i"},
    {Kind::Button, "valore_attuale", -1, F1, 1320, 240, W, H, "tan"},
    {Kind::Button, "movimenti_periodici", -1, F1, 1920, 240, W, H, "per"},
    {Kind::Button, "valore_futuro", -1, F1, 2520, 240, W, H, "fut"},
    {Kind::Button, "ammortamento", -1, F1, 3120, 240, W, H, "&Amm"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Tri, F1, 3720, 240, 495, 300, "&TRI"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Cal, F1, 3720, 570, 495, 300, "&CAL"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::PercentualeTotale, F1, 120, 840, W, H, "%T"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::DeltaPercentuale, F1, 720, 840, W, H, "D%"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Percentuale, F1, 1320, 840, W, H, "%"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Reciproco, F1, 1920, 840, W, H, "1&/x"},
    {Kind::Button, "anticipati", -1, F1, 2520, 840, W, H, "ANT"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Leasing, F1, 3120, 840, W, H, "&LEA"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Fin, F1, 3720, 890, 495, 300, "&FIN"},
    {Kind::Button, "Command6", -1, F1, 3720, 1200, 495, 255, "K"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Potenza, F1, 120, 1320, W, H, "&y^x"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Esponenziale, F1, 720, 1320, W, H, "&e^x"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Radice, F1, 1320, 1320, W, H, "/\u00AF&x"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::LogNaturale, F1, 1920, 1320, W, H, "L&n"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::LogDecimale, F1, 2520, 1320, W, H, "Lo&g", Graphical},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::CentesimaliGradi, F1, 3120, 1420, 510, 240, "c.gra"},
    {Kind::Button, "apri_f", -1, F1, 3720, 1470, 495, 400, "f&un", Graphical | Bold, &kBold},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::CentesimaliRadianti, F1, 3120, 1700, 510, 240, "c.rad"},
    {Kind::Button, "off", -1, F1, 120, 1800, W, H, "OFF", Graphical | Cancel | Bold, &kBold},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Ultimo, F1, 720, 1800, W, H, "ULT"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Giu, F1, 1320, 1800, W, H, "GIU"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Scambio, F1, 1920, 1800, W, H, "x-y"},
    {Kind::Button, "decimali", -1, F1, 2505, 1800, W, H, "&dec"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Triangoli, F1, 3720, 1920, 495, 280, "/\\", Underline, &kUnderline},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::GradiDms, F1, 3120, 1980, 510, 240, "'\"/d"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::DmsGradi, F1, 3120, 2250, 510, 240, "d/'\""},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Mem, F1, 120, 2280, W, H, "Mem"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Ric, F1, 720, 2280, W, H, "Ric"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Cancella, F1, 1320, 2280, W, H, "Can", Graphical},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Copia, F1, 2070, 2295, 735, 255, "copia"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Incolla, F1, 2070, 2625, 735, 255, "incolla"},
    // Right column: the tool windows.
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Misure, F1, 3720, 2240, 495, 280, "M&is"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Conversioni, F1, 3720, 2540, 510, 280, "C&v"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Vettori, F1, 3720, 2840, 510, 280, "Vett"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Sistemi, F1, 3720, 3140, 510, 280, "Sis"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Equazioni, F1, 3720, 3440, 510, 280, "E&q"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Matrici, F1, 3720, 3740, 510, 280, "Mat"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Memorie, F1, 3720, 4050, 495, 280, "&mem"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Registri, F1, 3720, 4360, 495, 280, "&reg"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Note, F1, 3720, 4680, 495, 375, "n&ote"},
    // Digit block with its operators.
    {Kind::Button, tasti::kCifre, 7, F1, 120, 2760, D, D, "7"},
    {Kind::Button, tasti::kCifre, 8, F1, 600, 2760, D, D, "8"},
    {Kind::Button, tasti::kCifre, 9, F1, 1080, 2760, D, D, "9"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Diviso, F1, 1560, 2760, D, D, "/"},
    {Kind::Button, tasti::kCifre, 4, F1, 120, 3240, D, D, "4"},
    {Kind::Button, tasti::kCifre, 5, F1, 600, 3240, D, D, "5"},
    {Kind::Button, tasti::kCifre, 6, F1, 1080, 3240, D, D, "6"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Per, F1, 1560, 3240, D, D, "X"},
    {Kind::Button, tasti::kCifre, 1, F1, 120, 3720, D, D, "1"},
    {Kind::Button, tasti::kCifre, 2, F1, 600, 3720, D, D, "2"},
    {Kind::Button, tasti::kCifre, 3, F1, 1080, 3720, D, D, "3"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Piu, F1, 1560, 3720, D, D, "+", 0, &kBig},
    {Kind::Button, tasti::kCifre, 0, F1, 120, 4200, D, D, "0"},
    {Kind::Button, tasti::kCifre, tasti::cifra::Virgola, F1, 600, 4200, D, D, ","},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::CancellaUno, F1, 1080, 4200, D, D, "<---"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::Meno, F1, 1560, 4200, D, D, "-", 0, &kBig},
    // Middle block: exponent, integer and fraction parts, quadruple memories, ENT.
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Esponente, F1, 2960, 2600, 495, 375, "esp"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Sci, F1, 2960, 3040, 495, 375, "SCI"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::ParteIntera, F1, 2000, 2980, 420, 375, "int"},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::ParteFrazionaria, F1, 2460, 2980, 420, 375, "fra"},
    {Kind::Button, tasti::kCifre, tasti::cifra::A, F1, 2080, 3440, 320, 320, "A"},
    {Kind::Button, tasti::kCifre, tasti::cifra::B, F1, 2440, 3440, 320, 320, "B"},
    {Kind::Button, tasti::kCifre, tasti::cifra::C, F1, 2080, 3780, 320, 320, "C"},
    {Kind::Button, tasti::kCifre, tasti::cifra::D, F1, 2440, 3780, 320, 320, "D"},
    {Kind::Button, "entra", -1, F1, 2880, 3480, 615, 1065, "ENT", Default},
    // Bottom row.
    {Kind::Button, tasti::kCifre, tasti::cifra::DoppioZero, F1, 120, 4680, 495, D, "00"},
    {Kind::Button, tasti::kCifre, tasti::cifra::TriploZero, F1, 720, 4680, 735, D, "000"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::CambiaSegno, F1, 1560, 4680, 495, D, "CaS"},
    {Kind::Button, "carica", -1, F1, 2160, 4680, 615, D, "apri"},
    {Kind::Button, "salva", -1, F1, 2880, 4680, 715, D, "salva"},
    // Keys and labels that the FIN, CAL, TRI and leasing layouts show.
    {Kind::Button, "Pasqua", -1, F1, 2760, 840, 855, 375, "Pasqua", Hidden},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Canoni, F1, 3240, 240, 410, 375, "c/a", Hidden},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Prospetto, F1, 3240, 240, 375, 495, "&S", Hidden},
    {Kind::Button, tasti::kOperazioni, tasti::operazione::DuePunti, F1, 2160, 4200, D, D, ":", Hidden | Graphical | Bold, &kBold},
    {Kind::Label, "calend", -1, F1, 1680, 240, 1815, 420, "", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::SenoIperbolico, F1, 120, 240, W, 320, "hSen", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::TangenteIperbolica, F1, 1320, 240, W, 320, "hTa", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::Cotangente, F1, 1920, 240, W, 320, "Cota", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::Secante, F1, 2520, 240, W, 320, "Sec", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::Cosecante, F1, 3120, 240, W, 320, "Csc", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoSeno, F1, 120, 600, W, 320, "aSen", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoSenoIperbolico, F1, 120, 600, W, 320, "haSe", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoCoseno, F1, 720, 600, W, 320, "aCos", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoTangenteIperbolica, F1, 1320, 600, W, 320, "haTa", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoCotangente, F1, 1920, 600, W, 320, "aCot", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoSecante, F1, 2520, 600, W, 320, "aSec", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoCosecante, F1, 3120, 600, W, 320, "aCsc", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::CosenoIperbolico, F1, 720, 960, W, 320, "hCos", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::CotangenteIperbolica, F1, 1920, 960, W, 320, "hCt", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::SecanteIperbolica, F1, 2520, 960, W, 320, "hSec", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::CosecanteIperbolica, F1, 3120, 960, W, 320, "hCsc", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoCosenoIperbolico, F1, 720, 1320, W, 320, "haCo", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoCotangenteIperbolica, F1, 1920, 1320, W, 320, "haCt", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoSecanteIperbolica, F1, 2520, 1320, W, 320, "haSc", Hidden},
    {Kind::Button, tasti::kTrigonometriche, tasti::trigonometrica::ArcoCosecanteIperbolica, F1, 3120, 1320, W, 320, "haCs", Hidden},
    {Kind::Timer, "Timer1", -1, F1, 0, 0, 0, 0, "", Disabled},

    // Formula panel.
    {Kind::Frame, "Frame2", -1, "", 0, 1105, 4360, 5175, "", Hidden},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Seno, F2, 120, 240, 495, 280, "Sen"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Coseno, F2, 640, 240, 495, 280, "Cos"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Tangente, F2, 1170, 240, 495, 280, "Tan"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Cotangente, F2, 1700, 240, 495, 280, "cTa"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Secante, F2, 2240, 240, 495, 280, "Sec"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Cosecante, F2, 2760, 240, 495, 280, "Csc"},
    {Kind::TextBox, "livel", -1, F2, 3360, 240, 310, 285, "", Locked, nullptr, kBlack, kLightText},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::LivelloSu, F2, 3720, 240, 255, 255, "\u00E1", Bold, &kArrows},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::LivelloGiu, F2, 4020, 240, 255, 255, "\u00E2", Bold, &kArrows},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoSeno, F2, 120, 600, 495, 280, "aSe"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoCoseno, F2, 640, 600, 495, 280, "aCo"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoTangente, F2, 1170, 600, 495, 280, "aTa"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoCotangente, F2, 1700, 600, 495, 280, "aCt"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoSecante, F2, 2240, 600, 495, 280, "aSc"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoCosecante, F2, 2760, 600, 495, 280, "aCsc"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Angolo, F2, 3360, 600, 375, 255, "&rad"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::PiGreco, F2, 3840, 600, 375, 255, " pi"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::SenoIperbolico, F2, 120, 960, 495, 280, "hSe"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::CosenoIperbolico, F2, 640, 960, 495, 280, "hCo"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::TangenteIperbolica, F2, 1170, 960, 495, 280, "hTa"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::CotangenteIperbolica, F2, 1700, 960, 495, 280, "hCt"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::SecanteIperbolica, F2, 2240, 960, 495, 280, "hSc"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::CosecanteIperbolica, F2, 2760, 960, 495, 280, "hCs"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Integrale, F2, 3360, 960, 375, 255, "&int"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Derivata, F2, 3840, 960, 375, 255, "&der"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoSenoIperbolico, F2, 120, 1320, 495, 280, "haS"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoCosenoIperbolico, F2, 640, 1320, 495, 280, "haC"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoTangenteIperbolica, F2, 1170, 1320, 495, 280, "haT"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoCotangenteIperbolica, F2, 1700, 1320, 495, 280, "haCt"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoSecanteIperbolica, F2, 2240, 1320, 495, 280, "haSc"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ArcoCosecanteIperbolica, F2, 2760, 1320, 495, 280, "haCs"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Grafico, F2, 3360, 1320, 375, 255, "&gra"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::SistemiPannello, F2, 3840, 1320, 375, 255, "&sis"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Potenza, F2, 120, 1680, 495, 280, "^"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Esponenziale, F2, 640, 1680, 495, 280, "e^"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Radice, F2, 1170, 1680, 495, 280, "/\u00AF"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::LogNaturale, F2, 1700, 1680, 495, 280, "Ln"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::LogDecimale, F2, 2240, 1680, 495, 280, "Log"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Percentuale, F2, 2760, 1680, 495, 280, "%"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Costanti, F2, 3360, 1680, 375, 255, "&K"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::MatriciPannello, F2, 3840, 1680, 375, 255, "&mat"},
    // Lower registers, stack and memories against the register boxes.
    {Kind::Button, tasti::kFunzioni, tasti::funzione::RichiamaRegistri, F2, 720, 2000, 530, 240, "RcRg", 0, &kTerminal},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::RichiamaGiu, F2, 1320, 2000, 530, 240, "RcDw", Bold, &kTerminalSmall},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ParteIntera, F2, 1920, 2000, 460, 240, "INT"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::W1, F2, 2720, 2000, 300, 210, "w1", Bold, &kTerminalSmall},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::W, F2, 3080, 2000, 225, 210, "w", Bold, &kTerminalSmall},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::NomiStack, F2, 3360, 2000, 950, 260, "registri"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Spegni, F2, 120, 2040, 495, 375, "OFF", Graphical | Bold, &kBold},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::RichiamaMemorie, F2, 720, 2240, 530, 240, "MemR", 0, &kTerminal},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::StackGiu, F2, 1320, 2240, 530, 240, "StDw", Bold, &kTerminalSmall},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::ParteFrazionaria, F2, 1920, 2240, 460, 240, "FRA"},
    {Kind::Button, tasti::kFunzioniPannello, tasti::funzione_pannello::Assoluto, F2, 2480, 2240, 460, 255, "ABS"},
    // Register column: a button and a box per register.
    {Kind::Button, tasti::kRegistri, tasti::registro::W, F2, 3000, 2280, 285, 285, "w"},
    {Kind::TextBox, "val_x", 0, F2, 3300, 2280, 975, 285},
    {Kind::Button, tasti::kRegistri, tasti::registro::A, F2, 3000, 2640, 285, 285, "A"},
    {Kind::TextBox, "val_x", 1, F2, 3300, 2640, 975, 285},
    {Kind::Button, tasti::kRegistri, tasti::registro::B, F2, 3000, 3000, 285, 285, "B"},
    {Kind::TextBox, "val_x", 2, F2, 3300, 3000, 975, 285},
    {Kind::Button, tasti::kRegistri, tasti::registro::C, F2, 3000, 3360, 285, 285, "C"},
    {Kind::TextBox, "val_x", 3, F2, 3300, 3360, 975, 285},
    {Kind::Button, tasti::kRegistri, tasti::registro::D, F2, 3000, 3720, 285, 285, "D"},
    {Kind::TextBox, "val_x", 4, F2, 3300, 3720, 975, 285},
    {Kind::Button, tasti::kRegistri, tasti::registro::F, F2, 3000, 4080, 285, 285, "F"},
    {Kind::TextBox, "val_x", 5, F2, 3300, 4080, 975, 285},
    {Kind::Button, tasti::kRegistri, tasti::registro::G, F2, 3000, 4440, 285, 285, "G"},
    {Kind::TextBox, "val_x", 6, F2, 3300, 4440, 975, 285},
    {Kind::Button, tasti::kRegistri, tasti::registro::H, F2, 3000, 4800, 285, 285, "H"},
    {Kind::TextBox, "val_x", 7, F2, 3300, 4800, 975, 285},
    // Covers the register column when shown, so it comes after the boxes.
    {Kind::TextBox, "mem_inv", -1, F2, 3300, 2280, 1080, 2840, "", Hidden | Multiline},
    // Keypad.
    {Kind::Button, tasti::kCifrePannello, 7, F2, 120, 2520, D, D, "7"},
    {Kind::Button, tasti::kCifrePannello, 8, F2, 600, 2520, D, D, "8"},
    {Kind::Button, tasti::kCifrePannello, 9, F2, 1080, 2520, D, D, "9"},
    {Kind::Button, tasti::kOperatori, tasti::operatore::Diviso, F2, 1680, 2520, D, D, "/"},
    {Kind::Button, tasti::kCifrePannello, 4, F2, 120, 3000, D, D, "4"},
    {Kind::Button, tasti::kCifrePannello, 5, F2, 600, 3000, D, D, "5"},
    {Kind::Button, tasti::kCifrePannello, 6, F2, 1080, 3000, D, D, "6"},
    {Kind::Button, tasti::kOperatori, tasti::operatore::Per, F2, 1680, 3000, D, D, "X"},
    {Kind::Button, tasti::kCifrePannello, 1, F2, 120, 3480, D, D, "1"},
    {Kind::Button, tasti::kCifrePannello, 2, F2, 600, 3480, D, D, "2"},
    {Kind::Button, tasti::kCifrePannello, 3, F2, 1080, 3480, D, D, "3"},
    {Kind::Button, tasti::kOperatori, tasti::operatore::Piu, F2, 1680, 3480, D, D, "+", 0, &kBig},
    {Kind::Button, tasti::kCifrePannello, 0, F2, 120, 3960, D, D, "0"},
    {Kind::Button, tasti::kCifrePannello, tasti::cifra_pannello::Virgola, F2, 600, 3960, D, D, ","},
    {Kind::Button, "cancella_uno_f", -1, F2, 1080, 3960, D, D, "<---"},
    {Kind::Button, tasti::kOperatori, tasti::operatore::Meno, F2, 1680, 3960, D, D, "-", 0, &kBig},
    {Kind::Button, tasti::kCifrePannello, tasti::cifra_pannello::DoppioZero, F2, 120, 4440, 495, D, "00"},
    {Kind::Button, tasti::kCifrePannello, tasti::cifra_pannello::TriploZero, F2, 700, 4440, 700, D, "000"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Rpn, F2, 1500, 4440, 800, D, "RP&N", Graphical | Bold, &kBold},
    // Middle column: brackets, decimals, clearing, equals, registers and memories.
    {Kind::Button, tasti::kFunzioni, tasti::funzione::ParentesiAperta, F2, 2280, 2520, 255, 255, "("},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::ParentesiChiusa, F2, 2580, 2520, 255, 255, ")"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Decimali, F2, 2340, 2835, 495, 255, "dec"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Canc, F2, 2280, 3150, 615, 340, "Canc", Graphical},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::CancellaTutto, F2, 2280, 3560, 615, 340, "C/T", Graphical},
    {Kind::Button, "ugual", -1, F2, 2280, 3960, 615, 375, "="},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::PannelloRegistri, F2, 2400, 4440, 495, 255, "reg"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::PannelloMemorie, F2, 2400, 4800, 495, 255, "mem"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Salva, F2, 240, 4860, 855, 255, "sa&lva"},
    {Kind::Button, tasti::kFunzioni, tasti::funzione::Apri, F2, 1320, 4860, 855, 255, "&apri"},

    // Photo album, in place of the formula panel while it is open.
    {Kind::Image, "Image1", -1, "", 780, 1120, 2976, 5064, "", Hidden | Border},
    {Kind::Image, "Image2", -1, "", 3870, 1140, 240, 240, "", Hidden},
    {Kind::Frame, "Frame3", -1, "", 25, 3720, 735, 2160, "..\\foto", Hidden},
    {Kind::Option, "Option1", 0, "Frame3", 120, 240, 495, 255, "1", Checked},
    {Kind::Option, "Option1", 1, "Frame3", 120, 540, 495, 255, "2"},
    {Kind::Option, "Option1", 2, "Frame3", 120, 840, 495, 255, "3"},
    {Kind::Option, "Option1", 3, "Frame3", 120, 1140, 495, 255, "4"},
    {Kind::Option, "Option1", 4, "Frame3", 120, 1440, 495, 255, "5"},
    {Kind::Option, "Option1", 5, "Frame3", 120, 1740, 495, 255, "6"},
    {Kind::Button, "Command4", -1, "", 3850, 1440, 400, 255, "", Hidden, nullptr, kWhite},
    {Kind::VScroll, "VScroll1", -1, "", 3925, 1800, 255, 1935, "", Hidden},
    {Kind::ComboBox, "Combo1", -1, "", 3840, 4200, 495, 315, "", Hidden, nullptr, kGrey, kYellow},
    {Kind::Timer, "Timer3", -1, "", 0, 0, 0, 0, "", Disabled},
    {Kind::Timer, "rilettura", -1, "", 0, 0, 0, 0, "", Disabled},

    // Sheep game, in the photo area. Its labels stay in the left margin,
    // outside the field that the game copies onto the window.
    {Kind::Button, "Command7", -1, "", 3840, 4680, 495, 375, "Sheep", Hidden},
    {Kind::Button, "Command8", -1, "", 60, 3360, 735, 375, "Start", Hidden},
    {Kind::Label, "Label3", -1, "", 30, 1440, 840, 435, "Time elapsed", Hidden | WordWrap},
    {Kind::Label, "Label2", -1, "", 30, 1920, 840, 255, "0.0", Hidden, nullptr, kDarkGrey, kGreen},
    {Kind::Label, "Label4", -1, "", 30, 2400, 840, 435, "Best time", Hidden | WordWrap},
    {Kind::Label, "Label5", -1, "", 30, 2880, 840, 255, "1000.00", Hidden},
    {Kind::Picture, "Picbkg", -1, "", 0, 0, 2970, 5100, "", Hidden},   // 198 x 340 pixels
    {Kind::Picture, "Picbuf", -1, "", 0, 0, 3630, 5745, "", Hidden},   // 242 x 383 pixels
    {Kind::Picture, "Picspr", -1, "", 0, 0, 2400, 1200, "", Hidden},   // 160 x 80 pixels

    // Menu bar.
    {Kind::Menu, "guida", -1, "", 0, 0, 0, 0, "Menu"},
    {Kind::Menu, "Ling", -1, "guida", 0, 0, 0, 0, "&Lingua/Language/Sprache/Idioma"},
    {Kind::Menu, "ita", -1, "Ling", 0, 0, 0, 0, "&Italiano", Checked},
    {Kind::Menu, "deu", -1, "Ling", 0, 0, 0, 0, "&Deutsch"},
    {Kind::Menu, "eng", -1, "Ling", 0, 0, 0, 0, "&English"},
    {Kind::Menu, "spa", -1, "Ling", 0, 0, 0, 0, "E&spa\u00F1ol"},
    {Kind::Menu, "gradi", -1, "guida", 0, 0, 0, 0, "&Gradi"},
    {Kind::Menu, "grde", -1, "gradi", 0, 0, 0, 0, "&decimali", Checked},
    {Kind::Menu, "grna", -1, "gradi", 0, 0, 0, 0, "&\u00B0  '  \""},
    {Kind::Menu, "formato", -1, "guida", 0, 0, 0, 0, "&Formato data"},
    {Kind::Menu, "eur", -1, "formato", 0, 0, 0, 0, "&Europa (31/08/1869)", Checked},
    {Kind::Menu, "usa", -1, "formato", 0, 0, 0, 0, "&USA (08/31/1869)"},
    {Kind::Menu, "separatore", 0, "guida", 0, 0, 0, 0, "-"},
    {Kind::Menu, "uscita", -1, "guida", 0, 0, 0, 0, "&Salva in uscita"},
    {Kind::Menu, "apertura", -1, "guida", 0, 0, 0, 0, "&Carica in apertura"},
    {Kind::Menu, "dirsal", -1, "guida", 0, 0, 0, 0, "Directo&y"},
    {Kind::Menu, "separatore", 1, "guida", 0, 0, 0, 0, "-"},
    {Kind::Menu, "piano", -1, "guida", 0, 0, 0, 0, "Sempre in &primo piano"},
    {Kind::Menu, "reg_s", -1, "guida", 0, 0, 0, 0, "Tape On/Off"},
    {Kind::Menu, "separatore", 2, "guida", 0, 0, 0, 0, "-"},
    {Kind::Menu, "sinistra", -1, "guida", 0, 0, 0, 0, "Gi&ustificato a sinistra"},
    {Kind::Menu, "separatore", 3, "guida", 0, 0, 0, 0, "-"},
    {Kind::Menu, "cal", -1, "guida", 0, 0, 0, 0, "Calen&dario"},
    {Kind::Menu, "separatore", 4, "guida", 0, 0, 0, 0, "-"},
    {Kind::Menu, "gui", -1, "guida", 0, 0, 0, 0, "Guida/&Help"},
    {Kind::Menu, "separatore", 5, "guida", 0, 0, 0, 0, "-"},
    {Kind::Menu, "fine", -1, "guida", 0, 0, 0, 0, "E&xit"},
    {Kind::Menu, "M_colore", -1, "", 0, 0, 0, 0, "Co&lore"},
    {Kind::Menu, "suono", -1, "", 0, 0, 0, 0, "&Suono"},
    {Kind::Menu, "suo1", -1, "suono", 0, 0, 0, 0, "Suono &personale"},
    {Kind::Menu, "suo", -1, "suono", 0, 0, 0, 0, "Suono predefinito di &Windows"},
    {Kind::Menu, "suo2", -1, "suono", 0, 0, 0, 0, "&Nessun suono", Checked},
    {Kind::Menu, "tastiera", -1, "", 0, 0, 0, 0, "&Tastiera"},
    {Kind::Menu, "tasti", -1, "tastiera", 0, 0, 0, 0, "Comandi da &tastiera"},
    {Kind::Menu, "info", -1, "", 0, 0, 0, 0, "&Quorvant"},
    {Kind::Menu, "aiuto", -1, "", 0, 0, 0, 0, "?"},
};

// Properties set after the controls exist, one row per control; form1_apply_extras skips each
// field left at its no-change value. Combo1's sixteen items are the slide intervals that
// applica_impostazioni selects by list index through album::voce_intervallo, so their position
// counts: "15" sits at index 10, because "1" to "10" take indices 0 to 9. VScroll1's minimum of 1
// matches mostra_numero_foto, which raises a photo number of 0 to 1 before setting the bar.
constexpr ControlExtra kExtras[] = {
    {.name = "Timer1", .interval = 1000},
    {.name = "Timer3", .interval = 10000},
    {.name = "rilettura", .interval = 1000},
    {.name = "VScroll1", .min = 1, .max = 10000, .large_change = 10},
    {.name = "Combo1", .items = "1|2|3|4|5|6|7|8|9|10|15|20|30|40|50|60", .combo_style = 2},
    {.name = "Sveglia", .picture = kSvegliaPicture},
    {.name = "Image1", .stretch = true},
    {.name = "Picbkg", .auto_redraw = true},
    {.name = "Picbuf", .auto_redraw = true},
    {.name = "Picspr", .auto_redraw = true},
};
// clang-format on

}  // namespace

// The whole control table in declaration order. The span views static storage, so it stays valid
// after the call.
std::span<const ui::ControlSpec> form1_layout() {
    // The span's length is the table's row count, so adding a row needs no count kept elsewhere.
    return kLayout;
}

// Client width in the table's units. The display band label1 and the RPN frame Frame1 both start
// at x = 0 and are 4380 wide, filling it exactly.
int form1_client_width() {
    return 4380;
}
// Client height. The lowest controls are the two panel frames, which end at 1105 + 5175 = 6280,
// leaving 8 units below them. Image1 ends at 1120 + 5064 = 6184 and Picbuf at 5745.
int form1_client_height() {
    return 6288;
}

// Default font for every row that gives none. form1_apply_extras sets this same object on the
// window.
const ui::Font& form1_font() {
    return kDefault;
}

// The extra-property table that form1_apply_extras walks, viewed over static storage.
std::span<const ControlExtra> form1_extras() {
    return kExtras;
}

// Sizes and decorates the window, then applies kExtras to controls already on the form.
// resource_folder is the base both for the window icon and for any row's picture file.
void form1_apply_extras(ui::Form& form, const std::string& resource_folder) {
    // A small fixed-size window: single border, a minimise box only, every
    // key seen by the window first, repainted from its stored image.
    form.border_style = 1;
    form.min_button = true;
    form.max_button = false;
    form.key_preview = true;
    form.auto_redraw = true;
    // The icon path joins resource_folder and kForm1Icon with one "/" inserted between them.
    form.icon = resource_folder + "/" + kForm1Icon;
    // The window font is set before sizing, and it is the same kDefault that form1_font returns.
    form.set_font(kDefault);
    // The outer size is the client size plus the frame's own thickness, so the client area comes
    // out at 4380 by 6288. border_style is set above, before frame_width and frame_height are
    // read.
    form.set_width(form1_client_width() + form.frame_width());
    form.set_height(form1_client_height() + form.frame_height());

    // Each row is applied on its own, and one row can set several properties of the same control.
    for (const ControlExtra& e : kExtras) {
        // Looked up by name and index. A control the form does not hold leaves its row without
        // effect and raises no error.
        ui::Control* c = form.find(e.name, e.index);
        if (!c) continue;
        // Only a positive interval is applied. Timer1 and rilettura get 1000 and Timer3 gets
        // 10000; all three start Disabled in the layout.
        if (e.interval > 0) c->set_interval(e.interval);
        // The range is applied only when either end is non-zero. A row with min and max both 0
        // keeps the control's own range; VScroll1 gets 1 to 10000.
        if (e.min != 0 || e.max != 0) {
            // Both ends are set together, so the control never keeps one end from its old range.
            c->min = e.min;
            c->max = e.max;
        }
        // Applied only when positive; VScroll1 moves 10 photos per large step.
        if (e.large_change > 0) c->large_change = e.large_change;
        // Applied for any value of 0 or more, so a row that leaves the style alone must hold a
        // negative value here.
        if (e.combo_style >= 0) c->combo_style = e.combo_style;
        // Splits the '|'-separated list and adds each piece in order; an empty list adds nothing.
        // Trace of "1|2|3": "1" is added and the view becomes "2|3", then "2" is added and it
        // becomes "3". find then gives npos, "3" is added whole and the view empties, ending the
        // loop. A doubled bar adds an empty item, while a trailing bar adds none.
        for (std::string_view items = e.items; !items.empty();) {
            const auto bar = items.find('|');
            // substr(0, npos) takes the rest of the view, so the last piece needs no special case.
            c->add_item(std::string(items.substr(0, bar)));
            // The view is emptied rather than sliced when no bar is left, because npos + 1 wraps
            // to 0 and substr(0) would return the whole view and loop forever.
            items = bar == std::string_view::npos ? std::string_view{} : items.substr(bar + 1);
        }
        // A picture is set only when the row names one, that is when its first character is not
        // the terminator. The Sveglia key gets kSvegliaPicture this way, and its layout row is
        // marked Graphical.
        if (*e.picture) c->set_picture(resource_folder + "/" + e.picture);
        // Set for Image1, the album's photo in its 2976 by 5064 box.
        if (e.stretch) c->stretch = true;
        // Set for the sheep game's three hidden pictures Picbkg, Picbuf and Picspr, which the
        // window also draws with auto-redraw on.
        if (e.auto_redraw) c->auto_redraw = true;
    }
}

}  // namespace calc
