// The photo album: counting a folder's photos (.jpg and .bmp, a gap, an
// unreadable picture, an empty folder), the fall-back to photo 1, the slide
// show on the virtual clock and the interval kept in the settings file.
#include "calc/engine/logica/album.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"
#include "tests/support/calcolatrice_prova.h"

namespace calc {
namespace {

// Rules ---------------------------------------------------------------------

struct Cartella {
    // Paths that exist in the pretend folder, and the subset of those that fail to load as a
    // picture.
    std::set<std::string> file, illeggibili;
    // Builds the album's view of the folder from two lookups: whether a path exists, and whether
    // it loads. The lambdas capture this, so the Cartella must outlive every Foto taken from it.
    album::Foto foto() const {
        return {[this](const std::string& p) { return file.count(p) != 0; },
                [this](const std::string& p) { return illeggibili.count(p) == 0; }};
    }
};

// Uses the same program folder and photo folder that the counting test passes to album, so the set
// entries match exactly the paths album probes.
std::string nome(int n, const char* estensione) {
    return album::percorso_foto("/prog", "\\foto2", n, estensione);
}

TEST(AlbumRules, PhotoFilesAreNamedFromFolderAndNumber) {
    // Traced: "/p/q" + "\\foto3" + "\\quorfot" + "12" + ".jpg". The second case shows that a
    // trailing '/' on the program folder is dropped before the backslashes are added.
    EXPECT_EQ(album::percorso_foto("/p/q", "\\foto3", 12, ".jpg"), "/p/q\\foto3\\quorfot12.jpg");
    EXPECT_EQ(album::percorso_foto("/p/q/", "\\foto1", 1, ".bmp"), "/p/q\\foto1\\quorfot1.bmp");
}

// conta_foto stops at the first number that has neither kind of file, and it never answers less
// than 1. ultima_foto answers 0 when photo 1 is absent. file_foto answers "" when no readable file
// exists for the number asked.
TEST(AlbumRules, CountingAndChoosingTheFile) {
    struct Caso {
        const char* cosa;
        std::set<std::string> file, illeggibili;
        int conteggio, ultima;
        std::string foto1, foto2;
    };
    // First case: 1, 2 and 3 exist and 4 is missing, so the count is 3 and photo 5 is never
    // reached. An unreadable photo 2 still counts, though file_foto finds nothing for it. With
    // photo 1 missing, photo 2 is still found by its own number.
    const Caso casi[] = {
        {"jpg and bmp mixed, a gap after 3",
         {nome(1, ".jpg"), nome(2, ".bmp"), nome(3, ".jpg"), nome(5, ".jpg")},
         {},
         3,
         3,
         nome(1, ".jpg"),
         nome(2, ".bmp")},
        {"empty folder", {}, {}, 1, 0, "", ""},
        {"both kinds of one number: the jpg first",
         {nome(1, ".jpg"), nome(1, ".bmp")},
         {},
         1,
         1,
         nome(1, ".jpg"),
         ""},
        {"an unreadable jpg gives way to its bmp; an unreadable photo still counts",
         {nome(1, ".jpg"), nome(1, ".bmp"), nome(2, ".jpg")},
         {nome(1, ".jpg"), nome(2, ".jpg")},
         2,
         2,
         nome(1, ".bmp"),
         ""},
        {"photo 1 missing", {nome(2, ".jpg")}, {}, 1, 0, "", nome(2, ".jpg")},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.cosa);
        // A fresh folder for each case, so no case sees another's files.
        Cartella c{k.file, k.illeggibili};
        EXPECT_EQ(album::conta_foto(c.foto(), "/prog", "\\foto2"), k.conteggio);
        EXPECT_EQ(album::ultima_foto(c.foto(), "/prog", "\\foto2"), k.ultima);
        EXPECT_EQ(album::file_foto(c.foto(), "/prog", "\\foto2", 1), k.foto1);
        EXPECT_EQ(album::file_foto(c.foto(), "/prog", "\\foto2", 2), k.foto2);
    }
}

TEST(AlbumRules, SlideStepsIntervalsAndTheirEntries) {
    // Steps advance by one and wrap from the last photo to 1, so with a single photo the answer
    // stays 1.
    EXPECT_EQ(album::foto_successiva(1, 3), 2);
    EXPECT_EQ(album::foto_successiva(2, 3), 3);
    EXPECT_EQ(album::foto_successiva(3, 3), 1);
    EXPECT_EQ(album::foto_successiva(1, 1), 1);
    // Entries: "30" is the thirteenth; numbers the list lacks take "10".
    struct {
        int secondi, voce;
    } voci[] = {{1, 0}, {10, 9}, {15, 10}, {30, 12}, {60, 15}, {12, 9}, {0, 9}, {65, 9}, {-3, 9}};
    for (auto v : voci)
        EXPECT_EQ(album::voce_intervallo(v.secondi), v.voce) << v.secondi;
    struct {
        double secondi;
        int ms;
    } tempi[] = {{1, 1000}, {30, 30000}, {60, 60000}, {0, 1000}, {-5, 1000}, {0.5, 1000}};
    for (auto t : tempi)
        EXPECT_EQ(album::intervallo_ms(t.secondi), t.ms) << t.secondi;
}

// The window -----------------------------------------------------------------

class Album : public prova::AvvioCalcolatrice {
  protected:
    // Writes photo `file` into folder `cartella`; a readable one loads as a picture.
    std::string foto(int cartella, const std::string& file, bool leggibile = true) {
        // A real folder on disk under the fake program folder, with '/' separators.
        std::string dir = fakes.paths->program_folder() + "/foto" + std::to_string(cartella);
        std::filesystem::create_directories(dir);
        std::string percorso = dir + "/" + file;
        EXPECT_TRUE(rt::write_file_atomic(percorso, std::string_view("picture")));
        // Registering a size is what makes the file load as a picture. Without it the file exists
        // but cannot be shown, which is how the tests build an unreadable photo.
        if (leggibile) fakes.pictures->sizes[percorso] = {40, 60};
        return percorso;
    }
    // Ends in '/', so a file name appended to it gives the exact path Image1 is expected to show.
    std::string cartella(int n) {
        return fakes.paths->program_folder() + "/foto" + std::to_string(n) + "/";
    }
    // The 27th 34-byte record of the settings file, at bytes 26*34 up to 27*34. It is empty if the
    // file is missing or shorter than 27 records.
    std::string record27() {
        auto bytes = rt::read_file(fakes.paths->windows_folder() + "/zi98d.dmc");
        EXPECT_TRUE(bytes);
        if (!bytes || bytes->size() < 27 * 34) return {};
        return std::string(bytes->begin() + 26 * 34, bytes->begin() + 27 * 34);
    }
    void apri(Form1& f) {
        // The result box is on the formula panel; the area opens from it.
        ui::app().dispatch([&] { f.risultat_DblClick(); });
    }
    std::string immagine(Form1& f) { return f.c("Image1").picture(); }
};

TEST_F(Album, OpeningCountsTheFolderAndStepsThroughItsPhotos) {
    foto(1, "quorfot1.jpg");
    foto(1, "quorfot2.bmp");
    foto(1, "quorfot3.jpg");
    foto(1, "quorfot5.jpg");
    Form1& f = avvia();
    apri(f);
    for (const char* nome : {"Image1", "VScroll1", "Frame3", "Command4", "Command7"})
        EXPECT_TRUE(f.c(nome).visible()) << nome;
    EXPECT_FALSE(f.c("Frame2").visible());
    EXPECT_FALSE(f.c("Image2").visible());
    // Open, the picture sits at 1120; closed, it is back at 11120.
    EXPECT_EQ(f.c("Image1").top(), 1120);
    ui::Control& barra = f.c("VScroll1");
    // Three positions, because photo 5 lies beyond the gap.
    EXPECT_EQ(barra.max, 3);
    ui::app().dispatch([&] { barra.set_value(2); });
    EXPECT_EQ(immagine(f), cartella(1) + "quorfot2.bmp");
    EXPECT_EQ(f.c("Command4").caption(), "2");
    EXPECT_EQ(sh().numero_foto, 2);
    ui::app().dispatch([&] { barra.set_value(3); });
    EXPECT_EQ(immagine(f), cartella(1) + "quorfot3.jpg");
    // The last photo and the first from the window's background.
    ui::app().dispatch([&] { barra.set_value(1); });
    // From photo 1, a single click on the background jumps to the last photo, 3, and moves the bar
    // and the caption with it.
    ui::app().dispatch([&] { f.Form_Click(); });
    EXPECT_EQ(immagine(f), cartella(1) + "quorfot3.jpg");
    EXPECT_EQ(barra.value(), 3);
    EXPECT_EQ(f.c("Command4").caption(), "3");
    // A double click on the background returns to photo 1.
    ui::app().dispatch([&] { f.Form_DblClick(); });
    EXPECT_EQ(immagine(f), cartella(1) + "quorfot1.jpg");
    EXPECT_EQ(barra.value(), 1);
    // Clicking the picture closes the area.
    ui::app().dispatch([&] { f.c("Image1").click(); });
    EXPECT_TRUE(f.c("Frame2").visible());
    for (const char* nome : {"Image1", "VScroll1", "Frame3", "Command4", "Command7", "Image2"})
        EXPECT_FALSE(f.c(nome).visible()) << nome;
    EXPECT_EQ(f.c("Image1").top(), 11120);
}

TEST_F(Album, MissingUnreadableAndEmptyFallBackToPhotoOneOrNothing) {
    foto(2, "quorfot1.bmp");
    foto(2, "quorfot2.jpg", false);  // not a picture
    foto(2, "quorfot3.jpg");
    Form1& f = avvia();
    apri(f);
    // Option 1 selects folder "\\foto2", and option 3 below selects "\\foto4".
    ui::app().dispatch([&] { f.c("Option1", 1).click(); });
    EXPECT_EQ(sh().cartella_foto, "\\foto2");
    ui::Control& barra = f.c("VScroll1");
    // The unreadable photo 2 still takes a position.
    EXPECT_EQ(barra.max, 3);
    ui::app().dispatch([&] { barra.set_value(3); });
    EXPECT_EQ(immagine(f), cartella(2) + "quorfot3.jpg");
    ui::app().dispatch([&] { barra.set_value(2); });
    // Choosing the unreadable photo 2 shows photo 1 instead. The bar, the stored number and the
    // caption all fall back to 1 with it.
    EXPECT_EQ(immagine(f), cartella(2) + "quorfot1.bmp");
    EXPECT_EQ(barra.value(), 1);
    EXPECT_EQ(sh().numero_foto, 1);
    EXPECT_EQ(f.c("Command4").caption(), "1");

    // Photo 3 chosen, then a folder with one photo: the number becomes 1.
    foto(4, "quorfot1.jpg");
    ui::app().dispatch([&] { barra.set_value(3); });
    ui::app().dispatch([&] { f.c("Option1", 3).click(); });
    // Photo 3 was chosen, but the new folder has one photo, so the number is brought down to 1
    // rather than kept at 3.
    EXPECT_EQ(barra.max, 1);
    EXPECT_EQ(sh().numero_foto, 1);
    EXPECT_EQ(immagine(f), cartella(4) + "quorfot1.jpg");

    // An empty folder: one position and no picture; neither background click finds one.
    ui::app().dispatch([&] { f.c("Option1", 5).click(); });
    // An empty folder still gets one position, as conta_foto never answers 0.
    EXPECT_EQ(barra.max, 1);
    EXPECT_EQ(immagine(f), "");
    ui::app().dispatch([&] { f.Form_Click(); });
    ui::app().dispatch([&] { f.Form_DblClick(); });
    EXPECT_EQ(immagine(f), "");
    EXPECT_EQ(sh().numero_foto, 1);
}

TEST_F(Album, TheSlideShowWrapsOnTheVirtualClockAndKeepsItsMarkAcrossClosing) {
    foto(1, "quorfot1.jpg");
    foto(1, "quorfot2.bmp");
    foto(1, "quorfot3.jpg");
    const std::string segno = fakes.paths->install_folder() + "/resources/diapositive.bmp";
    std::filesystem::create_directories(fakes.paths->install_folder() + "/resources");
    ASSERT_TRUE(rt::write_file_atomic(segno, std::string_view("mark")));
    Form1& f = avvia();
    EXPECT_EQ(f.c("Image2").picture(), segno);
    // Set before opening, so Combo1 shows entry "30" and the timer gets intervallo_ms(30) = 30000.
    sh().secondi_diapositive = 30;
    apri(f);
    ui::app().dispatch([&] { f.c("Command4").click(); });
    EXPECT_TRUE(f.c("Image2").visible());
    EXPECT_TRUE(f.c("Combo1").visible());
    EXPECT_EQ(f.c("Combo1").text(), "30");
    EXPECT_EQ(f.c("Timer3").interval(), 30000);
    std::vector<std::string> viste;
    // Each round advances 29999 ms and then 1 more, so each change is taken at exactly 30000 ms.
    // Starting from photo 1, the four changes show 2, 3, 1 (the wrap) and 2.
    for (int i = 0; i < 4; ++i) {
        ui::app().advance(29999);
        EXPECT_EQ(viste.size(), static_cast<size_t>(i));
        ui::app().advance(1);
        viste.push_back(immagine(f));
    }
    EXPECT_EQ(viste, (std::vector<std::string>{
                         cartella(1) + "quorfot2.bmp", cartella(1) + "quorfot3.jpg",
                         cartella(1) + "quorfot1.jpg", cartella(1) + "quorfot2.bmp"}));
    EXPECT_EQ(sh().numero_foto, 2);
    EXPECT_EQ(f.c("Command4").caption(), "2");

    // Closed and opened again while it runs: the mark and the list come back.
    ui::app().dispatch([&] { f.c("Image1").click(); });
    EXPECT_FALSE(f.c("Image2").visible());
    apri(f);
    EXPECT_TRUE(f.c("Image2").visible());
    EXPECT_TRUE(f.c("Combo1").visible());

    // A shorter interval chosen from the list; stopping hides mark and list.
    ui::app().dispatch([&] { f.c("Combo1").user_select(0); });
    EXPECT_EQ(f.c("Timer3").interval(), 1000);
    ui::app().dispatch([&] { f.c("Command4").click(); });
    EXPECT_FALSE(f.c("Image2").visible());
    EXPECT_FALSE(f.c("Combo1").visible());
    EXPECT_FALSE(f.c("Timer3").enabled());
    std::string ferma = immagine(f);
    // Five intervals of 1000 ms pass with the show stopped, and the picture does not change.
    ui::app().advance(5000);
    EXPECT_EQ(immagine(f), ferma);
}

TEST_F(Album, SheepKeySwapsTheAreaAndBackWithoutTheMarkWhenStopped) {
    foto(1, "quorfot1.jpg");
    Form1& f = avvia();
    apri(f);
    // Command7 toggles the sheep mode between -1 and 0, with its caption naming the other mode.
    ui::app().dispatch([&] { f.c("Command7").click(); });
    EXPECT_EQ(sh().modo_pecore, -1);
    EXPECT_EQ(f.c("Command7").caption(), "Photos");
    for (const char* nome : {"Label2", "Label3", "Label4", "Label5", "Command8"})
        EXPECT_TRUE(f.c(nome).visible()) << nome;
    for (const char* nome : {"Image1", "VScroll1", "Frame3", "Command4", "Image2"})
        EXPECT_FALSE(f.c(nome).visible()) << nome;
    ui::app().dispatch([&] { f.c("Command7").click(); });
    EXPECT_EQ(sh().modo_pecore, 0);
    EXPECT_EQ(f.c("Command7").caption(), "Sheep");
    for (const char* nome : {"Image1", "VScroll1", "Frame3", "Command4"})
        EXPECT_TRUE(f.c(nome).visible()) << nome;
    // The mark stays hidden on return because no slide show is running.
    EXPECT_FALSE(f.c("Image2").visible());
    EXPECT_FALSE(f.c("Command8").visible());

    // A double click on the background leaves the game and closes the area.
    ui::app().dispatch([&] { f.c("Command7").click(); });
    // The background double click, made while the game is on, both leaves the game and closes the
    // area.
    ui::app().dispatch([&] { f.Form_DblClick(); });
    EXPECT_EQ(sh().modo_pecore, 0);
    EXPECT_TRUE(f.c("Frame2").visible());
    EXPECT_FALSE(f.c("Label2").visible());
    EXPECT_EQ(f.c("Command7").caption(), "Sheep");
}

TEST_F(Album, TheStoredIntervalSurvivesRestartsUnchanged) {
    Form1& f = avvia();
    EXPECT_EQ(f.c("Combo1").text(), "10");
    // Entry 12 is "30", matching voce_intervallo(30).
    ui::app().dispatch([&] { f.c("Combo1").set_list_index(12); });  // "30"
    esci(f);
    const std::string trenta = record27();
    ASSERT_FALSE(trenta.empty());
    // Two restarts, each reading 30 and writing it back at exit. The record must stay byte for
    // byte as the first exit wrote it.
    for (int giro = 0; giro < 2; ++giro) {
        Form1& g = avvia();
        EXPECT_EQ(sh().secondi_diapositive, 30);
        EXPECT_EQ(g.c("Combo1").text(), "30");
        esci(g);
        EXPECT_EQ(record27(), trenta);
    }
}

TEST_F(Album, AStartCopiesMissingPhotoFoldersAndKeepsTheUsersOwn) {
    auto scrivi = [](const std::string& percorso, std::string_view testo) {
        std::filesystem::create_directories(std::filesystem::path(percorso).parent_path());
        ASSERT_TRUE(rt::write_file_atomic(percorso, testo));
    };
    const std::string risorse = fakes.paths->install_folder() + "/resources/";
    scrivi(risorse + "foto1/quorfot1.jpg", "shipped 1");
    scrivi(risorse + "foto1/quorfot2.bmp", "shipped 2");
    scrivi(risorse + "foto2/quorfot1.jpg", "shipped");
    // Folder 2 already exists with the user's own file, so the shipped copy must not replace it.
    scrivi(cartella(2) + "quorfot1.jpg", "mine");
    Form1& f = avvia();
    EXPECT_EQ(rt::read_file(cartella(1) + "quorfot1.jpg"),
              rt::read_file(risorse + "foto1/quorfot1.jpg"));
    EXPECT_EQ(rt::read_file(cartella(1) + "quorfot2.bmp"),
              rt::read_file(risorse + "foto1/quorfot2.bmp"));
    EXPECT_EQ(rt::read_file(cartella(2) + "quorfot1.jpg"), rt::Bytes({'m', 'i', 'n', 'e'}));
    // No shipped folder 3 exists, so none is created.
    EXPECT_FALSE(std::filesystem::exists(cartella(3)));
    // A user who emptied a folder keeps it empty.
    std::filesystem::remove(cartella(1) + "quorfot2.bmp");
    esci(f);
    avvia();
    EXPECT_FALSE(std::filesystem::exists(cartella(1) + "quorfot2.bmp"));
}

}  // namespace
}  // namespace calc
