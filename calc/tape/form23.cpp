#include "calc/tape/form23.h"

#include <errno.h>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/logica/testo_file.h"
#include "calc/engine/shared.h"
#include "calc/tape/programma.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"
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

bool Form23::scrivi_commento() {
    if (commento_non_letto) return false;
    return salva_commento(c("Text1").text());
}

std::string file_commento() {
    return rt::native_path(percorso_programma("prog.txt"));
}

bool salva_commento(const std::string& testo) {
    return rt::write_file_atomic(file_commento(), testo_file::codifica(testo + "\r\n"));
}

void ricarica_commento() {
    Form23& f = ui::app().form<Form23>();
    std::string testo;
    auto b = rt::read_existing(file_commento());
    if (b) testo = testo_file::righe_crlf(testo_file::decodifica(*b));
    f.commento_non_letto = !b;
    f.c("Text1").set_text(testo);
}

}  // namespace calc
