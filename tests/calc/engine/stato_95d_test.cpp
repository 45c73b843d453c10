// Saved states *.95d: the layout to the byte beside the state file's, a round
// trip that leaves the records outside the file alone, bad files refused
// whole.
#include <gtest/gtest.h>

#include <cstring>

#include "calc/engine/logica/state_records.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"

namespace calc {
namespace {

using rt::Bytes;

// The record length of the state files; every record offset below is a multiple of it, and the
// 1901 records of a .95d file give 47525 bytes.
constexpr std::size_t kL = stato::kLunghezzaRecord;
constexpr std::size_t kByte95d = 47525;  // 1901 records of 25 bytes

// Records are numbered from 1, so record n covers bytes (n-1)*kL up to n*kL; record 6, for
// example, starts at byte 125. The file must hold at least n records.
Bytes record(const Bytes& file, std::size_t n) {
    return Bytes(file.begin() + (n - 1) * kL, file.begin() + n * kL);
}

// A 25-byte record holding a 2-byte length and the characters.
Bytes testo_lungo(const char* t) {
    // Callers pass at most 23 characters, so the text fits after the two length bytes. The high
    // length byte stays zero because no such length reaches 256.
    std::size_t n = std::strlen(t);
    Bytes b(kL, 0);
    b[0] = static_cast<std::uint8_t>(n);
    b[1] = 0;
    std::memcpy(b.data() + 2, t, n);
    return b;
}

// Fills fields that RecordsToTheByte reads back at fixed records: the entry text in record 6, the
// decimals in 35, the advance payments in 1900 and the US format in 1901.
void riempi(Shared& s) {
    s.stato = StatoTasti::Fin;
    s.testo_immissione = "12.5";
    s.cifra = "7";
    s.stackx = 1.5;
    s.stacky = -2.25;
    s.stackz = 3e100;
    s.stackt = -4e-100;
    for (int n = 0; n <= 10; ++n)
        s.memorie[n] = 1000 + n + 0.5;
    s.decimali = 9;
    // Index 600 is the last amount the list holds when max_movimenti is 600.
    s.importi[600] = 77.25;
    s.max_movimenti = 600;
    for (int i = 0; i < 9; ++i)
        s.didascalie[i] = "Etichetta " + std::to_string(i);
    s.didascalie[8] = "abcdefghijklmnopqrstuvw";  // 23 characters: the most a record holds
    s.canoni_anticipati = 3;
    s.formato_usa = 1;
}

class Stato95d : public ::testing::Test {
  protected:
    // Each test starts from fresh fakes, a reset shared state and empty reserved records, so no
    // value carries over from an earlier test.
    void SetUp() override {
        fakes = svc::install_fakes();
        reset_shared();
        stato::riservati() = {};
    }
    std::string percorso(const char* nome) { return fakes.paths->program_folder() + "\\" + nome; }
    svc::Fakes fakes;
};

// Writes into a record buffer in memory rather than to disk. With no reserved records given, the
// reserved texts are written empty.
Bytes scritto_95d(const Shared& s, const stato::Riservati& r = {}) {
    rt::RecordBuffer file(kL);
    stato::scrivi_95d(file, s, r);
    return file.take_bytes();
}

TEST_F(Stato95d, RecordsToTheByte) {
    Shared s;
    riempi(s);
    stato::Riservati r;
    r.r37 = "riservato";
    Bytes f = scritto_95d(s, r);
    // The size is checked first, so the record reads below stay inside the buffer.
    ASSERT_EQ(f.size(), kByte95d);

    EXPECT_EQ(record(f, 6), testo_lungo("12.5"));
    EXPECT_EQ(record(f, 9), testo_lungo("7"));
    EXPECT_EQ(record(f, 37), testo_lungo("riservato"));
    EXPECT_EQ(record(f, 1889), testo_lungo("Etichetta 0"));
    EXPECT_EQ(record(f, 1896), testo_lungo("Etichetta 7"));
    EXPECT_EQ(record(f, 1897), testo_lungo("abcdefghijklmnopqrstuvw"));
    // Integers: 2 bytes little-endian, the rest of the record zero.
    Bytes r35(kL, 0), r1900(kL, 0), r1901(kL, 0), r5(kL, 0);
    r35[0] = 9;
    r1900[0] = 3;
    r1901[0] = 1;
    r5[0] = 12;
    EXPECT_EQ(record(f, 35), r35);
    EXPECT_EQ(record(f, 1900), r1900);
    EXPECT_EQ(record(f, 1901), r1901);
    EXPECT_EQ(record(f, 5), r5);
    // 1.5 as a little-endian double.
    Bytes r11(kL, 0);
    // The IEEE double 1.5 is 0x3FF8000000000000. Little-endian, only bytes 6 and 7 are non-zero.
    r11[6] = 0xF8;
    r11[7] = 0x3F;
    EXPECT_EQ(record(f, 11), r11);

    // Every other record is the state file's record of the same number.
    rt::RecordBuffer mcd(kL);
    stato::scrivi(mcd, s, r);
    for (std::size_t n = 1; n <= 1901; ++n) {
        // These text records are written by the .95d in its own length-prefixed form and were
        // checked above. Record 9 is not skipped, so the state file writes it the same way.
        if (n == 6 || n == 37 || (n >= 1889 && n <= 1897)) continue;
        EXPECT_EQ(record(f, n), record(mcd.bytes(), n)) << "record " << n;
    }
}

TEST_F(Stato95d, LongTextsAreCutToTwentyThree) {
    Shared s;
    s.testo_immissione = "123456789012345678901234567890";
    s.didascalie[0] = "abcdefghijklmnopqrstuvwxyz";
    Bytes f = scritto_95d(s);
    // The 30 characters are cut to their first 23.
    EXPECT_EQ(record(f, 6), testo_lungo("12345678901234567890123"));
    EXPECT_EQ(record(f, 1889), testo_lungo("abcdefghijklmnopqrstuvw"));
    Shared letto;
    stato::Riservati r;
    // Reading the cut record gives back the 23-character caption.
    ASSERT_TRUE(stato::leggi_95d(rt::RecordBuffer(kL, f), letto, r));
    EXPECT_EQ(letto.didascalie[0], "abcdefghijklmnopqrstuvw");
}

TEST_F(Stato95d, RoundTripLeavesWhatTheFileDoesNotHold) {
    riempi(sh());
    const std::string p = percorso("stato1.95d");
    ASSERT_TRUE(stato::salva_95d(p));
    Shared salvato = sh();

    // Another state, with values outside the file too.
    reset_shared();
    // stackx, decimali and didascalie[3] are held by the file and must be overwritten by the load.
    // The fields set below them are not in the file and must survive it.
    sh().stackx = 42;
    sh().decimali = 2;
    sh().didascalie[3] = "altro";
    sh().stackr = 11;
    sh().stackv = 12;
    sh().mem_a = {1, 2, 3, 4, 5};
    sh().formula_controllata[4] = 1;
    sh().livello = 7;
    sh().memorie[15] = 99;
    Shared prima = sh();

    ASSERT_TRUE(stato::carica_95d(p));
    EXPECT_EQ(sh().stackx, salvato.stackx);
    EXPECT_EQ(sh().decimali, salvato.decimali);
    EXPECT_EQ(sh().didascalie, salvato.didascalie);
    EXPECT_EQ(sh().importi, salvato.importi);
    EXPECT_EQ(sh().formato_usa, 1);
    EXPECT_EQ(sh().canoni_anticipati, 3);
    EXPECT_EQ(sh().testo_immissione, "12.5");
    // Records 1 to 1901 come back byte for byte.
    EXPECT_EQ(scritto_95d(sh(), stato::riservati()), scritto_95d(salvato));
    // Outside the file: as they were.
    EXPECT_EQ(sh().stackr, prima.stackr);
    EXPECT_EQ(sh().stackv, prima.stackv);
    EXPECT_EQ(sh().mem_a, prima.mem_a);
    EXPECT_EQ(sh().formula_controllata, prima.formula_controllata);
    EXPECT_EQ(sh().livello, prima.livello);
    EXPECT_EQ(sh().memorie[15], prima.memorie[15]);
}

TEST_F(Stato95d, BadFilesChangeNothing) {
    riempi(sh());
    Bytes buono = scritto_95d(sh());
    reset_shared();
    sh().stackx = 5;
    sh().didascalie[0] = "resta";
    Bytes atteso = scritto_95d(sh());

    Bytes corto(buono.begin(), buono.end() - 1);
    Bytes testo_troppo_lungo = buono;
    // The first length byte of record 6 says 24, one more than the 23 characters a record holds.
    testo_troppo_lungo[(6 - 1) * kL] = 24;  // a length no record can hold
    Bytes decimali_fuori = buono;
    decimali_fuori[(35 - 1) * kL] = 16;
    Bytes non_finito = buono;
    // Eight 0xFF bytes form a NaN bit pattern, so stack x stops being finite.
    for (int i = 0; i < 8; ++i)
        non_finito[(11 - 1) * kL + i] = 0xFF;  // a NaN in stack x
    Bytes spazzatura(kByte95d, 0xA5);
    const std::pair<const char*, Bytes> casi[] = {
        {"empty", {}},
        {"truncated", corto},
        {"text length 24", testo_troppo_lungo},
        {"decimals 16", decimali_fuori},
        {"NaN", non_finito},
        {"garbage", spazzatura},
    };
    // Every case is written to the same path, replacing the previous case's file.
    for (const auto& [nome, bytes] : casi) {
        const std::string p = percorso("bad.95d");
        ASSERT_TRUE(rt::write_file_atomic(rt::native_path(p), bytes));
        EXPECT_FALSE(stato::carica_95d(p)) << nome;
        // After each refusal the state still writes exactly as it did before the load, reserved
        // records included.
        EXPECT_EQ(scritto_95d(sh(), stato::riservati()), atteso) << nome;
        // The refused file is left as it was.
        EXPECT_EQ(rt::read_file(rt::native_path(p)), bytes) << nome;
    }
    EXPECT_FALSE(stato::carica_95d(percorso("missing.95d")));
    EXPECT_EQ(scritto_95d(sh(), stato::riservati()), atteso);
}

TEST_F(Stato95d, SaveFailsIntoAMissingFolderAndReplacesAFileWhole) {
    EXPECT_FALSE(stato::salva_95d(percorso("nowhere\\x.95d")));
    // A save over an existing file replaces it whole.
    const std::string p = percorso("vecchio.95d");
    // 50000 bytes is more than a .95d holds. A save that only overwrote the start would leave
    // trailing sevens, so equality shows the old file was replaced whole.
    Bytes vecchio(50000, 7);
    ASSERT_TRUE(rt::write_file_atomic(rt::native_path(p), vecchio));
    ASSERT_TRUE(stato::salva_95d(p));
    EXPECT_EQ(rt::read_file(rt::native_path(p)), scritto_95d(sh()));
}

}  // namespace
}  // namespace calc
