#pragma once
// CScrollBar: the scroll-bar control (class "ScrollBar"), which sends WM_HSCROLL or
// WM_VSCROLL to its parent with its own handle in lParam.

#include "platform/afx/Wnd.h"

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
 public:
  CScrollBar() = default;
  // style: SBS_HORZ or SBS_VERT with the window styles.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetScrollPos() const;
  int SetScrollPos(int pos, BOOL redraw = TRUE);
  void GetScrollRange(LPINT minPos, LPINT maxPos) const;
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
  void ShowScrollBar(BOOL show = TRUE);
  BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH);
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
  int GetScrollLimit();
};
