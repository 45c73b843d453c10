/*
 * Builds and runs the systems window: three locked solution boxes, a grid of four columns by three
 * equation rows, and seven keys. Command1_Click dispatches each key. A to C fill a row from a
 * memory. Calcola reads the grid, solves it with matrici::cramer, and puts x, y and z in slot 1 of
 * stack_vx, stack_vy and stack_vz and in the boxes. StoXyz copies that slot to the main stack.
 * When tape_acceso is -1, the equation rows go to the tape before solving and the solution row
 * after. stato and applica turn the window into a StatoSistemi and back; Form_Load reads it from
 * the record file and Form_Unload writes it.
 */
#include "calc/solvers/form6.h"

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form2.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/state_records.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

namespace ts = tasti_sistemi;

using ui::Kind;
using namespace ui::spec;

// Form_Load reads the keys SIS_vert and SIS_orr from this application and section, and falls back
// to "30" when a key is missing.
constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";
constexpr int kLarghezza = 5172;
// The solution boxes show green text on black.
constexpr std::int32_t kNero = 0x000000;
constexpr std::int32_t kVerde = 0x00FF00;

// clang-format off
constexpr ui::ControlSpec kLayout[] = {
    {Kind::Frame, "Frame1", -1, "", 0, 0, 5142, 600, ""},
    {Kind::Label, "Label5", -1, "Frame1", 120, 150, 200, 240, "x"},
    {Kind::Label, "Label6", -1, "Frame1", 1740, 150, 200, 240, "y"},
    {Kind::Label, "Label7", -1, "Frame1", 3360, 150, 200, 240, "z"},
    {Kind::Frame, "Frame2", -1, "", 0, 640, 5142, 2000, ""},
    {Kind::Label, "Label1", -1, "Frame2", 120, 40, 900, 210, "a", AlignCenter},
    {Kind::Label, "Label2", -1, "Frame2", 1080, 40, 900, 210, "b", AlignCenter},
    {Kind::Label, "Label3", -1, "Frame2", 2040, 40, 900, 210, "c", AlignCenter},
    {Kind::Label, "Label4", -1, "Frame2", 3000, 40, 900, 210, "d", AlignCenter},
    {Kind::Label, "Label8", -1, "Frame2", 4080, 40, 700, 210, "Rcl", AlignCenter},
    {Kind::Button, ts::kTasti, ts::RigaA, "Frame2", 4080, 260, 700, 315, "A"},
    {Kind::Button, ts::kTasti, ts::RigaB, "Frame2", 4080, 640, 700, 315, "B"},
    {Kind::Button, ts::kTasti, ts::RigaC, "Frame2", 4080, 1020, 700, 315, "C"},
    {Kind::Button, ts::kTasti, ts::Calcola, "Frame2", 120, 1480, 1100, 375, "&Calcola"},
    {Kind::Button, ts::kTasti, ts::Cancella, "Frame2", 1320, 1480, 900, 375, "C&anc", Graphical},
    {Kind::Button, ts::kTasti, ts::StoXyz, "Frame2", 2320, 1480, 1300, 375, "&Sto x-y-z"},
    {Kind::Button, ts::kTasti, ts::Esci, "Frame2", 3720, 1480, 1060, 375, "&esci", Graphical},
};
// clang-format on

constexpr int kSinistraColonna[] = {120, 1080, 2040, 3000};
// Row tops are shared by the grid cells and the A, B and C keys (260, 640 and 1020), so each
// memory key sits beside the row it fills.
constexpr int kAltoRiga[] = {260, 640, 1020};
// Entry i names the box for x, y or z; each box is created and used at control index 1.
const char* const kSoluzione[] = {"stacvx", "stacvy", "stacvz"};
constexpr int kSinistraSoluzione[] = {360, 1980, 3600};

}  // namespace

// build must run first: the added controls are parented to Frame1 and Frame2, which the layout
// creates. collega_celle runs only after all twelve cells exist.
Form6::Form6() : FinestraCelle("Form6", "form6.vett", 4, false) {
    build(kLayout);
    ui::Control& f1 = c("Frame1");
    ui::Control& f2 = c("Frame2");
    for (int i = 0; i < 3; ++i) {
        ui::Control& b = add(Kind::TextBox, kSoluzione[i], 1, &f1);
        b.move(kSinistraSoluzione[i], 120, 1260, 315);
        b.locked = true;
        b.tab_stop = false;
        b.set_back_color(kNero);
        b.set_fore_color(kVerde);
    }
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 3; ++r) {
            // Cells are named per column by nome_cella(col) and indexed by row, so cella(col, r)
            // is column col of equation r.
            ui::Control& x = add(Kind::TextBox, nome_cella(col), r, &f2);
            x.move(kSinistraColonna[col], kAltoRiga[r], 900, 315);
            x.set_text(" ");
        }
    for (int i = 0; i <= ts::kUltimo; ++i)
        c(ts::kTasti, i).on_click = [this, i] { Command1_Click(i); };
    collega_celle();
    border_style = 1;
    max_button = false;
    set_caption("Sistemi");
    move(30, 30, kLarghezza, kAltezza);
    set_visible(false);
}

// Clears campo_modificato even with the tape off. It writes one tape line per equation, in the
// order a, b, c, d.
void Form6::formatta2_singolo_si() {
    Shared& s = sh();
    s.campo_modificato = 0;
    if (s.tape_acceso != -1) return;
    for (int r = 0; r < 3; ++r)
        tape_linea(matrici::riga_equazione(
            {cella(0, r).text(), cella(1, r).text(), cella(2, r).text(), cella(3, r).text()}));
}

// The solution row is labelled with testo_tape, the caption of the key just pressed.
void Form6::formatta2_si() {
    Shared& s = sh();
    s.campo_modificato = 0;
    if (s.tape_acceso != -1) return;
    tape_linea(matrici::riga_soluzione(
        s.testo_tape, {c("stacvx", 1).text(), c("stacvy", 1).text(), c("stacvz", 1).text()}));
}

// Columns 0 to 2 fill row r of the matrix and column 3 gives d[r]. If cramer throws, an error box
// is shown, errore_programma is set while a program runs, and the result is false. Command1_Click
// then returns without writing the tape solution row.
bool Form6::calcola() {
    Shared& s = sh();
    matrici::Matrice m;
    std::array<double, 3> d{};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col)
            m[r][col] = elemento(col, r);
        d[r] = elemento(3, r);
    }
    matrici::Sistema sol;
    try {
        sol = matrici::cramer(m, d);
    } catch (const rt::RuntimeError& e) {
        // Nothing is stored unless x, y and z are all finite.
        if (s.esecuzione_in_corso == -1) s.errore_programma = Form1::kErroreSenzaCodice;
        ui::msgbox("error nr." + rt::str(e.number()) + "\r\n" + e.what());
        return false;
    }
    // The determinant is kept before the zero test, so stato saves it even when no solution was
    // stored.
    determinante = sol.determinante;
    if (sol.determinante == 0) {
        c("stacvx", 1).set_text("Determinante nullo");
        return false;
    }
    // Only a nonzero determinant reaches here. The stack slots and boxes keep their old values
    // otherwise.
    s.stack_vx[1] = sol.x;
    s.stack_vy[1] = sol.y;
    s.stack_vz[1] = sol.z;
    c("stacvx", 1).set_text(formatta(sol.x));
    c("stacvy", 1).set_text(formatta(sol.y));
    c("stacvz", 1).set_text(formatta(sol.z));
    return true;
}

void Form6::Command1_Click(int index) {
    Shared& s = sh();
    suono_tasto();
    s.testo_tape = senza_accelerazione(c(ts::kTasti, index).caption());
    // While registra_in_scrittura is true, every key except Esci stops here; Esci still closes the
    // window.
    if (registra_in_scrittura("form6.command1_click(" + std::to_string(index) + ")") &&
        index != ts::Esci)
        return;
    // The equation rows are written before calcola, so the tape shows the input even when solving
    // fails.
    if (index == ts::Calcola) formatta2_singolo_si();
    switch (index) {
        case ts::RigaA:
        case ts::RigaB:
        case ts::RigaC: {
            // index - RigaA gives 0, 1 and 2 for A, B and C; for example, key B recalls mem_b into
            // row 1.
            std::array<double, 5>* memorie[] = {&s.mem_a, &s.mem_b, &s.mem_c};
            richiama_riga(index - ts::RigaA, *memorie[index - ts::RigaA]);
            break;
        }
        case ts::Calcola:
            if (!calcola()) return;
            break;
        case ts::Cancella:
            // Focus moves to the first cell before the twelve cells are blanked.
            fuoco_se_libero(cella(0, 0));
            for (int col = 0; col < 4; ++col)
                for (int r = 0; r < 3; ++r)
                    cella(col, r).set_text("");
            break;
        case ts::StoXyz:
            // Copies whatever slot 1 holds: the last successful Calcola or the state restored by
            // applica.
            s.stackx = s.stack_vx[1];
            s.stacky = s.stack_vy[1];
            s.stackz = s.stack_vz[1];
            if (Form1* f = principale_caricata())
                f->c("visualizzatore").set_caption(formatta(s.stackx));
            if (s.finestra_registri == 1) ui::app().form<Form2>().forma_reg();
            break;
        case ts::Esci:
            if (s.tape_acceso == -1)
                tape_operazione_principale(c(ts::kTasti, ts::Esci).caption() + " SI");
            unload();
            return;
        // An unknown index returns without writing a tape row.
        default:
            return;
    }
    // Reached by A to C, Cancella, StoXyz and a successful Calcola, each of which ends with a
    // solution row.
    formatta2_si();
}

void Form6::ling6() {
    Shared& s = sh();
    help_context = 9000 + s.offset_lingua;
    set_caption(testo(182));
    c(ts::kTasti, ts::Cancella).set_caption(testo(10002));
    c(ts::kTasti, ts::Esci).set_caption(testo(10006));
    c(ts::kTasti, ts::Calcola).set_caption(testo(10011));
    // Colours never chosen in the colours window are all 0: the window keeps
    // its own readable colours.
    if (s.colore_sis_sfondo == 0 && s.colore_sis_testo == 0 && s.colore_sis_off == 0 &&
        s.colore_sis_canc == 0)
        return;
    c("Frame2").set_back_color(rgb(s.colore_sis_sfondo));
    for (const char* n : {"Label1", "Label2", "Label3", "Label4"})
        c(n).set_fore_color(rgb(s.colore_sis_testo));
    c(ts::kTasti, ts::Cancella).set_back_color(rgb(s.colore_sis_canc));
    c(ts::kTasti, ts::Esci).set_back_color(rgb(s.colore_sis_off));
}

void Form6::Form_Activate() {
    // Language and colours are refreshed on every activation, so changes made elsewhere show when
    // the window returns to front.
    ling6();
    sopra_con_principale(this, sh().primo_piano == -1);
}

matrici::StatoSistemi Form6::stato() {
    Shared& s = sh();
    matrici::StatoSistemi st;
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 3; ++r) {
            st.acquisiti[col][r] = acquisito[col][r];
            st.x[col][r] = elemento(col, r);
            st.celle[col][r] = cella(col, r).text();
        }
    st.determinante = determinante;
    st.soluzione = {s.stack_vx[1], s.stack_vy[1], s.stack_vz[1]};
    for (int i = 0; i < 3; ++i)
        st.testi_soluzione[i] = c(kSoluzione[i], 1).text();
    return st;
}

void Form6::applica(const matrici::StatoSistemi& st) {
    Shared& s = sh();
    // caricamento stays -1 for the whole restore and returns to 0 afterwards.
    caricamento = -1;
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 3; ++r) {
            acquisito[col][r] = st.acquisiti[col][r];
            elemento(col, r) = st.x[col][r];
            cella(col, r).set_text(st.celle[col][r]);
        }
    determinante = st.determinante;
    s.stack_vx[1] = st.soluzione[0];
    s.stack_vy[1] = st.soluzione[1];
    s.stack_vz[1] = st.soluzione[2];
    for (int i = 0; i < 3; ++i)
        c(kSoluzione[i], 1).set_text(st.testi_soluzione[i]);
    caricamento = 0;
}

void Form6::Form_Load() {
    Shared& s = sh();
    auto& store = *svc::get().store;
    s.finestra_sis = -1;
    // Each pair names a stored key and the member setter it feeds. A value that is not numeric
    // leaves that coordinate unchanged.
    for (auto [chiave, imposta] : {std::pair{"SIS_vert", &ui::Control::set_top},
                                   std::pair{"SIS_orr", &ui::Control::set_left}}) {
        std::string v = store.get(kApp, kSezione, chiave, "30");
        if (rt::is_numeric(v)) (this->*imposta)(rt::clng(rt::val(v)));
    }
    // st starts from the current state, and applica runs only when the record read succeeds.
    matrici::StatoSistemi st = stato();
    if (recordi.leggi(name(),
                      [&](const rt::RecordBuffer& file) { return matrici::leggi(file, st); }))
        applica(st);
}

void Form6::Form_Unload(int& /*cancel*/) {
    Shared& s = sh();
    s.finestra_sis = 0;
    salva_posto_finestra(*this, "SIS");
    // The position is saved under the prefix "SIS", then the current state is written to the
    // record file.
    recordi.scrivi([&](rt::RecordBuffer& file) { matrici::scrivi(file, stato()); });
}

}  // namespace calc
