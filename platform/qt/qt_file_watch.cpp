#include "platform/qt/qt_file_watch.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <QStringList>
#include <vector>

namespace qtv {

namespace {

// The watcher drops a file that was renamed over or removed, and does not see
// one that comes later: the file's folder is watched beside it, for files put
// in place through a rename and files created anew.
QString folder_of(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).absolutePath();
}

}  // namespace

QtFileWatch::QtFileWatch() {
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged,
                     [this](const QString& path) { changed(path.toStdString()); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged,
                     [this](const QString& folder) { folder_changed(folder); });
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
    const QString folder = folder_of(path);
    if (!QFileInfo(folder).isDir()) return false;
    if (!watcher_.directories().contains(folder)) watcher_.addPath(folder);
    watched_[path] = Watched{state_of(path), std::move(on_change)};
    rewatch(path);
    return true;
}

void QtFileWatch::unwatch(const std::string& path) {
    auto it = watched_.find(path);
    if (it == watched_.end()) return;
    const QString folder = folder_of(path);
    watched_.erase(it);
    watcher_.removePath(QString::fromStdString(path));
    for (const auto& [other, w] : watched_)
        if (folder_of(other) == folder) return;
    watcher_.removePath(folder);
}

void QtFileWatch::rewatch(const std::string& path) {
    const QString p = QString::fromStdString(path);
    // Bound again to the file now at the path (a new one after a rename).
    watcher_.removePath(p);
    if (QFileInfo::exists(p)) watcher_.addPath(p);
}

void QtFileWatch::changed(const std::string& path) {
    auto it = watched_.find(path);
    if (it == watched_.end()) return;
    rewatch(path);
    // Told only when the file is another than last time: the folder's other
    // files and a touch that changes nothing call nobody.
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
