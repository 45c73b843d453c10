// Fakes of the services: record calls, answer from scripts.
#include "platform/services/fakes/fakes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace svc {

namespace {

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string store_key(const std::string& app, const std::string& section, const std::string& key) {
    return lower(app + "\\" + section + "\\" + key);
}

// Errors from create_directories are dropped, so the path comes back whether or not the folder now
// exists. The reference returned is the argument itself, so callers passing a temporary such as
// root + "/quorvant" must copy it before that temporary dies, as the returns by value below do.
const std::string& ensure_folder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}

// stat follows symbolic links, so a link to an ordinary file counts. A folder, a missing path or a
// link to nowhere gives false.
bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A fresh folder in the temporary folder ($TMPDIR, else /tmp). One that
// cannot be made there is an error told, never a folder elsewhere, where
// whoever runs the tests does not look for what they leave.
std::string make_temp_root() {
    // Only an absolute TMPDIR is taken; an unset, empty or relative one falls back to /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
    // Trailing slashes are cut so the pattern has no doubled slash, e.g. "/var/tmp//" becomes
    // "/var/tmp".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string pattern = base + "/quorvant-fakes-XXXXXX";
    // mkdtemp fills in the six X in place in pattern's own buffer and makes the folder with mode
    // 0700, so pattern is then the made path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot create a temporary folder for the fakes in " + base);
    }
    return pattern;
}

}  // namespace

rt::ValueAnswer<std::string> FakeStore::get(const std::string& app, const std::string& section,
                                            const std::string& key) {
    // unreadable is checked first, so even a stored key answers not known while it is set.
    if (unreadable) return rt::ValueAnswer<std::string>::not_known(*unreadable);
    auto it = values.find(store_key(app, section, key));
    if (it == values.end()) return rt::ValueAnswer<std::string>::none();
    return rt::ValueAnswer<std::string>::found(it->second);
}

void FakeStore::save(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) {
    if (unwritable) return write_failed("store.txt", *unwritable);
    values[store_key(app, section, key)] = value;
}

void FakeStore::remove(const std::string& app, const std::string& section, const std::string& key) {
    if (unwritable) return write_failed("store.txt", *unwritable);
    values.erase(store_key(app, section, key));
}

std::optional<int> FakeProcesses::start(const std::string& executable,
                                        const std::vector<std::string>& args, WindowState state) {
    // The call is recorded before the existence check, so a start that fails still shows up in
    // `started`.
    started.push_back(Call{executable, args, state, {}});
    if (require_existing_file && !is_regular_file(executable)) return std::nullopt;
    // Pids count up from next_pid and are never reused here. Nothing here sets alive to false; a
    // test does that to end a process.
    int pid = next_pid++;
    alive[pid] = true;
    return pid;
}

std::optional<int> FakeProcesses::start_in(const std::string& folder, const std::string& executable,
                                           const std::vector<std::string>& args,
                                           WindowState state) {
    auto pid = start(executable, args, state);
    // start always appends exactly one Call, so back() is the call just made, even when it failed.
    started.back().folder = folder;
    return pid;
}

bool FakeProcesses::running(int pid) {
    auto it = alive.find(pid);
    // A pid that was never started reads as not running, as does one set false.
    return it != alive.end() && it->second;
}

FakePaths::FakePaths(std::string root_folder)
    : root(std::move(root_folder)), install(root + "/install") {
    ensure_folder(install);
}

FakePaths::~FakePaths() {
    // An empty root or "/" is never removed, even with owns_root set. Removal errors are ignored.
    if (owns_root && !root.empty() && root != "/") {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
}

std::string FakePaths::program_folder() {
    return ensure_folder(root + "/quorvant");
}

std::string FakePaths::windows_folder() {
    return ensure_folder(root + "/quorvant/windows");
}

std::string FakePaths::documents_folder() {
    return ensure_folder(root + "/documents");
}

std::string FakePaths::runtime_folder() {
    // A set `runtime` is used as it stands, and an empty one means no runtime folder. mkdir makes
    // only the last level, and its failure is ignored, e.g. when the folder already exists.
    const std::string folder = runtime.value_or(root + "/runtime");
    if (folder.empty()) return folder;
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

float FakeRandom::next() {
    if (values.empty()) return 0.5f;
    float value = values.front();
    values.pop_front();
    return value;
}

int FakeDialogs::message(const std::string& text, int buttons, const std::string& title) {
    shown.push_back(text);
    titles.push_back(title);
    // while_open runs after the text is recorded but before an answer is taken, so it can see the
    // box in `shown` and push the answer this very call will pop.
    if (while_open) while_open(text);
    if (!answers.empty()) {
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Scripted answers come first; default_answer is used only once they run out.
    if (default_answer) return *default_answer;
    throw std::logic_error("unexpected message box: " + text);
}

// The icon is ignored. No answer is consumed and nothing throws, since nobody waits for a notice.
void FakeDialogs::notice(const std::string& text, int, const std::string& title) {
    shown.push_back(text);
    titles.push_back(title);
    notices.push_back(text);
}

std::optional<std::string> FakeDialogs::input(const std::string& prompt, const std::string& title,
                                              const std::string& initial) {
    shown.push_back(prompt);
    titles.push_back(title);
    if (inputs.empty()) throw std::logic_error("unexpected input box: " + prompt);
    // `initial` is ignored; a scripted nullopt comes back as a cancel.
    std::optional<std::string> answer = inputs.front();
    inputs.pop_front();
    return answer;
}

namespace {

// The constructor counts one up and the destructor one down, so `holding` tracks the holds still
// alive. It refers to FakeLocks::holding, so it must not outlive its FakeLocks.
class FakeHeld : public Locks::Held {
  public:
    explicit FakeHeld(int& count) : count_(count) { ++count_; }
    ~FakeHeld() override { --count_; }

  private:
    int& count_;
};

}  // namespace

rt::Answer FakeLocks::claim(const std::string& name) {
    // unknown wins over others, which wins over a claim by this process.
    if (unknown.count(name) != 0) return {rt::Answer::Is::unknown, EACCES};
    if (others.count(name) != 0) return {rt::Answer::Is::no, 0};
    // taken counts only a new claim. A second claim of a name already claimed still answers yes,
    // but the count stays the same.
    if (claimed.insert(name).second) ++taken[name];
    return {rt::Answer::Is::yes, 0};
}

void FakeLocks::release(const std::string& name) {
    // Only a name that was claimed is recorded as released; releasing anything else does nothing.
    if (claimed.erase(name) != 0) released.push_back(name);
}

std::optional<std::string> FakeLocks::mark(const std::string& name) {
    if (!marks || unknown.count(name) != 0) return std::nullopt;
    auto it = taken.find(name);
    // A lock never taken marks as the empty text; otherwise the mark is its count, e.g. taken 2
    // gives "2".
    return it == taken.end() ? std::string() : std::to_string(it->second);
}

rt::Answer FakeLocks::held_elsewhere(const std::string& name) {
    if (unknown.count(name) != 0) return {rt::Answer::Is::unknown, EACCES};
    // Only `others` and `unknown` decide this; this process's own claims are not looked at.
    return {others.count(name) != 0 ? rt::Answer::Is::yes : rt::Answer::Is::no, 0};
}

std::unique_ptr<Locks::Held> FakeLocks::hold(const std::string& name) {
    if (unknown.count(name) != 0) {
        // errno tells the caller why no hold came back.
        errno = EACCES;
        return nullptr;
    }
    // Only holds that were given are recorded.
    held.push_back(name);
    return std::make_unique<FakeHeld>(holding);
}

std::optional<PictureSize> FakePictures::size(const std::string& path) {
    auto it = sizes.find(path);
    if (it == sizes.end()) return std::nullopt;
    return it->second;
}

Fakes make_fakes() {
    Fakes fakes;
    fakes.store = std::make_shared<FakeStore>();
    fakes.sound = std::make_shared<FakeSound>();
    fakes.clipboard = std::make_shared<FakeClipboard>();
    fakes.shell = std::make_shared<FakeShell>();
    fakes.processes = std::make_shared<FakeProcesses>();
    fakes.help = std::make_shared<FakeHelp>();
    // owns_root is set only here, so the temporary root is removed with the fake. A FakePaths
    // built directly keeps its root.
    fakes.paths = std::make_shared<FakePaths>(make_temp_root());
    fakes.paths->owns_root = true;
    fakes.clock = std::make_shared<FakeClock>();
    fakes.random = std::make_shared<FakeRandom>();
    fakes.dialogs = std::make_shared<FakeDialogs>();
    fakes.printer = std::make_shared<FakePrinter>();
    fakes.locks = std::make_shared<FakeLocks>();
    fakes.pictures = std::make_shared<FakePictures>();
    fakes.power = std::make_shared<FakePower>();
    fakes.tray = std::make_shared<FakeTray>();
    fakes.watch = std::make_shared<FakeFileWatch>();
    return fakes;
}

Registry fakes_registry(const Fakes& fakes) {
    // The services are given by position, so this order must follow the order the Registry takes
    // them in.
    return Registry{fakes.store,     fakes.sound,   fakes.clipboard, fakes.shell,
                    fakes.processes, fakes.help,    fakes.paths,     fakes.clock,
                    fakes.random,    fakes.dialogs, fakes.printer,   fakes.locks,
                    fakes.pictures,  fakes.power,   fakes.tray,      fakes.watch};
}

Fakes install_fakes() {
    Fakes fakes = make_fakes();
    // The registry shares the same objects as the returned Fakes, so a test scripts and inspects
    // exactly what was installed.
    install(fakes_registry(fakes));
    return fakes;
}

}  // namespace svc
