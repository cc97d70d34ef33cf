/*
 * Lays out two MDI child frames, one around the report editor and one around the preview, each
 * with its own scroll bars, size box and buttons in a band along the bottom. The shared base
 * creates the bars, asks the derived frame to create its buttons, and on each layout divides the
 * client area and hands the derived frame the rectangle for its buttons. Scroll messages from the
 * frame's bars are passed on to the view in the pane. Button commands reach the view directly or
 * are posted to the main window.
 */
#include "reports/windows/ReportFrames.h"

#include <algorithm>

#include "document/RegisteredMessages.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"
#include "platform/win/Messages.h"
#include "reports/windows/ReportEditView.h"
#include "reports/windows/ReportPreView.h"
#include "resources/PlatformIds.h"
#include "resources/ReportWindowsIds.h"

namespace {

// Upper limits in pixels for the button area; LayoutChildren gives less when the frame is narrow.
constexpr int kEditButtonArea = 100;
constexpr int kPreviewButtonArea = 200;

CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

}  // namespace

// ---- both frames ----

IMPLEMENT_DYNAMIC(CReportFrameBase, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CReportFrameBase, CMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_REGISTERED_MESSAGE(UM_DELAY_SIZE_REPORT_EDIT, OnDelaySize)
END_MESSAGE_MAP()

BOOL CReportFrameBase::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  cs.style |= WS_CLIPCHILDREN;
  // Without FWS_ADDTOTITLE the framework does not put the document's title in this frame's
  // caption.
  cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
  return TRUE;
}

// Only the top-level frame is told; this frame's own caption is left alone.
void CReportFrameBase::OnUpdateFrameTitle(BOOL addToTitle) {
  if (CFrameWnd* top = GetTopLevelFrame(); top && top != this) top->OnUpdateFrameTitle(addToTitle);
}

int CReportFrameBase::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
  const CRect none(0, 0, 0, 0);
  // The bars start with empty rectangles and get their places in LayoutChildren. Returning -1
  // makes the creation of the window fail.
  if (!m_hBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, none, this, AFX_IDW_HSCROLL_FIRST) ||
      !m_vBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, none, this, AFX_IDW_HSCROLL_FIRST + 1) ||
      !m_sizeBox.Create(WS_CHILD | WS_VISIBLE | SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN, none, this, 0))
    return -1;
  CreateButtons();
  return 0;
}

// Null for any bar other than SB_HORZ or SB_VERT, and until the control has a window.
CScrollBar* CReportFrameBase::GetScrollBar(int bar) {
  CScrollBar* control = bar == SB_HORZ ? &m_hBar : bar == SB_VERT ? &m_vBar : nullptr;
  return control && control->m_hWnd ? control : nullptr;
}

// Falls back on the pane's window ID while no view is active; null if that window is not a view.
CView* CReportFrameBase::PaneView() const {
  if (CView* view = GetActiveView()) return view;
  return dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
}

// Can be called before OnCreate has made the bars, so their window is checked first.
void CReportFrameBase::RecalcLayout(BOOL) {
  if (m_hWnd && m_hBar.m_hWnd) LayoutChildren();
}

// A minimized frame keeps its last layout. With no active view yet, the layout is put off through
// a posted message.
void CReportFrameBase::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type == SIZE_MINIMIZED) return;
  if (GetActiveView())
    LayoutChildren();
  else
    PostMessage(m_nDelaySize);
}

LRESULT CReportFrameBase::OnDelaySize(WPARAM, LPARAM) {
  LayoutChildren();
  return 0;
}

void CReportFrameBase::LayoutChildren() {
  CView* view = PaneView();
  if (!view || !m_hBar.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  const int v = ::GetSystemMetrics(SM_CXVSCROLL);
  const int s = ::GetSystemMetrics(SM_CYHSCROLL) - 1;
  // The buttons shrink so that four scroll bar widths remain beside them. With a 17-pixel bar (68
  // kept), a client width of 400 gives the editor 100, 150 gives 82, and 60 gives -8: the view
  // then takes the whole client area.
  const int buttons = std::min(m_nButtonArea, w - m_nMinButtonRoom);
  if (buttons < 0) {
    view->MoveWindow(0, 0, w, h, TRUE);
    return;
  }
  const int band = h - s - 1;  // the bottom band, s + 2 high
  // Neighbours overlap by a pixel and the outer edges run a pixel past the client area, so borders
  // coincide. For 400 x 300 with v = 17 and s = 16, band is 283: the view is 384 x 284, the
  // vertical bar starts at x = 383 and is 18 wide, and the bottom band ends at 301.
  view->MoveWindow(0, 0, w + 1 - v, h - s, TRUE);
  m_vBar.MoveWindow(w - v, 0, v + 1, band, TRUE);
  LayoutButtons(CRect(0, band, buttons, band + s + 2));
  m_hBar.MoveWindow(buttons, band, std::max(0, w - v - buttons), s + 2, TRUE);
  m_sizeBox.MoveWindow(w - v, band, v + 1, s + 2, TRUE);
}

void CReportFrameBase::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  // The zero lParam makes the message look like one from the view's own scroll bar rather than
  // from a control. The position travels in 16 bits.
  if (CView* view = PaneView(); view && bar == &m_hBar)
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

void CReportFrameBase::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (CView* view = PaneView(); view && bar == &m_vBar)
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

// ---- the editor's ----

IMPLEMENT_DYNCREATE(CReportEditFrame, CReportFrameBase)

BEGIN_MESSAGE_MAP(CReportEditFrame, CReportFrameBase)
  ON_COMMAND(IDC_REPORT_OBJ_INFO, OnObjInfo)
END_MESSAGE_MAP()

CReportEditFrame::CReportEditFrame()
    : CReportFrameBase(kEditButtonArea, FourScrollBarWidths(), UM_DELAY_SIZE_REPORT_EDIT) {}

int CReportEditFrame::FourScrollBarWidths() {
  // Measured on the first call and kept for the life of the program.
  static const int width = 4 * ::GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

void CReportEditFrame::CreateButtons() {
  m_objInfo.Create(Text(IDS_REPORT_OBJ_INFO), WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_REPORT_OBJ_INFO);
}

void CReportEditFrame::LayoutButtons(const CRect& area) {
  if (m_objInfo.m_hWnd) m_objInfo.MoveWindow(&area, TRUE);
}

void CReportEditFrame::OnObjInfo() {
  if (auto* view = dynamic_cast<CReportEditView*>(PaneView())) view->StartObjInfo();
}

// ---- the preview's ----

IMPLEMENT_DYNCREATE(CReportPreFrame, CReportFrameBase)

BEGIN_MESSAGE_MAP(CReportPreFrame, CReportFrameBase)
  ON_COMMAND(IDC_REPORT_PRINT, OnPrintButton)
  ON_COMMAND(IDC_REPORT_PRINT_SETUP, OnPrintSetupButton)
  ON_COMMAND(IDC_REPORT_UPDATE, OnUpdateButton)
END_MESSAGE_MAP()

CReportPreFrame::CReportPreFrame()
    : CReportFrameBase(kPreviewButtonArea, FourScrollBarWidths(), UM_DELAY_SIZE_REPORT_PREVIEW) {}

int CReportPreFrame::FourScrollBarWidths() {
  static const int width = 4 * ::GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

CMacButton& CReportPreFrame::Button(UINT id) {
  // Any ID other than the two print ones yields the update button.
  return id == IDC_REPORT_PRINT ? m_print : id == IDC_REPORT_PRINT_SETUP ? m_printSetup : m_update;
}

void CReportPreFrame::CreateButtons() {
  const CRect none(0, 0, 0, 0);
  m_print.Create(Text(IDS_REPORT_PRINT), WS_CHILD | WS_VISIBLE, none, this, IDC_REPORT_PRINT);
  m_printSetup.Create(Text(IDS_REPORT_PRINT_SETUP), WS_CHILD | WS_VISIBLE, none, this, IDC_REPORT_PRINT_SETUP);
  m_update.Create(Text(IDS_REPORT_UPDATE), WS_CHILD | WS_VISIBLE, none, this, IDC_REPORT_UPDATE);
}

void CReportPreFrame::LayoutButtons(const CRect& area) {
  // Shares of a quarter, a half and the rest; the last button takes the rounding remainder. A
  // width of 82 gives 20, 41 and 21.
  const int quarter = area.Width() / 4, half = area.Width() / 2;
  if (!m_print.m_hWnd) return;
  m_print.MoveWindow(area.left, area.top, quarter, area.Height(), TRUE);
  m_printSetup.MoveWindow(area.left + quarter, area.top, half, area.Height(), TRUE);
  m_update.MoveWindow(area.left + quarter + half, area.top, area.Width() - quarter - half, area.Height(), TRUE);
}

void CReportPreFrame::OnPrintButton() {
  // Posted, so the click handler returns before printing begins.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CReportPreFrame::OnPrintSetupButton() {
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
}

void CReportPreFrame::OnUpdateButton() {
  if (auto* view = dynamic_cast<CReportPreView*>(PaneView())) view->Refresh();
}

// Sent rather than posted: the command has been handled when this returns. Without a window it
// does nothing.
void CReportPreFrame::CHandle::SendCommand(UINT id) {
  if (m_frame.m_hWnd) m_frame.SendMessage(WM_COMMAND, id);
}

// The handle must not be used after this call.
void CReportPreFrame::CHandle::Destroy() {
  if (m_frame.m_hWnd) m_frame.DestroyWindow();  // the frame, and this handle with it
}
