#pragma once
// Message boxes of the application, and string-table texts with their blanks filled in.

#include "platform/base/String.h"
#include "platform/win/MessageBox.h"

// The application's message box: caption is the application's name.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
// Formats string-table texts with %1 and %2 replaced.
void AfxFormatString1(CString& result, UINT id, LPCTSTR text1);
void AfxFormatString2(CString& result, UINT id, LPCTSTR text1, LPCTSTR text2);
