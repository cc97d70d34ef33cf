#pragma once
// The user's folders as the XDG base-directory rules name them. Paths are UTF-8 (as the file
// system takes them) and have no trailing '/'; empty when no home folder is known.

#include <string>

namespace vellara::sys {

std::string HomeFolder();
std::string XdgConfigHome();  // $XDG_CONFIG_HOME, else ~/.config
std::string XdgDataHome();    // $XDG_DATA_HOME, else ~/.local/share
std::string XdgPicturesDir();  // XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures

// Creates the folder and any missing parents (private to the user where it creates them);
// true when the folder exists afterwards.
bool CreateFolderPath(const std::string& path);
bool FolderExists(const std::string& path);

}  // namespace vellara::sys
