#include "alarms/model/suite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "alarms/model/archivio.h"
#include "alarms/model/richiamo.h"
#include "calc/engine/logica/motivi.h"
#include "calc/engine/logica/settings_codec.h"
#include "calc/engine/logica/strings.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/services/waves.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace alarms {

Suite& suite() {
    static Suite s;
    return s;
}

void reset_suite() {
    suite() = Suite{};
}

bool offset_di_lingua(const std::string& lingua, std::int32_t& offset) {
    static constexpr const char* kCodici[] = {"it", "en", "de", "es"};
    for (int i = 0; i < 4; ++i) {
        if (lingua == kCodici[i]) {
            offset = 200 * i;
            return true;
        }
    }
    return false;
}

std::string lingua_letta(const std::string& lingua) {
    std::string l = rt::trim(lingua);
    std::int32_t offset = 0;
    return offset_di_lingua(l, offset) ? l : "it";
}

void imposta_lingua(const std::string& lingua) {
    Suite& s = suite();
    s.lingua = lingua_letta(lingua);
    offset_di_lingua(s.lingua, s.offset_lingua);
    // The boxes' buttons speak the suite's language, as its texts do.
    ui::set_button_words(
        [](int risposta) { return calc::parola_pulsante(risposta, suite().offset_lingua); });
}

std::string lingua_iniziale() {
    // The calculator keeps its language as record 14 of its settings file
    // in the same Windows directory.
    try {
        auto bytes = rt::read_file(dir_windows() + "/zi98d.dmc");
        if (!bytes) return "it";
        rt::RecordBuffer file(calc::impostazioni::kLunghezzaRecord, std::move(*bytes));
        auto l = file.get_text(calc::impostazioni::kLingua);
        return l ? lingua_letta(*l) : "it";
    } catch (...) {
        return "it";
    }
}

std::string lingua_della_suite() {
    try {
        const Lettura l = carica_tabella();
        if (l.stato == StatoFile::Intero || l.stato == StatoFile::Vuoto)
            return lingua_letta(l.tabella.testata.lingua);
    } catch (...) {
        // No file to read: the language a new one gets.
    }
    return lingua_iniziale();
}

std::string dir_windows() {
    return svc::get().paths->windows_folder();
}

std::string motivo(int errore) {
    return calc::motivo_nella_lingua(errore, suite().offset_lingua);
}

std::string avviso_cartella() {
    const svc::Paths::FolderProblem p = svc::get().paths->folder_problem();
    if (p.empty()) return {};
    // The data folder of the run itself, which cannot be made; else a run
    // with no folder to use (no home at all).
    const int testo_avviso = p.folder == cartella_programma() ? 200 : 191;
    return testo(testo_avviso) + p.folder + ": " + motivo(p.error);
}

std::string testo_file_ignoto(const std::string& path, int errore) {
    return testo(198) + "\n" + path + ": " + motivo(errore);
}

void in_primo_piano() {
    ui::Form* f = suite().finestra_primo_piano;
    if (!f) return;
    f->set_topmost(true);
    if (!f->visible()) f->set_visible(true);
}

void non_in_primo_piano() {
    ui::Form* f = suite().finestra_primo_piano;
    if (!f) return;
    f->set_topmost(false);
    if (!f->visible()) f->set_visible(true);
}

void suono_tasto() {
    if (suite().suono_tasti == 0) return;
    try {
        svc::get().sound->play(dir_windows() + "/tasto.wav");
    } catch (...) {
        // A click that cannot sound is no error.
    }
}

void apri_guida() {
    std::string l = lingua_letta(suite().lingua);
    const char* file = nullptr;
    if (l == "it") {
        file = "Tempallo.hlp";
    } else if (l == "en" || l == "de" || l == "es") {
        file = "Tempallo_en.hlp";
    }
    if (!file) return;
    try {
        svc::get().help->open(file);
    } catch (...) {
        // No viewer: nothing opens.
    }
}

std::string cartella_programma() {
    return svc::get().paths->program_folder();
}

std::string cartella_eseguibili() {
    return svc::get().paths->install_folder();
}

namespace {

void metti_le16(std::string& b, std::uint16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
}

void metti_le32(std::string& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b += static_cast<char>((v >> (8 * k)) & 0xFF);
}

}  // namespace

std::string wave_ringring() {
    // Two bursts of a bell-like ring (two close tones beating), 22050 Hz.
    constexpr std::uint32_t kRate = 22050;
    constexpr double kPi = 3.14159265358979323846;
    const int campioni = static_cast<int>(kRate * 1.2);
    std::string pcm;
    pcm.reserve(static_cast<std::size_t>(campioni) * 2);
    for (int i = 0; i < campioni; ++i) {
        double t = static_cast<double>(i) / kRate;
        double fase = std::fmod(t, 0.6);
        double inviluppo = fase < 0.4 ? std::exp(-fase * 3.0) : 0.0;
        double attacco = std::min(1.0, fase / 0.005);
        double martello = std::sin(2 * kPi * 25 * t) > 0 ? 1.0 : 0.6;
        double v = (std::sin(2 * kPi * 1400 * t) * 0.6 + std::sin(2 * kPi * 1480 * t) * 0.4) *
                   inviluppo * attacco * martello * 0.5;
        auto s = static_cast<std::int16_t>(std::lround(v * 32767));
        metti_le16(pcm, static_cast<std::uint16_t>(s));
    }
    std::string b = "RIFF";
    metti_le32(b, static_cast<std::uint32_t>(36 + pcm.size()));
    b += "WAVEfmt ";
    metti_le32(b, 16);
    metti_le16(b, 1);
    metti_le16(b, 1);
    metti_le32(b, kRate);
    metti_le32(b, kRate * 2);
    metti_le16(b, 2);
    metti_le16(b, 16);
    b += "data";
    metti_le32(b, static_cast<std::uint32_t>(pcm.size()));
    return b + pcm;
}

void prepara_cartelle() {
    const std::string dati = cartella_programma();
    try {
        // Written only where a look finds nothing: a file that cannot be
        // looked at (its folder closed) is left alone, and the program's read
        // of the appointment file in the same folder tells that failure.
        if (rt::look_up(dati + "/ringring.wav").no())
            rt::write_file_atomic(dati + "/ringring.wav", wave_ringring());
        if (rt::look_up(dati + "/screen.jpg").no()) {
            const std::string inst = cartella_eseguibili();
            for (const std::string& p :
                 {inst + "/../resources/screen.jpg", inst + "/resources/screen.jpg"}) {
                if (auto b = rt::read_file(p)) {
                    rt::write_file_atomic(dati + "/screen.jpg", *b);
                    break;
                }
            }
        }
        svc::install_waves(dir_windows());
    } catch (...) {
        // A folder that refuses the files leaves the alarms without them.
    }
}

namespace {

// Says that `programma` is already open (istanza no) or that its guard has
// no answer, in the language the suite shows, the box's buttons too.
void dici_istanza(const std::string& programma, const rt::Answer& istanza) {
    imposta_lingua(lingua_della_suite());
    // The monitor says it in its own box, brought to the front; the others
    // say it under the title "already open".
    const bool monitor = programma == kTempallo;
    const int icona = monitor ? 48 + 65536 : 48;
    if (istanza.no()) {
        if (monitor)
            messaggio(testo(157), icona, programma);
        else
            messaggio(testo(156), icona, testo(157));
        richiama(programma);  // the running one comes to the front
    } else {
        messaggio(testo_guardia_ignota(programma, istanza.error), icona, programma);
    }
}

}  // namespace

rt::Answer prendi_istanza(const std::string& programma, bool dire_senza_risposta,
                          bool dire_gia_aperto, const std::function<void()>& prima_di_dire) {
    auto& locks = svc::get().locks;
    if (!locks) return {rt::Answer::Is::yes, 0};
    const rt::Answer istanza = locks->claim(programma);
    if (istanza.yes()) return istanza;
    if (prima_di_dire) prima_di_dire();
    if ((istanza.no() && dire_gia_aperto) || (istanza.unknown() && dire_senza_risposta)) {
        dici_istanza(programma, istanza);
        return istanza;
    }
    imposta_lingua(lingua_della_suite());
    if (istanza.no()) richiama(programma);  // the running copy alone comes to the front
    return istanza;
}

rt::Answer conferma_istanza(const std::string& programma) {
    auto& locks = svc::get().locks;
    if (!locks) return {rt::Answer::Is::yes, 0};
    const rt::Answer istanza = locks->claim(programma);
    if (istanza.yes()) ascolta_ancora(programma);
    if (istanza.no()) {
        // Ended first: no timer of the program runs while the user reads it.
        ui::app().end();
        dici_istanza(programma, istanza);
    }
    return istanza;
}

void lascia_istanza(const std::string& programma) {
    if (auto& locks = svc::get().locks) locks->release(programma);
}

std::optional<std::string> segno_istanza(const std::string& programma) {
    auto& locks = svc::get().locks;
    return locks ? locks->mark(programma) : std::nullopt;
}

rt::Answer guardia_di(const std::string& programma) {
    auto& locks = svc::get().locks;
    if (!locks) return {rt::Answer::Is::no, 0};
    return locks->held_elsewhere(programma);
}

bool in_esecuzione(const std::string& programma) {
    return !guardia_di(programma).no();
}

std::string testo_guardia_ignota(const std::string& programma, int errore) {
    return testo(196) + "\n" + programma + ": " + motivo(errore);
}

void nello_schermo(ui::Form& f) {
    const auto& a = ui::app();
    const int left = std::max(0, std::min(f.left(), a.screen_width() - f.width()));
    const int top = std::max(0, std::min(f.top(), a.screen_height() - f.height()));
    if (left != f.left()) f.set_left(left);
    if (top != f.top()) f.set_top(top);
}

int messaggio(const std::string& text, int buttons, const std::string& title) {
    return ui::msgbox(text, buttons, title);
}

}  // namespace alarms
