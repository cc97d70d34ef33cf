#pragma once
// Text at the wide-character boundaries (GDI+, the shell, the sibling formats) and listing
// folders named in UTF-8.

#include "platform/files/Collections.h"
#include "platform/base/String.h"
#include "platform/text/StringConversion.h"  // WideToCString, WideToUtf8, MultiByteToCStringW

// Adds the full path (folder + "/" + name) and the bare name, both UTF-8, of every file of
// the folder to the two arrays, in the order the file system lists them. A folder that cannot
// be read adds nothing.
void ListFilesUtf8(const char* folderUtf8, CStringArray& paths, CStringArray& names);
// The same for every sub-folder; "." and ".." are never listed.
void ListFoldersUtf8(const char* folderUtf8, CStringArray& paths, CStringArray& names);
