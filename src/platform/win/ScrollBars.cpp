// Scroll bars: the standard bars of a window (SB_HORZ, SB_VERT) in its non-client area and
// scroll-bar controls (class "ScrollBar", SB_CTL), their state, drawing and mouse tracking.

#include <QPainter>

#include <algorithm>

#include "platform/win/Clock.h"
#include "platform/win/Input.h"
#include "platform/win/Metrics.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollBarDraw.h"
#include "platform/win/UiState.h"

using namespace ui;
using namespace ui::metrics;

namespace ui {

namespace {

ScrollBarState* BarOf(Window* w, int bar) {
  if (!w) return nullptr;
  switch (bar) {
    case SB_HORZ: return &w->hbar;
    case SB_VERT: return &w->vbar;
    case SB_CTL: return &w->ctl;
    default: return nullptr;
  }
}

int MaxPos(const ScrollBarState& b) { return std::max(b.nMin, b.nMax - std::max(static_cast<int>(b.nPage) - 1, 0)); }

bool CanScroll(const ScrollBarState& b) {
  if (b.nMax <= b.nMin) return false;
  return b.nPage == 0 || b.nPage <= static_cast<UINT>(b.nMax - b.nMin);
}

bool IsVertical(Window* w, int bar) {
  if (bar == SB_VERT) return true;
  if (bar == SB_HORZ) return false;
  return (w->style & SBS_VERT) != 0;
}

void Changed(Window* w, int bar, BOOL redraw) {
  if (bar == SB_CTL) {
    if (redraw) InvalidateRect(w->hwnd, nullptr, FALSE);
  } else {
    MarkPresenterDirty(w);
  }
}

// The bar's rectangle in screen coordinates.
CRect BarRect(Window* w, int bar) {
  if (bar == SB_CTL) return CRect(ClientOrigin(w), w->client.Size());
  CPoint o = WindowOrigin(w);
  if (bar == SB_VERT)
    return CRect(o.x + w->client.right, o.y + w->client.top, o.x + w->client.right + kScrollBar, o.y + w->client.bottom);
  return CRect(o.x + w->client.left, o.y + w->client.bottom, o.x + w->client.right, o.y + w->client.bottom + kScrollBar);
}

}  // namespace

ScrollBarGeometry MeasureScrollBar(const ScrollBarState& b, int length, int thickness) {
  ScrollBarGeometry g;
  int arrow = std::min(kScrollArrow, length / 2);
  g.arrow = arrow;
  int track = std::max(0, length - 2 * arrow);
  int range = b.nMax - b.nMin + 1;
  int thumb = b.nPage ? static_cast<int>(static_cast<long long>(track) * b.nPage / std::max(range, 1)) : thickness;
  thumb = std::clamp(thumb, std::min(kMinThumb, track), track);
  int travel = track - thumb;
  int span = MaxPos(b) - b.nMin;
  int pos = b.tracking ? b.nTrackPos : b.nPos;
  int offset = span > 0 ? static_cast<int>(static_cast<long long>(travel) * (pos - b.nMin) / span) : 0;
  g.thumbStart = arrow + std::clamp(offset, 0, travel);
  g.thumbLength = CanScroll(b) ? thumb : 0;
  g.track = track;
  return g;
}

void DrawScrollBar(QPainter& p, const QRect& r, bool vertical, const ScrollBarState& b, bool enabled) {
  p.fillRect(r, QColor(240, 240, 240));
  int length = vertical ? r.height() : r.width();
  int thickness = vertical ? r.width() : r.height();
  ScrollBarGeometry g = MeasureScrollBar(b, length, thickness);
  bool active = enabled && CanScroll(b) && b.disabledArrows != ESB_DISABLE_BOTH;
  QColor arrowColor = active ? QColor(96, 96, 96) : QColor(191, 191, 191);
  auto part = [&](int start, int len) {
    return vertical ? QRect(r.left(), r.top() + start, r.width(), len) : QRect(r.left() + start, r.top(), len, r.height());
  };
  auto triangle = [&](QRect box, bool forward) {
    QPointF c = QRectF(box).center();
    double s = std::min(box.width(), box.height()) / 4.0;
    QPolygonF t;
    if (vertical)
      t << QPointF(c.x() - s, c.y() + (forward ? -s / 2 : s / 2)) << QPointF(c.x() + s, c.y() + (forward ? -s / 2 : s / 2))
        << QPointF(c.x(), c.y() + (forward ? s / 2 : -s / 2));
    else
      t << QPointF(c.x() + (forward ? -s / 2 : s / 2), c.y() - s) << QPointF(c.x() + (forward ? -s / 2 : s / 2), c.y() + s)
        << QPointF(c.x() + (forward ? s / 2 : -s / 2), c.y());
    p.setPen(Qt::NoPen);
    p.setBrush(arrowColor);
    p.drawPolygon(t);
  };
  triangle(part(0, g.arrow), false);
  triangle(part(length - g.arrow, g.arrow), true);
  if (active && g.thumbLength > 0) p.fillRect(part(g.thumbStart, g.thumbLength), QColor(205, 205, 205));
}

void DrawWindowScrollBars(QPainter& p, Window* w, QPoint windowOrigin) {
  bool enabled = !(w->style & WS_DISABLED);
  if (w->style & WS_VSCROLL)
    DrawScrollBar(p, QRect(windowOrigin.x() + w->client.right, windowOrigin.y() + w->client.top, kScrollBar, w->client.Height()),
                  true, w->vbar, enabled);
  if (w->style & WS_HSCROLL)
    DrawScrollBar(p, QRect(windowOrigin.x() + w->client.left, windowOrigin.y() + w->client.bottom, w->client.Width(), kScrollBar),
                  false, w->hbar, enabled);
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
    p.fillRect(QRect(windowOrigin.x() + w->client.right, windowOrigin.y() + w->client.bottom, kScrollBar, kScrollBar),
               QColor(240, 240, 240));
}

// Follows the mouse on a scroll bar until the button is released, sending the scroll
// requests to the owner: repeated lines or pages while held, or the thumb's track positions.
void TrackScrollBar(HWND hwnd, int bar, POINT screenPt) {
  Window* w = Find(hwnd);
  ScrollBarState* b = BarOf(w, bar);
  if (!b || !CanScroll(*b) || b->disabledArrows == ESB_DISABLE_BOTH || (w->style & WS_DISABLED)) return;
  bool vertical = IsVertical(w, bar);
  HWND notify = bar == SB_CTL ? GetParent(hwnd) : hwnd;
  LPARAM control = bar == SB_CTL ? reinterpret_cast<LPARAM>(hwnd) : 0;
  UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  CRect r = BarRect(w, bar);
  int length = vertical ? r.Height() : r.Width();
  auto along = [&](POINT p) { return vertical ? p.y - r.top : p.x - r.left; };
  ScrollBarGeometry g = MeasureScrollBar(*b, length, vertical ? r.Width() : r.Height());
  int at = along(screenPt);
  UINT request;
  bool thumb = false;
  if (at < g.arrow) request = SB_LINEUP;
  else if (at >= length - g.arrow) request = SB_LINEDOWN;
  else if (at < g.thumbStart) request = SB_PAGEUP;
  else if (at >= g.thumbStart + g.thumbLength) request = SB_PAGEDOWN;
  else {
    thumb = true;
    request = SB_THUMBTRACK;
  }
  int grab = at - g.thumbStart;
  auto send = [&](UINT code, int pos) {
    SendMessage(notify, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), control);
  };
  if (thumb) {
    b->tracking = true;
    b->nTrackPos = b->nPos;
  } else {
    send(request, 0);
  }
  constexpr UINT_PTR kRepeatTimer = 0xFFF1;
  SetCapture(hwnd);
  if (!thumb) SetTimer(hwnd, kRepeatTimer, 400, nullptr);
  int lastPos = b->nPos;
  for (;;) {
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
    if (msg.message == WM_CAPTURECHANGED || msg.message == WM_CANCELMODE) break;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    if (GetCapture() != hwnd) break;
    if (msg.message == WM_MOUSEMOVE && thumb) {
      if (!(w = Find(hwnd)) || !(b = BarOf(w, bar))) break;
      POINT pt = msg.pt;
      g = MeasureScrollBar(*b, length, vertical ? r.Width() : r.Height());
      int travel = g.track - g.thumbLength;
      int offset = std::clamp(along(pt) - grab - g.arrow, 0, std::max(travel, 0));
      int span = MaxPos(*b) - b->nMin;
      int pos = b->nMin + (travel > 0 ? static_cast<int>((static_cast<long long>(offset) * span + travel / 2) / travel) : 0);
      if (pos != lastPos) {
        lastPos = pos;
        b->nTrackPos = pos;
        Changed(w, bar, TRUE);
        send(SB_THUMBTRACK, pos);
      }
      continue;
    }
    if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kRepeatTimer) {
      SetTimer(hwnd, kRepeatTimer, 50, nullptr);
      POINT pt;
      GetCursorPos(&pt);
      if (!(w = Find(hwnd)) || !(b = BarOf(w, bar))) break;
      g = MeasureScrollBar(*b, length, vertical ? r.Width() : r.Height());
      int a = along(pt);
      bool inside = r.PtInRect(pt) &&
                    ((request == SB_LINEUP && a < g.arrow) || (request == SB_LINEDOWN && a >= length - g.arrow) ||
                     (request == SB_PAGEUP && a >= g.arrow && a < g.thumbStart) ||
                     (request == SB_PAGEDOWN && a >= g.thumbStart + g.thumbLength && a < length - g.arrow));
      if (inside) send(request, 0);
      continue;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (thumb) {
    if ((w = Find(hwnd)) && (b = BarOf(w, bar))) b->tracking = false;
    send(SB_THUMBPOSITION, lastPos);
  }
  send(SB_ENDSCROLL, 0);
}

namespace {

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      if (Window* w = Find(hwnd); w && !w->image->isNull()) {
        QPainter p(&*w->image);
        DrawScrollBar(p, QRect(0, 0, w->client.Width(), w->client.Height()), (w->style & SBS_VERT) != 0, w->ctl,
                      IsEnabledChain(w));
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &pt);
      TrackScrollBar(hwnd, SB_CTL, pt);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterScrollBarClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = ScrollBarProc;
  wc.lpszClassName = "ScrollBar";
  RegisterClass(&wc);
}

}  // namespace ui

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  Window* w = Find(hwnd);
  ScrollBarState* b = BarOf(w, bar);
  if (!b || !info) return 0;
  if (info->fMask & SIF_RANGE) {
    b->nMin = info->nMin;
    b->nMax = std::max(info->nMin, info->nMax);
  }
  if (info->fMask & SIF_PAGE) b->nPage = info->nPage;
  int range = b->nMax - b->nMin + 1;
  if (b->nPage > static_cast<UINT>(range)) b->nPage = static_cast<UINT>(range);
  if (info->fMask & SIF_POS) b->nPos = info->nPos;
  b->nPos = std::clamp(b->nPos, b->nMin, MaxPos(*b));
  if (bar != SB_CTL && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
    DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    bool show = CanScroll(*b) || (info->fMask & SIF_DISABLENOSCROLL);
    if (info->fMask & SIF_DISABLENOSCROLL) b->disabledArrows = CanScroll(*b) ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
    if (show != static_cast<bool>(w->style & bit)) {
      if (show)
        w->style |= bit;
      else
        w->style &= ~bit;
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      if (!(w = Find(hwnd)) || !(b = BarOf(w, bar))) return 0;
    }
  }
  Changed(w, bar, redraw);
  return b->nPos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  ScrollBarState* b = BarOf(Find(hwnd), bar);
  if (!b || !info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = b->nMin;
    info->nMax = b->nMax;
  }
  if (info->fMask & SIF_PAGE) info->nPage = b->nPage;
  if (info->fMask & SIF_POS) info->nPos = b->nPos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b->tracking ? b->nTrackPos : b->nPos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  ScrollBarState* b = BarOf(Find(hwnd), bar);
  if (!b) return 0;
  int old = b->nPos;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  ScrollBarState* b = BarOf(Find(hwnd), bar);
  return b ? b->nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!BarOf(Find(hwnd), bar)) return FALSE;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  ScrollBarState* b = BarOf(Find(hwnd), bar);
  if (!b) return FALSE;
  if (minPos) *minPos = b->nMin;
  if (maxPos) *maxPos = b->nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style != w->style) {
    w->style = style;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (bar == SB_BOTH) {
    w->hbar.disabledArrows = w->vbar.disabledArrows = arrows;
  } else if (ScrollBarState* b = BarOf(w, bar)) {
    b->disabledArrows = arrows;
  } else {
    return FALSE;
  }
  if (bar == SB_CTL) EnableWindow(hwnd, arrows != ESB_DISABLE_BOTH);
  Changed(w, bar, TRUE);
  return TRUE;
}
