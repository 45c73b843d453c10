#include "calc/engine/tastiera.h"

#include <algorithm>

#include "calc/engine/logica/tasti.h"
#include "platform/ui/control.h"

namespace calc {

namespace {

// When a row of the character table applies.
enum class Quando {
    sempre,
    leasing_non_tri,  // leasing mode, not TRI
    cal_o_fin,        // state 10 or 12
    fin,              // state 12
    normale,          // states 0 to 6
    ric_fin,          // a Mem, Ric or dec of FIN mode pending, states 1 to 6
    en_fin,           // English, state 12
    stato_zero,
    tri,         // state 11
    fin_non_it,  // state 12, not Italian
    non_it,
    de_fin,  // German, state 12
};

struct RigaCarattere {
    char32_t carattere;
    Quando quando;
    Azione azione;
    int indice = -1;
};

// Tried in order; the first row that applies acts.
constexpr RigaCarattere kCaratteri[] = {
    {U'%', Quando::sempre, Azione::operazione, tasti::operazione::Percentuale},
    {U'D', Quando::sempre, Azione::operazione, tasti::operazione::DeltaPercentuale},
    {U'c', Quando::leasing_non_tri, Azione::funzione, tasti::funzione::Canoni},  // c/a
    {U'L', Quando::sempre, Azione::funzione, tasti::funzione::GradiDms},
    {U'.', Quando::sempre, Azione::cifra, tasti::cifra::Virgola},
    {U'*', Quando::sempre, Azione::operazione, tasti::operazione::Per},
    {U'+', Quando::sempre, Azione::operazione, tasti::operazione::Piu},
    {U'-', Quando::sempre, Azione::operazione, tasti::operazione::Meno},
    {U'/', Quando::sempre, Azione::operazione, tasti::operazione::Diviso},
    {8, Quando::sempre, Azione::funzione, tasti::funzione::CancellaUno},
    {U':', Quando::cal_o_fin, Azione::operazione, tasti::operazione::DuePunti},
    {U'd', Quando::cal_o_fin, Azione::numero_periodi},
    {U'v', Quando::fin, Azione::valore_attuale},
    {U'n', Quando::normale, Azione::numero_periodi},
    {U'i', Quando::ric_fin, Azione::valore_futuro},
    {U'i', Quando::normale, Azione::interesse},
    {U'a', Quando::normale, Azione::valore_attuale},
    {U'p', Quando::normale, Azione::movimenti_periodici},
    {U'p', Quando::en_fin, Azione::valore_attuale},
    {U'f', Quando::normale, Azione::valore_futuro},
    {U'A', Quando::stato_zero, Azione::anticipati},
    {U's', Quando::sempre, Azione::funzione, tasti::funzione::CambiaSegno},
    {U'S', Quando::tri, Azione::trigonometrica, tasti::trigonometrica::ArcoSeno},
    {U'P', Quando::stato_zero, Azione::anticipati},
    {U'c', Quando::tri, Azione::interesse},
    {U't', Quando::tri, Azione::valore_attuale},
    {U'a', Quando::tri, Azione::movimenti_periodici},
    {176, Quando::tri, Azione::valore_futuro},
    {U'U', Quando::sempre, Azione::operazione, tasti::operazione::Ultimo},
    {U'G', Quando::sempre, Azione::operazione, tasti::operazione::Giu},
    {U'x', Quando::sempre, Azione::operazione, tasti::operazione::Scambio},
    {U'i', Quando::fin, Azione::valore_futuro},
    {U'b', Quando::fin_non_it, Azione::operazione, tasti::operazione::Radice},
    {U'w', Quando::non_it, Azione::operazione, tasti::operazione::Giu},
    {U'l', Quando::non_it, Azione::operazione, tasti::operazione::Ultimo},
    {U'e', Quando::de_fin, Azione::valore_attuale},
    {U'e', Quando::tri, Azione::numero_periodi},
    {U'k', Quando::de_fin, Azione::operazione, tasti::operazione::Radice},
    {U'T', Quando::sempre, Azione::operazione, tasti::operazione::PercentualeTotale},
    {U'C', Quando::tri, Azione::trigonometrica, tasti::trigonometrica::ArcoCoseno},
    // The keyboard card's letters for Ric and Mem.
    {U'r', Quando::sempre, Azione::funzione, tasti::funzione::Ric},
    {U'm', Quando::sempre, Azione::funzione, tasti::funzione::Mem},
};

bool vale(Quando q, const ContestoTastiera& c) {
    const bool it = c.lingua == "it";
    switch (q) {
        case Quando::sempre:
            return true;
        case Quando::leasing_non_tri:
            return c.modo_leasing == 1 && c.stato != StatoTasti::Tri;
        case Quando::cal_o_fin:
            return c.stato == StatoTasti::Cal || c.stato == StatoTasti::Fin;
        case Quando::fin:
            return c.stato == StatoTasti::Fin;
        case Quando::normale:
            return c.stato >= StatoTasti::Normale && c.stato <= StatoTasti::Ric;
        case Quando::ric_fin:
            return c.ritorno_fin == 2 && c.stato >= StatoTasti::Mem && c.stato <= StatoTasti::Ric;
        case Quando::en_fin:
            return c.lingua == "en" && c.stato == StatoTasti::Fin;
        case Quando::stato_zero:
            return c.stato == StatoTasti::Normale;
        case Quando::tri:
            return c.stato == StatoTasti::Tri;
        case Quando::fin_non_it:
            return c.stato == StatoTasti::Fin && !it;
        case Quando::non_it:
            return !it;
        case Quando::de_fin:
            return c.lingua == "de" && c.stato == StatoTasti::Fin;
    }
    return false;
}

bool datato(const std::array<double, 601>& date, int n, int massimo) {
    return n >= 1 && n <= massimo && date[static_cast<std::size_t>(n)] != 0;
}

// Down from `da` to the first movement that has a date value, not below 1.
std::optional<int> scendi_a_movimento(int da, const std::array<double, 601>& date, int massimo) {
    for (int n = std::min(da, 600); n >= 1; --n)
        if (datato(date, n, massimo)) return n;
    return std::nullopt;
}

}  // namespace

AzioneTastiera azione_carattere(int carattere, const ContestoTastiera& c) {
    // Enter is pressed by its key (azione_tasto): the character only goes.
    if (carattere == 13) return {Azione::nessuna, -1, true};
    if (carattere == 'q') return {Azione::compatta, -1, c.pannello_fun};
    if (carattere == 'Q' && c.tastiera_aperta) return {Azione::carta_ridotta, -1, true};
    if (c.pannello_fun) return {};
    if (carattere >= '0' && carattere <= '9') return {Azione::cifra, carattere - '0'};
    for (const RigaCarattere& r : kCaratteri)
        if (static_cast<int>(r.carattere) == carattere && vale(r.quando, c))
            return {r.azione, r.indice};
    return {};
}

namespace {

// The card's Alt combinations that no caption marks on their panel: FIN's
// forward and backward keys, its "S" key, the formula panel's angle key
// (it shows "rad" or "°" without a mark), and its card's "vet" that opens
// the vector window. The
// Spanish load and save keys mark the letters the other way round.
struct RigaAlt {
    int codice;
    bool formula;                     // on the formula panel, else on the RPN panel
    std::optional<StatoTasti> stato;  // the state the RPN panel must be in, none: any
    int lingua;                       // 0 every language, 1 Italian, 2 the others, 3 Spanish only
    Azione azione;
    int indice;
};
constexpr RigaAlt kAlt[] = {
    // indietro ("i&ndietro"), Forward, Backward, P (the "&S" key)
    {'I', false, StatoTasti::Fin, 1, Azione::operazione, tasti::operazione::Radice},
    {'W', false, StatoTasti::Fin, 2, Azione::operazione, tasti::operazione::Potenza},
    {'B', false, StatoTasti::Fin, 2, Azione::operazione, tasti::operazione::Radice},
    {'P', false, StatoTasti::Fin, 2, Azione::funzione, tasti::funzione::Prospetto},
    {'L', true, std::nullopt, 3, Azione::funzione, tasti::funzione::Apri},     // load ("&Abrir")
    {'A', true, std::nullopt, 3, Azione::funzione, tasti::funzione::Salva},    // save ("&Guardar")
    {'R', true, std::nullopt, 0, Azione::funzione, tasti::funzione::Angolo},   // rad
    {'V', true, std::nullopt, 0, Azione::funzione, tasti::funzione::Vettori},  // vet
};

}  // namespace

AzioneTastiera azione_alt(int codice, const ContestoTastiera& c) {
    const int lingua = c.lingua == "it" ? 1 : 2;
    for (const RigaAlt& r : kAlt) {
        if (r.codice != codice || r.formula != c.pannello_fun) continue;
        if (r.stato && *r.stato != c.stato) continue;
        if (r.lingua == 3 ? c.lingua != "es" : r.lingua != 0 && r.lingua != lingua) continue;
        return {r.azione, r.indice, true};
    }
    return {};
}

AzioneTastiera azione_tasto(int codice, const ContestoTastiera& c) {
    if (codice == ui::key::Return) return {Azione::entra, -1, true};
    if (codice == ui::key::F1) return {Azione::guida, -1, true};
    if (c.pannello_fun) {
        // The level keys: Page Up the next level, Page Down the previous.
        if (codice == ui::key::PageUp) return {Azione::funzione, tasti::funzione::LivelloSu, true};
        if (codice == ui::key::PageDown)
            return {Azione::funzione, tasti::funzione::LivelloGiu, true};
        return {};
    }
    switch (codice) {
        case ui::key::Delete:
            return {Azione::operazione, tasti::operazione::Cancella};
        case ui::key::F1 + 1:
            return {Azione::salva_stato};
        case ui::key::F1 + 2:
            return {Azione::carica_stato};
        case ui::key::F1 + 3:
            return {Azione::funzione, tasti::funzione::Copia};
        case ui::key::F1 + 4:
            return {Azione::funzione, tasti::funzione::Incolla};
        default:
            break;
    }
    if (c.stato == StatoTasti::Fin) {
        switch (codice) {
            case ui::key::Home:
                return {Azione::movimento_primo};
            case ui::key::End:
                return {Azione::movimento_ultimo};
            case ui::key::PageUp:
                return {Azione::movimenti_avanti};
            case ui::key::PageDown:
                return {Azione::movimenti_indietro};
            default:
                break;
        }
    }
    return {};
}

std::optional<int> passo_lista(Azione passo, int c, const std::array<double, 601>& date,
                               int max_movimenti) {
    const int massimo = std::clamp(max_movimenti, 1, 600);
    c = std::clamp(c, 0, 600);
    switch (passo) {
        case Azione::movimento_primo:
            return 1;
        case Azione::movimenti_indietro:
            return std::max(1, c - 10);
        case Azione::movimenti_avanti:
            return scendi_a_movimento(c + 10, date, massimo);
        case Azione::movimento_ultimo: {
            for (int g = 2; g <= massimo; ++g)
                if (date[static_cast<std::size_t>(g)] == 0)
                    return scendi_a_movimento(2 * g - 3, date, massimo);
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace calc
