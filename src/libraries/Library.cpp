/*
 * Holds library items gathered from folders on disk, offers them through a name filter, and writes
 * changes back. OpenFolder walks down to library folders, and LoadLibraryFolder merges their items
 * into m_items by identifier. m_filtered stores positions in m_items, so code that reorders, adds
 * or removes items has to run SetFilter again afterwards. The library owns the items in m_items,
 * and HandOutItem passes one to its caller by putting a copy in its place. Save takes no lock
 * itself; SaveLocked wraps it in one.
 */
#include "libraries/Library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "libraries/LibraryFolders.h"
#include "platform/base/Exception.h"
#include "platform/gdiplus/Image.h"
#include "platform/text/StringConversion.h"

IMPLEMENT_DYNAMIC(CLibrary, CObject)

namespace {

char16_t FoldAsciiLetter(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Compares UTF-16 units with ASCII case folded, so "a" sorts before "B" and a prefix before the
// longer name. Names that differ just in ASCII case count as equal.
bool NameLess(const std::u16string& a, const std::u16string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = FoldAsciiLetter(a[i]), y = FoldAsciiLetter(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

using SortEntry = std::pair<std::u16string, CLibraryItem*>;

// The first entry of each range is its pivot; entries below it move to the front part in
// turn and the pivot follows them. The smaller part is sorted by recursion and the larger by
// the loop, which keeps the stack shallow and gives the same order.
void QuickSort(std::vector<SortEntry>& entries, std::size_t lo, std::size_t hi) {
  // The range is half open, lo included and hi not. Names c, a, d, b become c, a, b, d in the
  // scan, then b, a, c, d once the pivot moves to front = 2. Equal names may change their relative
  // order: b, c1, c2, a ends as a, b, c2, c1.
  while (hi - lo > 1) {
    std::size_t front = lo;
    for (std::size_t i = lo + 1; i < hi; ++i)
      if (NameLess(entries[i].first, entries[lo].first)) std::swap(entries[++front], entries[i]);
    std::swap(entries[lo], entries[front]);
    if (front - lo < hi - front - 1) {
      QuickSort(entries, lo, front);
      lo = front + 1;
    } else {
      QuickSort(entries, front + 1, hi);
      hi = front;
    }
  }
}

// Bytes of multi-byte UTF-8 characters lie outside A to Z and pass unchanged, so folding cannot
// damage them.
std::string FoldAscii(const CString& text) {
  std::string folded(text.GetString(), static_cast<std::size_t>(text.GetLength()));
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

}  // namespace

// Device and inode identify a folder whatever path led to it, so symbolic links that form a loop
// or repeat a folder do not cause a second visit.
struct CLibrary::Visited {
  std::set<std::pair<dev_t, ino_t>> folders;
};

CLibrary::~CLibrary() {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete m_items[i];
}

void CLibrary::OpenFolder(const CString& path) {
  // The first path opened becomes the place Save writes to; folders opened later just add items.
  if (m_strPath.IsEmpty()) m_strPath = path;
  Visited visited;
  OpenFolder(path, 0, visited);
  if (!m_strFilter.IsEmpty()) SetFilter(m_strFilter);
}

void CLibrary::OpenFolder(const CString& path, int depth, Visited& visited) {
  const CString folder = WithoutTrailingSlashes(path);
  struct stat status {};
  // The depth test comes first, so nothing below the limit touches the disk. stat follows links,
  // so a link to a folder counts as a folder.
  if (depth > kMaxLibraryDepth || ::stat(folder.GetString(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  if (!visited.folders.insert({status.st_dev, status.st_ino}).second) return;
  // A library folder ends the descent: its subfolders are read as library content, not searched
  // for more libraries.
  if (IsLibraryPath(folder)) {
    LoadLibraryFolder(folder);
    return;
  }
  CStringArray paths, names;
  ListSubfolders(folder, paths, names);
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    if (m_shouldStop && m_shouldStop()) return;
    OpenFolder(paths[i], depth + 1, visited);
  }
}

void CLibrary::LoadLibraryFolder(const CString& path) {
  const CString itemsFolder = WithoutTrailingSlashes(path) + "/" + kLibraryItemsFolder;
  if (!FolderExists(itemsFolder)) return;
  CStringArray paths, names;
  ListSubfolders(itemsFolder, paths, names);
  // The items by identifier, so that a large library opens in linear time.
  std::unordered_map<std::string, CLibraryItem*> known;
  known.reserve(static_cast<std::size_t>(m_items.GetSize() + paths.GetSize()));
  // Keys are folded because identifiers match without regard to case, as in FindItemIndex. emplace
  // keeps the earlier item when two share a key.
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) known.emplace(FoldAscii(m_items[i]->m_strIdentifier), m_items[i]);
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    if (m_shouldStop && m_shouldStop()) return;
    if (!IsUuidText(names[i])) continue;
    // A folder nobody may enter is no item of this library for us.
    if (::access(paths[i].GetString(), R_OK | X_OK) != 0) {
      m_unreadableFolders.Add(paths[i]);
      continue;
    }
    const auto found = known.find(FoldAscii(names[i]));
    if (found != known.end()) {
      // The folder was just listed: its name file is read, or the name stays.
      found->second->ReadNameFile();
      continue;
    }
    auto* item = new CLibraryItem;
    item->m_strIdentifier = names[i];
    item->m_strFolder = paths[i];
    item->ReadNameFile();
    item->m_bStored = true;
    m_items.Add(item);
    // Registering the new item here makes a later folder whose name differs just in case refresh
    // this item instead of adding a second one.
    known.emplace(FoldAscii(names[i]), item);
  }
}

void CLibrary::SortByName() {
  std::vector<SortEntry> entries;
  entries.reserve(static_cast<std::size_t>(m_items.GetSize()));
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    const CStringW wide = CStringToWide(m_items[i]->m_strName, CP_UTF8);
    entries.emplace_back(std::u16string(reinterpret_cast<const char16_t*>(wide.GetString()),
                                        static_cast<std::size_t>(wide.GetLength())),
                         m_items[i]);
  }
  QuickSort(entries, 0, entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) m_items[static_cast<INT_PTR>(i)] = entries[i].second;
  // Sorting moved the items, so the positions in m_filtered no longer point at the matches.
  if (!m_strFilter.IsEmpty()) SetFilter(m_strFilter);
}

int CLibrary::GetItemCount() const {
  return static_cast<int>(m_strFilter.IsEmpty() ? m_items.GetSize() : m_filtered.GetSize());
}

// The index counts visible items. If the filter matches the first and third of three items,
// m_filtered is {0, 2} and GetItem(1) returns the third.
CLibraryItem* CLibrary::GetItem(int index) const {
  if (index < 0 || index >= GetItemCount()) AfxThrowInvalidArgException();
  return m_strFilter.IsEmpty() ? m_items[index] : m_items[m_filtered[index]];
}

// Matches the text anywhere in the name, ignoring ASCII case. An empty text leaves m_filtered
// empty, and the accessors then use m_items directly.
void CLibrary::SetFilter(const CString& text) {
  m_filtered.RemoveAll();
  if (!text.IsEmpty()) {
    const std::string wanted = FoldAscii(text);
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
      if (FoldAscii(m_items[i]->m_strName).find(wanted) != std::string::npos) m_filtered.Add(static_cast<int>(i));
  }
  m_strFilter = text;
}

// The result is a position in m_items whatever the filter, so it must not be passed to GetItem
// while a filter is set.
int CLibrary::FindItemIndex(const CString& id) const {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (m_items[i]->m_strIdentifier.CompareNoCase(id) == 0) return static_cast<int>(i);
  return -1;
}

CLibraryItem* CLibrary::FindItem(const CString& id) const {
  const int index = FindItemIndex(id);
  return index < 0 ? nullptr : m_items[index];
}

// Takes visible positions and yields identifiers, which stay valid while DeleteItems shifts
// positions.
void CLibrary::CollectItemIds(const CArray<int, int>& positions, CStringArray& ids) const {
  for (INT_PTR i = 0; i < positions.GetSize(); ++i) ids.Add(GetItem(positions[i])->m_strIdentifier);
}

void CLibrary::AddItem(CLibraryItem* item) {
  // Thrown before anything changes, so the item still belongs to the caller; the library owns it
  // once it is in m_items.
  if (!item->m_pThumbnail) throw CLibraryError(kInvalidBitmapText);
  // The new bitmap is made before the old one is deleted because it is built from it.
  Gdiplus::Bitmap* thumbnail = MakeThumbnail(*item->m_pThumbnail);
  delete item->m_pThumbnail;
  item->m_pThumbnail = thumbnail;
  item->m_bThumbnailRead = true;
  item->m_nThumbnailWidth = item->m_nThumbnailHeight = -1;
  item->m_strIdentifier = NewUuidString();
  item->m_bStored = false;
  m_items.Add(item);
  if (!m_strFilter.IsEmpty()) SetFilter(m_strFilter);
}

void CLibrary::DeleteItems(const CStringArray& ids) {
  for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
    // Looked up anew for each identifier, as every removal shifts the items behind it.
    const int index = FindItemIndex(ids[i]);
    if (index < 0) continue;  // removed meanwhile, here or by another program
    CLibraryItem* item = m_items[index];
    if (item->m_bStored && FolderExists(item->m_strFolder)) DeleteFolderTree(item->m_strFolder);
    m_items.RemoveAt(index);
    delete item;
  }
  SetFilter(m_strFilter);
}

void CLibrary::Save() {
  if (!IsLibraryPath(m_strPath)) return;
  const CString folder = WithoutTrailingSlashes(m_strPath);
  std::error_code error;
  // The existence test is needed because create_directory also returns false for a folder that is
  // already there.
  if (!FolderExists(folder) && !std::filesystem::create_directory(folder.GetString(), error))
    throw CLibraryError(kCannotCreateLibraryText);
  // Loading skips names that are not UUIDs, so unstored items get a valid identifier before they
  // are saved.
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    if (!m_items[i]->m_bStored && !IsUuidText(m_items[i]->m_strIdentifier)) m_items[i]->m_strIdentifier = NewUuidString();
  const CString itemsFolder = folder + "/" + kLibraryItemsFolder;
  std::filesystem::create_directory(itemsFolder.GetString(), error);
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    CLibraryItem* item = m_items[i];
    if (!item->m_bStored) {
      item->SaveNew(itemsFolder);
    } else if (item->m_bNameChanged) {
      // An item another program removed stays removed.
      if (FolderExists(item->m_strFolder)) item->Save();
      item->m_bNameChanged = false;
    }
  }
}

// Deletes the object itself, so it must have been created with new and must not be used after this
// call.
void CLibrary::Release() {
  // Whoever holds the lock is done before the mutex goes.
  m_lock.Lock();
  m_lock.Unlock();
  delete this;
}

void CLibrary::SaveLocked() {
  // The lock is released when this object goes out of scope, also when Save throws CLibraryError.
  CSingleLock lock(&m_lock, TRUE);
  Save();
}

// Gives the original item to the caller, who then owns it, and leaves a fresh copy in its slot.
// The copy gets the thumbnail's size and the rectangles but not the bitmap.
CLibraryItem* CLibrary::HandOutItem(int index) {
  CLibraryItem* item = GetItem(index);
  // Translates the visible index into a position in m_items; GetItem has already thrown for an
  // index out of range.
  const INT_PTR at = m_strFilter.IsEmpty() ? index : m_filtered[index];
  auto fresh = std::make_unique<CLibraryItem>();
  fresh->m_strFolder = item->m_strFolder;
  fresh->m_strIdentifier = item->m_strIdentifier;
  fresh->m_strName = item->m_strName;
  fresh->m_bStored = item->m_bStored;
  fresh->m_nThumbnailWidth = item->m_nThumbnailWidth;
  fresh->m_nThumbnailHeight = item->m_nThumbnailHeight;
  fresh->m_cellRect = item->m_cellRect;
  fresh->m_imageRect = item->m_imageRect;
  fresh->m_labelRect = item->m_labelRect;
  if (item->m_bStored) fresh->ReadName();
  // Ownership moves last: if an earlier step throws, the copy is freed and the slot still holds
  // the original.
  m_items[at] = fresh.release();
  return item;
}
