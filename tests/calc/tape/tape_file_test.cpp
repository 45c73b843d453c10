#include "calc/tape/tape_file.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "calc/tape/tape_line.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"

namespace calc {
namespace {

using Bytes = std::string;

// A record of 112 bytes: `text` then blanks.
Bytes rec(const std::string& text) {
    Bytes r = text;
    r.resize(112, ' ');
    return r;
}
const Bytes kNever(112, '\0');  // record 2, never written

class TapeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes_ = svc::install_fakes();
        path_ = fakes_.paths->program_folder() + "/tape.rg1";
    }
    void TearDown() override { rt::file_faults() = {}; }
    // The disk fills up once the tape file reaches `bytes`.
    void disk_full_at(std::int64_t bytes) {
        rt::file_faults().size_limit = [this, bytes](const std::string& p) {
            return p == path_ ? std::optional<std::int64_t>(bytes) : std::nullopt;
        };
    }
    Bytes bytes() const {
        auto b = rt::read_file(path_);
        return b ? Bytes(b->begin(), b->end()) : Bytes("<missing>");
    }
    void put(const Bytes& b) { ASSERT_TRUE(rt::write_file_atomic(path_, b)); }

    svc::Fakes fakes_;
    std::string path_;
    TapeFile file_;
};

TEST_F(TapeFileTest, NewFileHoldsTheCountOne) {
    auto esito = file_.apri(path_);
    EXPECT_FALSE(esito.esisteva);
    EXPECT_EQ(file_.conteggio(), 1);
    EXPECT_EQ(bytes(), rec("1"));
    EXPECT_FALSE(file_.leggi(3));  // an empty tape has no lines
}

TEST_F(TapeFileTest, EachLineWritesItsRecordAndTheCount) {
    file_.apri(path_);
    file_.aggiungi("uno");
    EXPECT_EQ(file_.conteggio(), 2);
    EXPECT_EQ(bytes(), rec("2") + kNever + rec("uno"));
    // Windows-1252 on disk: one byte per character.
    file_.aggiungi("à /¯x");
    EXPECT_EQ(bytes(), rec("3") + kNever + rec("uno") + rec("\xE0 /\xAFx"));
    EXPECT_EQ(*file_.leggi(4), "à /¯x" + std::string(107, ' '));

    // A longer text is cut to the record.
    file_.aggiungi(std::string(120, 'z'));
    EXPECT_EQ(bytes().size(), 5u * 112);
    EXPECT_EQ(*file_.leggi(5), std::string(112, 'z'));

    // Reopening reads the count and the lines back.
    TapeFile other;
    auto esito = other.apri(path_);
    EXPECT_TRUE(esito.esisteva);
    EXPECT_FALSE(esito.riparato);
    EXPECT_EQ(other.conteggio(), 4);
    EXPECT_EQ(*other.leggi(3), rec("uno"));
}

TEST_F(TapeFileTest, ClearingLeavesTheCountWithALeadingBlank) {
    file_.apri(path_);
    file_.aggiungi("uno");
    file_.aggiungi("due");
    file_.cancella();
    EXPECT_EQ(file_.conteggio(), 1);
    EXPECT_EQ(bytes(), rec(" 1"));
    file_.aggiungi("tre");
    EXPECT_EQ(bytes(), rec("2") + kNever + rec("tre"));
}

TEST_F(TapeFileTest, SeparatorLinesComeAndGo) {
    file_.apri(path_);
    file_.aggiungi("uno");
    file_.aggiungi(linea_separatore());
    file_.aggiungi(linea_separatore());
    EXPECT_TRUE(file_.togli_separatore());
    EXPECT_TRUE(file_.togli_separatore());
    EXPECT_FALSE(file_.togli_separatore());  // the newest line is "uno"
    EXPECT_EQ(file_.conteggio(), 2);
    // The removed records are blanked; the count no longer reaches them.
    EXPECT_EQ(bytes(), rec("2") + kNever + rec("uno") + rec("") + rec(""));
    TapeFile other;
    other.apri(path_);
    EXPECT_EQ(other.conteggio(), 2);
    file_.aggiungi("due");
    EXPECT_EQ(*file_.leggi(4), rec("due"));
}

TEST_F(TapeFileTest, BadCountsAndShortFilesAreRepairedWithoutLosingLines) {
    struct Case {
        const char* nome;
        Bytes contenuto;
        std::int64_t conteggio;
        Bytes dopo;
    };
    const Bytes a = rec("linea a"), b = rec("linea b");
    const Case cases[] = {
        {"count beyond the file", rec("9") + kNever + a + b, 3, rec("3") + kNever + a + b},
        {"garbage count", rec("abc") + kNever + a + b, 3, rec("3") + kNever + a + b},
        {"count zero", rec("0") + kNever + a, 2, rec("2") + kNever + a},
        {"negative count", rec("-5") + kNever + a, 2, rec("2") + kNever + a},
        {"garbage and no lines", rec("\xff\x01zz"), 1, rec("1")},
        {"empty file", "", 1, rec("1")},
        {"record 1 cut short", "2 ", 1, rec("1")},
        {"last line cut short", rec("3") + kNever + a + "linea b", 3, rec("3") + kNever + a + b},
        {"line written after the count", rec("2") + kNever + a + b, 3, rec("3") + kNever + a + b},
        // Records blanked by a removed separator are not lines.
        {"blank records after the count", rec("2") + kNever + a + rec("") + rec(""), 2,
         rec("2") + kNever + a + rec("") + rec("")},
        {"count padded with zero bytes", Bytes("3") + Bytes(111, '\0') + kNever + a + b, 3,
         Bytes("3") + Bytes(111, '\0') + kNever + a + b},
        {"cleared tape", rec(" 1"), 1, rec(" 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        put(c.contenuto);
        auto esito = file_.apri(path_);
        EXPECT_TRUE(esito.esisteva);
        EXPECT_EQ(file_.conteggio(), c.conteggio);
        EXPECT_EQ(bytes(), c.dopo);
        EXPECT_EQ(esito.riparato, c.contenuto != c.dopo);
        for (std::int64_t r = 3; r <= c.conteggio + 1; ++r)
            EXPECT_TRUE(file_.leggi(r));
        // The repaired file takes the next line after its last one.
        file_.aggiungi("nuova");
        EXPECT_EQ(*file_.leggi(c.conteggio + 2), rec("nuova"));
        file_.chiudi();
    }
}

// A full disk in the middle of a line: the append raises error 61, the
// file ends where it ended before and keeps its count; the next append
// after space came back writes whole.
TEST_F(TapeFileTest, AFullDiskLeavesNoHalfLine) {
    file_.apri(path_);
    file_.aggiungi("uno");
    const Bytes prima = bytes();
    disk_full_at(3 * 112 + 50);
    try {
        file_.aggiungi("due");
        FAIL() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::kDiskFull);
    }
    EXPECT_EQ(bytes(), prima);
    EXPECT_EQ(file_.conteggio(), 2);
    rt::file_faults() = {};
    file_.aggiungi("tre");
    EXPECT_EQ(bytes(), rec("3") + kNever + rec("uno") + rec("tre"));
}

// Two calculators on one data folder append in turn: each takes the count
// from the file under the lock, so neither overwrites the other's lines.
TEST_F(TapeFileTest, TwoWritersLoseNoLine) {
    TapeFile altro;
    file_.apri(path_);
    altro.apri(path_);
    constexpr int kRighe = 300;
    auto scrivi = [](TapeFile& f, char chi) {
        for (int i = 0; i < kRighe; ++i)
            f.aggiungi(chi + std::to_string(i));
    };
    std::thread uno(scrivi, std::ref(file_), 'a');
    std::thread due(scrivi, std::ref(altro), 'b');
    uno.join();
    due.join();
    TapeFile lettore;
    lettore.apri(path_);
    ASSERT_EQ(lettore.righe(), 2 * kRighe);
    // Each writer's lines are all there, in its own order.
    int prossima_a = 0, prossima_b = 0;
    for (int r = 3; r < 3 + 2 * kRighe; ++r) {
        std::string riga = rt::trim(*lettore.leggi(r));
        ASSERT_FALSE(riga.empty()) << r;
        int& prossima = riga[0] == 'a' ? prossima_a : prossima_b;
        EXPECT_EQ(riga.substr(1), std::to_string(prossima)) << r;
        ++prossima;
    }
    EXPECT_EQ(prossima_a, kRighe);
    EXPECT_EQ(prossima_b, kRighe);
    // One clears the tape: the other's next line goes to the new file.
    altro.cancella();
    file_.aggiungi("dopo");
    EXPECT_EQ(bytes(), rec("2") + kNever + rec("dopo"));
}

// The tape removed while the calculator holds it open (the file deleted,
// or its folder gone), and then, at its name, nothing, a link to another
// file of the user's, or a folder: a line, or a separator taken away, is a
// change that failed, each time, told with why, and nothing reaches the
// file the link leads to; until the tape is cleared into a new file.
TEST_F(TapeFileTest, ATapeRemovedWhileHeldTakesNoChangeWhateverStandsAtItsName) {
    const std::string altro = fakes_.paths->program_folder() + "/lettera.txt";
    const struct {
        const char* nome;
        std::function<void()> al_posto;
        int motivo;
    } casi[] = {
        {"nothing", [] {}, ENOENT},
        {"a link to another file", [&] { ASSERT_EQ(::symlink(altro.c_str(), path_.c_str()), 0); },
         0},
        {"a folder", [&] { ASSERT_TRUE(rt::make_folder(path_)); }, EISDIR},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(rt::write_file_atomic(altro, std::string("Cara Anna")));
        file_.apri(path_);
        file_.cancella();
        file_.aggiungi("uno");
        file_.aggiungi(linea_separatore());
        ASSERT_TRUE(rt::remove_file(path_));
        c.al_posto();
        for (const char* riga : {"due", "tre"}) {
            SCOPED_TRACE(riga);
            try {
                file_.aggiungi(riga);
                ADD_FAILURE() << "told as written";
            } catch (const TapeNonScritto& e) {
                EXPECT_EQ(e.number(), rt::kPathFileAccess);
                EXPECT_EQ(e.percorso(), path_);
                EXPECT_EQ(e.errore(), c.motivo);
            }
        }
        try {
            file_.togli_separatore();
            ADD_FAILURE() << "the separator told as taken away";
        } catch (const TapeNonScritto& e) {
            EXPECT_EQ(e.errore(), c.motivo);
        }
        EXPECT_EQ(file_.righe(), 2);
        EXPECT_EQ(rt::read_file(altro), rt::Bytes({'C', 'a', 'r', 'a', ' ', 'A', 'n', 'n', 'a'}));
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::remove(path_, ec);
    }
    file_.cancella();
    file_.aggiungi("quattro");
    EXPECT_EQ(bytes(), rec("2") + kNever + rec("quattro"));
}

TEST_F(TapeFileTest, ClosedOrUnopenableFileRaises) {
    try {
        file_.aggiungi("x");
        FAIL() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::kBadFileNumber);
    }
    EXPECT_FALSE(file_.leggi(1));
    // A folder where the file should be.
    std::string folder = fakes_.paths->program_folder() + "/cartella";
    ASSERT_TRUE(rt::make_folders(folder));
    EXPECT_THROW(file_.apri(folder), rt::RuntimeError);
    EXPECT_FALSE(file_.aperto());
}

}  // namespace
}  // namespace calc
