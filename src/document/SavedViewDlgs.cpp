/*
 * Runs two modal dialogs that only read the saved views and leave their answers in public members.
 * Each fills its controls in OnInitDialog, enables OK from the state of one control whenever that
 * control reports a change, and copies the answer out in OnOK, which tests the condition again
 * before it closes.
 */
#include "document/SavedViewDlgs.h"

#include "document/SavedView.h"
#include "document/VellaraDoc.h"
#include "platform/files/Collections.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "resources/DocumentCommandIds.h"

namespace {

// An element that is no CSavedView counts as a view without a shortcut.
LONG SlotOf(const CObArray& views, INT_PTR i) {
  const auto* view = dynamic_cast<const CSavedView*>(views.GetAt(i));
  return view ? view->m_nShortcutSlot : 0;
}

}  // namespace

// ---- Save View ----

BEGIN_MESSAGE_MAP(CSaveViewDlg, CDialog)
  ON_EN_CHANGE(IDC_VIEW_NAME, OnNameChanged)
END_MESSAGE_MAP()

CSaveViewDlg::CSaveViewDlg(CObArray& savedViews, CWnd* parent) : CDialog(IDD_SAVE_VIEW, parent), m_savedViews(savedViews) {}

LONG CSaveViewDlg::FindFreeSlot(const CObArray& savedViews) {
  // With slots 1, 2 and 4 in use the result is 3.
  for (LONG slot = 1; slot <= CSavedView::kShortcutSlots; ++slot) {
    bool taken = false;
    for (INT_PTR i = 0; i < savedViews.GetSize() && !taken; ++i) taken = SlotOf(savedViews, i) == slot;
    if (!taken) return slot;
  }
  return 0;
}

BOOL CSaveViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_nSlot = FindFreeSlot(m_savedViews);
  if (CWnd* box = GetDlgItem(IDC_VIEW_SHORTCUT)) {
    if (m_nSlot == 0) {
      box->ShowWindow(SW_HIDE);
    } else {
      CString format, text;
      if (!format.LoadString(IDS_USE_SHORTCUT)) format = "Use Ctrl+%d";
      // Slot 1 reads Ctrl+5, slot 5 Ctrl+9.
      text.Format(format, static_cast<int>(m_nSlot + 4));
      box->SetWindowText(text);
      CheckDlgButton(IDC_VIEW_SHORTCUT, BST_CHECKED);
    }
  }
  // No change message has come yet, so the first state is set by hand.
  EnableForName();
  return TRUE;
}

void CSaveViewDlg::EnableForName() {
  const bool named = GetDlgItem(IDC_VIEW_NAME) && GetDlgItem(IDC_VIEW_NAME)->GetWindowTextLength() > 0;
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(named);
  if (CWnd* box = GetDlgItem(IDC_VIEW_SHORTCUT)) box->EnableWindow(named);
}

void CSaveViewDlg::OnNameChanged() { EnableForName(); }

void CSaveViewDlg::OnOK() {
  GetDlgItemText(IDC_VIEW_NAME, m_strName);
  if (m_strName.IsEmpty()) return;
  // m_nSlot keeps the offered slot even when the box is cleared, so only this flag tells whether
  // to use it.
  m_bUseShortcut = m_nSlot != 0 && IsDlgButtonChecked(IDC_VIEW_SHORTCUT) == BST_CHECKED;
  CDialog::OnOK();
}

// ---- Select View ----

BEGIN_MESSAGE_MAP(CSelectViewDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_VIEW_LIST, OnSelectionChanged)
END_MESSAGE_MAP()

CSelectViewDlg::CSelectViewDlg(CVellaraDoc* doc, CWnd* parent) : CDialog(IDD_SELECT_VIEW, parent), m_pDoc(doc) {}

BOOL CSelectViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pDoc) {
    for (INT_PTR i = 0; i < m_pDoc->m_savedViews.GetSize(); ++i) {
      const auto* view = dynamic_cast<const CSavedView*>(m_pDoc->m_savedViews.GetAt(i));
      // A foreign element still gets a row, an empty one, so that row numbers stay equal to list
      // indexes; the list box must not sort for the same reason.
      LPCTSTR name = view ? static_cast<LPCTSTR>(view->m_strName) : "";
      ::SendDlgItemMessage(m_hWnd, IDC_VIEW_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  }
  OnSelectionChanged();
  return TRUE;
}

int CSelectViewDlg::SelectedIndex() const {
  // LB_GETCURSEL gives LB_ERR, -1, when nothing is selected.
  return static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_VIEW_LIST, LB_GETCURSEL, 0, 0));
}

void CSelectViewDlg::OnSelectionChanged() {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(SelectedIndex() >= 0);
}

void CSelectViewDlg::OnOK() {
  const int selected = SelectedIndex();
  if (selected < 0) return;
  m_nSelected = selected;
  CDialog::OnOK();
}
