// The tape as the user meets it: keys of the main window writing lines, the
// key "R" and the menu switching logging, the Tape window's rows, widths,
// scrolling, separators, clearing and printing, the file read at load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/tape/form24.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tape_line.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

// Pads a text to one 112-character record, which is how the file stores both the header and each
// line.
std::string rec(const std::string& text) {
    std::string r = text;
    r.resize(112, ' ');
    return r;
}

class TapeWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fake services come first, then a fresh application, shared state and tape state, so no
        // test sees another test's file or settings.
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        stato_tape() = StatoTape{};
        rt::set_number_marks({",", "."});
        Shared& s = sh();
        s.decimali = 2;
        s.max_movimenti = 600;
        s.lingua = "it";
        s.cartella_foto = "\\foto1";
        s.colore_carta_tape = 0xFFFFFF;
        s.colore_sfondo_tape = 0xC0C0C0;
        // Record 1 of this file holds the count N (lines + 1) as text, and lines start at record
        // 3.
        path = fakes.paths->program_folder() + "/tape.rg1";
    }
    void TearDown() override {
        ui::app().reset();
        // Closing the file lets the next test's load open and rewrite it.
        file_tape().chiudi();
    }
    void carica() {
        // Loading the main window creates the tape file with the header "1", an empty tape.
        f = &ui::app().form<Form1>();
        t = &ui::app().form<Tape>();
    }
    // Writes `n` operation lines "op 1" ... through the main window's hook.
    void scrivi(int n, int da = 1) {
        for (int i = da; i < da + n; ++i) {
            sh().testo_tape = "op " + std::to_string(i);
            sh().stackx = i;
            // formatta2_singolo writes a line only while logging is on; with logging off the count
            // stays at 1.
            f->formatta2_singolo();
        }
    }
    std::string bytes() {
        auto b = rt::read_file(path);
        return b ? std::string(b->begin(), b->end()) : "<missing>";
    }
    // Trimmed texts of the shown rows, top to bottom.
    std::vector<std::string> righe() {
        std::vector<std::string> out;
        // Row 0 is the bottom row, so walking down from kRighe - 1 lists the oldest shown line
        // first and the newest last.
        for (int i = Tape::kRighe - 1; i >= 0; --i) {
            if (t->c("Label9", i).visible()) out.push_back(rt::trim(t->c("Label9", i).caption()));
        }
        return out;
    }
    void premi_r() { f->c("Registratore").click(); }

    svc::Fakes fakes;
    std::string path;
    Form1* f = nullptr;
    Tape* t = nullptr;
};

TEST_F(TapeWindow, KeysWriteLinesAndTheRowsShowThem) {
    carica();
    EXPECT_EQ(bytes(), rec("1"));
    // R shows the Tape window and turns logging on; -1 stands for on and 0 for off.
    premi_r();
    EXPECT_TRUE(t->visible());
    EXPECT_EQ(sh().tape_acceso, -1);
    EXPECT_TRUE(righe().empty());  // an empty tape shows no rows

    // 12 then +: the typed number's line, with the stack before the key,
    // then the "+" line.
    f->c(tasti::kCifre, 1).click();
    f->c(tasti::kCifre, 2).click();
    f->c(tasti::kOperazioni, tasti::operazione::Piu).click();
    // Two lines make N = 3: the typed 12 goes to record 3 and the + to record 4.
    ASSERT_EQ(file_tape().conteggio(), 3);
    auto primo = parti_linea(*file_tape().leggi(3));
    EXPECT_EQ(rt::trim(primo[0]), "12.");
    EXPECT_EQ(rt::trim(primo[1]), "12.00");
    auto secondo = parti_linea(*file_tape().leggi(4));
    EXPECT_EQ(rt::trim(secondo[0]), "+");
    EXPECT_EQ(rt::trim(secondo[1]), "12.00");
    EXPECT_EQ(rt::trim(secondo[2]), "0.00");
    EXPECT_EQ(righe(), (std::vector<std::string>{"12.", "+"}));
    EXPECT_EQ(rt::trim(sh().linea_tape.str()), "3");  // the count after a write
    EXPECT_EQ(t->c("Label7", 0).caption(), "1");
    EXPECT_TRUE(t->c("Label7", 0).visible());
    EXPECT_FALSE(t->c("Label7", 2).visible());
}

// A tape that cannot be written never stops the calculation: the keys
// compute, the error shows once, and the tape writes again once it can.
TEST_F(TapeWindow, AFullDiskPausesTheTapeAndTheKeysGoOn) {
    carica();
    premi_r();
    fakes.dialogs->default_answer = 1;
    // Caps the tape file at two records, so the header fits but record 3, the first line, cannot
    // be written.
    rt::file_faults().size_limit = [this](const std::string& p) {
        return p == path ? std::optional<std::int64_t>(2 * 112) : std::nullopt;
    };
    struct Via {
        // The destructor clears the fault even when an assertion leaves the test early.
        ~Via() { rt::file_faults() = {}; }
    } via;
    f->c(tasti::kCifre, 2).click();
    f->c("entra").click();
    f->c(tasti::kCifre, 3).click();
    f->c(tasti::kOperazioni, tasti::operazione::Piu).click();
    // 2 ENT 3 + still gives 5, although none of the three lines reached the file.
    EXPECT_EQ(sh().stackx, 5);
    EXPECT_EQ(f->c("visualizzatore").caption(), "5.00");
    const std::string non_aperto = "Impossibile aprire il file!\r\n" + path + "\r\n";
    // All the failed writes together raise a single dialog.
    EXPECT_EQ(fakes.dialogs->shown, std::vector<std::string>{non_aperto + "Disco pieno"});
    EXPECT_EQ(file_tape().conteggio(), 1);
    EXPECT_EQ(bytes(), rec("1"));

    rt::file_faults() = {};
    f->c(tasti::kOperazioni, tasti::operazione::Per).click();
    EXPECT_EQ(file_tape().conteggio(), 2);
    // The first line written after the pause goes to record 3; the lines lost while the disk was
    // full are not written later.
    EXPECT_EQ(rt::trim(parti_linea(*file_tape().leggi(3))[0]), "x");
    EXPECT_EQ(fakes.dialogs->shown.size(), 1u);
}

// The tape paused by a full disk, then removed before a line is written: the
// next line fails for another reason, which is told too, once.
TEST_F(TapeWindow, ATapeRemovedWhilePausedIsToldAsRemoved) {
    carica();
    premi_r();
    fakes.dialogs->default_answer = 1;
    rt::file_faults().size_limit = [this](const std::string& p) {
        return p == path ? std::optional<std::int64_t>(2 * 112) : std::nullopt;
    };
    struct Via {
        ~Via() { rt::file_faults() = {}; }
    } via;
    scrivi(1);
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    rt::file_faults() = {};
    ASSERT_TRUE(rt::remove_file(path));
    scrivi(2, 2);
    const std::string non_aperto = "Impossibile aprire il file!\r\n" + path + "\r\n";
    EXPECT_EQ(fakes.dialogs->shown, (std::vector<std::string>{non_aperto + "Disco pieno",
                                                              non_aperto + "File non trovato"}));
    // The failed writes do not create the file again.
    EXPECT_TRUE(rt::look_up(path).no());
}

TEST_F(TapeWindow, LoggingFollowsTheWindowAndTheMenu) {
    carica();
    EXPECT_EQ(sh().tape_acceso, 0);  // menu unchecked at load
    sh().testo_tape = "nulla";
    // With the menu unchecked and the window closed, the line is dropped and N stays 1.
    f->formatta2_singolo();
    EXPECT_EQ(file_tape().conteggio(), 1);

    premi_r();
    EXPECT_EQ(sh().tape_acceso, -1);
    premi_r();
    EXPECT_FALSE(t->visible());
    EXPECT_EQ(sh().tape_acceso, 0);

    // The menu's flag keeps logging on while the window is hidden; clearing the flag turns logging
    // off at once.
    f->reg_s_Click();
    EXPECT_TRUE(f->c("reg_s").checked());
    EXPECT_EQ(sh().tape_menu, -1);
    premi_r();
    premi_r();
    EXPECT_EQ(sh().tape_acceso, -1);  // the menu keeps it on
    f->reg_s_Click();
    EXPECT_EQ(sh().tape_acceso, 0);
    EXPECT_EQ(sh().tape_menu, 0);
}

TEST_F(TapeWindow, WidthsShowTheValueColumns) {
    carica();
    premi_r();
    scrivi(3);
    struct Caso {
        const char* tasto;
        int finestra, colonne;
    };
    const Caso casi[] = {
        {"Command5", 5660, 1}, {"Command1", 7800, 2}, {"Command2", 9820, 3}, {"Command3", 3675, 0}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasto);
        t->c(c.tasto).click();
        EXPECT_EQ(t->width(), c.finestra);
        const char* colonne[] = {"Label10", "Label11", "Label12"};
        for (int k = 0; k < 3; ++k) {
            // Each width shows that many of the value columns Label10, Label11 and Label12, and
            // Label3 shows only at the widest.
            EXPECT_EQ(t->c(colonne[k], 0).visible(), k < c.colonne);
            EXPECT_FALSE(t->c(colonne[k], 5).visible());  // rows without a line
        }
        EXPECT_EQ(t->c("Label3").visible(), c.colonne == 3);
    }
    // Row 0 holds the newest line, op 3, whose x is 3.
    EXPECT_EQ(rt::trim(t->c("Label10", 0).caption()), "3.00");

    // In the program view the width keys do nothing.
    sh().vista_programma = -1;
    t->c("Command2").click();
    // 3675 is the width left by Command3, the last width key pressed.
    EXPECT_EQ(t->width(), 3675);
}

TEST_F(TapeWindow, ScrollingMapsValuesToRecords) {
    carica();
    premi_r();
    scrivi(20);  // N = 21, records 3 to 22
    ui::Control& barra = t->c("VScroll1");
    EXPECT_EQ(barra.max, 21);
    EXPECT_EQ(barra.value(), 0);
    EXPECT_EQ(righe().back(), "op 20");

    // A value of v hides the v newest lines: at 1 the bottom row is op 19, and 14 rows fill the
    // window.
    barra.user_scroll(1);
    EXPECT_EQ(barra.max, 20);
    EXPECT_EQ(righe().back(), "op 19");
    EXPECT_EQ(righe().size(), 14u);
    barra.user_scroll(19);
    EXPECT_EQ(righe(), (std::vector<std::string>{"op 1"}));
    // At 20, all 20 lines are scrolled past.
    barra.user_scroll(20);
    EXPECT_TRUE(righe().empty());

    // A new line brings the newest back to the bottom.
    scrivi(1, 21);
    EXPECT_EQ(barra.value(), 0);
    EXPECT_EQ(righe().back(), "op 21");
}

TEST_F(TapeWindow, SeparatorSpinAddsAndRemoves) {
    carica();
    premi_r();
    scrivi(1);
    premi_r();  // hidden: logging off, the spin still writes
    ui::Control& spin = t->c("VScroll2");
    // Each step up adds a separator record: one line and two separators give N = 4, with the
    // second separator at record 5.
    spin.user_scroll(1);
    spin.user_scroll(1);
    EXPECT_EQ(spin.value(), 2);
    EXPECT_EQ(file_tape().conteggio(), 4);
    EXPECT_EQ(*file_tape().leggi(5), linea_separatore());
    // A step down removes the newest record only when that record is a separator.
    spin.user_scroll(3);
    spin.user_scroll(3);
    EXPECT_EQ(file_tape().conteggio(), 2);
    spin.user_scroll(3);  // the newest line is no separator
    EXPECT_EQ(file_tape().conteggio(), 2);
    EXPECT_EQ(spin.value(), 2);
    // linee_tape follows N.
    EXPECT_EQ(sh().linee_tape, 2.0f);
    EXPECT_EQ(righe(), (std::vector<std::string>{"op 1"}));
}

TEST_F(TapeWindow, ClearEmptiesTheTape) {
    carica();
    premi_r();
    scrivi(5);
    t->c("Cancella").click();
    // Clearing rewrites the header as " 1", with a leading blank, and sets the count back to 1.
    EXPECT_EQ(bytes(), rec(" 1"));
    EXPECT_TRUE(righe().empty());
    EXPECT_EQ(sh().linee_tape, 1.0f);
    scrivi(1);
    EXPECT_EQ(righe(), (std::vector<std::string>{"op 1"}));
}

TEST_F(TapeWindow, ABadTapeFileIsRepairedAtLoad) {
    // The header is no number; after it come record 2 and two lines, so loading recounts N from
    // the records as 3.
    ASSERT_TRUE(rt::write_file_atomic(
        path, rec("garbage") + std::string(112, '\0') + rec("  primo |") + rec("  secondo |")));
    carica();
    EXPECT_EQ(sh().linee_tape, 3.0f);
    // The repaired count is written back into record 1.
    EXPECT_EQ(bytes().substr(0, 112), rec("3"));
    premi_r();
    EXPECT_EQ(righe(), (std::vector<std::string>{"primo |", "secondo |"}));
}

TEST_F(TapeWindow, TooWideValueIsWrittenInScientificForm) {
    carica();
    premi_r();
    sh().testo_tape = "x";
    sh().stackx = -12345678901234567.0;
    f->formatta2_singolo();
    std::string linea = *file_tape().leggi(3);
    // Characters 29 to 56 are the x cell; the plain form of this value is wider than 25, so the
    // scientific form is used.
    EXPECT_EQ(rt::mid(linea, 29, 28), std::string(16, ' ') + "-1.23E+16 | ");
    // The display's own format flag is left as it was.
    EXPECT_EQ(sh().formato_sci, 0);
}

TEST_F(TapeWindow, ScrollPagesReachEveryLineOfALongTape) {
    // 32866 lines: N = 32867, a newest scroll page and an older one.
    std::string file = rec("32867") + std::string(112, '\0');
    for (int i = 1; i <= 32866; ++i)
        file += rec("riga " + std::to_string(i));
    ASSERT_TRUE(rt::write_file_atomic(path, file));
    carica();
    premi_r();
    ui::Control& barra = t->c("VScroll1");
    EXPECT_EQ(sh().pagina_tape, 1);
    // 32767 is the bar's highest value and is less than N, so the tape is split into scroll pages;
    // page 1 holds the newest lines.
    EXPECT_EQ(barra.max, 32767);
    EXPECT_EQ(t->c("Label6").caption(), "1");
    EXPECT_EQ(righe().back(), "riga 32866");
    barra.user_scroll(32766);
    EXPECT_EQ(righe().back(), "riga 100");

    // The thumb at the maximum goes to the older page, which holds the
    // oldest lines; at 0 it comes back to the newer page.
    barra.user_scroll(32767);
    EXPECT_EQ(t->pagina_vista, 0);
    EXPECT_EQ(barra.value(), 1);
    EXPECT_EQ(t->c("Label6").caption(), "0");
    EXPECT_EQ(righe().back(), "riga 98");
    barra.user_scroll(97);
    EXPECT_EQ(righe(), (std::vector<std::string>{"riga 1", "riga 2"}));
    barra.user_scroll(0);
    EXPECT_EQ(t->pagina_vista, 1);
    // Back on page 1, the thumb stands at 32766, one below the value that switched pages.
    EXPECT_EQ(barra.value(), 32766);
    EXPECT_EQ(righe().back(), "riga 100");

    // A new line shows the newest again.
    scrivi(1);
    // Writing returns the view to the newest page at value 0.
    EXPECT_EQ(t->pagina_vista, 1);
    EXPECT_EQ(righe().back(), "op 1");
}

// Printing --------------------------------------------------------------------------

class TapeWindowPrint : public TapeWindow {
  protected:
    // Answers the range window: "No" with a range, or EXIT, or "Sì".
    void rispondi(std::function<void(ui::Form&)> script) { ui::app().modal_script = script; }
    // Option1 picks a page range, Text1 and Text2 give its first and last page, and Command1
    // confirms.
    static void intervallo(ui::Form& w, const std::string& da, const std::string& a) {
        w.c("Option1").click();
        w.c("Text1").user_text(da);
        w.c("Text2").user_text(a);
        w.c("Command1").click();
    }
    std::vector<std::string> stampate() {
        std::vector<std::string> out;
        // Reads the last page of the last document and joins its pieces with blanks, leaving out
        // the bars.
        const auto& doc = fakes.printer->documents.back();
        for (const auto& riga : doc.pages.back()) {
            std::string testo;
            for (const auto& pezzo : riga.pieces)
                if (pezzo.text != "|") testo += (testo.empty() ? "" : " ") + pezzo.text;
            out.push_back(testo);
        }
        return out;
    }
};

TEST_F(TapeWindowPrint, APageRangePrintsItsLines) {
    carica();
    premi_r();
    scrivi(241);
    std::string pagine;
    rispondi([&](ui::Form& w) {
        // Label4 shows the page count when the range window opens.
        pagine = w.c("Label4").caption();
        intervallo(w, "5", "5");
    });
    t->c("Stampa").click();
    EXPECT_EQ(pagine, "5");
    ASSERT_EQ(fakes.printer->documents.size(), 1u);
    const auto& doc = fakes.printer->documents[0];
    EXPECT_TRUE(doc.ended);
    EXPECT_EQ(doc.start_left, 40);
    auto righe_stampate = stampate();
    // Seven heading rows plus the single line of page 5.
    ASSERT_EQ(righe_stampate.size(), 8u);
    EXPECT_EQ(righe_stampate[2], "Quorvant");
    EXPECT_TRUE(doc.pages[0][2].bold);
    EXPECT_FALSE(doc.pages[0][3].bold);
    EXPECT_EQ(doc.pages[0][2].font, "Times New Roman");
    EXPECT_EQ(doc.pages[0][2].points, 10);
    EXPECT_EQ(righe_stampate[5], "Stack x Stack y Stack z");
    EXPECT_EQ(righe_stampate[7], "op 241 241.00 0.00 0.00");

    // Each page of the tape on a sheet of its own, the heading on the first.
    rispondi([](ui::Form& w) { intervallo(w, "2", "3"); });
    t->c("Stampa").click();
    const auto& sheets = fakes.printer->documents.back().pages;
    ASSERT_EQ(sheets.size(), 2u);
    // The headings appear only on the first sheet: 7 + 60 rows, then 60 rows.
    EXPECT_EQ(sheets[0].size(), 7u + 60u);
    EXPECT_EQ(sheets[1].size(), 60u);
    auto terza = stampate();
    EXPECT_EQ(terza.front().substr(0, 6), "op 121");
    EXPECT_EQ(terza.back().substr(0, 6), "op 180");
}

TEST_F(TapeWindowPrint, YesIgnoresTheBoxesAndExitPrintsNothing) {
    carica();
    premi_r();
    scrivi(3);
    rispondi([](ui::Form& w) {
        w.c("Option1").click();
        w.c("Text1").user_text("2");
        w.c("Text2").user_text("2");
        // Option2 chosen after the range boxes prints all three lines and ignores the boxes.
        w.c("Option2").click();
        w.c("Command1").click();
    });
    t->c("Stampa").click();
    EXPECT_EQ(stampate().size(), 7u + 3u);

    // Exit prints no document and does not mark the print as cancelled.
    rispondi([](ui::Form& w) { w.c("esci").click(); });
    t->c("Stampa").click();
    EXPECT_EQ(fakes.printer->documents.size(), 1u);
    EXPECT_EQ(dati_stampa().stampa_annullata, 0);
}

TEST_F(TapeWindowPrint, ABadRangeKeepsTheWindowOpen) {
    carica();
    premi_r();
    scrivi(3);  // one page
    std::vector<bool> aperta;
    rispondi([&](ui::Form& w) {
        intervallo(w, "0", "1");  // start below 1
        aperta.push_back(w.visible());
        intervallo(w, "1", "2");  // end beyond the pages
        aperta.push_back(w.visible());
        intervallo(w, "uno", "1");
        aperta.push_back(w.visible());
        w.c("esci").click();
    });
    t->c("Stampa").click();
    // Each bad range leaves the window visible; only esci closes it, and nothing is printed.
    EXPECT_EQ(aperta, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(fakes.printer->documents.empty());
}

TEST_F(TapeWindowPrint, APdfPrintShowsItsPath) {
    carica();
    premi_r();
    scrivi(1);
    // A print to a file hands back its path, and that path is shown in a dialog.
    fakes.printer->outcome = {"/home/u/Documenti/Quorvant.pdf", true};
    fakes.dialogs->answers.push_back(1);
    rispondi([](ui::Form& w) { w.c("Command1").click(); });
    t->c("Stampa").click();
    ASSERT_FALSE(fakes.dialogs->shown.empty());
    EXPECT_EQ(fakes.dialogs->shown.back(), "/home/u/Documenti/Quorvant.pdf");
}

TEST_F(TapeWindow, SmallLayoutToggles) {
    carica();
    sh().vista_programma = -1;
    // In program view the small layout is 3100 × 1340, with the program keys moved up to 400.
    t->piccolo();
    EXPECT_EQ(t->width(), 3100);
    EXPECT_EQ(t->height(), 1340);
    EXPECT_FALSE(t->c("Label5").visible());
    EXPECT_EQ(t->c(tasti_programma::kTasti, tasti_programma::SottoA).top(), 400);
    // A second call restores the full size and puts the keys back at 5520.
    t->piccolo();
    EXPECT_EQ(t->width(), 3675);
    EXPECT_EQ(t->height(), 6870);
    EXPECT_EQ(t->c(tasti_programma::kTasti, tasti_programma::SottoA).top(), 5520);
    EXPECT_TRUE(t->c("Cancella").visible());
}

}  // namespace
}  // namespace calc
