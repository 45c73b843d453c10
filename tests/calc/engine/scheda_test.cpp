// The keyboard card and the About window: the card's texts by panel and
// language, its place kept in the settings store, reducing it, and the About
// window's version line and links.
#include <gtest/gtest.h>

#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/form15.h"
#include "calc/engine/form32.h"
#include "calc/engine/logica/scheda_tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

// Checks the keyboard card's four texts, which text each language and panel picks, and the About
// window's version line and links. riga returns line n of a CRLF-separated text, counting from 0,
// by stepping past n line breaks. Before each test the Finestrelle fixture installs fake services,
// resets the application and shared state, sets English with text offset 200, and shows the main
// window. The card is opened and closed through the main window's tasti item, and its place ends
// up in the fake settings store. The About test drives its modal window through modal_script,
// which runs while that window is shown.
std::string riga(const std::string& testo, int n) {
    std::size_t a = 0;
    for (int k = 0; k < n; ++k)
        a = testo.find("\r\n", a) + 2;
    return testo.substr(a, testo.find("\r\n", a) - a);
}

TEST(SchedaTasti, TheFourTexts) {
    EXPECT_EQ(riga(testo_scheda(1), 0), "RIDIMENSIONA");
    EXPECT_EQ(riga(testo_scheda(1), 1), "q...........calcolatrice");
    // Finding a line with its CRLF on both sides matches only a whole line, never a piece of a
    // longer one.
    EXPECT_NE(testo_scheda(1).find("\r\nm...........Mem\r\n"), std::string::npos);
    EXPECT_EQ(riga(testo_scheda(2), 0), "MINIMIZE");
    EXPECT_NE(testo_scheda(2).find("\r\nr...........Rcl\r\n"), std::string::npos);
    EXPECT_EQ(riga(testo_scheda(3), 0), "MINIMIZZA");
    EXPECT_EQ(riga(testo_scheda(3), 4), "Alt+n........RPN");
    EXPECT_EQ(riga(testo_scheda(4), 4), "Alt+n........RPN");
    EXPECT_NE(testo_scheda(4).find("\r\nSen o Sin o sin\r\n"), std::string::npos);
    EXPECT_NE(testo_scheda(3).find("\r\nPg-giu.......gi\u00F9\r\n"), std::string::npos);
    struct Caso {
        const char* lingua;
        bool fun;
        int scheda;
    };
    // scheda_per picks by language and by the fun panel flag: Italian gives 1, or 3 with the
    // panel; en and de give 2 without the panel; es with the panel gives 4.
    for (Caso c : {Caso{"it", false, 1}, Caso{"en", false, 2}, Caso{"de", false, 2},
                   Caso{"es", true, 4}, Caso{"it", true, 3}})
        EXPECT_EQ(scheda_per(c.lingua, c.fun), c.scheda) << c.lingua;
}

TEST(SchedaTasti, VersionLineAndMailText) {
    // Each number comes with one leading space after the two-space gap, so 1, 2, 3 give " 1. 2. 3"
    // and 0, 10, 0 give " 0. 10. 0".
    EXPECT_EQ(riga_versione(1, 2, 3), "Versione  1. 2. 3 (32 Bit)");
    EXPECT_EQ(riga_versione(0, 10, 0), "Versione  0. 10. 0 (32 Bit)");
    EXPECT_EQ(testo_mail("a@b.example"), "mailto:a@b.example?SUBJECT=E-Mail from Quorvant");
}

class Finestrelle : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        rt::set_number_marks({",", "."});
        sh().decimali = 2;
        sh().lingua = "en";
        // English with its offset 200 is why the card first shows Text2 with an English caption;
        // the Italian reopening below sets offset 0 as well as the language.
        sh().offset_lingua = 200;
        sh().cartella_foto = "\\foto1";
        f = &ui::app().form<Form1>();
        f->show();
    }
    void TearDown() override { ui::app().reset(); }
    Form32* carta() { return ui::app().loaded_form<Form32>(); }
    // Returns the name of the first of Text1 to Text4 that is visible, or an empty string when
    // none is.
    std::string visibile(Form32& c) {
        for (int k = 1; k <= 4; ++k)
            if (c.c("Text" + std::to_string(k)).visible()) return "Text" + std::to_string(k);
        return "";
    }
    svc::Fakes fakes;
    Form1* f = nullptr;
};

TEST_F(Finestrelle, KeyboardCardOpensAtItsPlaceAndKeepsIt) {
    f->c("tasti").click();
    ASSERT_NE(carta(), nullptr);
    // Opening sets tastiera_aperta to -1 and checks the menu item; closing sets it back to 0 and
    // clears the check.
    EXPECT_EQ(sh().tastiera_aperta, -1);
    EXPECT_TRUE(f->c("tasti").checked());
    EXPECT_EQ(carta()->caption(), "Keyboard");
    EXPECT_EQ(visibile(*carta()), "Text2");
    // With no place stored yet, the card opens at top 30, left 4485.
    EXPECT_EQ(carta()->top(), 30);
    EXPECT_EQ(carta()->left(), 4485);
    EXPECT_TRUE(carta()->visible());
    EXPECT_TRUE(carta()->topmost());
    EXPECT_EQ(ui::app().active_form(), f);  // the card never keeps the focus

    // Reduced with its key, moved, then closed with EXIT: the place is kept.
    carta()->c("Command2").click();
    EXPECT_EQ(carta()->height(), Form32::kAltezzaRidotta);
    EXPECT_EQ(sh().tastiera_piccola, -1);
    carta()->move(1200, 900, carta()->width(), carta()->height());
    carta()->c("Command1").click();
    EXPECT_EQ(carta(), nullptr);
    EXPECT_EQ(sh().tastiera_aperta, 0);
    EXPECT_FALSE(f->c("tasti").checked());
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "TA_vert").value, "900");
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "TA_orr").value, "1200");

    // Reopened in Italian: its card, at the kept place, with its designed height.
    sh().lingua = "it";
    sh().offset_lingua = 0;
    f->c("tasti").click();
    ASSERT_NE(carta(), nullptr);
    // Language and offset are read at each opening, so Italian now shows Text1 at the stored 1200,
    // 900.
    EXPECT_EQ(visibile(*carta()), "Text1");
    EXPECT_EQ(carta()->left(), 1200);
    EXPECT_EQ(carta()->top(), 900);
    EXPECT_EQ(carta()->height(), Form32::kAltezzaProgetto);
    // It opened whole, whatever size it was closed at: "Q" typed on the main
    // window reduces it.
    EXPECT_EQ(sh().tastiera_piccola, 0);
    f->type_text("Q");
    EXPECT_EQ(carta()->height(), Form32::kAltezzaRidotta);
    // The menu closes it again.
    f->c("tasti").click();
    EXPECT_EQ(carta(), nullptr);
}

TEST_F(Finestrelle, AboutWindowShowsTheVersionAndOpensItsLinks) {
    std::vector<std::string> aperti;
    // While the About window is open, the script checks the caption and the version line, clicks
    // each link label in turn, and closes with ok. After that, no Form15 is loaded.
    ui::app().modal_script = [&](ui::Form& w) {
        EXPECT_EQ(w.caption(), "Quorvant");
        const DatiInformazioni& d = dati_informazioni();
        EXPECT_EQ(w.c("Label2").caption(), riga_versione(d.maggiore, d.minore, d.revisione));
        for (const char* l :
             {"Label4", "Label5", "Label6", "Label9", "Label3", "Label7", "Label12"})
            w.c(l).click();
        w.c("ok").click();
    };
    f->c("info").click();
    const DatiInformazioni& d = dati_informazioni();
    // The shell gets the links in click order, Label4, 5, 6, 9, 3, 7, 12: the four web addresses,
    // then the two mail addresses and the credits one, each wrapped by testo_mail.
    EXPECT_EQ(
        fakes.shell->opened,
        (std::vector<std::string>{d.web[0], d.web[1], d.web[2], d.web[3], testo_mail(d.mail[0]),
                                  testo_mail(d.mail[1]), testo_mail(d.mail_crediti)}));
    EXPECT_FALSE(ui::app().is_loaded<Form15>());
    EXPECT_EQ(d.maggiore, 0);
    EXPECT_EQ(d.minore, 1);
}

}  // namespace
}  // namespace calc
