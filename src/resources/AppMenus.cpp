// The main frame's menus, accelerators and icons: menu 128 (the source of every drop-down
// menu, never a menu bar), the recent-file menu 384, the accelerators 129 of the drawing
// windows, the menu and accelerators 279 of the report windows and the document icons 129-131
// (the program icon and the quick-access icons are drawn with the ribbon's pictures). The menus
// exist in English and in Japanese.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/base/Resource.h"
#include "platform/win/Messages.h"
#include "platform/win/Menu.h"
#include "resources/AppIds.h"
#include "resources/AppSettingsIds.h"
#include "resources/PlatformIds.h"
#include "resources/ProgramResources.h"
#include "resources/ReportWindowsIds.h"
#include "resources/ToolPaletteIds.h"

namespace {

// In the tables below the first number of an item is its depth. A pop-up owns the deeper items
// that follow it, up to the next item of its own depth or less, so the order of the lines is the
// structure of the menu.
constexpr UINT P = MF_POPUP;
// Separators have a null text, which RegisterMenuItems must skip. They also count as items
// wherever a menu is searched by position.
constexpr UINT S = MF_SEPARATOR;

// The drawing view's commands that the menus name (the view answers them).
constexpr UINT ID_EDIT_PASTE_UNSCALED = 40200;
constexpr UINT ID_EDIT_COPY_ATTRIBUTES = 40202;
constexpr UINT ID_EDIT_APPLY_ATTRIBUTES = 40203;
constexpr UINT ID_EDIT_ATTRIBUTES_OPTIONS = 40205;
// The accelerator tables and the drawing's Text menu write several of these ids as plain numbers,
// among them 40200, 40206, 40209, 40211 and 40300. Whoever changes one here has to change it there
// too.
constexpr UINT ID_EDIT_DUPLICATE = 40206;
constexpr UINT ID_EDIT_SELECT_NONE = 40209;
constexpr UINT ID_EDIT_MOVE = 40211;
constexpr UINT ID_EDIT_EXPAND = 40218;
constexpr UINT ID_EDIT_CONTRACT = 40219;
constexpr UINT ID_TEXT_FONT = 40300;
// The same number as ID_VIEW_ZOOM_MENU in AppIds.h, so the two have to change together.
constexpr UINT ID_VIEW_ZOOM_IN_4X = 40500;
constexpr UINT ID_VIEW_ZOOM_IN_2X = 40501;
constexpr UINT ID_VIEW_ZOOM_OUT_2X = 40502;
constexpr UINT ID_VIEW_ZOOM_OUT_4X = 40503;
// This command and the next are in none of the menus below; they are reached here only through the
// drawing accelerators, Ctrl+[ and Ctrl+H.
constexpr UINT ID_VIEW_RESTORE_ZOOM = 40504;
constexpr UINT ID_VIEW_HOME = 40505;
constexpr UINT ID_ARRANGE_TO_FRONT = 40600;
constexpr UINT ID_ARRANGE_TO_BACK = 40601;
constexpr UINT ID_ARRANGE_FORWARD = 40602;
constexpr UINT ID_ARRANGE_BACKWARD = 40603;
constexpr UINT ID_ARRANGE_GROUP = 40604;
constexpr UINT ID_ARRANGE_UNGROUP = 40605;
constexpr UINT ID_ARRANGE_ROTATE = 40606;
constexpr UINT ID_ARRANGE_LOCK = 40614;
constexpr UINT ID_ARRANGE_UNLOCK = 40615;
constexpr UINT ID_ARRANGE_MIRROR = 41158;

// Menu 128. Its submenus are found by position: File (57601 at position 1), Edit, View,
// Preference (File + 3), Arrange, Text, Layout (File + 6), Window, Help (the ninth).
const MENU_RESOURCE_ITEM kMainMenu[] = {
    {0, P, 0, "&File"},
    {1, 0, ID_FILE_NEW_DRAWING, "&New Drawing\tCtrl+N"},
    {1, 0, ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {1, 0, ID_FILE_NEW_SYMBOL_LIBRARY, "&Symbol Library\tShift+Ctrl+N"},
    {1, 0, ID_FILE_CLOSE, "&Close"},
    {1, 0, ID_FILE_CLOSE_ALL, "Close All\tCtrl+Alt+W"},
    {1, 0, ID_FILE_SAVE, "&Save\tCtrl+S"},
    {1, 0, ID_FILE_SAVE_AS, "Save &As..."},
    {1, 0, ID_FILE_REVERT, "Revert"},
    {1, S, 0, nullptr},
    {1, 0, ID_FILE_PAGE_SETUP, "Pa&ge Setup...\tCtrl+Shift+P"},
    {1, 0, ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {1, S, 0, nullptr},
    {1, 0, ID_FILE_MRU_FILE1, "Recent File"},
    {1, S, 0, nullptr},
    {1, 0, ID_APP_EXIT, "E&xit"},
    {0, P, 0, "&Edit"},
    {1, 0, ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
    {1, 0, ID_EDIT_REDO, "&Redo\tCtrl+Shift+Z"},
    {1, S, 0, nullptr},
    {1, 0, ID_EDIT_CUT, "Cu&t\tCtrl+X"},
    {1, 0, ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {1, 0, ID_EDIT_PASTE, "&Paste\tCtrl+V"},
    {1, 0, ID_EDIT_PASTE_UNSCALED, "Paste Unscaled\tCtrl+Shift+V"},
    {1, 0, ID_EDIT_CLEAR, "Cle&ar\tDel"},
    {1, 0, ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A"},
    {1, 0, ID_EDIT_SELECT_NONE, "Select None\tCtrl+Shift+A"},
    {1, S, 0, nullptr},
    {1, 0, ID_EDIT_FIND_REPLACE, "&Find/Replace..."},
    {1, S, 0, nullptr},
    {1, 0, ID_EDIT_DUPLICATE, "&Duplicate\tCtrl+D"},
    {1, 0, ID_EDIT_MOVE, "Move...\tCtrl+M"},
    {1, 0, ID_EDIT_EXPAND, "Expand..."},
    {1, 0, ID_EDIT_CONTRACT, "Contract..."},
    {1, S, 0, nullptr},
    {1, 0, ID_EDIT_COPY_ATTRIBUTES, "Copy Attributes"},
    {1, 0, ID_EDIT_APPLY_ATTRIBUTES, "Apply Attributes"},
    {1, 0, ID_EDIT_ATTRIBUTES_OPTIONS, "Attributes Options..."},
    {1, P, 0, "Reshape"},  // item 21
    {2, 0, ID_EDIT_SMOOTH, "Smooth\tCtrl+-"},
    {2, 0, ID_EDIT_UNSMOOTH, "Unsmooth\tCtrl+Shift+-"},
    {0, P, 0, "&View"},
    {1, P, 0, "&Zoom"},  // item 0: the four zoom steps
    {2, 0, ID_VIEW_ZOOM_IN_4X, "Zoom In 4X\tCtrl+1"},
    {2, 0, ID_VIEW_ZOOM_IN_2X, "Zoom In 2X\tCtrl+2"},
    {2, 0, ID_VIEW_ZOOM_OUT_2X, "Zoom Out 2X\tCtrl+3"},
    {2, 0, ID_VIEW_ZOOM_OUT_4X, "Zoom Out 4X\tCtrl+4"},
    {1, S, 0, nullptr},
    {1, 0, ID_VIEW_ALL_PALETTES, "Show/Hide All Palettes\tF12"},
    {1, 0, ID_VIEW_TOOL_PALETTE, "Tool"},
    {1, 0, ID_VIEW_ATTRIBUTE_PALETTE, "Attribute"},
    {1, 0, ID_VIEW_DIMENSION_PALETTE, "Dimension"},
    {1, 0, ID_VIEW_SHOW_SIZE_PALETTE, "Show Size"},
    {1, 0, ID_VIEW_RESIZE_PALETTE, "Resize"},
    {1, 0, ID_VIEW_ALIGNMENT_PALETTE, "Alignment"},
    {0, P, 0, "&Preference"},
    {1, 0, ID_SET_DEFAULTS, "Set &Defaults..."},
    {1, 0, ID_ZOOM_LINE_WEIGHTS, "Zoom Line &Weights"},
    {1, 0, ID_EDIT_COLORS_PICKER, "Edit Colors"},             // position 2
    {1, 0, ID_EDIT_PATTERNS_PICKER, "Edit Pattern / Gradient"},  // position 3
    {1, 0, ID_DUPLICATE_PATTERNS_PICKER, "Duplicate Pattern / Gradient"},  // position 4
    {1, S, 0, nullptr},
    {1, 0, ID_HIDE_LINE_STYLES, "Hide Line Styles"},
    {1, 0, ID_CROSS_CURSOR, "C&ross Cursor"},
    {0, P, 0, "&Arrange"},
    {1, 0, ID_ARRANGE_TO_FRONT, "Bring To Front"},
    {1, 0, ID_ARRANGE_TO_BACK, "Send To Back"},
    {1, 0, ID_ARRANGE_FORWARD, "Move Forward"},
    {1, 0, ID_ARRANGE_BACKWARD, "Move Back"},
    {1, S, 0, nullptr},
    {1, 0, ID_ARRANGE_GROUP, "Group"},
    {1, 0, ID_ARRANGE_UNGROUP, "Ungroup"},
    {1, S, 0, nullptr},
    {1, 0, ID_ARRANGE_ROTATE, "Rotate"},
    {1, 0, ID_ARRANGE_MIRROR, "Mirror"},
    {1, S, 0, nullptr},
    {1, 0, ID_ARRANGE_LOCK, "Lock"},
    {1, 0, ID_ARRANGE_UNLOCK, "Unlock"},
    {0, P, 0, "&Text"},
    {1, 0, ID_TEXT_FONT, "Font..."},
    {0, P, 0, "&Layout"},
    {1, 0, ID_LAYER_SETUP, "Layer Setup...\tCtrl+Y"},
    {1, 0, ID_GRID_NONE, "Set Grid"},         // position 1
    {1, 0, ID_ANGLE_SNAP_NONE, "Set Angle Snap"},  // position 2
    {0, P, 0, "&Window"},
    {1, 0, ID_WINDOW_CASCADE, "&Cascade"},
    {1, 0, ID_WINDOW_TILE_HORZ, "&Tile"},
    {1, 0, ID_WINDOW_ARRANGE, "&Arrange Icons"},
    {1, S, 0, nullptr},
    {1, 0, ID_LIBRARY_PALETTE, "Library"},
    {0, P, 0, "&Help"},
    {1, 0, ID_HELP_FINDER, "&Help Topics"},
    {1, 0, ID_HELP_ONLINE_MANUAL, "Vellara Online &Manual"},
    {1, 0, ID_UPGRADE_INFORMATION, "&Upgrade Information"},
    {1, S, 0, nullptr},
    {1, 0, ID_APP_ABOUT, "&About Vellara..."},
};

// Menu 384: its first submenu holds the recent files, filled when it opens.
const MENU_RESOURCE_ITEM kRecentFileMenu[] = {
    {0, P, 0, "Recent"},
    {1, 0, ID_FILE_MRU_FILE1, "Recent File"},
};

// Menu 279: the report windows' menu.
const MENU_RESOURCE_ITEM kViewTemplateMenu[] = {
    {0, P, 0, "&File"},
    {1, 0, ID_FILE_CLOSE, "&Close\tCtrl+W"},
    {1, S, 0, nullptr},
    {1, 0, ID_REPORT_EXPORT, "&Export Report..."},
    {1, S, 0, nullptr},
    {1, 0, ID_FILE_PRINT_SETUP, "Print Set&up..."},
    {1, 0, ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {0, P, 0, "&Edit"},
    {1, 0, ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
    {1, S, 0, nullptr},
    {1, 0, ID_EDIT_CUT, "Cu&t\tCtrl+X"},
    {1, 0, ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {1, 0, ID_EDIT_PASTE, "&Paste\tCtrl+V"},
    {1, S, 0, nullptr},
    {1, 0, ID_EDIT_FIND_REPLACE, "&Find/Replace..."},
    {1, 0, ID_LAYER_SETUP, "Layer Setup...\tCtrl+Y"},
    {0, P, 0, "&Report"},
    {1, 0, ID_REPORT_INSERT_ROW, "Insert Row\tCtrl+I"},
    {1, 0, ID_REPORT_DELETE_ROW, "Delete Row\tCtrl+K"},
    {1, S, 0, nullptr},
    {1, 0, ID_REPORT_FONT, "&Font..."},
    {1, P, 0, "&Justification"},
    {2, 0, ID_REPORT_JUSTIFY_LEFT, "&Left"},
    {2, 0, ID_REPORT_JUSTIFY_LEFT + 1, "&Center"},
    {2, 0, ID_REPORT_JUSTIFY_RIGHT, "&Right"},
};

// Menu 277: the report editor's pop-ups on a row's handle and on a criteria cell. The total
// items and the field roles are renamed with the drawing's field names when they open.
const MENU_RESOURCE_ITEM kReportPopupMenu[] = {
    {0, P, 0, "ROWSTYLE"},
    {1, 0, ID_ROWSTYLE_TEXT, "Text"},
    {1, 0, ID_ROWSTYLE_CRITERIA, "Criteria"},
    {1, S, 0, nullptr},
    {1, 0, ID_ROWSTYLE_AREA, "Area"},
    {1, 0, ID_ROWSTYLE_AREA + 1, "Count"},
    {1, 0, ID_ROWSTYLE_AREA + 2, "Height"},
    {1, 0, ID_ROWSTYLE_AREA + 3, "Length"},
    {1, 0, ID_ROWSTYLE_AREA + 4, "Perimeter"},
    {1, 0, ID_ROWSTYLE_AREA + 5, "Width"},
    {1, 0, ID_ROWSTYLE_AREA + 6, "X Dim."},
    {1, 0, ID_ROWSTYLE_AREA + 7, "Y Dim."},
    {1, S, 0, nullptr},
    {1, 0, ID_ROWSTYLE_TOTAL_NAME, "Total (Name)"},
    {1, 0, ID_ROWSTYLE_TOTAL_NAME + 1, "Total (F2)"},
    {1, 0, ID_ROWSTYLE_TOTAL_NAME + 2, "Total (F3)"},
    {1, 0, ID_ROWSTYLE_TOTAL_NAME + 3, "Total (F4)"},
    {1, 0, ID_ROWSTYLE_LAST, "Total (F5)"},
    {0, P, 0, "CRITERIA"},
    {1, 0, ID_CRITERIA_UNDEFINED, "Undefined"},
    {1, S, 0, nullptr},
    {1, 0, ID_CRITERIA_NAME, "Name"},
    {1, 0, ID_CRITERIA_NAME + 1, "F2"},
    {1, 0, ID_CRITERIA_NAME + 2, "F3"},
    {1, 0, ID_CRITERIA_NAME + 3, "F4"},
    {1, 0, ID_CRITERIA_NAME + 4, "F5"},
    {1, S, 0, nullptr},
    {1, 0, ID_CRITERIA_FX_NAME, "Fx Name"},
    {1, 0, ID_CRITERIA_RESULTS, "Results"},
};

// Menu 129, the drawing's: menu 128's File and Edit, then the Text menu that the held text
// button of the tool palette shows, with the commands of the ribbon's Text tab.
const MENU_RESOURCE_ITEM kDrawingTextMenu[] = {
    {0, P, 0, "&Text"},
    {1, 0, 40300, "Font..."},
    {1, P, 0, "Justification"},
    {2, 0, 40301, "Left"},
    {2, 0, 40302, "Center"},
    {2, 0, 40303, "Right"},
    {2, S, 0, nullptr},
    {2, 0, 40312, "Top"},
    {2, 0, 40313, "Middle"},
    {2, 0, 40314, "Bottom"},
    {1, P, 0, "Line Spacing"},
    {2, 0, 40304, "Single"},
    {2, 0, 40305, "1.5"},
    {2, 0, 40306, "Double"},
    {1, P, 0, "Case"},
    {2, 0, 40307, "Upper"},
    {2, 0, 40308, "Lower"},
    {2, 0, 40309, "Title"},
    {1, S, 0, nullptr},
    {1, 0, 40310, "Select All Text"},
    {1, 0, 40311, "Hide Text"},
};

// Menu 299: the drawing view's pop-ups, the right-click menu and the position box's menu.
const MENU_RESOURCE_ITEM kViewPopupMenu[] = {
    {0, P, 0, "RCLICK"},
    {1, 0, ID_EDIT_CUT, "Cu&t\tCtrl+X"},
    {1, 0, ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {1, 0, ID_EDIT_PASTE, "&Paste\tCtrl+V"},
    {0, P, 0, "POSITION"},
    {1, 0, 40520, "Show/Hide All\tF12"},
    {1, S, 0, nullptr},
    {1, 0, 40521, "Tool"},
    {1, 0, 40522, "Attribute"},
    {1, 0, 40524, "Dimension"},
    {1, 0, 40525, "Show Size"},
    {1, 0, 40526, "Resize"},
    {1, 0, 40527, "Alignment"},
    {1, 0, 59393, "&Status Bar"},
    {1, S, 0, nullptr},
    {1, 0, 41000, "Select Arrow Tool\tF9"},
    {1, 0, 41103, "Select Zoom Tool\tF10"},
};

// The key names after the tab in a menu text are only a label; a key works through a table like
// this one. The modifiers must match exactly, so Ctrl+N and Ctrl+Shift+N are two commands. A
// command is stored in a WORD, which limits ids used here to 65535.
const ACCEL kMainAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW_DRAWING)},
    {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(ID_FILE_OPEN)},
    {FVIRTKEY | FCONTROL | FSHIFT, 'N', static_cast<WORD>(ID_FILE_NEW_SYMBOL_LIBRARY)},
    {FVIRTKEY | FCONTROL | FALT, 'W', static_cast<WORD>(ID_FILE_CLOSE_ALL)},
    {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ID_FILE_SAVE)},
    {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_FILE_PRINT)},
    {FVIRTKEY | FCONTROL | FSHIFT, 'P', static_cast<WORD>(ID_FILE_PAGE_SETUP)},
    {FVIRTKEY | FCONTROL, 'Y', static_cast<WORD>(ID_LAYER_SETUP)},
    {FVIRTKEY, VK_F12, static_cast<WORD>(ID_VIEW_ALL_PALETTES)},
};

// Template 129's: the keys a drawing window's commands name in their menu texts, the zoom keys and the two
// tool keys of the position box's menu.
const ACCEL kDrawingAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'Z', static_cast<WORD>(ID_EDIT_UNDO)},
    {FVIRTKEY | FCONTROL | FSHIFT, 'Z', static_cast<WORD>(ID_EDIT_REDO)},
    {FVIRTKEY | FCONTROL, 'X', static_cast<WORD>(ID_EDIT_CUT)},
    {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_EDIT_COPY)},
    {FVIRTKEY | FCONTROL, 'V', static_cast<WORD>(ID_EDIT_PASTE)},
    {FVIRTKEY | FCONTROL | FSHIFT, 'V', 40200},  // Paste Unscaled
    {FVIRTKEY | FCONTROL, 'D', 40206},           // Duplicate
    {FVIRTKEY | FCONTROL, 'A', static_cast<WORD>(ID_EDIT_SELECT_ALL)},
    {FVIRTKEY | FCONTROL | FSHIFT, 'A', 40209},  // Select None
    {FVIRTKEY | FCONTROL, 'M', 40211},           // Move...
    {FVIRTKEY | FCONTROL, VK_OEM_MINUS, 40212},  // Smooth
    {FVIRTKEY | FCONTROL | FSHIFT, VK_OEM_MINUS, 40213},  // Unsmooth
    {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_FILE_PRINT)},
    {FVIRTKEY | FCONTROL | FSHIFT, 'P', static_cast<WORD>(ID_FILE_PAGE_SETUP)},
    {FVIRTKEY | FCONTROL, 'Y', static_cast<WORD>(ID_LAYER_SETUP)},
    {FVIRTKEY | FCONTROL, '1', static_cast<WORD>(ID_VIEW_ZOOM_IN_4X)},
    {FVIRTKEY | FCONTROL, '2', static_cast<WORD>(ID_VIEW_ZOOM_IN_2X)},
    {FVIRTKEY | FCONTROL, '3', static_cast<WORD>(ID_VIEW_ZOOM_OUT_2X)},
    {FVIRTKEY | FCONTROL, '4', static_cast<WORD>(ID_VIEW_ZOOM_OUT_4X)},
    {FVIRTKEY | FCONTROL, VK_OEM_4, static_cast<WORD>(ID_VIEW_RESTORE_ZOOM)},  // Ctrl+[
    {FVIRTKEY | FCONTROL, 'H', static_cast<WORD>(ID_VIEW_HOME)},
    {FVIRTKEY | FCONTROL, '5', 40530},  // the saved views' shortcuts, Ctrl+5 to Ctrl+9
    {FVIRTKEY | FCONTROL, '6', 40531},
    {FVIRTKEY | FCONTROL, '7', 40532},
    {FVIRTKEY | FCONTROL, '8', 40533},
    {FVIRTKEY | FCONTROL, '9', 40534},
    {FVIRTKEY | FCONTROL, 'I', 40701},           // Edit Object Info...
    {FVIRTKEY | FCONTROL | FALT, 'R', 40608},    // Rotate Options...
    {FVIRTKEY, VK_F9, 41000},   // Select Arrow Tool
    {FVIRTKEY, VK_F10, 41103},  // Select Zoom Tool
};

const ACCEL kViewTemplateAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_EDIT_COPY)},
    {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_FILE_PRINT)},
    {FVIRTKEY | FCONTROL, 'X', static_cast<WORD>(ID_EDIT_CUT)},
    {FVIRTKEY | FCONTROL, 'V', static_cast<WORD>(ID_EDIT_PASTE)},
    {FVIRTKEY | FCONTROL, 'Z', static_cast<WORD>(ID_EDIT_UNDO)},
    {FVIRTKEY | FCONTROL, 'W', static_cast<WORD>(ID_FILE_CLOSE)},
    {FVIRTKEY | FCONTROL, 'Y', static_cast<WORD>(ID_LAYER_SETUP)},
    {FVIRTKEY | FCONTROL, 'I', static_cast<WORD>(ID_REPORT_INSERT_ROW)},
    {FVIRTKEY | FCONTROL, 'K', static_cast<WORD>(ID_REPORT_DELETE_ROW)},
};

// Template 131's: the symbol library window's keys.
const ACCEL kSymbolLibraryAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'Q', static_cast<WORD>(ID_APP_EXIT)},
    {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_EDIT_COPY)},
    {FVIRTKEY | FCONTROL, VK_INSERT, static_cast<WORD>(ID_EDIT_COPY)},
    {FVIRTKEY | FCONTROL, 'X', static_cast<WORD>(ID_EDIT_CUT)},
    {FVIRTKEY | FSHIFT, VK_DELETE, static_cast<WORD>(ID_EDIT_CUT)},
    {FVIRTKEY | FCONTROL, 'V', static_cast<WORD>(ID_EDIT_PASTE)},
    {FVIRTKEY | FSHIFT, VK_INSERT, static_cast<WORD>(ID_EDIT_PASTE)},
    {FVIRTKEY | FCONTROL | FSHIFT, 'V', 40200},
    {FVIRTKEY | FCONTROL, 'Z', static_cast<WORD>(ID_EDIT_UNDO)},
    {FVIRTKEY | FCONTROL, 'W', static_cast<WORD>(ID_FILE_CLOSE)},
    {FVIRTKEY | FCONTROL | FALT, 'W', static_cast<WORD>(ID_FILE_CLOSE_ALL)},
    {FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW_DRAWING)},
    {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(ID_FILE_OPEN)},
    {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_FILE_PRINT)},
    {FVIRTKEY | FCONTROL | FSHIFT, 'P', static_cast<WORD>(ID_FILE_PRINT_SETUP)},
    {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ID_FILE_SAVE)},
    {FVIRTKEY | FCONTROL | FSHIFT, 'S', static_cast<WORD>(ID_FILE_SAVE_AS)},
    {FVIRTKEY, VK_F12, static_cast<WORD>(ID_VIEW_ALL_PALETTES)},
};

// The Japanese menus: the English items with the texts of the Japanese table.
struct MenuText {
  // The id of the menu the text belongs to. The same English text may stand under several menus,
  // and RegisterMenuItems accepts only the ids it is given.
  UINT menu;
  // Compared byte for byte, with the ampersand and the key name after the tab. "&Close" of menu
  // 128 and "&Close\tCtrl+W" of menu 279 therefore need a row each, and a changed English text
  // loses its translation until its row is changed too.
  const char* english;
  // The item takes over this pointer itself, not a copy of the text.
  const char* japanese;
};
// Turns a line of the included table into one initialiser with its comma. The macro is needed only
// around the include and is undefined straight after it.
#define VELLARA_MENU_TEXT(menu, english, japanese) {menu, english, japanese},
// The order of the rows matters where two of them fit an item: the first one wins.
const MenuText kJapaneseMenuTexts[] = {
#include "resources/ja/menus_app.inc"
};
#undef VELLARA_MENU_TEXT

// Registers a menu in English and in Japanese, its texts looked up under each of `menus`.
void RegisterMenuItems(UINT id, std::vector<MENU_RESOURCE_ITEM> items, std::initializer_list<UINT> menus) {
  // English has to be registered first, as the loop below overwrites the texts in the same vector.
  // The vector is the function's own copy, so the constant tables stay English.
  AfxRegisterMenu(LANG_ENGLISH_US, id, items.data(), static_cast<int>(items.size()));
  for (MENU_RESOURCE_ITEM& item : items) {
    // A separator has no text, and strcmp must not be given a null pointer.
    if (!item.text) continue;
    // The search follows the table's order, not that of `menus`. With 279 and 128 given, a row of
    // either menu fits, and whichever stands first in the table is taken.
    for (const MenuText& t : kJapaneseMenuTexts)
      if (std::find(menus.begin(), menus.end(), t.menu) != menus.end() && std::strcmp(t.english, item.text) == 0) {
        // An item without a matching row never gets here and keeps its English text in the
        // Japanese menu.
        item.text = t.japanese;
        break;
      }
  }
  // Only the texts differ from the English menu. Depths, ids and order are the same, so a submenu
  // found by position is the same one in both languages.
  AfxRegisterMenu(LANG_JAPANESE_JP, id, items.data(), static_cast<int>(items.size()));
}

// The item count comes from the array's type, so a line added to a table needs no other change.
// The texts are looked up under the menu's own id alone; a menu that shares texts with another
// calls RegisterMenuItems itself.
template <std::size_t N>
void RegisterMenu(UINT id, const MENU_RESOURCE_ITEM (&items)[N]) {
  RegisterMenuItems(id, std::vector<MENU_RESOURCE_ITEM>(items, items + N), {id});
}

// Menu 129's items: menu 128 up to its third top-level menu, then the Text menu.
std::vector<MENU_RESOURCE_ITEM> DrawingMenuItems() {
  std::vector<MENU_RESOURCE_ITEM> items;
  // Counts the top-level items met so far: File makes it 1, Edit 2, and View 3, where the copying
  // stops before View is added. The count rises only at depth 0, so separators and submenu items
  // leave it alone. A new top-level menu placed before View in kMainMenu would change what the
  // drawing's menu contains.
  int topLevel = 0;
  for (const MENU_RESOURCE_ITEM& item : kMainMenu) {
    if (item.depth == 0 && ++topLevel == 3) break;
    items.push_back(item);
  }
  // The added table starts with an item of depth 0, which closes the Edit menu and makes Text the
  // third top-level menu.
  items.insert(items.end(), std::begin(kDrawingTextMenu), std::end(kDrawingTextMenu));
  return items;
}

// Writes the value with its lowest byte first, the order a DIB uses, whatever the machine's own
// order is: 0x2060C0 becomes C0 60 20 00. The caller must see to it that four bytes from `at` lie
// within the vector.
void Put32(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// A square icon as a top-down 32-bit DIB with alpha: a rounded frame of the colour on white.
std::vector<BYTE> IconImage(int size, std::uint32_t colour) {
  // The size of a BITMAPINFOHEADER, which is also the offset of the first pixel, as 32-bit pixels
  // need no colour table here.
  constexpr int header = 40;
  // For a size of 48 this is 40 + 9216 = 9256 bytes. All start at zero, so the header fields not
  // written below, the compression among them, are 0, which means plain uncompressed pixels.
  std::vector<BYTE> bytes(header + 4 * static_cast<std::size_t>(size) * size, 0);
  Put32(bytes, 0, header);
  Put32(bytes, 4, static_cast<std::uint32_t>(size));
  // A negative height marks the rows as stored from the top down, so that y = 0 in the loops is
  // the top row. With a positive height the picture would stand on its head.
  Put32(bytes, 8, static_cast<std::uint32_t>(-size));
  // Plane count and bits a pixel are 16-bit fields; their high bytes are already zero, so one byte
  // each is enough.
  bytes[12] = 1;
  bytes[14] = 32;
  // Rows of four-byte pixels always end on a four-byte boundary, so the image size needs no
  // padding.
  Put32(bytes, 20, static_cast<std::uint32_t>(4 * size * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // A square of two by two pixels at each corner stays clear, which gives the frame its
      // rounded look.
      const bool corner = (x < 2 || x >= size - 2) && (y < 2 || y >= size - 2);
      const bool edge = x < 3 || y < 3 || x >= size - 3 || y >= size - 3;
      // The corner is tested first because its pixels also count as edge. The colour comes without
      // alpha, so the top byte is set here to make it opaque; a pixel of 0 is fully transparent.
      const std::uint32_t pixel = corner ? 0 : edge ? (0xFF000000 | colour) : 0xFFFFFFFF;
      // At size 48 the pixel x = 5, y = 2 lies at 40 + 4 * (2 * 48 + 5) = 444.
      Put32(bytes, header + 4 * (static_cast<std::size_t>(y) * size + x), pixel);
    }
  return bytes;
}

// A document icon: a page with its top right corner folded down and a band of the colour across
// its lower half, on a transparent square.
std::vector<BYTE> DocumentIconImage(int size, std::uint32_t colour) {
  // Taken for its header and size only: the loop below writes every pixel again, the clear ones
  // too, so nothing of the frame is left.
  std::vector<BYTE> bytes = IconImage(size, colour);
  constexpr int header = 40;
  // At size 48 the page runs from x = 8 to 39 and from y = 4 to 43, with a fold of 12. `right` and
  // `bottom` are the first column and row outside the page.
  const int left = size / 6, right = size - size / 6, top = size / 12, bottom = size - size / 12, fold = size / 4;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::uint32_t pixel = 0;
      const bool inPage = x >= left && x < right && y >= top && y < bottom;
      // At size 48 the top row, y = 4, keeps x up to 28; each row further down keeps one pixel
      // more, and from y = 15 on nothing is cut off.
      const bool cutOff = x - (right - fold) > y - top;  // beyond the fold's diagonal
      if (inPage && !cutOff) {
        // The last term draws the diagonal itself, the final pixel that the cut leaves in each
        // row.
        const bool outline = x == left || x == right - 1 || y == top || y == bottom - 1 || x - (right - fold) == y - top;
        // The two straight sides of the folded corner. At size 48 they are the column x = 28 from
        // y = 4 to 16 and the row y = 16 from x = 28 to the page's right side.
        const bool crease = (x == right - fold && y - top <= fold) || (y == top + fold && x >= right - fold);
        // At size 48 the band covers y = 24 to 37 and x = 11 to 36, which leaves white between it
        // and the outline.
        const bool band = y >= (top + bottom) / 2 && y < bottom - size / 8 && x > left + 2 && x < right - 3;
        // Lines win over the band, and the band over the white page. Pixels outside the page or
        // beyond the fold keep the 0 set above and stay transparent.
        pixel = outline || crease ? 0xFF404040 : band ? (0xFF000000 | colour) : 0xFFFFFFFF;
      }
      Put32(bytes, header + 4 * (static_cast<std::size_t>(y) * size + x), pixel);
    }
  return bytes;
}

}  // namespace

// Registers all the tables above and the three document icons. The menus go in once for each
// language; the accelerators hold no text to translate and go in under US English alone. Menus,
// accelerators and icons are registered by separate calls, so one number can serve several kinds:
// 279 is both a menu and an accelerator table.
void RegisterProgramMenus() {
  RegisterMenu(IDR_MAINFRAME, kMainMenu);
  RegisterMenu(IDR_RECENT_FILE_MENU, kRecentFileMenu);
  // This menu repeats items of menu 128, such as "&Undo\tCtrl+Z". Looking under both ids lets such
  // a text stand in the Japanese table once.
  RegisterMenuItems(IDR_VIEW_TEMPLATE, std::vector<MENU_RESOURCE_ITEM>(std::begin(kViewTemplateMenu), std::end(kViewTemplateMenu)),
                    {IDR_VIEW_TEMPLATE, IDR_MAINFRAME});
  RegisterMenu(IDR_REPORT_POPUPS, kReportPopupMenu);
  // The File and Edit items come from menu 128 and the Text items from the drawing's own table, so
  // both ids are searched for their Japanese texts.
  RegisterMenuItems(IDR_DRAWING_MENU, DrawingMenuItems(), {IDR_MAINFRAME, IDR_DRAWING_MENU});
  RegisterMenu(299, kViewPopupMenu);
  AfxRegisterAccelerators(LANG_ENGLISH_US, IDR_MAINFRAME, kMainAccelerators,
                          static_cast<int>(std::size(kMainAccelerators)));
  AfxRegisterAccelerators(LANG_ENGLISH_US, IDR_DRAWING_TYPE, kDrawingAccelerators,
                          static_cast<int>(std::size(kDrawingAccelerators)));
  AfxRegisterAccelerators(LANG_ENGLISH_US, IDR_VIEW_TEMPLATE, kViewTemplateAccelerators,
                          static_cast<int>(std::size(kViewTemplateAccelerators)));
  AfxRegisterAccelerators(LANG_ENGLISH_US, IDR_SYMBOL_LIBRARY_TYPE, kSymbolLibraryAccelerators,
                          static_cast<int>(std::size(kSymbolLibraryAccelerators)));
  // The icon is handed over as a function that draws it, not as finished bytes. The colour is
  // written as red, green, blue, so 0x2060C0 is a blue; the two below are a green and an ochre.
  AfxRegisterIcon(IDI_DRAWING_DOCUMENT, [] { return DocumentIconImage(48, 0x2060C0); });
  // The icon numbers do not follow the document strings: 130 is the symbol library's icon but the
  // stationery's string, and 131 the other way round. An IDI id must not be replaced by the IDR id
  // of the same document type.
  AfxRegisterIcon(IDI_SYMBOL_LIBRARY_DOCUMENT, [] { return DocumentIconImage(48, 0x20A060); });
  AfxRegisterIcon(IDI_STATIONERY_DOCUMENT, [] { return DocumentIconImage(48, 0xC08020); });
}
