#include "calc/engine/recordi_finestra.h"

#include <errno.h>

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "calc/engine/blocco_file.h"
#include "calc/engine/common.h"
#include "calc/engine/logica/state_codec.h"
#include "calc/engine/logica/state_records.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"

namespace calc {

RecordiFinestra::RecordiFinestra()
    : senza_scelta_(impostazioni::non_letto() && sh().carica_in_apertura == 0) {}

bool RecordiFinestra::da_caricare() {
    return principale_caricata() != nullptr && sh().carica_in_apertura != 0;
}

bool RecordiFinestra::da_salvare() {
    return principale_caricata() != nullptr && sh().salva_in_uscita != 0;
}

bool RecordiFinestra::scrivibili() const {
    // Also where this window found nothing of its own: a file the session
    // did not read (refused and not kept aside, or not loaded at a start
    // that did not know the user's settings) takes no window's records.
    // Each reason is told once a session for the file: the first closing
    // that meets it says so, the later ones do not. The exit, which says it
    // of a file the session did not read, speaks for the windows it closes.
    enum Causa { kSessione, kSenzaScelta, kNonLetti };
    const std::string percorso = percorso_stato_principale();
    if (stato::non_letto(percorso)) {
        if (!in_uscita()) avvisa_file_lasciato_una_volta(percorso, kSessione);
        return false;
    }
    const bool saltati = senza_scelta_ && sh().carica_in_apertura != 0;
    if (!saltati && !non_letti_) return true;
    avvisa_file_lasciato_una_volta(percorso, saltati ? kSenzaScelta : kNonLetti);
    return false;
}

bool RecordiFinestra::leggi(std::string_view finestra,
                            const std::function<bool(const rt::RecordBuffer&)>& leggi) {
    if (!da_caricare()) return false;
    const std::string percorso = rt::native_path(percorso_stato_principale());
    if (percorso.empty()) return false;
    const rt::Answer trovato = rt::look_up(percorso);
    if (trovato.no()) return false;
    if (trovato.unknown()) {
        non_letti(trovato.error);
        avvisa_file_non_aperto(percorso, trovato.error);
        return false;
    }
    auto& a = ui::app();
    a.mouse_pointer = 11;
    errno = 0;
    std::optional<rt::Bytes> bytes = rt::read_file(percorso);
    const int errore = errno;
    bool letti = false, vuoto = false;
    if (bytes) {
        rt::RecordBuffer file(stato::kLunghezzaRecord, std::move(*bytes));
        vuoto = stato::senza_record(file, finestra);
        try {
            letti = !vuoto && leggi(file);
        } catch (const std::exception&) {
            letti = false;
        }
    }
    a.mouse_pointer = 0;
    if (!letti && !vuoto) {
        non_letti(bytes ? 0 : errore);
        avvisa_file_non_aperto(percorso, motivo());
    }
    return letti;
}

void RecordiFinestra::scrivi(const std::function<void(rt::RecordBuffer&)>& scrivi) const {
    if (!da_salvare() || !scrivibili()) return;
    const std::string percorso = rt::native_path(percorso_stato_principale());
    scrivi_o_riprova(percorso, [&] {
        auto& a = ui::app();
        a.mouse_pointer = 11;
        bool ok = false;
        errno = 0;
        try {
            // Under the file's lock, as the exit's write.
            const auto tenuto = percorso.empty() ? nullptr : tieni_file(percorso);
            std::optional<rt::Bytes> bytes =
                percorso.empty() ? std::nullopt : rt::read_existing(percorso);
            if (bytes) {
                rt::RecordBuffer file(stato::kLunghezzaRecord, std::move(*bytes));
                scrivi(file);
                ok = rt::write_file_atomic(percorso, file.bytes());
            }
        } catch (const std::exception&) {
            ok = false;
        }
        const int errore = errno;
        a.mouse_pointer = 0;
        errno = errore;
        return ok;
    });
}

}  // namespace calc
