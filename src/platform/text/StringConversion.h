#pragma once
// Conversions between the class library's strings: CString (multi-byte, in a code page) and
// CStringW (UTF-16). Failures give an empty string; a result ends at its first zero.

#include "platform/base/CodePage.h"
#include "platform/base/String.h"

// Wide text into multi-byte text of the code page; characters the code page lacks become '?'.
CString WideToCString(LPCWSTR text, UINT codePage);
CString WideToUtf8(LPCWSTR text);

// Multi-byte text of the code page into wide text.
CStringW MultiByteToCStringW(LPCSTR text, UINT codePage);
CStringW CStringToWide(LPCSTR text, UINT codePage);

// A string of the program code page as a new zero-terminated UTF-16 array that the caller
// frees with delete[]; null for an empty string.
WCHAR* CStringToWideArray(const CString& text);

// UTF-8 text into the program code page, and back.
CString Utf8ToCString(LPCSTR utf8);
CString CStringToUtf8(LPCSTR text);
