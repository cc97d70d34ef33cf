#pragma once
// One shape of every kind a drawing holds, placed as a creator leaves them: the plain shapes,
// a group, an outline of edges, a text, a bitmap, the dimensions with their texts, a
// dimension line with its text and a measured shape with its area label (each label after
// its shape). The caller owns the shapes.

#include <string>
#include <vector>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "render/ParallelAttr.h"
#include "shapes/ArcEdge.h"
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
#include "support/PlacedShape.h"
#include "support/SectionBitmaps.h"

inline std::vector<CKVShape*> MakeEveryShapeKind() {
  const auto pt = [](int x, int y) { return LongPoint(Fixed(x), Fixed(y)); };
  const ParallelAttr band(FillModel::kindColor);
  std::vector<CKVShape*> shapes;
  shapes.push_back(PlaceShape(new CKVLineShape(pt(0, 0), pt(15, 10), 0)));
  shapes.push_back(PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {pt(10, 20), pt(50, 20), pt(50, 40), pt(10, 40)}));
  shapes.push_back(PlaceShape(new CKVRndRectangle(1), {pt(0, 0), pt(9, 0), pt(9, 9), pt(0, 9)}));
  shapes.push_back(PlaceShape(new CKVEllipse(0), {pt(0, 0), pt(9, 0), pt(9, 5), pt(0, 5)}));
  shapes.push_back(PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {pt(20, 20), pt(29, 20)}));
  shapes.push_back(PlaceShape(new CKVCircle(CKVCircle::methodThreePoints), {pt(0, 0), pt(9, 0), pt(0, 9)}));
  shapes.push_back(PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {pt(0, 0), pt(9, 0), pt(0, 9)}));
  shapes.push_back(PlaceShape(new CKVArcShape(CKVArcShape::methodElliptical), {pt(0, 0), pt(9, 0), pt(0, 5), pt(9, 5)}));
  shapes.push_back(PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 5, true),
                              {pt(0, 0), pt(9, 0), pt(15, 5), pt(9, 9), pt(0, 9)}));
  shapes.push_back(PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindSpline, 4, true), {pt(0, 0), pt(9, 0), pt(9, 9), pt(0, 9)}));
  auto* bezier = new CKVBezierShape(7);
  for (int k = 0; k < 7; ++k) bezier->SetShapePoint(k, pt(2 * k, (k % 2) * 5));
  shapes.push_back(PlaceShape(bezier));
  shapes.push_back(PlaceShape(new CKVCubicShape(3, false), {pt(0, 0), pt(9, 0), pt(9, 9)}));
  shapes.push_back(PlaceShape(new CKVParallelLine(pt(0, 0), pt(50, 0), band)));
  shapes.push_back(PlaceShape(new CKVParallelPolygon(3, false, band), {pt(0, 0), pt(50, 0), pt(50, 50)}));
  shapes.push_back(PlaceShape(
      new CKVBitmap(RECT{0, 0, 4, 3}, LongRect(Fixed(0), Fixed(0), Fixed(8), Fixed(6)), MakeSection32(4, 3, 0x00336699))));
  auto* text = new CKVText(CKVText::boxFixed);
  CStyledTextStyle style;
  style.font.lfHeight = -16;
  for (char ch : std::string("ab\ncd")) text->GetStyledText().AppendChar(static_cast<BYTE>(ch), style);
  shapes.push_back(PlaceShape(text, {pt(0, 0), pt(40, 0), pt(40, 20), pt(0, 20)}));
  CObList members;
  members.AddTail(PlaceShape(new CKVLineShape(pt(0, 0), pt(5, 5), 0)));
  members.AddTail(PlaceShape(new CKVEllipse(0), {pt(0, 0), pt(9, 0), pt(9, 5), pt(0, 5)}));
  shapes.push_back(PlaceShape(new CKVGroupShape(members)));
  CEdgeList edges;
  edges.AddTail(new CEdge(pt(0, 0), pt(20, 0)));
  edges.AddTail(new CArcEdge(pt(20, 10), pt(10, 10), pt(20, 0), pt(30, 10), 2, Fixed()));
  auto* outline = new CKVMetaPolyShape(edges);
  edges.RemoveAll();
  shapes.push_back(PlaceShape(outline));

  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  DimFormat linear, radial, angular;
  linear.SetDefaults(DimFormat::kLinear, false);
  linear.labelShown = true;
  linear.label = "Width";
  radial.SetDefaults(DimFormat::kRadial, false);
  angular.SetDefaults(DimFormat::kAngular, false);
  auto* linearDim = new CKVLineDim(standard, linear, 2, 3, CKVLineDim::kindAligned, Fixed(30));
  for (int i = 0; i < 3; ++i) linearDim->SetShapePoint(i, pt(10 * i, 5 * i));
  auto* angularDim = new CKVAngularDim(standard, angular, 1, 2, true);
  angularDim->SetShapePoint(0, pt(9, 0));
  angularDim->SetShapePoint(1, pt(0, -9));
  angularDim->SetShapePoint(2, pt(5, -5));
  for (CKVAssocDim* dim : std::vector<CKVAssocDim*>{linearDim, angularDim,
                                                    new CKVRadialDim(standard, radial, 1, 2, true, pt(0, 0), Fixed(2), pt(5, 5)),
                                                    new CKVCenterDim(standard, radial, pt(3, 3), Fixed(2), Fixed(2))}) {
    auto* dimText = new CKVDimStr(true, nullptr);
    dimText->m_strValue = "12.5";
    dim->SetDimStr(dimText);
    dim->UpdateDimStr(nullptr);
    shapes.push_back(PlaceShape(dim));
  }
  auto* dimLine = new CKVDimLine(pt(0, 0), pt(20, 0), CKVDimLine::placeAbove);
  auto* lineText = new CKVDimStr(true, nullptr);
  lineText->m_strValue = "20";
  dimLine->SetAreaLabel(lineText);
  shapes.push_back(PlaceShape(dimLine));
  shapes.push_back(PlaceShape(lineText));
  auto* measured = PlaceShape(new CKVRndRectangle(1), {pt(0, 0), pt(9, 0), pt(9, 9), pt(0, 9)});
  auto* area = new CKVArea(true, nullptr);
  area->m_strValue = "81";
  measured->SetAreaLabel(area);
  shapes.push_back(measured);
  shapes.push_back(PlaceShape(area));
  shapes.front()->SetInfoFields("name", "", "x", "", "");
  return shapes;
}
