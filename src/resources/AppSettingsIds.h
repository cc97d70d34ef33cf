#pragma once
// The ids of the application's own commands (those of no document), its defaults dialogs and
// its About box: commands, templates, controls and strings. The code, the templates
// (resources/<language>/dialogs_app.inc) and the string tables (strings_app_commands.inc)
// use them.

#include "platform/base/WinTypes.h"

// Commands.
constexpr UINT ID_FILE_NEW_SYMBOL_LIBRARY = 40101;
constexpr UINT ID_FILE_CLOSE_ALL = 40103;
constexpr UINT ID_SET_DEFAULTS = 40108;
constexpr UINT ID_ZOOM_LINE_WEIGHTS = 40403;
constexpr UINT ID_HIDE_LINE_STYLES = 40404;
constexpr UINT ID_CROSS_CURSOR = 40408;
constexpr UINT ID_UPGRADE_INFORMATION = 40821;
// The manual shares its id with the ribbon's Help button, which drops the Help menu down.
constexpr UINT ID_HELP_ONLINE_MANUAL = 41211;
constexpr UINT ID_LIBRARY_PALETTE = 65003;

// Templates.
constexpr UINT IDD_ABOUT = 100;
constexpr UINT IDD_DOC_DEFAULTS = 501;
constexpr UINT IDD_APPLICATION_DEFAULTS = 502;

// New Document Defaults: a box for each default, then the Application Defaults button.
constexpr int IDC_DEFAULT_SCALE_LAYERS = 1101;
constexpr int IDC_DEFAULT_DIM_STANDARDS = 1102;
constexpr int IDC_DEFAULT_DIM_FORMATS = 1103;
constexpr int IDC_DEFAULT_DIM_END_MARKS = 1104;
constexpr int IDC_DEFAULT_DRAW_PAGE_SETUP = 1105;
constexpr int IDC_DEFAULT_FILLS = 1106;
constexpr int IDC_DEFAULT_LINE_SETTINGS = 1107;
constexpr int IDC_DEFAULT_TEXT_SETTINGS = 1108;
constexpr int IDC_DEFAULT_SNAP_TO_OBJECT = 1109;
constexpr int IDC_DEFAULT_FIELD_NAMES = 1110;
constexpr int IDC_DEFAULT_OPEN_AT_CENTER = 1111;
constexpr int IDC_DEFAULT_HIDE_PAGE_BREAKS = 1112;
constexpr int IDC_DEFAULT_HIDE_GRID_LINES = 1113;
constexpr int IDC_DEFAULT_SHOW_RULERS = 1114;
constexpr int IDC_DEFAULT_APPLICATION = 1115;

// Application Defaults: the start-up radio group (1101 to 1103), then the options.
constexpr int IDC_START_NEW_DRAWING = 1101;
constexpr int IDC_START_OPEN_DIALOG = 1102;
constexpr int IDC_START_NOTHING = 1103;
constexpr int IDC_OPTION_CURSOR_POSITION = 1104;
constexpr int IDC_OPTION_CROSS_CURSOR = 1105;
constexpr int IDC_OPTION_ZOOM_LINE_WEIGHTS = 1106;
constexpr int IDC_OPTION_HIDE_LINE_STYLES = 1107;
constexpr int IDC_OPTION_TOOL_DISPLAY = 1108;
constexpr int IDC_OPTION_TOOL_LOCATIONS = 1109;
constexpr int IDC_OPTION_LINKED_DIMENSIONS = 1185;
constexpr int IDC_OPTION_REMOVE_LINKS = 1186;

// About box: version, the two counts, free memory, a line left empty; the home page button.
constexpr int IDC_ABOUT_VERSION = 1000;
constexpr int IDC_ABOUT_OBJECTS = 1001;
constexpr int IDC_ABOUT_SELECTABLE = 1002;
constexpr int IDC_ABOUT_MEMORY = 1003;
constexpr int IDC_ABOUT_SPARE = 1004;
constexpr int IDC_ABOUT_HOME_PAGE = 1160;

// Strings.
constexpr UINT IDS_SITE_CANNOT_OPEN = 644;
constexpr UINT IDS_MANUAL_NOT_FOUND = 671;
constexpr UINT IDS_MANUAL_CANNOT_OPEN = 672;
constexpr UINT IDS_MANUAL_FILE = 673;
constexpr UINT IDS_HOME_PAGE = 810;
constexpr UINT IDS_UPGRADE_PAGE = 812;
constexpr UINT IDS_BYTES_FREE = 1036;
constexpr UINT IDS_LAYER_OBJECTS = 1040;
constexpr UINT IDS_SYMBOL_OBJECTS = 1041;
constexpr UINT IDS_LAYER_SELECTABLE = 1042;
constexpr UINT IDS_LIBRARY_SYMBOLS = 1043;
