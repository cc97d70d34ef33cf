// Kestova 6 shape records to shapes: one conversion per type id.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "geometry/Mapper.h"
#include "kvexchange/kv60/KV60Reader.h"
#include "kvexchange/kv60/RecordShapes.h"
#include "platform/gdi/Gdi.h"
#include "render/FillModel.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/TextParams.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVText.h"

namespace formatKV60 {

using kvformat::FixedFromFileAngle;
using kvformat::FixedFromFileLength;

// The file's point keeps y before x while LongPoint takes x first, so the fields are picked by
// name.
LongPoint PointFromFile(const DDBPoint& p) { return LongPoint(FixedFromFileLength(p.x), FixedFromFileLength(p.y)); }

namespace {

using kvformat::record_shapes::ListPoint;
using kvformat::record_shapes::MakeArc;
using kvformat::record_shapes::MakeCircle;
using kvformat::record_shapes::MakeEllipse;
using kvformat::record_shapes::MakePolygon;
using kvformat::record_shapes::MakeRoundedRectangle;

// The vertices of a smoothed polygon are its points of role 129, after the curve's; a list of
// none such is all vertices.
CKVShape* MakeSmoothed(LONG kind, const CArray<DDBPoint>& points, bool closed) {
  // With ten points of which three have kind 129, the polygon gets those three; with none of that
  // kind it gets all ten.
  CArray<DDBPoint> vertices;
  for (INT_PTR i = 0; i < points.GetSize(); ++i)
    if (points[i].kind == 129) vertices.Add(points[i]);
  // Binds to one of the two existing lists without copying, so vertices has to stay alive until
  // MakePolygon returns.
  const CArray<DDBPoint>& list = vertices.IsEmpty() ? points : vertices;
  return MakePolygon(kind, list, list.GetSize(), closed);
}

// Sets the paragraph settings and the four corners first, then builds the styled text character by
// character and copies it into the shape. Characters before the first run keep the default font
// and style.
CKVShape* MakeText(import_context& ic, const RnKVText& r) {
  TextParams params;
  params.horzJust = r.justification == -1 ? TextParams::justRight
                    : r.justification == 1 ? TextParams::justCentre
                                           : TextParams::justLeft;
  // Bits 10 and 11 of the flags: 0x0400 gives 1, middle; 0x0800 gives 2, bottom; 0 and 3 both end
  // up as top.
  const int setting = (r.flags >> 10) & 3;
  params.vertJust = setting == 1 ? TextParams::justMiddle : setting == 2 ? TextParams::justBottom : TextParams::justTop;
  params.spacing = r.spacing == -2 ? TextParams::spacingOneAndHalf
                   : r.spacing == -1 ? TextParams::spacingDouble
                                     : TextParams::spacingSingle;
  // As typed: the sibling's "case 0" would capitalise every text.
  params.textCase = TextParams::caseAsTyped;
  auto shape = std::make_unique<CKVText>(r.fixed_box ? CKVText::boxFixed : CKVText::boxAutoSize);
  for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, PointFromFile(r.corners[i]));
  shape->SetTextParamsRaw(params);

  CStyledText text;
  CStyledTextStyle style;
  style.font = params.font;
  // Index of the next run not yet applied; it only moves forward, so a run takes effect once.
  INT_PTR next = 0;
  const int n = r.chars.GetLength();
  // Read as unsigned bytes, so that characters from 128 up do not turn negative.
  const BYTE* chars = reinterpret_cast<const BYTE*>(r.chars.GetString());
  for (int i = 0; i < n; ++i) {
    // A loop and not a single test, since several runs may start at the same character. With
    // starts 0, 5 and 5, both later runs are applied at character 5 and the last one's style
    // stays. A run starting at or past the end of the text is not reached.
    for (; next < r.runs.GetSize() && r.runs[next].start == static_cast<std::uint32_t>(i); ++next) {
      const RnKVTextScript& run = r.runs[next];
      // Starts over from the default font, so nothing of the previous run's font carries into this
      // one.
      style.font = params.font;
      style.font.lfCharSet = 128;
      ic.ctx.FontFromStruct(run.font, run.size, run.face, style.font);
      // Reduces 16-bit channels to 8 bits by keeping the high byte: 0x8000 becomes 0x80.
      style.color = RGB(run.color.red >> 8, run.color.green >> 8, run.color.blue >> 8);
    }
    // The record breaks lines with 13, the styled text with 10. One character replaces one, so the
    // start indexes of the runs stay valid.
    text.AppendChar(chars[i] == 13 ? 10 : chars[i], style);
  }
  shape->GetStyledText().Copy(text);
  return shape.release();
}

CKVShape* MakeBitmap(import_context& ic, const RnKVBitmap& r) {
  // An index outside the table throws, whereas a table entry without an image merely yields no
  // shape.
  if (r.image_index < 0 || static_cast<std::size_t>(r.image_index) >= ic.images.size()) AfxThrowInvalidArgException();
  HBITMAP image = ic.images[static_cast<std::size_t>(r.image_index)].get();
  if (!image) return nullptr;
  // The table keeps its own image, which other records may name too, so the shape gets a
  // duplicate. The wrapper frees it on the early return below.
  SectionBitmap copy(DuplicateDIBSection(image));
  DIBSECTION ds;
  if (!copy || !GetDIBSection(copy.get(), ds)) return nullptr;
  // The source rectangle in the image's own frame, inside it.
  const int width = ds.dsBm.bmWidth, height = std::abs(ds.dsBm.bmHeight);
  RECT source{r.source_rect.left, r.source_rect.top, r.source_rect.right, r.source_rect.bottom};
  const kvformat::rect16 bounds = ic.image_bounds[static_cast<std::size_t>(r.image_index)];
  // Shifts from the file's picture frame to one starting at 0. With bounds.left 100, a source from
  // 150 to 400 becomes 50 to 300, and the next step cuts it to 50 to 200 in an image 200 wide.
  source.left -= bounds.left, source.right -= bounds.left, source.top -= bounds.top, source.bottom -= bounds.top;
  source = RECT{std::max<LONG>(source.left, 0), std::max<LONG>(source.top, 0), std::min<LONG>(source.right, width),
                std::min<LONG>(source.bottom, height)};
  // Nothing left after the cut, or a reversed rectangle, means the whole image is shown.
  if (source.left >= source.right || source.top >= source.bottom) source = RECT{0, 0, width, height};
  LongRect placement;
  // Corners 0 and 2 alone fix the rectangle; the other two are not read.
  placement.SetFromPoints(PointFromFile(r.corners[0]), PointFromFile(r.corners[2]));
  return new CKVBitmap(source, placement, copy.release());
}

// The dimension's text, its strings and its place; then the dimension recomputes it.
CKVShape* FinishDim(import_context& ic, std::unique_ptr<CKVAssocDim> dim, const RnKVAssocDim& r, const PenModel& pen,
                    const FillModel& fill, const LongPoint& textPoint, bool linear, bool update) {
  // The text is made without an owner and filled completely before the dimension takes it over.
  auto text = std::make_unique<CKVDimStr>(true, nullptr);
  text->SetPenModelRaw(pen);
  text->SetFillModelRaw(fill);
  TextParams params;
  text->m_font = params.font;
  ic.ctx.FontFromStruct(static_cast<std::int16_t>(r.font), static_cast<std::int16_t>(r.font_size), 0, text->m_font);
  text->m_ptAnchor = textPoint;
  // A linear dimension needs a label text as well as the flag; for the other kinds the flag is
  // enough.
  const bool label = r.format.label_shown != 0 && (!linear || !r.label_text.IsEmpty());
  if (label) {
    // For the other kinds a shown label leaves this string empty. A linear dimension with the flag
    // set but no label text goes on to the branch below and takes its value text, if it has one.
    text->m_strValue = linear ? r.label_text : CString();
  } else if (!linear || !r.value_text.IsEmpty()) {
    text->m_strValue = r.value_text;
    text->m_strTolerance1 = r.tolerance_text1;
    text->m_strTolerance2 = r.tolerance_text2;
  }
  // Comes after the font, anchor and strings have been set, as SetUpLabel does it too.
  text->ComputeBox();
  // The dimension owns the text from here on, and it must have it before UpdateDimStr is asked to
  // recompute it.
  dim->SetDimStr(text.release());
  if (update) dim->UpdateDimStr(ic.mapper);
  return dim.release();
}

// Picks the conversion by type range first and by record class after that, so the order of the
// tests matters: types up to 84 must be dealt with before the test for up to 86. A record whose
// class fits none of them gives null.
CKVShape* MakeDimension(import_context& ic, const RnKVAssocDim& r, std::int32_t type, const PenModel& pen,
                        const FillModel& fill) {
  DimStandard standard;
  DimFormat format;
  ic.ctx.DimStandardFromStruct(r.standard, standard);
  ic.ctx.DimFormatFromStruct(r.format, format);
  // Types 81 to 86 keep the rounding in bits 8 to 11 of dim_kind, so 0x0300 gives 3. The others
  // keep what the format struct gave.
  if (type <= 86) format.roundOff = static_cast<SHORT>((r.dim_kind >> 8) & 0x0F);
  const auto* line = dynamic_cast<const RnKVLineDim*>(&r);
  const auto element = [](const DDBPoint* points, int i) { return PointFromFile(points[i]); };
  if (type <= 84 && line) {
    format.label = r.label_text;
    // Types 81 to 84 become kinds 0 to 3; only 83 and 84 use the record's rotation, the first two
    // get a zero angle.
    const LONG kind = type - 81;
    const Fixed angle = type >= 83 ? FixedFromFileAngle(r.rotation) : Fixed();
    // The two end marks share a byte: 0x21 passes 1 first and then 2.
    auto dim = std::make_unique<CKVLineDim>(standard, format, static_cast<BYTE>(pen.endMarks & 0x0F),
                                            static_cast<BYTE>(pen.endMarks >> 4), kind, angle);
    LongPoint p[CKVLineDim::kNumShapePoints];
    // The shape numbers its points differently from the file: file points 7 and 8 become shape
    // points 3 and 4, and file points 3 to 6 go to 8 to 11 further down.
    const int from[5] = {0, 1, 2, 7, 8};
    for (int i = 0; i < 5; ++i) p[i] = element(line->dim_points, from[i]);
    // File points 9 and 10 form a pair, as do 11 and 12. If the two are equal once converted, the
    // shape point falls back on the one before it; otherwise the pair's second point is used. With
    // both pairs equal, shape points 4 to 7 all coincide.
    p[5] = element(line->dim_points, 9) == element(line->dim_points, 10) ? p[4] : element(line->dim_points, 10);
    p[6] = element(line->dim_points, 11) == element(line->dim_points, 12) ? p[5] : element(line->dim_points, 12);
    p[7] = p[6];
    for (int i = 0; i < 4; ++i) p[8 + i] = element(line->dim_points, 3 + i);
    for (int i = 0; i < CKVLineDim::kNumShapePoints; ++i) dim->SetShapePoint(i, p[i]);
    return FinishDim(ic, std::move(dim), r, pen, fill, p[2], true, true);
  }
  if (type <= 86 && line) {
    // The value is the distance between file points 7 and 8. Type 86 halves it on the raw number,
    // so raw 6000 becomes 3000, while type 85 keeps 6000.
    Fixed value = VectorLength(element(line->dim_points, 8) - element(line->dim_points, 7));
    if (type == 86) value = Fixed::FromRaw(value.Raw() >> 1);
    const LongPoint textPoint = element(line->dim_points, 2);
    auto dim = std::make_unique<CKVRadialDim>(standard, format, 6, 6, type == 86, element(line->dim_points, 0), value,
                                              textPoint);
    return FinishDim(ic, std::move(dim), r, pen, fill, textPoint, false, true);
  }
  if (const auto* centre = dynamic_cast<const RnKVCenterDim*>(&r)) {
    const LongPoint c = PointFromFile(centre->centre);
    auto dim = std::make_unique<CKVCenterDim>(standard, format, c, FixedFromFileLength(centre->sizes.x),
                                              FixedFromFileLength(centre->sizes.y));
    // The text sits at the centre itself and is not recomputed, the only kind here that passes
    // false for the update.
    return FinishDim(ic, std::move(dim), r, pen, fill, c, false, false);
  }
  if (const auto* angular = dynamic_cast<const RnKVAngularDim*>(&r)) {
    auto dim = std::make_unique<CKVAngularDim>(standard, format, 6, 6, true);
    // Shape points 2, 3 and 4 come from file points 4, 2 and 3; the rest of the first six keep
    // their numbers.
    const int to[6] = {0, 1, 2, 3, 4, 5}, from[6] = {0, 1, 4, 2, 3, 5};
    for (int i = 0; i < 6; ++i) dim->SetShapePoint(to[i], element(angular->dim_points, from[i]));
    // Fills shape points 8 to 12, with file point 6 going last. Shape points 6 and 7 are not set
    // here.
    const int from2[5] = {7, 8, 9, 10, 6};
    for (int i = 0; i < 5; ++i) dim->SetShapePoint(8 + i, element(angular->dim_points, from2[i]));
    return FinishDim(ic, std::move(dim), r, pen, fill, element(angular->dim_points, 4), false, true);
  }
  return nullptr;
}

// A dimension text or area label: font, place and strings.
void SetUpLabel(import_context& ic, CKVDimStr& text, const RnKVDimension& r, const LongPoint& anchor,
                const CString& value) {
  // Serves labels attached to a shape or a dimension line. Unlike FinishDim it also sets a
  // rotation, and does so before the box is computed.
  TextParams params;
  text.m_font = params.font;
  ic.ctx.FontFromStruct(static_cast<std::int16_t>(r.font), static_cast<std::int16_t>(r.font_size), 0, text.m_font);
  text.m_ptAnchor = anchor;
  text.SetRotation(FixedFromFileAngle(r.rotation));
  text.m_strValue = value;
  text.ComputeBox();
}

}  // namespace

// The record must be of the class CreateKV60Record makes for this type, because the casts are
// unchecked. The caller owns the returned shape; the maps in the layer context only keep bare
// pointers to it. Labels of types 94 and 99 look up their owner there, so the owner's record has
// to be converted before the label's.
CKVShape* MakeShape(import_context& ic, layer_context& lc, RnKVShape& record, std::int32_t type, PenModel& pen,
                    const FillModel& fill) {
  switch (type) {
    case 1:
    case 257: {
      auto& r = static_cast<RnKVLine&>(record);
      return new CKVLineShape(PointFromFile(r.start), PointFromFile(r.end), r.constrained);
    }
    case 3:
    case 4: {
      auto& r = static_cast<RnKVPolygon&>(record);
      // Swaps the two halves of the byte: 0x21 becomes 0x12, the cast dropping the bits shifted
      // out. The caller sees the change through the reference.
      pen.endMarks = static_cast<BYTE>((pen.endMarks << 4) | (pen.endMarks >> 4));
      return MakePolygon(type == 3 ? CKVPolygonShape::kindFreehand : CKVPolygonShape::kindPolygon, r.points,
                         r.points.GetSize(), r.closed != 0);
    }
    case 9:
    case 10: {
      auto& r = static_cast<RnKVRectangle&>(record);
      auto shape = std::make_unique<CKVRectangle>(type == 9 ? CKVRectangle::methodCentre : CKVRectangle::methodCorner);
      for (int i = 0; i < 4; ++i) shape->SetShapePoint(i, PointFromFile(r.corners[i]));
      return shape.release();
    }
    case 11:
      return MakeRoundedRectangle(static_cast<RnKVRndRectangle&>(record));
    case 13: {
      auto& r = static_cast<RnKVFreeSpline&>(record);
      return MakeSmoothed(CKVPolygonShape::kindSmoothed, r.points, r.closed != 0);
    }
    case 14: {
      auto& r = static_cast<RnKVPolySpline&>(record);
      return MakeSmoothed(CKVPolygonShape::kindSpline, r.points, r.closed != 0);
    }
    case 20:
      return MakeCircle(static_cast<RnKVCircle&>(record));
    case 21:
    case 22:
    case 23:
      return MakeArc(static_cast<RnKVArc&>(record));
    case 24:
      return MakeEllipse(static_cast<RnKVEllipse&>(record));
    case 30: {
      auto& r = static_cast<RnKVSpecificBezier&>(record);
      const std::int64_t m = r.points.GetSize();
      // Fewer than four points cannot make one cubic piece, so no shape results.
      if (m < 4) return nullptr;
      auto shape = std::make_unique<CKVBezierShape>(static_cast<int>(m));
      for (std::int64_t i = 0; i < m; ++i) shape->SetShapePoint(static_cast<int>(i), ListPoint(r.points, i));
      return shape.release();
    }
    case 31: {
      auto& r = static_cast<RnKVCubic&>(record);
      // Each piece adds three points after the first, and only every third point is a vertex.
      // Thirteen points give four segments: open, that is five vertices from points 0, 3, 6, 9 and
      // 12; closed, it is four and point 12 is not read.
      const std::int64_t segments = (r.points.GetSize() - 1) / 3;
      const std::int64_t m = segments + (r.closed ? 0 : 1);
      // Also catches an empty list, where (0 - 1) / 3 is 0 in integer division.
      if (m < 2) return nullptr;
      auto shape = std::make_unique<CKVCubicShape>(static_cast<int>(m), r.closed != 0);
      for (std::int64_t k = 0; k < m; ++k) shape->SetShapePoint(static_cast<int>(k), ListPoint(r.points, 3 * k));
      return shape.release();
    }
    case 40:
      return MakeText(ic, static_cast<RnKVText&>(record));
    case 48:
      return MakeBitmap(ic, static_cast<RnKVBitmap&>(record));
    case 51: {
      auto shape = std::make_unique<CKVGroupShape>();
      // A second group with the same id ends the read, and the new shape is freed by its
      // unique_ptr. The unary plus passes a copy of the id instead of a reference to the field.
      if (!lc.groups.emplace(+record.id, shape.get()).second) kvformat::fail();
      return shape.release();
    }
    case 53: {
      auto shape = std::make_unique<CKVMetaPolyShape>();
      if (!lc.metas.emplace(+record.id, shape.get()).second) kvformat::fail();
      return shape.release();
    }
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
      return MakeDimension(ic, static_cast<RnKVAssocDim&>(record), type, pen, fill);
    case 90: {
      auto& r = static_cast<RnKVDim&>(record);
      auto line = std::make_unique<CKVDimLine>(PointFromFile(r.start), PointFromFile(r.end), 0);
      // Kept so that a later record of type 99 can find its line. A repeated id replaces the
      // earlier entry here, whereas groups and meta polygons fail on it.
      lc.dim_lines[+r.id] = line.get();
      return line.release();
    }
    case 94: {
      auto& r = static_cast<RnKVArea&>(record);
      // This function only looks in lc.ids; the caller must have entered the measured shape
      // already.
      const auto owner = lc.ids.find(+r.owner_id);
      // A shape takes one area label.
      if (owner == lc.ids.end() || owner->second->GetAttachedLabel()) return nullptr;
      CKVShape* measured = owner->second;
      auto area = std::make_unique<CKVArea>((r.dim_kind & 1) != 0, measured);
      const LongRect& e = measured->GetExtent();
      // Adds half the width to the left edge instead of halving a sum, which keeps the
      // intermediate value small: raw 100 and 301 give 200.
      const LongPoint centre(Fixed::FromRaw(e.left.Raw() + ((e.right.Raw() - e.left.Raw()) >> 1)),
                             Fixed::FromRaw(e.top.Raw() + ((e.bottom.Raw() - e.top.Raw()) >> 1)));
      SetUpLabel(ic, *area, r, centre, r.area_text);
      // The label has to be attached before the measured shape is told to update it. The shape
      // gets a bare pointer, and the release below hands the label to the caller.
      measured->SetAreaLabel(area.get());
      measured->UpdateMeasureLabel(ic.view);
      return area.release();
    }
    case 99: {
      auto& r = static_cast<RnKVDimStr&>(record);
      const auto owner = lc.dim_lines.find(+r.owner_id);
      if (owner == lc.dim_lines.end()) return nullptr;
      CKVDimLine* line = owner->second;
      // The line is taken out of the map, so a second text naming the same line finds none and
      // makes no shape. The pointer is saved first, as erasing invalidates the iterator.
      lc.dim_lines.erase(owner);
      if (line->GetAttachedLabel()) return nullptr;
      auto text = std::make_unique<CKVDimStr>((r.dim_kind & 1) != 0, line);
      // Both bits of 0x18 set gives 2, 0x10 alone 1, and 0x08 alone or neither 0.
      line->SetPlacement((r.dim_kind & 0x18) == 0x18 ? 2 : (r.dim_kind & 0x10) ? 1 : 0);
      DDBPoint anchor = r.text_pos;
      // The text position is relative to the zero point. The two are added in file units before
      // the conversion, so the range check applies to the final position.
      anchor.y = r.text_pos.y + r.zero_point.y;
      anchor.x = r.text_pos.x + r.zero_point.x;
      SetUpLabel(ic, *text, r, PointFromFile(anchor), r.value_text);
      line->SetAreaLabel(text.get());
      return text.release();
    }
    case 100: {
      auto& r = static_cast<RnKVParallelLine&>(record);
      ParallelAttr attr(FillModel::kindColor);
      ic.ctx.ParallelFromStruct(r.parallel, attr);
      // The ends are points 0 and 3 of the record; the ones between are not used.
      return new CKVParallelLine(PointFromFile(r.points[0]), PointFromFile(r.points[3]), attr);
    }
    case 101: {
      auto& r = static_cast<RnKVParallelPolygon&>(record);
      ParallelAttr attr(FillModel::kindColor);
      ic.ctx.ParallelFromStruct(r.parallel, attr);
      // The stored vertex count, not the size of the list, decides how many points are taken.
      const std::int64_t n = kvformat::low32(r.vertex_count);
      if (n < 2) return nullptr;
      auto shape = std::make_unique<CKVParallelPolygon>(static_cast<int>(n), r.closed != 0, attr);
      for (std::int64_t i = 0; i < n; ++i) shape->SetShapePoint(static_cast<int>(i), ListPoint(r.points, i));
      return shape.release();
    }
    // Type 61 ends up here, as do ids without a conversion: no shape, but no error either.
    default:
      return nullptr;
  }
}

}  // namespace formatKV60
