/*
 * Checks the fixed-width text of a tape record: four cells of 25 characters, each followed by " |
 * ", make 112 characters. linea_operazione right-aligns a trimmed text and three formatted values.
 * cella_valore switches to the scientific form when the plain form is wider than its field.
 * Separator and marker lines fill the same width, and parti_linea splits a record back into its
 * cells without the bars. Widths are counted in characters rather than bytes, so an accented
 * letter takes one column.
 */
#include "calc/tape/tape_line.h"

#include <gtest/gtest.h>

#include "platform/runtime/codepage.h"
#include "platform/runtime/numtext.h"

namespace calc {
namespace {

// The display's form with 2 decimals, and its scientific form.
std::string due_decimali(double v, bool scientifico) {
    // The three sections cover positive, negative and zero values; the caller asks for the
    // scientific pattern by passing true.
    return scientifico ? rt::format(v, "0.00E+00;-0.00E+00;0.00E-00")
                       : rt::format(v, "#,##0.00;-#,##0.00;#,##0.00");
}

std::string blanks(int n) {
    return std::string(n, ' ');
}

// Bars in columns 27, 55, 83, 111 and 112 characters.
void expect_frame(const std::string& linea) {
    // 112 = 4 cells × (25 + 3); utf8_length counts characters, so "Modalità" fills exactly as many
    // columns as it has letters.
    ASSERT_EQ(rt::utf8_length(linea), 112u) << linea;
    // Each field is 28 characters, so the bar cells start 28 apart: col - 1 gives 26, 54, 82 and
    // 110.
    for (int col : {27, 55, 83, 111})
        EXPECT_EQ(rt::mid(linea, col - 1, 3), " | ") << "column " << col << ": " << linea;
    EXPECT_EQ(rt::right(linea, 1), " ");
}

TEST(TapeLine, OperationLineExactToTheCharacter) {
    struct Case {
        const char* testo;
        double x, y, z;
        std::string atteso;
    };
    const Case cases[] = {
        {"+", 12, 3.5, -1234.5,
         blanks(24) + "+ | " + blanks(20) + "12.00 | " + blanks(21) + "3.50 | " + blanks(16) +
             "-1,234.50 | "},
        // Blanks around the text go; 30 characters keep their first 24.
        {"  Tape  ", 0, 0, 0,
         blanks(21) + "Tape | " + blanks(21) + "0.00 | " + blanks(21) + "0.00 | " + blanks(21) +
             "0.00 | "},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 1, 2, 3,
         " ABCDEFGHIJKLMNOPQRSTUVWX | " + blanks(21) + "1.00 | " + blanks(21) + "2.00 | " +
             blanks(21) + "3.00 | "},
        // Accented letters are one column each.
        {"Modalità", 0.01, 0, 0,
         blanks(17) + "Modalità | " + blanks(21) + "0.01 | " + blanks(21) + "0.00 | " + blanks(21) +
             "0.00 | "},
    };
    for (const Case& c : cases) {
        std::string linea = linea_operazione(c.testo, c.x, c.y, c.z, due_decimali);
        EXPECT_EQ(linea, c.atteso) << c.testo;
        expect_frame(linea);
    }
}

TEST(TapeLine, ValueWiderThanItsFieldTakesTheScientificForm) {
    // 25 characters fit exactly; 26 switch to the scientific form with the
    // bar where it belongs.
    EXPECT_EQ(cella_valore(12345678901234500.0, due_decimali), "12,345,678,901,234,500.00 | ");
    // "-12,345,678,901,234,500.00" would be 26 characters, one too many, so the cell holds
    // "-1.23E+16" right-aligned in 25.
    EXPECT_EQ(cella_valore(-12345678901234500.0, due_decimali), blanks(16) + "-1.23E+16 | ");
    // 15 decimals: the longest scientific text still fits.
    auto quindici = [](double v, bool sci) {
        return sci ? rt::format(v, "0.000000000000000E+00;-0.000000000000000E+00")
                   : rt::format(v, "#,##0.000000000000000;-#,##0.000000000000000");
    };
    // "-1.000000000000000E+308" is 23 characters and is padded with two blanks to fill the field.
    EXPECT_EQ(cella_valore(-1e308, quindici), "  -1.000000000000000E+308 | ");
    EXPECT_EQ(cella_valore(-123456.5, quindici), " -123,456.500000000000000 | ");
    expect_frame(linea_operazione("x", -98765432109876543.0, 1e300, -1e-300, quindici));
}

TEST(TapeLine, SeparatorAndMarkerLines) {
    const std::string cella = blanks(25) + " | ";
    EXPECT_EQ(linea_separatore(), cella + cella + cella + cella);
    expect_frame(linea_separatore());

    EXPECT_EQ(linea_marcatore("INIZIO PROGRAMMA"), "INIZIO PROGRAMMA" + blanks(96));
    // A marker keeps its first 28 characters (33 are given here) and is padded to 112 with no
    // bars.
    EXPECT_EQ(linea_marcatore("PROGRAMMSTART ABCDEFGHIJKLMNOPQRS"),
              "PROGRAMMSTART ABCDEFGHIJKLMN" + blanks(84));
}

TEST(TapeLine, RowPartsLeaveOutTheBars) {
    std::string linea = linea_operazione("sin", 1, -2, 3, due_decimali);
    auto parti = parti_linea(linea);
    // Each part is the 25-character field plus the blank before its bar: 22 blanks, "sin" and one
    // blank.
    EXPECT_EQ(parti[0], blanks(22) + "sin ");
    EXPECT_EQ(parti[1], blanks(22) + "1.00 ");
    EXPECT_EQ(parti[2], blanks(21) + "-2.00 ");
    EXPECT_EQ(parti[3], blanks(22) + "3.00 ");
    // A short or empty line reads as blanks.
    EXPECT_EQ(parti_linea("")[3], blanks(27));
    EXPECT_EQ(parti_linea("FINE PROGRAMMA")[0], "FINE PROGRAMMA" + blanks(12));
}

}  // namespace
}  // namespace calc
