#pragma once
// The floating frames of the main window's palettes, drawing their own caption: a black band
// across the top 32 rows with a white close cross at its right end, and a one-pixel border.
// The whole window is client area; a press in the band's top 40 rows closes the window at its
// right end and drags it elsewhere (see FloatingFrameGeometry.h).
//
// CCustomMiniFrameWnd frames the library palette and shows its window text in the band;
// CCustomMiniDockFrameWnd is the frame the main frame floats its tool bars in, with button-face
// side borders and no caption text.

#include "platform/afx/MiniFrameWnd.h"

class CCustomMiniFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CCustomMiniFrameWnd)
 public:
  CCustomMiniFrameWnd();
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Places the bars and the main pane below the band (or fits the frame around its bars).
  void RecalcLayout(BOOL notify = TRUE) override;

  bool m_bSizable = false;   // the edges and corners size the window
  bool m_bSizeGrip = false;  // the bottom-right corner sizes it over a wider zone

 protected:
  // The frame's handlers, which derived frames call as their base behaviour.
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg BOOL OnNcActivate(BOOL active);
  afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnWindowPosChanged(WINDOWPOS* wp);
  afx_msg void OnNcRenderingChanged(BOOL rendering);

  bool m_bInRecalcLayout = false;
  DECLARE_MESSAGE_MAP()
};

class CCustomMiniDockFrameWnd : public CMiniDockFrameWnd {
  DECLARE_DYNCREATE(CCustomMiniDockFrameWnd)
 public:
  CCustomMiniDockFrameWnd();
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void RecalcLayout(BOOL notify = TRUE) override;

  // A caption button's flags: kept, and the frame recomputed, but nothing paints the button.
  void ShowMaximizeButton(bool show);
  void ToggleMaximized();
  bool IsMaximizeButtonShown() const { return m_bShowMaximize; }
  bool IsMaximized() const { return m_bMaximized; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg BOOL OnNcActivate(BOOL active);
  afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnNcRenderingChanged(BOOL rendering);

 private:
  void FrameChanged();
  bool m_bShowMaximize = false;
  bool m_bMaximized = false;
  bool m_bInRecalcLayout = false;
  DECLARE_MESSAGE_MAP()
};
