// The key state of the RPN panel and its default layout.
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"

namespace calc {

namespace {

// Button face of a key that shows no colour of its own.
constexpr std::int32_t kColoreTastoStandard = 0xF0F0F0;

// Every key in kTastiPredefiniti is moved to this width and height, whatever size the TRI, FIN or
// CAL layouts gave it.
constexpr int kLarghezzaTasto = 540;
constexpr int kAltezzaTasto = 395;

// Keys of the default layout: control, index, left (-1: kept), top, caption
// (nullptr: kept; a number: that text of the language).
struct PostoTasto {
    const char* nome;
    int indice;
    int sinistra;
    int alto;
    const char* didascalia;
    // When didascalia is null and testo is 0, the key keeps the caption it already has.
    int testo = 0;
};

constexpr PostoTasto kTastiPredefiniti[] = {
    {"numero_periodi", -1, -1, 240, "n"},
    {"interesse", -1, -1, 240, "i"},
    {"valore_attuale", -1, 1320, 240, nullptr, 20},
    {"movimenti_periodici", -1, 1920, 240, nullptr, 73},
    {"valore_futuro", -1, 2520, 240, nullptr, 74},
    {tasti::kOperazioni, tasti::operazione::PercentualeTotale, -1, 840, "%T"},
    {tasti::kOperazioni, tasti::operazione::DeltaPercentuale, -1, 840, "D%"},
    {tasti::kOperazioni, tasti::operazione::Percentuale, -1, 840, "%"},
    {tasti::kOperazioni, tasti::operazione::Reciproco, -1, 840, "1&/x"},
    {tasti::kOperazioni, tasti::operazione::Potenza, -1, 1320, "&y^x"},
    {tasti::kOperazioni, tasti::operazione::Esponenziale, -1, 1320, "&e^x"},
    {tasti::kOperazioni, tasti::operazione::Radice, -1, 1320, "/\xC2\xAF&x"},
    {tasti::kOperazioni, tasti::operazione::LogNaturale, -1, 1320, "L&n"},
    {tasti::kOperazioni, tasti::operazione::LogDecimale, -1, 1320, "Lo&g"},
    {tasti::kOperazioni, tasti::operazione::Cancella, -1, 2280, nullptr},
    {tasti::kOperazioni, tasti::operazione::Scambio, -1, 1800, nullptr},
    {tasti::kOperazioni, tasti::operazione::Giu, -1, 1800, nullptr},
    {tasti::kOperazioni, tasti::operazione::Ultimo, -1, 1800, nullptr},
    {"off", -1, -1, 1800, nullptr},
    {"decimali", -1, -1, 1800, nullptr},
};

// Controls that only the TRI, FIN and CAL layouts show.
struct Nascosto {
    const char* nome;
    int indice;
};
// An indice of -1 names a single control rather than one member of a key array.
constexpr Nascosto kNascosti[] = {
    {"Pasqua", -1},
    {"calend", -1},
    {"nom_giorno", -1},
    {tasti::kFunzioni, tasti::funzione::Prospetto},
    {"fin_n", -1},
    {"fin_data", -1},
    {"movimento", -1},
    {"controll", -1},
    {tasti::kOperazioni, tasti::operazione::DuePunti},
    {"ammortamento", -1},
};

}  // namespace

// A Ric state entered from the FIN layout with ritorno_fin at 2 goes back to Fin and clears the
// pending return.
void Form1::controllo_ritorno_fin() {
    Shared& s = sh();
    if (s.stato == StatoTasti::Ric && s.ritorno_fin == 2) {
        s.stato = StatoTasti::Fin;
        s.ritorno_fin = 0;
    }
}

void Form1::controllo_ritorni() {
    Shared& s = sh();
    controllo_ritorno_fin();
    // The CAL return is checked after the FIN one, and only while the state is still Ric.
    if (s.ritorno_cal == 1 && s.stato == StatoTasti::Ric) {
        s.stato = StatoTasti::Cal;
        s.ritorno_cal = 0;
    }
}

void Form1::ritorno_stato() {
    Shared& s = sh();
    // Below 2 the state is rebuilt from the layout switches. Cal is tested last, so it wins when
    // modo_tri and modo_cal are both 1.
    if (s.ritorno_fin < 2) {
        s.stato = StatoTasti::Normale;
        if (s.modo_tri == 1) s.stato = StatoTasti::Tri;
        if (s.modo_cal == 1) s.stato = StatoTasti::Cal;
    } else {
        s.stato = StatoTasti::Fin;
        s.ritorno_fin = 0;
    }
}

void Form1::ripristina() {
    Shared& s = sh();
    help_context = 5000;
    c("entra").help_context = 5000;
    // Only the language "it" selects the Italian help file; any other language selects the English
    // one.
    s.file_guida = s.lingua == "it" ? "Quorvant.hlp" : "Quorv_en.hlp";

    ui::Control& pannello = c("Frame1");
    // The panel stays hidden while its keys move, and is shown again at the end.
    pannello.set_visible(false);

    for (ui::Control* tasto : array(tasti::kTrigonometriche))
        tasto->set_visible(false);
    for (const auto& n : kNascosti)
        c(n.nome, n.indice).set_visible(false);
    c("Timer1").set_enabled(false);

    for (const auto& t : kTastiPredefiniti) {
        ui::Control& tasto = c(t.nome, t.indice);
        // A left of -1 keeps the key's current column, so only its row changes.
        int sinistra = t.sinistra >= 0 ? t.sinistra : tasto.left();
        tasto.move(sinistra, t.alto, kLarghezzaTasto, kAltezzaTasto);
        // A literal caption takes precedence over the language text.
        if (t.didascalia)
            tasto.set_caption(t.didascalia);
        else if (t.testo != 0)
            tasto.set_caption(testo(t.testo));
        tasto.set_visible(true);
    }
    c(tasti::kOperazioni, tasti::operazione::LogDecimale).set_back_color(kColoreTastoStandard);
    c(tasti::kFunzioni, tasti::funzione::Mem).set_top(2280);
    c(tasti::kFunzioni, tasti::funzione::Ric).set_top(2280);

    // Leasing mode shows the Canoni key and hides anticipati, an and ammortamento. Outside
    // leasing, ammortamento becomes visible again even though kNascosti hid it above.
    bool leasing = s.modo_leasing == 1;
    c(tasti::kFunzioni, tasti::funzione::Canoni).set_visible(leasing);
    c("anticipati").set_visible(!leasing);
    c("an").set_visible(!leasing);
    c("ammortamento").set_visible(!leasing);
    c(tasti::kFunzioni, tasti::funzione::Leasing).set_visible(true);
    // The caption reads ANT when tasto_ant is 1 and POS for any other value.
    c("anticipati").set_caption(s.tasto_ant == 1 ? "ANT" : "POS");

    pannello.set_visible(true);
}

}  // namespace calc
