#pragma once
// Tempallo, the suite's monitor: a small window (or a notification-area
// icon) that shows the due time of the earliest appointment, the clock and
// the time left, starts rizedez when it is due and the editor on request.
// The watch ticks every 250 ms while the window is shown; hidden or
// minimized it wakes only when there is something to do: at the due time, at
// the next change of the caption that shows the time left, and when the
// appointment file changes (told by the file watch service). The waits for
// the programs it starts are checked by a timer of their own, never by a busy
// loop.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "alarms/model/sospesi.h"
#include "alarms/runtime/monitor.h"
#include "platform/ui/form.h"

namespace alarms::mon {

class IconaTempallo;

inline constexpr const char* kApp = "Tempallo";
inline constexpr const char* kSezione = "posizione";

// The occurrence of an appointment the monitor started the alarm window
// for: slot 1 as it was then, and the file it was read from.
struct Occorrenza {
    Appuntamento slot;
    std::optional<FirmaFile> firma;
};

// What the monitor can see of what may keep an alarm window from taking its
// occurrence: the file (its signature, and why it could not be read now, 0
// where nothing says), its folder (which file it is, its owner and rights),
// and the answers of the guards of the editor and of the alarm window, with
// the mark of the editor's last taking of its guard (an editor opened and
// closed between two looks changes it).
struct Situazione {
    std::optional<FirmaFile> file;
    int lettura = 0;
    std::optional<std::array<std::uint64_t, 4>> cartella;
    int editor = 0, errore_editor = 0, allarme = 0, errore_allarme = 0;
    std::optional<std::string> segno_editor;
    bool operator==(const Situazione&) const = default;
};

struct Stato {
    // Header copy and slot 1, of the file with the changes still to be
    // written into it (those an alarm window handed over) on it.
    Osservato file;
    std::optional<FirmaFile> firma;  // of the file last read
    std::string percorso;            // of the file the ticks watch, found once
    bool osservato = false;          // the file watch tells its changes
    // Timer1 runs only to look at the file: nothing is known to be set, and
    // the file cannot be read or no watch stands on it. A file never read is
    // not known, never "nothing set".
    bool solo_sguardo = false;
    // The last occurrence the alarm window was started for: while slot 1 and
    // the file are still those, it is not started again (a write that
    // failed leaves both as they were).
    std::optional<Occorrenza> avviato;
    // The occurrence last started, and how many alarm windows a signal ended
    // for it in a row: one that crashes at each start is not started for it
    // forever.
    std::optional<Occorrenza> ultimo_avvio;
    int cadute = 0;
    // What the monitor saw when it last started the alarm window.
    Situazione all_avvio;
    // An alarm window ended saying it could not take its occurrence: what the
    // monitor saw then, and whether it has seen anything else since (or had
    // between that start and that end). It is started again for the
    // occurrence only then: a cause that stays starts it once per change of
    // what the monitor sees, never once a second.
    struct NonPresa {
        Situazione alla_fine;
        bool cambiata = false;
    };
    std::optional<NonPresa> non_presa;
    // No alarm window is started before this (the clock's ms): one that
    // ended without taking its occurrence is started again once a second at
    // most.
    std::int64_t prossimo_avvio = 0;
    // The flags the waits read could be stored: a flag that could not be
    // stored says nothing, and the wait goes by the program alone.
    bool running_scritto = true, stp_scritto = true;
    // A guard of another program that could not be looked at: told once
    // until one answers again.
    bool detta_guardia = false;
    // While no watch stands, when it is asked for again (the clock's ms).
    std::int64_t riprova_osservazione = 0;
    // The older format was told for the older file now in place: told again
    // only for another that comes after a current or missing one.
    bool detto_vecchio = false;
    // The file is there but cannot be read: the last state stays, nothing
    // is started, and the user is told once.
    bool illeggibile = false, detto_illeggibile = false;
    // A length of an older format is believed only once the file has stopped
    // changing: the file of such a length still waiting for its quiet time,
    // and the one that kept still through it.
    std::optional<FirmaFile> in_prova, quieto;
    // The changes still to be written into the file (alarms/model/sospesi.h)
    // as last read, where their record is and its signature then; how that
    // read went (a record that cannot be read is told once while it stays);
    // and when they are next tried (the clock's ms).
    std::vector<Cambio> sospesi;
    std::string percorso_sospesi;
    std::optional<FirmaFile> firma_sospesi;
    StatoSospesi stato_sospesi = StatoSospesi::NonUsabili;
    int errore_sospesi = 0;
    bool detto_record = false;
    std::int64_t prova_sospesi = 0;
    // The mark of the editor's guard when the monitor started it: the guard
    // taken anew since, the editor is waited for by its guard alone, so that
    // what it says as it ends holds back no alarm.
    std::optional<std::string> segno_editor;
    bool editor_visto = false;  // its guard seen held since it was started
    std::int16_t compatta = 0, icona_attiva = 0, caricamento = 0, uscita = 0;
    enum class Attesa { Nessuna, Rizedez, Editor } attesa = Attesa::Nessuna;
    int pid = 0;
    // Whether the caption last stored under `nome` was a minimized window's
    // (nothing yet: this run stored none).
    std::optional<bool> nome_minimizzata;
    ui::UnloadMode modo_chiusura = ui::UnloadMode::Code;
};
Stato& st();
void reset();

class Tempallo : public ui::Form {
  public:
    Tempallo();
    void Form_Load() override;
    void Form_Resize() override;
    void Form_QueryUnload(int& cancel, ui::UnloadMode mode) override;
    void Form_Unload(int& cancel) override;
    void ling1();
    void timer1_Timer();
    void controlla_rizedez();
    void attesa_Timer();  // checks the wait for rizedez or the editor
    // The quiet time of a file of an older length has passed.
    void quiete_Timer();
    // The file watch told of a change of the appointment file.
    void file_cambiato();
    void inserisci_Click();
    void lingua_Click(const char* codice);
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void piccolo_Click();
    void guida_Click();
    void esci_Click();
    void IconInTray_MouseMove(int message);
    void mnu_open_Click();
    void mnu_start_Click();
    // The choice of "Launch on StartUp" stored and handed to the helper that
    // puts the autostart entry in place or takes it away.
    void scegli_avvio();
    void mnu_exit_Click();
    void Iconizza(const std::string& tip);
    void DistruggiIcona();
    // While the icon is in use and the window hides: the icon, or its
    // stand-in, is there.
    void mostra_icona();
    // The pop-up menu of the icon: its items and the choice of one.
    void apri_menu();
    void scegli_menu(int index);
    void copia_menu(IconaTempallo& icona);
    // The changes still to be written written into the file, where there are
    // some and nobody else may be writing the file: once a second at most
    // (`subito`: now). What came of it.
    enum class Esito { NonProvati, Scritti, Falliti };
    Esito scrivi_pendenti(bool subito = false);

  private:
    void aggiorna_caption();
    // The caption under the key `nome`: stored when the window is minimized,
    // restored or closed, never on the ticks that change it in between.
    void salva_nome();
    // The file again when it changed (`forza`: in any case). A missing file
    // reads as nothing set; one that cannot be read keeps the last state.
    void rileggi(bool forza);
    // Takes what was read from a file of this signature.
    void prendi(const Osservato& letto, const FirmaFile& firma);
    void illeggibile();
    // A stopped watch starts again, as a start of the monitor would, when the
    // file as it is now is current and has an appointment set.
    void riprendi();
    void avvia_rizedez();
    // A look at the file while Timer1 runs only for that (solo_sguardo): a
    // watch that could not be set is tried again, and a file read at last
    // with an appointment set starts the watch as a start would.
    void guarda();
    // Whether the other programs leave the file to the alarm window: neither
    // holds its guard, and neither guard is without an answer (told once).
    bool altri_liberi();
    void fine_attesa_rizedez();
    void etichette_vuote();
    // The three labels from slot 1 and the clock; `tutte`: also those of a
    // window nobody sees.
    void etichette(bool tutte);
    // When the watch next wakes, in ms: the tick while the window is shown,
    // else the next thing to do.
    int prossimo_tick();
    // Timer1 aimed again from now (when it runs), for the window's state and
    // slot 1 as they are now.
    void punta();
    // The window shows again: its labels up to date and the tick at full pace.
    void di_nuovo_visibile();
    // The controls every tick touches, found once.
    ui::Control* timer1_ = nullptr;
    ui::Control* fissato_ = nullptr;
    ui::Control* orologio_ = nullptr;
    ui::Control* mancanti_ = nullptr;
};

// The small window that stands for the icon where the desktop has no
// notification area: the icon's menu as its menu bar.
class IconaTempallo : public ui::Form {
  public:
    IconaTempallo();
    void Form_QueryUnload(int& cancel, ui::UnloadMode mode) override;
};

void Main();
// Another start asked for the window: restored and shown (the stand-in of
// the icon goes meanwhile); nullptr when the monitor has none.
ui::Form* richiesto();

}  // namespace alarms::mon
