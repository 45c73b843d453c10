/*
 * Replays the measures window's recorded program lines and builds their listing text. Both entry
 * points first put the line's name into the form the runner compares. They check its argument with
 * indice and get the window through ui::app().form<Form28>(), which loads it when needed. Running
 * dispatches to the window's own handlers, so a replayed line acts as the user's click did.
 * Listing turns a bad argument into empty text instead of an error. carica_misure places the
 * window from stored settings, and apri_misure_da_tape also shows it and records "MI h".
 */
#include "calc/units/form28_programma.h"

#include <cmath>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/shared.h"
#include "calc/units/form28.h"
#include "calc/units/unita.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

namespace tm = tasti_misure;

// The last index plus one, so indice accepts each key index from 0 to kUltima.
constexpr int kTastiCifre = tasti_misure::cifra::kUltima + 1;
constexpr int kTastiFunzione = tasti_misure::funzione::kUltima + 1;

// The name as the runner compares it: trimmed, lower case, and a unit list's
// name cut to 11 characters ("form28.mis1", "form28.mis2").
std::string nome_linea(std::string_view nome) {
    std::string n = rt::lcase(rt::trim(nome));
    // "form28.mis" is 10 characters, so the cut keeps one more. For example, " Form28.Mis1_x"
    // becomes "form28.mis1".
    if (n.rfind("form28.mis", 0) == 0) n = n.substr(0, 11);
    return n;
}

// The whole number of the argument, which must lie in 0 to limite - 1.
int indice(std::string_view argomento, int limite) {
    double v = 0;
    try {
        // A non-numeric argument raises subscript error 9 instead of the conversion's own error.
        v = rt::val(argomento);
    } catch (const rt::RuntimeError&) {
        rt::raise(rt::kSubscript);
    }
    // Half-way values go to the even neighbour: "2.5" gives 2 and "3.5" gives 4. A NaN fails both
    // comparisons below and is rejected.
    v = rt::round_even(v);
    if (!(v >= 0 && v < limite)) rt::raise(rt::kSubscript);
    return static_cast<int>(v);
}

// Pairs each register key's line name with its handler; running and listing both use this table.
struct Registro {
    const char* nome;
    void (Form28::*gestore)();
};
constexpr Registro kRegistri[] = {
    {"form28.regx", &Form28::Regx_Click}, {"form28.regy", &Form28::Regy_Click},
    {"form28.regz", &Form28::regZ_Click}, {"form28.regt", &Form28::regT_Click},
    {"form28.regr", &Form28::regr_Click}, {"form28.regs", &Form28::regs_Click},
    {"form28.regu", &Form28::regu_Click}, {"form28.regv", &Form28::regv_Click},
};

}  // namespace

bool esegui_linea_form28(std::string_view nome_grezzo, std::string_view argomento) {
    const std::string nome = nome_linea(nome_grezzo);
    // Names outside the window return before anything loads it.
    if (nome.rfind("form28", 0) != 0) return false;
    // Deferred, so that an unknown "form28..." name never loads the window.
    auto finestra = []() -> Form28& { return ui::app().form<Form28>(); };
    if (nome == "form28.command1") {
        finestra().Command1_Click(indice(argomento, kTastiCifre));
    } else if (nome == "form28.command2") {
        finestra().Command2_Click(indice(argomento, kTastiFunzione));
    } else if (nome == "form28.mis1" || nome == "form28.mis2") {
        Form28& f = finestra();
        const bool da = nome == "form28.mis1";
        // The drop-down handler runs first, as a user's opening of the list would. The range check
        // then takes the list's count after that handler has run.
        if (da)
            f.Mis1_DropDown();
        else
            f.Mis2_DropDown();
        ui::Control& lista = f.c(da ? "Mis1" : "Mis2");
        lista.set_list_index(indice(argomento, lista.list_count()));
    } else if (nome == "form28.option3") {
        const int i = indice(argomento, misure::kCategorie);
        Form28& f = finestra();
        // Choosing the option runs its Click handler when the choice changes;
        // the handler runs once either way, as for a user's click, so the
        // replayed tape holds the line once.
        ui::Control& opzione = f.c("Option3", i);
        if (opzione.value() != 0)
            f.Option3_Click(i);
        else
            opzione.set_value(1);
    } else {
        for (const Registro& r : kRegistri)
            if (nome == r.nome) {
                (finestra().*r.gestore)();
                return true;
            }
        return false;
    }
    return true;
}

std::string testo_listato_form28(std::string_view nome_grezzo, std::string_view argomento) {
    const std::string nome = nome_linea(nome_grezzo);
    for (const Registro& r : kRegistri)
        if (nome == r.nome) return std::string("stack ") + r.nome[10];
    if (nome.rfind("form28", 0) != 0) return {};
    Form28& f = ui::app().form<Form28>();
    // A bad index only empties this line's listing text.
    try {
        if (nome == "form28.command1")
            return f.c(tm::kCifre, indice(argomento, kTastiCifre)).caption() + " mi";
        if (nome == "form28.command2")
            return senza_accelerazione(
                       f.c(tm::kFunzioni, indice(argomento, kTastiFunzione)).caption()) +
                   " mi";
        if (nome == "form28.option3")
            return f.c("Option3", indice(argomento, misure::kCategorie)).caption();
        if (nome == "form28.mis1" || nome == "form28.mis2") {
            const bool da = nome == "form28.mis1";
            ui::Control& lista = f.c(da ? "Mis1" : "Mis2");
            // Text 118 or 121 (the captions of Label1 and Label2) in front of the unit at the
            // recorded position.
            return testo(da ? 118 : 121) + lista.list(indice(argomento, lista.list_count()));
        }
    } catch (const rt::RuntimeError&) {
        return {};
    }
    return {};
}

Form28& carica_misure() {
    auto& store = *svc::get().store;
    // A stored value that is not numeric raises a type mismatch; a numeric one is rounded to a
    // whole number by clng.
    auto posizione = [&](const char* chiave, const char* predefinito) {
        const std::string t = store.get("Quorvant", "posizione", chiave, predefinito);
        if (!rt::is_numeric(t)) rt::raise(rt::kTypeMismatch);
        return rt::clng(rt::val(t));
    };
    Form28& f = ui::app().form<Form28>();
    f.set_top(posizione("MI_vert", "150"));
    f.set_left(posizione("MI_orr", "0"));
    return f;
}

void apri_misure_da_tape() {
    Form28& f = carica_misure();
    f.ling28();
    f.show();
    registra_in_scrittura("MI h");
}

}  // namespace calc
