#include <gtest/gtest.h>

#include <cstring>

#include "render/DIBSection.h"
#include "render/FillModel.h"
#include "render/ParallelAttr.h"
#include "render/PenModel.h"
#include "render/PickedAttributes.h"
#include "render/TextParams.h"
#include "support/ExceptionCause.h"
#include "support/FakeRenderDocument.h"
#include "support/GdiTestSupport.h"

namespace {

TEST(AttributeRecordsTest, DefaultRecords) {
  const PenModel pen;
  EXPECT_EQ(pen.kind, 1);
  EXPECT_EQ(pen.flags, 0x10);
  EXPECT_EQ(pen.endMarks, 0);
  EXPECT_EQ(pen.width, 1);
  EXPECT_EQ(pen.color, 0x1000001u);
  EXPECT_EQ(pen.opacity, 255);

  const FillModel fill;
  EXPECT_EQ(fill.kind, 0);
  EXPECT_EQ(fill.value, 0u);
  EXPECT_EQ(fill.opacity, 255);

  const ParallelAttr parallel(1);
  EXPECT_EQ(parallel.alignment, 1);
  EXPECT_EQ(parallel.endCaps, 3);
  EXPECT_EQ(parallel.joints, 0);
  EXPECT_EQ(parallel.fill.kind, 1);
  EXPECT_EQ(parallel.fill.value, 0x1000000u);
  EXPECT_EQ(parallel.fill.opacity, 255);
  EXPECT_EQ(parallel.width.Raw(), 0x90000);

  const TextParams text;
  EXPECT_EQ(text.font.lfHeight, -16);
  EXPECT_EQ(text.font.lfWeight, 400);
  EXPECT_EQ(text.font.lfCharSet, 128);
  EXPECT_EQ(text.font.lfOutPrecision, 7);
  EXPECT_EQ(text.font.lfQuality, 2);
  EXPECT_EQ(text.font.lfPitchAndFamily, 0x22);
  EXPECT_STREQ(text.font.lfFaceName, "MS PGothic");
  EXPECT_EQ(text.font.lfWidth, 0);
  EXPECT_EQ(text.font.lfItalic, 0);
  EXPECT_EQ(text.horzJust, 0);
  EXPECT_EQ(text.vertJust, 0);
  EXPECT_EQ(text.spacing, 0);
  EXPECT_EQ(text.textCase, -1);
}

TEST(AttributeRecordsTest, DefaultPenArchiveBytes) {
  const PenModel pen;
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { WritePenModel(ar, pen); });
  const std::vector<BYTE> expected = {0x01, 0x10, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x00, 0x00};
  EXPECT_EQ(bytes, expected);
}

TEST(AttributeRecordsTest, OpacityIsStoredFromVersionTwoOrWithoutDocument) {
  CFakeRenderDocument version1(1);
  CFakeRenderDocument version2(2);
  struct Case {
    CFakeRenderDocument* doc;
    std::size_t fillBytes;
    std::size_t penBytes;
    std::size_t parallelBytes;
  } cases[] = {{nullptr, 9, 12, 19}, {&version1, 5, 8, 15}, {&version2, 9, 12, 19}};
  for (const Case& c : cases) {
    for (BYTE kind : {BYTE(0), BYTE(1), BYTE(2)}) {
      const FillModel fill(kind, 0x123456, 100);
      EXPECT_EQ(StoreBytes([&](CArchive& ar) { WriteFillModel(ar, fill); }, c.doc).size(), c.fillBytes) << int(kind);
    }
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { WritePenModel(ar, PenModel()); }, c.doc).size(), c.penBytes);
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { WriteParallelAttr(ar, ParallelAttr(1)); }, c.doc).size(),
              c.parallelBytes);
  }
  EXPECT_EQ(StoreBytes([](CArchive& ar) { WriteTextParams(ar, TextParams()); }).size(), 66u);
}

TEST(AttributeRecordsTest, RecordsReadBackWhatWasWritten) {
  CFakeRenderDocument version1(1);
  for (CFakeRenderDocument* doc : {static_cast<CFakeRenderDocument*>(nullptr), &version1}) {
    PenModel pen;
    pen.kind = 2;
    pen.flags = 0x63;
    pen.endMarks = 0x21;
    pen.width = 161;
    pen.color = 7;
    pen.opacity = 80;
    ParallelAttr parallel(1);
    parallel.alignment = 2;
    parallel.endCaps = 1;
    parallel.joints = 1;
    parallel.fill = FillModel(1, 0x00336699, 40);
    parallel.width = Fixed(2.5);
    TextParams text;
    text.font.lfItalic = 1;
    text.horzJust = 2;
    text.vertJust = 1;
    text.spacing = 2;
    text.textCase = 2;

    const std::vector<BYTE> bytes = StoreBytes(
        [&](CArchive& ar) {
          WritePenModel(ar, pen);
          WriteParallelAttr(ar, parallel);
          WriteTextParams(ar, text);
        },
        doc);
    PenModel pen2;
    ParallelAttr parallel2(0);
    TextParams text2;
    EXPECT_TRUE(LoadBytes(
        bytes,
        [&](CArchive& ar) {
          ReadPenModel(ar, pen2);
          ReadParallelAttr(ar, parallel2);
          ReadTextParams(ar, text2);
        },
        doc));
    // An old document has no opacities: those keep what the records held.
    const LONG expectedOpacity = doc ? 255 : 80;
    EXPECT_EQ(pen2.kind, 2);
    EXPECT_EQ(pen2.flags, 0x63);
    EXPECT_EQ(pen2.endMarks, 0x21);
    EXPECT_EQ(pen2.width, 161);
    EXPECT_EQ(pen2.color, 7u);
    EXPECT_EQ(pen2.opacity, expectedOpacity);
    EXPECT_EQ(parallel2.alignment, 2);
    EXPECT_EQ(parallel2.endCaps, 1);
    EXPECT_EQ(parallel2.joints, 1);
    EXPECT_EQ(parallel2.fill.kind, 1);
    EXPECT_EQ(parallel2.fill.value, 0x00336699u);
    EXPECT_EQ(parallel2.fill.opacity, doc ? 255 : 40);
    EXPECT_EQ(parallel2.width, Fixed(2.5));
    EXPECT_EQ(std::memcmp(&text2.font, &text.font, sizeof(LOGFONTA)), 0);
    EXPECT_EQ(text2.horzJust, 2);
    EXPECT_EQ(text2.vertJust, 1);
    EXPECT_EQ(text2.spacing, 2);
    EXPECT_EQ(text2.textCase, 2);
  }
}

TEST(AttributeRecordsTest, OldDocumentsTurnHighPatternNumbersIntoOwnPatterns) {
  CFakeRenderDocument version1(1);
  CFakeRenderDocument version0(0);
  CFakeRenderDocument version2(2);
  struct Case {
    CFakeRenderDocument* doc;
    DWORD value;
    BYTE kind;
  } cases[] = {{&version1, 72, 3}, {&version1, 71, 2}, {&version0, 300, 3}, {&version2, 72, 2}, {nullptr, 72, 2}};
  for (const Case& c : cases) {
    const std::vector<BYTE> bytes =
        StoreBytes([&](CArchive& ar) { WriteFillModel(ar, FillModel(2, c.value)); }, c.doc);
    FillModel fill;
    EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { ReadFillModel(ar, fill); }, c.doc));
    EXPECT_EQ(fill.kind, c.kind) << c.value;
    // The old pattern number is kept; it is never taken for a bitmap.
    EXPECT_EQ(fill.value, c.value);
    EXPECT_EQ(fill.bitmap, nullptr);
  }
}

TEST(AttributeRecordsTest, AnOldPatternNumberIsCopiedAsANumber) {
  FillModel old(3, 72);
  FillModel copy(old);
  FillModel assigned;
  assigned = old;
  for (const FillModel* f : {&copy, &assigned}) {
    EXPECT_EQ(f->kind, 3);
    EXPECT_EQ(f->value, 72u);
    EXPECT_EQ(f->bitmap, nullptr);
  }
}

TEST(AttributeRecordsTest, OwnBitmapsAreDuplicatedOnCopyAndFreedOnReplace) {
  FillModel source;
  source.SetOwnBitmap(MakeSection32(2, 2, 0x00102030));
  FillModel target;
  target.SetOwnBitmap(MakeSection32(1, 1));
  const HBITMAP oldTarget = target.bitmap;

  target = source;
  EXPECT_FALSE(IsLiveBitmap(oldTarget));
  EXPECT_EQ(target.kind, 3);
  ASSERT_NE(target.bitmap, nullptr);
  EXPECT_NE(target.bitmap, source.bitmap);
  EXPECT_EQ(CompareBitmapBits(target.bitmap, source.bitmap), 0);

  // Each record owns its own copy: the source going leaves the target's bitmap whole.
  const HBITMAP kept = target.bitmap;
  source = FillModel(1, 0xFF);
  EXPECT_TRUE(IsLiveBitmap(kept));
  EXPECT_EQ(source.bitmap, nullptr);

  target = target;  // self-assignment keeps the bitmap
  EXPECT_EQ(target.bitmap, kept);
  EXPECT_TRUE(IsLiveBitmap(kept));

  PenModel pen;
  pen.SetOwnBitmap(MakeSection32(3, 1, 0x00FF0000));
  const PenModel penCopy(pen);
  EXPECT_NE(penCopy.bitmap, pen.bitmap);
  EXPECT_EQ(CompareBitmapBits(penCopy.bitmap, pen.bitmap), 0);
}

TEST(AttributeRecordsTest, OwnBitmapsTravelThroughTheArchive) {
  FillModel fill;
  fill.SetOwnBitmap(MakeSection32(3, 2, 0x00ABCDEF));
  fill.opacity = 128;
  PenModel pen;
  pen.SetOwnBitmap(MakeSection32(1, 4, 0x00010203));
  const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) {
    WriteFillModel(ar, fill);
    WritePenModel(ar, pen);
  });
  // Kind, then a 40-byte header and 24 bytes of pixels, then the opacity.
  EXPECT_EQ(bytes.size(), (1u + 40 + 24 + 4) + (4u + 40 + 16 + 4));
  FillModel fill2(1, 5);
  PenModel pen2;
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) {
    ReadFillModel(ar, fill2);
    ReadPenModel(ar, pen2);
  }));
  EXPECT_EQ(fill2.kind, 3);
  EXPECT_EQ(fill2.opacity, 128);
  EXPECT_EQ(CompareBitmapBits(fill2.bitmap, fill.bitmap), 0);
  EXPECT_EQ(pen2.kind, 3);
  EXPECT_EQ(CompareBitmapBits(pen2.bitmap, pen.bitmap), 0);
}

TEST(AttributeRecordsTest, FillMaskedCopies) {
  FillModel target(1, 0x111111, 10);
  const FillModel source(2, 7, 99);
  FillModel onlyOpacity = target;
  onlyOpacity.CopyMasked(source, 0x02);
  EXPECT_EQ(onlyOpacity.kind, 1);
  EXPECT_EQ(onlyOpacity.value, 0x111111u);
  EXPECT_EQ(onlyOpacity.opacity, 99);
  FillModel onlyKind = target;
  onlyKind.CopyMasked(source, 0x01);
  EXPECT_EQ(onlyKind.kind, 2);
  EXPECT_EQ(onlyKind.value, 7u);
  EXPECT_EQ(onlyKind.opacity, 10);

  FillModel withBitmap;
  withBitmap.SetOwnBitmap(MakeSection32(1, 1));
  const HBITMAP old = withBitmap.bitmap;
  withBitmap.CopyMasked(source, 0x01);
  EXPECT_FALSE(IsLiveBitmap(old));
  EXPECT_EQ(withBitmap.bitmap, nullptr);
}

TEST(AttributeRecordsTest, PenMaskedCopiesTakeOnlyTheirBits) {
  PenModel source;
  source.kind = 2;
  source.color = 9;
  source.flags = 0xE5;  // end style 3, border 2, dash 5
  source.endMarks = 0x73;
  source.width = 4;
  source.opacity = 12;
  struct Case {
    BYTE mask;
    BYTE kind;
    DWORD color;
    BYTE flags;
    BYTE endMarks;
    BYTE width;
    LONG opacity;
  } cases[] = {
      {0x01, 2, 9, 0x10, 0x00, 1, 255}, {0x02, 1, 0x1000001, 0x15, 0x00, 1, 255},
      {0x04, 1, 0x1000001, 0x10, 0x03, 1, 255}, {0x08, 1, 0x1000001, 0x10, 0x70, 1, 255},
      {0x10, 1, 0x1000001, 0x20, 0x00, 1, 255}, {0x20, 1, 0x1000001, 0x10, 0x00, 4, 255},
      {0x40, 1, 0x1000001, 0xD0, 0x00, 1, 255}, {0x80, 1, 0x1000001, 0x10, 0x00, 1, 12},
      {0xFF, 2, 9, 0xE5, 0x73, 4, 12},
  };
  for (const Case& c : cases) {
    PenModel pen;
    pen.CopyMasked(source, c.mask);
    EXPECT_EQ(pen.kind, c.kind) << int(c.mask);
    EXPECT_EQ(pen.color, c.color) << int(c.mask);
    EXPECT_EQ(pen.flags, c.flags) << int(c.mask);
    EXPECT_EQ(pen.endMarks, c.endMarks) << int(c.mask);
    EXPECT_EQ(pen.width, c.width) << int(c.mask);
    EXPECT_EQ(pen.opacity, c.opacity) << int(c.mask);
  }
}

TEST(AttributeRecordsTest, PenEndStyles) {
  PenModel pen;
  EXPECT_FALSE(pen.IsRoundEnds());
  pen.SetRoundEnds();
  EXPECT_TRUE(pen.IsRoundEnds());
  EXPECT_EQ(pen.flags, 0x50);
  pen.SetButtEnds();
  EXPECT_FALSE(pen.IsRoundEnds());
  EXPECT_EQ(pen.flags, 0xD0);
  pen.SetRoundEnds();
  EXPECT_EQ(pen.flags, 0x50);
}

TEST(AttributeRecordsTest, TextMaskedCopies) {
  TextParams source;
  std::strcpy(source.font.lfFaceName, "Arial");
  source.horzJust = 1;
  source.vertJust = 2;
  source.spacing = 1;
  source.textCase = 0;
  TextParams onlyFont;
  onlyFont.CopyMasked(source, 0x01);
  EXPECT_STREQ(onlyFont.font.lfFaceName, "Arial");
  EXPECT_EQ(onlyFont.horzJust, 0);
  TextParams rest;
  rest.CopyMasked(source, 0x1E);
  EXPECT_STREQ(rest.font.lfFaceName, "MS PGothic");
  EXPECT_EQ(rest.horzJust, 1);
  EXPECT_EQ(rest.vertJust, 2);
  EXPECT_EQ(rest.spacing, 1);
  EXPECT_EQ(rest.textCase, 0);
}

TEST(AttributeRecordsTest, AFaceNameFromAFileEndsInsideItsField) {
  std::vector<BYTE> bytes(66, 'A');
  TextParams text;
  EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { ReadTextParams(ar, text); }));
  EXPECT_EQ(std::strlen(text.font.lfFaceName), static_cast<std::size_t>(LF_FACESIZE - 1));
}

TEST(AttributeRecordsTest, ShortOrWronglyDirectedArchivesThrow) {
  std::vector<BYTE> bytes = StoreBytes([](CArchive& ar) { WritePenModel(ar, PenModel()); });
  bytes.pop_back();
  PenModel pen;
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(bytes, [&](CArchive& ar) { ReadPenModel(ar, pen); }); }),
            CArchiveException::endOfFile);
  FillModel fill;
  EXPECT_EQ(ArchiveCause([&] { StoreBytes([&](CArchive& ar) { ReadFillModel(ar, fill); }); }),
            CArchiveException::writeOnly);
}

TEST(AttributeRecordsTest, PickedAttributesRememberTheChoiceAcrossGroups) {
  PickedAttributes picked;
  picked.fillState = 0;
  picked.PickUpFromGroup();
  EXPECT_EQ(picked.fillState, -2);
  EXPECT_EQ(picked.penState, -1);
  EXPECT_EQ(picked.parallelState, -1);
  picked.PickUpFromGroup();
  EXPECT_EQ(picked.fillState, -2);

  picked.PickUpFillAndPen(FillModel(1, 0xFF), PenModel());
  EXPECT_EQ(picked.fillState, 0);
  EXPECT_EQ(picked.penState, 1);
  EXPECT_EQ(picked.parallelState, -1);  // the shape had no parallel attributes
  EXPECT_EQ(picked.fill.value, 0xFFu);
  picked.PickUpParallelFill(FillModel(1, 0x1000002));
  EXPECT_EQ(picked.parallelState, 1);
  EXPECT_EQ(picked.parallelFill.value, 0x1000002u);
}

}  // namespace
