/*
 * Moves option values between a dialog's public members and its controls. The parallel-line dialog
 * copies m_attr into plain int members for the radio groups, fills the controls when it opens and
 * writes back to m_attr only in OnOK, so cancelling leaves the caller's values as they were. The
 * star dialog exchanges its two numbers directly and checks their ranges.
 */
#include "tools/ToolOptionDialogs.h"

#include "dimensions/DimUnit.h"
#include "dimensions/UnitsDocument.h"
#include "platform/win/MessageBox.h"
#include "resources/EditDialogIds.h"

namespace {

constexpr SHORT kUndefined16 = -1;
constexpr std::int32_t kUndefinedWidth = -0x10000;
// The widest band the range text offers, in drawing units.
const Fixed kWidestBand(256);

// Entry i goes to the control IDC_PARALLEL_ALIGN_FIRST + i, so the order here must match nine
// consecutive control ids: three alignments, four caps, two joins.
constexpr UINT kButtonBitmaps[9] = {IDB_PARALLEL_ALIGN_LEFT, IDB_PARALLEL_ALIGN_CENTRE, IDB_PARALLEL_ALIGN_RIGHT,
                                    IDB_PARALLEL_CAP_NONE,   IDB_PARALLEL_CAP_START,    IDB_PARALLEL_CAP_END,
                                    IDB_PARALLEL_CAP_BOTH,   IDB_PARALLEL_JOIN_NONE,    IDB_PARALLEL_JOIN_MITRE};

}  // namespace

// ---- Parallel Line Setup ----

CParallelLineDlg::CParallelLineDlg(const CUnitsDocument* doc, CWnd* parent)
    : CDialog(kTemplateId, parent), m_pDoc(doc) {}

BOOL CParallelLineDlg::OnInitDialog() {
  // These members must be set before CDialog::OnInitDialog, whose data exchange copies them to the
  // controls. A value of -1 leaves its whole radio group unpressed.
  m_nAlignment = m_attr.alignment;
  m_nEndCaps = m_attr.endCaps;
  m_nJoints = m_attr.joints;
  if (m_pDoc) {
    CDimUnit unit;
    ApplyDocumentUnits(unit, *m_pDoc);
    LongRatio scale;
    m_pDoc->GetActiveLayerScale(scale);
    m_strRange.Format("(%s - %s)", static_cast<LPCTSTR>(unit.FormatValue(0, false)),
                      static_cast<LPCTSTR>(unit.FormatValue(unit.FixedToValue(scale, kWidestBand), false)));
  }
  CDialog::OnInitDialog();
  for (int i = 0; i < 9; ++i) {
    if (!m_bitmaps[i].LoadBitmap(kButtonBitmaps[i])) continue;
    SendDlgItemMessage(IDC_PARALLEL_ALIGN_FIRST + i, BM_SETIMAGE, IMAGE_BITMAP,
                       reinterpret_cast<LPARAM>(m_bitmaps[i].GetSafeHandle()));
  }
  m_width.SubclassDlgItem(IDC_PARALLEL_WIDTH, this);
  m_width.SetDocument(m_pDoc);
  m_width.SetValue(CNumberEdit::kModeLength, m_attr.width);
  // Comes after SetValue, which would otherwise leave text for the undefined width in the field.
  if (m_attr.width.Raw() == kUndefinedWidth) m_width.SetWindowText("");
  return TRUE;
}

void CParallelLineDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, IDC_PARALLEL_ALIGN_FIRST, m_nAlignment);
  DDX_Radio(dx, IDC_PARALLEL_CAPS_FIRST, m_nEndCaps);
  DDX_Radio(dx, IDC_PARALLEL_JOINS_FIRST, m_nJoints);
  DDX_Text(dx, IDC_PARALLEL_RANGE, m_strRange);
  DDX_Text(dx, IDC_PARALLEL_UNITS, m_strUnits);
}

void CParallelLineDlg::OnOK() {
  // When the exchange fails the dialog stays open and m_attr is untouched.
  if (!UpdateData(TRUE)) return;
  m_attr.alignment = static_cast<SHORT>(m_nAlignment);
  m_attr.endCaps = static_cast<SHORT>(m_nEndCaps);
  m_attr.joints = static_cast<SHORT>(m_nJoints);
  // An undefined width left empty stays undefined.
  CString text;
  m_width.GetWindowText(text);
  if (m_attr.width.Raw() != kUndefinedWidth || !text.IsEmpty()) m_width.GetValue(m_attr.width);
  EndDialog(IDOK);
}

// ---- Star Tool ----

CStarDialog::CStarDialog(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CStarDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_STAR_POINTS, m_nPoints);
  // Each range check must directly follow the exchange of its own field, because it reports on the
  // control exchanged last.
  DDV_MinMaxInt(dx, m_nPoints, 3, 64);
  DDX_Text(dx, IDC_STAR_THICKNESS, m_nThickness);
  DDV_MinMaxInt(dx, m_nThickness, 1, 100);
}
