#include "calc/tape/form23.h"

#include <errno.h>
#include <sys/stat.h>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form3.h"
#include "calc/engine/logica/testo_file.h"
#include "calc/engine/shared.h"
#include "calc/tape/archivio.h"
#include "calc/tape/dialoghi_file.h"
#include "calc/tape/programma.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

Form23::Form23() : ui::Form("Form23") {
    set_caption("Info");
    border_style = 1;
    control_box = false;
    min_button = false;
    max_button = false;
    move(0, 0, 3675, 2700);
    ui::Control& t = add(ui::Kind::TextBox, "Text1");
    t.multiline = true;
    t.scroll_bars = 2;
    t.move(0, 0, client_width(), client_height());
    set_visible(false);
}

void Form23::Form_Unload(int&) {
    // Only an existing comment file is written over; one that cannot be
    // written, or that was not read into the box, stays as it was. One whose
    // place cannot be looked at now is written as one that is there: the
    // write tells why it fails.
    if (rt::look_up(file_commento()).no() && !commento_non_letto) return;
    errno = 0;
    const bool scritto = scrivi_commento();
    const int errore = errno;
    if (!scritto) avvisa_file_non_aperto(file_commento(), errore);
}

bool Form23::cambiato() {
    return c("Text1").text() != testo_letto_;
}

bool Form23::scrivi_commento() {
    if (commento_non_letto) return false;
    if (!cambiato()) return true;
    const std::string percorso = file_commento();
    rt::Seen visto = visto_;
    if (rt::changed_since(percorso, visto)) {
        // Another comment came since the box read it: the user says which
        // stays, with the question of a save over the program's comment.
        FileNonRiuscito mancato;
        const auto toccati = calc::toccati({{percorso, true}}, &mancato);
        if (!toccati) {
            errno = mancato.errore;
            return false;
        }
        if (!toccati->vuoto()) {
            const FileLavoro lavoro = file_lavoro(dialoghi::cartella_programma());
            const std::string programma = rt::look_up(lavoro.pra).yes() ? lavoro.pra : "";
            svc::get().sound->beep();
            if (ui::msgbox(dialoghi::domanda_salvataggio(*toccati, programma), 4) != 6) return true;
        }
        visto = toccati->visto(percorso);
    }
    const std::string testo = c("Text1").text();
    if (!salva_commento(testo, visto)) return false;
    testo_letto_ = testo;
    visto_ = rt::Seen::nothing();
    rt::look_up(percorso, visto_);
    return true;
}

void Form23::riempi() {
    const std::string percorso = file_commento();
    // The look comes before the read: a file put there in between is one
    // the box did not read, and its write asks first.
    visto_ = rt::Seen::nothing();
    rt::look_up(percorso, visto_);
    std::string testo;
    auto b = rt::read_existing(percorso);
    if (b) testo = testo_file::righe_crlf(testo_file::decodifica(*b));
    commento_non_letto = !b;
    c("Text1").set_text(testo);
    testo_letto_ = testo;
}

void Form23::svuota() {
    c("Text1").set_text("");
    commento_non_letto = false;
    testo_letto_.clear();
    visto_ = rt::Seen::nothing();
    rt::look_up(file_commento(), visto_);
}

std::string file_commento() {
    return rt::native_path(percorso_programma("prog.txt"));
}

bool salva_commento(const std::string& testo, const rt::Seen& visto) {
    return rt::write_file_atomic(file_commento(), testo_file::codifica(testo + "\r\n"), visto);
}

void ricarica_commento() {
    ui::app().form<Form23>().riempi();
}

void note_salvate(const std::string& nativo) {
    Form23* f = ui::app().loaded_form<Form23>();
    if (f == nullptr || f->cambiato()) return;
    struct stat note {
    }, commento{};
    if (rt::stat_path(nativo, note) != 0 || rt::stat_path(file_commento(), commento) != 0) return;
    if (note.st_dev == commento.st_dev && note.st_ino == commento.st_ino) f->riempi();
}

void installa_commento_note() {
    dopo_salva_note() = &note_salvate;
}

}  // namespace calc
