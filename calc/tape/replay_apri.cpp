// Replay rows of the open dialog and of the state-file load dialog: a
// program loads a formula file, a text or a saved state through the path in
// the continuation pieces of its "form7.file1" or "form37.file" line. The
// dialogs work hidden; a load that fails ends the run as an unexpected error.
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/dialoghi_file.h"
#include "calc/tape/form37.h"
#include "calc/tape/form7.h"
#include "calc/tape/replay.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

void percorso(LineaReplay& l) {
    l.pezzi(rt::cint(l.valore));
}

void carica7(LineaReplay& l) {
    Form7& d = ui::app().form<Form7>();
    d.c("Numero").set_text(rt::trim(l.argomento));
    const bool fatto = d.carica_file();
    d.unload();
    sh().caricamento_formule = 0;
    if (!fatto) rt::raise(rt::kPathFileAccess);
}

void carica37(LineaReplay&) {
    dialoghi::riga_tape(testo(8500));
    const bool fatto = Form37::carica_scelto();
    if (Form37* d = ui::app().loaded_form<Form37>()) d->unload();
    if (!fatto) rt::raise(rt::kPathFileAccess);
    if (Form1* f = principale_caricata()) f->inizializzazione();
}

std::string elenco_file(const LineaReplay&) {
    return "file:";
}

std::string elenco_carica7(const LineaReplay& l) {
    return testo(8500) + " on level " + rt::trim(l.argomento);
}

std::string elenco_carica37(const LineaReplay&) {
    return testo(8500);
}

constexpr RigaReplay kRighe7[] = {
    {"form7.file1", percorso, Confronto::nome, elenco_file},
    {"form7.carica", carica7, Confronto::nome, elenco_carica7},
};

constexpr RigaReplay kRighe37[] = {
    {"form37.file", percorso, Confronto::nome, elenco_file},
    {"form37.carica", carica37, Confronto::nome, elenco_carica37},
};

}  // namespace

void registra_replay_apri(TabellaReplay& t) {
    t.registra("form7", kRighe7);
    t.registra("form37", kRighe37);
}

}  // namespace calc
