// Whole-document undo: before a change of shapes the view writes the document and its
// selection into a memory file; Undo and Redo rebuild the document from one. Every view keeps
// its own list; together the lists stay within a memory budget, the oldest steps going first.

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/Hints.h"
#include "document/VellaraDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "view/VellaraView.h"

namespace {

// The views that hold undo steps, for the shared budget.
std::vector<CVellaraView*>& UndoViews() {
  // Built on the first call, so it is ready whatever the order in which the program's static
  // objects are set up.
  static std::vector<CVellaraView*> views;
  return views;
}

ULONGLONG g_undoBudget = 0;  // 0: a quarter of the machine's memory
// Numbers the steps of all views in one series, so that their ages can be compared across lists.
ULONGLONG g_undoSequence = 0;

// Reads a key and a number from each line and skips the rest: "MemTotal: 16384 kB" gives 16384 *
// 1024 = 16777216 bytes. Without the file or that line it answers 4 GB.
ULONGLONG PhysicalMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  ULONGLONG kilobytes = 0;
  while (meminfo >> key >> kilobytes) {
    if (key == "MemTotal:") return kilobytes * 1024;
    meminfo.ignore(256, '\n');
  }
  return 4ULL << 30;
}

ULONGLONG Budget() {
  if (!g_undoBudget) g_undoBudget = PhysicalMemory() / 4;
  return g_undoBudget;
}

}  // namespace

void SetUndoMemoryBudget(ULONGLONG bytes) { g_undoBudget = bytes; }

CVellaraView::CUndoItem::~CUndoItem() { delete snapshot; }

ULONGLONG CVellaraView::CUndoItem::Bytes() const { return snapshot ? snapshot->GetLength() : 0; }

void CVellaraView::RegisterUndoList() { UndoViews().push_back(this); }

void CVellaraView::ReleaseUndoList() {
  auto& views = UndoViews();
  // Taken off the shared list first, since KeepWithinBudget walks the lists of all registered
  // views.
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
  delete pendingSnapshot;
  pendingSnapshot = nullptr;
  for (INT_PTR i = 0; i < undoItems.GetSize(); ++i) delete undoItems[i];
  undoItems.RemoveAll();
  undoPosition = 0;
}

void CVellaraView::SaveSnapshot(CMemFile& file) {
  CArchive ar(&file, CArchive::store, 4096);
  ar.m_pDocument = GetDocument();
  // The document comes first and the selection second; RestoreSnapshot must read them in the same
  // order.
  GetDocument()->Serialize(ar);
  selection.Serialize(ar);
  ar.Close();
}

int CVellaraView::SaveUndo(UINT action, CMemFile* snapshot) {
  ++viewChanges;
  // Owned from the start, so a snapshot handed in with action 0 is deleted on return.
  std::unique_ptr<CMemFile> owned(snapshot);
  // Everything from undoPosition on is what Redo could reach, and a new change makes it void.
  // Going backwards keeps the lower indexes right.
  for (INT_PTR i = undoItems.GetSize() - 1; i >= undoPosition; --i) {
    delete undoItems[i];
    undoItems.RemoveAt(i);
  }
  if (action != 0) {
    if (!owned) {
      owned = GetDocument()->NewSnapshotFile();
      SaveSnapshot(*owned);
    }
    AppendUndoItem(static_cast<int>(action), owned.release());
    // Read from the list afresh, because AppendUndoItem may have removed old steps to keep the
    // budget.
    undoPosition = static_cast<int>(undoItems.GetSize());
  }
  return static_cast<int>(undoItems.GetSize());
}

void CVellaraView::AppendUndoItem(int action, CMemFile* snapshot) {
  auto* item = new CUndoItem;
  item->action = action;
  item->snapshot = snapshot;
  item->sequence = ++g_undoSequence;
  undoItems.Add(item);
  KeepWithinBudget(item);
}

// Deletes the oldest step among all views until the total fits. Each list is in order of age, so
// comparing the first items is enough. The newest step is spared even when it exceeds the budget
// alone.
void CVellaraView::KeepWithinBudget(const CUndoItem* newest) {
  auto& views = UndoViews();
  ULONGLONG total = 0;
  for (CVellaraView* v : views)
    for (INT_PTR i = 0; i < v->undoItems.GetSize(); ++i) total += v->undoItems[i]->Bytes();
  while (total > Budget()) {
    CVellaraView* owner = nullptr;
    for (CVellaraView* v : views)
      if (v->undoItems.GetSize() > 0 && v->undoItems[0] != newest &&
          (!owner || v->undoItems[0]->sequence < owner->undoItems[0]->sequence))
        owner = v;
    if (!owner) break;
    CUndoItem* oldest = owner->undoItems[0];
    total -= oldest->Bytes();
    owner->undoItems.RemoveAt(0);
    delete oldest;
    // The indexes of this view have moved down by one, and its position with them.
    if (owner->undoPosition > 0) --owner->undoPosition;
  }
}

void CVellaraView::PrepareUndo() {
  // A second call keeps the first snapshot, which shows the state before the whole operation.
  if (pendingSnapshot) return;
  GetDocument()->UpdateAllViews(nullptr, HINT_BEFORE_SNAPSHOT);
  std::unique_ptr<CMemFile> file = GetDocument()->NewSnapshotFile();
  SaveSnapshot(*file);
  pendingSnapshot = file.release();
}

void CVellaraView::CommitUndo(UINT action) {
  // The pointer is cleared before SaveUndo takes over the file. With nothing pending, SaveUndo
  // gets null and writes the present state itself.
  CMemFile* snapshot = pendingSnapshot;
  pendingSnapshot = nullptr;
  SaveUndo(action, snapshot);
}

void CVellaraView::DropPendingSnapshot() {
  delete pendingSnapshot;
  pendingSnapshot = nullptr;
}

void CVellaraView::RestoreSnapshot(CMemFile& file) {
  CVellaraDoc* doc = GetDocument();
  // Rulers, zoom and hidden fills stay as they are now instead of going back with the drawing;
  // loading overwrites them, so they are put back at the end.
  const bool rulers = doc->m_bShowRulers;
  const LONG exponent = doc->m_nZoomExponent;
  const double factor = doc->m_zoomFactor;
  const bool hideFills = doc->m_bHideFills;
  ++viewChanges;
  // Emptied before DeleteContents, as it points to shapes of the document.
  selection.RemoveAll();
  doc->DeleteContents();
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_pDocument = doc;
    doc->Serialize(ar);
    selection.Serialize(ar);
    ar.Close();
  }
  doc->UpdateAllViews(nullptr, HINT_AFTER_RESTORE);
  doc->m_bShowRulers = rulers;
  doc->m_nZoomExponent = exponent;
  doc->m_zoomFactor = factor;
  doc->m_bHideFills = hideFills;
}

void CVellaraView::Undo() {
  if (undoPosition <= 0) return;
  CVellaraDoc* doc = GetDocument();
  // With steps A and B the position is 2. The present state is added as a third item, the position
  // goes to 1 and B is restored; Redo then moves to 2 and finds the added state.
  if (undoPosition == undoItems.GetSize()) {
    // The state now, so that Redo can come back to it.
    std::unique_ptr<CMemFile> file = GetDocument()->NewSnapshotFile();
    SaveSnapshot(*file);
    AppendUndoItem(undoItems[undoItems.GetSize() - 1]->action, file.release());
    // Adding that state may have pushed out the old steps and brought the position down to 0.
    if (undoPosition <= 0) return;
  }
  EndTextEditing();
  doc->UpdateAllViews(nullptr, HINT_BEFORE_SNAPSHOT);
  --undoPosition;
  RestoreSnapshot(*undoItems[undoPosition]->snapshot);
  // Sent after RestoreSnapshot has put the zoom back, so the views read the kept values.
  doc->UpdateAllViews(nullptr, HINT_ZOOM);
  doc->UpdateAllViews(nullptr, HINT_DOCUMENT);
}

void CVellaraView::Redo() {
  // Redo needs an item after the current one: of three items, position 1 leads to the last, while
  // 2 and 3 have nothing ahead.
  if (undoPosition >= undoItems.GetSize() - 1) return;
  CVellaraDoc* doc = GetDocument();
  EndTextEditing();
  doc->UpdateAllViews(nullptr, HINT_BEFORE_SNAPSHOT);
  ++undoPosition;
  RestoreSnapshot(*undoItems[undoPosition]->snapshot);
  doc->UpdateAllViews(nullptr, HINT_ZOOM);
  doc->UpdateAllViews(nullptr, HINT_DOCUMENT);
}

void CVellaraView::OnEditUndo() {
  if (editingText) {
    inplaceEdit.UndoRedo();
    return;
  }
  Undo();
}

void CVellaraView::OnEditRedo() {
  if (editingText) return;
  Redo();
}
