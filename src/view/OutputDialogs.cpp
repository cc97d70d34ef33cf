/*
 * Moves the choices for printing slides and for the slide show between dialog controls and
 * members. The print dialog leaves its result in its public members; the show dialog also starts
 * from the document's settings and writes them back on OK. One number in the document carries both
 * mode and pace: an interval of 0 means manual advance.
 */
#include "view/OutputDialogs.h"

#include "document/VellaraDoc.h"
#include "platform/afx/Controls.h"
#include "platform/win/MessageBox.h"
#include "resources/ViewOutputIds.h"

// ---- CPrintSlidesDlg ----

CPrintSlidesDlg::CPrintSlidesDlg(CVellaraDoc* doc, CWnd* parent) : CDialog(IDD_PRINT_SLIDES, parent), m_pDoc(doc) {}

BOOL CPrintSlidesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pDoc && m_pDoc->GetLayerCount() == 1)
    if (CWnd* master = GetDlgItem(IDC_SLIDES_MASTER)) master->EnableWindow(FALSE);
  return TRUE;
}

void CPrintSlidesDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_SLIDES_REDUCED, m_nSize);
  DDX_Check(dx, IDC_SLIDES_MASTER, m_nMaster);
}

// ---- CSlideShowDlg ----

BEGIN_MESSAGE_MAP(CSlideShowDlg, CDialog)
  ON_BN_CLICKED(IDC_SHOW_MANUALLY, OnManually)
  ON_BN_CLICKED(IDC_SHOW_AUTOMATICALLY, OnAutomatically)
END_MESSAGE_MAP()

CSlideShowDlg::CSlideShowDlg(CVellaraDoc* doc, CWnd* parent) : CDialog(IDD_SLIDE_SHOW, parent), m_pDoc(doc) {
  if (!m_pDoc) return;
  automatic = m_pDoc->m_nSlideInterval != 0 ? 1 : 0;
  useMaster = m_pDoc->GetLayerCount() >= 2 && m_pDoc->m_bFirstLayerIsMasterSlide ? 1 : 0;
  // An interval of 0 would fail the range check in DoDataExchange, so a manual show starts with 2
  // in the field.
  seconds = m_pDoc->m_nSlideInterval != 0 ? static_cast<int>(m_pDoc->m_nSlideInterval) : 2;
}

BOOL CSlideShowDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pDoc && m_pDoc->GetLayerCount() == 1)
    if (CWnd* master = GetDlgItem(IDC_SHOW_MASTER)) master->EnableWindow(FALSE);
  if (CWnd* field = GetDlgItem(IDC_SHOW_SECONDS)) field->EnableWindow(automatic == 1);
  return TRUE;
}

void CSlideShowDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_SHOW_MANUALLY, automatic);
  DDX_Check(dx, IDC_SHOW_MASTER, useMaster);
  DDX_Text(dx, IDC_SHOW_SECONDS, seconds);
  // The check runs in manual mode too: even a disabled field must hold 1 to 999.
  DDV_MinMaxInt(dx, seconds, 1, 999);
}

void CSlideShowDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_pDoc) {
    // Manual mode with 5 in the field stores 0, so the next dialog offers 2 again.
    m_pDoc->m_nSlideInterval = automatic == 1 ? seconds : 0;
    m_pDoc->m_bFirstLayerIsMasterSlide = useMaster != 0;
  }
  EndDialog(IDOK);
}

void CSlideShowDlg::OnManually() {
  if (CWnd* field = GetDlgItem(IDC_SHOW_SECONDS)) field->EnableWindow(FALSE);
}

void CSlideShowDlg::OnAutomatically() {
  if (CWnd* field = GetDlgItem(IDC_SHOW_SECONDS)) field->EnableWindow(TRUE);
}
