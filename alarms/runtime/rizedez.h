#pragma once
// rizedez, the alarm window of the suite: it fires slot 1 of the appointment
// file (sound, program or window), waits for the user on events (CHIUDI, OK
// or the close box), then removes, snoozes or advances the appointment,
// writes the table sorted and tells the monitor it has finished.
#include <cstdint>
#include <string>

#include "alarms/model/appuntamento.h"
#include "alarms/runtime/regole.h"
#include "platform/ui/form.h"

namespace alarms::rz {

struct Stato {
    Tabella tab;
    bool tabella_letta = false;
    Classe classe = Classe::Nessuna;
    std::int16_t in_attesa = 0;
    std::int16_t proroga = 0;
    double quantita_proroga = 0;
    std::int64_t contatore_ripeti = 60000;
    bool finito = false;
    bool in_finestra = false;  // the alert waits for the user in the window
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

// The program's start.
void Main();
// Fires slot 1: the alert, or straight to the end when nothing is due or
// the appointment opens a program.
void scatta_rizedez();
// The end of the wait: the appointment handled, the table written, the
// monitor released, the program ended.
void fine_attesa();
void suona_rizedez();
void lancia_programma();
// Another start asked for the window: the alarm window while it waits for
// the user, else nullptr.
ui::Form* richiesto();

}  // namespace alarms::rz
