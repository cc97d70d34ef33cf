#pragma once
// Shapes of free points, closed or open, for the base classes' defaults: their edges join the
// points in order, their outline is the polygon through them, and a drag moves one point of a
// working copy. CPointShape and CFillPointShape are not stored as themselves; CTestPolygon, a
// fillable one, is (so that clones keep its points).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/Angles.h"
#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "render/DrawContext.h"
#include "shapes/Edge.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVFillShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/TrackContext.h"

template <class Base>
class PointShapeOf : public Base {
 public:
  using Base::datumDefault;
  explicit PointShapeOf(std::vector<LongPoint> pts = {}, bool closed = false) : points(std::move(pts)), closed(closed) {
    this->UpdateExtent();
    this->SetDatumIndex(datumDefault);
  }

  bool IsClosed() const override { return closed; }
  int GetNumShapePoints() const override { return static_cast<int>(points.size()); }
  LongPoint GetShapePoint(int index) const override {
    return index >= 0 && index < GetNumShapePoints() ? points[static_cast<std::size_t>(index)] : LongPoint();
  }
  void SetShapePoint(int index, const LongPoint& p) override {
    if (index >= 0 && index < GetNumShapePoints()) points[static_cast<std::size_t>(index)] = p;
  }
  int GetNumEdges() const override {
    const int n = GetNumShapePoints();
    return n < 2 ? 0 : (closed ? n : n - 1);
  }
  CEdge* CreateEdge(int index) const override {
    return new CEdge(GetShapePoint(index), GetShapePoint((index + 1) % GetNumShapePoints()));
  }

  void DrawShape(CDrawContext* dc) override {
    dc->Polygon(points.data(), GetNumShapePoints(), closed, 0, 0);
  }

  struct Context : CTrackContext {
    using CTrackContext::CTrackContext;
    std::vector<LongPoint> points;
  };
  CTrackContext* CreateTrackContext(int handle, const RotateTrackParams* params, const CMapper*) override {
    if (!trackable) return nullptr;
    auto* context = new Context(handle, params);
    context->points = points;
    return context;
  }
  void TrackUpdate(Fixed x, Fixed y, CTrackContext* context) override {
    auto* c = static_cast<Context*>(context);
    c->points[static_cast<std::size_t>(c->m_nHandle)] = LongPoint(x, y);
    tracked.push_back(LongPoint(x, y));
  }
  // Straight on the device, so that the band shows in pixels.
  void TrackDraw(CDrawContext* dc, CTrackContext* context) override {
    const auto& pts = static_cast<Context*>(context)->points;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const CPoint p = dc->GetMapper()->ToDevicePoint(pts[i]);
      if (i == 0)
        dc->m_pDC->MoveTo(p);
      else
        dc->m_pDC->LineTo(p);
    }
  }
  void TrackApply(CTrackContext* context) override {
    ++applied;
    points = static_cast<Context*>(context)->points;
    this->UpdateExtent();
  }

  std::vector<LongPoint> points;
  bool closed;
  bool trackable = true;
  std::vector<LongPoint> tracked;  // every TrackUpdate position
  int applied = 0;
};

using CPointShape = PointShapeOf<CKVShape>;
using CFillPointShape = PointShapeOf<CKVFillShape>;

class CTestPolygon : public PointShapeOf<CKVFillShape> {
  DECLARE_SERIAL(CTestPolygon)

 public:
  using PointShapeOf::PointShapeOf;
  // The fillable shape's form, then closed, the point count and the points.
  void Serialize(CArchive& ar) override;
};

inline LongPoint Pt(int x, int y) { return LongPoint(x, y); }
// A point or a box in whole or fractional drawing units.
inline LongPoint Units(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }
inline LongRect Box(int l, int t, int r, int b) { return LongRect(Fixed(l), Fixed(t), Fixed(r), Fixed(b)); }
// Areas measured without a drawing scale.
inline constexpr LongRatio kOneToOne{1, 1};

// The shape's points in order.
inline std::vector<LongPoint> Points(const CKVShape& shape) {
  std::vector<LongPoint> points;
  for (int i = 0; i < shape.GetNumShapePoints(); ++i) points.push_back(shape.GetShapePoint(i));
  return points;
}

// Big-endian bytes, as the Mac records store numbers.
inline std::vector<BYTE> Big16(unsigned v) { return {BYTE(v >> 8), BYTE(v)}; }
inline std::vector<BYTE> Big32(DWORD v) { return {BYTE(v >> 24), BYTE(v >> 16), BYTE(v >> 8), BYTE(v)}; }

inline void ExpectNear(const LongPoint& p, double x, double y, double tolerance = 0.01) {
  EXPECT_NEAR(p.x.ToDouble(), x, tolerance);
  EXPECT_NEAR(p.y.ToDouble(), y, tolerance);
}

// The points set as a creator sets them, then the extent and the default datum.
inline void SetUpPoints(CKVShape& shape, const std::vector<LongPoint>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) shape.SetShapePoint(static_cast<int>(i), points[i]);
  shape.UpdateExtent();
  shape.SetDatumIndex(CKVShape::datumDefault);
}

inline std::unique_ptr<CKVPolygonShape> MakePolygon(LONG kind, const std::vector<LongPoint>& points, bool closed) {
  auto polygon = std::make_unique<CKVPolygonShape>(kind, static_cast<int>(points.size()), closed);
  SetUpPoints(*polygon, points);
  return polygon;
}

inline std::unique_ptr<CKVBezierShape> MakeBezier(const std::vector<LongPoint>& points, bool closed = false) {
  auto chain = std::make_unique<CKVBezierShape>(static_cast<int>(points.size()));
  chain->SetClosed(closed);
  SetUpPoints(*chain, points);
  return chain;
}

// The record a shape writes to a Kestova binary drawing file, without its length word and
// the blocks that may follow it.
std::vector<BYTE> KvdRecordOf(CKVShape& shape);
// `count` bytes of a record from `offset`.
std::vector<BYTE> KvdBytes(const std::vector<BYTE>& record, std::size_t offset, std::size_t count);

// One step of a handle drag as the tracking loop makes it: a context with the view and the
// Shift flag, updated once with the point. Applied, it is the whole drag.
std::unique_ptr<CTrackContext> DragTo(CKVShape& shape, int handle, const LongPoint& to, CShapeView* view,
                                      bool shift = false);
void DragAndApply(CKVShape& shape, int handle, const LongPoint& to, CShapeView* view, bool shift = false);
