#pragma once
// The main window's keys by the labels the tests press them by, and the
// pressing of a sequence of them: one table for every test that drives the
// main window as a user does.
//
// A label is the caption the key shows in the default layout; where FIN mode's
// cash-flow list gives a key another meaning, that meaning is a label of its
// own ("data", "importo", "tasso", ...), so that a sequence reads as the user
// sees the keys.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "calc/engine/logica/tasti.h"
#include "platform/ui/form.h"

namespace calc::prova {

// A key: its control array (or single control) and its index in the array,
// -1 for a single control.
struct Tasto {
    const char* nome;
    int indice;
};

inline const std::map<std::string, Tasto, std::less<>>& tasti_principale() {
    namespace ci = tasti::cifra;
    namespace op = tasti::operazione;
    namespace fz = tasti::funzione;
    namespace tr = tasti::trigonometrica;
    static const std::map<std::string, Tasto, std::less<>> kTasti = {
        // Digits beyond 0 to 9, and the letters.
        {",", {tasti::kCifre, ci::Virgola}},
        {"00", {tasti::kCifre, ci::DoppioZero}},
        {"000", {tasti::kCifre, ci::TriploZero}},
        {"A", {tasti::kCifre, ci::A}},
        {"B", {tasti::kCifre, ci::B}},
        {"C", {tasti::kCifre, ci::C}},
        {"D", {tasti::kCifre, ci::D}},
        // Arithmetic and stack.
        {"-", {tasti::kOperazioni, op::Meno}},
        {"+", {tasti::kOperazioni, op::Piu}},
        {"X", {tasti::kOperazioni, op::Per}},
        {"/", {tasti::kOperazioni, op::Diviso}},
        {"%T", {tasti::kOperazioni, op::PercentualeTotale}},
        {"D%", {tasti::kOperazioni, op::DeltaPercentuale}},
        {"%", {tasti::kOperazioni, op::Percentuale}},
        {"1/x", {tasti::kOperazioni, op::Reciproco}},
        {"y^x", {tasti::kOperazioni, op::Potenza}},
        {"e^x", {tasti::kOperazioni, op::Esponenziale}},
        {"rad", {tasti::kOperazioni, op::Radice}},
        {"Ln", {tasti::kOperazioni, op::LogNaturale}},
        {"Log", {tasti::kOperazioni, op::LogDecimale}},
        {"Can", {tasti::kOperazioni, op::Cancella}},
        {"x-y", {tasti::kOperazioni, op::Scambio}},
        {"GIU", {tasti::kOperazioni, op::Giu}},
        {"ULT", {tasti::kOperazioni, op::Ultimo}},
        {"int", {tasti::kOperazioni, op::ParteIntera}},
        {"fra", {tasti::kOperazioni, op::ParteFrazionaria}},
        {":", {tasti::kOperazioni, op::DuePunti}},
        {"ENT", {"entra", -1}},
        {"dec", {"decimali", -1}},
        // Modes, windows, memory and entry keys.
        {"TRI", {tasti::kFunzioni, fz::Tri}},
        {"FIN", {tasti::kFunzioni, fz::Fin}},
        {"CAL", {tasti::kFunzioni, fz::Cal}},
        {"mem", {tasti::kFunzioni, fz::Memorie}},
        {"reg", {tasti::kFunzioni, fz::Registri}},
        {"Mem", {tasti::kFunzioni, fz::Mem}},
        {"Ric", {tasti::kFunzioni, fz::Ric}},
        {"incolla", {tasti::kFunzioni, fz::Incolla}},
        {"esp", {tasti::kFunzioni, fz::Esponente}},
        {"CaS", {tasti::kFunzioni, fz::CambiaSegno}},
        {"<", {tasti::kFunzioni, fz::CancellaUno}},
        {"LEA", {tasti::kFunzioni, fz::Leasing}},
        // The time-value keys, and the Easter key of CAL mode.
        {"n", {"numero_periodi", -1}},
        {"i", {"interesse", -1}},
        {"PV", {"valore_attuale", -1}},
        {"PMT", {"movimenti_periodici", -1}},
        {"FV", {"valore_futuro", -1}},
        {"ANT", {"anticipati", -1}},
        {"Amm", {"ammortamento", -1}},
        {"Pasqua", {"Pasqua", -1}},
        // FIN mode's cash-flow list: a movement's date and amount, the yearly
        // rate (shown "i"), "r&un", walking the list, clearing it and the
        // report.
        {"data", {"numero_periodi", -1}},
        {"importo", {"valore_attuale", -1}},
        {"tasso", {"valore_futuro", -1}},
        {"run", {"anticipati", -1}},
        {"avanti", {tasti::kOperazioni, op::Potenza}},
        {"indietro", {tasti::kOperazioni, op::Radice}},
        {"C/T", {tasti::kOperazioni, op::LogDecimale}},
        {"S", {tasti::kFunzioni, fz::Prospetto}},
        // The TRI layout's functions.
        {"aCos", {tasti::kTrigonometriche, tr::ArcoCoseno}},
        {"aCsc", {tasti::kTrigonometriche, tr::ArcoCosecante}},
        {"aSe", {tasti::kTrigonometriche, tr::ArcoSeno}},
        {"haTa", {tasti::kTrigonometriche, tr::ArcoTangenteIperbolica}},
        {"hCt", {tasti::kTrigonometriche, tr::CotangenteIperbolica}},
        {"Sec", {tasti::kTrigonometriche, tr::Secante}},
    };
    return kTasti;
}

// Clicks, on the main window `f`, the keys of `sequenza`: labels separated by
// blanks. A label of the table presses its key; any other run of digits
// presses each digit key in turn ("12" is 1 then 2). An unknown label fails
// the test and ends the sequence there.
inline void premi(ui::Form& f, std::string_view sequenza) {
    std::istringstream in{std::string(sequenza)};
    std::string t;
    while (in >> t) {
        const auto& tabella = tasti_principale();
        if (auto it = tabella.find(t); it != tabella.end()) {
            f.c(it->second.nome, it->second.indice).click();
        } else if (t.find_first_not_of("0123456789") == std::string::npos) {
            for (char ch : t)
                f.c(tasti::kCifre, ch - '0').click();
        } else {
            ADD_FAILURE() << "no key labelled \"" << t << "\"";
            return;
        }
    }
}

}  // namespace calc::prova
