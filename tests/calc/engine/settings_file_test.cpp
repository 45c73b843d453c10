// The settings file: first-run bytes, reading with validation, the exit
// records, and bad files.
#include "calc/engine/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

using rt::Bytes;

// Checks the settings file, which is made of fixed 34-byte records numbered from 1: the first-run
// bytes, reading with range checks, the records the exit writes and those it leaves to the menus,
// and short or garbage files. at places bytes at the start of a record and grows the file with
// zeros. put_i16 writes low byte first, and put_f32 copies a float's bytes in host order.
// first_run_file spells out the expected first-run content. Each test starts from installed fakes
// and a reset application and shared state. Reading goes through impostazioni::leggi on a
// RecordBuffer of width 34; writing goes through scrivi_uscita or salva_record.
class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
    }
    void TearDown() override { ui::app().reset(); }
    svc::Fakes fakes;
};

// Puts `values` at the start of record `record` (34 bytes each).
void at(Bytes& file, int record, std::initializer_list<std::uint8_t> values) {
    // Record 1 starts at byte 0, so record 14 starts at 13 × 34 = 442.
    std::size_t offset = static_cast<std::size_t>(record - 1) * 34;
    // The file is grown to hold the whole record, filled with zeros. A record written only in part
    // therefore ends in zeros, and any records skipped over stay zero.
    if (file.size() < offset + 34) file.resize(offset + 34, 0);
    std::size_t i = offset;
    for (auto v : values)
        file[i++] = v;
}

// The first-run file, written out byte by byte.
Bytes first_run_file() {
    // The first-run file has 827 records and ends with the photo folder record; every byte not set
    // below is zero.
    Bytes f(827 * 34, 0);
    at(f, 12, {0x00, 0x00});
    at(f, 13, {0x00, 0x00});
    at(f, 14, {0x02, 0x00, 'i', 't'});
    at(f, 15, {0x00, 0x00});
    at(f, 16, {0x00, 0x00});
    at(f, 17, {0x00, 0x00});
    at(f, 18, {0x00, 0x00});
    at(f, 19, {0x00, 0xFF, 0x7F, 0x47});  // 65535
    at(f, 20, {0xB4, 0xAF, 0x2F, 0x4B});  // 11513780
    at(f, 21, {0x00, 0x00, 0x7F, 0x4B});  // 16711680
    at(f, 22, {0x00, 0x00, 0x00, 0x4B});  // 8388608
    at(f, 23, {0x0B, 0x00, 0x00, 0x00});  // tagged false
    at(f, 24, {0x00, 0x00});
    at(f, 25, {0x01, 0x00});
    at(f, 26, {0x00, 0x00});
    at(f, 27, {0x0A, 0x00});
    at(f, 821, {0xBE, 0xF3, 0x77, 0x4B});  // 16249790
    at(f, 822, {0xBE, 0xF3, 0x77, 0x4B});  // 16249790
    at(f, 823, {0xBC, 0xFF, 0x63, 0x4B});  // 14942140
    at(f, 824, {0xF0, 0xC8, 0x3E, 0x4B});  // 12503280
    at(f, 825, {0xFC, 0xBA, 0x45, 0x4B});  // 12958460
    at(f, 826, {0xDC, 0xFF, 0x52, 0x4B});  // 13828060
    // The folder name is padded with spaces to the full 34 bytes.
    at(f, 827,
       {'\\', 'f', 'o', 't', 'o', '1', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
        ' ',  ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
    return f;
}

void put_i16(Bytes& f, int record, std::int16_t v) {
    at(f, record,
       {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF)});
}

void put_f32(Bytes& f, int record, float v) {
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    at(f, record, {b[0], b[1], b[2], b[3]});
}

// The tape colours have no record among the first 827, so these checks also cover the defaults
// given for records past the end of the file.
void expect_defaults(const Shared& s) {
    EXPECT_EQ(s.lingua, "it");
    EXPECT_EQ(s.modo_suono, 0);
    EXPECT_EQ(s.pannello_fun, 0);
    EXPECT_EQ(s.livello, 0);
    EXPECT_EQ(s.colore_display, 65535.0f);
    EXPECT_EQ(s.colore_calcolatrice, 11513780.0f);
    EXPECT_EQ(s.colore_testo_display, 16711680.0f);
    EXPECT_EQ(s.colore_testo_calcolatrice, 8388608.0f);
    EXPECT_EQ(s.colore_tasti1, 16249790.0f);
    EXPECT_EQ(s.colore_tasti6, 13828060.0f);
    EXPECT_EQ(s.numero_foto, 1);
    EXPECT_EQ(s.secondi_diapositive, 10);
    EXPECT_EQ(s.cartella_foto, "\\foto1");
    EXPECT_EQ(s.colore_cv_sfondo, 0.0f);
    // The tape's colours before the Tape window first saves them: white
    // paper and background, black text.
    EXPECT_EQ(s.colore_carta_tape, 16777215.0f);
    EXPECT_EQ(s.colore_testo_tape, 0.0f);
    EXPECT_EQ(s.colore_carta_prog, 16777215.0f);
    EXPECT_EQ(s.colore_testo_prog, 0.0f);
    EXPECT_EQ(s.colore_sfondo_tape, 16777215.0f);
    EXPECT_EQ(s.colore_sfondo_prog, 16777215.0f);
}

TEST_F(SettingsFile, FirstRunFileIsExactToTheByte) {
    Shared& s = sh();
    // valori_iniziali fills the shared state with first-run values, and file_iniziale turns them
    // into bytes; the result must match first_run_file byte for byte.
    impostazioni::valori_iniziali(s);
    Bytes bytes = impostazioni::file_iniziale(s);
    EXPECT_EQ(bytes.size(), 827u * 34u);
    EXPECT_EQ(bytes, first_run_file());
}

TEST_F(SettingsFile, CreatedFileInTheWindowsDirectory) {
    // percorso() is the settings path in the program's form; native_path turns it into the host
    // path that look_up checks. The file is read back below as zi98d.dmc under windows_folder().
    const std::string nativo = rt::native_path(impostazioni::percorso());
    ASSERT_TRUE(rt::look_up(nativo).no());
    ASSERT_TRUE(impostazioni_iniziali());
    EXPECT_TRUE(rt::look_up(nativo).yes());
    auto bytes = rt::read_file(fakes.paths->windows_folder() + "/zi98d.dmc");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, first_run_file());
}

TEST_F(SettingsFile, FirstRunFileReadsBackAsTheDefaults) {
    Shared& s = sh();
    // Reading the first-run bytes back must give the values that produced them.
    impostazioni::leggi(rt::RecordBuffer(34, first_run_file()), s);
    expect_defaults(s);
    EXPECT_EQ(s.formato_usa, 0);
    EXPECT_EQ(s.salva_in_uscita, 0);
    EXPECT_EQ(s.carica_in_apertura, 0);
    EXPECT_EQ(s.tape_menu, 0);
}

TEST_F(SettingsFile, ExitWritesItsRecordsAndKeepsTheMenusRecords) {
    Bytes file = first_run_file();
    // Records 12, 13, 14 and 16 hold values the shared state below does not, so any write of them
    // by the exit would show as a difference.
    put_i16(file, 12, 1);   // date format chosen by its menu
    put_i16(file, 13, -1);  // save on exit chosen by its menu
    at(file, 14, {0x02, 0x00, 'e', 'n'});
    put_i16(file, 16, 2);
    // A fresh Shared is filled with first-run values, then each field the exit writes is changed.
    Shared s;
    impostazioni::valori_iniziali(s);
    s.riservato_impostazioni = 7;
    s.pannello_fun = -1;
    s.livello = 4;
    s.colore_display = 255;
    s.colore_calcolatrice = 0;
    s.colore_testo_display = 65280;
    s.colore_testo_calcolatrice = 1;
    s.numero_foto = 300;
    s.allinea_sinistra = -1;
    s.secondi_diapositive = 30;
    s.colore_tasti3 = 42;
    s.cartella_foto = "\\foto4";
    s.carica_in_apertura = -1;
    s.tape_menu = -1;
    // Menu-owned variables that the exit must not write.
    s.formato_usa = 0;
    s.salva_in_uscita = 0;
    s.lingua = "de";
    s.modo_suono = 1;
    rt::RecordBuffer buffer(34, file);
    // scrivi_uscita writes into the buffer made from the edited file and grows it as it goes past
    // record 827.
    impostazioni::scrivi_uscita(buffer, s, -1);

    Bytes expected = file;
    put_i16(expected, 15, 7);
    put_i16(expected, 17, -1);
    put_i16(expected, 18, 4);
    put_f32(expected, 19, 255);
    put_f32(expected, 20, 0);
    put_f32(expected, 21, 65280);
    put_f32(expected, 22, 1);
    // First-run record 23 starts with 0x0B; after the exit it is all zero.
    at(expected, 23, {0x00, 0x00, 0x00, 0x00});  // empty tagged value
    put_i16(expected, 24, -1);
    put_i16(expected, 25, 300);
    put_i16(expected, 26, -1);
    put_i16(expected, 27, 30);
    put_f32(expected, 823, 42);
    at(expected, 827, {'\\', 'f', 'o', 't', 'o', '4'});
    // Record 828 takes carica_in_apertura. Record 2536 lies far past the first-run end, so
    // expected grows to 2536 × 34 = 86224 bytes, with zeros in between.
    put_i16(expected, 828, -1);
    put_i16(expected, 2536, -1);
    ASSERT_EQ(buffer.bytes().size(), expected.size());
    // Bytes are compared one at a time so that a failure names the record (i / 34 + 1) and the
    // byte within it.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(buffer.bytes()[i], expected[i]) << "record " << i / 34 + 1 << " byte " << i % 34;
}

TEST_F(SettingsFile, OneRecordAtOnceForTheMenus) {
    ASSERT_TRUE(impostazioni_iniziali());
    sh().lingua = "es";
    // salva_record rewrites one record of the file on disk from the shared state and leaves the
    // rest, so only records 14 and 16 differ from first run.
    ASSERT_TRUE(impostazioni::salva_record(impostazioni::kLingua));
    sh().modo_suono = 2;
    ASSERT_TRUE(impostazioni::salva_record(impostazioni::kModoSuono));
    Bytes expected = first_run_file();
    at(expected, 14, {0x02, 0x00, 'e', 's'});
    put_i16(expected, 16, 2);
    EXPECT_EQ(*rt::read_file(fakes.paths->windows_folder() + "/zi98d.dmc"), expected);
}

// One reading case: edit changes a first-run file, and check looks at the field that edit touched.
struct ValueCase {
    const char* what;
    void (*edit)(Bytes&);
    void (*check)(const Shared&);
};

const ValueCase kValueCases[] = {
    {"level above 10", [](Bytes& f) { put_i16(f, 18, 11); },
     [](const Shared& s) { EXPECT_EQ(s.livello, 0); }},
    {"negative level", [](Bytes& f) { put_i16(f, 18, -1); },
     [](const Shared& s) { EXPECT_EQ(s.livello, 0); }},
    {"level 10 kept", [](Bytes& f) { put_i16(f, 18, 10); },
     [](const Shared& s) { EXPECT_EQ(s.livello, 10); }},
    {"photo 0", [](Bytes& f) { put_i16(f, 25, 0); },
     [](const Shared& s) { EXPECT_EQ(s.numero_foto, 1); }},
    {"photo beyond the scroll bar", [](Bytes& f) { put_i16(f, 25, 10001); },
     [](const Shared& s) { EXPECT_EQ(s.numero_foto, 1); }},
    {"photo 10000 kept", [](Bytes& f) { put_i16(f, 25, 10000); },
     [](const Shared& s) { EXPECT_EQ(s.numero_foto, 10000); }},
    {"sound mode 3", [](Bytes& f) { put_i16(f, 16, 3); },
     [](const Shared& s) { EXPECT_EQ(s.modo_suono, 0); }},
    {"sound mode 2 kept", [](Bytes& f) { put_i16(f, 16, 2); },
     [](const Shared& s) { EXPECT_EQ(s.modo_suono, 2); }},
    {"slide seconds 0 read as 10", [](Bytes& f) { put_i16(f, 27, 0); },
     [](const Shared& s) { EXPECT_EQ(s.secondi_diapositive, 10); }},
    {"negative slide seconds", [](Bytes& f) { put_i16(f, 27, -5); },
     [](const Shared& s) { EXPECT_EQ(s.secondi_diapositive, 10); }},
    {"slide seconds 60 kept", [](Bytes& f) { put_i16(f, 27, 60); },
     [](const Shared& s) { EXPECT_EQ(s.secondi_diapositive, 60); }},
    {"photo folder without backslash",
     [](Bytes& f) {
         // Without the leading backslash the folder is refused, and the first-run folder stays.
         at(f, 827, {'f', 'o', 't', 'o', '2', ' '});
     },
     [](const Shared& s) { EXPECT_EQ(s.cartella_foto, "\\foto1"); }},
    {"photo folder 7",
     [](Bytes& f) {
         // The folder number goes up to 6: foto7 falls back to foto1, while foto6 below is kept.
         at(f, 827, {'\\', 'f', 'o', 't', 'o', '7'});
     },
     [](const Shared& s) { EXPECT_EQ(s.cartella_foto, "\\foto1"); }},
    {"photo folder 6 kept",
     [](Bytes& f) {
         at(f, 827, {'\\', 'f', 'o', 't', 'o', '6'});
     },
     [](const Shared& s) { EXPECT_EQ(s.cartella_foto, "\\foto6"); }},
    {"unknown language kept",
     [](Bytes& f) {
         // Language codes are not checked against a list, so fr is read as it is.
         at(f, 14, {0x02, 0x00, 'f', 'r'});
     },
     [](const Shared& s) { EXPECT_EQ(s.lingua, "fr"); }},
    {"language longer than the record",
     [](Bytes& f) {
         // The two length bytes leave 32 bytes for the text. A length of 0x28, which is 40, cannot
         // fit, so the default Italian is kept.
         at(f, 14, {0x28, 0x00, 'e', 'n'});
     },
     [](const Shared& s) { EXPECT_EQ(s.lingua, "it"); }},
    {"negative language length",
     [](Bytes& f) {
         // Read as a signed 16-bit length, 0xFFFF is -1 and is refused the same way.
         at(f, 14, {0xFF, 0xFF, 'e', 'n'});
     },
     [](const Shared& s) { EXPECT_EQ(s.lingua, "it"); }},
    {"negative colour", [](Bytes& f) { put_f32(f, 19, -1.0f); },
     [](const Shared& s) { EXPECT_EQ(s.colore_display, 65535.0f); }},
    {"colour beyond white", [](Bytes& f) { put_f32(f, 20, 2e7f); },
     [](const Shared& s) { EXPECT_EQ(s.colore_calcolatrice, 11513780.0f); }},
    {"colour not a number", [](Bytes& f) { put_f32(f, 826, std::nanf("")); },
     [](const Shared& s) { EXPECT_EQ(s.colore_tasti6, 13828060.0f); }},
    {"tool colour not a number", [](Bytes& f) { put_f32(f, 2554, INFINITY); },
     [](const Shared& s) { EXPECT_EQ(s.colore_mis_off, 8421631.0f); }},
    {"tape colour not a number", [](Bytes& f) { put_f32(f, 2560, INFINITY); },
     [](const Shared& s) { EXPECT_EQ(s.colore_sfondo_prog, 16777215.0f); }},
    {"stored black tape colours stay black",
     [](Bytes& f) {
         // Zero is a valid colour, so records 2555 to 2560 set to black read back as black, not as
         // missing.
         for (int r = 2555; r <= 2560; ++r)
             put_f32(f, r, 0.0f);
     },
     [](const Shared& s) {
         EXPECT_EQ(s.colore_carta_tape, 0.0f);
         EXPECT_EQ(s.colore_testo_tape, 0.0f);
         EXPECT_EQ(s.colore_sfondo_prog, 0.0f);
     }},
    {"tool colour kept", [](Bytes& f) { put_f32(f, 2555, 16777215.0f); },
     [](const Shared& s) { EXPECT_EQ(s.colore_carta_tape, 16777215.0f); }},
};

// Each case starts from a fresh first-run file and a fresh Shared, so no edit reaches the next
// case; SCOPED_TRACE names the failing one.
TEST_F(SettingsFile, EachValueIsCheckedOnReading) {
    for (const auto& c : kValueCases) {
        SCOPED_TRACE(c.what);
        Bytes f = first_run_file();
        c.edit(f);
        Shared s;
        impostazioni::leggi(rt::RecordBuffer(34, f), s);
        c.check(s);
    }
}

struct BadFile {
    const char* what;
    Bytes (*make)();
};

const BadFile kBadFiles[] = {
    {"empty", [] { return Bytes{}; }},
    {"one byte", [] { return Bytes{0x01}; }},
    {"cut inside record 14",
     [] {
         Bytes f = first_run_file();
         // The file is cut to 13 × 34 + 3 = 445 bytes, so record 14 keeps only its two length
         // bytes and one character.
         f.resize(13 * 34 + 3);
         return f;
     }},
    {"cut inside record 827",
     [] {
         Bytes f = first_run_file();
         // The file is cut to 826 × 34 + 10 bytes, so the folder record keeps only its first ten
         // bytes.
         f.resize(826 * 34 + 10);
         return f;
     }},
    {"all bytes 0xFF", [] { return Bytes(2560 * 34, 0xFF); }},
    {"random bytes",
     [] {
         // A fixed seed makes the random file the same on every run. Its 2600 records reach past
         // 2560, the highest record used in these tests.
         std::mt19937 gen(1234);
         Bytes f(2600 * 34);
         for (auto& b : f)
             b = static_cast<std::uint8_t>(gen());
         return f;
     }},
};

// Whatever the bytes, every value must land in the range reading enforces: level 0 to 10, photo 1
// to 10000, sound mode 0 to 2, slide seconds at least 1, a folder starting with \foto, and finite
// colours from 0 to 16777215.
TEST_F(SettingsFile, ShortOrGarbageFilesStartWithValidValues) {
    for (const auto& c : kBadFiles) {
        SCOPED_TRACE(c.what);
        Shared s;
        impostazioni::leggi(rt::RecordBuffer(34, c.make()), s);
        EXPECT_GE(s.livello, 0);
        EXPECT_LE(s.livello, 10);
        EXPECT_GE(s.numero_foto, 1);
        EXPECT_LE(s.numero_foto, 10000);
        EXPECT_GE(s.modo_suono, 0);
        EXPECT_LE(s.modo_suono, 2);
        EXPECT_GE(s.secondi_diapositive, 1);
        EXPECT_EQ(s.cartella_foto.substr(0, 5), "\\foto");
        for (float colour : {s.colore_display, s.colore_calcolatrice, s.colore_tasti1,
                             s.colore_cv_sfondo, s.colore_sfondo_prog}) {
            EXPECT_TRUE(std::isfinite(colour));
            EXPECT_GE(colour, 0.0f);
            EXPECT_LE(colour, 16777215.0f);
        }
    }
}

TEST_F(SettingsFile, MissingRecordsTakeTheFirstRunValues) {
    Bytes cut = first_run_file();
    put_f32(cut, 19, 255);
    // Cutting at 19 × 34 bytes keeps records 1 to 19 whole, with 255 in record 19; every later
    // record is missing.
    cut.resize(19 * 34);
    Shared s;
    impostazioni::leggi(rt::RecordBuffer(34, cut), s);
    EXPECT_EQ(s.colore_display, 255.0f);
    // The default is put back so that expect_defaults can check all the other fields.
    s.colore_display = 65535;
    expect_defaults(s);

    Shared empty;
    // An empty buffer reads as the full set of first-run values.
    impostazioni::leggi(rt::RecordBuffer(34, Bytes{}), empty);
    expect_defaults(empty);
}

}  // namespace
}  // namespace calc
