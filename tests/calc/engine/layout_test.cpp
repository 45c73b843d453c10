// The main window's layout table, checked control by control against
// hand-written expectations: every key in its place with its caption, font and
// visibility, the roles and colours of the special keys, the menu tree, and
// the geometry rules (unique names, children inside their containers).
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "calc/engine/form1_layout.h"
#include "platform/ui/form.h"

namespace {

using ui::Kind;

enum class Fnt { Def, Bold, Big, Term, TermBold, Wing, Italic, Under };

ui::Font font_of(Fnt f) {
    switch (f) {
        case Fnt::Def:
            return {"MS Sans Serif", 7.8};
        case Fnt::Bold:
            return {"MS Sans Serif", 7.8, true};
        case Fnt::Big:
            return {"MS Sans Serif", 12};
        case Fnt::Term:
            return {"Terminal", 7.2};
        case Fnt::TermBold:
            return {"Terminal", 4.8, true};
        case Fnt::Wing:
            return {"Wingdings", 8.4, true};
        case Fnt::Italic:
            return {"MS Sans Serif", 7.8, false, true};
        case Fnt::Under:
            return {"MS Sans Serif", 7.8, false, false, true};
    }
    return {};
}

constexpr int kAny = -1;  // a place or size the window's description leaves open

struct Expected {
    Kind kind;
    const char* name;
    int index;
    const char* parent;  // "" for the window itself
    int left, top, width, height;
    const char* caption;  // nullptr: not fixed
    bool shown;
    Fnt font = Fnt::Def;
};

constexpr bool S = true, X = false;  // shown / hidden at start
constexpr Kind B = Kind::Button, L = Kind::Label, T = Kind::TextBox;

// Display band and the window-level controls.
const Expected kBand[] = {
    {L, "label1", -1, "", 0, 0, 4380, 1100, "", S},
    {L, "indica", -1, "", 30, 0, 255, 220, "E", S},
    {L, "slv", -1, "", 210, 0, 255, 220, "", S},
    {L, "indgr", -1, "", 460, 0, 255, 255, "D", S},
    {B, "Sveglia", -1, "", 740, 0, 250, 250, "", S},
    {B, "command5", 27, "", 3500, 30, 465, 195, "", X},
    {B, "command5", 55, "", 4100, 20, 160, 195, "", S},
    {L, "controll", -1, "", 3840, 120, 250, 250, "", S, Fnt::Italic},
    {L, "visualizzatore", -1, "", 60, 240, 3700, 375, "", S, Fnt::Bold},
    {L, "finestra1", -1, "", 120, 240, 735, 255, "", X},
    {L, "mantissa", -1, "", 240, 240, 2820, 375, "", X},
    {L, "indicatore", -1, "", 2880, 345, 240, 255, "E", X},
    {L, "esponente", -1, "", 3120, 240, 615, 375, "", X},
    {L, "nom_giorno", -1, "", 3800, 340, 460, 255, "", X},
    {T, "display", -1, "", 60, 240, 4200, 360, "", X},
    {T, "risultat", -1, "", 660, 640, 3000, 310, " ", X},
    {Kind::Picture, "Picture1", -1, "", 3840, 600, 480, 480, "", S},
    {B, "command5", 26, "Picture1", 0, 120, 495, 255, "Stop", X},
    {L, "fin_data", -1, "", 60, 675, 1095, 255, "", X},
    {L, "movimento", -1, "", 1200, 675, 2100, 255, "", X},
    {L, "fin_n", -1, "", 3360, 675, 400, 255, "", X},
    {L, "an", -1, "", 120, 720, 255, 255, "P", S},
    {B, "Registratore", -1, "", 3960, 720, 255, 255, "R", S},
    {L, "portabarra", -1, "", 120, 960, 1940, 110, "", X},
    {L, "barra", -1, "", 124, 996, 15, 38, "", X},
    {L, "portabarra1", -1, "", 2344, 960, 1420, 110, "", X},
    {L, "barra1", -1, "", 2350, 996, 15, 38, "", X},
    {Kind::Frame, "Frame1", -1, "", 0, 1105, 4380, 5175, "", X},
    {Kind::Frame, "Frame2", -1, "", 0, 1105, 4360, 5175, "", X},
};

// RPN panel: keys 540 x 395 unless stated.
const char* const P1 = "Frame1";
const Expected kRpn[] = {
    {B, "numero_periodi", -1, P1, 120, 240, 540, 395, "n", S},
    {B, "interesse", -1, P1, 720, 240, 540, 395, "i", S},
    {B, "valore_attuale", -1, P1, 1320, 240, 540, 395, "tan", S},
    {B, "movimenti_periodici", -1, P1, 1920, 240, 540, 395, "per", S},
    {B, "valore_futuro", -1, P1, 2520, 240, 540, 395, "fut", S},
    {B, "ammortamento", -1, P1, 3120, 240, 540, 395, "&Amm", S},
    {B, "command5", 0, P1, 3720, 240, 495, 300, "&TRI", S},
    {B, "command5", 2, P1, 3720, 570, 495, 300, "&CAL", S},
    {B, "tasto", 4, P1, 120, 840, 540, 395, "%T", S},
    {B, "tasto", 5, P1, 720, 840, 540, 395, "D%", S},
    {B, "tasto", 6, P1, 1320, 840, 540, 395, "%", S},
    {B, "tasto", 7, P1, 1920, 840, 540, 395, "1&/x", S},
    {B, "anticipati", -1, P1, 2520, 840, 540, 395, "ANT", S},
    {B, "command5", 29, P1, 3120, 840, 540, 395, "&LEA", S},
    {B, "command5", 1, P1, 3720, 890, 495, 300, "&FIN", S},
    {B, "Command6", -1, P1, 3720, 1200, 495, 255, "K", S},
    {B, "tasto", 8, P1, 120, 1320, 540, 395, "&y^x", S},
    {B, "tasto", 9, P1, 720, 1320, 540, 395, "&e^x", S},
    {B, "tasto", 10, P1, 1320, 1320, 540, 395, "/\xC2\xAF&x", S},
    {B, "tasto", 11, P1, 1920, 1320, 540, 395, "L&n", S},
    {B, "tasto", 12, P1, 2520, 1320, 540, 395, "Lo&g", S},
    {B, "command5", 10, P1, 3120, 1420, 510, 240, "c.gra", S},
    {B, "apri_f", -1, P1, 3720, 1470, 495, 400, "f&un", S, Fnt::Bold},
    {B, "command5", 11, P1, 3120, 1700, 510, 240, "c.rad", S},
    {B, "off", -1, P1, 120, 1800, 540, 395, "OFF", S, Fnt::Bold},
    {B, "tasto", 16, P1, 720, 1800, 540, 395, "ULT", S},
    {B, "tasto", 15, P1, 1320, 1800, 540, 395, "GIU", S},
    {B, "tasto", 14, P1, 1920, 1800, 540, 395, "x-y", S},
    {B, "decimali", -1, P1, 2505, 1800, 540, 395, "&dec", S},
    {B, "command5", 23, P1, 3720, 1920, 495, 280, "/\\", S, Fnt::Under},
    {B, "command5", 30, P1, 3120, 1980, 510, 240, "'\"/d", S},
    {B, "command5", 31, P1, 3120, 2250, 510, 240, "d/'\"", S},
    {B, "command5", 16, P1, 120, 2280, 540, 395, "Mem", S},
    {B, "command5", 17, P1, 720, 2280, 540, 395, "Ric", S},
    {B, "tasto", 13, P1, 1320, 2280, 540, 395, "Can", S},
    {B, "command5", 18, P1, 2070, 2295, 735, 255, "copia", S},
    {B, "command5", 19, P1, 2070, 2625, 735, 255, "incolla", S},
    {B, "command5", 3, P1, 3720, 2240, 495, 280, "M&is", S},
    {B, "command5", 4, P1, 3720, 2540, 510, 280, "C&v", S},
    {B, "command5", 57, P1, 3720, 2840, 510, 280, "Vett", S},
    {B, "command5", 6, P1, 3720, 3140, 510, 280, "Sis", S},
    {B, "command5", 5, P1, 3720, 3440, 510, 280, "E&q", S},
    {B, "command5", 58, P1, 3720, 3740, 510, 280, "Mat", S},
    {B, "command5", 7, P1, 3720, 4050, 495, 280, "&mem", S},
    {B, "command5", 8, P1, 3720, 4360, 495, 280, "&reg", S},
    {B, "command5", 9, P1, 3720, 4680, 495, 375, "n&ote", S},
    {B, "Command1", 7, P1, 120, 2760, 375, 375, "7", S},
    {B, "Command1", 8, P1, 600, 2760, 375, 375, "8", S},
    {B, "Command1", 9, P1, 1080, 2760, 375, 375, "9", S},
    {B, "tasto", 3, P1, 1560, 2760, 375, 375, "/", S},
    {B, "Command1", 4, P1, 120, 3240, 375, 375, "4", S},
    {B, "Command1", 5, P1, 600, 3240, 375, 375, "5", S},
    {B, "Command1", 6, P1, 1080, 3240, 375, 375, "6", S},
    {B, "tasto", 2, P1, 1560, 3240, 375, 375, "X", S},
    {B, "Command1", 1, P1, 120, 3720, 375, 375, "1", S},
    {B, "Command1", 2, P1, 600, 3720, 375, 375, "2", S},
    {B, "Command1", 3, P1, 1080, 3720, 375, 375, "3", S},
    {B, "tasto", 1, P1, 1560, 3720, 375, 375, "+", S, Fnt::Big},
    {B, "Command1", 0, P1, 120, 4200, 375, 375, "0", S},
    {B, "Command1", 10, P1, 600, 4200, 375, 375, ",", S},
    {B, "command5", 28, P1, 1080, 4200, 375, 375, "<---", S},
    {B, "tasto", 0, P1, 1560, 4200, 375, 375, "-", S, Fnt::Big},
    {B, "command5", 20, P1, 2960, 2600, 495, 375, "esp", S},
    {B, "command5", 21, P1, 2960, 3040, 495, 375, "SCI", S},
    {B, "tasto", 17, P1, 2000, 2980, 420, 375, "int", S},
    {B, "tasto", 18, P1, 2460, 2980, 420, 375, "fra", S},
    {B, "Command1", 13, P1, 2080, 3440, 320, 320, "A", S},
    {B, "Command1", 14, P1, 2440, 3440, 320, 320, "B", S},
    {B, "Command1", 15, P1, 2080, 3780, 320, 320, "C", S},
    {B, "Command1", 16, P1, 2440, 3780, 320, 320, "D", S},
    {B, "entra", -1, P1, 2880, 3480, 615, 1065, "ENT", S},
    {B, "Command1", 11, P1, 120, 4680, 495, 375, "00", S},
    {B, "Command1", 12, P1, 720, 4680, 735, 375, "000", S},
    {B, "command5", 22, P1, 1560, 4680, 495, 375, "CaS", S},
    {B, "carica", -1, P1, 2160, 4680, 615, 375, "apri", S},
    {B, "salva", -1, P1, 2880, 4680, 715, 375, "salva", S},
    // Shown only by the CAL, FIN, TRI and leasing layouts.
    {B, "Pasqua", -1, P1, 2760, 840, 855, 375, "Pasqua", X},
    {B, "command5", 25, P1, 3240, 240, 410, 375, "c/a", X},
    {B, "command5", 24, P1, 3240, 240, 375, 495, "&S", X},
    {B, "tasto", 19, P1, 2160, 4200, 375, 375, ":", X, Fnt::Bold},
    {L, "calend", -1, P1, 1680, 240, 1815, 420, "", X},
    {B, "command2", 17, P1, 120, 240, 540, 320, "hSen", X},
    {B, "command2", 18, P1, 1320, 240, 540, 320, "hTa", X},
    {B, "command2", 6, P1, 1920, 240, 540, 320, "Cota", X},
    {B, "command2", 19, P1, 2520, 240, 540, 320, "Sec", X},
    {B, "command2", 5, P1, 3120, 240, 540, 320, "Csc", X},
    {B, "command2", 4, P1, 120, 600, 540, 320, "aSen", X},
    {B, "command2", 11, P1, 120, 600, 540, 320, "haSe", X},
    {B, "command2", 0, P1, 720, 600, 540, 320, "aCos", X},
    {B, "command2", 12, P1, 1320, 600, 540, 320, "haTa", X},
    {B, "command2", 1, P1, 1920, 600, 540, 320, "aCot", X},
    {B, "command2", 3, P1, 2520, 600, 540, 320, "aSec", X},
    {B, "command2", 2, P1, 3120, 600, 540, 320, "aCsc", X},
    {B, "command2", 13, P1, 720, 960, 540, 320, "hCos", X},
    {B, "command2", 15, P1, 1920, 960, 540, 320, "hCt", X},
    {B, "command2", 16, P1, 2520, 960, 540, 320, "hSec", X},
    {B, "command2", 14, P1, 3120, 960, 540, 320, "hCsc", X},
    {B, "command2", 8, P1, 720, 1320, 540, 320, "haCo", X},
    {B, "command2", 9, P1, 1920, 1320, 540, 320, "haCt", X},
    {B, "command2", 10, P1, 2520, 1320, 540, 320, "haSc", X},
    {B, "command2", 7, P1, 3120, 1320, 540, 320, "haCs", X},
    {Kind::Timer, "Timer1", -1, P1, kAny, kAny, kAny, kAny, nullptr, S},
};

// Formula panel.
const char* const P2 = "Frame2";
const Expected kFormula[] = {
    {B, "funzione", 0, P2, 120, 240, 495, 280, "Sen", S},
    {B, "funzione", 1, P2, 640, 240, 495, 280, "Cos", S},
    {B, "funzione", 2, P2, 1170, 240, 495, 280, "Tan", S},
    {B, "funzione", 3, P2, 1700, 240, 495, 280, "cTa", S},
    {B, "funzione", 4, P2, 2240, 240, 495, 280, "Sec", S},
    {B, "funzione", 5, P2, 2760, 240, 495, 280, "Csc", S},
    {T, "livel", -1, P2, 3360, 240, 310, 285, nullptr, S},
    {B, "command5", 39, P2, 3720, 240, 255, 255, "\xC3\xA1", S, Fnt::Wing},
    {B, "command5", 40, P2, 4020, 240, 255, 255, "\xC3\xA2", S, Fnt::Wing},
    {B, "funzione", 6, P2, 120, 600, 495, 280, "aSe", S},
    {B, "funzione", 7, P2, 640, 600, 495, 280, "aCo", S},
    {B, "funzione", 8, P2, 1170, 600, 495, 280, "aTa", S},
    {B, "funzione", 9, P2, 1700, 600, 495, 280, "aCt", S},
    {B, "funzione", 10, P2, 2240, 600, 495, 280, "aSc", S},
    {B, "funzione", 11, P2, 2760, 600, 495, 280, "aCsc", S},
    {B, "command5", 41, P2, 3360, 600, 375, 255, "&rad", S},
    {B, "command5", 42, P2, 3840, 600, 375, 255, " pi", S},
    {B, "funzione", 12, P2, 120, 960, 495, 280, "hSe", S},
    {B, "funzione", 13, P2, 640, 960, 495, 280, "hCo", S},
    {B, "funzione", 14, P2, 1170, 960, 495, 280, "hTa", S},
    {B, "funzione", 15, P2, 1700, 960, 495, 280, "hCt", S},
    {B, "funzione", 16, P2, 2240, 960, 495, 280, "hSc", S},
    {B, "funzione", 17, P2, 2760, 960, 495, 280, "hCs", S},
    {B, "command5", 43, P2, 3360, 960, 375, 255, "&int", S},
    {B, "command5", 44, P2, 3840, 960, 375, 255, "&der", S},
    {B, "funzione", 18, P2, 120, 1320, 495, 280, "haS", S},
    {B, "funzione", 19, P2, 640, 1320, 495, 280, "haC", S},
    {B, "funzione", 20, P2, 1170, 1320, 495, 280, "haT", S},
    {B, "funzione", 21, P2, 1700, 1320, 495, 280, "haCt", S},
    {B, "funzione", 22, P2, 2240, 1320, 495, 280, "haSc", S},
    {B, "funzione", 23, P2, 2760, 1320, 495, 280, "haCs", S},
    {B, "command5", 45, P2, 3360, 1320, 375, 255, "&gra", S},
    {B, "command5", 46, P2, 3840, 1320, 375, 255, "&sis", S},
    {B, "funzione", 24, P2, 120, 1680, 495, 280, "^", S},
    {B, "funzione", 25, P2, 640, 1680, 495, 280, "e^", S},
    {B, "funzione", 26, P2, 1170, 1680, 495, 280, "/\xC2\xAF", S},
    {B, "funzione", 27, P2, 1700, 1680, 495, 280, "Ln", S},
    {B, "funzione", 28, P2, 2240, 1680, 495, 280, "Log", S},
    {B, "funzione", 30, P2, 2760, 1680, 495, 280, "%", S},
    {B, "command5", 47, P2, 3360, 1680, 375, 255, "&K", S},
    {B, "command5", 48, P2, 3840, 1680, 375, 255, "&mat", S},
    {B, "command5", 12, P2, 720, 2000, 530, 240, "RcRg", S, Fnt::Term},
    {B, "command5", 14, P2, 1320, 2000, 530, 240, "RcDw", S, Fnt::TermBold},
    {B, "funzione", 31, P2, 1920, 2000, 460, 240, "INT", S},
    {B, "command5", 56, P2, 2720, 2000, 300, 210, "w1", S, Fnt::TermBold},
    {B, "command5", 50, P2, 3080, 2000, 225, 210, "w", S, Fnt::TermBold},
    {B, "command5", 49, P2, 3360, 2000, 950, 260, "registri", S},
    {B, "command5", 54, P2, 120, 2040, 495, 375, "OFF", S, Fnt::Bold},
    {B, "command5", 13, P2, 720, 2240, 530, 240, "MemR", S, Fnt::Term},
    {B, "command5", 15, P2, 1320, 2240, 530, 240, "StDw", S, Fnt::TermBold},
    {B, "funzione", 29, P2, 1920, 2240, 460, 240, "FRA", S},
    {B, "funzione", 32, P2, 2480, 2240, 460, 255, "ABS", S},
    {B, "registro", 0, P2, 3000, 2280, 285, 285, "w", S},
    {B, "registro", 1, P2, 3000, 2640, 285, 285, "A", S},
    {B, "registro", 2, P2, 3000, 3000, 285, 285, "B", S},
    {B, "registro", 3, P2, 3000, 3360, 285, 285, "C", S},
    {B, "registro", 4, P2, 3000, 3720, 285, 285, "D", S},
    {B, "registro", 5, P2, 3000, 4080, 285, 285, "F", S},
    {B, "registro", 6, P2, 3000, 4440, 285, 285, "G", S},
    {B, "registro", 7, P2, 3000, 4800, 285, 285, "H", S},
    {T, "val_x", 0, P2, 3300, 2280, 975, 285, nullptr, S},
    {T, "val_x", 1, P2, 3300, 2640, 975, 285, nullptr, S},
    {T, "val_x", 2, P2, 3300, 3000, 975, 285, nullptr, S},
    {T, "val_x", 3, P2, 3300, 3360, 975, 285, nullptr, S},
    {T, "val_x", 4, P2, 3300, 3720, 975, 285, nullptr, S},
    {T, "val_x", 5, P2, 3300, 4080, 975, 285, nullptr, S},
    {T, "val_x", 6, P2, 3300, 4440, 975, 285, nullptr, S},
    {T, "val_x", 7, P2, 3300, 4800, 975, 285, nullptr, S},
    {T, "mem_inv", -1, P2, 3300, 2280, 1080, 2840, nullptr, X},
    {B, "command3", 7, P2, 120, 2520, 375, 375, "7", S},
    {B, "command3", 8, P2, 600, 2520, 375, 375, "8", S},
    {B, "command3", 9, P2, 1080, 2520, 375, 375, "9", S},
    {B, "operatore", 0, P2, 1680, 2520, 375, 375, "/", S},
    {B, "command3", 4, P2, 120, 3000, 375, 375, "4", S},
    {B, "command3", 5, P2, 600, 3000, 375, 375, "5", S},
    {B, "command3", 6, P2, 1080, 3000, 375, 375, "6", S},
    {B, "operatore", 1, P2, 1680, 3000, 375, 375, "X", S},
    {B, "command3", 1, P2, 120, 3480, 375, 375, "1", S},
    {B, "command3", 2, P2, 600, 3480, 375, 375, "2", S},
    {B, "command3", 3, P2, 1080, 3480, 375, 375, "3", S},
    {B, "operatore", 2, P2, 1680, 3480, 375, 375, "+", S, Fnt::Big},
    {B, "command3", 0, P2, 120, 3960, 375, 375, "0", S},
    {B, "command3", 10, P2, 600, 3960, 375, 375, ",", S},
    {B, "cancella_uno_f", -1, P2, 1080, 3960, 375, 375, "<---", S},
    {B, "operatore", 3, P2, 1680, 3960, 375, 375, "-", S, Fnt::Big},
    {B, "command3", 11, P2, 120, 4440, 495, 375, "00", S},
    {B, "command3", 12, P2, 700, 4440, 700, 375, "000", S},
    {B, "command5", 51, P2, 1500, 4440, 800, 375, "RP&N", S, Fnt::Bold},
    {B, "command5", 32, P2, 2280, 2520, 255, 255, "(", S},
    {B, "command5", 33, P2, 2580, 2520, 255, 255, ")", S},
    {B, "command5", 34, P2, 2340, 2835, 495, 255, "dec", S},
    {B, "command5", 35, P2, 2280, 3150, 615, 340, "Canc", S},
    {B, "command5", 36, P2, 2280, 3560, 615, 340, "C/T", S},
    {B, "ugual", -1, P2, 2280, 3960, 615, 375, "=", S},
    {B, "command5", 37, P2, 2400, 4440, 495, 255, "reg", S},
    {B, "command5", 38, P2, 2400, 4800, 495, 255, "mem", S},
    {B, "command5", 52, P2, 240, 4860, 855, 255, "sa&lva", S},
    {B, "command5", 53, P2, 1320, 4860, 855, 255, "&apri", S},
};

// Photo album and sheep game: hidden until the photo area opens; the places
// the photo viewer fixes are checked, the rest only for presence.
const Expected kHidden[] = {
    {Kind::Image, "Image1", -1, "", 780, kAny, 2976, 5064, nullptr, X},
    {Kind::Image, "Image2", -1, "", 3870, 1140, kAny, kAny, nullptr, X},
    {Kind::Frame, "Frame3", -1, "", 25, 3720, kAny, kAny, "..\\foto", X},
    {Kind::Option, "Option1", 0, "Frame3", kAny, kAny, kAny, kAny, "1", S},
    {Kind::Option, "Option1", 1, "Frame3", kAny, kAny, kAny, kAny, "2", S},
    {Kind::Option, "Option1", 2, "Frame3", kAny, kAny, kAny, kAny, "3", S},
    {Kind::Option, "Option1", 3, "Frame3", kAny, kAny, kAny, kAny, "4", S},
    {Kind::Option, "Option1", 4, "Frame3", kAny, kAny, kAny, kAny, "5", S},
    {Kind::Option, "Option1", 5, "Frame3", kAny, kAny, kAny, kAny, "6", S},
    {Kind::ComboBox, "Combo1", -1, "", 3840, 4200, kAny, kAny, nullptr, X},
    {B, "Command4", -1, "", 3850, 1440, 400, 255, nullptr, X},
    {Kind::VScroll, "VScroll1", -1, "", 3925, 1800, 255, 1935, nullptr, X},
    {Kind::Timer, "Timer3", -1, "", kAny, kAny, kAny, kAny, nullptr, S},
    {B, "Command7", -1, "", kAny, kAny, kAny, kAny, "Sheep", X},
    {B, "Command8", -1, "", kAny, kAny, kAny, kAny, "Start", X},
    {L, "Label2", -1, "", kAny, kAny, kAny, kAny, "0.0", X},
    {L, "Label3", -1, "", kAny, kAny, kAny, kAny, "Time elapsed", X},
    {L, "Label4", -1, "", kAny, kAny, kAny, kAny, "Best time", X},
    {L, "Label5", -1, "", kAny, kAny, kAny, kAny, "1000.00", X},
    {Kind::Picture, "Picbkg", -1, "", kAny, kAny, kAny, kAny, nullptr, X},
    {Kind::Picture, "Picbuf", -1, "", kAny, kAny, kAny, kAny, nullptr, X},
    {Kind::Picture, "Picspr", -1, "", kAny, kAny, kAny, kAny, nullptr, X},
};

std::string where(const char* name, int index) {
    return index < 0 ? std::string(name) : std::string(name) + "(" + std::to_string(index) + ")";
}

class Form1Layout : public ::testing::Test {
  protected:
    void SetUp() override { form.build(calc::form1_layout()); }
    ui::Form form{"form1"};
};

void check_rows(ui::Form& form, const Expected* rows, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const Expected& e = rows[i];
        SCOPED_TRACE(where(e.name, e.index));
        ui::Control* c = form.find(e.name, e.index);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name(), e.name);  // the name as the window's code spells it
        EXPECT_EQ(c->kind(), e.kind);
        const std::string parent = c->container() ? c->container()->name() : "";
        EXPECT_EQ(parent, e.parent);
        if (e.left != kAny) {
            EXPECT_EQ(c->left(), e.left);
        }
        if (e.top != kAny) {
            EXPECT_EQ(c->top(), e.top);
        }
        if (e.width != kAny) {
            EXPECT_EQ(c->width(), e.width);
        }
        if (e.height != kAny) {
            EXPECT_EQ(c->height(), e.height);
        }
        if (e.caption) {
            const bool has_text = e.kind == Kind::TextBox || e.kind == Kind::ComboBox;
            EXPECT_EQ(has_text ? c->text() : c->caption(), e.caption);
        }
        EXPECT_EQ(c->visible(), e.shown);
        EXPECT_EQ(c->font(), font_of(e.font));
    }
}

TEST_F(Form1Layout, DisplayBandControlsInTheirPlaces) {
    check_rows(form, kBand, std::size(kBand));
}

TEST_F(Form1Layout, RpnPanelKeysInTheirPlaces) {
    check_rows(form, kRpn, std::size(kRpn));
}

TEST_F(Form1Layout, FormulaPanelKeysInTheirPlaces) {
    check_rows(form, kFormula, std::size(kFormula));
}

TEST_F(Form1Layout, PhotoAlbumAndSheepGameStartHidden) {
    check_rows(form, kHidden, std::size(kHidden));
    // The first folder is the one chosen at start; the timers are off.
    EXPECT_EQ(form.c("Option1", 0).value(), 1);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(form.c("Option1", i).value(), 0) << i;
    EXPECT_FALSE(form.c("Timer1").enabled());
    EXPECT_FALSE(form.c("Timer3").enabled());
}

// Every control of the window is one of the rows above: nothing missing,
// nothing extra.
TEST_F(Form1Layout, HoldsExactlyTheExpectedControls) {
    std::set<std::pair<std::string, int>> expected;
    for (const auto& table :
         {std::span<const Expected>(kBand), std::span<const Expected>(kRpn),
          std::span<const Expected>(kFormula), std::span<const Expected>(kHidden)})
        for (const Expected& e : table)
            expected.insert({e.name, e.index});
    std::set<std::pair<std::string, int>> built;
    for (const auto& c : form.controls())
        if (c->kind() != Kind::Menu) built.insert({c->name(), c->index()});
    for (const auto& [name, index] : expected)
        EXPECT_EQ(built.count({name, index}), 1u) << "missing " << where(name.c_str(), index);
    for (const auto& [name, index] : built)
        EXPECT_EQ(expected.count({name, index}), 1u) << "unexpected " << where(name.c_str(), index);
}

TEST_F(Form1Layout, DefaultCancelAndGraphicalKeys) {
    EXPECT_EQ(form.default_button(), &form.c("entra"));
    EXPECT_EQ(form.cancel_button(), &form.c("off"));

    const std::set<std::pair<std::string, int>> graphical = {
        {"off", -1},      {"command5", 54}, {"tasto", 13},  {"tasto", 12},    {"tasto", 19},
        {"command5", 35}, {"command5", 36}, {"apri_f", -1}, {"command5", 51}, {"Sveglia", -1}};
    for (const auto& c : form.controls()) {
        if (c->kind() != Kind::Button) continue;
        SCOPED_TRACE(where(c->name().c_str(), c->index()));
        EXPECT_EQ(c->graphical(), graphical.count({c->name(), c->index()}) == 1);
        EXPECT_EQ(c->is_default, c->name() == "entra");
        EXPECT_EQ(c->is_cancel, c->name() == "off");
    }
}

TEST_F(Form1Layout, SpecialControlsCarryTheirStyle) {
    const ui::Control& risultat = form.c("risultat");
    EXPECT_EQ(risultat.fore_color(), 0x00FF00);  // green
    EXPECT_EQ(risultat.back_color(), 0x000000);  // on black
    EXPECT_EQ(risultat.alignment(), ui::Align::Right);
    EXPECT_TRUE(risultat.locked);

    const ui::Control& livel = form.c("livel");
    EXPECT_EQ(livel.back_color(), 0x000000);
    EXPECT_GE(livel.fore_color() & 0xFF, 0xC0);  // light text: every channel bright
    EXPECT_GE((livel.fore_color() >> 8) & 0xFF, 0xC0);
    EXPECT_GE((livel.fore_color() >> 16) & 0xFF, 0xC0);
    EXPECT_TRUE(livel.locked);

    EXPECT_EQ(form.c("finestra1").fore_color(), 0x0000FF);  // red
    EXPECT_EQ(form.c("visualizzatore").alignment(), ui::Align::Right);

    const ui::Control& display = form.c("display");
    EXPECT_TRUE(display.multiline);
    EXPECT_EQ(display.scroll_bars, 2);
    EXPECT_TRUE(form.c("mem_inv").multiline);

    // The photo viewer's colours: a white number key, a grey list with yellow text.
    EXPECT_EQ(form.c("Command4").back_color(), 0xFFFFFF);
    EXPECT_EQ(form.c("Combo1").back_color(), 0xC0C0C0);
    EXPECT_EQ(form.c("Combo1").fore_color(), 0x00FFFF);
}

TEST(Form1LayoutTable, NamesAreUniquePerIndex) {
    std::map<std::pair<std::string, int>, int> seen;
    for (const ui::ControlSpec& row : calc::form1_layout()) {
        std::string lower = row.name;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const int count = ++seen[std::make_pair(lower, row.index)];
        EXPECT_EQ(count, 1) << where(row.name, row.index);
    }
}

TEST(Form1LayoutTable, ClientAreaAndFont) {
    EXPECT_EQ(calc::form1_client_width(), 4380);
    EXPECT_EQ(calc::form1_client_height(), 6288);
    EXPECT_EQ(calc::form1_font(), font_of(Fnt::Def));
}

// Every control lies inside its container (the window's client area for the
// window-level ones). Two controls overhang by design and are clipped there:
// the Stop key in its 480-twip picture box and the lower-register box on the
// right edge of the 4360-twip formula panel.
TEST_F(Form1Layout, ChildrenLieInsideTheirContainers) {
    const std::map<std::pair<std::string, int>, int> overhang_right = {{{"command5", 26}, 15},
                                                                       {{"mem_inv", -1}, 20}};
    for (const auto& c : form.controls()) {
        if (c->kind() == Kind::Menu || c->kind() == Kind::Timer) continue;
        SCOPED_TRACE(where(c->name().c_str(), c->index()));
        const int cw = c->container() ? c->container()->width() : calc::form1_client_width();
        const int ch = c->container() ? c->container()->height() : calc::form1_client_height();
        auto it = overhang_right.find({c->name(), c->index()});
        const int allowed = it == overhang_right.end() ? 0 : it->second;
        EXPECT_GT(c->width(), 0);
        EXPECT_GT(c->height(), 0);
        EXPECT_GE(c->left(), 0);
        EXPECT_GE(c->top(), 0);
        if (allowed > 0)
            EXPECT_EQ(c->left() + c->width() - cw, allowed);
        else
            EXPECT_LE(c->left() + c->width(), cw);
        EXPECT_LE(c->top() + c->height(), ch);
    }
}

struct ExpectedMenu {
    const char* name;
    const char* parent;
    const char* caption;
    bool checked = false;
};

// The menu bar in menu order; "-" rows are separators.
const ExpectedMenu kMenus[] = {
    {"guida", "", "Menu"},
    {"Ling", "guida", "&Lingua/Language/Sprache/Idioma"},
    {"ita", "Ling", "&Italiano", true},
    {"deu", "Ling", "&Deutsch"},
    {"eng", "Ling", "&English"},
    {"spa", "Ling", "E&spa\xC3\xB1ol"},
    {"gradi", "guida", "&Gradi"},
    {"grde", "gradi", "&decimali", true},
    {"grna", "gradi", "&\xC2\xB0  '  \""},
    {"formato", "guida", "&Formato data"},
    {"eur", "formato", "&Europa (31/08/1869)", true},
    {"usa", "formato", "&USA (08/31/1869)"},
    {"-", "guida", "-"},
    {"uscita", "guida", "&Salva in uscita"},
    {"apertura", "guida", "&Carica in apertura"},
    {"dirsal", "guida", "Directo&y"},
    {"-", "guida", "-"},
    {"piano", "guida", "Sempre in &primo piano"},
    {"reg_s", "guida", "Tape On/Off"},
    {"-", "guida", "-"},
    {"sinistra", "guida", "Gi&ustificato a sinistra"},
    {"-", "guida", "-"},
    {"cal", "guida", "Calen&dario"},
    {"-", "guida", "-"},
    {"gui", "guida", "Guida/&Help"},
    {"-", "guida", "-"},
    {"fine", "guida", "E&xit"},
    {"M_colore", "", "Co&lore"},
    {"suono", "", "&Suono"},
    {"suo1", "suono", "Suono &personale"},
    {"suo", "suono", "Suono predefinito di &Windows"},
    {"suo2", "suono", "&Nessun suono", true},
    {"tastiera", "", "&Tastiera"},
    {"tasti", "tastiera", "Comandi da &tastiera"},
    {"info", "", "&Quorvant"},
    {"aiuto", "", "?"},
};

TEST_F(Form1Layout, MenuBarInMenuOrder) {
    std::vector<const ui::Control*> menus;
    for (const auto& c : form.controls())
        if (c->kind() == Kind::Menu) menus.push_back(c.get());
    ASSERT_EQ(menus.size(), std::size(kMenus));
    for (std::size_t i = 0; i < menus.size(); ++i) {
        const ExpectedMenu& e = kMenus[i];
        const ui::Control& m = *menus[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.name);
        if (std::string(e.name) == "-")
            EXPECT_TRUE(m.separator());
        else
            EXPECT_EQ(m.name(), e.name);
        EXPECT_EQ(m.caption(), e.caption);
        EXPECT_EQ(m.container() ? m.container()->name() : "", e.parent);
        EXPECT_EQ(m.checked(), e.checked);
        EXPECT_TRUE(m.visible());
        EXPECT_TRUE(m.enabled());
    }
    // The state-file path is appended after the item's first 11 characters,
    // so its own caption must stay the 9 characters "Directo&y".
    EXPECT_EQ(form.c("dirsal").caption().size(), 9u);
}

TEST_F(Form1Layout, ExtrasSetTimersListsAndPictures) {
    calc::form1_apply_extras(form, "/opt/q/resources");
    EXPECT_EQ(form.border_style, 1);
    EXPECT_FALSE(form.max_button);
    EXPECT_TRUE(form.min_button);
    EXPECT_TRUE(form.key_preview);
    EXPECT_TRUE(form.auto_redraw);
    EXPECT_EQ(form.icon, "/opt/q/resources/quorvant.xpm");
    EXPECT_EQ(form.client_width(), 4380);
    EXPECT_EQ(form.client_height(), 6288);

    EXPECT_EQ(form.c("Timer1").interval(), 1000);
    EXPECT_EQ(form.c("Timer3").interval(), 10000);
    EXPECT_FALSE(form.c("Timer3").enabled());  // an interval does not start it
    const ui::Control& scroll = form.c("VScroll1");
    EXPECT_EQ(scroll.min, 1);
    EXPECT_EQ(scroll.max, 10000);
    EXPECT_EQ(scroll.large_change, 10);
    const ui::Control& combo = form.c("Combo1");
    EXPECT_EQ(combo.combo_style, 2);
    const std::vector<std::string> entries = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                              "9", "10", "15", "20", "30", "40", "50", "60"};
    ASSERT_EQ(combo.list_count(), static_cast<int>(entries.size()));
    for (int i = 0; i < combo.list_count(); ++i)
        EXPECT_EQ(combo.list(i), entries[i]) << i;
    EXPECT_EQ(combo.list_index(), -1);
    EXPECT_EQ(form.c("Sveglia").picture(), "/opt/q/resources/sveglia.xpm");
    EXPECT_TRUE(form.c("Image1").stretch);
    EXPECT_TRUE(form.c("Picbuf").auto_redraw);
}

}  // namespace
