#pragma once
// Reading back a PDF the printer wrote: its content streams, the text drawn
// in it and its number of pages.
#include <QByteArray>
#include <QRegularExpression>
#include <map>
#include <string>
#include <vector>

namespace guitest {

// Inflates a zlib stream of unknown size (qUncompress wants a size header).
inline QByteArray inflate(const QByteArray& data) {
    QByteArray with_size;
    with_size.append(char(0x00)).append(char(0x10)).append(char(0x00)).append(char(0x00));
    with_size.append(data);
    return qUncompress(with_size);
}

// The streams of a PDF, inflated where they are compressed.
inline std::vector<QByteArray> streams(const QByteArray& pdf) {
    std::vector<QByteArray> out;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        qsizetype start = at + 7;
        qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0) break;
        QByteArray raw = pdf.mid(start, end - start);
        qsizetype dict = pdf.lastIndexOf("obj", at);
        bool compressed = pdf.mid(dict, at - dict).contains("/FlateDecode");
        out.push_back(compressed ? inflate(raw) : raw);
        at = end + 9;  // past "endstream"
    }
    return out;
}

// The glyph-to-character table of each ToUnicode stream of a PDF (ranges of
// both forms). The writer maps the blank to U+0009.
inline std::vector<std::map<int, QChar>> pdf_cmaps(const std::vector<QByteArray>& all) {
    std::vector<std::map<int, QChar>> out;
    QRegularExpression range(R"(<([0-9A-F]{4})> <([0-9A-F]{4})> \[([^\]]*)\])");
    QRegularExpression hex(R"(<([0-9A-F]{4})>)");
    // A whole line: three codes inside a bracketed list are not a range.
    QRegularExpression run(R"(^<([0-9A-F]{4})> <([0-9A-F]{4})> <([0-9A-F]{4})>$)",
                           QRegularExpression::MultilineOption);
    for (const QByteArray& s : all) {
        if (!s.contains("beginbfrange")) continue;
        std::map<int, QChar>& unicode = out.emplace_back();
        auto it = range.globalMatch(QString::fromLatin1(s));
        while (it.hasNext()) {
            auto m = it.next();
            int glyph = m.captured(1).toInt(nullptr, 16);
            auto codes = hex.globalMatch(m.captured(3));
            while (codes.hasNext()) {
                ushort code = codes.next().captured(1).toUShort(nullptr, 16);
                unicode[glyph++] = code == 9 ? QChar(' ') : QChar(code);
            }
        }
        auto runs = run.globalMatch(QString::fromLatin1(s));
        while (runs.hasNext()) {
            auto m = runs.next();
            int first = m.captured(1).toInt(nullptr, 16), last = m.captured(2).toInt(nullptr, 16);
            ushort code = m.captured(3).toUShort(nullptr, 16);
            for (int glyph = first; glyph <= last; ++glyph, ++code)
                unicode[glyph] = code == 9 ? QChar(' ') : QChar(code);
        }
    }
    return out;
}

// The text drawn in a PDF, its glyphs read through one glyph table.
inline std::string pdf_text_with(const std::vector<QByteArray>& all,
                                 const std::map<int, QChar>& unicode) {
    QString text;
    QRegularExpression shown(R"(<([0-9A-F]+)> Tj)");
    for (const QByteArray& s : all) {
        if (!s.contains(" Tj")) continue;
        auto it = shown.globalMatch(QString::fromLatin1(s));
        while (it.hasNext()) {
            QString glyphs = it.next().captured(1);
            for (int i = 0; i + 4 <= glyphs.size(); i += 4) {
                auto found = unicode.find(glyphs.mid(i, 4).toInt(nullptr, 16));
                text += found != unicode.end() ? found->second : QChar('?');
            }
        }
    }
    return text.toStdString();
}

// The text drawn in a PDF of one font: the glyphs of its content streams
// mapped through the font's ToUnicode table, one drawn text after the other.
inline std::string pdf_text(const QByteArray& pdf) {
    std::vector<QByteArray> all = streams(pdf);
    std::map<int, QChar> unicode;
    for (const auto& table : pdf_cmaps(all))
        unicode.insert(table.begin(), table.end());
    return pdf_text_with(all, unicode);
}

// The text of a PDF in several fonts: one reading per font's glyph table;
// the text drawn in a font reads right in that font's reading.
inline std::vector<std::string> pdf_texts(const QByteArray& pdf) {
    std::vector<QByteArray> all = streams(pdf);
    std::vector<std::string> out;
    for (const auto& table : pdf_cmaps(all))
        out.push_back(pdf_text_with(all, table));
    return out;
}

inline int pages(const QByteArray& pdf) {
    return static_cast<int>(pdf.count("/Type /Page\n"));
}

}  // namespace guitest
