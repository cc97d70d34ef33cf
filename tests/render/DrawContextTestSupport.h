#pragma once
// Helpers of the drawing-context tests: pattern sections, gradients, pens and the
// HideLineStyles switch.

#include <cstring>
#include <string>
#include <vector>

#include "geometry/Mapper.h"
#include "platform/gdi/DcRecord.h"
#include "render/DrawContext.h"
#include "render/DrawPrim.h"
#include "render/RenderOptions.h"
#include "support/FakeRenderDocument.h"
#include "support/GdiTestSupport.h"

// A top-down 32-bit section, every pixel `pixel` (0x00RRGGBB) except the top-left one.
inline HBITMAP MakePatternSection(int width, int height, DWORD pixel, DWORD corner) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return bitmap;
  auto* p = static_cast<DWORD*>(bits);
  for (int i = 0; i < width * height; ++i) p[i] = pixel;
  p[0] = corner;
  return bitmap;
}

inline CGradientPack RedToBlue() {
  CGradientPack g;
  g.m_positions.Add(0.0);
  g.m_positions.Add(1.0);
  g.m_colors.Add(RGB(255, 0, 0));
  g.m_colors.Add(RGB(0, 0, 255));
  return g;
}

inline PenModel ColourPen(DWORD color, BYTE widthCode, int dashStyle = 0, LONG opacity = 255) {
  PenModel pen;
  pen.kind = PenModel::kindColor;
  pen.color = color;
  pen.width = widthCode;
  pen.flags = static_cast<BYTE>((pen.flags & ~PenModel::dashMask) | dashStyle);
  pen.opacity = opacity;
  return pen;
}

inline PenModel PatternPen(int index, BYTE widthCode, int dashStyle = 0) {
  PenModel pen = ColourPen(static_cast<DWORD>(index), widthCode, dashStyle);
  pen.kind = PenModel::kindPattern;
  return pen;
}

// Turns HideLineStyles on for a test and back off at its end.
struct HiddenLineStyles {
  HiddenLineStyles() { SetHideLineStyles(true); }
  ~HiddenLineStyles() { SetHideLineStyles(false); }
  HiddenLineStyles(const HiddenLineStyles&) = delete;
  HiddenLineStyles& operator=(const HiddenLineStyles&) = delete;
};
