// The appointment file: records against bytes written by hand, the table's
// reads of every length, the sort, and the whole-file writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "platform/runtime/codepage.h"
#include "tests/alarms/model/model_fixture.h"

namespace {

using alarms::Appuntamento;
using alarms::kLunghezzaFile;
using alarms::kLunghezzaRecord;
using alarms::Tabella;
using edtest::Bytes;

// One appointment paired with the exact record bytes it must encode to; `name` only labels the
// case in the test's trace.
struct RecordCase {
    const char* name;
    Appuntamento slot;
    Bytes bytes;
};

// Offsets used below: hours 0, minutes 2, seconds 4, date 6 and due time 14 (eight-byte doubles),
// active 22, recurring 24, relative 26, text 28 (120 wide), day index 148, month index 150,
// recurrence type 152, sound 154, sound active 404, picture 406, picture active 656, program 658,
// argument 908 (each 250 wide), repeat 1158, interval 1160 (four bytes).
RecordCase absolute_case() {
    Appuntamento a;
    a.ore = 8;
    a.minuti = 30;
    // The date is a day count whose fraction is the time of day: 8.5 / 24 is about 0.354, so 08:30
    // on day 36885.
    a.data = a.scadenza = 36885.0 + 8.5 / 24;  // 25/12/2000 08:30
    a.attivo = -1;
    a.testo = "Natale \u00E8 qui";  // è is one byte, 0xE8
    a.indice_giorno = 25;
    a.indice_mese = 0;
    a.suono = "/data/ringring.wav";
    a.suono_attivo = -1;
    a.foto = "/data/screen.jpg";
    a.foto_attiva = -1;
    a.ripeti = -1;
    a.intervallo = 15;
    // Bytes the case does not set are left as `empty_slot` makes them, so only the listed fields
    // differ from an empty slot.
    Bytes b(kLunghezzaRecord);
    edtest::empty_slot(b, 0);
    b.i16(0, 8);
    b.i16(2, 30);
    b.f64(6, a.data);
    b.f64(14, a.scadenza);
    b.i16(22, -1);
    // The text goes into the record as the single byte 0xE8, while `a.testo` holds it in UTF-8.
    b.text(28, "Natale \xE8 qui", 120);
    b.i16(148, 25);
    b.text(154, "/data/ringring.wav", 250);
    b.i16(404, -1);
    b.text(406, "/data/screen.jpg", 250);
    b.i16(656, -1);
    b.i16(1158, -1);
    b.i32(1160, 15);
    return {"absolute", a, b};
}

RecordCase relative_case() {
    Appuntamento a;
    // The hour field holds 30, more than a day has, and is stored as given.
    a.ore = 30;
    a.minuti = 1;
    a.secondi = 59;
    a.data = a.scadenza = 46083.75;
    a.attivo = -1;
    a.tra = -1;
    a.testo = "tra";
    a.programma = "/usr/bin/gedit";
    a.argomento = "/home/u/a.txt";
    a.intervallo = 1;
    Bytes b(kLunghezzaRecord);
    edtest::empty_slot(b, 0);
    b.i16(0, 30);
    b.i16(2, 1);
    b.i16(4, 59);
    b.f64(6, 46083.75);
    b.f64(14, 46083.75);
    b.i16(22, -1);
    b.i16(26, -1);
    b.text(28, "tra", 120);
    b.text(658, "/usr/bin/gedit", 250);
    b.text(908, "/home/u/a.txt", 250);
    b.i32(1160, 1);
    return {"relative", a, b};
}

RecordCase recurring_case() {
    Appuntamento a;
    a.ore = 7;
    a.data = 46090;
    a.scadenza = 46090 + 7.0 / 24;
    a.attivo = -1;
    a.ricorrente = 1;
    // The field is 120 bytes wide, so the record keeps only the first 120 of the 130 characters.
    a.testo = std::string(130, 'x');  // cut at 120
    a.indice_giorno = 26;
    a.indice_mese = 12;
    a.tipo_ricorrenza = 3;
    a.intervallo = 60;
    Bytes b(kLunghezzaRecord);
    edtest::empty_slot(b, 0);
    b.i16(0, 7);
    b.f64(6, 46090);
    b.f64(14, a.scadenza);
    b.i16(22, -1);
    b.i16(24, 1);
    b.text(28, std::string(120, 'x'), 120);
    b.i16(148, 26);
    b.i16(150, 12);
    b.i16(152, 3);
    b.i32(1160, 60);
    return {"recurring", a, b};
}

TEST(AppointmentRecord, EncodesToTheHandWrittenBytesAndBack) {
    for (const RecordCase& c : {absolute_case(), relative_case(), recurring_case()}) {
        SCOPED_TRACE(c.name);
        // The output is filled with 0xAA beforehand, so any byte the encoder leaves unwritten
        // shows up as a mismatch.
        rt::Bytes out(kLunghezzaRecord, 0xAA);
        alarms::scrivi_appuntamento(c.slot, out.data());
        EXPECT_EQ(out, c.bytes.b);
        Appuntamento back = alarms::leggi_appuntamento(c.bytes.b.data(), c.bytes.b.size());
        Appuntamento expected = c.slot;
        // The read-back text is the text cut to the field's width, as in the recurring case.
        if (expected.testo.size() > 120) expected.testo.resize(120);
        EXPECT_EQ(back, expected);
    }
}

TEST(AppointmentRecord, ShortRecordsReadAsZerosAndBadDatesAsEmpty) {
    RecordCase c = absolute_case();
    // Ten bytes end inside the date double (6..13): the hours at 0 are still read, while the due
    // time at 14 and the text at 28 lie past the end and read as zero and empty.
    Appuntamento cut = alarms::leggi_appuntamento(c.bytes.b.data(), 10);  // in the middle of data
    EXPECT_EQ(cut.ore, 8);
    EXPECT_EQ(cut.scadenza, 0);
    EXPECT_EQ(cut.testo, "");
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 1e300, -1e9}) {
        Bytes b = c.bytes;
        b.f64(14, bad);
        b.f64(6, bad);
        // The file is a zeroed header record, a zeroed slot 0 and then the bad record, so the
        // record lands in slot 1. It is padded to kLunghezzaFile so that it reads as a whole file.
        Bytes header(kLunghezzaRecord);
        rt::Bytes file = header.b;
        file.insert(file.end(), kLunghezzaRecord, 0);  // slot 0
        file.insert(file.end(), b.b.begin(), b.b.end());
        file.resize(kLunghezzaFile, 0);
        alarms::Lettura l = alarms::leggi_tabella(file);
        EXPECT_EQ(l.tabella.allarmi[1].scadenza, 0) << bad;
        EXPECT_EQ(l.tabella.allarmi[1].data, 0) << bad;
    }
}

// Header offsets: language 66 (66 wide), slot count 132, key click 134, monitor setting 152. The
// other ranges get patterns so that bytes with no named field are checked as well.
TEST(AppointmentHeader, KeepsEveryByteThroughARead) {
    Bytes h(kLunghezzaRecord);
    for (int i = 0; i < 66; ++i)
        h.b[i] = static_cast<std::uint8_t>(i * 7 + 1);
    h.text(66, "en", 66);
    h.i16(132, 365);
    h.i16(134, -1);
    for (int i = 0; i < 16; ++i)
        h.b[136 + i] = static_cast<std::uint8_t>(200 + i);
    h.i16(152, -1);
    for (int i = 0; i < 1004; ++i)
        h.b[154 + i] = static_cast<std::uint8_t>(i % 251);
    alarms::Testata t = alarms::leggi_testata(h.b.data(), h.b.size());
    EXPECT_EQ(t.lingua, "en");
    EXPECT_EQ(t.numero_allarmi, 365);
    EXPECT_EQ(t.suono_tasti, -1);
    EXPECT_EQ(t.rizedez_impostato, -1);
    rt::Bytes out(kLunghezzaRecord, 0);
    alarms::scrivi_testata(t, out.data());
    // `out` starts zeroed and receives only `t`, so a byte-for-byte match shows that the header
    // value carries every byte it was read from.
    EXPECT_EQ(out, h.b);
}

// Only an empty file, a lone header record, or a file at least kLunghezzaFile long is read as
// current. Every other length, including multiples of other record sizes, reads as older.
TEST(AppointmentFile, LengthsDecideWhatIsRead) {
    struct Case {
        std::size_t length;
        alarms::StatoFile stato;
    } cases[] = {
        {0, alarms::StatoFile::Vuoto},
        {kLunghezzaRecord, alarms::StatoFile::Intero},
        {kLunghezzaFile, alarms::StatoFile::Intero},
        {kLunghezzaFile + 5, alarms::StatoFile::Intero},
        {kLunghezzaFile - 1, alarms::StatoFile::Vecchio},
        {kLunghezzaRecord + 1, alarms::StatoFile::Vecchio},
        {154 * 366, alarms::StatoFile::Vecchio},
        {1158 * 367, alarms::StatoFile::Vecchio},
        {100, alarms::StatoFile::Vecchio},
    };
    for (const Case& c : cases) {
        rt::Bytes b(c.length, 0x20);
        EXPECT_EQ(alarms::leggi_tabella(b).stato, c.stato) << c.length;
    }
    // No content at all, as opposed to zero bytes, is the unreadable case.
    EXPECT_EQ(alarms::leggi_tabella(std::nullopt).stato, alarms::StatoFile::Illeggibile);
}

// Slot k starts at (k + 1) * kLunghezzaRecord, after the header record, so slot 5 is record 6.
TEST(AppointmentFile, WholeTableKeepsTheBytesPastItsLastRecord) {
    Tabella t;
    t.testata.numero_allarmi = 365;
    t.allarmi[5] = absolute_case().slot;
    rt::Bytes old(kLunghezzaFile + 10, 0x55);
    rt::Bytes out = alarms::bytes_tabella(t, old);
    ASSERT_EQ(out.size(), kLunghezzaFile + 10);
    EXPECT_EQ(rt::Bytes(out.begin() + kLunghezzaFile, out.end()), rt::Bytes(10, 0x55));
    rt::Bytes rec5(out.begin() + 6 * kLunghezzaRecord, out.begin() + 7 * kLunghezzaRecord);
    EXPECT_EQ(rec5, absolute_case().bytes.b);
    // Header 1158 bytes, 6 ignored bytes, slot 0 at byte 1164.
    EXPECT_EQ(out[132], 0x6D);
    EXPECT_EQ(out[133], 0x01);
    alarms::Lettura l = alarms::leggi_tabella(out);
    EXPECT_EQ(l.tabella.allarmi[5], t.allarmi[5]);
}

// Random records of every length, byte by byte: a text field reads as its
// bytes (spaces past the end of a short record) less the spaces at its end,
// each byte one character; a record read and written again is its bytes,
// zeros past a short one's end and spaces in its text fields.
TEST(AppointmentRecord, RandomRecordsOfEveryLengthByteByByte) {
    using Campo = std::pair<std::size_t, std::size_t>;  // offset, width
    const std::vector<Campo> testi_slot = {
        {28, 120}, {154, 250}, {406, 250}, {658, 250}, {908, 250}};
    const std::vector<Campo> testi_testata = {{66, 66}};
    // Builds the text expected from a field: bytes past the read length `n` count as spaces,
    // trailing spaces are dropped, and each remaining byte is converted from code page 1252 on its
    // own.
    const auto campo = [](const rt::Bytes& r, std::size_t n, Campo c) {
        std::string bytes;
        for (std::size_t k = 0; k < c.second; ++k)
            bytes += static_cast<char>(c.first + k < n ? r[c.first + k] : ' ');
        while (!bytes.empty() && bytes.back() == ' ')
            bytes.pop_back();
        std::string utf8;
        for (char b : bytes)
            utf8 += rt::cp1252_to_utf8(std::string(1, b));
        return utf8;
    };
    // Builds the expected rewrite: the first `n` bytes come back unchanged, and past `n` the bytes
    // are zero except inside text fields, which are spaces. For example, with n = 30 the slot text
    // field keeps bytes 28 and 29, holds spaces from 30 to 147, and every other byte past 30 is
    // zero.
    const auto riscritto = [](const rt::Bytes& r, std::size_t n, const std::vector<Campo>& testi) {
        rt::Bytes out(kLunghezzaRecord, 0);
        for (std::size_t i = 0; i < kLunghezzaRecord; ++i) {
            if (i < n) {
                out[i] = r[i];
                continue;
            }
            for (Campo c : testi)
                if (i >= c.first && i < c.first + c.second) out[i] = ' ';
        }
        return out;
    };
    // A fixed seed makes the 400 rounds the same on each run.
    std::mt19937 random(1164);
    for (int round = 0; round < 400; ++round) {
        rt::Bytes r(kLunghezzaRecord);
        for (auto& b : r) {
            // Three in eight bytes are spaces and three in eight are letters, so trailing-space
            // trimming is met often; the rest are any byte.
            const unsigned k = random() % 8;
            b = k < 3   ? ' '
                : k < 6 ? static_cast<std::uint8_t>('a' + random() % 26)
                        : static_cast<std::uint8_t>(random() % 256);
        }
        // Every third round reads the full record; the others take a length from 0 to
        // kLunghezzaRecord inclusive.
        const std::size_t n = round % 3 == 0 ? kLunghezzaRecord : random() % (kLunghezzaRecord + 1);
        SCOPED_TRACE(n);
        // Only `n` bytes are handed to the reader, so it cannot see the rest of `r`.
        const rt::Bytes letto(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n));

        const Appuntamento a = alarms::leggi_appuntamento(letto.data(), n);
        // Listed in the same order as `testi_slot`, so index k pairs each field with its offset.
        const std::string* testi[] = {&a.testo, &a.suono, &a.foto, &a.programma, &a.argomento};
        for (std::size_t k = 0; k < testi_slot.size(); ++k)
            EXPECT_EQ(*testi[k], campo(r, n, testi_slot[k])) << testi_slot[k].first;
        rt::Bytes out(kLunghezzaRecord, 0xAA);
        alarms::scrivi_appuntamento(a, out.data());
        EXPECT_EQ(out, riscritto(r, n, testi_slot));

        // The same bytes are also read as a header, whose only text field is the language.
        const alarms::Testata t = alarms::leggi_testata(letto.data(), n);
        EXPECT_EQ(t.lingua, campo(r, n, testi_testata[0]));
        out.assign(kLunghezzaRecord, 0xAA);
        alarms::scrivi_testata(t, out.data());
        EXPECT_EQ(out, riscritto(r, n, testi_testata));
    }
}

// Slots by due time; 0 is free. The expected order keeps ties as the two
// passes leave them (told apart by their texts).
struct SortCase {
    const char* name;
    std::vector<double> due;
    std::vector<std::string> expected;  // texts of slots 1.. after the sort
    std::string slot0;                  // text slot 0 keeps
};

TEST(OrdinaSalva, SortsByDueTimeThroughSlotZero) {
    // In "mixed" the in-use slots 6, 3, 1 and 4 (due 1, 3, 5, 9) move to the front ascending, and
    // the two free slots go last. Slot 0 is left with text "4". With one slot nothing moves, so
    // slot 0 stays empty. In "ties", equal due times end in their first order: 2 before 4, and 1
    // before 3.
    SortCase cases[] = {
        {"mixed", {5, 0, 3, 9, 0, 1}, {"6", "3", "1", "4", "", ""}, "4"},
        {"ties", {2, 1, 2, 1}, {"2", "4", "1", "3"}, "3"},
        {"none in use", {0, 0, 0}, {"", "", ""}, ""},
        {"one", {7}, {"1"}, ""},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tabella t;
        t.testata.numero_allarmi = 365;
        for (std::size_t i = 0; i < c.due.size(); ++i) {
            Appuntamento& a = t.allarmi[i + 1];
            a.scadenza = c.due[i];
            // A due time above zero marks the slot in use (active -1). Free slots get no text, so
            // they read as "".
            a.attivo = c.due[i] > 0 ? -1 : 0;
            if (c.due[i] > 0) a.testo = std::to_string(i + 1);
        }
        alarms::ordina(t);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(t.allarmi[i + 1].testo, c.expected[i]) << i + 1;
        EXPECT_EQ(t.allarmi[0].testo, c.slot0);
    }
}

TEST(OrdinaSalva, EverySlotInUseEndsAscending) {
    Tabella t;
    t.testata.numero_allarmi = 365;
    for (int i = 1; i <= 365; ++i) {
        // 7919 shares no factor with 365 (5 × 73), so i × 7919 mod 365 hits each of 0..364 once.
        // The due times are therefore 40000..40364, each appearing once; for example, i = 365
        // gives 40000.
        t.allarmi[i].scadenza = 40000 + (i * 7919) % 365;
        t.allarmi[i].attivo = -1;
    }
    alarms::ordina(t);
    for (int i = 1; i < 365; ++i)
        ASSERT_LE(t.allarmi[i].scadenza, t.allarmi[i + 1].scadenza) << i;
    EXPECT_EQ(t.allarmi[1].scadenza, 40000);
    EXPECT_EQ(t.allarmi[365].scadenza, 40364);
}

TEST(DeleteTransforms, DeleteOneMovesTheLaterSlotsUp) {
    Tabella t;
    t.testata.numero_allarmi = 365;
    for (int i = 1; i <= 5; ++i) {
        t.allarmi[i].scadenza = 100 + i;
        t.allarmi[i].attivo = -1;
        t.allarmi[i].testo = std::to_string(i);
        t.allarmi[i].suono = "/s";
    }
    t.allarmi[365].tipo_ricorrenza = 2;
    t.allarmi[365].intervallo = 30;
    t.allarmi[365].suono = "/kept?";
    // Deleting slot 3 shifts slots 4 and 5 up and empties slot 5. Slot 365, which is refilled,
    // gets relative -1 and no sound, but keeps its recurrence type and interval.
    alarms::cancella_slot(t, 3);
    EXPECT_EQ(t.allarmi[3].testo, "4");
    EXPECT_EQ(t.allarmi[4].testo, "5");
    EXPECT_EQ(t.allarmi[5].scadenza, 0);
    const Appuntamento& last = t.allarmi[365];
    EXPECT_EQ(last.tra, -1);
    EXPECT_EQ(last.suono, "");
    EXPECT_EQ(last.tipo_ricorrenza, 2);  // kept, as the interval
    EXPECT_EQ(last.intervallo, 30);
}

TEST(DeleteTransforms, DeleteAllKeepsSoundsAndPrograms) {
    Tabella t;
    t.testata.numero_allarmi = 365;
    // Slot 0 is included and must be cleared like the others.
    for (int i = 0; i <= 365; ++i) {
        t.allarmi[i].scadenza = 5;
        t.allarmi[i].tipo_ricorrenza = 1;
        t.allarmi[i].suono = "/s.wav";
        t.allarmi[i].programma = "/p";
    }
    alarms::cancella_tutti(t);
    for (int i = 0; i <= 365; ++i) {
        EXPECT_EQ(t.allarmi[i].scadenza, 0);
        EXPECT_EQ(t.allarmi[i].tipo_ricorrenza, 0);
        EXPECT_EQ(t.allarmi[i].tra, -1);
        EXPECT_EQ(t.allarmi[i].suono, "/s.wav");
        EXPECT_EQ(t.allarmi[i].programma, "/p");
    }
}

class FileWrites : public edtest::ModelTest {};

TEST_F(FileWrites, WholeWritesTakeTheMonitorsFieldsFromTheFileAsItIsThen) {
    Tabella t;
    t.testata.numero_allarmi = 365;
    t.testata.lingua = "it";
    t.allarmi[1] = absolute_case().slot;
    // The first write establishes a whole file before the monitor's changes are put into it.
    ASSERT_TRUE(alarms::scrivi_tabella(t, data_path()));
    // The monitor changes language and key click meanwhile.
    rt::Bytes b = file();
    Bytes h;
    h.b = b;
    // Language and key click are changed in the file behind the table's back; the whole write that
    // follows must keep the file's values, not the table's.
    h.text(66, "de", 66);
    h.i16(134, -1);
    write_file(h.b);
    t.allarmi[2] = relative_case().slot;
    ASSERT_TRUE(alarms::ordina_salva(t));
    alarms::Lettura l = alarms::leggi_tabella(file());
    EXPECT_EQ(l.tabella.testata.lingua, "de");
    EXPECT_EQ(l.tabella.testata.suono_tasti, -1);
    // The fake lock records two takings, one per whole write, and none is still held at the end.
    EXPECT_EQ(fakes_.locks->held.size(), 2u);
    EXPECT_EQ(fakes_.locks->holding, 0);
}

TEST_F(FileWrites, AFailedWriteKeepsTheOldFile) {
    Tabella t;
    t.testata.numero_allarmi = 365;
    ASSERT_TRUE(alarms::scrivi_tabella(t, data_path()));
    rt::Bytes before = file();
    t.allarmi[1] = absolute_case().slot;
    {
        // Writes past 4096 bytes fail while this object lives, so all three whole or slot writes
        // must fail and leave the earlier file byte for byte, with no backup left behind.
        edtest::FileSizeLimit full_disk(4096);
        EXPECT_FALSE(alarms::scrivi_tabella(t, data_path()));
        EXPECT_FALSE(alarms::scrivi_slot(t, 1));
        EXPECT_FALSE(alarms::ordina_salva(t));
    }
    EXPECT_EQ(file(), before);
    EXPECT_TRUE(rt::look_up(backup_path()).no());
}

TEST_F(FileWrites, AnOlderFormatIsNeverWrittenOver) {
    // A length of 154 × 366 reads as an older format. All three writes refuse it and leave its
    // bytes untouched.
    rt::Bytes old(154 * 366, 0x41);
    write_file(old);
    Tabella t;
    t.testata.numero_allarmi = 365;
    EXPECT_FALSE(alarms::scrivi_tabella(t, data_path()));
    EXPECT_FALSE(alarms::scrivi_slot(t, 1));
    EXPECT_FALSE(alarms::imposta_numero_allarmi());
    EXPECT_EQ(file(), old);
}

// Something in the file's place that is not an ordinary file (a folder, a
// pipe) reads as unreadable, never as an empty table, and is not written over.
TEST_F(FileWrites, AFolderOrAPipeInItsPlaceIsUnreadable) {
    const std::function<void(const std::string&)> makes[] = {
        [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); },
        [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
    };
    for (const auto& make : makes) {
        // Clears what the previous maker left before making the next one.
        std::filesystem::remove(data_path());
        make(data_path());
        EXPECT_EQ(alarms::carica_tabella().stato, alarms::StatoFile::Illeggibile);
        Tabella t;
        t.testata.numero_allarmi = 365;
        EXPECT_FALSE(alarms::ordina_salva(t));
        // The path still holds something that is not a regular file.
        EXPECT_TRUE(rt::look_up(data_path()).unknown());  // still what it was
    }
}

TEST_F(FileWrites, SlotCountGoesToOffset132AndNothingElseMoves) {
    // A missing file gets its header record, with a language (Italian when
    // the calculator has no settings).
    ASSERT_TRUE(alarms::imposta_numero_allarmi());
    rt::Bytes b = file();
    Bytes blank(kLunghezzaRecord);
    blank.text(66, "it", 66);
    blank.i16(132, 365);
    // The new file is just the header record, and every byte other than the language and the count
    // is zero.
    EXPECT_EQ(b, blank.b);
    // An existing whole file keeps every other byte.
    rt::Bytes whole(kLunghezzaFile, 0);
    for (std::size_t i = 0; i < whole.size(); ++i)
        whole[i] = static_cast<std::uint8_t>(i * 31 % 256);
    write_file(whole);
    ASSERT_TRUE(alarms::imposta_numero_allarmi());
    rt::Bytes after = file();
    // Only bytes 132 and 133 change, to 365 written low byte first.
    whole[132] = 0x6D;
    whole[133] = 0x01;
    EXPECT_EQ(after, whole);
}

}  // namespace
