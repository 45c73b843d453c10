/*
 * Runs a 3x3 matrix calculator laid out like a stack: X is the editable cell grid in Frame2, Y the
 * locked black boxes in Frame1, backed by the shared stack_vx/vy/vz arrays, and last X is held in
 * ult_vx/vy/vz. Every key goes to Command1_Click by index. That method echoes the key to the tape,
 * then hands off to the arithmetic, stack, memory or determinant helper, each of which writes X,
 * last X and Y in a fixed order. Form_Load reads the compact flag, lays out the window and applies
 * the saved records; Form_Unload stores the window position, the flag and the records again.
 */
#include "calc/solvers/form5.h"

#include <cmath>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form2.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/state_records.h"
#include "calc/engine/shared.h"
#include "calc/solvers/tasti_matrici.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::Kind;
using namespace ui::spec;
namespace tm = tasti_matrici;

// Application name and section under which the "piccomm" compact flag is saved and read.
constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";
constexpr int kLarghezza = 5172;
// Colours are read as 0xBBGGRR, so kCiano has full blue and green, and kBlu full blue.
constexpr std::int32_t kNero = 0x000000;
constexpr std::int32_t kCiano = 0xFFFF00;
constexpr std::int32_t kBlu = 0xFF0000;

// clang-format off
constexpr ui::ControlSpec kLayout[] = {
    {Kind::Frame, "Frame1", -1, "", 0, 0, 5142, 1400, ""},
    {Kind::Frame, "Frame2", -1, "", 0, 1440, 5142, 3000, ""},
    {Kind::Label, "Label1", -1, "Frame2", 480, 60, 1140, 210, "a", AlignCenter, nullptr, -1, kBlu},
    {Kind::Label, "Label2", -1, "Frame2", 1680, 60, 1140, 210, "b", AlignCenter, nullptr, -1, kBlu},
    {Kind::Label, "Label3", -1, "Frame2", 2880, 60, 1140, 210, "c", AlignCenter, nullptr, -1, kBlu},
    {Kind::Button, tm::kTasti, tm::Richiama, "Frame2", 4200, 0, 700, 255, "Rcl"},
    {Kind::Button, tm::kTasti, tm::MemoriaA, "Frame2", 4200, 300, 700, 315, "A"},
    {Kind::Button, tm::kTasti, tm::MemoriaB, "Frame2", 4200, 720, 700, 315, "B"},
    {Kind::Button, tm::kTasti, tm::MemoriaC, "Frame2", 4200, 1140, 700, 315, "C"},
    {Kind::Button, tm::kTasti, tm::Determinante, "Frame2", 120, 1560, 1400, 375, "&Determinante"},
    {Kind::Button, tm::kTasti, tm::Inversa, "Frame2", 1600, 1560, 1100, 375, "&Inverso"},
    {Kind::Button, tm::kTasti, tm::Cancella, "Frame2", 2780, 1560, 1000, 375, "C&anc"},
    {Kind::Button, tm::kTasti, tm::Esci, "Frame2", 3860, 1560, 1040, 375, "&esci"},
    {Kind::Label, "visual_m", -1, "Frame2", 120, 2040, 3000, 315, "", AlignRight, nullptr, kNero, kCiano},
    {Kind::Button, tm::kTasti, tm::StoX, "Frame2", 3240, 2010, 1100, 375, "&Sto x"},
    {Kind::Button, tm::kTasti, tm::Prodotto, "Frame2", 120, 2520, 480, 375, "/\\"},
    {Kind::Button, tm::kTasti, tm::Per, "Frame2", 620, 2520, 480, 375, "x"},
    {Kind::Button, tm::kTasti, tm::Diviso, "Frame2", 1120, 2520, 480, 375, "/"},
    {Kind::Button, tm::kTasti, tm::Piu, "Frame2", 1620, 2520, 480, 375, "+"},
    {Kind::Button, tm::kTasti, tm::Meno, "Frame2", 2120, 2520, 480, 375, "-"},
    {Kind::Button, tm::kTasti, tm::Ultimo, "Frame2", 2620, 2520, 480, 375, "ult"},
    {Kind::Button, tm::kTasti, tm::Scambio, "Frame2", 3120, 2520, 480, 375, "x-y"},
    {Kind::Button, tm::kTasti, tm::Giu, "Frame2", 3620, 2520, 480, 375, "giu"},
    {Kind::Button, tm::kTasti, tm::Entra, "Frame2", 4120, 2520, 900, 375, "ENTRA"},
    {Kind::Menu, "ingombro", -1, "", 0, 0, 0, 0, "&ingombro"},
};
// clang-format on

constexpr int kSinistraColonna[] = {480, 1680, 2880};
// Tops of the X rows, row 0 first. The Y tops run the other way, so Y box index 2 sits in the top
// row.
constexpr int kAltoRigaX[] = {300, 720, 1140};
// Y's boxes: index 2 in the top row.
constexpr int kAltoRigaY[] = {960, 540, 120};

// Names of the Y box arrays, one per column; each array holds three boxes, indexed 0 to 2.
const char* const kScatoleY[] = {"stacvx", "stacvy", "stacvz"};

// Returns the shared stack array behind Y column col, which must be 0, 1 or 2, since nothing
// checks it. Only indices 0 to 2 of the four are used here, and index 2 holds the top row.
std::array<double, 4>& colonna_y(int col) {
    Shared& s = sh();
    std::array<double, 4>* v[] = {&s.stack_vx, &s.stack_vy, &s.stack_vz};
    return *v[col];
}

// Returns the shared last-X array for column col, indexed by row with no flip.
std::array<double, 3>& colonna_ult(int col) {
    Shared& s = sh();
    std::array<double, 3>* v[] = {&s.ult_vx, &s.ult_vy, &s.ult_vz};
    return *v[col];
}

}  // namespace

// Builds the fixed layout, then creates the 3x3 Y and X boxes. Every key index from 0 to
// tm::kUltimo is wired to Command1_Click(i), so the key arrays need no handler of their own.
Form5::Form5() : FinestraCelle("Form5", "form5.vett", 3, true) {
    build(kLayout);
    ui::Control& f1 = c("Frame1");
    ui::Control& f2 = c("Frame2");
    for (int col = 0; col < 3; ++col)
        for (int i = 0; i < 3; ++i) {
            // Y box i of the column is placed at kAltoRigaY[i], so index 2 lands on top. matrice_y
            // relies on this when it maps row r to index 2 - r.
            ui::Control& y = add(Kind::TextBox, kScatoleY[col], i, &f1);
            y.move(kSinistraColonna[col], kAltoRigaY[i], 1140, 315);
            y.locked = true;
            y.tab_stop = false;
            y.set_back_color(kNero);
            y.set_fore_color(kCiano);
            ui::Control& x = add(Kind::TextBox, nome_cella(col), i, &f2);
            x.move(kSinistraColonna[col], kAltoRigaX[i], 1140, 315);
            // Each X cell starts out holding a single space, not an empty string.
            x.set_text(" ");
        }
    for (int i = 0; i <= tm::kUltimo; ++i)
        c(tm::kTasti, i).on_click = [this, i] { Command1_Click(i); };
    c("ingombro").on_click = [this] { ingombro_Click(); };
    // Called only after all nine X cells exist.
    collega_celle();
    border_style = 1;
    max_button = false;
    set_caption("Matrici");
    move(0, 150, kLarghezza, kAltezza);
    set_visible(false);
}

// elemento and cella take the column first, so m[r][col] reads elemento(col, r).
matrici::Matrice Form5::matrice_x() {
    matrici::Matrice m;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            m[r][col] = elemento(col, r);
    return m;
}

// Flips the index so the top box becomes matrix row 0: row r comes from stack index 2 - r.
matrici::Matrice Form5::matrice_y() {
    matrici::Matrice m;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            m[r][col] = colonna_y(col)[2 - r];
    return m;
}

// Last X is stored by row with no flip, the way salva_ultima writes it.
matrici::Matrice Form5::ultima_x() {
    matrici::Matrice m;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            m[r][col] = colonna_ult(col)[r];
    return m;
}

void Form5::scrivi_x(const matrici::Matrice& m) {
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            elemento(col, r) = m[r][col];
}

void Form5::scrivi_y(const matrici::Matrice& m) {
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            colonna_y(col)[2 - r] = m[r][col];
}

void Form5::mostra_x() {
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            cella(col, r).set_text(formatta(elemento(col, r)));
}

// Copies X into Y both as values and as box text. The text is taken from the cells as displayed,
// without formatting it again.
void Form5::y_da_x() {
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            colonna_y(col)[2 - r] = elemento(col, r);
            c(kScatoleY[col], 2 - r).set_text(cella(col, r).text());
        }
}

void Form5::salva_ultima() {
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            colonna_ult(col)[r] = elemento(col, r);
}

void Form5::fuoco() {
    fuoco_se_libero(cella(0, 0));
}

std::array<std::string, 3> Form5::testi_riga(int riga) {
    return {cella(0, riga).text(), cella(1, riga).text(), cella(2, riga).text()};
}

// When the tape is on (-1), prints the three rows of cell text and then the key line.
// campo_modificato is cleared either way.
void Form5::formatta2_ma() {
    Shared& s = sh();
    if (s.tape_acceso == -1) {
        for (int r = 0; r < 3; ++r)
            tape_linea(matrici::riga_griglia(testi_riga(r)));
        tape_linea(matrici::riga_tasto_ma(s.testo_tape));
    }
    s.campo_modificato = 0;
}

// Like formatta2_ma, but each grid row is printed as a result line under testo_tape, followed by a
// blank line.
void Form5::formatta2_singolo_ma() {
    Shared& s = sh();
    if (s.tape_acceso == -1) {
        for (int r = 0; r < 3; ++r)
            tape_linea(matrici::riga_risultato(s.testo_tape, testi_riga(r)));
        tape_linea(matrici::riga_vuota());
    }
    s.campo_modificato = 0;
}

// Prints the Y boxes from level 2 down to 0, so the top row comes first. When the tape is off it
// returns before clearing campo_modificato.
void Form5::stac_ma() {
    Shared& s = sh();
    if (s.tape_acceso != -1) return;
    for (int livello = 2; livello >= 0; --livello)
        tape_linea(matrici::riga_stack({c("stacvx", livello).text(), c("stacvy", livello).text(),
                                        c("stacvz", livello).text()}));
    s.campo_modificato = 0;
}

void Form5::det_ma() {
    if (sh().tape_acceso != -1) return;
    tape_linea(matrici::riga_determinante(c("visual_m").caption()));
}

// The caption without its accelerator goes to the tape. A, B and C become "Rcl A" or "Sto A"
// depending on richiamo. While registra_in_scrittura reports a program being recorded, the key is
// only recorded, except Cancella and Esci, which still act. StoX and Richiama skip the grid echo.
void Form5::Command1_Click(int index) {
    Shared& s = sh();
    suono_tasto();
    std::string testo_tasto = senza_accelerazione(c(tm::kTasti, index).caption());
    if (testo_tasto == "A" || testo_tasto == "B" || testo_tasto == "C")
        testo_tasto = (richiamo != 0 ? "Rcl " : "Sto ") + testo_tasto;
    s.testo_tape = testo_tasto;
    if (registra_in_scrittura("form5.command1_click(" + std::to_string(index) + ")") &&
        index != tm::Cancella && index != tm::Esci)
        return;
    if (index != tm::StoX && index != tm::Richiama) formatta2_ma();

    switch (index) {
        case tm::Prodotto:
        case tm::Per:
        case tm::Diviso:
        case tm::Piu:
        case tm::Meno:
            tasto_aritmetica(index);
            return;
        case tm::Ultimo:
        case tm::Scambio:
        case tm::Giu:
            tasto_pila(index);
            // The stack rows, then X.
            stac_ma();
            s.testo_tape = "display MA";
            formatta2_singolo_ma();
            return;
        case tm::MemoriaA:
        case tm::MemoriaB:
        case tm::MemoriaC:
            tasto_memoria(index - tm::MemoriaA);
            return;
        case tm::StoX:
            // Copies the last computed determinant, not X, into the main stack's X. It refreshes
            // the main display only if that window is loaded, and the registers window only when
            // finestra_registri is 1.
            s.stackx = determinante;
            if (Form1* f = principale_caricata()) {
                f->c("visualizzatore").set_caption(formatta(s.stackx));
            }
            if (s.finestra_registri == 1) ui::app().form<Form2>().forma_reg();
            tape_operazione_principale("Sto x (MA)");
            return;
        case tm::Determinante:
        case tm::Inversa:
            tasto_determinante(index == tm::Inversa);
            return;
        case tm::Cancella:
            fuoco();
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col)
                    cella(col, r).set_text("");
            return;
        case tm::Esci:
            // The exit is logged to the main tape only while the tape is on; the unload runs in
            // every case.
            if (s.tape_acceso == -1)
                tape_operazione_principale(c(tm::kTasti, tm::Esci).caption() + "MA");
            unload();
            return;
        // Pushes X: last X and Y both take X's values, the cells are reformatted, and the Y boxes
        // copy the freshly formatted text.
        case tm::Entra:
            fuoco();
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col) {
                    colonna_ult(col)[r] = elemento(col, r);
                    colonna_y(col)[2 - r] = elemento(col, r);
                    cella(col, r).set_text(formatta(elemento(col, r)));
                    c(kScatoleY[col], 2 - r).set_text(cella(col, r).text());
                }
            return;
        case tm::Richiama:
            // Arms recall: the next A, B or C key reads a memory instead of storing, and
            // tasto_memoria disarms it.
            richiamo = -1;
            return;
        default:
            return;
    }
}

// Prodotto is the matrix product Y·X. Per and Diviso scale every element of Y by X's top-left
// element. Piu and Meno work element by element. Example: Y all 2 and X[0][0] = 4 with Diviso
// gives all 0.5. Only Prodotto leaves the focus where it is.
void Form5::tasto_aritmetica(int index) {
    using matrici::Matrice;
    if (index != tm::Prodotto) fuoco();
    // The keys combine Y and X into a temporary: a failure leaves X, Y and
    // last X as they were.
    const Matrice y = matrice_y(), l = matrice_x();
    Matrice r;
    if (index == tm::Prodotto) {
        r = matrici::prodotto(y, l);
    } else {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                switch (index) {
                    case tm::Per:
                        r[i][j] = y[i][j] * l[0][0];
                        break;
                    case tm::Diviso:
                        r[i][j] = y[i][j] / l[0][0];
                        break;
                    case tm::Piu:
                        r[i][j] = y[i][j] + l[i][j];
                        break;
                    default:
                        r[i][j] = y[i][j] - l[i][j];
                }
            }
    }
    // A non-finite result reports division by zero only for Diviso with l[0][0] == 0, and overflow
    // otherwise. It returns before any of X, Y or last X changes.
    if (!matrici::finita(r)) {
        const int numero =
            index == tm::Diviso && l[0][0] == 0 ? rt::kDivisionByZero : rt::kOverflow;
        errore_imprevisto(numero, rt::error_description(numero));
        return;
    }
    // Last X must be saved before X is overwritten. Y then takes the new X, so after the key X and
    // Y hold the same result.
    salva_ultima();
    scrivi_x(r);
    mostra_x();
    y_da_x();
    sh().testo_tape = testo(1165);
    formatta2_singolo_ma();
}

// Ultimo puts last X back into X and leaves Y and last X as they are. Giu sets X to Y and last X
// to the old X, leaving Y unchanged. Scambio also moves the old X, just saved as last X, into Y,
// and only Scambio redraws the Y boxes.
void Form5::tasto_pila(int index) {
    fuoco();
    if (index == tm::Ultimo) {
        scrivi_x(ultima_x());
        mostra_x();
        return;
    }
    const matrici::Matrice y = matrice_y();
    salva_ultima();
    scrivi_x(y);
    if (index == tm::Giu) {
        mostra_x();
        return;
    }
    scrivi_y(ultima_x());
    mostra_x();
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            c(kScatoleY[col], 2 - r).set_text(formatta(colonna_y(col)[2 - r]));
}

// Without recall, stores row m of X into elements 1 to 3 of memory m; element 0 is not touched
// here. With recall, richiamo is reset before the row is read back.
void Form5::tasto_memoria(int m) {
    Shared& s = sh();
    std::array<double, 5>* memorie[] = {&s.mem_a, &s.mem_b, &s.mem_c};
    if (richiamo == 0) {
        for (int col = 0; col < 3; ++col)
            (*memorie[m])[col + 1] = elemento(col, m);
        return;
    }
    richiamo = 0;
    richiama_riga(m, *memorie[m]);
    s.testo_tape = "display MA";
    formatta2_singolo_ma();
}

// A non-finite determinant reports overflow and leaves determinante unchanged. A zero determinant
// with the inverse requested beeps, shows a message and leaves X untouched.
void Form5::tasto_determinante(bool inversa_richiesta) {
    const matrici::Matrice x = matrice_x();
    const double d = matrici::determinante(x);
    if (!std::isfinite(d)) {
        errore_imprevisto(rt::kOverflow, rt::error_description(rt::kOverflow));
        return;
    }
    determinante = d;
    c("visual_m").set_caption(formatta(determinante));
    if (!inversa_richiesta) {
        det_ma();
        return;
    }
    if (determinante == 0) {
        svc::get().sound->beep();
        c("visual_m").set_caption("Determinante nullo");
        return;
    }
    const matrici::Matrice inv = matrici::inversa(x, d);
    if (!matrici::finita(inv)) {
        errore_imprevisto(rt::kOverflow, rt::error_description(rt::kOverflow));
        return;
    }
    // The inverse is also kept column-major: inv[r][col] goes to index 3 * col + r, so inv[1][0]
    // lands at index 1.
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 3; ++r)
            inversa[3 * col + r] = inv[r][col];
    scrivi_x(inv);
    mostra_x();
    sh().testo_tape = testo(1164);
    formatta2_singolo_ma();
}

// Compact mode hides Y (Frame1), lifts the X frame to top 20 and shrinks the window to
// kAltezzaCompatta; normal mode undoes all three.
void Form5::disponi() {
    if (compatta != 0) {
        c("Frame2").set_top(20);
        c("Frame1").set_visible(false);
        set_height(kAltezzaCompatta);
    } else {
        c("Frame2").set_top(1440);
        c("Frame1").set_visible(true);
        set_height(kAltezza);
    }
}

void Form5::ingombro_Click() {
    suono_tasto();
    // The flag toggles between 0 and -1, the values saved as "0" and "-1".
    compatta = compatta != 0 ? 0 : -1;
    disponi();
}

void Form5::ling5() {
    Shared& s = sh();
    // The help context is 4000 shifted by the language offset; every caption below comes from the
    // text table by number.
    help_context = 4000 + s.offset_lingua;
    set_caption(testo(185));
    const std::pair<int, int> tasti[] = {
        {tm::Cancella, 10002}, {tm::Esci, 10006}, {tm::Determinante, 10010}, {tm::Inversa, 10012},
        {tm::Entra, 10005},    {tm::Giu, 10014},  {tm::Ultimo, 10015}};
    for (auto [i, n] : tasti)
        c(tm::kTasti, i).set_caption(testo(n));
    c("ingombro").set_caption(testo(10009));
}

void Form5::Form_Activate() {
    ling5();
    // Keeps the window above the main one only when primo_piano is -1.
    sopra_con_principale(this, sh().primo_piano == -1);
}

matrici::StatoMatrici Form5::stato() {
    matrici::StatoMatrici st;
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 3; ++r) {
            st.acquisiti[col][r] = acquisito[col][r];
            st.x[col][r] = elemento(col, r);
            st.celle[col][r] = cella(col, r).text();
            // Y box texts are saved by box index r with no flip, matching how applica writes them
            // back.
            st.scatole_y[col][r] = c(kScatoleY[col], r).text();
        }
    st.determinante = determinante;
    st.inversa = inversa;
    st.visual_m = c("visual_m").caption();
    return st;
}

void Form5::applica(const matrici::StatoMatrici& st) {
    // caricamento is -1 for the span of the writes below and returns to 0 once they are done.
    caricamento = -1;
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 3; ++r) {
            acquisito[col][r] = st.acquisiti[col][r];
            elemento(col, r) = st.x[col][r];
            cella(col, r).set_text(st.celle[col][r]);
            c(kScatoleY[col], r).set_text(st.scatole_y[col][r]);
        }
    determinante = st.determinante;
    inversa = st.inversa;
    c("visual_m").set_caption(st.visual_m);
    caricamento = 0;
}

void Form5::Form_Load() {
    // The compact flag is read and laid out before the records. stato() supplies the current
    // values as defaults, and applica runs only when the read succeeds.
    compatta = leggi_flag_mostrato("piccomm");
    disponi();
    matrici::StatoMatrici st = stato();
    if (recordi.leggi(name(),
                      [&](const rt::RecordBuffer& file) { return matrici::leggi(file, st); }))
        applica(st);
}

void Form5::Form_Unload(int& /*cancel*/) {
    auto& store = *svc::get().store;
    salva_posto_finestra(*this, "MAT");
    // The compact flag is written as "-1" or "0", the values leggi_flag_mostrato reads back on
    // load.
    store.save(kApp, kSezione, "piccomm", compatta != 0 ? "-1" : "0");
    recordi.scrivi([&](rt::RecordBuffer& file) { matrici::scrivi(file, stato()); });
}

}  // namespace calc
