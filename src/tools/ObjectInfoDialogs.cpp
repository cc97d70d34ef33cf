/*
 * Moves the information strings between dialog controls and member arrays, with consecutive
 * control ids following the array index. The field name and criteria dialogs leave their results
 * in public members for the caller, while CObjectInfoDlg writes to the shapes itself in OnOK. Its
 * constructor settles whether there is exactly one unlocked shape, and OnOK follows that choice.
 */
#include "tools/ObjectInfoDialogs.h"

#include "dimensions/KVDimStr.h"
#include "document/VellaraDoc.h"
#include "platform/win/MessageBox.h"
#include "shapes/KVShape.h"

using namespace info_dialog_ids;

namespace {

// Dimension texts follow their dimension; the dialog never gives them strings of their own.
bool TakesInfo(const CKVShape* shape) { return !shape->IsLocked() && !shape->IsKindOf(RUNTIME_CLASS(CKVDimStr)); }

}  // namespace

// ---- Edit Field Names ----

CFieldNamesDlg::CFieldNamesDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CFieldNamesDlg::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) SetDlgItemText(IDC_INFO_LABEL_FIRST, names[0]);
  // The edits start at the second name, hence the - 1: names[1] uses control 1002 and names[4]
  // control 1005.
  for (int i = 1; i < kInfoFieldCount; ++i) DDX_Text(dx, IDC_FIELD_NAME_EDIT_FIRST + i - 1, names[i]);
}

// ---- Edit Object Info ----

CObjectInfoDlg::CObjectInfoDlg(CVellaraDoc* doc, CObList* selection, CWnd* parent)
    : CDialog(IDD, parent), m_pSelection(selection) {
  for (int i = 0; i < kInfoFieldCount; ++i) labels[i] = doc->m_fieldNames[i];
  if (!selection) return;
  for (POSITION pos = selection->GetHeadPosition(); pos;) {
    auto* shape = static_cast<CKVShape*>(selection->GetNext(pos));
    if (shape->IsLocked()) continue;
    ++m_nUnlocked;
    m_pSingle = shape;
  }
  // m_pSingle holds the last unlocked shape seen, which means something only when it was the sole
  // one.
  if (m_nUnlocked != 1) {
    m_pSingle = nullptr;
    return;
  }
  for (int i = 0; i < kInfoFieldCount; ++i) values[i] = m_pSingle->GetInfoField(i);
}

void CObjectInfoDlg::DoDataExchange(CDataExchange* dx) {
  for (int i = 0; i < kInfoFieldCount; ++i) {
    if (!dx->m_bSaveAndValidate) SetDlgItemText(IDC_INFO_LABEL_FIRST + i, labels[i]);
    DDX_Text(dx, IDC_INFO_VALUE_FIRST + i, values[i]);
  }
}

void CObjectInfoDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_pSingle) {
    // An emptied field clears that string here, unlike in the branch below.
    if (TakesInfo(m_pSingle)) m_pSingle->SetInfoFields(values[0], values[1], values[2], values[3], values[4]);
  } else if (m_pSelection) {
    // Only typed fields change; a field left empty keeps each shape's own string.
    int typed[kInfoFieldCount];
    int count = 0;
    for (int i = 0; i < kInfoFieldCount; ++i)
      if (!values[i].IsEmpty()) typed[count++] = i;
    if (count) {
      CString fields[kInfoFieldCount];
      for (POSITION pos = m_pSelection->GetHeadPosition(); pos;) {
        auto* shape = static_cast<CKVShape*>(m_pSelection->GetNext(pos));
        if (!TakesInfo(shape)) continue;
        for (int i = 0; i < kInfoFieldCount; ++i) fields[i] = shape->GetInfoField(i);
        // With only the second field typed, typed holds just 1: values[1] replaces fields[1] and
        // the other four go back as read from this shape.
        for (int k = 0; k < count; ++k) fields[typed[k]] = values[typed[k]];
        shape->SetInfoFields(fields[0], fields[1], fields[2], fields[3], fields[4]);
      }
    }
  }
  EndDialog(IDOK);
}

// ---- Object Information criteria ----

CSelectObjectInfoDlg::CSelectObjectInfoDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CSelectObjectInfoDlg::DoDataExchange(CDataExchange* dx) {
  for (int i = 0; i < kInfoFieldCount; ++i) {
    // The caller fills the labels beforehand; they are shown but not read back.
    if (!dx->m_bSaveAndValidate) SetDlgItemText(IDC_INFO_LABEL_FIRST + i, labels[i]);
    DDX_Check(dx, IDC_INFO_USE_FIRST + i, use[i]);
    DDX_Text(dx, IDC_INFO_VALUE_FIRST + i, texts[i]);
  }
}
