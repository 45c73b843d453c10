/*
 * Text helpers shared by the complex-number and vector windows. A value goes through the main
 * window's formatter when that window is loaded, and through a local formatter otherwise. Tape
 * lines go out through the main window. The cell helpers cut and pad UTF-8 texts by characters,
 * not bytes, so tape columns line up.
 */
#include "calc/complexvec/comune.h"

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"

namespace calc::strumenti {

std::string formatta(double v) {
    Shared& s = sh();
    // The value travels through the shared state, so it must be stored before the main window's
    // formatter runs; that formatter leaves its text in formattato.
    if (Form1* f = principale_caricata()) {
        s.da_formattare = v;
        f->formatta();
        return s.formattato;
    }
    return formatta_valore(v, s.decimali, s.formato_sci != 0);
}

void scrivi_tape(const std::string& linea) {
    Shared& s = sh();
    // Only -1 means the tape is on; the line is also dropped when the main window is not loaded.
    if (s.tape_acceso != -1) return;
    Form1* f = principale_caricata();
    if (!f) return;
    s.linea_tape = linea;
    f->tape_1();
}

std::size_t caratteri(std::string_view t) {
    std::size_t n = 0;
    for (unsigned char ch : t)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

namespace {
// The first n characters of a UTF-8 text.
std::string primi(std::string_view t, std::size_t n) {
    std::size_t i = 0, k = 0;
    while (i < t.size() && k < n) {
        ++i;
        while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80)
            ++i;
        ++k;
    }
    return std::string(t.substr(0, i));
}
}  // namespace

std::string a_destra(std::string_view testo, std::size_t n) {
    std::string t = rt::trim(testo);
    std::size_t c = caratteri(t);
    if (c >= n) return primi(t, n);
    return std::string(n - c, ' ') + t;
}

std::string larghezza(std::string_view testo, std::size_t n) {
    std::size_t c = caratteri(testo);
    if (c >= n) return primi(testo, n);
    return std::string(testo) + std::string(n - c, ' ');
}

std::string cella_ve(std::string_view testo, std::string_view etichetta) {
    return larghezza(a_destra(testo, 22) + " " + std::string(etichetta) + "| ", 28);
}

std::string cella_operazione_ve(std::string_view testo_tape) {
    // Both branches give 28 characters: 25 blanks and " | ", or 23 columns and " VE| ".
    if (testo_tape.empty()) return std::string(25, ' ') + " | ";
    return a_destra(testo_tape, 23) + " VE| ";
}

}  // namespace calc::strumenti
