#pragma once
// Owner-drawn pop-up menus that show attribute values themselves: palette colours, fill
// patterns and gradients, dash styles, line widths, end marks and a tool group's variants.
// Colour and pattern menus stand in columns that fit the screen, each begun by a grayed
// header; every item's command is the menu's first id plus the cell's index.

#include <utility>
#include <vector>

#include "platform/afx/Menu.h"
#include "platform/base/String.h"
#include "platform/gdi/GdiObject.h"

class CDC;
class CPackedDIB;
class CPackedItem;
class CWnd;

// One item of a menu as its builder lists it.
struct AttributeMenuItem {
  UINT flags;
  UINT id;
  ULONG_PTR data;
};
using AttributeMenuItems = std::vector<AttributeMenuItem>;

// Command ids of the headers (values below 10) and of the fixed menus.
constexpr UINT kMenuHeaderId = 1;
constexpr UINT kMenuPatternTitleId = 2;
constexpr UINT kMenuOtherHeaderId = 5;
constexpr UINT kMenuOtherPatternTitleId = 6;
constexpr UINT kEndmarksFirstId = 33680;
constexpr UINT kToolMenuFirstId = 33800;
constexpr ULONG_PTR kLastColumnData = static_cast<ULONG_PTR>(-1);

// Rows of 22 pixels that fit the screen: (work-area height - 300, at least 400) / 22.
int PickerRowsThatFit(int workAreaHeight);
// The height of the work area of the monitor nearest the main window (the desktop's without one).
int PickerWorkAreaHeight();

// The builders: the items of each menu in order.
AttributeMenuItems BuildColorMenuItems(const std::vector<COLORREF>& palette, UINT firstId);
// `items` may be null for n = 0; cell k >= 1 carries items + k - 1.
AttributeMenuItems BuildPatternMenuItems(const void* items, size_t itemSize, int n, UINT firstId, int rowsThatFit);
AttributeMenuItems BuildCombinedMenuItems(const std::vector<COLORREF>& palette, UINT colorFirstId, const CPackedItem* items,
                                          int n, UINT patternFirstId, int rowsThatFit, int* columns = nullptr);
AttributeMenuItems BuildLineStyleMenuItems(const BYTE* dashTable, UINT firstId, bool solid);
AttributeMenuItems BuildBitmapMenuItems(int count, UINT firstId);
AttributeMenuItems BuildEndmarksMenuItems();
AttributeMenuItems BuildToolMenuItems(int stripWidth);

// The drawn runs [from, to) of a dash entry's sample over a band of x from `left` to `right`.
// A solid entry (byte 0 = 0) is one run over the band. At most bytes 1 to 15 are read; a byte
// 255, or the end of the entry, goes back to byte 1; a pass that advances by nothing ends it.
std::vector<std::pair<int, int>> DashSampleRuns(const BYTE* entry, int left, int right);

// The common part: the menu handle, showing it and choosing from it.
class CAttributeMenu : public CMenu {
 public:
  // Shown at the cursor; the chosen command goes to the owner.
  void TrackAtCursor(CWnd* owner);
  // (chosen command - first id), or -1 when the menu is dismissed.
  int PickAtCursor(CWnd* owner);
  UINT GetFirstId() const { return m_nFirstId; }

 protected:
  // Detaches the old handle (a menu bar that holds it destroys it) and fills a new one.
  void Fill(const AttributeMenuItems& items);
  // Where the menu opens relative to the cursor.
  virtual POINT TrackOffset() const { return POINT{0, 0}; }
  virtual POINT PickOffset() const { return POINT{0, 0}; }
  UINT Track(CWnd* owner, POINT offset, bool pick);
  UINT m_nFirstId = 0;
};

class CColorMenu : public CAttributeMenu {
 public:
  void Build(CPalette* palette, UINT titleId, UINT firstId);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

 protected:
  POINT TrackOffset() const override { return POINT{18, 9}; }
  POINT PickOffset() const override { return POINT{18, 9}; }

 private:
  CPalette* m_pPalette = nullptr;
  CString m_strTitle;
};

class CPatternMenu : public CAttributeMenu {
 public:
  void Build(CPackedItem* items, int n, UINT titleId, UINT firstId);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  int GetCellCount() const { return m_nCells; }

 protected:
  POINT TrackOffset() const override { return POINT{18, 9}; }
  POINT PickOffset() const override { return POINT{18, 9}; }
  CString m_strTitle;
  int m_nCells = 0;
};

// The document's fill patterns only.
class CPatternOnlyMenu : public CPatternMenu {
 public:
  void Build(CPackedDIB* patterns, int n, UINT titleId, UINT firstId);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
};

// Colours, then patterns and gradients, in the same columns.
class CColorPatternGradientMenu : public CAttributeMenu {
 public:
  void Build(CPalette* palette, UINT colorTitleId, UINT colorFirstId, CPackedItem* items, int n, UINT patternTitleId,
             UINT patternFirstId);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  int GetColumnCount() const { return m_nColumns; }

 protected:
  POINT TrackOffset() const override { return POINT{18, 9}; }

 private:
  CPalette* m_pPalette = nullptr;
  CString m_strColorTitle, m_strPatternTitle;
  UINT m_nPatternFirstId = 0;
  int m_nPatternCells = 0;
  int m_nColumns = 0;
};

class CLineStyleMenu : public CAttributeMenu {
 public:
  // dashTable: the document's 16 entries of 16 bytes.
  void Build(const BYTE* dashTable, UINT firstId, bool solid);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
};

// A strip of `count` cells of a bitmap resource, one under the other.
class CBitmapMenu : public CAttributeMenu {
 public:
  CBitmapMenu(UINT bitmapId, int count, UINT firstId);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

 private:
  CBitmap m_bitmap;
  int m_nCellWidth = 0;
  int m_nCellHeight = 0;
};

// Sixteen end-mark rows in three columns: the start only, both ends, the end only.
class CEndmarksMenu : public CAttributeMenu {
 public:
  CEndmarksMenu();
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

 private:
  CBitmap m_bitmap;
};

// The variants of a tool group in one row: 20 x 18 images of a strip (not owned).
class CToolMenu : public CAttributeMenu {
 public:
  explicit CToolMenu(CBitmap* strip);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  // (chosen command - 33800) at a screen point; -33800 when nothing is chosen.
  int PickAtPoint(POINT point, CWnd* owner);

 private:
  CBitmap* m_pStrip = nullptr;
};
