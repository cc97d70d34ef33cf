// The attribute samples: fill and pen samples with their commands, the Properties panel's
// line-width, dash-style and end-mark samples fed by their messages, and the flat push button.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/RegisteredMessages.h"
#include "document/VellaraDoc.h"
#include "mainwindow/AttribSwatchWnds.h"
#include "platform/afx/Wnd.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "render/DrawContext.h"
#include "render/DrawPrim.h"
#include "resources/MainWindowIds.h"
#include "support/GdiTestSupport.h"
#include "support/UiTestSupport.h"

namespace {

// The parent, noting each command with its lParam.
class SwatchParent : public CWnd {
 public:
  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "parent",
                    WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0);
  }
  struct Command {
    WPARAM wParam;
    LPARAM lParam;
    // Equality lets a test compare the whole list at once, which checks the number of commands,
    // their order and both parameters.
    bool operator==(const Command&) const = default;
  };
  std::vector<Command> commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back({wParam, lParam});
    return TRUE;
  }
};

class SwatchTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(parent.Make());
  }
  void TearDown() override {
    if (parent.m_hWnd) parent.DestroyWindow();
    UiTest::TearDown();
  }
  // A plain child of 80 x 20 pixels for one of the panel's samples.
  template <class W>
  void Make(W& wnd, UINT id) {
    // A failed assertion here leaves this helper but not the calling test. The pump paints the new
    // window, so rectangles found invalid later come from the test's own messages and not from
    // creation.
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 30), &parent, id));
    PlatformPumpUntilIdle();
  }
  std::unique_ptr<CVellaraDoc> NewDocument() {
    auto doc = std::make_unique<CVellaraDoc>();
    // The unique_ptr owns the document, so the document must not also delete itself when it
    // closes.
    doc->m_bAutoDelete = FALSE;
    doc->m_bUsesPrinter = false;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(doc->OnNewDocument());
    return doc;
  }
  SwatchParent parent;
};

TEST(SwatchLabels, LineWidthAndPenSampleLabels) {
  const struct {
    int code;
    // Code 131 counts here as a plain width, with label and thickness 131, whereas the pen label
    // further down shows it as H. The named codes 129, 161 and 193 each give a thickness of 1.
    const char* label;
    int thickness;
  } widths[] = {{13, "13", 13}, {131, "131", 131}, {129, "H", 1}, {161, "0.5", 1}, {193, "0.75", 1}, {1, "1", 1}};
  for (const auto& w : widths) {
    // Starts at a value no row expects, so a call that leaves the thickness unset fails.
    int thickness = -1;
    EXPECT_EQ(std::string(LineWidthLabel(w.code, &thickness)), w.label) << w.code;
    EXPECT_EQ(thickness, w.thickness) << w.code;
  }
  const struct {
    BYTE kind, width;
    DWORD color;
    // The N prefix comes with kind 0 even when the colour is 0, and with kinds 1 and 2 when the
    // colour is 0xFFFFFFFF; kind 3 with that same colour has none. Width 225 has no text of its
    // own and leaves two blanks.
    const char* label;
  } pens[] = {
      {1, 9, 0, " 9 "},     {0, 2, 0, " N2 "},         {1, 131, 0, " H "},  {1, 195, 0, " .75 "},
      {1, 161, 0, " .5 "},  {1, 225, 0, "  "},         {1, 1, 0xFFFFFFFF, " N1 "}, {2, 3, 0xFFFFFFFF, " N3 "},
      {3, 4, 0xFFFFFFFF, " 4 "},
  };
  for (const auto& p : pens) {
    PenModel pen;
    pen.kind = p.kind;
    pen.width = p.width;
    pen.color = p.color;
    EXPECT_EQ(std::string(PenSampleLabel(pen)), p.label) << int(p.kind) << " " << int(p.width);
  }
}

TEST_F(SwatchTest, TheLineWidthSampleRepaintsOnlyForANewValueAndDrawsItsBar) {
  CLineWidthWnd wnd;
  Make(wnd, 41132);
  // wParam carries the none flag and lParam the width code.
  EXPECT_EQ(wnd.SendMessage(UM_LINEWIDTH_UPDATE, 0, 13), 1);
  // Looked at before the pump, because painting validates the window and would empty the list.
  EXPECT_FALSE(InvalidRects(wnd.m_hWnd).empty());
  PlatformPumpUntilIdle();
  EXPECT_EQ(wnd.GetWidthCode(), 13);
  // The bar runs the content's full width, 13 rows around the middle of (2, 2)-(77, 17).
  EXPECT_EQ(WindowPixel(wnd.m_hWnd, 3, 3), RGB(0, 0, 0));
  // The content has 15 rows, 2 to 16, so a 13-row bar covers rows 3 to 15 and leaves one white row
  // on either side. Column 76 is the last one, as the right edge 77 is exclusive.
  EXPECT_EQ(WindowPixel(wnd.m_hWnd, 76, 15), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixel(wnd.m_hWnd, 3, 16), RGB(255, 255, 255));
  EXPECT_EQ(wnd.SendMessage(UM_LINEWIDTH_UPDATE, 0, 13), 1);
  EXPECT_TRUE(InvalidRects(wnd.m_hWnd).empty()) << "the same value again: no repaint";
  EXPECT_EQ(wnd.SendMessage(UM_LINEWIDTH_UPDATE, 1, 13), 1);
  EXPECT_FALSE(InvalidRects(wnd.m_hWnd).empty()) << "the none flag alone changed";
  EXPECT_TRUE(wnd.IsNone());
}

TEST(SwatchPlacement, TheDashBitmapIsCentredPlacedOrCroppedNeverScaled) {
  const CRect client(0, 0, 80, 20);  // content (2, 2, 77, 17)
  // The content is 75 x 15: (75 - 32) / 2 = 21 and (15 - 1) / 2 = 7, which added to the corner (2,
  // 2) give (23, 9). A bitmap larger than the content is cut to it; mode 0 uses the content's
  // corner, and mode 5 the client's.
  EXPECT_EQ(CShowBmpWnd::Placement(client, 1, CSize(32, 1)), CRect(23, 9, 55, 10));
  EXPECT_EQ(CShowBmpWnd::Placement(client, 1, CSize(100, 30)), CRect(2, 2, 77, 17));
  EXPECT_EQ(CShowBmpWnd::Placement(client, 0, CSize(32, 1)), CRect(2, 2, 34, 3));
  EXPECT_EQ(CShowBmpWnd::Placement(client, 5, CSize(32, 1)), CRect(0, 0, 32, 1));
}

TEST_F(SwatchTest, TheDashSampleShowsTheBitmapItOwnsUntilTheNext) {
  CShowBmpWnd wnd;
  EXPECT_EQ(wnd.GetMode(), 1) << "placement 0 centres";
  Make(wnd, 41133);
  CBitmap* dash = new CBitmap;
  ASSERT_TRUE(dash->CreateBitmap(32, 1, 1, 32, nullptr));  // black
  // Detach gives the handle to the sample. If the CBitmap still held it, the delete below would
  // destroy the bitmap before it is painted.
  EXPECT_EQ(wnd.SendMessage(UM_SHOWBMP_UPDATE, 1, reinterpret_cast<LPARAM>(dash->Detach())), 1);
  delete dash;
  PlatformPumpUntilIdle();
  // Columns 23 and 54 are the first and last of the 32 centred ones; 22 and 55 next to them must
  // stay white, which would catch a stretched or shifted bitmap.
  EXPECT_EQ(WindowPixel(wnd.m_hWnd, 23, 9), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixel(wnd.m_hWnd, 54, 9), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixel(wnd.m_hWnd, 22, 9), RGB(255, 255, 255));
  EXPECT_EQ(WindowPixel(wnd.m_hWnd, 55, 9), RGB(255, 255, 255));
  // A null bitmap leaves only the frame.
  EXPECT_EQ(wnd.SendMessage(UM_SHOWBMP_UPDATE, 1, 0), 1);
  PlatformPumpUntilIdle();
  EXPECT_EQ(wnd.GetBitmap(), nullptr);
  EXPECT_EQ(WindowPixel(wnd.m_hWnd, 23, 9), RGB(255, 255, 255));
}

TEST_F(SwatchTest, TheEndMarkSampleSplitsTheCapsAndCopiesBothCellsOfTheStrip) {
  CEndmarksWnd wnd;
  Make(wnd, 41134);
  // The low word is the start style and the high word the end style, so 0x00050003 means 3 and 5.
  EXPECT_EQ(wnd.SendMessage(UM_SETCAPS, 0x00050003, 0), 0);
  EXPECT_EQ(wnd.GetStartStyle(), 3);
  EXPECT_EQ(wnd.GetEndStyle(), 5);
  PlatformPumpUntilIdle();
  CBitmap strip;
  ASSERT_TRUE(strip.LoadBitmap(IDB_ENDMARKS));
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap* old = dc.SelectObject(&strip);
  int ink = 0;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 25; ++x) {
      // The strip has 13 rows per style after a first row: style 3 begins at 1 + 3 * 13 = 40 and
      // style 5 at 1 + 5 * 13 = 66. Start marks are read from x = 2 and end marks from x = 27.
      // Whatever is not black in the strip is expected to be white in the sample.
      const COLORREF start = dc.GetPixel(2 + x, 40 + y) == RGB(0, 0, 0) ? RGB(0, 0, 0) : RGB(255, 255, 255);
      const COLORREF end = dc.GetPixel(27 + x, 66 + y) == RGB(0, 0, 0) ? RGB(0, 0, 0) : RGB(255, 255, 255);
      ink += start == RGB(0, 0, 0);
      ASSERT_EQ(WindowPixel(wnd.m_hWnd, 2 + x, 3 + y), start) << x << ", " << y;
      ASSERT_EQ(WindowPixel(wnd.m_hWnd, 27 + x, 3 + y), end) << x << ", " << y;
    }
  dc.SelectObject(old);
  // Without this, two blank areas would match each other and the comparison would prove nothing.
  EXPECT_GT(ink, 0) << "the start cell has a mark";
  // A click sends the sample's own id.
  GestureScript(wnd.m_hWnd).Click({10, 10});
  PlatformPumpUntilIdle();
  EXPECT_EQ(parent.commands, (std::vector<SwatchParent::Command>{{41134, reinterpret_cast<LPARAM>(wnd.m_hWnd)}}));
}

TEST_F(SwatchTest, TheFillSampleFillsWithThePlainColourOrThePaletteEntryAndClicksSendItsCommand) {
  auto doc = NewDocument();
  CFillWnd fill;
  ASSERT_TRUE(fill.Create(CRect(0, 0, 30, 16), &parent, 7));
  fill.SetDocument(doc.get());
  fill.SetFill(FillModel(FillModel::kindColor, RGB(51, 102, 153)));
  PlatformPumpUntilIdle();
  EXPECT_EQ(WindowPixel(fill.m_hWnd, 10, 8), RGB(51, 102, 153));
  PALETTEENTRY entry{};
  ASSERT_EQ(doc->GetPalette()->GetPaletteEntries(5, 1, &entry), 1u);
  // A high byte of 1 makes the COLORREF a palette index, here 5, so the expected colour is read
  // from the document's own palette and not written out as a constant.
  fill.SetFill(FillModel(FillModel::kindColor, 0x01000005));
  PlatformPumpUntilIdle();
  EXPECT_EQ(WindowPixel(fill.m_hWnd, 10, 8), RGB(entry.peRed, entry.peGreen, entry.peBlue));
  fill.SetFill(FillModel());
  PlatformPumpUntilIdle();
  EXPECT_EQ(WindowPixel(fill.m_hWnd, 1, 1), RGB(255, 255, 255)) << "no fill: the letter N on white";

  GestureScript(fill.m_hWnd).Click({5, 5});
  PlatformPumpUntilIdle();
  EXPECT_EQ(parent.commands, (std::vector<SwatchParent::Command>{{32998, reinterpret_cast<LPARAM>(fill.m_hWnd)}}))
      << "the fixed command, whatever the window's id";
}

TEST_F(SwatchTest, ThePenSampleRepaintsForAnythingItDrawsAndOnlyThen) {
  auto doc = NewDocument();
  CLineStyleWnd pen;
  ASSERT_TRUE(pen.Create(CRect(0, 0, 60, 16), &parent, 9));
  pen.SetDocument(doc.get());
  PlatformPumpUntilIdle();
  const PenModel shown = pen.GetPen();
  pen.SetPen(shown);
  EXPECT_TRUE(InvalidRects(pen.m_hWnd).empty()) << "the same pen";
  PenModel dashed = shown;
  // Replaces the dash bits and keeps the other flags, so that the dash style is the one difference
  // from the pen shown. The cast is needed because the expression is computed as int.
  dashed.flags = static_cast<BYTE>((dashed.flags & ~PenModel::dashMask) | 3);
  pen.SetPen(dashed);
  EXPECT_FALSE(InvalidRects(pen.m_hWnd).empty()) << "only the dash style changed";
  // Painting clears the invalid area, so the next check sees the effect of the colour change
  // alone.
  PlatformPumpUntilIdle();
  PenModel coloured = dashed;
  coloured.color = 0x01000004;
  pen.SetPen(coloured);
  EXPECT_FALSE(InvalidRects(pen.m_hWnd).empty()) << "only the colour changed";
  EXPECT_EQ(pen.GetPen().color, 0x01000004u);

  GestureScript(pen.m_hWnd).Click({5, 5});
  PlatformPumpUntilIdle();
  EXPECT_EQ(parent.commands, (std::vector<SwatchParent::Command>{{32999, reinterpret_cast<LPARAM>(pen.m_hWnd)}}));
}

TEST_F(SwatchTest, AOnePixelPenSampleIsALevelLineAcrossTheMiddle) {
  auto doc = NewDocument();
  CLineStyleWnd pen;
  ASSERT_TRUE(pen.Create(CRect(0, 0, 60, 16), &parent, 9));
  pen.SetDocument(doc.get());
  PenModel thin = pen.GetPen();
  thin.kind = PenModel::kindColor;
  thin.color = RGB(0, 0, 0);
  thin.width = 1;
  // Clearing the dash bits makes the line solid; a gap in a dashed one could fall on a pixel
  // tested below.
  thin.flags = static_cast<BYTE>(thin.flags & ~PenModel::dashMask);
  pen.SetPen(thin);
  PlatformPumpUntilIdle();
  CRect client;
  pen.GetClientRect(&client);
  const int middle = client.Height() / 2;
  // Both ends on the middle row, nothing near the top-left corner.
  EXPECT_EQ(WindowPixel(pen.m_hWnd, 2, middle), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixel(pen.m_hWnd, client.right - 3, middle), RGB(0, 0, 0));
  EXPECT_EQ(WindowPixel(pen.m_hWnd, 2, 1), RGB(255, 255, 255));
}

// The pen sample selects a pen and brush of its own only for colour pens: pattern and bitmap
// pens, solid or dashed, thin or wide, draw the same whatever the context holds.
TEST_F(SwatchTest, PatternAndBitmapPensDrawTheSameWhateverPenAndBrushTheContextHolds) {
  auto doc = NewDocument();
  CDocMapper mapper(doc.get());
  PenModel pattern = doc->m_defaultPen;
  pattern.kind = PenModel::kindPattern;
  pattern.color = 3;
  pattern.flags = static_cast<BYTE>(pattern.flags & ~PenModel::dashMask);
  PenModel bitmap = pattern;
  DibCanvas tile(4, 4);
  tile.FillNoise();
  bitmap.SetOwnBitmap(MakeSection32(4, 4));
  CDC tileDC;
  tileDC.CreateCompatibleDC(nullptr);
  // The section is filled with noise through a memory DC and then taken out again, because a
  // bitmap can be selected into just one DC at a time and the pen still has to use it.
  HGDIOBJ oldTile = SelectObject(tileDC.m_hDC, bitmap.bitmap.get());
  tileDC.BitBlt(0, 0, 4, 4, &tile.dc, 0, 0, SRCCOPY);
  SelectObject(tileDC.m_hDC, oldTile);
  struct Case {
    const PenModel* pen;
    int width, dashes;
  } cases[] = {{&pattern, 5, 0}, {&pattern, 1, 3}, {&pattern, 4, 3}, {&bitmap, 3, 0}, {&bitmap, 1, 2}};
  // Wide and brightly coloured on purpose: if the drawing used the context's pen or brush, the
  // second picture would differ from the one made with the black stock objects.
  CPen red(PS_SOLID, 6, RGB(255, 0, 0));
  CBrush green(RGB(0, 255, 0));
  for (const Case& c : cases) {
    PenModel pen = *c.pen;
    pen.width = static_cast<BYTE>(c.width);
    pen.flags = static_cast<BYTE>((pen.flags & ~PenModel::dashMask) | c.dashes);
    std::vector<uint32_t> pictures[2];
    for (int k = 0; k < 2; ++k) {
      DibCanvas canvas(60, 16);
      canvas.Fill(0xFFFFFF);
      CDrawContext context(&canvas.dc, &mapper, doc.get(), nullptr);
      // The pen is set first and the foreign objects are selected afterwards, so they are what the
      // DC holds when the line is drawn.
      context.SetPen(pen);
      HGDIOBJ oldPen = SelectObject(canvas.dc.m_hDC, k ? red.m_hObject : GetStockObject(BLACK_PEN));
      HGDIOBJ oldBrush = SelectObject(canvas.dc.m_hDC, k ? green.m_hObject : GetStockObject(BLACK_BRUSH));
      CDrawPrim prim;
      prim.Init(doc->GetDashTable());
      canvas.dc.MoveTo(0, 8);
      prim.LineTo(&context, POINT{0, 8}, POINT{60, 8}, false);
      // The old objects go back before the canvas is destroyed and before red and green are, since
      // a GDI object should not be deleted while it is selected.
      SelectObject(canvas.dc.m_hDC, oldBrush);
      SelectObject(canvas.dc.m_hDC, oldPen);
      pictures[k] = canvas.Snapshot();
    }
    const std::string what = std::string(c.pen == &pattern ? "pattern" : "bitmap") + " pen, width " +
                             std::to_string(c.width) + ", dashes " + std::to_string(c.dashes);
    EXPECT_EQ(pictures[0], pictures[1]) << what;
    // Two empty pictures would also be equal, so at least one of the 60 * 16 = 960 pixels must
    // have lost its white.
    EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), 0x00FFFFFFu), 60 * 16) << what << " drew nothing";
  }
}

TEST_F(SwatchTest, AMacButtonSendsItsCommandOnlyWhenTheReleaseIsInside) {
  CMacButton button;
  ASSERT_TRUE(button.Create("Sort", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 30), &parent, 1234));
  PlatformPumpUntilIdle();
  // x = 200 is beyond the 80-pixel button. Leaving while pressed does not cancel the click: coming
  // back to (6, 6) before the release still sends it, and once.
  GestureScript(button.m_hWnd).Down({5, 5}).Move({200, 5}).Move({6, 6}).Up({6, 6});
  PlatformPumpUntilIdle();
  // The lParam is 0 here, whereas the samples above pass their window handle.
  EXPECT_EQ(parent.commands, (std::vector<SwatchParent::Command>{{1234, 0}}));
  EXPECT_FALSE(button.IsPressed());

  parent.commands.clear();
  GestureScript(button.m_hWnd).Down({5, 5}).Move({200, 5}).Up({200, 5});
  PlatformPumpUntilIdle();
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_FALSE(button.IsPressed());
}

}  // namespace
