// The registry of the services in use. Until the program installs its real
// services, every caller gets services that refuse: a forgotten install
// fails with a plain message naming the service and never reaches the
// user's files, the desktop or the printer.
#include <stdexcept>

#include "platform/services/services.h"

namespace svc {

namespace {

// Marked [[noreturn]], so the overrides below that return a value can end in this call with no
// return statement; the thrown std::logic_error names the service asked for.
[[noreturn]] void refuse(const char* service) {
    throw std::logic_error(std::string("no ") + service +
                           " service installed: the program uses it before svc::install");
}

// Each method throws. note_shown is not overridden and keeps its empty default, and the
// four-argument get inherited from SettingsStore reaches the throwing three-argument get first, so
// it never answers its fallback.
class MissingStore : public SettingsStore {
  public:
    rt::ValueAnswer<std::string> get(const std::string&, const std::string&,
                                     const std::string&) override {
        refuse("store");
    }
    void save(const std::string&, const std::string&, const std::string&,
              const std::string&) override {
        refuse("store");
    }
    void remove(const std::string&, const std::string&, const std::string&) override {
        refuse("store");
    }
};

class MissingSound : public Sound {
  public:
    void play(const std::string&) override { refuse("sound"); }
    void beep() override { refuse("sound"); }
};

class MissingClipboard : public Clipboard {
  public:
    std::string text() override { refuse("clipboard"); }
    void set_text(const std::string&) override { refuse("clipboard"); }
};

class MissingShell : public Shell {
  public:
    bool open(const std::string&) override { refuse("shell"); }
};

// start_in and exit_code are overridden too: their defaults would forward to start or answer
// nothing instead of throwing.
class MissingProcesses : public Processes {
  public:
    std::optional<int> start(const std::string&, const std::vector<std::string>&,
                             WindowState) override {
        refuse("processes");
    }
    bool running(int) override { refuse("processes"); }
    std::optional<int> exit_code(int) override { refuse("processes"); }
    std::optional<int> start_in(const std::string&, const std::string&,
                                const std::vector<std::string>&, WindowState) override {
        refuse("processes");
    }
};

class MissingHelp : public HelpViewer {
  public:
    void open(const std::string&) override { refuse("help"); }
};

// The last three methods have quiet defaults in Paths (empty answers); overriding them makes even
// those calls fail loudly.
class MissingPaths : public Paths {
  public:
    std::string install_folder() override { refuse("paths"); }
    std::string program_folder() override { refuse("paths"); }
    std::string windows_folder() override { refuse("paths"); }
    std::string documents_folder() override { refuse("paths"); }
    FolderProblem folder_problem() override { refuse("paths"); }
    FolderProblem folder_missing() override { refuse("paths"); }
    std::string runtime_folder() override { refuse("paths"); }
};

// advance_ms is overridden as well, where the default would answer false as a real-time clock
// does.
class MissingClock : public Clock {
  public:
    double local_seconds() override { refuse("clock"); }
    std::int64_t ticks_ms() override { refuse("clock"); }
    bool advance_ms(std::int64_t) override { refuse("clock"); }
};

class MissingRandom : public Random {
  public:
    float next() override { refuse("random"); }
    void reseed(std::uint64_t) override { refuse("random"); }
};

// notice keeps its default, which calls message and so throws all the same.
class MissingDialogs : public Dialogs {
  public:
    int message(const std::string&, int, const std::string&) override { refuse("dialogs"); }
    std::optional<std::string> input(const std::string&, const std::string&,
                                     const std::string&) override {
        refuse("dialogs");
    }
};

// The const queries and the protected draw throw too, so no printer call passes unnoticed.
class MissingPrinter : public Printer {
  public:
    void begin_document(const std::string&) override { refuse("printer"); }
    void set_font(const std::string&, double, bool) override { refuse("printer"); }
    void set_start(double, double) override { refuse("printer"); }
    void print_line(const PrintLine&) override { refuse("printer"); }
    void new_page() override { refuse("printer"); }
    void fit_sheet(double, int) override { refuse("printer"); }
    PrintOutcome end_document() override { refuse("printer"); }
    bool in_document() const override { refuse("printer"); }
    double text_height(const std::string&) const override { refuse("printer"); }

  protected:
    void draw(const PageOp&) override { refuse("printer"); }
};

class MissingLocks : public Locks {
  public:
    rt::Answer claim(const std::string&) override { refuse("locks"); }
    rt::Answer held_elsewhere(const std::string&) override { refuse("locks"); }
    std::unique_ptr<Held> hold(const std::string&) override { refuse("locks"); }
    void release(const std::string&) override { refuse("locks"); }
    std::optional<std::string> mark(const std::string&) override { refuse("locks"); }
};

class MissingPictures : public Pictures {
  public:
    std::optional<PictureSize> size(const std::string&) override { refuse("pictures"); }
};

class MissingPower : public Power {
  public:
    bool power_off() override { refuse("power"); }
};

class MissingTray : public Tray {
  public:
    bool available() override { refuse("tray"); }
    void show(const std::string&, std::function<void(int)>) override { refuse("tray"); }
    void hide() override { refuse("tray"); }
    bool shown() override { refuse("tray"); }
    int popup(const std::vector<Item>&) override { refuse("tray"); }
};

// Registry::watch may be nullptr in other registries; this one always fills it.
class MissingFileWatch : public FileWatch {
  public:
    bool watch(const std::string&, std::function<void()>) override { refuse("file watch"); }
    void unwatch(const std::string&) override { refuse("file watch"); }
    bool standing(const std::string&) override { refuse("file watch"); }
};

// Built at the first call with every pointer null; get() fills it with refusing services, and
// install() overwrites it.
Registry& slot() {
    static Registry registry;
    return registry;
}

}  // namespace

// Fresh instances at each call. The arguments fill Registry's fields by position, so their order
// must follow the struct's fields; a field added to Registry and not here stays null.
Registry missing_services() {
    return Registry{std::make_shared<MissingStore>(),     std::make_shared<MissingSound>(),
                    std::make_shared<MissingClipboard>(), std::make_shared<MissingShell>(),
                    std::make_shared<MissingProcesses>(), std::make_shared<MissingHelp>(),
                    std::make_shared<MissingPaths>(),     std::make_shared<MissingClock>(),
                    std::make_shared<MissingRandom>(),    std::make_shared<MissingDialogs>(),
                    std::make_shared<MissingPrinter>(),   std::make_shared<MissingLocks>(),
                    std::make_shared<MissingPictures>(),  std::make_shared<MissingPower>(),
                    std::make_shared<MissingTray>(),      std::make_shared<MissingFileWatch>()};
}

// Only the store decides: a registry installed with a store but other fields null is answered as
// it is, nulls included. One installed without a store is replaced whole by missing services at
// the next get(), its other services dropped.
Registry& get() {
    Registry& registry = slot();
    if (!registry.store) registry = missing_services();
    return registry;
}

// The static object itself is overwritten, so references from earlier get() calls see the new
// services; shared_ptrs copied out of it earlier keep the old instances alive.
void install(Registry registry) {
    slot() = std::move(registry);
}

// Only an unreadable store is noted: then note_shown records the fallback as shown, and a later
// save of that same value writes nothing. A plain "no value" answers the fallback without any
// note.
std::string SettingsStore::get(const std::string& app, const std::string& section,
                               const std::string& key, const std::string& fallback) {
    const rt::ValueAnswer<std::string> stored = get(app, section, key);
    if (stored.unknown()) note_shown(app, section, key, fallback);
    return stored.value_or(fallback);
}

void SettingsStore::tell_failed_writes(Teller teller) {
    // write_failed reads teller_ under the same lock, so a teller set while stores write is never
    // seen half made.
    std::lock_guard<std::mutex> guard(mutex_);
    teller_ = std::move(teller);
}

// A cause is remembered by its errno value alone: errno 13 on one file, then 13 on another, is
// told only the first time. With no teller yet, the function returns before recording the cause,
// so a teller given later still hears it.
void SettingsStore::write_failed(const std::string& file, int error) {
    Teller teller;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!teller_ || !told_.insert(error).second) return;
        teller = teller_;
    }
    // Called outside the lock: mutex_ is not recursive, so a teller that calls tell_failed_writes,
    // or whose own write fails, would otherwise deadlock.
    teller(file, error);
}

}  // namespace svc
