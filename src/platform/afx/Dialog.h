#pragma once
// CDialog and dialog data exchange.
//
// A dialog is made from its template (platform/win/Dialog.h) and attached to its object
// before WM_INITDIALOG, which calls OnInitDialog; that loads the members into the controls
// (UpdateData(FALSE)). OnOK stores and validates them (UpdateData(TRUE)) and ends the
// dialog; a field that is refused tells the user, gets the focus and keeps the dialog open.
//
// Without a screen a modal dialog asks the modal responder (kind "dialog", the template id,
// the dialog window, the CDialog*) once it is initialised: an answer presses that button
// (so data exchange and validation run as for a click), PLATFORM_RUN_MODAL_LOOP runs the
// dialog on the scripted input.

#include "platform/afx/Controls.h"
#include "platform/afx/Wnd.h"
#include "platform/win/Dialog.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
  ~CDialog() override;

  // Modeless: a pop-up owned by the parent, or a child when the template says WS_CHILD.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
  BOOL CreateIndirect(const DIALOG_RESOURCE* resource, CWnd* parent = nullptr);
  // A modal dialog from a template given by the program rather than by id.
  BOOL InitModalIndirect(const DIALOG_RESOURCE* resource, CWnd* parent = nullptr);
  // Runs the dialog until EndDialog; its result, -1 when the dialog could not be made.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT rect) const;
  void SetHelpID(UINT id) { m_nIDHelp = id; }
  BOOL PreTranslateMessage(MSG* msg) override;

  UINT m_nIDHelp = 0;
  LPCTSTR m_lpszTemplateName = nullptr;
  const DIALOG_RESOURCE* m_lpDialogTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // Makes the window of this object from its template (hidden for a modal dialog).
  HWND CreateFromTemplate(const DIALOG_RESOURCE* resource, HWND parent, bool show);
  const DIALOG_RESOURCE* Template() const;
  DECLARE_MESSAGE_MAP()
};

// The procedure of the class library's dialogs: WM_INITDIALOG calls OnInitDialog.
INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- data exchange ------------------------------------------------------------------------

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate);
  // The control of an id, which a failure then selects; a missing one throws
  // CNotSupportedException.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Gives the last control the focus (selecting an edit's text) and throws CUserException.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  UINT m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the radio group that starts at `id` (-1: none).
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_Slider(CDataExchange* dx, int id, int& position);

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
