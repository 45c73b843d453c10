#pragma once
// Controls of the headless forms runtime. One class serves every kind; each
// kind uses the properties that apply to it. Geometry is in twips, colours
// are RGB numbers (red + 256 green + 65536 blue).
//
// Setting a property from code fires the event a user action would fire,
// synchronously, and only when the value changes: a label's caption or a text
// box's text -> Change; an option set true, a check box value, a list or combo
// index -> Click; a scroll bar value -> Change.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/surface.h"

namespace ui {

class Form;

enum class Kind {
    Form,
    Label,
    Button,  // command button; graphical style shows its back colour and picture
    TextBox,
    CheckBox,
    Option,  // option button; options of one container are exclusive
    ListBox,
    ComboBox,
    Frame,
    Picture,  // picture box: a container that is drawn on
    Image,
    HScroll,
    VScroll,
    Timer,
    Menu,  // menu item; container is its parent menu, none for the bar
    DriveList,
    DirList,
    FileList,
};

const char* kind_name(Kind kind);

struct Font {
    std::string name = "MS Sans Serif";
    double size = 7.8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const Font&) const = default;
};

enum class Align { Left = 0, Right = 1, Center = 2 };

// One drawing operation of a picture box, a form or a printer page, in the
// scale of the drawn-on control (twips unless the control sets a scale).
// Line, Box, FilledBox: the two corners; Point: x1,y1; Text: its top-left
// corner; Picture and Sprite: the corners of the target rectangle (x2 == x1
// and y2 == y1: the picture's own size). Line and Box: drawn dotted when
// `dotted`; Circle: its inside filled with fill_color when `filled`.
// Pixels: `pixels` shown one to one with its top-left corner at pixel x1,y1
// of the client area (pixels, whatever the scale); x2,y2 is its far corner.
struct DrawOp {
    enum Type { Cls, Line, Box, FilledBox, Point, Circle, Text, Picture, Sprite, Pixels };
    Type type = Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Circle: centre x1,y1 and radius x2
    std::int32_t color = 0;
    int width = 1;     // pen width in pixels
    std::string text;  // Text: the text; Picture/Sprite: the file
    Font font;
    bool align_right = false;  // Text: x1 is where the text ends
    bool dotted = false;
    bool filled = false;
    std::int32_t fill_color = 0;
    std::shared_ptr<const Surface> pixels;
    bool operator==(const DrawOp&) const = default;
};

// Key codes of KeyDown and KeyUp.
namespace key {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Escape = 27, Space = 32,
              PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
              Down = 40, Insert = 45, Delete = 46, Numpad0 = 96, Multiply = 106, Add = 107,
              Subtract = 109, Decimal = 110, Divide = 111, F1 = 112;
}
// Shift masks of key and mouse events; mouse buttons.
constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;
constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;

class Control {
  public:
    Control(Form* form, Kind kind, std::string name, int index, Control* container);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }  // -1 outside a control array
    Form* form() const { return form_; }
    Control* container() const { return container_; }

    // Geometry (twips, relative to the container).
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void set_left(int v);
    void set_top(int v);
    void set_width(int v);
    void set_height(int v);
    void move(int left, int top, int width, int height);

    // Caption of labels, buttons, check boxes, options, frames, menus and forms.
    // "&" marks the access key; "&&" is a literal "&". A label fires Change.
    const std::string& caption() const { return caption_; }
    void set_caption(const std::string& v);
    // A caption whose second part was typed by the user or is a path: its
    // "&" marks nothing and shows as typed. caption() is the two joined.
    void set_caption(const std::string& marked, const std::string& typed);
    // Where the typed part of the caption begins; npos when it has none.
    std::size_t typed_from() const { return typed_from_; }
    // Text of text boxes and combo boxes (fires Change); of a list box, the
    // selected item.
    const std::string& text() const;
    void set_text(const std::string& v);

    bool visible() const { return visible_; }
    void set_visible(bool v);
    // Shown on screen: visible itself and every container, and the form shown.
    bool shown() const;
    bool enabled() const { return enabled_; }
    void set_enabled(bool v);
    bool effectively_enabled() const;

    std::int32_t back_color() const { return back_color_; }
    void set_back_color(std::int32_t v);
    std::int32_t fore_color() const { return fore_color_; }
    void set_fore_color(std::int32_t v);
    const Font& font() const { return font_; }
    void set_font(const Font& v);
    void set_font_bold(bool v);
    void set_font_size(double v);
    Align alignment() const { return alignment_; }
    void set_alignment(Align v);
    const std::string& tooltip() const { return tooltip_; }
    void set_tooltip(const std::string& v);
    std::string tag;
    int tab_index = 0;
    bool tab_stop = true;
    int help_context = 0;
    int mouse_pointer = 0;

    // Buttons: graphical style (shows back colour and picture), default
    // (Enter) and cancel (Escape) roles.
    bool graphical() const { return graphical_; }
    void set_graphical(bool v);
    bool is_default = false;
    bool is_cancel = false;
    // Picture file of buttons, images, picture boxes and forms (empty: none).
    const std::string& picture() const { return picture_; }
    void set_picture(const std::string& path);
    bool stretch = false;

    // Labels: transparent background, border, word wrap, auto size.
    bool transparent = false;
    bool border = false;
    bool word_wrap = false;
    bool auto_size = false;

    // Check box 0/1/2, option 0/1, scroll bar position. Fires Click (check box,
    // option set to 1) or Change (scroll bars) when it changes. Setting an
    // option to 1 clears the other options of its container.
    int value() const { return value_; }
    void set_value(int v);
    int min = 0, max = 32767, small_change = 1, large_change = 1;

    // List and combo boxes.
    int list_count() const { return static_cast<int>(items_.size()); }
    const std::string& list(int i) const;
    void set_list(int i, const std::string& v);
    void add_item(const std::string& item, int at = -1);
    void remove_item(int i);
    void clear();
    int list_index() const { return list_index_; }
    void set_list_index(int i);  // -1 for none; fires Click when it changes
    std::vector<int> item_data;
    bool sorted = false;
    int combo_style = 0;  // 0 drop-down combo, 2 drop-down list

    // Drive, folder and file lists (platform/ui/file_lists.h): the folder
    // shown, the file patterns ("*.jpg;*.bmp") and whether a file list also
    // shows every executable file.
    std::string path;
    std::string pattern = "*.*";
    bool list_executables = false;

    // Text boxes.
    bool multiline = false;
    bool locked = false;
    int scroll_bars = 0;  // 0 none, 1 horizontal, 2 vertical, 3 both
    int max_length = 0;
    int sel_start() const { return sel_start_; }
    int sel_length() const { return sel_length_; }
    void set_sel_start(int v);
    void set_sel_length(int v);
    // Selects the whole text, the caret at its start: what Ctrl+A does and
    // what a box that selects its text on focus calls.
    void select_all();
    std::string sel_text() const;
    void set_sel_text(const std::string& v);

    // Timers: fire every `interval` ms while enabled and interval > 0.
    int interval() const { return interval_; }
    void set_interval(int ms);

    // Menus.
    bool checked() const { return checked_; }
    void set_checked(bool v);
    bool separator() const { return caption_ == "-"; }

    // Drawing (picture boxes and forms): recorded as a display list.
    bool auto_redraw = false;
    double current_x = 0, current_y = 0;
    int draw_width = 1;
    // Pen of lines and boxes: kSolidStyle or kDotStyle.
    static constexpr int kSolidStyle = 0, kDotStyle = 2;
    int draw_style = kSolidStyle;
    // Inside of circles: filled with fill_color while fill_solid.
    std::int32_t fill_color = 0;
    bool fill_solid = false;
    double scale_left = 0, scale_top = 0, scale_width = 0, scale_height = 0;  // 0: twips
    const std::vector<DrawOp>& draw_ops() const { return draw_ops_; }
    void cls();
    void line(double x1, double y1, double x2, double y2, std::int32_t color);
    void box(double x1, double y1, double x2, double y2, std::int32_t color, bool filled);
    void pset(double x, double y, std::int32_t color);
    void circle(double x, double y, double radius, std::int32_t color);
    void print(const std::string& text);  // at current_x/current_y, moves to the next line
    void paint_picture(const std::string& path, double x, double y, double w, double h);
    void add_draw_op(const DrawOp& op);
    double text_width(const std::string& text) const;  // twips, from the font size
    double text_height(const std::string& text) const;
    // Pixel copies onto the client area: `width` by `height` pixels of
    // `source` from (sx, sy) to the control's pixel (dx, dy), clipped to the
    // source and to the client area (pixel_width by pixel_height). A copy
    // takes the place of the earlier copies it covers. Returns what was copied.
    BlitRect paint_pixels(const Surface& source, int sx, int sy, int width, int height, int dx,
                          int dy);
    int pixel_width() const;
    int pixel_height() const;
    // Empties the display list (no Cls: the back colour shows).
    void clear_drawing();

    // Focus: does nothing when the control is hidden or disabled or cannot
    // take the focus (labels, frames, images, timers, menus).
    void set_focus();
    bool has_focus() const;
    bool can_focus() const;

    // Events. Handlers of control arrays capture their index.
    std::function<void()> on_click, on_dbl_click, on_change, on_got_focus, on_lost_focus, on_timer,
        on_scroll, on_drop_down;
    std::function<void(int&key_code, int shift)> on_key_down, on_key_up;
    std::function<void(int& key_ascii)> on_key_press;
    std::function<void(int button, int shift, double x, double y)> on_mouse_down, on_mouse_up,
        on_mouse_move;

    // User actions, as the Qt view and tests perform them. Each runs the
    // events a person's action runs, through the dispatcher.
    void click();  // mouse down/up and click (buttons, options, checks, menus)
    // A click at a point of the control (twips or the control's scale): mouse
    // down and up there, then the click as above.
    void click_at(double x, double y, int button = kLeftButton, int shift = 0);
    void user_mouse_move(double x, double y, int button = 0, int shift = 0);
    void dbl_click();
    void user_select(int list_index);      // a list or combo row picked
    void user_scroll(int value);           // a scroll bar moved
    void user_text(const std::string& v);  // the whole text replaced by the user

    // Revision of the properties, raised by every change (the view syncs on it).
    std::uint64_t revision() const { return revision_; }

  protected:
    void touch();
    void put_caption(std::string v, std::size_t typed_from);
    void fire(const std::function<void()>& handler);

    // The body of a user's click, run inside a dispatch.
    void perform_click(double x, double y, int button, int shift);
    // A click by the keyboard (Enter, Escape, Space): no mouse events and no
    // move of the focus.
    void press();
    // Replaces a text box's text (no checks), puts the caret, fires Change.
    void apply_text(const std::string& v, int caret);
    void mouse_down(int button, int shift, double x, double y);
    void mouse_up(int button, int shift, double x, double y);

  private:
    friend class Form;
    friend class Application;
    Form* form_;
    Kind kind_;
    std::string name_;
    int index_;
    Control* container_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string caption_, text_;
    std::size_t typed_from_ = std::string::npos;
    bool visible_ = true, enabled_ = true;
    std::int32_t back_color_ = 0xF0F0F0 & 0xFFFFFF, fore_color_ = 0;
    Font font_;
    Align alignment_ = Align::Left;
    std::string tooltip_, picture_;
    bool graphical_ = false;
    int value_ = 0;
    std::vector<std::string> items_;
    int list_index_ = -1;
    int sel_start_ = 0, sel_length_ = 0;
    int interval_ = 0;
    std::int64_t timer_due_ = 0;
    bool checked_ = false;
    std::vector<DrawOp> draw_ops_;
    std::uint64_t revision_ = 0;
};

}  // namespace ui
