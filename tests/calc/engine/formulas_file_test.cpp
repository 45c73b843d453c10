// The formulas file: its line to the byte, reading by the file's own
// rules, escapes that bring every text back unchanged.
#include "calc/engine/formulas_file.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"

namespace calc {
namespace {

std::string come_testo(const rt::Bytes& b) {
    // Each byte becomes one char, unchanged, with no decoding of the text.
    return std::string(b.begin(), b.end());
}
rt::Bytes come_bytes(const std::string& s) {
    return rt::Bytes(s.begin(), s.end());
}

std::string ripeti(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// A level with formula f and empty boxes, as the file writes it.
std::string livello_vuoto(const std::string& f = "") {
    // A level is its formula, then "#", then eight box pairs written as box "#" register "|", then
    // "@".
    return f + "#" + ripeti("#|", 8) + "@";
}

class FormulasFile : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        reset_shared();
    }
    svc::Fakes fakes;
};

TEST_F(FormulasFile, EmptyLevelsMakeTwoHundredBytes) {
    Shared s;
    rt::Bytes b = formule_file::contenuto(s);
    // 11 levels of 18 bytes each make 198 bytes, and the line end brings the total to 200.
    ASSERT_EQ(b.size(), 200u);
    EXPECT_EQ(come_testo(b), ripeti("##|#|#|#|#|#|#|#|@", 11) + "\r\n");
}

TEST_F(FormulasFile, LevelsAndBoxesInTheirPlaces) {
    Shared s;
    s.formule[0] = "x^2";
    s.formule[3] = "3,5*A+B";  // a decimal comma stays a comma
    s.caselle[3][0] = "1,5";
    s.registri_inferiori[3][0] = "2";
    s.caselle[3][7] = "A*2";
    s.registri_inferiori[10][7] = "z";
    s.formule[11] = "scratch";  // element 11 is never written
    // Level 3 has box 0 with register 0 and box 7; level 10 ends with an empty box 7 whose
    // register is "z".
    std::string atteso = livello_vuoto("x^2") + livello_vuoto() + livello_vuoto() +
                         "3,5*A+B#1,5#2|" + ripeti("#|", 6) + "A*2#|@" +
                         ripeti(livello_vuoto(), 6) + "#" + ripeti("#|", 7) + "#z|@\r\n";
    EXPECT_EQ(come_testo(formule_file::contenuto(s)), atteso);

    Shared l;
    formule_file::leggi_contenuto(come_bytes(atteso), l);
    // Level 11 is never read back either, so it comes back empty.
    EXPECT_EQ(l.formule, (std::array<std::string, 12>{"x^2", "", "", "3,5*A+B", "", "", "", "", "",
                                                      "", "", ""}));
    EXPECT_EQ(l.caselle, s.caselle);
    EXPECT_EQ(l.registri_inferiori, s.registri_inferiori);
}

TEST_F(FormulasFile, TextsWithSeparatorsComeBackUnchanged) {
    const char* testi[] = {
        "a#b",    "x|y", "m@n", "c:\\dir\\", "\\#", "\\\\|",        "riga1\r\nriga2",
        "solo\n", "\r",  "#|@", "@",         "\\",  "caff\xC3\xA8", "/\u00AF2"};
    Shared s;
    int i = 0;
    for (const char* t : testi) {
        // The texts are spread over levels 0 to 10 and boxes 0 to 7, and some slots gather several
        // texts because each one is appended.
        int j = i % 11, k = i % 8;
        s.formule[j] += t;
        s.caselle[j][k] += t;
        s.registri_inferiori[j][7 - k] += t;
        ++i;
    }
    rt::Bytes b = formule_file::contenuto(s);
    // Still one line: the only line end is the last.
    std::string t = come_testo(b);
    // CR and LF inside the texts are written escaped, so the first line-end byte found is the
    // final CRLF.
    EXPECT_EQ(t.find_first_of("\r\n"), t.size() - 2);
    Shared l;
    formule_file::leggi_contenuto(b, l);
    for (int j = 0; j < 11; ++j)
        EXPECT_EQ(l.formule[j], s.formule[j]) << j;
    EXPECT_EQ(l.caselle, s.caselle);
    EXPECT_EQ(l.registri_inferiori, s.registri_inferiori);
}

TEST_F(FormulasFile, EscapesToTheByte) {
    Shared s;
    s.formule[0] = "a#b|c@d\\e\r\nf";
    s.caselle[0][0] = "caff\xC3\xA8";  // one Windows-1252 byte
    std::string t = come_testo(formule_file::contenuto(s));
    // #, |, @ and a backslash each get a backslash in front; CR and LF are written as \r and \n,
    // and è is the single byte 0xE8.
    std::string atteso = "a\\#b\\|c\\@d\\\\e\\r\\nf#caff\xE8#|#|";
    EXPECT_EQ(t.substr(0, atteso.size()), atteso);
}

TEST_F(FormulasFile, ReadingFollowsTheOriginalRules) {
    struct Caso {
        const char* nome;
        std::string file;
        void (*verifica)(const Shared&);
    };
    // Each case states one rule of reading and the slots it must leave alone, which stay "prima".
    const Caso casi[] = {
        {"lines are joined without a separator", "x^\r\n2#1#\r\n2|@\r\n",
         [](const Shared& s) {
             EXPECT_EQ(s.formule[0], "x^2");
             EXPECT_EQ(s.caselle[0][0], "1");
             EXPECT_EQ(s.registri_inferiori[0][0], "2");
         }},
        {"levels not in the file keep their values", livello_vuoto("uno") + "\r\n",
         [](const Shared& s) {
             EXPECT_EQ(s.formule[0], "uno");
             EXPECT_EQ(s.caselle[0][0], "");
             EXPECT_EQ(s.formule[1], "prima");
             EXPECT_EQ(s.caselle[1][1], "prima");
         }},
        {"text after the last @ is ignored", "a#@b#1#",
         [](const Shared& s) {
             EXPECT_EQ(s.formule[0], "a");
             EXPECT_EQ(s.formule[1], "prima");
         }},
        {"a segment without # reuses the previous level's boxes", "a#1#2|@b@",
         [](const Shared& s) {
             EXPECT_EQ(s.formule[1], "b");
             EXPECT_EQ(s.caselle[1][0], "1");
             EXPECT_EQ(s.registri_inferiori[1][0], "2");
         }},
        {"a ninth register wraps to the first", "f#" + ripeti("c#r|", 8) + "nove#inf|@",
         [](const Shared& s) {
             EXPECT_EQ(s.caselle[0][0], "nove");
             EXPECT_EQ(s.registri_inferiori[0][0], "inf");
             EXPECT_EQ(s.caselle[0][7], "c");
         }},
        {"a twelfth level wraps to the first", ripeti(livello_vuoto("L"), 11) + "dodici#@",
         [](const Shared& s) {
             // After eleven levels the twelfth segment lands in level 0 again, and level 11 stays
             // empty.
             EXPECT_EQ(s.formule[0], "dodici");
             EXPECT_EQ(s.formule[10], "L");
             EXPECT_EQ(s.formule[11], "");
         }},
        {"a lone backslash stands for itself", "7\\2#a\\b#\\|@",
         [](const Shared& s) {
             EXPECT_EQ(s.formule[0], "7\\2");
             EXPECT_EQ(s.caselle[0][0], "a\\b");
             EXPECT_EQ(s.registri_inferiori[0][0], "prima");  // "\|" is an escaped "|"
         }},
        {"empty file", "", [](const Shared& s) { EXPECT_EQ(s.formule[0], "prima"); }},
        {"no separators at all", "garbage without end",
         [](const Shared& s) { EXPECT_EQ(s.formule[0], "prima"); }},
        {"bytes above 127 are Windows-1252", "caff\xE8\x80#@",
         [](const Shared& s) { EXPECT_EQ(s.formule[0], "caff\xC3\xA8\xE2\x82\xAC"); }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Shared s;
        // Every slot starts as "prima", so any slot that reading leaves alone shows it.
        for (auto& f : s.formule)
            f = "prima";
        for (auto& l : s.caselle)
            l.fill("prima");
        for (auto& l : s.registri_inferiori)
            l.fill("prima");
        formule_file::leggi_contenuto(come_bytes(c.file), s);
        c.verifica(s);
        // Reading always leaves level 11 empty, even when it was set beforehand.
        EXPECT_EQ(s.formule[11], "");
    }
}

TEST_F(FormulasFile, FileInTheWindowsDirectory) {
    // Loading reports false while the file does not exist yet.
    EXPECT_FALSE(formule_file::carica());  // missing
    sh().formule[2] = "sin(x)";
    sh().caselle[2][3] = "3";
    ASSERT_TRUE(formule_file::salva());
    std::string percorso = dir_windows() + "/quorvant.fml";
    auto b = rt::read_file(percorso);
    ASSERT_TRUE(b);
    // 200 bytes for the empty layout, plus 6 for "sin(x)" and 1 for "3".
    EXPECT_EQ(b->size(), 200u + 6 + 1);
    reset_shared();
    ASSERT_TRUE(formule_file::carica());
    EXPECT_EQ(sh().formule[2], "sin(x)");
    EXPECT_EQ(sh().caselle[2][3], "3");
}

}  // namespace
}  // namespace calc
