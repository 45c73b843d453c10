#pragma once
// The drive, folder and file lists on the real file system, shared by the
// windows that pick files. Setting a folder or a pattern from code refreshes
// the list and fires the list's Change event when its folder changes, as a
// person's choice would.
//   drive list   the roots to start from: "/" and the user's home folder
//   folder list  the folders from the root down to the one shown, then its
//                sub-folders, each entry indented by its depth
//   file list    the ordinary files of its folder matching its patterns
//                ("a;b;c", without regard to case), sorted
// A folder that cannot be read is refused: the list stays as it was.
#include <string>

namespace ui {

class Control;

// Drive list ---------------------------------------------------------------
void fill_drives(Control& drives);
// Selects the drive that holds `folder` (fires Click when it changes).
void select_drive_of(Control& drives, const std::string& folder);
// The folder of the selected drive ("/" when none is selected).
std::string drive_folder(const Control& drives);

// Folder list --------------------------------------------------------------
// Shows `folder`; false when it cannot be read (nothing changes).
bool set_folder(Control& folders, const std::string& folder);
// The folder of an entry (-1: the folder shown).
std::string folder_entry(const Control& folders, int index);
// A person's choice of an entry: the list shows that folder.
bool open_folder_entry(Control& folders, int index);

// File list ----------------------------------------------------------------
bool set_files_folder(Control& files, const std::string& folder);
void set_files_pattern(Control& files, const std::string& pattern, bool executables = false);
void refresh_files(Control& files);
// True when a file name matches one of the ";"-separated patterns ("*", "?",
// without regard to case; "*.*" matches every name).
bool matches_pattern(const std::string& name, const std::string& pattern);

}  // namespace ui
