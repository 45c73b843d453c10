#include "calc/complexvec/comune.h"

#include <errno.h>

#include "calc/complexvec/record_cv.h"
#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/recordi_finestra.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc::strumenti {

std::string formatta(double v) {
    Shared& s = sh();
    if (Form1* f = principale_caricata()) {
        s.da_formattare = v;
        f->formatta();
        return s.formattato;
    }
    return formatta_valore(v, s.decimali, s.formato_sci != 0);
}

void scrivi_tape(const std::string& linea) {
    Shared& s = sh();
    if (s.tape_acceso != -1) return;
    Form1* f = principale_caricata();
    if (!f) return;
    s.linea_tape = linea;
    f->tape_1();
}

namespace {
bool spuntato(const char* menu) {
    Form1* f = principale_caricata();
    if (!f) return false;
    ui::Control* c = f->find(menu);
    return c && c->checked();
}
}  // namespace

bool carica_in_apertura() {
    return spuntato("apertura");
}

bool salva_in_uscita() {
    return spuntato("uscita");
}

bool leggi_stato_finestra(int primo, int ultimo,
                          const std::function<bool(const rt::RecordBuffer&)>& leggi, bool& vuoto,
                          RecordiFinestra& recordi) {
    const std::string percorso = percorso_stato_principale();
    // No file yet: the empty window. A place that cannot be looked at is a
    // file the window could not read, never "no file".
    const rt::Lookup trovato = rt::look_up(rt::native_path(percorso));
    if (trovato.nothing()) {
        vuoto = true;
        return true;
    }
    if (trovato.unknown()) {
        recordi.non_letti(trovato.error);
        return false;
    }
    bool letto = false;
    errno = 0;
    try {
        letto = stato::leggi_file(percorso, [&](const rt::RecordBuffer& f) {
            const std::size_t da = static_cast<std::size_t>(primo - 1) * f.record_length();
            const std::size_t a = static_cast<std::size_t>(ultimo) * f.record_length();
            for (std::size_t i = da; i < a && i < f.bytes().size(); ++i)
                if (f.bytes()[i] != 0) return leggi(f);
            vuoto = true;
            return true;
        });
    } catch (const std::exception&) {
        letto = false;
    }
    const int errore = errno;
    if (!letto) recordi.non_letti(errore);
    return letto;
}

void scrivi_stato_finestra(const std::function<void(rt::RecordBuffer&)>& scrivi,
                           const RecordiFinestra& recordi) {
    if (!recordi.scrivibili()) return;
    scrivi_o_riprova(percorso_stato_principale(), [&] {
        auto& a = ui::app();
        a.mouse_pointer = 11;
        bool ok = false;
        errno = 0;
        try {
            ok = stato::aggiorna_file(percorso_stato_principale(), scrivi);
        } catch (const std::exception&) {
            ok = false;
        }
        const int errore = errno;
        a.mouse_pointer = 0;
        errno = errore;
        return ok;
    });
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
    if (testo_tape.empty()) return std::string(25, ' ') + " | ";
    return a_destra(testo_tape, 23) + " VE| ";
}

}  // namespace calc::strumenti
