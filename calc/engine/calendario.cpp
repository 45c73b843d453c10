/*
 * Supplies month and weekday names in the platform's language, today's date from the clock
 * service, and the calendar window Form4. Form4 builds a fixed frame, a row of seven weekday heads
 * and kCelleCalendario day cells. Each way of changing the month or the year (the month box, the
 * month scroll bar, the year box and the year scroll bar) ends in calendario(). calendario() reads
 * the two boxes, asks calc::calendario for the grid, and keeps each cell's date in date_celle_. A
 * double-clicked cell goes to the giorno_scelto callback when one is set; otherwise it goes into
 * the main window's shared state as a date. mese_modificato_ records typing in the month box, so
 * the grid is only rebuilt when focus leaves the box.
 */
#include "calc/engine/calendario.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/calendar_grid.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// Names of months and weekdays by platform language.
struct NomiData {
    std::string_view lingua;
    std::array<std::string_view, 12> mesi;
    std::array<std::string_view, 7> giorni;  // Sunday first
};

// clang-format off
constexpr NomiData kNomi[] = {
    {"it",
     {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto",
      "settembre", "ottobre", "novembre", "dicembre"},
     {"domenica", "luned\u00EC", "marted\u00EC", "mercoled\u00EC", "gioved\u00EC", "venerd\u00EC",
      "sabato"}},
    {"en",
     {"January", "February", "March", "April", "May", "June", "July", "August", "September",
      "October", "November", "December"},
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}},
    {"de",
     {"Januar", "Februar", "M\u00E4rz", "April", "Mai", "Juni", "Juli", "August", "September",
      "Oktober", "November", "Dezember"},
     {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"}},
    {"es",
     {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
      "octubre", "noviembre", "diciembre"},
     {"domingo", "lunes", "martes", "mi\u00E9rcoles", "jueves", "viernes", "s\u00E1bado"}},
};
// clang-format on

const NomiData& nomi() {
    // lingua_sistema() reads the environment again on every call.
    const std::string lingua = lingua_sistema();
    for (const NomiData& n : kNomi)
        if (n.lingua == lingua) return n;
    // The fallback is the English entry.
    return kNomi[1];
}

// The first three characters of a name (whole UTF-8 characters).
std::string breve(std::string_view nome) {
    // Counts three lead bytes and skips the UTF-8 continuation bytes (10xxxxxx) after each one.
    // For example, "März" gives "Mär", 4 bytes, because ä takes two.
    std::size_t i = 0;
    for (int n = 0; n < 3 && i < nome.size(); ++n) {
        ++i;
        while (i < nome.size() && (static_cast<unsigned char>(nome[i]) & 0xC0) == 0x80)
            ++i;
    }
    return std::string(nome.substr(0, i));
}

// Lowers case byte by byte with std::tolower, so only what the current C locale maps per byte
// changes.
std::string minuscolo(std::string_view t) {
    std::string r(t);
    for (char& ch : r)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return r;
}

// True for one to nine digits with optional spaces around them; nine digits always fit an int. A
// sign, a decimal point or an empty text gives false.
bool e_numero(const std::string& t) {
    std::string_view v = t;
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    if (v.empty() || v.size() > 9) return false;
    for (char ch : v)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// Day cells: 285 twips square from (80, 960), seven to a row.
constexpr int kLatoCella = 285;
constexpr int kCellaSinistra = 80;
constexpr int kCellaAlto = 960;
constexpr std::int32_t kRosso = 0x0000FF;
constexpr std::int32_t kGrigio = 0xC0C0C0;

// clang-format off
constexpr ui::ControlSpec kLayoutFisso[] = {
    {ui::Kind::Frame, "Frame1", -1, "", 0, 0, 2120, 2720, "Calendario"},
    {ui::Kind::TextBox, "mese1", -1, "Frame1", 80, 300, 1000, 285, ""},
    {ui::Kind::VScroll, "VScroll1", -1, "Frame1", 1080, 300, 200, 285, ""},
    {ui::Kind::TextBox, "anno_ca", -1, "Frame1", 1330, 300, 560, 285, ""},
    {ui::Kind::VScroll, "VScroll2", -1, "Frame1", 1890, 300, 200, 285, ""},
    {ui::Kind::Button, "Command1", -1, "Frame1", 1160, 2385, 915, 285, "Exit"},
};
// clang-format on

}  // namespace

// Whole days since the epoch are counted from the local seconds, and floor puts a negative
// fraction on the previous day. For example, 2 × 86400 + 5 seconds gives 2 days, so 3 January
// 1970.
DataCivile oggi() {
    double secondi = svc::get().clock->local_seconds();
    double giorni = std::floor(secondi / 86400);
    return data_da_numero(numero_giorno_di(1, 1, 1970) + giorni);
}

std::string lingua_sistema() {
    // Only the first variable that is set and non-empty decides. If LC_TIME is "fr_FR", the result
    // is "en" even when LANG is "it_IT".
    for (const char* variabile : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(variabile);
        if (!v || !*v) continue;
        std::string_view t = v;
        for (const NomiData& n : kNomi)
            if (t.substr(0, 2) == n.lingua) return std::string(n.lingua);
        return "en";
    }
    return "en";
}

// A month outside 1 to 12 gives an empty string.
std::string nome_mese(int mese, bool abbreviato) {
    if (mese < 1 || mese > 12) return {};
    std::string_view n = nomi().mesi[mese - 1];
    return abbreviato ? breve(n) : std::string(n);
}

// A day outside 1 to 7 (Sunday = 1) gives an empty string.
std::string nome_settimana(int giorno, bool abbreviato) {
    if (giorno < 1 || giorno > 7) return {};
    std::string_view n = nomi().giorni[giorno - 1];
    return abbreviato ? breve(n) : std::string(n);
}

// Only full names match. An abbreviation such as "gen" gives 0.
int mese_da_nome(const std::string& nome) {
    std::string t = minuscolo(rt::trim(nome));
    const NomiData& n = nomi();
    for (int m = 0; m < 12; ++m)
        if (minuscolo(n.mesi[m]) == t) return m + 1;
    return 0;
}

// Form4 ---------------------------------------------------------------------

Form4::Form4() : ui::Form("Form4") {
    build(kLayoutFisso);
    border_style = 1;
    max_button = false;
    min_button = false;
    ui::Control& cornice = c("Frame1");
    // The heads sit in one row at top 700, and the seventh head is red.
    for (int i = 0; i < 7; ++i) {
        ui::Control& t = add(ui::Kind::TextBox, "Text1", i, &cornice);
        t.move(kCellaSinistra + kLatoCella * i, 700, kLatoCella, 255);
        t.locked = true;
        t.set_back_color(kGrigio);
        if (i == 6) t.set_fore_color(kRosso);
    }
    // Cell i sits in column i % 7 and row i / 7. The seventh column and every cell from index 35
    // on are drawn red.
    for (int i = 0; i < kCelleCalendario; ++i) {
        ui::Control& g = add(ui::Kind::TextBox, "giorno_ca", i, &cornice);
        g.move(kCellaSinistra + kLatoCella * (i % 7), kCellaAlto + kLatoCella * (i / 7), kLatoCella,
               kLatoCella);
        g.locked = true;
        if (i % 7 == 6 || i >= 35) g.set_fore_color(kRosso);
        g.on_dbl_click = [this, i] { giorno_ca_DblClick(i); };
    }
    ui::Control& v1 = c("VScroll1");
    v1.min = 12;
    v1.max = 1;
    v1.set_value(12);
    ui::Control& v2 = c("VScroll2");
    // The year bar holds an offset from the current year, not the year itself, so ±32767 covers
    // every year from 1 to 9999.
    v2.min = -32767;
    v2.max = 32767;
    c("mese1").on_change = [this] { mese1_Change(); };
    c("mese1").on_lost_focus = [this] { mese1_LostFocus(); };
    c("anno_ca").on_lost_focus = [this] { anno_ca_LostFocus(); };
    v1.on_change = [this] { VScroll1_Change(); };
    v2.on_change = [this] { VScroll2_Change(); };
    c("Command1").on_click = [this] { Command1_Click(); };
    // The form's height adds the platform's frame height to the 2760-twip client area.
    move(0, 0, 2172, 2760 + frame_height());
    set_caption("Calendario");
    set_visible(false);
}

int Form4::anno_corrente() const {
    return oggi().anno;
}

void Form4::Form_Load() {
    DataCivile d = oggi();
    double n = numero_giorno_di(d.giorno, d.mese, d.anno);
    // The caption reads weekday, two-digit day, month and two-digit year, all abbreviated. For
    // example, day 5 gives "05".
    set_caption(nome_settimana(giorno_settimana(n), true) + " " + rt::format(d.giorno, "00") + " " +
                nome_mese(d.mese, true) + " " + rt::format(d.anno % 100, "00"));
    mese_ = d.mese;
    anno_ = d.anno;
    // The boxes are filled without the edit mark of a user's change.
    c("mese1").set_text(nome_mese(d.mese));
    // set_text fires the box's change handler, which marks the month as typed, so the mark is
    // cleared straight after.
    mese_modificato_ = false;
    c("anno_ca").set_text(std::to_string(d.anno));
    c("VScroll1").set_value(d.mese);
    calendario();
}

const std::string& Form4::testo_calendario(int n) const {
    // Another program's calendar takes its texts from the string table shifted by that program's
    // language offset.
    return opzioni ? res_string(n + opzioni->offset_lingua) : testo(n);
}

void Form4::suono() const {
    if (opzioni)
        suono_tasto(opzioni->modo_suono);
    else
        suono_tasto();
}

void Form4::Form_Activate() {
    if (opzioni) {
        // Another program's calendar: on top by its own switch, shown
        // without being activated, as the calculator's windows are.
        set_topmost(opzioni->primo_piano);
        if (!visible()) set_visible(true);
        ling4();
        return;
    }
    Shared& s = sh();
    ui::Form* principale = principale_caricata();
    // The main window, when it is loaded, and then this window each get the shared on-top setting
    // in turn. -1 means on top.
    for (ui::Form* f : {principale, static_cast<ui::Form*>(this)}) {
        if (!f) continue;
        s.finestra_primo_piano = f;
        if (s.primo_piano == -1)
            in_primo_piano();
        else
            non_in_primo_piano();
    }
    ling4();
}

void Form4::Form_Unload(int& /*cancel*/) {
    if (su_uscita) {
        // The callback is copied before it is called, so it may reset or replace the member while
        // it runs.
        auto uscita = su_uscita;
        uscita();
    }
    // The position is stored only when enabled and when the window is taller than 500 twips.
    if (salva_posizione && height() > 500) salva_posto(*this, "CA_vert", "CA_orr");
}

void Form4::ling4() {
    // Heads 0 to 5 take texts 79 to 84, and the seventh head takes text 78.
    for (int i = 0; i < 6; ++i)
        c("Text1", i).set_text(testo_calendario(79 + i));
    c("Text1", 6).set_text(testo_calendario(78));
}

void Form4::calendario() {
    ui::Control& box_mese = c("mese1");
    const std::string t = box_mese.text();
    int mese = 0;
    // A number in the box is taken as a month only from 1 to 12; any other text is looked up as a
    // month name.
    if (e_numero(t)) {
        double v = rt::val(t);
        mese = v >= 1 && v <= 12 ? static_cast<int>(v) : 0;
    } else {
        mese = mese_da_nome(t);
    }
    double anno_letto = rt::val(c("anno_ca").text());
    // A month or year the grid cannot show leaves the grid as it was.
    if (mese < 1 || mese > 12 || anno_letto < 1 || anno_letto > 9999) return;
    // A numeric month is replaced by its name. Because that set_text marks the month as typed, the
    // mark is cleared again.
    if (e_numero(t)) {
        box_mese.set_text(nome_mese(mese));
        mese_modificato_ = false;
    }
    mese_ = mese;
    // A fractional year is truncated, so 2000.7 shows 2000.
    anno_ = static_cast<int>(anno_letto);
    GrigliaMese g = calc::calendario(mese_, anno_, oggi());
    for (int i = 0; i < kCelleCalendario; ++i) {
        ui::Control& cella = c("giorno_ca", i);
        cella.set_text(g.celle[i].testo);
        cella.set_back_color(static_cast<std::int32_t>(g.celle[i].colore));
        // The date of each cell is kept so that a double click can use it later.
        date_celle_[i] = g.celle[i].data;
    }
}

void Form4::mese1_Change() {
    mese_modificato_ = true;
}

void Form4::mese1_LostFocus() {
    // The grid is rebuilt only after typing. The scroll bar then follows mese_, so text that could
    // not be read leaves the bar on the month still shown.
    if (mese_modificato_) {
        mese_modificato_ = false;
        calendario();
    }
    c("VScroll1").set_value(mese_);
}

void Form4::anno_ca_LostFocus() {
    double anno = rt::val(c("anno_ca").text());
    // A year outside 1 to 9999 is ignored. Otherwise the bar takes the offset from the current
    // year, for example 5 for five years back.
    if (anno < 1 || anno > 9999) return;
    c("VScroll2").set_value(anno_corrente() - static_cast<int>(anno));
}

void Form4::VScroll1_Change() {
    int mese = c("VScroll1").value();
    c("mese1").set_text(nome_mese(mese));
    mese_modificato_ = false;
    calendario();
}

void Form4::VScroll2_Change() {
    // The year is the current year minus the bar's value.
    c("anno_ca").set_text(std::to_string(anno_corrente() - c("VScroll2").value()));
    calendario();
}

void Form4::giorno_ca_DblClick(int index) {
    // A picker callback takes the index instead of the main window and is copied before the call,
    // as su_uscita is.
    if (giorno_scelto) {
        auto scelta = giorno_scelto;
        scelta(index);
        return;
    }
    Shared& s = sh();
    suono();
    Form1* principale = principale_caricata();
    // The date goes into x only when the main window is loaded, is in CAL or FIN mode and its
    // Frame1 is showing.
    if (!principale || (s.stato != StatoTasti::Cal && s.stato != StatoTasti::Fin)) return;
    if (!principale->c("Frame1").visible()) return;
    if (index < 0 || index >= kCelleCalendario) return;
    // The cell's own date: a grey cell gives the day of its own month.
    const DataCivile& d = date_celle_[static_cast<std::size_t>(index)];
    // date_celle_ starts zeroed, so a cell never filled has year 0 and is skipped.
    if (d.anno < 1) return;
    SceltaGiorno scelta = scelta_giorno(d.giorno, d.mese, d.anno, s.formato_usa);
    principale->c("visualizzatore").set_caption(scelta.testo);
    s.testo_immissione = scelta.testo;
    // The chosen date fills input slot 0 and x, using the day order of the US-format switch.
    s.giorno[0] = rt::cint(scelta.slot0.giorno);
    s.mese[0] = scelta.slot0.mese;
    s.anno[0] = scelta.slot0.anno;
    s.stackx = scelta.valore;
    // Focus goes back to the main window when the registers window is set and no program view is
    // showing.
    if (s.finestra_registri != 0 && s.vista_programma == 0) principale->set_focus();
}

void Form4::Command1_Click() {
    suono();
    unload();
}

}  // namespace calc
