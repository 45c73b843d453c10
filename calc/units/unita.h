#pragma once
// The categories of the measures window and the conversion of the eleven
// categories whose units are fixed. Units are named by their 0-based position
// in the category's list; the tables below are the data the conversion
// reads, and converti() is the one function over them.
#include <optional>
#include <span>

namespace calc::misure {

enum Categoria : int {
    kLunghezza = 0,
    kArea = 1,
    kVolume = 2,
    kLiquidi = 3,
    kAridi = 4,
    kPeso = 5,
    kVelocita = 6,
    kTemperatura = 7,
    kLavoro = 8,
    kPotenza = 9,
    kPressione = 10,
    kNumeri = 11,
    kValute = 12,
    kAltro = 13,
};
inline constexpr int kCategorie = 14;
inline constexpr int kCategorieFisse = 11;  // 0 to 10 convert through converti()
inline constexpr int kUnitaTabella = 20;    // rows of a currency or user table

// What the window shows of a category: the text of its option's caption, and
// the texts of its units (base + i for i < numero; 0 for the two tables).
struct InfoCategoria {
    int didascalia;
    int base;
    int numero;
};
// The category with index 0 to 13 (anything else raises error 9).
const InfoCategoria& info_categoria(int categoria);

// A size given as m x 10^k: m times 10 raised to k, computed when it is used.
struct Misura {
    double m;
    int k = 0;
    double valore() const;
};

// A unit of a size-ruled category: its metric size, and its size within its
// group (gruppo -1: none).
struct Unita {
    Misura metrico;
    int gruppo = -1;
    double in_gruppo = 0;
};
// A pair whose factor does not follow the rule.
struct Eccezione {
    int da, a;
    double fattore;
};
// A cell of a full factor matrix: m x 10^k, or its reciprocal 1 / (m x 10^k).
struct Cella {
    double m;
    int k = 0;
    bool reciproco = false;
    double valore() const;
};

// The data of a category converted by sizes (0 to 6) or by a matrix (8 to
// 10); temperature (7) has formulas.
struct TabellaCategoria {
    std::span<const Unita> unita;
    std::span<const Eccezione> eccezioni;
    std::span<const Cella> matrice;  // numero x numero, row = from-unit
    int numero = 0;
};
const TabellaCategoria& tabella(int categoria);

// The factor of the pair i -> j (i != j) of a fixed category other than
// temperature: the listed exception, the matrix cell, or the rule (same
// group: group sizes, otherwise metric sizes).
double fattore(int categoria, int da, int a);

// valore_a for `valore` from unit `da` to unit `a` of a fixed category (0 to
// 10): the value itself for the same unit, else value x factor, or the
// temperature formula. Nothing when a position lies outside the list or the
// category is not a fixed one. The result may be non-finite; the caller
// decides what to show.
std::optional<double> converti(int categoria, int da, int a, double valore);

}  // namespace calc::misure
