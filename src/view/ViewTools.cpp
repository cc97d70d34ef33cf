/*
 * Keeps the installed tool factory, null at first, without owning it.
 */
#include "view/ViewTools.h"

namespace {
CViewToolFactory* g_tools = nullptr;
}

void SetViewToolFactory(CViewToolFactory* factory) { g_tools = factory; }
CViewToolFactory* GetViewToolFactory() { return g_tools; }
