// The Bezier shape: its segments as edges, drawing and handles, adding and removing anchors,
// dragging anchors and controls, breaking and area.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/GeometryUtils.h"
#include "platform/win/PlatformUi.h"
#include "shapes/BezierEdge.h"
#include "shapes/KVBezierShape.h"
#include "shapes/TestShapes.h"
#include "support/DrawingRecord.h"
#include "support/FakeShapeView.h"

namespace {


// Every third point is an anchor on y = 0 and the two between are controls at y = 20. A whole
// number of segments needs 3n + 1 points: 7 give anchors 0, 3 and 6 at x = 0, 30 and 60.
std::vector<LongPoint> Chain(int count) {
  std::vector<LongPoint> points;
  for (int i = 0; i < count; ++i) points.push_back(Pt(10 * i, i % 3 == 0 ? 0 : 20));
  return points;
}


class BezierShapeTest : public ShapeViewTest {};

TEST_F(BezierShapeTest, EachSegmentIsAnEdgeNamedByItsFirstAnchor) {
  auto chain = MakeBezier(Chain(7));
  ASSERT_EQ(chain->GetNumEdges(), 2);
  for (int j = 0; j < 2; ++j) {
    std::unique_ptr<CEdge> edge(chain->CreateEdge(j));
    ASSERT_EQ(edge->GetRuntimeClass(), RUNTIME_CLASS(CBezierEdge));
    const auto* curve = static_cast<CBezierEdge*>(edge.get());
    EXPECT_EQ(curve->m_ptStart, chain->GetShapePoint(3 * j));
    EXPECT_EQ(curve->m_ptControl1, chain->GetShapePoint(3 * j + 1));
    EXPECT_EQ(curve->m_ptEnd, chain->GetShapePoint(3 * j + 3));
    // The work index is the point index of the segment's first anchor, 0 and then 3, not the
    // segment number.
    EXPECT_EQ(curve->m_nWorkIndex, 3 * j);
  }
  EXPECT_EQ(chain->CreateEdge(2), nullptr);
  // Handles are all the points; smoothing does not apply.
  EXPECT_EQ(chain->GetNumHandles(), 7);
  EXPECT_FALSE(chain->CanSmooth());
  EXPECT_TRUE(chain->CanHaveArea());
}

TEST_F(BezierShapeTest, ShiftAddingHalvesTheSegmentWhereverItLies) {
  // The same cut is made at the origin and 20000 units away, so a sum of coordinates that
  // overflowed or lost its fraction would show at the far place.
  for (int shift : {0, 20000}) {
    SCOPED_TRACE(shift);
    auto chain = MakeBezier({Pt(shift, 0), Pt(shift + 1, 0), Pt(shift + 2, 0), Pt(shift + 3, 0)});
    // The insertion reads Shift from the key state rather than from an argument. The key is
    // released straight after the call so that later calls do not see it held.
    PlatformSetKeyDown(VK_SHIFT, true);
    const int anchor = chain->InsertVertexAt(POINT{shift + 1, 0}, view->GetMapper(), false);
    PlatformSetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(anchor, 3);
    const double x = shift;
    // Repeated midpoints of 0, 1, 2, 3 give 0.5, 1.5, 2.5, then 1 and 2, then 1.5 for the anchor.
    // The click was at 1, so the cut falls at the segment's middle and not at the click.
    EXPECT_EQ(Points(*chain), (std::vector<LongPoint>{Units(x, 0), Units(x + 0.5, 0), Units(x + 1, 0),
                                                      Units(x + 1.5, 0), Units(x + 2, 0), Units(x + 2.5, 0),
                                                      Units(x + 3, 0)}));
  }
}

TEST_F(BezierShapeTest, AddingWithoutShiftSmoothsTheNewAnchorAtTheClick) {
  auto chain = MakeBezier({Pt(0, 0), Pt(0, 40), Pt(60, 40), Pt(60, 0)});
  // The curve passes (30, 30) halfway.
  EXPECT_EQ(chain->InsertVertexAt(POINT{30, 31}, view->GetMapper(), false), 3);
  ASSERT_EQ(chain->GetNumShapePoints(), 7);
  // The anchor takes the clicked position, one unit off the curve, so the curve is bent to pass
  // through it.
  EXPECT_EQ(chain->GetShapePoint(3), Pt(30, 31));
  LongPoint in, out;
  // The new anchor's two controls come from the anchors on either side of it, not from the old
  // controls.
  SmoothVertex(Pt(0, 0), Pt(30, 31), Pt(60, 0), in, out);
  EXPECT_EQ(chain->GetShapePoint(2), in);
  EXPECT_EQ(chain->GetShapePoint(4), out);
  // The outer controls stay where they were; a plain halving would have pulled this one in to (0,
  // 20).
  EXPECT_EQ(chain->GetShapePoint(1), Pt(0, 40));
  EXPECT_EQ(chain->GetShapePoint(5), Pt(60, 40));
  // This click is 60 units from the curve, too far to pick a segment, so nothing is added and -1
  // is returned.
  EXPECT_EQ(chain->InsertVertexAt(POINT{30, 90}, view->GetMapper(), false), -1);
}

TEST_F(BezierShapeTest, AnchorsGoWithTheirControls) {
  const std::vector<LongPoint> seven = Chain(7);
  auto middle = MakeBezier(seven, true);
  middle->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(0, 0, 255)));
  ASSERT_TRUE(middle->CanDeleteVertex());
  CKVShape* replacement = nullptr;
  middle->DeleteVertex(4, replacement);  // a control
  EXPECT_EQ(middle->GetNumShapePoints(), 7);
  // Anchor 3 takes controls 2 and 4 with it. The remaining outer controls, 1 and 5, then shape the
  // single segment that joins anchors 0 and 6.
  middle->DeleteVertex(3, replacement);
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(Points(*middle), (std::vector<LongPoint>{seven[0], seven[1], seven[5], seven[6]}));
  // Down to one segment, the chain opens and loses its fill, and with four points it is at its
  // minimum, so no further anchor may go.
  EXPECT_FALSE(middle->IsClosed());
  EXPECT_FALSE(middle->IsFilled());
  EXPECT_FALSE(middle->CanDeleteVertex());

  const std::vector<LongPoint> ten = Chain(10);
  auto first = MakeBezier(ten);
  // An end anchor has a control on one side only, so the two controls of its segment go with it:
  // points 0, 1 and 2 here.
  first->DeleteVertex(0, replacement);
  EXPECT_EQ(Points(*first), std::vector<LongPoint>(ten.begin() + 3, ten.end()));
  // After the first deletion the last of seven points is index 6; it goes with controls 4 and 5
  // and leaves the old points 3 to 6.
  first->DeleteVertex(6, replacement);
  EXPECT_EQ(Points(*first), std::vector<LongPoint>(ten.begin() + 3, ten.begin() + 7));
}

TEST_F(BezierShapeTest, DraggingAnAnchorTakesItsControlsAndShiftMirrorsAControl) {
  auto chain = MakeBezier({Pt(0, 0), Pt(10, 20), Pt(20, 20), Pt(30, 0), Pt(40, -20), Pt(50, -20), Pt(60, 0)});
  std::unique_ptr<CTrackContext> context(chain->CreateTrackContext(4, nullptr, view->GetMapper()));
  // This refers to the context's own points, so it shows each later TrackUpdate. The shape's
  // points stay as they were until TrackApply.
  const auto& working = static_cast<CPolyTrackContext*>(context.get())->m_points;
  context->m_bShift = 1;
  chain->TrackUpdate(Fixed(36), Fixed(-30), context.get());
  EXPECT_EQ(working[4], Pt(36, -30));
  // Reflection takes twice the anchor minus the dragged point: 2 * 30 - 36 = 24 and 0 + 30 = 30.
  EXPECT_EQ(working[2], Pt(24, 30));  // through anchor (30, 0)
  context->m_bShift = 0;
  chain->TrackUpdate(Fixed(38), Fixed(-28), context.get());
  // Letting go of Shift in mid-drag must undo the mirroring, so the partner is taken from the
  // shape again and not left at (24, 30).
  EXPECT_EQ(working[2], Pt(20, 20));  // back where the shape has it
  // An in-control mirrors the next out-control; the chain's end controls have no partner.
  std::unique_ptr<CTrackContext> in(chain->CreateTrackContext(2, nullptr, view->GetMapper()));
  in->m_bShift = 1;
  chain->TrackUpdate(Fixed(20), Fixed(10), in.get());
  EXPECT_EQ(static_cast<CPolyTrackContext*>(in.get())->m_points[4], Pt(40, -10));
  std::unique_ptr<CTrackContext> end(chain->CreateTrackContext(5, nullptr, view->GetMapper()));
  end->m_bShift = 1;
  chain->TrackUpdate(Fixed(55), Fixed(-25), end.get());
  // Control 5 belongs to the last anchor, which has no control after it. Point 4 is the other
  // control of the same segment and must not move.
  EXPECT_EQ(static_cast<CPolyTrackContext*>(end.get())->m_points[4], Pt(40, -20));

  std::unique_ptr<CTrackContext> anchor(chain->CreateTrackContext(3, nullptr, view->GetMapper()));
  chain->TrackUpdate(Fixed(33), Fixed(4), anchor.get());
  chain->TrackApply(anchor.get());
  // The anchor moved by (3, 4), and both neighbouring controls move by the same amount, from (20,
  // 20) and from (40, -20).
  EXPECT_EQ(chain->GetShapePoint(2), Pt(23, 24));
  EXPECT_EQ(chain->GetShapePoint(3), Pt(33, 4));
  EXPECT_EQ(chain->GetShapePoint(4), Pt(43, -16));
}

TEST_F(BezierShapeTest, ControlsAreFoundBeforeTheAnchorsTheyLieOn) {
  auto chain = MakeBezier({Pt(10, 10), Pt(10, 10), Pt(40, 40), Pt(60, 10)});
  // Point 0 and control 1 share this place. If the anchor won, the control could never be dragged
  // off it.
  EXPECT_EQ(chain->FindHandleAt(POINT{10, 10}, view->GetMapper()), 1);
  // One unit off in each direction still finds the handle.
  EXPECT_EQ(chain->FindHandleAt(POINT{61, 11}, view->GetMapper()), 3);
  EXPECT_EQ(chain->FindHandleAt(POINT{30, 60}, view->GetMapper()), -1);
  // Its handles: the control lines, one handle where a control lies on its anchor.
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { chain->DrawHandles(&dc); }), DrawnCalls([](CDrawContext& dc) {
              dc.MoveTo(Pt(10, 10));
              dc.DrawHandle(Pt(10, 10), false);
              dc.LineTo(Pt(10, 10), 0, 0, 0);
              dc.MoveTo(Pt(40, 40));
              dc.DrawHandle(Pt(40, 40), false);
              dc.LineTo(Pt(60, 10), 0, 0, 0);
              dc.DrawHandle(Pt(60, 10), false);
            }));
}

TEST_F(BezierShapeTest, ItDrawsItsSegmentsWithThePensMarksAtTheOpenEnds) {
  const std::vector<LongPoint> points = {Pt(10, 10), Pt(10, 40), Pt(40, 40), Pt(40, 10),
                                         Pt(40, 0), Pt(80, 0), Pt(80, 30)};
  PenModel pen;
  pen.endMarks = 0x21;
  auto chain = MakeBezier(points);
  chain->SetPenModelRaw(pen);
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { chain->Draw(&dc); }), DrawnCalls([&](CDrawContext& dc) {
              dc.SetPen(pen);
              // Marks go only to the chain's two outer ends, the start of the first segment and
              // the end of the last; the joint at points[3] gets none.
              dc.Bezier(points[0], points[1], points[2], points[3], kPenMark, 0);
              dc.Bezier(points[3], points[4], points[5], points[6], 0, kPenMark);
            }));
  // Once closed, the chain has no ends, so the same pen draws no marks even though the first and
  // last points differ.
  chain->SetClosed(true);
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { chain->Draw(&dc); }), DrawnCalls([&](CDrawContext& dc) {
              dc.SetPen(pen);
              dc.MoveTo(points[0]);
              dc.Bezier(points[0], points[1], points[2], points[3], 0, 0);
              dc.Bezier(points[3], points[4], points[5], points[6], 0, 0);
            }));
  // The band: the curve and both control lines of each segment.
  std::unique_ptr<CTrackContext> context(chain->CreateTrackContext(0, nullptr, view->GetMapper()));
  EXPECT_EQ(DrawnCalls([&](CDrawContext& dc) { chain->TrackDraw(&dc, context.get()); }), DrawnCalls([&](CDrawContext& dc) {
              // The index is each segment's first anchor. The first control line is drawn towards
              // that anchor so that the pen position is right for BezierTo, which starts from it.
              for (int a : {0, 3}) {
                dc.MoveTo(points[a + 1]);
                dc.LineTo(points[a], 0, 0, 0);
                dc.BezierTo(points[a + 1], points[a + 2], points[a + 3]);
                dc.MoveTo(points[a + 2]);
                dc.LineTo(points[a + 3], 0, 0, 0);
              }
            }));
}

TEST_F(BezierShapeTest, BreakingGivesOneChainPerSegment) {
  auto chain = MakeBezier(Chain(7));
  PenModel pen;
  pen.width = 2;
  chain->SetPenModelRaw(pen);
  ASSERT_TRUE(chain->CanBreak());
  CObList pieces;
  chain->Break(pieces);
  ASSERT_EQ(pieces.GetCount(), 2);
  const auto* second = static_cast<CKVBezierShape*>(pieces.GetTail());
  const std::vector<LongPoint> seven = Chain(7);
  // Neighbouring pieces both hold the anchor they met at, so the second begins with old point 3.
  EXPECT_EQ(Points(*second), std::vector<LongPoint>(seven.begin() + 3, seven.end()));
  EXPECT_EQ(second->GetPenModel().width, 2);
  // The datum is the piece's own first point, not that of the chain it came from.
  EXPECT_EQ(second->GetDatum(), Pt(30, 0));
  while (!pieces.IsEmpty()) delete pieces.RemoveHead();
}

TEST_F(BezierShapeTest, AnOpenChainsAreaClosesWithAChordAClosedOneDoesNot) {
  auto arch = MakeBezier({Pt(0, 0), Pt(0, 10), Pt(10, 10), Pt(10, 0)});
  EXPECT_NEAR(arch->GetArea(kOneToOne), 60.0, 1e-6);
  // The same arch moved by 10 in y: the closing chord takes away the strip between it and y = 0,
  // so the area stays 60.
  auto lower = MakeBezier({Pt(0, 10), Pt(0, 20), Pt(10, 20), Pt(10, 10)});
  EXPECT_NEAR(lower->GetArea(kOneToOne), 60.0, 1e-6);
  lower->SetClosed(true);
  // No chord is taken off now, so the 10 by 10 strip down to y = 0 counts too: 60 + 100.
  EXPECT_NEAR(lower->GetArea(kOneToOne), 160.0, 1e-6);
  // The perimeter is the base's, the larger side of the extent.
  EXPECT_NEAR(arch->GetPerimeter(kOneToOne), 10.0, 1e-9);
}

}  // namespace
