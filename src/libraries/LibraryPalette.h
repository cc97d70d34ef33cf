#pragma once
// The floating library palette: its frame (New and Open Library, Rename Item), the top-level
// view with its size grip, the split pane of the folder tree over the item grid, and the
// footer with the thumbnail-size slider, the search box, the menu button and the item count.
// Also the empty frame and view of the layers document, which is opened hidden and never shown.

#include "libraries/LibraryDragDrop.h"
#include "mainwindow/CustomMiniFrameWnd.h"
#include "mainwindow/SearchBox.h"
#include "platform/afx/Controls.h"
#include "platform/afx/DialogBars.h"
#include "platform/afx/Menu.h"
#include "platform/afx/Splitter.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/CommonDialogs.h"

class CLibraryDoc;
class CLibraryListView;
class CLibraryMainView;

// The footer's place for its controls at a client size (the menu button keeps its place).
struct LibraryFooterLayout {
  CRect smallMark, largeMark, slider, search, count;
};
LibraryFooterLayout LayoutLibraryFooter(const CRect& client, CSize smallMark, CSize largeMark);
// The footer's height at a screen resolution, in pixels.
int LibraryFooterHeight(int dotsPerInch);
// What a typed library name may not be on this file system: empty, "." or "..", holding "/"
// or a zero, more than 255 bytes with the suffix. The name with its suffix when it may be.
bool LibraryFolderNameAllowed(const CString& typed, CString& withSuffix);

class CLibraryFooter : public CFormView {
  DECLARE_DYNCREATE(CLibraryFooter)
 public:
  CLibraryFooter();
  void OnInitialUpdate() override;
  void OnMenuButton();

  CMenu m_menu;
  CMenu* m_pPopup = nullptr;
  DWORD m_dwMenuClosedAt = 0;
  CWnd* m_pPartner = nullptr;
  CBitmap m_normalImage, m_openImage;
  CBitmap m_smallMark, m_largeMark;
  CSearchBox m_search;
  bool m_bMenuOpen = false;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnMenuButtonClicked();
  afx_msg void OnSearchChanged();
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnLibraryCommand(UINT id);
  DECLARE_MESSAGE_MAP()
};

class CLibraryFrame : public CCustomMiniFrameWnd {
  DECLARE_DYNCREATE(CLibraryFrame)
 public:
  CLibraryFrame();
  BOOL LoadFrame(UINT idResource, DWORD style = 0, CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  void OnNewLibrary();
  void OnOpenLibrary();
  void OnRenameItem();
  // A typed name is taken when no folder or file of that name is there yet (after the
  // suffix) and the file system can take it; otherwise the user is told why.
  bool ValidateNewLibraryName(const CString& typed);
  static int BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);
  CLibraryDoc* LibraryDocument() const;

  bool m_bOpenMode = false;
  CString m_strNewLibraryPath;
  CString m_strPickerSelection;
  CLibraryListView* m_pItemGrid = nullptr;
  CLibraryMainView* m_pMainView = nullptr;
  CWnd* m_pOwnerFrame = nullptr;
  CString m_strPickerTitle;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnClose();
  afx_msg LRESULT OnPaletteResize(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridCreated(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLibraryCommand(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  // Runs the folder picker; the chosen folder in UTF-8, empty when cancelled.
  CString RunPicker(UINT titleId, UINT flags);
  void AddLibraryAt(CLibraryDoc* doc, const CString& path);
  void ShowStorageError(const char* reason);
};

class CLibraryMainView : public CView {
  DECLARE_DYNCREATE(CLibraryMainView)
 public:
  CLibraryMainView() = default;
  void OnDraw(CDC* dc) override;

  CWnd* m_pPane = nullptr;  // the split view, a view that deletes itself
  CPoint m_pressPoint;
  CSize m_frameSizeAtPress;
  DWORD m_lastResize = 0;
  bool m_bDragging = false;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CRect GripRect() const;
  void PostResize(CPoint point, bool always);
};

class CSplitterWndEx2 : public CSplitterWndEx {
  DECLARE_DYNAMIC(CSplitterWndEx2)
 public:
  CSplitterWndEx2() = default;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()
};

class CLibrarySplitView : public CSplitView {
  DECLARE_DYNCREATE(CLibrarySplitView)
 public:
  CLibrarySplitView() = default;
  void OnDraw(CDC* dc) override;

  int m_nFooterHeight96 = 60;
  int m_nFooterHeight = 60;
  CLibraryFooter* m_pFooter = nullptr;
  CSplitterWndEx2* m_pSplitter = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()
};

class CLibraryTreeView : public CTreeView, public drop_target {
  DECLARE_DYNCREATE(CLibraryTreeView)
 public:
  CLibraryTreeView() = default;

  virtual void AddSubfolders(HTREEITEM node, const CString& path);
  virtual void RebuildTree();
  virtual void SelectTreeItem(HTREEITEM node);
  DROPEFFECT DragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT DragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  CLibraryDoc* LibraryDocument() const;
  CLibraryListView* ItemGrid() const;

  HTREEITEM m_hDropNode = nullptr;
  HTREEITEM m_hRootNode = nullptr;
  bool m_bDragSelecting = false;
  CLibraryDropTarget m_dropTarget;
  CImageList m_images;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSelChanged(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnDropLibraryItem(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

 private:
  HTREEITEM InsertNode(const CString& utf8Text, HTREEITEM parent, int image, int selectedImage);
  int FolderIndexOf(HTREEITEM node) const;
  void ReportError(const CString& item, const char* reason);
};

// The layers document's frame and view: registered, opened hidden, never shown.
class CLayerFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CLayerFrame)
 public:
  CLayerFrame() = default;
};

class CLayerMainView : public CView {
  DECLARE_DYNCREATE(CLayerMainView)
 public:
  CLayerMainView() = default;
  void OnDraw(CDC*) override {}
};
