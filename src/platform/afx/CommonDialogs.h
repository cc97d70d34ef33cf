#pragma once
// The class library's common dialogs: CFileDialog (open and save, with the hooks a subclass
// overrides: OnFileNameOK, OnTypeChange...), CColorDialog and CFontDialog. While one runs the
// object is attached to the dialog window (for a file dialog, to the hook's child dialog
// whose parent stands for the dialog), so a subclass's message map sees its messages.

#include <string>

#include "platform/afx/Dialog.h"
#include "platform/win/CommonDialogs.h"

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
 public:
  explicit CCommonDialog(CWnd* parent);

 protected:
  // The common dialog itself ends: OK stores the members first.
  void OnOK() override;
  void OnCancel() override;
  HWND OwnerWindow() const;
};

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // filter: "name|patterns|...||"; the flags are OFN_ flags.
  explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                       CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
  INT_PTR DoModal() override;

  // The name chosen (or, while the dialog runs, the one typed) and its parts.
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileTitle() const;
  CString GetFileExt() const;
  CString GetFolderPath() const;
  // Changes a control of the running dialog (edt1: the file name).
  void SetControlText(int id, LPCTSTR text);
  void HideControl(int id);
  void SetDefExt(LPCSTR ext);
  OPENFILENAME& GetOFN() { return m_ofn; }

  OPENFILENAME m_ofn{};
  BOOL m_bOpenFileDialog;

 protected:
  // True keeps the dialog open: the name is refused.
  virtual BOOL OnFileNameOK();
  virtual void OnTypeChange();
  virtual void OnFolderChange();
  virtual void OnInitDone();
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 public:
  BOOL OnInitDialog() override;

 protected:
  std::string m_filter;  // the pairs, each part ended by a zero
  CString m_strDefExt;
  char m_szFileName[MAX_PATH * 4] = {};
  char m_szFileTitle[MAX_PATH] = {};
};

class CColorDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CColorDialog)
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF color);
  static COLORREF* GetSavedCustomColors();
  CHOOSECOLOR m_cc{};
};

class CFontDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFontDialog)
 public:
  explicit CFontDialog(LOGFONTA* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS, CDC* printer = nullptr,
                       CWnd* parent = nullptr);
  INT_PTR DoModal() override;
  void GetCurrentFont(LOGFONTA* font);
  CString GetFaceName() const { return CString(m_lf.lfFaceName); }
  int GetSize() const { return m_cf.iPointSize; }
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return static_cast<int>(m_lf.lfWeight); }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }
  BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
  BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD ? TRUE : FALSE; }
  BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }
  CHOOSEFONT m_cf{};
  LOGFONTA m_lf{};
};

// The hook the class library's colour and font dialogs run through: WM_INITDIALOG calls
// the object's OnInitDialog.
UINT_PTR AfxCommonDialogHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
