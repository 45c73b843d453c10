/*
 * The save counterpart of the open dialog: the File1 pattern and da_tape_ choose in salva_Click
 * whether a tape, a program, formula levels, a user table or a text is written, and restituisce
 * makes it hand the path back instead. modo_directory turns it into a chooser of an .mcd file,
 * taken by the O.K. key in ok_Click. Before writing, salva_Click gathers every file the save would
 * write over or remove, asks once, and stops if a place cannot be looked at. Label1 holds the file
 * list's folder with its separator, set through dopo_cartella and File1_Click; formula, text and
 * directory saves build their paths from it. scegli_file_da_salvare shows the dialog modally and
 * collects the answer through scelta.
 */
#include "calc/tape/form8.h"

#include <errno.h>
#include <sys/stat.h>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/direct_cdm.h"
#include "calc/engine/form1.h"
#include "calc/engine/form3.h"
#include "calc/engine/shared.h"
#include "calc/tape/archivio.h"
#include "calc/tape/dialoghi_file.h"
#include "calc/tape/esecuzione.h"
#include "calc/tape/file_formule.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/file_lists.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

// clang-format off
const ControlSpec kControlli[] = {
    {Kind::DriveList, "Drive1", -1, "", 120, 120, 2055, 315, ""},
    {Kind::Picture, "Image1", -1, "", 2280, 120, 375, 315, ""},
    {Kind::Picture, "Image2", -1, "", 2760, 120, 375, 315, ""},
    {Kind::DirList, "Dir1", -1, "", 120, 540, 3015, 1935, ""},
    {Kind::FileList, "File1", -1, "", 3240, 120, 2295, 2355, ""},
    {Kind::Label, "Label1", -1, "", 120, 2580, 5415, 255, ""},
    {Kind::TextBox, "Text1", -1, "", 120, 2880, 5415, 315, ""},
    {Kind::Label, "Label2", -1, "", 120, 3345, 1455, 255, "", sp::Hidden},
    {Kind::TextBox, "Text2", -1, "", 1620, 3300, 495, 315, "0", sp::Hidden},
    {Kind::Label, "Label3", -1, "", 2280, 3345, 735, 255, "", sp::Hidden},
    {Kind::TextBox, "Text3", -1, "", 3060, 3300, 495, 315, "10", sp::Hidden},
    {Kind::Button, "salva", -1, "", 120, 3780, 1695, 375, "SALVA", sp::Default | sp::Disabled},
    {Kind::Button, "ok", -1, "", 1980, 3780, 1575, 375, "O.K.", sp::Hidden},
    {Kind::Button, "annulla", -1, "", 3840, 3780, 1695, 375, "ANNULLA", sp::Cancel},
};
// clang-format on

constexpr dialoghi::Liste kListe{"Drive1", "Dir1", "File1"};

// One slot for every showing, emptied before the modal show and after it is read.
std::optional<FileScelto>& scelta() {
    static std::optional<FileScelto> s;
    return s;
}

// Given to prepara_liste in Form_Load; unisci with an empty name leaves the folder with its
// trailing separator.
void dopo_cartella(ui::Form& f) {
    ui::Control& file = f.c("File1");
    f.c("Label1").set_caption("", dialoghi::unisci(file.path, ""));
}

// A level box read as a whole number; nothing below 0.
std::optional<int> livello(const std::string& t) {
    // Halves round to even, so "2.5" gives 2; "11" and "-1" give no level, and so does a value
    // that fails both comparisons.
    const double v = rt::round_even(rt::val(t));
    if (!(v >= 0 && v <= 10)) return std::nullopt;
    return static_cast<int>(v);
}

// Whether the native paths `a` and `b` name the same place: one name, in
// the same folder (however the folder is reached).
bool stesso_posto(const std::string& a, const std::string& b) {
    // Splits at the last '/': "x" gives (".", "x"), "/x" gives ("/", "x"), and "/a/b/x" gives
    // ("/a/b", "x").
    const auto diviso = [](const std::string& p) {
        const std::size_t barra = p.find_last_of('/');
        return barra == std::string::npos
                   ? std::pair<std::string, std::string>(".", p)
                   : std::pair<std::string, std::string>(barra == 0 ? "/" : p.substr(0, barra),
                                                         p.substr(barra + 1));
    };
    const auto [cartella_a, nome_a] = diviso(a);
    const auto [cartella_b, nome_b] = diviso(b);
    struct stat x {
    }, y{};
    // The names must match as strings, and both folders must stat to the same device and inode; a
    // failed stat on either side means not the same place.
    return nome_a == nome_b && rt::stat_path(cartella_a, x) == 0 &&
           rt::stat_path(cartella_b, y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// The program whose comment the text `percorso` becomes: a saved program of
// its name, or the working program for its own comment (prog.txt in the
// program folder); empty for none.
std::string programma_del_testo(const std::string& percorso) {
    std::string programma = programma_del_commento(percorso);
    if (!programma.empty()) return programma;
    const FileLavoro lavoro = file_lavoro(dialoghi::cartella_programma());
    // The working comment file counts only while the working program file exists.
    if (stesso_posto(rt::native_path(percorso), lavoro.txt) && rt::look_up(lavoro.pra).yes())
        return lavoro.pra;
    return {};
}

}  // namespace

Form8::Form8() : ui::Form("Form8") {
    set_caption("Salva");
    border_style = 3;
    min_button = false;
    max_button = false;
    key_preview = true;
    move(2400, 1800, 5655 + frame_width(), 4275 + frame_height());
    build(kControlli);
    c("File1").pattern = "*.txt";
    c("File1").on_click = [this] { File1_Click(); };
    c("File1").on_dbl_click = [this] { File1_DblClick(); };
    c("Text1").on_change = [this] { Text1_Change(); };
    ui::Control& su = c("Image1");
    su.on_click = [this] { Image1_Click(); };
    su.on_mouse_down = [this](int b, int s, double x, double y) { Image1_MouseDown(b, s, x, y); };
    su.on_mouse_up = [this](int b, int s, double x, double y) { Image1_MouseUp(b, s, x, y); };
    ui::Control& nuova = c("Image2");
    nuova.on_click = [this] { Image2_Click(); };
    nuova.on_mouse_down = [this](int b, int s, double x, double y) {
        Image2_MouseDown(b, s, x, y);
    };
    nuova.on_mouse_up = [this](int b, int s, double x, double y) { Image2_MouseUp(b, s, x, y); };
    c("salva").on_click = [this] { salva_Click(); };
    c("ok").on_click = [this] { ok_Click(); };
    c("annulla").on_click = [this] { annulla_Click(); };
}

void Form8::Form_Load() {
    c("Label2").set_caption(testo(17000));
    c("Label3").set_caption(testo(17001));
    c("salva").set_caption(testo(8503));
    c("annulla").set_caption(testo(8501));
    set_caption(testo(8504));
    dialoghi::disegna_bottone(c("Image1"), false, false);
    dialoghi::disegna_bottone(c("Image2"), false, true);
    dialoghi::prepara_liste(*this, kListe, c("File1").pattern, true, dopo_cartella);
}

void Form8::Form_Activate() {
    sh().finestra_primo_piano = this;
    in_primo_piano();
}

void Form8::modello(const std::string& m, bool da_tape) {
    // da_tape_ travels with the pattern and is cleared again in Form_Unload.
    da_tape_ = da_tape;
    ui::set_files_pattern(c("File1"), m);
}

void Form8::modo_formule() {
    set_caption("Salva formule");
    for (const char* n : {"Label2", "Label3", "Text2", "Text3"})
        c(n).set_visible(true);
    c("Text2").set_text("0");
    c("Text3").set_text("10");
}

void Form8::modo_directory() {
    for (const char* n : {"Label2", "Text2", "Text3"})
        c(n).set_visible(false);
    // The name box is moved and widened over the place of the hidden level boxes.
    c("Text1").set_left(360);
    c("Text1").set_width(5000);
    c("ok").set_visible(true);
    modello("*.mcd");
    set_caption("Directory");
}

std::string Form8::cartella_con_separatore() {
    return dialoghi::unisci(c("Dir1").path, "");
}

void Form8::Form_KeyDown(int& key_code, int) {
    if (key_code != ui::key::Delete) return;
    dialoghi::tasto_cancella(*this, kListe);
}

void Form8::Form_Unload(int&) {
    for (const char* n : {"Label2", "Label3", "Text2", "Text3"})
        c(n).set_visible(false);
    c("File1").pattern = "*.txt";
    da_tape_ = false;
}

void Form8::File1_Click() {
    ui::Control& f = c("File1");
    const int i = f.list_index();
    if (i < 0 || i >= f.list_count()) return;
    c("Text1").set_text(f.list(i));
    c("Label1").set_caption("", dialoghi::unisci(f.path, ""));
    dialoghi::percorso_sul_tape(dialoghi::unisci(f.path, f.list(i)));
}

void Form8::File1_DblClick() {
    salva_Click();
}

void Form8::Text1_Change() {
    if (!c("Text1").text().empty()) c("salva").set_enabled(true);
}

void Form8::Image1_Click() {
    suono_tasto();
    dialoghi::su_di_una(c("Dir1"));
}

void Form8::Image1_MouseDown(int, int, double, double) {
    dialoghi::disegna_bottone(c("Image1"), true, false);
}

void Form8::Image1_MouseUp(int, int, double, double) {
    dialoghi::disegna_bottone(c("Image1"), false, false);
}

void Form8::Image2_Click() {
    auto nome = ui::inputbox(testo(8507), "", testo(8508));
    // A cancelled box or an empty name does nothing.
    if (!nome || nome->empty()) return;
    const std::string nuova = dialoghi::unisci(c("Dir1").path, rt::native_path(*nome));
    if (!rt::make_folder(nuova)) {
        // The typed name stays in the name box for another try.
        avvisa_file_non_aperto(nuova, errno);
        return;
    }
    // The drive list is refilled and Dir1 moves into the new folder.
    ui::fill_drives(c("Drive1"));
    ui::set_folder(c("Dir1"), nuova);
}

void Form8::Image2_MouseDown(int, int, double, double) {
    dialoghi::disegna_bottone(c("Image2"), true, true);
}

void Form8::Image2_MouseUp(int, int, double, double) {
    dialoghi::disegna_bottone(c("Image2"), false, true);
}

void Form8::annulla_Click() {
    suono_tasto();
    dialoghi::riga_tape(testo(8501));
    sh().testo_lungo = "";
    unload();
}

void Form8::salva_Click() {
    suono_tasto();
    const std::string nome = c("Text1").text();
    const std::string& m = c("File1").pattern;
    const bool da_tape = da_tape_;
    enum class Tipo { tape, programma, formule, tabella, testo } tipo = Tipo::testo;
    // Tapes and programs are chosen only when opened from the Tape; a "*.prg" pattern without it
    // is saved as a text with ".txt".
    if (da_tape && dialoghi::finisce_con(m, "*.rgs"))
        tipo = Tipo::tape;
    else if (da_tape && dialoghi::finisce_con(m, "*.prg"))
        tipo = Tipo::programma;
    else if (dialoghi::finisce_con(m, "*.fml"))
        tipo = Tipo::formule;
    else if (dialoghi::finisce_con(m, "*.vmc"))
        tipo = Tipo::tabella;

    if (tipo == Tipo::tabella) {
        // The user-table window writes the table itself, and asks first.
        scelta() = FileScelto(dialoghi::unisci(c("Dir1").path, nome));
        unload();
        return;
    }
    std::string percorso;
    if (tipo == Tipo::formule || tipo == Tipo::testo) {
        const std::string& cartella = c("Label1").caption();
        // With an empty caption the bare name is handed to assoluto on its own.
        percorso = dialoghi::assoluto(cartella.empty() ? nome : cartella + nome);
    } else {
        percorso = dialoghi::unisci(c("Dir1").path, nome);
    }
    if (tipo == Tipo::tape) dialoghi::riga_tape(testo(8503) + " TAPE");
    if (tipo == Tipo::programma) dialoghi::riga_tape(testo(8503) + " Program");

    const char* estensione = tipo == Tipo::tape        ? ".rgs"
                             : tipo == Tipo::programma ? ".prg"
                             : tipo == Tipo::formule   ? ".fml"
                                                       : ".txt";
    // "conti" becomes "conti.fml" for formulas; a name already ending in the extension is kept.
    if (!dialoghi::finisce_con(percorso, estensione)) percorso += estensione;
    // A program is written as X.prg, X.pr1 and X.txt whatever the case typed.
    if (tipo == Tipo::programma) percorso = con_estensione(percorso, "prg");
    std::optional<int> primo, ultimo;
    if (tipo == Tipo::formule) {
        // A last level above 10 is shown and used as 10 before both boxes are read.
        if (rt::val(c("Text3").text()) > 10) c("Text3").set_text("10");
        primo = livello(c("Text2").text());
        ultimo = livello(c("Text3").text());
        // Levels the save cannot take are refused before anything is asked.
        if (!primo || !ultimo || *ultimo < *primo) {
            if (!visible()) show();
            ui::msgbox(testo(11501) + "5: " + testo(11505), 48);
            return;
        }
        // A range of levels gets its own name from nome_intervallo; a single level keeps the typed
        // name.
        if (*primo != *ultimo) percorso = file_formule::nome_intervallo(percorso, *primo, *ultimo);
    }

    // Every file there that the save writes over or removes is named in one
    // question before anything changes, and only a yes lets it change them;
    // a place that cannot be looked at is not written, and the dialog stays.
    FileNonRiuscito mancato;
    // Programs and formulas list their own sets of files; every other kind lists just the one
    // path.
    const std::optional<FileToccati> toccati =
        tipo == Tipo::programma
            ? toccati_programma(file_lavoro(dialoghi::cartella_programma()), percorso, &mancato)
        : tipo == Tipo::formule ? file_formule::toccati(percorso, &mancato)
                                : calc::toccati({{percorso, true}}, &mancato);
    // Without a list nothing is written, the dialog is shown again if hidden, and the place that
    // failed is named.
    if (!toccati) {
        if (!visible()) show();
        avvisa_file_non_aperto(mancato.percorso, mancato.errore);
        return;
    }
    // A text beside a saved program of its name becomes that program's
    // comment, and a text at the working program's comment is its comment:
    // said before it is written.
    const std::string programma = tipo == Tipo::testo ? programma_del_testo(percorso) : "";
    if (!toccati->vuoto() || !programma.empty()) {
        // A dialog that is not modal hides while the question is up and comes back on any answer
        // but 6.
        const bool nascosta = !is_modal();
        if (nascosta) hide();
        svc::get().sound->beep();
        const int r = ui::msgbox(dialoghi::domanda_salvataggio(*toccati, programma), 4);
        if (r != 6) {
            if (nascosta) show();
            return;
        }
    }

    if (tipo == Tipo::testo && restituisce) {
        // The notes window writes its text itself, over what was seen alone.
        scelta() = FileScelto(percorso, toccati->visto(percorso));
        unload();
        return;
    }
    // Run under con_clessidra; every branch leaves in mancato the file it stopped at, the text
    // branch from errno.
    const auto salva = [&] {
        switch (tipo) {
            case Tipo::tape:
                return salva_tape(rt::native_path(percorso_tape()), percorso,
                                  toccati->visto(percorso), &mancato);
            case Tipo::programma: {
                FileProgrammi& f = file_programmi();
                // The program files are closed for the save and reopened by apri_programma
                // whatever its outcome.
                f.pra.chiudi();
                f.prb.chiudi();
                const bool ok = salva_programma(file_lavoro(dialoghi::cartella_programma()),
                                                percorso, *toccati, &mancato);
                ui::app().form<Tape>().apri_programma();
                return ok;
            }
            case Tipo::formule:
                if (*primo == *ultimo)
                    dialoghi::riga_tape(testo(8503) + " on level " + c("Text2").text() + " - " +
                                        c("Text3").text());
                else
                    dialoghi::riga_tape(testo(8503) + " on level " + c("Text2").text());
                return file_formule::salva(percorso, *primo, *ultimo, *toccati, &mancato);
            case Tipo::testo:
            default: {
                errno = 0;
                const bool ok = salva_note(percorso, toccati->visto(percorso));
                if (!ok) mancato = {percorso, errno};
                return ok;
            }
        }
    };
    bool fatto = false;
    try {
        fatto = dialoghi::con_clessidra(salva);
    } catch (const ErroreFileProgramma& e) {
        // The program files could not be opened again after the save.
        if (!visible()) show();
        ui::msgbox(testo_programma_non_aperto(e));
        return;
    }
    if (!fatto) {
        if (!visible()) show();
        // Every save names the file it stopped at, and why.
        avvisa_file_non_aperto(mancato.percorso, mancato.errore);
        return;
    }
    unload();
}

void Form8::ok_Click() {
    suono_tasto();
    dialoghi::riga_tape(testo(8503));
    // Label1's folder plus the typed name, with ".mcd" added when missing: "stato" gives
    // "stato.mcd".
    std::string percorso = c("Label1").caption() + c("Text1").text();
    if (!percorso.empty() && !dialoghi::finisce_con(percorso, ".mcd")) percorso += ".mcd";
    // Both Label1 and the name box empty: a warning with no file and the dialog closes.
    if (percorso.empty()) {
        avvisa_file_non_aperto(percorso, 0);  // no file to name
        unload();
        return;
    }
    percorso = dialoghi::assoluto(percorso);
    // A state file whose place cannot be looked at is not chosen: the exit
    // would write over a file the user was never asked about.
    const rt::Answer trovato = rt::look_up(percorso);
    if (trovato.unknown()) {
        avvisa_file_non_aperto(percorso, trovato.error);
        return;
    }
    if (trovato.yes()) {
        svc::get().sound->beep();
        // Only the answer 1 goes on; any other leaves the dialog open without writing.
        if (ui::msgbox(testo(4046) + "\r\n", 1) != 1) return;
    }
    const std::string programma = dialoghi::cartella_programma();
    // A failed write closes the dialog with the main window's caption unchanged; a successful one
    // updates it, then closes.
    if (!scrivi_o_avvisa(direct::file(programma),
                         [&] { return direct::scrivi(programma, percorso); })) {
        unload();
        return;
    }
    if (Form1* f = principale_caricata()) f->c("dirsal").set_caption("Directory: ", percorso);
    unload();
}

std::optional<FileScelto> scegli_file_da_salvare(const std::string& modello) {
    scelta().reset();
    Form8& f = ui::app().form<Form8>();
    // restituisce is set before the show, so a table or text save only returns its choice.
    f.restituisce = true;
    f.modello(modello);
    f.show(true);
    auto r = scelta();
    scelta().reset();
    return r;
}

}  // namespace calc
