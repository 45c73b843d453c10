#include "alarms/upgrade/radurovemento.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "alarms/model/archivio.h"
#include "alarms/model/richiamo.h"
#include "alarms/model/suite.h"
#include "calc/engine/logica/motivi.h"
#include "platform/runtime/files.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace alarms {

namespace {

using ui::Kind;
namespace sp = ui::spec;

// Sizes a little below the classic ones, so the texts fit their labels with
// the desktop's fonts.
const ui::Font kDomanda{"MS Sans Serif", 11, true};
const ui::Font kSi{"MS Sans Serif", 9.6, true};
const ui::Font kNo{"MS Sans Serif", 7.8, true};
const ui::Font kNota{"MS Sans Serif", 8.5, false};
constexpr std::int32_t kRossoScuro = 0x000080;
constexpr std::int32_t kBlu = 0xFF0000;

// clang-format off
const ui::ControlSpec kLayout[] = {
    {Kind::Label, "Label1", -1, "", 240, 300, 4300, 700, "", sp::AlignCenter | sp::WordWrap, &kDomanda, -1, kRossoScuro},
    {Kind::Label, "Label2", -1, "", 240, 1060, 4300, 800, "", sp::AlignCenter | sp::WordWrap, &kDomanda, -1, kRossoScuro},
    {Kind::Button, "Command1", -1, "", 480, 1920, 852, 372, "YES", 0, &kSi},
    {Kind::Button, "Command2", -1, "", 3480, 1920, 972, 372, "No", 0, &kNo},
    {Kind::Label, "Label3", -1, "", 120, 2640, 4572, 252, "I vecchi file verranno salvati con l'estensione .bkp", sp::AlignCenter, &kNota, -1, kBlu},
    {Kind::Label, "Label4", -1, "", 120, 3000, 4572, 252, "The old files will be saved with the prefix .bkp", sp::AlignCenter, &kNota, -1, kBlu},
};
// clang-format on

std::string cartella() {
    return cartella_programma();
}

std::optional<std::uint64_t> lunghezza(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // A file that cannot be opened has no length the tool can trust.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::fclose(f);
    return static_cast<std::uint64_t>(st.st_size);
}

std::string messaggio_errore(const std::string& perche) {
    return "Conversione non eseguita: " + perche +
           ".\nNessun file \u00E8 stato modificato.\n"
           "Conversion not done: no file has been changed.";
}

// A guard that could not be looked at, with its reason, in both languages.
std::string guardia_senza_risposta(const std::string& programma, const rt::Answer& g) {
    return "non si pu\u00F2 sapere se " + programma + " \u00E8 aperto (" +
           calc::motivo_nella_lingua(g.error, 0) + ") / it cannot be told whether " + programma +
           " is open (" + calc::motivo_nella_lingua(g.error, 200) + ")";
}

constexpr const char* kNonLeggibile =
    "il file vecchio non si pu\u00F2 leggere / the old file cannot be read";
constexpr const char* kNonScrivibile =
    "il nuovo file non si pu\u00F2 scrivere / the new file cannot be written";

// Tempallo.dat takes its new bytes. With `vecchio`, the old file is kept as
// the first free one of Tempallo.bkp, Tempallo2.bkp, ... (its name in
// `backup`): an earlier backup is never written over. The new file and the
// backup go in as one set, so a failure or a kill leaves the old file alone
// or the new one with its backup, and the user can always convert again.
bool sostituisci_dati(const rt::Bytes& nuovo, const rt::Bytes* vecchio, std::string& backup,
                      std::string& errore) {
    const std::string dati = cartella() + "/Tempallo.dat";
    std::unique_ptr<svc::Locks::Held> held;
    // A failure says its file and why, as the suite tells it.
    const auto non_scritto = [&] { errore = std::string(kNonScrivibile) + "\n" + testo_guasto(); };
    if (!tieni_luchetto(held, dati)) {
        non_scritto();
        return false;
    }
    std::vector<rt::FileChange> insieme = {{dati, nuovo}};
    if (vecchio) {
        backup = rt::free_numbered_name(cartella() + "/Tempallo", ".bkp");
        if (backup.empty()) {
            errore = "Tempallo.bkp non si pu\u00F2 scrivere / Tempallo.bkp cannot be written";
            return false;
        }
        insieme.push_back({backup, *vecchio});
    }
    errno = 0;
    if (!rt::write_files_together(insieme)) {
        segna_guasto(dati, false, errno);
        non_scritto();
        return false;
    }
    return true;
}

// "Tempallo.bkp" or the numbered name the old data went to.
std::string nome_backup(const std::string& backup) {
    const std::size_t barra = backup.find_last_of('/');
    return barra == std::string::npos ? backup : backup.substr(barra + 1);
}

std::string conversione_eseguita(const std::string& backup) {
    const std::string nome = nome_backup(backup);
    return "Conversione eseguita: i vecchi dati sono in " + nome +
           ".\nConversion done: the old data are in " + nome + ".";
}

}  // namespace

Radurovemento::Radurovemento() : ui::Form("Radurovemento") {
    build(kLayout);
    set_caption("Data setup");
    border_style = 1;
    min_button = false;
    max_button = false;
    int tab = 0;
    for (const char* n : {"Label1", "Label2", "Command1", "Command2", "Label3", "Label4"})
        c(n).tab_index = tab++;
    c("Command1").on_click = [this] { Command1_Click(); };
    c("Command2").on_click = [this] { Command2_Click(); };
    move(0, 0, 4776 + frame_width(), 3624 + frame_height());
    set_visible(false);
}

std::string esegui_conversione(Conversione conv) {
    const std::string dir = cartella();
    const std::string dati = dir + "/Tempallo.dat";
    const std::string apr = dir + "/apr98z.dmc";
    std::string errore;
    switch (conv) {
        case Conversione::SorgenteB: {
            auto vecchio = rt::read_file(dati);
            if (!vecchio) return messaggio_errore(kNonLeggibile);
            Esito e = da_sorgente_b(*vecchio, dir);
            if (!e.file) return messaggio_errore(e.errore);
            std::string backup;
            if (!sostituisci_dati(*e.file, &*vecchio, backup, errore))
                return messaggio_errore(errore);
            std::string nota;
            if (rt::look_up(apr).yes()) {
                if (rt::rename_keeping(apr, dir + "/apr98z.bkp"))
                    nota = "\napr98z.dmc \u00E8 ora apr98z.bkp / apr98z.dmc is now apr98z.bkp";
                else
                    nota = "\napr98z.dmc resta al suo posto / apr98z.dmc stays in place";
            }
            return conversione_eseguita(backup) + nota;
        }
        case Conversione::Allunga: {
            auto vecchio = rt::read_file(dati);
            if (!vecchio) return messaggio_errore(kNonLeggibile);
            Esito e = allunga(*vecchio);
            if (!e.file) return messaggio_errore(e.errore);
            std::string backup;
            if (!sostituisci_dati(*e.file, &*vecchio, backup, errore))
                return messaggio_errore(errore);
            return conversione_eseguita(backup);
        }
        case Conversione::SorgenteA: {
            auto vecchio = rt::read_file(apr);
            if (!vecchio) return messaggio_errore(kNonLeggibile);
            Esito e = da_sorgente_a(*vecchio, dir);
            if (!e.file) return messaggio_errore(e.errore);
            std::string backup;
            if (!sostituisci_dati(*e.file, nullptr, backup, errore))
                return messaggio_errore(errore);
            if (rt::rename_keeping(apr, dir + "/apr98z.bkp"))
                return "Conversione eseguita: i vecchi dati sono in apr98z.bkp.\n"
                       "Conversion done: the old data are in apr98z.bkp.";
            if (errno != EEXIST)
                return "Conversione eseguita: i vecchi dati restano in apr98z.dmc.\n"
                       "Conversion done: the old data stay in apr98z.dmc.";
            return "Conversione eseguita: apr98z.bkp esiste gi\u00E0, i vecchi dati restano in "
                   "apr98z.dmc.\nConversion done: apr98z.bkp exists already, the old data stay "
                   "in apr98z.dmc.";
        }
        case Conversione::Nessuna:
            break;
    }
    return "Nessuna conversione eseguita: Tempallo.dat ha gi\u00E0 il nuovo formato.\n"
           "No conversion done: Tempallo.dat has the new format already.";
}

void Radurovemento::Command1_Click() {
    Conversione conv = rilevamento.si;
    std::string esito;
    const rt::Answer editor = guardia_di(kScheduler), allarme = guardia_di(kRizedez);
    if (editor.yes()) {
        esito = messaggio_errore("scheduler \u00E8 aperto / scheduler is open");
    } else if (allarme.yes()) {
        esito = messaggio_errore("rizedez \u00E8 aperto / rizedez is open");
    } else if (editor.unknown() || allarme.unknown()) {
        // A program that may be open writes the file too: nothing converted.
        esito = messaggio_errore(guardia_senza_risposta(editor.unknown() ? kScheduler : kRizedez,
                                                        editor.unknown() ? editor : allarme));
    } else {
        esito = esegui_conversione(conv);
        if (conv != Conversione::SorgenteB && conv != Conversione::SorgenteA) {
            // The settings file of the sub-folder Tempallo is set aside. A
            // copy set aside before is never replaced: the file then stays
            // where it is.
            const std::string sub = cartella() + "/Tempallo/apr98z.dmc";
            if (rt::look_up(sub).yes())
                rt::rename_keeping(sub, cartella() + "/Tempallo/apr98z.bkp");
        }
    }
    messaggio(esito, 64, "radurove");
    unload();
}

void Radurovemento::Command2_Click() {
    unload();
}

ui::Form* radurove_richiesto() {
    Radurovemento* f = ui::app().loaded_form<Radurovemento>();
    return f && f->visible() ? f : nullptr;
}

void MainRadurove() {
    auto& a = ui::app();
    ui::set_app_title("radurove");
    if (!prendi_istanza(kRadurove).yes()) {
        a.end();
        return;
    }
    ascolta(kRadurove, [] { return radurove_richiesto(); });
    // A data folder the start could not use: the folder put in its place
    // holds none of its files, which are then not converted.
    if (!svc::get().paths->folder_problem().empty()) {
        imposta_lingua(lingua_iniziale());
        messaggio(avviso_cartella(), 48, "radurove");
    }
    const std::string dir = cartella();
    const std::string dati = dir + "/Tempallo.dat";
    const rt::Answer file_dati = rt::look_up(dati);
    const rt::Answer file_apr = rt::look_up(dir + "/apr98z.dmc");
    // A file that cannot be looked at is not taken for none: nothing is
    // converted over it, or in its place.
    for (const auto& [percorso, l] :
         {std::pair{dati, file_dati}, std::pair{dir + "/apr98z.dmc", file_apr}}) {
        if (!l.unknown()) continue;
        imposta_lingua(lingua_iniziale());
        messaggio(testo_file_ignoto(percorso, l.error), 48, "radurove");
        a.end();
        return;
    }
    const bool dati_esiste = file_dati.yes();
    Rilevamento r =
        rileva(dati_esiste, dati_esiste ? lunghezza(dati) : std::optional<std::uint64_t>(0),
               file_apr.yes());
    if (r.domanda == Domanda::Errore) {
        messaggio(
            "La lunghezza di Tempallo.dat non si pu\u00F2 leggere: nessuna conversione.\n"
            "The length of Tempallo.dat cannot be read: no conversion.",
            48, "radurove");
        a.end();
        return;
    }
    if (r.domanda == Domanda::Nessuna) {
        a.end();
        return;
    }
    Radurovemento& f = a.form<Radurovemento>();
    f.rilevamento = r;
    bool tempallo = r.domanda == Domanda::Tempallo;
    f.c("Label1").set_caption(tempallo ? kDomandaTempalloIt : kDomandaAprIt);
    f.c("Label2").set_caption(tempallo ? kDomandaTempalloEn : kDomandaAprEn);
    f.set_left((a.screen_width() - f.width()) / 2);
    f.set_top((a.screen_height() - f.height()) / 2);
    f.show(true);
    a.end();
}

}  // namespace alarms
