// CDialog, the dialog helpers of CWnd, and dialog data exchange with its checks and
// messages.

#include "platform/afx/Dialog.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "resources/PlatformIds.h"
#include "platform/afx/AfxInternal.h"
#include "platform/afx/AfxMessageBox.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Exception.h"
#include "platform/win/DialogInternal.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
  return dialog ? dialog->OnInitDialog() : TRUE;
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_pParentWnd(parent) {}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {
  UINT id = 0;
  if (templateName && IS_INTRESOURCE(templateName)) id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName));
  m_nIDHelp = id;
}

CDialog::~CDialog() = default;

const DIALOG_RESOURCE* CDialog::Template() const {
  return m_lpDialogTemplate ? m_lpDialogTemplate : AfxFindDialog(m_lpszTemplateName);
}

HWND CDialog::CreateFromTemplate(const DIALOG_RESOURCE* resource, HWND parent, bool show) {
  if (!resource) return nullptr;
  CWnd* outer = afx::CreatingWnd();
  afx::CreatingWnd() = this;
  HWND hwnd = ui::CreateDialogWindow(AfxGetInstanceHandle(), resource, parent, AfxDlgProc, 0, show);
  afx::CreatingWnd() = outer;
  return hwnd;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCE(templateId), parent); }

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent) {
  m_lpszTemplateName = templateName;
  if (templateName && IS_INTRESOURCE(templateName) && !m_nIDHelp)
    m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName));
  return CreateIndirect(AfxFindDialog(templateName), parent);
}

BOOL CDialog::CreateIndirect(const DIALOG_RESOURCE* resource, CWnd* parent) {
  if (!resource) return FALSE;
  if (!parent) parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  m_pParentWnd = parent;
  return CreateFromTemplate(resource, parent ? parent->m_hWnd : nullptr, true) != nullptr;
}

BOOL CDialog::InitModalIndirect(const DIALOG_RESOURCE* resource, CWnd* parent) {
  m_lpDialogTemplate = resource;
  if (parent) m_pParentWnd = parent;
  return resource != nullptr;
}

INT_PTR CDialog::DoModal() {
  const DIALOG_RESOURCE* resource = Template();
  if (!resource) return -1;
  // The owner: the parent's top-level window, else the application's window in use.
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!owner && AfxGetMainWnd() && ::IsWindow(AfxGetMainWnd()->m_hWnd)) owner = ::GetLastActivePopup(AfxGetMainWnd()->m_hWnd);
  if (owner) owner = ::GetAncestor(owner, GA_ROOT);
  bool reenable = owner && ::IsWindowEnabled(owner);
  if (reenable) ::EnableWindow(owner, FALSE);
  HWND hwnd = CreateFromTemplate(resource, owner, false);
  if (!hwnd) {
    if (reenable && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    return -1;
  }
  ui::SetDialogModal(hwnd, true);
  m_bContinueModal = TRUE;
  m_nModalResult = -1;
  if (ContinueModal()) ::ShowWindow(hwnd, SW_SHOWNORMAL);
  PlatformModalRequest request{"dialog", ui::DialogTemplateId(hwnd) ? ui::DialogTemplateId(hwnd) : m_nIDHelp, hwnd, this};
  bool answered = ui::AnswerModalRequest(request, [&] { return ContinueModal() && ::IsWindow(hwnd); },
                                         [&](INT_PTR id) { ui::PressDialogButton(hwnd, static_cast<int>(id)); });
  if (!answered && ContinueModal() && ::IsWindow(hwnd)) RunModalLoop(MLF_SHOWONIDLE | MLF_NORESPONDER);
  m_bContinueModal = FALSE;
  INT_PTR result = m_nModalResult;
  // The owner comes back before the dialog goes, so that it is activated again.
  if (reenable && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (::IsWindow(hwnd)) {
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    DestroyWindow();
  }
  return result;
}

void CDialog::EndDialog(int result) {
  if (m_hWnd) ::EndDialog(m_hWnd, result);
  EndModalLoop(result);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

void CDialog::SetDefID(UINT id) { ::SendMessage(m_hWnd, DM_SETDEFID, id, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Keys and the mouse go through the dialog manager: Tab, Enter, Escape, mnemonics.
  bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
               (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
  return input && m_hWnd && ::IsDialogMessage(m_hWnd, msg);
}

// ---------------------------------------------------------------------------------------
// The dialog helpers of CWnd

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}
BOOL CWnd::IsDialogMessage(LPMSG msg) { return ::IsDialogMessage(m_hWnd, msg); }
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) { ::CheckRadioButton(m_hWnd, firstId, lastId, checkId); }

int CWnd::GetCheckedRadioButton(int firstId, int lastId) {
  for (int id = firstId; id <= lastId; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id)) return id;
  return 0;
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemText(m_hWnd, id, text); }

int CWnd::GetDlgItemText(int id, LPTSTR buffer, int maxCount) const {
  return static_cast<int>(::GetDlgItemText(m_hWnd, id, buffer, maxCount));
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  text.Empty();
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) return 0;
  int length = ::GetWindowTextLength(item);
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowText(item, buffer.data(), length + 1);
  text = buffer.c_str();
  return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
  return FromHandle(::GetNextDlgGroupItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

// ---------------------------------------------------------------------------------------
// Data exchange

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  if (!control) AfxThrowNotSupportedException();
  m_idLastControl = static_cast<UINT>(id);
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl && m_pDlgWnd) {
    if (HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, static_cast<int>(m_idLastControl))) {
      ::SetFocus(control);
      if (m_bEditLastControl) ::SendMessage(control, EM_SETSEL, 0, -1);
    }
  }
  AfxThrowUserException();
}

namespace {

CString WindowText(HWND hwnd) {
  int length = ::GetWindowTextLength(hwnd);
  std::string buffer(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  ::GetWindowText(hwnd, buffer.data(), length + 1);
  return CString(buffer.c_str());
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// A whole number with an optional sign and blanks around it, within the range.
bool ParseInteger(const CString& text, long long minValue, long long maxValue, bool allowSign, long long* value) {
  const char* p = SkipBlanks(text.GetString());
  if (!allowSign && (*p == '-' || *p == '+')) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) return false;
  if (*SkipBlanks(end)) return false;
  if (v < minValue || v > maxValue) return false;
  *value = v;
  return true;
}

bool ParseReal(const CString& text, double* value) {
  const char* p = SkipBlanks(text.GetString());
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(p, &end);
  if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
  if (*SkipBlanks(end)) return false;
  *value = v;
  return true;
}

[[noreturn]] void FailWith(CDataExchange* dx, UINT promptId) {
  AfxMessageBox(promptId, MB_ICONEXCLAMATION);
  dx->Fail();
}

[[noreturn]] void FailRange(CDataExchange* dx, UINT promptId, const CString& minText, const CString& maxText) {
  CString prompt;
  AfxFormatString2(prompt, promptId, minText, maxText);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, promptId);
  dx->Fail();
}

template <class T>
void ExchangeInteger(CDataExchange* dx, int id, T& value, long long minValue, long long maxValue, bool allowSign,
                     UINT promptId, const char* format) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!ParseInteger(WindowText(control), minValue, maxValue, allowSign, &parsed)) FailWith(dx, promptId);
    value = static_cast<T>(parsed);
  } else {
    CString text;
    text.Format(format, value);
    ::SetWindowText(control, text);
  }
}

CString RealText(double value, int digits) {
  CString text;
  text.Format("%.*g", digits, value);
  return text;
}

}  // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return;
  HWND hwnd = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(hwnd)) AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  ExchangeInteger(dx, id, value, INT_MIN, INT_MAX, true, AFX_IDP_PARSE_INT, "%d");
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  ExchangeInteger(dx, id, value, 0, UINT_MAX, false, AFX_IDP_PARSE_UINT, "%u");
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
  ExchangeInteger(dx, id, value, LONG_MIN, LONG_MAX, true, AFX_IDP_PARSE_INT, "%ld");
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    double parsed = 0;
    if (!ParseReal(WindowText(control), &parsed)) FailWith(dx, AFX_IDP_PARSE_REAL);
    value = parsed;
  } else {
    ::SetWindowText(control, RealText(value, DBL_DIG));
  }
}

void DDX_Text(CDataExchange* dx, int id, float& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    double parsed = 0;
    if (!ParseReal(WindowText(control), &parsed) || std::fabs(parsed) > FLT_MAX) FailWith(dx, AFX_IDP_PARSE_REAL);
    value = static_cast<float>(parsed);
  } else {
    ::SetWindowText(control, RealText(value, FLT_DIG));
  }
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = WindowText(control);
  else
    ::SetWindowText(control, value);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
  } else {
    if (value < 0 || value > 2) value = 0;
    ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = -1;
  // The group runs from this button over the radio buttons after it, to the next WS_GROUP.
  int index = 0;
  for (HWND h = control; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h != control && (::GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessage(h, BM_GETCHECK, 0, 0) != 0) value = index;
    } else {
      ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
  else
    ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = WindowText(control);
  } else if (::SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
             CB_ERR) {
    ::SetWindowText(control, value);
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
  else
    ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Slider(CDataExchange* dx, int id, int& position) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    position = static_cast<int>(::SendMessage(control, TBM_GETPOS, 0, 0));
  else
    ::SendMessage(control, TBM_SETPOS, TRUE, position);
}

namespace {

// An integer out of its range says which range, and the exchange fails.
template <typename T>
void CheckIntegerRange(CDataExchange* dx, T value, T minValue, T maxValue, const char* format) {
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  CString minText, maxText;
  minText.Format(format, minValue);
  maxText.Format(format, maxValue);
  FailRange(dx, AFX_IDP_PARSE_INT_RANGE, minText, maxText);
}

}  // namespace

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  CheckIntegerRange(dx, value, minValue, maxValue, "%d");
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue) {
  CheckIntegerRange(dx, value, minValue, maxValue, "%u");
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue) {
  CheckIntegerRange(dx, value, minValue, maxValue, "%ld");
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue) {
  if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
  FailRange(dx, AFX_IDP_PARSE_REAL_RANGE, RealText(minValue, DBL_DIG), RealText(maxValue, DBL_DIG));
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (!dx->m_bSaveAndValidate) {
    if (dx->m_idLastControl && dx->m_bEditLastControl)
      ::SendMessage(::GetDlgItem(dx->m_pDlgWnd->m_hWnd, static_cast<int>(dx->m_idLastControl)), EM_LIMITTEXT,
                    static_cast<WPARAM>(maxChars), 0);
    return;
  }
  if (value.GetLength() <= maxChars) return;
  CString count;
  count.Format("%d", maxChars);
  CString prompt;
  AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, count);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
  dx->Fail();
}
