// The triangle window driven headless: solving with each rejection, the
// unit, the tape lines, program lines and their replay, the polygon panel
// step by step, the exchange lists through the fake clipboard and the
// stack, and the state records through an unload and a load.
#include "calc/solvers/form29.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/solvers/stato_triangoli.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

// Captures each program line the triangle window hands to the main window, trimmed, in linee, so
// ProgramLinesAndReplay can compare the recorded lines and then feed them back through the replay
// table.
class Form1Tri : public Form1 {
  public:
    void inserisci() override { linee.push_back(rt::trim(sh().linea_programma.str())); }
    std::vector<std::string> linee;
};

class Triangolo : public ::testing::Test {
  protected:
    // The fakes and a fresh application and shared record come first; the shared settings are
    // filled in before either window is created, and Form1Tri is created before Form29, so the
    // window sees these values and this main window when it is shown.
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
        f1 = &ui::app().form<Form1Tri>();
        t = &ui::app().form<Form29>();
        t->show();
    }
    void TearDown() override { ui::app().reset(); }

    // Writes the three input boxes directly, without moving the focus. Only the focus-and-type
    // sequence in ProgramLinesAndReplay is shown producing program lines.
    void caselle(const char* a, const char* b, const char* c) {
        t->c("Text1").set_text(a);
        t->c("Text2").set_text(b);
        t->c("Text3").set_text(c);
    }
    // i selects an element of a control array such as option1 or Label31; the default -1 is passed
    // for single controls.
    std::string r(const char* nome, int i = -1) { return t->c(nome, i).caption(); }
    std::int64_t segno() { return file_tape().conteggio(); }
    // Reads the tape lines written since the mark, at indices from segno + 2 to conteggio + 1.
    // With a count of 10 before a solve and 14 after, records 12 to 15 are read, which are the
    // four lines TapeLines expects. A missing record reads as an empty string.
    std::vector<std::string> righe_da(std::int64_t segno) {
        std::vector<std::string> v;
        for (auto n = segno + 2; n <= file_tape().conteggio() + 1; ++n)
            v.push_back(file_tape().leggi(n).value_or(""));
        return v;
    }

    // Kept so tests can inspect the sounds played, the clipboard, the dialogs shown and the
    // settings store.
    svc::Fakes fakes;
    Form1Tri* f1 = nullptr;
    Form29* t = nullptr;
};

TEST_F(Triangolo, SolvesInDegreesAndRadians) {
    // With b = 10 and angles of 30 and 60, the third angle is 90. That gives a = 10 cos 30 = 8.66,
    // c = 10 sin 30 = 5.00, height a·c / b = 4.33 and area a·c / 2 = 21.65.
    caselle("10", "30", "60");
    t->c("calcola").click();
    EXPECT_EQ(r("latoa"), "8.66");
    EXPECT_EQ(r("Latoc"), "5.00");
    EXPECT_EQ(r("altezza"), "4.33");
    EXPECT_EQ(r("angz"), "90.000");
    EXPECT_EQ(r("area"), "21.65");
    // Sides 5, 3, 4 form a right triangle: area 3·4 / 2 = 6, height 2·6 / 5 = 2.40, and the angles
    // asin(3/5) = 36.870 and 53.130.
    t->c("option1", 2).click();
    caselle("5", "3", "4");
    t->c("calcola").click();
    EXPECT_EQ(r("altezza"), "2.40");
    EXPECT_EQ(r("angx"), "36.870");
    EXPECT_EQ(r("angy"), "53.130");
    EXPECT_EQ(r("area"), "6.00");
    t->c("option1", 1).click();
    caselle("2", "30", "4");
    t->c("calcola").click();
    EXPECT_NEAR(rt::val(r("angy")), 126.2, 0.05);
    EXPECT_NEAR(rt::val(r("angz")), 23.8, 0.05);
    // Radians.
    t->c("gradi").click();
    EXPECT_EQ(sh().radianti_tri, 1);
    EXPECT_EQ(t->c("gradi").caption(), "\u00B0");
    EXPECT_EQ(r("Label7"), "RADIANTI");
    t->c("option1", 0).click();
    // These are pi/6 and pi/3 in radians, so this is the first triangle again, and its right angle
    // shows as pi/2 = 1.571.
    caselle("10", "0.5235987756", "1.0471975512");
    t->c("calcola").click();
    EXPECT_EQ(r("latoa"), "8.66");
    EXPECT_EQ(r("angz"), "1.571");
    // Angles show three decimals whatever decimali is; sides follow it.
    sh().decimali = 4;
    t->c("calcola").click();
    EXPECT_EQ(r("latoa"), "8.6603");
    EXPECT_EQ(r("angz"), "1.571");
}

TEST_F(Triangolo, RejectionsMarkTheirBoxesAndKeepTheResults) {
    caselle("10", "30", "60");
    t->c("calcola").click();
    struct Caso {
        int comb;
        const char *a, *b, *c;
        // The numbers (1 to 3) of the boxes expected to be replaced by "Errato" for this
        // combination and these inputs.
        std::vector<int> marcate;
    };
    const Caso casi[] = {
        {0, "10", "90", "-90", {2, 3}}, {0, "10", "100", "80", {2, 3}}, {2, "10", "2", "3", {2, 3}},
        {4, "5", "30", "0", {3}},       {4, "5", "0", "2", {2}},        {0, "10", "", "", {2}},
        {1, "-1", "30", "4", {1}},      {1, "0", "30", "4", {1}},       {0, "10", "-5", "30", {2}},
    };
    // Each rejection must play exactly one sound and leave the first solve's results in place, as
    // the 8.66 check shows.
    for (const auto& c : casi) {
        SCOPED_TRACE(std::to_string(c.comb) + " " + c.a + " " + c.b + " " + c.c);
        t->c("option1", c.comb).click();
        caselle(c.a, c.b, c.c);
        const auto suoni = fakes.sound->played.size();
        t->c("calcola").click();
        for (int k = 1; k <= 3; ++k) {
            bool marcata = std::find(c.marcate.begin(), c.marcate.end(), k) != c.marcate.end();
            EXPECT_EQ(t->c("Text" + std::to_string(k)).text() == "Errato", marcata) << k;
        }
        EXPECT_EQ(fakes.sound->played.size(), suoni + 1);
        EXPECT_EQ(r("latoa"), "8.66");
    }
    // Degenerate "b,c,a" is solved; an arithmetic failure sounds and keeps.
    t->c("option1", 2).click();
    caselle("5", "2", "3");
    t->c("calcola").click();
    EXPECT_EQ(r("altezza"), "0.00");
    t->c("option1", 3).click();
    caselle("5", "5", "4");
    const auto suoni = fakes.sound->played.size();
    t->c("calcola").click();
    EXPECT_EQ(fakes.sound->played.size(), suoni + 1);
    EXPECT_EQ(r("altezza"), "0.00");
}

TEST_F(Triangolo, TapeLines) {
    // Set to -1 so the solve writes tape lines.
    sh().tape_acceso = -1;
    caselle("10", "30", "60");
    auto inizio = segno();
    t->c("calcola").click();
    auto righe = righe_da(inizio);
    ASSERT_EQ(righe.size(), 4u);
    // Every column is 28 characters wide: 23 spaces plus " TR| " here, and for example 20 spaces
    // plus "10 lb | " in the next column. Four columns make the 112 checked at the end.
    const std::string vuota23 = std::string(23, ' ') + " TR| ";
    EXPECT_EQ(righe[0], vuota23 + std::string(20, ' ') + "10 lb | " + std::string(20, ' ') +
                            "30 ax | " + std::string(20, ' ') + "60 ay | ");
    EXPECT_EQ(righe[1], std::string(16, ' ') + "calcola TR| " + std::string(18, ' ') +
                            "8.66 la | " + std::string(17, ' ') + "10.00 lb | " +
                            std::string(18, ' ') + "5.00 lc | ");
    EXPECT_EQ(righe[3], vuota23 + std::string(19, ' ') + "4.33 h | " + std::string(18, ' ') +
                            "21.65 A | " + std::string(25, ' ') + " | ");
    inizio = segno();
    // Changing the combination writes a single tape line that names the combination and the boxes
    // it uses. Its third column, at offset 56, is 21 spaces plus "30 h | ".
    t->c("option1", 3).click();
    righe = righe_da(inizio);
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0].substr(0, 28), std::string(18, ' ') + "b,h,a TR| ");
    EXPECT_EQ(righe[0].substr(56, 28), std::string(21, ' ') + "30 h | ");
    for (const auto& l : righe_da(0))
        EXPECT_EQ(l.size(), 112u);
}

TEST_F(Triangolo, ProgramLinesAndReplay) {
    Shared& s = sh();
    // -1 turns on program-line recording, which goes to the inserisci override above.
    s.modo_scrittura = -1;
    t->c("option1", 4).click();
    // The option click does its work while recording as well as recording itself, here by resizing
    // box 2.
    EXPECT_EQ(t->c("Text2").width(), 850);  // it acts too
    t->c("Text1").set_focus();
    t->c("Text1").user_text(" 12 ");
    t->c("Text2").set_focus();
    t->c("Text2").user_text("45");
    t->c("Text3").set_focus();
    t->c("Text3").user_text("3");
    t->c("calcola").click();
    t->c("gradi").click();
    // Box 1 had the focus when the window opened: leaving it records it too.
    EXPECT_EQ(f1->linee,
              (std::vector<std::string>{"form29.latob()", "form29.option1(4)", "form29.latob(12)",
                                        "form29.angolox(45)", "form29.altezza(3)",
                                        "form29.calcola(4)", "form29.gradi(1)"}));
    EXPECT_EQ(r("area"), "");
    // Recording is stopped before the unload so that the replay below starts from an unloaded
    // window and writes no new lines.
    s.modo_scrittura = 0;
    t->unload();

    // Replay on the hidden window.
    s.esecuzione_in_corso = -1;
    // Splits a record "name(arg)" into nome and argomento, and sets valore when the argument is
    // numeric. For example, "form29.latob(12)" gives nome "form29.latob", argomento "12" and
    // valore 12, and "form29.latob()" gives an empty argument. The piece hooks do nothing because
    // none of these records carries pieces.
    class Linea : public LineaReplay {
      public:
        explicit Linea(const std::string& record) {
            linea = record;
            auto aperta = record.find('(');
            nome = rt::trim(record.substr(0, aperta));
            argomento = record.substr(aperta + 1, record.find(')') - aperta - 1);
            sh().argomento_linea = argomento;
            if (rt::is_numeric(argomento)) valore = rt::val(argomento);
        }

      protected:
        std::string leggi_pezzo(int) override { return {}; }
        void salta_pezzi(int) override {}
    };
    TabellaReplay& tab = tabella_replay();
    for (const std::string& riga : f1->linee) {
        Linea l(riga);
        EXPECT_EQ(tab.esegui(l), EsitoReplay::eseguita) << riga;
    }
    // The replay loads the window without showing it. It still holds the boxes and the result:
    // area 12·3 / 2 = 18.00.
    Form29* h = ui::app().loaded_form<Form29>();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->visible());
    EXPECT_EQ(s.radianti_tri, 1);
    EXPECT_EQ(h->c("Text3").text(), "3");
    EXPECT_EQ(h->c("area").caption(), "18.00");  // b = 12, h = 3
    // elenca gives the listing text for a record, which differs from the record itself.
    EXPECT_EQ(tab.elenca(Linea("form29.latob(12)")).value_or(""), "12 lb");
    EXPECT_EQ(tab.elenca(Linea("form29.option1(2)")).value_or(""), "b, c, a TR");
    EXPECT_EQ(tab.elenca(Linea("form29.gradi(1)")).value_or(""), "\u00F8 TR");
    EXPECT_STREQ(tab.finestra("form29")->apertura_nascosta, "TR h");
}

TEST_F(Triangolo, PolygonPanelStepByStep) {
    Shared& s = sh();
    // Command1 swaps to the polygon panel, and its caption then names the triangle panel to return
    // to.
    t->c("Command1").click();
    EXPECT_TRUE(t->c("Frame2").visible());
    EXPECT_EQ(t->c("Command1").caption(), "Triangoli");
    auto digita = [&](const char* box, const char* v) {
        t->c(box).set_focus();
        t->c(box).user_text(v);
    };
    digita("Text4", "3");
    // pol_su stores the side in Text4 as lati[1] and advances the vertex counter in Label30 from 1
    // to 2.
    t->c("pol_su").click();
    EXPECT_EQ(r("Label30"), "2");
    EXPECT_EQ(t->poligono.lati[1], 3);
    digita("Text5", "90");
    digita("Text6", "4");
    t->c("pol_su").click();
    EXPECT_EQ(r("Label31", 1), "2-3");
    digita("Text5", "1");
    digita("Text6", "1");
    t->c("Command2").click();  // stores nothing new: the boxes are left first
    t->c("pol_su").click();
    t->c("pol_giu").click();
    EXPECT_EQ(r("Label30"), "3");
    // Sides 3 and 4 at 90 degrees give area 3·4·sin 90 / 2 = 6.00. The closing side is 5, and its
    // angle is atan(3/4) = 36.869897 degrees.
    t->c("Command2").click();
    EXPECT_EQ(r("Label29"), "6.00");
    EXPECT_TRUE(t->c("Label32").visible());
    EXPECT_EQ(r("Label32"), " 5");
    EXPECT_NEAR(rt::val(r("Label33")), 36.869897, 1e-6);
    EXPECT_NEAR(t->poligono.lati[3], 5, 1e-12);
    // Copy the area; clear.
    t->c("Command4").click();
    EXPECT_EQ(fakes.clipboard->content.substr(0, 2), " 6");
    // Clearing resets the counter label to 1, empties the sides and puts contatore_pol back to
    // 100. After that, computing leaves the area blank.
    t->c("Command3").click();
    EXPECT_EQ(r("Label30"), "1");
    EXPECT_EQ(t->poligono.lati[1], 0);
    EXPECT_EQ(t->contatore_pol, 100);
    t->c("Command2").click();
    EXPECT_EQ(r("Label29"), "");
    (void)s;
}

// The step window's grid for a triangle-window line: width 6160, no row
// captions, the columns at the system window's places; each panel shows its
// own cells and hides the rest.
TEST_F(Triangolo, StepWindowGridOfEachPanel) {
    const FinestraReplay* w = tabella_replay().finestra("form29");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->griglia, nullptr);
    struct Atteso {
        int riga, colonna;
        const char* testo;
    };
    // Every cell of the 4 by 4 grid keeps its column position, at lefts 230, 1700, 3160 and 4620
    // with width 1395, whether shown or hidden. Only the listed cells are visible, and each must
    // carry its text.
    auto controlla = [](const GrigliaPasso& g, const std::vector<Atteso>& mostrate) {
        EXPECT_EQ(g.larghezza, 6160);
        EXPECT_FALSE(g.didascalie_righe);
        const int sinistra[4] = {230, 1700, 3160, 4620};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) {
                const GrigliaPasso::Cella& c = g.celle[r][k];
                auto m = std::find_if(mostrate.begin(), mostrate.end(), [&](const Atteso& a) {
                    return a.riga == r && a.colonna == k;
                });
                EXPECT_EQ(c.visibile, m != mostrate.end()) << r << "," << k;
                EXPECT_EQ(c.left, sinistra[k]) << r << "," << k;
                EXPECT_EQ(c.width, 1395) << r << "," << k;
                if (m != mostrate.end()) {
                    EXPECT_EQ(c.testo, m->testo) << r << "," << k;
                }
            }
    };

    caselle("10", "30", "60");
    t->c("calcola").click();
    GrigliaPasso g;
    w->griglia(g);
    controlla(g, {{0, 0, "21.65 A"},
                  {1, 0, "30.000 ax"},
                  {2, 0, "8.66 la"},
                  {3, 0, "10"},
                  {0, 1, "4.33 h"},
                  {1, 1, "60.000 ay"},
                  {2, 1, "10.00 lb"},
                  {3, 1, "30"},
                  {2, 2, "5.00 lc"},
                  {3, 2, "60"}});

    // Polygon panel: the area in D4 ("Area" while it is 0), side and angle
    // boxes in row 4; with the angle box empty B4 and C4 keep their text.
    t->c("Command1").click();
    t->c("Text4").set_text("3");
    GrigliaPasso p;
    w->griglia(p);
    // An area of 0 shows as "Area". With the angle box empty, B4 and C4 keep the text they already
    // hold; tieni_testo marks exactly those two cells.
    controlla(p, {{3, 0, "3"}, {3, 1, ""}, {3, 2, ""}, {3, 3, "Area"}});
    EXPECT_TRUE(p.celle[3][1].tieni_testo);
    EXPECT_TRUE(p.celle[3][2].tieni_testo);
    EXPECT_FALSE(p.celle[3][0].tieni_testo);
    EXPECT_FALSE(p.celle[3][3].tieni_testo);

    struct Caso {
        const char* area;
        const char* angolo;
        const char* lato;
        std::vector<Atteso> mostrate;
    };
    const Caso casi[] = {
        {"6.00", "90", "4", {{3, 0, "3"}, {3, 1, "90\u00B0"}, {3, 2, "4"}, {3, 3, "6.00"}}},
        {"0.00", "45", "", {{3, 0, "3"}, {3, 1, "45\u00B0"}, {3, 2, ""}, {3, 3, "Area"}}},
        {"Error", "1", "2", {{3, 0, "3"}, {3, 1, "1\u00B0"}, {3, 2, "2"}, {3, 3, "Error"}}},
    };
    // An area of "0.00" still shows as "Area", while "Error" is passed through unchanged. Angles
    // gain a degree sign, and once the angle box holds a value, neither B4 nor C4 keeps its old
    // text.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.area);
        t->c("Label29").set_caption(c.area);
        t->c("Text5").set_text(c.angolo);
        t->c("Text6").set_text(c.lato);
        GrigliaPasso q;
        w->griglia(q);
        controlla(q, c.mostrate);
        EXPECT_FALSE(q.celle[3][1].tieni_testo);
        EXPECT_FALSE(q.celle[3][2].tieni_testo);
    }
}

TEST_F(Triangolo, ExchangeListsWithClipboardAndStack) {
    Shared& s = sh();
    caselle("10", "30", "60");
    t->c("calcola").click();
    // A positive number is copied with a leading space, as " 90" shows.
    t->c("Combo1").user_select(5);  // "6": z
    EXPECT_EQ(fakes.clipboard->content, " 90");
    t->c("Combo1").user_select(7);  // "8": h b / 2
    EXPECT_EQ(fakes.clipboard->content.substr(0, 6), " 21.65");
    s.stacky = 7;
    t->c("Combo1").user_select(9);  // "y"
    EXPECT_EQ(fakes.clipboard->content, " 7");
    // Pasting into x reads the leading number, 12.5, from "12.5abc" and shows it with two
    // decimals. y and t are left as they were; pasting into y afterwards also leaves t alone.
    fakes.clipboard->content = "12.5abc";
    s.stackt = 1;
    t->c("Combo2").user_select(3);  // "x"
    EXPECT_EQ(s.stackx, 12.5);
    EXPECT_EQ(s.stacky, 7);
    EXPECT_EQ(f1->c("visualizzatore").caption(), "12.50");
    t->c("Combo2").user_select(4);  // "y"
    EXPECT_EQ(s.stacky, 12.5);
    EXPECT_EQ(s.stackt, 1);
    fakes.clipboard->content = "12.5";
    // The box receives the pasted number with a leading space.
    t->c("Combo2").user_select(0);  // box 1
    EXPECT_EQ(t->c("Text1").text(), " 12.5");
}

TEST_F(Triangolo, StateRoundTripAndBadFiles) {
    Shared& s = sh();
    // The state file sits in the program folder, and the main window's dirsal caption is set to
    // name it.
    const std::string percorso = svc::get().paths->program_folder() + "/quorvant.mcd";
    f1->c("dirsal").set_caption("Directory: " + percorso);
    // Both flags at -1, so the unload below writes the file and the next creation of the window
    // reads it back.
    sh().carica_in_apertura = -1;
    sh().salva_in_uscita = -1;
    t->c("option1", 2).click();
    caselle("5", "3", "4");
    t->c("calcola").click();
    t->c("gradi").click();
    t->c("Command1").click();
    t->poligono.lati[1] = 3;
    t->poligono.angoli[2] = 90;
    t->poligono.lati[2] = 4;
    // Nine steps from the start move Label30 from 1 to 10. The record of contatore_pol holds 91,
    // so in this run the stored counter falls from 100 as the label rises.
    for (int i = 0; i < 9; ++i)
        t->c("pol_su").click();
    t->c("Label29").set_caption("0,50");
    t->area_pol = 0.5;
    auto prima = t->stato();
    ASSERT_TRUE(t->unload());
    EXPECT_EQ(s.finestra_tri, 0);
    auto bytes = rt::read_file(rt::native_path(percorso));
    ASSERT_TRUE(bytes);
    // Creating the window again loads the file just written. Boxes, results, combination, unit,
    // polygon sides and panel must all match, and the area text is normalised to " 0.5".
    t = &ui::app().form<Form29>();
    auto dopo = t->stato();
    EXPECT_EQ(dopo.caselle, prima.caselle);
    EXPECT_EQ(dopo.risultati, prima.risultati);
    EXPECT_EQ(dopo.combinazione, 2);
    EXPECT_EQ(s.radianti_tri, 1);
    EXPECT_EQ(dopo.contatore_pol, prima.contatore_pol);
    EXPECT_EQ(r("Label30"), "10");
    EXPECT_EQ(dopo.lati_pol, prima.lati_pol);
    EXPECT_EQ(dopo.area_pol, " 0.5");
    EXPECT_EQ(r("Label29"), "0.50");
    EXPECT_TRUE(t->c("Frame2").visible());
    EXPECT_EQ(t->angolo_x, prima.angolo_x);

    // Records exact to the byte.
    auto rec = [&](int r) {
        return rt::Bytes(bytes->begin() + (r - 1) * 25, bytes->begin() + r * 25);
    };
    EXPECT_EQ(rec(2322)[0], 1);
    EXPECT_EQ(rec(2326)[0], 2);
    EXPECT_EQ(rec(2335), (rt::Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rec(2337)[0], 2);
    EXPECT_EQ(rec(2337)[2], 0xFF);
    EXPECT_EQ(rec(2337)[3], 0xFF);
    rt::Bytes errato(25, ' ');
    std::memcpy(errato.data(), "Errato", 6);
    EXPECT_EQ(rec(2334), errato);
    EXPECT_EQ(rec(2830)[0], 0xFF);  // pannello_pol -1
    EXPECT_EQ(rec(2831)[0], 91);    // contatore_pol
    // A garbage file: text 4025 with the file and why, and the defaults.
    t->unload();
    // Setting the combination record's first byte to 9 makes the file unusable. The load then
    // shows one dialog naming the file and falls back to combination 0 and degrees.
    rt::Bytes guasto = *bytes;
    guasto[(2326 - 1) * 25] = 9;  // combinazione 9
    ASSERT_TRUE(rt::write_file_atomic(rt::native_path(percorso), guasto));
    fakes.dialogs->answers = {1};
    t = &ui::app().form<Form29>();
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0], "Impossibile aprire il file!\r\n" + percorso +
                                           "\r\nIl suo contenuto non \u00e8 utilizzabile");
    EXPECT_EQ(t->combinazione, 0);
    EXPECT_EQ(s.radianti_tri, 0);
    // An older, shorter file: the polygon records read as defaults.
    rt::Bytes corto(bytes->begin(), bytes->begin() + 2546 * 25);
    // Saving on exit is turned off before this unload.
    sh().salva_in_uscita = 0;
    t->unload();
    ASSERT_TRUE(rt::write_file_atomic(rt::native_path(percorso), corto));
    t = &ui::app().form<Form29>();
    EXPECT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(t->combinazione, 2);
    EXPECT_EQ(t->contatore_pol, 100);
}

TEST_F(Triangolo, OpenedByTheMainWindowKeyAndClosedByEscape) {
    t->unload();
    // The main window's Triangoli key loads and shows the window at 30, 30.
    f1->command5_Click(tasti::funzione::Triangoli);
    Form29* f = ui::app().loaded_form<Form29>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->visible());
    EXPECT_EQ(f->top(), 30);
    EXPECT_EQ(f->left(), 30);
    f->c("Text1").set_focus();
    // Escape with the focus in a box unloads the window, and the vertical position 30 is stored in
    // the settings store.
    f->key_down(ui::key::Escape);
    EXPECT_EQ(ui::app().loaded_form<Form29>(), nullptr);
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "TI_vert").value, "30");
}

}  // namespace
}  // namespace calc
