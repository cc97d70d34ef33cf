#pragma once
// CChooseColorDlg: the program's colour chooser, the standard colour dialog always full open
// on the program's own template: the spectrum, the luminance bar, the hue, saturation,
// luminosity, red, green and blue fields, the new colour and, beside it, the colour the
// dialog was opened with. The colour grids lie beyond the visible area, so any colour is
// picked from the spectrum or by numbers.

#include "platform/afx/CommonDialogs.h"

class CChooseColorDlg : public CColorDialog {
  DECLARE_DYNAMIC(CChooseColorDlg)
 public:
  static constexpr UINT kTemplateId = 270;
  static constexpr int kOriginalSample = 9999;

  CChooseColorDlg(COLORREF initial, CWnd* parent);
  COLORREF GetInitialColor() const { return m_initial; }

 protected:
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF m_initial;
};
