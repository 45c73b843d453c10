// The note of a set of files being saved together, as the tidy of its
// folder reads it at the next start and finishes or rolls back the set:
// renames and removals in the user's folder. Input: one byte whose bits say
// which of the files the note names are missing (bit k for the names k,
// k + 8 ... in the order of the note's fields after its two first lines),
// then the note's text ("@" standing for the path of the scratch folder). The tidy runs in a scene
// of files named and not named (fuzz/nota_insieme.h); anything it touches that it must not stops
// the target.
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
    int fd = -1;  // the folder of the set, open
    // What the scene holds before any note: restored after each run.
    Istantanea base;
};

void file(const std::string& percorso, std::string_view contenuto) {
    fuzz::scrivi(percorso, rt::Bytes(contenuto.begin(), contenuto.end()));
}

// A file of the folder of the set, with its bytes.
void file(const Scena& s, const std::string& nome, std::string_view contenuto) {
    const int fd = ::openat(s.fd, nome.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 ||
        ::write(fd, contenuto.data(), contenuto.size()) != static_cast<ssize_t>(contenuto.size()))
        abort();
    ::close(fd);
}

// The files of the folder that every run finds, beside those the note
// names: a link or a file with its bytes.
struct Fisso {
    std::string nome;
    bool collegamento;
    std::string contenuto;
};
const std::vector<Fisso>& fissi() {
    static const std::vector<Fisso> f = {
        {"estraneo", false, "estraneo"},
        {".nascosto", false, "nascosto"},
        {temporaneo_vivo(), false, "vivo"},
        {".morto.quorvant.tmp" + kPidMorto + "-3", false, "morto"},
        {".utente.tmp" + kPidMorto + "-1", false, "dell'utente"},
        {"collegamento", true, "../fuori/bersaglio"},
        {"uscita", true, "../fuori"},
        {".legame.tmp" + kPidMorto + "-2", true, "../fuori/bersaglio"},
    };
    return f;
}

void crea(const Scena& s, const Fisso& f) {
    if (f.collegamento)
        ::symlinkat(f.contenuto.c_str(), s.fd, f.nome.c_str());
    else
        file(s, f.nome, f.contenuto);
}

Scena& scena() {
    static Scena s = [] {
        Scena s;
        s.radice = fuzz::cartella_di_lavoro() + "/insieme";
        s.cartella = s.radice + "/cartella";
        s.fuori = s.radice + "/fuori";
        fs::create_directories(s.fuori);
        fs::create_directories(s.cartella + "/sotto");
        file(s.fuori + "/bersaglio", "fuori");
        file(s.fuori + "/altro", "altro");
        file(s.cartella + "/sotto/dentro", "dentro");
        s.fd = ::open(s.cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (s.fd < 0) abort();
        for (const Fisso& f : fissi())
            crea(s, f);
        s.base = fotografa(s.radice);
        return s;
    }();
    return s;
}

// Back to the scene before the run: what the run added goes, what the tidy
// changed of the folder's own files is made again. (Nothing else changed:
// the run stopped otherwise.)
void ripristina(Scena& s, const Istantanea& dopo) {
    for (const auto& [p, v] : dopo) {
        if (p.rfind("cartella/", 0) != 0 || p.find('/', 9) != std::string::npos) continue;
        auto b = s.base.find(p);
        if (b != s.base.end() && b->second == v) continue;
        ::unlinkat(s.fd, p.c_str() + 9, 0);
    }
    for (const Fisso& f : fissi()) {
        const std::string rel = "cartella/" + f.nome;
        auto d = dopo.find(rel);
        if (d != dopo.end() && d->second == s.base[rel]) continue;
        crea(s, f);
        s.base[rel] = *voce(s.fd, f.nome.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 1 || n > 65536) return 0;
    Scena& s = scena();
    const std::uint8_t assenti = dati[0];
    const std::string nota = testo_nota({reinterpret_cast<const char*>(dati + 1), n - 1}, s.radice);

    // Every plain name of the fields after the note's first two lines, as a
    // file unless the input says it is missing; names of the scene's own
    // files are left as they are.
    std::set<std::string> fatti;
    std::size_t k = 0;
    std::size_t inizio = nota.find('\n');
    inizio = inizio == std::string::npos ? nota.size() : nota.find('\n', inizio + 1);
    inizio = inizio == std::string::npos ? nota.size() : inizio + 1;
    for (std::size_t i = inizio; i <= nota.size(); ++i) {
        if (i < nota.size() && nota[i] != '\t' && nota[i] != '\n') continue;
        const std::string nome = nota.substr(inizio, i - inizio);
        inizio = i + 1;
        if (!nome_semplice(nome) || s.base.count("cartella/" + nome) || !fatti.insert(nome).second)
            continue;
        if (!(assenti >> (k++ % 8) & 1)) file(s, nome, "vecchio " + nome);
    }
    file(s, nome_nota(), nota);
    fatti.insert(nome_nota());

    // The scene as it stands: what it held, and what this run made.
    Istantanea prima = s.base;
    for (const std::string& nome : fatti)
        if (auto v = voce(s.fd, nome.c_str())) prima["cartella/" + nome] = *v;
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
