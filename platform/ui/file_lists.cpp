/*
 * Fills three list controls from the real file system: a list of roots ("/" and the home folder),
 * a folder list showing the chain from "/" down to the current folder followed by its visible
 * sub-folders, and a file list filtered by ";"-separated patterns and, optionally, by execute
 * permission. The folder and file lists keep their current folder in the control's path field, and
 * the file list also keeps its pattern and list_executables flag, so refresh_files can rebuild the
 * list from the control alone. The setters check that a folder can be read before they touch the
 * control. Names are sorted without regard to ASCII case, and hidden names are skipped.
 */
#include "platform/ui/file_lists.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/runtime/files.h"
#include "platform/ui/control.h"

namespace ui {

namespace {

// Only an absolute HOME other than "/" counts, with trailing slashes trimmed, so "/home/x//" gives
// "/home/x". An unset, relative or bare "/" value gives an empty string, which fill_drives takes
// as no second root.
std::string home_folder() {
    const char* h = std::getenv("HOME");
    if (h && h[0] == '/' && h[1] != '\0') {
        std::string s = h;
        while (s.size() > 1 && s.back() == '/')
            s.pop_back();
        return s;
    }
    return {};
}

bool is_folder(const std::string& p) {
    return rt::folder_exists(p);
}

// Whether the file at `p` may be run: a file in a held folder, looked at
// through it, by its permission bits.
bool executable(const std::string& p) {
    // Outside a held folder, access() decides with the process's own rights. Inside one, the mode
    // comes from rt::stat_path, and any of the three execute bits on a regular file is enough.
    if (!rt::in_held_folder(p)) return ::access(p.c_str(), X_OK) == 0;
    struct stat st {};
    return rt::stat_path(p, st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

// Trailing slashes are dropped but a lone "/" is kept: "/a/b/" becomes "/a/b" and "/" stays "/".
std::string normal(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Names are compared with ASCII case ignored first, and by plain bytes only when they differ just
// in case, which keeps a strict order: "a" sorts before "B", which sorts before "b".
bool less_nocase(const std::string& a, const std::string& b) {
    std::string la = lower(a), lb = lower(b);
    return la != lb ? la < lb : a < b;
}

// Entries of a folder (no hidden ones); false when it cannot be read.
bool read_folder(const std::string& folder, std::vector<std::string>& folders,
                 std::vector<std::string>& files, std::vector<bool>* exec = nullptr) {
    const auto entries = rt::list_folder(folder);
    if (!entries) return false;
    for (const rt::FolderEntry& e : *entries) {
        // Names starting with "." are treated as hidden. Entries of any kind other than folder or
        // file go into neither list.
        if (e.name.empty() || e.name[0] == '.') continue;
        if (e.kind == rt::FolderEntry::Kind::folder) {
            folders.push_back(e.name);
        } else if (e.kind == rt::FolderEntry::Kind::file) {
            files.push_back(e.name);
        }
    }
    std::sort(folders.begin(), folders.end(), less_nocase);
    std::sort(files.begin(), files.end(), less_nocase);
    (void)exec;
    return true;
}

// The folders from the root down to `folder`.
std::vector<std::string> chain(const std::string& folder) {
    std::vector<std::string> out{"/"};
    if (folder == "/") return out;
    // Each slash after the first character ends one ancestor. The final pass, with npos, takes the
    // whole folder. Example: "/a/b" gives "/", "/a", "/a/b".
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        out.push_back(folder.substr(0, slash));
        if (slash == std::string::npos) break;
    }
    return out;
}

// Each level of depth adds two spaces. folder_entry strips these leading spaces to recover a
// sub-folder's name.
std::string indent(std::size_t depth, const std::string& name) {
    return std::string(depth * 2, ' ') + name;
}

// Sets the list's selection without the Click a person's choice fires.
void select_quietly(Control& c, int index) {
    // The handler is moved out so that set_list_index cannot call it. It is put back on both the
    // normal path and the exception path, so a throw does not leave the list without its handler.
    auto handler = std::move(c.on_click);
    c.on_click = nullptr;
    try {
        c.set_list_index(index);
    } catch (...) {
        c.on_click = std::move(handler);
        throw;
    }
    c.on_click = std::move(handler);
}

}  // namespace

void fill_drives(Control& drives) {
    drives.clear();
    drives.add_item("/");
    std::string home = home_folder();
    if (!home.empty()) drives.add_item(home);
}

void select_drive_of(Control& drives, const std::string& folder) {
    if (drives.list_count() == 0) fill_drives(drives);
    // The longest root that prefixes the folder on a slash boundary wins, and "/" matches any
    // folder. Example: with "/" and "/home/x", the folder "/home/x/docs" selects index 1, but
    // "/home/xy" selects "/" because it does not start with "/home/x/". With ">=", a later root of
    // equal length replaces an earlier one.
    int best = 0;
    std::size_t best_len = 0;
    for (int i = 0; i < drives.list_count(); ++i) {
        const std::string& root = drives.list(i);
        bool inside = root == "/" || folder == root || folder.rfind(root + "/", 0) == 0;
        if (inside && root.size() >= best_len) {
            best = i;
            best_len = root.size();
        }
    }
    drives.set_list_index(best);
}

std::string drive_folder(const Control& drives) {
    int i = drives.list_index();
    // An index of -1, or one outside the list, falls back to "/".
    return i >= 0 && i < drives.list_count() ? drives.list(i) : "/";
}

bool set_folder(Control& folders, const std::string& folder) {
    std::string f = normal(folder);
    // A relative or missing path is refused before anything changes.
    if (f.empty() || f[0] != '/' || !is_folder(f)) return false;
    std::vector<std::string> subs, files;
    // The folder is read before the list is cleared, so an unreadable folder leaves both the rows
    // and path as they were.
    if (!read_folder(f, subs, files)) return false;
    std::vector<std::string> up = chain(f);
    folders.clear();
    for (std::size_t i = 0; i < up.size(); ++i) {
        // Each ancestor shows only its last component. Example: "/a/b" gives "/", "  a", "    b",
        // then its sub-folders indented six spaces at depth 3.
        std::string name = i == 0 ? "/" : up[i].substr(up[i].rfind('/') + 1);
        folders.add_item(indent(i, name));
    }
    for (const std::string& s : subs)
        folders.add_item(indent(up.size(), s));
    // The change is judged before path is overwritten. The selection moves quietly to the shown
    // folder's own row, and only then does on_change fire, so the handler sees the new path and
    // selection.
    bool changed = folders.path != f;
    folders.path = f;
    select_quietly(folders, static_cast<int>(up.size()) - 1);
    if (changed && folders.on_change) folders.on_change();
    return true;
}

// Indexes below the chain's length map to ancestors, in the order set_folder added them. Later
// indexes are sub-folder rows, whose indentation is stripped and which are joined to path.
// Negative or past-the-end indexes give path itself. Example: with path "/a", index 2 holding "
// b" gives "/a/b". An empty path is treated as "/".
std::string folder_entry(const Control& folders, int index) {
    if (index < 0) return folders.path;
    std::vector<std::string> up = chain(folders.path.empty() ? "/" : folders.path);
    if (index < static_cast<int>(up.size())) return up[index];
    if (index >= folders.list_count()) return folders.path;
    std::string name = folders.list(index);
    std::size_t start = name.find_first_not_of(' ');
    name = start == std::string::npos ? "" : name.substr(start);
    return folders.path == "/" ? "/" + name : folders.path + "/" + name;
}

// Choosing an entry goes through set_folder, so it gets the same checks and the same Change event
// as a folder set from code.
bool open_folder_entry(Control& folders, int index) {
    return set_folder(folders, folder_entry(folders, index));
}

bool matches_pattern(const std::string& name, const std::string& pattern) {
    std::size_t start = 0;
    // Using "<=" lets an empty trailing piece be examined. Each piece is trimmed of spaces, empty
    // pieces match nothing, and "*" or "*.*" accept any name, even one without a dot. Example:
    // "*.TXT; *.md" matches "notes.txt" through FNM_CASEFOLD on the first piece.
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        std::string p = pattern.substr(start, end == std::string::npos ? end : end - start);
        std::size_t a = p.find_first_not_of(' ');
        p = a == std::string::npos ? "" : p.substr(a, p.find_last_not_of(' ') - a + 1);
        if (p == "*.*" || p == "*") return true;
        if (!p.empty() && ::fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

void refresh_files(Control& files) {
    std::vector<std::string> subs, names;
    files.clear();
    // The list is cleared first, so a missing or unreadable folder leaves it empty rather than
    // showing stale names. Sub-folders are never listed here.
    if (files.path.empty() || !read_folder(files.path, subs, names)) return;
    for (const std::string& n : names) {
        std::string full = files.path == "/" ? "/" + n : files.path + "/" + n;
        bool shown =
            matches_pattern(n, files.pattern) || (files.list_executables && executable(full));
        if (shown) files.add_item(n);
    }
}

bool set_files_folder(Control& files, const std::string& folder) {
    std::string f = normal(folder);
    // These are the same checks as set_folder, so path changes only once the folder is known to be
    // readable.
    if (f.empty() || f[0] != '/' || !is_folder(f)) return false;
    std::vector<std::string> subs, names;
    if (!read_folder(f, subs, names)) return false;
    files.path = f;
    refresh_files(files);
    return true;
}

// The pattern and flag are stored before refreshing, because refresh_files reads them from the
// control. The folder is not checked again.
void set_files_pattern(Control& files, const std::string& pattern, bool executables) {
    files.pattern = pattern;
    files.list_executables = executables;
    refresh_files(files);
}

}  // namespace ui
