#pragma once
// String ids of the find and replace dialog, the object information dialogs and Select
// Special.

#include "platform/base/WinTypes.h"

// Select Special's object kinds ("All", "Text", "General Shape", "Dimension"), the general
// shapes' fifteen sub-kinds and the dimensions' nine.
constexpr UINT IDS_SELECT_KIND_FIRST = 497;
constexpr UINT IDS_SELECT_KIND_LAST = 500;
constexpr UINT IDS_SELECT_SHAPE_FIRST = 191;
constexpr UINT IDS_SELECT_SHAPE_LAST = 205;
constexpr UINT IDS_SELECT_DIMENSION_FIRST = 211;
constexpr UINT IDS_SELECT_DIMENSION_LAST = 219;
// What a clickable sample shows for "no colour or pattern".
constexpr UINT IDS_SELECT_CHOICE_NONE = 6360;

// Find/Replace: the replace modes, the status, the refusals of a pick without strings.
constexpr UINT IDS_REPLACE_MODE_FIRST = 791;  // "Object & Data", "Object only", "Data only"
constexpr UINT IDS_NONE_FOUND = 1005;
constexpr UINT IDS_N_FOUND = 1006;
constexpr UINT IDS_FIND_NEEDS_INFO = 645;
constexpr UINT IDS_REPLACE_NEEDS_INFO = 646;
constexpr UINT IDS_REPLACE_ACTION = 561;

// The collapse button's images: expanded (pointing up) and collapsed (pointing down).
constexpr UINT IDB_FIND_COLLAPSED = 296;
constexpr UINT IDB_FIND_EXPANDED = 297;
