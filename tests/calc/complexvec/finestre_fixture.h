#pragma once
// What the headless tests of the complex-number and vector windows share: a
// fresh data folder and fakes, the main window loaded (its recorder hook
// observed), the tape file's new lines, and the state-file path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"

namespace calc::prova {

// The main window with its program recorder observed.
class Form1Prova : public Form1 {
  public:
    void inserisci() override { linee.push_back(rt::trim(sh().linea_programma.str())); }
    std::vector<std::string> linee;
};

class Finestre : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = prova::avvio_pulito();
        rt::set_number_marks({",", "."});
        Shared& s = sh();
        s.decimali = 2;
        s.lingua = "it";
        s.cartella_foto = "\\foto1";
        s.radianti = 1;
        s.fattore_angolo = 1;
        f1 = &ui::app().form<Form1Prova>();
        percorso = fakes.paths->program_folder() + "/quorvant.mcd";
        f1->c("dirsal").set_caption("Directory: " + percorso);
        f1->linee.clear();
    }
    void TearDown() override { ui::app().reset(); }

    // The session's load and save settings, which the main window's menu
    // marks then show.
    void carica(bool v) {
        calc::sh().carica_in_apertura = v ? -1 : 0;
        f1->mostra_menu_impostazioni();
    }
    void salva(bool v) {
        calc::sh().salva_in_uscita = v ? -1 : 0;
        f1->mostra_menu_impostazioni();
    }

    // Turns the tape on; tape() then gives the lines written since.
    void tape_acceso() {
        sh().tape_acceso = -1;
        inizio_tape = file_tape().conteggio();
    }
    std::vector<std::string> tape() {
        std::vector<std::string> righe;
        TapeFile& f = file_tape();
        for (std::int64_t n = inizio_tape + 2; n <= f.conteggio() + 1; ++n)
            righe.push_back(f.leggi(n).value_or(""));
        inizio_tape = f.conteggio();
        return righe;
    }
    // Messages shown since the last call.
    std::vector<std::string> messaggi() {
        auto m = fakes.dialogs->shown;
        fakes.dialogs->shown.clear();
        return m;
    }

    svc::Fakes fakes;
    Form1Prova* f1 = nullptr;
    std::string percorso;
    std::int64_t inizio_tape = 1;
};

// Runs a user's action through the dispatcher, as the loop would.
template <class F>
void esegui(F&& f) {
    ui::app().dispatch(std::forward<F>(f));
}

}  // namespace calc::prova
