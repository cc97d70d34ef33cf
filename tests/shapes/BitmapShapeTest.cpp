// The bitmap shape: its placement and source, proportional and free handle drags, cropping at
// the image's scale, flipping pixels and source, mirroring, the record and the stored form.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gdi/SectionBitmap.h"
#include "shapes/KVBitmap.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"
#include "support/GdiTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;


// An image whose every pixel differs from the others.
HBITMAP MakeImage(int width, int height) {
  HBITMAP image = MakeSection32(width, height);
  DIBSECTION ds;
  // Without readable bits the image is left unfilled. The values stay distinct because i * 7 + 1
  // reaches only 139994 for 200 by 100 pixels and cannot wrap.
  if (GetDIBSection(image, ds) && ds.dsBm.bmBits)
    for (int i = 0; i < width * height; ++i) static_cast<DWORD*>(ds.dsBm.bmBits)[i] = static_cast<DWORD>(i * 7 + 1);
  return image;
}

// As an imported image: the whole image, one unit a pixel.
std::unique_ptr<CKVBitmap> Imported(int width, int height, int left = 0, int top = 0) {
  auto bitmap = std::make_unique<CKVBitmap>(RECT{0, 0, width, height}, Box(left, top, left + width, top + height),
                                            MakeImage(width, height));
  bitmap->UpdateExtent();
  bitmap->SetDatumIndex(CKVShape::datumDefault);
  return bitmap;
}

Bytes Pixels(HBITMAP image) {
  DIBSECTION ds;
  // Failure gives an empty result, and two failures would compare equal, so a caller has to check
  // for empty before relying on a comparison.
  if (!GetDIBSection(image, ds) || !ds.dsBm.bmBits) return {};
  const auto* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
  return Bytes(bits, bits + DIBSectionBytes(ds));
}

// Returns a copy, so the context may be a temporary that dies at the end of the statement.
LongRect Working(CTrackContext* context) { return static_cast<CBitmapTrackContext*>(context)->m_placement; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class BitmapShapeTest : public ShapeViewTest {
 protected:
  // A drag with the keys as the tracking loop reports them.
  std::unique_ptr<CTrackContext> Drag(CKVBitmap& bitmap, int handle, const LongPoint& to, bool shift, bool alt) {
    // The keys must be in the context before TrackUpdate, which chooses by them: none stretches
    // freely, Shift keeps proportions, Shift with Alt crops. The bitmap itself does not change
    // until TrackApply, so several drags can start from the same state.
    std::unique_ptr<CTrackContext> context(bitmap.CreateTrackContext(handle, nullptr, view->GetMapper()));
    context->m_pView = view.get();
    context->m_bShift = shift;
    context->m_bAlt = alt;
    bitmap.TrackUpdate(to.x, to.y, context.get());
    return context;
  }
};

TEST_F(BitmapShapeTest, AnImportedImageShowsItsWholeSourceOneUnitAPixel) {
  auto bitmap = Imported(200, 100);
  EXPECT_TRUE(SameRect(bitmap->GetSource(), RECT{0, 0, 200, 100}));
  EXPECT_EQ(bitmap->GetPlacement(), Box(0, 0, 200, 100));
  EXPECT_EQ(bitmap->GetExtent(), Box(0, 0, 200, 100));
  EXPECT_EQ(bitmap->GetFillModel().kind, FillModel::kindColor);
  EXPECT_EQ(bitmap->GetFillModel().value, 0x1000000u);
  EXPECT_TRUE(bitmap->IsFilled());
  EXPECT_EQ(bitmap->GetNumHandles(), 8);
  // Handles 0 to 3 are the corners and 4 to 7 the side middles, starting at the top, so 7 is the
  // middle of the left side.
  EXPECT_EQ(bitmap->GetHandle(4), Pt(100, 0));
  EXPECT_EQ(bitmap->GetHandle(7), Pt(0, 50));
  EXPECT_EQ(bitmap->GetCentrePoint(), Pt(100, 50));
  EXPECT_EQ(bitmap->GetDatum(), Pt(0, 0));
  EXPECT_TRUE(bitmap->HitOutline(POINT{100, 0}, view->GetMapper()));
  // The middle misses although the shape is filled, since only the border counts here.
  EXPECT_FALSE(bitmap->HitOutline(POINT{100, 50}, view->GetMapper()));
  CUIntArray handles;
  CObArray shapes;
  bitmap->CollectLinkablePoint(handles, shapes, POINT{0, 0}, view->GetMapper());
  EXPECT_EQ(handles.GetSize(), 0);
}

TEST_F(BitmapShapeTest, ShiftKeepsTheProportionsOrWidensAboutTheMiddle) {
  auto bitmap = Imported(200, 100);
  // The point asks for 2 times the width but 1.5 times the height; the smaller factor wins, giving
  // 300 by 150 from the fixed top-left corner.
  EXPECT_EQ(Working(Drag(*bitmap, 2, Pt(400, 150), true, false).get()), Box(0, 0, 300, 150));
  // The top middle handle sets the height to 150, a factor of 1.5. The width grows to 300 evenly
  // about x = 100, and the point's x of 77 plays no part.
  EXPECT_EQ(Working(Drag(*bitmap, 4, Pt(77, -50), true, false).get()), Box(-50, -50, 250, 100));
  // The factors are 1.5 across and 1.6 down, so 1.5 is used and the top stops at -50 instead of
  // -60.
  EXPECT_EQ(Working(Drag(*bitmap, 0, Pt(-100, -60), true, false).get()), Box(-100, -50, 200, 100));
  // Without Shift the handle's sides follow the point.
  std::unique_ptr<CTrackContext> free = Drag(*bitmap, 2, Pt(400, 150), false, false);
  EXPECT_EQ(Working(free.get()), Box(0, 0, 400, 150));
  view->calls.clear();
  bitmap->TrackReport(free.get());
  // The expected text ends after the raw form of 400, so the arguments behind it are not compared.
  EXPECT_EQ(view->Count("UpdateShowSize(0,1," + std::to_string(Fixed(400).Raw())), 1);
  bitmap->TrackApply(free.get());
  EXPECT_EQ(bitmap->GetPlacement(), Box(0, 0, 400, 150));
  // A free stretch changes the placement alone; the same pixels are now shown at a different
  // scale.
  EXPECT_TRUE(SameRect(bitmap->GetSource(), RECT{0, 0, 200, 100}));
}

TEST_F(BitmapShapeTest, CroppingMovesTheSourceWithTheEdgeAndStopsAtTheImage) {
  auto bitmap = Imported(200, 100);
  std::unique_ptr<CTrackContext> inward = Drag(*bitmap, 5, Pt(150, 30), true, true);
  // Cropping follows the handle's side only. At one unit a pixel, moving the right side in by 50
  // hides 50 pixels, and the placement shrinks with the source.
  EXPECT_EQ(Working(inward.get()), Box(0, 0, 150, 100));
  bitmap->TrackApply(inward.get());
  EXPECT_TRUE(SameRect(bitmap->GetSource(), RECT{0, 0, 150, 100}));
  EXPECT_EQ(bitmap->GetPlacement(), Box(0, 0, 150, 100));

  std::unique_ptr<CTrackContext> outward = Drag(*bitmap, 5, Pt(260, 30), true, true);
  // The drag asks for 110 more units, but just 50 hidden pixels are left, so the edge stops at
  // 200.
  EXPECT_EQ(Working(outward.get()), Box(0, 0, 200, 100));
  bitmap->TrackApply(outward.get());
  EXPECT_TRUE(SameRect(bitmap->GetSource(), RECT{0, 0, 200, 100}));

  // The top-left corner inward crops two sides.
  std::unique_ptr<CTrackContext> corner = Drag(*bitmap, 0, Pt(20, 10), true, true);
  bitmap->TrackApply(corner.get());
  // Left and top move in by 20 and 10, while the opposite corner stays fixed in both source and
  // placement.
  EXPECT_TRUE(SameRect(bitmap->GetSource(), RECT{20, 10, 200, 100}));
  EXPECT_EQ(bitmap->GetPlacement(), Box(20, 10, 200, 100));
}

TEST_F(BitmapShapeTest, FlippingTwiceRestoresEveryPixelAndACroppedImageKeepsItsPart) {
  auto bitmap = Imported(200, 100);
  const Bytes original = Pixels(bitmap->GetImage());
  ASSERT_FALSE(original.empty());
  for (const bool vertical : {false, true}) {
    bitmap->Flip(vertical, nullptr);
    // One flip must change the pixels, or the restored result after the second would prove
    // nothing.
    EXPECT_NE(Pixels(bitmap->GetImage()), original);
    bitmap->Flip(vertical, nullptr);
    EXPECT_EQ(Pixels(bitmap->GetImage()), original);
  }
  EXPECT_EQ(bitmap->GetPlacement(), Box(0, 0, 200, 100));

  std::unique_ptr<CTrackContext> crop = Drag(*bitmap, 5, Pt(150, 30), true, true);
  bitmap->TrackApply(crop.get());
  bitmap->Flip(false, nullptr);
  // The whole image is flipped, hidden part included, so the source is reflected within its width:
  // 0 to 150 becomes 200 - 150 to 200 - 0 and still covers the same picture.
  EXPECT_TRUE(SameRect(bitmap->GetSource(), RECT{50, 0, 200, 100}));
  EXPECT_EQ(bitmap->GetPlacement(), Box(0, 0, 150, 100));
  // Flipped with a group about another axis, the placement is reflected.
  const LongPoint sums(Fixed(400), Fixed());
  bitmap->Flip(false, &sums);
  EXPECT_EQ(bitmap->GetPlacement(), Box(250, 0, 400, 100));
  EXPECT_TRUE(SameRect(bitmap->GetSource(), RECT{0, 0, 150, 100}));

  // A mirror moves the image but does not mirror it.
  const Bytes before = Pixels(bitmap->GetImage());
  // The line is x = 0, so 250 to 400 becomes -400 to -250.
  bitmap->Mirror(Pt(0, 0), Pt(0, 10));
  EXPECT_EQ(bitmap->GetPlacement(), Box(-400, 0, -250, 100));
  EXPECT_EQ(Pixels(bitmap->GetImage()), before);
}

TEST_F(BitmapShapeTest, TheRecordCarriesCornersYFirstAndTheSourceTopLeftBottomRight) {
  // The image is shown at half scale and off the origin, so that placement and source have
  // different numbers in the record.
  auto bitmap = std::make_unique<CKVBitmap>(RECT{0, 0, 200, 100}, Box(10, 20, 110, 70), MakeImage(200, 100));
  bitmap->UpdateExtent();
  CFakeMacDocConverter writer;
  EXPECT_EQ(bitmap->WriteKvd(&writer), 1);
  // The image travels through the converter, not within the 94 bytes of the record.
  ASSERT_EQ(writer.m_images.size(), 1u);
  EXPECT_EQ(writer.m_images[0], bitmap->GetImage());
  const Bytes record = KvdRecordOf(*bitmap);
  ASSERT_EQ(record.size(), 94u);
  EXPECT_EQ(KvdBytes(record, 4, 2), (Bytes{0x00, 0x30}));
  // Bytes run high to low: 0x14 is the top, 20, and 0x0A the left, 10.
  EXPECT_EQ(KvdBytes(record, 44, 10), (Bytes{0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00}));
  // Corners take ten bytes each, so this is the fourth, the bottom left: y is 0x46, or 70, and x
  // is 10.
  EXPECT_EQ(KvdBytes(record, 74, 10), (Bytes{0x00, 0x00, 0x00, 0x46, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00}));
  // Four two-byte numbers: top 0, left 0, bottom 0x64 or 100, right 0xC8 or 200.
  EXPECT_EQ(KvdBytes(record, 84, 8), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0xC8}));
  EXPECT_EQ(KvdBytes(record, 92, 2), (Bytes{0x00, 0x00}));
}

TEST_F(BitmapShapeTest, ItRoundTripsAndASourceOutsideItsImageIsRefused) {
  auto bitmap = Imported(20, 10, 5, 5);
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << bitmap.get(); });
  CObject* read = nullptr;
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read = ar.ReadObject(nullptr); }));
  std::unique_ptr<CKVBitmap> loaded(static_cast<CKVBitmap*>(read));
  ASSERT_EQ(loaded->GetRuntimeClass(), RUNTIME_CLASS(CKVBitmap));
  EXPECT_EQ(loaded->GetPlacement(), Box(5, 5, 25, 15));
  EXPECT_EQ(Pixels(loaded->GetImage()), Pixels(bitmap->GetImage()));
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { ar << read; }), bytes);

  const auto refused = [](const RECT& source, HBITMAP image) {
    // Construction and storing accept any source; the range is checked on loading, which is why
    // the bad shape can be written first.
    CKVBitmap shape(source, Box(0, 0, 10, 10), image);
    const Bytes stored = StoreBytes([&](CArchive& ar) { ar << &shape; });
    return ArchiveCause([&] {
      // Stays null when the read throws, so the delete is harmless, and it frees the shape should
      // the load succeed.
      CObject* object = nullptr;
      LoadBytes(stored, [&](CArchive& ar) { object = ar.ReadObject(nullptr); });
      delete object;
    });
  };
  // In turn: one pixel past the right edge, a source of no width, a negative left side and a shape
  // without an image.
  EXPECT_EQ(refused(RECT{0, 0, 21, 10}, MakeImage(20, 10)), CArchiveException::badIndex);
  EXPECT_EQ(refused(RECT{5, 0, 5, 10}, MakeImage(20, 10)), CArchiveException::badIndex);
  EXPECT_EQ(refused(RECT{-1, 0, 5, 10}, MakeImage(20, 10)), CArchiveException::badIndex);
  EXPECT_EQ(refused(RECT{0, 0, 5, 5}, nullptr), CArchiveException::badIndex);
}

}  // namespace
