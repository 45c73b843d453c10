// The graph and integral work as the windows drive it, headless: every
// point through the formula panel's "=" of the main window (the whole
// evaluation, with its checks and its reports) followed by a turn of the
// event loop.
// - Full-width plots of tan(x) over -3..3 at the coarsest and the finest
//   step, drawn onto the plot's picture box; and the same with the printed
//   page on the recording printer.
// - Integral sample points: Simpson over [0, 1] with step 0.001 (1001
//   points) by the integral window's own key.
// - Zero searches: the first zero of x^2-2 from 0 to 5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/formula/form33.h"
#include "calc/formula/grafico.h"
#include "calc/formula/grafico_disegno.h"
#include "calc/formula/grafico_stampa.h"
#include "calc/formula/integrali.h"
#include "calc/formula/zeri.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

namespace fx = calc::formula;

// A picture box of the plot's size.
const ui::ControlSpec kFoglio[] = {
    {ui::Kind::Picture, "graf", -1, "", 0, 0, 4215, 2895},
};
class Foglio : public ui::Form {
  public:
    Foglio() : Form("Foglio") { build(kFoglio); }
};

// The main window with the formula panel open and `formula` in its box.
class Pannello {
  public:
    explicit Pannello(const std::string& formula) {
        fakes_ = svc::install_fakes();
        ui::app().reset();
        calc::reset_shared();
        rt::set_number_marks({",", "."});
        calc::Shared& s = calc::sh();
        calc::impostazioni::valori_iniziali(s);
        s.lingua = "it";
        s.decimali = 2;
        s.radianti = 1;
        s.fattore_angolo = 1;
        f_ = &ui::app().form<calc::Form1>();
        f_->show();
        f_->apri_f_Click();
        f_->c("display").set_text(formula);
    }
    ~Pannello() { ui::app().reset(); }
    calc::Form1& f() { return *f_; }

    // One point as the graph window evaluates it: x into register 0's
    // working text, "=", a turn of the loop; a failed x is a failed point.
    fx::Esito punto(double x) {
        calc::Shared& s = calc::sh();
        s.caselle_livello[0] = rt::trim(rt::str(x));
        f_->errore_formula = 0;
        f_->uguale_Click();
        ui::app().do_events();
        fx::Esito e;
        if (f_->errore_formula != 0) {
            e.tipo = fx::Tipo::controllo;
        } else if (s.codice_errore != 0) {
            s.codice_errore = 0;
            e.tipo = fx::Tipo::riduzione;
        } else {
            e.valore = f_->risultato_formula;
        }
        return e;
    }

    // The driver's run: the flags set for its length, the checks made anew.
    void inizio() {
        calc::Shared& s = calc::sh();
        s.formula_controllata[s.livello] = 0;
        s.caselle_controllate[s.livello][0] = 0;
        s.approssimazione = -1;
        s.errore_segnalato = -1;
    }
    void fine() {
        calc::Shared& s = calc::sh();
        s.approssimazione = 0;
        s.errore_segnalato = 0;
        s.caselle_livello[0] = "";
    }

  private:
    svc::Fakes fakes_;
    calc::Form1* f_ = nullptr;
};

// Full-width plots: argument 0 the coarsest step (about 112 points), 1 the
// finest (about 5556); argument `stampa` 1 also prints the page.
void BM_GraficoFinestra(benchmark::State& state) {
    Pannello p("tan(x)");
    ui::Control& graf = ui::app().form<Foglio>().c("graf");
    const bool fine = state.range(0) != 0;
    const bool stampa = state.range(1) != 0;
    const fx::Limiti l{-3, 3, -5, 5};
    const double h = fx::passo(fine, fine, l.x_max - l.x_min);
    auto stampante = std::make_shared<svc::FakePrinter>();
    fx::StatoStampa stato;
    long punti = 0;
    for (auto _ : state) {
        graf.cls();
        fx::disegna(graf, fx::griglia());
        p.inizio();
        fx::Tracciato t = fx::traccia(l, h, [&](double x) { return p.punto(x); });
        p.fine();
        fx::disegna(graf, t.disegni);
        punti += t.valutazioni;
        if (stampa) {
            fx::CorsaGrafico c;
            c.stampa = true;
            c.tracciato = true;
            c.limiti = l;
            c.curva = std::move(t.disegni);
            c.formula = "tan(x)";
            c.registri.assign(7, "");
            fx::stampa_grafico(*stampante, c, stato);
            stampante->documents.clear();
        }
    }
    state.counters["plots/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(punti), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GraficoFinestra)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The printed page alone, of a finest-step plot already made.
void BM_PaginaStampata(benchmark::State& state) {
    const fx::Limiti l{-3, 3, -5, 5};
    fx::Esito e;
    fx::Tracciato t = fx::traccia(l, fx::passo(true, true, 6), [&](double x) {
        e.valore = std::tan(x);
        return e;
    });
    fx::CorsaGrafico c;
    c.stampa = true;
    c.tracciato = true;
    c.limiti = l;
    c.curva = t.disegni;
    c.formula = "tan(x)";
    c.registri.assign(7, "1");
    svc::FakePrinter stampante;
    fx::StatoStampa stato;
    for (auto _ : state) {
        fx::stampa_grafico(stampante, c, stato);
        stampante.documents.clear();
    }
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaginaStampata);

// Integral sample points by the integral window's key: Simpson over [0, 1]
// with step 0.001.
void BM_IntegraleFinestra(benchmark::State& state) {
    Pannello p("sin(w)^2+w");
    long per_calcolo = 0;
    fx::integrale(fx::Regola::simpson, 0, 1, false, 0.001, [&](double) {
        ++per_calcolo;
        return fx::Esito{};
    });
    long punti = 0;
    for (auto _ : state) {
        p.f().command5_Click(calc::tasti::funzione::Integrale);
        calc::Form33* w = ui::app().loaded_form<calc::Form33>();
        if (!w) {
            state.SkipWithError("no integral window");
            break;
        }
        w->c("coeff_a").set_text("0");
        w->c("coeff_b").set_text("1");
        w->c("Option2").set_value(1);
        w->Option2_Click();
        w->c("intervallo").set_text("0.001");
        w->coeff_ok_Click();
        punti += per_calcolo;
    }
    if (std::fabs(calc::sh().stackx - (1 - std::sin(2.0) / 4)) > 1e-9)
        state.SkipWithError("wrong integral");
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(punti), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntegraleFinestra)->Unit(benchmark::kMillisecond);

// Zero searches as the graph window runs them: x^2-2 from 0 to 5.
void BM_ZeroFinestra(benchmark::State& state) {
    Pannello p("x^2-2");
    long valutazioni = 0;
    for (auto _ : state) {
        p.inizio();
        fx::RicercaZeri r(0, 5);
        fx::RicercaZeri::Risultato z = r.cerca([&](double x) { return p.punto(x); });
        p.fine();
        if (z.fine != fx::RicercaZeri::Fine::zero || std::fabs(z.x - std::sqrt(2.0)) > 1e-6) {
            state.SkipWithError("no zero");
            break;
        }
        valutazioni += z.valutazioni;
    }
    state.counters["searches/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(valutazioni), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZeroFinestra);

}  // namespace
