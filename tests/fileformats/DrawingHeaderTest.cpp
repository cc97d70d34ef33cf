// The fixed header of the binary drawing files: the byte-group map and where the fields land in
// each format, the encodings of the document's settings, and the header a document writes with
// and without a view.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/VellaraDoc.h"
#include "document/ZoomCode.h"
#include "fileformats/DrawingFile.h"
#include "fileformats/DrawingFileView.h"
#include "fileformats/KvdHeader.h"
#include "fileformats/ResourceBlock.h"
#include "platform/files/MemFile.h"
#include "support/BigEndianBytes.h"
#include "support/UiTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Stored(const KvdHeader& header, MacFormat format) {
  Bytes bytes(static_cast<std::size_t>(KvdHeaderBytes(format)));
  header.Store(bytes.data(), format);
  return bytes;
}

Bytes Slice(const Bytes& bytes, std::size_t at, std::size_t n) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
}

TEST(KvdHeader, TheGroupMapIsItsOwnInverseAndLeavesTheBytesBetweenGroups) {
  BYTE bytes[kKvdHeaderBytes], original[kKvdHeaderBytes];
  for (int i = 0; i < kKvdHeaderBytes; ++i) original[i] = bytes[i] = static_cast<BYTE>(i * 7 + 3);
  SwapKvdDocHeader(bytes);
  EXPECT_EQ(bytes[0], original[3]);
  EXPECT_EQ(bytes[38], original[38]);  // the feed's pair is kept
  EXPECT_EQ(bytes[414], original[421]);  // the origin turns round as one point
  EXPECT_EQ(bytes[505], original[505]);
  SwapKvdDocHeader(bytes);
  EXPECT_EQ(0, std::memcmp(bytes, original, sizeof bytes));
}

TEST(KvdHeader, PageGridAndPageRectangleLieVerticalFirstInBothFormats) {
  KvdHeader header;
  header.tag = ResourceType("KVDC");
  header.print.page[2] = 805;  // bottom: the height
  header.print.page[3] = 558;
  header.pagesDown = 2;
  header.pagesAcross = 3;
  for (MacFormat format : {MacFormat::kvd, MacFormat::v55}) {
    const Bytes bytes = Stored(header, format);
    EXPECT_EQ(Slice(bytes, 0, 8), (Bytes{'K', 'V', 'D', 'C', 0x32, 0x30, 0, 6}));
    EXPECT_EQ(Big16At(bytes, 20), 805u);
    EXPECT_EQ(Big16At(bytes, 22), 558u);
    EXPECT_EQ(Big16At(bytes, 142), 2u);
    EXPECT_EQ(Big16At(bytes, 144), 3u);
    EXPECT_EQ(Big16At(bytes, 32), 871u);
    const KvdHeader back = KvdHeader::Load(bytes.data(), format);
    EXPECT_EQ(back.print.page[2], 805);
    EXPECT_EQ(back.print.page[3], 558);
    EXPECT_EQ(back.pagesAcross, 3);
    EXPECT_EQ(back.pagesDown, 2);
  }
}

TEST(KvdHeader, V55FieldsLieWhereTheMapPutsThem) {
  KvdHeader header;
  const MacPenRecord pen{1, 2, MacPenRecord::kindColor, 0, 2, 255};
  pen.Store(header.pen, MacFormat::v55);
  header.originX = 0x10000;  // (1.0, 2.0)
  header.originY = 0x20000;
  header.customNumerator = 1;
  header.customDenominator = 48;
  const Bytes v55 = Stored(header, MacFormat::v55);
  // The colour number stays little-endian at 444.
  EXPECT_EQ(Slice(v55, 438, 10), (Bytes{0x00, 0x01, 0x02, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0xFF}));
  EXPECT_EQ(Slice(v55, 422, 8), (Bytes{0, 0, 0, 1, 0, 0, 0, 2}));
  const Bytes kvd = Stored(header, MacFormat::kvd);
  EXPECT_EQ(Slice(kvd, 414, 8), (Bytes{0, 2, 0, 0, 0, 1, 0, 0}));

  // 1:48 is no big-endian pair in the file, but comes back.
  EXPECT_NE(Big32At(v55, 166), 48u);
  const KvdHeader back = KvdHeader::Load(v55.data(), MacFormat::v55);
  EXPECT_EQ(back.customNumerator, 1);
  EXPECT_EQ(back.customDenominator, 48);
  EXPECT_EQ(back.originX, 0x10000);
  EXPECT_EQ(back.originY, 0x20000);
  EXPECT_EQ(0, std::memcmp(back.pen, header.pen, MacPenRecord::kV55Bytes));
}

TEST(KvdHeader, TheRestOfTheFieldsComeBackInBothFormats) {
  KvdHeader header;
  header.zoomCode = 0x1234;
  header.scrollV = -7;
  header.scrollH = 300;
  header.unitCode = 0x4404;
  header.angularUnits = 1424;
  header.defaultScale = 13;
  header.prevScrollX = -5;
  header.prevScrollY = 9;
  header.printFlags = 5;
  header.angleSnapSteps = 0x0168;
  header.prevZoomCode = 0xFD;
  header.filletRadius = 0x38000;
  header.filletMode = 1;
  header.filletTrim = 1;
  header.chamferFirst = 0x10000;
  header.chamferSecond = 0x20000;
  header.chamferMode = 0;
  for (MacFormat format : {MacFormat::kvd, MacFormat::v55}) {
    const KvdHeader back = KvdHeader::Load(Stored(header, format).data(), format);
    EXPECT_EQ(back.zoomCode, 0x1234);
    EXPECT_EQ(back.scrollV, -7);
    EXPECT_EQ(back.scrollH, 300);
    EXPECT_EQ(back.unitCode, 0x4404);
    EXPECT_EQ(back.angularUnits, 1424);
    EXPECT_EQ(back.defaultScale, 13);
    EXPECT_EQ(back.prevScrollX, -5);
    EXPECT_EQ(back.prevScrollY, 9);
    EXPECT_EQ(back.printFlags, 5);
    EXPECT_EQ(back.angleSnapSteps, 0x0168);
    EXPECT_EQ(back.prevZoomCode, 0xFD);
    EXPECT_EQ(back.filletRadius, 0x38000);
    EXPECT_EQ(back.filletMode, 1);
    EXPECT_EQ(back.filletTrim, 1);
    EXPECT_EQ(back.chamferFirst, 0x10000);
    EXPECT_EQ(back.chamferSecond, 0x20000);
    EXPECT_EQ(back.chamferMode, 0);
  }
  const Bytes kvd = Stored(header, MacFormat::kvd);
  EXPECT_EQ(kvd[485], 0x01);  // the angle snap's high byte ...
  EXPECT_EQ(kvd[489], 0x68);  // ... and its low byte
  EXPECT_EQ(Big16At(kvd, 138), 0xFFF9u);  // vertical first
}

TEST(KvdEncodings, AngularUnitsScaleIndexesOrientationPaperZoomAndTrimModes) {
  EXPECT_EQ(EncodeAngularUnits(0), 0);
  EXPECT_EQ(EncodeAngularUnits(2), 512);
  EXPECT_EQ(EncodeAngularUnits(-400), 1424);
  EXPECT_EQ(DecodeAngularUnits(512), 2);
  EXPECT_EQ(DecodeAngularUnits(1424), -400);
  EXPECT_EQ(DecodeAngularUnits(0xFF00), 1024 - 0xFF00);

  struct Case {
    bool english;
    LONG index;
    SHORT stored;
  };
  for (const Case& c : {Case{false, 21, 22}, Case{false, 20, 20}, Case{false, -1, -1}, Case{true, 21, 21}, Case{true, 25, 25}}) {
    EXPECT_EQ(FileScaleIndex(c.index, c.english), c.stored) << c.index;
    EXPECT_EQ(DocumentScaleIndex(c.stored, c.english), c.index) << c.index;
  }

  EXPECT_EQ(OrientationDeviceWord(1), 871);
  EXPECT_EQ(OrientationDeviceWord(2), 869);
  EXPECT_EQ(OrientationFromDeviceWord(871), 1);
  EXPECT_EQ(OrientationFromDeviceWord(869), 2);
  EXPECT_EQ(OrientationFromDeviceWord(0), 1);

  EXPECT_EQ(PointsToTenthsMm(612), 2159);  // 8.5 inches
  EXPECT_EQ(PointsToTenthsMm(1), 4);        // 3.53 rounds up

  const WORD previous = EncodeZoomCode(-3, 0);
  EXPECT_EQ(previous, 0xFFFD);
  EXPECT_EQ(DecodeZoomCode(PreviousZoomCode(static_cast<BYTE>(previous))).exponent, -3);

  for (int mode : {0, 1, 2}) EXPECT_EQ(TrimModeFromStored(StoredTrimMode(mode)), mode);
  EXPECT_EQ(StoredTrimMode(0), 2);
  EXPECT_EQ(TrimModeFromStored(9), 0);
}

TEST(ResourceTrailerTest, TagsAndSizes) {
  BYTE bytes[ResourceTrailer::kBytes];
  ResourceTrailer::ForBlock(100).Store(bytes);
  const Bytes b(bytes, bytes + sizeof bytes);
  EXPECT_EQ(Big32At(b, 0), 128u);
  EXPECT_EQ(Big32At(b, 4), 100u);
  EXPECT_EQ(Slice(b, 8, 4), (Bytes{'R', 'S', 'R', 'C'}));
  EXPECT_EQ(Big32At(b, 12), 0x10000u);
  EXPECT_EQ(Big32At(b, 16), 28u);
  EXPECT_EQ(Slice(b, 20, 8), (Bytes{'R', 'B', 'A', 'L', 'R', 'R', 'N', ' '}));
  EXPECT_TRUE(ResourceTrailer::Load(bytes).HasTags());
  bytes[27] = 'X';
  EXPECT_FALSE(ResourceTrailer::Load(bytes).HasTags());
}

// ---- the header of a document, with and without a view

class CFakeFirstView : public CDrawingFileView {
 public:
  POINT GetScrollOrigin() override { return origin; }
  TrimToolSettings GetTrimTools() override { return tools; }
  void SetTrimTools(const TrimToolSettings& settings) override { tools = settings; }
  POINT origin{0, 0};
  TrimToolSettings tools;
};

CFakeFirstView* g_pView = nullptr;
CDrawingFileView* FindFake(CVellaraDoc&) { return g_pView; }

class DocumentHeaderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(doc.OnNewDocument());
  }
  void TearDown() override {
    SetFirstDrawingViewFinder(nullptr);
    g_pView = nullptr;
    UiTest::TearDown();
  }
  Bytes Written(MacFormat format) {
    CMemFile file;
    WriteDrawing(doc, file, format);
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  }
  CVellaraDoc doc;
};

TEST_F(DocumentHeaderTest, WithoutAViewTheScrollOriginAndToolFieldsAreZero) {
  const Bytes bytes = Written(MacFormat::kvd);
  EXPECT_EQ(Slice(bytes, 138, 4), Bytes(4, 0));
  EXPECT_EQ(Slice(bytes, 490, 16), Bytes(16, 0));
}

TEST_F(DocumentHeaderTest, TheFirstViewGivesAndTakesTheScrollOriginAndTools) {
  CFakeFirstView view;
  view.origin = POINT{120, 0x12345};  // the low 16 bits are kept
  view.tools.filletRadius = Fixed(3);
  view.tools.filletTrim = true;
  view.tools.filletTrimMode = 0;
  view.tools.chamferFirst = Fixed(1);
  view.tools.chamferSecond = Fixed(2);
  view.tools.chamferTrimMode = 1;
  g_pView = &view;
  SetFirstDrawingViewFinder(FindFake);
  const Bytes bytes = Written(MacFormat::kvd);
  EXPECT_EQ(Big16At(bytes, 138), 0x2345u);
  EXPECT_EQ(Big16At(bytes, 140), 120u);
  EXPECT_EQ(Big32At(bytes, 490), 0x30000u);
  EXPECT_EQ(bytes[494], 2);
  EXPECT_EQ(bytes[495], 1);
  EXPECT_EQ(bytes[504], 1);

  view.tools = TrimToolSettings{};
  CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  ASSERT_TRUE(ReadKvdDrawing(doc, file));
  EXPECT_EQ(view.tools.filletRadius, Fixed(3));
  EXPECT_TRUE(view.tools.filletTrim);
  EXPECT_EQ(view.tools.filletTrimMode, 0);
  EXPECT_EQ(view.tools.chamferSecond, Fixed(2));
  EXPECT_EQ(view.tools.chamferTrimMode, 1);
}

TEST_F(DocumentHeaderTest, SettingsOfTheDocumentComeBack) {
  doc.m_pageSize = SIZE{558, 805};
  doc.m_nPagesAcross = 3;
  doc.m_nPagesDown = 2;
  doc.m_nPrevZoomExponent = -3;
  doc.m_nZoomExponent = 2;
  doc.m_prevScrollPosition = POINT{40, 60};
  doc.m_bHideGridLines = true;
  doc.m_bSnapToObject = true;
  doc.m_nPageNumberingOrder = 1;
  doc.m_nPrintLastPageFirst = 1;
  doc.m_origin = LongPoint(Fixed(1), Fixed(2));
  for (MacFormat format : {MacFormat::kvd, MacFormat::v55}) {
    const Bytes bytes = Written(format);
    CVellaraDoc back;
    ASSERT_TRUE(back.OnNewDocument());
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    ASSERT_TRUE(format == MacFormat::v55 ? ReadV55Drawing(back, file) : ReadKvdDrawing(back, file));
    EXPECT_EQ(back.m_pageSize.cx, 558);
    EXPECT_EQ(back.m_pageSize.cy, 805);
    EXPECT_EQ(back.m_nPagesAcross, 3);
    EXPECT_EQ(back.m_nPagesDown, 2);
    EXPECT_EQ(back.m_nPrevZoomExponent, -3);
    EXPECT_EQ(back.m_prevScrollPosition.x, 40);
    EXPECT_EQ(back.m_prevScrollPosition.y, 60);
    EXPECT_TRUE(back.m_bHideGridLines);
    EXPECT_TRUE(back.m_bSnapToObject);
    EXPECT_EQ(back.m_nPageNumberingOrder, 1);
    EXPECT_EQ(back.m_nPrintLastPageFirst, 1);
    EXPECT_EQ(back.m_origin, LongPoint(Fixed(1), Fixed(2)));
    EXPECT_EQ(back.m_nUnitsCode, doc.m_nUnitsCode);
  }
}

}  // namespace
