#pragma once
// Triangles from three known values in five combinations, polygons from
// their sides and angles, the triangle window's number formatter and its
// tape cells. Numbers in, numbers and texts out.
#include <array>
#include <string>
#include <string_view>

namespace calc::triangoli {

// Geometry: the base b runs from X to Y; side a joins X and Z, side c Y and
// Z; x at X, y at Y, z at Z; h the height from Z onto b.
struct Triangolo {
    double a = 0, b = 0, c = 0, h = 0;
    float x = 0, y = 0;  // angles in the window's unit, single precision
};

// The five combinations of the input boxes 1, 2, 3.
enum Combinazione { bxy = 0, bxa = 1, bca = 2, bha = 3, bxh = 4 };

struct Esito {
    bool ok = false;
    // Boxes rejected ("Errato"): bit 0 box 1, bit 1 box 2, bit 2 box 3.
    int rifiutate = 0;
    // An arithmetic failure (a value that is not finite).
    bool errore = false;
    Triangolo t;
};

// The half-turn of the unit: 180 in degrees, pi (4 arctan 1) in radians.
double mezzo_giro(bool radianti);
// From the unit to radians: pi/180 in degrees, 1 in radians.
double fattore(bool radianti);

// Solves a triangle from the three box values (already read as numbers).
Esito risolvi(int combinazione, double v1, double v2, double v3, bool radianti);

// z = H - x - y from the single-precision angles.
double angolo_z(const Triangolo& t, bool radianti);

// The window's formatter: `d` decimals (0 to 15) in the fixed form, the
// scientific form beyond the thresholds (see the window's description);
// `decimali` is the main display's number of decimals, which sets the small
// end of the fixed form.
std::string formatta(double v, int d, int decimali, bool scientifico);

// Plain decimal text of a value: "." as decimal point and a leading blank
// when not negative.
std::string testo_semplice(double v);
std::string testo_semplice(float v);

// Tape cells of the window (28 characters).
std::string cella_operazione(std::string_view testo, std::string_view sigla);  // " TR| "
std::string cella_valore(std::string_view testo, std::string_view etichetta);  // " lb |" or " h |"
std::string cella_vuota();
// Box tags of the input line for a combination: box 2 and box 3.
std::array<const char*, 2> etichette_ingresso(int combinazione);

// Polygon ---------------------------------------------------------------------

struct Poligono {
    std::array<double, 101> lati{};    // 1..100 the sides, 0 the closing side
    std::array<double, 101> angoli{};  // 2..100 the angles, 0 and 1 working slots
};

struct EsitoPoligono {
    bool ok = false;  // false: "Error"
    double area = 0;
    bool chiusura = false;  // the last vertex took the closing side and angle
    double lato_chiusura = 0, angolo_chiusura = 0;
};

// Walks around the polygon; when it does not close, the last entered vertex
// takes the side and angle that close it and the walk runs again.
EsitoPoligono calcola_poligono(Poligono& p, bool radianti);

}  // namespace calc::triangoli
