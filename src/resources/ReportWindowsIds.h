#pragma once
// The ids of the report windows: the editor, the preview and the report dialogs. The code, the
// templates (resources/<language>/dialogs_report_windows.inc), the string tables
// (resources/<language>/strings_report_windows.inc), the menus and the images use them.

#include "platform/base/WinTypes.h"

// Menu 277: the editor's pop-ups, "ROWSTYLE" (a row's kind and function) and "CRITERIA" (a
// criteria column's role).
constexpr UINT IDR_REPORT_POPUPS = 277;
constexpr UINT ID_ROWSTYLE_TEXT = 4465;
constexpr UINT ID_ROWSTYLE_CRITERIA = 4466;
constexpr UINT ID_ROWSTYLE_AREA = 4467;        // to Y Dim. (4474): functions 1 to 8
constexpr UINT ID_ROWSTYLE_TOTAL_NAME = 4475;  // to Total (F5) (4479): functions 9 to 13
constexpr UINT ID_ROWSTYLE_LAST = 4479;
constexpr UINT ID_CRITERIA_UNDEFINED = 4565;
constexpr UINT ID_CRITERIA_NAME = 4566;  // to F5 (4570): roles 1 to 5
constexpr UINT ID_CRITERIA_RESULTS = 4571;
constexpr UINT ID_CRITERIA_FX_NAME = 4572;

// The commands of the report windows' menu (279) that the drawing's menus do not have.
constexpr UINT ID_REPORT_EXPORT = 40105;
constexpr UINT ID_REPORT_INSERT_ROW = 40215;
constexpr UINT ID_REPORT_DELETE_ROW = 40216;
constexpr UINT ID_REPORT_FONT = 40300;
constexpr UINT ID_REPORT_JUSTIFY_LEFT = 40301;  // centre 40302, right 40303
constexpr UINT ID_REPORT_JUSTIFY_RIGHT = 40303;

// Images: the grid's 8 x 8 checkerboard, the column-resize cursor and the glyphs (row handle,
// drop-down), 7 x 7 each.
constexpr UINT IDB_REPORT_PATTERN = 279;
constexpr UINT IDC_REPORT_COLUMN_RESIZE = 210;
constexpr UINT IDB_REPORT_GLYPHS = 4464;
constexpr int kReportGlyphSize = 7;

// The frames' buttons and the editor's cell editor.
constexpr UINT IDC_REPORT_OBJ_INFO = 110;
constexpr UINT IDC_REPORT_PRINT = 111;
constexpr UINT IDC_REPORT_PRINT_SETUP = 112;
constexpr UINT IDC_REPORT_UPDATE = 113;
constexpr UINT IDC_REPORT_CELL_EDITOR = 108;

// Texts.
constexpr UINT IDS_NO_OBJECT_INFO = 648;
constexpr UINT IDS_REPORT_CLONE = 805;
constexpr UINT IDS_REPORT_EXPORT_FILTER = 1061;
constexpr UINT IDS_REPORT_LOAD_FILTER = 1062;
constexpr UINT IDS_REPORT_PRINT_TITLE = 1144;
constexpr UINT IDS_REPORT_OBJ_INFO = 1153;
constexpr UINT IDS_REPORT_PRINT = 1154;
constexpr UINT IDS_REPORT_PRINT_SETUP = 1155;
constexpr UINT IDS_REPORT_UPDATE = 1156;
constexpr UINT IDS_REPORT_LOAD_CAPTION = 1163;
constexpr UINT IDS_REPORT_NAME_TAKEN = 6113;
constexpr UINT IDS_REPORT_DELETE_QUESTION = 65007;
constexpr UINT IDS_REPORT_CRITERIA = 65010;

// Report Formats.
constexpr UINT IDD_REPORT_FORMATS = 600;
constexpr int IDC_REPORT_LIST = 1121;
constexpr int IDC_REPORT_NAME = 4;
constexpr int IDC_REPORT_NEW = 100;
constexpr int IDC_REPORT_LOAD = 101;
constexpr int IDC_REPORT_DELETE = 1110;
constexpr int IDC_REPORT_RENAME = 1104;
// Print Report To.
constexpr UINT IDD_REPORT_OUTPUT = 601;
constexpr int IDC_REPORT_TO_PRINTER = 100;
constexpr int IDC_REPORT_TO_SCREEN = 101;
// The reports of another drawing.
constexpr UINT IDD_LOAD_REPORT = 5442;
constexpr int IDC_LOAD_REPORT_LIST = 1156;
// The font dialog's layout (shared with the drawing's Text Font).
constexpr UINT IDD_REPORT_FONT = 1543;
