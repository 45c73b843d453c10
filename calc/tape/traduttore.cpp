// The line translator: the listing text of a raw program line, made from the
// captions the keys show when the line is stored, the string table and the
// line's argument. Tool-window lines take their listing from their replay
// rows.
#include <cmath>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/shared.h"
#include "calc/tape/programma.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// Pairs a line name with the fixed listing text for that name.
struct Fisso {
    const char* nome;
    const char* testo;
};
// Names listed by a fixed text.
constexpr Fisso kFissi[] = {
    {"Print", "Print"},
    {"exF", "Exit For"},
    {"ugual_click", "="},
    {"next", "Next"},
    {"Return", "Return"},
    {"Step", "Step"},
    {"Cont", "Cont"},
    {"ran", "ran"},
    {"Tape", "Tape On"},
    {"No Tape", "Tape Off"},
    {"eur", "European Date Format"},
    {"usa", "USA Date Format"},
    {"hide quorvant", "Hide Quorvant"},
    {"show quorvant", "Show Quorvant"},
    {"no sound", "Sound OFF"},
    {"sound on", "Sound ON"},
    {"CV h", "CV h"},
    {"TR h", "TR h"},
    {"SI h", "SI h"},
    {"MA h", "MA h"},
    {"VE h", "VE h"},
    {"MI h", "MI h"},
    {"EQ h", "EQ h"},
    {"GR h", "GR h"},
    {"display", "Display = "},
    {"derivata", "Derivata"},
};

// Pairs a line name with the main-window control whose caption becomes the listing. senza_e passes
// the caption through senza_accelerazione.
struct Didascalia {
    const char* nome;
    const char* controllo;
    bool indice;  // the key of a control array named by the argument
    bool senza_e;
};
// Names listed by the caption a main-window control shows.
constexpr Didascalia kDidascalie[] = {
    {"command1_click", "Command1", true, false},
    {"command2_click", "command2", true, false},
    {"command3_click", "command3", true, false},
    {"funzione_click", "funzione", true, false},
    {"registro_click", "registro", true, false},
    {"operatore_click", "operatore", true, false},
    {"pasqua", "Pasqua", false, false},
    {"interesse_click", "interesse", false, false},
    {"numero_periodi_click", "numero_periodi", false, false},
    {"movimenti_periodici_click", "movimenti_periodici", false, false},
    {"valore_attuale_click", "valore_attuale", false, false},
    {"anticipati_click", "anticipati", false, false},
    {"valore_futuro_click", "valore_futuro", false, false},
    {"apri_f", "apri_f", false, false},
    {"entra_click", "entra", false, false},
    {"carica_click", "carica", false, false},
    {"appdir", "carica", false, false},
    {"tasto_click", "tasto", true, true},
    {"decimali_click", "decimali", false, true},
};

// Line names handled by logiche. Each one ends in the five characters "stacy", which logiche
// drops.
constexpr const char* kConfronti[] = {"if stacx > stacy", "if stacx >= stacy",
                                      "if stacx = stacy", "if stacx <> stacy",
                                      "if stacx < stacy", "if stacx =< stacy"};

// Register letters indexed by the argument 0 to 7, for the val_x, reg_0 and reg_1 lines.
constexpr const char* kRegistri[] = {"W", "A", "B", "C", "D", "F", "G", "H"};

// The argument as a whole number (0 when it is not a number).
int intero(const std::string& argomento) {
    // The argument is rounded half to even, so "2.5" gives 2. Anything outside the 16-bit range,
    // such as "40000", gives 0.
    std::string t = rt::trim(argomento);
    if (!rt::is_numeric(t)) return 0;
    double v = rt::round_even(rt::val(t));
    if (v < -32768 || v > 32767) return 0;
    return static_cast<int>(v);
}

std::string didascalia(ui::Form& f, const char* nome, int indice, bool senza_e) {
    // The index is -1 for controls that are not array members. A missing control lists as empty.
    ui::Control* c = f.find(nome, indice);
    if (c == nullptr) return {};
    return senza_e ? senza_accelerazione(c->caption()) : c->caption();
}

// The level the formula panel shows.
int livello_mostrato(Form1& f) {
    ui::Control* l = f.find("livel");
    if (l == nullptr) return sh().livello;
    // Uses the caption when there is one, otherwise the text. A missing, non-numeric or
    // out-of-range value falls back to the shared level.
    const std::string& t = l->caption().empty() ? l->text() : l->caption();
    if (!rt::is_numeric(t)) return sh().livello;
    const double v = rt::val(t);
    return std::abs(v) < 32768 ? static_cast<int>(v) : sh().livello;
}

// A line as the replay table sees it, for the tool windows' listing rows.
class LineaElenco : public LineaReplay {
  protected:
    // Reads no pieces and skips none, so elenca works only from the fields traduci_form fills in.
    std::string leggi_pezzo(int) override { return {}; }
    void salta_pezzi(int) override {}
};

}  // namespace

// Translates the stored line: it is read, listed, and replaced by its listing in linea_programma,
// cut to 30 characters. The name and argument are kept in nome_linea and argomento_linea, because
// logiche and traduci_form read them from there.
void Tape::traduci() {
    Shared& s = sh();
    const std::string grezza = s.linea_programma.str();
    LineaAnalizzata a = analizza(grezza);
    nome_linea = a.nome;
    s.argomento_linea = a.argomento;
    const std::string nome = rt::trim(a.nome);
    // Any name beginning with "form", in any case, is a tool-window line and is listed from the
    // replay table.
    if (nome.size() >= 4 && rt::lcase(nome.substr(0, 4)) == "form") {
        traduci_form();
        return;
    }
    const std::string& arg = a.argomento;
    const std::string targ = rt::trim(arg);
    std::string r;
    bool trovato = true;
    Form1& f = ui::app().form<Form1>();
    auto fisso = [&]() -> const char* {
        for (const Fisso& x : kFissi)
            if (nome == x.nome) return x.testo;
        return nullptr;
    }();
    auto dida = [&]() -> const Didascalia* {
        for (const Didascalia& d : kDidascalie)
            if (nome == d.nome) return &d;
        return nullptr;
    }();
    // The fixed texts are checked first, then the specific names, and the caption table only near
    // the end. A name in kFissi therefore always lists its fixed text.
    if (fisso != nullptr) {
        r = fisso;
    } else if (nome.size() == 1 && record_lettera(nome[0]) != 0) {
        r = "PRG. " + nome;
    } else if (nome == "Xfor") {
        r = "x(" + targ + ")";
    } else if (nome == "Go To" || nome == "Go Sub") {
        r = nome + " " + targ;
    } else if (nome == "For x") {
        // The argument is split at the first 'T', and the limit is read two characters after it.
        // "1 To 10" gives "For X = 1 To 10"; a bound that is not a number lists mem(14) or
        // mem(17).
        auto t = arg.find('T');
        std::string da = rt::trim(arg.substr(0, t));
        std::string a2 = t == std::string::npos ? std::string() : rt::trim(arg.substr(t + 2));
        r = "For X = " + (rt::is_numeric(da) ? da : std::string("mem(14)")) + " To " +
            (rt::is_numeric(a2) ? a2 : std::string("mem(17)"));
    } else if (std::find(std::begin(kConfronti), std::end(kConfronti), nome) !=
               std::end(kConfronti)) {
        // logiche writes linea_programma itself, so the 30-character cut at the end is skipped
        // here.
        logiche();
        return;
    } else if (nome == "fine") {
        r = testo(1147);
    } else if (nome == "command6_click") {
        r = "Open " + testo(9);
    } else if (nome == "coeff_a") {
        r = testo(118) + arg;
    } else if (nome == "coeff_b") {
        r = testo(121) + arg;
    } else if (nome == "intervallo") {
        r = testo(96) + ": " + arg;
    } else if (nome == "integrale") {
        if (targ == "1")
            r = "Integrale (Gaussiana)";
        else if (targ == "2")
            r = "Integrale (Simpson)";
        else
            r = "Integrale (" + testo(95) + ")";
    } else if (nome == "coeff_ok") {
        r = testo(94);
    } else if (dida != nullptr) {
        r = didascalia(f, dida->controllo, dida->indice ? intero(arg) : -1, dida->senza_e);
        // These two also leave their listing in testo_tape.
        if (nome == "tasto_click" || nome == "decimali_click") s.testo_tape = r;
    } else if (nome == "command5_click") {
        const int i = intero(arg);
        r = didascalia(f, "command5", i, true);
        if (r == "/\\") {
            r = "TR";
        } else if (i == 39) {
            int l = livello_mostrato(f);
            // Levels wrap around 0 to 10. With level 10 shown, UP lists 0; with level 3 shown, UP
            // lists 4.
            r = "Level UP (" + std::to_string(l == 10 ? 0 : l + 1) + ")";
        } else if (i == 40) {
            int l = livello_mostrato(f);
            r = "Level DOWN (" + std::to_string(l == 0 ? 10 : l - 1) + ")";
        } else if (i == 50 || i == 56) {
            r = "reg.";
        } else if (i == 27) {
            r = testo(205);
        } else if (i == 47) {
            r = "Open " + testo(9);
        }
        s.testo_tape = r;
    } else {
        trovato = false;
        // An unknown name keeps the raw line unless the prefix checks below find a listing.
        r = grezza;
    }
    if (!trovato) {
        const std::string cinque = nome.substr(0, std::min<std::size_t>(5, nome.size()));
        const int i = intero(arg);
        if (cinque == "val_x") {
            // An index outside 0 to 7 leaves the raw line.
            if (i >= 0 && i <= 7) r = std::string(kRegistri[i]) + " = ";
        } else if (cinque == "reg_0" || cinque == "reg_1") {
            if (i >= 0 && i <= 7)
                r = std::string(kRegistri[i]) + (cinque == "reg_0" ? " = " : "1 = ");
        } else if (cinque == "label" && nome.size() > 5) {
            // The text after the first five characters of the trimmed raw line follows "Label".
            r = "Label" + rt::trim(grezza).substr(5);
        }
    }
    s.linea_programma = rt::left(r, 30);
}

void Tape::logiche() {
    Shared& s = sh();
    const std::string nome = rt::trim(nome_linea);
    const std::string& arg = s.argomento_linea;
    const std::string targ = rt::trim(arg);
    // Drops the trailing "stacy"; every name that reaches here comes from kConfronti, so it is
    // long enough.
    const std::string senza = nome.substr(0, nome.size() - 5);
    std::string r;
    // A number replaces stacy with itself. An argument of "y" (or exactly "Y") keeps the name
    // unchanged. Anything else lists text 16 followed by "(18)".
    if (rt::is_numeric(targ))
        r = senza + " " + targ;
    else if (targ == "y" || arg == "Y")
        r = nome;
    else
        r = senza + " " + testo(16) + "(18)";
    s.linea_programma = rt::left(r, 30);
}

void Tape::traduci_form() {
    Shared& s = sh();
    LineaElenco l;
    l.linea = s.linea_programma.str();
    l.nome = rt::trim(nome_linea);
    l.argomento = s.argomento_linea;
    // The value is set only when the argument is numeric; otherwise it keeps its default.
    if (rt::is_numeric(rt::trim(l.argomento))) l.valore = rt::val(rt::trim(l.argomento));
    std::optional<std::string> r;
    try {
        r = tabella_replay().elenca(l);
    } catch (const std::exception&) {
        r.reset();
    }
    // When elenca throws or gives nothing, the raw line stays in linea_programma.
    if (r) s.linea_programma = rt::left(*r, 30);
}

}  // namespace calc
