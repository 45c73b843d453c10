/*
 * Wires each cell of the grid to change, focus and leave handlers and takes a cell's typed text
 * into the shared vettore arrays when the cell is left. `acquisito` flags each cell: 0 once it has
 * changed, -1 once taken in; while `caricamento` is non-zero every handler returns at once. Taking
 * a cell in formats its text back and records a program line built from `prefisso_`, the column
 * letter and the row.
 */
#include "calc/solvers/celle_matrice.h"

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

FinestraCelle::FinestraCelle(const char* nome, const char* prefisso, int colonne, bool matrice)
    : ui::Form(nome), prefisso_(prefisso), colonne_(colonne), matrice_(matrice) {}

// `colonna` 0 to 3 picks the array of column a to d.
const char* FinestraCelle::nome_cella(int colonna) {
    static const char* const kNomi[] = {"vettx", "vetty", "vettz", "vettd"};
    return kNomi[colonna];
}

// Returns a reference into the shared state, so writes land directly in vettore_x .. vettore_d;
// `riga` is 0 to 2.
double& FinestraCelle::elemento(int colonna, int riga) {
    Shared& s = sh();
    std::array<double, 3>* v[] = {&s.vettore_x, &s.vettore_y, &s.vettore_z, &s.vettore_d};
    return (*v[colonna])[riga];
}

void FinestraCelle::collega_celle() {
    for (int col = 0; col < colonne_; ++col)
        for (int r = 0; r < 3; ++r) {
            ui::Control& t = cella(col, r);
            t.on_change = [this, col, r] { cella_change(col, r); };
            t.on_got_focus = [this, col, r] { cella_gotfocus(col, r); };
            t.on_lost_focus = [this, col, r] { cella_lostfocus(col, r); };
        }
}

void FinestraCelle::cella_change(int colonna, int riga) {
    if (caricamento != 0) return;
    // A change re-arms the cell so its next leave takes the text in.
    acquisito[colonna][riga] = 0;
    if (matrice_ && colonna == 0) sh().campo_modificato = -1;
}

void FinestraCelle::cella_gotfocus(int colonna, int riga) {
    if (caricamento != 0) return;
    ui::Control& t = cella(colonna, riga);
    t.select_all();
}

void FinestraCelle::cella_lostfocus(int colonna, int riga) {
    if (caricamento != 0) return;
    Shared& s = sh();
    // Matrix column a is taken only when changed and `campo_modificato` is still set; other cells
    // whenever not already taken (`acquisito` starts at 0).
    const bool prendi = matrice_ && colonna == 0
                            ? acquisito[colonna][riga] == 0 && s.campo_modificato != 0
                            : acquisito[colonna][riga] != -1;
    if (prendi) {
        ui::Control& t = cella(colonna, riga);
        const bool vuota = t.text().empty();
        if (!vuota) {
            elemento(colonna, riga) = rt::val(t.text());
            t.set_text(formatta(elemento(colonna, riga)));
        }
        if (!vuota || !matrice_) {
            static const char kLettere[] = "abcd";
            // E.g. prefix "form5.vett", column 1, row 2 gives "form5.vettb2(<value>)".
            registra_in_scrittura(prefisso_ + kLettere[colonna] + std::to_string(riga) + "(" +
                                  rt::cstr(elemento(colonna, riga)) + ")");
        }
        if (matrice_ && colonna == 0) s.campo_modificato = 0;
    }
    // Leaving again without a change takes nothing.
    acquisito[colonna][riga] = -1;
}

void FinestraCelle::richiama_riga(int riga, const std::array<double, 5>& memoria) {
    // Component 0 of `memoria` is skipped; the element is then read back from the text, so it
    // holds what the cell shows.
    for (int col = 0; col < colonne_; ++col)
        cella(col, riga).set_text(rt::cstr(memoria[col + 1]));
    for (int col = 0; col < colonne_; ++col) {
        ui::Control& t = cella(col, riga);
        elemento(col, riga) = rt::val(t.text());
        t.set_text(formatta(elemento(col, riga)));
        acquisito[col][riga] = -1;
    }
}

std::string FinestraCelle::formatta(double v) {
    Shared& s = sh();
    s.da_formattare = v;
    s.formattato = formatta_valore(v, s.decimali, s.formato_sci != 0);
    return s.formattato;
}

void FinestraCelle::errore_imprevisto(int numero, const std::string& descrizione) {
    Shared& s = sh();
    svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
    // -1 marks a running program, which this code stops.
    if (s.esecuzione_in_corso == -1) s.errore_programma = Form1::kErroreSenzaCodice;
    ui::msgbox(testo(11502) + "\r\n" + testo(11501) + rt::str(numero) + ": " + descrizione);
}

}  // namespace calc
