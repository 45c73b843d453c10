/*
 * Gives the file dialogs the pieces they share: the question a save asks before it changes files,
 * the formula level shown after a load, path helpers rooted in the program folder, and the drive,
 * folder and file lists wired together. prepara_liste installs handlers as lambdas that capture
 * the form and its controls by reference, so the form must outlive them. A drive selection is
 * changed quietly by taking its click handler away for the call. Paths go to the tape in
 * 24-character pieces and into program lines in 28-character pieces under a counted heading.
 */
#include "calc/tape/dialoghi_file.h"

#include <unistd.h>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/archivio.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/file_lists.h"

namespace calc::dialoghi {

// The short form applies only with no program named, nothing removed and exactly the named file
// written over; a set that writes over both a.prg and a.pr1 gets the long form with both names
// listed.
std::string domanda_salvataggio(const FileToccati& t, const std::string& programma) {
    if (programma.empty() && t.rimossi.empty() &&
        t.sovrascritti == std::vector<std::string>{t.nominato})
        return testo(4046) + "\r\n" + testo(4047);
    // The part after the last '/', or the whole path when it has none: "/x/a.prg" gives "a.prg".
    const auto nome = [](const std::string& percorso) {
        const std::size_t barra = percorso.find_last_of('/');
        return barra == std::string::npos ? percorso : percorso.substr(barra + 1);
    };
    std::string d;
    // An empty list adds nothing at all, not even its heading; exactly one file takes the singular
    // text, two or more take the plural one.
    const auto elenco = [&](const std::vector<std::string>& file, int uno, int piu) {
        if (file.empty()) return;
        d += testo(file.size() == 1 ? uno : piu);
        for (const std::string& p : file)
            d += "\r\n    " + nome(p);
        d += "\r\n";
    };
    elenco(t.sovrascritti, 4052, 4053);
    elenco(t.rimossi, 4054, 4055);
    if (!programma.empty()) d += testo(4057) + "\r\n    " + nome(programma) + "\r\n";
    // The closing text is always last, after whichever sections were added.
    return d + testo(4056);
}

// `livello` must index both `formule` and `caselle`; each of the eight boxes goes both to its
// control and to `caselle_livello`.
void mostra_livello(Form1& principale, int livello) {
    Shared& s = sh();
    principale.c("display").set_text(s.formule[livello]);
    for (int k = 0; k < 8; ++k) {
        principale.c("val_x", k).set_text(s.caselle[livello][k]);
        s.caselle_livello[k] = s.caselle[livello][k];
        s.registri_calcolati[k] = 0;
    }
}

namespace {

constexpr std::int32_t kScuro = 0x404040;
constexpr std::int32_t kChiaro = 0xEEEEEE;

// Sets the drive of a folder without moving the folder list.
void drive_quieto(ui::Control& drive, const std::string& cartella) {
    // Without its handler the drive cannot react to its own selection, which would otherwise move
    // the folder list to that drive's folder.
    auto gestore = std::move(drive.on_click);
    drive.on_click = nullptr;
    ui::select_drive_of(drive, cartella);
    drive.on_click = std::move(gestore);
}

}  // namespace

std::string cartella_programma() {
    std::string c = svc::get().paths->program_folder();
    // Trailing slashes go but a lone root stays: "/a/b//" gives "/a/b", and "/" stays "/".
    while (c.size() > 1 && c.back() == '/')
        c.pop_back();
    return c;
}

std::string unisci(const std::string& cartella, const std::string& nome) {
    // No slash is doubled: "/" and "a" give "/a"; an empty folder gives "/a".
    if (!cartella.empty() && cartella.back() == '/') return cartella + nome;
    return cartella + "/" + nome;
}

std::string assoluto(const std::string& percorso) {
    std::string p = rt::native_path(percorso);
    if (!p.empty() && p[0] == '/') return p;
    // A relative name such as "a.prg" becomes "<program folder>/a.prg".
    return unisci(cartella_programma(), p);
}

bool finisce_con(const std::string& percorso, const std::string& estensione) {
    // As many trailing characters as the extension holds are compared, both sides lower-cased, so
    // "A.PRG" ends with ".prg".
    return rt::lcase(rt::right(percorso, rt::utf8_length(estensione))) == rt::lcase(estensione);
}

void prepara_liste(ui::Form& form, const Liste& liste, const std::string& modello, bool beep,
                   void (*dopo_cartella)(ui::Form&)) {
    ui::Control& drive = form.c(liste.drive);
    ui::Control& cartelle = form.c(liste.cartelle);
    ui::Control& file = form.c(liste.file);
    ui::fill_drives(drive);
    file.pattern = modello;
    // The files follow the new folder before `dopo_cartella` runs, so the callback sees the
    // refreshed list.
    cartelle.on_change = [&form, &cartelle, &file, dopo_cartella] {
        ui::set_files_folder(file, cartelle.path);
        if (dopo_cartella) dopo_cartella(form);
    };
    cartelle.on_click = [&cartelle] {
        // A click with no entry selected gives index -1 and does nothing.
        const int i = cartelle.list_index();
        if (i >= 0) ui::open_folder_entry(cartelle, i);
    };
    drive.on_click = [&drive, &cartelle, beep] {
        // When the drive's folder cannot be opened, the folder list stays where it was and the
        // drive selection is put back to match it.
        if (ui::set_folder(cartelle, ui::drive_folder(drive))) return;
        if (beep) svc::get().sound->beep();
        ui::msgbox(testo(4050));
        drive_quieto(drive, cartelle.path);
    };
    const std::string inizio = cartella_programma();
    // When the program folder cannot be opened the lists start at the root.
    if (!ui::set_folder(cartelle, inizio)) ui::set_folder(cartelle, "/");
    drive_quieto(drive, cartelle.path);
    // The file list is pointed at the start folder here as well, whether or not set_folder ran
    // on_change.
    ui::set_files_folder(file, cartelle.path);
}

void su_di_una(ui::Control& cartelle) {
    const std::string& p = cartelle.path;
    if (p.empty() || p == "/") return;
    const std::size_t barra = p.rfind('/');
    // "/a/b" goes to "/a", and "/a" (its slash at 0) goes to "/".
    ui::set_folder(cartelle, barra == 0 ? std::string("/") : p.substr(0, barra));
}

void disegna_bottone(ui::Control& im, bool premuto, bool nuova_cartella) {
    im.cls();
    // The drawing area is the control less 15 on each axis; pressing swaps the light and dark
    // edges so the bevel looks sunk, and shifts the sign by 15 right and down.
    const double w = im.width() - 15, h = im.height() - 15;
    const std::int32_t alto = premuto ? kScuro : kChiaro;
    const std::int32_t basso = premuto ? kChiaro : kScuro;
    im.line(0, 0, w, 0, alto);  // top
    im.line(0, 0, 0, h, alto);  // left
    im.line(0, h, w, h, basso);
    im.line(w, 0, w, h, basso);
    const double cx = w / 2, cy = h / 2, d = premuto ? 15 : 0;
    if (nuova_cartella) {
        // A folder with a plus sign.
        im.box(cx - 105 + d, cy - 60 + d, cx + 105 + d, cy + 90 + d, 0x00C0C0, true);
        im.box(cx - 105 + d, cy - 60 + d, cx + 105 + d, cy + 90 + d, 0, false);
        im.line(cx - 105 + d, cy - 60 + d, cx - 45 + d, cy - 105 + d, 0);
        im.line(cx - 45 + d, cy - 105 + d, cx + 15 + d, cy - 60 + d, 0);
        im.line(cx + d, cy - 15 + d, cx + d, cy + 60 + d, 0);
        im.line(cx - 45 + d, cy + 22 + d, cx + 45 + d, cy + 22 + d, 0);
    } else {
        // An arrow up.
        im.line(cx + d, cy - 90 + d, cx + d, cy + 90 + d, 0);
        im.line(cx - 75 + d, cy - 15 + d, cx + d, cy - 90 + d, 0);
        im.line(cx + 75 + d, cy - 15 + d, cx + d, cy - 90 + d, 0);
    }
}

std::string didascalia(const std::string& percorso) {
    // A 35-character path stays on one line; 36 characters is the first length that is split.
    if (rt::utf8_length(percorso) < 36) return percorso;
    return rt::left(percorso, 35) + "\r\n" + rt::mid(percorso, 36);
}

void riga_tape(const std::string& t) {
    Shared& s = sh();
    // Nothing is written while the tape is off or the main window is not loaded; the text travels
    // in `testo_tape` to the main window's line formatting.
    if (s.tape_acceso != -1) return;
    Form1* f = principale_caricata();
    if (!f) return;
    s.testo_tape = t;
    f->formatta2_singolo();
}

void percorso_sul_tape(const std::string& percorso) {
    // With the tape off the path is not even cut; "" gives no pieces and so no line.
    if (sh().tape_acceso != -1) return;
    for (const std::string& pezzo : pezzi_percorso(percorso, 24))
        riga_tape(pezzo);
}

void registra_percorso(const std::string& testa, const std::string& percorso) {
    registra_in_scrittura([&] {
        // The heading counts the pieces before it is inserted: a 60-character path gives testa(3),
        // then pieces of 28, 28 and 4.
        std::vector<std::string> linee = pezzi_percorso(percorso, 28);
        linee.insert(linee.begin(), testa + "(" + std::to_string(linee.size()) + ")");
        return linee;
    });
}

void tasto_cancella(ui::Form& form, const Liste& liste) {
    ui::Control& cartelle = form.c(liste.cartelle);
    ui::Control& file = form.c(liste.file);
    ui::Control* fuoco = form.active_control();
    if (fuoco != &cartelle && fuoco != &file) return;
    // A file is deleted only while the list's selection is a valid entry; otherwise the key acts
    // on the shown folder.
    const int i = file.list_index();
    if (i >= 0 && i < file.list_count()) {
        // Any answer other than the confirming one leaves everything as it is.
        if (ui::msgbox(testo(8506), 1) != 1) return;
        rt::remove_file(unisci(file.path, file.list(i)));
        ui::refresh_files(file);
        return;
    }
    if (ui::msgbox(testo(8505), 1) != 1) return;
    const std::string cartella = cartelle.path;
    // The root or an empty path is never removed, even after confirmation.
    if (cartella.empty() || cartella == "/") return;
    // rmdir removes only an empty folder; anything else stays and nothing is said.
    if (::rmdir(cartella.c_str()) != 0) return;
    const std::size_t barra = cartella.rfind('/');
    // The shown folder is gone, so the list moves to its parent, as su_di_una does.
    ui::set_folder(cartelle, barra == 0 ? std::string("/") : cartella.substr(0, barra));
}

}  // namespace calc::dialoghi
