/*
 * Moves option values between dialog members and their controls, and decides when OK can be
 * pressed. CDocDefaultsDlg ties each DocumentDefault to a check box through kControls, whose index
 * also selects the entry of m_values. Its click handlers end in UpdateOk, which looks at
 * m_bChanged, a flag they never clear again, and at the part boxes as they stand on screen.
 */
#include "app/DefaultsDlgs.h"

#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "resources/AppSettingsIds.h"

// ---- CApplicationDefaultsDlg ----

CApplicationDefaultsDlg::CApplicationDefaultsDlg(CWnd* parent) : CDialog(IDD_APPLICATION_DEFAULTS, parent) {}

void CApplicationDefaultsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_OPTION_CROSS_CURSOR, m_bCrossCursor);
  // The id is the group's first button; the member gets the index of the one checked, -1 for none.
  DDX_Radio(dx, IDC_START_NEW_DRAWING, m_nWindowAtStartUp);
  DDX_Check(dx, IDC_OPTION_HIDE_LINE_STYLES, m_bHideLineStyles);
  DDX_Check(dx, IDC_OPTION_CURSOR_POSITION, m_bShowCursorPosition);
  DDX_Check(dx, IDC_OPTION_TOOL_DISPLAY, m_bToolDisplay);
  DDX_Check(dx, IDC_OPTION_TOOL_LOCATIONS, m_bToolSaveLocation);
  DDX_Check(dx, IDC_OPTION_ZOOM_LINE_WEIGHTS, m_bZoomLineWeights);
  DDX_Check(dx, IDC_OPTION_LINKED_DIMENSIONS, m_bLinkedDimensions);
  DDX_Check(dx, IDC_OPTION_REMOVE_LINKS, m_bRemoveLinksOnOpen);
}

// ---- CDocDefaultsDlg ----

namespace {

// In DocumentDefault order, as ControlOf indexes it by the enum's value.
constexpr int kControls[kDocumentDefaultCount] = {
    IDC_DEFAULT_DIM_END_MARKS,   IDC_DEFAULT_DIM_FORMATS,      IDC_DEFAULT_DIM_STANDARDS,  IDC_DEFAULT_DRAW_PAGE_SETUP,
    IDC_DEFAULT_FIELD_NAMES,     IDC_DEFAULT_FILLS,            IDC_DEFAULT_HIDE_GRID_LINES, IDC_DEFAULT_HIDE_PAGE_BREAKS,
    IDC_DEFAULT_LINE_SETTINGS,   IDC_DEFAULT_OPEN_AT_CENTER,   IDC_DEFAULT_SCALE_LAYERS,   IDC_DEFAULT_SHOW_RULERS,
    IDC_DEFAULT_SNAP_TO_OBJECT,  IDC_DEFAULT_TEXT_SETTINGS,
};

}  // namespace

// Both ranges need their ids to stay consecutive; IsDisplayBox and UpdateOk rely on the same
// bounds.
BEGIN_MESSAGE_MAP(CDocDefaultsDlg, CDialog)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_DEFAULT_SCALE_LAYERS, IDC_DEFAULT_FIELD_NAMES, OnPartClicked)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_DEFAULT_OPEN_AT_CENTER, IDC_DEFAULT_SHOW_RULERS, OnDisplayClicked)
  ON_BN_CLICKED(IDC_DEFAULT_APPLICATION, OnApplicationDefaults)
END_MESSAGE_MAP()

CDocDefaultsDlg::CDocDefaultsDlg(std::function<bool()> editApplicationDefaults, CWnd* parent)
    : CDialog(IDD_DOC_DEFAULTS, parent), m_editApplicationDefaults(std::move(editApplicationDefaults)) {}

int CDocDefaultsDlg::ControlOf(DocumentDefault key) { return kControls[static_cast<int>(key)]; }

bool CDocDefaultsDlg::IsDisplayBox(DocumentDefault key) {
  const int id = ControlOf(key);
  return id >= IDC_DEFAULT_OPEN_AT_CENTER && id <= IDC_DEFAULT_SHOW_RULERS;
}

BOOL CDocDefaultsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // After the base class, which has put m_values into the boxes that UpdateOk reads.
  UpdateOk();
  return TRUE;
}

void CDocDefaultsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int i = 0; i < kDocumentDefaultCount; ++i) DDX_Check(dx, kControls[i], m_values[i]);
}

void CDocDefaultsDlg::OnPartClicked(UINT) {
  UpdateData(TRUE);
  UpdateOk();
}

void CDocDefaultsDlg::OnDisplayClicked(UINT) {
  // Unchecking counts as well, and clicking back does not undo it: either state is a value to
  // store.
  m_bChanged = true;
  UpdateOk();
}

void CDocDefaultsDlg::OnApplicationDefaults() {
  if (m_editApplicationDefaults && m_editApplicationDefaults()) m_bChanged = true;
  UpdateOk();
}

void CDocDefaultsDlg::UpdateOk() {
  bool enable = m_bChanged;
  for (int id = IDC_DEFAULT_SCALE_LAYERS; id <= IDC_DEFAULT_FIELD_NAMES && !enable; ++id)
    enable = IsDlgButtonChecked(id) == BST_CHECKED;
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(enable ? TRUE : FALSE);
}
