/*
 * Asks Windows for one id per message name while static objects are initialised; the ids are known
 * only at run time, so they can't be case labels.
 */
#include "document/RegisteredMessages.h"

#include "platform/win/Messages.h"

const UINT UM_ATTRIBSETTINGS_INFO = ::RegisterWindowMessage("UM_ATTRIBSETTINGS_INFO");
const UINT UM_ATTRIBSETTINGS_UPDATE = ::RegisterWindowMessage("UM_ATTRIBSETTINGS_UPDATE");
const UINT UM_SETCAPS = ::RegisterWindowMessage("UM_SETCAPS");
const UINT UM_LINEWIDTH_UPDATE = ::RegisterWindowMessage("UM_LINEWIDTH_UPDATE");
const UINT UM_SHOWBMP_UPDATE = ::RegisterWindowMessage("UM_SHOWBMP_UPDATE");
const UINT UM_DELAY_SIZE_REPORT_EDIT = ::RegisterWindowMessage("UM_DELAY_SIZE");
const UINT UM_DELAY_SIZE_REPORT_PREVIEW = ::RegisterWindowMessage("UM_DELAY_SIZE");
