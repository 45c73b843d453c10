/*
 * Builds and shows the messages about the program's own files, each text starting from a
 * string-table entry shifted by the offset of the language in use. motivo_file replaces the errno
 * a failing call left with what the path itself shows, where it shows anything. prova_a_scrivere
 * runs the caller's read or write and then reads errno, and the write and read helpers tell the
 * failure on top of it. Two pieces of state are shared: the set of left files already told in this
 * run, and the exit flag. While the exit flag is set, scrivi_o_riprova offers Retry instead of
 * warning once, and in_uscita(false) empties the set.
 */
#include "calc/engine/avvisi_file.h"

#include <errno.h>
#include <sys/stat.h>

#include <exception>
#include <set>
#include <utility>

#include "calc/engine/common.h"
#include "calc/engine/logica/motivi.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// Text `n` of the string table in the language in use, also while a
// language just chosen is being put in place.
const std::string& nella_lingua(int n) {
    // The offset is read from sh().lingua at each call, so a language just chosen applies to the
    // very next text.
    return res_string(n + offset_di_lingua(sh().lingua));
}

}  // namespace

std::string testo_copia_conservata(const std::string& copia) {
    return nella_lingua(11546) + "\r\n" + copia;
}

std::string testo_cartella_non_scrivibile(const std::string& problema, const std::string& altrove) {
    return nella_lingua(11547) + "\r\n" + problema + "\r\n" + nella_lingua(11548) + "\r\n" +
           altrove;
}

std::string testo_file_lasciato(const std::string& percorso) {
    return nella_lingua(11549) + "\r\n" + percorso;
}

void avvisa_file_lasciato(const std::string& percorso) {
    ui::msgbox(testo_file_lasciato(rt::native_path(percorso)), 48);
}

namespace {

// The files, native, and reasons that avvisa_file_lasciato_una_volta told in
// this run.
std::set<std::pair<std::string, int>>& lasciati_detti() {
    static std::set<std::pair<std::string, int>> detti;
    return detti;
}

}  // namespace

void avvisa_file_lasciato_una_volta(const std::string& percorso, int causa) {
    // emplace reports true only for a pair not yet in the set. Keying on the native path makes two
    // spellings that native_path maps to one file count once, while the same file with another
    // cause is told again.
    if (lasciati_detti().emplace(rt::native_path(percorso), causa).second)
        avvisa_file_lasciato(percorso);
}

std::string testo_motivo(int errore) {
    return motivo_nella_lingua(errore, offset_di_lingua(sh().lingua));
}

std::string testo_file_e_motivo(const std::string& percorso, int errore) {
    return percorso + "\r\n" + testo_motivo(errore);
}

int motivo_file(const std::string& nativo, int errore) {
    struct stat st {};
    // stat failing for any reason but ENOENT, such as a folder on the way that may not be
    // searched, gives that errno. A missing file falls back to the caller's errore, or -1 when
    // errore is 0.
    if (rt::stat_path(nativo, st) != 0) {
        if (errno != ENOENT) return errno;
        return errore != 0 ? errore : -1;
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // Something that is neither a folder nor a regular file gives 0, the "no ordinary file"
    // reason.
    if (!S_ISREG(st.st_mode)) return 0;
    // For an existing readable file the caller's errore stands, so a full disk's error passes
    // through unchanged; 0 becomes -1.
    if (rt::unreadable_file(nativo)) return EACCES;
    return errore != 0 ? errore : -1;
}

std::string testo_file_non_aperto(const std::string& nativo, int errore) {
    return nella_lingua(4025) + "\r\n" + testo_file_e_motivo(nativo, motivo_file(nativo, errore));
}

namespace {

// Text 4025 with the file at the program's path `percorso` and why; alone
// for no path.
std::string testo_non_aperto(const std::string& percorso, int errore) {
    return percorso.empty() ? nella_lingua(4025)
                            : testo_file_non_aperto(rt::native_path(percorso), errore);
}

// Runs `scrivi`: true when it wrote; else false, with the errno value the
// write left in `errore` (an exception thrown is a write that failed).
bool prova_a_scrivere(const std::function<bool()>& scrivi, int& errore) {
    bool scritto = false;
    // errno is cleared first, so a write that fails without setting it leaves 0, which motivo_file
    // turns into the path's own reason or -1.
    errno = 0;
    try {
        scritto = scrivi();
    } catch (const std::exception&) {
        scritto = false;
    }
    errore = errno;
    return scritto;
}

}  // namespace

void avvisa_file_non_aperto(const std::string& percorso, int errore) {
    ui::msgbox(testo_non_aperto(percorso, errore));
}

bool scrivi_o_avvisa(const std::string& percorso, const std::function<bool()>& scrivi) {
    int errore = 0;
    if (prova_a_scrivere(scrivi, errore)) return true;
    avvisa_file_non_aperto(percorso, errore);
    return false;
}

std::string testo_impostazioni_non_lette(const std::string& nativo, int errore) {
    return testo_file_non_aperto(nativo, errore) + "\r\n" + nella_lingua(11561);
}

std::string testo_impostazioni_lasciate(const std::string& nativo, int errore, bool lavoro_perso) {
    std::string t =
        testo_file_lasciato(nativo) + "\r\n" + testo_motivo(motivo_file(nativo, errore));
    if (lavoro_perso) t += "\r\n" + nella_lingua(11562);
    return t;
}

std::string con_riprova(const std::string& testo) {
    return testo + "\r\n" + nella_lingua(11563);
}

namespace {

bool& uscita_in_corso() {
    static bool si = false;
    return si;
}

}  // namespace

void in_uscita(bool si) {
    uscita_in_corso() = si;
    // Emptying the set on a new run lets that run's exit tell each left file again.
    if (!si) lasciati_detti().clear();
}

bool in_uscita() {
    return uscita_in_corso();
}

bool chiedi_riprova(const std::string& testo) {
    // Flags 5 and 48 ORed ask for Retry and Cancel with the warning icon; 4 is the answer Retry
    // returns.
    constexpr int kRiprovaAnnulla = 5, kAttenzione = 48, kRiprova = 4;
    return ui::msgbox(con_riprova(testo), kRiprovaAnnulla | kAttenzione) == kRiprova;
}

bool scrivi_o_riprova(const std::string& percorso, const std::function<bool()>& scrivi) {
    if (!in_uscita()) return scrivi_o_avvisa(percorso, scrivi);
    // The loop ends only when the write succeeds or the user picks Cancel; each Retry clears errno
    // again inside prova_a_scrivere.
    for (;;) {
        int errore = 0;
        if (prova_a_scrivere(scrivi, errore)) return true;
        if (!chiedi_riprova(testo_non_aperto(percorso, errore))) return false;
    }
}

bool conserva_file_rifiutato(const std::string& nativo) {
    auto copia = rt::keep_bad_copy(nativo);
    // No copy means no message and false, so the caller keeps the refused file unwritten.
    if (!copia) return false;
    ui::msgbox(testo_copia_conservata(*copia), 48);
    return true;
}

}  // namespace calc
