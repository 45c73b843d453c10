// The forms runtime: loaded forms, activation, the dispatcher, the event loop
// with its timers and queue, modal shows, and the message and input boxes.
#include "platform/ui/application.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/services/services.h"

namespace ui {

namespace {

std::string& title_storage() {
    static std::string title = "Quorvant";
    return title;
}

std::function<std::string(int)>& words_storage() {
    static std::function<std::string(int)> words;
    return words;
}

// An error that reached the loop: a message box with its text and the
// critical-stop icon.
void report_in_message_box(const std::exception& error) {
    msgbox(error.what(), 16);
}

template <class T>
void erase_value(std::vector<T>& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

std::int64_t now_ms() {
    auto clock = svc::get().clock;
    return clock ? clock->ticks_ms() : 0;
}

bool timer_armed(const Control* t) {
    return t->enabled() && t->interval() > 0 && t->form() && t->form()->loaded();
}

}  // namespace

Application& Application::instance() {
    // Never destroyed: forms still alive at exit must find the runtime whole
    // when they go.
    static Application* app = [] {
        auto* a = new Application;
        a->error_reporter = report_in_message_box;
        return a;
    }();
    return *app;
}

// Loading and unloading ------------------------------------------------------

void Application::adopt(std::type_index type, std::unique_ptr<Form> form) {
    Form& f = *form;
    forms_[type] = std::move(form);
    loaded(f);
}

void Application::loaded(Form& form) {
    if (form.loaded_) return;
    // A form object unloaded earlier and loaded again through an old
    // reference comes back from the graveyard.
    for (auto it = graveyard_.begin(); it != graveyard_.end(); ++it) {
        if (it->get() != &form) continue;
        std::unique_ptr<Form> owned = std::move(*it);
        graveyard_.erase(it);
        auto& slot = forms_[std::type_index(typeid(form))];
        if (!slot)
            slot = std::move(owned);
        else
            detached_.push_back(std::move(owned));
        break;
    }
    form.loaded_ = true;
    order_.push_back(&form);
    for (auto& c : form.controls_)
        if (c->kind() == Kind::Timer) timer_changed(*c);
    if (view_) view_->form_loaded(form);
    changed(form);
    Busy busy(*this);
    form.Form_Load();
}

void Application::unloaded(Form& form) {
    erase_value(order_, &form);
    erase_value(dirty_, &form);
    erase_value(activation_, &form);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](Control* t) { return t->form() == &form; }),
                  timers_.end());
    bool was_active = active_ == &form;
    if (was_active) active_ = nullptr;
    if (view_) view_->form_unloaded(form);
    // The object lives on in the graveyard until the loop is idle, so that a
    // handler running on it can finish; its type slot is free for a new one.
    for (auto it = forms_.begin(); it != forms_.end(); ++it) {
        if (it->second.get() == &form) {
            graveyard_.push_back(std::move(it->second));
            forms_.erase(it);
            break;
        }
    }
    for (auto it = detached_.begin(); it != detached_.end(); ++it) {
        if (it->get() == &form) {
            graveyard_.push_back(std::move(*it));
            detached_.erase(it);
            break;
        }
    }
    if (view_) view_->wake_changed();
    if (was_active) {
        for (auto it = activation_.rbegin(); it != activation_.rend(); ++it) {
            if ((*it)->loaded() && (*it)->visible()) {
                activate(**it);
                break;
            }
        }
    }
}

void Application::form_hidden(Form& form) {
    bool was_active = active_ == &form;
    erase_value(activation_, &form);
    if (!was_active) return;
    active_ = nullptr;
    form.Form_Deactivate();
    for (auto it = activation_.rbegin(); it != activation_.rend(); ++it) {
        if ((*it)->loaded() && (*it)->visible()) {
            activate(**it);
            break;
        }
    }
}

void Application::forget(Form& form) {
    erase_value(order_, &form);
    erase_value(dirty_, &form);
    erase_value(activation_, &form);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](Control* t) { return t->form() == &form; }),
                  timers_.end());
    if (active_ == &form) active_ = nullptr;
}

void Application::activate(Form& form, bool by_user) {
    if (!form.loaded() || !form.visible() || active_ == &form) return;
    Form* previous = active_;
    active_ = &form;
    erase_value(activation_, &form);
    activation_.push_back(&form);
    changed(form);
    if (previous && previous->loaded()) previous->Form_Deactivate();
    if (active_ == &form) form.Form_Activate();
    if (by_user && active_ == &form) form.Form_GotFocus();
}

void Application::collect_graveyard() {
    // Moved out first: a destructor must not see the list half cleared.
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    dead.clear();
}

// Dispatcher and loop --------------------------------------------------------

void Application::dispatch(const std::function<void()>& handler) {
    Busy busy(*this);
    try {
        handler();
    } catch (const std::exception& error) {
        auto report = error_reporter ? error_reporter : report_in_message_box;
        report(error);
    }
    flush_views();
}

void Application::post(std::function<void()> event) {
    queue_.push_back(std::move(event));
    if (view_) view_->wake_changed();
}

std::optional<std::int64_t> Application::next_wake_ms() const {
    if (!queue_.empty() || !graveyard_.empty()) return now_ms();
    std::optional<std::int64_t> next;
    for (const Control* t : timers_)
        if (timer_armed(t) && (!next || t->timer_due_ < *next)) next = t->timer_due_;
    return next;
}

void Application::run_queue() {
    // Events posted while these run wait for the next turn.
    auto batch = std::move(queue_);
    queue_.clear();
    for (auto& event : batch)
        dispatch(event);
}

void Application::do_events() {
    if (view_) view_->process_events();
    run_queue();
    run_due_timers();
    if (dispatch_depth_ == 0) collect_graveyard();
    flush_views();
}

void Application::timer_changed(Control& timer) {
    if (timer.kind() != Kind::Timer) return;
    erase_value(timers_, &timer);
    if (timer.enabled() && timer.interval() > 0) {
        timer.timer_due_ = now_ms() + timer.interval();
        timers_.push_back(&timer);
    }
    if (view_) view_->wake_changed();
}

void Application::run_due_timers() {
    std::int64_t now = now_ms();
    std::vector<Control*> due;
    for (Control* t : timers_)
        if (timer_armed(t) && t->timer_due_ <= now) due.push_back(t);
    std::stable_sort(due.begin(), due.end(), [](const Control* a, const Control* b) {
        return a->timer_due_ < b->timer_due_;
    });
    for (Control* t : due) {
        // An earlier handler may have stopped, re-armed or unloaded this one.
        if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
        if (!timer_armed(t) || t->timer_due_ > now) continue;
        // Far behind, a timer fires once and counts its interval from now.
        std::int64_t next = t->timer_due_ + t->interval();
        t->timer_due_ = next > now ? next : now + t->interval();
        dispatch([t] {
            auto handler = t->on_timer;
            if (handler) handler();
        });
    }
}

void Application::advance(std::int64_t ms) {
    auto clock = svc::get().clock;  // kept alive while the timers run
    // A clock that follows real time cannot be moved: the loop just runs.
    if (ms <= 0 || !clock->advance_ms(0)) {
        do_events();
        return;
    }
    const std::int64_t end = clock->ticks_ms() + ms;
    run_queue();
    for (;;) {
        std::int64_t next = std::numeric_limits<std::int64_t>::max();
        for (Control* t : timers_)
            if (timer_armed(t)) next = std::min(next, t->timer_due_);
        if (next > end) break;
        const std::int64_t now = clock->ticks_ms();
        if (next > now) clock->advance_ms(next - now);
        run_due_timers();
        run_queue();
    }
    const std::int64_t now = clock->ticks_ms();
    if (end > now) clock->advance_ms(end - now);
    do_events();
}

// Modal shows ----------------------------------------------------------------

void Application::run_modal(Form& form) {
    // The show that waits here is itself part of a running handler.
    Busy busy(*this);
    if (view_) {
        view_->run_modal(form);
        return;
    }
    if (!modal_script) throw std::logic_error("unexpected modal form " + form.name());
    auto script = modal_script;
    // The script stands for a person, so its run-time errors are reported as
    // the loop would; a test's own failures (an unexpected dialog is a
    // std::logic_error) go through to the test.
    try {
        script(form);
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& error) {
        auto report = error_reporter ? error_reporter : report_in_message_box;
        report(error);
    }
    // A person closes the dialog some way in the end; headless it just hides.
    if (form.loaded() && form.visible()) form.hide();
    flush_views();
}

// Screen, end, reset, views --------------------------------------------------

int Application::screen_width() const {
    return view_ ? view_->screen_width() : 1920 * kTwipsPerPixel;
}

int Application::screen_height() const {
    return view_ ? view_->screen_height() : 1080 * kTwipsPerPixel;
}

void Application::end() {
    ended_ = true;
    for (Form* f : order_) {
        f->loaded_ = false;
        f->visible_ = false;
        f->shown_at_.reset();
        f->modal_ = false;
        if (view_) view_->form_unloaded(*f);
    }
    // Dropped without events, but freed only when the loop is idle: end() is
    // called from a handler that is still running on one of them.
    for (auto& [type, form] : forms_)
        if (form) graveyard_.push_back(std::move(form));
    forms_.clear();
    for (auto& form : detached_)
        graveyard_.push_back(std::move(form));
    detached_.clear();
    order_.clear();
    activation_.clear();
    dirty_.clear();
    timers_.clear();
    queue_.clear();
    active_ = nullptr;
    if (view_) view_->quit();
}

void Application::reset() {
    if (view_)
        for (Form* f : order_)
            view_->form_unloaded(*f);
    auto forms = std::move(forms_);
    auto graveyard = std::move(graveyard_);
    auto detached = std::move(detached_);
    forms_.clear();
    graveyard_.clear();
    detached_.clear();
    order_.clear();
    activation_.clear();
    dirty_.clear();
    timers_.clear();
    queue_.clear();
    active_ = nullptr;
    forms.clear();
    graveyard.clear();
    detached.clear();
    ended_ = false;
    exit_code = 0;
    mouse_pointer = 0;
    modal_script = {};
    error_reporter = report_in_message_box;
    dispatch_depth_ = 0;
    title_storage() = "Quorvant";
    words_storage() = nullptr;
}

void Application::changed(Form& form) {
    if (std::find(dirty_.begin(), dirty_.end(), &form) == dirty_.end()) dirty_.push_back(&form);
}

void Application::flush_views() {
    auto dirty = std::move(dirty_);
    dirty_.clear();
    if (!view_) return;
    for (Form* f : dirty)
        if (std::find(order_.begin(), order_.end(), f) != order_.end()) view_->sync(*f);
}

// Message and input boxes ----------------------------------------------------

int msgbox(const std::string& text, int buttons, const std::string& title) {
    app().flush_views();
    return svc::get().dialogs->message(text, buttons, title.empty() ? app_title() : title);
}

void notice(const std::string& text, int icon, const std::string& title) {
    app().flush_views();
    svc::get().dialogs->notice(text, icon, title.empty() ? app_title() : title);
}

std::optional<std::string> inputbox(const std::string& prompt, const std::string& title,
                                    const std::string& initial) {
    app().flush_views();
    return svc::get().dialogs->input(prompt, title.empty() ? app_title() : title, initial);
}

void set_app_title(const std::string& title) {
    title_storage() = title;
}

const std::string& app_title() {
    return title_storage();
}

void set_button_words(std::function<std::string(int answer)> words) {
    words_storage() = std::move(words);
}

std::string button_word(int answer) {
    return words_storage() ? words_storage()(answer) : std::string();
}

}  // namespace ui
