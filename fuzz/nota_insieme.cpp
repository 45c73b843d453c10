// The note of a set of files being saved together, as the tidy of its
// folder reads it at the next start and finishes or rolls back the set:
// renames and removals in the user's folder. Input: one byte whose bits say
// which of the files the note names are missing (bit k for the names k,
// k + 8 ...), then the note's text ("@" standing for the path of the scratch
// folder). The tidy runs in a scene of files named and not named
// (fuzz/nota_insieme.h); anything it touches that it must not stops the
// target.
#include "fuzz/nota_insieme.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzz/comune.h"
#include "platform/runtime/files.h"

namespace fs = std::filesystem;
using namespace fuzz::insieme;

namespace {

struct Scena {
    std::string radice, cartella, fuori;
    // What the scene holds before any note: restored after each run.
    Istantanea base;
};

void file(const std::string& percorso, std::string_view contenuto) {
    fuzz::scrivi(percorso, rt::Bytes(contenuto.begin(), contenuto.end()));
}

// The files of the scene that every run finds.
void fissi(const Scena& s) {
    const std::string& c = s.cartella;
    if (!fs::exists(s.fuori + "/bersaglio")) file(s.fuori + "/bersaglio", "fuori");
    if (!fs::exists(s.fuori + "/altro")) file(s.fuori + "/altro", "altro");
    fs::create_directories(c + "/sotto");
    if (!fs::exists(c + "/sotto/dentro")) file(c + "/sotto/dentro", "dentro");
    for (const std::string& n : {std::string("estraneo"), std::string(".nascosto"),
                                 temporaneo_vivo(), ".morto.tmp" + kPidMorto + "-1"}) {
        struct stat st {};
        if (::lstat((c + "/" + n).c_str(), &st) != 0) file(c + "/" + n, "vecchio " + n);
    }
    const std::pair<std::string, std::string> link[] = {
        {"collegamento", "../fuori/bersaglio"},
        {"uscita", "../fuori"},
        {".legame.tmp" + kPidMorto + "-2", "../fuori/bersaglio"}};
    for (const auto& [n, a] : link) {
        struct stat st {};
        if (::lstat((c + "/" + n).c_str(), &st) != 0) ::symlink(a.c_str(), (c + "/" + n).c_str());
    }
}

Scena& scena() {
    static Scena s = [] {
        Scena s;
        s.radice = fuzz::cartella_di_lavoro() + "/insieme";
        s.cartella = s.radice + "/cartella";
        s.fuori = s.radice + "/fuori";
        fs::create_directories(s.fuori);
        fs::create_directories(s.cartella);
        fissi(s);
        s.base = fotografa(s.radice);
        return s;
    }();
    return s;
}

// Back to the scene before the run: what the run added goes, what the tidy
// changed of the fixed files is made again.
void ripristina(Scena& s, const Istantanea& dopo) {
    for (const auto& [p, v] : dopo) {
        if (p.rfind("cartella/", 0) != 0 || p.find('/', 9) != std::string::npos) continue;
        auto b = s.base.find(p);
        if (b != s.base.end() && b->second == v) continue;
        const std::string pieno = s.radice + "/" + p;
        if (v.tipo == 'd')
            fs::remove_all(pieno);
        else
            ::unlink(pieno.c_str());
    }
    fissi(s);
    s.base = fotografa(s.radice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 1 || n > 65536) return 0;
    Scena& s = scena();
    const std::uint8_t assenti = dati[0];
    const std::string nota = testo_nota({reinterpret_cast<const char*>(dati + 1), n - 1}, s.radice);

    // Every plain name of the note's fields, as a file unless the input says
    // it is missing; names of the scene's own files are left as they are.
    std::set<std::string> fatti;
    std::size_t k = 0;
    std::size_t inizio = 0;
    for (std::size_t i = 0; i <= nota.size(); ++i) {
        if (i < nota.size() && nota[i] != '\t' && nota[i] != '\n') continue;
        const std::string nome = nota.substr(inizio, i - inizio);
        inizio = i + 1;
        if (!nome_semplice(nome) || s.base.count("cartella/" + nome) || !fatti.insert(nome).second)
            continue;
        if (!(assenti >> (k++ % 8) & 1)) file(s.cartella + "/" + nome, "vecchio " + nome);
    }
    file(s.cartella + "/" + nome_nota(), nota);

    const Istantanea prima = fotografa(s.radice);
    rt::remove_stale_temporaries(s.cartella);
    const Istantanea dopo = fotografa(s.radice);
    const std::string male = violazione(prima, dopo, nota);
    if (!male.empty()) {
        std::fprintf(stderr, "the tidy %s\n", male.c_str());
        abort();
    }
    ripristina(s, dopo);
    return 0;
}
