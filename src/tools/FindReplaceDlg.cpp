/*
 * Matches shapes by their information strings and rewrites those strings or swaps the shapes,
 * driven by the dialog's window messages. Activation takes the current view into m_pView and runs
 * Search, which fills three parallel lists and puts m_nCurrent before the first entry. FindNext
 * steps m_nCurrent forward and selects the shape there; ReplaceCurrent changes that shape and then
 * calls FindNext itself. Deactivation sets m_pView to null, and the handlers then leave the
 * drawing alone. The lists hold bare shape pointers, so whatever may change the drawing must be
 * followed by Search before they are used again.
 */
#include "tools/FindReplaceDlg.h"

#include <algorithm>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/FrameWnd.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "resources/ToolsInfoIds.h"
#include "shapes/KVShape.h"
#include "view/VellaraView.h"

using namespace find_replace_ids;

namespace {

// The control ranges in the message map (first id to first id + 4) and the SetInfoFields calls
// spell out five fields, so they must change together with this count.
constexpr int kFields = CKVShape::kInfoFields;

// What folds away with the dialog's upper part.
constexpr int kFoldedControls[] = {1166, 1167, 1168, 1101, 1102, 1103, 1001, 1021, 1031, 1041, 1002, 1022, 1032, 1042,
                                   1003, 1023, 1033, 1043, 1004, 1024, 1034, 1044, 1005, 1025, 1035, 1045, 1104};
// What moves up when it does.
constexpr int kMovedControls[] = {1106, 1107, 1108, 1070, 1105};

// The shape's strings all equal to the texts, empty ones included.
bool HasStrings(const CKVShape* shape, const CString* texts) {
  for (int i = 0; i < kFields; ++i)
    if (shape->GetInfoField(i) != texts[i]) return false;
  return true;
}

}  // namespace

// EN_CHANGE also arrives when the program sets an edit's text, not just when the user types.
// OnInitDialog and OnShapeSelected therefore fill the edits while m_pView is null, which keeps the
// handlers from searching.
BEGIN_MESSAGE_MAP(CFindReplaceDlg, CDialog)
  ON_WM_ACTIVATE()
  ON_WM_CLOSE()
  ON_CONTROL_RANGE(EN_CHANGE, IDC_FIND_TEXT_FIRST, IDC_FIND_TEXT_FIRST + 4, OnFindCriteriaChangeRange)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_FIND_USE_FIRST, IDC_FIND_USE_FIRST + 4, OnFindCriteriaChangeRange)
  ON_BN_CLICKED(IDC_ALL_LAYERS, OnFindCriteriaChange)
  ON_CONTROL_RANGE(EN_CHANGE, IDC_REPLACE_TEXT_FIRST, IDC_REPLACE_TEXT_FIRST + 4, OnReplaceTextChangeRange)
  ON_CBN_SELCHANGE(IDC_REPLACE_MODE, OnReplaceModeChange)
  ON_BN_CLICKED(IDC_FIND_NEXT, OnFindNext)
  ON_BN_CLICKED(IDC_REPLACE, OnReplace)
  ON_BN_CLICKED(IDC_REPLACE_ALL, OnReplaceAll)
  ON_BN_CLICKED(IDC_FIND_UNDO, OnUndo)
  ON_BN_CLICKED(IDC_USE_MOUSE_FIND, OnUseMouseFind)
  ON_BN_CLICKED(IDC_USE_MOUSE_REPLACE, OnUseMouseReplace)
  ON_STN_CLICKED(IDC_COLLAPSE, OnCollapse)
END_MESSAGE_MAP()

CFindReplaceDlg::CFindReplaceDlg() = default;

BOOL CFindReplaceDlg::Create(CWnd* parent) { return CDialog::Create(IDD, parent); }

void CFindReplaceDlg::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_FIND_UNDO, m_undoButton); }

CVellaraView* CFindReplaceDlg::ActiveDrawingView() { return DYNAMIC_DOWNCAST(CVellaraView, GetMainFrameActiveView()); }

BOOL CFindReplaceDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_undoButton to its control; the
  // EnableWindow below needs that.
  CDialog::OnInitDialog();
  // OnReplaceModeChange takes the list index as the mode, so the strings go in by mode: 0, 1, 2.
  for (UINT i = 0; i < 3; ++i) {
    CString mode;
    mode.LoadString(IDS_REPLACE_MODE_FIRST + i);
    SendDlgItemMessage(IDC_REPLACE_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode.GetString()));
  }
  SendDlgItemMessage(IDC_REPLACE_MODE, CB_SETCURSEL, 0, 0);
  CheckDlgButton(IDC_FIND_USE_FIRST, BST_CHECKED);
  m_nReplaceMode = 0;
  m_pReplacement = nullptr;
  m_bCollapsed = false;
  ShowCollapseImage();
  m_undoButton.EnableWindow(FALSE);
  UpdateButtons();
  // A single selected shape supplies the first find texts. No search runs yet, as m_pView is still
  // null; the first activation makes it.
  if (CVellaraView* view = ActiveDrawingView(); view && view->GetSelection().GetCount() == 1) {
    const CKVShape* shape = view->GetSelection().GetHead();
    for (int i = 0; i < kFields; ++i) SetDlgItemText(IDC_FIND_TEXT_FIRST + i, shape->GetInfoField(i));
  }
  return TRUE;
}

void CFindReplaceDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CDialog::OnActivate(state, other, minimized);
  // Leaving the dialog drops the view but not the found lists. Their pointers may go stale
  // meanwhile, and the Search below rebuilds them on return before they are used.
  m_pView = nullptr;
  if (state == WA_INACTIVE) return;
  m_pView = ActiveDrawingView();
  if (m_pView) {
    CVellaraDoc* doc = m_pView->GetDocument();
    for (int i = 0; i < kFields; ++i) SetDlgItemText(IDC_FIND_LABEL_FIRST + i, doc->m_fieldNames[i]);
  }
  Search();
  // The view's latest undo step may no longer be this dialog's replacement after time spent
  // elsewhere, so Undo is offered again only after a new one.
  if (m_pView) m_undoButton.EnableWindow(FALSE);
}

// ---- the search ----

void CFindReplaceDlg::Search() {
  m_foundShapes.clear();
  m_foundLayers.clear();
  m_foundIndexes.clear();
  if (m_pView) {
    bool use[kFields];
    CString texts[kFields];
    int checked[kFields];
    int checkedCount = 0;
    bool anyText = false;
    for (int i = 0; i < kFields; ++i) {
      use[i] = IsDlgButtonChecked(IDC_FIND_USE_FIRST + i) != 0;
      GetDlgItemText(IDC_FIND_TEXT_FIRST + i, texts[i]);
      // Only ticked fields are compared, and at least one ticked text must be non-empty. With
      // fields 0 and 1 ticked and the texts "A" and "", a shape matches when field 0 is "A" and
      // field 1 is empty; with both empty nothing is searched.
      if (!use[i]) continue;
      checked[checkedCount++] = i;
      if (!texts[i].IsEmpty()) anyText = true;
    }
    CVellaraDoc* doc = m_pView->GetDocument();
    if (anyText) {
      const bool allLayers = IsDlgButtonChecked(IDC_ALL_LAYERS) != 0;
      const int first = allLayers ? 0 : static_cast<int>(doc->m_nActiveLayer);
      const int last = allLayers ? doc->GetLayerCount() - 1 : first;
      // A negative active layer ends the loop at once, so the result is then empty.
      for (int l = first; l >= 0 && l <= last; ++l) {
        const CKVShapeArray& shapes = doc->GetLayer(l)->m_shapes;
        CKVShape* const* data = shapes.GetData();
        for (INT_PTR i = shapes.GetSize() - 1; i >= 0; --i) {
          CKVShape* shape = data[i];
          // Locked shapes are never found, and so never replaced.
          if (shape->IsLocked()) continue;
          bool match = true;
          for (int k = 0; k < checkedCount && match; ++k) match = shape->GetInfoField(checked[k]) == texts[checked[k]];
          if (!match) continue;
          m_foundShapes.push_back(shape);
          m_foundLayers.push_back(l);
          m_foundIndexes.push_back(static_cast<int>(i));
        }
      }
    }
  }
  // -1 means that no found shape is selected yet: Replace stays disabled and Find Next goes to
  // entry 0.
  m_nCurrent = -1;
  FindReplacement();
  UpdateButtons();
}

// Picks the shape that serves as the model for copies, or null. Unlike Search it ignores the ticks
// and compares every field: the text "B" with the rest empty needs a shape whose other strings are
// empty too. Locked shapes qualify, since the model is only copied. The first match in the walk
// wins.
void CFindReplaceDlg::FindReplacement() {
  m_pReplacement = nullptr;
  if (!m_pView) return;
  CString texts[kFields];
  bool any = false;
  for (int i = 0; i < kFields; ++i) {
    GetDlgItemText(IDC_REPLACE_TEXT_FIRST + i, texts[i]);
    if (!texts[i].IsEmpty()) any = true;
  }
  if (!any) return;
  CVellaraDoc* doc = m_pView->GetDocument();
  const bool allLayers = IsDlgButtonChecked(IDC_ALL_LAYERS) != 0;
  const int first = allLayers ? 0 : static_cast<int>(doc->m_nActiveLayer);
  const int last = allLayers ? doc->GetLayerCount() - 1 : first;
  for (int l = first; l >= 0 && l <= last; ++l) {
    const CKVShapeArray& shapes = doc->GetLayer(l)->m_shapes;
    for (INT_PTR i = shapes.GetSize() - 1; i >= 0; --i) {
      if (HasStrings(shapes[i], texts)) {
        m_pReplacement = shapes[i];
        return;
      }
    }
  }
}

void CFindReplaceDlg::FindNext() {
  // The index may run one past the end, which marks the search as finished; UpdateButtons then
  // counts none remaining and disables the buttons.
  ++m_nCurrent;
  if (m_pView && m_nCurrent < static_cast<int>(m_foundShapes.size())) {
    CKVShape* shape = m_foundShapes[static_cast<size_t>(m_nCurrent)];
    m_pView->DeselectAll();
    m_pView->GetDocument()->SetActiveLayer(m_foundLayers[static_cast<size_t>(m_nCurrent)]);
    ScrollToFound(shape);
    m_pView->SelectShape(shape, false, false);
  }
  UpdateButtons();
}

void CFindReplaceDlg::ScrollToFound(CKVShape* shape) {
  if (!m_bHoldScroll) {
    m_pView->ScrollToShape(shape);
    return;
  }
  // Each scroll moves the whole window image: Replace All keeps only where the last one
  // would have gone (the shape may be replaced before the scroll is made).
  SIZE area;
  m_pView->GetDrawingAreaSize(area);
  const CPoint c = m_pView->GetDocMapper().ToDevicePoint(shape->GetExtent().CenterPoint());
  // Puts the shape's centre in the middle of the area, but never scrolls below 0. With an area 600
  // wide, a centre at 1000 gives 700, and one at 200 gives -100, held at 0.
  m_heldScroll = CPoint(std::max<int>(0, c.x - area.cx / 2), std::max<int>(0, c.y - area.cy / 2));
  m_bScrollHeld = true;
}

void CFindReplaceDlg::UpdateButtons() {
  const int found = static_cast<int>(m_foundShapes.size());
  // The selected shape still counts as remaining. With 3 found, m_nCurrent at -1 or 0 gives 3, at
  // 1 gives 2, and at 3 gives 0.
  const int remaining = m_nCurrent > 0 ? found - m_nCurrent : found;
  CString status;
  if (remaining > 0) {
    CString format;
    format.LoadString(IDS_N_FOUND);
    status.Format(format, remaining);
  } else {
    status.LoadString(IDS_NONE_FOUND);
  }
  SetDlgItemText(IDC_FIND_STATUS, status);
  // Data only needs no model shape; the other two modes put a copy in place and need one.
  const bool canReplace = m_nReplaceMode == 2 || m_pReplacement;
  const auto enable = [this](int id, bool on) {
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
  };
  enable(IDC_FIND_NEXT, remaining > 0);
  // Replace acts on the selected shape, so a Find Next must come first. Replace All makes that
  // step itself.
  enable(IDC_REPLACE, remaining > 0 && m_nCurrent >= 0 && canReplace);
  enable(IDC_REPLACE_ALL, remaining > 0 && canReplace);
}

// ---- replacing ----

void CFindReplaceDlg::ReplaceCurrent() {
  if (!m_pView || m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_foundShapes.size())) return;
  const size_t at = static_cast<size_t>(m_nCurrent);
  CKVShape* shape = m_foundShapes[at];
  CString fields[kFields];
  for (int i = 0; i < kFields; ++i) {
    CString text;
    GetDlgItemText(IDC_REPLACE_TEXT_FIRST + i, text);
    // Data only keeps a field whose replace text is empty; the other modes take it as it is.
    fields[i] = m_nReplaceMode == 2 && text.IsEmpty() ? shape->GetInfoField(i) : text;
    // Object only carries the old shape's strings over to the copy. They are read here because the
    // old shape may be deleted before the copy receives them.
    if (m_nReplaceMode == 1) fields[i] = shape->GetInfoField(i);
  }
  CVellaraDoc* doc = m_pView->GetDocument();
  // The model may itself be among the found shapes. Swapping it for its own copy would delete it
  // and leave m_pReplacement dangling, so it only gets the strings.
  if (m_nReplaceMode == 2 || m_pReplacement == shape) {
    shape->SetInfoFields(fields[0], fields[1], fields[2], fields[3], fields[4]);
  } else if (m_pReplacement) {
    // FindNext left this shape selected; it must leave the selection before it is deleted.
    m_pView->DeselectAll();
    m_pView->InvalidateShape(shape, true);
    shape->ShowAreaLabel(false, m_pView);
    CKVShape* copy = m_pReplacement->Clone();
    copy->DestroyAreaLabel();
    // The copy takes over the old shape's position by its datum point.
    copy->MoveDatumTo(shape->GetDatum());
    CLayer* layer = doc->GetLayer(m_foundLayers[at]);
    // The shape is where the search found it unless the drawing changed since; taking its
    // place there spares a walk of the layer for every replaced shape.
    const int index = m_foundIndexes[at];
    if (index >= 0 && index < layer->m_shapes.GetSize() && layer->m_shapes.GetAt(index) == shape) {
      // The layer's links to the shape go before the shape does. One shape takes the slot of
      // another, so the indexes stored for the remaining shapes stay right.
      shape->RemoveLinks(&layer->m_links);
      layer->m_shapes[index] = copy;
      delete shape;
    } else if (!layer->ReplaceShape(shape, copy)) {
      // No layer took the copy, so it is freed here. The null stored below is not visited again,
      // as m_nCurrent only moves forward until the next Search.
      delete copy;
      copy = nullptr;
    }
    m_foundShapes[at] = copy;
    if (copy) {
      m_pView->SelectShape(copy, true, false);
      copy->SetInfoFields(fields[0], fields[1], fields[2], fields[3], fields[4]);
    }
  }
  // Moves on whether or not the shape was replaced, which is what brings the loop in OnReplaceAll
  // to its end.
  FindNext();
  doc->SetModifiedFlag();
}

// ---- the controls ----

bool CFindReplaceDlg::ButtonEnabled(int id) {
  // Enter reaches OnFindNext even while its button is disabled, so handlers test the button's
  // state here. A true result also means that m_pView is not null.
  CWnd* item = GetDlgItem(id);
  return m_pView && item && item->IsWindowEnabled();
}

void CFindReplaceDlg::OnFindCriteriaChange() {
  if (m_pView) Search();
}

void CFindReplaceDlg::OnFindCriteriaChangeRange(UINT) { OnFindCriteriaChange(); }

void CFindReplaceDlg::OnReplaceTextChange() {
  // The found list does not depend on the replace texts, so it and the current place in it are
  // kept.
  FindReplacement();
  UpdateButtons();
}

void CFindReplaceDlg::OnReplaceTextChangeRange(UINT) { OnReplaceTextChange(); }

void CFindReplaceDlg::OnReplaceModeChange() {
  m_nReplaceMode = static_cast<int>(SendDlgItemMessage(IDC_REPLACE_MODE, CB_GETCURSEL, 0, 0));
  UpdateButtons();
}

void CFindReplaceDlg::OnFindNext() {
  if (!ButtonEnabled(IDC_FIND_NEXT)) return;
  m_pView->SaveUndo(0);
  m_undoButton.EnableWindow(FALSE);
  FindNext();
}

void CFindReplaceDlg::OnReplace() {
  if (!ButtonEnabled(IDC_REPLACE)) return;
  m_pView->SaveUndo(IDS_REPLACE_ACTION);
  m_undoButton.EnableWindow(TRUE);
  ReplaceCurrent();
}

void CFindReplaceDlg::OnReplaceAll() {
  if (!ButtonEnabled(IDC_REPLACE_ALL)) return;
  // Saved once ahead of the loop, so the whole run is one step for Undo.
  m_pView->SaveUndo(IDS_REPLACE_ACTION);
  m_undoButton.EnableWindow(TRUE);
  m_bHoldScroll = true;
  m_bScrollHeld = false;
  // Starts at the selected shape if there is one. With 5 found and m_nCurrent at 2, entries 2, 3
  // and 4 are replaced and the two already passed stay as they are.
  if (m_nCurrent < 0) FindNext();
  while (m_nCurrent >= 0 && m_nCurrent < static_cast<int>(m_foundShapes.size())) ReplaceCurrent();
  m_bHoldScroll = false;
  if (m_bScrollHeld && m_pView) m_pView->ScrollToDocPosition(m_heldScroll.x, m_heldScroll.y);
  m_bScrollHeld = false;
}

void CFindReplaceDlg::OnUndo() {
  if (!ButtonEnabled(IDC_FIND_UNDO)) return;
  m_pView->Undo();
  // Undo may have put other shape objects in the drawing, so the old pointers are dropped and the
  // search starts over.
  Search();
}

void CFindReplaceDlg::StartPick(int side) {
  // Kept in a local, because hiding the dialog and activating the frame deactivate it, and
  // OnActivate then sets m_pView to null.
  CVellaraView* view = m_pView;
  if (!view) return;
  m_nPickSide = side;
  ShowWindow(SW_HIDE);
  if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
  view->SetFocus();
  view->StartPickShape(this);
}

void CFindReplaceDlg::OnUseMouseFind() { StartPick(0); }
void CFindReplaceDlg::OnUseMouseReplace() { StartPick(1); }

void CFindReplaceDlg::OnShapeSelected(CKVShape* shape) {
  // The window may have been closed while the pick was running.
  if (!m_hWnd) return;
  ShowWindow(SW_SHOW);
  // Activation runs OnActivate before this returns, so m_pView is set again for the code below.
  SetActiveWindow();
  BringWindowToTop();
  if (!shape) return;
  bool any = false;
  for (int i = 0; i < kFields && !any; ++i) any = !shape->GetInfoField(i).IsEmpty();
  if (!any) {
    AfxMessageBox(m_nPickSide == 0 ? IDS_FIND_NEEDS_INFO : IDS_REPLACE_NEEDS_INFO, MB_OK | MB_ICONERROR);
    return;
  }
  // Filling the fields one by one would search after each; the texts are set first.
  const int first = m_nPickSide == 0 ? IDC_FIND_TEXT_FIRST : IDC_REPLACE_TEXT_FIRST;
  CString texts[kFields];
  for (int i = 0; i < kFields; ++i) texts[i] = shape->GetInfoField(i);
  CVellaraView* view = m_pView;
  // With m_pView null the change messages start no search on half-filled texts. On the replace
  // side they still clear m_pReplacement, so it is looked up again below.
  m_pView = nullptr;
  for (int i = 0; i < kFields; ++i) SetDlgItemText(first + i, texts[i]);
  m_pView = view;
  if (m_nPickSide == 0) {
    Search();
  } else {
    FindReplacement();
    UpdateButtons();
  }
}

void CFindReplaceDlg::OnPickCancelled() {
  if (!m_hWnd) return;
  ShowWindow(SW_SHOW);
  SetActiveWindow();
  BringWindowToTop();
}

// ---- collapsing and closing ----

void CFindReplaceDlg::ShowCollapseImage() {
  // The bitmap object holds one handle, so the old image is released before the other is loaded.
  if (m_collapseImage.m_hObject) m_collapseImage.DeleteObject();
  m_collapseImage.LoadBitmap(m_bCollapsed ? IDB_FIND_COLLAPSED : IDB_FIND_EXPANDED);
  SendDlgItemMessage(IDC_COLLAPSE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_collapseImage.m_hObject));
}

void CFindReplaceDlg::ToggleCollapsed() {
  CRect units(0, 0, 0, kCollapseStep);
  // Turns dialog units into pixels for the dialog's font. Eight vertical units are one character
  // height, so at 16 pixels a step of 112 becomes 224.
  MapDialogRect(&units);
  const int step = units.Height();
  m_bCollapsed = !m_bCollapsed;
  const int dy = m_bCollapsed ? -step : step;
  for (int id : kFoldedControls)
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(m_bCollapsed ? SW_HIDE : SW_SHOW);
  for (int id : kMovedControls) {
    CWnd* item = GetDlgItem(id);
    if (!item) continue;
    CRect r;
    item->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, while SetWindowPos places a child in its
    // parent's client coordinates.
    ScreenToClient(&r);
    item->SetWindowPos(nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowCollapseImage();
}

void CFindReplaceDlg::OnCollapse() { ToggleCollapsed(); }

// The base is not called: its EndDialog would hide a modeless dialog without destroying it.
void CFindReplaceDlg::OnOK() { OnFindNext(); }

void CFindReplaceDlg::OnCancel() { OnClose(); }

void CFindReplaceDlg::OnClose() {
  // The dialog object outlives its window and can be given a new one, which starts unfolded from
  // the template. State is reset before DestroyWindow, so messages sent during it meet a null view
  // and empty lists.
  m_bCollapsed = false;
  m_pView = nullptr;
  m_foundShapes.clear();
  m_foundLayers.clear();
  m_foundIndexes.clear();
  m_pReplacement = nullptr;
  DestroyWindow();
}
