#pragma once
// rizedez, the alarm window of the suite: it fires slot 1 of the appointment
// file (sound, program or window), waits for the user on events (CHIUDI, OK
// or the close box), then removes, snoozes or advances the appointment,
// writes the table sorted and tells the monitor it has finished.
#include <cstdint>
#include <functional>
#include <string>

#include "alarms/model/appuntamento.h"
#include "alarms/runtime/avviso.h"
#include "alarms/runtime/regole.h"
#include "platform/ui/form.h"

namespace alarms::rz {

struct Stato {
    Tabella tab;
    bool tabella_letta = false;
    // Slot 1 as read, before the firing touched it: the occurrence this run
    // takes, found by it in the file when the result is written.
    Appuntamento preso;
    Classe classe = Classe::Nessuna;
    std::int16_t in_attesa = 0;
    std::int16_t proroga = 0;
    double quantita_proroga = 0;
    std::int64_t contatore_ripeti = 60000;
    bool finito = false;
    bool in_finestra = false;  // the alert waits for the user in the window
    // What it waits for has been told: once for each wait, its message
    // closed or not.
    bool detta_guardia = false, detta_lettura = false, detta_editor = false;
    // Started by the monitor (which hands its data folder over), which waits
    // for it: a second start that finds another alarm window running ends at
    // once, that one brought to the front.
    bool dal_monitore = false;
    struct {
        int larghezza = 0, altezza = 0;
    } mostrata;  // the window's size as the start gave it
};
Stato& st();
void reset();

// The settings-store application of rizedez and its keys.
inline constexpr const char* kApp = "Tempallo\\rizedez";
inline constexpr const char* kSezione = "posizione";

class Form2 : public ui::Form {
  public:
    Form2();
    void Form_Load() override;
    void Form_Resize() override;
    void Form_QueryUnload(int& cancel, ui::UnloadMode mode) override;
    void Form_Unload(int& cancel) override;
    void ling2();
    void immagine();
    void timer1_Timer();
    void Timer2_Timer();
    void chiudi_Click();  // the three CHIUDI buttons
    void ok_Click();

  private:
    bool ridimensionamento_ = false;
};

class Form1_al : public ui::Form {
  public:
    Form1_al();
};

// The alarm window's messages, a window for each problem: shown above the
// alarm and beside it, never waited for, each problem told once while its
// window is open.
class AvvisoRizedez : public Avviso {
  public:
    explicit AvvisoRizedez(const std::string& nome);
};
// Its guard could not be taken nor its holder found (text 196).
class AvvisoGuardia : public AvvisoRizedez {
  public:
    AvvisoGuardia() : AvvisoRizedez("AvvisoGuardia") {}
};
// No data folder to use (text 191).
class AvvisoCartella : public AvvisoRizedez {
  public:
    AvvisoCartella() : AvvisoRizedez("AvvisoCartella") {}
};
// The editor's guard cannot be looked at, so the editor may hold the file
// (text 196 for the editor).
class AvvisoEditor : public AvvisoRizedez {
  public:
    AvvisoEditor() : AvvisoRizedez("AvvisoEditor") {}
};
// The monitor's program cannot be looked at (text 198).
class AvvisoMonitor : public AvvisoRizedez {
  public:
    AvvisoMonitor() : AvvisoRizedez("AvvisoMonitor") {}
};
// The appointment file cannot be read (text 190).
class AvvisoLettura : public AvvisoRizedez {
  public:
    AvvisoLettura() : AvvisoRizedez("AvvisoLettura") {}
};
// What the alarm window did could not be written (texts 193 and 199).
class AvvisoSalvataggio : public AvvisoRizedez {
  public:
    AvvisoSalvataggio() : AvvisoRizedez("AvvisoSalvataggio") {}
};

// What keeps the alarm window from going on (its guard without an answer,
// its file that cannot be read, its result that cannot be written), waited
// for: a step tried again at each change the file watch tells of the file,
// and each second, as a writable mount or a guard set free tells nothing,
// until the step is done. A window never shown holds the timer.
class Attesa : public ui::Form {
  public:
    Attesa();
    void Form_Unload(int& cancel) override;
    // `passo` from now on tried until it answers true; a new wait takes the
    // place of the one before.
    void aspetta(std::function<bool()> passo);
    void prova();

  private:
    void smetti();
    std::function<bool()> passo_;
    int giro_ = 0;
    bool osservato_ = false;
};

// The program's start: its guard taken, its file read (the editor, while it
// holds the file, waited for), the occurrence fired; each waited for, beside
// a message, while it cannot be had. `dal_monitore`: started by the monitor.
void Main(bool dal_monitore = false);
// Fires slot 1: the alert, or straight to the end when nothing is due or
// the appointment opens a program.
void scatta_rizedez();
// The end of the wait: the appointment handled, the table written, the
// monitor released, the program ended. A result that cannot be written is
// handed to the record of changes pending (alarms/model/sospesi.h), which
// the monitor writes into the file once it takes it, and the program ends
// as well: the alert closed as the user chose, the next alarm free to ring.
// Where no such record can be kept, a choice made in the window is told and
// the alert shown again, to be made again; what nobody chose (a program
// opened, a recurring appointment advanced) is told and written as soon as
// it can be, the program ending then.
void fine_attesa();
void suona_rizedez();
void lancia_programma();
// Another start asked for the window: the alarm window while it waits for
// the user, else nullptr.
ui::Form* richiesto();

}  // namespace alarms::rz
