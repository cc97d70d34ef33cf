#pragma once
// A bar's paint through an off-screen bitmap of its client area, copied to the window at
// once, so that nothing drawn in layers flickers.

#include "platform/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"

// Calls paint(graphics, dc) on the bitmap's context; nothing for an empty client area.
template <class Paint>
void PaintBuffered(CDC& window, const CRect& client, Paint paint) {
  if (client.IsRectEmpty()) return;
  CDC buffer;
  buffer.CreateCompatibleDC(&window);
  CBitmap pixels;
  pixels.CreateCompatibleBitmap(&window, client.Width(), client.Height());
  CBitmap* old = buffer.SelectObject(&pixels);
  {
    Gdiplus::Graphics graphics(buffer.GetSafeHdc());
    paint(graphics, buffer);
  }
  window.BitBlt(0, 0, client.Width(), client.Height(), &buffer, 0, 0, SRCCOPY);
  buffer.SelectObject(old);
}
