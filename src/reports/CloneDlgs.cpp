#include "reports/CloneDlgs.h"

#include "resources/ReportsIds.h"

CCloneUnitsDlg::CCloneUnitsDlg(CWnd* parent) : CDialog(IDD_CLONE_UNITS, parent) {}

void CCloneUnitsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_CLONE_CHOICE_FIRST, m_nChoice);
}

CCloneFtInUnitDlg::CCloneFtInUnitDlg(CWnd* parent) : CDialog(IDD_CLONE_FTIN_UNITS, parent) {}

void CCloneFtInUnitDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_CLONE_CHOICE_FIRST, m_nChoice);
}

CCloneOptionsDlg::CCloneOptionsDlg(CWnd* parent) : CDialog(IDD_CLONE_OPTIONS, parent) {}

void CCloneOptionsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_CLONE_COPY_ONLY, m_nChoice);
}

CCloneAgainDlg::CCloneAgainDlg(CWnd* parent) : CDialog(IDD_CLONE_AGAIN, parent) {}

BOOL CCloneAgainDlg::OnInitDialog() {
  CString question;
  question.LoadString(IDS_CLONE_ALREADY_LINKED);
  SetDlgItemText(IDC_CLONE_AGAIN_TEXT, question);
  return CDialog::OnInitDialog();
}

void CCloneAgainDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_CLONE_AGAIN_BREAK, m_nChoice);
}
