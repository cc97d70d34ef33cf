/*
 * Shows the standard colour dialog on a custom template and paints the swatch of the starting
 * colour itself, leaving other owner-drawn controls to the base class.
 */
#include "mainwindow/ChooseColorDlg.h"

#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Controls.h"

IMPLEMENT_DYNAMIC(CChooseColorDlg, CColorDialog)

BEGIN_MESSAGE_MAP(CChooseColorDlg, CColorDialog)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CChooseColorDlg::CChooseColorDlg(COLORREF initial, CWnd* parent)
    : CColorDialog(initial, CC_FULLOPEN | CC_ENABLETEMPLATE, parent), m_initial(initial) {
  m_cc.hInstance = reinterpret_cast<HWND>(AfxGetResourceHandle());
  m_cc.lpTemplateName = MAKEINTRESOURCE(kTemplateId);
}

void CChooseColorDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (id != kOriginalSample || !dis) {
    CColorDialog::OnDrawItem(id, dis);
    return;
  }
  // With ETO_OPAQUE and a count of 0 the call only fills the rectangle with the background colour,
  // so no brush has to be made.
  const COLORREF old = ::SetBkColor(dis->hDC, m_initial);
  ::ExtTextOut(dis->hDC, 0, 0, ETO_OPAQUE, &dis->rcItem, "", 0, nullptr);
  ::SetBkColor(dis->hDC, old);
}
