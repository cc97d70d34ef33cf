#pragma once
// CTransparencyBar: the view's opacity pop-up, a slider from 0 to 100 per cent. While it is
// moved it tells its view the new position; the first move of each drag says so, so that the
// view records one undo step per drag. Until the main window's own pop-up exists the view
// owns this one.

#include "platform/afx/Controls.h"
#include "platform/afx/Wnd.h"

class CVellaraView;

class CTransparencyBar : public CWnd {
 public:
  enum : int { targetFill = 0, targetParallelFill = 1, targetPen = 2 };
  static constexpr UINT kSliderId = 1000;

  BOOL Create(CVellaraView* view);
  void SetOwner(CVellaraView* view, int target);
  int GetTarget() const { return m_nTarget; }
  void SetPosition(int position);
  int GetPosition() const;
  // Shown with its top-left at a screen point.
  void ShowAt(CPoint screen);
  CSliderCtrl& GetSlider() { return m_slider; }

 protected:
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  DECLARE_MESSAGE_MAP()

 private:
  CSliderCtrl m_slider;
  CVellaraView* m_pView = nullptr;
  int m_nTarget = targetFill;
  bool m_bMoved = false;  // a move of this drag was applied
};
