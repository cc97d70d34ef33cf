// Regions follow GDI's pixel rule (top-left edges in, bottom-right out), paths become regions
// in device pixels, and clip regions limit drawing.

#include <gtest/gtest.h>

#include "support/GdiTestSupport.h"

namespace {

TEST(RegionTest, StarLeavesItsCentreOutWhenAlternateAndFillsItWhenWinding) {
  const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {20, 90}};
  CRgn alternate, winding;
  ASSERT_TRUE(alternate.CreatePolygonRgn(star, 5, ALTERNATE));
  ASSERT_TRUE(winding.CreatePolygonRgn(star, 5, WINDING));
  EXPECT_FALSE(alternate.PtInRegion(50, 50));
  EXPECT_TRUE(winding.PtInRegion(50, 50));
  // The points of the star are in both.
  EXPECT_TRUE(alternate.PtInRegion(50, 10));
  EXPECT_TRUE(winding.PtInRegion(50, 10));
  EXPECT_FALSE(winding.PtInRegion(50, 95));
}

TEST(RegionTest, TopLeftEdgesAreInsideAndBottomRightOutside) {
  const POINT square[] = {{10, 20}, {30, 20}, {30, 40}, {10, 40}};
  CRgn polygon, rect;
  polygon.CreatePolygonRgn(square, 4, ALTERNATE);
  rect.CreateRectRgn(10, 20, 30, 40);
  EXPECT_TRUE(polygon.EqualRgn(&rect));
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{10, 20, true}, {29, 39, true}, {30, 25, false}, {15, 40, false}, {9, 25, false}, {15, 19, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(rect.PtInRegion(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(polygon.PtInRegion(c.x, c.y), c.inside) << c.x << "," << c.y;
  }
  RECT box;
  EXPECT_EQ(rect.GetRgnBox(&box), SIMPLEREGION);
  EXPECT_EQ(CRect(box), CRect(10, 20, 30, 40));
}

TEST(RegionTest, CombineOffsetAndCopy) {
  CRgn a, b, out;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 15, 15);
  out.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(out.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
  EXPECT_TRUE(out.PtInRegion(5, 5) && !out.PtInRegion(4, 4));
  EXPECT_EQ(out.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(out.PtInRegion(14, 14) && out.PtInRegion(0, 0) && !out.PtInRegion(14, 0));
  EXPECT_EQ(out.CombineRgn(&a, &b, RGN_DIFF), COMPLEXREGION);
  EXPECT_FALSE(out.PtInRegion(7, 7));
  EXPECT_TRUE(out.PtInRegion(2, 7));
  EXPECT_EQ(out.CombineRgn(&a, &a, RGN_XOR), NULLREGION);
  out.CopyRgn(&b);
  out.OffsetRgn(-5, -5);
  EXPECT_TRUE(out.EqualRgn(&a));
}

TEST(RegionTest, PathToRegionGivesDeviceCoordinates) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SetViewportOrg(10, 10);
  dc.BeginPath();
  dc.MoveTo(0, 0);
  dc.LineTo(20, 0);
  dc.LineTo(20, 20);
  dc.LineTo(0, 20);
  dc.CloseFigure();
  dc.EndPath();
  CRgn path;
  ASSERT_TRUE(path.CreateFromPath(&dc));
  RECT box;
  path.GetRgnBox(&box);
  EXPECT_EQ(CRect(box), CRect(10, 10, 30, 30));
  // The program shifts such regions back by the viewport origin.
  path.OffsetRgn(-dc.GetViewportOrg());
  CRgn logical;
  logical.CreateRectRgn(0, 0, 20, 20);
  EXPECT_TRUE(path.EqualRgn(&logical));
  // The path is used up.
  EXPECT_EQ(PathToRegion(dc.m_hDC), nullptr);
}

TEST(RegionTest, ClipRegionLimitsDrawingAndIsReportedApartFromNoClip) {
  DibCanvas canvas(30, 30);
  CRgn probe;
  probe.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(canvas.dc.m_hDC, probe), 0);
  RECT box;
  EXPECT_EQ(canvas.dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(CRect(box), CRect(0, 0, 30, 30));

  CRgn clip;
  clip.CreateRectRgn(10, 10, 20, 20);
  canvas.dc.SelectClipRgn(&clip);
  canvas.dc.SetViewportOrg(5, 5);
  CRgn hole;
  hole.CreateRectRgn(12, 12, 14, 14);
  canvas.dc.SelectClipRgn(&hole, RGN_DIFF);
  EXPECT_EQ(GetClipRgn(canvas.dc.m_hDC, probe), 1);
  EXPECT_TRUE(probe.PtInRegion(10, 10) && !probe.PtInRegion(12, 12));
  EXPECT_EQ(canvas.dc.GetClipBox(&box), COMPLEXREGION);
  EXPECT_EQ(CRect(box), CRect(5, 5, 15, 15));  // logical
  const RECT inside{6, 6, 8, 8}, outside{20, 20, 25, 25};
  EXPECT_TRUE(canvas.dc.RectVisible(&inside));
  EXPECT_FALSE(canvas.dc.RectVisible(&outside));

  canvas.dc.FillSolidRect(-5, -5, 40, 40, RGB(255, 0, 0));
  EXPECT_EQ(canvas.Count(Rgb(255, 0, 0)), 100 - 4);
  EXPECT_EQ(canvas.At(12, 12), 0u);
  EXPECT_EQ(canvas.At(9, 15), 0u);
  canvas.dc.SelectClipRgn(nullptr);
  EXPECT_EQ(GetClipRgn(canvas.dc.m_hDC, probe), 0);
}

TEST(RegionTest, ExcludeAndIntersectClipRectsAreLogical) {
  DibCanvas canvas(20, 20);
  canvas.dc.SetViewportOrg(2, 0);
  canvas.dc.IntersectClipRect(0, 0, 10, 10);
  canvas.dc.ExcludeClipRect(0, 0, 5, 10);
  canvas.dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 255));
  EXPECT_EQ(canvas.Count(Rgb(0, 0, 255)), 50);
  EXPECT_EQ(canvas.At(7, 0), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.At(6, 0), 0u);
  EXPECT_EQ(canvas.At(12, 0), 0u);
}

TEST(RegionTest, FillAndFrameRegion) {
  DibCanvas canvas(20, 20);
  CRgn region;
  region.CreateRectRgn(2, 2, 12, 12);
  CBrush red(RGB(255, 0, 0)), blue(RGB(0, 0, 255));
  canvas.dc.FillRgn(&region, &red);
  EXPECT_EQ(canvas.Count(Rgb(255, 0, 0)), 100);
  canvas.dc.FrameRgn(&region, &blue, 2, 1);
  // Two pixels wide at the sides, one high at top and bottom.
  EXPECT_EQ(canvas.At(2, 5), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.At(3, 5), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.At(4, 5), Rgb(255, 0, 0));
  EXPECT_EQ(canvas.At(5, 2), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.At(5, 3), Rgb(255, 0, 0));
  EXPECT_EQ(canvas.At(11, 11), Rgb(0, 0, 255));
  EXPECT_EQ(canvas.Count(Rgb(0, 0, 255)), 100 - 6 * 8);
}

}  // namespace
