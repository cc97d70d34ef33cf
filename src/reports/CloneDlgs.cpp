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
