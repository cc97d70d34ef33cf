#pragma once
// CRecentFileList: the most recently used files, newest first, kept in the profile (section
// "Recent File List", entries "File1"...) and shown as numbered items in a menu.

#include <vector>

#include "platform/afx/Forward.h"
#include "platform/base/String.h"

class CRecentFileList {
 public:
  CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength = 30);
  virtual ~CRecentFileList() = default;

  int GetSize() const { return m_nSize; }
  CString& operator[](int index) { return m_names[static_cast<size_t>(index)]; }
  // Puts the path first (once) and writes the list at once.
  virtual void Add(LPCTSTR path);
  virtual void Remove(int index);
  // The text a menu shows for an entry: the file name, or the path shortened with "...".
  virtual BOOL GetDisplayName(CString& name, int index, LPCTSTR currentFolder, int currentFolderLength,
                              BOOL atLeastName = TRUE) const;
  // Replaces the menu's recent-file placeholder with the numbered entries ("&1 name"), or
  // shows the placeholder disabled when the list is empty.
  virtual void UpdateMenu(CCmdUI* cmdUI);
  virtual void ReadList();
  virtual void WriteList();

  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;
  int m_nSize;
  int m_nMaxDisplayLength;
  CString m_strOriginal;

 private:
  std::vector<CString> m_names;
};
