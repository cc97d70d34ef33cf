// The Layout and View commands as a user gives them: the dialogs they open and what their
// answers do to the drawing, saved views and their shortcuts, area labels, the status row's
// pop-ups, the right button, the dimension type and the Edit Coordinates bar.

#include "CommandStateFixture.h"

#include "document/Hints.h"
#include "document/Layer.h"
#include "document/SavedView.h"
#include "document/ZoomCode.h"
#include "platform/win/MessageBox.h"
#include "resources/DocumentCommandIds.h"
#include "resources/DocumentDialogIds.h"
#include "resources/PlatformIds.h"
#include "resources/ViewToolIds.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "document/DrawingSizeDlg.h"
#include "view/ViewDialogs.h"

namespace command_state {
namespace {

using namespace layout_ids;

// Each test builds a small drawing, queues the answers a dialog, message box or pop-up menu will
// get, and sends the command id a menu or button would send. The answers must be queued before the
// command, because the window opens and closes inside the Command call. Results are then read
// straight from the document, the view's undo list and the recorded message boxes. The helpers
// here put saved views into the document and read them and the update hints back.
class ViewLayoutCommandsTest : public CommandStateTest {
 protected:
  // Appends at the end of the list without sorting, so a test has to add its views in the order it
  // wants them to stand. Slot 0 means the view has no shortcut.
  CSavedView* AddView(const char* name, LONG slot, LONG x = 0, LONG y = 0, int exponent = 0) {
    auto* v = new CSavedView;
    v->m_strName = name;
    v->m_nShortcutSlot = slot;
    v->m_nOriginX = x;
    v->m_nOriginY = y;
    v->m_nZoomCode = EncodeZoomCode(exponent, 0);
    doc->m_savedViews.Add(v);
    return v;
  }
  // Copies the names in list order, so one comparison checks both which views exist and how they
  // are ordered.
  std::vector<CString> ViewNames() {
    std::vector<CString> names;
    for (INT_PTR i = 0; i < doc->m_savedViews.GetSize(); ++i) names.push_back(static_cast<CSavedView*>(doc->m_savedViews[i])->m_strName);
    return names;
  }
  // Looks anywhere in the list, since a command may send other hints before or after the one a
  // test asks about.
  bool Contains(const std::vector<LPARAM>& hints, LPARAM hint) { return std::find(hints.begin(), hints.end(), hint) != hints.end(); }
};

TEST_F(ViewLayoutCommandsTest, AreaLabelsComeOnlyToShapesThatCanCarryThem) {
  auto* line = PlaceShape(new CKVLineShape(), {Pt(100, 300), Pt(200, 300)});
  doc->AddShape(line, nullptr);
  view->SelectShape(line, false, false);
  // Adding the line has already touched the document. The flag is cleared so that the check below
  // sees the two area commands alone.
  doc->SetModifiedFlag(FALSE);
  EXPECT_FALSE(MenuItem(ID_SHOW_AREA).enabled);
  // Both commands are sent although the menu item is disabled, so the handlers themselves must
  // leave the line alone.
  Command(ID_SHOW_AREA);
  Command(ID_TOGGLE_AREA);
  EXPECT_FALSE(line->HasAreaLabel());
  EXPECT_FALSE(doc->IsModified());

  // Box leaves its new shape selected, and that selection is what the toggle works on.
  CKVShape* box = Box(100, 100, 150, 150);
  EXPECT_TRUE(MenuItem(ID_TOGGLE_AREA).enabled);
  Command(ID_TOGGLE_AREA);
  EXPECT_TRUE(box->HasAreaLabel());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(MenuItem(ID_HIDE_AREA).enabled);
  Command(ID_TOGGLE_AREA);  // every shape that can has one now: the toggle hides
  EXPECT_FALSE(box->HasAreaLabel());
}

// Named slots come first in rising order and views without a slot come last. With slots 1, 2, 4
// and 0 in the list, a view saved with slot 3 has to land between "two" and "four", at index 2.
TEST_F(ViewLayoutCommandsTest, SavedViewsKeepShortcutOrderAndDeleteOnlyOnYes) {
  AddView("one", 1);
  AddView("two", 2);
  AddView("four", 4);
  AddView("plain", 0);
  DialogAnswers dialogs;
  // The callback runs while the dialog is open, and the value it returns is the button that closes
  // it.
  dialogs.On(IDD_SAVE_VIEW, [](HWND d) {
    TypeChars(::GetDlgItem(d, IDC_VIEW_NAME), "three");
    EXPECT_EQ(ControlCheck(d, IDC_VIEW_SHORTCUT), BST_CHECKED);  // slot 3 is the first free one
    return static_cast<INT_PTR>(IDOK);
  });
  Command(ID_SAVE_VIEW);
  EXPECT_EQ(ViewNames(), (std::vector<CString>{"one", "two", "three", "four", "plain"}));
  EXPECT_EQ(static_cast<CSavedView*>(doc->m_savedViews[2])->m_nShortcutSlot, 3);

  {
    // The queued answer lives for this block, so the No cannot be left over for a later message
    // box.
    MessageBoxAnswers no({IDNO});
    Command(ID_DELETE_VIEWS);
  }
  EXPECT_EQ(doc->m_savedViews.GetSize(), 5);
  ASSERT_FALSE(PlatformMessageBoxes().empty());
  EXPECT_EQ(PlatformMessageBoxes().back().text, "Delete all views?");
  // The second button is the default. With Yes and No that is No, so a hasty Enter deletes
  // nothing.
  EXPECT_TRUE(PlatformMessageBoxes().back().type & MB_DEFBUTTON2);
  // The offset from the first id counts from zero: 1 takes "two", the second in the list. No
  // message box answer is queued here, because deleting a single view does not ask.
  Command(ID_DELETE_SAVED_VIEW_FIRST + 1);
  EXPECT_EQ(ViewNames(), (std::vector<CString>{"one", "three", "four", "plain"}));
  {
    MessageBoxAnswers yes({IDYES});
    Command(ID_DELETE_VIEWS);
  }
  EXPECT_EQ(doc->m_savedViews.GetSize(), 0);
}

TEST_F(ViewLayoutCommandsTest, ShortcutGoesToTheSlotsViewAndCutsTheRedoSteps) {
  doc->m_nPagesAcross = 3;
  doc->m_nPagesDown = 3;
  // The page counts were written straight into the document, so the hint is what tells the view
  // that the drawing has grown.
  doc->UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
  AddView("first", 1);
  // Origin and zoom both differ from the starting state, so arriving at this view can be told
  // apart from staying put.
  AddView("second", 2, 100, 40, 2);
  // A redo step to lose.
  Box(100, 100, 150, 150);
  // A pen width command on the selected box records a step, and undoing it leaves that step to
  // redo.
  Command(33736);
  Command(ID_EDIT_UNDO);
  ASSERT_TRUE(MenuItem(ID_EDIT_REDO).enabled);
  // Ctrl+8 names slot 4, which no view has.
  Command(ID_VIEW_SHORTCUT_FIRST + 3);
  // A shortcut whose slot is empty must change neither the zoom nor the redo steps.
  EXPECT_EQ(doc->m_nZoomExponent, 0);
  EXPECT_TRUE(MenuItem(ID_EDIT_REDO).enabled);
  // The offset is one less than the slot: FIRST + 1 asks for slot 2, the view named "second".
  Command(ID_VIEW_SHORTCUT_FIRST + 1);  // Ctrl+6
  EXPECT_EQ(doc->m_nZoomExponent, 2);
  POINT origin;
  view->GetScrollOrigin(origin, true);
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 40);
  EXPECT_FALSE(MenuItem(ID_EDIT_REDO).enabled);
}

TEST_F(ViewLayoutCommandsTest, MoreViewsGoesToTheViewChosenInItsList) {
  doc->m_nPagesAcross = 3;
  doc->m_nPagesDown = 3;
  doc->UpdateAllViews(nullptr, HINT_DRAWING_SIZE);
  AddView("first", 1);
  AddView("second", 0, 100, 40, 2);
  // Builds an answer that picks a row and then closes the dialog. LB_SETCURSEL does not notify the
  // parent, so LBN_SELCHANGE is sent by hand, as a real click would cause it.
  auto choose = [](int index, INT_PTR answer) {
    // Index and answer are captured by value, because the callback runs long after choose has
    // returned.
    return [index, answer](HWND d) {
      HWND list = ::GetDlgItem(d, IDC_VIEW_LIST);
      ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_VIEW_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      return answer;
    };
  };
  DialogAnswers dialogs;
  // Two answers for the same dialog are used in the order they were queued: the first opening is
  // cancelled, the second accepted.
  dialogs.On(IDD_SELECT_VIEW, choose(1, IDCANCEL));
  dialogs.On(IDD_SELECT_VIEW, choose(1, IDOK));
  Command(ID_MORE_VIEWS);
  // The row was already chosen when Cancel closed the list, so a zoom still at 0 shows that
  // choosing a row does not move the view by itself.
  EXPECT_EQ(doc->m_nZoomExponent, 0);
  Command(ID_MORE_VIEWS);
  EXPECT_EQ(doc->m_nZoomExponent, 2);
  POINT origin;
  view->GetScrollOrigin(origin, true);
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 40);
}

TEST_F(ViewLayoutCommandsTest, DrawingSizeOffersThePagesTheDrawingNeeds) {
  struct Case {
    bool shape;
    int across, down;
  } cases[] = {{false, 1, 1}, {true, 2, 1}};
  for (const Case& c : cases) {
    // The box ends at x = 650, past one page of 558 but within two (1116), so two pages across are
    // needed. Its bottom at 150 stays on the first page, so one page down is enough.
    if (c.shape) Box(600, 100, 650, 150, false);  // past the first page's 558 points
    DialogAnswers dialogs;
    dialogs.On(IDD_DRAWING_SIZE, [&](HWND d) {
      // FromHandlePermanent returns just those objects that own their window, never a temporary
      // wrapper, so the cast reaches the dialog the command created.
      auto* dialog = dynamic_cast<CDrawingSizeDlg*>(CWnd::FromHandlePermanent(d));
      // An ASSERT cannot be used in a lambda that returns a value, since it expands to a plain
      // return. The check is therefore followed by an if before the pointer is used.
      EXPECT_TRUE(dialog);
      if (dialog) {
        EXPECT_EQ(dialog->m_minAcross, c.across);
        EXPECT_EQ(dialog->m_minDown, c.down);
      }
      // Cancel leaves the page counts as they were, so the next case starts from the same drawing
      // size.
      return static_cast<INT_PTR>(IDCANCEL);
    });
    Command(ID_DRAWING_SIZE);
    // The comparisons sit inside the callback and would be skipped silently if the dialog never
    // opened. This count catches that.
    EXPECT_EQ(dialogs.Asked(), 1);
  }
}

TEST_F(ViewLayoutCommandsTest, ScaleAndUnitsCancelRestoresAndOkCutsRedoWithoutAStep) {
  CKVShape* box = Box(100, 100, 150, 150);
  Command(33736);
  Command(ID_EDIT_UNDO);
  // Taken after the undo, so the number still includes the undone step.
  const INT_PTR steps = view->undoItems.GetSize();
  const LONG places = doc->m_nPlaces;
  {
    DialogAnswers dialogs;
    // The changes are made while the dialog is open, so Cancel has something to put back: two more
    // places and a shape moved 40 to the right.
    dialogs.On(IDD_SCALE_UNITS, [&](HWND) {
      // What a refused change leaves behind.
      doc->m_nPlaces = places + 2;
      doc->GetActiveLayer()->m_shapes[0]->Offset(Pt(40, 0));
      return static_cast<INT_PTR>(IDCANCEL);
    });
    Command(ID_SET_SCALE_UNITS);
  }
  EXPECT_EQ(doc->m_nPlaces, places);
  // Read through the layer and not through the pointer from Box, so the check holds even when
  // restoring puts another object in its place.
  EXPECT_EQ(doc->GetActiveLayer()->m_shapes[0]->GetExtent().left, Fixed(100));
  EXPECT_EQ(view->pendingSnapshot, nullptr);
  (void)box;
  // Empties the hints gathered so far, so that those read after OK belong to OK.
  TakeHints();
  {
    DialogAnswers dialogs;
    dialogs.Press(IDD_SCALE_UNITS, IDOK);
    Command(ID_SET_SCALE_UNITS);
  }
  EXPECT_TRUE(Contains(TakeHints(), HINT_DRAWING_SIZE));
  EXPECT_EQ(view->pendingSnapshot, nullptr);
  // A list no longer than the current position has nothing left to redo.
  EXPECT_EQ(view->undoItems.GetSize(), view->undoPosition);
  // Cutting the undone step makes the list shorter. Had OK recorded a step of its own, the count
  // would be back at the old number and this would fail.
  EXPECT_LT(view->undoItems.GetSize(), steps);
}

TEST_F(ViewLayoutCommandsTest, PositionMovesEveryShapeOfEveryLayer) {
  CKVShape* a = Box(72, 72, 144, 144, false);
  CLayer* second = doc->AddLayer("Second");
  ASSERT_TRUE(second);
  // The second shape goes straight into the other layer's array, so the move has to walk the
  // layers and not just the active one.
  auto* b = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(200, 100), Pt(260, 100), Pt(260, 160), Pt(200, 160)});
  second->m_shapes.Add(b);
  b->UpdateExtent();
  DialogAnswers dialogs;
  dialogs.On(CPositionDlg::IDD, [](HWND d) {
    HWND left = ::GetDlgItem(d, view_dialog_ids::IDC_POSITION_LEFT);
    ::SendMessage(left, EM_SETSEL, 0, -1);
    // The whole text was selected just before, so the typed 2 replaces the old value and is not
    // added to it.
    TypeChars(left, "2");  // one inch to the right
    return static_cast<INT_PTR>(IDOK);
  });
  Command(ID_POSITION_DRAWING);
  EXPECT_EQ(LastStep(), 547);
  // The drawing's left edge starts at 72 points, one inch. Asking for two inches puts it at 144, a
  // shift of 72, which takes the other layer's shape from 200 to 272. The vertical position was
  // not typed, so its top stays at 100.
  EXPECT_EQ(a->GetExtent().left, Fixed(144));
  EXPECT_EQ(b->GetExtent().left, Fixed(272));
  EXPECT_EQ(b->GetExtent().top, Fixed(100));
}

TEST_F(ViewLayoutCommandsTest, WidthAndDashChoicesTakeOnlyTheirField) {
  CKVShape* box = Box(100, 100, 150, 150);
  // A copy taken by value, so it keeps the old pen while the commands change the shape.
  const PenModel before = box->GetPenModel();
  // The width ids run on from 33730 in the order of the table below: 33736 is index 6, which holds
  // code 5.
  Command(33736);
  EXPECT_EQ(box->GetPenModel().width, 5);
  EXPECT_EQ(box->GetPenModel().flags, before.flags);
  EXPECT_EQ(LastStep(), 516);
  Command(33003);
  EXPECT_EQ(box->GetPenModel().GetDashStyle(), 3);
  // The dash command must leave the width that the command before it has just set.
  EXPECT_EQ(box->GetPenModel().width, 5);
  EXPECT_EQ(box->GetPenModel().GetBorderPosition(), before.GetBorderPosition());
  EXPECT_EQ(LastStep(), 545);
  // The table of width codes, nothing selected: the default pen.
  view->DeselectAll();
  const BYTE codes[] = {129, 161, 193, 1, 2, 3, 5, 7, 9, 11, 13};
  for (UINT i = 0; i < 11; ++i) {
    // With no shape selected the same ids write to the document's default pen. For example, 33733
    // is index 3 and gives code 1.
    Command(33730 + i);
    EXPECT_EQ(doc->m_defaultPen.width, codes[i]);
  }
}

TEST_F(ViewLayoutCommandsTest, RightButtonOpensTheShortMenuOrEndsTheTool) {
  std::vector<PlatformPopupMenuRequest> requests;
  std::vector<UINT> ids;
  // Returning 0 closes the menu with nothing chosen. The item ids are read here, while the menu is
  // open.
  PopupMenuAnswers answers([&](const PlatformPopupMenuRequest& request) -> UINT {
    requests.push_back(request);
    // The ids describe the latest menu, whereas the requests pile up, so their count shows how
    // many menus have opened.
    ids.clear();
    for (int i = 0; i < ::GetMenuItemCount(request.menu); ++i) ids.push_back(::GetMenuItemID(request.menu, i));
    return 0;
  });
  const POINT click{300, 200};
  Gesture().Down(click, MK_RBUTTON).Up(click, MK_RBUTTON);
  Paint();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(ids, (std::vector<UINT>{ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}));
  EXPECT_TRUE(requests[0].flags & TPM_CENTERALIGN);
  EXPECT_TRUE(requests[0].flags & TPM_RIGHTBUTTON);
  // Pop-up menus are placed in screen coordinates, so the client point has to be converted before
  // comparing.
  POINT screen = click;
  ::ClientToScreen(ViewWindow(), &screen);
  EXPECT_EQ(requests[0].pt.x, screen.x);
  EXPECT_EQ(requests[0].pt.y, screen.y);

  Command(ID_TOOL_ZOOM);
  ASSERT_EQ(view->paletteTool, static_cast<int>(ID_TOOL_ZOOM));
  // The wait sets this press apart from the one before, so that the pair is not taken for a double
  // click.
  Gesture().Wait(1000).Down(click, MK_RBUTTON).Up(click, MK_RBUTTON);
  Paint();
  // The count has not moved: with a tool active, the right button ends the tool and opens no menu.
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(view->paletteTool, static_cast<int>(ID_TOOL_ARROW));

  // The position box: its menu at the box's top-right corner.
  const CRect box = ChildRect(CVellaraView::kPositionBoxId);
  Gesture().Wait(1000).Click(box.CenterPoint()).In(ViewWindow());
  Paint();
  ASSERT_EQ(requests.size(), 2u);
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), 40520u);
  EXPECT_EQ(ids.back(), ID_TOOL_ZOOM);
  POINT corner{box.right, box.top};
  ::ClientToScreen(ViewWindow(), &corner);
  EXPECT_EQ(requests[1].pt.x, corner.x);
  EXPECT_EQ(requests[1].pt.y, corner.y);
}

TEST_F(ViewLayoutCommandsTest, FillSampleWithShiftOffersPenColoursAndWithCtrlShiftPenPatterns) {
  std::vector<UINT> firstIds;
  PopupMenuAnswers answers([&](const PlatformPopupMenuRequest& request) -> UINT {
    // Starts at the largest value so that the first real id replaces it. GetMenuItemID also
    // returns this value for an item that opens a submenu, and the strict comparison below then
    // passes over it.
    UINT least = 0xFFFFFFFF;
    for (int i = 0; i < ::GetMenuItemCount(request.menu); ++i) {
      const UINT id = ::GetMenuItemID(request.menu, i);
      // Ids under 40000, including the 0 of a separator, do not count towards the lowest id.
      if (id >= 40000 && id < least) least = id;
    }
    firstIds.push_back(least);
    return 0;
  });
  const CRect sample = ChildRect(CVellaraView::kFillSampleId);
  Gesture().KeyDown(VK_SHIFT).Click(sample.CenterPoint()).KeyUp(VK_SHIFT).In(ViewWindow());
  Paint();
  Gesture().Wait(1000).KeyDown(VK_CONTROL).KeyDown(VK_SHIFT).Click(sample.CenterPoint()).KeyUp(VK_SHIFT).KeyUp(VK_CONTROL).In(ViewWindow());
  Paint();
  // The order follows the two clicks: Shift alone opened the menu starting at 48000, Ctrl with
  // Shift the one starting at 46000.
  EXPECT_EQ(firstIds, (std::vector<UINT>{48000, 46000}));
}

TEST_F(ViewLayoutCommandsTest, ChangingTheDimensionTypeEndsTheLineDimensionTool) {
  CComboBox combo;
  // The box is a child of the frame and carries the command's id, so its notifications reach the
  // frame as that command.
  combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 100), frame, ID_DIMENSION_TYPE);
  for (const char* kind : {"Horizontal", "Vertical", "Aligned"}) combo.AddString(kind);
  combo.SetCurSel(0);
  // The line dimension tool is started first, so there is a tool for the new choice to end.
  view->StartCommandTool(41169, 0, 2);
  ChooseComboItem(frame->m_hWnd, ID_DIMENSION_TYPE, 2);
  EXPECT_EQ(view->commandTool, 0);
  EXPECT_EQ(view->dimensionKindIndex, 2);
  // The drop-down follows the view while it is closed.
  combo.SetCurSel(0);
  CCmdUI state;
  state.m_nID = ID_DIMENSION_TYPE;
  // m_pOther is how an update handler reaches a control instead of a menu item.
  state.m_pOther = &combo;
  {
    CCmdUIBatch batch;
    state.DoUpdate(frame, FALSE);
  }
  EXPECT_EQ(combo.GetCurSel(), 2);
}

TEST_F(ViewLayoutCommandsTest, EditCoordinatesAddOrReplaceAndRefuseOffThePages) {
  CKVShape* box = Box(100, 100, 172, 136);
  HWND width = Field(ID_COORDINATES_VALUE_FIRST);
  UpdateBar();
  ASSERT_EQ(view->editCoordinatesShape, box);
  LongRatio scale;
  doc->GetActiveLayerScale(scale);
  const CDimUnit& unit = doc->GetDimUnit();
  double typed = 0;
  ASSERT_TRUE(unit.ParseLength("2", typed));
  // The expected width is worked out with the document's own unit and layer scale, so the test
  // does not depend on what those are set to.
  const Fixed two = unit.ValueToFixed(scale, typed);

  LeaveField(width, "2");
  Command(ID_COORDINATES_APPLY);
  // In the starting mode the typed value replaces the width: 72 becomes two units.
  EXPECT_EQ(box->GetExtent().Width(), two);
  EXPECT_EQ(LastStep(), 518);

  Command(ID_COORDINATES_RELATIVE);
  UpdateBar();
  LeaveField(width, "2");
  Command(ID_COORDINATES_APPLY);
  // In relative mode the same entry is added to the width, so two units become four.
  EXPECT_EQ(box->GetExtent().Width(), two + two);

  // Far past the pages: the shape stays, the refusal shows, no step is added.
  Command(ID_COORDINATES_ABSOLUTE);
  UpdateBar();
  const INT_PTR steps = view->undoItems.GetSize();
  // A copy of the extent, to be compared after the refusal. Both readings go through the layer, so
  // they hold even if the refused change was undone by replacing the shape.
  const LongRect before = doc->GetActiveLayer()->m_shapes[0]->GetExtent();
  {
    MessageBoxAnswers ok({IDOK});
    LeaveField(width, "5000");
    Command(ID_COORDINATES_APPLY);
  }
  EXPECT_EQ(PlatformMessageBoxes().back().text, "Cannot resize shape beyond the document boundaries.");
  EXPECT_EQ(view->undoItems.GetSize(), steps);
  EXPECT_EQ(doc->GetActiveLayer()->m_shapes[0]->GetExtent(), before);
}

TEST_F(ViewLayoutCommandsTest, EditCoordinatesMovesTheChosenPointAndForgetsIt) {
  auto* polygon = PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 3, true), {Pt(200, 200), Pt(300, 200), Pt(250, 280)});
  doc->AddShape(polygon, nullptr);
  view->SelectShape(polygon, false, false);
  HWND x = Field(ID_COORDINATES_VALUE_FIRST);
  UpdateBar();
  // The third value holds the index of the chosen corner, and -1 means that none is chosen.
  EXPECT_EQ(view->editCoordinatesValues.values[2].integer, -1);
  // Select Pt., then a click on the second corner.
  Command(ID_COORDINATES_SELECT_POINT);
  EXPECT_EQ(view->commandTool, 41173);
  Gesture().Click(At(300, 200));
  Paint();
  // Corners count from zero, so the click at (300, 200) gives index 1.
  ASSERT_EQ(view->editCoordinatesValues.values[2].integer, 1);
  UpdateBar();
  LongRatio scale;
  doc->GetActiveLayerScale(scale);
  const CDimUnit& unit = doc->GetDimUnit();
  double typed = 0;
  ASSERT_TRUE(unit.ParseLength("4", typed));
  LeaveField(x, "4");
  Command(ID_COORDINATES_APPLY);
  EXPECT_EQ(LastStep(), 518);
  EXPECT_EQ(polygon->GetShapePoint(1).x, unit.ValueToFixed(scale, typed));
  // The horizontal field alone was typed, so the corner keeps its height.
  EXPECT_EQ(polygon->GetShapePoint(1).y, Fixed(200));
  // Applying drops the chosen corner, so a further entry cannot move it without a new pick.
  EXPECT_EQ(view->editCoordinatesValues.values[2].integer, -1);
}

}  // namespace
}  // namespace command_state
