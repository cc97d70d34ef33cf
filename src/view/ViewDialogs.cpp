/*
 * Fills the dialogs from the document or the caller's values as they open, and leaves what was
 * typed in public members that the caller reads after OK. Position and Rotate attach number fields
 * in OnInitDialog and convert them in OnOK; the polygon and rename dialogs rely on data exchange
 * alone. Coordinates and angles are fixed-point values, 65536 raw units to one. A static prompt
 * object, registered at start-up, lets the document ask for another name without knowing the
 * dialog.
 */
#include "view/ViewDialogs.h"

#include <cmath>

#include "document/RenamePrompt.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "platform/text/StringConversion.h"
#include "platform/win/MessageBox.h"
#include "resources/DimensionsIds.h"
#include "resources/DocumentIds.h"
#include "resources/ViewIds.h"
#include "tools/NumberText.h"

using namespace view_dialog_ids;

namespace {

// A plain number as a field shows it: whole numbers without decimals.
void ShowNumber(CNumberEdit& field, double value, int decimals) {
  // With two decimals asked for, 3.0 shows as 3 and 2.54 keeps both decimals.
  field.SetDecimals(value == std::floor(value) ? 0 : decimals);
  field.SetDouble(value);
}

double FieldValue(const CNumberEdit& field) {
  // Starts at zero, so a field from which GetDouble stores nothing counts as 0.
  double value = 0;
  field.GetDouble(value);
  return value;
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
std::int32_t RoundAway(double v) { return static_cast<std::int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

}  // namespace

// ---- Position Document ----

CPositionDlg::CPositionDlg(CVellaraDoc* doc, CWnd* parent) : CDialog(IDD, parent), m_pDoc(doc), m_nUnits(doc->m_bEnglish ? 72 : 28) {}

BOOL CPositionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The controls exist only once the dialog window does, so the fields are attached here and not
  // in the constructor.
  m_left.SubclassDlgItem(IDC_POSITION_LEFT, this);
  m_top.SubclassDlgItem(IDC_POSITION_TOP, this);
  CString units;
  units.LoadString(m_pDoc->m_bEnglish ? IDS_INCHES_UNITS : IDS_CENTIMETRE_MARK);
  SetDlgItemText(IDC_POSITION_LEFT_UNITS, units);
  SetDlgItemText(IDC_POSITION_TOP_UNITS, units);
  const LongRect extent = m_pDoc->GetDrawingExtent(true);
  m_corner = LongPoint(extent.left, extent.top);
  // Raw to drawing units, then to the shown unit: a corner at 108 units, with 72 to the inch,
  // shows as 1.5.
  ShowNumber(m_left, m_corner.x.Raw() / 65536.0 / m_nUnits, 2);
  ShowNumber(m_top, m_corner.y.Raw() / 65536.0 / m_nUnits, 2);
  return TRUE;
}

void CPositionDlg::OnOK() {
  const double x = FieldValue(m_left), y = FieldValue(m_top);
  // The typed position less the old corner: 2 inches typed with the corner at 108 units gives 144
  // - 108 = 36 units.
  offset = LongPoint(Fixed::FromRaw(RoundAway((x * m_nUnits - m_corner.x.Raw() / 65536.0) * 65536)),
                     Fixed::FromRaw(RoundAway((y * m_nUnits - m_corner.y.Raw() / 65536.0) * 65536)));
  CDialog::OnOK();
}

// ---- Regular Polygon Tool ----

CRegularPolyDlg::CRegularPolyDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CRegularPolyDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_POLYGON_SIDES, sides);
  DDV_MinMaxInt(dx, sides, 3, 16);
}

// ---- Rename ----

CRenameDlg::CRenameDlg(const CString& given, UINT kindStringId, CWnd* parent) : CDialog(IDD, parent) {
  // Layer names are UTF-8; report names are in the program code page already.
  name = kindStringId == IDS_LAYER_LABEL ? Utf8ToCString(given) : given;
  CString kind, format;
  kind.LoadString(kindStringId);
  format.LoadString(IDS_RENAME_LABEL);
  label.Format(format, static_cast<LPCTSTR>(kind));
  CString lower = kind;
  lower.MakeLower();
  format.LoadString(IDS_RENAME_EXPLANATION);
  // The arguments are the name and then the kind twice, so the resource string needs three string
  // placeholders in that order.
  explanation.Format(format, static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(lower), static_cast<LPCTSTR>(lower));
}

void CRenameDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_RENAME_NAME, name);
  DDX_Text(dx, IDC_RENAME_LABEL, label);
  DDX_Text(dx, IDC_RENAME_EXPLANATION, explanation);
}

namespace {

// The document asks through the dialog when a name is taken.
class CRenameDialogPrompt : public IRenamePrompt {
 public:
  bool AskName(UINT labelId, CString& name) override {
    CRenameDlg dialog(name, labelId);
    // On cancel the caller's name stays as it was.
    if (dialog.DoModal() != IDOK) return false;
    name = dialog.name;
    return true;
  }
};

CRenameDialogPrompt g_renamePrompt;
// The initialiser runs for its side effect; standing after g_renamePrompt, it registers an object
// already constructed.
const bool g_renamePromptInstalled = (SetRenamePrompt(&g_renamePrompt), true);

}  // namespace

// ---- Rotate Options ----

CRotateOptionsDlg::CRotateOptionsDlg(Fixed a, CVellaraDoc* doc, CWnd* parent) : CDialog(IDD, parent), angle(a), m_pDoc(doc) {}

BOOL CRotateOptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_degrees.SubclassDlgItem(IDC_ROTATE_DEGREES, this);
  m_minutes.SubclassDlgItem(IDC_ROTATE_MINUTES, this);
  m_seconds.SubclassDlgItem(IDC_ROTATE_SECONDS, this);
  // Mode 1 is degrees and minutes, 2 adds seconds, a negative mode counts -mode units to the full
  // turn, and the rest show decimal degrees.
  const LONG mode = m_pDoc->GetAngularUnits();
  const auto hide = [this](int id) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  };
  if (mode == 1 || mode == 2) {
    SHORT d = 0, m = 0, s = 0;
    SplitDegrees(angle, d, m, s);
    m_degrees.SetInteger(d);
    m_minutes.SetInteger(m);
    m_seconds.SetInteger(mode == 2 ? s : 0);
    if (mode == 1) {
      hide(IDC_ROTATE_SECONDS);
      hide(IDC_ROTATE_SECOND_MARK);
    }
  } else {
    hide(IDC_ROTATE_MINUTES);
    hide(IDC_ROTATE_MINUTE_MARK);
    hide(IDC_ROTATE_SECONDS);
    hide(IDC_ROTATE_SECOND_MARK);
    double value = angle.Raw() / 65536.0;
    // With mode -400, 90 degrees show as 90 * 400 / 360 = 100; OnOK reverses this.
    if (mode < 0) value = value * -mode / 360.0;
    m_degrees.SetDecimals(static_cast<int>(m_pDoc->m_nAnglePlaces));
    m_degrees.SetDouble(value);
  }
  return TRUE;
}

void CRotateOptionsDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, IDC_ROTATE_CLOCKWISE, clockwise);
  // The value is the checked button's index in its group, so the button order must match
  // aboutCentre, aboutDatum, aboutPoint.
  DDX_Radio(dx, IDC_ROTATE_CENTRE, rotateAbout);
}

void CRotateOptionsDlg::OnOK() {
  const LONG mode = m_pDoc->GetAngularUnits();
  if (mode == 1 || mode == 2) {
    int d = 0, m = 0, s = 0;
    m_degrees.GetInteger(d);
    m_minutes.GetInteger(m);
    if (mode == 2) m_seconds.GetInteger(s);
    angle = JoinDegrees(static_cast<SHORT>(d), static_cast<SHORT>(m), static_cast<SHORT>(s));
  } else {
    double value = FieldValue(m_degrees);
    if (mode < 0) value = value * 360.0 / -mode;
    const double raw = value * 65536.0;
    // Casting a value that does not fit 32 bits is undefined, so 32768 degrees or more either way,
    // or a result that is not finite, becomes 0.
    angle = Fixed::FromRaw(std::isfinite(raw) && std::fabs(raw) < 2147483647.0 ? static_cast<std::int32_t>(raw) : 0);
  }
  CDialog::OnOK();
}
