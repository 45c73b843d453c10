/*
 * Turns tape records and program lines into RigaStampa lists and sends them to a svc::Printer.
 * stampa_tape and stampa_programma begin with the same heading and read their content through
 * callbacks, so neither touches a file. record_da_stampare turns the range window's values into
 * record numbers. stampa_righe starts each new sheet by counting lines past kRigheTesta.
 */
#include "calc/tape/tape_print.h"

#include <algorithm>

#include "calc/tape/tape_line.h"
#include "platform/runtime/numtext.h"

namespace calc {

namespace {

using svc::PrintPiece;

PrintPiece a_colonna(double colonna, std::string testo) {
    return PrintPiece{PrintPiece::At::Column, colonna, std::move(testo)};
}

PrintPiece a_destra(double x, std::string testo) {
    // The trailing true marks the piece as right-aligned, so x is the twip where the text ends.
    // a_colonna, by contrast, places a piece by column.
    return PrintPiece{PrintPiece::At::Twips, x, std::move(testo), true};
}

// Two empty lines, the product's name in bold at column 12, two empty lines.
std::vector<RigaStampa> intestazione() {
    // Five empty lines, of which only the middle one, index 2, gets the bold name. That leaves two
    // blank lines on each side.
    std::vector<RigaStampa> righe(5);
    righe[2] = RigaStampa{{a_colonna(12, "Quorvant")}, true};
    return righe;
}

// The square-root key's text as the tape file holds it and as it prints.
constexpr std::string_view kRadiceFile = "/îx";
constexpr std::string_view kRadiceStampa = "/¯x";

}  // namespace

std::int64_t pagine_tape(std::int64_t righe) {
    // Ceiling division: 60 lines give 1 page and 61 give 2. Zero or negative counts give 0.
    return righe <= 0 ? 0 : (righe + kRighePagina - 1) / kRighePagina;
}

std::int64_t pagina_record(std::int64_t record) {
    // Records start at 3, so records 3 to 62 are page 1. For record 63: (63 - 3) / 60 + 1 = 2.
    return (record - 3) / kRighePagina + 1;
}

IntervalloRecord record_da_stampare(std::int64_t conteggio, double stampa_da, double stampa_a) {
    // The newest record is conteggio + 1, and no range goes past it.
    const std::int64_t ultimo = conteggio + 1;
    // A start of 2 means the whole tape.
    if (stampa_da == 2) return {3, ultimo};
    // Typed pages arrive shifted: the start as page + 2 and the end as page + 1. Example: pages 2
    // to 3 arrive as 4 and 4, which gives pagina_da 2 and pagina_a 3, so records 63 to 182, or
    // fewer if the tape ends sooner.
    const auto pagina_da = static_cast<std::int64_t>(stampa_da) - 2;
    const auto pagina_a = static_cast<std::int64_t>(stampa_a) - 1;
    return {kRighePagina * (pagina_da - 1) + 3, std::min(kRighePagina * pagina_a + 2, ultimo)};
}

std::vector<RigaStampa> stampa_tape(
    IntervalloRecord intervallo,
    const std::function<std::optional<std::string>(std::int64_t record)>& leggi) {
    static constexpr double kFine[4] = {2800, 5400, 7860, 10600};
    static constexpr double kBarre[3] = {38, 70, 102};

    std::vector<RigaStampa> righe = intestazione();
    righe.push_back(RigaStampa{
        {a_colonna(61, "Stack x"), a_colonna(93, "Stack y"), a_colonna(127, "Stack z")}});
    righe.emplace_back();
    // Starts below record 3 are raised to 3. A record that cannot be read ends the print there
    // rather than leaving a gap.
    for (std::int64_t r = std::max<std::int64_t>(intervallo.da, 3); r <= intervallo.a; ++r) {
        auto linea = leggi(r);
        if (!linea) break;
        std::string testo = rt::fixed_width(*linea, kLineaTape);
        // Only the three characters at columns 23 to 25 are compared. On a match they are swapped
        // for the print form, and the text before column 23 and from column 26 on is kept.
        if (rt::mid(testo, 23, 3) == kRadiceFile) {
            testo = rt::left(testo, 22) + std::string(kRadiceStampa) + rt::mid(testo, 26);
        }
        auto parti = parti_linea(testo);
        RigaStampa riga;
        for (int i = 0; i < 4; ++i) {
            // A blank part prints no text, but each record line still gets its three bars, so the
            // columns stay drawn.
            std::string parte = rt::trim(parti[i]);
            // Measured in the font it prints in, so a value never runs into its bar.
            if (!parte.empty()) riga.pezzi.push_back(a_destra(kFine[i], parte));
            if (i < 3) riga.pezzi.push_back(a_colonna(kBarre[i], "|"));
        }
        righe.push_back(std::move(riga));
    }
    return righe;
}

std::vector<RigaStampa> stampa_programma(
    std::int64_t stampa_da, std::int64_t stampa_a, const std::string& programma,
    const std::function<std::string(std::int64_t linea)>& listato) {
    std::vector<RigaStampa> righe = intestazione();
    righe.push_back(RigaStampa{{a_colonna(30, programma)}});
    righe.emplace_back();
    for (std::int64_t i = stampa_da; i <= stampa_a; ++i) {
        std::string testo = std::string(20, ' ') + rt::str(static_cast<double>(i - 2)) + ") - " +
                            rt::fixed_width(listato(i - 2), 30);
        righe.push_back(RigaStampa{{a_colonna(1, testo)}});
    }
    return righe;
}

svc::PrintOutcome stampa_righe(svc::Printer& stampante, const std::vector<RigaStampa>& righe) {
    stampante.begin_document("Quorvant");
    stampante.set_start(kInizioStampa, kInizioStampa);
    // A sheet holds the heading and one page of the tape, as wide as the z
    // column and its heading; each page of the tape starts a sheet.
    const std::size_t testa = kRigheTesta;
    // A sheet is sized for the heading plus one page: 7 + 60 = 67 lines.
    stampante.fit_sheet(kLarghezzaStampa, static_cast<int>(testa + kRighePagina));
    for (std::size_t i = 0; i < righe.size(); ++i) {
        // Both prints have 7 heading lines, so index 67, 127 and so on each start a new sheet,
        // while the first page shares the sheet of the heading.
        if (i > testa && (i - testa) % kRighePagina == 0) stampante.new_page();
        // The font is set for every line because bold heading lines and plain lines are mixed.
        stampante.set_font(kFontStampa, kPuntiStampa, righe[i].grassetto);
        stampante.print_line(righe[i].pezzi);
    }
    return stampante.end_document();
}

}  // namespace calc
