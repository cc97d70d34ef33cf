#pragma once
// The library palette's grid of items: thumbnails with their names, of one library or of
// every library below a container folder. A folder is read on a loader thread while the grid
// shows "Loading..."; pressing an item selects it and drags it out; a drawing's selection
// dropped here becomes a new item.

#include <atomic>
#include <list>
#include <unordered_map>

#include "libraries/LibraryDragDrop.h"
#include "libraries/ListEditBox.h"
#include "platform/afx/SyncObjects.h"
#include "platform/afx/View.h"
#include "platform/afx/WinThread.h"
#include "platform/gdi/GdiObject.h"

class CLibrary;
class CLibraryDoc;
class CLibraryFooter;
class CLibraryItem;

constexpr UINT_PTR kLoadingTimer = 123;
constexpr int kLibraryLabelHeight = 20;
// Decoded thumbnails kept by default; the least recently drawn go first beyond it.
constexpr std::size_t kDefaultThumbnailBudget = 64u << 20;

// The in-place name editor: Enter stores the name, Escape keeps the old one.
class CLibraryNameEdit : public CListEditBox {
 public:
  bool m_bCancelled = false;

 protected:
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()
};

class CLibraryListView : public CScrollView, public drop_target {
  DECLARE_DYNCREATE(CLibraryListView)
 public:
  CLibraryListView();
  ~CLibraryListView() override;

  // Shows another folder: the grid empties and the loader reads it. Never waits for a load
  // that runs; the last path asked for is the one shown.
  virtual void SetLibraryPath(const CString& path);
  virtual BOOL HasLibrary() const;
  // A load of this folder that runs reads it again from the start (something was written
  // into it meanwhile).
  void RestartLoadOf(const CString& path);
  // The grid's answers for a drag over it: none during its own drag and for file lists;
  // a copy of an item over a library (not a container).
  DROPEFFECT DragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT DragOver(COleDataObject* data, DWORD keyState, CPoint point) override;

  void StartRename();
  void CommitRename();
  void Layout();
  void SetCellSizeFraction(double fraction, bool redraw);
  int GetSingleSelection() const;
  bool IsSelected(int position) const;
  // The shown library once loaded, else null (the user-interface thread's view of it).
  CLibrary* LoadedLibrary() const;
  bool IsLoading() const { return m_bLoading; }
  // Waits for the loader (tests and the window's end).
  void WaitForLoader();
  void SetThumbnailBudget(std::size_t bytes) { m_thumbnailBudget = bytes; }
  std::size_t DecodedThumbnailBytes() const { return m_decodedBytes; }

  void OnDraw(CDC*) override {}

  CSize m_smallestCell{89, 43};
  CSize m_largestCell{267, 130};
  CSize m_cellSize{89, 43};
  CArray<int, int> m_selection;
  int m_nAnchor = -1;
  CString m_strPendingPath;
  CLibrary* m_pLibrary = nullptr;  // owned
  CWnd* m_pFooter = nullptr;  // the palette's footer: its search box and item count
  CLibraryNameEdit m_editor;
  CLibraryDragDrop m_dragDrop;
  CFont m_font;
  CMutex m_lock;
  std::atomic<bool> m_bLoading{false};
  bool m_bLaidOut = false;
  bool m_bCommitting = false;
  bool m_bTreeHadFocus = false;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  afx_msg LRESULT OnDropLibraryItem(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFooterChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInplaceEditEnd(WPARAM wParam, LPARAM lParam);
  afx_msg void OnRenameItem();
  afx_msg void OnUpdateRenameItem(CCmdUI* cmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  static UINT LoaderProc(LPVOID view);
  void RunLoader();
  void ShowLoadProblems();
  CLibraryDoc* LibraryDocument() const;
  void EnableTree(bool enable);
  int PositionAt(CPoint content, bool* onLabel) const;
  void PaintItems(CDC& dc, const CRect& client);
  // Keeps the decoded pictures within the budget after a paint.
  void NoteDrawn(CLibraryItem* item);
  void TrimThumbnails();
  void ForgetThumbnailBookkeeping();
  void ReportItemError(const CString& item, const char* reason);

  CWinThread* m_pLoader = nullptr;
  std::atomic<unsigned> m_nRequest{0};
  std::atomic<bool> m_bClosing{false};
  CStringArray m_unreadable;  // of the last load, shown after it
  // Least recently drawn first.
  std::list<CLibraryItem*> m_drawnOrder;
  std::unordered_map<CLibraryItem*, std::list<CLibraryItem*>::iterator> m_drawnAt;
  std::size_t m_decodedBytes = 0;
  std::size_t m_thumbnailBudget = kDefaultThumbnailBudget;
};
