// The print preview: CView's part (starting and ending it) and CPreviewView, which lays the
// pages out, records each page shown on the printer's context and plays it onto the screen.

#include "platform/afx/PreviewView.h"

#include <algorithm>

#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/DialogBars.h"
#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/PrintDialog.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/gdi/DcRecord.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/print/PrintApi.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowStyles.h"
#include "resources/PlatformIds.h"

IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)

namespace {

constexpr int kMargin = 8;  // round the pages and between them

CString Text(UINT id, const char* fallback) {
  const char* s = AfxFindString(id);
  return s ? s : fallback;
}

// The preview's toolbar as the platform has it, for programs that bring none of their own.
const DIALOG_RESOURCE* PreviewToolbarTemplate() {
  if (const DIALOG_RESOURCE* own = AfxFindDialog(MAKEINTRESOURCE(AFX_IDD_PREVIEW_TOOLBAR))) return own;
  constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  static const DIALOG_RESOURCE_ITEM items[] = {
      {"Button", "&Print...", AFX_ID_PREVIEW_PRINT, kButton, 0, 2, 2, 44, 12},
      {"Button", "&Next Page", AFX_ID_PREVIEW_NEXT, kButton, 0, 48, 2, 44, 12},
      {"Button", "Pre&v Page", AFX_ID_PREVIEW_PREV, kButton, 0, 94, 2, 44, 12},
      {"Button", "", AFX_ID_PREVIEW_NUMPAGE, kButton, 0, 140, 2, 44, 12},
      {"Button", "Zoom &In", AFX_ID_PREVIEW_ZOOMIN, kButton, 0, 186, 2, 44, 12},
      {"Button", "Zoom &Out", AFX_ID_PREVIEW_ZOOMOUT, kButton, 0, 232, 2, 44, 12},
      {"Button", "&Close", AFX_ID_PREVIEW_CLOSE, kButton, 0, 278, 2, 44, 12},
  };
  static const DIALOG_RESOURCE resource{WS_CHILD | DS_SETFONT, 0, 0, 0, 392, 16, "", "MS Shell Dlg", 8, items,
                                        static_cast<int>(std::size(items))};
  AfxRegisterDialog(LANG_ENGLISH_US, AFX_IDD_PREVIEW_TOOLBAR, resource);
  return AfxFindDialog(MAKEINTRESOURCE(AFX_IDD_PREVIEW_TOOLBAR));
}

int ScreenPixelsPerInch(int index) {
  HDC screen = ::CreateCompatibleDC(nullptr);
  const int ppi = ::GetDeviceCaps(screen, index);
  ::DeleteDC(screen);
  return ppi > 0 ? ppi : 96;
}

}  // namespace

BOOL AfxPreviewCloseProc(CFrameWnd* frame) {
  if (auto* view = DYNAMIC_DOWNCAST(CPreviewView, frame->GetDlgItem(AFX_IDW_PANE_FIRST))) view->OnPreviewClose();
  return FALSE;
}

CPrintPreviewState::CPrintPreviewState()
    : nIDMainPane(AFX_IDW_PANE_FIRST),
      dwStates(1u << (AFX_IDW_STATUS_BAR - AFX_IDW_CONTROLBAR_FIRST)),  // the status bar stays
      lpfnCloseProc(AfxPreviewCloseProc) {}

HACCEL AfxPreviewAccelerators() {
  static const ACCEL keys[] = {
      {FVIRTKEY | FNOINVERT, VK_NEXT, static_cast<WORD>(AFX_ID_PREVIEW_NEXT)},
      {FVIRTKEY | FNOINVERT, VK_PRIOR, static_cast<WORD>(AFX_ID_PREVIEW_PREV)},
      {FVIRTKEY | FNOINVERT, VK_ESCAPE, static_cast<WORD>(AFX_ID_PREVIEW_CLOSE)},
  };
  static HACCEL table = ::CreateAcceleratorTable(keys, static_cast<int>(std::size(keys)));
  return table;
}

// ---- CView's part ---------------------------------------------------------------------------

void CView::OnFilePrintPreview() {
  auto* state = new CPrintPreviewState;
  // Once the preview has started, it owns the state and ends through OnEndPrintPreview.
  if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), state)) {
    AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    delete state;
  }
}

BOOL CView::DoPrintPreview(UINT toolbarTemplate, CView* printView, CRuntimeClass* previewViewClass,
                           CPrintPreviewState* state) {
  if (!printView || !previewViewClass || !state) return FALSE;
  CFrameWnd* parent = printView->GetParentFrame();
  if (!parent || parent->IsIconic()) parent = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
  if (!parent) return FALSE;
  auto* view = dynamic_cast<CPreviewView*>(previewViewClass->CreateObject());
  if (!view) return FALSE;
  if (toolbarTemplate == AFX_IDD_PREVIEW_TOOLBAR) PreviewToolbarTemplate();

  parent->OnSetPreviewMode(TRUE, state);
  view->m_pPreviewState = state;
  auto* toolbar = new CDialogBar;
  if (!toolbar->Create(parent, MAKEINTRESOURCE(toolbarTemplate), CBRS_TOP | WS_VISIBLE, AFX_IDW_PREVIEW_BAR)) {
    parent->OnSetPreviewMode(FALSE, state);
    delete toolbar;
    view->m_pPreviewState = nullptr;  // the caller's still
    delete view;
    return FALSE;
  }
  toolbar->m_bAutoDelete = TRUE;
  view->m_pToolBar = toolbar;
  view->m_pOrigView = this;

  CCreateContext context;
  context.m_pCurrentFrame = parent;
  context.m_pCurrentDoc = GetDocument();
  context.m_pLastView = this;
  state->pViewActiveOld = parent->GetActiveView();
  // A view that fails to be made deletes itself.
  const DWORD style = WS_CHILD | WS_VISIBLE | ((parent->GetExStyle() & WS_EX_CLIENTEDGE) ? 0 : WS_BORDER);
  if (!view->Create(nullptr, nullptr, style, CRect(0, 0, 0, 0), parent, AFX_IDW_PANE_FIRST, &context)) {
    toolbar->DestroyWindow();
    parent->OnSetPreviewMode(FALSE, state);
    parent->RecalcLayout();
    return FALSE;
  }
  if (CFrameWnd* active = parent->GetActiveFrame())
    if (CView* activeView = active->GetActiveView()) activeView->OnActivateView(FALSE, activeView, activeView);

  if (!view->SetPrintView(printView)) {
    view->OnPreviewClose();
    return TRUE;  // ended through OnEndPrintPreview
  }
  parent->SetActiveView(view);
  toolbar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
  parent->RecalcLayout();
  parent->UpdateWindow();
  return TRUE;
}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView* view) {
  if (view->m_pPrintView && view->m_bPrintingBegun) {
    view->m_bPrintingBegun = FALSE;
    view->m_pPrintView->OnEndPrinting(dc, info);
  }
  CFrameWnd* parent = view->GetParentFrame();
  if (!parent) {
    view->DestroyWindow();
    return;
  }
  parent->OnSetPreviewMode(FALSE, view->m_pPreviewState);
  parent->SetActiveView(view->m_pPreviewState->pViewActiveOld);
  if (parent != GetParentFrame()) OnActivateView(TRUE, this, this);
  view->DestroyWindow();  // the view and its state go
  parent->RecalcLayout();
  // The status bar that showed the pages (the main window's) says ready again.
  parent->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  if (CWnd* main = AfxGetMainWnd(); main && main != parent && ::IsWindow(main->m_hWnd))
    main->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  parent->UpdateWindow();
}

// ---- CPreviewView ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
  ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
  ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
  ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView() {
  m_dcPrint.Detach();  // the print info deletes the printer's context
  m_pPreviewInfo.reset();
  delete m_pPreviewState;
}

BOOL CPreviewView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                                     reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
  return CScrollView::PreCreateWindow(cs);
}

void CPreviewView::OnDestroy() {
  // Going with its frame before it was closed: the printing still ends, while the view printed
  // is there, and the frame closes as it normally would.
  if (!m_bEnded) {
    if (m_bPrintingBegun && m_pPrintView && ::IsWindow(m_hPrintView) && CWnd::FromHandlePermanent(m_hPrintView) == m_pPrintView) {
      m_bPrintingBegun = FALSE;
      m_pPrintView->OnEndPrinting(&m_dcPrint, m_pPreviewInfo.get());
    }
    if (CFrameWnd* frame = GetParentFrame(); frame && m_pPreviewState && frame->m_lpfnCloseProc == m_pPreviewState->lpfnCloseProc)
      frame->m_lpfnCloseProc = nullptr;
  }
  CScrollView::OnDestroy();
}

UINT CPreviewView::MinPage() const { return m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1; }
UINT CPreviewView::MaxPage() const { return m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 1; }

BOOL CPreviewView::SetPrintView(CView* printView) {
  m_pPrintView = printView;
  m_hPrintView = printView ? printView->m_hWnd : nullptr;
  m_pPreviewInfo = std::make_unique<CPrintInfo>();
  m_pPreviewInfo->m_pPD->m_pd.Flags |= PD_PRINTSETUP;
  m_pPreviewInfo->m_pPD->m_pd.Flags &= ~PD_RETURNDC;
  m_pPreviewInfo->m_bPreview = TRUE;
  if (!printView || !printView->OnPreparePrinting(m_pPreviewInfo.get())) return FALSE;
  HDC printer = m_pPreviewInfo->m_pPD->m_pd.hDC;
  if (!printer || !m_dcPrint.Attach(printer)) return FALSE;
  m_dcPrint.m_bPrinting = TRUE;

  const int pristine = m_dcPrint.SaveDC();
  m_pPrintView->OnBeginPrinting(&m_dcPrint, m_pPreviewInfo.get());
  m_bPrintingBegun = TRUE;
  m_dcPrint.RestoreDC(pristine);

  // The sheet at its true size on the screen.
  SIZE sheet{};
  if (PlatformPrinterSheetSize(printer, &sheet)) {
    m_sheetOnScreen.cx = MulDiv(sheet.cx, ScreenPixelsPerInch(LOGPIXELSX), 254);
    m_sheetOnScreen.cy = MulDiv(sheet.cy, ScreenPixelsPerInch(LOGPIXELSY), 254);
  } else {
    m_sheetOnScreen.cx = MulDiv(m_dcPrint.GetDeviceCaps(PHYSICALWIDTH), ScreenPixelsPerInch(LOGPIXELSX),
                                std::max(1, m_dcPrint.GetDeviceCaps(LOGPIXELSX)));
    m_sheetOnScreen.cy = MulDiv(m_dcPrint.GetDeviceCaps(PHYSICALHEIGHT), ScreenPixelsPerInch(LOGPIXELSY),
                                std::max(1, m_dcPrint.GetDeviceCaps(LOGPIXELSY)));
  }
  m_sheetOnScreen.cx = std::max<LONG>(1, m_sheetOnScreen.cx);
  m_sheetOnScreen.cy = std::max<LONG>(1, m_sheetOnScreen.cy);

  m_nPages = std::clamp<UINT>(m_pPreviewInfo->m_nNumPreviewPages, 1, kMaxPages);
  m_nZoomOutPages = m_nPages;
  UpdatePageBar();
  SetCurrentPage(m_pPreviewInfo->m_nCurPage, TRUE);
  return TRUE;
}

void CPreviewView::UpdatePageBar() {
  const UINT minPage = MinPage(), maxPage = MaxPage();
  ShowScrollBar(SB_HORZ, FALSE);
  const bool known = maxPage < 0x8000 && maxPage > minPage;
  if (known) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, static_cast<int>(minPage),
                    static_cast<int>(maxPage), 0, static_cast<int>(m_nCurrentPage), 0};
    SetScrollInfo(SB_VERT, &info);
  }
  ShowScrollBar(SB_VERT, known);
}

void CPreviewView::ClearRatios() {
  for (PageInfo& page : m_pageInfo) page.sizeScaleRatio.cx = 0;
}

void CPreviewView::SetCurrentPage(UINT page, BOOL clearRatios) {
  m_nCurrentPage = std::clamp(page, MinPage(), std::max(MinPage(), MaxPage()));
  if (m_nZoomState == ZOOM_OUT && (GetStyle() & WS_VSCROLL)) SetScrollPos(SB_VERT, static_cast<int>(m_nCurrentPage));
  if (clearRatios) ClearRatios();
  Invalidate(TRUE);
}

CRect CPreviewView::GetPageRect(UINT index) const {
  if (index >= kMaxPages || m_pageInfo[index].sizeScaleRatio.cx == 0) return CRect();
  return m_pageInfo[index].rectScreen;
}

void CPreviewView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
  CScrollView::OnActivateView(activate, activateView, deactiveView);
  // Becoming active again (after a dialog), the toolbar shows the states at once.
  if (activate && m_pToolBar) m_pToolBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
}

// ---- layout ---------------------------------------------------------------------------------

void CPreviewView::TrueClientSize(CSize& client, CSize& bars) const {
  CRect r;
  GetClientRect(&r);
  client = r.Size();
  bars = CSize(ui::metrics::kScrollBar, ui::metrics::kScrollBar);
  if (GetStyle() & WS_VSCROLL) client.cx += bars.cx;
  if (GetStyle() & WS_HSCROLL) client.cy += bars.cy;
}

// The room a page has (the window less the margins, halved for two pages); sets where the
// second page begins.
CSize CPreviewView::CalcPageDisplaySize() {
  CSize window, bars;
  TrueClientSize(window, bars);
  if (m_nZoomState == ZOOM_OUT && MaxPage() != 0xFFFF && MaxPage() != MinPage()) window.cx -= bars.cx;
  m_secondPageOffset = (window.cx - kMargin) / 2;
  window.cx = m_nPages == 2 ? (window.cx - 3 * kMargin) / 2 : window.cx - 2 * kMargin;
  window.cy -= 2 * kMargin;
  return CSize(std::max<LONG>(1, window.cx), std::max<LONG>(1, window.cy));
}

// The ratio that fits `actual` into `screen`: by the height, unless the width then runs over.
CSize CPreviewView::CalcScaleRatio(CSize screen, CSize actual) {
  int num = screen.cy, den = actual.cy;
  if (MulDiv(actual.cx, num, den) > screen.cx) {
    num = screen.cx;
    den = actual.cx;
  }
  return CSize(num, std::max(1, den));
}

void CPreviewView::PositionPage(UINT index) {
  const CSize window = CalcPageDisplaySize();
  PageInfo& page = m_pageInfo[index];
  page.sizeUnscaled = m_sheetOnScreen;
  page.sizeZoomOutRatio = CalcScaleRatio(window, page.sizeUnscaled);
  SetScaledSize(index);
}

void CPreviewView::SetScaledSize(UINT index) {
  PageInfo& page = m_pageInfo[index];
  const CSize zoomOut = page.sizeZoomOutRatio;
  const CSize window = CalcPageDisplaySize();
  const bool paperLarger = zoomOut.cx < zoomOut.cy;  // the sheet is larger than the room
  CSize& ratio = page.sizeScaleRatio;
  switch (m_nZoomState) {
    case ZOOM_OUT:
      ratio = zoomOut;
      break;
    case ZOOM_MIDDLE:
      // Half way between fitting and the true size (or twice the fit, for a small sheet).
      ratio.cy = zoomOut.cy;
      ratio.cx = paperLarger ? (zoomOut.cx + zoomOut.cy) / 2 : (3 * zoomOut.cx - zoomOut.cy) / 2;
      break;
    default:
      ratio.cy = paperLarger ? 1 : zoomOut.cy;
      ratio.cx = paperLarger ? 1 : 2 * zoomOut.cx - zoomOut.cy;
      break;
  }
  ratio.cx = std::max<LONG>(1, ratio.cx);
  ratio.cy = std::max<LONG>(1, ratio.cy);
  page.sizeScaled.cx = std::max(1, MulDiv(page.sizeUnscaled.cx, ratio.cx, ratio.cy));
  page.sizeScaled.cy = std::max(1, MulDiv(page.sizeUnscaled.cy, ratio.cx, ratio.cy));
  CRect& rect = page.rectScreen;
  rect.SetRect(kMargin, kMargin, page.sizeScaled.cx + kMargin + 3, page.sizeScaled.cy + kMargin + 3);
  if (m_nZoomState == ZOOM_OUT) {
    rect.OffsetRect((window.cx - rect.Width()) / 2 - 1, (window.cy - rect.Height()) / 2 - 1);
    if (index == 1) rect.OffsetRect(m_secondPageOffset, 0);
  } else {
    SetScrollSizes(MM_TEXT, CSize(rect.Width() + 2 * kMargin, rect.Height() + 2 * kMargin), window);
  }
}

// ---- painting -------------------------------------------------------------------------------

BOOL CPreviewView::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_APPWORKSPACE));
  return TRUE;
}

void CPreviewView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  // Zoomed out, the vertical bar is the page number, no scrolling.
  if (m_nZoomState == ZOOM_OUT)
    CView::OnPrepareDC(dc, info);
  else
    CScrollView::OnPrepareDC(dc, info);
}

void CPreviewView::OnDraw(CDC* dc) {
  if (!m_pPrintView || !m_dcPrint.m_hDC || !m_pPreviewInfo) return;
  CPrintInfo& info = *m_pPreviewInfo;
  CPoint origin = dc->GetViewportOrg();
  CPen framePen(PS_SOLID, 2, ::GetSysColor(COLOR_WINDOWFRAME));
  CPen shadowPen(PS_SOLID, 3, ::GetSysColor(COLOR_BTNSHADOW));
  info.m_bContinuePrinting = TRUE;
  for (UINT index = 0; index < m_nPages; ++index) {
    const UINT pageNumber = m_nCurrentPage + index;
    const int pristine = m_dcPrint.SaveDC();
    info.m_nCurPage = pageNumber;
    if (pageNumber <= info.GetMaxPage()) m_pPrintView->OnPrepareDC(&m_dcPrint, &info);
    if (!info.m_bContinuePrinting || pageNumber > info.GetMaxPage()) {
      m_dcPrint.RestoreDC(pristine);
      // The view's pages end before this one: the page before is the last, and a first page
      // shown past the end moves back to it.
      if (pageNumber > info.GetMinPage() && info.GetMaxPage() > pageNumber - 1) {
        info.SetMaxPage(pageNumber - 1);
        UpdatePageBar();
      }
      if (index == 0 && m_nCurrentPage > info.GetMinPage()) SetCurrentPage(m_nCurrentPage - 1, TRUE);
      break;
    }
    info.m_rectDraw.SetRect(0, 0, m_dcPrint.GetDeviceCaps(HORZRES), m_dcPrint.GetDeviceCaps(VERTRES));
    m_dcPrint.DPtoLP(&info.m_rectDraw);

    PageInfo& page = m_pageInfo[index];
    if (page.sizeScaleRatio.cx == 0) {
      PositionPage(index);
      if (m_nZoomState != ZOOM_OUT) origin = -GetDeviceScrollPosition();
    }
    const CRect& rect = page.rectScreen;
    // The sheet: a frame with a shadow, white inside.
    dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetViewportOrg(origin);
    dc->SetWindowOrg(0, 0);
    dc->SelectStockObject(HOLLOW_BRUSH);
    dc->SelectObject(&framePen);
    dc->Rectangle(&rect);
    dc->SelectObject(&shadowPen);
    dc->MoveTo(rect.right + 1, rect.top + 3);
    dc->LineTo(rect.right + 1, rect.bottom + 1);
    dc->MoveTo(rect.left + 3, rect.bottom + 1);
    dc->LineTo(rect.right + 1, rect.bottom + 1);
    ::FillRect(dc->m_hDC, CRect(rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2),
               static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    dc->RestoreDC(-1);

    OnDisplayPageNumber(m_nCurrentPage, index + 1);

    // The page as the view prints it, recorded on the printer's context.
    DcRecord record;
    m_dcPrint.PlatformSetRecord(&record);
    PlatformRecordState(m_dcPrint.m_hDC);
    m_pPrintView->OnPrint(&m_dcPrint, &info);
    m_dcPrint.PlatformSetRecord(nullptr);
    const RECT printable{0, 0, m_dcPrint.GetDeviceCaps(HORZRES), m_dcPrint.GetDeviceCaps(VERTRES)};
    const double sx = static_cast<double>(page.sizeScaled.cx) / std::max(1, m_dcPrint.GetDeviceCaps(PHYSICALWIDTH));
    const double sy = static_cast<double>(page.sizeScaled.cy) / std::max(1, m_dcPrint.GetDeviceCaps(PHYSICALHEIGHT));
    PlatformShowRecord(dc->m_hDC, record, printable,
                       origin.x + rect.left + 1 + m_dcPrint.GetDeviceCaps(PHYSICALOFFSETX) * sx,
                       origin.y + rect.top + 1 + m_dcPrint.GetDeviceCaps(PHYSICALOFFSETY) * sy, sx, sy);
    m_dcPrint.RestoreDC(pristine);
  }
}

void CPreviewView::OnDisplayPageNumber(UINT page, UINT pagesDisplayed) {
  CWnd* main = AfxGetMainWnd();
  if (!main || !m_pPreviewInfo) return;
  const CString& desc = m_pPreviewInfo->m_strPageDesc;
  // "Page %u" for one page, "Pages %u-%u" for two.
  CString format = desc;
  const int newline = desc.Find('\n');
  if (pagesDisplayed == 1) {
    if (newline >= 0) format = desc.Left(newline);
  } else {
    format = newline >= 0 ? desc.Mid(newline + 1) : CString();
    if (const int end = format.Find('\n'); end >= 0) format = format.Left(end);
  }
  if (format.IsEmpty()) return;
  CString text;
  if (pagesDisplayed == 1) text.Format(format, page);
  else text.Format(format, page, page + pagesDisplayed - 1);
  main->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

// ---- commands -------------------------------------------------------------------------------

void CPreviewView::OnPreviewClose() {
  if (m_bEnded) return;
  m_bEnded = TRUE;
  if (m_pToolBar) {
    CDialogBar* toolbar = m_pToolBar;
    m_pToolBar = nullptr;
    toolbar->DestroyWindow();
  }
  if (m_pPreviewInfo) m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
  CPrintInfo fallback;
  CView* orig = m_pOrigView ? m_pOrigView : m_pPrintView;
  if (orig) orig->OnEndPrintPreview(&m_dcPrint, m_pPreviewInfo ? m_pPreviewInfo.get() : &fallback, CPoint(0, 0), this);
  else DestroyWindow();
}

void CPreviewView::OnPreviewPrint() {
  OnPreviewClose();  // this view is gone
  // Printing starts as the print command does, through the main window.
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnNextPage() { SetCurrentPage(m_nCurrentPage + 1, TRUE); }

void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage > MinPage()) SetCurrentPage(m_nCurrentPage - 1, TRUE);
}

void CPreviewView::OnNumPageChange() {
  m_nPages = m_nPages == 1 ? kMaxPages : 1;
  if (CWinApp* app = AfxGetApp()) app->m_nNumPreviewPages = m_nPages;
  m_nZoomOutPages = m_nPages;
  SetCurrentPage(m_nCurrentPage, TRUE);
}

void CPreviewView::OnZoomIn() {
  if (m_nZoomState != ZOOM_IN) SetZoomState(m_nZoomState + 1, kCenterPage, CPoint(0, 0));
}

void CPreviewView::OnZoomOut() {
  if (m_nZoomState != ZOOM_OUT) SetZoomState(m_nZoomState - 1, kCenterPage, CPoint(0, 0));
}

void CPreviewView::OnUpdateNextPage(CCmdUI* cmdUI) {
  cmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nCurrentPage + m_nPages - 1 < MaxPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* cmdUI) {
  cmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nCurrentPage > MinPage());
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* cmdUI) {
  // The button says what it changes to.
  const UINT pages = m_nZoomState == ZOOM_OUT ? m_nPages : m_nZoomOutPages;
  cmdUI->SetText(pages == 1 ? Text(AFX_IDS_TWOPAGE, "&Two Page") : Text(AFX_IDS_ONEPAGE, "&One Page"));
  cmdUI->Enable(m_nZoomState == ZOOM_OUT && (MaxPage() > 1 || m_nPages > 1));
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* cmdUI) { cmdUI->Enable(m_nZoomState != ZOOM_IN); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* cmdUI) { cmdUI->Enable(m_nZoomState != ZOOM_OUT); }

// ---- zoom -----------------------------------------------------------------------------------

void CPreviewView::SetZoomState(UINT state, UINT index, CPoint point) {
  if (m_nZoomState == state) return;
  m_nZoomState = state;
  DoZoom(index, point);
}

void CPreviewView::DoZoom(UINT index, CPoint point) {
  if (m_nZoomState == ZOOM_OUT) {
    m_nPages = m_nZoomOutPages;
    UpdatePageBar();
    SetCurrentPage(m_nCurrentPage, TRUE);
    return;
  }
  // One page, the one clicked (or the first), scrolled so the point clicked is in the middle.
  if (index == kCenterPage) {
    index = 0;
    point = CPoint(m_sheetOnScreen.cx / 2, m_sheetOnScreen.cy / 2);
  }
  index = std::min(index, kMaxPages - 1);
  m_nPages = 1;
  if (m_pageInfo[index].sizeScaleRatio.cx == 0) PositionPage(index);
  m_pageInfo[0].sizeZoomOutRatio = m_pageInfo[index].sizeZoomOutRatio;
  m_pageInfo[0].sizeUnscaled = m_pageInfo[index].sizeUnscaled;
  SetCurrentPage(m_nCurrentPage + index, FALSE);
  SetScrollPos(SB_VERT, 0, FALSE);
  SetScaledSize(0);
  const CSize ratio = m_pageInfo[0].sizeScaleRatio;
  point.x = MulDiv(point.x, ratio.cx, ratio.cy);
  point.y = MulDiv(point.y, ratio.cx, ratio.cy);
  point += m_pageInfo[0].rectScreen.TopLeft();
  CenterOnPoint(point);
}

// The page under a client point, and the point on that page at its true size.
bool CPreviewView::FindPageRect(CPoint& point, UINT& index) {
  if (m_nZoomState != ZOOM_OUT) point += GetDeviceScrollPosition();
  for (index = 0; index < m_nPages; ++index) {
    const PageInfo& page = m_pageInfo[index];
    if (page.sizeScaleRatio.cx == 0 || !page.rectScreen.PtInRect(point)) continue;
    point -= page.rectScreen.TopLeft();
    point.x = MulDiv(point.x, page.sizeScaleRatio.cy, page.sizeScaleRatio.cx);
    point.y = MulDiv(point.y, page.sizeScaleRatio.cy, page.sizeScaleRatio.cx);
    return true;
  }
  return false;
}

void CPreviewView::CenterOnPoint(CPoint centre) {
  CRect client;
  GetClientRect(&client);
  const CPoint middle = client.CenterPoint();
  ScrollToPosition(CPoint(centre.x - middle.x, centre.y - middle.y));
}

// ---- input ----------------------------------------------------------------------------------

void CPreviewView::OnLButtonDown(UINT, CPoint point) {
  UINT index = 0;
  if (!FindPageRect(point, index)) return;
  SetZoomState(m_nZoomState == ZOOM_IN ? ZOOM_OUT : m_nZoomState + 1, index, point);
}

void CPreviewView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  switch (ch) {
    case VK_DOWN: OnVScroll(SB_LINEDOWN, 0, nullptr); break;
    case VK_UP: OnVScroll(SB_LINEUP, 0, nullptr); break;
    case VK_RIGHT: OnHScroll(SB_LINEDOWN, 0, nullptr); break;
    case VK_LEFT: OnHScroll(SB_LINEUP, 0, nullptr); break;
    case VK_NEXT: OnVScroll(SB_PAGEDOWN, 0, nullptr); break;
    case VK_PRIOR: OnVScroll(SB_PAGEUP, 0, nullptr); break;
    case VK_HOME: OnVScroll(SB_TOP, 0, nullptr); break;
    case VK_END: OnVScroll(SB_BOTTOM, 0, nullptr); break;
    default: CScrollView::OnKeyDown(ch, repeat, flags); break;
  }
}

void CPreviewView::OnSize(UINT type, int cx, int cy) {
  if (m_nZoomState == ZOOM_OUT) {
    ClearRatios();  // placed again on the next paint
    CView::OnSize(type, cx, cy);
    return;
  }
  m_pageDev = CSize(cx, cy);
  m_lineDev = CSize(cx / 10, cy / 10);
  CScrollView::OnSize(type, cx, cy);
}

void CPreviewView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (m_nZoomState != ZOOM_OUT) {
    CScrollView::OnVScroll(code, pos, bar);
    return;
  }
  // Zoomed out, the bar moves through the pages.
  const int current = static_cast<int>(m_nCurrentPage);
  const int step = (static_cast<int>(MaxPage()) - static_cast<int>(MinPage()) + 9) / 10;
  int page = current;
  switch (code) {
    case SB_TOP: page = static_cast<int>(MinPage()); break;
    case SB_BOTTOM: page = static_cast<int>(MaxPage()); break;
    case SB_PAGEDOWN: page = current + std::max(1, step); break;
    case SB_PAGEUP: page = current - std::max(1, step); break;
    case SB_LINEDOWN: page = current + 1; break;
    case SB_LINEUP: page = current - 1; break;
    case SB_THUMBPOSITION: page = static_cast<int>(pos); break;
    default: return;
  }
  SetCurrentPage(static_cast<UINT>(std::max(page, static_cast<int>(MinPage()))), TRUE);
}

void CPreviewView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (m_nZoomState != ZOOM_OUT) CScrollView::OnHScroll(code, pos, bar);
}
