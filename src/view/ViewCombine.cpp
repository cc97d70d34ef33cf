// The view's commands that combine shapes through their outlines: Add unites closed shapes,
// Cut cuts shapes by the frontmost selected one, Attach chains open shapes end to end.

#include <vector>

#include "dimensions/KVDimStr.h"
#include "document/VellaraDoc.h"
#include "shapes/KVShape.h"
#include "shapes/MetaContext.h"
#include "tools/CombineContexts.h"
#include "view/VellaraView.h"

namespace {

constexpr UINT kActionAttach = 557;
constexpr UINT kActionAdd = 558;
constexpr UINT kActionSubtract = 559;

}  // namespace

void CVellaraView::OnAdd() {
  EndCommandTool();
  CVellaraDoc* doc = GetDocument();
  // The unlocked selection front to back: the frontmost shape is the target.
  CObList shapes;
  SortSelectionByLayer(shapes, true);
  if (shapes.GetCount() < 2) return;
  // Labels and dimension texts aside, as the command's update rule takes it.
  CKVShape* target = nullptr;
  for (POSITION pos = shapes.GetHeadPosition(); pos && !target;) {
    const POSITION at = pos;
    auto* shape = static_cast<CKVShape*>(shapes.GetNext(pos));
    if (shape->IsKindOf(RUNTIME_CLASS(CKVDimStr))) continue;
    target = shape;
    shapes.RemoveAt(at);
  }
  if (!target) return;
  // The union is made beside the drawing (the target and the others stay as they are), so a
  // union that merges nothing leaves the drawing and the selection untouched.
  CObList results;
  addContext->Add(target, shapes, results);
  if (shapes.IsEmpty() || results.IsEmpty()) {
    for (POSITION pos = results.GetHeadPosition(); pos;) {
      CObject* result = results.GetNext(pos);
      if (result != target) delete result;
    }
    return;
  }
  SaveUndo(kActionAdd);
  // The selected shapes' area labels go (a label is a shape of the layer, maybe selected too).
  std::vector<CKVShape*> labelled;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (!shape->IsLocked() && !shape->IsKindOf(RUNTIME_CLASS(CKVDimStr)) && shape->GetAreaLabel()) labelled.push_back(shape);
  }
  DeselectAll();
  for (CKVShape* shape : labelled) shape->ShowAreaLabel(false, this);
  for (POSITION pos = shapes.GetHeadPosition(); pos;) {
    auto* merged = static_cast<CKVShape*>(shapes.GetNext(pos));
    InvalidateShape(merged, true);
    doc->DeleteShape(merged);
  }
  for (POSITION pos = results.GetHeadPosition(); pos;) static_cast<CKVShape*>(results.GetNext(pos))->UpdateExtent();
  doc->AddShapes(results, target);
  for (POSITION pos = results.GetHeadPosition(); pos;) SelectShape(static_cast<CKVShape*>(results.GetNext(pos)), true, false);
  SendFillToAttributePane();
}

void CVellaraView::OnCut() {
  EndCommandTool();
  CVellaraDoc* doc = GetDocument();
  // The unlocked selection front to back: the frontmost shape cuts the others.
  CObList shapes;
  SortSelectionByLayer(shapes, true);
  if (shapes.GetCount() < 2) return;
  auto* cutter = static_cast<CKVShape*>(shapes.RemoveHead());
  // The pieces are made beside the drawing: a cut that makes none changes nothing.
  CObList pieces;
  subContext->CutShapes(cutter, shapes, pieces);
  if (pieces.IsEmpty()) return;
  SaveUndo(kActionSubtract);
  DeselectFiltered(1);
  DeselectShape(cutter, true);
  InvalidateShape(cutter, true);
  for (POSITION pos = shapes.GetHeadPosition(); pos;) DeselectShape(static_cast<CKVShape*>(shapes.GetNext(pos)), true);
  auto* first = static_cast<CKVShape*>(shapes.RemoveHead());
  for (POSITION pos = pieces.GetHeadPosition(); pos;) static_cast<CKVShape*>(pieces.GetNext(pos))->UpdateExtent();
  doc->AddShapes(pieces, first);
  for (POSITION pos = shapes.GetHeadPosition(); pos;) {
    auto* cut = static_cast<CKVShape*>(shapes.GetNext(pos));
    InvalidateShape(cut, true);
    doc->DeleteShape(cut);
  }
  for (POSITION pos = pieces.GetHeadPosition(); pos;) SelectShape(static_cast<CKVShape*>(pieces.GetNext(pos)), true, false);
  SendFillToAttributePane();
  SelectShape(cutter, true, false);
}

void CVellaraView::OnAttach() {
  EndCommandTool();
  // The chain goes to the command: the rule must find it again next time.
  ForgetSelectionSummary();
  // The command's update rule found the chain just before the command came; without one
  // nothing changes.
  if (!attachContext->MakeChain(selection)) return;
  SaveUndo(kActionAttach);
  CVellaraDoc* doc = GetDocument();
  CKVShape* shape = attachContext->CreateShape(nullptr, false);
  if (!shape) return;
  CObList attached;
  for (POSITION pos = selection.GetHeadPosition(); pos;) attached.AddTail(selection.GetNext(pos));
  DeselectAll();
  for (POSITION pos = attached.GetHeadPosition(); pos;) {
    auto* old = static_cast<CKVShape*>(attached.GetNext(pos));
    InvalidateShape(old, true);
    doc->DeleteShape(old);
  }
  shape->SetFillModelRaw(doc->m_defaultFill);
  shape->SetPenModel(doc->m_defaultPen);
  doc->AddShape(shape, nullptr);
  SelectShape(shape, false, false);
}
