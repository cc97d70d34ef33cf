// The view's commands that join two straight lines at their crossing: Trim, Chamfer, Fillet
// and Extend. The settings live in the trim contexts the tools give the view.

#include <exception>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/GeometryUtils.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/win/Input.h"
#include "shapes/KVLineShape.h"
#include "shapes/LinkVertex.h"
#include "view/VellaraView.h"
#include "view/ViewEditContexts.h"

namespace {

constexpr UINT kNoFillet = 1009;
constexpr UINT kExtendOffPages = 1011;
constexpr UINT kChamferOffPages = 1015;
constexpr UINT kNoTrim = 1016;
constexpr UINT kNoCrossing = 1017;
constexpr UINT kNoChamfer = 1018;
constexpr UINT kChamferTooLong = 1019;
constexpr UINT kTiedToLocked = 6118;

constexpr UINT kActionExtend = 551;
constexpr UINT kActionTrim = 552;
constexpr UINT kActionChamfer = 554;

bool IsPlainLine(const CKVShape* shape) {
  return shape && shape->GetRuntimeClass() == RUNTIME_CLASS(CKVLineShape) && !shape->IsLocked();
}

}  // namespace

CViewTrimContext* CVellaraView::GetTrimContext() const { return dynamic_cast<CViewTrimContext*>(trimContext.get()); }
CViewChamferContext* CVellaraView::GetChamferContext() const {
  return dynamic_cast<CViewChamferContext*>(chamferContext.get());
}
CViewFilletCommandContext* CVellaraView::GetFilletContext() const {
  return dynamic_cast<CViewFilletCommandContext*>(filletContext.get());
}

// A committed step when the drawing still lies on the pages, else the drawing as before and
// the message.
bool CVellaraView::CommitIfOnPages(UINT action, UINT refusal) {
  if (GetDocument()->FitPagesToDrawing(false)) {
    CommitUndo(action);
    return true;
  }
  RefuseWithSnapshot(refusal);
  return false;
}

void CVellaraView::AddPieces(CViewTrimContext& context, bool invalidateLines) {
  for (int i = 0; i < 2; ++i) {
    if (CKVShape* piece = context.TakePiece(i)) {
      GetDocument()->AddShape(piece, nullptr);
      SelectShape(piece, true, false);
    } else if (invalidateLines) {
      InvalidateShape(i == 0 ? context.FirstLine() : context.SecondLine(), true);
    }
  }
}

void CVellaraView::RemoveLinesLinks(CViewTrimContext& context) {
  CLinkVertexList* links = GetActiveLinkVertexList();
  if (!links) return;
  context.FirstLine()->RemoveLinks(links);
  context.SecondLine()->RemoveLinks(links);
}

void CVellaraView::OnTrim() {
  EndCommandTool();
  CViewTrimContext* trim = GetTrimContext();
  if (!trim) return;
  if (!trim->CheckSelection(selection, false)) {
    AfxMessageBox(kNoTrim, MB_OK);
    return;
  }
  SaveUndo(kActionTrim);
  RemoveLinesLinks(*trim);
  trim->TrimBothLines();
  AddPieces(*trim, false);
  Invalidate(FALSE);
  GetDocument()->SetModifiedFlag(TRUE);
}

void CVellaraView::OnChamfer() {
  EndCommandTool();
  CViewChamferContext* chamfer = GetChamferContext();
  if (!chamfer) return;
  if (selection.IsEmpty()) {
    // The lines are clicked one after the other.
    StartCommandTool(41157, promptId, snapMode);
    return;
  }
  if (!chamfer->FindChamferEnds(selection)) {
    AfxMessageBox(kNoChamfer, MB_OK);
    return;
  }
  ApplyChamfer();
}

void CVellaraView::ApplyChamfer() {
  CViewChamferContext* chamfer = GetChamferContext();
  if (!chamfer || !chamfer->FirstLine() || !chamfer->SecondLine()) return;
  PrepareUndo();
  InvalidateShape(chamfer->FirstLine(), true);
  InvalidateShape(chamfer->SecondLine(), true);
  CKVShape* bevel = chamfer->MakeChamfer();
  if (!bevel) {
    DropPendingSnapshot();
    AfxMessageBox(kChamferTooLong, MB_OK);
    return;
  }
  RemoveLinesLinks(*chamfer);
  GetDocument()->AddShape(bevel, nullptr);
  SelectShape(bevel, true, false);
  AddPieces(*chamfer, true);
  CommitIfOnPages(kActionChamfer, kChamferOffPages);
}

void CVellaraView::OnFillet() {
  EndCommandTool();
  CViewFilletCommandContext* fillet = GetFilletContext();
  if (!fillet) return;
  if (!fillet->CanFillet(selection)) {
    AfxMessageBox(kNoFillet, MB_OK);
    return;
  }
  const int found = fillet->BuildCandidates();
  if (found == 0) return;
  if (found > 0) {
    ApplyFillet(found - 1);
    return;
  }
  fillet->SetCandidatesShown(true);
  StartCommandTool(41156, promptId, snapMode);
  Invalidate(FALSE);
}

bool CVellaraView::ClickFilletCandidate(const LongPoint& point) {
  CViewFilletCommandContext* fillet = GetFilletContext();
  if (!fillet || !fillet->CandidatesShown()) return false;
  const int index = fillet->FindCandidateAt(point);
  if (index < 0) return false;
  ApplyFillet(index);
  if (commandTool == 41156) EndCommandTool();
  Invalidate(FALSE);
  return true;
}

void CVellaraView::OnExtend() {
  EndCommandTool();
  if (selection.GetCount() != 2 || ::GetAsyncKeyState(VK_MENU) < 0) return;
  CKVShape* lines[2] = {selection.GetHead(), selection.GetTail()};
  if (!IsPlainLine(lines[0]) || !IsPlainLine(lines[1])) return;
  LongPoint x;
  if (!IntersectLines(lines[0]->GetShapePoint(0), lines[0]->GetShapePoint(1), lines[1]->GetShapePoint(0),
                      lines[1]->GetShapePoint(1), x)) {
    AfxMessageBox(kNoCrossing, MB_OK);
    return;
  }
  ExtendLinesTo(lines, 2, x);
}

void CVellaraView::ExtendLinesTo(CKVShape* const* lines, int count, const LongPoint& x) {
  PrepareUndo();
  bool moved = false;
  for (int i = 0; i < count; ++i) {
    CKVShape* line = lines[i];
    const LongPoint a = line->GetShapePoint(0), b = line->GetShapePoint(1);
    LongRect r(Min(a.x, b.x), Min(a.y, b.y), Max(a.x, b.x), Max(a.y, b.y));
    const Fixed one = Fixed::FromRaw(1);
    if (x.x >= r.left - one && x.x <= r.right + one && x.y >= r.top - one && x.y <= r.bottom + one) continue;
    InvalidateShape(line, true);
    line->SetShapePoint(VectorLengthSquared(a - x) > VectorLengthSquared(b - x) ? 1 : 0, x);
    line->UpdateExtent();
    InvalidateShape(line, true);
    moved = true;
  }
  if (!moved) {
    // Both already reach the crossing: nothing to record.
    DropPendingSnapshot();
    return;
  }
  GetDocument()->SetModifiedFlag(TRUE);
  if (!PropagateSelectionLinks(false)) {
    RefuseWithSnapshot(kTiedToLocked);
    return;
  }
  if (CommitIfOnPages(kActionExtend, kExtendOffPages)) {
    editCoordinatesShape = nullptr;
    Invalidate(FALSE);
  }
}
