#pragma once
// The opacity pop-up: a slider from 0 to 100 per cent that sets the fill, parallel-fill or pen
// opacity of the selected shapes (or of the drawing's defaults) live while it moves. It hides
// as soon as it loses activation; every change while it stays active makes one undo step.

#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"
#include "platform/base/String.h"

class CMemFile;
struct PenModel;

// What the pop-up needs of the drawing view.
class COpacityTarget {
 public:
  virtual ~COpacityTarget() = default;
  // 0-255 on the fill (or the parallel-line fill) of the selection, else the default; the
  // undo step only when asked.
  virtual void ApplyFillOpacity(int opacity, bool parallel, bool recordUndo) = 0;
  // The masked pen fields (0x80 the opacity) on the selection, else the default pen.
  virtual bool ApplyPenModel(const PenModel& pen, BYTE mask) = 0;
  virtual int SaveUndo(UINT action, CMemFile* snapshot = nullptr) = 0;
};

// The percentage a text gives: its leading decimal digits, 0 when it has none.
int OpacityPercentOf(const CString& text);
// 0-100 per cent as an opacity 0-255: 50 gives 128.
int OpacityFromPercent(int percent);

class CTransparencyBar : public CDialog {
 public:
  static constexpr UINT IDD = 20003;
  static constexpr UINT kSliderId = 1203;
  enum : int { modeNone = 0, modeFill = 1, modeParallelFill = 2, modePen = 3 };

  CTransparencyBar() = default;
  // Creates the window the first time (a tool window owned by `owner`), starts the slider at
  // the edit window's text or else the pane's percentage text, and shows the pop-up, its size
  // unchanged, with its top-left 18 pixels right of and below the pane's screen position.
  bool Open(COpacityTarget* view, CWnd* edit, const CString& paneText, CPoint paneScreen, int mode, CWnd* owner);

  int GetMode() const { return m_nMode; }
  CSliderCtrl& GetSlider() { return m_slider; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  DECLARE_MESSAGE_MAP()

 private:
  CSliderCtrl m_slider;
  int m_nMode = modeNone;
  COpacityTarget* m_pView = nullptr;
  CWnd* m_pEdit = nullptr;
  bool m_bFirstChange = true;
};
