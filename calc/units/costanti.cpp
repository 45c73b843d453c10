/*
 * Reads and writes the constants file as 60-byte text records. Record 1 holds the count; the
 * constants follow from record 2 on. Readers slice the bytes into records, decoding CP1252, and
 * trust the count only as far as the records present. Writers pad any gap with blanks, put each
 * record through RecordBuffer, and replace the file atomically under the file's lock.
 * linea_costante lays out a window line, using a measuring function for the font.
 */
#include "calc/units/costanti.h"

#include <algorithm>
#include <cmath>

#include "calc/engine/blocco_file.h"
#include "calc/units/formato_misure.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"

namespace calc::misure {

namespace {

// Padding widths in twips for linea_costante, as described in the header.
constexpr double kLarghezzaNome = 2600;
constexpr double kLarghezzaValore = 1700;
constexpr double kLarghezzaMassima = 5000;

// The characters of record `n`, as many as the bytes hold.
std::string record_grezzo(const rt::Bytes& bytes, std::size_t n) {
    // Records count from 1: record 1 starts at byte 0, record 3 at byte 120. A record past the end
    // is empty, and a partial last record is shorter.
    const std::size_t inizio = (n - 1) * kRecordCostante;
    if (inizio >= bytes.size()) return {};
    const std::size_t fine = std::min(bytes.size(), inizio + kRecordCostante);
    return rt::cp1252_to_utf8(
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + inizio, fine - inizio));
}

std::size_t record_presenti(const rt::Bytes& bytes) {
    // Rounds up, so 130 bytes hold 3 records.
    return (bytes.size() + kRecordCostante - 1) / kRecordCostante;
}

// Blanks up to the start of record `numero`: a record cut short, or never
// written, holds blanks, never zero bytes.
void riempi_fino_a(rt::Bytes& bytes, std::size_t numero) {
    const std::size_t inizio = (numero - 1) * kRecordCostante;
    // Writing record 4 into a 100-byte file first pads it to 180 bytes.
    if (bytes.size() < inizio) bytes.resize(inizio, ' ');
}

}  // namespace

int conteggio_costanti(const rt::Bytes& bytes) {
    double n = 0;
    try {
        // A count that does not read as a number throws RuntimeError and is taken as 0.
        n = valore_testo(record_grezzo(bytes, 1));
    } catch (const rt::RuntimeError&) {
        n = 0;
    }
    // The negated test also turns a NaN count into 0.
    if (!(n > 0)) return 0;
    const double presenti = static_cast<double>(record_presenti(bytes));
    // The count is capped at the records after the first: a count of 10 in a four-record file
    // gives 3.
    return static_cast<int>(std::min(std::floor(n), std::max(0.0, presenti - 1)));
}

std::vector<Costante> leggi_costanti(const rt::Bytes& bytes) {
    std::vector<Costante> out;
    const int n = conteggio_costanti(bytes);
    for (int r = 2; r <= n + 1; ++r) {
        const std::string t =
            rt::fixed_width(record_grezzo(bytes, static_cast<std::size_t>(r)), kRecordCostante);
        Costante c;
        c.nome = rt::trim(rt::left(t, kNomeCostante));
        // Takes the text after the "=" in column 40.
        c.valore = rt::trim(rt::mid(t, kNomeCostante + 2));
        c.record = r;
        out.push_back(std::move(c));
    }
    return out;
}

std::string record_costante(std::string_view nome, std::string_view valore) {
    const std::string n = rt::left(rt::trim(nome), kNomeCostante);
    const std::string v = rt::left(rt::trim(valore), kValoreCostante);
    return rt::fixed_width(n, kNomeCostante) + "=" +
           std::string(kValoreCostante - rt::utf8_length(v), ' ') + v;
}

rt::Bytes scrivi_record_costante(rt::Bytes bytes, int numero, std::string_view record) {
    if (numero >= 1) riempi_fino_a(bytes, static_cast<std::size_t>(numero));
    rt::RecordBuffer file(kRecordCostante, std::move(bytes));
    file.put_fixed(static_cast<std::size_t>(numero), record, kRecordCostante);
    return file.take_bytes();
}

rt::Bytes scrivi_conteggio(rt::Bytes bytes, int n) {
    rt::RecordBuffer file(kRecordCostante, std::move(bytes));
    file.put_fixed(1, rt::str(n), kRecordCostante);
    return file.take_bytes();
}

std::string linea_costante(const Costante& c, const MisuraTesto& misura,
                           std::size_t* lunghezza_nome) {
    std::string nome = c.nome;
    if (misura(nome) <= kLarghezzaMassima) {
        // The do-while adds at least one blank before the width test.
        do {
            nome += ' ';
        } while (misura(nome) <= kLarghezzaNome);
    }
    std::string valore = c.valore;
    if (misura(valore) <= kLarghezzaMassima) {
        do {
            valore.insert(0, " ");
        } while (misura(valore) <= kLarghezzaValore);
    }
    if (lunghezza_nome) *lunghezza_nome = nome.size();
    return nome + "=" + valore;
}

// The window's lines sit at the same x positions, because names and values are padded to the same
// widths.
std::string percorso_costanti() {
    return svc::get().paths->program_folder() + "/Constants";
}

std::optional<rt::Bytes> file_costanti() {
    return rt::read_existing(percorso_costanti());
}

bool aggiungi_costante(std::string_view record) {
    auto tenuto = tieni_file(percorso_costanti());
    auto bytes = rt::read_existing(percorso_costanti());
    if (!bytes) return false;
    const int n = conteggio_costanti(*bytes);
    // The new record goes after the counted ones: with a count of 0 it becomes record 2. The count
    // is raised only after that record is in the bytes.
    rt::Bytes nuovi = scrivi_record_costante(std::move(*bytes), n + 2, record);
    nuovi = scrivi_conteggio(std::move(nuovi), n + 1);
    return rt::write_file_atomic(percorso_costanti(), nuovi);
}

bool cambia_costante(int numero, std::string_view record) {
    auto tenuto = tieni_file(percorso_costanti());
    auto bytes = rt::read_existing(percorso_costanti());
    if (!bytes) return false;
    // Only the record changes; the count in record 1 is kept.
    return rt::write_file_atomic(percorso_costanti(),
                                 scrivi_record_costante(std::move(*bytes), numero, record));
}

}  // namespace calc::misure
