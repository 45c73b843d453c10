/*
 * Carries out the helpers every window shares: key sounds gated by the sound mode, the Windows
 * folder with its fallbacks, a file check that takes wildcards, topmost switching, a seeded random
 * integer, help and language texts, and the link from tool windows to the main window. Outside
 * effects go through svc::get() services, and settings live in fields of sh(). The link finds
 * Form1 among the loaded forms on each call, sets a shared field, then calls the Form1 member that
 * uses it. Window places go to the store under "Quorvant"/"posizione", both as shown and as they
 * are now.
 */
#include "calc/engine/common.h"

#include <errno.h>
#include <fnmatch.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace calc {

namespace {

// The one place that checks the key-sound setting: callers sound
// unconditionally and this decides, before touching any service.
void suona(const char* wave, std::int16_t modo) {
    // Mode 1 plays the wave from dir_windows, mode 2 beeps, and any other value, 0 included, does
    // nothing. Only mode 1 reaches the paths service.
    if (modo == 1) {
        svc::get().sound->play(rt::native_path(dir_windows() + wave));
    } else if (modo == 2) {
        svc::get().sound->beep();
    }
}

void suona(const char* wave) {
    suona(wave, sh().modo_suono);
}

// A folder that is usable as the Windows directory: not empty, not a root.
bool cartella_valida(const std::string& folder) {
    // True when some character is neither slash nor backslash, so "", "/" and "\\" are rejected
    // while "C:" and "/usr" pass.
    return folder.find_first_not_of("/\\") != std::string::npos;
}

std::string senza_separatore_finale(std::string folder) {
    // Keeps at least one character: "C:\dir\\" becomes "C:\dir", and "/" stays "/", which
    // cartella_valida then rejects.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

}  // namespace

void suono_tasto() {
    suona("\\tasto.wav");
}

void suono_tasto(std::int16_t modo_suono) {
    suona("\\tasto.wav", modo_suono);
}

void suono_numero() {
    suona("\\numero.wav");
}

void suono_fine_calcolo() {
    suona("\\yes.wav");
}

std::string dir_windows() {
    auto& paths = *svc::get().paths;
    // The folder is trimmed because the wave names begin with a backslash, so "C:\WINDOWS\" joins
    // as "C:\WINDOWS\tasto.wav".
    std::string folder = senza_separatore_finale(paths.windows_folder());
    if (cartella_valida(folder)) return folder;
    // The paths service promises a proper folder; should it still give none,
    // the files go to a folder of their own rather than to the root or to the
    // current folder.
    std::string program = senza_separatore_finale(paths.program_folder());
    if (cartella_valida(program)) {
        // The fallbacks are tried in order: the program folder plus "/windows", then
        // quorvant/windows under the temporary folder, then a relative path when no temporary
        // folder is found.
        folder = program + "/windows";
    } else {
        std::error_code ec;
        folder = (std::filesystem::temp_directory_path(ec) / "quorvant" / "windows").string();
        if (ec) folder = "quorvant/windows";
    }
    // The chosen fallback folder is made here, on each call that reaches this branch.
    rt::make_folders(folder);
    return folder;
}

rt::Answer cerca_file(const std::string& path) {
    std::string native = rt::native_path(path);
    auto slash = native.find_last_of('/');
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    // Only the name part is a pattern, and the folder part is taken literally; a name without "*"
    // or "?" goes straight to rt::look_up.
    if (name.find_first_of("*?") == std::string::npos) return rt::look_up(native);
    std::string folder = slash == std::string::npos ? "." : native.substr(0, slash);
    // A path like "/x*" leaves an empty folder part after substr(0, 0), which stands for the root.
    if (folder.empty()) folder = "/";
    const auto entries = rt::list_folder(folder);
    // A folder that is not there holds no file; one that cannot be read, or
    // a match whose kind cannot be told, leaves no answer.
    if (!entries) {
        // errno is read right after list_folder fails, before any other call can change it.
        if (errno == ENOENT || errno == ENOTDIR) return {rt::Answer::Is::no, errno};
        return {rt::Answer::Is::unknown, errno};
    }
    bool ignoto = false;
    for (const rt::FolderEntry& e : *entries) {
        // With flags 0, "*" and "?" also match a leading dot.
        if (fnmatch(name.c_str(), e.name.c_str(), 0) != 0) continue;
        // The first matching ordinary file answers at once. A match of unknown kind is only
        // remembered, so a later file still wins. For "a.*" over a folder "a.txt" and an unknown
        // "a.wav", the answer is unknown.
        if (e.kind == rt::FolderEntry::Kind::file) return {rt::Answer::Is::yes, 0};
        if (e.kind == rt::FolderEntry::Kind::unknown) ignoto = true;
    }
    if (ignoto) return {rt::Answer::Is::unknown, 0};
    return {rt::Answer::Is::no, 0};
}

void in_primo_piano() {
    ui::Form* f = sh().finestra_primo_piano;
    if (!f) return;
    f->set_topmost(true);
    if (!f->visible()) f->set_visible(true);
}

void non_in_primo_piano() {
    ui::Form* f = sh().finestra_primo_piano;
    if (!f) return;
    f->set_topmost(false);
    if (!f->visible()) f->set_visible(true);
}

void apri_documento(ui::Form* /*owner*/, const std::string& text) {
    try {
        svc::get().shell->open(text);
    } catch (...) {
        // Opening a document is a courtesy: a failure changes nothing.
    }
}

// hi and lo are taken by reference but are never changed.
std::int16_t numero_casuale(std::int16_t& hi, std::int16_t& lo) {
    auto& s = svc::get();
    if (!sh().casuale_inizializzato) {
        double seconds = s.clock->local_seconds();
        std::uint64_t seed = 0;
        static_assert(sizeof seed == sizeof seconds);
        // The seed is the bit pattern of the local seconds, XORed with the tick count below.
        std::memcpy(&seed, &seconds, sizeof seed);
        s.random->reseed(seed ^ static_cast<std::uint64_t>(s.clock->ticks_ms()));
        sh().casuale_inizializzato = true;
    }
    float r = s.random->next();
    // For lo=1 and hi=6, r=0.5 gives 6*0.5+1=4, and r=0.999 gives 6.994, floored to 6.
    double n = (static_cast<double>(hi) - lo + 1) * static_cast<double>(r) + lo;
    return rt::cint(std::floor(n));
}

void apri_guida() {
    const std::string& l = sh().lingua;
    const char* file = nullptr;
    // Only lower-case or capitalised codes match, so "IT" opens nothing.
    if (l == "it" || l == "It") {
        file = "Quorvant.hlp";
    } else if (l == "de" || l == "De" || l == "en" || l == "En" || l == "es" || l == "Es") {
        file = "Quorv_en.hlp";
    }
    if (!file) return;
    try {
        svc::get().help->open(file);
    } catch (...) {
        // A missing viewer or help file shows nothing.
    }
}

// Only lower-case codes match, unlike apri_guida, so "En" gets 0.
std::int32_t offset_di_lingua(const std::string& lingua) {
    if (lingua == "en") return 200;
    if (lingua == "de") return 400;
    if (lingua == "es") return 600;
    return 0;
}

const std::string& testo(int n) {
    // With English, offset_lingua 200 turns text 4000 into entry 4200.
    return res_string(n + sh().offset_lingua);
}

// Tool-window frame -----------------------------------------------------------

Form1* principale_caricata() {
    for (ui::Form* f : ui::app().loaded_forms())
        if (auto* p = dynamic_cast<Form1*>(f)) return p;
    return nullptr;
}

std::string valore_formattato(double v) {
    Shared& s = sh();
    if (Form1* f = principale_caricata()) {
        // formatta reads da_formattare and leaves its text in formattato, which is returned as a
        // copy.
        s.da_formattare = v;
        f->formatta();
        return s.formattato;
    }
    return {};
}

void registra_linea(const std::string& linea) {
    sh().linea_programma = linea;
    // The line is stored in shared state even without a main window, but it is then recorded
    // nowhere.
    if (Form1* f = principale_caricata()) f->inserisci();
}

namespace {

// Whether a program is being recorded: the one place the recording flag is
// asked by a recordable handler.
bool in_scrittura() {
    return sh().modo_scrittura != 0;
}

}  // namespace

bool registra_in_scrittura(const std::string& linea) {
    if (!in_scrittura()) return false;
    registra_linea(linea);
    return true;
}

bool registra_in_scrittura(const std::string& linea, std::size_t massima) {
    if (!in_scrittura()) return false;
    // The length is counted in bytes, so an accented character counts twice in UTF-8.
    if (linea.size() > massima)
        svc::get().sound->beep();
    else
        registra_linea(linea);
    return true;
}

bool registra_in_scrittura(const std::function<std::vector<std::string>()>& linee) {
    if (!in_scrittura()) return false;
    // linee runs only after recording is confirmed, and exactly once.
    for (const std::string& linea : linee())
        registra_linea(linea);
    return true;
}

bool fuoco_libero() {
    const Shared& s = sh();
    return s.modo_scrittura == 0 && s.esecuzione_in_corso == 0;
}

void fuoco_se_libero(ui::Control& casella) {
    if (fuoco_libero()) casella.set_focus();
}

void tape_linea(const std::string& linea) {
    Shared& s = sh();
    // The tape counts as on only at -1, and any other value returns before shared state changes.
    if (s.tape_acceso != -1) return;
    s.linea_tape = linea;
    if (Form1* f = principale_caricata()) f->tape_1();
}

void tape_operazione_principale(const std::string& testo) {
    Shared& s = sh();
    if (s.tape_acceso != -1) return;
    s.testo_tape = testo;
    if (Form1* f = principale_caricata()) f->tape_operazione();
}

std::string percorso_stato_principale() {
    Form1* f = principale_caricata();
    // The path is the dirsal caption from its twelfth character on.
    return f ? rt::mid(f->c("dirsal").caption(), 12) : std::string();
}

namespace {
void metti_sopra(ui::Form* f, bool sopra) {
    if (!f) return;
    // finestra_primo_piano is left pointing at the last window handled.
    sh().finestra_primo_piano = f;
    if (sopra)
        in_primo_piano();
    else
        non_in_primo_piano();
}
}  // namespace

void sopra_con_principale(ui::Form* finestra, bool sopra) {
    // The main window is switched first and the tool window last, so in_primo_piano then applies
    // to the tool window.
    metti_sopra(principale_caricata(), sopra);
    metti_sopra(finestra, sopra);
}

void commuta_primo_piano(ui::Form* finestra, bool acceso, bool principale_sopra) {
    if (acceso) {
        if (principale_sopra) metti_sopra(principale_caricata(), true);
        metti_sopra(finestra, true);
    } else {
        // When switching off, the tool window leaves the top first, and only then is the main
        // window put above again.
        metti_sopra(finestra, false);
        if (principale_sopra) metti_sopra(principale_caricata(), true);
    }
}

void spunta_menu_suono(ui::Form& finestra) {
    const std::int16_t modo = sh().modo_suono;
    finestra.c("suo1").set_checked(modo == 1);
    // Any mode other than 0 and 1 checks suo, matching suona, where every mode but 1 and 2 is
    // silent.
    finestra.c("suo").set_checked(modo != 0 && modo != 1);
    finestra.c("suo2").set_checked(modo == 0);
}

void scegli_suono(ui::Form& finestra, int modo) {
    static const char* const kMenu[] = {"suo2", "suo1", "suo"};
    for (int i = 0; i < 3; ++i)
        finestra.c(kMenu[i]).set_checked(i == modo);
    if (modo == 1) {
        // The mode is set before the click, so mode 1 plays the wave at once.
        sh().modo_suono = 1;
        suono_tasto();
    } else if (modo == 2) {
        // The click sounds in the old mode before mode 2 is set, so leaving mode 0 is silent.
        suono_tasto();
        sh().modo_suono = 2;
    } else {
        sh().modo_suono = 0;
    }
    // Only the sound-mode record is written, not the whole settings file.
    scrivi_o_avvisa(impostazioni::percorso(),
                    [] { return impostazioni::salva_record(impostazioni::kModoSuono); });
}

void salva_posto_finestra(ui::Form& finestra, const char* prefisso) {
    // A height of 500 or less is taken as a window rolled up to its title bar, and nothing is
    // saved.
    if (finestra.height() <= 500) return;
    const std::string p = prefisso;
    salva_posto(finestra, (p + "_vert").c_str(), (p + "_orr").c_str());
}

void salva_posto(const ui::Form& finestra, const char* chiave_top, const char* chiave_left) {
    auto& store = *svc::get().store;
    const ui::Corner aperta = finestra.place_when_shown();
    // The place at showing is noted before the current place is saved, so that an unmoved window
    // can write nothing over what the store holds.
    store.note_shown("Quorvant", "posizione", chiave_top, rt::cstr(aperta.top));
    store.note_shown("Quorvant", "posizione", chiave_left, rt::cstr(aperta.left));
    store.save("Quorvant", "posizione", chiave_top, rt::cstr(finestra.top()));
    store.save("Quorvant", "posizione", chiave_left, rt::cstr(finestra.left()));
}

std::int16_t leggi_flag_mostrato(const char* chiave) {
    // "-1" reads as -1, nonzero, and gives -1; a missing key reads "0" and gives 0.
    const bool si = rt::val(svc::get().store->get("Quorvant", "posizione", chiave, "0")) != 0;
    nota_mostrato(chiave, si ? "-1" : "0");
    return si ? -1 : 0;
}

void nota_mostrato(const char* chiave, const std::string& testo) {
    svc::get().store->note_shown("Quorvant", "posizione", chiave, testo);
}

}  // namespace calc
