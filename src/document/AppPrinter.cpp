#include "document/AppPrinter.h"

#include "platform/base/GlobalMemory.h"

namespace {
CAppPrinter* g_pInstalled = nullptr;
}  // namespace

CAppPrinter& GetAppPrinter() {
  static CAppPrinterStandIn standIn;
  return g_pInstalled ? *g_pInstalled : standIn;
}

void SetAppPrinter(CAppPrinter* printer) { g_pInstalled = printer; }

CAppPrinterStandIn::~CAppPrinterStandIn() { SelectPrinter(nullptr, nullptr, true); }

bool CAppPrinterStandIn::GetPrinterDeviceDefaults(HGLOBAL& devMode, HGLOBAL& devNames) {
  if (!m_hDevMode || !m_hDevNames) return false;
  devMode = m_hDevMode;
  devNames = m_hDevNames;
  return true;
}

void CAppPrinterStandIn::SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, bool freeOld) {
  if (freeOld) {
    // Selecting a block that is already held must not free it, since the same handle is stored
    // again below.
    if (m_hDevNames && m_hDevNames != devNames) ::GlobalFree(m_hDevNames);
    if (m_hDevMode && m_hDevMode != devMode) ::GlobalFree(m_hDevMode);
  }
  m_hDevNames = devNames;
  m_hDevMode = devMode;
}
