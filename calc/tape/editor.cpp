// The program editor's keys of the Tape window: Correggi starts an edit or
// ends an insertion, the lower Cancella removes the last line.
#include <algorithm>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "calc/tape/esecuzione.h"
#include "calc/tape/form16.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

void Tape::fine_modifica() {
    Shared& s = sh();
    // Clearing these three leaves no edit, no insertion and no insertion position in the shared
    // state.
    s.modifica_in_corso = 0;
    s.modo_inserimento = 0;
    s.posizione_inserimento = -1;
    // The scroll maximum is the last line's index, never below 0: 0 lines give 0, 5 lines give 4.
    c("VScroll1").max = std::max(0, static_cast<int>(s.numero_linee) - 1);
    c("correggi").set_caption(testo(1151));
    disabilita();
    ridai_fuoco();
}

namespace {

// The records of a program file past the line count `linee`.
Tape::Coda coda_di(const FileProgramma& f, std::int64_t linee) {
    // Line l of a program file sits at record 32 + l, so the tail starts right after the last
    // line: with 10 lines it runs from record 42 to the last record present, and it is empty when
    // the file ends before that.
    Tape::Coda c;
    c.presenti = f.record_presenti();
    // A negative count is taken as 0, so the tail then starts at record 32.
    c.primo = 32 + std::max<std::int64_t>(linee, 0);
    for (std::int64_t r = c.primo; r <= c.presenti; ++r)
        c.record.push_back(f.leggi(r));
    return c;
}

// The record just past the last of `linee` lines as it was when the editor
// opened, or the file cut after the last line when it did not reach so far:
// the line that the tail left behind when it moved back up goes.
void rendi_coda(FileProgramma& f, const Tape::Coda& c, std::int64_t linee) {
    // The moved-up lines leave a copy of the old last line at record 32 + linee; that record gets
    // back its content from the snapshot, or the file is cut when that record lay past the file's
    // end at the snapshot.
    const std::int64_t r = 32 + linee;
    // Example: a snapshot with primo 42 and presenti 45 and 11 lines now: record 43 gets back
    // record[1] of the snapshot.
    if (r <= c.presenti && r >= c.primo)
        f.scrivi(r, c.record[static_cast<std::size_t>(r - c.primo)]);
    else if (r > c.presenti)
        f.tronca(std::max(c.presenti, r - 1));
}

}  // namespace

void Tape::fine_inserimento() {
    Shared& s = sh();
    s.esecuzione_in_corso = -1;
    s.modo_scrittura = -1;
    FileProgrammi& f = file_programmi();
    if (s.linee_modificate != 0) {
        Form17& scelta = ui::app().form<Form17>();
        scelta.move(left() + 200, top() + 2200, scelta.width(), scelta.height());
        scelta.show(true);
    }
    try {
        const auto p = static_cast<std::int64_t>(s.posizione_inserimento);
        const auto n = static_cast<std::int64_t>(s.numero_linee);
        for (std::int64_t k = p + 1; k < n; ++k) {
            f.pra.scrivi(32 + k - 1, f.pra.leggi(32 + k));
            f.prb.scrivi(32 + k - 1, f.prb.leggi(32 + k));
        }
        // When the count cannot be written, the count in memory goes back to the file's, so the
        // check below fails and the tail is left alone.
        const float prima = s.numero_linee;
        s.numero_linee = static_cast<float>(n - 1);
        try {
            f.pra.scrivi(1, rt::cstr(s.numero_linee));
        } catch (const rt::RuntimeError& e) {
            s.numero_linee = prima;
            ui::msgbox(testo_programma_non_aperto(e));
        }
        if (s.numero_linee != prima) {
            try {
                rendi_coda(f.pra, coda_pra, n - 1);
                rendi_coda(f.prb, coda_prb, n - 1);
            } catch (const rt::RuntimeError& e) {
                ui::msgbox(testo_programma_non_aperto(e));
            }
        }
        // Reached only when the lines moved without an error; an error skips this removal and the
        // Form16 update.
        rt::remove_file(rt::native_path(percorso_programma("prog.pr3")));
        Form16::cambia();
    } catch (const rt::RuntimeError& e) {
        ui::msgbox(testo_programma_non_aperto(e));
    }
    // The edit ends on every path, after an error message too.
    s.linea_programma = "";
    s.esecuzione_in_corso = 0;
    fine_modifica();
}

void Tape::correggi_MouseDown(int, int, double, double) {
    Shared& s = sh();
    StatoTape& t = stato_tape();
    suono_tasto();
    // While an insertion is open this key only closes it.
    if (s.modo_inserimento != 0) {
        // End of an insertion: the marker leaves, the targets follow.
        fine_inserimento();
        return;
    }
    s.esecuzione_in_corso = -1;
    s.modo_scrittura = -1;
    {
        // Both tails are taken before the edit starts, for fine_inserimento to give back; a closed
        // file gets an empty snapshot.
        FileProgrammi& f = file_programmi();
        const auto n = static_cast<std::int64_t>(s.numero_linee);
        coda_pra = f.pra.aperto() ? coda_di(f.pra, n) : Coda{};
        coda_prb = f.prb.aperto() ? coda_di(f.prb, n) : Coda{};
    }

    c("inizia").set_caption(testo(1147));
    t.scrittura_attiva = -1;
    s.linee_spostate = 0;
    Form16& ed = ui::app().form<Form16>();
    ed.move(left(), top() + 4300, ed.width(), altezza_form16(ed, 2170, 1680));
    ed.c("Text1").set_visible(false);
    ed.c("Label1").set_visible(false);
    ed.c("Frame1").set_visible(true);
    ed.c("Command1").set_top(1680);
    ed.c("Command2").set_top(1680);
    ed.show(true);

    s.salta_scorrimento = -1;
    ui::Control& barra = c("VScroll1");
    // After a deletion the bar goes two past the last deleted line; otherwise two past the
    // insertion position, so 1 when there is none, provided the maximum is larger.
    if (cancellazione_fatta != 0) {
        if (barra.max > ultima_cancellata + 2)
            barra.set_value(static_cast<int>(ultima_cancellata + 2));
        prog_in();
        striscie();
        cancellazione_fatta = 0;
    } else if (barra.max > s.posizione_inserimento + 2) {
        barra.set_value(static_cast<int>(s.posizione_inserimento + 2));
    }
    s.salta_scorrimento = 0;
    s.testo_lungo.clear();
    s.testo_appoggio.clear();
    // With an insertion position the edit stays open; without one writing mode ends and so does
    // the edit.
    if (s.posizione_inserimento != -1) {
        s.esecuzione_in_corso = 0;
        return;
    }
    c("inizia").set_caption(testo(1148));
    t.scrittura_attiva = 0;
    s.modo_scrittura = 0;
    s.esecuzione_in_corso = 0;
    fine_modifica();
}

void Tape::rimuovi_MouseDown(int, int, double, double) {
    Shared& s = sh();
    suono_tasto();
    // Outside writing mode the key only gives the focus back.
    if (s.modo_scrittura == 0) {
        ridai_fuoco();
        return;
    }
    FileProgrammi& f = file_programmi();
    auto passo = [&] {
        if (s.numero_linee <= 0) {
            s.linea_programma = "";
            s.numero_linee = 0;
            return;
        }
        // The count is taken from prog.pra when it is valid, else from memory; a count of 0 or
        // less ends the step with none.
        std::int64_t n = conteggio_valido(f.pra);
        if (n < 0) n = static_cast<std::int64_t>(s.numero_linee);
        if (n <= 0) {
            s.numero_linee = 0;
            return;
        }
        const std::vector<bool> pezzi = linee_pezzo(f.pra, n);
        // The last of n lines sits at record 31 + n: with 4 lines, record 35.
        std::string ultima = rt::trim(f.pra.leggi(31 + n));
        char lettera = 0;
        // A last line that is not a continuation piece and begins with a letter and a blank, where
        // the letter has a record, gives up that record to "33000".
        if (!pezzi[static_cast<std::size_t>(n - 1)] && ultima.size() >= 2 && ultima[1] == ' ' &&
            record_lettera(ultima[0]) != 0) {
            lettera = ultima[0];
            f.pra.scrivi(record_lettera(lettera), "33000");
        }
        f.pra.scrivi(31 + n, "");
        const float prima = s.numero_linee;
        s.numero_linee = static_cast<float>(n - 1);
        try {
            f.pra.scrivi(1, rt::cstr(s.numero_linee));
        } catch (const rt::RuntimeError& e) {
            s.numero_linee = prima;
            ui::msgbox(testo_programma_non_aperto(e));
            return;
        }
        if (lettera != 0) {
            // Each remaining line headed by the same letter is passed to etichette in turn, so the
            // last such line is the one left registered.
            for (std::int64_t k = 0; k < n - 1; ++k) {
                std::string r = rt::trim(f.pra.leggi(32 + k));
                if (!pezzi[static_cast<std::size_t>(k)] && r.size() >= 2 && r[0] == lettera &&
                    r[1] == ' ') {
                    s.linea_programma = r;
                    s.valore_intestazione = std::to_string(k);
                    etichette();
                }
            }
        }
    };
    try {
        passo();
    } catch (const rt::RuntimeError& e) {
        // On a bad file number err_prog runs and the step is tried once more, any error of the
        // retry being dropped; other program-file errors are shown, and other runtime errors pass
        // without a message.
        if (e.number() == rt::kBadFileNumber) {
            try {
                err_prog(e.number());
                passo();
            } catch (const rt::RuntimeError&) {
            }
        } else if (dynamic_cast<const ErroreFileProgramma*>(&e)) {
            ui::msgbox(testo_programma_non_aperto(e));
        }
    }
    s.testo_lungo.clear();
    s.testo_appoggio.clear();
    ui::Control& barra = c("VScroll1");
    // The bar goes to the end and the lines are redrawn on every path, failed steps included.
    barra.max = std::max(0, static_cast<int>(s.numero_linee) - 1);
    s.salta_scorrimento = -1;
    barra.set_value(barra.max);
    prog_in();
    striscie();
    s.salta_scorrimento = 0;
    ridai_fuoco();
}

}  // namespace calc
