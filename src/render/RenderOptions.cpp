#include "render/RenderOptions.h"

namespace {
// Drawing runs on the user-interface thread only, as does the application that sets it.
bool g_hideLineStyles = false;
}  // namespace

bool GetHideLineStyles() { return g_hideLineStyles; }

void SetHideLineStyles(bool hide) { g_hideLineStyles = hide; }
