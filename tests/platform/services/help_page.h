#pragma once
// Checks that a shipped help page is what the help service may hand to the
// shell: an HTML page in well-formed UTF-8 that declares its language and
// reaches nothing outside itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace helptest {

inline std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// No stray continuation bytes, no truncated or overlong sequences, no
// surrogates, nothing above U+10FFFF.
inline bool valid_utf8(const std::string& t) {
    std::size_t i = 0;
    while (i < t.size()) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        const int n = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
        if (n < 0 || i + n >= t.size()) return false;
        std::uint32_t cp = n == 0 ? c : c & (0x3Fu >> n);
        for (int k = 1; k <= n; ++k) {
            const unsigned char d = static_cast<unsigned char>(t[i + k]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(n) + 1;
    }
    return true;
}

inline void expect_self_contained_page(const std::string& path, const std::string& lang) {
    SCOPED_TRACE(path);
    const std::string page = read_all(path);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<html lang=\"" + lang + "\">"), std::string::npos);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("</html>"), std::string::npos);
    EXPECT_TRUE(valid_utf8(page));
    // Links stay inside the page; nothing is fetched or run.
    for (std::size_t at = page.find("href="); at != std::string::npos;
         at = page.find("href=", at + 1))
        EXPECT_EQ(page.compare(at, 7, "href=\"#"), 0) << page.substr(at, 40);
    for (const char* outside : {"<script", "src=", "url(", "<link", "@import", "<iframe", "<object",
                                "<embed", "<img", "<form", "<base"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

}  // namespace helptest
