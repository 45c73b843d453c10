// The formulas file quorvant.fml: read, written again and read back, every
// formula, box and lower register must come back unchanged.
#include <cstdint>
#include <cstdlib>

#include "calc/engine/formulas_file.h"
#include "calc/engine/shared.h"

using namespace calc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    Shared s;
    formule_file::leggi_contenuto(rt::Bytes(dati, dati + n), s);
    Shared t;
    formule_file::leggi_contenuto(formule_file::contenuto(s), t);
    if (t.formule != s.formule || t.caselle != s.caselle ||
        t.registri_inferiori != s.registri_inferiori)
        abort();
    return 0;
}
