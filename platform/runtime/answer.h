#pragma once
// The answer to a question put to the system: yes, no, or no answer, with
// the reason where there is none. "Is there a file at this path?" (a look
// at a path: rt::look_up), "does another process hold this lock?" (the
// locks of svc::Locks), "what does the store hold for this key?" (with the
// value, svc::SettingsStore::get). No answer is never taken for a no: the
// caller tells it, and acts as it must where it cannot know.
#include <utility>

namespace rt {

struct Answer {
    enum class Is { yes, no, unknown };
    Is is = Is::unknown;
    // Why there is no answer: an errno value; for a look at a path, 0 for
    // something there that is not an ordinary file and EISDIR for a folder.
    int error = 0;
    bool yes() const { return is == Is::yes; }
    bool no() const { return is == Is::no; }
    bool unknown() const { return is == Is::unknown; }
};

// An answer that carries what was found on a yes.
template <class T>
struct ValueAnswer : Answer {
    T value{};
    static ValueAnswer found(T v) { return {{Is::yes, 0}, std::move(v)}; }
    static ValueAnswer none() { return {{Is::no, 0}, T{}}; }
    static ValueAnswer not_known(int why) { return {{Is::unknown, why}, T{}}; }
    // The value found, else `fallback` (no value, or no answer).
    T value_or(T fallback) const { return yes() ? value : std::move(fallback); }
};

}  // namespace rt
