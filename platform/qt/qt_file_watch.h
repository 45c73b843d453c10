#pragma once
// The file watch on Qt's file system watcher (inotify on Linux).
#include <QFileSystemWatcher>
#include <functional>
#include <map>
#include <string>

#include "platform/services/services.h"

namespace qtv {

class QtFileWatch : public svc::FileWatch {
  public:
    QtFileWatch();
    bool watch(const std::string& path, std::function<void()> on_change) override;
    void unwatch(const std::string& path) override;
    // How often the watcher has woken the program, for the tests.
    int wakes() const { return wakes_; }

  private:
    // What tells one state of a file from another: present, the file itself
    // (device and inode: a rename put a new one in place), size and times.
    struct State {
        bool present = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified_ns = 0, changed_ns = 0;
        bool operator==(const State&) const = default;
    };
    struct Watched {
        State state;
        std::function<void()> on_change;
    };
    static State state_of(const std::string& path);
    // The watcher lost a file that was replaced or removed: watch whatever
    // is at the path now.
    void rewatch(const std::string& path);
    // Watches the folder of each watched file that is missing, and no other
    // folder; true when a folder was added.
    bool update_folders();
    void changed(const std::string& path);
    void folder_changed(const QString& folder);

    QFileSystemWatcher watcher_;
    std::map<std::string, Watched> watched_;
    int wakes_ = 0;
};

}  // namespace qtv
