#include "platform/ui/WndHooks.h"
bool AfxPumpPreTranslate(MSG*) { return false; }
bool AfxPumpIdle(long) { return false; }
