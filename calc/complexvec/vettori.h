#pragma once
// Vectors and quaternions of the vector window: the cartesian and spherical
// forms in the calculator's angle unit, the entry conversion, the degree-
// minute-second display of an angle, the four vector operations and the
// quaternion algebra. Pure logic: no controls.
#include <array>
#include <optional>

namespace calc::ve {

// Three components: cartesian x, y, z or spherical R, azimuth, polar angle.
using Terna = std::array<double, 3>;
// Four parts s, i, j, k.
using Quaterna = std::array<double, 4>;

// The angle unit: `fattore` is one unit in radians (1 or pi/180).
struct Unita {
    double fattore = 1;
    double mezzo_giro() const;  // H: 180 or pi
};
double pi_180();  // pi/180 with pi = 4 arctan(1)

// The spherical form of a cartesian vector that is not the zero vector:
// R, azimuth in 0 <= beta < a full turn, polar angle from the z axis.
Terna sferica(const Terna& c, const Unita& u);
// Spherical to cartesian; R = 0 gives the zero vector.
Terna cartesiana(const Terna& s, const Unita& u);
// The entry's conversion to spherical form: a vector in the x-z plane with
// negative x keeps azimuth 0 and takes a negative R. On the z axis (or so
// near it that its distance from the axis is mere rounding) the azimuth is
// the direction of (x, y), a quarter turn when both are 0, and R the length.
// The zero vector stays as it is.
Terna sferica_immessa(const Terna& c, const Unita& u);

// Degree-minute-second display of an angle: whole degrees (negative angles
// round down), whole minutes and whole seconds; `e` is the rounding guard
// of the seconds (5e-11 for the azimuth, 5e-9 for the polar angle).
struct Dms {
    double gradi = 0, primi = 0, secondi = 0;
};
Dms mostra_dms(double a, double e);

// The four operation keys (tasti_vettori): Vettoriale, the vector product
// E x P; Scalare, the scalar product; Meno, the difference P - E; Piu, the sum
// E + P. E is the entry, P stack level 0, both
// in the window's form. An operand of length 0 in polar form is the zero
// vector; a zero result in polar form is placed as (0, 0, 0).
struct RisultatoVe {
    Terna livello0{};
    bool scalare = false;  // the scalar product: the second and third boxes show plain texts
};
RisultatoVe operazione(int tasto, const Terna& e, const Terna& p, bool polare, const Unita& u);

// Quaternion algebra (Hamilton product, entry on the left).
Quaterna prodotto(const Quaterna& e, const Quaterna& p);
// The inverse; nothing for the zero quaternion.
std::optional<Quaterna> inverso(const Quaterna& e);
// P times the inverse of E; nothing when E is zero.
std::optional<Quaterna> quoziente(const Quaterna& p, const Quaterna& e);
Quaterna somma(const Quaterna& e, const Quaterna& p);
Quaterna differenza(const Quaterna& p, const Quaterna& e);
// Four-dimensional scalar product as (s, 0, 0, 0).
Quaterna scalare(const Quaterna& p, const Quaterna& e);

}  // namespace calc::ve
