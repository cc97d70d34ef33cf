#pragma once
// The ids of the drawing set-up dialogs (Layer Setup, Scale & Units, Drawing Size): their
// templates, controls and strings. The code, the templates (resources/<language>/
// dialogs_document.inc) and the string tables (strings_document.inc) use them.

#include "platform/base/WinTypes.h"

// Templates.
constexpr UINT IDD_SCALE_UNITS = 135;
constexpr UINT IDD_DRAWING_SIZE = 138;
constexpr UINT IDD_LAYER_SETUP = 203;

// Layer Setup.
constexpr int IDC_LAYER_LIST = 1101;
constexpr int IDC_LAYER_NAME = 1102;
constexpr int IDC_LAYER_EDIT = 1103;
constexpr int IDC_LAYER_RENAME = 1104;
constexpr int IDC_LAYER_ADD = 1105;
constexpr int IDC_LAYER_HIDDEN = 1106;
constexpr int IDC_LAYER_GRAYED = 1107;
constexpr int IDC_LAYER_SCALE = 1060;
constexpr int IDC_LAYER_ARRANGE = 1108;
constexpr int IDC_LAYER_MERGE = 1109;
constexpr int IDC_LAYER_DELETE = 1110;
// The icons beside the active and a hidden layer.
constexpr UINT IDI_ACTIVE_LAYER = 222;
constexpr UINT IDI_HIDDEN_LAYER = 223;

// Scale & Units.
constexpr int IDC_UNITS_ENGLISH = 1002;
constexpr int IDC_UNITS_METRIC = 1003;
constexpr int IDC_UNITS_LIST = 1004;
constexpr int IDC_UNITS_HIDE_METRIC = 1005;
constexpr int IDC_UNITS_PLACES = 1006;
constexpr int IDC_UNITS_DEFAULT_SCALE = 1007;
constexpr int IDC_UNITS_DECIMAL_DEGREES = 1008;
constexpr int IDC_UNITS_DEGREES_MINUTES = 1009;
constexpr int IDC_UNITS_DEGREES_SECONDS = 1010;
constexpr int IDC_UNITS_ANGLE_PLACES = 1011;
constexpr int IDC_UNITS_ANGLE_PLACES_LABEL = 1015;
constexpr int IDC_UNITS_PLACES_LABEL = 1126;
constexpr int IDC_UNITS_USER_DEFINED = 1178;
constexpr int IDC_UNITS_PER_CIRCLE = 1179;
constexpr int IDC_UNITS_PER_CIRCLE_LABEL = 1180;
constexpr int IDC_UNITS_CUSTOM_NUM = 1181;
constexpr int IDC_UNITS_CUSTOM_DEN = 1182;
constexpr int IDC_UNITS_APPLY = 3;
constexpr int IDC_UNITS_DIM_STANDARD = 1183;

// Drawing Size.
constexpr int IDC_SIZE_INCHES = 1101;
constexpr int IDC_SIZE_CM = 1102;
constexpr int IDC_SIZE_DOWN_FIRST = 1103;
constexpr int IDC_SIZE_ACROSS_FIRST = 1104;
constexpr int IDC_SIZE_LAST_FIRST = 1105;
constexpr int IDC_SIZE_GRID_PLACE = 1106;
constexpr int IDC_SIZE_REGISTRATION = 1107;
constexpr int IDC_SIZE_GRID = 2001;
// The pictures of the numbering order radios.
constexpr UINT IDI_ORDER_ACROSS = 140;
constexpr UINT IDI_ORDER_DOWN = 144;
// Sent by the page grid to its parent, with its id, when the pages across or down change.
constexpr UINT UM_DRAWING_SIZE_CHANGED = 0x0400 + 1001;

// Strings.
constexpr UINT IDS_PLACES = 492;  // + places, 0 to 4
constexpr UINT IDS_ARRANGE_TO_FRONT = 508;
constexpr UINT IDS_ARRANGE_TO_BACK = 509;
constexpr UINT IDS_ARRANGE_FORWARD = 510;
constexpr UINT IDS_ARRANGE_BACK = 511;
constexpr UINT IDS_CUSTOM_SCALE = 568;
constexpr UINT IDS_UNITS_METRIC = 1130;   // + metric code, 0 to 3
constexpr UINT IDS_UNITS_ENGLISH = 1134;  // + the code's low byte, 0 to 4
constexpr UINT IDS_LAYER_SETUP_TITLE = 36101;
constexpr UINT IDS_LAYER_SETUP = 36102;
constexpr UINT IDS_DELETE_LAST_LAYER = 36103;
constexpr UINT IDS_DELETE_LAYER_WITH_SHAPES = 36104;
constexpr UINT IDS_MERGE_SAME_SCALE = 36105;
constexpr UINT IDS_NOT_UNDOABLE = 36106;
constexpr UINT IDS_LAYER_NAME_TAKEN = 36107;
constexpr UINT IDS_SIZE_INCHES = 36108;
constexpr UINT IDS_SIZE_CM = 36109;
