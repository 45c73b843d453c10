// The program runner: Tape.esegui_MouseDown reads the raw lines of prog.pra
// one by one, runs the statements of the programming keys itself and replays
// every other line through the replay table; Tape.stopT_MouseDown stops it.
#include "calc/tape/esecuzione.h"

#include <algorithm>
#include <cmath>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form3.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/tape/form16.h"
#include "calc/tape/form22.h"
#include "calc/tape/programma.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tape_line.h"
#include "calc/tape/tasti_programma.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

namespace tp = tasti_programma;

// The settings store's application key under which the stored window positions are read.
constexpr const char* kApp = "Quorvant";

constexpr std::int32_t kVerdeChiaro = 0xC0FFC0;

// How a run ends.
enum class Fine { normale, errore, stop };

// The line being replayed: continuation records come from prog.pra after
// it, and the pointer moves past them.
class LineaCorsa : public LineaReplay {
  public:
    // The reference lets salta_pezzi move the runner's own pointer; piece k is read at record p +
    // 30 + k, so with p 5 the line is record 35 and piece 1 is record 36.
    explicit LineaCorsa(std::int64_t& p) : p_(p) {}

  protected:
    std::string leggi_pezzo(int k) override { return file_programmi().pra.leggi(p_ + 30 + k); }
    void salta_pezzi(int n) override { p_ += n; }

  private:
    std::int64_t& p_;
};

struct Posizione {
    const char* sigla;
    const char* catena;
    const char* vert;
    const char* orr;
};
// Each entry: the line's name, the window's name in the replay table, and the settings keys of its
// stored top and left.
constexpr Posizione kAperture[] = {
    {"CV h", "form31", "CC_vert", "CC_orr"},  {"VE h", "form36", "VE_vert", "VE_orr"},
    {"SI h", "form6", "SIS_vert", "SIS_orr"}, {"MA h", "form5", "MAT_vert", "MAT_orr"},
    {"TR h", "form29", "TI_vert", "TI_orr"},  {"MI h", "form28", "MI_vert", "MI_orr"},
    {"EQ h", "form30", "EQ_vert", "EQ_orr"},  {"GR h", "form34", "GR_vert", "GR_orr"},
};

// Tool windows unloaded when a run starts, in this order.
constexpr const char* kScaricate[] = {"form31", "form36", "form28", "form5",
                                      "form6",  "form30", "form29", "form34"};

// Number text of the tape texts: a point, no leading blank, no zero before
// the point of a number below 1.
std::string numero(double v) {
    return rt::trim(rt::str(v));
}

Form1& f1() {
    return ui::app().form<Form1>();
}

// Types a whole number on the main window's digit keys ("-" presses 0).
void digita(double v) {
    // Only the minus sign and the digits press keys; callers press the sign key afterwards for a
    // negative value.
    for (char c : numero(v)) {
        if (c == '-')
            f1().Command1_Click(0);
        else if (c >= '0' && c <= '9')
            f1().Command1_Click(c - '0');
    }
}

}  // namespace

std::string testo_errore_programma(std::int16_t codice) {
    // The missing-window code takes text 11503; any other code takes 4000 + code, so -3801 gives
    // text 199.
    if (codice == Form1::kErroreSenzaCodice) return testo(4000);
    const std::string& voce =
        codice == kErroreFinestraMancante ? testo(11503) : testo(4000 + codice);
    return testo(4000) + ": " + voce;
}

std::string testo_corsa_fallita(const std::exception& errore) {
    const auto* file = dynamic_cast<const ProgrammaIlleggibile*>(&errore);
    // Only a ProgrammaIlleggibile adds its file and reason; any other exception gives text 11502
    // alone.
    if (file == nullptr) return testo(11502);
    return testo(11502) + "\r\n" + testo(11527) + "\r\n" +
           testo_file_e_motivo(file->percorso(), file->errore());
}

std::string testo_programma_non_aperto(const std::exception& errore) {
    const auto* file = dynamic_cast<const ErroreFileProgramma*>(&errore);
    if (file == nullptr) return testo(4025);
    return testo(4025) + "\r\n" + testo_file_e_motivo(file->percorso(), file->errore());
}

// The run ----------------------------------------------------------------------------

struct Tape::Corsa {
    Tape& t;
    // The line at pointer p is record p + 30, so p 2 is the first line (record 32).
    std::int64_t p = 2;
    // For n lines the last pointer is n + 1: with 3 lines p runs 2, 3, 4 over records 32 to 34.
    std::int64_t limite = 1;
    bool fine_chiesta = false;  // End outside a subprogram: normal end now

    explicit Corsa(Tape& tape) : t(tape) {}

    void scrivi_tape(const std::string& testo_tape) {
        Shared& s = sh();
        // The text is always stored, but it is written only while the tape is on.
        s.testo_tape = testo_tape;
        if (s.tape_acceso == -1) f1().formatta2_singolo();
    }

    void errore(std::int16_t codice) {
        Shared& s = sh();
        s.esecuzione_in_corso = 0;
        s.modo_scrittura = 0;
        // The main loop checks `errore_programma` after each line, so setting it ends the run with
        // the error end.
        s.errore_programma = codice;
    }

    // The jump target's pointer minus one: the target runs next.
    // A target no record number can reach is an overflow, never cast.
    void salta_a(double riga) {
        const double r = rt::round_even(riga);
        // The check also turns away NaN, since any comparison with it is false.
        if (!(std::abs(r) <= 1e15)) rt::raise(rt::kOverflow);
        // The loop's increment follows, so Go To 5 leaves p at 7, record 37, which is line index
        // 5.
        p = static_cast<std::int64_t>(r) + 1;
    }

    void confronto(const std::string& nome) {
        Shared& s = sh();
        const std::string& arg = s.argomento_linea;
        const std::string targ = rt::trim(arg);
        // Dropping "if stacx " and " stacy" leaves the operator: "if stacx >= stacy" gives ">=".
        std::string op = nome.substr(9, nome.size() - 9 - 6);
        const std::string op_tape = op == "=<" ? "<=" : op;
        double a;
        // A numeric argument compares with its value, "y" with stacky, anything else with mem(18).
        if (rt::is_numeric(targ)) {
            a = t.valore_argomento;
            scrivi_tape("If stackx " + op_tape + " " + numero(a));
        } else if (targ == "y" || targ == "Y") {
            a = s.stacky;
            scrivi_tape("If stackx " + op_tape + " stacky");
        } else {
            a = s.memorie[18];
            scrivi_tape("If stackx " + op_tape + " mem(18)");
        }
        const double x = s.stackx;
        bool vero = op == ">"    ? x > a
                    : op == ">=" ? x >= a
                    : op == "="  ? x == a
                    : op == "<>" ? x != a
                    : op == "<"  ? x < a
                                 : x <= a;
        if (!vero) {
            // The next line is skipped whole, with its continuation records.
            const std::int64_t prossimo = p + 1;
            int pezzi = 0;
            // A next line beyond the last is skipped with no pieces counted; otherwise its raw
            // record gives the count of its continuation records.
            if (prossimo + 30 >= 1 && prossimo <= limite)
                pezzi = pezzi_di(file_programmi().pra.grezzo(prossimo + 30));
            // Example: a next line with 2 pieces moves p by 3, and the increment lands on the line
            // after those pieces.
            p += 1 + pezzi;
        }
    }

    // Go To and Go Sub: a label, a line number or mem(19).
    void salto(const std::string& prefisso) {
        Shared& s = sh();
        const std::string targ = rt::trim(s.argomento_linea);
        // A label argument is longer than 5, begins with "label" in any case and is not numeric.
        if (targ.size() > 5 && rt::lcase(targ.substr(0, 5)) == "label" && !rt::is_numeric(targ)) {
            scrivi_tape(prefisso + s.argomento_linea);
            const std::string cerca = rt::lcase(targ);
            const auto n = static_cast<std::int64_t>(sh().numero_linee);
            for (std::int64_t l = 0; l < n; ++l) {
                std::string r = rt::lcase(rt::trim(file_programmi().pra.leggi(32 + l)));
                // Commas in the line become points before the lower-cased comparison.
                std::replace(r.begin(), r.end(), ',', '.');
                if (r == cerca) {
                    // After the increment p is l + 2, record 32 + l, so the label line itself runs
                    // next; no match gives error -3801.
                    p = l + 1;
                    return;
                }
            }
            errore(-3801);
        } else if (rt::is_numeric(targ)) {
            scrivi_tape(prefisso + numero(t.valore_argomento));
            salta_a(t.valore_argomento);
        } else {
            scrivi_tape(prefisso + "mem(19)");
            salta_a(s.memorie[19]);
        }
    }

    void per() {
        Shared& s = sh();
        const std::string& arg = s.argomento_linea;
        // The argument is cut at its first 'T', the end value taken after "To": "1 To 3" gives 1
        // and 3; a missing side takes mem(14) or mem(17).
        auto pos = arg.find('T');
        if (pos == std::string::npos) rt::raise(rt::kInvalidCall);
        const std::string da = rt::trim(arg.substr(0, pos));
        const std::string a = rt::trim(pos + 2 <= arg.size() ? arg.substr(pos + 2) : "");
        const double inizio = rt::is_numeric(da) ? rt::val(da) : s.memorie[14];
        const double fine = rt::is_numeric(a) ? rt::val(a) : s.memorie[17];
        const int k = t.livello_for + 1;
        if (k < 0 || k > 100) rt::raise(rt::kSubscript);
        t.livello_for = static_cast<std::int16_t>(k);
        // The For line's pointer is kept as the return point, the count as end minus start: "1 To
        // 3" counts 2.
        t.righe_for[k] = rt::cint(static_cast<double>(p));
        t.conteggi_for[k] = rt::cint(fine - inizio);
        s.valori_for[k] = rt::cint(inizio);
        scrivi_tape("For x = " + numero(inizio) + " To " + numero(fine));
    }

    void prossimo() {
        Shared& s = sh();
        scrivi_tape("Next");
        const int k = t.livello_for;
        // A Next with no open level only writes the tape.
        if (k < 0) return;
        if (k > 100) rt::raise(rt::kSubscript);
        // Counts below 1 count up towards a descending loop's end: "3 To 1" starts at -2, and the
        // body runs with x 3, 2, 1 before the level is popped.
        if (t.conteggi_for[k] < 1) {
            ++t.conteggi_for[k];
            s.valori_for[k] = static_cast<std::int16_t>(s.valori_for[k] - 1);
            if (t.conteggi_for[k] > 0)
                t.livello_for = static_cast<std::int16_t>(k - 1);
            else
                p = t.righe_for[k];
        } else {
            // "1 To 3": the body runs with x 1, 2 and 3, the Next after the third taking the
            // branch above and popping the level.
            --t.conteggi_for[k];
            s.valori_for[k] = static_cast<std::int16_t>(s.valori_for[k] + 1);
            p = t.righe_for[k];
        }
    }

    void esci_per() {
        scrivi_tape("Exit For");
        t.livello_for = static_cast<std::int16_t>(t.livello_for - 1);
        const auto n = static_cast<std::int64_t>(sh().numero_linee);
        // The search in prog.prb starts at the current line (index p - 2); p = l + 2 then, after
        // the increment, runs the line after Next; none found gives error -3800.
        for (std::int64_t l = std::max<std::int64_t>(p - 2, 0); l < n; ++l) {
            if (rt::lcase(rt::trim(file_programmi().prb.leggi(32 + l))) == "next") {
                p = l + 2;
                return;
            }
        }
        errore(-3800);
    }

    void stampa() {
        Shared& s = sh();
        scrivi_tape("Print");
        std::string cella = f1().c("visualizzatore").caption();
        if (s.decimali == 0) {
            cella = rt::trim(cella);
            const std::string& segno = rt::number_marks().decimal;
            // With no decimals a trailing decimal mark goes: "12." gives "12".
            if (!segno.empty() && cella.ends_with(segno)) cella.resize(cella.size() - segno.size());
        }
        cella = rt::fixed_width(cella, 28);
        Form3& note = ui::app().form<Form3>();
        s.finestra_note = 1;
        ui::Control& box = note.c("Note");
        box.set_text(box.text() + "\r\n      " + cella);
        // The normal end places the notes window only when a Print used it.
        t.note_usate = true;
    }

    void casuale() {
        Shared& s = sh();
        // Memories 15 and 16 bound the random number; the sign key follows a negative one.
        std::int16_t lo = rt::cint(s.memorie[15]);
        std::int16_t hi = rt::cint(s.memorie[16]);
        const std::int16_t r = numero_casuale(hi, lo);
        digita(r);
        scrivi_tape("Random");
        if (r < 0) f1().command5_Click(tasti::funzione::CambiaSegno);
    }

    void valore_per() {
        Shared& s = sh();
        const double n = rt::round_even(t.valore_argomento);
        // The index is rounded and must be 0 to 100.
        if (n < 0 || n > 100) rt::raise(rt::kSubscript);
        const double v = s.valori_for[static_cast<std::size_t>(n)];
        t.valore_argomento = v;
        digita(v);
        scrivi_tape("x(" + rt::trim(s.argomento_linea) + ")");
        if (v < 0) f1().command5_Click(tasti::funzione::CambiaSegno);
    }

    void sottoprogramma(char lettera) {
        Shared& s = sh();
        scrivi_tape(std::string("Run SubProg. ") + lettera);
        const int lv = t.livello_sottoprogramma + 1;
        if (lv > 100) rt::raise(rt::kSubscript);
        t.livello_sottoprogramma = static_cast<std::int16_t>(lv);
        // The Run line's pointer is pushed, so the End of the subprogram returns after it.
        t.ritorni_sottoprogramma[lv] = rt::cint(static_cast<double>(p));
        t.in_sottoprogramma = -1;
        const FileProgramma& pra = file_programmi().pra;
        const int record = record_lettera(lettera);
        s.valore_intestazione = pra.leggi(record);
        const std::int32_t h = intestazione(pra, record, static_cast<std::int64_t>(s.numero_linee));
        s.riga_avvio = static_cast<float>(h);
        // A letter with no subprogram gives error -3802 and the pointer stays.
        if (h == kNessunSottoprogramma) {
            errore(-3802);
            return;
        }
        // The loop's increment then brings p to h + 2.
        p = h + 1;
    }

    void fine() {
        scrivi_tape("End");
        // An End outside any subprogram ends the run normally after this line.
        if (t.in_sottoprogramma == 0) {
            fine_chiesta = true;
            return;
        }
        const int lv = t.livello_sottoprogramma;
        // Back to the pushed pointer; leaving the last level ends subprogram mode.
        p = t.ritorni_sottoprogramma[std::clamp(lv, 0, 100)];
        if (lv > 0) t.livello_sottoprogramma = static_cast<std::int16_t>(lv - 1);
        if (t.livello_sottoprogramma == 0) t.in_sottoprogramma = 0;
    }

    void apertura_nascosta(const Posizione& a) {
        Shared& s = sh();
        // The window's title goes to the tape only while the tape is on.
        if (s.tape_acceso == -1) scrivi_tape(testo(12) + " " + a.sigla);
        const FinestraReplay* f = tabella_replay().finestra(a.catena);
        if (f == nullptr || f->carica == nullptr) {
            errore(kErroreFinestraMancante);
            return;
        }
        ui::Form& form = f->carica();
        svc::SettingsStore& st = *svc::get().store;
        // A stored place no window can have leaves the window where it is.
        const double alto = rt::val(st.get(kApp, "posizione", a.vert, "150"));
        const double sinistra = rt::val(st.get(kApp, "posizione", a.orr, "0"));
        // A stored value beyond 1e9 either way, or not a number, is left unused so the cast stays
        // in range.
        if (std::abs(alto) <= 1e9) form.set_top(static_cast<int>(alto));
        if (std::abs(sinistra) <= 1e9) form.set_left(static_cast<int>(sinistra));
    }

    // A statement of the programming keys; false when the name is none.
    bool istruzione(const std::string& nome) {
        Shared& s = sh();
        if (nome.starts_with("if stacx ") && nome.ends_with(" stacy")) {
            // Only these six names are statements; any other "if stacx … stacy" returns false and
            // is replayed.
            if (nome == "if stacx > stacy" || nome == "if stacx >= stacy" ||
                nome == "if stacx = stacy" || nome == "if stacx <> stacy" ||
                nome == "if stacx < stacy" || nome == "if stacx =< stacy") {
                confronto(nome);
                return true;
            }
            return false;
        }
        if (nome == "For x") {
            per();
        } else if (nome == "next") {
            prossimo();
        } else if (nome == "exF") {
            esci_per();
        } else if (nome == "Go To") {
            salto("Go To ");
        } else if (nome == "Go Sub") {
            const int lv = t.livello_gosub + 1;
            if (lv > 100) rt::raise(rt::kSubscript);
            t.livello_gosub = static_cast<std::int16_t>(lv);
            // The return pointer is pushed before the jump, for Return to come back after this
            // line.
            t.ritorni_gosub[lv] = rt::cint(static_cast<double>(p));
            salto("Go Sub ");
        } else if (nome == "Return") {
            scrivi_tape("Return");
            // A Return with no open Go Sub gives error -3802.
            if (t.livello_gosub <= 0) {
                errore(-3802);
            } else {
                p = t.ritorni_gosub[std::min<int>(t.livello_gosub, 100)];
                t.livello_gosub = static_cast<std::int16_t>(t.livello_gosub - 1);
            }
        } else if (nome == "ran") {
            casuale();
        } else if (nome == "Step") {
            scrivi_tape("Step");
            // With -1 each following line is shown through mostra_passo before it runs.
            s.passo_passo = -1;
        } else if (nome == "Cont") {
            scrivi_tape("Cont");
            s.passo_passo = 0;
            if (Form22* f = ui::app().loaded_form<Form22>()) f->unload();
        } else if (nome == "fine" || nome == "Fine") {
            fine();
        } else if (nome == "Print") {
            stampa();
        } else if (nome == "Tape") {
            if (s.tape_acceso == -1) scrivi_tape("Tape");
            s.tape_acceso = -1;
        } else if (nome == "No Tape") {
            if (s.tape_acceso == -1) scrivi_tape("No Tape");
            s.tape_acceso = 0;
        } else if (nome == "Xfor") {
            valore_per();
        } else if (nome.size() == 14 && nome.starts_with("Run SubProg. ") &&
                   record_lettera(nome[13]) != 0) {
            sottoprogramma(nome[13]);
        } else if (nome == "eur") {
            scrivi_tape("Format European");
            f1().eur_Click();
        } else if (nome == "usa") {
            scrivi_tape("Format USA");
            f1().usa_Click();
        } else if (nome == "hide quorvant") {
            scrivi_tape(nome);
            f1().hide();
        } else if (nome == "show quorvant") {
            scrivi_tape(nome);
            f1().show();
        } else if (nome == "no sound") {
            scrivi_tape(nome);
            s.modo_suono = 0;
        } else if (nome == "sound on") {
            scrivi_tape(nome);
            // The sound mode saved at the start of the run comes back, not a fixed one.
            s.modo_suono = t.suono_salvato;
        } else {
            for (const Posizione& a : kAperture) {
                if (nome == a.sigla) {
                    apertura_nascosta(a);
                    return true;
                }
            }
            return false;
        }
        return true;
    }

    // One line at pointer p: parse, step window, dispatch.
    void linea() {
        Shared& s = sh();
        const std::int64_t record = p + 30;
        std::string grezza = file_programmi().pra.leggi(record);
        s.linea_programma = grezza;
        LineaAnalizzata a = analizza(grezza);
        t.nome_linea = std::move(a.nome);
        s.argomento_linea = std::move(a.argomento);
        if (s.passo_passo == -1) mostra_passo(t, p, false);
        // A numeric argument becomes the value the statements use, and is kept until another
        // numeric one comes.
        if (rt::is_numeric(s.argomento_linea)) t.valore_argomento = rt::val(s.argomento_linea);
        const std::string nome = rt::trim(t.nome_linea);
        // Names beginning with "form" in any case skip the statements and go straight to the
        // replay table.
        if (nome.size() < 4 || rt::lcase(nome.substr(0, 4)) != "form") {
            if (istruzione(nome)) return;
        }
        LineaCorsa l(p);
        l.linea = grezza;
        l.nome = nome;
        l.argomento = s.argomento_linea;
        l.valore = t.valore_argomento;
        if (tabella_replay().esegui(l) == EsitoReplay::finestra_mancante)
            errore(kErroreFinestraMancante);
    }
};

namespace {

void abilita_tasti(Tape& t, bool si) {
    // The same keys are turned off at the start of a run and back on at its end.
    for (const char* nome : {"Cancella", "Stampa", "esegui", "Salva", "Carica", "prog", "inizia",
                             "Command3", "Command5"})
        t.c(nome).set_enabled(si);
    for (int k : tp::kSottoprogrammi)
        t.c(tp::kTasti, k).set_enabled(si);
    f1().c("Registratore").set_enabled(si);
}

// Restores the compact main window to its full height when a run made it so.
void ripristina_principale() {
    Form1& f = f1();
    f.c("Frame1").set_visible(true);
    // Compatta is pressed at the start when the window is taller than 1600 and here when it is
    // exactly 1600, so it is pressed again only when the run left it that height.
    if (f.top() < 30000 && f.height() == 1600) f.command5_Click(tasti::funzione::Compatta);
}

void ripristina_modi(Tape& t) {
    Shared& s = sh();
    // Both modes come back from what the run's start saved.
    s.modo_suono = t.suono_salvato;
    if (t.europeo_salvato != 0)
        f1().eur_Click();
    else
        f1().usa_Click();
}

void tasto_t_verde(Tape& t) {
    // Runs once until `tape_escluso` is cleared again: it sets the flag it tests.
    if (t.tape_escluso == 0) {
        t.c(tp::kTasti, tp::Tape).set_back_color(kVerdeChiaro);
        t.tape_escluso = -1;
        for (int i = 0; i < Tape::kRighe; ++i)
            t.c("Label9", i).set_alignment(ui::Align::Left);
    }
}

void mostra_esegui_o_stampa(Tape& t) {
    if (t.finestra_piccola == -1)
        t.c("esegui").set_visible(true);
    else
        t.c("Stampa").set_visible(true);
}

void colloca_note() {
    Form1& f = f1();
    Form3& n = ui::app().form<Form3>();
    const int w = ui::app().screen_width(), h = ui::app().screen_height();
    int left = f.left();
    // Right of the main window when more than 5040 is left past 4460: screen 15000 wide, main
    // window at 2000, gives left 6460; else left of it when less than 7040 is left to the edge.
    if (w - f.left() - 4460 > 5040)
        left = f.left() + 4460;
    else if (w - f.left() < 7040)
        left = f.left() - 5040;
    int top;
    // When neither test holds the notes go near the screen's bottom, centred across.
    if (h - f.top() - 3400 > 3480 || f.top() < 35000) {
        top = f.top() + 3400;
    } else {
        top = h - 3880;
        left = (w - n.width()) / 2;
    }
    n.move(left, top, n.width(), n.height());
    n.show();
}

void layout_normale(Tape& t) {
    // Only the full-size window gets these dimensions.
    if (t.finestra_piccola == 0) {
        t.set_height(Tape::kAltezzaProgramma);
        t.set_width(3675);
        t.c("VScroll1").set_left(3325);
        t.c("Label5").set_width(3250);
    }
}

}  // namespace

void Tape::fine_corsa_normale(bool marcatore) {
    Shared& s = sh();
    // The error end passes false, so only a normal end writes the end marker, and only while the
    // tape is on.
    if (marcatore && s.tape_acceso == -1) {
        s.linea_tape = linea_marcatore(testo(1146));
        f1().tape_1();
    }
    inizio();
    s.vista_programma = -1;
    layout_normale(*this);
    c("stopT").set_enabled(false);
    ripristina_principale();
    s.esecuzione_in_corso = 0;
    c(tp::kTasti, tp::Passo).set_caption("Step");
    s.passo_passo = 0;
    tasto_t_verde(*this);
    if (note_usate) colloca_note();
    abilita_tasti(*this, true);
    mostra_esegui_o_stampa(*this);
    f1().c("Frame1").set_visible(true);
    c("Label4").set_visible(false);
    c("prog").set_visible(true);
    ripristina_modi(*this);
    f1().show();
    s.campo_modificato = 0;
}

void Tape::fine_corsa_stop() {
    Shared& s = sh();
    ripristina_principale();
    s.esecuzione_in_corso = 0;
    note_usate = false;
    // The stop flag stays raised; a restart clears it before the next run.
    stop_programma = -1;
    tasto_t_verde(*this);
    abilita_tasti(*this, true);
    mostra_esegui_o_stampa(*this);
    c("Label4").set_visible(false);
    c("prog").set_visible(true);
    ripristina_modi(*this);
    f1().show();
    s.campo_modificato = 0;
}

void Tape::stopT_MouseDown(int, int, double, double) {
    stop_programma = -1;
}

void Tape::esegui_MouseDown(int, int, double, double) {
    suono_tasto();
    // In writing mode the key records a subprogram call instead of running.
    if (sh().modo_scrittura != 0) {
        registra_chiamata();
        return;
    }
    // A program loaded and started by the running one starts a new run once
    // this one has ended: a restart, never a nested call.
    struct Aperta {
        int& n;
        explicit Aperta(int& conta) : n(conta) { ++n; }
        ~Aperta() { --n; }
        Aperta(const Aperta&) = delete;
        Aperta& operator=(const Aperta&) = delete;
    } aperta(corse_aperte);
    // A run repeats only while it ended by its program being replaced with outcome 2.
    while (corsa_completa()) {
    }
}

bool Tape::corsa_completa() {
    // Whatever fails from the first step to the last, the run ends as a
    // failed one: one message, and the calculator as the Stop end leaves it.
    try {
        // The true of corsa, a restart, passes through; any exception ends the run with false.
        return corsa();
    } catch (const std::exception& e) {
        corsa_fallita(e);
        return false;
    }
}

void Tape::corsa_fallita(const std::exception& errore) {
    Shared& s = sh();
    ui::msgbox(testo_corsa_fallita(errore));
    inizio();
    s.vista_programma = -1;
    layout_normale(*this);
    c("stopT").set_enabled(false);
    fine_corsa_stop();
}

bool Tape::corsa() {
    Shared& s = sh();
    Form1& f = f1();
    esito_caricamento = 0;

    // Start of the run.
    for (const char* catena : kScaricate) {
        const FinestraReplay* w = tabella_replay().finestra(catena);
        if (w != nullptr && w->caricata != nullptr)
            if (ui::Form* form = w->caricata()) form->unload();
    }
    primo_passo = -1;
    vista_quaterne = 0;
    suono_salvato = s.modo_suono;
    // Sound and number format are kept for the ends to restore.
    europeo_salvato = f.c("eur").checked() ? -1 : 0;
    livello_sottoprogramma = 0;
    in_sottoprogramma = 0;
    note_usate = false;
    abilita_tasti(*this, false);
    if (finestra_piccola == -1)
        c("esegui").set_visible(false);
    else
        c("Stampa").set_visible(false);
    c("Label4").set_visible(true);
    s.esecuzione_in_corso = -1;
    try {
        // An open failure here is ignored: the count below reopens the file, and a second failure
        // fails the run.
        file_programmi().pra.apri(rt::native_path(percorso_programma("prog.pra")));
    } catch (const rt::RuntimeError&) {
    }
    stop_programma = 0;
    inizio();
    s.vista_programma = -1;
    if (finestra_piccola != 0) {
        c("Label4").move(1200, 80, c("Label4").width(), c("Label4").height());
        c("prog").set_visible(false);
    } else {
        set_height(kAltezzaProgramma);
        set_width(3675);
        c("VScroll1").set_left(3325);
        c("Label5").set_width(3250);
        c("Label4").move(1400, 0, c("Label4").width(), c("Label4").height());
        c("prog").set_visible(true);
    }
    s.modo_scrittura = 0;
    livello_gosub = 0;
    livello_for = 0;
    // Every run starts with an empty loop stack: a Next without its For
    // finds no count or return line left by an earlier run.
    conteggi_for.fill(0);
    righe_for.fill(0);
    s.valori_for.fill(0);
    s.errore_programma = 0;
    // Unless a start line was asked for, the run starts at p 2, the first line; the request is
    // cleared at each step, so only this run uses it.
    if (s.avvio_da_riga == 0) s.riga_avvio = 2;
    f.c("Frame1").set_visible(false);
    if (f.top() < 30000 && f.height() > 1600) f.command5_Click(tasti::funzione::Compatta);
    if (s.tape_acceso == -1) {
        // Through the main window's tape, which tells a tape it cannot write.
        s.linea_tape = linea_marcatore(testo(1145));
        f.tape_1();
    }
    c("stopT").set_enabled(true);
    // A program file that could not be opened above is opened once more
    // here; when that fails too, the run fails.
    std::int64_t n = 0;
    con_riapertura([&] { n = conteggio_sicuro(file_programmi().pra); });
    s.numero_linee = static_cast<float>(n);

    Corsa corsa(*this);
    corsa.p = static_cast<std::int64_t>(rt::round_even(s.riga_avvio));
    // The last line's pointer: with 3 lines, 4.
    corsa.limite = n + 1;
    Fine fine = Fine::normale;
    ui::Control& etichetta = c("Label4");
    // Per line: Stop check, the line, error, replaced program, End, events, Stop again, then the
    // label and the increment.
    while (corsa.p <= corsa.limite) {
        s.avvio_da_riga = 0;
        if (stop_programma == -1) {
            fine = Fine::stop;
            break;
        }
        // con_riapertura lets a line whose file was closed run once more.
        con_riapertura([&] { corsa.linea(); });
        if (s.errore_programma != 0) {
            fine = Fine::errore;
            break;
        }
        if (esito_caricamento != 0) {
            // The program was replaced: this run takes its Stop end.
            fine = Fine::stop;
            break;
        }
        if (corsa.fine_chiesta) break;
        ui::app().do_events();
        if (stop_programma != 0) {
            fine = Fine::stop;
            break;
        }
        // The label shows the pointer before the increment.
        etichetta.set_caption(std::to_string(corsa.p));
        ++corsa.p;
    }

    switch (fine) {
        case Fine::normale:
            fine_corsa_normale(true);
            break;
        case Fine::errore:
            // The step window shows the failing line, and the error is cleared before the normal
            // end.
            con_riapertura([&] { mostra_passo(*this, corsa.p, true); });
            s.errore_programma = 0;
            if (Form22* w = ui::app().loaded_form<Form22>()) w->c("Label10").set_visible(false);
            fine_corsa_normale(false);
            break;
        case Fine::stop:
            fine_corsa_stop();
            // Outcome 2 asks for a restart: the flags are cleared and true makes esegui run again.
            if (esito_caricamento == 2) {
                esito_caricamento = 0;
                stop_programma = 0;
                return true;
            }
            break;
    }
    return false;
}

void Tape::registra_chiamata() {
    Shared& s = sh();
    Form16& f = ui::app().form<Form16>();
    f.move(left(), top() + 4300, f.width(), altezza_form16(f, 1180, 600));
    f.c("Command1").set_top(600);
    f.c("Command1").set_enabled(true);
    f.c("Command2").set_top(1600);
    f.c("Frame1").set_visible(false);
    f.c("Label2").set_visible(false);
    f.c("Text2").set_visible(false);
    f.c("Label1").set_caption("RUN SubProg.: ");
    ui::Control& r = f.c("Text1");
    r.set_visible(true);
    // The answer is one or two characters, preset to "A" and selected so typing replaces it.
    r.max_length = 2;
    r.set_text("A");
    r.set_sel_start(0);
    r.set_sel_length(1);
    f.risposta_data = false;
    f.solo_etichette = false;
    f.show(true);
    // The call line is inserted only when the dialog says an answer was given; the keys come back
    // on either way.
    if (f.risposta_data) {
        s.linea_programma = "Run SubProg. " + rt::trim(s.argomento_linea);
        f1().inserisci();
    }
    c("Label4").set_visible(false);
    c("prog").set_visible(true);
    s.campo_modificato = 0;
    for (const char* nome : {"Cancella", "Stampa", "esegui", "Salva", "Carica", "prog", "inizia"})
        c(nome).set_enabled(true);
    f1().c("Registratore").set_enabled(true);
    mostra_esegui_o_stampa(*this);
    for (int k : tp::kSottoprogrammi)
        c(tp::kTasti, k).set_enabled(true);
}

}  // namespace calc
