// The files of the measures window's tables and of the constants list, to
// the byte: table files (*.vmc, cambi.vmc), zid98o.dmf and Constants; short,
// cut and garbage files.
#include "calc/units/tabelle.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "calc/units/costanti.h"
#include "platform/runtime/numtext.h"

namespace calc::misure {
namespace {

rt::Bytes byte(const std::string& s) {
    return rt::Bytes(s.begin(), s.end());
}
std::string testo(const rt::Bytes& b) {
    return std::string(b.begin(), b.end());
}
std::string pad(const std::string& s, std::size_t n) {
    std::string r = s;
    r.resize(n, ' ');
    return r;
}

TEST(Tabelle, TableFileToTheByte) {
    Tabella t;
    t.nomi[0] = "Lira italiana";
    t.valori[0] = "1000";
    t.nomi[1] = "A name of thirty characters!!!";
    t.valori[1] = ".602189";
    t.nomi[19] = "caf\u00E9 \u20AC";  // CP1252 e-acute and the euro sign
    t.valori[19] = "1234567890123456789012345678";
    const rt::Bytes b = scrivi_tabella(t);
    ASSERT_EQ(b.size(), 1000u);
    std::string atteso;
    for (int i = 0; i < 20; ++i) {
        std::string n = i == 0 ? "Lira italiana" : i == 1 ? "A name of thirty characte" : "";
        if (i == 19) n = "caf\xE9 \x80";
        atteso += pad(n, 25);
    }
    for (int i = 0; i < 20; ++i)
        atteso += pad(i == 0    ? "1000"
                      : i == 1  ? ".602189"
                      : i == 19 ? "1234567890123456789012345"
                                : "",
                      25);
    EXPECT_EQ(testo(b), atteso);
    // Back: trimmed texts, names and values over 25 characters cut.
    const Tabella l = leggi_tabella(b);
    EXPECT_EQ(l.nomi[1], "A name of thirty characte");
    EXPECT_EQ(l.nomi[19], "caf\u00E9 \u20AC");
    EXPECT_EQ(l.valori[19], "1234567890123456789012345");
    EXPECT_EQ(scrivi_tabella(l), b);
}

TEST(Tabelle, ShortAndGarbageTablesReadEmptyRows) {
    EXPECT_EQ(leggi_tabella({}).nomi[0], "");
    const Tabella corta = leggi_tabella(byte(pad("  Dollaro  ", 25) + "Marco"));
    EXPECT_EQ(corta.nomi[0], "Dollaro");
    EXPECT_EQ(corta.nomi[1], "");  // a cut record reads empty
    EXPECT_EQ(corta.valori[0], "");
    rt::Bytes rumore(3000);
    for (std::size_t i = 0; i < rumore.size(); ++i)
        rumore[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const Tabella t = leggi_tabella(rumore);
    EXPECT_EQ(scrivi_tabella(t).size(), 1000u);
}

// A save over a table file: the cells the user changed are the window's,
// the others the file's as it is now, and a cell whose record the file no
// longer holds whole (removed, cut at a record's edge or inside one) is the
// window's, never blank.
TEST(Tabelle, ASaveTakesTheUsersCellsAndWhatTheFileStillHolds) {
    Tabella letta;
    for (int i = 0; i < kRigheTabella; ++i) {
        letta.nomi[i] = "n" + std::to_string(i);
        letta.valori[i] = std::to_string(i + 1);
    }
    Tabella nuova = letta;
    nuova.nomi[3] = "mio";     // changed by the user
    nuova.valori[19] = "7.5";  // changed by the user
    // The file as another calculator left it: name 2 and rate 0 and 19 changed.
    std::string altro;
    for (int i = 0; i < kRigheTabella; ++i)
        altro += pad(i == 2 ? "altro" : "n" + std::to_string(i), 25);
    for (int i = 0; i < kRigheTabella; ++i)
        altro += pad(i == 0 ? "100" : i == 19 ? "9" : std::to_string(i + 1), 25);
    struct Caso {
        const char* nome;
        std::size_t byte;  // the file cut to this many bytes
        int nomi, valori;  // records the file still holds whole: names, rates
    };
    const Caso casi[] = {
        {"whole", 1000, 20, 20},
        {"cut to 500 bytes", 500, 20, 0},
        {"cut inside the fourth name", 80, 3, 0},
        {"cut inside the first rate", 510, 20, 0},
        {"cut after the first rate", 525, 20, 1},
        {"removed", 0, 0, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const Tabella t = unisci(byte(altro.substr(0, c.byte)), letta, nuova);
        Tabella attesa = nuova;
        if (c.nomi > 2) attesa.nomi[2] = "altro";
        if (c.valori > 0) attesa.valori[0] = "100";
        EXPECT_EQ(scrivi_tabella(t), scrivi_tabella(attesa));
    }
}

// The cells a record cannot hold as typed, and why: too long up to the
// last character that is not a blank, or characters without a Windows-1252
// byte (each once, in the order they first stand). Blanks around a text are
// no loss: the reader drops them.
TEST(Tabelle, CellsTheFileCannotHoldAsTyped) {
    struct Caso {
        const char* testo;
        std::size_t caratteri;             // 0: not too long
        std::vector<std::string> lettere;  // without a Windows-1252 byte
    };
    const Caso casi[] = {
        {"Lira italiana", 0, {}},
        {" 1 000 ", 0, {}},
        {"caf\u00E9 \u20AC \u0153", 0, {}},              // é, €, œ have bytes
        {"1234567890123456789012345", 0, {}},            // 25: fits
        {"1234567890123456789012345          ", 0, {}},  // blanks after it only
        {"12345678901234567890123456", 26, {}},          // 26
        {"  123456789012345678901234", 26, {}},          // leading blanks count
        {"A name of thirty characters!!!", 30, {}},
        {"\u03A9mega", 0, {"\u03A9"}},  // Ωmega
        {"\u03A9\u0436\u03A9 1\u202F000 e\u0301", 0, {"\u03A9", "\u0436", "\u202F", "\u0301"}},
        {"\U0001F600 \u03A9mega delle isole Salomone", 28, {"\U0001F600", "\u03A9"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        Tabella t;
        t.valori[7] = c.testo;
        const auto celle = celle_non_tenute(t);
        if (c.caratteri == 0 && c.lettere.empty()) {
            EXPECT_TRUE(celle.empty());
            continue;
        }
        ASSERT_EQ(celle.size(), 1u);
        EXPECT_EQ(celle[0].riga, 7);
        EXPECT_TRUE(celle[0].valore);
        EXPECT_EQ(celle[0].caratteri, c.caratteri);
        EXPECT_EQ(celle[0].lettere, c.lettere);
    }
}

// Over random texts, a cell is told exactly when the codec's own round trip
// keeps something else than the text without its blanks around it; cells
// come names first, then rates, row by row.
TEST(Tabelle, CellsToldAreThoseTheCodecChanges) {
    const std::vector<std::string> pezzi = {
        " ", " ", "a", "Z", "7", ".", "\u00E9", "\u20AC", "\u03A9", "\u202F", "\U0001F600", "\t"};
    std::mt19937 caso(471);
    auto numero = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(caso); };
    int detti = 0;
    for (int giro = 0; giro < 400; ++giro) {
        Tabella t;
        for (int r = 0; r < kRigheTabella; ++r)
            for (std::string* cella : {&t.nomi[r], &t.valori[r]}) {
                const int lunghezza = numero(4) == 0 ? numero(40) : numero(8);
                for (int k = 0; k < lunghezza; ++k)
                    *cella +=
                        pezzi[static_cast<std::size_t>(numero(static_cast<int>(pezzi.size())))];
            }
        const Tabella tenuta = leggi_tabella(scrivi_tabella(t));
        ASSERT_EQ(scrivi_tabella(come_nel_file(tenuta)), scrivi_tabella(tenuta));
        std::vector<std::pair<bool, int>> attese;
        for (bool valore : {false, true})
            for (int r = 0; r < kRigheTabella; ++r) {
                const std::string& c = valore ? t.valori[r] : t.nomi[r];
                const std::string& k = valore ? tenuta.valori[r] : tenuta.nomi[r];
                if (k != rt::trim(c)) attese.emplace_back(valore, r);
            }
        std::vector<std::pair<bool, int>> dette;
        for (const CellaNonTenuta& c : celle_non_tenute(t))
            dette.emplace_back(c.valore, c.riga);
        EXPECT_EQ(dette, attese) << "round " << giro;
        detti += static_cast<int>(dette.size());
    }
    EXPECT_GT(detti, 0);
}

TEST(Tabelle, BuiltInCurrencyTableAsRestored) {
    const Tabella& t = tabella_valute_predefinita();
    EXPECT_EQ(t.nomi[0], "Lira italiana");
    EXPECT_EQ(t.valori[1], ".602189");
    EXPECT_EQ(t.valori[12], "4.5666270");
    EXPECT_EQ(t.nomi[19], "EURO");
    const rt::Bytes b = scrivi_tabella(t);
    EXPECT_EQ(testo(b).substr(0, 50), pad("Lira italiana", 25) + pad("Dollaro Usa", 25));
    EXPECT_EQ(testo(b).substr(500, 50), pad("1000", 25) + pad(".602189", 25));
    EXPECT_EQ(testo(b).substr(975, 25), pad(".5164569", 25));
}

TEST(Tabelle, TableInUseRecordToTheByte) {
    auto b = scrivi_zid({}, {"C:\\tab\\mia.vmc", "mia"});
    ASSERT_TRUE(b);
    ASSERT_EQ(b->size(), 19u * 94);
    std::string atteso(19 * 94, '\0');
    atteso.replace(0, 16, std::string("\x0E\x00", 2) + "C:\\tab\\mia.vmc");
    atteso.replace(18 * 94, 5, std::string("\x03\x00", 2) + "mia");
    EXPECT_EQ(testo(*b), atteso);
    const TabellaInUso t = leggi_zid(*b);
    EXPECT_EQ(t.percorso, "C:\\tab\\mia.vmc");
    EXPECT_EQ(t.nome, "mia");
    // 92 characters fit; 93, or a character without a CP1252 byte, leave
    // the file as it was.
    EXPECT_TRUE(scrivi_zid(*b, {std::string(92, 'x'), "x"}));
    EXPECT_FALSE(scrivi_zid(*b, {std::string(93, 'x'), "x"}));
    EXPECT_FALSE(scrivi_zid(*b, {"/t/\u03C0.vmc", "\u03C0"}));
    EXPECT_EQ(leggi_zid(*scrivi_zid(*b, {"/t/caf\u00E9.vmc", "caf\u00E9"})).nome, "caf\u00E9");
    // Empty, short and lying files read empty.
    EXPECT_EQ(leggi_zid({}).percorso, "");
    EXPECT_EQ(leggi_zid(byte(std::string("\x50\x00", 2) + "abc")).percorso, "");
    EXPECT_EQ(leggi_zid(byte(std::string("\xFF\xFF", 2) + "abc")).percorso, "");
}

TEST(Tabelle, FolderAndNameOfAPath) {
    EXPECT_EQ(cartella_di("/home/u/tab.vmc"), "/home/u");
    EXPECT_EQ(cartella_di("C:\\dati\\tab.vmc"), "C:\\dati");
    EXPECT_EQ(cartella_di("tab.vmc"), "");
    EXPECT_EQ(nome_di("/home/u/Tab.VMC"), "Tab");
    EXPECT_EQ(nome_di("C:\\x\\caf\u00E9.vmc"), "caf\u00E9");
}

TEST(Costanti, FileAfterTwoAddsAndAChange) {
    rt::Bytes b;
    b = scrivi_record_costante(std::move(b), 2, record_costante("  c  ", " 299792458 "));
    b = scrivi_conteggio(std::move(b), 1);
    b = scrivi_record_costante(std::move(b), 3,
                               record_costante(std::string(45, 'N'), "1.2345678901234567890123"));
    b = scrivi_conteggio(std::move(b), 2);
    b = scrivi_record_costante(std::move(b), 2, record_costante("c", "2.99792458E8"));
    const std::string atteso = pad(" 2", 60) + pad("c", 39) + "=" + pad("", 8) + "2.99792458E8" +
                               std::string(39, 'N') + "=" + "1.234567890123456789";
    EXPECT_EQ(testo(b), atteso);
    const auto k = leggi_costanti(b);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].nome, "c");
    EXPECT_EQ(k[0].valore, "2.99792458E8");
    EXPECT_EQ(k[0].record, 2);
    EXPECT_EQ(k[1].valore, "1.234567890123456789");
}

// A file whose last record was cut short (a copy stopped part way): the next
// Add fills that record with blanks, never with zero bytes, so every record
// stays text; the cut record itself keeps what it held.
TEST(Costanti, AnAddAfterACutRecordPadsWithBlanks) {
    const std::string uno = pad("x", 39) + "=" + pad("", 19) + "1";
    rt::Bytes b = byte(pad(" 1", 60) + uno.substr(0, 25));
    b = scrivi_record_costante(std::move(b), 3, record_costante("y", "2"));
    b = scrivi_conteggio(std::move(b), 2);
    EXPECT_EQ(testo(b),
              pad(" 2", 60) + pad(uno.substr(0, 25), 60) + pad("y", 39) + "=" + pad("", 19) + "2");
    // A record far past the end: the records between are blank as well.
    rt::Bytes c = scrivi_record_costante(byte(pad(" 0", 60)), 4, record_costante("z", "3"));
    EXPECT_EQ(testo(c).substr(60, 120), std::string(120, ' '));
}

TEST(Costanti, CountsBeyondTheRecordsOrNegative) {
    const std::string uno = pad("x", 39) + "=" + pad("", 19) + "1";
    EXPECT_EQ(leggi_costanti({}).size(), 0u);
    EXPECT_EQ(leggi_costanti(byte(pad(" 9", 60) + uno)).size(), 1u);
    EXPECT_EQ(leggi_costanti(byte(pad("-3", 60) + uno)).size(), 0u);
    EXPECT_EQ(leggi_costanti(byte(pad("garbage", 60) + uno)).size(), 0u);
    EXPECT_EQ(leggi_costanti(byte(pad(" 1e400", 60) + uno)).size(), 0u);
    // A cut last record reads what is there.
    const auto k = leggi_costanti(byte(pad(" 1", 60) + "pi" + pad("", 37) + "=   3.14"));
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].nome, "pi");
    EXPECT_EQ(k[0].valore, "3.14");
    EXPECT_EQ(conteggio_costanti(byte(pad(" 1 2", 60))), 0);  // "1 2" reads 12, no records
}

TEST(Costanti, ListLinePadsNameAndValueByWidth) {
    // A fixed-width measure: 100 twips a character.
    auto misura = [](const std::string& t) { return 100.0 * static_cast<double>(t.size()); };
    std::size_t giunzione = 0;
    const std::string l = linea_costante({"c", "299792458", 2}, misura, &giunzione);
    EXPECT_EQ(l, "c" + std::string(26, ' ') + "=" + std::string(9, ' ') + "299792458");
    EXPECT_EQ(giunzione, 27u);
    // Wider than 2600 already: one blank; wider than 5000: none.
    EXPECT_EQ(linea_costante({std::string(30, 'n'), "1", 2}, misura),
              std::string(30, 'n') + " =" + std::string(17, ' ') + "1");
    EXPECT_EQ(linea_costante({std::string(51, 'n'), std::string(51, '9'), 2}, misura),
              std::string(51, 'n') + "=" + std::string(51, '9'));
    // A name holding "=": the join stays after the padded name.
    linea_costante({"a=b", "5", 2}, misura, &giunzione);
    EXPECT_EQ(giunzione, 27u);
}

}  // namespace
}  // namespace calc::misure
