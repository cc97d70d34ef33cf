// The drawing view as an object: the layout of its status row and bars, its reaction to the
// document's hints, and the arming and ending of command tools.

#include <gtest/gtest.h>

#include "document/Hints.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "support/ViewTestSupport.h"

namespace {

using DrawingViewTest = ViewTest;

// Opens a drawing view on a test document, drives it through the document's hints or the view's
// own calls, and reads back child rectangles, scroll positions, prompt and snap mode. Hints go out
// through UpdateAllViews with a null sender, so the open view receives them like another view of
// the document.
TEST_F(DrawingViewTest, StatusRowAndBarsAlongTheEdges) {
  NewDrawing()->SetTitle("Plan");
  Open(800, 600);
  struct Child {
    UINT id;
    CRect rect;
  };
  // Neighbouring boxes share a one-pixel border: the fill sample ends at 18 and the line sample
  // begins at 17. The row starts at -1 and ends at 601, so its outer borders fall outside the 800
  // by 600 window.
  const Child children[] = {
      {CVellaraView::kVerticalBarId, CRect(783, 0, 800, 583)},
      {CVellaraView::kHorizontalBarId, CRect(255, 583, 783, 600)},
      {CVellaraView::kFillSampleId, CRect(-1, 583, 18, 601)},
      {CVellaraView::kLineStyleSampleId, CRect(17, 583, 52, 601)},
      {CVellaraView::kPositionBoxId, CRect(51, 583, 222, 601)},
      {CVellaraView::kZoomBoxId, CRect(221, 583, 255, 601)},
      {CVellaraView::kCornerBoxId, CRect(783, 583, 800, 600)},
  };
  for (const Child& c : children) EXPECT_EQ(ChildRect(c.id), c.rect) << c.id;
  CString text;
  view->positionBox.GetWindowText(text);
  EXPECT_STREQ(text, "Plan");
  view->zoomBox.GetWindowText(text);
  EXPECT_STREQ(text, "1x");
}

TEST_F(DrawingViewTest, ReportAndSnapshotHintsLeaveTheWindowAlone) {
  Open(800, 600);
  for (LPARAM hint : {HINT_REPORT_CHANGED, HINT_REPORT_REMOVED, HINT_BEFORE_SNAPSHOT, HINT_AFTER_RESTORE}) {
    // Painting clears what earlier steps invalidated, so a rectangle found after the hint comes
    // from that hint.
    Paint();
    doc->UpdateAllViews(nullptr, hint);
    EXPECT_TRUE(InvalidRects(ViewWindow()).empty()) << hint;
  }
}

TEST_F(DrawingViewTest, DrawingSizeHintScrollsOnlyWithAPoint) {
  CVellaraDoc* d = NewDrawing();
  d->m_nPagesAcross = d->m_nPagesDown = 2;
  Open(800, 600);
  view->OnScrollBy(CSize(40, 30));
  doc->UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
  EXPECT_EQ(view->horizontalScrollBar.GetScrollPos(), 40);
  EXPECT_EQ(view->verticalScrollBar.GetScrollPos(), 30);

  CPointHint at(POINT{100, 40});
  // With a point passed along, the bars leave 40 and 30 for 150 and 90; the hint before had none
  // and left them alone.
  doc->UpdateAllViews(nullptr, HINT_ZOOM, &at);
  EXPECT_EQ(view->horizontalScrollBar.GetScrollPos(), 150);
  EXPECT_EQ(view->verticalScrollBar.GetScrollPos(), 90);
}

TEST_F(DrawingViewTest, CommandToolKeepsAndRestoresThePaletteToolsPromptAndSnap) {
  Open(800, 600);
  view->SetCursorPrompt(600);
  // Ending with no command tool armed must leave prompt 600 and snap mode 2 as they are.
  view->EndCommandTool();
  EXPECT_EQ(view->commandTool, 0);
  EXPECT_EQ(view->promptId, 600u);
  EXPECT_EQ(view->snapMode, 2);

  view->StartCommandTool(41173, 681, 1);
  EXPECT_EQ(view->commandTool, 41173);
  EXPECT_EQ(view->promptId, 681u);
  EXPECT_EQ(view->snapMode, 1);
  view->EndCommandTool();
  EXPECT_EQ(view->commandTool, 0);
  EXPECT_EQ(view->promptId, 600u);
  EXPECT_EQ(view->snapMode, 2);
}

TEST_F(DrawingViewTest, ActiveLayerHintEmptiesTheSelection) {
  Open(800, 600);
  // The shape lives on the stack and is not added to the document; the selection merely points at
  // it.
  CKVShape shape;
  view->SelectShape(&shape, false, true);
  doc->UpdateAllViews(nullptr, HINT_ACTIVE_LAYER, doc->GetActiveLayer());
  EXPECT_TRUE(view->GetSelection().IsEmpty());
}

}  // namespace
