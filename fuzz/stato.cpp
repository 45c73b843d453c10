// The state file as the main window and every tool window read their
// records of it. A state a window accepted goes back into the file at exit:
// written so, it must be accepted again. The windows' readers go through
// thousands of records: the slow path; the record decoders under them run
// on every input.
#include <cstdint>
#include <cstdlib>

#include "calc/complexvec/record_cv.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "calc/solvers/stato_equazioni.h"
#include "calc/solvers/stato_matrici.h"
#include "calc/solvers/stato_triangoli.h"
#include "fuzz/comune.h"

using namespace calc;

namespace {

// Reads `s` from `file`; when it is accepted, writes it into a copy of the
// file and reads that back.
template <class S, class Leggi, class Scrivi>
void finestra(const rt::RecordBuffer& file, Leggi leggi, Scrivi scrivi) {
    S s;
    if (!leggi(file, s)) return;
    rt::RecordBuffer copia(file.record_length(), file.bytes());
    scrivi(copia, s);
    S t;
    if (!leggi(copia, t)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    fuzz::record_decodificati(dati, n, stato::kLunghezzaRecord);
    if (!fuzz::lento(dati, n, 64)) return 0;
    const rt::RecordBuffer file(stato::kLunghezzaRecord, rt::Bytes(dati, dati + n));

    Shared s;
    stato::Riservati r;
    if (stato::leggi(file, s, r)) {
        rt::RecordBuffer copia(file.record_length(), file.bytes());
        stato::scrivi(copia, s, r);
        Shared t;
        stato::Riservati q;
        if (!stato::leggi(copia, t, q)) abort();
    }

    finestra<triangoli::StatoTriangoli>(
        file, [](auto& f, auto& s) { return triangoli::leggi(f, s); },
        [](auto& f, auto& s) { triangoli::scrivi(f, s); });
    finestra<matrici::StatoMatrici>(
        file, [](auto& f, auto& s) { return matrici::leggi(f, s); },
        [](auto& f, auto& s) { matrici::scrivi(f, s); });
    finestra<matrici::StatoSistemi>(
        file, [](auto& f, auto& s) { return matrici::leggi(f, s); },
        [](auto& f, auto& s) { matrici::scrivi(f, s); });
    finestra<equazioni::StatoEquazioni>(
        file, [](auto& f, auto& s) { return equazioni::leggi(f, s); },
        [](auto& f, auto& s) { equazioni::scrivi(f, s); });
    finestra<stato::RecordCv>(
        file, [](auto& f, auto& s) { return stato::leggi_cv(f, s); },
        [](auto& f, auto& s) { stato::scrivi_cv(f, s); });
    finestra<stato::RecordVe>(
        file, [](auto& f, auto& s) { return stato::leggi_ve(f, s); },
        [](auto& f, auto& s) { stato::scrivi_ve(f, s); });
    return 0;
}
