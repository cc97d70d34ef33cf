// The font dialog on a template whose controls carry the system dialog's ids: the faces
// (Windows faces the program maps onto installed families are listed under their own
// names), the style, the size, the effects, the script and a sample. OK gives the LOGFONT:
// fields the user did not change keep their bytes, so an unchanged font comes back as it
// went in.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/CommonDialogsInternal.h"
#include "platform/win/ControlBase.h"
#include "platform/win/DialogInternal.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Paint.h"
#include "resources/PlatformIds.h"

namespace ui {

namespace {

constexpr int kStyleItalic = 1, kStyleBold = 2;
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct Face {
  CString name;
  BYTE charset = ANSI_CHARSET;
  BYTE pitchAndFamily = 0;
  bool japanese = false;
};

struct FontState {
  CHOOSEFONTA* cf = nullptr;
  LOGFONTA initial{};
  std::vector<Face> faces;
  // What the controls showed when the dialog opened.
  CString face, size;
  int style = 0, underline = 0, strikeout = 0;
  BYTE script = ANSI_CHARSET;
  COLORREF color = 0;
  WNDPROC sampleProc = nullptr;
};

std::map<HWND, FontState*>& States() {
  static auto* states = new std::map<HWND, FontState*>;
  return *states;
}

FontState* StateOf(HWND dialog) {
  auto it = States().find(dialog);
  return it == States().end() ? nullptr : it->second;
}

CString String(UINT id) {
  const char* s = AfxFindString(id);
  return CString(s ? s : "");
}

CString ControlText(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return CString();
  int n = GetWindowTextLength(c);
  std::string buffer(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  GetWindowText(c, buffer.data(), n + 1);
  return CString(buffer.c_str());
}

int SelectedData(HWND dialog, int id, int fallback) {
  int i = static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
  return i < 0 ? fallback : static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
}

int CollectFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM data) {
  auto* faces = reinterpret_cast<std::vector<Face>*>(data);
  CString name(lf->lfFaceName);
  for (Face& f : *faces)
    if (f.name == name) {
      f.japanese = f.japanese || lf->lfCharSet == SHIFTJIS_CHARSET;
      return 1;
    }
  faces->push_back(Face{name, lf->lfCharSet, lf->lfPitchAndFamily, lf->lfCharSet == SHIFTJIS_CHARSET});
  return 1;
}

const Face* FaceNamed(const FontState* s, const CString& name) {
  for (const Face& f : s->faces)
    if (f.name.CompareNoCase(name) == 0) return &f;
  return nullptr;
}

int PointsOf(const LOGFONTA& lf) {
  LONG h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  return h ? MulDiv(h, 72, 96) : 10;
}

void FillScripts(HWND dialog, FontState* s, BYTE wanted) {
  HWND scripts = GetDlgItem(dialog, cmb5);
  if (!scripts) return;
  SendMessage(scripts, CB_RESETCONTENT, 0, 0);
  const Face* face = FaceNamed(s, ControlText(dialog, cmb1));
  auto add = [&](UINT id, BYTE charset) {
    int i = static_cast<int>(SendMessage(scripts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(String(id).GetString())));
    SendMessage(scripts, CB_SETITEMDATA, static_cast<WPARAM>(i), charset);
  };
  add(IDS_CD_WESTERN, ANSI_CHARSET);
  if (!face || face->japanese) add(IDS_CD_JAPANESE, SHIFTJIS_CHARSET);
  int count = static_cast<int>(SendMessage(scripts, CB_GETCOUNT, 0, 0));
  int chosen = 0;
  for (int i = 0; i < count; ++i)
    if (static_cast<BYTE>(SendMessage(scripts, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == wanted) chosen = i;
  SendMessage(scripts, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

// The font as the controls say now.
bool CurrentFont(HWND dialog, FontState* s, LOGFONTA* lf, int* tenths, bool report) {
  *lf = s->initial;
  CString sizeText = ControlText(dialog, cmb3);
  char* end = nullptr;
  double size = std::strtod(sizeText.GetString(), &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  bool number = !sizeText.IsEmpty() && end && !*end && std::isfinite(size);
  int low = 1, high = 1638;
  if (s->cf->Flags & CF_LIMITSIZE) {
    low = std::max(1, s->cf->nSizeMin);
    high = std::max(low, s->cf->nSizeMax);
  }
  if (!number || size < low || size > high) {
    if (!report) return false;
    CString message = number ? String(IDS_CD_SIZE_RANGE) : String(IDS_CD_SIZE_NOT_NUMBER);
    CString lowText, highText;
    lowText.Format("%d", low);
    highText.Format("%d", high);
    message.Replace("%1", lowText);
    message.Replace("%2", highText);
    MessageBox(dialog, message, "Font", MB_OK | MB_ICONEXCLAMATION);
    if (HWND c = GetDlgItem(dialog, cmb3)) SetDialogFocus(dialog, c);
    return false;
  }
  *tenths = static_cast<int>(std::lround(size * 10));
  CString faceText = ControlText(dialog, cmb1);
  const Face* face = FaceNamed(s, faceText);
  if (!face && (s->cf->Flags & CF_FORCEFONTEXIST) && faceText != s->face) {
    if (report) {
      MessageBox(dialog, String(IDS_CD_NO_SUCH_FONT), "Font", MB_OK | MB_ICONEXCLAMATION);
      if (HWND c = GetDlgItem(dialog, cmb1)) SetDialogFocus(dialog, c);
    }
    return false;
  }
  if (faceText != s->face && !faceText.IsEmpty()) {
    std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
    std::strncpy(lf->lfFaceName, faceText.GetString(), LF_FACESIZE - 1);
    if (face) {
      lf->lfCharSet = face->charset;
      lf->lfPitchAndFamily = face->pitchAndFamily;
    }
  }
  if (sizeText != s->size) lf->lfHeight = -MulDiv(*tenths, 96, 720);
  int style = SelectedData(dialog, cmb2, s->style);
  if (style != s->style) {
    lf->lfWeight = (style & kStyleBold) ? FW_BOLD : FW_NORMAL;
    lf->lfItalic = (style & kStyleItalic) ? 1 : 0;
  }
  if (GetDlgItem(dialog, chx2)) {
    int underline = static_cast<int>(IsDlgButtonChecked(dialog, chx2));
    if (underline != s->underline) lf->lfUnderline = underline ? 1 : 0;
  }
  if (GetDlgItem(dialog, chx1)) {
    int strike = static_cast<int>(IsDlgButtonChecked(dialog, chx1));
    if (strike != s->strikeout) lf->lfStrikeOut = strike ? 1 : 0;
  }
  auto script = static_cast<BYTE>(SelectedData(dialog, cmb5, s->script));
  if (script != s->script) lf->lfCharSet = script;
  return true;
}

LRESULT SampleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND dialog = GetParent(hwnd);
  FontState* s = StateOf(dialog);
  if (message == WM_PAINT && s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r{};
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    LOGFONTA lf{};
    int tenths = 100;
    if (CurrentFont(dialog, s, &lf, &tenths, false)) {
      HFONT font = CreateFontIndirectA(&lf);
      HGDIOBJ old = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, (s->cf->Flags & CF_EFFECTS) ? s->cf->rgbColors : 0);
      CString text = String(IDS_CD_SAMPLE);
      DrawTextA(dc, text.GetString(), text.GetLength(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, old);
      DeleteObject(font);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return CallWindowProc(s && s->sampleProc ? s->sampleProc : DefWindowProc, hwnd, message, wParam, lParam);
}

void RedrawSample(HWND dialog) {
  if (HWND sample = GetDlgItem(dialog, stc5)) InvalidateRect(sample, nullptr, FALSE);
}

void Init(HWND dialog, FontState* s) {
  CHOOSEFONTA* cf = s->cf;
  if ((cf->Flags & CF_INITTOLOGFONTSTRUCT) && cf->lpLogFont) {
    s->initial = *cf->lpLogFont;
  } else {
    s->initial = LOGFONTA{};
    s->initial.lfHeight = -13;
    s->initial.lfWeight = FW_NORMAL;
    s->initial.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(s->initial.lfFaceName, "MS Shell Dlg");
  }
  const LOGFONTA& lf = s->initial;
  HDC screen = GetDC(nullptr);
  LOGFONTA filter{};
  filter.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(screen, &filter, CollectFace, reinterpret_cast<LPARAM>(&s->faces), 0);
  ReleaseDC(nullptr, screen);
  if (cf->Flags & CF_FIXEDPITCHONLY)
    s->faces.erase(std::remove_if(s->faces.begin(), s->faces.end(), [](const Face& f) { return (f.pitchAndFamily & 3) != FIXED_PITCH; }),
                   s->faces.end());
  if (HWND faces = GetDlgItem(dialog, cmb1)) {
    for (size_t i = 0; i < s->faces.size(); ++i) {
      int at = static_cast<int>(SendMessage(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->faces[i].name.GetString())));
      SendMessage(faces, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    int found = static_cast<int>(SendMessage(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lf.lfFaceName)));
    SendMessage(faces, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    if (found < 0) SetWindowText(faces, lf.lfFaceName);
  }
  int style = (lf.lfItalic ? kStyleItalic : 0) | (lf.lfWeight >= FW_SEMIBOLD ? kStyleBold : 0);
  if (HWND styles = GetDlgItem(dialog, cmb2)) {
    for (int i = 0; i < 4; ++i) {
      int at = static_cast<int>(SendMessage(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(String(IDS_CD_REGULAR + i).GetString())));
      static const int data[] = {0, kStyleItalic, kStyleBold, kStyleBold | kStyleItalic};
      SendMessage(styles, CB_SETITEMDATA, static_cast<WPARAM>(at), data[i]);
      if (data[i] == style) SendMessage(styles, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
  }
  CString points;
  points.Format("%d", PointsOf(lf));
  if (HWND sizes = GetDlgItem(dialog, cmb3)) {
    for (int size : kSizes) {
      CString text;
      text.Format("%d", size);
      if ((cf->Flags & CF_LIMITSIZE) && (size < cf->nSizeMin || size > cf->nSizeMax)) continue;
      SendMessage(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    }
    int found = static_cast<int>(SendMessage(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(points.GetString())));
    SendMessage(sizes, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    if (found < 0) SetWindowText(sizes, points);
  }
  BYTE script = lf.lfCharSet == DEFAULT_CHARSET ? (GetACP() == 932 ? SHIFTJIS_CHARSET : ANSI_CHARSET) : lf.lfCharSet;
  FillScripts(dialog, s, script);
  CheckDlgButton(dialog, chx2, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, chx1, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  if (!(cf->Flags & CF_EFFECTS)) {
    for (int id : {chx1, chx2, cmb4})
      if (HWND c = GetDlgItem(dialog, id)) ShowWindow(c, SW_HIDE);
  }
  if (HWND sample = GetDlgItem(dialog, stc5)) {
    s->sampleProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(sample, GWLP_WNDPROC));
    SetWindowLongPtr(sample, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SampleProc));
  }
  s->face = ControlText(dialog, cmb1);
  s->size = ControlText(dialog, cmb3);
  s->style = SelectedData(dialog, cmb2, style);
  s->underline = static_cast<int>(IsDlgButtonChecked(dialog, chx2));
  s->strikeout = static_cast<int>(IsDlgButtonChecked(dialog, chx1));
  s->script = static_cast<BYTE>(SelectedData(dialog, cmb5, script));
  s->color = cf->rgbColors;
}

// The lists of a template may be owner-drawn: their texts are drawn here.
void DrawItem(DRAWITEMSTRUCT* dis) {
  if (dis->itemID == static_cast<UINT>(-1)) return;
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  int length = static_cast<int>(SendMessage(dis->hwndItem, CB_GETLBTEXTLEN, dis->itemID, 0));
  if (length <= 0) return;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(dis->hwndItem, CB_GETLBTEXT, dis->itemID, reinterpret_cast<LPARAM>(text.data()));
  SetBkMode(dis->hDC, TRANSPARENT);
  SetTextColor(dis->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT r = dis->rcItem;
  r.left += 2;
  DrawTextA(dis->hDC, text.c_str(), length, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

INT_PTR FontProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  FontState* s = StateOf(dialog);
  if (message == WM_INITDIALOG) {
    s = reinterpret_cast<FontState*>(lParam);
    States()[dialog] = s;
    Init(dialog, s);
    if ((s->cf->Flags & CF_ENABLEHOOK) && s->cf->lpfnHook)
      return static_cast<INT_PTR>(s->cf->lpfnHook(dialog, message, wParam, reinterpret_cast<LPARAM>(s->cf)));
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
    return TRUE;
  }
  if (!s) return FALSE;
  if ((s->cf->Flags & CF_ENABLEHOOK) && s->cf->lpfnHook && s->cf->lpfnHook(dialog, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (dis->CtlType != ODT_COMBOBOX) return FALSE;
      DrawItem(dis);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      UINT code = HIWORD(wParam);
      if (id == cmb1 && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
        FillScripts(dialog, s, static_cast<BYTE>(SelectedData(dialog, cmb5, s->script)));
        RedrawSample(dialog);
        return TRUE;
      }
      if ((id == cmb2 || id == cmb3 || id == cmb4 || id == cmb5) && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
        RedrawSample(dialog);
        return TRUE;
      }
      if ((id == chx1 || id == chx2) && code == BN_CLICKED) {
        RedrawSample(dialog);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      if (id != IDOK) return FALSE;
      LOGFONTA lf{};
      int tenths = 0;
      if (!CurrentFont(dialog, s, &lf, &tenths, true)) return TRUE;
      if (s->cf->lpLogFont) *s->cf->lpLogFont = lf;
      s->cf->iPointSize = tenths;
      s->cf->nFontType = static_cast<WORD>(0x2000 | (lf.lfWeight >= FW_SEMIBOLD ? 0x0100 : 0x0400) | (lf.lfItalic ? 0x0200 : 0));
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case WM_USER + 1: {  // the font the controls say now
      int tenths = 0;
      auto* out = reinterpret_cast<LOGFONTA*>(lParam);
      if (out && !CurrentFont(dialog, s, out, &tenths, false)) *out = s->initial;
      return TRUE;
    }
    case WM_NCDESTROY: States().erase(dialog); return FALSE;
    default: return FALSE;
  }
}

constexpr DWORD kV = WS_VISIBLE;
const DIALOG_RESOURCE_ITEM kDefaultItems[] = {
    {"Static", "&Font:", -1, kV, 0, 7, 7, 98, 9},
    {"ComboBox", "", cmb1, kV | CBS_SIMPLE | CBS_AUTOHSCROLL | CBS_SORT | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
     0, 7, 16, 98, 76},
    {"Static", "Font st&yle:", -1, kV, 0, 110, 7, 74, 9},
    {"ComboBox", "", cmb2, kV | CBS_SIMPLE | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, 110, 16, 74, 76},
    {"Static", "&Size:", -1, kV, 0, 189, 7, 36, 9},
    {"ComboBox", "", cmb3, kV | CBS_SIMPLE | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, 189, 16, 36, 76},
    {"Button", "Effects", -1, kV | BS_GROUPBOX, 0, 7, 97, 98, 46},
    {"Button", "Stri&keout", chx1, kV | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, 13, 110, 80, 10},
    {"Button", "&Underline", chx2, kV | BS_AUTOCHECKBOX, 0, 13, 123, 80, 10},
    {"Button", "Sample", -1, kV | BS_GROUPBOX, 0, 110, 97, 115, 43},
    {"Static", "", stc5, kV | SS_SUNKEN, 0, 118, 111, 100, 23},
    {"Static", "Sc&ript:", -1, kV, 0, 110, 147, 115, 9},
    {"ComboBox", "", cmb5, kV | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 0, 110, 157, 115, 30},
    {"Button", "OK", IDOK, kV | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 231, 16, 45, 14},
    {"Button", "Cancel", IDCANCEL, kV | WS_TABSTOP, 0, 231, 32, 45, 14},
};
const DIALOG_RESOURCE kDefaultTemplate{DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                       0, 0, 0, 283, 180, "Font", "MS Shell Dlg", 8, kDefaultItems,
                                       static_cast<int>(std::size(kDefaultItems))};

}  // namespace

}  // namespace ui

using namespace ui;

BOOL ChooseFont(LPCHOOSEFONT cf) {
  SetCommonDialogError(0);
  if (!cf || cf->lStructSize < sizeof(CHOOSEFONTA)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
    SetCommonDialogError(CFERR_MAXLESSTHANMIN);
    return FALSE;
  }
  const DIALOG_RESOURCE* resource = &kDefaultTemplate;
  UINT id = 0;
  if (cf->Flags & CF_ENABLETEMPLATE) {
    resource = AfxFindDialog(cf->lpTemplateName);
    if (!resource) {
      SetCommonDialogError(CDERR_FINDRESFAILURE);
      return FALSE;
    }
    if (IS_INTRESOURCE(cf->lpTemplateName)) id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(cf->lpTemplateName));
  }
  FontState state;
  state.cf = cf;
  INT_PTR result = RunModalDialog(cf->hInstance, resource, cf->hwndOwner, FontProc, reinterpret_cast<LPARAM>(&state), "font", id);
  for (auto it = States().begin(); it != States().end();)
    it = it->second == &state ? States().erase(it) : std::next(it);
  if (result < 0) SetCommonDialogError(CDERR_DIALOGFAILURE);
  return result == IDOK ? TRUE : FALSE;
}

