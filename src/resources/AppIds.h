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

// Image strips of the palettes: cells 13 and 7 pixels wide, red where they are clear.
constexpr UINT IDB_PALETTE_IMAGES = 272;
constexpr UINT IDB_SMALL_PALETTE_IMAGES = 280;
constexpr int kPaletteImageWidth = 13;
constexpr int kSmallPaletteImageWidth = 7;
// The fill patterns of a new drawing, 8 x 8 one-bit bitmaps; the first is white.
constexpr UINT IDB_PATTERN_FIRST = 5001;
constexpr int kStandardPatternCount = 71;
