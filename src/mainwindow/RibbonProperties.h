#pragma once
// The ribbon's Properties panel: three rows of attribute panes (fill, parallel-line fill and
// pen, each an icon, a swatch button and an opacity button), the line width, dash style and
// end-mark samples, and the drawing view's Edit Coordinates fields. The panel knows neither
// document nor view: the idle update runs the view's update handlers for its controls, which
// feed the panes with registered messages, and clicks go to the main frame as commands.

#include "mainwindow/AttribSwatchWnds.h"
#include "platform/afx/Dialog.h"
#include "platform/base/String.h"
#include "platform/gdi/GdiObject.h"

// One pane: a picture of its own over which the swatch the view sends is drawn (swatch panes)
// or which keeps the opacity as a percentage text (opacity panes).
class CAttribSettingsWnd : public CWnd {
 public:
  // Images and masks are bitmap resource ids (the images with their greys mapped to the 3-D
  // colours); a background of 0 is the button face colour.
  CAttribSettingsWnd(UINT imageId, UINT image2Id, UINT mask1Id, UINT mask2Id, COLORREF background, bool text);

  const CString& GetPercentText() const { return m_strPercent; }
  const CRect& GetSwatchRect() const { return m_rcSwatch; }
  void SetSwatchInRect(const CRect& rect) {
    m_bSwatchInRect = TRUE;
    m_rcSwatch = rect;
  }
  int GetAttrMode() const { return m_nAttrMode; }
  HBITMAP GetSwatch() const { return static_cast<HBITMAP>(m_swatch.m_hObject); }
  CSize GetImageSize() const { return m_sizeImage; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSysColorChange();
  afx_msg LRESULT OnInfo(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnUpdate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadImages();
  bool IsSwatchRectUnset() const {
    return m_rcSwatch.left < 0 && m_rcSwatch.top < 0 && m_rcSwatch.right < 0 && m_rcSwatch.bottom < 0;
  }

  BYTE m_bText;
  CString m_strPercent;
  CRect m_rcSwatch{-1, -1, -1, -1};
  BYTE m_bSwatchInRect = FALSE;
  COLORREF m_clrBack;
  UINT m_nImageId, m_nImage2Id, m_nMask1Id, m_nMask2Id;
  CSize m_sizeImage{0, 0};
  int m_nAttrMode = 0;
  CBitmap m_background, m_swatch, m_image, m_mask1, m_mask2;
  // Where the plain image is RGB(240, 240, 240): black there in the mask, the background
  // colour there in the overlay; made with the images.
  CBitmap m_faceMask, m_faceOverlay;
};

class CRibbonProperties : public CDialog {
 public:
  static constexpr UINT IDD = 20007;
  static constexpr COLORREF kBackground = RGB(250, 250, 250);

  CRibbonProperties();
  // Creates the panel as a child of the ribbon, attaches its panes and samples and scales
  // every control by the resizer's size; false when the dialog or an attachment failed (the
  // rest are attached and scaled all the same).
  bool Create(CWnd* ribbon);

  // A control's rectangle scaled so that a resizer of `resizer` pixels becomes 116 x 89.
  static CRect ScaleToResizer(const CRect& rect, CSize resizer);

  CAttribSettingsWnd& GetPane(int index) { return m_panes[index]; }
  CLineWidthWnd& GetLineWidth() { return m_lineWidth; }
  CShowBmpWnd& GetDashStyle() { return m_dashStyle; }
  CEndmarksWnd& GetEndmarks() { return m_endmarks; }
  static const UINT kPaneIds[9];

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  // Escape in a field leaves the panel as it is too.
  void OnCancel() override {}
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // Test seam: attaches one control; the panel's own attachments go through here.
  virtual bool Attach(CWnd& wnd, UINT id);

 private:
  CBrush m_brush;
  CFont m_font;
  CAttribSettingsWnd m_panes[9];
  CLineWidthWnd m_lineWidth;
  CShowBmpWnd m_dashStyle{0};
  CEndmarksWnd m_endmarks;
};
