#pragma once
// Conversions between the forms runtime and Qt: colours, fonts, captions,
// key codes, mouse buttons and text positions.
#include <QColor>
#include <QFile>
#include <QFont>
#include <QString>
#include <Qt>
#include <cstdint>
#include <string>

#include "platform/ui/control.h"

namespace qtv {

// An RGB number (red + 256 green + 65536 blue), or a system colour (high bit
// set, index in the low byte), as a Qt colour.
QColor to_qcolor(std::int32_t rgb);

// The family for fixed-width fonts: the system's fixed font when its glyphs
// really share one advance, else the first such of DejaVu Sans Mono,
// Liberation Mono, Noto Mono; DejaVu Sans Mono when none is found. Chosen
// once and remembered in the user's cache folder until the fonts change.
QString fixed_family();
// The same choice remembered in `choice_file` (none when empty): the family
// it names when the fonts are those it was chosen among and the family is
// installed; else the family measured, written there for the next time.
QString fixed_family_at(const std::string& choice_file);
// A stamp of the installed fonts, which changes when a font family is
// installed or removed or the system's fixed font changes.
std::string installed_fonts_stamp();

// The smallest size, in points, at which a caption still reads on screen:
// smaller sizes of the layouts' bitmap fonts show at this size, and fitting a
// caption into its control shrinks it no further.
constexpr double kLeastReadablePoints = 7.0;
// How far, in percent of their width, the letters of a caption narrow when
// even the least readable size leaves it too wide for its control (narrower
// still, their upright strokes grow too thin to read).
constexpr int kLeastStretch = 75;

// The font to show for a runtime font. Names the machine lacks map to its
// default sans serif or fixed-pitch font.
QFont to_qfont(const ui::Font& font);
// The width of a text drawn in the font on screen, in twips.
double text_width_twips(const ui::Font& font, const std::string& text);

// The text a caption shows in `font`: symbol fonts show their arrows as the
// Unicode arrows.
// From `typed_from` on the caption was typed or is a path: each "&" there is
// a plain "&" (doubled for Qt, which takes a single one as a key mark).
QString display_text(const std::string& caption, const ui::Font& font,
                     std::size_t typed_from = std::string::npos);
// The caption of a label: "&x" shows as "x", "&&" as "&"; after
// `typed_from`, "&" as "&".
QString label_text(const std::string& caption, const ui::Font& font,
                   std::size_t typed_from = std::string::npos);

// A path as Qt's file classes take it; empty when Qt cannot keep its bytes
// (a name that is not UTF-8), so that nothing is made at another path.
QString qt_file_name(const std::string& path);

// Opens `file` for reading on the file at `path`, named by its bytes as they
// are (Qt's own names lose the bytes of a name that is not UTF-8); a Qt
// resource (":/...") by its name.
bool open_for_reading(QFile& file, const std::string& path);

// Key code of a key event (0 for keys without one) and the shift state.
int key_code(int qt_key, Qt::KeyboardModifiers modifiers);
int shift_state(Qt::KeyboardModifiers modifiers);
// The character a key press types, 0 for none.
int key_character(const QString& text, Qt::KeyboardModifiers modifiers);
int mouse_button(Qt::MouseButton button);
int mouse_buttons(Qt::MouseButtons buttons);

// Text boxes: the runtime keeps line ends as "\r\n" and counts characters;
// Qt shows "\n" and counts UTF-16 units.
QString qt_text(const std::string& text);
int qt_position(const QString& model_text, int model_position);
int model_position(const QString& model_text, int qt_position);

}  // namespace qtv
