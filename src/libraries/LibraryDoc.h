#pragma once
// The document of the library palette: the library folders the user opened, kept in
// "Library.txt" in the settings folder one path a line, and the one chosen in the palette's
// tree. It stores nothing through archives.

#include "platform/afx/Document.h"
#include "platform/base/String.h"
#include "platform/files/Collections.h"
#include "platform/win/Controls.h"

class CWnd;

// Sent to every view after a library left the list: the tree rebuilds itself.
constexpr LPARAM HINT_LIBRARY_LIST_CHANGED = 20180328;

inline constexpr const char kLibraryListFile[] = "Library.txt";

class CLibraryDoc : public CDocument {
  DECLARE_DYNCREATE(CLibraryDoc)

 public:
  CLibraryDoc() = default;

  void Serialize(CArchive& ar) override;

  // "<settings>/Ferrowick" and "<shared data>/Ferrowick/Library", made when missing; empty
  // when the system has no such folder (no home folder), and then nothing is read or written.
  static CString GetAppDataFolder();
  static CString GetDefaultLibraryPath();

  // The listed folders that still exist, in their order; lines of other folders are dropped.
  void ReadLibraryList();
  // Replaces "Library.txt" through a temporary file; a failure throws CFileException.
  void WriteLibraryList();
  // Lists a folder (a library folder is made, with its items folder, when missing) and writes
  // the list; a folder listed already changes nothing. A path holding a line break, or a
  // folder that cannot be made, throws CLibraryError with the reason and changes nothing.
  void AddLibrary(const CString& path);
  int GetLibraryCount() const { return static_cast<int>(m_libraries.GetSize()); }
  // Below 0 the default library; at or beyond the count an invalid argument.
  CString GetLibraryPath(int index) const;
  CString GetLibraryDisplayName(int index) const;
  void SetSelectedLibrary(int index) { m_nSelectedLibrary = index; }
  // Takes the chosen entry off the list (the folder stays), writes the list and tells the
  // views; the default library is chosen afterwards.
  void RemoveSelectedLibrary();

  CStringArray m_libraries;     // UTF-8, without trailing "/"
  CStringArray m_shownFolders;  // the folders the tree shows
  int m_nSelectedLibrary = -1;  // -1: the default library
  CArray<HTREEITEM, HTREEITEM> m_libraryTreeItems;
  CArray<HTREEITEM, HTREEITEM> m_folderTreeItems;
  CWnd* m_pTreeWnd = nullptr;

 private:
  static CString ListFilePath();
};
