#pragma once
// A shape of free points, closed or open, for the base class's defaults: its edges join the
// points in order, and a drag moves one point of a working copy.

#include <vector>

#include "geometry/Mapper.h"
#include "platform/gdi/DC.h"
#include "render/DrawContext.h"
#include "shapes/Edge.h"
#include "shapes/KVShape.h"
#include "shapes/TrackContext.h"

class CPointShape : public CKVShape {
 public:
  explicit CPointShape(std::vector<LongPoint> pts = {}, bool closed = false) : points(std::move(pts)), closed(closed) {
    UpdateExtent();
    SetDatumIndex(datumDefault);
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
    UpdateExtent();
  }

  std::vector<LongPoint> points;
  bool closed;
  bool trackable = true;
  std::vector<LongPoint> tracked;  // every TrackUpdate position
  int applied = 0;
};

inline LongPoint Pt(int x, int y) { return LongPoint(x, y); }
