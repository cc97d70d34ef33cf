#pragma once
// The ids of the platform area: the class library's standard commands, strings and windows.
// The code and the string tables (resources/<language>/strings_platform.inc) both use them.

#include "platform/base/WinTypes.h"

// Commands.
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FILE4 = 0xE113;
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;
constexpr UINT ID_FILE_MRU_FIRST = ID_FILE_MRU_FILE1;
constexpr UINT ID_FILE_MRU_LAST = ID_FILE_MRU_FILE16;
constexpr UINT ID_EDIT_CLEAR = 0xE120;
constexpr UINT ID_EDIT_CLEAR_ALL = 0xE121;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_FIND = 0xE124;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_REPEAT = 0xE128;
constexpr UINT ID_EDIT_REPLACE = 0xE129;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
constexpr UINT ID_EDIT_UNDO = 0xE12B;
constexpr UINT ID_EDIT_REDO = 0xE12C;
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP_INDEX = 0xE142;
constexpr UINT ID_HELP_FINDER = 0xE143;
constexpr UINT ID_HELP_USING = 0xE144;
constexpr UINT ID_CONTEXT_HELP = 0xE145;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
// The print preview's commands, its toolbar's buttons.
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 0xE301;  // One Page / Two Page
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304;
constexpr UINT AFX_ID_PREVIEW_ZOOMIN = 0xE305;
constexpr UINT AFX_ID_PREVIEW_ZOOMOUT = 0xE306;
// Status-bar indicators.
constexpr UINT ID_INDICATOR_EXT = 0xE700;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_SCRL = 0xE703;
constexpr UINT ID_INDICATOR_OVR = 0xE704;
constexpr UINT ID_INDICATOR_REC = 0xE705;
// The first of the window menu's items for MDI children; "More Windows..." is the tenth.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

// Strings.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
constexpr UINT AFX_IDS_OPENFILE = 0xF000;
constexpr UINT AFX_IDS_SAVEFILE = 0xF001;
constexpr UINT AFX_IDS_ALLFILTER = 0xF002;
constexpr UINT AFX_IDS_UNTITLED = 0xF003;
constexpr UINT AFX_IDS_SAVEFILECOPY = 0xF004;
constexpr UINT AFX_IDP_INVALID_FILENAME = 0xF100;
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 0xF101;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 0xF102;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF103;
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 0xF104;
constexpr UINT AFX_IDP_FILE_TOO_LARGE = 0xF105;
constexpr UINT AFX_IDP_COMMAND_FAILURE = 0xF109;
constexpr UINT AFX_IDP_FAILED_TO_START_PRINT = 0xF10B;
constexpr UINT AFX_IDP_PRINTER_NOT_FOUND = 0xF10C;
constexpr UINT AFX_IDS_PRINTING = 0xF140;
constexpr UINT AFX_IDS_PRINTPAGENUM = 0xF141;
constexpr UINT AFX_IDS_PDFFILTER = 0xF142;
constexpr UINT AFX_IDS_ONEPAGE = 0xF143;
constexpr UINT AFX_IDS_TWOPAGE = 0xF144;
constexpr UINT AFX_IDS_PREVIEWPAGEDESC = 0xF145;  // one page shown, then two
constexpr UINT AFX_IDP_FAILED_MEMORY_ALLOC = 0xF10A;
constexpr UINT AFX_IDP_FAILED_INVALID_FORMAT = 0xF120;
constexpr UINT AFX_IDP_FAILED_INVALID_PATH = 0xF121;
constexpr UINT AFX_IDP_FAILED_DISK_FULL = 0xF122;
constexpr UINT AFX_IDP_FAILED_ACCESS_READ = 0xF123;
constexpr UINT AFX_IDP_FAILED_ACCESS_WRITE = 0xF124;
constexpr UINT AFX_IDP_FAILED_IO_ERROR_READ = 0xF125;
constexpr UINT AFX_IDP_FAILED_IO_ERROR_WRITE = 0xF126;
// Dialog data exchange.
constexpr UINT AFX_IDP_PARSE_INT = 0xF110;
constexpr UINT AFX_IDP_PARSE_REAL = 0xF111;
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 0xF112;
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 0xF113;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 0xF114;
constexpr UINT AFX_IDP_PARSE_UINT = 0xF117;
// The common dialogs' own texts (the system's, not the class library's).
constexpr UINT IDS_CD_FILE_NOT_FOUND = 0xF130;
constexpr UINT IDS_CD_PATH_NOT_FOUND = 0xF131;
constexpr UINT IDS_CD_REPLACE = 0xF132;
constexpr UINT IDS_CD_CONFIRM_SAVE_AS = 0xF133;
constexpr UINT IDS_CD_BROWSE_FOLDER = 0xF134;
constexpr UINT IDS_CD_FOLDER = 0xF135;
constexpr UINT IDS_CD_SIZE_NOT_NUMBER = 0xF136;
constexpr UINT IDS_CD_SIZE_RANGE = 0xF137;
constexpr UINT IDS_CD_NO_SUCH_FONT = 0xF138;
constexpr UINT IDS_CD_REGULAR = 0xF139;  // then Italic, Bold, Bold Italic in order
constexpr UINT IDS_CD_ITALIC = 0xF13A;
constexpr UINT IDS_CD_BOLD = 0xF13B;
constexpr UINT IDS_CD_BOLD_ITALIC = 0xF13C;
constexpr UINT IDS_CD_WESTERN = 0xF13D;
constexpr UINT IDS_CD_JAPANESE = 0xF13E;
constexpr UINT IDS_CD_SAMPLE = 0xF13F;

// Windows of frames.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_PREVIEW_BAR = 0xE802;
constexpr UINT AFX_IDW_DIALOGBAR = 0xE805;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00;
constexpr UINT AFX_IDW_VSCROLL_FIRST = 0xEA10;
constexpr UINT AFX_IDW_SIZE_BOX = 0xEA20;
constexpr UINT AFX_IDW_PANE_SAVE = 0xEA21;

// Dialog templates.
constexpr UINT AFX_IDD_PREVIEW_TOOLBAR = 30724;
