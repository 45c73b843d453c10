#pragma once
// The printed page of a plot. When printing is ticked, each run of the
// graph window's plot draws a second time on a printer page, at twice the
// picture's scale: a finer grid (40 by 40 cells), six axis labels per axis, a
// title, the data points of a fit, the curve and, under the grid, one legend
// row per curve with the formula and the register values. Overlaid curves
// share the page, each in the next colour of a fixed cycle, their legend rows
// one under the other; the page is sent at the end of a run unless it is kept
// open.
//
// The window describes each run in a `CorsaGrafico` and keeps a
// `StatoStampa` for as long as it is loaded; `stampa_grafico` does the rest.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/formula/grafico.h"
#include "calc/formula/regressione.h"
#include "platform/services/printer.h"

namespace calc::formula {

// What the page keeps between runs while the window is loaded.
struct StatoStampa {
    // The colour of the next printed curve and of its legend stroke
    // (0xBBGGRR); black until the first title.
    std::int32_t colore_stampa = 0;
    // Curves printed in the series, 0 to 4: picks the next colour.
    std::int16_t conta_colori = 0;
    // Page y of the next legend row.
    std::int16_t riga_legenda = 0;
};

// One run of the plot as the page sees it: the window's boxes, how far the
// run got, and what it drew.
struct CorsaGrafico {
    bool stampa = false;        // "Stampa" is ticked
    bool sovrapponi = false;    // "Sovrapponi" is ticked
    bool tieni_pagina = false;  // the box that keeps the page open is ticked
    bool adattamento = false;   // fitting mode

    // The run went straight on with a zero search: no grid, no new series.
    bool zero_successivo = false;
    // x(min) and x(max) were both empty when the grid was drawn: no page grid.
    bool x_vuoti = false;
    // Fitting mode: the run fitted the points anew (the title's place),
    // whether or not the fit succeeded; not for a cycle to the next model.
    bool adattato = false;
    // The run reached its curve: in function mode the limits held, in
    // fitting mode the fit succeeded or the next model was shown. Labels,
    // points and curve are printed only then.
    bool tracciato = false;
    // The run reached its common end (legend, next colour, end of the page):
    // not after a zero was found, nor after a failed fit.
    bool fine = true;

    Limiti limiti;                      // the limits the curve was drawn in
    std::vector<Disegno> curva;         // the plot's strokes, as traccia() made them
    std::vector<Punto> punti;           // fitting mode: the data points fitted
    std::string formula;                // the formula box's text
    std::string precisione;             // fitting mode: the r squared shown
    std::vector<std::string> registri;  // the register boxes a, b, c, d, f, g, h
    // The height of "iLg)" in the window's own font, in twips: the legend
    // rows' spacing. A line of the forms' 8-point sans serif font is 13
    // pixels high.
    double altezza_testo = 195;
};

// Prints what the run drew onto the page (beginning a document when none is
// open) and updates the state; only the state changes when printing is not
// ticked. Returns where the document went when the run ended it.
std::optional<svc::PrintOutcome> stampa_grafico(svc::Printer& stampante, const CorsaGrafico& corsa,
                                                StatoStampa& stato);

// Ends the page kept open ("S"): sends the open document, if any.
std::optional<svc::PrintOutcome> chiudi_pagina(svc::Printer& stampante);

// Page constants, in twips of the page's coordinates.
constexpr double kBordoPagina = -1800;  // left and top edges of the page's drawing
constexpr double kBordoTitolo = -1200;  // top edge while the title prints
constexpr std::int16_t kPrimaRigaLegenda = 5760;

}  // namespace calc::formula
