// Whole Kestova 6 files, built with the record archive, opened through the sibling drawing
// files: the header and page setup, layers and their shapes, groups, patterns, images and
// reports, and the files that are refused; and shapes written as records and read back.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dimensions/DimFormat.h"
#include "dimensions/DimStandard.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVCenterDim.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/DrawingFiles.h"
#include "document/HintView.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/VellaraDoc.h"
#include "fileformats/DrawingFile.h"
#include "fileformats/DrawingPalette.h"
#include "kvexchange/SiblingDrawingFiles.h"
#include "kvexchange/kv60/KV60Reader.h"
#include "platform/files/File.h"
#include "platform/gdi/Gdi.h"
#include "platform/print/DevMode.h"
#include "render/GradientPack.h"
#include "render/PackedItem.h"
#include "render/ParallelAttr.h"
#include "render/TextParams.h"
#include "reports/KVReport.h"
#include "shapes/BezierEdge.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVBitmap.h"
#include "shapes/KVCircle.h"
#include "shapes/KVCubicShape.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVMetaPolyShape.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVParallelPolygon.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVRndRectangle.h"
#include "shapes/KVText.h"
#include "support/CodePageGuard.h"
#include "support/InchMapper.h"
#include "support/KVFileBuilder.h"
#include "KVReaderTestSupport.h"
#include "support/PlacedShape.h"
#include "support/TestEnvironment.h"
#include "support/UiTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;
using namespace formatKV60;

// A drawing length as a file length.
double L(double drawing) { return drawing / 0.28; }
DDBPoint P(double x, double y, BYTE kind = 0) { return KVFileBuilder::Point(L(x), L(y), kind); }
void Head(RnKVShape& shape, std::int32_t type, std::int64_t id, std::int64_t parent = 0) {
  KVFileBuilder::Head(shape, type, id, parent);
}

RnKVLine Line(std::int64_t id, std::int64_t parent = 0) {
  RnKVLine line;
  Head(line, 1, id, parent);
  line.start = P(1, 2);
  line.end = P(30, 40);
  return line;
}

RnKVRectangle Rect(std::int64_t id, std::int64_t parent = 0) {
  RnKVRectangle rect;
  Head(rect, 10, id, parent);
  const DDBPoint corners[4] = {P(10, 10), P(50, 10), P(50, 30), P(10, 30)};
  std::copy(corners, corners + 4, rect.corners);
  return rect;
}

RnKVGroup Group(std::int64_t id) {
  RnKVGroup group;
  Head(group, 51, id);
  return group;
}

LongPoint Pt(int x, int y) { return LongPoint(Fixed(x), Fixed(y)); }

class KV60ReaderTest : public SiblingReaderTest {
 protected:
  KV60ReaderTest() : SiblingReaderTest("kv60", "drawing.kv60", &CSiblingDrawingFiles::ReadKV60Document) {}
  void TearDown() override {
    SetDrawingFiles(nullptr);
    SiblingReaderTest::TearDown();
  }
};

// ---- the header and the page

TEST_F(KV60ReaderTest, OtherHeadsAreRefusedWithTheDocumentUntouched) {
  const SIZE page = doc.m_pageSize;
  const int layers = doc.GetLayerCount();
  KVFileBuilder kv70;
  kv70.header.magic = 0x4B563730;
  kv70.header.page_rect = kvformat::rect16{0, 0, 100, 100};
  EXPECT_FALSE(Read(kv70.Build()));
  KVFileBuilder eight;
  eight.header.version2 = 8;
  eight.header.page_rect = kvformat::rect16{0, 0, 100, 100};
  EXPECT_FALSE(Read(eight.Build()));
  EXPECT_EQ(doc.m_pageSize.cx, page.cx);
  EXPECT_EQ(doc.m_pageSize.cy, page.cy);
  EXPECT_EQ(doc.GetLayerCount(), layers);
  EXPECT_FALSE(siblings.ReadKV60Document(doc, (folder + "/missing.kv60").c_str(), false));
}

TEST_F(KV60ReaderTest, WithoutATicketThePageIsLetterAtFullSizeUpright) {
  KVFileBuilder file;
  file.header.scroll_h = 300;
  file.header.scroll_v = -150;
  ASSERT_TRUE(Read(file.Build()));
  EXPECT_EQ(doc.m_printerSettings.GetPaperSize(), DMPAPER_LETTER);
  EXPECT_EQ(doc.m_printerSettings.GetScale(), 100);
  EXPECT_EQ(doc.m_printerSettings.GetOrientation(), DMORIENT_PORTRAIT);
  ASSERT_EQ(view.scrolls.size(), 1u);
  EXPECT_EQ(view.scrolls[0].x, 200);
  EXPECT_EQ(view.scrolls[0].y, -100);
}

TEST_F(KV60ReaderTest, ALibraryItemIntoADocumentWithoutPrinterKeepsItsPage) {
  doc.m_bUsesPrinter = false;
  doc.m_printerSettings.SetScale(50);
  KVFileBuilder file;
  file.SetTicket("<not a ticket/>");
  ASSERT_TRUE(siblings.ReadKV60Document(doc, Save(file.Build()).c_str(), true));
  EXPECT_EQ(doc.m_printerSettings.GetScale(), 50);
}

TEST_F(KV60ReaderTest, AngularUnitsAndTheMetricScaleIndexAreDecoded) {
  KVFileBuilder file;
  file.header.units = 0;  // metric
  file.header.angular_units = 2 << 8;
  file.header.default_scale = 22;
  ASSERT_TRUE(Read(file.Build()));
  EXPECT_EQ(doc.GetAngularUnits(), 2);
  EXPECT_EQ(doc.m_nDefaultScaleIndex, 21);
  file.header.angular_units = 1384;
  file.header.default_scale = 21;
  ASSERT_TRUE(Read(file.Build()));
  EXPECT_EQ(doc.GetAngularUnits(), -360);
  EXPECT_EQ(doc.m_nDefaultScaleIndex, 21);
}

TEST_F(KV60ReaderTest, AnEmptyPaletteBlockKeepsThePalette) {
  const std::vector<COLORREF> before = GetPaletteColours(doc.m_palette);
  KVFileBuilder file;
  file.SetBlock(kRefPalette, KVFileBuilder::Store([](KVFileBuilder::archive& ar) {
                  std::int64_t none = 0;
                  ar.io_int64(&none);
                }));
  ASSERT_TRUE(Read(file.Build()));
  EXPECT_EQ(GetPaletteColours(doc.m_palette), before);
}

// ---- layers and shapes

TEST_F(KV60ReaderTest, LayersTheirShapesAndThePaletteOpen) {
  const int before = doc.GetLayerCount();
  KVFileBuilder file;
  file.AddPaletteColour(0xFFFF, 0, 0);
  file.AddPaletteColour(0, 0xFFFF, 0);
  file.AddPaletteColour(0, 0, 0xFFFF);
  file.AddLayer("Plan");
  RnKVRectangle rect = Rect(1);
  file.AddShape(rect);
  RnKVLine line = Line(2);
  file.AddShape(line);
  RnKVRndRectangle rounded;
  Head(rounded, 11, 3);
  std::copy(rect.corners, rect.corners + 4, rounded.corners);
  rounded.corner_kind = 2;
  rounded.radii = P(10, 6);
  file.AddShape(rounded);
  file.AddLayer("Empty");
  LayerStruct& hidden = file.AddLayer("Hidden");
  hidden.layer_flags = 0x10;
  hidden.active = 1;
  for (int i = 0; i < before; ++i) file.AddLayer("More");
  ASSERT_TRUE(Read(file.Build()));

  ASSERT_EQ(doc.GetLayerCount(), 3 + before);
  EXPECT_EQ(doc.GetLayer(0)->m_strName, "Plan");
  ASSERT_EQ(Shapes(0).GetSize(), 3);
  // Records come in from the last slot towards the first: the first record lies on top.
  auto* top = DYNAMIC_DOWNCAST(CKVRectangle, Shapes(0)[2]);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetShapePoint(2), Pt(50, 30));
  auto* l = DYNAMIC_DOWNCAST(CKVLineShape, Shapes(0)[1]);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetShapePoint(1), Pt(30, 40));
  auto* r = DYNAMIC_DOWNCAST(CKVRndRectangle, Shapes(0)[0]);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetCornerRadii(), Pt(5, 3));
  EXPECT_EQ(Shapes(1).GetSize(), 0);
  EXPECT_EQ(doc.m_nActiveLayer, 2);
  EXPECT_FALSE(doc.GetLayer(2)->m_bHidden);
  EXPECT_TRUE(doc.m_bActiveLayerShownTemporarily);
  const std::vector<COLORREF> colours = GetPaletteColours(doc.m_palette);
  ASSERT_GE(colours.size(), 3u);
  EXPECT_EQ(colours[1], RGB(0, 255, 0));
}

TEST_F(KV60ReaderTest, FewerLayersLeaveTheRestAndAnUnknownTypeIdFails) {
  doc.m_layers.Add(new CLayer);
  const int before = doc.GetLayerCount();
  KVFileBuilder file;
  file.AddLayer("Only");
  ASSERT_TRUE(Read(file.Build()));
  EXPECT_EQ(doc.GetLayerCount(), before);
  EXPECT_EQ(doc.GetLayer(0)->m_strName, "Only");

  KVFileBuilder unknown;
  RnKVLine line = Line(1);
  line.type_id = 77;
  unknown.AddShape(line);
  EXPECT_FALSE(Read(unknown.Build()));
}

TEST_F(KV60ReaderTest, GroupsTakeTheirMembersAtTheHead) {
  KVFileBuilder file;
  RnKVGroup first = Group(5);
  file.AddShape(first);
  RnKVLine a = Line(6, 5), b = Line(7, 5);
  b.end = P(31, 41);
  file.AddShape(a);
  file.AddShape(b);
  // A member before its group sends all through the pending list.
  RnKVRectangle c = Rect(8, 9), d = Rect(10, 9);
  d.corners[2] = P(60, 30);
  file.AddShape(c);
  RnKVGroup second = Group(9);
  file.AddShape(second);
  file.AddShape(d);
  // A group whose only member made nothing goes.
  RnKVGroup empty = Group(11);
  file.AddShape(empty);
  RnKVRndRectangle failed;
  Head(failed, 11, 12, 11);
  file.AddShape(failed);
  ASSERT_TRUE(Read(file.Build()));

  ASSERT_EQ(Shapes().GetSize(), 2);
  auto* g1 = DYNAMIC_DOWNCAST(CKVGroupShape, Shapes()[1]);
  auto* g2 = DYNAMIC_DOWNCAST(CKVGroupShape, Shapes()[0]);
  ASSERT_TRUE(g1 && g2);
  ASSERT_EQ(g1->GetMembers().GetCount(), 2);
  EXPECT_EQ(g1->GetMembers().GetHead()->GetShapePoint(1), Pt(31, 41));
  ASSERT_EQ(g2->GetMembers().GetCount(), 2);
  EXPECT_EQ(g2->GetMembers().GetHead()->GetShapePoint(2), Pt(60, 30));
}

TEST_F(KV60ReaderTest, SmoothedPolygonsTakeTheirVertexPoints) {
  KVFileBuilder file;
  RnKVFreeSpline spline;
  Head(spline, 13, 1);
  for (int i = 0; i < 13; ++i) spline.points.Add(P(i, i % 3, static_cast<BYTE>(i % 2)));
  for (int i = 0; i < 4; ++i) spline.points.Add(P(10 * i, 5, 129));
  spline.point_count = spline.points.GetSize();
  file.AddShape(spline);
  ASSERT_TRUE(Read(file.Build()));
  ASSERT_EQ(Shapes().GetSize(), 1);
  EXPECT_EQ(Shapes()[0]->GetNumShapePoints(), 4);
}

TEST_F(KV60ReaderTest, ATextRunKeepsOneStyleAndLineFeeds) {
  KVFileBuilder file;
  RnKVText text;
  Head(text, 40, 1);
  const DDBPoint corners[4] = {P(0, 0), P(40, 0), P(40, 20), P(0, 20)};
  std::copy(corners, corners + 4, text.corners);
  text.chars = "x\ry";
  text.char_count = 3;
  RnKVTextScript run;
  run.size = 12;
  text.runs.Add(run);
  text.run_count = 1;
  file.AddShape(text);
  ASSERT_TRUE(Read(file.Build()));
  auto* shape = DYNAMIC_DOWNCAST(CKVText, Shapes()[0]);
  ASSERT_NE(shape, nullptr);
  const CStyledText& chars = shape->GetStyledText();
  ASSERT_EQ(chars.GetLength(), 3);
  EXPECT_EQ(chars.GetByteAt(1), '\n');
  CStyledTextStyle first, last;
  chars.GetStyleAt(0, first);
  chars.GetStyleAt(2, last);
  EXPECT_EQ(first.font.lfHeight, -16);
  EXPECT_EQ(last.font.lfHeight, -16);
}

TEST_F(KV60ReaderTest, LayerNamesAreReadInTheCodePage) {
  CodePageGuard japanese(932);
  KVFileBuilder file;
  file.AddLayer("\x83\x8C\x83\x43\x83\x84");
  ASSERT_TRUE(Read(file.Build()));
  EXPECT_EQ(doc.GetLayer(0)->m_strName, "レイヤ");
}

TEST_F(KV60ReaderTest, AHatchIsConsumedAndLabelsNeedTheirOwners) {
  KVFileBuilder file;
  RnKVHatch hatch;
  Head(hatch, 61, 1);
  hatch.has_info = 1;
  hatch.info[0] = "skipped";
  hatch.tail_mode = 0;
  file.AddShape(hatch);
  RnKVRectangle rect = Rect(2);
  file.AddShape(rect);
  // A dimension string before any dimension line makes nothing.
  RnKVDimStr text;
  Head(text, 99, 3);
  text.owner_id = 4;
  file.AddShape(text);
  for (int k = 0; k < 2; ++k) {
    RnKVArea area;
    Head(area, 94, 5 + k);
    area.owner_id = 2;
    area.area_text = "12";
    file.AddShape(area);
  }
  ASSERT_TRUE(Read(file.Build()));
  ASSERT_EQ(Shapes().GetSize(), 2);
  EXPECT_TRUE(Shapes()[1]->IsKindOf(RUNTIME_CLASS(CKVRectangle)));
  EXPECT_EQ(static_cast<CObject*>(Shapes()[1]->GetAttachedLabel()), static_cast<CObject*>(Shapes()[0]));
}

// ---- patterns, images and reports

TEST_F(KV60ReaderTest, PatternItemsKeepTheirSlots) {
  KVFileBuilder file;
  gradient_item gradient;
  gradient.linear = 1;
  gradient.centre_x = gradient.centre_y = 0.5f;
  for (int k = 0; k < 3; ++k) gradient.stops.Add(RGBAPos{k == 0 ? 1.5f : 0.0f, 0, 0, 1, 0.5f * k});
  const Bytes item = KVFileBuilder::GradientItem(gradient);
  EXPECT_EQ(item.size(), 92u);
  file.AddPatternItem(item);
  // An item of an unknown type keeps its slot empty.
  file.AddPatternItem(KVFileBuilder::Store([](KVFileBuilder::archive& ar) {
    std::int64_t head[2] = {16, 0x1000099};
    io_item_head(ar, head);
  }));
  bitmap_item bitmap;
  bitmap.width = 2;
  bitmap.height = 1;
  bitmap.pixels.Add(0xFF0000FFu);
  bitmap.pixels.Add(0xFFFFFFFFu);
  file.AddPatternItem(KVFileBuilder::BitmapItem(bitmap));
  ASSERT_TRUE(Read(file.Build()));

  ASSERT_EQ(doc.GetPackedItemCount(), 3);
  EXPECT_EQ(doc.GetPackedItem(0)->GetKind(), CPackedItem::kindGradient);
  EXPECT_EQ(doc.GetPackedItem(1)->GetKind(), CPackedItem::kindEmpty);
  EXPECT_EQ(doc.GetPackedItem(2)->GetKind(), CPackedItem::kindPattern);
  const CGradientPack& g = doc.GetGradients()[0];
  EXPECT_EQ(g.m_positions.GetSize(), 3);
  EXPECT_EQ(g.m_centerX, 0.0);
  EXPECT_EQ(g.m_centerY, 0.0);
  EXPECT_EQ(g.m_colors[0] & 0xFF, 255u);
}

TEST_F(KV60ReaderTest, BitmapEntriesBecomeImages) {
  KVFileBuilder file;
  auto plain = std::make_unique<RnBitmapIOStruct>();
  plain->bitmap.bounds = kvformat::rect16{0, 0, 2, 8};
  plain->bitmap.row_bytes = 2;
  plain->bitmap.image_size = 4;
  for (BYTE b : {0xA5, 0, 0x3C, 0}) plain->bits.Add(b);
  file.AddBitmap(std::move(plain));
  auto indexed = std::make_unique<RnBitmapIOStruct>();
  indexed->is_pixmap = 1;
  indexed->pixmap.bounds = kvformat::rect16{0, 0, 1, 1};
  indexed->pixmap.row_bytes = static_cast<std::int16_t>(0x8002);
  indexed->pixmap.pixel_size = 8;
  indexed->pixmap.image_size = 2;
  indexed->pixmap.color_table = 24;
  // An 8-byte head, then black and red.
  for (BYTE b : {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0, 0, 0, 0}) indexed->color_table.Add(b);
  for (BYTE b : {1, 0}) indexed->bits.Add(b);
  file.AddBitmap(std::move(indexed));
  for (int k = 0; k < 2; ++k) {
    RnKVBitmap shape;
    Head(shape, 48, k + 1);
    const DDBPoint corners[4] = {P(0, 0), P(8, 0), P(8, 2), P(0, 2)};
    std::copy(corners, corners + 4, shape.corners);
    shape.image_index = k;
    file.AddShape(shape);
  }
  ASSERT_TRUE(Read(file.Build()));
  ASSERT_EQ(Shapes().GetSize(), 2);

  auto bits = [](CKVShape* shape) {
    DIBSECTION ds{};
    auto* bitmap = DYNAMIC_DOWNCAST(CKVBitmap, shape);
    EXPECT_NE(bitmap, nullptr);
    if (!bitmap || !GetDIBSection(bitmap->GetImage(), ds)) return std::make_pair(ds, static_cast<const BYTE*>(nullptr));
    return std::make_pair(ds, static_cast<const BYTE*>(ds.dsBm.bmBits));
  };
  const auto [one, oneBits] = bits(Shapes()[1]);
  ASSERT_NE(oneBits, nullptr);
  EXPECT_EQ(one.dsBm.bmWidth, 8);
  EXPECT_EQ(std::abs(one.dsBm.bmHeight), 2);
  EXPECT_EQ(one.dsBm.bmBitsPixel, 1);
  // Bottom-up: the file's first row is the image's last.
  EXPECT_EQ(oneBits[one.dsBm.bmWidthBytes], 0xA5);
  EXPECT_EQ(oneBits[0], 0x3C);
  const auto [red, redBits] = bits(Shapes()[0]);
  ASSERT_NE(redBits, nullptr);
  EXPECT_EQ(red.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(Bytes(redBits, redBits + 4), (Bytes{0, 0, 0xFF, 0xFF}));
}

TEST_F(KV60ReaderTest, ReportRowsComeFromTheInfosThatHaveRows) {
  KVFileBuilder file;
  auto report = std::make_unique<RnReport>();
  report->name = "Rooms";
  report->column_widths[0] = 120;
  const BYTE kinds[3] = {1, 3, 2};
  for (BYTE kind : kinds) {
    RnReportRowInfo info;
    info.kind = kind;
    report->row_infos.Add(info);
  }
  report->row_info_count = 3;
  report->row_count = 2;
  auto text = std::make_unique<RnTextRow>();
  text->cells[0] = "Room";
  auto function = std::make_unique<RnFunctionRow>();
  function->function = 11;
  report->rows.push_back(std::move(text));
  report->rows.push_back(std::move(function));
  file.AddReport(std::move(report));
  ASSERT_TRUE(Read(file.Build()));

  ASSERT_EQ(doc.m_reports.GetSize(), 1);
  const CKVReport* read = doc.m_reports[0];
  EXPECT_EQ(read->m_strName, "Rooms");
  EXPECT_EQ(read->m_columnWidths[0], 120);
  ASSERT_EQ(read->m_rows.GetSize(), 2);
  EXPECT_EQ(read->m_rows[0]->m_nKind, CKVReportRow::kindText);
  EXPECT_EQ(read->m_rows[0]->m_cells[0], "Room");
  EXPECT_EQ(read->m_rows[1]->m_nKind, CKVReportRow::kindResult);
  EXPECT_EQ(read->m_rows[1]->m_nFunction, 10);
  EXPECT_STREQ(read->m_font.lfFaceName, TextParams().font.lfFaceName);
}

// ---- refusals

TEST_F(KV60ReaderTest, HostileValuesAreRefused) {
  auto refused = [&](KVFileBuilder& file) { return !Read(file.Build()); };
  {
    KVFileBuilder file;
    file.AddLayer().scale[1] = 0;
    EXPECT_TRUE(refused(file));
  }
  {
    KVFileBuilder file;
    RnKVGroup a = Group(5), b = Group(5);
    file.AddShape(a);
    file.AddShape(b);
    EXPECT_TRUE(refused(file));
  }
  {
    KVFileBuilder file;
    RnKVLine line = Line(1);
    line.end.x = std::numeric_limits<double>::infinity();
    file.AddShape(line);
    EXPECT_TRUE(refused(file));
  }
  {
    KVFileBuilder file;
    RnKVLine line = Line(1);
    line.end.x = 1e12;
    file.AddShape(line);
    EXPECT_TRUE(refused(file));
  }
  {
    KVFileBuilder file;
    file.AddPatternItem(KVFileBuilder::Store([](KVFileBuilder::archive& ar) {
      std::int64_t head[2] = {8, kBitmapItemType};
      io_item_head(ar, head);
    }));
    EXPECT_TRUE(refused(file));
  }
  {
    // A group inside itself: the inner group is a member of its own member.
    KVFileBuilder file;
    RnKVGroup outer = Group(5);
    outer.parent_id = 6;
    RnKVGroup inner = Group(6);
    inner.parent_id = 5;
    file.AddShape(outer);
    file.AddShape(inner);
    EXPECT_TRUE(refused(file));
  }
}

KVFileBuilder EveryBlock() {
  KVFileBuilder file;
  file.AddFont(3, "Osaka");
  file.AddPaletteColour(0xFFFF, 0, 0);
  file.SetInfoLabels("A", "B", "C", "D");
  gradient_item gradient;
  gradient.stops.Add(RGBAPos{1, 0, 0, 1, 0});
  file.AddPatternItem(KVFileBuilder::GradientItem(gradient));
  auto plain = std::make_unique<RnBitmapIOStruct>();
  plain->bitmap.bounds = kvformat::rect16{0, 0, 1, 8};
  plain->bitmap.row_bytes = 2;
  plain->bitmap.image_size = 2;
  plain->bits.Add(0xFF);
  plain->bits.Add(0);
  file.AddBitmap(std::move(plain));
  RnKVRectangle rect = Rect(1);
  file.AddShape(rect);
  RnKVLine line = Line(2);
  file.AddShape(line);
  return file;
}

TEST_F(KV60ReaderTest, AFileCutAtAnyBlockBoundaryIsRefused) {
  std::vector<std::int64_t> boundaries;
  const Bytes whole = EveryBlock().Build(&boundaries);
  ASSERT_TRUE(Read(whole));
  boundaries.push_back(sizeof(file_header));
  boundaries.push_back(kDataArea);
  std::sort(boundaries.begin(), boundaries.end());
  boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());
  for (std::int64_t cut : boundaries) {
    if (cut >= static_cast<std::int64_t>(whole.size())) continue;
    CVellaraDoc fresh;
    ASSERT_TRUE(fresh.OnNewDocument());
    fresh.m_bAutoDelete = FALSE;
    const Bytes part(whole.begin(), whole.begin() + cut);
    EXPECT_FALSE(siblings.ReadKV60Document(fresh, Save(part).c_str(), false)) << cut;
  }
}

TEST_F(KV60ReaderTest, TheKvdEntryHandsKestova6FilesToTheSiblings) {
  CBinaryDrawingFiles files(&siblings);
  SetDrawingFiles(&files);
  Bytes damaged = EveryBlock().Build();
  damaged.resize(damaged.size() - 10);
  EXPECT_FALSE(files.ReadKvdDocument(doc, Save(damaged, "damaged.kvd").c_str()));
  EXPECT_TRUE(files.ReadKvdDocument(doc, Save(EveryBlock().Build(), "whole.kvd").c_str()));
  EXPECT_EQ(Shapes().GetSize(), 2);
}

// ---- shapes written as records

// The records the shapes write, in a layer of a whole file.
struct Exported {
  Bytes records;
  int count = 0;
};
Exported Export(std::initializer_list<CKVShape*> shapes, CPalette* palette = nullptr) {
  CMemFile file;
  write_context ctx(&file);
  ctx.pixels_per_inch = 96;
  ctx.palette = palette;
  Exported out;
  for (CKVShape* shape : shapes) out.count += shape->ToKV60Record(&ctx);
  out.records = MemFileBytes(file);
  return out;
}

// Every record of the bytes, each read back through the factory: type id and record.
std::vector<std::pair<std::int32_t, std::unique_ptr<RnKVShape>>> Records(Bytes bytes) {
  std::vector<std::pair<std::int32_t, std::unique_ptr<RnKVShape>>> records;
  archive ar;
  ar.reader.attach(bytes.data(), bytes.size());
  while (ar.reader.left()) {
    BYTE* const head = ar.reader.cur;
    const std::int32_t type = ar.reader.read_int32();
    const std::int32_t size = ar.reader.read_int32();
    ar.reader.read_int32();
    auto record = CreateKV60Record(type);
    record->serialize(ar);
    record->serialize_tail(ar);
    // The size is the bytes after the head.
    EXPECT_EQ(ar.reader.cur - head - 12, size) << type;
    records.emplace_back(type, std::move(record));
  }
  return records;
}

TEST_F(KV60ReaderTest, GroupsWriteTheirMembersAfterThemLastFirst) {
  auto* a = PlaceShape(new CKVLineShape(Pt(0, 0), Pt(10, 0), 0));
  auto* b = PlaceShape(new CKVLineShape(Pt(0, 5), Pt(10, 5), 0));
  CObList inner;
  inner.AddTail(a);
  inner.AddTail(b);
  auto* group = PlaceShape(new CKVGroupShape(inner));
  CObList outer;
  outer.AddTail(group);
  outer.AddTail(PlaceShape(new CKVLineShape(Pt(1, 1), Pt(2, 2), 0)));
  std::unique_ptr<CKVGroupShape> top(PlaceShape(new CKVGroupShape(outer)));
  std::unique_ptr<CKVGroupShape> empty(new CKVGroupShape());
  const Exported e = Export({empty.get(), top.get()});
  EXPECT_EQ(e.count, 5);
  auto records = Records(e.records);
  ASSERT_EQ(records.size(), 5u);
  // Depth first: the outer group, its last member, the inner group, its last member, its first.
  const std::int32_t types[] = {51, 1, 51, 1, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(records[i].first, types[i]);
  auto& innerRecord = static_cast<RnKVGroup&>(*records[2].second);
  ASSERT_EQ(innerRecord.members.GetSize(), 2);
  EXPECT_EQ(innerRecord.members[0], +records[3].second->id);
  EXPECT_EQ(+records[3].second->parent_id, +innerRecord.id);
  EXPECT_EQ(+records[4].second->parent_id, +innerRecord.id);
  EXPECT_EQ(+records[1].second->parent_id, +records[0].second->id);
  EXPECT_EQ(+records[0].second->property_count, 0);

  // Read back, the groups hold their members in their own order.
  KVFileBuilder file;
  file.AddLayerBytes(e.records, e.count);
  ASSERT_TRUE(Read(file.Build()));
  ASSERT_EQ(Shapes().GetSize(), 1);
  auto* read = DYNAMIC_DOWNCAST(CKVGroupShape, Shapes()[0]);
  ASSERT_NE(read, nullptr);
  auto* readInner = DYNAMIC_DOWNCAST(CKVGroupShape, read->GetMembers().GetHead());
  ASSERT_NE(readInner, nullptr);
  EXPECT_EQ(readInner->GetMembers().GetHead()->GetShapePoint(1), Pt(10, 0));
  // Two exports of one drawing are the same bytes.
  EXPECT_EQ(Export({top.get()}).records, Export({top.get()}).records);
}

TEST_F(KV60ReaderTest, ShapesComeBackFromTheirRecords) {
  std::unique_ptr<CKVRndRectangle> rounded(
      PlaceShape(new CKVRndRectangle(CKVRndRectangle::cornersCircular), {Pt(0, 0), Pt(40, 0), Pt(40, 20), Pt(0, 20)}));
  rounded->SetCornerRadii(Pt(12, 6));
  std::unique_ptr<CKVCubicShape> cubic(PlaceShape(new CKVCubicShape(2, false), {Pt(0, 0), Pt(30, 10)}));
  std::unique_ptr<CKVCircle> byDiameter(PlaceShape(new CKVCircle(CKVCircle::methodDiameter), {Pt(0, 0), Pt(10, 0)}));
  std::unique_ptr<CKVCircle> byRadius(PlaceShape(new CKVCircle(CKVCircle::methodCentreRadius), {Pt(5, 5), Pt(9, 5)}));
  std::unique_ptr<CKVPolygonShape> smooth(
      PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindSmoothed, 4, true), {Pt(0, 0), Pt(20, 0), Pt(20, 20), Pt(0, 20)}));
  const Exported e = Export({rounded.get(), cubic.get(), byDiameter.get(), byRadius.get(), smooth.get()});
  auto records = Records(e.records);
  ASSERT_EQ(records.size(), 5u);
  auto& r = static_cast<RnKVRndRectangle&>(*records[0].second);
  EXPECT_NEAR(+r.radii.y, L(12), 1e-9);
  EXPECT_NEAR(+r.radii.x, L(24), 1e-9);
  auto& c = static_cast<RnKVCubic&>(*records[1].second);
  ASSERT_EQ(c.points.GetSize(), 4);
  EXPECT_EQ(c.points[1].x, c.points[0].x);
  EXPECT_EQ(c.points[2].x, c.points[3].x);
  EXPECT_EQ(+static_cast<RnKVCircle&>(*records[2].second).method, 1);
  EXPECT_EQ(static_cast<RnKVCircle&>(*records[2].second).points.GetSize(), 3);
  EXPECT_EQ(+static_cast<RnKVCircle&>(*records[3].second).method, 0);
  EXPECT_EQ(static_cast<RnKVCircle&>(*records[3].second).points.GetSize(), 2);
  EXPECT_EQ(records[4].first, 13);
  EXPECT_EQ(+static_cast<RnKVFreeSpline&>(*records[4].second).point_count, 17);

  KVFileBuilder file;
  file.AddLayerBytes(e.records, e.count);
  ASSERT_TRUE(Read(file.Build()));
  ASSERT_EQ(Shapes().GetSize(), 5);
  auto* back = DYNAMIC_DOWNCAST(CKVRndRectangle, Shapes()[4]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetCornerRadii(), Pt(12, 6));
  EXPECT_EQ(Shapes()[0]->GetNumShapePoints(), 4);
  EXPECT_EQ(Shapes()[0]->GetShapePoint(2), Pt(20, 20));
  EXPECT_EQ(Shapes()[3]->GetShapePoint(1), Pt(30, 10));
}

TEST_F(KV60ReaderTest, TextsWriteALineBreakAndARunPerLine) {
  std::unique_ptr<CKVText> empty(PlaceShape(new CKVText(CKVText::boxFixed), {Pt(0, 0), Pt(9, 0), Pt(9, 9), Pt(0, 9)}));
  std::unique_ptr<CKVText> text(PlaceShape(new CKVText(CKVText::boxFixed), {Pt(0, 0), Pt(40, 0), Pt(40, 20), Pt(0, 20)}));
  CStyledTextStyle style;
  style.font = TextParams().font;
  style.font.lfHeight = -16;
  style.color = 0x01000000 | 300;
  for (char ch : {'a', '\n', 'b'}) text->GetStyledText().AppendChar(static_cast<BYTE>(ch), style);
  std::unique_ptr<CKVLineShape> after(PlaceShape(new CKVLineShape(Pt(0, 0), Pt(1, 1), 0)));
  std::vector<PALETTEENTRY> entries(301, PALETTEENTRY{0, 0, 0, 0});
  entries[300] = PALETTEENTRY{0, 200, 0, 0};
  CPalette palette;
  std::vector<BYTE> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<WORD>(entries.size());
  std::copy(entries.begin(), entries.end(), logical->palPalEntry);
  ASSERT_TRUE(palette.CreatePalette(logical));
  const Exported e = Export({empty.get(), text.get(), after.get()}, &palette);
  EXPECT_EQ(e.count, 2);
  auto records = Records(e.records);
  ASSERT_EQ(records.size(), 2u);
  auto& t = static_cast<RnKVText&>(*records[0].second);
  EXPECT_EQ(t.chars, "a\rb");
  ASSERT_EQ(t.runs.GetSize(), 2);
  EXPECT_EQ(t.runs[1].start, 2u);
  EXPECT_EQ(+t.runs[0].color.green, 200 << 8);
  EXPECT_EQ(+t.property_count, 2);
  EXPECT_EQ(+records[1].second->property_count, 0);
}

}  // namespace

TEST_F(KV60ReaderTest, ArcsComeBackWithTheirPointsAndDirection) {
  std::unique_ptr<CKVArcShape> radius(PlaceShape(new CKVArcShape(CKVArcShape::methodRadius), {Pt(0, 0), Pt(10, 0), Pt(0, 10)}));
  radius->SetDirection(CKVArcShape::directionClockwise);
  std::unique_ptr<CKVArcShape> through(
      PlaceShape(new CKVArcShape(CKVArcShape::methodThreePoints), {Pt(0, 10), Pt(10, 0), Pt(20, 10)}));
  // The middle point lies clockwise of the end.
  through->SetDirection(CKVArcShape::directionClockwise);
  std::unique_ptr<CKVArcShape> elliptical(
      PlaceShape(new CKVArcShape(CKVArcShape::methodElliptical), {Pt(0, 0), Pt(20, 0), Pt(0, 10), Pt(20, 10)}));
  const Exported e = Export({radius.get(), through.get(), elliptical.get()});
  EXPECT_EQ(e.count, 3);
  auto records = Records(e.records);
  ASSERT_EQ(records.size(), 3u);
  const std::int32_t types[] = {21, 23, 22}, methods[] = {0, 2, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].first, types[i]);
    EXPECT_EQ(+static_cast<RnKVArc&>(*records[i].second).arc_method, methods[i]);
  }
  // Reversed, the angles swap: the end angle is the start point's, 90 for a point to the right.
  auto& r = static_cast<RnKVArc&>(*records[0].second);
  EXPECT_EQ(+r.arc_direction, 1);
  EXPECT_DOUBLE_EQ(+r.end_angle, 90.0);
  EXPECT_EQ(+static_cast<RnKVArc&>(*records[2].second).end_point2.kind, 0);

  KVFileBuilder file;
  file.AddLayerBytes(e.records, e.count);
  ASSERT_TRUE(Read(file.Build()));
  ASSERT_EQ(Shapes().GetSize(), 3);
  // The reader puts the last record first.
  for (auto [index, arc] : {std::pair{2, radius.get()}, std::pair{1, through.get()}}) {
    auto* back = DYNAMIC_DOWNCAST(CKVArcShape, Shapes()[index]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetMethod(), arc->GetMethod());
    EXPECT_EQ(back->GetDirection(), arc->GetDirection());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back->GetShapePoint(i), arc->GetShapePoint(i));
  }
  auto* back = DYNAMIC_DOWNCAST(CKVArcShape, Shapes()[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMethod(), +CKVArcShape::methodElliptical);
  EXPECT_EQ(back->GetCentre(), elliptical->GetCentre());
}

TEST_F(KV60ReaderTest, MetaPolygonsWriteTheirEdgesAsShapesAfterThem) {
  CEdgeList edges;
  edges.AddTail(new CEdge(Pt(0, 0), Pt(200, 0)));
  edges.AddTail(new CEdge(Pt(200, 0), Pt(200, 100)));
  edges.AddTail(new CEdge(Pt(200, 100), Pt(0, 100)));
  edges.AddTail(new CBezierEdge(Pt(0, 100), Pt(0, 70), Pt(0, 30), Pt(0, 0)));
  std::unique_ptr<CKVMetaPolyShape> box(PlaceShape(new CKVMetaPolyShape(edges)));
  std::unique_ptr<CKVMetaPolyShape> empty(new CKVMetaPolyShape());
  const Exported e = Export({empty.get(), box.get()});
  EXPECT_EQ(e.count, 5);
  auto records = Records(e.records);
  ASSERT_EQ(records.size(), 5u);
  const std::int32_t types[] = {53, 1, 1, 1, 30};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(records[i].first, types[i]);
  auto& meta = static_cast<RnKVMetaPoly&>(*records[0].second);
  EXPECT_EQ(+meta.closed, 1);
  ASSERT_EQ(meta.edges.GetSize(), 4);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(meta.edges[i - 1], +records[i].second->id);
    EXPECT_EQ(+records[i].second->parent_id, +meta.id);
    EXPECT_NE(records[i].second->flags & 0x100, 0);
  }

  KVFileBuilder file;
  file.AddLayerBytes(e.records, e.count);
  ASSERT_TRUE(Read(file.Build()));
  ASSERT_EQ(Shapes().GetSize(), 1);
  auto* back = DYNAMIC_DOWNCAST(CKVMetaPolyShape, Shapes()[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetEdges().GetCount(), 4);
  EXPECT_TRUE(back->IsClosed());
}

TEST_F(KV60ReaderTest, DoubleLinesWriteTheirVerticesFirstAndTheirSidesAfter) {
  ParallelAttr attr(FillModel::kindColor);
  attr.width = Fixed(4);
  std::unique_ptr<CKVParallelLine> line(PlaceShape(new CKVParallelLine(Pt(0, 10), Pt(50, 10), attr)));
  std::unique_ptr<CKVParallelPolygon> triangle(
      PlaceShape(new CKVParallelPolygon(3, true, attr), {Pt(0, 0), Pt(40, 0), Pt(20, 30)}));
  const Exported e = Export({line.get(), triangle.get()});
  EXPECT_EQ(e.count, 2);
  auto records = Records(e.records);
  ASSERT_EQ(records.size(), 2u);
  auto& l = static_cast<RnKVParallelLine&>(*records[0].second);
  const BYTE lineRoles[] = {129, 144, 144, 129, 144, 144};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(l.points[i].kind, lineRoles[i]);
  auto& p = static_cast<RnKVParallelPolygon&>(*records[1].second);
  EXPECT_EQ(+p.vertex_count, 3);
  ASSERT_EQ(p.points.GetSize(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(p.points[i].kind, i < 3 ? 129 : 144);

  KVFileBuilder file;
  file.AddLayerBytes(e.records, e.count);
  ASSERT_TRUE(Read(file.Build()));
  ASSERT_EQ(Shapes().GetSize(), 2);
  auto* polygon = DYNAMIC_DOWNCAST(CKVParallelPolygon, Shapes()[0]);
  ASSERT_NE(polygon, nullptr);
  EXPECT_TRUE(polygon->IsClosed());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(polygon->GetShapePoint(i), triangle->GetShapePoint(i));
  auto* back = DYNAMIC_DOWNCAST(CKVParallelLine, Shapes()[1]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetShapePoint(1), Pt(50, 10));
  EXPECT_EQ(back->GetParallelAttr().width, Fixed(4));
}

TEST_F(KV60ReaderTest, DimensionsComeBackWithTheirMeasuredPoints) {
  const CInchMapper inches;
  DimStandard standard;
  standard.SetDefaults(DimStandard::kInches);
  DimFormat linearFormat, radialFormat, angularFormat;
  linearFormat.SetDefaults(DimFormat::kLinear, false);
  radialFormat.SetDefaults(DimFormat::kRadial, false);
  angularFormat.SetDefaults(DimFormat::kAngular, false);
  const auto finished = [&](CKVAssocDim* dim, const char* value) {
    auto* text = new CKVDimStr(true, nullptr);
    text->m_strValue = value;
    dim->SetDimStr(text);
    dim->UpdateDimStr(&inches);
    dim->SetDatumIndex(CKVShape::datumDefault);
    return dim;
  };
  auto* linear = new CKVLineDim(standard, linearFormat, 2, 3, CKVLineDim::kindHorizontal, Fixed());
  linear->SetShapePoint(0, Pt(4, 40));
  linear->SetShapePoint(1, Pt(52, 40));
  linear->SetShapePoint(2, Pt(28, 20));
  std::unique_ptr<CKVShape> a(finished(linear, "0.67"));
  std::unique_ptr<CKVShape> b(
      finished(new CKVRadialDim(standard, radialFormat, 2, 3, false, Pt(20, 30), Fixed(16), Pt(46, 30)), "R.22"));
  auto* centre = new CKVCenterDim(standard, radialFormat, Pt(10, 10), Fixed(5), Fixed(7));
  centre->UpdateDimStr(&inches);
  std::unique_ptr<CKVShape> c(centre);
  auto* angular = new CKVAngularDim(standard, angularFormat, 2, 2, true);
  angular->SetShapePoint(0, Pt(54, 50));
  angular->SetShapePoint(1, Pt(4, 4));
  angular->SetShapePoint(2, Pt(40, 30));
  angular->SetShapePoint(12, Pt(4, 50));
  std::unique_ptr<CKVShape> d(finished(angular, "45"));
  const Exported e = Export({d.get(), a.get(), b.get(), c.get()});
  EXPECT_EQ(e.count, 4);
  auto records = Records(e.records);
  ASSERT_EQ(records.size(), 4u);
  const std::int32_t types[] = {88, 81, 85, 87};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(records[i].first, types[i]);
  EXPECT_EQ(static_cast<RnKVAssocDim&>(*records[1].second).value_text, "0.67");
  // The legs run right and up from the vertex: a quarter turn.
  auto& legs = static_cast<RnKVAngularDim&>(*records[0].second);
  EXPECT_NEAR(std::abs(+legs.sweep_angle), 90.0, 1e-9);
  EXPECT_NEAR(+legs.ad_value, 90.0, 1e-9);

  KVFileBuilder file;
  file.AddLayerBytes(e.records, e.count);
  ASSERT_TRUE(Read(file.Build()));
  ASSERT_EQ(Shapes().GetSize(), 4);
  auto* legsBack = DYNAMIC_DOWNCAST(CKVAngularDim, Shapes()[3]);
  ASSERT_NE(legsBack, nullptr);
  for (int i : {0, 1, 2, 12}) EXPECT_EQ(legsBack->GetShapePoint(i), angular->GetShapePoint(i));
  auto* mark = DYNAMIC_DOWNCAST(CKVCenterDim, Shapes()[0]);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetMarkCentre(), Pt(10, 10));
  EXPECT_EQ(mark->GetXRadius(), Fixed(5));
  EXPECT_EQ(mark->GetYRadius(), Fixed(7));
  auto* radial = DYNAMIC_DOWNCAST(CKVRadialDim, Shapes()[1]);
  ASSERT_NE(radial, nullptr);
  EXPECT_FALSE(radial->IsDiameter());
  EXPECT_EQ(radial->GetShapePoint(0), Pt(20, 30));
  auto* line = DYNAMIC_DOWNCAST(CKVLineDim, Shapes()[2]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetKind(), +CKVLineDim::kindHorizontal);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(line->GetShapePoint(i), linear->GetShapePoint(i));
  EXPECT_EQ(line->GetStartMark(), 2);
  EXPECT_EQ(line->GetEndMark(), 3);
}
