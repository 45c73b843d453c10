// Conversions between the forms runtime and Qt.
#include "platform/qt/qt_convert.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

#include "platform/runtime/files.h"
#include "platform/services/posix.h"

namespace qtv {

namespace {

// The system colours by index, as the classic desktop scheme paints them.
constexpr std::array<std::uint32_t, 25> kSystemColors = {
    0xC8C8C8,  // 0 scroll bar
    0x000000,  // 1 desktop
    0xD1B499,  // 2 active caption
    0xDBCDBF,  // 3 inactive caption
    0xF0F0F0,  // 4 menu
    0xFFFFFF,  // 5 window
    0x646464,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0x000000,  // 9 caption text
    0xB4B4B4,  // 10 active border
    0xFCF7F4,  // 11 inactive border
    0xABABAB,  // 12 application workspace
    0xD77800,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 grey text
    0x000000,  // 18 button text
    0x000000,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3-D dark shadow
    0xE3E3E3,  // 22 3-D light
    0x000000,  // 23 tooltip text
    0xE1FFFF,  // 24 tooltip background
};

enum class Family { Sans, Fixed, Own };

struct FontMap {
    const char* name;  // lower case
    Family family;
};
constexpr FontMap kFontMap[] = {
    {"ms sans serif", Family::Sans}, {"arial", Family::Sans},     {"tahoma", Family::Sans},
    {"wingdings", Family::Sans},     {"terminal", Family::Fixed}, {"courier new", Family::Fixed},
    {"courier", Family::Fixed},
};

// Characters of the symbol font and the Unicode characters they draw.
struct Symbol {
    char16_t code;
    char16_t shown;
};
constexpr Symbol kWingdings[] = {{0xE1, u'\u2191'}, {0xE2, u'\u2193'}};

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Key codes of the keys that are not letters or digits.
struct KeyMap {
    int qt;
    int code;
};
constexpr KeyMap kKeys[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    // Punctuation, by the key that types it on a US keyboard.
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// Keys of the numeric keypad's operator block.
constexpr KeyMap kKeypad[] = {
    {Qt::Key_Asterisk, ui::key::Multiply}, {Qt::Key_Plus, ui::key::Add},
    {Qt::Key_Minus, ui::key::Subtract},    {Qt::Key_Period, ui::key::Decimal},
    {Qt::Key_Comma, ui::key::Decimal},     {Qt::Key_Slash, ui::key::Divide},
};

}  // namespace

QColor to_qcolor(std::int32_t rgb) {
    auto v = static_cast<std::uint32_t>(rgb);
    if (v & 0x80000000u) {
        std::uint32_t index = v & 0xFF;
        v = index < kSystemColors.size() ? kSystemColors[index] : 0;
    }
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

double text_width_twips(const ui::Font& font, const std::string& text) {
    return QFontMetricsF(to_qfont(font)).horizontalAdvance(QString::fromStdString(text)) * 15;
}

namespace {

// Texts laid out at character columns of Times New Roman (reports) keep their
// columns when the system lacks that face: a wider stand-in is narrowed to its
// average character width, 0.401 of the size.
void narrow_to_times(QFont& f) {
    QFont regular = f;
    regular.setBold(false);
    regular.setItalic(false);
    const QFontMetricsF metrics(regular);
    const double em = metrics.height() > 0 ? QFontInfo(regular).pixelSize() : 0;
    if (em <= 0 || metrics.averageCharWidth() <= 0) return;
    const int stretch = static_cast<int>(100 * 0.401 * em / metrics.averageCharWidth());
    if (stretch < 98) f.setStretch(std::max(50, stretch));
}

// A family whose glyphs share one advance: narrow and wide letters, digits
// and marks measured at a text size. A family's fixed-pitch flag is not
// trusted (some report none, and "monospace" may resolve to one of them).
bool same_advances(const QString& family) {
    QFont f(family);
    f.setPointSizeF(10);
    if (QFontInfo(f).family() != family) return false;  // not installed
    const QFontMetricsF m(f);
    const double w = m.horizontalAdvance(QLatin1Char('M'));
    if (w <= 0) return false;
    for (QChar c : QStringLiteral("il.W0m ,|"))
        if (std::abs(m.horizontalAdvance(c) - w) > 0.01) return false;
    return true;
}

}  // namespace

namespace {

// The family chosen by measuring: the system's fixed font when its glyphs
// share one advance, else the first such of the usual fixed families.
QString measure_fixed_family(const QStringList& installed) {
    const QString candidates[] = {
        QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
        QStringLiteral("DejaVu Sans Mono"),
        QStringLiteral("Liberation Mono"),
        QStringLiteral("Noto Mono"),
    };
    // A name that is no installed family (an alias such as "monospace", or a
    // family the system lacks) is passed over without resolving it:
    // resolving would load a stand-in font only to refuse it.
    for (const QString& c : candidates)
        if (installed.contains(c, Qt::CaseInsensitive) && same_advances(c)) return c;
    return QStringLiteral("DejaVu Sans Mono");
}

}  // namespace

std::string installed_fonts_stamp() {
    // FNV-1a over the system's fixed font and every installed family: any
    // font installed or removed gives another stamp.
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&h](const QString& text) {
        for (char c : text.toUtf8()) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        h ^= 0xFF;  // a byte no UTF-8 text holds, between the names
        h *= 1099511628211ull;
    };
    add(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    for (const QString& family : QFontDatabase::families())
        add(family);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

QString fixed_family_at(const std::string& choice_file) {
    const QStringList installed = QFontDatabase::families();
    const std::string stamp = installed_fonts_stamp();
    // The file holds the stamp of the fonts it was chosen among and the
    // family, a line each.
    if (!choice_file.empty()) {
        if (std::optional<rt::Bytes> bytes = rt::read_file(choice_file)) {
            const std::string text(bytes->begin(), bytes->end());
            const std::size_t end_stamp = text.find('\n');
            const std::size_t end_family =
                end_stamp == std::string::npos ? end_stamp : text.find('\n', end_stamp + 1);
            if (end_family != std::string::npos && text.compare(0, end_stamp, stamp) == 0 &&
                end_stamp == stamp.size()) {
                const QString family =
                    QString::fromUtf8(text.data() + end_stamp + 1,
                                      static_cast<qsizetype>(end_family - end_stamp - 1));
                if (!family.isEmpty() && installed.contains(family)) return family;
            }
        }
    }
    const QString family = measure_fixed_family(installed);
    if (!choice_file.empty()) {
        // Remembered for the next start; a write that fails only means
        // measuring again then.
        const std::string folder = choice_file.substr(0, choice_file.rfind('/'));
        if (rt::make_folders(folder))
            rt::write_file_atomic(choice_file, stamp + "\n" + family.toStdString() + "\n");
    }
    return family;
}

QString fixed_family() {
    static const QString family = [] {
        // Measuring loads fonts that the windows may not use: the choice is
        // made once and remembered in the user's cache folder, named by the
        // environment's bytes as they are.
        const std::string cache = svc::user_cache_folder(svc::current_user_env());
        return fixed_family_at(cache.empty() ? std::string() : cache + "/fixed-font");
    }();
    return family;
}

QFont to_qfont(const ui::Font& font) {
    static const QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    Family family = Family::Own;
    std::string name = lower(font.name);
    for (const FontMap& m : kFontMap)
        if (name == m.name) family = m.family;
    // The fixed family is chosen when a fixed font is first asked for: a
    // start whose windows show none never chooses it.
    QFont f(family == Family::Sans    ? sans
            : family == Family::Fixed ? fixed_family()
                                      : QString::fromStdString(font.name));
    if (family == Family::Fixed) f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(std::max(font.size > 0 ? font.size : 7.8, kLeastReadablePoints));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    if (name == "times new roman") narrow_to_times(f);
    return f;
}

QString display_text(const std::string& caption, const ui::Font& font, std::size_t typed_from) {
    QString s;
    if (typed_from < caption.size()) {
        s = QString::fromStdString(caption.substr(0, typed_from)) +
            QString::fromStdString(caption.substr(typed_from)).replace(u'&', QStringLiteral("&&"));
    } else {
        s = QString::fromStdString(caption);
    }
    if (lower(font.name) == "wingdings") {
        for (QChar& ch : s)
            for (const Symbol& sym : kWingdings)
                if (ch.unicode() == sym.code) ch = QChar(sym.shown);
    }
    return s;
}

QString label_text(const std::string& caption, const ui::Font& font, std::size_t typed_from) {
    QString s = display_text(caption, font, typed_from);
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size())
            ++i;
        else if (s[i] == u'&')
            continue;
        out += s[i];
    }
    return out;
}

QString qt_file_name(const std::string& path) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    return QFile::encodeName(name).toStdString() == path ? name : QString();
}

bool open_for_reading(QFile& file, const std::string& path) {
    if (path.starts_with(":/")) {
        file.setFileName(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly);
    }
    // Through the file layer: in a held folder, no link followed.
    const int fd = rt::open_file(path, O_RDONLY);
    if (fd < 0) return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}

int key_code(int qt_key, Qt::KeyboardModifiers modifiers) {
    bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)
        return keypad ? ui::key::Numpad0 + (qt_key - Qt::Key_0) : qt_key;
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return qt_key;
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return ui::key::F1 + (qt_key - Qt::Key_F1);
    if (keypad)
        for (const KeyMap& k : kKeypad)
            if (k.qt == qt_key) return k.code;
    for (const KeyMap& k : kKeys)
        if (k.qt == qt_key) return k.code;
    return 0;
}

int shift_state(Qt::KeyboardModifiers modifiers) {
    int s = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) s |= ui::kShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier)) s |= ui::kCtrlMask;
    if (modifiers.testFlag(Qt::AltModifier)) s |= ui::kAltMask;
    return s;
}

int key_character(const QString& text, Qt::KeyboardModifiers modifiers) {
    if (text.isEmpty() || modifiers.testFlag(Qt::AltModifier)) return 0;
    char32_t ch = text.at(0).unicode();
    if (text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        ch = QChar::surrogateToUcs4(text.at(0), text.at(1));
    if (ch == 127) return 0;  // Delete types nothing
    return static_cast<int>(ch);
}

int mouse_button(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return ui::kLeftButton;
        case Qt::RightButton:
            return ui::kRightButton;
        case Qt::MiddleButton:
            return ui::kMiddleButton;
        default:
            return 0;
    }
}

int mouse_buttons(Qt::MouseButtons buttons) {
    int b = 0;
    if (buttons.testFlag(Qt::LeftButton)) b |= ui::kLeftButton;
    if (buttons.testFlag(Qt::RightButton)) b |= ui::kRightButton;
    if (buttons.testFlag(Qt::MiddleButton)) b |= ui::kMiddleButton;
    return b;
}

QString qt_text(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// Walks the runtime's text: a "\r\n" is two characters there and one in Qt,
// a character beyond the 16-bit range one there and two in Qt.
int qt_position(const QString& model_text, int model_position) {
    int model = 0, qt = 0;
    qsizetype i = 0;
    while (i < model_text.size() && model < model_position) {
        QChar ch = model_text[i];
        if (ch == u'\r' && i + 1 < model_text.size() && model_text[i + 1] == u'\n') {
            if (model + 1 == model_position) break;  // between \r and \n: before the line end
            model += 2;
            qt += 1;
            i += 2;
        } else if (ch.isHighSurrogate() && i + 1 < model_text.size()) {
            model += 1;
            qt += 2;
            i += 2;
        } else {
            model += 1;
            qt += 1;
            i += 1;
        }
    }
    return qt;
}

int model_position(const QString& model_text, int qt_position) {
    int model = 0, qt = 0;
    qsizetype i = 0;
    while (i < model_text.size() && qt < qt_position) {
        QChar ch = model_text[i];
        if (ch == u'\r' && i + 1 < model_text.size() && model_text[i + 1] == u'\n') {
            model += 2;
            qt += 1;
            i += 2;
        } else if (ch.isHighSurrogate() && i + 1 < model_text.size()) {
            model += 1;
            qt += 2;
            i += 2;
        } else {
            model += 1;
            qt += 1;
            i += 1;
        }
    }
    return model;
}

}  // namespace qtv
