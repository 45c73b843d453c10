// The settings store file and the atomic file replacement it writes through.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/runtime/files.h"
#include "platform/services/posix.h"

namespace svc {

namespace {

// Holds an flock on the store's lock file for one call. Without a lock file
// (a read-only folder) the call goes on unlocked: reads still work.
class StoreLock {
  public:
    StoreLock(const std::string& path, bool exclusive) {
        fd_ = rt::open_file(path, O_RDWR | O_CREAT, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
        }
    }
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

  private:
    int fd_ = -1;
};

// The whole file; empty when it does not exist, nothing when it exists but
// cannot be read to its end (then it must not be rewritten either).
std::optional<std::string> read_whole(const std::string& path) {
    auto bytes = rt::read_existing(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool needs_escape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '%' || c == '\\' || c == '=';
}

std::string encode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (needs_escape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hex_value(text[i + 1]);
        int lo = hex_value(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

using Name = std::array<std::string, 3>;

Name folded(const std::string& app, const std::string& section, const std::string& key) {
    return {lower(app), lower(section), lower(key)};
}

// The folded name as one text, its parts escaped so that none runs into
// the next.
std::string one_text(const Name& name) {
    return encode(name[0]) + "\\" + encode(name[1]) + "\\" + encode(name[2]);
}

struct Line {
    std::string raw;           // the line as it stands in the file
    std::optional<Name> name;  // folded name; nothing for a line that cannot be read
    std::string value;
};

Line parse_line(std::string raw) {
    Line line{std::move(raw), std::nullopt, {}};
    const std::string& text = line.raw;
    std::size_t eq = text.find('=');
    if (eq == std::string::npos) return line;
    std::string_view name(text.data(), eq);
    std::size_t first = name.find('\\');
    if (first == std::string_view::npos) return line;
    std::size_t second = name.find('\\', first + 1);
    if (second == std::string_view::npos || name.find('\\', second + 1) != std::string_view::npos) {
        return line;
    }
    auto app = decode(name.substr(0, first));
    auto section = decode(name.substr(first + 1, second - first - 1));
    auto key = decode(name.substr(second + 1));
    auto value = decode(std::string_view(text).substr(eq + 1));
    if (!app || !section || !key || !value) return line;
    line.name = folded(*app, *section, *key);
    line.value = std::move(*value);
    return line;
}

// Why the store's file at `path` was not read, just after the read: the
// errno value it left, else what the path holds (EISDIR for a folder; 0 for
// something else than an ordinary file).
int why_unread(const std::string& path) {
    const int error = errno;
    return error != 0 ? error : rt::look_up(path).error;
}

std::optional<std::vector<Line>> read_lines(const std::string& path) {
    std::optional<std::string> data = read_whole(path);
    if (!data) return std::nullopt;
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < data->size()) {
        std::size_t end = data->find('\n', start);
        if (end == std::string::npos) end = data->size();
        std::string raw = data->substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (!raw.empty()) lines.push_back(parse_line(std::move(raw)));
        start = end + 1;
    }
    return lines;
}

bool write_lines(const std::string& path, const std::vector<Line>& lines) {
    std::string data;
    for (const Line& line : lines) {
        data += line.raw;
        data += '\n';
    }
    return write_file_replacing(path, data);
}

}  // namespace

bool write_file_replacing(const std::string& path, std::string_view bytes) {
    // A new store is private to its user.
    return rt::write_file_atomic(path, bytes, 0600);
}

FileStore::FileStore(std::string file) : file_(std::move(file)) {}

rt::ValueAnswer<std::string> FileStore::get(const std::string& app, const std::string& section,
                                            const std::string& key) {
    StoreLock lock(file_ + ".lock", false);
    const Name wanted = folded(app, section, key);
    errno = 0;
    std::optional<std::vector<Line>> lines = read_lines(file_);
    if (!lines) {
        const int error = why_unread(file_);
        std::lock_guard<std::mutex> guard(mutex_);
        non_letti_[one_text(wanted)];
        return rt::ValueAnswer<std::string>::not_known(error);
    }
    {
        // Read: what the run shows from now on is the file's own.
        std::lock_guard<std::mutex> guard(mutex_);
        non_letti_.erase(one_text(wanted));
    }
    for (const Line& line : *lines) {
        if (line.name == wanted) return rt::ValueAnswer<std::string>::found(line.value);
    }
    return rt::ValueAnswer<std::string>::none();
}

void FileStore::note_shown(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto unread = non_letti_.find(one_text(folded(app, section, key)));
    if (unread != non_letti_.end()) unread->second.insert(value);
}

void FileStore::save(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) {
    const Name wanted = folded(app, section, key);
    {
        // A value the run only had as a fallback, the file unread, is none
        // of its own: the file keeps what it holds for the key.
        std::lock_guard<std::mutex> guard(mutex_);
        auto unread = non_letti_.find(one_text(wanted));
        if (unread != non_letti_.end()) {
            if (unread->second.count(value) != 0) return;
            non_letti_.erase(unread);
        }
    }
    rewrite([&](std::vector<Line>& lines) {
        bool found = false;
        for (auto line = lines.begin(); line != lines.end();) {
            if (line->name != wanted) {
                ++line;
            } else if (found) {
                line = lines.erase(line);  // a later duplicate: the first one wins
            } else {
                found = true;
                line->raw = line->raw.substr(0, line->raw.find('=') + 1) + encode(value);
                line->value = value;
                ++line;
            }
        }
        if (!found) {
            lines.push_back(Line{
                encode(app) + "\\" + encode(section) + "\\" + encode(key) + "=" + encode(value),
                wanted, value});
        }
        return true;
    });
}

void FileStore::remove(const std::string& app, const std::string& section, const std::string& key) {
    const Name wanted = folded(app, section, key);
    {
        std::lock_guard<std::mutex> guard(mutex_);
        non_letti_.erase(one_text(wanted));
    }
    rewrite([&](std::vector<Line>& lines) {
        const std::size_t before = lines.size();
        std::erase_if(lines, [&](const Line& line) { return line.name == wanted; });
        return lines.size() != before;
    });
}

template <class Change>
void FileStore::rewrite(const Change& change) {
    std::optional<int> failed;
    {
        StoreLock lock(file_ + ".lock", true);
        errno = 0;
        std::optional<std::vector<Line>> lines = read_lines(file_);
        // An unreadable store is left as it is.
        if (!lines) {
            failed = why_unread(file_);
        } else if (change(*lines)) {
            errno = 0;
            if (!write_lines(file_, *lines)) failed = errno;
        }
    }
    // Told once the lock is let go: the other programs go on using the
    // store while the message is open.
    if (failed) write_failed(file_, *failed);
}

}  // namespace svc
