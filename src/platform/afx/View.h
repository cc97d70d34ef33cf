#pragma once
// CView: a child window of a frame that shows a document. It paints through OnDraw, learns
// of changes through OnUpdate, and is routed commands before its document.

#include "platform/afx/CreateContext.h"
#include "platform/afx/Forward.h"
#include "platform/afx/Wnd.h"

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }
  virtual BOOL IsSelected(const CObject*) const { return FALSE; }

  virtual void OnInitialUpdate();  // first shown: OnUpdate(nullptr, 0, nullptr)
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual BOOL OnPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
  // The print loop's command, for views to map: print (ID_FILE_PRINT, with the dialog) and
  // print direct (ID_FILE_PRINT_DIRECT, to the application's printer or, from the command
  // line's print-to, the one named).
  afx_msg void OnFilePrint();
  // The print preview's command (ID_FILE_PRINT_PREVIEW): the pages in the view's frame, with
  // the preview's toolbar, until it is closed or printed from.
  afx_msg void OnFilePrintPreview();
  // Takes the frame over with a preview of `printView` (a view of the preview class, a toolbar
  // from the template); false when it could not start, when OnEndPrintPreview is not called.
  BOOL DoPrintPreview(UINT toolbarTemplate, CView* printView, CRuntimeClass* previewViewClass, CPrintPreviewState* state);
  // The preview closes: the printing ends, the frame gets its view back, the preview goes.
  virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view);
  // The print dialog, or for direct printing and previews the application's printer; false
  // when cancelled or when there is no printer.
  BOOL DoPreparePrinting(CPrintInfo* info);
  virtual BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll = TRUE);
  virtual BOOL OnScrollBy(CSize size, BOOL doScroll = TRUE);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override;  // views are made by frames and delete themselves

  // Called by frames when the active view changes or the frame activates.
  virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
  virtual void OnActivateFrame(UINT state, CFrameWnd* frame);
  // The document tells of a change; the default repaints the whole view.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);

 protected:
  CView();
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd* desktopWnd, UINT hitTest, UINT message);
  afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

  CDocument* m_pDocument = nullptr;
  friend class CDocument;
  DECLARE_MESSAGE_MAP()
};

// A view with a scrolled area: SetScrollSizes sets the total, page and line sizes (MM_TEXT
// pixels), the window's scroll bars move the viewport origin.
class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 public:
  static const SIZE sizeDefault;
  void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault, const SIZE& line = sizeDefault);
  CPoint GetScrollPosition() const;
  CPoint GetDeviceScrollPosition() const;
  CSize GetTotalSize() const { return m_totalLog; }
  void GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const;
  void ScrollToPosition(POINT position);
  // Makes the parent frame just big enough for the whole scrolled area.
  void ResizeParentToFit(BOOL shrinkOnly = TRUE);

  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
  BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll = TRUE) override;
  BOOL OnScrollBy(CSize size, BOOL doScroll = TRUE) override;

 protected:
  CScrollView();
  void UpdateBars();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

  int m_nMapMode = 0;
  CSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
  DECLARE_MESSAGE_MAP()
};
