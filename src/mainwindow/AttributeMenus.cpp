/*
 * Builds, shows and paints the owner-drawn popup menus for picking colours, patterns, gradients,
 * dash styles, strip bitmaps, end marks and tool variants. The Build...Items functions produce
 * plain lists of flags, ids and item data; Fill turns such a list into a popup, and Track or
 * PickAtPoint shows it. MeasureItem and DrawItem then answer Windows' size and paint requests,
 * working back from an item's id and data to its cell, so the builders and the painters must agree
 * on that numbering. Item data often points into the caller's arrays, and the palette and tool
 * strip are held by pointer, so all of these must outlive the menu.
 */
#include "mainwindow/AttributeMenus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/afx/Wnd.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "render/PackedItem.h"
#include "resources/MainWindowIds.h"

namespace {

// The colour menu has exactly this many columns; the pattern and combined menus start here and
// widen when their cells need too many rows.
constexpr int kColumnsAtLeast = 8;
constexpr int kColorCellWidth = 13;
constexpr int kPatternCellWidth = 16;
// The title centres are measured from the menu's left edge, not from a column's, because each
// column header draws the same whole title.
constexpr int kColorTitleX = 72;
constexpr int kPatternTitleX = 80;
// One leading byte, which is 0 for a solid line, followed by up to 15 lengths that alternate
// between drawn and blank.
constexpr int kDashEntryBytes = 16;
// Stands in place of a length to end the pattern early and start it again from its first length.
constexpr BYTE kDashRestart = 255;

// Windows adds the check mark's width to the width an owner-drawn item reports, so the grid menus
// subtract it to get narrow cells.
int MenuCheckWidth() { return ::GetSystemMetrics(SM_CXMENUCHECK); }

// A missing palette gives an empty list, not an error; the colour menu then still offers its "N"
// cell.
std::vector<COLORREF> PaletteColors(CPalette* palette) {
  std::vector<COLORREF> colors;
  if (!palette || !palette->m_hObject) return colors;
  const int n = palette->GetEntryCount();
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) palette->GetPaletteEntries(0, static_cast<UINT>(n), entries.data());
  for (const PALETTEENTRY& e : entries) colors.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
  return colors;
}

// MF_MENUBREAK makes each header start a new column. The last column's header carries
// kLastColumnData, by which MeasureItem knows to ask for a slightly wider column.
AttributeMenuItem Header(UINT id, int column, int columns) {
  return AttributeMenuItem{MF_OWNERDRAW | MF_GRAYED | MF_MENUBREAK, id, column == columns - 1 ? kLastColumnData : 0};
}

// A request that reports only a focus change is ignored, since nothing painted here depends on
// focus.
bool Drawable(const DRAWITEMSTRUCT* dis) { return dis && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)); }

// The cell's frame rectangle: the item cut to the cell width, one wider on each side and one
// lower at top and bottom.
CRect CellRect(const RECT& item, int width) {
  // For an item at (0,0)-(20,20) and width 13 this gives (-1,1)-(14,19). The callers deflate it by
  // one to get the swatch, here (0,2)-(13,18).
  CRect r(item.left, item.top, item.left + width, item.bottom);
  r.InflateRect(1, -1);
  return r;
}

// Leaves its stock pen and brush selected, so callers bracket it with SaveDC and RestoreDC. The
// null brush keeps whatever is already inside the frame.
void FrameCell(CDC& dc, const CRect& r, bool light) {
  dc.SelectStockObject(light ? WHITE_PEN : BLACK_PEN);
  dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(&r);
}

// The opaque rectangle clears the whole swatch to the background colour before the letter is
// drawn; dy lowers the letter in the taller pattern cells.
void DrawNone(CDC& dc, const CRect& swatch, int dy) {
  dc.SelectStockObject(DEFAULT_GUI_FONT);
  dc.SetTextAlign(TA_CENTER);
  dc.ExtTextOut(swatch.CenterPoint().x, swatch.top + dy, ETO_OPAQUE | ETO_CLIPPED, &swatch, "N", 1, nullptr);
}

// A pattern tiled from the swatch's corner, clipped at its right and bottom.
void TilePattern(CDC& dc, const CPackedDIB* pattern, const CRect& swatch) {
  if (!pattern) return;
  // The bitmap made here belongs to this function, which deletes it at the end on the path that
  // draws.
  HBITMAP ddb = pattern->CreateDDB();
  if (!ddb) return;
  BITMAP info{};
  ::GetObject(ddb, sizeof info, &info);
  // A zero width or height would keep the tiling loops below from ever advancing.
  if (info.bmWidth > 0 && info.bmHeight > 0) {
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    // The previous bitmap is kept so that it can be selected back before ddb is deleted; GDI does
    // not delete a bitmap that is still selected into a DC.
    HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), ddb);
    for (int y = swatch.top; y < swatch.bottom; y += info.bmHeight)
      for (int x = swatch.left; x < swatch.right; x += info.bmWidth)
        dc.BitBlt(x, y, std::min<int>(info.bmWidth, swatch.right - x), std::min<int>(info.bmHeight, swatch.bottom - y),
                  &memory, 0, 0, SRCCOPY);
    ::SelectObject(memory.GetSafeHdc(), old);
  }
  ::DeleteObject(ddb);
}

// The swatch of pattern cell k >= 1; whether it is a pattern bitmap (which a check frames).
bool DrawPackedItem(CDC& dc, const CPackedItem* item, const CRect& swatch) {
  // The result tells the caller whether to add the second frame of a checked cell. A null item or
  // one of another kind paints nothing inside the cell and returns false.
  if (!item) return false;
  if (item->GetKind() == CPackedItem::kindGradient) {
    // The gradient's painting reaches a pixel past its rectangle: kept off the cell's frame.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&swatch);
    if (const CGradientPack* g = item->GetGradient()) g->Paint(&dc, swatch, 255);
    dc.RestoreDC(saved);
    return false;
  }
  if (item->GetKind() == CPackedItem::kindPattern) {
    TilePattern(dc, item->GetPattern(), swatch);
    return true;
  }
  return false;
}

// The header of a colour or pattern menu: the whole title along the top row.
void DrawHeaderTitle(CDC& dc, const RECT& item, int cellWidth, int x, const CString& title) {
  // The opaque rectangle covers only this column, but the text is not clipped to it. Each header
  // therefore repaints the full title, restoring the part that its own background or a neighbour's
  // has just erased.
  CRect r(item.left, item.top, item.left + cellWidth, item.bottom);
  r.InflateRect(2, 0);
  dc.SelectStockObject(DEFAULT_GUI_FONT);
  dc.SetTextAlign(TA_CENTER);
  dc.ExtTextOut(x, 0, ETO_OPAQUE, &r, title, nullptr);
}

// Text and background colours of the dash, bitmap and end-marks items.
void SetItemColors(CDC& dc, const DRAWITEMSTRUCT* dis) {
  // These colours also reach monochrome bitmaps: BitBlt paints their 0 bits in the text colour and
  // their 1 bits in the background colour, so the check mark follows the selection.
  const bool selected = dis->itemState & ODS_SELECTED;
  dc.SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  dc.SetBkColor(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
}

// Call this while the colours from SetItemColors are still set, as the system check bitmap is
// monochrome and takes its colours from the target DC.
void DrawCheck(CDC& dc, int x, int y) {
  HBITMAP check = ::LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECK));
  if (!check) return;
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), check);
  dc.BitBlt(x, y, ::GetSystemMetrics(SM_CXMENUCHECK), ::GetSystemMetrics(SM_CYMENUCHECK), &memory, 0, 0, SRCCOPY);
  ::SelectObject(memory.GetSafeHdc(), old);
  ::DeleteObject(check);
}

// Draws nothing if the bitmap was never loaded. The bitmap is selected out again at the end
// because it is reused for later items and can be in only one DC at a time.
void BlitFrom(CDC& dc, CBitmap& bitmap, int x, int y, int w, int h, int sx, int sy) {
  if (!bitmap.m_hObject) return;
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap* old = memory.SelectObject(&bitmap);
  dc.BitBlt(x, y, w, h, &memory, sx, sy, SRCCOPY);
  memory.SelectObject(old);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Fitting and the builders

int PickerRowsThatFit(int workAreaHeight) { return std::max(400, workAreaHeight - 300) / 22; }

// Uses the monitor that holds most of the main window, or the nearest one, without its taskbar.
// With no main window, or if the query fails, the full height of the desktop window is returned.
int PickerWorkAreaHeight() {
  CWnd* main = AfxGetMainWnd();
  if (main && main->m_hWnd) {
    // The size member must be filled in before the call, or GetMonitorInfo fails.
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    if (::GetMonitorInfo(::MonitorFromWindow(main->m_hWnd, MONITOR_DEFAULTTONEAREST), &info))
      return info.rcWork.bottom - info.rcWork.top;
  }
  RECT desktop{};
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  return desktop.bottom - desktop.top;
}

// A popup fills downwards, so items are appended column by column while k = c + r * columns
// numbers the cells across the rows. Cell 0 is "N" and cell k stands for palette entry k - 1.
AttributeMenuItems BuildColorMenuItems(const std::vector<COLORREF>& palette, UINT firstId) {
  const int entries = static_cast<int>(palette.size());
  // The division plus one leaves room for the "N" cell: 15 entries need 16 cells and get 2 rows,
  // while 16 entries need 17 and get 3.
  const int columns = kColumnsAtLeast, rows = entries / kColumnsAtLeast + 1;
  AttributeMenuItems items;
  for (int c = 0; c < columns; ++c) {
    items.push_back(Header(kMenuHeaderId, c, columns));
    for (int r = 0; r < rows; ++r) {
      const int k = c + r * columns;
      const bool inside = k >= 1 && k - 1 < entries;
      // Cells after the last entry only fill up the grid and are greyed so that they cannot be
      // chosen. With 16 entries these are cells 17 to 23.
      const bool past = k - 1 >= entries;
      items.push_back({MF_OWNERDRAW | (past ? MF_GRAYED : 0u), firstId + static_cast<UINT>(k),
                       inside ? palette[static_cast<size_t>(k - 1)] : 0});
    }
  }
  return items;
}

// Serves arrays of different element types through base and itemSize: cell k carries the address
// of element k - 1, and cell 0 carries 0. The array must not move or be freed while the menu is in
// use.
AttributeMenuItems BuildPatternMenuItems(const void* base, size_t itemSize, int n, UINT firstId, int rowsThatFit) {
  n = std::max(n, 0);
  const int columns = std::max(kColumnsAtLeast, n / std::max(1, rowsThatFit));
  // Rounds up n + 1 cells, the extra one being "N". For n = 20 and 8 columns this is (21 + 7) / 8
  // = 3 rows.
  const int rows = (n + 1 + columns - 1) / columns;
  AttributeMenuItems items;
  for (int c = 0; c < columns; ++c) {
    items.push_back(Header(kMenuHeaderId, c, columns));
    for (int r = 0; r < rows; ++r) {
      const int k = c + r * columns;
      // Short columns simply end here, with no greyed padding. For n = 20 the last cell is 20, so
      // columns 0 to 4 hold three cells and columns 5 to 7 hold two.
      if (k >= n + 1) break;
      const ULONG_PTR data =
          k == 0 || !base ? 0 : reinterpret_cast<ULONG_PTR>(static_cast<const BYTE*>(base) + (k - 1) * itemSize);
      items.push_back({MF_OWNERDRAW, firstId + static_cast<UINT>(k), data});
    }
  }
  return items;
}

// Puts a colour grid above a pattern grid in the same columns. Only the first column gets the two
// ids that draw titles; the other columns get separate ids, so each title is painted once.
AttributeMenuItems BuildCombinedMenuItems(const std::vector<COLORREF>& palette, UINT colorFirstId, const CPackedItem* packed,
                                          int n, UINT patternFirstId, int rowsThatFit, int* columnsOut) {
  n = std::max(n, 0);
  const int entries = static_cast<int>(palette.size());
  const int fit = std::max(1, rowsThatFit);
  // Both grids share one column count, so the one that needs more columns decides. The count is
  // also returned through columnsOut because DrawItem needs it to centre the titles.
  const int columns = std::max({kColumnsAtLeast, entries / fit, (n + 1) / fit});
  const int colorRows = entries / columns + 1;
  const int patternRows = (n + 1 + columns - 1) / columns;
  if (columnsOut) *columnsOut = columns;
  AttributeMenuItems items;
  for (int c = 0; c < columns; ++c) {
    const ULONG_PTR headerData = c == columns - 1 ? kLastColumnData : 0;
    items.push_back({MF_OWNERDRAW | MF_GRAYED | MF_MENUBREAK, c == 0 ? kMenuHeaderId : kMenuOtherHeaderId, headerData});
    for (int r = 0; r < colorRows; ++r) {
      const int k = c + r * columns;
      const bool inside = k >= 1 && k - 1 < entries;
      // Padding the colour grid gives each column the same number of colour cells, which keeps the
      // pattern titles below at one height. With 20 entries and 8 columns, cells 21 to 23 are
      // padding.
      items.push_back({MF_OWNERDRAW | (k - 1 >= entries ? MF_GRAYED : 0u), colorFirstId + static_cast<UINT>(k),
                       inside ? palette[static_cast<size_t>(k - 1)] : 0});
    }
    items.push_back({MF_OWNERDRAW | MF_GRAYED, c == 0 ? kMenuPatternTitleId : kMenuOtherPatternTitleId, headerData});
    for (int r = 0; r < patternRows; ++r) {
      const int k = c + r * columns;
      if (k >= n + 1) break;
      items.push_back({MF_OWNERDRAW, patternFirstId + static_cast<UINT>(k),
                       k == 0 || !packed ? 0 : reinterpret_cast<ULONG_PTR>(packed + (k - 1))});
    }
  }
  return items;
}

// Ids keep the index of the dash entry even when entry 0 is left out, so the first item is then
// firstId + 1. The item data points into dashTable, which must stay valid.
AttributeMenuItems BuildLineStyleMenuItems(const BYTE* dashTable, UINT firstId, bool solid) {
  AttributeMenuItems items;
  for (int i = solid ? 0 : 1; i < 16; ++i)
    items.push_back({MF_OWNERDRAW, firstId + static_cast<UINT>(i),
                     dashTable ? reinterpret_cast<ULONG_PTR>(dashTable + i * kDashEntryBytes) : 0});
  return items;
}

AttributeMenuItems BuildBitmapMenuItems(int count, UINT firstId) {
  AttributeMenuItems items;
  for (int i = 0; i < count; ++i) items.push_back({MF_OWNERDRAW, firstId + static_cast<UINT>(i), static_cast<ULONG_PTR>(i)});
  return items;
}

// Items are appended by column but numbered by row: row 1, column 2 gets kEndmarksFirstId + 5. The
// data packs the row in the high word and the column in the low word for DrawItem.
AttributeMenuItems BuildEndmarksMenuItems() {
  AttributeMenuItems items;
  for (UINT column = 0; column < 3; ++column)
    for (UINT row = 0; row < 16; ++row)
      items.push_back({MF_OWNERDRAW | (row == 0 ? MF_MENUBREAK : 0u), kEndmarksFirstId + column + 3 * row,
                       static_cast<ULONG_PTR>((row << 16) | column)});
  // A greyed closing item in a column of its own, marked with kLastColumnData so that MeasureItem
  // gives it no width of its own and DrawItem skips it.
  items.push_back({MF_OWNERDRAW | MF_GRAYED | MF_MENUBREAK, 0, kLastColumnData});
  return items;
}

// A menu break on each item lays the tools out in a single row. Each tool takes 20 pixels of the
// strip, and a remainder is ignored: a width of 90 gives 4 items.
AttributeMenuItems BuildToolMenuItems(int stripWidth) {
  AttributeMenuItems items;
  for (int i = 0; i < stripWidth / 20; ++i)
    items.push_back({MF_OWNERDRAW | MF_MENUBREAK, kToolMenuFirstId + static_cast<UINT>(i), static_cast<ULONG_PTR>(i)});
  return items;
}

// Returns the drawn stretches as half-open pixel ranges, repeating the pattern until right is
// reached. Lengths 4, 2 then 255 over 0 to 10 give (0,4) and (6,10). A null entry or a leading 0
// gives one unbroken run.
std::vector<std::pair<int, int>> DashSampleRuns(const BYTE* entry, int left, int right) {
  std::vector<std::pair<int, int>> runs;
  if (right <= left) return runs;
  if (!entry || entry[0] == 0) {
    runs.emplace_back(left, right);
    return runs;
  }
  // Touching stretches are joined. A pattern with an odd number of lengths ends and restarts with
  // ink: lengths 3, 2, 3 give (0,3) and then (5,11), not (5,8) and (8,11).
  auto draw = [&](int from, int to) {
    if (to <= from) return;
    if (!runs.empty() && runs.back().second == from) runs.back().second = to;
    else runs.emplace_back(from, to);
  };
  int x = left;
  for (;;) {
    const int passStart = x;
    for (int p = 1; p < kDashEntryBytes && x < right; ++p) {
      const int end = std::min(right, x + entry[p]);
      if (p % 2 == 1) draw(x, end);
      x = end;
      // The index is tested first, so an entry that uses all 15 lengths is never read past its 16
      // bytes.
      if (p + 1 >= kDashEntryBytes || entry[p + 1] == kDashRestart) break;
    }
    // A pass that did not advance, because its lengths were all 0, would otherwise repeat for
    // ever.
    if (x >= right || x == passStart) break;
  }
  return runs;
}

// ---------------------------------------------------------------------------------------
// Showing

void CAttributeMenu::Fill(const AttributeMenuItems& items) {
  Detach();
  CreatePopupMenu();
  // For owner-drawn items AppendMenu takes its last argument as plain data, not text, and Windows
  // passes it back as itemData when measuring and drawing.
  for (const AttributeMenuItem& item : items)
    ::AppendMenu(m_hMenu, item.flags, item.id, reinterpret_cast<LPCTSTR>(item.data));
}

// With pick set the result is the chosen id, or 0 if the menu was dismissed. Without it the choice
// goes to the owner as a WM_COMMAND and the result tells only whether the call succeeded.
UINT CAttributeMenu::Track(CWnd* owner, POINT offset, bool pick) {
  if (!m_hMenu || !owner || !owner->m_hWnd) return 0;
  POINT at{};
  ::GetCursorPos(&at);
  const UINT flags = TPM_LEFTALIGN | TPM_LEFTBUTTON | (pick ? TPM_RETURNCMD | TPM_NONOTIFY : 0u);
  return static_cast<UINT>(::TrackPopupMenu(m_hMenu, flags, at.x + offset.x, at.y + offset.y, 0, owner->m_hWnd, nullptr));
}

void CAttributeMenu::TrackAtCursor(CWnd* owner) { Track(owner, TrackOffset(), false); }

// Returns the cell number, so that id m_nFirstId + 3 gives 3, or -1 when nothing was chosen. An
// item with id 0 could not be told from a dismissal.
int CAttributeMenu::PickAtCursor(CWnd* owner) {
  const UINT chosen = Track(owner, PickOffset(), true);
  return chosen ? static_cast<int>(chosen - m_nFirstId) : -1;
}

// ---------------------------------------------------------------------------------------
// Colours

void CColorMenu::Build(CPalette* palette, UINT titleId, UINT firstId) {
  // Only the pointer is kept and DrawItem selects this palette again at each paint, so it must
  // live as long as the menu.
  m_pPalette = palette;
  m_strTitle.LoadString(titleId);
  m_nFirstId = firstId;
  Fill(BuildColorMenuItems(PaletteColors(palette), firstId));
}

void CColorMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis) return;
  // Windows gives a column the width of its widest item, so the three extra pixels on the last
  // header widen that whole column.
  mis->itemWidth = static_cast<UINT>((mis->itemData == kLastColumnData ? 17 : 14) - MenuCheckWidth());
  mis->itemHeight = mis->itemID == kMenuHeaderId ? 14 : 16;
}

void CColorMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!Drawable(dis)) return;
  CDC& dc = *CDC::FromHandle(dis->hDC);
  const int saved = dc.SaveDC();
  // The swatches below are painted by palette index, which has meaning only while this palette is
  // selected into the DC.
  CPalette* oldPalette = m_pPalette ? dc.SelectPalette(m_pPalette, FALSE) : nullptr;
  if (dis->itemID == kMenuHeaderId) {
    DrawHeaderTitle(dc, dis->rcItem, kColorCellWidth, kColorTitleX, m_strTitle);
  } else if (dis->itemID >= m_nFirstId) {
    const int k = static_cast<int>(dis->itemID - m_nFirstId);
    const bool light = dis->itemState & (ODS_SELECTED | ODS_CHECKED);
    CRect cell = CellRect(dis->rcItem, kColorCellWidth);
    FrameCell(dc, cell, light);
    CRect swatch = cell;
    swatch.DeflateRect(1, 1);
    if (k == 0) {
      DrawNone(dc, swatch, 0);
    } else {
      CBrush brush(PALETTEINDEX(static_cast<WORD>(k - 1)));
      dc.FillRect(&swatch, &brush);
    }
    // A checked cell gets a second frame one pixel outside the first, which sets it apart from a
    // cell that is merely highlighted.
    if (dis->itemState & ODS_CHECKED) {
      CRect outer = swatch;
      outer.InflateRect(2, 2);
      FrameCell(dc, outer, light);
    }
  }
  if (m_pPalette) dc.SelectPalette(oldPalette, FALSE);
  dc.RestoreDC(saved);
}

// ---------------------------------------------------------------------------------------
// Patterns

void CPatternMenu::Build(CPackedItem* items, int n, UINT titleId, UINT firstId) {
  m_strTitle.LoadString(titleId);
  m_nFirstId = firstId;
  m_nCells = std::max(n, 0) + 1;
  // The cells keep addresses into items, so the menu must be built again if that array is
  // reallocated.
  Fill(BuildPatternMenuItems(items, sizeof(CPackedItem), n, firstId, PickerRowsThatFit(PickerWorkAreaHeight())));
}

void CPatternMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis) return;
  mis->itemWidth = static_cast<UINT>((mis->itemData == kLastColumnData ? 20 : 17) - MenuCheckWidth());
  mis->itemHeight = mis->itemID == kMenuHeaderId ? 14 : 20;
}

void CPatternMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!Drawable(dis)) return;
  CDC& dc = *CDC::FromHandle(dis->hDC);
  const int saved = dc.SaveDC();
  if (dis->itemID == kMenuHeaderId) {
    DrawHeaderTitle(dc, dis->rcItem, kPatternCellWidth, kPatternTitleX, m_strTitle);
  } else if (dis->itemID >= m_nFirstId) {
    const int k = static_cast<int>(dis->itemID - m_nFirstId);
    const bool light = dis->itemState & (ODS_SELECTED | ODS_CHECKED);
    CRect cell = CellRect(dis->rcItem, kPatternCellWidth);
    FrameCell(dc, cell, light);
    CRect swatch = cell;
    swatch.DeflateRect(1, 1);
    bool bitmap = false;
    if (k == 0) DrawNone(dc, swatch, 2);
    else bitmap = DrawPackedItem(dc, reinterpret_cast<const CPackedItem*>(dis->itemData), swatch);
    if (bitmap && (dis->itemState & ODS_CHECKED)) {
      CRect outer = swatch;
      outer.InflateRect(2, 2);
      FrameCell(dc, outer, light);
    }
  }
  dc.RestoreDC(saved);
}

void CPatternOnlyMenu::Build(CPackedDIB* patterns, int n, UINT titleId, UINT firstId) {
  m_strTitle.LoadString(titleId);
  m_nFirstId = firstId;
  m_nCells = std::max(n, 0) + 1;
  Fill(BuildPatternMenuItems(patterns, sizeof(CPackedDIB), n, firstId, PickerRowsThatFit(PickerWorkAreaHeight())));
}

void CPatternOnlyMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!Drawable(dis)) return;
  // The header and the "N" cell look the same in both menus and go to the base class. The other
  // cells must not, because the base would read their data as CPackedItem while here it points to
  // a CPackedDIB.
  if (dis->itemID == kMenuHeaderId || dis->itemID == m_nFirstId || dis->itemID < m_nFirstId) {
    CPatternMenu::DrawItem(dis);
    return;
  }
  CDC& dc = *CDC::FromHandle(dis->hDC);
  const int saved = dc.SaveDC();
  const bool light = dis->itemState & (ODS_SELECTED | ODS_CHECKED);
  CRect cell = CellRect(dis->rcItem, kPatternCellWidth);
  FrameCell(dc, cell, light);
  CRect swatch = cell;
  swatch.DeflateRect(1, 1);
  TilePattern(dc, reinterpret_cast<const CPackedDIB*>(dis->itemData), swatch);
  if (dis->itemState & ODS_CHECKED) {
    CRect outer = swatch;
    outer.InflateRect(2, 2);
    FrameCell(dc, outer, light);
  }
  dc.RestoreDC(saved);
}

// ---------------------------------------------------------------------------------------
// Colours, patterns and gradients

void CColorPatternGradientMenu::Build(CPalette* palette, UINT colorTitleId, UINT colorFirstId, CPackedItem* items, int n,
                                      UINT patternTitleId, UINT patternFirstId) {
  m_pPalette = palette;
  m_strColorTitle.LoadString(colorTitleId);
  m_strPatternTitle.LoadString(patternTitleId);
  m_nFirstId = colorFirstId;
  m_nPatternFirstId = patternFirstId;
  m_nPatternCells = std::max(n, 0) + 1;
  Fill(BuildCombinedMenuItems(PaletteColors(palette), colorFirstId, items, n, patternFirstId,
                              PickerRowsThatFit(PickerWorkAreaHeight()), &m_nColumns));
}

void CColorPatternGradientMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis) return;
  mis->itemWidth = static_cast<UINT>((mis->itemData == kLastColumnData ? 20 : 17) - MenuCheckWidth());
  // Ids below 10 are taken for title items here and in DrawItem, so the colour and pattern ids
  // must start at 10 or above.
  mis->itemHeight = mis->itemID < 10 ? 22 : 17;
}

void CColorPatternGradientMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!Drawable(dis)) return;
  CDC& dc = *CDC::FromHandle(dis->hDC);
  const int saved = dc.SaveDC();
  CPalette* oldPalette = m_pPalette ? dc.SelectPalette(m_pPalette, FALSE) : nullptr;
  const UINT id = dis->itemID;
  const int entries = m_pPalette && m_pPalette->m_hObject ? m_pPalette->GetEntryCount() : 0;
  if (id == kMenuHeaderId || id == kMenuPatternTitleId) {
    CRect r = dis->rcItem;
    r.OffsetRect(0, 6);
    // Widens the first column's rectangle across the menu so that the title is centred over all
    // columns. With a check width of 15 and 8 columns it is 19 * 8 = 152 pixels wide.
    r.right = r.left + (MenuCheckWidth() + 4) * m_nColumns;
    dc.DrawText(id == kMenuHeaderId ? m_strColorTitle : m_strPatternTitle, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else if (id >= 10) {
    const bool light = dis->itemState & (ODS_SELECTED | ODS_CHECKED);
    // The upper bound is inclusive because "N" takes the first id: 16 entries use 17 ids. Padding
    // cells fall outside both ranges and are left unpainted.
    const bool colorCell = id >= m_nFirstId && id <= m_nFirstId + static_cast<UINT>(entries);
    const bool patternCell = id >= m_nPatternFirstId && id < m_nPatternFirstId + static_cast<UINT>(m_nPatternCells);
    if (colorCell || patternCell) {
      CRect cell = CellRect(dis->rcItem, kColorCellWidth);
      FrameCell(dc, cell, light);
      CRect swatch = cell;
      swatch.DeflateRect(1, 1);
      const int k = static_cast<int>(id - (colorCell ? m_nFirstId : m_nPatternFirstId));
      // Tells whether a check adds the second frame: yes for colours and bitmap patterns, no for
      // "N" and gradients.
      bool framed = colorCell;
      if (k == 0) {
        DrawNone(dc, swatch, colorCell ? 0 : 2);
        framed = false;
      } else if (colorCell) {
        CBrush brush(PALETTEINDEX(static_cast<WORD>(k - 1)));
        dc.FillRect(&swatch, &brush);
      } else {
        framed = DrawPackedItem(dc, reinterpret_cast<const CPackedItem*>(dis->itemData), swatch);
      }
      if (framed && (dis->itemState & ODS_CHECKED)) {
        CRect outer = swatch;
        outer.InflateRect(2, 2);
        FrameCell(dc, outer, light);
      }
    }
  }
  if (m_pPalette) dc.SelectPalette(oldPalette, FALSE);
  dc.RestoreDC(saved);
}

// ---------------------------------------------------------------------------------------
// Dash styles

void CLineStyleMenu::Build(const BYTE* dashTable, UINT firstId, bool solid) {
  m_nFirstId = firstId;
  Fill(BuildLineStyleMenuItems(dashTable, firstId, solid));
}

void CLineStyleMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis) return;
  mis->itemWidth = 135;
  mis->itemHeight = 16;
}

void CLineStyleMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!Drawable(dis)) return;
  CDC& dc = *CDC::FromHandle(dis->hDC);
  const RECT& r = dis->rcItem;
  const int check = MenuCheckWidth();
  // This method does not use SaveDC, so it reads the old colours here and puts them back by hand.
  const COLORREF oldText = dc.GetTextColor(), oldBack = dc.GetBkColor();
  SetItemColors(dc, dis);
  const COLORREF ink = dc.GetTextColor();
  const int index = static_cast<int>(dis->itemID - m_nFirstId);
  char label[16];
  if (index == 0) std::snprintf(label, sizeof label, " P");
  else std::snprintf(label, sizeof label, "%2d", index);
  // The opaque rectangle fills the whole row with the background colour, so this must come before
  // the check mark and the dash sample.
  dc.ExtTextOut(r.left + check, r.top + 1, ETO_OPAQUE | ETO_CLIPPED, &r, label, static_cast<UINT>(std::strlen(label)),
                nullptr);
  if (dis->itemState & ODS_CHECKED) DrawCheck(dc, r.left, r.top + 1);
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBack);
  const int y = (r.top + r.bottom) / 2;
  // The sample is one pixel high at mid-row, starting 20 pixels after the check column to clear
  // the label and stopping 7 short of the right edge.
  for (const auto& run : DashSampleRuns(reinterpret_cast<const BYTE*>(dis->itemData), r.left + check + 20, r.right - 7))
    dc.FillSolidRect(run.first, y, run.second - run.first, 1, ink);
  // FillSolidRect changes the DC's background colour, so it has to be restored again after the
  // runs.
  dc.SetBkColor(oldBack);
}

// ---------------------------------------------------------------------------------------
// Bitmap strips

CBitmapMenu::CBitmapMenu(UINT bitmapId, int count, UINT firstId) {
  m_nFirstId = firstId;
  if (m_bitmap.LoadBitmap(bitmapId)) {
    BITMAP info{};
    m_bitmap.GetBitmap(&info);
    m_nCellWidth = info.bmWidth;
    // The strip stacks its cells vertically: 160 pixels for 10 cells makes each 16 high. The count
    // must match the picture, as DrawItem finds cell i at i times this height.
    m_nCellHeight = count > 0 ? info.bmHeight / count : 0;
  }
  Fill(BuildBitmapMenuItems(count, firstId));
}

void CBitmapMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis) return;
  mis->itemWidth = static_cast<UINT>(m_nCellWidth);
  mis->itemHeight = static_cast<UINT>(m_nCellHeight);
}

void CBitmapMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!Drawable(dis)) return;
  CDC& dc = *CDC::FromHandle(dis->hDC);
  const int saved = dc.SaveDC();
  SetItemColors(dc, dis);
  const RECT& r = dis->rcItem;
  if (dis->itemState & ODS_CHECKED) DrawCheck(dc, r.left, r.top + 1);
  const int i = static_cast<int>(dis->itemData);
  BlitFrom(dc, m_bitmap, r.left + MenuCheckWidth(), r.top, m_nCellWidth, m_nCellHeight, 0, i * m_nCellHeight);
  dc.RestoreDC(saved);
}

// ---------------------------------------------------------------------------------------
// End marks

CEndmarksMenu::CEndmarksMenu() {
  m_nFirstId = kEndmarksFirstId;
  m_bitmap.LoadBitmap(IDB_ENDMARKS);
  Fill(BuildEndmarksMenuItems());
}

void CEndmarksMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis) return;
  mis->itemWidth = static_cast<UINT>((mis->itemData == kLastColumnData ? 0 : 14) - MenuCheckWidth());
  mis->itemHeight = 13;
}

void CEndmarksMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  // The closing item lies outside the picture.
  if (!Drawable(dis) || dis->itemData == kLastColumnData) return;
  CDC& dc = *CDC::FromHandle(dis->hDC);
  const int saved = dc.SaveDC();
  SetItemColors(dc, dis);
  const int column = static_cast<int>(LOWORD(dis->itemData)), row = static_cast<int>(HIWORD(dis->itemData));
  const RECT& r = dis->rcItem;
  // When the highlight changes on a middle cell, the whole 54-pixel row of three 18-pixel pictures
  // is redrawn. Starting at -20 puts the middle picture at -20 + 18 = -2, the same place the
  // single-cell drawing below uses.
  if (column == 1 && (dis->itemAction & ODA_SELECT))
    BlitFrom(dc, m_bitmap, r.left - 20, r.top, 54, 13, 0, row * 13);
  else
    BlitFrom(dc, m_bitmap, r.left - 2, r.top, 18, 13, column * 18, row * 13);
  dc.RestoreDC(saved);
}

// ---------------------------------------------------------------------------------------
// Tool variants

CToolMenu::CToolMenu(CBitmap* strip) : m_pStrip(strip) {
  m_nFirstId = kToolMenuFirstId;
  BITMAP info{};
  // Without a strip info stays zeroed, so the width is 0 and the menu gets no items.
  if (strip && strip->m_hObject) strip->GetBitmap(&info);
  Fill(BuildToolMenuItems(info.bmWidth));
}

void CToolMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (!mis) return;
  mis->itemWidth = static_cast<UINT>((mis->itemData == kLastColumnData ? 0 : 26) - MenuCheckWidth());
  mis->itemHeight = 24;
}

void CToolMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!Drawable(dis)) return;
  CDC& dc = *CDC::FromHandle(dis->hDC);
  const int saved = dc.SaveDC();
  CRect frame = dis->rcItem;
  frame.left -= 1;
  // A highlighted tool looks pushed in: the light and dark edges change places and the picture
  // moves one pixel right and down.
  const bool pressed = dis->itemState & ODS_SELECTED;
  const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
  dc.Draw3dRect(&frame, pressed ? dark : light, pressed ? light : dark);
  const int offset = pressed ? 4 : 3;
  if (m_pStrip) BlitFrom(dc, *m_pStrip, frame.left + offset, frame.top + offset, 20, 18, 20 * static_cast<int>(dis->itemData), 0);
  dc.RestoreDC(saved);
}

// Takes a screen position and returns the tool's index in the strip. If the menu is dismissed or
// cannot be shown the result is -kToolMenuFirstId, not the -1 of PickAtCursor, so callers should
// test for a negative value.
int CToolMenu::PickAtPoint(POINT point, CWnd* owner) {
  if (!m_hMenu || !owner || !owner->m_hWnd) return -static_cast<int>(kToolMenuFirstId);
  const UINT chosen = static_cast<UINT>(::TrackPopupMenu(m_hMenu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                                         point.x, point.y, 0, owner->m_hWnd, nullptr));
  return static_cast<int>(chosen) - static_cast<int>(kToolMenuFirstId);
}
