/*
 * Runs the modal dialogs behind four editing commands: copying along lines, copying around a
 * centre, moving the selection and scaling it by factors. The Ask functions at the end show a
 * dialog and fill the caller's values only after OK, so cancelling leaves those untouched. OnOK
 * copies the number fields into plain members before it closes the dialog, because the controls
 * are gone when DoModal returns. Two dialogs act beyond their result: the move dialog can move the
 * selection while it is open, and the scale dialog keeps its factors in static members, even after
 * Cancel.
 */
#include "tools/EditCommandDlgs.h"

#include <charconv>
#include <system_error>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/text/StringConversion.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "resources/EditDialogIds.h"
#include "view/VellaraView.h"

namespace {

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

Fixed ValueOf(const CNumberEdit& field) {
  Fixed value;
  field.GetValue(value);
  return value;
}

// A typed factor as the class library reads a double: blanks, a number and nothing but
// blanks after it, with a decimal point whatever the locale; false for anything else.
bool ReadFactor(const CString& text, double& value) {
  // Accepts " +1.5 " as 1.5 but refuses "1,5", because reading stops at the comma and a comma is
  // not a blank.
  const char* p = text;
  const char* end = p + text.GetLength();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  // from_chars does not accept a leading plus sign, so it is skipped by hand.
  if (p < end && *p == '+') ++p;
  double v = 0;
  const auto [rest, error] = std::from_chars(p, end, v);
  // Covers a text without a number as well as one too large for a double, such as 1e999.
  if (error != std::errc() || rest == p) return false;
  for (const char* q = rest; q < end; ++q)
    if (*q != ' ' && *q != '\t') return false;
  // Written only on success, so a caller's earlier value survives a text that does not read.
  value = v;
  return true;
}

// Replaces zero and negative factors by 1. Positive factors below one pass unchanged: 0.5 stays
// 0.5.
double AtLeastOne(double factor) { return factor <= 0 ? 1.0 : factor; }

}  // namespace

// ---- Linear Duplication ----

BEGIN_MESSAGE_MAP(CLinearDupDlg, CDialog)
  ON_BN_CLICKED(IDC_LINDUP_ONE_DIRECTION, OnDirections)
  ON_BN_CLICKED(IDC_LINDUP_TWO_DIRECTIONS, OnDirections)
  ON_BN_CLICKED(IDC_LINDUP_FIRST_POLAR, OnFirstPolar)
  ON_BN_CLICKED(IDC_LINDUP_FIRST_OFFSET, OnFirstOffset)
  ON_BN_CLICKED(IDC_LINDUP_SECOND_POLAR, OnSecondPolar)
  ON_BN_CLICKED(IDC_LINDUP_SECOND_OFFSET, OnSecondOffset)
END_MESSAGE_MAP()

CLinearDupDlg::CLinearDupDlg(CVellaraDoc* doc, CWnd* parent) : CDialog(kTemplateId, parent), m_pDoc(doc) {}

void CLinearDupDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_LINDUP_SECOND_B, m_secondAngle);
  DDX_Control(dx, IDC_LINDUP_SECOND_A, m_secondDistance);
  DDX_Control(dx, IDC_LINDUP_FIRST_B, m_firstAngle);
  DDX_Control(dx, IDC_LINDUP_FIRST_A, m_firstDistance);
  // Radio values are positions in their group: 0 means one direction, 1 means two.
  DDX_Radio(dx, IDC_LINDUP_ONE_DIRECTION, m_nDirections);
  DDX_Radio(dx, IDC_LINDUP_SECOND_POLAR, m_nSecondDistribution);
  DDX_Radio(dx, IDC_LINDUP_FIRST_POLAR, m_nFirstDistribution);
  DDX_Text(dx, IDC_LINDUP_COPIES, m_nCopies);
  // Each range check directly follows the exchange of its field, because a failed check puts the
  // focus on the field exchanged last.
  DDV_MinMaxInt(dx, m_nCopies, 1, 9999);
  DDX_Text(dx, IDC_LINDUP_SECOND_COPIES, m_nSecondCopies);
  DDV_MinMaxInt(dx, m_nSecondCopies, 1, 9999);
}

BOOL CLinearDupDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the number fields to their controls. They
  // cannot be given a document or a value before that.
  CDialog::OnInitDialog();
  for (CNumberEdit* field : {&m_secondAngle, &m_secondDistance, &m_firstAngle, &m_firstDistance})
    field->SetDocument(m_pDoc);
  m_firstDistance.SetValue(CNumberEdit::kModeLength, Fixed());
  m_secondDistance.SetValue(CNumberEdit::kModeLength, Fixed());
  m_firstAngle.SetValue(CNumberEdit::kModeAngle, Fixed());
  m_secondAngle.SetValue(CNumberEdit::kModeAngle, Fixed());
  // Brings the controls in line with the initial choice, since no click has happened yet.
  EnableSecondDirection();
  return TRUE;
}

void CLinearDupDlg::EnableSecondDirection() {
  const BOOL two = m_nDirections == 1;
  for (int id : {IDC_LINDUP_SECOND_COPIES, IDC_LINDUP_SECOND_POLAR, IDC_LINDUP_SECOND_OFFSET, IDC_LINDUP_SECOND_LABEL_A,
                 IDC_LINDUP_SECOND_A, IDC_LINDUP_SECOND_LABEL_B, IDC_LINDUP_SECOND_B})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(two);
}

void CLinearDupDlg::OnDirections() {
  // Only the choice is read back: the counts are checked when the dialog is accepted.
  m_nDirections = IsDlgButtonChecked(IDC_LINDUP_TWO_DIRECTIONS) ? 1 : 0;
  EnableSecondDirection();
}

void CLinearDupDlg::Convert(CNumberEdit& a, CNumberEdit& b, int labelA, int labelB, int& choice, bool toOffset) {
  // Clicking the form already in use must do nothing: converting a second time would treat offsets
  // as a distance and an angle.
  if (toOffset == (choice == 1)) return;
  // Both values are read before either field is written, since each result depends on both.
  const Fixed first = ValueOf(a), second = ValueOf(b);
  if (toOffset) {
    // Down the screen is positive: an angle of 90 goes up.
    const double d = first.Raw();
    // A distance of 100 at angle 0 becomes offsets of 100 and 0. The calculation runs on raw
    // units, and 0.5 is added before the fraction is cut off.
    a.SetValue(CNumberEdit::kModeLength, Fixed::FromRawDoubleTrunc(d * CosOfAngle(second) + 0.5));
    // The second field changes its kind as well as its value, from an angle to a length.
    b.SetValue(CNumberEdit::kModeLength, Fixed::FromRawDoubleTrunc(d * SinOfAngle(second) + 0.5));
    SetDlgItemText(labelA, LoadText(IDS_DUP_DX));
    SetDlgItemText(labelB, LoadText(IDS_DUP_DY));
    choice = 1;
  } else {
    const LongPoint offset(first, second);
    // The way back: offsets of 30 and 40 give a distance of 50, and the second field becomes an
    // angle again.
    a.SetValue(CNumberEdit::kModeLength, VectorLength(offset));
    b.SetValue(CNumberEdit::kModeAngle, AngleOfVector(offset));
    SetDlgItemText(labelA, LoadText(IDS_DUP_DISTANCE));
    SetDlgItemText(labelB, LoadText(IDS_DUP_ANGLE));
    choice = 0;
  }
}

// The four handlers differ in the pair of fields they pass and in the form they ask for; Convert
// updates the matching choice itself.
void CLinearDupDlg::OnFirstPolar() {
  Convert(m_firstDistance, m_firstAngle, IDC_LINDUP_FIRST_LABEL_A, IDC_LINDUP_FIRST_LABEL_B, m_nFirstDistribution, false);
}

void CLinearDupDlg::OnFirstOffset() {
  Convert(m_firstDistance, m_firstAngle, IDC_LINDUP_FIRST_LABEL_A, IDC_LINDUP_FIRST_LABEL_B, m_nFirstDistribution, true);
}

void CLinearDupDlg::OnSecondPolar() {
  Convert(m_secondDistance, m_secondAngle, IDC_LINDUP_SECOND_LABEL_A, IDC_LINDUP_SECOND_LABEL_B, m_nSecondDistribution,
          false);
}

void CLinearDupDlg::OnSecondOffset() {
  Convert(m_secondDistance, m_secondAngle, IDC_LINDUP_SECOND_LABEL_A, IDC_LINDUP_SECOND_LABEL_B, m_nSecondDistribution,
          true);
}

void CLinearDupDlg::OnOK() {
  // When a count does not read or is out of range, the dialog stays open and no result member is
  // taken from the number fields.
  if (!UpdateData(TRUE)) return;
  m_firstA = ValueOf(m_firstDistance);
  // Depending on the chosen form this is an angle or a vertical offset, so the pair is meaningful
  // only together with m_nFirstDistribution.
  m_firstB = ValueOf(m_firstAngle);
  m_secondA = ValueOf(m_secondDistance);
  m_secondB = ValueOf(m_secondAngle);
  EndDialog(IDOK);
}

// ---- Circular Duplication ----

BEGIN_MESSAGE_MAP(CCircleDupDlg, CDialog)
  ON_BN_CLICKED(IDC_CIRCDUP_NEXT_CLICK, OnNextMouseClick)
END_MESSAGE_MAP()

CCircleDupDlg::CCircleDupDlg(CVellaraDoc* doc, CWnd* parent) : CDialog(kTemplateId, parent), m_pDoc(doc) {}

void CCircleDupDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_CIRCDUP_ANGLE, m_angleField);
  DDX_Control(dx, IDC_CIRCDUP_RADIUS, m_radiusField);
  DDX_Control(dx, IDC_CIRCDUP_SHIFT_ANGLE, m_shiftField);
  DDX_Control(dx, IDC_CIRCDUP_CENTRE_Y, m_centreYField);
  DDX_Control(dx, IDC_CIRCDUP_CENTRE_X, m_centreXField);
  // The same check box is also exchanged as a number below. The control lets the click handler
  // read the current state at once, the number carries it out of the closed dialog.
  DDX_Control(dx, IDC_CIRCDUP_NEXT_CLICK, m_nextClick);
  DDX_Text(dx, IDC_CIRCDUP_COPIES, m_nCopies);
  DDV_MinMaxInt(dx, m_nCopies, 1, 9999);
  DDX_Radio(dx, IDC_CIRCDUP_PROPORTIONAL, m_nDistribution);
  DDX_Radio(dx, IDC_CIRCDUP_BY_CENTRE, m_nByObjects);
  DDX_Check(dx, IDC_CIRCDUP_ROTATE, m_nRotateCopies);
  DDX_Text(dx, IDC_CIRCDUP_RINGS, m_nConcentric);
  DDX_Check(dx, IDC_CIRCDUP_NEXT_CLICK, m_nNextMouseClick);
}

BOOL CCircleDupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (CNumberEdit* field : {&m_angleField, &m_radiusField, &m_shiftField, &m_centreYField, &m_centreXField})
    field->SetDocument(m_pDoc);
  // The angle starts at a full turn, while the other fields start at zero.
  m_angleField.SetValue(CNumberEdit::kModeAngle, Fixed(360));
  m_radiusField.SetValue(CNumberEdit::kModeLength, Fixed());
  m_shiftField.SetValue(CNumberEdit::kModeAngle, Fixed());
  m_centreXField.SetValue(CNumberEdit::kModeLength, Fixed());
  m_centreYField.SetValue(CNumberEdit::kModeLength, Fixed());
  // Called directly to set the centre fields' enabled state for the initial check mark.
  OnNextMouseClick();
  return TRUE;
}

void CCircleDupDlg::OnNextMouseClick() {
  // The centre is typed only when the next click does not give it.
  const BOOL typed = m_nextClick.GetCheck() == BST_UNCHECKED;
  m_centreXField.EnableWindow(typed);
  m_centreYField.EnableWindow(typed);
}

void CCircleDupDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_angle = ValueOf(m_angleField);
  m_radius = ValueOf(m_radiusField);
  m_shiftAngle = ValueOf(m_shiftField);
  // The centre is read even when its fields are disabled; m_nNextMouseClick tells the caller
  // whether a click is to replace it.
  m_centreX = ValueOf(m_centreXField);
  m_centreY = ValueOf(m_centreYField);
  EndDialog(IDOK);
}

// ---- Move Object ----

BEGIN_MESSAGE_MAP(CMoveObjectDlg, CDialog)
  ON_BN_CLICKED(IDC_MOVE_ABSOLUTE, OnAbsolute)
  ON_BN_CLICKED(IDC_MOVE_RELATIVE, OnRelative)
  ON_BN_CLICKED(IDC_MOVE_APPLY, OnApply)
  ON_BN_CLICKED(IDC_MOVE_APPLY_REVERSE, OnApplyReverse)
END_MESSAGE_MAP()

CMoveObjectDlg::CMoveObjectDlg(CVellaraView* view, const LongPoint& reference, CWnd* parent)
    : CDialog(kTemplateId, parent), m_move(reference), m_pView(view), m_reference(reference) {}

void CMoveObjectDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_MOVE_X, m_x);
  DDX_Control(dx, IDC_MOVE_Y, m_y);
  DDX_Check(dx, IDC_MOVE_COPY, m_nCopy);
  DDX_Radio(dx, IDC_MOVE_ABSOLUTE, m_nMode);
}

BOOL CMoveObjectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CVellaraDoc* doc = m_pView->GetDocument();
  // The target is the layer active when the dialog opens, and the Apply buttons and OK both use
  // it.
  m_nTargetLayer = static_cast<int>(doc->m_nActiveLayer);
  // Layer names are kept in UTF-8.
  if (const CLayer* layer = doc->GetActiveLayer()) SetDlgItemText(IDC_MOVE_LAYER, Utf8ToCString(layer->m_strName));
  m_x.SetDocument(doc);
  m_y.SetDocument(doc);
  // m_move still holds the position given to the constructor; OnOK turns it into an offset.
  m_x.SetValue(CNumberEdit::kModeLength, m_move.x);
  m_y.SetValue(CNumberEdit::kModeLength, m_move.y);
  ShowMode();
  return TRUE;
}

// The labels and Apply Reverse follow the mode.
void CMoveObjectDlg::ShowMode() {
  const bool relative = m_nMode == 1;
  SetDlgItemText(IDC_MOVE_LABEL_X, LoadText(relative ? IDS_MOVE_DX : IDS_MOVE_X));
  SetDlgItemText(IDC_MOVE_LABEL_Y, LoadText(relative ? IDS_MOVE_DY : IDS_MOVE_Y));
  // Reversing makes sense for an offset but not for a position, so the button is available only in
  // relative mode.
  if (CWnd* reverse = GetDlgItem(IDC_MOVE_APPLY_REVERSE)) reverse->EnableWindow(relative);
}

void CMoveObjectDlg::OnAbsolute() {
  m_nMode = 0;
  // Shows the reference position again, which Apply may have renewed since the dialog opened.
  m_x.SetValue(CNumberEdit::kModeLength, m_reference.x);
  m_y.SetValue(CNumberEdit::kModeLength, m_reference.y);
  ShowMode();
}

void CMoveObjectDlg::OnRelative() {
  m_nMode = 1;
  // Zero offsets mean no movement, so changing to relative mode keeps the selection where it is
  // until something is typed.
  m_x.SetValue(CNumberEdit::kModeLength, Fixed());
  m_y.SetValue(CNumberEdit::kModeLength, Fixed());
  ShowMode();
}

bool CMoveObjectDlg::AcceptOffset(LongPoint& offset) {
  // Also refreshes m_nMode and the copy choice from the controls, on which the following lines and
  // Apply depend.
  if (!UpdateData(TRUE)) return false;
  const LongPoint typed(ValueOf(m_x), ValueOf(m_y));
  // Both modes end in an offset. With the reference at (20, 30), the typed position (50, 30) gives
  // (30, 0), the same as typing 30 and 0 in relative mode.
  offset = m_nMode == 1 ? typed : typed - m_reference;
  return true;
}

// Moves the selection at once and leaves the dialog open, so it can be used several times in a
// row.
void CMoveObjectDlg::Apply(bool reverse) {
  LongPoint offset;
  if (!AcceptOffset(offset)) return;
  // An offset of (30, 0) becomes (-30, 0).
  if (reverse) offset = LongPoint() - offset;
  m_pView->MoveSelection(offset, m_nCopy != 0, m_nTargetLayer);
  LongPoint moved;
  // The next absolute position must be measured from where the selection is now, or the distance
  // already moved would be counted twice. Without a selection position the old reference stays.
  if (m_pView->GetSelectionPosition(moved)) m_reference = moved;
}

void CMoveObjectDlg::OnApply() { Apply(false); }
void CMoveObjectDlg::OnApplyReverse() { Apply(true); }

void CMoveObjectDlg::OnOK() {
  LongPoint offset;
  if (!AcceptOffset(offset)) return;
  // From here on m_move is an offset and no longer a position. The move itself is left to the
  // caller.
  m_move = offset;
  EndDialog(IDOK);
}

// ---- Contract and Expand ----

int CContractExpandDlg::s_linked = 1;
// Static, so the factors last from one dialog to the next and are shared between contracting and
// expanding.
double CContractExpandDlg::s_factorX = 1.5;
double CContractExpandDlg::s_factorY = 1.5;

BEGIN_MESSAGE_MAP(CContractExpandDlg, CDialog)
  ON_EN_CHANGE(IDC_SCALE_X, OnChangeX)
  ON_EN_CHANGE(IDC_SCALE_Y, OnChangeY)
  ON_BN_CLICKED(IDC_SCALE_LINKED, OnLinked)
END_MESSAGE_MAP()

CContractExpandDlg::CContractExpandDlg(bool contract, CWnd* parent) : CDialog(kTemplateId, parent), m_bContract(contract) {}

void CContractExpandDlg::DoDataExchange(CDataExchange* dx) {
  // The exchange works on local copies: a field that does not read ends it with an exception
  // before the static values are reached.
  int linked = s_linked;
  double x = s_factorX, y = s_factorY;
  DDX_Check(dx, IDC_SCALE_LINKED, linked);
  DDX_Text(dx, IDC_SCALE_X, x);
  DDX_Text(dx, IDC_SCALE_Y, y);
  // Kept only when every field read.
  s_linked = linked;
  s_factorX = x;
  s_factorY = y;
}

BOOL CContractExpandDlg::OnInitDialog() {
  SetWindowText(LoadText(m_bContract ? IDS_CONTRACT : IDS_EXPAND));
  SetDlgItemText(IDC_SCALE_PROMPT, LoadText(m_bContract ? IDS_CONTRACT_PROMPT : IDS_EXPAND_PROMPT));
  // Filling a field can send the same change notification as typing. The guard stops Follow from
  // copying one factor over the other or noting a false last edit.
  m_bCopying = true;  // the fields are filled, not typed
  CDialog::OnInitDialog();
  m_bCopying = false;
  // The icon control receives just the handle. The bitmap belongs to a member and so lasts as long
  // as the dialog object.
  if (m_linkBitmap.LoadBitmap(IDB_SCALE_LINKED))
    SendDlgItemMessage(IDC_SCALE_LINK_ICON, STM_SETIMAGE, IMAGE_BITMAP,
                       reinterpret_cast<LPARAM>(m_linkBitmap.GetSafeHandle()));
  ShowLinkIcon();
  return TRUE;
}

void CContractExpandDlg::ShowLinkIcon() {
  if (CWnd* icon = GetDlgItem(IDC_SCALE_LINK_ICON)) icon->ShowWindow(IsDlgButtonChecked(IDC_SCALE_LINKED) ? SW_SHOW : SW_HIDE);
}

// Mirrors the edited field into the other one while they are linked. Otherwise it records which
// was edited last, 1 for X and 0 for Y, for OnLinked to use later.
void CContractExpandDlg::Follow(int from, int to, int edited) {
  if (m_bCopying) return;
  if (!IsDlgButtonChecked(IDC_SCALE_LINKED)) {
    m_nLastEdited = edited;
    return;
  }
  CString text;
  GetDlgItemText(from, text);
  m_bCopying = true;
  // The text is copied as typed, not as a number, so half-finished input such as "1." appears the
  // same in both fields. Setting it triggers the other field's change handler, which the guard
  // turns back.
  SetDlgItemText(to, text);
  m_bCopying = false;
}

void CContractExpandDlg::OnChangeX() { Follow(IDC_SCALE_X, IDC_SCALE_Y, 1); }
void CContractExpandDlg::OnChangeY() { Follow(IDC_SCALE_Y, IDC_SCALE_X, 0); }

void CContractExpandDlg::OnLinked() {
  if (IsDlgButtonChecked(IDC_SCALE_LINKED)) {
    // Linking takes over the factor edited last. If X was set to 2 and then Y to 3 while unlinked,
    // turning the link on writes 3 into X.
    if (m_nLastEdited == 1)
      Follow(IDC_SCALE_X, IDC_SCALE_Y, 1);
    else
      Follow(IDC_SCALE_Y, IDC_SCALE_X, 0);
  }
  ShowLinkIcon();
}

void CContractExpandDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // UpdateData has just stored the typed factors in the static members, so they are corrected in
  // place; 0 becomes 1.
  s_factorX = AtLeastOne(s_factorX);
  s_factorY = AtLeastOne(s_factorY);
  EndDialog(IDOK);
}

void CContractExpandDlg::OnCancel() {
  // The typed factors are offered next time; a text that does not read keeps the old one,
  // without a message that would keep the dialog open.
  CString x, y;
  GetDlgItemText(IDC_SCALE_X, x);
  GetDlgItemText(IDC_SCALE_Y, y);
  // The result can be ignored, because a failed read leaves the stored factor as it was.
  ReadFactor(x, s_factorX);
  ReadFactor(y, s_factorY);
  s_factorX = AtLeastOne(s_factorX);
  s_factorY = AtLeastOne(s_factorY);
  // Read straight from the button, since cancelling does not go through DoDataExchange.
  s_linked = IsDlgButtonChecked(IDC_SCALE_LINKED) ? 1 : 0;
  CDialog::OnCancel();
}

// ---- the view's questions ----

bool CEditCommandDialogBoxes::AskLinearDuplicate(CVellaraView* view, LinearDupSettings& settings) {
  CLinearDupDlg dialog(view->GetDocument(), view);
  if (dialog.DoModal() != IDOK) return false;
  // The mode goes along with the two values because it tells whether they are a distance and an
  // angle or two offsets.
  settings.firstMode = dialog.m_nFirstDistribution;
  settings.firstA = dialog.m_firstA;
  settings.firstB = dialog.m_firstB;
  settings.copies = dialog.m_nCopies;
  // The second direction's values are passed on in either case; this flag tells the caller whether
  // they count.
  settings.twoDirections = dialog.m_nDirections == 1;
  settings.secondMode = dialog.m_nSecondDistribution;
  settings.secondA = dialog.m_secondA;
  settings.secondB = dialog.m_secondB;
  settings.rows = dialog.m_nSecondCopies;
  return true;
}

bool CEditCommandDialogBoxes::AskCircularDuplicate(CVellaraView* view, CircularDupSettings& settings) {
  CCircleDupDlg dialog(view->GetDocument(), view);
  if (dialog.DoModal() != IDOK) return false;
  settings.copies = dialog.m_nCopies;
  settings.rings = dialog.m_nConcentric;
  // The typed centre is filled in below even when this is set, so the flag has to be looked at
  // first.
  settings.pickCentre = dialog.m_nNextMouseClick != 0;
  // A typed centre is measured from the rulers' zero point, as positions are shown.
  settings.centre = LongPoint(dialog.m_centreX, dialog.m_centreY) + view->GetDocument()->m_origin;
  settings.angle = dialog.m_angle;
  settings.angleBetweenCopies = dialog.m_nDistribution == 1;
  settings.radialStep = dialog.m_radius;
  settings.ringAngle = dialog.m_shiftAngle;
  settings.byDatum = dialog.m_nByObjects == 1;
  settings.rotateCopies = dialog.m_nRotateCopies != 0;
  return true;
}

bool CEditCommandDialogBoxes::AskMoveObject(CVellaraView* view, const LongPoint& position, MoveObjectSettings& settings) {
  // The position serves both as the first value shown and as the reference from which absolute
  // input is measured.
  CMoveObjectDlg dialog(view, position, view);
  // Moves already made with Apply remain when the dialog is cancelled; false means just that no
  // further move is wanted.
  if (dialog.DoModal() != IDOK) return false;
  // This offset comes on top of moves made with Apply while the dialog was open.
  settings.offset = dialog.m_move;
  settings.asCopy = dialog.m_nCopy != 0;
  settings.targetLayer = dialog.m_nTargetLayer;
  return true;
}

bool CEditCommandDialogBoxes::AskContractExpand(CVellaraView* view, bool contract, double& fx, double& fy) {
  CContractExpandDlg dialog(contract, view);
  if (dialog.DoModal() != IDOK) return false;
  // Taken from the static members after OK, when OnOK has already replaced zero and negative
  // factors by 1.
  fx = CContractExpandDlg::s_factorX;
  fy = CContractExpandDlg::s_factorY;
  return true;
}
