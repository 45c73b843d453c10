/*
 * Builds two modal pickers from layout tables and hands their choices back through the editor's
 * working values. Form2 browses drive, folder and file lists for a sound, which it can play, or a
 * picture, which it previews. Programmi picks a program and its argument, a web address or the
 * shutdown. apri_form2 and apri_programmi centre the form, set its mode and file pattern, position
 * the lists through apri_su, then show it modal. Clicks write suono_scelto, foto_scelta,
 * programma_scelto and argomento_scelto, and each Form_Unload copies the result into a text box of
 * Form17 when that form is loaded.
 */
#include "alarms/editor/pickers.h"

#include <unistd.h>

#include <cstdlib>

#include "alarms/editor/form17.h"
#include "alarms/model/editor_logic.h"
#include "alarms/model/suite.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/file_lists.h"

namespace alarms {

namespace {

using ui::Kind;
namespace sp = ui::spec;

// clang-format off
const ui::ControlSpec kLayoutForm2[] = {
    {Kind::DriveList, "Drive1", -1, "", 120, 240, 2055, 288, ""},
    {Kind::DirList, "Dir1", -1, "", 120, 720, 2055, 1584, ""},
    {Kind::FileList, "File1", -1, "", 2280, 240, 1935, 1800, ""},
    {Kind::TextBox, "Text1", -1, "", 120, 2400, 4092, 288, ""},
    {Kind::Button, "Command1", -1, "", 600, 3000, 1572, 372, ""},
    {Kind::Button, "Command2", -1, "", 3120, 3000, 372, 372, "\u266A", sp::Graphical},
    {Kind::Image, "Image1", -1, "", 2760, 2800, 1212, 852, ""},
};

const ui::ControlSpec kLayoutProgrammi[] = {
    {Kind::DriveList, "Drive1", -1, "", 360, 360, 2055, 288, ""},
    {Kind::DirList, "Dir1", -1, "", 360, 840, 2055, 1584, ""},
    {Kind::FileList, "File1", -1, "", 2520, 360, 1932, 1608, ""},
    {Kind::Button, "Command1", -1, "", 2640, 2160, 1572, 372, ""},
    {Kind::Frame, "Frame2", -1, "", 240, 2560, 4452, 780, ""},
    {Kind::Option, "Option2", -1, "Frame2", 120, 150, 760, 285, "exe", sp::Checked},
    {Kind::Option, "Option3", -1, "Frame2", 960, 150, 760, 285, "file"},
    {Kind::Option, "Option1", -1, "Frame2", 1800, 150, 760, 285, "html"},
    {Kind::Option, "Option4", -1, "Frame2", 120, 450, 4260, 285, ""},
    {Kind::TextBox, "Text3", -1, "", 120, 3400, 4572, 288, ""},
};
// clang-format on

constexpr const char* kModelloProgrammi = "*.exe;*.com;*.bat;*.pif";
constexpr const char* kModelloSuoni = "*.wav";
constexpr const char* kModelloFoto = "*.jpg;*.bmp;*.gif";

// Both unload handlers test the result before writing into the editor form.
Form17* editor() {
    return ui::app().loaded_form<Form17>();
}

void centra(ui::Form& f) {
    auto& a = ui::app();
    // Halves the free space in integer arithmetic: a form 3000 high on a screen 9000 high gets top
    // 3000.
    f.set_top((a.screen_height() - f.height()) / 2);
    f.set_left((a.screen_width() - f.width()) / 2);
}

// The folder a picker opens on when it has none: the process's current
// folder, else the data folder.
std::string cartella_corrente() {
    char buf[4096];
    // The folder is accepted only when getcwd succeeds and the path is absolute; otherwise
    // cartella_programma() is used.
    if (::getcwd(buf, sizeof buf) != nullptr && buf[0] == '/') return buf;
    return cartella_programma();
}

// Used for case-insensitive comparison of extensions, file names and address prefixes.
std::string minuscolo(const std::string& t) {
    return rt::lcase(t);
}

}  // namespace

std::string programma_shutdown() {
    return dir_windows() + "/Rundll32.exe";
}

// Form2 -----------------------------------------------------------------------

Form2::Form2() : ui::Form("Form2") {
    build(kLayoutForm2);
    border_style = 3;
    min_button = false;
    max_button = false;
    c("Image1").stretch = true;
    c("Image1").border = true;
    ui::fill_drives(c("Drive1"));
    // Each list drives the next: the drive sets the folder list, the folder sets the file list,
    // and a file click records the choice.
    c("Drive1").on_click = [this] { Drive1_Change(); };
    c("Dir1").on_change = [this] { Dir1_Change(); };
    c("Dir1").on_click = [this] { Dir1_Click(); };
    c("File1").on_click = [this] { File1_Click(); };
    c("Command1").on_click = [this] { Command1_Click(); };
    c("Command2").on_click = [this] { Command2_Click(); };
    // Sized to the client area plus the frame, and hidden until an opener shows it.
    move(0, 0, 4392 + frame_width(), 3720 + frame_height());
    set_visible(false);
}

bool Form2::modo_suono() const {
    // The mode is read back from the play button, which apri_form2 shows only for sounds. The
    // const_cast is needed because c() is not const.
    return const_cast<Form2*>(this)->c("Command2").visible();
}

void Form2::Form_Activate() {
    ling();
}

void Form2::ling() {
    c("Command1").set_caption(testo(91));
}

void Form2::Drive1_Change() {
    ui::set_folder(c("Dir1"), ui::drive_folder(c("Drive1")));
}

void Form2::Dir1_Change() {
    ui::set_files_folder(c("File1"), c("Dir1").path);
}

void Form2::Dir1_Click() {
    int i = c("Dir1").list_index();
    if (i >= 0) ui::open_folder_entry(c("Dir1"), i);
}

void Form2::File1_Click() {
    ui::Control& f = c("File1");
    int i = f.list_index();
    if (i < 0) return;
    std::string full = unisci_percorso(c("Dir1").path, f.list(i));
    c("Text1").set_text(full);
    Editor& e = ed();
    // The last four characters of the trimmed path decide the kind. For example, 'Bell.WAV' gives
    // '.wav' and becomes the sound; anything else becomes the picture.
    if (minuscolo(rt::right(rt::trim(full), 4)) == ".wav") {
        e.suono_scelto = full;
        return;
    }
    e.foto_scelta = full;
    // A picture that cannot be loaded leaves the preview empty.
    auto& pictures = svc::get().pictures;
    // The preview loads only when the pictures service exists and reports a size for the file;
    // otherwise it is cleared.
    bool leggibile = pictures && pictures->size(full).has_value();
    c("Image1").set_picture(leggibile ? full : "");
}

void Form2::Command2_Click() {
    try {
        svc::get().sound->play(ed().suono_scelto);
    } catch (...) {
        // A sound that cannot play is no error.
    }
}

void Form2::Command1_Click() {
    unload();
}

void Form2::Form_Unload(int& /*cancel*/) {
    Form17* f = editor();
    if (!f) return;
    // In sound mode the sound path goes to the editor's Text1; otherwise the picture path goes to
    // Text3.
    if (modo_suono())
        f->c("Text1").set_text(ed().suono_scelto);
    else
        f->c("Text3").set_text(ed().foto_scelta);
}

bool Form2::apri_su(const std::string& percorso) {
    auto diviso = dividi_percorso(percorso);
    // A path that cannot be split opens on the program folder. If that folder cannot be shown, the
    // current folder is tried next.
    std::string cartella = diviso ? diviso->cartella : cartella_programma();
    ui::Control& dir = c("Dir1");
    bool ok = ui::set_folder(dir, cartella);
    if (!ok) ok = ui::set_folder(dir, cartella_corrente());
    if (!ok) return false;
    {
        // The drive follows the folder without moving the folder list.
        auto handler = std::move(c("Drive1").on_click);
        c("Drive1").on_click = nullptr;
        ui::select_drive_of(c("Drive1"), dir.path);
        c("Drive1").on_click = std::move(handler);
    }
    ui::set_files_folder(c("File1"), dir.path);
    // The file is selected only when the lists show its own folder rather than a fallback. Names
    // are matched ignoring case, and the click handler is detached so the working value is not
    // rewritten.
    if (diviso && dir.path == diviso->cartella) {
        ui::Control& files = c("File1");
        std::string nome = minuscolo(diviso->nome);
        for (int i = 0; i < files.list_count(); ++i) {
            if (minuscolo(files.list(i)) == nome) {
                auto handler = std::move(files.on_click);
                files.on_click = nullptr;
                files.set_list_index(i);
                files.on_click = std::move(handler);
                break;
            }
        }
    }
    return true;
}

void apri_form2(bool suono, const std::string& percorso) {
    Editor& e = ed();
    Form2& f = ui::app().form<Form2>();
    centra(f);
    f.set_caption(suono ? "Suono" : "Foto");
    ui::set_files_pattern(f.c("File1"), suono ? kModelloSuoni : kModelloFoto);
    f.c("Command2").set_visible(suono);
    f.c("Image1").set_visible(!suono);
    // A reference to the working value for the mode. A non-blank path replaces it; an empty one
    // keeps the value already held.
    std::string& scelto = suono ? e.suono_scelto : e.foto_scelta;
    std::string pulito = rt::trim(percorso);
    if (!pulito.empty() && pulito[0] != '\0') scelto = pulito;
    f.apri_su(scelto);
    if (!suono) {
        auto& pictures = svc::get().pictures;
        if (pictures && !pulito.empty() && pictures->size(pulito))
            f.c("Image1").set_picture(pulito);
    }
    f.show(true);
}

// Programmi -------------------------------------------------------------------

Programmi::Programmi() : ui::Form("Programmi") {
    build(kLayoutProgrammi);
    border_style = 3;
    min_button = false;
    max_button = false;
    ui::fill_drives(c("Drive1"));
    c("Drive1").on_click = [this] { Drive1_Change(); };
    c("Dir1").on_change = [this] { Dir1_Change(); };
    c("Dir1").on_click = [this] { Dir1_Click(); };
    c("File1").on_click = [this] { File1_Click(); };
    c("Command1").on_click = [this] { Command1_Click(); };
    c("Option1").on_click = [this] { Option1_Click(); };
    c("Option2").on_click = [this] { Option2_Click(); };
    c("Option3").on_click = [this] { Option3_Click(); };
    c("Option4").on_click = [this] { Option4_Click(); };
    // Starts with the program pattern, matching Option2, which the layout marks as checked.
    ui::set_files_pattern(c("File1"), kModelloProgrammi, true);
    move(0, 0, 4788 + frame_width(), 3768 + frame_height());
    set_visible(false);
}

void Programmi::Form_Activate() {
    ling();
}

void Programmi::ling() {
    c("Command1").set_caption(testo(91));
    c("Option4").set_caption(testo(14806));
}

void Programmi::modello_programmi() {
    ui::set_files_pattern(c("File1"), kModelloProgrammi, true);
    c("Text3").set_text("");
}

void Programmi::Option2_Click() {
    modello_programmi();
}

void Programmi::Option3_Click() {
    ui::set_files_pattern(c("File1"), "*.*");
}

void Programmi::Option1_Click() {
    ui::set_files_pattern(c("File1"), "");
    // The html choice lists no files and offers the start of an address for the user to complete
    // in Text3.
    c("Text3").set_text(kInizioIndirizzo);
}

void Programmi::Option4_Click() {
    c("Text3").set_text(kTestoShutdown);
    Editor& e = ed();
    // The shutdown choice sets the program and its argument together.
    e.programma_scelto = programma_shutdown();
    e.argomento_scelto = kArgomentoShutdown;
}

void Programmi::Drive1_Change() {
    // While programs are being chosen, moving to another drive or folder resets the pattern and
    // empties Text3.
    if (c("Option2").value() == 1) modello_programmi();
    ui::set_folder(c("Dir1"), ui::drive_folder(c("Drive1")));
}

void Programmi::Dir1_Change() {
    if (c("Option2").value() == 1) modello_programmi();
    ui::set_files_folder(c("File1"), c("Dir1").path);
}

void Programmi::Dir1_Click() {
    int i = c("Dir1").list_index();
    if (i >= 0) ui::open_folder_entry(c("Dir1"), i);
}

void Programmi::File1_Click() {
    Editor& e = ed();
    ui::Control& t3 = c("Text3");
    // In html mode a click takes the typed address as the program instead of a file.
    if (c("Option1").value() == 1) {
        e.programma_scelto = t3.text();
        return;
    }
    ui::Control& f = c("File1");
    int i = f.list_index();
    if (i < 0) return;
    std::string full = unisci_percorso(c("Dir1").path, f.list(i));
    // A program replaces both the text and programma_scelto. Any other file is appended as the
    // argument, so clicking a.exe then b.txt shows 'dir/a.exe dir/b.txt'.
    if (e_programma(full)) {
        t3.set_text(full);
        e.programma_scelto = full;
    } else {
        t3.set_text(t3.text() + " " + full);
        e.argomento_scelto = full;
    }
}

void Programmi::Command1_Click() {
    std::string t = c("Text3").text();
    if (minuscolo(rt::left(t, 5)) == "http:") ed().programma_scelto = rt::trim(t);
    unload();
}

void Programmi::Form_Unload(int& /*cancel*/) {
    Editor& e = ed();
    Form17* f = editor();
    const std::string t = c("Text3").text();
    // There are three outcomes. The shutdown text is shown as it is. An http or https address
    // becomes the program, with no argument. Otherwise the program and argument are shown joined
    // by a space.
    if (t == kTestoShutdown) {
        if (f) f->c("Text2").set_text(kTestoShutdown);
        return;
    }
    if (minuscolo(rt::left(t, 5)) == "http:" || minuscolo(rt::left(t, 6)) == "https:") {
        e.programma_scelto = rt::trim(t);
        if (f) f->c("Text2").set_text(t);
        e.argomento_scelto.clear();
        return;
    }
    if (f) f->c("Text2").set_text(e.programma_scelto + " " + e.argomento_scelto);
}

bool Programmi::apri_su(const std::string& cartella) {
    ui::Control& dir = c("Dir1");
    // Falls back to the program folder when the requested folder cannot be shown. The drive is
    // then selected with its handler detached, as in Form2::apri_su.
    if (!ui::set_folder(dir, cartella) && !ui::set_folder(dir, cartella_programma())) return false;
    auto handler = std::move(c("Drive1").on_click);
    c("Drive1").on_click = nullptr;
    ui::select_drive_of(c("Drive1"), dir.path);
    c("Drive1").on_click = std::move(handler);
    ui::set_files_folder(c("File1"), dir.path);
    return true;
}

void apri_programmi() {
    Programmi& p = ui::app().form<Programmi>();
    centra(p);
    p.set_caption("Programma");
    // Opens on the process's current folder, whatever program is already chosen.
    p.apri_su(cartella_corrente());
    p.show(true);
}

}  // namespace alarms
