// The selection services that the tools and gestures build on: back to the arrow tool, the
// vertex links that follow a move, what of the selection may be edited, turning it.

#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimStr.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "platform/base/Exception.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVShape.h"
#include "shapes/KVText.h"
#include "shapes/LinkVertex.h"
#include "view/VellaraView.h"

void CVellaraView::ReturnToArrowTool() {
  ShowDragImage(false);
  ShowCursorFeedback(false, false);
  EndTextEditing();
  if (paletteTool == 41051 && !selection.IsEmpty()) {
    InvalidateShape(selection.GetHead(), true);
    ForgetEditCoordinatesShape();
  }
  EndCommandTool();
  paletteTool = 41000;
  snapMode = 2;
  SetCursorPrompt(0);
  ShowCursorFeedback(true, false);
  ShowDragImage(true);
}

namespace {

// Runs the link updates; a locked shape on the way throws, which refuses them all.
template <class Update>
bool GuardedLinks(Update update) {
  try {
    update();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

}  // namespace

bool CVellaraView::PropagateShapeLinks(CKVShape* shape) {
  CLinkVertexList* links = GetActiveLinkVertexList();
  if (!shape || !links) return true;
  return GuardedLinks([&] {
    CLinkVertexContext context(links, this);
    shape->AddToArray(context);
    shape->UpdateLinks(&context);
  });
}

bool CVellaraView::PropagateSelectionLinks(bool allShapes) {
  CLinkVertexList* links = GetActiveLinkVertexList();
  if (!links || links->IsEmpty()) return true;
  return GuardedLinks([&] {
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
      POSITION at = pos;
      CKVShape* shape = selection.GetNext(pos);
      CKVShape* other = nullptr;
      if (!shape->FindLinks(links, -1, other)) continue;
      CLinkVertexContext context(links, this);
      for (POSITION p = selection.GetHeadPosition(); p;) {
        POSITION here = p;
        selection.GetNext(p)->AddToArray(context);
        if (!allShapes && here == at) break;
      }
      shape->UpdateLinks(&context);
    }
  });
}

bool CVellaraView::HasEditableSelection() {
  if (commandTool == 41156) return false;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (!shape->IsLocked() && !dynamic_cast<CKVArea*>(shape)) return true;
  }
  return false;
}

void CVellaraView::ForgetEditCoordinatesShape() { editCoordinatesShape = nullptr; }

void CVellaraView::DeselectFiltered(int flags) {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    POSITION at = pos;
    CKVShape* shape = selection.GetNext(pos);
    if (((flags & 1) && shape->IsLocked()) || ((flags & 2) && dynamic_cast<CKVDimStr*>(shape))) {
      selection.RemoveAt(at);
      InvalidateShape(shape, true);
    }
  }
}

bool CVellaraView::IsInSelection(CKVShape* shape, bool throughGroups) {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* s = selection.GetNext(pos);
    if (s == shape) return true;
    if (throughGroups) {
      if (auto* group = dynamic_cast<CKVGroupShape*>(s); group && group->ContainsShape(shape, true)) return true;
    }
  }
  return false;
}

bool CVellaraView::CanMoveWithSelection(CKVShape* shape) {
  CLinkVertexList* links = GetActiveLinkVertexList();
  if (!shape || !links) return true;
  bool free = true;
  GuardedLinks([&] {
    for (int vertex = 0; vertex < shape->GetNumShapePoints() && free; ++vertex) {
      CKVShape* other = nullptr;
      if (shape->FindLinks(links, vertex, other) && other && other != shape && !IsInSelection(other, true)) free = false;
    }
  });
  return free;
}

bool CVellaraView::RotateSelection(Fixed angle, SHORT pivotMode, const LongPoint& pivot) {
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (shape->IsLocked()) continue;
    if (dynamic_cast<CKVAssocDim*>(shape) && !CanMoveWithSelection(shape)) continue;
    InvalidateShape(shape, true);
    shape->Rotate(angle, pivotMode, pivot);
    shape->UpdateDimStr(&mapper);
    shape->UpdateMeasureLabel(this);
    InvalidateShape(shape, true);
  }
  GetDocument()->SetModifiedFlag(TRUE);
  return PropagateSelectionLinks(false);
}

void CVellaraView::ApplyFillet(int candidateIndex) {
  // The fillet's arc comes from the fillet context, which offers no candidates yet.
  (void)candidateIndex;
}
