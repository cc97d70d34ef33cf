#pragma once
// The program code page: the multi-byte code page of every CString. It is a setting of the
// program (1252 for the English interface, 932 for the Japanese one), not the Linux locale.

#include "platform/base/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;
constexpr UINT CP_SJIS = 932;
constexpr UINT CP_WESTERN = 1252;
constexpr UINT CP_MACROMAN = 10000;

// The code page CP_ACP stands for.
UINT GetACP();
void SetProgramCodePage(UINT codePage);

// Lead bytes of the double-byte code page 932; no other supported code page has any.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
BOOL IsDBCSLeadByte(BYTE testChar);
