#pragma once
// A form (window) of the forms runtime: the controls it holds, its lifecycle
// events and its place on screen. Window classes derive from Form, build their
// controls from a layout table in the constructor and override the handlers.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/placement.h"

namespace ui {

// One row of a layout table. Texts are UTF-8; `parent` names the container
// (a frame, a picture box, or for menus the parent menu); empty: the form.
struct ControlSpec {
    Kind kind;
    const char* name;
    int index = -1;  // -1 outside a control array
    const char* parent = "";
    int left = 0, top = 0, width = 0, height = 0;
    const char* caption = "";
    unsigned flags = 0;            // flags from ui::spec below
    const Font* font = nullptr;    // nullptr: the form's font
    std::int32_t back_color = -1;  // -1: the kind's default
    std::int32_t fore_color = -1;
};
namespace spec {
enum : unsigned {
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    Graphical = 1u << 2,
    Default = 1u << 3,
    Cancel = 1u << 4,
    Multiline = 1u << 5,
    Locked = 1u << 6,
    VScrollBars = 1u << 7,
    AlignRight = 1u << 8,
    AlignCenter = 1u << 9,
    Bold = 1u << 10,
    Italic = 1u << 11,
    Underline = 1u << 12,
    Transparent = 1u << 13,
    Border = 1u << 14,
    Checked = 1u << 15,
    WordWrap = 1u << 16,
    NoTabStop = 1u << 17,
};
}

// Why a form is being unloaded (QueryUnload's mode).
enum class UnloadMode { FormControlMenu = 0, Code = 1, AppWindows = 2, TaskManager = 3 };

class Form : public Control {
  public:
    explicit Form(std::string name);
    ~Form() override;

    // Building.
    Control& add(Kind kind, const std::string& name, int index = -1, Control* container = nullptr);
    void build(std::span<const ControlSpec> layout);

    // Controls by name and, for arrays, index. Throws error 340 when absent.
    Control& c(std::string_view name, int index = -1);
    Control* find(std::string_view name, int index = -1);
    // Members of a control array in index order.
    std::vector<Control*> array(std::string_view name);
    // Every control in creation order (menus included).
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    // Lifecycle handlers.
    virtual void Form_Load() {}
    virtual void Form_QueryUnload(int& cancel, UnloadMode mode) {}
    virtual void Form_Unload(int& cancel) {}
    virtual void Form_Activate() {}
    // The window itself takes the focus: the user brings it to the front
    // from another window (Application::activate by the window system).
    virtual void Form_GotFocus() {}
    virtual void Form_Deactivate() {}
    virtual void Form_Resize() {}
    virtual void Form_Paint() {}
    virtual void Form_KeyDown(int& key_code, int shift) {}
    // Alt with this key is the window's own (its KeyDown acts on it), before
    // the access keys of its captions and its menus.
    virtual bool own_alt_key(int key_code) const { return false; }
    virtual void Form_KeyPress(int& key_ascii) {}
    virtual void Form_KeyUp(int& key_code, int shift) {}
    virtual void Form_Click() {}
    virtual void Form_MouseDown(int button, int shift, double x, double y) {}

    bool loaded() const { return loaded_; }
    // Shows the form (loading it first). A modal show runs a nested event
    // loop until the form hides or unloads.
    void show(bool modal = false);
    // Where the form stood when it was first shown since its load: the place
    // its opener gave it, before anyone could move it; where it stands now
    // while it has not been shown.
    Corner place_when_shown() const;
    void hide();
    // Unloads the form (QueryUnload, Unload; cancel keeps it).
    // Returns false when a handler cancelled.
    bool unload(UnloadMode mode = UnloadMode::Code);
    bool is_modal() const { return modal_; }

    // Window properties.
    bool key_preview = false;
    int border_style = 2;  // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 tool window
    bool min_button = true;
    bool max_button = true;
    bool control_box = true;
    int window_state = 0;  // 0 normal, 1 minimised, 2 maximised
    std::string icon;      // picture file of the window icon
    bool topmost() const { return topmost_; }
    void set_topmost(bool v);
    // Client area size in twips; the outer size is `width`/`height`.
    int client_width() const;
    int client_height() const;
    // Height of the window frame around the client area (caption, border, menu bar).
    int frame_height() const;
    int frame_width() const;

    Control* active_control() const { return active_; }
    Control* default_button() const;
    Control* cancel_button() const;

    // Input as a person gives it (view and tests); runs key preview, the focused
    // control's events, default and cancel buttons, text editing.
    void key_down(int key_code, int shift = 0);
    void key_press(int key_ascii);
    void key_up(int key_code, int shift = 0);
    // Key down, key press (for characters) and key up of one key.
    void type_key(int key_code, int shift = 0);
    void type_text(const std::string& text);
    // The close box of the title bar.
    void close_box();

    std::uint64_t tree_revision() const { return tree_revision_; }

    // The control that Alt with this key would act on: the first shown and
    // enabled button, check box, option or label whose caption marks the
    // key's letter, digit or sign; nullptr when none does. A view asks it
    // before it lets a menu of the same letter take the key.
    Control* access_key_target(int key_code) const;

  private:
    friend class Control;
    friend class Application;
    void set_active(Control* c);
    void move_focus(int direction);
    // Alt with a letter: the control whose caption marks it; true when one took it.
    bool access_key(int key_code);
    void control_changed() { ++tree_revision_; }
    void forget(Control* c);

    std::vector<std::unique_ptr<Control>> controls_;
    std::unordered_map<std::string, std::vector<Control*>> by_name_;  // lower-case name
    Control* active_ = nullptr;
    bool loaded_ = false;
    std::optional<Corner> shown_at_;  // place_when_shown, once shown since the load
    bool modal_ = false;
    bool topmost_ = false;
    bool unloading_ = false;
    std::uint64_t tree_revision_ = 0;
};

}  // namespace ui
