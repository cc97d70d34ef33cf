// The dialog manager: templates, dialog windows and their controls, the dialogs' keyboard
// interface, modal dialog boxes and the dialog-item helpers.

#include "platform/win/Dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Resource.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/ControlBase.h"
#include "platform/win/DialogInternal.h"
#include "platform/win/Input.h"
#include "platform/win/MessageBox.h"
#include "platform/win/UiState.h"

namespace ui {

namespace {

// ---- templates ----------------------------------------------------------------------------

struct StoredDialog {
  DIALOG_RESOURCE resource{};
  std::deque<std::string> strings;  // stable storage of every text
  std::vector<DIALOG_RESOURCE_ITEM> items;
  const char* Keep(const char* text) {
    if (!text) return nullptr;
    strings.emplace_back(text);
    return strings.back().c_str();
  }
};

std::map<std::pair<LANGID, UINT>, std::unique_ptr<StoredDialog>>& Templates() {
  static auto* templates = new std::map<std::pair<LANGID, UINT>, std::unique_ptr<StoredDialog>>;
  return *templates;
}

bool TemplateIdOf(LPCTSTR name, UINT* id) {
  if (!name) return false;
  if (IS_INTRESOURCE(name)) {
    *id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    return true;
  }
  if (name[0] == '#' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    *id = static_cast<UINT>(std::strtoul(name + 1, nullptr, 10));
    return true;
  }
  return false;
}

// ---- the state of a dialog window ---------------------------------------------------------

struct DialogState : WindowExtra {
  LONG_PTR msgResult = 0;
  LONG_PTR dlgProc = 0;
  LONG_PTR user = 0;
  HFONT font = nullptr;
  bool ownFont = false;
  SIZE base{6, 13};
  INT_PTR result = 0;
  bool ended = false;
  bool modal = false;
  UINT defId = 0;
  HWND lastFocus = nullptr;
  UINT templateId = 0;
  ~DialogState() override {
    if (ownFont && font) DeleteObject(font);
  }
  LONG_PTR* Word(int index) override {
    switch (index) {
      case DWLP_MSGRESULT: return &msgResult;
      case DWLP_DLGPROC: return &dlgProc;
      case DWLP_USER: return &user;
      default: return nullptr;
    }
  }
};

DialogState* StateOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? dynamic_cast<DialogState*>(w->extra.get()) : nullptr;
}

// What the next dialog window made takes at WM_NCCREATE.
struct PendingDialog {
  HFONT font = nullptr;
  bool ownFont = false;
  SIZE base{6, 13};
  UINT templateId = 0;
};
PendingDialog* g_pending = nullptr;

LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Window* w = Find(hwnd);
    if (w && !w->extra) {
      auto state = std::make_unique<DialogState>();
      if (g_pending) {
        state->font = g_pending->font;
        state->ownFont = g_pending->ownFont;
        state->base = g_pending->base;
        state->templateId = g_pending->templateId;
        g_pending->ownFont = false;  // the dialog owns it now
        g_pending = nullptr;
      } else {
        state->font = DefaultDialogFont();
        state->base = GetFontDialogBaseUnits(state->font);
      }
      w->extra = std::move(state);
    }
  }
  return DefDlgProc(hwnd, message, wParam, lParam);
}

// The dialog's direct child (or a control of a child dialog) that holds `hwnd`.
HWND ControlWithin(HWND dialog, HWND hwnd) {
  for (HWND h = hwnd; h && h != dialog; h = GetParent(h)) {
    HWND parent = GetParent(h);
    if (parent == dialog) return h;
    if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) return nullptr;
    // A control of a child dialog stands for itself in the tab order.
    if (parent && (GetWindowLong(parent, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && IsChild(dialog, parent)) return h;
  }
  return nullptr;
}

// The controls of the dialog in tab order: its children in z-order, the controls of child
// dialogs (WS_EX_CONTROLPARENT) in their place.
void CollectControls(HWND parent, std::vector<HWND>* out) {
  Window* w = Find(parent);
  if (!w) return;
  for (HWND child : w->children) {
    Window* c = Find(child);
    if (!c) continue;
    if ((c->exStyle & WS_EX_CONTROLPARENT) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
      CollectControls(child, out);
    else
      out->push_back(child);
  }
}

// A control that can take the focus: visible and enabled itself (and its child dialog),
// whether or not the dialog shows yet.
bool Usable(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetParent(h)) {
    DWORD style = StyleOf(h);
    if (!(style & WS_CHILD)) return true;
    if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) return false;
    if (h != hwnd && !(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) return true;
  }
  return true;
}

UINT DlgCode(HWND hwnd, const MSG* msg) {
  return static_cast<UINT>(SendMessage(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

bool IsPushButton(HWND hwnd) {
  if (!IsClass(hwnd, WC_BUTTON)) return false;
  DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// The push button that looks like the default one follows the focus.
void ShowDefaultButton(HWND dialog, HWND focused) {
  DialogState* d = StateOf(dialog);
  if (!d) return;
  HWND def = d->defId ? GetDlgItem(dialog, static_cast<int>(d->defId)) : nullptr;
  HWND now = focused && IsPushButton(focused) ? focused : def;
  std::vector<HWND> controls;
  CollectControls(dialog, &controls);
  for (HWND c : controls) {
    if (!IsPushButton(c)) continue;
    DWORD type = StyleOf(c) & BS_TYPEMASK;
    DWORD want = c == now ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (type != want) SendMessage(c, BM_SETSTYLE, want, TRUE);
  }
}

void SaveFocus(HWND dialog) {
  DialogState* d = StateOf(dialog);
  HWND focus = GetFocus();
  if (d && focus && IsChild(dialog, focus)) d->lastFocus = focus;
}

HBRUSH DialogBrush(HWND dialog, HDC dc) {
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessage(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
  return brush ? brush : GetSysColorBrush(COLOR_3DFACE);
}

bool ReturnsValueDirectly(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
         message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON ||
         message == WM_INITDIALOG;
}

}  // namespace

void RegisterDialogClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DialogClassProc;
  wc.lpszClassName = WC_DIALOG;
  RegisterClass(&wc);
}

UINT DialogDefaultId(HWND dialog) {
  DialogState* d = StateOf(dialog);
  return d ? d->defId : 0;
}

UINT DialogTemplateId(HWND dialog) {
  DialogState* d = StateOf(dialog);
  return d ? d->templateId : 0;
}

bool DialogEnded(HWND dialog) {
  DialogState* d = StateOf(dialog);
  return !d || d->ended;
}

INT_PTR DialogResult(HWND dialog) {
  DialogState* d = StateOf(dialog);
  return d ? d->result : 0;
}

void SetDialogModal(HWND dialog, bool modal) {
  if (DialogState* d = StateOf(dialog)) {
    d->modal = modal;
    d->ended = false;
  }
}

void SetDialogFocus(HWND dialog, HWND control) {
  if (!control) return;
  SetFocus(control);
  if (GetFocus() != control) return;
  if (DlgCode(control, nullptr) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
  ShowDefaultButton(dialog, control);
  SaveFocus(dialog);
}

void PressDialogButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && IsClass(button, WC_BUTTON) && IsWindowEnabled(button)) {
    SendMessage(button, BM_CLICK, 0, 0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool AnswerModalRequest(const PlatformModalRequest& request, const std::function<bool()>& stillOpen,
                        const std::function<void(INT_PTR)>& press) {
  if (PlatformHasScreen() || !PlatformHasModalResponder()) return false;
  for (int round = 0; stillOpen(); ++round) {
    if (round >= 100) Stall("a modal dialog stays open whatever its responder answers");
    INT_PTR answer = PlatformAnswerModal(request);
    if (answer == PLATFORM_RUN_MODAL_LOOP) return false;
    press(answer);
  }
  return true;
}

INT_PTR RunDialogLoop(HWND dialog) {
  while (IsWindow(dialog) && !DialogEnded(dialog)) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (HWND owner = GetWindow(dialog, GW_OWNER)) SendMessage(owner, WM_ENTERIDLE, 0, reinterpret_cast<LPARAM>(dialog));
    }
    if (!IsWindow(dialog) || DialogEnded(dialog)) break;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return DialogResult(dialog);
}

}  // namespace ui

using namespace ui;

// ---------------------------------------------------------------------------------------
// Templates

void AfxRegisterDialog(LANGID language, UINT id, const DIALOG_RESOURCE& resource) {
  auto stored = std::make_unique<StoredDialog>();
  stored->resource = resource;
  stored->resource.caption = stored->Keep(resource.caption);
  stored->resource.fontFace = stored->Keep(resource.fontFace);
  stored->resource.menu = stored->Keep(resource.menu);
  stored->resource.className = stored->Keep(resource.className);
  int count = std::max(0, resource.itemCount);
  for (int i = 0; i < count && resource.items; ++i) {
    DIALOG_RESOURCE_ITEM item = resource.items[i];
    item.className = stored->Keep(item.className ? item.className : WC_STATIC);
    item.text = stored->Keep(item.text);
    stored->items.push_back(item);
  }
  stored->resource.items = stored->items.data();
  stored->resource.itemCount = static_cast<int>(stored->items.size());
  Templates()[{language, id}] = std::move(stored);
}

const DIALOG_RESOURCE* AfxFindDialog(LPCTSTR name) {
  UINT id = 0;
  if (!TemplateIdOf(name, &id)) return nullptr;
  auto& t = Templates();
  auto it = t.find({AfxGetUILanguage(), id});
  if (it == t.end()) it = t.find({LANG_ENGLISH_US, id});
  return it == t.end() ? nullptr : &it->second->resource;
}

// ---------------------------------------------------------------------------------------
// Dialog units

SIZE GetFontDialogBaseUnits(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : static_cast<HGDIOBJ>(DefaultDialogFont()));
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  GetTextExtentPoint32A(dc, letters, 52, &extent);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  SIZE base{(extent.cx / 26 + 1) / 2, tm.tmHeight};
  if (base.cx <= 0) base.cx = 1;
  if (base.cy <= 0) base.cy = 1;
  return base;
}

LONG GetDialogBaseUnits() {
  static SIZE base = GetFontDialogBaseUnits(DefaultDialogFont());
  return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  if (!rect) return FALSE;
  DialogState* d = StateOf(dialog);
  SIZE base = d ? d->base : GetFontDialogBaseUnits(DefaultDialogFont());
  rect->left = MulDiv(rect->left, base.cx, 4);
  rect->right = MulDiv(rect->right, base.cx, 4);
  rect->top = MulDiv(rect->top, base.cy, 8);
  rect->bottom = MulDiv(rect->bottom, base.cy, 8);
  return d ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------
// Dialog windows

namespace ui {

UINT TemplateIdOf(const DIALOG_RESOURCE* res) {
  for (auto& [key, stored] : Templates())
    if (&stored->resource == res) return key.second;
  return 0;
}

HWND CreateDialogWindow(HINSTANCE instance, const DIALOG_RESOURCE* res, HWND parent, DLGPROC proc, LPARAM param,
                        bool show, LPVOID createParam) {
  if (!res) return nullptr;
  GetDesktopWindow();  // the window classes exist from here on
  DWORD style = res->style;
  DWORD exStyle = res->exStyle;
  if (style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (!(style & WS_CHILD) && parent) parent = GetAncestor(parent, GA_ROOT);

  PendingDialog pending;
  pending.templateId = TemplateIdOf(res);
  if ((style & DS_SETFONT) && res->fontFace && *res->fontFace) {
    int points = res->pointSize ? res->pointSize : 8;
    pending.font = CreateFontA(-MulDiv(points, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                               res->fontFace);
    pending.ownFont = pending.font != nullptr;
  }
  if (!pending.font) pending.font = DefaultDialogFont();
  pending.base = GetFontDialogBaseUnits(pending.font);

  auto map = [&](int x, int y, int cx, int cy) {
    return CRect(MulDiv(x, pending.base.cx, 4), MulDiv(y, pending.base.cy, 8), MulDiv(x + cx, pending.base.cx, 4),
                 MulDiv(y + cy, pending.base.cy, 8));
  };
  CRect client = map(res->x, res->y, res->cx, res->cy);
  CRect frame(0, 0, client.Width(), client.Height());
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  CRect place(client.left + frame.left, client.top + frame.top, client.left + frame.right, client.top + frame.bottom);
  if (!(style & WS_CHILD)) {
    CRect area;
    if (parent && !(style & DS_ABSALIGN)) {
      POINT origin{0, 0};
      ClientToScreen(parent, &origin);
      place.OffsetRect(origin.x, origin.y);
      GetWindowRect(parent, &area);
    } else {
      GetWindowRect(GetDesktopWindow(), &area);
    }
    if (style & DS_CENTER) {
      place.OffsetRect(area.left + (area.Width() - place.Width()) / 2 - place.left,
                       area.top + (area.Height() - place.Height()) / 2 - place.top);
    }
  }

  const char* className = res->className && *res->className ? res->className : WC_DIALOG;
  g_pending = &pending;
  HWND dialog = CreateWindowEx(exStyle, className, res->caption ? res->caption : "", style & ~WS_VISIBLE, place.left,
                               place.top, place.Width(), place.Height(), parent, nullptr, instance, createParam);
  if (g_pending == &pending) g_pending = nullptr;
  if (pending.ownFont) DeleteObject(pending.font);  // not taken by a dialog
  if (!dialog) return nullptr;
  DialogState* d = StateOf(dialog);
  if (!d) {
    DestroyWindow(dialog);
    return nullptr;
  }
  d->dlgProc = reinterpret_cast<LONG_PTR>(proc);
  HFONT font = d->font;
  SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (int i = 0; i < res->itemCount; ++i) {
    const DIALOG_RESOURCE_ITEM& item = res->items[i];
    CRect r = map(item.x, item.y, item.cx, item.cy);
    HWND control = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className, item.text ? item.text : "",
                                  (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.Width(), r.Height(), dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
    if (!IsWindow(dialog)) return nullptr;
    if (!control) {
      if (res->style & DS_NOFAILCREATE) continue;
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if ((d = StateOf(dialog)) && !d->defId && IsClass(control, WC_BUTTON) && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      d->defId = static_cast<UINT>(item.id);
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  if (setFocus) {
    first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (first) SetDialogFocus(dialog, first);
  }
  if (show && (style & WS_VISIBLE) && IsWindow(dialog) && !IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

}  // namespace ui

HWND CreateDialogIndirectParam(HINSTANCE instance, const DIALOG_RESOURCE* res, HWND parent, DLGPROC proc, LPARAM param) {
  return CreateDialogWindow(instance, res, parent, proc, param, true);
}

HWND CreateDialogParam(HINSTANCE instance, LPCTSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  return CreateDialogIndirectParam(instance, AfxFindDialog(name), parent, proc, param);
}

INT_PTR ui::RunModalDialog(HINSTANCE instance, const DIALOG_RESOURCE* res, HWND parent, DLGPROC proc, LPARAM param,
                           const char* kind, UINT id) {
  if (!res) return -1;
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  bool reenable = owner && IsWindowEnabled(owner);
  HWND dialog = CreateDialogWindow(instance, res, owner, proc, param, false);
  if (!dialog) return -1;
  SetDialogModal(dialog, true);
  if (reenable) EnableWindow(owner, FALSE);
  if (!DialogEnded(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  PlatformModalRequest request{kind, id, dialog, nullptr};
  if (!AnswerModalRequest(request, [&] { return IsWindow(dialog) && !DialogEnded(dialog); },
                          [&](INT_PTR button) { PressDialogButton(dialog, static_cast<int>(button)); }))
    RunDialogLoop(dialog);
  INT_PTR result = DialogResult(dialog);
  if (reenable && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DIALOG_RESOURCE* res, HWND parent, DLGPROC proc, LPARAM param) {
  return RunModalDialog(instance, res, parent, proc, param, "dialog", TemplateIdOf(res));
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCTSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  return DialogBoxIndirectParam(instance, AfxFindDialog(name), parent, proc, param);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* d = StateOf(dialog);
  if (!d) return FALSE;
  d->result = result;
  d->ended = true;
  if (d->modal) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    // The owner comes back before the dialog hides, so that it takes the activation.
    if (owner && !IsWindowEnabled(owner)) EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
  }
  PostMessage(nullptr, WM_NULL, 0, 0);  // wakes a loop waiting for a message
  return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* d = StateOf(dialog);
  if (d && d->dlgProc) {
    d->msgResult = 0;
    auto proc = reinterpret_cast<DLGPROC>(d->dlgProc);
    INT_PTR handled = proc(dialog, message, wParam, lParam);
    d = StateOf(dialog);
    if (handled) return ReturnsValueDirectly(message) ? handled : (d ? d->msgResult : 0);
    if (!d) return 0;
  }
  switch (message) {
    case WM_ERASEBKGND: {
      auto dc = reinterpret_cast<HDC>(wParam);
      RECT r{};
      GetClientRect(dialog, &r);
      FillRect(dc, &r, DialogBrush(dialog, dc));
      return TRUE;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID:
      return d && d->defId ? MAKELRESULT(static_cast<WORD>(d->defId), DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (d) {
        d->defId = static_cast<UINT>(wParam);
        ShowDefaultButton(dialog, GetFocus());
      }
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target;
      if (LOWORD(lParam))
        target = reinterpret_cast<HWND>(wParam);
      else
        target = GetNextDlgTabItem(dialog, ControlWithin(dialog, GetFocus()), wParam != 0);
      SetDialogFocus(dialog, target);
      return 0;
    }
    case WM_SETFOCUS: {
      HWND target = d && IsWindow(d->lastFocus) && IsChild(dialog, d->lastFocus) && Usable(d->lastFocus)
                        ? d->lastFocus
                        : GetNextDlgTabItem(dialog, nullptr, FALSE);
      if (target) SetDialogFocus(dialog, target);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        SaveFocus(dialog);
      } else if (!(GetFocus() && IsChild(dialog, GetFocus()))) {
        HWND target = d && IsWindow(d->lastFocus) && IsChild(dialog, d->lastFocus) && Usable(d->lastFocus)
                          ? d->lastFocus
                          : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target) SetDialogFocus(dialog, target);
        else SetFocus(dialog);
      }
      return 0;
    case WM_SETFONT:
      if (d) d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d ? d->font : nullptr);
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return 0;
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------------------
// The keyboard interface

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls;
  CollectControls(dialog, &controls);
  std::vector<HWND> stops;
  for (HWND c : controls)
    if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) stops.push_back(c);
  if (stops.empty()) return control;
  if (!control) return previous ? stops.back() : stops.front();
  auto at = std::find(controls.begin(), controls.end(), control);
  if (at == controls.end()) return previous ? stops.back() : stops.front();
  size_t n = controls.size(), i = static_cast<size_t>(at - controls.begin());
  for (size_t step = 1; step <= n; ++step) {
    HWND c = controls[previous ? (i + n - step) % n : (i + step) % n];
    if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) return c;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls;
  CollectControls(dialog, &controls);
  auto at = std::find(controls.begin(), controls.end(), control);
  if (at == controls.end()) return control;
  // The group runs from the last WS_GROUP control at or before this one to the next one.
  size_t i = static_cast<size_t>(at - controls.begin());
  size_t first = i;
  while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
  size_t last = i + 1;
  while (last < controls.size() && !(StyleOf(controls[last]) & WS_GROUP)) ++last;
  size_t n = last - first;
  for (size_t step = 1; step < n; ++step) {
    size_t k = first + (previous ? (i - first + n - step) % n : (i - first + step) % n);
    if (Usable(controls[k])) return controls[k];
  }
  return control;
}

namespace {

// The control whose mnemonic is `ch`, searching after `from` and wrapping.
HWND FindMnemonic(HWND dialog, HWND from, char16_t ch) {
  std::vector<HWND> controls;
  CollectControls(dialog, &controls);
  if (controls.empty()) return nullptr;
  size_t n = controls.size();
  auto at = std::find(controls.begin(), controls.end(), from);
  size_t start = at == controls.end() ? n - 1 : static_cast<size_t>(at - controls.begin());
  for (size_t step = 1; step <= n; ++step) {
    HWND c = controls[(start + step) % n];
    if (!(StyleOf(c) & WS_VISIBLE)) continue;
    UINT code = DlgCode(c, nullptr);
    if (!(code & (DLGC_STATIC | DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON))) continue;
    if ((code & DLGC_STATIC) && (StyleOf(c) & SS_NOPREFIX)) continue;
    CString text;
    int length = GetWindowTextLength(c);
    if (length <= 0) continue;
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(c, buffer.data(), length + 1);
    if (MnemonicOf(CString(buffer.c_str())) == ch) return c;
  }
  return nullptr;
}

bool DoMnemonic(HWND dialog, HWND current, char16_t ch) {
  HWND target = FindMnemonic(dialog, current, ch);
  if (!target) return false;
  UINT code = DlgCode(target, nullptr);
  if (code & DLGC_STATIC) {
    // A label gives the focus to the control after it.
    std::vector<HWND> controls;
    CollectControls(dialog, &controls);
    auto at = std::find(controls.begin(), controls.end(), target);
    for (++at; at != controls.end(); ++at) {
      if (Usable(*at) && !(DlgCode(*at, nullptr) & DLGC_STATIC)) {
        SetDialogFocus(dialog, *at);
        break;
      }
    }
    return true;
  }
  if (!IsWindowEnabled(target)) return true;
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    SendMessage(target, BM_CLICK, 0, 0);
    return true;
  }
  SetDialogFocus(dialog, target);
  SendMessage(target, BM_CLICK, 0, 0);
  return true;
}

}  // namespace

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
  if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  HWND current = ControlWithin(dialog, msg->hwnd);
  HWND target = msg->hwnd;
  switch (msg->message) {
    case WM_KEYDOWN: {
      UINT code = DlgCode(target, msg);
      if (code & DLGC_WANTMESSAGE) break;
      UINT vk = static_cast<UINT>(msg->wParam);
      switch (vk) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) break;
          bool back = GetKeyState(VK_SHIFT) < 0;
          HWND next = GetNextDlgTabItem(dialog, current, back);
          // Tab into a group of radio buttons reaches its checked one.
          if (next && (DlgCode(next, nullptr) & DLGC_RADIOBUTTON) && !SendMessage(next, BM_GETCHECK, 0, 0)) {
            for (HWND other = GetNextDlgGroupItem(dialog, next, FALSE); other && other != next;
                 other = GetNextDlgGroupItem(dialog, other, FALSE)) {
              if ((DlgCode(other, nullptr) & DLGC_RADIOBUTTON) && SendMessage(other, BM_GETCHECK, 0, 0)) {
                next = other;
                break;
              }
            }
          }
          if (next) SetDialogFocus(dialog, next);
          return TRUE;
        }
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          HWND next = GetNextDlgGroupItem(dialog, current, vk == VK_LEFT || vk == VK_UP);
          if (next && next != current) {
            SetDialogFocus(dialog, next);
            UINT nextCode = DlgCode(next, nullptr);
            DWORD type = StyleOf(next) & BS_TYPEMASK;
            if ((nextCode & DLGC_RADIOBUTTON) && type == BS_AUTORADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          HWND button = nullptr;
          int id;
          if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && current) {
            button = current;
            id = GetDlgCtrlID(current);
          } else {
            LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
            id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            button = GetDlgItem(dialog, id);
          }
          if (button && !IsWindowEnabled(button)) {
            MessageBeep(0);
            return TRUE;
          }
          SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
          return TRUE;
        }
        case VK_ESCAPE: {
          HWND button = GetDlgItem(dialog, IDCANCEL);
          if (button && !IsWindowEnabled(button)) {
            MessageBeep(0);
            return TRUE;
          }
          SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
          return TRUE;
        }
        default: break;
      }
      break;
    }
    case WM_CHAR: {
      UINT code = DlgCode(target, msg);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      auto ch = static_cast<char16_t>(std::tolower(static_cast<unsigned char>(msg->wParam)));
      if (ch > ' ' && DoMnemonic(dialog, current, ch)) return TRUE;
      break;
    }
    case WM_SYSCHAR: {
      auto ch = static_cast<char16_t>(std::tolower(static_cast<unsigned char>(msg->wParam)));
      if (DoMnemonic(dialog, current, ch)) return TRUE;
      break;
    }
    default: break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

// ---------------------------------------------------------------------------------------
// Dialog items

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPTSTR buffer, int maxCount) {
  if (buffer && maxCount > 0) buffer[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(GetWindowText(item, buffer, maxCount)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  CString text;
  if (isSigned)
    text.Format("%d", static_cast<int>(value));
  else
    text.Format("%u", value);
  return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char buffer[64];
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  const char* p = buffer;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  unsigned long long value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    value = value * 10 + static_cast<unsigned>(*p++ - '0');
    if (value > 0xFFFFFFFFull) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  return SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0) == 0 && GetDlgItem(dialog, id);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id) SendDlgItemMessage(dialog, id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}
