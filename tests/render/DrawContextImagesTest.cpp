// Handles and markers inverted on the device, and placed images over the context's fill.

#include <gtest/gtest.h>

#include "support/DrawingUnits.h"
#include "DrawContextTestSupport.h"
#include "platform/gdiplus/Image.h"
#include "resources/ProgramResources.h"

namespace {

// A section of w x h pixels of 32 bits, each pixel the ARGB word `pixel(x, y)` as it lies in
// memory row by row.
template <class Pixel>
HBITMAP MakeSection(int width, int height, bool bottomUp, Pixel pixel) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, bottomUp ? height : -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) static_cast<DWORD*>(bits)[y * width + x] = pixel(x, y);
  return bitmap;
}

struct ImagesTest : ::testing::Test {
  ImagesTest() : context(&target.dc(), &mapper, &doc, nullptr) {}
  std::size_t Count(const std::string& op) const { return target.Calls(op).size(); }
  // The pixels that differ between two snapshots of the canvas.
  std::vector<CPoint> Changed(const std::vector<uint32_t>& before) const {
    std::vector<CPoint> out;
    const auto after = target.canvas.Snapshot();
    for (int y = 0; y < target.canvas.Height(); ++y)
      for (int x = 0; x < target.canvas.Width(); ++x) {
        const std::size_t i = static_cast<std::size_t>(y * target.canvas.Width() + x);
        if ((before[i] & 0xFFFFFF) != (after[i] & 0xFFFFFF)) out.emplace_back(x, y);
      }
    return out;
  }
  RecordingCanvas target{120, 120};
  CMapper mapper;
  CDrawTestDocument doc;
  CDrawContext context;
};

TEST_F(ImagesTest, HandlesInvertAllTheirPixelsOrEveryOtherOneAndUndoThemselves) {
  const auto white = target.canvas.Snapshot();
  context.DrawHandle(At(20, 20), false);
  const auto normal = Changed(white);
  ASSERT_EQ(normal.size(), 25u);
  EXPECT_EQ(normal.front(), CPoint(18, 18));
  EXPECT_EQ(normal.back(), CPoint(22, 22));
  context.DrawHandle(At(20, 20), false);
  EXPECT_TRUE(Changed(white).empty());

  context.DrawHandle(At(60, 60), true);
  const auto locked = Changed(white);
  ASSERT_GE(locked.size(), 12u);
  ASSERT_LE(locked.size(), 13u);
  for (const CPoint& p : locked) EXPECT_EQ((p.x + p.y) % 2, (locked[0].x + locked[0].y) % 2) << p.x << "," << p.y;

  target.canvas.FillNoise();
  const auto noise = target.canvas.Snapshot();
  context.DrawHandle(At(60, 60), true);
  context.DrawHandle(At(60, 60), true);
  EXPECT_TRUE(Changed(noise).empty());
}

TEST_F(ImagesTest, MarkersAreInvertedSevenByNineWithTheirFifthRowOnThePoint) {
  const auto white = target.canvas.Snapshot();
  context.DrawBitmapMarker(At(30, 40), IDB_MARKER_A);
  const auto a = Changed(white);
  ASSERT_FALSE(a.empty());
  for (const CPoint& p : a) {
    EXPECT_TRUE(p.x >= 30 && p.x < 37 && p.y >= 36 && p.y < 45) << p.x << "," << p.y;
  }
  // The apex of the A and its bar.
  EXPECT_NE(std::find(a.begin(), a.end(), CPoint(33, 36)), a.end());
  EXPECT_NE(std::find(a.begin(), a.end(), CPoint(31, 41)), a.end());
  EXPECT_EQ(std::find(a.begin(), a.end(), CPoint(30, 36)), a.end());
  const auto blits = target.Calls("BitBlt");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].rop, SRCINVERT);
  context.DrawBitmapMarker(At(30, 40), IDB_MARKER_A);
  EXPECT_TRUE(Changed(white).empty());

  context.DrawBitmapMarker(At(30, 40), IDB_MARKER_B);
  EXPECT_NE(Changed(white), a);
}

TEST_F(ImagesTest, OnlyTheVisiblePartOfAnImageIsDrawnWithASourcePixelToSpare) {
  BitmapOwner image(MakeSection(100, 100, true, [](int x, int) { return 0xFF000000u | static_cast<DWORD>(x); }));
  target.dc().IntersectClipRect(50, 0, 120, 120);
  context.DrawBitmap(RECT{0, 0, 100, 100}, LongRect(Fixed(0), Fixed(0), Fixed(100), Fixed(100)), image.bitmap);
  const auto drawn = target.Calls("GdipDrawImage");
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_GE(drawn[0].points.size(), 3u);
  EXPECT_EQ(drawn[0].points[0].x, 49);
  EXPECT_EQ(drawn[0].points[2].x, 100);
  EXPECT_EQ(drawn[0].image->width(), 51);
  EXPECT_EQ(drawn[0].image->height(), 100);
  // Source column 49 is blue level 49.
  EXPECT_EQ(drawn[0].image->pixel(0, 0) & 0xFF, 49u);
  EXPECT_EQ(target.canvas.At(60, 10), 60u);
  EXPECT_EQ(target.canvas.At(40, 10), 0xFFFFFFu);
}

TEST_F(ImagesTest, TheFillShowsBehindTransparentPixels) {
  BitmapOwner image(MakeSection(10, 10, true, [](int x, int) { return x < 5 ? 0u : 0xFF00FF00u; }));
  context.SetFill(FillModel(FillModel::kindColor, RGB(255, 0, 0)));
  context.DrawBitmap(RECT{0, 0, 10, 10}, LongRect(Fixed(20), Fixed(20), Fixed(40), Fixed(40)), image.bitmap);
  EXPECT_EQ(target.canvas.At(22, 30), 0xFF0000u);
  EXPECT_EQ(target.canvas.At(37, 30), 0x00FF00u);
  EXPECT_EQ(target.canvas.At(45, 30), 0xFFFFFFu);
}

TEST_F(ImagesTest, ImagesThatCannotBeDrawnShowTheirFillAndGrayedOnesTheirOutline) {
  context.SetFill(FillModel(FillModel::kindColor, RGB(255, 0, 0)));
  const LongRect placement(Fixed(20), Fixed(20), Fixed(40), Fixed(40));
  BitmapOwner deep(MakeSection(10, 10, true, [](int, int) { return 0xFF00FF00u; }));

  // Twenty-four bits a pixel.
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 10, 10, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  BitmapOwner shallow(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  context.DrawBitmap(RECT{0, 0, 10, 10}, placement, shallow.bitmap);
  EXPECT_EQ(Count("GdipFillRegion"), 1u);
  EXPECT_EQ(Count("GdipDrawImage"), 0u);

  // A source of no width: nothing to scale.
  target.record.Clear();
  context.DrawBitmap(RECT{3, 0, 3, 10}, placement, deep.bitmap);
  EXPECT_EQ(Count("GdipFillRegion"), 1u);
  EXPECT_EQ(Count("GdipDrawImage"), 0u);

  target.record.Clear();
  context.m_bGrayed = true;
  context.SetFill(FillModel(FillModel::kindColor, RGB(255, 0, 0)));
  context.SetPen(ColourPen(RGB(0, 0, 0), 1));
  context.DrawBitmap(RECT{0, 0, 10, 10}, placement, deep.bitmap);
  EXPECT_EQ(Count("GdipFillRegion"), 0u);
  EXPECT_EQ(Count("GdipDrawImage"), 0u);
  const auto outline = target.Calls("LineTo");
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(CPoint(outline[0].points[0]), CPoint(20, 40));
  EXPECT_EQ(CPoint(outline[0].points[1]), CPoint(20, 20));
  EXPECT_EQ(CPoint(outline[3].points[1]), CPoint(20, 40));
}

TEST(CreateGdipBitmapFromSectionTest, RowsComeOutTopDownWhateverTheSectionsOrder) {
  for (bool bottomUp : {true, false}) {
    // The first row in memory holds 1 and 2, the second 3 and 4.
    BitmapOwner section(MakeSection(2, 2, bottomUp, [](int x, int y) { return 0xFF000000u | static_cast<DWORD>(y * 2 + x + 1); }));
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    ASSERT_EQ(CreateGdipBitmapFromSection(section.bitmap, Gdiplus::PixelFormat32bppARGB, bitmap), 0);
    ASSERT_NE(bitmap, nullptr);
    Gdiplus::BitmapData data{};
    const Gdiplus::Rect all(0, 0, 2, 2);
    ASSERT_EQ(bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data), Gdiplus::Ok);
    auto row = [&](int y) { return static_cast<const DWORD*>(data.Scan0) + y * data.Stride / 4; };
    // A bottom-up section's first row is the picture's bottom row.
    const DWORD top = bottomUp ? 3 : 1;
    EXPECT_EQ(row(0)[0] & 0xFF, top) << bottomUp;
    EXPECT_EQ(row(0)[1] & 0xFF, top + 1) << bottomUp;
    EXPECT_EQ(row(1)[0] & 0xFF, 4 - top) << bottomUp;
    bitmap->UnlockBits(&data);
  }
  std::unique_ptr<Gdiplus::Bitmap> none;
  EXPECT_EQ(CreateGdipBitmapFromSection(nullptr, Gdiplus::PixelFormat32bppARGB, none), 1);
  CBitmap device;
  device.CreateBitmap(4, 4, 1, 32, nullptr);
  EXPECT_EQ(CreateGdipBitmapFromSection(static_cast<HBITMAP>(device.m_hObject), Gdiplus::PixelFormat32bppARGB, none), 1);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
