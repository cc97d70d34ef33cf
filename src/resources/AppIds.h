#pragma once
// The ids of the application shell: document strings, messages of start-up, file opening and
// saving, and its bitmaps. The code and the string tables (resources/<language>/strings_app.inc)
// both use them.

#include "platform/base/WinTypes.h"
#include "resources/FileformatsIds.h"  // the TIFF message of file opening

// The main frame, its title the program's name.
constexpr UINT IDR_MAINFRAME = 128;
// Document strings of the templates: drawings, stationery, symbol libraries, the library and
// layers palettes, Kestova drawings.
constexpr UINT IDR_DRAWING_TYPE = 129;
constexpr UINT IDR_STATIONERY_TYPE = 130;
constexpr UINT IDR_SYMBOL_LIBRARY_TYPE = 131;
constexpr UINT IDR_LIBRARY_TYPE = 132;
constexpr UINT IDR_LAYERS_TYPE = 133;
constexpr UINT IDR_KVD_TYPE = 134;
// The product's name: the single instance and the start of the main window's title.
constexpr UINT IDS_SINGLE_INSTANCE_NAME = 135;
// The menu and accelerators of the report windows.
constexpr UINT IDR_VIEW_TEMPLATE = 279;
// The document icons, the program's icons 1-3 in the order of their ids (icon 0 is the
// program's own, IDR_MAINFRAME).
constexpr UINT IDI_DRAWING_DOCUMENT = 129;
constexpr UINT IDI_SYMBOL_LIBRARY_DOCUMENT = 130;
constexpr UINT IDI_STATIONERY_DOCUMENT = 131;

constexpr UINT IDS_REPLACE_FILE = 248;
// The names of the five object-information fields of a new drawing.
constexpr UINT IDS_FIELD_NAME_FIRST = 674;
constexpr UINT IDS_RESOURCES_LOW = 1031;
constexpr UINT IDS_MEMORY_LOW = 1032;
// Open and Save As filters.
constexpr UINT IDS_FILTER_STATIONERY = 1051;
constexpr UINT IDS_FILTER_DRAWINGS = 1052;
constexpr UINT IDS_FILTER_QUIMBEL = 1053;
constexpr UINT IDS_FILTER_BITMAP = 1056;
constexpr UINT IDS_SAVE_AS_FILTER = 1058;
// Revert.
constexpr UINT IDS_REVERT_QUESTION = 1139;
constexpr UINT IDS_REVERT_SAVED_AT = 1140;
constexpr UINT IDS_CANNOT_FIND_FILE = 1141;

// Commands.
constexpr UINT ID_FILE_NEW_DRAWING = 40100;
constexpr UINT ID_FILE_REVERT = 40104;
constexpr UINT ID_EDIT_FIND_REPLACE = 40702;
constexpr UINT ID_LAYER_SETUP = 40800;
constexpr UINT ID_EDIT_SMOOTH = 40212;
constexpr UINT ID_EDIT_UNSMOOTH = 40213;
constexpr UINT ID_VIEW_ZOOM_MENU = 40500;
// The palettes' visibility.
constexpr UINT ID_VIEW_ALL_PALETTES = 40520;
constexpr UINT ID_VIEW_TOOL_PALETTE = 40521;
constexpr UINT ID_VIEW_ATTRIBUTE_PALETTE = 40522;
constexpr UINT ID_VIEW_DIMENSION_PALETTE = 40524;
constexpr UINT ID_VIEW_SHOW_SIZE_PALETTE = 40525;
constexpr UINT ID_VIEW_RESIZE_PALETTE = 40526;
constexpr UINT ID_VIEW_ALIGNMENT_PALETTE = 40527;
constexpr UINT ID_VIEW_HIDE_TOOLBAR = 64204;
constexpr UINT ID_VIEW_SHOW_TOOLBAR = 64205;
// The ribbon's drop-down menus: recent files, Help, and the pickers' first commands.
constexpr UINT ID_RIBBON_RECENT_FILES = 57616;
constexpr UINT ID_RIBBON_HELP = 41211;
constexpr UINT ID_EDIT_COLORS_PICKER = 47000;
constexpr UINT ID_EDIT_PATTERNS_PICKER = 42000;
constexpr UINT ID_DUPLICATE_PATTERNS_PICKER = 43000;
// Grid and angle-snap choices: "None", then one command a choice.
constexpr UINT ID_GRID_NONE = 33750;
constexpr UINT ID_ANGLE_SNAP_NONE = 40900;
// The class library's item for more windows than the Window menu lists.
constexpr UINT ID_WINDOW_MORE = 65289;

// The recent-file menu of the ribbon.
constexpr UINT IDR_RECENT_FILE_MENU = 384;
// The quick-access icons of the caption: Save, Undo, Redo.
constexpr UINT IDI_QUICK_SAVE = 375;
constexpr UINT IDI_QUICK_UNDO = 376;
constexpr UINT IDI_QUICK_REDO = 377;
// Modeless dialogs of the main frame.
constexpr UINT IDD_FIND_REPLACE = 375;

// Picker menu titles and the texts of the items they replace.
constexpr UINT IDS_COLORS_TITLE = 1101;
constexpr UINT IDS_EDIT_COLORS = 1102;
constexpr UINT IDS_PATTERNS_TITLE = 1103;
constexpr UINT IDS_EDIT_PATTERNS = 1104;
constexpr UINT IDS_GRID_NONE = 1126;
constexpr UINT IDS_SET_GRID = 1127;
constexpr UINT IDS_ANGLE_SNAP_NONE = 1128;
constexpr UINT IDS_SET_ANGLE_SNAP = 1129;
constexpr UINT IDS_DUPLICATE_PATTERNS = 64500;

// Image strips of the palettes: cells 13 and 7 pixels wide, red where they are clear.
constexpr UINT IDB_PALETTE_IMAGES = 272;
constexpr UINT IDB_SMALL_PALETTE_IMAGES = 280;
constexpr int kPaletteImageWidth = 13;
constexpr int kSmallPaletteImageWidth = 7;
// The fill patterns of a new drawing, 8 x 8 one-bit bitmaps; the first is white.
constexpr UINT IDB_PATTERN_FIRST = 5001;
constexpr int kStandardPatternCount = 71;
