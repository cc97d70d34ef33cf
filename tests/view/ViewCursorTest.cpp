// What follows the mouse over the drawing: the tool's cursor with its modifier keys, the
// dotted cross-hair and its counted hiding, the position box, the Show Size texts, the cursor
// prompt and the return to the arrow tool.

#include <gtest/gtest.h>

#include "document/AppOptions.h"
#include "platform/afx/PaintDC.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Cursor.h"
#include "platform/win/ImageList.h"
#include "resources/PlatformIds.h"
#include "shapes/KVRectangle.h"
#include "support/PlacedShape.h"
#include "support/ViewTestSupport.h"

namespace {

LongPoint Pt(double x, double y) { return LongPoint(Fixed(x), Fixed(y)); }

class ViewCursorTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    options = GetAppOptionsStandIn();
    NewDrawing(false);
  }
  void TearDown() override {
    GetAppOptionsStandIn() = options;
    ViewTest::TearDown();
  }
  UINT CursorId() const { return GetCursorResourceId(::GetCursor()); }
  // Moves the mouse to the client point with the keys held, then lets them go.
  UINT CursorWith(POINT at, std::initializer_list<UINT> keys) {
    GestureScript g = Gesture();
    for (UINT k : keys) g.KeyDown(k);
    g.Move(at);
    Paint();
    const UINT id = CursorId();
    GestureScript up = Gesture();
    for (UINT k : keys) up.KeyUp(k);
    Paint();
    return id;
  }
  CAppOptionsStandIn options;
};

TEST_F(ViewCursorTest, ToolCursorsFollowTheirTablesAndKeys) {
  Open(600, 400);
  struct Case {
    int palette, command;
    std::initializer_list<UINT> keys;
    bool selected;
    UINT cursor;
  };
  const UINT notAllowed = GetCursorResourceId(::LoadCursor(nullptr, IDC_NO));
  const Case cases[] = {
      {41000, 0, {}, false, 199},         {41001, 0, {}, false, 179},   {41001, 0, {VK_MENU}, false, 189},
      {41000, 41157, {}, false, 207},     {41000, 41157, {}, true, 1102}, {41004, 0, {'C'}, false, 213},
      {41004, 0, {}, false, 176},         {41038, 0, {VK_SHIFT}, false, 187}, {41038, 0, {}, false, 176},
      {41103, 0, {VK_MENU}, false, 184},  {41052, 0, {}, false, 1108},  {41099, 0, {}, false, notAllowed},
  };
  CKVShape* shape = PlaceShape(new CKVRectangle(CKVRectangle::methodCorner), {Pt(10, 10), Pt(20, 10), Pt(20, 20), Pt(10, 20)});
  doc->AddShape(shape, nullptr);
  int x = 200;
  for (const Case& c : cases) {
    view->paletteTool = c.palette;
    view->commandTool = c.command;
    view->DeselectAll();
    if (c.selected) view->SelectShape(shape, false, false);
    // A fresh point each time, or the move would change nothing.
    EXPECT_EQ(CursorWith(POINT{x += 7, 200}, c.keys), c.cursor) << c.palette << " / " << c.command;
  }
  // Every cursor of the tables exists as an image of its own.
  for (UINT id : {140u, 152u, 176u, 177u, 178u, 179u, 180u, 182u, 183u, 184u, 186u, 187u, 188u, 189u, 190u, 191u, 192u,
                  194u, 195u, 199u, 201u, 202u, 203u, 207u, 211u, 212u, 213u, 1102u, 1108u})
    EXPECT_NE(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)), nullptr) << id;
}

TEST_F(ViewCursorTest, AltChangesTheRotateCursorAtOnce) {
  Open(600, 400);
  view->paletteTool = 41001;
  Gesture().Move(POINT{300, 200});
  Paint();
  EXPECT_EQ(CursorId(), 179u);
  // No mouse move: the key alone refreshes the cursor.
  Gesture().KeyDown(VK_MENU);
  Paint();
  EXPECT_EQ(CursorId(), 189u);
  Gesture().KeyUp(VK_MENU);
  Paint();
  EXPECT_EQ(CursorId(), 179u);
}

TEST_F(ViewCursorTest, TheCrossCursorBelongsToDrawingTools) {
  Open(400, 300);
  struct Case {
    int palette, command;
    bool cross;
  };
  for (const Case& c : {Case{41004, 0, true}, Case{41004, 41169, true}, Case{41004, 41101, false}, Case{41000, 0, false},
                        Case{41052, 0, false}, Case{41051, 0, true}}) {
    view->paletteTool = c.palette;
    view->commandTool = c.command;
    EXPECT_EQ(view->UsesCrossCursor(), c.cross) << c.palette << " / " << c.command;
  }
  GetAppOptionsStandIn().m_bCrossCursor = false;
  view->paletteTool = 41004;
  view->commandTool = 0;
  EXPECT_FALSE(view->UsesCrossCursor());
}

TEST_F(ViewCursorTest, CrossCursorIsCountedAndEndsOverTheScrollBar) {
  Open(400, 300);
  view->paletteTool = 41004;
  view->snapMode = 0;  // the cross-hair at the mouse itself
  const POINT at{200, 150};
  const POINT onLine{200, 60};  // on the vertical line, away from anything drawn
  const COLORREF paper = Pixel(onLine.x, onLine.y);
  Gesture().Move(at);
  Paint();
  const COLORREF crossed = Pixel(onLine.x, onLine.y) != paper ? Pixel(onLine.x, onLine.y) : Pixel(onLine.x, onLine.y + 1);
  EXPECT_NE(crossed, paper);
  // Two hides and one show leave it hidden.
  view->ShowCursorFeedback(false, true);
  view->ShowCursorFeedback(false, true);
  view->ShowCursorFeedback(true, true);
  EXPECT_EQ(Pixel(onLine.x, onLine.y), paper);
  EXPECT_EQ(Pixel(onLine.x, onLine.y + 1), paper);
  view->ShowCursorFeedback(true, true);
  EXPECT_TRUE(Pixel(onLine.x, onLine.y) != paper || Pixel(onLine.x, onLine.y + 1) != paper);
  // Drawn twice, it leaves the pixels as they were.
  const COLORREF before = Pixel(onLine.x, onLine.y);
  view->DrawCrossCursor();
  view->DrawCrossCursor();
  EXPECT_EQ(Pixel(onLine.x, onLine.y), before);
  // Over the scroll bar tracking ends, back over the drawing it returns.
  const CRect bar = ChildRect(CVellaraView::kVerticalBarId);
  Gesture().Move(POINT{bar.CenterPoint().x, 150});
  Paint();
  EXPECT_FALSE(view->mouseTracking);
  EXPECT_EQ(Pixel(onLine.x, onLine.y), paper);
  EXPECT_EQ(Pixel(onLine.x, onLine.y + 1), paper);
  Gesture().Move(at);
  Paint();
  EXPECT_TRUE(view->mouseTracking);
  EXPECT_TRUE(Pixel(onLine.x, onLine.y) != paper || Pixel(onLine.x, onLine.y + 1) != paper);
  // A repaint under it keeps one cross-hair, not a trace of the old one.
  RepaintAll();
  EXPECT_TRUE(Pixel(onLine.x, onLine.y) != paper || Pixel(onLine.x, onLine.y + 1) != paper);
}

TEST_F(ViewCursorTest, PositionBoxShowsTheSnappedOrUnsnappedPointOrTheTitle) {
  GetAppOptionsStandIn().m_bShowCursorPosition = true;
  Open(600, 400);
  view->snapMode = 2;
  view->SetGridIndex(3);
  ASSERT_NE(view->gridStep.numerator, 0);
  POINT o;
  view->GetScrollOrigin(o, true);
  const CPoint d = view->GetDocMapper().ToDevicePoint(Pt(100.4, 100.4));
  const POINT at{d.x - o.x, d.y - o.y};
  auto boxText = [&] {
    CString text;
    view->positionBox.GetWindowText(text);
    return text;
  };
  Gesture().Move(at);
  Paint();
  const LongPoint snapped = view->lastCursorPoint;
  const CString text = boxText();
  Gesture().KeyDown(VK_CONTROL).Move(POINT{at.x + 1, at.y}).Move(at);
  Paint();
  // With Ctrl the box follows the mouse itself, else the grid point it snaps to.
  EXPECT_EQ(view->lastCursorPoint, view->GetDocMapper().FromDevicePoint(CPoint(d)));
  EXPECT_NE(view->lastCursorPoint, snapped);
  // Releasing Ctrl refreshes the position at once: the grid point again.
  Gesture().KeyUp(VK_CONTROL);
  Paint();
  EXPECT_EQ(view->lastCursorPoint, snapped);
  EXPECT_NE(text.Find(" , "), -1);
  EXPECT_NE(text, doc->GetTitle());
  GetAppOptionsStandIn().m_bShowCursorPosition = false;
  Gesture().Move(POINT{at.x + 40, at.y});
  Paint();
  EXPECT_EQ(boxText(), doc->GetTitle());
}

TEST_F(ViewCursorTest, ShowSizeLabelsLengthsAndAngles) {
  Open(400, 300);
  view->UpdateShowSize(0, 1, Fixed(72));
  view->UpdateShowSize(1, -1, Fixed(30));
  view->UpdateShowSize(2, 8, Fixed(36));
  EXPECT_EQ(view->GetShowSizeText(0).Left(4), CString("X = "));
  EXPECT_EQ(view->GetShowSizeText(0).Mid(4), doc->GetDimUnit().FormatValue(doc->GetDimUnit().FixedToValue(LongRatio{1, 1}, Fixed(72)), false));
  EXPECT_EQ(view->GetShowSizeText(1), CString("A\xB0 = ") + doc->GetDimUnit().FormatAngle(Fixed(30), false));
  EXPECT_EQ(view->GetShowSizeText(2).Left(8), CString("Perpn = "));
  view->ClearShowSize();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(view->GetShowSizeText(i).IsEmpty());
}

TEST_F(ViewCursorTest, PromptImageIsTextWidePlus32AndAtLeast32High) {
  Open(400, 300);
  view->SetCursorPrompt(504);  // a short text
  ASSERT_TRUE(view->dragImageActive);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(view->dragImageList, &cx, &cy);
  CClientDC window(view);
  CDC dc;
  dc.CreateCompatibleDC(&window);
  LOGFONT lf{};
  ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  lf.lfWeight = FW_BOLD;
  CFont bold;
  bold.CreateFontIndirect(&lf);
  CFont* old = dc.SelectObject(&bold);
  CString text;
  text.LoadString(504);
  const CSize extent = dc.GetTextExtent(text);
  dc.SelectObject(old);
  EXPECT_EQ(cx, extent.cx + 32);
  EXPECT_EQ(cy, std::max<int>(32, extent.cy));
  view->SetCursorPrompt(0);
  EXPECT_FALSE(view->dragImageActive);
  EXPECT_EQ(view->dragImageList, nullptr);
}

TEST_F(ViewCursorTest, ReturnToArrowToolResetsToolSnapPromptAndCommand) {
  Open(400, 300);
  view->paletteTool = 41004;
  view->snapMode = 0;
  view->StartCommandTool(41163, 504, 1);
  view->ReturnToArrowTool();
  EXPECT_EQ(view->paletteTool, 41000);
  EXPECT_EQ(view->snapMode, 2);
  EXPECT_EQ(view->promptId, 0u);
  EXPECT_EQ(view->commandTool, 0);
  EXPECT_EQ(view->dragImageShowCount, 0);
}

}  // namespace
