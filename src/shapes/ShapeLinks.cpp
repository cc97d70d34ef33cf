// The link slots of the shape base class: propagating a change through the links, snapping a
// handle onto another shape's, and the shape's own entries in the layer's list.

#include <memory>
#include <vector>

#include "geometry/Mapper.h"
#include "platform/base/Exception.h"
#include "shapes/Edge.h"
#include "shapes/KVShape.h"
#include "shapes/LinkVertex.h"
#include "shapes/ShapeView.h"
#include "shapes/TrackContext.h"

namespace {

// Links come from files too: one that names no shape, or no handle of its shape, ties nothing.
bool IsHandleOf(const CKVShape* shape, LONG vertex) {
  return shape && vertex >= 0 && vertex < shape->GetNumHandles();
}

void Invalidate(CShapeView* view, CKVShape* shape) {
  if (view) view->InvalidateShape(shape, false);
}

void AddOnce(std::vector<CKVShape*>& shapes, CKVShape* shape) {
  for (const CKVShape* s : shapes)
    if (s == shape) return;
  shapes.push_back(shape);
}

}  // namespace

void CKVShape::AddToArray(CObArray& shapes) { shapes.Add(this); }

void CKVShape::UpdateLinks(CLinkVertexContext* context) {
  CLinkVertexList* list = context->m_pList;
  if (!list) return;
  CShapeView* view = context->m_pView;
  std::vector<CKVShape*> update;
  CLinkGroupWalk walk(*list);
  while (const CLinkVertex* link = walk.Next()) {
    if (link->m_pShape != this || !IsHandleOf(this, link->m_nVertex)) continue;
    POSITION p = walk.GroupStart();
    if (link->m_nKey < 0) {
      // The group's first link is the dimension, the next two the vertices it measures; a
      // moved dimension does not drag them.
      const CLinkVertex* dim = list->GetNext(p);
      CKVShape* dimension = dim->m_pShape;
      if (dimension == this || !IsHandleOf(dimension, dim->m_nVertex) || context->Contains(dimension)) continue;
      if (dimension->IsLocked()) AfxThrowUserException();
      const CLinkVertex* first = p ? list->GetNext(p) : nullptr;
      const CLinkVertex* second = p ? list->GetNext(p) : nullptr;
      if (!first || !second || first->m_nKey != link->m_nKey || second->m_nKey != link->m_nKey)
        AfxThrowInvalidArgException();
      if (!IsHandleOf(first->m_pShape, first->m_nVertex) || !IsHandleOf(second->m_pShape, second->m_nVertex)) continue;
      Invalidate(view, dimension);
      AddOnce(update, dimension);
      dimension->SnapHandleToSegment(view, dim->m_nVertex, this, first->m_nVertex, second->m_nVertex);
      Invalidate(view, dimension);
      continue;
    }
    while (p) {
      const CLinkVertex* member = list->GetNext(p);
      if (member->m_nKey != link->m_nKey) break;
      CKVShape* shape = member->m_pShape;
      if (!IsHandleOf(shape, member->m_nVertex) || context->Contains(shape)) continue;
      if (shape->IsLocked()) AfxThrowUserException();
      Invalidate(view, shape);
      AddOnce(update, shape);
      shape->SnapHandleTo(view, member->m_nVertex, this, link->m_nVertex);
    }
  }
  for (CKVShape* shape : update) context->Add(shape);
  for (auto it = update.rbegin(); it != update.rend(); ++it) {
    Invalidate(view, *it);
    (*it)->UpdateLinks(context);
  }
}

void CKVShape::SnapHandleTo(CShapeView* view, int handle, CKVShape* other, int otherHandle) {
  if (!view || !other || !IsHandleOf(this, handle) || !IsHandleOf(other, otherHandle)) return;
  std::unique_ptr<CTrackContext> context(CreateTrackContext(handle, nullptr, view->GetMapper()));
  if (!context) return;
  const LongPoint centre = m_rcExtent.CenterPoint();
  context->m_pView = view;
  const LongPoint target = other->GetHandle(otherHandle);
  TrackUpdate(target.x, target.y, context.get());
  TrackApply(context.get());
  context.reset();
  MoveLabelWithExtent(view, centre);
  UpdateMeasureLabel(view);
  RefreshDatum();
  view->InvalidateShape(this, false);
  if (CShapeDocument* doc = view->GetShapeDocument()) doc->ActiveLayerContainsShape(this);
}

void CKVShape::SnapHandleToSegment(CShapeView*, int, CKVShape*, int, int) {}

void CKVShape::CollectLinkablePoint(CUIntArray& handles, CObArray& shapes, POINT devicePoint, const CMapper* mapper) {
  const int handle = FindHandleAt(devicePoint, mapper);
  if (handle < 0) return;
  handles.Add(static_cast<UINT>(handle));
  shapes.Add(this);
}

bool CKVShape::RemoveLinks(CLinkVertexList* list) { return list && list->RemoveShape(this); }

void CKVShape::ReplaceInLinks(CLinkVertexList* list, CKVShape* oldShape) {
  if (list) list->ReplaceShape(oldShape, this);
}

bool CKVShape::FindLinks(CLinkVertexList* list, int vertex, CKVShape*& other) {
  return list && list->FindLinkedShape(this, vertex, &other);
}

CKVShape* CKVShape::FindMatchingEdge(const CEdge* edge, int& startVertex, int& endVertex) {
  for (int i = 0; i < GetNumEdges(); ++i) {
    const std::unique_ptr<CEdge> own(CreateEdge(i));
    if (!own || !edge->IsEqual(own.get())) continue;
    startVertex = FindShapePoint(edge->m_ptStart);
    endVertex = FindShapePoint(edge->m_ptEnd);
    if (startVertex >= 0 && endVertex >= 0) return this;
  }
  return nullptr;
}
