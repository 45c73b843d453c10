// The currency table and user-table windows, and the steps of their open and
// save dialogs.
#include "calc/units/form9.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/units/form28.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/placement.h"

namespace calc {

namespace {

using ui::Kind;
namespace fl = ui::spec;

constexpr std::int32_t kGrigio = 0xC0C0C0;
constexpr int kAltoTabella = 660;
constexpr int kPassoRiga = 360;

// clang-format off
const ui::ControlSpec kLayout9[] = {
    {Kind::TextBox, "Text1", -1, "", 60, 60, 2340, 500, "Vuoi vedere i cambi esistenti?",
     fl::Multiline | fl::Locked | fl::NoTabStop, nullptr, kGrigio},
    {Kind::Button, "Command1", -1, "", 2520, 120, 840, 375, "Sì"},
    {Kind::Button, "Command2", -1, "", 3480, 120, 840, 375, "No", fl::Default},
    {Kind::Button, "Command3", -1, "", 60, 4380, 1300, 375, "Ripristina"},
    {Kind::Button, "Command5", -1, "", 1500, 4380, 1200, 375, "sa&lva"},
    {Kind::Button, "Command4", -1, "", 2840, 4380, 1200, 375, "O.K."},
};
// In Form10 the keys Sì, No, salva and O.K. form one indexed control, "command1" 0 to 3, and
// Command1_Click receives that index. carica and cancella have their own handlers.
const ui::ControlSpec kLayout10[] = {
    {Kind::TextBox, "Text1", -1, "", 60, 60, 2340, 560, "Vuoi vedere i dati esistenti?",
     fl::Multiline | fl::Locked | fl::NoTabStop, nullptr, kGrigio},
    {Kind::Button, "command1", 0, "", 2520, 120, 840, 375, "Sì"},
    {Kind::Button, "command1", 1, "", 3480, 120, 840, 375, "No", fl::Default},
    {Kind::Button, "carica", -1, "", 60, 4380, 1000, 375, "apri"},
    {Kind::Button, "command1", 2, "", 1120, 4380, 1000, 375, "sa&lva"},
    {Kind::Button, "cancella", -1, "", 2180, 4380, 1000, 375, "Cancella"},
    {Kind::Button, "command1", 3, "", 3240, 4380, 1000, 375, "O.K."},
};
// clang-format on

// Row r of the currency table stands in column 0 or 1 at line 0 to 9.
struct Posto {
    int colonna, linea;
};
Posto posto_valuta(int r) {
    if (r <= 8) return {0, r};
    if (r == 18) return {0, 9};
    if (r == 19) return {1, 9};
    return {1, 17 - r};
}

void aggiungi_righe(ui::Form& f, Posto (*posto)(int)) {
    for (int r = 0; r < misure::kRigheTabella; ++r) {
        const Posto p = posto(r);
        const int sinistra = 60 + p.colonna * 2160;
        const int alto = kAltoTabella + p.linea * kPassoRiga;
        f.add(Kind::TextBox, "Text2", r).move(sinistra, alto, 1380, 315);
        f.add(Kind::TextBox, "Text3", r).move(sinistra + 1400, alto, 680, 315);
    }
}

// The user table fills column 0 with rows 0 to 9 and column 1 with rows 10 to 19, each from the
// top down.
Posto posto_utente(int r) {
    return {r / 10, r % 10};
}

// Takes each row's name and value as the boxes hold them. scrivi_caselle does the reverse, row for
// row, over the same indexed boxes.
misure::Tabella leggi_caselle(ui::Form& f) {
    misure::Tabella t;
    for (int r = 0; r < misure::kRigheTabella; ++r) {
        t.nomi[r] = f.c("Text2", r).text();
        t.valori[r] = f.c("Text3", r).text();
    }
    return t;
}

void scrivi_caselle(ui::Form& f, const misure::Tabella& t) {
    for (int r = 0; r < misure::kRigheTabella; ++r) {
        f.c("Text2", r).set_text(t.nomi[r]);
        f.c("Text3", r).set_text(t.valori[r]);
    }
}

// `modello` with `%1` replaced by `a` and `%2` by `b`.
std::string con(std::string modello, const std::string& a, const std::string& b = {}) {
    // Only the first occurrence of each marker is replaced, %1 before %2. A missing marker leaves
    // the template unchanged.
    for (const auto& [segno, testo] : {std::pair{"%1", &a}, std::pair{"%2", &b}}) {
        const std::size_t p = modello.find(segno);
        if (p != std::string::npos) modello.replace(p, 2, *testo);
    }
    return modello;
}

// A character and its code point: "Ω (U+03A9)".
std::string lettera_e_codice(const std::string& lettera) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(lettera[i]); };
    // The text must be one UTF-8 character. The lead byte keeps the bits its length allows (0x3F
    // >> (n-1): 0x1F for two bytes, 0x0F for three), and each following byte adds its low six
    // bits. Ω, bytes CE A9: 0xCE & 0x1F = 0x0E, then (0x0E << 6) | 0x29 = 0x3A9.
    unsigned codice = b(0);
    if (lettera.size() > 1) {
        codice &= 0x3Fu >> (lettera.size() - 1);
        for (std::size_t i = 1; i < lettera.size(); ++i)
            codice = (codice << 6) | (b(i) & 0x3Fu);
    }
    char esadecimale[16];
    // %04X pads to at least four hex digits: 'A' shows U+0041, and longer codes keep all their
    // digits.
    std::snprintf(esadecimale, sizeof esadecimale, "U+%04X", codice);
    return lettera + " (" + esadecimale + ")";
}

// Why the file would not keep a cell: its length, its characters.
std::string perche(const misure::CellaNonTenuta& c) {
    // A length reason appears only when caratteri is positive, and a characters reason only when
    // letters were found. The reasons are joined with "; ".
    std::vector<std::string> motivi;
    if (c.caratteri > 0)
        motivi.push_back(
            con(testo(18002), std::to_string(c.caratteri), std::to_string(misure::kRecordVmc)));
    if (!c.lettere.empty()) {
        std::string lettere;
        for (const std::string& l : c.lettere)
            lettere += (lettere.empty() ? "" : ", ") + lettera_e_codice(l);
        motivi.push_back(con(testo(18003), lettere));
    }
    std::string testo_motivi;
    for (const std::string& m : motivi)
        testo_motivi += (testo_motivi.empty() ? "" : "; ") + m;
    return testo_motivi;
}

// The boxes of a table window, when the file would keep every text as
// typed. Otherwise nothing is saved: the window unfolds, a message names
// each such cell by its row and column on screen (the name of a row left of
// its rate) and says why, and the first of them takes the focus.
bool testi_tenuti(ui::Form& f, Posto (*posto)(int), int altezza_aperta) {
    // celle_non_tenute decides which cells the file cannot keep. An empty list lets the save go
    // on.
    std::vector<misure::CellaNonTenuta> celle = misure::celle_non_tenute(leggi_caselle(f));
    if (celle.empty()) return true;
    struct SulloSchermo {
        int riga, colonna;
    };
    auto schermo = [&](const misure::CellaNonTenuta& c) {
        const Posto p = posto(c.riga);
        return SulloSchermo{p.linea + 1, p.colonna * 2 + (c.valore ? 2 : 1)};
    };
    // Sorted top to bottom, then left to right, so both the message and the focus follow the
    // screen order rather than the table order.
    std::stable_sort(celle.begin(), celle.end(), [&](const auto& a, const auto& b) {
        const SulloSchermo x = schermo(a), y = schermo(b);
        return std::pair(x.riga, x.colonna) < std::pair(y.riga, y.colonna);
    });
    std::string messaggio = testo(18000);
    for (const misure::CellaNonTenuta& c : celle) {
        const SulloSchermo s = schermo(c);
        messaggio +=
            "\n" + con(testo(18001), std::to_string(s.riga), std::to_string(s.colonna)) + perche(c);
    }
    messaggio += "\n" + testo(18004);
    // The window unfolds before the message so that the boxes it names are on screen. The focus
    // then goes to the first cell in screen order, either its rate box or its name box.
    f.set_height(altezza_aperta);
    ui::msgbox(messaggio, 48);
    f.c(celle.front().valore ? "Text3" : "Text2", celle.front().riga).set_focus();
    return false;
}

// Shows a table window. One not shown yet first takes a free place beside
// the measures window and the other shown windows, as the tool windows do;
// one shown already stays where the user has it.
void mostra_accanto(ui::Form& f) {
    // Only a hidden window is placed. The loaded measures window is preferred as neighbour,
    // otherwise the loaded main window. With neither loaded, it is shown without being placed.
    if (!f.visible()) {
        const ui::Form* accanto = ui::app().loaded_form<Form28>();
        if (accanto == nullptr) accanto = principale_caricata();
        if (accanto != nullptr) ui::place_beside(f, *accanto);
    }
    f.show();
}

void riga_tape(const std::string& testo_operazione) {
    Shared& s = sh();
    // Nothing is logged unless tape_acceso is -1. Then the operation text plus " MI" becomes the
    // tape text, and the main window, if loaded, formats that single line.
    if (s.tape_acceso != -1) return;
    s.testo_tape = testo_operazione + " MI";
    if (Form1* f = principale_caricata()) f->formatta2_singolo();
}

// The table in use is now `percorso`: its name, and zid98o.dmf when the texts
// fit it (the table is used for the session in any case).
void tabella_in_uso(const std::string& percorso, const std::string& nome) {
    Shared& s = sh();
    // The shared name and path change before the write and stay even when zid98o.dmf is not
    // written. Only the result non_scritto counts as a failure for scrivi_o_avvisa.
    s.nome_tabella = nome;
    s.percorso_tabella = percorso;
    scrivi_o_avvisa(misure::percorso_zid(), [&] {
        return misure::salva_zid({percorso, nome}) != misure::EsitoZid::non_scritto;
    });
}

}  // namespace

// Form9 --------------------------------------------------------------------------

Form9::Form9() : ui::Form("Form9") {
    build(kLayout9);
    aggiungi_righe(*this, posto_valuta);
    border_style = 1;
    min_button = false;
    max_button = false;
    control_box = false;
    set_caption("Cambio valute");
    // The height is the folded client area plus the frame, so only the question row shows until Sì
    // unfolds the window to kAltezzaAperta.
    move(0, 0, 4440, kClientePiegato + frame_height());
    c("Command1").on_click = [this] { Command1_Click(); };
    c("Command2").on_click = [this] { Command2_Click(); };
    c("Command3").on_click = [this] { Command3_Click(); };
    c("Command4").on_click = [this] { Command4_Click(); };
    c("Command5").on_click = [this] { command5_Click(); };
}

void Form9::Form_Load() {
    ling9();
    // A failed read leaves letta_ empty and the boxes blank. command5_Click then refuses to write
    // over the currency file.
    if (!leggi_o_avvisa(misure::percorso_valute(), [&] {
            letta_ = misure::carica_tabella(misure::percorso_valute());
            return letta_.has_value();
        })) {
        mostra(misure::Tabella{});
        return;
    }
    mostra(*letta_);
}

void Form9::apri() {
    mostra_accanto(*this);
}

void Form9::Form_Activate() {
    sh().finestra_primo_piano = this;
    in_primo_piano();
}

void Form9::ling9() {
    c("Text1").set_text(testo(150));
    c("Command1").set_caption(testo(151));
    c("Command3").set_caption(testo(152));
    c("Command5").set_caption(testo(25));
}

misure::Tabella Form9::tabella() {
    return leggi_caselle(*this);
}

void Form9::mostra(const misure::Tabella& t) {
    scrivi_caselle(*this, t);
}

void Form9::Command1_Click() {
    suono_tasto();
    set_height(kAltezzaAperta);
}

// Unlike Command4, which only folds the window, this key also unloads it.
void Form9::Command2_Click() {
    suono_tasto();
    set_height(kAltezzaChiusa);
    unload();
}

void Form9::Command3_Click() {
    mostra(misure::tabella_valute_predefinita());
    // The defaults may differ from the file in any cell, so the next save writes the whole table.
    intera_ = true;
}

void Form9::Command4_Click() {
    suono_tasto();
    set_height(kAltezzaChiusa);
}

void Form9::command5_Click() {
    suono_tasto();
    // The texts are checked only when the file was read, because without letta_ the save is
    // refused below anyway. A failed check returns with the window left unfolded on the named box.
    if (letta_ && !testi_tenuti(*this, posto_valuta, kAltezzaAperta)) return;
    std::optional<misure::Tabella> scritta;
    const misure::Tabella nuova = tabella();
    // The table the window could not read is not written over.
    if (!letta_) {
        avvisa_file_lasciato(misure::percorso_valute());
    } else if (scrivi_o_avvisa(misure::percorso_valute(), [&] {
                   // Without Ripristina, only the cells changed since letta_ are merged into the
                   // file, and salva_modifiche returns the table as the file now holds it. After
                   // Ripristina, the whole table is written and come_nel_file gives its stored
                   // texts.
                   if (!intera_)
                       scritta = misure::salva_modifiche(misure::percorso_valute(), *letta_, nuova);
                   else if (misure::salva_tabella(misure::percorso_valute(), nuova))
                       scritta = misure::come_nel_file(nuova);
                   return scritta.has_value();
               })) {
        // The saved table becomes the base for the next comparison, and the boxes show the texts
        // as stored.
        letta_ = scritta;
        intera_ = false;
        mostra(*scritta);
    }
    // The window folds after every attempt except a failed text check, whether or not the write
    // succeeded.
    set_height(kAltezzaChiusa);
}

// Form10 -------------------------------------------------------------------------

Form10::Form10() : ui::Form("Form10") {
    build(kLayout10);
    aggiungi_righe(*this, posto_utente);
    border_style = 1;
    min_button = false;
    max_button = false;
    control_box = false;
    set_caption("");
    move(0, 0, 4440, kClientePiegato + frame_height());
    // The default user table fills the boxes from construction, so a window whose Form_Load reads
    // nothing still shows it.
    mostra(misure::tabella_utente_predefinita());
    // Each lambda carries its own i by value to the shared handler.
    for (int i = 0; i < 4; ++i)
        c("command1", i).on_click = [this, i] { Command1_Click(i); };
    c("carica").on_click = [this] { carica_Click(); };
    c("cancella").on_click = [this] { cancella_Click(); };
}

void Form10::Form_Load() {
    Shared& s = sh();
    ling10();
    const misure::TabellaInUso t = misure::carica_zid();
    s.nome_tabella = t.nome;
    s.percorso_tabella = t.percorso;
    // A table that is surely not there leaves the rows as they are; one whose
    // place cannot be looked at is a failed read, told and noted.
    if (!t.percorso.empty() && !cerca_file(t.percorso).no()) carica_file(t.percorso);
}

bool Form10::carica_file(const std::string& percorso) {
    // Recorded before reading, so file_tentato names even a file that failed to read.
    tentato_ = percorso;
    std::optional<misure::Tabella> t;
    if (!leggi_o_avvisa(percorso, [&] {
            t = misure::carica_tabella(percorso);
            return t.has_value();
        })) {
        // A failed read forgets the origin, so no later save merges against an older table. It
        // also marks this path, which puo_salvare refuses until adotta clears the mark.
        origine_.reset();
        non_letto_ = rt::native_path(percorso);
        mostra(misure::Tabella{});
        return false;
    }
    adotta(percorso, *t);
    return true;
}

void Form10::adotta(const std::string& percorso, const misure::Tabella& t) {
    mostra(t);
    // Paths are kept in native form so that salva_file and puo_salvare compare the same spelling
    // of a file.
    origine_ = Origine{rt::native_path(percorso), t};
    intera_ = false;
    non_letto_.clear();
}

bool Form10::puo_salvare(const std::string& percorso) const {
    return rt::native_path(percorso) != non_letto_;
}

bool Form10::salva_file(const std::string& percorso, const rt::Seen& visto) {
    const std::string nativo = rt::native_path(percorso);
    std::optional<misure::Tabella> scritta;
    if (!puo_salvare(percorso)) {
        avvisa_file_lasciato(percorso);
        return false;
    }
    const misure::Tabella nuova = tabella();
    if (!scrivi_o_avvisa(percorso, [&] {
            // A cell-by-cell merge needs two things: the boxes came from this same file, and
            // Cancella has not been pressed since. visto.any_file() tells salva_modifiche whether
            // a file was there when the user was asked.
            if (origine_ && origine_->percorso == nativo && !intera_)
                scritta =
                    misure::salva_modifiche(percorso, origine_->letta, nuova, visto.any_file());
            else if (misure::salva_tabella(percorso, nuova, visto))
                scritta = misure::come_nel_file(nuova);
            return scritta.has_value();
        }))
        return false;
    // Success makes this file the origin, so the next save to it writes only the changed cells.
    adotta(percorso, *scritta);
    return true;
}

void Form10::apri() {
    mostra_accanto(*this);
}

void Form10::Form_Activate() {
    sh().finestra_primo_piano = this;
    in_primo_piano();
    // The caption is refreshed from the shared nome_tabella, which both loading and saving a table
    // update.
    set_caption(sh().nome_tabella);
}

void Form10::ling10() {
    c("Text1").set_text(testo(155));
    c("command1", 0).set_caption(testo(151));
    c("command1", 2).set_caption(testo(25));
    c("carica").set_caption(testo(12));
    c("cancella").set_caption(testo(1140));
}

misure::Tabella Form10::tabella() {
    return leggi_caselle(*this);
}

void Form10::mostra(const misure::Tabella& t) {
    scrivi_caselle(*this, t);
}

void Form10::Command1_Click(int index) {
    suono_tasto();
    // Index 0 is Sì, 1 is No, 2 is salva and 3 is O.K., as in kLayout10.
    switch (index) {
        case 0:
            set_height(kAltezzaAperta);
            break;
        case 1:
            set_height(kAltezzaChiusa);
            unload();
            break;
        case 2:
            // Texts the file cannot keep leave the window unfolded and skip the save dialog.
            if (!testi_tenuti(*this, posto_utente, kAltezzaAperta)) break;
            // The dialog is asked with true for a save. Even when it is cancelled, the caption is
            // refreshed and the window folds as after a save.
            if (auto percorso = scelta_file_tabella()(true)) salva_tabella_utente(*percorso);
            set_caption(sh().nome_tabella);
            set_height(kAltezzaChiusa);
            break;
        default:
            set_height(kAltezzaChiusa);
            break;
    }
}

void Form10::carica_Click() {
    // The dialog is asked with false for an open. The caption is refreshed even when nothing was
    // chosen or the read failed.
    if (auto percorso = scelta_file_tabella()(false)) carica_tabella_utente(*percorso);
    set_caption(sh().nome_tabella);
}

void Form10::cancella_Click() {
    suono_tasto();
    mostra(misure::Tabella{});
    intera_ = true;
}

// Open and save --------------------------------------------------------------------

SceltaFileTabella& scelta_file_tabella() {
    // Until a chooser is assigned through the returned reference, every dialog answers as
    // cancelled, so open and save both do nothing.
    static SceltaFileTabella scelta = [](bool) { return std::optional<std::string>(); };
    return scelta;
}

bool carica_tabella_utente(const std::string& percorso) {
    // The tape line is logged first, even when the read then fails.
    riga_tape(testo(8500));
    std::optional<rt::Bytes> bytes;
    if (!leggi_o_avvisa(percorso, [&] {
            // Here the raw bytes are read and leggi_tabella parses them below, unlike carica_file,
            // which calls carica_tabella.
            bytes = rt::read_file(rt::native_path(percorso));
            return bytes.has_value();
        }))
        return false;
    ui::app().form<Form10>().adotta(percorso, misure::leggi_tabella(*bytes));
    tabella_in_uso(percorso, misure::nome_di(percorso));
    // Only after the new table is in use does the loaded measures window rerun its language
    // routine.
    if (auto* m = ui::app().loaded_form<Form28>()) m->ling28();
    return true;
}

bool salva_tabella_utente(std::string percorso) {
    riga_tape(testo(8503));
    // A blank path writes nothing, although the tape line above was already logged.
    if (rt::trim(percorso).empty()) return false;
    // The extension test ignores case: "dati.VMC" stays as it is, while "dati" becomes "dati.vmc".
    if (rt::lcase(rt::right(percorso, 4)) != ".vmc") percorso += ".vmc";
    // The table the window could not read is not replaced: refused before
    // the question whether to replace it.
    if (!ui::app().form<Form10>().puo_salvare(percorso)) {
        avvisa_file_lasciato(percorso);
        return false;
    }
    // A file there is replaced only when the user says so, and only that
    // file (none that comes meanwhile); a place that cannot be looked at is
    // not written.
    rt::Seen visto;
    // look_up records in visto what stands at the path now. salva_file later writes over only
    // that.
    const rt::Answer trovato = rt::look_up(rt::native_path(percorso), visto);
    if (trovato.unknown()) {
        avvisa_file_non_aperto(percorso, trovato.error);
        return false;
    }
    if (trovato.yes()) {
        svc::get().sound->beep();
        // Style 4 asks Yes or No, and only the answer 6 goes on to the write.
        if (ui::msgbox(testo(4046) + "\n" + testo(4047), 4) != 6) return false;
    }
    if (!ui::app().form<Form10>().salva_file(percorso, visto)) return false;
    // The table in use changes only after a successful write.
    tabella_in_uso(percorso, misure::nome_di(percorso));
    return true;
}

}  // namespace calc
