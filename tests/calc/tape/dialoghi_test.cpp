// The open and save dialogs driven as a user drives them: folders changed by
// clicks, a new folder through the input box, files clicked, SALVA and
// CARICA, the overwrite question, ANNULLA and the Delete key; what they
// leave on the tape and, in writing mode, in the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/form3.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/registri.h"
#include "calc/engine/shared.h"
#include "calc/tape/dialoghi_file.h"
#include "calc/tape/form37.h"
#include "calc/tape/form7.h"
#include "calc/tape/form8.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/units/form9.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "platform/ui/file_lists.h"
#include "tests/calc/tape/programmi_fixture.h"

namespace calc {
namespace {

class Dialoghi : public test::ProgrammiFissi {
  protected:
    // Names in the program folder, or absolute paths.
    std::string file(const std::string& nome) {
        auto b = rt::read_file(nome[0] == '/' ? nome : cartella + "/" + nome);
        return b ? std::string(b->begin(), b->end()) : std::string("<missing>");
    }
    void scrivi_file(const std::string& nome, const std::string& dati) {
        ASSERT_TRUE(rt::write_file_atomic(nome[0] == '/' ? nome : cartella + "/" + nome, dati));
    }
    void premi_r() { f->c("Registratore").click(); }
    // The files of the program folder whose names start with `inizio`, with
    // their bytes.
    std::map<std::string, std::string> file_di(const std::string& inizio) {
        std::map<std::string, std::string> m;
        for (const auto& e : std::filesystem::directory_iterator(cartella)) {
            const std::string n = e.path().filename().string();
            if (e.is_regular_file() && n.starts_with(inizio)) m[n] = file(n);
        }
        return m;
    }
    // A program of one line in the program view.
    void una_linea() {
        if (sh().vista_programma != -1) t->c("prog").click();
        sh().modo_scrittura = -1;
        sh().linea_programma = "tasto_click(1)";
        f->inserisci();
        sh().modo_scrittura = 0;
    }
    // Writes `n` operation lines through the main window's hook.
    void operazioni(int n, int da = 1) {
        for (int i = da; i < da + n; ++i) {
            sh().testo_tape = "op " + std::to_string(i);
            sh().stackx = i;
            f->formatta2_singolo();
        }
    }
    // Raw program lines from line `da`.
    std::vector<std::string> linee(std::int64_t da = 0) {
        std::vector<std::string> v;
        for (std::int64_t k = da; k < static_cast<std::int64_t>(sh().numero_linee); ++k)
            v.push_back(rt::trim(file_programmi().pra.leggi(32 + k)));
        return v;
    }
    // Picks the file of that name in a file list as a person does.
    static void scegli(ui::Control& lista, const std::string& nome) {
        for (int i = 0; i < lista.list_count(); ++i) {
            if (lista.list(i) == nome) {
                lista.user_select(i);
                return;
            }
        }
        FAIL() << "no file " << nome << " in " << lista.path;
    }
    static std::vector<std::string> voci(const ui::Control& lista) {
        std::vector<std::string> v;
        for (int i = 0; i < lista.list_count(); ++i)
            v.push_back(lista.list(i));
        return v;
    }
    // Opens a folder entry of a folder list by its shown name.
    static void apri_cartella(ui::Control& cartelle, const std::string& nome) {
        for (int i = 0; i < cartelle.list_count(); ++i) {
            if (rt::trim(cartelle.list(i)) == nome) {
                cartelle.user_select(i);
                return;
            }
        }
        FAIL() << "no folder " << nome << " under " << cartelle.path;
    }
};

// A saved program file of `n` lines ("tasto_click(k)") with its count and
// subprogram table.
std::string programma_salvato(int n) {
    auto record = [](std::string t) {
        t.resize(30, ' ');
        return t;
    };
    std::string dati = record(std::to_string(n));
    for (int r = 2; r <= 31; ++r)
        dati += record(r <= 19 ? "33000" : "");
    for (int k = 0; k < n; ++k)
        dati += record("tasto_click(" + std::to_string(k) + ")");
    return dati;
}

TEST_F(Dialoghi, ATapeSavedFromTheTapeWindowLoadsBackWhole) {
    premi_r();
    operazioni(3);
    t->c("Salva").click();
    Form8* d = ui::app().loaded_form<Form8>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->visible());
    EXPECT_EQ(d->caption(), "Salva");
    EXPECT_EQ(d->c("File1").pattern, "*.rgs");
    EXPECT_EQ(d->c("Dir1").path, cartella);
    EXPECT_FALSE(d->c("salva").enabled());
    d->c("Text1").user_text("nastro");
    EXPECT_TRUE(d->c("salva").enabled());
    d->c("salva").click();
    EXPECT_FALSE(ui::app().is_loaded<Form8>());
    EXPECT_EQ(sh().apertura_da_tape, 0);
    const std::string salvato = file("nastro.rgs");
    EXPECT_EQ(salvato, file("tape.rg1"));
    EXPECT_EQ(testi_tape().back(), "SALVA TAPE");

    // More lines go to the tape only; the saved copy stays.
    operazioni(2, 4);
    EXPECT_EQ(file("nastro.rgs"), salvato);

    t->c("Carica").click();
    Form7* a = ui::app().loaded_form<Form7>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->caption(), "Carica");
    EXPECT_EQ(voci(a->c("File1")), std::vector<std::string>{"nastro.rgs"});
    scegli(a->c("File1"), "nastro.rgs");
    const std::string percorso = cartella + "/nastro.rgs";
    EXPECT_EQ(sh().testo_lungo, percorso);
    a->c("carica").click();
    EXPECT_FALSE(ui::app().is_loaded<Form7>());
    // The loaded tape is the saved one: its last line is the SALVA line.
    EXPECT_EQ(file("tape.rg1"), salvato);
    EXPECT_EQ(testi_tape().back(), "SALVA TAPE");
    EXPECT_EQ(file_tape().conteggio(), 5);
    EXPECT_EQ(rt::trim(t->c("Label9", 0).caption()), "SALVA TAPE");
}

// The Tape's load of a saved tape that cannot be read, and its save into a
// folder that is not there: each says which file and why, the dialog stays
// open and the tape stays as it was.
TEST_F(Dialoghi, ATapeThatCannotBeReadOrWrittenIsNamedWithWhy) {
    premi_r();
    operazioni(2);
    // The tape off: its file must stay byte for byte.
    premi_r();
    ASSERT_NE(sh().tape_acceso, -1);
    const std::string nastro = file("tape.rg1");
    scrivi_file("nastro.rgs", nastro);
    const std::string illeggibile = cartella + "/nastro.rgs";
    rt::file_faults().unreadable = [illeggibile](const std::string& p) { return p == illeggibile; };
    t->c("Carica").click();
    Form7& a = *ui::app().loaded_form<Form7>();
    scegli(a.c("File1"), "nastro.rgs");
    fakes.dialogs->answers.push_back(1);
    a.c("carica").click();
    rt::file_faults() = {};
    EXPECT_EQ(fakes.dialogs->shown.back(),
              "Impossibile aprire il file!\r\n" + illeggibile + "\r\nAutorizzazione negata");
    EXPECT_TRUE(ui::app().is_loaded<Form7>());
    EXPECT_EQ(file("tape.rg1"), nastro);
    a.c("annulla").click();

    t->c("Salva").click();
    Form8& d = *ui::app().loaded_form<Form8>();
    d.c("Text1").user_text("nodir/x");
    fakes.dialogs->answers.push_back(1);
    d.c("salva").click();
    EXPECT_EQ(fakes.dialogs->shown.back(),
              "Impossibile aprire il file!\r\n" + cartella + "/nodir/x.rgs\r\nFile non trovato");
    EXPECT_TRUE(ui::app().is_loaded<Form8>());
    EXPECT_FALSE(std::filesystem::exists(cartella + "/nodir"));
}

TEST_F(Dialoghi, AFileClickWritesTheFullPathToTheTapeInPiecesOf24) {
    premi_r();
    scrivi_file("un_nome_abbastanza_lungo.rgs", "1");
    t->c("Carica").click();
    Form7& a = *ui::app().loaded_form<Form7>();
    const std::int64_t prima = file_tape().conteggio();
    scegli(a.c("File1"), "un_nome_abbastanza_lungo.rgs");
    const std::string p = cartella + "/un_nome_abbastanza_lungo.rgs";
    std::vector<std::string> attesi;
    for (std::size_t i = 0; i < p.size(); i += 24)
        attesi.push_back(rt::trim(p.substr(i, 24)));
    EXPECT_EQ(testi_tape(prima + 2), attesi);
    // The label breaks a long path after 35 characters.
    EXPECT_EQ(a.c("Label1").caption(), p.size() < 36 ? p : p.substr(0, 35) + "\r\n" + p.substr(35));

    // The save dialogs write the clicked file's full path the same way.
    a.c("annulla").click();
    t->c("Salva").click();
    Form8& s = *ui::app().loaded_form<Form8>();
    const std::int64_t dopo = file_tape().conteggio();
    scegli(s.c("File1"), "un_nome_abbastanza_lungo.rgs");
    EXPECT_EQ(s.c("Text1").text(), "un_nome_abbastanza_lungo.rgs");
    EXPECT_EQ(s.c("Label1").caption(), cartella + "/");
    EXPECT_EQ(testi_tape(dopo + 2), attesi);
}

TEST_F(Dialoghi, FoldersChangeByClicksANewFolderAndUp) {
    t->c("Salva").click();
    Form8& d = *ui::app().loaded_form<Form8>();
    fakes.dialogs->inputs.push_back(std::string("cartella nuova"));
    d.c("Image2").click();
    ASSERT_FALSE(fakes.dialogs->shown.empty());
    EXPECT_EQ(fakes.dialogs->shown.back(), "Nome");
    const std::string nuova = cartella + "/cartella nuova";
    struct stat st {};
    ASSERT_EQ(::stat(nuova.c_str(), &st), 0);
    EXPECT_EQ(d.c("Dir1").path, nuova);
    EXPECT_EQ(d.c("File1").path, nuova);
    EXPECT_EQ(d.c("Label1").caption(), nuova + "/");

    // An empty answer or a cancel does nothing; a name that exists is refused.
    fakes.dialogs->inputs.push_back(std::string(""));
    d.c("Image2").click();
    fakes.dialogs->inputs.push_back(std::nullopt);
    d.c("Image2").click();
    EXPECT_EQ(d.c("Dir1").path, nuova);
    d.c("Image1").click();  // up
    EXPECT_EQ(d.c("Dir1").path, cartella);
    EXPECT_EQ(d.c("Label1").caption(), cartella + "/");
    fakes.dialogs->inputs.push_back(std::string("cartella nuova"));
    fakes.dialogs->answers.push_back(1);
    d.c("Image2").click();
    EXPECT_EQ(fakes.dialogs->shown.back(),
              "Impossibile aprire il file!\r\n" + nuova + "\r\nAl suo posto c'\u00e8 una cartella");
    EXPECT_EQ(d.c("Dir1").path, cartella);

    // A click on a folder entry opens it; the tape saves into it.
    premi_r();
    apri_cartella(d.c("Dir1"), "cartella nuova");
    EXPECT_EQ(d.c("Dir1").path, nuova);
    d.c("Text1").user_text("dentro.RGS");
    d.c("salva").click();
    EXPECT_EQ(file(nuova + "/dentro.RGS"), file("tape.rg1"));
    EXPECT_EQ(file(nuova + "/dentro.RGS.rgs"), "<missing>");
}

// A name there is replaced only when the user says so, a hidden one (".x")
// as any other.
TEST_F(Dialoghi, OverwriteAsksAndNoWritesNothing) {
    premi_r();
    operazioni(2);
    for (const std::string nome : {"vecchio", ".vecchio"}) {
        scrivi_file(nome + ".rgs", "vecchio");
        struct Caso {
            int risposta;
            bool scritto;
        } casi[] = {{7, false}, {6, true}};
        for (const Caso& c : casi) {
            t->c("Salva").click();
            Form8& d = *ui::app().loaded_form<Form8>();
            d.c("Text1").user_text(nome);
            const int bip = fakes.sound->beeps;
            fakes.dialogs->answers.push_back(c.risposta);
            d.c("salva").click();
            EXPECT_EQ(fakes.sound->beeps, bip + 1) << nome;
            EXPECT_EQ(fakes.dialogs->shown.back(), "Il file esiste.\r\nVuoi sovrascriverlo?")
                << nome;
            if (c.scritto) {
                EXPECT_FALSE(ui::app().is_loaded<Form8>());
                EXPECT_EQ(file(nome + ".rgs").substr(0, 112), file("tape.rg1").substr(0, 112));
            } else {
                EXPECT_EQ(file(nome + ".rgs"), "vecchio") << nome;
                ASSERT_TRUE(ui::app().is_loaded<Form8>());
                EXPECT_TRUE(d.visible());  // shown again for another name
                d.c("annulla").click();
                EXPECT_EQ(testi_tape().back(), "ANNULLA");
            }
        }
    }
}

// The state's save dialog asks before it writes over a file, whatever its
// name: answered No, the file keeps its bytes.
// The name as typed, and the file it names (a backslash is a folder's).
TEST_F(Dialoghi, SavingTheStateOverAnyNameAsksFirst) {
    std::filesystem::create_directory(cartella + "/a");
    const std::pair<std::string, std::string> nomi[] = {
        {"x", "x.95d"}, {".x", ".x.95d"}, {"a\\b", "a/b.95d"}};
    for (const auto& coppia : nomi) {
        const std::string& nome = coppia.first;
        const std::string& sul_disco = coppia.second;
        const std::string vecchio(47525, 'v');
        scrivi_file(sul_disco, vecchio);
        fakes.dialogs->shown.clear();
        ui::app().modal_script = [&](ui::Form& d) {
            d.c("Text1").user_text(nome);
            fakes.dialogs->answers.push_back(7);
            d.c("salva").click();
            EXPECT_TRUE(d.visible()) << nome;
            d.c("annulla").click();
        };
        f->c("salva").click();
        ASSERT_FALSE(fakes.dialogs->shown.empty()) << nome;
        EXPECT_EQ(fakes.dialogs->shown.back(), "Il file esiste.\r\nVuoi sovrascriverlo?") << nome;
        EXPECT_TRUE(file(sul_disco) == vecchio) << nome;
    }
}

TEST_F(Dialoghi, ASavedProgramWithItsCommentLoadsBackAndEndsWriting) {
    t->c("prog").click();
    sh().modo_scrittura = -1;
    for (const char* l : {"tasto_click(1)", "entra_click(0)", "tasto_click(3)"}) {
        sh().linea_programma = l;
        f->inserisci();
    }
    sh().modo_scrittura = 0;
    scrivi_file("prog.txt", "il commento\r\n");
    const std::string pra = file("prog.pra"), prb = file("prog.prb");

    t->c("Salva").click();
    Form8& d = *ui::app().loaded_form<Form8>();
    EXPECT_EQ(d.c("File1").pattern, "*.prg");
    d.c("Text1").user_text("mio");
    d.c("salva").click();
    EXPECT_EQ(file("mio.prg"), pra);
    EXPECT_EQ(file("mio.pr1"), prb);
    EXPECT_EQ(file("mio.txt"), "il commento\r\n");

    // Another program, then the saved one back; writing mode ends on Carica.
    t->cancella_programma();
    ASSERT_EQ(sh().numero_linee, 0);
    rt::remove_file(cartella + "/prog.txt");
    sh().modo_scrittura = -1;
    stato_tape().scrittura_attiva = -1;
    t->c("Carica").click();
    EXPECT_EQ(sh().modo_scrittura, 0);
    EXPECT_EQ(stato_tape().scrittura_attiva, 0);
    EXPECT_EQ(t->c("inizia").caption(), "Scrivi");
    Form7& a = *ui::app().loaded_form<Form7>();
    EXPECT_EQ(voci(a.c("File1")), std::vector<std::string>{"mio.prg"});
    scegli(a.c("File1"), "mio.prg");
    a.c("carica").click();
    EXPECT_FALSE(ui::app().is_loaded<Form7>());
    EXPECT_EQ(file("prog.pra"), pra);
    EXPECT_EQ(file("prog.prb"), prb);
    EXPECT_EQ(file("prog.txt"), "il commento\r\n");
    EXPECT_EQ(sh().numero_linee, 3);
    EXPECT_EQ(linee(),
              (std::vector<std::string>{"tasto_click(1)", "entra_click(0)", "tasto_click(3)"}));

    // Saving again over it without a comment asks about the whole set and
    // removes the old comment.
    rt::remove_file(cartella + "/prog.txt");
    t->c("Salva").click();
    Form8& d2 = *ui::app().loaded_form<Form8>();
    d2.c("Text1").user_text("mio.PRG");
    fakes.dialogs->answers.push_back(6);
    d2.c("salva").click();
    EXPECT_TRUE(fakes.dialogs->answers.empty());  // the overwrite question was asked
    EXPECT_EQ(fakes.dialogs->shown.back(),
              "Questi file esistono e verranno sovrascritti:\r\n    mio.prg\r\n    mio.pr1\r\n"
              "Questo file verrà cancellato:\r\n    mio.txt\r\nVuoi salvare?");
    EXPECT_EQ(file("mio.txt"), "<missing>");
    EXPECT_EQ(file("mio.PRG.prg"), "<missing>");
    EXPECT_EQ(file("mio.PRG"), "<missing>");
}

// The program save names in its question every file of its set that is
// there (X.prg, X.pr1, X.txt), and whether it writes it over or removes it
// (the comment's file, when the program has no comment): the user's
// nota.txt, which the Notes window also saves, and a hidden name's. No keeps
// every file byte for byte and the dialog open; Yes writes the set.
TEST_F(Dialoghi, AProgramSaveNamesEveryFileItWritesOverOrRemoves) {
    una_linea();
    const std::string pra = file("prog.pra"), prb = file("prog.prb");
    struct Caso {
        const char* nome;
        const char* commento;  // the program's, nullptr for none
        std::vector<std::string> presenti;
        std::string domanda;  // empty: none asked
    } casi[] = {
        {"nota",
         nullptr,
         {"nota.txt"},
         "Questo file verrà cancellato:\r\n    nota.txt\r\nVuoi salvare?"},
        {".q", nullptr, {".q.txt"}, "Questo file verrà cancellato:\r\n    .q.txt\r\nVuoi salvare?"},
        {"nota",
         "il commento\r\n",
         {"nota.txt"},
         "Questo file esiste e verrà sovrascritto:\r\n    nota.txt\r\nVuoi salvare?"},
        {"mezzo",
         nullptr,
         {"mezzo.pr1"},
         "Questo file esiste e verrà sovrascritto:\r\n    mezzo.pr1\r\nVuoi salvare?"},
        {"mio",
         "il commento\r\n",
         {"mio.prg", "mio.pr1", "mio.txt"},
         "Questi file esistono e verranno sovrascritti:\r\n    mio.prg\r\n    mio.pr1\r\n    "
         "mio.txt\r\n"
         "Vuoi salvare?"},
        {"mio",
         nullptr,
         {"mio.prg", "mio.pr1", "mio.txt"},
         "Questi file esistono e verranno sovrascritti:\r\n    mio.prg\r\n    mio.pr1\r\n"
         "Questo file verrà cancellato:\r\n    mio.txt\r\nVuoi salvare?"},
        {"solo", nullptr, {"solo.prg"}, "Il file esiste.\r\nVuoi sovrascriverlo?"},
        {"nuovo", nullptr, {}, ""},
    };
    for (const Caso& c : casi) {
        for (const int risposta : {7, 6}) {
            if (c.domanda.empty() && risposta == 7) continue;
            SCOPED_TRACE(std::string(c.nome) + (c.commento ? " with a comment" : "") +
                         (risposta == 6 ? ", Yes" : ", No"));
            const std::string base = std::string(c.nome) + ".";
            for (const char* e : {"prg", "pr1", "txt"})
                rt::remove_file(cartella + "/" + base + e);
            for (const std::string& n : c.presenti)
                scrivi_file(n, std::string(500, 'u'));  // the user's
            if (c.commento)
                scrivi_file("prog.txt", c.commento);
            else
                rt::remove_file(cartella + "/prog.txt");
            const auto prima = file_di(base);
            fakes.dialogs->shown.clear();
            t->c("Salva").click();
            Form8& d = *ui::app().loaded_form<Form8>();
            d.c("Text1").user_text(c.nome);
            if (!c.domanda.empty()) fakes.dialogs->answers.push_back(risposta);
            d.c("salva").click();
            EXPECT_EQ(fakes.dialogs->shown, c.domanda.empty()
                                                ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.domanda});
            if (risposta == 7) {
                EXPECT_EQ(file_di(base), prima);
                ASSERT_TRUE(ui::app().is_loaded<Form8>());
                EXPECT_TRUE(d.visible());
                d.c("annulla").click();
                continue;
            }
            EXPECT_FALSE(ui::app().is_loaded<Form8>());
            std::map<std::string, std::string> attesi{{base + "prg", pra}, {base + "pr1", prb}};
            if (c.commento) attesi[base + "txt"] = c.commento;
            EXPECT_EQ(file_di(base), attesi);
        }
    }
}

// A file put at a name of the set while the question is open (another
// calculator, the user elsewhere) is not written over on the yes given for
// the others: 4025 names it, the dialog stays, every file keeps its bytes.
TEST_F(Dialoghi, AFileThatCameWhileTheQuestionWasOpenIsNotWrittenOver) {
    una_linea();
    rt::remove_file(cartella + "/prog.txt");
    scrivi_file("x.prg", "vecchio prg");
    fakes.dialogs->while_open = [this](const std::string&) {
        scrivi_file("x.txt", std::string(500, 'u'));
    };
    t->c("Salva").click();
    Form8& d = *ui::app().loaded_form<Form8>();
    d.c("Text1").user_text("x");
    fakes.dialogs->answers = {6, 1};
    d.c("salva").click();
    fakes.dialogs->while_open = nullptr;
    EXPECT_EQ(fakes.dialogs->shown,
              (std::vector<std::string>{
                  "Il file esiste.\r\nVuoi sovrascriverlo?",
                  "Impossibile aprire il file!\r\n" + cartella + "/x.txt\r\nFile già esistente"}));
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(file_di("x."), (std::map<std::string, std::string>{
                                 {"x.prg", "vecchio prg"}, {"x.txt", std::string(500, 'u')}}));
}

// Every save of the calculator with files of the same name of every kind
// beside it (a program's set, a tape, formulas and their flags, a text, a
// state, a table): its question names each file the save writes over or
// removes, with the named file there and without it; No keeps every file
// byte for byte, and Yes changes those named and no other.
TEST_F(Dialoghi, EverySaveNamesTheFilesItChangesAndChangesNoOther) {
    registri::esegui_passi_avvio();
    una_linea();
    rt::remove_file(cartella + "/prog.txt");
    Form3& note = ui::app().form<Form3>();
    note.c("Note").set_text("appunto");
    // Each save: the dialog opened and "x" typed, SALVA clicked; on No the
    // dialog left with ANNULLA.
    const auto dal_dialogo = [this](const std::function<Form8&()>& apri, int risposta) {
        Form8& d = apri();
        d.c("Text1").user_text("x");
        fakes.dialogs->answers.push_back(risposta);
        d.c("salva").click();
        if (ui::app().is_loaded<Form8>() && d.visible()) d.c("annulla").click();
    };
    const auto formule = [](const char* ultimo) -> Form8& {
        Form8& d = ui::app().form<Form8>();
        d.modello("*.fml");
        d.modo_formule();
        d.c("Text2").set_text("0");
        d.c("Text3").set_text(ultimo);
        return d;
    };
    const auto modale = [this](ui::Control& tasto, int risposta) {
        ui::app().modal_script = [&, risposta](ui::Form& d) {
            d.c("Text1").user_text("x");
            fakes.dialogs->answers.push_back(risposta);
            d.c("salva").click();
            if (d.visible()) d.c("annulla").click();
        };
        tasto.click();
        ui::app().modal_script = nullptr;
    };
    struct Salvataggio {
        const char* tipo;
        std::function<void(int risposta)> salva;
        std::vector<std::string> cambiati;         // by a yes, the named file first
        std::string con_tutti, senza_il_nominato;  // the questions
    } salvataggi[] = {
        {"program",
         [&](int r) {
             if (sh().vista_programma != -1) t->c("prog").click();
             dal_dialogo(
                 [&]() -> Form8& {
                     t->c("Salva").click();
                     return *ui::app().loaded_form<Form8>();
                 },
                 r);
         },
         {"x.prg", "x.pr1", "x.txt"},
         "Questi file esistono e verranno sovrascritti:\r\n    x.prg\r\n    x.pr1\r\n"
         "Questo file verrà cancellato:\r\n    x.txt\r\nVuoi salvare?",
         "Questo file esiste e verrà sovrascritto:\r\n    x.pr1\r\n"
         "Questo file verrà cancellato:\r\n    x.txt\r\nVuoi salvare?"},
        {"tape",
         [&](int r) {
             if (sh().vista_programma == -1) t->c("prog").click();
             dal_dialogo(
                 [&]() -> Form8& {
                     t->c("Salva").click();
                     return *ui::app().loaded_form<Form8>();
                 },
                 r);
         },
         {"x.rgs"},
         "Il file esiste.\r\nVuoi sovrascriverlo?",
         ""},
        {"formulas of one level",
         [&](int r) { dal_dialogo([&]() -> Form8& { return formule("0"); }, r); },
         {"x.fml", "x.fm1"},
         "Questi file esistono e verranno sovrascritti:\r\n    x.fml\r\n    x.fm1\r\nVuoi salvare?",
         "Questo file esiste e verrà sovrascritto:\r\n    x.fm1\r\nVuoi salvare?"},
        {"formulas of a range",
         [&](int r) { dal_dialogo([&]() -> Form8& { return formule("10"); }, r); },
         {"x(11).fml", "x(11).fm1"},
         "Questi file esistono e verranno sovrascritti:\r\n    x(11).fml\r\n    x(11).fm1\r\nVuoi "
         "salvare?",
         "Questo file esiste e verrà sovrascritto:\r\n    x(11).fm1\r\nVuoi salvare?"},
        // The text takes the name of a saved program's comment.
        {"notes",
         [&](int r) { modale(note.c("salva"), r); },
         {"x.txt"},
         "Questo file esiste e verrà sovrascritto:\r\n    x.txt\r\n"
         "Il file diventerà il commento del programma:\r\n    x.prg\r\nVuoi salvare?",
         "Il file diventerà il commento del programma:\r\n    x.prg\r\nVuoi salvare?"},
        {"state",
         [&](int r) { modale(f->c("salva"), r); },
         {"x.95d"},
         "Il file esiste.\r\nVuoi sovrascriverlo?",
         ""},
        {"user table",
         [&](int r) { modale(ui::app().form<Form10>().c("command1", 2), r); },
         {"x.vmc"},
         "Il file esiste.\nVuoi sovrascriverlo?",
         ""},
    };
    const std::vector<std::string> tutti = {"x.prg", "x.pr1", "x.txt",     "x.rgs",
                                            "x.fml", "x.fm1", "x(11).fml", "x(11).fm1",
                                            "x.95d", "x.vmc", "x.pdf"};
    for (const Salvataggio& sv : salvataggi) {
        for (const bool con_il_nominato : {true, false}) {
            const std::string& domanda = con_il_nominato ? sv.con_tutti : sv.senza_il_nominato;
            for (const int risposta : {7, 6}) {
                if (domanda.empty() && risposta == 7) continue;
                SCOPED_TRACE(std::string(sv.tipo) + (con_il_nominato ? "" : ", named file absent") +
                             (risposta == 6 ? ", Yes" : ", No"));
                for (const auto& [n, dati] : file_di("x"))
                    rt::remove_file(cartella + "/" + n);
                for (const std::string& n : tutti)
                    if (con_il_nominato || n != sv.cambiati.front())
                        scrivi_file(n, "dell'utente: " + n);
                const auto prima = file_di("x");
                fakes.dialogs->shown.clear();
                fakes.dialogs->answers.clear();
                sv.salva(domanda.empty() ? 6 : risposta);
                fakes.dialogs->answers.clear();
                EXPECT_EQ(fakes.dialogs->shown, domanda.empty()
                                                    ? std::vector<std::string>{}
                                                    : std::vector<std::string>{domanda});
                const auto dopo = file_di("x");
                std::vector<std::string> cambiati;
                for (const std::string& n : tutti) {
                    const auto a = prima.find(n), b = dopo.find(n);
                    const bool uguale = (a == prima.end()) == (b == dopo.end()) &&
                                        (a == prima.end() || a->second == b->second);
                    if (!uguale) cambiati.push_back(n);
                }
                std::vector<std::string> attesi =
                    risposta == 7 ? std::vector<std::string>{} : sv.cambiati;
                std::sort(attesi.begin(), attesi.end());
                std::sort(cambiati.begin(), cambiati.end());
                EXPECT_EQ(cambiati, attesi);
                for (const auto& [n, dati] : dopo)
                    EXPECT_TRUE(std::find(tutti.begin(), tutti.end(), n) != tutti.end()) << n;
            }
        }
    }
    scelta_file_tabella() = [](bool) { return std::optional<std::string>(); };
    scelta_file_note() = [](bool) { return std::optional<std::string>(); };
}

// A file that comes at a save's name after the save looked there is never
// written over: where no file was there (no question), one another program
// puts there just as the new file goes in; where the user said yes to a file,
// another file put in its place while the question was open. The save stops,
// 4025 names the file with "File già esistente", and the file that came
// keeps its bytes.
TEST_F(Dialoghi, AFileThatCameAfterTheLookIsNeverWrittenOver) {
    registri::esegui_passi_avvio();
    una_linea();
    rt::remove_file(cartella + "/prog.txt");
    Form3& note = ui::app().form<Form3>();
    note.c("Note").set_text("appunto");
    const auto dal_dialogo = [](const std::function<Form8&()>& apri) {
        Form8& d = apri();
        d.c("Text1").user_text("x");
        d.c("salva").click();
        if (ui::app().is_loaded<Form8>() && d.visible()) d.c("annulla").click();
    };
    const auto dal_tape = [this, dal_dialogo](bool programma) {
        if ((sh().vista_programma == -1) != programma) t->c("prog").click();
        dal_dialogo([&]() -> Form8& {
            t->c("Salva").click();
            return *ui::app().loaded_form<Form8>();
        });
    };
    const auto modale = [](ui::Control& tasto) {
        ui::app().modal_script = [&](ui::Form& d) {
            d.c("Text1").user_text("x");
            d.c("salva").click();
            if (d.visible()) d.c("annulla").click();
        };
        tasto.click();
        ui::app().modal_script = nullptr;
    };
    struct Salvataggio {
        const char* tipo;
        std::function<void()> salva;
        std::string nominato;
        bool chiede_su_un_file;  // replaces the file it asked about, and no other
    } salvataggi[] = {
        {"tape", [&] { dal_tape(false); }, "x.rgs", true},
        {"program", [&] { dal_tape(true); }, "x.prg", true},
        {"formulas",
         [&] {
             dal_dialogo([]() -> Form8& {
                 Form8& d = ui::app().form<Form8>();
                 d.modello("*.fml");
                 d.modo_formule();
                 d.c("Text3").set_text("0");
                 return d;
             });
         },
         "x.fml", false},
        {"notes", [&] { modale(note.c("salva")); }, "x.txt", true},
        {"text from the save dialog",
         [&] { dal_dialogo([]() -> Form8& { return ui::app().form<Form8>(); }); }, "x.txt", true},
        {"state", [&] { modale(f->c("salva")); }, "x.95d", true},
        {"user table", [&] { modale(ui::app().form<Form10>().c("command1", 2)); }, "x.vmc", true},
    };
    const std::string altro = "dell'altro programma";
    for (const Salvataggio& sv : salvataggi) {
        const std::string nominato = cartella + "/" + sv.nominato;
        const std::string detto =
            "Impossibile aprire il file!\r\n" + nominato + "\r\nFile già esistente";
        for (const bool cera : {false, true}) {
            if (cera && !sv.chiede_su_un_file) continue;
            SCOPED_TRACE(std::string(sv.tipo) + (cera ? ", replaced while asked" : ", came"));
            for (const auto& [n, dati] : file_di("x"))
                rt::remove_file(cartella + "/" + n);
            fakes.dialogs->shown.clear();
            fakes.dialogs->answers.clear();
            if (cera) {
                scrivi_file(nominato, "dell'utente");
                fakes.dialogs->answers = {6, 1};
                fakes.dialogs->while_open = [&](const std::string&) {
                    if (rt::read_file(nominato) != rt::Bytes(altro.begin(), altro.end()))
                        scrivi_file(nominato, altro);
                };
            } else {
                fakes.dialogs->answers = {1};
                // Another program's file, made beside it and renamed in.
                rt::file_faults().rename_fails = [&](const std::string& p) {
                    if (p == nominato && rt::look_up(p).no()) {
                        std::ofstream(cartella + "/altro") << altro;
                        std::filesystem::rename(cartella + "/altro", nominato);
                    }
                    return false;
                };
            }
            sv.salva();
            fakes.dialogs->while_open = nullptr;
            rt::file_faults() = {};
            std::vector<std::string> attesi = {detto};
            if (cera) attesi.insert(attesi.begin(), fakes.dialogs->shown.front());
            EXPECT_EQ(fakes.dialogs->shown, attesi);
            EXPECT_EQ(file(nominato), altro);
            EXPECT_EQ(file_di("x").size(), 1u);
        }
    }
    scelta_file_tabella() = [](bool) { return std::optional<std::string>(); };
    scelta_file_note() = [](bool) { return std::optional<std::string>(); };
}

// A formula save that fails names its file and why, as every other save.
TEST_F(Dialoghi, AFailedFormulaSaveNamesItsFile) {
    rt::file_faults().size_limit = [&](const std::string& p) -> std::optional<std::int64_t> {
        if (p == cartella + "/pieno.fml") return 3;
        return std::nullopt;
    };
    Form8& d = ui::app().form<Form8>();
    d.modello("*.fml");
    d.modo_formule();
    d.c("Text3").set_text("0");
    d.c("Text1").user_text("pieno");
    fakes.dialogs->answers = {1};
    d.c("salva").click();
    rt::file_faults() = {};
    EXPECT_EQ(fakes.dialogs->shown,
              std::vector<std::string>{"Impossibile aprire il file!\r\n" + cartella +
                                       "/pieno.fml\r\nDisco pieno"});
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(file_di("pieno"), (std::map<std::string, std::string>{}));
}

// Levels a formula save cannot take are refused before anything is asked,
// with the error, and nothing is written; an existing file stays.
TEST_F(Dialoghi, AFormulaSaveOfLevelsItCannotTakeAsksNothing) {
    scrivi_file("f.fml", "vecchio");
    const std::pair<const char*, const char*> livelli[] = {{"-1", "3"}, {"5", "2"}, {"12", "10"}};
    for (const auto& [primo, ultimo] : livelli) {
        SCOPED_TRACE(std::string(primo) + " - " + ultimo);
        fakes.dialogs->shown.clear();
        Form8& d = ui::app().form<Form8>();
        d.modello("*.fml");
        d.modo_formule();
        d.c("Text2").set_text(primo);
        d.c("Text3").set_text(ultimo);
        d.c("Text1").user_text("f");
        fakes.dialogs->answers = {1};
        d.c("salva").click();
        EXPECT_EQ(fakes.dialogs->shown,
                  std::vector<std::string>{"Errore 5: Chiamata di routine o argomento non validi"});
        EXPECT_TRUE(d.visible());
        EXPECT_EQ(file_di("f"), (std::map<std::string, std::string>{{"f.fml", "vecchio"}}));
        d.unload();
    }
}

// Notes saved as the working program's comment (prog.txt in the program
// folder) become that program's comment: the question says so, naming the
// program, whether a comment is there or not; No keeps the comment.
TEST_F(Dialoghi, NotesSavedAsTheWorkingCommentSaySoFirst) {
    registri::esegui_passi_avvio();
    una_linea();
    Form3& note = ui::app().form<Form3>();
    note.c("Note").set_text("appunto");
    const auto salva_come_prog = [&](int risposta) {
        ui::app().modal_script = [&](ui::Form& d) {
            d.c("Text1").user_text("prog");
            fakes.dialogs->answers.push_back(risposta);
            d.c("salva").click();
            if (d.visible()) d.c("annulla").click();
        };
        note.c("salva").click();
        ui::app().modal_script = nullptr;
    };
    const std::string diventa = "Il file diventerà il commento del programma:\r\n    prog.pra\r\n";
    scrivi_file("prog.txt", "il commento\r\n");
    salva_come_prog(7);
    EXPECT_EQ(
        fakes.dialogs->shown,
        std::vector<std::string>{"Questo file esiste e verrà sovrascritto:\r\n    prog.txt\r\n" +
                                 diventa + "Vuoi salvare?"});
    EXPECT_EQ(file("prog.txt"), "il commento\r\n");
    rt::remove_file(cartella + "/prog.txt");
    fakes.dialogs->shown.clear();
    salva_come_prog(6);
    EXPECT_EQ(fakes.dialogs->shown, std::vector<std::string>{diventa + "Vuoi salvare?"});
    EXPECT_EQ(file("prog.txt"), "appunto\r\n");
    scelta_file_note() = [](bool) { return std::optional<std::string>(); };
}

// Bad files never replace the working files: 4025 (naming a file that is
// missing, and why), the dialog stays open for another choice, and program,
// tape and state are byte-identical.
TEST_F(Dialoghi, BadProgramsAndTapesAreRefusedAndChangeNothing) {
    premi_r();
    operazioni(2);
    t->c("prog").click();
    sh().modo_scrittura = -1;
    sh().linea_programma = "tasto_click(1)";
    f->inserisci();
    sh().modo_scrittura = 0;
    const std::string pra = file("prog.pra"), prb = file("prog.prb"), nastro = file("tape.rg1");
    std::string intero = pra;
    struct Caso {
        const char* nome;
        std::string prg, pr1;  // "<missing>": not written
    } casi[] = {
        {"vuoto", "", ""},
        {"solo_prg", pra, "<missing>"},
        {"troncato", pra.substr(0, pra.size() - 30), prb},
        {"spazzatura", std::string(900, '\x7f'), std::string(900, '\x01')},
    };
    for (const Caso& c : casi) {
        const std::string base = std::string(c.nome);
        if (c.prg != "<missing>") scrivi_file(base + ".prg", c.prg);
        if (c.pr1 != "<missing>") scrivi_file(base + ".pr1", c.pr1);
        t->c("Carica").click();
        Form7& a = *ui::app().loaded_form<Form7>();
        scegli(a.c("File1"), base + ".prg");
        fakes.dialogs->answers.push_back(1);
        a.c("carica").click();
        EXPECT_EQ(fakes.dialogs->shown.back(), c.pr1 == "<missing>"
                                                   ? "Impossibile aprire il file!\r\n" + cartella +
                                                         "/" + base + ".pr1\r\nFile non trovato"
                                                   : "Impossibile aprire il file!")
            << c.nome;
        EXPECT_TRUE(ui::app().is_loaded<Form7>()) << c.nome;
        EXPECT_EQ(ui::app().mouse_pointer, 0);
        EXPECT_EQ(file("prog.pra"), pra) << c.nome;
        EXPECT_EQ(file("prog.prb"), prb) << c.nome;
        a.c("annulla").click();
    }
    // A missing file chosen before it went away.
    t->c("Carica").click();
    {
        Form7& a = *ui::app().loaded_form<Form7>();
        scrivi_file("sparito.prg", pra);
        ui::refresh_files(a.c("File1"));
        scegli(a.c("File1"), "sparito.prg");
        rt::remove_file(cartella + "/sparito.prg");
        fakes.dialogs->answers.push_back(1);
        a.c("carica").click();
        EXPECT_EQ(file("prog.pra"), pra);
        a.c("annulla").click();
    }

    // Tapes: empty, a count beyond the records, garbage, a count of 0.
    t->c("prog").click();
    ASSERT_NE(sh().vista_programma, -1);
    std::string r1 = "1";
    r1.resize(112, ' ');
    std::string lungo = "9";
    lungo.resize(112 * 3, ' ');
    std::string zero = "0";
    zero.resize(224, ' ');
    const std::pair<const char*, std::string> nastri[] = {
        {"n_vuoto.rgs", ""},
        {"n_lungo.rgs", lungo},
        {"n_spazzatura.rgs", std::string(500, 'x')},
        {"n_zero.rgs", zero}};
    // The tape off: its file must stay byte for byte.
    premi_r();
    ASSERT_NE(sh().tape_acceso, -1);
    const std::string nastro_prima = file("tape.rg1");
    for (const auto& [nome, dati] : nastri) {
        scrivi_file(nome, dati);
        t->c("Carica").click();
        Form7& a = *ui::app().loaded_form<Form7>();
        scegli(a.c("File1"), nome);
        fakes.dialogs->answers.push_back(1);
        a.c("carica").click();
        EXPECT_EQ(fakes.dialogs->shown.back(), "Impossibile aprire il file!") << nome;
        EXPECT_EQ(file("tape.rg1"), nastro_prima) << nome;
        EXPECT_TRUE(file_tape().aperto());
        // Still the Tape window's dialog: a second try loads a tape, not notes.
        EXPECT_EQ(sh().apertura_da_tape, -1);
        a.c("annulla").click();
    }
    (void)nastro;
    (void)intero;
}

TEST_F(Dialoghi, WritingModeRecordsThePathIn28CharacterPieces) {
    // A folder whose files' full paths have exactly 28 and 29 characters:
    // in /tmp itself, as $TMPDIR may be longer; removed however the test
    // ends.
    char modello[] = "/tmp/k11aXXXXXX";
    ASSERT_NE(::mkdtemp(modello), nullptr);
    const std::string tmp = modello;  // 15 characters
    struct Via {
        const std::string& cartella;
        ~Via() {
            std::error_code ignorato;
            std::filesystem::remove_all(cartella, ignorato);
        }
    } via{tmp};
    scrivi_file(tmp + "/abcdefgh.txt", "x");   // 28
    scrivi_file(tmp + "/abcdefghi.txt", "y");  // 29
    scrivi_file(tmp + "/s.95d", "z");
    premi_r();
    t->c("prog").click();
    t->c("prog").click();  // back to the tape view, the program files open
    sh().modo_scrittura = -1;
    Form7& a = ui::app().form<Form7>();
    ASSERT_TRUE(ui::set_folder(a.c("Dir1"), tmp));
    const std::int64_t nastro = file_tape().conteggio();
    scegli(a.c("File1"), "abcdefgh.txt");
    scegli(a.c("File1"), "abcdefghi.txt");
    a.c("Numero").set_text("3");
    a.c("carica").click();
    EXPECT_FALSE(ui::app().is_loaded<Form7>());
    EXPECT_EQ(linee(),
              (std::vector<std::string>{"form7.file1(1)", tmp + "/abcdefgh.txt", "form7.file1(2)",
                                        tmp + "/abcdefghi.tx", "t", "form7.carica(3)"}));
    // With the tape on, the 28-character path gives two tape lines, the 29 too.
    EXPECT_EQ(testi_tape(nastro + 2),
              (std::vector<std::string>{tmp + "/abcdefgh", ".txt", tmp + "/abcdefgh", "i.txt"}));
    EXPECT_EQ(sh().numero_linee, 6);

    // The state-file load dialog records its lines and changes nothing.
    sh().stackx = 42;
    Form37& s = ui::app().form<Form37>();
    ASSERT_TRUE(ui::set_folder(s.c("Directory"), tmp));
    scegli(s.c("File"), "s.95d");
    s.c("carica").click();
    EXPECT_EQ(linee(6),
              (std::vector<std::string>{"form37.file(1)", tmp + "/s.95d", "form37.carica()"}));
    EXPECT_EQ(sh().stackx, 42);
    sh().modo_scrittura = 0;
}

TEST_F(Dialoghi, DeleteActsOnlyFromTheListsAndOnlyOnEmptyFolders) {
    scrivi_file("via.txt", "x");
    ASSERT_EQ(::mkdir((cartella + "/vuota").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((cartella + "/piena").c_str(), 0777), 0);
    scrivi_file("piena/dentro.txt", "x");
    Form7& a = ui::app().form<Form7>();
    a.show();
    // From the name label or a key: nothing is asked.
    a.c("carica").set_focus();
    a.key_down(ui::key::Delete);
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    // A selected file, OK: deleted; Cancel keeps it.
    scegli(a.c("File1"), "via.txt");
    a.c("File1").set_focus();
    fakes.dialogs->answers.push_back(2);
    a.key_down(ui::key::Delete);
    EXPECT_EQ(fakes.dialogs->shown.back(), "Cancelli il file?");
    EXPECT_EQ(file("via.txt"), "x");
    fakes.dialogs->answers.push_back(1);
    a.key_down(ui::key::Delete);
    EXPECT_EQ(file("via.txt"), "<missing>");
    EXPECT_TRUE(voci(a.c("File1")).empty());
    // The folder shown: only an empty one goes, and the list moves up.
    apri_cartella(a.c("Dir1"), "piena");
    a.c("Dir1").set_focus();
    fakes.dialogs->answers.push_back(1);
    a.key_down(ui::key::Delete);
    EXPECT_EQ(fakes.dialogs->shown.back(), "Cancelli la directory?");
    EXPECT_EQ(a.c("Dir1").path, cartella + "/piena");
    EXPECT_EQ(file("piena/dentro.txt"), "x");
    a.c("Image1").click();
    apri_cartella(a.c("Dir1"), "vuota");
    a.c("Dir1").set_focus();
    fakes.dialogs->answers.push_back(1);
    a.key_down(ui::key::Delete);
    EXPECT_EQ(a.c("Dir1").path, cartella);
    struct stat st {};
    EXPECT_NE(::stat((cartella + "/vuota").c_str(), &st), 0);
}

TEST_F(Dialoghi, StateFilesThroughTheMainWindowKeys) {
    Shared& s = sh();
    s.stackx = 12.5;
    s.stacky = -3;
    s.stackr = 7;
    // salva: a name typed without extension goes into the shown folder.
    ui::app().modal_script = [](ui::Form& d) {
        EXPECT_EQ(d.name(), "Form38");
        EXPECT_EQ(d.caption(), "Salva");
        d.c("Text1").user_text("stato1");
        d.c("salva").click();
    };
    f->c("salva").click();
    EXPECT_EQ(file("stato1.95d").size(), 47525u);
    EXPECT_FALSE(ui::app().is_loaded<Form38>());

    s.stackx = 0;
    s.stacky = 0;
    s.stackr = 99;
    premi_r();
    const std::int64_t nastro = file_tape().conteggio();
    ui::app().modal_script = [](ui::Form& d) {
        EXPECT_EQ(d.name(), "Form37");
        EXPECT_EQ(d.caption(), "Carica");
        EXPECT_EQ(voci(d.c("File")), std::vector<std::string>{"stato1.95d"});
        scegli(d.c("File"), "stato1.95d");
        d.c("carica").click();
    };
    f->c("carica").click();
    EXPECT_EQ(s.stackx, 12.5);
    EXPECT_EQ(s.stacky, -3);
    EXPECT_EQ(s.stackr, 99);  // not part of the file
    EXPECT_EQ(testi_tape(nastro + 2).back(), "CARICA");

    // Overwrite: No keeps the file and the dialog; garbage refuses to load.
    scrivi_file("rotto.95d", std::string(47525, '\xff'));
    s.stackx = 1;
    ui::app().modal_script = [this](ui::Form& d) {
        scegli(d.c("File"), "rotto.95d");
        fakes.dialogs->answers.push_back(1);
        d.c("carica").click();
        EXPECT_EQ(fakes.dialogs->shown.back(),
                  "Impossibile aprire il file!\r\n" + cartella +
                      "/rotto.95d\r\nErrore di accesso al percorso o al file");
        EXPECT_TRUE(d.visible());
        d.c("annulla").click();
    };
    f->c("carica").click();
    EXPECT_EQ(s.stackx, 1);
    const std::string prima = file("stato1.95d");
    ui::app().modal_script = [this](ui::Form& d) {
        d.c("Text1").user_text("stato1");
        fakes.dialogs->answers.push_back(7);
        d.c("salva").click();
        EXPECT_EQ(fakes.dialogs->shown.back(), "Il file esiste.\r\nVuoi sovrascriverlo?");
        EXPECT_TRUE(d.visible());
        d.c("annulla").click();
    };
    f->c("salva").click();
    EXPECT_TRUE(file("stato1.95d") == prima);
    // A typed extension in any case is kept.
    ui::app().modal_script = [](ui::Form& d) {
        d.c("Text1").user_text("Due.95D");
        d.c("salva").click();
    };
    f->c("salva").click();
    EXPECT_EQ(file("Due.95D").size(), 47525u);
    EXPECT_EQ(file("Due.95D.95d"), "<missing>");

    // A file clicked in the save dialog goes to the tape as its full path.
    const std::int64_t prima_riga = file_tape().conteggio();
    ui::app().modal_script = [](ui::Form& d) {
        scegli(d.c("File1"), "stato1.95d");
        EXPECT_EQ(d.c("Text1").text(), "stato1.95d");
        d.c("annulla").click();
    };
    f->c("salva").click();
    const std::string p = cartella + "/stato1.95d";
    std::vector<std::string> attese;
    for (std::size_t i = 0; i < p.size(); i += 24)
        attese.push_back(rt::trim(p.substr(i, 24)));
    attese.push_back("ANNULLA");
    EXPECT_EQ(testi_tape(prima_riga + 2), attese);
}

TEST_F(Dialoghi, DirectoryModeWritesTheAbsolutePathIntoDirectCdm) {
    ASSERT_EQ(::mkdir((cartella + "/stati").c_str(), 0777), 0);
    struct Caso {
        bool nella_cartella;
        const char* nome;
        std::string atteso;
    } casi[] = {
        {false, "mio", cartella + "/mio.mcd"},
        {true, "altro.MCD", cartella + "/stati/altro.MCD"},
    };
    for (const Caso& c : casi) {
        ui::app().modal_script = [&](ui::Form& d) {
            EXPECT_EQ(d.caption(), "Directory");
            EXPECT_TRUE(d.c("ok").visible());
            EXPECT_FALSE(d.c("Text2").visible());
            EXPECT_EQ(d.c("Text1").left(), 360);
            EXPECT_EQ(d.c("File1").pattern, "*.mcd");
            if (c.nella_cartella) apri_cartella(d.c("Dir1"), "stati");
            d.c("Text1").user_text(c.nome);
            d.c("ok").click();
        };
        f->c("dirsal").click();
        EXPECT_EQ(file("direct.cdm"), c.atteso + "\r\n");
        EXPECT_EQ(f->c("dirsal").caption(), "Directory: " + c.atteso);
        EXPECT_FALSE(ui::app().is_loaded<Form8>());
    }
    // An existing file asks; Cancel leaves direct.cdm as it was.
    scrivi_file("stati/altro.mcd", "");
    ui::app().modal_script = [&](ui::Form& d) {
        apri_cartella(d.c("Dir1"), "stati");
        d.c("Text1").user_text("altro");
        fakes.dialogs->answers.push_back(2);
        d.c("ok").click();
        ASSERT_FALSE(fakes.dialogs->shown.empty());
        EXPECT_EQ(fakes.dialogs->shown.back(), "Il file esiste.\r\n");
        d.c("annulla").click();
    };
    const std::string prima = file("direct.cdm");
    f->c("dirsal").click();
    EXPECT_EQ(file("direct.cdm"), prima);
}

// A failed save leaves the old saved program whole and the dialog open.
TEST_F(Dialoghi, AFailedProgramSaveKeepsTheOldFiles) {
    t->c("prog").click();
    sh().modo_scrittura = -1;
    sh().linea_programma = "tasto_click(1)";
    f->inserisci();
    sh().modo_scrittura = 0;
    scrivi_file("mio.prg", "vecchio prg");
    scrivi_file("mio.pr1", "vecchio pr1");
    scrivi_file("mio.txt", "vecchio txt");
    rt::file_faults().size_limit = [](const std::string& p) {
        return p.find(".pr1") != std::string::npos ? std::optional<std::int64_t>(0) : std::nullopt;
    };
    struct Via {
        ~Via() { rt::file_faults() = {}; }
    } via;
    t->c("Salva").click();
    Form8& d = *ui::app().loaded_form<Form8>();
    d.c("Text1").user_text("mio");
    fakes.dialogs->answers = {6, 1};
    d.c("salva").click();
    // The set is named by the program file chosen.
    EXPECT_EQ(fakes.dialogs->shown.back(),
              "Impossibile aprire il file!\r\n" + cartella + "/mio.prg\r\nDisco pieno");
    EXPECT_TRUE(d.visible());
    EXPECT_EQ(ui::app().mouse_pointer, 0);
    EXPECT_EQ(file("mio.prg"), "vecchio prg");
    EXPECT_EQ(file("mio.pr1"), "vecchio pr1");
    EXPECT_EQ(file("mio.txt"), "vecchio txt");
    for (const auto& e : std::filesystem::directory_iterator(cartella))
        EXPECT_EQ(e.path().filename().string().find("tmp"), std::string::npos) << e.path();
    // The program files are open again for the next line.
    EXPECT_EQ(sh().numero_linee, 1);
}

// The Tape window's open and save dialogs may be open together: closing one
// leaves the other what the Tape window opened it for (a program saved as a
// program, not as a text at its name; a program loaded as a program).
TEST_F(Dialoghi, ClosingOneOfTheTapesDialogsLeavesTheOtherItsKind) {
    una_linea();
    const std::string pra = file("prog.pra"), prb = file("prog.prb");

    t->c("Salva").click();
    t->c("Carica").click();
    ui::app().loaded_form<Form7>()->c("annulla").click();
    Form8& d = *ui::app().loaded_form<Form8>();
    d.c("Text1").user_text("x");
    d.c("salva").click();
    EXPECT_FALSE(ui::app().is_loaded<Form8>());
    EXPECT_EQ(file("x.prg"), pra);
    EXPECT_EQ(file("x.pr1"), prb);
    EXPECT_EQ(file("x.txt"), "<missing>");

    // Another program, then the saved one loaded back with the save dialog
    // opened and closed meanwhile.
    t->cancella_programma();
    ASSERT_EQ(sh().numero_linee, 0);
    t->c("Carica").click();
    t->c("Salva").click();
    ui::app().loaded_form<Form8>()->c("annulla").click();
    Form7& a = *ui::app().loaded_form<Form7>();
    scegli(a.c("File1"), "x.prg");
    a.c("carica").click();
    EXPECT_FALSE(ui::app().is_loaded<Form7>());
    EXPECT_EQ(file("prog.pra"), pra);
    EXPECT_EQ(sh().numero_linee, 1);
}

// A comment that is there but cannot be read: saving the program refuses
// (the saved set would lose it and its old X.txt), loading a saved program
// refuses (the working comment would go and the saved one stay behind); the
// same for the working program file that cannot be read. 4025 names the
// file and why, the dialog stays, and every file keeps its bytes.
TEST_F(Dialoghi, AnUnreadableCommentRefusesTheSaveAndTheLoad) {
    t->c("prog").click();
    sh().modo_scrittura = -1;
    sh().linea_programma = "tasto_click(1)";
    f->inserisci();
    sh().modo_scrittura = 0;
    scrivi_file("prog.txt", "il commento\r\n");
    scrivi_file("mio.prg", programma_salvato(2));
    scrivi_file("mio.pr1", programma_salvato(2));
    scrivi_file("mio.txt", "vecchio commento\r\n");
    const auto salva = [&]() -> ui::Form& {
        t->c("Salva").click();
        Form8& d = *ui::app().loaded_form<Form8>();
        d.c("Text1").user_text("mio");
        fakes.dialogs->answers = {6, 1};
        d.c("salva").click();
        return d;
    };
    struct Caso {
        const char* nome;
        const char* illeggibile;
        std::function<ui::Form&()> prova;
    } casi[] = {
        {"save", "/prog.txt", salva},
        {"load", "/mio.txt",
         [&]() -> ui::Form& {
             t->c("Carica").click();
             Form7& a = *ui::app().loaded_form<Form7>();
             scegli(a.c("File1"), "mio.prg");
             fakes.dialogs->answers = {1};
             a.c("carica").click();
             return a;
         }},
        // The working program itself: the save refuses, and the program
        // view, opened again after it, cannot read it either.
        {"save, the program unreadable", "/prog.pra", salva},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        std::map<std::string, std::string> prima;
        for (const char* n : {"prog.pra", "prog.prb", "prog.txt", "mio.prg", "mio.pr1", "mio.txt"})
            prima[n] = file(n);
        const std::string illeggibile = c.illeggibile;
        rt::file_faults().unreadable = [illeggibile](const std::string& p) {
            return p.ends_with(illeggibile);
        };
        fakes.dialogs->shown.clear();
        ui::Form& dialogo = c.prova();
        rt::file_faults() = {};
        EXPECT_EQ(fakes.dialogs->shown.back(), "Impossibile aprire il file!\r\n" + cartella +
                                                   illeggibile + "\r\nAutorizzazione negata");
        EXPECT_TRUE(dialogo.visible());
        for (const auto& [n, dati] : prima)
            EXPECT_EQ(file(n), dati) << n;
        EXPECT_EQ(sh().numero_linee, 1);
        dialogo.unload();
    }
}

// The formula and text modes of the dialogs: one level, a range, the level
// box of the load, the notes text.
TEST_F(Dialoghi, FormulaFilesAndTextsThroughTheDialogs) {
    Shared& s = sh();
    premi_r();
    s.formule[4] = "x+1";
    s.caselle[4][0] = "2";
    s.formula_controllata[4] = -1;
    Form8* d = &ui::app().form<Form8>();
    d->modello("*.fml");
    d->modo_formule();
    EXPECT_EQ(d->caption(), "Salva formule");
    d->c("Text2").set_text("4");
    d->c("Text3").set_text("4");
    d->c("Text1").user_text("uno");
    d->c("salva").click();
    EXPECT_FALSE(ui::app().is_loaded<Form8>());
    EXPECT_EQ(file("uno.fml").substr(0, 7), " 4>x+1#");
    EXPECT_EQ(file("uno.fm1").size(), 134u * 2u);
    EXPECT_EQ(testi_tape().back(), "SALVA on level 4 - 4");

    d = &ui::app().form<Form8>();
    d->modello("*.fml");
    d->modo_formule();
    d->c("Text3").set_text("15");
    d->c("Text1").user_text("tutte");
    d->c("salva").click();
    EXPECT_NE(file("tutte(11).fml"), "<missing>");
    EXPECT_NE(file("tutte(11).fm1"), "<missing>");
    EXPECT_EQ(testi_tape().back(), "SALVA on level 0");

    // Loaded with the level box at 12: into level 10, with level 4's flags.
    Form7* a = &ui::app().form<Form7>();
    a->modello("*.fml");
    a->modo_formule();
    EXPECT_TRUE(a->c("Numero").visible());
    a->c("Numero").set_text("12");
    scegli(a->c("File1"), "uno.fml");
    a->c("carica").click();
    EXPECT_FALSE(ui::app().is_loaded<Form7>());
    EXPECT_EQ(s.formule[10], "x+1");
    EXPECT_EQ(s.caselle[10][0], "2");
    EXPECT_EQ(s.formula_controllata[10], -1);
    EXPECT_EQ(s.caricamento_formule, 0);
    EXPECT_EQ(testi_tape().back(), "CARICA on level 12");

    // A garbage formula file: 4025, the formulas unchanged.
    scrivi_file("rotto.fml", "niente di buono\r\n");
    a = &ui::app().form<Form7>();
    a->modello("*.fml");
    a->c("Numero").set_text("2");
    scegli(a->c("File1"), "rotto.fml");
    fakes.dialogs->answers.push_back(1);
    const std::string prima = s.formule[2];
    a->c("carica").click();
    EXPECT_EQ(fakes.dialogs->shown.back(), "Impossibile aprire il file!");
    EXPECT_EQ(s.formule[2], prima);
    a->c("annulla").click();

    // Texts: the notes go out with CR LF and come back line by line.
    ui::app().form<Form3>().c("Note").set_text("prima, \"riga\"\r\nseconda");
    d = &ui::app().form<Form8>();
    d->c("Text1").user_text("nota");
    d->c("salva").click();
    EXPECT_EQ(file("nota.txt"), "prima, \"riga\"\r\nseconda\r\n");
    EXPECT_EQ(testi_tape().back(), "SALVA text");
    ui::app().form<Form3>().c("Note").set_text("");
    a = &ui::app().form<Form7>();
    scegli(a->c("File1"), "nota.txt");
    a->c("carica").click();
    EXPECT_EQ(ui::app().form<Form3>().c("Note").text(), "prima, \"riga\"\r\nseconda\r\n");
}

// The formula panel's keys sa&lva (52) and &apri (53) open the dialogs in their
// formula mode; only the open key is recorded, and a running program with the
// program view loads through its own lines instead of the dialog.
TEST_F(Dialoghi, TheFormulaPanelKeysOpenTheFormulaDialogs) {
    Shared& s = sh();
    premi_r();
    s.formule[3] = "w^2";
    std::vector<std::string> viste;
    ui::app().modal_script = [&](ui::Form& d) {
        viste.push_back(d.caption());
        if (d.caption() == "Salva formule") {
            EXPECT_EQ(d.c("File1").pattern, "*.fml");
            EXPECT_EQ(d.c("Text2").text(), "0");
            EXPECT_EQ(d.c("Text3").text(), "10");
            d.c("Text2").set_text("3");
            d.c("Text3").set_text("3");
            d.c("Text1").user_text("quadrato");
            d.c("salva").click();
        } else {
            EXPECT_EQ(d.c("File1").pattern, "*.fml");
            EXPECT_TRUE(d.c("Numero").visible());
            d.c("Numero").set_text("6");
            scegli(d.c("File1"), "quadrato.fml");
            d.c("carica").click();
        }
    };
    s.modo_scrittura = -1;
    const auto prima = sh().numero_linee;
    f->command5_Click(tasti::funzione::Salva);
    EXPECT_EQ(sh().numero_linee, prima);
    EXPECT_EQ(file("quadrato.fml").substr(0, 7), " 3>w^2#");
    f->command5_Click(tasti::funzione::Apri);
    // The file chosen is recorded by its whole path, in pieces of 28
    // characters after the count of them, whatever its length.
    const std::string scelto = fakes.paths->program_folder() + "/quadrato.fml";
    std::vector<std::string> pezzi;
    for (std::size_t da = 0; da < scelto.size(); da += 28)
        pezzi.push_back(scelto.substr(da, 28));
    std::vector<std::string> attese = {"command5_click(53)",
                                       "form7.file1(" + std::to_string(pezzi.size()) + ")"};
    attese.insert(attese.end(), pezzi.begin(), pezzi.end());
    attese.push_back("form7.carica(6)");
    EXPECT_EQ(linee(prima), attese);
    s.modo_scrittura = 0;
    f->command5_Click(tasti::funzione::Apri);
    EXPECT_EQ(viste,
              (std::vector<std::string>{"Salva formule", "Carica formula", "Carica formula"}));
    EXPECT_EQ(s.formule[6], "w^2");

    s.vista_programma = -1;
    s.esecuzione_in_corso = -1;
    f->command5_Click(tasti::funzione::Apri);
    EXPECT_EQ(viste.size(), 3u);
    ASSERT_TRUE(ui::app().is_loaded<Form7>());
    EXPECT_EQ(ui::app().form<Form7>().c("File1").pattern, "*.fml");
    ui::app().modal_script = nullptr;
}

// The user-table and notes windows save and open their files through the dialogs.
TEST_F(Dialoghi, TheUserTableAndNotesWindowsPickTheirFilesInTheDialogs) {
    registri::esegui_passi_avvio();
    Form10& u = ui::app().form<Form10>();
    u.c("Text2", 0).set_text("spanna");
    ui::app().modal_script = [](ui::Form& d) {
        EXPECT_EQ(d.name(), "Form8");
        EXPECT_EQ(d.c("File1").pattern, "*.vmc");
        d.c("Text1").user_text("mia");
        d.c("salva").click();
    };
    u.c("command1", 2).click();
    EXPECT_EQ(file("mia.vmc").size(), 40u * 25u);
    EXPECT_EQ(u.caption(), "mia");

    u.c("Text2", 0).set_text("");
    // ANNULLA chooses nothing; CARICA without a file says so and stays.
    ui::app().modal_script = [this](ui::Form& d) {
        fakes.dialogs->answers.push_back(1);
        d.c("carica").click();
        EXPECT_EQ(fakes.dialogs->shown.back(), "Impossibile aprire il file!");
        d.c("annulla").click();
    };
    u.c("carica").click();
    EXPECT_EQ(u.c("Text2", 0).text(), "");
    ui::app().modal_script = [](ui::Form& d) {
        EXPECT_EQ(d.name(), "Form7");
        scegli(d.c("File1"), "mia.vmc");
        d.c("carica").click();
    };
    u.c("carica").click();
    EXPECT_EQ(u.c("Text2", 0).text(), "spanna");
    scelta_file_tabella() = [](bool) { return std::optional<std::string>(); };

    // The notes window's Salva and Apri: ".txt" added, an existing file asked
    // about, the text written and read by the notes window.
    Form3& n = ui::app().form<Form3>();
    n.c("Note").set_text("appunto");
    ui::app().modal_script = [](ui::Form& d) {
        EXPECT_EQ(d.name(), "Form8");
        EXPECT_EQ(d.c("File1").pattern, "*.txt");
        d.c("Text1").user_text("nota");
        d.c("salva").click();
    };
    n.c("salva").click();
    EXPECT_EQ(file("nota.txt"), "appunto\r\n");
    ui::app().modal_script = [this](ui::Form& d) {
        d.c("Text1").user_text("nota.txt");
        fakes.dialogs->answers.push_back(7);
        d.c("salva").click();
        EXPECT_EQ(fakes.dialogs->shown.back(), "Il file esiste.\r\nVuoi sovrascriverlo?");
        d.c("annulla").click();
    };
    n.c("Note").set_text("altro");
    n.c("salva").click();
    EXPECT_EQ(file("nota.txt"), "appunto\r\n");
    ui::app().modal_script = [](ui::Form& d) {
        EXPECT_EQ(d.name(), "Form7");
        scegli(d.c("File1"), "nota.txt");
        d.c("carica").click();
    };
    n.c("apri").click();
    EXPECT_EQ(n.c("Note").text(), "appunto\r\n");
    scelta_file_note() = [](bool) { return std::optional<std::string>(); };
}

}  // namespace
}  // namespace calc
