#pragma once
// The ids of the file-formats area: the messages of the file readers. The code and the string
// tables (resources/<language>/strings_fileformats.inc) both use them.

#include "platform/base/WinTypes.h"

// Shown when a TIFF file gives no image.
constexpr UINT IDS_TIFF_NOT_COMPATIBLE = 1029;
// After a save in which pictures too wide for the file were stored reduced; %1 the count.
constexpr UINT IDS_PICTURES_SAVED_REDUCED = 1037;
