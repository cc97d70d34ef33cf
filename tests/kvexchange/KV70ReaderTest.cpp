// Whole Kestova 7 files, built with the record archive, opened through the sibling drawing
// files: layers, groups, outlines of edges, record tails, the shapes of each record kind,
// walls of segments, the resource blocks, and the files that are refused.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dimensions/DimFormat.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "document/DrawingFiles.h"
#include "document/HintView.h"
#include "document/Hints.h"
#include "document/ImageEncoders.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "kvexchange/kv70/KV70Reader.h"
#include "platform/files/File.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Image.h"
#include "render/GradientPack.h"
#include "render/PackedItem.h"
#include "reports/KVReport.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBezierShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "support/CodePageGuard.h"
#include "support/KV70FileBuilder.h"
#include "KVReaderTestSupport.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

namespace kv70_reader_test {

using Bytes = std::vector<BYTE>;
using namespace formatKV70;

// A drawing length as a file length.
double L(double drawing) { return drawing / 0.28; }
// Takes drawing lengths and gives the point in file lengths. Walls pass a kind of their own; other
// shapes use 0.
DDBPoint P(double x, double y, BYTE kind = 0) { return KV70FileBuilder::Point(L(x), L(y), kind); }
// A parent of 0 leaves the shape directly in its layer.
void Head(RnKVShape& shape, std::int32_t type, std::int64_t id, std::int64_t parent = 0) {
  KV70FileBuilder::Head(shape, type, id, parent);
}
LongPoint Pt(int x, int y) { return LongPoint(Fixed(x), Fixed(y)); }

// The tests recognise a line by its end point, so lines that must be told apart get different
// ends.
RnKVLine Line(std::int64_t id, std::int64_t parent = 0, LongPoint end = Pt(30, 40)) {
  RnKVLine line;
  Head(line, 1, id, parent);
  line.start = P(1, 2);
  line.end = P(end.x.ToDouble(), end.y.ToDouble());
  return line;
}
// The record lists no members; a shape joins the group by naming the group's id as its parent.
RnKVGroup Group(std::int64_t id) {
  RnKVGroup group;
  Head(group, 51, id);
  return group;
}

class KV70ReaderTest : public SiblingReaderTest {
 protected:
  // The base class receives the reader method to call, so each Read in these tests goes through
  // ReadKV70Document.
  KV70ReaderTest() : SiblingReaderTest("kv70", "drawing.kv70", &CSiblingDrawingFiles::ReadKV70Document) {}
  using SiblingReaderTest::Read;
  // Without the using-declaration above, this overload would hide the base's Read, which takes the
  // bytes.
  bool Read(KV70FileBuilder& file) { return Read(file.Build()); }
};

// ---- the header, layers and the assembly of shapes

TEST_F(KV70ReaderTest, OnlyTheNewerHeadOpens) {
  // Kept to show that a refused file leaves the page size as it was.
  const SIZE page = doc.m_pageSize;
  KV70FileBuilder older;
  older.header.info.version2 = 7;
  // A page size the document would visibly take on if the reader applied it before it refused the
  // version.
  older.header.info.page_rect = kvformat::rect16{0, 0, 100, 100};
  EXPECT_FALSE(Read(older));
  const Bytes whole = KV70FileBuilder().Build();
  // A file that ends after 959 bytes is refused too.
  EXPECT_FALSE(Read(Bytes(whole.begin(), whole.begin() + 959)));
  EXPECT_EQ(doc.m_pageSize.cx, page.cx);
  EXPECT_EQ(doc.m_pageSize.cy, page.cy);
}

TEST_F(KV70ReaderTest, LayersAreReusedOrAddedTheActiveOneShownAndTheScrollHinted) {
  // The layer already holds a shape. The file's first layer reuses this layer and replaces its
  // contents, so just the file's line is found below.
  doc.GetLayer(0)->m_shapes.Add(new CKVLineShape(Pt(0, 0), Pt(1, 1), 0));
  doc.m_fieldNames[2] = "Kept";
  KV70FileBuilder file;
  // Scroll positions are scaled by two thirds with their sign kept: 90 becomes y = 60 and -60
  // becomes x = -40.
  file.header.info.scroll_v = 90;
  file.header.info.scroll_h = -60;
  file.AddLayer("Plan");
  // Added before the second layer exists, so it belongs to the first.
  RnKVLine line = Line(1);
  file.AddShape(line);
  LayerStruct& second = file.AddLayer("Hidden");
  // Active and flagged 0x10 at once: the layer is shown because it is active, and the document
  // notes that this is temporary.
  second.active = 1;
  second.layer_flags = 0x10;
  ASSERT_TRUE(Read(file));

  ASSERT_EQ(doc.GetLayerCount(), 2);
  ASSERT_EQ(Shapes(0).GetSize(), 1);
  EXPECT_EQ(Shapes(0)[0]->GetShapePoint(1), Pt(30, 40));
  EXPECT_EQ(doc.GetLayer(1)->m_strName, "Hidden");
  EXPECT_EQ(Shapes(1).GetSize(), 0);
  EXPECT_FALSE(doc.GetLayer(1)->m_bHidden);
  EXPECT_TRUE(doc.m_bActiveLayerShownTemporarily);
  EXPECT_EQ(doc.m_nActiveLayer, 1);
  // No labels block: the labels stay.
  EXPECT_EQ(doc.m_fieldNames[2], "Kept");
  // Stops here if no scroll hint came, since back() needs an element.
  ASSERT_FALSE(view.scrolls.empty());
  EXPECT_EQ(view.scrolls.back().x, -40);
  EXPECT_EQ(view.scrolls.back().y, 60);
}

TEST_F(KV70ReaderTest, GroupsTakeTheirMembersFromEitherSide) {
  KV70FileBuilder file;
  // Members after their group go straight in, at its head.
  RnKVGroup first = Group(5);
  file.AddShape(first);
  RnKVLine a = Line(6, 5), b = Line(7, 5, Pt(31, 41));
  file.AddShape(a);
  file.AddShape(b);
  // One member before its group sends all through the pending list.
  RnKVLine c = Line(8, 9, Pt(50, 50)), d = Line(10, 9, Pt(60, 30));
  file.AddShape(c);
  RnKVGroup second = Group(9);
  file.AddShape(second);
  file.AddShape(d);
  // A group without members goes; a parent that is no group leaves a shape of the layer.
  RnKVGroup empty = Group(11);
  file.AddShape(empty);
  RnKVLine orphan = Line(12, 99, Pt(70, 70));
  file.AddShape(orphan);
  ASSERT_TRUE(Read(file));

  // A layer's list holds the shape read last at index 0: the orphan, then the second group, then
  // the first. The empty group is gone.
  ASSERT_EQ(Shapes().GetSize(), 3);
  EXPECT_EQ(Shapes()[0]->GetShapePoint(1), Pt(70, 70));
  auto* g2 = Shape<CKVGroupShape>(1);
  auto* g1 = Shape<CKVGroupShape>(2);
  ASSERT_TRUE(g1 && g2);
  ASSERT_EQ(g1->GetMembers().GetCount(), 2);
  EXPECT_EQ(g1->GetMembers().GetHead()->GetShapePoint(1), Pt(31, 41));
  ASSERT_EQ(g2->GetMembers().GetCount(), 2);
  // The order matches that of the first group: the member later in the file is at the head.
  EXPECT_EQ(g2->GetMembers().GetHead()->GetShapePoint(1), Pt(60, 30));
  // The group's extent must be worked out after the waiting members are in; before that it has
  // nothing to enclose.
  EXPECT_GT(g2->GetExtent().right, g2->GetExtent().left);
}

TEST_F(KV70ReaderTest, AnOutlineTakesItsEdgesWhileTheyJoin) {
  KV70FileBuilder file;
  RnKVMetaPoly meta;
  Head(meta, 53, 1);
  // The outline lists its edges by id, and each edge in turn names the outline as its parent.
  for (std::int64_t id : {2, 3}) meta.edges.Add(id);
  meta.edge_count = 2;
  file.AddShape(meta);
  const auto edge = [](std::int64_t id, std::int64_t parent, LongPoint from, LongPoint to) {
    RnKVLine line = Line(id, parent, to);
    line.start = P(from.x.ToDouble(), from.y.ToDouble());
    line.flags = 0x100;
    return line;
  };
  // Edge 3 starts at (50, 50) while edge 2 ends at (10, 0). It does not join, so it becomes a
  // shape of the layer.
  RnKVLine joined = edge(2, 1, Pt(0, 0), Pt(10, 0)), apart = edge(3, 1, Pt(50, 50), Pt(60, 60));
  // An edge of an outline the layer lacks stays a shape.
  RnKVLine stray = edge(4, 77, Pt(5, 5), Pt(6, 6));
  file.AddShape(joined);
  file.AddShape(apart);
  file.AddShape(stray);
  ASSERT_TRUE(Read(file));
  ASSERT_EQ(Shapes().GetSize(), 3);
  EXPECT_EQ(Shapes()[0]->GetShapePoint(1), Pt(6, 6));
  EXPECT_EQ(Shapes()[1]->GetShapePoint(1), Pt(60, 60));
  auto* outline = Shape<CKVMetaPolyShape>(2);
  ASSERT_NE(outline, nullptr);
  // The stored count says 2, but the outline keeps just the edge that joined.
  EXPECT_EQ(outline->GetNumEdges(), 1);
}

TEST_F(KV70ReaderTest, RecordTailsAreConsumedWhetherOrNotAShapeIsMade) {
  KV70FileBuilder file;
  // A hatch makes nothing; its strings and property list are read past.
  RnKVHatch hatch;
  Head(hatch, 61, 1);
  hatch.has_info = 1;
  // In this mode a property list follows the strings. If either were left unread, the next record
  // would start in the middle of this one.
  hatch.tail_mode = 0;
  hatch.info[0] = "hatch";
  RnPropListElem property;
  property.tag = 600;
  property.data.Add('x');
  // The length counts the bytes of data and the count below counts the list's elements. Both are
  // stored apart from the arrays and must agree with them.
  property.length = 1;
  hatch.properties.Add(property);
  hatch.property_count = 1;
  file.AddShape(hatch);
  RnKVLine plain = Line(2);  // tail_mode 2: no property list
  file.AddShape(plain);
  RnKVLine named = Line(3, 0, Pt(9, 9));
  // Puts the info strings in the tail; the third one is checked on the finished shape below.
  named.has_info = 1;
  named.tail_mode = 1;
  named.info[2] = "third";
  file.AddShape(named);
  ASSERT_TRUE(Read(file));
  // Two shapes from three records, and both lines arrive intact, so the hatch's tail was read to
  // its exact end.
  ASSERT_EQ(Shapes().GetSize(), 2);
  EXPECT_EQ(Shapes()[0]->GetShapePoint(1), Pt(9, 9));
  EXPECT_EQ(Shapes()[0]->GetInfoField(2), "third");
  EXPECT_EQ(Shapes()[1]->GetShapePoint(1), Pt(30, 40));
}

// ---- shapes of the record kinds

TEST_F(KV70ReaderTest, SplinesAndBeziersTakeTheirStoredPoints) {
  KV70FileBuilder file;
  RnKVFreeSpline spline;
  Head(spline, 12, 1);
  spline.closed = 1;
  // Point k lies at (10k, k), so each point found later shows which stored one it came from.
  for (int k = 0; k < 6; ++k) spline.points.Add(P(10 * k, k));  // A to F
  spline.point_count = 6;
  file.AddShape(spline);
  RnKVSpecificBezier bezier;
  Head(bezier, 32, 2);
  bezier.closed = 1;
  // Seven points are two joined curves of four with one point in common.
  for (int k = 0; k < 7; ++k) bezier.points.Add(P(k, 2 * k));
  bezier.point_count = 7;
  file.AddShape(bezier);
  ASSERT_TRUE(Read(file));
  ASSERT_EQ(Shapes().GetSize(), 2);
  auto* curve = Shape<CKVBezierShape>(0);
  ASSERT_NE(curve, nullptr);
  EXPECT_TRUE(curve->IsClosed());
  // The Bezier shape keeps its stored points as they are, unlike the spline below.
  ASSERT_EQ(curve->GetNumShapePoints(), 7);
  EXPECT_EQ(curve->GetShapePoint(6), Pt(6, 12));
  auto* smoothed = Shape<CKVPolygonShape>(1);
  ASSERT_NE(smoothed, nullptr);
  EXPECT_EQ(smoothed->GetPolygonKind(), CKVPolygonShape::kindSmoothed);
  ASSERT_EQ(smoothed->GetNumShapePoints(), 6);
  // For a closed spline the first and last stored points, A and F, are dropped. The inner four
  // stay, E is repeated and B closes the row, which makes six again.
  const int from[6] = {1, 2, 3, 4, 4, 1};  // B, C, D, E, E, B
  for (int i = 0; i < 6; ++i) EXPECT_EQ(smoothed->GetShapePoint(i), Pt(10 * from[i], from[i])) << i;
}

TEST_F(KV70ReaderTest, AThreePointArcBeyondAHalfTurnRunsTheOtherWayUnlessTheByteSaysSo) {
  // The same three points are read with either byte, so a different direction can come from the
  // byte alone.
  for (BYTE byte : {0, 1}) {
    SCOPED_TRACE(byte);
    KV70FileBuilder file;
    RnKVArc arc;
    Head(arc, 23, 1);
    // The method whose arc is given by three points.
    arc.arc_method = 2;
    arc.arc_direction = byte;
    // Start (10, 0), middle (0, -10), end (0, 10): the sweep from the middle to the end,
    // seen from the start, is beyond 180 degrees.
    arc.end_point1 = P(10, 0);
    arc.mid_point = P(0, -10);
    arc.end_point2 = P(0, 10);
    file.AddShape(arc);
    ASSERT_TRUE(Read(file));
    auto* shape = Shape<CKVArcShape>(0);
    ASSERT_NE(shape, nullptr);
    const Fixed s = NormalizeAngle(LineAngle(shape->GetShapePoint(0), shape->GetShapePoint(1)) -
                                   LineAngle(shape->GetShapePoint(0), shape->GetShapePoint(2)));
    // Confirms that the points really make a sweep beyond half a turn; without that the direction
    // check would prove nothing about this rule.
    ASSERT_GT(s, kAngle180);
    // With byte 0 the arc is turned clockwise; byte 1 keeps it counterclockwise.
    EXPECT_EQ(shape->GetDirection(), byte ? CKVArcShape::directionCounterClockwise : CKVArcShape::directionClockwise);
  }
}

TEST_F(KV70ReaderTest, LinearDimensionsTakeTheValueAsTheirLabel) {
  // Covers a shown label with text, a shown label that is empty, and a plain value without a
  // label.
  struct Case {
    bool labelShown;
    const char* value;
    const char* shown;  // the text's value string
  } cases[] = {{true, "Hall", "Hall"}, {true, "", ""}, {false, "12.5", "12.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    KV70FileBuilder file;
    RnKVLineDim dim;
    Head(dim, 65, 1);
    // Thirteen points at x = 0 to 12, so a point taken from the wrong place would show in its x.
    for (int k = 0; k < 13; ++k) dim.dim_points[k] = P(k, 0);
    dim.format.label_shown = c.labelShown ? 1 : 0;
    dim.value_text = c.value;
    dim.tolerance_text1 = "+1";
    dim.font_name = "Arial";
    dim.font_points = 10;
    file.AddShape(dim);
    ASSERT_TRUE(Read(file));
    auto* shape = Shape<CKVLineDim>(0);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetShapePoint(1), Pt(1, 0));
    ASSERT_NE(shape->GetDimStr(), nullptr);
    EXPECT_EQ(shape->GetDimStr()->m_strValue, c.shown);
    // A shown label replaces the measured text, so the tolerance "+1" is dropped; without a label
    // it stays.
    EXPECT_EQ(shape->GetDimStr()->m_strTolerance1, c.labelShown ? "" : "+1");
    if (c.labelShown) {
      // The value string also becomes the format's label.
      EXPECT_EQ(shape->GetDimFormat().label, c.value);
    }
  }
}

TEST_F(KV70ReaderTest, LabelsWaitForOwnersInFrontOfThemAndNeedOne) {
  KV70FileBuilder file;
  const auto text = [](std::int64_t id, std::int64_t owner, const char* value) {
    RnKVDimStr label;
    Head(label, 79, id);
    label.owner_id = owner;
    label.value_text = value;
    label.font_name = "Arial";
    label.font_points = 9;
    return label;
  };
  // The label of a line that comes after it, and one of a line that never comes.
  RnKVDimStr behind = text(1, 2, "20"), lost = text(3, 40, "lost");
  file.AddShape(behind);
  file.AddShape(lost);
  RnKVDim line;
  Head(line, 90, 2);
  line.start = P(0, 0);
  line.end = P(20, 0);
  file.AddShape(line);
  ASSERT_TRUE(Read(file));
  // The label whose owner never came is left out, so three records give two shapes.
  ASSERT_EQ(Shapes().GetSize(), 2);
  auto* dimLine = Shape<CKVDimLine>(0);
  auto* label = Shape<CKVDimStr>(1);
  ASSERT_TRUE(dimLine && label);
  // The file's owner id has been resolved to the dimension line object itself.
  EXPECT_EQ(label->GetOwner(), dimLine);
  EXPECT_EQ(label->m_strValue, "20");
}

std::vector<BYTE> PngOfTwoRows(COLORREF top, COLORREF bottom) {
  // A GDI+ bitmap of one column, top row first, encoded as the writer does (mirrored).
  BYTE pixels[8] = {GetBValue(top), GetGValue(top), GetRValue(top), 255,
                    GetBValue(bottom), GetGValue(bottom), GetRValue(bottom), 255};
  // Format32bppARGB lies in memory as blue, green, red, alpha, and a row of one pixel takes 4
  // bytes. The bitmap uses the pixel buffer in place, so the buffer must outlive the encoding.
  Gdiplus::Bitmap bitmap(1, 2, 4, Gdiplus::PixelFormat32bppARGB, pixels);
  CByteArray bytes;
  // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
  EXPECT_TRUE(EncodeBitmapAsPng(bytes, &bitmap));
  return std::vector<BYTE>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
}

TEST_F(KV70ReaderTest, ImagesAreDecodedUprightAndAMissingOneLeavesABitmapWithout) {
  KV70FileBuilder file;
  file.AddImage(PngOfTwoRows(RGB(255, 0, 0), RGB(0, 0, 255)));
  file.AddImage({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  // Index 0 is a real picture, 1 holds bytes that are no image, and 5 lies beyond the two images
  // in the file.
  for (int index : {0, 1, 5}) {
    RnKVBitmap shape;
    Head(shape, 48, index + 1);
    const DDBPoint corners[4] = {P(0, 0), P(1, 0), P(1, 2), P(0, 2)};
    std::copy(corners, corners + 4, shape.corners);
    // The third value is the bottom edge, checked as 2 below.
    shape.source_rect = kvformat::rect16{0, 0, 2, 1};
    shape.image_index = index;
    file.AddShape(shape);
  }
  // Follows the bitmaps to show that reading went on past the two without a picture.
  RnKVLine after = Line(9);
  file.AddShape(after);
  ASSERT_TRUE(Read(file));
  ASSERT_EQ(Shapes().GetSize(), 4);
  EXPECT_NE(Shape<CKVLineShape>(0), nullptr);
  // Shapes 1 and 2 are those with indices 5 and 1. They stay in the drawing as bitmap shapes with
  // no image.
  for (int i : {1, 2}) {
    ASSERT_NE(Shape<CKVBitmap>(i), nullptr);
    EXPECT_EQ(Shape<CKVBitmap>(i)->GetImage(), nullptr) << i;
  }
  auto* picture = Shape<CKVBitmap>(3);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetSource().bottom, 2);
  DIBSECTION ds{};
  ASSERT_TRUE(GetDIBSection(picture->GetImage(), ds));
  const auto* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
  // The top row is red, wherever the section keeps its rows.
  const int top = ds.dsBmih.biHeight < 0 ? 0 : 1;
  // Each pixel is stored with blue first, so offset 2 is red and offset 0 is blue. A section with
  // its rows bottom up keeps the top one second.
  EXPECT_EQ(bits[top * ds.dsBm.bmWidthBytes + 2], 255);
  EXPECT_EQ(bits[top * ds.dsBm.bmWidthBytes + 0], 0);
}

// ---- walls

struct WallCase {
  const char* name;
  // Pairs of indices into the vertices below.
  std::vector<std::pair<int, int>> segments;
  std::vector<std::pair<double, double>> vertices;  // x, y
  // The pieces, in the group's order: their points and whether closed; a lone piece with no
  // group is the wall of no segments.
  std::vector<std::pair<std::vector<std::pair<double, double>>, bool>> pieces;
  bool grouped;
};

TEST_F(KV70ReaderTest, WallsBecomeDoubleLinePiecesOfTheirSegmentRuns) {
  const std::vector<std::pair<double, double>> triangle = {{0, 0}, {10, 0}, {0, 10}};
  // Segments that lead back to their start make a closed piece. Without segments the vertices form
  // one open piece in their order. The segment {1, 1} has no length and is skipped without
  // breaking the run. In the last case 2-3 and 3-4 lie on one line, and the run is not joined:
  // four pieces of two points come out in the order 3-4, 4-5, 2-3, 0-1.
  const std::vector<WallCase> cases = {
      {"closed run", {{0, 1}, {1, 2}, {2, 0}}, triangle, {{{{0, 0}, {10, 0}, {0, 10}}, true}}, true},
      {"no segments", {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 5}}, {{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 5}}, false}}, false},
      {"zero length", {{0, 1}, {1, 1}, {1, 2}}, triangle, {{{{0, 0}, {10, 0}, {0, 10}}, false}}, true},
      {"parallel exchanged",
       {{0, 1}, {2, 3}, {3, 4}, {4, 5}},
       {{0, 0}, {10, 0}, {0, 10}, {0, 20}, {0, 30}, {10, 30}},
       {{{{0, 20}, {0, 30}}, false}, {{{0, 30}, {10, 30}}, false}, {{{0, 10}, {0, 20}}, false}, {{{0, 0}, {10, 0}}, false}},
       true},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    KV70FileBuilder file;
    RnKVWall wall;
    Head(wall, 103, 1);
    for (auto [a, b] : c.segments) wall.segments.Add(CPoint(a, b));
    // The vertices carry kind 129, the same kind the exporter gives a wall's vertices.
    for (auto [x, y] : c.vertices) wall.vertices.Add(P(x, y, 129));
    wall.parallel.width = L(2);
    file.AddShape(wall);
    ASSERT_TRUE(Read(file));
    // However many pieces a wall breaks into, the layer gets one shape for it.
    ASSERT_EQ(Shapes().GetSize(), 1);
    std::vector<CKVShape*> pieces;
    if (c.grouped) {
      auto* group = Shape<CKVGroupShape>(0);
      ASSERT_NE(group, nullptr);
      // GetNext returns the member and moves pos on, which ends the loop after the tail.
      for (POSITION pos = group->GetMembers().GetHeadPosition(); pos;) pieces.push_back(group->GetMembers().GetNext(pos));
    } else {
      pieces.push_back(Shapes()[0]);
    }
    // Fatal, because the loop below indexes both lists with the same k.
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      auto* polygon = dynamic_cast<CKVParallelPolygon*>(pieces[k]);
      ASSERT_NE(polygon, nullptr) << k;
      EXPECT_EQ(polygon->IsClosed(), c.pieces[k].second) << k;
      const auto& points = c.pieces[k].first;
      ASSERT_EQ(polygon->GetNumShapePoints(), static_cast<int>(points.size())) << k;
      for (std::size_t j = 0; j < points.size(); ++j)
        EXPECT_EQ(polygon->GetShapePoint(static_cast<int>(j)),
                  Pt(static_cast<int>(points[j].first), static_cast<int>(points[j].second)))
            << k << " " << j;
    }
  }
}

TEST_F(KV70ReaderTest, AWallOfOneSegmentIsAGroupOfADoubleLine) {
  KV70FileBuilder file;
  RnKVWall wall;
  Head(wall, 103, 1);
  // Runs from vertex 1 to vertex 0, so the line must start at (50, 0).
  wall.segments.Add(CPoint(1, 0));
  wall.vertices.Add(P(0, 0, 129));
  wall.vertices.Add(P(50, 0, 129));
  file.AddShape(wall);
  ASSERT_TRUE(Read(file));
  auto* group = Shape<CKVGroupShape>(0);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetMembers().GetCount(), 1);
  // A single segment gives a double line and not a polygon of two points, yet it still sits in a
  // group.
  auto* line = dynamic_cast<CKVParallelLine*>(group->GetMembers().GetHead());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetShapePoint(0), Pt(50, 0));
}

// ---- resources

TEST_F(KV70ReaderTest, PatternItemsKeepTheirSlotsInEitherListForm) {
  // The pattern list can be stored in two forms, and both must give the same items.
  for (bool bare : {false, true}) {
    SCOPED_TRACE(bare);
    KV70FileBuilder file;
    file.bare_patterns = bare;
    kvformat::bitmap_item good;
    good.width = good.height = 1;
    good.pixels.Add(0xFF0000FFu);
    // A copy that differs in its tag alone, which is enough to make it unusable.
    kvformat::bitmap_item unusable = good;
    unusable.tag = 1;
    kvformat::gradient_item gradient;
    // Not linear means radial, as checked below.
    gradient.linear = 0;
    // The file measures the centre from 0 to 1 and the model from the middle, so 0.5 becomes 0.
    gradient.centre_x = gradient.centre_y = 0.5f;
    gradient.stops.Add(kvformat::RGBAPos{1.5f, 0, 0.5f, 1, 0});
    file.AddPatternItem(KV70FileBuilder::BitmapItem(good));
    file.AddPatternItem(KV70FileBuilder::BitmapItem(unusable));
    file.AddPatternItem(KV70FileBuilder::GradientItem(gradient));
    ASSERT_TRUE(Read(file));
    // The unusable bitmap still takes slot 1. If it were left out, the gradient would move to 1
    // and shapes that name patterns by index would point at the wrong item.
    ASSERT_EQ(doc.GetPackedItemCount(), 3);
    EXPECT_EQ(doc.GetPatternCount(), 1);
    ASSERT_EQ(doc.GetGradientCount(), 1);
    EXPECT_EQ(doc.GetPackedItem(2)->GetKind(), CPackedItem::kindGradient);
    const CGradientPack& g = doc.GetGradients()[0];
    EXPECT_TRUE(g.m_bRadial);
    EXPECT_EQ(g.m_centerX, 0.0);
    ASSERT_EQ(g.m_colors.GetSize(), 1);
    // Alpha lies in the top byte, then blue, green and red. Blue 0.5 is 127.5, cut to 7F.
    EXPECT_EQ(g.m_colors[0], 0xFF7F00FFu);  // red 1.5 clamped, blue 0.5
  }
}

TEST_F(KV70ReaderTest, ReportsTakeTheirRowsFontAndFunctions) {
  const auto report = [](BYTE function) {
    auto r = std::make_unique<RnReport>();
    r->name = "Rooms";
    r->text_font_name = "Courier";
    r->text_params.size = 10;
    // The 16-bit value is read as signed, so 0xFFFF becomes -1.
    r->column_widths[0] = 0xFFFF;
    // The kinds announce the rows that follow, so they must match the order in which text,
    // criteria and function rows are added below.
    for (BYTE kind : {1, 2, 3}) {
      RnReportRowInfo info;
      info.kind = kind;
      r->row_infos.Add(info);
    }
    r->row_info_count = 3;
    r->row_count = 3;
    r->rows.push_back(std::make_unique<RnTextRow>());
    r->rows.push_back(std::make_unique<RnCriteriaRow>());
    auto f = std::make_unique<RnFunctionRow>();
    f->function = function;
    r->rows.push_back(std::move(f));
    return r;
  };
  KV70FileBuilder file;
  file.AddReport(report(11));
  file.AddReport(report(9));
  ASSERT_TRUE(Read(file));
  ASSERT_EQ(doc.m_reports.GetSize(), 2);
  const CKVReport* first = doc.m_reports[0];
  EXPECT_EQ(first->m_strName, "Rooms");
  EXPECT_STREQ(first->m_font.lfFaceName, "Courier");
  EXPECT_EQ(first->m_columnWidths[0], -1);
  ASSERT_EQ(first->m_rows.GetSize(), 3);
  // Function 11 of the file is read as 10, while 9 in the second report stays 9.
  EXPECT_EQ(first->m_rows[2]->m_nFunction, 10);
  EXPECT_EQ(doc.m_reports[1]->m_rows[2]->m_nFunction, 9);

  // A marker of 0: no reports, whatever follows.
  CVellaraDoc other;
  ASSERT_TRUE(other.OnNewDocument());
  // The document lives on the stack, so it must not delete itself when it is closed.
  other.m_bAutoDelete = FALSE;
  KV70FileBuilder none;
  // The block still holds a count of 1 and a complete report after the marker, so finding none
  // shows that the marker alone decides.
  none.SetBlock(kRefReports, KV70FileBuilder::Store([&](KV70FileBuilder::archive& ar) {
                  std::int32_t marker = 0;
                  std::uint16_t count = 1;
                  ar.io_int32(&marker);
                  ar.io_int16(&count);
                  report(1)->serialize(ar);
                }));
  ASSERT_TRUE(siblings.ReadKV70Document(other, Save(none.Build()).c_str(), false));
  EXPECT_EQ(other.m_reports.GetSize(), 0);
}

TEST_F(KV70ReaderTest, ALibraryItemKeepsItsPrinterSettingsAndPage) {
  doc.m_bUsesPrinter = false;
  // A paper size to recognise afterwards; it must remain because this document does not use the
  // printer.
  doc.m_printerSettings.SetPaperSize(9);
  doc.m_pageSize = SIZE{500, 700};
  KV70FileBuilder file;
  // The rectangle gives the bottom before the right edge: 700 high and 500 wide.
  file.header.info.page_rect = kvformat::rect16{0, 0, 700, 500};
  // A page format with an empty dictionary, which must not disturb the settings either.
  file.SetPageFormat("<plist><dict></dict></plist>");
  ASSERT_TRUE(Read(file));
  EXPECT_EQ(doc.m_printerSettings.GetPaperSize(), 9);
  EXPECT_EQ(doc.m_pageSize.cx, 500);
  EXPECT_EQ(doc.m_pageSize.cy, 700);
}

// ---- refusals

KV70FileBuilder EveryBlock() {
  // Puts something into the palette, label, pattern, image and shape blocks, so that a cut at a
  // block's boundary loses real content.
  KV70FileBuilder file;
  file.AddPaletteColour(1, 0, 0);
  file.SetInfoLabels("A", "B", "C", "D");
  kvformat::gradient_item gradient;
  gradient.stops.Add(kvformat::RGBAPos{1, 0, 0, 1, 0});
  file.AddPatternItem(KV70FileBuilder::GradientItem(gradient));
  file.AddImage(PngOfTwoRows(RGB(1, 2, 3), RGB(4, 5, 6)));
  RnKVLine line = Line(1);
  file.AddShape(line);
  RnKVWall wall;
  Head(wall, 103, 2);
  wall.segments.Add(CPoint(0, 1));
  wall.vertices.Add(P(0, 0));
  wall.vertices.Add(P(5, 0));
  file.AddShape(wall);
  return file;
}

TEST_F(KV70ReaderTest, HostileValuesAndCutFilesAreRefused) {
  // Each case below builds its own file with one thing wrong, so a refusal can be put down to
  // that.
  const auto refused = [&](KV70FileBuilder& file) { return !Read(file); };
  {
    KV70FileBuilder file;
    // A layer scale of 0 is refused.
    file.AddLayer().scale[0] = 0;
    EXPECT_TRUE(refused(file));
  }
  {
    KV70FileBuilder file;
    // With two groups of the same id, a member's parent id would not say which one it belongs to.
    RnKVGroup a = Group(5), b = Group(5);
    file.AddShape(a);
    file.AddShape(b);
    EXPECT_TRUE(refused(file));
  }
  {
    KV70FileBuilder file;
    RnKVLine line = Line(1);
    // An infinite coordinate has no fixed-point value.
    line.end.x = std::numeric_limits<double>::infinity();
    file.AddShape(line);
    EXPECT_TRUE(refused(file));
  }
  {
    // A wall segment naming a vertex it lacks.
    KV70FileBuilder file;
    RnKVWall wall;
    Head(wall, 103, 1);
    wall.segments.Add(CPoint(0, 7));
    wall.vertices.Add(P(0, 0));
    file.AddShape(wall);
    EXPECT_TRUE(refused(file));
  }
  {
    // A group inside itself.
    KV70FileBuilder file;
    RnKVGroup outer = Group(5);
    // Group 5 names 6 as its parent and 6 names 5, so neither ever reaches the layer.
    outer.parent_id = 6;
    RnKVGroup inner = Group(6);
    inner.parent_id = 5;
    file.AddShape(outer);
    file.AddShape(inner);
    EXPECT_TRUE(refused(file));
  }
  {
    // An unknown record type.
    KV70FileBuilder file;
    RnKVLine line = Line(1);
    // The body is still that of a line; just the type id in its head is changed.
    line.type_id = 2;
    file.AddShape(line);
    EXPECT_TRUE(refused(file));
  }

  std::vector<std::int64_t> boundaries;
  // Build also reports the offsets at which the file can be cut between its parts.
  const Bytes whole = EveryBlock().Build(&boundaries);
  // The whole file has to open first, otherwise the refusals below would prove nothing about the
  // cuts.
  ASSERT_TRUE(Read(whole));
  boundaries.push_back(kHeaderBytes);
  boundaries.push_back(kDataArea);
  // unique removes neighbouring duplicates, so the offsets must be sorted before it. Each cut is
  // then tried once.
  std::sort(boundaries.begin(), boundaries.end());
  boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());
  for (std::int64_t cut : boundaries) {
    // A cut at the full length would leave the file whole, and that one opens.
    if (cut >= static_cast<std::int64_t>(whole.size())) continue;
    // A new document for each cut, so nothing from an earlier attempt can affect the result.
    CVellaraDoc fresh;
    ASSERT_TRUE(fresh.OnNewDocument());
    fresh.m_bAutoDelete = FALSE;
    const Bytes part(whole.begin(), whole.begin() + cut);
    // The offset is printed on failure, as it is what tells the cuts apart.
    EXPECT_FALSE(siblings.ReadKV70Document(fresh, Save(part).c_str(), false)) << cut;
  }
}

}  // namespace kv70_reader_test
