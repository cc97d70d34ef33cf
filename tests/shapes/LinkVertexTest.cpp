// Vertex links: the link record, the list's maintenance, and propagating a change of one shape
// to the shapes tied to it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dimensions/KVDimStr.h"
#include "shapes/LinkVertex.h"
#include "shapes/TestShapes.h"
#include "support/ArchiveBytes.h"
#include "support/ExceptionCause.h"
#include "support/FakeShapeView.h"

namespace {

// One row of a test's list: the group's key, the shape and its vertex. Links with equal keys form
// a group, and a negative key marks a dimension's group.
struct Link {
  LONG key;
  CKVShape* shape;
  LONG vertex;
};

// A list whose links the test owns.
struct OwnedLinks : CLinkVertexList {
  OwnedLinks(std::initializer_list<Link> links = {}) {
    for (const Link& l : links) Add(l);
  }
  // Frees the links but not the shapes. The tests declare their shapes before the list, so the
  // list goes first.
  ~OwnedLinks() override { DeleteAll(); }
  void Add(const Link& l) {
    auto* link = new CLinkVertex(l.key, l.shape, l.vertex);
    // The link is marked by hand, because the mark is what later decides whether it is copied.
    link->m_bValid = true;
    AddTail(link);
  }
  // "key:vertex" of each link, in order.
  std::vector<std::string> Summary() const {
    // The shape is left out, so links of different shapes can look alike, as in "4:1", "4:1".
    std::vector<std::string> out;
    for (POSITION p = GetHeadPosition(); p;) {
      const CLinkVertex* link = GetNext(p);
      out.push_back(std::to_string(link->m_nKey) + ":" + std::to_string(link->m_nVertex));
    }
    return out;
  }
};

using Summary = std::vector<std::string>;

// A dimension stand-in that records how it is re-attached.
struct CRecordingDimension : CPointShape {
  using CPointShape::CPointShape;
  // Only notes the call and moves no point, so a test sees exactly what the propagation asked for.
  void SnapHandleToSegment(CShapeView*, int handle, CKVShape* other, int v1, int v2) override {
    snaps.push_back({handle, other, v1, v2});
  }
  struct Snap {
    int handle;
    CKVShape* other;
    int v1, v2;
  };
  std::vector<Snap> snaps;
};

class LinkTest : public ShapeViewTest {
 protected:
  // Moves the shape's point and propagates the change, as the view does after a drag.
  void MoveAndPropagate(CPointShape& shape, int vertex, const LongPoint& to, CLinkVertexList& links) {
    // The point is set directly, so the shape's own applied count stays untouched and only moves
    // made by the propagation are counted.
    shape.points[static_cast<std::size_t>(vertex)] = to;
    shape.UpdateExtent();
    CLinkVertexContext context(&links, view.get());
    // The shape goes into the context before the links are followed. That marks it as moved
    // already, and a cycle cannot come back and move it again.
    shape.AddToArray(context);
    shape.UpdateLinks(&context);
  }

  CPointShape a{{Pt(0, 0), Pt(10, 0)}};
  CPointShape b{{Pt(20, 0), Pt(30, 0)}};
  CPointShape c{{Pt(40, 0), Pt(50, 0)}};
};

TEST_F(LinkTest, AGroupMovesEachMemberOnceAlsoThroughACycle) {
  // The three are tied at vertex 0, and b and c once more at vertex 1. Moving a brings b and c to
  // (7, 7), after which group 6 would pull them again if the context did not know both.
  OwnedLinks links{{5, &a, 0}, {5, &b, 0}, {5, &c, 0}, {6, &b, 1}, {6, &c, 1}};
  MoveAndPropagate(a, 0, Pt(7, 7), links);
  EXPECT_EQ(b.points[0], Pt(7, 7));
  EXPECT_EQ(c.points[0], Pt(7, 7));
  EXPECT_EQ(b.points[1], Pt(30, 0));  // its partner c was moved already
  EXPECT_EQ(b.applied, 1);
  EXPECT_EQ(c.applied, 1);
  // The layer is asked once for each shape moved, here b and c.
  EXPECT_EQ(view->Count("ActiveLayerContainsShape"), 2);
}

TEST_F(LinkTest, ChangesSpreadAlongChainsOfGroups) {
  // Group 1 leads from a to b and group 2 from b to c, so c is reached only because b passes the
  // change on.
  OwnedLinks links{{1, &a, 1}, {1, &b, 0}, {2, &b, 1}, {2, &c, 0}};
  MoveAndPropagate(a, 1, Pt(12, 3), links);
  EXPECT_EQ(b.points[0], Pt(12, 3));
  // Only b's vertex 0 moved, so c lands on the unchanged vertex 1 at (30, 0) and not on (12, 3).
  EXPECT_EQ(c.points[0], Pt(30, 0));  // onto b's vertex 1
  EXPECT_EQ(b.applied + c.applied, 2);
}

TEST_F(LinkTest, ALockedPartnerRefusesTheChange) {
  OwnedLinks links{{5, &a, 0}, {5, &b, 0}};
  b.SetLocked(true);
  EXPECT_TRUE(ThrowsClassLibrary<CUserException>([&] { MoveAndPropagate(a, 0, Pt(7, 7), links); }));
  // The lock is checked before the partner is touched, so b keeps its point when the exception
  // comes.
  EXPECT_EQ(b.points[0], Pt(20, 0));
  EXPECT_EQ(b.applied, 0);
}

TEST_F(LinkTest, LinksThatNameNoHandleTieNothing) {
  // Each group fails in another way: a moved shape linked at a vertex it lacks, a partner linked
  // at one it lacks, and a partner that is null. All are passed over without an exception or a
  // redraw.
  OwnedLinks links{{5, &a, 9}, {5, &b, 0}, {6, &a, 0}, {6, &c, 9}, {7, &a, 0}, {7, nullptr, 0}};
  EXPECT_NO_FATAL_FAILURE(MoveAndPropagate(a, 0, Pt(7, 7), links));
  EXPECT_EQ(b.applied + c.applied, 0);
  EXPECT_EQ(view->Count("InvalidateShape"), 0);

  // Snapping checks the same.
  b.SnapHandleTo(view.get(), 2, &a, 0);
  b.SnapHandleTo(view.get(), 0, &a, 5);
  b.SnapHandleTo(view.get(), -1, &a, 0);
  b.SnapHandleTo(view.get(), 0, nullptr, 0);
  EXPECT_EQ(b.applied, 0);
}

TEST_F(LinkTest, AMeasuredVertexReattachesItsDimensionAMovedDimensionDragsNothing) {
  CRecordingDimension dim{{Pt(0, 0), Pt(5, 5), Pt(9, 9)}};
  // The first link of a negative group is the dimension with its handle, and the next two are the
  // measured vertices. Here handle 2 measures from a's vertex 1 to b's vertex 0.
  OwnedLinks links{{-4, &dim, 2}, {-4, &a, 1}, {-4, &b, 0}};
  MoveAndPropagate(a, 1, Pt(11, 1), links);
  // The dimension is attached anew once, with the vertices in the order of the links, 1 and then
  // 0.
  ASSERT_EQ(dim.snaps.size(), 1u);
  EXPECT_EQ(dim.snaps[0].handle, 2);
  EXPECT_EQ(dim.snaps[0].other, &a);
  EXPECT_EQ(dim.snaps[0].v1, 1);
  EXPECT_EQ(dim.snaps[0].v2, 0);

  dim.snaps.clear();
  // The other direction: when the dimension itself has moved, the shapes it measures stay where
  // they are.
  CLinkVertexContext context(&links, view.get());
  dim.AddToArray(context);
  dim.UpdateLinks(&context);
  EXPECT_TRUE(dim.snaps.empty());
  EXPECT_EQ(a.applied + b.applied, 0);

  dim.SetLocked(true);
  // A locked dimension refuses a change of a measured shape just as a locked partner does, here
  // through the group's third link.
  EXPECT_TRUE(ThrowsClassLibrary<CUserException>([&] { MoveAndPropagate(b, 0, Pt(1, 1), links); }));
}

TEST_F(LinkTest, ANegativeGroupWithoutTwoMeasuredVerticesIsRefused) {
  CRecordingDimension dim{{Pt(0, 0)}};
  // The group has one measured vertex instead of two. The link of group 3 right behind it must not
  // be taken for the missing one.
  OwnedLinks links{{-4, &dim, 0}, {-4, &a, 1}, {3, &b, 0}, {3, &c, 0}};
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { MoveAndPropagate(a, 1, Pt(1, 1), links); }));
  EXPECT_TRUE(dim.snaps.empty());
}

TEST_F(LinkTest, SnappingMovesTheHandleTheLabelAndAsksTheLayer) {
  // The label is moved by as much as the centre of the shape's extent, here 15 to the left, so its
  // x range goes from 0..2 to -15..-13.
  auto* label = new CKVArea(true, nullptr);
  label->SetExtent(LongRect(Fixed(0), Fixed(0), Fixed(2), Fixed(2)));
  b.SetAreaLabel(label);
  b.SnapHandleTo(view.get(), 1, &a, 0);  // b's extent centre moves from (25, 0) to (10, 0)
  EXPECT_EQ(b.points[1], Pt(0, 0));
  EXPECT_EQ(label->GetExtent(), LongRect(Fixed(-15), Fixed(0), Fixed(-13), Fixed(2)));
  EXPECT_EQ(view->Count("ActiveLayerContainsShape"), 1);
  b.DestroyAreaLabel();

  // A shape that cannot be tracked ignores the snap and keeps its point.
  b.trackable = false;
  b.SnapHandleTo(view.get(), 0, &a, 1);
  EXPECT_EQ(b.points[0], Pt(20, 0));
}

TEST(LinkList, RemovingAShapePurgesTheGroupsItLeavesTooSmall) {
  CPointShape a, b, c, dim;
  // Without b, group 5 has one link left and ties nothing, so it goes as well. Group 6 still joins
  // a and c.
  OwnedLinks pair{{5, &a, 0}, {5, &b, 0}, {6, &a, 1}, {6, &b, 1}, {6, &c, 0}};
  EXPECT_FALSE(pair.RemoveShape(&b));
  EXPECT_EQ(pair.Summary(), (Summary{"6:1", "6:0"}));

  OwnedLinks measured{{-2, &dim, 0}, {-2, &a, 0}, {-2, &b, 0}, {4, &a, 1}, {4, &c, 1}};
  // A dimension's group needs all three links. Two are left after this, which would do for an
  // ordinary group but not here, so the whole group goes.
  measured.RemoveLinksAt(&b, 0, true);
  EXPECT_EQ(measured.Summary(), (Summary{"4:1", "4:1"}));
}

TEST(LinkList, RemoveShapeTellsWhetherAGroupItLeftHeldALockedShape) {
  CPointShape a, b, locked;
  locked.SetLocked(true);
  // The locked shape is in the group that a leaves, so the answer is true, even though that group
  // lives on with two links.
  OwnedLinks tied{{5, &locked, 0}, {5, &a, 0}, {5, &b, 0}};
  EXPECT_TRUE(tied.RemoveShape(&a));
  EXPECT_EQ(tied.Summary(), (Summary{"5:0", "5:0"}));

  // Here the locked shape is tied to b only. A group that the removed shape was not in does not
  // count, even if it shares a member with one that was.
  OwnedLinks apart{{5, &locked, 0}, {5, &b, 0}, {6, &a, 0}, {6, &b, 1}};
  EXPECT_FALSE(apart.RemoveShape(&a));
}

TEST(LinkList, FindLinkedShapeGivesTheGroupsOtherMember) {
  CPointShape a, b, c;
  // Key 0 must work like any other key and not be read as "no group".
  for (LONG key : {0, 5}) {
    SCOPED_TRACE(key);
    OwnedLinks links{{key, &a, 0}, {key, &b, 3}, {key + 1, &c, 2}, {key + 1, &b, 1}};
    CKVShape* other = nullptr;
    // The vertex -1 stands for any vertex of the shape.
    EXPECT_TRUE(links.FindLinkedShape(&a, -1, &other));
    EXPECT_EQ(other, &b);
    EXPECT_TRUE(links.FindLinkedShape(&b, 3, &other));
    EXPECT_EQ(other, &a);
    // At vertex 1 b belongs to the second group, where its partner stands before it in the list,
    // so the search has to look both ways.
    EXPECT_TRUE(links.FindLinkedShape(&b, 1, &other));
    EXPECT_EQ(other, &c);
    // Any vertex of b is allowed here, so its first link in the list decides and the answer
    // changes from c back to a.
    EXPECT_TRUE(b.FindLinks(&links, -1, other));
    EXPECT_EQ(other, &a);
    EXPECT_FALSE(links.FindLinkedShape(&c, 0, &other));
    // The place for the partner may be null when only the yes or no matters.
    EXPECT_TRUE(links.FindLinkedShape(&c, 2, nullptr));
  }
  // The group's first member at the list's end has no partner to give.
  OwnedLinks lone{{5, &a, 0}};
  CKVShape* other = nullptr;
  EXPECT_TRUE(ThrowsClassLibrary<CInvalidArgException>([&] { lone.FindLinkedShape(&a, 0, &other); }));
}

TEST(LinkList, VertexIndexesFollowInsertedDeletedAndSwappedVertices) {
  CPointShape p, q;
  OwnedLinks links{{1, &p, 0}, {1, &q, 3}, {2, &p, 2}, {2, &q, 0}, {3, &p, 3}, {3, &q, 1}, {4, &p, 5}, {4, &q, 2}};
  // Two vertices come in at index 3, so p's 3 becomes 5 and its 5 becomes 7. Its 0 and 2 lie
  // before that, and the 3 in group 1 belongs to q.
  links.ShiftVertexIndexes(&p, 3, 2);
  EXPECT_EQ(links.Summary(), (Summary{"1:0", "1:3", "2:2", "2:0", "3:5", "3:1", "4:7", "4:2"}));

  // The indexes above the removed vertex close up by one, so p's 7 in group 4 becomes 6.
  links.RemoveVertex(&p, 5, 1);  // group 3 loses p's link and goes
  EXPECT_EQ(links.Summary(), (Summary{"1:0", "1:3", "2:2", "2:0", "4:6", "4:2"}));

  // Both directions in one pass: 0 becomes 6 in group 1 and 6 becomes 0 in group 4. A link changed
  // once must not be changed back.
  links.SwapVertexIndexes(&p, 0, 6);
  EXPECT_EQ(links.Summary(), (Summary{"1:6", "1:3", "2:2", "2:0", "4:0", "4:2"}));
}

TEST(LinkList, LinksMoveToOtherShapes) {
  CPointShape p, q, first, second;
  OwnedLinks links{{1, &p, 0}, {1, &q, 0}, {2, &p, 4}, {2, &q, 1}};
  // Links below vertex 3 go to the first shape and the one at 4 to the second. The indexes are not
  // renumbered, as the last check below still finds 4.
  links.SplitShape(&p, 3, &first, &second);
  CKVShape* other = nullptr;
  EXPECT_TRUE(links.FindLinkedShape(&q, 0, &other));
  EXPECT_EQ(other, &first);
  EXPECT_TRUE(links.FindLinkedShape(&q, 1, &other));
  EXPECT_EQ(other, &second);

  // The shape called takes over the links of the one passed in, and first is left with none.
  second.ReplaceInLinks(&links, &first);
  EXPECT_FALSE(links.FindLinkedShape(&first, -1, nullptr));
  EXPECT_TRUE(links.FindLinkedShape(&second, 0, nullptr));
  EXPECT_TRUE(links.FindLinkedShape(&second, 4, nullptr));
}

TEST(LinkList, RemoveLinksAtKeepsDimensionLinksUnlessAskedAndPurges) {
  CPointShape dim, p, q;
  OwnedLinks links{{-1, &dim, 0}, {-1, &p, 2}, {-1, &q, 0}, {3, &p, 2}, {3, &q, 1}, {3, &dim, 1}};
  // Without the last argument set, the link in the negative group stays. Group 3 loses p but still
  // has two links, so it stays too.
  links.RemoveLinksAt(&p, 2, false);
  EXPECT_EQ(links.Summary(), (Summary{"-1:0", "-1:2", "-1:0", "3:1", "3:1"}));
  // Now the dimension's link goes as well, and the two that are left cannot measure anything, so
  // the group is purged.
  links.RemoveLinksAt(&p, 2, true);
  EXPECT_EQ(links.Summary(), (Summary{"3:1", "3:1"}));
}

TEST(LinkList, CollectGroupVerticesGivesTheShapesVerticesInItsGroup) {
  CPointShape p, q;
  OwnedLinks links{{-1, &p, 1}, {-1, &q, 0}, {-1, &q, 1}, {0, &p, 1}, {0, &q, 2}, {0, &p, 4}, {2, &p, 5}, {2, &q, 3}};
  CUIntArray vertices;
  // p's vertex 1 is in two groups, and the dimension's comes first in the list. The answer must
  // come from group 0, which holds p at 1 and 4; the link at 5 belongs to another group.
  links.CollectGroupVertices(vertices, &p, 1);
  ASSERT_EQ(vertices.GetSize(), 2);
  EXPECT_EQ(vertices[0], 1u);
  EXPECT_EQ(vertices[1], 4u);
  CUIntArray none;
  links.CollectGroupVertices(none, &p, 7);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST(LinkList, BoundLinksAreNotCopiedAgain) {
  CPointShape a, b;
  OwnedLinks links{{5, &a, 0}, {5, &b, 1}, {6, &a, 2}, {6, &b, 3}};
  // Binding swaps the shape pointer for the record number and clears the valid mark, for both of
  // a's links.
  links.BindShape(&a, 17);
  const CLinkVertex* bound = links.GetHead();
  EXPECT_FALSE(bound->m_bValid);
  EXPECT_EQ(bound->m_nRecord, 17);
  EXPECT_EQ(bound->m_pShape, nullptr);

  OwnedLinks copies;
  copies.AppendValidCopies(links);
  EXPECT_EQ(copies.Summary(), (Summary{"5:1", "6:3"}));
  // The second link is the first valid one, so it is the source of the first copy. The two must be
  // different objects, because each list deletes its own links.
  POSITION second = links.GetHeadPosition();
  links.GetNext(second);
  EXPECT_NE(copies.GetHead(), links.GetAt(second));
  EXPECT_EQ(copies.GetHead()->m_pShape, &b);
  EXPECT_TRUE(copies.GetHead()->m_bValid);
}

TEST(LinkList, TheContextFindsMovedShapes) {
  CPointShape a, b;
  // The context must work without a list and a view, as it is also just a record of the shapes
  // that were moved.
  CLinkVertexContext context(nullptr, nullptr);
  a.AddToArray(context);
  EXPECT_TRUE(context.Contains(&a));
  EXPECT_FALSE(context.Contains(&b));
  a.UpdateLinks(&context);  // no list: nothing to do
}

TEST(LinkVertexArchive, ALinkReloadsValidWithItsShape) {
  CKVShape shape;
  // The link is not marked valid before it is stored, so the mark found after loading comes from
  // having a shape.
  CLinkVertex link(-3, &shape, 4);
  CLinkVertex* read = nullptr;
  ASSERT_TRUE(RoundTrip([&](CArchive& ar) { ar << &link; },
                        [&](CArchive& ar) { read = static_cast<CLinkVertex*>(ar.ReadObject(RUNTIME_CLASS(CLinkVertex))); }));
  ASSERT_NE(read, nullptr);
  std::unique_ptr<CLinkVertex> owned(read);
  // Loading creates a new shape beside the link, and the link does not own it, so the test takes
  // both.
  std::unique_ptr<CKVShape> readShape(read->m_pShape);
  EXPECT_EQ(read->m_nKey, -3);
  EXPECT_EQ(read->m_nVertex, 4);
  EXPECT_TRUE(read->m_bValid);
  ASSERT_NE(read->m_pShape, nullptr);
  EXPECT_EQ(read->m_pShape->GetRuntimeClass(), RUNTIME_CLASS(CKVShape));

  // Without a shape it stays invalid.
  CLinkVertex empty(2, nullptr, 0);
  ASSERT_TRUE(RoundTrip([&](CArchive& ar) { ar << &empty; }, [&](CArchive& ar) {
    owned.reset(static_cast<CLinkVertex*>(ar.ReadObject(RUNTIME_CLASS(CLinkVertex))));
  }));
  EXPECT_FALSE(owned->m_bValid);
}

TEST(LinkVertexArchive, AnObjectThatIsNoShapeIsRefused) {
  CEdge edge;
  CLinkVertex link;
  // The stream is put together by hand in the order a link reads it: key, object, vertex. The edge
  // is stored properly with its own class, so only the check for a shape can refuse it.
  std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) {
    ar << LONG{1};
    ar.WriteObject(&edge);
    ar << LONG{0};
  });
  EXPECT_EQ(ArchiveCause([&] { LoadBytes(bytes, [&](CArchive& ar) { link.Serialize(ar); }); }),
            CArchiveException::badClass);
}

}  // namespace
