// The shared state and the common helpers.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/shared.h"
#include "calc/units/tabelle.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/file_lists.h"
#include "platform/ui/form.h"

namespace calc {
namespace {

// Checks the shared state and the common helpers. These are start sizes and field widths,
// fixed-width text, colour rounding, key sounds and the Windows directory. They also cover file
// lookups, what is seen after the data folder is swapped for a link, the always-on-top switch,
// recording program lines, opening documents, random numbers, help files and language offsets.
// Each test starts from freshly installed fake services and a reset application and shared state.
// Sounds, beeps, shell openings and help openings are read back from the fakes, and touch creates
// a one-character file at a path.
class Spine : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
    }
    void TearDown() override { ui::app().reset(); }
    svc::Fakes fakes;
};

void touch(const std::string& path) {
    std::ofstream(path) << "x";
}

TEST_F(Spine, StartValuesAndWidths) {
    Shared& s = sh();
    EXPECT_EQ(s.memorie.size(), 22u);
    EXPECT_EQ(s.importi.size(), 601u);
    EXPECT_EQ(s.valori_for.size(), 101u);
    EXPECT_EQ(s.caselle.size(), 11u);
    EXPECT_EQ(s.caselle[10].size(), 8u);
    EXPECT_EQ(s.formule.size(), 12u);
    static_assert(sizeof(s.decimali) == 2 && sizeof(s.offset_lingua) == 4);
    static_assert(sizeof(s.linee_tape) == 4 && sizeof(s.stackx) == 8);
    EXPECT_EQ(s.linea_tape.str(), std::string(112, ' '));
    EXPECT_EQ(s.linea_programma.str(), std::string(30, ' '));
    s.stackx = 5;
    s.linea_programma = "tasto_click(3)";
    // reset_shared restores start values, not just zeros: stackx goes back to 0 and the program
    // line back to 30 spaces.
    reset_shared();
    EXPECT_EQ(sh().stackx, 0);
    EXPECT_EQ(sh().linea_programma.str(), std::string(30, ' '));
}

TEST_F(Spine, FixedTextPadsAndCuts) {
    FixedText<5> t;
    // FixedText<N> always holds N characters: shorter text is padded with spaces and longer text
    // is cut.
    t = "ab";
    EXPECT_EQ(t.str(), "ab   ");
    t = "abcdefg";
    EXPECT_EQ(t.str(), "abcde");
    FixedText<28> cella("x");
    EXPECT_EQ(cella.str().size(), 28u);
}

TEST_F(Spine, ColoursAsRgbNumbers) {
    // rgb rounds to a whole number, with halves going to the even neighbour: 2.5 gives 2 and 3.5
    // gives 4.
    EXPECT_EQ(rgb(11513780.0f), 11513780);
    EXPECT_EQ(rgb(2.5f), 2);
    EXPECT_EQ(rgb(3.5f), 4);
}

TEST_F(Spine, KeySoundsByMode) {
    std::string folder = fakes.paths->windows_folder();
    struct Case {
        std::int16_t mode;
        std::size_t played;
        int beeps;
    } cases[] = {{0, 0, 0}, {1, 2, 0}, {2, 0, 2}, {3, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        fakes.sound->played.clear();
        fakes.sound->beeps = 0;
        sh().modo_suono = c.mode;
        suono_tasto();
        suono_numero();
        EXPECT_EQ(fakes.sound->played.size(), c.played);
        EXPECT_EQ(fakes.sound->beeps, c.beeps);
    }
    sh().modo_suono = 1;
    fakes.sound->played.clear();
    suono_tasto();
    suono_numero();
    ASSERT_EQ(fakes.sound->played.size(), 2u);
    // suono_tasto plays tasto.wav and suono_numero plays numero.wav, both from the Windows
    // directory.
    EXPECT_EQ(fakes.sound->played[0], folder + "/tasto.wav");
    EXPECT_EQ(fakes.sound->played[1], folder + "/numero.wav");
}

// A paths service whose Windows directory is not usable.
class BadWindowsFolder : public svc::FakePaths {
  public:
    using FakePaths::FakePaths;
    // Returns answer in place of a real folder, so each unusable reply can be tried.
    std::string windows_folder() override { return answer; }
    std::string answer;
};

TEST_F(Spine, WindowsDirectoryIsNeverEmptyNorARoot) {
    EXPECT_EQ(dir_windows(), fakes.paths->windows_folder());
    // The replies are empty, a root written with one or two slashes, and a lone backslash. For
    // each, dir_windows must still give an existing folder that is not only separators and has no
    // trailing slash.
    for (const char* answer : {"", "/", "//", "\\"}) {
        SCOPED_TRACE(answer);
        auto bad = std::make_shared<BadWindowsFolder>(fakes.paths->root);
        bad->answer = answer;
        // The registry copies the installed fakes with only the paths service swapped, and is
        // installed for dir_windows to use.
        auto registry = svc::fakes_registry(fakes);
        registry.paths = bad;
        svc::install(registry);
        std::string folder = dir_windows();
        EXPECT_FALSE(folder.empty());
        EXPECT_NE(folder.find_first_not_of("/\\"), std::string::npos);
        EXPECT_NE(folder.back(), '/');
        EXPECT_TRUE(rt::folder_exists(folder));
    }
}

TEST_F(Spine, LookingForAFileTellsAFileNothingOrNoAnswer) {
    using F = rt::Answer::Is;
    std::string folder = fakes.paths->program_folder();
    touch(folder + "/prog.pra");
    touch(folder + "/.hidden");
    std::filesystem::create_directories(folder + "/cartella");
    touch(folder + "/file");
    // A match whose kind cannot be told: a link that leads to itself.
    std::filesystem::create_directories(folder + "/anello");
    // The link is named x.jpg and leads to x.jpg in its own folder, so following it loops.
    std::filesystem::create_symlink("x.jpg", folder + "/anello/x.jpg");
    const struct {
        std::string nome;
        F trovato;
    } casi[] = {
        {"/prog.pra", F::yes},          {"\\prog.pra", F::yes}, {"\\.hidden", F::yes},
        {"\\cartella", F::unknown},     {"\\prog.prb", F::no},  {"\\*.pra", F::yes},
        {"\\prog.pr?", F::yes},         {"\\*.prg", F::no},     {"\\.hid*", F::yes},
        {"\\nowhere\\*.pra", F::no},    {"\\file\\x", F::no},   {"\\file\\*.pra", F::no},
        {"/anello\\*.jpg", F::unknown},
    };
    // cerca_file accepts either separator and * or ? patterns. A match gives yes and no match
    // gives no, as does a path that runs through a plain file. A match whose kind cannot be told,
    // such as the folder itself or the looping link, gives unknown.
    for (const auto& c : casi)
        EXPECT_EQ(cerca_file(folder + c.nome).is, c.trovato) << c.nome;
    // Naming a folder gives unknown, with EISDIR in error.
    EXPECT_EQ(cerca_file(folder + "\\cartella").error, EISDIR);
}

// The data folder held open (a stand-in in a shared place), removed, and
// another's folder put at its name through a link: nothing of that folder
// is found, listed or offered, whatever looks (a file by its name or by a
// pattern, the tables' list, a window's list of files and folders).
TEST_F(Spine, InAHeldFolderReplacedByALinkNothingOfTheOthersIsSeen) {
    namespace fs = std::filesystem;
    using F = rt::Answer::Is;
    const std::string folder = fakes.paths->program_folder();
    const std::string theirs = fakes.paths->root + "/theirs";
    fs::create_directories(theirs + "/sub");
    for (const char* name : {"/prog.pra", "/misure.vmc", "/foto.jpg"})
        touch(theirs + name);
    // hold_folder keeps the program folder by the descriptor from an O_PATH open. Release gives it
    // back when the test ends, even when an ASSERT leaves early.
    const int held =
        rt::hold_folder(folder, ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct Release {
        int n;
        ~Release() { rt::release_folder(n); }
    } release{held};
    touch(folder + "/prog.pra");
    // While the folder is still the real one, the hold does not hide its files.
    EXPECT_EQ(cerca_file(folder + "\\*.pra").is, F::yes);  // held, and seen

    // The real folder is removed and a link to the other folder takes its name; the held
    // descriptor still refers to the removed folder.
    fs::remove_all(folder);
    fs::create_directory_symlink(theirs, folder);
    // No name or pattern may give yes through the link, even though each one exists in the other
    // folder.
    for (const char* nome : {"\\prog.pra", "\\*.pra", "\\*.vmc", "\\sub"})
        EXPECT_NE(cerca_file(folder + nome).is, F::yes) << nome;
    EXPECT_EQ(misure::file_tabelle(folder), std::vector<std::string>{});
    ui::Control files(nullptr, ui::Kind::FileList, "File1", -1, nullptr);
    ui::Control folders(nullptr, ui::Kind::DirList, "Dir1", -1, nullptr);
    // A file list with pattern *.*, pointed at the folder, must list nothing.
    ui::set_files_pattern(files, "*.*");
    ui::set_files_folder(files, folder);
    EXPECT_EQ(files.list_count(), 0);
    ui::set_folder(folders, folder);
    // Directory list entries can carry leading spaces, so these are stripped before comparing with
    // sub.
    for (int i = 0; i < folders.list_count(); ++i) {
        std::string entry = folders.list(i);
        entry.erase(0, entry.find_first_not_of(' '));
        EXPECT_NE(entry, "sub");
    }
    // fs::remove takes away the link itself, not the folder it leads to.
    fs::remove(folder);
}

TEST_F(Spine, AlwaysOnTopActsOnTheNamedWindow) {
    ui::Form f("Form1");
    sh().finestra_primo_piano = &f;
    // in_primo_piano and non_in_primo_piano act on whatever window sh().finestra_primo_piano
    // names.
    in_primo_piano();
    EXPECT_TRUE(f.topmost());
    non_in_primo_piano();
    EXPECT_FALSE(f.topmost());
    sh().finestra_primo_piano = nullptr;
    in_primo_piano();  // no window: nothing happens
}

// A main window that keeps the lines it is given instead of writing them
// to the program files.
class PrincipaleCheRegistra : public Form1 {
  public:
    // Collects each program line it is asked to insert, trimmed, in place of writing it to the
    // program files.
    void inserisci() override { linee.push_back(rt::trim(sh().linea_programma.str())); }
    std::vector<std::string> linee;
};

TEST_F(Spine, RecordOrRunRecordsOnlyWhileAProgramIsWritten) {
    Shared& s = sh();
    s.decimali = 2;
    s.max_movimenti = 600;
    s.lingua = "it";
    s.cartella_foto = "\\foto1";
    auto& f = ui::app().form<PrincipaleCheRegistra>();
    // A line one byte past the limit of 5.
    const std::string lunga = "abcdef";
    struct Caso {
        const char* nome;
        std::int16_t scrittura;
        int variante;  // 0 one line, 1 a line with a limit, 2 lines built on demand
        std::string linea;
        bool registrato;
        std::vector<std::string> linee;
        int bip;
        int costruite;
    };
    // Lines are recorded, and true returned, only while modo_scrittura is -1. A line over its
    // limit is still reported as recorded but is not inserted, and it gives one beep. The builder
    // runs once, only when writing, and its lines are inserted in order.
    const Caso casi[] = {
        {"running: one line", 0, 0, "x()", false, {}, 0, 0},
        {"running: limited line", 0, 1, lunga, false, {}, 0, 0},
        {"running: built lines are never built", 0, 2, "", false, {}, 0, 0},
        {"writing: one line", -1, 0, "x()", true, {"x()"}, 0, 0},
        {"writing: line within the limit", -1, 1, "abcde", true, {"abcde"}, 0, 0},
        {"writing: line past the limit beeps, not cut", -1, 1, lunga, true, {}, 1, 0},
        {"writing: built lines in order", -1, 2, "", true, {"p(2)", "a", "b"}, 0, 1},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        f.linee.clear();
        fakes.sound->beeps = 0;
        sh().modo_scrittura = k.scrittura;
        int costruite = 0;
        bool registrato = false;
        if (k.variante == 0) registrato = registra_in_scrittura(k.linea);
        if (k.variante == 1) registrato = registra_in_scrittura(k.linea, 5);
        if (k.variante == 2)
            registrato = registra_in_scrittura([&] {
                ++costruite;
                return std::vector<std::string>{"p(2)", "a", "b"};
            });
        EXPECT_EQ(registrato, k.registrato);
        EXPECT_EQ(f.linee, k.linee);
        EXPECT_EQ(fakes.sound->beeps, k.bip);
        EXPECT_EQ(costruite, k.costruite);
    }
}

TEST_F(Spine, OpenDocumentThroughTheShellWithOneArgument) {
    apri_documento(nullptr, "mailto:someone@example.org");
    ASSERT_EQ(fakes.shell->opened.size(), 1u);
    EXPECT_EQ(fakes.shell->opened[0], "mailto:someone@example.org");
    // With the shell refusing, apri_documento still passes the document on and raises nothing.
    fakes.shell->answer = false;  // a failure is swallowed
    apri_documento(nullptr, "/no/such/document.txt");
    EXPECT_EQ(fakes.shell->opened.size(), 2u);
}

TEST_F(Spine, RandomNumbersInTheirRange) {
    struct Case {
        std::int16_t hi, lo;
        float r;
        std::int16_t expected;
    } cases[] = {
        {5, 5, 0.0f, 5},
        {5, 5, 0.99f, 5},
        {6, 1, 0.0f, 1},
        {6, 1, 0.5f, 4},
        {6, 1, 0.999f, 6},
        {-1, -10, 0.0f, -10},
        {32767, -32768, 0.999999f, 32767},
        {32767, -32768, 0.0f, -32768},
    };
    // The cases fit lo + floor(r × (hi − lo + 1)). For example, 1 to 6 with r 0.5 gives 1 + 3 = 4,
    // and the full 16-bit range with 0.999999 gives −32768 + 65535 = 32767.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " r=" << c.r);
        fakes.random->values.push_back(c.r);
        std::int16_t hi = c.hi, lo = c.lo;
        EXPECT_EQ(numero_casuale(hi, lo), c.expected);
        // The bounds go in as variables and must come back unchanged.
        EXPECT_EQ(hi, c.hi);
        EXPECT_EQ(lo, c.lo);
    }
    // Seeded once, at the first call: draws in a quick loop differ.
    EXPECT_EQ(fakes.random->seeds.size(), 1u);
}

TEST_F(Spine, RandomResultOutsideTheIntegerRangeIsError6) {
    // A generator whose single-precision draw rounded up to 1.
    fakes.random->values.push_back(1.0f);
    // By the same rule, r = 1 gives 32767 + floor(1 × 1) = 32768, one past the largest 16-bit
    // value.
    std::int16_t hi = 32767, lo = 32767;
    try {
        numero_casuale(hi, lo);
        FAIL() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST_F(Spine, HelpFileByLanguage) {
    struct Case {
        const char* lingua;
        const char* file;
    } cases[] = {{"it", "Quorvant.hlp"}, {"It", "Quorvant.hlp"}, {"en", "Quorv_en.hlp"},
                 {"En", "Quorv_en.hlp"}, {"de", "Quorv_en.hlp"}, {"es", "Quorv_en.hlp"},
                 {"Es", "Quorv_en.hlp"}, {"fr", nullptr},        {"", nullptr},
                 {"IT", nullptr}};
    // Codes match in lower case or with a capital initial, such as it or It, but not in all
    // capitals. de and es share the English file, while IT, fr and empty open no help file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lingua);
        fakes.help->opened.clear();
        sh().lingua = c.lingua;
        apri_guida();
        if (c.file) {
            ASSERT_EQ(fakes.help->opened.size(), 1u);
            EXPECT_EQ(fakes.help->opened[0], c.file);
        } else {
            EXPECT_TRUE(fakes.help->opened.empty());
        }
    }
}

TEST_F(Spine, LanguageOffsetsOnlyForKnownCodes) {
    EXPECT_EQ(offset_di_lingua("it"), 0);
    EXPECT_EQ(offset_di_lingua("en"), 200);
    EXPECT_EQ(offset_di_lingua("de"), 400);
    EXPECT_EQ(offset_di_lingua("es"), 600);
    // Unknown codes, and known ones in another case, get offset 0, as Italian does.
    EXPECT_EQ(offset_di_lingua("fr"), 0);
    EXPECT_EQ(offset_di_lingua("En"), 0);
    // testo reads a numbered text under the current offset: 4000 under 200 gives the English word,
    // and 4025 under 0 gives the Italian message.
    sh().offset_lingua = 200;
    EXPECT_EQ(testo(4000), "Error");
    sh().offset_lingua = 0;
    EXPECT_EQ(testo(4025), "Impossibile aprire il file!");
}

}  // namespace
}  // namespace calc
