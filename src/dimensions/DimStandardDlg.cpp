#include "dimensions/DimStandardDlg.h"

#include "platform/win/MessageBox.h"
#include "resources/DimensionsIds.h"

BEGIN_MESSAGE_MAP(CDimStandardDlgBase, CDialog)
  ON_BN_CLICKED(IDC_DIM_REVERT, OnRevertClicked)
END_MESSAGE_MAP()

CDimStandardDlgBase::CDimStandardDlgBase(UINT templateId, DimStandard& standard, bool ownDefaults, CWnd* parent)
    : CDialog(templateId, parent), m_model(standard, ownDefaults), m_pStandard(&standard) {}

BOOL CDimStandardDlgBase::OnInitDialog() {
  m_bUpdating = true;
  CDialog::OnInitDialog();  // binds the fields
  m_bUpdating = false;
  Push();
  return TRUE;
}

void CDimStandardDlgBase::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_model.Ok(*m_pStandard);
  EndDialog(IDOK);
}

void CDimStandardDlgBase::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  CDimStandardModel::Controls& c = m_model.controls;
  const bool fill = !dx->m_bSaveAndValidate && m_pushedFills != c.fills;
  for (int i = 0; i < CDimStandardModel::kFields; ++i) {
    CDimStandardModel::Field& f = c.fields[i];
    CNumberEdit& field = m_fields[i];
    DDX_Control(dx, f.id, field);
    if (dx->m_bSaveAndValidate) {
      if (f.decimals == 0) {
        int whole = 0;
        field.GetInteger(whole);
        f.value = whole;
      } else {
        field.GetDouble(f.value);
      }
    } else if (fill) {
      field.SetRange(f.minimum, f.maximum);
      if (f.decimals == 0) {
        field.SetInteger(static_cast<int>(f.value));
      } else {
        field.SetDecimals(f.decimals);
        field.SetDouble(f.value);
      }
    }
  }
  if (!dx->m_bSaveAndValidate) {
    DDX_Text(dx, IDC_STD_NAME, c.standardName);
    DDX_Text(dx, IDC_STD_UNITS, c.unitsName);
  }
  if (m_model.HasRevert()) DDX_Check(dx, IDC_DIM_REVERT, c.revert);
}

void CDimStandardDlgBase::Push() {
  m_bUpdating = true;
  UpdateData(FALSE);
  m_pushedFills = m_model.controls.fills;
  m_bUpdating = false;
}

void CDimStandardDlgBase::OnRevertClicked() {
  if (m_bUpdating || !m_model.HasRevert()) return;
  UpdateData(TRUE);
  m_model.RevertClicked();
  Push();
}

CDimStandardDlg::CDimStandardDlg(DimStandard& standard, CWnd* parent)
    : CDimStandardDlgBase(IDD_DIM_STANDARD, standard, true, parent) {}

CEditDimStandardDlg::CEditDimStandardDlg(DimStandard& standard, CWnd* parent)
    : CDimStandardDlgBase(IDD_EDIT_DIM_STANDARD, standard, false, parent) {}
