#include "calc/tape/form23.h"

#include "calc/engine/common.h"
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
    if (rt::file_exists(file_commento())) salva_commento(c("Text1").text());
}

std::string file_commento() {
    return rt::native_path(percorso_programma("prog.txt"));
}

bool salva_commento(const std::string& testo) {
    return rt::write_file_atomic(file_commento(), rt::utf8_to_cp1252(testo + "\r\n"));
}

void ricarica_commento() {
    Form23& f = ui::app().form<Form23>();
    std::string testo;
    if (auto b = rt::read_file(file_commento())) {
        std::string tutto = rt::cp1252_to_utf8(std::string(b->begin(), b->end()));
        std::size_t i = 0;
        while (i < tutto.size()) {
            std::size_t fine = tutto.find('\n', i);
            std::string riga =
                tutto.substr(i, fine == std::string::npos ? std::string::npos : fine - i);
            if (!riga.empty() && riga.back() == '\r') riga.pop_back();
            testo += riga + "\r\n";
            if (fine == std::string::npos) break;
            i = fine + 1;
        }
    }
    f.c("Text1").set_text(testo);
}

}  // namespace calc
