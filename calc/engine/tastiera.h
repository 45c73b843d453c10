#pragma once
// The keyboard of the main window as data: which key of the window a typed
// character or a pressed key presses, for the panel shown, the key state, the
// language and the leasing mode; and the walk of the cash-flow list with
// Home, End, Page Up and Page Down in FIN mode.
#include <array>
#include <optional>
#include <string>

#include "calc/engine/logica/stato_tasti.h"

namespace calc {

// What a character or a key does.
enum class Azione {
    nessuna,
    cifra,           // digit key Command1(indice)
    operazione,      // operation key tasto(indice)
    funzione,        // function key command5(indice)
    trigonometrica,  // TRI key command2(indice)
    numero_periodi,
    interesse,
    valore_attuale,
    movimenti_periodici,
    valore_futuro,
    anticipati,
    entra,
    compatta,            // "q": the main window's compact size
    carta_ridotta,       // "Q": the keyboard card reduced to its title bar
    guida,               // F1: the help file
    salva_stato,         // F2
    carica_stato,        // F3
    movimento_primo,     // Home in FIN mode
    movimento_ultimo,    // End
    movimenti_avanti,    // Page Up: ten movements on
    movimenti_indietro,  // Page Down: ten movements back
};

struct AzioneTastiera {
    Azione azione = Azione::nessuna;
    int indice = -1;
    // The character or key goes no further (to the focused control).
    bool scarta = false;
    bool operator==(const AzioneTastiera&) const = default;
};

struct ContestoTastiera {
    bool pannello_fun = false;  // the formula panel is shown
    StatoTasti stato = StatoTasti::Normale;
    std::string lingua = "it";
    int modo_leasing = 0;
    int ritorno_fin = 0;
    bool tastiera_aperta = false;  // the keyboard card is open
};

// A typed character (its Unicode code; 13 Enter, 8 backspace).
AzioneTastiera azione_carattere(int carattere, const ContestoTastiera& c);
// A pressed key (key codes of ui::key).
AzioneTastiera azione_tasto(int codice, const ContestoTastiera& c);
// Alt with a key (its key code) that the keyboard card lists for a key whose
// caption marks another letter or none: the card's meaning holds on the
// panel it names, before the captions' marks. Nothing for every other key.
AzioneTastiera azione_alt(int codice, const ContestoTastiera& c);

// The movement a walk of the list shows, from the movement c shown now (0
// when none); empty when the walk finds none (nothing changes then). The
// walk stays within 1 and the capacity.
std::optional<int> passo_lista(Azione passo, int c, const std::array<double, 601>& date_movimenti,
                               int max_movimenti);

}  // namespace calc
