/*
 * Numbers the dialog templates, controls, strings and pictures of the editing commands, so that
 * code and resources name each item by the same constant. Template, string and bitmap ids are
 * UINT, while control ids are int, the type Win32 calls such as GetDlgItem take. A control id
 * needs to be unique only within its own dialog: 1101 recurs in both duplication dialogs and in
 * Move Object. The bitmap ids are the keys under which RegisterEditDialogBitmaps registers its
 * drawing functions.
 */
#pragma once
// Templates, controls, strings and bitmaps of the editing commands' dialogs: linear and
// circular duplication, Move Object, Contract/Expand, Parallel Line Setup, the star tool's
// options and the window list.

#include "platform/base/WinTypes.h"

// "Linear Duplication".
constexpr UINT IDD_LINEAR_DUP = 65006;
constexpr int IDC_LINDUP_ONE_DIRECTION = 1101;
constexpr int IDC_LINDUP_TWO_DIRECTIONS = 1102;
constexpr int IDC_LINDUP_COPIES = 1103;
constexpr int IDC_LINDUP_FIRST_POLAR = 1104;
constexpr int IDC_LINDUP_FIRST_OFFSET = 1105;
constexpr int IDC_LINDUP_FIRST_LABEL_A = 1106;
constexpr int IDC_LINDUP_FIRST_LABEL_B = 1107;
constexpr int IDC_LINDUP_FIRST_A = 1108;
constexpr int IDC_LINDUP_FIRST_B = 1109;
// From here each id of the second direction is its first-direction partner plus 7: copies 1103 and
// 1110, polar 1104 and 1111, value B 1109 and 1116. Renumbering one set alone would break that
// spacing.
constexpr int IDC_LINDUP_SECOND_COPIES = 1110;
constexpr int IDC_LINDUP_SECOND_POLAR = 1111;
constexpr int IDC_LINDUP_SECOND_OFFSET = 1112;
constexpr int IDC_LINDUP_SECOND_LABEL_A = 1113;
constexpr int IDC_LINDUP_SECOND_LABEL_B = 1114;
constexpr int IDC_LINDUP_SECOND_A = 1115;
constexpr int IDC_LINDUP_SECOND_B = 1116;

// "Circular Duplication".
constexpr UINT IDD_CIRCLE_DUP = 251;
constexpr int IDC_CIRCDUP_COPIES = 1101;
constexpr int IDC_CIRCDUP_PROPORTIONAL = 1102;
constexpr int IDC_CIRCDUP_INCREMENTAL = 1103;
constexpr int IDC_CIRCDUP_ANGLE = 1104;
constexpr int IDC_CIRCDUP_ROTATE = 1105;
constexpr int IDC_CIRCDUP_RINGS = 1106;
// Lies outside the 1101 to 1111 run of its neighbours, so a loop over that run does not reach it.
constexpr int IDC_CIRCDUP_RADIUS = 106;
constexpr int IDC_CIRCDUP_SHIFT_ANGLE = 1108;
constexpr int IDC_CIRCDUP_CENTRE_X = 1109;
constexpr int IDC_CIRCDUP_CENTRE_Y = 1110;
constexpr int IDC_CIRCDUP_NEXT_CLICK = 1111;
constexpr int IDC_CIRCDUP_BY_CENTRE = 1075;
constexpr int IDC_CIRCDUP_BY_DATUM = 1076;

// "Move Object".
constexpr UINT IDD_MOVE_OBJECT = 365;
constexpr int IDC_MOVE_LABEL_X = 1060;
constexpr int IDC_MOVE_LABEL_Y = 1061;
constexpr int IDC_MOVE_X = 1062;
constexpr int IDC_MOVE_Y = 1063;
constexpr int IDC_MOVE_ABSOLUTE = 1101;
constexpr int IDC_MOVE_RELATIVE = 1102;
constexpr int IDC_MOVE_LAYER = 1103;
constexpr int IDC_MOVE_COPY = 1104;
constexpr int IDC_MOVE_APPLY = 1173;
constexpr int IDC_MOVE_APPLY_REVERSE = 1174;

// Contract and Expand.
constexpr UINT IDD_CONTRACT_EXPAND = 313;
constexpr int IDC_SCALE_LINKED = 1175;
constexpr int IDC_SCALE_X = 1176;
constexpr int IDC_SCALE_Y = 1177;
constexpr int IDC_SCALE_PROMPT = 1181;
constexpr int IDC_SCALE_LINK_ICON = 1182;

// "Parallel Line Setup".
constexpr UINT IDD_PARALLEL_LINE = 2222;
// The three button runs touch: a fourth alignment button at 101 + 3 would take 104, the first cap
// button.
constexpr int IDC_PARALLEL_ALIGN_FIRST = 101;  // 101-103
constexpr int IDC_PARALLEL_CAPS_FIRST = 104;   // 104-107
constexpr int IDC_PARALLEL_JOINS_FIRST = 108;  // 108-109
constexpr int IDC_PARALLEL_WIDTH = 110;
constexpr int IDC_PARALLEL_RANGE = 111;
constexpr int IDC_PARALLEL_UNITS = 1099;

// "Star Tool".
constexpr UINT IDD_STAR_TOOL = 20004;
constexpr int IDC_STAR_POINTS = 101;
constexpr int IDC_STAR_THICKNESS = 102;

// "Select Window".
constexpr UINT IDD_MORE_WINDOWS = 5443;
constexpr int IDC_MORE_WINDOWS_LIST = 1121;

// Strings.
constexpr UINT IDS_MOVE_X = 785;
constexpr UINT IDS_MOVE_Y = 786;
constexpr UINT IDS_MOVE_DX = 787;
constexpr UINT IDS_MOVE_DY = 788;
constexpr UINT IDS_DUP_DISTANCE = 795;
constexpr UINT IDS_DUP_ANGLE = 796;
constexpr UINT IDS_DUP_DX = 797;
constexpr UINT IDS_DUP_DY = 798;
constexpr UINT IDS_CONTRACT = 6114;
constexpr UINT IDS_CONTRACT_PROMPT = 6115;
// Expand's title and prompt lie 2 above Contract's, 6116 for 6114 and 6117 for 6115; both commands
// share template 313.
constexpr UINT IDS_EXPAND = 6116;
constexpr UINT IDS_EXPAND_PROMPT = 6117;

// Bitmaps of the parallel-line buttons and the linked factors.
constexpr UINT IDB_PARALLEL_ALIGN_LEFT = 257;
constexpr UINT IDB_PARALLEL_ALIGN_CENTRE = 5075;
constexpr UINT IDB_PARALLEL_ALIGN_RIGHT = 5076;
constexpr UINT IDB_PARALLEL_CAP_NONE = 256;
constexpr UINT IDB_PARALLEL_CAP_START = 5072;
constexpr UINT IDB_PARALLEL_CAP_END = 5073;
constexpr UINT IDB_PARALLEL_CAP_BOTH = 5074;
constexpr UINT IDB_PARALLEL_JOIN_NONE = 255;
constexpr UINT IDB_PARALLEL_JOIN_MITRE = 254;
constexpr UINT IDB_SCALE_LINKED = 5077;

// The setup dialogs of trim, chamfer, fillet and extend.
constexpr UINT IDD_TRIM_SETUP = 2230;
constexpr int IDC_TRIM_AUTOMATIC = 103;  // 103-104
constexpr UINT IDD_CHAMFER_SETUP = 2231;
constexpr int IDC_CHAMFER_FIRST = 101;
constexpr int IDC_CHAMFER_SECOND = 102;
// Three ids, ending at 105; in the fillet dialog the same run is followed directly by the radius
// at 106.
constexpr int IDC_CHAMFER_TRIM_FIRST = 103;  // 103-105
constexpr UINT IDD_FILLET_SETUP = 2228;
constexpr int IDC_FILLET_SMALLER = 101;  // 101-102
constexpr int IDC_FILLET_TRIM_FIRST = 103;  // 103-105
constexpr int IDC_FILLET_RADIUS = 106;
constexpr int IDC_FILLET_RANGE_LABEL = 107;
constexpr int IDC_FILLET_RANGE = 108;
constexpr UINT IDD_EXTEND_LINE = 2226;
constexpr int IDC_EXTEND_EXISTING = 101;  // 101-102
