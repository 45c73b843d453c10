#pragma once
// The graph window: plots the current level's formula between typed limits
// (overlaid when asked, at four precisions, stoppable), searches its zeros one
// by one into the formula panel's register boxes when both y limits are zero,
// and in fitting mode fits four models to typed or pasted points, draws the
// best one and cycles through the others. Each point is evaluated by the
// formula panel with w's working copy set to it, with an event-loop turn after
// each point. Every control records its program line and writes its tape line.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/formula/grafico.h"
#include "calc/formula/regressione.h"
#include "calc/formula/zeri.h"
#include "platform/ui/form.h"

namespace calc {

class Form34;

// One run of the plot as the printed page sees it: the window's boxes, how
// far the run got and what it drew. The window hands it to its printing hook
// at the end of every run, whether "Stampa" is ticked or not.
struct CorsaStampa {
    bool stampa = false;        // "Stampa" is ticked
    bool sovrapponi = false;    // "Sovrapponi" is ticked
    bool tieni_pagina = false;  // the box that keeps the page open is ticked
    bool adattamento = false;   // fitting mode
    // The run went straight on with a zero search: no grid, no new series.
    bool zero_successivo = false;
    // x(min) and x(max) were both empty when the grid was drawn.
    bool x_vuoti = false;
    // Fitting mode: the run fitted the points anew, whether or not the fit
    // succeeded; not for a cycle to the next model.
    bool adattato = false;
    // The run reached its curve (limits held, or a fit or a next model shown).
    bool tracciato = false;
    // The run reached its common end: not after a zero was found, nor after
    // a failed fit.
    bool fine = true;
    formula::Limiti limiti;
    std::vector<formula::Disegno> curva;  // the plot's strokes as drawn, points included
    std::vector<formula::Punto> punti;    // fitting mode: the data points fitted
    std::string formula;                  // the formula box's text
    std::string precisione;               // fitting mode: the r squared shown
    std::vector<std::string> registri;    // the register boxes A, B, C, D, F, G, H
    double altezza_testo = 195;           // height of "iLg)" in the window's font, twips
};

class Form34 : public ui::Form {
  public:
    Form34();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    void Form_KeyDown(int& key_code, int shift) override;
    void ling34();
    void grat();
    void scala();

    void mostra_Click();
    void interrompi_Click();
    void chiudi_Click();
    void prossima_Click();
    void appross_Click();
    void fun_su_Click();
    void fun_giu_Click();
    void canc_tutto_Click();
    void incollax_Click();
    void incollay_Click();
    void scambio_Click();
    void Command1_Click();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void precis_Click();
    void precis1_Click();
    // The six value boxes: x_minimo, x_massimo, y_minimo, y_massimo,
    // valorex, valorey.
    void casella_Change();
    void casella_GotFocus(const std::string& nome);
    void casella_LostFocus(const std::string& nome);

    // The formula panel's graph key: loads the window beside the main window,
    // clear of the other open windows, with the counter at "1" and shows it.
    static void apri();

    // The printed page's hooks, set to the plot's printed page on the
    // printer service: `stampa` is told each run at its end; `chiudi_pagina`
    // ends a kept page ("S"). Unset, nothing is printed.
    static std::function<void(Form34&, const CorsaStampa&)> stampa;
    static std::function<void(Form34&)> chiudi_pagina;

    // Plot limits of the last check (or of the fitted points).
    double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    std::int16_t stop_grafico = 0;
    // Elements 2 to 120: the data points of fitting mode (point k in k + 1).
    std::array<double, 121> punti_x{}, punti_y{};
    std::int16_t posizione_punto = 0, contatore = 0;
    std::array<formula::Modello, 4> modelli{};
    std::int16_t modello_successivo = 0, scambio_attivo = 0;
    // -1: the next mostra continues the zero search.
    std::int16_t zero_successivo = 0;
    // A zero was shown and prossima may look for the next one.
    bool zero_mostrato = false;
    // What the printed page keeps while the window is loaded: the colour of
    // the next curve (black until a title), the curves of the series and the
    // page y of the next legend row. The printing hook reads and updates them.
    std::int32_t colore_stampa = 0;
    std::int16_t conta_colori = 0;
    std::int16_t riga_legenda = 0;

  private:
    void esegui_mostra();
    void adattamento();
    // The plot loop over the current limits; false when it ended on a
    // formula that cannot be evaluated.
    void ciclo(bool in_adattamento);
    void cerca_zeri(bool fresca);
    void zero_trovato(double x);
    void fine_ricerca();
    void fine_corsa();
    void fine_imprevista(int numero);
    // One point: w's working copy set to x, the formula evaluated.
    formula::Esito punto(double x);
    // Program and tape lines of a control.
    void righe(const std::string& programma, const std::string& tape);
    void mostra_punto();
    // The run's description handed to the printing hook.
    void chiudi_corsa(bool fine);
    CorsaStampa corsa_;
    std::optional<formula::RicercaZeri> ricerca_;
    bool scaricata_ = false;
};

}  // namespace calc
