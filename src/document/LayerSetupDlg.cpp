/*
 * Shows a drawing's layers in an owner-drawn list and turns list, button and combo events into
 * edits of the document. Refresh picks the document and fills the list; UpdateControls then sets
 * the other controls from the selection and the caret. Row numbers double as layer indexes, so the
 * list must keep the document's order, and a handler that adds, deletes, merges or moves a layer
 * has to update both. The layer pointers held by the list are borrowed from the document and are
 * renewed after such changes.
 */
#include "document/LayerSetupDlg.h"

#include <algorithm>

#include "document/Layer.h"
#include "document/Scales.h"
#include "document/VellaraDoc.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/Menu.h"
#include "platform/base/Resource.h"
#include "platform/gdi/DC.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Icon.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "resources/DocumentDialogIds.h"
#include "resources/DocumentIds.h"

namespace {

// The controls that go with a drawing, in the order they are disabled without one.
constexpr int kDrawingControls[] = {IDC_LAYER_ADD,    IDC_LAYER_ARRANGE, IDC_LAYER_DELETE, IDC_LAYER_EDIT,
                                    IDC_LAYER_GRAYED, IDC_LAYER_HIDDEN,  IDC_LAYER_LIST,   IDC_LAYER_NAME,
                                    IDC_LAYER_MERGE,  IDC_LAYER_RENAME,  IDC_LAYER_SCALE};

CString DisplayName(const CLayer* layer) { return Utf8ToCString(layer->m_strName); }

}  // namespace

// ---- CLayerListBox ----

CLayerListBox::~CLayerListBox() {
  if (m_activeIcon) DestroyIcon(m_activeIcon);
  if (m_hiddenIcon) DestroyIcon(m_hiddenIcon);
}

void CLayerListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

void CLayerListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An empty list box that gets the focus sends item -1, which has no row to draw.
  if (static_cast<int>(dis->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  const CRect item(dis->rcItem);
  const int height = item.Height();
  if ((dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const COLORREF oldText = dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const COLORREF oldBack = dc->SetBkColor(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Measured on the first draw and kept, so a later change of the list's font would not be
    // noticed.
    if (m_textHeight == 0) {
      TEXTMETRIC metrics{};
      dc->GetTextMetrics(&metrics);
      m_textHeight = metrics.tmHeight;
    }
    const CLayer* layer = reinterpret_cast<const CLayer*>(dis->itemData);
    const CString name = layer ? DisplayName(layer) : CString();
    // ETO_OPAQUE fills the whole row with the background colour, so no separate erase is needed.
    // The text starts one row height in, leaving a square for the icon: with a row of 16 and text
    // of 13 it begins 16 to the right and 1 down.
    dc->ExtTextOut(item.left + height, item.top + (height - m_textHeight) / 2, ETO_OPAQUE, &item, name, nullptr);
    if (!m_bIconsLoaded) {
      // Set before loading, so that a failed load is not tried again for each row; such rows are
      // drawn without an icon.
      m_bIconsLoaded = true;
      m_activeIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_ACTIVE_LAYER));
      m_hiddenIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_HIDDEN_LAYER));
    }
    HICON icon = nullptr;
    // The active mark wins over the hidden one, since a row has room for one icon.
    if (layer && layer == m_pActiveLayer) {
      icon = m_activeIcon;
    } else if (layer && layer->m_bHidden) {
      icon = m_hiddenIcon;
    }
    if (icon) DrawIconEx(dis->hDC, item.left + (height - 9) / 2, item.top + (height - 8) / 2, icon, 0, 0, 0, nullptr, DI_NORMAL);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
  }
  // DrawFocusRect inverts the pixels, so the same call draws the frame when the focus comes and
  // removes it when the focus goes.
  if ((dis->itemAction & ODA_FOCUS) != 0) dc->DrawFocusRect(&item);
}

// ---- CLayerSetupDlg ----

BEGIN_MESSAGE_MAP(CLayerSetupDlg, CDialog)
  ON_WM_ACTIVATE()
  ON_WM_CLOSE()
  ON_LBN_SELCHANGE(IDC_LAYER_LIST, OnSelChange)
  ON_LBN_DBLCLK(IDC_LAYER_LIST, OnEditLayer)
  ON_BN_CLICKED(IDC_LAYER_EDIT, OnEditLayer)
  ON_BN_CLICKED(IDC_LAYER_ADD, OnAdd)
  ON_BN_CLICKED(IDC_LAYER_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_LAYER_MERGE, OnMerge)
  ON_BN_CLICKED(IDC_LAYER_RENAME, OnRename)
  ON_BN_CLICKED(IDC_LAYER_HIDDEN, OnHidden)
  ON_BN_CLICKED(IDC_LAYER_GRAYED, OnGrayed)
  ON_CBN_SELCHANGE(IDC_LAYER_SCALE, OnScaleChosen)
  ON_BN_CLICKED(IDC_LAYER_ARRANGE, OnArrange)
END_MESSAGE_MAP()

CLayerSetupDlg::CLayerSetupDlg(ILayerSetupHost& host) : m_host(host) {}

BOOL CLayerSetupDlg::Create(CWnd* parent) { return CDialog::Create(IDD_LAYER_SETUP, parent); }

BOOL CLayerSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // From here on m_list has a window and gets the draw messages; Refresh must not run earlier.
  m_list.SubclassDlgItem(IDC_LAYER_LIST, this);
  return TRUE;
}

// A modeless dialog has to be destroyed; EndDialog would only hide it.
void CLayerSetupDlg::OnCancel() { DestroyWindow(); }
void CLayerSetupDlg::OnClose() { DestroyWindow(); }

void CLayerSetupDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CDialog::OnActivate(state, other, minimized);
  // Closing a message box activates this window again. A refresh at that moment could move the
  // selection while a handler is still working with its row numbers, so Ask blocks it.
  if (state != WA_INACTIVE && !m_bMessageUp) Refresh();
}

// With an argument, the loaded text serves as a format and must hold exactly one %s. Returns the
// id of the button pressed.
int CLayerSetupDlg::Ask(UINT textId, UINT type, const CString* argument) {
  CString text;
  text.LoadString(textId);
  if (argument) {
    CString formatted;
    formatted.Format(text.GetString(), argument->GetString());
    text = formatted;
  }
  m_bMessageUp = true;
  const int answer = AfxMessageBox(text, type);
  m_bMessageUp = false;
  return answer;
}

void CLayerSetupDlg::EnableControls(bool enable) {
  for (int id : kDrawingControls) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
  }
  m_bEnabled = enable;
}

void CLayerSetupDlg::Refresh() {
  CVellaraDoc* doc = m_host.GetActiveDrawing();
  // m_pDoc is not owned and may point to a closed document, so the host is asked before it is used
  // again.
  if (!doc && m_pDoc && m_host.IsOpenDrawing(m_pDoc)) doc = m_pDoc;
  m_pDoc = doc;
  if (!doc) {
    CString caption;
    caption.LoadString(IDS_LAYER_SETUP);
    SetWindowText(caption);
    SetDlgItemText(IDC_LAYER_NAME, "");
    m_list.ResetContent();
    m_list.m_pActiveLayer = nullptr;
    SendDlgItemMessage(IDC_LAYER_SCALE, CB_RESETCONTENT);
    // The combo has just been emptied; -1 matches neither unit kind and so forces a refill for the
    // next drawing.
    m_unitKind = -1;
    EnableControls(false);
    return;
  }
  CString format;
  format.LoadString(IDS_LAYER_SETUP_TITLE);
  CString caption;
  caption.Format(format.GetString(), doc->GetTitle().GetString());
  SetWindowText(caption);
  const bool english = doc->m_bEnglish;
  const int kind = english ? 1 : 2;
  if (kind != m_unitKind) {
    SendDlgItemMessage(IDC_LAYER_SCALE, CB_RESETCONTENT);
    const int end = GetScaleTableEnd(english);
    // Scale indexes start at 1 and combo entries at 0, so scale 5 is entry 4. The other methods
    // convert by this offset, which holds only while the combo keeps the order of insertion.
    for (int i = 1; i < end; ++i) {
      CString name;
      name.LoadString(GetScaleNameId(english, i));
      SendDlgItemMessage(IDC_LAYER_SCALE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    }
    m_unitKind = kind;
  }
  if (!m_bEnabled) EnableControls(true);
  FillList(true);
  UpdateControls();
}

// Needs m_pDoc. With keep set and an unchanged count, the rows and their selection stay and only
// the layer pointers are renewed; DrawItem reads names from the layers, so new names still show.
// Otherwise the list is rebuilt with the active layer selected.
void CLayerSetupDlg::FillList(bool keep) {
  const int active = static_cast<int>(m_pDoc->m_nActiveLayer);
  m_list.m_pActiveLayer = m_pDoc->GetActiveLayer();
  const int count = m_pDoc->GetLayerCount();
  if (keep && m_list.GetCount() == count) {
    for (int i = 0; i < count; ++i) m_list.SetItemDataPtr(i, m_pDoc->GetLayer(i));
    const int caret = m_list.GetCaretIndex();
    if (caret != active && active >= 0) {
      // Only the old caret row is deselected; other selected rows remain so.
      if (caret >= 0) m_list.SetSel(caret, FALSE);
      m_list.SetCaretIndex(active);
      m_list.SetSel(active, TRUE);
    }
    m_list.Invalidate();
    return;
  }
  m_list.ResetContent();
  for (int i = 0; i < count; ++i) {
    CLayer* layer = m_pDoc->GetLayer(i);
    const int item = m_list.AddString(DisplayName(layer));
    m_list.SetItemDataPtr(item, layer);
  }
  if (active >= 0 && active < count) {
    m_list.SetSel(active, TRUE);
    m_list.SetCaretIndex(active);
  }
}

std::vector<int> CLayerSetupDlg::SelectedItems() const {
  const int count = m_list.GetSelCount();
  // GetSelCount gives -1 on error, which counts as no selection here.
  std::vector<int> items(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0) m_list.GetSelItems(count, items.data());
  return items;
}

// Several selected rows show their combined state and allow merging. With one or none selected,
// the controls follow the caret row, so the caret must be set before this is called.
void CLayerSetupDlg::UpdateControls() {
  if (!m_pDoc || m_list.GetCount() == 0) return;
  const std::vector<int> selected = SelectedItems();
  CLayer* active = m_pDoc->GetActiveLayer();
  auto enable = [this](int id, bool on) { GetDlgItem(id)->EnableWindow(on); };
  if (selected.size() > 1) {
    enable(IDC_LAYER_MERGE, true);
    enable(IDC_LAYER_RENAME, false);
    enable(IDC_LAYER_EDIT, false);
    bool withActive = false;
    int hidden = -1;
    int grayed = -1;
    for (int item : selected) {
      const CLayer* layer = m_pDoc->GetLayer(item);
      if (layer == active) withActive = true;
      const int h = layer->m_bHidden ? BST_CHECKED : BST_UNCHECKED;
      const int g = layer->m_bGrayed ? BST_CHECKED : BST_UNCHECKED;
      // -1 means no layer seen yet. Equal states keep their value and a difference gives
      // BST_INDETERMINATE, which no later layer can match, so it stays: checked, unchecked,
      // checked gives 1, 2, 2.
      hidden = hidden < 0 || hidden == h ? h : BST_INDETERMINATE;
      grayed = grayed < 0 || grayed == g ? g : BST_INDETERMINATE;
    }
    // The active layer can be neither hidden nor grayed from here, so one active row locks both
    // boxes for the whole selection.
    if (withActive) hidden = grayed = BST_UNCHECKED;
    CheckDlgButton(IDC_LAYER_HIDDEN, static_cast<UINT>(hidden));
    CheckDlgButton(IDC_LAYER_GRAYED, static_cast<UINT>(grayed));
    enable(IDC_LAYER_HIDDEN, !withActive);
    enable(IDC_LAYER_GRAYED, !withActive);
    SetDlgItemText(IDC_LAYER_NAME, "");
    enable(IDC_LAYER_NAME, false);
    SendDlgItemMessage(IDC_LAYER_SCALE, CB_SETCURSEL, static_cast<WPARAM>(-1));
    enable(IDC_LAYER_SCALE, false);
    return;
  }
  enable(IDC_LAYER_MERGE, false);
  enable(IDC_LAYER_RENAME, true);
  enable(IDC_LAYER_EDIT, true);
  enable(IDC_LAYER_NAME, true);
  enable(IDC_LAYER_SCALE, true);
  const int caret = m_list.GetCaretIndex();
  if (caret < 0 || caret >= m_pDoc->GetLayerCount()) return;
  const CLayer* layer = m_pDoc->GetLayer(caret);
  const bool isActive = layer == active;
  CheckDlgButton(IDC_LAYER_HIDDEN, !isActive && layer->m_bHidden ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_LAYER_GRAYED, !isActive && layer->m_bGrayed ? BST_CHECKED : BST_UNCHECKED);
  enable(IDC_LAYER_HIDDEN, !isActive);
  enable(IDC_LAYER_GRAYED, !isActive);
  SetDlgItemText(IDC_LAYER_NAME, DisplayName(layer));
  SendDlgItemMessage(IDC_LAYER_NAME, EM_SETSEL, 0, -1);
  SendDlgItemMessage(IDC_LAYER_SCALE, CB_SETCURSEL, static_cast<WPARAM>(layer->m_nScaleIndex - 1));
  // Focus moves only when this window is active; a refresh during work in the drawing must not
  // take the keyboard away.
  if (::GetActiveWindow() == GetSafeHwnd()) GetDlgItem(IDC_LAYER_NAME)->SetFocus();
}

void CLayerSetupDlg::OnSelChange() { UpdateControls(); }

void CLayerSetupDlg::OnEditLayer() {
  if (!m_pDoc) return;
  const int caret = m_list.GetCaretIndex();
  if (caret < 0 || caret >= m_pDoc->GetLayerCount()) return;
  m_pDoc->SetActiveLayer(caret);
  // A hidden layer is shown again on activation, because the Hidden box is disabled for the active
  // layer.
  m_pDoc->GetLayer(caret)->m_bHidden = false;
  m_pDoc->DocumentChanged();
  m_list.m_pActiveLayer = m_pDoc->GetActiveLayer();
  UpdateControls();
  m_list.Invalidate();
}

void CLayerSetupDlg::OnAdd() {
  if (!m_pDoc) return;
  CLayer* layer = m_pDoc->AddLayer(nullptr);
  if (!layer) return;
  const int item = m_list.AddString(DisplayName(layer));
  m_list.SetItemDataPtr(item, layer);
  // Index -1 addresses all rows, so this clears the selection before the new row is selected.
  m_list.SetSel(-1, FALSE);
  m_list.SetSel(item, TRUE);
  m_list.SetCaretIndex(item);
  m_list.m_pActiveLayer = m_pDoc->GetActiveLayer();
  UpdateControls();
  m_pDoc->DocumentChanged();
}

void CLayerSetupDlg::OnDelete() {
  if (!m_pDoc) return;
  const std::vector<int> selected = SelectedItems();
  if (selected.empty()) return;
  // One layer must remain, so selecting all rows is refused outright.
  if (static_cast<int>(selected.size()) >= m_list.GetCount()) {
    Ask(IDS_DELETE_LAST_LAYER, MB_OK | MB_ICONSTOP);
    return;
  }
  // Asked in list order; deleted from the back so that the indexes still to come hold.
  std::vector<int> confirmed;
  for (int item : selected) {
    const CLayer* layer = m_pDoc->GetLayer(item);
    if (layer->GetShapeCount(false) > 0) {
      const CString name = DisplayName(layer);
      // No spares this layer only; the remaining ones are still asked about, and nothing is
      // deleted until all answers are in.
      if (Ask(IDS_DELETE_LAYER_WITH_SHAPES, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, &name) != IDYES) continue;
    }
    confirmed.push_back(item);
  }
  if (confirmed.empty()) return;
  for (auto it = confirmed.rbegin(); it != confirmed.rend(); ++it) {
    m_pDoc->DeleteLayer(*it);
    m_list.DeleteString(*it);
  }
  m_list.m_pActiveLayer = m_pDoc->GetActiveLayer();
  m_list.SetSel(-1, FALSE);
  // Row 0 exists, since fewer rows were confirmed than the list holds.
  m_list.SetSel(0, TRUE);
  m_list.SetCaretIndex(0);
  UpdateControls();
  m_pDoc->DocumentChanged();
}

void CLayerSetupDlg::OnMerge() {
  if (!m_pDoc) return;
  std::vector<int> selected = SelectedItems();
  if (selected.size() < 2) return;
  const LONG scale = m_pDoc->GetLayer(selected.front())->m_nScaleIndex;
  for (int item : selected) {
    if (m_pDoc->GetLayer(item)->m_nScaleIndex != scale) {
      Ask(IDS_MERGE_SAME_SCALE, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  if (Ask(IDS_NOT_UNDOABLE, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK) return;
  m_pDoc->MergeLayers(static_cast<int>(selected.size()), selected.data());
  // Rebuilt even if the count were equal, because the old item pointers may refer to merged
  // layers.
  FillList(false);
  UpdateControls();
  m_pDoc->DocumentChanged();
}

void CLayerSetupDlg::OnRename() {
  if (!m_pDoc) return;
  const int caret = m_list.GetCaretIndex();
  if (caret < 0 || caret >= m_pDoc->GetLayerCount() || m_list.GetSelCount() > 1) return;
  CLayer* layer = m_pDoc->GetLayer(caret);
  CString typed;
  GetDlgItemText(IDC_LAYER_NAME, typed);
  const CString name = CStringToUtf8(typed);
  // Checked before the name test, which could otherwise report the layer's own name as taken.
  if (name == layer->m_strName) return;
  if (!m_pDoc->IsLayerNameFree(name)) {
    Ask(IDS_LAYER_NAME_TAKEN, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  layer->m_strName = name;
  // The item's text follows; its data and selection stay.
  const BOOL selected = m_list.GetSel(caret) > 0;
  m_list.SetRedraw(FALSE);
  m_list.DeleteString(caret);
  m_list.InsertString(caret, DisplayName(layer));
  m_list.SetItemDataPtr(caret, layer);
  m_list.SetSel(caret, selected);
  m_list.SetCaretIndex(caret);
  m_list.SetRedraw(TRUE);
  m_pDoc->DocumentChanged();
  m_list.Invalidate();
}

void CLayerSetupDlg::SetFlag(int id, bool hidden) {
  if (!m_pDoc) return;
  const UINT state = IsDlgButtonChecked(id);
  // A checked or mixed box turns the flag off, an unchecked one turns it on. A mixed selection is
  // therefore cleared by the first click and set throughout by the second.
  const bool on = state == BST_UNCHECKED;
  CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
  for (int item : SelectedItems()) {
    CLayer* layer = m_pDoc->GetLayer(item);
    (hidden ? layer->m_bHidden : layer->m_bGrayed) = on;
  }
  // Only hiding has an icon in the list; graying changes no row.
  if (hidden) m_list.Invalidate();
  m_pDoc->DocumentChanged();
}

void CLayerSetupDlg::OnHidden() { SetFlag(IDC_LAYER_HIDDEN, true); }
void CLayerSetupDlg::OnGrayed() { SetFlag(IDC_LAYER_GRAYED, false); }

void CLayerSetupDlg::OnScaleChosen() {
  if (!m_pDoc) return;
  const int caret = m_list.GetCaretIndex();
  const LRESULT entry = SendDlgItemMessage(IDC_LAYER_SCALE, CB_GETCURSEL);
  if (caret < 0 || caret >= m_pDoc->GetLayerCount() || entry < 0) return;
  CLayer* layer = m_pDoc->GetLayer(caret);
  const LONG old = layer->m_nScaleIndex;
  if (layer->ChangeScale(static_cast<int>(entry) + 1, m_pDoc)) {
    m_pDoc->FitPagesToDrawing(true);
    m_pDoc->DocumentChanged();
  } else {
    // The layer kept its scale, so the combo goes back to the old entry.
    SendDlgItemMessage(IDC_LAYER_SCALE, CB_SETCURSEL, static_cast<WPARAM>(old - 1));
    Ask(IDS_MAX_DRAWING_SIZE_EXCEEDED, MB_OK | MB_ICONEXCLAMATION);
  }
}

void CLayerSetupDlg::OnArrange() {
  if (!m_pDoc) return;
  CMenu menu;
  menu.CreatePopupMenu();
  // The string ids also serve as command ids and must stay consecutive. Dismissing the menu
  // returns 0, which ends in the default case.
  for (UINT id = IDS_ARRANGE_TO_FRONT; id <= IDS_ARRANGE_BACK; ++id) {
    CString text;
    text.LoadString(id);
    menu.AppendMenu(MF_STRING, id, text);
  }
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  const UINT choice = static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, cursor.x, cursor.y, this));
  const int caret = m_list.GetCaretIndex();
  const int last = m_list.GetCount() - 1;
  if (caret < 0) return;
  int target = caret;
  switch (choice) {
    case IDS_ARRANGE_TO_FRONT: target = last; break;
    case IDS_ARRANGE_TO_BACK: target = 0; break;
    case IDS_ARRANGE_FORWARD: target = caret < last ? caret + 1 : caret; break;
    case IDS_ARRANGE_BACK: target = caret > 0 ? caret - 1 : caret; break;
    default: return;
  }
  if (target == caret) return;
  CLayer* layer = static_cast<CLayer*>(m_list.GetItemDataPtr(caret));
  m_list.SetRedraw(FALSE);
  m_list.DeleteString(caret);
  // The target counts rows after the removal: moving row 1 of 4 to the front leaves three rows,
  // and inserting at 3 appends it.
  m_list.InsertString(target, DisplayName(layer));
  m_list.SetItemDataPtr(target, layer);
  m_list.SetRedraw(TRUE);
  m_list.SetSel(-1, FALSE);
  m_list.SetSel(target, TRUE);
  m_list.SetCaretIndex(target);
  m_pDoc->MoveLayer(caret, target);
  m_list.m_pActiveLayer = m_pDoc->GetActiveLayer();
  // Must follow MoveLayer, because it looks up layers in the document by row number.
  UpdateControls();
  m_pDoc->DocumentChanged();
  m_list.Invalidate();
}

bool CLayerSetupDlg::MoveCaretBy(int step) {
  const int count = m_list.GetCount();
  if (count == 0) return false;
  int caret = m_list.GetCaretIndex() + step;
  // The caret wraps round: in 4 rows, up from 0 gives -1 and then 3, down from 3 gives 4 and then
  // 0.
  if (caret < 0) caret = count - 1;
  if (caret >= count) caret = 0;
  m_list.SetSel(-1, FALSE);
  m_list.SetSel(caret, TRUE);
  m_list.SetCaretIndex(caret);
  UpdateControls();
  return true;
}

BOOL CLayerSetupDlg::PreTranslateMessage(MSG* msg) {
  // Up and Down walk the layers from whichever control has the focus, as UpdateControls keeps
  // putting it in the name field. With an empty list the key goes on to the dialog.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_UP || msg->wParam == VK_DOWN) && GetSafeHwnd() &&
      (msg->hwnd == GetSafeHwnd() || ::IsChild(GetSafeHwnd(), msg->hwnd))) {
    if (MoveCaretBy(msg->wParam == VK_UP ? -1 : 1)) return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}
