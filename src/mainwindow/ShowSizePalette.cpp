/*
 * Builds a dialog bar with four readout controls that starts hidden and docks to no side;
 * UpdateData, once the window exists, attaches the readouts.
 */
#include "mainwindow/ShowSizePalette.h"

#include "platform/afx/Dialog.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/WindowStyles.h"

IMPLEMENT_DYNAMIC(CShowSizePalette, CDialogBar)

bool CShowSizePalette::Create(CFrameWnd* parent) {
  // Without its visible style: the palette starts hidden whatever its template says.
  constexpr UINT style = WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED;
  if (!CDialogBar::Create(parent, kTemplateId, style, kBarId)) return false;
  SetBorders(1, 1, 1, 1);
  EnableDocking(0);
  UpdateData(FALSE);
  return true;
}

void CShowSizePalette::DoDataExchange(CDataExchange* dx) {
  CDialogBar::DoDataExchange(dx);
  // The readouts need consecutive control ids, from kFirstReadout to kFirstReadout + 3.
  for (int k = 0; k < 4; ++k) DDX_Control(dx, static_cast<int>(kFirstReadout) + k, m_readouts[k]);
}
