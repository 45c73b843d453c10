#pragma once
// Fakes of every service, for tests: they record calls and return scripted
// answers. install_fakes() puts a fresh set into the registry, rooted in a new
// empty temporary folder, and returns it so a test can script and inspect it.
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/services/services.h"

namespace svc {

class FakeStore : public SettingsStore {
  public:
    using SettingsStore::get;
    rt::ValueAnswer<std::string> get(const std::string& app, const std::string& section,
                                     const std::string& key) override;
    void save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;
    void remove(const std::string& app, const std::string& section,
                const std::string& key) override;
    // Keys are stored as "app\section\key" in lower case; get() answers no
    // when the key is missing.
    std::map<std::string, std::string> values;
    // When set, get() has no answer, with this errno value.
    std::optional<int> unreadable;
    // When set, save() and remove() change nothing and fail with this errno
    // value, told as a store tells it (the file "store.txt").
    std::optional<int> unwritable;
};

class FakeSound : public Sound {
  public:
    void play(const std::string& wave_path) override { played.push_back(wave_path); }
    void beep() override { ++beeps; }
    std::vector<std::string> played;
    int beeps = 0;
};

class FakeClipboard : public Clipboard {
  public:
    std::string text() override { return content; }
    void set_text(const std::string& text) override { content = text; }
    std::string content;
};

class FakeShell : public Shell {
  public:
    bool open(const std::string& target) override {
        opened.push_back(target);
        return answer;
    }
    std::vector<std::string> opened;
    bool answer = true;
};

class FakeProcesses : public Processes {
  public:
    struct Call {
        std::string executable;
        std::vector<std::string> args;
        WindowState state;
        std::string folder;  // working folder; empty: this process's
    };
    std::optional<int> start(const std::string& executable, const std::vector<std::string>& args,
                             WindowState state = WindowState::kNormal) override;
    std::optional<int> start_in(const std::string& folder, const std::string& executable,
                                const std::vector<std::string>& args,
                                WindowState state = WindowState::kNormal) override;
    bool running(int pid) override;
    // What `exit_codes` says for a process no longer alive; nothing otherwise.
    std::optional<int> exit_code(int pid) override {
        auto it = exit_codes.find(pid);
        if (it == exit_codes.end() || running(pid)) return std::nullopt;
        return it->second;
    }
    std::vector<Call> started;
    std::map<int, int> exit_codes;
    // Every call is recorded in `started`, also one that fails. When set, only
    // executables that exist as ordinary files start; others return nothing.
    bool require_existing_file = true;
    std::map<int, bool> alive;
    int next_pid = 1000;
};

class FakeHelp : public HelpViewer {
  public:
    void open(const std::string& help_file) override { opened.push_back(help_file); }
    std::vector<std::string> opened;
};

// Folders under `root`: install "root/install" (created at once), program
// "root/quorvant", Windows directory "root/quorvant/windows" and documents
// "root/documents" (each created on first use). With `owns_root` set the
// whole root folder is removed when the fake goes away.
class FakePaths : public Paths {
  public:
    explicit FakePaths(std::string root);
    ~FakePaths() override;
    FakePaths(const FakePaths&) = delete;
    FakePaths& operator=(const FakePaths&) = delete;
    std::string install_folder() override { return install; }
    std::string program_folder() override;
    std::string windows_folder() override;
    std::string documents_folder() override;
    FolderProblem folder_problem() override { return problem; }
    FolderProblem folder_missing() override { return missing; }
    // "root/runtime", made (mode 0700) at the first call; empty where
    // `runtime` was set empty (no runtime folder).
    std::string runtime_folder() override;
    std::string root, install;
    std::optional<std::string> runtime;  // nothing: "root/runtime"
    FolderProblem problem;               // what folder_problem() says
    FolderProblem missing;               // what folder_missing() says
    bool owns_root = false;
};

// A printer for tests: records every document with its pages and lines, each
// line with the font it was printed in. It never breaks pages by itself.
class FakePrinter : public Printer {
  public:
    struct Line {
        PrintLine pieces;
        std::string font;
        double points = 0;
        bool bold = false;
        bool operator==(const Line&) const = default;
    };
    struct Document {
        std::string title;
        double start_left = 0, start_top = 0;
        std::vector<std::vector<Line>> pages;
        // The drawings of each page, in step with `pages`; a text carries
        // the font it was printed in.
        std::vector<std::vector<PageOp>> drawings;
        bool ended = false;
    };
    void begin_document(const std::string& title) override;
    void set_font(const std::string& name, double points, bool bold) override;
    void set_start(double left_twips, double top_twips) override;
    void print_line(const PrintLine& line) override;
    void new_page() override;
    PrintOutcome end_document() override;
    bool in_document() const override;
    // A line of text is the size in points high (20 twips a point).
    double text_height(const std::string& text) const override;

    std::vector<Document> documents;
    // What end_document() answers.
    PrintOutcome outcome{"Fake printer", false};

  protected:
    void draw(const PageOp& op) override;

  private:
    Document& current();
    std::string font_ = "Arial";
    double points_ = 10;
    bool bold_ = false;
};

class FakeClock : public Clock {
  public:
    double local_seconds() override { return seconds; }
    std::int64_t ticks_ms() override { return ticks; }
    bool advance_ms(std::int64_t ms) override {
        ticks += ms;
        seconds += ms / 1000.0;
        return true;
    }
    double seconds = 1.7e9;  // some day in 2023
    std::int64_t ticks = 0;
};

class FakeRandom : public Random {
  public:
    float next() override;
    void reseed(std::uint64_t seed) override { seeds.push_back(seed); }
    std::deque<float> values;  // scripted draws, taken from the front; 0.5 when empty
    std::vector<std::uint64_t> seeds;
};

// Scripted dialogs: each message pops the next answer. A message with no
// scripted answer fails the test (throws std::logic_error "unexpected message
// box: <text>"), unless `default_answer` is set. Each input box pops the next
// entry of `inputs` (nothing = the user cancelled); an input box with none
// scripted throws std::logic_error "unexpected input box: <prompt>".
class FakeDialogs : public Dialogs {
  public:
    int message(const std::string& text, int buttons = 0, const std::string& title = {}) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& initial) override;
    // Recorded in `shown` and `notices`; the box stays open: nothing waits.
    void notice(const std::string& text, int icon = 0, const std::string& title = {}) override;
    std::deque<int> answers;
    std::deque<std::optional<std::string>> inputs;
    std::optional<int> default_answer;
    std::vector<std::string> shown;    // texts of every message and prompt, in order
    std::vector<std::string> titles;   // their titles, in the same order
    std::vector<std::string> notices;  // texts of the messages nobody waits for
    // Runs inside `message` before it answers: what happens while the box
    // waits for its answer and its caller waits for the box.
    std::function<void(const std::string& text)> while_open;
};

// Locks of this process in memory; `others` names the locks that another
// process holds (a second instance, another program of the suite);
// `unknown` those that cannot be taken or looked at (their answer's error
// is EACCES), and `hold` gives nothing for them.
// `taken` counts the takings of each lock (this process's claims, and those
// a test says another process made): the mark of a lock is that count, where
// `marks` is set.
class FakeLocks : public Locks {
  public:
    rt::Answer claim(const std::string& name) override;
    rt::Answer held_elsewhere(const std::string& name) override;
    std::unique_ptr<Held> hold(const std::string& name) override;
    void release(const std::string& name) override;
    std::optional<std::string> mark(const std::string& name) override;
    std::set<std::string> others;
    std::set<std::string> unknown;
    std::set<std::string> claimed;
    std::vector<std::string> released;  // every release, in order
    std::map<std::string, int> taken;
    bool marks = true;
    int holding = 0;                // holds not yet released
    std::vector<std::string> held;  // every hold taken, in order
};

// Picture sizes by path; a path not listed cannot be loaded.
class FakePictures : public Pictures {
  public:
    std::optional<PictureSize> size(const std::string& path) override;
    std::map<std::string, PictureSize> sizes;
};

class FakePower : public Power {
  public:
    bool power_off() override {
        ++requests;
        return answer;
    }
    int requests = 0;
    bool answer = true;
};

// A notification area that is there unless `there` is false; pop-ups take
// their answers from `choices` (-1 when none is scripted).
class FakeTray : public Tray {
  public:
    bool available() override { return there; }
    void show(const std::string& tip_text, std::function<void(int)> on_mouse) override {
        tip = tip_text;
        handler = std::move(on_mouse);
        visible = true;
    }
    void hide() override {
        visible = false;
        handler = nullptr;
    }
    bool shown() override { return visible; }
    int popup(const std::vector<Item>& items) override {
        menus.push_back(items);
        if (choices.empty()) return -1;
        int c = choices.front();
        choices.pop_front();
        return c;
    }
    // A mouse message as the desktop sends it.
    void send(int message) {
        if (handler) handler(message);
    }
    bool there = true;
    bool visible = false;
    std::string tip;
    std::function<void(int)> handler;
    std::deque<int> choices;
    std::vector<std::vector<Item>> menus;
};

// A file watch that the test fires: change(path) calls the watcher of the
// path, as the system would after a change of the file.
// A watch of each path asked, unless `refuse` (no watch can be set: it
// answers false and watches nothing, neither does the path's old watch).
// A path in `fallen` has a watch that no longer stands all the way.
class FakeFileWatch : public FileWatch {
  public:
    bool watch(const std::string& path, std::function<void()> on_change) override {
        ++asked;
        if (refuse) {
            watchers.erase(path);
            return false;
        }
        fallen.erase(path);
        watchers[path] = std::move(on_change);
        return true;
    }
    void unwatch(const std::string& path) override { watchers.erase(path); }
    bool standing(const std::string& path) override {
        return watchers.count(path) != 0 && fallen.count(path) == 0;
    }
    // False when nothing watches the path.
    bool change(const std::string& path) {
        auto it = watchers.find(path);
        if (it == watchers.end()) return false;
        auto on_change = it->second;  // the watcher may replace itself
        on_change();
        return true;
    }
    std::map<std::string, std::function<void()>> watchers;
    std::set<std::string> fallen;
    bool refuse = false;
    int asked = 0;  // watches asked for, refused or not
};

struct Fakes {
    std::shared_ptr<FakeStore> store;
    std::shared_ptr<FakeSound> sound;
    std::shared_ptr<FakeClipboard> clipboard;
    std::shared_ptr<FakeShell> shell;
    std::shared_ptr<FakeProcesses> processes;
    std::shared_ptr<FakeHelp> help;
    std::shared_ptr<FakePaths> paths;
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<FakeRandom> random;
    std::shared_ptr<FakeDialogs> dialogs;
    std::shared_ptr<FakePrinter> printer;
    std::shared_ptr<FakeLocks> locks;
    std::shared_ptr<FakePictures> pictures;
    std::shared_ptr<FakePower> power;
    std::shared_ptr<FakeTray> tray;
    std::shared_ptr<FakeFileWatch> watch;
};

// A fresh set of fakes rooted in a new empty temporary folder under $TMPDIR
// (or /tmp), removed again when the paths fake goes away.
Fakes make_fakes();
// The same fakes as a registry.
Registry fakes_registry(const Fakes& fakes);
// make_fakes() put into the registry.
Fakes install_fakes();

}  // namespace svc
