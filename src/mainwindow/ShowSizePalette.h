#pragma once
// CShowSizePalette: the small floating bar of four read-outs (coordinates, lengths, radii,
// angles of what is being drawn or dragged). The texts are the active drawing view's: its
// update handlers of the four statics set them at every idle pass, so the bar shows the
// active window's read-outs and keeps nothing of its own.

#include "platform/afx/Controls.h"
#include "platform/afx/DialogBars.h"

class CFrameWnd;

class CShowSizePalette : public CDialogBar {
  DECLARE_DYNAMIC(CShowSizePalette)
 public:
  static constexpr UINT kTemplateId = 281;
  static constexpr UINT kBarId = 20005;
  static constexpr UINT kFirstReadout = 41165;  // read-out k is static kFirstReadout + k

  // Created hidden and floating only.
  bool Create(CFrameWnd* parent);
  CStatic& GetReadout(int k) { return m_readouts[k & 3]; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  CStatic m_readouts[4];
};
