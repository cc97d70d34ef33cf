/*
 * Keeps one program-wide locator for finding the attribute settings pane, and implements the small
 * child windows that act as clickable swatches. A left press travels to the parent as a button's
 * WM_COMMAND, so the parent handles swatches like buttons. Setters store a copy and invalidate;
 * painting happens later, in OnPaint.
 */
#include "view/ViewStandIns.h"

#include <utility>

#include "platform/afx/PaintDC.h"

namespace {
// Built on first call, so a locator can be installed even during static initialisation.
std::function<HWND()>& PaneLocator() {
  static std::function<HWND()> locator;
  return locator;
}
}  // namespace

void SetAttributeSettingsPaneLocator(std::function<HWND()> locator) { PaneLocator() = std::move(locator); }
HWND FindAttributeSettingsPane() { return PaneLocator() ? PaneLocator()() : nullptr; }

// Starts with an empty rectangle, so nothing shows until the window is sized.
BOOL CSampleWnd::Create(CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), parent, id);
}

BEGIN_MESSAGE_MAP(CSampleWnd, CWnd)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CSampleWnd::OnLButtonDown(UINT, CPoint) {
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

BEGIN_MESSAGE_MAP(CFillWnd, CSampleWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CFillWnd::SetFill(const FillModel& fill) {
  m_fill = fill;
  // Before creation the value is only stored.
  if (m_hWnd) Invalidate(TRUE);
}

void CFillWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Bit 24 marks values not painted as a colour: 0x0000FF fills red, 0x10000FF white.
  const bool colour = m_fill.kind == FillModel::kindColor && !(m_fill.value & 0x1000000);
  dc.FillSolidRect(&client, colour ? static_cast<COLORREF>(m_fill.value) : RGB(255, 255, 255));
}

BEGIN_MESSAGE_MAP(CLineStyleWnd, CSampleWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CLineStyleWnd::SetPen(const PenModel& pen) {
  // A field left out of this comparison could change without being stored.
  if (pen.kind == m_pen.kind && pen.flags == m_pen.flags && pen.endMarks == m_pen.endMarks && pen.width == m_pen.width &&
      pen.color == m_pen.color && pen.opacity == m_pen.opacity)
    return;
  m_pen = pen;
  if (m_hWnd) Invalidate(TRUE);
}

void CLineStyleWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  dc.MoveTo(client.left + 3, client.CenterPoint().y);
  dc.LineTo(client.right - 3, client.CenterPoint().y);
}
