// The drawing document: its fields at construction, its archive form byte by byte, old
// versions, failures on bad streams, and the parts kept as document defaults.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "document/DocumentTestSupport.h"
#include "document/Layer.h"
#include "document/SavedView.h"
#include "document/ZoomCode.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "platform/base/GlobalMemory.h"
#include "render/DIBSection.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "shapes/KVFillShape.h"
#include "shapes/KVGroupShape.h"
#include "shapes/LinkVertex.h"
#include "support/ExceptionCause.h"
#include "support/FakeRenderDocument.h"
#include "support/GdiTestSupport.h"

namespace {

// Offsets of the archive form of a document whose default scale index is not negative.
constexpr std::size_t kVersionAt = 2;
constexpr std::size_t kHideMetricAt = 4;
constexpr std::size_t kEnglishAt = 25;
constexpr std::size_t kZoomAt = 30;
constexpr std::size_t kScrollAt = 38;
// A negative index here is followed by the two LONGs of the custom scale, which push the later
// fields 8 bytes on. That is why these offsets hold just for an index of 0 or more.
constexpr std::size_t kDefaultScaleAt = 78;
constexpr std::size_t kActiveLayerAt = 84;

TEST(DrawingDocument, Construction) {
  CVellaraDoc doc;
  EXPECT_EQ(doc.GetVersion(), 2);
  EXPECT_EQ(doc.m_nUnitsCode, 0x4404);
  EXPECT_EQ(doc.m_nResolution, 72);
  EXPECT_TRUE(doc.m_bEnglish);
  EXPECT_FALSE(doc.m_bShowRulers);
  EXPECT_EQ(doc.m_nMaxZoomExponent, 5);
  EXPECT_EQ(doc.m_customScale, (LongRatio{1, 1}));
  EXPECT_EQ(doc.GetPatternCount(), 71);
  EXPECT_EQ(doc.GetGradientCount(), 8);
  // The constructor sets the counts of patterns and gradients but makes no packed items and loads
  // no pattern blocks; slot 0 is counted and still empty.
  EXPECT_EQ(doc.GetPackedItemCount(), 0);
  EXPECT_EQ(doc.m_patterns[0].m_hBlock, nullptr);
  EXPECT_TRUE(doc.m_bUsesPrinter);
  EXPECT_EQ(doc.m_angleSnap.m_choices.GetSize(), 18);
  EXPECT_EQ(doc.m_printerSettings.GetPrinterName(), "printer not set...");
  EXPECT_EQ(doc.GetActiveLayer(), nullptr);
  // An index outside the layer list throws, while asking for the active layer when there is none
  // gives null.
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { doc.GetLayer(5); }));
}

// A document with something other than its defaults in every stored field.
void FillEveryField(CVellaraDoc& doc) {
  doc.m_nUnitsCode = 0x4000;
  doc.m_bHideMetricUnits = true;
  doc.m_nPlaces = 3;
  doc.m_nAnglePlaces = 2;
  doc.m_angleSnap.SetAngularUnits(1);
  // 15 degrees divides the circle into 360 / 15 = 24 steps, the number the tests look for after
  // loading.
  doc.m_angleSnap.Select(7);  // 15 degrees
  doc.m_bHidePageBreaks = doc.m_bHideGridLines = doc.m_bShowRulers = doc.m_bStandardRulers = true;
  doc.m_nResolution = 72;
  doc.m_nZoomExponent = 3;
  doc.m_nPrevZoomExponent = 0;
  doc.m_prevZoomFactor = 1.5;
  doc.m_prevScrollPosition = POINT{10, -20};
  doc.m_pageSize = SIZE{558, 805};
  doc.m_nPagesAcross = 3;
  doc.m_nPagesDown = 2;
  doc.m_nPageNumberingOrder = 1;
  doc.m_nPrintLastPageFirst = 1;
  doc.m_origin = LongPoint(Fixed(5), Fixed(7));
  // The index has to be negative for the custom ratio below to be written at all; with 0 or more
  // the archive leaves it out.
  doc.m_nDefaultScaleIndex = -1;
  doc.m_customScale = LongRatio{3, 7};
  doc.m_bHideFills = doc.m_bHideText = true;

  auto* front = new CLayer;
  front->m_strName = "Walls";
  front->m_nScaleIndex = -1;
  front->m_nGridIndex = 3;
  auto* shape = new CKVShape;
  shape->SetExtent(Rect(0, 0, 10, 10));
  auto* filled = new CKVFillShape;
  filled->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(1, 2, 3), 128));
  front->m_shapes.Add(shape);
  front->m_shapes.Add(filled);
  // Each link points to a shape of its own layer. A link to a shape of another layer would make
  // the stored document unreadable, as loading refuses it.
  front->m_links.AddTail(new CLinkVertex(0, shape, 1));
  front->m_links.AddTail(new CLinkVertex(0, filled, 2));
  front->m_nReserved = 9;
  auto* back = new CLayer;
  back->m_strName = "Notes";
  back->m_bHidden = true;
  doc.m_layers.Add(front);
  doc.m_layers.Add(back);
  // Index 1 needs both layers to be in the list, since loading checks the active index against the
  // layer count.
  doc.m_nActiveLayer = 1;
  doc.m_bActiveLayerShownTemporarily = true;

  // Slot 0 goes in first, yet the round trip finds View 2 at index 0, so InsertSavedView does not
  // simply append.
  for (LONG slot : {0, 2}) {
    auto* view = new CSavedView;
    view->m_strName.Format("View %d", slot);
    view->m_nOriginX = -50 + slot;
    view->m_nOriginY = 100;
    view->m_nZoomCode = 0x4000;
    view->m_nShortcutSlot = slot;
    InsertSavedView(doc.m_savedViews, view);
  }

  doc.m_defaultPen.width = 3;
  doc.m_defaultFill = FillModel(FillModel::kindColor, RGB(9, 8, 7), 200);
  doc.m_defaultParallelAttr.width = Fixed(4);
  doc.m_defaultTextParams.font.lfHeight = -20;
  doc.m_dimStandard.SetDefaults(DimStandard::kMillimetres);
  for (SHORT type = 0; type < 3; ++type) doc.m_dimFormats[type].SetDefaults(type, false);
  doc.m_dimFormats[2].label = "L";
  doc.m_dimEndMarks[0] = 1;
  doc.m_dimEndMarks[1] = 2;
  for (int i = 0; i < CVellaraDoc::kFieldNames; ++i) doc.m_fieldNames[i].Format("Field %d", i + 1);

  // LOGPALETTE already ends in one PALETTEENTRY, so the buffer has room for one entry more than
  // the 83 that are filled.
  std::vector<BYTE> palette(sizeof(LOGPALETTE) + 83 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(palette.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 83;
  for (int i = 0; i < 83; ++i) lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(2 * i), BYTE(3 * i), 0};
  doc.m_palette.CreatePalette(lp);

  for (int i = 0; i < 2; ++i) {
    // The two bitmaps differ in width and colour, so patterns that changed places on loading would
    // show up in the hash check.
    BitmapOwner section(MakeSection32(2 + i, 2, 0x00102030u * static_cast<DWORD>(i + 1)));
    doc.m_patterns[i].CreateFromBitmap(section.bitmap.get());
  }
  // Lowers the count from the 71 set by the constructor, so that just the two slots filled above
  // are stored.
  doc.m_nPatternCount = 2;
  doc.m_gradients[0].m_positions.Add(0.0);
  doc.m_gradients[0].m_positions.Add(1.0);
  doc.m_gradients[0].m_colors.Add(RGB(255, 0, 0));
  doc.m_gradients[0].m_colors.Add(RGB(0, 0, 255));
  doc.m_nGradientCount = 1;
  // The bytes differ from one another, so a table read at a shifted position would not compare
  // equal.
  for (int i = 0; i < CVellaraDoc::kLineStyleBytes; ++i) doc.m_lineStyles[i] = static_cast<BYTE>(i);
  doc.m_printerSettings.LoadDefaultPrinter();
  // Set after the default printer is loaded, so that 8, which is DMPAPER_A3 in the Windows
  // headers, is the size the round trip finds.
  doc.m_printerSettings.SetPaperSize(8);
}

TEST(DrawingDocument, RoundTripKeepsEveryStoredField) {
  CVellaraDoc source;
  FillEveryField(source);
  const std::vector<BYTE> bytes = StoreDocument(source);

  CVellaraDoc read;
  // Fields the archive form does not carry keep the reading document's values.
  read.m_bSnapToObject = true;
  read.m_nPrintRegistrationMarks = 1;
  read.m_nMaxZoomExponent = 2;
  read.m_nSlideInterval = 9;
  read.m_bFirstLayerIsMasterSlide = read.m_bSavedNative = read.m_bStationery = true;
  read.m_bUsesPrinter = false;
  // Gives pattern 1 a packed item before loading. The load has to keep it and must not add a
  // second one for the same pattern.
  read.AddPackedItem(CPackedItem::kindPattern, 1);
  ASSERT_TRUE(LoadDocument(read, bytes));

  // Everything stored comes back: stored again, the bytes are the same.
  EXPECT_EQ(StoreDocument(read), bytes);
  EXPECT_TRUE(read.m_bSnapToObject);
  EXPECT_EQ(read.m_nPrintRegistrationMarks, 1);
  EXPECT_EQ(read.m_nMaxZoomExponent, 2);
  EXPECT_EQ(read.m_nSlideInterval, 9);
  EXPECT_TRUE(read.m_bFirstLayerIsMasterSlide && read.m_bSavedNative && read.m_bStationery);
  EXPECT_FALSE(read.m_bUsesPrinter);

  EXPECT_EQ(read.m_customScale, (LongRatio{3, 7}));
  EXPECT_EQ(read.m_angleSnap.m_nSteps, 24);
  // FillEveryField sets the angular units through the angle snap and the places on the document,
  // not on m_dimUnit. Finding them here shows that loading passes them on to the dimension unit.
  EXPECT_EQ(read.m_dimUnit.m_angularUnits, 1);
  EXPECT_EQ(read.m_dimUnit.m_places, 3);
  EXPECT_EQ(read.m_nPrevZoomExponent, 0);
  // Compared with a tolerance, because the factor need not come back as the very same double.
  EXPECT_NEAR(read.m_prevZoomFactor, 1.5, 0.001);
  ASSERT_EQ(read.GetLayerCount(), 2);
  // The stored index 1 has to lead to the layer object that was just read.
  EXPECT_EQ(read.GetActiveLayer(), read.GetLayer(1));
  const CLayer& front = *read.GetLayer(0);
  ASSERT_EQ(front.m_shapes.GetSize(), 2);
  EXPECT_STREQ(front.m_shapes[1]->GetRuntimeClass()->m_lpszClassName, "CKVFillShape");
  EXPECT_EQ(front.m_shapes[1]->GetFillModel().opacity, 128);
  ASSERT_EQ(front.m_links.GetCount(), 2);
  // The link must hold the address of the shape object in this layer's array, not a second copy of
  // it, or it would stay behind when the shape changes.
  EXPECT_EQ(front.m_links.GetHead()->m_pShape, front.m_shapes[0]);
  ASSERT_EQ(read.m_savedViews.GetSize(), 2);
  EXPECT_EQ(static_cast<CSavedView*>(read.m_savedViews[0])->m_strName, "View 2");
  EXPECT_EQ(read.m_palette.GetEntryCount(), 83);
  PALETTEENTRY last{};
  read.m_palette.GetPaletteEntries(82, 1, &last);
  // Entry 82 was filled with a green of 2 * 82 = 164.
  EXPECT_EQ(last.peGreen, 164);
  // The hashes come from the pixels; the patterns and the gradient get packed items after
  // the one the document had.
  HBITMAP pattern = read.m_patterns[1].CreateDIBSection();
  EXPECT_EQ(read.m_patternHashes[1], HashBitmapBits(pattern));
  ::DeleteObject(pattern);
  // One item kept and two added: pattern 1 had its item before the load, so new ones are made for
  // pattern 0 and the gradient.
  ASSERT_EQ(read.GetPackedItemCount(), 3);
  EXPECT_EQ(read.GetPackedItem(0)->GetIndex(&read), 1);
  EXPECT_EQ(read.GetPackedItem(1)->GetIndex(&read), 0);
  EXPECT_EQ(read.GetPackedItem(2)->GetKind(), CPackedItem::kindGradient);
  EXPECT_EQ(read.m_printerSettings.GetPaperSize(), 8);
}

TEST(DrawingDocument, BytesOfTheHead) {
  CVellaraDoc doc;
  doc.m_nZoomExponent = -3;
  doc.m_nDefaultScaleIndex = 4;
  std::vector<BYTE> bytes = StoreDocument(doc);
  EXPECT_EQ(Slice(bytes, kVersionAt, 2), (std::vector<BYTE>{0x02, 0x00}));
  // -3 as a 32-bit two's complement number, lowest byte first.
  EXPECT_EQ(Slice(bytes, kZoomAt, 4), (std::vector<BYTE>{0xFD, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ReadAt<LONG>(bytes, kDefaultScaleAt), 4);

  doc.m_nDefaultScaleIndex = -1;
  doc.m_customScale = LongRatio{3, 7};
  bytes = StoreDocument(doc);
  // After the index -1 the second member of the ratio, 7, is written ahead of the first, 3.
  // Reading them in the order of the struct would turn the scale upside down.
  EXPECT_EQ(Slice(bytes, kDefaultScaleAt, 12),
            (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}));
}

TEST(DrawingDocument, OnlyTheByteOneIsSet) {
  CVellaraDoc doc;
  std::vector<BYTE> bytes = StoreDocument(doc);
  // Both fields read back as false though their bytes are not 0. They are true in the reading
  // document before the load, so the false can't be a leftover.
  bytes[kHideMetricAt] = 2;
  bytes[kEnglishAt] = 2;
  CVellaraDoc read;
  read.m_bHideMetricUnits = true;
  ASSERT_TRUE(LoadDocument(read, bytes));
  EXPECT_FALSE(read.m_bHideMetricUnits);
  EXPECT_FALSE(read.m_bEnglish);
}

TEST(DrawingDocument, PaletteStreamsItsLastEntryFirst) {
  CVellaraDoc doc;
  std::vector<BYTE> palette(sizeof(LOGPALETTE) + 83 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(palette.data());
  *lp = LOGPALETTE{0x300, 83, {}};
  for (int i = 0; i < 83; ++i) lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), 0, 0, 0};
  doc.m_palette.CreatePalette(lp);
  // Default fill (kind, value, opacity), then the palette.
  const std::vector<BYTE> bytes = StorePart(doc, &CVellaraDoc::SerializeFillPatternsColors);
  // The fill takes 9 bytes and the count 4, so the entries start at 13 with 4 bytes each. Entry 82
  // comes first, and entry 0 lies at 13 + 4 * 82 = 341.
  EXPECT_EQ(ReadAt<LONG>(bytes, 9), 83);
  EXPECT_EQ(bytes[13], 82);
  EXPECT_EQ(bytes[13 + 4 * 82], 0);
}

TEST(DrawingDocument, RefusesWhatItCannotRead) {
  CVellaraDoc doc;
  const std::vector<BYTE> bytes = StoreDocument(doc);

  std::vector<BYTE> later = bytes;
  // One more than version 2, the highest the document writes.
  later[kVersionAt] = 3;
  CVellaraDoc read;
  try {
    LoadDocument(read, later);
    ADD_FAILURE() << "a version 3 archive was read";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::genericException);
    // The exception's file name field carries the name of the function that refused the archive.
    EXPECT_EQ(e->m_strFileName, "Serialize");
    // MFC exceptions thrown by pointer belong to the handler that catches them, which has to
    // delete them through this call.
    e->Delete();
  }

  // Cut in the middle of the scroll position, page size and pages.
  const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + kScrollAt + 10);
  EXPECT_EQ(ArchiveCause([&] { LoadDocument(read, cut); }), CArchiveException::endOfFile);

  std::vector<BYTE> active = bytes;
  std::fill_n(active.begin() + kActiveLayerAt, 4, BYTE(0));  // layer 0 of none
  EXPECT_EQ(ArchiveCause([&] { LoadDocument(read, active); }), CArchiveException::badIndex);

  // With no patterns, gradients or printer the counts sit right before the line styles.
  CVellaraDoc empty;
  empty.m_nPatternCount = empty.m_nGradientCount = 0;
  const std::vector<BYTE> plain = StoreDocument(empty);
  // Counted from the end: 8 bytes for the two printer LONGs, 256 line style bytes and the 4 bytes
  // of the gradient count itself. This works because an empty pattern table and an empty gradient
  // table leave nothing between the counts.
  const std::size_t gradientsAt = plain.size() - 8 - 256 - 4;
  const std::size_t patternsAt = gradientsAt - 4;
  using Damage = std::pair<std::size_t, LONG>;
  // The values lie on both sides of the accepted range. A count that got through would make the
  // loader fill slots past the end of the fixed tables.
  for (auto [at, count] : {Damage{patternsAt, 2049}, Damage{patternsAt, -1}, Damage{gradientsAt, 2049}}) {
    std::vector<BYTE> bad = plain;
    std::memcpy(bad.data() + at, &count, 4);
    EXPECT_EQ(ArchiveCause([&] { LoadDocument(read, bad); }), CArchiveException::badIndex) << at << " " << count;
  }
  // A custom scale of 0 would be divided by.
  CVellaraDoc custom;
  custom.m_nDefaultScaleIndex = -1;
  custom.m_customScale = LongRatio{1, 0};
  EXPECT_EQ(ArchiveCause([&] { LoadDocument(read, StoreDocument(custom)); }), CArchiveException::badIndex);
}

// A shape owned twice (in two layers) or a link to another layer's shape would be deleted
// twice or left dangling: both are refused.
TEST(DrawingDocument, RefusesSharedShapesAndForeignLinks) {
  // Makes two layers and gives the shape to the first. Each case below then adds the second,
  // forbidden reference itself.
  auto twoLayers = [](CVellaraDoc& doc, CKVShape* shape) {
    for (int i = 0; i < 2; ++i) doc.m_layers.Add(new CLayer);
    doc.GetLayer(0)->m_shapes.Add(shape);
  };
  std::vector<BYTE> shared, foreign;
  {
    CVellaraDoc doc;
    auto* shape = new CKVShape;
    twoLayers(doc, shape);
    doc.GetLayer(1)->m_shapes.Add(shape);
    shared = StoreDocument(doc);
    // Takes the second reference out again, so that the document's destruction deletes the shape
    // once.
    doc.GetLayer(1)->m_shapes.RemoveAll();
  }
  {
    CVellaraDoc doc;
    auto* shape = new CKVShape;
    twoLayers(doc, shape);
    // The link sits in layer 1 while its shape belongs to layer 0.
    doc.GetLayer(1)->m_links.AddTail(new CLinkVertex(1, shape, 0));
    foreign = StoreDocument(doc);
  }
  CVellaraDoc read;
  EXPECT_EQ(ArchiveCause([&] { LoadDocument(read, shared); }), CArchiveException::badIndex);
  EXPECT_EQ(ArchiveCause([&] { LoadDocument(read, foreign); }), CArchiveException::badIndex);
}

// A dimension's text is a part of the dimension: listed as a layer entry or a group member
// as well it would be deleted twice. Each order is refused, and the document keeps its own.
TEST(DrawingDocument, RefusesADimensionTextListedAsAShapeOfItsOwn) {
  // The order in the stream matters: with textAfter the text has already been read as part of its
  // dimension, while with textBefore it is read as a shape first and the dimension refers back to
  // it. In textInGroup the second owner is hidden inside a group.
  enum Listing { textAfter, textBefore, textInGroup };
  auto store = [](Listing listing) {
    CVellaraDoc doc;
    doc.m_layers.Add(new CLayer);
    CKVShapeArray& shapes = doc.GetLayer(0)->m_shapes;
    auto* dim = new CKVLineDim;
    auto* text = new CKVDimStr;
    dim->SetDimStr(text);
    auto* group = listing == textInGroup ? new CKVGroupShape(text) : nullptr;
    if (listing == textBefore) shapes.Add(text);
    shapes.Add(dim);
    if (listing == textAfter) shapes.Add(text);
    if (group) shapes.Add(group);
    const std::vector<BYTE> bytes = StoreDocument(doc);
    // Let the dimension alone own its text again before the document goes.
    if (group) {
      // The group gives up its members here, so deleting it along with the layer leaves the text
      // alone. The list just receives the pointers.
      CObList members;
      group->ReleaseMembers(members);
    }
    // Runs backwards, because RemoveAt moves the later shapes down and a forward loop would step
    // over one.
    for (INT_PTR i = shapes.GetSize() - 1; i >= 0; --i)
      if (shapes[i] == text) shapes.RemoveAt(i);
    return bytes;
  };
  for (Listing listing : {textAfter, textBefore, textInGroup}) {
    CVellaraDoc read;
    read.m_layers.Add(new CLayer);
    read.GetLayer(0)->m_strName = "Walls";
    EXPECT_EQ(ArchiveCause([&] { LoadDocument(read, store(listing)); }), CArchiveException::badIndex) << listing;
    // The layer put in before the load is still there, so the refusal came before the document let
    // go of its own layers.
    ASSERT_EQ(read.m_layers.GetSize(), 1);
    EXPECT_EQ(read.GetLayer(0)->m_strName, "Walls");
  }
}

// ---- old versions ----

// An archive of version 0 or 1 written row by row, as those versions had it.
struct OldArchive {
  SHORT version = 1;
  LONG angularUnits = 0;
  LONG choice = -1;
  // Not owned; null stands for a drawing without layers, and then the active index is written as
  // -1.
  CObArray* layers = nullptr;
  FillModel defaultFill;

  std::vector<BYTE> Bytes() const {
    CFakeRenderDocument old(version);
    return StoreBytes(
        [&](CArchive& ar) {
          ar << SHORT(0x4404) << version << BYTE(0) << LONG(2) << angularUnits;
          // Version 0 has no such row, so everything after it lies 4 bytes earlier than in version
          // 1.
          if (version >= 1) ar << choice;
          ar << LONG(1) << BYTE(0) << BYTE(0) << BYTE(0) << BYTE(0) << BYTE(1) << LONG(72) << LONG(0) << LONG(0);
          // Ten LONGs, 40 bytes: in version 1 they run from kScrollAt, 38, up to kDefaultScaleAt,
          // 78.
          for (int i = 0; i < 6 + 2 + 2; ++i) ar << LONG(0);  // scroll, page, pages, order, origin
          // The default scale index is 1, so no custom ratio follows it. The active layer is 0
          // when layers are given.
          ar << LONG(1) << BYTE(0) << BYTE(0) << LONG(layers ? 0 : -1) << BYTE(0);
          if (layers)
            layers->Serialize(ar);
          else
            ar.WriteCount(0);
          ar.WriteCount(0);
          ar.WriteCount(0);
          WritePenModel(ar, PenModel());
          WriteFillModel(ar, defaultFill);
          WriteParallelAttr(ar, ParallelAttr(FillModel::kindColor));
          WriteTextParams(ar, TextParams());
          StoreDimStandard(ar, DimStandard());
          for (int i = 0; i < 3; ++i) StoreDimFormat(ar, DimFormat());
          ar << BYTE(0) << BYTE(0);
          for (int i = 0; i < 5; ++i) ar << CString();
          ar << LONG(0);  // palette
          // The 71 standard patterns; the last one's block holds three bytes.
          for (int i = 0; i < 70; ++i) ar << LONG(0);
          // A block is its length followed by its bytes. Unlike the current form, no count stands
          // before the patterns and no gradients come after them, so the reader has to take
          // exactly 70 + 1 blocks here.
          ar << LONG(3) << BYTE('a') << BYTE('b') << BYTE('c');
          for (int i = 0; i < 256; ++i) ar << BYTE(0);
          ar << LONG(0) << LONG(0);  // printer
        },
        Attaching(&old));
  }
};

TEST(DrawingDocument, VersionOneHasAChoiceAndExactly71Patterns) {
  OldArchive old;
  old.choice = 7;  // 15 degrees
  CVellaraDoc doc;
  // Set to values the archive can't supply. The load must leave 90 patterns and the gradient as
  // they are, since this version says nothing about either.
  doc.m_nPatternCount = 90;
  doc.m_nGradientCount = 1;
  doc.m_gradients[0].m_angle = 30;
  ASSERT_TRUE(LoadDocument(doc, old.Bytes()));
  EXPECT_EQ(doc.GetVersion(), 1);
  EXPECT_EQ(doc.m_angleSnap.m_nSelected, 7);
  EXPECT_EQ(doc.m_angleSnap.m_nSteps, 24);
  EXPECT_EQ(doc.m_nPatternCount, 90);
  // Index 70 is the last of the 71 blocks. Its size of 3 shows that the reader had not lost its
  // place in the stream by then.
  EXPECT_EQ(::GlobalSize(doc.m_patterns[70].m_hBlock), 3u);
  EXPECT_EQ(doc.m_nGradientCount, 1);
  EXPECT_EQ(doc.m_gradients[0].m_angle, 30);
}

TEST(DrawingDocument, VersionZeroHasNoChoice) {
  OldArchive old;
  old.version = 0;
  CVellaraDoc doc;
  // The archive has no choice to replace this with, so the 7 steps must survive the load.
  doc.m_angleSnap.SetSteps(7);
  ASSERT_TRUE(LoadDocument(doc, old.Bytes()));
  EXPECT_EQ(doc.GetVersion(), 0);
  EXPECT_EQ(doc.m_angleSnap.m_nSteps, 7);
}

// An old drawing's fill of pattern 72 named a bitmap of its own that such files do not hold:
// it becomes the built-in fill, in shapes and in the defaults.
TEST(DrawingDocument, OldPatternNumbersBecomeTheBuiltInFill) {
  CObArray layers;
  // A CObArray holds plain pointers and deletes nothing, so a layer on the stack can be put into
  // it.
  CLayer layer;
  auto* shape = new CKVFillShape;
  shape->SetFillModelRaw(FillModel(FillModel::kindPattern, 72));
  auto* standard = new CKVFillShape;
  // Pattern 12 is one of the 71 standard ones and has to come through unchanged, next to 72, which
  // lies past them.
  standard->SetFillModelRaw(FillModel(FillModel::kindPattern, 12));
  layer.m_shapes.Add(shape);
  layer.m_shapes.Add(standard);
  layers.Add(&layer);
  OldArchive old;
  old.layers = &layers;
  old.defaultFill = FillModel(FillModel::kindPattern, 80);
  CVellaraDoc doc;
  ASSERT_TRUE(LoadDocument(doc, old.Bytes()));
  const FillModel& fill = doc.GetLayer(0)->m_shapes[0]->GetFillModel();
  EXPECT_EQ(fill.kind, FillModel::kindColor);
  // 0x1000000 is one more than the largest 24-bit RGB value, so no plain colour can be mistaken
  // for it.
  EXPECT_EQ(fill.value, 0x1000000u);
  EXPECT_EQ(doc.GetLayer(0)->m_shapes[1]->GetFillModel().kind, FillModel::kindPattern);
  EXPECT_EQ(doc.m_defaultFill.kind, FillModel::kindColor);
  EXPECT_EQ(doc.m_defaultFill.value, 0x1000000u);
}

// ---- parts of the document defaults ----

TEST(DocumentDefaults, EachPartCarriesItsFields) {
  CVellaraDoc source;
  FillEveryField(source);
  // The gradient is added ahead of the pattern, against the order of the tables, so that the check
  // of the items' order below means something.
  source.AddPackedItem(CPackedItem::kindGradient, 0);
  source.AddPackedItem(CPackedItem::kindPattern, 1);
  CVellaraDoc read;
  for (DocPart part : {&CVellaraDoc::SerializeDimEndMarks, &CVellaraDoc::SerializeDimFormats,
                       &CVellaraDoc::SerializeDrawAndPageSetup, &CVellaraDoc::SerializeFieldNames,
                       &CVellaraDoc::SerializeFillPatternsColors, &CVellaraDoc::SerializeLineSettings,
                       &CVellaraDoc::SerializeScaleAndLayerSetup, &CVellaraDoc::SerializeTextSettings}) {
    const std::vector<BYTE> bytes = StorePart(source, part);
    ASSERT_TRUE(LoadPart(read, part, bytes));
    // Storing the part again from the reading document must give the same bytes, which covers the
    // fields that aren't checked by name below.
    EXPECT_EQ(StorePart(read, part), bytes);
  }
  EXPECT_EQ(read.m_dimEndMarks[1], 2);
  EXPECT_EQ(read.m_nPagesAcross, 3);
  EXPECT_EQ(read.m_fieldNames[4], "Field 5");
  EXPECT_EQ(read.m_defaultPen.width, 3);
  EXPECT_EQ(read.m_defaultTextParams.font.lfHeight, -20);
  // The layers come without their shapes.
  ASSERT_EQ(read.GetLayerCount(), 2);
  EXPECT_EQ(read.GetLayer(0)->m_strName, "Walls");
  EXPECT_EQ(read.GetLayer(0)->m_shapes.GetSize(), 0);
  EXPECT_EQ(read.GetActiveLayer(), read.GetLayer(1));
  EXPECT_EQ(read.m_angleSnap.m_nSteps, 24);
  EXPECT_EQ(read.m_dimUnit.m_places, 3);
  // The flag is global, so it has to be off again after the layer part, or it would carry over to
  // archives written later.
  EXPECT_FALSE(g_bLayerSettingsOnly);
  // The packed items are bound to this document's slots, in their order.
  ASSERT_EQ(read.GetPackedItemCount(), 2);
  // The items must point into the tables of the reading document; a pointer into the source's
  // tables would dangle once the source is gone.
  EXPECT_EQ(read.GetPackedItem(0)->GetGradient(), &read.m_gradients[0]);
  EXPECT_EQ(read.GetPackedItem(1)->GetPattern(), &read.m_patterns[1]);
  EXPECT_EQ(read.m_nPatternCount, 2);
}

TEST(DocumentDefaults, ALaterLayerSetupIsSkipped) {
  CVellaraDoc doc;
  std::vector<BYTE> bytes = StorePart(doc, &CVellaraDoc::SerializeScaleAndLayerSetup);
  bytes[0] = 0x01;  // millimetres
  bytes[2] = 2;     // part version
  CVellaraDoc read;
  EXPECT_FALSE(LoadPart(read, &CVellaraDoc::SerializeScaleAndLayerSetup, bytes));
  // The changed units code stands ahead of the version in the stream, so the load may not apply it
  // before it has seen the version.
  EXPECT_EQ(read.m_nUnitsCode, 0x4404);
}

TEST(DocumentDefaults, AStandardOfTheOtherUnitIsIgnored) {
  CVellaraDoc metric;
  metric.m_dimStandard.SetDefaults(DimStandard::kMillimetres);
  metric.m_dimStandard.witnessGap = 1.5;
  const std::vector<BYTE> millimetres = StorePart(metric, &CVellaraDoc::SerializeDimStandard);
  CVellaraDoc english;
  // Returns true although nothing is taken over: a standard of the other unit is read and dropped,
  // not treated as a failure.
  ASSERT_TRUE(LoadPart(english, &CVellaraDoc::SerializeDimStandard, millimetres));
  EXPECT_EQ(english.m_dimStandard.standard, DimStandard::kInches);
  english.m_bEnglish = false;
  ASSERT_TRUE(LoadPart(english, &CVellaraDoc::SerializeDimStandard, millimetres));
  EXPECT_EQ(english.m_dimStandard.witnessGap, 1.5);
}

TEST(DocumentDefaults, BadCountsAndItemsAreRefusedBeforeAnythingChanges) {
  CVellaraDoc doc;
  // With both tables empty each count has a fixed place, and the offsets below can be written as
  // plain numbers.
  doc.m_nPatternCount = doc.m_nGradientCount = 0;
  doc.AddPackedItem(CPackedItem::kindPattern, 0);
  const std::vector<BYTE> bytes = StorePart(doc, &CVellaraDoc::SerializeFillPatternsColors);
  // fill 9, palette count 4, pattern count 4, gradient count 4, item count 4, kind, index
  struct Bad {
    std::size_t at;
    LONG value;
  };
  // 65536 is one more than a LOGPALETTE's 16-bit entry count can hold. The values at 25 and 29
  // damage the packed item's kind and index rather than a count.
  for (const Bad& bad : {Bad{9, 65536}, Bad{9, -1}, Bad{13, 2049}, Bad{17, -5}, Bad{25, 3}, Bad{29, 2048}}) {
    std::vector<BYTE> damaged = bytes;
    std::memcpy(damaged.data() + bad.at, &bad.value, 4);
    CVellaraDoc read;
    // A marker that differs from the fill in the stream. The fill is read first, so finding 5
    // afterwards shows that nothing is applied until the whole part has been checked.
    read.m_defaultFill = FillModel(FillModel::kindColor, 5);
    EXPECT_EQ(ArchiveCause([&] { LoadPart(read, &CVellaraDoc::SerializeFillPatternsColors, damaged); }),
              CArchiveException::badIndex)
        << bad.at;
    EXPECT_EQ(read.m_defaultFill.value, 5u);
    EXPECT_EQ(read.GetPackedItemCount(), 0);
  }
}

// A document read as an old version keeps writing its parts in the current form.
TEST(DocumentDefaults, PartsOfAnOldDrawingAreCurrent) {
  CVellaraDoc old;
  ASSERT_TRUE(LoadDocument(old, OldArchive{}.Bytes()));
  ASSERT_EQ(old.GetVersion(), 1);
  old.m_defaultPen.opacity = 100;
  CVellaraDoc read;
  ASSERT_TRUE(LoadPart(read, &CVellaraDoc::SerializeLineSettings, StorePart(old, &CVellaraDoc::SerializeLineSettings)));
  EXPECT_EQ(read.m_defaultPen.opacity, 100);
  // The current form applies to the stored part alone; the document still reports the version it
  // was read with.
  EXPECT_EQ(old.GetVersion(), 1);
}

}  // namespace
