/*
 * Resets the application, the shared state, the tape state and both program files before each
 * test, then sets two decimals and the number marks and loads Form1 and Tape. TearDown resets the
 * application again and closes pra, prb and the tape file, so no file stays open into the next
 * test. Tests store lines with registra, run them with esegui and check the result with linee,
 * testi_tape and file.
 */
#pragma once
// A fresh data folder with the main window and the Tape window loaded, and
// helpers to store program lines, run them and read the tape and the files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc::test {

class ProgrammiFissi : public ::testing::Test {
  public:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        stato_tape() = StatoTape{};
        file_programmi().pra.chiudi();
        file_programmi().prb.chiudi();
        rt::set_number_marks({",", "."});
        Shared& s = sh();
        s.decimali = 2;
        s.max_movimenti = 600;
        s.lingua = "it";
        s.cartella_foto = "\\foto1";
        // The fakes' program folder; file and scrivi_file join each name onto it with "/".
        cartella = fakes.paths->program_folder();
        f = &ui::app().form<Form1>();
        t = &ui::app().form<Tape>();
    }
    void TearDown() override {
        ui::app().reset();
        file_programmi().pra.chiudi();
        file_programmi().prb.chiudi();
        file_tape().chiudi();
    }
    std::string file(const std::string& nome) {
        auto b = rt::read_file(cartella + "/" + nome);
        // An absent file gives "<missing>", so a test can tell it apart from a file that exists
        // but is empty.
        return b ? std::string(b->begin(), b->end()) : std::string("<missing>");
    }
    void scrivi_file(const std::string& nome, const std::string& dati) {
        // ASSERT_TRUE in a void helper only returns from this helper; the calling test keeps
        // running after a failed write.
        ASSERT_TRUE(rt::write_file_atomic(cartella + "/" + nome, dati));
    }
    // Stores raw lines as a recording window does (a new program each time).
    void registra(const std::vector<std::string>& linee) {
        // Clicks "prog" when vista_programma is not -1, then clears with Cancella, so each call
        // starts a new program instead of adding to the last one.
        if (sh().vista_programma != -1) t->c("prog").click();
        t->Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
        // While modo_scrittura is -1, inserisci stores linea_programma as a program line. Both
        // flags go back to 0 after the loop, so later clicks act and are not recorded.
        sh().modo_scrittura = -1;
        for (const std::string& l : linee) {
            sh().linea_programma = l;
            f->inserisci();
        }
        sh().modo_scrittura = 0;
        sh().esecuzione_in_corso = 0;
    }
    void tape_acceso() {
        // Clicks the Tape key only when tape_escluso is -1, so calling this when the tape is
        // already on leaves it alone.
        if (t->tape_escluso == -1) t->c(tasti_programma::kTasti, tasti_programma::Tape).click();
    }
    void esegui() { t->c("esegui").click(); }
    // The stored lines of the program, trimmed.
    std::vector<std::string> linee() {
        std::vector<std::string> v;
        for (int l = 0; l < static_cast<int>(sh().numero_linee); ++l)
            v.push_back(rt::trim(file_programmi().pra.leggi(32 + l)));
        return v;
    }
    std::vector<std::string> testi_tape(std::int64_t da = 3) {
        std::vector<std::string> v;
        // Reads from record da (3 by default) up to conteggio() + 1 inclusive, keeping the first
        // 26 characters of each record, trimmed.
        for (std::int64_t r = da; r <= file_tape().conteggio() + 1; ++r)
            v.push_back(rt::trim(file_tape().leggi(r)->substr(0, 26)));
        return v;
    }

    svc::Fakes fakes;
    std::string cartella;
    Form1* f = nullptr;
    Tape* t = nullptr;
};

}  // namespace calc::test
