// The associative dimension base: its own text, pens and marks, the extent of its marks and
// stubs, the text's handle and drawing, the standard following the document's units, the
// stored form and the Kestova record part every dimension shares.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "support/DrawingUnits.h"
#include "dimensions/DimContext.h"
#include "dimensions/KVAssocDim.h"
#include "dimensions/KVDimStr.h"
#include "geometry/Mapper.h"
#include "render/DrawContext.h"
#include "render/EndMarks.h"
#include "shapes/KvdRecord.h"
#include "support/ArchiveBytes.h"
#include "support/BigEndianBytes.h"
#include "support/ExceptionCause.h"
#include "support/FakeMacDocConverter.h"
#include "support/FakeShapeView.h"
#include "support/GdiTestSupport.h"

namespace {

DimStandard Standard(SHORT unit) {
  DimStandard standard;
  standard.SetDefaults(unit);
  return standard;
}

DimFormat Format() {
  DimFormat format;
  format.SetDefaults(DimFormat::kLinear, false);
  return format;
}

// A dimension with a working geometry: its dimension line runs between its two shape points.
// Its record is the shared part alone.
class CTestDim : public CKVAssocDim {
 public:
  static constexpr WORD kRecordType = 0x8051;

  CTestDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark)
      : CKVAssocDim(standard, format, startMark, endMark) {
    context.Init(&m_standard, &m_format);
  }
  const DimContext* GetDimContext() const override { return &context; }
  int GetNumShapePoints() const override { return 2; }
  LongPoint GetShapePoint(int i) const override { return i == 0 ? context.lineStart : context.lineEnd; }
  void SetShapePoint(int i, const LongPoint& p) override { (i == 0 ? context.lineStart : context.lineEnd) = p; }
  int WriteKvd(CMacDocConverter* converter) override {
    CKvdRecord record(converter, kKvdBodyBytes);
    CKVAssocDim::WriteKvd(converter);
    record.SetType(kRecordType);
    SwapKvdBody(record);
    record.Write();
    WriteKvdTrailers(converter);
    return 1;
  }

  DimContext context;
};

// A text that tells what the context held while it drew, and whether its frame was drawn.
class CWatchedText : public CKVDimStr {
 public:
  void Draw(CDrawContext* dc) override {
    standardWhileDrawn = dc->m_pDimStandard;
    ++draws;
  }
  void DrawShape(CDrawContext*) override { ++frames; }
  void ApplyTextParams(const TextParams&, BYTE, CDrawContext* dc) override {
    standardWhileApplied = dc->m_pDimStandard;
  }

  const DimStandard* standardWhileDrawn = nullptr;
  const DimStandard* standardWhileApplied = nullptr;
  int draws = 0;
  int frames = 0;
};

// A text box of 40 x 20 centred on the anchor.
void PlaceText(CKVDimStr& text, const LongPoint& anchor) {
  text.m_nAlignment = CKVDimStr::alignCentred;
  text.m_ptSize = At(40, 20);
  text.SetShapePoint(0, anchor);
  text.UpdateExtent();
}

}  // namespace

TEST(AssocDim, OwnsItsTextAndForgetsOneThatGoes) {
  CKVAssocDim loaded;
  EXPECT_EQ(loaded.GetDimStr(), nullptr);
  EXPECT_EQ(loaded.GetStartMark(), 6);
  EXPECT_EQ(loaded.GetEndMark(), 6);

  CKVAssocDim dim(Standard(DimStandard::kInches), Format(), 2, 3);
  ASSERT_NE(dim.GetDimStr(), nullptr);
  EXPECT_TRUE(dim.GetDimStr()->m_bAttached);
  EXPECT_EQ(dim.GetDimStr()->GetOwner(), nullptr);
  EXPECT_EQ(dim.GetStartMark(), 2);
  EXPECT_EQ(dim.GetEndMark(), 3);

  // A text handed to a second dimension is that one's alone.
  CKVAssocDim other(Standard(DimStandard::kInches), Format(), 1, 1);
  CKVDimStr* text = dim.GetDimStr();
  other.SetDimStr(text);
  EXPECT_EQ(other.GetDimStr(), text);
  EXPECT_EQ(dim.GetDimStr(), nullptr);
  // Deleted from elsewhere (a file may make it a shape of the layer too), it leaves no dangling
  // pointer behind.
  delete text;
  EXPECT_EQ(other.GetDimStr(), nullptr);
}

TEST(AssocDim, LoadedWithoutTextDrawsHitsAndWritesNothingOfIt) {
  CTestDim dim(Standard(DimStandard::kInches), Format(), 5, 6);
  dim.SetDimStr(nullptr);
  std::unique_ptr<CKVShape> copy(dim.Clone());
  auto* loaded = DYNAMIC_DOWNCAST(CKVAssocDim, copy.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetDimStr(), nullptr);
  EXPECT_EQ(loaded->GetStartMark(), 5);

  RecordingCanvas canvas(50, 50);
  CMapper mapper;
  CDrawContext dc(&canvas.dc(), &mapper, nullptr, nullptr);
  loaded->DrawText(&dc);
  EXPECT_TRUE(canvas.record.Entries().empty());
  EXPECT_FALSE(loaded->HitFill(POINT{0, 0}, &mapper));
  EXPECT_FALSE(loaded->UsesTextParams(1));

  CFakeMacDocConverter writer;
  ASSERT_EQ(dim.WriteKvd(&writer), 1);
  EXPECT_EQ(writer.calls[1], "ExportFill(0)");
  const std::vector<BYTE> b = writer.Written();
  ASSERT_EQ(b.size(), 2u + CKVAssocDim::kKvdBodyBytes);
  for (std::size_t field : {196, 220, 232}) EXPECT_EQ(b[2 + field], 0) << field;
}

TEST(AssocDim, TextReferenceMustBeAnUnsharedText) {
  // A dimension written field by field, its text reference whatever the case gives.
  const auto dimensionNaming = [](const CObject* text) {
    return StoreBytes([&](CArchive& ar) {
      ar.WriteClass(RUNTIME_CLASS(CKVAssocDim));
      CKVShape().Serialize(ar);
      StoreDimStandard(ar, Standard(DimStandard::kInches));
      StoreDimFormat(ar, Format());
      ar << BYTE{5} << BYTE{6} << text;
    });
  };
  const auto load = [](const std::vector<BYTE>& bytes) {
    return ArchiveCause([&] {
      LoadBytes(bytes, [](CArchive& ar) { std::unique_ptr<CObject> read(ar.ReadObject(nullptr)); });
    });
  };
  CKVDimStr text;
  CKVShape plain;
  EXPECT_EQ(load(dimensionNaming(&text)), -1);
  EXPECT_EQ(load(dimensionNaming(&plain)), CArchiveException::badClass);

  // A second dimension naming the first one's text again.
  CKVAssocDim first(Standard(DimStandard::kInches), Format(), 1, 2);
  const std::vector<BYTE> shared = StoreBytes([&](CArchive& ar) {
    ar << static_cast<const CObject*>(&first);
    ar.WriteClass(RUNTIME_CLASS(CKVAssocDim));
    CKVShape().Serialize(ar);
    StoreDimStandard(ar, Standard(DimStandard::kInches));
    StoreDimFormat(ar, Format());
    ar << BYTE{5} << BYTE{6} << static_cast<const CObject*>(first.GetDimStr());
  });
  const auto loadTwo = [](const std::vector<BYTE>& bytes) {
    return ArchiveCause([&] {
      LoadBytes(bytes, [](CArchive& ar) {
        std::unique_ptr<CObject> one(ar.ReadObject(nullptr));
        std::unique_ptr<CObject> two(ar.ReadObject(nullptr));
      });
    });
  };
  EXPECT_EQ(loadTwo(shared), CArchiveException::badIndex);

  // A text the stream gave before as an object of its own (a layer's entry, say) has a holder
  // already: the dimension refuses it before it could delete it with itself.
  CKVDimStr loose;
  const std::vector<BYTE> namedBefore = StoreBytes([&](CArchive& ar) {
    ar << static_cast<const CObject*>(&loose);
    ar.WriteClass(RUNTIME_CLASS(CKVAssocDim));
    CKVShape().Serialize(ar);
    StoreDimStandard(ar, Standard(DimStandard::kInches));
    StoreDimFormat(ar, Format());
    ar << BYTE{5} << BYTE{6} << static_cast<const CObject*>(&loose);
  });
  EXPECT_EQ(loadTwo(namedBefore), CArchiveException::badIndex);
}

TEST(AssocDim, ArchiveRoundTrip) {
  DimFormat format = Format();
  format.label = "A";
  format.roundOff = 2;
  CKVAssocDim dim(Standard(DimStandard::kMillimetres), format, 4, 7);
  dim.GetDimStr()->m_strValue = "25";
  std::unique_ptr<CKVShape> copy(dim.Clone());
  auto* back = DYNAMIC_DOWNCAST(CKVAssocDim, copy.get());
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->GetDimStandard().IsDifferent(dim.GetDimStandard()));
  EXPECT_EQ(back->GetDimFormat().CompareMask(format), 0);
  EXPECT_EQ(back->GetStartMark(), 4);
  EXPECT_EQ(back->GetEndMark(), 7);
  ASSERT_NE(back->GetDimStr(), nullptr);
  EXPECT_NE(back->GetDimStr(), dim.GetDimStr());
  EXPECT_EQ(back->GetDimStr()->m_strValue, "25");
}

TEST(AssocDim, PensKeepTheMarksInTheirOwnFields) {
  CKVAssocDim dim(Standard(DimStandard::kInches), Format(), 2, 3);
  PenModel pen;
  pen.endMarks = 0x44;
  pen.width = 5;
  pen.color = RGB(1, 2, 3);

  // The attribute panes cannot change the marks; the rest is taken, by the text too.
  EXPECT_FALSE(dim.SetPenModelMasked(pen, 0x04 | 0x08 | 0x20));
  EXPECT_EQ(dim.GetStartMark(), 2);
  EXPECT_EQ(dim.GetEndMark(), 3);
  EXPECT_EQ(dim.GetPenModel().endMarks, 0);
  EXPECT_EQ(dim.GetPenModel().width, 5);
  EXPECT_EQ(dim.GetDimStr()->GetPenModel().width, 5);
  EXPECT_TRUE(dim.SetPenModelMasked(pen, 0x01));
  EXPECT_EQ(dim.GetPenModel().color, RGB(1, 2, 3));

  // A stored pen hands its marks over.
  PenModel stored;
  stored.endMarks = 0x65;
  stored.width = 3;
  dim.SetPenModelRaw(stored);
  EXPECT_EQ(dim.GetStartMark(), 5);
  EXPECT_EQ(dim.GetEndMark(), 6);
  EXPECT_EQ(dim.GetPenModel().endMarks, 0);
  EXPECT_EQ(dim.GetPenModel().width, 3);

  PenModel whole;
  whole.width = 9;
  whole.color = RGB(9, 9, 9);
  whole.endMarks = 0x11;
  dim.SetPenModel(whole);
  EXPECT_EQ(dim.GetDimStr()->GetPenModel().color, RGB(9, 9, 9));
  EXPECT_EQ(dim.GetPenModel().width, 9);
  EXPECT_EQ(dim.GetPenModel().endMarks, 0);
  EXPECT_EQ(dim.GetStartMark(), 5);

  // The fill goes to the text.
  dim.SetFillModelRaw(FillModel(FillModel::kindColor, RGB(0, 255, 0)));
  EXPECT_EQ(dim.GetDimStr()->GetFillModel().value, RGB(0, 255, 0));
}

TEST(AssocDim, ExtentCoversMarksAndOutsideStubs) {
  struct Case {
    const char* name;
    SHORT unit;
    std::int32_t margin;  // raw
  } cases[] = {
      {"millimetres, read as inches", DimStandard::kMillimetres, 33816576},  // 6 x 86 = 516 units
      {"inches", DimStandard::kInches, 1409024},                             // 0.25 x 86 = 21.5
  };
  for (const Case& c : cases) {
    DimFormat outside = Format();
    outside.arrowsInside = false;
    CKVAssocDim inside(Standard(c.unit), Format(), 0, 0), stubs(Standard(c.unit), outside, 0, 0);
    LongRect a(Fixed(0), Fixed(0), Fixed(10), Fixed(10)), b = a;
    inside.InflateByPenWidth(a);
    stubs.InflateByPenWidth(b);
    EXPECT_EQ(a.left.Raw() - b.left.Raw(), c.margin) << c.name;
    EXPECT_EQ(b.bottom.Raw() - a.bottom.Raw(), c.margin) << c.name;
  }

  // The marks sit at the dimension line's ends, not at the pen's.
  CTestDim dim(Standard(DimStandard::kInches), Format(), 1, 0);
  dim.context.lineStart = At(0, 0);
  dim.context.lineEnd = At(100, 0);
  LongRect extent(Fixed(0), Fixed(0), Fixed(100), Fixed(0));
  dim.InflateByPenWidth(extent);
  const Fixed h(EndMarkTable[static_cast<std::size_t>(LookupEndMark(1, 1))].length);
  ASSERT_GT(h, Fixed(0));
  EXPECT_EQ(extent.left, -h);
  EXPECT_EQ(extent.top, -h);
  EXPECT_EQ(extent.right, Fixed(100) + Fixed::FromRaw(0x8000));  // the end has no mark: half the pen
}

TEST(AssocDim, TextTakesHandleTwoAndMovesWithTheDimension) {
  CTestDim dim(Standard(DimStandard::kInches), Format(), 1, 1);
  dim.SetShapePoint(0, At(10, 10));
  dim.SetShapePoint(1, At(150, 10));
  PlaceText(*dim.GetDimStr(), At(80, 50));
  CMapper mapper;
  EXPECT_EQ(dim.FindHandleAt(POINT{80, 50}, &mapper), 2);
  EXPECT_EQ(dim.FindHandleAt(POINT{10, 10}, &mapper), 0);
  EXPECT_EQ(dim.FindHandleAt(POINT{80, 90}, &mapper), -1);
  EXPECT_TRUE(dim.HitFill(POINT{70, 45}, &mapper));

  dim.Offset(At(5, -5));
  EXPECT_EQ(dim.GetDimStr()->GetShapePoint(0), At(85, 45));
  EXPECT_EQ(dim.GetShapePoint(0), At(15, 5));
  dim.Scale(LongRatio{2, 1}, 0.0);
  EXPECT_EQ(dim.GetDimStr()->GetShapePoint(0), At(170, 90));
  dim.UpdateExtent();
  EXPECT_EQ(dim.GetDimStr()->GetExtent(), LongRect(Fixed(150), Fixed(80), Fixed(190), Fixed(100)));
}

TEST(AssocDim, TextDrawsWithTheStandardAndItsFrame) {
  for (bool framed : {false, true}) {
    DimFormat format = Format();
    format.textFramed = framed;
    CKVAssocDim dim(Standard(DimStandard::kMillimetres), format, 1, 1);
    auto* text = new CWatchedText;
    dim.SetDimStr(text);
    DibCanvas canvas(20, 20);
    CMapper mapper;
    CDrawContext dc(&canvas.dc, &mapper, nullptr, nullptr);
    dim.DrawText(&dc);
    EXPECT_EQ(text->draws, 1);
    EXPECT_EQ(text->standardWhileDrawn, &dim.GetDimStandard());
    EXPECT_EQ(text->frames, framed ? 1 : 0);
    EXPECT_EQ(dc.m_pDimStandard, nullptr);

    dim.ApplyTextParams(TextParams(), 1, &dc);
    EXPECT_EQ(text->standardWhileApplied, &dim.GetDimStandard());
    EXPECT_EQ(dc.m_pDimStandard, nullptr);
  }
}

class AssocDimViewTest : public ShapeViewTest {};

TEST_F(AssocDimViewTest, StandardFollowsTheDocumentUnits) {
  CKVAssocDim dim(Standard(DimStandard::kInches), Format(), 1, 1);
  view->units.unitCode = CDimUnit::kUnitFeetFractionalInches;
  dim.UpdateMeasureLabel(view.get());
  EXPECT_EQ(dim.GetDimStandard().standard, DimStandard::kInches);
  EXPECT_DOUBLE_EQ(dim.GetDimStandard().outsideLength, 0.25);

  view->units.unitCode = CDimUnit::kUnitMillimetres;
  dim.UpdateMeasureLabel(view.get());
  EXPECT_EQ(dim.GetDimStandard().standard, DimStandard::kMillimetres);
  EXPECT_DOUBLE_EQ(dim.GetDimStandard().outsideLength, 0.25 * 25.4);
  EXPECT_DOUBLE_EQ(dim.GetDimStandard().textGap, 0.0625 * 25.4);
}

TEST(AssocDim, KestovaRecordBody) {
  DimFormat format = Format();
  format.roundOff = 3;
  format.tolerance1 = 0.25;
  format.labelShown = true;
  format.label = "abc";
  DimStandard standard = Standard(DimStandard::kMillimetres);
  standard.toleranceTextScale = 80;
  CTestDim dim(standard, format, 5, 6);
  CKVDimStr* text = dim.GetDimStr();
  text->m_strValue = "123456789012345678901234567890";
  text->m_strTolerance1 = "+0.123456789012";
  text->m_strTolerance2 = "-0.98765432109876";
  text->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(255, 0, 0)));

  CFakeMacDocConverter writer;
  writer.fillPart[0] = 1;  // kind 1, in machine order
  writer.fillPart[2] = 9;  // value 9
  writer.fontNumber = 4;
  writer.fontSize = 99;  // the record works the size out itself
  ASSERT_EQ(dim.WriteKvd(&writer), 1);
  const std::vector<BYTE> b = writer.Written();
  ASSERT_GE(b.size(), 2u + CKVAssocDim::kKvdBodyBytes + 6);
  EXPECT_EQ(Big16At(b, 0), unsigned{CKVAssocDim::kKvdBodyBytes});
  const std::size_t r = 2;
  EXPECT_EQ(Big16At(b, r + 4), 0x8051u);
  EXPECT_EQ(Big16At(b, r + 22) & 0xFF, 0x65u);
  EXPECT_EQ(Big16At(b, r + 34) & 0x0F00, 0u);  // the header's flags keep their own bits
  EXPECT_EQ(Big16At(b, r + 40), 1u);  // the writer's fill part, swapped as two words
  EXPECT_EQ(Big16At(b, r + 42), 9u);
  EXPECT_EQ(Big16At(b, r + 44), 0x0302u);  // kind 2, round-off 3
  EXPECT_EQ(Big16At(b, r + 46), 4u);   // the font number as the writer gives it
  EXPECT_EQ(Big16At(b, r + 48), 12u);  // -16 pixels at 96 pixels an inch
  for (std::size_t i = 50; i < 62; ++i) EXPECT_EQ(b[r + i], 0) << i;

  // The format's 28 bytes and the standard's 42, big-endian.
  EXPECT_EQ(Big16At(b, r + 62), unsigned(DimFormat::kLinear));
  EXPECT_EQ(b[r + 64 + 2], 1);  // arrows inside
  EXPECT_EQ(b[r + 64 + 3], 1);  // label shown
  EXPECT_EQ(Big32At(b, r + 62 + 16), std::uint32_t(Fixed(0.25).Raw()));
  EXPECT_EQ(Big32At(b, r + 62 + 24), 1u);
  EXPECT_EQ(Big16At(b, r + 90), unsigned(DimStandard::kMillimetres));
  EXPECT_EQ(Big32At(b, r + 92), std::uint32_t(Fixed(3).Raw()));  // witness extension
  EXPECT_EQ(Big32At(b, r + 90 + 22), 80u);
  EXPECT_EQ(Big32At(b, r + 90 + 38), std::uint32_t(Fixed(3).Raw()));  // centre extension
  for (std::size_t i = 132; i < 196; ++i) EXPECT_EQ(b[r + i], 0) << i;

  // The texts, cut to their fields.
  EXPECT_EQ(b[r + 196], 23);
  EXPECT_EQ(b[r + 196 + 23], '3');
  EXPECT_EQ(b[r + 220], 11);
  EXPECT_EQ(b[r + 220 + 11], '8');
  EXPECT_EQ(b[r + 232], 11);
  EXPECT_EQ(b[r + 232 + 1], '-');

  // The label block follows the record, its characters as they are.
  const std::vector<BYTE> label(b.begin() + r + CKVAssocDim::kKvdBodyBytes, b.end());
  EXPECT_EQ(label, (std::vector<BYTE>{0x00, 0x04, 0x03, 'a', 'b', 'c'}));

  // Font heights as a file may hold them: the size field keeps what it can.
  struct Height {
    LONG height;
    unsigned size;
  } heights[] = {{20, 20}, {-32, 24}, {INT32_MIN, 0x7FFF}, {INT32_MAX, 0x7FFF}};
  for (const Height& h : heights) {
    CTestDim sized(standard, format, 0, 0);
    sized.GetDimStr()->m_font.lfHeight = h.height;
    CFakeMacDocConverter out;
    sized.WriteKvd(&out);
    EXPECT_EQ(Big16At(out.Written(), r + 48), h.size) << h.height;
  }

  // An empty label, or one not shown, writes no block.
  for (bool shown : {false, true}) {
    DimFormat none = format;
    none.labelShown = shown;
    none.label = shown ? "" : "abc";
    CTestDim plain(standard, none, 0, 0);
    CFakeMacDocConverter out;
    plain.WriteKvd(&out);
    EXPECT_EQ(out.Written().size(), 2u + CKVAssocDim::kKvdBodyBytes) << shown;
  }
}
