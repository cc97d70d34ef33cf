#pragma once
// Resource ids of the drawing view: its zoom texts.

#include "platform/base/WinTypes.h"

constexpr UINT IDS_ZOOM_DIVIDED = 735;  // an item of the zoom pop-up below 1:1
constexpr UINT IDS_ZOOM_TIMES_N = 736;  // an item at 1:1 and above
constexpr UINT IDS_ZOOM_TIMES = 737;    // after the zoom box's number
