#pragma once
// CResizePalette: the Edit Coordinates bar beside the drawing. The drawing view fills its rows
// with the values of the shape being edited and applies them (commands 41174-41192); the bar
// itself only lays them out and turns Enter into Apply.

#include "platform/afx/DialogBars.h"

class CFrameWnd;
class CToolTipCtrl;

class CResizePalette : public CDialogBar {
 public:
  enum : UINT { IDD = 5440, kBarId = 20004 };
  enum : int {
    IDC_ABSOLUTE = 41174, IDC_RELATIVE = 41175, IDC_TITLE = 41176,
    IDC_ROW_LABEL_FIRST = 41177, IDC_ROW_FIELD_FIRST = 41183,  // six rows each
    IDC_POSITION_LABEL = 1163, IDC_POSITION_X_LABEL = 1164, IDC_POSITION_Y_LABEL = 1165,
    IDC_POSITION_X = 41189, IDC_POSITION_Y = 41190,
    IDC_SELECT_POINT = 41191, IDC_APPLY = 41192,
  };
  // How far the buttons move up, and the bar shrinks, while the position block is hidden.
  static constexpr int kPositionBlockHeight = 50;

  // Made hidden, with the position block hidden; the tooltips go into the frame's control.
  bool Create(CFrameWnd* frame, CToolTipCtrl* frameTips = nullptr);
  // Enter anywhere in the bar, while Apply is enabled, applies and keeps the focus where it was.
  BOOL PreTranslateMessage(MSG* msg) override;
};
