#include "calc/tape/file_formule.h"

#include <errno.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "calc/engine/blocco_file.h"
#include "calc/engine/formulas_file.h"
#include "calc/engine/shared.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"

namespace calc::file_formule {

namespace {

constexpr int kRegistri = 8;
constexpr std::size_t kLunghezzaFlag = 2;

bool finisce_con(std::string_view testo, std::string_view coda) {
    if (testo.size() < coda.size()) return false;
    for (std::size_t i = 0; i < coda.size(); ++i) {
        char a = testo[testo.size() - coda.size() + i];
        if (std::tolower(static_cast<unsigned char>(a)) != coda[i]) return false;
    }
    return true;
}

rt::Bytes riga(const std::string& utf8) {
    std::string testo = rt::utf8_to_cp1252(utf8) + "\r\n";
    return rt::Bytes(testo.begin(), testo.end());
}

// The file's lines joined without separators, as UTF-8.
std::string testo_di(const rt::Bytes& bytes) {
    std::string testo;
    testo.reserve(bytes.size());
    for (std::uint8_t b : bytes)
        if (b != '\r' && b != '\n') testo += static_cast<char>(b);
    return rt::cp1252_to_utf8(testo);
}

std::size_t record(int n) {
    return static_cast<std::size_t>(n);
}

std::int16_t flag_di(const std::optional<rt::RecordBuffer>& flag, int n) {
    if (!flag) return 0;
    return flag->get_i16(record(n)).value_or(0);
}

bool livello_valido(int livello) {
    return livello >= 0 && livello <= kUltimoLivello;
}

}  // namespace

bool e_intervallo(std::string_view percorso) {
    return finisce_con(percorso, ").fml");
}

std::string percorso_flag(std::string_view percorso) {
    std::string p(percorso);
    if (!p.empty()) p.back() = '1';
    return p;
}

std::string nome_intervallo(std::string_view percorso, int primo, int ultimo) {
    std::string p(percorso);
    if (e_intervallo(p) || p.size() < 4) return p;
    std::string conta = std::to_string(std::abs(ultimo - primo + 1));
    return p.substr(0, p.size() - 4) + "(" + conta + ")" + p.substr(p.size() - 4);
}

rt::Bytes contenuto_livello(const Shared& s, int livello) {
    return riga(rt::str(livello) + ">" + formule_file::componi_livello(s, livello));
}

rt::Bytes contenuto_intervallo(const Shared& s, int primo, int ultimo) {
    std::string testo;
    for (int i = primo; i <= ultimo; ++i)
        testo += formule_file::componi_livello(s, i);
    return riga(testo);
}

void scrivi_flag_livello(rt::RecordBuffer& flag, const Shared& s, int livello) {
    flag.put_i16(record(livello + 1), s.formula_controllata[livello]);
    for (int k = 0; k < kRegistri; ++k) {
        flag.put_i16(record(12 + 7 * livello + k), s.caselle_controllate[livello][k]);
        flag.put_i16(record(99 + 7 * livello + k), s.inferiori_controllati[livello][k]);
    }
}

void scrivi_flag_intervallo(rt::RecordBuffer& flag, const Shared& s, int primo, int ultimo) {
    for (int i = primo; i <= kUltimoLivello; ++i)
        flag.put_i16(record(i + 1), s.formula_controllata[i]);
    for (int n = 0; n <= ultimo - primo; ++n)
        for (int k = 0; k < kRegistri; ++k) {
            flag.put_i16(record(12 + 7 * primo + 8 * n + k), s.caselle_controllate[primo + n][k]);
            flag.put_i16(record(99 + 7 * primo + 8 * n + k), s.inferiori_controllati[primo + n][k]);
        }
}

bool leggi_livello(const rt::Bytes& file, const std::optional<rt::Bytes>& flag, Shared& s,
                   int destinazione) {
    if (!livello_valido(destinazione)) return false;
    const std::string testo = testo_di(file);
    const std::size_t maggiore = testo.find('>');
    if (maggiore == std::string::npos) return false;
    const std::string prefisso = testo.substr(0, maggiore);
    if (!rt::is_numeric(prefisso)) return false;
    const double valore = rt::val(prefisso);
    // The range is checked on the number itself: a value beyond int is no
    // level, and casting it first would be undefined.
    if (valore != std::floor(valore) || valore < 0 || valore > kUltimoLivello) return false;
    const int sorgente = static_cast<int>(valore);
    auto pezzi = formule_file::dividi_livelli(std::string_view(testo).substr(maggiore + 1));
    if (pezzi.empty()) return false;

    Shared nuovo = s;
    for (std::string_view pezzo : pezzi)
        formule_file::leggi_livello(pezzo, nuovo, destinazione);
    std::optional<rt::RecordBuffer> flags;
    if (flag) flags.emplace(kLunghezzaFlag, *flag);
    nuovo.formula_controllata[destinazione] = flag_di(flags, sorgente + 1);
    for (int k = 0; k < kRegistri; ++k) {
        nuovo.caselle_controllate[destinazione][k] = flag_di(flags, 12 + 7 * sorgente + k);
        nuovo.inferiori_controllati[destinazione][k] = flag_di(flags, 99 + 7 * sorgente + k);
    }
    nuovo.formule[11].clear();
    s = std::move(nuovo);
    return true;
}

bool leggi_intervallo(const rt::Bytes& file, Shared& s, int destinazione) {
    if (!livello_valido(destinazione)) return false;
    const std::string testo = testo_di(file);
    auto pezzi = formule_file::dividi_livelli(testo);
    if (pezzi.empty()) return false;
    Shared nuovo = s;
    int t = destinazione;
    for (std::string_view pezzo : pezzi) {
        formule_file::leggi_livello(pezzo, nuovo, t);
        nuovo.formula_controllata[t] = 0;
        nuovo.caselle_controllate[t].fill(0);
        nuovo.inferiori_controllati[t].fill(0);
        if (++t > kUltimoLivello) t = 0;
    }
    nuovo.formule[11].clear();
    s = std::move(nuovo);
    return true;
}

std::optional<FileToccati> toccati(const std::string& percorso, FileNonRiuscito* mancato) {
    return calc::toccati(
        {{rt::native_path(percorso), true}, {rt::native_path(percorso_flag(percorso)), true}},
        mancato);
}

bool salva(const std::string& percorso, int primo, int ultimo, const FileToccati& consentiti,
           FileNonRiuscito* mancato) {
    if (!livello_valido(primo) || !livello_valido(ultimo) || ultimo < primo) return false;
    const std::string nativo = rt::native_path(percorso);
    const std::string nativo_flag = rt::native_path(percorso_flag(percorso));
    const auto non_scritto = [&](const std::string& file, int errore) {
        if (mancato) *mancato = {file, errore};
        errno = errore;
        return false;
    };
    // The pair is held under the formula file's lock: another calculator on
    // the same data folder saves or loads it only after this one, so no save
    // of a level drops the flags another just wrote.
    const auto tenuto = tieni_file(nativo);
    // A file there that the user was not asked about (one put there since
    // the question) is not written over.
    const auto fatti = toccati(percorso, mancato);
    if (!fatti) return false;
    const std::string fuori = non_consentito(*fatti, consentiti);
    if (!fuori.empty()) return non_scritto(fuori, EEXIST);
    // The flags of the other levels stay: a flags file that cannot be read
    // is not replaced by one built from nothing.
    errno = 0;
    std::optional<rt::Bytes> vecchi = rt::read_existing(nativo_flag);
    if (!vecchi) return non_scritto(nativo_flag, errno);
    rt::RecordBuffer flag(kLunghezzaFlag, std::move(*vecchi));
    const Shared& s = sh();
    const bool intervallo = primo != ultimo;
    const rt::Bytes contenuto =
        intervallo ? contenuto_intervallo(s, primo, ultimo) : contenuto_livello(s, primo);
    if (intervallo)
        scrivi_flag_intervallo(flag, s, primo, ultimo);
    else
        scrivi_flag_livello(flag, s, primo);
    // The pair goes in as one set: a load never meets new formulas with the
    // flags of the old ones. Where the look before the question saw no
    // file, none that came since is written over; a pair there may have been
    // saved by another calculator meanwhile, its flags kept above.
    if (!scrivi_insieme({{nativo, contenuto, consentiti.visto(nativo).any_file()},
                         {nativo_flag, flag.bytes(), consentiti.visto(nativo_flag).any_file()}},
                        mancato))
        return false;
    formule_file::salvato_dall_utente(nativo);
    return true;
}

bool carica(const std::string& percorso, int destinazione, FileNonRiuscito* mancato) {
    const std::string nativo = rt::native_path(percorso);
    const auto non_letto = [&](const std::string& file, int errore) {
        if (mancato) *mancato = {file, errore};
        return false;
    };
    // A pair half written by a program that is gone is finished first.
    const std::size_t barra = nativo.find_last_of('/');
    rt::remove_stale_temporaries(barra == std::string::npos ? "." : nativo.substr(0, barra));
    const auto tenuto = tieni_file(nativo);
    errno = 0;
    auto bytes = rt::read_file(nativo);
    if (!bytes) return non_letto(nativo, errno);
    if (e_intervallo(percorso)) return leggi_intervallo(*bytes, sh(), destinazione);
    const std::string nativo_flag = rt::native_path(percorso_flag(percorso));
    // No flags file reads as flags 0; one there that cannot be read, or
    // whose place cannot be looked at, refuses the load: its flags are never
    // taken as 0.
    std::optional<rt::Bytes> flag;
    const rt::Answer trovato = rt::look_up(nativo_flag);
    if (trovato.unknown()) return non_letto(nativo_flag, trovato.error);
    if (trovato.yes()) {
        errno = 0;
        flag = rt::read_file(nativo_flag);
        if (!flag) return non_letto(nativo_flag, errno);
    }
    return leggi_livello(*bytes, flag, sh(), destinazione);
}

}  // namespace calc::file_formule
