#include "document/AppOptions.h"

namespace {
const CAppOptions* g_pInstalled = nullptr;
}  // namespace

CAppOptionsStandIn& GetAppOptionsStandIn() {
  static CAppOptionsStandIn standIn;
  return standIn;
}

const CAppOptions& GetAppOptions() { return g_pInstalled ? *g_pInstalled : GetAppOptionsStandIn(); }

void SetAppOptions(const CAppOptions* options) { g_pInstalled = options; }

void SetShowCursorPositionOption(bool on) {
  // The installed options are the application object's own, never a constant.
  const_cast<CAppOptions&>(GetAppOptions()).SetShowCursorPosition(on);
}
