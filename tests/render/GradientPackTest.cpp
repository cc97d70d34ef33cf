#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/gdi/DC.h"
#include "render/GradientPack.h"
#include "support/ExceptionCause.h"
#include "support/FakeRenderDocument.h"
#include "support/GdiTestSupport.h"

namespace {

CGradientPack TwoStops(double first, double last, COLORREF c1 = RGB(255, 0, 0), COLORREF c2 = RGB(0, 0, 255)) {
  CGradientPack g;
  g.m_positions.Add(first);
  g.m_positions.Add(last);
  g.m_colors.Add(c1);
  g.m_colors.Add(c2);
  return g;
}

TEST(GradientPackTest, StopListFramesTheStopsWithBothEnds) {
  std::vector<Gdiplus::ARGB> colors;
  std::vector<Gdiplus::REAL> positions;
  TwoStops(0.0, 1.0, RGB(0x10, 0x20, 0x30), RGB(0x40, 0x50, 0x60)).GetPaintStops(0x80, colors, positions);
  EXPECT_EQ(positions, (std::vector<Gdiplus::REAL>{0.0f, 1.0f}));
  EXPECT_EQ(colors, (std::vector<Gdiplus::ARGB>{0x80102030u, 0x80405060u}));

  TwoStops(0.2, 0.8).GetPaintStops(255, colors, positions);
  EXPECT_EQ(positions, (std::vector<Gdiplus::REAL>{0.0f, 0.2f, 0.8f, 1.0f}));
  EXPECT_EQ(colors, (std::vector<Gdiplus::ARGB>{0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu}));

  CGradientPack none;
  none.GetPaintStops(255, colors, positions);
  EXPECT_TRUE(colors.empty());
  EXPECT_TRUE(positions.empty());
}

TEST(GradientPackTest, StoredFormsAndTheirSizes) {
  CGradientPack g = TwoStops(0.25, 0.75, RGB(1, 2, 3), RGB(4, 5, 6));
  g.m_bRadial = true;
  g.m_angle = 33.5;
  g.m_centerX = -0.25;
  g.m_centerY = 0.125;

  const std::vector<BYTE> archived = StoreBytes([&](CArchive& ar) { StoreGradientPack(ar, g); });
  EXPECT_EQ(archived.size(), 56u);
  CGradientPack fromArchive;
  EXPECT_TRUE(LoadBytes(archived, [&](CArchive& ar) { LoadGradientPack(ar, fromArchive); }));
  EXPECT_TRUE(fromArchive.IsEqual(g));
  EXPECT_TRUE(fromArchive.m_bRadial);
  EXPECT_EQ(fromArchive.m_angle, 33.5);

  CMemFile file;
  g.WriteNative(file);
  EXPECT_EQ(file.GetLength(), 53u);
  file.SeekToBegin();
  CGradientPack fromNative;
  EXPECT_TRUE(fromNative.ReadNative(file));
  EXPECT_TRUE(fromNative.IsEqual(g));
  EXPECT_EQ(fromNative.m_colors[1], RGB(4, 5, 6));
  EXPECT_EQ(file.GetPosition(), file.GetLength());
}

TEST(GradientPackTest, OnlyCompleteStopsAreStored) {
  CGradientPack g = TwoStops(0.0, 1.0);
  g.m_positions.Add(0.5);  // no colour for it
  EXPECT_EQ(g.GetStopCount(), 2);
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { StoreGradientPack(ar, g); }).size(), 56u);
  CMemFile file;
  g.WriteNative(file);
  EXPECT_EQ(file.GetLength(), 53u);
}

TEST(GradientPackTest, BadNativeBytesAreRefused) {
  CGradientPack g = TwoStops(0.0, 1.0);
  CMemFile file;
  g.WriteNative(file);
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));

  auto read = [](std::vector<BYTE> b) {
    CMemFile in(b.data(), static_cast<UINT>(b.size()));
    CGradientPack out = TwoStops(0.1, 0.9);
    const BOOL ok = out.ReadNative(in);
    return std::make_pair(ok, out.GetStopCount());
  };
  std::vector<BYTE> shortened(bytes.begin(), bytes.end() - 1);
  EXPECT_EQ(read(shortened), std::make_pair(FALSE, 0));
  std::vector<BYTE> lying = bytes;
  lying[1] = 0xFF;  // n = 0x...FF
  lying[2] = 0xFF;
  EXPECT_EQ(read(lying), std::make_pair(FALSE, 0));
  std::vector<BYTE> negative = bytes;
  negative[4] = 0x80;
  EXPECT_EQ(read(negative), std::make_pair(FALSE, 0));
  EXPECT_EQ(read(bytes), std::make_pair(TRUE, 2));
}

TEST(GradientPackTest, GradientResourcePayload) {
  CGradientPack written[2] = {TwoStops(0.0, 1.0), TwoStops(0.2, 0.8, RGB(9, 8, 7), RGB(6, 5, 4))};
  written[1].m_bRadial = true;
  CMemFile file;
  WriteGradientResource(file, written, 2);
  EXPECT_EQ(file.GetLength(), 4u + 53 + 53);
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  EXPECT_EQ(bytes[0], 2);

  auto read = [](std::vector<BYTE> b, int maxCount) {
    CMemFile in(b.data(), static_cast<UINT>(b.size()));
    CGradientPack table[4];
    const int n = ReadGradientResource(in, table, maxCount);
    return std::make_pair(n, n > 0 && table[1].m_bRadial && table[1].m_colors[0] == RGB(9, 8, 7));
  };
  EXPECT_EQ(read(bytes, 4), std::make_pair(2, true));
  EXPECT_EQ(read(bytes, 1).first, -1);  // more gradients than the table holds
  EXPECT_EQ(read(std::vector<BYTE>(bytes.begin(), bytes.end() - 3), 4).first, -1);
  std::vector<BYTE> negative = bytes;
  negative[3] = 0x80;
  EXPECT_EQ(read(negative, 4).first, -1);
}

TEST(GradientPackTest, BadArchivesThrow) {
  std::vector<BYTE> bytes = StoreBytes([](CArchive& ar) { StoreGradientPack(ar, TwoStops(0.0, 1.0)); });
  std::vector<BYTE> negative = bytes;
  negative[7] = 0x80;
  CGradientPack g;
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(negative, [&](CArchive& ar) { LoadGradientPack(ar, g); }); }),
            CArchiveException::badIndex);
  std::vector<BYTE> lying = bytes;
  lying[6] = 0x7F;  // a count of millions on a few bytes
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(lying, [&](CArchive& ar) { LoadGradientPack(ar, g); }); }),
            CArchiveException::endOfFile);
}

TEST(GradientPackTest, IsEqualAllowsSmallDifferences) {
  const CGradientPack base = TwoStops(0.2, 0.8);
  auto with = [&](auto change) {
    CGradientPack g = base;
    change(g);
    return bool(base.IsEqual(g));
  };
  EXPECT_TRUE(base.IsEqual(base));
  CGradientPack a = base;
  a.m_angle = 10.0;
  CGradientPack b = base;
  b.m_angle = 10.4;
  EXPECT_TRUE(a.IsEqual(b));
  b.m_angle = 10.5;
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_TRUE(with([](CGradientPack& g) { g.m_centerX = 0.0009; }));
  EXPECT_FALSE(with([](CGradientPack& g) { g.m_centerY = 0.001; }));
  EXPECT_TRUE(with([](CGradientPack& g) { g.m_positions[1] = 0.8009; }));
  EXPECT_FALSE(with([](CGradientPack& g) { g.m_positions[1] = 0.802; }));
  EXPECT_FALSE(with([](CGradientPack& g) { g.m_colors[0] = RGB(255, 0, 1); }));
  EXPECT_FALSE(with([](CGradientPack& g) { g.m_bRadial = true; }));
  EXPECT_FALSE(with([](CGradientPack& g) { g.m_colors.Add(0); }));
}

TEST(GradientPackTest, ResetAndAssignment) {
  CGradientPack g = TwoStops(0.0, 1.0);
  g.m_bRadial = true;
  g.m_angle = 5;
  g.m_centerX = 0.3;
  CGradientPack copy;
  copy = g;
  EXPECT_TRUE(copy.IsEqual(g));
  copy = copy;
  EXPECT_EQ(copy.GetStopCount(), 2);
  g.Reset();
  EXPECT_EQ(g.m_positions.GetSize(), 0);
  EXPECT_EQ(g.m_colors.GetSize(), 0);
  EXPECT_FALSE(g.m_bRadial);
  EXPECT_EQ(g.m_angle, 0);
  EXPECT_EQ(g.m_centerX, 0);
}

TEST(GradientPackTest, LinearAxisRunsThroughTheGrownRectangle) {
  const RECT rect{0, 0, 100, 50};
  struct Case {
    double angle;
    POINT p1;
    POINT p2;
    RECT fill;
  } cases[] = {
      {90, {101, 25}, {-1, 25}, {-1, 0, 101, 50}},
      {270, {-1, 25}, {101, 25}, {-1, 0, 101, 50}},
      {-90, {-1, 25}, {101, 25}, {-1, 0, 101, 50}},
      {45, {88, -13}, {11, 63}, {0, -13, 100, 63}},
  };
  for (const Case& c : cases) {
    POINT p1;
    POINT p2;
    RECT fill;
    CGradientPack::GetLinearLayout(rect, c.angle, p1, p2, fill);
    EXPECT_EQ(CPoint(p1), CPoint(c.p1)) << c.angle;
    EXPECT_EQ(CPoint(p2), CPoint(c.p2)) << c.angle;
    EXPECT_EQ(CRect(fill), CRect(c.fill)) << c.angle;
  }
  // Straight up and down: the first colour at the top, the last at the bottom.
  POINT p1;
  POINT p2;
  RECT fill;
  CGradientPack::GetLinearLayout(rect, 0, p1, p2, fill);
  EXPECT_EQ(p1.y, -1);
  EXPECT_EQ(p2.y, 51);
  EXPECT_NEAR(p1.x, 50, 1);
  // An angle that is no finite number, as a damaged drawing may hold, runs the same way.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    POINT q1;
    POINT q2;
    RECT f;
    CGradientPack::GetLinearLayout(rect, bad, q1, q2, f);
    EXPECT_EQ(CPoint(q1), CPoint(p1));
    EXPECT_EQ(CPoint(q2), CPoint(p2));
    EXPECT_EQ(CRect(f), CRect(fill));
  }
  CGradientPack::GetLinearLayout(rect, 180, p1, p2, fill);
  EXPECT_NEAR(p1.y, 51, 1);
  EXPECT_NEAR(p2.y, -1, 1);
  EXPECT_GT(p1.y, p2.y);
}

TEST(GradientPackTest, RadialCircleReachesTheFarthestCorner) {
  int x;
  int y;
  int side;
  POINT center;
  CGradientPack::GetRadialLayout(RECT{0, 0, 100, 50}, 0, 0, x, y, side, center);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -32);
  EXPECT_EQ(side, 115);
  EXPECT_EQ(CPoint(center), CPoint(50, 25));
  // A centre that is no number, as a damaged drawing may hold, is the middle.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CGradientPack::GetRadialLayout(RECT{0, 0, 100, 50}, nan, -nan, x, y, side, center);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -32);
  EXPECT_EQ(side, 115);
  EXPECT_EQ(CPoint(center), CPoint(50, 25));
  // A centre at the right edge: the radius reaches the far left corners.
  CGradientPack::GetRadialLayout(RECT{10, 20, 110, 70}, 0.5, 0, x, y, side, center);
  const double r = std::sqrt(100.0 * 100 + 25.0 * 25);
  EXPECT_EQ(side, static_cast<int>(2 * std::trunc(0.05 * r) + 2 * r));
  EXPECT_NEAR(center.x, 110, 1);
  EXPECT_NEAR(center.y, 45, 1);
}

// A white canvas for painting tests.
struct Canvas : DibCanvas {
  Canvas(int w, int h) : DibCanvas(w, h) { Fill(0x00FFFFFF); }
};

// Red is the pixel's high byte below alpha, blue its low byte.
int Red(DWORD p) { return static_cast<int>((p >> 16) & 0xFF); }
int Blue(DWORD p) { return static_cast<int>(p & 0xFF); }

TEST(GradientPackTest, LinearPaintPutsTheFirstColourWhereTheAngleSays) {
  Canvas canvas(40, 20);
  CGradientPack g = TwoStops(0.0, 1.0);
  g.m_angle = 90;  // first colour at the right
  g.Paint(&canvas.dc, RECT{0, 0, 40, 20}, 255);
  const DWORD left = canvas.At(0, 10);
  const DWORD right = canvas.At(39, 10);
  EXPECT_GT(Blue(left), 200);
  EXPECT_LT(Red(left), 60);
  EXPECT_GT(Red(right), 200);
  EXPECT_LT(Blue(right), 60);
}

TEST(GradientPackTest, RadialPaintStaysInsideItsRectangle) {
  Canvas canvas(40, 40);
  CGradientPack g = TwoStops(0.0, 1.0);
  g.m_bRadial = true;
  g.PaintRadial(&canvas.dc, RECT{10, 10, 30, 30}, 255);
  EXPECT_EQ(canvas.At(5, 5), 0x00FFFFFFu);
  EXPECT_EQ(canvas.At(35, 20), 0x00FFFFFFu);
  const DWORD center = canvas.At(20, 20);
  const DWORD corner = canvas.At(10, 10);
  EXPECT_GT(Blue(center), 200);  // the last colour at the centre
  EXPECT_GT(Red(corner), 200);   // the first at the circle
}

TEST(GradientPackTest, NoStopsPaintNothing) {
  Canvas canvas(8, 8);
  CGradientPack().Paint(&canvas.dc, RECT{0, 0, 8, 8}, 255);
  CGradientPack radial;
  radial.m_bRadial = true;
  radial.Paint(&canvas.dc, RECT{0, 0, 8, 8}, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.At(x, y), 0x00FFFFFFu);
}

TEST(GradientPackTest, PreviewIsAWhiteSquareUnderTheGradient) {
  CGradientPack g = TwoStops(0.0, 1.0, RGB(0, 0, 0), RGB(0, 0, 0));
  BitmapOwner opaque(g.CreatePreview(255));
  BitmapOwner clear(g.CreatePreview(0));
  ASSERT_NE(opaque.bitmap, nullptr);
  BITMAP bm{};
  ASSERT_NE(::GetObject(opaque.bitmap, sizeof(bm), &bm), 0);
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 32);
  Canvas readBack(1, 1);
  auto pixel = [&](HBITMAP b, int x, int y) {
    std::vector<DWORD> px(32 * 32);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    ::GetDIBits(readBack.dc.m_hDC, b, 0, 32, px.data(), &info, DIB_RGB_COLORS);
    return px[static_cast<std::size_t>(y * 32 + x)] & 0x00FFFFFF;
  };
  EXPECT_EQ(pixel(opaque.bitmap, 16, 16), 0u);
  EXPECT_EQ(pixel(clear.bitmap, 16, 16), 0x00FFFFFFu);
}

}  // namespace
