#pragma once
// The definitions of the shared shape export, included by the two formats' export sources,
// each of which instantiates it for its own write context.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "dimensions/DimFormat.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "kvexchange/export/ShapeExport.h"
#include "kvexchange/kv60/RecordClasses.h"
#include "kvexchange/kv60/WriteContext.h"
#include "render/FillModel.h"
#include "shapes/BezierEdge.h"
#include "shapes/Edge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"

#pragma GCC diagnostic ignored "-Waddress-of-packed-member"

namespace kvformat {

namespace export_detail {

// A drawing point as a file point (y first), of the role.
inline DDBPoint FilePoint(const LongPoint& p, BYTE role = 129) {
  DDBPoint q;
  q.y = FileLength(p.y);
  q.x = FileLength(p.x);
  q.kind = role;
  return q;
}

// The Bezier chain through the shape's v vertices, n segments (v closed, v - 1 open): each
// vertex between its neighbours smoothed, an open chain's ends their own controls.
inline void BezierChain(const CKVShape& shape, int v, bool closed, BYTE anchor, BYTE control, CArray<DDBPoint>& points) {
  const int n = closed ? v : v - 1;
  const auto vertex = [&](int i) { return shape.GetShapePoint(((i % v) + v) % v); };
  for (int i = 0; i <= n; ++i) {
    LongPoint before = vertex(i), after = vertex(i);
    if (closed || (i > 0 && i < v - 1)) SmoothVertex(vertex(i - 1), vertex(i), vertex(i + 1), before, after);
    if (i > 0) points.Add(FilePoint(before, control));
    points.Add(FilePoint(vertex(i), anchor));
    if (i < n) points.Add(FilePoint(after, control));
  }
}

// Degrees brought into [0, 360).
inline double FoldDegrees(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  return a >= 360.0 ? 0.0 : a;
}

// The record angle of file point q about file point c: 90 minus the screen angle.
inline double RecordAngle(const DDBPoint& q, const DDBPoint& c) {
  double a = 0;
  if (q.y != c.y || q.x != c.x) a = FoldDegrees(360.0 - std::atan2(q.y - c.y, q.x - c.x) * 180.0 / kPi);
  return FoldDegrees(90.0 - a);
}

}  // namespace export_detail

template <class Ctx, class A>
shape_export<Ctx, A>::~shape_export() {
  for (CKVShape* shape : temporary_shapes) delete shape;
}

template <class Ctx, class A>
std::int64_t shape_export<Ctx, A>::IdOf(const CKVShape* shape) {
  return shape ? m_ids(shape) : 0;
}

template <class Ctx, class A>
void shape_export<Ctx, A>::ShapeToRecord(CKVShape& shape, RnKVShape<A>& r) {
  r.id = IdOf(&shape);
  r.parent_id = IdOf(parent);
  const PenModel& pen = shape.GetPenModel();
  std::int32_t flags = 0;
  if (pen.flags & 0x40) flags |= 0x400;
  if (pen.flags & 0x80) flags |= 0x800;
  if (shape.GetDatumIndex() == CKVShape::datumCentre) flags |= 0x20;
  if (shape.GetDatumIndex() == CKVShape::datumFree) flags |= 0x40;
  if (shape.IsLocked()) flags |= 0x8;
  if (parent && parent->IsKindOf(RUNTIME_CLASS(CKVMetaPolyShape))) flags |= 0x100;
  r.flags = flags;
  r.rotation = shape.GetRotation().ToDouble();
  CKVDimStr* label = shape.GetAttachedLabel();
  r.has_properties = label && label->IsKindOf(RUNTIME_CLASS(CKVArea)) ? 1 : 0;
  r.tail_mode = 0;
  self().PenToStruct(pen, r.pen);
  const LongPoint datum = shape.GetDatum();
  r.datum = double_point{FileLength(datum.y), FileLength(datum.x), 0};
  r.has_info = 0;
  for (int i = 0; i < CKVShape::kInfoFields; ++i) {
    r.info[i] = shape.GetInfoField(i);
    if (!r.info[i].IsEmpty()) r.has_info = 1;
  }
}

template <class Ctx, class A>
void shape_export<Ctx, A>::FillToRecord(const CKVShape& shape, RnKVFillShape<A>& r) {
  self().FillToStruct(shape.GetFillModel(), r.fill);
}

template <class Ctx, class A>
void shape_export<Ctx, A>::WriteRecord(CKVShape& shape, RnKVShape<A>& r) {
  Ctx& ar = self();
  // The tail: the area label, then an element for each run of the text just converted.
  CKVDimStr* label = shape.GetAttachedLabel();
  r.property_count = (label ? 1 : 0) + text_run_count;
  r.properties.SetSize(static_cast<INT_PTR>(r.property_count));
  for (INT_PTR i = 0; i < r.properties.GetSize(); ++i) {
    const bool isLabel = label && i == 0;
    r.properties[i].tag = isLabel ? 102 : static_cast<std::int32_t>(600 + i);
    r.properties[i].value = isLabel ? IdOf(label) : 0;
  }
  r.serialize(ar);
  r.serialize_tail(ar);
  // The size counts the bytes after the 12-byte head.
  const ULONGLONG end = ar.file->GetPosition();
  const ULONGLONG bytes = end - static_cast<ULONGLONG>(ar.record_start) - 12;
  if (bytes > 0x7FFFFFFF) fail();
  std::int32_t size = static_cast<std::int32_t>(bytes), zero = 0;
  ar.file->Seek(ar.record_start + 4, CFile::begin);
  ar.io_int32(&size);
  ar.io_int32(&zero);
  ar.file->Seek(static_cast<LONGLONG>(end), CFile::begin);
  // The run count belongs to the text alone.
  text_run_count = 0;
  std::memset(text_run_charsets, 0, sizeof text_run_charsets);
}

template <class Ctx, class A>
int shape_export<Ctx, A>::WriteMembers(CKVShape& shape, const std::vector<CKVShape*>& members) {
  int written = 0;
  CKVShape* const outer = parent;
  parent = &shape;
  try {
    for (CKVShape* member : members)
      written += A::kestova7 ? member->ToKV70Record(this) : member->ToKV60Record(this);
  } catch (...) {
    parent = outer;
    throw;
  }
  parent = outer;
  return written;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportLine(CKVLineShape& shape) {
  using export_detail::FilePoint;
  RnKVLine<A> r;
  r.type_id = 1;
  ShapeToRecord(shape, r);
  r.constrained = static_cast<std::int16_t>(shape.GetConstrained());
  r.start = FilePoint(shape.GetShapePoint(0));
  r.end = FilePoint(shape.GetShapePoint(1));
  if constexpr (A::kestova7)
    if (parent && parent->IsKindOf(RUNTIME_CLASS(CKVMetaPolyShape))) r.start.reserved_byte = 1;
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportDimLine(CKVDimLine& shape) {
  using export_detail::FilePoint;
  RnKVDim<A> r;
  r.type_id = 90;
  ShapeToRecord(shape, r);
  r.constrained = static_cast<std::int16_t>(shape.GetConstrained());
  r.start = FilePoint(shape.GetShapePoint(0));
  r.end = FilePoint(shape.GetShapePoint(1));
  CKVDimStr* label = shape.GetAttachedLabel();
  r.dim_flags = static_cast<std::int16_t>(2 | (label ? 1 : 0) | shape.GetTextStyleBits());
  r.label_id = IdOf(label);
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportRectangle(CKVRectangle& shape) {
  using export_detail::FilePoint;
  RnKVRectangle<A> r;
  r.type_id = shape.GetMethod() == 0 ? 9 : 10;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  for (int i = 0; i < 4; ++i) r.corners[i] = FilePoint(shape.GetShapePoint(i));
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportRndRectangle(CKVRndRectangle& shape) {
  using export_detail::FilePoint;
  RnKVRndRectangle<A> r;
  r.type_id = 11;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  for (int i = 0; i < 4; ++i) r.corners[i] = FilePoint(shape.GetShapePoint(i));
  switch (shape.GetCornerKind()) {
    case CKVRndRectangle::cornersElliptical: r.corner_kind = 3; break;
    case CKVRndRectangle::cornersCircular: r.corner_kind = 2; break;
    case CKVRndRectangle::cornersScaling: r.corner_kind = 1; break;
  }
  // Twice the radii, as the readers halve them.
  const LongPoint radii = shape.GetCornerRadii();
  r.radii = FilePoint(LongPoint(Fixed::FromRaw(radii.x.Raw() * 2), Fixed::FromRaw(radii.y.Raw() * 2)), 0);
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportEllipse(CKVEllipse& shape) {
  using export_detail::FilePoint;
  RnKVEllipse<A> r;
  r.type_id = 24;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  r.method = shape.GetMethod() != 0 ? 1 : 0;
  r.centre = FilePoint(shape.GetCentre());
  const LongPoint radii = shape.GetRadii();
  r.radius_y = static_cast<float>(FileLength(radii.y));
  r.radius_x = static_cast<float>(FileLength(radii.x));
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportCircle(CKVCircle& shape) {
  using export_detail::FilePoint;
  RnKVCircle<A> r;
  r.type_id = 20;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  r.points.Add(FilePoint(shape.GetCentre()));
  switch (shape.GetMethod()) {
    case CKVCircle::methodDiameter:
      r.method = 1;
      for (int i = 0; i < 2; ++i) r.points.Add(FilePoint(shape.GetShapePoint(i)));
      break;
    case CKVCircle::methodCentreRadius:
      r.method = 0;
      r.points.Add(FilePoint(shape.GetShapePoint(1)));
      break;
    default:
      r.method = 2;
      for (int i = 0; i < 3; ++i) r.points.Add(FilePoint(shape.GetShapePoint(i)));
  }
  r.radius = FileLength(shape.GetRadii().x);
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportPolygon(CKVPolygonShape& shape) {
  using export_detail::BezierChain;
  using export_detail::FilePoint;
  const LONG kind = shape.GetPolygonKind();
  const int v = shape.GetNumShapePoints();
  const bool closed = shape.IsClosed();
  const int segments = closed ? v : v - 1;
  const auto start = [&](auto& r, std::int32_t type) {
    r.type_id = type;
    ShapeToRecord(shape, r);
    FillToRecord(shape, r);
    // The end marks of a polygon go the other way round.
    std::swap(r.pen.start_mark, r.pen.end_mark);
    r.closed = closed ? 1 : 0;
  };
  const auto vertex = [&](int i) { return shape.GetShapePoint(((i % v) + v) % v); };
  if ((kind == CKVPolygonShape::kindSmoothed || kind == CKVPolygonShape::kindSpline) && segments >= 1 && v >= 2) {
    // The Bezier chain through the vertices (anchors role 1, controls 0), then the vertices.
    const auto smoothed = [&](auto& r, std::int32_t type) {
      start(r, type);
      BezierChain(shape, v, closed, 1, 0, r.points);
      for (int i = 0; i < v; ++i) r.points.Add(FilePoint(vertex(i)));
      r.point_count = r.points.GetSize();
      WriteRecord(shape, r);
    };
    if (kind == CKVPolygonShape::kindSmoothed) {
      RnKVFreeSpline<A> r;
      smoothed(r, A::kestova7 ? 12 : 13);
    } else {
      RnKVPolySpline<A> r;
      smoothed(r, 14);
    }
    return 1;
  }
  RnKVPolygon<A> r;
  start(r, kind == CKVPolygonShape::kindFreehand ? 3 : 4);
  for (int i = 0; i < v; ++i) r.points.Add(FilePoint(vertex(i)));
  r.point_count = r.points.GetSize();
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportCubic(CKVCubicShape& shape) {
  const int v = shape.GetNumShapePoints();
  if (v < 2) return 0;
  RnKVCubic<A> r;
  r.type_id = 31;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const bool closed = shape.IsClosed();
  r.closed = closed ? 1 : 0;
  r.segment_count = closed ? v : v - 1;
  export_detail::BezierChain(shape, v, closed, 129, 129, r.points);
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportBitmap(CKVBitmap& shape) {
  RnKVBitmap<A> r;
  r.type_id = 48;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const LongRect& placement = shape.GetPlacement();
  for (int i = 0; i < 4; ++i) r.corners[i] = export_detail::FilePoint(placement.GetCorner(i), 0);
  const RECT& source = shape.GetSource();
  r.source_rect = rect16{static_cast<std::int16_t>(source.top), static_cast<std::int16_t>(source.left),
                         static_cast<std::int16_t>(source.bottom), static_cast<std::int16_t>(source.right)};
  r.image_index = static_cast<std::int32_t>(bitmaps.Add(shape.GetImage()));
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportGroup(CKVGroupShape& shape) {
  const CKVGroupShape::MemberList& members = shape.GetMembers();
  if (members.IsEmpty()) return 0;
  RnKVGroup<A> r;
  r.type_id = 51;
  ShapeToRecord(shape, r);
  // Members go last to first: the readers put each at the group's head.
  std::vector<CKVShape*> order;
  for (POSITION pos = members.GetTailPosition(); pos;) order.push_back(members.GetPrev(pos));
  for (CKVShape* member : order) r.members.Add(IdOf(member));
  r.member_count = r.members.GetSize();
  WriteRecord(shape, r);
  return 1 + WriteMembers(shape, order);
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportMetaPoly(CKVMetaPolyShape& shape) {
  const CEdgeList& edges = shape.GetEdges();
  if (edges.IsEmpty()) return 0;
  // Each edge as a shape of its own with the outline's pen, kept until the export ends. The
  // newer format joins a run of Bezier edges into one curve; an edge of work index 0 starts
  // a new run.
  std::vector<CKVShape*> parts;
  const auto keep = [&](CKVShape* part) {
    temporary_shapes.push_back(part);
    part->SetPenModel(shape.GetPenModel());
    part->UpdateExtent();
    part->SetDatumIndex(CKVShape::datumDefault);
    parts.push_back(part);
  };
  std::vector<LongPoint> run;
  const auto endRun = [&] {
    if (run.empty()) return;
    auto* curve = new CKVBezierShape(static_cast<int>(run.size()));
    for (std::size_t i = 0; i < run.size(); ++i) curve->SetShapePoint(static_cast<int>(i), run[i]);
    run.clear();
    keep(curve);
  };
  for (POSITION pos = edges.GetHeadPosition(); pos;) {
    CEdge* edge = edges.GetNext(pos);
    if constexpr (A::kestova7) {
      if (auto* bezier = DYNAMIC_DOWNCAST(CBezierEdge, edge)) {
        if (bezier->m_nWorkIndex == 0) endRun();
        if (!run.empty()) run.pop_back();
        run.insert(run.end(), {bezier->m_ptStart, bezier->m_ptControl1, bezier->m_ptControl2, bezier->m_ptEnd});
        continue;
      }
      endRun();
    }
    if (CKVShape* part = edge->CreateShape()) keep(part);
  }
  endRun();
  if (parts.empty()) return 0;
  RnKVMetaPoly<A> r;
  r.type_id = 53;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const LongPoint first = edges.GetHead()->m_ptStart;
  r.start = double_point{FileLength(first.y), FileLength(first.x), 0};
  r.closed = shape.IsClosed() ? 1 : 0;
  r.mp_count = static_cast<std::int32_t>(parts.size());
  for (CKVShape* part : parts) r.edges.Add(IdOf(part));
  r.edge_count = r.edges.GetSize();
  WriteRecord(shape, r);
  return 1 + WriteMembers(shape, parts);
}

template <class Ctx, class A>
void shape_export<Ctx, A>::LabelToRecord(CKVDimStr& shape, RnKVDimension<A>& r, std::int32_t type, std::uint16_t kind) {
  r.type_id = type;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  r.dim_kind = kind;
  BYTE style = 0;
  if constexpr (A::kestova7) {
    self().FontToStruct(shape.GetFont(), r.font_name, r.font_points, style);
  } else {
    std::int16_t number = 0, size = 0;
    self().FontToStruct(shape.GetFont(), number, size, style);
    r.font = number;
    r.font_size = size;
  }
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportDimStr(CKVDimStr& shape) {
  RnKVDimStr<A> r;
  LabelToRecord(shape, r, A::kestova7 ? 79 : 99, shape.m_bAttached ? 3 : 2);
  r.text_pos = export_detail::FilePoint(shape.m_ptAnchor);
  r.zero_point = export_detail::FilePoint(LongPoint());
  r.owner_id = IdOf(shape.GetOwner());
  CString tolerance1, tolerance2;
  shape.GetStrings(r.value_text, tolerance1, tolerance2);
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportArea(CKVArea& shape) {
  RnKVArea<A> r;
  LabelToRecord(shape, r, A::kestova7 ? 74 : 94, shape.m_bAttached ? 7 : 6);
  CKVShape* owner = shape.GetOwner();
  if (owner && document) {
    LongRatio scale{1, 1};
    document->GetActiveLayerScale(scale);
    r.area = owner->GetArea(scale);
  }
  r.owner_id = IdOf(owner);
  r.area_point = DDBPoint{};
  CString tolerance1, tolerance2;
  shape.GetStrings(r.area_text, tolerance1, tolerance2);
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportArc(CKVArcShape& shape) {
  using export_detail::FilePoint;
  using export_detail::RecordAngle;
  RnKVArc<A> r;
  ShapeToRecord(shape, r);
  FillToRecord(shape, r);
  const LongPoint centre = shape.GetCentre(), radii = shape.GetRadii();
  r.radii = double_point{FileLength(radii.y), FileLength(radii.x), 0};
  r.centre = FilePoint(centre);
  const bool reversed = shape.GetDirection() == CKVArcShape::directionClockwise;
  const LongPoint p1 = shape.GetShapePoint(1), p2 = shape.GetShapePoint(2);
  if (shape.GetMethod() == CKVArcShape::methodElliptical) {
    r.type_id = 22;
    r.arc_method = 3;
    const LongPoint a = reversed ? p2 : p1, b = reversed ? p1 : p2;
    r.end_point1 = FilePoint(a);
    r.end_point2 = FilePoint(b, 0);
    // The arc runs from its first end to its second the positive way round; the readers take
    // one whose second end lies up to a quarter turn before its first as running the other
    // way, unless the byte says otherwise.
    const Fixed ends = NormalizeAngle(LineAngle(centre, a) - LineAngle(centre, b));
    r.arc_direction = ends >= Fixed() && ends <= kAngle90 ? 1 : 0;
    const Fixed start = NormalizeAngle(kAngle90 - AngleOfScaledVector(radii.x, radii.y, a, centre));
    const Fixed end = NormalizeAngle(kAngle90 - AngleOfScaledVector(radii.x, radii.y, b, centre));
    r.start_angle = start.ToDouble();
    r.end_angle = end.ToDouble();
    Fixed sweep = end - start;
    if (sweep < Fixed()) sweep += kAngle360;
    const Fixed middle = NormalizeAngle(start + Fixed::FromRaw(sweep.Raw() / 2));
    const LongPoint onCurve(centre.x + Fixed::FromRawDouble(radii.x.Raw() * CosOfAngle(middle)),
                            centre.y + Fixed::FromRawDouble(radii.y.Raw() * SinOfAngle(middle)));
    r.mid_point = FilePoint(RotatePoint(onCurve, shape.GetRotation(), centre));
  } else {
    const bool threePoints = shape.GetMethod() == CKVArcShape::methodThreePoints;
    r.type_id = threePoints ? 23 : 21;
    r.arc_method = threePoints ? 2 : 0;
    // A three-point arc runs from point 0 through point 1 to point 2, as the reader takes it.
    r.end_point1 = FilePoint(threePoints ? shape.GetShapePoint(0) : p1);
    r.end_point2 = FilePoint(p2);
    r.mid_point = threePoints ? FilePoint(p1) : DDBPoint{};
    r.arc_direction = reversed ? 1 : 0;
    const double fromA = RecordAngle(r.end_point1, r.centre), fromB = RecordAngle(r.end_point2, r.centre);
    r.start_angle = reversed ? fromB : fromA;
    r.end_angle = reversed ? fromA : fromB;
  }
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
void shape_export<Ctx, A>::AssocToRecord(CKVAssocDim& shape, RnKVAssocDim<A>& r, std::int32_t type) {
  r.type_id = type;
  ShapeToRecord(shape, r);
  CKVDimStr* text = shape.GetDimStr();
  self().FillToStruct(text ? text->GetFillModel() : FillModel(), r.fill);
  r.pen.start_mark = shape.GetStartMark();
  r.pen.end_mark = shape.GetEndMark();
  const DimFormat& format = shape.GetDimFormat();
  r.dim_kind = static_cast<std::uint16_t>(2 | (format.roundOff & 0x0F) << 8);
  if (text) {
    BYTE style = 0;
    if constexpr (A::kestova7) {
      self().FontToStruct(text->GetFont(), r.font_name, r.font_points, style);
    } else {
      std::int16_t number = 0, size = 0;
      self().FontToStruct(text->GetFont(), number, size, style);
      r.font = number;
      r.font_size = size;
    }
    text->GetStrings(r.value_text, r.tolerance_text1, r.tolerance_text2);
  }
  if constexpr (A::kestova7) {
    self().DimFormatToStruct(format, r.format, r.label_text);
  } else {
    self().DimFormatToStruct(format, r.format);
    r.label_text = format.label;
    r.label_count = format.label.IsEmpty() ? 0 : 1;
  }
  self().DimStandardToStruct(shape.GetDimStandard(), r.standard);
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportLineDim(CKVLineDim& shape) {
  RnKVLineDim<A> r;
  AssocToRecord(shape, r, static_cast<std::int32_t>((A::kestova7 ? 65 : 81) + (shape.GetKind() & 3)));
  // The rotation field carries the dimension's direction, or its text's slant when the text
  // does not stand level; the shape's own rotation is not touched.
  Fixed angle = shape.GetAngle();
  if (CKVDimStr* text = shape.GetDimStr(); text && shape.GetDimFormat().textDisplay != 0)
    angle = AngleOfVectorSigned(text->GetCorners()[1] - text->GetCorners()[0]);
  r.rotation = angle.ToDouble();
  const LinearDimContext& c = shape.GetContext();
  const LongPoint points[13] = {c.firstPoint,  c.secondPoint, c.linePoint, c.witness1Start, c.witness1End,
                                c.witness2Start, c.witness2End, c.lineStart, c.lineEnd,       c.lineEnd,
                                c.extensionEnd, c.extensionEnd, c.leaderEnd};
  for (int i = 0; i < 13; ++i) r.dim_points[i] = export_detail::FilePoint(points[i]);
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportRadialDim(CKVRadialDim& shape) {
  RnKVLineDim<A> r;
  const std::int32_t radial = A::kestova7 ? 69 : 85;
  AssocToRecord(shape, r, shape.IsDiameter() ? radial + 1 : radial);
  const LinearDimContext& c = shape.GetContext();
  if (CKVDimStr* text = shape.GetDimStr()) {
    const LongPoint* corners = text->GetCorners();
    Fixed angle = AngleOfVectorSigned(corners[1] - corners[0]);
    // Turned half round when the text's far side lies left of the centre.
    int far = 0;
    for (int i = 1; i < 4; ++i)
      if (std::abs((corners[i].x - c.firstPoint.x).ToDouble()) > std::abs((corners[far].x - c.firstPoint.x).ToDouble()))
        far = i;
    if (corners[far].x < c.firstPoint.x) angle += kAngle180;
    r.rotation = angle.ToDouble();
  }
  const LongPoint level(Fixed(), c.linePoint.y);
  const LongPoint points[13] = {c.firstPoint, c.firstPoint, c.linePoint, level,        level,
                                level,        level,        c.lineStart, c.lineEnd,    c.lineEnd,
                                c.extensionEnd, c.extensionEnd, c.leaderEnd};
  for (int i = 0; i < 13; ++i) r.dim_points[i] = export_detail::FilePoint(points[i]);
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportCenterDim(CKVCenterDim& shape) {
  RnKVCenterDim<A> r;
  AssocToRecord(shape, r, A::kestova7 ? 71 : 87);
  r.centre = export_detail::FilePoint(shape.GetMarkCentre());
  r.sizes = double_point{FileLength(shape.GetYRadius()), FileLength(shape.GetXRadius()), 0};
  WriteRecord(shape, r);
  return 1;
}

template <class Ctx, class A>
int shape_export<Ctx, A>::ExportAngularDim(CKVAngularDim& shape) {
  RnKVAngularDim<A> r;
  AssocToRecord(shape, r, A::kestova7 ? 72 : 88);
  const AngularDimContext& c = shape.GetContext();
  const struct {
    const LongPoint& point;
    BYTE role;
  } points[11] = {{c.firstPoint, 129},    {c.secondPoint, 129}, {c.lineStart, 0},     {c.lineEnd, 0},
                  {c.linePoint, 129},     {c.extensionEnd, 0},  {c.vertex, 145},      {c.witness1Start, 0},
                  {c.witness1End, 0},     {c.witness2Start, 0}, {c.witness2End, 0}};
  for (int i = 0; i < 11; ++i) r.dim_points[i] = export_detail::FilePoint(points[i].point, points[i].role);
  const DDBPoint& vertex = r.dim_points[6];
  // Angles of the file points about the vertex, the y axis as the file has it.
  const auto angle = [&](const DDBPoint& q) {
    if (q.y == vertex.y && q.x == vertex.x) return 0.0;
    return -std::atan2(q.y - vertex.y, q.x - vertex.x) * 180.0 / kPi;
  };
  r.ag_length = std::hypot(r.dim_points[4].y - vertex.y, r.dim_points[4].x - vertex.x);
  r.leg_angle = angle(r.dim_points[0]);
  r.sweep_angle = angle(r.dim_points[1]) - r.leg_angle;
  r.ag_mode = 4;
  r.ad_value = std::abs(r.sweep_angle);
  WriteRecord(shape, r);
  return 1;
}

}  // namespace kvformat
