#pragma once
// The real services that need no window system: the settings store in a file
// of the per-user folder, sound through the system's wave player, shell open
// and process start through fork/exec with an argument vector, help viewer,
// paths, clock and random numbers. Clipboard and dialogs come from the Qt
// layer.
#include <memory>
#include <string>

#include "platform/services/services.h"

namespace svc {

// `install_folder` is the folder of the running executable. The per-user
// folder is $XDG_DATA_HOME/quorvant (default ~/.local/share/quorvant).
Registry make_real_services(const std::string& install_folder, const FolderChoice& choice = {});

// Named locks of the programs of this user on the data folder `folder` (the
// per-user program folder), kept outside it.
std::shared_ptr<Locks> make_file_locks(const std::string& folder);
// What the names that the programs of this user on the data folder `folder`
// share between processes (their locks, a program's recall) hold of the user
// and the folder: "<user id>/<16 hex digits>", the digits a hash of the
// folder's path as this process finds it, in its mount namespace and from
// its root folder. Two folders never share a scope; runs of one namespace
// and root on one path always do, whatever the folder allows (it is not
// looked at).
std::string folder_scope(const std::string& folder);

// The system's power off through its service manager.
std::shared_ptr<Power> make_power();

// Folder of the running executable (from /proc/self/exe).
std::string executable_folder();

}  // namespace svc
