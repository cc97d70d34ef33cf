#pragma once
// The common dialogs: opening and saving files (over Qt's own file dialog, not the
// desktop's), choosing a folder, a colour and a font, and the shell's folder filter.
//
// The file and folder dialogs have a window of the window table that stands for them: it
// answers the CDM_ messages and holds the hook's child dialog, which gets WM_INITDIALOG and
// the CDN_ notifications. The colour and font dialogs are dialogs of the dialog manager on a
// template (the caller's with the ENABLETEMPLATE flags) whose controls carry the system
// dialog's ids and get their behaviour here.
//
// Without a screen each asks the modal responder: kind "file" or "folder" with the
// PlatformFileDialog (platform/win/PlatformDialogs.h) as object, kinds "color" and "font"
// with the template id and the live dialog.

#include "platform/base/Guid.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/win/Dialog.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCFHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// ---- files --------------------------------------------------------------------------------
struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of name and pattern list, each ended by a zero, the list by two
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // from 1
  LPSTR lpstrFile;     // the initial name in, the chosen path out
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using OPENFILENAME = OPENFILENAMEA;
using LPOPENFILENAME = OPENFILENAMEA*;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

// The controls of the file dialog, for CDM_SETCONTROLTEXT.
constexpr int stc3 = 0x0442;  // the label of the file name
constexpr int edt1 = 0x0480;  // the file name
constexpr int cmb1 = 0x0470;  // the file types
constexpr int lst1 = 0x0460;

constexpr UINT CDN_FIRST = static_cast<UINT>(-601);
constexpr UINT CDN_INITDONE = CDN_FIRST - 0;
constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;
constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;
constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;
constexpr UINT CDM_FIRST = WM_USER + 100;
constexpr UINT CDM_GETSPEC = CDM_FIRST + 0;
constexpr UINT CDM_GETFILEPATH = CDM_FIRST + 1;
constexpr UINT CDM_GETFOLDERPATH = CDM_FIRST + 2;
constexpr UINT CDM_SETCONTROLTEXT = CDM_FIRST + 4;
constexpr UINT CDM_HIDECONTROL = CDM_FIRST + 5;
constexpr UINT CDM_SETDEFEXT = CDM_FIRST + 6;

struct OFNOTIFYA {
  NMHDR hdr;
  LPOPENFILENAME lpOFN;
  LPSTR pszFile;
};
using OFNOTIFY = OFNOTIFYA;
using LPOFNOTIFY = OFNOTIFYA*;

// True with the path in lpstrFile; false when cancelled or failed (CommDlgExtendedError).
BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);

// ---- colours ------------------------------------------------------------------------------
struct CHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 colours
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using CHOOSECOLOR = CHOOSECOLORA;
using LPCHOOSECOLOR = CHOOSECOLORA*;

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_ENABLETEMPLATE = 0x00000020;
constexpr DWORD CC_ENABLETEMPLATEHANDLE = 0x00000040;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

// The colour dialog's controls.
constexpr int COLOR_LUMSCROLL = 702;
constexpr int COLOR_HUE = 703;
constexpr int COLOR_SAT = 704;
constexpr int COLOR_LUM = 705;
constexpr int COLOR_RED = 706;
constexpr int COLOR_GREEN = 707;
constexpr int COLOR_BLUE = 708;
constexpr int COLOR_CURRENT = 709;
constexpr int COLOR_RAINBOW = 710;
constexpr int COLOR_SAVE = 711;
constexpr int COLOR_ADD = 712;
constexpr int COLOR_SOLID = 713;
constexpr int COLOR_MIX = 719;
constexpr int COLOR_BOX1 = 720;
constexpr int COLOR_CUSTOM1 = 721;

BOOL ChooseColor(LPCHOOSECOLOR cc);
// The colour dialog's hue, luminosity and saturation (0..240, hue below 240) of a colour,
// and back.
void ColorRGBToHLS(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation);
COLORREF ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation);

// ---- fonts --------------------------------------------------------------------------------
struct CHOOSEFONTA {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONTA* lpLogFont;
  INT iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  WORD nFontType;
  WORD reserved;
  INT nSizeMin;
  INT nSizeMax;
};
using CHOOSEFONT = CHOOSEFONTA;
using LPCHOOSEFONT = CHOOSEFONTA*;

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = 0x00000003;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_ENABLETEMPLATEHANDLE = 0x00000020;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;
constexpr DWORD CF_ANSIONLY = 0x00000400;
constexpr DWORD CF_SCRIPTSONLY = CF_ANSIONLY;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_NOSIMULATIONS = 0x00001000;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_WYSIWYG = 0x00008000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOFACESEL = 0x00080000;
constexpr DWORD CF_NOSTYLESEL = 0x00100000;
constexpr DWORD CF_NOSIZESEL = 0x00200000;
constexpr DWORD CF_SELECTSCRIPT = 0x00400000;
constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;
constexpr DWORD CF_NOVERTFONTS = 0x01000000;

// The font dialog's controls.
constexpr int chx1 = 0x0410;  // strikeout
constexpr int chx2 = 0x0411;  // underline
constexpr int cmb2 = 0x0471;  // style
constexpr int cmb3 = 0x0472;  // size
constexpr int cmb4 = 0x0473;  // colour
constexpr int cmb5 = 0x0474;  // script
constexpr int stc5 = 0x0444;  // sample

BOOL ChooseFont(LPCHOOSEFONT cf);

// ---- errors -------------------------------------------------------------------------------
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD CFERR_NOFONTS = 0x2001;
constexpr DWORD CFERR_MAXLESSTHANMIN = 0x2002;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
// Why the last common dialog failed; 0 after success or a cancel.
DWORD CommDlgExtendedError();

// ---- the shell's folder picker ------------------------------------------------------------
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

// A shell item: here a file-system path.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PITEMID_CHILD = ITEMIDLIST*;
using PCUITEMID_CHILD = const ITEMIDLIST*;

// A folder of the shell; handed to filters, not used by them here.
class IShellFolder : public IUnknown {
 protected:
  ~IShellFolder() = default;
};

enum SIGDN : DWORD {
  SIGDN_NORMALDISPLAY = 0x00000000,
  SIGDN_PARENTRELATIVEPARSING = 0x80018001,
  SIGDN_FILESYSPATH = 0x80058000,
};

class IShellItem : public IUnknown {
 public:
  // The name in a form; the caller frees it with CoTaskMemFree.
  virtual HRESULT GetDisplayName(SIGDN form, LPWSTR* name) = 0;

 protected:
  ~IShellItem() = default;
};

constexpr DWORD SHCONTF_FOLDERS = 0x0020;
constexpr DWORD SHCONTF_NONFOLDERS = 0x0040;
constexpr DWORD SHCONTF_INCLUDEHIDDEN = 0x0080;

class IFolderFilter : public IUnknown {
 public:
  // S_OK shows the item, S_FALSE hides it.
  virtual HRESULT ShouldShow(IShellFolder* folder, PCIDLIST_ABSOLUTE folderItem, PCUITEMID_CHILD item) = 0;
  virtual HRESULT GetEnumFlags(IShellFolder* folder, PCIDLIST_ABSOLUTE folderItem, HWND* hwnd, DWORD* flags) = 0;

 protected:
  ~IFolderFilter() = default;
};

class IFolderFilterSite : public IUnknown {
 public:
  virtual HRESULT SetFilter(IUnknown* filter) = 0;

 protected:
  ~IFolderFilterSite() = default;
};

extern const IID IID_IUnknown;
extern const IID IID_IShellItem;
extern const IID IID_IFolderFilter;
extern const IID IID_IFolderFilterSite;

HRESULT SHCreateItemFromIDList(PCIDLIST_ABSOLUTE item, REFIID riid, void** object);
HRESULT SHCreateItemWithParent(PCIDLIST_ABSOLUTE parent, IShellFolder* folder, PCUITEMID_CHILD item, REFIID riid,
                               void** object);
HRESULT SHCreateShellItem(PCIDLIST_ABSOLUTE parent, IShellFolder* folder, PCUITEMID_CHILD item, IShellItem** shellItem);
// The path of an item (MAX_PATH characters at most); false for an item that has none.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE item, LPWSTR path);
// An item of a path (freed with CoTaskMemFree or ILFree); null for an empty path.
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path);
void ILFree(LPITEMIDLIST item);

using BFFCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);
struct BROWSEINFOW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;
  LPWSTR pszDisplayName;  // MAX_PATH characters
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using LPBROWSEINFOW = BROWSEINFOW*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x00000001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x00000002;
constexpr UINT BIF_STATUSTEXT = 0x00000004;
constexpr UINT BIF_RETURNFSANCESTORS = 0x00000008;
constexpr UINT BIF_EDITBOX = 0x00000010;
constexpr UINT BIF_VALIDATE = 0x00000020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x00000040;
constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
constexpr UINT BIF_NONEWFOLDERBUTTON = 0x00000200;
constexpr UINT BIF_BROWSEINCLUDEFILES = 0x00004000;

// Events of the picker's call back, and messages it may send the picker.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILEDA = 3;
constexpr UINT BFFM_VALIDATEFAILEDW = 4;
constexpr UINT BFFM_IUNKNOWN = 5;
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;
constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103;
constexpr UINT BFFM_SETSTATUSTEXTW = WM_USER + 104;
constexpr UINT BFFM_SETOKTEXT = WM_USER + 105;
constexpr UINT BFFM_SETEXPANDED = WM_USER + 106;

// The folder chosen (freed with CoTaskMemFree), null when cancelled. The picker's window
// has three Static children (title, status, the name field's label), a SysTreeView32, the
// name field (BIF_EDITBOX) and the OK and Cancel buttons, as the call back finds them.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info);
