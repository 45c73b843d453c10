// The matrix and systems windows driven headless: every key with its effect
// on X, Y, last X, the memories and the stack, the tape rows, the program
// lines and their replay, the cells' taken-in flags, the arrays both windows
// share, and the state records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/solvers/form5.h"
#include "calc/solvers/form6.h"
#include "calc/solvers/matrici.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/ui/user_input.h"

namespace calc {
namespace {

using matrici::Matrice;

// Stands in for the main window so that each line a window records in writing mode lands, trimmed,
// in linee instead of going through Form1's own inserisci; the writing-mode tests compare linee
// with the expected program lines.
class Form1Mat : public Form1 {
  public:
    // The text comes from shared state, so the recording window must have set sh().linea_programma
    // before it calls inserisci.
    void inserisci() override { linee.push_back(rt::trim(sh().linea_programma.str())); }
    std::vector<std::string> linee;
};

class FinestreMatrici : public ::testing::Test {
  protected:
    // Every test starts from fresh fakes, a reset application and reset shared state. Two decimals
    // make values show as "3.00", and with these number marks "2,5" typed into a cell is taken in
    // as 2. The matrix window is shown at the start of each test.
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        rt::set_number_marks({",", "."});
        Shared& s = sh();
        s.decimali = 2;
        s.max_movimenti = 600;
        s.lingua = "it";
        s.cartella_foto = "\\foto1";
        // f1 and m are the windows most tests act on; a test that unloads m must fetch it again
        // from the application before using it.
        f1 = &ui::app().form<Form1Mat>();
        m = &ui::app().form<Form5>();
        m->show();
    }
    // Resetting the application after each test keeps windows from carrying over into the next.
    void TearDown() override { ui::app().reset(); }

    // Lays a matrix into the matrix window's X arrays column by column: column 0 goes to
    // vettore_x, 1 to vettore_y and 2 to vettore_z, each indexed by row. So x[2][0] = 3 becomes
    // vettore_x[2] and shows in cell "vettx" 2 as "3.00".
    void metti_x(const Matrice& x) {
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                std::array<double, 3>* v[] = {&sh().vettore_x, &sh().vettore_y, &sh().vettore_z};
                (*v[col])[r] = x[r][col];
            }
    }
    // Y lives in the four-slot stack arrays with its rows upside down: matrix row r goes to index
    // 2 - r, so Y's top row is index 2 and index 3 is never written here. This is why y[0][1] = 2
    // shows in "stacvy" 2.
    void metti_y(const Matrice& y) {
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                std::array<double, 4>* v[] = {&sh().stack_vx, &sh().stack_vy, &sh().stack_vz};
                (*v[col])[2 - r] = y[r][col];
            }
    }
    // Presses key i of the window's key control array, which runs the same click handler a user
    // would.
    void tasto(int i) { m->c(tasti_matrici::kTasti, i).click(); }
    // Tape lines written since the mark.
    std::int64_t segno() { return file_tape().conteggio(); }
    // Returns the conteggio - segno records written after the mark, read at segno + 2 through
    // conteggio + 1; a record that cannot be read becomes an empty string.
    std::vector<std::string> righe_da(std::int64_t segno) {
        std::vector<std::string> v;
        for (auto n = segno + 2; n <= file_tape().conteggio() + 1; ++n)
            v.push_back(file_tape().leggi(n).value_or(""));
        return v;
    }
    // Types text into row r of a cell array through the user-input helper; the tests then move
    // focus to another cell, which is what takes the value in.
    void scrivi(ui::Form& f, const char* cella, int r, const std::string& t) {
        uitest::digita(f.c(cella, r), t);
    }

    // The fakes stay reachable so that tests can read beeps, shown dialogs with their queued
    // answers, and stored settings.
    svc::Fakes fakes;
    Form1Mat* f1 = nullptr;
    Form5* m = nullptr;
};

const Matrice kI{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The product puts Y·X, with Y on the left, into X, copies the result into Y and keeps the old X
// as last X. With Y's 2 in row 0, column b and X's 3 in row 2, column a, the result keeps both:
// [[1,2,0],[0,1,0],[3,0,1]].
TEST_F(FinestreMatrici, ProductAndArithmeticKeys) {
    metti_y({{{1, 2, 0}, {0, 1, 0}, {0, 0, 1}}});
    metti_x({{{1, 0, 0}, {0, 1, 0}, {3, 0, 1}}});
    tasto(tasti_matrici::Prodotto);
    EXPECT_EQ(Form5::matrice_x(), (Matrice{{{1, 2, 0}, {0, 1, 0}, {3, 0, 1}}}));
    EXPECT_EQ(Form5::matrice_y(), Form5::matrice_x());
    EXPECT_EQ(Form5::ultima_x(), (Matrice{{{1, 0, 0}, {0, 1, 0}, {3, 0, 1}}}));
    EXPECT_EQ(m->c("vettx", 2).text(), "3.00");
    EXPECT_EQ(m->c("stacvy", 2).text(), "2.00");  // Y's top row, column b

    // "-" with X = Y gives zero; "+" then zero again.
    tasto(tasti_matrici::Meno);
    EXPECT_EQ(Form5::matrice_x(), Matrice{});
    EXPECT_EQ(Form5::matrice_y(), Matrice{});
    tasto(tasti_matrici::Piu);
    EXPECT_EQ(Form5::matrice_x(), Matrice{});

    // "x" with the top-left cell 2 doubles Y; "ult" brings that X back.
    metti_y({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
    metti_x({{{2, 0, 0}, {0, 0, 0}, {0, 0, 5}}});
    // Per scales Y by X's top-left cell, so 2 times [[1..9]] gives [[2,4,6],...]. After Ultimo
    // restores X = diag(2,0,5), Diviso divides the doubled Y by that same top-left 2, and cell
    // [2][2] goes from 18 to 9.
    tasto(tasti_matrici::Per);
    EXPECT_EQ(Form5::matrice_x(), (Matrice{{{2, 4, 6}, {8, 10, 12}, {14, 16, 18}}}));
    tasto(tasti_matrici::Ultimo);
    EXPECT_EQ(Form5::matrice_x(), (Matrice{{{2, 0, 0}, {0, 0, 0}, {0, 0, 5}}}));
    tasto(tasti_matrici::Diviso);
    EXPECT_EQ(Form5::matrice_x()[2][2], 9);
}

// Scambio exchanges X and Y and saves the X it replaced as last X, so two swaps restore a and b
// but leave last X = b. After the first swap Y's top row is a's first row, so "stacvx" 2 shows
// a[0][0] = 1.
TEST_F(FinestreMatrici, StackKeys) {
    const Matrice a{{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}}, b{{{9, 8, 7}, {6, 5, 4}, {3, 2, 1}}};
    metti_x(a);
    metti_y(b);
    tasto(tasti_matrici::Scambio);
    EXPECT_EQ(Form5::matrice_x(), b);
    EXPECT_EQ(Form5::matrice_y(), a);
    EXPECT_EQ(m->c("stacvx", 2).text(), "1.00");
    tasto(tasti_matrici::Scambio);
    EXPECT_EQ(Form5::matrice_x(), a);
    EXPECT_EQ(Form5::matrice_y(), b);
    EXPECT_EQ(Form5::ultima_x(), b);
    tasto(tasti_matrici::Giu);  // giu: X := Y, Y stays, last X saved
    EXPECT_EQ(Form5::matrice_x(), b);
    EXPECT_EQ(Form5::matrice_y(), b);
    EXPECT_EQ(Form5::ultima_x(), a);
    metti_x(a);
    tasto(tasti_matrici::Entra);  // ENTRA: Y := X, X stays
    EXPECT_EQ(Form5::matrice_y(), a);
    EXPECT_EQ(Form5::matrice_x(), a);
    EXPECT_EQ(Form5::ultima_x(), a);
}

// StoX copies the determinant computed last into the main stack's X without lifting. Before any
// determinant it stores 0, and later stacky still holds its 7.
TEST_F(FinestreMatrici, DeterminantInverseAndStoX) {
    Shared& s = sh();
    s.stacky = 7;
    tasto(tasti_matrici::StoX);  // no determinant yet: 0
    EXPECT_EQ(s.stackx, 0);
    metti_x({{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}});
    // For [[1,2,3],[0,1,4],[5,6,0]] the determinant is 1·(0−24) − 2·(0−20) + 3·(0−5) = −24 + 40 −
    // 15 = 1, shown in visual_m as "1.00".
    tasto(tasti_matrici::Determinante);
    EXPECT_EQ(m->c("visual_m").caption(), "1.00");
    tasto(tasti_matrici::Inversa);
    EXPECT_EQ(Form5::matrice_x(), (Matrice{{{-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}}}));
    // inversa keeps the inverse flattened one column at a time, so consecutive indices walk down
    // column a first.
    EXPECT_EQ(m->inversa[0], -24);
    EXPECT_EQ(m->inversa[1], 20);  // column a, row 1
    s.stackx = 3;
    metti_x({{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}});
    tasto(tasti_matrici::Determinante);
    // diag(2,2,2) has determinant 8, which StoX writes both to stackx and to the main window's
    // display.
    tasto(tasti_matrici::StoX);
    EXPECT_EQ(s.stackx, 8);
    EXPECT_EQ(s.stacky, 7);  // no lift
    EXPECT_EQ(f1->c("visualizzatore").caption(), "8.00");
    // Two equal rows: beep, "Determinante nullo", nothing changes.
    const Matrice uguali{{{1, 2, 3}, {1, 2, 3}, {4, 5, 6}}};
    metti_x(uguali);
    const Matrice ult = Form5::ultima_x();
    tasto(tasti_matrici::Inversa);
    EXPECT_EQ(fakes.sound->beeps, 1);
    EXPECT_EQ(m->c("visual_m").caption(), "Determinante nullo");
    EXPECT_EQ(Form5::matrice_x(), uguali);
    EXPECT_EQ(Form5::ultima_x(), ult);
    // determinante is still updated to the zero that stopped the inverse.
    EXPECT_EQ(m->determinante, 0);
}

TEST_F(FinestreMatrici, ScalarDivisionByZeroChangesNothing) {
    const Matrice y{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}, x{{{0, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
    metti_y(y);
    metti_x(x);
    // Two answers are queued for the dialogs. A top-left 0 makes Diviso fail with one
    // division-by-zero dialog, and X, Y and last X stay as they were; last X is still the all-zero
    // matrix of a fresh window.
    fakes.dialogs->answers = {1, 1};
    tasto(tasti_matrici::Diviso);
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0], "Errore imprevisto. \r\nErrore  11: Division by zero");
    EXPECT_EQ(Form5::matrice_x(), x);
    EXPECT_EQ(Form5::matrice_y(), y);
    EXPECT_EQ(Form5::ultima_x(), Matrice{});
    // During a run the run stops.
    sh().esecuzione_in_corso = -1;
    metti_y({{{1e300, 0, 0}, {0, 0, 0}, {0, 0, 0}}});
    metti_x({{{1e300, 0, 0}, {0, 0, 0}, {0, 0, 0}}});
    // Calls the handler directly with the key index. Multiplying 1e300 by 1e300 overflows, which
    // shows a second dialog and leaves errore_programma nonzero.
    m->Command1_Click(tasti_matrici::Per);
    EXPECT_EQ(fakes.dialogs->shown.size(), 2u);
    EXPECT_NE(sh().errore_programma, 0);
}

TEST_F(FinestreMatrici, MemoryRows) {
    Shared& s = sh();
    metti_x({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
    // Memories are arrays of five whose indices 1 to 3 take a row's columns a, b and c. Storing
    // row 2 (7, 8, 9) into C leaves index 0 and the 44 at index 4 alone.
    s.mem_c = {0, 0, 0, 0, 44};
    tasto(tasti_matrici::MemoriaC);  // store row 2 into C
    EXPECT_EQ(s.mem_c, (std::array<double, 5>{0, 7, 8, 9, 44}));
    s.mem_b = {0, 0.5, -1, 2.25, 9};
    // Rcl arms richiamo to −1, and other keys act as usual while it stays armed. The memory key
    // then recalls its row and disarms it: here B's 0.5, −1 and 2.25 go into row 1 of columns a, b
    // and c, each flagged in acquisito[column][row].
    tasto(tasti_matrici::Richiama);  // Rcl
    tasto(tasti_matrici::Piu);       // "+" acts normally
    EXPECT_EQ(m->richiamo, -1);
    tasto(tasti_matrici::MemoriaB);  // B recalls row 1
    EXPECT_EQ(m->richiamo, 0);
    EXPECT_EQ(s.vettore_x[1], 0.5);
    EXPECT_EQ(s.vettore_z[1], 2.25);
    EXPECT_EQ(m->c("vettz", 1).text(), "2.25");
    EXPECT_EQ(m->acquisito[2][1], -1);
}

TEST_F(FinestreMatrici, TapeRowsOfTheKeys) {
    Shared& s = sh();
    // With the tape on, the product writes eight rows: three for the display, the key row, three
    // for the result and one blank. Each value is right-aligned in 24 columns before its letter,
    // as 20 spaces and "1.00".
    s.tape_acceso = -1;
    metti_y(kI);
    metti_x(kI);
    tasto(tasti_matrici::Entra);
    auto inizio = segno();
    tasto(tasti_matrici::Prodotto);
    auto righe = righe_da(inizio);
    ASSERT_EQ(righe.size(), 8u);
    const std::string uno = std::string(20, ' ') + "1.00", zero = std::string(20, ' ') + "0.00";
    EXPECT_EQ(righe[0],
              "               display MA | " + uno + " a| " + zero + " b| " + zero + " c| ");
    EXPECT_EQ(righe[3].substr(0, 28), std::string(20, ' ') + "/\\ Ma | ");
    EXPECT_EQ(righe[4],
              "       matrice risultante | " + uno + " a| " + zero + " b| " + zero + " c| ");
    EXPECT_EQ(righe[7], matrici::riga_vuota());
    // StoX writes one row, Rcl none, and Determinante five with the determinant row last. Scambio
    // writes eleven, with the stack rows starting at index 4 and the display rows at index 7.
    inizio = segno();
    tasto(tasti_matrici::StoX);
    righe = righe_da(inizio);
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0].substr(0, 28), "               Sto x (MA) | ");
    inizio = segno();
    tasto(tasti_matrici::Richiama);
    EXPECT_TRUE(righe_da(inizio).empty());
    inizio = segno();
    tasto(tasti_matrici::Determinante);
    righe = righe_da(inizio);
    ASSERT_EQ(righe.size(), 5u);
    EXPECT_EQ(righe[4], matrici::riga_determinante("1.00"));
    inizio = segno();
    tasto(tasti_matrici::Scambio);
    righe = righe_da(inizio);
    ASSERT_EQ(righe.size(), 4u + 3u + 4u);
    EXPECT_EQ(righe[4].substr(0, 28), "                 stack MA | ");
    EXPECT_EQ(righe[7].substr(0, 28), "               display MA | ");
    // Each row is four 28-character columns (25 characters plus " | "), 112 in all.
    for (const auto& r : righe)
        EXPECT_EQ(r.size(), 112u);
}

TEST_F(FinestreMatrici, WritingModeRecordsAndOnlyCancAndEsciAct) {
    Shared& s = sh();
    // In writing mode the keys are recorded instead of run, so Rcl leaves richiamo 0 and
    // Determinante shows nothing, while Canc still blanks the cells. The recorded lines follow the
    // order the keys were pressed.
    s.modo_scrittura = -1;
    metti_x(kI);
    tasto(tasti_matrici::Richiama);
    EXPECT_EQ(m->richiamo, 0);
    tasto(tasti_matrici::Determinante);
    EXPECT_EQ(m->c("visual_m").caption(), "");
    tasto(tasti_matrici::Cancella);
    EXPECT_EQ(m->c("vettx", 0).text(), "");
    EXPECT_EQ(f1->linee,
              (std::vector<std::string>{"form5.command1_click(17)", "form5.command1_click(12)",
                                        "form5.command1_click(14)"}));
}

TEST_F(FinestreMatrici, CellsTakeTheirValuesIn) {
    Shared& s = sh();
    // Leaving the cell takes "2,5" in as 2 and rewrites the cell with two decimals.
    scrivi(*m, "vetty", 0, "2,5");
    m->c("vettz", 0).set_focus();
    EXPECT_EQ(s.vettore_y[0], 2);
    EXPECT_EQ(m->c("vetty", 0).text(), "2.00");
    // Writing mode: 7, left, emptied, left: one line here.
    s.modo_scrittura = -1;
    scrivi(*m, "vettz", 1, "7");
    m->c("vettx", 2).set_focus();
    scrivi(*m, "vettz", 1, "");
    m->c("vettx", 2).set_focus();
    // Leaving the emptied cell in writing mode records nothing for it and keeps the stored 7.
    EXPECT_EQ(s.vettore_z[1], 7);
    // The cell left first still held its initial blank: taken in as 0.
    EXPECT_EQ(f1->linee, (std::vector<std::string>{"form5.vettc0(0)", "form5.vettc1(7)"}));
    f1->linee.clear();
    // Column a needs campo_modificato: a key's rewrite leaves its flag 0.
    scrivi(*m, "vettz", 2, "1.5");
    m->c("vettx", 0).set_focus();
    EXPECT_EQ(f1->linee, std::vector<std::string>{"form5.vettc2(1.5)"});
    // Replay of that line on the hidden window: text, change, lost focus.
    s.modo_scrittura = 0;
    s.esecuzione_in_corso = -1;
    m->c("vettz", 2).set_text("4.5");
    m->vettz_Change(2);
    m->vettz_LostFocus(2);
    EXPECT_EQ(s.vettore_z[2], 4.5);
    // Column a: after a key rewrote the cell with campo_modificato cleared,
    // leaving it stores nothing new.
    s.esecuzione_in_corso = 0;
    s.vettore_x[0] = 1.23456;
    m->c("vettx", 0).set_text("1.23");
    s.campo_modificato = 0;
    // With campo_modificato 0, the lost-focus handler keeps the unrounded 1.23456 instead of
    // reading back "1.23".
    m->vettx_LostFocus(0);
    EXPECT_EQ(s.vettore_x[0], 1.23456);
    EXPECT_EQ(m->acquisito[0][0], -1);
}

TEST_F(FinestreMatrici, SystemsWindowSolvesAndSharesX) {
    Shared& s = sh();
    Form6& si = ui::app().form<Form6>();
    si.show();
    // The coefficient matrix left in the matrix window's X, d typed here.
    metti_x({{{1, 1, 1}, {1, -1, 0}, {0, 0, 1}}});
    s.vettore_d = {6, 0, 3};
    si.c(tasti_sistemi::kTasti, tasti_sistemi::Calcola).click();
    EXPECT_EQ(si.c("stacvx", 1).text(), "1.50");
    EXPECT_EQ(si.c("stacvy", 1).text(), "1.50");
    EXPECT_EQ(si.c("stacvz", 1).text(), "3.00");
    EXPECT_EQ(s.stack_vy[1], 1.5);
    EXPECT_EQ(Form5::matrice_y()[1], (std::array<double, 3>{1.5, 1.5, 3}));  // Y's middle row
    EXPECT_EQ(si.determinante, -2);
    s.stackt = 9;
    // StoXyz copies the solutions into the main stack, x into stackx and z into stackz, while
    // stackt keeps its 9.
    si.c(tasti_sistemi::kTasti, tasti_sistemi::StoXyz).click();
    EXPECT_EQ(s.stackx, 1.5);
    EXPECT_EQ(s.stackz, 3);
    EXPECT_EQ(s.stackt, 9);
    // Proportional rows: "Determinante nullo" in x; y, z and the values stay.
    metti_x({{{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}});
    si.c(tasti_sistemi::kTasti, tasti_sistemi::Calcola).click();
    EXPECT_EQ(si.c("stacvx", 1).text(), "Determinante nullo");
    EXPECT_EQ(si.c("stacvy", 1).text(), "1.50");
    EXPECT_EQ(s.stack_vx[1], 1.5);
    // An overflow: the message, and no solution value changes.
    metti_x({{{1e200, 0, 0}, {0, 1e200, 0}, {0, 0, 1e-300}}});
    s.vettore_d = {1e300, 1, 1};
    // One dialog answer is queued. cramer throws on this input, so the window shows the error
    // instead of storing, and stack_vx keeps 1.5.
    fakes.dialogs->answers = {1};
    si.c(tasti_sistemi::kTasti, tasti_sistemi::Calcola).click();
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0].substr(0, 12), "error nr. 6\r");
    EXPECT_EQ(s.stack_vx[1], 1.5);
    // Rcl A with (1, 2, 3, 4).
    s.mem_a = {0, 1, 2, 3, 4};
    // RigaA recalls memory A into row 0: indices 1 to 3 go to columns x, y and z, index 4 goes to
    // d, and the memory itself is kept.
    si.c(tasti_sistemi::kTasti, tasti_sistemi::RigaA).click();
    EXPECT_EQ(s.vettore_x[0], 1);
    EXPECT_EQ(s.vettore_d[0], 4);
    EXPECT_EQ(si.c("vettd", 0).text(), "4.00");
    EXPECT_EQ(s.mem_a[4], 4);
}

TEST_F(FinestreMatrici, SystemsTapeAndWritingMode) {
    Shared& s = sh();
    Form6& si = ui::app().form<Form6>();
    si.show();
    s.tape_acceso = -1;
    metti_x({{{1, 1, 1}, {1, -1, 0}, {0, 0, 1}}});
    s.vettore_d = {6, 0, 3};
    // Because the arrays are kept, the tape's three equation rows show empty texts while the
    // solution row still carries 1.50, 1.50 and 3.00.
    si.c(tasti_sistemi::kTasti, tasti_sistemi::Cancella).click();  // Canc: blank cells, arrays kept
    auto inizio = segno();
    si.c(tasti_sistemi::kTasti, tasti_sistemi::Calcola).click();
    auto righe = righe_da(inizio);
    ASSERT_EQ(righe.size(), 4u);
    EXPECT_EQ(righe[0], matrici::riga_equazione({"", "", "", ""}));
    EXPECT_EQ(righe[3], matrici::riga_soluzione("calcola", {"1.50", "1.50", "3.00"}));
    // In writing mode both keys are recorded as command1_click lines with their key indices.
    s.modo_scrittura = -1;
    si.c(tasti_sistemi::kTasti, tasti_sistemi::Calcola).click();
    si.c(tasti_sistemi::kTasti, tasti_sistemi::Cancella).click();
    // Writing mode: leaving an emptied cell records it too, with its value.
    scrivi(si, "vettd", 2, "7");
    si.c("vettx", 0).set_focus();
    scrivi(si, "vettd", 2, "");
    si.c("vettx", 0).set_focus();
    EXPECT_EQ(f1->linee,
              (std::vector<std::string>{"form6.command1_click(3)", "form6.command1_click(4)",
                                        "form6.vettd2(7)", "form6.vettd2(7)"}));
}

TEST_F(FinestreMatrici, OpenedByTheMainWindowKeys) {
    // A stored SIS_vert of 400 sets the systems window's top when the main window's Sistemi key
    // opens it. The matrix window, reopened after its unload, opens at top 150.
    fakes.store->save("Quorvant", "posizione", "SIS_vert", "400");
    f1->command5_Click(tasti::funzione::Sistemi);
    Form6* si = ui::app().loaded_form<Form6>();
    ASSERT_NE(si, nullptr);
    EXPECT_TRUE(si->visible());
    EXPECT_EQ(si->top(), 400);
    EXPECT_EQ(si->left(), 0);
    m->unload();
    f1->command5_Click(tasti::funzione::Matrici);
    ASSERT_NE(ui::app().loaded_form<Form5>(), nullptr);
    EXPECT_TRUE(ui::app().loaded_form<Form5>()->visible());
    EXPECT_EQ(ui::app().loaded_form<Form5>()->top(), 150);
}

// Builds a replay line from a "name(argument)" record. The trimmed text before '(' is the name and
// the text between the parentheses is the argument, which is also copied into
// sh().argomento_linea; a numeric argument is parsed into valore. Reading and skipping pieces do
// nothing here.
class Linea : public LineaReplay {
  public:
    explicit Linea(const std::string& record) {
        linea = record;
        auto aperta = record.find('(');
        nome = rt::trim(record.substr(0, aperta));
        auto chiusa = record.find(')', aperta);
        argomento = record.substr(aperta + 1, chiusa - aperta - 1);
        sh().argomento_linea = argomento;
        if (rt::is_numeric(argomento)) valore = rt::val(argomento);
    }

  protected:
    std::string leggi_pezzo(int) override { return {}; }
    void salta_pezzi(int) override {}
};

TEST_F(FinestreMatrici, LinesReplayThroughTheTable) {
    Shared& s = sh();
    TabellaReplay& t = tabella_replay();
    s.esecuzione_in_corso = -1;
    // The table replays lines onto the unloaded matrix window, loading it first; vetta, vettb and
    // vettc feed vettore_x, vettore_y and vettore_z.
    m->unload();
    for (const char* r : {"form5.vetta0(2)", "form5.vettb1(3)", "form5.vettc2(1.5)"}) {
        Linea l(r);
        EXPECT_EQ(t.esegui(l), EsitoReplay::eseguita) << r;
    }
    ASSERT_NE(ui::app().loaded_form<Form5>(), nullptr);
    EXPECT_EQ(s.vettore_x[0], 2);
    EXPECT_EQ(s.vettore_y[1], 3);
    EXPECT_EQ(s.vettore_z[2], 1.5);
    Linea det("form5.command1_click(12)");
    t.esegui(det);
    // With X's diagonal set to 2, 3 and 1.5, the replayed determinant is 2 · 3 · 1.5 = 9.
    EXPECT_EQ(ui::app().loaded_form<Form5>()->determinante, 9);
    // elenca renders the value, then the column letter and the row counted from 1, so vettc2(1.5)
    // reads "1.5 c3"; after ling5 a key line reads as its label.
    EXPECT_EQ(t.elenca(Linea("form5.vettc2(1.5)")).value_or(""), "1.5 c3");
    ui::app().loaded_form<Form5>()->ling5();
    EXPECT_EQ(t.elenca(det).value_or(""), "Determinante MA");

    // These lines reuse that diagonal X: d = (2, 3, 4.5) gives x = 2/2 = 1, y = 3/3 = 1 and z =
    // 4.5/1.5 = 3, stored at index 1 of the stack arrays.
    for (const char* r :
         {"form6.vettd0(2)", "form6.vettd1(3)", "form6.vettd2(4.5)", "form6.command1_click(3)"}) {
        Linea l(r);
        EXPECT_EQ(t.esegui(l), EsitoReplay::eseguita) << r;
    }
    EXPECT_EQ(s.stack_vx[1], 1);
    EXPECT_EQ(s.stack_vy[1], 1);
    EXPECT_EQ(s.stack_vz[1], 3);
    EXPECT_EQ(t.elenca(Linea("form6.vettd2(4.5)")).value_or(""), "4.5 d3");
    ASSERT_NE(t.finestra("form6"), nullptr);
    EXPECT_STREQ(t.finestra("form6")->apertura_nascosta, "SI h");
    EXPECT_STREQ(t.finestra("form5")->apertura_nascosta, "MA h");
}

// The step window's grid for a system or matrix line: row 1 the solution or
// top boxes, rows 2 to 4 the cells; the system shows column d but D1, the
// matrix only D4 with its determinant label.
TEST_F(FinestreMatrici, StepWindowGrids) {
    Form6& sis = ui::app().form<Form6>();
    // Gives every box a distinct text, so each grid cell can be traced to its source: the solution
    // boxes get "s0" to "s2", and each cell gets its column letter (n[4] of "vettx" is 'x')
    // followed by its row.
    for (ui::Form* f : {static_cast<ui::Form*>(m), static_cast<ui::Form*>(&sis)}) {
        int k = 0;
        for (const char* n : {"stacvx", "stacvy", "stacvz"})
            f->c(n, 1).set_text("s" + std::to_string(k++));
        k = 0;
        for (const char* n : {"vettx", "vetty", "vettz"})
            for (int r = 0; r < 3; ++r)
                f->c(n, r).set_text(std::string(1, n[4]) + std::to_string(r));
    }
    for (int r = 0; r < 3; ++r)
        sis.c("vettd", r).set_text("d" + std::to_string(r));
    m->c("visual_m").set_caption("-7.00");

    struct Caso {
        const char* catena;
        const char* attesi[4][4];  // nullptr: hidden
    };
    const Caso casi[] = {
        {"form6",
         {{"s0", "s1", "s2", nullptr},
          {"x0", "y0", "z0", "d0"},
          {"x1", "y1", "z1", "d1"},
          {"x2", "y2", "z2", "d2"}}},
        {"form5",
         {{"s0", "s1", "s2", nullptr},
          {"x0", "y0", "z0", nullptr},
          {"x1", "y1", "z1", nullptr},
          {"x2", "y2", "z2", "-7.00"}}},
    };
    // Column k of the grid starts at 230 + 1460·k and is 1395 wide, inside a grid 6160 wide.
    const int sinistra[4] = {230, 1700, 3160, 4620};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.catena);
        const FinestraReplay* w = tabella_replay().finestra(c.catena);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->griglia, nullptr);
        GrigliaPasso g;
        w->griglia(g);
        EXPECT_EQ(g.larghezza, 6160);
        EXPECT_FALSE(g.didascalie_righe);
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) {
                const GrigliaPasso::Cella& cella = g.celle[r][k];
                // Hidden cells still carry their column's left edge and width; only the visible
                // ones are checked for text.
                EXPECT_EQ(cella.visibile, c.attesi[r][k] != nullptr) << r << "," << k;
                EXPECT_EQ(cella.left, sinistra[k]);
                EXPECT_EQ(cella.width, 1395);
                if (c.attesi[r][k] != nullptr) {
                    EXPECT_EQ(cella.testo, c.attesi[r][k]) << r << "," << k;
                }
            }
    }
}

TEST_F(FinestreMatrici, CompactSize) {
    EXPECT_EQ(m->height(), Form5::kAltezza);
    // ingombro switches between full and compact height and hides Frame1 when compact. The compact
    // choice is saved as "piccomm" = "-1" on unload and restored when the window opens again, and
    // switching back puts Frame2 at top 1440.
    m->c("ingombro").click();
    EXPECT_EQ(m->height(), Form5::kAltezzaCompatta);
    EXPECT_FALSE(m->c("Frame1").visible());
    m->unload();
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "piccomm").value, "-1");
    m = &ui::app().form<Form5>();
    EXPECT_EQ(m->height(), Form5::kAltezzaCompatta);
    m->c("ingombro").click();
    EXPECT_EQ(m->height(), Form5::kAltezza);
    EXPECT_EQ(m->c("Frame2").top(), 1440);
}

// Returns a 25-byte record holding t padded with spaces; t must be at most 25 characters long.
rt::Bytes testo25(const char* t) {
    rt::Bytes b(25, ' ');
    std::memcpy(b.data(), t, std::strlen(t));
    return b;
}
// Returns record r counted from 1, spanning bytes (r−1)·25 up to r·25.
rt::Bytes record(const rt::RecordBuffer& f, int r) {
    return rt::Bytes(f.bytes().begin() + (r - 1) * 25, f.bytes().begin() + r * 25);
}

TEST(StatoMatrici, RecordsExactToTheByte) {
    // Writing a state lays each field into fixed 25-byte records: flags as the text "-1" or "0",
    // texts padded with spaces, and numbers as 8-byte little-endian doubles followed by zeros.
    // Since 2.0 is 0x4000000000000000, only byte 7 is 0x40; 0.5 gives 0x3F there and −2 gives
    // 0xC0.
    matrici::StatoMatrici a;
    a.acquisiti[0][0] = -1;
    a.acquisiti[0][2] = -1;
    a.determinante = 2;
    a.inversa[8] = 0.5;
    a.x[2][1] = -2;
    a.celle[1][2] = "2.00";
    a.scatole_y[0][2] = "Y top";
    a.visual_m = "Determinante nullo";
    rt::RecordBuffer f(25);
    matrici::scrivi(f, a);
    EXPECT_EQ(record(f, 2522), testo25("-1"));
    EXPECT_EQ(record(f, 2523), testo25("0"));
    EXPECT_EQ(record(f, 2394), testo25("-1"));
    EXPECT_EQ(record(f, 2401), (rt::Bytes{0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0, 0}));
    EXPECT_EQ(record(f, 2410)[7], 0x3F);  // 0.5
    EXPECT_EQ(record(f, 2418)[7], 0xC0);  // column c, row 1 = -2
    EXPECT_EQ(record(f, 2420), rt::Bytes(25, 0));
    EXPECT_EQ(record(f, 2426), testo25("2.00"));
    EXPECT_EQ(record(f, 2432), testo25("Y top"));
    EXPECT_EQ(record(f, 2439), testo25("Determinante nullo"));
    EXPECT_EQ(record(f, 2392), rt::Bytes(25, 0));  // the systems window's

    matrici::StatoSistemi b;
    b.acquisiti[3][2] = -1;
    b.soluzione[2] = 3;
    b.testi_soluzione[0] = "Determinante nullo";
    // A 30-character text is cut to its first 25 characters on writing and reads back at that
    // length; 2393 is the last record written for the systems state.
    b.celle[3][2] = std::string(30, 'x');
    rt::RecordBuffer g(25);
    matrici::scrivi(g, b);
    EXPECT_EQ(record(g, 2351), testo25("0"));
    EXPECT_EQ(record(g, 2362), testo25("-1"));
    EXPECT_EQ(record(g, 2378)[7], 0x40);
    EXPECT_EQ(record(g, 2379), testo25("Determinante nullo"));
    EXPECT_EQ(record(g, 2393), testo25("xxxxxxxxxxxxxxxxxxxxxxxxx"));
    EXPECT_EQ(g.record_count(), 2393u);

    matrici::StatoMatrici a2;
    // Reading back what was written gives the same flags, text and X.
    ASSERT_TRUE(matrici::leggi(f, a2));
    EXPECT_EQ(a2.acquisiti, a.acquisiti);
    EXPECT_EQ(a2.visual_m, a.visual_m);
    EXPECT_EQ(a2.x, a.x);
    matrici::StatoSistemi b2;
    ASSERT_TRUE(matrici::leggi(g, b2));
    EXPECT_EQ(b2.celle[3][2], std::string(25, 'x'));
}

TEST(StatoMatrici, ShortFilesReadAsDefaultsGarbageIsRefused) {
    matrici::StatoMatrici a;
    a.determinante = 5;
    rt::RecordBuffer f(25);
    matrici::scrivi(f, a);
    // An older file that ends before the matrix records.
    rt::Bytes corto(f.bytes().begin(), f.bytes().begin() + 2400 * 25);
    matrici::StatoMatrici b;
    b.visual_m = "default";
    ASSERT_TRUE(matrici::leggi(rt::RecordBuffer(25, corto), b));
    EXPECT_EQ(b.visual_m, "default");
    EXPECT_EQ(b.acquisiti[1][0], 0);
    rt::RecordBuffer g(25, f.bytes());
    g.put_fixed(2396, "ZZ", 25);
    EXPECT_FALSE(matrici::leggi(g, b));
    rt::RecordBuffer h(25, f.bytes());
    h.put_f64(2412, NAN);
    EXPECT_FALSE(matrici::leggi(h, b));
    EXPECT_EQ(b.visual_m, "default");
}

TEST_F(FinestreMatrici, WindowsRoundTripThroughTheStateFile) {
    Shared& s = sh();
    // The state file's path is read from the main window's dirsal caption, after its "Directory: "
    // prefix. With save on exit and load on open both set, unloading writes both windows' states
    // and reopening reads them back; vettore_x is cleared in between so the X compared afterwards
    // cannot simply be left over.
    const std::string percorso = svc::get().paths->program_folder() + "/quorvant.mcd";
    f1->c("dirsal").set_caption("Directory: " + percorso);
    sh().carica_in_apertura = -1;
    sh().salva_in_uscita = -1;
    metti_x({{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}});
    tasto(tasti_matrici::Entra);
    tasto(tasti_matrici::Inversa);
    Form6& si = ui::app().form<Form6>();
    s.vettore_d = {1, 2, 3};
    si.c(tasti_sistemi::kTasti, tasti_sistemi::Calcola).click();
    auto prima_m = m->stato();
    auto prima_s = si.stato();
    ASSERT_TRUE(si.unload());
    ASSERT_TRUE(m->unload());
    auto file = rt::read_file(rt::native_path(percorso));
    ASSERT_TRUE(file);
    rt::Bytes originale = *file;
    s.vettore_x = {};
    m = &ui::app().form<Form5>();
    Form6& si2 = ui::app().form<Form6>();
    auto dopo_m = m->stato();
    auto dopo_s = si2.stato();
    EXPECT_EQ(dopo_m.celle, prima_m.celle);
    EXPECT_EQ(dopo_m.scatole_y, prima_m.scatole_y);
    EXPECT_EQ(dopo_m.inversa, prima_m.inversa);
    EXPECT_EQ(dopo_m.visual_m, prima_m.visual_m);
    // Texts come back trimmed: the cells' initial blank reads as empty.
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(dopo_s.celle[col][r], rt::trim(prima_s.celle[col][r]));
    EXPECT_EQ(dopo_s.testi_soluzione, prima_s.testi_soluzione);
    EXPECT_EQ(dopo_s.soluzione, prima_s.soluzione);
    EXPECT_EQ(dopo_s.x, prima_s.x);
    // Each window writes only its own ranges.
    ASSERT_TRUE(m->unload());
    auto dopo = rt::read_file(rt::native_path(percorso));
    // Saving the matrix window again leaves records 2351 to 2393, the systems window's range, byte
    // for byte as the first save wrote them.
    for (int r = 2351; r <= 2393; ++r)
        EXPECT_TRUE(std::equal(dopo->begin() + (r - 1) * 25, dopo->begin() + r * 25,
                               originale.begin() + (r - 1) * 25))
            << r;
}

}  // namespace
}  // namespace calc
