#pragma once
// The ids of the shapes area: the cursors and the cursor prompt of a handle drag. The code and
// the string tables (resources/<language>/strings_shapes.inc) both use them.

#include "platform/base/WinTypes.h"

// Cursors of a handle drag: the plain one, and those of the object-snap modes held by a key
// ('E' ends, 'M' midpoints, 'C' centres).
constexpr UINT IDC_TRACK = 176;
constexpr UINT IDC_TRACK_SNAP_END = 211;
constexpr UINT IDC_TRACK_SNAP_MIDDLE = 212;
constexpr UINT IDC_TRACK_SNAP_CENTRE = 213;

// The prompt shown beside the cursor while a handle is dragged.
constexpr UINT IDS_TRACK_CURSOR_PROMPT = 680;

// The Edit Coordinates fields of a shape's point: the title and the two coordinates.
constexpr UINT IDS_EDIT_COORDINATES = 639;
constexpr UINT IDS_COORDINATE_X = 640;
constexpr UINT IDS_COORDINATE_Y = 624;
