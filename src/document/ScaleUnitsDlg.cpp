/*
 * Edits copies of a document's units, default scale and dimension standard and hands them back
 * together on OK. A change of unit system, a units choice and Apply all go through BuildForUnits,
 * which reads the two ratio edits before it refills the lists, so the edits must hold the wanted
 * scale whenever it is called. m_defaultScaleIndex is an index into the scale table of
 * m_unitsCode, or -1 for m_customRatio. The document must not be null and must outlive the dialog.
 */
#include "document/ScaleUnitsDlg.h"

#include <cstdlib>
#include <numeric>

#include "dimensions/DimStandardDlg.h"
#include "document/Scales.h"
#include "document/VellaraDoc.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "resources/DocumentDialogIds.h"
#include "resources/DocumentIds.h"

BEGIN_MESSAGE_MAP(CScaleUnitsDlg, CDialog)
  ON_BN_CLICKED(IDC_UNITS_ENGLISH, OnEnglish)
  ON_BN_CLICKED(IDC_UNITS_METRIC, OnMetric)
  ON_CBN_SELCHANGE(IDC_UNITS_LIST, OnUnitsChosen)
  ON_CBN_SELCHANGE(IDC_UNITS_DEFAULT_SCALE, OnScaleChosen)
  ON_BN_CLICKED(IDC_UNITS_APPLY, OnApply)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_UNITS_DECIMAL_DEGREES, IDC_UNITS_DEGREES_SECONDS, OnAngularMode)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_UNITS_USER_DEFINED, IDC_UNITS_USER_DEFINED, OnAngularMode)
  ON_BN_CLICKED(IDC_UNITS_DIM_STANDARD, OnDimStandard)
END_MESSAGE_MAP()

namespace {

constexpr int kEnglishUnitEntries = 5;
constexpr int kMetricUnitEntries = 4;
constexpr int kDefaultUnitsPerCircle = 16;

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

CScaleUnitsDlg::CScaleUnitsDlg(CVellaraDoc* doc, CWnd* parent)
    : CDialog(IDD_SCALE_UNITS, parent),
      m_pDoc(doc),
      m_unitsCode(doc->m_nUnitsCode),
      m_places(doc->m_nPlaces),
      m_anglePlaces(doc->m_nAnglePlaces),
      m_bHideMetric(doc->m_bHideMetricUnits),
      m_angularMode(doc->GetAngularUnits()),
      m_defaultScaleIndex(doc->m_nDefaultScaleIndex),
      m_customRatio(doc->GetScaleForUnits(IsEnglishUnits(doc->m_nUnitsCode), doc->m_nDefaultScaleIndex)),
      m_standard(doc->m_dimStandard) {}

// English entries 0 to 2 give 0x4000 to 0x4002, entries 3 and 4 give 0x403 and 0x404; metric
// entries are their own codes. The low byte is the entry again, which BuildForUnits uses to select
// the row.
LONG CScaleUnitsDlg::UnitsCodeForEntry(bool english, int entry) {
  if (!english) return entry;
  return entry < 3 ? entry + 0x4000 : entry + 0x400;
}

bool CScaleUnitsDlg::English() const { return IsEnglishUnits(m_unitsCode); }

BOOL CScaleUnitsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i <= 4; ++i) {
    // Row i stands for i places, so a count serves as its row number; angles stop at 3 places.
    const CString name = LoadText(IDS_PLACES + static_cast<UINT>(i));
    SendDlgItemMessage(IDC_UNITS_PLACES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    if (i <= 3) SendDlgItemMessage(IDC_UNITS_ANGLE_PLACES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
  }
  SendDlgItemMessage(IDC_UNITS_PLACES, CB_SETCURSEL, static_cast<WPARAM>(m_places));
  SendDlgItemMessage(IDC_UNITS_ANGLE_PLACES, CB_SETCURSEL, static_cast<WPARAM>(m_anglePlaces));
  CheckDlgButton(IDC_UNITS_HIDE_METRIC, m_bHideMetric ? BST_CHECKED : BST_UNCHECKED);
  // BuildForUnits reads the edits back, and empty ones would count as 1 : 1, so the ratio has to
  // be shown first.
  ShowRatio(m_customRatio);
  BuildForUnits(m_unitsCode);
  CheckRadioButton(IDC_UNITS_ENGLISH, IDC_UNITS_METRIC, English() ? IDC_UNITS_ENGLISH : IDC_UNITS_METRIC);
  // Modes 0 to 2 lie on button ids that follow each other; a negative mode is a number of units
  // per circle, so -16 stands for 16.
  const int angular = m_angularMode < 0 ? IDC_UNITS_USER_DEFINED : IDC_UNITS_DECIMAL_DEGREES + static_cast<int>(m_angularMode);
  for (int id : {IDC_UNITS_DECIMAL_DEGREES, IDC_UNITS_DEGREES_MINUTES, IDC_UNITS_DEGREES_SECONDS, IDC_UNITS_USER_DEFINED}) {
    CheckDlgButton(id, id == angular ? BST_CHECKED : BST_UNCHECKED);
  }
  if (m_angularMode < 0) SetDlgItemInt(IDC_UNITS_PER_CIRCLE, static_cast<UINT>(-m_angularMode), FALSE);
  ShowAngularControls();
  return TRUE;
}

void CScaleUnitsDlg::ShowRatio(const LongRatio& ratio) {
  SetDlgItemInt(IDC_UNITS_CUSTOM_NUM, static_cast<UINT>(ratio.numerator), FALSE);
  SetDlgItemInt(IDC_UNITS_CUSTOM_DEN, static_cast<UINT>(ratio.denominator), FALSE);
}

// Each edit is read alone: anything but a whole positive decimal number gives 1, so an empty
// numerator over 48 reads as 1 : 48. The result is in lowest terms: 12 : 48 becomes 1 : 4.
LongRatio CScaleUnitsDlg::ReadCustomRatio() {
  auto read = [this](int id) {
    CString text;
    GetDlgItemText(id, text);
    char* end = nullptr;
    const long value = std::strtol(text.GetString(), &end, 10);
    const bool number = end != text.GetString() && *end == '\0';
    return number && value > 0 && value <= 0x7FFFFFFF ? static_cast<std::int32_t>(value) : 1;
  };
  LongRatio ratio{read(IDC_UNITS_CUSTOM_NUM), read(IDC_UNITS_CUSTOM_DEN)};
  const std::int32_t divisor = std::gcd(ratio.numerator, ratio.denominator);
  ratio.numerator /= divisor;
  ratio.denominator /= divisor;
  return ratio;
}

// Takes the scale from the edits in the old system, switches m_unitsCode, then refills the lists
// for the new one. The old code has to be kept, as a scale index means something only in its own
// table.
void CScaleUnitsDlg::BuildForUnits(LONG code) {
  const LONG previous = m_unitsCode;
  // 1. The custom edits: a ratio of the previous system's table chooses that entry.
  const LongRatio ratio = ReadCustomRatio();
  ShowRatio(ratio);
  int index = m_defaultScaleIndex;
  // Both branches let the edits decide over the old index: a table ratio gives its index, another
  // one becomes the custom ratio with index -1.
  if (index < 0) {
    m_customRatio = ratio;
    // A failed lookup sets its index to the 1 : 1 entry, so it works on a local and index stays
    // -1.
    int found = 0;
    if (FindScaleIndexForRatio(found, previous, ratio)) index = found;
  } else {
    int found = 0;
    if (FindScaleIndexForRatio(found, previous, ratio)) {
      index = found;
    } else {
      index = -1;
      m_customRatio = ratio;
    }
  }
  const bool custom = index < 0;
  m_unitsCode = code;
  const bool english = English();

  // 2. Hide Metric Units and the units list.
  GetDlgItem(IDC_UNITS_HIDE_METRIC)->ShowWindow(english ? SW_HIDE : SW_SHOW);
  SendDlgItemMessage(IDC_UNITS_LIST, CB_RESETCONTENT);
  const int units = english ? kEnglishUnitEntries : kMetricUnitEntries;
  for (int i = 0; i < units; ++i) {
    const CString name = LoadText((english ? IDS_UNITS_ENGLISH : IDS_UNITS_METRIC) + static_cast<UINT>(i));
    SendDlgItemMessage(IDC_UNITS_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
  }
  SendDlgItemMessage(IDC_UNITS_LIST, CB_SETCURSEL, static_cast<WPARAM>(code & 0xFF));

  // 3. The default scale list, with the custom entry last when the ratio is no table's.
  SendDlgItemMessage(IDC_UNITS_DEFAULT_SCALE, CB_RESETCONTENT);
  // Table index 0 is no scale and the end entry is a marker, so row 0 is index 1 and the last
  // table row is index end - 1.
  const int end = GetScaleTableEnd(english);
  for (int i = 1; i < end; ++i) {
    const CString name = LoadText(GetScaleNameId(english, i));
    SendDlgItemMessage(IDC_UNITS_DEFAULT_SCALE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
  }
  m_bCustomShown = custom;
  if (custom) {
    CString name;
    name.Format("%d : %d %s", static_cast<int>(m_customRatio.numerator), static_cast<int>(m_customRatio.denominator),
                LoadText(IDS_CUSTOM_SCALE).GetString());
    const LRESULT entry =
        SendDlgItemMessage(IDC_UNITS_DEFAULT_SCALE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    SendDlgItemMessage(IDC_UNITS_DEFAULT_SCALE, CB_SETCURSEL, static_cast<WPARAM>(entry));
    m_defaultScaleIndex = -1;
  } else {
    // An index has to be translated between the tables: 1 : 1 is index 4 in the English one and 6
    // in the metric one, which gives rows 3 and 5.
    MapScaleIndexToUnits(index, code, previous);
    m_defaultScaleIndex = index;
    SendDlgItemMessage(IDC_UNITS_DEFAULT_SCALE, CB_SETCURSEL, static_cast<WPARAM>(index - 1));
  }

  // 4. No places for fractional units.
  const int places = (code & 0x400) != 0 ? SW_HIDE : SW_SHOW;
  GetDlgItem(IDC_UNITS_PLACES_LABEL)->ShowWindow(places);
  GetDlgItem(IDC_UNITS_PLACES)->ShowWindow(places);

  // 5. The edits show the chosen scale.
  ShowRatio(custom ? m_customRatio : GetTableScale(english, m_defaultScaleIndex));
}

void CScaleUnitsDlg::ShowAngularControls() {
  const int user = m_angularMode < 0 ? SW_SHOW : SW_HIDE;
  GetDlgItem(IDC_UNITS_PER_CIRCLE)->ShowWindow(user);
  GetDlgItem(IDC_UNITS_PER_CIRCLE_LABEL)->ShowWindow(user);
  const int places = m_angularMode == 1 || m_angularMode == 2 ? SW_HIDE : SW_SHOW;
  GetDlgItem(IDC_UNITS_ANGLE_PLACES_LABEL)->ShowWindow(places);
  GetDlgItem(IDC_UNITS_ANGLE_PLACES)->ShowWindow(places);
}

void CScaleUnitsDlg::OnEnglish() {
  // A click on the system already in use must not reset the dimension standard to its defaults.
  if (English()) return;
  m_standard.SetDefaults(DimStandard::kInches);
  BuildForUnits(0x404);
}

void CScaleUnitsDlg::OnMetric() {
  if (!English()) return;
  m_standard.SetDefaults(DimStandard::kMillimetres);
  BuildForUnits(1);
}

void CScaleUnitsDlg::OnUnitsChosen() {
  const LRESULT entry = SendDlgItemMessage(IDC_UNITS_LIST, CB_GETCURSEL);
  if (entry < 0) return;
  BuildForUnits(UnitsCodeForEntry(English(), static_cast<int>(entry)));
}

void CScaleUnitsDlg::OnScaleChosen() {
  const LRESULT entry = SendDlgItemMessage(IDC_UNITS_DEFAULT_SCALE, CB_GETCURSEL);
  if (entry < 0) return;
  // The custom entry, when shown, is the last one and stands for the custom ratio.
  const bool custom = m_bCustomShown && entry == SendDlgItemMessage(IDC_UNITS_DEFAULT_SCALE, CB_GETCOUNT) - 1;
  m_defaultScaleIndex = custom ? -1 : static_cast<int>(entry) + 1;
  // The edits have to follow the choice, as the next BuildForUnits takes the scale from them and
  // would otherwise bring the old one back. m_customRatio stays, so the custom row can be chosen
  // again.
  ShowRatio(custom ? m_customRatio : GetTableScale(English(), m_defaultScaleIndex));
}

void CScaleUnitsDlg::OnApply() {
  BOOL okNum = FALSE;
  BOOL okDen = FALSE;
  const UINT num = GetDlgItemInt(IDC_UNITS_CUSTOM_NUM, &okNum, FALSE);
  const UINT den = GetDlgItemInt(IDC_UNITS_CUSTOM_DEN, &okDen, FALSE);
  // One usable number is enough, as ReadCustomRatio takes 1 for the other. With -1 set,
  // BuildForUnits stores the ratio as custom even when the table has it.
  if ((okNum && num != 0) || (okDen && den != 0)) m_defaultScaleIndex = -1;
  BuildForUnits(m_unitsCode);
}

void CScaleUnitsDlg::OnAngularMode(UINT id) {
  if (id == static_cast<UINT>(IDC_UNITS_USER_DEFINED)) {
    // A repeated click keeps the number typed; coming from another mode starts at 16, stored as
    // -16.
    if (m_angularMode >= 0) {
      m_angularMode = -kDefaultUnitsPerCircle;
      SetDlgItemInt(IDC_UNITS_PER_CIRCLE, kDefaultUnitsPerCircle, FALSE);
    }
  } else {
    m_angularMode = static_cast<LONG>(id) - IDC_UNITS_DECIMAL_DEGREES;
  }
  ShowAngularControls();
}

void CScaleUnitsDlg::OnDimStandard() {
  CDimStandardDlg dialog(m_standard, this);
  dialog.DoModal();
}

void CScaleUnitsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) return;
  int num = 0;
  int den = 0;
  DDX_Text(dx, IDC_UNITS_CUSTOM_NUM, num);
  // A value out of range leaves DoDataExchange by an exception, which makes UpdateData return
  // FALSE; the assignments below are then skipped.
  DDV_MinMaxInt(dx, num, 1, 65535);
  DDX_Text(dx, IDC_UNITS_CUSTOM_DEN, den);
  DDV_MinMaxInt(dx, den, 1, 65535);
  m_customRatio = {num, den};
  if (m_angularMode < 0) {
    int perCircle = 0;
    DDX_Text(dx, IDC_UNITS_PER_CIRCLE, perCircle);
    DDV_MinMaxInt(dx, perCircle, 1, 30000);
    m_angularMode = -perCircle;
  }
  m_bHideMetric = IsDlgButtonChecked(IDC_UNITS_HIDE_METRIC) == BST_CHECKED;
  const LRESULT places = SendDlgItemMessage(IDC_UNITS_PLACES, CB_GETCURSEL);
  if (places >= 0) m_places = static_cast<LONG>(places);
  const LRESULT anglePlaces = SendDlgItemMessage(IDC_UNITS_ANGLE_PLACES, CB_GETCURSEL);
  if (anglePlaces >= 0) m_anglePlaces = static_cast<LONG>(anglePlaces);
}

void CScaleUnitsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  ScaleUnitsSettings settings;
  settings.unitsCode = m_unitsCode;
  settings.hideMetricUnits = m_bHideMetric;
  settings.angularUnits = m_angularMode;
  settings.places = m_places;
  settings.anglePlaces = m_anglePlaces;
  settings.defaultScaleIndex = m_defaultScaleIndex;
  // This pointer and customScale refer to members of this dialog, so they are good only as long as
  // it exists.
  settings.dimStandard = &m_standard;
  settings.messageId = IDS_UNITS_NOT_CHANGED;
  settings.customScale = &m_customRatio;
  if (m_pDoc->SetScaleAndUnits(settings)) {
    m_pDoc->FitPagesToDrawing(true);
    EndDialog(IDOK);
  } else {
    EndDialog(IDCANCEL);
  }
}
