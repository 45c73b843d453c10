// The measures window's handlers: categories and unit lists, the keypad and
// the keyboard, the function keys, the exchange with the stack and the
// memories, the tape lines and program lines, and its frame (load, activate,
// unload, menus).
#include "calc/units/form28.h"

#include <errno.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form18.h"
#include "calc/engine/form2.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/units/basi.h"
#include "calc/units/form9.h"
#include "calc/units/formato_misure.h"
#include "calc/units/tabelle.h"
#include "calc/units/unita.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

// Converts a value between units of one measure category and trades values with the shared
// calculator stack, registers and memories. The constructor wires every control to a handler.
// Digit keys build the source text testo_da and its value valore_da. Calcola dispatches on the
// checked category: to a fixed conversion, to number bases, or to a rate table. The Ric and Mem
// keys set a wait flag (attesa_ric, attesa_mem) that the next digit or register key completes and
// annulla_attese clears. Shared state comes through sh(), and tape lines go through formatta2_mi
// after testo_tape has been set.
void costruisci_form28(Form28& f);

namespace {

namespace tm = tasti_misure;

// Store application and section under which Form_Load reads, and Form_Unload writes, the
// compact-size flag "picm".
constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";

// Heights and places the keys change with the unit kind.
constexpr int kLarghezzaBox = 1935;
// Width of num_da and Num_a when their side is binary, wide enough for a long string of 0 and 1
// digits.
constexpr int kLarghezzaBinaria = 3600;
constexpr int kCimaIncolla = 2520;
// Raised top of the paste key when the source unit is binary.
constexpr int kCimaIncollaBinaria = 2220;
constexpr int kCimaRisultato = 4680;
// Top of the Calcola and Copia keys when the destination is binary; otherwise they sit at
// kCimaRisultato.
constexpr int kCimaTastiBinaria = 4390;
// A window no taller than this is not placed again from its stored top.
constexpr int kAltezzaMinimaPosizione = 500;

// Key indices: 0 to 9 are decimal digits (Command1_Click tests index <= 9), then the decimal-point
// key, then the hexadecimal letter keys up to kUltimaLettera.
constexpr int kTastoVirgola = tasti_misure::cifra::Virgola;
constexpr int kPrimaLettera = tasti_misure::cifra::A;
constexpr int kUltimaLettera = tasti_misure::cifra::kUltima;

// The Boolean value of a stored text: "True", "False" or a number.
bool vero(const std::string& testo) {
    // Case and surrounding spaces are ignored: " TRUE " and "2" give true; "0", "" and "abc" give
    // false.
    const std::string t = rt::lcase(rt::trim(testo));
    if (t == "true") return true;
    if (t == "false" || t.empty()) return false;
    return rt::is_numeric(t) && rt::val(t) != 0;
}

}  // namespace

// The controls must exist before any c() lookup, so they are built first; each array lambda
// captures its own index so that one handler serves the whole array.
Form28::Form28() : ui::Form("Form28") {
    costruisci_form28(*this);
    for (int i = 0; i < misure::kCategorie; ++i)
        c("Option3", i).on_click = [this, i] { Option3_Click(i); };
    for (int i = 0; i <= kUltimaLettera; ++i)
        c(tm::kCifre, i).on_click = [this, i] { Command1_Click(i); };
    for (int i = 0; i <= tm::funzione::kUltima; ++i)
        c(tm::kFunzioni, i).on_click = [this, i] { Command2_Click(i); };
    ui::Control& mis1 = c("Mis1");
    ui::Control& mis2 = c("Mis2");
    mis1.on_drop_down = [this] { Mis1_DropDown(); };
    mis2.on_drop_down = [this] { Mis2_DropDown(); };
    mis1.on_click = [this] { Mis1_Click(); };
    mis2.on_click = [this] { Mis2_Click(); };
    mis1.on_change = [this] { Mis1_Change(); };
    mis2.on_change = [this] { Mis2_Change(); };
    mis1.on_key_press = [this](int& k) { Mis1_KeyPress(k); };
    mis2.on_key_press = [this](int& k) { Mis2_KeyPress(k); };
    mis1.on_key_down = [this](int& k, int sh) { Mis1_KeyDown(k, sh); };
    mis2.on_key_down = [this](int& k, int sh) { Mis2_KeyDown(k, sh); };
    c("Tipo").on_click = [this] { tipo_click(); };
    c("Check1").on_click = [this] { Check1_Click(); };
    ui::Control& lista_tabelle = c("File1");
    lista_tabelle.on_click = [this] { File1_Click(); };
    lista_tabelle.on_dbl_click = [this] { File1_DblClick(); };
    lista_tabelle.on_scroll = [this] { File1_Scroll(); };
    c("allarga").on_click = [this] { allarga_Click(); };
    c("regx").on_click = [this] { Regx_Click(); };
    c("regy").on_click = [this] { Regy_Click(); };
    c("regz").on_click = [this] { regZ_Click(); };
    c("regt").on_click = [this] { regT_Click(); };
    c("regr").on_click = [this] { regr_Click(); };
    c("regs").on_click = [this] { regs_Click(); };
    c("regu").on_click = [this] { regu_Click(); };
    c("regv").on_click = [this] { regv_Click(); };
    c("Num_a").on_click = [this] { Num_a_Click(); };
    c("num_da").on_click = [this] { num_da_Click(); };
    c("Label1").on_click = [this] { Label1_Click(); };
    c("Label2").on_click = [this] { Label2_Click(); };
    c("Label3").on_click = [this] { Label3_Click(); };
    c("Label4").on_click = [this] { Label4_Click(); };
    c("ingombro").on_click = [this] { ingombro_Click(); };
    c("primo").on_click = [this] { primo_Click(); };
    c("suo").on_click = [this] { suo_Click(); };
    c("suo1").on_click = [this] { suo1_Click(); };
    c("suo2").on_click = [this] { suo2_Click(); };
}

// Common steps -----------------------------------------------------------------

void Form28::fuoco() {
    // Most handlers call this so the Calcola key holds focus again after clicks on lists, labels
    // and keys.
    fuoco_se_libero(c(tm::kFunzioni, tm::funzione::Calcola));
}

void Form28::suono() {
    suono_tasto();
}

// After this the next digit or register key is a plain entry, not a memory or register choice.
void Form28::annulla_attese() {
    attesa_ric = 0;
    attesa_mem = 0;
}

void Form28::formatta2_mi() {
    Shared& s = sh();
    // Only while the tape is on (-1); callers set testo_tape first, and it is cut to 24 characters
    // before the line is built with stack X, Y and Z.
    if (s.tape_acceso != -1) return;
    s.testo_tape = rt::left(s.testo_tape, 24);
    s.linea_tape = misure::linea_tape_misure(s.testo_tape, s.stackx, s.stacky, s.stackz);
    if (Form1* f = principale_caricata()) f->tape_1();
}

// The index of the first checked category option, or -1 when none is checked; const_cast is needed
// because c() is not const.
int Form28::categoria() const {
    for (int i = 0; i < misure::kCategorie; ++i)
        if (const_cast<Form28*>(this)->c("Option3", i).value() != 0) return i;
    return -1;
}

Form28::Tipo Form28::tipo_di(const ui::Control& lista) const {
    // Only the number-bases category has hexadecimal or binary sides; list index 1 is hexadecimal
    // and 2 is binary, while 0, -1 and any other index count as altro.
    if (categoria() != misure::kNumeri) return Tipo::altro;
    switch (lista.list_index()) {
        case 1:
            return Tipo::esadecimale;
        case 2:
            return Tipo::binario;
        default:
            return Tipo::altro;
    }
}

Form28::Tipo Form28::tipo_da() const {
    return tipo_di(const_cast<Form28*>(this)->c("Mis1"));
}

Form28::Tipo Form28::tipo_a() const {
    return tipo_di(const_cast<Form28*>(this)->c("Mis2"));
}

// Display routines -------------------------------------------------------------

void Form28::formatta_mis() {
    const Shared& s = sh();
    // An empty result from testo_valore_da leaves the caption as it was.
    if (auto t = misure::testo_valore_da(valore_da, decimali_mis, s.decimali, s.formato_sci != 0))
        c("num_da").set_caption(*t);
}

void Form28::formatta2_mis() {
    const Shared& s = sh();
    if (auto t = misure::testo_valore_a(valore_a, decimali_mis, s.decimali, s.formato_sci != 0))
        c("Num_a").set_caption(*t);
}

void Form28::formatta1_mis() {
    const Shared& s = sh();
    // Shows the typed text rather than a reformatted value, so a trailing point such as "12."
    // stays visible while the user types.
    c("num_da").set_caption(
        misure::testo_immissione(testo_da, valore_da, s.decimali, s.formato_sci != 0));
}

// Lifecycle -----------------------------------------------------------------------

void Form28::Form_Load() {
    Shared& s = sh();
    // -1 marks the window as open; Form_Unload sets it back to 0.
    s.finestra_mis = -1;
    // The stored flag is "True" or "False"; a missing key defaults to "0", i.e. full size. The
    // window keeps the -1/0 convention.
    compatta_mis = vero(svc::get().store->get(kApp, kSezione, "picm", "0")) ? -1 : 0;
    nota_mostrato("picm", compatta_mis != 0 ? "True" : "False");
    // The decimal-places key accepts only digits 0 to 9, so the shared setting is held to that
    // range: 12 becomes 9.
    decimali_mis = std::clamp<std::int16_t>(s.decimali, 0, 9);
    // 1 while the window is open; Esci and Form_Unload reset it to 0, and storing into stack X
    // sets 2.
    s.fuoco_misure = 1;
    annulla_attese();
    c("Mis1").clear();
    c("Mis2").clear();
    if (compatta_mis != 0) set_height(kAltezzaCompattaCaricata);
    help_context = s.offset_lingua + 13000;
    // Without a remembered table the list shows the program folder.
    cartella_tabelle = svc::get().paths->program_folder();
    riempi_tabelle();
}

// in_primo_piano and non_in_primo_piano act on s.finestra_primo_piano, so each call is preceded by
// pointing it at a window: the main window first, then this one, which ends up on top.
void Form28::Form_Activate() {
    Shared& s = sh();
    if (s.primo_piano != 0) {
        if (Form1* f = principale_caricata()) {
            s.finestra_primo_piano = f;
            in_primo_piano();
        }
        s.finestra_primo_piano = this;
        in_primo_piano();
        c("primo").set_checked(true);
    } else {
        if (Form1* f = principale_caricata()) {
            s.finestra_primo_piano = f;
            non_in_primo_piano();
        }
        s.finestra_primo_piano = this;
        non_in_primo_piano();
        c("primo").set_checked(false);
    }
    // Exactly one sound item is checked: suo1 for mode 1, suo for 2, suo2 for 0.
    c("suo1").set_checked(s.modo_suono == 1);
    c("suo").set_checked(s.modo_suono == 2);
    c("suo2").set_checked(s.modo_suono == 0);
    ling28();
    fuoco();
}

void Form28::Form_Unload(int& /*cancel*/) {
    Shared& s = sh();
    // The table strips it opened close with it.
    if (auto* valute = ui::app().loaded_form<Form9>()) valute->unload();
    if (auto* utente = ui::app().loaded_form<Form10>()) utente->unload();
    // The window's records in the settings file; a refused write is told
    // once, naming the file.
    bool scritti = true;
    int errore = 0;
    // errno is cleared before each write so that errore keeps the code of the first failed record;
    // later failures do not overwrite it.
    for (int record : {2552, 2553, 2554}) {
        errno = 0;
        if (!impostazioni::salva_record(record) && scritti) {
            scritti = false;
            errore = errno;
        }
    }
    if (!scritti) avvisa_file_non_aperto(impostazioni::percorso(), errore);
    s.finestra_mis = 0;
    s.fuoco_misure = 0;
    auto& store = *svc::get().store;
    // The position is stored only when the height exceeds 500.
    if (height() > kAltezzaMinimaPosizione) salva_posto(*this, "MI_vert", "MI_orr");
    store.save(kApp, kSezione, "picm", compatta_mis != 0 ? "True" : "False");
}

// Categories and unit lists ---------------------------------------------------------

void Form28::Option3_Click(int index) {
    Shared& s = sh();
    fuoco();
    suono();
    annulla_attese();
    // A new category starts on the decimal layout: letter keys hidden, digits and point shown,
    // sign change only for temperature, both lists emptied so units must be chosen again.
    for (int i = 0; i <= kUltimaLettera; ++i)
        c(tm::kCifre, i).set_visible(i < kPrimaLettera);
    c(tm::kFunzioni, tm::funzione::CambiaSegno)
        .set_visible(c("Option3", misure::kTemperatura).value() != 0);
    c("Mis1").clear();
    c("Mis2").clear();
    c("num_da").set_width(kLarghezzaBox);
    ui::Control& risultato = c("Num_a");
    risultato.set_width(kLarghezzaBox);
    risultato.set_top(kCimaRisultato);
    c(tm::kFunzioni, tm::funzione::Incolla).set_top(kCimaIncolla);
    c(tm::kFunzioni, tm::funzione::Calcola).set_top(kCimaRisultato);
    c(tm::kFunzioni, tm::funzione::Copia).set_top(kCimaRisultato);
    for (const char* nome : {"regx", "regy", "regz", "regt", "regr", "regs", "regu", "regv"})
        c(nome).set_visible(true);
    c(tm::kFunzioni, tm::funzione::Ric).set_visible(true);
    c(tm::kFunzioni, tm::funzione::Mem).set_visible(true);
    // With Check1 set, choosing currencies or the user table also opens that table's window.
    if (c("Check1").value() != 0) {
        if (index == misure::kValute) ui::app().form<Form9>().apri();
        if (index == misure::kAltro) ui::app().form<Form10>().apri();
    }
    s.testo_tape = senza_accelerazione(c("Option3", index).caption());
    formatta2_mi();
    registra_in_scrittura("form28.option3(" + std::to_string(index) + ")");
}

void Form28::riempi_lista(ui::Control& lista) {
    annulla_attese();
    lista.clear();
    // With no category checked the list stays empty.
    const int cat = categoria();
    if (cat < 0) return;
    if (cat == misure::kValute || cat == misure::kAltro) {
        // The names of the table window, which loads unseen on first use.
        ui::Form& tabella = cat == misure::kValute ? static_cast<ui::Form&>(ui::app().form<Form9>())
                                                   : ui::app().form<Form10>();
        for (int i = 0; i < misure::kRigheTabella; ++i)
            lista.add_item(tabella.c("Text2", i).text());
        return;
    }
    // Fixed categories list consecutive text ids from info.base to info.base + numero - 1.
    const misure::InfoCategoria& info = misure::info_categoria(cat);
    for (int i = 0; i < info.numero; ++i)
        lista.add_item(testo(info.base + i));
}

void Form28::Mis1_DropDown() {
    riempi_lista(c("Mis1"));
}

void Form28::Mis2_DropDown() {
    riempi_lista(c("Mis2"));
}

void Form28::scegli_unita(bool da) {
    Shared& s = sh();
    suono();
    fuoco();
    annulla_attese();
    ui::Control& lista = c(da ? "Mis1" : "Mis2");
    // Nothing is selected (-1): the sound and focus happen but nothing changes.
    const int posizione = lista.list_index();
    if (posizione < 0) return;
    const std::string nome = lista.list(posizione);
    // A unit's name, its "&" as typed (the user's table and currencies).
    c(da ? "Label3" : "Label4").set_caption("", nome);
    // Any old result is cleared because it belonged to the previous unit.
    c("Num_a").set_caption("");
    if (da) {
        const Tipo tipo = tipo_da();
        const bool binario = tipo == Tipo::binario;
        // Binary shows only digits 0 and 1; the letter keys appear only for hexadecimal. Register
        // and Ric keys appear only for the decimal or other side, since they carry plain numbers.
        for (int i = 2; i <= kTastoVirgola; ++i)
            c(tm::kCifre, i).set_visible(!binario);
        for (int i = kPrimaLettera; i <= kUltimaLettera; ++i)
            c(tm::kCifre, i).set_visible(tipo == Tipo::esadecimale);
        const bool registri = tipo == Tipo::altro;
        for (const char* n : {"regx", "regy", "regz", "regt", "regr", "regs", "regu", "regv"})
            c(n).set_visible(registri);
        c(tm::kFunzioni, tm::funzione::Ric).set_visible(registri);
        c("num_da").set_width(binario ? kLarghezzaBinaria : kLarghezzaBox);
        c(tm::kFunzioni, tm::funzione::Incolla)
            .set_top(binario ? kCimaIncollaBinaria : kCimaIncolla);
        // Mem stores the result, so its visibility follows the destination type on both branches.
        c(tm::kFunzioni, tm::funzione::Mem).set_visible(tipo_a() == Tipo::altro);
    } else {
        const bool binario = tipo_a() == Tipo::binario;
        ui::Control& risultato = c("Num_a");
        risultato.set_width(binario ? kLarghezzaBinaria : kLarghezzaBox);
        risultato.set_top(kCimaRisultato);
        c(tm::kFunzioni, tm::funzione::Calcola)
            .set_top(binario ? kCimaTastiBinaria : kCimaRisultato);
        c(tm::kFunzioni, tm::funzione::Copia).set_top(binario ? kCimaTastiBinaria : kCimaRisultato);
        c(tm::kFunzioni, tm::funzione::Mem).set_visible(tipo_a() == Tipo::altro);
    }
    s.testo_tape = nome;
    formatta2_mi();
    registra_in_scrittura(std::string(da ? "form28.mis1(" : "form28.mis2(") +
                          std::to_string(posizione) + ")");
}

void Form28::Mis1_Click() {
    scegli_unita(true);
}

void Form28::Mis2_Click() {
    scegli_unita(false);
}

void Form28::Mis1_Change() {
    fuoco();
}

void Form28::Mis2_Change() {
    fuoco();
}

void Form28::tipo_click() {
    c("Mis1").clear();
    c("Mis2").clear();
}

void Form28::Check1_Click() {
    // Opens the table window only when the box becomes checked and the current category uses a
    // table.
    if (c("Check1").value() == 0) return;
    const int cat = categoria();
    if (cat == misure::kValute) ui::app().form<Form9>().apri();
    if (cat == misure::kAltro) ui::app().form<Form10>().apri();
}

// Keypad ---------------------------------------------------------------------------------

void Form28::Command1_Click(int index) {
    Shared& s = sh();
    fuoco();
    suono_numero();
    ui::Control& tasto = c(tm::kCifre, index);
    s.testo_tape = senza_accelerazione(tasto.caption());
    formatta2_mi();
    // A pending decimal-places wait takes this key: a digit 0 to 9 sets the places and redisplays
    // both values, while the point or a letter only ends the wait.
    if (attesa_dec == -1) {
        attesa_dec = 0;
        if (index <= 9) {
            decimali_mis = static_cast<std::int16_t>(index);
            formatta_mis();
            formatta2_mis();
        }
        return;
    }
    registra_in_scrittura("form28.command1(" + std::to_string(index) + ")");
    // While Ric or Mem waits, a digit 0 to 9 picks a memory and a letter is swallowed; the point
    // falls through to normal entry.
    if ((attesa_ric == 1 || attesa_mem == 1) && index != kTastoVirgola) {
        if (index <= 9) cifra_memoria(index);
        return;
    }
    if (tipo_da() == Tipo::altro) {
        // A second point is ignored; the comma caption is stored as '.', so "12" then the point
        // key gives "12." with value 12.
        if (index == kTastoVirgola && testo_da.find('.') != std::string::npos) return;
        std::string cifra = tasto.caption();
        if (cifra == ",") cifra = ".";
        // The text is parsed before anything is committed, so a failed parse leaves testo_da,
        // valore_da and cifra_mis as they were.
        const std::string nuovo = testo_da + cifra;
        double valore;
        try {
            valore = misure::valore_testo(nuovo);
        } catch (const rt::RuntimeError&) {
            // A number beyond the Double range is not taken: the entry stays.
            return;
        }
        cifra_mis = cifra;
        testo_da = nuovo;
        valore_da = valore;
        s.ritorno_fin = 1;
        formatta1_mis();
    } else {
        // Hexadecimal and binary entries have no point and no value here: only the text grows, and
        // numeri later reads it from the num_da caption.
        if (index == kTastoVirgola) return;
        cifra_mis = tasto.caption();
        testo_da += cifra_mis;
        c("num_da").set_caption(testo_da);
    }
}

void Form28::cifra_memoria(int cifra) {
    Shared& s = sh();
    // Ric copies memory cifra into the source; Mem copies the last result into memory cifra and
    // refreshes the memories window when finestra_memorie is 1.
    if (attesa_ric == 1) {
        valore_da = s.memorie[static_cast<std::size_t>(cifra)];
        attesa_ric = 0;
        formatta_mis();
    } else {
        attesa_mem = 0;
        s.memorie[static_cast<std::size_t>(cifra)] = valore_a;
        if (s.finestra_memorie == 1) ui::app().form<Form18>().radurove();
    }
}

// Function keys ---------------------------------------------------------------------------

void Form28::Command2_Click(int index) {
    Shared& s = sh();
    fuoco();
    suono();
    // When registra_in_scrittura returns true the key is not carried out, except Esci, which
    // always closes the window.
    if (registra_in_scrittura("form28.command2(" + std::to_string(index) + ")") &&
        index != tm::funzione::Esci)
        return;
    ui::Control& tasto = c(tm::kFunzioni, index);
    s.testo_tape = senza_accelerazione(tasto.caption());
    formatta2_mi();
    switch (index) {
        case tm::funzione::CancellaUno:
            return cancella_uno();
        case tm::funzione::Incolla:
            return incolla();
        case tm::funzione::Decimali:
            // The decimal-places key toggles the wait, so pressing it twice cancels it.
            attesa_dec = attesa_dec == -1 ? 0 : -1;
            return;
        case tm::funzione::CambiaSegno:
            return cambia_segno();
        // Ric and Mem exclude each other: setting one clears the other.
        case tm::funzione::Ric:
            attesa_mem = 0;
            attesa_ric = 1;
            return;
        case tm::funzione::Mem:
            attesa_mem = 1;
            attesa_ric = 0;
            return;
        case tm::funzione::Calcola:
            return calcola();
        case tm::funzione::Copia:
            return copia();
        case tm::funzione::Scambio:
            return scambia();
        case tm::funzione::Cancella:
            valore_da = 0;
            valore_a = 0;
            c("num_da").set_caption("");
            c("Num_a").set_caption("");
            testo_da.clear();
            return;
        case tm::funzione::Esci: {
            // " MI" is added to the key's tape text before the main window prints its single line.
            s.testo_tape += " MI";
            if (Form1* f = principale_caricata()) f->formatta2_singolo();
            unload();
            // The main window is looked up again after unload so focus moves to its "entra"
            // control.
            if (Form1* f = principale_caricata()) fuoco_se_libero(f->c("entra"));
            s.fuoco_misure = 0;
            return;
        }
        default:
            return;
    }
}

void Form28::cancella_uno() {
    // An empty text stays empty; the value is then read again from the shortened text.
    if (!testo_da.empty()) testo_da.pop_back();
    try {
        valore_da = misure::valore_testo(testo_da);
    } catch (const rt::RuntimeError&) {
        // Hexadecimal digits can read as a huge exponent ("1E999"): the
        // value stays; the digits are what counts for those units.
    }
    if (tipo_da() == Tipo::altro)
        formatta1_mis();
    else
        c("num_da").set_caption(testo_da);
}

void Form28::cambia_segno() {
    valore_da = -valore_da;
    formatta1_mis();
    // The leading '-' of the typed text is toggled so that later digits extend a signed text: "12"
    // becomes "-12", and "12" again on a second press.
    if (!testo_da.empty() && testo_da[0] == '-')
        testo_da.erase(0, 1);
    else
        testo_da.insert(0, "-");
}

void Form28::incolla() {
    const std::string testo_appunti = svc::get().clipboard->text();
    if (testo_appunti.empty()) return;
    // For hexadecimal or binary, the clipboard text is shown as typed and the old result is
    // cleared; testo_da is not changed.
    if (tipo_da() != Tipo::altro) {
        c("num_da").set_caption("", testo_appunti);
        valore_a = 0;
        c("Num_a").set_caption("");
        return;
    }
    try {
        valore_da = misure::valore_testo(testo_appunti);
    } catch (const rt::RuntimeError&) {
        // A number beyond the Double range is not taken.
        return;
    }
    formatta_mis();
}

void Form28::calcola() {
    Shared& s = sh();
    annulla_attese();
    ui::Control& risultato = c("Num_a");
    // Both units must be chosen; otherwise the values are zeroed and the source box shows
    // messaggio_numero.
    if (c("Mis1").list_index() < 0 || c("Mis2").list_index() < 0) {
        valore_da = 0;
        valore_a = 0;
        risultato.set_caption("");
        c("num_da").set_caption(messaggio_numero);
        return;
    }
    const int cat = categoria();
    valore_a = 0;
    risultato.set_caption("");
    // Cleared before the conversion so that only this run's rate check can mark it.
    senza_risultato_ = false;
    converti_categoria(cat);
    // Number bases draw their own boxes through the steps numeri replays, so the result display
    // and tape line below are skipped.
    if (cat == misure::kNumeri) return;
    if (senza_risultato_) {
        // A rate or factor of 0 gives no result.
        valore_a = 0;
        risultato.set_caption(messaggio_numero);
    } else if (std::isfinite(valore_a)) {
        formatta2_mis();
    } else {
        // A result beyond the Double range is not kept.
        valore_a = 0;
        risultato.set_caption(messaggio_troppo);
    }
    formatta_mis();
    // The tape shows whatever the result box holds, a message included.
    s.testo_tape = risultato.caption();
    formatta2_mi();
}

// Any other category, -1 included, converts nothing and leaves valore_a at the 0 set by calcola.
void Form28::converti_categoria(int cat) {
    switch (cat) {
        case misure::kLunghezza:
            return lunghezza();
        case misure::kArea:
            return area();
        case misure::kVolume:
            return volume();
        case misure::kLiquidi:
            return liquidi();
        case misure::kAridi:
            return aridi();
        case misure::kPeso:
            return peso();
        case misure::kVelocita:
            return velocita();
        case misure::kTemperatura:
            return temperatura();
        case misure::kLavoro:
            return lavoro();
        case misure::kPotenza:
            return potenza();
        case misure::kPressione:
            return pressione();
        case misure::kNumeri:
            return numeri();
        case misure::kValute:
            return Valute();
        case misure::kAltro:
            return altro();
        default:
            return;
    }
}

namespace {

// The two list indices are the unit indices; an empty result from misure::converti leaves valore_a
// at 0.
void converti_in(Form28& f, int cat) {
    if (auto r =
            misure::converti(cat, f.c("Mis1").list_index(), f.c("Mis2").list_index(), f.valore_da))
        f.valore_a = *r;
}

}  // namespace

void Form28::lunghezza() {
    converti_in(*this, misure::kLunghezza);
}
void Form28::area() {
    converti_in(*this, misure::kArea);
}
void Form28::volume() {
    converti_in(*this, misure::kVolume);
}
void Form28::liquidi() {
    converti_in(*this, misure::kLiquidi);
}
void Form28::aridi() {
    converti_in(*this, misure::kAridi);
}
void Form28::peso() {
    converti_in(*this, misure::kPeso);
}
void Form28::velocita() {
    converti_in(*this, misure::kVelocita);
}
void Form28::temperatura() {
    converti_in(*this, misure::kTemperatura);
}
void Form28::lavoro() {
    converti_in(*this, misure::kLavoro);
}
void Form28::potenza() {
    converti_in(*this, misure::kPotenza);
}
void Form28::pressione() {
    converti_in(*this, misure::kPressione);
}

// misure::numeri returns the new values and an ordered list of display steps, which are replayed
// here in that order; the source is read from the num_da caption because hexadecimal and binary
// entries exist only as text.
void Form28::numeri() {
    const misure::EsitoNumeri e = misure::numeri(c("Mis1").list_index(), c("Mis2").list_index(),
                                                 c("num_da").caption(), valore_da);
    valore_a = e.valore_a;
    valore_da = e.valore_da;
    for (misure::Passo passo : e.passi) {
        switch (passo) {
            case misure::Passo::formatta1:
                formatta1_mis();
                break;
            case misure::Passo::formatta:
                formatta_mis();
                break;
            case misure::Passo::formatta2:
                formatta2_mis();
                break;
            case misure::Passo::numero_da:
                c("num_da").set_caption(messaggio_numero);
                break;
            case misure::Passo::troppo_a:
                c("Num_a").set_caption(messaggio_troppo);
                break;
            case misure::Passo::risultato:
                c("Num_a").set_caption(e.testo);
                break;
            case misure::Passo::svuota:
                testo_da.clear();
                cifra_mis.clear();
                break;
        }
    }
}

// Reads the rate in row riga of the table window's Text3 column.
double Form28::tasso(ui::Form& tabella, int riga) {
    try {
        return misure::valore_testo(tabella.c("Text3", riga).text());
    } catch (const rt::RuntimeError&) {
        return 0;  // beyond the Double range: no usable rate
    }
}

namespace {

// valore x rate(to) / rate(from); nothing for a rate of 0.
std::optional<double> per_tassi(double valore, double da, double a) {
    if (da == 0 || a == 0) return std::nullopt;
    // Example: valore 10, rate(from) 2, rate(to) 3 gives 10 × 3 / 2 = 15.
    return valore * a / da;
}

}  // namespace

void Form28::Valute() {
    const int da = c("Mis1").list_index(), a = c("Mis2").list_index();
    // An index outside the table rows leaves valore_a at 0 with no message; a zero rate instead
    // sets senza_risultato_, and calcola then shows messaggio_numero.
    if (da < 0 || a < 0 || da >= misure::kRigheTabella || a >= misure::kRigheTabella) return;
    Form9& tabella = ui::app().form<Form9>();
    if (auto r = per_tassi(valore_da, tasso(tabella, da), tasso(tabella, a)))
        valore_a = *r;
    else
        senza_risultato_ = true;
}

void Form28::altro() {
    const int da = c("Mis1").list_index(), a = c("Mis2").list_index();
    if (da < 0 || a < 0 || da >= misure::kRigheTabella || a >= misure::kRigheTabella) return;
    Form10& tabella = ui::app().form<Form10>();
    if (auto r = per_tassi(valore_da, tasso(tabella, da), tasso(tabella, a)))
        valore_a = *r;
    else
        senza_risultato_ = true;
}

// Table list ---------------------------------------------------------------------

void Form28::riempi_tabelle() {
    ui::Control& lista = c("File1");
    lista.clear();
    // Fills the list with the table files that misure::file_tabelle finds in cartella_tabelle.
    for (const std::string& nome : misure::file_tabelle(cartella_tabelle))
        lista.add_item(nome);
}

void Form28::scegli_altro() {
    // Checks the "other" category only when it is not already checked.
    ui::Control& opzione = c("Option3", misure::kAltro);
    if (opzione.value() == 0) opzione.set_value(1);
}

void Form28::scegli_tabella() {
    Shared& s = sh();
    ui::Control& lista = c("File1");
    const int posizione = lista.list_index();
    if (posizione < 0) return;
    const std::string file = lista.list(posizione);
    s.nome_tabella = misure::nome_di(file);
    // The path is the folder and file name joined by a backslash.
    s.percorso_tabella = cartella_tabelle + "\\" + file;
    scrivi_o_avvisa(misure::percorso_zid(), [&] {
        return misure::salva_zid({s.percorso_tabella, s.nome_tabella}) !=
               misure::EsitoZid::non_scritto;
    });
    // A window that loads now has just read the table zid98o.dmf names.
    const bool caricata = ui::app().loaded_form<Form10>() != nullptr;
    Form10& utente = ui::app().form<Form10>();
    if (caricata || utente.file_tentato() != s.percorso_tabella)
        utente.carica_file(s.percorso_tabella);
    utente.set_caption(s.nome_tabella);
}

void Form28::allarga_Click() {
    suono();
    fuoco();
    ui::Control& lista = c("File1");
    const Shared& s = sh();
    // Collapsed list: it is enlarged with fixed colours and the remembered table is selected.
    // selezione_interna stays -1 while enlarged, so File1_Click ignores clicks until the list is
    // collapsed again.
    if (lista_estesa == 0) {
        selezione_interna = -1;
        lista_estesa = -1;
        if (indice_tabella >= 0 && indice_tabella < lista.list_count())
            lista.set_list_index(indice_tabella);
        lista.set_back_color(11075563);
        lista.set_fore_color(11010129);
        lista.set_height(3000);
        return;
    }
    // Collapsing restores the shared colours and the one-line height. The selection, the first
    // file when none is selected, becomes the current table, and the category switches to "other".
    selezione_interna = 0;
    lista.set_visible(true);
    lista.set_back_color(rgb(s.colore_mis_sfondo));
    lista.set_fore_color(rgb(s.colore_mis_testo));
    lista.set_height(255);
    lista_estesa = 0;
    // A folder without tables: nothing to choose.
    if (lista.list_count() == 0) return;
    if (lista.list_index() < 0) {
        // selezione_interna brackets the selection set in code so File1_Click does not act on it.
        selezione_interna = -1;
        lista.set_list_index(0);
        selezione_interna = 0;
    }
    scegli_altro();
    indice_tabella = static_cast<std::int16_t>(lista.list_index());
    scegli_tabella();
}

void Form28::File1_DblClick() {
    allarga_Click();
}

void Form28::File1_Scroll() {
    ui::Control& lista = c("File1");
    // Works only while the list is collapsed and holds files.
    if (lista_estesa != 0 || lista.list_count() == 0) return;
    selezione_interna = -1;
    scegli_altro();
    // Each scroll moves to the next table and wraps to the first: with 3 files, index 2 goes to 0;
    // an index of -1 becomes 0.
    int posizione = indice_tabella + 1;
    if (posizione < 0 || posizione >= lista.list_count()) posizione = 0;
    lista.set_list_index(posizione);
    indice_tabella = static_cast<std::int16_t>(posizione);
    scegli_tabella();
    selezione_interna = 0;
}

void Form28::File1_Click() {
    if (selezione_interna == -1) return;
    scegli_altro();
    fuoco();
}

void Form28::copia() {
    // Calcola is run first, so what gets copied is a fresh result.
    Command2_Click(tm::funzione::Calcola);
    // Stops if the window is no longer loaded after the Calcola key.
    if (!loaded()) return;
    const std::string& mostrato = c("Num_a").caption();
    // A message in the result box is no value: the clipboard keeps its text.
    if (!mostrato.empty() && (mostrato == messaggio_troppo || mostrato == messaggio_numero)) return;
    auto& appunti = *svc::get().clipboard;
    appunti.set_text("");
    // Hexadecimal and binary results are copied as shown; decimal ones are copied from valore_a
    // through misure::testo_invariante.
    if (tipo_a() != Tipo::altro)
        appunti.set_text(mostrato);
    else
        appunti.set_text(misure::testo_invariante(valore_a));
}

void Form28::scambia() {
    annulla_attese();
    ui::Control& mis1 = c("Mis1");
    ui::Control& mis2 = c("Mis2");
    const int da = mis1.list_index();
    const int a = mis2.list_index();
    // Each index must also fit the other list; otherwise the lists are left alone.
    const bool pronte = da >= 0 && a >= 0 && a < mis1.list_count() && da < mis2.list_count();
    // The two lists exchange their choices; each list's Click handler runs,
    // as a user's choice does.
    auto scambia_liste = [&] {
        if (!pronte) return;
        if (mis1.list_index() != a)
            mis1.set_list_index(a);
        else
            Mis1_Click();
        if (mis2.list_index() != da)
            mis2.set_list_index(da);
        else
            Mis2_Click();
        c("Label3").set_caption("", mis1.list(a));
        c("Label4").set_caption("", mis2.list(da));
    };
    if (categoria() != misure::kNumeri) {
        // Other categories: the result is dropped, the units swapped and the value converted
        // again.
        valore_a = 0;
        scambia_liste();
        Command2_Click(tm::funzione::Calcola);
        return;
    }
    // Number bases: the result becomes the value to convert, so that
    // converting again gives back the first value.
    if (!pronte || da == a) return;
    using misure::kBinario;
    using misure::kDecimale;
    using misure::kEsadecimale;
    ui::Control& box_da = c("num_da");
    ui::Control& box_a = c("Num_a");
    // Encodes the ordered pair of bases in one number, from-base × 3 + to-base.
    const int percorso = da * 3 + a;
    // Mis1_Click clears the Num_a caption, so the old result text must be moved into the source
    // box before the lists are swapped.
    switch (percorso) {
        case kDecimale * 3 + kBinario:
        case kDecimale * 3 + kEsadecimale:
            box_da.set_caption("", box_a.caption());
            valore_a = valore_da;
            valore_da = 0;
            break;
        case kEsadecimale * 3 + kBinario:
        case kBinario * 3 + kEsadecimale:
        case kBinario * 3 + kDecimale:
            box_da.set_caption("", box_a.caption());
            break;
        default:
            break;
    }
    scambia_liste();
    // After the swap the values are set for the new direction, with the converted text or value on
    // the source side and the result cleared; Calcola then converts again.
    switch (percorso) {
        case kDecimale * 3 + kEsadecimale:
            formatta2_mis();
            break;
        case kEsadecimale * 3 + kDecimale:
            valore_da = valore_a;
            valore_a = 0;
            box_a.set_caption("", box_da.caption());
            formatta1_mis();
            break;
        case kEsadecimale * 3 + kBinario:
            valore_da = valore_a;
            valore_a = 0;
            break;
        case kBinario * 3 + kEsadecimale:
            valore_da = 0;
            valore_a = 0;
            break;
        case kBinario * 3 + kDecimale:
            valore_da = valore_a;
            valore_a = 0;
            formatta1_mis();
            break;
        default:
            break;
    }
    Command2_Click(tm::funzione::Calcola);
}

// Register keys -----------------------------------------------------------------------

void Form28::registro(const char* nome, double& valore, bool x) {
    Shared& s = sh();
    fuoco();
    suono();
    if (registra_in_scrittura(std::string("form28.") + nome + "()")) return;
    s.testo_tape = std::string("stack ") + nome[3];
    // Ric copies the register into the source value.
    if (attesa_ric == 1) {
        valore_da = valore;
        attesa_ric = 0;
        formatta_mis();
    } else if (attesa_mem == 1 && x) {
        s.ult_x = s.stackx;
        s.stackx = valore_a;
        attesa_mem = 0;
        s.fuoco_misure = 2;
        s.da_formattare = s.stackx;
        if (Form1* f = principale_caricata()) {
            f->formatta();
            f->c("visualizzatore").set_caption(s.formattato);
        }
    } else if (attesa_mem == 1) {
        // Mem on any other register writes the result through the reference into the shared
        // register and refreshes the registers window when finestra_registri is 1.
        valore = valore_a;
        attesa_mem = 0;
        if (s.finestra_registri == 1) ui::app().form<Form2>().forma_reg();
    } else {
        return;
    }
    formatta2_mi();
}

void Form28::Regx_Click() {
    // The register is passed by reference so that Mem can write into the shared stack.
    registro("regx", sh().stackx, true);
}
void Form28::Regy_Click() {
    registro("regy", sh().stacky, false);
}
void Form28::regZ_Click() {
    registro("regz", sh().stackz, false);
}
void Form28::regT_Click() {
    registro("regt", sh().stackt, false);
}
void Form28::regr_Click() {
    registro("regr", sh().stackr, false);
}
void Form28::regs_Click() {
    registro("regs", sh().stacks, false);
}
void Form28::regu_Click() {
    registro("regu", sh().stacku, false);
}
void Form28::regv_Click() {
    registro("regv", sh().stackv, false);
}

void Form28::Num_a_Click() {
    // Clicking either value box or any label cancels a pending Ric or Mem.
    annulla_attese();
}
void Form28::num_da_Click() {
    annulla_attese();
}
void Form28::Label1_Click() {
    annulla_attese();
}
void Form28::Label2_Click() {
    annulla_attese();
}
void Form28::Label3_Click() {
    annulla_attese();
}
void Form28::Label4_Click() {
    annulla_attese();
}

// Keyboard -------------------------------------------------------------------------

void Form28::Form_KeyPress(int& key_ascii) {
    // Swallows the character that follows a numpad key already handled by tasto_lista, so the
    // digit is not entered twice.
    if (salta_carattere_) {
        salta_carattere_ = false;
        key_ascii = 0;
        return;
    }
    const int k = key_ascii;
    const Tipo tipo = tipo_da();
    const bool ric = attesa_ric == 1;
    const bool mem = attesa_mem == 1;
    auto registro_lettera = [this](int ch) {
        switch (ch) {
            case 's':
                return regs_Click();
            case 't':
                return regT_Click();
            case 'u':
                return regu_Click();
            case 'x':
                return Regx_Click();
            case 'y':
                return Regy_Click();
            default:
                return regZ_Click();
        }
    };
    auto lettera_registro = [](int ch) {
        return ch == 's' || ch == 't' || ch == 'u' || ch == 'x' || ch == 'y' || ch == 'z';
    };
    // The order of the tests sets priority: in hexadecimal mode 'a' to 'f' in either case are
    // digits ((k | 0x20) makes them lower case), so 'c' does not copy there. On temperature, 's'
    // changes the sign even while a wait is pending.
    if (tipo == Tipo::esadecimale && ((k >= 'a' && k <= 'f') || (k >= 'A' && k <= 'F'))) {
        Command1_Click(kPrimaLettera + ((k | 0x20) - 'a'));
    } else if (tipo == Tipo::binario && (k == '0' || k == '1')) {
        Command1_Click(k - '0');
    } else if (tipo != Tipo::binario && k >= '0' && k <= '9') {
        Command1_Click(k - '0');
    } else if (k == '.') {
        Command1_Click(kTastoVirgola);
    } else if (k == ui::key::Back) {
        Command2_Click(tm::funzione::CancellaUno);
    } else if ((k == 'S' || k == 's') && c("Option3", misure::kTemperatura).value() != 0) {
        Command2_Click(tm::funzione::CambiaSegno);
    } else if (k == 'x' && !ric && !mem) {
        Command2_Click(tm::funzione::Scambio);
    } else if (k == 'p' || k == 'i') {
        Command2_Click(tm::funzione::Incolla);
    } else if (k == 'c') {
        Command2_Click(tm::funzione::Copia);
    } else if (k == 'r' && ric) {
        regr_Click();
    } else if (k == 'r' && c(tm::kFunzioni, tm::funzione::Ric).visible()) {
        Command2_Click(tm::funzione::Ric);
    } else if (ric && lettera_registro(k)) {
        registro_lettera(k);
    } else if (k == 'm' && c(tm::kFunzioni, tm::funzione::Mem).visible()) {
        Command2_Click(tm::funzione::Mem);
    } else if (mem && lettera_registro(k)) {
        registro_lettera(k);
    }
    if (loaded()) fuoco();
}

void Form28::Form_KeyDown(int& key_code, int /*shift*/) {
    // Delete clears values, boxes and typed text as the Cancella key does, but without sound or
    // tape line.
    if (key_code == ui::key::Delete) {
        valore_da = 0;
        valore_a = 0;
        c("num_da").set_caption("");
        c("Num_a").set_caption("");
        testo_da.clear();
        fuoco();
    } else if (key_code == ui::key::Escape) {
        key_code = 0;
        unload();
    } else {
        fuoco();
    }
}

void Form28::tasto_lista(int& key_code) {
    // Numpad digits on a unit list become keypad digits, Numpad7 giving Command1_Click(7); the key
    // is zeroed and the following character swallowed. Other keys reach the list.
    if (key_code >= ui::key::Numpad0 && key_code <= ui::key::Numpad0 + 9) {
        fuoco();
        const int cifra = key_code - ui::key::Numpad0;
        key_code = 0;
        salta_carattere_ = true;
        Command1_Click(cifra);
    }
}

void Form28::Mis1_KeyPress(int& key_ascii) {
    fuoco();
    // Typed characters never reach the list.
    key_ascii = 0;
}

void Form28::Mis2_KeyPress(int& key_ascii) {
    fuoco();
    key_ascii = 0;
}

void Form28::Mis1_KeyDown(int& key_code, int /*shift*/) {
    tasto_lista(key_code);
}

void Form28::Mis2_KeyDown(int& key_code, int /*shift*/) {
    tasto_lista(key_code);
}

// Menus -----------------------------------------------------------------------------

void Form28::ingombro_Click() {
    suono_tasto();
    // Toggles the compact flag between -1 and 0 and resizes; Form_Unload stores it.
    compatta_mis = compatta_mis != 0 ? 0 : -1;
    set_height(compatta_mis != 0 ? kAltezzaCompatta : kAltezzaIntera);
}

void Form28::primo_Click() {
    Shared& s = sh();
    ui::Control& voce = c("primo");
    voce.set_checked(!voce.checked());
    // Checking raises the main window first (when s.primo_piano is set) and then this window;
    // unchecking drops this window and re-raises the main one under the same condition.
    if (voce.checked()) {
        if (s.primo_piano != 0)
            if (Form1* f = principale_caricata()) {
                s.finestra_primo_piano = f;
                in_primo_piano();
            }
        s.finestra_primo_piano = this;
        in_primo_piano();
    } else {
        s.finestra_primo_piano = this;
        non_in_primo_piano();
        if (s.primo_piano != 0)
            if (Form1* f = principale_caricata()) {
                s.finestra_primo_piano = f;
                in_primo_piano();
            }
    }
}

void Form28::imposta_suono(std::int16_t modo) {
    Shared& s = sh();
    // The modes map to the menu items 1 → suo1, 2 → suo, 0 → suo2; the chosen mode is then written
    // to the settings file.
    c("suo1").set_checked(modo == 1);
    c("suo").set_checked(modo == 2);
    c("suo2").set_checked(modo == 0);
    s.modo_suono = modo;
    scrivi_o_avvisa(impostazioni::percorso(),
                    [] { return impostazioni::salva_record(impostazioni::kModoSuono); });
}

void Form28::suo1_Click() {
    imposta_suono(1);
    // The key sound plays after the new mode is stored; suo_Click plays it before.
    suono_tasto();
}

void Form28::suo_Click() {
    suono();
    imposta_suono(2);
}

void Form28::suo2_Click() {
    imposta_suono(0);
}

}  // namespace calc
