#pragma once
// The commands the drawing document answers on its own tables (colours, fills, line styles,
// page setup, reports) and the messages they show.

#include "platform/base/WinTypes.h"

constexpr UINT ID_REPORT_FORMATS = 40703;
constexpr UINT ID_REPORT_PRINT_MENU = 40704;
constexpr UINT ID_REPORT_UPDATE_LINK_MENU = 40705;
constexpr UINT ID_REPORT_BREAK_LINK_MENU = 40706;
constexpr UINT ID_NEW_COLOR = 41219;
constexpr UINT ID_NEW_PATTERN = 41220;
constexpr UINT ID_NEW_GRADIENT = 41215;
// Line style n of the document's 16.
constexpr UINT ID_EDIT_LINE_STYLE_FIRST = 33020;
constexpr UINT ID_EDIT_LINE_STYLE_LAST = 33035;
// Packed item id - 42001 edited in place, or id - 43001 copied into a new fill.
constexpr UINT ID_EDIT_FILL_FIRST = 42000;
constexpr UINT ID_EDIT_FILL_LAST = 42999;
constexpr UINT ID_NEW_FILL_FIRST = 43000;
constexpr UINT ID_NEW_FILL_LAST = 43999;
// Palette entry id - 47001.
constexpr UINT ID_EDIT_COLOR_FIRST = 47000;
constexpr UINT ID_EDIT_COLOR_LAST = 47999;
// Report id - base: print it, update its spreadsheet link, break the link.
constexpr UINT ID_REPORT_PRINT_FIRST = 34000;
constexpr UINT ID_REPORT_PRINT_LAST = 34999;
constexpr UINT ID_REPORT_UPDATE_LINK_FIRST = 35000;
constexpr UINT ID_REPORT_UPDATE_LINK_LAST = 35999;
constexpr UINT ID_REPORT_BREAK_LINK_FIRST = 36000;
constexpr UINT ID_REPORT_BREAK_LINK_LAST = 36999;
// The print command a report preview frame answers.
constexpr UINT ID_REPORT_PREVIEW_PRINT = 57607;

constexpr UINT IDS_CANNOT_MODIFY_FILL = 1002;
constexpr UINT IDS_TOO_MANY_PATTERNS = 1180;
constexpr UINT IDS_TOO_MANY_GRADIENTS = 1181;

// The page-setup template of the program's own (the system dialog's control ids), and the
// saved-view dialogs.
constexpr UINT IDD_PAGE_SETUP = 1546;
constexpr int IDC_PAGE_SETUP_HELP = 0x040E;
constexpr UINT IDD_SAVE_VIEW = 500;
constexpr int IDC_VIEW_NAME = 101;
constexpr int IDC_VIEW_SHORTCUT = 102;
constexpr UINT IDS_USE_SHORTCUT = 1182;  // "Use Ctrl+%d"
constexpr UINT IDD_SELECT_VIEW = 284;
constexpr int IDC_VIEW_LIST = 1155;
