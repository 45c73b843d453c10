/*
 * Keeps the settings file's records in two tables, one of integers and one of colours, each row
 * tying a record number to a member of Shared with its first-run value and, for integers, the
 * range accepted on reading. The first-run functions, the start-up reading, the exit writing and
 * the single-record writing all walk these same tables, so a row added there is read and written
 * by all of them. Language (14), reserved boolean (23) and photo folder (827) sit outside the
 * tables and are handled by each function by hand.
 */
#include "calc/engine/logica/settings_codec.h"

#include <cmath>
#include <limits>

#include "calc/engine/logica/stato_condiviso.h"

namespace calc {
namespace impostazioni {

namespace {

// These bounds mark rows that accept any 16-bit value on reading, so only a missing or short
// record falls back to the first-run value.
constexpr std::int16_t kMinI16 = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t kMaxI16 = std::numeric_limits<std::int16_t>::max();

// An Integer record: its variable, first-run value and the values accepted
// on reading. `iniziale` marks the records the first run writes, `uscita`
// those the exit writes.
struct RecordIntero {
    int record;
    // A pointer to member, so one row serves both reading and writing through s.*variabile.
    std::int16_t Shared::*variabile;
    std::int16_t valore_iniziale;
    std::int16_t minimo, massimo;
    bool iniziale, uscita;
};

// A value outside minimo..massimo reads as valore_iniziale: for example 0 in record 27 is below
// its minimum of 1 and reads as 10 seconds.
constexpr RecordIntero kInteri[] = {
    {kFormatoUsa, &Shared::formato_usa, 0, kMinI16, kMaxI16, true, false},
    {kSalvaInUscita, &Shared::salva_in_uscita, 0, kMinI16, kMaxI16, true, false},
    {kRiservato, &Shared::riservato_impostazioni, 0, kMinI16, kMaxI16, true, true},
    {kModoSuono, &Shared::modo_suono, 0, 0, 2, true, false},
    {kPannelloFun, &Shared::pannello_fun, 0, kMinI16, kMaxI16, true, true},
    {kLivello, &Shared::livello, 0, 0, kLivelloMax, true, true},
    {kGradiDms, &Shared::gradi_dms, 0, kMinI16, kMaxI16, true, true},
    {kNumeroFoto, &Shared::numero_foto, 1, 1, kNumeroFotoMax, true, true},
    {kAllineaSinistra, &Shared::allinea_sinistra, 0, kMinI16, kMaxI16, true, true},
    {kSecondiDiapositive, &Shared::secondi_diapositive, 10, 1, kSecondiMax, true, true},
    {kCaricaInApertura, &Shared::carica_in_apertura, 0, kMinI16, kMaxI16, false, true},
    {kTapeMenu, &Shared::tape_menu, 0, kMinI16, kMaxI16, false, true},
};

// A Single record holding a colour. `valore_assente` is what a record that
// was never written (beyond the end of the file) or holds no colour reads
// as: the tape's paper and text stay readable before the Tape window first
// saves them.
struct RecordColore {
    int record;
    float Shared::*variabile;
    float valore_iniziale;
    bool iniziale, uscita;
    // Rows that give only five values take valore_assente equal to valore_iniziale; the tape and
    // program colour rows give white or black here while their first-run value stays 0.
    float valore_assente = valore_iniziale;
};

// 16777215 is 2^24 - 1, which a float holds exactly, so white round-trips through the 4-byte
// record.
constexpr float kBianco = 16777215.0f;
constexpr float kNero = 0.0f;

// Only the rows for 19 to 22 and 821 to 826 are flagged for first run and exit; records 2537 to
// 2560 are written only through scrivi_record.
constexpr RecordColore kColori[] = {
    {kColoreDisplay, &Shared::colore_display, 65535, true, true},
    {kColoreCalcolatrice, &Shared::colore_calcolatrice, 11513780, true, true},
    {kColoreTestoDisplay, &Shared::colore_testo_display, 16711680, true, true},
    {kColoreTestoCalcolatrice, &Shared::colore_testo_calcolatrice, 8388608, true, true},
    {kColoreTasti1, &Shared::colore_tasti1, 16249790, true, true},
    {kColoreTasti1 + 1, &Shared::colore_tasti2, 16249790, true, true},
    {kColoreTasti1 + 2, &Shared::colore_tasti3, 14942140, true, true},
    {kColoreTasti1 + 3, &Shared::colore_tasti4, 12503280, true, true},
    {kColoreTasti1 + 4, &Shared::colore_tasti5, 12958460, true, true},
    {kColoreTasti1 + 5, &Shared::colore_tasti6, 13828060, true, true},
    {2537, &Shared::colore_cv_sfondo, 0, false, false},
    {2538, &Shared::colore_cv_testo, 0, false, false},
    {2539, &Shared::colore_cv_off, 0, false, false},
    {2540, &Shared::colore_cv_canc, 0, false, false},
    {2541, &Shared::colore_eq_sfondo, 0, false, false},
    {2542, &Shared::colore_eq_testo, 0, false, false},
    {2543, &Shared::colore_eq_off, 0, false, false},
    {2544, &Shared::colore_eq_canc, 0, false, false},
    {2545, &Shared::colore_sis_sfondo, 0, false, false},
    {2546, &Shared::colore_sis_testo, 0, false, false},
    {2547, &Shared::colore_sis_off, 0, false, false},
    {2548, &Shared::colore_sis_canc, 0, false, false},
    {2549, &Shared::colore_tri_sfondo, 0, false, false},
    {2550, &Shared::colore_tri_testo, 0, false, false},
    {2551, &Shared::colore_tri_off, 0, false, false},
    // The measures window's colours until one is stored: light grey, black
    // text and a light red exit key.
    {2552, &Shared::colore_mis_sfondo, 14737632, false, false},
    {2553, &Shared::colore_mis_testo, 0, false, false},
    {2554, &Shared::colore_mis_off, 8421631, false, false},
    {2555, &Shared::colore_carta_tape, 0, false, false, kBianco},
    {2556, &Shared::colore_testo_tape, 0, false, false, kNero},
    {2557, &Shared::colore_carta_prog, 0, false, false, kBianco},
    {2558, &Shared::colore_testo_prog, 0, false, false, kNero},
    {2559, &Shared::colore_sfondo_tape, 0, false, false, kBianco},
    {2560, &Shared::colore_sfondo_prog, 0, false, false, kBianco},
};

constexpr const char* kLinguaIniziale = "it";
constexpr const char* kCartellaIniziale = "\\foto1";
constexpr float kColoreMassimo = 16777215.0f;  // white, the largest RGB number

// Accepts exactly six characters, "\foto" and one digit from 1 to 6: "\foto7" and "\foto10" are
// refused.
bool cartella_valida(const std::string& cartella) {
    return cartella.size() == 6 && cartella.compare(0, 5, "\\foto") == 0 && cartella[5] >= '1' &&
           cartella[5] <= '6';
}

void scrivi_intero(rt::RecordBuffer& file, const Shared& s, const RecordIntero& r) {
    file.put_i16(r.record, s.*r.variabile);
}

void scrivi_colore(rt::RecordBuffer& file, const Shared& s, const RecordColore& r) {
    file.put_f32(r.record, s.*r.variabile);
}

}  // namespace

// Records 16, 12 and 15 are flagged for first run but skipped here, so those variables keep what s
// already holds, while scrivi_iniziali still writes them.
void valori_iniziali(Shared& s) {
    for (const auto& r : kInteri)
        if (r.iniziale && r.record != kModoSuono && r.record != kFormatoUsa &&
            r.record != kRiservato)
            s.*r.variabile = r.valore_iniziale;
    for (const auto& r : kColori)
        if (r.iniziale) s.*r.variabile = r.valore_iniziale;
    s.lingua = kLinguaIniziale;
    s.cartella_foto = kCartellaIniziale;
}

// The rows flagged iniziale plus records 14, 23 and 827 give records 12 to 27 and 821 to 827; 828
// and 2536 are left unwritten.
void scrivi_iniziali(rt::RecordBuffer& file, const Shared& s) {
    for (const auto& r : kInteri)
        if (r.iniziale) scrivi_intero(file, s, r);
    file.put_text(kLingua, s.lingua);
    for (const auto& r : kColori)
        if (r.iniziale) scrivi_colore(file, s, r);
    // Record 23 is written as a tagged boolean holding 0.
    rt::Tagged falso;
    falso.type = rt::Tagged::kBoolean;
    falso.number = 0;
    file.put_tagged(kRiservatoLogico, falso);
    file.put_fixed(kCartellaFoto, s.cartella_foto, kLunghezzaRecord);
}

rt::Bytes file_iniziale(const Shared& s) {
    // Records are 34 bytes long, the same length the folder record is padded to.
    rt::RecordBuffer file(kLunghezzaRecord);
    scrivi_iniziali(file, s);
    return file.take_bytes();
}

// Every variable in the tables gets a value whatever the file holds, so the caller can use s even
// when the returned count is above zero.
int leggi(const rt::RecordBuffer& file, Shared& s) {
    int rifiutati = 0;
    // A record the file reaches but that holds no valid value.
    auto presente = [&](int record) {
        // True when the file has at least this many records: a 27-record file reaches 12 to 27 but
        // not 828, so a missing 828 falls back without being counted.
        return file.record_count() >= static_cast<std::size_t>(record);
    };
    for (const auto& r : kInteri) {
        auto v = file.get_i16(r.record);
        // For example record 16 holding 3 is above its maximum of 2, so modo_suono becomes 0 and,
        // when the file reaches 16, one refusal is counted.
        bool valido = v && *v >= r.minimo && *v <= r.massimo;
        s.*r.variabile = valido ? *v : r.valore_iniziale;
        if (!valido && presente(r.record)) ++rifiutati;
    }
    for (const auto& r : kColori) {
        auto v = file.get_f32(r.record);
        // NaN, infinities, negatives and anything above white are refused.
        bool valido = v && std::isfinite(*v) && *v >= 0 && *v <= kColoreMassimo;
        // A refused colour and a missing one both take valore_assente, so the tape colours fall
        // back to white and black rather than 0.
        s.*r.variabile = valido ? *v : r.valore_assente;
        if (!valido && presente(r.record)) ++rifiutati;
    }
    // Any code is kept; the language routines only act on the four they know.
    auto lingua = file.get_text(kLingua);
    s.lingua = lingua ? *lingua : kLinguaIniziale;
    if (!lingua && presente(kLingua)) ++rifiutati;
    (void)file.get_tagged(kRiservatoLogico);
    auto cartella = file.get_fixed(kCartellaFoto, kLunghezzaRecord);
    bool cartella_buona = cartella && cartella_valida(*cartella);
    s.cartella_foto = cartella_buona ? *cartella : kCartellaIniziale;
    if (!cartella_buona && presente(kCartellaFoto)) ++rifiutati;
    return rifiutati;
}

void scrivi_uscita(rt::RecordBuffer& file, const Shared& s, std::int16_t tick_grna) {
    for (const auto& r : kInteri)
        if (r.uscita) scrivi_intero(file, s, r);
    // Written after the table loop, so it replaces the gradi_dms value the loop has just put in
    // record 24.
    file.put_i16(kGradiDms, tick_grna);
    for (const auto& r : kColori)
        if (r.uscita) scrivi_colore(file, s, r);
    // Unlike the first run, record 23 gets a default-constructed tagged value here.
    file.put_tagged(kRiservatoLogico, rt::Tagged{});
    file.put_fixed(kCartellaFoto, s.cartella_foto, kLunghezzaRecord);
}

// Records 14 and 827 are not in the tables and are handled first; any other record goes to its
// first matching row, and a number found nowhere, such as 23, writes nothing.
void scrivi_record(rt::RecordBuffer& file, const Shared& s, int record) {
    if (record == kLingua) {
        file.put_text(kLingua, s.lingua);
        return;
    }
    if (record == kCartellaFoto) {
        file.put_fixed(kCartellaFoto, s.cartella_foto, kLunghezzaRecord);
        return;
    }
    for (const auto& r : kInteri)
        if (r.record == record) return scrivi_intero(file, s, r);
    for (const auto& r : kColori)
        if (r.record == record) return scrivi_colore(file, s, r);
}

}  // namespace impostazioni

}  // namespace calc
