// The program files as the Tape window reads them: a saved program X.prg,
// X.pr1, X.txt loaded over the working files (or, when refused, the same
// bytes as prog.pra, prog.prb and prog.txt themselves), then the program
// view opened, scrolled and listed through the line translator. Input: one
// byte for the scroll position, then the three files (pieces).
//
// On every input the program files are read as the view and the runner read
// them, without the window: the count and its check, the subprogram table,
// the continuation records, each line's name and argument. The load through
// the window, with its swap of the working files as a set, is the slow path.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "calc/tape/archivio.h"
#include "fuzz/comune.h"
#include "fuzz/finestre.h"

using namespace calc;

namespace {

void file_letti(const rt::Bytes& pra_bytes, const rt::Bytes& prb_bytes) {
    const std::string& c = fuzz::cartella_di_lavoro();
    fuzz::scrivi(c + "/letto.pra", pra_bytes);
    fuzz::scrivi(c + "/letto.prb", prb_bytes);
    FileProgramma pra, prb;
    pra.apri(c + "/letto.pra");
    prb.apri(c + "/letto.prb");
    const std::int64_t valido = conteggio_valido(pra);
    const std::int64_t linee = conteggio_sicuro(pra);
    // A valid count is the count; any other is the lines the file holds:
    // never more lines than records after the 31 before the first line.
    if (valido >= 0 && linee != valido) abort();
    if (linee < 0 || linee > std::max<std::int64_t>(pra.record_presenti() - 31, 0)) abort();
    const std::vector<bool> pezzo = linee_pezzo(pra, linee);
    if (static_cast<std::int64_t>(pezzo.size()) != linee) abort();
    for (int r = 2; r <= 13; ++r) {
        const std::int32_t h = intestazione(pra, r, linee);
        if (h != kNessunSottoprogramma && (h < 0 || h >= linee)) abort();
    }
    for (std::int64_t k = 0; k < linee; ++k) {
        const std::string_view grezza = pra.grezzo(32 + k);
        (void)analizza(grezza);
        (void)pezzi_di(grezza);
        (void)prb.leggi(32 + k);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 1) return 0;
    auto p = fuzz::pezzi(dati + 1, n - 1, 3);
    file_letti(p[0], p[1]);
    if (!fuzz::lento(dati, n, 64)) return 0;

    fuzz::Finestre& w = fuzz::finestre();
    Shared& s = sh();
    if (s.vista_programma == -1) w.t->c("prog").click();  // back to the tape: files closed
    const std::string salvato = fuzz::cartella_di_lavoro() + "/x.prg";
    fuzz::scrivi(salvato, p[0]);
    fuzz::scrivi(con_estensione(salvato, "pr1"), p[1]);
    fuzz::scrivi(con_estensione(salvato, "txt"), p[2]);
    const FileLavoro lavoro = file_lavoro(w.cartella);
    if (!carica_programma(lavoro, salvato)) {
        fuzz::scrivi(lavoro.pra, p[0]);
        fuzz::scrivi(lavoro.prb, p[1]);
        fuzz::scrivi(lavoro.txt, p[2]);
    }

    w.t->c("prog").click();
    if (s.vista_programma != -1) return 0;
    const auto linee = static_cast<std::int64_t>(s.numero_linee);
    ui::Control& barra = w.t->c("VScroll1");
    ui::app().dispatch([&] { barra.set_value(barra.max * dati[0] / 255); });
    const FileProgramma& pra = file_programmi().pra;
    if (pra.aperto()) {
        (void)linee_pezzo(pra, linee);
        for (int r = 2; r <= 13; ++r)
            (void)intestazione(pra, r, linee);
    }
    // The listing as the program's print writes it, line by line.
    ui::app().dispatch([&] {
        for (std::int64_t k = 0; k < std::min<std::int64_t>(linee, 300); ++k)
            (void)w.t->listato(k);
    });
    return 0;
}
