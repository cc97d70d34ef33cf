#pragma once
// Resource and command ids of the main window's own controls: the dimension and alignment
// palettes, the floating frames and the attribute pop-up menus.

#include "platform/base/WinTypes.h"

// Palette buttons' images, 20 x 18 pixels each.
constexpr UINT IDB_DIM_HORIZONTAL = 226;
constexpr UINT IDB_DIM_VERTICAL = 227;
constexpr UINT IDB_DIM_PARALLEL = 228;
constexpr UINT IDB_DIM_PERPENDICULAR = 229;
constexpr UINT IDB_DIM_DIAMETER = 65008;
constexpr UINT IDB_DIM_RADIUS = 231;
constexpr UINT IDB_DIM_CENTER_MARK = 232;
constexpr UINT IDB_DIM_ANGLE = 233;
constexpr UINT IDB_ALIGN_LEFT = 314;
constexpr UINT IDB_ALIGN_RIGHT = 5083;
constexpr UINT IDB_ALIGN_TOP = 5084;
constexpr UINT IDB_ALIGN_BOTTOM = 5085;
constexpr UINT IDB_ALIGN_CENTER_HORZ = 5086;
constexpr UINT IDB_ALIGN_CENTER_VERT = 5087;
constexpr UINT IDB_DISTRIBUTE_HORZ = 5088;
constexpr UINT IDB_DISTRIBUTE_VERT = 5089;
constexpr UINT IDB_DISTRIBUTE_DATUM_HORZ = 5090;
constexpr UINT IDB_DISTRIBUTE_DATUM_VERT = 5091;
constexpr int kPaletteButtonImageWidth = 20;
constexpr int kPaletteButtonImageHeight = 18;

// The dimension tools.
constexpr UINT ID_DIM_HORIZONTAL = 41104;
constexpr UINT ID_DIM_VERTICAL = 41105;
constexpr UINT ID_DIM_PARALLEL = 41106;
constexpr UINT ID_DIM_PERPENDICULAR = 41107;
constexpr UINT ID_DIM_DIAMETER = 41108;
constexpr UINT ID_DIM_RADIUS = 41109;
constexpr UINT ID_DIM_CENTER_MARK = 41110;
constexpr UINT ID_DIM_ANGLE = 41111;

// Alignment and distribution of the selection.
constexpr UINT ID_ALIGN_LEFT = 41200;
constexpr UINT ID_ALIGN_RIGHT = 41201;
constexpr UINT ID_ALIGN_TOP = 41202;
constexpr UINT ID_ALIGN_BOTTOM = 41203;
constexpr UINT ID_ALIGN_CENTER_HORZ = 41204;
constexpr UINT ID_ALIGN_CENTER_VERT = 41205;
constexpr UINT ID_DISTRIBUTE_HORZ = 41206;
constexpr UINT ID_DISTRIBUTE_VERT = 41207;
constexpr UINT ID_DISTRIBUTE_DATUM_HORZ = 41208;
constexpr UINT ID_DISTRIBUTE_DATUM_VERT = 41209;

// The attribute menus' pictures: eleven 16-pixel line-width cells (70 x 176) and sixteen
// 13-pixel end-mark rows in three 18-pixel columns (54 x 208), both monochrome.
constexpr UINT IDB_LINE_WIDTHS = 3046;
constexpr UINT IDB_ENDMARKS = 3048;
constexpr int kLineWidthCells = 11;

// Titles of the attribute menus.
constexpr UINT IDS_FILL_COLOR_TITLE = 1105;
constexpr UINT IDS_PARALLEL_FILL_COLOR_TITLE = 1106;
constexpr UINT IDS_PEN_COLOR_TITLE = 1107;
constexpr UINT IDS_FILL_PATTERN_TITLE = 1108;
constexpr UINT IDS_PARALLEL_FILL_PATTERN_TITLE = 1109;
constexpr UINT IDS_PEN_PATTERN_TITLE = 1110;
constexpr UINT IDS_PATTERN_COLOR_TITLE = 1116;
