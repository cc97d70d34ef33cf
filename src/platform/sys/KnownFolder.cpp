#include "platform/sys/KnownFolder.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/sys/XdgFolders.h"
#include "platform/text/StringConversion.h"

LPVOID CoTaskMemAlloc(size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void CoTaskMemFree(LPVOID memory) { std::free(memory); }

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID folderId, DWORD flags, HANDLE, PWSTR* path) {
  if (path == nullptr) return E_INVALIDARG;
  *path = nullptr;
  std::string folder;
  if (folderId == FOLDERID_RoamingAppData)
    folder = vellara::sys::XdgConfigHome();
  else if (folderId == FOLDERID_ProgramData)
    folder = vellara::sys::XdgDataHome();
  else if (folderId == FOLDERID_Pictures)
    folder = vellara::sys::XdgPicturesDir();
  else
    return E_INVALIDARG;
  if (folder.empty()) return E_FAIL;
  bool exists = (flags & KF_FLAG_CREATE) ? vellara::sys::CreateFolderPath(folder) : vellara::sys::FolderExists(folder);
  if (!exists) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

  CStringW wide = MultiByteToCStringW(folder.c_str(), CP_UTF8);
  size_t n = static_cast<size_t>(wide.GetLength());
  auto* out = static_cast<PWSTR>(CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
  if (out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(out, wide.GetString(), n * sizeof(WCHAR));
  out[n] = 0;
  *path = out;
  return S_OK;
}
