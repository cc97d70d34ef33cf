#include "view/ViewStandIns.h"

#include <utility>

namespace {
std::function<HWND()>& PaneLocator() {
  static std::function<HWND()> locator;
  return locator;
}
}  // namespace

void SetAttributeSettingsPaneLocator(std::function<HWND()> locator) { PaneLocator() = std::move(locator); }
HWND FindAttributeSettingsPane() { return PaneLocator() ? PaneLocator()() : nullptr; }
