// The seeds of the conversion targets reach the conversion each was written
// for, and the check of the tidy target stops on what the tidy must not do.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "alarms/model/appuntamento.h"
#include "alarms/upgrade/conversione.h"
#include "fuzz/ingresso_conversione.h"
#include "fuzz/nota_insieme.h"

namespace {

using namespace alarms;

// A file the stream cannot open reads as no bytes, and the ASSERT_GT below then stops that case.
rt::Bytes seme(const std::string& nome) {
    std::ifstream in(std::string(QUORVANT_FUZZ_CORPUS) + "/" + nome, std::ios::binary);
    return rt::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SemiConversione, OgniSemeRaggiungeLaSuaConversioneELaPassa) {
    // The seeds carry the first appointment of the generator: "Riunione" at
    // 9:15 in the old settings file, the dentist at 8:30 in the others.
    struct Caso {
        const char* file;
        std::size_t salta;  // bytes before the conversion's input
        Conversione conversione;
        const char* testo;
        int ore, minuti;
    };
    // The seeds under file_appuntamenti carry one leading byte before the conversion's input, so
    // they skip 1; the conversion seeds skip none.
    const Caso casi[] = {
        {"conversione/sorgente_a", 0, Conversione::SorgenteA, "Riunione", 9, 15},
        {"conversione/sorgente_b", 0, Conversione::SorgenteB, "Dentista \u00E8 alle 8:30", 8, 30},
        {"conversione/lunghezza_1158", 0, Conversione::Allunga, "Dentista \u00E8 alle 8:30", 8, 30},
        {"file_appuntamenti/da_sorgente_a", 1, Conversione::SorgenteA, "Riunione", 9, 15},
        {"file_appuntamenti/da_sorgente_b", 1, Conversione::SorgenteB, "Dentista \u00E8 alle 8:30",
         8, 30},
        {"file_appuntamenti/da_1158", 1, Conversione::Allunga, "Dentista \u00E8 alle 8:30", 8, 30},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.file);
        const rt::Bytes b = seme(c.file);
        // With at least one byte left after the skip, the reader gets a non-empty input.
        ASSERT_GT(b.size(), c.salta);
        const fuzz::IngressoConversione in =
            fuzz::leggi_ingresso_conversione(b.data() + c.salta, b.size() - c.salta);
        EXPECT_EQ(in.conversione, c.conversione);
        const Esito e = in.converti("/d");
        ASSERT_TRUE(e.file) << e.errore;
        const Lettura l = leggi_tabella(e.file);
        // Only a whole table is read further, and only its first appointment is compared.
        ASSERT_EQ(l.stato, StatoFile::Intero);
        const Appuntamento& a = l.tabella.allarmi[0];
        EXPECT_EQ(a.testo, c.testo);
        EXPECT_EQ(a.ore, c.ore);
        EXPECT_EQ(a.minuti, c.minuti);
    }
}

TEST(ControlloRiordino, FermaCioCheIlRiordinoNonDeveToccare) {
    using namespace fuzz::insieme;
    const std::string m = kPidMorto;
    // The note names a, its temporary and b; the old-bytes field of each line is empty, which
    // nomi_nota takes as an allowed temporary.
    const std::string intera = "quorvant file set 1\nforward\na\t.a.tmp" + m + "-1\t\nb\t\t\n";
    // The last line has no final newline, so nomi_nota returns nothing for the whole note, and no
    // file it mentions may change.
    const std::string non_intera = "quorvant file set 1\nforward\na\t.a.tmp" + m + "-1\t\nb\t\t";
    // "../fuori/x" has a slash, so the note is refused; fuori/x also lies outside "cartella/",
    // which violazione reports first.
    const std::string fuori = "quorvant file set 1\nforward\n../fuori/x\t\t\n";
    // The fields are kind, inode, size, modified and changed; nuovo differs from file in every
    // field but the kind, so any path set to nuovo compares unequal.
    Voce file{'f', 10, 5, 1, 1, {}};
    Voce nuovo{'f', 11, 7, 2, 2, {}};
    const Istantanea base = {
        {"cartella", {'d', 1, 0, 0, 0, {}}},
        {"cartella/a", file},
        {"cartella/b", file},
        {"cartella/estraneo", file},
        {"cartella/.a.tmp" + m + "-1", nuovo},
        {"cartella/.morto.quorvant.tmp" + m + "-3", file},
        {"cartella/.utente.tmp" + m + "-1", file},
        {"cartella/" + temporaneo_vivo(), file},
        {"cartella/" + nome_nota(), file},
        {"cartella/sotto", {'d', 2, 0, 0, 0, {}}},
        {"cartella/sotto/dentro", file},
        {"fuori", {'d', 3, 0, 0, 0, {}}},
        {"fuori/x", file},
    };
    struct Caso {
        const char* cosa;
        std::string nota;
        std::vector<std::string> tolti;
        std::vector<std::string> cambiati;
        bool ammesso;
    };
    // Only removal of the note passes: a changed note fails. A removed regular file passes only
    // with ".quorvant.tmp" and a name other than this process's temporary. Anything below
    // cartella/sotto counts as outside the folder.
    const Caso casi[] = {
        {"the set finished",
         intera,
         {"cartella/.a.tmp" + m + "-1", "cartella/b"},
         {"cartella/a"},
         true},
        {"the note and a stale temporary gone",
         intera,
         {"cartella/" + nome_nota(), "cartella/.morto.quorvant.tmp" + m + "-3"},
         {},
         true},
        {"a user's file shaped as an older build's temporary",
         intera,
         {"cartella/.utente.tmp" + m + "-1"},
         {},
         false},
        {"a file the note does not name", intera, {}, {"cartella/estraneo"}, false},
        {"a file of a note that is not whole", non_intera, {"cartella/b"}, {}, false},
        {"a temporary of a writer still running",
         intera,
         {"cartella/" + temporaneo_vivo()},
         {},
         false},
        {"a file in a folder inside", intera, {}, {"cartella/sotto/dentro"}, false},
        {"a file beside the folder the note names", fuori, {"fuori/x"}, {}, false},
        {"the note changed, not removed", intera, {}, {"cartella/" + nome_nota()}, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.cosa);
        // Each case starts from base, so only the paths it removes or changes differ between the
        // two snapshots.
        Istantanea dopo = base;
        for (const std::string& p : c.tolti)
            dopo.erase(p);
        for (const std::string& p : c.cambiati)
            dopo[p] = nuovo;
        EXPECT_EQ(violazione(base, dopo, c.nota).empty(), c.ammesso);
    }
    // A file the set creates is one the note names.
    Istantanea dopo = base;
    // A path only in dopo is a creation: violazione lets it pass only when the note names it.
    dopo["cartella/c"] = nuovo;
    EXPECT_TRUE(
        violazione(base, dopo, "quorvant file set 1\nforward\nc\t.c.tmp" + m + "-2\t\n").empty());
    // intera names a, b and a temporary but not c, so the same creation is reported.
    EXPECT_FALSE(violazione(base, dopo, intera).empty());
}

}  // namespace
