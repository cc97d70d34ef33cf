// Whole-document undo: steps recorded before changes, Undo and Redo stepping through them,
// the values a restore keeps, the snapshot's bytes and the memory budget of the lists.

#include <gtest/gtest.h>

#include <vector>

#include "document/Hints.h"
#include "document/Layer.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "resources/PlatformIds.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"

namespace {

// Records undo steps in a view, steps back and forth through them, and reads the result from the
// shapes of the active layer. A step is a snapshot of the whole document plus the selection, taken
// before the change it belongs to. Restoring one builds the shapes anew, so pointers from before
// an undo are no longer valid and the tests compare positions instead. The position in the list
// tells how many steps lie behind the present state.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class ViewUndoTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(800, 600);
  }
  // The budget is set through a free function, not on the view, so a small value left behind would
  // carry over into the next test.
  void TearDown() override {
    SetUndoMemoryBudget(0);
    ViewTest::TearDown();
  }
  // Makes a 20 by 20 rectangle but does not add it; the caller does, with or without a step.
  CKVShape* Box(double x) {
    return PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(x, 10), Pt(x + 20, 10), Pt(x + 20, 30), Pt(x, 30)});
  }
  // A change as a command makes it: its step first, then the shape added.
  void AddWithStep(double x) {
    view->SaveUndo(505);
    doc->AddShape(Box(x), nullptr);
  }
  // Left edges in whole units, in layer order. New shapes go to the front, so the latest addition
  // is listed first: adding 100 and then 200 gives 200, 100.
  std::vector<int> Lefts() {
    std::vector<int> lefts;
    const CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
    for (INT_PTR i = 0; i < shapes.GetSize(); ++i) lefts.push_back(shapes[i]->GetExtent().left.WholePart());
    return lefts;
  }
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }
  int Count() { return static_cast<int>(view->undoItems.GetSize()); }
};

TEST_F(ViewUndoTest, UndoAndRedoStepThroughTheChanges) {
  AddWithStep(100);
  AddWithStep(200);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(view->undoPosition, 2);
  Command(ID_EDIT_UNDO);
  // The first undo stores the present state as a third step, so that Redo can return to it. The
  // position goes from 2 to 1, and further undos add nothing.
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(view->undoPosition, 1);
  EXPECT_EQ(Lefts(), std::vector<int>{100});
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Lefts(), std::vector<int>{});
  Command(ID_EDIT_UNDO);  // nothing before the first step
  EXPECT_EQ(view->undoPosition, 0);
  Command(ID_EDIT_REDO);
  Command(ID_EDIT_REDO);
  EXPECT_EQ(Lefts(), (std::vector<int>{200, 100}));
  Command(ID_EDIT_REDO);  // nothing after the last
  EXPECT_EQ(view->undoPosition, 2);
}

TEST_F(ViewUndoTest, ANewChangeAfterUndoDropsTheRedoSteps) {
  AddWithStep(100);
  AddWithStep(200);
  Command(ID_EDIT_UNDO);
  AddWithStep(300);
  // After the undo there were three steps at position 1. Saving a new one drops the two from there
  // on and appends itself: 3 - 2 + 1 = 2.
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(view->undoPosition, 2);
  Command(ID_EDIT_UNDO);
  Command(ID_EDIT_REDO);
  EXPECT_EQ(Lefts(), (std::vector<int>{300, 100}));

  Command(ID_EDIT_UNDO);
  // No action: only the redo steps go.
  EXPECT_EQ(view->SaveUndo(0), 1);
  EXPECT_EQ(view->undoPosition, 1);
  // Nothing is left to redo, so the drawing stays with the one shape.
  Command(ID_EDIT_REDO);
  EXPECT_EQ(Lefts(), std::vector<int>{100});
}

TEST_F(ViewUndoTest, UndoSendsItsHintsAndKeepsTheWindowsSettings) {
  AddWithStep(100);
  // Changed after the step was saved, so the snapshot holds the old values. The undo must take the
  // shapes from it but leave these three as they are now.
  doc->m_nZoomExponent = 1;
  doc->m_bShowRulers = true;
  doc->m_bHideFills = true;
  // Empties the record, so that the list below holds just what the undo sends.
  TakeHints();
  Command(ID_EDIT_UNDO);
  // The order counts: the present is saved first, then the old state is read back, and zoom and
  // document hints follow.
  EXPECT_EQ(TakeHints(), (std::vector<LPARAM>{HINT_BEFORE_SNAPSHOT, HINT_AFTER_RESTORE, HINT_ZOOM, HINT_DOCUMENT}));
  EXPECT_EQ(doc->m_nZoomExponent, 1);
  EXPECT_TRUE(doc->m_bShowRulers);
  EXPECT_TRUE(doc->m_bHideFills);
  EXPECT_EQ(Lefts(), std::vector<int>{});
}

TEST_F(ViewUndoTest, TheSelectionComesBackAsTheRestoredShapes) {
  CKVShape* a = Box(100);
  CKVShape* b = Box(200);
  doc->AddShape(a, nullptr);
  doc->AddShape(b, nullptr);
  view->SelectShape(b, true, true);
  view->SelectShape(a, true, true);
  view->SaveUndo(506);
  // The selection holds plain pointers, so it is emptied before the shapes are deleted.
  view->GetSelection().RemoveAll();
  doc->DeleteShape(a);
  doc->DeleteShape(b);
  Command(ID_EDIT_UNDO);
  // By now a and b point to deleted shapes. The restored selection has to refer to the very
  // objects in the layer, not to copies of them.
  CShapeList& selection = view->GetSelection();
  ASSERT_EQ(selection.GetCount(), 2);
  const CKVShapeArray& shapes = doc->GetActiveLayer()->m_shapes;
  EXPECT_EQ(selection.GetHead(), shapes[0]);  // b, frontmost
  EXPECT_EQ(selection.GetTail(), shapes[1]);
  EXPECT_EQ(selection.GetHead()->GetExtent().left, Fixed(200));
}

TEST_F(ViewUndoTest, PrepareTwiceKeepsTheFirstSnapshot) {
  AddWithStep(100);
  TakeHints();
  view->PrepareUndo();
  CMemFile* first = view->pendingSnapshot;
  doc->AddShape(Box(200), nullptr);
  // The document already contains the second shape here. A new snapshot would include it, and the
  // undo at the end would give 200, 100 instead of 100.
  view->PrepareUndo();
  EXPECT_EQ(view->pendingSnapshot, first);
  const std::vector<LPARAM> hints = TakeHints();
  // A single hint shows that the second call took no snapshot at all.
  EXPECT_EQ(std::count(hints.begin(), hints.end(), HINT_BEFORE_SNAPSHOT), 1);
  view->CommitUndo(517);
  // Committing turns the pending snapshot into a step, and the next PrepareUndo can start afresh.
  EXPECT_EQ(view->pendingSnapshot, nullptr);
  EXPECT_EQ(Count(), 2);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Lefts(), std::vector<int>{100});
}

TEST_F(ViewUndoTest, SnapshotIsTheDocumentThenReferencesToTheSelection) {
  CKVShape* a = Box(100);
  CKVShape* b = Box(200);
  doc->AddShape(a, nullptr);
  doc->AddShape(b, nullptr);
  view->SelectShape(a, true, true);
  view->SelectShape(b, true, true);
  CMemFile snapshot(0x40000);
  view->SaveSnapshot(snapshot);
  CMemFile alone(0x40000);
  {
    // The archive buffers its output, so it must be closed before the file's length and bytes are
    // read.
    CArchive ar(&alone, CArchive::store, 4096);
    doc->Serialize(ar);
    ar.Close();
  }
  const ULONGLONG documentBytes = alone.GetLength();
  // An object already stored in the same archive is written as a two-byte index, so two selected
  // shapes take 2 + 2 * 2 = 6 bytes with the count. Shapes written out in full would take more.
  ASSERT_EQ(snapshot.GetLength(), documentBytes + 6);  // a count and two references
  std::vector<BYTE> both(static_cast<size_t>(snapshot.GetLength())), first(static_cast<size_t>(documentBytes));
  snapshot.SeekToBegin();
  snapshot.Read(both.data(), static_cast<UINT>(both.size()));
  alone.SeekToBegin();
  alone.Read(first.data(), static_cast<UINT>(first.size()));
  EXPECT_TRUE(std::equal(first.begin(), first.end(), both.begin()));
  // The count is a 16-bit number with its low byte first, so 2 is stored as 2, 0.
  EXPECT_EQ(both[documentBytes], 2);
  EXPECT_EQ(both[documentBytes + 1], 0);
}

TEST_F(ViewUndoTest, BudgetPushesTheOldestStepsOut) {
  for (int i = 0; i < 12; ++i) doc->AddShape(Box(10 * i), nullptr);
  CMemFile probe(0x40000);
  view->SaveSnapshot(probe);
  // Room for three and a half snapshots. The twelve shapes make up a good part of a snapshot, so
  // one more shape per step changes the size little and three steps still fit.
  SetUndoMemoryBudget(probe.GetLength() * 7 / 2);
  for (int i = 0; i < 6; ++i) AddWithStep(500 + 10 * i);
  // The steps kept are those saved with 15, 16 and 17 shapes in the drawing.
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(view->undoPosition, 3);
  // Undo keeps the present as a step of its own, which pushes the oldest out as well, and
  // stops at the oldest kept.
  for (int i = 0; i < 6; ++i) Command(ID_EDIT_UNDO);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(view->undoPosition, 0);
  // Storing the present with 18 shapes pushed out the step with 15, so the oldest one left has 16.
  EXPECT_EQ(doc->GetActiveLayer()->m_shapes.GetSize(), 12 + 4);

  // However large, the newest step stays.
  SetUndoMemoryBudget(1);
  // One byte is less than any snapshot needs; the older steps all go, and the one just saved
  // remains.
  AddWithStep(900);
  EXPECT_EQ(Count(), 1);
}

}  // namespace
