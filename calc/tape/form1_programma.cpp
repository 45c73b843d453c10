// The main window's entry point of the program recorder: every window that
// records in writing mode hands its line to Form1::inserisci, whose Tape side
// appends it, replaces the editor's chosen line or inserts it at the marker.
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/esecuzione.h"
#include "calc/tape/lato_tape.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

constexpr std::size_t kLungaRiga = 28;

// The header letter a line begins with ("A (12)"), 0 for other lines.
char lettera_intestazione(const std::string& linea) {
    std::string t = rt::trim(linea);
    if (t.size() >= 2 && t[1] == ' ' && record_lettera(t[0]) != 0) return t[0];
    return 0;
}

// The listing text of the raw line (Tape.traduci works in place).
std::string listato_di(Tape& tape, const std::string& grezza) {
    Shared& s = sh();
    s.linea_programma = grezza;
    tape.traduci();
    return s.linea_programma.str();
}

void aggiorna_vista(Tape& tape, int valore) {
    Shared& s = sh();
    ui::Control& barra = tape.c("VScroll1");
    s.salta_scorrimento = -1;
    barra.max = std::max(0, static_cast<int>(s.numero_linee) - 1);
    if (valore >= 0) barra.set_value(std::min(valore, barra.max));
    s.salta_scorrimento = -1;
    tape.prog_in();
    tape.striscie();
}

void aggiungi(Tape& tape, const std::string& grezza) {
    Shared& s = sh();
    FileProgrammi& f = file_programmi();
    if (s.numero_linee > kMassimoLinee) {
        ui::msgbox(testo(1149) + "\r\n" + testo(1150));
        return;
    }
    const auto k = static_cast<std::int64_t>(s.numero_linee);
    const bool pezzo = tape.pezzi_attesi > 0;
    f.pra.scrivi(32 + k, grezza);
    s.linea_programma = grezza;
    s.valore_intestazione = std::to_string(k);
    if (!pezzo) tape.etichette();
    f.prb.scrivi(32 + k, listato_di(tape, grezza));
    // The count last: a program stopped before it keeps its old lines.
    f.pra.scrivi(1, rt::cstr(static_cast<double>(k + 1)));
    s.numero_linee = static_cast<float>(k + 1);
    tape.pezzi_attesi = static_cast<std::int16_t>(pezzo ? tape.pezzi_attesi - 1 : pezzi_di(grezza));
    aggiorna_vista(tape, static_cast<int>(k));
}

void sostituisci(Tape& tape, const std::string& grezza) {
    Shared& s = sh();
    FileProgrammi& f = file_programmi();
    s.modifica_in_corso = 0;
    s.modo_sostituzione = 0;
    const auto p = static_cast<std::int64_t>(s.posizione_inserimento);
    // A header replaced leaves its letter as a removal does: another header
    // of the letter takes over, or none.
    const auto n = static_cast<std::int64_t>(s.numero_linee);
    const std::vector<bool> pezzi = linee_pezzo(f.pra, n);
    const bool pezzo = p < n && pezzi[static_cast<std::size_t>(p)];
    const char vecchia = pezzo ? 0 : lettera_intestazione(f.pra.leggi(32 + p));
    f.pra.scrivi(32 + p, grezza);
    if (vecchia != 0) {
        f.pra.scrivi(record_lettera(vecchia), "33000");
        for (std::int64_t k = 0; k < n; ++k) {
            std::string r = f.pra.leggi(32 + k);
            if (!pezzi[static_cast<std::size_t>(k)] && lettera_intestazione(r) == vecchia) {
                s.linea_programma = r;
                s.valore_intestazione = std::to_string(k);
                tape.etichette();
            }
        }
    }
    s.linea_programma = grezza;
    s.valore_intestazione = std::to_string(p);
    if (!pezzo) tape.etichette();
    f.prb.scrivi(32 + p, listato_di(tape, grezza));
    ui::Control& barra = tape.c("VScroll1");
    aggiorna_vista(tape, barra.max > p + 2 ? static_cast<int>(p + 2) : -1);
    s.posizione_inserimento = -1;
    tape.disabilita();
}

void inserisci_al_segno(Tape& tape, const std::string& grezza) {
    Shared& s = sh();
    FileProgrammi& f = file_programmi();
    if (s.numero_linee + 1 > kMassimoLinee) {
        ui::msgbox(testo(1149) + "\r\n" + testo(1150));
        return;
    }
    const auto p = static_cast<std::int64_t>(s.posizione_inserimento);
    const auto n = static_cast<std::int64_t>(s.numero_linee);
    // The lines after the marker move one line down, the last first.
    for (std::int64_t k = n - 1; k > p; --k) {
        f.pra.scrivi(32 + k + 1, f.pra.leggi(32 + k));
        f.prb.scrivi(32 + k + 1, f.prb.leggi(32 + k));
    }
    f.pra.scrivi(32 + p + 1, ">");
    f.prb.scrivi(32 + p + 1, ">");
    const bool pezzo = tape.pezzi_attesi > 0;
    f.pra.scrivi(32 + p, grezza);
    s.linea_programma = grezza;
    s.valore_intestazione = std::to_string(p);
    if (!pezzo) tape.etichette();
    tape.pezzi_attesi = static_cast<std::int16_t>(pezzo ? tape.pezzi_attesi - 1 : pezzi_di(grezza));
    f.prb.scrivi(32 + p, listato_di(tape, grezza));
    f.pra.scrivi(1, rt::cstr(static_cast<double>(n + 1)));
    s.numero_linee = static_cast<float>(n + 1);
    s.posizione_inserimento = static_cast<float>(p + 1);
    s.linee_spostate = static_cast<std::int16_t>(s.linee_spostate + 1);
    aggiorna_vista(tape, s.numero_linee > p + 3 ? static_cast<int>(p + 3) : -1);
    s.linee_modificate = static_cast<std::int16_t>(s.linee_modificate + 1);
}

}  // namespace

void LatoTapeFinestra::inserisci() {
    Shared& s = sh();
    s.percorso_listato = percorso_programma("prog.prb");
    const std::string grezza = rt::trim(s.linea_programma.str());
    if (rt::utf8_length(grezza) > kLungaRiga) {
        // A value that does not fit its line is never stored cut.
        ui::msgbox(testo(11500));
        return;
    }
    Tape& tape = ui::app().form<Tape>();
    if (!file_programmi().pra.aperto() || !file_programmi().prb.aperto()) {
        try {
            tape.apri_programma();
        } catch (const rt::RuntimeError& e) {
            ui::msgbox(testo_programma_non_aperto(e));
            return;
        }
    }
    // Another calculator on the same data folder may record into the same
    // program: a line is appended under the program's lock, after the lines
    // that calculator appended meanwhile.
    const auto tenuto = tieni_programma();
    if (s.posizione_inserimento < 0) {
        try {
            const bool pra = file_programmi().pra.riapri_se_cambiato();
            const bool prb = file_programmi().prb.riapri_se_cambiato();
            if (pra || prb)
                s.numero_linee = static_cast<float>(conteggio_sicuro(file_programmi().pra));
        } catch (const rt::RuntimeError& e) {
            ui::msgbox(testo_programma_non_aperto(e));
            return;
        }
    }
    const float conta = s.numero_linee;
    const float posizione = s.posizione_inserimento;
    const std::int64_t record_pra = file_programmi().pra.record_presenti();
    const std::int64_t record_prb = file_programmi().prb.record_presenti();
    auto scrivi = [&] {
        if (s.posizione_inserimento < 0)
            aggiungi(tape, grezza);
        else if (s.modo_sostituzione != 0)
            sostituisci(tape, grezza);
        else
            inserisci_al_segno(tape, grezza);
    };
    try {
        try {
            scrivi();
        } catch (const rt::RuntimeError& e) {
            if (e.number() != rt::kBadFileNumber) throw;
            tape.err_prog(e.number());
            s.numero_linee = conta;
            s.posizione_inserimento = posizione;
            scrivi();
        }
    } catch (const rt::RuntimeError& e) {
        // A line appended to one file only (the disk filled at the other)
        // goes from both: each ends where it ended.
        if (posizione < 0) {
            try {
                file_programmi().pra.tronca(record_pra);
                file_programmi().prb.tronca(record_prb);
            } catch (const rt::RuntimeError&) {
            }
        }
        s.numero_linee = conta;
        s.posizione_inserimento = posizione;
        ui::msgbox(testo_programma_non_aperto(e));
    }
    // The caller may read the line it recorded.
    s.linea_programma = grezza;
}

}  // namespace calc
