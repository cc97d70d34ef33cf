#pragma once
// Internal: what the common dialogs share.

#include "platform/win/Dialog.h"

namespace ui {
// What CommDlgExtendedError answers next.
void SetCommonDialogError(DWORD error);
}  // namespace ui
