// The layers' spatial index against walks of every shape: a drawing of every kind on three
// layers goes through random edits of every sort (the document's services, replacing,
// grouping and ungrouping, moving group members behind their group's back, merging and
// deleting layers, reading back, dragging, every transform, pens, area labels), and after
// each one a click, the shapes near an area and a paint give what a walk of every shape gives.
//
// Seeded and reproducible. VELLARA_INDEX_SHAPES and VELLARA_INDEX_OPERATIONS set the size of
// the drawing and the number of edits (a long run: 20000 and 100000); the defaults keep the
// test quick under the sanitizers.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document/DocumentTestSupport.h"
#include "document/GroupAccess.h"
#include "document/Layer.h"
#include "document/ShapeIndexPacking.h"
#include "document/VellaraDoc.h"
#include "geometry/Mapper.h"
#include "render/DrawContext.h"
#include "shapes/Edge.h"
#include "shapes/KVGroupShape.h"
#include "shapes/KVText.h"
#include "shapes/TrackContext.h"
#include "support/EveryKindDrawing.h"
#include "support/GdiTestSupport.h"

namespace {

constexpr int kCanvas = 40;

// The walk the layer made before it had an index: every shape, front to back.
CKVShape* WalkPick(const CLayer& layer, POINT point, const CMapper* mapper, bool skipText, bool intoGroups,
                   CKVShape* startAfter) {
  const CKVShapeArray& shapes = layer.m_shapes;
  const INT_PTR count = shapes.GetSize();
  INT_PTR first = 0, tested = count;
  if (count > 1 && startAfter) {
    const int at = layer.FindShape(startAfter);
    if (at < 0) return nullptr;
    first = at + 1;
    tested = count - 1;
  }
  for (INT_PTR k = 0; k < tested; ++k) {
    CKVShape* shape = shapes[(first + k) % count];
    if (intoGroups && group_access::IsGroup(shape)) {
      if (CKVShape* member = group_access::FindMemberAt(shape, point, mapper)) return member;
      continue;
    }
    if (shape->HitTest(point, mapper) && !(skipText && shape->IsKindOf(RUNTIME_CLASS(CKVText)))) return shape;
  }
  return nullptr;
}

// And its paint: every shape, back to front, where its drawn bounds are visible.
void WalkPaint(const CLayer& layer, CDrawContext& dc, bool skipText) {
  const CKVShapeArray& shapes = layer.m_shapes;
  dc.m_bGrayed = layer.m_bGrayed;
  for (INT_PTR i = shapes.GetSize() - 1; i >= 0; --i) {
    CKVShape* shape = shapes[i];
    if (skipText && shape->IsKindOf(RUNTIME_CLASS(CKVText))) continue;
    if (dc.RectVisible(shape->GetDrawnBounds())) shape->Draw(&dc);
  }
}

int Setting(const char* name, int byDefault) {
  const char* set = std::getenv(name);
  return set ? std::atoi(set) : byDefault;
}

// The sorts of edit, each a case of Apply.
enum Edit {
  kAdd, kDelete, kReplace, kReorder, kOffset, kRotate, kResize, kMirror, kPen, kGroup, kUngroup, kMoveMember,
  kTrack, kMoveDatum, kLabel, kLend, kRestack, kEdits,  // the kinds a user's editing makes, then those that renew a layer:
  kLayers = kEdits, kReadBack
};

class IndexedDrawing {
 public:
  // The shapes stand in squares of the plane from the corners given (one at the origin by
  // default).
  explicit IndexedDrawing(int shapes = Setting("VELLARA_INDEX_SHAPES", 2400),
                          std::vector<LongPoint> corners = {LongPoint()})
      : m_random(20261217), m_corners(std::move(corners)) {
    // About one shape in each 50-unit square of every layer: stacks of a few under a point.
    m_plane = static_cast<int>(std::sqrt(shapes / 3.0 / static_cast<double>(m_corners.size())) * 50);
    for (int i = 0; i < 3; ++i) doc.AddLayer(("Layer " + std::to_string(i)).c_str());
    for (int i = 0; i < shapes; ++i) Layer(i % 3).m_shapes.Add(NewShape());
  }

  CLayer& Layer(int i) { return *doc.GetLayer(i); }
  int Any(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
  bool OneIn(int n) { return Any(n) == 0; }
  LongPoint AnyPoint() {
    const LongPoint& corner = m_corners[static_cast<std::size_t>(Any(static_cast<int>(m_corners.size())))];
    return LongPoint(corner.x + Fixed(Any(m_plane)), corner.y + Fixed(Any(m_plane)));
  }

  CKVShape* NewShape() { return MakeEveryKindShape(Any(kEveryKindCount), AnyPoint(), OneIn(2)); }

  // A shape of the layer, or null when it has none.
  CKVShape* AnyShape(CLayer& layer) {
    const INT_PTR count = layer.m_shapes.GetSize();
    return count ? static_cast<const CKVShapeArray&>(layer.m_shapes)[Any(static_cast<int>(count))] : nullptr;
  }

  // One random edit; returns its name for the failure message.
  std::string RandomEdit() {
    const int active = Any(doc.GetLayerCount());
    int kind = Any(kEdits);
    if (kind == kMoveDatum && OneIn(20)) kind = kLayers;
    else if (kind == kMoveDatum && OneIn(10)) kind = kReadBack;
    return Apply(kind, active);
  }

  std::string Apply(int kind, int active) {
    doc.SetActiveLayer(active);
    CLayer& layer = Layer(active);
    CKVShape* shape = AnyShape(layer);
    switch (shape ? kind : kAdd) {
      case kAdd: doc.AddShape(NewShape(), nullptr); return "add";
      case kDelete: doc.DeleteShape(shape); return "delete";
      case kReplace: layer.ReplaceShape(shape, NewShape()); return "replace";
      case kReorder: {
        const int at = layer.FindShape(shape);
        layer.m_shapes.RemoveAt(at);
        layer.m_shapes.InsertAt(OneIn(2) ? 0 : layer.m_shapes.GetSize(), shape);
        return "reorder";
      }
      case kOffset: shape->Offset(LongPoint(Fixed(Any(200) - 100), Fixed(Any(200) - 100))); return "offset";
      case kRotate: shape->Rotate(Fixed(Any(360)), CKVShape::pivotExtentCentre, LongPoint()); return "rotate";
      case kResize: {
        const LongRect from = shape->GetExtent();
        LongRect to = from;
        to.right = to.right + Fixed(Any(80));
        to.bottom = to.bottom + Fixed(Any(80));
        CKVShape* replacement = nullptr;
        shape->Resize(from, to, replacement);
        if (replacement && replacement != shape) layer.ReplaceShape(shape, replacement);
        return "resize";
      }
      case kMirror: {
        const LongPoint a = shape->GetExtent().CenterPoint();
        shape->Mirror(a, LongPoint(a.x + Fixed(Any(50) + 1), a.y + Fixed(Any(50))));
        shape->UpdateExtent();
        return "mirror";
      }
      case kPen: {
        PenModel pen = shape->GetPenModel();
        pen.width = static_cast<BYTE>(1 + Any(6));
        shape->SetPenModel(pen);
        return "pen";
      }
      case kGroup: return Group(layer);
      case kUngroup: {
        if (!group_access::IsGroup(shape)) return Group(layer);
        CObList members;
        static_cast<CKVGroupShape*>(shape)->ReleaseMembers(members);
        layer.ReplaceShapeWithList(shape, members);
        return "ungroup";
      }
      case kMoveMember: {
        if (!group_access::IsGroup(shape)) return "move member (no group)";
        // Behind its group's back: the group's extent stays where it was.
        std::vector<CKVShape*> members;
        group_access::GetMembers(shape, members);
        members[static_cast<std::size_t>(Any(static_cast<int>(members.size())))]->Offset(
            LongPoint(Fixed(Any(300) - 150), Fixed(Any(300) - 150)));
        return "move member";
      }
      case kTrack: return Track(shape);
      case kMoveDatum: shape->MoveDatumTo(AnyPoint()); return "move datum";
      case kLend: return Lend(active, shape);
      case kRestack: return Restack(layer, Any(4));
      case kLayers: return LayersChange();
      case kReadBack: return ReadBack(layer, active);
      default: {
        if (!shape->CanHaveArea() || shape->GetAttachedLabel() || group_access::IsGroup(shape)) return "label (none)";
        auto* label = new CKVDimStr(true, shape);
        label->m_strValue = "12.5";
        label->SetShapePoint(0, shape->GetExtent().CenterPoint());
        label->UpdateExtent();
        layer.m_shapes.InsertAt(0, label);
        shape->SetAreaLabel(label);
        shape->MoveDatumTo(AnyPoint());
        return "label";
      }
    }
  }

  std::string Group(CLayer& layer) {
    // A few shapes near one another, as a user groups them; groups in groups, but none
    // spanning much of the drawing, which every paint would draw.
    const CKVShapeArray& shapes = layer.m_shapes;
    if (shapes.GetSize() < 3) return "group (too few)";
    const LongPoint seed = AnyShape(layer)->GetExtent().CenterPoint();
    std::vector<int> near;
    for (INT_PTR i = 0; i < shapes.GetSize() && near.size() < 2u + static_cast<unsigned>(Any(3)); ++i) {
      const LongPoint c = shapes[i]->GetExtent().CenterPoint();
      if ((c.x - seed.x).Abs() < Fixed(120) && (c.y - seed.y).Abs() < Fixed(120) && shapes[i]->CountShapes() <= 6)
        near.push_back(static_cast<int>(i));
    }
    if (near.size() < 2) return "group (none near)";
    CObList members;
    for (int i : near) members.AddTail(shapes[i]);
    for (auto it = near.rbegin(); it != near.rend(); ++it) layer.m_shapes.RemoveAt(*it);
    auto* group = new CKVGroupShape(members);
    group->UpdateExtent();
    layer.m_shapes.InsertAt(near.front(), group);
    return "group";
  }

  // A few shapes brought to the front, sent to the back, or one step forward or back over
  // their neighbours, as the arrange commands move a selection.
  std::string Restack(CLayer& layer, int how) {
    CKVShapeArray& shapes = layer.m_shapes;
    const int count = static_cast<int>(shapes.GetSize());
    if (count < 2) return "restack (too few)";
    std::vector<CKVShape*> order(shapes.GetData(), shapes.GetData() + count), moved;
    std::vector<bool> chosen(static_cast<std::size_t>(count), false);
    for (int k = 1 + Any(3); k > 0; --k) chosen[static_cast<std::size_t>(Any(count))] = true;
    std::vector<CKVShape*> others;
    for (int i = 0; i < count; ++i) (chosen[static_cast<std::size_t>(i)] ? moved : others).push_back(order[static_cast<std::size_t>(i)]);
    if (how == 0) {
      moved.insert(moved.end(), others.begin(), others.end());
      order = moved;
    } else if (how == 1) {
      others.insert(others.end(), moved.begin(), moved.end());
      order = others;
    } else {
      // Each chosen shape changes places with the one in front of it (forward) or behind it.
      const int dir = how == 2 ? -1 : 1;
      for (int i = dir < 0 ? 1 : count - 2; i >= 0 && i < count && i + dir >= 0 && i + dir < count; i -= dir)
        if (chosen[static_cast<std::size_t>(i)] && !chosen[static_cast<std::size_t>(i + dir)])
          std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(i + dir)]);
    }
    std::copy(order.begin(), order.end(), shapes.GetData());
    static const char* const names[] = {"bring to front", "send to back", "forward one", "back one"};
    return names[how];
  }

  // The shape goes to another layer, which looks at it there, and comes back to its place
  // before its own layer looks again; there it moves.
  std::string Lend(int active, CKVShape* shape) {
    if (doc.GetLayerCount() < 2) return "lend (one layer)";
    CLayer& layer = Layer(active);
    CLayer& other = Layer((active + 1) % doc.GetLayerCount());
    const int at = layer.FindShape(shape);
    layer.m_shapes.RemoveAt(at);
    other.m_shapes.InsertAt(0, shape);
    std::vector<CKVShape*> near;
    other.FindShapesNear(shape->GetExtent(), near);
    other.m_shapes.RemoveAt(0);
    layer.m_shapes.InsertAt(at, shape);
    shape->Offset(LongPoint(Fixed(Any(200) - 100), Fixed(Any(200) - 100)));
    return "lend";
  }

  std::string Track(CKVShape* shape) {
    CMapper mapper;
    const int handles = shape->GetNumHandles();
    std::unique_ptr<CTrackContext> context(shape->CreateTrackContext(handles ? Any(handles) : 0, nullptr, &mapper));
    if (!context) return "track (none)";
    const LongPoint to = shape->GetExtent().CenterPoint() + LongPoint(Fixed(Any(100) - 50), Fixed(Any(100) - 50));
    shape->TrackUpdate(to.x, to.y, context.get());
    shape->TrackApply(context.get());
    return "track";
  }

  // The layer builds its index as it reads; an edit before the first answer finds it so.
  std::string ReadBack(CLayer& layer, int active) {
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { layer.Serialize(ar); });
    EXPECT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { layer.Serialize(ar); }));
    if (OneIn(2)) return "read back, then " + Apply(Any(kEdits), active);
    return "read back";
  }

  std::string LayersChange() {
    if (doc.GetLayerCount() > 1 && OneIn(2)) {
      const int indexes[] = {0, doc.GetLayerCount() - 1};
      doc.MergeLayers(2, indexes);
      return "merge layers";
    }
    if (doc.GetLayerCount() > 2) {
      doc.DeleteLayer(Any(doc.GetLayerCount()));
      return "delete layer";
    }
    doc.AddLayer("Another");
    for (int i = 0; i < 500; ++i) Layer(doc.GetLayerCount() - 1).m_shapes.Add(NewShape());
    return "add layer";
  }

  // A click and a paint of every layer, through the layers and as walks.
  void Compare(const std::string& edit, int step) {
    const double factor = 0.25 * (1 + Any(4));
    CFactorMapper mapper(factor, AnyPoint() - LongPoint(Fixed(100), Fixed(100)));
    const bool skipText = OneIn(4), intoGroups = OneIn(2);
    for (int l = 0; l < doc.GetLayerCount(); ++l) {
      CLayer& layer = Layer(l);
      const POINT point{Any(2 * kCanvas) - kCanvas / 2, Any(2 * kCanvas) - kCanvas / 2};
      CKVShape* startAfter = OneIn(3) ? AnyShape(layer) : nullptr;
      // Repeated picks cycle through the shapes under the point.
      for (int k = 0; k < 3; ++k) {
        CKVShape* expected = WalkPick(layer, point, &mapper, skipText, intoGroups, startAfter);
        CKVShape* found = layer.FindShapeAt(point, &mapper, skipText, intoGroups, startAfter);
        ASSERT_EQ(found, expected) << "pick after " << edit << " (step " << step << ", layer " << l << ")";
        if (found) ++hits;
        if (!found || group_access::IsGroup(found) || layer.FindShape(found) < 0) break;
        startAfter = found;
      }
      // What a snap or a marquee over an area looks at: every shape reaching it, front first.
      const LongPoint corner = AnyPoint();
      const LongRect area(corner.x, corner.y, corner.x + Fixed(Any(200)), corner.y + Fixed(Any(200)));
      std::vector<CKVShape*> near;
      layer.FindShapesNear(area, near);
      std::size_t next = 0;
      for (INT_PTR i = 0; i < layer.m_shapes.GetSize(); ++i) {
        CKVShape* shape = static_cast<const CKVShapeArray&>(layer.m_shapes)[i];
        const bool listed = next < near.size() && near[next] == shape;
        if (listed) ++next;
        if (BoundsMayMeet(shape->GetDrawnBounds(), area)) {
          ASSERT_TRUE(listed) << "shapes near an area after " << edit << " (step " << step << ")";
        }
      }
      ASSERT_EQ(next, near.size()) << "shapes near an area, in the layer's order";
      // An end or midpoint snap takes the first shape with an edge under the point: among
      // those near the pick square too, whatever its kind.
      const auto firstWithEdge = [&](const auto& shapes) -> const CKVShape* {
        for (const CKVShape* shape : shapes)
          if (std::unique_ptr<CEdge>(shape->FindEdgeAt(point, &mapper))) return shape;
        return nullptr;
      };
      std::vector<CKVShape*> underPoint;
      layer.FindShapesNear(PickArea(point, &mapper), underPoint);
      const CKVShapeArray& all = layer.m_shapes;
      const std::vector<const CKVShape*> every(all.GetData(), all.GetData() + all.GetSize());
      ASSERT_EQ(firstWithEdge(underPoint), firstWithEdge(every)) << "edge snap after " << edit << " (step " << step << ")";
      // The owner of a copied edge (a parallel line keeps its pen), with the vertices it joins.
      if (CKVShape* holder = AnyShape(layer); holder && holder->GetNumEdges() > 0) {
        const std::unique_ptr<CEdge> edge(holder->CreateEdge(Any(holder->GetNumEdges())));
        ASSERT_NE(edge, nullptr);
        CKVShape* owner = nullptr;
        int first = -1, second = -1;
        for (INT_PTR i = 0; i < all.GetSize() && !owner; ++i) owner = all[i]->FindMatchingEdge(edge.get(), first, second);
        int firstFound = -1, secondFound = -1;
        ASSERT_EQ(layer.FindShapeWithEdge(*edge, &firstFound, &secondFound), owner)
            << "owner of an edge after " << edit << " (step " << step << ")";
        EXPECT_EQ(firstFound, owner ? first : -1);
        EXPECT_EQ(secondFound, owner ? second : -1);
      }
      DibCanvas indexed(kCanvas, kCanvas), walked(kCanvas, kCanvas);
      CDrawContext indexedDc(&indexed.dc, &mapper, nullptr, nullptr);
      CDrawContext walkedDc(&walked.dc, &mapper, nullptr, nullptr);
      layer.Draw(indexedDc, false, skipText, nullptr);
      WalkPaint(layer, walkedDc, skipText);
      ASSERT_EQ(indexed.Snapshot(), walked.Snapshot()) << "paint after " << edit << " (step " << step << ")";
      if (indexed.Snapshot() != DibCanvas(kCanvas, kCanvas).Snapshot()) ++paintsWithShapes;
    }
  }

  CVellaraDoc doc;
  int hits = 0, paintsWithShapes = 0;  // picks that found a shape, paints that drew one

 private:
  std::mt19937 m_random;
  std::vector<LongPoint> m_corners;
  int m_plane = 0;  // drawing units each way from each corner
};

TEST(ShapeIndex, AnswersAsAWalkOfEveryShapeThroughRandomEdits) {
  IndexedDrawing drawing;
  drawing.Compare("nothing", 0);
  for (int step = 1; step <= Setting("VELLARA_INDEX_OPERATIONS", 400) && !testing::Test::HasFatalFailure(); ++step) {
    const std::string edit = drawing.RandomEdit();
    drawing.Compare(edit, step);
  }
  // The answers above came mostly from indexes that followed the edits in place.
  std::uint64_t builds = 0, updates = 0;
  for (int l = 0; l < drawing.doc.GetLayerCount(); ++l) {
    builds += drawing.Layer(l).GetIndexBuilds();
    updates += drawing.Layer(l).GetIndexUpdates();
  }
  EXPECT_GT(updates, 4 * builds);
}

// Large layers pack their trees in parts of the plane side by side, each on a thread: the
// parts hold every shape once, follow the edits and answer as one tree (here from a few
// shapes on, so that every layer is parted).
TEST(ShapeIndex, AnswersAsAWalkWhenPackedInParts) {
  struct Packing {
    Packing() { SetShapeIndexPacking(64, 4); }
    ~Packing() { SetShapeIndexPacking(100000, 0); }
  } packing;
  IndexedDrawing drawing;
  drawing.Compare("nothing", 0);
  for (int step = 1; step <= Setting("VELLARA_INDEX_OPERATIONS", 400) / 2 && !testing::Test::HasFatalFailure(); ++step)
    drawing.Compare(drawing.RandomEdit(), step);
}

// The arrange commands move a few shapes of a large layer to the front, to the back or one
// step: the index moves those alone, again and again, however far they go.
TEST(ShapeIndex, FollowsRestackingOfALargeLayerInPlace) {
  IndexedDrawing drawing(3 * 6000);
  drawing.Compare("nothing", 0);
  const std::uint64_t builds = drawing.Layer(0).GetIndexBuilds();
  for (int step = 1; step <= 16 && !testing::Test::HasFatalFailure(); ++step) {
    const std::string done = drawing.Restack(drawing.Layer(0), step % 4);
    drawing.Compare(done, step);
    EXPECT_EQ(drawing.Layer(0).GetIndexBuilds(), builds) << done << " (step " << step << ")";
  }
}

// Shapes near the ends of the coordinates a drawing can hold, across the whole plane: the
// index packs, follows edits and answers there as near the origin, in one tree and in parts.
TEST(ShapeIndex, AnswersAsAWalkNearTheEndsOfThePlane) {
  const Fixed far(30000);
  const std::vector<LongPoint> corners = {LongPoint(-far, -far), LongPoint(far, -far), LongPoint(-far, far),
                                          LongPoint(far, far), LongPoint(Fixed(-1000), Fixed(20000))};
  for (const std::size_t parts : {std::size_t{0}, std::size_t{4}}) {
    struct Packing {
      explicit Packing(std::size_t parts) { SetShapeIndexPacking(parts ? 64 : 100000, parts); }
      ~Packing() { SetShapeIndexPacking(100000, 0); }
    } packing(parts);
    IndexedDrawing drawing(1200, corners);
    drawing.Compare("nothing", 0);
    for (int step = 1; step <= 150 && !testing::Test::HasFatalFailure(); ++step)
      drawing.Compare(drawing.RandomEdit(), step);
    // The answers were shapes, not empty paper alone.
    EXPECT_GT(drawing.hits, 20) << parts << " parts";
    EXPECT_GT(drawing.paintsWithShapes, 100) << parts << " parts";
  }
}

// A layer that is read builds its index as the shapes come (in runs packed on threads for a
// large one): the first answer after it builds nothing, and an edit before that answer is
// followed as after any build.
TEST(ShapeIndex, ReadingBuildsTheIndexThatEditsThenFollow) {
  for (const std::size_t parts : {std::size_t{0}, std::size_t{4}}) {
    struct Packing {
      explicit Packing(std::size_t parts) { SetShapeIndexPacking(parts ? 64 : 100000, parts); }
      ~Packing() { SetShapeIndexPacking(100000, 0); }
    } packing(parts);
    IndexedDrawing drawing(900);
    for (int kind = 0; kind < kEdits && !testing::Test::HasFatalFailure(); ++kind) {
      const int active = kind % 3;
      CLayer& layer = drawing.Layer(active);
      const std::uint64_t builds = layer.GetIndexBuilds();
      const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { layer.Serialize(ar); });
      ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { layer.Serialize(ar); }));
      const std::string done = "read back, then " + drawing.Apply(kind, active);
      drawing.Compare(done, kind);
      EXPECT_EQ(layer.GetIndexBuilds(), builds + 1) << done << ", " << parts << " parts";
    }
  }
}

// Every edit a user makes is followed in place: no new build of the index, and the same
// answers as a walk.
TEST(ShapeIndex, FollowsEachEditInPlace) {
  const struct {
    int kind;
    const char* name;
  } edits[] = {{kAdd, "add"},       {kDelete, "delete"}, {kReplace, "replace"}, {kReorder, "reorder"},
               {kOffset, "offset"}, {kRotate, "rotate"}, {kResize, "resize"},   {kMirror, "mirror"},
               {kPen, "pen"},       {kGroup, "group"},   {kUngroup, "ungroup"}, {kMoveMember, "move member"},
               {kTrack, "track"},   {kMoveDatum, "datum"}, {kLabel, "label"},   {kLend, "lend"},
               {kRestack, "restack"}};
  IndexedDrawing drawing(600);
  drawing.Compare("nothing", 0);
  for (const auto& edit : edits) {
    for (int repeat = 0; repeat < 8; ++repeat) {
      std::vector<std::uint64_t> builds;
      for (int l = 0; l < drawing.doc.GetLayerCount(); ++l) builds.push_back(drawing.Layer(l).GetIndexBuilds());
      const std::string done = drawing.Apply(edit.kind, repeat % 3);
      drawing.Compare(done, repeat);
      if (testing::Test::HasFatalFailure()) return;
      for (int l = 0; l < drawing.doc.GetLayerCount(); ++l)
        EXPECT_EQ(drawing.Layer(l).GetIndexBuilds(), builds[static_cast<std::size_t>(l)]) << edit.name << " on layer " << l;
    }
  }
}

}  // namespace
