#pragma once
// One shape of each kind a drawing holds (stroked and filled outlines, curves, double lines,
// texts, groups, edge outlines, dimensions with their texts), placed in a 60-unit cell at
// the given corner: what the paint and hit-test tests of whole layers draw and pick.

#include <cstring>

#include "dimensions/KVAngularDim.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "shapes/Edge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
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
#include "support/InchMapper.h"
#include "support/PlacedShape.h"

constexpr int kEveryKindCount = 17;

namespace every_kind_detail {

inline LongPoint At(const LongPoint& o, int x, int y) { return LongPoint(o.x + Fixed(x), o.y + Fixed(y)); }

inline DimStandard Standard() {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  return standard;
}

inline DimFormat Format(SHORT type) {
  DimFormat format;
  format.SetDefaults(type, false);
  return format;
}

inline CKVDimStr* DimText(const char* value) {
  auto* text = new CKVDimStr(true, nullptr);
  text->m_strValue = value;
  return text;
}

template <class Dim>
Dim* Finished(Dim* dim, const char* value) {
  static const CInchMapper inches;
  dim->SetDimStr(DimText(value));
  dim->UpdateDimStr(&inches);
  dim->SetDatumIndex(CKVShape::datumDefault);
  return dim;
}

inline CKVShape* Styled(CKVShape* shape, int kind, bool filled) {
  PenModel pen = shape->GetPenModel();
  pen.color = RGB(20 * (kind % 5), 40 * (kind % 3), 200 - 10 * kind);
  pen.width = static_cast<BYTE>(1 + kind % 3);
  shape->SetPenModelRaw(pen);
  if (filled) shape->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(255, 180 + kind * 4, 40 + kind * 10)));
  shape->UpdateExtent();
  return shape;
}

}  // namespace every_kind_detail

// Shape `kind` (0 to kEveryKindCount - 1) in the cell at o; filled where its kind can be.
inline CKVShape* MakeEveryKindShape(int kind, const LongPoint& o, bool filled) {
  using namespace every_kind_detail;
  const auto p = [&](int x, int y) { return At(o, x, y); };
  switch (kind) {
    case 0: return Styled(PlaceShape(new CKVLineShape(p(2, 2), p(50, 30), 0)), kind, false);
    case 1:
      return Styled(PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {p(4, 4), p(50, 4), p(50, 36), p(4, 36)}),
                    kind, filled);
    case 2: {
      auto* round = new CKVRndRectangle(CKVRndRectangle::cornersCircular);
      PlaceShape(round, {p(4, 4), p(52, 4), p(52, 40), p(4, 40)});
      round->SetCornerRadii(LongPoint(Fixed(6), Fixed(6)));
      return Styled(round, kind, filled);
    }
    case 3: return Styled(PlaceShape(new CKVEllipse(0), {p(4, 8), p(54, 8), p(54, 40), p(4, 40)}), kind, filled);
    case 4: return Styled(PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {p(28, 28), p(48, 28)}), kind, filled);
    case 5: return Styled(PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {p(28, 28), p(50, 28), p(28, 6)}), kind, false);
    case 6:
      return Styled(PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 5, true),
                               {p(4, 4), p(40, 6), p(54, 30), p(24, 50), p(6, 30)}),
                    kind, filled);
    case 7:
      return Styled(PlaceShape(new CKVBezierShape(4), {p(2, 40), p(12, 2), p(40, 2), p(54, 40)}), kind, false);
    case 8:
      return Styled(PlaceShape(new CKVCubicShape(4, false), {p(2, 30), p(18, 4), p(36, 50), p(54, 20)}), kind, false);
    case 9: {
      ParallelAttr band(FillModel::kindColor);
      band.fill.value = RGB(200, 200, 255);
      band.width = Fixed(6);
      return Styled(new CKVParallelLine(p(4, 10), p(50, 40), band), kind, false);
    }
    case 10: {
      ParallelAttr band(FillModel::kindColor);
      band.fill.value = RGB(180, 255, 200);
      band.width = Fixed(5);
      return Styled(PlaceShape(new CKVParallelPolygon(4, true, band), {p(6, 6), p(50, 6), p(50, 44), p(6, 44)}), kind,
                    false);
    }
    case 11: {
      auto* text = new CKVText(CKVText::boxFixed);
      CStyledTextStyle style;
      style.font.lfHeight = -14;
      std::strcpy(style.font.lfFaceName, "MS PGothic");
      for (char c : {'K', 'i', 'n', 'd', 's', ' ', '1', '1'}) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
      return Styled(PlaceShape(text, {p(2, 10), p(56, 10), p(56, 30), p(2, 30)}), kind, false);
    }
    case 12: {
      CObList members;
      members.AddTail(Styled(PlaceShape(new CKVLineShape(p(2, 2), p(40, 40), 0)), kind, false));
      members.AddTail(Styled(PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {p(20, 10), p(54, 10), p(54, 30), p(20, 30)}),
                             kind, filled));
      auto* group = new CKVGroupShape(members);
      group->UpdateExtent();
      return group;
    }
    case 13: {
      CEdgeList edges;
      edges.AddTail(new CEdge(p(4, 4), p(50, 10)));
      edges.AddTail(new CEdge(p(50, 10), p(30, 48)));
      edges.AddTail(new CEdge(p(30, 48), p(4, 4)));
      auto* meta = new CKVMetaPolyShape(edges);
      edges.RemoveAll();
      meta->SetDatumIndex(CKVShape::datumDefault);
      return Styled(meta, kind, filled);
    }
    case 14: {
      auto* dim = new CKVLineDim(Standard(), Format(DimFormat::kLinear), 2, 3, CKVLineDim::kindHorizontal, Fixed());
      dim->SetShapePoint(0, p(4, 40));
      dim->SetShapePoint(1, p(52, 40));
      dim->SetShapePoint(2, p(28, 20));
      return Finished(dim, "0.67");
    }
    case 15:
      return Finished(new CKVRadialDim(Standard(), Format(DimFormat::kRadial), 2, 3, false, p(20, 30), Fixed(16), p(46, 30)),
                      "R.22");
    default: {
      auto* dim = new CKVAngularDim(Standard(), Format(DimFormat::kAngular), 2, 2, true);
      dim->SetShapePoint(0, p(54, 50));
      dim->SetShapePoint(1, p(4, 4));
      dim->SetShapePoint(2, p(40, 30));
      dim->SetShapePoint(12, p(4, 50));
      return Finished(dim, "45");
    }
  }
}
