#include "platform/base/CodePage.h"

namespace {
UINT g_programCodePage = CP_WESTERN;
}

UINT GetACP() { return g_programCodePage; }

void SetProgramCodePage(UINT codePage) { g_programCodePage = codePage; }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c) {
  if (codePage == CP_ACP) codePage = g_programCodePage;
  if (codePage != CP_SJIS) return FALSE;
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

BOOL IsDBCSLeadByte(BYTE c) { return IsDBCSLeadByteEx(CP_ACP, c); }
