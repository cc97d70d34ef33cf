#pragma once
// Command and resource ids of the drawing view's tools: the palette tools, the editing
// commands that act at once or arm a command tool, and their dialogs.

#include "platform/base/WinTypes.h"

// The palette tools.
constexpr UINT ID_TOOL_FIRST = 41000;
constexpr UINT ID_TOOL_ARROW = 41000;
constexpr UINT ID_TOOL_FREE_ROTATE = 41001;
constexpr UINT ID_TOOL_TEXT = 41052;
constexpr UINT ID_TOOL_DATUM = 41051;
constexpr UINT ID_TOOL_HAND = 41101;
constexpr UINT ID_TOOL_ZOOM = 41103;
constexpr UINT ID_TOOL_LAST = 41113;

// The editing commands.
constexpr UINT ID_TOOL_ROTATE_90 = 41114;
constexpr UINT ID_TOOL_ZOOM_ONE_TO_ONE = 41115;
constexpr UINT ID_TOOL_DIM_END_MARKS = 41116;
constexpr UINT ID_TOOL_DIM_FORMAT = 41118;
constexpr UINT ID_TOOL_BREAK = 41151;
constexpr UINT ID_TOOL_MIRROR = 41158;
constexpr UINT ID_TOOL_LINK = 41159;
constexpr UINT ID_TOOL_UNLINK = 41160;
constexpr UINT ID_TOOL_UNLINK_ALL = 41161;

// The fields of the Edit Coordinates bar.
constexpr UINT IDC_EDIT_COORDINATES_FIRST = 41183;
constexpr UINT IDC_EDIT_COORDINATES_LAST = 41190;

// Dialogs: drawing off a parallel line ("Break Up" is IDOK), the unlink warning ("Unlink" is
// IDOK), the mirror choice.
constexpr UINT IDD_BREAK_PARALLEL = 321;
constexpr UINT IDD_UNLINK_WARNING = 325;
constexpr UINT IDD_MIRROR_SETUP = 3440;
constexpr UINT IDC_MIRROR_OBJECTS = 101;
constexpr UINT IDC_MIRROR_COPIES = 102;
