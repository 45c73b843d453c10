#include "platform/qt/qt_file_watch.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <QStringList>
#include <vector>

namespace qtv {

namespace {

// The watcher drops a file that was renamed over or removed, and does not see
// one that comes later: while a watched file is missing its folder is watched
// instead, for a file put in place through a rename or created anew. While
// the file is there the folder is not watched, so the folder's other files
// (the settings store a program writes itself) wake nobody.
QString folder_of(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).absolutePath();
}

}  // namespace

QtFileWatch::QtFileWatch() {
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this](const QString& path) {
        ++wakes_;
        changed(path.toStdString());
    });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged,
                     [this](const QString& folder) {
                         ++wakes_;
                         folder_changed(folder);
                     });
}

QtFileWatch::State QtFileWatch::state_of(const std::string& path) {
    struct stat st {};
    State s;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.present = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified_ns = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    s.changed_ns = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

bool QtFileWatch::watch(const std::string& path, std::function<void()> on_change) {
    if (!QFileInfo(folder_of(path)).isDir()) return false;
    watched_[path] = Watched{state_of(path), std::move(on_change)};
    rewatch(path);
    return true;
}

void QtFileWatch::unwatch(const std::string& path) {
    auto it = watched_.find(path);
    if (it == watched_.end()) return;
    watched_.erase(it);
    watcher_.removePath(QString::fromStdString(path));
    update_folders();
}

void QtFileWatch::rewatch(const std::string& path) {
    const QString p = QString::fromStdString(path);
    // Bound again to the file now at the path (a new one after a rename).
    watcher_.removePath(p);
    if (QFileInfo::exists(p)) watcher_.addPath(p);
    if (update_folders() && QFileInfo::exists(p) && !watcher_.files().contains(p)) {
        // Made in the moment before its folder was watched: no event will
        // tell of it, so it is looked at now.
        changed(path);
    }
}

bool QtFileWatch::update_folders() {
    const QStringList files = watcher_.files();
    QStringList wanted;
    for (const auto& [path, w] : watched_)
        if (!files.contains(QString::fromStdString(path))) wanted.append(folder_of(path));
    bool added = false;
    for (const QString& folder : watcher_.directories())
        if (!wanted.contains(folder)) watcher_.removePath(folder);
    for (const QString& folder : wanted)
        if (!watcher_.directories().contains(folder) && QFileInfo(folder).isDir())
            added = watcher_.addPath(folder) || added;
    return added;
}

void QtFileWatch::changed(const std::string& path) {
    auto it = watched_.find(path);
    if (it == watched_.end()) return;
    rewatch(path);
    it = watched_.find(path);
    if (it == watched_.end()) return;
    // Told only when the file is another than last time: a touch that
    // changes nothing calls nobody.
    const State now = state_of(path);
    if (now == it->second.state) return;
    it->second.state = now;
    auto on_change = it->second.on_change;  // it may unwatch or watch again
    if (on_change) on_change();
}

void QtFileWatch::folder_changed(const QString& folder) {
    std::vector<std::string> paths;
    for (const auto& [path, w] : watched_)
        if (folder_of(path) == folder) paths.push_back(path);
    for (const std::string& path : paths)
        changed(path);
}

}  // namespace qtv
