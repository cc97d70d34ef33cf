// Quimbel drawings read into a new drawing: refusals, the page grid and hints, layers, the
// order of the object chain and its groups and labels, the attribute words, every object
// type, text runs, palette, patterns, line styles and bitmaps. The files are built here.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dimensions/KVDimLine.h"
#include "dimensions/KVDimStr.h"
#include "document/HintView.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "fileformats/QuimbelImport.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SectionBitmap.h"
#include "render/FillModel.h"
#include "render/PackedDIB.h"
#include "render/PenModel.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVText.h"
#include "shapes/StyledText.h"
#include "support/CodePageGuard.h"
#include "support/QuimbelFiles.h"

namespace {

using namespace quimbel_files;

// Fixture for the import tests: a document with one layer and an attached view that records the
// hints sent to it. Import feeds a built file through memory, and Shape and ShapeCount look at the
// result. A test that imports more than once keeps using the same document, so shapes of an
// earlier import have to be cleared by the test itself.
class QuimbelImportTest : public ::testing::Test {
 protected:
  // The layer is added before the modified flag is cleared, so an IsModified that is TRUE later
  // comes from the import and not from this setup.
  QuimbelImportTest() {
    // An MFC document deletes itself when its last view is removed, unless this flag is off. Here
    // doc is a member of the fixture and must not be passed to delete.
    doc.m_bAutoDelete = FALSE;  // the view goes first
    doc.AddLayer(nullptr);
    doc.SetModifiedFlag(FALSE);
    doc.AddView(&view);
  }

  // Keeps the file in m_bytes so the buffer outlives the CMemFile reading from it. The result is
  // what ImportQuimbelDrawing returns: FALSE means the file was refused.
  bool Import(const Bytes& bytes) {
    m_bytes = bytes;
    CMemFile file(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
    return doc.ImportQuimbelDrawing(file);
  }
  bool Import(const Drawing& d) { return Import(Build(d)); }

  // A drawing of one layer holding the records.
  static Drawing OneLayer(std::vector<Record> records) {
    Drawing d;
    d.layers.push_back(Layer{});
    d.layers[0].records = std::move(records);
    return d;
  }
  // Index 0 is the frontmost shape, so indices run against the order of the records in the file.
  // There is no range check, so a test should assert ShapeCount first.
  CKVShape* Shape(int index, int layer = 0) const { return doc.GetLayer(layer)->m_shapes[index]; }
  INT_PTR ShapeCount(int layer = 0) const { return doc.GetLayer(layer)->m_shapes.GetSize(); }

  // The tests store text as Windows-1252 bytes, so the code page is fixed here. Being declared
  // before doc, it is constructed earlier and destroyed later than the document.
  CodePageGuard codePage{1252};
  CVellaraDoc doc;
  // Declared after doc, so it is destroyed before it.
  CHintView view;
  Bytes m_bytes;
};

// ---- refusals --------------------------------------------------------------------------------

TEST_F(QuimbelImportTest, FilesWithoutTheTagsOrTooShortAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<Bytes()> bytes;
  };
  // Each case builds a whole file and spoils one thing in it, so a refusal can be traced to that
  // one cause.
  const Case cases[] = {
      {"first tag", [] {
         Drawing d = OneLayer({Rectangle(0, 0, 10, 10)});
         d.tags[3] = 'X';
         return Build(d);
       }},
      {"second tag", [] {
         Drawing d = OneLayer({Rectangle(0, 0, 10, 10)});
         std::memcpy(d.tags + 4, "KVDC", 4);
         return Build(d);
       }},
      {"200 bytes", [] {
         Bytes b = Build(OneLayer({}));
         // The header reaches past offset 292, where the font table position is stored, so a file
         // of 200 bytes ends inside the header.
         b.resize(200);
         return b;
       }},
  };
  // The cases share one document. A refusal that left something behind would also show up in the
  // cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Import(c.bytes()));
    // The one layer is the fixture's own. A refused file must neither add a layer nor touch this
    // one, and no palette, page size or hint may have been set.
    EXPECT_EQ(doc.GetLayerCount(), 1);
    EXPECT_EQ(ShapeCount(), 0);
    EXPECT_EQ(doc.m_palette.m_hObject, nullptr);
    EXPECT_EQ(doc.m_pageSize.cx, 0);
    EXPECT_TRUE(view.m_hints.empty());
    EXPECT_FALSE(doc.IsModified());
  }
}

// These files carry valid tags but contradict themselves further in. Unlike the test above, this
// one checks the refusal alone and says nothing about the state the document is left in.
TEST_F(QuimbelImportTest, DamagedFilesAreRefused) {
  struct Case {
    const char* name;
    std::function<Bytes()> bytes;
  };
  // Here keep is the number of bytes taken off the end of the built file, not the number left.
  const auto cutAfterLastRecord = [](Drawing d, std::size_t keep) {
    Bytes b = Build(d);
    // The area size in the object head claims more than the file holds.
    b.resize(b.size() - keep);
    return b;
  };
  const Case cases[] = {
      {"page under a point", [] {
         Drawing d = OneLayer({});
         // The rectangle is in 16.16 fixed point, so a right edge of 0xFFFF is 65535/65536 of a
         // point, just short of the one point a page needs. The height is a normal 792 points.
         d.page = LongRect::FromRaw(0, 0, 0xFFFF, 792 << 16);
         return Build(d);
       }},
      {"font table past the end", [] {
         Bytes b = Build(OneLayer({}));
         // Moves the font table to the last byte of the file, so its start lies inside the file
         // but its content can't.
         Put32(b, 292, static_cast<std::int64_t>(b.size()) - 1);
         return b;
       }},
      {"palette past the end", [] {
         Bytes b = Build(OneLayer({}));
         Put16(b, 166, 30000);
         return b;
       }},
      {"layer records past the end", [] {
         Bytes b = Build(OneLayer({}));
         // The file is built with one layer, and offset 160 now claims three, so the second and
         // third records would be read from beyond the layer data.
         Put16(b, 160, 3);
         return b;
       }},
      {"object area past the end", [&] { return cutAfterLastRecord(OneLayer({Rectangle(0, 0, 1, 1)}), 30); }},
      {"record past its area", [] {
         Drawing d = OneLayer({Rectangle(0, 0, 1, 1)});
         d.layers[0].records[0].bytes.resize(60);
         return Build(d);
       }},
      {"point list past its area", [] {
         // The record has 64 + 3 * 8 = 88 bytes, room for three points, while the count at offset
         // 62 says four. The fourth point would take bytes 88 to 95.
         Record polygon(68, 64 + 3 * 8);
         polygon.I16(62, 4);
         return Build(OneLayer({polygon}));
       }},
      {"run list past its area", [] {
         Record text = TextRecord("ab", {{0, 0, 12, 0, 2}});
         // The record holds one run, and the count at offset 124 is raised to 40.
         text.I16(124, 40);
         return Build(OneLayer({text}));
       }},
      {"label text without its end", [] {
         Record label = Label(Ref{0}, 0, "12", LongPoint(0, 0));
         label.bytes.pop_back();
         return Build(OneLayer({Rectangle(0, 0, 1, 1), label}));
       }},
      {"negative point count", [] {
         Record polygon(67, 64);
         // A check of the end alone would not catch this: 64 - 3 * 8 = 40 lies well inside the
         // record. The count has to be tested for its sign too.
         polygon.I16(62, -3);
         return Build(OneLayer({polygon}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Import(c.bytes()));
  }
}

// ---- page, hints, layers ---------------------------------------------------------------------

TEST_F(QuimbelImportTest, PageGridComesFromThePageAndDrawingRectangles) {
  Drawing d = OneLayer({});
  d.page = LongRect(Fixed(0), Fixed(0), Fixed(612), Fixed(792));
  // The drawing is 1836 by 1584 points, which divided by the page of 612 by 792 gives three pages
  // across and two down.
  d.drawing = LongRect(Fixed(0), Fixed(0), Fixed(3 * 612), Fixed(2 * 792));
  ASSERT_TRUE(Import(d));
  EXPECT_EQ(doc.m_pageSize.cx, 612);
  EXPECT_EQ(doc.m_pageSize.cy, 792);
  EXPECT_EQ(doc.m_nPagesAcross, 3);
  EXPECT_EQ(doc.m_nPagesDown, 2);
  // The hints are copied to a plain list so that their order can be compared, not just their
  // presence.
  std::vector<LPARAM> hints;
  for (const auto& h : view.m_hints) hints.push_back(h.hint);
  const auto size = std::find(hints.begin(), hints.end(), HINT_DRAWING_SIZE);
  const auto whole = std::find(hints.begin(), hints.end(), HINT_DOCUMENT);
  ASSERT_NE(size, hints.end());
  ASSERT_NE(whole, hints.end());
  // Both iterators point into the same list, so this says that the size hint goes out before the
  // hint for the whole document.
  EXPECT_LT(size, whole);
  // The imported drawing counts as changed and has no path, so it isn't tied to the file it was
  // read from.
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
}

TEST_F(QuimbelImportTest, DisplayFlagsAndZoomExponents) {
  Drawing d = OneLayer({});
  // The pairs are a header offset and the 16-bit value put there. The set flags use 1, 5 and -1 to
  // show that a value other than zero counts as TRUE, and the zoom exponents keep their sign.
  d.header16 = {{206, 1}, {216, 0}, {218, 5}, {220, 0}, {222, -1}, {236, -2}, {238, 2}};
  ASSERT_TRUE(Import(d));
  EXPECT_TRUE(doc.m_bShowRulers);
  EXPECT_FALSE(doc.m_bStandardRulers);
  EXPECT_TRUE(doc.m_bHidePageBreaks);
  EXPECT_FALSE(doc.m_bHideGridLines);
  EXPECT_TRUE(doc.m_bSnapToObject);
  EXPECT_EQ(doc.m_nPrevZoomExponent, -2);
  EXPECT_EQ(doc.m_nZoomExponent, 2);
}

// The fixture's layer takes the first record, so two records make two layers and not three. In the
// flags, 0x01 marks the active layer, 0x02 a grayed one and 0x10 a hidden one.
TEST_F(QuimbelImportTest, LayerRecordsFillTheFirstLayerAndAppendTheOthers) {
  Drawing d;
  Layer first;
  first.name = "Walls";
  first.flags = 0x10;  // not visible
  first.scale = 5;
  first.grid = 1;
  Layer second;
  second.name = "Caf\xE9";
  second.flags = 0x03;  // active, visible, grayed
  second.records = {Rectangle(0, 0, 5, 5)};
  d.layers = {first, second};
  ASSERT_TRUE(Import(d));
  ASSERT_EQ(doc.GetLayerCount(), 2);
  const CLayer* walls = doc.GetLayer(0);
  const CLayer* cafe = doc.GetLayer(1);
  EXPECT_EQ(std::string(walls->m_strName.GetString()), "Walls");
  EXPECT_TRUE(walls->m_bHidden);
  EXPECT_FALSE(walls->m_bGrayed);
  // The stored scale is counted one lower than the document's index, so 5 becomes 6. The grid
  // index below is taken as it is.
  EXPECT_EQ(walls->m_nScaleIndex, 6);
  EXPECT_EQ(walls->m_nGridIndex, 1);
  // The byte E9 of code page 1252 has become the two UTF-8 bytes C3 A9, so names are converted on
  // the way in.
  EXPECT_EQ(std::string(cafe->m_strName.GetString()), "Caf\xC3\xA9");
  EXPECT_FALSE(cafe->m_bHidden);
  EXPECT_TRUE(cafe->m_bGrayed);
  EXPECT_EQ(cafe->m_shapes.GetSize(), 1);
  EXPECT_EQ(doc.m_nActiveLayer, 1);
}

TEST_F(QuimbelImportTest, WithoutAnActiveRecordTheFirstLayerIsActive) {
  Drawing d;
  // None of the three default layers carries the active bit 0x01, so the import falls back to
  // index 0.
  d.layers = {Layer{}, Layer{}, Layer{}};
  ASSERT_TRUE(Import(d));
  EXPECT_EQ(doc.GetLayerCount(), 3);
  EXPECT_EQ(doc.m_nActiveLayer, 0);
}

TEST_F(QuimbelImportTest, AHiddenActiveLayerShowsForTheWhile) {
  Drawing d;
  Layer hidden;
  hidden.flags = 0x11;  // active, not visible
  d.layers = {Layer{}, hidden};
  ASSERT_TRUE(Import(d));
  EXPECT_EQ(doc.m_nActiveLayer, 1);
  // The hidden bit 0x10 is overruled because the layer is active. The flag checked next records
  // that this showing is temporary and not the layer's own setting.
  EXPECT_FALSE(doc.GetLayer(1)->m_bHidden);
  EXPECT_TRUE(doc.m_bActiveLayerShownTemporarily);
}

// ---- the chain, groups and labels ------------------------------------------------------------

TEST_F(QuimbelImportTest, TheLastObjectOfTheChainIsFrontmost) {
  // The three rectangles differ in their far corner, point 2, which serves as their mark. The file
  // runs from back to front, so the last record lands at index 0.
  ASSERT_TRUE(Import(OneLayer({Rectangle(0, 0, 1, 1), Rectangle(0, 0, 2, 2), Rectangle(0, 0, 3, 3)})));
  ASSERT_EQ(ShapeCount(), 3);
  EXPECT_EQ(Shape(0)->GetShapePoint(2), LongPoint(3, 3));
  EXPECT_EQ(Shape(1)->GetShapePoint(2), LongPoint(2, 2));
  EXPECT_EQ(Shape(2)->GetShapePoint(2), LongPoint(1, 1));
}

TEST_F(QuimbelImportTest, AChainThatComesBackEnds) {
  // A record may name one already visited as its next. The walk has to stop there, or it would
  // never end, and the file is still accepted with the objects read so far.
  struct Case {
    const char* name;
    std::vector<Record> records;
    INT_PTR shapes;
  };
  std::vector<Case> cases;
  cases.push_back({"to itself", {Rectangle(0, 0, 1, 1).Next(Ref{0})}, 1});
  // The walk goes from record 0 to record 1 and meets record 0 again, so two shapes are made, each
  // once.
  cases.push_back({"to the first", {Rectangle(0, 0, 1, 1), Rectangle(0, 0, 2, 2).Next(Ref{0})}, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the shapes of the case before would be counted as well.
    doc.GetLayer(0)->DeleteContents();
    ASSERT_TRUE(Import(OneLayer(c.records)));
    EXPECT_EQ(ShapeCount(), c.shapes);
  }
}

TEST_F(QuimbelImportTest, GroupsTakeTheirMembersInReverseFileOrder) {
  // Type 130 is a group. Members point to it by its place among the records, so Ref{0} means this
  // one.
  Record group(130);
  Record a = Rectangle(0, 0, 1, 1);
  Record b = Rectangle(0, 0, 2, 2);
  Record loose = Rectangle(0, 0, 3, 3);
  Record empty(130);
  // Ref{3} is loose itself. Since that record is no group, the reference is ignored and the
  // rectangle stays directly on the layer.
  ASSERT_TRUE(Import(OneLayer({group, a.Group(Ref{0}), b.Group(Ref{0}), loose.Group(Ref{3}), empty})));
  // The empty group is gone; the rectangle naming a rectangle as its group stays.
  ASSERT_EQ(ShapeCount(), 2);
  // The loose rectangle comes after the group in the file, so it lies in front of it at index 0.
  EXPECT_EQ(Shape(0)->GetShapePoint(2), LongPoint(3, 3));
  auto* made = dynamic_cast<CKVGroupShape*>(Shape(1));
  ASSERT_NE(made, nullptr);
  const auto& members = made->GetMembers();
  ASSERT_EQ(members.GetCount(), 2);
  // Inside a group the order is the same as on a layer: the head of the list is the frontmost
  // member, here the later record b.
  EXPECT_EQ(members.GetHead()->GetShapePoint(2), LongPoint(2, 2));
  EXPECT_EQ(members.GetTail()->GetShapePoint(2), LongPoint(1, 1));
}

// Following the group references without a guard would go round between the first two records for
// ever. Empty groups must also be dropped from the inside out, because the first becomes empty
// only once the second has gone.
TEST_F(QuimbelImportTest, GroupsNeverHoldThemselves) {
  // Two groups name each other as their group, a third names itself.
  Record first(130);
  Record second(130);
  Record self(130);
  Record member = Rectangle(0, 0, 1, 1);
  ASSERT_TRUE(Import(OneLayer({first.Group(Ref{1}), second.Group(Ref{0}), self.Group(Ref{2}), member.Group(Ref{2})})));
  // The first takes the second, which is left without members and goes, and the first with
  // it; the third holds the rectangle.
  ASSERT_EQ(ShapeCount(), 1);
  auto* group = dynamic_cast<CKVGroupShape*>(Shape(0));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetMembers().GetCount(), 1);
  EXPECT_EQ(group->GetMembers().GetHead()->GetShapePoint(2), LongPoint(1, 1));
}

// A label names its object by record. On a dimension line it becomes a CKVDimStr, on a rectangle a
// CKVArea. The object must already have been read: a label that points forward, or to another
// label, is dropped.
TEST_F(QuimbelImportTest, LabelsBecomeDimensionTextsOrAreaLabelsOfTheirObjects) {
  Record line(162, 76);
  line.Pt(60, 0, 0).Pt(68, 100, 0).I16(48, 3);
  Record box = Rectangle(0, 0, 50, 50);
  // Ref{4} is the rectangle called later, which stands two records further on, so at this point
  // there is nothing to attach the label to.
  Record early = Label(Ref{4}, 0x02, "late", LongPoint(0, 0));
  Record onLine = Label(Ref{0}, 0x03, "100", LongPoint(50, -5));
  onLine.I16(48, 3).I32(34, 0);
  Record onBox = Label(Ref{1}, 0x00, "2500", LongPoint(25, 25));
  Record later = Rectangle(0, 0, 1, 1);
  // Ref{3} is the label onLine, and a label can't carry one of its own.
  Record onLabel = Label(Ref{3}, 0x02, "x", LongPoint(0, 0));
  ASSERT_TRUE(Import(OneLayer({line, box, early, onLine, later, onBox, onLabel})));
  // Line, rectangle, two labels and the later rectangle; the early label and the label of a
  // label are dropped.
  ASSERT_EQ(ShapeCount(), 5);
  auto* dimLine = dynamic_cast<CKVDimLine*>(Shape(4));
  ASSERT_NE(dimLine, nullptr);
  EXPECT_EQ(dimLine->GetPlacement(), CKVDimLine::placeHorizontal);
  auto* text = dynamic_cast<CKVDimStr*>(Shape(2));
  ASSERT_NE(text, nullptr);
  // The cast above would also accept a type derived from CKVDimStr, so this rules out that the
  // line was given an area label.
  EXPECT_EQ(dynamic_cast<CKVArea*>(text), nullptr);
  EXPECT_EQ(dimLine->GetAttachedLabel(), text);
  EXPECT_EQ(text->m_strValue, CString("100"));
  EXPECT_TRUE(text->m_bAttached);
  EXPECT_EQ(text->m_ptAnchor, LongPoint(50, -5));
  EXPECT_GT(text->m_ptSize.x, Fixed(0));

  auto* area = dynamic_cast<CKVArea*>(Shape(0));
  ASSERT_NE(area, nullptr);
  // Label and object point to each other, so both directions are checked.
  EXPECT_EQ(Shape(3)->GetAttachedLabel(), area);
  EXPECT_EQ(area->GetOwner(), Shape(3));
  EXPECT_FALSE(area->m_bAttached);
}

// The placement comes from the value at offset 48 of the label, not from the line record, which
// leaves that field alone here. Both 1 and 0 mean along the line.
TEST_F(QuimbelImportTest, DimensionLinePlacementFromTheLabel) {
  const struct {
    int stored;
    int placement;
  } cases[] = {{3, CKVDimLine::placeHorizontal}, {2, CKVDimLine::placeAbove}, {1, CKVDimLine::placeAlong}, {0, CKVDimLine::placeAlong}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    doc.GetLayer(0)->DeleteContents();
    Record line(162, 76);
    line.Pt(60, 0, 0).Pt(68, 100, 0);
    Record label = Label(Ref{0}, 0x02, "100", LongPoint(50, 0));
    label.I16(48, c.stored);
    ASSERT_TRUE(Import(OneLayer({line, label})));
    auto* dimLine = dynamic_cast<CKVDimLine*>(Shape(1));
    ASSERT_NE(dimLine, nullptr);
    EXPECT_EQ(dimLine->GetPlacement(), c.placement);
  }
}

// ---- attributes ------------------------------------------------------------------------------

TEST(QuimbelAttributes, PenAndFillWordsDecode) {
  struct PenCase {
    WORD a, b, number;
    LONG width;
    BYTE kind, flags, endMarks, widthCode;
    DWORD color;
  };
  // Pen number 7 becomes colour 0x01000006, and number 5 of a pattern pen becomes 4. With a first
  // word of 0 the kind is 0 and number 9 is ignored in favour of 0x01000001. A second word of
  // 0x00F0 gives flags of 0x0F: the upper half of its low byte moves to the lower half of the
  // flags.
  const PenCase pens[] = {
      {0x2A00, 0x0125, 7, 0x10000, 1, 0x22, 0x52, 129, 0x01000006},
      {0x0C00, 0x0000, 5, 0x28000, 2, 0x00, 0x00, 2, 4},
      {0x0000, 0x0000, 9, 0x17FFF, 0, 0x00, 0x00, 1, 0x01000001},
      {0x0400, 0x00F0, 1, 0x18000, 1, 0x0F, 0x00, 1, 0x01000000},  // an exact half goes down
      {0x0400, 0x0000, 1, 0x640000, 1, 0x00, 0x00, 31, 0x01000000},  // wider than a code holds
  };
  for (const PenCase& c : pens) {
    SCOPED_TRACE(c.a);
    PenModel pen;
    DecodeQuimbelPen(c.a, c.b, c.number, c.width, pen);
    EXPECT_EQ(pen.kind, c.kind);
    EXPECT_EQ(pen.flags, c.flags);
    EXPECT_EQ(pen.endMarks, c.endMarks);
    // The width code is the rounded width, held to 31 at most: 2.5 gives 2 and 100 gives 31. The
    // 129 of the first case is width 1 with 128 added.
    EXPECT_EQ(pen.width, c.widthCode);
    EXPECT_EQ(pen.color, c.color);
    EXPECT_EQ(pen.opacity, 255);
  }
  const struct {
    WORD word;
    BYTE kind;
    // The low two bits choose the kind and the bits above them the number. 0x2B ends in binary 11,
    // a colour, and 0x2B >> 2 is 10, stored as index 9. 0x12 ends in 10, a pattern, and 0x12 >> 2
    // is 4, stored as 3. 0x40 ends in 00 and is no fill.
    DWORD value;
  } fills[] = {{0x002B, 1, 0x01000009}, {0x0012, 2, 3}, {0x0007, 1, 0x01000000}, {0x0040, 0, 0}};
  for (const auto& c : fills) {
    SCOPED_TRACE(c.word);
    FillModel fill;
    DecodeQuimbelFill(c.word, fill);
    EXPECT_EQ(fill.kind, c.kind);
    // For kind 0 the value has no meaning, so it isn't compared.
    if (c.kind) {
      EXPECT_EQ(fill.value, c.value);
    }
    EXPECT_EQ(fill.opacity, 255);
  }
  // Positive values go to the nearest whole number, an exact half downwards: 1.5 gives 1, and the
  // smallest step above it gives 2. Negative values don't mirror this, as -1.0 and -1.5 both give
  // -2.
  EXPECT_EQ(RoundQuimbelFixed(0x18000), 1);
  EXPECT_EQ(RoundQuimbelFixed(0x18001), 2);
  EXPECT_EQ(RoundQuimbelFixed(-0x10000), -2);
  EXPECT_EQ(RoundQuimbelFixed(-0x18000), -2);
}

TEST_F(QuimbelImportTest, ObjectsTakeTheirFillPenLockRotationDatumAndStoredExtent) {
  Record r = Rectangle(10, 10, 20, 20);
  // Type bit 0x1000 is the lock, offset 34 the rotation in 16.16 degrees and offset 52 the datum
  // point.
  r.Fill(0x002B).Pen(0x2A00, 0x0125, 7, 0x10000).TypeBits(0x1000).I32(34, 30 << 16).Pt(52, 12, 14);
  // The stored extent deliberately disagrees with the corners at 10 and 20. If the import worked
  // it out from the points, the check of GetExtent below would fail.
  r.Extent(LongRect(Fixed(1), Fixed(2), Fixed(3), Fixed(4)));
  Drawing d = OneLayer({r});
  // The drawing's own fill and pen differ from those of the rectangle, so a mix-up of the two
  // would show.
  d.fill = 0x0012;
  d.penA = 0x0C00;
  d.penColour = 5;
  // Decoding sets an opacity of 255, so the import has to put the former value back into the
  // default pen. The 100 set here makes that visible.
  doc.m_defaultPen.opacity = 100;
  ASSERT_TRUE(Import(d));
  CKVShape* s = Shape(0);
  EXPECT_EQ(s->GetFillModel().kind, FillModel::kindColor);
  EXPECT_EQ(s->GetFillModel().value, 0x01000009u);
  EXPECT_EQ(s->GetPenModel().flags, 0x22);
  EXPECT_EQ(s->GetPenModel().width, 129);
  EXPECT_EQ(s->GetPenModel().color, 0x01000006u);
  EXPECT_TRUE(s->IsLocked());
  EXPECT_EQ(s->GetRotation(), Fixed(30));
  EXPECT_EQ(s->GetDatumIndex(), CKVShape::datumFree);
  EXPECT_EQ(s->GetDatum(), LongPoint(12, 14));
  EXPECT_EQ(s->GetExtent(), LongRect(Fixed(1), Fixed(2), Fixed(3), Fixed(4)));
  // The drawing's defaults, their opacity kept.
  EXPECT_EQ(doc.m_defaultFill.kind, FillModel::kindPattern);
  EXPECT_EQ(doc.m_defaultFill.value, 3u);
  EXPECT_EQ(doc.m_defaultPen.kind, PenModel::kindPattern);
  EXPECT_EQ(doc.m_defaultPen.color, 4u);
  EXPECT_EQ(doc.m_defaultPen.opacity, 100);
}

// ---- object types ----------------------------------------------------------------------------

TEST_F(QuimbelImportTest, ObjectTypes) {
  struct Case {
    const char* name;
    Record record;
    std::function<void(CKVShape*)> check;  // null: no shape
  };
  std::vector<Case> cases;
  // Makes a check that compares the leading points of a shape with the expected ones. The list is
  // captured by value because the check runs long after this call has returned.
  const auto points = [](std::vector<LongPoint> expected) {
    return [expected](CKVShape* s) {
      for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s->GetShapePoint(static_cast<int>(i)), expected[i]) << i;
    };
  };
  // The record holds four points from offset 68 on, and the subtype decides which are used: 0
  // takes the first two, 1 the second and third, 2 the last three. The coordinates 1 to 8 are all
  // different, so a wrong offset can't pass.
  const auto circle = [&](int subtype, LONG method, std::vector<LongPoint> expected) {
    Record r(1, 100);
    r.I16(62, subtype).Pt(68, 1, 2).Pt(76, 3, 4).Pt(84, 5, 6).Pt(92, 7, 8);
    return Case{"circle", r, [method, check = points(expected)](CKVShape* s) {
                  auto* c = dynamic_cast<CKVCircle*>(s);
                  ASSERT_NE(c, nullptr);
                  EXPECT_EQ(c->GetMethod(), method);
                  check(s);
                }};
  };
  cases.push_back(circle(0, CKVCircle::methodCentreRadius, {LongPoint(1, 2), LongPoint(3, 4)}));
  cases.push_back(circle(1, CKVCircle::methodDiameter, {LongPoint(3, 4), LongPoint(5, 6)}));
  cases.push_back(circle(2, CKVCircle::methodThreePoints, {LongPoint(3, 4), LongPoint(5, 6), LongPoint(7, 8)}));
  cases.push_back({"circle of another subtype", Record(1, 100).I16(62, 4), nullptr});
  {
    Record r(2, 80);
    // The file gives half axes of 10 and 5 and the centre (50, 40). The shape wants corners, so x
    // runs from 40 to 60 and y from 35 to 45.
    r.I32(64, 10 << 16).I32(68, 5 << 16).I32(72, 50 << 16).I32(76, 40 << 16);
    cases.push_back({"ellipse", r, points({LongPoint(40, 35), LongPoint(60, 35), LongPoint(60, 45), LongPoint(40, 45)})});
  }
  {
    Record r(4, 104);
    // The half axes 7 and 9 at offset 64 become the shape's point 3, measured from the centre: (10
    // + 7, 10 + 9) is (17, 19).
    r.I16(62, 3).I32(64, 7 << 16).I32(68, 9 << 16).Pt(72, 10, 10).Pt(80, 20, 10).Pt(88, 10, 20);
    cases.push_back({"elliptical arc", r, [](CKVShape* s) {
                       auto* a = dynamic_cast<CKVArcShape*>(s);
                       ASSERT_NE(a, nullptr);
                       EXPECT_EQ(a->GetMethod(), CKVArcShape::methodElliptical);
                       EXPECT_EQ(s->GetShapePoint(0), LongPoint(10, 10));
                       EXPECT_EQ(s->GetShapePoint(3), LongPoint(17, 19));
                     }});
    Record three(5, 104);
    // This form reads its three points from offset 80. The one at 72, the centre in the elliptical
    // form, stays unset.
    three.I16(62, 2).Pt(80, 1, 1).Pt(88, 2, 2).Pt(96, 3, 1);
    cases.push_back({"three-point arc", three, [](CKVShape* s) {
                       EXPECT_EQ(dynamic_cast<CKVArcShape*>(s)->GetMethod(), CKVArcShape::methodThreePoints);
                       EXPECT_EQ(s->GetShapePoint(2), LongPoint(3, 1));
                     }});
    cases.push_back({"arc of another subtype", Record(3, 104).I16(62, 1), nullptr});
  }
  {
    Record r(7, 104);
    // The file stores the full width and height of the corner ellipse, 8 and 6, and the shape
    // takes radii, so they are halved to 4 and 3.
    r.I16(62, 1).I32(64, 8 << 16).I32(68, 6 << 16).Pt(72, 0, 0).Pt(80, 10, 0).Pt(88, 10, 10).Pt(96, 0, 10);
    cases.push_back({"rounded rectangle", r, [](CKVShape* s) {
                       auto* rr = dynamic_cast<CKVRndRectangle*>(s);
                       ASSERT_NE(rr, nullptr);
                       EXPECT_EQ(rr->GetCornerKind(), CKVRndRectangle::cornersScaling);
                       EXPECT_EQ(rr->GetCornerRadii(), LongPoint(4, 3));
                       EXPECT_EQ(s->GetShapePoint(2), LongPoint(10, 10));
                     }});
    cases.push_back({"rounded rectangle of subtype 3", Record(r).I16(62, 3), [](CKVShape* s) {
                       EXPECT_EQ(dynamic_cast<CKVRndRectangle*>(s)->GetCornerKind(), CKVRndRectangle::cornersElliptical);
                     }});
    cases.push_back({"rounded rectangle of another subtype", Record(r).I16(62, 0), nullptr});
  }
  {
    Record r(72, 64 + 5 * 8);
    // Type bit 0x2000 marks a closed outline. The fifth point repeats the first, and the import
    // leaves it out because the shape closes itself, which is why four vertices are expected.
    r.TypeBits(0x2000).I16(62, 5);
    const LongPoint p[5] = {LongPoint(0, 0), LongPoint(10, 0), LongPoint(10, 10), LongPoint(0, 10), LongPoint(0, 0)};
    for (int i = 0; i < 5; ++i) r.Pt(64 + static_cast<std::size_t>(i) * 8, p[i]);
    cases.push_back({"closed cubic", r, [](CKVShape* s) {
                       auto* c = dynamic_cast<CKVCubicShape*>(s);
                       ASSERT_NE(c, nullptr);
                       EXPECT_EQ(c->GetVertices().GetSize(), 4);
                       EXPECT_TRUE(c->IsClosed());
                       EXPECT_EQ(s->GetShapePoint(3), LongPoint(0, 10));
                     }});
  }
  {
    // The seven points counted at offset 62 are followed by the four vertices, which therefore
    // start at 64 + 7 * 8 = 120. The first seven are left unset, so the check of (3, 6) proves
    // that the later list is the one read.
    Record r(70, 64 + 7 * 8 + 4 * 8);
    r.I16(62, 7);
    for (int i = 0; i < 4; ++i) r.Pt(64 + 7 * 8 + static_cast<std::size_t>(i) * 8, i, 2 * i);
    cases.push_back({"open spline polygon", r, [](CKVShape* s) {
                       auto* p = dynamic_cast<CKVPolygonShape*>(s);
                       ASSERT_NE(p, nullptr);
                       EXPECT_EQ(p->GetPolygonKind(), CKVPolygonShape::kindSpline);
                       EXPECT_EQ(p->GetVertices().GetSize(), 4);
                       EXPECT_FALSE(p->IsClosed());
                       EXPECT_EQ(s->GetShapePoint(3), LongPoint(3, 6));
                     }});
    cases.push_back({"closed spline polygon of too few vertices", Record(r).TypeBits(0x2000), nullptr});
  }
  {
    Record r(68, 64 + 3 * 8);
    // Here no point repeats the first, so all three remain as vertices.
    r.TypeBits(0x2000).I16(62, 3).Pt(64, 0, 0).Pt(72, 5, 0).Pt(80, 0, 5);
    cases.push_back({"closed polygon", r, [](CKVShape* s) {
                       auto* p = dynamic_cast<CKVPolygonShape*>(s);
                       ASSERT_NE(p, nullptr);
                       EXPECT_EQ(p->GetPolygonKind(), CKVPolygonShape::kindPolygon);
                       EXPECT_TRUE(p->IsClosed());
                       EXPECT_EQ(p->GetVertices().GetSize(), 3);
                     }});
    cases.push_back({"polygon of one vertex", Record(r).I16(62, 1), nullptr});
  }
  {
    Record r(129, 76);
    // A line has its points at 60 and 68, before the offset of 64 where the polygon types begin
    // theirs.
    r.Pt(60, 1, 2).Pt(68, 30, 40);
    cases.push_back({"line", r, points({LongPoint(1, 2), LongPoint(30, 40)})});
  }
  cases.push_back({"unknown type", Record(40, 100), nullptr});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.GetLayer(0)->DeleteContents();
    ASSERT_TRUE(Import(OneLayer({c.record})));
    // An object that can't be turned into a shape is left out without failing the import, so the
    // import has already been asserted to succeed above.
    if (!c.check) {
      EXPECT_EQ(ShapeCount(), 0);
      continue;
    }
    ASSERT_EQ(ShapeCount(), 1);
    c.check(Shape(0));
  }
}

// The runs list start, font, size, style and colour. The first covers "ab" and the line end, the
// second starts at character 3. Style 0x02 is bold, and 0x1C combines italic, underline and
// strikeout.
TEST_F(QuimbelImportTest, TextRunsGiveTheCharactersTheirStyles) {
  Drawing d = OneLayer({TextRecord("ab\rc", {{0, 1, 12, 0x02, 3}, {3, 7, 0, 0x1C, 1}}, true)});
  d.fonts = {"Courier", "Helvetica"};
  // A reference, so the fields set next reach the record inside the drawing that gets built.
  Record& text = d.layers[0].records[0];
  text.I16(72, 2).I16(74, 1);
  ASSERT_TRUE(Import(d));
  auto* shape = dynamic_cast<CKVText*>(Shape(0));
  ASSERT_NE(shape, nullptr);
  EXPECT_TRUE(shape->IsFixedBox());
  EXPECT_EQ(shape->GetTextParams().spacing, TextParams::spacingDouble);
  EXPECT_EQ(shape->GetTextParams().horzJust, TextParams::justCentre);
  EXPECT_EQ(shape->GetShapePoint(2), LongPoint(100, 20));
  const CStyledText& styled = shape->GetStyledText();
  ASSERT_EQ(styled.GetLength(), 4);
  BYTE c;
  CStyledTextStyle style;
  styled.GetCharAt(0, c, style);
  EXPECT_EQ(c, 'a');
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The minus sign is the Windows
  // convention for character height as opposed to cell height.
  EXPECT_EQ(style.font.lfHeight, -16);
  EXPECT_EQ(style.font.lfWeight, 700);
  // Font numbers count from zero, so font 1 is the second name in the table.
  EXPECT_EQ(std::string(style.font.lfFaceName), "Helvetica");
  EXPECT_EQ(style.color, 0x01000002u);
  styled.GetCharAt(2, c, style);
  // The carriage return of the file is stored as a line feed and still counts as one character, so
  // the run starts stay valid.
  EXPECT_EQ(c, 10);
  styled.GetCharAt(3, c, style);
  EXPECT_EQ(c, 'c');
  // Size 0 keeps the default height; a font outside the table the default face.
  EXPECT_EQ(style.font.lfHeight, TextParams().font.lfHeight);
  EXPECT_EQ(std::string(style.font.lfFaceName), std::string(TextParams().font.lfFaceName));
  EXPECT_EQ(style.font.lfWeight, 400);
  EXPECT_TRUE(style.font.lfItalic && style.font.lfUnderline && style.font.lfStrikeOut);
  EXPECT_EQ(style.color, 0x01000000u);
}

TEST_F(QuimbelImportTest, CharactersBeforeTheFirstRunAreBlackInTheDefaultFont) {
  // The only run starts at character 1, which leaves the x without a style of its own. The y gets
  // 24 points, 24 * 96 / 72 = 32 pixels.
  ASSERT_TRUE(Import(OneLayer({TextRecord("xy", {{1, 0, 24, 0, 4}})})));
  const CStyledText& styled = dynamic_cast<CKVText*>(Shape(0))->GetStyledText();
  BYTE c;
  CStyledTextStyle style;
  styled.GetCharAt(0, c, style);
  EXPECT_EQ(style.color, 0x01000001u);
  EXPECT_EQ(style.font.lfHeight, TextParams().font.lfHeight);
  styled.GetCharAt(1, c, style);
  EXPECT_EQ(style.font.lfHeight, -32);
  EXPECT_EQ(style.color, 0x01000003u);
}

// ---- palette, patterns, line styles, bitmaps -------------------------------------------------

TEST_F(QuimbelImportTest, PaletteEntriesFromTheFileThenWhite) {
  Drawing d = OneLayer({});
  // Entry i holds blue i + 1, green i + 2 and red i + 3, so entry 4 must come out as red 7, green
  // 6 and blue 5. Three different values would expose a swapped order.
  for (BYTE i = 0; i < 10; ++i) d.palette.push_back({BYTE(i + 1), BYTE(i + 2), BYTE(i + 3)});  // blue, green, red
  ASSERT_TRUE(Import(d));
  ASSERT_GE(doc.m_palette.GetEntryCount(), 83);
  PALETTEENTRY e[83];
  doc.m_palette.GetPaletteEntries(0, 83, e);
  EXPECT_EQ(e[4].peRed, 7);
  EXPECT_EQ(e[4].peGreen, 6);
  EXPECT_EQ(e[4].peBlue, 5);
  // The file ends its palette at entry 9. The rest, up to 82, must be set to white and not keep
  // what was there.
  for (int i = 10; i <= 82; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i].peRed, 255);
    EXPECT_EQ(e[i].peGreen, 255);
    EXPECT_EQ(e[i].peBlue, 255);
  }
}

TEST_F(QuimbelImportTest, PatternRecordsReplaceTheDrawingsPatterns) {
  Drawing d = OneLayer({});
  Pattern two;
  two.rows = {0x0F, 0xFF, 0, 0, 0, 0, 0, 0x80};
  Pattern coloured;
  coloured.coloured = true;
  coloured.colours = {{255, 0, 0}, {0, 0, 255}};
  coloured.pixels.fill(1);
  coloured.pixels[0] = 0;
  coloured.pixels[1] = 9;  // no such colour
  d.patterns = {two, coloured};
  // Brings the file to 75 patterns, three more than the drawing takes.
  for (int i = 2; i < 75; ++i) d.patterns.push_back(two);
  // Pattern 5 is among those replaced, so its hash has to be computed anew; a stale one would no
  // longer match the pattern's pixels.
  const DWORD hashBefore = doc.m_patternHashes[5];
  ASSERT_TRUE(Import(d));

  // Makes a new bitmap at each call, which the caller has to delete.
  const auto section = [&](int index) { return doc.m_patterns[index].CreateDIBSection(); };
  HBITMAP mono = section(0);
  ASSERT_NE(mono, nullptr);
  DIBSECTION ds{};
  ASSERT_TRUE(GetDIBSection(mono, ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 1);
  EXPECT_EQ(ds.dsBm.bmWidth, 8);
  const auto* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
  EXPECT_EQ(bits[0], 0x0F);  // four black, then four white pixels
  // Rows of a DIB are padded to four bytes, so the last of the eight rows is found with the row
  // width of the bitmap, not one byte per row.
  EXPECT_EQ(bits[7 * ds.dsBm.bmWidthBytes], 0x80);
  RGBQUAD table[2];
  ASSERT_EQ(GetDIBSectionColors(mono, 2, table), 2u);
  EXPECT_EQ(table[0].rgbRed, 0);
  EXPECT_EQ(table[1].rgbRed, 255);
  ::DeleteObject(mono);

  HBITMAP colour = section(1);
  ASSERT_TRUE(GetDIBSection(colour, ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  const auto* pixels = static_cast<const BYTE*>(ds.dsBm.bmBits);
  EXPECT_EQ(pixels[2], 255);  // red, stored blue-green-red
  EXPECT_EQ(pixels[0], 0);
  // Pixel 1 names colour 9 while the pattern has two, so it must come out black without a read
  // beyond the colours. Each pixel takes four bytes here, hence offsets 4 to 6.
  EXPECT_EQ(pixels[4] | pixels[5] | pixels[6], 0);  // black for a number outside the colours
  EXPECT_EQ(pixels[8], 255);
  ::DeleteObject(colour);
  EXPECT_NE(doc.m_patternHashes[5], hashBefore);
  // Records from 72 on are dropped, and the drawing keeps its count.
  EXPECT_EQ(doc.GetPatternCount(), CVellaraDoc::kStandardPatterns);
}

TEST_F(QuimbelImportTest, TheFirstFourLineStylesAreReplaced) {
  // Fills the table with a marker value, so the last loop can tell bytes the import left alone
  // from those it wrote.
  for (int i = 0; i < CVellaraDoc::kLineStyleBytes; ++i) doc.m_lineStyles[i] = 0xEE;
  Drawing d = OneLayer({});
  for (int i = 0; i < 64; ++i) d.lineStyles[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
  ASSERT_TRUE(Import(d));
  // Four styles in 64 bytes make 16 bytes each.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(doc.m_lineStyles[i], i);
  for (int i = 64; i < CVellaraDoc::kLineStyleBytes; ++i) EXPECT_EQ(doc.m_lineStyles[i], 0xEE);
}

TEST_F(QuimbelImportTest, BitmapsFromTheTable) {
  // Builds a type 9 record: the place in the bitmap table at offset 62, then the source rectangle
  // in image pixels. The extent says where the image lies on the page.
  const auto bitmap = [](int number, RECT source) {
    Record r(9, 72);
    r.I16(62, number).I16(64, source.left).I16(66, source.top).I16(68, source.right).I16(70, source.bottom);
    r.Extent(LongRect(Fixed(10), Fixed(20), Fixed(110), Fixed(70)));
    return r;
  };
  // Only the first record can succeed. The others name an empty entry, an entry beyond the table
  // of three, a source 9 wide in an image 4 wide, and an image whose data is cut short.
  Drawing d = OneLayer({bitmap(0, {0, 0, 4, 2}), bitmap(1, {0, 0, 4, 2}), bitmap(5, {0, 0, 4, 2}), bitmap(0, {0, 0, 9, 2}),
                        bitmap(2, {0, 0, 4, 2})});
  Bytes truncated = PackedBitmap(4, 2, 9, 8, 7);
  // Takes four bytes off the end, so the header still describes a full image but its last pixels
  // are missing.
  truncated.resize(truncated.size() - 4);
  d.bitmaps = {PackedBitmap(4, 2, 200, 100, 50), Bytes{}, truncated};
  ASSERT_TRUE(Import(d));
  // Absent, outside the table, a source outside the image, and pixels missing: no shape.
  ASSERT_EQ(ShapeCount(), 1);
  auto* shape = dynamic_cast<CKVBitmap*>(Shape(0));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetPlacement(), LongRect(Fixed(10), Fixed(20), Fixed(110), Fixed(70)));
  EXPECT_EQ(shape->GetSource().right, 4);
  EXPECT_EQ(shape->GetImageSize().cx, 4);
  DIBSECTION ds{};
  ASSERT_TRUE(GetDIBSection(shape->GetImage(), ds));
  const auto* px = static_cast<const BYTE*>(ds.dsBm.bmBits);
  // Pixels are stored blue, green, red, so the red of 200 is found at byte 2 and the green of 100
  // at byte 1.
  EXPECT_EQ(px[2], 200);
  EXPECT_EQ(px[1], 100);
}

}  // namespace
