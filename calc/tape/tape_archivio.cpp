// The Tape window's keys Carica and Salva: the open and save dialogs for
// saved programs (program view) and saved tapes (tape view). A saved tape
// is not loaded over a tape file that the load could not read.
#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "calc/tape/form7.h"
#include "calc/tape/form8.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/ui/application.h"

namespace calc {

void Tape::Carica_MouseDown(int, int, double, double) {
    Shared& s = sh();
    suono_tasto();
    if (TapeFile& tape = file_tape(); s.vista_programma != -1 && tape.escluso()) {
        // A saved tape would replace the tape file that the load could not
        // read: it stays as it is, and the reason is said again.
        ui::msgbox(testo_tape_illeggibile(tape.percorso(), tape.errore_esclusione()), 48);
        ridai_fuoco();
        return;
    }
    s.apertura_da_tape = -1;
    Form7& d = ui::app().form<Form7>();
    if (s.vista_programma == -1) {
        d.modello("*.prg");
        d.show();
        // Loading a program ends writing mode.
        s.modo_scrittura = 0;
        c("inizia").set_caption(testo(1148));
        stato_tape().scrittura_attiva = 0;
    } else {
        d.modello("*.rgs");
        d.show();
    }
    ridai_fuoco();
}

void Tape::Salva_MouseDown(int, int, double, double) {
    Shared& s = sh();
    suono_tasto();
    Form8& d = ui::app().form<Form8>();
    d.modello(s.vista_programma == -1 ? "*.prg" : "*.rgs", true);
    d.show();
    ridai_fuoco();
}

}  // namespace calc
