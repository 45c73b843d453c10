#pragma once
// Layout of the main calculator window: its controls and menu items as a
// table, in creation order (containers before their children, menus in menu
// order), with the properties the table rows cannot hold kept in a second,
// smaller table.
#include <span>
#include <string>

#include "platform/ui/form.h"

namespace calc {

// Every control and menu item of the main window. Controls inside a panel or
// a picture box name it as parent and are placed relative to it; menu items
// name their parent menu (none for the items of the menu bar).
std::span<const ui::ControlSpec> form1_layout();

// Client area of the main window in twips.
int form1_client_width();   // 4380
int form1_client_height();  // 6288

// The window's default font, used by every control that names no font.
const ui::Font& form1_font();

// Picture files of the window, found in the shipped resources folder.
inline constexpr const char* kForm1Icon = "quorvant.xpm";
inline constexpr const char* kSvegliaPicture = "sveglia.xpm";

// Properties of single controls beyond the layout table: timer intervals,
// scroll ranges, list entries, picture files, drawing buffers.
struct ControlExtra {
    const char* name;
    int index = -1;
    int interval = 0;        // timers, in ms
    int min = 0, max = 0;    // scroll bars (both 0: unchanged)
    int large_change = 0;    // scroll bars (0: unchanged)
    const char* items = "";  // list entries separated by '|'
    int combo_style = -1;    // -1: unchanged
    const char* picture = "";
    bool stretch = false;
    bool auto_redraw = false;
};
std::span<const ControlExtra> form1_extras();

// Applies the window's own properties (fixed single border, minimise box
// without maximise box, key preview, repaint from a stored image, icon) and
// the extras above to a form built from form1_layout(). `resource_folder` is
// the folder of the shipped pictures, without a final separator.
void form1_apply_extras(ui::Form& form, const std::string& resource_folder);

}  // namespace calc
