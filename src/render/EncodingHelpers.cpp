#include "render/EncodingHelpers.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {
void ListEntries(const char* folderUtf8, CStringArray& paths, CStringArray& names, bool folders) {
  if (!folderUtf8 || !*folderUtf8) return;
  namespace fs = std::filesystem;
  const std::string folder(folderUtf8);
  const fs::path root(std::u8string(folder.begin(), folder.end()));
  std::error_code error;
  fs::directory_iterator it(root, error);
  if (error) return;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) return;
    std::error_code statError;
    // Links count as what they point to, as the system's own listing reports them.
    const bool isFolder = it->is_directory(statError);
    if (isFolder != folders) continue;
    const std::u8string name8 = it->path().filename().u8string();
    const CString name(reinterpret_cast<const char*>(name8.c_str()), static_cast<int>(name8.size()));
    paths.Add(CString(folderUtf8) + "/" + name);
    names.Add(name);
  }
}
}  // namespace

void ListFilesUtf8(const char* folderUtf8, CStringArray& paths, CStringArray& names) {
  ListEntries(folderUtf8, paths, names, false);
}

void ListFoldersUtf8(const char* folderUtf8, CStringArray& paths, CStringArray& names) {
  ListEntries(folderUtf8, paths, names, true);
}
