#pragma once
// The equation window's records of the state file: 2164 to 2321 and 2534,
// 25 bytes each, one value at the start of each record. Texts are 25
// characters padded with blanks (read back trimmed), flags and small numbers
// 2-byte integers, values, positions and visibilities (-1 or 0) Doubles.
#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/records.h"

namespace calc::equazioni {

// Caption, left position and visibility of an echo label (a letter or an
// exponent label has no stored caption).
struct EtichettaEco {
    std::string didascalia;
    double sinistra = 0;
    double visibile = 0;
};

struct StatoEquazioni {
    std::string testo_libero;    // 2164
    double reale_complesso = 0;  // 2165: real part of the last complex degree-16 root
    std::int16_t radice_scelta = 0;
    std::array<double, 5> radice_re{}, radice_im{}, copia_re{}, copia_im{};  // 1..4
    double immaginario_eq = 0, valore_eq = 0;
    std::string testo_eq;
    std::int16_t compatta = 0;
    std::int16_t coeff_invariato = 0;
    double coefficiente33 = 0, quoziente16 = 0;
    double z_re = 0, z_im = 0, prova_re = 0, prova_im = 0;
    double modulo_conv = 0, angolo_conv = 0, parte_re = 0, parte_im = 0;
    double modulo_p = 0, angolo_p = 0, modulo_d = 0, angolo_d = 0;
    double passo_re = 0, passo_im = 0;
    double somma_p_re = 0, somma_p_im = 0, somma_d_re = 0, somma_d_im = 0, somma_pp_re = 0,
           somma_pp_im = 0;
    std::int16_t verso_polare = 0, interrotto = 0, pannello_superiore = 0;
    std::array<std::string, 17> text6{}, text7{}, text8{};
    std::array<std::string, 5> coefficienti{};  // boxes a .. e
    // Label11, Label12, Label13, Label14, Label15, Label16, Label17, Label18,
    // Label19, Label23, Label24, Label25.
    std::array<EtichettaEco, 12> eco{};
    std::array<double, 3> mem_visibili{};    // mem2 .. mem4
    std::array<double, 7> copia_visibili{};  // copia1b, copia2a, copia2b, ... copia4b
    std::array<std::string, 4> sol{};        // sol1 .. sol4
    std::array<double, 4> sol_visibili{};
    std::array<double, 4> nomi_visibili{};  // primo .. quarto
    double label10_visibile = 0;
    double frame1_visibile = 0;
    double livello = 0;  // 2534
};

// Names of the echo labels in the order of StatoEquazioni::eco, and whether
// each has a stored caption.
inline constexpr std::array<const char*, 12> kEtichetteEco{
    "Label11", "Label12", "Label13", "Label14", "Label15", "Label16",
    "Label17", "Label18", "Label19", "Label23", "Label24", "Label25"};
bool eco_con_didascalia(int i);

inline constexpr int kPrimoRecord = 2164;
inline constexpr int kUltimoRecord = 2321;
inline constexpr int kRecordLivello = 2534;

// Writes the window's records; every other record of the buffer stays.
void scrivi(rt::RecordBuffer& file, const StatoEquazioni& s);
// Reads them. False, with `s` unchanged, when a record is missing or holds a
// value out of its range (radice_scelta 0 to 4, flags and visibilities -1 or
// 0, numbers finite, positions 0 to 32767 twips, the level 0 to 4).
bool leggi(const rt::RecordBuffer& file, StatoEquazioni& s);

}  // namespace calc::equazioni
