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
// The two scopes of the names that the programs of this user on the data
// folder `folder` share between processes (their locks, a program's
// recall), each "<user id>/<16 hex digits>", the digits a hash:
// - folder_scope: of the folder's path as this process finds it, in its
//   mount namespace and from its root folder. Runs of one namespace and root
//   on one path always share it, whatever the folder allows (it is not
//   looked at); two folders never do.
// - folder_identity_scope: of what the folder is, found now: its device and
//   file number, whatever path, link or mount namespace leads to it, and the
//   user's id as the user namespace above this one knows it. Where the folder cannot
//   be looked at (a folder on the way closed, or it is not there): the
//   nearest folder on the way that can be, and the rest of the path, links
//   followed by hand.
std::string folder_scope(const std::string& folder);
std::string folder_identity_scope(const std::string& folder);

// The system's power off through its service manager.
std::shared_ptr<Power> make_power();

// Folder of the running executable (from /proc/self/exe).
std::string executable_folder();

}  // namespace svc
