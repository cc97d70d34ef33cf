// Layers: their stored form, drawing, extents, picking and the shape list operations.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "document/DocumentTestSupport.h"
#include "document/Layer.h"
#include "geometry/Mapper.h"
#include "platform/win/PlatformUi.h"
#include "support/ExceptionCause.h"
#include "support/GdiTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

// The left operand is taken by value, so adding to kSettings extends a copy and the shared
// constant keeps its bytes.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Grayed, shown, "Wall", scale 3, grid 2.
const Bytes kSettings = {0x01, 0x00, 0x04, 'W', 'a', 'l', 'l', 0x03, 0, 0, 0, 0x02, 0, 0, 0};

// The values must match kSettings byte for byte. m_bHidden is left as the constructor set it,
// which has to be the 0 in the second byte.
void SetWall(CLayer& layer) {
  layer.m_bGrayed = true;
  layer.m_strName = "Wall";
  layer.m_nScaleIndex = 3;
  layer.m_nGridIndex = 2;
}

// Serialize is called directly, so the bytes hold the layer's contents without the class header
// that storing through a pointer puts in front.
Bytes StoreLayer(CLayer& layer) {
  return StoreBytes([&](CArchive& ar) { layer.Serialize(ar); });
}

TEST(LayerArchive, BytesInTheirOrder) {
  CLayer layer;
  SetWall(layer);
  // A value other than zero tells the reserved field from the two empty counts before it, which
  // take two bytes each.
  layer.m_nReserved = 9;
  // The settings, no shapes, no links, the reserved value.
  EXPECT_EQ(StoreLayer(layer), (kSettings + Bytes{0, 0, 0, 0, 9, 0, 0, 0}));
  // As an object: its class with schema 2, without the versionable bit.
  const Bytes object = StoreBytes([&](CArchive& ar) { ar << &layer; });
  // A new class is written as the tag FF FF, the schema as a word, the length of the name as a
  // word and then its letters: 2 + 2 + 2 + 6 = 12 bytes.
  EXPECT_EQ(Slice(object, 0, 12), (Bytes{0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00, 'C', 'L', 'a', 'y', 'e', 'r'}));

  CLayer read;
  ASSERT_TRUE(LoadBytes(StoreLayer(layer), [&](CArchive& ar) { read.Serialize(ar); }));
  EXPECT_TRUE(read.m_bGrayed);
  EXPECT_FALSE(read.m_bHidden);
  EXPECT_EQ(read.m_strName, "Wall");
  EXPECT_EQ(read.m_nScaleIndex, 3);
  EXPECT_EQ(read.m_nGridIndex, 2);
  EXPECT_EQ(read.m_nReserved, 9);
}

TEST(LayerArchive, SchemaOneHasNoLinksAndNoReservedValue) {
  // A layer of schema 1 built by hand. After the settings come only the two bytes of the shape
  // count, so a reader that went on to the links would run out of bytes.
  const Bytes bytes = Bytes{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 'C', 'L', 'a', 'y', 'e', 'r'} + kSettings + Bytes{0, 0};
  std::unique_ptr<CObject> read;
  // With nullptr no class is asked for, and the name in the bytes decides what is made. The cast
  // below relies on that name. The pointer takes over the new object.
  ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { read.reset(ar.ReadObject(nullptr)); }));
  auto* layer = static_cast<CLayer*>(read.get());
  EXPECT_EQ(layer->m_strName, "Wall");
  EXPECT_TRUE(layer->m_links.IsEmpty());
  EXPECT_EQ(layer->m_nReserved, 0);
}

TEST(LayerArchive, SettingsOnlyStopsAfterTheGridIndex) {
  CLayer layer;
  SetWall(layer);
  // Without a shape in the layer, the comparison with kSettings could not show that the shape list
  // is left out.
  layer.m_shapes.Add(new CKVShape);
  {
    const CLayerSettingsOnlyScope settingsOnly;
    EXPECT_EQ(StoreLayer(layer), kSettings);
    CLayer read;
    // The shape that is there before loading must still be there afterwards: a settings-only load
    // neither clears nor fills the list.
    read.m_shapes.Add(new CKVShape);
    ASSERT_TRUE(LoadBytes(kSettings, [&](CArchive& ar) { read.Serialize(ar); }));
    EXPECT_EQ(read.m_strName, "Wall");
    EXPECT_EQ(read.m_shapes.GetSize(), 1);
  }
  EXPECT_FALSE(g_bLayerSettingsOnly);
  // Whatever leaves the scope clears the switch.
  try {
    const CLayerSettingsOnlyScope settingsOnly;
    // Unwinding destroys settingsOnly before the handler is entered. The switch is global, so if
    // it stayed set, later stores would lose their shapes too.
    throw std::runtime_error("failed part");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(g_bLayerSettingsOnly);
}

TEST(LayerArchive, ShapesAndLinksComeBack) {
  CLayer layer;
  auto* a = new CKVShape;
  auto* b = new CKVShape;
  a->SetExtent(Rect(1, 2, 3, 4));
  layer.m_shapes.Add(a);
  layer.m_shapes.Add(b);
  // The link names a shape that the list already holds. After loading, its pointer must equal the
  // second entry of the list, so a separate copy of the shape would not do.
  layer.m_links.AddTail(new CLinkVertex(4, b, 1));
  CLayer read;
  ASSERT_TRUE(LoadBytes(StoreLayer(layer), [&](CArchive& ar) { read.Serialize(ar); }));
  ASSERT_EQ(read.m_shapes.GetSize(), 2);
  EXPECT_EQ(read.m_shapes[0]->GetExtent(), Rect(1, 2, 3, 4));
  ASSERT_EQ(read.m_links.GetCount(), 1);
  EXPECT_EQ(read.m_links.GetHead()->m_pShape, read.m_shapes[1]);
  EXPECT_EQ(read.m_links.GetHead()->m_nKey, 4);
}

TEST(LayerArchive, RefusesShapesNamedTwiceAndLinksToOtherShapes) {
  // It lives outside both blocks, so it outlasts the layer whose link points to it.
  CKVShape outsider;
  Bytes twice, foreign;
  {
    CLayer layer;
    auto* shape = new CKVShape;
    layer.m_shapes.Add(shape);
    layer.m_shapes.Add(shape);
    twice = StoreLayer(layer);
    // Both entries are the same object. One is taken out before the layer goes, so that the shape
    // is not deleted twice.
    layer.m_shapes.RemoveAt(1);
  }
  {
    CLayer layer;
    layer.m_links.AddTail(new CLinkVertex(1, &outsider, 0));
    foreign = StoreLayer(layer);
  }
  for (const Bytes& bytes : {twice, foreign}) {
    CLayer read;
    EXPECT_EQ(ArchiveCause([&] { LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }); }),
              CArchiveException::badIndex);
  }
}

// ---- drawing ----

struct DrawFixture : ::testing::Test {
  RecordingCanvas canvas{200, 200};
  CMapper mapper;
  // The context keeps the addresses of the canvas and the mapper. Members are built in the order
  // they are declared, so those two have to stand above it.
  CDrawContext dc{&canvas.dc(), &mapper, nullptr, nullptr};
  CLayer layer;
  std::vector<const CKVShape*> order;

  // Shapes added first lie in front. Each one drawn enters itself in the shared order list, which
  // therefore shows the sequence as well as the selection.
  CProbeShape* Add(const LongRect& extent) {
    auto* shape = new CProbeShape(extent);
    shape->drawOrder = &order;
    layer.m_shapes.Add(shape);
    return shape;
  }
};

TEST_F(DrawFixture, BackToFrontWhereVisible) {
  CProbeShape* front = Add(Rect(0, 0, 10, 10));
  CProbeShape* outside = Add(Rect(500, 500, 600, 600));
  CProbeShape* skipped = Add(Rect(5, 5, 20, 20));
  CProbeShape* back = Add(Rect(10, 10, 30, 30));
  EXPECT_FALSE(layer.Draw(dc, false, false, skipped));
  // Drawing runs from the last index to the first. The shape at 500 lies off the 200 x 200 canvas,
  // and the one passed as the last argument is left out.
  EXPECT_EQ(order, (std::vector<const CKVShape*>{back, front}));
  EXPECT_EQ(outside->draws, 0);
}

TEST_F(DrawFixture, HiddenDrawsNothing) {
  Add(Rect(0, 0, 10, 10));
  layer.m_bHidden = true;
  // Ignoring the grayed state does not bring a hidden layer back. The canvas must stay without a
  // single recorded call, not just without shapes.
  EXPECT_FALSE(layer.Draw(dc, true, false, nullptr));
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(canvas.record.empty());
}

TEST_F(DrawFixture, GrayedUnlessTheCallerIgnoresIt) {
  CProbeShape* shape = Add(Rect(0, 0, 10, 10));
  layer.m_bGrayed = true;
  layer.Draw(dc, false, false, nullptr);
  EXPECT_TRUE(shape->drawnGrayed);
  layer.Draw(dc, true, false, nullptr);
  EXPECT_FALSE(shape->drawnGrayed);
}

TEST_F(DrawFixture, CtrlBreakStops) {
  Add(Rect(0, 0, 10, 10));
  PlatformSetKeyDown(VK_CONTROL, true);
  PlatformSetKeyDown(VK_CANCEL, true);
  // A result of true means that the drawing was broken off, here before the first shape.
  EXPECT_TRUE(layer.Draw(dc, false, false, nullptr));
  // The key state is shared by the whole process, so the keys are released before anything else
  // draws. The second Draw then shows that a stop leaves nothing behind in the layer.
  PlatformSetKeyDown(VK_CONTROL, false);
  PlatformSetKeyDown(VK_CANCEL, false);
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(layer.Draw(dc, false, false, nullptr));
  EXPECT_EQ(order.size(), 1u);
}

// ---- extents and picking ----

TEST(Layer, Extents) {
  CLayer layer;
  LongRect extent;
  layer.GetExtent(extent, true);
  // Without shapes the right and bottom are -1 in 16.16 fixed point, less than the left and top,
  // which marks the extent as empty.
  EXPECT_EQ(extent, LongRect::FromRaw(0, 0, -0x10000, -0x10000));
  layer.m_shapes.Add(new CProbeShape(Rect(10, 10, 20, 20)));
  layer.m_shapes.Add(new CProbeShape(Rect(-5, 15, 0, 40)));
  layer.GetExtent(extent, true);
  // The union takes the smallest left and top and the largest right and bottom. The top of 10
  // shows that the 0 of an empty extent is not merged in.
  EXPECT_EQ(extent, Rect(-5, 10, 20, 40));
}

struct PickFixture : ::testing::Test {
  CLayer layer;
  CMapper mapper;
  // All shapes cover the same square, so the hit flag alone decides which of them a pick can find.
  CProbeShape* Add(bool hit) {
    auto* shape = new CProbeShape(Rect(0, 0, 10, 10), hit);
    layer.m_shapes.Add(shape);
    return shape;
  }
  CKVShape* Pick(CKVShape* startAfter) { return layer.FindShapeAt(POINT{5, 5}, &mapper, false, true, startAfter); }
};

TEST_F(PickFixture, ALoneStartingShapeIsTestedOnce) {
  CProbeShape* only = Add(true);
  // The search goes round the list and comes back to its starting shape, which is the only
  // candidate here and is returned after one test.
  EXPECT_EQ(Pick(only), only);
  EXPECT_EQ(only->hitTests, 1);
}

TEST_F(PickFixture, AForeignStartingShapeFindsNothing) {
  Add(true);
  Add(true);
  CProbeShape foreign(Rect(0, 0, 10, 10));
  // A starting shape that is not in the layer gives the search no place to begin, so the result is
  // null although both shapes would be hit.
  EXPECT_EQ(Pick(&foreign), nullptr);
}

TEST_F(PickFixture, RepeatedPicksCycleFrontToBack) {
  CProbeShape* a = Add(true);
  CProbeShape* missed = Add(false);
  CProbeShape* b = Add(true);
  CProbeShape* c = Add(true);
  EXPECT_EQ(Pick(nullptr), a);
  EXPECT_EQ(Pick(a), b);
  EXPECT_EQ(Pick(b), c);
  // After the last shape the search wraps round to the first.
  EXPECT_EQ(Pick(c), a);
  // Only the pick after a passes this shape. The first pick stops at a, and the other two start
  // behind it.
  EXPECT_EQ(missed->hitTests, 1);
  // The starting shape itself is never tested.
  a->hitTests = 0;
  missed->m_bHit = true;
  b->m_bHit = c->m_bHit = false;
  EXPECT_EQ(Pick(a), missed);
  EXPECT_EQ(a->hitTests, 0);
}

TEST(Layer, ShapeListOperations) {
  CLayer layer;
  auto* a = new CProbeShape(Rect(0, 0, 1, 1));
  auto* b = new CProbeShape(Rect(0, 0, 1, 1));
  auto* c = new CProbeShape(Rect(0, 0, 1, 1));
  for (CKVShape* s : {a, b, c}) layer.m_shapes.Add(s);
  // The only locked shape, which the second sort below is to drop.
  c->SetLocked(true);
  CProbeShape stranger(Rect(0, 0, 1, 1));

  CObList list;
  for (CKVShape* s : {static_cast<CKVShape*>(c), static_cast<CKVShape*>(&stranger), static_cast<CKVShape*>(a)})
    list.AddTail(s);
  // The order of the layer decides, not that of the list: a is last in the list but first in the
  // layer.
  EXPECT_EQ(list.GetAt(layer.FindFirstListed(list)), a);
  layer.SortByLayerOrder(list, false);
  // Sorting also removes what the layer does not hold. From c, stranger, a it leaves a, c.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetHead(), a);
  layer.SortByLayerOrder(list, true);
  // With true the locked c goes as well, and only a is left.
  EXPECT_EQ(list.GetCount(), 1);

  auto* replacement = new CProbeShape(Rect(0, 0, 1, 1));
  EXPECT_TRUE(layer.ReplaceShape(b, replacement));
  EXPECT_EQ(layer.m_shapes[1], replacement);
  EXPECT_FALSE(layer.ReplaceShape(&stranger, nullptr));
  CObList pieces;
  auto* p1 = new CProbeShape(Rect(0, 0, 1, 1));
  auto* p2 = new CProbeShape(Rect(0, 0, 1, 1));
  pieces.AddTail(p1);
  pieces.AddTail(p2);
  // The pieces take the place of a in their own order: a, replacement, c becomes p1, p2,
  // replacement, c, which is 3 - 1 + 2 = 4 shapes.
  EXPECT_TRUE(layer.ReplaceShapeWithList(a, pieces));
  ASSERT_EQ(layer.m_shapes.GetSize(), 4);
  EXPECT_EQ(layer.m_shapes[0], p1);
  EXPECT_EQ(layer.m_shapes[1], p2);
  EXPECT_EQ(layer.m_shapes[2], replacement);
  EXPECT_TRUE(layer.ContainsShape(c));
  EXPECT_FALSE(layer.ContainsShape(&stranger));
  EXPECT_EQ(layer.GetShapeCount(true), 4);
}

}  // namespace
