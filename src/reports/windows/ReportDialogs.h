#pragma once
// The report dialogs: Report Formats (make, load, delete, rename and choose a drawing's
// reports), the list of another drawing's reports that Load... picks from, and Print Report To.

#include "platform/afx/Controls.h"
#include "platform/afx/Dialog.h"

class CKVReport;
class CVellaraDoc;

class CReportFormatsDlg : public CDialog {
 public:
  enum : UINT { IDD = 600 };
  explicit CReportFormatsDlg(CVellaraDoc* doc, CWnd* parent = nullptr);
  // After OK: the index of the chosen report, -1 when none.
  int m_nSelected = -1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChange();
  afx_msg void OnNameChange();
  afx_msg void OnNew();
  afx_msg void OnLoad();
  afx_msg void OnDelete();
  afx_msg void OnRename();
  DECLARE_MESSAGE_MAP()

 private:
  // Adds the report's name at the end of the list and selects it, the name field focused.
  void AddToList(const CKVReport& report);
  CVellaraDoc* m_pDoc;
  CListBox m_list;
  CEdit m_name;
};

class CLoadReportDlg : public CDialog {
 public:
  enum : UINT { IDD = 5442 };
  explicit CLoadReportDlg(CVellaraDoc* other, CWnd* parent = nullptr);
  // After OK: the index of the chosen report.
  int m_nChosen = -1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

 private:
  CVellaraDoc* m_pOther;
  CListBox m_list;
};

class CReportOutputDlg : public CDialog {
 public:
  enum : UINT { IDD = 601 };
  enum : int { toPrinter = 0, toScreen = 1 };
  explicit CReportOutputDlg(CWnd* parent = nullptr);
  int m_nChoice = toPrinter;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Report Formats' Load...: a drawing file chosen, read into a document of its own, one of its
// reports chosen and copied into `doc` under a free name (asked for when taken). Null when the
// user cancelled or the file could not be read (its reader told the user why).
CKVReport* LoadReportFromDrawing(CVellaraDoc& doc, CWnd* parent);
// A complete copy of `from` into `to` through a memory file and an archive; `to` keeps its name.
void CopyReport(CKVReport& from, CKVReport& to);
