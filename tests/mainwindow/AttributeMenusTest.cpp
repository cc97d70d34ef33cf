/*
 * Checks the owner-drawn popup menus that pick colours, patterns, dashes, end marks, widths and
 * tools. The item builders are tested first as plain lists, without a window. The menu classes are
 * then shown over a hidden-away answer script that stands in for the user, so that their reported
 * sizes and returned picks can be read. Painting is tested by sending WM_DRAWITEM to the owner
 * frame with an image as the target, and finally through the picture the menu window itself
 * produces. A pick is the chosen id less the menu's first id, so layout, ids and answers have to
 * agree.
 */
#include <gtest/gtest.h>
#include <QImage>
#include <set>
#include <vector>

#include "mainwindow/AttributeMenus.h"
#include "platform/afx/FrameWnd.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/Input.h"
#include "platform/win/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/PlatformUi.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "resources/MainWindowIds.h"
#include "support/UiTestSupport.h"

namespace {

// The colours are all alike because the layout tests depend on their number alone.
std::vector<COLORREF> Grey(int n) { return std::vector<COLORREF>(static_cast<size_t>(n), RGB(9, 9, 9)); }

// Item indexes of each column (a column starts at a header with MF_MENUBREAK).
std::vector<std::vector<AttributeMenuItem>> Columns(const AttributeMenuItems& items) {
  std::vector<std::vector<AttributeMenuItem>> columns;
  for (const AttributeMenuItem& item : items) {
    // The test for an empty list opens the first column even if the first item has no break flag,
    // so back() is valid below.
    if ((item.flags & MF_MENUBREAK) || columns.empty()) columns.emplace_back();
    columns.back().push_back(item);
  }
  return columns;
}

// A palette whose entry i is (i, 2i, 255 - i).
struct Palette {
  explicit Palette(int n) {
    // LOGPALETTE already contains one entry, so the block has room for n + 1. The palette is
    // passed as one variable-length structure, which is why raw bytes are used.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(n));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(n);
    for (int i = 0; i < n; ++i)
      log->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(2 * i), static_cast<BYTE>(255 - i), 0};
    palette.CreatePalette(log);
  }
  CPalette palette;
};

class AttributeMenusTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200)));
    // No handlers here: the frame would disable every item of a menu it shows.
    owner.m_bAutoMenuEnable = FALSE;
  }
  void TearDown() override {
    if (owner.m_hWnd) owner.DestroyWindow();
    UiTest::TearDown();
  }
  // The size the owner reports for item `position` when the menu is shown.
  SIZE Measured(HMENU menu, int position) { return ::GetMenuItemMeasuredSize(menu, static_cast<UINT>(position), MF_BYPOSITION); }
  // Draws item `position` as the menu window does, into an image of its own size.
  QImage Draw(HMENU menu, int position, SIZE size, UINT state, UINT action = ODA_DRAWENTIRE) {
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    // This grey, 0xF0F0F0, marks pixels that were never painted; the tests look for it where
    // nothing should be drawn.
    image.fill(QColor(240, 240, 240));
    HDC dc = PlatformCreateImageDC(&image);
    ::SetBkColor(dc, RGB(240, 240, 240));
    // For a menu item the window field holds the menu handle, and the item's data goes along
    // because the owner's drawing works from it.
    DRAWITEMSTRUCT dis{ODT_MENU, 0, ::GetMenuItemID(menu, position), action, state, reinterpret_cast<HWND>(menu), dc,
                       RECT{0, 0, size.cx, size.cy}, ::GetMenuItemData(menu, static_cast<UINT>(position), MF_BYPOSITION)};
    ::SendMessage(owner.m_hWnd, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    ::DeleteDC(dc);
    return image;
  }
  CFrameWnd& owner = *new CFrameWnd;  // frames delete themselves
};

TEST_F(AttributeMenusTest, PatternMenusFitTheirColumnsToTheScreen) {
  EXPECT_EQ(PickerRowsThatFit(900), 27);
  // Heights of 650 and 100 both give 18 rows, so the count does not go on shrinking with the
  // screen.
  EXPECT_EQ(PickerRowsThatFit(650), 18);
  EXPECT_EQ(PickerRowsThatFit(100), 18);

  auto many = Columns(BuildPatternMenuItems(nullptr, 0, 400, 44000, 27));
  // An empty choice comes before the patterns, making 401 cells. Fourteen columns of 27 would hold
  // 378, so the rows grow past the requested number: 401 / 14 rounds up to 29.
  ASSERT_EQ(many.size(), 14u);
  EXPECT_EQ(many[0].size(), 1u + 29u);

  std::vector<CPackedItem> packed(100);
  const AttributeMenuItems items = BuildPatternMenuItems(packed.data(), sizeof(CPackedItem), 100, 44000, 27);
  auto few = Columns(items);
  ASSERT_EQ(few.size(), 8u);
  ASSERT_EQ(few[0].size(), 1u + 13u);
  // Cells are numbered across the columns although the items are listed column by column: with 8
  // columns, row r of column 0 is cell 8r.
  for (int r = 0; r < 13; ++r) EXPECT_EQ(few[0][static_cast<size_t>(r + 1)].id, 44000u + 8u * static_cast<UINT>(r));
  // 101 cells are 8 * 12 + 5, so columns 0 to 4 have 13 cells and columns 5 to 7 have 12.
  EXPECT_EQ(few[5].size(), 1u + 12u);
  EXPECT_EQ(few[0][0].id, kMenuHeaderId);
  EXPECT_TRUE(few[0][0].flags & MF_GRAYED);
  EXPECT_EQ(few[0][0].data, 0u);
  EXPECT_EQ(few[7][0].data, kLastColumnData);
  EXPECT_EQ(few[0][1].data, 0u);
  // Cell 0 is the empty choice with data 0, so cell n points at packed[n - 1]: cell 1 heads column
  // 1, and cell 8, the second of column 0, is packed[7].
  EXPECT_EQ(few[1][1].data, reinterpret_cast<ULONG_PTR>(&packed[0]));
  EXPECT_EQ(few[0][2].data, reinterpret_cast<ULONG_PTR>(&packed[7]));

  int columns = 0;
  auto combined = Columns(BuildCombinedMenuItems(Grey(300), 49000, nullptr, 60, 44000, 27, &columns));
  EXPECT_EQ(columns, 11);
  ASSERT_EQ(combined.size(), 11u);
  // Header, 28 colour cells, the pattern title and 6 pattern cells.
  EXPECT_EQ(combined[0].size(), 1u + 28u + 1u + 6u);
  // Index 29 follows the header and 28 colour cells. The title must not carry a break flag, or the
  // patterns would begin a new column instead of standing under the colours.
  EXPECT_EQ(combined[0][29].id, kMenuPatternTitleId);
  EXPECT_EQ(combined[3][0].id, kMenuOtherHeaderId);
  EXPECT_EQ(combined[3][29].id, kMenuOtherPatternTitleId);
  EXPECT_FALSE(combined[0][29].flags & MF_MENUBREAK);
}

TEST_F(AttributeMenusTest, TheColorMenuHasEightColumnsAndGraysCellsPastThePalette) {
  const AttributeMenuItems items = BuildColorMenuItems(Grey(100), 47000);
  auto columns = Columns(items);
  ASSERT_EQ(columns.size(), 8u);
  std::set<UINT> grayed;
  size_t cells = 0;
  for (auto& column : columns) {
    EXPECT_EQ(column.size(), 1u + 13u);
    for (size_t i = 1; i < column.size(); ++i, ++cells)
      if (column[i].flags & MF_GRAYED) grayed.insert(column[i].id - 47000);
  }
  EXPECT_EQ(cells, 104u);
  // 100 colours and the leading cell take ids 0 to 100, and 8 columns of 13 make 104. The three
  // left over are still added but grayed, so the colour columns stay equally long, unlike those of
  // the pattern menu.
  EXPECT_EQ(grayed, (std::set<UINT>{101, 102, 103}));
}

TEST_F(AttributeMenusTest, TheFixedMenusListTheirItems) {
  const AttributeMenuItems marks = BuildEndmarksMenuItems();
  ASSERT_EQ(marks.size(), 49u);
  // With 16 items to a column, index 25 is row 9 of column 1. The data holds the row in its high
  // word and the column in its low word: 0x90001.
  const AttributeMenuItem& row9 = marks[16 + 9];
  EXPECT_EQ(row9.id, 33708u);
  EXPECT_EQ(row9.data, 0x90001u);
  EXPECT_TRUE(marks[16].flags & MF_MENUBREAK);
  EXPECT_TRUE(marks[48].flags & MF_GRAYED);

  const AttributeMenuItems tools = BuildToolMenuItems(100);
  ASSERT_EQ(tools.size(), 5u);
  for (UINT i = 0; i < 5; ++i) {
    EXPECT_EQ(tools[i].id, 33800 + i);
    EXPECT_TRUE(tools[i].flags & MF_MENUBREAK);
  }

  BYTE table[16 * 16] = {};
  const AttributeMenuItems solid = BuildLineStyleMenuItems(table, 33000, true);
  ASSERT_EQ(solid.size(), 16u);
  EXPECT_EQ(solid[0].id, 33000u);
  // Without the solid line the list starts at entry 1, so its first id is the base plus 1 and its
  // data points 16 bytes into the table.
  const AttributeMenuItems dashes = BuildLineStyleMenuItems(table, 33020, false);
  ASSERT_EQ(dashes.size(), 15u);
  EXPECT_EQ(dashes[0].id, 33021u);
  EXPECT_EQ(dashes[0].data, reinterpret_cast<ULONG_PTR>(table + 16));
}

TEST_F(AttributeMenusTest, ADashSampleWalksTheEntryAcrossItsBand) {
  // The lengths start at the second byte: 5 on, 2 off, 3 on, then from the start again. The 3 on
  // at the end joins the 5 on at the beginning, so after 45-50 come runs of 8: 52-60, 62-70 and so
  // on, the last cut at the band's end, 143.
  const BYTE entry[16] = {3, 5, 2, 3};
  // An item from x = 10 to 150: the band runs from 10 + 15 + 20 to 150 - 7.
  const auto runs = DashSampleRuns(entry, 45, 143);
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs[0], std::make_pair(45, 50));
  EXPECT_EQ(runs[1], std::make_pair(52, 60));
  EXPECT_EQ(runs[2], std::make_pair(62, 70));
  EXPECT_EQ(runs.back(), std::make_pair(142, 143));
  // A first byte of 0 gives one unbroken run.
  const BYTE solid[16] = {};
  EXPECT_EQ(DashSampleRuns(solid, 45, 143), (std::vector<std::pair<int, int>>{{45, 143}}));
  // A nonzero first byte with no length after it gives no run at all, and the walk must still come
  // to an end.
  const BYTE nothing[16] = {1};
  EXPECT_TRUE(DashSampleRuns(nothing, 45, 143).empty());
  // 255 sends the walk back to the first length, so the two 9s are never used and 4 on, 4 off
  // repeats.
  const BYTE restart[16] = {1, 4, 4, 255, 9, 9};
  const auto again = DashSampleRuns(restart, 0, 20);
  EXPECT_EQ(again, (std::vector<std::pair<int, int>>{{0, 4}, {8, 12}, {16, 20}}));
}

TEST_F(AttributeMenusTest, MenusReportTheirItemSizesWhenShown) {
  Palette palette(20);
  CColorMenu colors;
  colors.Build(&palette.palette, IDS_FILL_COLOR_TITLE, 49000);
  CPatternMenu patterns;
  std::vector<CPackedItem> packed(3);
  patterns.Build(packed.data(), 3, IDS_FILL_PATTERN_TITLE, 44000);
  CColorPatternGradientMenu combined;
  combined.Build(&palette.palette, IDS_FILL_COLOR_TITLE, 49000, packed.data(), 3, IDS_FILL_PATTERN_TITLE, 44000);
  BYTE table[256] = {};
  CLineStyleMenu dashes;
  dashes.Build(table, 33000, true);
  CBitmapMenu widths(IDB_LINE_WIDTHS, kLineWidthCells, 33730);
  CEndmarksMenu marks;
  CBitmap strip;
  strip.CreateBitmap(100, 18, 1, 32, nullptr);
  CToolMenu tools(&strip);

  // Answering 0 closes each menu without a choice. The menus still have to be shown, since their
  // items are measured at that moment.
  PopupMenuAnswers dismiss([](const PlatformPopupMenuRequest&) -> UINT { return 0; });
  EXPECT_EQ(colors.PickAtCursor(&owner), -1);
  EXPECT_EQ(Measured(colors, 0).cx, -1);
  EXPECT_EQ(Measured(colors, 0).cy, 14);
  EXPECT_EQ(Measured(colors, 1).cy, 16);
  // 20 colours and the leading cell fill 3 rows of 8 columns, so the last column is a header and 3
  // cells.
  const int last = ::GetMenuItemCount(colors) - 4;  // the last column's header
  EXPECT_EQ(::GetMenuItemData(colors, static_cast<UINT>(last), MF_BYPOSITION), kLastColumnData);
  EXPECT_EQ(Measured(colors, last).cx, 2);

  EXPECT_EQ(patterns.PickAtCursor(&owner), -1);
  EXPECT_EQ(Measured(patterns, 0).cx, 2);
  EXPECT_EQ(Measured(patterns, 0).cy, 14);
  EXPECT_EQ(Measured(patterns, 1).cy, 20);

  combined.TrackAtCursor(&owner);
  EXPECT_EQ(Measured(combined, 0).cx, 2);
  EXPECT_EQ(Measured(combined, 0).cy, 22);
  EXPECT_EQ(Measured(combined, 1).cy, 17);

  EXPECT_EQ(dashes.PickAtCursor(&owner), -1);
  EXPECT_EQ(Measured(dashes, 0).cx, 135);
  EXPECT_EQ(Measured(dashes, 0).cy, 16);

  EXPECT_EQ(widths.PickAtCursor(&owner), -1);
  EXPECT_EQ(Measured(widths, 0).cx, 70);
  EXPECT_EQ(Measured(widths, 0).cy, 16);

  EXPECT_EQ(marks.PickAtCursor(&owner), -1);
  EXPECT_EQ(Measured(marks, 0).cx, -1);
  EXPECT_EQ(Measured(marks, 0).cy, 13);
  // The menu window adds 15 to a reported width, so -15 leaves the closing column no width.
  EXPECT_EQ(Measured(marks, 48).cx, -15);

  // The tool menu does not turn a dismissal into -1: it subtracts its first id from the answer, 0
  // - 33800.
  EXPECT_EQ(tools.PickAtPoint(POINT{10, 10}, &owner), -33800);
  EXPECT_EQ(Measured(tools, 0).cx, 11);
  EXPECT_EQ(Measured(tools, 0).cy, 24);
}

TEST_F(AttributeMenusTest, PickedMenusAnswerTheChosenIndex) {
  CEndmarksMenu marks;
  CBitmap strip;
  strip.CreateBitmap(100, 18, 1, 32, nullptr);
  CToolMenu tools(&strip);
  Palette palette(8);
  CColorMenu colors;
  colors.Build(&palette.palette, IDS_PEN_COLOR_TITLE, 48000);
  // Answers are used up in order, one for each menu shown, so this order must match that of the
  // three calls below.
  PopupMenuAnswers choose({33708, 33803, 48000 + 5});
  ::SetCursorPos(100, 100);
  // Ids run across the three columns: row 9, column 1 is 9 * 3 + 1 = 28.
  EXPECT_EQ(marks.PickAtCursor(&owner), 28);
  EXPECT_EQ(tools.PickAtPoint(POINT{10, 10}, &owner), 3);
  EXPECT_EQ(colors.PickAtCursor(&owner), 5);
  EXPECT_EQ(choose.Asked(), 3);
}

TEST_F(AttributeMenusTest, ColorCellsAreFramedBlackOrWhiteAndFilledFromThePalette) {
  Palette palette(20);
  CColorMenu colors;
  colors.Build(&palette.palette, IDS_FILL_COLOR_TITLE, 49000);
  // Item 2 of column 0 is cell 8: palette entry 7.
  ASSERT_EQ(::GetMenuItemID(colors, 2), 49008u);
  const SIZE size{14, 16};
  const QImage plain = Draw(colors, 2, size, 0);
  // The frame runs from x = -1 to 13 and y = 1 to 14; the swatch inside it.
  EXPECT_EQ(plain.pixel(5, 1) & 0xFFFFFF, 0x000000u);
  // Entry 7 is (7, 14, 248). QRgb keeps red in the high byte, the reverse of COLORREF, so the
  // value is put together by hand.
  EXPECT_EQ(plain.pixel(5, 8) & 0xFFFFFF, static_cast<QRgb>((7 << 16) | (14 << 8) | 248));
  const QImage selected = Draw(colors, 2, size, ODS_SELECTED, ODA_SELECT);
  EXPECT_EQ(selected.pixel(5, 1) & 0xFFFFFF, 0xFFFFFFu);
  const QImage checked = Draw(colors, 2, size, ODS_CHECKED);
  EXPECT_EQ(checked.pixel(5, 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(checked.pixel(5, 0) & 0xFFFFFF, 0xFFFFFFu);  // the outer frame
  EXPECT_EQ(plain.pixel(5, 0) & 0xFFFFFF, 0xF0F0F0u);
  // A focus action must paint nothing, even for a selected item: the grey background is still
  // there where the frame would be.
  const QImage focus = Draw(colors, 2, size, ODS_SELECTED, ODA_FOCUS);
  EXPECT_EQ(focus.pixel(5, 1) & 0xFFFFFF, 0xF0F0F0u);
}

TEST_F(AttributeMenusTest, PatternCellsTileThePatternAndPaintGradients) {
  // A 2 x 2 pattern: black on the diagonal, white elsewhere.
  BITMAPINFO info{};
  // The negative height makes the rows run from the top down, so px[0] and px[1] are the upper
  // row.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(section);
  auto* px = static_cast<DWORD*>(bits);
  px[0] = 0x000000;
  px[1] = 0xFFFFFF;
  px[2] = 0xFFFFFF;
  px[3] = 0x000000;
  CPackedDIB pattern;
  ASSERT_TRUE(pattern.CreateFromBitmap(section));
  ::DeleteObject(section);
  CGradientPack gradient;
  gradient.m_positions.Add(0.0);
  gradient.m_positions.Add(1.0);
  gradient.m_colors.Add(RGB(255, 0, 0));
  gradient.m_colors.Add(RGB(0, 0, 255));
  std::vector<CPackedItem> packed;
  packed.emplace_back(&pattern, false);
  packed.emplace_back(&gradient, false);

  CPatternMenu menu;
  menu.Build(packed.data(), 2, IDS_FILL_PATTERN_TITLE, 44000);
  // Column 1 holds cell 1 (the pattern), column 2 cell 2 (the gradient).
  const int patternAt = 1 + 1 + 1, gradientAt = patternAt + 2;
  ASSERT_EQ(::GetMenuItemID(menu, patternAt), 44001u);
  ASSERT_EQ(::GetMenuItemID(menu, gradientAt), 44002u);
  const SIZE size{17, 20};
  const QImage tiled = Draw(menu, patternAt, size, 0);
  // The swatch starts at (0, 2): the pattern's corner is there.
  EXPECT_EQ(tiled.pixel(0, 2) & 0xFFFFFF, 0x000000u);
  // Tiling starts at the swatch's corner and not at the item's: (x, y) is black when x and y - 2
  // are both even or both odd, as at (2, 2) and (3, 3).
  EXPECT_EQ(tiled.pixel(1, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(tiled.pixel(2, 2) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(tiled.pixel(3, 3) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(tiled.pixel(14, 2) & 0xFFFFFF, 0x000000u);
  const QImage checked = Draw(menu, patternAt, size, ODS_CHECKED);
  EXPECT_EQ(checked.pixel(5, 0) & 0xFFFFFF, 0xFFFFFFu);

  const QImage painted = Draw(menu, gradientAt, size, ODS_CHECKED);
  // From the first colour at the top to the last at the bottom.
  const QColor top(painted.pixel(7, 2)), bottom(painted.pixel(7, 17));
  // The channels are compared with each other because rows 2 and 17 need not hold the pure end
  // colours.
  EXPECT_GT(top.red(), top.blue());
  EXPECT_GT(bottom.blue(), bottom.red());
  EXPECT_EQ(painted.pixel(7, 1) & 0xFFFFFF, 0xFFFFFFu);  // the checked cell's frame
  EXPECT_EQ(painted.pixel(5, 0) & 0xFFFFFF, 0xF0F0F0u);  // no outer frame for a gradient
}


TEST_F(AttributeMenusTest, TheMenuWindowStandsTheCellsInColumnsAndPaintsThem) {
  Palette palette(20);
  CColorMenu colors;
  colors.Build(&palette.palette, IDS_FILL_COLOR_TITLE, 49000);
  std::vector<RECT> rects;
  QImage shown;
  PopupMenuAnswers look([&](const PlatformPopupMenuRequest& request) -> UINT {
    // The request is read inside the callback and the picture copied out, as both are examined
    // after the menu has closed.
    rects = request.itemRects;
    if (request.image) shown = *request.image;
    return 0;
  });
  EXPECT_EQ(colors.PickAtCursor(&owner), -1);
  // Eight columns of a header and three cells; each box is 15 wider than its reported width.
  ASSERT_EQ(rects.size(), 32u);
  EXPECT_EQ(rects[0].left, 0);
  // The reported width of -1 plus 15 gives 14; the last column reports 2 and so becomes 17.
  EXPECT_EQ(rects[0].right, 14);
  EXPECT_EQ(rects[0].bottom, 14);
  EXPECT_EQ(rects[1].top, 14);
  EXPECT_EQ(rects[1].bottom, 30);
  // Items are listed column by column, four to a column, so index 4 is the second header and 28 =
  // 7 * 4 the last.
  EXPECT_EQ(rects[4].left, 14);  // the second column's header
  EXPECT_EQ(rects[4].top, 0);
  EXPECT_EQ(rects[28].left, 7 * 14);
  EXPECT_EQ(rects[28].right, 7 * 14 + 17);  // the last column is wider
  // The size is asserted before pixels are read, so that a missing picture ends the test here.
  ASSERT_EQ(shown.width(), 7 * 14 + 17);
  ASSERT_EQ(shown.height(), 14 + 3 * 16);
  // Cell 8 (column 0, second cell) is framed black and filled with palette entry 7.
  EXPECT_EQ(shown.pixel(5, 30 + 1) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(shown.pixel(5, 30 + 8) & 0xFFFFFF, static_cast<QRgb>((7 << 16) | (14 << 8) | 248));
}

}  // namespace
