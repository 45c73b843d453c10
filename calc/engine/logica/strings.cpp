#include "calc/engine/logica/strings.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace calc {

namespace {

// Where an entry's text lies in the constant rows: its row and its column.
struct Place {
    std::size_t row = 0;
    int lang = 0;
};

// The row and column of an entry, found in the rows themselves (sorted by base number), so
// that nothing is built before the first text is asked for. The four copies of a block never
// overlap: at most one language holds an entry.
bool locate(int entry, Place& place) {
    const auto rows = res_string_rows();
    for (int lang = 0; lang < 4; ++lang) {
        const std::int64_t numero = std::int64_t{entry} - res_string_offsets[lang];
        const auto it = std::lower_bound(
            rows.begin(), rows.end(), numero,
            [](const res_string_row& row, std::int64_t n) { return row.numero < n; });
        if (it == rows.end() || it->numero != numero) continue;
        const char* const texts[4] = {it->italiano, it->inglese, it->tedesco, it->spagnolo};
        if (texts[lang] == nullptr) continue;
        place = {static_cast<std::size_t>(it - rows.begin()), lang};
        return true;
    }
    return false;
}

const char* text_at(const Place& place) {
    const res_string_row& row = res_string_rows()[place.row];
    const char* const texts[4] = {row.italiano, row.inglese, row.tedesco, row.spagnolo};
    return texts[place.lang];
}

}  // namespace

const std::string& res_string(int entry) {
    static const std::string empty;
    Place place;
    if (!locate(entry, place)) return empty;
    // Each text becomes a string the first time it is asked for and stays where it is, so
    // that the references handed out stay valid.
    static std::mutex guard;
    static std::vector<std::unique_ptr<const std::string>> made(res_string_rows().size() * 4);
    const std::lock_guard<std::mutex> lock(guard);
    auto& text = made[place.row * 4 + static_cast<std::size_t>(place.lang)];
    if (!text) text = std::make_unique<const std::string>(text_at(place));
    return *text;
}

bool has_res_string(int entry) {
    Place place;
    return locate(entry, place);
}

const std::string& parola_pulsante(int risposta, int offset_lingua) {
    static const std::string nessuna;
    constexpr int kPrimaParola = 11564;  // the word of answer 1, OK
    if (risposta < 1 || risposta > 7) return nessuna;
    return res_string(kPrimaParola + risposta - 1 + offset_lingua);
}

int res_string_count() {
    int count = 0;
    for (const res_string_row& row : res_string_rows())
        for (const char* text : {row.italiano, row.inglese, row.tedesco, row.spagnolo})
            count += text != nullptr ? 1 : 0;
    return count;
}

}  // namespace calc
