// The attribute commands: fill, parallel fill and pen choices for the selection or the
// defaults, end marks, the opacity slider, Hide Fills, Apply Attributes and Tool Options.

#include <gtest/gtest.h>

#include <cmath>

#include "document/Hints.h"
#include "platform/afx/Controls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PlatformUi.h"
#include "render/PickedAttributes.h"
#include "shapes/KVParallelLine.h"
#include "shapes/KVRectangle.h"
#include "shapes/KVText.h"
#include "support/DialogTestSupport.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"
#include "tools/ToolOptionDialogs.h"

namespace {

// Sends attribute commands to a real view and checks where they land: on the selected shapes that
// can take them, or on the document's defaults when there are none. Box and Parallel build a
// shape, add it to the document and select it, so a test that wants the defaults deselects first
// or never makes one. Command sends its message and returns once it is handled, and LastStep then
// gives the action number of the newest undo step. Answers for menus and dialogs are set up before
// the command that opens them.
LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class ViewAttributesTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    NewDrawing(false);
    Open(800, 600);
  }
  CKVShape* Box(double l, double t, double r, double b, bool select = true) {
    auto* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(l, t), Pt(r, t), Pt(r, b), Pt(l, b)});
    doc->AddShape(shape, nullptr);
    if (select) view->SelectShape(shape, true, false);
    return shape;
  }
  CKVShape* Parallel(double width) {
    auto* line = PlaceShape(new CKVParallelLine(), {Pt(100, 300), Pt(300, 300)});
    // The attributes are read, changed and written back, so the others keep their values. The
    // extent is refreshed after the width is set and before the shape joins the document.
    ParallelAttr attr = line->GetParallelAttr();
    attr.width = Fixed(width);
    line->SetParallelAttr(attr);
    line->UpdateExtent();
    doc->AddShape(line, nullptr);
    view->SelectShape(line, true, false);
    return line;
  }
  void Command(UINT id) { view->SendMessage(WM_COMMAND, id); }
  // Gives 0 for an empty list, so a missing step shows up as a failed comparison and not as an
  // index of -1.
  int LastStep() { return view->undoItems.IsEmpty() ? 0 : view->undoItems[view->undoItems.GetSize() - 1]->action; }
};

TEST_F(ViewAttributesTest, FillChoicesGoToTheSelectionOrTheDefaults) {
  // Nothing selected: palette index 2 becomes the default, and the sample shows it.
  Command(49003);
  EXPECT_EQ(doc->m_defaultFill.kind, FillModel::kindColor);
  // The high byte 1 marks a palette index, as the PALETTEINDEX macro does. 49000 stands for no
  // fill and index 0 follows at 49001, which makes 49003 index 2.
  EXPECT_EQ(doc->m_defaultFill.value, 0x1000002u);
  EXPECT_EQ(view->fillSample.GetFill().value, 0x1000002u);
  EXPECT_EQ(LastStep(), 515);
  EXPECT_TRUE(doc->IsModified());

  CKVShape* a = Box(100, 100, 150, 150);
  CKVShape* locked = Box(200, 100, 250, 150);
  locked->SetLocked(true);
  Command(44002);  // the second packed pattern
  EXPECT_EQ(a->GetFillModel().kind, FillModel::kindPattern);
  EXPECT_EQ(a->GetFillModel().value, 1u);
  // Both shapes are selected, but the locked one is passed over while the other takes the pattern.
  EXPECT_EQ(locked->GetFillModel().kind, FillModel::kindNone);
  // One selected shape could take the choice, so the default keeps its earlier colour.
  EXPECT_EQ(doc->m_defaultFill.value, 0x1000002u);

  // Only locked shapes selected: the defaults change.
  view->DeselectAll();
  view->SelectShape(locked, false, false);
  Command(49000);
  EXPECT_EQ(doc->m_defaultFill.kind, FillModel::kindNone);
  EXPECT_EQ(locked->GetFillModel().kind, FillModel::kindNone);
}

TEST_F(ViewAttributesTest, ParallelFillsGoOnlyToParallelShapes) {
  CKVShape* box = Box(100, 100, 150, 150);
  CKVShape* line = Parallel(9);
  Command(50005);
  EXPECT_EQ(line->GetParallelAttr().fill.value, 0x1000004u);
  // The plain box is selected too, yet a parallel fill must not turn into its ordinary fill.
  EXPECT_EQ(box->GetFillModel().kind, FillModel::kindNone);
  EXPECT_EQ(LastStep(), 524);
  view->DeselectAll();
  Command(45001);
  EXPECT_EQ(doc->m_defaultParallelAttr.fill.kind, FillModel::kindPattern);
  EXPECT_EQ(doc->m_defaultParallelAttr.fill.value, 0u);
}

TEST_F(ViewAttributesTest, PenChoicesRecordTheirStepFirst) {
  CKVShape* a = Box(100, 100, 150, 150);
  // The checks after the loop read all three results from the one pen: kind 0 from 48000, the
  // outside border from 40402 and ends that are not round from 40421.
  const struct {
    UINT id;
    int step;
  } cases[] = {{48000, 516}, {40402, 516}, {40421, 565}};
  for (const auto& c : cases) {
    Command(c.id);
    EXPECT_EQ(LastStep(), c.step) << c.id;
  }
  EXPECT_EQ(a->GetPenModel().kind, 0);
  EXPECT_EQ(a->GetPenModel().GetBorderPosition(), PenModel::borderOutside);
  EXPECT_FALSE(a->GetPenModel().IsRoundEnds());
  Command(40422);
  EXPECT_TRUE(a->GetPenModel().IsRoundEnds());
  // Undo gives back the pen before the change.
  view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  // The shape is taken from the selection again, since undo may have put another object in its
  // place.
  EXPECT_FALSE(static_cast<CKVShape*>(view->GetSelection().GetHead())->GetPenModel().IsRoundEnds());
}

TEST_F(ViewAttributesTest, EndMarksTakeTheirColumnAndRefusalsBeep) {
  // Nothing selected: pick 5 is style 1 in column 2, the end mark only.
  view->ApplyEndmarksPick(5);
  EXPECT_EQ(doc->m_defaultPen.GetEndMark(), 1);
  EXPECT_EQ(doc->m_defaultPen.GetStartMark(), 0);
  EXPECT_EQ(LastStep(), 528);
  // A pick is three times the style plus the column: 5 is style 1 in column 2, and 7 is style 2 in
  // column 1, which marks both ends.
  view->ApplyEndmarksPick(3 * 2 + 1);
  EXPECT_EQ(doc->m_defaultPen.GetStartMark(), 2);
  EXPECT_EQ(doc->m_defaultPen.GetEndMark(), 2);
  // A rectangle has no ends to mark.
  Box(100, 100, 150, 150);
  // The count is taken before both refused calls, which together must add exactly one beep.
  const size_t beeps = PlatformBeeps().size();
  EXPECT_FALSE(view->ApplyPenModel(doc->m_defaultPen, 0x0C));
  view->ApplyEndmarksPick(4);
  ASSERT_EQ(PlatformBeeps().size(), beeps + 1);
  EXPECT_EQ(PlatformBeeps().back(), static_cast<UINT>(MB_ICONERROR));
}

TEST_F(ViewAttributesTest, ThePickerSendsItsChoiceToTheView) {
  Box(100, 100, 150, 150);
  // Has to exist before the command runs, so that the popup menu is answered with 49004 and does
  // not wait for a user.
  PopupMenuAnswers answers(std::vector<UINT>{49004});
  Command(41121);
  Paint();
  EXPECT_EQ(answers.Asked(), 1);
  EXPECT_EQ(static_cast<CKVShape*>(view->GetSelection().GetHead())->GetFillModel().value, 0x1000003u);
}

TEST_F(ViewAttributesTest, TheOpacitySliderAppliesItsPositionWithOneStepPerDrag) {
  CKVShape* a = Box(100, 100, 150, 150);
  Command(41131);  // pen opacity
  CTransparencyBar& bar = view->transparencyBar;
  ASSERT_TRUE(bar.m_hWnd);
  EXPECT_EQ(bar.GetPosition(), 100);
  // Counted after the bar has opened, so the difference below comes from the drag alone.
  const int steps = static_cast<int>(view->undoItems.GetSize());
  // A drag of the thumb from 100 to 40 in the real slider.
  CRect thumb;
  bar.GetSlider().GetThumbRect(&thumb);
  CRect channel;
  bar.GetSlider().GetChannelRect(&channel);
  const int y = thumb.CenterPoint().y;
  // Adding 50 before dividing by 100 rounds the 40 percent point to the nearest pixel.
  const int x40 = channel.left + (channel.Width() * 40 + 50) / 100;
  GestureScript drag(bar.GetSlider().m_hWnd);
  drag.Down(thumb.CenterPoint());
  // Many small moves show that a whole drag records one step. The loop stops short of the target,
  // so the last move goes there exactly.
  for (int x = thumb.CenterPoint().x; x > x40; x -= 5) drag.Move(POINT{x, y});
  drag.Move(POINT{x40, y}).Up(POINT{x40, y});
  Paint();
  const int position = bar.GetPosition();
  EXPECT_NEAR(position, 40, 2);
  // Pixels do not map exactly onto positions, so the expected opacity is worked out from the
  // position reached. At 40 it would be 40 * 255 / 100 = 102.
  EXPECT_EQ(a->GetPenModel().opacity, std::lround(position * 255 / 100.0));
  EXPECT_EQ(static_cast<int>(view->undoItems.GetSize()), steps + 1);
  EXPECT_EQ(LastStep(), 516);

  // The fill slider without a selection moves the default fill's opacity; only a drag's first
  // move records a step.
  view->DeselectAll();
  // The last argument says that this is not a drag's first move, so the opacity changes and the
  // step count stays.
  view->OnOpacityMoved(CTransparencyBar::targetFill, 40, false);
  EXPECT_EQ(doc->m_defaultFill.opacity, 102);
  EXPECT_EQ(static_cast<int>(view->undoItems.GetSize()), steps + 1);
}

TEST_F(ViewAttributesTest, HideFillsRefreshesTheDrawingWithoutAStep) {
  // Empties the hints gathered so far, so that the list read below holds those of the command.
  TakeHints();
  Command(40407);
  EXPECT_TRUE(doc->m_bHideFills);
  EXPECT_TRUE(doc->IsModified());
  const std::vector<LPARAM> hints = TakeHints();
  EXPECT_NE(std::find(hints.begin(), hints.end(), HINT_DOCUMENT), hints.end());
  EXPECT_EQ(view->undoItems.GetSize(), 0);
}

TEST_F(ViewAttributesTest, PickedAttributesApplyTheirChosenParts) {
  CKVShape* a = Box(100, 100, 150, 150);
  PickedAttributes picked;
  picked.fill = FillModel(FillModel::kindColor, 0x1000005);
  picked.pen.width = 4;
  // With this state the picked pen is not applied: its width of 4 must leave the shape's 1 alone.
  picked.penState = 0;
  picked.infoFlag = 1;
  picked.info[0] = "Door";
  view->ApplyPickedAttributes(a, picked);
  EXPECT_EQ(a->GetFillModel().value, 0x1000005u);
  EXPECT_EQ(a->GetPenModel().width, 1);
  EXPECT_EQ(a->GetInfoField(0), CString("Door"));
}

TEST_F(ViewAttributesTest, ToolOptionsKeepsEachParallelWidthLeftUndefined) {
  // The two widths differ, so the dialog has no common value to show and its field opens empty.
  CKVShape* thin = Parallel(6);
  CKVShape* wide = Parallel(12);
  view->paletteTool = 41042;
  // These starting values could not pass the checks below, so a handler that never ran would be
  // noticed.
  CString widthShown = "?";
  int centreChecked = -1;
  DialogAnswers answers;
  answers.On(CParallelLineDlg::kTemplateId, [&](HWND dialog) -> INT_PTR {
    // The controls are read inside the handler, while the dialog still exists.
    widthShown = ControlText(dialog, 110);
    centreChecked = ControlCheck(dialog, 102);
    // Choosing the left alignment is the one change made. The blank width must then be skipped, or
    // it would overwrite both 6 and 12.
    ClickControl(dialog, 101);
    return IDOK;
  });
  Command(40409);
  EXPECT_EQ(answers.Asked(), 1);
  EXPECT_EQ(widthShown, CString(""));
  EXPECT_EQ(centreChecked, BST_CHECKED);
  EXPECT_EQ(thin->GetParallelAttr().width, Fixed(6));
  EXPECT_EQ(wide->GetParallelAttr().width, Fixed(12));
  EXPECT_EQ(wide->GetParallelAttr().alignment, ParallelAttr::alignLeft);
  EXPECT_EQ(LastStep(), 527);
}

TEST_F(ViewAttributesTest, ToolOptionsOfTheRegularPolygonAndStarToolsEditTheViewsSettings) {
  // The palette tool decides which dialog the same Tool Options command opens.
  view->paletteTool = 41020;
  DialogAnswers answers;
  answers.On(65009, [](HWND dialog) -> INT_PTR {
    ::SetDlgItemText(dialog, 101, "9");
    return IDOK;
  });
  Command(40409);
  EXPECT_EQ(answers.Asked(), 1);
  EXPECT_EQ(view->polygonSides, 9);
  view->paletteTool = 41047;
  CString pointsShown;
  answers.On(CStarDialog::kTemplateId, [&](HWND dialog) -> INT_PTR {
    pointsShown = ControlText(dialog, 101);
    ::SetDlgItemText(dialog, 101, "7");
    return IDCANCEL;
  });
  Command(40409);
  EXPECT_EQ(pointsShown, CString("5"));
  // The 7 was typed but the dialog was cancelled, so the view keeps 5, unlike the polygon's 9,
  // which was confirmed.
  EXPECT_EQ(view->starPoints, 5);
}

}  // namespace
