/*
 * Checks the printing side of the tape: page counts of 60 lines, the record range that a page
 * range selects, and the rows handed to the printer for tape lines and program listings. Tape line
 * L is kept in record L + 2, so page p spans records 60(p - 1) + 3 to 60p + 2. stampa_tape reads
 * each record through a callback and turns its cells into pieces right-aligned at fixed twip
 * positions between bars. Both printers put out the same seven heading rows first.
 */
#include "calc/tape/tape_print.h"

#include <gtest/gtest.h>

#include <map>

#include "calc/tape/tape_line.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/numtext.h"

namespace calc {
namespace {

using svc::PrintPiece;
using At = PrintPiece::At;

TEST(TapePrint, PagesOfSixtyLines) {
    // pagine_tape rounds up: 61 lines need 2 pages, and 32766 lines need 547.
    const std::pair<std::int64_t, std::int64_t> pagine[] = {{0, 0},  {1, 1},   {60, 1},
                                                            {61, 2}, {241, 5}, {32766, 547}};
    for (auto [righe, attese] : pagine)
        EXPECT_EQ(pagine_tape(righe), attese) << righe;
    EXPECT_EQ(pagina_record(3), 1);
    EXPECT_EQ(pagina_record(62), 1);
    EXPECT_EQ(pagina_record(63), 2);
}

TEST(TapePrint, RecordsOfARange) {
    // 241 lines: N = 242, records 3 to 243.
    struct Case {
        // In the page rows, da is the first page plus 2 and a is the last page plus 1; the end is
        // capped at record N + 1 = 243.
        double da, a;  // as the range window leaves them
        std::int64_t primo, ultimo;
    };
    const Case cases[] = {
        {2, 242, 3, 243},  // everything
        {3, 2, 3, 62},     // pages 1 to 1: lines 1 to 60
        {4, 4, 63, 182},   // pages 2 to 3: lines 61 to 180
        {7, 6, 243, 243},  // pages 5 to 5: the single line 241
        {5, 2, 123, 62},   // start after the end: nothing
    };
    for (const Case& c : cases) {
        auto r = record_da_stampare(242, c.da, c.a);
        EXPECT_EQ(r.da, c.primo) << c.da << " " << c.a;
        EXPECT_EQ(r.a, c.ultimo) << c.da << " " << c.a;
    }
}

std::vector<RigaStampa> intestazione_tape() {
    // Five rows with the name in bold on the third, then the column headings and a blank row:
    // seven rows before any tape line.
    std::vector<RigaStampa> righe(5);
    righe[2] = {{{At::Column, 12, "Quorvant"}}, true};
    righe.push_back(
        {{{At::Column, 61, "Stack x"}, {At::Column, 93, "Stack y"}, {At::Column, 127, "Stack z"}}});
    righe.emplace_back();
    return righe;
}

TEST(TapePrint, TapeLinesPrintInFourRightAlignedColumns) {
    auto formato = [](double v, bool) { return rt::format(v, "#,##0.00;-#,##0.00;#,##0.00"); };
    std::map<std::int64_t, std::string> file = {
        {3, linea_operazione("+", 12, 3, 0, formato)},
        // The square-root key's text as the older files hold it.
        {4, std::string(22, ' ') + "/îx" + std::string(87, ' ')},
        {5, linea_marcatore("FINE PROGRAMMA")},
    };
    auto leggi = [&](std::int64_t r) -> std::optional<std::string> { return file.at(r); };

    auto righe = stampa_tape({3, 5}, leggi);
    auto attese = intestazione_tape();
    const PrintPiece bar1{At::Column, 38, "|"}, bar2{At::Column, 70, "|"},
        bar3{At::Column, 102, "|"};
    // Each part ends at its column's right edge, measured by the printer.
    auto fine = [](double x, std::string testo) {
        return PrintPiece{At::Twips, x, std::move(testo), true};
    };
    attese.push_back({{fine(2800, "+"), bar1, fine(5400, "12.00"), bar2, fine(7860, "3.00"), bar3,
                       fine(10600, "0.00")}});
    // A record whose value cells are blank yields only its text and the three bars.
    attese.push_back({{fine(2800, "/¯x"), bar1, bar2, bar3}});
    attese.push_back({{fine(2800, "FINE PROGRAMMA"), bar1, bar2, bar3}});
    EXPECT_EQ(righe, attese);

    // A range that starts after its end prints the headings alone.
    EXPECT_EQ(stampa_tape({63, 62}, leggi), intestazione_tape());
}

TEST(TapePrint, ProgramListing) {
    auto listato = [](std::int64_t linea) { return "STO " + std::to_string(linea); };
    auto righe = stampa_programma(2, 4, "Programma", listato);
    // Seven heading rows plus the three lines from 2 to 4, which the listing numbers 0 to 2 when
    // it calls the callback.
    ASSERT_EQ(righe.size(), 10u);
    EXPECT_EQ(righe[2].pezzi, (svc::PrintLine{{At::Column, 12, "Quorvant"}}));
    EXPECT_TRUE(righe[2].grassetto);
    EXPECT_EQ(righe[5].pezzi, (svc::PrintLine{{At::Column, 30, "Programma"}}));
    EXPECT_TRUE(righe[6].pezzi.empty());
    const std::string margine(20, ' ');
    EXPECT_EQ(righe[7].pezzi,
              (svc::PrintLine{{At::Column, 1, margine + " 0) - STO 0" + std::string(25, ' ')}}));
    EXPECT_EQ(righe[9].pezzi[0].text, margine + " 2) - STO 2" + std::string(25, ' '));
    EXPECT_FALSE(righe[9].grassetto);
}

}  // namespace
}  // namespace calc
