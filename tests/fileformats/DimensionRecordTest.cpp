// The records of dimensions, dimension lines, their texts and area labels in both binary
// formats: their lengths, what the reader builds of them, and how labels find their shapes
// once the layer is read.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileformatsTestSupport.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/Layer.h"
#include "fileformats/MacDocFileConverter.h"
#include "fileformats/ShapeRecordReader.h"
#include "platform/files/MemFile.h"
#include "shapes/KVRectangle.h"
#include "support/BigEndianBytes.h"
#include "support/FakeRenderDocument.h"
#include "support/InchMapper.h"
#include "support/LayerSectionFixture.h"
#include "support/PlacedShape.h"

namespace {

using Bytes = std::vector<BYTE>;


// Each dimension in these tests is built on this one inch standard, so a difference between two
// cases comes from its format, points or marks and not from the units.
DimStandard Standard() {
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  return standard;
}

// The second argument is the metric switch. False keeps the format in step with the inch standard
// above; a caller that needs a label or a round-off sets it on the returned copy.
DimFormat Format(SHORT type) {
  DimFormat format;
  format.SetDefaults(type, false);
  return format;
}

// The bare pointer goes on to SetDimStr() of a dimension or straight to Write(), so no test
// deletes it by hand.
CKVDimStr* TextOf(const char* value) {
  auto* text = new CKVDimStr(true, nullptr);
  text->m_strValue = value;
  return text;
}

// The marks 2 and 3 differ on purpose: a reader that swapped the start and the end would show in
// GetStartMark() and GetEndMark(). The points and the text are in place before UpdateDimStr() runs
// on them.
CKVLineDim* Linear(const DimFormat& format = Format(DimFormat::kLinear)) {
  auto* dim = new CKVLineDim(Standard(), format, 2, 3, CKVLineDim::kindHorizontal, Fixed());
  dim->SetShapePoint(0, Pt(0, 0));
  dim->SetShapePoint(1, Pt(100, 0));
  dim->SetShapePoint(2, Pt(50, -30));
  dim->SetDimStr(TextOf("1.39"));
  dim->UpdateDimStr(&kInches);
  dim->SetDatumIndex(CKVShape::datumDefault);
  return dim;
}

// The default marks match those of Linear(), and the diameter test passes 1 and 2 instead, so
// values carried over from another record would not pass.
CKVRadialDim* Radial(bool diameter, Fixed radius, BYTE start = 2, BYTE end = 3) {
  // The text point on an axis: the file keeps the line's ends, which a diagonal rounds.
  auto* dim = new CKVRadialDim(Standard(), Format(DimFormat::kRadial), start, end, diameter, Pt(0, 0), radius,
                               Pt(30, 0));
  // The text is the same for each radius and for both kinds. The tests therefore compare
  // GetRadius() and IsDiameter() and leave this string alone.
  dim->SetDimStr(TextOf("R2"));
  dim->UpdateDimStr(&kInches);
  dim->SetDatumIndex(CKVShape::datumDefault);
  return dim;
}

// The two radii are unequal, 5 across and 7 down, so that an exchange of x and y is seen. Unlike
// the other builders this one sets no text.
CKVCenterDim* Centre() {
  auto* dim = new CKVCenterDim(Standard(), Format(DimFormat::kRadial), Pt(10, 10), Fixed(5), Fixed(7));
  dim->UpdateDimStr(&kInches);
  dim->SetDatumIndex(CKVShape::datumDefault);
  return dim;
}

// Points 0 and 1 lie 100 units from point 12 along the two axes, which makes the right angle that
// the text "90" states. Point 2 lies between them.
CKVAngularDim* Angular(int startMark = 2, int endMark = 2) {
  auto* dim = new CKVAngularDim(Standard(), Format(DimFormat::kAngular), startMark, endMark, true);
  dim->SetShapePoint(0, Pt(100, 0));
  dim->SetShapePoint(1, Pt(0, -100));
  dim->SetShapePoint(2, Pt(50, -50));
  // The corner of the angle has index 12, apart from 0 to 2, and is checked by itself after the
  // round trip.
  dim->SetShapePoint(12, Pt(0, 0));
  dim->SetDimStr(TextOf("90"));
  dim->UpdateDimStr(&kInches);
  dim->SetDatumIndex(CKVShape::datumDefault);
  return dim;
}

// The corners run around the shape in order, 40 units wide and 20 high.
CKVRectangle* PlacedRectangle() {
  return PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(10, 20), Pt(50, 20), Pt(50, 40), Pt(10, 40)});
}

// A test calls Write() for its shapes, looks at the raw bytes through Output() or calls
// RoundTrip(), and then fetches the results with Read(). Shapes written with a second argument of
// false stay with the test, which deletes them itself; the others are left to the fixture and can
// still be used after the write.
struct DimensionRecordTest : LayerSectionFixture {
  // The bytes and the count go back together, because a count left from earlier records would not
  // agree with the emptied file. The writer is kept, and with it the fonts it has already
  // numbered.
  void Restart() {
    file.SetLength(0);
    file.SeekToBegin();
    count = 0;
  }
  // A fresh reader gets by hand the two things it needs besides the section: the font names and
  // the mapper.
  void RoundTrip() {
    CMacDocFileConverter reader(GetParam(), nullptr, &document);
    // The reader looks names up by font number, which starts at 1, so the writer's table position
    // 0 is stored under 1 and position 1 under 2.
    for (INT_PTR i = 0; i < writer.m_fontTableNames.GetSize(); ++i)
      reader.m_fontNames.SetAt(static_cast<SHORT>(i + 1), writer.m_fontTableNames[i]);
    reader.m_pMapper = &kInches;
    // The named copy keeps the bytes alive while the reader works through the pointer.
    const Bytes section = Section();
    ReadLayerSection(reader, section.data(), section.size(), layer);
  }
  // Shapes come back in reverse order of writing: index 0 is the last record kept and the first
  // one written has the highest index. A test checks the result for null before it uses it.
  template <class Shape>
  Shape* Read(int index = 0) {
    return ReadShape<Shape>(index);
  }
};

// Each test runs once per format, and the lambda ends its name in kvd or v55 so that a failure
// tells which one broke.
INSTANTIATE_TEST_SUITE_P(Formats, DimensionRecordTest, ::testing::Values(MacFormat::kvd, MacFormat::v55),
                         [](const auto& info) { return info.param == MacFormat::v55 ? "v55" : "kvd"; });

TEST_P(DimensionRecordTest, RecordLengthsOfBothFormats) {
  struct Case {
    const char* name;
    // A factory and not a finished shape: the object is made only when its own case is written.
    std::function<CKVShape*()> make;
    // Length of the record when Native() is false, without the two bytes of the length word.
    unsigned kvd;
  };
  const std::vector<Case> cases = {
      {"linear", [] { return Linear(); }, 374},
      {"radial", [] { return Radial(false, Fixed(10)); }, 374},
      {"centre", [] { return Centre(); }, 262},
      {"angular", [] { return Angular(); }, 378},
      {"dimension line", [] { return new CKVDimLine(Pt(0, 0), Pt(10, 0), CKVDimLine::placeHorizontal); }, 80},
      {"dimension text", [] { return TextOf("12"); }, 98},
  };
  for (const Case& c : cases) {
    Restart();
    Write(c.make());
    const Bytes b = Output();
    // With Native() true the dimension line grows by 2 bytes, 80 to 82, and the other records by
    // 4, for example 374 to 378. The length 80 itself picks out the dimension line.
    const unsigned shift = c.kvd == 80 ? 2 : 4;
    ASSERT_GE(b.size(), 2u) << c.name;
    EXPECT_EQ(Big16At(b, 0), Native() ? c.kvd + shift : c.kvd) << c.name;
    // The length word does not count itself. Equality also shows that nothing follows the record,
    // such as a label block.
    EXPECT_EQ(b.size(), 2u + Big16At(b, 0)) << c.name;
  }
}

TEST_P(DimensionRecordTest, AreaLabelIsTwoRecordsTheTextNamingTheArea) {
  std::unique_ptr<CKVRectangle> shape(PlacedRectangle());
  auto* label = new CKVArea(true, nullptr);
  label->m_strValue = "800";
  shape->SetAreaLabel(label);
  EXPECT_EQ(Write(label, false), 2);
  // The label goes back out of the shape before it is deleted; the shape lives until the end of
  // the test and must not keep a pointer to it.
  shape->DetachAreaLabel();
  delete label;
  const Bytes b = Output();
  const unsigned areaLength = Big16At(b, 0);
  EXPECT_EQ(areaLength, Native() ? 64u : 62u);
  // The area record starts behind its length word. Its fields from offset 54 on sit 2 bytes later
  // when Native() is true.
  const std::size_t area = 2, d = Native() ? 2 : 0;
  EXPECT_EQ(Big16At(b, area + 4), 0x805Eu);
  EXPECT_EQ(Big32At(b, area + d + 54), writer.GetIdentity(shape.get()));
  const DWORD areaId = Big32At(b, area);
  // The text record takes the identity right after the area's, so the area can name it in advance.
  EXPECT_EQ(Big32At(b, area + d + 58), areaId + 1);
  // Past the area's body comes the text's own length word: the text starts at 2 + 62 + 2 = 66, or
  // at 68 with the longer area.
  const std::size_t text = area + areaLength + 2;
  EXPECT_EQ(Big16At(b, text - 2), Native() ? 102u : 98u);
  EXPECT_EQ(Big16At(b, text + 4), 99u);
  EXPECT_EQ(Big32At(b, text), areaId + 1);
  const std::size_t f = Native() ? 4 : 0;
  EXPECT_EQ(Big16At(b, text + f + 44), 7u);
  // The text points back to the area record and not to the rectangle, so the chain runs from text
  // to area to shape.
  EXPECT_EQ(Big32At(b, text + f + 70), areaId);
}

TEST_P(DimensionRecordTest, LinearDimensionKeepsRoundOffLabelAndValue) {
  DimFormat format = Format(DimFormat::kLinear);
  format.roundOff = 3;
  CKVLineDim* dim = Linear(format);
  // Thirty characters are more than the record keeps: the first 23 come back and the rest is cut
  // without an error.
  dim->GetDimStr()->m_strValue = std::string(30, '7').c_str();
  Write(dim);
  RoundTrip();
  auto* read = Read<CKVLineDim>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetDimFormat().roundOff, 3);
  EXPECT_EQ(read->GetStartMark(), 2);
  EXPECT_EQ(read->GetEndMark(), 3);
  EXPECT_EQ(read->GetShapePoint(1), Pt(100, 0));
  ASSERT_NE(read->GetDimStr(), nullptr);
  EXPECT_EQ(std::string(read->GetDimStr()->m_strValue.GetString()), std::string(23, '7'));
}

TEST_P(DimensionRecordTest, ShownLabelTravelsInItsBlockAndAnEmptyOneWritesNone) {
  DimFormat format = Format(DimFormat::kLinear);
  format.labelShown = true;
  Write(Linear(format));
  // The label is switched on but empty, so the output ends with the record and no block follows.
  EXPECT_EQ(Output().size(), 2u + Big16At(Output(), 0));

  Restart();
  // labelShown is still set from the first half; only the text is new.
  format.label = "Width";
  Write(Linear(format));
  const Bytes b = Output();
  const std::size_t end = 2 + Big16At(b, 0);
  // The block is a length word of 2 bytes and 6 bytes of data: the count 5 and the letters of
  // "Width".
  ASSERT_EQ(b.size(), end + 2 + 6);
  EXPECT_EQ(Big16At(b, end), 6u);
  EXPECT_EQ(b[end + 2], 5);
  RoundTrip();
  auto* read = Read<CKVLineDim>();
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetDimFormat().label.GetString(), "Width");
  // The shown label also becomes the text of the dimension in place of the "1.39" it was built
  // with.
  EXPECT_STREQ(read->GetDimStr()->m_strValue.GetString(), "Width");
}

TEST_P(DimensionRecordTest, RadialAndDiameterKeepRadiusAndMarks) {
  Write(Radial(true, Fixed(2), 1, 2));
  Write(Radial(false, Fixed(5)));
  RoundTrip();
  ASSERT_EQ(layer.m_shapes.GetSize(), 2);
  auto* diameter = Read<CKVRadialDim>(1);
  auto* radius = Read<CKVRadialDim>(0);
  ASSERT_NE(diameter, nullptr);
  ASSERT_NE(radius, nullptr);
  EXPECT_TRUE(diameter->IsDiameter());
  EXPECT_EQ(diameter->GetRadius(), Fixed(2));
  EXPECT_EQ(diameter->GetStartMark(), 1);
  EXPECT_EQ(diameter->GetEndMark(), 2);
  EXPECT_FALSE(radius->IsDiameter());
  EXPECT_EQ(radius->GetRadius(), Fixed(5));
}

// The two records differ in length, 262 and 378 in the shorter form, so the reader has to step
// from one to the next by the length word.
TEST_P(DimensionRecordTest, CentreMarkAndAngularComeBack) {
  Write(Centre());
  Write(Angular());
  RoundTrip();
  ASSERT_EQ(layer.m_shapes.GetSize(), 2);
  auto* angular = Read<CKVAngularDim>(0);
  auto* centre = Read<CKVCenterDim>(1);
  ASSERT_NE(centre, nullptr);
  ASSERT_NE(angular, nullptr);
  EXPECT_EQ(centre->GetCentrePoint(), Pt(10, 10));
  EXPECT_EQ(centre->GetXRadius(), Fixed(5));
  EXPECT_EQ(centre->GetYRadius(), Fixed(7));
  EXPECT_EQ(angular->GetShapePoint(12), Pt(0, 0));
  EXPECT_EQ(angular->GetShapePoint(0), Pt(100, 0));
  EXPECT_STREQ(angular->GetDimStr()->m_strValue.GetString(), "90");
}

TEST_P(DimensionRecordTest, DimensionLineTextKeepsItsStyleValue) {
  for (int placement : {CKVDimLine::placeHorizontal, CKVDimLine::placeAlong, CKVDimLine::placeAbove}) {
    // The shapes of the last placement leave the layer first, so that the count of 2 below holds
    // for one placement alone.
    layer.DeleteContents();
    Restart();
    auto* line = new CKVDimLine(Pt(0, 0), Pt(100, 0), placement);
    auto* text = new CKVDimStr(true, nullptr);
    text->m_strValue = "1.39";
    line->SetAreaLabel(text);
    Write(line);
    // A dimension line does not write its text along with itself; the text is a record of its own
    // and joins the line again in the reader.
    Write(text, false);
    RoundTrip();
    line->DetachAreaLabel();
    delete text;
    ASSERT_EQ(layer.m_shapes.GetSize(), 2) << placement;
    auto* readText = Read<CKVDimStr>(0);
    auto* readLine = Read<CKVDimLine>(1);
    ASSERT_NE(readLine, nullptr);
    ASSERT_NE(readText, nullptr);
    // The link has to be restored at both ends, from line to text and from text to line.
    EXPECT_EQ(readLine->GetAttachedLabel(), readText);
    EXPECT_EQ(readText->GetOwner(), readLine);
    EXPECT_EQ(readLine->GetPlacement(), placement);
    EXPECT_STREQ(readText->m_strValue.GetString(), "1.39");
  }
}

// The records carry the font number of the writer's font table as it is (the number is the
// table position + 1 already): each text comes back with its own face.
TEST_P(DimensionRecordTest, TextsKeepTheFaceOfTheirFontNumber) {
  writer.FindOrAddFont("Courier", 0);  // number 1; the texts' face is number 2
  LOGFONTA arial{};
  arial.lfHeight = -16;
  std::strcpy(arial.lfFaceName, "Arial");
  CKVLineDim* dim = Linear();
  dim->GetDimStr()->m_font = arial;
  Write(dim);
  auto* line = new CKVDimLine(Pt(0, 0), Pt(100, 0), CKVDimLine::placeHorizontal);
  auto* text = new CKVDimStr(true, nullptr);
  text->m_strValue = "1.39";
  text->m_font = arial;
  line->SetAreaLabel(text);
  Write(line);
  Write(text, false);
  CKVRectangle* shape = PlacedRectangle();
  auto* label = new CKVArea(true, nullptr);
  label->m_strValue = "800";
  label->m_font = arial;
  shape->SetAreaLabel(label);
  Write(shape);
  Write(label, false);
  const Bytes b = Output();
  const std::size_t f = Native() ? 4 : 0;
  // Courier took number 1, so 2 can only be the second face added. A reader that fell back to the
  // first font would return Courier and fail below.
  EXPECT_EQ(Big16At(b, 2 + f + 46), 2u);  // the linear dimension's record
  RoundTrip();
  line->DetachAreaLabel();
  delete text;
  shape->DetachAreaLabel();
  delete label;
  ASSERT_EQ(layer.m_shapes.GetSize(), 5);
  auto* readDim = Read<CKVLineDim>(4);
  auto* readText = Read<CKVDimStr>(2);
  auto* readLabel = Read<CKVArea>(0);
  ASSERT_NE(readDim, nullptr);
  ASSERT_NE(readText, nullptr);
  ASSERT_NE(readLabel, nullptr);
  ASSERT_NE(readDim->GetDimStr(), nullptr);
  EXPECT_STREQ(readDim->GetDimStr()->GetFont().lfFaceName, "Arial");
  EXPECT_STREQ(readText->GetFont().lfFaceName, "Arial");
  EXPECT_STREQ(readLabel->GetFont().lfFaceName, "Arial");
}

// A centre mark writes no label block, whatever its format says: the record after it is read
// as it stands.
TEST_P(DimensionRecordTest, CentreMarkOfAShownLabelIsFollowedByTheNextRecord) {
  DimFormat format = Format(DimFormat::kRadial);
  format.labelShown = true;
  format.label = "C";
  auto* centre = new CKVCenterDim(Standard(), format, Pt(10, 10), Fixed(5), Fixed(7));
  centre->UpdateDimStr(&kInches);
  centre->SetDatumIndex(CKVShape::datumDefault);
  Write(centre);
  Write(Radial(false, Fixed(5)));
  RoundTrip();
  ASSERT_EQ(layer.m_shapes.GetSize(), 2);
  auto* radial = Read<CKVRadialDim>(0);
  auto* readCentre = Read<CKVCenterDim>(1);
  ASSERT_NE(radial, nullptr);
  ASSERT_NE(readCentre, nullptr);
  EXPECT_EQ(readCentre->GetXRadius(), Fixed(5));
  EXPECT_EQ(radial->GetRadius(), Fixed(5));
}

// Marks 1 and 3 differ from the builder's defaults of 2 and 2 and from each other, so neither a
// default nor a swap can pass.
TEST_P(DimensionRecordTest, AngularMarksComeFromThePen) {
  CKVAngularDim* dim = Angular(1, 3);
  Write(dim);
  RoundTrip();
  auto* read = Read<CKVAngularDim>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetStartMark(), 1);
  EXPECT_EQ(read->GetEndMark(), 3);
  EXPECT_EQ(read->GetShapePoint(1), Pt(0, -100));
  EXPECT_EQ(read->GetShapePoint(2), Pt(50, -50));
}

TEST_P(DimensionRecordTest, LabelWrittenBeforeItsShapeAttachesAndOrphansGo) {
  // Brought to front, the shape writes after its label.
  CKVRectangle* shape = PlacedRectangle();
  auto* label = new CKVArea(false, nullptr);
  label->m_strValue = "800";
  shape->SetAreaLabel(label);
  // The reader meets the label while its shape is still unknown, so the link can only be made once
  // the shape has been read too.
  Write(label, false);
  Write(shape, false);
  // A text whose owner is no record of the layer.
  auto* stray = new CKVDimStr(true, nullptr);
  Write(stray);
  RoundTrip();
  shape->DetachAreaLabel();
  delete label;
  delete shape;
  // Of three owners' records two shapes remain: the text without an owner is dropped and leaves no
  // gap in the indices.
  ASSERT_EQ(layer.m_shapes.GetSize(), 2);
  auto* rectangle = Read<CKVRectangle>(0);
  auto* readLabel = Read<CKVArea>(1);
  ASSERT_NE(rectangle, nullptr);
  ASSERT_NE(readLabel, nullptr);
  EXPECT_EQ(rectangle->GetAttachedLabel(), readLabel);
  // The false given to the constructor returns as the flag, although the label is linked to its
  // rectangle.
  EXPECT_FALSE(readLabel->m_bAttached);
  EXPECT_STREQ(readLabel->m_strValue.GetString(), "800");
}

}  // namespace
