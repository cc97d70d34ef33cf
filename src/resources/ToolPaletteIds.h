#pragma once
// Resource ids of the tool palette: the image strip of each tool group (one 20 x 18 image per
// variant), the flyout mark of groups with variants, and the menu whose third sub-menu the
// held text button shows.

#include "platform/base/WinTypes.h"

constexpr UINT IDB_TOOLS_ARROW = 155;
constexpr UINT IDB_TOOLS_ROTATE = 5079;
constexpr UINT IDB_TOOLS_SELECTION = 5080;
constexpr UINT IDB_TOOLS_HAND = 5078;
constexpr UINT IDB_TOOLS_LINE = 163;
constexpr UINT IDB_TOOLS_SPECIAL_LINE = 167;
constexpr UINT IDB_TOOLS_RECTANGLE = 170;
constexpr UINT IDB_TOOLS_TEXT = 154;
constexpr UINT IDB_TOOLS_POLYGON = 162;
constexpr UINT IDB_TOOLS_ROUND_RECT = 169;
constexpr UINT IDB_TOOLS_CIRCLE = 171;
constexpr UINT IDB_TOOLS_ARC = 161;
constexpr UINT IDB_TOOLS_POLYLINE = 168;
constexpr UINT IDB_TOOLS_CURVE = 164;
constexpr UINT IDB_TOOLS_PARALLEL = 166;
constexpr UINT IDB_TOOLS_STAR = 5099;
constexpr UINT IDB_TOOLS_MARKER = 215;
constexpr UINT IDB_TOOLS_APPLICATOR = 214;
constexpr UINT IDB_TOOLS_ZOOM = 216;
constexpr UINT IDB_TOOLS_ONE_TO_ONE = 156;

// 3 x 3: the mark in colour, its monochrome mask.
constexpr UINT IDB_TOOL_FLYOUT_MARK = 286;
constexpr UINT IDB_TOOL_FLYOUT_MASK = 287;

// The drawing's menu: File, Edit and Text.
constexpr UINT IDR_DRAWING_MENU = 129;
