#include "calc/engine/startup.h"

#include <errno.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/direct_cdm.h"
#include "calc/engine/form1.h"
#include "calc/engine/formulas_file.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/registri.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/services/waves.h"
#include "platform/ui/application.h"

namespace calc {

// The state file and the formulas file.
bool leggi_file_stato(const std::string& percorso) {
    return stato::carica(percorso);
}
bool leggi_file_formule() {
    return formule_file::carica();
}
bool scrivi_file_stato(const std::string& percorso) {
    return stato::salva(percorso);
}
bool scrivi_file_formule() {
    // A file this run could not load keeps the user's formulas: it is left
    // as it is, and the user learns why.
    if (formule_file::lasciato()) {
        ui::msgbox(testo_file_lasciato(rt::native_path(formule_file::percorso())), 48);
        return true;
    }
    return formule_file::salva_uscita();
}

namespace {

FileStato predefiniti() {
    return {leggi_file_stato, leggi_file_formule, scrivi_file_stato, scrivi_file_formule};
}

constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";

std::string con_separatore(std::string cartella) {
    if (cartella.empty() || (cartella.back() != '\\' && cartella.back() != '/')) cartella += "\\";
    return cartella;
}

// The first line of direct.cdm: the chosen state-file path; empty when no
// file is there or it names none. A file there that cannot be read is told,
// naming it and why, and `illeggibile` is set: the run does not know the
// user's state file.
std::string leggi_direct_cdm(const std::string& percorso, bool& illeggibile) {
    const std::string nativo = rt::native_path(percorso);
    errno = 0;
    auto bytes = rt::read_existing(nativo);
    if (!bytes) {
        illeggibile = true;
        avvisa_file_non_aperto(nativo, errno);
        return {};
    }
    return direct::decodifica(*bytes).value_or(std::string());
}

// A stored place of the main window, as twips; nothing for a number no
// window can have (beyond a Long), which leaves the window where it is.
std::optional<int> posizione(const std::string& chiave) {
    std::string testo = svc::get().store->get(kApp, kSezione, chiave, "45");
    if (!rt::is_numeric(testo)) rt::raise(rt::kTypeMismatch);
    double v = rt::round_even(rt::val(testo));
    if (!(v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return rt::clng(v);
}

// The steps from the caption of dirsal to the end (12 to 17).
void mostra_finestra_principale(const std::string& percorso_stato, bool protetti) {
    Shared& s = sh();
    auto& a = ui::app();
    auto passo = [&](auto&& f) {
        if (protetti) {
            f();
            return;
        }
        try {
            f();
        } catch (const std::runtime_error&) {
            svc::get().sound->beep();
        }
    };
    passo([&] {
        Form1& f = a.form<Form1>();
        ui::Control& dirsal = f.c("dirsal");
        // Shown with the platform's separator, its "&" as typed; the exit
        // reads it back as the state file's path.
        dirsal.set_caption(dirsal.caption() + ": ", rt::native_path(percorso_stato));
    });
    passo([&] {
        Form1& f = a.form<Form1>();
        if (auto alto = posizione("verticale")) f.set_top(*alto);
        if (auto sinistra = posizione("orrizzontale")) f.set_left(*sinistra);
    });
    passo([&] { a.form<Form1>().set_caption(s.titolo); });
    passo([&] {
        a.form<Form1>().show();
        a.do_events();
    });
    passo([&] { s.max_movimenti = 600; });
    passo([&] {
        if (s.primo_piano == 0) return;
        Form1& f = a.form<Form1>();
        f.c("piano").set_checked(true);
        s.finestra_primo_piano = &f;
        in_primo_piano();
    });
}

// A file loading at start could not use, and why: an errno value, or
// kContenutoRifiutato for one read whole whose contents were refused. No
// file when the step that failed reads none.
struct NonCaricato {
    std::string file;
    int motivo = 0;
};

// Why the file at the program's path `percorso` could not be loaded, looked
// at again now that its loader has said no: a file that reads whole was
// refused for what it holds.
NonCaricato non_caricato(const std::string& percorso) {
    const std::string nativo = rt::native_path(percorso);
    errno = 0;
    const std::optional<rt::Bytes> bytes = rt::read_existing(nativo);
    const int errore = errno;
    if (!bytes) return {percorso, errore};
    const rt::Answer trovato = rt::look_up(nativo);
    if (trovato.no()) return {percorso, ENOENT};
    if (trovato.unknown()) return {percorso, trovato.error};
    return {percorso, kContenutoRifiutato};
}

// Loading at start failed: tell the user which file and why, and start
// without the rest of it. The user's choice to load at start stays the
// session's, as its mark shows: the next start tries again, and a tool
// window still reads its own records, which its own checks refuse where
// they cannot be used.
void ripiego(const std::string& percorso_stato, const NonCaricato& fallito) {
    Shared& s = sh();
    auto& a = ui::app();
    auto passo = [&](auto&& f) {
        try {
            f();
        } catch (const std::runtime_error&) {
            svc::get().sound->beep();
        }
    };
    a.mouse_pointer = 0;
    avvisa_file_non_aperto(fallito.file, fallito.motivo);
    passo([&] { a.form<Form1>(); });
    passo([&] { registri::carica("Tape"); });
    s.tape_acceso = -1;
    mostra_finestra_principale(percorso_stato, false);
    a.mouse_pointer = 0;
}

}  // namespace

void copia_cartelle_foto(const std::string& installazione, const std::string& programma) {
    for (int k = 1; k <= 6; ++k) {
        std::string nome = "foto" + std::to_string(k);
        const std::string destinazione = programma + "/" + nome;
        // Only where nothing is; a name that cannot be looked at is left.
        if (!rt::look_up(destinazione).no()) continue;
        for (const char* risorse : {"/resources/", "/../resources/"}) {
            const std::string sorgente = installazione + risorse + nome;
            if (!rt::folder_exists(sorgente)) continue;
            rt::copy_folder(sorgente, destinazione);
            break;
        }
    }
}

FileStato& file_stato() {
    static FileStato funzioni = predefiniti();
    return funzioni;
}

void ripristina_file_stato() {
    file_stato() = predefiniti();
}

void Main() {
    Shared& s = sh();
    auto& a = ui::app();
    auto& servizi = svc::get();
    std::string percorso_stato;

    // Until loading at start begins, a failing step beeps and the next follows.
    auto passo = [&](auto&& f) {
        try {
            f();
        } catch (const std::runtime_error&) {
            servizi.sound->beep();
        }
    };

    // The boxes' buttons speak the session's language, as their texts do.
    ui::set_button_words(
        [](int risposta) { return parola_pulsante(risposta, offset_di_lingua(sh().lingua)); });
    formule_file::nuovo_avvio();
    in_uscita(false);
    // A window's place or flag that the settings store could not take.
    servizi.store->tell_failed_writes(
        [](const std::string& file, int errore) { avvisa_file_non_aperto(file, errore); });
    stato::nuovo_avvio();
    passo([&] { s.file_guida = "Quorvant.hlp"; });
    // The steps of the windows above: the user-table and notes windows pick
    // their files in the open and save dialogs.
    passo([] { registri::esegui_passi_avvio(); });
    // Temporary files of writes that a crash or a kill interrupted.
    passo([&] {
        rt::remove_stale_temporaries(servizi.paths->program_folder());
        rt::remove_stale_temporaries(servizi.paths->windows_folder());
    });
    // The shipped photo folders go into the program folder when it has none
    // of that name; a user's own photos stay as they are.
    passo([&] {
        copia_cartelle_foto(servizi.paths->install_folder(), servizi.paths->program_folder());
    });
    passo([&] {
        s.titolo = "Quorvant";
        if (s.lingua.empty()) s.lingua = "it";
        s.decimali = 2;
        s.radianti = 1;
        s.tasto_ant = 1;
    });
    passo([&] {
        // Only a file that is surely not there: one that cannot be read
        // for the moment is never replaced by the first-run values.
        if (!impostazioni::manca()) return;
        if (!impostazioni_iniziali()) rt::raise(rt::kPathFileAccess);
        // The key and error sounds go with the settings into the Windows
        // directory on the first start.
        svc::install_waves(rt::native_path(dir_windows()));
    });
    passo([&] { impostazioni::carica(); });
    // Settings that could not be read: the user learns which file, why, and
    // that the session runs on first-run settings until it can be read.
    passo([&] {
        if (!impostazioni::non_letto()) return;
        ui::msgbox(testo_impostazioni_non_lette(rt::native_path(impostazioni::percorso()),
                                                impostazioni::motivo_non_letto()),
                   48);
    });
    // The data folder could not be written and another took its place: the
    // user learns where this session's files go.
    passo([&] {
        const svc::Paths::FolderProblem problema = servizi.paths->folder_problem();
        if (!problema.empty())
            ui::msgbox(
                testo_cartella_non_scrivibile(problema.folder + ": " + testo_motivo(problema.error),
                                              servizi.paths->program_folder()),
                48);
    });
    passo([&] { s.file_guida = s.lingua == "it" ? "Quorvant.hlp" : "Quorv_en.hlp"; });
    bool direct_illeggibile = false;
    stato::non_indicato({});
    passo([&] {
        std::string direct = con_separatore(servizi.paths->program_folder()) + "direct.cdm";
        percorso_stato = leggi_direct_cdm(direct, direct_illeggibile);
    });
    passo([&] { s.percorso_file = con_separatore(servizi.paths->program_folder()); });
    passo([&] {
        if (percorso_stato.empty()) percorso_stato = s.percorso_file + "quorvant.mcd";
        // The default file may hold an older state of the user's, who chose
        // another: this run does not write it.
        if (direct_illeggibile) stato::non_indicato(percorso_stato);
    });

    if (s.carica_in_apertura != 0) {
        bool formule_lette = false;
        NonCaricato fallito;
        try {
            // Only a file that is surely not there; one that cannot be
            // looked at (a closed folder, a folder or a pipe in its place) is
            // a file the load could not read, told with its path and why.
            if (rt::look_up(rt::native_path(percorso_stato)).no()) {
                ui::msgbox(kStatoMancante, 0);
                s.carica_in_apertura = 0;
                // Nor are the formulas read: a formulas file that is there
                // stays as it is at the exit.
                formule_file::non_caricato();
            } else {
                a.mouse_pointer = 11;
                if (!file_stato().leggi_stato(percorso_stato)) {
                    fallito = non_caricato(percorso_stato);
                    rt::raise(rt::kPathFileAccess);
                }
                if (!file_stato().leggi_formule()) {
                    fallito = non_caricato(formule_file::percorso());
                    rt::raise(rt::kPathFileAccess);
                }
                formule_lette = true;
                // Filling the formula boxes creates the main window: its load
                // steps run first and apply the state just read.
                Form1& f = a.form<Form1>();
                double l = rt::val(f.c("livel").text());
                if (s.livello < 0 || s.livello > 10 || !(l >= 0 && l <= 10)) {
                    // The level the state file holds is none of the eleven.
                    fallito = {percorso_stato, kContenutoRifiutato};
                    rt::raise(rt::kSubscript);
                }
                int livello_box = static_cast<int>(l);
                for (int k = 0; k < 8; ++k) {
                    f.c("val_x", k).set_text(s.caselle[s.livello][k]);
                    s.caselle_livello[k] = s.caselle[livello_box][k];
                }
                f.c("display").set_text(s.formule[s.livello]);
                f.c("livel").set_text(rt::cstr(s.livello));
                a.mouse_pointer = 0;
            }
            registri::carica("Tape");
            s.tape_acceso = -1;
            mostra_finestra_principale(percorso_stato, true);
            a.mouse_pointer = 0;
        } catch (const std::runtime_error&) {
            // The formulas file was not loaded: the exit must not replace it
            // with the formulas of this run.
            if (!formule_lette) formule_file::non_caricato();
            ripiego(percorso_stato, fallito);
        }
        formule_file::fine_avvio();
        return;
    }

    passo([&] { registri::carica("Tape"); });
    s.tape_acceso = -1;
    mostra_finestra_principale(percorso_stato, false);
    a.mouse_pointer = 0;
    formule_file::fine_avvio();
}

}  // namespace calc
