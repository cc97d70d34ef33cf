/*
 * Runs four modal dialogs whose public members carry the values in and out. DoDataExchange ties
 * each radio group to an index member, while the chamfer and fillet number fields are subclassed
 * and filled in OnInitDialog after the base class has run. Their OnOK overrides read the numbers
 * into locals and copy them to the public members once they have passed the check.
 */
#include "tools/TrimSetupDlgs.h"

#include "platform/win/MessageBox.h"
#include "resources/EditDialogIds.h"

// ---- Trim Setup ----

CTrimSetupDlg::CTrimSetupDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CTrimSetupDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IDC_TRIM_AUTOMATIC, m_nMode); }

// ---- Chamfer Setup ----

CChamferSetupDlg::CChamferSetupDlg(const CUnitsDocument* doc, CWnd* parent)
    : CDialog(kTemplateId, parent), m_pDoc(doc) {}

BOOL CChamferSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < 2; ++i) {
    // The two length fields need consecutive control ids, since the second is found as
    // IDC_CHAMFER_FIRST + 1.
    m_fields[i].SubclassDlgItem(IDC_CHAMFER_FIRST + i, this);
    m_fields[i].SetDocument(m_pDoc);
    m_fields[i].SetValue(CNumberEdit::kModeLength, m_lengths[i]);
  }
  return TRUE;
}

void CChamferSetupDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IDC_CHAMFER_TRIM_FIRST, m_nMode); }

void CChamferSetupDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Both lengths are read into locals first, so a refused second length leaves m_lengths with
  // neither new value.
  Fixed lengths[2];
  for (int i = 0; i < 2; ++i) {
    m_fields[i].GetValue(lengths[i]);
    // A length of nothing, or less, folds the chamfer through the corner.
    if (lengths[i] <= Fixed(0)) {
      ::MessageBeep(MB_ICONWARNING);
      GotoDlgCtrl(&m_fields[i]);
      return;
    }
  }
  m_lengths[0] = lengths[0];
  m_lengths[1] = lengths[1];
  EndDialog(IDOK);
}

// ---- Fillet Setup ----

CFilletSetupDlg::CFilletSetupDlg(const CUnitsDocument* doc, CWnd* parent)
    : CDialog(kTemplateId, parent), m_pDoc(doc) {}

BOOL CFilletSetupDlg::OnInitDialog() {
  // This has to come before the base call, which runs DoDataExchange and sets the radio buttons
  // from m_nArc.
  m_nArc = m_bSmallerArc ? 0 : 1;
  CDialog::OnInitDialog();
  m_field.SubclassDlgItem(IDC_FILLET_RADIUS, this);
  m_field.SetDocument(m_pDoc);
  m_field.SetValue(CNumberEdit::kModeLength, m_radius);
  // No range is given for the radius.
  for (int id : {IDC_FILLET_RANGE_LABEL, IDC_FILLET_RANGE})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
  return TRUE;
}

void CFilletSetupDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, IDC_FILLET_SMALLER, m_nArc);
  DDX_Radio(dx, IDC_FILLET_TRIM_FIRST, m_nMode);
}

void CFilletSetupDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  Fixed radius;
  m_field.GetValue(radius);
  if (radius <= Fixed(0)) {
    ::MessageBeep(MB_ICONWARNING);
    GotoDlgCtrl(&m_field);
    return;
  }
  m_radius = radius;
  // Index 0 is the smaller arc, the reverse of the mapping in OnInitDialog.
  m_bSmallerArc = m_nArc == 0;
  EndDialog(IDOK);
}

// ---- Extend ----

CExtendLineDlg::CExtendLineDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CExtendLineDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IDC_EXTEND_EXISTING, m_nOption); }
