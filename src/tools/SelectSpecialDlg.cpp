/*
 * Collects the criteria for a selection in one dialog and keeps them in the public criteria
 * member. Check boxes, radio buttons and combo boxes reach it through data exchange, while the
 * clickable samples open a menu at the cursor and write the chosen item into it directly. Handlers
 * that depend on a control first call UpdateData(TRUE), then enable or refill what hangs on the
 * new value. After a pick ShowChoices rewrites the sample texts, so criteria stays the one source
 * for what the dialog displays.
 */
#include "tools/SelectSpecialDlg.h"

#include <cstdio>
#include <cstring>

#include "document/VellaraDoc.h"
#include "mainwindow/AttributeMenus.h"
#include "platform/gdi/DC.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "resources/MainWindowIds.h"
#include "resources/ToolsInfoIds.h"

using namespace select_special_ids;

namespace {

// The menu's items are numbered upwards from here: the item to check is this base plus its
// position, and PickAtCursor's answer is used as a position again.
constexpr UINT kColourMenuFirst = 47000;
constexpr UINT kPatternMenuFirst = 42000;
constexpr UINT kLineStyleMenuFirst = 33000;
constexpr UINT kWidthMenuFirst = 33730;

}  // namespace

// The samples are static controls, and a disabled window gets no mouse clicks. Enabling or
// disabling a sample is therefore all that decides whether its picker can open; the OnPick
// handlers do not test the use flags again.
BEGIN_MESSAGE_MAP(CSelectSpecialDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_OBJECT_KIND, OnObjectKindChange)
  ON_BN_CLICKED(IDC_USE_FILL, OnUseFill)
  ON_BN_CLICKED(IDC_USE_PEN, OnUsePen)
  ON_BN_CLICKED(IDC_FILL_COLOUR_RADIO, OnFillColour)
  ON_BN_CLICKED(IDC_FILL_PATTERN_RADIO, OnFillPattern)
  ON_BN_CLICKED(IDC_PEN_COLOUR_RADIO, OnPenColour)
  ON_BN_CLICKED(IDC_PEN_PATTERN_RADIO, OnPenPattern)
  ON_BN_CLICKED(IDC_USE_LINE_STYLE, OnUseLineStyle)
  ON_BN_CLICKED(IDC_USE_PEN_WIDTH, OnUsePenWidth)
  ON_STN_CLICKED(IDC_FILL_COLOUR, OnPickFillColour)
  ON_STN_CLICKED(IDC_FILL_PATTERN, OnPickFillPattern)
  ON_STN_CLICKED(IDC_PEN_COLOUR, OnPickPenColour)
  ON_STN_CLICKED(IDC_PEN_PATTERN, OnPickPenPattern)
  ON_STN_CLICKED(IDC_LINE_STYLE, OnPickLineStyle)
  ON_STN_CLICKED(IDC_PEN_WIDTH, OnPickPenWidth)
  ON_BN_CLICKED(IDC_OBJECT_INFO, OnObjectInfo)
END_MESSAGE_MAP()

CSelectSpecialDlg::CSelectSpecialDlg(CVellaraDoc* doc, CWnd* parent) : CDialog(IDD, parent), m_pDoc(doc) {}

// Both lists must be filled before CDialog::OnInitDialog, because that call runs the data
// exchange, which selects list entries by index and finds nothing in an empty list. The enabling
// and the sample texts depend only on criteria and follow afterwards.
BOOL CSelectSpecialDlg::OnInitDialog() {
  if (CWnd* kinds = GetDlgItem(IDC_OBJECT_KIND)) {
    for (UINT id = IDS_SELECT_KIND_FIRST; id <= IDS_SELECT_KIND_LAST; ++id) {
      CString text;
      text.LoadString(id);
      kinds->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    }
  }
  // The sub-kind list of the kind the criteria hold, before data exchange selects in it.
  const int subKind = criteria.subKind;
  // Resets criteria.subKind to the first entry or to -1, which is why the caller's value is saved
  // before the call and put back after it.
  FillSubKinds();
  criteria.subKind = subKind;
  CDialog::OnInitDialog();
  EnableFillControls();
  EnablePenControls();
  EnableItem(IDC_LINE_STYLE, criteria.useLineStyle != 0);
  EnableItem(IDC_PEN_WIDTH, criteria.usePenWidth != 0);
  ShowChoices();
  return TRUE;
}

// Radio groups are exchanged as the position of the checked button, counted from the control named
// here: 0 is the colour button, 1 the pattern button. The Enable methods compare against these
// same numbers.
void CSelectSpecialDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, IDC_OBJECT_KIND, criteria.objectKind);
  DDX_CBIndex(dx, IDC_SUB_KIND, criteria.subKind);
  DDX_Radio(dx, IDC_FILL_COLOUR_RADIO, criteria.fillKind);
  DDX_Radio(dx, IDC_PEN_COLOUR_RADIO, criteria.penKind);
  DDX_Check(dx, IDC_USE_FILL, criteria.useFill);
  DDX_Check(dx, IDC_USE_PEN, criteria.usePen);
  DDX_Check(dx, IDC_USE_LINE_STYLE, criteria.useLineStyle);
  DDX_Check(dx, IDC_USE_PEN_WIDTH, criteria.usePenWidth);
}

void CSelectSpecialDlg::EnableItem(int id, bool enable) {
  if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable ? TRUE : FALSE);
}

// Rebuilds the sub-kind list for criteria.objectKind. Kinds 2 and 3 have entries; for other kinds
// first stays 0, the list is hidden and the sub-kind becomes -1. A combo box index is the string's
// distance from the first id, so reordering the strings changes what a stored sub-kind means.
void CSelectSpecialDlg::FillSubKinds() {
  CWnd* list = GetDlgItem(IDC_SUB_KIND);
  if (!list) return;
  list->SendMessage(CB_RESETCONTENT, 0, 0);
  UINT first = 0, last = 0;
  if (criteria.objectKind == 2) first = IDS_SELECT_SHAPE_FIRST, last = IDS_SELECT_SHAPE_LAST;
  if (criteria.objectKind == 3) first = IDS_SELECT_DIMENSION_FIRST, last = IDS_SELECT_DIMENSION_LAST;
  if (!first) {
    criteria.subKind = -1;
    list->ShowWindow(SW_HIDE);
    return;
  }
  for (UINT id = first; id <= last; ++id) {
    CString text;
    text.LoadString(id);
    list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }
  // A new list starts at its first entry, in the control and in criteria alike, since an index
  // kept from the previous kind would point at an unrelated entry.
  list->SendMessage(CB_SETCURSEL, 0, 0);
  criteria.subKind = 0;
  list->ShowWindow(SW_SHOW);
}

// The exchange has to come first, because FillSubKinds reads the kind from criteria and not from
// the control. The sub-kind read along with it belongs to the old list and is replaced at once.
void CSelectSpecialDlg::OnObjectKindChange() {
  UpdateData(TRUE);
  FillSubKinds();
}

// At most one of the two samples is enabled: with the fill in use and fillKind 1, the pattern
// sample is live and the colour sample is not; without the fill all four controls are off.
void CSelectSpecialDlg::EnableFillControls() {
  const bool use = criteria.useFill != 0;
  EnableItem(IDC_FILL_COLOUR_RADIO, use);
  EnableItem(IDC_FILL_PATTERN_RADIO, use);
  EnableItem(IDC_FILL_COLOUR, use && criteria.fillKind == 0);
  EnableItem(IDC_FILL_PATTERN, use && criteria.fillKind == 1);
}

void CSelectSpecialDlg::EnablePenControls() {
  const bool use = criteria.usePen != 0;
  EnableItem(IDC_PEN_COLOUR_RADIO, use);
  EnableItem(IDC_PEN_PATTERN_RADIO, use);
  EnableItem(IDC_PEN_COLOUR, use && criteria.penKind == 0);
  EnableItem(IDC_PEN_PATTERN, use && criteria.penKind == 1);
}

void CSelectSpecialDlg::OnUseFill() {
  UpdateData(TRUE);
  EnableFillControls();
}

void CSelectSpecialDlg::OnUsePen() {
  UpdateData(TRUE);
  EnablePenControls();
}

// The radio button can be clicked only while the fill is in use, so the samples are switched
// without testing useFill again.
void CSelectSpecialDlg::OnFillColour() {
  UpdateData(TRUE);
  EnableItem(IDC_FILL_COLOUR, true);
  EnableItem(IDC_FILL_PATTERN, false);
}

void CSelectSpecialDlg::OnFillPattern() {
  UpdateData(TRUE);
  EnableItem(IDC_FILL_COLOUR, false);
  EnableItem(IDC_FILL_PATTERN, true);
}

void CSelectSpecialDlg::OnPenColour() {
  UpdateData(TRUE);
  EnableItem(IDC_PEN_COLOUR, true);
  EnableItem(IDC_PEN_PATTERN, false);
}

void CSelectSpecialDlg::OnPenPattern() {
  UpdateData(TRUE);
  EnableItem(IDC_PEN_COLOUR, false);
  EnableItem(IDC_PEN_PATTERN, true);
}

void CSelectSpecialDlg::OnUseLineStyle() {
  UpdateData(TRUE);
  EnableItem(IDC_LINE_STYLE, criteria.useLineStyle != 0);
}

void CSelectSpecialDlg::OnUsePenWidth() {
  UpdateData(TRUE);
  EnableItem(IDC_PEN_WIDTH, criteria.usePenWidth != 0);
}

// Works in menu positions, which lie one above the stored index. With fillIndex 4 the callers pass
// 5 to be checked; position 0 comes back as index -1, meaning none. An answer of -1, given also
// when there is no active drawing, makes the callers keep their old index.
int CSelectSpecialDlg::PickColourOrPattern(bool pattern, UINT titleId, int checkedItem) {
  CVellaraDoc* doc = GetActiveDrawingDocument();
  if (!doc) return -1;
  if (pattern) {
    CPatternMenu menu;
    // An empty drawing has no first packed item to point at, so null goes in together with a count
    // of 0.
    menu.Build(doc->GetPackedItemCount() ? doc->GetPackedItem(0) : nullptr, doc->GetPackedItemCount(), titleId,
               kPatternMenuFirst);
    menu.CheckMenuItem(kPatternMenuFirst + static_cast<UINT>(checkedItem), MF_BYCOMMAND | MF_CHECKED);
    return menu.PickAtCursor(this);
  }
  CColorMenu menu;
  menu.Build(doc->GetPalette(), titleId, kColourMenuFirst);
  menu.CheckMenuItem(kColourMenuFirst + static_cast<UINT>(checkedItem), MF_BYCOMMAND | MF_CHECKED);
  return menu.PickAtCursor(this);
}

void CSelectSpecialDlg::OnPickFillColour() {
  const int item = PickColourOrPattern(false, IDS_FILL_COLOR_TITLE, criteria.fillIndex + 1);
  if (item >= 0) criteria.fillIndex = item - 1;
  ShowChoices();
}

// Colour and pattern share fillIndex, so a pick here also replaces the number the colour sample
// shows.
void CSelectSpecialDlg::OnPickFillPattern() {
  const int item = PickColourOrPattern(true, IDS_FILL_PATTERN_TITLE, criteria.fillIndex + 1);
  if (item >= 0) criteria.fillIndex = item - 1;
  ShowChoices();
}

void CSelectSpecialDlg::OnPickPenColour() {
  const int item = PickColourOrPattern(false, IDS_PEN_COLOR_TITLE, criteria.penIndex + 1);
  if (item >= 0) criteria.penIndex = item - 1;
  ShowChoices();
}

void CSelectSpecialDlg::OnPickPenPattern() {
  const int item = PickColourOrPattern(true, IDS_PEN_PATTERN_TITLE, criteria.penIndex + 1);
  if (item >= 0) criteria.penIndex = item - 1;
  ShowChoices();
}

// Line styles have no entry for none: the menu position is stored as it is, without the shift by
// one that colours and patterns need.
void CSelectSpecialDlg::OnPickLineStyle() {
  CVellaraDoc* doc = GetActiveDrawingDocument();
  if (!doc) return;
  CLineStyleMenu menu;
  menu.Build(doc->m_lineStyles, kLineStyleMenuFirst, false);
  menu.CheckMenuItem(kLineStyleMenuFirst + static_cast<UINT>(criteria.lineStyle), MF_BYCOMMAND | MF_CHECKED);
  const int item = menu.PickAtCursor(this);
  if (item >= 0) criteria.lineStyle = item;
  ShowChoices();
}

// The menu's cells and kWidthCodes run in parallel: cell 0 stands for code 129, cell 3 for code 1.
// A width that is not in the table leaves every cell unchecked, and an answer outside the table
// changes nothing.
void CSelectSpecialDlg::OnPickPenWidth() {
  if (!GetActiveDrawingDocument()) return;
  CBitmapMenu menu(IDB_LINE_WIDTHS, kLineWidthCells, kWidthMenuFirst);
  for (int i = 0; i < kLineWidthCells; ++i)
    if (kWidthCodes[i] == criteria.penWidth) menu.CheckMenuItem(kWidthMenuFirst + static_cast<UINT>(i), MF_BYCOMMAND | MF_CHECKED);
  const int item = menu.PickAtCursor(this);
  if (item >= 0 && item < kLineWidthCells) criteria.penWidth = kWidthCodes[item];
  ShowChoices();
}

// The same index is shown in two ways: index 4 reads "4" as a colour and "5" as a pattern, while a
// negative index gives both samples the text for none.
void CSelectSpecialDlg::ShowChoices() {
  CString none;
  none.LoadString(IDS_SELECT_CHOICE_NONE);
  const auto show = [&](int id, int value, bool isNone) {
    CString text;
    if (isNone)
      text = none;
    else
      text.Format("%d", value);
    SetDlgItemText(id, text);
  };
  show(IDC_FILL_COLOUR, criteria.fillIndex, criteria.fillIndex < 0);
  show(IDC_FILL_PATTERN, criteria.fillIndex + 1, criteria.fillIndex < 0);
  show(IDC_PEN_COLOUR, criteria.penIndex, criteria.penIndex < 0);
  show(IDC_PEN_PATTERN, criteria.penIndex + 1, criteria.penIndex < 0);
  show(IDC_LINE_STYLE, criteria.lineStyle, false);
  // Fractional codes (128 + 32k + 1) are quarter, half and three-quarter points.
  CString width;
  // Bit 7 marks a fractional width code; codes without it are whole points and are printed as they
  // stand.
  if (criteria.penWidth & 0x80)
    width = criteria.penWidth == 129 ? "0.24" : criteria.penWidth == 161 ? "0.5" : "0.75";
  else
    width.Format("%d", criteria.penWidth);
  SetDlgItemText(IDC_PEN_WIDTH, width);
}

// The second dialog works on copies, which are written back only after OK, so cancelling it leaves
// the criteria as they were. Field labels come from the drawing given to the constructor, or else
// from the active one.
void CSelectSpecialDlg::OnObjectInfo() {
  CSelectObjectInfoDlg dialog(this);
  CVellaraDoc* doc = m_pDoc ? m_pDoc : GetActiveDrawingDocument();
  for (int i = 0; i < kInfoFieldCount; ++i) {
    dialog.use[i] = criteria.useInfo[i];
    dialog.texts[i] = criteria.infoTexts[i];
    if (doc) dialog.labels[i] = doc->m_fieldNames[i] + ":";
  }
  if (dialog.DoModal() != IDOK) return;
  for (int i = 0; i < kInfoFieldCount; ++i) {
    criteria.useInfo[i] = dialog.use[i];
    criteria.infoTexts[i] = dialog.texts[i];
  }
}
