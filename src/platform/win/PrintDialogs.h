#pragma once
// The print and page-setup common dialogs.
//
// PrintDlg's print form runs over Qt's print dialog with a screen; without one it asks the
// modal responder (kind "print", id PRINTDLGORD, object PlatformPrintDialog*). Its setup form
// (PD_PRINTSETUP: printer, paper size and source, orientation) and PageSetupDlg are dialogs of
// the dialog manager: PageSetupDlg on the caller's template (PSD_ENABLEPAGESETUPTEMPLATE) or
// the platform's, whose controls carry the system dialog's ids; their "Printer..." button opens
// the setup form. Without a screen the responder answers them by template id (kinds
// "printsetup" and "pagesetup").
//
// The blocks given name the printer (a DEVNAMES naming one that is not there fails the dialog
// with PDERR_PRINTERNOTFOUND; a bad block counts as none, so the default printer is taken)
// and its settings; on OK the dialog frees the blocks it was given and returns new ones.

#include "platform/base/String.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/PlatformDialogs.h"

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPPAGESETUPHOOK = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPPAGEPAINTHOOK = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using PRINTDLG = PRINTDLGA;
using LPPRINTDLG = PRINTDLGA*;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_NONETWORKBUTTON = 0x00200000;

struct PAGESETUPDLGA {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  DWORD Flags;
  POINT ptPaperSize;  // thousandths of an inch or hundredths of a millimetre
  RECT rtMinMargin;
  RECT rtMargin;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPAGESETUPHOOK lpfnPageSetupHook;
  LPPAGEPAINTHOOK lpfnPagePaintHook;
  LPCSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
};
using PAGESETUPDLG = PAGESETUPDLGA;
using LPPAGESETUPDLG = PAGESETUPDLGA*;

constexpr DWORD PSD_DEFAULTMINMARGINS = 0x00000000;
constexpr DWORD PSD_MINMARGINS = 0x00000001;
constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_DISABLEMARGINS = 0x00000010;
constexpr DWORD PSD_DISABLEPRINTER = 0x00000020;
constexpr DWORD PSD_NOWARNING = 0x00000080;
constexpr DWORD PSD_DISABLEORIENTATION = 0x00000100;
constexpr DWORD PSD_DISABLEPAPER = 0x00000200;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PSD_SHOWHELP = 0x00000800;
constexpr DWORD PSD_ENABLEPAGESETUPHOOK = 0x00002000;
constexpr DWORD PSD_ENABLEPAGESETUPTEMPLATE = 0x00008000;
constexpr DWORD PSD_ENABLEPAGESETUPTEMPLATEHANDLE = 0x00020000;
constexpr DWORD PSD_ENABLEPAGEPAINTHOOK = 0x00040000;
constexpr DWORD PSD_DISABLEPAGEPAINTING = 0x00080000;
constexpr DWORD PSD_NONETWORKBUTTON = 0x00200000;

constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
constexpr DWORD PDERR_PARSEFAILURE = 0x1002;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_LOADDRVFAILURE = 0x1004;
constexpr DWORD PDERR_GETDEVMODEFAIL = 0x1005;
constexpr DWORD PDERR_INITFAILURE = 0x1006;
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_DNDMMISMATCH = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
constexpr DWORD PDERR_DEFAULTDIFFERENT = 0x100C;

// The system dialogs' templates and the ids of their controls.
constexpr UINT PRINTDLGORD = 1538;
constexpr UINT PRNSETUPDLGORD = 1539;
constexpr UINT PAGESETUPDLGORD = 1546;
constexpr int rad1 = 0x0420;  // portrait
constexpr int rad2 = 0x0421;  // landscape
constexpr int psh3 = 0x0402;  // "Printer..."
constexpr int edt4 = 0x0483;  // margins: left, top, right, bottom
constexpr int edt5 = 0x0484;
constexpr int edt6 = 0x0485;
constexpr int edt7 = 0x0486;
constexpr int rct1 = 0x0438;  // the sample page
// cmb2 (0x0471) lists the paper sizes, cmb3 (0x0472) the sources, cmb4 (0x0473) the printers.

// True on OK with the fields filled; false when cancelled or failed (CommDlgExtendedError).
BOOL PrintDlg(LPPRINTDLG pd);
// The same; `outputFile` receives the file printed into when the PDF printer or printing to a
// file was chosen and a name given (else it is emptied).
BOOL PlatformPrintDlg(LPPRINTDLG pd, CString* outputFile);
BOOL PageSetupDlg(LPPAGESETUPDLG psd);
