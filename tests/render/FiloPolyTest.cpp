// The fill polygon: merging of points, painting of the band and restarts of long lists.

#include <gtest/gtest.h>

#include "DrawContextTestSupport.h"
#include "render/FiloPoly.h"

namespace {

std::vector<CPoint> PointsOf(const CArray<POINT, const POINT&>& list) {
  std::vector<CPoint> out;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) out.emplace_back(list[i]);
  return out;
}

struct FiloPolyTest : ::testing::Test {
  FiloPolyTest() : context(&target.dc(), &mapper, nullptr, nullptr) { context.SetPen(ColourPen(RGB(255, 0, 0), 3)); }
  RecordingCanvas target{40, 40};
  CMapper mapper;
  CDrawContext context;
};

TEST_F(FiloPolyTest, RepeatsAreDroppedAndStraightRunsMerged) {
  CKVFiloPoly band(CKVFiloPoly::modeBand);
  for (POINT p : {POINT{0, 0}, POINT{0, 0}, POINT{5, 5}, POINT{10, 10}, POINT{20, 20}, POINT{15, 15}, POINT{15, 20}})
    band.AddTail(p, &context);
  // (0, 0) is taken even as the first point: nothing was added before it.
  const std::vector<CPoint> tail = {{0, 0}, {20, 20}, {15, 15}, {15, 20}};
  EXPECT_EQ(PointsOf(band.TailPoints()), tail);
  EXPECT_TRUE(band.HeadPoints().IsEmpty());

  band.AddHead(POINT{3, 0}, &context);
  band.AddHead(POINT{3, 5}, &context);
  band.AddHead(POINT{3, 9}, &context);
  const std::vector<CPoint> head = {{3, 0}, {3, 9}};
  EXPECT_EQ(PointsOf(band.HeadPoints()), head);

  band.Reset();
  band.AddTail(POINT{0, 0}, &context);
  EXPECT_EQ(band.TailPoints().GetSize(), 1);
}

TEST_F(FiloPolyTest, ABandWithoutHeadPointsPaintsNothingInEitherMode) {
  for (LONG mode : {CKVFiloPoly::modeBand, CKVFiloPoly::modePolyline}) {
    CKVFiloPoly band(mode);
    band.AddTail(POINT{1, 1}, &context);
    band.AddTail(POINT{20, 5}, &context);
    band.Draw(&context);
  }
  EXPECT_TRUE(target.record.empty());
}

TEST_F(FiloPolyTest, BandsFillHeadBackwardsThenTailAndPolylinesRunAlongTheTail) {
  CKVFiloPoly band(CKVFiloPoly::modeBand);
  band.AddTail(POINT{5, 5}, &context);
  band.AddTail(POINT{30, 5}, &context);
  band.AddHead(POINT{5, 10}, &context);
  band.AddHead(POINT{30, 10}, &context);
  band.Draw(&context);
  const auto fills = target.Calls("GdipFillRegion");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].region.boundingRect(), QRect(5, 5, 25, 5));

  target.record.Clear();
  CKVFiloPoly line(CKVFiloPoly::modePolyline);
  line.AddTail(POINT{5, 20}, &context);
  line.AddTail(POINT{30, 25}, &context);
  line.AddHead(POINT{5, 20}, &context);
  line.Draw(&context);
  const auto lines = target.Calls("LineTo");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(CPoint(lines[0].points[0]), CPoint(30, 25));
  EXPECT_EQ(CPoint(lines[0].points[1]), CPoint(30, 25));
  EXPECT_EQ(CPoint(lines[1].points[1]), CPoint(5, 20));
}

TEST_F(FiloPolyTest, TheFourThousandAndNinetySeventhPointPaintsAndRestartsBothEnds) {
  for (bool atHead : {false, true}) {
    target.record.Clear();
    CKVFiloPoly band(CKVFiloPoly::modeBand);
    band.AddTail(POINT{0, 30}, &context);
    band.AddHead(POINT{0, 35}, &context);
    // A zigzag: nothing merges.
    for (LONG i = 1; i < 4096; ++i) {
      const POINT p{i % 40, i % 2};
      atHead ? band.AddHead(p, &context) : band.AddTail(p, &context);
    }
    EXPECT_TRUE(target.Calls("GdipFillRegion").empty());
    const POINT last{7, 9};
    atHead ? band.AddHead(last, &context) : band.AddTail(last, &context);
    EXPECT_EQ(target.Calls("GdipFillRegion").size(), 1u) << atHead;
    const std::vector<CPoint> restartedTail = {atHead ? CPoint(0, 30) : CPoint(last)};
    const std::vector<CPoint> restartedHead = {atHead ? CPoint(last) : CPoint(0, 35)};
    EXPECT_EQ(PointsOf(band.TailPoints()), restartedTail) << atHead;
    EXPECT_EQ(PointsOf(band.HeadPoints()), restartedHead) << atHead;
  }
}

}  // namespace
