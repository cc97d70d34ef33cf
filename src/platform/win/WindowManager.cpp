// The window table: creation and destruction, geometry, z-order, visibility, invalidation,
// scrolling, focus, activation and capture.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cctype>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiPlatform.h"
#include "platform/win/ControlBase.h"
#include "platform/win/Menu.h"
#include "platform/win/Metrics.h"
#include "platform/win/ScrollBarDraw.h"
#include "platform/win/UiState.h"
#include "platform/win/WindowDC.h"
#include "platform/win/WndHooks.h"

namespace ui {

using namespace metrics;

State& S() {
  static State* state = new State;  // lives to the end: windows may still be destroyed at exit
  return *state;
}

Window* Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& windows = S().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

namespace {
WndHooks* g_hooks = nullptr;
}  // namespace

void InstallWndHooks(WndHooks* hooks) { g_hooks = hooks; }
WndHooks* Hooks() { return g_hooks; }

HWND NewHandle() {
  State& s = S();
  s.nextHandle += 2;
  return reinterpret_cast<HWND>(s.nextHandle);
}

namespace {

std::string Lower(const char* text) {
  std::string r = text ? text : "";
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

CRect ScreenRect() {
  if (S().screen && qGuiApp) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect g = screen->geometry();
      return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    }
  }
  return CRect(0, 0, kScreenWidth, kScreenHeight);
}

bool IsTopLevel(const Window* w) { return !(w->style & WS_CHILD); }

CRect ClientBounds(const Window* w) { return CRect(0, 0, w->client.Width(), w->client.Height()); }

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

void Remove(std::vector<HWND>& list, HWND h) { list.erase(std::remove(list.begin(), list.end(), h), list.end()); }

std::vector<HWND>& SiblingList(Window* w) {
  if (Window* p = Find(w->parent)) return p->children;
  return S().topLevels;
}

bool InSubtree(HWND root, HWND h) {
  for (Window* w = Find(h); w; w = Find(w->parent))
    if (w->hwnd == root) return true;
  return false;
}

void EnsureDesktop() {
  State& s = S();
  if (s.desktop && Find(s.desktop)) return;
  auto w = std::make_unique<Window>();
  w->hwnd = NewHandle();
  w->style = WS_VISIBLE | WS_CLIPCHILDREN;
  w->rect = ScreenRect();
  w->client = CRect(0, 0, w->rect.Width(), w->rect.Height());
  s.desktop = w->hwnd;
  s.windows[w->hwnd] = std::move(w);
  if (!s.classes.count("scrollbar")) RegisterScrollBarClass();
  RegisterControlClasses();
}

}  // namespace

CRect NonClientInsets(DWORD style, DWORD exStyle, bool topLevel) {
  if (topLevel && (style & WS_CAPTION) == WS_CAPTION) return CRect();
  int b = 0;
  if (style & WS_THICKFRAME)
    b = kSizeFrame;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    b = kFixedFrame;
  else if (style & WS_BORDER)
    b = kBorder;
  CRect r(b, b, b, b);
  if ((style & WS_CAPTION) == WS_CAPTION) r.top += (exStyle & WS_EX_TOOLWINDOW) ? kToolCaption : kCaption;
  int edge = (exStyle & WS_EX_CLIENTEDGE) ? kClientEdge : (exStyle & WS_EX_STATICEDGE) ? kStaticEdge : 0;
  r.left += edge;
  r.top += edge;
  r.right += edge;
  r.bottom += edge;
  return r;
}

CPoint WindowOrigin(const Window* w) {
  CPoint p(w->rect.left, w->rect.top);
  if (const Window* parent = Find(w->parent)) p += ClientOrigin(parent);
  return p;
}

CPoint ClientOrigin(const Window* w) {
  CPoint p = WindowOrigin(w);
  p.Offset(w->client.left, w->client.top);
  return p;
}

bool IsVisibleChain(const Window* w) {
  for (; w; w = Find(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

bool IsEnabledChain(const Window* w) {
  for (; w; w = Find(w->parent))
    if (w->style & WS_DISABLED) return false;
  return true;
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent) w = Find(w->parent);
  return w ? w->hwnd : nullptr;
}

void NoteWork() {
  S().emptyPolls = 0;
}

void UncoverParent(Window* child, const CRect& was) {
  Window* parent = Find(child->parent);
  if (!parent) return;
  QRegion uncovered(ToQRect(was));
  if (child->style & WS_VISIBLE) uncovered -= QRegion(ToQRect(child->rect));
  Invalidate(parent, uncovered, true, true);
}

void ResizeImage(Window* w) {
  QSize size(std::max(0, w->client.Width()), std::max(0, w->client.Height()));
  if (w->image->size() == size) return;
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  if (!w->image->isNull() && !image.isNull()) {
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, w->image);
  }
  w->image = std::move(image);
  *w->update &= QRegion(0, 0, size.width(), size.height());
  MarkPresenterDirty(w);
}

void RecalcClient(Window* w, bool sendNcCalc) {
  CRect client;
  if (sendNcCalc) {
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = w->rect;
    HWND hwnd = w->hwnd;
    CallProc(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params));
    w = Find(hwnd);
    if (!w) return;
    client = CRect(params.rgrc[0]);
    client.OffsetRect(-w->rect.left, -w->rect.top);
    CRect insets = NonClientInsets(w->style, w->exStyle, IsTopLevel(w));
    CRect standard(insets.left, insets.top, w->rect.Width() - insets.right, w->rect.Height() - insets.bottom);
    if (w->style & WS_VSCROLL) standard.right -= kScrollBar;
    if (w->style & WS_HSCROLL) standard.bottom -= kScrollBar;
    // Only a child can keep a strip of its own: frames that drop their caption answer too.
    w->ownFrame = (w->style & WS_CHILD) && client != standard && client.left >= standard.left &&
                  client.top >= standard.top && client.right <= standard.right && client.bottom <= standard.bottom;
  } else {
    CRect insets = NonClientInsets(w->style, w->exStyle, IsTopLevel(w));
    client = CRect(insets.left, insets.top, w->rect.Width() - insets.right, w->rect.Height() - insets.bottom);
    if (w->style & WS_VSCROLL) client.right -= kScrollBar;
    if (w->style & WS_HSCROLL) client.bottom -= kScrollBar;
  }
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  w->client = client;
  ResizeImage(w);
}

QRegion ToRegion(LPCRECT rect, const Window* w) {
  if (!rect) return QRegion(ToQRect(ClientBounds(w)));
  CRect r(rect);
  r.NormalizeRect();
  return QRegion(ToQRect(r));
}

void Invalidate(Window* w, const QRegion& region, bool erase, bool children) {
  if (!w->redraw) return;
  QRegion part = region & QRegion(ToQRect(ClientBounds(w)));
  if (!part.isEmpty()) {
    *w->update |= part;
    if (erase) w->erase = true;
    NoteWork();
  }
  if (!children) return;
  for (HWND ch : w->children) {
    Window* c = Find(ch);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    QRegion inChild = region.translated(-(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
    Invalidate(c, inChild, erase, !(c->style & WS_CLIPCHILDREN));
  }
}

void Validate(Window* w, const QRegion& region, bool children) {
  *w->update -= region;
  if (w->update->isEmpty()) {
    w->erase = false;
    w->internalPaint = false;
  }
  if (!children) return;
  for (HWND ch : w->children) {
    Window* c = Find(ch);
    if (!c) continue;
    Validate(c, region.translated(-(c->rect.left + c->client.left), -(c->rect.top + c->client.top)), true);
  }
}

void ResetState() {
  State& s = S();
  // Destroy every window the program left behind, owners last.
  for (int guard = 0; guard < 1000 && !s.topLevels.empty(); ++guard) {
    HWND front = s.topLevels.front();
    if (!::DestroyWindow(front)) Remove(s.topLevels, front);
  }
  s.posted.clear();
  s.input.clear();
  s.quitPosted = false;
  s.quitCode = 0;
  s.timers.clear();
  s.keys = {};
  s.asyncKeys = {};
  s.cursor = s.asyncCursor = POINT{0, 0};
  s.msgTime = 0;
  s.msgPos = POINT{0, 0};
  s.capture = s.focus = s.active = nullptr;
  s.appActive = true;
  s.trackLeave = nullptr;
  s.clickHwnd = nullptr;
  s.clickMessage = 0;
  s.lastKeyText.clear();
  s.emptyPolls = 0;
  s.busyPolls = 0;
  s.sends.clear();
  if (WndHooks* hooks = Hooks()) hooks->Reset();
}

}  // namespace ui

using namespace ui;
using namespace ui::metrics;

// ---------------------------------------------------------------------------------------
// Classes

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) return 0;
  std::string key = ui::Lower(wc->lpszClassName);
  auto& classes = S().classes;
  if (classes.count(key)) return 0;
  auto cls = std::make_unique<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc ? wc->lpfnWndProc : DefWindowProc;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  cls->icon = wc->hIcon;
  classes[key] = std::move(cls);
  return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL GetClassInfo(HINSTANCE, LPCTSTR className, WNDCLASS* wc) {
  if (!className || IS_INTRESOURCE(className)) return FALSE;
  auto& classes = S().classes;
  auto it = classes.find(ui::Lower(className));
  if (it == classes.end()) return FALSE;
  if (wc) {
    *wc = WNDCLASS{};
    wc->style = it->second->style;
    wc->lpfnWndProc = it->second->proc;
    wc->hCursor = it->second->cursor;
    wc->hbrBackground = it->second->background;
    wc->hIcon = it->second->icon;
    wc->lpszClassName = it->second->name.c_str();
  }
  return TRUE;
}

int GetClassName(HWND hwnd, LPTSTR buffer, int maxCount) {
  Window* w = Find(hwnd);
  if (!w || !w->cls || !buffer || maxCount <= 0) return 0;
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), maxCount - 1);
  std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

DWORD GetClassLongPtr(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w || !w->cls) return 0;
  return index == GCL_STYLE ? w->cls->style : 0;
}

// ---------------------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  State& s = S();
  ui::EnsureDesktop();
  if (!className || IS_INTRESOURCE(className)) return nullptr;
  auto cit = s.classes.find(ui::Lower(className));
  if (cit == s.classes.end()) return nullptr;
  if (parent == s.desktop) parent = nullptr;
  Window* parentWindow = Find(parent);
  if ((style & WS_CHILD) && !parentWindow) return nullptr;
  if (parent && !parentWindow) return nullptr;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->hwnd = NewHandle();
  w->cls = cit->second.get();
  w->proc = w->cls->proc;
  w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  w->exStyle = exStyle;
  if (!(style & WS_CHILD)) w->style |= WS_CLIPSIBLINGS;
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = reinterpret_cast<UINT_PTR>(menuOrId);
  } else {
    w->owner = parent ? TopLevelOf(parent) : nullptr;
    w->menu = menuOrId;
  }
  w->text = windowName ? CString(windowName) : CString();
  if (x == CW_USEDEFAULT) {
    static int cascade = 0;
    x = y = 40 + 24 * (cascade++ % 8);
  }
  if (width == CW_USEDEFAULT) {
    CRect screen = ui::ScreenRect();
    width = screen.Width() * 2 / 3;
    height = screen.Height() * 2 / 3;
  }
  w->rect = CRect(x, y, x + std::max(0, width), y + std::max(0, height));
  w->normalRect = w->rect;
  w->creating = true;
  HWND hwnd = w->hwnd;
  s.windows[hwnd] = std::move(owned);
  // An owned pop-up is a top-level window: only children join their parent's list.
  if (parentWindow && (style & WS_CHILD))
    parentWindow->children.push_back(hwnd);  // later children lie below earlier ones
  else
    s.topLevels.insert(s.topLevels.begin(), hwnd);
  if (WndHooks* hooks = Hooks()) hooks->WindowCreated(hwnd);

  CREATESTRUCT cs =
      MakeCreateStruct(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId, instance, param);

  if (!(style & WS_CHILD) || (style & WS_THICKFRAME)) {
    MINMAXINFO mmi{};
    CRect screen = ui::ScreenRect();
    mmi.ptMaxSize = POINT{screen.Width(), screen.Height()};
    mmi.ptMaxPosition = POINT{screen.left, screen.top};
    mmi.ptMinTrackSize = POINT{1, 1};
    mmi.ptMaxTrackSize = POINT{screen.Width() * 4, screen.Height() * 4};
    CallProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!(w = Find(hwnd))) return nullptr;
  }
  if (!CallProc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = Find(hwnd))) return nullptr;
  RecalcClient(w, true);
  if (!(w = Find(hwnd))) return nullptr;
  if (CallProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = Find(hwnd))) return nullptr;
  w->creating = false;
  CallProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(w->client.Width()), static_cast<WORD>(w->client.Height())));
  if (!(w = Find(hwnd))) return nullptr;
  CallProc(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left), static_cast<WORD>(w->rect.top + w->client.top)));
  if (!(w = Find(hwnd))) return nullptr;
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY) && parent)
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(WM_CREATE), static_cast<WORD>(w->id)),
                reinterpret_cast<LPARAM>(hwnd));
  if (!Find(hwnd)) return nullptr;
  if (style & WS_MAXIMIZE)
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  else if (style & WS_MINIMIZE)
    ShowWindow(hwnd, SW_MINIMIZE);
  if ((style & WS_VISIBLE) && Find(hwnd) && !(Find(hwnd)->style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
  return Find(hwnd) ? hwnd : nullptr;
}

namespace {

void SendDestroy(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  CallProc(w, WM_DESTROY, 0, 0);
  if (!(w = Find(hwnd))) return;
  std::vector<HWND> children = w->children;
  for (HWND c : children) {
    if (Window* cw = Find(c)) cw->destroying = true;
    SendDestroy(c);
  }
}

void SendNcDestroy(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND c : children) SendNcDestroy(c);
  if (!(w = Find(hwnd))) return;
  CallProc(w, WM_NCDESTROY, 0, 0);
  if (!(w = Find(hwnd))) return;
  State& s = S();
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 s.timers.end());
  s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                 s.posted.end());
  for (InputEvent& e : s.input)
    if (e.target == hwnd) e.target = nullptr;
  if (s.trackLeave == hwnd) s.trackLeave = nullptr;
  if (s.clickHwnd == hwnd) s.clickHwnd = nullptr;
  CaretWindowGone(hwnd);
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.active == hwnd) s.active = nullptr;
  for (auto& [h, other] : s.windows)
    if (other->lastActivePopup == hwnd) other->lastActivePopup = nullptr;
  if (WndHooks* hooks = Hooks()) hooks->WindowGone(hwnd);
  if (!(w = Find(hwnd))) return;
  ui::SiblingList(w).erase(std::remove(ui::SiblingList(w).begin(), ui::SiblingList(w).end(), hwnd),
                           ui::SiblingList(w).end());
  s.windows.erase(hwnd);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  State& s = S();
  Window* w = Find(hwnd);
  if (!w || hwnd == s.desktop || w->destroying) return FALSE;
  w->destroying = true;
  // Owned windows go first.
  std::vector<HWND> ownedWindows;
  for (HWND t : s.topLevels)
    if (Window* o = Find(t); o && o->owner == hwnd) ownedWindows.push_back(t);
  for (HWND t : ownedWindows) DestroyWindow(t);
  if (!(w = Find(hwnd))) return TRUE;

  bool wasActive = s.active && ui::InSubtree(hwnd, s.active);
  HWND owner = w->owner;
  if (s.capture && ui::InSubtree(hwnd, s.capture)) s.capture = nullptr;
  if (s.focus && ui::InSubtree(hwnd, s.focus)) {
    HWND old = s.focus;
    s.focus = nullptr;
    if (Window* f = Find(old)) CallProc(f, WM_KILLFOCUS, 0, 0);
  }
  if (!(w = Find(hwnd))) return TRUE;
  if (w->style & WS_VISIBLE) {
    w->style &= ~WS_VISIBLE;
    UncoverParent(w, w->rect);
    if (w->presenter) w->presenter->Show(false);
  }
  if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(WM_DESTROY), static_cast<WORD>(w->id)),
                reinterpret_cast<LPARAM>(hwnd));
  HMENU menu = (w->style & WS_CHILD) ? nullptr : w->menu;
  SendDestroy(hwnd);
  SendNcDestroy(hwnd);
  if (menu && IsMenu(menu)) DestroyMenu(menu);  // a window's menu goes with it
  if (wasActive) {
    s.active = nullptr;
    HWND next = nullptr;
    if (Window* o = Find(owner); o && (o->style & WS_VISIBLE)) next = owner;
    for (HWND t : s.topLevels) {
      if (next) break;
      Window* c = Find(t);
      if (c && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) next = t;
    }
    if (next) SetActiveWindow(next);
  }
  NoteWork();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Attributes

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    case GWLP_USERDATA: return w->userData;
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    default: {
      LONG_PTR* word = index >= 0 && w->extra ? w->extra->Word(index) : nullptr;
      return word ? *word : 0;
    }
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWL_STYLE: {
      DWORD style = static_cast<DWORD>(value);
      w->style = (style & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
      if ((style & WS_VISIBLE) != (static_cast<DWORD>(old) & WS_VISIBLE)) {
        if (style & WS_VISIBLE) w->style |= WS_VISIBLE;
        Invalidate(w, QRegion(0, 0, w->client.Width(), w->client.Height()), true, true);
        MarkPresenterDirty(w);
      }
      break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_ID: w->id = static_cast<UINT_PTR>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_HWNDPARENT:
      if (!w->parent) w->owner = TopLevelOf(reinterpret_cast<HWND>(value));
      break;
    default: {
      LONG_PTR* word = index >= 0 && w->extra ? w->extra->Word(index) : nullptr;
      if (!word) return 0;
      *word = value;
      break;
    }
  }
  return old;
}

LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
LONG SetWindowLong(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value)); }

int GetWindowText(HWND hwnd, LPTSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  buffer[0] = 0;
  if (!Find(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
  if (!Find(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------
// Relations

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = Find(child);
  if (!w) return nullptr;
  if (newParent == S().desktop) newParent = nullptr;
  Window* np = Find(newParent);
  if (newParent && (!np || ui::InSubtree(child, newParent))) return nullptr;
  HWND old = w->parent;
  ui::Remove(ui::SiblingList(w), child);
  w->parent = newParent;
  if (np)
    np->children.insert(np->children.begin(), child);
  else
    S().topLevels.insert(S().topLevels.begin(), child);
  MarkPresenterDirty(w);
  return old ? old : S().desktop;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : S().desktop;
    case GA_ROOT: return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
      HWND root = TopLevelOf(hwnd);
      for (Window* r = Find(root); r && r->owner; r = Find(r->owner)) root = r->owner;
      return root;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_ENABLEDPOPUP) {
    for (HWND t : S().topLevels)
      if (Window* o = Find(t); o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return t;
    return nullptr;
  }
  std::vector<HWND>& list = ui::SiblingList(w);
  auto it = std::find(list.begin(), list.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return (it != list.end() && it + 1 != list.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return (it != list.end() && it != list.begin()) ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd || hwnd == S().desktop) return S().topLevels.empty() ? nullptr : S().topLevels.front();
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow() {
  ui::EnsureDesktop();
  return S().desktop;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !parent) return FALSE;
  for (w = Find(w->parent); w; w = Find(w->parent))
    if (w->hwnd == parent) return TRUE;
  return FALSE;
}

HWND GetDlgItem(HWND parent, int id) {
  Window* w = Find(parent);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (Window* cw = Find(c); cw && cw->id == static_cast<UINT_PTR>(id)) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND GetLastActivePopup(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  Window* p = Find(w->lastActivePopup);
  if (p && (p->style & WS_VISIBLE) && !(p->style & WS_DISABLED)) return p->hwnd;
  return hwnd;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> list = S().topLevels;
  for (HWND h : list)
    if (Find(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

namespace {
bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* w = Find(parent);
  if (!w) return true;
  std::vector<HWND> list = w->children;
  for (HWND h : list) {
    if (!Find(h)) continue;
    if (!proc(h, lParam)) return false;
    if (!EnumChildren(h, proc, lParam)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  return EnumChildren(parent, proc, lParam) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------
// Geometry

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  CPoint o = WindowOrigin(w);
  *rect = CRect(o, w->rect.Size());
  return TRUE;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFromRect(&r, MONITOR_DEFAULTTOPRIMARY);
  return MonitorFromRect(&r, flags);
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ui::ClientBounds(w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = Find(hwnd);
  if (!w || !point) return FALSE;
  CPoint o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = Find(hwnd);
  if (!w || !point) return FALSE;
  CPoint o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  CPoint a, b;
  if (Window* f = Find(from); f && from != S().desktop) a = ClientOrigin(f);
  if (Window* t = Find(to); t && to != S().desktop) b = ClientOrigin(t);
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  bool topLevel = !(style & WS_CHILD);
  CRect insets = NonClientInsets(style, exStyle, topLevel);
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  if (menu) rect->top -= kMenuBar;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

namespace ui {

// Sends WM_SIZE and WM_MOVE when the client area changed since they were last sent.
void SendSizeMove(Window* w, const CRect& oldRect, const CRect& oldClient, UINT flags) {
  HWND hwnd = w->hwnd;
  bool sized = oldRect.Size() != w->rect.Size() || oldClient.Size() != w->client.Size();
  bool moved = oldRect.TopLeft() != w->rect.TopLeft() || oldClient.TopLeft() != w->client.TopLeft();
  if (moved || (flags & SWP_FRAMECHANGED)) {
    CallProc(w, WM_MOVE, 0,
             MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left), static_cast<WORD>(w->rect.top + w->client.top)));
    if (!(w = Find(hwnd))) return;
  }
  if (sized || (flags & SWP_FRAMECHANGED)) {
    WPARAM type = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
    CallProc(w, WM_SIZE, type, MAKELPARAM(static_cast<WORD>(w->client.Width()), static_cast<WORD>(w->client.Height())));
  }
}

namespace {

void PlaceInZOrder(Window* w, HWND after) {
  std::vector<HWND>& list = SiblingList(w);
  HWND hwnd = w->hwnd;
  if (after == HWND_TOPMOST) {
    w->exStyle |= WS_EX_TOPMOST;
    after = HWND_TOP;
  } else if (after == HWND_NOTOPMOST) {
    w->exStyle &= ~WS_EX_TOPMOST;
    after = HWND_TOP;
  }
  Remove(list, hwnd);
  if (after == HWND_TOP) {
    auto pos = list.begin();
    // Top-most windows stay above the rest.
    if (!w->parent && !(w->exStyle & WS_EX_TOPMOST))
      while (pos != list.end() && Find(*pos) && (Find(*pos)->exStyle & WS_EX_TOPMOST)) ++pos;
    list.insert(pos, hwnd);
  } else if (after == HWND_BOTTOM) {
    list.push_back(hwnd);
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    list.insert(it == list.end() ? list.begin() : it + 1, hwnd);
  }
  // Owned windows stay above their owners.
  if (!w->parent) {
    std::vector<HWND> ownedAbove;
    for (HWND t : list)
      if (Window* o = Find(t); o && o->owner == hwnd) ownedAbove.push_back(t);
    for (HWND t : ownedAbove) {
      Remove(list, t);
      auto at = std::find(list.begin(), list.end(), hwnd);
      list.insert(at, t);
    }
  }
}

}  // namespace

}  // namespace ui

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w || hwnd == S().desktop) return FALSE;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rect.Width();
    wp.cy = w->rect.Height();
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    CallProc(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(hwnd))) return FALSE;
  }
  flags = wp.flags;
  CRect oldRect = w->rect, oldClient = w->client;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (!(flags & SWP_NOZORDER)) ui::PlaceInZOrder(w, wp.hwndInsertAfter);
  // A position so far out that the far edge would pass what an int holds (a profile may hold
  // any number) is kept back by the window's size.
  const int width = std::max(0, wp.cx), height = std::max(0, wp.cy);
  const int left = std::min(wp.x, INT_MAX - width), top = std::min(wp.y, INT_MAX - height);
  CRect newRect(left, top, left + width, top + height);
  w->rect = newRect;
  if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->normalRect = newRect;
  bool sized = newRect.Size() != oldRect.Size();
  if (sized || (flags & SWP_FRAMECHANGED)) {
    RecalcClient(w, true);
    if (!(w = Find(hwnd))) return FALSE;
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (!(flags & SWP_NOREDRAW)) {
    QRegion all(0, 0, w->client.Width(), w->client.Height());
    UINT cs = w->cls ? w->cls->style : 0;
    bool whole = (visible && !wasVisible) || (flags & SWP_NOCOPYBITS) ||
                 (oldClient.Width() != w->client.Width() && (cs & CS_HREDRAW)) ||
                 (oldClient.Height() != w->client.Height() && (cs & CS_VREDRAW)) ||
                 ((flags & SWP_FRAMECHANGED) && oldClient != w->client);
    if (whole)
      Invalidate(w, all, true, true);
    else if (w->client.Size() != oldClient.Size())
      Invalidate(w, all - QRegion(0, 0, oldClient.Width(), oldClient.Height()), true, false);
  }
  if (w->ownFrame && visible && !(flags & SWP_NOREDRAW) && (sized || (flags & SWP_FRAMECHANGED) || !wasVisible)) {
    CallProc(w, WM_NCPAINT, 1, 0);
    if (!(w = Find(hwnd))) return TRUE;
  }
  // What a child no longer covers shows its parent and siblings again.
  if (wasVisible && (!visible || newRect != oldRect) && !(flags & SWP_NOREDRAW)) UncoverParent(w, oldRect);
  if (S().screen && !w->parent && visible && !w->presenter) w->presenter = MakePresenter(hwnd);
  MarkPresenterDirty(w);
  if (w->presenter) {
    if (visible != wasVisible) w->presenter->Show(visible);
    w->presenter->Place(CRect(WindowOrigin(w), w->rect.Size()));
    if (visible && !wasVisible) RaiseOwnedPresenters(hwnd);
  }
  WINDOWPOS done{hwnd, wp.hwndInsertAfter, w->rect.left, w->rect.top, w->rect.Width(), w->rect.Height(), flags};
  CallProc(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  if (!(w = Find(hwnd))) return TRUE;
  ui::SendSizeMove(w, oldRect, oldClient, flags & SWP_FRAMECHANGED);
  if (!(w = Find(hwnd))) return TRUE;
  if (!(flags & SWP_NOACTIVATE) && !w->parent && (w->style & WS_VISIBLE) &&
      (!(flags & SWP_NOZORDER) || (visible && !wasVisible)))
    SetActiveWindow(hwnd);
  NoteWork();
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {

CRect MaximizedRect(Window* w) {
  if (Window* p = Find(w->parent)) {
    CRect insets = NonClientInsets(w->style | WS_MAXIMIZE, w->exStyle, false);
    return CRect(-insets.left, -insets.top, p->client.Width() + insets.right, p->client.Height() + insets.bottom);
  }
  CRect screen = ui::ScreenRect();
  // The maximised position is relative to the monitor the window is on.
  CPoint origin(0, 0);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  const RECT normal = w->normalRect;
  if (GetMonitorInfo(MonitorFromRect(&normal, MONITOR_DEFAULTTONEAREST), &monitor))
    origin = CPoint(monitor.rcMonitor.left, monitor.rcMonitor.top);
  MINMAXINFO mmi{};
  mmi.ptMaxSize = POINT{screen.Width(), screen.Height()};
  mmi.ptMaxPosition = POINT{screen.left - origin.x, screen.top - origin.y};
  mmi.ptMinTrackSize = POINT{1, 1};
  mmi.ptMaxTrackSize = POINT{screen.Width() * 4, screen.Height() * 4};
  CallProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  const CPoint at(origin.x + mmi.ptMaxPosition.x, origin.y + mmi.ptMaxPosition.y);
  return CRect(at.x, at.y, at.x + mmi.ptMaxSize.x, at.y + mmi.ptMaxSize.y);
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = Find(hwnd);
  if (!w || hwnd == S().desktop) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  UINT activate = 0;
  switch (command) {
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
    case SW_SHOWMINNOACTIVE:
      activate = SWP_NOACTIVATE;
      break;
    default:
      break;
  }
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    CallProc(w, WM_SHOWWINDOW, FALSE, 0);
    if (!Find(hwnd)) return TRUE;
    State& s = S();
    const bool hadFocus = s.focus && ui::InSubtree(hwnd, s.focus);
    bool wasActive = s.active == hwnd;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The window is hidden by the time it hears that it lost the focus.
    if (hadFocus && Find(hwnd) && s.focus && ui::InSubtree(hwnd, s.focus)) {
      Window* p = Find(Find(hwnd)->parent);
      SetFocus(p ? p->hwnd : nullptr);
    }
    if (wasActive && Find(hwnd)) {
      HWND next = nullptr;
      if (Window* o = Find(Find(hwnd)->owner); o && (o->style & WS_VISIBLE)) next = o->hwnd;
      for (HWND t : s.topLevels) {
        if (next) break;
        Window* c = Find(t);
        if (c && t != hwnd && (c->style & WS_VISIBLE)) next = t;
      }
      if (next)
        SetActiveWindow(next);
      else
        s.active = nullptr;
    }
    return TRUE;
  }
  if (!wasVisible) {
    CallProc(w, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = Find(hwnd))) return FALSE;
  }
  bool maximize = command == SW_SHOWMAXIMIZED || command == SW_MAXIMIZE;
  bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
  bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT;
  if (command == SW_MINIMIZE) activate = SWP_NOACTIVATE;
  UINT show = SWP_SHOWWINDOW;
  if (maximize && !(w->style & WS_MAXIMIZE)) {
    if (!(w->style & WS_MINIMIZE)) w->normalRect = w->rect;
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    CRect r = MaximizedRect(w);
    if (!(w = Find(hwnd))) return FALSE;
    SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.Width(), r.Height(), show | SWP_FRAMECHANGED | activate);
  } else if (minimize && !(w->style & WS_MINIMIZE)) {
    if (!(w->style & WS_MAXIMIZE)) w->normalRect = w->rect;
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    if (w->presenter && !w->parent) {
      // The desktop keeps a minimised window in its task bar, at its place.
      w->presenter->Minimize(true);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, show | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | SWP_NOZORDER | activate);
    } else {
      int bottom = w->parent ? Find(w->parent)->client.Height() : ui::ScreenRect().bottom;
      SetWindowPos(hwnd, nullptr, 0, bottom - kMinimizedHeight, kMinimizedWidth, kMinimizedHeight,
                   show | SWP_FRAMECHANGED | SWP_NOZORDER | activate);
    }
  } else if (restore && (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
    if ((w->style & WS_MINIMIZE) && w->presenter && !w->parent) w->presenter->Minimize(false);
    w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    CRect r = w->normalRect;
    SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.Width(), r.Height(), show | SWP_FRAMECHANGED | activate);
  } else {
    // Showing a child keeps its place among its siblings.
    bool keepOrder = w->parent || command == SW_SHOWNA || command == SW_SHOWNOACTIVATE;
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, show | SWP_NOMOVE | SWP_NOSIZE | activate | (keepOrder ? SWP_NOZORDER : 0));
  }
  if ((w = Find(hwnd)) && w->presenter) w->presenter->Show(true);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && IsVisibleChain(w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable == !wasDisabled) return wasDisabled;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  State& s = S();
  if (!enable) {
    if (s.focus && ui::InSubtree(hwnd, s.focus)) SetFocus(nullptr);
    if (s.capture && ui::InSubtree(hwnd, s.capture)) ReleaseCapture();
  }
  if ((w = Find(hwnd))) CallProc(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* w = Find(hwnd);
  if (!w || !placement) return FALSE;
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = (w->style & WS_MAXIMIZE) ? WPF_RESTORETOMAXIMIZED : 0;
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  Window* w = Find(hwnd);
  if (!w || !placement) return FALSE;
  CRect r(placement->rcNormalPosition);
  r.NormalizeRect();
  if (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    w->normalRect = r;
  } else {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!Find(hwnd)) return FALSE;
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  if ((w = Find(hwnd)) && !(w->style & (WS_MAXIMIZE | WS_MINIMIZE)) && w->rect != r)
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// ---------------------------------------------------------------------------------------
// Hit testing

namespace {

// The deepest window under a screen point below `parent`, with its hit-test code.
HWND HitChildren(Window* parent, POINT pt, int* hit) {
  std::vector<HWND> children = parent->children;
  for (HWND c : children) {
    Window* cw = Find(c);
    if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED)) continue;
    if (!CRect(WindowOrigin(cw), cw->rect.Size()).PtInRect(pt)) continue;
    CRect client(ClientOrigin(cw), cw->client.Size());
    if (client.PtInRect(pt)) {
      if (HWND deeper = HitChildren(cw, pt, hit)) return deeper;
    }
    int code = static_cast<int>(SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
    if (code == HTTRANSPARENT) continue;
    *hit = code;
    return c;
  }
  return nullptr;
}

}  // namespace

namespace ui {
HWND HitTest(POINT pt, int* hit) {
  std::vector<HWND> tops = S().topLevels;
  for (HWND t : tops) {
    Window* tw = Find(t);
    if (!tw || !(tw->style & WS_VISIBLE)) continue;
    if (!CRect(WindowOrigin(tw), tw->rect.Size()).PtInRect(pt)) continue;
    if (!(tw->style & WS_DISABLED) && CRect(ClientOrigin(tw), tw->client.Size()).PtInRect(pt))
      if (HWND deeper = HitChildren(tw, pt, hit)) return deeper;
    int code = static_cast<int>(SendMessage(t, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
    if (code == HTTRANSPARENT) continue;
    *hit = code;
    return t;
  }
  *hit = HTNOWHERE;
  return nullptr;
}
}  // namespace ui

HWND WindowFromPoint(POINT point) {
  int hit = 0;
  HWND hwnd = ui::HitTest(point, &hit);
  return hwnd ? hwnd : GetDesktopWindow();  // no window there: the screen itself
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Window* w = Find(parent);
  if (!w) return nullptr;
  if (!ui::ClientBounds(w).PtInRect(pt)) return nullptr;
  for (HWND c : w->children) {
    Window* cw = Find(c);
    if (!cw) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(cw->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (cw->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (cw->exStyle & WS_EX_TRANSPARENT)) continue;
    if (cw->rect.PtInRect(pt)) return c;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

// ---------------------------------------------------------------------------------------
// Invalidation

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  State& s = S();
  if (!hwnd || hwnd == s.desktop) {
    for (auto& [h, w] : s.windows)
      if (h != s.desktop) Invalidate(w.get(), ToRegion(nullptr, w.get()), erase != FALSE, false);
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  Invalidate(w, ToRegion(rect, w), erase != FALSE, !(w->style & WS_CLIPCHILDREN));
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  Validate(w, ToRegion(rect, w), !(w->style & WS_CLIPCHILDREN));
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  Invalidate(w, PlatformRegion(region), erase != FALSE, !(w->style & WS_CLIPCHILDREN));
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (!region) return ValidateRect(hwnd, nullptr);
  Validate(w, PlatformRegion(region), !(w->style & WS_CLIPCHILDREN));
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  QRect b = w->update->boundingRect();
  if (rect) *rect = w->update->isEmpty() ? CRect() : CRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
  bool any = !w->update->isEmpty();
  if (any && erase && w->erase) {
    // The background is erased now rather than at the next BeginPaint.
    w->erase = false;
    HDC dc = CreateWindowDC(w, &*w->update, POINT{0, 0});
    SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseWindowDC(dc);
  }
  return any ? TRUE : FALSE;
}

namespace ui {
// Paints a window and, unless told otherwise, its descendants, by sending WM_PAINT now.
void PaintNow(HWND hwnd, bool children) {
  Window* w = Find(hwnd);
  if (!w || !IsVisibleChain(w)) return;
  if (!w->update->isEmpty() || w->internalPaint) {
    CallProc(w, WM_PAINT, 0, 0);
    if (!(w = Find(hwnd))) return;
    // A window procedure that does not paint must not loop here.
    if (!w->update->isEmpty()) {
      w->update = QRegion();
      w->erase = false;
    }
    w->internalPaint = false;
  }
  if (!children) return;
  std::vector<HWND> list = w->children;
  for (HWND c : list) PaintNow(c, true);
}
}  // namespace ui

BOOL UpdateWindow(HWND hwnd) {
  if (!Find(hwnd)) return FALSE;
  ui::PaintNow(hwnd, true);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags) {
  State& s = S();
  if (!hwnd) hwnd = s.desktop;
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (hwnd == s.desktop) {
    for (HWND t : std::vector<HWND>(s.topLevels)) RedrawWindow(t, nullptr, nullptr, flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE) && w->ownFrame && (w->style & WS_VISIBLE)) {
    CallProc(w, WM_NCPAINT, 1, 0);
    if (!(w = Find(hwnd))) return TRUE;
  }
  QRegion area = region ? PlatformRegion(region) : ToRegion(rect, w);
  if (flags & RDW_INVALIDATE) Invalidate(w, area, (flags & RDW_ERASE) != 0, children);
  if (flags & RDW_INTERNALPAINT) {
    w->internalPaint = true;
    NoteWork();
  }
  if (flags & RDW_VALIDATE) Validate(w, area, children);
  if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  if (flags & RDW_UPDATENOW) ui::PaintNow(hwnd, children);
  return TRUE;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

int ScrollWindowEx(HWND hwnd, int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect, HRGN updateRegion,
                   LPRECT updateRect, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return 0;  // ERROR
  CRect bounds = ui::ClientBounds(w);
  CRect area = scrollRect ? CRect(scrollRect) : bounds;
  area &= bounds;
  CRect clip = clipRect ? (CRect(clipRect) & bounds) : bounds;
  CRect src = area & clip;
  CRect dst = src;
  dst.OffsetRect(dx, dy);
  dst &= area;
  dst &= clip;
  if (!w->image->isNull() && !dst.IsRectEmpty()) {
    CRect from = dst;
    from.OffsetRect(-dx, -dy);
    QImage part = w->image->copy(ui::ToQRect(from));
    QPainter p(&*w->image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(dst.left, dst.top, part);
  }
  MarkPresenterDirty(w);
  // What was invalid moves with the pixels.
  QRegion inArea = *w->update & ui::ToQRect(area);
  if (!inArea.isEmpty()) {
    *w->update -= ui::ToQRect(area);
    *w->update |= inArea.translated(dx, dy) & ui::ToQRect(area);
  }
  QRegion exposed = QRegion(ui::ToQRect(area & clip)) - QRegion(ui::ToQRect(dst));
  QRect b = exposed.boundingRect();
  CRect exposedBounds = exposed.isEmpty() ? CRect() : CRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
  if (updateRect) *updateRect = exposedBounds;
  if (updateRegion) {
    HRGN area = CreateRectRgnIndirect(&exposedBounds);
    CombineRgn(updateRegion, area, nullptr, RGN_COPY);
    DeleteObject(area);
  }
  if (flags & SW_INVALIDATE) Invalidate(w, exposed, (flags & SW_ERASE) != 0, false);
  if ((flags & SW_SCROLLCHILDREN) || !scrollRect) {
    std::vector<HWND> children = w->children;
    for (HWND c : children) {
      Window* cw = Find(c);
      if (!cw) continue;
      if (scrollRect && !CRect(area).PtInRect(cw->rect.TopLeft())) continue;
      SetWindowPos(c, nullptr, cw->rect.left + dx, cw->rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return exposed.isEmpty() ? 1 : 2;  // NULLREGION, SIMPLEREGION
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect) {
  return ScrollWindowEx(hwnd, dx, dy, scrollRect, clipRect, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scrollRect ? 0 : SW_SCROLLCHILDREN)) != 0;
}

// ---------------------------------------------------------------------------------------
// Focus, activation, capture

HWND GetFocus() { return S().focus; }

HWND SetFocus(HWND hwnd) {
  State& s = S();
  HWND old = s.focus;
  if (hwnd == old) return old;
  if (hwnd) {
    Window* w = Find(hwnd);
    if (!w || w->destroying) return nullptr;
    HWND top = TopLevelOf(hwnd);
    if (top != s.active) {
      SetActiveWindow(top);
      if (!Find(hwnd)) return nullptr;
      old = s.focus;
      if (old == hwnd) return old;
    }
  }
  if (old) {
    if (Window* o = Find(old)) CallProc(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  }
  s.focus = hwnd && Find(hwnd) ? hwnd : nullptr;
  if (s.focus) CallProc(Find(s.focus), WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetActiveWindow() { return S().active; }
HWND GetForegroundWindow() { return S().active; }

HWND SetActiveWindow(HWND hwnd) {
  State& s = S();
  hwnd = TopLevelOf(hwnd);
  HWND old = s.active;
  if (hwnd == old) return old;
  Window* w = Find(hwnd);
  if (hwnd && (!w || w->destroying)) return nullptr;
  if (old) {
    if (Window* o = Find(old)) {
      CallProc(o, WM_NCACTIVATE, FALSE, 0);
      if ((o = Find(old))) CallProc(o, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(WA_INACTIVE), 0), reinterpret_cast<LPARAM>(hwnd));
    }
  }
  s.active = hwnd;
  if (!hwnd) {
    s.focus = nullptr;
    return old;
  }
  if (!(w = Find(hwnd))) return old;
  ui::PlaceInZOrder(w, HWND_TOP);
  HWND root = GetAncestor(hwnd, GA_ROOTOWNER);
  if (Window* r = Find(root); r && root != hwnd) r->lastActivePopup = hwnd;
  if (w->presenter) {
    w->presenter->Activate();
    RaiseOwnedPresenters(hwnd);
  }
  CallProc(w, WM_NCACTIVATE, TRUE, 0);
  if ((w = Find(hwnd)))
    CallProc(w, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(WA_ACTIVE), (w->style & WS_MINIMIZE) ? 1 : 0),
             reinterpret_cast<LPARAM>(old));
  return old;
}

BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == TopLevelOf(hwnd); }

HWND GetCapture() { return S().capture; }

namespace {
// Posted rather than sent, so that a tracking loop taking its messages from the queue learns
// that it lost the mouse; windows not in a loop get it dispatched as usual.
void PostCaptureChanged(HWND loser, HWND winner) {
  if (!Find(loser) || Find(loser)->destroying) return;
  PostMessage(loser, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(winner));
}
}  // namespace

HWND SetCapture(HWND hwnd) {
  State& s = S();
  HWND old = s.capture;
  if (!Find(hwnd)) return old;
  s.capture = hwnd;
  if (old && old != hwnd) PostCaptureChanged(old, hwnd);
  return old;
}

BOOL ReleaseCapture() {
  State& s = S();
  HWND old = s.capture;
  s.capture = nullptr;
  if (old) PostCaptureChanged(old, nullptr);
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track) return FALSE;
  State& s = S();
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = s.trackLeave ? TME_LEAVE : 0;
    track->hwndTrack = s.trackLeave;
    return TRUE;
  }
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    if (s.trackLeave == track->hwndTrack) s.trackLeave = nullptr;
    return TRUE;
  }
  Window* w = Find(track->hwndTrack);
  if (!w) return FALSE;
  // A cursor already outside gets its WM_MOUSELEAVE at once.
  POINT pt = s.cursor;
  int hit = 0;
  if (ui::HitTest(pt, &hit) != track->hwndTrack) {
    PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    s.trackLeave = nullptr;
  } else {
    s.trackLeave = track->hwndTrack;
  }
  return TRUE;
}
