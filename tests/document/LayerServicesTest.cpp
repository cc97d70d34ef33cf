// The document's services on its layers and reports: adding shapes, switching, deleting,
// merging and moving layers with the views told, the visible layers, the drawing's extent
// and the report list.

#include <gtest/gtest.h>

#include <vector>

#include "document/DocumentTestSupport.h"
#include "document/Hints.h"
#include "document/Layer.h"
#include "document/RenamePrompt.h"
#include "reports/KVReport.h"
#include "document/VellaraDoc.h"
#include "platform/afx/PlatformAfx.h"
#include "resources/DocumentIds.h"

namespace {

LongRect Units(int l, int t, int r, int b) { return LongRect(Fixed(l), Fixed(t), Fixed(r), Fixed(b)); }

// A document with named layers, the hints it sends from the start of the test.
class LayerServicesTest : public ::testing::Test {
 protected:
  // The active index is written straight into the field, which sends no hint and shows no hidden
  // layer. The start of the log is taken last, so a test sees only what it causes itself. Without
  // layers the index to pass is -1.
  void MakeLayers(std::initializer_list<const char*> names, int active) {
    for (const char* name : names) {
      auto* layer = new CLayer;
      layer->m_strName = name;
      doc.m_layers.Add(layer);
    }
    doc.m_nActiveLayer = active;
    first = PlatformDocumentHints().size();
  }
  // The log is shared by all documents, hence the filter. The sender is checked on each record
  // from the start mark on, as these services are to reach all views. Tests move the mark forward
  // to look at one step alone.
  std::vector<LPARAM> Hints() const {
    std::vector<LPARAM> hints;
    const auto& all = PlatformDocumentHints();
    for (std::size_t i = first; i < all.size(); ++i) {
      if (all[i].document == &doc) hints.push_back(all[i].hint);
      EXPECT_EQ(all[i].sender, nullptr);
    }
    return hints;
  }
  // Looks at the end of the whole log, whatever the start mark or the document, so at least one
  // hint must have been sent.
  const PlatformHintRecord& LastHint() const { return PlatformDocumentHints().back(); }
  // Adds at the end of the array, which is the back of the drawing, as index 0 is frontmost. It
  // bypasses the document, so no hint is sent.
  CKVShape* AddProbe(int layer, const LongRect& extent) {
    auto* shape = new CProbeShape(extent);
    doc.GetLayer(layer)->m_shapes.Add(shape);
    return shape;
  }
  std::vector<CString> Names() const {
    std::vector<CString> names;
    for (int i = 0; i < doc.GetLayerCount(); ++i) names.push_back(doc.GetLayer(i)->m_strName);
    return names;
  }
  CVellaraDoc doc;
  std::size_t first = 0;
};

// Without a shape to replace, each shape is put at index 0 in turn. The list a, b, c therefore
// ends up as c, b, a, followed by the shape added before and the oldest one. The views get a
// single hint for the whole list, carrying the list itself.
TEST_F(LayerServicesTest, ShapesGoFrontmostAndAListArrivesInReverse) {
  MakeLayers({"Layer-1"}, 0);
  CKVShape* old = AddProbe(0, Units(0, 0, 1, 1));
  auto* added = new CProbeShape(Units(0, 0, 2, 2));
  doc.AddShape(added, nullptr);
  EXPECT_EQ(doc.GetLayer(0)->FindShape(added), 0);

  CObList list;
  std::vector<CKVShape*> abc;
  for (int i = 0; i < 3; ++i) {
    abc.push_back(new CProbeShape(Units(i, i, i + 1, i + 1)));
    list.AddTail(abc.back());
  }
  first = PlatformDocumentHints().size();
  doc.AddShapes(list, nullptr);
  const CKVShapeArray& shapes = doc.GetLayer(0)->m_shapes;
  ASSERT_EQ(shapes.GetSize(), 5);
  EXPECT_EQ(shapes[0], abc[2]);
  EXPECT_EQ(shapes[1], abc[1]);
  EXPECT_EQ(shapes[2], abc[0]);
  EXPECT_EQ(shapes[4], old);
  EXPECT_EQ(Hints(), (std::vector<LPARAM>{HINT_SHAPE_LIST}));
  EXPECT_EQ(LastHint().object, &list);
  EXPECT_EQ(doc.GetActiveLayerShapeCount(false), 5);

  doc.OffsetAllShapes(LongPoint{Fixed(10), Fixed(0)});
  EXPECT_EQ(old->GetExtent().left, Fixed(10));
}

// A probe that notes when it is deleted.
class CDeletionProbe : public CProbeShape {
 public:
  // The flag is held by reference and written by the destructor, so it has to outlive the probe.
  CDeletionProbe(const LongRect& extent, bool& deleted) : CProbeShape(extent), m_deleted(deleted) {}
  ~CDeletionProbe() override { m_deleted = true; }

 private:
  bool& m_deleted;
};

// With a shape to replace, the new ones go in at its index, here 1, and the neighbours keep their
// order. A list keeps its own order in this case, a before b, unlike the reversed order it gets
// when added at the front.
TEST_F(LayerServicesTest, AReplacedShapeGivesItsPlaceToTheNewShapeOrList) {
  MakeLayers({"Layer-1"}, 0);
  CKVShape* front = AddProbe(0, Units(0, 0, 1, 1));
  bool oldDeleted = false;
  auto* old = new CDeletionProbe(Units(0, 0, 2, 2), oldDeleted);
  doc.GetLayer(0)->m_shapes.Add(old);
  CKVShape* back = AddProbe(0, Units(0, 0, 3, 3));
  first = PlatformDocumentHints().size();

  auto* replacement = new CProbeShape(Units(0, 0, 4, 4));
  doc.AddShape(replacement, old);
  EXPECT_TRUE(oldDeleted);
  const CKVShapeArray& shapes = doc.GetLayer(0)->m_shapes;
  ASSERT_EQ(shapes.GetSize(), 3);
  EXPECT_EQ(shapes[0], front);
  EXPECT_EQ(shapes[1], replacement);
  EXPECT_EQ(shapes[2], back);
  // The views hear of the old shape first, to invalidate where it was.
  const auto& all = PlatformDocumentHints();
  ASSERT_EQ(Hints(), (std::vector<LPARAM>{HINT_SHAPE, HINT_SHAPE}));
  // The old shape has been deleted by now; the log's pointer serves for comparing addresses and
  // must not be followed.
  EXPECT_EQ(all[first].object, static_cast<CObject*>(old));
  EXPECT_EQ(all[first + 1].object, replacement);
  EXPECT_TRUE(doc.IsModified());

  CObList list;
  CKVShape* a = new CProbeShape(Units(0, 0, 5, 5));
  CKVShape* b = new CProbeShape(Units(0, 0, 6, 6));
  list.AddTail(a);
  list.AddTail(b);
  first = all.size();
  doc.AddShapes(list, replacement);
  ASSERT_EQ(shapes.GetSize(), 4);
  EXPECT_EQ(shapes[0], front);
  EXPECT_EQ(shapes[1], a);
  EXPECT_EQ(shapes[2], b);
  EXPECT_EQ(shapes[3], back);
  ASSERT_EQ(Hints(), (std::vector<LPARAM>{HINT_SHAPE, HINT_SHAPE_LIST}));
  EXPECT_EQ(all[first].object, replacement);
  EXPECT_EQ(all[first + 1].object, &list);
}

// Choosing the layer that is already active returns false and sends nothing. A hidden layer loses
// its hidden flag on becoming active, and the document remembers that this is temporary; on
// leaving, the layer is hidden again and the mark cleared.
TEST_F(LayerServicesTest, SwitchingLayersShowsAHiddenOneOnlyWhileActive) {
  MakeLayers({"A", "B", "C"}, 0);
  EXPECT_FALSE(doc.SetActiveLayer(0));
  EXPECT_TRUE(Hints().empty());

  doc.GetLayer(1)->m_bHidden = true;
  doc.GetLayer(1)->m_nScaleIndex = 14;
  EXPECT_TRUE(doc.SetActiveLayer(1));
  EXPECT_EQ(doc.m_dimUnit.m_scaleIndex, 14);  // the formatter follows the active layer
  EXPECT_FALSE(doc.GetLayer(1)->m_bHidden);
  EXPECT_TRUE(doc.m_bActiveLayerShownTemporarily);
  EXPECT_EQ(LastHint().object, doc.GetLayer(1));
  EXPECT_TRUE(doc.SetActiveLayer(2));
  EXPECT_TRUE(doc.GetLayer(1)->m_bHidden);
  EXPECT_FALSE(doc.m_bActiveLayerShownTemporarily);
  EXPECT_EQ(Hints(), (std::vector<LPARAM>{HINT_ACTIVE_LAYER, HINT_ACTIVE_LAYER}));
  EXPECT_TRUE(doc.IsModified());
}

// Editing is ended before anything else is announced. The active layer is announced only when it
// is a different one: deleting A below it moves the index from 1 to 0, but B stays active and no
// second hint follows. After the last layer the index is -1 and the hint carries null.
TEST_F(LayerServicesTest, DeletingLayersKeepsTheActiveOneOrTakesItsNeighbour) {
  MakeLayers({"A", "B", "C"}, 2);
  doc.DeleteLayer(2);  // the active last layer
  EXPECT_EQ(doc.m_nActiveLayer, 1);
  EXPECT_EQ(Hints(), (std::vector<LPARAM>{HINT_END_EDITING, HINT_ACTIVE_LAYER}));
  EXPECT_EQ(LastHint().object, doc.GetLayer(1));

  first = PlatformDocumentHints().size();
  doc.DeleteLayer(0);  // below the active one
  EXPECT_EQ(doc.m_nActiveLayer, 0);
  EXPECT_STREQ(doc.GetActiveLayer()->m_strName, "B");
  EXPECT_EQ(Hints(), (std::vector<LPARAM>{HINT_END_EDITING}));

  first = PlatformDocumentHints().size();
  doc.DeleteLayer(0);  // the last one
  EXPECT_EQ(doc.m_nActiveLayer, -1);
  EXPECT_EQ(LastHint().object, nullptr);
}

// The temporary mark belongs to the active layer, not to an index. Deleting B puts C at the same
// index 1, and the mark must not pass to it. When C goes, hidden A takes over, is shown and sets
// the mark anew.
TEST_F(LayerServicesTest, DeletingATemporarilyShownLayerForgetsItUnlessTheNextIsHidden) {
  MakeLayers({"A", "B", "C"}, 0);
  doc.GetLayer(1)->m_bHidden = true;
  doc.SetActiveLayer(1);
  doc.DeleteLayer(1);  // C, visible, becomes active
  EXPECT_FALSE(doc.m_bActiveLayerShownTemporarily);
  doc.GetLayer(0)->m_bHidden = true;
  doc.DeleteLayer(1);  // A, hidden, is shown for the while
  EXPECT_FALSE(doc.GetLayer(0)->m_bHidden);
  EXPECT_TRUE(doc.m_bActiveLayerShownTemporarily);
}

// The merged layer stays at the lowest index given, 1, with its own shapes in front. Layer 4 comes
// next and layer 3 last, while the shapes within a layer keep their order. The active layer was
// among those merged, so the active index goes from 3 to 1.
TEST_F(LayerServicesTest, MergingPutsTheOtherLayersShapesBehindInReverseLayerOrder) {
  MakeLayers({"L0", "L1", "L2", "L3", "L4"}, 3);
  CKVShape* own = AddProbe(1, Units(0, 0, 1, 1));
  CKVShape* three = AddProbe(3, Units(0, 0, 3, 3));
  CKVShape* four1 = AddProbe(4, Units(0, 0, 4, 4));
  CKVShape* four2 = AddProbe(4, Units(0, 0, 5, 5));
  const int indexes[] = {1, 3, 4};
  doc.MergeLayers(3, indexes);
  EXPECT_EQ(Names(), (std::vector<CString>{"L0", "Merged Layer-2", "L2"}));
  EXPECT_EQ(doc.m_nActiveLayer, 1);
  const CKVShapeArray& shapes = doc.GetLayer(1)->m_shapes;
  ASSERT_EQ(shapes.GetSize(), 4);
  EXPECT_EQ(shapes[0], own);
  EXPECT_EQ(shapes[1], four1);
  EXPECT_EQ(shapes[2], four2);
  EXPECT_EQ(shapes[3], three);
  EXPECT_EQ(LastHint().hint, HINT_ACTIVE_LAYER);
  EXPECT_EQ(LastHint().object, doc.GetLayer(1));
}

TEST_F(LayerServicesTest, MovedLayersTakeTheActiveIndexWithThem) {
  MakeLayers({"A", "B", "C", "D", "E"}, 1);
  CArray<int, int> indexes;
  indexes.Add(0);
  indexes.Add(3);
  // The target is a gap counted before the layers are taken out, so 5 is past the end of five
  // layers. The moved ones keep their order, and the caller's array is rewritten to their new
  // places, 3 and 4.
  doc.MoveLayers(indexes, 5);
  EXPECT_EQ(Names(), (std::vector<CString>{"B", "C", "E", "A", "D"}));
  EXPECT_EQ(indexes[0], 3);
  EXPECT_EQ(indexes[1], 4);
  EXPECT_EQ(doc.m_nActiveLayer, 0);
  EXPECT_EQ(LastHint().object, doc.GetLayer(0));

  struct Case {
    int from, to, active;
  };
  // Active at 2 each time: moved itself, passed from below, from above, and not passed.
  for (const Case& c : {Case{2, 4, 4}, Case{0, 3, 1}, Case{4, 1, 3}, Case{3, 4, 2}}) {
    doc.m_nActiveLayer = 2;
    first = PlatformDocumentHints().size();
    // Here the target is the index the layer has afterwards. Moving 0 to 3 shifts the layers
    // between down by one, so active 2 becomes 1; moving 4 to 1 shifts them up, to 3. A hint goes
    // out only if the active index changed.
    doc.MoveLayer(c.from, c.to);
    EXPECT_EQ(doc.m_nActiveLayer, c.active) << c.from << "->" << c.to;
    EXPECT_EQ(Hints().size(), c.active == 2 ? 0u : 1u) << c.from << "->" << c.to;
  }
}

// The first and last visible layer fall back on the active one only while it is marked as shown
// temporarily. Layer 0 is active but was never marked, so the first search gives -1; switching to
// layer 2 sets the mark. The count has no such fallback and stays 0.
TEST_F(LayerServicesTest, VisibleLayersAndTheActiveOneShownForTheWhile) {
  MakeLayers({"A", "B", "C"}, 0);
  EXPECT_EQ(doc.GetFirstVisibleLayer(), 0);
  EXPECT_EQ(doc.GetLastVisibleLayer(), 2);
  doc.GetLayer(0)->m_bHidden = true;
  doc.GetLayer(2)->m_bHidden = true;
  EXPECT_EQ(doc.GetFirstVisibleLayer(), 1);
  EXPECT_EQ(doc.GetLastVisibleLayer(), 1);
  EXPECT_EQ(doc.CountVisibleLayers(), 1);
  doc.GetLayer(1)->m_bHidden = true;
  EXPECT_EQ(doc.GetFirstVisibleLayer(), -1);
  doc.SetActiveLayer(2);
  doc.GetLayer(2)->m_bHidden = true;  // with every layer hidden the one shown for the while counts
  EXPECT_EQ(doc.GetLastVisibleLayer(), 2);
  EXPECT_EQ(doc.CountVisibleLayers(), 0);
  // Layer names are compared with regard to case.
  EXPECT_TRUE(doc.IsLayerNameFree("a"));
  EXPECT_FALSE(doc.IsLayerNameFree("A"));
}

TEST_F(LayerServicesTest, DrawingExtentIgnoresEmptyLayers) {
  MakeLayers({"Layer-1"}, 0);
  const LongRect empty = doc.GetDrawingExtent(true);
  // An empty drawing gives an inside-out rectangle, its left and top at the largest value and its
  // right and bottom at the negative of it. Check for that before using the extent as a size.
  EXPECT_EQ(empty.left.Raw(), 0x7FFFFFFF);
  EXPECT_EQ(empty.top.Raw(), 0x7FFFFFFF);
  EXPECT_EQ(empty.right.Raw(), static_cast<int>(0x80000001));
  EXPECT_EQ(empty.bottom.Raw(), static_cast<int>(0x80000001));

  auto* second = new CLayer;
  second->m_bHidden = true;
  doc.m_layers.Add(second);
  AddProbe(1, Units(5, 6, 7, 8));
  // The extent is exactly that of the one shape: the empty layer adds nothing, and the hidden
  // layer counts with true passed.
  EXPECT_EQ(doc.GetDrawingExtent(true), Units(5, 6, 7, 8));
}

// Three pages across make 1674 points, which allow a zoom exponent of 4 at most, so 5 is lowered.
// The zoom hint comes before the document hint, so views redraw with a valid zoom.
TEST_F(LayerServicesTest, DocumentChangedTellsTheViewsAndLowersTheZoom) {
  MakeLayers({"A"}, 0);
  doc.m_pageSize = {558, 805};
  doc.m_nPagesAcross = 3;
  doc.m_nPagesDown = 1;
  doc.m_nZoomExponent = 5;
  doc.DocumentChanged();
  EXPECT_EQ(Hints(), (std::vector<LPARAM>{HINT_ZOOM, HINT_DOCUMENT}));
  EXPECT_EQ(doc.m_nZoomExponent, 4);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(LayerServicesTest, ReportsAreFoundByNameAndLinkAndLeftToTheCallerWhenRemoved) {
  MakeLayers({}, -1);
  auto* plan = new CKVReport;
  plan->m_strName = "Plan";
  plan->m_nLinkId = 7;
  auto* list = new CKVReport;
  list->m_strName = "List";
  list->m_nLinkId = 9;
  doc.m_reports.Add(plan);
  doc.m_reports.Add(list);
  EXPECT_FALSE(doc.IsReportNameFree("List"));
  EXPECT_TRUE(doc.IsReportNameFree("list"));
  EXPECT_EQ(doc.FindReportByLinkId(9), list);
  EXPECT_EQ(doc.FindReportByLinkId(8), nullptr);
  // Takes the report out of the list without deleting it. The hint still carries the pointer, and
  // the caller has to delete the report, as the test does at its end.
  doc.RemoveReport(0);
  EXPECT_EQ(Hints(), (std::vector<LPARAM>{HINT_REPORT_REMOVED}));
  EXPECT_EQ(LastHint().object, plan);
  EXPECT_EQ(doc.m_reports.GetSize(), 1);
  delete plan;
}

// Answers the rename prompt as told and notes what it was asked.
class ScriptedRename : public IRenamePrompt {
 public:
  // Installs itself as the prompt and takes itself out when destroyed, so only one may exist at a
  // time. A null answer, or none left, stands for Cancel; a null is not used up, so each later
  // question is cancelled as well.
  explicit ScriptedRename(std::vector<const char*> answers) : m_answers(std::move(answers)) { SetRenamePrompt(this); }
  ~ScriptedRename() override { SetRenamePrompt(nullptr); }
  bool AskName(UINT labelId, CString& name) override {
    labels.push_back(labelId);
    asked.push_back(name);
    if (m_answers.empty() || !m_answers.front()) return false;
    name = m_answers.front();
    m_answers.erase(m_answers.begin());
    return true;
  }
  std::vector<UINT> labels;
  std::vector<CString> asked;

 private:
  std::vector<const char*> m_answers;
};

TEST_F(LayerServicesTest, NewLayersTakeTheFirstFreeNumberOrAskForAnotherName) {
  MakeLayers({"Layer-1", "Layer-3"}, 0);
  doc.m_nDefaultScaleIndex = 9;
  CLayer* made = doc.AddLayer(nullptr);
  ASSERT_NE(made, nullptr);
  // The gap at 2 is not filled: with Layer-1 and Layer-3 present the new layer becomes Layer-4.
  EXPECT_STREQ(made->m_strName, "Layer-4");
  EXPECT_EQ(made->m_nGridIndex, 3);
  EXPECT_EQ(made->m_nScaleIndex, 9);
  EXPECT_EQ(doc.m_nActiveLayer, 2);
  EXPECT_EQ(Hints(), (std::vector<LPARAM>{HINT_ACTIVE_LAYER}));
  EXPECT_EQ(LastHint().object, made);

  {
    ScriptedRename rename({nullptr});
    // Cancelling the prompt gives up the whole addition: null comes back and no layer is added.
    EXPECT_EQ(doc.AddLayer("Layer-1"), nullptr);
    EXPECT_EQ(rename.labels, (std::vector<UINT>{IDS_LAYER_LABEL}));
    EXPECT_EQ(doc.GetLayerCount(), 3);
  }
  ScriptedRename rename({"Layer-3", "Walls"});
  made = doc.AddLayer("Layer-1");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->m_strName, "Walls");
  // A taken name leads to the next question, which starts from the name just refused, until one is
  // free.
  EXPECT_EQ(rename.asked, (std::vector<CString>{"Layer-1", "Layer-3"}));
}

TEST_F(LayerServicesTest, NewReportsAreNumberedOrRenamed) {
  MakeLayers({}, -1);
  // This local hides the fixture's start mark of the same name; Hints() still uses the mark.
  CKVReport* first = doc.AddReport(nullptr);
  EXPECT_STREQ(first->m_strName, "Untitled Report-1");
  EXPECT_EQ(first->m_rows.GetSize(), CKVReport::kNewRows);
  ScriptedRename rename({nullptr});
  EXPECT_EQ(doc.AddReport("Untitled Report-1"), nullptr);
  EXPECT_EQ(rename.labels, (std::vector<UINT>{IDS_REPORT_LABEL}));
  EXPECT_EQ(doc.m_reports.GetSize(), 1);
  // Adding a report sends no hint, in contrast to adding a layer.
  EXPECT_TRUE(Hints().empty());
}

}  // namespace
