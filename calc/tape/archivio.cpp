#include "calc/tape/archivio.h"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "calc/tape/programma.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"

namespace calc {

namespace {

constexpr std::size_t kRecordProgramma = 30;
constexpr std::size_t kRecordTape = 112;

std::optional<std::string> leggi(const std::string& percorso) {
    auto b = rt::read_file(percorso);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

// The number at the start of the first record: digits between blanks (zero
// bytes read as blanks); -1 when it is not a whole number.
long long numero_record(const std::string& dati, std::size_t larghezza) {
    std::string r = dati.substr(0, std::min(larghezza, dati.size()));
    std::size_t a = 0, b = r.size();
    auto vuoto = [](char c) { return c == ' ' || c == '\0'; };
    while (a < b && vuoto(r[a]))
        ++a;
    while (b > a && vuoto(r[b - 1]))
        --b;
    if (a == b || b - a > 12) return -1;
    long long n = 0;
    for (std::size_t i = a; i < b; ++i) {
        if (r[i] < '0' || r[i] > '9') return -1;
        n = n * 10 + (r[i] - '0');
    }
    return n;
}

// A companion file that may be missing: no file gives an empty result;
// nothing when something is there that cannot be read.
using Compagno = std::optional<std::string>;
std::optional<Compagno> leggi_se_presente(const std::string& percorso) {
    auto b = rt::read_existing(percorso);
    if (!b) return std::nullopt;
    if (b->empty()) {
        const rt::Answer trovato = rt::look_up(percorso);
        if (trovato.no()) return Compagno{};
        if (trovato.unknown()) {
            errno = trovato.error;
            return std::nullopt;
        }
    }
    return Compagno{std::string(b->begin(), b->end())};
}

// Notes in `mancato` (when given) the file `percorso` and the errno value
// the failing call left; false, for the caller to return.
bool non_riuscito(FileNonRiuscito* mancato, const std::string& percorso, int errore) {
    if (mancato) *mancato = {percorso, errore};
    return false;
}

// Every (path, bytes) pair written, and every path without bytes removed,
// as one set, each file going over what `consentiti` saw at it (where
// given; else anything).
bool scrivi_coppie(const std::vector<std::pair<std::string, std::optional<std::string>>>& file,
                   const FileToccati* consentiti, FileNonRiuscito* mancato) {
    std::vector<rt::FileChange> set;
    for (const auto& [percorso, dati] : file) {
        rt::FileChange f{percorso, std::nullopt,
                         consentiti ? consentiti->visto(percorso) : rt::Seen{}};
        if (dati) f.bytes = rt::Bytes(dati->begin(), dati->end());
        set.push_back(std::move(f));
    }
    return scrivi_insieme(set, mancato);
}

// A set half written by a program that is gone is finished before a set of
// its folder is read.
void riordina_cartella(const std::string& percorso) {
    const std::size_t barra = percorso.find_last_of('/');
    rt::remove_stale_temporaries(barra == std::string::npos ? "." : percorso.substr(0, barra));
}

}  // namespace

bool scrivi_insieme(const std::vector<rt::FileChange>& insieme, FileNonRiuscito* mancato) {
    if (insieme.empty()) return true;
    errno = 0;
    if (rt::write_files_together(insieme)) return true;
    const int errore = errno;
    if (errore == EEXIST) {
        for (const auto& f : insieme)
            if (rt::changed_since(f.path, f.seen)) return non_riuscito(mancato, f.path, errore);
    }
    for (const auto& f : insieme) {
        struct stat st {};
        if (rt::stat_path(f.path, st) == 0 && !S_ISREG(st.st_mode))
            return non_riuscito(mancato, f.path, errore);
    }
    return non_riuscito(mancato, insieme.front().path, errore);
}

rt::Seen FileToccati::visto(const std::string& percorso) const {
    for (const auto& [p, v] : visti)
        if (p == percorso) return v;
    const auto tra = [&](const std::vector<std::string>& v) {
        return std::find(v.begin(), v.end(), percorso) != v.end();
    };
    return tra(sovrascritti) || tra(rimossi) ? rt::Seen{} : rt::Seen::nothing();
}

FileLavoro file_lavoro(const std::string& cartella) {
    std::string c = cartella;
    if (!c.empty() && c.back() != '/') c += '/';
    return {c + "prog.pra", c + "prog.prb", c + "prog.txt"};
}

std::string con_estensione(std::string_view percorso, std::string_view tre) {
    std::string p(percorso.substr(0, percorso.size() >= 3 ? percorso.size() - 3 : 0));
    return p + std::string(tre);
}

std::optional<FileToccati> toccati(const std::vector<std::pair<std::string, bool>>& file,
                                   FileNonRiuscito* mancato) {
    FileToccati t;
    if (!file.empty()) t.nominato = file.front().first;
    for (const auto& [percorso, scritto] : file) {
        rt::Seen visto;
        const rt::Answer c = rt::look_up(percorso, visto);
        t.visti.emplace_back(percorso, visto);
        if (c.unknown()) {
            non_riuscito(mancato, percorso, c.error);
            errno = c.error;
            return std::nullopt;
        }
        if (c.yes()) (scritto ? t.sovrascritti : t.rimossi).push_back(percorso);
    }
    return t;
}

std::string non_consentito(const FileToccati& fatti, const FileToccati& consentiti) {
    const auto fuori = [](const std::vector<std::string>& a,
                          const std::vector<std::string>& b) -> const std::string* {
        for (const std::string& p : a)
            if (std::find(b.begin(), b.end(), p) == b.end()) return &p;
        return nullptr;
    };
    if (const std::string* p = fuori(fatti.sovrascritti, consentiti.sovrascritti)) return *p;
    if (const std::string* p = fuori(fatti.rimossi, consentiti.rimossi)) return *p;
    return {};
}

namespace {

// The set of a program save as `destinazione`: X.prg, X.pr1, and X.txt
// written when the program has a comment.
std::vector<std::pair<std::string, bool>> insieme_programma(const std::string& destinazione,
                                                            bool commento) {
    return {{con_estensione(destinazione, "prg"), true},
            {con_estensione(destinazione, "pr1"), true},
            {con_estensione(destinazione, "txt"), commento}};
}

}  // namespace

std::optional<FileToccati> toccati_programma(const FileLavoro& lavoro,
                                             const std::string& destinazione,
                                             FileNonRiuscito* mancato) {
    const rt::Answer commento = rt::look_up(lavoro.txt);
    if (commento.unknown()) {
        non_riuscito(mancato, lavoro.txt, commento.error);
        return std::nullopt;
    }
    return toccati(insieme_programma(destinazione, commento.yes()), mancato);
}

bool salva_programma(const FileLavoro& lavoro, const std::string& destinazione,
                     const FileToccati& consentiti, FileNonRiuscito* mancato) {
    // The working files as one program: no line another calculator is
    // recording meanwhile stands in one file and not in the other.
    const auto tenuto = tieni_programma();
    errno = 0;
    auto pra = leggi(lavoro.pra);
    if (!pra) return non_riuscito(mancato, lavoro.pra, errno);
    auto prb = leggi(lavoro.prb);
    if (!prb) return non_riuscito(mancato, lavoro.prb, errno);
    // A comment that is there but cannot be read refuses the save: the set
    // saved would lack it, and the old X.txt would go.
    auto txt = leggi_se_presente(lavoro.txt);
    if (!txt) return non_riuscito(mancato, lavoro.txt, errno);
    // What the set changes now, as read: a file there that the user was not
    // asked about (one put there since the question, a comment recorded or
    // taken away meanwhile) stops the save before anything changes.
    const auto fatti = toccati(insieme_programma(destinazione, txt->has_value()), mancato);
    if (!fatti) return false;
    const std::string fuori = non_consentito(*fatti, consentiti);
    if (!fuori.empty()) return non_riuscito(mancato, fuori, EEXIST);
    // Without a comment an X.txt there (the user said yes to its removal)
    // goes, so that the set loads back without a comment. Each file goes
    // over what the look before the question saw alone: one that comes at a
    // name from here on stops the set too.
    return scrivi_coppie(
        {
            {con_estensione(destinazione, "prg"), *pra},
            {con_estensione(destinazione, "pr1"), *prb},
            {con_estensione(destinazione, "txt"), *txt},
        },
        &consentiti, mancato);
}

std::string programma_del_commento(const std::string& commento) {
    if (commento.size() < 3) return {};
    const std::string estensione = commento.substr(commento.size() - 3);
    // The program's extension with the letters of `maiuscole` (a bit for
    // each) in upper case.
    const auto programma = [&](unsigned maiuscole) {
        std::string e = "prg";
        for (std::size_t i = 0; i < 3; ++i)
            if (maiuscole & (1u << i)) e[i] = static_cast<char>(e[i] - 'a' + 'A');
        return con_estensione(commento, e);
    };
    const auto presente = [](const std::string& p) { return rt::look_up(p).yes(); };
    if (estensione == "txt") {
        // Every program of that name takes X.txt first, whatever the case of
        // its own extension.
        for (unsigned m = 0; m < 8; ++m)
            if (presente(programma(m))) return programma(m);
        return {};
    }
    // A comment in another letter case is taken by the program whose
    // extension has that case, where no X.txt is there.
    unsigned maiuscole = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (estensione[i] == "TXT"[i])
            maiuscole |= 1u << i;
        else if (estensione[i] != "txt"[i])
            return {};
    }
    if (presente(con_estensione(commento, "txt")) || !presente(programma(maiuscole))) return {};
    return programma(maiuscole);
}

// A saved program's companion file: the lower-case extension, else the
// extension written in the letter case of the chosen file's own (X.PRG goes
// with X.PR1 and X.TXT). An empty result when neither is there; nothing when
// one is there that cannot be read.
static std::optional<Compagno> leggi_compagno(const std::string& sorgente, std::string_view tre) {
    auto dati = leggi_se_presente(con_estensione(sorgente, tre));
    if (!dati || *dati) return dati;
    std::string forma(tre);
    const std::size_t da = sorgente.size() >= 3 ? sorgente.size() - 3 : 0;
    for (std::size_t i = 0; i < forma.size() && da + i < sorgente.size(); ++i)
        if (sorgente[da + i] >= 'A' && sorgente[da + i] <= 'Z' && forma[i] >= 'a' &&
            forma[i] <= 'z')
            forma[i] = static_cast<char>(forma[i] - 'a' + 'A');
    if (forma == tre) return dati;
    return leggi_se_presente(con_estensione(sorgente, forma));
}

bool carica_programma(const FileLavoro& lavoro, const std::string& sorgente,
                      FileNonRiuscito* mancato) {
    riordina_cartella(sorgente);
    riordina_cartella(lavoro.pra);
    errno = 0;
    auto programma = leggi_compagno(sorgente, "prg");
    if (!programma || !*programma)
        return non_riuscito(mancato, sorgente, programma ? ENOENT : errno);
    auto listato = leggi_compagno(sorgente, "pr1");
    if (!listato || !*listato)
        return non_riuscito(mancato, con_estensione(sorgente, "pr1"), listato ? ENOENT : errno);
    // A comment that is there but cannot be read refuses the load, which
    // would otherwise drop it and the working comment with it.
    auto commento = leggi_compagno(sorgente, "txt");
    if (!commento) return non_riuscito(mancato, con_estensione(sorgente, "txt"), errno);
    const std::string& pra = **programma;
    const std::string& prb = **listato;
    const long long n = numero_record(pra, kRecordProgramma);
    if (n < 0 || n > 32751) return false;
    if (n > 0) {
        const std::size_t serve = static_cast<std::size_t>(31 + n) * kRecordProgramma;
        if (pra.size() < serve || prb.size() < serve) return false;
    }
    const auto tenuto = tieni_programma();
    return scrivi_coppie({{lavoro.pra, pra}, {lavoro.prb, prb}, {lavoro.txt, *commento}}, nullptr,
                         mancato);
}

bool salva_tape(const std::string& tape, const std::string& destinazione, const rt::Seen& visto,
                FileNonRiuscito* mancato) {
    errno = 0;
    auto dati = leggi(tape);
    if (!dati) return non_riuscito(mancato, tape, errno);
    errno = 0;
    if (!rt::write_file_atomic(destinazione, *dati, visto))
        return non_riuscito(mancato, destinazione, errno);
    return true;
}

bool carica_tape(const std::string& sorgente, const std::string& tape, FileNonRiuscito* mancato) {
    errno = 0;
    auto dati = leggi(sorgente);
    if (!dati) return non_riuscito(mancato, sorgente, errno);
    const long long n = numero_record(*dati, kRecordTape);
    if (n < 1 || n > static_cast<long long>(dati->size() / kRecordTape) - 1)
        return non_riuscito(mancato, {}, 0);
    errno = 0;
    if (!rt::write_file_atomic(tape, *dati)) return non_riuscito(mancato, tape, errno);
    return true;
}

std::vector<std::string> pezzi_percorso(std::string_view percorso, std::size_t lunghezza) {
    std::vector<std::string> v;
    const std::size_t caratteri = rt::utf8_length(percorso);
    for (std::size_t i = 0; i < caratteri; i += lunghezza) {
        const std::size_t da = rt::utf8_offset(percorso, i);
        const std::size_t a = rt::utf8_offset(percorso, std::min(caratteri, i + lunghezza));
        v.emplace_back(percorso.substr(da, a - da));
    }
    return v;
}

}  // namespace calc
