#pragma once
// The formula panel's texts and settings as the evaluator takes them, for
// the "=" and for the windows that drive the formula point by point.
#include <memory>
#include <string>

#include "calc/formula/valutatore.h"

namespace calc {

class Form1;
class PannelloFormula;

// The main window's formula panel part (registered by registra_formula).
std::unique_ptr<PannelloFormula> crea_pannello(Form1& principale);

namespace formula {

// The current level of the panel: the formula box, the boxes, their working
// copies, the lower registers and the check flags.
Livello livello_corrente(Form1& f);
// The stack, the memories and the angle unit (D.MMSS when the unit is
// degrees and the menu item "grna" is checked).
Ambiente ambiente_corrente(Form1& f, bool driver);

// Puts what an evaluation learnt (working copies, check flags) back into
// the panel's state.
void conserva_livello(const Livello& lv);

// Checks and expands the current formula once, register 0 left open, for a
// window that then evaluates it point by point with Espansa::valuta. The
// registers it evaluated stay evaluated in the panel.
Esito prepara_formula_corrente(Form1& f, Espansa& out);

// The description of a run-time error number in the current language, as
// the unexpected-error boxes of the panel's windows show it after the number.
std::string descrizione_errore(int numero);

}  // namespace formula
}  // namespace calc
