// Replay rows of the file dialogs. A running program loads another program
// through its "form39.file1" and "form39.carica" lines: the path in the
// continuation pieces, what to do next in the argument.
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "calc/tape/archivio.h"
#include "calc/tape/dialoghi_file.h"
#include "calc/tape/file_formule.h"
#include "calc/tape/form23.h"
#include "calc/tape/form7.h"
#include "calc/tape/programma.h"
#include "calc/tape/registra_tape.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

void percorso(LineaReplay& l) {
    l.pezzi(rt::cint(l.valore));
}

// The chosen file as a native path: a bare name lies in the program folder.
std::string nativo(const std::string& p) {
    const bool assoluto =
        (!p.empty() && (p[0] == '/' || p[0] == '\\')) || (p.size() > 1 && p[1] == ':');
    if (assoluto) return rt::native_path(p);
    return svc::get().paths->program_folder() + "/" + rt::native_path(p);
}

void scrivi_tape(const std::string& t) {
    Shared& s = sh();
    s.testo_tape = t;
    if (s.tape_acceso == -1) ui::app().form<Form1>().formatta2_singolo();
}

void ripristina_modi(Tape& t) {
    Shared& s = sh();
    s.modo_suono = t.suono_salvato;
    if (t.europeo_salvato != 0)
        ui::app().form<Form1>().eur_Click();
    else
        ui::app().form<Form1>().usa_Click();
    s.campo_modificato = 0;
}

// The main window's formula box and register boxes show the level of its
// level box again after a formula file was loaded.
void mostra_formule_caricate() {
    Shared& s = sh();
    Form1& f = ui::app().form<Form1>();
    const double l = rt::val(f.c("livel").text());
    const int livello = l >= 0 && l <= 10 ? static_cast<int>(l) : s.livello;
    s.caricamento_formule = -1;
    dialoghi::mostra_livello(f, livello);
    s.caricamento_formule = 0;
}

// A formula file into the level named by the line's argument (above 10:
// level 10). False when the level is below 0 or the file was refused.
bool carica_formule(const std::string& file, const std::string& numero) {
    scrivi_tape(testo(8500) + " on level " + numero);
    double v = rt::val(numero);
    if (v > 10) v = 10;
    const double livello = rt::round_even(v);
    if (!(livello >= 0 && livello <= 10)) return false;
    if (!file_formule::carica(nativo(file), static_cast<int>(livello))) return false;
    mostra_formule_caricate();
    return true;
}

// A saved state: read whole or not at all.
bool carica_stato(const std::string& file) {
    scrivi_tape(testo(8500));
    const int prima = ui::app().mouse_pointer;
    ui::app().mouse_pointer = 11;
    const bool fatto = stato::carica_95d(nativo(file));
    ui::app().mouse_pointer = prima;
    return fatto;
}

void carica(LineaReplay& l) {
    Shared& s = sh();
    Tape& t = ui::app().form<Tape>();
    const std::string file = s.testo_lungo;
    const std::string tipo = rt::lcase(rt::right(file, 3));
    if (tipo != "prg" && tipo != "95d" && tipo != "fml") {
        ui::app().form<Form1>().inizializzazione();
        return;
    }
    if (s.tape_acceso == -1) {
        scrivi_tape(testo(8500));
        for (const std::string& pezzo : pezzi_percorso(file, 24))
            scrivi_tape(pezzo);
    }
    if (tipo != "prg") {
        // A file that cannot be loaded ends the run as an unexpected error;
        // what was loaded before stays.
        const bool fatto = tipo == "95d" ? carica_stato(file) : carica_formule(file, l.argomento);
        if (!fatto) rt::raise(rt::kPathFileAccess);
        ui::app().form<Form1>().inizializzazione();
        return;
    }
    FileProgrammi& f = file_programmi();
    f.pra.chiudi();
    f.prb.chiudi();
    const bool caricato =
        carica_programma(file_lavoro(svc::get().paths->program_folder()), nativo(file));
    t.apri_programma();
    if (!caricato) rt::raise(rt::kPathFileAccess);
    s.colore_carta_attuale = s.colore_carta_prog;
    ui::Control& barra = t.c("VScroll1");
    s.salta_scorrimento = -1;
    barra.max = std::max(0, static_cast<int>(s.numero_linee) - 1);
    barra.set_value(barra.max);
    t.prog_in();
    t.striscie();
    ricarica_commento();
    s.apertura_da_tape = 0;

    const std::string arg = rt::trim(l.argomento);
    if (arg == "run") {
        scrivi_tape("run");
        ripristina_modi(t);
        s.riga_avvio = 2;
        s.avvio_da_riga = -1;
        t.esito_caricamento = 2;
    } else if (arg.size() == 1 && record_lettera(arg[0]) != 0) {
        ripristina_modi(t);
        const int record = record_lettera(arg[0]);
        s.valore_intestazione = f.pra.leggi(record);
        const std::int32_t h =
            intestazione(f.pra, record, static_cast<std::int64_t>(s.numero_linee));
        if (h == kNessunSottoprogramma) {
            s.esecuzione_in_corso = 0;
            s.modo_scrittura = 0;
            s.errore_programma = -3802;
            return;
        }
        s.riga_avvio = static_cast<float>(h + 2);
        s.avvio_da_riga = -1;
        scrivi_tape("run subroutine " + arg);
        t.esito_caricamento = 2;
    } else {
        // "stop", and letters that name no subprogram: load only.
        t.esito_caricamento = 1;
    }
}

std::string elenco_file(const LineaReplay&) {
    return "file:";
}

std::string elenco_carica(const LineaReplay& l) {
    const std::string a = rt::trim(l.argomento);
    std::string r = testo(8500);
    if (a == "95d") return r;
    if (a == "run") return r + " and run";
    if (a == "stop") return r + " and stop";
    if (a.size() == 1 && a[0] >= 'A' && a[0] <= 'N') return r + " and run Sub " + a;
    return r + " on level " + a;
}

constexpr RigaReplay kRighe39[] = {
    {"form39.file1", percorso, Confronto::nome, elenco_file},
    {"form39.carica", carica, Confronto::nome, elenco_carica},
    {"form39.appdir", nullptr, Confronto::nome,
     [](const LineaReplay&) { return std::string("Open"); }},
};

}  // namespace

void registra_replay_dialoghi(TabellaReplay& t) {
    t.registra("form39", kRighe39);
    registra_replay_apri(t);
}

}  // namespace calc
