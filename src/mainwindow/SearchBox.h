#pragma once
// CSearchBox: an edit field with an image button at its right end, drawn in the non-client
// strip the field keeps for it. A press tracked on the button and released on it runs
// OnButtonClick (by default the field takes the focus); Alt+Down and Alt+Right do the same.
//
// CSplitView: a view filled with the button face that keeps one hosted window inside four
// margins. The palettes' views derive from both and choose the image, the hosted window and
// the margins.

#include "platform/afx/Controls.h"
#include "platform/afx/View.h"

class CSearchBox : public CEdit {
  DECLARE_DYNCREATE(CSearchBox)
 public:
  static constexpr int kMinButtonWidth = 20;
  static constexpr UINT kNotifyFirst = 0x300;
  static constexpr UINT kNotifySecond = 0x400;

  CSearchBox();
  ~CSearchBox() override;

  virtual void OnButtonClick();
  // Fills the rectangle with the window colour and centres the image; draws nothing without
  // one. Pressed and hover do not change the picture.
  virtual void DrawButton(CDC* dc, const CRect& button, BOOL pressed, BOOL hover);
  // The button's width from the image, then the field's frame again.
  virtual void RecalcLayout();
  // Posts 0x300 and then 0x400 (control id, window) to the owner, else the parent.
  virtual void NotifyOwner();

  // Takes the icon's image for the button (null: none); the icon is destroyed when asked.
  void SetButtonIcon(HICON icon, BOOL destroy);

  int m_nButtonWidth = kMinButtonWidth;
  CRect m_rcButton;  // window coordinates
  BOOL m_bPressed = FALSE;
  BOOL m_bHover = FALSE;
  BOOL m_bCaptured = FALSE;
  CImageList m_imageList;
  int m_nImageWidth = 0, m_nImageHeight = 0;
  BOOL m_bDefaultImage = TRUE;

 protected:
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg void OnNcPaint();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcMouseMove(UINT hitTest, CPoint point);
  afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT hitTest, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnCancelMode();
  afx_msg void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

 private:
  // The right-hand strip of the window, in window coordinates, one pixel in on every side.
  CRect ButtonStrip() const;
  // Whether a client point (or, for the non-client messages, a screen point) is on the button.
  bool OnButton(CPoint client) const;
  bool OnButtonScreen(CPoint screen) const;
  void RedrawFrame();
  void StartPress();
};

class CSplitView : public CView {
  DECLARE_DYNCREATE(CSplitView)
 public:
  CSplitView();
  void OnDraw(CDC* dc) override;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  CWnd* m_pHosted = nullptr;
  int m_nLeftMargin = 0, m_nTopMargin = 0, m_nRightMargin = 0, m_nBottomMargin = 0;
};
