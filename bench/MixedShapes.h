#pragma once
// The shapes of the drawing-file benchmarks: lines, rectangles, ellipses, circles, arcs,
// polygons of five vertices, Bezier curves of seven points and one-line texts in turn, shape i
// in a cell of a 1000-wide grid.

#include <cstring>

#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVCircle.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "support/PlacedShape.h"

// "Label 12" in the cell at (x, y).
inline CKVShape* MakeMixedText(int x, int y) {
  const auto pt = [](int x, int y) { return LongPoint(Fixed(x), Fixed(y)); };
  auto* text = new CKVText(CKVText::boxFixed);
  CStyledTextStyle style;
  style.font.lfHeight = -16;
  std::strcpy(style.font.lfFaceName, "MS PGothic");
  for (char c : {'L', 'a', 'b', 'e', 'l', ' ', '1', '2'}) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
  return PlaceShape(text, {pt(x, y), pt(x + 18, y), pt(x + 18, y + 9), pt(x, y + 9)});
}

inline CKVShape* MakeMixedShape(int i) {
  const auto pt = [](int x, int y) { return LongPoint(Fixed(x), Fixed(y)); };
  const int x = (i % 1000) * 20, y = (i / 1000) * 20;
  switch (i % 8) {
    case 0: return PlaceShape(new CKVLineShape(pt(x, y), pt(x + 15, y + 10), 0));
    case 1:
      return PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {pt(x, y), pt(x + 15, y), pt(x + 15, y + 9), pt(x, y + 9)});
    case 2: return PlaceShape(new CKVEllipse(0), {pt(x, y), pt(x + 15, y), pt(x + 15, y + 9), pt(x, y + 9)});
    case 3: return PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {pt(x + 8, y + 8), pt(x + 15, y + 8)});
    case 4: return PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {pt(x, y), pt(x + 9, y), pt(x, y + 9)});
    case 5:
      return PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 5, true),
                        {pt(x, y), pt(x + 9, y), pt(x + 15, y + 5), pt(x + 9, y + 9), pt(x, y + 9)});
    case 6: {
      auto* bezier = new CKVBezierShape(7);
      for (int k = 0; k < 7; ++k) bezier->SetShapePoint(k, pt(x + 2 * k, y + (k % 2) * 5));
      return PlaceShape(bezier);
    }
    default: return MakeMixedText(x, y);
  }
}

// The shapes of the scale benchmarks: lines, rectangles, circles, polygons of five vertices
// and one-line texts in turn, every other closed one filled, shape i in a 20-unit cell of a
// 1000-wide grid.
inline CKVShape* MakeScaleShape(int i) {
  const auto pt = [](int x, int y) { return LongPoint(Fixed(x), Fixed(y)); };
  const int x = (i % 1000) * 20, y = (i / 1000) * 20;
  CKVShape* shape = nullptr;
  switch (i % 5) {
    case 0: return PlaceShape(new CKVLineShape(pt(x, y), pt(x + 15, y + 10), 0));
    case 1:
      shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {pt(x, y), pt(x + 15, y), pt(x + 15, y + 9), pt(x, y + 9)});
      break;
    case 2: shape = PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {pt(x + 8, y + 8), pt(x + 15, y + 8)}); break;
    case 3:
      shape = PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 5, true),
                         {pt(x, y), pt(x + 9, y), pt(x + 15, y + 5), pt(x + 9, y + 9), pt(x, y + 9)});
      break;
    default: return MakeMixedText(x, y);
  }
  if ((i / 5) % 2 == 1) shape->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(255, 200, 0)));
  return shape;
}
