/*
 * Runs the dialogs that manage a drawing's reports, and copies a report from one drawing into
 * another. Rows of the list box and entries of the document's m_reports run in step, so a selected
 * row serves directly as the array index and a change to one has to be made to the other at the
 * same position. Loading reads the other drawing into a document that lives only for the length of
 * the call, lets the user pick one of its reports and copies that through an archive into a newly
 * added report.
 */
#include "reports/windows/ReportDialogs.h"

#include <memory>

#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/CommonDialogs.h"
#include "platform/base/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/win/Controls.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageBox.h"
#include "reports/KVReport.h"
#include "resources/ReportWindowsIds.h"

namespace {

CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// Searches by address, so equal names do not matter; -1 when the document does not hold the
// report.
int FindReport(const CVellaraDoc& doc, const CKVReport* report) {
  for (INT_PTR i = 0; i < doc.m_reports.GetSize(); ++i)
    if (doc.m_reports[i] == report) return static_cast<int>(i);
  return -1;
}

}  // namespace

// ---- Report Formats ----

BEGIN_MESSAGE_MAP(CReportFormatsDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_REPORT_LIST, OnSelChange)
  ON_EN_CHANGE(IDC_REPORT_NAME, OnNameChange)
  ON_BN_CLICKED(IDC_REPORT_NEW, OnNew)
  ON_BN_CLICKED(IDC_REPORT_LOAD, OnLoad)
  ON_BN_CLICKED(IDC_REPORT_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_REPORT_RENAME, OnRename)
END_MESSAGE_MAP()

CReportFormatsDlg::CReportFormatsDlg(CVellaraDoc* doc, CWnd* parent) : CDialog(IDD, parent), m_pDoc(doc) {}

BOOL CReportFormatsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_REPORT_LIST, this);
  m_name.SubclassDlgItem(IDC_REPORT_NAME, this);
  for (INT_PTR i = 0; i < m_pDoc->m_reports.GetSize(); ++i) m_list.AddString(m_pDoc->m_reports[i]->m_strName);
  if (m_list.GetCount() > 0)
    m_list.SetCurSel(0);
  else
    m_list.EnableWindow(FALSE);
  // SetCurSel sends no selection notice, so the handler is called by hand to fill the name field
  // and set the buttons.
  OnSelChange();
  return TRUE;
}

void CReportFormatsDlg::OnSelChange() {
  const bool selected = m_list.GetCurSel() >= 0;
  CString name;
  if (selected) m_list.GetText(m_list.GetCurSel(), name);
  m_name.SetWindowText(name);
  m_name.EnableWindow(selected);
  GetDlgItem(IDC_REPORT_DELETE)->EnableWindow(selected);
  GetDlgItem(IDOK)->EnableWindow(selected);
  // Has to come after SetWindowText: its change notice runs OnNameChange, which would leave Rename
  // enabled for a name nobody has edited.
  GetDlgItem(IDC_REPORT_RENAME)->EnableWindow(FALSE);
}

void CReportFormatsDlg::OnNameChange() {
  // The control can send a change notice before m_name is attached to it.
  if (!m_name.m_hWnd) return;
  CString typed;
  m_name.GetWindowText(typed);
  GetDlgItem(IDC_REPORT_RENAME)->EnableWindow(m_list.GetCurSel() >= 0 && !typed.IsEmpty());
}

void CReportFormatsDlg::AddToList(const CKVReport& report) {
  // OnInitDialog disables an empty list, so the first report added has to enable it again.
  m_list.EnableWindow(TRUE);
  m_list.SetCurSel(m_list.AddString(report.m_strName));
  OnSelChange();
  m_name.SetSel(0, -1);
  m_name.SetFocus();
}

void CReportFormatsDlg::OnNew() {
  if (CKVReport* report = m_pDoc->AddReport(nullptr)) AddToList(*report);
}

void CReportFormatsDlg::OnLoad() {
  if (CKVReport* report = LoadReportFromDrawing(*m_pDoc, this)) AddToList(*report);
}

void CReportFormatsDlg::OnDelete() {
  const int index = m_list.GetCurSel();
  if (index < 0 || index >= m_pDoc->m_reports.GetSize()) return;
  CKVReport* report = m_pDoc->m_reports[index];
  CString question;
  question.Format(Text(IDS_REPORT_DELETE_QUESTION), static_cast<LPCTSTR>(report->m_strName));
  if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return;
  // The windows showing it close as they hear of it; the report is deleted after them.
  m_pDoc->RemoveReport(index);
  delete report;
  m_list.DeleteString(static_cast<UINT>(index));
  // The selection goes before the name field is cleared, so the change notice that follows finds
  // no selected row.
  m_list.SetCurSel(-1);
  m_name.SetWindowText("");
  GetDlgItem(IDC_REPORT_DELETE)->EnableWindow(FALSE);
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  GetDlgItem(IDC_REPORT_RENAME)->EnableWindow(FALSE);
}

void CReportFormatsDlg::OnRename() {
  const int index = m_list.GetCurSel();
  if (index < 0 || index >= m_pDoc->m_reports.GetSize()) return;
  CKVReport* report = m_pDoc->m_reports[index];
  CString typed;
  m_name.GetWindowText(typed);
  // An unchanged name ends here, before the check could find it taken by this very report.
  if (typed == report->m_strName) return;
  if (!m_pDoc->IsReportNameFree(typed)) {
    AfxMessageBox(IDS_REPORT_NAME_TAKEN, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  report->m_strName = typed;
  m_list.SetRedraw(FALSE);
  // A list box has no call to change a row's text, so the row is removed and inserted again at the
  // same index, which keeps it in step with m_reports. Redrawing is off meanwhile to avoid a
  // flicker.
  m_list.DeleteString(static_cast<UINT>(index));
  m_list.InsertString(index, typed);
  m_list.SetCurSel(index);
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
  GetDlgItem(IDC_REPORT_RENAME)->EnableWindow(FALSE);
  // Unmarked, closing the drawing would lose the new name without asking.
  m_pDoc->SetModifiedFlag(TRUE);
  m_pDoc->UpdateAllViews(nullptr, HINT_REPORT_CHANGED);
}

void CReportFormatsDlg::OnOK() {
  // Read before the base class ends the dialog, while the list window still exists.
  m_nSelected = m_list.GetCurSel();
  CDialog::OnOK();
}

// ---- the reports of another drawing ----

BEGIN_MESSAGE_MAP(CLoadReportDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_LOAD_REPORT_LIST, OnSelChange)
END_MESSAGE_MAP()

CLoadReportDlg::CLoadReportDlg(CVellaraDoc* other, CWnd* parent) : CDialog(IDD, parent), m_pOther(other) {}

BOOL CLoadReportDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_LOAD_REPORT_LIST, this);
  CString caption;
  caption.Format(Text(IDS_REPORT_LOAD_CAPTION), static_cast<LPCTSTR>(m_pOther->GetTitle()));
  SetWindowText(caption);
  for (INT_PTR i = 0; i < m_pOther->m_reports.GetSize(); ++i) m_list.AddString(m_pOther->m_reports[i]->m_strName);
  OnSelChange();
  return TRUE;
}

void CLoadReportDlg::OnSelChange() { GetDlgItem(IDOK)->EnableWindow(m_list.GetCurSel() >= 0); }

void CLoadReportDlg::OnOK() {
  m_nChosen = m_list.GetCurSel();
  // Without a selected row the dialog stays open.
  if (m_nChosen < 0) return;
  CDialog::OnOK();
}

// ---- Print Report To ----

CReportOutputDlg::CReportOutputDlg(CWnd* parent) : CDialog(IDD, parent) {}

// DDX_Radio numbers the buttons of the group from 0, so the first one stands for toPrinter and the
// second for toScreen.
void CReportOutputDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, IDC_REPORT_TO_PRINTER, m_nChoice); }

// ---- Load... ----

void CopyReport(CKVReport& from, CKVReport& to) {
  // Loading overwrites the name along with the rest, so it is kept here and put back at the end.
  const CString name = to.m_strName;
  CMemFile file(1024);
  {
    CArchive store(&file, CArchive::store, 4096);
    from.Serialize(store);
    // The archive buffers its output: unless it is closed before the file is rewound, the end of
    // the report could be missing when it is loaded.
    store.Close();
  }
  file.SeekToBegin();
  CArchive load(&file, CArchive::load, 4096);
  to.Serialize(load);
  load.Close();
  to.m_strName = name;
}

CKVReport* LoadReportFromDrawing(CVellaraDoc& doc, CWnd* parent) {
  CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, Text(IDS_REPORT_LOAD_FILTER), parent);
  if (open.DoModal() != IDOK) return nullptr;
  const CString path = open.GetPathName();
  CString ext = open.GetFileExt();
  ext.MakeLower();

  // A document of its own, never shown and never in the recent files.
  auto other = std::make_unique<CVellaraDoc>();
  // The unique_ptr owns this document, so the framework must not delete it as well when it closes.
  other->m_bAutoDelete = FALSE;
  bool read = false;
  try {
    // The extension is already in lower case, so "DRF" and "drf" both come here. Any other file is
    // read into a document first set up as a new one.
    if (ext == "drf" || ext == "drs")
      read = other->OnOpenDocument(path) != FALSE;
    else
      read = other->OnNewDocument() && other->ReadKvdDocument(path);
    if (read) other->SetPathName(path, FALSE);
  } catch (CException* e) {
    const CString message = e->Describe();
    e->Delete();
    if (!message.IsEmpty()) AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    read = false;
  }
  if (!read) return nullptr;

  CLoadReportDlg choose(other.get(), parent);
  if (choose.DoModal() != IDOK || choose.m_nChosen < 0 || choose.m_nChosen >= other->m_reports.GetSize()) return nullptr;
  CKVReport* chosen = other->m_reports[choose.m_nChosen];
  CKVReport* copy = doc.AddReport(chosen->m_strName);
  if (!copy) return nullptr;
  try {
    CopyReport(*chosen, *copy);
  } catch (CException* e) {
    e->Delete();
    // The half-filled copy already stands in the document's array. It is taken out before it is
    // deleted, so no entry is left pointing at freed memory.
    const int index = FindReport(doc, copy);
    if (index >= 0) doc.RemoveReport(index);
    delete copy;
    return nullptr;
  }
  // The report windows find reports by their link id: the copy takes a fresh one when the
  // drawing already has it.
  MakeReportLinkIdsUnique(doc.m_reports);
  return copy;
}
