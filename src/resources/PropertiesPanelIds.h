#pragma once
// Resource and control ids of the ribbon's Properties panel and of the opacity pop-up.

#include "platform/base/WinTypes.h"

// Templates.
constexpr UINT IDD_OPACITY_POPUP = 20003;
constexpr UINT IDD_PROPERTIES_PANEL = 20007;

// The opacity pop-up's slider (0-100).
constexpr UINT IDC_OPACITY_SLIDER = 1203;

// The panel's panes: the row icons, the swatch buttons and the opacity buttons of the fill,
// parallel-line fill and pen rows; the line width, dash style and end-mark samples; the
// hidden control whose size the panel scales every other control by.
constexpr UINT IDC_FILL_ICON = 1223;
constexpr UINT IDC_PARALLEL_FILL_ICON = 1224;
constexpr UINT IDC_PEN_ICON = 1225;
constexpr UINT IDC_FILL_SWATCH = 1217;
constexpr UINT IDC_PARALLEL_FILL_SWATCH = 1218;
constexpr UINT IDC_PEN_SWATCH = 1219;
constexpr UINT IDC_FILL_OPACITY = 41123;
constexpr UINT IDC_PARALLEL_FILL_OPACITY = 41127;
constexpr UINT IDC_PEN_OPACITY = 41131;
constexpr UINT IDC_LINE_WIDTH_SAMPLE = 41132;
constexpr UINT IDC_DASH_STYLE_SAMPLE = 41133;
constexpr UINT IDC_END_MARKS_SAMPLE = 41134;
constexpr UINT IDC_PANEL_RESIZER = 1228;

// The panes' pictures: the row icons (paint bucket 16 x 16, double line 18 x 18, pen nib
// 16 x 22) with their masks, the swatch button (52 x 22, a well at (5, 5)-(27, 17)) and the
// opacity button (the same with a checkerboard in the well) with theirs.
constexpr UINT IDB_PANE_PEN = 247;
constexpr UINT IDB_PANE_FILL = 248;
constexpr UINT IDB_PANE_PARALLEL_FILL = 315;
constexpr UINT IDB_PANE_FILL_MASK = 5095;
constexpr UINT IDB_PANE_PARALLEL_FILL_MASK = 5096;
constexpr UINT IDB_PANE_PEN_MASK = 5097;
constexpr UINT IDB_PANE_PEN_MASK2 = 5098;
constexpr UINT IDB_PANE_SWATCH_BUTTON = 5100;
constexpr UINT IDB_PANE_SWATCH_MASK = 5101;
constexpr UINT IDB_PANE_OPACITY_MASK = 5102;
constexpr UINT IDB_PANE_OPACITY_BUTTON = 5103;
