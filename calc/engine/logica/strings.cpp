#include "calc/engine/logica/strings.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace calc {

namespace {

using entry_text = std::pair<int, std::string>;

// The rows expanded to one sorted list of entries, built on first use.
const std::vector<entry_text>& entries() {
    static const std::vector<entry_text> table = [] {
        std::vector<entry_text> out;
        const auto rows = res_string_rows();
        out.reserve(rows.size() * 4);
        for (const res_string_row& row : rows) {
            const char* const texts[4] = {row.italiano, row.inglese, row.tedesco, row.spagnolo};
            for (int lang = 0; lang < 4; ++lang) {
                if (texts[lang] != nullptr) {
                    out.emplace_back(row.numero + res_string_offsets[lang], texts[lang]);
                }
            }
        }
        std::stable_sort(out.begin(), out.end(), [](const entry_text& a, const entry_text& b) {
            return a.first < b.first;
        });
        return out;
    }();
    return table;
}

const entry_text* find_entry(int entry) {
    const auto& table = entries();
    const auto it =
        std::lower_bound(table.begin(), table.end(), entry,
                         [](const entry_text& item, int number) { return item.first < number; });
    if (it == table.end() || it->first != entry) return nullptr;
    return &*it;
}

}  // namespace

const std::string& res_string(int entry) {
    static const std::string empty;
    const entry_text* found = find_entry(entry);
    return found != nullptr ? found->second : empty;
}

bool has_res_string(int entry) {
    return find_entry(entry) != nullptr;
}

int res_string_count() {
    return static_cast<int>(entries().size());
}

}  // namespace calc
