#pragma once
// Helpers of the drawing-context tests: a document with a palette, a dash table, the hide-fills
// flag and packed patterns and gradients; a recording canvas; pattern sections.

#include <cstring>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "geometry/Mapper.h"
#include "platform/gdi/DcRecord.h"
#include "platform/gdi/GdiTestSupport.h"
#include "render/DrawContext.h"
#include "render/DrawPrim.h"
#include "render/RenderOptions.h"

class CDrawTestDocument : public CFakeRenderDocument {
 public:
  CDrawTestDocument() { std::memcpy(dashes, BuiltInDashTable(), sizeof(dashes)); }

  CPalette* GetPalette() override { return palette.m_hObject ? &palette : nullptr; }
  const BYTE* GetDashTable() const override { return dashes; }
  bool GetHideFills() const override { return hideFills; }

  // A palette whose entry i is the i-th colour.
  void SetPalette(const std::vector<COLORREF>& colors) {
    std::vector<BYTE> bytes(sizeof(LOGPALETTE) + colors.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(bytes.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i)
      lp->palPalEntry[i] = PALETTEENTRY{GetRValue(colors[i]), GetGValue(colors[i]), GetBValue(colors[i]), 0};
    palette.DeleteObject();
    palette.CreatePalette(lp);
  }
  // Packs the section into the next pattern slot and lists it; returns its packed index.
  int AddPattern(HBITMAP section) {
    CPackedDIB& slot = GetPatterns()[m_patterns++];
    slot.CreateFromBitmap(section);
    items.emplace_back(&slot, false);
    return static_cast<int>(items.size()) - 1;
  }
  int AddGradient(const CGradientPack& gradient) {
    CGradientPack& slot = GetGradients()[m_gradients++];
    slot = gradient;
    items.emplace_back(&slot, false);
    return static_cast<int>(items.size()) - 1;
  }

  CPalette palette;
  bool hideFills = false;
  BYTE dashes[kDashStyles * kDashBytes];

 private:
  int m_patterns = 0;
  int m_gradients = 0;
};

// A white canvas that records what is drawn on it.
struct RecordingCanvas {
  RecordingCanvas(int width, int height) : canvas(width, height) {
    canvas.Fill(0xFFFFFF);
    canvas.dc.PlatformSetRecord(&record);
  }
  ~RecordingCanvas() { canvas.dc.PlatformSetRecord(nullptr); }
  CDC& dc() { return canvas.dc; }
  // The entries of one operation, in order.
  std::vector<DcRecordEntry> Calls(const std::string& op) const {
    std::vector<DcRecordEntry> out;
    for (const DcRecordEntry& e : record.Entries())
      if (e.op == op) out.push_back(e);
    return out;
  }
  DibCanvas canvas;
  DcRecord record;
};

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
