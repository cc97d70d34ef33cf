#pragma once
// The class library's print preview: CPreviewView shows a view's pages in the view's frame
// (one or two at a time, fitted to the window, or zoomed and scrolled), drawing each page as
// the view prints it: the page is recorded on the printer's context and played onto the
// screen. The preview's toolbar (template AFX_IDD_PREVIEW_TOOLBAR) has Print, Next Page,
// Prev Page, One/Two Page, Zoom In, Zoom Out and Close; Page Down, Page Up and Escape are
// its keys for the next page, the previous one and closing.

#include <memory>

#include "platform/afx/Forward.h"
#include "platform/afx/View.h"
#include "platform/gdi/DC.h"

// What a preview changes in the frame it takes over, to give it back.
struct CPrintPreviewState {
  CPrintPreviewState();
  UINT nIDMainPane;  // the pane hidden while the preview shows
  HMENU hMenu = nullptr;
  DWORD dwStates;    // bars shown: bit n for the bar of id AFX_IDW_CONTROLBAR_FIRST + n
  CView* pViewActiveOld = nullptr;
  BOOL (*lpfnCloseProc)(CFrameWnd* frame);  // what closing the frame does meanwhile
  HACCEL hAccelTable = nullptr;
};

// The preview's keys: Page Down, Page Up and Escape.
HACCEL AfxPreviewAccelerators();

class CPreviewView : public CScrollView {
  DECLARE_DYNCREATE(CPreviewView)
 public:
  enum ZoomState : UINT { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

  CPreviewView();
  ~CPreviewView() override;

  // Prepares printing `printView` (its OnPreparePrinting and OnBeginPrinting, on the printer's
  // context, the print info marked as a preview) and shows its first page; false when the
  // view's preparation fails.
  virtual BOOL SetPrintView(CView* printView);
  // The first page shown, held within the view's page range.
  void SetCurrentPage(UINT page, BOOL clearRatios);
  UINT GetCurrentPage() const { return m_nCurrentPage; }
  // How many pages show side by side (1 or 2; 1 while zoomed).
  UINT GetPagesShown() const { return m_nPages; }
  UINT GetZoomState() const { return m_nZoomState; }
  // Where the page at `index` among those shown lies, in the scrolled area (empty before the
  // first paint places it).
  CRect GetPageRect(UINT index) const;
  CDialogBar* GetToolBar() const { return m_pToolBar; }

  void OnDraw(CDC* dc) override;
  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

  afx_msg void OnPreviewClose();

 protected:
  // Tells the main window's status bar which pages show ("Page %u", "Pages %u-%u").
  virtual void OnDisplayPageNumber(UINT page, UINT pagesDisplayed);

  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();
  afx_msg void OnNumPageChange();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnPreviewPrint();
  afx_msg void OnUpdateNextPage(CCmdUI* cmdUI);
  afx_msg void OnUpdatePrevPage(CCmdUI* cmdUI);
  afx_msg void OnUpdateNumPageChange(CCmdUI* cmdUI);
  afx_msg void OnUpdateZoomIn(CCmdUI* cmdUI);
  afx_msg void OnUpdateZoomOut(CCmdUI* cmdUI);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnDestroy();

  CView* m_pOrigView = nullptr;   // the view whose OnEndPrintPreview ends the preview
  CView* m_pPrintView = nullptr;  // the view printed
  HWND m_hPrintView = nullptr;
  std::unique_ptr<CPrintInfo> m_pPreviewInfo;
  CPrintPreviewState* m_pPreviewState = nullptr;  // owned
  CDialogBar* m_pToolBar = nullptr;               // deletes itself
  CDC m_dcPrint;                                  // the printer's context (the print info's)
  BOOL m_bPrintingBegun = FALSE;                  // OnBeginPrinting ran: OnEndPrinting is due
  BOOL m_bEnded = FALSE;

  DECLARE_MESSAGE_MAP()

 private:
  struct PageInfo {
    CSize sizeUnscaled;      // the sheet on the screen at its true size
    CSize sizeScaleRatio;    // shown size = true size * cx / cy; cx 0 until placed
    CSize sizeZoomOutRatio;  // the ratio that fits the window
    CSize sizeScaled;
    CRect rectScreen;        // the page's frame, in the scrolled area
  };
  static constexpr UINT kMaxPages = 2;
  static constexpr UINT kCenterPage = 0xFFFF;

  void TrueClientSize(CSize& client, CSize& bars) const;
  CSize CalcPageDisplaySize();
  static CSize CalcScaleRatio(CSize screen, CSize actual);
  void PositionPage(UINT index);
  void SetScaledSize(UINT index);
  void SetZoomState(UINT state, UINT index, CPoint point);
  void DoZoom(UINT index, CPoint point);
  bool FindPageRect(CPoint& point, UINT& index);
  void CenterOnPoint(CPoint centre);
  // Zoomed out, the vertical bar chooses the page when the range is known.
  void UpdatePageBar();
  void ClearRatios();
  // The first page, from the view's range.
  UINT MinPage() const;
  UINT MaxPage() const;

  UINT m_nZoomState = ZOOM_OUT;
  UINT m_nPages = 1;
  UINT m_nZoomOutPages = 1;
  UINT m_nCurrentPage = 1;
  PageInfo m_pageInfo[kMaxPages];
  CSize m_sheetOnScreen;  // the sheet's true size in screen pixels
  int m_secondPageOffset = 0;

  friend class CView;
  friend BOOL AfxPreviewCloseProc(CFrameWnd* frame);
};
