// The dimension tools as the user works them: presses and moves posted into the view, the
// tool's loop making the dimension with its text.

#include <gtest/gtest.h>

#include <memory>

#include "dimensions/DimTexts.h"
#include "dimensions/DimUnit.h"
#include "dimensions/KVAngularDim.h"
#include "dimensions/KVDimStr.h"
#include "dimensions/KVLineDim.h"
#include "dimensions/KVRadialDim.h"
#include "document/Layer.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "shapes/Edge.h"
#include "shapes/KVEllipse.h"
#include "shapes/KVLineShape.h"
#include "support/PlacedShape.h"
#include "tools/DimSketchers.h"
#include "tools/SketcherFixture.h"

namespace {

// Works the dimension tools through scripted presses and checks the points, texts and format of
// what they make. Measure queues a gesture of three presses, and a run then plays it: Run starts a
// tool, RunOn also hands it a picked shape, an edge or a chain mode, and RunAgain goes on with the
// sketcher of the run before, which chains depend on. Expected texts are built by Length and Angle
// with the document's own unit, so they follow its settings instead of fixed strings. Each run is
// given kFlags.
constexpr UINT kFlags = CSketcher::kNoAutoScroll | CSketcher::kNoSnap;

class DimSketcherTest : public SketcherTest {
 protected:
  // A length in the document's units at the active layer's scale, as a dimension shows it.
  CString Length(Fixed units, bool noUnits = false) {
    const CDimUnit& unit = doc->GetDimUnit();
    // The scale is fetched anew on each call, so the same units give another text once a test
    // changes the layer's scale. Expected texts have to be built while the scale they are meant
    // for is in force.
    LongRatio scale;
    doc->GetActiveLayerScale(scale);
    return unit.FormatValue(unit.FixedToValue(scale, units), noUnits);
  }
  CString Angle(double degrees) { return doc->GetDimUnit().FormatAngle(Fixed(degrees), false); }
  // Accepts a null text and then returns the strings untouched, so a dimension without a text
  // fails in the comparison and does not crash the test.
  static DimTexts TextsOf(const CKVDimStr* text) {
    DimTexts t;
    if (text) text->GetStrings(t.value, t.tolerance1, t.tolerance2);
    return t;
  }
  // Presses at the two measured points and the anchor, each reached by a move.
  void Measure(const LongPoint& a, const LongPoint& b, const LongPoint& anchor) {
    // This queues input and nothing more, so a run has to follow, started at the same point as a.
    // The order matters: the first two presses are the measured points and the third places the
    // dimension line.
    Gesture().Move(Client(a)).Down(Client(a)).Up(Client(a)).Move(Client(b)).Down(Client(b)).Up(Client(b))
        .Move(Client(anchor)).Down(Client(anchor)).Up(Client(anchor));
  }
  CKVLineShape* AddLine(const LongPoint& a, const LongPoint& b) {
    return static_cast<CKVLineShape*>(AddShape(PlaceShape(new CKVLineShape(a, b, 0))));
  }
  // Gives null when the last tool run was not a line dimension tool, so a test may use the result
  // directly just after running one.
  CLineDimSketcher* LineDimTool() { return dynamic_cast<CLineDimSketcher*>(sketcher.get()); }
};

// Uses expectations that do not stop the test, so one failure still shows how the other two
// strings came out.
void ExpectTexts(const DimTexts& t, const CString& value, const CString& t1, const CString& t2) {
  EXPECT_EQ(t.value, value);
  EXPECT_EQ(t.tolerance1, t1);
  EXPECT_EQ(t.tolerance2, t2);
}

TEST_F(DimSketcherTest, HorizontalDimensionFromThreePresses) {
  // The measured points differ by 100 across and 50 down. A horizontal dimension reads 100, where
  // the straight distance would be about 111.8.
  Measure(At(0, 0), At(100, 50), At(60, 120));
  ASSERT_TRUE(Run(41104, At(0, 0), kFlags));
  auto* dim = FrontAs<CKVLineDim>();
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->GetKind(), CKVLineDim::kindHorizontal);
  EXPECT_EQ(dim->GetShapePoint(0), At(0, 0));
  EXPECT_EQ(dim->GetShapePoint(1), At(100, 50));
  EXPECT_EQ(dim->GetShapePoint(2), At(60, 120));
  ASSERT_NE(dim->GetDimStr(), nullptr);
  EXPECT_EQ(dim->GetDimStr()->m_strValue, Length(Fixed(100)));
  EXPECT_EQ(dim->GetPenModel().width, doc->m_defaultPen.width);
  EXPECT_TRUE(dim->GetDimFormat().arrowsInside);
  EXPECT_EQ(view->promptId, 682u);
  ASSERT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(view->GetSelection().GetHead(), dim);
  EXPECT_FALSE(sketcher->ContinuesChain());
  ExpectOneCreationStep();

  // On a layer drawn at 1 : 2 the same 100 units measure 200.
  doc->m_customScale = LongRatio{1, 2};
  // The index -1 makes the layer take the custom scale set just above; both assignments are needed
  // for the 1 : 2 to count.
  doc->GetActiveLayer()->m_nScaleIndex = -1;
  // The expected text is formatted from 200 units at 1 : 1, so it does not pass through the layer
  // scale that is being tested.
  const CString doubled = [&] {
    const CDimUnit& unit = doc->GetDimUnit();
    return unit.FormatValue(unit.FixedToValue(LongRatio{1, 1}, Fixed(200)), false);
  }();
  Measure(At(0, 200), At(100, 250), At(60, 320));
  ASSERT_TRUE(Run(41104, At(0, 200), kFlags));
  EXPECT_EQ(FrontAs<CKVLineDim>()->GetDimStr()->m_strValue, doubled);
}

TEST_F(DimSketcherTest, CancelWhilePlacingMakesNothing) {
  // Starting from another prompt makes the later check for 682 show that the tool set the prompt
  // itself.
  view->SetCursorPrompt(683);
  Gesture().Move(Client(0, 0)).Down(Client(0, 0)).Up(Client(0, 0)).Move(Client(100, 50)).Down(Client(100, 50))
      .Move(Client(60, 120)).KeyDown(VK_ESCAPE);
  EXPECT_FALSE(Run(41106, At(0, 0), kFlags));
  EXPECT_TRUE(Shapes().IsEmpty());
  EXPECT_EQ(view->undoItems.GetSize(), 0);
  EXPECT_EQ(view->promptId, 682u);
  // The preview text belongs to the tool until a dimension takes it over, so a cancel has to leave
  // the tool with none. The mouse capture has to be given back as well, or later input would still
  // go to the view.
  EXPECT_EQ(LineDimTool()->Text(), nullptr);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(DimSketcherTest, TextsFollowTheToleranceMode) {
  // A reference into the document, so each change below is what the next run's tool reads. Nothing
  // has to be stored back.
  DimFormat& format = doc->m_dimFormats[DimFormat::kLinear];
  format.tolerance1 = 0.5;
  format.tolerance2 = 0.25;
  const Fixed t1 = view->GetDocMapper().UnitsToFixed(0.5), t2 = view->GetDocMapper().UnitsToFixed(0.25);
  const Fixed length(100);
  struct Case {
    SHORT mode;
    DimTexts expected;
  };
  // All modes measure the same 100 units. With limits the value is empty and the two tolerance
  // strings carry 100 plus the first tolerance and 100 minus the second, both without units. The
  // texts are worked out once, before the loop changes the mode.
  const Case cases[] = {
      {DimFormat::kToleranceNone, {Length(length), "", ""}},
      {DimFormat::kToleranceOne, {Length(length), PlusMinusSign() + Length(t1, true), ""}},
      {DimFormat::kToleranceTwo, {Length(length), "+" + Length(t1, true), "-" + Length(t2, true)}},
      {DimFormat::kToleranceLimits, {"", Length(length + t1, true), Length(length - t2, true)}},
  };
  for (const Case& c : cases) {
    format.tolerance = c.mode;
    Measure(At(10, 10), At(110, 10), At(60, 40));
    ASSERT_TRUE(Run(41104, At(10, 10), kFlags));
    auto* dim = FrontAs<CKVLineDim>();
    SCOPED_TRACE(c.mode);
    const DimTexts made = TextsOf(dim->GetDimStr());
    ExpectTexts(made, c.expected.value, c.expected.tolerance1, c.expected.tolerance2);
    // The dimension's own rules give what the preview showed.
    dim->UpdateDimStr(&view->GetDocMapper());
    dim->UpdateMeasureLabel(view);
    ExpectTexts(TextsOf(dim->GetDimStr()), made.value, made.tolerance1, made.tolerance2);
  }
  // The mode is still limits from the last case, so this also shows that a label takes the place
  // of the limits and not just of a plain value.
  format.labelShown = true;
  format.label = "A";
  Measure(At(10, 10), At(110, 10), At(60, 40));
  ASSERT_TRUE(Run(41104, At(10, 10), kFlags));
  ExpectTexts(TextsOf(FrontAs<CKVLineDim>()->GetDimStr()), "A", "", "");
}

TEST_F(DimSketcherTest, KeysAtConstruction) {
  // Alt is down for the first press and released before the second, so the tool has to read the
  // key when it starts. The changed arrow setting goes to this one dimension; the document's
  // format keeps its own, as the check after it shows.
  Gesture().KeyDown(VK_MENU).Move(Client(10, 10)).Down(Client(10, 10)).KeyUp(VK_MENU).Up(Client(10, 10))
      .Move(Client(110, 10)).Down(Client(110, 10)).Move(Client(60, 40)).Down(Client(60, 40));
  ASSERT_TRUE(Run(41104, At(10, 10), kFlags));
  EXPECT_FALSE(FrontAs<CKVLineDim>()->GetDimFormat().arrowsInside);
  EXPECT_TRUE(doc->m_dimFormats[DimFormat::kLinear].arrowsInside);

  Gesture().KeyDown(VK_SHIFT).Move(Client(10, 10)).Down(Client(10, 10)).KeyUp(VK_SHIFT).Up(Client(10, 10))
      .Move(Client(110, 10)).Down(Client(110, 10)).Move(Client(60, 40)).Down(Client(60, 40));
  ASSERT_TRUE(Run(41104, At(10, 10), kFlags));
  // Shift at the start changes the pen width and leaves the arrows alone, so the two keys have
  // separate effects.
  EXPECT_EQ(FrontAs<CKVLineDim>()->GetPenModel().width, 129);
  EXPECT_TRUE(FrontAs<CKVLineDim>()->GetDimFormat().arrowsInside);
}

TEST_F(DimSketcherTest, ContinuousChain) {
  SketcherArgs args;
  args.chainMode = CLineDimSketcher::chainContinuous;
  Measure(At(100, 100), At(200, 100), At(150, 60));
  ASSERT_TRUE(RunOn(41104, args, At(100, 100), kFlags));
  CKVShape* first = Front();
  ASSERT_TRUE(sketcher->ContinuesChain());
  // The next press is the next second point; Shift keeps the dimension line level.
  Gesture().Move(Client(300, 100)).Down(Client(300, 100)).Up(Client(300, 100)).KeyDown(VK_SHIFT)
      .Move(Client(250, 80)).Down(Client(250, 80)).KeyUp(VK_SHIFT);
  // The kept sketcher starts from the last second point, (200,100), so this gesture needs two
  // presses, not three. The pointer ends at y 80, but Shift holds the line at the first
  // dimension's y of 60, which gives (250,60).
  ASSERT_TRUE(RunAgain(At(300, 100), kFlags));
  auto* second = FrontAs<CKVLineDim>();
  ASSERT_NE(second, first);
  EXPECT_EQ(second->GetShapePoint(0), At(200, 100));
  EXPECT_EQ(second->GetShapePoint(1), At(300, 100));
  EXPECT_EQ(second->GetShapePoint(2), At(250, 60));
  EXPECT_EQ(view->GetSelection().GetCount(), 2);
  EXPECT_TRUE(sketcher->ContinuesChain());

  // Cancelling ends the chain.
  Gesture().Move(Client(400, 100)).Down(Client(400, 100)).Up(Client(400, 100)).Move(Client(380, 90))
      .Down(Client(380, 90), MK_RBUTTON);
  // The right button comes after the next point was already pressed, so a dimension was under way.
  // It has to vanish with its text while the two finished ones stay.
  EXPECT_FALSE(RunAgain(At(400, 100), kFlags));
  EXPECT_FALSE(sketcher->ContinuesChain());
  EXPECT_EQ(LineDimTool()->Text(), nullptr);
  EXPECT_EQ(Shapes().GetSize(), 2);
}

TEST_F(DimSketcherTest, ChainFromACommonStart) {
  SketcherArgs args;
  args.chainMode = CLineDimSketcher::chainCommonStart;
  Measure(At(100, 100), At(200, 100), At(150, 60));
  ASSERT_TRUE(RunOn(41104, args, At(100, 100), kFlags));
  // Each pass keeps (100,100) as its start and moves the far end, so the lengths grow with x: 200
  // at 300, then 300 at 400. In a continuous chain both would read 100.
  for (const double x : {300.0, 400.0}) {
    Gesture().Move(Client(x, 100)).Down(Client(x, 100)).Up(Client(x, 100)).Move(Client(x - 50, 40))
        .Down(Client(x - 50, 40));
    ASSERT_TRUE(RunAgain(At(x, 100), kFlags));
    EXPECT_EQ(Front()->GetShapePoint(0), At(100, 100));
    EXPECT_EQ(Front()->GetShapePoint(1), At(x, 100));
    EXPECT_EQ(FrontAs<CKVLineDim>()->GetDimStr()->m_strValue, Length(Fixed(x - 100)));
  }
  EXPECT_EQ(view->GetSelection().GetCount(), 3);
}

TEST_F(DimSketcherTest, PerpendicularToAnEdge) {
  // The edge runs down the screen; the dimension measures across it.
  CKVLineShape* line = AddLine(At(100, 100), At(100, 300));
  // The caller owns the edge that CreateEdge returns, and args holds a plain pointer to it. The
  // edge therefore has to outlive the run.
  std::unique_ptr<CEdge> edge(line->CreateEdge(0));
  SketcherArgs args;
  args.edge = edge.get();
  args.shape = line;
  // The edge is vertical, so what counts is the horizontal distance from x 100 to x 180. That is
  // 80, where the straight distance between the two points is about 94.3.
  Measure(At(100, 150), At(180, 200), At(140, 350));
  ASSERT_TRUE(RunOn(41107, args, At(100, 150), kFlags));
  auto* dim = FrontAs<CKVLineDim>();
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->GetKind(), CKVLineDim::kindPerpendicular);
  EXPECT_EQ(dim->GetDimStr()->m_strValue, Length(Fixed(80)));
}

TEST_F(DimSketcherTest, RadiusOfAnEllipseFollowsThePointer) {
  const LongPoint c = At(300, 300);
  CKVShape* ellipse = AddShape(PlaceShape(new CKVEllipse(CKVRectangle::methodCorner),
                                          {At(250, 280), At(350, 280), At(350, 320), At(250, 320)}));
  ASSERT_EQ(ellipse->GetRadii(), At(50, 20));
  SketcherArgs args;
  args.shape = ellipse;
  // 30 degrees measures the first radius, 60 the second.
  const LongPoint at30 = At(300 + 86.6, 300 - 50), at60 = At(300 + 50, 300 - 86.6);
  // Both positions are 100 units from the centre, outside the ellipse, so the angle and not the
  // nearness picks the radius. The press at 30 degrees alone would give 50; the later move to 60
  // degrees changes it to 20.
  Gesture().Move(Client(at30)).Down(Client(at30)).Move(Client(at60)).Down(Client(at60));
  ASSERT_TRUE(RunOn(41109, args, at30, kFlags));
  auto* dim = FrontAs<CKVRadialDim>();
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->GetRadius(), Fixed(20));
  EXPECT_EQ(dim->GetDimStr()->m_strValue, Length(Fixed(20)));
  EXPECT_EQ(dim->GetShapePoint(0), c);
  EXPECT_EQ(view->promptId, 695u);

  // The reverse order has to give 50, which shows that the last position decides and not the first
  // press.
  Gesture().Wait(600).Move(Client(at60)).Down(Client(at60)).Move(Client(at30)).Down(Client(at30));
  ASSERT_TRUE(RunOn(41109, args, at60, kFlags));
  EXPECT_EQ(FrontAs<CKVRadialDim>()->GetDimStr()->m_strValue, Length(Fixed(50)));

  CKVCircle* circle = AddCircle(100, 100, 10);
  args.shape = circle;
  Gesture().Wait(600).Move(Client(120, 100)).Down(Client(120, 100)).Move(Client(130, 100)).Down(Client(130, 100));
  // A circle has one radius, so the pointer's place does not alter the reading: radius 10 gives a
  // diameter of 20.
  ASSERT_TRUE(RunOn(41108, args, At(120, 100), kFlags));
  EXPECT_TRUE(FrontAs<CKVRadialDim>()->IsDiameter());
  EXPECT_EQ(FrontAs<CKVRadialDim>()->GetDimStr()->m_strValue, Length(Fixed(20)));
}

// Sets up two lines that share the start (100,300), one level and one rising at 45 degrees. The
// first is handed to the tool as the picked shape; the second is left for the tool to find under
// the second press.
class AngularDimTest : public DimSketcherTest {
 protected:
  void SetUp() override {
    DimSketcherTest::SetUp();
    first = AddLine(At(100, 300), At(200, 300));
    AddLine(At(100, 300), At(200, 200));
    edge.reset(first->CreateEdge(0));
    args.edge = edge.get();
    args.shape = first;
  }
  CKVLineShape* first = nullptr;
  // Owns the edge that args.edge points to. Keeping it in the fixture keeps that pointer good for
  // every run in a test.
  std::unique_ptr<CEdge> edge;
  SketcherArgs args;
};

TEST_F(AngularDimTest, AngleBetweenTwoLines) {
  Gesture().Move(Client(150, 300)).Down(Client(150, 300)).Move(Client(150, 250)).Down(Client(150, 250))
      .Move(Client(190, 260)).Down(Client(190, 260));
  // The second press at (150,250) is on the rising line, 50 across and 50 up from the vertex. The
  // third, at (190,260), lies about 24 degrees above the level line, between the two, so the inner
  // angle is measured.
  ASSERT_TRUE(RunOn(41111, args, At(150, 300), kFlags));
  auto* dim = FrontAs<CKVAngularDim>();
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->GetShapePoint(12), At(100, 300));
  EXPECT_EQ(dim->GetMeasuredAngle(), Fixed(45));
  EXPECT_EQ(dim->GetDimStr()->m_strValue, Angle(45));
  EXPECT_EQ(dim->GetShapePoint(2), At(190, 260));
  // The measured points lie on their lines, beyond the vertex.
  EXPECT_EQ(dim->GetShapePoint(0).y, Fixed(300));
  EXPECT_GT(dim->GetShapePoint(0).x, Fixed(100));
  const LongPoint second = dim->GetShapePoint(1) - At(100, 300);
  EXPECT_NEAR(second.x.ToDouble(), -second.y.ToDouble(), 0.01);
  EXPECT_GT(second.x, Fixed());
  EXPECT_EQ(view->promptId, 693u);
  ExpectOneCreationStep();

  // Alt while placing measures the outer angle.
  Gesture().Wait(600).Move(Client(150, 300)).Down(Client(150, 300)).Move(Client(150, 250)).Down(Client(150, 250)).KeyDown(VK_MENU).Move(Client(190, 260))
      .Down(Client(190, 260)).KeyUp(VK_MENU);
  ASSERT_TRUE(RunOn(41111, args, At(150, 300), kFlags));
  // The outer angle is the rest of the turn: 360 - 45 = 315.
  EXPECT_EQ(FrontAs<CKVAngularDim>()->GetMeasuredAngle(), Fixed(315));
  EXPECT_EQ(FrontAs<CKVAngularDim>()->GetDimStr()->m_strValue, Angle(315));
}

TEST_F(AngularDimTest, LimitsOfAnAngle) {
  DimFormat& format = doc->m_dimFormats[DimFormat::kAngular];
  format.tolerance = DimFormat::kToleranceLimits;
  format.tolerance1 = 1;
  format.tolerance2 = 2;
  // Edges 30 degrees apart.
  AddLine(At(100, 500), At(300, 500));
  AddLine(At(100, 500), At(100 + 173.205, 400));
  // New shapes go to the front of the list, so index 0 is the slanted line added last and index 1
  // the level one before it. This edge replaces the fixture's in args and lives until the test
  // ends.
  std::unique_ptr<CEdge> low(Shapes()[1]->CreateEdge(0));
  args.edge = low.get();
  args.shape = Shapes()[1];
  Gesture().Move(Client(250, 500)).Down(Client(250, 500)).Move(Client(186.6, 450)).Down(Client(186.6, 450))
      .Move(Client(250, 480)).Down(Client(250, 480));
  ASSERT_TRUE(RunOn(41111, args, At(250, 500), kFlags));
  auto* dim = FrontAs<CKVAngularDim>();
  ASSERT_NE(dim, nullptr);
  // The end point uses 173.205, a rounded value, so the angle is held only to a hundredth of a
  // degree. The limits are 30 + 1 and 30 - 2, with the value left empty.
  ASSERT_NEAR(dim->GetMeasuredAngle().ToDouble(), 30.0, 0.01);
  ExpectTexts(TextsOf(dim->GetDimStr()), "", Angle(31), Angle(28));
}

TEST_F(AngularDimTest, WrongPicks) {
  // A right button left over once a pick has ended the tool reaches the arrow tool's short menu.
  PopupMenuAnswers dismiss([](const PlatformPopupMenuRequest&) { return 0u; });
  {
    // Empty paper twice beeps, the third time says why.
    MessageBoxAnswers answers({IDOK});
    view->mistakeCounter.count = 0;
    // The first press picks the line and the next three fall on empty paper. The right button at
    // the end lets the tool finish, since a missed pick keeps it waiting.
    Gesture().Move(Client(150, 300)).Down(Client(150, 300)).Wait(600).Move(Client(500, 100)).Down(Client(500, 100)).Wait(600).Down(Client(500, 100)).Wait(600)
        .Down(Client(500, 100)).Down(Client(500, 100), MK_RBUTTON);
    EXPECT_FALSE(RunOn(41111, args, At(150, 300), kFlags));
    // The single prepared answer has been used, so a message box did appear, while the counter
    // shows that all three misses were noted.
    EXPECT_EQ(answers.Remaining(), 0);
    EXPECT_EQ(view->mistakeCounter.count, 3);
    EXPECT_EQ(view->promptId, 693u);
  }
  // The first line again cancels.
  Gesture().Wait(600).Move(Client(150, 300)).Down(Client(150, 300)).Wait(600).Move(Client(180, 300)).Down(Client(180, 300));
  // The press at (180,300) is on the line that was picked first, and a line makes no angle with
  // itself.
  EXPECT_FALSE(RunOn(41111, args, At(150, 300), kFlags));
  // The right button while placing deletes the text.
  Gesture().Wait(600).Move(Client(150, 300)).Down(Client(150, 300)).Move(Client(150, 250)).Down(Client(150, 250))
      .Move(Client(190, 260)).Down(Client(190, 260), MK_RBUTTON);
  EXPECT_FALSE(RunOn(41111, args, At(150, 300), kFlags));
  EXPECT_EQ(dynamic_cast<CAngularDimSketcher*>(sketcher.get())->Text(), nullptr);
  EXPECT_EQ(view->promptId, 693u);
  EXPECT_EQ(Shapes().GetSize(), 2);
}

}  // namespace
