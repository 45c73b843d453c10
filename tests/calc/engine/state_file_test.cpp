// The main window's records of the state file: layout to the byte, round
// trip, records of other windows kept, a save after another run's keeping
// both runs' changes, bad files refused whole.
#include "calc/engine/state_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

#include "calc/engine/logica/state_records.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"

namespace calc {
namespace {

using rt::Bytes;

constexpr std::size_t kL = stato::kLunghezzaRecord;
constexpr std::size_t kRecordScritti = 2829;  // the highest record the main window writes

// Bytes of record n of a file.
Bytes record(const Bytes& file, std::size_t n, std::size_t quanti) {
    std::size_t inizio = (n - 1) * kL;
    return Bytes(file.begin() + inizio, file.begin() + inizio + quanti);
}

Bytes le_double(double v) {
    Bytes b(8);
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(u >> (8 * i));
    return b;
}

Bytes testo(const char* t) {
    return Bytes(t, t + std::strlen(t));
}

// A state with a distinct value in every variable of the map.
void riempi(Shared& s) {
    s.nuovo_numero = 1;
    s.registro_caricato = 1;
    s.immissione = -1;
    s.formato_sci = 1;
    s.stato = StatoTasti::Fin;
    s.testo_immissione = "12.5";
    s.mantissa = 1.25;
    s.esponente = -3;
    s.cifra = "7";
    s.stack_appoggio = 99.5;
    s.stackx = 1.5;
    s.stacky = -2.25;
    s.stackz = 3e100;
    s.stackt = -4e-100;
    s.stackr = 5;
    s.stacks = 6;
    s.stacku = 7;
    s.stackv = 8;
    s.ult_x = 0.1;
    s.residuo = 1e-12;
    s.periodi = 360;
    s.tasso = 4.5;
    s.val_attuale = 100000;
    s.rata = -506.69;
    s.val_futuro = 0.5;
    for (int n = 0; n <= 21; ++n)
        s.memorie[n] = 1000 + n + 0.5;
    s.decimali = 15;
    s.tasto_ant = 0;
    s.finestra_registri = 1;
    s.finestra_note = 1;
    s.anticipato = 1;
    s.modo_esp = 1;
    s.ritorno_fin = 2;
    s.modo_fin = 1;
    s.modo_cal = 0;
    s.ritorno_cal = 1;
    s.data_errata = 1;
    for (int i = 0; i < 4; ++i) {
        s.giorno[i] = static_cast<std::int16_t>(28 + i);
        s.mese[i] = 1 + i;
        s.anno[i] = 1869 + i;
        s.correzione_mese[i] = 10 + i;
        s.anno_corretto[i] = 1868 + i;
        s.numero_giorno[i] = 682000 + i;
    }
    s.indice_data = 3;
    s.giorni = -45;
    s.modo_tri = 1;
    s.fattore_angolo = M_PI / 180;
    s.radianti = 0;
    for (int n = 0; n <= 600; ++n) {
        s.importi[n] = n * 10.25;
        s.date_movimenti[n] = 1.012000 + n;
        s.giorni_movimenti[n] = -n;
    }
    s.movimento_corrente = 600;
    s.fase_movimento = 1;
    s.codice_errore = 7;
    s.max_movimenti = 600;
    s.tasso_giornaliero = 0.0001;
    const char* didascalie[] = {"finestra", "1.5",      "-3",      "Lun", "31/08/1869",
                                "12",       "1,234.50", "-506.69", "1"};
    for (int n = 0; n < 9; ++n)
        s.didascalie[n] = didascalie[n];
    s.finestra_memorie = 1;
    s.modo_leasing = 1;
    s.canoni_anticipati = 100;
    s.formato_usa = 1;
    s.riservato_impostazioni = 77;
    for (int c = 1; c <= 4; ++c) {
        s.mem_a[c] = 10 + c;
        s.mem_b[c] = 20 + c;
        s.mem_c[c] = 30 + c;
        s.mem_d[c] = 40 + c;
    }
    s.primo_piano = -1;
    s.livello = 10;
    s.nomi_stack = -1;
    for (int j = 0; j < 11; ++j) {
        s.formula_controllata[j] = static_cast<std::int16_t>(-j);
        for (int k = 0; k < 8; ++k) {
            s.caselle_controllate[j][k] = static_cast<std::int16_t>(100 + 8 * j + k);
            s.inferiori_controllati[j][k] = static_cast<std::int16_t>(-100 - 8 * j - k);
        }
    }
    s.colore_display = 65535;
    s.colore_calcolatrice = 11513780;
    s.colore_testo_display = 16711680;
    s.colore_testo_calcolatrice = 8388608;
    s.titolo = "Quorvant";
}

class StateFile : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        reset_shared();
        stato::riservati() = {};
    }
    svc::Fakes fakes;
};

Bytes scritto(const Shared& s, const stato::Riservati& r = {}) {
    rt::RecordBuffer file(kL);
    stato::scrivi(file, s, r);
    return file.take_bytes();
}

TEST_F(StateFile, RecordsToTheByte) {
    Shared s;
    riempi(s);
    Bytes f = scritto(s);
    ASSERT_EQ(f.size(), kRecordScritti * kL);

    EXPECT_EQ(record(f, 1, 2), (Bytes{0x01, 0x00}));  // nuovo_numero
    EXPECT_EQ(record(f, 3, 2), (Bytes{0xFF, 0xFF}));  // immissione -1
    EXPECT_EQ(record(f, 5, 2), (Bytes{0x0C, 0x00}));  // stato 12
    EXPECT_EQ(record(f, 6, 25), testo("12.5                     "));
    EXPECT_EQ(record(f, 9, 4), (Bytes{0x01, 0x00, '7', 0x00}));          // cifra: length, text
    EXPECT_EQ(record(f, 11, 8), (Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));  // stackx 1.5
    EXPECT_EQ(record(f, 13, 8), le_double(-4e-100));                     // stackt
    EXPECT_EQ(record(f, 14, 8), le_double(3e100));                       // stackz
    EXPECT_EQ(record(f, 24, 8), le_double(1000.5));                      // memorie(0)
    EXPECT_EQ(record(f, 34, 8), le_double(1010.5));                      // memorie(10)
    EXPECT_EQ(record(f, 35, 2), (Bytes{0x0F, 0x00}));                    // decimali
    EXPECT_EQ(record(f, 78 + 600, 8), le_double(6150));                  // importi(600)
    EXPECT_EQ(record(f, 1280 + 600, 8), le_double(-600));                // giorni_movimenti(600)
    EXPECT_EQ(record(f, 1893, 25), testo("31/08/1869               "));  // didascalie(4)
    EXPECT_EQ(record(f, 1901, 2), (Bytes{0x01, 0x00}));                  // formato_usa
    EXPECT_EQ(record(f, 1906, 2), (Bytes{77, 0x00}));
    EXPECT_EQ(record(f, 1907, 8), le_double(11));  // mem_a(1)
    EXPECT_EQ(record(f, 1914, 8), le_double(42));  // mem_d(2)
    EXPECT_EQ(record(f, 1916, 2), (Bytes{0x0A, 0x00}));
    // caselle_controllate(10, 7) and inferiori_controllati(0, 0) have records of their own.
    EXPECT_EQ(record(f, 2016, 2), (Bytes{187, 0x00}));
    EXPECT_EQ(record(f, 2742, 2), (Bytes{0x9C, 0xFF}));  // -100
    EXPECT_EQ(record(f, 2829, 2), (Bytes{0x45, 0xFF}));  // -187
    EXPECT_EQ(record(f, 2017, 25), Bytes(25, 0));        // unused
    EXPECT_EQ(record(f, 2102, 25), Bytes(25, 0));
    EXPECT_EQ(record(f, 2103, 4), (Bytes{0x00, 0xFF, 0x7F, 0x47}));  // 65535.0f
    EXPECT_EQ(record(f, 2535, 12),
              (Bytes{0x08, 0x00, 0x08, 0x00, 'Q', 'u', 'o', 'r', 'v', 'a', 'n', 't'}));
    EXPECT_EQ(record(f, 2536, 8), le_double(1011.5));  // memorie(11)
    EXPECT_EQ(record(f, 2546, 8), le_double(1021.5));  // memorie(21)
    // The tool windows' ranges stay untouched in a new file.
    for (std::size_t n : {2107u, 2392u, 2393u, 2440u, 2522u, 2534u, 2547u, 2741u})
        EXPECT_EQ(record(f, n, 25), Bytes(25, 0)) << n;
}

TEST_F(StateFile, TitleTagTakesEightCharacters) {
    Shared s;
    s.titolo = "Quorvant - calcolatrice";
    Bytes f = scritto(s);
    EXPECT_EQ(record(f, 2535, 12),
              (Bytes{0x08, 0x00, 0x08, 0x00, 'Q', 'u', 'o', 'r', 'v', 'a', 'n', 't'}));
}

TEST_F(StateFile, RoundTripRestoresEveryValue) {
    Shared& s = sh();
    riempi(s);
    stato::Riservati r;
    r.r18 = 18.5;
    r.r19 = -19;
    r.r37 = "riservato";
    r.r46 = 46;
    r.r74 = -74;
    r.r1886 = {1.5, 2.5, 3.5};
    Shared atteso = s;
    rt::RecordBuffer file(kL, scritto(s, r));

    reset_shared();
    stato::Riservati letti;
    ASSERT_TRUE(stato::leggi(file, sh(), letti));
    const Shared& l = sh();
    EXPECT_EQ(l.stackx, atteso.stackx);
    EXPECT_EQ(l.stacky, atteso.stacky);
    EXPECT_EQ(l.stackz, atteso.stackz);
    EXPECT_EQ(l.stackt, atteso.stackt);
    EXPECT_EQ(l.stackr, atteso.stackr);
    EXPECT_EQ(l.stacks, atteso.stacks);
    EXPECT_EQ(l.stacku, atteso.stacku);
    EXPECT_EQ(l.stackv, atteso.stackv);
    EXPECT_EQ(l.ult_x, atteso.ult_x);
    EXPECT_EQ(l.stack_appoggio, atteso.stack_appoggio);
    EXPECT_EQ(l.memorie, atteso.memorie);  // 0 to 21
    EXPECT_EQ(l.importi, atteso.importi);
    EXPECT_EQ(l.date_movimenti, atteso.date_movimenti);
    EXPECT_EQ(l.giorni_movimenti, atteso.giorni_movimenti);
    EXPECT_EQ(l.decimali, 15);
    EXPECT_EQ(l.stato, StatoTasti::Fin);
    EXPECT_EQ(l.modo_fin, 1);
    EXPECT_EQ(l.modo_tri, 1);
    EXPECT_EQ(l.formato_sci, 1);
    EXPECT_EQ(l.formato_usa, 1);
    EXPECT_EQ(l.radianti, 0);
    EXPECT_EQ(l.fattore_angolo, atteso.fattore_angolo);
    EXPECT_EQ(l.didascalie, atteso.didascalie);
    EXPECT_EQ(l.testo_immissione, "12.5");
    EXPECT_EQ(l.cifra, "7");
    EXPECT_EQ(l.mantissa, 1.25);
    EXPECT_EQ(l.esponente, -3);
    EXPECT_EQ(l.periodi, 360);
    EXPECT_EQ(l.tasso, 4.5);
    EXPECT_EQ(l.val_attuale, 100000);
    EXPECT_EQ(l.rata, -506.69);
    EXPECT_EQ(l.val_futuro, 0.5);
    EXPECT_EQ(l.residuo, 1e-12);
    EXPECT_EQ(l.giorno, atteso.giorno);
    EXPECT_EQ(l.mese, atteso.mese);
    EXPECT_EQ(l.anno, atteso.anno);
    EXPECT_EQ(l.correzione_mese, atteso.correzione_mese);
    EXPECT_EQ(l.anno_corretto, atteso.anno_corretto);
    EXPECT_EQ(l.numero_giorno, atteso.numero_giorno);
    EXPECT_EQ(l.indice_data, 3);
    EXPECT_EQ(l.giorni, -45);
    EXPECT_EQ(l.movimento_corrente, 600);
    EXPECT_EQ(l.fase_movimento, 1);
    EXPECT_EQ(l.codice_errore, 7);
    EXPECT_EQ(l.tasso_giornaliero, 0.0001);
    EXPECT_EQ(l.canoni_anticipati, 100);
    EXPECT_EQ(l.modo_leasing, 1);
    EXPECT_EQ(l.finestra_registri, 1);
    EXPECT_EQ(l.finestra_note, 1);
    EXPECT_EQ(l.finestra_memorie, 1);
    EXPECT_EQ(l.anticipato, 1);
    EXPECT_EQ(l.tasto_ant, 0);
    EXPECT_EQ(l.ritorno_fin, 2);
    EXPECT_EQ(l.ritorno_cal, 1);
    EXPECT_EQ(l.data_errata, 1);
    EXPECT_EQ(l.immissione, -1);
    EXPECT_EQ(l.nuovo_numero, 1);
    EXPECT_EQ(l.registro_caricato, 1);
    EXPECT_EQ(l.modo_esp, 1);
    EXPECT_EQ(l.riservato_impostazioni, 77);
    EXPECT_EQ(l.primo_piano, -1);
    EXPECT_EQ(l.livello, 10);
    EXPECT_EQ(l.nomi_stack, -1);
    EXPECT_EQ(l.formula_controllata, atteso.formula_controllata);
    EXPECT_EQ(l.caselle_controllate, atteso.caselle_controllate);
    EXPECT_EQ(l.inferiori_controllati, atteso.inferiori_controllati);
    EXPECT_EQ(l.colore_display, 65535);
    EXPECT_EQ(l.colore_calcolatrice, 11513780);
    EXPECT_EQ(l.colore_testo_display, 16711680);
    EXPECT_EQ(l.colore_testo_calcolatrice, 8388608);
    // Quadruple memories keep components 1 and 2 only.
    for (auto m : {&Shared::mem_a, &Shared::mem_b, &Shared::mem_c, &Shared::mem_d}) {
        EXPECT_EQ((l.*m)[1], (atteso.*m)[1]);
        EXPECT_EQ((l.*m)[2], (atteso.*m)[2]);
        EXPECT_EQ((l.*m)[3], 0);
        EXPECT_EQ((l.*m)[4], 0);
    }
    // The reserved records come back as they were.
    EXPECT_EQ(letti.r18, 18.5);
    EXPECT_EQ(letti.r19, -19);
    EXPECT_EQ(letti.r37, "riservato");
    EXPECT_EQ(letti.r46, 46);
    EXPECT_EQ(letti.r74, -74);
    EXPECT_EQ(letti.r1886, (std::array<double, 3>{1.5, 2.5, 3.5}));
    // Rewriting what was read gives the same bytes (the title is not read).
    sh().titolo = "Quorvant";
    EXPECT_EQ(scritto(sh(), letti), file.bytes());
}

TEST_F(StateFile, LabelTextsAreCutToTwentyFiveAndTrimmed) {
    Shared s;
    s.didascalie[0] = "abcdefghijklmnopqrstuvwxyz0123";
    s.didascalie[6] = "  -1.234,50  ";
    s.testo_immissione = "1234567890123456789012345678";
    s.cifra = std::string(30, '9');      // a Text record holds 23 characters
    s.didascalie[3] = "gioved\xC3\xAC";  // one byte in the file
    Bytes f = scritto(s);
    EXPECT_EQ(record(f, 1892, 25), testo("gioved\xEC                  "));
    rt::RecordBuffer file(kL, f);
    Shared l;
    stato::Riservati r;
    ASSERT_TRUE(stato::leggi(file, l, r));
    EXPECT_EQ(l.didascalie[0], "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(l.didascalie[6], "-1.234,50");
    EXPECT_EQ(l.didascalie[3], "gioved\xC3\xAC");
    EXPECT_EQ(l.testo_immissione, "1234567890123456789012345");
    EXPECT_EQ(l.cifra, std::string(23, '9'));
}

TEST_F(StateFile, WritingKeepsTheRecordsOfOtherWindows) {
    // An existing file whose every byte is 0xA5, longer than the main window's records.
    std::string percorso = fakes.paths->program_folder() + "/quorvant.mcd";
    Bytes vecchio(3034 * kL, 0xA5);
    ASSERT_TRUE(rt::write_file_atomic(percorso, vecchio));
    riempi(sh());
    ASSERT_TRUE(stato::salva(fakes.paths->program_folder() + "\\quorvant.mcd"));
    auto f = rt::read_file(percorso);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->size(), vecchio.size());
    for (const auto& i : stato::kIntervalli) {
        if (std::string(i.proprietario) == "Form1") continue;
        for (int n = i.primo; n <= i.ultimo; ++n)
            ASSERT_EQ(record(*f, n, 25), Bytes(25, 0xA5)) << i.proprietario << " " << n;
    }
    // Unused records and the rest of the main window's records stay too.
    EXPECT_EQ(record(*f, 2017, 25), Bytes(25, 0xA5));
    EXPECT_EQ(record(*f, 2524, 25), Bytes(25, 0xA5));
    EXPECT_EQ(record(*f, 2600, 25), Bytes(25, 0xA5));
    Bytes r11 = record(*f, 11, 25);
    EXPECT_EQ(Bytes(r11.begin(), r11.begin() + 8), le_double(1.5));
    EXPECT_EQ(Bytes(r11.begin() + 8, r11.end()), Bytes(17, 0xA5));
    EXPECT_EQ(record(*f, 2742, 2), (Bytes{0x9C, 0xFF}));
}

TEST_F(StateFile, FileRoundTripThroughTheProgramPath) {
    riempi(sh());
    std::string percorso = fakes.paths->program_folder() + "\\quorvant.mcd";
    ASSERT_TRUE(stato::salva(percorso));
    Shared atteso = sh();
    reset_shared();
    ASSERT_TRUE(stato::carica(percorso));
    EXPECT_EQ(sh().importi, atteso.importi);
    EXPECT_EQ(sh().didascalie, atteso.didascalie);
    EXPECT_FALSE(stato::carica(fakes.paths->program_folder() + "\\missing.mcd"));
    // A folder that does not exist cannot be written.
    EXPECT_FALSE(stato::salva(fakes.paths->program_folder() + "\\nowhere\\x.mcd"));
}

// Another run saves the file after this one loaded it. With random values
// this run changes memories and cash flows, the other run other cash flows;
// a fresh load after this run's save holds the changes of both, and the
// values neither changed as they were loaded.
TEST_F(StateFile, ASaveAfterAnotherRunsSaveKeepsTheChangesOfBoth) {
    for (unsigned seme = 1; seme <= 8; ++seme) {
        SCOPED_TRACE(seme);
        std::mt19937 gen(seme);
        std::uniform_real_distribution<double> valore(-1e6, 1e6);
        const std::string percorso =
            fakes.paths->program_folder() + "\\r" + std::to_string(seme) + ".mcd";
        reset_shared();
        riempi(sh());
        ASSERT_TRUE(stato::salva(percorso));
        stato::nuovo_avvio();
        reset_shared();
        ASSERT_TRUE(stato::carica(percorso));
        Shared atteso = sh();

        // The other run: odd cash flows.
        const std::string nativo = rt::native_path(percorso);
        auto bytes = rt::read_file(nativo);
        ASSERT_TRUE(bytes);
        rt::RecordBuffer file(kL, *bytes);
        Shared altro;
        stato::Riservati r;
        ASSERT_TRUE(stato::leggi(file, altro, r));
        for (int k = 0; k < 40; ++k) {
            const int n = 1 + 2 * static_cast<int>(gen() % 300);
            altro.importi[n] = atteso.importi[n] = valore(gen);
        }
        stato::scrivi(file, altro, r);
        ASSERT_TRUE(rt::write_file_atomic(nativo, file.bytes()));

        // This run: memories, the stack and even cash flows.
        for (int k = 0; k < 10; ++k) {
            const int n = static_cast<int>(gen() % 22);
            sh().memorie[n] = atteso.memorie[n] = valore(gen);
            const int m = 2 * static_cast<int>(gen() % 301);
            sh().importi[m] = atteso.importi[m] = valore(gen);
        }
        sh().stackx = atteso.stackx = valore(gen);
        ASSERT_TRUE(stato::salva(percorso));

        reset_shared();
        ASSERT_TRUE(stato::carica(percorso));
        EXPECT_EQ(sh().memorie, atteso.memorie);
        EXPECT_EQ(sh().importi, atteso.importi);
        EXPECT_EQ(sh().stackx, atteso.stackx);
        EXPECT_EQ(sh().stacky, atteso.stacky);
        EXPECT_EQ(sh().didascalie, atteso.didascalie);
        EXPECT_EQ(sh().date_movimenti, atteso.date_movimenti);
    }
}

// After this run loaded the file (1010.5 in memory 10), it is replaced by
// one without a whole state of the main window, or removed. A save that has
// a change (333 in memory 2) writes every main record, so that the file
// loads with this run's state; one without a change leaves a file that is
// there as it is, and writes a removed one again.
TEST_F(StateFile, AFileWithoutAWholeStateGetsEveryRecordOfAChange) {
    struct Caso {
        const char* nome;
        std::optional<Bytes> file;  // none: removed
        bool cambia;
    } casi[] = {
        {"one record", Bytes(kL, 0x01), true},
        {"every byte 0xA5", Bytes(3034 * kL, 0xA5), true},
        {"empty", Bytes{}, true},
        {"removed", std::nullopt, true},
        {"one record, nothing changed", Bytes(kL, 0x01), false},
        {"every byte 0xA5, nothing changed", Bytes(3034 * kL, 0xA5), false},
        {"removed, nothing changed", std::nullopt, false},
    };
    const std::string percorso = fakes.paths->program_folder() + "/quorvant.mcd";
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(rt::remove_file(percorso) || rt::look_up(percorso).no());
        reset_shared();
        riempi(sh());
        ASSERT_TRUE(stato::salva(percorso));
        stato::nuovo_avvio();
        reset_shared();
        ASSERT_TRUE(stato::carica(percorso));
        if (c.file) {
            ASSERT_TRUE(rt::write_file_atomic(percorso, *c.file));
        } else {
            ASSERT_TRUE(rt::remove_file(percorso));
        }
        if (c.cambia) sh().memorie[2] = 333;
        ASSERT_TRUE(stato::salva(percorso));
        if (!c.cambia && c.file) {
            EXPECT_EQ(rt::read_file(percorso), c.file);
            continue;
        }
        reset_shared();
        ASSERT_TRUE(stato::carica(percorso));
        EXPECT_EQ(sh().memorie[10], 1010.5);
        EXPECT_EQ(sh().memorie[2], c.cambia ? 333 : 1002.5);
        EXPECT_EQ(sh().importi[600], 6150);
    }
}

TEST_F(StateFile, OlderFileWithoutTheMovedRecordsReads) {
    Shared s;
    riempi(s);
    Bytes f = scritto(s);
    f.resize(2546 * kL);  // a file that ends with memorie(21)
    rt::RecordBuffer file(kL, f);
    Shared l;
    l.inferiori_controllati[3][3] = 9;
    stato::Riservati r;
    ASSERT_TRUE(stato::leggi(file, l, r));
    EXPECT_EQ(l.memorie[21], 1021.5);
    EXPECT_EQ(l.inferiori_controllati[3][3], 0);
    EXPECT_EQ(l.caselle_controllate[10][7], 187);
}

// Files that must be refused whole: the state stays as it was.
TEST_F(StateFile, BadFilesAreRefusedWhole) {
    Shared buono;
    riempi(buono);
    Bytes valido = scritto(buono);

    struct Caso {
        const char* nome;
        Bytes bytes;
    };
    std::vector<Caso> casi;
    casi.push_back({"empty", {}});
    casi.push_back({"one record", Bytes(valido.begin(), valido.begin() + 25)});
    casi.push_back({"cut in the cash flows", Bytes(valido.begin(), valido.begin() + 1000 * kL)});
    casi.push_back(
        {"cut inside memorie(21)", Bytes(valido.begin(), valido.begin() + 2545 * kL + 7)});
    casi.push_back(
        {"cut inside the moved flags", Bytes(valido.begin(), valido.begin() + 2800 * kL)});
    std::mt19937 gen(12345);
    Bytes caso(valido.size());
    for (auto& b : caso)
        b = static_cast<std::uint8_t>(gen());
    casi.push_back({"random bytes", caso});
    casi.push_back({"all 0xFF", Bytes(valido.size(), 0xFF)});
    casi.push_back({"text", testo("quorvant\r\nnot a state file\r\n")});

    // One value out of its range in an otherwise good file.
    auto con_intero = [&](const char* nome, std::size_t n, std::int16_t v) {
        Bytes b = valido;
        b[(n - 1) * kL] = static_cast<std::uint8_t>(v & 0xFF);
        b[(n - 1) * kL + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
        casi.push_back({nome, b});
    };
    con_intero("stato 14", 5, 14);
    con_intero("stato -1", 5, -1);
    con_intero("decimali 16", 35, 16);
    con_intero("decimali -1", 35, -1);
    con_intero("indice_data 4", 72, 4);
    con_intero("movimento_corrente 601", 1881, 601);
    con_intero("fase_movimento 2", 1882, 2);
    con_intero("codice_errore 52", 1883, 52);
    con_intero("max_movimenti 601", 1884, 601);
    con_intero("livello 11", 1916, 11);
    con_intero("livello -1", 1916, -1);
    con_intero("cifra of 24 characters", 9, 24);
    auto con_double = [&](const char* nome, std::size_t n, double v) {
        Bytes b = valido;
        Bytes d = le_double(v);
        std::copy(d.begin(), d.end(), b.begin() + (n - 1) * kL);
        casi.push_back({nome, b});
    };
    con_double("stackx NaN", 11, std::numeric_limits<double>::quiet_NaN());
    con_double("importi(600) infinite", 678, std::numeric_limits<double>::infinity());
    con_double("memorie(21) -infinite", 2546, -std::numeric_limits<double>::infinity());
    auto con_colore = [&](const char* nome, float v) {
        Bytes b = valido;
        std::memcpy(&b[(2104 - 1) * kL], &v, 4);
        casi.push_back({nome, b});
    };
    con_colore("colour -1", -1);
    con_colore("colour above white", 16777216);
    con_colore("colour NaN", std::numeric_limits<float>::quiet_NaN());

    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Shared s;
        s.stackx = 42;
        s.decimali = 2;
        s.didascalie[0] = "prima";
        stato::Riservati r;
        r.r18 = 1;
        rt::RecordBuffer file(kL, c.bytes);
        EXPECT_FALSE(stato::leggi(file, s, r));
        EXPECT_EQ(s.stackx, 42);
        EXPECT_EQ(s.decimali, 2);
        EXPECT_EQ(s.didascalie[0], "prima");
        EXPECT_EQ(s.importi[1], 0);
        EXPECT_EQ(r.r18, 1);
    }
    // The unmodified file reads.
    Shared s;
    stato::Riservati r;
    EXPECT_TRUE(stato::leggi(rt::RecordBuffer(kL, valido), s, r));

    // State 13 (Ric before the yearly-rate key of FIN mode) is transient: a
    // file that kept it loads in FIN mode's state 12.
    Bytes tredici = valido;
    tredici[4 * kL] = 13;
    tredici[4 * kL + 1] = 0;
    Shared t;
    EXPECT_TRUE(stato::leggi(rt::RecordBuffer(kL, tredici), t, r));
    EXPECT_EQ(t.stato, StatoTasti::Fin);
}

// Values the keys produce load again; an advance count the keys refuse
// reads as 0 and keeps the rest of the file.
TEST_F(StateFile, ValuesTheKeysWriteLoadAgain) {
    Shared scritto;
    scritto.stackx = 42;
    rt::RecordBuffer file(kL);
    stato::scrivi(file, scritto, stato::Riservati{});
    const Bytes valido = file.bytes();
    struct Caso {
        const char* nome;
        std::size_t record;
        std::int16_t valore, letto;
        int (*campo)(const Shared&);  // the loaded value as stored
    };
    const auto chiave = [](const Shared& s) { return numero_stato(s.stato); };
    const auto canoni = [](const Shared& s) -> int { return s.canoni_anticipati; };
    const Caso casi[] = {
        {"stato 13 (FIN recall) loads as FIN", 5, 13, 12, chiave},
        {"canoni_anticipati 100", 1900, 100, 100, canoni},
        {"canoni_anticipati -3", 1900, -3, 0, canoni},
        {"canoni_anticipati 101", 1900, 101, 0, canoni},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Bytes b = valido;
        b[(c.record - 1) * kL] = static_cast<std::uint8_t>(c.valore & 0xFF);
        b[(c.record - 1) * kL + 1] = static_cast<std::uint8_t>((c.valore >> 8) & 0xFF);
        Shared s;
        stato::Riservati r;
        ASSERT_TRUE(stato::leggi(rt::RecordBuffer(kL, b), s, r));
        EXPECT_EQ(c.campo(s), c.letto);
        EXPECT_EQ(s.stackx, 42);
    }
}

TEST_F(StateFile, RangesOfEveryWindow) {
    // The moved ranges: no record serves two owners, and the main window's
    // arrays end where the map says.
    auto owner = [](int n) -> std::string {
        for (const auto& i : stato::kIntervalli)
            if (n >= i.primo && n <= i.ultimo) return i.proprietario;
        return "";
    };
    EXPECT_EQ(owner(stato::kCaselleControllate + 8 * 10 + 7), "Form1");
    EXPECT_EQ(owner(2016 + 1), "");
    EXPECT_EQ(owner(stato::kInferioriControllati), "Form1");
    EXPECT_EQ(owner(stato::kInferioriControllati + 87), "Form1");
    EXPECT_EQ(owner(2392), "Form6");
    EXPECT_EQ(owner(2393), "Form6");
    EXPECT_EQ(owner(stato::kFlagsMatrici), "Form5");
    EXPECT_EQ(owner(stato::kFlagsMatrici + 1), "Form5");
    EXPECT_EQ(owner(2537), "Form1");
    EXPECT_EQ(owner(2537 + stato::kSpostamentoTriangoli), "Form29");
    EXPECT_EQ(owner(2741 + stato::kSpostamentoTriangoli), "Form29");
    EXPECT_EQ(owner(2534), "Form30");
    EXPECT_EQ(owner(2107), "Form31");
    EXPECT_EQ(owner(2521), "Form36");
    EXPECT_EQ(owner(2524), "");
}

}  // namespace
}  // namespace calc
