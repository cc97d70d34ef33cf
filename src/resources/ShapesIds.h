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

// Labels of the Show Size read-out that a text's handle drag fills: its width and height.
constexpr UINT IDS_SHOW_SIZE_X = 821;
constexpr UINT IDS_SHOW_SIZE_Y = 822;
// The Edit Coordinates fields of a shape's point: the title and the two coordinates.
constexpr UINT IDS_EDIT_COORDINATES = 639;
constexpr UINT IDS_COORDINATE_X = 640;
constexpr UINT IDS_COORDINATE_Y = 624;

// The size fields of the shape kinds: a title, then the labels of its fields.
constexpr UINT IDS_FIELDS_LINE = 602;
constexpr UINT IDS_FIELD_LENGTH = 603;
constexpr UINT IDS_FIELD_ANGLE = 604;
constexpr UINT IDS_FIELDS_RECTANGLE = 605;
constexpr UINT IDS_FIELDS_ELLIPSE = 606;
constexpr UINT IDS_FIELDS_ROUNDED_RECT = 608;
constexpr UINT IDS_FIELD_WIDTH = 609;
constexpr UINT IDS_FIELD_HEIGHT = 610;
constexpr UINT IDS_FIELD_CORNER_RADIUS = 611;
constexpr UINT IDS_FIELDS_ELLIPTICAL_RECT = 612;
constexpr UINT IDS_FIELD_X_RADIUS = 615;
constexpr UINT IDS_FIELD_Y_RADIUS = 616;
constexpr UINT IDS_FIELDS_CIRCLE = 617;
constexpr UINT IDS_FIELD_RADIUS = 618;
constexpr UINT IDS_FIELD_DIAMETER = 620;
constexpr UINT IDS_FIELDS_CIRCLE_3_POINTS = 621;
constexpr UINT IDS_FIELD_POINT_1_X = 623;
constexpr UINT IDS_FIELD_POINT_2_X = 625;
constexpr UINT IDS_FIELD_POINT_3_X = 627;
constexpr UINT IDS_FIELDS_ARC_3_POINTS = 622;
constexpr UINT IDS_FIELDS_RADIAL_ARC = 630;
constexpr UINT IDS_FIELD_FIRST_ANGLE = 631;
constexpr UINT IDS_FIELD_END_ANGLE = 632;
constexpr UINT IDS_FIELDS_ELLIPTICAL_ARC = 634;
constexpr UINT IDS_FIELDS_GROUP = 607;
constexpr UINT IDS_FIELDS_META_POLYGON = 642;
constexpr UINT IDS_FIELD_PERCENT = 643;
