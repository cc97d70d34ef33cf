#pragma once
// Cursor resource ids of the drawing view: the tools' cursors, the selection's marquee and
// drag cursors. The plain cross-hair (176), its object-snap variants (211-213) and the
// axis-locked drag cursors (191, 192) are the shapes' own (ShapesIds.h, DimensionsIds.h).

#include "platform/base/WinTypes.h"

constexpr UINT IDC_VIEW_DRAG_BETWEEN = 140;      // a Ctrl-drag of the selection, between views
constexpr UINT IDC_VIEW_PICK = 152;              // the editing tools that pick a shape
constexpr UINT IDC_VIEW_MARQUEE_ENCLOSE = 177;   // the marquee selects what it encloses
constexpr UINT IDC_VIEW_MARQUEE_TOUCH = 178;     // the marquee selects what it touches
constexpr UINT IDC_VIEW_ROTATE = 179;
constexpr UINT IDC_VIEW_POINT_TOOL = 180;
constexpr UINT IDC_VIEW_POINT_TOOL_ALT = 182;
constexpr UINT IDC_VIEW_ZOOM_IN = 183;
constexpr UINT IDC_VIEW_ZOOM_OUT = 184;
constexpr UINT IDC_VIEW_MOVE = 186;
constexpr UINT IDC_VIEW_CONSTRAINED = 187;
constexpr UINT IDC_VIEW_STAMP = 188;
constexpr UINT IDC_VIEW_CROSS_TURN = 189;
constexpr UINT IDC_VIEW_PICK_LINE = 190;
constexpr UINT IDC_VIEW_EXTRUDE_ONE = 194;
constexpr UINT IDC_VIEW_EXTRUDE_MANY = 195;
constexpr UINT IDC_VIEW_ARROW = 199;
constexpr UINT IDC_VIEW_DROPPER_ALT = 201;
constexpr UINT IDC_VIEW_DROPPER = 202;
constexpr UINT IDC_VIEW_DROPPER_SHIFT = 203;
constexpr UINT IDC_VIEW_SELECT_FIRST = 207;
constexpr UINT IDC_VIEW_CHAMFER = 1102;
constexpr UINT IDC_VIEW_TEXT = 1108;

// The cursors above (part of the program's resources).
void RegisterViewCursors();
