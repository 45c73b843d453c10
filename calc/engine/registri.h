#pragma once
// Registries through which the main window and the engine reach the windows
// of the folders above them (the Tape and its dialogs, the formula windows,
// the solvers, the complex and vector windows, the measures): opening a tool
// window by its key, a window by its name, each loaded window's language and
// colour routines, the start-up steps and the two parts of the main window
// that live above it (the formula panel and the Tape side).
//
// Each folder fills its rows from one function of its own; the program (and
// each test binary) calls those functions once, in order, before the first
// window is created. Nothing here knows a window type of a folder above.
//
// A key (a tool key of the main window, a window name, a colour target, the
// formula panel, the Tape side) takes one registration: a second one throws
// std::logic_error naming the key, a programming error that stops the start.
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "calc/engine/strumenti.h"
#include "platform/ui/application.h"
#include "platform/ui/placement.h"

namespace calc {

class Form1;
class PannelloFormula;
class LatoTape;

// A window opened at its stored place `posto`, or, without one, beside the
// main window and the windows already open.
void colloca(ui::Form& f, const std::optional<ui::Corner>& posto, const ui::Form& principale);

namespace registri {

// Opens the tool window of a main-window key at `posto` (the stored place,
// when there is one) beside `principale`, and shows it. The key's row of the
// table of tool keys (calc/engine/strumenti.h) gives it its tape text, its
// stored place and where the focus goes; the opener only loads, places and
// shows the window.
using ApriStrumento = void (*)(Form1& principale, const std::optional<ui::Corner>& posto);
// Registers the opener of the key named `tasto` in the table of tool keys
// ("Misure").
void registra_strumento(std::string_view tasto, ApriStrumento apri);
// Checks, once every folder has registered, that no two rows of `tabella`
// name one key, that each row got an opener and names a registered window,
// and that each opener got a row: a fault throws std::logic_error naming the
// key, and stops the start.
void verifica_strumenti(std::span<const strumenti::Strumento> tabella = strumenti::kStrumenti);
// The opener of main-window key `tasto`; nullptr when its row has none, or
// when the key opens no tool window.
ApriStrumento strumento(int tasto);

// A window known by its name ("Tape", "Form28", "Form40" ...): `carica`
// loads it at its first touch, `caricata` returns it when it is loaded and
// nullptr otherwise (touching nothing).
struct Finestra {
    ui::Form& (*carica)() = nullptr;
    ui::Form* (*caricata)() = nullptr;
};
void registra_finestra(std::string_view nome, Finestra finestra);
// The two functions for window type F.
template <class F>
Finestra finestra_di() {
    return {[]() -> ui::Form& { return ui::app().form<F>(); },
            []() -> ui::Form* { return ui::app().loaded_form<F>(); }};
}
// The window `nome`, loaded by this call if it was not; a name no folder
// registered is a programming fault (run-time error 5).
ui::Form& carica(std::string_view nome);
// The window `nome` when it is loaded; nullptr when it is not or when no
// folder registered it.
ui::Form* caricata(std::string_view nome);

// Groups of language routines, in the order a language change reaches them:
// the measures windows, the solvers, the complex and vector windows, the
// formula windows, then (run by the main window itself) its own helper
// windows, and last the Tape.
enum class GruppoLingua { misure, solutori, complessi, formula, tape };
inline constexpr int kGruppiLingua = 5;
// A routine that gives one window (when loaded) the current language. The
// routines of a group run in the order they were registered.
using RoutineLingua = void (*)();
void registra_lingua(GruppoLingua gruppo, RoutineLingua routine);
// Runs the routines of `gruppo`.
void esegui_lingua(GruppoLingua gruppo);
// Runs `routine` of window type F when such a window is loaded (touching
// nothing otherwise): a language or colour routine as the registries take it.
template <class F, void (F::*routine)()>
void se_caricata() {
    if (F* f = ui::app().loaded_form<F>()) (f->*routine)();
}

// The routine that repaints the window of colour target `bersaglio` (the
// colours window's targets) with the colours just chosen, when it is loaded.
void registra_colori(int bersaglio, void (*ridipingi)());
// Runs the routine of `bersaglio`; nothing when none was registered.
void esegui_colori(int bersaglio);

// A step of the start procedure, run before the settings are read (the file
// choosers of the windows that pick files through the dialogs). Steps run in
// the order they were registered.
void registra_passo_avvio(void (*passo)());
void esegui_passi_avvio();

// The main window's parts that live above it: the formula panel and the
// Tape side. Each main window creates its own part at construction.
using CreaPannello = std::unique_ptr<PannelloFormula> (*)(Form1& principale);
using CreaLatoTape = std::unique_ptr<LatoTape> (*)(Form1& principale);
void registra_pannello_formula(CreaPannello crea);
void registra_lato_tape(CreaLatoTape crea);
CreaPannello crea_pannello_formula();
CreaLatoTape crea_lato_tape();

}  // namespace registri
}  // namespace calc
