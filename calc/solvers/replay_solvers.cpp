// Replay rows of the solver windows: Form6 ("form6"), Form5 ("form5"), Form29 ("form29") and Form30
// ("form30"). The program runner calls this once, before the first line it replays.
#include <cmath>

#include "calc/engine/common.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/shared.h"
#include "calc/solvers/form29.h"
#include "calc/solvers/form30.h"
#include "calc/solvers/form5.h"
#include "calc/solvers/form6.h"
#include "calc/solvers/registra_solutori.h"
#include "calc/tape/replay.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// Equations window ------------------------------------------------------------

Form30& f30() {
    // Every equation row's handler goes through this call, so a replayed line reaches the window
    // even when it has not been opened yet.
    return ui::app().form<Form30>();
}

// A caption of the equation window as it stands, or the text its language
// routine gives it when the window is not loaded.
std::string didascalia30(const char* nome, int numero) {
    // loaded_form gives null for a closed window, so producing a listing never loads a window just
    // to read a caption.
    if (auto* f = ui::app().loaded_form<Form30>()) return f->c(nome).caption();
    return testo(numero);
}

// "form30.text_k(n)" and n pieces: the joined text goes into box k, and no
// leaving event runs.
template <int K>
void testo_coefficiente(LineaReplay& l) {
    // rt::cint turns the line's value into the piece count that pezzi joins. Only the text is set:
    // no change or lost-focus handler runs, unlike the matrix cells.
    const std::string& t = l.pezzi(rt::cint(l.valore));
    f30().c("Text" + std::to_string(K)).set_text(t);
}

template <int K>
std::string elenco_testo(const LineaReplay&) {
    // Listing text for a coefficient box: K=1 gives "a = (EQ)" and K=5 gives "e = (EQ)".
    return std::string(1, static_cast<char>('a' + K - 1)) + " = (EQ)";
}

template <int K>
std::string elenco_incolla(const LineaReplay&) {
    // K counts from 1, so K=3 lists "Paste to c (EQ)".
    return std::string("Paste to ") + static_cast<char>('a' + K - 1) + " (EQ)";
}

template <int K>
std::string elenco_memoria(const LineaReplay&) {
    // The memory keys count from 0: K=0 gives "A (EQ)" and K=3 gives "D (EQ)".
    return std::string(1, static_cast<char>('A' + K)) + " (EQ)";
}

template <int K>
std::string elenco_radice(const LineaReplay&) {
    // kCoda is indexed by K-1, so K runs from 1 to 4.
    static const char* const kCoda[] = {" x1 EQ", " x2  EQ", " x3 EQ", " x4 EQ"};
    // The root line shows the caption of key memK, or text 16 when the window is closed, followed
    // by the Kth tail.
    return didascalia30(("mem" + std::to_string(K)).c_str(), 16) + kCoda[K - 1];
}

// Each row holds the line name, the handler that replays it, the match mode and the routine that
// gives the line's listing text.
constexpr RigaReplay kRighe30[] = {
    {"form30.calcola", [](LineaReplay&) { f30().calcola_Click(); }, Confronto::nome,
     [](const LineaReplay&) { return didascalia30("calcola", 94) + " EQ"; }},
    {"form30.esci", [](LineaReplay&) { f30().esci_Click(); }, Confronto::nome,
     [](const LineaReplay&) { return didascalia30("esci", 91) + " EQ"; }},
    {"form30.canc_m", [](LineaReplay&) { f30().canc_m_Click(); }, Confronto::nome,
     [](const LineaReplay&) {
         // canc_m falls back to the literal "canc" rather than to a numbered text.
         auto* f = ui::app().loaded_form<Form30>();
         return (f ? f->c("canc_m").caption() : std::string("canc")) + " EQ";
     }},
    {"form30.text_1", testo_coefficiente<1>, Confronto::nome, elenco_testo<1>},
    {"form30.text_2", testo_coefficiente<2>, Confronto::nome, elenco_testo<2>},
    {"form30.text_3", testo_coefficiente<3>, Confronto::nome, elenco_testo<3>},
    {"form30.text_4", testo_coefficiente<4>, Confronto::nome, elenco_testo<4>},
    {"form30.text_5", testo_coefficiente<5>, Confronto::nome, elenco_testo<5>},
    {"form30.paste_a", [](LineaReplay&) { f30().incolla_a_Click(); }, Confronto::nome,
     elenco_incolla<1>},
    {"form30.paste_b", [](LineaReplay&) { f30().incolla_b_Click(); }, Confronto::nome,
     elenco_incolla<2>},
    {"form30.paste_c", [](LineaReplay&) { f30().incolla_c_Click(); }, Confronto::nome,
     elenco_incolla<3>},
    {"form30.paste_d", [](LineaReplay&) { f30().incolla_d_Click(); }, Confronto::nome,
     elenco_incolla<4>},
    {"form30.paste_e", [](LineaReplay&) { f30().incolla_e_Click(); }, Confronto::nome,
     elenco_incolla<5>},
    {"form30.mem_1", [](LineaReplay&) { f30().mem1_Click(); }, Confronto::nome, elenco_radice<1>},
    {"form30.mem_2", [](LineaReplay&) { f30().mem2_Click(); }, Confronto::nome, elenco_radice<2>},
    {"form30.mem_3", [](LineaReplay&) { f30().mem3_Click(); }, Confronto::nome, elenco_radice<3>},
    {"form30.mem_4", [](LineaReplay&) { f30().mem4_Click(); }, Confronto::nome, elenco_radice<4>},
    {"form30.mem_a", [](LineaReplay&) { f30().mem_a_Click(); }, Confronto::nome, elenco_memoria<0>},
    {"form30.mem_b", [](LineaReplay&) { f30().mem_b_Click(); }, Confronto::nome, elenco_memoria<1>},
    {"form30.mem_c", [](LineaReplay&) { f30().mem_c_Click(); }, Confronto::nome, elenco_memoria<2>},
    {"form30.mem_d", [](LineaReplay&) { f30().mem_d_Click(); }, Confronto::nome, elenco_memoria<3>},
};

// Matrix and systems windows -------------------------------------------------

Form5& f5() {
    // Like f30, these accessors load their window on first use. f6 below does the same for the
    // systems window.
    return ui::app().form<Form5>();
}

Form6& f6() {
    return ui::app().form<Form6>();
}

// The caption of a key without its "&" marks, of the loaded window or of a
// window loaded for the purpose.
template <class F>
std::string tasto_senza_e(const char* nome, double valore) {
    // When the window is closed the caption is empty, so the listing shows only its suffix, such
    // as " MA". A NaN value also fails the test below.
    F* f = ui::app().loaded_form<F>();
    // A value beyond any index names no key; it is never cast.
    if (!f || !(std::abs(valore) < 32768)) return {};
    // The cast truncates toward zero, so a value of 2.7 names key index 2.
    return senza_accelerazione(f->c(nome, static_cast<int>(valore)).caption());
}

// "form5.vetta0" .. "form6.vettd2": the letter chooses the column, the digit
// the row; the cell takes the argument, then its change and lost-focus
// handlers run.
template <class F>
void cella(LineaReplay& l) {
    const std::string& n = l.nome;
    if (n.size() < 2) return;
    // The last two characters encode the cell. For "form5.vettb1", lettera is 'b' and the digit is
    // 1.
    const char lettera = n[n.size() - 2];
    // Only the digits '0', '1' and '2' pass the check below. Any other last character drops the
    // line.
    const int riga = n.back() - '0';
    if (riga < 0 || riga > 2) return;
    static const char* const kCelle[] = {"vettx", "vetty", "vettz", "vettd"};
    // Letters 'a' to 'd' pick vettx to vettd, so "vettb1" targets vetty at row 1.
    const int colonna = lettera - 'a';
    if (colonna < 0 || colonna > 3) return;
    F& f = ui::app().form<F>();
    ui::Control* c = f.find(kCelle[colonna], riga);
    // A name that matches no control is dropped silently.
    if (!c) return;
    // The text is set first, then the change handler runs, then the lost-focus handler, so both
    // handlers see the new text.
    c->set_text(l.argomento);
    if (c->on_change) c->on_change();
    if (c->on_lost_focus) c->on_lost_focus();
}

std::string elenco_cella(const LineaReplay& l) {
    const std::string& n = l.nome;
    if (n.size() < 2) return l.linea;
    // The listing is the argument, the letter and the row counted from 1. Argument 5 on
    // "form6.vettc0" lists "5 c1".
    return l.argomento + " " + n[n.size() - 2] + std::to_string(n.back() - '0' + 1);
}

// The vett row uses Confronto::inizio, so this one row serves every cell line, which cella then
// decodes.
constexpr RigaReplay kRighe5[] = {
    {"form5.command1_click", [](LineaReplay& l) { f5().Command1_Click(l.indice()); },
     Confronto::nome,
     [](const LineaReplay& l) { return tasto_senza_e<Form5>("Command1", l.valore) + " MA"; }},
    {"form5.vett", cella<Form5>, Confronto::inizio, elenco_cella},
};

constexpr RigaReplay kRighe6[] = {
    {"form6.command1_click", [](LineaReplay& l) { f6().Command1_Click(l.indice()); },
     Confronto::nome,
     [](const LineaReplay& l) { return tasto_senza_e<Form6>("command1", l.valore) + " SI"; }},
    {"form6.vett", cella<Form6>, Confronto::inizio, elenco_cella},
};

// Triangle window ---------------------------------------------------------------

Form29& f29() {
    return ui::app().form<Form29>();
}

// A value line: the box of the line takes the argument.
template <int Casella>
void casella29(LineaReplay& l) {
    // Casella is the box number. As the rows below bind it, latob goes to Text1, angolox and latoc
    // to Text2, and angoloy and latoa to Text3. No handler runs.
    f29().c("Text" + std::to_string(Casella)).set_text(l.argomento);
}

// "form29.altezza": box 2 in combination 3, box 3 in combination 4.
void altezza29(LineaReplay& l) {
    Form29& f = f29();
    // The box a height fills depends on the current combination. In any combination other than 3
    // or 4, the line changes nothing.
    if (f.combinazione == 3)
        f.c("Text2").set_text(l.argomento);
    else if (f.combinazione == 4)
        f.c("Text3").set_text(l.argomento);
}

std::string elenco_valore(const LineaReplay& l) {
    static const std::pair<const char*, const char*> kSigle[] = {
        {"form29.latoa", " la"},   {"form29.latob", " lb"},   {"form29.latoc", " lc"},
        {"form29.angolox", " ax"}, {"form29.angoloy", " ay"}, {"form29.altezza", " h"}};
    // The lookup is by exact name. "form29.latob" with argument 4 lists "4 lb", and an unknown
    // name lists its raw line.
    for (auto [nome, sigla] : kSigle)
        if (l.nome == nome) return l.argomento + sigla;
    return l.linea;
}

std::string didascalia29(const char* nome, int numero) {
    if (auto* f = ui::app().loaded_form<Form29>()) return f->c(nome).caption();
    return testo(numero);
}

constexpr RigaReplay kRighe29[] = {
    {"form29.calcola", [](LineaReplay&) { f29().calcola_Click(); }, Confronto::nome,
     [](const LineaReplay&) { return didascalia29("calcola", 2516) + " TR"; }},
    {"form29.chiudi", [](LineaReplay&) { f29().chiudi_Click(); }, Confronto::nome,
     [](const LineaReplay&) { return didascalia29("chiudi", 2518) + " TR"; }},
    {"form29.option1",
     [](LineaReplay& l) {
         int i = l.indice();
         // Indexes outside 0 to 4 are ignored.
         if (i >= 0 && i <= 4) f29().c("option1", i).set_value(1);
     },
     Confronto::nome,
     [](const LineaReplay& l) {
         static const char* const kNomi[] = {"b, x, y TR", "b, x, a TR", "b, c, a TR",
                                             "b, h, a TR"};
         const double v = l.valore;
         // A value between -1 and 4 is truncated, so 2.5 lists kNomi[2] and -0.5 lists kNomi[0].
         // Any other value, 4 included, lists "b, x, h TR".
         return std::string(v > -1 && v < 4 ? kNomi[static_cast<int>(v)] : "b, x, h TR");
     }},
    {"form29.gradi",
     [](LineaReplay& l) {
         Form29& f = f29();
         // After trimming, an argument of "1" sets radianti_tri to 0 and anything else sets it to
         // 1. The shared flag is set before gradi_Click runs.
         sh().radianti_tri = rt::trim(l.argomento) == "1" ? 0 : 1;
         f.gradi_Click();
     },
     Confronto::nome,
     [](const LineaReplay&) {
         auto* f = ui::app().loaded_form<Form29>();
         // Only a loaded window whose gradi caption is the degree sign lists the first text. A
         // closed window lists "Rad TR".
         return std::string(f && f->c("gradi").caption() == "\u00B0" ? "\u00F8 TR" : "Rad TR");
     }},
    {"form29.latob", casella29<1>, Confronto::nome, elenco_valore},
    {"form29.angolox", casella29<2>, Confronto::nome, elenco_valore},
    {"form29.latoc", casella29<2>, Confronto::nome, elenco_valore},
    {"form29.angoloy", casella29<3>, Confronto::nome, elenco_valore},
    {"form29.latoa", casella29<3>, Confronto::nome, elenco_valore},
    {"form29.altezza", altezza29, Confronto::nome, elenco_valore},
    {"form29.poligoni", [](LineaReplay&) { f29().Command1_Click(); }, Confronto::nome,
     [](const LineaReplay&) { return didascalia29("Command1", 2526); }},
    {"form29.pol_su", [](LineaReplay&) { f29().pol_su_Click(); }},
    {"form29.pol_giu", [](LineaReplay&) { f29().pol_giu_Click(); }},
    // The text is set first and the box stored at once, like every value box.
    {"form29.text4",
     [](LineaReplay& l) {
         Form29& f = f29();
         f.c("Text4").set_text(l.argomento);
         f.Text4_LostFocus();
     }},
    {"form29.text5",
     [](LineaReplay& l) {
         Form29& f = f29();
         f.c("Text5").set_text(l.argomento);
         f.Text5_LostFocus();
     }},
    {"form29.text6",
     [](LineaReplay& l) {
         Form29& f = f29();
         f.c("Text6").set_text(l.argomento);
         f.Text6_LostFocus();
     }},
    {"form29.command2", [](LineaReplay&) { f29().Command2_Click(); }},
    {"form29.command3", [](LineaReplay&) { f29().Command3_Click(); }},
    {"form29.command4", [](LineaReplay&) { f29().Command4_Click(); }},
    {"form29.command5", [](LineaReplay&) { f29().command5_Click(); }},
    {"form29.command6", [](LineaReplay&) { f29().Command6_Click(); }},
    {"form29.command7", [](LineaReplay&) { f29().Command7_Click(); }},
    {"form29.combo1",
     [](LineaReplay& l) {
         Form29& f = f29();
         // The combo's text is set before its click handler runs, the same order the value boxes
         // use.
         f.c("Combo1").set_text(l.argomento);
         f.Combo1_Click();
     }},
    {"form29.combo2",
     [](LineaReplay& l) {
         Form29& f = f29();
         f.c("Combo2").set_text(l.argomento);
         f.Combo2_Click();
     }},
};

// Step-window grids ------------------------------------------------------------

constexpr int kSinistraColonne[4] = {230, 1700, 3160, 4620};

// Width 6160, no row captions, the four columns at the system window's places,
// every cell hidden until a grid shows it.
void griglia_colonne(GrigliaPasso& g) {
    g.larghezza = 6160;
    g.didascalie_righe = false;
    // Every row of the grid gets four hidden cells. Later steps switch on only the cells they
    // fill.
    for (auto& riga : g.celle)
        for (int k = 0; k < 4; ++k)
            riga[k] = {false, kSinistraColonne[k], 1395, {}};
}

// Row 1: the solution (or top) boxes; rows 2 to 4: the cells of columns a to c
// (and d when asked).
void griglia_sistema(GrigliaPasso& g, ui::Form& f, bool colonna_d) {
    griglia_colonne(g);
    // Row 0 takes index 1 of each stacv box. Rows 1 to 3 take indexes 0 to 2 of the vett cells, so
    // grid row r shows cell row r-1.
    const char* const cima[3] = {"stacvx", "stacvy", "stacvz"};
    const char* const celle[4] = {"vettx", "vetty", "vettz", "vettd"};
    for (int k = 0; k < 3; ++k)
        g.celle[0][k] = {true, kSinistraColonne[k], 1395, f.c(cima[k], 1).text()};
    for (int r = 1; r < 4; ++r)
        for (int k = 0; k < (colonna_d ? 4 : 3); ++k)
            g.celle[r][k] = {true, kSinistraColonne[k], 1395, f.c(celle[k], r - 1).text()};
}

void griglia_si(GrigliaPasso& g) {
    griglia_sistema(g, ui::app().form<Form6>(), true);
}

void griglia_ma(GrigliaPasso& g) {
    Form5& f = ui::app().form<Form5>();
    griglia_sistema(g, f, false);
    // The matrix grid's fourth column shows only the visual_m caption, in the last row. Its other
    // d cells stay hidden.
    g.celle[3][3] = {true, kSinistraColonne[3], 1395, f.c("visual_m").caption()};
}

void griglia_tr(GrigliaPasso& g) {
    Form29& f = f29();
    griglia_colonne(g);
    auto cella = [&](int r, int k, std::string testo) {
        g.celle[r][k] = {true, kSinistraColonne[k], 1395, std::move(testo)};
    };
    // Any other Command1 caption takes the polygon branch below.
    if (f.c("Command1").caption() == testo(2526)) {  // the triangle panel
        // On the triangle panel, row 0 holds area and height, row 1 the two angles, row 2 the
        // three sides and row 3 the three boxes, each caption with its tag.
        cella(0, 0, f.c("area").caption() + " A");
        cella(1, 0, f.c("angx").caption() + " ax");
        cella(2, 0, f.c("latoa").caption() + " la");
        cella(3, 0, f.c("Text1").text());
        cella(0, 1, f.c("altezza").caption() + " h");
        cella(1, 1, f.c("angy").caption() + " ay");
        cella(2, 1, f.c("Latob").caption() + " lb");
        cella(3, 1, f.c("Text2").text());
        cella(2, 2, f.c("Latoc").caption() + " lc");
        cella(3, 2, f.c("Text3").text());
        return;
    }
    const std::string area = f.c("Label29").caption();
    // An area caption that rt::val reads as 0 is shown as "Area", except "Error", which is shown
    // as it stands.
    cella(3, 3, rt::val(area) == 0 && area != "Error" ? std::string("Area") : area);
    cella(3, 0, f.c("Text4").text());
    // When Text5 is empty, cells 1 and 2 of row 3 are blank. Only this branch sets tieni_testo, on
    // those two cells.
    if (!f.c("Text5").text().empty()) {
        cella(3, 1, f.c("Text5").text() + "°");
        cella(3, 2, f.c("Text6").text());
    } else {
        cella(3, 1, {});
        cella(3, 2, {});
        g.celle[3][1].tieni_testo = g.celle[3][2].tieni_testo = true;
    }
}

}  // namespace

// Each window's rows are registered together with a FinestraReplay. It holds a getter for the
// loaded window, a loader, the hidden-opening text, two layout keys and a grid routine.
void registra_replay_solutori(TabellaReplay& t) {
    t.registra("form29", kRighe29);
    FinestraReplay tr;
    // The pointer is cast to ui::Form so that all four windows share one callback type.
    tr.caricata = [] { return static_cast<ui::Form*>(ui::app().loaded_form<Form29>()); };
    tr.carica = []() -> ui::Form& {
        Form29& f = ui::app().form<Form29>();
        // The loader runs the window's language routine after loading, like the Form5 and Form6
        // loaders.
        f.ling29();
        return f;
    };
    tr.apertura_nascosta = "TR h";
    tr.chiave_vert = "TI_vert";
    tr.chiave_orr = "TI_orr";
    tr.griglia = griglia_tr;
    t.registra_finestra("form29", tr);
    t.registra("form5", kRighe5);
    t.registra("form6", kRighe6);
    FinestraReplay ma;
    ma.caricata = [] { return static_cast<ui::Form*>(ui::app().loaded_form<Form5>()); };
    ma.carica = []() -> ui::Form& {
        Form5& f = ui::app().form<Form5>();
        f.ling5();
        return f;
    };
    ma.apertura_nascosta = "MA h";
    ma.chiave_vert = "MAT_vert";
    ma.chiave_orr = "MAT_orr";
    ma.griglia = griglia_ma;
    t.registra_finestra("form5", ma);
    FinestraReplay si;
    si.caricata = [] { return static_cast<ui::Form*>(ui::app().loaded_form<Form6>()); };
    si.carica = []() -> ui::Form& {
        Form6& f = ui::app().form<Form6>();
        f.ling6();
        return f;
    };
    si.apertura_nascosta = "SI h";
    si.chiave_vert = "SIS_vert";
    si.chiave_orr = "SIS_orr";
    si.griglia = griglia_si;
    t.registra_finestra("form6", si);

    t.registra("form30", kRighe30);
    FinestraReplay eq;
    eq.caricata = [] { return static_cast<ui::Form*>(ui::app().loaded_form<Form30>()); };
    // The equation loader skips the language routine, and no grid routine is set for this window.
    eq.carica = []() -> ui::Form& { return ui::app().form<Form30>(); };
    eq.apertura_nascosta = "EQ h";
    eq.chiave_vert = "EQ_vert";
    eq.chiave_orr = "EQ_orr";
    t.registra_finestra("form30", eq);
}

}  // namespace calc
