/*
 * Shared setup for the UI tests. One event log is written by the handlers of every test form and
 * read back with take(). Each TestForm<N> is its own form type, built from one layout table, whose
 * control and form handlers log what ran and then call per-type hooks. RecordingView logs the
 * calls the runtime makes to the view and reports a 1024 by 768 pixel screen in twips. UiTest
 * resets the application, the view, the fakes, the hooks of Form1 to Form3 and the log before each
 * test, and detaches the view and resets again afterwards.
 */
#pragma once
// A small window built from a layout table whose handlers write what ran into
// one event log, and a fixture that starts every test with no forms and
// fresh fake services.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace uitest {

using ui::ControlSpec;
using ui::Kind;

inline std::vector<std::string>& events() {
    // A function-local static gives one log shared by every form of every type.
    static std::vector<std::string> log;
    return log;
}
inline void note(const std::string& e) {
    events().push_back(e);
}
// The log since the last take, emptied.
inline std::vector<std::string> take() {
    // A moved-from vector is valid but unspecified, so it is cleared to be sure the log starts
    // empty.
    auto out = std::move(events());
    events().clear();
    return out;
}

inline std::string label_of(const ui::Control& c) {
    // Members of a control array carry an index of 0 or more, so the second Option1 is logged as
    // "Option1(1)"; other controls are logged by their bare name.
    return c.index() >= 0 ? c.name() + "(" + std::to_string(c.index()) + ")" : c.name();
}

// Every control's Click, Change, GotFocus, LostFocus, Timer and key events
// write "<name>_<Event>" into the log.
inline void log_events(ui::Form& form) {
    // These assignments replace any handler a control already had; a test that sets its own
    // handler afterwards replaces the logging one in turn.
    for (auto& owned : form.controls()) {
        ui::Control* c = owned.get();
        std::string n = label_of(*c);
        c->on_click = [n] { note(n + "_Click"); };
        c->on_dbl_click = [n] { note(n + "_DblClick"); };
        c->on_change = [n] { note(n + "_Change"); };
        c->on_got_focus = [n] { note(n + "_GotFocus"); };
        c->on_lost_focus = [n] { note(n + "_LostFocus"); };
        c->on_timer = [n] { note(n + "_Timer"); };
        // The key handlers log the key code and leave it unchanged.
        c->on_key_down = [n](int& k, int) { note(n + "_KeyDown " + std::to_string(k)); };
        c->on_key_press = [n](int& k) { note(n + "_KeyPress " + std::to_string(k)); };
        c->on_key_up = [n](int& k, int) { note(n + "_KeyUp " + std::to_string(k)); };
        c->on_mouse_down = [n](int, int, double, double) { note(n + "_MouseDown"); };
        c->on_mouse_up = [n](int, int, double, double) { note(n + "_MouseUp"); };
    }
}

// The Option1 and Option2 entries share a name with indexes 0 and 1, so they form control arrays.
// Option2's pair and mnuExit name Frame1 and mnuFile in their fourth field.
inline constexpr ControlSpec kTestLayout[] = {
    {Kind::Label, "Label1", -1, "", 120, 120, 1200, 255, "Label"},
    {Kind::TextBox, "Text1", -1, "", 120, 480, 2000, 285, "start"},
    {Kind::TextBox, "Text2", -1, "", 120, 840, 2000, 855, "",
     ui::spec::Multiline | ui::spec::VScrollBars},
    {Kind::CheckBox, "Check1", -1, "", 120, 1800, 1500, 255, "Check"},
    {Kind::Option, "Option1", 0, "", 2400, 120, 1200, 255, "A"},
    {Kind::Option, "Option1", 1, "", 2400, 400, 1200, 255, "B"},
    {Kind::Frame, "Frame1", -1, "", 2400, 800, 1800, 1200, "Frame"},
    {Kind::Option, "Option2", 0, "Frame1", 120, 240, 1200, 255, "C", ui::spec::Checked},
    {Kind::Option, "Option2", 1, "Frame1", 120, 540, 1200, 255, "D"},
    {Kind::ListBox, "List1", -1, "", 4400, 120, 1500, 1000},
    {Kind::ComboBox, "Combo1", -1, "", 4400, 1200, 1500, 315},
    {Kind::HScroll, "HScroll1", -1, "", 120, 2200, 2000, 255},
    {Kind::Timer, "Timer1", -1, ""},
    {Kind::Timer, "Timer2", -1, ""},
    {Kind::Button, "ok", -1, "", 120, 2600, 1000, 375, "O.K.", ui::spec::Default},
    {Kind::Button, "cancel", -1, "", 1300, 2600, 1000, 375, "Annulla", ui::spec::Cancel},
    {Kind::Button, "Command1", -1, "", 2500, 2600, 1000, 375, "&Go", ui::spec::Bold},
    {Kind::Picture, "Picture1", -1, "", 4400, 1700, 1500, 1000, "", 0, nullptr, 0xFF0000},
    {Kind::Image, "Image1", -1, "", 4400, 2800, 300, 300},
    {Kind::Label, "Hidden1", -1, "", 0, 0, 100, 100, "", ui::spec::Hidden},
    {Kind::TextBox, "Locked1", -1, "", 0, 0, 100, 100, "fixed",
     ui::spec::Locked | ui::spec::NoTabStop},
    {Kind::Button, "Off1", -1, "", 0, 0, 100, 100, "Off",
     ui::spec::Disabled | ui::spec::AlignRight},
    {Kind::Menu, "mnuFile", -1, "", 0, 0, 0, 0, "&File"},
    {Kind::Menu, "mnuExit", -1, "mnuFile", 0, 0, 0, 0, "E&xit", ui::spec::Checked},
};

// What a test wants a form's handlers to do beyond logging.
struct Hooks {
    std::function<void(ui::Form&)> load, activate, unload;
    // Copied into the cancel argument on every QueryUnload, overwriting whatever value the runtime
    // passed in; cancel_unload does the same for Unload.
    int cancel_query = 0;
    int cancel_unload = 0;
    std::function<void(int&, int)> key_down;
    std::function<void(int&)> key_press;
};

// A window whose name is "Form<N>"; each N is its own form type.
template <int N>
class TestForm : public ui::Form {
  public:
    // Being static, these are shared by every instance of one TestForm<N>. UiTest clears the hooks
    // only for N of 1 to 3, and no code shown ever resets constructed.
    static inline Hooks hooks;
    static inline int constructed = 0;

    // The controls are built before log_events runs, because it walks the form's controls; the
    // list items and the scroll maximum are set after that.
    TestForm() : Form("Form" + std::to_string(N)) {
        ++constructed;
        build(kTestLayout);
        log_events(*this);
        c("List1").add_item("alpha");
        c("List1").add_item("beta");
        c("List1").add_item("gamma");
        c("Combo1").add_item("one");
        c("Combo1").add_item("two");
        c("HScroll1").max = 100;
    }
    std::string tag_of() const { return name(); }

    void Form_Load() override {
        note(name() + "_Load");
        if (hooks.load) hooks.load(*this);
    }
    void Form_Activate() override {
        note(name() + "_Activate");
        if (hooks.activate) hooks.activate(*this);
    }
    void Form_Deactivate() override { note(name() + "_Deactivate"); }
    void Form_GotFocus() override { note(name() + "_FormGotFocus"); }
    void Form_QueryUnload(int& cancel, ui::UnloadMode mode) override {
        // The unload mode is logged as its integer value.
        note(name() + "_QueryUnload " + std::to_string(static_cast<int>(mode)));
        cancel = hooks.cancel_query;
    }
    void Form_Unload(int& cancel) override {
        note(name() + "_Unload");
        cancel = hooks.cancel_unload;
        if (hooks.unload) hooks.unload(*this);
    }
    void Form_KeyDown(int& key_code, int shift) override {
        note(name() + "_KeyDown " + std::to_string(key_code));
        if (hooks.key_down) hooks.key_down(key_code, shift);
    }
    void Form_KeyPress(int& key_ascii) override {
        note(name() + "_KeyPress " + std::to_string(key_ascii));
        if (hooks.key_press) hooks.key_press(key_ascii);
    }
};

using Form1 = TestForm<1>;
using Form2 = TestForm<2>;
using Form3 = TestForm<3>;

// Records what the runtime tells the view.
class RecordingView : public ui::View {
  public:
    void form_loaded(ui::Form& f) override { calls.push_back("loaded " + f.name()); }
    void form_unloaded(ui::Form& f) override { calls.push_back("unloaded " + f.name()); }
    void sync(ui::Form& f) override { calls.push_back("sync " + f.name()); }
    void run_modal(ui::Form& f) override {
        calls.push_back("modal " + f.name());
        if (modal) modal(f);
    }
    void process_events() override { calls.push_back("events"); }
    // 1024 by 768 pixels at 15 twips a pixel.
    int screen_width() override { return 1024 * 15; }
    int screen_height() override { return 768 * 15; }
    void quit() override { calls.push_back("quit"); }
    std::vector<std::string> calls;
    std::function<void(ui::Form&)> modal;
};

class UiTest : public ::testing::Test {
  protected:
    // The view is cleared and fresh fakes are installed before any test code runs. The hooks and
    // the log are static, so they would otherwise carry over from the previous test.
    void SetUp() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        fakes = svc::install_fakes();
        Form1::hooks = {};
        Form2::hooks = {};
        Form3::hooks = {};
        events().clear();
    }
    void TearDown() override {
        // Derived fixtures give the application a view that is a member of the fixture, so the
        // pointer is cleared before the fixture, and that view, is destroyed.
        ui::app().set_view(nullptr);
        ui::app().reset();
        Form1::hooks = {};
        Form2::hooks = {};
        Form3::hooks = {};
    }
    // Holds the fakes that install_fakes returned, for the length of the test.
    svc::Fakes fakes;
};

using Log = std::vector<std::string>;

}  // namespace uitest
