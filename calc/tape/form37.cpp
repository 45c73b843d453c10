/*
 * Two dialogs that share one size and the *.95d file pattern: Form37 loads a chosen state file
 * into the calculator, Form38 writes the present state into a chosen or typed one. Each builds its
 * controls from its table in the constructor, is sized by su_misura, and gets its captions and
 * drive, folder and file lists in Form_Load. Form37 carries the chosen path from File_Click to
 * carica_Click in the shared testo_lungo. Form38 reads the name from Text1 only when SALVA is
 * pressed, looks at the place first, and writes what it saw there.
 */
#include "calc/tape/form37.h"

#include <errno.h>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "calc/tape/dialoghi_file.h"
#include "platform/runtime/files.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/file_lists.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

// clang-format off
const ControlSpec kControlli37[] = {
    {Kind::DriveList, "Drive", -1, "", 120, 120, 2535, 315, ""},
    {Kind::DirList, "Directory", -1, "", 120, 540, 2535, 1935, ""},
    {Kind::FileList, "File", -1, "", 2760, 120, 2535, 2355, ""},
    {Kind::Label, "label1", -1, "", 120, 2580, 5175, 435, ""},
    {Kind::Button, "carica", -1, "", 2160, 3120, 1500, 375, "CARICA", sp::Default},
    {Kind::Button, "annulla", -1, "", 3795, 3120, 1500, 375, "ANNULLA", sp::Cancel},
};
// SALVA starts disabled; only Text1_Change enables it, once the name box holds text.
const ControlSpec kControlli38[] = {
    {Kind::DriveList, "Drive1", -1, "", 120, 120, 2535, 315, ""},
    {Kind::DirList, "Dir1", -1, "", 120, 540, 2535, 1935, ""},
    {Kind::FileList, "File1", -1, "", 2760, 120, 2535, 2355, ""},
    {Kind::TextBox, "Text1", -1, "", 120, 2640, 5175, 315, ""},
    {Kind::Button, "salva", -1, "", 2160, 3120, 1500, 375, "SALVA", sp::Default | sp::Disabled},
    {Kind::Button, "annulla", -1, "", 3795, 3120, 1500, 375, "ANNULLA", sp::Cancel},
};
// clang-format on

constexpr const char* kModello = "*.95d";

// Both dialogs get a fixed border style 3 without minimize or maximize buttons, and an inner area
// of 5415 by 3615 plus the window frame.
void su_misura(ui::Form& f) {
    f.border_style = 3;
    f.min_button = false;
    f.max_button = false;
    f.move(2400, 1800, 5415 + f.frame_width(), 3615 + f.frame_height());
}

}  // namespace

// Form37 -------------------------------------------------------------------------

Form37::Form37() : ui::Form("Form37") {
    set_caption("Carica");
    build(kControlli37);
    su_misura(*this);
    c("File").pattern = kModello;
    c("File").on_click = [this] { File_Click(); };
    c("File").on_dbl_click = [this] { File_DblClick(); };
    c("carica").on_click = [this] { carica_Click(); };
    c("annulla").on_click = [this] { annulla_Click(); };
}

void Form37::Form_Load() {
    set_caption(testo(8502));
    c("carica").set_caption(testo(8500));
    c("annulla").set_caption(testo(8501));
    dialoghi::prepara_liste(*this, {"Drive", "Directory", "File"}, kModello, false);
}

void Form37::Form_Activate() {
    sh().finestra_primo_piano = this;
    in_primo_piano();
}

void Form37::File_Click() {
    Shared& s = sh();
    ui::Control& f = c("File");
    const int i = f.list_index();
    // An index of -1 (nothing selected) or one past the list leaves the previous choice in place.
    if (i < 0 || i >= f.list_count()) return;
    // The full path goes to the shared testo_lungo, which carica_Click and carica_scelto read
    // later.
    s.testo_lungo = dialoghi::unisci(f.path, f.list(i));
    c("label1").set_caption("", dialoghi::didascalia(s.testo_lungo));
    dialoghi::registra_percorso("form37.file", s.testo_lungo);
    dialoghi::percorso_sul_tape(s.testo_lungo);
}

void Form37::File_DblClick() {
    carica_Click();
}

bool Form37::carica_scelto() {
    const std::string& p = sh().testo_lungo;
    // A path that is not a .95d file counts as success with nothing loaded; carica_Click has
    // already returned before reaching this case.
    if (!dialoghi::finisce_con(p, ".95d")) return true;
    return dialoghi::con_clessidra([&] { return stato::carica_95d(dialoghi::assoluto(p)); });
}

void Form37::carica_Click() {
    Shared& s = sh();
    suono_tasto();
    // When registra_in_scrittura reports true, the dialog closes and nothing is loaded here.
    if (registra_in_scrittura("form37.carica()")) {
        unload();
        return;
    }
    dialoghi::riga_tape(testo(8500));
    // With no .95d file chosen, for example an empty testo_lungo, the dialog stays open.
    if (!dialoghi::finisce_con(s.testo_lungo, ".95d")) return;
    // errno is cleared so the value read straight after the load belongs to that load alone; it is
    // saved in errore before the warning can change it.
    errno = 0;
    const bool caricato = carica_scelto();
    const int errore = errno;
    // On failure the dialog stays open for another choice.
    if (!caricato) {
        avvisa_file_non_aperto(dialoghi::assoluto(s.testo_lungo), errore);
        return;
    }
    unload();
}

void Form37::annulla_Click() {
    suono_tasto();
    dialoghi::riga_tape(testo(8501));
    unload();
}

// Form38 -------------------------------------------------------------------------

Form38::Form38() : ui::Form("Form38") {
    set_caption("Salva un file");
    build(kControlli38);
    su_misura(*this);
    c("File1").pattern = kModello;
    c("File1").on_click = [this] { File1_Click(); };
    c("File1").on_dbl_click = [this] { File1_DblClick(); };
    c("Text1").on_change = [this] { Text1_Change(); };
    c("salva").on_click = [this] { salva_Click(); };
    c("annulla").on_click = [this] { annulla_Click(); };
}

void Form38::Form_Load() {
    set_caption(testo(8504));
    c("salva").set_caption(testo(8503));
    c("annulla").set_caption(testo(8501));
    dialoghi::prepara_liste(*this, {"Drive1", "Dir1", "File1"}, kModello, false);
}

void Form38::Form_Activate() {
    sh().finestra_primo_piano = this;
    in_primo_piano();
}

void Form38::File1_Click() {
    ui::Control& f = c("File1");
    const int i = f.list_index();
    if (i < 0 || i >= f.list_count()) return;
    c("Text1").set_text(f.list(i));
    dialoghi::percorso_sul_tape(dialoghi::unisci(f.path, f.list(i)));
}

void Form38::File1_DblClick() {
    salva_Click();
}

void Form38::Text1_Change() {
    // Clearing the box does not disable SALVA again; salva_Click then returns on the empty name.
    if (!c("Text1").text().empty()) c("salva").set_enabled(true);
}

rt::Answer Form38::fileesiste(const std::string& percorso, rt::Seen& visto) {
    return rt::look_up(percorso, visto);
}

void Form38::salva_Click() {
    suono_tasto();
    dialoghi::riga_tape(testo(8503));
    const std::string nome = c("Text1").text();
    if (nome.empty()) return;
    std::string percorso = dialoghi::unisci(c("Dir1").path, nome);
    // "conti" becomes "conti.95d" in Dir1's folder; "conti.95d" is left as it is.
    if (!dialoghi::finisce_con(percorso, ".95d")) percorso += ".95d";
    // The name looked at is the one written.
    percorso = rt::native_path(percorso);
    // A file there is replaced only when the user says so, and only that
    // file (none that comes meanwhile); a place that cannot be looked at is
    // not written, and the dialog stays open.
    rt::Seen visto;
    // visto keeps what this look found, so salva_95d writes only over the file the user was asked
    // about.
    const rt::Answer trovato = fileesiste(percorso, visto);
    // A place that cannot be looked at is warned about with the look's own error and left
    // unwritten.
    if (trovato.unknown()) {
        avvisa_file_non_aperto(percorso, trovato.error);
        return;
    }
    if (trovato.yes()) {
        svc::get().sound->beep();
        // Only the answer 6 goes on to the save; any other answer leaves the dialog open without
        // writing.
        if (ui::msgbox(testo(4046) + "\r\n" + testo(4047), 4) != 6) return;
    }
    errno = 0;
    const bool salvato = dialoghi::con_clessidra([&] { return stato::salva_95d(percorso, visto); });
    // errno is taken at once, before the warning can change it.
    const int errore = errno;
    if (!salvato) {
        avvisa_file_non_aperto(percorso, errore);
        return;
    }
    // The dialog closes only after a successful save.
    unload();
}

void Form38::annulla_Click() {
    suono_tasto();
    dialoghi::riga_tape(testo(8501));
    unload();
}

}  // namespace calc
