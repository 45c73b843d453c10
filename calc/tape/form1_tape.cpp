// The main window's tape: the hooks through which every window writes its
// lines, the tape file opened at load, the key "R" and the menu "Tape On/Off".
// A tape file the load cannot open is said once, and the run then goes on
// without a tape, leaving the file as it is.

#include <stdexcept>
#include <utility>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/shared.h"
#include "calc/tape/form8.h"
#include "calc/tape/lato_tape.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tape_line.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"
#include "platform/ui/placement.h"

namespace calc {

namespace {

// The formatter as the tape cells use it: the display's form, or the
// scientific form of the same decimals for a value too wide for its cell.
FormatoValore formato_tape(Form1& f) {
    return [&f](double valore, bool scientifico) {
        Shared& s = sh();
        const std::int16_t sci = s.formato_sci;
        s.da_formattare = valore;
        if (scientifico) s.formato_sci = 1;
        try {
            f.formatta();
        } catch (...) {
            s.formato_sci = sci;
            throw;
        }
        s.formato_sci = sci;
        return s.formattato;
    };
}

// The tape file as the program found it at load, reopened when something
// closed it meanwhile.
TapeFile& file_aperto() {
    TapeFile& file = file_tape();
    if (!file.aperto()) file.apri(rt::native_path(percorso_tape()));
    return file;
}

}  // namespace

std::string testo_tape_illeggibile(const std::string& percorso, int errore) {
    // Said as the main window loads, before its language routine: the
    // language is the one the settings hold.
    return res_string(11560 + offset_di_lingua(sh().lingua)) + "\r\n" +
           testo_file_e_motivo(percorso, errore);
}

void avvisa_tape_non_scritto(const std::runtime_error& errore) {
    TapeFile& file = file_tape();
    const auto* motivato = dynamic_cast<const TapeNonScritto*>(&errore);
    const int motivo = motivato ? motivato->errore() : -1;
    if (file.in_pausa() && file.motivo_pausa() == motivo) return;
    file.pausa(true, motivo);
    const std::string nativo = rt::native_path(percorso_tape());
    ui::msgbox(testo(4025) + "\r\n" + testo_file_e_motivo(nativo, motivo), 48);
}

void LatoTapeFinestra::apri_tape() {
    Shared& s = sh();
    s.percorso_file = percorso_tape();
    TapeFile& file = file_tape();
    file.riammetti();
    try {
        file.apri(rt::native_path(s.percorso_file));
    } catch (const TapeIlleggibile& e) {
        // Said once; the run goes on with an empty tape that writes nothing.
        file.escludi(e.errore());
        ui::msgbox(testo_tape_illeggibile(e.percorso(), e.errore()), 48);
    }
    s.linee_tape = static_cast<float>(file.conteggio());
    s.pagina_tape = static_cast<std::int16_t>(file.conteggio() / 32767);
    s.linea_tape = file.leggi(1).value_or(std::string());
}

void LatoTapeFinestra::formatta2_singolo() {
    Shared& s = sh();
    if (s.tape_acceso != -1) return;
    s.testo_tape = testo_operazione(s.testo_tape);
    s.linea_tape = linea_operazione(s.testo_tape, s.stackx, s.stacky, s.stackz, formato_tape(f_));
    tape_1();
}

void LatoTapeFinestra::formatta2() {
    Shared& s = sh();
    if (s.tape_acceso != -1 || s.nuovo_numero != 0 || f_.numero_su_tape != 0) return;
    s.linea_tape = linea_operazione(f_.c("visualizzatore").caption(), s.stackx, s.stacky, s.stackz,
                                    formato_tape(f_));
    tape_1();
    f_.numero_su_tape = -1;
}

void LatoTapeFinestra::tape_1() {
    Shared& s = sh();
    // A tape that cannot be written never stops the calculation: the error
    // shows once, and the tape pauses until a line is written again. A file
    // the load could not open was said at the start and is left alone.
    TapeFile& file = file_tape();
    if (file.escluso()) return;
    try {
        file_aperto().aggiungi(s.linea_tape.str());
    } catch (const std::runtime_error& errore) {
        avvisa_tape_non_scritto(errore);
        return;
    }
    file.pausa(false);
    s.linee_tape = static_cast<float>(file.conteggio());
    s.linea_tape = testo_conteggio(file.conteggio(), false);
    // While a program runs, or while the rows show the program, the tape's
    // rows are drawn when the tape view comes back.
    if (s.esecuzione_in_corso == -1 || s.vista_programma == -1) return;
    ui::app().form<Tape>().barra_dopo_scrittura();
}

void LatoTapeFinestra::tape_2() {
    if (sh().esecuzione_in_corso == -1 || file_tape().escluso()) return;
    file_aperto();
    ui::app().form<Tape>().barra_dopo_scrittura();
}

void LatoTapeFinestra::registratore_Click() {
    Shared& s = sh();
    StatoTape& stato = stato_tape();
    suono_tasto();
    Tape& tape = ui::app().form<Tape>();
    if (stato.tape_visibile != 0) {
        tape.hide();
        stato.commento_visibile = 0;
        stato.tape_visibile = 0;
        s.modo_scrittura = 0;
        if (s.tape_menu == 0) s.tape_acceso = 0;
    } else {
        s.vista_programma = 0;
        s.percorso_file = percorso_tape();
        // A tape whose place cannot be looked at for the moment shows what
        // the open file holds; none is opened for it.
        const rt::Answer nastro = rt::look_up(rt::native_path(s.percorso_file));
        if (!file_tape().escluso() &&
            (nastro.yes() || (nastro.unknown() && file_tape().aperto()))) {
            file_aperto();
            tape.barra_dopo_scrittura();
            tape.trasforma();
            s.salta_scorrimento = -1;
            tape.c("VScroll1").set_value(0);
            tape.striscie1();
        }
        // Beside the main window, clear of it and of the open windows.
        ui::place_beside(tape, f_);
        tape.show();
        stato.tape_visibile = -1;
        s.tape_acceso = -1;
    }
    if (s.modo_scrittura == 0 && s.vista_programma == 0) {
        if (s.pannello_fun == 0) {
            f_.c("entra").set_focus();
        } else {
            f_.c("display").set_focus();
        }
    }
}

void LatoTapeFinestra::reg_s_Click() {
    Shared& s = sh();
    ui::Control& voce = f_.c("reg_s");
    voce.set_checked(!voce.checked());
    s.tape_acceso = voce.checked() ? -1 : 0;
    s.tape_menu = s.tape_acceso;
}

// The state-file folder is chosen in the save dialog's Directory mode.
void LatoTapeFinestra::scegli_cartella_stato() {
    Form8& d = ui::app().form<Form8>();
    d.modo_directory();
    d.show(true);
}

std::unique_ptr<LatoTape> crea_lato_tape(Form1& principale) {
    return std::make_unique<LatoTapeFinestra>(principale);
}

}  // namespace calc
