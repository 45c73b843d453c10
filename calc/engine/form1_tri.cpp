// The trigonometric layout TRI of the RPN panel: its twenty function keys
// (command2), the time-value keys turned into sine, cosine, tangent, arc
// tangent and the angle-unit switch, the angle indicator and the menu of the
// degrees-minutes-seconds display.
#include <algorithm>
#include <cmath>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form1_modi.h"
#include "calc/engine/logica/class1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"

namespace calc {

namespace {

// Radians in one degree: iniz_trigon and cambia_unita_angolo store it in fattore_angolo in degree
// mode (radianti 0), while radian mode stores 1.
constexpr double kGradi = 0.017453292519943295;  // 4 atan(1) / 180

// Keys of the TRI layout: control, index, left (-1: kept), top, caption
// (nullptr: kept; testo: that text of the language).
struct PostoTri {
    const char* nome;
    // -1 for a single control looked up by nome alone; otherwise the index in the control array
    // nome.
    int indice;
    // When -1, a kTrigonometriche key takes its column from kColonneCommand2 and any other key
    // keeps its current left.
    int sinistra;
    int alto;
    const char* didascalia = nullptr;
    // Language text number for the caption, used only when didascalia is nullptr; 0 leaves the
    // caption as it is.
    int testo = 0;
};

// Rows at tops 180, 480, 780, 1080, 1380 and 1680; iniz_trigon moves, captions and shows each
// entry. The captions given here (texts 75 and 77, and "aTa") match the tape texts that
// tasto_trigonometrico uses for functions 0, 2 and 3, and function 1 reads the caption of
// "interesse" set from text 76.
constexpr PostoTri kLayoutTri[] = {
    {"numero_periodi", -1, -1, 180, nullptr, 75},
    {"interesse", -1, 720, 180, nullptr, 76},
    {"valore_attuale", -1, 1320, 180, nullptr, 77},
    {tasti::kTrigonometriche, tasti::trigonometrica::Cotangente, -1, 180},
    {tasti::kTrigonometriche, tasti::trigonometrica::Secante, -1, 180},
    {tasti::kTrigonometriche, tasti::trigonometrica::Cosecante, -1, 180},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoSeno, -1, 480},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoCoseno, -1, 480},
    {"movimenti_periodici", -1, 1320, 480, "aTa"},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoCotangente, -1, 480},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoSecante, -1, 480},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoCosecante, -1, 480},
    {tasti::kTrigonometriche, tasti::trigonometrica::SenoIperbolico, -1, 780},
    {tasti::kTrigonometriche, tasti::trigonometrica::CosenoIperbolico, -1, 780},
    {tasti::kTrigonometriche, tasti::trigonometrica::TangenteIperbolica, -1, 780},
    {tasti::kTrigonometriche, tasti::trigonometrica::CotangenteIperbolica, -1, 780},
    {tasti::kTrigonometriche, tasti::trigonometrica::SecanteIperbolica, -1, 780},
    {tasti::kTrigonometriche, tasti::trigonometrica::CosecanteIperbolica, -1, 780},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoSenoIperbolico, -1, 1080},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoCosenoIperbolico, -1, 1080},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoTangenteIperbolica, -1, 1080},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoCotangenteIperbolica, -1, 1080},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoSecanteIperbolica, -1, 1080},
    {tasti::kTrigonometriche, tasti::trigonometrica::ArcoCosecanteIperbolica, -1, 1080},
    {tasti::kOperazioni, tasti::operazione::PercentualeTotale, -1, 1380},
    {tasti::kOperazioni, tasti::operazione::DeltaPercentuale, -1, 1380},
    {tasti::kOperazioni, tasti::operazione::Percentuale, -1, 1380},
    {tasti::kOperazioni, tasti::operazione::Reciproco, -1, 1380},
    {"valore_futuro", -1, 2520, 1380},
    {tasti::kOperazioni, tasti::operazione::Potenza, -1, 1680},
    {tasti::kOperazioni, tasti::operazione::Esponenziale, -1, 1680},
    {tasti::kOperazioni, tasti::operazione::Radice, -1, 1680},
    {tasti::kOperazioni, tasti::operazione::LogNaturale, -1, 1680},
    {tasti::kOperazioni, tasti::operazione::LogDecimale, -1, 1680},
};

// Keys of the lower rows that only move up.
struct AltezzaTri {
    const char* nome;
    int indice;
    // New top only; left and width stay, and only the rows at 2000 also get a new height.
    int alto;
};
constexpr AltezzaTri kRigheBasse[] = {
    {"off", -1, 2000},
    {tasti::kOperazioni, tasti::operazione::Ultimo, 2000},
    {tasti::kOperazioni, tasti::operazione::Giu, 2000},
    {tasti::kOperazioni, tasti::operazione::Scambio, 2000},
    {"decimali", -1, 2000},
    {tasti::kFunzioni, tasti::funzione::Mem, 2400},
    {tasti::kFunzioni, tasti::funzione::Ric, 2400},
    {tasti::kOperazioni, tasti::operazione::Cancella, 2400},
    {tasti::kFunzioni, tasti::funzione::Copia, 2400},
    {tasti::kFunzioni, tasti::funzione::Incolla, 2680},
};

// The designed column of each command2 key (index 0 to 19).
constexpr int kColonneCommand2[20] = {720,  1920, 3120, 2520, 120,  3120, 1920, 3120, 720,  1920,
                                      2520, 120,  1320, 720,  3120, 1920, 2520, 120,  1320, 2520};

// Hidden each time TRI is switched on, together with the Leasing and Canoni function keys.
constexpr const char* kNascostiTri[] = {"anticipati", "ammortamento"};

// The caption names the unit a press switches to: in radian mode (1) the key reads the degree
// sign, in degree mode it reads "rad".
const char* didascalia_unita(int radianti) {
    return radianti == 1 ? "\u00B0" : "rad";
}

}  // namespace

// funzione indexes kTape and kTesti, so it must be 0 to 3.
void Form1::tasto_trigonometrico(int funzione) {
    Shared& s = sh();
    static const char* const kTape[] = {nullptr, nullptr, nullptr, "aTa"};
    static const int kTesti[] = {75, 0, 77, 0};
    // Function 1 takes the live caption of "interesse" without its accelerator; the others take a
    // fixed tape text or, when that is nullptr, a language text.
    if (funzione == 1)
        s.testo_tape = senza_accelerazione(c("interesse").caption());
    else
        s.testo_tape = kTape[funzione] ? kTape[funzione] : testo(kTesti[funzione]);
    // The tape gets the number here, before the computation, and the operation through
    // tape_operazione only after the result is shown.
    tape_numero();
    // Degrees-minutes-seconds applies only in degree mode (radianti 0) with the DMS display chosen
    // (grna sets gradi_dms to -1).
    const bool dms = s.radianti == 0 && s.gradi_dms != 0;
    passo_protetto(
        [&] {
            // Unlike Command2_Click, the result is not checked for an error here, and ult_x is
            // replaced whatever pannello_fun holds.
            EsitoTri e =
                tasto_tri_tvm(static_cast<FunzioneTri>(funzione), s.stackx, s.fattore_angolo, dms);
            s.ult_x = e.ult_x;
            s.stackx = e.x;
            // The decimals are raised to at least 4 for a DMS result and never lowered: 2 becomes
            // 4, while 6 stays 6.
            if (e.decimali_dms) s.decimali = std::max<std::int16_t>(s.decimali, 4);
            s.ritorno_fin = 0;
            s.immissione = 0;
            // With entry ended and nuovo_numero set, the next digit typed starts a new number
            // instead of extending the result.
            s.nuovo_numero = 1;
            mostra_x();
            // The memories are refreshed only on this path; Command2_Click does not call
            // aggiorna_memorie.
            aggiorna_memorie();
            tape_operazione();
        },
        0);
}

void Form1::cambia_unita_angolo() {
    Shared& s = sh();
    ui::Control& tasto = c("valore_futuro");
    // The tape shows the caption before the press.
    s.testo_tape = senza_accelerazione(tasto.caption());
    // indgr_Click reads only radianti and gradi_dms, so calling it before or after fattore_angolo
    // is set gives the same indicator.
    if (s.radianti == 1) {
        s.radianti = 0;
        indgr_Click();
        s.fattore_angolo = kGradi;
    } else {
        s.radianti = 1;
        s.fattore_angolo = 1;
        indgr_Click();
    }
    // After a switch to degrees the key reads "rad", and after a switch to radians it reads the
    // degree sign.
    tasto.set_caption(didascalia_unita(s.radianti));
    tape_operazione();
}

void Form1::Command2_Click(int index) {
    Shared& s = sh();
    suono_tasto();
    s.codice_errore = 0;
    // When this returns true the press stops here: no tape and no computation, only the sound and
    // the cleared error code.
    if (registra_in_scrittura("command2_click(" + std::to_string(index) + ")")) return;
    // An index outside kTastiTri is ignored.
    if (index < 0 || index >= static_cast<int>(kTastiTri.size())) return;
    s.testo_tape = senza_accelerazione(c(tasti::kTrigonometriche, index).caption());
    tape_numero();
    const bool dms = s.radianti == 0 && s.gradi_dms != 0;
    passo_protetto(
        [&] {
            EsitoTri e = tasto_tri(index, s.stackx, s.fattore_angolo, dms);
            // On an error the stack and ult_x stay as they were; the code is set only for errore()
            // to use.
            if (!e.ok()) {
                s.codice_errore = static_cast<std::int16_t>(*e.errore);
                errore();
                return;
            }
            // ult_x keeps its old value unless pannello_fun is 0.
            if (s.pannello_fun == 0) s.ult_x = e.ult_x;
            s.stackx = e.x;
            if (e.decimali_dms) s.decimali = std::max<std::int16_t>(s.decimali, 4);
            s.ritorno_fin = 0;
            s.immissione = 0;
            s.nuovo_numero = 1;
            mostra_x();
            tape_operazione();
        },
        0);
    // Cleared again so that an error code does not outlive the press that raised it.
    s.codice_errore = 0;
}

void Form1::iniz_trigon() {
    commuta_modo(*this, ModoPannello::tri, [this](bool acceso) {
        // Only the switch into TRI lays out the keys; leaving the mode does nothing here.
        if (!acceso) return;
        Shared& s = sh();
        c("an").set_visible(false);
        for (const PostoTri& p : kLayoutTri) {
            ui::Control& tasto = c(p.nome, p.indice);
            int sinistra = p.sinistra;
            // Example: kTrigonometriche index 4 has -1, so it takes kColonneCommand2[4] = 120;
            // "numero_periodi" also has -1 but is not a kTrigonometriche key, so it keeps its
            // left.
            if (sinistra < 0)
                sinistra = p.indice >= 0 && std::string(p.nome) == tasti::kTrigonometriche
                               ? kColonneCommand2[p.indice]
                               : tasto.left();
            // Width 540 goes to the kTrigonometriche keys, to keys given an explicit left (such as
            // "valore_futuro" at 2520) and to "numero_periodi"; the kOperazioni keys keep their
            // width. Every key gets height 280.
            const bool convertito = std::string(p.nome) == tasti::kTrigonometriche ||
                                    p.sinistra >= 0 || std::string(p.nome) == "numero_periodi";
            tasto.move(sinistra, p.alto, convertito ? 540 : tasto.width(), 280);
            // A fixed caption wins over a language text; with neither, the caption is kept.
            if (p.didascalia)
                tasto.set_caption(p.didascalia);
            else if (p.testo != 0)
                tasto.set_caption(testo(p.testo));
            tasto.set_visible(true);
        }
        for (const AltezzaTri& r : kRigheBasse) {
            ui::Control& tasto = c(r.nome, r.indice);
            tasto.set_top(r.alto);
            // Only the row at 2000 is resized to height 360; the keys at 2400 and 2680 keep their
            // height.
            if (r.alto == 2000) tasto.set_height(360);
        }
        // The factor and the unit key's caption are set again from radianti on each entry, so they
        // always match the stored mode.
        s.fattore_angolo = s.radianti == 1 ? 1 : kGradi;
        c("valore_futuro").set_caption(didascalia_unita(s.radianti));
        // "gradi" is enabled only in degree mode, the same rule that indgr_Click keeps.
        c("gradi").set_enabled(s.radianti == 0);
        for (const char* nome : kNascostiTri)
            c(nome).set_visible(false);
        c(tasti::kFunzioni, tasti::funzione::Leasing).set_visible(false);
        c(tasti::kFunzioni, tasti::funzione::Canoni).set_visible(false);
    });
}

void Form1::indgr_Click() {
    Shared& s = sh();
    ui::Control& etichetta = c("indgr");
    // In radian mode the DMS choice is disabled and gradi_dms is left as it is, so it comes back
    // when degrees return.
    if (s.radianti == 1) {
        etichetta.set_caption("\u00B0R");
        c("gradi").set_enabled(false);
        return;
    }
    c("gradi").set_enabled(true);
    // The indicator shows degree marks for DMS (gradi_dms nonzero) and a "D" for decimal degrees.
    etichetta.set_caption(s.gradi_dms != 0 ? "\u00B0 ' \"" : "\u00B0D");
}

void Form1::grde_Click() {
    c("grde").set_checked(true);
    c("grna").set_checked(false);
    // grde and grna act as a pair: each checks itself, unchecks the other, stores 0 (decimal) or
    // -1 (DMS) and refreshes the indicator.
    sh().gradi_dms = 0;
    indgr_Click();
}

void Form1::grna_Click() {
    c("grna").set_checked(true);
    c("grde").set_checked(false);
    sh().gradi_dms = -1;
    indgr_Click();
}

}  // namespace calc
