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
#include <filesystem>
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

inline std::string_view testo(const rt::Bytes& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

}  // namespace fuzz
