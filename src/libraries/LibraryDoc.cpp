/*
 * Keeps the user's list of library folders and turns an index in it into a path and a display
 * name. ReadLibraryList and WriteLibraryList move m_libraries between memory and a text file in
 * the settings folder, and AddLibrary and RemoveSelectedLibrary write that file right after they
 * change the list. An index below 0 stands for the default library, which needs no entry in the
 * list. Without a settings folder the file's path is empty, and reading and writing return without
 * an error.
 */
#include "libraries/LibraryDoc.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "libraries/Library.h"
#include "libraries/LibraryFolders.h"
#include "platform/base/Exception.h"
#include "platform/sys/KnownFolder.h"
#include "platform/sys/XdgFolders.h"
#include "platform/text/StringConversion.h"

IMPLEMENT_DYNCREATE(CLibraryDoc, CDocument)

namespace {

constexpr char kMakerFolder[] = "Ferrowick";
constexpr char kDefaultLibraryFolder[] = "Library";

// The known folder in UTF-8, made when missing; empty when the system has none.
CString KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &wide);
  CString path;
  if (result == S_OK && wide) path = WithoutTrailingSlashes(WideToCString(wide, CP_UTF8));
  // The buffer has to be freed whatever the result was; CoTaskMemFree accepts null.
  CoTaskMemFree(wide);
  return path;
}

// The folder below `base`, made when missing; empty when `base` is or it cannot be made.
CString SubFolder(const CString& base, const char* name) {
  // An empty base has to stay empty through nested calls: joined with a name it would become a
  // folder at the root. Each call makes one level only, because create_directory makes no parents.
  if (base.IsEmpty()) return CString();
  const CString path = base + "/" + name;
  std::error_code error;
  if (!FolderExists(path) && !std::filesystem::create_directory(path.GetString(), error)) return CString();
  return path;
}

}  // namespace

void CLibraryDoc::Serialize(CArchive&) {}

CString CLibraryDoc::GetAppDataFolder() { return SubFolder(KnownFolder(FOLDERID_RoamingAppData), kMakerFolder); }

CString CLibraryDoc::GetDefaultLibraryPath() {
  return SubFolder(SubFolder(KnownFolder(FOLDERID_ProgramData), kMakerFolder), kDefaultLibraryFolder);
}

CString CLibraryDoc::ListFilePath() {
  const CString folder = GetAppDataFolder();
  return folder.IsEmpty() ? CString() : folder + "/" + kLibraryListFile;
}

void CLibraryDoc::ReadLibraryList() {
  m_libraries.RemoveAll();
  const CString path = ListFilePath();
  if (path.IsEmpty()) return;
  std::FILE* file = std::fopen(path.GetString(), "rb");
  if (!file) return;
  std::string line;
  auto take = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const CString folder = WithoutTrailingSlashes(CString(line.c_str(), static_cast<int>(line.size())));
    // A folder that is missing now leaves the list here, and the file too at the next write.
    if (!line.empty() && FolderExists(folder)) m_libraries.Add(folder);
    line.clear();
  };
  int c;
  while ((c = std::getc(file)) != EOF) {
    if (c == '\n')
      take();
    else
      line.push_back(static_cast<char>(c));
  }
  // The last line counts even without a line break. After a read error it may be cut short and
  // name a different folder, so it is left out.
  if (!std::ferror(file)) take();
  std::fclose(file);
}

void CLibraryDoc::WriteLibraryList() {
  const CString path = ListFilePath();
  if (path.IsEmpty()) return;
  std::string text;
  for (INT_PTR i = 0; i < m_libraries.GetSize(); ++i) {
    text.append(m_libraries[i].GetString(), static_cast<std::size_t>(m_libraries[i].GetLength()));
    text.push_back('\n');
  }
  if (!ReplaceFileBytes(path, text.data(), text.size()))
    AfxThrowFileException(CFileException::genericException, -1, path);
}

void CLibraryDoc::AddLibrary(const CString& path) {
  const CString folder = WithoutTrailingSlashes(path);
  // One path a line in the list file.
  if (folder.Find('\n') >= 0 || folder.Find('\r') >= 0) throw CLibraryError("invalid path: a library path holds no line break");
  // The comparison is exact once trailing slashes are gone: "/a/b/" matches a listed "/a/b", but
  // "/a/B" becomes a new entry.
  for (INT_PTR i = 0; i < m_libraries.GetSize(); ++i)
    if (m_libraries[i] == folder) return;
  if (IsLibraryPath(folder)) {
    std::error_code error;
    const std::string items = std::string(folder.GetString()) + "/" + kLibraryItemsFolder;
    if (!FolderExists(folder)) std::filesystem::create_directory(folder.GetString(), error);
    if (!error && !FolderExists(items.c_str())) std::filesystem::create_directory(items, error);
    if (error) throw CLibraryError(error.message());
  }
  m_libraries.Add(folder);
  // If the file cannot be written the new entry is taken back, so that the list in memory still
  // matches the file.
  try {
    WriteLibraryList();
  } catch (...) {
    m_libraries.RemoveAt(m_libraries.GetSize() - 1);
    throw;
  }
}

CString CLibraryDoc::GetLibraryPath(int index) const {
  if (index < 0) return GetDefaultLibraryPath();
  if (index >= GetLibraryCount()) AfxThrowInvalidArgException();
  return m_libraries[index];
}

CString CLibraryDoc::GetLibraryDisplayName(int index) const {
  CString path = GetLibraryPath(index);
  // 12 is the length of ".wicklibrary", so "/home/Bolts.wicklibrary" is shown as "Bolts". It must
  // change together with the suffix that IsLibraryPath tests.
  if (IsLibraryPath(path)) path = path.Left(path.GetLength() - 12);
  const int slash = path.ReverseFind('/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

void CLibraryDoc::RemoveSelectedLibrary() {
  if (m_nSelectedLibrary < 0 || m_nSelectedLibrary >= GetLibraryCount()) AfxThrowInvalidArgException();
  m_libraries.RemoveAt(m_nSelectedLibrary);
  // The old index would now name the following entry, so the choice is reset before the views hear
  // of the change.
  m_nSelectedLibrary = -1;
  WriteLibraryList();
  UpdateAllViews(nullptr, HINT_LIBRARY_LIST_CHANGED);
}
