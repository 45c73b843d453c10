// The record of the changes the alarm window made that Tempallo.dat could not
// take: its bytes as laid out, random records read back as written, what is
// no record refused; the record kept per data folder in the runtime folder,
// the file with the changes on it, and the changes written into the file once
// it takes them, each onto the file as it is then, and forgotten.
#include "alarms/model/sospesi.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "alarms/model/cambio.h"
#include "tests/alarms/model/model_fixture.h"

namespace {

using alarms::Appuntamento;
using alarms::Cambio;
using alarms::kLunghezzaRecord;
using alarms::Sospesi;
using alarms::StatoSospesi;
using alarms::Tabella;

// FNV-1a, 64 bits, as the record's last eight bytes hold it.
std::uint64_t fnv(const rt::Bytes& b, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    return h;
}

// The bytes with their hash made right again: what they are refused for is
// what the case changed, not the hash.
rt::Bytes rehashed(rt::Bytes b) {
    if (b.size() < 8) return b;
    const std::uint64_t h = fnv(b, b.size() - 8);
    for (int k = 0; k < 8; ++k)
        b[b.size() - 8 + k] = static_cast<std::uint8_t>(h >> (8 * k));
    return b;
}

std::uint64_t le(const rt::Bytes& b, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int k = n - 1; k >= 0; --k)
        v = v << 8 | b[at + k];
    return v;
}

Appuntamento appointment(const std::string& testo, double due) {
    Appuntamento a;
    a.testo = testo;
    a.scadenza = a.data = due;
    a.attivo = -1;
    a.ore = 9;
    a.suono = "/data/ringring.wav";
    a.suono_attivo = -1;
    a.intervallo = 1;
    return a;
}

TEST(Sospesi, TheRecordIsLaidOutAsDocumented) {
    Cambio c;
    c.preso = appointment("dentist \u00E8", 46083.375);
    c.al_suo_posto = appointment("dentist \u00E8", 46084.375);
    const Sospesi s{0x0102030405060708ull, 0x1122334455667788ull, {c}};
    const rt::Bytes b = alarms::codifica_sospesi(s);
    ASSERT_EQ(b.size(), 32u + 1 + 2 * kLunghezzaRecord + 8);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "QVSOSPES");
    EXPECT_EQ(le(b, 8, 2), 1u);   // the version
    EXPECT_EQ(le(b, 10, 2), 0u);  // nothing yet
    EXPECT_EQ(le(b, 12, 8), 0x0102030405060708ull);
    EXPECT_EQ(le(b, 20, 8), 0x1122334455667788ull);
    EXPECT_EQ(le(b, 28, 4), 1u);
    EXPECT_EQ(b[32], 1u);  // what takes its place, no copy
    // The slots as the appointment file holds them: the text at offset 28 of
    // the slot, Windows-1252, padded with spaces.
    const std::size_t preso = 33, posto = 33 + kLunghezzaRecord;
    EXPECT_EQ(std::string(b.begin() + preso + 28, b.begin() + preso + 37), "dentist \xE8");
    EXPECT_EQ(b[preso + 37], ' ');
    std::uint64_t due = le(b, posto + 14, 8);
    double d = 0;
    std::memcpy(&d, &due, 8);
    EXPECT_EQ(d, 46084.375);
    EXPECT_EQ(le(b, b.size() - 8, 8), fnv(b, b.size() - 8));
    EXPECT_EQ(alarms::decodifica_sospesi(b), s);
}

// Random texts a slot can hold as written: characters of one Windows-1252
// byte each, within the field's width, no space at the end (the file's
// padding).
std::string random_text(std::mt19937& g, std::size_t width) {
    static const std::vector<std::string> chars = {"a",      "Z",      "0",      " ", "/", "\u00E8",
                                                   "\u00E4", "\u20AC", "\u00F1", ".", "\\"};
    std::uniform_int_distribution<std::size_t> n(0, width), pick(0, chars.size() - 1);
    std::vector<std::string> t(n(g));
    for (std::string& c : t)
        c = chars[pick(g)];
    while (!t.empty() && t.back() == " ")
        t.pop_back();
    std::string text;
    for (const std::string& c : t)
        text += c;
    return text;
}

Appuntamento random_slot(std::mt19937& g) {
    std::uniform_int_distribution<int> i16(-32768, 32767);
    std::uniform_int_distribution<std::int32_t> i32(INT32_MIN, INT32_MAX);
    std::uniform_real_distribution<double> date(-657434.0, 2958465.0);
    std::bernoulli_distribution none(0.2);
    auto s16 = [&] { return static_cast<std::int16_t>(i16(g)); };
    Appuntamento a;
    a.ore = s16();
    a.minuti = s16();
    a.secondi = s16();
    a.data = none(g) ? 0 : date(g);
    a.scadenza = none(g) ? 0 : date(g);
    a.attivo = s16();
    a.ricorrente = s16();
    a.tra = s16();
    a.testo = random_text(g, alarms::kTesto);
    a.indice_giorno = s16();
    a.indice_mese = s16();
    a.tipo_ricorrenza = s16();
    a.suono = random_text(g, alarms::kPercorso);
    a.suono_attivo = s16();
    a.foto = random_text(g, alarms::kPercorso);
    a.foto_attiva = s16();
    a.programma = random_text(g, alarms::kPercorso);
    a.argomento = random_text(g, alarms::kPercorso);
    a.ripeti = s16();
    a.intervallo = i32(g);
    return a;
}

TEST(Sospesi, RandomRecordsReadBackAsWritten) {
    std::mt19937 g(20260302);
    std::uniform_int_distribution<int> count(0, 6);
    std::uniform_int_distribution<std::uint64_t> id;
    std::bernoulli_distribution half(0.5);
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE(run);
        Sospesi s{id(g), id(g), {}};
        for (int k = count(g); k > 0; --k) {
            Cambio c;
            c.preso = random_slot(g);
            if (half(g)) c.al_suo_posto = random_slot(g);
            if (half(g)) c.copia = random_slot(g);
            s.cambi.push_back(c);
        }
        const rt::Bytes b = alarms::codifica_sospesi(s);
        const std::optional<Sospesi> letto = alarms::decodifica_sospesi(b);
        ASSERT_TRUE(letto);
        EXPECT_EQ(*letto, s);
        EXPECT_EQ(alarms::codifica_sospesi(*letto), b);
    }
}

TEST(Sospesi, WhatIsNoRecordIsRefused) {
    Cambio a, b;
    a.preso = appointment("one", 46083.5);
    b.preso = appointment("two", 46084.5);
    b.al_suo_posto = appointment("two", 46085.5);
    b.copia = appointment("two, later", 46084.6);
    const rt::Bytes good = alarms::codifica_sospesi({7, 9, {a, b}});
    ASSERT_TRUE(alarms::decodifica_sospesi(good));
    auto changed = [&](std::size_t at, std::uint8_t v) {
        rt::Bytes x = good;
        x[at] = v;
        return x;
    };
    rt::Bytes longer = good;
    longer.insert(longer.end() - 8, 0);
    rt::Bytes too_many = good;
    too_many[28] = 3;  // three changes, two there
    rt::Bytes beyond = good;
    beyond[29] = 0x10;  // 4098 changes
    struct Case {
        const char* name;
        rt::Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"another mark", rehashed(changed(0, 'X'))},
        {"version 2", rehashed(changed(8, 2))},
        {"a later field set", rehashed(changed(10, 1))},
        {"a byte changed", changed(40, good[40] ^ 0x20)},
        {"the hash changed", changed(good.size() - 1, good.back() ^ 1)},
        {"an unknown part of a change", rehashed(changed(32, 4))},
        {"more changes said than there are", rehashed(too_many)},
        {"more changes than a record holds", rehashed(beyond)},
        {"a byte after its changes", rehashed(longer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(alarms::decodifica_sospesi(c.bytes));
    }
    // Cut anywhere, with or without its hash made right.
    for (std::size_t n = 0; n < good.size(); n += 37) {
        SCOPED_TRACE(n);
        const rt::Bytes cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(alarms::decodifica_sospesi(cut));
        EXPECT_FALSE(alarms::decodifica_sospesi(rehashed(cut)));
    }
}

// The store of the record, with fakes: the runtime folder a folder of the
// fakes' own.
class SospesiArchivio : public edtest::ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        now_ = alarms::ole_da_data(2026, 3, 2) + 0.5;
    }
    void TearDown() override {
        rt::file_faults() = {};
        ModelTest::TearDown();
    }
    // Slots 1-3 due in one, two and three hours, A, B and C.
    Tabella table() {
        Tabella t;
        t.testata.numero_allarmi = 365;
        t.testata.lingua = "en";
        const char* names[] = {"A", "B", "C"};
        for (int s = 1; s <= 3; ++s)
            t.allarmi[s] = appointment(names[s - 1], now_ + s / 24.0);
        return t;
    }
    void save(Tabella t) { ASSERT_TRUE(alarms::ordina_salva(t)); }
    Tabella on_file() { return alarms::leggi_tabella(file()).tabella; }
    std::vector<std::string> texts(const Tabella& t, int n = 5) {
        std::vector<std::string> v;
        for (int s = 1; s <= n; ++s)
            v.push_back(t.allarmi[s].testo);
        return v;
    }
    void read_only(bool on) {
        const std::string p = data_path();
        if (on)
            rt::file_faults().rename_fails = [p](const std::string& q) { return q == p; };
        else
            rt::file_faults().rename_fails = nullptr;
    }
    std::string record() { return alarms::percorso_sospesi(); }
    double now_ = 0;
};

TEST_F(SospesiArchivio, AChangeHandedOverCountsAtOnceAndIsWrittenOnceTheFileTakesIt) {
    save(table());
    const Tabella t0 = on_file();
    EXPECT_EQ(alarms::leggi_sospesi().stato, StatoSospesi::Nessuno);
    read_only(true);
    const rt::Bytes before = file();
    ASSERT_TRUE(alarms::affida_cambio({t0.allarmi[1], std::nullopt, std::nullopt}));
    // Kept in the runtime folder, the user's alone, named after the folder.
    struct stat st {};
    ASSERT_EQ(::stat(record().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    struct stat dati {};
    ASSERT_EQ(::stat(fakes_.paths->program_folder().c_str(), &dati), 0);
    char name[64];
    std::snprintf(name, sizeof name, "/%llx-%llx", static_cast<unsigned long long>(dati.st_dev),
                  static_cast<unsigned long long>(dati.st_ino));
    EXPECT_EQ(record(), fakes_.paths->runtime_folder() + name);

    alarms::LetturaSospesi l;
    const alarms::Lettura effettiva = alarms::carica_effettiva(l);
    EXPECT_EQ(l.stato, StatoSospesi::Letti);
    EXPECT_EQ(texts(effettiva.tabella), (std::vector<std::string>{"B", "C", "", "", ""}));
    EXPECT_FALSE(alarms::scrivi_sospesi());
    EXPECT_EQ(alarms::testo_guasto(), data_path() + ": File system di sola lettura");
    EXPECT_EQ(file(), before);
    EXPECT_EQ(alarms::leggi_sospesi().cambi.size(), 1u);

    // Another program adds an appointment meanwhile; then the file takes
    // writes again: the change goes onto the file as it is, once.
    read_only(false);
    Tabella altro = t0;
    altro.allarmi[4] = appointment("D", now_ + 0.5 / 24);
    save(altro);
    ASSERT_TRUE(alarms::scrivi_sospesi());
    EXPECT_EQ(texts(on_file()), (std::vector<std::string>{"D", "B", "C", "", ""}));
    EXPECT_TRUE(rt::look_up(record()).no()) << "not forgotten";
    const rt::Bytes written = file();
    ASSERT_TRUE(alarms::scrivi_sospesi());
    EXPECT_EQ(file(), written);
}

// A snooze, then the snoozed occurrence taken: applied in their order. A
// change whose occurrence another program changed meanwhile is given up, and
// forgotten with the others.
TEST_F(SospesiArchivio, ChangesGoOnInTheirOrderAndAChangedOccurrenceIsGivenUp) {
    save(table());
    const Tabella t0 = on_file();
    read_only(true);
    Appuntamento posticipato = t0.allarmi[1];
    posticipato.scadenza = posticipato.data = now_ + 5 / 24.0;
    ASSERT_TRUE(alarms::affida_cambio({t0.allarmi[1], posticipato, std::nullopt}));
    ASSERT_TRUE(alarms::affida_cambio({posticipato, std::nullopt, std::nullopt}));
    ASSERT_TRUE(alarms::affida_cambio({t0.allarmi[3], std::nullopt, std::nullopt}));
    alarms::LetturaSospesi l;
    EXPECT_EQ(texts(alarms::carica_effettiva(l).tabella),
              (std::vector<std::string>{"B", "", "", "", ""}));
    read_only(false);
    Tabella altro = t0;
    altro.allarmi[3].testo = "C, changed";
    save(altro);
    ASSERT_TRUE(alarms::scrivi_sospesi());
    EXPECT_EQ(texts(on_file()), (std::vector<std::string>{"B", "C, changed", "", "", ""}));
    EXPECT_TRUE(rt::look_up(record()).no());
}

// The record is the data folder's own: another folder made at the same path
// has none; a record that is no record of this folder, or cannot be read, is
// never written over; without a runtime folder none is kept.
TEST_F(SospesiArchivio, TheRecordIsTheDataFoldersOwnAndIsNeverWrittenOverUnread) {
    save(table());
    const Tabella t0 = on_file();
    const Cambio preso{t0.allarmi[1], std::nullopt, std::nullopt};
    ASSERT_TRUE(alarms::affida_cambio(preso));
    const std::string primo = record();
    const rt::Bytes suo = rt::read_file(primo).value_or(rt::Bytes{});

    // The folder gone and made again: another folder, on the same path.
    const std::string dati = fakes_.paths->program_folder();
    std::filesystem::rename(dati, dati + ".old");
    std::filesystem::create_directory(dati);
    EXPECT_NE(record(), primo);
    EXPECT_EQ(alarms::leggi_sospesi().stato, StatoSospesi::Nessuno);

    // That folder's record put at this one's name: refused, left as it is.
    ASSERT_TRUE(rt::write_file_atomic(record(), suo));
    const alarms::LetturaSospesi estranea = alarms::leggi_sospesi();
    EXPECT_EQ(estranea.stato, StatoSospesi::Rifiutati);
    EXPECT_TRUE(estranea.cambi.empty());
    EXPECT_FALSE(alarms::affida_cambio(preso));
    EXPECT_EQ(rt::read_file(record()), suo);
    ASSERT_TRUE(rt::write_file_atomic(record(), std::string("not a record")));
    EXPECT_EQ(alarms::leggi_sospesi().stato, StatoSospesi::Rifiutati);
    EXPECT_FALSE(alarms::affida_cambio(preso));
    EXPECT_EQ(rt::read_file(record()),
              rt::Bytes({'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd'}));
    // Something that cannot be read at its name.
    ASSERT_TRUE(rt::remove_file(record()));
    ASSERT_TRUE(rt::make_folder(record()));
    const alarms::LetturaSospesi cartella = alarms::leggi_sospesi();
    EXPECT_EQ(cartella.stato, StatoSospesi::Illeggibili);
    EXPECT_NE(cartella.errore, 0);
    EXPECT_FALSE(alarms::affida_cambio(preso));

    fakes_.paths->runtime = std::string();
    EXPECT_EQ(alarms::leggi_sospesi().stato, StatoSospesi::NonUsabili);
    EXPECT_EQ(record(), "");
    EXPECT_FALSE(alarms::affida_cambio(preso));
}

}  // namespace
