#pragma once
// CArrowButton: a small push button showing a black triangle pointing left or right, which
// sends its command to its parent at once when pressed and every 20 ms while it is held. The
// ribbon scrolls its tab strip and group area with four of them, the tab bar its tabs with two.
//
// The owner sets m_nDirection and creates the window as an owner-drawn child button whose
// control id is the command.

#include "platform/afx/Controls.h"

class CArrowButton : public CButton {
 public:
  CArrowButton() = default;
  // All drawing happens in WM_PAINT.
  void DrawItem(LPDRAWITEMSTRUCT) override {}

  static constexpr UINT_PTR kRepeatTimer = 123;
  static constexpr UINT kRepeatInterval = 20;

  int m_nHover = -1;      // 1 while the mouse is over the button
  int m_nDirection = 0;   // 0 points left, anything else right
  BYTE m_bPressed = FALSE;
  BYTE m_bAutoRepeat = TRUE;

 protected:
  void SendCommand();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()
};
