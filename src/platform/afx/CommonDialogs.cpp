// CFileDialog, CColorDialog and CFontDialog.

#include "platform/afx/CommonDialogs.h"

#include <cstring>

#include "platform/afx/AfxInternal.h"
#include "platform/afx/WinApp.h"
#include "platform/gdi/DC.h"
#include "platform/win/MessageBox.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

namespace {

// While a common dialog is made, the next window is this object's.
template <class Run>
BOOL RunAttached(CWnd* wnd, Run run) {
  CWnd* outer = afx::CreatingWnd();
  afx::CreatingWnd() = wnd;
  BOOL ok = run();
  afx::CreatingWnd() = outer;
  return ok;
}

UINT_PTR FileHook(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return 0;
  auto* ofn = reinterpret_cast<OPENFILENAME*>(lParam);
  auto* dialog = ofn ? reinterpret_cast<CFileDialog*>(ofn->lCustData) : nullptr;
  if (!dialog) return 0;
  dialog->SubclassWindow(hwnd);
  return dialog->OnInitDialog();
}

CString NamePart(const CString& path) {
  int slash = path.ReverseFind('/');
  return path.Mid(slash + 1);
}

}  // namespace

UINT_PTR AfxCommonDialogHook(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  auto* dialog = dynamic_cast<CCommonDialog*>(CWnd::FromHandlePermanent(hwnd));
  return dialog ? static_cast<UINT_PTR>(dialog->OnInitDialog()) : TRUE;
}

// ---- CCommonDialog ------------------------------------------------------------------------

CCommonDialog::CCommonDialog(CWnd* parent) { m_pParentWnd = parent; }

void CCommonDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  Default();
}

void CCommonDialog::OnCancel() { Default(); }

HWND CCommonDialog::OwnerWindow() const {
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!owner && AfxGetMainWnd() && ::IsWindow(AfxGetMainWnd()->m_hWnd)) owner = ::GetLastActivePopup(AfxGetMainWnd()->m_hWnd);
  return owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
}

// ---- CFileDialog --------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                         CWnd* parent, DWORD, BOOL)
    : CCommonDialog(parent), m_bOpenFileDialog(openFileDialog) {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.Flags = flags | OFN_ENABLEHOOK | OFN_EXPLORER;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  m_ofn.lpfnHook = FileHook;
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
  m_ofn.hInstance = AfxGetInstanceHandle();
  if (defaultExt) {
    m_strDefExt = defaultExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (fileName) std::strncpy(m_szFileName, fileName, sizeof m_szFileName - 1);
  if (filter) {
    // "name|patterns|...||": each bar ends a part.
    m_filter = filter;
    for (char& c : m_filter)
      if (c == '|') c = '\0';
    m_filter.push_back('\0');
    m_ofn.lpstrFilter = m_filter.c_str();
  }
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = OwnerWindow();
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
  if (m_ofn.lpstrFilter == nullptr && !m_filter.empty()) m_ofn.lpstrFilter = m_filter.c_str();
  BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
  if (m_hWnd) Detach();
  return ok ? IDOK : IDCANCEL;
}

BOOL CFileDialog::OnInitDialog() { return TRUE; }

CString CFileDialog::GetPathName() const {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    char buffer[MAX_PATH * 4] = {0};
    ::SendMessage(::GetParent(m_hWnd), CDM_GETFILEPATH, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return CString(buffer);
  }
  return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const { return NamePart(GetPathName()); }

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFolderPath() const {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    char buffer[MAX_PATH * 4] = {0};
    ::SendMessage(::GetParent(m_hWnd), CDM_GETFOLDERPATH, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return CString(buffer);
  }
  CString path = GetPathName();
  int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash);
}

void CFileDialog::SetControlText(int id, LPCTSTR text) {
  if (m_hWnd) ::SendMessage(::GetParent(m_hWnd), CDM_SETCONTROLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
}

void CFileDialog::HideControl(int id) {
  if (m_hWnd) ::SendMessage(::GetParent(m_hWnd), CDM_HIDECONTROL, static_cast<WPARAM>(id), 0);
}

void CFileDialog::SetDefExt(LPCSTR ext) {
  m_strDefExt = ext ? ext : "";
  m_ofn.lpstrDefExt = m_strDefExt;
  if (m_hWnd) ::SendMessage(::GetParent(m_hWnd), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(ext));
}

BOOL CFileDialog::OnFileNameOK() { return FALSE; }
void CFileDialog::OnTypeChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnInitDone() {}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  switch (header ? header->code : 0) {
    case CDN_FILEOK:
      *result = OnFileNameOK();
      ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, *result);
      return TRUE;
    case CDN_TYPECHANGE: OnTypeChange(); return TRUE;
    case CDN_FOLDERCHANGE: OnFolderChange(); return TRUE;
    case CDN_INITDONE: OnInitDone(); return TRUE;
    default: return CCommonDialog::OnNotify(wParam, lParam, result);
  }
}

// ---- CColorDialog -------------------------------------------------------------------------

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : CCommonDialog(parent) {
  m_cc.lStructSize = sizeof m_cc;
  m_cc.rgbResult = initial;
  m_cc.Flags = flags | CC_ENABLEHOOK | (initial ? CC_RGBINIT : 0);
  m_cc.lpCustColors = GetSavedCustomColors();
  m_cc.lpfnHook = AfxCommonDialogHook;
  m_cc.lCustData = reinterpret_cast<LPARAM>(this);
}

COLORREF* CColorDialog::GetSavedCustomColors() {
  static COLORREF saved[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                               RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                               RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                               RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return saved;
}

void CColorDialog::SetCurrentColor(COLORREF color) {
  m_cc.rgbResult = color;
  m_cc.Flags |= CC_RGBINIT;
  if (m_hWnd) {
    ::SetDlgItemInt(m_hWnd, COLOR_RED, GetRValue(color), FALSE);
    ::SetDlgItemInt(m_hWnd, COLOR_GREEN, GetGValue(color), FALSE);
    ::SetDlgItemInt(m_hWnd, COLOR_BLUE, GetBValue(color), FALSE);
  }
}

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = OwnerWindow();
  m_cc.lpfnHook = AfxCommonDialogHook;
  m_cc.Flags |= CC_ENABLEHOOK;
  BOOL ok = RunAttached(this, [this] { return ::ChooseColor(&m_cc); });
  if (m_hWnd) Detach();
  return ok ? IDOK : IDCANCEL;
}

// ---- CFontDialog --------------------------------------------------------------------------

CFontDialog::CFontDialog(LOGFONTA* initial, DWORD flags, CDC* printer, CWnd* parent) : CCommonDialog(parent) {
  m_cf.lStructSize = sizeof m_cf;
  m_cf.Flags = flags | CF_ENABLEHOOK;
  if (initial) {
    m_lf = *initial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
  m_cf.lpLogFont = &m_lf;
  m_cf.hDC = printer ? printer->GetSafeHdc() : nullptr;
  m_cf.lpfnHook = AfxCommonDialogHook;
  m_cf.lCustData = reinterpret_cast<LPARAM>(this);
  m_cf.hInstance = AfxGetInstanceHandle();
}

INT_PTR CFontDialog::DoModal() {
  m_cf.hwndOwner = OwnerWindow();
  m_cf.lpLogFont = &m_lf;
  m_cf.lpfnHook = AfxCommonDialogHook;
  m_cf.Flags |= CF_ENABLEHOOK;
  BOOL ok = RunAttached(this, [this] { return ::ChooseFont(&m_cf); });
  if (m_hWnd) Detach();
  return ok ? IDOK : IDCANCEL;
}

void CFontDialog::GetCurrentFont(LOGFONTA* font) {
  if (!font) return;
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::SendMessage(m_hWnd, WM_USER + 1, 0, reinterpret_cast<LPARAM>(font));
  else
    *font = m_lf;
}
