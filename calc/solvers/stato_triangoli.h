#pragma once
// State-file records of the triangle window: 2322 to 2350 (the triangle) and
// 2830 to 3034 (the polygon panel). Integers 2 bytes, Doubles 8, the angles
// x and y single precision, the options tagged 16-bit values, texts 25
// characters padded with blanks.
#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/records.h"

namespace calc::triangoli {

inline constexpr int kPrimoPoligono = 2830;  // pannello_pol

struct StatoTriangoli {
    std::int16_t radianti_tri = 0;
    double fattore_tri = 0;
    double valore_tri = 0;
    std::string testo_tri;  // read back untrimmed
    std::int16_t combinazione = 0;
    std::int16_t decimali_tri = 0;
    double altezza_h = 0, lato_a = 0, lato_b = 0, lato_c = 0;
    float angolo_x = 0, angolo_y = 0;
    std::string testo_errato;               // read back untrimmed
    std::array<std::int16_t, 5> opzioni{};  // -1 selected
    std::array<std::string, 3> caselle{};
    std::array<std::string, 8> risultati{};  // latoa Latob Latoc angx angy angz altezza area
    std::int16_t pannello_pol = 0;
    std::int16_t contatore_pol = 100;
    std::string area_pol;  // plain decimal text, or empty
    std::array<double, 101> angoli_pol{}, lati_pol{};
};

void scrivi(rt::RecordBuffer& file, const StatoTriangoli& s);
// Records an older, shorter file does not reach keep the values of `s`; a
// value out of its range (radianti_tri 0 or 1, combinazione 0 to 4,
// decimali_tri 0 to 15, contatore_pol 0 to 100, flags -1 or 0, numbers not
// finite, an option record that is no tagged integer) refuses the file.
bool leggi(const rt::RecordBuffer& file, StatoTriangoli& s);

}  // namespace calc::triangoli
