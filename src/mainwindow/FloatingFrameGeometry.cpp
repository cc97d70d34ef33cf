/*
 * Works out what a press or hit on a self-drawn floating frame means, and how much of a maximised
 * one stays client area. The desktop is asked only for system metrics and auto-hide bars, and both
 * reach the geometry as arguments, so the rest depends on its inputs alone. Points are measured
 * from the window's top left corner.
 */
#include "mainwindow/FloatingFrameGeometry.h"

#include "platform/gdi/Gdi.h"
#include "platform/sys/AppBar.h"
#include "platform/win/Messages.h"

FloatingFrameMetrics GetFloatingFrameMetrics() {
  return FloatingFrameMetrics{::GetSystemMetrics(SM_CXPADDEDBORDER), ::GetSystemMetrics(SM_CXFRAME),
                              ::GetSystemMetrics(SM_CXBORDER)};
}

int FloatingFrameHitTest(POINT p, const RECT& c, const FloatingFrameMetrics& m, bool sizable, bool sizeGrip,
                         bool maximised) {
  if (!sizable || maximised) return HTCLIENT;
  // With a padded border of 4, a frame of 4 and a border of 1, f is 8 and g is 17, so the grip
  // below covers 34 by 16 pixels.
  const int f = m.paddedBorder + m.frame;
  const int g = 2 * f + m.border;
  const int width = c.right - c.left, height = c.bottom - c.top;
  // Tested first, since the narrower edge zones below would otherwise claim part of the grip.
  if (sizeGrip && p.y >= height - 2 * f && p.x >= width - 2 * g) return HTBOTTOMRIGHT;
  if (p.y < f) return p.x < g ? HTTOPLEFT : p.x >= width - g ? HTTOPRIGHT : HTTOP;
  if (p.y >= height - f) return p.x < g ? HTBOTTOMLEFT : p.x >= width - g ? HTBOTTOMRIGHT : HTBOTTOM;
  if (p.x < f) return HTLEFT;
  if (p.x >= width - f) return HTRIGHT;
  return HTCLIENT;
}

CRect FloatingCloseArea(int width) {
  const int closeWidth = width < kFloatingNarrowWidth ? kFloatingNarrowCloseWidth : kFloatingCloseWidth;
  return CRect(width - closeWidth, 0, width, kFloatingPressBandHeight);
}

CRect FloatingGlyphBox(int right, int top, int width) {
  const int boxWidth = width < kFloatingNarrowWidth ? kFloatingNarrowGlyphWidth : kFloatingCloseWidth;
  return CRect(right - boxWidth, top, right, top + kFloatingGlyphHeight);
}

FloatingFramePress FloatingFramePressAt(POINT p, int width) {
  const CRect close = FloatingCloseArea(width);
  if (close.PtInRect(p)) return FloatingFramePress::Close;
  if (CRect(0, 0, close.left, kFloatingPressBandHeight).PtInRect(p)) return FloatingFramePress::Drag;
  return FloatingFramePress::None;
}

RECT FloatingMaximisedClient(RECT client, const RECT& monitor, const AutoHideBarQuery& hasAutoHideBar) {
  if (!CRect(client).EqualRect(&monitor) || !hasAutoHideBar) return client;
  // Only the first edge found gives way: a 1920 by 1080 client with bars at the bottom and left
  // becomes 1920 by 1079.
  if (hasAutoHideBar(ABE_BOTTOM, monitor))
    client.bottom -= 1;
  else if (hasAutoHideBar(ABE_LEFT, monitor))
    client.left += 1;
  else if (hasAutoHideBar(ABE_TOP, monitor))
    client.top += 1;
  else if (hasAutoHideBar(ABE_RIGHT, monitor))
    client.right -= 1;
  return client;
}

bool DesktopHasAutoHideBar(UINT edge, const RECT& monitor) {
  APPBARDATA data{};
  data.cbSize = sizeof data;
  data.uEdge = edge;
  data.rc = monitor;
  return ::SHAppBarMessage(ABM_GETAUTOHIDEBAREX, &data) != 0;
}
