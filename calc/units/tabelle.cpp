/*
 * Encodes and decodes the measures window's table files and the zid98o.dmf record of the table in
 * use, and reads and writes them on disk. A table is 40 fixed-width records, names in records 1 to
 * 20 and values in 21 to 40. scrivi_tabella and leggi_tabella are the codec the rest builds on:
 * come_nel_file runs a table through both, celle_non_tenute predicts what that round trip alters,
 * and salva_modifiche merges the bytes now on disk with the user's edits through unisci before
 * writing. Each save holds the lock from tieni_file from its read to its write, and refuses when
 * an existing file cannot be read.
 */
#include "calc/units/tabelle.h"

#include <algorithm>

#include "calc/engine/blocco_file.h"
#include "calc/engine/common.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"

namespace calc::misure {

namespace {

// Record numbers inside zid98o.dmf; every other record of that file is carried over untouched by
// scrivi_zid.
constexpr std::size_t kRecordPercorso = 1;
constexpr std::size_t kRecordNome = 19;

// A text that a record of zid98o.dmf holds exactly.
bool entra_nel_record(std::string_view testo) {
    // The 92-character limit is the 94-byte record less its 2-byte length; the Windows-1252 round
    // trip then rejects any character with no byte there, since it would not come back the same.
    if (rt::utf8_length(testo) > kTestoZid) return false;
    return rt::cp1252_to_utf8(rt::utf8_to_cp1252(testo)) == testo;
}

}  // namespace

rt::Bytes scrivi_tabella(const Tabella& t) {
    rt::RecordBuffer file(kRecordVmc);
    for (int i = 0; i < kRigheTabella; ++i) {
        // Row i goes to records i+1 and i+21: row 0 to records 1 and 21, row 19 to 20 and 40, so
        // the file is 40 x 25 = 1000 bytes.
        file.put_fixed(static_cast<std::size_t>(i + 1), t.nomi[i], kRecordVmc);
        file.put_fixed(static_cast<std::size_t>(i + 21), t.valori[i], kRecordVmc);
    }
    return file.take_bytes();
}

Tabella leggi_tabella(const rt::Bytes& bytes) {
    rt::RecordBuffer file(kRecordVmc, bytes);
    Tabella t;
    for (int i = 0; i < kRigheTabella; ++i) {
        // A record past the end of the bytes gives an empty cell, so a short or empty file still
        // yields all 20 rows.
        t.nomi[i] = file.get_fixed(static_cast<std::size_t>(i + 1), kRecordVmc).value_or("");
        t.valori[i] = file.get_fixed(static_cast<std::size_t>(i + 21), kRecordVmc).value_or("");
    }
    return t;
}

Tabella come_nel_file(const Tabella& t) {
    return leggi_tabella(scrivi_tabella(t));
}

namespace {

// What a record of the table file would lose of `testo`; nothing when it
// keeps it all but the blanks around it.
std::optional<CellaNonTenuta> non_tenuta(const std::string& testo) {
    CellaNonTenuta c;
    // Trailing blanks are not counted, as the file drops them anyway: 24 characters plus 3 blanks
    // count as 24, within the 25 a record holds.
    const std::size_t n = rt::utf8_length(rt::rtrim(testo));
    if (n > kRecordVmc) c.caratteri = n;
    for (std::size_t p = 0; p < testo.size();) {
        // At least one byte a step, so the loop always moves on even when the reported character
        // size is 0.
        const std::size_t k = std::max<std::size_t>(rt::utf8_char_size(testo, p), 1);
        const std::string lettera = testo.substr(p, k);
        p += k;
        if (rt::cp1252_to_utf8(rt::utf8_to_cp1252(lettera)) == lettera) continue;
        // Each lost character is listed once, in the order it first appears.
        if (std::find(c.lettere.begin(), c.lettere.end(), lettera) == c.lettere.end())
            c.lettere.push_back(lettera);
    }
    if (c.caratteri == 0 && c.lettere.empty()) return std::nullopt;
    return c;
}

}  // namespace

std::vector<CellaNonTenuta> celle_non_tenute(const Tabella& t) {
    std::vector<CellaNonTenuta> celle;
    // Names before values, each by row, the order the caller lists them in.
    for (bool valore : {false, true})
        for (int r = 0; r < kRigheTabella; ++r) {
            auto c = non_tenuta(valore ? t.valori[r] : t.nomi[r]);
            if (!c) continue;
            c->riga = r;
            c->valore = valore;
            celle.push_back(*c);
        }
    return celle;
}

std::optional<Tabella> carica_tabella(const std::string& percorso) {
    // No value only when the file exists but cannot be read; a missing file reads as an empty
    // table.
    auto bytes = rt::read_existing(rt::native_path(percorso));
    if (!bytes) return std::nullopt;
    return leggi_tabella(*bytes);
}

bool salva_tabella(const std::string& percorso, const Tabella& t, const rt::Seen& visto) {
    const std::string nativo = rt::native_path(percorso);
    // The lock is held until the function returns, so it must stay bound to a variable through the
    // write.
    auto tenuto = tieni_file(nativo);
    // The bytes read here are not used; the read only refuses an existing file that cannot be
    // read.
    if (!rt::read_existing(nativo)) return false;
    return rt::write_file_atomic(nativo, scrivi_tabella(t), visto);
}

Tabella unisci(const rt::Bytes& file, const Tabella& letta, const Tabella& nuova) {
    const rt::RecordBuffer letto(kRecordVmc, file);
    Tabella t = nuova;
    // The file's text of a cell the user left as it was, where it is whole.
    auto dal_file = [&](int record, const std::string& prima, std::string& cella) {
        // A cell the user changed keeps the new text; otherwise the file's current text wins:
        // letta "Euro", nuova "Euro", file "Yen" gives "Yen". When the record is missing, the cell
        // stays as the window shows it.
        if (cella != prima) return;
        if (auto testo = letto.get_fixed(static_cast<std::size_t>(record), kRecordVmc))
            cella = *testo;
    };
    for (int i = 0; i < kRigheTabella; ++i) {
        dal_file(i + 1, letta.nomi[i], t.nomi[i]);
        dal_file(i + 21, letta.valori[i], t.valori[i]);
    }
    return t;
}

std::optional<Tabella> salva_modifiche(const std::string& percorso, const Tabella& letta,
                                       const Tabella& nuova, const rt::Seen& visto) {
    const std::string nativo = rt::native_path(percorso);
    auto tenuto = tieni_file(nativo);
    auto bytes = rt::read_existing(nativo);
    if (!bytes) return std::nullopt;
    Tabella t = unisci(*bytes, letta, nuova);
    const rt::Bytes scritti = scrivi_tabella(t);
    if (!rt::write_file_atomic(nativo, scritti, visto)) return std::nullopt;
    // The written bytes are decoded again so the caller shows each text cut and converted as the
    // file holds it.
    return leggi_tabella(scritti);
}

const Tabella& tabella_valute_predefinita() {
    // Built once on the first call; the returned reference stays valid for the rest of the
    // program.
    static const Tabella t = {
        {"Lira italiana",    "Dollaro Usa",      "Marco tedesco",      "Franco Francese",
         "Sterlina inglese", "Franco svizzero",  "Scellino austriaco", "Fiorino olandese",
         "Dracma greca",     "Marco finlandese", "Scudo portoghese",   "Corona svedese",
         "Corona norvegese", "Corona danese",    "Peseta spagnola",    "Franco belga",
         "Yeng giapponese",  "Dollaro canadese", "Rupia indiana",      "EURO"},
        {"1000",      ".602189",   "1.01012",   "3.3877351",   ".348402",
         ".85931198", "7.1066018", "1.1381212", "165.9634248", "3.0707132",
         "103.54031", "4.8859139", "4.5666270", "3.8465976",   "85.9312",
         "20.833959", "68.038",    ".93793673", "25.387154",   ".5164569"},
    };
    return t;
}

const Tabella& tabella_utente_predefinita() {
    static const Tabella t = {
        {"Lira",
         "Dollaro USA",
         "Marco tedesco",
         "Franco Francese",
         "Sterlina inglese",
         "Franco svizzero",
         "Scellino austriaco",
         "Fiorino Olandese",
         "Dracma greca",
         "Rupia indiana",
         "Dollaro Canadese",
         "Yeng Giapponese",
         "Franco belga",
         "Peseta spagnola",
         "Corona danese",
         "Corona norvegese",
         "Corona svedese",
         "Scudo portoghese",
         "Marco finlandese",
         "ECU"},
        {"1000",   ".5709",  "1.0271",  "3.4697", ".3413", ".0472",   ".1229",
         "1.1563", ".0571",  "18.5185", ".7863",  ".3552", "21.2089", "86.5052",
         "3.911",  "4.2402", "4.4439",  ".0520",  ".4292", ".5202"},
    };
    return t;
}

std::string percorso_valute() {
    return dir_windows() + "\\cambi.vmc";
}

TabellaInUso leggi_zid(const rt::Bytes& bytes) {
    rt::RecordBuffer file(kRecordZid, bytes);
    // Records absent from the bytes read as empty texts.
    return {file.get_text(kRecordPercorso).value_or(""), file.get_text(kRecordNome).value_or("")};
}

std::optional<rt::Bytes> scrivi_zid(rt::Bytes bytes, const TabellaInUso& t) {
    // Both texts are checked before the bytes are touched, so a rejected pair writes nothing at
    // all.
    if (!entra_nel_record(t.percorso) || !entra_nel_record(t.nome)) return std::nullopt;
    rt::RecordBuffer file(kRecordZid, std::move(bytes));
    file.put_text(kRecordNome, t.nome);
    file.put_text(kRecordPercorso, t.percorso);
    return file.take_bytes();
}

std::string percorso_zid() {
    return dir_windows() + "\\zid98o.dmf";
}

TabellaInUso carica_zid() {
    auto bytes = rt::read_file(rt::native_path(percorso_zid()));
    // A file that is missing or cannot be read gives empty bytes, so both fields read empty.
    return leggi_zid(bytes ? *bytes : rt::Bytes{});
}

EsitoZid salva_zid(const TabellaInUso& t) {
    const std::string percorso = rt::native_path(percorso_zid());
    auto vecchi = rt::read_existing(percorso);
    // An existing file that cannot be read is never overwritten, as that would lose its other
    // records.
    if (!vecchi) return EsitoZid::non_scritto;
    auto nuovi = scrivi_zid(std::move(*vecchi), t);
    if (!nuovi) return EsitoZid::non_entra;
    return rt::write_file_atomic(percorso, *nuovi) ? EsitoZid::scritto : EsitoZid::non_scritto;
}

std::vector<std::string> file_tabelle(const std::string& cartella) {
    std::vector<std::string> nomi;
    for (const rt::FolderEntry& e :
         rt::list_folder(rt::native_path(cartella)).value_or(std::vector<rt::FolderEntry>{})) {
        if (e.kind != rt::FolderEntry::Kind::file) continue;
        const std::string& nome = e.name;
        // A name must be longer than ".vmc" itself, and names starting with a dot are skipped; the
        // extension matches in any case.
        if (nome.size() > 4 && nome[0] != '.' && rt::lcase(rt::right(nome, 4)) == ".vmc")
            nomi.push_back(nome);
    }
    // Names equal apart from case come out in no set order, as std::sort is not stable.
    std::sort(nomi.begin(), nomi.end(), [](const std::string& a, const std::string& b) {
        return rt::lcase(a) < rt::lcase(b);
    });
    return nomi;
}

std::string cartella_di(std::string_view percorso) {
    const std::size_t p = percorso.find_last_of("\\/");
    // A path with no separator has an empty folder.
    return p == std::string_view::npos ? std::string() : std::string(percorso.substr(0, p));
}

std::string nome_di(std::string_view percorso) {
    const std::size_t p = percorso.find_last_of("\\/");
    std::string nome(p == std::string_view::npos ? percorso : percorso.substr(p + 1));
    const std::size_t n = rt::utf8_length(nome);
    // The last four characters are cut whatever they are, counted in UTF-8 so no character is
    // split: "C:\t\euro.vmc" gives "euro"; a name of four characters or fewer is returned whole.
    return n > 4 ? nome.substr(0, rt::utf8_offset(nome, n - 4)) : nome;
}

}  // namespace calc::misure
