// The view's command states as menus, the tool palette and the ribbon's panes show them: which
// items are enabled and checked, how Undo and Redo read, what the attribute panes receive and
// what the Edit Coordinates bar shows.

#include "CommandStateFixture.h"

#include "document/Layer.h"
#include "resources/PlatformIds.h"
#include "resources/ViewToolIds.h"
#include "shapes/KVLineShape.h"
#include "shapes/KVPolygonShape.h"
#include "shapes/KVText.h"
#include "support/MemoryClipboard.h"
#include "support/SectionBitmaps.h"

namespace command_state {
namespace {

class ViewCommandUpdateTest : public CommandStateTest {};

TEST_F(ViewCommandUpdateTest, FillColourItemsFollowTheSingleShapeAndThePalette) {
  CKVShape* a = Box(100, 100, 150, 150);
  CKVShape* b = Box(200, 100, 250, 150);
  a->SetFillModelRaw(FillModel(FillModel::kindColor, 0x1000002));
  b->SetFillModelRaw(FillModel(FillModel::kindColor, 0x1000003));
  const int entries = doc->GetPalette()->GetEntryCount();
  const UINT lastEntry = 49000 + static_cast<UINT>(entries), beyond = lastEntry + 1;
  auto states = MenuItems({49003, 49004, lastEntry, beyond});
  EXPECT_FALSE(states[0].checked);
  EXPECT_FALSE(states[1].checked);
  EXPECT_TRUE(states[2].enabled);
  EXPECT_FALSE(states[3].enabled);
  // The fill pane shows the default fill, at the size it asks for.
  doc->m_defaultFill = FillModel(FillModel::kindColor, RGB(255, 0, 0));
  CRecordingPane& pane = Pane(41120);
  pane.wantedSample = CSize(30, 10);
  UpdateBar();
  const auto* sent = pane.Last(UM_ATTRIBSETTINGS_UPDATE);
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->wParam, 1u);
  BITMAP info{};
  ASSERT_TRUE(::GetObject(reinterpret_cast<HBITMAP>(sent->lParam), sizeof(info), &info));
  EXPECT_EQ(info.bmWidth, 30);
  EXPECT_EQ(info.bmHeight, 10);
  EXPECT_EQ(CentreOf(sent->lParam), RGB(255, 0, 0));
  // One shape: its colour is checked; a fill of kind 0 reaches the pane as wParam 0.
  view->DeselectShape(b, true);
  EXPECT_TRUE(MenuItem(49003).checked);
  Command(ID_FILL_COLOUR_FIRST);  // "none"
  UpdateBar();
  EXPECT_EQ(pane.Last(UM_ATTRIBSETTINGS_UPDATE)->wParam, 0u);
}

TEST_F(ViewCommandUpdateTest, UndoAndRedoReadTheirStep) {
  CKVShape* a = Box(100, 100, 150, 150, false);
  a->SetFillModelRaw(FillModel(FillModel::kindColor, RGB(0, 0, 255)));  // picked inside too
  auto undoText = [&] { return MenuItem(ID_EDIT_UNDO); };
  auto redoText = [&] { return MenuItem(ID_EDIT_REDO); };
  EXPECT_EQ(undoText().text, "Can't Undo\tCtrl+Z");
  EXPECT_FALSE(undoText().enabled);
  EXPECT_EQ(redoText().text, "Redo\tCtrl+Shift+Z");
  EXPECT_FALSE(redoText().enabled);

  // A drag of the shape.
  auto at = [&](double x, double y) { return At(x, y); };
  view->SelectShape(a, false, false);
  const POINT start = at(120, 120), end{start.x + 30, start.y + 20};
  Gesture().Down(start).Move(POINT{start.x + 10, start.y + 5}).Move(end).Up(end);
  Paint();
  EXPECT_EQ(undoText().text, "Undo Move\tCtrl+Z");
  EXPECT_TRUE(undoText().enabled);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(redoText().text, "Redo Move\tCtrl+Shift+Z");
  EXPECT_TRUE(redoText().enabled);

  // A marquee over the shape: the step is a reselection.
  Gesture().Wait(1000).Down(at(300, 300)).Move(at(200, 200)).Move(at(60, 60)).Up(at(60, 60));
  Paint();
  ASSERT_EQ(view->GetSelection().GetCount(), 1);
  EXPECT_EQ(undoText().text, "Reselect\tCtrl+Z");
  EXPECT_FALSE(redoText().enabled);

  // With the fillet's candidates on show nothing can be undone.
  view->StartCommandTool(41156, 0, 0);
  EXPECT_EQ(undoText().text, "Can't Undo\tCtrl+Z");
  EXPECT_FALSE(undoText().enabled);
  view->EndCommandTool();
  EXPECT_TRUE(undoText().enabled);
}

TEST_F(ViewCommandUpdateTest, LosingTheLastRotatableShapeBringsBackTheArrow) {
  CKVShape* a = Box(100, 100, 150, 150);
  CButton button;
  button.Create("rotate", BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &Bar(), ID_TOOL_FREE_ROTATE);
  Command(ID_TOOL_FREE_ROTATE);
  UpdateBar();
  EXPECT_EQ(view->paletteTool, static_cast<int>(ID_TOOL_FREE_ROTATE));
  EXPECT_TRUE(button.IsWindowEnabled());
  EXPECT_EQ(button.GetCheck(), 1);
  // Locking the only shape leaves nothing to rotate.
  Command(view_ids::ID_ARRANGE_LOCK);
  ASSERT_TRUE(a->IsLocked());
  UpdateBar();
  EXPECT_EQ(view->paletteTool, static_cast<int>(ID_TOOL_ARROW));
  EXPECT_FALSE(button.IsWindowEnabled());
  EXPECT_EQ(button.GetCheck(), 0);
}

TEST_F(ViewCommandUpdateTest, PasteTakesTextEvenWithACommandToolAndPositionNeedsShapes) {
  MemoryClipboard clipboard;
  EXPECT_FALSE(MenuItem(view_ids::ID_EDIT_PASTE_UNSCALED).enabled);
  EXPECT_FALSE(MenuItem(ID_EDIT_PASTE).enabled);
  EXPECT_FALSE(MenuItem(layout_ids::ID_POSITION_DRAWING).enabled);
  clipboard.SetBytes(CF_TEXT, {'a', 0});
  view->StartCommandTool(41162, 0, 2);
  EXPECT_TRUE(MenuItem(ID_EDIT_PASTE).enabled);
  EXPECT_FALSE(MenuItem(view_ids::ID_EDIT_PASTE_UNSCALED).enabled);
  view->EndCommandTool();
  Box(100, 100, 150, 150, false);
  EXPECT_TRUE(MenuItem(layout_ids::ID_POSITION_DRAWING).enabled);
}

TEST_F(ViewCommandUpdateTest, PenPanesGetTheSelectionsCommonPen) {
  // Lines, which carry end marks.
  auto line = [&](double y) {
    auto* shape = PlaceShape(new CKVLineShape(), {Pt(100, y), Pt(200, y)});
    doc->AddShape(shape, nullptr);
    view->SelectShape(shape, true, false);
    return shape;
  };
  CKVShape* a = line(100);
  CKVShape* b = line(200);
  for (CKVShape* shape : {a, b}) {
    PenModel pen = shape->GetPenModel();
    pen.endMarks = 0x52;  // start mark 2, end mark 5
    pen.width = 5;
    pen.flags = static_cast<BYTE>((pen.flags & ~PenModel::dashMask) | 3);
    pen.opacity = shape == a ? 100 : 200;
    shape->SetPenModel(pen);
  }
  CRecordingPane& marks = Pane(41134);
  CRecordingPane& dash = Pane(41133);
  CRecordingPane& width = Pane(41132);
  CRecordingPane& opacity = Pane(41131);
  UpdateBar();
  ASSERT_TRUE(marks.Last(UM_SETCAPS));
  EXPECT_EQ(marks.Last(UM_SETCAPS)->wParam, 0x50002u);
  ASSERT_TRUE(dash.Last(UM_SHOWBMP_UPDATE));
  EXPECT_EQ(dash.Last(UM_SHOWBMP_UPDATE)->wParam, 1u);
  BITMAP info{};
  ASSERT_TRUE(::GetObject(reinterpret_cast<HBITMAP>(dash.Last(UM_SHOWBMP_UPDATE)->lParam), sizeof(info), &info));
  EXPECT_EQ(info.bmWidth, 32);
  EXPECT_EQ(info.bmHeight, 1);
  ASSERT_TRUE(width.Last(UM_LINEWIDTH_UPDATE));
  EXPECT_EQ(width.Last(UM_LINEWIDTH_UPDATE)->wParam, 0u);
  EXPECT_EQ(width.Last(UM_LINEWIDTH_UPDATE)->lParam, 5);
  ASSERT_TRUE(opacity.Last(UM_ATTRIBSETTINGS_UPDATE));
  EXPECT_EQ(static_cast<LONG>(opacity.Last(UM_ATTRIBSETTINGS_UPDATE)->wParam), -1);
  // One shape: its opacity; the width and dash items check its pen, several check none.
  view->DeselectShape(b, true);
  UpdateBar();
  EXPECT_EQ(static_cast<LONG>(opacity.Last(UM_ATTRIBSETTINGS_UPDATE)->wParam), 100);
  EXPECT_TRUE(MenuItem(33736).checked);
  EXPECT_TRUE(MenuItem(33003).checked);
  view->SelectShape(b, true, false);
  EXPECT_FALSE(MenuItem(33736).checked);
  EXPECT_FALSE(MenuItem(33003).checked);
}

TEST_F(ViewCommandUpdateTest, ParallelPenAndDimensionPanesGetTheirRecords) {
  // Nothing selected: the defaults. The parallel and pen samples take the pane's own size,
  // whatever size it asks for.
  doc->m_defaultParallelAttr.fill = FillModel(FillModel::kindColor, RGB(0, 0, 255));
  doc->m_defaultPen.kind = PenModel::kindColor;
  doc->m_defaultPen.color = RGB(0, 128, 0);
  doc->m_dimEndMarks[0] = 3;
  doc->m_dimEndMarks[1] = 7;
  CRecordingPane& parallel = Pane(1218, CSize(36, 14));
  CRecordingPane& pen = Pane(1219, CSize(30, 12));
  CRecordingPane& dimMarks = Pane(41116);
  parallel.wantedSample = pen.wantedSample = CSize(10, 5);
  UpdateBar();
  auto sizeOf = [](const CRecordingPane::Received* sent) {
    BITMAP info{};
    return sent && ::GetObject(reinterpret_cast<HBITMAP>(sent->lParam), sizeof(info), &info) ? CSize(info.bmWidth, info.bmHeight)
                                                                                            : CSize();
  };
  const auto* sent = parallel.Last(UM_ATTRIBSETTINGS_UPDATE);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->wParam, 1u);
  EXPECT_EQ(sizeOf(sent), CSize(36, 14));
  EXPECT_EQ(CentreOf(sent->lParam), RGB(0, 0, 255));
  sent = pen.Last(UM_ATTRIBSETTINGS_UPDATE);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->wParam, 1u);
  EXPECT_EQ(sizeOf(sent), CSize(30, 12));
  EXPECT_EQ(CentreOf(sent->lParam), RGB(0, 128, 0));
  ASSERT_TRUE(dimMarks.Last(UM_SETCAPS));
  EXPECT_EQ(dimMarks.Last(UM_SETCAPS)->wParam, 0x70003u);

  // A pattern pen is mode 2; a parallel fill of kind 0 is mode 0 without a bitmap.
  doc->m_defaultPen.kind = PenModel::kindPattern;
  doc->m_defaultPen.color = 0;
  doc->m_defaultParallelAttr.fill = FillModel();
  UpdateBar();
  EXPECT_EQ(pen.Last(UM_ATTRIBSETTINGS_UPDATE)->wParam, 2u);
  EXPECT_EQ(sizeOf(pen.Last(UM_ATTRIBSETTINGS_UPDATE)), CSize(30, 12));
  EXPECT_EQ(parallel.Last(UM_ATTRIBSETTINGS_UPDATE)->wParam, 0u);
  EXPECT_EQ(parallel.Last(UM_ATTRIBSETTINGS_UPDATE)->lParam, 0);

  // Pattern bitmaps of their own: the samples show their pixels.
  doc->m_defaultPen.SetOwnBitmap(MakeSection32(8, 8, 0x00336699));
  doc->m_defaultFill.SetOwnBitmap(MakeSection32(8, 8, 0x00996633));
  CRecordingPane& fill = Pane(41120);
  UpdateBar();
  EXPECT_EQ(pen.Last(UM_ATTRIBSETTINGS_UPDATE)->wParam, 2u);
  EXPECT_EQ(CentreOf(pen.Last(UM_ATTRIBSETTINGS_UPDATE)->lParam), RGB(0x33, 0x66, 0x99));
  ASSERT_TRUE(fill.Last(UM_ATTRIBSETTINGS_UPDATE));
  EXPECT_EQ(CentreOf(fill.Last(UM_ATTRIBSETTINGS_UPDATE)->lParam), RGB(0x99, 0x66, 0x33));
}

// The rules answer from a walk of the selection that is kept while the selection, the document
// and the view's undo steps stand: every way the program changes them shows at the next update.
TEST_F(ViewCommandUpdateTest, KeptAnswersFollowEveryChangeOfTheSelectionAndItsShapes) {
  CKVShape* a = Box(100, 100, 150, 150);
  CKVShape* b = Box(200, 100, 250, 150);
  CRecordingPane& fill = Pane(41120);
  auto entry = [&](UINT k) {
    PALETTEENTRY e{};
    doc->GetPalette()->GetPaletteEntries(k, 1, &e);
    return RGB(e.peRed, e.peGreen, e.peBlue);
  };
  auto shown = [&] {
    UpdateBar();
    const auto* sent = fill.Last(UM_ATTRIBSETTINGS_UPDATE);
    return sent && sent->wParam == 1 ? CentreOf(sent->lParam) : CLR_INVALID;
  };
  doc->m_defaultFill = FillModel(FillModel::kindColor, RGB(1, 2, 3));
  Command(ID_FILL_COLOUR_FIRST + 3);  // both take palette entry 2
  EXPECT_EQ(shown(), entry(2));
  EXPECT_EQ(shown(), entry(2));
  // A Shift-click on another shape adds it to the selection: the fills differ.
  CKVShape* c = Box(300, 100, 350, 150, false);
  Gesture().Wait(1000).KeyDown(VK_SHIFT).Click(At(300, 125)).KeyUp(VK_SHIFT);  // its unfilled edge
  Paint();
  ASSERT_EQ(view->GetSelection().GetCount(), 3);
  EXPECT_EQ(shown(), RGB(1, 2, 3));
  // A fill command on the three of them.
  Command(ID_FILL_COLOUR_FIRST + 5);
  EXPECT_EQ(shown(), entry(4));
  // Undo brings back the shapes as they were, in a new selection.
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(shown(), RGB(1, 2, 3));
  Command(ID_EDIT_REDO);
  EXPECT_EQ(shown(), entry(4));

  // Lock and Unlock, through their commands and undo.
  EXPECT_TRUE(MenuItem(view_ids::ID_ARRANGE_LOCK).enabled);
  EXPECT_FALSE(MenuItem(view_ids::ID_ARRANGE_UNLOCK).enabled);
  Command(view_ids::ID_ARRANGE_LOCK);
  EXPECT_FALSE(MenuItem(view_ids::ID_ARRANGE_LOCK).enabled);
  EXPECT_TRUE(MenuItem(view_ids::ID_ARRANGE_UNLOCK).enabled);
  Command(ID_EDIT_UNDO);
  EXPECT_TRUE(MenuItem(view_ids::ID_ARRANGE_LOCK).enabled);
  EXPECT_FALSE(MenuItem(view_ids::ID_ARRANGE_UNLOCK).enabled);

  // Grouping makes the selection one group, which can be ungrouped and not grouped again.
  EXPECT_FALSE(MenuItem(view_ids::ID_ARRANGE_UNGROUP).enabled);
  Command(view_ids::ID_ARRANGE_GROUP);
  EXPECT_TRUE(MenuItem(view_ids::ID_ARRANGE_UNGROUP).enabled);
  EXPECT_FALSE(MenuItem(view_ids::ID_ARRANGE_GROUP).enabled);

  // A text added to the layer makes Select All Text possible; deleting it, not.
  EXPECT_FALSE(MenuItem(ID_SELECT_ALL_TEXT).enabled);
  auto* text = PlaceShape(new CKVText(CKVText::boxAutoSize), {Pt(30, 30), Pt(50, 30), Pt(50, 40), Pt(30, 40)});
  doc->AddShape(text, nullptr);
  EXPECT_TRUE(MenuItem(ID_SELECT_ALL_TEXT).enabled);
  view->DeselectAll();
  view->SelectShape(text, false, false);
  Command(ID_EDIT_CLEAR);
  EXPECT_FALSE(MenuItem(ID_SELECT_ALL_TEXT).enabled);
  (void)a, (void)b, (void)c;
}

TEST_F(ViewCommandUpdateTest, EditCoordinatesBarShowsTheLastEditableSelectedShape) {
  CKVShape* a = Box(100, 100, 172, 136, false);
  CKVShape* locked = Box(200, 100, 250, 150, false);
  locked->SetLocked(true);
  HWND title = Field(layout_ids::ID_COORDINATES_TITLE);
  HWND first = Field(layout_ids::ID_COORDINATES_VALUE_FIRST);
  HWND third = Field(layout_ids::ID_COORDINATES_VALUE_FIRST + 2);
  CLayer* layer = doc->GetActiveLayer();
  LongRatio scale;
  doc->GetActiveLayerScale(scale);
  const CDimUnit& unit = doc->GetDimUnit();
  auto length = [&](double units) { return unit.FormatValue(unit.FixedToValue(scale, Fixed(units)), false); };

  view->SelectShape(a, false, false);
  view->SelectShape(locked, true, false);
  UpdateBar();
  EXPECT_EQ(WindowTextOf(first), "");
  EXPECT_EQ(view->editCoordinatesShape, nullptr);
  view->SelectShape(locked, false, false);
  view->SelectShape(a, true, false);
  UpdateBar();
  EXPECT_EQ(WindowTextOf(title), "Rectangle:");
  EXPECT_EQ(WindowTextOf(first), length(72));
  EXPECT_FALSE(::IsWindowVisible(third));  // a rectangle has two fields
  // Relative: the values less the shape's own.
  Command(layout_ids::ID_COORDINATES_RELATIVE);
  UpdateBar();
  EXPECT_EQ(WindowTextOf(first), length(0));
  Command(layout_ids::ID_COORDINATES_ABSOLUTE);

  // A group's percentage is an integer field.
  view->SelectShape(locked, true, false);
  locked->SetLocked(false);
  Command(view_ids::ID_ARRANGE_GROUP);
  ASSERT_EQ(view->GetSelection().GetCount(), 1);
  UpdateBar();
  EXPECT_EQ(WindowTextOf(first), "100");

  // A polygon without a chosen point shows empty fields.
  auto* polygon = PlaceShape(new CKVPolygonShape(CKVPolygonShape::kindPolygon, 3, true), {Pt(300, 300), Pt(360, 300), Pt(330, 350)});
  doc->AddShape(polygon, nullptr);
  view->SelectShape(polygon, false, false);
  UpdateBar();
  EXPECT_EQ(WindowTextOf(first), "");
  (void)layer;
}

TEST_F(ViewCommandUpdateTest, AddNeedsAShapeMeetingTheFrontmostSelectedOne) {
  CKVShape* back = Box(100, 100, 150, 150);
  CKVShape* middle = Box(130, 130, 180, 180);
  EXPECT_TRUE(MenuItem(41152).enabled);
  // In front of both, meeting neither: it is the target now, and nothing meets it.
  CKVShape* front = Box(300, 100, 350, 150);
  std::vector<CKVShape*> near;
  doc->GetActiveLayer()->FindShapesNear(front->GetExtent(), near);  // the layer's index is built
  ASSERT_NE(front->GetIndexNumber(), 0);
  EXPECT_FALSE(MenuItem(41152).enabled);
  view->DeselectShape(front, true);
  EXPECT_TRUE(MenuItem(41152).enabled);
  view->DeselectShape(back, true);
  EXPECT_FALSE(MenuItem(41152).enabled);
  (void)middle;
}

}  // namespace
}  // namespace command_state
