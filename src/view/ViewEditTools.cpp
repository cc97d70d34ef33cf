// The view's commands that join two straight lines at their crossing: Trim, Chamfer, Fillet
// and Extend. The settings live in the trim contexts the tools give the view.

#include <exception>
#include <utility>
#include <vector>

#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/GeometryUtils.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/win/Input.h"
#include "shapes/KVLineShape.h"
#include "shapes/LinkVertex.h"
#include "view/VellaraView.h"
#include "tools/TrimContexts.h"
#include "tools/TrimSetupDlgs.h"

namespace {

constexpr UINT kNoFillet = 1009;
constexpr UINT kExtendOffPages = 1011;
constexpr UINT kFilletOffPages = 1012;
constexpr UINT kChamferOffPages = 1015;
constexpr UINT kNoTrim = 1016;
constexpr UINT kNoCrossing = 1017;
constexpr UINT kNoChamfer = 1018;
constexpr UINT kChamferTooLong = 1019;
constexpr UINT kTiedToLocked = 6118;

constexpr UINT kActionExtend = 551;
constexpr UINT kActionTrim = 552;
constexpr UINT kActionFillet = 553;
constexpr UINT kActionChamfer = 554;

// The high bit of the key state makes the SHORT negative while Alt is down. The commands read it
// as they start, so Alt held at that moment leads to their dialog instead of the direct edit.
bool AltHeld() { return ::GetAsyncKeyState(VK_MENU) < 0; }

// The class must match exactly, so a shape of a class derived from CKVLineShape does not pass.
// Null passes no further than the first test, so list entries can be given unchecked.
bool IsPlainLine(const CKVShape* shape) {
  return shape && shape->GetRuntimeClass() == RUNTIME_CLASS(CKVLineShape) && !shape->IsLocked();
}

// Whether the point lies on the line's box grown by a raw unit: the line reaches it already
// and Extend leaves it.
bool LineReaches(const CKVShape* line, const LongPoint& x) {
  // The point is expected to lie on the infinite line through both ends, which is why a box test
  // can tell whether it falls between them. For a line from (0, 0) to (10, 0), a crossing at (10,
  // 0) is inside and one at (15, 0) is not. The extra raw unit absorbs rounding in a computed
  // crossing, which matters most for level and upright lines, whose box is otherwise flat.
  const LongPoint a = line->GetShapePoint(0), b = line->GetShapePoint(1);
  const Fixed one = Fixed::FromRaw(1);
  const LongRect r(Min(a.x, b.x) - one, Min(a.y, b.y) - one, Max(a.x, b.x) + one, Max(a.y, b.y) + one);
  return x.x >= r.left && x.x <= r.right && x.y >= r.top && x.y <= r.bottom;
}

}  // namespace

// A committed step when the drawing still lies on the pages, else the drawing as before and
// the message.
bool CVellaraView::CommitIfOnPages(UINT action, UINT refusal) {
  // Callers take the snapshot with PrepareUndo before they touch a shape, because the refusal
  // below relies on it to bring the old drawing back.
  if (GetDocument()->FitPagesToDrawing(false)) {
    CommitUndo(action);
    return true;
  }
  RefuseWithSnapshot(refusal);
  return false;
}

// TakePiece empties its slot, so each piece is handed to the document once and a later call cannot
// add it again. A line without a piece was changed in place at most, and is only repainted, on
// request; OnTrim passes false because it repaints the whole view.
void CVellaraView::AddPieces(CTrimContext& context, bool invalidateLines) {
  for (int i = 0; i < 2; ++i) {
    if (CKVShape* piece = context.TakePiece(i)) {
      GetDocument()->AddShape(piece, nullptr);
      SelectShape(piece, true, false);
    } else if (invalidateLines) {
      InvalidateShape(i == 0 ? context.FirstLine() : context.SecondLine(), true);
    }
  }
}

void CVellaraView::RemoveLinesLinks(CTrimContext& context) {
  CLinkVertexList* links = GetActiveLinkVertexList();
  if (!links) return;
  context.FirstLine()->RemoveLinks(links);
  context.SecondLine()->RemoveLinks(links);
}

void CVellaraView::OnTrim() {
  EndCommandTool();
  CTrimContext* trim = trimContext.get();
  if (AltHeld()) {
    CTrimSetupDlg dialog(this);
    dialog.m_nMode = trim->mode;
    if (dialog.DoModal() == IDOK) trim->mode = dialog.m_nMode;
    return;
  }
  if (!trim->CheckSelection(selection, false)) {
    AfxMessageBox(kNoTrim, MB_OK);
    return;
  }
  // Saved after the check, so a refused selection leaves no undo step, and before the links go, so
  // that undoing brings them back too.
  SaveUndo(kActionTrim);
  RemoveLinesLinks(*trim);
  trim->TrimBothLines();
  AddPieces(*trim, false);
  Invalidate(FALSE);
  GetDocument()->SetModifiedFlag(TRUE);
}

void CVellaraView::OnChamfer() {
  EndCommandTool();
  CChamferContext* chamfer = chamferContext.get();
  if (AltHeld()) {
    CChamferSetupDlg dialog(GetDocument(), this);
    dialog.m_lengths[0] = chamfer->lengths[0];
    dialog.m_lengths[1] = chamfer->lengths[1];
    dialog.m_nMode = chamfer->mode;
    if (dialog.DoModal() == IDOK) {
      chamfer->lengths[0] = dialog.m_lengths[0];
      chamfer->lengths[1] = dialog.m_lengths[1];
      chamfer->mode = dialog.m_nMode;
    }
    return;
  }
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

// Works on the lines the context already holds, so FindChamferEnds or its equivalent must have
// filled them in; without both nothing happens.
void CVellaraView::ApplyChamfer() {
  CChamferContext* chamfer = chamferContext.get();
  if (!chamfer->FirstLine() || !chamfer->SecondLine()) return;
  PrepareUndo();
  // Invalidated before the trim, while the lines still have their old extent; AddPieces repaints
  // them afterwards in their new one.
  InvalidateShape(chamfer->FirstLine(), true);
  InvalidateShape(chamfer->SecondLine(), true);
  CKVShape* bevel = chamfer->MakeChamfer();
  // A null bevel means the lines were left as they were, so the snapshot is dropped rather than
  // restored. The links are removed only past this point, which keeps them intact on this path.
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
  CFilletContext* fillet = filletContext.get();
  if (AltHeld()) {
    CFilletSetupDlg dialog(GetDocument(), this);
    dialog.m_bSmallerArc = fillet->smallerArc;
    dialog.m_nMode = fillet->mode;
    dialog.m_radius = fillet->radius;
    if (dialog.DoModal() == IDOK) {
      fillet->smallerArc = dialog.m_bSmallerArc;
      fillet->mode = dialog.m_nMode;
      fillet->radius = dialog.m_radius;
    }
    return;
  }
  if (!fillet->CanFillet(selection)) {
    AfxMessageBox(kNoFillet, MB_OK);
    return;
  }
  // The result is a count-like code: 0 ends the command quietly, 1 applies candidate 0 at once, 2
  // applies candidate 1, and -1 shows the arcs and waits for a click, which ClickFilletCandidate
  // resolves.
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

void CVellaraView::ApplyFillet(int candidateIndex) {
  CFilletContext* fillet = filletContext.get();
  CKVShape* lines[2] = {fillet->FirstLine(), fillet->SecondLine()};
  if (!lines[0] || !lines[1]) return;
  PrepareUndo();
  for (CKVShape* line : lines) InvalidateShape(line, true);
  RemoveLinesLinks(*fillet);
  CKVShape* arc = fillet->ChooseCandidate(candidateIndex);
  if (!arc) {
    DropPendingSnapshot();
    return;
  }
  GetDocument()->AddShape(arc, nullptr);
  SelectShape(arc, true, false);
  AddPieces(*fillet, true);
  CommitIfOnPages(kActionFillet, kFilletOffPages);
}

// True means that the click hit a shown arc, not that the fillet was kept: ApplyFillet can still
// refuse it when the drawing would leave the pages. False leaves the click for the caller to use.
bool CVellaraView::ClickFilletCandidate(const LongPoint& point) {
  CFilletContext* fillet = filletContext.get();
  if (!fillet->CandidatesShown()) return false;
  const int index = fillet->FindCandidateAt(point);
  if (index < 0) return false;
  ApplyFillet(index);
  if (commandTool == 41156) EndCommandTool();
  Invalidate(FALSE);
  return true;
}

void CVellaraView::OnExtend() {
  EndCommandTool();
  // Two plain lines are extended to their common crossing straight away. Any other selection, a
  // locked line among the two, or Alt held falls through to the dialog and the boundary tool.
  if (selection.GetCount() == 2 && !AltHeld()) {
    CKVShape* lines[2] = {selection.GetHead(), selection.GetTail()};
    if (IsPlainLine(lines[0]) && IsPlainLine(lines[1])) {
      LongPoint x;
      if (!IntersectLines(lines[0]->GetShapePoint(0), lines[0]->GetShapePoint(1), lines[1]->GetShapePoint(0),
                          lines[1]->GetShapePoint(1), x)) {
        AfxMessageBox(kNoCrossing, MB_OK);
        return;
      }
      // Worked out before either line changes, since the snapshot must hold the old ends. One
      // short line is enough to need it; ExtendLineTo then skips the other.
      const bool moves = !LineReaches(lines[0], x) || !LineReaches(lines[1], x);
      if (moves) PrepareUndo();
      for (CKVShape* line : lines) ExtendLineTo(line, x);
      FinishExtend(moves);
      return;
    }
  }
  // The boundary is given in the drawing.
  CExtendLineDlg dialog(this);
  if (dialog.DoModal() != IDOK) return;
  extendState = static_cast<SHORT>(dialog.m_nOption);
  StartCommandTool(41154, promptId, snapMode);
}

bool CVellaraView::ExtendLineTo(CKVShape* line, const LongPoint& x) {
  if (LineReaches(line, x)) return false;
  const LongPoint a = line->GetShapePoint(0), b = line->GetShapePoint(1);
  InvalidateShape(line, true);
  // The end nearer the crossing moves and the other stays. For a line from (0, 0) to (10, 0) and a
  // crossing at (15, 0), the squared distances are 225 and 25, so point 1 moves and the line ends
  // at (15, 0). Squares compare like the distances themselves and need no root.
  line->SetShapePoint(VectorLengthSquared(a - x) > VectorLengthSquared(b - x) ? 1 : 0, x);
  // The extent has to follow the moved point before the second invalidation, so that the first
  // covers the old area and this one the new.
  line->UpdateExtent();
  InvalidateShape(line, true);
  return true;
}

void CVellaraView::FinishExtend(bool moved) {
  if (!moved) {
    // Every line already reaches its crossing: nothing to record.
    DropPendingSnapshot();
    return;
  }
  GetDocument()->SetModifiedFlag(TRUE);
  // Linked shapes follow the moved ends before the page check, so that the check sees the drawing
  // in its final state. A failure here undoes the extension as well.
  if (!PropagateSelectionLinks(false)) {
    RefuseWithSnapshot(kTiedToLocked);
    return;
  }
  if (CommitIfOnPages(kActionExtend, kExtendOffPages)) {
    editCoordinatesShape = nullptr;
    Invalidate(FALSE);
  }
}

// Selected shapes that are not plain lines, or that have no crossing with the boundary, are passed
// over without a message. With a boundary from (20, 0) to (20, 50), a line from (0, 0) to (10, 0)
// grows to (20, 0), while one from (0, 5) to (30, 5) already reaches it and is not cut back.
void CVellaraView::ExtendToBoundary(const LongPoint& from, const LongPoint& to) {
  // The crossings first: where every line already reaches the boundary, the drawing is not
  // copied for a step that will not be.
  std::vector<std::pair<CKVShape*, LongPoint>> ends;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    CKVShape* shape = selection.GetNext(pos);
    if (!IsPlainLine(shape)) continue;
    LongPoint x;
    if (IntersectLines(shape->GetShapePoint(0), shape->GetShapePoint(1), from, to, x) && !LineReaches(shape, x))
      ends.emplace_back(shape, x);
  }
  // The snapshot is taken exactly when the list has entries, the same condition FinishExtend
  // receives, so a step is committed only if one was prepared.
  if (!ends.empty()) PrepareUndo();
  for (const auto& [shape, x] : ends) ExtendLineTo(shape, x);
  FinishExtend(!ends.empty());
}
