/*
 * Reads and writes the triangle window's state through one visitor, visita, which gives each field
 * its record number. Scrittore stores each field with the buffer's put calls, and Lettore fetches
 * and checks it. Records are 25 bytes and numbered from 1, so a buffer that ends before a record
 * leaves that field as it was. leggi runs the visit on a copy and hands the copy over only when
 * every record that is present passed its checks.
 */
#include "calc/solvers/stato_triangoli.h"

#include <cmath>
#include <optional>

#include "platform/runtime/codepage.h"

namespace calc::triangoli {

namespace {

constexpr std::size_t kTesto = 25;

struct Scrittore {
    rt::RecordBuffer& f;
    // The range and trim arguments matter only when reading; writing puts every value as it
    // stands.
    void intero(int r, std::int16_t& v, int, int) { f.put_i16(r, v); }
    void numero(int r, double& v) { f.put_f64(r, v); }
    void singolo(int r, float& v) { f.put_f32(r, v); }
    void testo(int r, std::string& t, bool) { f.put_fixed(r, t, kTesto); }
    void opzione(int r, std::int16_t& v) {
        rt::Tagged t;
        t.type = rt::Tagged::kInteger;
        t.number = v;
        f.put_tagged(r, t);
    }
};

struct Lettore {
    const rt::RecordBuffer& f;
    bool ok = true;
    // Record r spans bytes (r − 1) × 25 to r × 25; for example, record 2322 needs at least 58050
    // bytes.
    bool manca(int r) const { return f.bytes().size() < static_cast<std::size_t>(r) * kTesto; }
    void intero(int r, std::int16_t& v, int minimo, int massimo) {
        if (manca(r)) return;
        auto x = f.get_i16(r);
        if (!x || *x < minimo || *x > massimo) {
            ok = false;
            return;
        }
        v = *x;
    }
    void numero(int r, double& v) {
        if (manca(r)) return;
        auto x = f.get_f64(r);
        if (!x || !std::isfinite(*x)) {
            ok = false;
            return;
        }
        v = *x;
    }
    void singolo(int r, float& v) {
        if (manca(r)) return;
        auto x = f.get_f32(r);
        if (!x || !std::isfinite(*x)) {
            ok = false;
            return;
        }
        v = *x;
    }
    void testo(int r, std::string& t, bool taglia) {
        if (manca(r)) return;
        auto x = f.get_fixed(r, kTesto);
        if (!x) {
            ok = false;
            return;
        }
        // get_fixed trims; a text kept whole is read back with its blanks.
        std::string s;
        if (taglia) {
            for (char ch : *x)
                if (ch != '\0') s += ch;
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
        } else {
            // An untrimmed text is taken straight from its 25 bytes, dropping only zero bytes, and
            // converted from code page 1252 to UTF-8, so its trailing blanks survive.
            const auto& b = f.bytes();
            std::size_t inizio = (static_cast<std::size_t>(r) - 1) * kTesto;
            std::string grezzo;
            for (std::size_t i = 0; i < kTesto; ++i)
                if (b[inizio + i] != 0) grezzo += static_cast<char>(b[inizio + i]);
            s = rt::cp1252_to_utf8(grezzo);
        }
        t = s;
    }
    void opzione(int r, std::int16_t& v) {
        if (manca(r)) return;
        auto x = f.get_tagged(r);
        // Here an empty tagged value, or one get_tagged cannot give, leaves the option as it was
        // instead of refusing the file.
        if (!x || x->type == rt::Tagged::kEmpty) return;  // never written
        if (x->type != rt::Tagged::kInteger || (x->number != -1 && x->number != 0)) {
            ok = false;
            return;
        }
        v = static_cast<std::int16_t>(x->number);
    }
};

template <class V>
void visita(StatoTriangoli& s, V& v) {
    v.intero(2322, s.radianti_tri, 0, 1);
    v.numero(2323, s.fattore_tri);
    v.numero(2324, s.valore_tri);
    v.testo(2325, s.testo_tri, false);
    v.intero(2326, s.combinazione, 0, 4);
    v.intero(2327, s.decimali_tri, 0, 15);
    v.numero(2328, s.altezza_h);
    v.numero(2329, s.lato_a);
    v.numero(2330, s.lato_b);
    v.numero(2331, s.lato_c);
    v.singolo(2332, s.angolo_x);
    v.singolo(2333, s.angolo_y);
    v.testo(2334, s.testo_errato, false);
    for (int i = 0; i < 5; ++i)
        v.opzione(2335 + i, s.opzioni[i]);
    for (int i = 0; i < 3; ++i)
        v.testo(2340 + i, s.caselle[i], true);
    for (int i = 0; i < 8; ++i)
        v.testo(2343 + i, s.risultati[i], true);
    // The polygon block starts at 2830. The angles sit in 2833 to 2933 and the sides in 2934 to
    // 3034 (index 100 is at 2830 + 104 + 100).
    v.intero(kPrimoPoligono, s.pannello_pol, -1, 0);
    v.intero(kPrimoPoligono + 1, s.contatore_pol, 0, 100);
    v.testo(kPrimoPoligono + 2, s.area_pol, true);
    for (int i = 0; i <= 100; ++i)
        v.numero(kPrimoPoligono + 3 + i, s.angoli_pol[i]);
    for (int i = 0; i <= 100; ++i)
        v.numero(kPrimoPoligono + 104 + i, s.lati_pol[i]);
}

}  // namespace

void scrivi(rt::RecordBuffer& file, const StatoTriangoli& s) {
    // visita takes non-const references, so writing walks a copy of `s`.
    StatoTriangoli c = s;
    Scrittore w{file};
    visita(c, w);
}

bool leggi(const rt::RecordBuffer& file, StatoTriangoli& s) {
    // Reading into a copy means a refused file leaves `s` untouched, while records past the file's
    // end keep the values copied from `s`.
    StatoTriangoli nuovo = s;
    Lettore l{file};
    visita(nuovo, l);
    if (!l.ok) return false;
    s = std::move(nuovo);
    return true;
}

}  // namespace calc::triangoli
