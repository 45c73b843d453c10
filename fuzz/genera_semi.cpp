// Writes the seed corpus of the fuzz targets: valid files as the programs'
// own writers lay them out, a few per reader, into <folder>/<target>/.
//   fuzz_semi fuzz/corpus
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "alarms/model/appuntamento.h"
#include "alarms/model/sospesi.h"
#include "calc/complexvec/record_cv.h"
#include "calc/engine/direct_cdm.h"
#include "calc/engine/formulas_file.h"
#include "calc/engine/logica/testo_file.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "calc/solvers/stato_equazioni.h"
#include "calc/solvers/stato_matrici.h"
#include "calc/solvers/stato_triangoli.h"
#include "calc/tape/file_formule.h"
#include "calc/tape/form23.h"
#include "calc/tape/tape_file.h"
#include "calc/units/costanti.h"
#include "calc/units/tabelle.h"
#include "fuzz/comune.h"
#include "fuzz/finestre.h"
#include "fuzz/ingresso_conversione.h"
#include "fuzz/nota_insieme.h"
#include "platform/runtime/files.h"
#include "platform/services/posix.h"

using namespace calc;
namespace fs = std::filesystem;

namespace {

std::string radice;

void semi(const std::string& target, const std::string& nome, const rt::Bytes& b) {
    fs::create_directories(radice + "/" + target);
    fuzz::scrivi(radice + "/" + target + "/" + nome, b);
}

rt::Bytes da_testo(std::string_view t) {
    return rt::Bytes(t.begin(), t.end());
}

rt::Bytes file(const std::string& percorso) {
    auto b = rt::read_file(percorso);
    return b ? *b : rt::Bytes{};
}

// Some values of the kind a session leaves in the shared state.
void sessione(Shared& s) {
    impostazioni::valori_iniziali(s);
    s.stackx = 12.5;
    s.stacky = -3;
    s.stackz = 1e-7;
    s.ult_x = 2;
    s.memorie[3] = 42;
    s.memorie[15] = -0.25;
    s.decimali = 4;
    s.didascalie[0] = "netto";
    s.importi[1] = 1000;
    s.date_movimenti[1] = 1.012024;
    s.livello = 2;
    s.formule[0] = "x^2+a#b";
    s.formule[2] = "sin(x)*r1";
    s.caselle[2][1] = "3,5";
    s.registri_inferiori[2][1] = "7";
    s.formula_controllata[2] = -1;
    s.caselle_controllate[2][1] = -1;
}

void impostazioni_file() {
    Shared s;
    impostazioni::valori_iniziali(s);
    semi("impostazioni", "primo_avvio", impostazioni::file_iniziale(s));
    sessione(s);
    rt::RecordBuffer f(impostazioni::kLunghezzaRecord, impostazioni::file_iniziale(s));
    impostazioni::scrivi_uscita(f, s, -1);
    for (int r : {12, 13, 14, 16, 17, 828})
        impostazioni::scrivi_record(f, s, r);
    for (int r = impostazioni::kColoriFinestre; r <= impostazioni::kColoriFinestre + 23; ++r)
        impostazioni::scrivi_record(f, s, r);
    semi("impostazioni", "uscita", f.bytes());
}

void archivio_impostazioni() {
    const std::string p = fuzz::cartella_di_lavoro() + "/store";
    svc::FileStore store(p);
    store.save("Quorvant", "posizione", "left", "1200");
    store.save("Quorvant", "posizione", "top", "900");
    store.save("Tempallo", "flags", "stp", "si");
    store.save("Quorvant", "posizione", "nota", "a=b\\c%d\r\n");
    semi("archivio_impostazioni", "posizioni", file(p));
}

void stato_file() {
    Shared s;
    sessione(s);
    stato::Riservati r;
    rt::RecordBuffer f(stato::kLunghezzaRecord);
    stato::scrivi(f, s, r);
    semi("stato", "calcolatrice", f.bytes());

    triangoli::StatoTriangoli tri;
    tri.lato_a = 3;
    tri.lato_b = 4;
    tri.caselle[0] = "3";
    tri.opzioni[0] = -1;
    triangoli::scrivi(f, tri);
    matrici::StatoMatrici mat;
    mat.celle[0][0] = "1";
    mat.x[0][0] = 1;
    matrici::scrivi(f, mat);
    matrici::StatoSistemi sis;
    sis.celle[3][2] = "5";
    matrici::scrivi(f, sis);
    equazioni::StatoEquazioni eq;
    eq.coefficienti[0] = "1";
    eq.radice_re[1] = 2;
    equazioni::scrivi(f, eq);
    stato::RecordCv cv;
    cv.stato.stack_modulo[0] = 2;
    cv.celle[0] = "2";
    stato::scrivi_cv(f, cv);
    stato::RecordVe ve;
    ve.vettore_x[0] = 1;
    stato::scrivi_ve(f, ve);
    semi("stato", "tutte_le_finestre", f.bytes());

    rt::RecordBuffer d(stato::kLunghezzaRecord);
    stato::scrivi_95d(d, s, r);
    semi("stato_95d", "salvato", d.bytes());
}

void formule() {
    Shared s;
    sessione(s);
    semi("formule", "sessione", formule_file::contenuto(s));
    s.formule[5] = "a\\b|c@d\r\ne";
    semi("formule", "con_separatori", formule_file::contenuto(s));

    // file_formule: the kind byte (bit 6 a range, bit 7 no flags file), then
    // the formula file and the flags file as pieces.
    rt::RecordBuffer flag(2);
    file_formule::scrivi_flag_livello(flag, s, 2);
    rt::Bytes livello = {2};
    rt::Bytes corpo = fuzz::unisci({file_formule::contenuto_livello(s, 2), flag.bytes()});
    livello.insert(livello.end(), corpo.begin(), corpo.end());
    semi("file_formule", "livello", livello);
    rt::Bytes intervallo = {0x40 | 0x80 | 4};
    corpo = fuzz::unisci({file_formule::contenuto_intervallo(s, 0, 3), {}});
    intervallo.insert(intervallo.end(), corpo.begin(), corpo.end());
    semi("file_formule", "intervallo", intervallo);
}

void programmi() {
    fuzz::Finestre& w = fuzz::finestre();
    Shared& s = sh();
    auto registra = [&](const std::vector<std::string>& linee, const std::string& commento,
                        const std::string& nome) {
        if (s.vista_programma != -1) w.t->c("prog").click();
        w.t->Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
        s.modo_scrittura = -1;
        for (const std::string& l : linee) {
            s.linea_programma = l;
            w.f->inserisci();
        }
        s.modo_scrittura = 0;
        salva_commento(commento);
        w.t->c("prog").click();  // files closed
        const std::string c = w.cartella + "/";
        rt::Bytes b = {0x80};
        rt::Bytes corpo =
            fuzz::unisci({file(c + "prog.pra"), file(c + "prog.prb"), file(c + "prog.txt")});
        b.insert(b.end(), corpo.begin(), corpo.end());
        semi("programma", nome, b);
    };
    registra({"command1_click(2)", "if stacx > stacy(A)", "Go To(B)", "Xfor(1)"}, "", "salti");
    registra({"Label 1", "command1_click(1)", "Go To(label 1)", "A (2)", "command1_click(7)",
              "fine(17)"},
             "somma\r\nin due righe", "sottoprogramma");
    registra({"display(2)", "12345678901234567890123456", "abc", "form36.vettx(1.5)",
              "form7.file1(1)", "nota.txt", "form7.carica(3)"},
             "", "pezzi");

    // Text files of notes and comments, as the windows write them.
    semi("testo_file", "nota", testo_file::codifica("Prezzo: 3,50 \u20AC\r\nsecondo rigo"));
    semi("testo_file", "utf8", testo_file::codifica("\u0416 \u00E9\r\n"));
}

void tape() {
    const std::string p = fuzz::cartella_di_lavoro() + "/seme.rg1";
    rt::remove_file(p);
    {
        TapeFile t;
        t.apri(p);
        t.aggiungi(std::string(28, ' ') + "12,50" + std::string(23, ' ') + "+");
        t.aggiungi("                    3,00                 ");
        t.aggiungi(std::string(112, ' '));
    }
    semi("tape", "tre_righe", file(p));
    {
        TapeFile t;
        t.apri(p);
        t.cancella();
    }
    semi("tape", "vuoto", file(p));
}

void piccoli() {
    semi("direct_cdm", "percorso", direct::codifica("C:\\Documenti\\conti\u00E8.mcd"));

    misure::Tabella t = misure::tabella_valute_predefinita();
    semi("tabelle", "valute", [&] {
        rt::Bytes b = {0};
        rt::Bytes c = misure::scrivi_tabella(t);
        b.insert(b.end(), c.begin(), c.end());
        return b;
    }());
    auto zid = misure::scrivi_zid({}, {"C:\\tabelle\\lunghezze.vmc", "lunghezze"});
    rt::Bytes z = {1};
    z.insert(z.end(), zid->begin(), zid->end());
    semi("tabelle", "zid98o", z);

    rt::Bytes k;
    const std::pair<const char*, const char*> costanti[] = {
        {"Velocit\u00E0 della luce (m/s)", "299792458"},
        {"Costante di Planck (J s)", "6.62607015E-34"},
        {"g", "9,80665"}};
    int n = 0;
    for (auto [nome, valore] : costanti)
        k = misure::scrivi_record_costante(std::move(k), 2 + n++,
                                           misure::record_costante(nome, valore));
    semi("costanti", "tre", misure::scrivi_conteggio(std::move(k), n));
}

void appuntamenti() {
    using namespace alarms;
    Testata h;
    h.lingua = "it";
    h.numero_allarmi = kNumeroAllarmi;
    h.suono_tasti = -1;
    Appuntamento a;
    a.ore = 8;
    a.minuti = 30;
    a.data = 45300;
    a.scadenza = 45300.354166;
    a.attivo = -1;
    a.testo = "Dentista \u00E8 alle 8:30";
    a.suono = "/dati/ringring.wav";
    a.suono_attivo = -1;
    a.foto = "/dati/screen.jpg";
    a.programma = "/usr/bin/true";
    a.ripeti = -1;
    a.intervallo = 5;
    Appuntamento b = a;
    b.ricorrente = -1;
    b.tipo_ricorrenza = 2;
    b.indice_giorno = 3;
    b.scadenza = 45200.5;

    rt::Bytes r(3 * kLunghezzaRecord);
    scrivi_testata(h, r.data());
    scrivi_appuntamento(a, r.data() + kLunghezzaRecord);
    scrivi_appuntamento(b, r.data() + 2 * kLunghezzaRecord);
    semi("appuntamento", "due", r);

    // The older formats: the first fields of today's records, cut to the
    // record length of the format. The kind byte sets the padding bit.
    rt::Bytes vecchio_b = {fuzz::tipo_conversione(Conversione::SorgenteB, true)};
    for (std::size_t k = 0; k < 3; ++k)
        vecchio_b.insert(vecchio_b.end(), r.begin() + k * kLunghezzaRecord,
                         r.begin() + k * kLunghezzaRecord + 154);
    semi("conversione", "sorgente_b", vecchio_b);
    rt::Bytes vecchio_1158 = {fuzz::tipo_conversione(Conversione::Allunga, true)};
    for (std::size_t k = 0; k < 3; ++k)
        vecchio_1158.insert(vecchio_1158.end(), r.begin() + k * kLunghezzaRecord,
                            r.begin() + k * kLunghezzaRecord + 1158);
    semi("conversione", "lunghezza_1158", vecchio_1158);
    // apr98z.dmc: one value at the start of each 120-byte record; the
    // language in record 10, the first appointment from record 18.
    rt::RecordBuffer apr(120);
    apr.put_text(10, "it");
    apr.put_i16(17, 0);
    apr.put_i16(18, -1);
    apr.put_f64(19, 45300.354166);
    apr.put_i16(20, 0);
    apr.put_f64(21, 45300);
    apr.put_fixed(22, "Riunione", 120);
    apr.put_i16(23, 9);
    apr.put_i16(24, 15);
    apr.put_i16(810, -1);
    rt::Bytes vecchio_a = {fuzz::tipo_conversione(Conversione::SorgenteA, true)};
    vecchio_a.insert(vecchio_a.end(), apr.bytes().begin(), apr.bytes().end());
    vecchio_a.resize(1 + 24 * 120);  // the padding gives the rest
    semi("conversione", "sorgente_a", vecchio_a);

    // The whole file: kind bit 1 fills the file after the header and two
    // slots with the records of an empty table; without it the header
    // alone, and a length no format has.
    rt::Bytes intero = {2};
    intero.insert(intero.end(), r.begin(), r.end());
    semi("file_appuntamenti", "due_appuntamenti", intero);
    rt::Bytes testata = {0};
    testata.insert(testata.end(), r.begin(), r.begin() + kLunghezzaRecord);
    semi("file_appuntamenti", "solo_testata", testata);
    rt::Bytes corto = {0};
    corto.insert(corto.end(), r.begin(), r.end());
    semi("file_appuntamenti", "tre_record", corto);
    // A conversion's output: kind bit 0, then a conversion's input.
    for (const auto& [nome, v] :
         {std::pair{"da_sorgente_a", vecchio_a}, std::pair{"da_sorgente_b", vecchio_b},
          std::pair{"da_1158", vecchio_1158}}) {
        rt::Bytes c = {1};
        c.insert(c.end(), v.begin(), v.end());
        semi("file_appuntamenti", nome, c);
    }
}

// The record of the changes still to be written: a one-shot appointment
// taken, a recurring one snoozed (advanced, with a one-shot copy). Kind 0:
// the record as written, its hash its own.
void sospesi() {
    using namespace alarms;
    Appuntamento a;
    a.ore = 8;
    a.minuti = 30;
    a.data = a.scadenza = 45300.354166;
    a.attivo = -1;
    a.testo = "Dentista \u00E8 alle 8:30";
    a.programma = "/usr/bin/true";
    Appuntamento b = a;
    b.ricorrente = 1;
    b.tipo_ricorrenza = 1;
    b.indice_giorno = 3;
    Appuntamento avanzato = b, copia = a;
    avanzato.data = avanzato.scadenza = b.scadenza + 7;
    copia.data = copia.scadenza = b.scadenza + 0.01;
    const rt::Bytes r = codifica_sospesi({0x803, 0x1a2b3c, {{a, {}, {}}, {b, avanzato, copia}}});
    rt::Bytes seme = {0};
    seme.insert(seme.end(), r.begin(), r.end());
    semi("sospesi", "due_cambi", seme);
}

// The note of a set as the writer leaves it when it stops after the note:
// a child process writes a set and ends at its first rename. Its process id
// in the names becomes one no process has.
std::string nota_interrotta(const std::string& cartella) {
    fs::remove_all(cartella);
    fs::create_directories(cartella);
    rt::write_file_atomic(cartella + "/a", std::string_view("vecchio a"));
    rt::write_file_atomic(cartella + "/b", std::string_view("vecchio b"));
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        rt::file_faults().rename_fails = [](const std::string&) -> bool { ::_exit(0); };
        rt::write_files_together({{cartella + "/a", da_testo("nuovo a")},
                                  {cartella + "/b", std::nullopt},
                                  {cartella + "/c", da_testo("nuovo c")}});
        ::_exit(1);
    }
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    std::string nota;
    for (const auto& e : fs::directory_iterator(cartella)) {
        const std::string nome = e.path().filename().string();
        if (nome.find(".set") != std::string::npos)
            nota = std::string(fuzz::testo(file(e.path().string())));
    }
    fs::remove_all(cartella);
    const std::string pid = ".tmp" + std::to_string(figlio) + "-";
    const std::string morto = ".tmp" + fuzz::insieme::kPidMorto + "-";
    for (std::size_t p = nota.find(pid); p != std::string::npos; p = nota.find(pid, p))
        nota.replace(p, pid.size(), morto);
    return nota;
}

void nota_insieme() {
    const std::string nota = nota_interrotta(fuzz::cartella_di_lavoro() + "/insieme");
    if (nota.find("forward") == std::string::npos) {
        std::fprintf(stderr, "the interrupted set left no note\n");
        std::exit(1);
    }
    auto seme = [](const std::string& nome, std::uint8_t assenti, const std::string& testo) {
        rt::Bytes b = {assenti};
        b.insert(b.end(), testo.begin(), testo.end());
        semi("nota_insieme", nome, b);
    };
    seme("avanti", 0, nota);
    // The note's names in order, each file's three after the two first
    // lines: bit 1 missing is the new a already in place.
    seme("avanti_a_meta", 1 << 1, nota);
    std::string indietro = nota;
    indietro.replace(indietro.find("forward"), 7, "back");
    seme("indietro", 0, indietro);
    // Names outside the folder ("@" is the scratch folder's path): a note
    // the tidy refuses, doing nothing with it.
    const std::string m = fuzz::insieme::kPidMorto;
    seme("fuori", 0,
         "quorvant file set 1\nforward\n../fuori/bersaglio\t.a.tmp" + m +
             "-5\t\n@/fuori/altro\t\t\nsotto/dentro\t\t\n");
    // Links to the folder beside replaced, removed, put back.
    const std::string collegamenti =
        "collegamento\t.c.tmp" + m + "-6\t\nuscita\t\t\nestraneo\t\t.legame.tmp" + m + "-2\n";
    seme("collegamenti", 0, "quorvant file set 1\nforward\n" + collegamenti);
    seme("collegamenti_indietro", 0, "quorvant file set 1\nback\n" + collegamenti);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "use: fuzz_semi <folder>\n");
        return 2;
    }
    radice = argv[1];
    impostazioni_file();
    archivio_impostazioni();
    stato_file();
    formule();
    programmi();
    tape();
    piccoli();
    appuntamenti();
    sospesi();
    nota_insieme();
    return 0;
}
