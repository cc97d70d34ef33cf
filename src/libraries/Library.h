#pragma once
// An opened library, or a container folder with every library found below it: its items, in
// display order once sorted, and the filter of the search box.
//
// A library folder ends in ".wicklibrary" and keeps its items in "WickLibrary_Items", one
// folder each, named by the item's UUID. Every byte of it is untrusted: another program (or
// another copy of this one) may share it.

#include <functional>

#include "libraries/LibraryItem.h"
#include "platform/afx/SyncObjects.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/files/Collections.h"

inline constexpr const char kLibraryItemsFolder[] = "WickLibrary_Items";
// Containers are scanned no deeper than this, so that no link loop goes on for ever.
constexpr int kMaxLibraryDepth = 32;

class CLibrary : public CObject {
  DECLARE_DYNAMIC(CLibrary)

 public:
  CLibrary() = default;
  ~CLibrary() override;
  CLibrary(const CLibrary&) = delete;
  CLibrary& operator=(const CLibrary&) = delete;

  // Opens a library or a container folder into this empty library; a folder that does not
  // exist opens nothing. No folder is entered twice.
  void OpenFolder(const CString& path);
  // By name, ignoring the case of A to Z (the order of equal names is the sort's own).
  void SortByName();
  // Through the filter when there is one; an index out of range is an invalid argument.
  int GetItemCount() const;
  CLibraryItem* GetItem(int index) const;
  // Keeps the entries whose name holds the text, ignoring the case of A to Z.
  void SetFilter(const CString& text);
  int FindItemIndex(const CString& id) const;
  CLibraryItem* FindItem(const CString& id) const;
  void CollectItemIds(const CArray<int, int>& positions, CStringArray& ids) const;
  // Takes an item holding a full-size picture and a drawing, gives it a new identifier and
  // its thumbnail, and appends it; the library's next save writes it.
  void AddItem(CLibraryItem* item);
  // Deletes the folders of the items still listed, and the items; others are skipped.
  void DeleteItems(const CStringArray& ids);
  // Writes what changed since it was read: new items whole or not at all, renamed items'
  // names. Only a library folder is written, never a container.
  void Save();
  // Deletes the library under its lock.
  void Release();
  void SaveLocked();

  // Takes the item at the grid position out for a drag: a fresh item of the same folder and
  // identifier, which has read only its name, takes its place. The caller owns the result.
  CLibraryItem* HandOutItem(int index);

  // Asked between folders and items while opening: true ends the opening early.
  std::function<bool()> m_shouldStop;
  // The item folders the last opening could not read (left out).
  CStringArray m_unreadableFolders;

  CArray<CLibraryItem*, CLibraryItem*> m_items;
  CString m_strFilter;
  CArray<int, int> m_filtered;
  CMutex m_lock;
  CString m_strPath;  // UTF-8
  int m_bLoaded = 0;

 private:
  struct Visited;
  void OpenFolder(const CString& path, int depth, Visited& visited);
  void LoadLibraryFolder(const CString& path);
};
