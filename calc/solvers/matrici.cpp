/*
 * Computes with 3x3 matrices (determinant, adjugate inverse, product, Cramer's rule) and builds
 * the fixed-width rows of the matrix and systems windows. Cramer's rule passes its determinant and
 * each solution through f, so a value that is not finite raises the runtime's overflow error
 * instead of being returned. Every row is four cells of 28 characters, each made by right-aligning
 * trimmed text with a_destra.
 */
#include "calc/solvers/matrici.h"

#include <cmath>

#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc::matrici {

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte letter counts
// once and the padding below stays aligned.
std::size_t caratteri(std::string_view t) {
    std::size_t n = 0;
    for (unsigned char ch : t)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

// The trimmed text right-aligned in `larghezza` columns; a longer text keeps
// its first characters.
std::string a_destra(std::string_view testo, std::size_t larghezza) {
    std::string t = rt::trim(testo);
    std::size_t n = caratteri(t);
    if (n >= larghezza) return rt::left(t, larghezza);
    // For example, "12" in 24 columns gets 22 leading blanks.
    return std::string(larghezza - n, ' ') + t;
}

double f(double v) {
    if (!std::isfinite(v)) rt::raise(rt::kOverflow);
    return v;
}

}  // namespace

double determinante(const Matrice& m) {
    const double a0 = m[0][0], b0 = m[0][1], c0 = m[0][2];
    const double a1 = m[1][0], b1 = m[1][1], c1 = m[1][2];
    const double a2 = m[2][0], b2 = m[2][1], c2 = m[2][2];
    return a0 * b1 * c2 + b0 * c1 * a2 + c0 * b2 * a1 - c0 * b1 * a2 - c1 * b2 * a0 - c2 * a1 * b0;
}

// Entry (i, j) is the signed cofactor of element (j, i) over d; for example, r[0][1] = (b2 c0 - b0
// c2) / d is the cofactor of a1. A d of 0 gives entries that are not finite.
Matrice inversa(const Matrice& m, double d) {
    const double a0 = m[0][0], b0 = m[0][1], c0 = m[0][2];
    const double a1 = m[1][0], b1 = m[1][1], c1 = m[1][2];
    const double a2 = m[2][0], b2 = m[2][1], c2 = m[2][2];
    Matrice r;
    r[0][0] = (b1 * c2 - b2 * c1) / d;
    r[0][1] = (b2 * c0 - b0 * c2) / d;
    r[0][2] = (b0 * c1 - c0 * b1) / d;
    r[1][0] = (a2 * c1 - a1 * c2) / d;
    r[1][1] = (a0 * c2 - a2 * c0) / d;
    r[1][2] = (a1 * c0 - a0 * c1) / d;
    r[2][0] = (a1 * b2 - a2 * b1) / d;
    r[2][1] = (a2 * b0 - a0 * b2) / d;
    r[2][2] = (a0 * b1 - a1 * b0) / d;
    return r;
}

Matrice prodotto(const Matrice& y, const Matrice& x) {
    Matrice r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = y[i][0] * x[0][j] + y[i][1] * x[1][j] + y[i][2] * x[2][j];
    return r;
}

bool finita(const Matrice& m) {
    for (const auto& riga : m)
        for (double v : riga)
            if (!std::isfinite(v)) return false;
    return true;
}

Sistema cramer(const Matrice& m, const std::array<double, 3>& d) {
    Sistema s;
    s.determinante = f(determinante(m));
    // With a zero determinant x, y and z keep their default 0, and nothing is divided.
    if (s.determinante == 0) return s;
    const double a0 = m[0][0], b0 = m[0][1], c0 = m[0][2];
    const double a1 = m[1][0], b1 = m[1][1], c1 = m[1][2];
    const double a2 = m[2][0], b2 = m[2][1], c2 = m[2][2];
    const double d0 = d[0], d1 = d[1], d2 = d[2];
    const double D = s.determinante;
    // Each numerator is the determinant with one column replaced by d, expanded along row 0:
    // column a for x, b for y, c for z.
    s.x = f((d0 * (b1 * c2 - b2 * c1) - b0 * (d1 * c2 - d2 * c1) + c0 * (d1 * b2 - d2 * b1)) / D);
    s.y = f((a0 * (d1 * c2 - d2 * c1) - d0 * (a1 * c2 - a2 * c1) + c0 * (a1 * d2 - a2 * d1)) / D);
    s.z = f((a0 * (b1 * d2 - b2 * d1) - b0 * (a1 * d2 - a2 * d1) + d0 * (a1 * b2 - a2 * b1)) / D);
    return s;
}

std::string cella_valore(std::string_view testo, char colonna) {
    // 24 columns + " " + tag + "| " make 28 characters.
    return a_destra(testo, 24) + " " + colonna + "| ";
}

std::string cella_vuota() {
    return std::string(25, ' ') + " | ";
}

std::string cella_testo(std::string_view testo) {
    return a_destra(testo, 25) + " | ";
}

std::string cella_tasto(std::string_view testo, std::string_view sigla, bool taglia) {
    std::string t = a_destra(testo, 22) + std::string(sigla);
    return taglia ? rt::left(t, 25) + " | " : t;
}

std::string riga_griglia(const std::array<std::string, 3>& c) {
    // 15 blanks + "display MA | " (13 characters) fill the first 28-character cell; riga_stack
    // does the same with 17 blanks and "stack MA | ".
    return std::string(15, ' ') + "display MA | " + cella_valore(c[0], 'a') +
           cella_valore(c[1], 'b') + cella_valore(c[2], 'c');
}

std::string riga_tasto_ma(std::string_view testo) {
    return cella_tasto(testo, " Mat| ", true) + cella_vuota() + cella_vuota() + cella_vuota();
}

std::string riga_risultato(std::string_view testo, const std::array<std::string, 3>& c) {
    return cella_testo(testo) + cella_valore(c[0], 'a') + cella_valore(c[1], 'b') +
           cella_valore(c[2], 'c');
}

std::string riga_stack(const std::array<std::string, 3>& c) {
    return std::string(17, ' ') + "stack MA | " + cella_valore(c[0], 'a') +
           cella_valore(c[1], 'b') + cella_valore(c[2], 'c');
}

std::string riga_vuota() {
    return cella_vuota() + cella_vuota() + cella_vuota() + cella_vuota();
}

std::string riga_determinante(std::string_view visual_m) {
    return cella_testo(visual_m) + cella_vuota() + cella_vuota() + cella_vuota();
}

std::string riga_equazione(const std::array<std::string, 4>& c) {
    return cella_valore(c[0], 'a') + cella_valore(c[1], 'b') + cella_valore(c[2], 'c') +
           cella_valore(c[3], 'd');
}

std::string riga_soluzione(std::string_view testo, const std::array<std::string, 3>& xyz) {
    // Left uncut, 22 columns + " Sis| " (6 characters) are 28; each solution cell is 21 columns +
    // " = xN" + "| ", also 28.
    std::string r = cella_tasto(testo, " Sis| ", false);
    for (int i = 0; i < 3; ++i)
        r += a_destra(xyz[i], 21) + " = x" + std::to_string(i + 1) + "| ";
    return r;
}

}  // namespace calc::matrici
