#pragma once
// Whole-file reads and writes. A write goes to a temporary file in the same
// folder and replaces the target by an atomic rename, so a failed write
// leaves the old file whole.
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/records.h"

namespace rt {

std::optional<Bytes> read_file(const std::string& path);
// Returns false when the file could not be written (the old one is kept).
bool write_file_atomic(const std::string& path, const Bytes& bytes);
bool write_file_atomic(const std::string& path, std::string_view bytes);

// An ordinary file (not a folder, not hidden: a name starting with ".").
bool file_exists(const std::string& path);
bool folder_exists(const std::string& path);
bool make_folders(const std::string& path);
bool remove_file(const std::string& path);
// The platform's separator in place of every "\" of an original path text.
std::string native_path(std::string_view original);

}  // namespace rt
