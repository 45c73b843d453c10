// The equation window driven headless as a user and the program runner drive
// it: calcola with its tape lines and echo, the program lines of writing mode
// and their replay on the hidden window, the root, copy, paste and memory
// keys, the confirmations, the heights, the degree-16 panel and the state
// records through an unload and a load.
#include "calc/solvers/form30.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/ui/user_input.h"

namespace calc {
namespace {

// The main window with its tape lines and program lines kept.
class Form1Eq : public Form1 {
  public:
    void tape_operazione() override {
        const auto prima = file_tape().conteggio();
        Form1::tape_operazione();
        if (file_tape().conteggio() > prima)
            righe.push_back(file_tape().leggi(file_tape().conteggio() + 1).value_or(""));
    }
    void inserisci() override { linee.push_back(rt::trim(sh().linea_programma.str())); }
    std::vector<std::string> righe;
    std::vector<std::string> linee;
};

// A tape cell: the text right-aligned in 25 columns and " | ".
std::string cella(const std::string& t) {
    return std::string(25 - t.size(), ' ') + t + " | ";
}
// A tape line of a text with x, y and z all 0 at two decimals.
std::string riga(const std::string& t) {
    return cella(t) + cella("0.00") + cella("0.00") + cella("0.00");
}

class Form30Test : public ::testing::Test {
  protected:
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
        f1 = &ui::app().form<Form1Eq>();
        f1->righe.clear();
        f = &ui::app().form<Form30>();
    }
    void TearDown() override { ui::app().reset(); }

    // Typing into a box: focus, then the new text.
    void scrivi(const std::string& box, const std::string& t, int index = -1) {
        uitest::digita(f->c(box, index), t);
    }
    void coefficienti(std::initializer_list<const char*> v) {
        int k = 1;
        for (const char* t : v)
            f->c("Text" + std::to_string(k++)).set_text(t);
    }
    std::string sol(int k) { return f->c("sol" + std::to_string(k)).caption(); }
    bool visibile(const std::string& n) { return f->c(n).visible(); }
    // Every row the degree-16 panel shows: "row re|im text".
    std::vector<std::string> righe() {
        std::vector<std::string> v;
        for (int k = 0; k <= 16; ++k) {
            if (f->c("Text7", k).visible())
                v.push_back(std::to_string(k) + " re " + f->c("Text7", k).text());
            if (f->c("Text8", k).visible())
                v.push_back(std::to_string(k) + " im " + f->c("Text8", k).text());
        }
        return v;
    }

    svc::Fakes fakes;
    Form1Eq* f1 = nullptr;
    Form30* f = nullptr;
};

TEST_F(Form30Test, QuarticWithTheTapeOn) {
    sh().tape_acceso = -1;
    coefficienti({"24", "-50", "35", "-10", "1"});
    f->c("calcola").click();
    EXPECT_EQ(sol(1), "2.00");
    EXPECT_EQ(sol(2), "1.00");
    EXPECT_EQ(sol(3), "4.00");
    EXPECT_EQ(sol(4), "3.00");
    for (const char* n : {"primo", "quarto", "mem4", "copia4a"})
        EXPECT_TRUE(visibile(n)) << n;
    EXPECT_FALSE(visibile("copia4b"));
    const std::vector<std::string> attese = {
        riga("24 =a"),    riga("-50 =b"),   riga("35 =c"),    riga("-10 =d"),   riga("1 =e"),
        riga("2.00 =x1"), riga("1.00 =x2"), riga("4.00 =x3"), riga("3.00 =x4"),
    };
    EXPECT_EQ(f1->righe, attese);
    for (const auto& r : f1->righe)
        EXPECT_EQ(r.size(), 112u);
}

TEST_F(Form30Test, TapeLinesStopAtTheFirstEmptyBox) {
    sh().tape_acceso = -1;
    coefficienti({"4", "2", "", "5"});
    f->c("calcola").click();
    // d is not empty but c is: only a, b and the cubic's roots.
    ASSERT_GE(f1->righe.size(), 2u);
    EXPECT_EQ(f1->righe[0], riga("4 =a"));
    EXPECT_EQ(f1->righe[1], riga("2 =b"));
    EXPECT_EQ(f1->righe[2].substr(0, 28), cella(sol(1) + " =x1"));
    EXPECT_EQ(f1->righe.size(), 5u);
    f1->righe.clear();
    coefficienti({"4", "2", "", ""});
    f->c("calcola").click();
    EXPECT_EQ(f1->righe, (std::vector<std::string>{riga("4 =a"), riga("2 =b"), riga("-2.00 =x1")}));
}

TEST_F(Form30Test, EchoOfTheEquation) {
    coefficienti({"3", "", "-1"});
    f->c("calcola").click();
    EXPECT_TRUE(visibile("Label10"));
    EXPECT_EQ(f->c("Label10").caption(), "0 =");
    ui::Control& a = f->c("Label11");
    EXPECT_EQ(a.caption(), "+3.00 ");
    EXPECT_EQ(a.left(), 460);
    ui::Control& c = f->c("Label14");
    EXPECT_EQ(c.caption(), "-1.00");
    EXPECT_EQ(c.left(), 460 + a.width());
    EXPECT_EQ(f->c("Label15").left(), c.left() + c.width());
    EXPECT_EQ(f->c("Label16").left(), f->c("Label15").left() + 105);
    for (const char* n : {"Label12", "Label13", "Label17", "Label23"})
        EXPECT_FALSE(visibile(n)) << n;
    EXPECT_EQ(sol(1), "1.73");
    EXPECT_EQ(sol(2), "-1.73");
    // The echo always shows two decimals.
    sh().decimali = 5;
    coefficienti({"0", "0.5", "", "", ""});
    f->c("calcola").click();
    EXPECT_EQ(f->c("Label12").caption(), "+0.50");
    EXPECT_FALSE(visibile("Label11"));
    EXPECT_FALSE(visibile("Label14"));
    EXPECT_EQ(sol(1), "0.00000");
}

TEST_F(Form30Test, DegenerateInputAndFailures) {
    // Nothing filled: only the focus moves to box a.
    f->show();
    f->c("Text3").set_focus();
    f->c("calcola").click();
    EXPECT_TRUE(f->c("Text1").has_focus());
    EXPECT_FALSE(visibile("Label10"));
    EXPECT_TRUE(fakes.dialogs->shown.empty());

    // x^2 = 0 solves without an error box.
    coefficienti({"", "", "1"});
    f->c("calcola").click();
    EXPECT_EQ(sol(1), "0.00");
    EXPECT_EQ(sol(2), "0.00");
    EXPECT_TRUE(fakes.dialogs->shown.empty());

    // A lone a while recording reaches the linear case's division by zero.
    sh().modo_scrittura = -1;
    sh().tape_acceso = -1;
    f1->righe.clear();
    coefficienti({"3", "", "", "", ""});
    fakes.dialogs->answers.push_back(1);
    f->c("calcola").click();
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0], "Errore imprevisto. \r\nErrore  11: Division by zero");
    ASSERT_FALSE(fakes.sound->played.empty());
    EXPECT_NE(fakes.sound->played.back().find("ahi.wav"), std::string::npos);
    EXPECT_TRUE(f1->righe.empty());
    EXPECT_EQ(sol(1), "0.00");
    EXPECT_EQ(f1->linee.back(), "form30.calcola()");
}

TEST_F(Form30Test, ComplexPairMemoriesAndCopies) {
    coefficienti({"5", "-2", "1"});
    f->c("calcola").click();
    EXPECT_EQ(sol(1), "1.00 + 2.00i");
    EXPECT_EQ(sol(2), "1.00 - 2.00i");
    EXPECT_TRUE(visibile("copia1b"));
    EXPECT_TRUE(visibile("copia2b"));
    EXPECT_FALSE(visibile("sol3"));

    sh().mem_b = {0, 9, 9, 7, 8};
    f->c("mem_b").click();  // no root chosen yet: nothing stored
    EXPECT_EQ(sh().mem_b[1], 9);
    f->c("mem2").click();
    f->c("mem_b").click();
    EXPECT_EQ(sh().mem_b[1], 1);
    EXPECT_EQ(sh().mem_b[2], -2);
    EXPECT_EQ(sh().mem_b[3], 7);
    EXPECT_EQ(sh().mem_b[4], 8);

    f->c("copia2b").click();
    EXPECT_EQ(fakes.clipboard->content, "-2");
    f->c("copia1b").click();
    EXPECT_EQ(fakes.clipboard->content, " 2");
    coefficienti({"-0.5", "1", "", "", ""});
    f->c("calcola").click();
    f->c("copia1a").click();
    EXPECT_EQ(fakes.clipboard->content, " .5");
    EXPECT_FALSE(visibile("copia1b"));
}

TEST_F(Form30Test, PasteKeys) {
    fakes.clipboard->content = "7";
    f->c("incolla_c").click();
    EXPECT_EQ(f->c("Text3").text(), "7");
    fakes.clipboard->content.clear();
    f->c("incolla_c").click();  // nothing on the clipboard: the box stays
    EXPECT_EQ(f->c("Text3").text(), "7");
    sh().modo_scrittura = -1;
    fakes.clipboard->content = "4";
    f->c("incolla_a").click();
    EXPECT_EQ(f->c("Text1").text(), "4");
    f->c("Text2").set_focus();  // box a left: its paste is not recorded again
    EXPECT_EQ(f1->linee, std::vector<std::string>{"form30.paste_a()"});
}

TEST_F(Form30Test, WritingModeLines) {
    sh().modo_scrittura = -1;
    f->show();
    scrivi("Text2", "12.5");
    f->c("Text1").set_focus();
    EXPECT_EQ(f1->linee, (std::vector<std::string>{"form30.text_2(1)", "12.5"}));
    // Box b records again when entered and left unchanged; box a does not.
    f->c("Text2").set_focus();
    f->c("Text1").set_focus();
    EXPECT_EQ(f1->linee.size(), 4u);
    f1->linee.clear();
    std::string t41 =
        "1234567890123456789012345678901234567890"
        "1";
    scrivi("Text4", t41);
    f->c("Text1").set_focus();
    EXPECT_EQ(f1->linee, (std::vector<std::string>{"form30.text_4(3)", "12345678901234567890",
                                                   "12345678901234567890", "1"}));
    f1->linee.clear();
    // An emptied box a records its line with the count 0.
    f->c("Text1").set_text("9");
    scrivi("Text1", "");
    f->c("Text2").set_focus();
    ASSERT_GE(f1->linee.size(), 1u);
    EXPECT_EQ(f1->linee[0], "form30.text_1(0)");
    f->c("mem3").set_visible(true);
    f->c("mem3").click();
    f1->linee.clear();
    f->c("mem3").click();
    f->c("mem_d").click();
    f->c("esci").click();
    EXPECT_EQ(f1->linee,
              (std::vector<std::string>{"form30.mem_3(3)", "form30.mem_d(3)", "form30.esci()"}));
}

TEST_F(Form30Test, ReplayOfEveryLineKindOnTheHiddenWindow) {
    Shared& s = sh();
    s.esecuzione_in_corso = -1;
    s.vista_programma = -1;
    ui::app().reset();
    f1 = &ui::app().form<Form1Eq>();
    f = &ui::app().form<Form30>();
    ASSERT_FALSE(f->visible());
    // Loaded while the program shows: every root key is there.
    EXPECT_TRUE(visibile("copia4b"));
    // "form30.text_3(1)" + "1": the joined text goes into the box.
    f->c("Text3").set_text("1");
    f->c("Text1").set_text("5");
    s.testo_lungo = "-2";
    f->c("Text2").set_text(s.testo_lungo);
    fakes.clipboard->content = "0";
    f->incolla_e_Click();
    f->calcola_Click();
    EXPECT_EQ(sol(1), "1.00 + 2.00i");
    f->mem1_Click();
    s.argomento_linea = "2";
    f->mem_a_Click();  // the root number comes from the line
    EXPECT_EQ(s.mem_a[2], -2);
    EXPECT_EQ(f->radice_scelta, 2);
    f->Command1_Click();  // no confirmation while running
    EXPECT_EQ(sol(1), "");
    EXPECT_EQ(f->c("Text1").text(), "");
    f->c("Text6", 2).set_text("1");
    f->canc_m_Click();
    EXPECT_EQ(f->c("Text6", 2).text(), "");
    // A degenerate equation is not stopped while running: its failure shows.
    fakes.dialogs->answers.push_back(1);
    f->calcola_Click();
    EXPECT_EQ(fakes.dialogs->shown.size(), 1u);
    f->esci_Click();
    EXPECT_FALSE(f->loaded());
}

// A program line as the runner hands it over, its continuation records from
// a list.
class Linea : public LineaReplay {
  public:
    Linea(const std::string& record, std::vector<std::string> seguito = {})
        : seguito_(std::move(seguito)) {
        linea = record;
        auto aperta = record.find('(');
        nome = rt::trim(record.substr(0, aperta));
        auto chiusa = record.find(')', aperta);
        argomento = record.substr(aperta + 1, chiusa - aperta - 1);
        sh().argomento_linea = argomento;
        if (rt::is_numeric(argomento)) valore = rt::val(argomento);
    }

  protected:
    std::string leggi_pezzo(int k) override { return seguito_.at(k - 1); }
    void salta_pezzi(int) override {}

  private:
    std::vector<std::string> seguito_;
};

TEST_F(Form30Test, RecordedLinesReplayThroughTheTable) {
    Shared& s = sh();
    TabellaReplay& t = tabella_replay();
    ASSERT_NE(t.finestra("form30"), nullptr);
    EXPECT_STREQ(t.finestra("form30")->apertura_nascosta, "EQ h");
    s.esecuzione_in_corso = -1;
    auto esegui = [&](const std::string& r, std::vector<std::string> seguito = {}) {
        Linea l(r, std::move(seguito));
        EXPECT_EQ(t.esegui(l), EsitoReplay::eseguita) << r;
    };
    esegui("form30.text_1(1)", {"5                   "});
    esegui("form30.text_2(1)", {"-2"});
    esegui("form30.text_3(2)", {"00000000000000000001", " "});
    fakes.clipboard->content = "";
    esegui("form30.paste_d()");
    esegui("form30.calcola()");
    EXPECT_EQ(f->c("Text3").text(), "00000000000000000001");
    EXPECT_EQ(sol(2), "1.00 - 2.00i");
    esegui("form30.mem_1(1)");
    esegui("form30.mem_c(2)");
    EXPECT_EQ(s.mem_c[2], -2);
    f->c("Text6", 0).set_text("3");
    esegui("form30.canc_m()");
    EXPECT_EQ(f->c("Text6", 0).text(), "");
    EXPECT_TRUE(fakes.dialogs->shown.empty());

    // Listing texts of the program view.
    auto elenco = [&](const std::string& r) { return t.elenca(Linea(r)).value_or("?"); };
    EXPECT_EQ(elenco("form30.calcola()"), "&calcola EQ");
    EXPECT_EQ(elenco("form30.canc_m()"), "canc EQ");
    EXPECT_EQ(elenco("form30.text_2(1)"), "b = (EQ)");
    EXPECT_EQ(elenco("form30.text_5(0)"), "e = (EQ)");
    EXPECT_EQ(elenco("form30.mem_2(2)"), "Mem x2  EQ");
    EXPECT_EQ(elenco("form30.mem_d(2)"), "D (EQ)");
    EXPECT_EQ(elenco("form30.paste_a()"), "Paste to a (EQ)");
    esegui("form30.esci()");
    EXPECT_EQ(ui::app().loaded_form<Form30>(), nullptr);
    // The window loads itself (hidden) for a line when a program left it closed.
    esegui("form30.mem_4(4)");
    ASSERT_NE(ui::app().loaded_form<Form30>(), nullptr);
    EXPECT_FALSE(ui::app().loaded_form<Form30>()->visible());
}

TEST_F(Form30Test, ClearKeysAskFirst) {
    coefficienti({"5", "-2", "1"});
    f->c("calcola").click();
    fakes.dialogs->answers = {2};
    f->c("Command1").click();
    EXPECT_EQ(sol(1), "1.00 + 2.00i");
    fakes.dialogs->answers = {1};
    f->c("Command1").click();
    EXPECT_EQ(sol(1), "");
    EXPECT_EQ(f->c("Text3").text(), "");
    ASSERT_EQ(fakes.dialogs->shown.size(), 2u);
    EXPECT_EQ(fakes.dialogs->shown[0], "Sicuro ?\r\nSure ?\r\nSicher ?\r\nSiguro ?");
    // The root table stays: the A key still stores root 1.
    f->c("mem1").click();
    f->c("mem_a").click();
    EXPECT_EQ(sh().mem_a[2], 2);

    f->c("sup").click();
    f->c("Text6", 3).set_text("2");
    fakes.dialogs->answers = {2, 1};
    f->c("canc_m").click();
    EXPECT_EQ(f->c("Text6", 3).text(), "2");
    f->c("canc_m").click();
    EXPECT_EQ(f->c("Text6", 3).text(), "");
    EXPECT_EQ(fakes.dialogs->shown[3],
              "Sicuro ?\r\n      Sure ?\r\n            Sicher ?\r\n                  Siguro ?");
}

TEST_F(Form30Test, HeightsAndCompactMenu) {
    EXPECT_EQ(f->height(), 4860);
    f->c("sup").click();
    EXPECT_EQ(f->height(), 7320);
    EXPECT_TRUE(visibile("Frame1"));
    f->c("esci1").click();
    EXPECT_EQ(f->height(), 4965);
    f->c("ingombro").click();
    EXPECT_EQ(f->height(), 580);
    f->c("ingombro").click();
    EXPECT_EQ(f->height(), 4860);
    f->c("ingombro").click();
    f->unload();
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "pice").value, "-1");
    f = &ui::app().form<Form30>();
    EXPECT_EQ(f->height(), 580);
    f->c("sup").click();
    f->c("ingombro").click();
    EXPECT_EQ(f->height(), 7320);
}

TEST_F(Form30Test, Degree16RunAndResults) {
    f->show();
    f->c("sup").click();
    // (x - 1)(x - 2)(x - 3) typed into the boxes.
    const char* a[] = {"-6", "11", "-6", "1"};
    for (int k = 0; k < 4; ++k) {
        scrivi("Text6", a[k], k);
        f->c("Text6", k + 1).set_focus();
    }
    EXPECT_EQ(f->c("Text6", 0).text(), "-6.00");
    EXPECT_EQ(f->coefficienti[3], 1);
    f->c("run").click();
    std::vector<std::string> re;
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(f->c("Text7", k).visible());
        EXPECT_FALSE(f->c("Text8", k).visible());
        re.push_back(f->c("Text7", k).text());
    }
    std::sort(re.begin(), re.end());
    EXPECT_EQ(re, (std::vector<std::string>{"1.00", "2.00", "3.00"}));
    EXPECT_FALSE(f->c("Text7", 0).visible());
    EXPECT_TRUE(f->c("run").enabled());
    EXPECT_FALSE(f->c("Text6", 0).locked);
    EXPECT_EQ(f->c("Precisione").text(), "0");

    // 1 + x^2: the pair in rows 2 and 1, real parts hidden, and the last
    // imaginary part on the clipboard.
    fakes.dialogs->answers = {1};
    f->c("canc_m").click();
    scrivi("Text6", "1", 0);
    f->c("Text6", 1).set_focus();
    scrivi("Text6", "1", 2);
    f->c("Text6", 3).set_focus();
    f->c("run").click();
    EXPECT_FALSE(f->c("Text7", 2).visible());
    EXPECT_EQ(f->c("Text8", 2).text(), "1.00");
    EXPECT_EQ(f->c("Text8", 1).text(), "-1.00");
    EXPECT_EQ(fakes.clipboard->content, "-1.00");
    // A double click copies the box's number in plain form.
    f->c("Text8", 2).set_text("1,234.56");
    f->c("Text8", 2).dbl_click();
    EXPECT_EQ(fakes.clipboard->content, "1234.56");
    // Emptying the panel leaves the clipboard alone.
    fakes.dialogs->answers = {1};
    f->c("canc_m").click();
    EXPECT_EQ(fakes.clipboard->content, "1234.56");
    // Degree 0: nothing shown, the keys come back at once.
    scrivi("Text6", "4", 0);
    f->c("Text6", 1).set_focus();
    f->c("run").click();
    EXPECT_FALSE(f->c("Text7", 0).visible());
    EXPECT_TRUE(f->c("run").enabled());
}

TEST_F(Form30Test, ATinyRootBesideZeroIsShownAsItIs) {
    // 1e12 x^2 - 1e-6 x: the roots 0 and 1e-18, each once.
    f->show();
    f->c("sup").click();
    const char* a[] = {"0", "-1E-6", "1E12"};
    for (int k = 0; k < 3; ++k) {
        scrivi("Text6", a[k], k);
        f->c("Text6", k + 1).set_focus();
    }
    f->c("run").click();
    std::vector<std::string> re;
    for (int k = 1; k <= 2; ++k) {
        EXPECT_FALSE(f->c("Text8", k).visible());
        re.push_back(f->c("Text7", k).text());
    }
    std::sort(re.begin(), re.end());
    EXPECT_EQ(re, (std::vector<std::string>{"0.00", "1.00E-18"}));
}

TEST_F(Form30Test, ClusteredAndVanishingRootsAreAllShown) {
    // Typed into the boxes as a user types them: eight real roots in two
    // clusters, then 1e20 x^2 + 1e-300 x, whose second root is a subnormal.
    f->show();
    f->c("sup").click();
    auto scrivi_polinomio = [&](const std::vector<const char*>& a) {
        fakes.dialogs->answers = {1};
        f->c("canc_m").click();
        for (std::size_t k = 0; k < a.size(); ++k) {
            scrivi("Text6", a[k], static_cast<int>(k));
            f->c("Text6", static_cast<int>(k) + 1).set_focus();
        }
        fakes.dialogs->shown.clear();
        f->c("run").click();
        EXPECT_TRUE(fakes.dialogs->shown.empty());
        EXPECT_FALSE(f->c("Text7", 0).visible());
        EXPECT_TRUE(f->c("run").enabled());
    };
    scrivi_polinomio({"0.5389815576581334", "10.884112932148883", "79.88652988981411",
                      "238.99757620386757", "160.6559087287847", "-281.40502154205205",
                      "110.01790442000001", "-17.441200000000002", "1"});
    // The true roots at two decimals.
    std::vector<std::string> righe;
    for (int k = 1; k <= 8; ++k) {
        EXPECT_TRUE(f->c("Text7", k).visible()) << k;
        EXPECT_FALSE(f->c("Text8", k).visible()) << k;
        righe.push_back(f->c("Text7", k).text());
    }
    std::sort(righe.begin(), righe.end());
    EXPECT_EQ(righe, (std::vector<std::string>{"-0.19", "-0.19", "-0.19", "-0.19", "4.00", "4.01",
                                               "5.09", "5.10"}));
    scrivi_polinomio({"0", "1E-300", "1E20"});
    EXPECT_EQ(f->c("Text7", 2).text(), "0.00");
    EXPECT_EQ(f->c("Text7", 1).text(), "-1.00E-320");
    for (int k = 1; k <= 2; ++k)
        EXPECT_FALSE(f->c("Text8", k).visible()) << k;
    EXPECT_FALSE(f->c("Text7", 3).visible());
}

TEST_F(Form30Test, StepByStepWithATypedRootAndBreak) {
    f->show();
    f->c("sup").click();
    f->coefficienti = {};
    f->coefficienti[0] = -6;
    f->coefficienti[1] = 11;
    f->coefficienti[2] = -6;
    f->coefficienti[3] = 1;

    f->c("Precisione").user_select(2);
    f->c("scomponi").click();
    EXPECT_EQ(f->c("Label48").caption(), "2");
    // Waiting: the quotient in rows 0 to 2, white; the check value shown.
    EXPECT_EQ(f->scomposizione_sospesa, -1);
    for (int k = 0; k <= 2; ++k) {
        EXPECT_TRUE(f->c("Text7", k).visible()) << k;
        EXPECT_EQ(f->c("Text7", k).back_color(), 0xFFFFFF) << k;
    }
    EXPECT_EQ(f->c("Text7", 2).text(), "1.00");
    EXPECT_TRUE(visibile("Label49"));
    EXPECT_NEAR(rt::val(f->c("Label49").caption()), 0, 1e-9);
    EXPECT_FALSE(f->c("run").enabled());
    EXPECT_TRUE(f->c("Text6", 0).locked);
    // A typed root is used without searching, and the boxes are emptied.
    double trovata = rt::val(f->c("Text7", 3).text());
    double typed = trovata == 1 ? 2 : 1;
    scrivi("Text9", rt::cstr(typed));
    f->c("Text10").set_focus();
    f->c("scomponi").click();
    EXPECT_EQ(f->c("Text7", 2).text(), rt::trim(rt::format(typed, "#,##0.00")));
    EXPECT_EQ(f->c("Text9").text(), "");
    EXPECT_EQ(f->scomposizione_sospesa, -1);
    // Break while waiting: coefficients back, level kept.
    f->c("break").click();
    EXPECT_EQ(f->scomposizione_sospesa, 0);
    EXPECT_TRUE(f->c("run").enabled());
    EXPECT_EQ(f->c("Precisione").text(), "2");
    EXPECT_EQ(f->coefficienti[0], -6);
    EXPECT_EQ(f->coefficienti[3], 1);
}

TEST_F(Form30Test, ARunEndingInAnOverflowShowsOnlyRootsInItsRows) {
    // Roots beyond the largest double end a run in an overflow after the
    // others; step by step, the rows that held the last quotient are emptied
    // then, as a run at once leaves them: only roots stay.
    struct Caso {
        const char* nome;
        std::vector<double> a;
        std::vector<std::string> righe;  // the rows shown at the end
    };
    std::vector<double> x12(14, 0.0);
    x12[12] = 1e88;
    x12[13] = 1e-260;
    std::vector<std::string> zeri;
    for (int k = 2; k <= 13; ++k)
        zeri.push_back(std::to_string(k) + " re 0.00");
    const Caso casi[] = {
        {"x^12 (1e-260 x + 1e88)", x12, zeri},
        {"(x - 1)(x - 2)(1e-300 x + 1e10)",
         {2e10, -3e10 + 2e-300, 1e10 - 3e-300, 1e-300},
         {"3 re 1.00", "2 re 2.00"}},
        {"x (1e-260 x + 1e88)", {0, 1e88, 1e-260}, {"2 re 0.00"}},
    };
    f->show();
    f->c("sup").click();
    for (const Caso& c : casi)
        for (bool a_passi : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (a_passi ? ", step by step" : ", at once"));
            f->coefficienti = {};
            for (std::size_t k = 0; k < c.a.size(); ++k)
                f->coefficienti[k] = c.a[k];
            fakes.dialogs->shown.clear();
            fakes.dialogs->answers = {1};
            f->c(a_passi ? "scomponi" : "run").click();
            for (int passi = 0; a_passi && f->scomposizione_sospesa == -1 && passi < 20; ++passi)
                f->c("scomponi").click();
            ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
            EXPECT_EQ(fakes.dialogs->shown[0], "Error nr. 6: Overflow");
            std::vector<std::string> mostrate = righe();
            std::sort(mostrate.begin(), mostrate.end());
            std::vector<std::string> attese = c.righe;
            std::sort(attese.begin(), attese.end());
            EXPECT_EQ(mostrate, attese);
            EXPECT_TRUE(f->c("run").enabled());
        }
}

TEST_F(Form30Test, ClosedFormShowsRootsOfVeryDifferentSizes) {
    // 1E-10 x^2 + 1E200 x - 1 (a is the constant term) and
    // 1E-300 x^3 + x^2 - 3x + 2, typed in the window: every root is shown,
    // the huge one too; 1E-300 x^2 + 1E10 x - 1 shows 1E-10 and tells the
    // overflow of its other root, which no double holds.
    f->show();
    coefficienti({"-1", "1E200", "1E-10"});
    f->c("calcola").click();
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    EXPECT_EQ(sol(1), "-1.00E+210");
    EXPECT_EQ(sol(2), "1.00E-200");
    coefficienti({"2", "-3", "1", "1E-300"});
    f->c("calcola").click();
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    EXPECT_EQ(sol(1), "-1.00E+300");
    EXPECT_EQ(sol(2), "1.00");
    EXPECT_EQ(sol(3), "2.00");
    EXPECT_FALSE(visibile("copia3b"));
    coefficienti({"-1", "1E10", "1E-300", "", ""});
    fakes.dialogs->answers = {1};
    f->c("calcola").click();
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0], "Errore imprevisto. \r\nErrore  6: Overflow");
    EXPECT_FALSE(visibile("sol1"));
    EXPECT_FALSE(visibile("mem1"));
    EXPECT_TRUE(visibile("sol2"));
    EXPECT_EQ(sol(2), "1.00E-10");
}

// Sets over the whole range of a double, typed in the boxes (a is the
// constant term): every root a double holds is shown, a root below the
// smallest double as 0, and the overflow is told only where a root lies
// beyond the largest double, after the others.
// 1E-300 + 1E10 x + 1E-300 x^2: -1E-310 and about -1E310.
const std::vector<const char*> kUnoOltre = {"1E-300", "1E10", "1E-300"};
// 1.69E-320 and about -1.13E310.
const std::vector<const char*> kSubnormaleEOltre = {
    "1.4657679682853153E-137", "-8.6486961334753514E182", "-7.628947796342916E-128"};
// 4.94E261 and 3.61E-415: no root beyond range.
const std::vector<const char*> kSottoIlMinimo = {"1.4585248577940334E-297",
                                                 "-4.035587864915775E117", "8.17298118701752E-145"};

TEST_F(Form30Test, ClosedFormShowsEveryRootADoubleHolds) {
    struct Caso {
        std::vector<const char*> a;
        std::vector<const char*> x;  // x1, x2: "" where not shown
        bool overflow;
    };
    const Caso casi[] = {
        {kUnoOltre, {"", "-1.00E-310"}, true},
        {kSubnormaleEOltre, {"", "1.69E-320"}, true},
        {kSottoIlMinimo, {"4.94E+261", "0.00"}, false},
    };
    f->show();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.a[1]);
        coefficienti({c.a[0], c.a[1], c.a[2], "", ""});
        fakes.dialogs->shown.clear();
        fakes.dialogs->answers = {1};
        f->c("calcola").click();
        if (c.overflow) {
            ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
            EXPECT_EQ(fakes.dialogs->shown[0], "Errore imprevisto. \r\nErrore  6: Overflow");
        } else {
            EXPECT_TRUE(fakes.dialogs->shown.empty());
        }
        for (int k = 1; k <= 2; ++k) {
            const std::string atteso = c.x[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(visibile("sol" + std::to_string(k)), !atteso.empty()) << k;
            EXPECT_EQ(visibile("mem" + std::to_string(k)), !atteso.empty()) << k;
            if (!atteso.empty()) {
                EXPECT_EQ(sol(k), atteso) << k;
            }
        }
        EXPECT_FALSE(visibile("sol3"));
    }
}

TEST_F(Form30Test, Degree16PanelShowsEveryRootADoubleHolds) {
    // 0.375 + 2.875 x + ... + x^6 + 1E88 x^12 + 1E-260 x^13: twelve roots of
    // modulus (0.375E-88)^(1/12) = 4.28E-8 at the angles (2k + 1) 15
    // degrees, and one near -1E348.
    std::vector<const char*> dodici(14, "0");
    const char* bassi[] = {"0.375", "2.875", "8.6875", "13.25", "11", "5", "1"};
    std::copy(std::begin(bassi), std::end(bassi), dodici.begin());
    dodici[12] = "1E88";
    dodici[13] = "1E-260";
    std::vector<std::string> attese_dodici;
    const char* parti[] = {"4.13E-08", "3.02E-08", "1.11E-08"};
    for (int k = 0; k < 12; ++k) {
        // cos and sin of (2k + 1) 15 degrees: their sizes by k mod 3 and
        // their signs by quadrant.
        const int q = k / 3, j = k % 3;
        const std::string re = parti[q % 2 ? 2 - j : j], im = parti[q % 2 ? j : 2 - j];
        attese_dodici.push_back((q == 1 || q == 2 ? "-" : "") + re + " " + (q >= 2 ? "-" : "") +
                                im);
    }
    struct Caso {
        std::vector<const char*> a;
        std::vector<std::string> righe;  // "re im" of every row shown
        bool overflow;
    };
    const Caso casi[] = {
        {kUnoOltre, {"-1.00E-310 "}, true},
        {kSubnormaleEOltre, {"1.69E-320 "}, true},
        {kSottoIlMinimo, {"0.00 ", "4.94E+261 "}, false},
        {dodici, attese_dodici, true},
    };
    f->show();
    f->c("sup").click();
    for (const Caso& c : casi)
        for (bool a_passi : {false, true}) {
            SCOPED_TRACE(std::string(c.a[1]) + (a_passi ? ", step by step" : ", at once"));
            fakes.dialogs->answers = {1};
            f->c("canc_m").click();
            for (std::size_t k = 0; k < c.a.size(); ++k) {
                scrivi("Text6", c.a[k], static_cast<int>(k));
                f->c("Text6", static_cast<int>(k) + 1).set_focus();
            }
            fakes.dialogs->shown.clear();
            fakes.dialogs->answers = {1};
            f->c(a_passi ? "scomponi" : "run").click();
            for (int passi = 0; a_passi && f->scomposizione_sospesa == -1 && passi < 20; ++passi)
                f->c("scomponi").click();
            if (c.overflow) {
                ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
                EXPECT_EQ(fakes.dialogs->shown[0], "Error nr. 6: Overflow");
            } else {
                EXPECT_TRUE(fakes.dialogs->shown.empty());
            }
            // The roots stand in rows n down to n - (their count) + 1; the
            // rows below them are empty.
            const int n = static_cast<int>(c.a.size()) - 1;
            const int mostrate = static_cast<int>(c.righe.size());
            std::vector<std::string> righe;
            for (int k = 0; k <= 16; ++k) {
                const bool radice = k <= n && k > n - mostrate;
                EXPECT_EQ(f->c("Text7", k).visible(), radice) << k;
                if (!radice) continue;
                const std::string im =
                    f->c("Text8", k).visible() ? f->c("Text8", k).text() : std::string();
                righe.push_back(f->c("Text7", k).text() + " " + im);
            }
            std::sort(righe.begin(), righe.end());
            std::vector<std::string> attese = c.righe;
            std::sort(attese.begin(), attese.end());
            EXPECT_EQ(righe, attese);
            EXPECT_TRUE(f->c("run").enabled());
        }
}

// The precision level a run shows is the level it used: a run at once reads
// its level from the list, which shows each rise, so its Label48 is the
// level used by construction. A step-by-step run searches alike: while it
// waits, the list and Label48 show the level the steps so far reached, never
// falling (another level chosen in the list while it waits is replaced by
// it at the next step), and at its end Label48 shows what the run at once
// shows, and the list is back at "0". Polynomials whose searches raise the
// level.
TEST_F(Form30Test, TheLevelShownIsTheLevelTheRunUsed) {
    const std::vector<std::vector<const char*>> casi = {
        {"1033.8583111156188", "-34.666560797077587", "0.007772137330694001"},
        {"1959.6032598484624", "-5363.0684215462888", "-7735.7894760128065", "-2700.4853382117249"},
        {"-153.7734375", "-375.890625", "-364.5", "-175.5", "-42", "-4"},
    };
    f->show();
    f->c("sup").click();
    for (const auto& a : casi) {
        SCOPED_TRACE(a[0]);
        auto scrivi_polinomio = [&] {
            fakes.dialogs->answers = {1};
            f->c("canc_m").click();
            for (std::size_t k = 0; k < a.size(); ++k) {
                scrivi("Text6", a[k], static_cast<int>(k));
                f->c("Text6", static_cast<int>(k) + 1).set_focus();
            }
            fakes.dialogs->shown.clear();
        };
        scrivi_polinomio();
        f->c("run").click();
        EXPECT_TRUE(fakes.dialogs->shown.empty());
        const std::string insieme = f->c("Label48").caption();
        EXPECT_NE(insieme, "0");
        EXPECT_EQ(f->c("Precisione").text(), "0");
        const std::vector<std::string> righe_insieme = righe();
        scrivi_polinomio();
        f->c("scomponi").click();
        std::string prima = "0";
        for (int passi = 0; f->scomposizione_sospesa == -1 && passi < 20; ++passi) {
            const std::string livello = f->c("Label48").caption();
            EXPECT_EQ(f->c("Precisione").text(), livello);
            EXPECT_GE(livello, prima);
            prima = livello;
            f->c("Precisione").user_select(livello == "4" ? 0 : 4);
            f->c("scomponi").click();
        }
        EXPECT_EQ(f->c("Label48").caption(), insieme);
        EXPECT_EQ(f->c("Precisione").text(), "0");
        EXPECT_EQ(righe(), righe_insieme);
        EXPECT_TRUE(fakes.dialogs->shown.empty());
    }
}

// A run stopped with "break" and the runs after it. The first polynomial is
// (x - 1)(x - 2)(x - 3), its roots in rows 3, 2 and 1 (smallest first); the
// second, 1 + x^2, has +-i in rows 2 and 1 and nothing in row 3.
enum class Secondo {
    nessuno,    // the same polynomial run again
    dopo_canc,  // "canc" (OK), then 1 + x^2 typed
    sopra,      // 1 + x^2 typed over the boxes, 0 in a3
};

struct RunDopoBreak {
    int scom;  // "scom" presses before "break": one, or a whole run and one more
    Secondo secondo;
    bool a_passi;  // the next run step by step to its end rather than at once
};

void PrintTo(const RunDopoBreak& c, std::ostream* os) {
    const char* secondo[] = {"", ", canc, 1 + x^2", ", 1 + x^2 typed over"};
    *os << "scom x" << c.scom << ", break" << secondo[static_cast<int>(c.secondo)]
        << (c.a_passi ? ", scom to the end" : ", run");
}

class Form30DopoBreak : public Form30Test, public ::testing::WithParamInterface<RunDopoBreak> {
  protected:
    // The panel's boxes typed as a user types them, each left for the next.
    void polinomio(const std::vector<const char*>& a) {
        for (std::size_t k = 0; k < a.size(); ++k) {
            scrivi("Text6", a[k], static_cast<int>(k));
            f->c("Text6", static_cast<int>(k) + 1).set_focus();
        }
    }
};

TEST_P(Form30DopoBreak, EveryRunShowsThePolynomialTypedWhenItStarts) {
    const RunDopoBreak caso = GetParam();
    // The window keeps its records through a close and an open.
    const std::string percorso = svc::get().paths->program_folder() + "/quorvant.mcd";
    f1->c("dirsal").set_caption("Directory: " + percorso);
    sh().carica_in_apertura = -1;
    sh().salva_in_uscita = -1;
    f->show();
    f->c("sup").click();
    polinomio({"-6", "11", "-6", "1"});
    for (int k = 0; k < caso.scom; ++k)
        f->c("scomponi").click();
    ASSERT_EQ(f->scomposizione_sospesa, -1);
    f->c("break").click();
    ASSERT_TRUE(f->c("run").enabled());
    std::vector<std::string> attese = {"1 re 3.00", "2 re 2.00", "3 re 1.00"};
    if (caso.secondo != Secondo::nessuno) {
        if (caso.secondo == Secondo::dopo_canc) {
            fakes.dialogs->answers = {1};
            f->c("canc_m").click();
        }
        polinomio({"1", "0", "1", "0"});
        attese = {"1 im -1.00", "2 im 1.00"};
    }
    fakes.dialogs->shown.clear();
    if (caso.a_passi) {
        f->c("scomponi").click();
        for (int passi = 1; f->scomposizione_sospesa == -1 && passi <= 3; ++passi)
            f->c("scomponi").click();
        EXPECT_EQ(f->scomposizione_sospesa, 0);
    } else {
        f->c("run").click();
    }
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    EXPECT_TRUE(f->c("run").enabled());
    EXPECT_EQ(righe(), attese);
    // So does the run after it, and the window closed and opened again.
    f->c("run").click();
    EXPECT_EQ(righe(), attese);
    ASSERT_TRUE(f->unload());
    f = &ui::app().form<Form30>();
    EXPECT_EQ(righe(), attese);
}

INSTANTIATE_TEST_SUITE_P(
    Varianti, Form30DopoBreak, ::testing::ValuesIn([] {
        std::vector<RunDopoBreak> v;
        for (int scom : {1, 4})
            for (Secondo secondo : {Secondo::nessuno, Secondo::dopo_canc, Secondo::sopra})
                for (bool a_passi : {false, true})
                    v.push_back({scom, secondo, a_passi});
        return v;
    }()));

// "break" pressed at any turn of the event loop a step-by-step run gives,
// from the search for the degree to the wait after the first root: the run
// ends there (nothing waits for "scom"), the precision level stays, and the
// run after it shows every root of the polynomial.
TEST_F(Form30Test, BreakAtAnyTurnOfAStepByStepRunEndsIt) {
    f->show();
    f->c("sup").click();
    auto cubica = [&] {
        f->coefficienti = {};
        const double a[] = {-6, 11, -6, 1};
        for (int k = 0; k < 4; ++k)
            f->coefficienti[k] = a[k];
    };
    // The event loop's turns counted from "scom": an event that posts itself
    // again at each turn until `al` is reached, then presses "break" (a
    // negative `al` only counts, until the next count starts).
    int turni = 0, conteggio = 0;
    std::function<void(int, int)> conta = [&](int al, int mio) {
        if (mio != conteggio) return;
        if (turni++ == al) {
            f->c("break").click();
            return;
        }
        ui::app().post([&conta, al, mio] { conta(al, mio); });
    };
    auto conta_da_ora = [&](int al) {
        turni = 0;
        const int mio = ++conteggio;
        ui::app().post([&conta, al, mio] { conta(al, mio); });
    };
    cubica();
    conta_da_ora(-1);
    f->c("scomponi").click();
    const int tutti = turni;
    ASSERT_EQ(f->scomposizione_sospesa, -1);
    f->c("break").click();

    for (int al = 0; al <= tutti; ++al) {
        SCOPED_TRACE(al);
        cubica();
        conta_da_ora(al);
        f->c("Precisione").user_select(1);
        f->c("scomponi").click();
        // A break still to come is pressed while the run waits.
        while (turni <= al)
            ui::app().do_events();
        EXPECT_EQ(f->scomposizione_sospesa, 0);
        EXPECT_TRUE(f->c("run").enabled());
        EXPECT_FALSE(f->c("Text6", 0).locked);
        EXPECT_EQ(f->c("Precisione").text(), "1");
        f->c("run").click();
        EXPECT_TRUE(fakes.dialogs->shown.empty());
        EXPECT_EQ(righe(), (std::vector<std::string>{"1 re 3.00", "2 re 2.00", "3 re 1.00"}));
    }
}

// A step-by-step run raises the precision level and shows it in the list.
// Stopped with "break" at any turn of the event loop it gives (the search for
// the degree, the search for its roots, the wait after a root), it leaves the
// list at the level chosen before it, or at the one picked while it waited,
// and the run at once after it shows the rows and the level a new window's
// run at once from that level shows.
TEST_F(Form30Test, AStoppedStepByStepRunLeavesTheChosenLevel) {
    // Runs from level 0 whose first root is shown at level 1.
    const std::vector<std::vector<double>> casi = {
        {1033.8583111156188, -34.666560797077587, 0.007772137330694001},
        {-153.7734375, -375.890625, -364.5, -175.5, -42, -4},
    };
    struct Risultato {
        std::vector<std::string> righe;
        std::string livello;
    };
    auto polinomio = [&](const std::vector<double>& a) {
        f->coefficienti = {};
        for (std::size_t k = 0; k < a.size(); ++k)
            f->coefficienti[k] = a[k];
    };
    auto nuova_finestra = [&] {
        ASSERT_TRUE(f->unload());
        f = &ui::app().form<Form30>();
        f->show();
        f->c("sup").click();
    };
    auto run_da = [&](const std::vector<double>& a, int livello) {
        polinomio(a);
        f->c("Precisione").user_select(livello);
        f->c("run").click();
        return Risultato{righe(), f->c("Label48").caption()};
    };
    // The event loop's turns counted from "scom", as in the test above.
    int turni = 0, conteggio = 0;
    std::function<void(int, int)> conta = [&](int al, int mio) {
        if (mio != conteggio) return;
        if (turni++ == al) {
            f->c("break").click();
            return;
        }
        ui::app().post([&conta, al, mio] { conta(al, mio); });
    };
    auto conta_da_ora = [&](int al) {
        turni = 0;
        const int mio = ++conteggio;
        ui::app().post([&conta, al, mio] { conta(al, mio); });
    };
    f->show();
    f->c("sup").click();
    for (const auto& a : casi) {
        SCOPED_TRACE(a[0]);
        ASSERT_NO_FATAL_FAILURE(nuova_finestra());
        const Risultato da0 = run_da(a, 0);
        ASSERT_NO_FATAL_FAILURE(nuova_finestra());
        const Risultato da3 = run_da(a, 3);
        ASSERT_NO_FATAL_FAILURE(nuova_finestra());
        polinomio(a);
        f->c("Precisione").user_select(0);
        conta_da_ora(-1);
        f->c("scomponi").click();
        const int tutti = turni;
        ASSERT_EQ(f->scomposizione_sospesa, -1);
        ASSERT_EQ(f->c("Precisione").text(), "1");
        f->c("break").click();

        // `al` == tutti stops the run while it waits after its first root;
        // `scelto_in_attesa` is a level picked then, before "break".
        struct Fermata {
            int al, scelto_in_attesa;
        };
        std::vector<Fermata> fermate;
        for (int al = 0; al <= tutti; ++al)
            fermate.push_back({al, -1});
        fermate.push_back({tutti, 3});
        bool alzato = false;
        for (const Fermata& fermata : fermate) {
            SCOPED_TRACE(testing::Message() << fermata.al << " " << fermata.scelto_in_attesa);
            polinomio(a);
            f->c("Precisione").user_select(0);
            conta_da_ora(fermata.scelto_in_attesa < 0 ? fermata.al : -1);
            f->c("scomponi").click();
            if (fermata.scelto_in_attesa >= 0) {
                ASSERT_EQ(f->scomposizione_sospesa, -1);
                f->c("Precisione").user_select(fermata.scelto_in_attesa);
                f->c("break").click();
            }
            while (turni <= fermata.al)
                ui::app().do_events();
            ASSERT_EQ(f->scomposizione_sospesa, 0);
            ASSERT_TRUE(f->c("run").enabled());
            alzato = alzato || f->c("Label48").caption() != "0";
            const int scelto = std::max(fermata.scelto_in_attesa, 0);
            EXPECT_EQ(f->c("Precisione").text(), std::to_string(scelto));
            const Risultato dopo = run_da(a, scelto);
            const Risultato& atteso = scelto == 0 ? da0 : da3;
            EXPECT_EQ(dopo.righe, atteso.righe);
            EXPECT_EQ(dopo.livello, atteso.livello);
            EXPECT_TRUE(fakes.dialogs->shown.empty());
        }
        // Some of those runs were stopped after their level was raised.
        EXPECT_TRUE(alzato);
    }
}

// Random polynomials, each run at once by a window of its own, then by a
// window that first ran another polynomial step by step for a few roots and
// stopped it: the run at once, and the run step by step to its end, show the
// same rows, to fourteen decimals, as the window of its own.
TEST_F(Form30Test, AStoppedRunChangesNoRowOfTheNextOne) {
    sh().decimali = 14;
    sh().formato_sci = -1;
    std::mt19937 gen(51);
    std::uniform_int_distribution<int> grado(2, 9), cifra(-9, 9);
    auto polinomio = [&] {
        std::array<double, 34> a{};
        const int n = grado(gen);
        for (int k = 0; k <= n; ++k)
            a[static_cast<std::size_t>(k)] = cifra(gen) + cifra(gen) / 8.0;
        if (a[static_cast<std::size_t>(n)] == 0) a[static_cast<std::size_t>(n)] = 1;
        return a;
    };
    auto nuova_finestra = [&] {
        ASSERT_TRUE(f->unload());
        f = &ui::app().form<Form30>();
        f->c("sup").click();
    };
    for (int caso = 0; caso < 40; ++caso) {
        SCOPED_TRACE(caso);
        const std::array<double, 34> p = polinomio(), prima = polinomio();
        ASSERT_NO_FATAL_FAILURE(nuova_finestra());
        f->coefficienti = p;
        f->c("run").click();
        const std::vector<std::string> attese = righe();
        ASSERT_FALSE(attese.empty());

        ASSERT_NO_FATAL_FAILURE(nuova_finestra());
        f->coefficienti = prima;
        const int passi = 1 + static_cast<int>(gen() % 3);
        for (int k = 0; k < passi; ++k)
            f->c("scomponi").click();
        f->c("break").click();
        f->coefficienti = p;
        f->c("run").click();
        EXPECT_EQ(righe(), attese);
        f->c("scomponi").click();
        for (int k = 0; f->scomposizione_sospesa == -1 && k < 16; ++k)
            f->c("scomponi").click();
        EXPECT_EQ(righe(), attese);
    }
    EXPECT_TRUE(fakes.dialogs->shown.empty());
}

TEST_F(Form30Test, BreakDuringARunAndBudgetMessage) {
    f->c("sup").click();
    f->coefficienti = {};
    // Roots +-1e-300 i, whose squares underflow: the search really stalls.
    f->coefficienti[0] = 1e-300;
    f->coefficienti[2] = 1e300;
    // The break key pressed while the search gives the loop a turn.
    ui::app().post([&] { f->c("break").click(); });
    f->c("run").click();
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    EXPECT_TRUE(f->c("run").enabled());
    EXPECT_EQ(f->coefficienti[2], 1e300);
    // Left alone, the search runs to its budget; the roots are then found
    // another way and shown, with no message.
    f->c("run").click();
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    EXPECT_TRUE(f->c("Text8", 2).visible());
    EXPECT_TRUE(f->c("Text8", 1).visible());
    EXPECT_FALSE(f->c("Text7", 2).visible());
    EXPECT_TRUE(f->c("run").enabled());
    EXPECT_EQ(f->c("Precisione").text(), "0");
    // 1e-300 + 1e300 x: its root -1e-600 is below the smallest double; the
    // point the search stops at is no root, and the root is shown as 0.
    f->coefficienti = {};
    f->coefficienti[0] = 1e-300;
    f->coefficienti[1] = 1e300;
    f->c("run").click();
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    EXPECT_EQ(f->c("Text7", 1).text(), "0.00");
    EXPECT_TRUE(f->c("run").enabled());
    EXPECT_EQ(f->c("Precisione").text(), "0");
    // x^2 - 3,000,000 is solved: both roots shown, no message.
    f->coefficienti = {};
    f->coefficienti[0] = -3e6;
    f->coefficienti[2] = 1;
    f->c("run").click();
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    std::vector<std::string> righe = {f->c("Text7", 2).text(), f->c("Text7", 1).text()};
    std::sort(righe.begin(), righe.end());
    EXPECT_EQ(righe, (std::vector<std::string>{rt::trim(rt::format(-std::sqrt(3e6), "#,##0.00")),
                                               rt::trim(rt::format(std::sqrt(3e6), "#,##0.00"))}));
}

TEST_F(Form30Test, StateSurvivesUnloadAndLoad) {
    const std::string percorso = svc::get().paths->program_folder() + "/quorvant.mcd";
    f1->c("dirsal").set_caption("Directory: " + percorso);
    sh().carica_in_apertura = -1;
    sh().salva_in_uscita = -1;
    coefficienti({"24", "-50", "35", "-10", "1"});
    f->c("calcola").click();
    f->c("mem3").click();
    f->c("sup").click();
    // Sixteen roots on the unit circle: results in rows 1 to 16, row 0
    // emptied by the end of the run.
    std::array<double, 17> a{};
    a[0] = 1;
    a[16] = 1;
    for (int k : {0, 16}) {
        f->c("Text6", k).set_text(rt::cstr(a[k]));
        f->coefficienti[k] = a[k];
    }
    f->c("run").click();
    for (int k = 1; k <= 16; ++k)
        ASSERT_TRUE(f->c("Text8", k).visible()) << k;
    f->c("Precisione").user_select(3);
    f->c("Label48").set_caption("3");

    auto istantanea = [&] {
        std::vector<std::string> v;
        for (const auto& c : f->controls()) {
            // The list starts at "0" and the check value is not kept.
            if (c->kind() == ui::Kind::Menu || c->name() == "Precisione" || c->name() == "Label49")
                continue;
            // Texts come back trimmed, as the records keep them.
            v.push_back(c->name() + "(" + std::to_string(c->index()) + ") " + c->text() + "|" +
                        rt::trim(c->caption()) + "|" + std::to_string(c->visible()) + "|" +
                        std::to_string(c->left()));
        }
        return v;
    };
    auto prima = istantanea();
    auto radici = f->radice_re;
    ASSERT_TRUE(f->unload());
    auto bytes = rt::read_file(rt::native_path(percorso));
    ASSERT_TRUE(bytes);
    EXPECT_GE(bytes->size(), 2534u * 25);
    f = &ui::app().form<Form30>();
    EXPECT_EQ(f->height(), 7320);
    auto dopo = istantanea();
    ASSERT_EQ(dopo.size(), prima.size());
    for (std::size_t i = 0; i < dopo.size(); ++i)
        EXPECT_EQ(dopo[i], prima[i]);
    EXPECT_EQ(f->radice_re, radici);
    EXPECT_EQ(f->radice_scelta, 3);
    EXPECT_EQ(f->c("Label48").caption(), "3");
    EXPECT_EQ(f->c("Precisione").text(), "0");
    f->c("mem_c").click();
    EXPECT_NEAR(sh().mem_c[1], 4, 1e-9);
}

TEST_F(Form30Test, RandomSessionsSurviveUnloadAndLoad) {
    const std::string percorso = svc::get().paths->program_folder() + "/quorvant.mcd";
    f1->c("dirsal").set_caption("Directory: " + percorso);
    sh().carica_in_apertura = -1;
    sh().salva_in_uscita = -1;
    fakes.dialogs->default_answer = 1;
    std::mt19937 gen(16);
    std::uniform_int_distribution<int> cifra(-9, 9), scelta(0, 5);
    auto numero = [&]() -> std::string {
        switch (scelta(gen)) {
            case 0:
                return "";
            case 1:
                return std::to_string(cifra(gen)) + "." + std::to_string(std::abs(cifra(gen)));
            default:
                return std::to_string(cifra(gen));
        }
    };
    auto istantanea = [&] {
        std::vector<std::string> v;
        for (const auto& c : f->controls()) {
            if (c->kind() == ui::Kind::Menu || c->name() == "Precisione" || c->name() == "Label49")
                continue;
            v.push_back(c->name() + "(" + std::to_string(c->index()) + ") " + c->text() + "|" +
                        rt::trim(c->caption()) + "|" + std::to_string(c->visible()) + "|" +
                        std::to_string(c->left()));
        }
        return v;
    };
    for (int sessione = 0; sessione < 12; ++sessione) {
        SCOPED_TRACE(sessione);
        for (int k = 1; k <= 5; ++k)
            f->c("Text" + std::to_string(k)).set_text(numero());
        f->calcola_Click();
        switch (scelta(gen) % 4) {
            case 0:
                f->mem1_Click();
                break;
            case 1:
                f->mem2_Click();
                break;
            case 2:
                f->mem3_Click();
                break;
            default:
                f->mem4_Click();
                break;
        }
        if (scelta(gen) < 3) {
            f->sup_Click();
            for (int k = 0; k <= 6; ++k) {
                f->c("Text6", k).set_text(numero());
                f->Text6_LostFocus(k);
            }
            f->run_Click();
        } else if (f->pannello_superiore != 0) {
            f->esci1_Click();
        }
        auto prima = istantanea();
        auto radici = f->radice_re;
        auto copie = f->copia_im;
        auto scelta_fatta = f->radice_scelta;
        ASSERT_TRUE(f->unload());
        f = &ui::app().form<Form30>();
        auto dopo = istantanea();
        ASSERT_EQ(dopo.size(), prima.size());
        for (std::size_t i = 0; i < dopo.size(); ++i)
            EXPECT_EQ(dopo[i], prima[i]);
        EXPECT_EQ(f->radice_re, radici);
        EXPECT_EQ(f->copia_im, copie);
        EXPECT_EQ(f->radice_scelta, scelta_fatta);
    }
}

TEST_F(Form30Test, GarbageStateFileOpensWithDefaults) {
    const std::string percorso = svc::get().paths->program_folder() + "/quorvant.mcd";
    f->unload();
    rt::Bytes garbage(2200 * 25, 0x5A);
    ASSERT_TRUE(rt::write_file_atomic(rt::native_path(percorso), garbage));
    f1->c("dirsal").set_caption("Directory: " + percorso);
    sh().carica_in_apertura = -1;
    fakes.dialogs->answers = {1};
    f = &ui::app().form<Form30>();
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0], "Impossibile aprire il file!\r\n" + percorso +
                                           "\r\nIl suo contenuto non \u00e8 utilizzabile");
    EXPECT_EQ(f->height(), 4860);
    EXPECT_EQ(f->c("Text1").text(), "");
    EXPECT_EQ(*rt::read_file(rt::native_path(percorso)), garbage);
}

TEST_F(Form30Test, LanguagesAndTexts) {
    for (auto [lingua, offset, calcola] :
         {std::tuple{"en", 200, "&compute"}, std::tuple{"de", 400, "&berechnen"},
          std::tuple{"it", 0, "&calcola"}}) {
        sh().lingua = lingua;
        sh().offset_lingua = offset;
        f->ling30();
        EXPECT_EQ(f->c("calcola").caption(), calcola);
        EXPECT_EQ(f->help_context, 14000 + offset);
    }
    EXPECT_EQ(f->caption(), "Equazioni");
    EXPECT_EQ(f->c("scomponi").caption(), "scom");
}

TEST_F(Form30Test, ClosingWritesItsTapeLine) {
    sh().tape_acceso = -1;
    f->c("esci").click();
    ASSERT_EQ(f1->righe.size(), 1u);
    EXPECT_EQ(f1->righe[0], riga("esci EQ"));
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "EQ_orr").value, "0");
}

}  // namespace
}  // namespace calc
