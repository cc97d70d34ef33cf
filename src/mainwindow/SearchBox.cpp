/*
 * Takes a strip off the right of an edit field's client area, paints an image there and tracks the
 * mouse over it by hand. Hovering takes the capture, a press keeps it until release or cancel, and
 * m_bHover, m_bPressed and m_bCaptured carry that state between the handlers. SetButtonIcon only
 * stores the image and its size; RecalcLayout must follow for the strip to fit it. The split view
 * is separate and lays out its hosted window whenever it is resized.
 */
#include "mainwindow/SearchBox.h"

#include <algorithm>

#include "platform/afx/PaintDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Icon.h"
#include "platform/win/ImageList.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

IMPLEMENT_DYNCREATE(CSearchBox, CEdit)
IMPLEMENT_DYNCREATE(CSplitView, CView)

BEGIN_MESSAGE_MAP(CSearchBox, CEdit)
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_NCHITTEST()
  ON_WM_NCMOUSEMOVE()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCLBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_CANCELMODE()
  ON_WM_SYSKEYDOWN()
END_MESSAGE_MAP()

CSearchBox::CSearchBox() = default;
CSearchBox::~CSearchBox() = default;

void CSearchBox::OnButtonClick() { SetFocus(); }

void CSearchBox::DrawButton(CDC* dc, const CRect& button, BOOL, BOOL) {
  if (!dc || !m_imageList.GetSafeHandle()) return;
  dc->FillSolidRect(&button, ::GetSysColor(COLOR_WINDOW));
  // Centres the image by its top left corner: a 16 x 16 image in (77, 1, 99, 21) goes to (80, 3).
  const CPoint at((button.left + button.right) / 2 - m_nImageWidth / 2, (button.top + button.bottom) / 2 - m_nImageHeight / 2);
  m_imageList.Draw(dc, 0, at, ILD_NORMAL);
}

// The origin is the window's own corner, so only its size counts: a 100 x 22 window with a 24
// pixel button gives (77, 1, 99, 21).
CRect CSearchBox::ButtonStrip() const {
  CRect window;
  GetWindowRect(&window);
  CRect strip(window.Width() - m_nButtonWidth, 0, window.Width(), window.Height());
  strip.DeflateRect(1, 1);
  return strip;
}

void CSearchBox::RecalcLayout() {
  // A 16 pixel image gives 24; 12 pixels or fewer give the minimum of 20. The width must be set
  // before the call below, whose frame change makes OnNcCalcSize read it.
  m_nButtonWidth = std::max(kMinButtonWidth, m_nImageWidth + 8);
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // In window coordinates, as the painting and the hit tests take it.
  m_rcButton = ButtonStrip();
}

void CSearchBox::NotifyOwner() {
  CWnd* target = GetOwner();
  if (!target) target = GetParent();
  if (!target || !target->m_hWnd) return;
  const auto id = static_cast<WPARAM>(GetDlgCtrlID());
  // Posted, so both arrive after this call has returned, in this order.
  target->PostMessage(kNotifyFirst, id, reinterpret_cast<LPARAM>(m_hWnd));
  target->PostMessage(kNotifySecond, id, reinterpret_cast<LPARAM>(m_hWnd));
}

void CSearchBox::SetButtonIcon(HICON icon, BOOL destroy) {
  m_imageList.DeleteImageList();
  if (!icon) {
    m_nImageWidth = m_nImageHeight = 0;
    return;
  }
  ICONINFO info{};
  int bits = 0;
  if (::GetIconInfo(icon, &info)) {
    BITMAP bitmap{};
    if (info.hbmColor && ::GetObject(info.hbmColor, sizeof bitmap, &bitmap)) {
      m_nImageWidth = bitmap.bmWidth;
      m_nImageHeight = bitmap.bmHeight;
      bits = bitmap.bmBitsPixel;
    }
    // GetIconInfo hands out copies of both bitmaps, which the caller has to delete.
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
  }
  // Colour depths not listed below use the 4-bit format.
  UINT depth = ILC_COLOR4;
  switch (bits) {
    case 8: depth = ILC_COLOR8; break;
    case 16: depth = ILC_COLOR16; break;
    case 24: depth = ILC_COLOR24; break;
    case 32: depth = ILC_COLOR32; break;
    default: break;
  }
  if (m_imageList.Create(m_nImageWidth, m_nImageHeight, ILC_MASK | depth, 1, 0)) m_imageList.Add(icon);
  m_bDefaultImage = FALSE;
  // The image list holds its own copy, so the icon may go once it has been added.
  if (destroy) ::DestroyIcon(icon);
}

// ---- the frame ----

void CSearchBox::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
  Default();
  // The default must have worked out the client rectangle first. The first rectangle is valid in
  // both forms of the message.
  if (params) params->rgrc[0].right -= m_nButtonWidth;
}

void CSearchBox::OnNcPaint() {
  Default();
  // Taken anew at each frame paint, so the hit tests follow a resized field.
  m_rcButton = ButtonStrip();
  CWindowDC dc(this);
  DrawButton(&dc, m_rcButton, m_bPressed, m_bHover);
}

void CSearchBox::RedrawFrame() { RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE); }

bool CSearchBox::OnButtonScreen(CPoint screen) const {
  CRect window;
  GetWindowRect(&window);
  return m_rcButton.PtInRect(CPoint(screen.x - window.left, screen.y - window.top)) != FALSE;
}

bool CSearchBox::OnButton(CPoint client) const {
  ClientToScreen(&client);
  return OnButtonScreen(client);
}

// HTCAPTION makes the strip's mouse input arrive as non-client messages instead of going to the
// edit's text.
LRESULT CSearchBox::OnNcHitTest(CPoint point) { return OnButtonScreen(point) ? HTCAPTION : Default(); }

void CSearchBox::OnNcMouseMove(UINT, CPoint point) {
  if (!m_bCaptured && OnButtonScreen(point)) {
    // With the capture, later moves come to OnMouseMove even from outside the window, which is how
    // the end of the hover is noticed. m_bCaptured stays FALSE, as it marks a press only.
    SetCapture();
    m_bHover = TRUE;
    RedrawFrame();
  }
  Default();
}

void CSearchBox::StartPress() {
  SetFocus();
  m_bPressed = m_bCaptured = TRUE;
  SetCapture();
  RedrawFrame();
}

// A press that reaches the strip without a move before it (the hover holds the mouse
// otherwise) is a press on the button too, not the start of moving the field.
void CSearchBox::OnNcLButtonDown(UINT, CPoint point) {
  if (OnButtonScreen(point)) {
    StartPress();
    return;
  }
  Default();
}

// The default would treat a double click on HTCAPTION as one on a title bar.
void CSearchBox::OnNcLButtonDblClk(UINT, CPoint) {}

void CSearchBox::OnMouseMove(UINT, CPoint point) {
  const bool on = OnButton(point);
  if (m_bCaptured) {
    // During a press m_bPressed follows the pointer on and off the button, and the frame is
    // redrawn only when that changes.
    if ((m_bPressed != FALSE) != on) {
      m_bPressed = on ? TRUE : FALSE;
      RedrawFrame();
    }
  } else if (m_bHover && !on) {
    m_bHover = FALSE;
    ReleaseCapture();
    RedrawFrame();
  }
  Default();
}

void CSearchBox::OnLButtonDown(UINT, CPoint point) {
  if (OnButton(point)) {
    StartPress();
    return;
  }
  Default();
}

void CSearchBox::OnLButtonUp(UINT, CPoint point) {
  if (!m_bCaptured) {
    Default();
    return;
  }
  ReleaseCapture();
  // Cleared before OnButtonClick, so an override that opens a window or runs its own message loop
  // finds no press under way.
  m_bPressed = m_bHover = m_bCaptured = FALSE;
  RedrawFrame();
  if (OnButton(point)) OnButtonClick();
}

void CSearchBox::OnRButtonDown(UINT, CPoint point) {
  // Over the button the click is swallowed, so the edit's context menu does not open there.
  if (!OnButton(point)) Default();
}

void CSearchBox::OnRButtonUp(UINT, CPoint point) {
  if (!OnButton(point)) Default();
}

void CSearchBox::OnCancelMode() {
  Default();
  if (IsWindowEnabled()) ReleaseCapture();
  // The press is dropped without running OnButtonClick.
  m_bPressed = m_bHover = m_bCaptured = FALSE;
  RedrawFrame();
}

void CSearchBox::OnSysKeyDown(UINT ch, UINT, UINT) {
  if (ch == VK_DOWN || ch == VK_RIGHT) {
    OnButtonClick();
    return;
  }
  Default();
}

// ---- the split view ----

BEGIN_MESSAGE_MAP(CSplitView, CView)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CSplitView::CSplitView() = default;

void CSplitView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // Sizing can come before a derived view has set or created its hosted window.
  if (!m_pHosted || !m_pHosted->m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // Margins of 2, 20, 2, 2 in a 200 x 100 client area put the window at (2, 20) with 196 x 78.
  // Each resize also shows it and raises it to the top.
  m_pHosted->SetWindowPos(&CWnd::wndTop, client.left + m_nLeftMargin, client.top + m_nTopMargin,
                          client.Width() - m_nLeftMargin - m_nRightMargin,
                          client.Height() - m_nTopMargin - m_nBottomMargin, SWP_SHOWWINDOW);
}
