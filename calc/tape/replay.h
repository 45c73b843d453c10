#pragma once
// Replay of recorded program lines. A program line names the handler that a
// key, box or option called while it was recorded ("command1_click(7)",
// "form36.vettx(2.5)"); the program runner replays it by calling that handler
// again. Which handler a line name calls is data: rows of a table, grouped in
// chains. Each window folder registers the rows of its own windows from its
// registration function, so no folder edits another's code to make its lines
// replayable.
//
// Chains. A trimmed line name that does not begin with "form" (in any case)
// goes to the main chain (key ""): the main window's keys and formula-panel
// lines. Any other name goes to the first tool-window chain whose key is a
// prefix of it, compared without regard to case, in this order: "form36",
// "form6", "form5", "form29", "form28", "form30", "form34", "form7",
// "form37", "form39", "form40"; a name that matches none of them goes to the
// "form31" chain. Inside a chain the full trimmed name is compared with case
// respected (or its beginning, for rows marked Confronto::inizio).
//
// A line of a tool-window chain that has no rows at all (its window is not
// part of this build) stops the run with a program error; a name that a
// filled chain does not know does nothing, as labels and headers do.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Form;
}

namespace calc {

// The line being replayed, as a row's handler sees it. The runner (or a test)
// provides the continuation records through leggi_pezzi.
class LineaReplay {
  public:
    virtual ~LineaReplay() = default;

    // The record as read (30 characters) and its trimmed name.
    std::string linea;
    std::string nome;
    // The argument: the text between the first "(" and the first ")", each
    // "," turned into "." (also in sh().argomento_linea).
    std::string argomento;
    // The argument's value when it reads as a number, else the value of the
    // last line whose argument did.
    double valore = 0;

    // The value rounded half to even to a 16-bit integer (error 6 when out
    // of range): the index of a control array or a key.
    std::int16_t indice() const;
    // The argument text converted to a 16-bit integer (error 13 when it is
    // not a number, 6 when out of range).
    std::int16_t argomento_intero() const;
    // The text between the first "[" of the trimmed record and its last
    // character (the "]"); empty when there is no "[".
    std::string parentesi() const;
    // Reads the n continuation records after the line, trims each and joins
    // them into sh().testo_lungo; the run resumes after the last of them.
    // Returns the joined text.
    const std::string& pezzi(int n);

  protected:
    // The continuation record k (1 = the record right after the line),
    // untrimmed; the runner also moves its pointer past them.
    virtual std::string leggi_pezzo(int k) = 0;
    virtual void salta_pezzi(int n) = 0;
};

// How a row's name is compared with the line's trimmed name.
enum class Confronto : std::uint8_t {
    nome,    // the whole name, case respected
    inizio,  // the name begins with the row's text, case respected
};

using GestoreReplay = void (*)(LineaReplay&);
using ElencoReplay = std::string (*)(const LineaReplay&);

// One row: the recorded name, what replaying it does and, for tool-window
// lines, the listing text the program view shows for it (read from the
// window's captions at the moment the line is stored). A row may list without
// replaying (gestore nullptr) or replay without listing (elenco nullptr: the
// raw line is its listing).
// A name is registered once in its chain, whatever its handler, listing or
// comparison: a second row of that name (in a later registration or in the
// same one) would run its line twice, or run another handler beside the one
// the line was recorded for. registra refuses it with std::logic_error naming
// it, a programming error that stops the start. So does a second window of a
// chain. A window that must act after another window's line adds a follow-up
// to that line's row (registra_seguito).
struct RigaReplay {
    const char* nome;
    GestoreReplay gestore = nullptr;
    Confronto confronto = Confronto::nome;
    ElencoReplay elenco = nullptr;
};

// The cells the step window shows for a tool window's line: four stack rows
// (top level first), four columns A to D.
struct GrigliaPasso {
    struct Cella {
        bool visibile = false;
        int left = -1;  // -1: the column's place is left as it is
        int width = -1;
        std::string testo;
        bool tieni_testo = false;  // the cell keeps the text it shows
    };
    int larghezza = -1;             // window width in twips; -1 unchanged
    bool didascalie_righe = false;  // "Stack t" ... captions shown
    Cella celle[4][4];              // [row][column]
};

// What a tool window offers the runner besides its rows. Every member is
// optional (nullptr).
struct FinestraReplay {
    // The window when it is loaded, else nullptr (touches nothing); the
    // runner unloads it when a run starts.
    ui::Form* (*caricata)() = nullptr;
    // Loads the window hidden and returns it: the hidden-open statements
    // ("CV h" and the like) and the step window's grid use it.
    ui::Form& (*carica)() = nullptr;
    // The hidden-open statement of this window ("CV h") and the settings
    // keys of its place (section "posizione": "CC_vert", "CC_orr").
    const char* apertura_nascosta = nullptr;
    const char* chiave_vert = nullptr;
    const char* chiave_orr = nullptr;
    // Fills the step window's grid for a line of this window.
    void (*griglia)(GrigliaPasso&) = nullptr;
};

// Outcome of one replay.
enum class EsitoReplay : std::uint8_t {
    eseguita,           // one or more rows ran
    ignota,             // no row knows the name: the line does nothing
    finestra_mancante,  // the line's window has no rows in this build
};

class TabellaReplay {
  public:
    TabellaReplay();
    ~TabellaReplay();
    TabellaReplay(const TabellaReplay&) = delete;
    TabellaReplay& operator=(const TabellaReplay&) = delete;

    // Adds rows to a chain: "" (main window), "form36", "form6", "form5",
    // "form29", "form28", "form30", "form34", "form7", "form37", "form39",
    // "form40" or "form31". Any other key is a programming fault (error 5).
    void registra(std::string_view catena, std::span<const RigaReplay> righe);
    // A follow-up of the row `nome` (compared by the whole name) of a chain:
    // it runs after the row's handler, and after the follow-ups added before
    // it (the vector window comes back to its vector keys after the main
    // window's key 57). The row must be registered already; a follow-up added
    // twice, or one that is the row's own handler, is refused like a doubled
    // row, with std::logic_error naming the row.
    void registra_seguito(std::string_view catena, std::string_view nome, GestoreReplay seguito);
    // The runner's hooks for a tool window (same chain keys, not "").
    void registra_finestra(std::string_view catena, const FinestraReplay& finestra);

    // The chain key a trimmed line name goes to.
    static std::string_view catena_di(std::string_view nome);
    // Replays the line through the rows of its chain.
    EsitoReplay esegui(LineaReplay& linea) const;
    // The listing text of a tool-window line ("form..." names) from its row;
    // nullopt when no row of its chain lists the name.
    std::optional<std::string> elenca(const LineaReplay& linea) const;
    // True when no row has been registered for the chain.
    bool catena_vuota(std::string_view catena) const;
    // True when a row of the line's chain knows the name.
    bool conosce(std::string_view nome) const;

    // Hooks of the registered tool windows, in registration order.
    struct Voce {
        std::string catena;
        FinestraReplay finestra;
    };
    const std::vector<Voce>& finestre() const;
    const FinestraReplay* finestra(std::string_view catena) const;

  private:
    struct Dati;
    std::unique_ptr<Dati> d_;
};

// The one table the program runner uses. Each window folder adds its rows
// from its registration function (registra_tape, registra_formula,
// registra_solutori, registra_complessi, registra_misure, called in that
// order before the first window is created).
TabellaReplay& tabella_replay();

// The program error of a line whose window has no rows.
inline constexpr std::int16_t kErroreFinestraMancante = -3803;

}  // namespace calc
