#pragma once
// The dialog manager: dialog templates of the program's resources, dialog windows made from
// them, the keyboard interface of dialogs (IsDialogMessage), modal dialog boxes and the
// dialog-item helpers.
//
// A template lists its controls with their class, text, id, styles and rectangle in dialog
// units. Dialog units follow the font that draws the dialog: a horizontal unit is a quarter
// of the average width of its 52 ASCII letters, a vertical unit an eighth of its height, so
// a wider substitute font widens the dialog rather than clipping its texts.

#include "platform/win/Controls.h"
#include "platform/win/Window.h"

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// The dialog class's window words.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;

// Dialog messages.
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
constexpr WORD DC_HASDEFID = 0x534B;

// The class name of dialog windows.
inline constexpr const char* WC_DIALOG = "#32770";

// A dialog procedure: TRUE when it handled the message (the result, where one is wanted, in
// DWLP_MSGRESULT), FALSE to let the dialog manager's default handling run.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// ---- templates ----------------------------------------------------------------------------
// One control of a template, as a compiled template holds it: `style` is the whole window
// style (WS_VISIBLE for a control that shows, WS_TABSTOP, WS_GROUP...); WS_CHILD is added.
// `text` is the window text; for an icon or bitmap static "#123" names image resource 123.
struct DIALOG_RESOURCE_ITEM {
  const char* className;
  const char* text;
  int id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;  // dialog units
};
// A whole template. Without DS_SETFONT the dialog is drawn in the default dialog font
// ("MS Shell Dlg", 8 points).
struct DIALOG_RESOURCE {
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;  // dialog units
  const char* caption;
  const char* fontFace;
  WORD pointSize;
  const DIALOG_RESOURCE_ITEM* items;
  int itemCount;
  const char* menu = nullptr;       // unused by the program's dialogs
  const char* className = nullptr;  // a registered class instead of the dialog class
};
// Registers the template `id` in a language (1033, 1041); the texts are copied. The
// interface language's template is used when there is one, else the English one.
void AfxRegisterDialog(LANGID language, UINT id, const DIALOG_RESOURCE& resource);
// The template of a resource id (or a name "#123") in the interface language; null if none.
const DIALOG_RESOURCE* AfxFindDialog(LPCTSTR name);

// ---- dialog windows -----------------------------------------------------------------------
// A modeless dialog: the window, its controls and WM_INITDIALOG (param in lParam); visible
// when the template says WS_VISIBLE. Null when a control cannot be made.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DIALOG_RESOURCE* resource, HWND parent, DLGPROC proc,
                               LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, LPCTSTR name, HWND parent, DLGPROC proc, LPARAM param);
// A modal dialog: the owner is disabled while it runs; the result is EndDialog's. Without a
// screen the modal responder answers first (request kind "dialog", the template id): an
// answer presses that button, PLATFORM_RUN_MODAL_LOOP runs it on the scripted input.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DIALOG_RESOURCE* resource, HWND parent, DLGPROC proc,
                               LPARAM param);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCTSTR name, HWND parent, DLGPROC proc, LPARAM param);
// Ends a modal dialog with a result (and hides it); a modeless one is only hidden.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The default procedure of dialog windows.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The keyboard interface for a message meant for the dialog or one of its controls: Tab and
// Shift+Tab move through the WS_TABSTOP controls in template order, arrows move within a
// WS_GROUP (checking auto radio buttons), Enter presses the default button, Escape IDCANCEL,
// mnemonics press or focus their control. Other messages are translated and dispatched.
// TRUE when the message was for the dialog.
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// A rectangle in dialog units to pixels, by the dialog's font.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of the default dialog font: width in the low word, height in the high one.
LONG GetDialogBaseUnits();
// The base units of a font: the average width of the 52 ASCII letters and the height.
SIZE GetFontDialogBaseUnits(HFONT font);

// Dialog items.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPTSTR buffer, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
