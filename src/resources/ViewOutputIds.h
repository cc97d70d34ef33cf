#pragma once
// Resource ids of the drawing view's output: printing, image import and export, dropped
// files and the slide show.

#include "platform/base/WinTypes.h"

constexpr UINT ID_FILE_PRINT_ACTIVE_LAYER = 40106;
constexpr UINT ID_FILE_PRINT_SLIDES = 40107;
constexpr UINT ID_FILE_EXPORT_IMAGE = 40109;
constexpr UINT ID_FILE_IMPORT_IMAGE = 41212;
constexpr UINT ID_FILE_IMPORT = 40102;
constexpr UINT ID_FILE_SET_DEFAULTS = 40108;
constexpr UINT ID_VIEW_SLIDE_SHOW = 40509;

constexpr UINT IDD_PRINT_SLIDES = 240;
constexpr int IDC_SLIDES_REDUCED = 1101;
constexpr int IDC_SLIDES_FULL_SIZE = 1102;
constexpr int IDC_SLIDES_MASTER = 1103;

constexpr UINT IDD_SLIDE_SHOW = 2232;
constexpr int IDC_SHOW_MANUALLY = 1101;
constexpr int IDC_SHOW_AUTOMATICALLY = 1102;
constexpr int IDC_SHOW_SECONDS = 1103;
constexpr int IDC_SHOW_MASTER = 1104;

constexpr UINT IDS_IMPORT_FILTER = 1060;
constexpr UINT IDS_IMAGE_NOT_READ = 1063;
constexpr UINT IDS_EXPORT_UNKNOWN_TYPE = 1064;

// The library palette's drop: wParam the client point, lParam the CLibraryItem, which the
// view deletes.
constexpr UINT UM_DROP_LIBRARY_ITEM = 0x8400;
