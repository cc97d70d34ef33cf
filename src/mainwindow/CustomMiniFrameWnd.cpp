/*
 * Implements two floating frames that give up the desktop's caption and borders and treat the
 * window as client area. PreCreateWindow strips the styles, OnNcCalcSize then keeps the client
 * area at full size, OnPaint draws band, border and close cross, and a press in the band is turned
 * back into a close or move command. RecalcLayout fits the contents below the band, or sizes the
 * frame around its bars. The helpers in the unnamed namespace hold what both classes share, so a
 * change there affects both.
 */
#include "mainwindow/CustomMiniFrameWnd.h"

#include <string>

#include "mainwindow/FloatingFrameGeometry.h"
#include "platform/afx/ControlBar.h"
#include "platform/afx/PaintDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/sys/AppBar.h"
#include "platform/text/Conversion.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

// The framework can create these frames from their runtime class, so both need a constructor
// without arguments.
IMPLEMENT_DYNCREATE(CCustomMiniFrameWnd, CMiniFrameWnd)
IMPLEMENT_DYNCREATE(CCustomMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(CCustomMiniFrameWnd, CMiniFrameWnd)
  ON_WM_CREATE()
  ON_WM_ACTIVATE()
  ON_WM_NCACTIVATE()
  ON_WM_NCCALCSIZE()
  ON_WM_NCHITTEST()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_NCRENDERINGCHANGED()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CCustomMiniDockFrameWnd, CMiniDockFrameWnd)
  ON_WM_CREATE()
  ON_WM_ACTIVATE()
  ON_WM_NCACTIVATE()
  ON_WM_NCCALCSIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCRENDERINGCHANGED()
END_MESSAGE_MAP()

namespace {

constexpr UINT kMoveByCaption = 0xF012;  // SC_MOVE | HTCAPTION
constexpr int kCaptionFontPoints = 100;  // tenths of a point
constexpr Gdiplus::REAL kGlyphPoints = 10.0f;

// The frames draw their own caption, so the desktop must not add one.
constexpr DWORD kDesktopFrameStyles = WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME;

// The part of the paint rectangle P inside the band and borders.
CRect InnerRect(const CRect& p) { return CRect(p.left + 1, p.top + kFloatingCaptionHeight, p.right - 1, p.bottom - 1); }

// The black line along P's last row and the white close cross at the band's right end.
void PaintBandEdgeAndGlyph(CDC& dc, const CRect& p, int windowWidth) {
  // Both OnPaint methods call this after their fills; in the dock frame the line covers a bottom
  // row that was just filled with the button-face colour.
  Gdiplus::Graphics graphics(dc.GetSafeHdc());
  const Gdiplus::Pen line(Gdiplus::Color(255, 0, 0, 0), 1.0f);
  graphics.DrawLine(&line, p.left, p.bottom - 1, p.right, p.bottom - 1);
  const Gdiplus::Font font(u"Marlett", kGlyphPoints, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
  const Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
  Gdiplus::StringFormat format(0);
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  format.SetTrimming(Gdiplus::StringTrimmingWord);
  const CRect box = FloatingGlyphBox(p.right, p.top, windowWidth);
  const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(box.left), static_cast<Gdiplus::REAL>(box.top),
                              static_cast<Gdiplus::REAL>(box.Width()), static_cast<Gdiplus::REAL>(box.Height()));
  // In the Marlett symbol font the letter r is the close cross.
  graphics.DrawString(u"r", 1, &font, layout, &format, &white);
}

// A press in the band: the close area posts WM_CLOSE, the rest starts the desktop's move.
void PressInBand(CWnd& frame, CPoint point) {
  CRect client;
  frame.GetClientRect(&client);
  switch (FloatingFramePressAt(point, client.Width())) {
    // Posted, not sent, so the frame still exists when the calling handler goes on to Default().
    case FloatingFramePress::Close: frame.PostMessage(WM_CLOSE); break;
    // Sent, so the call returns only when the desktop's move loop has ended.
    case FloatingFramePress::Drag: frame.SendMessage(WM_SYSCOMMAND, kMoveByCaption); break;
    case FloatingFramePress::None: break;
  }
}

// Maximised, the client is what default processing gives with its top at `top`, moved off an
// auto-hide bar when it covers the whole monitor; otherwise the whole window is client area.
void CalcFrameClient(CWnd& frame, NCCALCSIZE_PARAMS* params, bool dockFrame) {
  if (!params) return;
  // Both callers run Default() first, so this is the rectangle default processing left. Outside
  // the maximised state it is kept, which relies on PreCreateWindow having removed the caption and
  // border styles.
  const RECT proposed = params->rgrc[0];
  if (!frame.IsZoomed()) {
    params->rgrc[0] = proposed;
    return;
  }
  RECT client = params->rgrc[0];
  if (dockFrame) {
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    ::GetWindowInfo(frame.m_hWnd, &info);
    // The dock frame's top is set lower by the window's border height: a top of -8 with a border
    // of 8 gives 0.
    client.top = proposed.top + static_cast<LONG>(info.cyWindowBorders);
  } else {
    client.top = proposed.top;
  }
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  HMONITOR handle = ::MonitorFromWindow(frame.m_hWnd, MONITOR_DEFAULTTOPRIMARY);
  // Without monitor data the client area is still set, only with no room made for an auto-hide
  // bar.
  if (!handle || !::GetMonitorInfo(handle, &monitor)) {
    params->rgrc[0] = client;
    return;
  }
  params->rgrc[0] = FloatingMaximisedClient(client, monitor.rcMonitor, DesktopHasAutoHideBar);
}

// With composition the frame would reach one pixel into the client area; here there is none.
void ExtendFrameWhenComposed(HWND hwnd) {
  BOOL composed = FALSE;
  if (FAILED(::DwmIsCompositionEnabled(&composed)) || !composed) return;
  // The fields run left, right, top, bottom, so the 1 applies to the bottom edge alone.
  const MARGINS margins{0, 0, 0, 1};
  ::DwmExtendFrameIntoClientArea(hwnd, &margins);
  // This policy turns on the desktop's non-client rendering whatever the window style is, which
  // matters because the frame styles have been removed.
  const DWORD policy = DWMNCRP_ENABLED;
  ::DwmSetWindowAttribute(hwnd, DWMWA_NCRENDERING_POLICY, &policy, sizeof policy);
}

// The bars' room below the band; the window takes the bars' size with the band above.
CSize SnapToBar(CControlBar* bar) {
  if (!bar || !bar->m_hWnd) return CSize(0, 0);
  // FALSE asks for the bar's own size and not one stretched to a dock side; the orientation comes
  // from the bar's current style.
  return bar->CalcFixedLayout(FALSE, (bar->m_dwStyle & CBRS_ORIENT_HORZ) != 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// CCustomMiniFrameWnd

CCustomMiniFrameWnd::CCustomMiniFrameWnd() = default;

BOOL CCustomMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMiniFrameWnd::PreCreateWindow(cs)) return FALSE;
  // Cleared after the base call, so that styles the base class adds are removed as well.
  cs.style &= ~static_cast<LONG>(kDesktopFrameStyles);
  return TRUE;
}

int CCustomMiniFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CMiniFrameWnd::OnCreate(cs) == -1) return -1;
  m_bInRecalcLayout = false;
  return 0;
}

BOOL CCustomMiniFrameWnd::OnNcActivate(BOOL active) { return CMiniFrameWnd::OnNcActivate(active); }

// Default() passes the current message on with its original parameters, so the mouse handling of
// CMiniFrameWnd is bypassed and changing a handler's arguments would have no effect on it.
void CCustomMiniFrameWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CCustomMiniFrameWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CCustomMiniFrameWnd::OnMouseMove(UINT, CPoint) { Default(); }

// The frame's activation without the active view's: a palette never takes a view's place.
void CCustomMiniFrameWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }

void CCustomMiniFrameWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
  Default();
  CalcFrameClient(*this, params, false);
}

LRESULT CCustomMiniFrameWnd::OnNcHitTest(CPoint point) {
  CRect client;
  GetClientRect(&client);
  // The message carries screen coordinates, while the geometry test works with the client
  // rectangle.
  ScreenToClient(&point);
  return FloatingFrameHitTest(point, client, GetFloatingFrameMetrics(), m_bSizable, m_bSizeGrip, IsZoomed() != FALSE);
}

void CCustomMiniFrameWnd::OnPaint() {
  CPaintDC dc(this);
  // The band, border and cross are placed from the paint rectangle, so they match the window when
  // all of it is invalid, as OnWindowPosChanged makes it.
  const CRect p(dc.m_ps.rcPaint);
  CRect client;
  GetClientRect(&client);
  const int saved = dc.SaveDC();
  const CRect inner = InnerRect(p);
  // Excluding the inside limits the black fill to the band and borders: for a paint rectangle of
  // 200 x 150 at the origin, x from 1 to 198 and y from 32 to 148 stay untouched.
  dc.ExcludeClipRect(&inner);
  dc.FillSolidRect(&p, RGB(0, 0, 0));
  dc.SelectClipRgn(nullptr);
  PaintBandEdgeAndGlyph(dc, p, client.Width());

  CFont font;
  font.CreatePointFont(kCaptionFontPoints, "Segoe UI", &dc);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  CString title;
  GetWindowText(title);
  CRect band = p;
  band.bottom = kFloatingCaptionHeight;
  dc.DrawText(title, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The font must leave the context before its object is destroyed at the end of the method.
  dc.SelectObject(oldFont);
  dc.RestoreDC(saved);
}

void CCustomMiniFrameWnd::OnLButtonDown(UINT, CPoint point) {
  PressInBand(*this, point);
  Default();
}

void CCustomMiniFrameWnd::OnWindowPosChanged(WINDOWPOS*) {
  // Default processing of this message is what sends the size and move messages, so leaving it out
  // would stop the layout from following the window.
  Default();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CCustomMiniFrameWnd::OnNcRenderingChanged(BOOL) { ExtendFrameWhenComposed(m_hWnd); }

void CCustomMiniFrameWnd::RecalcLayout(BOOL) {
  // Moving and sizing windows below can send messages that lead back here; the flag ends such
  // nested calls at once.
  if (m_bInRecalcLayout) return;
  m_nIdleFlags &= ~(idleLayout | idleNotify);
  m_bInRecalcLayout = true;
  CRect client;
  GetClientRect(&client);
  if (GetStyle() & FWS_SNAPTOBARS) {
    CRect rect(0, 0, 32767, 32767);
    // A query moves nothing. With stretching off it returns the total size the bars need, starting
    // from a rectangle large enough not to limit them.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
    const CSize bars(rect.Width(), rect.Height());
    CRect place(0, kFloatingCaptionHeight, bars.cx, kFloatingCaptionHeight + bars.cy);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &place, TRUE);
    // The bottom of the rectangle already includes the band, so it serves as the height: bars of
    // 120 x 60 give a window of 120 x 92.
    SetWindowPos(nullptr, 0, 0, place.Width(), place.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    // Here the frame keeps its size and the contents adapt: a client area of 200 x 150 leaves 198
    // x 117 for bars and pane.
    const CRect area = InnerRect(client);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &area);
  }
  m_bInRecalcLayout = false;
}

// ---------------------------------------------------------------------------------------
// CCustomMiniDockFrameWnd

CCustomMiniDockFrameWnd::CCustomMiniDockFrameWnd() = default;

BOOL CCustomMiniDockFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMiniDockFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.style &= ~static_cast<LONG>(kDesktopFrameStyles);
  // A floating bar's frame takes the size of its bar.
  cs.style |= WS_CLIPCHILDREN | FWS_SNAPTOBARS;
  return TRUE;
}

int CCustomMiniDockFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CMiniDockFrameWnd::OnCreate(cs) == -1) return -1;
  m_bInRecalcLayout = false;
  return 0;
}

BOOL CCustomMiniDockFrameWnd::OnNcActivate(BOOL active) { return CMiniDockFrameWnd::OnNcActivate(active); }

void CCustomMiniDockFrameWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CCustomMiniDockFrameWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CCustomMiniDockFrameWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CCustomMiniDockFrameWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }

void CCustomMiniDockFrameWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
  Default();
  CalcFrameClient(*this, params, true);
}

void CCustomMiniDockFrameWnd::OnPaint() {
  CPaintDC dc(this);
  const CRect p(dc.m_ps.rcPaint);
  CRect client;
  GetClientRect(&client);
  // The order matters: the whole rectangle gets the button-face colour first, then the band goes
  // over it in black, so the side borders keep the face colour. WS_CLIPCHILDREN keeps this fill
  // off the bar.
  dc.FillSolidRect(&p, ::GetSysColor(COLOR_BTNFACE));
  const CRect inner = InnerRect(p);
  dc.ExcludeClipRect(&inner);
  CRect band = p;
  band.bottom = kFloatingCaptionHeight;
  dc.FillSolidRect(&band, RGB(0, 0, 0));
  PaintBandEdgeAndGlyph(dc, p, client.Width());
}

void CCustomMiniDockFrameWnd::OnLButtonDown(UINT, CPoint point) {
  PressInBand(*this, point);
  Default();
}

void CCustomMiniDockFrameWnd::OnNcRenderingChanged(BOOL) { ExtendFrameWhenComposed(m_hWnd); }

void CCustomMiniDockFrameWnd::RecalcLayout(BOOL) {
  if (m_bInRecalcLayout) return;
  m_nIdleFlags &= ~(idleLayout | idleNotify);
  m_bInRecalcLayout = true;
  // Without a bar that has a window, the frame keeps its size and title.
  if (m_hWnd && m_pBar && m_pBar->m_hWnd) {
    const CSize bar = SnapToBar(m_pBar);
    CRect client;
    GetClientRect(&client);
    if (GetStyle() & FWS_SNAPTOBARS) {
      // The frame follows the bar: a bar of 120 x 26 gives a frame of 120 x 58, with the bar
      // placed at y = 32.
      SetWindowPos(nullptr, 0, 0, bar.cx, kFloatingCaptionHeight + bar.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      m_pBar->SetWindowPos(nullptr, 0, kFloatingCaptionHeight, bar.cx, bar.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      const CRect area = InnerRect(client);
      m_pBar->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CString title;
    m_pBar->GetWindowText(title);
    SetWindowText(title);
  }
  m_bInRecalcLayout = false;
}

void CCustomMiniDockFrameWnd::FrameChanged() {
  if (!m_hWnd) return;
  Invalidate();
  // Position and size stay as they are; SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE
  // again, which runs OnNcCalcSize.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

void CCustomMiniDockFrameWnd::ShowMaximizeButton(bool show) {
  if (m_bShowMaximize == show) return;
  m_bShowMaximize = show;
  FrameChanged();
}

void CCustomMiniDockFrameWnd::ToggleMaximized() {
  // Only the flag changes; the window itself is not zoomed, and CalcFrameClient asks IsZoomed, not
  // this flag.
  m_bMaximized = !m_bMaximized;
  FrameChanged();
}
