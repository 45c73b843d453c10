/*
 * Builds the texts of the four keyboard cards (two for the RPN panel and two for the formula
 * panel, each in Italian or English), plus the version line and the mail link. Each card is a list
 * of key and action pairs that componi lays out line by line, filling the key out with dots to a
 * fixed column before the action. The two formula cards share one layout, filled from a
 * per-language TestiFormula. scheda_per picks the card number, and testo_scheda turns that number
 * into text.
 */
#include "calc/engine/logica/scheda_tasti.h"

#include <initializer_list>

#include "platform/runtime/numtext.h"

namespace calc {

namespace {

// One line of a card: a command (key and action), a heading (action empty and
// no key: the key text is the heading), a continuation of the previous
// action (key empty) or a blank line (both empty).
struct Riga {
    // Both texts are read as C strings and copied into std::string by componi, so an absent part
    // is written as the empty string.
    const char* tasto;
    const char* azione;
};

// The action starts after this many characters: 12 on the RPN panel's cards,
// 13 on the formula panel's.
constexpr std::size_t kColonnaRpn = 12;
constexpr std::size_t kColonnaFormula = 13;

// Every line ends in CR LF, including the last line and blank lines. At column 12, {"m", "Mem"}
// gives m, eleven dots, then Mem; a key that is already 12 or more characters long is followed
// directly by its action, with no dots.
std::string componi(std::initializer_list<Riga> righe, std::size_t colonna = kColonnaRpn) {
    std::string t;
    for (const Riga& r : righe) {
        std::string riga;
        const std::string tasto = r.tasto, azione = r.azione;
        if (!tasto.empty() && !azione.empty()) {
            riga = tasto;
            if (riga.size() < colonna) riga += std::string(colonna - riga.size(), '.');
            riga += azione;
        } else if (!tasto.empty()) {
            // A heading is the key text alone, with no dots or padding.
            riga = tasto;
        } else if (!azione.empty()) {
            // A continuation line pads with spaces to the column, so its action lines up under the
            // actions above it.
            riga = std::string(colonna, ' ') + azione;
        }
        t += riga + "\r\n";
    }
    return t;
}

// A blank line has both texts empty, so componi emits just CR LF for it.
const Riga kVuota{"", ""};

// The Italian RPN card. A line with an empty key carries the rest of the previous action, and
// uppercase entries with no action are section headings.
std::string testo_1() {
    return componi({
        {"RIDIMENSIONA", ""},
        {"q", "calcolatrice"},
        {"Q", "tastiera"},
        kVuota,
        {"Punto", "Virgola"},
        {"m", "Mem"},
        {"r", "Ric"},
        {"Del", "Can"},
        {"s", "CaS"},
        {"Invio", "Ent"},
        {"Alt+t", "TRI"},
        {"Alt+f", "FIN"},
        {"Alt+c", "CAL"},
        {"Alt+q", "Equazioni"},
        {"Alt+V", "N.ri"},
        {"", "complessi."},
        {"Alt+d", "dec"},
        {"Alt+m", "mem"},
        {"Alt+r", "reg"},
        {"Alt+o", "note"},
        {"U", "ULT"},
        {"G", "GIU"},
        {"x", "x-y"},
        {"Alt+y", "x^y"},
        {"Alt+e", "e^x"},
        {"Alt+x", "\u221Ax"},
        {"Alt+n", "Ln"},
        {"Alt+g", "Log"},
        {"Alt+/", "1/x"},
        {"%", "%"},
        {"D", "D%"},
        {"T", "%T"},
        {"F1", "Guida"},
        {"F2", "Salva"},
        {"F3", "Apri"},
        {"F4", "Copia"},
        {"F5", "Incolla"},
        {"n", "n"},
        {"i", "i"},
        {"a", "att"},
        {"p", "per"},
        {"f", "fut"},
        {"Alt+l", "Lea"},
        {"A", "ANT"},
        {"P", "POS"},
        {"Alt+a", "Amm"},
        kVuota,
        {"CALENDARIO", ""},
        {"d", "D/gg"},
        kVuota,
        {"FINANZIARIA", ""},
        {"d", "D/gg."},
        {"v", "Vers/prel"},
        {"Alt+a", "avanti"},
        {"Alt+i", "indietro"},
        {"i", "i"},
        {"Alt+u", "run"},
        {"Alt+s", "S"},
        kVuota,
        {"NR: COMPLESSI", ""},
        {"Alt+q", "ridimensiona"},
    });
}

// The English RPN card. Its lines and their order differ from the Italian card, so the two cards
// are kept as separate lists.
std::string testo_2() {
    return componi({
        {"MINIMIZE", ""},
        {"q", "Calculator"},
        {"Q", "Keyboard"},
        kVuota,
        {"m", "Mem"},
        {"r", "Rcl"},
        {"Del", "Can"},
        {"s", "CaS"},
        {"Invio", "Ent"},
        {"Alt+t", "TRI"},
        {"Alt+f", "FIN"},
        {"Alt+c", "CAL"},
        {"Alt+q", "Equations"},
        {"Alt+V", "Complex n."},
        {"Alt+d", "dec"},
        {"Alt+m", "mem"},
        {"Alt+r", "reg"},
        {"Alt+o", "note"},
        {"l", "Last"},
        {"w", "Down"},
        {"x", "x-y"},
        {"Alt+y", "y^x"},
        {"Alt+e", "e^x"},
        {"Alt+x", "\u221Ax"},
        {"Alt+n", "Ln"},
        {"Alt+g", "Log"},
        {"Alt+/", "1/x"},
        {"%", "%"},
        {"D", "D%"},
        {"T", "%T"},
        {"F1", "Help"},
        {"F2", "Save"},
        {"F3", "Load"},
        {"F4", "Copy"},
        {"F5", "Paste"},
        {"n", "n"},
        {"i", "i"},
        {"a", "act/akt"},
        {"p", "per"},
        {"f", "fut"},
        {"Alt+l", "Lea"},
        {"c", "c/a"},
        {"A o P", "ANT/POS"},
        {"Alt+a", "Amm"},
        kVuota,
        {"FINANZIARIA", ""},
        {"d", "Date/days."},
        {"p", "Pay out/in"},
        {"", "(Ein/Auszahl)"},
        {"Alt+w", "Forward"},
        {"Alt+bi", "Backward"},
        {"i", "i"},
        {"Alt+u", "run"},
        {"Alt+p", "P"},
        kVuota,
        {"CALENDAR", ""},
        {"d", "D/days"},
        kVuota,
        {"COMPLEX Nr.", ""},
        {"Alt+q", "minimize"},
    });
}

// The formula panel's card; the parts that differ between the two languages
// come in as arguments.
struct TestiFormula {
    const char* minimizza;
    const char* calcolatore;
    const char* tastiera;
    // apri and salva are whole lines because the two languages bind the load and save actions to
    // swapped Alt keys.
    Riga apri, salva, giu, su;
    const char* operatori;
    const char* intero;
    const char* frazione;
    const char* assoluto;
    const char* eulero;
    const char* seno;
    const char* arcoseno;
    const char* iperseno;
};

// Laid out at kColonnaFormula. The argument fills the language-dependent lines, while the command
// lines and most function names are the same in both languages.
std::string testo_formula(const TestiFormula& t) {
    return componi(
        {
            {t.minimizza, ""},
            {"q", t.calcolatore},
            {"Q", t.tastiera},
            kVuota,
            {"Alt+n", "RPN"},
            {"Alt+r", "rad"},
            {"Alt+i", "int"},
            {"Alt+d", "der"},
            {"Alt+g", "gra"},
            {"Alt+s", "sis"},
            {"Alt+v", "vet"},
            {"Alt+m", "mat"},
            t.apri,
            t.salva,
            t.giu,
            t.su,
            kVuota,
            {t.operatori, ""},
            {t.intero, ""},
            {t.frazione, ""},
            {t.assoluto, ""},
            {"pi (pi-greco)", ""},
            {t.eulero, ""},
            kVuota,
            {"TRIGONOMETRIA", ""},
            {t.seno, ""},
            {"Cos o cos", ""},
            {"Tan o tan", ""},
            {"cTa o cta", ""},
            {"Sec o sec", ""},
            {"Csc o csc", ""},
            kVuota,
            {"Inversi", ""},
            {t.arcoseno, ""},
            {"aCo o aco", ""},
            {"aTa o ata", ""},
            {"aSc o asc", ""},
            {"aCsc o acsc", ""},
            kVuota,
            {"Iperboliche", ""},
            {t.iperseno, ""},
            {"hCo o hco", ""},
            {"hCt o hct", ""},
            {"hSc o hsc", ""},
            {"hCs o hcs", ""},
            kVuota,
            {"iperboliche inerse", ""},
            {"haS o has", ""},
            {"haC o hac", ""},
            {"haT o hat", ""},
            {"haCt o hact", ""},
            {"haSc o hasc", ""},
            {"haCs o hacs", ""},
        },
        kColonnaFormula);
}

}  // namespace

// Cards 1 and 2 are the RPN panel in Italian and English, and cards 3 and 4 are the formula panel
// in Italian and English; any other number gives an empty text.
std::string testo_scheda(int numero) {
    switch (numero) {
        case 1:
            return testo_1();
        case 2:
            return testo_2();
        case 3:
            return testo_formula({"MINIMIZZA",
                                  "Calcolatore",
                                  "Tastiera",
                                  {"Alt+a", "apri"},
                                  {"Alt+l", "salva"},
                                  {"Pg-giu", "gi\u00F9"},
                                  {"Pg-su", "su"},
                                  "OPERATORI",
                                  "INT o int (intero)",
                                  "FRA o fra (frazion.)",
                                  "ABS o abs (assoluto)",
                                  "e (cost. di eulero)",
                                  "Sen o sen",
                                  "aSe o ase",
                                  "hSe o hse"});
        case 4:
            return testo_formula({"MINIMIZE",
                                  "Calculator",
                                  "Keyboard",
                                  {"Alt+l", "load"},
                                  {"Alt+a", "save"},
                                  {"Pg-dwn", "down"},
                                  {"Pg-up", "up"},
                                  "OPERATOR",
                                  "INT o int (integer)",
                                  "FRA o fra (fraction)",
                                  "ABS o abs (absolute)",
                                  "e (euler's constant)",
                                  "Sen o Sin o sin",
                                  "aSe o aSi o asi",
                                  "hSe o hSi o hsi"});
        default:
            return {};
    }
}

// Only the exact code "it" selects an Italian card; every other language code, including an empty
// one, gets the English card. The formula panel uses cards 3 and 4, and the RPN panel uses cards 1
// and 2.
int scheda_per(const std::string& lingua, bool pannello_fun) {
    const bool italiano = lingua == "it";
    if (pannello_fun) return italiano ? 3 : 4;
    return italiano ? 1 : 2;
}

// The three numbers are written with rt::str between fixed text pieces, and the word size is also
// fixed text.
std::string riga_versione(int maggiore, int minore, int revisione) {
    return "Versione " + rt::str(maggiore) + "." + rt::str(minore) + "." + rt::str(revisione) +
           " (32 Bit)";
}

// The address goes into the link exactly as given, with no encoding, followed by a fixed subject.
std::string testo_mail(const std::string& indirizzo) {
    return "mailto:" + indirizzo + "?SUBJECT=E-Mail from Quorvant";
}

}  // namespace calc
