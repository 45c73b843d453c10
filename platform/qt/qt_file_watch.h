#pragma once
// The file watch on the kernel's file notices (inotify), read on Qt's loop.
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/services/services.h"

namespace qtv {

class QtFileWatch : public svc::FileWatch {
  public:
    QtFileWatch();
    ~QtFileWatch() override;
    QtFileWatch(const QtFileWatch&) = delete;
    QtFileWatch& operator=(const QtFileWatch&) = delete;
    bool watch(const std::string& path, std::function<void()> on_change) override;
    void unwatch(const std::string& path) override;
    bool standing(const std::string& path) override;
    // How often the watcher has woken the program, for the tests.
    int wakes() const { return wakes_; }

  private:
    // What tells one state of a file from another: present, the file itself
    // (device and inode: a rename put a new one in place), size and times;
    // missing, why (not there, or out of reach behind a folder closed to its
    // user).
    struct State {
        bool present = false;
        int error = 0;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified_ns = 0, changed_ns = 0;
        bool operator==(const State&) const = default;
    };
    struct Watched {
        State state;
        std::function<void()> on_change;
    };
    // A watch the kernel holds: its descriptor, what it was asked to tell,
    // and what it is on (device and inode).
    struct Held {
        int wd = -1;
        std::uint32_t mask = 0;
        unsigned long long device = 0, inode = 0;
    };
    // The kernel's watch instance, made now if there is none yet (none was
    // left to the user before); false when there is still none.
    bool open();
    static State state_of(const std::string& path);
    // What must be watched for the watched files as they are on disk now:
    // each path with the notices wanted of it; and, when asked, the watched
    // files that each of those paths is on the way to.
    using Wanted = std::map<std::string, std::uint32_t>;
    using Serves = std::map<std::string, std::set<std::string>>;
    Wanted wanted(Serves* serves = nullptr) const;
    // Brings the kernel's watches to what is wanted, again until what is
    // wanted no longer changes while they are set.
    void settle();
    // The kernel has notices: they are read, the watches set anew, and each
    // file that changed (or a folder or link on whose way went) is told.
    void woken();
    // Calls the watcher of each file another than last time, and of each
    // file `returned` (a folder or link on its way went meanwhile).
    void tell(const std::set<std::string>& returned);

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::map<std::string, Watched> watched_;
    std::map<std::string, Held> held_;
    Serves serves_;  // of the watches held
    int wakes_ = 0;
    // The watched files some part of whose watch the last settle could not
    // set (refused where no other watch tells instead): their watches do not
    // stand, the others' do.
    std::set<std::string> not_standing_;
};

}  // namespace qtv
