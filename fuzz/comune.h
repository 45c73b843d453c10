#pragma once
// What the fuzz targets share: an input cut into the several files one
// reader takes together, and a scratch folder of the process where a target
// lays out the files of a reader that works on the disk.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/records.h"

namespace fuzz {

// The pieces of an input: each piece is a 4-byte little-endian length and
// that many bytes (cut to what is left); what follows the last length fills
// the last piece. Always `n` pieces, empty ones when the input ends early.
inline std::vector<rt::Bytes> pezzi(const std::uint8_t* dati, std::size_t n_dati, int n) {
    std::vector<rt::Bytes> v(static_cast<std::size_t>(n));
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        if (i == n - 1) {
            v[i].assign(dati + pos, dati + n_dati);
            break;
        }
        if (n_dati - pos < 4) break;
        std::size_t l = static_cast<std::size_t>(dati[pos]) | dati[pos + 1] << 8 |
                        dati[pos + 2] << 16 | static_cast<std::size_t>(dati[pos + 3]) << 24;
        pos += 4;
        l = std::min(l, n_dati - pos);
        v[i].assign(dati + pos, dati + pos + l);
        pos += l;
    }
    return v;
}

// The inverse of pezzi(): how the seed generator lays several files into one input.
inline rt::Bytes unisci(const std::vector<rt::Bytes>& parti) {
    rt::Bytes out;
    for (std::size_t i = 0; i < parti.size(); ++i) {
        const rt::Bytes& p = parti[i];
        if (i + 1 < parti.size()) {
            for (int k = 0; k < 4; ++k)
                out.push_back(static_cast<std::uint8_t>(p.size() >> (8 * k)));
        }
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A folder of this process under $TMPDIR (or /tmp), made on first use and
// removed at exit.
inline const std::string& cartella_di_lavoro() {
    static const std::string c = [] {
        const char* t = getenv("TMPDIR");
        std::string modello = std::string(t && *t ? t : "/tmp") + "/quorvant-fuzz-XXXXXX";
        if (!mkdtemp(modello.data())) abort();
        return modello;
    }();
    [[maybe_unused]] static const bool pulizia = [] {
        // The folder goes when the process ends normally.
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(cartella_di_lavoro(), e);
        });
        return true;
    }();
    return c;
}

// Writes the bytes as the whole file at `percorso` (no temporary file: the
// file is scratch, and the targets write thousands a second).
inline void scrivi(const std::string& percorso, const rt::Bytes& b) {
    int fd = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) abort();
    std::size_t fatti = 0;
    while (fatti < b.size()) {
        ssize_t n = ::write(fd, b.data() + fatti, b.size() - fatti);
        if (n <= 0) abort();
        fatti += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// Whether the process fuzzes (libFuzzer mutating a corpus folder) rather than
// replays given inputs (-runs=0, files named one by one, or the driver of a
// build without libFuzzer). Set by LLVMFuzzerInitialize (fuzz/modo.cpp).
inline bool& in_fuzzing() {
    static bool f = false;
    return f;
}

// A hash of the input's bytes.
inline std::size_t impronta(const std::uint8_t* dati, std::size_t n) {
    return std::hash<std::string_view>{}({reinterpret_cast<const char*>(dati), n});
}

// Whether an input also takes its target's slow path: a reader of a whole
// file, a conversion, a window, each of which takes milliseconds a run in
// the sanitizer build. A replay takes it on every input (the seeds and the
// crash reproducers); fuzzing on one input in `ogni`, chosen by a hash of the
// bytes, so that an input always takes the same paths and a crash found on
// the slow path replays. What a target runs before asking (record decoders,
// quick checks) runs on every input.
inline bool lento(const std::uint8_t* dati, std::size_t n, std::size_t ogni) {
    static std::size_t lenti = 0;
    [[maybe_unused]] static const bool conta = [] {
        // How often the slow path ran, beside libFuzzer's own figures.
        std::atexit([] {
            if (in_fuzzing()) std::fprintf(stderr, "slow path runs: %zu\n", lenti);
        });
        return true;
    }();
    const bool si = !in_fuzzing() || impronta(dati, n) % ogni == 0;
    lenti += si;
    return si;
}

// The record decoders of a file of `lunghezza`-byte records, on `quanti`
// records of the input from one its hash picks: each record read as every
// kind of value the files keep; a value read, written into a record and read
// again, is the same.
inline void record_decodificati(const std::uint8_t* dati, std::size_t n, std::size_t lunghezza,
                                std::size_t quanti = 8) {
    const std::size_t record = (n + lunghezza - 1) / lunghezza;
    if (record == 0) return;
    const std::size_t primo = impronta(dati, n) % record;
    const std::size_t fine = std::min(n, (primo + quanti) * lunghezza);
    const rt::RecordBuffer f(lunghezza, rt::Bytes(dati + primo * lunghezza, dati + fine));
    for (std::size_t r = 1; r <= f.record_count(); ++r) {
        rt::RecordBuffer copia(lunghezza);
        const auto uguali = [](auto a, auto b) {
            return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof *a) == 0);
        };
        if (auto v = f.get_i16(r)) {
            copia.put_i16(1, *v);
            if (!uguali(copia.get_i16(1), v)) abort();
        }
        if (auto v = f.get_i32(r)) {
            copia.put_i32(1, *v);
            if (!uguali(copia.get_i32(1), v)) abort();
        }
        if (auto v = f.get_f32(r)) {
            copia.put_f32(1, *v);
            if (!uguali(copia.get_f32(1), v)) abort();
        }
        if (auto v = f.get_f64(r)) {
            copia.put_f64(1, *v);
            if (!uguali(copia.get_f64(1), v)) abort();
        }
        if (auto t = f.get_text(r)) {
            copia.put_text(1, *t);
            if (copia.get_text(1) != t) abort();
        }
        if (auto t = f.get_fixed(r, lunghezza)) {
            copia.put_fixed(1, *t, lunghezza);
            if (copia.get_fixed(1, lunghezza) != t) abort();
        }
        (void)f.get_tagged(r);
    }
}

inline std::string_view testo(const rt::Bytes& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

}  // namespace fuzz
