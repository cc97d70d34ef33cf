// What the common dialogs share: the reason of the last failure.

#include "platform/win/CommonDialogs.h"
#include "platform/win/CommonDialogsInternal.h"

namespace ui {
namespace {
DWORD g_error = 0;
}
void SetCommonDialogError(DWORD error) { g_error = error; }
}  // namespace ui

DWORD CommDlgExtendedError() { return ui::g_error; }
