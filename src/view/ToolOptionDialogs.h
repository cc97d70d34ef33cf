#pragma once
// The option dialogs of the parallel-line and star tools as the view's Tool Options command
// uses them: each holds the values it edits and is answered as a modal request of its
// template (until the tools' own dialogs take their place, nothing is shown on the screen
// and an unanswered request is a Cancel).

#include "render/ParallelAttr.h"
#include "platform/base/WinTypes.h"

class CWnd;

class CToolOptionDialog {
 public:
  explicit CToolOptionDialog(UINT templateId) : m_nTemplate(templateId) {}
  virtual ~CToolOptionDialog() = default;
  // IDOK or IDCANCEL.
  INT_PTR DoModal();
  UINT GetTemplateId() const { return m_nTemplate; }

 private:
  UINT m_nTemplate;
};

// "Parallel Line Setup": a 16-bit field of -1 and a width of -0x10000 are undefined (the
// selection's shapes differ there) and stay undefined unless the user sets them.
class CParallelLineDlg : public CToolOptionDialog {
 public:
  static constexpr UINT kTemplateId = 2222;
  CParallelLineDlg() : CToolOptionDialog(kTemplateId) {}
  ParallelAttr m_attr{FillModel::kindColor};
};

// "Star Tool": the number of points and the thickness percent.
class CStarDialog : public CToolOptionDialog {
 public:
  static constexpr UINT kTemplateId = 20004;
  CStarDialog() : CToolOptionDialog(kTemplateId) {}
  int m_nPoints = 0;
  int m_nThickness = 50;
};
