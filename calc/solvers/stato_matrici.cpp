/*
 * Saves and restores the matrix and systems windows' state in 25-byte records. As in the equation
 * state, each state type has one visita that lists its fields with their records, and a writer or
 * a reader walks it. Here flags are stored as the texts "-1" or "0". A record that lies beyond the
 * buffer's end is skipped and keeps its old value, so a shorter buffer still loads.
 */
#include "calc/solvers/stato_matrici.h"

#include <cmath>
#include <optional>

#include "calc/engine/logica/state_records.h"

namespace calc::matrici {

namespace {

constexpr std::size_t kTesto = 25;

struct Scrittore {
    rt::RecordBuffer& f;
    // Any non-zero flag is written as "-1".
    void bandiera(int r, std::int16_t& v) { f.put_fixed(r, v != 0 ? "-1" : "0", kTesto); }
    void numero(int r, double& v) { f.put_f64(r, v); }
    void testo(int r, std::string& t) { f.put_fixed(r, t, kTesto); }
};

struct Lettore {
    const rt::RecordBuffer& f;
    bool ok = true;
    // Record r counts as missing when the buffer holds fewer than r*25 bytes. A 2000-byte buffer
    // holds records up to 80.
    bool manca(int r) const { return f.bytes().size() < static_cast<std::size_t>(r) * kTesto; }
    std::optional<std::string> leggi_testo(int r) {
        auto v = f.get_fixed(r, kTesto);
        if (!v) return std::nullopt;
        std::string t;
        for (char ch : *v)
            if (ch != '\0') t += ch;
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        while (!t.empty() && t.front() == ' ')
            t.erase(t.begin());
        return t;
    }
    void bandiera(int r, std::int16_t& v) {
        if (manca(r)) return;
        auto t = leggi_testo(r);
        // An empty text reads as 0, so a record of zero bytes is a cleared flag. Any other text
        // fails the whole read.
        if (!t || (*t != "-1" && *t != "0" && !t->empty())) {
            ok = false;
            return;
        }
        v = *t == "-1" ? -1 : 0;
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
    void testo(int r, std::string& t) {
        if (manca(r)) return;
        auto x = leggi_testo(r);
        if (!x) {
            ok = false;
            return;
        }
        t = *x;
    }
};

template <class V>
void visita(StatoMatrici& s, V& v) {
    // The first two flags sit at stato::kFlagsMatrici and the record after it. The third is at
    // 2394, and columns 1 and 2 fill 2395 to 2400.
    v.bandiera(stato::kFlagsMatrici, s.acquisiti[0][0]);
    v.bandiera(stato::kFlagsMatrici + 1, s.acquisiti[0][1]);
    v.bandiera(2394, s.acquisiti[0][2]);
    for (int col = 1; col < 3; ++col)
        for (int r = 0; r < 3; ++r)
            v.bandiera(2395 + 3 * (col - 1) + r, s.acquisiti[col][r]);
    v.numero(2401, s.determinante);
    for (int i = 0; i < 9; ++i)
        v.numero(2402 + i, s.inversa[i]);
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 3; ++r)
            v.numero(2411 + 3 * col + r, s.x[col][r]);
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 3; ++r)
            v.testo(2421 + 3 * col + r, s.celle[col][r]);
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 3; ++r)
            v.testo(2430 + 3 * col + r, s.scatole_y[col][r]);
    v.testo(2439, s.visual_m);
}

template <class V>
void visita(StatoSistemi& s, V& v) {
    // Four columns of three flags fill records 2351 to 2362, just before the determinant.
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 3; ++r)
            v.bandiera(2351 + 3 * col + r, s.acquisiti[col][r]);
    v.numero(2363, s.determinante);
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 3; ++r)
            v.numero(2364 + 3 * col + r, s.x[col][r]);
    for (int i = 0; i < 3; ++i)
        v.numero(2376 + i, s.soluzione[i]);
    for (int i = 0; i < 3; ++i)
        v.testo(2379 + i, s.testi_soluzione[i]);
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 3; ++r)
            v.testo(2382 + 3 * col + r, s.celle[col][r]);
}

template <class S>
bool leggi_stato(const rt::RecordBuffer& file, S& s) {
    // Reading starts from s so that missing records keep the caller's values. Only a record that
    // is present but invalid makes the read fail.
    S nuovo = s;
    Lettore l{file};
    visita(nuovo, l);
    if (!l.ok) return false;
    s = std::move(nuovo);
    return true;
}

}  // namespace

void scrivi(rt::RecordBuffer& file, const StatoMatrici& s) {
    StatoMatrici c = s;
    Scrittore w{file};
    visita(c, w);
}

void scrivi(rt::RecordBuffer& file, const StatoSistemi& s) {
    StatoSistemi c = s;
    Scrittore w{file};
    visita(c, w);
}

bool leggi(const rt::RecordBuffer& file, StatoMatrici& s) {
    return leggi_stato(file, s);
}

bool leggi(const rt::RecordBuffer& file, StatoSistemi& s) {
    return leggi_stato(file, s);
}

}  // namespace calc::matrici
