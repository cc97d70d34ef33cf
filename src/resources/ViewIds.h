#pragma once
// Resource ids of the drawing view: its zoom texts.

#include "platform/base/WinTypes.h"

constexpr UINT IDS_ZOOM_DIVIDED = 735;  // an item of the zoom pop-up below 1:1
constexpr UINT IDS_ZOOM_TIMES_N = 736;  // an item at 1:1 and above
constexpr UINT IDS_ZOOM_TIMES = 737;    // after the zoom box's number

// The clipboard, Edit and Arrange commands and the view dialogs.
constexpr UINT IDS_RENAME_EXPLANATION = 1027;  // the name, then the kind in lower case twice
constexpr UINT IDS_RENAME_LABEL = 1159;        // the kind
constexpr UINT IDS_INCHES_UNITS = 679;
constexpr UINT IDS_CLICK_REFERENCE_OBJECT = 687;
constexpr UINT IDS_TIED_TO_LOCKED = 6118;
constexpr UINT IDS_MOVE_BEYOND_DOCUMENT = 1030;
constexpr UINT IDS_RESIZE_BEYOND_DOCUMENT = 1028;
