/*
 * Looks up the user's home, configuration, data and pictures folders, and tests and creates
 * folders. The XDG lookups try their own source first, an environment variable or user-dirs.dirs,
 * and fall back to a path under HomeFolder. When no home is known the fallback is an empty string,
 * not a path from the root such as "/.config". Nothing is cached, so a change to the environment
 * shows at the next call.
 */
#include "platform/sys/XdgFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace vellara::sys {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An environment folder counts only when it is absolute, as the XDG rules require.
std::string AbsoluteFromEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || v[0] != '/') return {};
  return WithoutTrailingSlashes(v);
}

std::string UnderHome(const char* rest) {
  std::string home = HomeFolder();
  return home.empty() ? std::string() : home + rest;
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteFromEnv("HOME");
  if (!home.empty()) return home;
  // getpwuid_r stores the strings of the entry here, so pw_dir points into this buffer and must be
  // copied before the function returns.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return WithoutTrailingSlashes(found->pw_dir);
  return {};
}

std::string XdgConfigHome() {
  std::string v = AbsoluteFromEnv("XDG_CONFIG_HOME");
  return v.empty() ? UnderHome("/.config") : v;
}

std::string XdgDataHome() {
  std::string v = AbsoluteFromEnv("XDG_DATA_HOME");
  return v.empty() ? UnderHome("/.local/share") : v;
}

std::string XdgPicturesDir() {
  // user-dirs.dirs holds lines like XDG_PICTURES_DIR="$HOME/Pictures"; only a quoted value that
  // is absolute or starts with $HOME/ counts.
  std::string config = XdgConfigHome();
  std::string home = HomeFolder();
  if (!config.empty()) {
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
      if (line.compare(0, key.size(), key) != 0) continue;
      size_t end = line.find('"', key.size());
      if (end == std::string::npos) continue;
      std::string value = line.substr(key.size(), end - key.size());
      // "$HOME/" has six characters but only five are dropped, which keeps the slash:
      // "$HOME/Pictures" with home "/home/u" gives "/home/u/Pictures".
      if (value.compare(0, 6, "$HOME/") == 0 && !home.empty()) value = home + value.substr(5);
      if (!value.empty() && value[0] == '/' && value.find("$") == std::string::npos)
        return WithoutTrailingSlashes(value);
    }
  }
  return home.empty() ? std::string() : home + "/Pictures";
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolderPath(const std::string& path) {
  if (path.empty()) return false;
  if (FolderExists(path)) return true;
  for (size_t i = 1; i <= path.size(); ++i) {
    // Stops at each slash and at the end: "/a/b" makes "/a", then "/a/b". Starting at 1 avoids an
    // empty first part.
    if (i != path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so the result needs this last
  // test.
  return FolderExists(path);
}

}  // namespace vellara::sys
