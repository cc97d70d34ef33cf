/*
 * Keeps a sorted list, the edit fields, a scale label and a preview in step with one symbol
 * library. FillSymbolList rebuilds the list from the document, and OnSelectSymbol then passes the
 * chosen entry to the fields, the label, the preview and the document's m_pCurrentSymbol. A
 * selection set from code sends no notification, so methods that move to another symbol call
 * OnSelectSymbol themselves. Datum mode is held both here and in the preview, and EnterDatumMode
 * sets the two together. OnInitialUpdate binds the controls and makes the preview before the list
 * is first filled.
 */
#include "libraries/symbols/SymbolLibraryView.h"

#include <algorithm>
#include <utility>

#include "document/Hints.h"
#include "libraries/symbols/SymbolLibraryDoc.h"
#include "libraries/symbols/SymbolScrollView.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/Menu.h"
#include "platform/afx/WinApp.h"
#include "platform/win/Messages.h"
#include "resources/DimensionsIds.h"
#include "resources/DocumentDialogIds.h"
#include "resources/DocumentIds.h"
#include "resources/PlatformIds.h"
#include "resources/SymbolLibraryIds.h"
#include "shapes/KVShape.h"
#include "view/ViewCommandUpdate.h"

IMPLEMENT_DYNCREATE(CSymbolLibraryView, CFormView)

BEGIN_MESSAGE_MAP(CSymbolLibraryView, CFormView)
  ON_WM_SIZE()
  ON_WM_CONTEXTMENU()
  ON_LBN_SELCHANGE(IDC_SYMBOL_LIST, OnSelectSymbol)
  ON_LBN_DBLCLK(IDC_SYMBOL_LIST, OnDatum)
  ON_BN_CLICKED(IDC_SYMBOL_DATUM, OnDatum)
  ON_BN_CLICKED(IDC_SYMBOL_CENTER, OnCenter)
  ON_BN_CLICKED(IDC_SYMBOL_FIND, OnFind)
  ON_BN_CLICKED(IDC_SYMBOL_RENAME, OnRename)
  ON_EN_CHANGE(IDC_SYMBOL_NAME, OnNameChanged)
  ON_STN_CLICKED(IDC_SYMBOL_SHOW_CHOOSER, OnShowChooser)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopyCommand)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedsSymbol)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedsSymbol)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedsSymbol)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
END_MESSAGE_MAP()

namespace {
constexpr int kPreviewLeft = 5;
constexpr int kPreviewTop = 225;
constexpr int kEnglishScales = 25;
constexpr int kMetricScales = 22;
}  // namespace

// Scale names follow a base id in the string table, so index 3 of a metric entry loads
// IDS_SCALE_NAME_METRIC + 3. The tables differ in length: 24 is a named scale for an English
// entry, while a metric one gets the bare unit word, as does index 0 in either.
CString SymbolScaleLabel(const CSymLibEntry& entry) {
  const bool metric = entry.IsMetric();
  CString units, scale;
  units.LoadString(metric ? IDS_STANDARD_METRIC : IDS_ENGLISH_UNITS_WORD);
  const int index = entry.m_nScaleIndex;
  if (index == -1) {
    scale.LoadString(IDS_CUSTOM_SCALE);
  } else if (index >= 1 && index <= (metric ? kMetricScales : kEnglishScales)) {
    scale.LoadString((metric ? IDS_SCALE_NAME_METRIC : IDS_SCALE_NAME_ENGLISH) + static_cast<UINT>(index));
  } else {
    return units;
  }
  CString label;
  label.Format("%s %s", static_cast<LPCTSTR>(units), static_cast<LPCTSTR>(scale));
  return label;
}

CSymbolLibraryView::CSymbolLibraryView() : CFormView(IDD_SYMBOL_LIBRARY) {}

CSymbolLibraryDoc* CSymbolLibraryView::GetDocument() const { return static_cast<CSymbolLibraryDoc*>(m_pDocument); }

void CSymbolLibraryView::DoDataExchange(CDataExchange* dx) {
  CFormView::DoDataExchange(dx);
  DDX_Control(dx, IDC_SYMBOL_SCALE, m_scaleLabel);
  DDX_Control(dx, IDC_SYMBOL_RENAME, m_renameButton);
  DDX_Control(dx, IDC_SYMBOL_FIND, m_findButton);
  DDX_Control(dx, IDC_SYMBOL_DATUM, m_datumButton);
  DDX_Control(dx, IDC_SYMBOL_LIST, m_symbolList);
  DDX_Control(dx, IDC_SYMBOL_NAME, m_name);
  DDX_Control(dx, IDC_SYMBOL_FIELD2, m_field2);
  DDX_Control(dx, IDC_SYMBOL_FIELD3, m_field3);
  DDX_Control(dx, IDC_SYMBOL_FIELD4, m_field4);
  DDX_Control(dx, IDC_SYMBOL_FIELD5, m_field5);
}

// The order matches the shape's information fields, with the name at 0; ShowFields and OnRename
// rely on it. The index is not checked and must be 0 to 4.
CEdit* CSymbolLibraryView::Field(int index) {
  CEdit* fields[] = {&m_name, &m_field2, &m_field3, &m_field4, &m_field5};
  return fields[index];
}

void CSymbolLibraryView::OnInitialUpdate() {
  if (m_pPreview) {
    // Again, after Revert: the list as the library now holds it.
    m_symbolList.SetCurSel(-1);
    FillSymbolList(true);
    return;
  }
  // The base class runs the data exchange that binds the controls, so on the first call the list
  // cannot be used before this.
  CFormView::OnInitialUpdate();
  ResizeParentToFit(TRUE);
  // The static control shows the bitmap without owning it, so m_arrow has to live as long as the
  // form.
  if (!m_arrow.m_hObject) m_arrow.LoadBitmap(IDB_SYMBOL_SHOW_CHOOSER);
  SendDlgItemMessage(IDC_SYMBOL_SHOW_CHOOSER, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_arrow.m_hObject));
  CRect client;
  GetClientRect(&client);
  // OnSize works out the same rectangle as a size: a client area of 400 by 500 gives (5, 225) to
  // (395, 495), thus 390 by 270, in both places.
  const CRect at(kPreviewLeft, kPreviewTop, client.right - kPreviewLeft, client.bottom - kPreviewLeft);
  m_pPreview = new CSymbolScrollView;
  m_pPreview->SetLibrary(GetDocument());
  if (!m_pPreview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, at, this, IDC_SYMBOL_PREVIEW, nullptr)) {
    m_pPreview = nullptr;  // a view that was not made lets itself go
  } else {
    m_pPreview->OnInitialUpdate();
  }
  FillSymbolList(true);
}

void CSymbolLibraryView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  // Only the preview is redrawn; the list, the selection and text being typed stay as they are.
  if (hint == HINT_DOCUMENT) {
    if (m_pPreview) m_pPreview->Invalidate();
    return;
  }
  CFormView::OnUpdate(sender, hint, hintObject);
}

BOOL CSymbolLibraryView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CSymbolLibraryView::OnSize(UINT type, int cx, int cy) {
  CFormView::OnSize(type, cx, cy);
  if (m_pPreview && m_pPreview->m_hWnd)
    m_pPreview->MoveWindow(kPreviewLeft, kPreviewTop, cx - 2 * kPreviewLeft, cy - kPreviewTop - kPreviewLeft);
}

void CSymbolLibraryView::FillSymbolList(bool selectCurrent) {
  CSymbolLibraryDoc* doc = GetDocument();
  const int previous = m_symbolList.GetCurSel();
  m_symbolList.SetRedraw(FALSE);
  m_symbolList.ResetContent();
  // Handed over in the list's own order (equal names in entry order, as the list keeps them),
  // each name lands at the end: thousands are no longer inserted in the middle one by one.
  std::vector<std::pair<CString, int>> names;
  names.reserve(static_cast<std::size_t>(doc->GetSymbolCount()));
  int current = -1;
  for (int i = 0; i < doc->GetSymbolCount(); ++i) {
    CSymLibEntry* entry = doc->GetSymbol(i);
    names.emplace_back(entry->m_pShape ? entry->m_pShape->GetInfoField(0) : CString(), i);
    if (entry == doc->m_pCurrentSymbol) current = i;
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& a, const auto& b) { return a.first.CompareNoCase(b.first) < 0; });
  for (const auto& [name, index] : names) {
    const int at = m_symbolList.AddString(name);
    // Sorting separates the list position from the library index, so the index travels with the
    // item; GetSelectedSymbol and OnRename depend on it. Adding or removing library entries can
    // make these numbers stale until the list is refilled.
    m_symbolList.SetItemData(at, static_cast<DWORD_PTR>(index));
  }
  m_symbolList.SetRedraw(TRUE);
  m_symbolList.Invalidate();
  const bool any = doc->GetSymbolCount() > 0;
  if (any) {
    // Where the current symbol stands once every name is in: later names sort before it.
    int position = 0;
    if (selectCurrent && current >= 0) {
      for (int n = 0; n < m_symbolList.GetCount(); ++n)
        if (static_cast<int>(m_symbolList.GetItemData(n)) == current) position = n;
    } else if (!selectCurrent) {
      // The position held before the refill decides: 4 gives 3, while 1, 0 and -1 (nothing
      // selected) all give 0.
      position = previous - 1 > 0 ? previous - 1 : 0;
    }
    m_symbolList.SetCurSel(position);
  } else {
    // OnSelectSymbol leaves the fields and the preview alone when nothing is selected, so they are
    // emptied here, and the preview lets go of its shape pointer.
    if (!m_bNormalMode) EnterDatumMode(false);
    if (m_pPreview) m_pPreview->SetSymbol(nullptr);
    for (int i = 0; i < 5; ++i) Field(i)->SetWindowText("");
  }
  OnSelectSymbol();
  EnableControls(any);
  // OnSelectSymbol has tried this already, but after an empty library the name field was still
  // disabled then and could not take the focus.
  if (any) FocusName();
}

void CSymbolLibraryView::EnableControls(bool any) {
  m_datumButton.EnableWindow(any);
  m_symbolList.EnableWindow(any);
  for (int i = 0; i < 5; ++i) Field(i)->EnableWindow(any);
  OnNameChanged();
}

void CSymbolLibraryView::FocusName() {
  m_name.SetFocus();
  m_name.SetSel(0, -1);
}

CSymLibEntry* CSymbolLibraryView::GetSelectedSymbol() const {
  const int selected = m_symbolList.GetCurSel();
  if (selected < 0) return nullptr;
  return GetDocument()->GetSymbol(static_cast<int>(m_symbolList.GetItemData(selected)));
}

void CSymbolLibraryView::ShowFields(const CKVShape* shape) {
  for (int i = 0; i < 5; ++i) Field(i)->SetWindowText(shape ? shape->GetInfoField(i) : CString());
}

void CSymbolLibraryView::OnSelectSymbol() {
  if (!m_bNormalMode) EnterDatumMode(false);
  CWnd* unscaled = GetDlgItem(IDC_SYMBOL_UNSCALED);
  CSymLibEntry* entry = GetSelectedSymbol();
  if (!entry) {
    m_scaleLabel.SetWindowText("");
    if (unscaled) unscaled->EnableWindow(FALSE);
    return;
  }
  // Remembered in the document so that a later FillSymbolList(true) finds the entry again by its
  // pointer.
  GetDocument()->m_pCurrentSymbol = entry;
  ShowFields(entry->m_pShape);
  if (m_pPreview) m_pPreview->SetSymbol(entry->m_pShape);
  m_scaleLabel.SetWindowText(SymbolScaleLabel(*entry));
  if (unscaled) unscaled->EnableWindow(TRUE);
  FocusName();
}

// SetDatumMode takes the opposite sense: its argument is true for normal mode, hence the negation
// in both places.
void CSymbolLibraryView::EnterDatumMode(bool enter) {
  m_bNormalMode = !enter;
  CString text;
  text.LoadString(enter ? IDS_SYMBOL_DONE : IDS_SYMBOL_DATUM);
  m_datumButton.SetWindowText(text);
  if (CWnd* center = GetDlgItem(IDC_SYMBOL_CENTER)) center->EnableWindow(enter);
  if (m_pPreview) m_pPreview->SetDatumMode(!enter);
}

void CSymbolLibraryView::OnDatum() {
  // Entering needs a symbol; leaving is allowed without one. Passing m_bNormalMode on makes the
  // call a toggle: true asks to enter, false to leave.
  if (m_bNormalMode && !GetSelectedSymbol()) return;
  EnterDatumMode(m_bNormalMode);
}

void CSymbolLibraryView::OnCenter() {
  CKVShape* shape = m_pPreview ? m_pPreview->GetSymbol() : nullptr;
  if (!shape) return;
  shape->SetDatumIndex(CKVShape::datumCentre);
  GetDocument()->SetModifiedFlag(TRUE);
  m_pPreview->Invalidate();
}

void CSymbolLibraryView::OnFind() {
  CString text;
  m_name.GetWindowText(text);
  // The first item in list order whose name begins with the text wins, whatever the letter case:
  // "do" finds "Door" before "Double door". Without a match the old selection is shown again,
  // which also replaces the typed text by its name.
  for (int n = 0; n < m_symbolList.GetCount(); ++n) {
    CString name;
    m_symbolList.GetText(n, name);
    if (name.GetLength() >= text.GetLength() && name.Left(text.GetLength()).CompareNoCase(text) == 0) {
      m_symbolList.SetCurSel(n);
      break;
    }
  }
  OnSelectSymbol();
}

void CSymbolLibraryView::OnRename() {
  const int selected = m_symbolList.GetCurSel();
  CSymLibEntry* entry = GetSelectedSymbol();
  if (!entry || !entry->m_pShape) return;
  CString texts[5];
  for (int i = 0; i < 5; ++i) Field(i)->GetWindowText(texts[i]);
  entry->m_pShape->SetInfoFields(texts[0], texts[1], texts[2], texts[3], texts[4]);
  GetDocument()->SetModifiedFlag(TRUE);
  // A list box cannot change an item's text in place, so the item is deleted and added again,
  // landing where its new name sorts. Its library index is saved first, since the entry has not
  // moved in the library.
  const DWORD_PTR data = m_symbolList.GetItemData(selected);
  m_symbolList.SetRedraw(FALSE);
  m_symbolList.DeleteString(static_cast<UINT>(selected));
  const int at = m_symbolList.AddString(texts[0]);
  m_symbolList.SetItemData(at, data);
  m_symbolList.SetCurSel(at);
  m_symbolList.SetRedraw(TRUE);
  m_symbolList.Invalidate();
}

void CSymbolLibraryView::OnNameChanged() {
  const bool text = m_name.m_hWnd && m_name.GetWindowTextLength() > 0;
  m_renameButton.EnableWindow(text);
  m_findButton.EnableWindow(text);
}

BOOL CSymbolLibraryView::PreTranslateMessage(MSG* msg) {
  // Taken before the focused control sees them, so Up and Down step through the symbols even from
  // an edit field. The ends wrap: with 3 items, Up from 0 goes to 2 and Down from 2 to 0; with
  // nothing selected they go to 2 and 0. An empty list lets the key pass on.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_UP || msg->wParam == VK_DOWN) && m_hWnd &&
      (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    const int count = m_symbolList.GetCount();
    if (count > 0) {
      const int selected = m_symbolList.GetCurSel();
      int next;
      if (msg->wParam == VK_UP)
        next = selected <= 0 ? count - 1 : selected - 1;
      else
        next = selected < 0 || selected >= count - 1 ? 0 : selected + 1;
      m_symbolList.SetCurSel(next);
      OnSelectSymbol();
      return TRUE;
    }
  }
  return CFormView::PreTranslateMessage(msg);
}

void CSymbolLibraryView::OnContextMenu(CWnd*, CPoint point) {
  CMenu menu;
  if (!menu.LoadMenu(layout_ids::IDR_VIEW_POPUPS)) return;
  if (CMenu* popup = menu.GetSubMenu(0))
    popup->TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
}
