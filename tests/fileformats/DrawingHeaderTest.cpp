// The fixed header of the binary drawing files: the byte-group map and where the fields land in
// each format, the encodings of the document's settings, and the header a document writes with
// and without a view.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FileformatsTestSupport.h"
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

// The vector starts zeroed, so a byte that Store leaves alone reads as 0. Its length comes from
// KvdHeaderBytes, which the tests below expect to be 506 for ".kvd" and 520 for ".v55".
Bytes Stored(const KvdHeader& header, MacFormat format) {
  Bytes bytes(static_cast<std::size_t>(KvdHeaderBytes(format)));
  header.Store(bytes.data(), format);
  return bytes;
}

TEST(KvdHeader, TheGroupMapIsItsOwnInverseAndLeavesTheBytesBetweenGroups) {
  BYTE bytes[kKvdHeaderBytes], original[kKvdHeaderBytes];
  // The factor 7 is odd, so two bytes less than 256 apart never hold the same value (0 gives 3, 3
  // gives 24). A byte moved to the wrong place within its group therefore shows up.
  for (int i = 0; i < kKvdHeaderBytes; ++i) original[i] = bytes[i] = static_cast<BYTE>(i * 7 + 3);
  SwapKvdDocHeader(bytes);
  EXPECT_EQ(bytes[0], original[3]);
  EXPECT_EQ(bytes[38], original[38]);  // the feed's pair is kept
  EXPECT_EQ(bytes[414], original[421]);  // the origin turns round as one point
  EXPECT_EQ(bytes[505], original[505]);
  // Both buffers started equal, so a second swap must restore every byte. That is what lets the
  // same map serve for storing and for loading.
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
    // The test sets only the tag; the four bytes after it come out without being set.
    EXPECT_EQ(Slice(bytes, 0, 8), (Bytes{'K', 'V', 'D', 'C', 0x32, 0x30, 0, 6}));
    EXPECT_EQ(Big16At(bytes, 20), 805u);
    EXPECT_EQ(Big16At(bytes, 22), 558u);
    EXPECT_EQ(Big16At(bytes, 142), 2u);
    EXPECT_EQ(Big16At(bytes, 144), 3u);
    // The print record's device was not set either. Its default, 871, is the word that
    // OrientationDeviceWord gives for orientation 1.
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
  // The header keeps the pen as raw bytes, so the record has to be laid out in the format the
  // header is then stored in. The ".kvd" copy made from this header further down is used only for
  // the origin.
  pen.Store(header.pen, MacFormat::v55);
  header.originX = 0x10000;  // (1.0, 2.0)
  header.originY = 0x20000;
  header.customNumerator = 1;
  header.customDenominator = 48;
  // In the pen bytes at 438, the width 1 and the final 255 come out high byte first. The colour
  // number 2 does not, because 444 and 445 are single-byte fields in the ".kvd" layout (text
  // spacing and case) and the map leaves them in place.
  const Bytes v55 = Stored(header, MacFormat::v55);
  // The colour number stays little-endian at 444.
  EXPECT_EQ(Slice(v55, 438, 10), (Bytes{0x00, 0x01, 0x02, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0xFF}));
  // The origin starts at 422 here, where bytes turn in pairs and not as a point. Little-endian 1.0
  // is 00 00 01 00 and becomes 00 00 00 01, and x stays ahead of y.
  EXPECT_EQ(Slice(v55, 422, 8), (Bytes{0, 0, 0, 1, 0, 0, 0, 2}));
  const Bytes kvd = Stored(header, MacFormat::kvd);
  // In ".kvd" all eight bytes turn round together. Little-endian x then y, 00 00 01 00 00 00 02
  // 00, becomes 00 02 00 00 00 01 00 00, which is big-endian with y first.
  EXPECT_EQ(Slice(kvd, 414, 8), (Bytes{0, 2, 0, 0, 0, 1, 0, 0}));

  // 1:48 is no big-endian pair in the file, but comes back.
  EXPECT_NE(Big32At(v55, 166), 48u);
  const KvdHeader back = KvdHeader::Load(v55.data(), MacFormat::v55);
  EXPECT_EQ(back.customNumerator, 1);
  EXPECT_EQ(back.customDenominator, 48);
  EXPECT_EQ(back.originX, 0x10000);
  EXPECT_EQ(back.originY, 0x20000);
  // The pen block is compared as raw bytes over its ".v55" length, so the colour number must
  // return to its place as well as the swapped pairs.
  EXPECT_EQ(0, std::memcmp(back.pen, header.pen, MacPenRecord::kV55Bytes));
}

TEST(KvdHeader, TheRestOfTheFieldsComeBackInBothFormats) {
  KvdHeader header;
  header.zoomCode = 0x1234;
  // Negative scroll values check the sign: -7 is stored as 0xFFF9 and must not come back as 65529.
  header.scrollV = -7;
  header.scrollH = 300;
  header.unitCode = 0x4404;
  header.angularUnits = 1424;
  header.defaultScale = 13;
  header.prevScrollX = -5;
  header.prevScrollY = 9;
  header.printFlags = 5;
  // 0x0168 is 360, which needs both bytes. The file keeps the two halves apart, so a value below
  // 256 would leave the high one unchecked.
  header.angleSnapSteps = 0x0168;
  // One byte holds the previous zoom code; 0xFD is the low byte of the code 0xFFFD for exponent
  // -3.
  header.prevZoomCode = 0xFD;
  header.filletRadius = 0x38000;
  header.filletMode = 1;
  header.filletTrim = 1;
  header.chamferFirst = 0x10000;
  header.chamferSecond = 0x20000;
  header.chamferMode = 0;
  for (MacFormat format : {MacFormat::kvd, MacFormat::v55}) {
    // The stored bytes are a temporary that is gone after this statement, so the loaded header
    // must hold its own copies of the fields.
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

// Every field of the header at its ".kvd" offset, big-endian at its width, and the
// reserved bytes zero; ".v55" holds bytes 0-161 the same way and its tail (506-519, and 504-505
// that the map leaves) little-endian.
TEST(KvdHeader, EveryFieldLiesAtItsOffsetAndWidth) {
  KvdHeader header;
  header.tag = ResourceType("KPAD");
  // Neighbouring fields get different values with unequal high and low bytes, so an exchange of
  // two fields or of two bytes changes what is read at their offsets.
  header.print.page[0] = 0x0A01;
  header.print.page[1] = 0x0A02;
  header.print.page[2] = 0x0A03;
  header.print.page[3] = 0x0A04;
  header.print.paper[0] = 0x0B01;
  header.print.paper[1] = 0x0B02;
  header.print.paper[2] = 0x0B03;
  header.print.paper[3] = 0x0B04;
  header.print.device = KvdPrintRecord::kDeviceLandscape;
  header.zoomCode = 0x0102;
  header.scrollV = 0x0304;
  header.scrollH = 0x0506;
  header.pagesDown = 0x0708;
  header.pagesAcross = 0x090A;
  header.unitCode = 0x4404;
  header.places = 3;
  header.angularUnits = 0x0200;
  header.anglePlaces = 2;
  header.resolution = 86;
  header.defaultScale = 13;
  header.customNumerator = 0x11223344;
  header.customDenominator = 0x55667788;
  header.originX = 0x00010000;
  header.originY = 0x00020000;
  // Fill, pen and band are laid out for ".kvd" here, although the header is also stored as ".v55"
  // below. The ".v55" checks therefore keep to bytes 0-161 and the tail from 504, which lie
  // outside these blocks.
  MacFillRecord{MacFillRecord::kindPattern, 0x0C0D, 0}.Store(header.fill, MacFormat::kvd);
  MacPenRecord pen;
  pen.width = 0x0102;
  pen.border = 0x03;
  pen.kind = MacPenRecord::kindColor;
  pen.flags = 0x0405;
  pen.index = 0x0607;
  pen.Store(header.pen, MacFormat::kvd);
  MacTextParams text;
  text.font.number = 0x0809;
  text.font.size = 0x0A0B;
  text.font.style = MacFont::styleItalic;
  text.justification = MacTextParams::justRight;
  text.spacing = MacTextParams::spacingDouble;
  text.textCase = MacTextParams::caseTitle;
  text.Store(header.text);
  MacParallelRecord band;
  band.fill = MacFillRecord{MacFillRecord::kindColor, 0x0E0F, 0};
  band.width = 0x00028000;
  band.flags = 0x0042;
  band.Store(header.parallel, MacFormat::kvd);
  header.gridShown = 1;
  header.hideText = 1;
  header.rulersShown = 1;
  header.prevScrollX = 0x1112;
  header.prevScrollY = 0x1314;
  header.snapToObject = 1;
  header.standardRulers = 1;
  header.hidePageBreaks = 1;
  // The two flags together make the 5 expected at offset 482.
  header.printFlags = KvdHeader::printOrderAcrossFirst | KvdHeader::printLastPageFirst;
  header.angleSnapSteps = 0x0168;
  header.prevZoomCode = 0xFD;
  header.filletRadius = 0x00038000;
  header.filletMode = 1;
  header.filletTrim = 1;
  header.chamferFirst = 0x00048000;
  header.chamferSecond = 0x00058000;
  header.chamferMode = 2;

  const Bytes kvd = Stored(header, MacFormat::kvd);
  // A fatal check, because the indexing below would run past the end of a shorter vector.
  ASSERT_EQ(kvd.size(), 506u);
  // Offsets 0-161, the same in both formats.
  for (MacFormat format : {MacFormat::kvd, MacFormat::v55}) {
    const Bytes b = Stored(header, format);
    EXPECT_EQ(Slice(b, 0, 4), (Bytes{'K', 'P', 'A', 'D'}));
    EXPECT_EQ(Big16At(b, 4), 0x3230u);
    EXPECT_EQ(Big16At(b, 6), 6u);  // the version as the header holds it
    EXPECT_EQ(Slice(b, 8, 4), Bytes(4, 0));
    // Nothing above sets this 72, nor the 6 at offset 6, the 1320 and 1020 at 34 and 36, the 2 at
    // 39 or the 4 at 160. The header supplies them, so a changed default fails here.
    EXPECT_EQ(Big16At(b, 12), 72u);
    EXPECT_EQ(Big16At(b, 14), 72u);
    EXPECT_EQ(Big16At(b, 16), 0x0A01u);  // page: top, left, bottom, right
    EXPECT_EQ(Big16At(b, 18), 0x0A02u);
    EXPECT_EQ(Big16At(b, 20), 0x0A03u);
    EXPECT_EQ(Big16At(b, 22), 0x0A04u);
    EXPECT_EQ(Big16At(b, 24), 0x0B01u);  // paper, the same order
    EXPECT_EQ(Big16At(b, 26), 0x0B02u);
    EXPECT_EQ(Big16At(b, 28), 0x0B03u);
    EXPECT_EQ(Big16At(b, 30), 0x0B04u);
    EXPECT_EQ(Big16At(b, 32), 869u);
    EXPECT_EQ(Big16At(b, 34), 1320u);
    EXPECT_EQ(Big16At(b, 36), 1020u);
    EXPECT_EQ(b[38], 0);
    EXPECT_EQ(b[39], 2);
    EXPECT_EQ(Slice(b, 40, 96), Bytes(96, 0));  // the rest of the print record, reserved 128-135
    EXPECT_EQ(Big16At(b, 136), 0x0102u);
    EXPECT_EQ(Big16At(b, 138), 0x0304u);  // scroll origin: vertical, horizontal
    EXPECT_EQ(Big16At(b, 140), 0x0506u);
    EXPECT_EQ(Big16At(b, 142), 0x0708u);  // pages down, across
    EXPECT_EQ(Big16At(b, 144), 0x090Au);
    EXPECT_EQ(Big16At(b, 146), 0x4404u);
    EXPECT_EQ(Big16At(b, 148), 3u);
    EXPECT_EQ(Big16At(b, 150), 0x0200u);
    EXPECT_EQ(Big16At(b, 152), 2u);
    // One resolution is set, and 86 is expected in both this word and the next.
    EXPECT_EQ(Big16At(b, 154), 86u);
    EXPECT_EQ(Big16At(b, 156), 86u);
    EXPECT_EQ(Big16At(b, 158), 13u);
    EXPECT_EQ(Big16At(b, 160), 4u);
  }
  // ".kvd" from 162 on.
  EXPECT_EQ(Big32At(kvd, 414), 0x00020000u);  // origin y, then x
  EXPECT_EQ(Big32At(kvd, 418), 0x00010000u);
  EXPECT_EQ(Slice(kvd, 422, 2), Bytes(2, 0));
  EXPECT_EQ(Big16At(kvd, 424), unsigned{MacFillRecord::kindPattern});
  EXPECT_EQ(Big16At(kvd, 426), 0x0C0Du);
  EXPECT_EQ(Big16At(kvd, 428), 0x0102u);  // pen: width, border, kind, flags, colour
  EXPECT_EQ(kvd[430], 0x03);
  EXPECT_EQ(kvd[431], MacPenRecord::kindColor);
  EXPECT_EQ(Big16At(kvd, 432), 0x0405u);
  EXPECT_EQ(Big16At(kvd, 434), 0x0607u);
  EXPECT_EQ(Big16At(kvd, 436), 0x0809u);  // text: font, size, style, justification, spacing, case
  EXPECT_EQ(Big16At(kvd, 438), 0x0A0Bu);
  EXPECT_EQ(kvd[440], MacFont::styleItalic);
  EXPECT_EQ(kvd[441], 0);
  // Right justification is the word 0xFFFF, which is -1 when read as a signed 16-bit number.
  EXPECT_EQ(Big16At(kvd, 442), 0xFFFFu);
  EXPECT_EQ(kvd[444], MacTextParams::spacingDouble);
  EXPECT_EQ(kvd[445], MacTextParams::caseTitle);
  EXPECT_EQ(Slice(kvd, 446, 6), Bytes(6, 0));
  EXPECT_EQ(Big16At(kvd, 452), unsigned{MacFillRecord::kindColor});  // band: fill, width, flags
  EXPECT_EQ(Big16At(kvd, 454), 0x0E0Fu);
  EXPECT_EQ(Big32At(kvd, 456), 0x00028000u);
  EXPECT_EQ(Big16At(kvd, 460), 0x0042u);
  EXPECT_EQ(kvd[462], 0);
  EXPECT_EQ(Slice(kvd, 463, 3), (Bytes{1, 1, 1}));
  EXPECT_EQ(Big16At(kvd, 466), 0x1112u);
  EXPECT_EQ(Big16At(kvd, 468), 0x1314u);
  EXPECT_EQ(Slice(kvd, 470, 8), Bytes(8, 0));
  EXPECT_EQ(Slice(kvd, 478, 4), (Bytes{1, 1, 1, 0}));
  EXPECT_EQ(Big16At(kvd, 482), 5u);
  EXPECT_EQ(kvd[484], 0);
  // The angle snap's high byte lies here and its low byte at 489, just after the previous zoom
  // code, so the pair cannot be read as one 16-bit word.
  EXPECT_EQ(kvd[485], 0x01);
  EXPECT_EQ(Slice(kvd, 486, 2), Bytes(2, 0));
  EXPECT_EQ(kvd[488], 0xFD);
  EXPECT_EQ(kvd[489], 0x68);
  EXPECT_EQ(Big32At(kvd, 490), 0x00038000u);
  EXPECT_EQ(kvd[494], 1);
  EXPECT_EQ(kvd[495], 1);
  EXPECT_EQ(Big32At(kvd, 496), 0x00048000u);
  EXPECT_EQ(Big32At(kvd, 500), 0x00058000u);
  EXPECT_EQ(kvd[504], 2);
  EXPECT_EQ(kvd[505], 0);

  // The ".v55" tail past the map is little-endian: the fillet radius at 504 (the map leaves
  // 504-505), its mode and trim at 508 and 509, the chamfer lengths at 510 and 514, its mode
  // at 518.
  const Bytes v55 = Stored(header, MacFormat::v55);
  ASSERT_EQ(v55.size(), 520u);
  // Each tail field lies 14 bytes past its ".kvd" offset, the difference between 520 and 506: the
  // radius moves from 490 to 504 and the chamfer mode from 504 to 518. The radius 0x00038000 is
  // 3.5 in 16.16 fixed point, low byte first.
  EXPECT_EQ(Slice(v55, 504, 4), (Bytes{0x00, 0x80, 0x03, 0x00}));
  EXPECT_EQ(v55[508], 1);
  EXPECT_EQ(v55[509], 1);
  EXPECT_EQ(Slice(v55, 510, 8), (Bytes{0x00, 0x80, 0x04, 0x00, 0x00, 0x80, 0x05, 0x00}));
  EXPECT_EQ(v55[518], 2);
  EXPECT_EQ(v55[519], 0);
}

TEST(KvdEncodings, AngularUnitsScaleIndexesOrientationPaperZoomAndTrimModes) {
  // A unit number is stored times 256, so 2 gives 512. A negative, user-defined one is stored as
  // 1024 minus the value, so -400 gives 1424, and decoding subtracts from 1024 again.
  EXPECT_EQ(EncodeAngularUnits(0), 0);
  EXPECT_EQ(EncodeAngularUnits(2), 512);
  EXPECT_EQ(EncodeAngularUnits(-400), 1424);
  EXPECT_EQ(DecodeAngularUnits(512), 2);
  EXPECT_EQ(DecodeAngularUnits(1424), -400);
  // The stored word counts as unsigned: 0xFF00 is 65280 and decodes to -64256. It is also a
  // multiple of 256, yet it must not be taken for unit number 255.
  EXPECT_EQ(DecodeAngularUnits(0xFF00), 1024 - 0xFF00);

  // One pairing of a document's scale index with the number in the file, checked in both
  // directions; english selects the numbering.
  struct Case {
    bool english;
    LONG index;
    SHORT stored;
  };
  // Only the metric 21 shifts, to 22. The metric 20 and -1 and the English indexes pass unchanged,
  // which fixes the edge of the shift and keeps the negative index out of it.
  for (const Case& c : {Case{false, 21, 22}, Case{false, 20, 20}, Case{false, -1, -1}, Case{true, 21, 21}, Case{true, 25, 25}}) {
    EXPECT_EQ(FileScaleIndex(c.index, c.english), c.stored) << c.index;
    EXPECT_EQ(DocumentScaleIndex(c.stored, c.english), c.index) << c.index;
  }

  EXPECT_EQ(OrientationDeviceWord(1), 871);
  EXPECT_EQ(OrientationDeviceWord(2), 869);
  EXPECT_EQ(OrientationFromDeviceWord(871), 1);
  EXPECT_EQ(OrientationFromDeviceWord(869), 2);
  // A word that is neither 871 nor 869 falls back to orientation 1.
  EXPECT_EQ(OrientationFromDeviceWord(0), 1);

  EXPECT_EQ(PointsToTenthsMm(612), 2159);  // 8.5 inches
  EXPECT_EQ(PointsToTenthsMm(1), 4);        // 3.53 rounds up

  const WORD previous = EncodeZoomCode(-3, 0);
  EXPECT_EQ(previous, 0xFFFD);
  // Only the low byte, 0xFD, goes into the header. PreviousZoomCode has to rebuild a full code
  // from it that still decodes to -3.
  EXPECT_EQ(DecodeZoomCode(PreviousZoomCode(static_cast<BYTE>(previous))).exponent, -3);

  for (int mode : {0, 1, 2}) EXPECT_EQ(TrimModeFromStored(StoredTrimMode(mode)), mode);
  // The stored number differs from the document's: mode 0 is written as 2. An unknown stored value
  // such as 9 reads as mode 0.
  EXPECT_EQ(StoredTrimMode(0), 2);
  EXPECT_EQ(TrimModeFromStored(9), 0);
}

TEST(ResourceTrailerTest, TagsAndSizes) {
  BYTE bytes[ResourceTrailer::kBytes];
  // For a block of 100 bytes the first word is the total with the trailer, 100 + 28 = 128, the
  // second is the block alone, and the word at 16 is the trailer's own 28.
  ResourceTrailer::ForBlock(100).Store(bytes);
  const Bytes b(bytes, bytes + sizeof bytes);
  EXPECT_EQ(Big32At(b, 0), 128u);
  EXPECT_EQ(Big32At(b, 4), 100u);
  EXPECT_EQ(Slice(b, 8, 4), (Bytes{'R', 'S', 'R', 'C'}));
  EXPECT_EQ(Big32At(b, 12), 0x10000u);
  EXPECT_EQ(Big32At(b, 16), 28u);
  EXPECT_EQ(Slice(b, 20, 8), (Bytes{'R', 'B', 'A', 'L', 'R', 'R', 'N', ' '}));
  EXPECT_TRUE(ResourceTrailer::Load(bytes).HasTags());
  // This is the space that pads the last tag, so the tag comparison must cover all four
  // characters.
  bytes[27] = 'X';
  EXPECT_FALSE(ResourceTrailer::Load(bytes).HasTags());
}

// ---- the header of a document, with and without a view

class CFakeFirstView : public CDrawingFileView {
 public:
  POINT GetScrollOrigin() override { return origin; }
  TrimToolSettings GetTrimTools() override { return tools; }
  // Reading a drawing hands the tool settings over through this call; keeping them lets a test see
  // what the file delivered.
  void SetTrimTools(const TrimToolSettings& settings) override { tools = settings; }
  POINT origin{0, 0};
  TrimToolSettings tools;
};

// The finder is a plain function and can't carry a view of its own, so the fake is passed through
// this global. It doesn't own the view, which is a local of the test.
CFakeFirstView* g_pView = nullptr;
// The document is ignored: whichever one asks gets the same view, or null when no test has set
// one.
CDrawingFileView* FindFake(CVellaraDoc&) { return g_pView; }

class DocumentHeaderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(doc.OnNewDocument());
  }
  // The finder is set without naming a document and would outlast the test, so it is reset here.
  // By this time the test's local view is already destroyed, while doc still exists and must not
  // find it.
  void TearDown() override {
    SetFirstDrawingViewFinder(nullptr);
    g_pView = nullptr;
    UiTest::TearDown();
  }
  Bytes Written(MacFormat format) {
    CMemFile file;
    WriteDrawing(doc, file, format);
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    // Writing leaves the position at the end of the file; without the seek, Read would find
    // nothing. The header opens the file, so header offsets index the returned bytes directly.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  }
  CVellaraDoc doc;
};

TEST_F(DocumentHeaderTest, WithoutAViewTheScrollOriginAndToolFieldsAreZero) {
  const Bytes bytes = Written(MacFormat::kvd);
  EXPECT_EQ(Slice(bytes, 138, 4), Bytes(4, 0));
  // These 16 bytes run from the fillet radius to the end of the header. The mode bytes at 494 and
  // 504 are 0 as well, whereas a view with fillet mode 0 gives a stored 2.
  EXPECT_EQ(Slice(bytes, 490, 16), Bytes(16, 0));
}

TEST_F(DocumentHeaderTest, TheFirstViewGivesAndTakesTheScrollOriginAndTools) {
  CFakeFirstView view;
  view.origin = POINT{120, 0x12345};  // the low 16 bits are kept
  view.tools.filletRadius = Fixed(3);
  view.tools.filletTrim = true;
  // Mode 0 is stored as 2, so the byte at 494 shows that the mode was translated and not merely
  // copied.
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

  // The settings are cleared so that the values checked below can only have come from the file.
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
  // Set apart from the previous exponent, so that confusing the two would bring back 2 in place of
  // -3.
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
    // Each format has its own reader, which must match the format the bytes were written in.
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

// The header's encodings through a document and back: a metric scale index above 20
// stored one higher (the default and a layer's), user angular units, the landscape device
// word, and the paper: an empty rectangle (the program's own files) leaves the printer's
// paper, a set one becomes its custom size in tenths of a millimetre.
TEST_F(DocumentHeaderTest, UnitsScaleOrientationAndPaperGoThroughTheDocument) {
  // The two indexes lie on either side of the metric shift: 21 is stored as 22, 20 as itself.
  for (LONG index : {21, 20}) {
    ScaleUnitsSettings settings;
    settings.unitsCode = 1;  // centimetres
    settings.angularUnits = -400;
    settings.defaultScaleIndex = index;
    doc.SetScaleAndUnits(settings);
    // The layer keeps its own scale index apart from the document's default, and both must be
    // shifted back on reading.
    doc.GetLayer(0)->m_nScaleIndex = index;
    doc.m_printerSettings.LoadDefaultPrinter();
    doc.m_printerSettings.SetOrientation(2);
    // Makes sure the orientation took effect before the file's device word is judged by it.
    ASSERT_EQ(doc.m_printerSettings.GetOrientation(), 2);

    Bytes bytes = Written(MacFormat::kvd);
    EXPECT_EQ(Big16At(bytes, 158), index == 21 ? 22u : 20u);
    EXPECT_EQ(Big16At(bytes, 150), 1424u);
    EXPECT_EQ(Big16At(bytes, 32), 869u);
    EXPECT_EQ(Slice(bytes, 24, 8), Bytes(8, 0));

    CVellaraDoc back;
    ASSERT_TRUE(back.OnNewDocument());
    back.m_printerSettings.LoadDefaultPrinter();
    // A size set beforehand shows whether reading the empty paper rectangle leaves the printer's
    // paper alone.
    back.m_printerSettings.SetCustomPaperSize(2100, 2970);
    {
      CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
      ASSERT_TRUE(ReadKvdDrawing(back, file));
    }
    EXPECT_EQ(back.m_nDefaultScaleIndex, index);
    EXPECT_EQ(back.GetLayer(0)->m_nScaleIndex, index);
    EXPECT_EQ(back.m_angleSnap.m_nAngularUnits, -400);
    EXPECT_EQ(back.m_printerSettings.GetOrientation(), 2);
    int paper[2];
    back.m_printerSettings.GetCustomPaperSize(paper);
    EXPECT_EQ(paper[0], 2100);
    EXPECT_EQ(paper[1], 2970);

    // An A4 sheet in points: 595 x 842 from (0, 0).
    bytes[28] = 842 >> 8;
    // The written file is patched in place, high byte first: 842 is 0x034A, so 28 and 29 get 3 and
    // 0x4A. Bottom comes before right, and top and left stay 0, so these are the height and the
    // width.
    bytes[29] = 842 & 0xFF;
    bytes[30] = 595 >> 8;
    bytes[31] = 595 & 0xFF;
    {
      CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
      ASSERT_TRUE(ReadKvdDrawing(back, file));
    }
    back.m_printerSettings.GetCustomPaperSize(paper);
    // 595 points are 595 x 254 / 72 = 2099.03 tenths of a millimetre, and 842 give 2970.39. The
    // width is what shows that the file replaced the earlier 2100, since the height rounds to the
    // same 2970.
    EXPECT_EQ(paper[0], 2099);
    EXPECT_EQ(paper[1], 2970);
  }
}

}  // namespace
