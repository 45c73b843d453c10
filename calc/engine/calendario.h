#pragma once
// The calendar window (Form4): one month as a grid of 38 days from Monday,
// paged by month and by year, and, in CAL and FIN modes, a double-clicked day
// put into x as a date. Also the platform's names of months and weekdays and
// today's date, which the main window's today label uses as well.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "calc/engine/logica/calendar_grid.h"
#include "calc/engine/logica/dates.h"
#include "platform/ui/form.h"

namespace calc {

// Today from the clock service.
DataCivile oggi();
// The platform's language for named date parts ("it", "en", "de", "es"),
// from LC_ALL, LC_TIME or LANG; English when none of the four.
std::string lingua_sistema();
// Month name (1 to 12) and weekday name (Sunday = 1 to Saturday = 7) in the
// platform's language, in full ("mmmm", "dddd") or abbreviated ("mmm", "ddd").
std::string nome_mese(int mese, bool breve = false);
std::string nome_settimana(int giorno, bool breve = false);
// The month (1 to 12) of a full month name in the platform's language,
// without regard to case; 0 when the text is none.
int mese_da_nome(const std::string& nome);

// How another program opens the calendar (the appointment editor): the
// language, the key sound and the on-top switch are its own, not the
// calculator's.
struct OpzioniCalendario {
    std::int32_t offset_lingua = 0;  // the string table's offset: 0, 200, 400, 600
    std::int16_t modo_suono = 0;     // as the calculator's: 1 key click, 2 beep, else none
    bool primo_piano = false;        // the calendar stays above other windows
};

class Form4 : public ui::Form {
  public:
    Form4();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    // Fills and colours the grid for the month box and the year box.
    void calendario();
    // The weekday heads in the current language.
    void ling4();

    void mese1_Change();
    void mese1_LostFocus();
    void anno_ca_LostFocus();
    void VScroll1_Change();
    void VScroll2_Change();
    void giorno_ca_DblClick(int index);
    void Command1_Click();

    int mese_mostrato() const { return mese_; }

    // A program that uses the calendar as a date picker (the appointment
    // editor) sets these: a double-clicked day goes to `giorno_scelto` in
    // place of the main window, `su_uscita` runs when the calendar unloads,
    // and without `salva_posizione` its place is not stored.
    std::function<void(int)> giorno_scelto;
    std::function<void()> su_uscita;
    bool salva_posizione = true;
    // Set before the calendar shows: its texts, key click and on-top switch
    // follow these, and the calculator's shared state is neither read nor
    // written for them. Unset, the calendar is the calculator's own.
    std::optional<OpzioniCalendario> opzioni;
    int anno_mostrato() const { return anno_; }

  private:
    int anno_corrente() const;
    // Text n of the calendar's language and its key click.
    const std::string& testo_calendario(int n) const;
    void suono() const;
    // The date of each cell as shown: a grey cell is a day of the month
    // before or after.
    std::array<DataCivile, kCelleCalendario> date_celle_{};
    int mese_ = 1;     // the shown month
    int anno_ = 2000;  // the shown year
    bool mese_modificato_ = false;
};

}  // namespace calc
