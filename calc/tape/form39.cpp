/*
 * Builds a load request for the running program without loading anything: File1_Click and
 * Command1_Click each pass a recorded line to registra_in_scrittura. Option1 and Option2 switch
 * between the program folder alone (drive and folder lists disabled, the frame slid left, the
 * window narrow) and any folder (lists enabled, frame moved right, window wide). Option3 to
 * Option5 set the file pattern to programs, formulas or state files and show the level box or the
 * after-load frame to match, while Option6 to Option8 pick what follows a program load. The file
 * must be clicked before Command1, whose state-file test reads the path File1_Click left in
 * testo_lungo.
 */
#include "calc/tape/form39.h"

#include <string>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "calc/tape/archivio.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/file_lists.h"

namespace calc {

namespace {

using ui::Kind;
namespace spec = ui::spec;

// The starting size; the first click on Option1 or Option2 sets the width again.
constexpr int kLarghezzaDisegno = 4368;
constexpr int kAltezza = 4770;

// clang-format off
constexpr ui::ControlSpec kLayout[] = {
    {Kind::DriveList, "Drive1", -1, "", 60, 60, 2040, 300, "", spec::Disabled},
    {Kind::DirList, "Dir1", -1, "", 60, 420, 2040, 3675, "", spec::Disabled},
    {Kind::Frame, "contenitore", -1, "", Form39::kSinistraQuorvant, 0, 4290, 4260, ""},
    {Kind::Frame, "Frame1", -1, "contenitore", 60, 60, 1650, 900, "Directory"},
    {Kind::Option, "Option1", -1, "Frame1", 120, 270, 1440, 255, "Quorvant", spec::Checked},
    {Kind::Option, "Option2", -1, "Frame1", 120, 570, 1440, 255, "Any"},
    {Kind::Frame, "Frame2", -1, "contenitore", 1800, 60, 2400, 900, "Files"},
    {Kind::Option, "Option3", -1, "Frame2", 120, 240, 1080, 255, "Programs"},
    {Kind::Option, "Option4", -1, "Frame2", 120, 540, 1080, 255, "Functions", spec::Checked},
    {Kind::Option, "Option5", -1, "Frame2", 1260, 240, 1080, 255, "Finan."},
    {Kind::Label, "Label1", -1, "contenitore", 120, 1140, 1500, 255, "In registro"},
    {Kind::TextBox, "Numero", -1, "contenitore", 1680, 1095, 615, 300, "0"},
    {Kind::Frame, "Frame3", -1, "contenitore", 60, 1020, 4140, 660, "After loading do:", spec::Hidden},
    {Kind::Option, "Option6", -1, "Frame3", 120, 270, 1020, 255, "Nothimg"},
    {Kind::Option, "Option7", -1, "Frame3", 1200, 270, 750, 255, "Run", spec::Checked},
    {Kind::Option, "Option8", -1, "Frame3", 2010, 270, 1080, 255, "Run Sub"},
    {Kind::TextBox, "SubP", -1, "Frame3", 3180, 240, 420, 300, "A", spec::Hidden},
    {Kind::FileList, "File1", -1, "contenitore", 60, 1800, 4140, 1815, ""},
    {Kind::Button, "Command1", -1, "contenitore", 1320, 3750, 1575, 375, "CARICA"},
};
// clang-format on

// The folder and the file joined with one separator.
std::string unisci(const std::string& cartella, const std::string& nome) {
    // "C:\\dati\\" and "a.fml" give "C:\\dati\\a.fml", "C:/dati" gives "C:/dati/a.fml", and an
    // empty folder gives "/a.fml".
    if (!cartella.empty() && (cartella.back() == '/' || cartella.back() == '\\'))
        return cartella + nome;
    return cartella + "/" + nome;
}

}  // namespace

Form39::Form39() : ui::Form("form39") {
    set_caption("Load");
    border_style = 1;
    max_button = false;
    move(0, 0, kLarghezzaDisegno, kAltezza);
    build(kLayout);
    c("File1").pattern = "*.fml";
    ui::fill_drives(c("Drive1"));
    c("Option1").on_click = [this] { Option1_Click(); };
    c("Option2").on_click = [this] { Option2_Click(); };
    c("Option3").on_click = [this] { Option3_Click(); };
    c("Option4").on_click = [this] { Option4_Click(); };
    c("Option5").on_click = [this] { Option5_Click(); };
    c("Option6").on_click = [this] { Option6_Click(); };
    c("Option7").on_click = [this] { Option7_Click(); };
    c("Option8").on_click = [this] { Option8_Click(); };
    c("Drive1").on_click = [this] { Drive1_Change(); };
    c("Dir1").on_change = [this] { Dir1_Change(); };
    // A click on a folder entry opens it; a click with nothing selected (-1) does nothing.
    c("Dir1").on_click = [this] {
        ui::Control& d = c("Dir1");
        if (d.list_index() >= 0) ui::open_folder_entry(d, d.list_index());
    };
    c("File1").on_click = [this] { File1_Click(); };
    c("Command1").on_click = [this] { Command1_Click(); };
}

void Form39::Form_Load() {
    c("Command1").set_caption(testo(8500));
    c("Label1").set_caption(testo(17002));
    // The lists start in the program folder.
    const std::string cartella = svc::get().paths->program_folder();
    ui::Control& drive = c("Drive1");
    // The drive handler is taken out while the drive is selected, so that the selection cannot run
    // Drive1_Change and move the folder list; it is put back afterwards.
    auto gestore = std::move(drive.on_click);
    drive.on_click = nullptr;
    ui::select_drive_of(drive, cartella);
    drive.on_click = std::move(gestore);
    ui::set_folder(c("Dir1"), cartella);
    ui::set_files_folder(c("File1"), cartella);
}

void Form39::Option1_Click() {
    suono_tasto();
    // Only the file list returns to the program folder; Dir1 keeps its path while disabled.
    c("Drive1").set_enabled(false);
    c("Dir1").set_enabled(false);
    const std::string cartella = svc::get().paths->program_folder();
    ui::set_files_folder(c("File1"), cartella);
    ui::Control& drive = c("Drive1");
    auto gestore = std::move(drive.on_click);
    drive.on_click = nullptr;
    ui::select_drive_of(drive, cartella);
    drive.on_click = std::move(gestore);
    // The frame at the left edge and the narrow width leave the drive and folder lists hidden.
    c("contenitore").set_left(kSinistraQuorvant);
    set_width(kLarghezzaQuorvant);
}

void Form39::Option2_Click() {
    suono_tasto();
    c("Drive1").set_enabled(true);
    c("Dir1").set_enabled(true);
    // The frame moves right of the drive and folder lists and the window widens to show them.
    c("contenitore").set_left(kSinistraQualsiasi);
    set_width(kLarghezzaQualsiasi);
}

void Form39::Option3_Click() {
    suono_tasto();
    // Programs take no level, so the level box gives way to the after-load frame.
    ui::set_files_pattern(c("File1"), "*.prg");
    c("Label1").set_visible(false);
    c("Numero").set_visible(false);
    c("Frame3").set_visible(true);
}

void Form39::Option4_Click() {
    suono_tasto();
    ui::set_files_pattern(c("File1"), "*.fml");
    c("Label1").set_visible(true);
    c("Numero").set_visible(true);
    c("Frame3").set_visible(false);
}

void Form39::Option5_Click() {
    suono_tasto();
    // State files need neither the level box nor the after-load frame.
    ui::set_files_pattern(c("File1"), "*.95d");
    c("Label1").set_visible(false);
    c("Numero").set_visible(false);
    c("Frame3").set_visible(false);
}

void Form39::Option6_Click() {
    suono_tasto();
    c("SubP").set_visible(false);
}

void Form39::Option7_Click() {
    suono_tasto();
    c("SubP").set_visible(false);
}

// Only "Run Sub" shows the box for the name of the routine to run.
void Form39::Option8_Click() {
    suono_tasto();
    c("SubP").set_visible(true);
}

void Form39::Frame3_DragDrop() {
    c("Frame3").set_visible(true);
}

void Form39::Drive1_Change() {
    ui::Control& drive = c("Drive1");
    ui::Control& dir = c("Dir1");
    // set_folder reports success; when the drive cannot be opened, message 4050 is shown and the
    // drive list goes back.
    if (ui::set_folder(dir, ui::drive_folder(drive))) return;
    ui::msgbox(testo(4050));
    // The drive list goes back to the drive of the folder shown.
    auto gestore = std::move(drive.on_click);
    drive.on_click = nullptr;
    ui::select_drive_of(drive, dir.path);
    drive.on_click = std::move(gestore);
}

void Form39::Dir1_Change() {
    ui::set_files_folder(c("File1"), c("Dir1").path);
}

void Form39::File1_Click() {
    Shared& s = sh();
    ui::Control& f = c("File1");
    const int i = f.list_index();
    if (i < 0) return;
    // A file of the program folder is kept by its name alone, which the
    // runner takes in the program folder.
    s.testo_lungo = c("Option2").value() != 0 ? unisci(f.path, f.list(i)) : f.list(i);
    registra_in_scrittura([&] {
        std::vector<std::string> linee = pezzi_percorso(s.testo_lungo, 28);
        // The count is taken before the header is inserted, so it counts only the path pieces:
        // three pieces give the header "form39.file1(3)".
        linee.insert(linee.begin(), "form39.file1(" + std::to_string(linee.size()) + ")");
        return linee;
    });
}

void Form39::Command1_Click() {
    Shared& s = sh();
    suono_tasto();
    std::string argomento;
    // The argument is "stop", "run" or the trimmed routine name for programs; "95d" for a path
    // ending in 95d in any case, so "Conti.95D" gives "95d"; otherwise the level box text as
    // typed.
    if (c("Option3").value() != 0) {
        if (c("Option6").value() != 0)
            argomento = "stop";
        else if (c("Option7").value() != 0)
            argomento = "run";
        else
            argomento = rt::trim(c("SubP").text());
    } else if (rt::lcase(rt::right(s.testo_lungo, 3)) == "95d") {
        argomento = "95d";
    } else {
        argomento = c("Numero").text();
    }
    // The window closes only when registra_in_scrittura reports true; otherwise it stays open.
    if (registra_in_scrittura("form39.carica(" + argomento + ")")) unload();
}

}  // namespace calc
