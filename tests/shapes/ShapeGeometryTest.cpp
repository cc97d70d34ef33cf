// The geometric defaults of the shape base class, on a shape of free points.

#include <gtest/gtest.h>

#include <memory>

#include "geometry/Mapper.h"
#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimStr.h"
#include "shapes/ResizeValues.h"
#include "shapes/TestShapes.h"
#include "support/GdiTestSupport.h"

namespace {

// Runs the base class's geometry on CPointShape, a shape of plain points that is open unless its
// second argument is true, and compares fixed-point results exactly. A test sets a pen, rotation
// or datum, calls an operation and then checks points, datum, rotation and extent separately,
// because operations treat them differently: Offset shifts the stored extent, Rotate and Scale
// leave it at the new bounds, and Flip does not touch it. A datum either follows an index, of a
// point or the centre, or is free. The last tests hit and draw handles and edges through a
// CMapper.
LongRect Rect(double l, double t, double r, double b) { return LongRect(Fixed(l), Fixed(t), Fixed(r), Fixed(b)); }

PenModel Pen(BYTE width, int border, BYTE marks = 0) {
  PenModel pen;
  pen.width = width;
  // The border position goes into the high half of flags, so 2 becomes 0x20. In these tests 0 is
  // inside, 1 centred and 2 outside.
  pen.flags = static_cast<BYTE>(border << 4);
  pen.endMarks = marks;
  return pen;
}

TEST(ShapeGeometry, PenWidthGrowsTheRectangleByTheOutsidePart) {
  struct Case {
    const char* name;
    BYTE width;
    int border;
    double grow;
  };
  // The part of the width lying outside moves each side: width 5 gives 5 when outside, 5 / 2 = 2.5
  // when centred and 0 when inside, so a centred pen turns 0..10 into -2.5..12.5. The width byte
  // is a code: 161 grows by 0.5, and 37 = 32 + 5 grows like 5.
  const Case cases[] = {
      {"inside adds nothing", 5, 0, 0.0},   {"outside, width 5", 5, 2, 5.0},  {"centred, width 5", 5, 1, 2.5},
      {"outside, 0.5 points", 161, 2, 0.5}, {"outside, 0.75 points", 193, 2, 0.75},
      {"outside, the thinnest width", 129, 2, 0.0}, {"high bits of a code ignored", 37, 2, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPointShape shape({Pt(0, 0), Pt(10, 10)}, true);
    shape.SetPenModelRaw(Pen(c.width, c.border));
    LongRect r = Rect(0, 0, 10, 10);
    shape.InflateByPenWidth(r);
    EXPECT_EQ(r, Rect(-c.grow, -c.grow, 10 + c.grow, 10 + c.grow));
  }
}

TEST(ShapeGeometry, OpenShapesGrowForTheirEndMarksClosedOnesDoNot) {
  CPointShape open({Pt(0, 0), Pt(100, 0)});
  // The high half of endMarks belongs to the last point, the low half to the first. A mark reaches
  // 5 left and above and 6 right and below its point, here (95, -5, 106, 6). Joined with the line
  // grown by half the pen width, 0.5, this gives (-0.5, -5, 106, 6).
  open.SetPenModelRaw(Pen(1, 1, 0x20));
  LongRect r = open.CalcExtent();
  open.InflateByPenWidth(r);
  EXPECT_EQ(r, Rect(-0.5, -5, 106, 6));

  open.SetPenModelRaw(Pen(1, 0, 0x02));
  r = open.CalcExtent();
  open.InflateByPenWidth(r);
  EXPECT_EQ(r, Rect(-5, -5, 100, 6));

  CPointShape closed({Pt(0, 0), Pt(100, 0)}, true);
  closed.SetPenModelRaw(Pen(1, 0, 0x22));
  r = closed.CalcExtent();
  closed.InflateByPenWidth(r);
  EXPECT_EQ(r, Rect(0, 0, 100, 0));
}

TEST(ShapeGeometry, ExtentIsTheBoundsOfThePoints) {
  CPointShape shape({Pt(3, -2), Pt(-1, 5), Pt(2, 2)});
  EXPECT_EQ(shape.CalcExtent(), Rect(-1, -2, 3, 5));
  CPointShape none;
  // Without points the bounds stay inverted, with left and top at the largest value and right and
  // bottom at its negative, so the left edge lies beyond the right one.
  EXPECT_EQ(none.CalcExtent(), LongRect::FromRaw(0x7FFFFFFF, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000001),
                                                static_cast<std::int32_t>(0x80000001)));
}

TEST(ShapeGeometry, CentrePointTruncatesTheAverage) {
  // One unit is 65536 raw: x is 2 * 65536 / 3 = 43690.67 and y is 21845.33, both cut off. The
  // average of -21845.33 in the next check becomes -21845, towards zero and not down.
  EXPECT_EQ(CPointShape({Pt(0, 0), Pt(1, 0), Pt(1, 1)}).GetCentrePoint(), LongPoint::FromRaw(43690, 21845));
  EXPECT_EQ(CPointShape({Pt(-1, 0), Pt(0, 0), Pt(0, 0)}).GetCentrePoint().x.Raw(), -21845);
  EXPECT_EQ(CPointShape().GetCentrePoint(), LongPoint());
}

TEST(ShapeGeometry, DatumFollowsItsIndex) {
  CPointShape shape({Pt(4, 4), Pt(8, 0), Pt(0, 8)});
  shape.SetDatumIndex(-1);  // asks for the default, like -3
  EXPECT_EQ(shape.GetDatumIndex(), 0);
  EXPECT_EQ(shape.GetDatum(), Pt(4, 4));
  shape.SetDatumIndex(2);
  EXPECT_EQ(shape.GetDatum(), Pt(0, 8));
  shape.SetDatumIndex(7);  // beyond the points: the default
  EXPECT_EQ(shape.GetDatumIndex(), 0);
  shape.SetDatumIndex(CKVShape::datumCentre);
  EXPECT_EQ(shape.GetDatum(), Pt(4, 4));
  EXPECT_EQ(shape.GetDatumIndex(), CKVShape::datumCentre);

  shape.SetDatum(Pt(6, 6));  // free, inside the extent: kept
  shape.RefreshDatum();
  EXPECT_EQ(shape.GetDatumIndex(), CKVShape::datumFree);
  shape.SetDatum(Pt(20, 6));  // free, outside: back to the default
  shape.RefreshDatum();
  EXPECT_EQ(shape.GetDatumIndex(), 0);
  EXPECT_EQ(shape.GetDatum(), Pt(4, 4));
}

TEST(ShapeGeometry, MirrorAndFlipLeaveAFreeDatum) {
  struct Case {
    const char* name;
    SHORT index;
    void (*apply)(CKVShape&);
    LongPoint datum;
    Fixed rotation;
  };
  // Mirroring about the y axis and flipping vertically turn 30 into 180 - 30 = 150, flipping
  // horizontally into 360 - 30 = 330. The indexed or centre datum is carried to its image and
  // becomes free: (10, 0) goes to (-10, 0).
  const Case cases[] = {
      {"mirror, indexed", 1, [](CKVShape& s) { s.Mirror(Pt(0, 0), Pt(0, 1)); }, Pt(-10, 0), Fixed(150)},
      {"mirror, centre", CKVShape::datumCentre, [](CKVShape& s) { s.Mirror(Pt(0, 0), Pt(0, 1)); }, Pt(-5, 5),
       Fixed(150)},
      {"flip vertically about the extent", 1, [](CKVShape& s) { s.Flip(true, nullptr); }, Pt(10, 10), Fixed(150)},
      {"flip horizontally about x = 1", CKVShape::datumCentre,
       [](CKVShape& s) {
         // Flip takes twice the position of the axis: with a sum of 2 the axis is x = 1, and the
         // centre's x goes to 2 - 5 = -3.
         const LongPoint sums = Pt(2, 0);
         s.Flip(false, &sums);
       },
       Pt(-3, 5), Fixed(330)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPointShape shape({Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)}, true);
    shape.SetRotation(Fixed(30));
    shape.SetDatumIndex(c.index);
    c.apply(shape);
    EXPECT_EQ(shape.GetDatumIndex(), CKVShape::datumFree);
    EXPECT_EQ(shape.GetDatum(), c.datum);
    EXPECT_EQ(shape.GetRotation(), c.rotation);
  }
}

TEST(ShapeGeometry, FlipKeepsTheCachedExtent) {
  CPointShape shape({Pt(0, 0), Pt(10, 4)});
  const LongPoint sums = Pt(40, 0);
  shape.Flip(false, &sums);
  EXPECT_EQ(shape.points[1], Pt(30, 4));
  // Point 1 went to 40 - 10 = 30, yet the extent still describes the old points. Code that needs
  // the new bounds after a flip has to calculate them.
  EXPECT_EQ(shape.GetExtent(), Rect(0, 0, 10, 4));
}

TEST(ShapeGeometry, ScaleRoundsTheFactorThenTheRatio) {
  CPointShape shape({LongPoint::FromRaw(5, -5), LongPoint::FromRaw(3, -3)});
  // Each step rounds by itself, halves away from zero: 5 * 0.5 = 2.5 becomes 3, then 3 * 3 / 2 =
  // 4.5 becomes 5. In a single step 3.75 would give 4.
  shape.Scale(LongRatio{3, 2}, 0.5);
  EXPECT_EQ(shape.points[0], LongPoint::FromRaw(5, -5));
  CPointShape halves({LongPoint::FromRaw(3, -3)});
  // A factor of 0.0 means no factor, not a collapse to zero: the ratio alone acts, and 3 / 2 = 1.5
  // becomes 2.
  halves.Scale(LongRatio{1, 2}, 0.0);
  EXPECT_EQ(halves.points[0], LongPoint::FromRaw(2, -2));
  EXPECT_EQ(halves.GetExtent(), LongRect::FromRaw(2, -2, 2, -2));
}

TEST(ShapeGeometry, ResizeOntoANegativeRectangleMirrorsAndTurnsTheRotation) {
  struct Case {
    const char* name;
    LongRect to;
    LongPoint first;
    Fixed rotation;
  };
  const Case cases[] = {
      {"negative width", Rect(20, 0, 0, 10), Pt(20, 0), Fixed(330)},
      {"negative height", Rect(0, 10, 20, 0), Pt(0, 10), Fixed(150)},
      {"positive, twice the size", Rect(0, 0, 20, 20), Pt(0, 0), Fixed(30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPointShape shape({Pt(0, 0), Pt(10, 10)});
    shape.SetRotation(Fixed(30));
    CKVShape* replacement = nullptr;
    shape.Resize(Rect(0, 0, 10, 10), c.to, replacement);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(shape.points[0], c.first);
    EXPECT_EQ(shape.GetRotation(), c.rotation);
  }
  CPointShape unrotated({Pt(0, 0)});
  CKVShape* replacement = nullptr;
  unrotated.Resize(Rect(0, 0, 10, 10), Rect(10, 0, 0, 10), replacement);
  EXPECT_EQ(unrotated.GetRotation(), Fixed());
}

TEST(ShapeGeometry, RotateTurnsPointsDatumAndRotation) {
  CPointShape shape({Pt(10, 0), Pt(20, 0)});
  shape.SetDatum(Pt(20, 0));
  shape.Rotate(Fixed(90), CKVShape::pivotPoint, LongPoint());
  EXPECT_EQ(shape.points[0], Pt(0, -10));
  EXPECT_EQ(shape.GetDatum(), Pt(0, -20));
  EXPECT_EQ(shape.GetRotation(), Fixed(90));
  EXPECT_EQ(shape.GetExtent(), Rect(0, -20, 0, -10));

  // pivotDatum ignores the point passed in, here (99, 99). Point 0 lies 10 from the datum in y
  // and, turned by -90, 10 from it in x. The rotation goes from 90 to 90 - 90 = 0.
  shape.Rotate(Fixed(-450), CKVShape::pivotDatum, Pt(99, 99));  // -90 about the datum
  EXPECT_EQ(shape.GetDatum(), Pt(0, -20));
  EXPECT_EQ(shape.points[0], Pt(-10, -20));
  EXPECT_EQ(shape.GetRotation(), Fixed());
}

TEST(ShapeGeometry, FindHandleAtTakesTheSquareLeftAndAboveInclusive) {
  CMapper mapper;
  CPointShape shape({Pt(50, 50), Pt(80, 80)});
  struct Case {
    POINT at;
    int handle;
  };
  // The square is half open: offsets of -5 to 4 from the handle hit, while -6 and 5 miss.
  const Case cases[] = {{{45, 50}, 0}, {{50, 45}, 0}, {{45, 45}, 0}, {{54, 54}, 0},
                        {{55, 50}, -1}, {{50, 55}, -1}, {{44, 50}, -1}, {{80, 80}, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(shape.FindHandleAt(c.at, &mapper), c.handle) << c.at.x << "," << c.at.y;
    EXPECT_EQ(shape.FindHandleAt2(c.at, &mapper), c.handle);
  }
  CPointShape same({Pt(10, 10), Pt(10, 10)});
  EXPECT_EQ(same.FindHandleAt(POINT{10, 10}, &mapper), 1);
  EXPECT_TRUE(HitHandleRect(POINT{0, 0}, POINT{-5, 4}));
  EXPECT_FALSE(HitHandleRect(POINT{0, 0}, POINT{4, 5}));
}

TEST(ShapeGeometry, SetPenModelMaskedRefusesEndMarksWhereTheyCannotBe) {
  PenModel pen = Pen(7, 2, 0x33);
  pen.color = 0x00FF0000;

  CPointShape closed({Pt(0, 0), Pt(10, 0), Pt(0, 10)}, true);
  const PenModel before = closed.GetPenModel();
  EXPECT_FALSE(closed.SetPenModelMasked(pen, 0x0C));
  EXPECT_EQ(closed.GetPenModel().endMarks, before.endMarks);
  EXPECT_EQ(closed.GetPenModel().width, before.width);

  // A false result does not mean that nothing changed: the closed shape refuses the end marks, but
  // the width, colour and border position named by the mask are still set.
  EXPECT_FALSE(closed.SetPenModelMasked(pen, 0xFF));
  EXPECT_EQ(closed.GetPenModel().endMarks, 0);
  EXPECT_EQ(closed.GetPenModel().width, 7);
  EXPECT_EQ(closed.GetPenModel().color, 0x00FF0000u);
  EXPECT_EQ(closed.GetPenModel().GetBorderPosition(), 2);

  CPointShape open({Pt(0, 0), Pt(10, 0)});
  open.SetExtent(LongRect());
  EXPECT_TRUE(open.SetPenModelMasked(pen, 0x0C));
  EXPECT_EQ(open.GetPenModel().endMarks, 0x33);
  EXPECT_EQ(open.GetExtent(), Rect(0, 0, 10, 0));  // recomputed

  class CDimension : public CKVAssocDim {};
  CDimension dimension;
  EXPECT_FALSE(dimension.SetPenModelMasked(pen, 0x04));
}

TEST(ShapeGeometry, OffsetAndMoveDatumToCarryTheExtentAndTheLabel) {
  CPointShape shape({Pt(0, 0), Pt(10, 10)});
  shape.SetDatumIndex(1);
  shape.SetExtent(Rect(-1, -1, 11, 11));  // kept, not recomputed
  shape.Offset(Pt(5, -5));
  EXPECT_EQ(shape.points[0], Pt(5, -5));
  EXPECT_EQ(shape.GetDatum(), Pt(15, 5));
  // This is (-1, -1, 11, 11) moved by (5, -5). A recomputed extent would be the bounds of the
  // points, (5, -5, 15, 5).
  EXPECT_EQ(shape.GetExtent(), Rect(4, -6, 16, 6));

  auto* label = new CKVArea(true, nullptr);
  label->SetDatum(Pt(1, 1));
  shape.SetAreaLabel(label);
  shape.MoveDatumTo(Pt(0, 0));
  EXPECT_EQ(shape.points[1], Pt(0, 0));
  EXPECT_EQ(label->GetDatum(), Pt(-14, -4));
  label->m_bAttached = false;  // a label that is not attached stays
  shape.MoveDatumTo(Pt(10, 0));
  EXPECT_EQ(label->GetDatum(), Pt(-14, -4));
  shape.DestroyAreaLabel();
}

TEST(ShapeGeometry, EditCoordinatesMoveTheDatum) {
  CPointShape shape({Pt(0, 0), Pt(10, 10)});
  ResizeValues values;
  shape.GetResizeValues(values, -1);
  EXPECT_EQ(values.values[ResizeValues::kDatumX].length, Fixed(0));
  values.values[ResizeValues::kDatumX].length = Fixed(3);
  values.values[ResizeValues::kDatumY].length = Fixed(4);
  // Writing the datum fields moves the whole shape by the difference from the old datum, here (3,
  // 4).
  shape.SetResizeValues(values, 0);
  EXPECT_EQ(shape.points[1], Pt(13, 14));
  EXPECT_EQ(shape.GetExtent(), Rect(3, 4, 13, 14));
  EXPECT_EQ(shape.GetDatum(), Pt(3, 4));
  EXPECT_EQ(shape.GetResizeFieldTable(), nullptr);
}

TEST(ShapeGeometry, PointQueriesAndEdgesUseTheShapePoints) {
  CMapper mapper;
  CPointShape shape({Pt(0, 0), Pt(40, 0), Pt(40, 40)});
  EXPECT_EQ(shape.FindShapePoint(Pt(40, 0)), 1);
  EXPECT_EQ(shape.FindShapePoint(Pt(1, 0)), -1);
  LongPoint found;
  // Points 1 and 2 both lie on the right edge, x = 40, which counts as inside. The first of them
  // is returned.
  EXPECT_EQ(shape.FindShapePointInRect(found, Rect(30, -1, 40, 50), 0), 1);
  EXPECT_EQ(found, Pt(40, 0));
  EXPECT_EQ(shape.FindShapePointInRect(found, Rect(1, 1, 2, 2), 0), -1);
  EXPECT_EQ(shape.GetLastShapePoint(), Pt(40, 40));

  std::unique_ptr<CEdge> edge(shape.FindEdgeAt(POINT{40, 20}, &mapper));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->m_ptStart, Pt(40, 0));
  // (20, 20) lies exactly on the line from the last point back to the first. The shape is open, so
  // it has no such edge.
  EXPECT_EQ(shape.FindEdgeAt(POINT{20, 20}, &mapper), nullptr);
  EXPECT_EQ(CKVShape().FindEdgeAt(POINT{0, 0}, &mapper), nullptr);
}

TEST(ShapeGeometry, DrawHandlesMarksEveryHandleInTheLockedStyle) {
  CMapper mapper;
  CPointShape shape({Pt(10, 10), Pt(30, 30)});
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    DibCanvas canvas(40, 40);
    canvas.Fill(0xFFFFFF);
    CDrawContext dc(&canvas.dc, &mapper, nullptr, nullptr);
    shape.SetLocked(locked);
    shape.DrawHandles(&dc);
    const int changed = 40 * 40 - canvas.Count(0xFFFFFF);
    if (locked)
      EXPECT_NEAR(changed, 25, 1);  // every other pixel of each 5 x 5 square
    else
      EXPECT_EQ(changed, 50);
    // The locked pattern may skip the handle's own pixel, so one changed pixel among two
    // neighbours is enough.
    EXPECT_NE(canvas.At(10, 10) == 0xFFFFFF && canvas.At(11, 10) == 0xFFFFFF, true);
    EXPECT_EQ(canvas.At(20, 20), 0xFFFFFFu);
  }
}

}  // namespace
