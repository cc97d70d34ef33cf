// The application's message boxes and the string-table texts they show.

#include "platform/afx/AfxMessageBox.h"

#include "platform/afx/WinApp.h"
#include "platform/base/Resource.h"

int AfxMessageBox(LPCTSTR text, UINT type, UINT helpId) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, type, helpId);
  return ::MessageBox(::GetActiveWindow(), text, "", type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  const char* text = AfxFindString(promptId);
  return AfxMessageBox(text ? text : "", type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}

void AfxFormatString1(CString& result, UINT id, LPCTSTR text1) { AfxFormatString2(result, id, text1, nullptr); }

void AfxFormatString2(CString& result, UINT id, LPCTSTR text1, LPCTSTR text2) {
  const char* format = AfxFindString(id);
  result = format ? format : "";
  result.Replace("%1", text1 ? text1 : "");
  result.Replace("%2", text2 ? text2 : "");
}
