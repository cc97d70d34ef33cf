// Dimension texts and area labels: box layout and measuring, mirroring, clip regions, hit
// tests, stored forms and both Kestova records.

#include <gtest/gtest.h>

#include <cstring>

#include "support/DrawingUnits.h"
#include "dimensions/DimStandard.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Angles.h"
#include "geometry/Mapper.h"
#include "render/DrawContext.h"
#include "support/ArchiveBytes.h"
#include "support/BigEndianBytes.h"
#include "support/FakeMacDocConverter.h"
#include "support/GdiTestSupport.h"

namespace {

class InchMapper : public CMapper {
 public:
  // At 72 units to the inch, a text gap of 0.0625 inch becomes the 4.5 units expected below.
  Fixed UnitsToFixed(double length) const override { return Fixed(length * 72.0); }
};

// A text whose box is W x H about the anchor, laid out without measuring.
void Place(CKVDimStr& text, int alignment, LongPoint anchor, Fixed width, Fixed height, Fixed rotation = Fixed()) {
  text.m_nAlignment = alignment;
  text.m_ptSize = LongPoint(width, height);
  text.SetRotation(rotation);
  text.SetShapePoint(0, anchor);
  // This comes last, so that the box is laid out from the alignment, size, turn and anchor set
  // above.
  text.UpdateExtent();
}

}  // namespace

TEST(DimStr, BoxSitsOnTheAnchorByAlignment) {
  // The alignment says where the anchor sits on the 20 x 10 box: 1 in the middle of the left edge,
  // 2 of the right, 3 of the top, 4 of the bottom, 0 at the centre. With y growing downward, 3
  // hangs the text below its anchor.
  struct Case {
    int alignment;
    LongRect box;
  } cases[] = {
      {1, LongRect(Fixed(0), Fixed(-5), Fixed(20), Fixed(5))},
      {2, LongRect(Fixed(-20), Fixed(-5), Fixed(0), Fixed(5))},
      {3, LongRect(Fixed(-10), Fixed(0), Fixed(10), Fixed(10))},
      {4, LongRect(Fixed(-10), Fixed(-10), Fixed(10), Fixed(0))},
      {0, LongRect(Fixed(-10), Fixed(-5), Fixed(10), Fixed(5))},
  };
  for (const Case& c : cases) {
    CKVDimStr text;
    Place(text, c.alignment, At(0, 0), Fixed(20), Fixed(10));
    EXPECT_EQ(text.GetExtent(), c.box) << "alignment " << c.alignment;
    EXPECT_EQ(text.GetCorners()[0], LongPoint(c.box.left, c.box.top));
    EXPECT_EQ(text.GetCorners()[2], LongPoint(c.box.right, c.box.bottom));
  }
  // Turned about the anchor; an unknown alignment keeps the corners.
  CKVDimStr text;
  Place(text, 1, At(0, 0), Fixed(20), Fixed(10), Fixed(90));
  EXPECT_EQ(text.GetCorners()[1], RotatePoint(At(20, -5), Fixed(90), At(0, 0)));
  const LongPoint before = text.GetCorners()[1];
  text.m_nAlignment = 9;
  text.SetShapePoint(0, At(50, 50));
  EXPECT_EQ(text.GetCorners()[1], before);
}

TEST(DimStr, MeasureAddsGapsAndTheToleranceStack) {
  DibCanvas canvas(50, 50);
  InchMapper mapper;
  CDrawContext dc(&canvas.dc, &mapper, nullptr, nullptr);
  CKVDimStr text;
  TextParams params;
  params.font = text.GetFont();
  const LongPoint w0 = dc.GetTextSize("12.5", &params, false);
  const LongPoint w1 = dc.GetTextSize("+0.1", &params, true);
  const LongPoint w2 = dc.GetTextSize("-0.25", &params, true);
  text.SetStrings(&dc, "12.5", "+0.1", "-0.25");
  // The tolerances are stacked beside the value, so the wider one sets their width and their
  // heights add up. With tolerance widths of 30 and 24 and a value of 40, the box is 30 + 4 + 40 =
  // 74 wide.
  EXPECT_EQ(text.m_ptSize.x, std::max(w1.x, w2.x) + Fixed(4) + w0.x);
  EXPECT_EQ(text.m_ptSize.y, std::max(w0.y, w1.y + w2.y) + Fixed(4));

  // With a standard: its text gap in drawing units, the tolerance heights spread by spacing.
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  standard.toleranceSpaceScale = 200;
  dc.m_pDimStandard = &standard;
  // The tolerances are measured again because the standard on the context can change their size;
  // the value's w0 still holds.
  const LongPoint u1 = dc.GetTextSize("+0.1", &params, true);
  const LongPoint u2 = dc.GetTextSize("-0.25", &params, true);
  text.Measure(&dc);
  // With a standard the gap counts twice in the width, 9 units in place of the single 4, while the
  // height keeps its 4.
  EXPECT_EQ(text.m_ptSize.x, std::max(u1.x, u2.x) + Fixed(4.5) + Fixed(4.5) + w0.x);
  // A spacing of 200 percent gives each tolerance half of the extra height: 10 becomes 10 + (20 -
  // 10) / 2 = 15.
  const Fixed h1 = u1.y + ((u1.y * 2 - u1.y) >> 1), h2 = u2.y + ((u2.y * 2 - u2.y) >> 1);
  EXPECT_EQ(text.m_ptSize.y, std::max(w0.y, h1 + h2) + Fixed(4));
}

TEST(DimStr, MirrorKeepsTextReadable) {
  // Mirroring about a vertical line turns an angle a into 180 - a, and a result that reads upside
  // down gets another half turn: 10 gives 170, then 350. 200 gives -20, which is 340 and already
  // readable.
  struct Case {
    double before, after;
  } cases[] = {{10, 350}, {200, 340}, {0, 180 - 180}};
  for (const Case& c : cases) {
    CKVDimStr text;
    Place(text, 1, At(10, 0), Fixed(20), Fixed(10), Fixed(c.before));
    text.Mirror(At(0, 0), At(0, 10));  // about a vertical line
    EXPECT_EQ(text.GetRotation(), Fixed(c.after)) << c.before;
    EXPECT_EQ(text.GetShapePoint(0), At(-10, 0));
  }
}

TEST(DimStr, ClipRegionAndHits) {
  DibCanvas canvas(100, 100);
  CMapper mapper;
  CDrawContext dc(&canvas.dc, &mapper, nullptr, nullptr);
  CKVDimStr text;
  Place(text, 1, At(20, 40), Fixed(40), Fixed(20));  // box (20, 30)-(60, 50)
  std::unique_ptr<CRgn> clip(text.CreateClipRegion(&dc));
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->PtInRegion(40, 40));
  EXPECT_FALSE(clip->PtInRegion(70, 40));
  FillModel fill;
  fill.kind = 1;
  text.SetFillModelRaw(fill);
  // A text with this fill has no clip region, so null is a regular answer that callers must
  // expect.
  EXPECT_EQ(text.CreateClipRegion(&dc), nullptr);

  EXPECT_TRUE(text.HitFill(POINT{40, 40}, &mapper));
  EXPECT_TRUE(text.HitFill(POINT{15, 30}, &mapper));   // 5 pixels left of the top-left corner
  EXPECT_FALSE(text.HitFill(POINT{65, 30}, &mapper));  // 5 right of the top-right corner
  EXPECT_FALSE(text.HitFill(POINT{40, 70}, &mapper));
}

TEST(DimStr, AreaLabelNeverTurnsAndFlipsAcrossTheCentre) {
  CKVArea label(true, nullptr);
  EXPECT_EQ(label.GetFont().lfCharSet, 0);
  EXPECT_EQ(label.GetFont().lfFaceName[0], '\0');
  Place(label, 0, At(30, 10), Fixed(20), Fixed(10));  // extent (20, 5)-(40, 15)
  // The label refuses the turn and its anchor stays at (30, 10), which the flip's result below
  // relies on.
  label.Rotate(Fixed(45), CKVShape::pivotPoint, At(0, 0));
  EXPECT_EQ(label.GetRotation(), Fixed());
  label.SetExtent(LongRect(Fixed(0), Fixed(0), Fixed(100), Fixed(20)));  // the measured shape's
  // The flip goes across the extent's centre, x = 50, so the anchor moves from 30 to 2 * 50 - 30 =
  // 70.
  label.Flip(false, nullptr);
  EXPECT_EQ(label.GetShapePoint(0), At(70, 10));
  EXPECT_EQ(label.GetRotation(), Fixed());
  // The axis is the diagonal y = x, so mirroring swaps the coordinates.
  label.Mirror(At(0, 0), At(10, 10));
  EXPECT_EQ(label.GetShapePoint(0), At(10, 70));
  EXPECT_EQ(label.GetRotation(), Fixed());
}

TEST(DimStr, ArchiveRoundTripAndAttachedByte) {
  CKVFillShape owner;
  CKVDimStr text(true, &owner);
  text.m_strValue = "12";
  text.m_strTolerance1 = "+1";
  Place(text, 3, At(5, 6), Fixed(20), Fixed(10), Fixed(30));
  std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) {
    // The owner is stored ahead of the text, which makes the text's own reference a short one to
    // an earlier object. The loads must read in the same order.
    ar << static_cast<const CObject*>(&owner);
    text.Serialize(ar);
  });
  // Built detached and without an owner, so both can only come from the archive.
  CKVDimStr back(false, nullptr);
  CObject* ownerBack = nullptr;
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) {
    ar >> ownerBack;
    back.Serialize(ar);
  }));
  std::unique_ptr<CObject> ownerCopy(ownerBack);
  EXPECT_EQ(back.m_strValue, "12");
  EXPECT_EQ(back.m_strTolerance1, "+1");
  EXPECT_EQ(back.m_nAlignment, 3);
  EXPECT_EQ(back.GetCorners()[2], text.GetCorners()[2]);
  EXPECT_STREQ(back.GetFont().lfFaceName, "MS PGothic");
  EXPECT_TRUE(back.m_bAttached);
  EXPECT_EQ(back.GetOwner(), ownerBack);

  // The attached byte sits just before the owner reference (an earlier object: 2 bytes).
  bytes[bytes.size() - 3] = 2;
  LoadBytes(bytes, [&](CArchive& ar) {
    ar >> ownerBack;
    back.Serialize(ar);
  });
  // The second load creates another owner, while ownerCopy still holds the first.
  std::unique_ptr<CObject> secondCopy(ownerBack);
  EXPECT_FALSE(back.m_bAttached);
}

TEST(DimStr, KestovaTextAndAreaRecords) {
  CFakeMacDocConverter writer;
  CKVFillShape owner;
  CKVDimStr text(true, &owner);
  text.m_strValue = "123456789012345678901234567890";  // cut to 23
  Place(text, 1, At(1, 2), Fixed(20), Fixed(10));
  EXPECT_EQ(text.WriteKvd(&writer), 1);
  std::vector<BYTE> b = writer.Written();
  ASSERT_GE(b.size(), 100u);
  EXPECT_EQ(Big16At(b, 0), 98u);
  const std::size_t r = 2;
  EXPECT_EQ(Big16At(b, r + 4), 99u);
  EXPECT_EQ(Big16At(b, r + 44), 3u);
  EXPECT_EQ(Big16At(b, r + 46), 1u);  // the font number as the writer gives it
  EXPECT_EQ(Big16At(b, r + 48), 12u);
  EXPECT_EQ(b[r + 50], 0x00);
  EXPECT_EQ(b[r + 51], 0x81);
  EXPECT_EQ(Big32At(b, r + 52), 0x20000u);  // y first
  EXPECT_EQ(Big32At(b, r + 56), 0x10000u);
  EXPECT_EQ(Big32At(b, r + 62), 0u);
  EXPECT_EQ(Big32At(b, r + 70), writer.GetIdentity(&owner));
  // A length byte leads the characters. The 23 that are kept fill offsets 75 to 97, up to the end
  // of the 98-byte record.
  EXPECT_EQ(b[r + 74], 23);
  EXPECT_EQ(b[r + 74 + 23], '3');

  CFakeMacDocConverter areaWriter;
  CKVArea label(true, &owner);
  label.m_strValue = "A=2";
  Place(label, 0, At(0, 0), Fixed(20), Fixed(10));
  // An area label writes two records, one of 62 bytes and a text record of 98, each behind its own
  // two-byte length.
  EXPECT_EQ(label.WriteKvd(&areaWriter), 2);
  b = areaWriter.Written();
  const DWORD id = areaWriter.GetIdentity(&label);
  ASSERT_EQ(b.size(), 2u + 62 + 2 + 98);
  EXPECT_EQ(Big16At(b, 0), 62u);
  EXPECT_EQ(Big16At(b, 2 + 4), 0x805Eu);
  EXPECT_EQ(Big16At(b, 2 + 40), 1u);
  EXPECT_EQ(Big32At(b, 2 + 54), areaWriter.GetIdentity(&owner));
  // The records point at each other: this one names the text record as id + 1, and the text record
  // carries id at offset 70, where a plain dimension text names its owner.
  EXPECT_EQ(Big32At(b, 2 + 58), id + 1);
  const std::size_t t = 2 + 62 + 2;
  EXPECT_EQ(Big16At(b, t - 2), 98u);
  EXPECT_EQ(Big32At(b, t), id + 1);
  EXPECT_EQ(Big16At(b, t + 4), 99u);
  EXPECT_EQ(Big16At(b, t + 44), 7u);
  EXPECT_EQ(Big32At(b, t + 70), id);
  EXPECT_EQ(areaWriter.m_nRecordNumber, 2);
  // The next shape's identity never meets the text record's.
  CKVFillShape next;
  // The text record took id + 1 without a shape of its own, so the writer must pass over that
  // number.
  EXPECT_NE(areaWriter.GetIdentity(&next), id + 1);
}
