#pragma once
// Whole-file reads and writes. A write goes to a temporary file in the same
// folder and replaces the target by an atomic rename, so a failed write
// leaves the old file whole.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/records.h"

namespace rt {

// Faults that tests put into the file layer; both empty in the program.
// `unreadable`: reads of the paths it answers true for fail as for a file
// that cannot be opened. `size_limit`: the size a file at that path may reach
// before the disk is full; a write that would pass it writes what fits, then
// fails with ENOSPC (a temporary file counts for the file it replaces).
struct FileFaults {
    std::function<bool(const std::string& path)> unreadable;
    std::function<std::optional<std::int64_t>(const std::string& path)> size_limit;
};
FileFaults& file_faults();

std::optional<Bytes> read_file(const std::string& path);
// Writes every byte at `offset` of the open file `fd` (the file at `path`);
// false with errno set when a write fails, after part of it may be written.
bool write_at(int fd, const std::string& path, const void* data, std::size_t size, off_t offset);
// Returns false when the file could not be written (the old one is kept).
bool write_file_atomic(const std::string& path, const Bytes& bytes);
bool write_file_atomic(const std::string& path, std::string_view bytes);

// An ordinary file (not a folder, not hidden: a name starting with ".").
bool file_exists(const std::string& path);
bool folder_exists(const std::string& path);
bool make_folders(const std::string& path);
bool remove_file(const std::string& path);
// A file that exists but cannot be read (permissions, a folder's rights).
bool unreadable_file(const std::string& path);
// Keeps a copy of the file's bytes beside it as path + ".bad" (".bad2",
// ".bad3" ... when that name is taken), so that a file the program refused
// survives the program writing a new one. The name of the copy, nullopt when
// the file could not be read or the copy not written.
std::optional<std::string> keep_bad_copy(const std::string& path);
// Removes the temporary files that an interrupted write left in `folder`
// (those of processes no longer running); the number removed.
int remove_stale_temporaries(const std::string& folder);
// The platform's separator in place of every "\" of an original path text.
std::string native_path(std::string_view original);

}  // namespace rt
