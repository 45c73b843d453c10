#pragma once
// 3x3 matrices of the matrix window and the linear system of the systems
// window: the determinant by the rule of Sarrus, the inverse as the adjugate
// over the determinant, the product Y . X, Cramer's rule, and the tape rows
// both windows write. Numbers in, numbers and texts out.
#include <array>
#include <string>
#include <string_view>

namespace calc::matrici {

// Rows 0 (top) to 2, columns a, b, c.
using Matrice = std::array<std::array<double, 3>, 3>;

// a0 b1 c2 + b0 c1 a2 + c0 b2 a1 - c0 b1 a2 - c1 b2 a0 - c2 a1 b0, in this
// order.
double determinante(const Matrice& m);
// The inverse for a determinant d that is not 0.
Matrice inversa(const Matrice& m, double d);
// Y . X: row r, column j = Y(r, a) X(0, j) + Y(r, b) X(1, j) + Y(r, c) X(2, j).
Matrice prodotto(const Matrice& y, const Matrice& x);

// Three equations a x + b y + c z = d by Cramer's rule.
struct Sistema {
    double determinante = 0;
    double x = 0, y = 0, z = 0;
};
// `m` holds a, b, c of each row, `d` the right-hand sides. With a zero
// determinant only `determinante` is set. Raises rt::RuntimeError when a
// value is not finite.
Sistema cramer(const Matrice& m, const std::array<double, 3>& d);

// True when every element is finite.
bool finita(const Matrice& m);

// Tape cells (28 characters each). A text longer than its column keeps its
// first characters.
// A value cell: the trimmed text right-aligned in 24 columns, then " " + tag
// + "| " (tag "a", "b", "c", "d").
std::string cella_valore(std::string_view testo, char colonna);
// A blank cell: 25 blanks and " | ".
std::string cella_vuota();
// The trimmed text right-aligned in 25 columns and " | ".
std::string cella_testo(std::string_view testo);
// The key row's first cell of a window: the trimmed text right-aligned in
// 22 columns followed by `sigla` (" Mat| ", " Sis| "), cut to 25 characters
// when followed by " | " (`taglia`), else kept whole.
std::string cella_tasto(std::string_view testo, std::string_view sigla, bool taglia);

// Rows of the matrix window.
std::string riga_griglia(const std::array<std::string, 3>& celle);  // "display MA"
std::string riga_tasto_ma(std::string_view testo);
std::string riga_risultato(std::string_view testo, const std::array<std::string, 3>& celle);
std::string riga_stack(const std::array<std::string, 3>& celle);  // "stack MA"
std::string riga_vuota();
std::string riga_determinante(std::string_view visual_m);
// Rows of the systems window.
std::string riga_equazione(const std::array<std::string, 4>& celle);
std::string riga_soluzione(std::string_view testo, const std::array<std::string, 3>& xyz);

}  // namespace calc::matrici
