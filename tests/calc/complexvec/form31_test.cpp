// The complex-number window driven headless as a user drives it: typing
// into the boxes, view switches, ENTER, the keys, memories shared with the
// main window, the clipboard, the tape lines, writing mode, the messages,
// its state records and how the main window opens it.
#include "calc/complexvec/form31.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "calc/complexvec/record_cv.h"
#include "calc/engine/logica/tasti.h"
#include "platform/runtime/files.h"
#include "tests/calc/complexvec/finestre_fixture.h"
#include "tests/platform/ui/user_input.h"

namespace calc {
namespace {

using prova::esegui;

// Finestre loads the main window, then the complex window is opened and shown, so its controls and
// its state st are live in every test.
class Complessi : public prova::Finestre {
  protected:
    void SetUp() override {
        Finestre::SetUp();
        f = &ui::app().form<Form31>();
        f->show();
    }
    // Types a text into a box and leaves it for the ENTER key.
    void scrivi(const char* box, const std::string& testo) {
        // The typed text reaches st once focus moves to "entra" inside the same dispatch, so tests
        // can read st right after.
        esegui([&] {
            uitest::digita(f->c(box), testo);
            f->c("entra").set_focus();
        });
    }
    // Clicks index i of the key array kTasti, outside the dispatcher.
    void tasto(int i) { f->c(tasti_complessi::kTasti, i).click(); }
    void funzione(int i) {
        // Calls the function handler directly instead of clicking a key.
        esegui([&] { f->Command1_Click(i); });
    }
    void invio() { f->c("entra").click(); }
    Form31* f = nullptr;
};

// In the rectangular view, -3 and 4 are stored as signed modulus -5 at -53.13. The boxes show two
// decimals, as the fixture set. Switching back to the polar view shows the stored pair.
TEST_F(Complessi, RectangularEntryKeepsTheSignedModulus) {
    f->c("Option2").click();
    scrivi("reale", "-3");
    scrivi("immaginario", "4");
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[0], -5);
    EXPECT_NEAR(f->st.stack_angolo[0], -53.13010235415598, 1e-12);
    EXPECT_EQ(f->c("stacx", 0).text(), "-3.00");
    EXPECT_EQ(f->c("stacy", 0).text(), "4.00");
    f->c("Option1").click();
    EXPECT_EQ(f->c("stacx", 0).text(), "-5.00");
    EXPECT_EQ(f->c("stacy", 0).text(), "-53.13");
}

// Typing after a key lifts the stack, so 5 moves to level 1. Editing twice in one focus, "1" then
// "1,5", lifts only once, so level 2 stays 0.
TEST_F(Complessi, TypingAfterAKeyLiftsOnceAndACommaIsTheDecimalMark) {
    scrivi("vettore", "2");
    invio();
    scrivi("vettore", "3");
    tasto(tasti_complessi::tasto::Piu);  // 2 + 3 = 5 in level 0
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[0], 5);
    esegui([&] {
        f->c("vettore").set_focus();
        f->c("vettore").user_text("1");
        f->c("vettore").user_text("1,5");
        f->c("entra").set_focus();
    });
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[1], 5);
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[0], 1.5);
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[2], 0);
    // Leaving a box without editing it changes nothing and records nothing.
    sh().modo_scrittura = -1;
    esegui([&] {
        f->c("angolo").set_focus();
        f->c("entra").set_focus();
    });
    // Writing mode is on, yet the unedited box records no line.
    EXPECT_TRUE(f1->linee.empty());
}

// 10°30'36" gives 10.51. Entering -46°30'0" gives -45.5, and the boxes show it split back as -46
// and 30.
TEST_F(Complessi, DegreeMinuteSecondBoxes) {
    f->c("Check1").click();
    EXPECT_TRUE(f->c("gradi").visible());
    EXPECT_FALSE(f->c("angolo").visible());
    scrivi("vettore", "1");
    scrivi("gradi", "10");
    scrivi("primi", "30");
    scrivi("secondi", "36");
    EXPECT_NEAR(f->st.stack_angolo[0], 10.51, 1e-12);
    scrivi("gradi", "-46");
    scrivi("primi", "30");
    scrivi("secondi", "0");
    EXPECT_NEAR(f->st.stack_angolo[0], -45.5, 1e-12);
    EXPECT_EQ(rt::trim(f->c("gradi").text()), "-46");
    EXPECT_EQ(rt::trim(f->c("primi").text()), "30");
}

// 2∠30 × 3∠60: moduli multiply and angles add, giving 6∠90. Last x is the x operand 3, and Ultimo
// lifts the 6 into level 1.
TEST_F(Complessi, ProductOfTwoEntriesAndLastX) {
    scrivi("vettore", "2");
    scrivi("angolo", "30");
    invio();
    scrivi("vettore", "3");
    scrivi("angolo", "60");
    tasto(tasti_complessi::tasto::Per);
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[0], 6);
    EXPECT_NEAR(f->st.stack_angolo[0], 90, 1e-12);
    EXPECT_DOUBLE_EQ(f->st.ult_modulo, 3);
    tasto(tasti_complessi::tasto::Ultimo);  // ult
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[0], 3);
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[1], 6);
}

// Index 1 of a memory holds the modulus and index 2 the angle.
TEST_F(Complessi, MemoriesStoreModulusAndAngleAndComeBackInBothViews) {
    scrivi("vettore", "2");
    scrivi("angolo", "30");
    tasto(tasti_complessi::tasto::Mem);       // Mem
    tasto(tasti_complessi::tasto::MemoriaA);  // A: lift, then store
    EXPECT_DOUBLE_EQ(sh().mem_a[1], 2);
    EXPECT_DOUBLE_EQ(sh().mem_a[2], 30);
    tasto(tasti_complessi::tasto::MemoriaB);  // B stores again without Mem
    EXPECT_DOUBLE_EQ(sh().mem_b[1], 2);
    // Recalled in the rectangular view the number comes back unchanged.
    f->c("Option2").click();
    tasto(tasti_complessi::tasto::Ric);
    tasto(tasti_complessi::tasto::MemoriaA);
    EXPECT_NEAR(f->st.stack_modulo[0], 2, 1e-12);
    EXPECT_NEAR(f->st.stack_angolo[0], 30, 1e-12);
    // A memory the main window wrote as x = 3, y = 4: modulus 3 and angle 4.
    sh().mem_c[1] = 3;
    sh().mem_c[2] = 4;
    f->c("Option1").click();
    tasto(tasti_complessi::tasto::MemoriaC);
    // The recalled values are used as modulus and angle with no conversion.
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[0], 3);
    EXPECT_DOUBLE_EQ(f->st.stack_angolo[0], 4);
    // Without Mem or Ric the letters do nothing.
    Form31& g = *f;
    // With modo_memoria at 0, neither Mem nor Ric is pending.
    g.modo_memoria = 0;
    auto prima = g.st.stack_modulo;
    tasto(tasti_complessi::tasto::MemoriaD);
    EXPECT_EQ(g.st.stack_modulo, prima);
}

TEST_F(Complessi, ClipboardCopyAndPaste) {
    scrivi("vettore", "5");
    tasto(tasti_complessi::tasto::CopiaModulo);
    // The copied text has the leading space of testo_piano.
    EXPECT_EQ(fakes.clipboard->content, " 5");
    fakes.clipboard->content = "abc";
    tasto(tasti_complessi::tasto::IncollaAngolo);
    EXPECT_EQ(f->st.stack_angolo[0], 0);
    // Pasting reads the leading number: "abc" gives 0 and "1,25 volts" gives 1.25.
    fakes.clipboard->content = "1,25 volts";
    tasto(tasti_complessi::tasto::IncollaModulo);
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[0], 1.25);
    f->c("Option2").click();
    fakes.clipboard->content = "-7";
    tasto(tasti_complessi::tasto::IncollaReale);
    EXPECT_DOUBLE_EQ(f->st.parte_reale, -7);
    tasto(tasti_complessi::tasto::CopiaReale);
    EXPECT_EQ(fakes.clipboard->content, "-7");
}

// Division and power need two entries and Log needs one. For the power, level 1's modulus is set
// to 0 inside the dispatcher to make a zero base. Each refusal must show exactly one message.
TEST_F(Complessi, RefusalsShowTheirTexts) {
    struct Caso {
        int tasto;
        const char* testo;
    } casi[] = {{2, "Divisione per zero"},
                {9, "Logaritmo numero nullo o negativo"},
                {7, "Fuori dei valori consentiti"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasto);
        messaggi();
        scrivi("vettore", c.tasto == 7 ? "2" : "0");
        if (c.tasto != 9) {
            invio();
            scrivi("vettore", c.tasto == 7 ? "2" : "0");
        }
        if (c.tasto == 7) {
            // A zero base: level 1 is 0.
            esegui([&] { f->st.stack_modulo[1] = 0; });
        }
        tasto(c.tasto);
        auto m = messaggi();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0], c.testo);
    }
    EXPECT_FALSE(fakes.sound->played.empty());
    // The last sound played by the refusals is ahi.wav.
    EXPECT_NE(fakes.sound->played.back().find("ahi.wav"), std::string::npos);
}

TEST_F(Complessi, FunctionKeysAndThePoleMessage) {
    f->c("Option2").click();
    scrivi("reale", "1");
    scrivi("immaginario", "1");
    funzione(tasti_complessi::funzione::Seno);
    // |sin(1+i)| = √(1.2985² + 0.6350²) = 1.4454, and the angle is atan(0.6350/1.2985) = 26.06°.
    // The real-part text has 15 significant digits.
    EXPECT_NEAR(f->st.stack_modulo[0], 1.4453965766582495, 1e-12);
    EXPECT_NEAR(f->st.stack_angolo[0], 26.0593, 1e-4);
    EXPECT_EQ(f->st.testo_reale, "1.29845758141598");
    // cot at 0: a division by zero, reported with the unexpected-error text.
    scrivi("reale", "0");
    scrivi("immaginario", "0");
    messaggi();
    funzione(tasti_complessi::funzione::Cotangente);
    auto m = messaggi();
    ASSERT_EQ(m.size(), 1u);
    // Unlike coth below, cot at 0 gives the unexpected-error text with error 11, not "Divisione
    // per zero".
    EXPECT_EQ(m[0], "Errore imprevisto. \r\nErrore  11: Division by zero");
}

TEST_F(Complessi, HyperbolicCotangentKeepsLevelSevenAndUndoesARefusal) {
    esegui([&] {
        // Levels are filled with 10..17, so any change coth makes to levels 1–7 shows.
        for (int k = 0; k < 8; ++k) {
            f->st.stack_modulo[k] = 10 + k;
            f->st.stack_angolo[k] = 0;
        }
    });
    f->c("Option2").click();
    scrivi("reale", "1");
    scrivi("immaginario", "1");
    const auto alti = f->st.stack_modulo;
    funzione(tasti_complessi::funzione::CotangenteIperbolica);
    EXPECT_NEAR(f->st.parte_reale, 0.8680141428959249, 1e-12);
    EXPECT_NEAR(f->st.parte_immaginaria, -0.2176215618544027, 1e-12);
    // The view stays rectangular, and last x is the input √2∠45.
    EXPECT_EQ(f->c("Option2").value(), 1);
    EXPECT_NEAR(f->st.ult_modulo, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(f->st.ult_angolo, 45, 1e-12);
    for (int k = 1; k < 8; ++k)
        EXPECT_EQ(f->st.stack_modulo[k], alti[k]) << k;

    // coth 0: the division refuses; the stack is as it was.
    scrivi("reale", "0");
    scrivi("immaginario", "0");
    const auto prima = f->st.stack_modulo;
    messaggi();
    funzione(tasti_complessi::funzione::CotangenteIperbolica);
    EXPECT_EQ(messaggi(), std::vector<std::string>{"Divisione per zero"});
    // The refused coth leaves every level as it was before.
    EXPECT_EQ(f->st.stack_modulo, prima);
}

TEST_F(Complessi, TapeLinesOfAnEntryAndAnOperation) {
    tape_acceso();
    scrivi("vettore", "2");
    invio();
    scrivi("vettore", "3");
    // This call drains the entry's lines, so only the lines written by + remain.
    tape();
    tasto(tasti_complessi::tasto::Piu);
    auto righe = tape();
    ASSERT_EQ(righe.size(), 4u);
    const std::string b25(25, ' ');
    // Each cell is right-aligned in 25 characters and followed by " | ".
    auto cella = [](const std::string& t) { return std::string(25 - t.size(), ' ') + t + " | "; };
    EXPECT_EQ(righe[0], cella("3") + cella("3.00") + cella("2.00") + cella("0.00"));
    EXPECT_EQ(righe[1], std::string(20, ' ') + "0.00 \u00E8| " + cella("0.00") + cella("0.00") +
                            cella("0.00"));
    EXPECT_EQ(righe[2], b25 + " | " + cella("5.00") + cella("0.00") + cella("0.00"));
    // Labels are padded to 26 characters so their "|" lines up with the cells' separator: 22
    // spaces + "+ CV" is 26, the same as 25 plus the space before "|".
    EXPECT_EQ(righe[3],
              std::string(22, ' ') + "+ CV| " + cella("0.00") + cella("0.00") + cella("0.00"));
}

TEST_F(Complessi, TapeLinesOfEnter) {
    tape_acceso();
    scrivi("vettore", "2");
    tape();
    invio();
    auto righe = tape();
    ASSERT_EQ(righe.size(), 4u);
    auto cella = [](const std::string& t) { return std::string(25 - t.size(), ' ') + t + " | "; };
    EXPECT_EQ(righe[0], cella("2.00") + cella("2.00") + cella("2.00") + cella("0.00"));
    EXPECT_EQ(righe[2],
              std::string(25, ' ') + " | " + cella("2.00") + cella("2.00") + cella("0.00"));
    EXPECT_EQ(righe[3],
              std::string(18, ' ') + "entra CV| " + cella("0.00") + cella("0.00") + cella("0.00"));
}

TEST_F(Complessi, WritingModeRecordsAndReplayActs) {
    sh().modo_scrittura = -1;
    f->c("Option2").click();
    scrivi("reale", "-3");
    tasto(tasti_complessi::tasto::Per);
    tasto(tasti_complessi::tasto::AltreFunzioni);
    funzione(tasti_complessi::funzione::ArcoCoseno);
    invio();
    // The lines show Per as command2_click(3), AltreFunzioni as command2_click(27) and ArcoCoseno
    // as command1_click(5).
    EXPECT_EQ(f1->linee,
              (std::vector<std::string>{"form31.option2_click(0)", "form31.reale(-3)",
                                        "form31.command2_click(3)", "form31.command2_click(27)",
                                        "form31.command1_click(5)", "form31.entra_click(0)"}));
    EXPECT_DOUBLE_EQ(f->st.parte_reale, -3);  // value boxes act as well
    EXPECT_TRUE(f->c(tasti_complessi::kFunzioni, tasti_complessi::funzione::Secante)
                    .visible());                 // "altre..." acts
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[1], 0);  // the others only record

    // Replay: the runner sets the box and calls its handler, hidden.
    sh().modo_scrittura = 0;
    sh().esecuzione_in_corso = -1;
    f->hide();
    esegui([&] {
        f->c("reale").set_text("4");
        f->reale_LostFocus();
        f->entra_Click();
        f->c("reale").set_text("5");
        f->reale_LostFocus();
        f->Command2_Click(tasti_complessi::tasto::Piu);
    });
    // The replay runs 4 ENTER 5 +, giving 9 in level 0.
    EXPECT_DOUBLE_EQ(f->st.stack_modulo[0], 9);
}

TEST_F(Complessi, StateRecordsRoundTripThroughTheFile) {
    // A fixed seed makes the six random entries the same on every run. Key 3 and key 0 alternate.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> d(-50, 50);
    for (int i = 0; i < 6; ++i) {
        scrivi("vettore", rt::cstr(d(gen)));
        scrivi("angolo", rt::cstr(d(gen)));
        tasto(i % 2 ? 3 : 0);
        invio();
    }
    tasto(tasti_complessi::tasto::AltreFunzioni);
    f->c("Option2").click();
    // Saving on exit is set before the unload, and loading on open before the window reopens, so
    // the state passes through the file.
    salva(true);
    const cv::StatoCv prima = f->st;
    std::array<std::string, 8> celle;
    for (int i = 0; i < 8; ++i)
        celle[i] = f->c("stacx", i).text();
    esegui([&] { f->unload(); });
    ui::app().do_events();
    carica(true);
    Form31& g = ui::app().form<Form31>();
    // Moduli, angles and last x must match exactly after the reload, along with the view, the
    // extra keys and the shown cells.
    EXPECT_EQ(g.st.stack_modulo, prima.stack_modulo);
    EXPECT_EQ(g.st.stack_angolo, prima.stack_angolo);
    EXPECT_EQ(g.st.ult_modulo, prima.ult_modulo);
    EXPECT_EQ(g.c("Option2").value(), 1);
    EXPECT_EQ(g.altre_funzioni, -1);
    EXPECT_TRUE(g.c(tasti_complessi::kFunzioni, tasti_complessi::funzione::Secante).visible());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g.c("stacx", i).text(), celle[i]);
    EXPECT_TRUE(messaggi().empty());
}

TEST_F(Complessi, BadStateFileShowsTheMessageAndOpensEmpty) {
    rt::RecordBuffer file(25);
    stato::RecordCv r;
    // A valid record with 7 in level 0 is written and then one field is spoiled. The load must
    // reject the whole file: one message, and level 0 opens as 0.
    r.stato.stack_modulo[0] = 7;
    stato::scrivi_cv(file, r);
    file.put_i16(2135, 5);  // modo_memoria beyond 0-2
    ASSERT_TRUE(rt::write_file_atomic(percorso, file.bytes()));
    esegui([&] { f->unload(); });
    ui::app().do_events();
    carica(true);
    messaggi();
    Form31& g = ui::app().form<Form31>();
    EXPECT_EQ(messaggi(), std::vector<std::string>{"Impossibile aprire il file!\r\n" + percorso +
                                                   "\r\nIl suo contenuto non \u00e8 utilizzabile"});
    EXPECT_EQ(g.st.stack_modulo[0], 0);
}

TEST_F(Complessi, FrameSettingsAndTheMainWindowsKey) {
    esegui([&] { f->unload(); });
    ui::app().do_events();
    fakes.store->save("Quorvant", "posizione", "CC_vert", "600");
    fakes.store->save("Quorvant", "posizione", "CC_orr", "900");
    fakes.store->save("Quorvant", "posizione", "picc_c", "-1");
    // The window opens from the main window's Conversioni key, reading the stored settings: top
    // 600, left 900, height 3840.
    esegui([&] { f1->command5_Click(tasti::funzione::Conversioni); });
    Form31* g = ui::app().loaded_form<Form31>();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->visible());
    EXPECT_EQ(g->top(), 600);
    EXPECT_EQ(g->left(), 900);
    EXPECT_EQ(g->height(), 3840);
    EXPECT_EQ(g->c("Frame1").top(), 0);
    // Compatta changes the height to 6750, and ingombro_Click changes it to 580.
    esegui([&] { g->c(tasti_complessi::kTasti, tasti_complessi::tasto::Compatta).click(); });
    EXPECT_EQ(g->height(), 6750);
    esegui([&] { g->ingombro_Click(); });
    EXPECT_EQ(g->height(), 580);
    esegui([&] { g->esci_Click(); });
    // On exit piccom is written as -1 and picc_c as 0, while CC_vert keeps 600.
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "piccom").value, "-1");
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "picc_c").value, "0");
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "CC_vert").value, "600");
}

TEST_F(Complessi, ExitInWritingModeRecordsAndCloses) {
    sh().modo_scrittura = -1;
    // In writing mode the exit is recorded as esci_click(0) and also closes the window, clearing
    // finestra_cv.
    esegui([&] { f->esci_Click(); });
    EXPECT_EQ(f1->linee, std::vector<std::string>{"form31.esci_click(0)"});
    EXPECT_EQ(ui::app().loaded_form<Form31>(), nullptr);
    EXPECT_EQ(sh().finestra_cv, 0);
}

TEST_F(Complessi, SoundMenusWriteTheSettingsRecord) {
    // The sound menus set modo_suono, swap their checks, and write the i16 at offset 16 of the
    // settings file: 0 for suo2 and 1 for suo1.
    esegui([&] { f->c("suo2").click(); });
    EXPECT_EQ(sh().modo_suono, 0);
    EXPECT_TRUE(f->c("suo2").checked());
    EXPECT_FALSE(f->c("suo1").checked());
    auto bytes = rt::read_file(fakes.paths->windows_folder() + "/zi98d.dmc");
    ASSERT_TRUE(bytes);
    rt::RecordBuffer file(34, *bytes);
    EXPECT_EQ(file.get_i16(16), 0);
    esegui([&] { f->c("suo1").click(); });
    EXPECT_EQ(rt::RecordBuffer(34, *rt::read_file(fakes.paths->windows_folder() + "/zi98d.dmc"))
                  .get_i16(16),
              1);
    EXPECT_TRUE(messaggi().empty());
}

TEST_F(Complessi, LanguageRoutine) {
    sh().offset_lingua = 200;
    // With offset_lingua at 200, ling31 gives English captions to the window and its keys.
    esegui([&] { f->ling31(); });
    EXPECT_EQ(f->caption(), "Complex numbers");
    EXPECT_EQ(f->c(tasti_complessi::kTasti, tasti_complessi::tasto::Mem).caption(), "Sto");
    EXPECT_EQ(f->c(tasti_complessi::kFunzioni, tasti_complessi::funzione::Seno).caption(), "sin");
    EXPECT_EQ(f->c(tasti_complessi::kTasti, tasti_complessi::tasto::Piu).caption(), "+");
}

}  // namespace
}  // namespace calc
