// The drawing document's commands on its own tables: palette colours, fill patterns and
// gradients with their packed items, line styles, page setup and the report menus. None of
// them records undo; each marks the document modified when it changed it.

#include <cstring>
#include <memory>

#include "document/DocumentCommandHost.h"
#include "document/Hints.h"
#include "reports/KVReport.h"
#include "document/VellaraDoc.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/Menu.h"
#include "platform/gdi/Gdi.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "resources/AppIds.h"
#include "resources/DocumentCommandIds.h"

namespace {

CDocumentCommandStandIn g_standIn;
IDocumentCommandHost* g_host = nullptr;

// The first fills and colours (none, white, black) are fixed.
constexpr UINT kFixedEntries = 2;
constexpr int kReportMenuColumn = 20;
constexpr POINT kMenuOffset{18, 9};

// The edited bitmap into the pattern, which keeps what it held when the bitmap is unusable.
bool TakeEditedPattern(CPackedDIB& pattern, HBITMAP edited) {
  // The new block is built aside first, so a failure leaves the pattern untouched. On success the
  // block changes owner, and clearing made's handle keeps its destructor from freeing what the
  // pattern now holds.
  CPackedDIB made;
  if (!made.CreateFromBitmap(edited)) return false;
  pattern.Free();
  pattern.m_hBlock = made.m_hBlock;
  pattern.m_bOwned = true;
  made.m_hBlock = nullptr;
  return true;
}

// The pattern editor on a copy of the pattern's pixels; true with the edited bitmap, which
// the caller deletes.
bool RunPatternEditor(CPackedDIB& pattern, HBITMAP& edited) {
  // The handle goes in as the copy and comes back as the result. After a cancel the bitmap is
  // deleted here, so the caller has something to delete only when this returns true.
  edited = pattern.CreateDIBSection();
  const bool ok = GetDocumentCommandHost().EditPattern(edited, GetDocumentCommandHost().GetMainWindow());
  if (!ok && edited) {
    ::DeleteObject(edited);
    edited = nullptr;
  }
  return ok && edited;
}

}  // namespace

IDocumentCommandHost& GetDocumentCommandHost() { return g_host ? *g_host : g_standIn; }
void SetDocumentCommandHost(IDocumentCommandHost* host) { g_host = host; }

// For changes that can alter how existing objects look: the views are told to refresh and the
// document counts as modified.
void CVellaraDoc::TablesChanged() {
  UpdateAllViews(nullptr, HINT_DOCUMENT);
  SetModifiedFlag();
}

// ---- colours ----

void CVellaraDoc::OnNewColor() {
  COLORREF rgb = 0x808080;
  if (!GetDocumentCommandHost().ChooseColor(rgb, GetDocumentCommandHost().GetMainWindow())) return;
  const PALETTEENTRY entry{GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), 0};
  if (m_palette.m_hObject) {
    // The old count is the index of the added entry: a palette of 83 colours grows to 84 and the
    // new colour goes to index 83.
    const int count = m_palette.GetEntryCount();
    if (!m_palette.ResizePalette(static_cast<UINT>(count) + 1)) return;
    m_palette.SetPaletteEntries(static_cast<UINT>(count), 1, &entry);
  } else {
    LOGPALETTE palette{0x300, 1, {entry}};
    if (!m_palette.CreatePalette(&palette)) return;
  }
  TablesChanged();
}

void CVellaraDoc::OnEditColor(UINT id) {
  // Here 0 is none, 1 white and 2 black. An id below the range wraps to a huge unsigned number and
  // fails the index test further down.
  const UINT n = id - ID_EDIT_COLOR_FIRST;
  if (n <= kFixedEntries) {
    AfxMessageBox(IDS_CANNOT_MODIFY_FILL);
    return;
  }
  // None has no palette entry, so the numbers are one ahead: n = 3 is palette index 2, the first
  // colour that can be changed.
  const UINT index = n - 1;
  if (!m_palette.m_hObject || index >= static_cast<UINT>(m_palette.GetEntryCount())) return;
  PALETTEENTRY entry{};
  m_palette.GetPaletteEntries(index, 1, &entry);
  COLORREF rgb = RGB(entry.peRed, entry.peGreen, entry.peBlue);
  if (!GetDocumentCommandHost().ChooseColor(rgb, GetDocumentCommandHost().GetMainWindow())) return;
  entry.peRed = GetRValue(rgb);
  entry.peGreen = GetGValue(rgb);
  entry.peBlue = GetBValue(rgb);  // the flags byte stays
  m_palette.SetPaletteEntries(index, 1, &entry);
  TablesChanged();
}

// ---- patterns and gradients ----

bool CVellaraDoc::HasFreePatternSlot() {
  if (m_nPatternCount < kMaxPatterns) return true;
  AfxMessageBox(IDS_TOO_MANY_PATTERNS);
  return false;
}

bool CVellaraDoc::HasFreeGradientSlot() {
  if (m_nGradientCount < kMaxGradients) return true;
  AfxMessageBox(IDS_TOO_MANY_GRADIENTS);
  return false;
}

// The source may be an existing pattern or the free slot itself, as in OnNewPattern; the editor
// works on a copy either way. The count goes up last, so any failure leaves the slot outside the
// used range.
bool CVellaraDoc::AddEditedPattern(CPackedDIB& source) {
  HBITMAP edited = nullptr;
  if (!RunPatternEditor(source, edited)) return false;
  const int slot = m_nPatternCount;
  const bool taken = TakeEditedPattern(m_patterns[slot], edited);
  ::DeleteObject(edited);
  if (!taken) return false;
  RehashPattern(slot);
  AddPackedItem(CPackedItem::kindPattern, slot);
  ++m_nPatternCount;
  TablesChanged();
  return true;
}

void CVellaraDoc::OnNewPattern() {
  if (!HasFreePatternSlot()) return;
  CPackedDIB& slot = m_patterns[m_nPatternCount];
  // The first standard pattern serves as the starting picture for the editor.
  slot.LoadFromResource(IDB_PATTERN_FIRST);
  // A cancelled pattern leaves the slot free.
  if (!AddEditedPattern(slot)) slot.Free();
}

// Expects the caller to have filled the slot just past the count with a starting gradient, which
// the editor changes in place. The slot becomes part of the table when the count goes up; a cancel
// empties it again.
void CVellaraDoc::RunNewGradient(int slot) {
  CGradientPack& gradient = m_gradients[slot];
  const INT_PTR result =
      GetDocumentCommandHost().EditGradient(*this, gradient, kGradientNew, GetDocumentCommandHost().GetMainWindow());
  if (result != IDOK && result != kGradientApply) {
    gradient.Reset();
    return;
  }
  AddPackedItem(CPackedItem::kindGradient, slot);
  ++m_nGradientCount;
  SetModifiedFlag();
  // Plain OK adds a gradient that no object uses yet, so the views are notified only when it is to
  // be applied.
  if (result == kGradientApply) UpdateAllViews(nullptr, HINT_APPLY_NEW_GRADIENT);
}

void CVellaraDoc::OnNewGradient() {
  if (!HasFreeGradientSlot()) return;
  CGradientPack& gradient = m_gradients[m_nGradientCount];
  // Starts from a plain blend of white to black; the reset removes any stops the slot still holds.
  gradient.Reset();
  gradient.m_positions.Add(0.0);
  gradient.m_colors.Add(RGB(255, 255, 255));
  gradient.m_positions.Add(1.0);
  gradient.m_colors.Add(RGB(0, 0, 0));
  RunNewGradient(m_nGradientCount);
}

void CVellaraDoc::OnNewFill(UINT id) {
  const UINT n = id - ID_NEW_FILL_FIRST;
  if (n <= kFixedEntries) {
    AfxMessageBox(IDS_CANNOT_MODIFY_FILL);
    return;
  }
  // None has no packed item either, so fill n is item n - 1.
  const CPackedItem* item = GetPackedItem(static_cast<int>(n - 1));
  if (!item) return;
  if (CPackedDIB* pattern = item->GetPattern()) {
    if (HasFreePatternSlot()) AddEditedPattern(*pattern);
  } else if (CGradientPack* gradient = item->GetGradient()) {
    if (!HasFreeGradientSlot()) return;
    // The editor works in place, so it gets a copy in the new slot and the gradient it was started
    // from stays as it is.
    m_gradients[m_nGradientCount] = *gradient;
    RunNewGradient(m_nGradientCount);
  }
}

void CVellaraDoc::OnEditFill(UINT id) {
  const UINT n = id - ID_EDIT_FILL_FIRST;
  if (n <= kFixedEntries) {
    AfxMessageBox(IDS_CANNOT_MODIFY_FILL);
    return;
  }
  const CPackedItem* item = GetPackedItem(static_cast<int>(n - 1));
  if (!item) return;
  if (CPackedDIB* pattern = item->GetPattern()) {
    HBITMAP edited = nullptr;
    if (!RunPatternEditor(*pattern, edited)) return;
    const bool taken = TakeEditedPattern(*pattern, edited);
    ::DeleteObject(edited);
    if (!taken) return;
    // The pixels changed under the same item, so the hash of its table slot has to be renewed. A
    // negative index means there is no slot to rehash.
    const int index = item->GetIndex(this);
    if (index >= 0) RehashPattern(index);
    TablesChanged();
  } else if (CGradientPack* gradient = item->GetGradient()) {
    // The editor writes straight into the table's gradient, so this copy is what a cancel
    // restores.
    const CGradientPack before(*gradient);
    const INT_PTR result =
        GetDocumentCommandHost().EditGradient(*this, *gradient, kGradientEdit, GetDocumentCommandHost().GetMainWindow());
    if (result == IDOK || result == kGradientApply)
      TablesChanged();
    else
      *gradient = before;
  }
}

// ---- line styles ----

void CVellaraDoc::OnEditLineStyle(UINT id) {
  const UINT n = id - ID_EDIT_LINE_STYLE_FIRST;
  // The unsigned comparison also turns away ids below the first one, which wrap to large numbers.
  if (n >= static_cast<UINT>(kDashStyles)) return;
  BYTE entry[kDashBytes];
  // The editor gets a local copy, so a cancel leaves the table untouched.
  std::memcpy(entry, m_lineStyles + n * kDashBytes, kDashBytes);
  if (!GetDocumentCommandHost().EditLineStyle(entry, GetDocumentCommandHost().GetMainWindow())) return;
  std::memcpy(m_lineStyles + n * kDashBytes, entry, kDashBytes);
  TablesChanged();
}

// ---- page setup ----

void CVellaraDoc::OnFilePageSetup() {
  if (!m_printerSettings.DoPageSetup(GetDocumentCommandHost().GetMainWindow())) return;
  const CSize size = GetPrinterPageSize();
  // With an unchanged page size the layout still fits, and the views need no update.
  if (size.cx == m_pageSize.cx && size.cy == m_pageSize.cy) return;
  m_pageSize = size;
  FitPagesToDrawing(true);
  UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
  SetModifiedFlag();
}

// ---- reports ----

CKVReport* CVellaraDoc::ReportAt(UINT index) const {
  // Returns null for an index past the end. The callers subtract their first id without checking,
  // and an id below it wraps to a large number that is rejected here too.
  return index < static_cast<UINT>(m_reports.GetSize()) ? m_reports.GetAt(static_cast<INT_PTR>(index)) : nullptr;
}

void CVellaraDoc::OnReportFormats() {
  IDocumentCommandHost& host = GetDocumentCommandHost();
  int index = -1;
  if (!host.ChooseReportFormat(*this, index) || index < 0) return;
  CKVReport* report = ReportAt(static_cast<UINT>(index));
  if (!report) return;
  // Set before a window is opened, because OpenReportEditor receives just the document and has to
  // find the report through it.
  m_pCurrentReport = report;
  if (!host.ActivateReportEditor(*this, report)) host.OpenReportEditor(*this);
}

// Lists the reports in table order, giving report i the id firstId + i. The command handlers
// subtract the same first id to get back to the report, so the table must not be reordered in
// between.
void CVellaraDoc::ShowReportMenu(UINT firstId) {
  if (m_reports.GetSize() == 0) return;
  IDocumentCommandHost& host = GetDocumentCommandHost();
  CWnd* view = host.GetFirstDrawingView(*this);
  if (!view) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  for (INT_PTR i = 0; i < m_reports.GetSize(); ++i) {
    // A new column begins at items 20, 40 and so on, which keeps a long list on the screen; item 0
    // must not start with a break.
    const UINT columnBreak = i > 0 && i % kReportMenuColumn == 0 ? MF_MENUBARBREAK : 0;
    menu.AppendMenu(MF_STRING | columnBreak, firstId + static_cast<UINT>(i), m_reports.GetAt(i)->m_strName);
  }
  POINT at = host.GetCursorPosition();
  at.x += kMenuOffset.x;
  at.y += kMenuOffset.y;
  const UINT chosen = host.TrackPopupMenu(menu, at, view);
  // Posted rather than called, so the chosen command runs after this menu has been closed and
  // destroyed.
  if (chosen) host.PostCommand(view, chosen);
}

void CVellaraDoc::OnReportPrintMenu() { ShowReportMenu(ID_REPORT_PRINT_FIRST); }
void CVellaraDoc::OnReportUpdateLinkMenu() { ShowReportMenu(ID_REPORT_UPDATE_LINK_FIRST); }
void CVellaraDoc::OnReportBreakLinkMenu() { ShowReportMenu(ID_REPORT_BREAK_LINK_FIRST); }

void CVellaraDoc::OnPrintReport(UINT id) {
  CKVReport* report = ReportAt(id - ID_REPORT_PRINT_FIRST);
  if (!report) return;
  IDocumentCommandHost& host = GetDocumentCommandHost();
  int choice = 0;
  if (!host.ChooseReportOutput(choice)) return;
  // The preview finds its report through the document, so this comes before either way of opening
  // it. A cancelled dialog leaves the current report as it was.
  m_pCurrentReport = report;
  if (choice == 1) {
    host.OpenReportPreview(*this, true);
    return;
  }
  // Printing goes through a preview window that is never shown. Destroy also deletes the object,
  // so it has to be the last use of the pointer.
  if (IReportPreview* preview = host.OpenReportPreview(*this, false)) {
    preview->SendCommand(ID_REPORT_PREVIEW_PRINT);
    preview->Destroy();
  }
}

void CVellaraDoc::OnUpdateReportLink(UINT id) {
  if (CKVReport* report = ReportAt(id - ID_REPORT_UPDATE_LINK_FIRST)) {
    // Calculated first, so that the values sent on are those of the drawing as it is now.
    report->Calculate(this, false);
    report->SendToExcel(-1);
  }
}

void CVellaraDoc::OnBreakReportLink(UINT id) {
  if (CKVReport* report = ReportAt(id - ID_REPORT_BREAK_LINK_FIRST)) report->BreakLink();
}
