#pragma once
// The string ids of the drawing document: scale names, grid choice labels and the messages of
// its services. The code and the string tables (resources/<language>/strings_document.inc)
// both use them.

#include "platform/base/WinTypes.h"

// A scale's name is the base plus its scale index.
constexpr UINT IDS_SCALE_NAME_ENGLISH = 138;
constexpr UINT IDS_SCALE_NAME_METRIC = 163;

// A grid choice's label is the base plus its label number minus one.
constexpr UINT IDS_GRID_LABELS_METRIC = 301;
constexpr UINT IDS_GRID_LABELS_DECIMAL = 351;
constexpr UINT IDS_GRID_LABELS_FRACTIONAL = 401;
constexpr UINT IDS_GRID_LABELS_DECIMAL_FEET = 451;

// A layer's scale has no equal in the new unit system (formatted with the layer's name).
constexpr UINT IDS_UNITS_NOT_CHANGED = 1033;
constexpr UINT IDS_MAX_DRAWING_SIZE_EXCEEDED = 1035;

// Asked once when a layer's text shapes would change scale.
constexpr UINT IDS_SCALE_TEXT_QUESTION = 41218;

// The name of a layer others were merged into, with its number.
constexpr UINT IDS_MERGED_LAYER_NAME = 1158;

// Names the document gives new layers and reports, with a number.
constexpr UINT IDS_NEW_REPORT_NAME = 1151;
constexpr UINT IDS_NEW_LAYER_NAME = 1152;
// The labels of the rename dialog asking for another layer or report name.
constexpr UINT IDS_LAYER_LABEL = 1160;
constexpr UINT IDS_REPORT_LABEL = 1161;
