#pragma once
// The forms runtime: loaded forms in load order, the active form, the event
// loop with its timers, modal shows, the dispatcher that keeps errors from
// escaping to the loop, and the view that mirrors forms on screen.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/placement.h"

namespace ui {

// The real window system (platform/qt) implements this; headless there is
// none and the loop is driven by tests.
class View {
  public:
    virtual ~View() = default;
    virtual void form_loaded(Form& form) = 0;
    virtual void form_unloaded(Form& form) = 0;
    // Properties changed: bring the form's window up to date.
    virtual void sync(Form& form) = 0;
    // Runs a nested loop until `form` is hidden or unloaded.
    virtual void run_modal(Form& form) = 0;
    // Processes pending window-system events (do_events).
    virtual void process_events() = 0;
    // Screen size in twips.
    virtual int screen_width() = 0;
    virtual int screen_height() = 0;
    // The place `form` takes on screen with the frame that a window manager
    // draws around it (title bar and borders), in twips; for a window not yet
    // framed, the frame it will have as far as the view can tell; where no
    // window manager frames the windows, the window alone. Nothing where the
    // view cannot tell: the form's outer size counts then.
    virtual std::optional<Area> framed_area(const Form& form) { return std::nullopt; }
    virtual void quit() = 0;
    // The queue, a timer or the forms to free changed: the loop should wake
    // at next_wake_ms() instead of polling.
    virtual void wake_changed() {}
};

class Application {
  public:
    static Application& instance();

    // The form of type F, created and loaded the first time it is touched.
    template <class F>
    F& form() {
        auto it = forms_.find(std::type_index(typeid(F)));
        if (it != forms_.end() && it->second) return static_cast<F&>(*it->second);
        auto owned = std::make_unique<F>();
        F& ref = *owned;
        adopt(std::type_index(typeid(F)), std::move(owned));
        return ref;
    }
    // The form of type F when loaded, else nullptr (touches nothing).
    template <class F>
    F* loaded_form() {
        auto it = forms_.find(std::type_index(typeid(F)));
        return it != forms_.end() ? static_cast<F*>(it->second.get()) : nullptr;
    }
    template <class F>
    bool is_loaded() {
        return loaded_form<F>() != nullptr;
    }

    // Loaded forms, oldest first.
    const std::vector<Form*>& loaded_forms() const { return order_; }
    Form* active_form() const { return active_; }
    // Makes a shown form the active one: Deactivate of the one before, then
    // Activate. `by_user`: the window system brought it to the front (the
    // user clicked it or switched to it), so the form itself also takes the
    // focus (Form_GotFocus).
    void activate(Form& form, bool by_user = false);

    // Runs a handler as the event loop would: run-time errors are caught and
    // reported through `error_reporter`; nothing escapes.
    void dispatch(const std::function<void()>& handler);
    std::function<void(const std::exception&)> error_reporter;

    // Queues an event for the next turn of the loop.
    void post(std::function<void()> event);
    // One turn of the loop: window-system events, queued events, due timers.
    // Unloaded forms are freed here when no handler is running (called
    // outside any dispatch), so a reference to an unloaded form stays
    // usable until then.
    void do_events();
    // Runs the timers that are due at the clock's ticks_ms().
    void run_due_timers();
    // When the loop next has work, on the clock's ticks_ms(): now when events
    // are queued or unloaded forms wait to be freed, else the earliest armed
    // timer's due time; nullopt when nothing is due ever.
    std::optional<std::int64_t> next_wake_ms() const;
    // Headless: moves a clock that moves only when told ahead by `ms`, running
    // each timer at its due times in order, and the queue; with a clock that
    // follows real time it gives the loop one turn.
    void advance(std::int64_t ms);

    // Modal show. Headless, `modal_script` acts on the form (presses its keys)
    // in place of a person; without a script the show throws, naming the form.
    void run_modal(Form& form);
    std::function<void(Form&)> modal_script;

    // Mouse pointer of the screen: 0 normal, 11 hourglass.
    int mouse_pointer = 0;
    int screen_width() const;
    int screen_height() const;
    static constexpr int kTwipsPerPixel = 15;

    // Ends the program: every form is unloaded without events and the loop stops.
    void end();
    // The code the program exits with once its loop stops (0 unless set).
    int exit_code = 0;
    bool ended() const { return ended_; }
    // Tests: drop every form without events, the queue and the timers, and
    // put the pointer, the modal script, the error reporter, the title and the
    // buttons' words back to their defaults. A fresh clock comes with a fresh
    // install of the services.
    void reset();

    void set_view(View* view) { view_ = view; }
    View* view() const { return view_; }
    // Tells the view that a form changed (called by controls).
    void changed(Form& form);
    void flush_views();

  private:
    friend class Form;
    friend class Control;
    void adopt(std::type_index type, std::unique_ptr<Form> form);
    void loaded(Form& form);
    void unloaded(Form& form);
    void form_hidden(Form& form);
    void timer_changed(Control& timer);
    // A form object goes away: drop every pointer to it.
    void forget(Form& form);
    void collect_graveyard();
    // Held while a handler runs: unloaded forms are not freed meanwhile.
    struct Busy {
        explicit Busy(Application& a) : app(a) { ++app.dispatch_depth_; }
        ~Busy() { --app.dispatch_depth_; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        Application& app;
    };
    void run_queue();

    std::unordered_map<std::type_index, std::unique_ptr<Form>> forms_;
    std::vector<Form*> order_;
    std::vector<std::unique_ptr<Form>> graveyard_;  // unloaded forms, freed at the next turn
    std::vector<Control*> timers_;
    std::deque<std::function<void()>> queue_;
    std::vector<Form*> dirty_;
    std::vector<Form*> activation_;                // shown forms, most recently active last
    std::vector<std::unique_ptr<Form>> detached_;  // reloaded forms whose type has a newer instance
    Form* active_ = nullptr;
    View* view_ = nullptr;
    bool ended_ = false;
    int dispatch_depth_ = 0;
};

inline Application& app() {
    return Application::instance();
}

// Message box and input box through the Dialogs service. Title defaults to
// the application's title.
int msgbox(const std::string& text, int buttons = 0, const std::string& title = {});
// A message with OK alone that the program does not wait for (Dialogs::notice).
void notice(const std::string& text, int icon = 0, const std::string& title = {});
std::optional<std::string> inputbox(const std::string& prompt, const std::string& title = {},
                                    const std::string& initial = {});
void set_app_title(const std::string& title);
const std::string& app_title();
// The word on a box's standard button, by the answer the button gives (1 OK,
// 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No; an "&" marks its access
// key). Each program gives its words from its string table; they are asked
// for as each box is made, so that its buttons speak the language its text
// was written in, and follow the program's language through the run. An
// empty word, or none given, leaves the window system's own.
void set_button_words(std::function<std::string(int answer)> words);
std::string button_word(int answer);

}  // namespace ui
