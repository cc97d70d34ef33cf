#pragma once
// CFileDialogEx: the Save As dialog of drawings. Choosing another filter puts its extension
// on the name in the field; OK with a name that has no extension takes the filter's one and,
// when that file exists, asks before replacing it. Open dialogs behave as the class
// library's.

#include "platform/afx/CommonDialogs.h"

class CFileDialogEx : public CFileDialog {
  DECLARE_DYNAMIC(CFileDialogEx)

 public:
  explicit CFileDialogEx(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr);

  // Sets the name field to the file title and the current filter's extension.
  void ApplyFilterExtension();
  // The extension of filter `index` (from 1): its pattern without the '*' (".v55"); empty
  // outside the list.
  CString GetFilterExtension(int index) const;

 protected:
  BOOL OnFileNameOK() override;
  void OnTypeChange() override;
};
