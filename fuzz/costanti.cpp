// The constants file "Constants" as the constants window lists it.
#include "calc/units/costanti.h"

#include <cstdint>

using namespace calc::misure;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    const rt::Bytes file(dati, dati + n);
    (void)conteggio_costanti(file);
    // A width of 100 twips a character stands in for the window's font.
    const MisuraTesto misura = [](const std::string& t) { return 100.0 * t.size(); };
    for (const Costante& c : leggi_costanti(file))
        (void)linea_costante(c, misura);
    return 0;
}
