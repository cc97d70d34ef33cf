#pragma once
// The option dialogs of the parallel-line and star tools, as the view's Tool Options command
// opens them: each is given the values it edits before DoModal and holds the edited values
// after OK.

#include "platform/afx/Dialog.h"
#include "platform/gdi/GdiObject.h"
#include "render/ParallelAttr.h"
#include "tools/NumberEdit.h"

class CUnitsDocument;

// "Parallel Line Setup": alignment, end caps, joints and width. A 16-bit field of -1 and a
// width of -0x10000 are undefined (the selection's shapes differ there): no button is shown
// pressed, the width field is empty, and they stay undefined unless the user sets them. The
// fill is not edited.
class CParallelLineDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 2222;
  // The document whose units the width is shown in; borrowed.
  explicit CParallelLineDlg(const CUnitsDocument* doc = nullptr, CWnd* parent = nullptr);
  ParallelAttr m_attr{FillModel::kindColor};

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  const CUnitsDocument* m_pDoc;
  int m_nAlignment = 0, m_nEndCaps = 0, m_nJoints = 0;
  CString m_strRange;
  CString m_strUnits;
  CNumberEdit m_width;
  CBitmap m_bitmaps[9];
};

// "Star Tool": the number of points (3 to 64) and the thickness of the points in percent of
// the outer radius (1 to 100: more puts the inner points beyond the outer ones, less folds
// them onto the centre).
class CStarDialog : public CDialog {
 public:
  static constexpr UINT kTemplateId = 20004;
  explicit CStarDialog(CWnd* parent = nullptr);
  int m_nPoints = 0;
  int m_nThickness = 50;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
