// Shape records written by the shapes and read back by the layer-section reader, in both
// binary formats: record lengths, the fields each record carries, what the reader makes of
// them, the blocks behind the records, and sections the reader must refuse.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileformatsTestSupport.h"
#include "document/DocMapper.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ShapeRecordReader.h"
#include "geometry/Angles.h"
#include "platform/files/MemFile.h"
#include "render/ParallelAttr.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVGroupShape.h"
#include "shapes/ArcEdge.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVText.h"
#include "support/BigEndianBytes.h"
#include "support/ExceptionCause.h"
#include "support/FakeRenderDocument.h"
#include "support/GdiTestSupport.h"
#include "support/LayerSectionFixture.h"
#include "support/PlacedShape.h"

namespace {

using Bytes = std::vector<BYTE>;

LongRect Box(int l, int t, int r, int b) { return LongRect(Fixed(l), Fixed(t), Fixed(r), Fixed(b)); }

// Corners run round the box from (10, 20), 40 wide and 20 high. Tests that rotate it or compare
// extents rely on these numbers.
CKVRectangle* Rectangle() { return PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(10, 20), Pt(50, 20), Pt(50, 40), Pt(10, 40)}); }

CKVLineShape* Line(int x0, int y0, int x1, int y1) { return PlaceShape(new CKVLineShape(Pt(x0, y0), Pt(x1, y1), 0)); }

// A line from (0, 0) to (20, 0), then a quarter circle about (20, 10) up to (30, 10).
CKVMetaPolyShape* LineAndArc() {
  CEdgeList edges;
  edges.AddTail(new CEdge(Pt(0, 0), Pt(20, 0)));
  // The arguments that matter to the tests are the centre, the radii, and the ends (20, 0) and
  // (30, 10). The start equals the end of the line edge before it, so the two edges form one open
  // run from (0, 0) to (30, 10).
  edges.AddTail(new CArcEdge(Pt(20, 10), Pt(10, 10), Pt(20, 0), Pt(30, 10), 2, Fixed()));
  auto* outline = new CKVMetaPolyShape(edges);
  edges.RemoveAll();
  return PlaceShape(outline);
}

// Builds a run's style. The face and size are the same for every run, so a test tells runs apart
// by charset, colour or weight alone. The negative height is GDI's way of giving the character
// height instead of the cell height, and the face name fits the 32 characters of lfFaceName with
// its terminator.
CStyledTextStyle TextStyle(BYTE charset, COLORREF colour = RGB(0, 0, 0), LONG weight = FW_NORMAL) {
  CStyledTextStyle style;
  style.color = colour;
  style.font.lfHeight = -16;
  style.font.lfWeight = weight;
  style.font.lfCharSet = charset;
  std::strcpy(style.font.lfFaceName, "MS PGothic");
  return style;
}

// Appends the characters byte by byte, each with the style of its run, so a run's length is its
// byte count. An empty list of runs gives a text without characters, still placed in the fixed box
// from (10, 10) to (110, 50).
CKVText* Text(const std::vector<std::pair<std::string, CStyledTextStyle>>& runs) {
  auto* text = new CKVText(CKVText::boxFixed);
  for (const auto& [chars, style] : runs)
    for (char c : chars) text->GetStyledText().AppendChar(static_cast<BYTE>(c), style);
  return PlaceShape(text, {Pt(10, 10), Pt(110, 10), Pt(110, 50), Pt(10, 50)});
}

// A section is a 4-byte count and then the records, each behind a 2-byte length word that does not
// count itself; a record's blocks follow it directly. Numbers are big-endian. Output() is used
// here as the bare records, so offsets into it begin with 2, while offsets into Section() begin
// with 4 + 2.
struct ShapeRecordReadTest : LayerSectionFixture {
  // The palette is fixed before any shape is written, so writer and reader work against the same
  // document colours.
  ShapeRecordReadTest() { document.SetPalette({RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0)}); }
  // Where the class data of a fillable shape, and that of a shape without a fill, begin.
  std::size_t F() const { return Native() ? 4 : 0; }
  // The native format widens the common header by 2 bytes and the data of fillable shapes by 4 in
  // total: a line record grows from 62 to 64 bytes, a rectangle's from 84 to 88. Tests state
  // offsets as they are in the .kvd format and add F() or H(). A double-line polygon needs both,
  // going from 178 to 184.
  std::size_t H() const { return Native() ? 2 : 0; }

  // Reads a section as the document reader would, with the writer's fonts and images.
  void Read(const Bytes& section, bool fontCharsets = true) {
    // The reader gets no file of its own; the bytes are passed to ReadLayerSection directly.
    // Whatever a record refers to by number, such as a font or an image, therefore has to be put
    // into the reader by hand first.
    CMacDocFileConverter reader(GetParam(), nullptr, &document);
    for (INT_PTR i = 0; i < writer.m_fontTableNames.GetSize(); ++i) {
      // Font numbers in the records start at 1 while the writer's arrays start at 0, hence the i +
      // 1. Without that shift each run would come back with its neighbour's font.
      reader.m_fontNames.SetAt(static_cast<SHORT>(i + 1), writer.m_fontTableNames[i]);
      // Leaving the charsets out makes the block behind a text record the one place the reader can
      // still get them from.
      if (fontCharsets) reader.m_fontCharsets.SetAt(static_cast<SHORT>(i + 1), writer.m_fontTableCharsets[i]);
    }
    reader.m_images = writer.m_images;
    // Shapes are added to the fixture's layer and a refusal leaves as an exception. A test that
    // reads more than once has to empty the layer in between or account for what is there.
    ReadLayerSection(reader, section.data(), section.size(), layer);
  }
  void RoundTrip() { Read(Section()); }
  template <class Shape>
  Shape* Shape0(int index = 0) {
    // Index 0 is the frontmost shape, which is the record written last, so a test that writes
    // several shapes finds them in reverse order.
    return ReadShape<Shape>(index);
  }
};

// Runs each TEST_P once per format; the suffix in the test name shows which one failed.
INSTANTIATE_TEST_SUITE_P(Formats, ShapeRecordReadTest, ::testing::Values(MacFormat::kvd, MacFormat::v55),
                         [](const auto& info) { return info.param == MacFormat::v55 ? "v55" : "kvd"; });

// ---- lengths

TEST_P(ShapeRecordReadTest, EveryKindHasItsRecordLength) {
  ParallelAttr band(FillModel::kindColor);
  struct Case {
    const char* name;
    std::function<CKVShape*()> make;
    unsigned kvd, v55;
    // The record measured comes after this many records of the kind's members.
    std::size_t after = 0;
  };
  // Lengths that depend on points follow from 10 bytes a point, a flag word and two 4-byte
  // coordinates. In the .kvd format a polygon of 3 is 48 + 3 * 10 = 78 and a Bezier of 7 is 48 + 7
  // * 10 = 118.
  const Case cases[] = {
      {"line", [] { return Line(0, 0, 10, 10); }, 62, 64},
      {"rectangle", [] { return Rectangle(); }, 84, 88},
      {"rounded", [] { return PlaceShape(new CKVRndRectangle(0), {Pt(0, 0), Pt(9, 0), Pt(9, 9), Pt(0, 9)}); }, 96, 100},
      {"ellipse", [] { return PlaceShape(new CKVEllipse(0), {Pt(0, 0), Pt(9, 0), Pt(9, 9), Pt(0, 9)}); }, 64, 68},
      {"circle", [] { return PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {Pt(0, 0), Pt(9, 0)}); }, 90, 94},
      {"arc", [] { return PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {Pt(0, 0), Pt(9, 0), Pt(0, 9)}); }, 98, 102},
      {"elliptical arc",
       [] { return PlaceShape(new CKVArcShape(CKVArcShape::methodElliptical), {Pt(0, 0), Pt(9, 0), Pt(0, 5), Pt(9, 5)}); },
       102, 106},
      {"polygon of 3",
       [] { return PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 3, true), {Pt(0, 0), Pt(9, 0), Pt(0, 9)}); },
       78, 82},
      {"Bezier of 7", [] { return PlaceShape(new CKVBezierShape(7)); }, 118, 122},
      {"double line", [&] { return PlaceShape(new CKVParallelLine(Pt(0, 0), Pt(50, 0), band)); }, 112, 116},
      {"double-line polygon of 4",
       [&] { return PlaceShape(new CKVParallelPolygon(4, true, band), {Pt(0, 0), Pt(50, 0), Pt(50, 50), Pt(0, 50)}); }, 178,
       184},
      {"text", [] { return Text({{"ab", TextStyle(0)}}); }, 100, 104},
      {"bitmap", [] { return PlaceShape(new CKVBitmap(RECT{0, 0, 4, 4}, Box(0, 0, 8, 8), MakeSection32(4, 4))); }, 94, 98},
      {"group of 2",
       [] {
         // The members are line shapes because their record length is known, which is what lets
         // the loop below step over them to the group's own record.
         CObList members;
         members.AddTail(Line(0, 0, 5, 5));
         members.AddTail(Line(5, 5, 9, 0));
         return PlaceShape(new CKVGroupShape(members));
       },
       50, 52, 2},
      {"meta polygon of 2 edges", [] { return LineAndArc(); }, 68, 72},
  };
  for (const Case& c : cases) {
    // Drops the previous case's bytes, so that the record under test is again found from offset 0.
    file.SetLength(0);
    Write(c.make());
    const Bytes out = Output();
    // Skips the member records, each a length word and a line record. For the group of 2 that is 2
    // * 64 = 128 in the .kvd format and 2 * 66 = 132 in the native one; for the other cases it is
    // 0.
    const std::size_t at = c.after * (2 + 62 + H());
    // Stops before the length word is read if the writer produced too little, since reading past
    // the vector would be undefined.
    ASSERT_GT(out.size(), at + 2) << c.name;
    EXPECT_EQ(Big16At(out, at), Native() ? c.v55 : c.kvd) << c.name;
  }
}

// ---- the simple shapes

TEST_P(ShapeRecordReadTest, ARotatedRectangleKeepsItsCorners) {
  CKVRectangle* rectangle = Rectangle();
  rectangle->Rotate(Fixed(30), CKVShape::pivotPoint, Pt(10, 20));
  LongPoint corners[4];
  // The corners are compared for exact equality further down. That holds because the record
  // carries the turned corners themselves; the rounded rectangle and the ellipse, which are turned
  // back and forth, can be compared only within a tolerance.
  for (int i = 0; i < 4; ++i) corners[i] = rectangle->GetShapePoint(i);
  // The raw fill value has to survive bit for bit in both formats, including its high byte.
  rectangle->SetFillModelRaw(FillModel(FillModel::kindColor, 0x1000002));
  Write(rectangle);
  RoundTrip();
  auto* back = Shape0<CKVRectangle>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetRotation(), rectangle->GetRotation());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back->GetShapePoint(i), corners[i]) << i;
  EXPECT_EQ(back->GetFillModel().value, 0x1000002u);
  EXPECT_EQ(back->GetExtent(), rectangle->GetExtent());
}

TEST_P(ShapeRecordReadTest, ARotatedRoundedRectangleStoresItsUnrotatedCorners) {
  auto* rounded = PlaceShape(new CKVRndRectangle(CKVRndRectangle::cornersCircular), {Pt(0, 0), Pt(40, 0), Pt(40, 20), Pt(0, 20)});
  // The record holds the diameter and not the radius, so the 4 set here is stored as 8 and halved
  // again on reading.
  rounded->SetCornerRadii(Pt(4, 4));
  rounded->Rotate(Fixed(30), CKVShape::pivotPoint, Pt(20, 10));
  Write(rounded);
  const Bytes out = Output();
  // Corner 1 unturned about the centre is (40, 0) again: y then x.
  const std::size_t corner1 = 2 + 44 + F() + 10 + 2;
  // The offset passes the length word, 44 bytes of header, the first 10-byte point and the flag
  // word of the second. The cast to a signed type matters: turning the corner back can leave it a
  // few raw units below zero, which as an unsigned number would come out near 65536 instead of
  // near 0.
  EXPECT_NEAR(static_cast<std::int32_t>(Big32At(out, corner1)) / 65536.0, 0.0, 0.01);
  EXPECT_NEAR(static_cast<std::int32_t>(Big32At(out, corner1 + 4)) / 65536.0, 40.0, 0.01);
  EXPECT_EQ(out[2 + 84 + F()], 2);                 // circular corners
  EXPECT_EQ(Big32At(out, 2 + 88 + F() + 4), 8u << 16);  // the diameter
  RoundTrip();
  auto* back = Shape0<CKVRndRectangle>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetRotation(), Fixed(30));
  EXPECT_EQ(back->GetCornerRadii(), Pt(4, 4));
  // The reader turns the stored corners by the rotation again, so rounding occurs twice. The
  // tolerance of 0.01 is about 655 raw units of 1/65536.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(back->GetShapePoint(i).x.ToDouble(), rounded->GetShapePoint(i).x.ToDouble(), 0.01) << i;
    EXPECT_NEAR(back->GetShapePoint(i).y.ToDouble(), rounded->GetShapePoint(i).y.ToDouble(), 0.01) << i;
  }
}

TEST_P(ShapeRecordReadTest, ACentreAndRadiusCircleIsMacMethodZero) {
  Write(PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {Pt(30, 40), Pt(50, 40)}));
  const Bytes out = Output();
  EXPECT_EQ(out[2 + 44 + F()], 0);
  EXPECT_EQ(Big32At(out, 2 + 48 + F()), 40u << 16);  // the centre, y first
  EXPECT_EQ(Big32At(out, 2 + 52 + F()), 30u << 16);
  // The second point starts at offset 62 with its y, so its x is 4 bytes further on. It is the
  // point on the circumference, 50 in 16.16 form.
  EXPECT_EQ(Big32At(out, 2 + 62 + F() + 4), 50u << 16);
  RoundTrip();
  auto* back = Shape0<CKVCircle>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetShapePoint(0), Pt(30, 40));
  EXPECT_EQ(back->GetShapePoint(1), Pt(50, 40));
  EXPECT_EQ(back->GetCentre(), Pt(30, 40));
}

TEST_P(ShapeRecordReadTest, ArcsKeepTheirDirectionAndEllipticalOnesTurnRound) {
  // The three arcs differ in method, and the first and last are set clockwise, so a reader that
  // ignored the stored direction or fell back on one method would be noticed.
  auto* arc = PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {Pt(0, 0), Pt(10, 0), Pt(0, 10)});
  arc->SetDirection(CKVArcShape::directionClockwise);
  auto* three = PlaceShape(new CKVArcShape(CKVArcShape::methodThreePoints), {Pt(10, 0), Pt(0, 10), Pt(-10, 0)});
  auto* elliptical =
      PlaceShape(new CKVArcShape(CKVArcShape::methodElliptical), {Pt(0, 0), Pt(20, 0), Pt(0, 10), Pt(20, 10)});
  elliptical->SetDirection(CKVArcShape::directionClockwise);
  Write(arc);
  Write(three);
  Write(elliptical);
  RoundTrip();
  ASSERT_EQ(layer.m_shapes.GetSize(), 3);
  // The elliptical arc was written last and so comes first here.
  auto* backElliptical = Shape0<CKVArcShape>(0);
  auto* backThree = Shape0<CKVArcShape>(1);
  auto* backArc = Shape0<CKVArcShape>(2);
  EXPECT_EQ(backArc->GetMethod(), CKVArcShape::methodRadius);
  EXPECT_EQ(backArc->GetDirection(), CKVArcShape::directionClockwise);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(backArc->GetShapePoint(i), arc->GetShapePoint(i)) << i;
  EXPECT_EQ(backThree->GetMethod(), CKVArcShape::methodThreePoints);
  EXPECT_EQ(backThree->GetDirection(), three->GetDirection());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(backThree->GetShapePoint(i), three->GetShapePoint(i)) << i;
  // The same arc from its other end.
  EXPECT_EQ(backElliptical->GetMethod(), CKVArcShape::methodElliptical);
  // The arc was written clockwise from (20, 0) to (0, 10). Swapping those two points and the
  // direction together describes the same curve; changing one without the other would give a
  // different part of the ellipse. Point 3 takes no part in the swap.
  EXPECT_EQ(backElliptical->GetDirection(), CKVArcShape::directionCounterClockwise);
  EXPECT_EQ(backElliptical->GetShapePoint(1), Pt(0, 10));
  EXPECT_EQ(backElliptical->GetShapePoint(2), Pt(20, 0));
  EXPECT_EQ(backElliptical->GetShapePoint(3), Pt(20, 10));
}

TEST_P(ShapeRecordReadTest, LinesAndEllipsesComeBack) {
  auto* line = new CKVLineShape(Pt(1, 2), Pt(30, 40), 1);
  Write(PlaceShape(line));
  // Written after the line, the ellipse is read back at index 0 and the line at index 1.
  auto* ellipse = PlaceShape(new CKVEllipse(1), {Pt(0, 0), Pt(40, 0), Pt(40, 20), Pt(0, 20)});
  ellipse->Rotate(Fixed(45), CKVShape::pivotPoint, Pt(20, 10));
  Write(ellipse);
  RoundTrip();
  auto* backLine = Shape0<CKVLineShape>(1);
  ASSERT_TRUE(backLine);
  EXPECT_EQ(backLine->GetShapePoint(0), Pt(1, 2));
  EXPECT_EQ(backLine->GetShapePoint(1), Pt(30, 40));
  auto* backEllipse = Shape0<CKVEllipse>(0);
  ASSERT_TRUE(backEllipse);
  EXPECT_EQ(backEllipse->GetRotation(), Fixed(45));
  // The rotation is stored as a number and comes back exactly, but the corners are calculated from
  // it and match only to within rounding.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(backEllipse->GetShapePoint(i).x.ToDouble(), ellipse->GetShapePoint(i).x.ToDouble(), 0.01) << i;
    EXPECT_NEAR(backEllipse->GetShapePoint(i).y.ToDouble(), ellipse->GetShapePoint(i).y.ToDouble(), 0.01) << i;
  }
}

// ---- point lists

TEST_P(ShapeRecordReadTest, CurvesStoreTheirSegmentsAndReadBackTheirVertices) {
  // Two vertices and an open curve make a single segment, the smallest case: 48 bytes plus 4 chain
  // points of 10 bytes gives the 88 expected below.
  auto* cubic = PlaceShape(new CKVCubicShape(2, false), {Pt(0, 0), Pt(30, 10)});
  auto* closedSpline = PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindSpline, 5, true),
                                  {Pt(0, 0), Pt(40, 0), Pt(50, 30), Pt(20, 50), Pt(-10, 30)});
  auto* openSpline = PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindSpline, 5, false),
                                {Pt(0, 0), Pt(40, 0), Pt(50, 30), Pt(20, 50), Pt(-10, 30)});
  auto* bezier = new CKVBezierShape(7);
  // The points zigzag between y = 0 and y = 10, so a pair read in the wrong order would not go
  // unnoticed.
  for (int i = 0; i < 7; ++i) bezier->SetShapePoint(i, Pt(10 * i, i % 2 ? 10 : 0));
  PlaceShape(bezier);
  for (CKVShape* shape : std::initializer_list<CKVShape*>{cubic, closedSpline, openSpline, bezier}) Write(shape);
  const Bytes out = Output();
  // Record starts add up from the lengths before them. The open spline has 3 segments, so 3 * 3 +
  // 1 = 10 outline points and then its 5 vertices: 48 + 100 + 50 = 198 bytes, written here as 58 +
  // 90 + 50.
  const std::size_t cubicAt = 0, splineAt = cubicAt + 2 + 88 + F(), openAt = splineAt + 2 + 258 + F(),
                    bezierAt = openAt + 2 + 58 + 90 + 50 + F();
  EXPECT_EQ(Big16At(out, cubicAt), 88 + F());        // S 1: 4 chain points
  EXPECT_EQ(Big16At(out, cubicAt + 2 + 46 + F()), 1u);
  // The closed spline of 5 vertices has 5 segments, so 3 * 5 + 1 = 16 outline points: 48 + 160 +
  // 50 = 258.
  EXPECT_EQ(Big16At(out, splineAt), 258 + F());      // S 5: 16 outline points, 5 vertices
  EXPECT_EQ(Big16At(out, splineAt + 2 + 46 + F()), 5u);
  // An open spline has two segments fewer than vertices, 5 - 2 = 3, whereas the closed one has as
  // many as vertices.
  EXPECT_EQ(Big16At(out, openAt + 2 + 46 + F()), 3u);
  // Seven Bezier points are two segments that share the middle point: (7 - 1) / 3 = 2.
  EXPECT_EQ(Big16At(out, bezierAt + 2 + 46 + F()), 2u);
  RoundTrip();
  ASSERT_EQ(layer.m_shapes.GetSize(), 4);
  // Listed backwards, because the layer holds the last record first.
  const CKVShape* originals[] = {bezier, openSpline, closedSpline, cubic};
  for (int k = 0; k < 4; ++k) {
    const CKVShape* back = layer.m_shapes[k];
    EXPECT_EQ(back->GetRuntimeClass(), originals[k]->GetRuntimeClass()) << k;
    ASSERT_EQ(back->GetNumShapePoints(), originals[k]->GetNumShapePoints()) << k;
    for (int i = 0; i < back->GetNumShapePoints(); ++i) EXPECT_EQ(back->GetShapePoint(i), originals[k]->GetShapePoint(i));
    EXPECT_EQ(back->IsClosed(), originals[k]->IsClosed()) << k;
  }
  // The runtime class is the same for plain polygons and splines, so the kind has to be checked
  // separately.
  EXPECT_EQ(static_cast<const CKVPolygonShape*>(layer.m_shapes[1])->GetPolygonKind(), CKVPolygonShape::kindSpline);
}

TEST_P(ShapeRecordReadTest, DoubleLinesComeBackWithTheirBand) {
  // One band is given to both shapes, so the loop at the end can hold the line and the polygon to
  // the same values.
  ParallelAttr band(FillModel::kindColor);
  band.width = Fixed(6);
  band.alignment = ParallelAttr::alignLeft;
  band.endCaps = ParallelAttr::capEnd;
  band.joints = 1;
  Write(PlaceShape(new CKVParallelPolygon(4, true, band), {Pt(0, 0), Pt(50, 0), Pt(50, 50), Pt(0, 50)}));
  Write(PlaceShape(new CKVParallelLine(Pt(0, 0), Pt(80, 0), band)));
  const Bytes out = Output();
  // 12 flagged points: the vertices, then the two bounding lines flagged 0x90.
  const std::size_t points = 2 + 58 + F() + H();
  EXPECT_EQ(out[points + 1], 0x81);
  // A point takes 10 bytes, so offset 40 is the fifth point, the first after the 4 vertices, and
  // offset 110 is the twelfth and last. The + 1 picks the low byte of the flag word.
  EXPECT_EQ(out[points + 40 + 1], 0x90);
  EXPECT_EQ(out[points + 110 + 1], 0x90);
  // Twelve points of 10 bytes have to end exactly where the record does, which shows that nothing
  // follows them.
  EXPECT_EQ(points + 120, 2 + Big16At(out, 0));
  RoundTrip();
  auto* line = Shape0<CKVParallelLine>(0);
  auto* polygon = Shape0<CKVParallelPolygon>(1);
  ASSERT_TRUE(line && polygon);
  EXPECT_EQ(line->GetShapePoint(1), Pt(80, 0));
  ASSERT_EQ(polygon->GetNumShapePoints(), 4);
  EXPECT_EQ(polygon->GetShapePoint(2), Pt(50, 50));
  EXPECT_TRUE(polygon->IsClosed());
  for (const ParallelAttr* attr : {&line->GetParallelAttr(), &polygon->GetParallelAttr()}) {
    EXPECT_EQ(attr->width, Fixed(6));
    EXPECT_EQ(attr->alignment, ParallelAttr::alignLeft);
    EXPECT_EQ(attr->endCaps, ParallelAttr::capEnd);
    EXPECT_EQ(attr->joints, 1);
  }
}

// ---- the common header and the blocks

TEST_P(ShapeRecordReadTest, HeaderFieldsComeBack) {
  CKVRectangle* locked = Rectangle();
  locked->SetLocked(true);
  PenModel pen;
  pen.width = 3;
  pen.flags = PenModel::roundEndBit | 2;
  pen.color = 0x1000003;
  // Half opacity tells a stored value from a default: the .kvd format has no room for it and the
  // pen comes back fully opaque.
  pen.opacity = 128;
  locked->SetPenModelRaw(pen);
  CKVRectangle* free = Rectangle();
  // Setting a datum point by hand switches the shape to the free datum, and this has to be
  // restored along with the coordinates.
  free->SetDatum(Pt(12, 34));
  Write(locked);
  Write(free);
  const Bytes out = Output();
  // Both bits of the mask must be set for the locked shape, so the test compares with the whole
  // mask and not merely with nonzero.
  EXPECT_EQ(Big16At(out, 2 + 34 + H()) & 0x0408, 0x0408u);
  RoundTrip();
  ASSERT_EQ(layer.m_shapes.GetSize(), 2);
  // The last record is frontmost.
  EXPECT_EQ(layer.m_shapes[0]->GetDatum(), Pt(12, 34));
  EXPECT_EQ(layer.m_shapes[0]->GetDatumIndex(), CKVShape::datumFree);
  EXPECT_FALSE(layer.m_shapes[0]->IsLocked());
  const CKVShape* back = layer.m_shapes[1];
  EXPECT_TRUE(back->IsLocked());
  EXPECT_EQ(back->GetPenModel().width, 3);
  EXPECT_EQ(back->GetPenModel().flags, PenModel::roundEndBit | 2);
  EXPECT_EQ(back->GetPenModel().color, 0x1000003u);
  EXPECT_EQ(back->GetPenModel().opacity, Native() ? 128 : 255);
}

TEST_P(ShapeRecordReadTest, InformationStrings) {
  CKVRectangle* named = Rectangle();
  // The first string is longer than the 30 characters a field can hold. Two fields are empty to
  // show that they still take up space. The escape \xC4 ends before the t, which is not a
  // hexadecimal digit.
  named->SetInfoFields(CString(std::string(40, 'n').c_str()), "", "\xC4t", "", "last");
  Write(named);
  Write(Rectangle());
  const Bytes out = Output();
  // The strings lie directly behind the rectangle's record, with a length word of their own. Each
  // string is a length byte and its characters, padded to an even size: "last" takes 1 + 4 = 5
  // bytes and is stored in 6, an empty string takes 2.
  const std::size_t block = 2 + 84 + F();
  // 4 + (30 + 2) + 2 + (2 + 2) + 2 + (4 + 2)
  ASSERT_EQ(Big16At(out, block), 50u);
  // The 40 characters were cut to 30, and the length byte says so.
  EXPECT_EQ(out[block + 6], 30);
  // Both formats write Mac Roman.
  EXPECT_EQ(out[block + 6 + 32 + 2 + 1], 0x80);
  // The second rectangle has no strings: no flag, no block.
  const std::size_t second = block + 2 + 50;
  EXPECT_EQ(Big32At(out, second + 2 + 36 + H()), 0u);
  EXPECT_EQ(out.size(), second + 2 + 84 + F());
  RoundTrip();
  ASSERT_EQ(layer.m_shapes.GetSize(), 2);
  const CKVShape* back = layer.m_shapes[1];
  // The cut is permanent: what comes back is the 30 characters stored, not the 40 that were set.
  EXPECT_EQ(back->GetInfoField(0), CString(std::string(30, 'n').c_str()));
  // Read back as written.
  EXPECT_EQ(back->GetInfoField(2), CString("\xC4t"));
  EXPECT_EQ(back->GetInfoField(4), CString("last"));
}

TEST_P(ShapeRecordReadTest, UnknownTypesArePassedOverWithTheirBlocks) {
  for (WORD type : {WORD{2}, WORD{0x8040}}) {
    file.SetLength(0);
    // The count of records goes back to 0 together with the file, since it heads the section; a
    // stale count would promise records that are not there.
    count = 0;
    layer.DeleteContents();
    CKVRectangle* named = Rectangle();
    // The strings give the record a block behind it. If the reader skipped the record but not the
    // block, it would take the block for the next record and the line would be lost.
    named->SetInfoFields("a", "b", "c", "d", "e");
    Write(named);
    Write(Line(1, 2, 3, 4));
    Bytes section = Section();
    // The type word is at offset 4 of the record, after the section's count and the record's
    // length word, high byte first.
    section[4 + 2 + 4] = static_cast<BYTE>(type >> 8);
    section[4 + 2 + 5] = static_cast<BYTE>(type);
    Read(section);
    ASSERT_EQ(layer.m_shapes.GetSize(), 1) << type;
    EXPECT_TRUE(layer.m_shapes[0]->IsKindOf(RUNTIME_CLASS(CKVLineShape))) << type;
  }
}

TEST_P(ShapeRecordReadTest, RecordsWithoutAShapeArePassedOver) {
  struct Case {
    const char* name;
    std::function<CKVShape*()> make;
    // Offsets are those of the .kvd format; F() is added where the byte is written, because the
    // shapes used here are all fillable.
    std::size_t at;  // the class-data byte spoilt, at its ".kvd" offset
    BYTE value;
  };
  const Case cases[] = {
      {"a circle of method 7", [] { return PlaceShape(new CKVCircle(CKVCircle::methodDiameter), {Pt(0, 0), Pt(9, 0)}); }, 44, 7},
      {"an arc of method 5", [] { return PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {Pt(0, 0), Pt(9, 0), Pt(0, 9)}); }, 44, 5},
      {"rounded corners of kind 9",
       [] { return PlaceShape(new CKVRndRectangle(0), {Pt(0, 0), Pt(9, 0), Pt(9, 9), Pt(0, 9)}); }, 84, 9},
      {"a polygon of 1 vertex",
       [] { return PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 3, true), {Pt(0, 0), Pt(9, 0), Pt(0, 9)}); }, 47, 1},
  };
  for (const Case& c : cases) {
    file.SetLength(0);
    count = 0;
    layer.DeleteContents();
    Write(c.make());
    Write(Line(1, 2, 3, 4));
    Bytes section = Section();
    // The altered record keeps its length and still fits it, so the reader can step over it and go
    // on. That separates these cases from the damaged sections further down, which are refused as
    // a whole.
    section[4 + 2 + c.at + F()] = c.value;
    Read(section);
    ASSERT_EQ(layer.m_shapes.GetSize(), 1) << c.name;
    EXPECT_TRUE(layer.m_shapes[0]->IsKindOf(RUNTIME_CLASS(CKVLineShape))) << c.name;
  }
}

TEST_P(ShapeRecordReadTest, ASmoothedRecordOfTwoVerticesIsAPlainPolygon) {
  // Three stored points are needed: once the record is relabelled, the first is taken as the
  // outline point and two remain as vertices.
  Write(PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 3, false), {Pt(0, 0), Pt(9, 0), Pt(0, 9)}));
  Bytes section = Section();
  // Type 14, open, no segments: one outline point, then the vertices (9, 0) and (0, 9).
  section[4 + 2 + 5] = 14;
  // This is the low byte of the segment count. With 0 segments there are 3 * 0 + 1 = 1 outline
  // points, so the vertices start at the second point.
  section[4 + 2 + 47 + F()] = 0;
  Read(section);
  auto* back = Shape0<CKVPolygonShape>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPolygonKind(), CKVPolygonShape::kindFreehand);
  ASSERT_EQ(back->GetNumShapePoints(), 2);
  EXPECT_EQ(back->GetShapePoint(0), Pt(9, 0));
  EXPECT_EQ(back->GetShapePoint(1), Pt(0, 9));
}

TEST_P(ShapeRecordReadTest, BadSectionsAreRefused) {
  Write(PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 3, true), {Pt(0, 0), Pt(9, 0), Pt(0, 9)}));
  const Bytes good = Section();
  struct Case {
    const char* name;
    std::function<void(Bytes&)> spoil;
  };
  const Case cases[] = {
      {"a length word of 20", [](Bytes& b) { b[4] = 0, b[5] = 20; }},
      {"a vertex count past the record", [&](Bytes& b) { b[4 + 2 + 47 + F()] = 4; }},
      {"a record past the section", [](Bytes& b) { b.pop_back(); }},
      {"a count past the records", [](Bytes& b) { b[3] = 2; }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so damage does not add up from one case to the next.
    Bytes bad = good;
    c.spoil(bad);
    EXPECT_EQ(FileCause([&] { Read(bad); }), CFileException::invalidFile) << c.name;
    // A refused section must leave nothing behind on the layer, not even records that were read
    // before the fault was found.
    EXPECT_EQ(layer.m_shapes.GetSize(), 0) << c.name;
  }
  // The same bytes undamaged are accepted, which shows that the refusals came from the damage
  // alone.
  Read(good);
  EXPECT_EQ(layer.m_shapes.GetSize(), 1);
}

// ---- text

TEST_P(ShapeRecordReadTest, TextRecordsCarryCharactersRunsAndCharsets) {
  // The runs differ in charset, colour and weight, and the first ends with a line break, which the
  // record stores differently from the text in memory.
  CKVText* text = Text({{"ab\n", TextStyle(128, RGB(255, 0, 0), FW_BOLD)}, {"cd", TextStyle(0, RGB(0, 0, 255))}});
  Write(text);
  const Bytes out = Output();
  EXPECT_EQ(Big32At(out, 2 + 14), 1u);
  // The label block of one item: the runs' character sets.
  const std::size_t label = 2 + 100 + F();
  // The length is 30 bytes plus 6 for each entry, an entry being a 2-byte code and a 4-byte value
  // that packs up to four charsets. Two runs fit one entry: 30 + 6 = 36.
  ASSERT_EQ(Big16At(out, label), 36u);
  EXPECT_EQ(Big16At(out, label + 2 + 6), 1u);
  EXPECT_EQ(Big16At(out, label + 32), 600u);
  // The first run's charset, 128 or 0x80, is in the lowest byte, and the second run's 0 leaves the
  // rest of the value zero.
  EXPECT_EQ(Big32At(out, label + 34), 0x0080u);
  const std::size_t block = label + 38;
  EXPECT_EQ(Big16At(out, block + 16), 5u);
  // The line feed, 10, is stored as a carriage return, 13; reading turns it back into 10.
  EXPECT_EQ(out[block + 22 + 2], 13);
  // The number of runs follows the 5 characters at once, with no padding byte, even though that
  // puts it at an odd distance from the start of the characters.
  EXPECT_EQ(Big16At(out, block + 22 + 5), 2u);
  RoundTrip();
  auto* back = Shape0<CKVText>();
  ASSERT_TRUE(back);
  const CStyledText& styled = back->GetStyledText();
  ASSERT_EQ(styled.GetLength(), 5);
  EXPECT_EQ(styled.GetByteAt(2), 10);
  EXPECT_EQ(styled.GetByteAt(4), 'd');
  CStyledTextStyle first, last;
  styled.GetStyleAt(0, first);
  // Character 4 is the last one and belongs to the second run, so the two samples cover both runs.
  styled.GetStyleAt(4, last);
  EXPECT_EQ(first.color, RGB(255, 0, 0));
  EXPECT_EQ(first.font.lfWeight, FW_BOLD);
  EXPECT_EQ(first.font.lfCharSet, 128);
  EXPECT_EQ(first.font.lfHeight, -16);
  EXPECT_STREQ(first.font.lfFaceName, "MS PGothic");
  EXPECT_EQ(last.color, RGB(0, 0, 255));
  EXPECT_EQ(last.font.lfWeight, FW_NORMAL);
  EXPECT_EQ(last.font.lfCharSet, 0);
  EXPECT_TRUE(back->IsFixedBox());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back->GetShapePoint(i), text->GetShapePoint(i));
}

TEST_P(ShapeRecordReadTest, RunCharsetsComeFromTheLabelBlock) {
  // Without charsets in the font table, only the label block keeps them.
  Write(Text({{"a", TextStyle(0)}, {"b", TextStyle(128)}, {"c", TextStyle(2)}}));
  // The three runs share one face name, so with the font table's charsets withheld nothing but the
  // block can tell them apart.
  Read(Section(), false);
  auto* back = Shape0<CKVText>();
  ASSERT_TRUE(back);
  for (int i = 0; i < 3; ++i) {
    CStyledTextStyle style;
    back->GetStyledText().GetStyleAt(i, style);
    const BYTE charsets[] = {0, 128, 2};
    EXPECT_EQ(style.font.lfCharSet, charsets[i]) << i;
  }
}

TEST_P(ShapeRecordReadTest, AtMost400RunCharsetsAreStored) {
  std::vector<std::pair<std::string, CStyledTextStyle>> runs;
  // Neighbouring runs alternate between 0 and 128, so each character has a style different from
  // the one before it.
  for (int i = 0; i < 401; ++i) runs.push_back({"x", TextStyle(i % 2 ? 128 : 0)});
  Write(Text(runs));
  const Bytes out = Output();
  const std::size_t label = 2 + 100 + F();
  // The 400 charsets stored are packed four to an entry, which makes 100 entries; the 401st adds
  // nothing to the length.
  EXPECT_EQ(Big16At(out, label), 30u + 6 * 100);
  Read(Section(), false);
  auto* back = Shape0<CKVText>();
  ASSERT_TRUE(back);
  CStyledTextStyle style;
  back->GetStyledText().GetStyleAt(399, style);
  EXPECT_EQ(style.font.lfCharSet, 128);
  back->GetStyledText().GetStyleAt(400, style);
  // Run 400 was written with charset 0. It lies past the limit and comes back as 128, the same as
  // run 399, so the loss is visible here.
  EXPECT_EQ(style.font.lfCharSet, 128);
}

TEST_P(ShapeRecordReadTest, TextBoxesAndEmptyTexts) {
  CKVText* rotated = Text({{"r", TextStyle(0)}});
  rotated->Rotate(Fixed(10), CKVShape::pivotPoint, Pt(10, 10));
  Write(rotated);
  const Bytes out = Output();
  // The text block comes after the text record and the charset block, which takes 2 + 36 = 38
  // bytes for a text of one to four runs.
  const std::size_t block = 2 + 100 + F() + 38;
  // The first 16 bytes are the room for the two box copies, and they stay zero for a rotated text.
  EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(block), out.begin() + static_cast<std::ptrdiff_t>(block + 16)),
            Bytes(16, 0));
  // Unrotated: the box in pixels at the document's zoom, top, left, bottom, right, twice.
  CVellaraDoc zoomed;
  // Exponent 1 doubles the scale, so the box from (10, 10) to (110, 50) becomes top 20, left 20,
  // bottom 100, right 220.
  zoomed.SetZoomExponent(1);
  CDocMapper mapper(&zoomed);
  writer.m_pMapper = &mapper;
  file.SetLength(0);
  Write(Text({{"u", TextStyle(0)}}));
  const Bytes box = Output();
  for (std::size_t copy : {0u, 8u}) {
    const unsigned expected[4] = {20, 20, 100, 220};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Big16At(box, block + copy + 2 * i), expected[i]) << i;
  }
  // The mapper is local to this test while the writer belongs to the fixture, so the pointer is
  // taken back before the mapper goes away.
  writer.m_pMapper = nullptr;

  file.SetLength(0);
  // Write returns the number of records. An empty text gives none and leaves the file untouched.
  EXPECT_EQ(Write(Text({})), 0);
  EXPECT_EQ(file.GetLength(), 0u);
}

// ---- groups and bitmaps

TEST_P(ShapeRecordReadTest, GroupsInGroupsAreRebuilt) {
  CKVLineShape* a = Line(0, 0, 10, 0);
  CKVLineShape* b = Line(10, 0, 10, 10);
  CKVLineShape* c = Line(10, 10, 0, 10);
  CObList innerMembers;
  innerMembers.AddTail(a);
  innerMembers.AddTail(b);
  auto* inner = PlaceShape(new CKVGroupShape(innerMembers));
  CObList outerMembers;
  outerMembers.AddTail(inner);
  outerMembers.AddTail(c);
  auto* outer = PlaceShape(new CKVGroupShape(outerMembers));
  // Three lines and two groups make five records: a group counts as a record of its own besides
  // its members.
  EXPECT_EQ(Write(outer), 5);
  const Bytes out = Output();
  // Written last member first: c, then the inner group's b and a, the inner group, the outer.
  const std::size_t line = 2 + 62 + H();
  const DWORD outerId = writer.GetIdentity(outer), innerId = writer.GetIdentity(inner);
  // Offset 0 of a record is its own identity and offset 6 that of its parent. Members precede
  // their group, so a parent's identity turns up before the record it belongs to, and the links
  // can be completed only once that record has been read.
  EXPECT_EQ(Big32At(out, 2 + 6), outerId);
  EXPECT_EQ(Big32At(out, line + 2 + 6), innerId);
  EXPECT_EQ(Big32At(out, 2 * line + 2 + 6), innerId);
  EXPECT_EQ(Big32At(out, 3 * line + 2 + 6), outerId);
  RoundTrip();
  ASSERT_EQ(layer.m_shapes.GetSize(), 1);
  auto* backOuter = Shape0<CKVGroupShape>();
  ASSERT_TRUE(backOuter);
  ASSERT_EQ(backOuter->GetMembers().GetCount(), 2);
  auto* backInner = dynamic_cast<CKVGroupShape*>(backOuter->GetMembers().GetHead());
  ASSERT_TRUE(backInner);
  // The members were written back to front, so getting the inner group at the head and c at the
  // tail shows that the reader restores the original order.
  EXPECT_EQ(backOuter->GetMembers().GetTail()->GetShapePoint(0), Pt(10, 10));
  ASSERT_EQ(backInner->GetMembers().GetCount(), 2);
  EXPECT_EQ(backInner->GetMembers().GetHead()->GetShapePoint(0), Pt(0, 0));
  EXPECT_EQ(backInner->GetMembers().GetTail()->GetShapePoint(0), Pt(10, 0));
  EXPECT_EQ(backOuter->GetExtent(), outer->GetExtent());
}

TEST_P(ShapeRecordReadTest, AGroupLeftEmptyGoesFromItsGroup) {
  CObList innerMembers;
  innerMembers.AddTail(Line(0, 0, 10, 0));
  CObList outerMembers;
  outerMembers.AddTail(PlaceShape(new CKVGroupShape(innerMembers)));
  outerMembers.AddTail(Line(10, 10, 0, 10));
  Write(PlaceShape(new CKVGroupShape(outerMembers)));
  // The order in the section is the line from (10, 10), the inner group's line, the inner group,
  // the outer group. The parent field to clear is therefore in the second record.
  Bytes section = Section();
  // The inner group's only member claims no group: the inner group is left empty.
  std::memset(&section[4 + (2 + 62 + H()) + 2 + 6], 0, 4);
  Read(section);
  // The released line becomes a shape of the layer. The outer group is still the last record and
  // so the frontmost shape, which puts the line at index 1.
  ASSERT_EQ(layer.m_shapes.GetSize(), 2);
  auto* outer = Shape0<CKVGroupShape>(0);
  ASSERT_TRUE(outer);
  ASSERT_EQ(outer->GetMembers().GetCount(), 1);
  EXPECT_TRUE(outer->GetMembers().GetHead()->IsKindOf(RUNTIME_CLASS(CKVLineShape)));
  EXPECT_EQ(layer.m_shapes[1]->GetShapePoint(0), Pt(0, 0));
}

TEST_P(ShapeRecordReadTest, AGroupOfEmptyTextsWritesNothing) {
  CObList members;
  members.AddTail(Text({}));
  members.AddTail(Text({}));
  // With no member written the group has no record either, so a group of nothing but empty texts
  // adds nothing to the count.
  EXPECT_EQ(Write(PlaceShape(new CKVGroupShape(members))), 0);
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST_P(ShapeRecordReadTest, AGroupThatIsItsOwnParentStaysOnTheLayer) {
  CObList members;
  members.AddTail(Line(0, 0, 5, 5));
  CKVGroupShape* group = PlaceShape(new CKVGroupShape(members));
  Write(group);
  Bytes section = Section();
  // The group's record names itself as its parent: it stays on the layer, its member joins it.
  const std::size_t record = 4 + 2 + 62 + H() + 2;
  std::memcpy(&section[record + 6], &section[record], 4);
  Read(section);
  ASSERT_EQ(layer.m_shapes.GetSize(), 1);
  auto* back = Shape0<CKVGroupShape>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetMembers().GetCount(), 1);
}

// Every walk through a group's members goes as deep as its nesting: a section of groups each
// inside the next is refused beyond the limit, and reads up to it.
TEST_P(ShapeRecordReadTest, GroupsNestedBeyondTheLimitAreRefused) {
  CObList members;
  members.AddTail(Line(0, 0, 5, 5));
  Write(PlaceShape(new CKVGroupShape(members)));
  const Bytes out = Output();
  // The first record's length word plus its own 2 bytes splits the output into one line record and
  // one group record, which serve as templates for a section of any depth.
  const std::size_t lineBytes = 2 + Big16At(out, 0);
  const Bytes line(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(lineBytes));
  const Bytes group(out.begin() + static_cast<std::ptrdiff_t>(lineBytes), out.end());
  const auto put32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
    // Writes the highest byte first, with shifts of 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (24 - 8 * i));
  };
  // The line in group 1, group k in group k + 1, the last one on the layer.
  const auto nested = [&](int depth) {
    Bytes section(4, 0);
    // One line and one record for each group, hence depth + 1.
    put32(section, 0, static_cast<std::uint32_t>(depth + 1));
    Bytes record = line;
    // The line's identity is far above the numbers 1 to depth given to the groups, so it cannot be
    // taken for one of them.
    put32(record, 2, 0x7FFFFFFF);
    put32(record, 2 + 6, 1);
    section.insert(section.end(), record.begin(), record.end());
    for (int k = 1; k <= depth; ++k) {
      record = group;
      put32(record, 2, static_cast<std::uint32_t>(k));
      // The parent is the next number up, and 0 for the last group puts it on the layer. For a
      // depth of 2 the line is in 1, group 1 in 2 and group 2 in none.
      put32(record, 2 + 6, k < depth ? static_cast<std::uint32_t>(k + 1) : 0);
      section.insert(section.end(), record.begin(), record.end());
    }
    return section;
  };
  Read(nested(kMaxGroupDepth));
  ASSERT_EQ(layer.m_shapes.GetSize(), 1);
  int depth = 0;
  // Goes down through the first member of each group and counts the groups. The cast yields null
  // at the line in the innermost group, which ends the loop.
  for (CKVShape* shape = layer.m_shapes[0]; auto* g = dynamic_cast<CKVGroupShape*>(shape);
       shape = g->GetMembers().GetHead())
    ++depth;
  EXPECT_EQ(depth, kMaxGroupDepth);
  // The layer has to be empty before the second read, or the group tree from the first would spoil
  // the check that nothing was added.
  layer.DeleteContents();
  EXPECT_EQ(FileCause([&] { Read(nested(kMaxGroupDepth + 1)); }), CFileException::invalidFile);
  EXPECT_EQ(layer.m_shapes.GetSize(), 0);
}

TEST_P(ShapeRecordReadTest, EveryBitmapListsItsImage) {
  HBITMAP image = MakeSection32(8, 4, 0x00336699);
  // Each bitmap is given a handle of its own, the first a duplicate, although both pictures have
  // the same pixels.
  auto* first = PlaceShape(new CKVBitmap(RECT{0, 0, 8, 4}, Box(0, 0, 16, 8), DuplicateDIBSection(image)));
  auto* second = PlaceShape(new CKVBitmap(RECT{2, 1, 6, 3}, Box(20, 0, 36, 8), image));
  Write(first);
  Write(second);
  // The writer does not merge equal images: two bitmaps make two entries, numbered 0 and 1 in the
  // records below.
  ASSERT_EQ(writer.m_images.size(), 2u);
  const Bytes out = Output();
  EXPECT_EQ(Big16At(out, 2 + 92 + F()), 0u);
  EXPECT_EQ(Big16At(out, 2 + 94 + F() + 2 + 92 + F()), 1u);
  RoundTrip();
  auto* back = Shape0<CKVBitmap>(0);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPlacement(), Box(20, 0, 36, 8));
  EXPECT_EQ(back->GetSource().left, 2);
  EXPECT_EQ(back->GetSource().bottom, 3);
  // The source rectangle is 4 pixels wide, but the image is kept whole at 8, so the part outside
  // the source is not lost.
  EXPECT_EQ(back->GetImageSize().cx, 8);
  // The shape read back holds a bitmap handle of its own and does not share the one given to the
  // written shape.
  EXPECT_NE(back->GetImage(), image);
}

// ---- meta polygons

TEST_P(ShapeRecordReadTest, AMetaPolygonIsItsRecordThenItsEdges) {
  CKVMetaPolyShape* outline = LineAndArc();
  // One record for the outline and one for each of its two edges.
  EXPECT_EQ(Write(outline), 3);
  const Bytes out = Output();
  ASSERT_EQ(Big16At(out, 0), 68 + F());
  EXPECT_EQ(Big16At(out, 2 + 4), 53u);
  EXPECT_EQ(Big16At(out, 2 + 54 + F()), 2u);
  const DWORD id = Big32At(out, 2);
  // Unlike a group, the outline comes before its parts, and the edges follow in the order of the
  // run: first the line, then the arc.
  const std::size_t line = 2 + 68 + F(), arc = line + 2 + 62 + H();
  // The outline's record ends in a table of its edges' identities, 4 bytes each from offset 60, so
  // two edges give 60 + 2 * 4 = 68 bytes.
  const DWORD ids[2] = {Big32At(out, 2 + 60 + F()), Big32At(out, 2 + 64 + F())};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t at = i == 0 ? line : arc;
    EXPECT_EQ(Big32At(out, at + 2), ids[i]) << i;
    // The link goes both ways: the outline lists the edge, and the edge names the outline as its
    // parent.
    EXPECT_EQ(Big32At(out, at + 2 + 6), id) << i;
    EXPECT_EQ(Big16At(out, at + 2 + 34 + H()) & 0x0100, 0x0100u) << i;
  }
  EXPECT_EQ(Big16At(out, line + 2 + 4), 0x8001u);
  EXPECT_EQ(Big16At(out, arc + 2 + 4), 21u);
  RoundTrip();
  ASSERT_EQ(layer.m_shapes.GetSize(), 1);
  auto* back = Shape0<CKVMetaPolyShape>();
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetNumEdges(), 2);
  EXPECT_EQ(back->GetFirstShapePoint(), Pt(0, 0));
  EXPECT_EQ(back->GetLastShapePoint(), Pt(30, 10));
  EXPECT_EQ(back->GetExtent(), outline->GetExtent());
}

TEST_P(ShapeRecordReadTest, AMetaPolygonWithoutEdgeRecordsDisappears) {
  Write(LineAndArc());
  Write(Line(0, 0, 5, 5));
  Bytes section = Section();
  // Only the outline's own record and the free line.
  const std::size_t outline = 4 + 2 + 68 + F(), edges = 2 + 62 + H() + 2 + 98 + F();
  section.erase(section.begin() + static_cast<std::ptrdiff_t>(outline),
                section.begin() + static_cast<std::ptrdiff_t>(outline + edges));
  // The two edge records were cut out, so the count falls from 4 to 2. Left as it was, the section
  // would be refused for promising more records than it has.
  section[3] = 2;
  Read(section);
  // The outline still lists two identities that no record has, and it is dropped without the
  // section being refused.
  ASSERT_EQ(layer.m_shapes.GetSize(), 1);
  EXPECT_TRUE(layer.m_shapes[0]->IsKindOf(RUNTIME_CLASS(CKVLineShape)));
}

TEST(AppendShapeEdges, TheFourJoins) {
  // The outline runs (0, 0) -> (10, 0); the member is a 2-segment Bezier whose edges carry
  // work indexes 0 and 3.
  struct Case {
    const char* name;
    LongPoint from, to;  // the member's ends
    LongPoint first, last;  // the outline's ends after the join
    int workOfFirst, workOfLast;  // work index of the outline's first and last edge
  };
  // The outline's only edge runs from o0 to o1, so a member that touches o1 goes behind it and one
  // that touches o0 goes in front; far is the free end in each case.
  const LongPoint o0 = Pt(0, 0), o1 = Pt(10, 0), far = Pt(10, 30);
  const Case cases[] = {
      {"start at the end", o1, far, o0, far, -1, 3},
      {"end at the end", far, o1, o0, far, -1, 3},
      {"start at the start", o0, far, far, o1, 3, -1},
      {"end at the start", far, o0, far, o1, 0, -1},
  };
  for (const Case& c : cases) {
    CEdgeList edges;
    edges.AddTail(new CEdge(o0, o1));
    CKVMetaPolyShape outline(edges);
    edges.RemoveAll();
    // The seven points lie evenly on the straight line between the ends, so i = 0 and i = 6 meet
    // the given ends exactly.
    CKVBezierShape member(7);
    for (int i = 0; i < 7; ++i)
      member.SetShapePoint(i, c.from + LongPoint((c.to.x - c.from.x) * i / 6, (c.to.y - c.from.y) * i / 6));
    ASSERT_TRUE(outline.AppendShapeEdges(&member)) << c.name;
    // The original edge and one for each of the member's two segments.
    ASSERT_EQ(outline.GetNumEdges(), 3) << c.name;
    EXPECT_EQ(outline.GetFirstShapePoint(), c.first) << c.name;
    EXPECT_EQ(outline.GetLastShapePoint(), c.last) << c.name;
    EXPECT_EQ(outline.GetEdges().GetHead()->m_nWorkIndex, c.workOfFirst) << c.name;
    EXPECT_EQ(outline.GetEdges().GetTail()->m_nWorkIndex, c.workOfLast) << c.name;
  }
}

TEST(AppendShapeEdges, EndsJoinWithin400RawUnits) {
  // The limit itself still joins and one raw unit more does not; 400 raw units are about 0.006 of
  // a whole unit.
  for (int apart : {400, 401}) {
    CEdgeList edges;
    edges.AddTail(new CEdge(Pt(0, 0), Pt(10, 0)));
    CKVMetaPolyShape outline(edges);
    edges.RemoveAll();
    // The start is off by the same amount in x and y, with opposite signs. At 400 each the
    // straight distance is about 566, yet the ends join, so the limit applies to each coordinate
    // by itself.
    CKVLineShape line(LongPoint(Fixed(10) + Fixed::FromRaw(apart), Fixed::FromRaw(-apart)), Pt(20, 20), 0);
    EXPECT_EQ(outline.AppendShapeEdges(&line), apart == 400) << apart;
    // A member that does not fit leaves the outline as it was, with its one edge.
    EXPECT_EQ(outline.GetNumEdges(), apart == 400 ? 2 : 1) << apart;
  }
}

}  // namespace
