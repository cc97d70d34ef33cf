#pragma once
// The folder and file routines of the library storage. Paths are the file system's bytes
// (UTF-8 as the program writes them) and "/" is their only separator: a backslash belongs to
// a name. The library storage reports its failures as CLibraryError, carrying its text.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/files/Collections.h"

class CLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The storage's texts.
inline constexpr const char kInvalidBitmapText[] = "invalid bitmap";
inline constexpr const char kInvalidPathText[] = "invalid path: path should be a existing directory";
inline constexpr const char kCannotCreateLibraryText[] = "unable to create library folder";
inline constexpr const char kInvalidFileText[] = "invalid file";
inline constexpr const char kCannotWriteItemText[] = "unable to write library item";

// The library folder suffix, without regard to case.
bool IsLibraryPath(const CString& path);
// A new random UUID in its lower-case text form; empty if the generator fails.
CString NewUuidString();
// True for the 36-character text form of a UUID, in either case.
bool IsUuidText(const CString& text);
// The path without its trailing "/" (a lone "/" stays).
CString WithoutTrailingSlashes(const CString& path);

// Sub-folders (links to folders included) and other entries of a folder, in the order the
// file system gives them; full paths and names are appended. A folder that cannot be read
// adds nothing.
void ListSubfolders(const CString& folder, CStringArray& paths, CStringArray& names);
void ListFiles(const CString& folder, CStringArray& paths, CStringArray& names);
// Removes the folder and everything below it; links are removed as links, never followed.
// False when something could not be removed.
bool DeleteFolderTree(const CString& folder);
// The whole file, or nothing when it cannot be read.
void ReadFileBytes(const CString& path, std::vector<BYTE>& bytes);

bool FolderExists(const CString& path);
bool PathExists(const CString& path);
// Writes the bytes to a file of that name, created or emptied; false on any failure.
bool WriteFileBytes(const CString& path, const void* data, std::size_t size);
// Puts the bytes in place of the file through a temporary file beside it, so that a reader
// sees the old file or the new one, never a part; false on any failure.
bool ReplaceFileBytes(const CString& path, const void* data, std::size_t size);
