// The meta polygon's side of the binary drawing files: its native record and the joining of
// its edge records when a file is read.

#include "geometry/GeometryUtils.h"
#include "shapes/KVMetaPolyShape.h"

int CKVMetaPolyShape::WriteNative(CMacDocConverter* converter) { return WriteKvd(converter); }

bool CKVMetaPolyShape::AppendShapeEdges(const CKVShape* shape) {
  // Put in front turned round: the only join whose edges ChainShape leaves unnumbered.
  const bool frontReversed = !m_edges.IsEmpty() && !PointsCoincide(GetLastShapePoint(), shape->GetFirstShapePoint()) &&
                             !PointsCoincide(GetLastShapePoint(), shape->GetLastShapePoint()) &&
                             PointsCoincide(GetFirstShapePoint(), shape->GetFirstShapePoint());
  const INT_PTR before = m_edges.GetCount();
  if (!ChainShape(shape)) return false;
  if (frontReversed) {
    // The front reads the shape's last edge first.
    const LONG added = static_cast<LONG>(m_edges.GetCount() - before);
    LONG index = added - 1;
    for (POSITION p = m_edges.GetHeadPosition(); p && index >= 0; --index) {
      CEdge* edge = m_edges.GetNext(p);
      if (edge->m_nWorkIndex >= 0) edge->m_nWorkIndex = 3 * index;
    }
  }
  return true;
}
