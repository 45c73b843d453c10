#pragma once
// The texts of the keyboard card and of the About window: the card's four
// lists of keyboard commands (RPN or formula panel, Italian or the other
// languages), the About window's version line and its mail links.
#include <string>

namespace calc {

// Card text 1 to 4: 1 Italian RPN panel, 2 other languages RPN panel, 3
// Italian formula panel, 4 other languages formula panel. Lines end in CR LF;
// a command line is the key, a run of dots to column 13 and what it does.
std::string testo_scheda(int numero);

// Which of the four texts the card shows for a language and a panel.
int scheda_per(const std::string& lingua, bool pannello_fun);

// "Versione " and the three numbers, each with a blank in its sign place,
// then " (32 Bit)": 1.2.3 gives "Versione  1. 2. 3 (32 Bit)".
std::string riga_versione(int maggiore, int minore, int revisione);

// What an e-mail link opens: "mailto:", the address and the subject.
std::string testo_mail(const std::string& indirizzo);

}  // namespace calc
