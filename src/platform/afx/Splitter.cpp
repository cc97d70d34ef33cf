#include "platform/afx/Splitter.h"

#include <algorithm>

#include "platform/afx/PaintDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Cursor.h"
#include "platform/win/Input.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)
IMPLEMENT_DYNAMIC(CSplitterWndEx, CSplitterWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id) {
  if (!parent || rows < 1 || columns != 1) return FALSE;
  m_rows.assign(static_cast<std::size_t>(rows), Row{});
  return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), "", style | WS_CHILD, CRect(0, 0, 0, 0),
                  parent, id);
}

BOOL CSplitterWnd::CreateView(int row, int column, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context) {
  if (row < 0 || row >= GetRowCount() || column != 0 || !viewClass || m_rows[static_cast<std::size_t>(row)].pane) return FALSE;
  auto* pane = dynamic_cast<CWnd*>(viewClass->CreateObject());
  if (!pane) return FALSE;
  Row& r = m_rows[static_cast<std::size_t>(row)];
  r.ideal = r.current = initialSize.cy;
  if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, initialSize.cx, initialSize.cy), this,
                    static_cast<UINT>(IdFromRowCol(row, column)), context))
    return FALSE;  // a view that failed deleted itself
  r.pane = pane;
  RecalcLayout();
  return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const {
  if (row < 0 || row >= GetRowCount() || column != 0) return nullptr;
  return m_rows[static_cast<std::size_t>(row)].pane;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (row < 0 || row >= GetRowCount()) return;
  m_rows[static_cast<std::size_t>(row)].ideal = m_rows[static_cast<std::size_t>(row)].current = ideal;
  m_rows[static_cast<std::size_t>(row)].minimum = minimum;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
  current = minimum = 0;
  if (row < 0 || row >= GetRowCount()) return;
  current = m_rows[static_cast<std::size_t>(row)].current;
  minimum = m_rows[static_cast<std::size_t>(row)].minimum;
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd || m_rows.empty()) return;
  CRect client;
  GetClientRect(&client);
  // Every row but the last keeps its height; the last takes the rest.
  int y = 0;
  const int last = GetRowCount() - 1;
  for (int i = 0; i <= last; ++i) {
    Row& r = m_rows[static_cast<std::size_t>(i)];
    // A row keeps the height it asked for while the window is too small to show it.
    int height = i == last ? client.Height() - y : std::min(r.current, std::max(0, client.Height() - y - m_cySplitter));
    height = std::max(height, 0);
    if (r.pane && r.pane->GetSafeHwnd()) r.pane->MoveWindow(0, y, client.Width(), height, TRUE);
    y += height + m_cySplitter;
  }
  Invalidate(FALSE);
}

void CSplitterWnd::OnSize(UINT, int, int) { RecalcLayout(); }

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

int CSplitterWnd::BarAt(CPoint point) const {
  int y = 0;
  for (int i = 0; i + 1 < GetRowCount(); ++i) {
    y += m_rows[static_cast<std::size_t>(i)].current;
    if (point.y >= y && point.y < y + m_cySplitter) return i;
    y += m_cySplitter;
  }
  return -1;
}

BOOL CSplitterWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT at{};
  ::GetCursorPos(&at);
  ScreenToClient(&at);
  if (wnd == this && (m_nTracking >= 0 || BarAt(CPoint(at)) >= 0)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    return TRUE;
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  m_nTracking = BarAt(point);
  if (m_nTracking < 0) return;
  int top = 0;
  for (int i = 0; i < m_nTracking; ++i) top += m_rows[static_cast<std::size_t>(i)].current + m_cySplitter;
  m_nTrackOffset = point.y - (top + m_rows[static_cast<std::size_t>(m_nTracking)].current);
  SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
  if (m_nTracking < 0) return;
  int top = 0;
  for (int i = 0; i < m_nTracking; ++i) top += m_rows[static_cast<std::size_t>(i)].current + m_cySplitter;
  Row& r = m_rows[static_cast<std::size_t>(m_nTracking)];
  r.current = std::max(r.minimum, point.y - m_nTrackOffset - top);
  RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) {
  if (m_nTracking < 0) return;
  m_nTracking = -1;
  if (GetCapture() == this) ReleaseCapture();
}
