#pragma once
// The Qt view of the forms runtime: every loaded form is mirrored by a
// top-level window whose child widgets stand at the controls' twip positions
// (15 twips a pixel). The model stays authoritative: widgets show what the
// controls hold, and a person's input goes back to the controls as the
// runtime's user actions, after which the view is brought up to date.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/application.h"

class QEventLoop;
class QTimer;

namespace qtv {

class QtView : public QObject, public ui::View {
  public:
    QtView();
    ~QtView() override;
    QtView(const QtView&) = delete;
    QtView& operator=(const QtView&) = delete;

    // The view in use, nullptr when none.
    static QtView* current();

    void form_loaded(ui::Form& form) override;
    void form_unloaded(ui::Form& form) override;
    void sync(ui::Form& form) override;
    void run_modal(ui::Form& form) override;
    void process_events() override;
    int screen_width() override;
    int screen_height() override;
    std::optional<ui::Area> framed_area(const ui::Form& form) override;
    void quit() override;
    void wake_changed() override;

    // The top-level window of a loaded form, and the widget that mirrors a
    // control (nullptr for timers, menus and controls of forms not loaded).
    // Asking for them makes the window's widgets that were still waiting.
    QWidget* window_for(const ui::Form& form) const;
    QWidget* widget_for(const ui::Control& control) const;

    // Runs the program's loop until the program ends or no form is loaded.
    void run_main_loop();
    // One turn of the runtime's loop: window events, queued events, due
    // timers, then the windows brought up to date and the wake-up armed at
    // the runtime's next due time.
    void tick();
    // Milliseconds until the armed wake-up, -1 when none is armed.
    int wake_in_ms() const;
    // A nested loop of the window system's own (a message box, an input
    // box) begins and ends: it gets a wake-up of its own, armed at the
    // runtime's next due time as the main loop's is, so that the runtime's
    // timers keep running while it waits and nothing wakes meanwhile. The
    // end takes what the beginning gave and removes that loop's wake-up,
    // whatever order the loops end in; the innermost loop still open is the
    // one armed.
    QTimer* begin_nested_loop();
    void end_nested_loop(QTimer* waker);
    // The wake-ups there are now: the main loop's and one per nested loop.
    int wakers() const { return static_cast<int>(wakers_.size()); }

    struct Mirror;
    struct Window;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Window& window(ui::Form& form);
    void add_mirrors(Window& w);
    void create_mirror(Window& w, ui::Control& c);
    // Makes the widget of a mirror; false while its container has none.
    bool make_widget(Window& w, Mirror& m, bool late);
    void rebuild_menus(Window& w);
    void update_mirror(Window& w, Mirror& m);
    void fit_text(Mirror& m, bool font_reset);
    // Makes the widgets of a window that waited (see sync).
    void build(Window& w);
    // Makes every widget of a window, hidden controls' too.
    void complete(Window& w);
    void build_waiting();
    void arm_build();
    void update_window(Window& w);
    void update_focus(Window& w);
    void watch(QObject* object, Mirror* m);
    void after_input();
    void check_end();
    void update_pointer();
    // Arms the innermost loop's single-shot timer at the runtime's next due
    // time; an idle program sleeps until then or until an event arrives.
    void arm();
    QTimer* make_waker();
    bool key_event(Window& w, QEvent* event);
    bool mouse_event(Mirror& m, QObject* watched, QEvent* event);
    bool live(const ui::Form* form) const;
    // How far a window just framed by a window manager moves so that its
    // frame lies inside the screen, where the window itself does.
    QPoint inside_screen(const Window& w) const;
    void connect_signals(Window& w, Mirror& m);

    std::unordered_map<const ui::Form*, std::unique_ptr<Window>> windows_;
    std::unordered_map<QObject*, Mirror*> watched_;
    // The native windows of the forms' windows, watched for the sizes the
    // window system tells back (a window's native window may be made anew).
    std::unordered_map<QObject*, Window*> handles_;
    bool handle_event(Window& w, QEvent* event);
    std::vector<std::pair<const ui::Form*, QEventLoop*>> modal_loops_;
    std::vector<QTimer*> wakers_;  // one per running loop, innermost last
    // Turns away the window system's own context menus (see the constructor).
    std::unique_ptr<QObject> no_toolkit_menus_;
    int ticking_ = 0;
    bool in_wake_ = false;  // do_events of a wake: the loop's turn is already taken
    const ui::Form* last_active_ = nullptr;
    bool main_running_ = false;
    int pointer_ = 0;  // the screen's mouse pointer as shown
    int syncing_ = 0;
    bool waiting_ = false;      // a loaded window waits to be made
    bool build_armed_ = false;  // a turn of the loop will make one
};

}  // namespace qtv
