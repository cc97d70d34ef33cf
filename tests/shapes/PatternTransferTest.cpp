// Patterns between documents: packing the items shapes use into a travelling list, bringing
// them into another document (equal patterns reused), remapping, own bitmaps both ways, and
// palette colours resolved to RGB.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "render/DIBSection.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "shapes/KVParallelLine.h"
#include "shapes/TestShapes.h"
#include "support/ExceptionCause.h"
#include "support/FakeRenderDocument.h"
#include "support/GdiTestSupport.h"

namespace {

// A top-down 32-bit section of one row of pixels (0x00RRGGBB).
HBITMAP MakeRow(const std::vector<DWORD>& pixels) {
  BITMAPINFO info{};
  const int width = static_cast<int>(pixels.size());
  // The height of -1 is what makes the section top-down, and at 32 bits a pixel each DWORD is
  // exactly one pixel, so the row needs no padding.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // When the section can't be created, nothing is written and the null handle goes back to the
  // caller.
  if (bitmap && bits)
    for (int i = 0; i < width; ++i) static_cast<DWORD*>(bits)[i] = pixels[static_cast<std::size_t>(i)];
  return bitmap;
}

// A document holding patterns of these rows, in order.
void AddPatterns(CDrawTestDocument& doc, const std::vector<std::vector<DWORD>>& rows) {
  for (const auto& row : rows) {
    // The order of the calls gives the indexes the tests rely on: the first row becomes pattern 0.
    // The section itself lives for one turn of the loop only.
    const BitmapOwner section(MakeRow(row));
    doc.AddPattern(section.bitmap);
  }
}

// Entry i holds the new number of item i, and -1 stands for none yet. Shapes that pack into one
// list have to share one map, or the second shape would not find what the first has packed.
std::vector<int> FreshMap() { return std::vector<int>(CRenderDocument::kMaxPatterns, -1); }

// The pixels of the pattern a shape's fill names in the document.
DWORD FirstPixel(CRenderDocument& doc, DWORD index) {
  CPackedItem* item = doc.GetPackedItem(static_cast<int>(index));
  // The failure value can't be mistaken for a pixel, because a real one is returned with its top
  // byte cleared.
  if (!item || !item->GetPattern()) return 0xFFFFFFFF;
  const BitmapOwner section(item->GetPattern()->CreateDIBSection());
  DIBSECTION ds;
  if (!GetDIBSection(section.bitmap, ds) || !ds.dsBm.bmBits) return 0xFFFFFFFF;
  return *static_cast<const DWORD*>(ds.dsBm.bmBits) & 0x00FFFFFF;
}

// The same field holds a colour or an item index, depending on the kind: the pen's color and the
// fill's value are both indexes when the kind is kindPattern.
std::unique_ptr<CFillPointShape> Patterned(BYTE penKind, DWORD pen, BYTE fillKind, DWORD fill) {
  auto shape = std::make_unique<CFillPointShape>(std::vector<LongPoint>{Pt(0, 0), Pt(10, 10)}, true);
  PenModel model;
  model.kind = penKind;
  model.color = pen;
  shape->SetPenModelRaw(model);
  shape->SetFillModelRaw(FillModel(fillKind, fill));
  return shape;
}

TEST(PatternTransfer, ShapesSharingAPatternPackOneEntryAndShareItsIndex) {
  CDrawTestDocument source;
  AddPatterns(source, {{0x111111}, {0x222222}});
  auto a = Patterned(PenModel::kindColor, 0x1000001, FillModel::kindPattern, 1);
  auto b = Patterned(PenModel::kindPattern, 1, FillModel::kindPattern, 0);
  int used[CRenderDocument::kMaxPatterns] = {};
  a->MarkUsedPatterns(&source, used);
  b->MarkUsedPatterns(&source, used);
  // The entries are flags rather than counts: both shapes name pattern 1, yet its entry is 1.
  EXPECT_EQ(used[0], 1);
  EXPECT_EQ(used[1], 1);
  EXPECT_EQ(used[2], 0);

  CPackedItemList list;
  std::vector<int> map = FreshMap();
  // Shape a puts source pattern 1 into the list as entry 0. Shape b's pen names the same pattern
  // and so gets 0 too, while its fill, source pattern 0, becomes entry 1.
  a->PackPatterns(&list, &source, map.data());
  b->PackPatterns(&list, &source, map.data());
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(a->GetFillModel().value, 0u);
  EXPECT_EQ(b->GetPenModel().color, 0u);
  EXPECT_EQ(b->GetFillModel().value, 1u);
  // The entry points at the source's own pattern and does not own it, so the source must outlive
  // the list.
  EXPECT_EQ(list.GetAt(0)->GetPattern(), source.GetPackedItem(1)->GetPattern());
  EXPECT_FALSE(list.GetAt(0)->IsOwned());
  // The colour pen keeps its value, since only a pattern kind makes the number an index.
  EXPECT_EQ(a->GetPenModel().color, 0x1000001u);

  // An index the source does not have ends the copy.
  auto stray = Patterned(PenModel::kindColor, 0, FillModel::kindPattern, 7);
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { stray->PackPatterns(&list, &source, map.data()); }));
}

TEST(PatternTransfer, AnEqualPatternIsReusedAndAnotherWithTheSameHashIsAdded) {
  CDrawTestDocument source, target;
  AddPatterns(source, {{0x0000FF, 0x00FF00}, {0x00FF00, 0x0000FF}});
  AddPatterns(target, {{0x777777}, {0x0000FF, 0x00FF00}});
  // Guards the premise of the test: the two rows hold the same pixels in swapped order and hash
  // alike, so a matching hash alone can't decide that two patterns are equal.
  ASSERT_EQ(HashBitmapBits(BitmapOwner(MakeRow({0x0000FF, 0x00FF00})).bitmap),
            HashBitmapBits(BitmapOwner(MakeRow({0x00FF00, 0x0000FF})).bitmap));
  auto shape = Patterned(PenModel::kindPattern, 1, FillModel::kindPattern, 0);
  CPackedItemList list;
  std::vector<int> map = FreshMap();
  // The pen is packed before the fill, so list entry 0 is the swapped row and entry 1 is the other
  // one.
  shape->PackPatterns(&list, &source, map.data());
  shape->UnpackPatterns(&target, &list);
  // The fill's pattern is the target's second one; the pen's, swapped, is new.
  EXPECT_EQ(shape->GetFillModel().value, 1u);
  EXPECT_EQ(shape->GetPenModel().color, 2u);
  EXPECT_EQ(target.GetPatternCount(), 3);
  EXPECT_EQ(target.GetPackedItemCount(), 3);
  // The swapped row begins with 0x00FF00, which tells it from the target's pattern 1 with the same
  // hash.
  EXPECT_EQ(FirstPixel(target, 2), 0x00FF00u);
  EXPECT_EQ(target.GetPatternHashes()[2], target.GetPatternHashes()[1]);

  // Unpacking the same list again adds nothing.
  auto again = Patterned(PenModel::kindPattern, 0, FillModel::kindPattern, 1);
  // These indexes are positions in the list: entry 0 is the swapped row, now the target's pattern
  // 2, and entry 1 equals pattern 1.
  again->UnpackPatterns(&target, &list);
  EXPECT_EQ(again->GetPenModel().color, 2u);
  EXPECT_EQ(again->GetFillModel().value, 1u);
  EXPECT_EQ(target.GetPatternCount(), 3);
  // An index outside the list ends the paste.
  auto stray = Patterned(PenModel::kindPattern, 5, FillModel::kindNone, 0);
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { stray->UnpackPatterns(&target, &list); }));
}

TEST(PatternTransfer, GradientsComeInOnceAndAreMatchedByValue) {
  CDrawTestDocument source, target;
  CGradientPack gradient;
  gradient.m_positions.Add(0.0);
  gradient.m_positions.Add(1.0);
  gradient.m_colors.Add(RGB(255, 0, 0));
  gradient.m_colors.Add(RGB(0, 0, 255));
  source.AddGradient(gradient);
  // A gradient is named through kindPattern as well; the item behind the index decides which of
  // the two it is.
  auto shape = Patterned(PenModel::kindColor, 0, FillModel::kindPattern, 0);
  CPackedItemList list;
  std::vector<int> map = FreshMap();
  shape->PackPatterns(&list, &source, map.data());
  shape->UnpackPatterns(&target, &list);
  EXPECT_EQ(target.GetGradientCount(), 1);
  ASSERT_NE(target.GetPackedItem(0)->GetGradient(), nullptr);
  // The gradient is compared by value, as the target holds an item of its own table and not the
  // local object.
  EXPECT_TRUE(target.GetPackedItem(0)->GetGradient()->IsEqual(gradient));
  auto second = Patterned(PenModel::kindColor, 0, FillModel::kindPattern, 0);
  // The second shape starts from list index 0 again. The gradient is already in the target, so the
  // count stays at 1 and the fill gets the existing index.
  second->UnpackPatterns(&target, &list);
  EXPECT_EQ(target.GetGradientCount(), 1);
  EXPECT_EQ(second->GetFillModel().value, 0u);
}

TEST(PatternTransfer, PaletteColoursLeaveAsRgbAndCustomPenPatternsAsBitmapsForWriting) {
  CDrawTestDocument doc;
  doc.SetPalette({RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)});
  // 72 patterns give the indexes 0 to 71, so that both sides of the limit for pens exist: 70 stays
  // a pattern, 71 can become a bitmap.
  std::vector<std::vector<DWORD>> patterns(72, std::vector<DWORD>{0x123456});
  AddPatterns(doc, patterns);
  // The low 8 bits name the entry.
  auto coloured = Patterned(PenModel::kindColor, 0x1000102, FillModel::kindColor, RGB(40, 50, 60));
  // The low byte of 0x1000102 is 2, which picks the third entry, RGB(7, 8, 9); the 0x100 above it
  // has no effect. The fill is a plain RGB value and passes through unchanged.
  coloured->ResolvePaletteColours(&doc, false);
  EXPECT_EQ(coloured->GetPenModel().color, RGB(7, 8, 9));
  EXPECT_EQ(coloured->GetFillModel().value, RGB(40, 50, 60));

  auto standard = Patterned(PenModel::kindPattern, 70, FillModel::kindPattern, 71);
  // Even with the flag set, pen pattern 70 stays, and so does fill pattern 71: the limit applies
  // to pens alone.
  standard->ResolvePaletteColours(&doc, true);
  EXPECT_EQ(standard->GetPenModel().kind, PenModel::kindPattern);
  EXPECT_EQ(standard->GetPenModel().color, 70u);
  EXPECT_EQ(standard->GetFillModel().kind, FillModel::kindPattern);
  auto custom = Patterned(PenModel::kindPattern, 71, FillModel::kindNone, 0);
  custom->ResolvePaletteColours(&doc, false);
  EXPECT_EQ(custom->GetPenModel().kind, PenModel::kindPattern);
  // The same shape is resolved twice: with false the pen keeps pattern 71, and only with true does
  // it turn into a bitmap of its own. Its index is then cleared to 0.
  custom->ResolvePaletteColours(&doc, true);
  ASSERT_EQ(custom->GetPenModel().kind, PenModel::kindBitmap);
  ASSERT_NE(custom->GetPenModel().bitmap.get(), nullptr);
  EXPECT_EQ(custom->GetPenModel().color, 0u);

  // A gradient item above the standard patterns stays what it is.
  const int gradient = doc.AddGradient(CGradientPack());
  // The index has to lie above 70, or the pen would stay a pattern because of its number and the
  // test would say nothing about gradients.
  ASSERT_GT(gradient, 70);
  auto graded = Patterned(PenModel::kindPattern, static_cast<DWORD>(gradient), FillModel::kindNone, 0);
  graded->ResolvePaletteColours(&doc, true);
  EXPECT_EQ(graded->GetPenModel().kind, PenModel::kindPattern);
}

TEST(PatternTransfer, OwnBitmapsBecomePatternsOfTheTargetAndPackedPatternsBecomeOwnBitmaps) {
  CDrawTestDocument target;
  AddPatterns(target, {{0xABCDEF}});
  auto shape = Patterned(PenModel::kindColor, 0, FillModel::kindNone, 0);
  FillModel own;
  own.SetOwnBitmap(MakeRow({0xABCDEF}));
  shape->SetFillModelRaw(own);
  PenModel pen;
  pen.SetOwnBitmap(MakeRow({0x010203}));
  shape->SetPenModelRaw(pen);
  std::vector<int> map = FreshMap();
  // The fill's bitmap equals target pattern 0 and takes that index; the pen's is new and is added
  // as pattern 1. The map, still all -1, plays no part for own bitmaps.
  shape->RemapPatterns(&target, map.data());
  EXPECT_EQ(shape->GetFillModel().kind, FillModel::kindPattern);
  EXPECT_EQ(shape->GetFillModel().value, 0u);
  // The bitmap is let go once the fill names a pattern, so the model never carries both.
  EXPECT_EQ(shape->GetFillModel().bitmap.get(), nullptr);
  EXPECT_EQ(shape->GetPenModel().color, 1u);
  EXPECT_EQ(target.GetPatternCount(), 2);

  // Kind 2 goes through the map; an old drawing's pattern number without a bitmap stays.
  map[1] = 9;
  auto mapped = Patterned(PenModel::kindPattern, 1, FillModel::kindBitmap, 44);
  // The 9 is taken over although the target has only two patterns. The map must therefore already
  // hold valid numbers when it is passed in.
  mapped->RemapPatterns(&target, map.data());
  EXPECT_EQ(mapped->GetPenModel().color, 9u);
  EXPECT_EQ(mapped->GetFillModel().kind, FillModel::kindBitmap);
  EXPECT_EQ(mapped->GetFillModel().value, 44u);

  // Applying a list: a pattern item becomes an own bitmap, a gradient item is renumbered.
  CPackedItemList list;
  CGradientPack gradient;
  // Both items are added as not owned, so the target's pattern and the local gradient must stay
  // alive as long as the list is used.
  list.Add(CPackedItem(target.GetPackedItem(0)->GetPattern(), false));
  list.Add(CPackedItem(&gradient, false));
  map[1] = 5;
  auto applied = Patterned(PenModel::kindPattern, 1, FillModel::kindPattern, 0);
  // The indexes are positions in the list: fill 0 finds the pattern item and gets a bitmap, pen 1
  // finds the gradient item and takes map[1], which is 5.
  applied->ApplyPackedPatterns(&list, map.data());
  EXPECT_EQ(applied->GetPenModel().color, 5u);
  ASSERT_EQ(applied->GetFillModel().kind, FillModel::kindBitmap);
  EXPECT_NE(applied->GetFillModel().bitmap.get(), nullptr);
}

TEST(PatternTransfer, AFullTableIsNeverWrittenPast) {
  CDrawTestDocument source, target;
  AddPatterns(source, {{0x445566}});
  // Only the count is raised and no items are added, so there is nothing to match against and the
  // new pattern needs a free slot.
  target.SetPatternCount(CRenderDocument::kMaxPatterns);
  auto shape = Patterned(PenModel::kindColor, 0, FillModel::kindPattern, 0);
  CPackedItemList list;
  std::vector<int> map = FreshMap();
  shape->PackPatterns(&list, &source, map.data());
  // The call has to fail before it adds anything: both the pattern count and the item count are
  // checked to be unchanged afterwards.
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { shape->UnpackPatterns(&target, &list); }));
  EXPECT_EQ(target.GetPatternCount(), CRenderDocument::kMaxPatterns);
  EXPECT_EQ(target.GetPackedItemCount(), 0);
  FillModel own;
  own.SetOwnBitmap(MakeRow({0x998877}));
  shape->SetFillModelRaw(own);
  // An own bitmap reaches the table by another way than a packed list, and the same limit has to
  // hold there.
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { shape->RemapPatterns(&target, map.data()); }));
  EXPECT_EQ(target.GetPatternCount(), CRenderDocument::kMaxPatterns);
}

TEST(PatternTransfer, ADoubleLinesBandFillTravelsWithItsPen) {
  CDrawTestDocument source, target;
  AddPatterns(source, {{0x101010}, {0x202020}});
  AddPatterns(target, {{0x202020}});
  ParallelAttr attr(FillModel::kindPattern);
  attr.fill.value = 1;
  CKVParallelLine line(Pt(0, 0), Pt(10, 0), attr);
  PenModel pen;
  pen.kind = PenModel::kindPattern;
  pen.color = 0;
  line.SetPenModelRaw(pen);
  CPackedItemList list;
  std::vector<int> map = FreshMap();
  // The pen goes first, so source patterns 0 and 1 become list entries 0 and 1 and the numbers
  // look unchanged here. The unpacking below is what shows that both are renumbered.
  line.PackPatterns(&list, &source, map.data());
  EXPECT_EQ(line.GetPenModel().color, 0u);
  EXPECT_EQ(line.GetParallelAttr().fill.value, 1u);
  ASSERT_EQ(list.GetCount(), 2);
  // The band's 0x202020 is already target pattern 0, and the pen's 0x101010 is added as 1, so the
  // two indexes change places.
  line.UnpackPatterns(&target, &list);
  EXPECT_EQ(line.GetParallelAttr().fill.value, 0u);
  EXPECT_EQ(line.GetPenModel().color, 1u);
  EXPECT_EQ(FirstPixel(target, 1), 0x101010u);
  int used[CRenderDocument::kMaxPatterns] = {};
  line.MarkUsedPatterns(&target, used);
  // The sum is 2 only if the pen's pattern and the band's pattern are both marked.
  EXPECT_EQ(used[0] + used[1], 2);
}

}  // namespace
