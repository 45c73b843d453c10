#pragma once
// The measures window's program lines as the program runner replays them and
// as the listing shows them.
#include <string>
#include <string_view>

namespace calc {

class Form28;

// Runs the line `nome(argomento)` on the measures window, loading it unseen
// when it is not loaded. Returns false when the name is not one of the
// window's lines (nothing is done). An option, list position or key index
// outside its range raises run-time error 9, which stops the run.
bool esegui_linea_form28(std::string_view nome, std::string_view argomento);

// The listing text of a recorded line of the measures window: a key's caption
// and " mi", an option's caption, "stack x" ... for the register keys, text
// 118 or 121 and the unit at the recorded position. Empty for another line.
std::string testo_listato_form28(std::string_view nome, std::string_view argomento);

// The window at its stored place (MI_vert, MI_orr; defaults 150 and 0),
// loaded and left unseen, as the program statement "MI h" wants it.
Form28& carica_misure();
// The Tape key "MI": the window at its stored place, in the current language,
// shown; the statement "MI h" is recorded when a program is being written.
void apri_misure_da_tape();

}  // namespace calc
