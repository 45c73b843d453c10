#include "calc/engine/common.h"

#include <fnmatch.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "calc/engine/shared.h"
#include "calc/engine/strings.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/form.h"

namespace calc {

namespace {

void suona(const char* wave) {
    auto& s = svc::get();
    if (sh().modo_suono == 1) {
        s.sound->play(rt::native_path(dir_windows() + wave));
    } else if (sh().modo_suono == 2) {
        s.sound->beep();
    }
}

// A folder that is usable as the Windows directory: not empty, not a root.
bool cartella_valida(const std::string& folder) {
    return folder.find_first_not_of("/\\") != std::string::npos;
}

std::string senza_separatore_finale(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

}  // namespace

void suono_tasto() {
    suona("\\tasto.wav");
}

void suono_numero() {
    suona("\\numero.wav");
}

void suono_fine_calcolo() {
    suona("\\yes.wav");
}

std::string dir_windows() {
    auto& paths = *svc::get().paths;
    std::string folder = senza_separatore_finale(paths.windows_folder());
    if (cartella_valida(folder)) return folder;
    // The paths service promises a proper folder; should it still give none,
    // the files go to a folder of their own rather than to the root or to the
    // current folder.
    std::string program = senza_separatore_finale(paths.program_folder());
    if (cartella_valida(program)) {
        folder = program + "/windows";
    } else {
        std::error_code ec;
        folder = (std::filesystem::temp_directory_path(ec) / "quorvant" / "windows").string();
        if (ec) folder = "quorvant/windows";
    }
    rt::make_folders(folder);
    return folder;
}

bool esiste_file(const std::string& path) {
    std::string native = rt::native_path(path);
    auto slash = native.find_last_of('/');
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    if (name.find_first_of("*?") == std::string::npos) return rt::file_exists(native);
    std::string folder = slash == std::string::npos ? "." : native.substr(0, slash);
    if (folder.empty()) folder = "/";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (entry.empty() || entry[0] == '.') continue;
        if (!it->is_regular_file(ec)) continue;
        if (fnmatch(name.c_str(), entry.c_str(), 0) == 0) return true;
    }
    return false;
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

std::int16_t numero_casuale(std::int16_t& hi, std::int16_t& lo) {
    auto& s = svc::get();
    if (!sh().casuale_inizializzato) {
        double seconds = s.clock->local_seconds();
        std::uint64_t seed = 0;
        static_assert(sizeof seed == sizeof seconds);
        std::memcpy(&seed, &seconds, sizeof seed);
        s.random->reseed(seed ^ static_cast<std::uint64_t>(s.clock->ticks_ms()));
        sh().casuale_inizializzato = true;
    }
    float r = s.random->next();
    double n = (static_cast<double>(hi) - lo + 1) * static_cast<double>(r) + lo;
    return rt::cint(std::floor(n));
}

void apri_guida() {
    const std::string& l = sh().lingua;
    const char* file = nullptr;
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

std::int32_t offset_di_lingua(const std::string& lingua) {
    if (lingua == "en") return 200;
    if (lingua == "de") return 400;
    if (lingua == "es") return 600;
    return 0;
}

const std::string& testo(int n) {
    return res_string(n + sh().offset_lingua);
}

}  // namespace calc
