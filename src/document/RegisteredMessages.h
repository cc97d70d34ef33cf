#pragma once
// The window messages registered by name at start-up, between the drawing view, the ribbon's
// attribute panes and the report windows.

#include "platform/base/WinTypes.h"

extern const UINT UM_ATTRIBSETTINGS_INFO;
extern const UINT UM_ATTRIBSETTINGS_UPDATE;
extern const UINT UM_SETCAPS;
extern const UINT UM_LINEWIDTH_UPDATE;
extern const UINT UM_SHOWBMP_UPDATE;
// Each report frame registers "UM_DELAY_SIZE" for itself, which gives both the same id.
extern const UINT UM_DELAY_SIZE_REPORT_EDIT;
extern const UINT UM_DELAY_SIZE_REPORT_PREVIEW;
