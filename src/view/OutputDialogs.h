#pragma once
// The dialogs of the drawing's output: Print Slides and Slide Show. They collect the choices;
// the print command and the show act on them.

#include "platform/afx/Dialog.h"

class CVellaraDoc;

// "Print Slides" (template 240): reduced to fit or full size, and layer 1 as a master under
// every slide (disabled for a one-layer drawing).
class CPrintSlidesDlg : public CDialog {
 public:
  explicit CPrintSlidesDlg(CVellaraDoc* doc, CWnd* parent = nullptr);

  int m_nSize = 0;    // 0 reduced to fit, 1 full size
  int m_nMaster = 0;  // check state

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  CVellaraDoc* m_pDoc;
};

// "Slide Show" (template 2232): manual or timed advance every 1 to 999 seconds, and layer 1
// as a master slide. Play stores both settings in the document.
class CSlideShowDlg : public CDialog {
 public:
  explicit CSlideShowDlg(CVellaraDoc* doc, CWnd* parent = nullptr);

  int automatic = 0;
  int useMaster = 0;
  int seconds = 2;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  afx_msg void OnManually();
  afx_msg void OnAutomatically();
  DECLARE_MESSAGE_MAP()

 private:
  CVellaraDoc* m_pDoc;
};
