#pragma once
// The slide show: a drawing's layers one at a time in a window over the whole screen,
// optionally over layer 1 as a master, advanced by the user or every few seconds.

#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"

class CVellaraDoc;

class CSlideShowFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CSlideShowFrame)

 protected:
  // The frame's outer rectangle whose client area is the whole screen.
  CRect FullScreenRect();
  afx_msg void OnWindowPosChanging(WINDOWPOS* wp);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* mmi);
  DECLARE_MESSAGE_MAP()
};

class CSlideShowView : public CView {
  DECLARE_DYNCREATE(CSlideShowView)

 public:
  CVellaraDoc* GetDocument() const;
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The parent frame destroys itself.
  void CloseShow();

  BYTE useMaster = 0;
  int seconds = 0;
  int currentLayer = 0;
  int timerId = 0;

  static constexpr UINT kSlideTimer = 100;

 protected:
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  int FirstSlide() const { return useMaster ? 1 : 0; }
  int LastLayer() const;
  void ShowLayer(int layer);
};

// The Slide Show dialog on the drawing; on Play the show opens over the screen. The show's
// frame, or null when the dialog was cancelled or the drawing has no layer.
CSlideShowFrame* StartSlideShow(CVellaraDoc* doc, CWnd* owner);
