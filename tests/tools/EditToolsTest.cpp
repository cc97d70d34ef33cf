// Trim, Chamfer, Fillet and Extend as commands posted to the view, on lines selected there.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "document/Layer.h"
#include "platform/base/Resource.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Messages.h"
#include "platform/win/PlatformUi.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVLineShape.h"
#include "shapes/LinkVertex.h"
#include "support/PlacedShape.h"
#include "tools/SketcherFixture.h"
#include "tools/TrimContexts.h"
#include "tools/TrimSetupDlgs.h"
#include "resources/EditDialogIds.h"
#include "support/DialogTestSupport.h"
#include "platform/win/Input.h"

namespace {

using Segment = std::pair<LongPoint, LongPoint>;

// Draws lines into the layer, posts an edit command to the view and compares the lines, the
// selection and the undo list afterwards. Command 41154 extends, 41155 trims, 41156 fillets and
// 41157 chamfers; their undo steps carry the actions 551 to 554 in the same order. Line() selects
// what it draws unless told not to, so two calls leave a pair for the next command. The contexts
// keep lengths, radius and mode between commands, so a value set in a test holds for the rest of
// it.
class EditToolsTest : public SketcherTest {
 protected:
  CKVLineShape* Line(double x0, double y0, double x1, double y1, bool select = true) {
    auto* line = static_cast<CKVLineShape*>(AddShape(PlaceShape(new CKVLineShape(At(x0, y0), At(x1, y1), 0))));
    if (select) view->SelectShape(line, true, false);
    return line;
  }
  // Posting only queues the command. The pump then runs until the queue is empty, so the result
  // can be checked as soon as this returns.
  void Command(UINT id) {
    ::PostMessage(ViewWindow(), WM_COMMAND, id, 0);
    PlatformPumpUntilIdle();
  }
  // The lines of the layer, as point pairs, in no particular order.
  std::vector<Segment> Lines() {
    std::vector<Segment> lines;
    // The class is compared exactly, so a fillet's arc is left out and has to be looked up
    // separately.
    for (INT_PTR i = 0; i < Shapes().GetSize(); ++i)
      if (Shapes()[i]->GetRuntimeClass() == RUNTIME_CLASS(CKVLineShape))
        lines.emplace_back(Shapes()[i]->GetShapePoint(0), Shapes()[i]->GetShapePoint(1));
    return lines;
  }
  // The direction of a line does not count: (100, 100) to (150, 100) also matches a line stored
  // from (150, 100) to (100, 100).
  static bool Has(const std::vector<Segment>& lines, const LongPoint& a, const LongPoint& b) {
    for (const Segment& s : lines)
      if ((s.first == a && s.second == b) || (s.first == b && s.second == a)) return true;
    return false;
  }
  // The command showed exactly this message.
  void ExpectMessage(UINT id, UINT stringId) {
    // The record of message boxes keeps earlier ones, so the test counts from here. That lets one
    // test call this several times.
    const size_t before = PlatformMessageBoxes().size();
    MessageBoxAnswers answers({IDOK});
    Command(id);
    // The single queued IDOK has been used up, so a box really asked for it.
    EXPECT_EQ(answers.Remaining(), 0) << id;
    // A failed ASSERT leaves only this helper, not the test. It also keeps back() from being
    // called on an empty record.
    ASSERT_EQ(PlatformMessageBoxes().size(), before + 1);
    CString text;
    text.LoadString(stringId);
    EXPECT_EQ(PlatformMessageBoxes().back().text, std::string(static_cast<const char*>(text))) << id;
  }
  // The last command made one step of the action: Undo brings the lines back, Redo the result.
  void ExpectStep(UINT action) {
    // Exactly one item may be in the undo list, so this suits only a test whose first recorded
    // step has just been made.
    ASSERT_EQ(view->undoItems.GetSize(), 1);
    EXPECT_EQ(view->undoItems[0]->action, static_cast<int>(action));
    const std::vector<Segment> after = Lines();
    view->Undo();
    const std::vector<Segment> before = Lines();
    // A step that changed no line would pass the Redo check below unnoticed; this rules it out.
    // The vectors are compared in layer order, so Redo must restore the order of the lines too.
    // Arcs are not compared.
    EXPECT_NE(before, after);
    view->Redo();
    EXPECT_EQ(Lines(), after);
  }
  // The command given with Alt held, as a user holds it.
  void AltCommand(UINT id) {
    // The command is posted between the key going down and coming up, so it is handled while Alt
    // counts as held. Alt turns the command into its setup dialog.
    Gesture().KeyDown(VK_MENU).Post(ViewWindow(), WM_COMMAND, id).KeyUp(VK_MENU);
    Paint();
  }
  // Selects the whole text of the field first, so the typed characters replace the old value
  // instead of being added to it.
  static void Retype(HWND dialog, int id, const char* text) {
    const HWND field = ::GetDlgItem(dialog, id);
    ::SetFocus(field);
    ::SendMessage(field, EM_SETSEL, 0, -1);
    TypeChars(field, text);
  }
  // The focus leaves the fields, as it goes to the button a user clicks.
  static INT_PTR PressOk(HWND dialog) {
    ::SetFocus(::GetDlgItem(dialog, IDOK));
    return IDOK;
  }
  CTrimContext* Trim() { return view->trimContext.get(); }
  CChamferContext* Chamfer() { return view->chamferContext.get(); }
  CFilletContext* Fillet() { return view->filletContext.get(); }
};

// All four commands run on the same two lines, so each refusal must leave both the lines and their
// selection as they were for the next one. Each command has its own message for the same fault.
TEST_F(EditToolsTest, ParallelLinesAreRefused) {
  Line(100, 100, 200, 100);
  Line(100, 150, 200, 150);
  for (auto [command, message] : {std::pair<UINT, UINT>{41155, 1016}, {41157, 1018}, {41156, 1009}, {41154, 1017}})
    ExpectMessage(command, message);
  EXPECT_EQ(view->undoItems.GetSize(), 0);
  EXPECT_TRUE(Has(Lines(), At(100, 100), At(200, 100)));
  EXPECT_TRUE(Has(Lines(), At(100, 150), At(200, 150)));
}

TEST_F(EditToolsTest, AutomaticTrim) {
  // The first line is always (100, 100) to (200, 100). In the second case the crossing at (130,
  // 100) cuts it into 30 and 70 and the other line into 10 and 60, and the pieces of 30 and 10 go.
  // In the first case all pieces are 50 long and stay.
  struct Case {
    Segment second;
    std::vector<Segment> expected;
  };
  const Case cases[] = {
      // Crossed in the middles: both split, four lines meet at the crossing.
      {{At(150, 50), At(150, 150)},
       {{At(100, 100), At(150, 100)}, {At(150, 100), At(200, 100)}, {At(150, 50), At(150, 100)}, {At(150, 100), At(150, 150)}}},
      // The short ends go.
      {{At(130, 90), At(130, 150)}, {{At(130, 100), At(200, 100)}, {At(130, 100), At(130, 150)}}},
      // A line that does not reach the crossing is lengthened to it.
      {{At(220, 50), At(220, 150)}, {{At(100, 100), At(220, 100)}, {At(220, 50), At(220, 100)}, {At(220, 100), At(220, 150)}}},
  };
  for (const Case& c : cases) {
    // The selection is emptied before the shapes are deleted, so that it does not keep pointers to
    // them.
    view->DeselectAll();
    // RemoveAll only drops the pointers, so the shapes are deleted one by one before it.
    for (INT_PTR i = 0; i < Shapes().GetSize(); ++i) delete Shapes()[i];
    Shapes().RemoveAll();
    // ExpectStep wants exactly one item in the undo list, so the history is set back before each
    // case.
    view->undoPosition = 0;
    view->SaveUndo(0);
    CKVLineShape* first = Line(100, 100, 200, 100);
    Line(c.second.first.x.ToDouble(), c.second.first.y.ToDouble(), c.second.second.x.ToDouble(),
         c.second.second.y.ToDouble());
    // Links of the lines go.
    auto* link = new CLinkVertex(3, first, 0);
    link->m_bValid = true;
    doc->GetActiveLayer()->m_links.AddTail(link);
    Command(41155);
    const std::vector<Segment> lines = Lines();
    EXPECT_EQ(lines.size(), c.expected.size());
    for (const Segment& s : c.expected)
      EXPECT_TRUE(Has(lines, s.first, s.second)) << s.first.x.ToDouble() << "," << s.first.y.ToDouble();
    // The resulting lines are left selected, four of them in the first case.
    EXPECT_EQ(view->GetSelection().GetCount(), static_cast<INT_PTR>(c.expected.size()));
    EXPECT_TRUE(doc->GetActiveLayer()->m_links.IsEmpty());
    ExpectStep(552);
  }
}

TEST_F(EditToolsTest, ManualTrimSplitsBothLines) {
  // Sets the same field that the trim setup dialog writes; ChamferAndTrimSetups reaches the value
  // 1 through its second button.
  Trim()->mode = 1;
  Line(100, 100, 200, 100);
  Line(150, 100, 150, 200);
  Command(41155);
  const std::vector<Segment> lines = Lines();
  // Two halves of the first line and the whole second one.
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_TRUE(Has(lines, At(100, 100), At(150, 100)));
  EXPECT_TRUE(Has(lines, At(150, 100), At(200, 100)));
  // The crossing is this line's end: it stays whole.
  EXPECT_TRUE(Has(lines, At(150, 100), At(150, 200)));
}

TEST_F(EditToolsTest, Chamfer) {
  ASSERT_NE(Chamfer(), nullptr);
  EXPECT_EQ(Chamfer()->lengths[0], Fixed(18));
  EXPECT_EQ(Chamfer()->lengths[1], Fixed(18));
  EXPECT_EQ(Chamfer()->mode, 0);
  CKVLineShape* first = Line(100, 100, 200, 100);
  // Only the first line gets the wider pen, so the check further down can tell which of the two
  // lines the chamfer copies.
  PenModel pen = first->GetPenModel();
  pen.width = 3;
  first->SetPenModel(pen);
  Line(100, 100, 100, 200);
  Command(41157);
  const std::vector<Segment> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // Each line loses 18 from the shared corner (100, 100), which gives (118, 100) and (100, 118).
  // The third line joins these two points.
  EXPECT_TRUE(Has(lines, At(118, 100), At(200, 100)));
  EXPECT_TRUE(Has(lines, At(100, 118), At(100, 200)));
  EXPECT_TRUE(Has(lines, At(118, 100), At(100, 118)));
  EXPECT_EQ(Front()->GetPenModel().width, 3);
  EXPECT_EQ(view->GetSelection().GetCount(), 3);
  ExpectStep(554);
  const INT_PTR steps = view->undoItems.GetSize();

  // Longer than the line: refused.
  view->DeselectAll();
  Line(300, 300, 400, 300);
  Line(300, 300, 300, 400);
  // Both new lines are 100 long, so 120 runs past the end of the first. The second length is still
  // 18: one length that does not fit is enough for the refusal.
  Chamfer()->lengths[0] = Fixed(120);
  ExpectMessage(41157, 1019);
  EXPECT_EQ(view->undoItems.GetSize(), steps);
  EXPECT_TRUE(Has(Lines(), At(300, 300), At(400, 300)));

  // Nothing selected: the lines are clicked.
  view->DeselectAll();
  Command(41157);
  // While a command waits for clicks, commandTool holds its id.
  EXPECT_EQ(view->commandTool, 41157);
}

// Starts each test with two selected lines that cross in their middles at (100, 100), so a fillet
// fits into any of four corners. A test that wants another pair has to call DeselectAll first; the
// crossed lines then stay in the layer and are still counted by Lines().
class FilletTest : public EditToolsTest {
 protected:
  void SetUp() override {
    EditToolsTest::SetUp();
    Line(50, 100, 150, 100);
    Line(100, 50, 100, 150);
  }
};

TEST_F(FilletTest, CrossedLinesOfferFourArcs) {
  Command(41156);
  ASSERT_TRUE(Fillet()->CandidatesShown());
  EXPECT_EQ(view->commandTool, 41156);
  for (int i = 0; i < 4; ++i) EXPECT_NE(Fillet()->Candidate(i), nullptr) << i;
  // Showing the candidates records nothing; the step is made only when one is picked.
  EXPECT_EQ(view->undoItems.GetSize(), 0);
  // Each quadrant's click picks its arc: here the one about (118, 118).
  ASSERT_TRUE(view->ClickFilletCandidate(At(130, 130)));
  auto* arc = FrontAs<CKVArcShape>();
  ASSERT_NE(arc, nullptr);
  // Point 0 is the centre and points 1 and 2 are the tangent points. With a radius of 18 the
  // centre lies 18 from both lines, at (118, 118), and touches them at (118, 100) and (100, 118).
  EXPECT_EQ(arc->GetShapePoint(0), At(118, 118));
  EXPECT_EQ(arc->GetShapePoint(1), At(118, 100));
  EXPECT_EQ(arc->GetShapePoint(2), At(100, 118));
  EXPECT_EQ(arc->GetDirection(), CKVArcShape::directionCounterClockwise);
  const std::vector<Segment> lines = Lines();
  // The two arms beside the picked corner are cut back to the tangent points, from 50 to 32 long.
  EXPECT_TRUE(Has(lines, At(118, 100), At(150, 100)));
  EXPECT_TRUE(Has(lines, At(100, 118), At(100, 150)));
  EXPECT_FALSE(Fillet()->CandidatesShown());
  EXPECT_NE(view->commandTool, 41156);
  ExpectStep(553);
}

TEST_F(FilletTest, LinesMeetingAtAnEndHaveOneCorner) {
  // Without this the crossed lines from SetUp would still be selected along with the new pair.
  view->DeselectAll();
  Line(300, 300, 400, 300);
  Line(300, 300, 300, 400);
  Command(41156);
  // Only one corner is possible, so the arc is made at once and no click is awaited.
  EXPECT_FALSE(Fillet()->CandidatesShown());
  auto* arc = FrontAs<CKVArcShape>();
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(arc->GetShapePoint(0), At(318, 318));
  ExpectStep(553);
}

TEST_F(FilletTest, AnArcOffThePagesIsRefused) {
  view->DeselectAll();
  Line(0, 10, 100, 10);
  Line(10, 0, 10, 100);
  const std::vector<Segment> before = Lines();
  Command(41156);
  // The candidates appear even though one of them cannot be made. The check comes with the click.
  ASSERT_TRUE(Fillet()->CandidatesShown());
  // The corner toward the pages' edge: its arc's centre lies off them.
  MessageBoxAnswers answers({IDOK});
  // The lines cross at (10, 10), so a radius of 18 on this side puts the centre at (-8, -8). The
  // click still counts as having hit a candidate, hence true, and the refusal shows in the message
  // box.
  ASSERT_TRUE(view->ClickFilletCandidate(At(2, 2)));
  EXPECT_EQ(answers.Remaining(), 0);
  EXPECT_EQ(Lines(), before);
  EXPECT_EQ(FrontAs<CKVArcShape>(), nullptr);
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

TEST_F(EditToolsTest, ExtendToTheCrossing) {
  Line(100, 100, 140, 100);
  Line(200, 50, 200, 150);
  Command(41154);
  const std::vector<Segment> lines = Lines();
  // The first line grows from x = 140 to the second line at x = 200. The second already passes
  // through (200, 100) and stays as it is.
  EXPECT_TRUE(Has(lines, At(100, 100), At(200, 100)));
  EXPECT_TRUE(Has(lines, At(200, 50), At(200, 150)));
  ExpectStep(551);
  const INT_PTR steps = view->undoItems.GetSize();

  // Lines that already cross stay, and nothing is recorded.
  view->DeselectAll();
  Line(300, 300, 400, 300);
  Line(350, 250, 350, 350);
  Command(41154);
  EXPECT_EQ(view->undoItems.GetSize(), steps);
  EXPECT_TRUE(Has(Lines(), At(300, 300), At(400, 300)));
}

TEST_F(EditToolsTest, ExtendOffThePagesIsRefused) {
  Line(100, 100, 140, 100);
  // Its line meets the first's at (-70, 100).
  Line(10, 20, 20, 10);
  const std::vector<Segment> before = Lines();
  // The second line follows x + y = 30, so at y = 100 it gives x = -70. The first line would have
  // to reach that far, which is refused with a message.
  ExpectMessage(41154, 1011);
  EXPECT_EQ(Lines(), before);
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

TEST_F(FilletTest, EscapeDropsTheCandidates) {
  Command(41156);
  ASSERT_TRUE(Fillet()->CandidatesShown());
  Gesture().Key(VK_ESCAPE);
  Paint();
  EXPECT_FALSE(Fillet()->CandidatesShown());
  // The candidates are gone, not just hidden.
  EXPECT_EQ(Fillet()->Candidate(0), nullptr);
  EXPECT_NE(view->commandTool, 41156);
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

TEST_F(FilletTest, TheSetupRefusesANullRadiusAndTheLargerArcTakesTheOtherDirection) {
  std::vector<UINT> fields;
  const size_t beeps = PlatformBeeps().size();
  DialogAnswers answers;
  // The answers are used in the order they are added. The zero is refused with a beep and the same
  // dialog asks again, which is why one command uses up two answers.
  answers.On(CFilletSetupDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    EXPECT_EQ(WindowTextOf(::GetDlgItem(d, IDC_FILLET_RADIUS)).IsEmpty(), false);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d, IDC_FILLET_RANGE_LABEL)));
    Retype(d, IDC_FILLET_RADIUS, "0");
    return PressOk(d);
  });
  answers.On(CFilletSetupDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    // Still open, the focus back on the radius.
    fields.push_back(static_cast<UINT>(::GetDlgCtrlID(::GetFocus())));
    Retype(d, IDC_FILLET_RADIUS, "25");
    // The button after the "smaller" one chooses the larger arc, and the button one after the
    // first trim choice gives mode 1.
    ClickControl(d, IDC_FILLET_SMALLER + 1);
    ClickControl(d, IDC_FILLET_TRIM_FIRST + 1);
    return PressOk(d);
  });
  AltCommand(41156);
  EXPECT_EQ(answers.Asked(), 2);
  EXPECT_EQ(PlatformBeeps().size(), beeps + 1);
  EXPECT_EQ(fields, std::vector<UINT>{IDC_FILLET_RADIUS});
  EXPECT_EQ(Fillet()->radius, Fixed(25));
  EXPECT_FALSE(Fillet()->smallerArc);
  EXPECT_EQ(Fillet()->mode, 1);
  EXPECT_FALSE(Fillet()->CandidatesShown());  // the dialog instead of the command
  EXPECT_EQ(view->undoItems.GetSize(), 0);

  // The corner of two lines meeting at an end: the larger arc's code.
  view->DeselectAll();
  Line(300, 300, 400, 300);
  Line(300, 300, 300, 400);
  Command(41156);
  CKVArcShape* arc = nullptr;
  // Looks through the whole layer for the arc rather than relying on it being in front.
  for (INT_PTR i = 0; i < Shapes().GetSize() && !arc; ++i) arc = dynamic_cast<CKVArcShape*>(Shapes()[i]);
  ASSERT_NE(arc, nullptr);
  // Radius 25 from the corner (300, 300) puts the centre at (325, 325). Six lines are left: the
  // crossed pair from SetUp, and the new pair split into two pieces each.
  EXPECT_EQ(arc->GetShapePoint(0), At(325, 325));
  // Manual trim: each line split at its tangent point.
  EXPECT_EQ(Lines().size(), 6u);
  // The same kind of corner gave a counterclockwise arc with the smaller arc chosen; the larger
  // one goes round the other way.
  EXPECT_EQ(arc->GetDirection(), CKVArcShape::directionClockwise);
}

TEST_F(EditToolsTest, ChamferAndTrimSetups) {
  DialogAnswers answers;
  // The zero in the second length is refused, so the dialog asks again and takes the next answer.
  // The third answer is for the trim dialog, opened by the second command.
  answers.On(CChamferSetupDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    Retype(d, IDC_CHAMFER_SECOND, "0");
    return PressOk(d);
  });
  answers.On(CChamferSetupDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), IDC_CHAMFER_SECOND);
    Retype(d, IDC_CHAMFER_FIRST, "10");
    Retype(d, IDC_CHAMFER_SECOND, "12");
    // Buttons of the group stand for modes 0, 1 and 2 in order, so the third one gives mode 2.
    ClickControl(d, IDC_CHAMFER_TRIM_FIRST + 2);
    return PressOk(d);
  });
  answers.On(CTrimSetupDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    EXPECT_EQ(ControlCheck(d, IDC_TRIM_AUTOMATIC), 1);
    ClickControl(d, IDC_TRIM_AUTOMATIC + 1);
    return IDOK;
  });
  const size_t beeps = PlatformBeeps().size();
  AltCommand(41157);
  EXPECT_EQ(PlatformBeeps().size(), beeps + 1);
  EXPECT_EQ(Chamfer()->lengths[0], Fixed(10));
  EXPECT_EQ(Chamfer()->lengths[1], Fixed(12));
  EXPECT_EQ(Chamfer()->mode, 2);
  AltCommand(41155);
  EXPECT_EQ(Trim()->mode, 1);
  EXPECT_EQ(answers.Asked(), 3);
  // Opening a setup does not start its command, so nothing is waiting for clicks.
  EXPECT_EQ(view->commandTool, 0u);
}

TEST_F(EditToolsTest, ChamferOfTwoClickedLines) {
  Line(100, 100, 200, 100, false);
  Line(100, 100, 100, 200, false);
  Command(41157);
  ASSERT_EQ(view->commandTool, 41157u);
  // A click on nothing is passed over.
  Gesture().Click(Client(300, 300));
  Paint();
  EXPECT_EQ(view->commandTool, 41157u);
  // The lines are clicked in their middles, away from the corner (100, 100) that both share, where
  // a click could mean either.
  Gesture().Click(Client(150, 100)).Click(Client(100, 150));
  Paint();
  const std::vector<Segment> lines = Lines();
  EXPECT_TRUE(Has(lines, At(118, 100), At(200, 100)));
  EXPECT_TRUE(Has(lines, At(118, 100), At(100, 118)));
  ExpectStep(554);
}

TEST_F(EditToolsTest, ExtendToALineTheUserGives) {
  Line(100, 100, 140, 100);
  // One line selected: the dialog, always on "A reference line".
  DialogAnswers answers;
  answers.On(CExtendLineDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    // The button after "An existing line" is the reference line.
    EXPECT_EQ(ControlCheck(d, IDC_EXTEND_EXISTING + 1), 1);
    return IDOK;
  });
  Command(41154);
  ASSERT_EQ(view->commandTool, 41154u);
  // The drag draws a vertical reference line at x = 180, which meets the selected line's extension
  // at (180, 100).
  Gesture().Down(Client(180, 50)).Move(Client(180, 120)).Move(Client(180, 150)).Up(Client(180, 150));
  Paint();
  EXPECT_TRUE(Has(Lines(), At(100, 100), At(180, 100)));
  EXPECT_NE(view->commandTool, 41154u);
  ExpectStep(551);

  // "An existing line": the clicked edge is the boundary; a click on nothing waits.
  view->DeselectAll();
  // The reference line served only as a boundary and was not added to the layer.
  ASSERT_EQ(Shapes().GetSize(), 1);
  view->SelectShape(Shapes()[0], false, false);
  CKVLineShape* boundary = Line(250, 50, 250, 150, false);
  answers.On(CExtendLineDlg::kTemplateId, [&](HWND d) -> INT_PTR {
    ClickControl(d, IDC_EXTEND_EXISTING);
    return IDOK;
  });
  Command(41154);
  Gesture().Click(Client(300, 300));
  Paint();
  EXPECT_EQ(view->commandTool, 41154u);
  Gesture().Click(Client(250, 120));
  Paint();
  // The line, already at x = 180 from the first extension, now reaches the clicked boundary at x =
  // 250.
  EXPECT_TRUE(Has(Lines(), At(100, 100), At(250, 100)));
  EXPECT_EQ(boundary->GetShapePoint(0), At(250, 50));
  // Takes back only the second extension, so the line ends at x = 180 again and not at its first
  // end of 140.
  view->Undo();
  EXPECT_TRUE(Has(Lines(), At(100, 100), At(180, 100)));
}

TEST_F(EditToolsTest, ExtendThatWouldMoveALockedLinkedShapeIsRefused) {
  CKVLineShape* first = Line(100, 100, 140, 100);
  Line(200, 50, 200, 150);
  // A locked line tied to the end that moves.
  CKVLineShape* tied = Line(140, 100, 140, 200, false);
  tied->SetLocked(true);
  // Two vertices with the same number 7 tie the first line's end at (140, 100) to the locked
  // line's start. Extending to x = 200 would have to drag the locked line along, so the whole
  // command is refused.
  for (auto [shape, point] : {std::pair<CKVShape*, int>{first, 1}, {tied, 0}}) {
    auto* link = new CLinkVertex(7, shape, point);
    link->m_bValid = true;
    doc->GetActiveLayer()->m_links.AddTail(link);
  }
  const std::vector<Segment> before = Lines();
  ExpectMessage(41154, 6118);
  EXPECT_EQ(Lines(), before);
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

}  // namespace
