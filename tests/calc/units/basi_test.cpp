// Number bases: the nine paths with their messages, values and redraws, the
// limits, and reading and writing digits.
#include "calc/units/basi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace calc::misure {
namespace {

using P = Passo;

// One conversion: the from and to positions (0 decimal, 1 hexadecimal, 2 binary), the from box's
// text, the value held before, and the expected steps, values and result text.
struct Caso {
    int da, a;
    std::string testo;  // the from box
    // The value the from box held. Decimal paths read this value, while hexadecimal and binary
    // paths read testo instead.
    double valore_da;
    std::vector<Passo> passi;
    // These are the values numeri leaves behind. valore_a stays 0 for some text results, such as
    // decimal to hexadecimal, but is 250 for binary "11111010" to hexadecimal.
    double valore_a, nuovo_da;
    std::string risultato;
};

TEST(Basi, NinePathsAndTheirLimits) {
    // 4294967295 = 2^32 - 1, the largest value the hexadecimal result accepts; one more ends at
    // troppo_a.
    const double dec = 4294967295.0;
    const Caso casi[] = {
        // decimal ->
        {0, 0, "12.5", 12.5, {P::formatta1, P::svuota, P::formatta2}, 12.5, 12.5, ""},
        {0, 1, "10.75", 10.75, {P::formatta1, P::risultato, P::svuota, P::formatta}, 0, 10.75, "A"},
        {0, 1, "", dec, {P::formatta1, P::risultato, P::svuota, P::formatta}, 0, dec, "FFFFFFFF"},
        {0, 1, "", dec + 1, {P::formatta1, P::troppo_a}, 0, dec + 1, ""},
        {0, 1, "", 0, {P::formatta1, P::numero_da}, 0, 0, ""},
        {0, 1, "", -5, {P::formatta1, P::numero_da}, 0, -5, ""},
        {0, 1, "", 0.5, {P::formatta1, P::numero_da}, 0, 0.5, ""},
        {0, 2, "", 10.75, {P::svuota, P::formatta, P::risultato}, 0, 10.75, "1010"},
        {0,
         2,
         "",
         dec + 0.5,
         {P::svuota, P::formatta, P::risultato},
         0,
         dec + 0.5,
         "11111111111111111111111111111111"},
        {0, 2, "", dec + 1, {P::svuota, P::formatta, P::troppo_a}, 0, dec + 1, ""},
        {0, 2, "", 1e300, {P::svuota, P::formatta, P::troppo_a}, 0, 1e300, ""},
        {0, 2, "", 0.99, {P::numero_da}, 0, 0.99, ""},
        // hexadecimal ->
        {1, 0, "FFFFFFFF", 7, {P::svuota, P::formatta2}, dec, 7, ""},
        {1, 0, "100000000", 7, {P::svuota, P::troppo_a}, dec + 1, 7, ""},
        {1, 0, " a0 ", 7, {P::svuota, P::formatta2}, 160, 7, ""},
        {1, 0, "1f", 0, {P::svuota, P::formatta2}, 31, 0, ""},
        {1, 0, "1,234", 0, {P::numero_da}, 0, 0, ""},
        {1, 0, "", 3, {P::numero_da}, 0, 3, ""},
        {1, 0, "000", 3, {P::numero_da}, 0, 3, ""},
        {1, 1, "00ff", 3, {P::risultato, P::svuota}, 0, 3, "00ff"},
        {1, 1, "xyz", 3, {P::risultato, P::svuota}, 0, 3, "xyz"},
        {1, 2, "10", 3, {P::svuota, P::risultato}, 0, 0, "10000"},
        {1, 2, "A0", 3, {P::svuota, P::risultato}, 0, 0, "10100000"},
        {1, 2, "100000000", 3, {P::svuota, P::risultato}, 0, 0, "1" + std::string(32, '0')},
        {1, 2, "1FFFFFFFF", 3, {P::svuota, P::risultato}, 0, 0, std::string(33, '1')},
        {1, 2, "200000000", 3, {P::svuota, P::troppo_a}, 0, 0, ""},
        {1, 2, "G", 3, {P::numero_da}, 0, 3, ""},
        // binary ->
        {2, 0, "1010", 4, {P::svuota, P::formatta2}, 10, 0, ""},
        {2, 0, std::string(32, '1'), 4, {P::svuota, P::formatta2}, dec, 0, ""},
        {2, 0, "1" + std::string(32, '0'), 4, {P::troppo_a}, 0, 4, ""},
        {2, 0, "0", 4, {P::numero_da}, 0, 4, ""},
        {2, 0, "12", 4, {P::numero_da}, 0, 4, ""},
        {2, 1, "11111010", 4, {P::risultato, P::svuota}, 250, 0, "FA"},
        {2, 1, "", 4, {P::numero_da}, 0, 4, ""},
        {2, 2, "0101", 4, {P::svuota, P::risultato}, 0, 0, "0101"},
        // a list at no position
        {-1, 0, "1", 4, {}, 0, 4, ""},
    };
    // Worked rows: 10.75 to hexadecimal gives "A" because the fraction is dropped. Decimal 0, -5
    // or 0.5 ends at numero_da. Hexadecimal "100000000" keeps its sum 4294967296 in valore_a while
    // ending at troppo_a.
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.da) + "->" + std::to_string(c.a) + " " + c.testo);
        // numeri returns the steps as a list, alongside the values and the text they would leave.
        const EsitoNumeri e = numeri(c.da, c.a, c.testo, c.valore_da);
        EXPECT_EQ(e.passi, c.passi);
        EXPECT_EQ(e.valore_a, c.valore_a);
        EXPECT_EQ(e.valore_da, c.nuovo_da);
        EXPECT_EQ(e.testo, c.risultato);
    }
}

TEST(Basi, DigitsReadAndWritten) {
    EXPECT_EQ(leggi_base("1f", 16), 31);
    EXPECT_EQ(leggi_base(" FF ", 16), 255);
    // leggi_base trims outer blanks but refuses an inner blank or a digit beyond the base; an
    // empty text reads as 0.
    EXPECT_FALSE(leggi_base("1 f", 16));
    EXPECT_FALSE(leggi_base("12", 2));
    EXPECT_EQ(leggi_base("", 2), 0);
    // 300 hexadecimal digits sum past the double range to infinity instead of being refused.
    EXPECT_TRUE(std::isinf(*leggi_base(std::string(300, 'F'), 16)));
    // scrivi_base drops the fraction before writing the digits.
    EXPECT_EQ(scrivi_base(4294967295.9, 16), "FFFFFFFF");
    EXPECT_EQ(scrivi_base(1, 2), "1");
    // Binary results reach 33 digits: 2^33 - 1 = 8589934591.
    EXPECT_EQ(scrivi_base(8589934591, 2), std::string(33, '1'));
    // Every value written reads back.
    for (double v : {1.0, 2.0, 15.0, 16.0, 255.0, 65535.0, 123456789.0, 4294967295.0})
        for (int b : {2, 16})
            EXPECT_EQ(leggi_base(scrivi_base(v, b), b), v) << v << " " << b;
    // A sum beyond the Double range never reaches valore_a.
    const EsitoNumeri e = numeri(1, 0, std::string(300, 'F'), 0);
    // The steps match those of a finite sum that is too large: svuota, then troppo_a.
    EXPECT_EQ(e.valore_a, 0);
    EXPECT_EQ(e.passi, (std::vector<Passo>{P::svuota, P::troppo_a}));
}

}  // namespace
}  // namespace calc::misure
