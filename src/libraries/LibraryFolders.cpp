/*
 * Gives the library code its file system helpers: path tests, folder listings, UUID names, and
 * whole-file reads and writes. Failures come back as false, an empty result or a shorter list, so
 * callers must check the result where it matters. ReplaceFileBytes builds on WriteFileBytes and
 * puts a complete new file in place of the old one.
 */
#include "libraries/LibraryFolders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/sys/Uuid.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLibrarySuffix[] = ".wicklibrary";
constexpr int kLibrarySuffixLength = 12;

fs::path PathOf(const CString& path) { return fs::path(std::string(path.GetString(), static_cast<std::size_t>(path.GetLength()))); }

CString TextOf(const fs::path& path) {
  const std::string& s = path.native();
  return CString(s.c_str(), static_cast<int>(s.size()));
}

// Appends to both arrays without clearing them; paths and names added together share an index. The
// order is the file system's own, and an error ends the listing with what was found so far.
void List(const CString& folder, bool folders, CStringArray& paths, CStringArray& names) {
  std::error_code error;
  fs::directory_iterator it(PathOf(folder), error), end;
  for (; !error && it != end; it.increment(error)) {
    std::error_code statusError;
    // A link to a folder is a folder here, as the shell shows it.
    const bool isFolder = it->is_directory(statusError);
    // Whatever is not a folder counts as a file, a broken link included.
    if (isFolder != folders) continue;
    paths.Add(TextOf(it->path()));
    names.Add(TextOf(it->path().filename()));
  }
}

}  // namespace

bool IsLibraryPath(const CString& path) {
  const CString trimmed = WithoutTrailingSlashes(path);
  // Only the name is judged, not the disk: "Bolts.WICKLIBRARY/" passes whether or not it exists.
  return trimmed.GetLength() >= kLibrarySuffixLength &&
         trimmed.Right(kLibrarySuffixLength).CompareNoCase(kLibrarySuffix) == 0;
}

CString NewUuidString() {
  UUID uuid;
  // Any status but RPC_S_OK gives an empty string, so a caller must test for that before using it
  // as a folder name.
  if (UuidCreate(&uuid) != RPC_S_OK) return CString();
  RPC_CSTR text = nullptr;
  if (UuidToStringA(&uuid, &text) != RPC_S_OK) return CString();
  CString result(reinterpret_cast<const char*>(text));
  RpcStringFreeA(&text);
  return result;
}

bool IsUuidText(const CString& text) {
  UUID uuid;
  return UuidFromStringA(reinterpret_cast<RPC_CSTR>(const_cast<char*>(text.GetString())), &uuid) == RPC_S_OK;
}

CString WithoutTrailingSlashes(const CString& path) {
  int length = path.GetLength();
  while (length > 1 && path[length - 1] == '/') --length;
  // The loop stops at one character, so that the root "/" survives; "/a//" becomes "/a".
  return path.Left(length);
}

void ListSubfolders(const CString& folder, CStringArray& paths, CStringArray& names) { List(folder, true, paths, names); }

void ListFiles(const CString& folder, CStringArray& paths, CStringArray& names) { List(folder, false, paths, names); }

bool DeleteFolderTree(const CString& folder) {
  // remove_all removes a link itself and does not follow it.
  std::error_code error;
  // A missing folder counts as deleted, as remove_all reports no error for it. After a failure
  // part of the tree may already be gone.
  fs::remove_all(PathOf(folder), error);
  return !error;
}

void ReadFileBytes(const CString& path, std::vector<BYTE>& bytes) {
  bytes.clear();
  std::error_code error;
  // Opening a pipe could block, so only regular files and links to them are read. Missing,
  // unreadable and empty files all leave the vector empty.
  if (!fs::is_regular_file(PathOf(path), error)) return;
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) return;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0) return;
  in.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
}

bool FolderExists(const CString& path) {
  std::error_code error;
  return fs::is_directory(PathOf(path), error);
}

bool PathExists(const CString& path) {
  std::error_code error;
  return fs::exists(PathOf(path), error);
}

bool WriteFileBytes(const CString& path, const void* data, std::size_t size) {
  std::FILE* file = std::fopen(path.GetString(), "wb");
  if (!file) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  // The file is closed first in the condition, so it is closed even after a failed write. Buffered
  // bytes may fail only at this point, so the result of fclose counts too.
  return std::fclose(file) == 0 && written;
}

bool ReplaceFileBytes(const CString& path, const void* data, std::size_t size) {
  const fs::path target = PathOf(path);
  fs::path temporary = target;
  // "Library.txt" is written as ".Library.txt.new" in the same folder, since a rename cannot cross
  // file systems. Until the rename succeeds the old file stays as it was.
  temporary.replace_filename("." + target.filename().native() + ".new");
  if (!WriteFileBytes(TextOf(temporary), data, size)) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  if (!error) return true;
  std::error_code ignored;
  fs::remove(temporary, ignored);
  return false;
}
