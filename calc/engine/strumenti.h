#pragma once
// The keys of the main window that open a tool window: one row per key, the
// one place that says which keys these are. A row names the key (as
// tasti::funzione names it), the window it opens (by the name its folder
// registers it under, registri::registra_finestra), the tag of its tape text,
// the settings keys of the window's stored place with their defaults, when
// the tape line is written and where the focus goes.
//
// The folder that owns the window registers its opener by the key's name
// (registri::registra_strumento("Misure", ...)). The dispatcher sends every
// key of this table to its opener, and the start checks that each row got
// exactly one opener and each opener a row (registri::verifica_strumenti).
// The tests press each key of this table and check that it opens the window
// the row names.
#include <string_view>

#include "calc/engine/logica/tasti.h"

namespace calc::strumenti {

// When the tape line of a tool-window key is written, relative to the steps
// that open the window.
enum class MomentoTape {
    dopo_mostrata,      // after the window is shown
    prima_posizione,    // before the window is placed
    prima_caricamento,  // before the window is loaded
};

struct Strumento {
    const char* nome;      // the key's name in tasti::funzione
    int tasto;             // its index in the command5 array
    const char* finestra;  // the window it opens, by its registered name
    const char* sigla;     // the tag of its tape text; nullptr: no tape line
    const char* chiave_top;
    const char* top;
    const char* chiave_left;
    const char* left;
    MomentoTape tape;
    bool fuoco_alla_finestra;  // false: the focus goes back to ENT
};

// The key's name and its index, written once.
#define QV_TASTO(nome) #nome, tasti::funzione::nome
inline constexpr Strumento kStrumenti[] = {
    {QV_TASTO(Misure), "Form28", " MIS", "MI_vert", "150", "MI_orr", "0",
     MomentoTape::dopo_mostrata, true},
    {QV_TASTO(Conversioni), "Form31", " CV", "CC_vert", "150", "CC_orr", "0",
     MomentoTape::dopo_mostrata, true},
    {QV_TASTO(Equazioni), "Form30", " EQ", "EQ_vert", "150", "EQ_orr", "0",
     MomentoTape::prima_posizione, true},
    {QV_TASTO(Sistemi), "Form6", " Sis", "SIS_vert", "150", "SIS_orr", "0",
     MomentoTape::dopo_mostrata, true},
    {QV_TASTO(Triangoli), "Form29", " TR", "TI_vert", "30", "TI_orr", "30",
     MomentoTape::dopo_mostrata, true},
    {QV_TASTO(Vettori), "Form36", " VE", "VE_vert", "150", "VE_orr", "0",
     MomentoTape::prima_caricamento, false},
    {QV_TASTO(Matrici), "Form5", " MA", "MAT_vert", "150", "MAT_orr", "0",
     MomentoTape::prima_caricamento, false},
    // The formula panel's keys for the systems and matrix windows write no
    // tape line.
    {QV_TASTO(SistemiPannello), "Form6", nullptr, "SIS_vert", "150", "SIS_orr", "0",
     MomentoTape::dopo_mostrata, true},
    {QV_TASTO(MatriciPannello), "Form5", nullptr, "MAT_vert", "150", "MAT_orr", "0",
     MomentoTape::dopo_mostrata, false},
};
#undef QV_TASTO

// The row of key `tasto`; nullptr when the key opens no tool window.
constexpr const Strumento* per_tasto(int tasto) {
    for (const Strumento& s : kStrumenti)
        if (s.tasto == tasto) return &s;
    return nullptr;
}

}  // namespace calc::strumenti
