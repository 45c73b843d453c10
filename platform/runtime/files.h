#pragma once
// Whole-file reads and writes, the one rule every writer of the programs
// follows:
// - an existing file that cannot be read is never replaced (read_existing
//   says so before anything is built from it);
// - a file is written whole to a temporary file in its folder and replaces
//   the target by an atomic rename, so a failed write leaves it whole;
// - a set of files is committed together (write_files_together): after a
//   failure or a kill a later load finds the old set or the new one;
// - a save the user was asked about goes over the files seen at the
//   question alone (Seen): never over a file put at a name since;
// - what an interrupted writer left in a folder (temporary files, a set half
//   committed) is tidied away, or finished, the first time the process reads
//   or writes a file there, and always before a set is loaded. A temporary
//   file carries the programs' own mark in its name (".quorvant.tmp"), and
//   only files with it are ever taken for one: a file of the user's of any
//   other name stays.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/answer.h"
#include "platform/runtime/records.h"

namespace rt {

// Faults that tests put into the file layer; both empty in the program.
// `unreadable`: reads of the paths it answers true for fail as for a file
// that cannot be opened. `size_limit`: the size a file at that path may reach
// before the disk is full; a write that would pass it writes what fits, then
// fails with ENOSPC (a temporary file counts for the file it replaces).
// `rename_fails`: the rename that puts a new file in place at that path
// fails (as on a folder turned read-only); the tests of a superuser, whom
// permissions do not stop, use these in place of a full disk or a read-only
// folder. It is asked just before that rename, so a test may also put a file
// at the path there, as another program could at that moment.
// `no_replace_refused` and `links_refused`: the folder of that path refuses a
// rename that never goes over a file (as some network file systems do), or
// a second name for a file (as FAT does).
struct FileFaults {
    std::function<bool(const std::string& path)> unreadable;
    std::function<std::optional<std::int64_t>(const std::string& path)> size_limit;
    std::function<bool(const std::string& path)> rename_fails;
    std::function<bool(const std::string& path)> no_replace_refused;
    std::function<bool(const std::string& path)> links_refused;
};
FileFaults& file_faults();

// A folder the program made for itself in a shared place and holds open (the
// stand-in of its data folder, in the system's temporary folder, where
// another user may put a link at its name once it is gone): from this call
// on, every call of this layer on a path at or under `path` reaches it
// through `fd` (a descriptor of the folder, O_PATH will do, now this
// layer's), and each name below it one at a time, following no link; never
// through the name `path`. A folder removed since, or a link or something
// else than a folder at a name on the way, makes the call fail with errno
// set, as any read or write that fails. The number to give release_folder.
int hold_folder(const std::string& path, int fd);
// The held folder of that number is reached by its name again, and its
// descriptor closed.
void release_folder(int held);
// Whether `path` lies at or under a held folder.
bool in_held_folder(const std::string& path);
// ::open of the file at `path` (O_NOFOLLOW added in a held folder); -1 with
// errno set when it fails.
int open_file(const std::string& path, int flags, mode_t mode = 0);
// stat of the file at `path`, or of a link itself where `follow` is false
// (always in a held folder); -1 with errno set when it fails.
int stat_path(const std::string& path, struct stat& st, bool follow = true);
// Whether the file `fd`, open since, is still the file at `path`, as a write
// into it must find it to reach the user: not removed (its link count above
// 0), and `path` leading to it (the same device and inode), or to nothing
// that can be told now (a folder on the way closed: the file is still
// linked). A write into a file kept open across a session (a tape, a
// program) is checked so after it is made: false (errno ENOENT: the file
// was removed, or `path` names another or nothing) is a write that failed,
// never one that landed.
bool still_named(int fd, const std::string& path);
// Makes the one folder at `path` (mode less the umask); false with errno set
// (EEXIST where something is there).
bool make_folder(const std::string& path, mode_t mode = 0777);

// What a look at a path saw, for a save that asked the user about what is
// there and must change nothing else: no file, or the file there (its
// device, inode and the time its bytes last changed). A write given it goes
// over that file alone: where nothing was seen, a file put at the name
// since is never written over, up to the rename that puts the new file in
// place (which never replaces one); where a file was seen, another one put
// in its place since is not written over either (it is looked at just
// before the rename). Such a write fails with errno EEXIST and leaves what
// is there. `anything`, the default, is for the program's own files, which
// it writes without a question.
struct Seen {
    enum class Is { anything, nothing, file };
    Is is = Is::anything;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modified = 0;  // nanoseconds
    static Seen nothing() { return {Is::nothing, 0, 0, 0}; }
    static Seen file(const struct stat& st);
    // The same look taking any file at the name where a file was seen: for
    // a save that reads the file there under its lock and keeps what it
    // holds, so that two programs saving it at once both land.
    Seen any_file() const { return is == Is::file ? Seen{} : *this; }
    // Whether `st` is the file seen.
    bool is_file(const struct stat& st) const;
};

std::optional<Bytes> read_file(const std::string& path);
// The file as an update starts from: its bytes, no bytes when there is no
// file at `path`; nothing when something is there that cannot be read whole
// (a file without read rights, a folder): the caller must then refuse the
// write and leave it as it is.
std::optional<Bytes> read_existing(const std::string& path);
// Writes every byte at `offset` of the open file `fd` (the file at `path`);
// false with errno set when a write fails, after part of it may be written.
bool write_at(int fd, const std::string& path, const void* data, std::size_t size, off_t offset);
// Returns false when the file could not be written (the old one is kept,
// no temporary file is left). A replacement keeps the old file's
// permissions; a new file gets `new_mode` less the umask.
bool write_file_atomic(const std::string& path, const Bytes& bytes, mode_t new_mode = 0666);
bool write_file_atomic(const std::string& path, std::string_view bytes, mode_t new_mode = 0666);
// The same, going over only what `seen` saw at `path` (see Seen).
bool write_file_atomic(const std::string& path, const Bytes& bytes, const Seen& seen,
                       mode_t new_mode = 0666);
bool write_file_atomic(const std::string& path, std::string_view bytes, const Seen& seen,
                       mode_t new_mode = 0666);

// One file of a set: its new bytes, or none to remove it; and what it may
// go over or remove (see Seen).
struct FileChange {
    std::string path;
    std::optional<Bytes> bytes;
    Seen seen{};
};
// Writes the files of one folder as a set. Every new file is written in
// full first; a note of the set, beside them, then commits it; only then do
// the renames run, the old files kept aside until all are in place. A
// failure before the note leaves the old set; a failure after it puts the
// old files back. A process killed after the note leaves the note, and the
// next tidy of the folder finishes the set, where a file came since at a
// name of the set where none was leaving that file and not the set's. False
// when the old set stayed, errno telling why (EEXIST: a file there that a
// change's `seen` does not let it change).
bool write_files_together(const std::vector<FileChange>& files);

// What a look at a path can tell of the file it names: yes, an ordinary
// file is there; no, nothing is there; or no answer. No answer is a folder
// on the way that may not be searched, a path too long, a loop of links, a
// folder or a pipe in the file's place ...: the caller cannot tell whether
// its file is there, and must treat it as a file it could not read (told,
// and never written over), never as no file. `error` says why: an errno
// value; 0 for something there that is not an ordinary file, EISDIR for a
// folder. An empty name names no file: the answer is no; a hidden name (one
// starting with ".") is looked at as any other. A path through an ordinary
// file (ENOTDIR) names nothing.
Answer look_up(const std::string& path);
// The same, and on a yes or a no what it saw in `seen`, for a save to go
// over that alone (`seen` unchanged where there is no answer).
Answer look_up(const std::string& path, Seen& seen);
// Whether what is at `path` now is other than what `seen` saw: something
// where nothing was (or a place that cannot be looked at now), another file
// in the place of the one seen. False for `anything`, and for a file seen
// that is gone: nothing there is lost by a write.
bool changed_since(const std::string& path, const Seen& seen);
bool folder_exists(const std::string& path);
// One name in a folder, and what it names.
struct FolderEntry {
    enum class Kind { file, folder, other, unknown };
    std::string name;
    Kind kind = Kind::unknown;
};
// The names in the folder at `path` ("." and ".." left out), unsorted, each
// with what it names: an ordinary file, a folder, something else (a pipe; in
// a held folder, a link, never followed), or no answer (a name that cannot be
// looked at). Nothing, errno set, where the folder cannot be listed.
std::optional<std::vector<FolderEntry>> list_folder(const std::string& path);
bool make_folders(const std::string& path);
bool remove_file(const std::string& path);
// Gives the file at `from` the name `to` where `to` names nothing: never
// over a file put there meanwhile. False otherwise, errno set (EEXIST where
// `to` is taken), and the file keeps its name.
bool rename_keeping(const std::string& from, const std::string& to);
// Puts a copy of the folder `from` (its ordinary files; nothing below them)
// at `to`, where nothing is: made whole under a hidden name beside `to`
// first, then renamed into place, so that an interrupted copy never passes
// for a folder of the user's. False when it failed (nothing left of it, and
// what was at `to` stays).
bool copy_folder(const std::string& from, const std::string& to);
// A file that exists but cannot be read (permissions, a folder's rights).
bool unreadable_file(const std::string& path);
// Keeps a copy of the file's bytes beside it as path + ".bad" (".bad2",
// ".bad3" ... when that name is taken), so that a file the program refused
// survives the program writing a new one. The name of the copy, nullopt when
// the file could not be read or the copy not written.
std::optional<std::string> keep_bad_copy(const std::string& path);
// What writers that are gone (killed, their processes no longer running)
// left in `folder`: a set they had committed is finished (or, when they were
// putting the old set back, put back), then their temporary files removed,
// and the hidden folders of copies they had not finished. A note is taken
// only whole and with its header, also one an older build wrote, naming
// temporary files of the older name ("." + name + ".tmp" + process id + "-"
// + number), which are finished and removed with it; such a temporary that
// no note names is left, as a user's file of that name is. The number of
// files removed. Writers still running are left alone.
int remove_stale_temporaries(const std::string& folder);
// The same, once for each folder in a process: read_file, read_existing and
// the writers call it for the folder of the file they touch.
void tidy_folder_once(const std::string& folder);
// The first of `stem` + `extension`, `stem` + "2" + `extension`, `stem` +
// "3" + `extension` ... that names nothing yet (at most 999 tries; empty when
// all are taken, or where a name cannot be looked at).
std::string free_numbered_name(const std::string& stem, const std::string& extension);
// A program's path text as the platform's path. The windows join names with
// "\" (a folder & "\" & a name, "\foto1\quorfot1.jpg" ...), and a folder
// they join to may be a native one whose names hold a "\" of their own:
// only a native path has a "/", so everything up to the last "/" stays as
// it is, and every "\" after it becomes the platform's separator. A text
// with no "/" is all the windows' own ("C:\dati\x.mcd" gives
// "C:/dati/x.mcd").
std::string native_path(std::string_view path_text);

}  // namespace rt
