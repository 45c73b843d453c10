#pragma once
// The pieces of the real services, open for tests: the settings store file,
// the per-user folders, and the services that start other programs with an
// argument vector (never a command string through a shell).
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/services.h"

namespace svc {

// Writes `bytes` to a temporary file in the folder of `path` and renames it
// over `path`; a failed write leaves the old file whole.
bool write_file_replacing(const std::string& path, std::string_view bytes);

// The settings store in one text file, a line per value:
//   app\section\key=value
// In names and values the characters "%", "\", "=", CR and LF (and other
// control characters) are written as "%" and two hex digits, so a line
// always splits at its first "=" and its name at the two "\". Names match
// without regard to case; a name keeps the case it was first written with.
// Every call takes a lock on `<file>.lock` (flock) and reads the file afresh,
// so two programs may share the store. A line that cannot be read is skipped
// and kept as it stands. A get that cannot read the file has no answer, and
// the store notes it: a later save of that key with the fallback the run
// showed instead, or with a value noted since as the one the run showed for
// it (note_shown), writes nothing (the file keeps the value the run never
// saw), until the run saves that key with another value of its own or a get
// reads it. A save or removal that cannot read the file, or write it, is
// told (tell_failed_writes) and leaves the file as it is.
class FileStore : public SettingsStore {
  public:
    explicit FileStore(std::string file);
    using SettingsStore::get;
    rt::ValueAnswer<std::string> get(const std::string& app, const std::string& section,
                                     const std::string& key) override;
    void save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;
    void remove(const std::string& app, const std::string& section,
                const std::string& key) override;
    void note_shown(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& value) override;
    const std::string& file() const { return file_; }

  private:
    // Under the store's lock, reads the file's lines, lets `change` change
    // them (true: they changed) and writes them back; a read or write that
    // fails is told after the lock is let go.
    template <class Change>
    void rewrite(const Change& change);
    std::string file_;
    std::mutex mutex_;  // guards non_letti_
    // Per key (its folded, escaped name) a get could not read, the fallback
    // the run showed instead and the values noted as shown since.
    std::map<std::string, std::set<std::string>> non_letti_;
};

// What decides the per-user folders, read from the environment and the
// password entry by current_user_env().
struct UserEnv {
    std::string xdg_data_home;      // $XDG_DATA_HOME
    std::string xdg_cache_home;     // $XDG_CACHE_HOME
    std::string xdg_documents_dir;  // $XDG_DOCUMENTS_DIR
    std::string home;               // $HOME
    std::string xdg_runtime_dir;    // $XDG_RUNTIME_DIR
    std::string passwd_home;        // home folder of the password entry
    unsigned uid = 0;
    std::string temp_base = "/tmp";  // where the last-resort folder goes ($TMPDIR)
};
UserEnv current_user_env();

// The per-user folder: $XDG_DATA_HOME/quorvant, else <home>/.local/share/quorvant
// with home from $HOME or else the password entry (relative values are
// ignored). Empty when none of them is usable.
std::string preferred_user_folder(const UserEnv& env);
// The per-user cache folder of the program: $XDG_CACHE_HOME/quorvant, else
// <home>/.cache/quorvant, home as above; the bytes of the environment as they
// are, whatever their encoding. Empty when none is usable.
std::string user_cache_folder(const UserEnv& env);
// The last resort: <temp_base>/quorvant-<uid>.
std::string fallback_user_folder(const UserEnv& env);

class RealPaths : public Paths {
  public:
    RealPaths(std::string install_folder, UserEnv env, FolderChoice choice = {});
    ~RealPaths() override;
    RealPaths(const RealPaths&) = delete;
    RealPaths& operator=(const RealPaths&) = delete;
    std::string install_folder() override { return install_; }
    // Settled at the first call for the whole run: the preferred folder (or
    // the one handed over), created when missing (mode 0700). Where the
    // choice allows a stand-in, the last-resort folder takes its place when
    // the preferred one cannot be made or lies on a read-only file system; a
    // preferred folder that is there but closed to its user, or behind a
    // folder of the user's closed to it (a link on the way or not), stays the
    // folder. Else the preferred folder is the folder whatever it allows.
    // Made again at the same place when it went missing. The last-resort
    // folder is made once, a real folder of the user's own at its name or
    // else beside it, and held open: every file of it is reached through
    // that folder (rt::hold_folder), and once it is gone each write fails.
    // Never empty and never "/".
    std::string program_folder() override;
    std::string windows_folder() override;
    // $XDG_DOCUMENTS_DIR or <home>/Documents, created when needed.
    std::string documents_folder() override;
    // Where the choice allows no stand-in, the preferred folder that is not
    // there and cannot be made, and why: the start's, for the whole run.
    FolderProblem folder_problem() override;
    FolderProblem folder_missing() override;
    // quorvant-pending in $XDG_RUNTIME_DIR, where that is a folder (not a
    // link) of the user's own that gives no other user any right: made
    // there (mode 0700) at the first call, taken only as such a folder
    // itself, and held open for the run (rt::hold_folder). Empty otherwise.
    std::string runtime_folder() override;

  private:
    void settle();
    std::string install_, user_;
    FolderProblem problem_;
    std::mutex missing_mutex_;
    FolderProblem missing_;
    bool fallback_ = false;
    int held_ = 0;  // the stand-in held open, rt::hold_folder's number
    std::once_flag settled_;
    std::string runtime_;
    int runtime_held_ = 0;  // the runtime folder held open
    std::once_flag runtime_settled_;
    UserEnv env_;
    FolderChoice choice_;
};

// Plays wave files with a command-line player (default "aplay", looked up on
// PATH) started as `<player> -q <file>`, output to /dev/null, not waited for.
// Nothing happens when the file or the player is missing.
class RealSound : public Sound {
  public:
    explicit RealSound(std::string player = "aplay");
    ~RealSound() override;
    RealSound(const RealSound&) = delete;
    RealSound& operator=(const RealSound&) = delete;
    void play(const std::string& wave_path) override;
    // A bell on the controlling terminal, if there is one.
    void beep() override;

  private:
    std::string player_;
    int last_ = -1;  // the player started last
    // The sound played last when it lies in a held folder: opened here, no
    // link followed, and read by the player through this process's
    // descriptor, kept open until the next sound.
    int held_wave_ = -1;
};

// Opens a target with the desktop's handler: `<opener> <target>` (default
// "xdg-open", looked up on PATH). False when the opener cannot start.
class RealShell : public Shell {
  public:
    explicit RealShell(std::string opener = "xdg-open");
    bool open(const std::string& target) override;

  private:
    std::string opener_;
};

// Starts the executable itself (argv[0] = its path) in a new session; nothing
// when it is not an executable file. The window state is left to the program.
class RealProcesses : public Processes {
  public:
    std::optional<int> start(const std::string& executable, const std::vector<std::string>& args,
                             WindowState state = WindowState::kNormal) override;
    bool running(int pid) override;
    std::optional<int> exit_code(int pid) override;
    std::optional<int> start_in(const std::string& folder, const std::string& executable,
                                const std::vector<std::string>& args,
                                WindowState state = WindowState::kNormal) override;
};

// Looks for <install>/help/<file>, else the same name with the extension
// ".html", and opens what it finds through `shell`; nothing otherwise.
class RealHelp : public HelpViewer {
  public:
    RealHelp(std::string install_folder, std::shared_ptr<Shell> shell);
    void open(const std::string& help_file) override;

  private:
    std::string install_;
    std::shared_ptr<Shell> shell_;
};

// Starts `program` (a path, or a name looked up on PATH) with `args` after it,
// stdin/stdout/stderr on /dev/null, not waited for: the child is reaped by a
// later call. Returns the pid, or -1 when it cannot start.
int spawn_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace svc
