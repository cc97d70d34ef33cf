/*
 * Turns mouse gestures into shapes with two parallel sides, free-standing or grown out of an edge
 * of an existing shape. Begin copies the document's default attributes, Draw previews the sides
 * and Complete builds the shape. In the polygon and extrusion sketchers m_points holds m_count
 * fixed vertices followed by the pointer's point. An extrusion finds its edge in the constructor,
 * and Begin sets the foot and least angle that Move relies on. Its Complete gets the new outline
 * from BuildExtrudedOutline, renumbers the linked vertices and then replaces the shape in the
 * document.
 */
#include "tools/ParallelSketchers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/files/Collections.h"
#include "platform/gdi/DC.h"
#include "shapes/Edge.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVShape.h"
#include "shapes/LinkVertex.h"
#include "shapes/MetaContext.h"
#include "shapes/ParallelBand.h"
#include "view/VellaraView.h"

namespace {

constexpr UINT kExtrudeAction = 555;

// The 5 x 5 pixel inverted square on a fixed vertex.
void InvertSquare(CDC* dc, POINT at) { dc->PatBlt(at.x - 2, at.y - 2, 5, 5, DSTINVERT); }

// A chain of edges built one by one.
class COutlineChain : public CMetaContext {
 public:
  // Equal points add nothing, so a side that starts right at an end of the edge leaves no
  // zero-length edge.
  void Line(const LongPoint& from, const LongPoint& to) {
    if (from != to) m_chain.AddTail(new CEdge(from, to));
  }
  void Take(CEdge* edge) { m_chain.AddTail(edge); }
  bool IsEmpty() const { return m_chain.IsEmpty(); }
};

}  // namespace

ParallelSides SidesOfPath(const LongPoint* points, int n, const ParallelAttr& attr) {
  CKVParallelPolygon::Corners c = CKVParallelPolygon::CornersOf(points, n, false, attr);
  return ParallelSides{std::move(c.a), std::move(c.b)};
}

// ---- double line ----

void CParallelLineSketcher::Begin(CDC* dc, const LongPoint& point) {
  CLineSketcher::Begin(dc, point);
  CopyParallelAttr(m_attr, m_view->GetDocument()->m_defaultParallelAttr);
}

LongPoint CParallelLineSketcher::Constrain(const LongPoint& point) {
  LongPoint p = point;
  if (ShiftDown()) ConstrainTo45(p, m_start);
  if (AltDown()) m_view->SnapLineLength(m_start, p);
  return p;
}

void CParallelLineSketcher::Draw(CDC* dc) {
  if (m_start == m_current) return;
  const CKVParallelLine::Band band = CKVParallelLine::BandOf(m_start, m_current, m_attr);
  dc->MoveTo(ToDevice(band.aStart)), dc->LineTo(ToDevice(band.aEnd));
  dc->MoveTo(ToDevice(band.bStart)), dc->LineTo(ToDevice(band.bEnd));
}

bool CParallelLineSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  if (m_start == m_current) return false;
  CreateShape(new CKVParallelLine(m_start, m_current, m_attr), false);
  return true;
}

// ---- double-line polygon ----

void CParallelPolySketcher::Begin(CDC* dc, const LongPoint& point) {
  CPolySketcher::Begin(dc, point);
  CopyParallelAttr(m_attr, m_view->GetDocument()->m_defaultParallelAttr);
}

void CParallelPolySketcher::Draw(CDC* dc) {
  // The fixed vertices plus the pointer's point: two fixed ones give n = 3 and one joint, at i =
  // 1.
  const int n = m_count + 1;
  const ParallelSides s = SidesOfPath(m_points, n, m_attr);
  if (s.a.empty()) return;
  std::vector<POINT> a(s.a.size()), b(s.b.size());
  std::transform(s.a.begin(), s.a.end(), a.begin(), [this](const LongPoint& p) { return ToDevice(p); });
  std::transform(s.b.begin(), s.b.end(), b.begin(), [this](const LongPoint& p) { return ToDevice(p); });
  const auto line = [dc](POINT p, POINT q) { dc->MoveTo(p), dc->LineTo(q); };
  if (m_attr.endCaps & ParallelAttr::capStart) line(a[0], b[0]);
  dc->Polyline(a.data(), n);
  dc->Polyline(b.data(), n);
  if (m_attr.joints != 0)
    for (int i = 1; i < n - 1; ++i) line(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]);
  if (m_attr.endCaps & ParallelAttr::capEnd) line(a[static_cast<std::size_t>(n - 1)], b[static_cast<std::size_t>(n - 1)]);
  InvertSquare(dc, ToDevice(m_points[m_count - 1]));
}

bool CParallelPolySketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  if (m_count < 2) return false;
  auto* shape = new CKVParallelPolygon(m_count, m_closed, m_attr);
  for (int i = 0; i < m_count; ++i) shape->SetShapePoint(i, m_points[i]);
  CreateShape(shape, m_closed);
  return true;
}

// ---- extrusion ----

bool CExtrudeSketcher::FootFits(const LongPoint& edgeStart, const LongPoint& edgeEnd, const LongPoint& press,
                                Fixed width) {
  LongPoint foot;
  if (!PerpendicularFoot(press, edgeStart, edgeEnd, foot)) return false;
  // Raw units, as the lengths are.
  const double half = width.Raw() / 2.0;
  // With a width of 10, half is 5: a foot 5 from an end fits, one 4 away does not.
  return VectorLengthD(foot - edgeStart) >= half && VectorLengthD(foot - edgeEnd) >= half;
}

CExtrudeSketcher::CExtrudeSketcher(bool severalSegments, const LongPoint& edgeStart, const LongPoint& edgeEnd,
                                   CKVShape* shape)
    : CPolySketcher(false), m_several(severalSegments), m_e1(edgeStart), m_e2(edgeEnd), m_shape(shape) {
  m_edgeIndex = PickedEdge();
  // The edge may arrive with its ends in either order, but BuildExtrudedOutline needs them in
  // outline order. When neither order matches, m_edgeIndex stays -1 and Complete returns false.
  if (m_edgeIndex < 0) {
    // The outline runs the other way along the edge.
    std::swap(m_e1, m_e2);
    m_edgeIndex = PickedEdge();
  }
}

int CExtrudeSketcher::PickedEdge() const {
  if (!m_shape) return -1;
  for (int i = 0; i < m_shape->GetNumEdges(); ++i) {
    const std::unique_ptr<CEdge> edge(m_shape->CreateEdge(i));
    if (edge && edge->m_nKind == CEdge::kindLine && edge->m_ptStart == m_e1 && edge->m_ptEnd == m_e2) return i;
  }
  return -1;
}

void CExtrudeSketcher::Begin(CDC* dc, const LongPoint& point) {
  CSketcher::Begin(dc, point);
  CopyParallelAttr(m_attr, m_view->GetDocument()->m_defaultParallelAttr);
  LongPoint foot = point;
  PerpendicularFoot(point, m_e1, m_e2, foot);
  m_points[0] = foot;
  m_count = 1;
  m_points[1] = point;
  const double reach = std::min(VectorLengthD(foot - m_e1), VectorLengthD(foot - m_e2));
  // A side offset by half the width meets the edge half / sin(angle) from the foot, and that must
  // not exceed reach, the distance to the nearer end. Width 10 and reach 10 give a ratio of 0.5
  // and a least angle of 30 degrees, since 5 / 0.5 is just 10. A foot on an end gives ratio 1,
  // which leaves only 90 degrees.
  const double ratio = reach > 0 ? (m_attr.width.Raw() / 2.0) / reach : 1.0;
  m_minAngle = Fixed(std::asin(std::clamp(ratio, 0.0, 1.0)) * 180.0 / 3.14159265358979323846);
}

int CExtrudeSketcher::Interpret() {
  switch (m_msg.message) {
    case WM_LBUTTONDOWN:
      return actMove;
    case WM_LBUTTONUP:
      // Releasing with the pointer still near the foot counts for nothing; otherwise the release,
      // not a press, ends the segment.
      if (m_count == 1 && IsNear(m_points[1], m_points[0])) return actNothing;
      return m_several ? actStep : actComplete;
    default:
      return CPolySketcher::Interpret();
  }
}

void CExtrudeSketcher::Move(const LongPoint& point) {
  LongPoint p = point;
  if (m_count == 1) {
    const LongPoint& origin = m_points[0];
    if (AltDown()) {
      // Straight out of the edge: the pointer slides along it until its foot is point 0.
      LongPoint foot;
      if (PerpendicularFoot(p, m_e1, m_e2, foot)) p = p - (foot - origin);
    } else if (p != origin) {
      // The direction relative to the edge, the edge itself at 90 degrees.
      const Fixed a =
          NormalizeAngle(AngleOfVector(p - origin) + NormalizeAngle(Fixed(90) - AngleOfVector(m_e2 - m_e1)));
      // With the edge at 90 and 270, both windows stay within 0 to 360, as m_minAngle is at most
      // 90. Say the edge points to 0 degrees, the pointer to 10, and m_minAngle is 30: a is 100,
      // inside 60 to 120, so held becomes 120 and the point turns by 20 about the foot, to 30
      // degrees from the edge.
      Fixed held = a;
      for (const Fixed along : {Fixed(90), Fixed(270)})
        if (a > along - m_minAngle && a < along + m_minAngle) held = a < along ? along - m_minAngle : along + m_minAngle;
      if (held != a) p = RotatePoint(p, held - a, origin);
    }
  }
  CPolySketcher::Move(p);
}

std::vector<LongPoint> CExtrudeSketcher::Path() const {
  // After a single drag only the foot is fixed, so the released point is added to make two; with
  // more fixed points the pointer's own is left out.
  std::vector<LongPoint> path(m_points, m_points + std::max(m_count, 1));
  if (m_count == 1) path.push_back(m_points[1]);
  return path;
}

void CExtrudeSketcher::Draw(CDC* dc) {
  const int n = m_count + 1;
  ParallelSides s = SidesOfPath(m_points, n, m_attr);
  if (s.a.empty()) return;
  // The first segment's sides start where they leave the edge.
  IntersectLines(s.a[0], s.a[1], m_e1, m_e2, s.a[0]);
  IntersectLines(s.b[0], s.b[1], m_e1, m_e2, s.b[0]);
  std::vector<POINT> a(s.a.size()), b(s.b.size());
  std::transform(s.a.begin(), s.a.end(), a.begin(), [this](const LongPoint& p) { return ToDevice(p); });
  std::transform(s.b.begin(), s.b.end(), b.begin(), [this](const LongPoint& p) { return ToDevice(p); });
  dc->Polyline(a.data(), n);
  dc->Polyline(b.data(), n);
  if (m_attr.endCaps & ParallelAttr::capEnd) {
    dc->MoveTo(a[static_cast<std::size_t>(n - 1)]);
    dc->LineTo(b[static_cast<std::size_t>(n - 1)]);
  }
  if (m_several) InvertSquare(dc, ToDevice(m_points[m_count - 1]));
}

// Replaces the edge from e1 to e2 by the two sides of the path, leaving the document alone. A
// capped path leads to one shape. An uncapped one cuts the outline: an open outline falls into two
// pieces, a closed one becomes a single open piece. An edge not found or a path under two points
// gives no shapes.
ExtrudedOutline BuildExtrudedOutline(const CKVShape* shape, const LongPoint& e1, const LongPoint& e2,
                                     const std::vector<LongPoint>& path, const ParallelAttr& attr) {
  ExtrudedOutline result;
  const int edges = shape->GetNumEdges();
  std::vector<std::unique_ptr<CEdge>> outline;
  outline.reserve(static_cast<std::size_t>(std::max(edges, 0)));
  for (int i = 0; i < edges; ++i) {
    outline.emplace_back(shape->CreateEdge(i));
    const CEdge* edge = outline.back().get();
    if (result.edgeIndex < 0 && edge && edge->m_nKind == CEdge::kindLine && edge->m_ptStart == e1 && edge->m_ptEnd == e2)
      result.edgeIndex = i;
  }
  const int n = static_cast<int>(path.size());
  if (result.edgeIndex < 0 || n < 2) return result;
  ParallelSides s = SidesOfPath(path.data(), n, attr);
  LongPoint fa = s.a[0], fb = s.b[0];
  IntersectLines(s.a[0], s.a[1], e1, e2, fa);
  IntersectLines(s.b[0], s.b[1], e1, e2, fb);
  s.a[0] = fa, s.b[0] = fb;
  // The side meeting the edge nearer e1 has to be joined to e1, or the sides would cross. With e1
  // at 0, e2 at 30, the foot at 10 and width 10, a straight path's sides meet the edge at 5 and
  // 15, and the one at 5 is near.
  const bool aNear = VectorLength(fa - e1) <= VectorLength(fb - e1);
  const std::vector<LongPoint>& nearSide = aNear ? s.a : s.b;
  const std::vector<LongPoint>& farSide = aNear ? s.b : s.a;
  const std::size_t last = static_cast<std::size_t>(n - 1);

  const int k = result.edgeIndex;
  // Hands edges over from outline to the chain, so each can be taken once; edge k is never taken
  // and is freed with outline.
  const auto takeEdges = [&](COutlineChain& chain, int from, int to) {
    for (int i = from; i < to; ++i)
      if (outline[static_cast<std::size_t>(i)]) chain.Take(outline[static_cast<std::size_t>(i)].release());
  };
  // Steps: the edges before, out along the near side; back along the far side, the edges after.
  const auto outward = [&](COutlineChain& chain) {
    takeEdges(chain, 0, k);
    chain.Line(e1, nearSide[0]);
    for (std::size_t i = 1; i <= last; ++i) chain.Line(nearSide[i - 1], nearSide[i]);
  };
  const auto back = [&](COutlineChain& chain) {
    for (std::size_t i = last; i > 0; --i) chain.Line(farSide[i], farSide[i - 1]);
    chain.Line(farSide[0], e2);
    takeEdges(chain, k + 1, edges);
  };
  const bool capped = (attr.endCaps & ParallelAttr::capEnd) != 0;
  const auto make = [&](COutlineChain& chain) {
    if (CKVShape* made = chain.CreateShape(shape, true)) result.shapes.push_back(made);
  };
  if (capped) {
    COutlineChain chain;
    outward(chain);
    chain.Line(nearSide[last], farSide[last]);
    back(chain);
    make(chain);
  } else if (!shape->IsClosed()) {
    COutlineChain first, second;
    outward(first);
    back(second);
    make(first);
    make(second);
  } else {
    // Starting with the far side puts the outline's closing vertex inside the chain, which then
    // runs unbroken from the far side's outer end to the near side's.
    COutlineChain chain;
    back(chain);
    outward(chain);
    make(chain);
  }
  return result;
}

bool CExtrudeSketcher::Complete(CDC* dc, const LongPoint& point) {
  CSketcher::Complete(dc, point);
  if (!m_shape || m_edgeIndex < 0) return false;
  m_view->SaveUndo(kExtrudeAction);
  const std::vector<LongPoint> path = Path();
  ExtrudedOutline outline = BuildExtrudedOutline(m_shape, m_e1, m_e2, path, m_attr);
  if (outline.shapes.empty()) return false;
  const LONG n = static_cast<LONG>(path.size());
  const LONG after = m_edgeIndex + 1;
  if (CLinkVertexList* links = m_view->GetActiveLinkVertexList()) {
    if (outline.shapes.size() == 1) {
      CKVShape* made = outline.shapes[0];
      links->ReplaceShape(m_shape, made);
      const bool capped = (m_attr.endCaps & ParallelAttr::capEnd) != 0;
      if (capped || !m_shape->IsClosed()) {
        // Both sides insert n points after the edge's start. On a quad with edge 1 replaced and n
        // = 2, after is 2 and old vertex 2 becomes 6, behind four new ones.
        links->ShiftVertexIndexes(made, after, 2 * n);
      } else {
        // The open path starts with the far side (n points), then the vertices after the
        // edge, then those up to the edge's start, then the near side.
        const LONG vertices = m_shape->GetNumEdges();
        // On a quad with edge 1 and n = 2, the first shift adds 4, making the old vertices 4 to 7.
        // The second takes 4 from those at 6 and up, so old 2 and 3 return to 2 and 3 while old 0
        // and 1 stay at 4 and 5. The second bound counts in shifted indexes, so the order matters.
        links->ShiftVertexIndexes(made, 0, vertices - after + n);
        links->ShiftVertexIndexes(made, vertices + n, -vertices);
      }
    } else {
      links->SplitShape(m_shape, after, outline.shapes[0], outline.shapes[1]);
      // The second piece begins with the n points of the far side, so the old vertex at after
      // becomes n: with after 3 and n 2 the shift is -1.
      links->ShiftVertexIndexes(outline.shapes[1], after, n - after);
    }
  }
  m_view->DeselectShape(m_shape, true);
  CObList added;
  for (CKVShape* made : outline.shapes) {
    made->UpdateExtent();
    added.AddTail(made);
  }
  m_view->GetDocument()->AddShapes(added, m_shape);
  // The document has been given the old shape along with its replacements, so the sketcher lets go
  // of it here.
  m_shape = nullptr;
  for (CKVShape* made : outline.shapes) m_view->SelectShape(made, true, false);
  return true;
}
