#pragma once
// The services the windows reach outside the program: each an interface with a
// real implementation and a fake for tests. One registry holds the instances
// in use; the program installs the real ones at start, tests install fakes.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/answer.h"
#include "platform/services/printer.h"

namespace svc {

// Per-user settings store: application / section / key -> text. Names are
// matched without regard to case. Safe when two programs use it at once.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // What the store holds for the key: yes and its value, no (no value
    // stored), or no answer (the store could not be read; `error` the errno
    // value why), which is never taken for no value.
    virtual rt::ValueAnswer<std::string> get(const std::string& app, const std::string& section,
                                             const std::string& key) = 0;
    // The value stored for the key, else `fallback`, also where the store
    // could not be read: the run then shows the fallback, noted as shown
    // (note_shown).
    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& fallback);
    // A save or a removal that cannot be written is told through the teller
    // the program gave (tell_failed_writes), once for each cause in the run.
    virtual void save(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) = 0;
    virtual void remove(const std::string& app, const std::string& section,
                        const std::string& key) = 0;
    // The value the run shows for the key after a get, in its own terms (a
    // flag as its window saves it, the place a window was given): where that
    // get could not read the store and answered its fallback, a later save
    // of this value writes nothing either, so that only a value the user
    // changed in this run goes over the one the store holds. A store that
    // always reads notes nothing.
    virtual void note_shown(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& value) {}
    // How the program tells its user that the store could not be written:
    // called with the store's file and the errno value why (0: something
    // other than an ordinary file in its place). A cause already told in the
    // run is not told again, so one problem opens one message.
    using Teller = std::function<void(const std::string& file, int error)>;
    void tell_failed_writes(Teller teller);

  protected:
    // For the stores: a write of `file` failed for `error`, told as above.
    void write_failed(const std::string& file, int error);

  private:
    std::mutex mutex_;  // guards teller_ and told_
    Teller teller_;
    std::set<int> told_;
};

// Wave files played asynchronously (the call returns at once) and the beep.
class Sound {
  public:
    virtual ~Sound() = default;
    virtual void play(const std::string& wave_path) = 0;
    virtual void beep() = 0;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual std::string text() = 0;
    virtual void set_text(const std::string& text) = 0;
};

// Opens a web address, a mail link or a document with the desktop's default
// handler: one argument, never through a shell interpreter.
class Shell {
  public:
    virtual ~Shell() = default;
    virtual bool open(const std::string& target) = 0;
};

enum class WindowState { kHidden, kNormal, kMinimized, kMaximized };

// Starts an executable with an argument vector (no command string, no shell).
class Processes {
  public:
    virtual ~Processes() = default;
    // Returns the process id, or nothing when the program could not start.
    virtual std::optional<int> start(const std::string& executable,
                                     const std::vector<std::string>& args,
                                     WindowState state = WindowState::kNormal) = 0;
    // True while the process is still running.
    virtual bool running(int pid) = 0;
    // How a process this program started ended: the code of its own exit,
    // or -1 where a signal ended it (killed, crashed); nothing while it runs
    // or where that is not known.
    virtual std::optional<int> exit_code(int /*pid*/) { return std::nullopt; }
    // As start(), with `folder` as the program's working folder.
    virtual std::optional<int> start_in(const std::string& folder, const std::string& executable,
                                        const std::vector<std::string>& args,
                                        WindowState state = WindowState::kNormal) {
        return start(executable, args, state);
    }
};

// Asks the system to power off (an appointment's shutdown choice).
class Power {
  public:
    virtual ~Power() = default;
    // False when the request could not be made.
    virtual bool power_off() = 0;
};

// Opens the help file of the language; the argument is the file's name
// ("Quorvant.hlp", "Quorv_en.hlp"), looked up in the install folder.
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    virtual void open(const std::string& help_file) = 0;
};

// Where files live. The program folder and the Windows directory are
// folders under one per-user folder, created on first use.
class Paths {
  public:
    virtual ~Paths() = default;
    // Folder of the executables and shipped resources (no final separator).
    virtual std::string install_folder() = 0;
    // The per-user program folder (state, tape, program files), no final "/".
    virtual std::string program_folder() = 0;
    // The per-user "Windows directory" (settings, formulas, wave files), never
    // empty and never a root path, no final "/".
    virtual std::string windows_folder() = 0;
    // The user's documents folder (printouts as PDF).
    virtual std::string documents_folder() = 0;
    // Why the preferred data folder could not be used at the start, when the
    // program folder had to be put elsewhere for the run, or, where no other
    // may take its place (FolderChoice::stand_in false), when it is not there
    // and could not be made: that folder ("$HOME" where no home is known)
    // and the errno value that stopped it, which each program tells in its
    // own language. Empty when all is well.
    struct FolderProblem {
        std::string folder;
        int error = 0;
        bool empty() const { return folder.empty(); }
    };
    virtual FolderProblem folder_problem() { return {}; }
    // The data folder, where it is not there now and cannot be made (each
    // call tries again), and the errno value of that try: the true cause of
    // every failure to reach a file of that folder, which the system tells
    // as "not found". Empty where the folder is there.
    virtual FolderProblem folder_missing() { return {}; }
    // A folder of the program's own in the user's runtime folder
    // ($XDG_RUNTIME_DIR, the user's and closed to every other user), for what
    // the user's processes must find again while the session lasts, whatever
    // the data folder allows: made at the first call, closed to every other
    // user, and held open, so that every file under it is reached through it
    // alone. Empty where there is none (no runtime folder of the user's own).
    virtual std::string runtime_folder() { return {}; }
};

// How a program takes its data folder.
struct FolderChoice {
    // A folder of the program's own in the temporary folder may stand in for
    // a data folder that cannot be made or written (the calculator's files
    // of the session); false: the data folder is the user's, whatever it
    // allows (the suite's appointments live there alone).
    bool stand_in = true;
    // The data folder another program handed over (the monitor to the alarm
    // window it starts), taken as it is; empty: found from the environment.
    std::string handed;
};

// Wall-clock date and time and a monotonic tick; the fake is a virtual
// clock that moves only when told.
class Clock {
  public:
    virtual ~Clock() = default;
    // Local time as seconds since 1970-01-01 00:00 local (no zone offset).
    virtual double local_seconds() = 0;
    // Milliseconds of a monotonic clock.
    virtual std::int64_t ticks_ms() = 0;
    // A clock that moves only when told (the headless runs' virtual clock)
    // moves on by `ms` (0 moves nothing) and answers true; a clock that
    // follows real time refuses with false.
    virtual bool advance_ms(std::int64_t ms) { return false; }
};

class Random {
  public:
    virtual ~Random() = default;
    // Uniform in [0, 1), single precision.
    virtual float next() = 0;
    virtual void reseed(std::uint64_t seed) = 0;
};

// Message boxes and input boxes. Button sets and answers are numbers that
// the windows pass: buttons 0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No, plus
// icon flags 16, 32, 48, 64; answers 1 OK, 2 Cancel, 6 Yes, 7 No.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual int message(const std::string& text, int buttons = 0,
                        const std::string& title = {}) = 0;
    // Nothing when the user cancels.
    virtual std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                             const std::string& initial) = 0;
    // A message with an OK button alone that nobody waits for: it returns at
    // once and the box stays until the user closes it, while the program
    // goes on. `icon` is one of the icon flags. Where no such box can be
    // shown, it is shown as `message` shows it.
    virtual void notice(const std::string& text, int icon = 0, const std::string& title = {}) {
        message(text, icon & 0x70, title);
    }
};

// Named locks shared by the programs of one user on one data folder. They do
// not live in that folder: a folder the user may not write, or not even look
// into, guards its programs all the same. A lock is freed when its holder
// ends, however it ends.
class Locks {
  public:
    // A lock held until this object goes away.
    class Held {
      public:
        virtual ~Held() = default;
    };
    virtual ~Locks() = default;
    // Takes the named lock for the rest of this process's life (a program's
    // single-instance guard): yes when this process holds it now (taken now
    // or before), no when another process of the user holds it, no answer
    // when it could not be taken nor its holder found. Claimed again, it is
    // taken again by the data folder as it is found now (one that could not
    // be looked at before, or was made again since): no where another
    // process holds that. The suite's programs take their guards through
    // alarms::prendi_istanza, which tells the user a no and a no answer.
    virtual rt::Answer claim(const std::string& name) = 0;
    // Whether another process holds the named lock: yes, no (free, or held
    // by this process's claim), or no answer.
    virtual rt::Answer held_elsewhere(const std::string& name) = 0;
    // Waits until the named lock is free and holds it; nullptr, with errno
    // set, when the lock cannot be taken at all.
    virtual std::unique_ptr<Held> hold(const std::string& name) = 0;
    // Lets go of a lock this process claimed (a program that is ending, and
    // that tells its user why, frees its guard first, so that no other
    // program waits for that message); nothing for a lock it does not hold.
    virtual void release(const std::string& name) = 0;
    // A mark of the named lock's last taking, which changes each time a
    // process takes it anew: where the lock leaves one (its socket file in the
    // user's runtime folder), its identity, "" while it was never taken;
    // nothing where it leaves none or the mark cannot be looked at. One who
    // looks at a lock now and then learns by it that the lock was taken, and
    // perhaps let go again, between two looks.
    virtual std::optional<std::string> mark(const std::string& name) = 0;
};

// Size in pixels of a picture file (JPEG, BMP, GIF); nothing when the file
// cannot be loaded as a picture.
struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};
class Pictures {
  public:
    virtual ~Pictures() = default;
    virtual std::optional<PictureSize> size(const std::string& path) = 0;
};

// The notification-area icon. Its mouse events reach the program as the
// messages 0x203 (left double-click) and 0x205 (right button released).
class Tray {
  public:
    struct Item {
        std::string caption;  // "-" for a separator
        bool checked = false;
    };
    virtual ~Tray() = default;
    // False where the desktop has no notification area.
    virtual bool available() = 0;
    virtual void show(const std::string& tip, std::function<void(int message)> on_mouse) = 0;
    virtual void hide() = 0;
    virtual bool shown() = 0;
    // A pop-up menu at the pointer; the index of the item chosen, -1 none.
    virtual int popup(const std::vector<Item>& items) = 0;
};

// Tells when a file changes: written in place, replaced through a rename,
// created or removed. The calls come on the program's event loop after the
// change, so a program that shows a file's contents need not look at it again
// and again.
class FileWatch {
  public:
    virtual ~FileWatch() = default;
    // Watches the file at `path` and calls `on_change` after each change of it, also when a folder
    // on its way goes and comes back with it, when a link on its way is pointed elsewhere, and when
    // its folder, or one above it, is closed to its user and opened again; a new watch of the same
    // path takes the place of the old one. False when no watch stands on it: none could be set (no
    // watch left to the user), or not every part of it (the calls may then miss a change), which
    // the caller must learn of by looking at the file itself.
    virtual bool watch(const std::string& path, std::function<void()> on_change) = 0;
    virtual void unwatch(const std::string& path) = 0;
    // Whether the watch of `path` stands all the way now: a part of it set
    // again after a change may be refused. Each path answers for its own
    // watch: a part refused on the way to another file alone leaves this one
    // standing. A caller whose watch does not stand looks at the file on a
    // timer and asks for the watch again.
    virtual bool standing(const std::string& path) = 0;
};

struct Registry {
    std::shared_ptr<SettingsStore> store;
    std::shared_ptr<Sound> sound;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<Shell> shell;
    std::shared_ptr<Processes> processes;
    std::shared_ptr<HelpViewer> help;
    std::shared_ptr<Paths> paths;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Random> random;
    std::shared_ptr<Dialogs> dialogs;
    std::shared_ptr<Printer> printer;
    std::shared_ptr<Locks> locks;
    std::shared_ptr<Pictures> pictures;
    std::shared_ptr<Power> power;
    std::shared_ptr<Tray> tray;
    // Only where an event loop delivers the calls (the Qt layer, the test
    // fakes); nullptr elsewhere.
    std::shared_ptr<FileWatch> watch;
};

// The services in use. Until a program installs its own (nothing installed,
// or a registry without a settings store), get() answers with
// missing_services().
Registry& get();
void install(Registry registry);
// Services that refuse every call with a std::logic_error naming the service
// ("the settings store is not installed"), so a program that forgets its
// install fails plainly and never touches the user's files.
Registry missing_services();

}  // namespace svc
