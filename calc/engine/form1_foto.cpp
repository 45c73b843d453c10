// The main window's photo area: double-clicking the result box swaps the
// formula panel for a picture, a scroll bar over the photos of one of six
// folders, a slide show on Timer3 and the key that turns the area into the
// sheep game.
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/album.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

constexpr int kImmagineAperta = 1120;
constexpr int kImmagineChiusa = 11120;
constexpr const char* kEtichettePecore[] = {"Label2", "Label3", "Label4", "Label5"};

// Photos on disk: a file exists when it is an ordinary file, and it is
// readable when the picture service can load it. A photo whose place cannot
// be looked at is not shown and ends the count, as one that cannot be loaded
// does.
album::Foto foto_su_disco() {
    return {[](const std::string& percorso) { return cerca_file(percorso).yes(); },
            [](const std::string& percorso) {
                auto& pictures = svc::get().pictures;
                return pictures && pictures->size(rt::native_path(percorso)).has_value();
            }};
}

std::string cartella() {
    return svc::get().paths->program_folder();
}

// The file that shows photo `numero` in the current folder, native; empty
// when the photo is missing or cannot be loaded.
std::string file_da_mostrare(int numero) {
    std::string f = album::file_foto(foto_su_disco(), cartella(), sh().cartella_foto, numero);
    return f.empty() ? f : rt::native_path(f);
}

}  // namespace

// The formula box takes the focus back from the photo area's controls, unless
// the tape window shows the program being written.
void Form1::fuoco_formula() {
    ui::Control& display = c("display");
    if (display.enabled() && sh().vista_programma == 0) display.set_focus();
}

void Form1::risultat_DblClick() {
    suono_tasto();
    c("Frame2").set_visible(false);
    c("Frame3").set_visible(true);
    ui::Control& immagine = c("Image1");
    immagine.set_top(kImmagineAperta);
    immagine.set_visible(true);
    c("VScroll1").set_visible(true);
    c("Command4").set_visible(true);
    if (c("display").enabled()) c("display").set_focus();
    if (diapositive_attive == -1) {
        c("Image2").set_visible(true);
        c("Combo1").set_visible(true);
    }
    c("Command7").set_visible(true);
}

// Closes the area; a running slide show goes on.
void Form1::Image1_Click() {
    c("Combo1").set_visible(false);
    c("Frame3").set_visible(false);
    c("Command7").set_caption("Sheep");
    for (const char* nome : kEtichettePecore)
        c(nome).set_visible(false);
    c("Command7").set_visible(false);
    c("Command8").set_visible(false);
    c("Frame2").set_visible(true);
    ui::Control& immagine = c("Image1");
    immagine.set_visible(false);
    immagine.set_top(kImmagineChiusa);
    c("VScroll1").set_visible(false);
    c("Command4").set_visible(false);
    c("Image2").set_visible(false);
}

void Form1::Option1_Click(int) {
    imposta();
    VScroll1_Change();
}

// Takes the folder of the chosen option and counts its photos; a photo number
// beyond them becomes 1.
void Form1::imposta() {
    Shared& s = sh();
    int scelta = 0;
    for (int i = 0; i < 6; ++i)
        if (c("Option1", i).value() == 1) scelta = i;
    s.cartella_foto = "\\foto" + std::to_string(scelta + 1);
    int numero = album::conta_foto(foto_su_disco(), cartella(), s.cartella_foto);
    ui::Control& barra = c("VScroll1");
    barra.max = numero;
    if (s.numero_foto > numero || s.numero_foto < 1) s.numero_foto = 1;
    barra.set_value(s.numero_foto);
    c("Command4").set_caption(rt::cstr(s.numero_foto));
}

// Shows the photo the scroll bar points at; a missing one sends the bar back to
// photo 1, and with no photo 1 the picture is cleared. Nothing is loaded while
// the formula panel is shown.
void Form1::VScroll1_Change() {
    Shared& s = sh();
    ui::Control& barra = c("VScroll1");
    s.numero_foto = static_cast<std::int16_t>(barra.value());
    c("Command4").set_caption(rt::cstr(s.numero_foto));
    bool pannello = c("Frame2").visible();
    std::string file = pannello ? std::string() : file_da_mostrare(s.numero_foto);
    if (!file.empty()) {
        c("Image1").set_picture(file);
        return;
    }
    if (barra.value() != 1) {
        barra.set_value(1);  // its Change shows photo 1
        return;
    }
    s.numero_foto = 1;
    file = pannello ? std::string() : file_da_mostrare(1);
    c("Image1").set_picture(file);
}

void Form1::VScroll1_GotFocus() {
    fuoco_formula();
}

void Form1::VScroll1_Scroll() {
    fuoco_formula();
}

// A click on the window's background shows the last photo.
void Form1::Form_Click() {
    Shared& s = sh();
    int ultima = album::ultima_foto(foto_su_disco(), cartella(), s.cartella_foto);
    if (ultima < 1) return;
    std::string file = file_da_mostrare(ultima);
    if (file.empty()) return;
    c("Image1").set_picture(file);
    s.numero_foto = static_cast<std::int16_t>(ultima);
    c("Command4").set_caption(rt::cstr(s.numero_foto));
    c("VScroll1").set_value(ultima);
}

// A double click on the background leaves the sheep game, or shows photo 1.
void Form1::Form_DblClick() {
    Shared& s = sh();
    if (s.modo_pecore == -1) {
        s.modo_pecore = 0;
        Image1_Click();
        scale_width = scale_height = 0;
        auto_redraw = true;
        clear_drawing();  // the game's picture was never part of the window's own
        return;
    }
    std::string file = file_da_mostrare(1);
    if (file.empty()) return;
    c("Image1").set_picture(file);
    c("VScroll1").set_value(1);
    s.numero_foto = 1;
}

// Starts or stops the slide show; failures inside end the key quietly.
void Form1::Command4_Click() {
    Shared& s = sh();
    suono_numero();
    try {
        ui::Control& timer = c("Timer3");
        ui::Control& combo = c("Combo1");
        if (diapositive_attive == -1) {
            diapositive_attive = 0;
            combo.set_visible(false);
            c("Image2").set_visible(false);
            timer.set_enabled(false);
            c("Command4").set_caption(rt::cstr(s.numero_foto));
        } else {
            timer.set_interval(album::intervallo_ms(rt::val(combo.text())));
            timer.set_enabled(true);
            diapositive_attive = -1;
            combo.set_visible(true);
            combo.set_list_index(album::voce_intervallo(s.secondi_diapositive));
            c("Command4").set_caption(rt::cstr(s.numero_foto));
            c("Image2").set_visible(true);
        }
        fuoco_formula();
    } catch (const std::exception&) {
    }
}

// The chosen interval drives the timer and is the one the next start selects.
void Form1::Combo1_Click() {
    Shared& s = sh();
    double secondi = rt::val(c("Combo1").text());
    int ms = album::intervallo_ms(secondi);
    c("Timer3").set_interval(ms);
    s.secondi_diapositive = static_cast<std::int16_t>(ms / 1000);
    fuoco_formula();
}

void Form1::Timer3_Timer() {
    sequenza();
}

// One slide-show step: the next photo, or photo 1 after the last.
void Form1::sequenza() {
    Shared& s = sh();
    ui::Control& barra = c("VScroll1");
    if (diapositive_attive == 0) {
        c("Command4").set_caption("");
        return;
    }
    barra.set_value(album::foto_successiva(barra.value(), barra.max));
    c("Command4").set_caption(rt::cstr(barra.value()));
    ui::app().do_events();
    s.numero_foto = static_cast<std::int16_t>(barra.value());
}

// Switches the area between the photos and the sheep game.
void Form1::Command7_Click() {
    Shared& s = sh();
    ui::Control& tasto = c("Command7");
    if (tasto.caption() == "Photos") {
        s.modo_pecore = 0;
        auto_redraw = true;
        scale_width = scale_height = 0;
        clear_drawing();
        tasto.set_caption("Sheep");
        c("Command8").set_visible(false);
        for (const char* nome : kEtichettePecore)
            c(nome).set_visible(false);
        c("Image1").set_visible(true);
        c("VScroll1").set_visible(true);
        c("Frame3").set_visible(true);
        c("Command4").set_visible(true);
        if (diapositive_attive == -1) c("Image2").set_visible(true);
    } else {
        s.modo_pecore = -1;
        auto_redraw = false;
        scale_width = client_width() / static_cast<double>(ui::Application::kTwipsPerPixel);
        scale_height = client_height() / static_cast<double>(ui::Application::kTwipsPerPixel);
        tasto.set_caption("Photos");
        for (const char* nome : {"Image2", "VScroll1", "Frame3", "Image1", "Command4"})
            c(nome).set_visible(false);
        for (const char* nome : kEtichettePecore)
            c(nome).set_visible(true);
        c("Command8").set_caption("Start");
        c("Command8").set_visible(true);
        Form_Paint();  // the area uncovered shows the game where it was left
    }
}

}  // namespace calc
