// Replay rows of the complex-number window Form31 ("form31") and the vector window Form36
// ("form36", plus a follow-up of the main window's "command5_click" row for what follows
// key 57). The program runner calls this once, before the first line it replays.
#include <string>

#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "calc/complexvec/registra_complessi.h"
#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "calc/tape/replay.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

Form31& finestra_cv() {
    return ui::app().form<Form31>();
}
Form36& finestra_ve() {
    return ui::app().form<Form36>();
}

// Removes every '&' from a caption, so "A&B" is listed as "AB"; only the vector window's key
// listing uses it.
std::string senza_e_commerciale(const std::string& t) {
    std::string r;
    for (char ch : t)
        if (ch != '&') r += ch;
    return r;
}

// A value line: the box takes the argument, then its focus-lost handler runs.
template <const char* Casella, void (Form31::*Gestore)()>
void casella_cv(LineaReplay& l) {
    // The text is set before the handler is called, so the handler reads the replayed value just
    // as it would after a real loss of focus.
    Form31& f = finestra_cv();
    f.c(Casella).set_text(l.argomento);
    (f.*Gestore)();
}

template <const char* Casella, int Indice, auto Gestore>
void casella_ve(LineaReplay& l) {
    Form36& f = finestra_ve();
    f.c(Casella, Indice).set_text(l.argomento);
    // The branch is chosen at compile time. The array boxes, given index 1 for vettx, vetty and
    // vettz, take handlers with an int. The single boxes, marked by -1, take handlers with no
    // argument. A runtime if would force both calls to compile in every instantiation.
    if constexpr (Indice >= 0) {
        (f.*Gestore)(Indice);
    } else {
        (f.*Gestore)();
    }
}

template <const char* Opzione>
void opzione_cv(LineaReplay&) {
    // Only the control's value is set to 1; this row calls no handler of its own.
    finestra_cv().c(Opzione).set_value(1);
}
template <const char* Opzione>
void opzione_ve(LineaReplay&) {
    finestra_ve().c(Opzione).set_value(1);
}

// Listings read the window's captions while it is loaded; otherwise the raw
// line stands.
std::string grezza(const LineaReplay& l) {
    // Fallback listing: the raw line, trimmed.
    return rt::trim(l.linea);
}

template <const char* Suffisso>
std::string elenco_argomento(const LineaReplay& l) {
    // For example, the argument " 12 " with suffix kV is listed as "12 V".
    return rt::trim(l.argomento) + Suffisso;
}

template <const char* Testo>
std::string elenco_fisso(const LineaReplay&) {
    return Testo;
}

template <const char* Etichetta>
std::string elenco_etichetta_ve(const LineaReplay& l) {
    Form36* f = ui::app().loaded_form<Form36>();
    // With the window not loaded there is no label to read, so the raw line is listed.
    if (!f) return grezza(l);
    // The trimmed argument is followed by the trimmed caption of the box's label; "4" with a label
    // captioned "x" gives "4 x".
    return rt::trim(l.argomento) + " " + rt::trim(f->c(Etichetta).caption());
}

std::string elenco_tasto1_cv(const LineaReplay& l) {
    Form31* f = ui::app().loaded_form<Form31>();
    if (!f) return grezza(l);
    // The caption is used as it stands, with any '&' kept, unlike the vector window's keys.
    return f->c("Command1", l.indice()).caption() + " CV";
}

std::string elenco_tasto2_cv(const LineaReplay& l) {
    Form31* f = ui::app().loaded_form<Form31>();
    if (!f) return grezza(l);
    const int i = l.indice();
    std::string t = f->c("command2", i).caption();
    // For these eight indices the listing adds the current tape cell and is cut to 30 characters;
    // every other key lists only its caption plus " CV".
    if (i == 19 || i == 20 || i == 21 || i == 22 || i == 25 || i == 26 || i == 28 || i == 29)
        return rt::left(t + " " + sh().cella_tape.str() + " CV", 30);
    return t + " CV";
}

template <const char* Tasto>
std::string elenco_tasto_cv(const LineaReplay& l) {
    Form31* f = ui::app().loaded_form<Form31>();
    if (!f) return grezza(l);
    return f->c(Tasto).caption() + " CV";
}

std::string elenco_check_cv(const LineaReplay& l) {
    // The argument "1" lists the degree-minute-second label; any other value lists the
    // decimal-degree label.
    return rt::trim(l.argomento) == "1" ? "\u00B0 ' '' CV" : "\u00B0D CV";
}

std::string elenco_tasto_ve(const LineaReplay& l) {
    Form36* f = ui::app().loaded_form<Form36>();
    if (!f) return grezza(l);
    return senza_e_commerciale(f->c("Command1", l.indice()).caption()) + " VE";
}

// Names.
constexpr char kVettore[] = "vettore", kAngolo[] = "angolo", kReale[] = "reale",
               kImmaginario[] = "immaginario", kGradi[] = "gradi", kPrimi[] = "primi",
               kSecondi[] = "secondi", kOption1[] = "Option1", kOption2[] = "Option2",
               kEntra[] = "entra", kEsci[] = "esci";
// Each name is a named constexpr array because a const char* template argument must point to an
// object, and a string literal is not allowed there.
constexpr char kVettx[] = "vettx", kVetty[] = "vetty", kVettz[] = "vettz", kSreal[] = "sreal",
               kSvettx[] = "svettx", kSvetty[] = "svetty", kSvettz[] = "svettz", kGrad1[] = "grad1",
               kGrad2[] = "grad2", kPrim1[] = "prim1", kPrim2[] = "prim2", kSec1[] = "sec1",
               kSec2[] = "sec2", kGradV[] = "grad_v", kRadianV[] = "radian_v";
constexpr char kLabel1[] = "Label1", kLabel2[] = "Label2", kLabel3[] = "Label3",
               kLabel8[] = "Label8", kLabel15[] = "Label15", kLabel14[] = "Label14",
               kLabel13[] = "Label13";
// Listing suffixes; each begins with a space so that the argument and its unit stay apart.
constexpr char kV[] = " V", kA[] = " A", kR[] = " R", kI[] = " I", kGrado[] = " \u00B0",
               kPrimo[] = " '", kSecondo[] = " ''";
constexpr char kOpzioneV[] = "Option V", kOpzioneC[] = "Option C", kOpzioneP[] = "Option P",
               kGradiVe[] = "\u00B0D VE", kRadVe[] = "Rad VE", kDmsVe[] = "\u00B0 ' '' VE";

// Each row gives the line's name, the action run on replay, matching by name, and the routine that
// produces the line's listing.
constexpr RigaReplay kRigheCv[] = {
    {"form31.command1_click", [](LineaReplay& l) { finestra_cv().Command1_Click(l.indice()); },
     Confronto::nome, elenco_tasto1_cv},
    {"form31.command2_click", [](LineaReplay& l) { finestra_cv().Command2_Click(l.indice()); },
     Confronto::nome, elenco_tasto2_cv},
    {"form31.entra_click", [](LineaReplay&) { finestra_cv().entra_Click(); }, Confronto::nome,
     elenco_tasto_cv<kEntra>},
    {"form31.esci_click", [](LineaReplay&) { finestra_cv().esci_Click(); }, Confronto::nome,
     elenco_tasto_cv<kEsci>},
    {"form31.vettore", casella_cv<kVettore, &Form31::vettore_LostFocus>, Confronto::nome,
     elenco_argomento<kV>},
    {"form31.angolo", casella_cv<kAngolo, &Form31::angolo_LostFocus>, Confronto::nome,
     elenco_argomento<kA>},
    {"form31.reale", casella_cv<kReale, &Form31::reale_LostFocus>, Confronto::nome,
     elenco_argomento<kR>},
    {"form31.immaginario", casella_cv<kImmaginario, &Form31::immaginario_LostFocus>,
     Confronto::nome, elenco_argomento<kI>},
    {"form31.gradi", casella_cv<kGradi, &Form31::gradi_LostFocus>, Confronto::nome,
     elenco_argomento<kGrado>},
    {"form31.primi", casella_cv<kPrimi, &Form31::primi_LostFocus>, Confronto::nome,
     elenco_argomento<kPrimo>},
    {"form31.secondi", casella_cv<kSecondi, &Form31::secondi_LostFocus>, Confronto::nome,
     elenco_argomento<kSecondo>},
    {"form31.option1_click", opzione_cv<kOption1>, Confronto::nome, elenco_fisso<kOpzioneV>},
    {"form31.option2_click", opzione_cv<kOption2>, Confronto::nome, elenco_fisso<kOpzioneC>},
    {"form31.check1",
     [](LineaReplay& l) {
         Form31& f = finestra_cv();
         f.c("Check1").set_value(l.argomento_intero());
         f.Check1_Click();
     },
     Confronto::nome, elenco_check_cv},
};

// Only the three vettx, vetty and vettz rows address an element of a box array, always element 1;
// the other boxes are passed -1 and use handlers without an index.
constexpr RigaReplay kRigheVe[] = {
    {"form36.command1_click", [](LineaReplay& l) { finestra_ve().Command1_Click(l.indice()); },
     Confronto::nome, elenco_tasto_ve},
    {"form36.vettx", casella_ve<kVettx, 1, &Form36::vettx_LostFocus>, Confronto::nome,
     elenco_etichetta_ve<kLabel1>},
    {"form36.vetty", casella_ve<kVetty, 1, &Form36::vetty_LostFocus>, Confronto::nome,
     elenco_etichetta_ve<kLabel2>},
    {"form36.vettz", casella_ve<kVettz, 1, &Form36::vettz_LostFocus>, Confronto::nome,
     elenco_etichetta_ve<kLabel3>},
    {"form36.sreal", casella_ve<kSreal, -1, &Form36::sreal_LostFocus>, Confronto::nome,
     elenco_etichetta_ve<kLabel8>},
    {"form36.svettx", casella_ve<kSvettx, -1, &Form36::svettx_LostFocus>, Confronto::nome,
     elenco_etichetta_ve<kLabel15>},
    {"form36.svetty", casella_ve<kSvetty, -1, &Form36::svetty_LostFocus>, Confronto::nome,
     elenco_etichetta_ve<kLabel14>},
    {"form36.svettz", casella_ve<kSvettz, -1, &Form36::svettz_LostFocus>, Confronto::nome,
     elenco_etichetta_ve<kLabel13>},
    {"form36.grad1", casella_ve<kGrad1, -1, &Form36::grad1_LostFocus>, Confronto::nome,
     elenco_argomento<kGrado>},
    {"form36.grad2", casella_ve<kGrad2, -1, &Form36::grad2_LostFocus>, Confronto::nome,
     elenco_argomento<kGrado>},
    {"form36.prim1", casella_ve<kPrim1, -1, &Form36::prim1_LostFocus>, Confronto::nome,
     elenco_argomento<kPrimo>},
    {"form36.prim2", casella_ve<kPrim2, -1, &Form36::prim2_LostFocus>, Confronto::nome,
     elenco_argomento<kPrimo>},
    {"form36.sec1", casella_ve<kSec1, -1, &Form36::sec1_LostFocus>, Confronto::nome,
     elenco_argomento<kSecondo>},
    {"form36.sec2", casella_ve<kSec2, -1, &Form36::sec2_LostFocus>, Confronto::nome,
     elenco_argomento<kSecondo>},
    {"form36.option1_click", opzione_ve<kOption1>, Confronto::nome, elenco_fisso<kOpzioneP>},
    {"form36.option2_click", opzione_ve<kOption2>, Confronto::nome, elenco_fisso<kOpzioneC>},
    {"form36.grad_v_click", opzione_ve<kGradV>, Confronto::nome, elenco_fisso<kGradiVe>},
    {"form36.radian_v_click", opzione_ve<kRadianV>, Confronto::nome, elenco_fisso<kRadVe>},
    {"form36.check1_click",
     [](LineaReplay& l) {
         // Check1 takes the integer argument before its click handler runs, in the same way as the
         // complex window's check1 row.
         Form36& f = finestra_ve();
         f.c("Check1").set_value(l.argomento_intero());
         f.Check1_Click();
     },
     Confronto::nome, elenco_fisso<kDmsVe>},
};

// After the main window's key 57 the vector window comes back to its vector
// keys when its key 14 is captioned as the quaternion key: a follow-up of the
// main window's "command5_click" row.
void dopo_tasto_funzione(LineaReplay& l) {
    // The follow-up runs after every command5_click line, so every key other than 57 returns here
    // at once.
    if (l.indice() != 57) return;
    Form36* f = ui::app().loaded_form<Form36>();
    // The Vettori key is clicked again only when the window is loaded and that key's caption
    // equals testo(204).
    if (f && f->c(tasti_vettori::kTasti, tasti_vettori::Vettori).caption() == testo(204))
        f->Command1_Click(tasti_vettori::Vettori);
}

void griglia_cv(GrigliaPasso& g) {
    Form31& f = finestra_cv();
    g.didascalie_righe = false;
    for (int r = 0; r < 4; ++r) {
        // Row r shows level 3 - r: row 0 reads stacx(3) and row 3 reads stacx(0), so the highest
        // level is on top.
        g.celle[r][0] = {true, 230, -1, f.c("stacx", 3 - r).text()};
        g.celle[r][1] = {true, -1, -1, f.c("stacy", 3 - r).text()};
    }
}

void griglia_ve(GrigliaPasso& g) {
    Form36& f = finestra_ve();
    g.didascalie_righe = false;
    // The layout is read from modo_quaterne each time the grid is built, not when the row is
    // registered.
    if (f.modo_quaterne == 0) {
        g.larghezza = 6100;
        const char* nomi[3] = {"stacvx", "stacvy", "stacvz"};
        const int sinistra[3] = {230, 2100, 3980};
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 3; ++k)
                g.celle[r][k] = {true, sinistra[k], 1815, f.c(nomi[k], 3 - r).text()};
            // The fourth column is used only in quaternion mode, so it is hidden here.
            g.celle[r][3].visibile = false;
        }
    } else {
        g.larghezza = 6160;
        const char* nomi[4] = {"stacre", "stacvex", "stacvey", "stacvez"};
        const int sinistra[4] = {230, 1700, 3160, 4630};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                g.celle[r][k] = {true, sinistra[k], k < 3 ? 1395 : -1, f.c(nomi[k], 3 - r).text()};
    }
}

}  // namespace

void registra_replay_complessi(TabellaReplay& t) {
    t.registra("form31", kRigheCv);
    t.registra("form36", kRigheVe);
    // Registered under an empty form name with the main window's command5_click, so
    // dopo_tasto_funzione runs after that row.
    t.registra_seguito("", "command5_click", dopo_tasto_funzione);
    FinestraReplay cv_finestra;
    // Returns null while the window is not loaded, whereas carica loads the window on its first
    // touch.
    cv_finestra.caricata = [] { return static_cast<ui::Form*>(ui::app().loaded_form<Form31>()); };
    cv_finestra.carica = []() -> ui::Form& { return finestra_cv(); };
    cv_finestra.apertura_nascosta = "CV h";
    cv_finestra.chiave_vert = "CC_vert";
    cv_finestra.chiave_orr = "CC_orr";
    cv_finestra.griglia = griglia_cv;
    t.registra_finestra("form31", cv_finestra);
    FinestraReplay ve_finestra;
    ve_finestra.caricata = [] { return static_cast<ui::Form*>(ui::app().loaded_form<Form36>()); };
    ve_finestra.carica = []() -> ui::Form& { return finestra_ve(); };
    ve_finestra.apertura_nascosta = "VE h";
    ve_finestra.chiave_vert = "VE_vert";
    ve_finestra.chiave_orr = "VE_orr";
    ve_finestra.griglia = griglia_ve;
    t.registra_finestra("form36", ve_finestra);
}

}  // namespace calc
