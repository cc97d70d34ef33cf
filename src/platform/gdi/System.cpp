// System colours and metrics: the values of a standard Windows desktop at 96 dots per inch.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QScreen>

#include <climits>
#include <vector>

#include "platform/gdi/GdiInternal.h"

using namespace gdi;

namespace {

constexpr int kColorCount = 31;

const COLORREF kSysColors[kColorCount] = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // desktop
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3-D dark shadow
    RGB(227, 227, 227),  // 3-D light
    RGB(0, 0, 0),        // tool tip text
    RGB(255, 255, 225),  // tool tip background
    RGB(0, 0, 0),        // unused
    RGB(0, 102, 204),    // hot-tracked item
    RGB(185, 209, 234),  // active caption gradient
    RGB(215, 228, 242),  // inactive caption gradient
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // menu bar
};

}  // namespace

DWORD GetSysColor(int index) { return index >= 0 && index < kColorCount ? kSysColors[index] : 0; }

HBRUSH GetSysColorBrush(int index) {
  static Brush* brushes[kColorCount] = {};
  if (index < 0 || index >= kColorCount) return nullptr;
  if (!brushes[index]) {
    auto* b = new Brush();
    b->color = kSysColors[index];
    b->stock = true;
    Register(b);
    brushes[index] = b;
  }
  return static_cast<HBRUSH>(static_cast<void*>(static_cast<Object*>(brushes[index])));
}

BOOL SystemParametersInfo(UINT action, UINT, PVOID pv, UINT) {
  if (action != SPI_GETWORKAREA || !pv) return FALSE;
  const QRect area = WorkArea();
  *static_cast<RECT*>(pv) = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  return TRUE;
}

namespace {

struct Monitor {
  QRect whole;
  QRect work;
  bool primary;
};

// The screens, the primary one first; one standard screen without a display.
std::vector<Monitor> Monitors() {
  std::vector<Monitor> monitors;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) monitors.push_back({primary->geometry(), primary->availableGeometry(), true});
    for (QScreen* s : QGuiApplication::screens())
      if (s != primary) monitors.push_back({s->geometry(), s->availableGeometry(), false});
  }
  if (monitors.empty()) monitors.push_back({QRect(QPoint(0, 0), ScreenSize()), WorkArea(), true});
  return monitors;
}

HMONITOR MonitorHandle(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(index + 1)); }

// The squared distance from the rectangle to the screen, 0 when they touch.
long long Distance(const QRect& r, const QRect& screen) {
  auto gap = [](long long lo, long long hi, long long a, long long b) { return b < lo ? lo - b : a > hi ? a - hi : 0; };
  const long long dx = gap(screen.left(), screen.right(), r.left(), r.right());
  const long long dy = gap(screen.top(), screen.bottom(), r.top(), r.bottom());
  return dx * dx + dy * dy;
}

}  // namespace

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
  if (!rect) return nullptr;
  const std::vector<Monitor> monitors = Monitors();
  // An empty rectangle still lies somewhere: take its corner.
  const QRect r(QPoint(rect->left, rect->top), QPoint(std::max(rect->left, rect->right - 1), std::max(rect->top, rect->bottom - 1)));
  long long best = 0;
  size_t chosen = monitors.size();
  for (size_t i = 0; i < monitors.size(); ++i) {
    const QRect common = monitors[i].whole.intersected(r);
    const long long area = common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
    if (area > best) {
      best = area;
      chosen = i;
    }
  }
  if (chosen < monitors.size()) return MonitorHandle(chosen);
  if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
  if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
  long long nearest = LLONG_MAX;
  for (size_t i = 0; i < monitors.size(); ++i)
    if (const long long d = Distance(r, monitors[i].whole); d < nearest) {
      nearest = d;
      chosen = i;
    }
  return MonitorHandle(chosen);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  const RECT r{point.x, point.y, point.x + 1, point.y + 1};
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
  if (!info || info->cbSize < sizeof(MONITORINFO)) return FALSE;
  const std::vector<Monitor> monitors = Monitors();
  const auto index = reinterpret_cast<UINT_PTR>(monitor);
  if (index == 0 || index > monitors.size()) return FALSE;
  const Monitor& m = monitors[index - 1];
  auto toRect = [](const QRect& q) { return RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()}; };
  info->rcMonitor = toRect(m.whole);
  info->rcWork = toRect(m.work);
  info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

int GetSystemMetrics(int index) {
  const QSize screen = ScreenSize();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN: return screen.width();
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.height();
    case SM_CYFULLSCREEN: return screen.height() - 23;
    case SM_CXMAXIMIZED: return screen.width() + 16;
    case SM_CYMAXIMIZED: return screen.height() + 16;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXPADDEDBORDER: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 15;
    default: return 0;
  }
}
