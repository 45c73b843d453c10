// The vector window driven headless: the stack keys, the entry boxes, the
// operations in both forms, the unit shared with the main window, the degree
// entry, the quaternion keys, the tape blocks, writing mode, its state
// records and how the main window opens it.
#include "calc/complexvec/form36.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calc/complexvec/comune.h"
#include "calc/complexvec/form31.h"
#include "calc/complexvec/record_cv.h"
#include "calc/complexvec/vettori.h"
#include "calc/engine/logica/tasti.h"
#include "platform/runtime/files.h"
#include "tests/calc/complexvec/finestre_fixture.h"
#include "tests/platform/ui/user_input.h"

namespace calc {
namespace {

using prova::esegui;

// Fixture that opens and shows the vector window before each test; its helpers type into the entry
// boxes, press keys, and read the stack, the entry and the last vector straight from the shared
// state sh().
class FinestraVettori : public prova::Finestre {
  protected:
    // The base fixture's setup runs before the window is fetched. Every helper below uses f, so f
    // must be loaded and shown before any test body runs.
    void SetUp() override {
        Finestre::SetUp();
        f = &ui::app().form<Form36>();
        f->show();
    }
    // Types a text into an entry box and leaves it.
    void scrivi(const char* box, const std::string& testo, int index = 1) {
        // Moving focus to the Enter key is what makes the box lose focus and commit its text.
        // Index 1 is the entry row. Boxes that have no row index, such as grad1 and sreal, are
        // reached with -1.
        esegui([&] {
            uitest::digita(f->c(box, index), testo);
            f->c(tasti_vettori::kTasti, tasti_vettori::Entra).set_focus();
        });
    }
    // Types x, y and z one after another, so each box commits its own value before the next is
    // typed. The values are not pushed: a key press does that.
    void entrata(double x, double y, double z) {
        scrivi("vettx", rt::cstr(x));
        scrivi("vetty", rt::cstr(y));
        scrivi("vettz", rt::cstr(z));
    }
    // Index i is a position in the key array. Tests pass the named tasti_vettori constants or, as
    // in the round-trip test, plain numbers.
    void tasto(int i) { f->c(tasti_vettori::kTasti, i).click(); }
    // Level 0 is the most recent push: after pushing 1, 2, 3, 4, level 0 holds 4 and level 3 holds
    // 1.
    ve::Terna livello(int k) { return {sh().stack_vx[k], sh().stack_vy[k], sh().stack_vz[k]}; }
    // In the shared vector arrays, index 1 is the entry and index 0 is the last vector, which
    // ultimo reads.
    ve::Terna in_entrata() { return {sh().vettore_x[1], sh().vettore_y[1], sh().vettore_z[1]}; }
    ve::Terna ultimo() { return {sh().vettore_x[0], sh().vettore_y[0], sh().vettore_z[0]}; }
    Form36* f = nullptr;
};

// Compares each of the three components with an absolute tolerance and reports which component
// failed.
void vicino(const ve::Terna& a, const ve::Terna& b, double tol = 1e-9) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], tol) << "component " << k;
}

// Four Enter presses fill levels 0 to 3 with (n, 10n, 100n). The fifth vector is only typed, so it
// stays in the entry.
TEST_F(FinestraVettori, StackKeys) {
    for (int n = 1; n <= 4; ++n) {
        entrata(n, 10 * n, 100 * n);
        tasto(tasti_vettori::Entra);
    }
    entrata(5, 50, 500);
    EXPECT_EQ(livello(0), (ve::Terna{4, 40, 400}));
    EXPECT_EQ(livello(3), (ve::Terna{1, 10, 100}));
    tasto(tasti_vettori::Su);  // lift: level 3 is lost
    // After the lift, the old level 2 has moved into level 3 and the typed entry (5, 50, 500) now
    // sits in level 0.
    EXPECT_EQ(livello(3), (ve::Terna{2, 20, 200}));
    EXPECT_EQ(livello(0), (ve::Terna{5, 50, 500}));
    tasto(tasti_vettori::Giu);  // roll down: level 0 to the entry, the entry to level 3
    EXPECT_EQ(in_entrata(), (ve::Terna{5, 50, 500}));
    EXPECT_EQ(livello(3), (ve::Terna{5, 50, 500}));
    EXPECT_EQ(livello(2), (ve::Terna{2, 20, 200}));
    entrata(7, 0, 0);
    tasto(tasti_vettori::Scambio);  // swap
    EXPECT_EQ(in_entrata(), (ve::Terna{4, 40, 400}));
    EXPECT_EQ(livello(0), (ve::Terna{7, 0, 0}));
    // Swap exchanges the entry with level 0 and keeps the entry from before the swap, (7, 0, 0),
    // as the last vector. The x box is rewritten with two decimals, "4.00".
    EXPECT_EQ(ultimo(), (ve::Terna{7, 0, 0}));
    EXPECT_EQ(f->c("vettx", 1).text(), "4.00");
}

// Clear blanks the boxes but leaves the shared entry alone. A store right after the clear writes
// zeros, yet Enter still pushes the typed (1, 2, 3) and refills the boxes.
TEST_F(FinestraVettori, ClearThenEnterOrStore) {
    entrata(1, 2, 3);
    // Element 4 is set so the test can show that a three-component store writes only elements 1 to
    // 3.
    sh().mem_a[4] = 9;
    tasto(tasti_vettori::Canc);
    EXPECT_EQ(f->c("vettx", 1).text(), "");
    tasto(tasti_vettori::StoA);
    EXPECT_EQ(sh().mem_a, (std::array<double, 5>{0, 0, 0, 0, 9}));
    tasto(tasti_vettori::Entra);
    EXPECT_EQ(livello(0), (ve::Terna{1, 2, 3}));
    EXPECT_EQ(f->c("vettx", 1).text(), "1.00");
    EXPECT_EQ(f->c("stacvx", 0).text(), "1.00");
    tasto(tasti_vettori::StoA);
    EXPECT_EQ(sh().mem_a, (std::array<double, 5>{0, 1, 2, 3, 9}));
    // Recall B reads elements 1 to 3 into the entry. Level 0 keeps (1, 2, 3).
    sh().mem_b = {0, 6, 7, 8, 1};
    tasto(tasti_vettori::RclB);
    EXPECT_EQ(in_entrata(), (ve::Terna{6, 7, 8}));
    EXPECT_EQ(livello(0), (ve::Terna{1, 2, 3}));
}

// Only the leading number is read: "12abc" gives 12 and "abc" gives 0. An empty text leaves the
// earlier value 4 in place, while the box stays empty.
TEST_F(FinestraVettori, EntryBoxesReadTheLeadingNumber) {
    scrivi("vettx", "12abc");
    EXPECT_EQ(sh().vettore_x[1], 12);
    EXPECT_EQ(f->c("vettx", 1).text(), "12.00");
    scrivi("vettx", "abc");
    EXPECT_EQ(sh().vettore_x[1], 0);
    scrivi("vetty", "4");
    scrivi("vetty", "");
    EXPECT_EQ(sh().vettore_y[1], 4);
    EXPECT_EQ(f->c("vetty", 1).text(), "");
}

// The stack becomes level 0 = (0, 1, 0), level 1 = (7, 7, 7), level 2 = (0, 1, 0), with entry (1,
// 0, 0). The cross product entry x level 0 gives (0, 0, 1).
TEST_F(FinestraVettori, OperationsInCartesianForm) {
    entrata(0, 1, 0);
    tasto(tasti_vettori::Entra);
    entrata(7, 7, 7);
    tasto(tasti_vettori::Entra);
    entrata(0, 1, 0);
    tasto(tasti_vettori::Entra);
    entrata(1, 0, 0);
    tasto(tasti_vettori::Vettoriale);
    // The result replaces level 0 without a drop, since level 1 still holds (7, 7, 7). The result
    // is also copied into the entry, and the old entry becomes the last vector.
    EXPECT_EQ(livello(0), (ve::Terna{0, 0, 1}));
    EXPECT_EQ(in_entrata(), (ve::Terna{0, 0, 1}));
    EXPECT_EQ(ultimo(), (ve::Terna{1, 0, 0}));
    EXPECT_EQ(livello(1), (ve::Terna{7, 7, 7}));
    tasto(tasti_vettori::Ultimo);  // last vector
    EXPECT_EQ(in_entrata(), (ve::Terna{1, 0, 0}));
    entrata(1, 2, 3);
    // The dot product of (1, 2, 3) with level 0 = (0, 0, 1) is 3. It is placed as the vector (3,
    // 0, 0).
    tasto(tasti_vettori::Scalare);
    EXPECT_EQ(livello(0), (ve::Terna{3, 0, 0}));
}

TEST_F(FinestraVettori, PolarFormConversionsAndOperations) {
    tasto(tasti_vettori::Entra);  // zero level 0 stays zero
    entrata(1, 1, 0);
    tasto(tasti_vettori::Entra);
    entrata(-1, 0, 0);
    // Option1 selects the polar form and grad_v selects degrees. Level 0 (1, 1, 0) becomes (sqrt
    // 2, 45, 90). The entry (-1, 0, 0) keeps its negative length with angles 0 and 90.
    f->c("Option1").click();
    f->c("grad_v").click();
    // Switching to degrees in polar form converts the angles.
    vicino(livello(0), {std::sqrt(2.0), 45, 90});
    vicino(in_entrata(), {-1, 0, 90});
    EXPECT_EQ(livello(1), (ve::Terna{0, 0, 0}));
    // Choosing degrees here also changes the shared state: radianti becomes 0, and the main
    // window's angle key caption is checked as well.
    EXPECT_EQ(f->c("Label2").caption(), "\u00DF");
    EXPECT_EQ(f1->c(tasti::kFunzioni, tasti::funzione::Angolo).caption(), "rad");
    EXPECT_EQ(sh().radianti, 0);
    // Equal operands: the zero result is placed, the last vector is the entry.
    entrata(2, 30, 60);
    tasto(tasti_vettori::Entra);
    tasto(tasti_vettori::Meno);
    EXPECT_EQ(livello(0), (ve::Terna{0, 0, 0}));
    EXPECT_EQ(ultimo(), (ve::Terna{2, 30, 60}));
    // Scalar product along the x axis shows plain texts.
    entrata(2, 0, 90);
    tasto(tasti_vettori::Entra);
    entrata(3, 0, 90);
    tasto(tasti_vettori::Scalare);
    vicino(livello(0), {6, 0, 90});
    EXPECT_EQ(f->c("stacvy", 0).text(), "0");
    EXPECT_EQ(f->c("stacvz", 0).text(), "90");
    // Back to cartesian: every level and the entry again.
    entrata(2, 90, 90);
    f->c("Option2").click();
    // In polar degrees, (2, 90, 90) converts back to (0, 2, 0), and level 0 (6, 0, 90) becomes (6,
    // 0, 0).
    vicino(in_entrata(), {0, 2, 0});
    vicino(livello(0), {6, 0, 0});
}

TEST_F(FinestraVettori, TypedZerosStayZeroThroughBothForms) {
    // (1, 1, 0) to the polar form and back: z shows 0 as typed, not the
    // rounding of cos 90 degrees (8.66E-17); so does a stack level.
    entrata(0, 1, 0);
    tasto(tasti_vettori::Entra);
    entrata(1, 1, 0);
    f->c("Option1").click();
    // The degree switch happens while the window is in polar form, so the angles are converted
    // there before the return to cartesian form.
    f->c("grad_v").click();
    f->c("Option2").click();
    EXPECT_EQ(in_entrata()[2], 0);
    EXPECT_EQ(livello(0)[0], 0);
    EXPECT_EQ(livello(0)[2], 0);
    EXPECT_EQ(f->c("vettz", 1).text(), strumenti::formatta(0));
    EXPECT_EQ(f->c("stacvx", 0).text(), strumenti::formatta(0));
    EXPECT_EQ(f->c("stacvz", 0).text(), strumenti::formatta(0));
    // The z box holds no exponent, so the zero is shown in plain notation.
    EXPECT_EQ(f->c("vettz", 1).text().find('E'), std::string::npos);
}

TEST_F(FinestraVettori, UnitSwitchInCartesianFormConvertsNothing) {
    entrata(1, 2, 3);
    tasto(tasti_vettori::Entra);
    // The test enables the degree option itself before clicking it in cartesian form. The click
    // sets radianti to 0 but leaves every component as it was.
    esegui([&] { f->c("grad_v").set_enabled(true); });
    f->c("grad_v").click();
    EXPECT_EQ(sh().radianti, 0);
    EXPECT_EQ(livello(0), (ve::Terna{1, 2, 3}));
    EXPECT_EQ(in_entrata(), (ve::Terna{1, 2, 3}));
    // The main window's unit reaches the window at its activation.
    sh().radianti = 1;
    sh().fattore_angolo = 1;
    // Activation copies the main window's unit into the radian option. Level 0 still holds the
    // cartesian (1, 2, 3), untouched.
    esegui([&] { f->Form_Activate(); });
    EXPECT_EQ(f->c("radian_v").value(), 1);
    EXPECT_EQ(livello(0), (ve::Terna{1, 2, 3}));
}

TEST_F(FinestraVettori, DegreeMinuteSecondEntry) {
    f->c("Option1").click();
    f->c("grad_v").click();
    // Check1 shows the degree, minute and second boxes in place of the y row.
    f->c("Check1").click();
    EXPECT_TRUE(f->c("grad1").visible());
    EXPECT_FALSE(f->c("vetty", 1).visible());
    scrivi("grad1", "-30", -1);
    scrivi("prim1", "30", -1);
    // Degrees and minutes combine into one signed angle: -30 and 30 give -29.5. The boxes keep the
    // typed texts.
    EXPECT_NEAR(sh().vettore_y[1], -29.5, 1e-12);
    EXPECT_EQ(f->c("grad1").text(), "-30");
    EXPECT_EQ(f->c("prim1").text(), "30");
    scrivi("grad1", "-31", -1);
    // Retyping only the degrees keeps the 30 minutes, so -31 gives -30.5.
    EXPECT_NEAR(sh().vettore_y[1], -30.5, 1e-12);
}

TEST_F(FinestraVettori, QuaternionKeys) {
    tasto(tasti_vettori::Quaterne);
    EXPECT_TRUE(f->c("Frame5").visible());
    EXPECT_EQ(f->caption(), "Quaterne");
    auto quaterna = [&](double s, double i, double j, double k) {
        scrivi("sreal", rt::cstr(s), -1);
        scrivi("svettx", rt::cstr(i), -1);
        scrivi("svetty", rt::cstr(j), -1);
        scrivi("svettz", rt::cstr(k), -1);
    };
    auto livello_q = [&] {
        Shared& s = sh();
        return ve::Quaterna{s.stack_qr[0], s.stack_qi[0], s.stack_qj[0], s.stack_qk[0]};
    };
    auto entrata_q = [&] {
        Shared& s = sh();
        return ve::Quaterna{s.quaterna_r[1], s.quaterna_i[1], s.quaterna_j[1], s.quaterna_k[1]};
    };
    quaterna(1, 2, 3, 4);
    tasto(tasti_vettori::QEntra);
    quaterna(5, 6, 7, 8);
    // The product takes the entry on the left: (5, 6, 7, 8)(1, 2, 3, 4) = (-60, 20, 14, 32). It
    // goes to both level 0 and the entry.
    tasto(tasti_vettori::QProdotto);
    EXPECT_EQ(livello_q(), (ve::Quaterna{-60, 20, 14, 32}));
    EXPECT_EQ(entrata_q(), (ve::Quaterna{-60, 20, 14, 32}));
    quaterna(1, 1, 1, 1);
    // The inverse acts on the entry only: (1, 1, 1, 1) divided by its squared norm 4 and
    // conjugated gives (0.25, -0.25, -0.25, -0.25). Level 0 keeps the product.
    tasto(tasti_vettori::QInverso);
    EXPECT_EQ(entrata_q(), (ve::Quaterna{0.25, -0.25, -0.25, -0.25}));
    EXPECT_EQ(livello_q(), (ve::Quaterna{-60, 20, 14, 32}));
    tasto(tasti_vettori::QUltimo);
    EXPECT_EQ(entrata_q(), (ve::Quaterna{1, 1, 1, 1}));
    // The zero entry has no inverse: the error sound, nothing changes, the
    // after block is still written.
    tape_acceso();
    quaterna(0, 0, 0, 0);
    tape();
    // Earlier sounds are cleared, so played.back() below is the sound of the division key.
    fakes.sound->played.clear();
    tasto(tasti_vettori::QDiviso);
    EXPECT_EQ(livello_q(), (ve::Quaterna{-60, 20, 14, 32}));
    EXPECT_EQ(entrata_q(), (ve::Quaterna{0, 0, 0, 0}));
    ASSERT_FALSE(fakes.sound->played.empty());
    EXPECT_NE(fakes.sound->played.back().find("ahi.wav"), std::string::npos);
    EXPECT_EQ(tape().size(), 4u);  // the after block of four rows
    // Clear then store: four zeros.
    sh().mem_d = {0, 9, 9, 9, 9};
    tasto(tasti_vettori::QCanc);
    tasto(tasti_vettori::QStoD);
    EXPECT_EQ(sh().mem_d, (std::array<double, 5>{0, 0, 0, 0, 0}));
}

TEST_F(FinestraVettori, TapeBlocksOfAKey) {
    entrata(1, 2, 3);
    tasto(tasti_vettori::Entra);
    tape_acceso();
    entrata(4, 5, 6);
    tasto(tasti_vettori::Piu);
    auto righe = tape();
    ASSERT_EQ(righe.size(), 6u);
    auto cella = [](const std::string& t, const char* e) {
        // Each cell is 28 columns: the text right-aligned in 22, a space, the component label,
        // then "| ". For "4.00" that is 18 spaces + "4.00" + " " + " x " + "| ", exactly 28
        // characters, so no padding is added.
        std::string c = std::string(22 - t.size(), ' ') + t + " " + e + "| ";
        return c + std::string(28 - c.size(), ' ');
    };
    // Before: the entry as typed, then levels 0, 1, 2.
    EXPECT_EQ(righe[0], cella("4.00", " x ") + cella("1.00", " x ") + cella("0.00", " x ") +
                            cella("0.00", " x "));
    EXPECT_EQ(righe[2], cella("6.00", " z ") + cella("3.00", " z ") + cella("0.00", " z ") +
                            cella("0.00", " z "));
    // After: the result in level 0 and the operation on the last row.
    EXPECT_EQ(righe[3], std::string(25, ' ') + " | " + cella("5.00", " x ") + cella("0.00", " x ") +
                            cella("0.00", " x "));
    // On the last row of the after block, the first cell carries the operation label right-aligned
    // in 22 columns.
    EXPECT_EQ(righe[5], std::string(22, ' ') + "+ VE| " + cella("9.00", " z ") +
                            cella("0.00", " z ") + cella("0.00", " z "));
}

TEST_F(FinestraVettori, WritingModeRecordsAndActsOnlyWhereItShould) {
    // A value of -1 turns writing mode on. Each action is then recorded in f1->linee as
    // "form36.name(argument)": the plus key is 19 and the quaternion key is 15.
    sh().modo_scrittura = -1;
    scrivi("vettx", "12");
    tasto(tasti_vettori::Piu);
    f->c("Option1").click();
    tasto(tasti_vettori::Quaterne);
    EXPECT_EQ(f1->linee,
              (std::vector<std::string>{"form36.vettx(12)", "form36.command1_click(19)",
                                        "form36.option1_click(0)", "form36.command1_click(15)"}));
    EXPECT_EQ(sh().vettore_x[1], 12);
    // In writing mode the plus key only records itself, so level 0 stays zero.
    EXPECT_EQ(livello(0), (ve::Terna{0, 0, 0}));
    EXPECT_EQ(in_entrata(), (ve::Terna{12, 0, 0}));  // the polar switch converts nothing
    EXPECT_EQ(f->modo_quaterne, -1);                 // key 15 acts
}

TEST_F(FinestraVettori, OpeningInWritingModeSwitchesToRadiansOnly) {
    // The window is unloaded and the events processed, so form<Form36>() below loads a fresh
    // window with the shared state set here.
    esegui([&] { f->unload(); });
    ui::app().do_events();
    sh().radianti = 0;
    sh().fattore_angolo = ve::pi_180();
    sh().stack_vx[1] = 4;
    sh().modo_scrittura = -1;
    // The stored quaternion mode is set to -1 so the check on g.modo_quaterne shows it is not
    // applied when opening in writing mode.
    fakes.store->save("Quorvant", "posizione", "quat", "-1");
    Form36& g = ui::app().form<Form36>();
    // Opening in writing mode forces radians, with an angle factor of 1. Level 1 of the stack
    // keeps its 4.
    EXPECT_EQ(sh().radianti, 1);
    EXPECT_EQ(sh().fattore_angolo, 1);
    EXPECT_EQ(f1->c(tasti::kFunzioni, tasti::funzione::Angolo).caption(), "\u00B0");
    EXPECT_EQ(g.modo_quaterne, 0);
    EXPECT_EQ(sh().stack_vx[1], 4);
    // Closing it then keeps the mode and the state file alone.
    salva(true);
    esegui([&] { g.unload(); });
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "quat").value, "-1");
    EXPECT_FALSE(rt::look_up(percorso).yes());
}

TEST_F(FinestraVettori, LoadingWithoutRestoringZeroesTheSharedArrays) {
    esegui([&] { f->unload(); });
    ui::app().do_events();
    sh().stack_vx[2] = 5;
    sh().vettore_z[0] = 7;
    sh().stack_qr[1] = 3;
    // A plain load zeroes the shared vector arrays, as shown by level 2 and the last vector. The
    // quaternion stack keeps its 3.
    ui::app().form<Form36>();
    EXPECT_EQ(sh().stack_vx[2], 0);
    EXPECT_EQ(sh().vettore_z[0], 0);
    EXPECT_EQ(sh().stack_qr[1], 3);  // the quaternions outlive the window
}

TEST_F(FinestraVettori, StateRoundTripThroughTheFile) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> d(-9, 9);
    for (int i = 0; i < 5; ++i) {
        entrata(d(gen), d(gen), d(gen));
        // Keys 25 and 19 alternate (i = 0 gives 25), so the five random entries leave a mixed
        // stack behind.
        tasto(i % 2 ? 19 : 25);
    }
    f->c("Option1").click();
    f->c("grad_v").click();
    tasto(tasti_vettori::Quaterne);
    scrivi("sreal", "2.5", -1);
    // The entry, the last vector and the quaternion text are captured before unloading, to compare
    // with the reloaded window.
    const ve::Terna e = in_entrata(), l = ultimo();
    const std::string testo_q = f->c("sreal").text();
    salva(true);
    esegui([&] { f->unload(); });
    ui::app().do_events();
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "quat").value, "-1");
    // The entry is cleared and the unit is flipped, so the values checked after carica(true) can
    // only come from the file.
    sh().vettore_x = {};
    sh().radianti = 1;
    carica(true);
    Form36& g = ui::app().form<Form36>();
    EXPECT_EQ(in_entrata(), e);
    EXPECT_EQ(ultimo(), l);
    EXPECT_EQ(g.modo_quaterne, -1);
    EXPECT_TRUE(g.polare());
    EXPECT_TRUE(g.gradi());
    EXPECT_EQ(sh().radianti, 0);
    EXPECT_EQ(g.c("sreal").text(), testo_q);
    EXPECT_EQ(g.c("vettx", 1).text(), strumenti::formatta(e[0]));
    // The reload raises no message, so every record passed the reader's checks.
    EXPECT_TRUE(messaggi().empty());
}

}  // namespace
}  // namespace calc

namespace calc {
namespace {

// At exit the main window closes both windows (each writes its records) and
// then writes its own records into the same file, keeping theirs.
TEST_F(FinestraVettori, ExitOfTheCalculatorKeepsBothWindowsRecords) {
    entrata(1, 2, 3);
    tasto(tasti_vettori::Entra);
    // The main window's conversions key opens the conversion window, which must then be loaded.
    esegui([&] { f1->command5_Click(tasti::funzione::Conversioni); });
    Form31* cv = ui::app().loaded_form<Form31>();
    ASSERT_NE(cv, nullptr);
    // The value 42 marks the conversion window's state so its record can be found in the file.
    esegui([&] { cv->st.stack_modulo[3] = 42; });
    salva(true);
    // Set after salva so the main window writes this value itself when it closes.
    sh().stackx = 7;
    esegui([&] { f1->unload(); });
    auto bytes = rt::read_file(percorso);
    ASSERT_TRUE(bytes);
    // The file is read as 25-byte records, and both window ranges must parse from that same file.
    rt::RecordBuffer file(25, *bytes);
    stato::RecordCv c;
    stato::RecordVe v;
    ASSERT_TRUE(stato::leggi_cv(file, c));
    ASSERT_TRUE(stato::leggi_ve(file, v));
    EXPECT_EQ(c.stato.stack_modulo[3], 42);
    EXPECT_EQ(v.vettore_x[1], 1);
    EXPECT_EQ(file.get_f64(11), 7);  // the main window's stack x
}

}  // namespace
}  // namespace calc
