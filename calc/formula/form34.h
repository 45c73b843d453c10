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

#include "calc/formula/grafico.h"
#include "calc/formula/regressione.h"
#include "calc/formula/zeri.h"
#include "platform/ui/form.h"

namespace calc {

class Form34;

// What the printed page is told while a run draws, when "Stampa" is ticked.
struct EventoStampa {
    enum Passo {
        griglia,      // the page grid, for `limiti`
        etichette,    // the page's axis labels, for `limiti`
        titolo,       // the title line (fitting: before the fit)
        segmento,     // a solid segment, picture twips (x0, y0)-(x1, y1)
        punteggiato,  // a dotted segment of the screen
        punto,        // a point of an overlaid curve
        cerchio,      // a data point of fitting mode, centre (x0, y0)
        legenda,      // the legend line at the end of a run
        fine_pagina,  // the page is sent
    };
    Passo passo = griglia;
    formula::Limiti limiti;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool adattamento = false;  // fitting mode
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

    // The formula panel's graph key: loads the window beside the main window
    // with the counter at "1" and shows it.
    static void apri();

    // The printed page's hook; unset, nothing is printed.
    static std::function<void(Form34&, const EventoStampa&)> stampa;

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
    // Printed page.
    std::int32_t colore_stampa = 0;
    std::int16_t conta_colori = 0;
    std::int32_t riga_legenda = 0;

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
    void invia(EventoStampa::Passo passo, double x0 = 0, double y0 = 0, double x1 = 0,
               double y1 = 0);
    bool stampando();
    bool fuoco_libero() const;
    std::optional<formula::RicercaZeri> ricerca_;
    bool scaricata_ = false;
};

}  // namespace calc
