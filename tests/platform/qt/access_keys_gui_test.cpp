// Alt with a letter on the real Qt windows, as a keyboard delivers it (the
// window's shortcuts are tried first): the keyboard card's combinations press
// the keys the card names at the first press, also where a menu of the main
// window marks the same letter; a letter that no shown key marks still opens
// its menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "calc/engine/form1.h"
#include "calc/engine/form15.h"
#include "calc/engine/logica/scheda_tasti.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/solvers/form30.h"
#include "platform/qt/qt_app.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;

// Fixture for the Alt-key tests: it starts the main window before each test and offers alt() to
// press a key and guard_modal() to catch a stray About window; about_opened_ is shared between the
// guard's timer and each test's checks.
class AltGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
        // Flushing here brings the Qt widgets in step with the model before the first key is sent.
        ui::app().flush_views();
    }
    // Alt with a key, pressed and released on the window's focused widget
    // through Qt's whole key path, shortcuts included.
    void alt(ui::Form& f, Qt::Key key) {
        // Flushing first brings the view up to date with the model, so the form's widget and its
        // focus reflect what the last step changed before the key is sent.
        ui::app().flush_views();
        QWidget* client = qtv::widget_for(f);
        ASSERT_NE(client, nullptr);
        QWidget* top = client->window();
        // Both calls make the top window the active one, so the key goes through that window's
        // shortcuts as a real keyboard's would.
        top->activateWindow();
        QApplication::setActiveWindow(top);
        // When no widget holds focus the key goes to the window itself.
        QWidget* target = top->focusWidget() ? top->focusWidget() : top;
        QTest::keyClick(target, key, Qt::AltModifier);
        // Processing events runs whatever the key posted, and the flush after it pushes the
        // model's changes back to the widgets before the caller checks them.
        QApplication::processEvents();
        ui::app().flush_views();
    }
    // A modal window that a key opens by mistake must not hold the test:
    // a moment later it is closed, and noted.
    void guard_modal() {
        // A zero-delay timer fires on the next pass of any event loop, including the nested one a
        // modal window runs, so the check happens while such a window is up and the test can go
        // on; it fires once, so it must be armed again before each press.
        QTimer::singleShot(0, [this] {
            if (auto* about = ui::app().loaded_form<calc::Form15>()) {
                about_opened_ = true;
                ui::app().dispatch([about] { about->unload(); });
                ui::app().flush_views();
            }
        });
    }
    // Set by the guard's timer and never cleared by it; tests that press several keys reset it
    // themselves after each check.
    bool about_opened_ = false;
};

// On the starting panel the Eq key and the main window's "&Quorvant" menu mark the same letter;
// the key must win at the first press.
TEST_F(AltGui, AltQOpensTheEquationsWindowAtTheFirstPress) {
    guard_modal();
    alt(*form_, Qt::Key_Q);
    auto* eq = ui::app().loaded_form<calc::Form30>();
    ASSERT_NE(eq, nullptr);
    EXPECT_TRUE(eq->visible());
    EXPECT_FALSE(about_opened_);
    // Besides the flag, no About window may be loaded after the press.
    EXPECT_EQ(ui::app().loaded_form<calc::Form15>(), nullptr);
    EXPECT_TRUE(qtv::save_screenshot(*eq, artifacts() + "/qt_alt_q_equations.png"));
}

TEST_F(AltGui, ALetterNoShownKeyMarksOpensItsMenu) {
    // On the formula panel the Eq key is hidden: Alt+q is the "&Quorvant"
    // menu's, which opens the About window.
    ui::app().dispatch([&] { form_->apri_f_Click(); });
    // The flush makes the Qt view hide the key too before the preconditions are checked.
    ui::app().flush_views();
    // Both preconditions make sure that no shown key marks q, so only the menu can take the
    // letter.
    ASSERT_EQ(calc::sh().pannello_fun, -1);
    ASSERT_FALSE(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Equazioni).shown());
    // Here the About window is expected, so a custom timer is used instead of guard_modal: it
    // records whether the window was visible, not merely loaded, and still closes it so the test
    // is not held.
    QTimer::singleShot(0, [this] {
        if (auto* about = ui::app().loaded_form<calc::Form15>()) {
            about_opened_ = about->visible();
            ui::app().dispatch([about] { about->unload(); });
        }
    });
    alt(*form_, Qt::Key_Q);
    EXPECT_TRUE(about_opened_);
    // No equations window shows that no hidden key acted on the letter.
    EXPECT_EQ(ui::app().loaded_form<calc::Form30>(), nullptr);
}

// The combinations of the four cards, with the key each presses.
enum class Pannello { Rpn, Fin, Formula, Complessi };

// One Alt line of a card, in two halves: scheda, sezione and voce must match what voci_alt reads
// from the card, and pannello, tasto, nome and indice tell the GUI test which key to press and
// which control should report the press.
struct Combinazione {
    int scheda;           // the card that lists it: 1 and 3 Italian, 2 and 4 the others
    const char* sezione;  // the card's heading above it ("" for the first part)
    const char* voce;     // as the card writes it
    Pannello pannello;
    Qt::Key tasto;
    const char* nome;  // the control pressed; nullptr: the vector window opens
    // The press is recorded as nome "(" indice ")", so -1 matches a control whose index() is -1,
    // as in "decimali(-1)"; unused when nome is nullptr.
    int indice;
};

// Where the card writes "Alt+bi" the key is Alt+b. The formula panel has no
// vector key: its card's "vet" opens the vector window.
const Combinazione kCombinazioni[] = {
    {1, "", "Alt+t", Pannello::Rpn, Qt::Key_T, calc::tasti::kFunzioni, calc::tasti::funzione::Tri},
    {1, "", "Alt+f", Pannello::Rpn, Qt::Key_F, calc::tasti::kFunzioni, calc::tasti::funzione::Fin},
    {1, "", "Alt+c", Pannello::Rpn, Qt::Key_C, calc::tasti::kFunzioni, calc::tasti::funzione::Cal},
    {1, "", "Alt+q", Pannello::Rpn, Qt::Key_Q, calc::tasti::kFunzioni,
     calc::tasti::funzione::Equazioni},
    {1, "", "Alt+V", Pannello::Rpn, Qt::Key_V, calc::tasti::kFunzioni,
     calc::tasti::funzione::Conversioni},
    {1, "", "Alt+d", Pannello::Rpn, Qt::Key_D, "decimali", -1},
    {1, "", "Alt+m", Pannello::Rpn, Qt::Key_M, calc::tasti::kFunzioni,
     calc::tasti::funzione::Memorie},
    {1, "", "Alt+r", Pannello::Rpn, Qt::Key_R, calc::tasti::kFunzioni,
     calc::tasti::funzione::Registri},
    {1, "", "Alt+o", Pannello::Rpn, Qt::Key_O, calc::tasti::kFunzioni, calc::tasti::funzione::Note},
    {1, "", "Alt+y", Pannello::Rpn, Qt::Key_Y, calc::tasti::kOperazioni,
     calc::tasti::operazione::Potenza},
    {1, "", "Alt+e", Pannello::Rpn, Qt::Key_E, calc::tasti::kOperazioni,
     calc::tasti::operazione::Esponenziale},
    {1, "", "Alt+x", Pannello::Rpn, Qt::Key_X, calc::tasti::kOperazioni,
     calc::tasti::operazione::Radice},
    {1, "", "Alt+n", Pannello::Rpn, Qt::Key_N, calc::tasti::kOperazioni,
     calc::tasti::operazione::LogNaturale},
    {1, "", "Alt+g", Pannello::Rpn, Qt::Key_G, calc::tasti::kOperazioni,
     calc::tasti::operazione::LogDecimale},
    {1, "", "Alt+/", Pannello::Rpn, Qt::Key_Slash, calc::tasti::kOperazioni,
     calc::tasti::operazione::Reciproco},
    {1, "", "Alt+l", Pannello::Rpn, Qt::Key_L, calc::tasti::kFunzioni,
     calc::tasti::funzione::Leasing},
    {1, "", "Alt+a", Pannello::Rpn, Qt::Key_A, "ammortamento", -1},
    {1, "FINANZIARIA", "Alt+a", Pannello::Fin, Qt::Key_A, calc::tasti::kOperazioni,
     calc::tasti::operazione::Potenza},
    {1, "FINANZIARIA", "Alt+i", Pannello::Fin, Qt::Key_I, calc::tasti::kOperazioni,
     calc::tasti::operazione::Radice},
    {1, "FINANZIARIA", "Alt+u", Pannello::Fin, Qt::Key_U, "anticipati", -1},
    {1, "FINANZIARIA", "Alt+s", Pannello::Fin, Qt::Key_S, calc::tasti::kFunzioni,
     calc::tasti::funzione::Prospetto},
    {1, "NR: COMPLESSI", "Alt+q", Pannello::Complessi, Qt::Key_Q, calc::tasti_complessi::kTasti,
     calc::tasti_complessi::tasto::Compatta},
    {2, "", "Alt+t", Pannello::Rpn, Qt::Key_T, calc::tasti::kFunzioni, calc::tasti::funzione::Tri},
    {2, "", "Alt+f", Pannello::Rpn, Qt::Key_F, calc::tasti::kFunzioni, calc::tasti::funzione::Fin},
    {2, "", "Alt+c", Pannello::Rpn, Qt::Key_C, calc::tasti::kFunzioni, calc::tasti::funzione::Cal},
    {2, "", "Alt+q", Pannello::Rpn, Qt::Key_Q, calc::tasti::kFunzioni,
     calc::tasti::funzione::Equazioni},
    {2, "", "Alt+V", Pannello::Rpn, Qt::Key_V, calc::tasti::kFunzioni,
     calc::tasti::funzione::Conversioni},
    {2, "", "Alt+d", Pannello::Rpn, Qt::Key_D, "decimali", -1},
    {2, "", "Alt+m", Pannello::Rpn, Qt::Key_M, calc::tasti::kFunzioni,
     calc::tasti::funzione::Memorie},
    {2, "", "Alt+r", Pannello::Rpn, Qt::Key_R, calc::tasti::kFunzioni,
     calc::tasti::funzione::Registri},
    {2, "", "Alt+o", Pannello::Rpn, Qt::Key_O, calc::tasti::kFunzioni, calc::tasti::funzione::Note},
    {2, "", "Alt+y", Pannello::Rpn, Qt::Key_Y, calc::tasti::kOperazioni,
     calc::tasti::operazione::Potenza},
    {2, "", "Alt+e", Pannello::Rpn, Qt::Key_E, calc::tasti::kOperazioni,
     calc::tasti::operazione::Esponenziale},
    {2, "", "Alt+x", Pannello::Rpn, Qt::Key_X, calc::tasti::kOperazioni,
     calc::tasti::operazione::Radice},
    {2, "", "Alt+n", Pannello::Rpn, Qt::Key_N, calc::tasti::kOperazioni,
     calc::tasti::operazione::LogNaturale},
    {2, "", "Alt+g", Pannello::Rpn, Qt::Key_G, calc::tasti::kOperazioni,
     calc::tasti::operazione::LogDecimale},
    {2, "", "Alt+/", Pannello::Rpn, Qt::Key_Slash, calc::tasti::kOperazioni,
     calc::tasti::operazione::Reciproco},
    {2, "", "Alt+l", Pannello::Rpn, Qt::Key_L, calc::tasti::kFunzioni,
     calc::tasti::funzione::Leasing},
    {2, "", "Alt+a", Pannello::Rpn, Qt::Key_A, "ammortamento", -1},
    {2, "FINANZIARIA", "Alt+w", Pannello::Fin, Qt::Key_W, calc::tasti::kOperazioni,
     calc::tasti::operazione::Potenza},
    {2, "FINANZIARIA", "Alt+bi", Pannello::Fin, Qt::Key_B, calc::tasti::kOperazioni,
     calc::tasti::operazione::Radice},
    {2, "FINANZIARIA", "Alt+u", Pannello::Fin, Qt::Key_U, "anticipati", -1},
    {2, "FINANZIARIA", "Alt+p", Pannello::Fin, Qt::Key_P, calc::tasti::kFunzioni,
     calc::tasti::funzione::Prospetto},
    {2, "COMPLEX Nr.", "Alt+q", Pannello::Complessi, Qt::Key_Q, calc::tasti_complessi::kTasti,
     calc::tasti_complessi::tasto::Compatta},
    {3, "", "Alt+n", Pannello::Formula, Qt::Key_N, calc::tasti::kFunzioni,
     calc::tasti::funzione::Rpn},
    {3, "", "Alt+r", Pannello::Formula, Qt::Key_R, calc::tasti::kFunzioni,
     calc::tasti::funzione::Angolo},
    {3, "", "Alt+i", Pannello::Formula, Qt::Key_I, calc::tasti::kFunzioni,
     calc::tasti::funzione::Integrale},
    {3, "", "Alt+d", Pannello::Formula, Qt::Key_D, calc::tasti::kFunzioni,
     calc::tasti::funzione::Derivata},
    {3, "", "Alt+g", Pannello::Formula, Qt::Key_G, calc::tasti::kFunzioni,
     calc::tasti::funzione::Grafico},
    {3, "", "Alt+s", Pannello::Formula, Qt::Key_S, calc::tasti::kFunzioni,
     calc::tasti::funzione::SistemiPannello},
    {3, "", "Alt+v", Pannello::Formula, Qt::Key_V, nullptr, 0},
    {3, "", "Alt+m", Pannello::Formula, Qt::Key_M, calc::tasti::kFunzioni,
     calc::tasti::funzione::MatriciPannello},
    {3, "", "Alt+a", Pannello::Formula, Qt::Key_A, calc::tasti::kFunzioni,
     calc::tasti::funzione::Apri},
    {3, "", "Alt+l", Pannello::Formula, Qt::Key_L, calc::tasti::kFunzioni,
     calc::tasti::funzione::Salva},
    {4, "", "Alt+n", Pannello::Formula, Qt::Key_N, calc::tasti::kFunzioni,
     calc::tasti::funzione::Rpn},
    {4, "", "Alt+r", Pannello::Formula, Qt::Key_R, calc::tasti::kFunzioni,
     calc::tasti::funzione::Angolo},
    {4, "", "Alt+i", Pannello::Formula, Qt::Key_I, calc::tasti::kFunzioni,
     calc::tasti::funzione::Integrale},
    {4, "", "Alt+d", Pannello::Formula, Qt::Key_D, calc::tasti::kFunzioni,
     calc::tasti::funzione::Derivata},
    {4, "", "Alt+g", Pannello::Formula, Qt::Key_G, calc::tasti::kFunzioni,
     calc::tasti::funzione::Grafico},
    {4, "", "Alt+s", Pannello::Formula, Qt::Key_S, calc::tasti::kFunzioni,
     calc::tasti::funzione::SistemiPannello},
    {4, "", "Alt+v", Pannello::Formula, Qt::Key_V, nullptr, 0},
    {4, "", "Alt+m", Pannello::Formula, Qt::Key_M, calc::tasti::kFunzioni,
     calc::tasti::funzione::MatriciPannello},
    {4, "", "Alt+l", Pannello::Formula, Qt::Key_L, calc::tasti::kFunzioni,
     calc::tasti::funzione::Apri},
    {4, "", "Alt+a", Pannello::Formula, Qt::Key_A, calc::tasti::kFunzioni,
     calc::tasti::funzione::Salva},
};

// The "Alt+" lines of a card, each with the heading above it.
std::set<std::pair<std::string, std::string>> voci_alt(int scheda) {
    // Each Alt line is stored as its text up to the first '.' from position 4 on, paired with the
    // current heading; "Alt+bi. text" gives "Alt+bi", and a line with no dot is kept whole.
    std::set<std::pair<std::string, std::string>> voci;
    // sezione stays empty until a second heading appears, so the card's first part pairs with "".
    std::string testo = calc::testo_scheda(scheda), sezione;
    std::size_t inizio = 0;
    bool prima_intestazione = true;
    while (inizio < testo.size()) {
        std::size_t fine = testo.find("\r\n", inizio);
        // The last line may lack a trailing "\r\n" and then runs to the end of the text.
        if (fine == std::string::npos) fine = testo.size();
        std::string riga = testo.substr(inizio, fine - inizio);
        // After the last line inizio becomes size + 2, past the end, which ends the loop.
        inizio = fine + 2;
        // rfind with position 0 is a prefix test: only lines that begin with "Alt+" count.
        if (riga.rfind("Alt+", 0) == 0) {
            voci.emplace(sezione, riga.substr(0, riga.find('.', 4)));
        } else if (!riga.empty() && riga[0] != ' ' && riga.find('.') == std::string::npos &&
                   riga.find(' ') == std::string::npos && riga.size() > 1) {
            // A heading; the first one ("RIDIMENSIONA", "MINIMIZE") heads
            // the panel's own part.
            if (!prima_intestazione) sezione = riga;
            // The first heading is only consumed; later ones such as "FINANZIARIA" (no space, no
            // dot, longer than one character) become the current heading.
            prima_intestazione = false;
        }
        // Headings like "NR: COMPLESSI" or "COMPLEX Nr." contain a space or a dot and fail the
        // test above, so they are taken by their prefix instead.
        if (riga.rfind("NR: ", 0) == 0 || riga.rfind("COMPLEX ", 0) == 0) sezione = riga;
    }
    return voci;
}

// Set equality checks both ways: every Alt line of a card is in the table and every table row is
// on its card. Duplicate pairs collapse, while card 1's "Alt+a" under "" and under "FINANZIARIA"
// stay two entries.
TEST(AltCard, TheTableCoversEveryAltLineOfTheFourCards) {
    for (int scheda = 1; scheda <= 4; ++scheda) {
        std::set<std::pair<std::string, std::string>> in_tabella;
        for (const Combinazione& c : kCombinazioni)
            if (c.scheda == scheda) in_tabella.emplace(c.sezione, c.voce);
        EXPECT_EQ(voci_alt(scheda), in_tabella) << "card " << scheda;
    }
}

// One language (its menu item) and one panel, from a fresh start.
class AltCardGui : public AltGui,
                   public ::testing::WithParamInterface<std::tuple<const char*, Pannello>> {};

TEST_P(AltCardGui, EveryCombinationOfTheCardPressesItsKeyAtTheFirstPress) {
    const char* lingua = std::get<0>(GetParam());
    const Pannello p = std::get<1>(GetParam());
    // Only "ita" selects cards 1 and 3; "eng", "deu" and "spa" all use cards 2 and 4.
    const bool italiano = std::string(lingua) == "ita";
    // The control named by the language string is clicked, as the language menu item would be.
    ui::app().dispatch([&] { form_->c(lingua).click(); });
    ui::Form* finestra = form_;
    // Each panel is set up from the fresh start of the fixture; the complex-number panel is its
    // own window, opened by the Conversioni function key, and its keys are pressed there.
    if (p == Pannello::Fin) ui::app().dispatch([&] { form_->iniz_finanz(); });
    if (p == Pannello::Formula) ui::app().dispatch([&] { form_->apri_f_Click(); });
    if (p == Pannello::Complessi) {
        ui::app().dispatch([&] { form_->command5_Click(calc::tasti::funzione::Conversioni); });
        finestra = ui::app().loaded_form<calc::Form31>();
        ASSERT_NE(finestra, nullptr);
    }
    // The view must show the chosen panel before keys are pressed, since hidden keys must not take
    // letters.
    ui::app().flush_views();
    // Every key of the window notes its press instead of acting.
    std::vector<std::string> premuti;
    // Every button, check box and option records name(index) instead of running its handler, so a
    // press changes no panel or state and the rows can run one after another on the same window.
    for (auto& c : finestra->controls())
        if (c->kind() == ui::Kind::Button || c->kind() == ui::Kind::CheckBox ||
            c->kind() == ui::Kind::Option)
            c->on_click = [&premuti, n = c->name(), i = c->index()] {
                premuti.push_back(n + "(" + std::to_string(i) + ")");
            };
    // Counts the rows tried, so a filter that matches nothing fails instead of passing empty.
    int provate = 0;
    for (const Combinazione& c : kCombinazioni) {
        const bool scheda_italiana = c.scheda == 1 || c.scheda == 3;
        // Rows of another panel or of the other language's cards are skipped.
        if (c.pannello != p || scheda_italiana != italiano) continue;
        SCOPED_TRACE(std::string("card ") + std::to_string(c.scheda) + " " + c.sezione + " " +
                     c.voce);
        ++provate;
        // Cleared per row so each press must record exactly one control; a second control reacting
        // to the same letter would make the vector longer and fail.
        premuti.clear();
        // Re-armed each row because the guard's timer fires only once.
        guard_modal();
        alt(*finestra, c.tasto);
        if (c.nome) {
            // With Rpn and Key_D the expected vector is {"decimali(-1)"}; with Key_T it is
            // kFunzioni followed by Tri's index in parentheses.
            EXPECT_EQ(premuti, std::vector<std::string>{std::string(c.nome) + "(" +
                                                        std::to_string(c.indice) + ")"});
        } else {
            // A null nome means the window opens directly, not through a recorded key, so nothing
            // is recorded and the vector window must be loaded and visible.
            EXPECT_TRUE(premuti.empty());
            auto* vettori = ui::app().loaded_form<calc::Form36>();
            ASSERT_NE(vettori, nullptr);
            EXPECT_TRUE(vettori->visible());
        }
        EXPECT_FALSE(about_opened_);
        // The flag is reset so each row's check judges only its own press.
        about_opened_ = false;
    }
    EXPECT_GT(provate, 0);
}

// Four languages times four panels give 16 instances, each with a fresh fixture.
INSTANTIATE_TEST_SUITE_P(LingueEPannelli, AltCardGui,
                         ::testing::Combine(::testing::Values("ita", "eng", "deu", "spa"),
                                            ::testing::Values(Pannello::Rpn, Pannello::Fin,
                                                              Pannello::Formula,
                                                              Pannello::Complessi)));

}  // namespace
