// The default handling of every message a window procedure passes on.


#include <algorithm>
#include <cstring>

#include "platform/win/Cursor.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Metrics.h"
#include "platform/win/Paint.h"
#include "platform/win/UiState.h"
#include "platform/win/WindowDC.h"

using namespace ui;
using namespace ui::metrics;

namespace ui {
void TrackScrollBar(HWND hwnd, int bar, POINT screenPt);
void SystemMove(HWND hwnd, UINT command);
}

namespace {

LRESULT NcHitTest(Window* w, POINT pt) {
  CPoint origin = WindowOrigin(w);
  CRect window(origin, w->rect.Size());
  if (!window.PtInRect(pt)) return HTNOWHERE;
  CPoint p(pt.x - origin.x, pt.y - origin.y);  // window coordinates
  if (w->client.PtInRect(p)) return HTCLIENT;
  if ((w->style & WS_VSCROLL) && p.x >= w->client.right && p.x < w->client.right + kScrollBar &&
      p.y >= w->client.top && p.y < w->client.bottom)
    return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && p.y >= w->client.bottom && p.y < w->client.bottom + kScrollBar &&
      p.x >= w->client.left && p.x < w->client.right)
    return HTHSCROLL;
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL) && p.x >= w->client.right && p.y >= w->client.bottom)
    return HTGROWBOX;
  bool topLevel = !(w->style & WS_CHILD);
  CRect insets = NonClientInsets(w->style, w->exStyle, topLevel);
  int frame = (w->style & WS_THICKFRAME) ? kSizeFrame : 0;
  if (frame && !(w->style & WS_MAXIMIZE)) {
    int W = w->rect.Width(), H = w->rect.Height();
    bool left = p.x < frame, right = p.x >= W - frame, top = p.y < frame, bottom = p.y >= H - frame;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION && p.y < insets.top) {
    int captionTop = insets.top - ((w->exStyle & WS_EX_TOOLWINDOW) ? kToolCaption : kCaption);
    if (p.y >= captionTop) {
      int height = insets.top - captionTop;
      if ((w->style & WS_SYSMENU) && p.x >= w->rect.Width() - insets.right - height) return HTCLOSE;
      return HTCAPTION;
    }
  }
  return HTBORDER;
}

HCURSOR CursorForHit(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return LoadCursor(nullptr, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM: return LoadCursor(nullptr, IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return LoadCursor(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return LoadCursor(nullptr, IDC_SIZENESW);
    default: return LoadCursor(nullptr, IDC_ARROW);
  }
}

void PostCharsOfImeChar(HWND hwnd, WPARAM code) {
  // A double-byte character arrives as its lead byte then its trail byte.
  State& s = S();
  if (code > 0xFF) {
    s.posted.push_front(MSG{hwnd, WM_CHAR, code & 0xFF, 1, s.msgTime, s.msgPos});
    s.posted.push_front(MSG{hwnd, WM_CHAR, (code >> 8) & 0xFF, 1, s.msgTime, s.msgPos});
  } else {
    s.posted.push_front(MSG{hwnd, WM_CHAR, code, 1, s.msgTime, s.msgPos});
  }
  NoteWork();
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* rects = reinterpret_cast<RECT*>(lParam);  // the first rectangle of either form
      if (!rects) return 0;
      CRect insets = NonClientInsets(w->style, w->exStyle, !(w->style & WS_CHILD));
      CRect r(rects[0]);
      r.left += insets.left;
      r.top += insets.top;
      r.right -= insets.right;
      r.bottom -= insets.bottom;
      if (w->style & WS_VSCROLL) r.right -= kScrollBar;
      if (w->style & WS_HSCROLL) r.bottom -= kScrollBar;
      if (r.right < r.left) r.right = r.left;
      if (r.bottom < r.top) r.bottom = r.top;
      rects[0] = r;
      return 0;
    }
    case WM_NCHITTEST: return NcHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT: {
      w->text = lParam ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString();
      if (w->presenter) w->presenter->SetTitle(w->text);
      MarkPresenterDirty(w);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      int max = static_cast<int>(wParam);
      if (!buffer || max <= 0) return 0;
      int n = std::min(w->text.GetLength(), max - 1);
      std::memcpy(buffer, w->text.GetString(), static_cast<size_t>(n));
      buffer[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH: return w->text.GetLength();
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: {
      UINT command = static_cast<UINT>(wParam) & 0xFFF0;
      switch (command) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MOVE:
        case SC_SIZE: ui::SystemMove(hwnd, static_cast<UINT>(wParam)); break;
        default: break;
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      if (!w->cls || !w->cls->background) return FALSE;
      ui::FillBackground(w, reinterpret_cast<HDC>(wParam), w->cls->background);
      return TRUE;
    }
    case WM_SETCURSOR: {
      if (w->parent && (w->style & WS_CHILD)) {
        if (SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (!(w = Find(hwnd))) return FALSE;
      }
      int hit = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      if (hit == HTCLIENT) {
        if (w->cls && w->cls->cursor) {
          SetCursor(w->cls->cursor);
          return TRUE;
        }
        return FALSE;
      }
      if (hit == HTERROR) {
        UINT mouse = HIWORD(static_cast<DWORD_PTR>(lParam));
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) MessageBeep(0);
        return FALSE;
      }
      SetCursor(CursorForHit(hit));
      return TRUE;
    }
    case WM_MOUSEACTIVATE: {
      if (w->parent && (w->style & WS_CHILD)) {
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
      if (w->parent && (w->style & WS_CHILD)) return SendMessage(w->parent, message, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &pt);
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                  MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND focus = GetFocus();
        if (!focus || TopLevelOf(focus) != hwnd) SetFocus(hwnd);
      }
      return 0;
    case WM_NCACTIVATE:
      w->ncActive = wParam != 0;
      MarkPresenterDirty(w);
      return TRUE;
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp || (wp->flags & SWP_NOSIZE)) return 0;
      if ((w->style & WS_CHILD) && !(w->style & WS_THICKFRAME)) return 0;
      if (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) return 0;
      MINMAXINFO mmi{};
      mmi.ptMinTrackSize = POINT{1, 1};
      mmi.ptMaxTrackSize = POINT{kScreenWidth * 4, kScreenHeight * 4};
      mmi.ptMaxSize = POINT{kScreenWidth, kScreenHeight};
      SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
      wp->cx = std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
      wp->cy = std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
      return 0;
    }
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_IME_CHAR: PostCharsOfImeChar(hwnd, wParam); return 0;
    case WM_SETREDRAW:
      w->redraw = wParam != 0;
      return 0;
    case WM_NCLBUTTONDOWN: {
      int hit = static_cast<int>(wParam);
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (hit == HTCAPTION) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE | static_cast<UINT>(hit - HTLEFT + 1), lParam);
      else if (hit == HTVSCROLL) ui::TrackScrollBar(hwnd, SB_VERT, pt);
      else if (hit == HTHSCROLL) ui::TrackScrollBar(hwnd, SB_HORZ, pt);
      return 0;
    }
    case WM_NCLBUTTONUP:
      if (static_cast<int>(wParam) == HTCLOSE) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (static_cast<int>(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(w->cls ? w->cls->icon : nullptr);
    default: return 0;
  }
}
