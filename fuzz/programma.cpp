// The program files as the Tape window reads them: a saved program X.prg,
// X.pr1, X.txt loaded over the working files (or, when refused, the same
// bytes as prog.pra, prog.prb and prog.txt themselves), then the program
// view opened, scrolled and listed through the line translator. Input: one
// byte for the scroll position, then the three files (pieces).
#include <algorithm>
#include <cstdint>

#include "calc/tape/archivio.h"
#include "fuzz/comune.h"
#include "fuzz/finestre.h"

using namespace calc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 1) return 0;
    fuzz::Finestre& w = fuzz::finestre();
    Shared& s = sh();
    if (s.vista_programma == -1) w.t->c("prog").click();  // back to the tape: files closed

    auto p = fuzz::pezzi(dati + 1, n - 1, 3);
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
