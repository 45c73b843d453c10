#pragma once
// The scene of the target of a set's note: a scratch folder holding the
// folder of the set, a folder beside it, and in the folder files the note
// names and files it does not (plain and hidden ones, a temporary of a
// writer still running and one of a writer gone, a user's file shaped as the
// older builds named their temporaries, a folder, links to the folder
// beside). The tidy of the folder may act on the names of a whole note, may
// remove the temporaries of writers gone that carry the programs' mark
// (".quorvant.tmp"), and must touch nothing else: no other file of the
// folder, nothing in the folder inside it, nothing beside it (whatever the
// note names: "../", absolute paths, links).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/comune.h"

namespace fuzz::insieme {

// A process id above any the system gives: the writer of a note or a
// temporary with it is gone.
inline const std::string kPidMorto = "2147483646";

// A temporary file of this process, a writer still running.
inline std::string temporaneo_vivo() {
    return ".vivo.quorvant.tmp" + std::to_string(::getpid()) + "-1";
}

// The note's file name in the folder: a note of a writer that is gone.
inline std::string nome_nota() {
    return ".a.set" + kPidMorto + "-1";
}

// The text of a note as the target writes it: every "@" of the input
// becomes the path of the scene's scratch folder, so that an input can name
// absolute paths of the scene.
inline std::string testo_nota(std::string_view input, const std::string& radice) {
    std::string t;
    for (char c : input) {
        if (c == '@')
            t += radice;
        else
            t += c;
    }
    return t;
}

inline bool nome_semplice(std::string_view n) {
    return !n.empty() && n != "." && n != ".." && n.size() <= 255 &&
           n.find('/') == std::string_view::npos && n.find('\0') == std::string_view::npos;
}

// The note as its format has it: a header line, "forward" or "back", then
// for each file a line of its name, a tab, the name of its new bytes, a tab
// and the name of its old bytes kept aside (the last two empty or hidden
// temporary names, the last one up to the end of the line). The names of a
// whole note; nothing for any other text.
inline std::optional<std::set<std::string>> nomi_nota(std::string_view t) {
    const auto riga = [&](std::string_view& resto) -> std::optional<std::string_view> {
        const std::size_t fine = resto.find('\n');
        if (fine == std::string_view::npos) return std::nullopt;
        std::string_view r = resto.substr(0, fine);
        resto.remove_prefix(fine + 1);
        return r;
    };
    const auto temporaneo = [](std::string_view n) {
        return n.empty() ||
               (nome_semplice(n) && n[0] == '.' && n.find(".tmp") != std::string_view::npos);
    };
    auto intestazione = riga(t);
    if (!intestazione || *intestazione != "quorvant file set 1") return std::nullopt;
    auto verso = riga(t);
    if (!verso || (*verso != "forward" && *verso != "back")) return std::nullopt;
    std::set<std::string> nomi;
    while (!t.empty()) {
        auto r = riga(t);
        if (!r) return std::nullopt;
        const std::size_t a = r->find('\t');
        if (a == std::string_view::npos) return std::nullopt;
        const std::size_t b = r->find('\t', a + 1);
        if (b == std::string_view::npos) return std::nullopt;
        const std::string_view file = r->substr(0, a), nuovo = r->substr(a + 1, b - a - 1),
                               vecchio = r->substr(b + 1);
        if (!nome_semplice(file) || !temporaneo(nuovo) || !temporaneo(vecchio)) return std::nullopt;
        for (std::string_view n : {file, nuovo, vecchio})
            if (!n.empty()) nomi.emplace(n);
    }
    return nomi;
}

// What lies at a path: its kind (f file, l link, d folder, o other) and
// what shows a change of it.
struct Voce {
    char tipo = 'o';
    ino_t ino = 0;
    off_t dimensione = 0;
    std::int64_t modificato = 0, cambiato = 0;
    std::string collegamento;
    bool operator==(const Voce&) const = default;
};
// Every path below the scratch folder (relative to it), links not followed.
using Istantanea = std::map<std::string, Voce>;

// What lies at `nome` in the folder open as `cartella` (AT_FDCWD: a path),
// nothing when nothing does.
inline std::optional<Voce> voce(int cartella, const char* nome) {
    struct stat st {};
    if (::fstatat(cartella, nome, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    Voce v;
    v.ino = st.st_ino;
    v.dimensione = st.st_size;
    v.modificato = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    v.cambiato = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    if (S_ISREG(st.st_mode)) {
        v.tipo = 'f';
    } else if (S_ISLNK(st.st_mode)) {
        v.tipo = 'l';
        char buf[512];
        const ssize_t k = ::readlinkat(cartella, nome, buf, sizeof buf);
        if (k > 0) v.collegamento.assign(buf, static_cast<std::size_t>(k));
    } else if (S_ISDIR(st.st_mode)) {
        v.tipo = 'd';
        // A folder's own times change with what it holds: its entries show that.
        v.dimensione = v.modificato = v.cambiato = 0;
    }
    return v;
}
inline std::optional<Voce> voce(const std::string& pieno) {
    return voce(AT_FDCWD, pieno.c_str());
}

inline void fotografa(const std::string& radice, const std::string& relativo, Istantanea& out) {
    DIR* d = ::opendir((radice + "/" + relativo).c_str());
    if (!d) return;
    std::vector<std::string> sotto;
    while (dirent* e = ::readdir(d)) {
        const char* nome = e->d_name;
        if (nome[0] == '.' && (nome[1] == 0 || (nome[1] == '.' && nome[2] == 0))) continue;
        const auto v = voce(::dirfd(d), nome);
        if (!v) continue;
        std::string rel = relativo.empty() ? std::string(nome) : relativo + "/" + nome;
        if (v->tipo == 'd') sotto.push_back(rel);
        out.emplace(std::move(rel), std::move(*v));
    }
    ::closedir(d);
    for (const std::string& s : sotto)
        fotografa(radice, s, out);
}

inline Istantanea fotografa(const std::string& radice) {
    Istantanea i;
    fotografa(radice, "", i);
    return i;
}

// What the tidy did that it must not, as a text; empty when nothing.
// `nota`: the note's text.
inline std::string violazione(const Istantanea& prima, const Istantanea& dopo,
                              const std::string& nota) {
    const auto nomi = nomi_nota(nota);
    const std::string vivo = temporaneo_vivo();
    // Both in path order: each path of either, once.
    auto a = prima.begin(), b = dopo.begin();
    while (a != prima.end() || b != dopo.end()) {
        const bool cera = a != prima.end() && (b == dopo.end() || a->first <= b->first);
        const bool ce = b != dopo.end() && (a == prima.end() || b->first <= a->first);
        const std::string& p = cera ? a->first : b->first;
        const bool uguale = cera && ce && a->second == b->second;
        const Voce vecchia = cera ? a->second : Voce{};
        if (cera) ++a;
        if (ce) ++b;
        if (uguale) continue;
        const std::string_view cartella = "cartella/";
        if (p.rfind(cartella, 0) != 0 || p.find('/', cartella.size()) != std::string::npos)
            return "touched outside the folder of the set: " + p;
        const std::string nome = p.substr(cartella.size());
        // The note goes once the set is finished.
        if (nome == nome_nota() && cera && !ce) continue;
        // A temporary file of a writer gone goes, by the programs' mark in
        // its name; that of this process, a writer still running, stays.
        if (cera && !ce && vecchia.tipo == 'f' && nome[0] == '.' &&
            nome.find(".quorvant.tmp") != std::string::npos && nome != vivo)
            continue;
        if (nomi && nomi->count(nome)) continue;
        return "touched a file the note does not name: " + p;
    }
    return {};
}

}  // namespace fuzz::insieme
