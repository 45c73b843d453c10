/*
 * Checks the program's numbered text table. res_string turns an entry number into a text, and
 * expect_row reads each base number's Italian, English, German and Spanish copies at +0, +200,
 * +400 and +600. The tests pin exact texts and the layout of res_string_rows: sorted, complete,
 * grouped in blocks whose copies never overlap. They also check that accelerator marks survive
 * translation, that unknown numbers give empty text and that returned references stay put.
 * motivo_nella_lingua, from motivi.h, is checked with the same four offsets for two disk errors.
 */
#include "calc/engine/logica/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "calc/engine/logica/motivi.h"

namespace calc {
namespace {

// One base number with its texts in language order, as expect_row reads them.
struct four_texts {
    int numero;
    const char* it;
    const char* en;
    const char* de;
    const char* es;
};

// The trace names the base number, because a failure line alone would not show which row broke.
void expect_row(const four_texts& t) {
    SCOPED_TRACE(t.numero);
    EXPECT_EQ(res_string(t.numero), t.it);
    EXPECT_EQ(res_string(t.numero + 200), t.en);
    EXPECT_EQ(res_string(t.numero + 400), t.de);
    EXPECT_EQ(res_string(t.numero + 600), t.es);
}

// The calculator's error texts and the lines of the unexpected-error boxes, exact in all four
// languages (odd spellings and spacing included).
constexpr four_texts error_rows[] = {
    {4000, "Errore", "Error", "Fehler", "Error"},
    {4001, "Divisione per zero", "Division per zero", "Geteilt durch Null", "Division por cero"},
    {4002, "Logaritmo numero nullo o negativo", "Logarithm of a neg. or null number",
     "Logarithmus von einer Nummer <=0", "Logaritmo de cero o numero negativo"},
    {4003, "Superati 600 valori", "More than 600 values", "Mehr als 600  Werten",
     "Supera 600 valores"},
    {4004, "Usa i tasti predisposti", "Use the wright keys", "Benützt die vorgegebene Tasten",
     "Use las teclas predispuestas"},
    {4005, "Manca un dato", "Missing a value", "Es fehlt eine Angabe", "Falta un dato"},
    {4006, "Errore di segno", "Wrong sign", "Falsches Vorzeichen", "Error de signo"},
    {4007, "Deve essere un numero", "Must be a number", "Muß eine Nummer sein",
     "Debe ser un numero"},
    {4008, "Manca la data precedente", "Missing preceding date", "Das vorhergehende Datum fehlt",
     "Falta fecha precedente"},
    {4009, "Manca importo precedente", "Missing preceding value", "Fehlt die vorausgeg. Summe",
     "Falta valor precedente"},
    {4010, "Manca /", "Missing  /", "Es fehlt /", "Falta  /"},
    {4011, "Mese errato", "Wrong month", "Falscher Monat", "Mes equivocado"},
    {4012, "Giorno errato", "Wrong day", "Falscher Tag", "Dia equivocado"},
    {4013, "Numero negativo", "Negativ number", "Negative Nummer", "Numero negativo"},
    {4014, "Fuori dei valori consentiti", "Out of range", "Außerhalb der zulässigen Werte",
     "Fuera de rango"},
    {4015, "Radice di numero negativo", "Square of a negative number",
     "Wurzel von einer neg. Nummer", "Raiz de un numero negativo"},
    {4016, "Tasso = false", "Interest rate = 0", "Zinssatz = false", "Tasa de interes = 0"},
    {4017, "Numero troppo grande", "Number too large", "Zu große Nummer", "Numero muy grande"},
    {4018, "Tasso troppo alto", "Interest rate too high", "Zinssatz zu hoch",
     "Tasa de interes muy alta"},
    {4019, "Numero di parentesi errato", "Wrong number of parenthesis",
     "Falsche nummer der Klammern", "Numero de parentesis equivocado"},
    {4020, "Funzione gamma di un numero negativo", "Gamma function of a negative number",
     "Gamma Funktion von einer neg. Nummer", "Funcion gamma de un numero negativo"},
    {4021, "Funzione gamma di zero", "Gamma function of null", "Gamma Funktion von Null",
     "Funcion gamma de cero"},
    {4022, "Fattoriale di un numero negativo", "Factorial of a negative number",
     "Faktorial von einer neg. Nummer", "Factorial de un numero negativo"},
    {4023, "Fattoriale di zero", "Factorial of zero", "Faktorial von Null", "Factorial de cero"},
    {4024, "Nome di file errato o mancante", "File's name wrong or missing!",
     "Der File's Name ist entweder falsch oder fehlend!", "Falta archivo o nombre equivocado!"},
    {4025, "Impossibile aprire il file!", "It's impossible to open the file!",
     "Es ist unmöglich der File zu öffnen!", "Imposible abrir el archivo!"},
    {4026, "Scegli il nome di un file!", "Choose a name for the file!", "Wählt der Name des Files!",
     "Elija un nombre de archivo!"},
    {4030, "Manca operatore", "Operator missing", "Es fehlt der Operateur", "Falta operador"},
    {4031, "Parentesi errata", "Wrong parenthesis", "falsche Klammer", "Parentesis equivocado"},
    {4032, "Numero di parentesi sbagliato: troppe (", "Wrong number of parenthesis: too much (",
     "Nummer von klammern falsch: zu viel (", "Numero de parentesis mal: hay mas ("},
    {4033, "Numero di parentesi sbagliato: troppe )", "Wrong number of parenthesis: too much )",
     "Nummer von klammern falsch: zu viel )", "Numero de parentesis mal: hay mas )"},
    {4034, "Variabile non permessa nei box delle costanti", "Variable not allowed on this box!",
     "Variable nicht erlaubt here!", "Variable no permitida aqui!"},
    {4035, "contiene un richiamo a se stesso", " recall itself", " ruft sich selbst",
     " llamada a si mismo"},
    {4036, "è vuoto", " is empty", " ist leer", " vacio"},
    {11500, "Numero troppo grande.", "Number too large. ", "Zahl zu groß. ", "Número muy grande."},
    {11501, "Errore ", "Error ", "Fehler ", "Error"},
    {11502, "Errore imprevisto. ", "Unforeseen error. ", "Unvorhergesehene Fehler. ",
     "Error imprevisto."},
};

TEST(ResString, ErrorTextsInFourLanguages) {
    for (const auto& row : error_rows)
        expect_row(row);
}

// Error code 1 sits at base 4001, so its English copy is entry 4201. Base 4000 itself holds the
// Italian copy.
TEST(ResString, ErrorCodeOneInEnglishIsEntry4201) {
    EXPECT_EQ(res_string(4201), "Division per zero");
    EXPECT_EQ(res_string(4000), "Errore");
}

// Texts that other windows quote with their translations.
TEST(ResString, QuotedTextsAndTranslations) {
    constexpr four_texts quoted[] = {
        {7, "Cambia", "Change", "Ändern", "Modificar"},
        {8, "Aggiungi", "Add", "Hinzufügen", "Añadir"},
        {9, "Costanti", "Constants", "Konstante", "Constantes"},
        {12, "apri", "load", "load", "Abrir"},
        {16, "Mem", "Sto", "Sto", "Sto"},
        {25, "sa&lva", "s&ave", "s&ave", "&Guardar"},
        {37, "Suono", "Sound", "Ton", "Sonido"},
        {56, "Sempre in &primo piano", "Always on top", "Immer im Vordergrund",
         "Siempre en primer plano"},
        {57, "copia", "copy", "Copy", "Copiar"},
        {91, "&esci", "e&xit", "e&xit", "&salir"},
        {124, "immetti numero", "introduce number", "Zahl eingeben", "Ingrese el número"},
        {125, "valore troppo elevato", "value too large", "Wert zu groß", "Valor muy elevado"},
        {150, "Vuoi vedere i cambi esistenti?", "Will you see the existing change rates?",
         "Zeigt die existierende Kursnotierung", "Queres controlar el cambio ?"},
        {151, "Sì", "Yes", "Ja", "Sí"},
        {152, "Ripristina", "Restore", "Wiederherstellung", "Restablecer"},
        {155, "Vuoi vedere i dati esistenti?", "Will you see the existing data",
         "Zeigt die existierende Daten", "Queres controlar o cambiar?"},
        {158, "lunedì", "monday", "Montag", "lunes"},
        {159, "martedì", "tusday", "Dienstag", "Martes"},
        {160, "mercoledì", "wendsday", "Mittwoch", "miércoles"},
        {164, "domenica", "sunday", "Sonntag", "domingo"},
        {165, "Gennaio", "January", "Januar", "Enero"},
        {167, "Marzo", "March", "März", "Marzo"},
        {176, "Dicembre", "December", "Dezember", "Diciembre"},
        {1140, "Cancella", "Cancel", "Streichen", "Cancelar"},
        {14800, "CANCELLA", "CANCEL", "auslöschen", "CANCELAR"},
        {14801, "Tra", "In", "In", "En"},
        {14802, "Alle", "At", "Um", "A le"},
        {14803, "Ricorrente", "Recurring", "wiederkehrend", "Recurrente"},
        {13160, "decimali", "decimal", "Dezimalzahlen", "Decimal"},
        {13161, "esadecimali", "hexadecimal", "Hexadezimalzahlen", "Hexadecimal"},
        {13162, "binari", "binary", "Binärzahlen", "Binario"},
    };
    for (const auto& row : quoted)
        expect_row(row);

    // Checks one entry in one language, given by its full entry number: 228 is the English copy of
    // 28, and 481 is the German copy of 81.
    struct one_text {
        int entry;
        const char* text;
    };
    constexpr one_text singles[] = {
        {10, "salva"},
        {13, "Ric"},
        {17059, "Lancia il programma Tempallo"},
        {205, "Display ingrandito/rimpicciolito"},
        {228, "registers"},
        {235, "Keyboard"},
        {281, "Wed"},
        {481, "Mit"},
        {275, "sin"},
        {285, "aSi"},
        {286, "hSi"},
        {287, "haSi"},
        {289, "hSin"},
        {326, "Sin"},
        {324, "introduce number"},
        {386, "Storage registers"},
        {400, "Next not available"},
        {1145, "INIZIO PROGRAMMA"},
        {1162, "Modalità Tape"},
        {2500, "Soluzione triangoli"},
        {2518, "c&hiudi"},
        {2530, "Pasqua"},
        {4049, "Memoria "},
        {8508, "Nuova cartella"},
        {10008, "&radianti"},
        {11702, "Unforeseen error. "},
        {13009, "Miglio inglese (Londra)"},
        {13209, "english Mile (London)"},
        {13306, "Tonn (metric)"},
        {16200, "Tonality"},
        {17061, "Delimitatore di data"},
    };
    for (const auto& s : singles)
        EXPECT_EQ(res_string(s.entry), s.text) << s.entry;
}

// The German and Spanish inverse and hyperbolic sine captions keep the Italian forms.
TEST(ResString, SineCaptionsKeepItalianFormsInGermanAndSpanish) {
    // Entries 85, 87 and 89 have German (+400) and Spanish (+600) copies equal to the Italian one.
    for (int n : {85, 87, 89}) {
        EXPECT_EQ(res_string(n + 400), res_string(n)) << n;
        EXPECT_EQ(res_string(n + 600), res_string(n)) << n;
    }
}

// The question box of the alarm editor shows the lower-case form of text 135.
TEST(ResString, DaysColumnLowerCasesToTheAlarmTexts) {
    auto lower = [](std::string s) {
        // Casting to unsigned char keeps accented bytes, which are negative as char, inside the
        // range std::tolower accepts.
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    // Text 135 differs from these only in case, in each of the four languages.
    EXPECT_EQ(lower(res_string(135)), "giorni");
    EXPECT_EQ(lower(res_string(335)), "days");
    EXPECT_EQ(lower(res_string(535)), "tages");
    EXPECT_EQ(lower(res_string(735)), "dias");
}

// The integral window shows the angle unit's caption without its first character, so the
// accelerator mark leads in every language.
TEST(ResString, AngleUnitCaptionsLeadWithTheAccelerator) {
    for (int n : {10007, 10008}) {
        for (int off : res_string_offsets) {
            const std::string& s = res_string(n + off);
            // ASSERT stops the test before front() can run on an empty string.
            ASSERT_FALSE(s.empty()) << n + off;
            EXPECT_EQ(s.front(), '&') << n + off;
        }
    }
}

// The formula check names registers by letter only while the names key's caption starts with
// "reg"; German and Spanish captions start with a capital letter.
TEST(ResString, RegisterKeyCaptionPrefixes) {
    // rfind(prefix, 0) == 0 is a starts-with test, because the search may only begin at position
    // 0.
    EXPECT_EQ(res_string(28).rfind("reg", 0), 0u);
    EXPECT_EQ(res_string(228).rfind("reg", 0), 0u);
    // In German and Spanish, both 28 and 29 must start with a capital letter from A to Z.
    for (int n : {28, 29}) {
        for (int off : {400, 600}) {
            const std::string& s = res_string(n + off);
            ASSERT_FALSE(s.empty());
            EXPECT_TRUE(s[0] >= 'A' && s[0] <= 'Z') << n + off << " " << s;
        }
    }
    // In every language, caption 29 must not start with "reg".
    for (int off : res_string_offsets)
        EXPECT_NE(res_string(29 + off).rfind("reg", 0), 0u);
}

// The number-base units are told apart by their names.
TEST(ResString, NumberBaseNamesDifferInEveryLanguage) {
    for (int off : res_string_offsets) {
        // A set drops duplicates, so a size of 3 means the three base names all differ.
        const std::set<std::string> names = {res_string(13160 + off), res_string(13161 + off),
                                             res_string(13162 + off)};
        EXPECT_EQ(names.size(), 3u) << off;
    }
}

// A full disk and a used-up quota are different faults, with different
// cures: each reason names its own.
TEST(ResString, AFullDiskAndAFullQuotaAreToldApart) {
    const struct {
        int errore;
        std::string it, en, de, es;
    } casi[] = {
        {ENOSPC, "Disco pieno", "Disk full", "Datenträger voll", "Disco lleno"},
        {EDQUOT, "Quota disco dell'utente esaurita", "The user's disk quota is used up",
         "Speicherkontingent des Benutzers erschöpft", "Cuota de disco del usuario agotada"},
    };
    for (const auto& c : casi) {
        // The second argument picks the language with the same offsets as the text table: 0, 200,
        // 400 and 600.
        EXPECT_EQ(motivo_nella_lingua(c.errore, 0), c.it);
        EXPECT_EQ(motivo_nella_lingua(c.errore, 200), c.en);
        EXPECT_EQ(motivo_nella_lingua(c.errore, 400), c.de);
        EXPECT_EQ(motivo_nella_lingua(c.errore, 600), c.es);
    }
}

TEST(ResString, RowsAreSortedAndComplete) {
    const auto rows = res_string_rows();
    ASSERT_FALSE(rows.empty());
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Strictly increasing order also rules out duplicate base numbers.
        EXPECT_LT(rows[i - 1].numero, rows[i].numero) << "row " << i;
    }
    for (const auto& row : rows) {
        SCOPED_TRACE(row.numero);
        const char* const texts[4] = {row.italiano, row.inglese, row.tedesco, row.spagnolo};
        for (int lang = 0; lang < 4; ++lang) {
            ASSERT_NE(texts[lang], nullptr);
            EXPECT_STRNE(texts[lang], "");
            const int entry = row.numero + res_string_offsets[lang];
            // Each of a row's four copies must be reachable through has_res_string and must give
            // back the same text.
            EXPECT_TRUE(has_res_string(entry)) << entry;
            EXPECT_EQ(res_string(entry), texts[lang]) << entry;
        }
    }
    // Four entries per row and nothing else, so the table holds no entry that no row accounts for.
    EXPECT_EQ(res_string_count(), static_cast<int>(rows.size()) * 4);
}

// Every base number lies in a documented block, and no entry of one language is another
// row's entry: the four copies of every block stay apart.
TEST(ResString, BlocksNeverCollide) {
    struct block {
        int first;
        int last;
    };
    constexpr block blocks[] = {{7, 205},       {1100, 1165},   {2500, 2530},   {4000, 4057},
                                {8500, 8508},   {10000, 10019}, {11500, 11570}, {13000, 13162},
                                {14000, 14001}, {14800, 14803}, {16000, 16008}, {17000, 17061},
                                {18000, 18004}};
    // For each entry, records the base number that first claimed it.
    std::map<int, int> owner;  // entry -> base number
    for (const auto& row : res_string_rows()) {
        const bool inside = std::any_of(std::begin(blocks), std::end(blocks), [&](const block& b) {
            return row.numero >= b.first && row.numero <= b.last;
        });
        EXPECT_TRUE(inside) << row.numero;
        for (int off : res_string_offsets) {
            const auto [it, fresh] = owner.emplace(row.numero + off, row.numero);
            EXPECT_TRUE(fresh) << "entry " << row.numero + off << " of " << row.numero
                               << " already holds a text of " << it->second;
        }
    }
    // A block spans fewer than 200 numbers, so its four copies, 200 apart, cannot overlap one
    // another.
    for (const auto& b : blocks)
        EXPECT_LT(b.last - b.first, 200) << b.first;
}

// An accelerator mark of the Italian caption is kept by its translations; text 56 is quoted
// without one in the other languages.
TEST(ResString, TranslationsKeepTheAcceleratorMark) {
    auto marks = [](const char* s) {
        // Counts the '&' characters up to the terminating NUL.
        return std::count(s, s + std::char_traits<char>::length(s), '&');
    };
    for (const auto& row : res_string_rows()) {
        // Row 56 is excluded because its Italian caption has an accelerator mark and the other
        // languages quote it without one.
        if (row.numero == 56) continue;
        const auto n = marks(row.italiano);
        EXPECT_EQ(marks(row.inglese), n) << row.numero;
        EXPECT_EQ(marks(row.tedesco), n) << row.numero;
        EXPECT_EQ(marks(row.spagnolo), n) << row.numero;
    }
}

TEST(ResString, MissingNumbersGiveEmptyText) {
    // The list mixes gaps inside blocks (4027, and 4227, 4427, 4627 as its language copies) with
    // numbers outside every block and the int extremes.
    for (int entry :
         {INT_MIN, -600, -1,   0,    6,     17,    22,    104,   206,   806,   1107,  4027,
          4227,    4427, 4627, 4800, 10013, 14002, 14202, 14804, 17033, 17233, 99999, INT_MAX}) {
        EXPECT_FALSE(has_res_string(entry)) << entry;
        EXPECT_TRUE(res_string(entry).empty()) << entry;
    }
}

TEST(ResString, ReferencesStayValid) {
    const std::string& a = res_string(4025);
    const std::string& b = res_string(4025);
    // Two calls for one entry return the same object, not two equal copies.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a, "Impossibile aprire il file!");
    // Texts made after it (every other one) move none of those made before.
    for (const auto& row : res_string_rows())
        for (int off : res_string_offsets)
            res_string(row.numero + off);
    // The address is unchanged after every other text has been made, so references held by callers
    // stay valid as the store grows.
    EXPECT_EQ(&res_string(4025), &a);
    EXPECT_EQ(a, "Impossibile aprire il file!");
}

}  // namespace
}  // namespace calc
