#pragma once
// The double-line tools: a double line, a double-line polygon, and the extrusion of a
// double-line path out of a straight edge, whose outline is merged into the edge's shape.
// Each works with its own copy of the document's band attributes for the gesture.

#include <vector>

#include "render/ParallelAttr.h"
#include "tools/Sketcher.h"

// The two sides of a path of n points as the band attributes lay them: side a and side b,
// one corner per point, mitred where segments meet.
struct ParallelSides {
  std::vector<LongPoint> a, b;
};
ParallelSides SidesOfPath(const LongPoint* points, int n, const ParallelAttr& attr);

class CParallelLineSketcher : public CLineSketcher {
 public:
  void Begin(CDC* dc, const LongPoint& point) override;
  LongPoint Constrain(const LongPoint& point) override;
  void Draw(CDC* dc) override;
  bool Complete(CDC* dc, const LongPoint& point) override;

 private:
  ParallelAttr m_attr{FillModel::kindColor};
};

class CParallelPolySketcher : public CPolySketcher {
 public:
  explicit CParallelPolySketcher(bool closed) : CPolySketcher(closed) {}
  void Begin(CDC* dc, const LongPoint& point) override;
  void Draw(CDC* dc) override;
  bool Complete(CDC* dc, const LongPoint& point) override;

 private:
  ParallelAttr m_attr{FillModel::kindColor};
};

// The extrusion: the first press lies on the picked edge, the path leaves the edge at least
// at the angle that keeps both sides on it; one segment (41045) or several (41046).
class CExtrudeSketcher : public CPolySketcher {
 public:
  // The edge's two points in either order; they are put in the order the shape's outline
  // runs along the edge.
  CExtrudeSketcher(bool severalSegments, const LongPoint& edgeStart, const LongPoint& edgeEnd, CKVShape* shape);

  void Begin(CDC* dc, const LongPoint& point) override;
  int Interpret() override;
  void Move(const LongPoint& point) override;
  void Draw(CDC* dc) override;
  bool Complete(CDC* dc, const LongPoint& point) override;

  Fixed MinimumAngle() const { return m_minAngle; }
  // Whether a press whose foot on the edge line lies at least half the width from both ends
  // leaves room for the double line.
  static bool FootFits(const LongPoint& edgeStart, const LongPoint& edgeEnd, const LongPoint& press, Fixed width);

 private:
  // The outline's edge index of the picked edge, -1 when the shape has none running E1-E2.
  int PickedEdge() const;
  // The path the outline is built from: point 0 and the fixed points.
  std::vector<LongPoint> Path() const;

  ParallelAttr m_attr{FillModel::kindColor};
  bool m_several;
  LongPoint m_e1, m_e2;
  CKVShape* m_shape;
  int m_edgeIndex = -1;
  Fixed m_minAngle;
};

// The extrusion's new outline of a shape: one shape (two for an open shape without an end
// cap), owned by the caller, vertex links not yet moved. Empty when the edge is not found.
struct ExtrudedOutline {
  std::vector<CKVShape*> shapes;
  int edgeIndex = -1;
};
ExtrudedOutline BuildExtrudedOutline(const CKVShape* shape, const LongPoint& e1, const LongPoint& e2,
                                     const std::vector<LongPoint>& path, const ParallelAttr& attr);
