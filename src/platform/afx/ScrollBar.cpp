// CScrollBar.

#include "platform/afx/ScrollBar.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar* AfxScrollBarFromHandle(HWND hwnd) {
  return hwnd ? DYNAMIC_DOWNCAST(CScrollBar, CWnd::FromHandlePermanent(hwnd)) : nullptr;
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ScrollBar", nullptr, style, rect, parent, id);
}

int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
void CScrollBar::GetScrollRange(LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos); }
void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw) {
  ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
}
void CScrollBar::ShowScrollBar(BOOL show) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
BOOL CScrollBar::EnableScrollBar(UINT arrows) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) {
  ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
  return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
  info->cbSize = sizeof(SCROLLINFO);
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}
int CScrollBar::GetScrollLimit() {
  SCROLLINFO info{};
  GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
  int limit = info.nMax;
  if (info.nPage > 1) limit -= static_cast<int>(info.nPage) - 1;
  return limit;
}
