#pragma once
// The ids of the library palette's storage: the message that shows a storage failure. The code
// and the string tables (resources/<language>/strings_libraries.inc) use them.

#include "platform/base/WinTypes.h"

// A library could not be read or written; %1 is the storage's own reason.
constexpr UINT IDS_LIBRARY_STORAGE_ERROR = 64600;

// ---- the library palette ----

// Messages of the palette's windows.
constexpr UINT UM_PALETTE_RESIZE = 0x047B;          // to the frame: lParam the new size
constexpr UINT UM_LIBRARY_FOOTER_CHANGED = 0x8401;  // footer to grid: (1, 0) search, (0, position) slider
constexpr UINT UM_DROP_FILES = 0x8402;              // dropped folders; lParam 0: the grid's load ended
// The drag data of a library item.
constexpr UINT CF_LIBRARY_ITEM = 128;

constexpr UINT IDR_LIBRARY_PALETTE = 132;
constexpr UINT IDD_LIBRARY_FOOTER = 342;
constexpr UINT IDC_LIBRARY_SEARCH = 1187;
constexpr UINT IDC_LIBRARY_SIZE_SLIDER = 1203;
constexpr UINT IDC_LIBRARY_SMALL_MARK = 1211;
constexpr UINT IDC_LIBRARY_LARGE_MARK = 1212;
constexpr UINT IDC_LIBRARY_MENU_BUTTON = 1213;
constexpr UINT IDC_LIBRARY_ITEM_COUNT = 1215;
constexpr UINT IDI_LIBRARY_SEARCH = 354;
constexpr UINT IDR_LIBRARY_DRAG_BADGE = 355;  // "PNG", 49 x 48
constexpr UINT IDB_LIBRARY_SMALL_MARK = 64000;
constexpr UINT IDB_LIBRARY_LARGE_MARK = 64001;
constexpr UINT IDB_LIBRARY_MENU = 64002;
constexpr UINT IDB_LIBRARY_MENU_OPEN = 64003;

constexpr UINT ID_LIBRARY_OPEN = 41163;
constexpr UINT ID_LIBRARY_NEW = 41164;
constexpr UINT ID_LIBRARY_RENAME_ITEM = 41165;

constexpr UINT IDS_LIBRARY_DELETE_ITEMS = 64510;
constexpr UINT IDS_LIBRARY_ITEM_COUNT = 65005;
constexpr UINT IDS_LIBRARY_ROOT = 65011;
constexpr UINT IDS_LIBRARY_CAPTION = 65012;
constexpr UINT IDS_LIBRARY_OPEN_TITLE = 65013;
constexpr UINT IDS_LIBRARY_NEW_TITLE = 65014;
constexpr UINT IDS_LIBRARY_EXISTS = 65015;
constexpr UINT IDS_LIBRARY_NAME_LABEL = 65016;
constexpr UINT IDS_LIBRARY_LOADING = 64601;
// An item could not be placed, copied, renamed or deleted; %1 the item, %2 the reason.
constexpr UINT IDS_LIBRARY_ITEM_ERROR = 64602;
// Item folders a load could not read; %1 their list.
constexpr UINT IDS_LIBRARY_UNREADABLE_ITEMS = 64603;
// A typed library name the file system cannot take.
constexpr UINT IDS_LIBRARY_BAD_NAME = 64604;
// Sent by the item grid to its frame as it is created; lParam the grid.
constexpr UINT UM_LIBRARY_GRID_CREATED = 0x8403;
