/*
 * Lets the user choose which picked attributes are to be applied, working on a record passed in by
 * pointer. The constructor turns the record's states into check-box values, DoDataExchange carries
 * them and the texts between members and controls, and OnInitDialog feeds the samples and disables
 * what the record lacks. Only OnOK writes to the record, so cancelling leaves it as it was.
 */
#include "mainwindow/AttributeOptionsDlg.h"

#include "document/VellaraDoc.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"
#include "platform/win/Icon.h"
#include "platform/win/MessageBox.h"

namespace {

constexpr int kFillCheck = 181;
constexpr int kPenCheck = 182;
constexpr int kInfoCheck = 191;
constexpr int kParallelCheck = 1183;
constexpr int kFillSample = 1102;
constexpr int kPenSample = 1104;
constexpr int kFirstLabel = 1001;
constexpr int kFirstValue = 1011;
constexpr int kEndIcon = 1189;
constexpr UINT IDS_APPLY_ATTRIBUTES_TITLE = 6111;
constexpr UINT IDS_APPLY_BUTTON = 6112;

// A choice the user makes: unavailable (negative) stays as it was.
SHORT Chosen(SHORT state, int check) { return state < 0 ? state : static_cast<SHORT>(check ? 1 : 0); }

void Disable(CWnd* dialog, int id) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->EnableWindow(FALSE);
}

}  // namespace

CAttributeOptionsDlg::CAttributeOptionsDlg(CVellaraDoc* doc, PickedAttributes* picked, bool oneOff, CWnd* parent)
    : CDialog(kTemplateId, parent), m_pDoc(doc), m_pPicked(picked), m_bOneOff(oneOff ? 1 : 0) {
  // A negative state means the attribute is unavailable: it shows as unchecked here, and its sign
  // stays in the record for OnInitDialog and OnOK to test.
  if (m_pPicked) {
    m_nFill = m_pPicked->fillState > 0;
    m_nPen = m_pPicked->penState > 0;
    m_nInfo = m_pPicked->infoFlag != 0;
    m_nParallel = m_pPicked->parallelState > 0;
  }
  for (int k = 0; k < PickedAttributes::kInfoCount; ++k) {
    // The document may have fewer names than there are rows; a row past them, or without a
    // document, keeps an empty label.
    if (m_pDoc && k < CVellaraDoc::kFieldNames) m_labels[k] = m_pDoc->m_fieldNames[k] + ":";
    if (m_pPicked) m_values[k] = m_pPicked->info[k];
  }
}

UINT CAttributeOptionsDlg::EndStyleIcon(BYTE penFlags) {
  // Both top bits count: 0x41 masks to 0x40 and gives round ends, while 0xC0 stays 0xC0 and gives
  // square ones.
  return (penFlags & 0xC0) == 0x40 ? kRoundEndsIcon : kSquareEndsIcon;
}

void CAttributeOptionsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, kFillCheck, m_nFill);
  DDX_Control(dx, kFillSample, m_fillSample);
  DDX_Check(dx, kPenCheck, m_nPen);
  DDX_Control(dx, kPenSample, m_penSample);
  DDX_Check(dx, kInfoCheck, m_nInfo);
  for (int k = 0; k < PickedAttributes::kInfoCount; ++k) {
    DDX_Text(dx, kFirstLabel + k, m_labels[k]);
    DDX_Text(dx, kFirstValue + k, m_values[k]);
  }
  DDX_Check(dx, kParallelCheck, m_nParallel);
  DDX_Control(dx, kEndIcon, m_endIcon);
}

BOOL CAttributeOptionsDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the sample and icon members to their
  // controls; before it they have no window to work on.
  CDialog::OnInitDialog();
  if (m_bOneOff) {
    CString title, button;
    title.LoadString(IDS_APPLY_ATTRIBUTES_TITLE);
    button.LoadString(IDS_APPLY_BUTTON);
    SetWindowText(title);
    if (CWnd* apply = GetDlgItem(IDOK)) apply->SetWindowText(button);
  }
  if (!m_pPicked) return TRUE;
  m_fillSample.SetDocument(m_pDoc);
  if (m_pPicked->fillState < 0) {
    Disable(this, kFillCheck);
    m_fillSample.EnableWindow(FALSE);
  } else {
    m_fillSample.SetFill(m_pPicked->fill);
  }
  m_penSample.SetDocument(m_pDoc);
  m_endIcon.SetIcon(::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(EndStyleIcon(m_pPicked->pen.flags))));
  if (m_pPicked->penState < 0) {
    Disable(this, kPenCheck);
    m_endIcon.EnableWindow(FALSE);
    m_penSample.EnableWindow(FALSE);
  } else {
    m_penSample.SetPen(m_pPicked->pen);
  }
  if (m_pPicked->parallelState < 0) Disable(this, kParallelCheck);
  return TRUE;
}

void CAttributeOptionsDlg::OnOK() {
  // The base call reads the check boxes into the members, so the record has to be updated after
  // it.
  CDialog::OnOK();
  if (!m_pPicked) return;
  m_pPicked->fillState = Chosen(m_pPicked->fillState, m_nFill);
  m_pPicked->penState = Chosen(m_pPicked->penState, m_nPen);
  m_pPicked->infoFlag = static_cast<BYTE>(m_nInfo ? 1 : 0);
  m_pPicked->parallelState = Chosen(m_pPicked->parallelState, m_nParallel);
}
