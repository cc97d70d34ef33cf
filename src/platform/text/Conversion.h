#pragma once
// Conversions between multi-byte text and UTF-16, with the platform's signatures and rules:
// code pages 1252, 932, 10000 (Mac Roman) and UTF-8, CP_ACP standing for the program code
// page. A length of -1 takes the text up to and including its terminating zero; an output
// size of 0 asks for the size needed. The result is the number of units written (or needed),
// 0 on failure with the reason in GetLastError.

#include "platform/base/CodePage.h"
#include "platform/base/LastError.h"
#include "platform/base/WinTypes.h"

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_COMPOSITE = 0x00000002;
constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

// Bytes that are no character of the code page become U+FFFD (UTF-8) or U+30FB (932); with
// MB_ERR_INVALID_CHARS they make the call fail with ERROR_NO_UNICODE_TRANSLATION.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength,
                        LPWSTR wide, int wideLength);

// Characters the code page lacks become the default character (the first character of
// defaultChar, else '?') and set *usedDefaultChar; nothing is approximated. For UTF-8 both
// pointers must be null, unpaired surrogates become U+FFFD, and WC_ERR_INVALID_CHARS makes them
// fail the call instead.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);

// The code page a code page argument stands for (CP_ACP and CP_THREAD_ACP: the program code
// page; CP_MACCP: Mac Roman), or 0 when it is not supported.
UINT ResolveCodePage(UINT codePage);

// LoadStringW: the string of an id as UTF-16, converted from the code page of the table that
// answered (932 for Japanese, 1252 for English). Copies at most bufferMax - 1 units and a
// terminator and returns the units copied; 0 when there is no such string.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
