#pragma once
// The solver windows' records of the state file at the path the main window
// shows: read on load and written on unload, the busy pointer shown
// meanwhile, message 4025 when the file cannot be used.
#include <errno.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/logica/state_codec.h"
#include "calc/engine/logica/state_records.h"
#include "calc/engine/recordi_finestra.h"
#include "platform/runtime/files.h"
#include "platform/runtime/records.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace calc {

// Decodes the file with `leggi(file)`. No file yet, or a file that holds
// nothing of the window `finestra` (another window made it): false and
// nothing shown, the window keeps its first-run look. A file that cannot be
// read, or whose place cannot be looked at (a closed folder, a folder or a
// pipe in its place), or that `leggi` refuses: false after message 4025 with
// the file and why, noted in `recordi`, so that the window's closing leaves
// the file's records as they are.
template <class Leggi>
bool leggi_file_stato(const ui::Form& finestra, Leggi leggi, RecordiFinestra& recordi) {
    const std::string percorso = rt::native_path(percorso_stato_principale());
    if (percorso.empty()) return false;
    const rt::Lookup trovato = rt::look_up(percorso);
    if (trovato.nothing()) return false;
    if (trovato.unknown()) {
        recordi.non_letti(trovato.error);
        avvisa_file_non_aperto(percorso, trovato.error);
        return false;
    }
    ui::app().mouse_pointer = 11;
    errno = 0;
    auto bytes = rt::read_file(percorso);
    const int errore = errno;
    bool ok = false, vuoto = false;
    if (bytes) {
        rt::RecordBuffer file(stato::kLunghezzaRecord, std::move(*bytes));
        vuoto = stato::senza_record(file, finestra.name());
        ok = !vuoto && leggi(file);
    }
    ui::app().mouse_pointer = 0;
    if (!ok && !vuoto) {
        recordi.non_letti(bytes ? 0 : errore);
        avvisa_file_non_aperto(percorso, recordi.motivo());
    }
    return ok;
}

// Encodes the window's records with `scrivi(file)` into the file as it
// stands (the other records stay) and replaces it whole; message 4025, with
// the file and why, when that fails (during the exit with the offer to try
// again). A file that exists but cannot be read is left as it is, also
// with message 4025: a file built from nothing would lose every record of
// the other windows. A window whose load could not read its `recordi`
// writes nothing either (RecordiFinestra::scrivibili).
template <class Scrivi>
void scrivi_file_stato(Scrivi scrivi, const RecordiFinestra& recordi) {
    if (!recordi.scrivibili()) return;
    const std::string percorso = rt::native_path(percorso_stato_principale());
    scrivi_o_riprova(percorso, [&] {
        ui::app().mouse_pointer = 11;
        bool ok = false;
        errno = 0;
        try {
            auto bytes = percorso.empty() ? std::nullopt : rt::read_existing(percorso);
            if (bytes) {
                rt::RecordBuffer file(stato::kLunghezzaRecord, std::move(*bytes));
                scrivi(file);
                ok = rt::write_file_atomic(percorso, file.bytes());
            }
        } catch (const std::runtime_error&) {
            ok = false;
        }
        const int errore = errno;
        ui::app().mouse_pointer = 0;
        errno = errore;
        return ok;
    });
}

}  // namespace calc
