#pragma once
// Drawing tests: a memory context over a DIB section (32 bits, top-down unless asked
// otherwise) with pixel helpers, and small section bitmaps.

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/DcRecord.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandle.h"
#include "platform/gdi/GdiPlatform.h"
#include "support/SectionBitmaps.h"

class DibCanvas {
 public:
  DibCanvas(int width, int height, int bpp = 32, bool topDown = true) : m_width(width), m_height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    m_bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0));
    dc.CreateCompatibleDC(nullptr);
    m_old = SelectObject(dc.m_hDC, m_bitmap);
  }
  ~DibCanvas() {
    SelectObject(dc.m_hDC, m_old);
    dc.DeleteDC();
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  // Pixel as 0x00RRGGBB (32 bits per pixel, top-down canvases).
  uint32_t At(int x, int y) const { return Raw()[static_cast<size_t>(y) * m_width + x] & 0x00FFFFFF; }
  const uint32_t* Raw() const { return static_cast<const uint32_t*>(m_bits); }
  std::vector<uint32_t> Snapshot() const { return std::vector<uint32_t>(Raw(), Raw() + static_cast<size_t>(m_width) * m_height); }
  // A picture in which every pixel differs from its neighbours.
  void FillNoise() {
    auto* p = static_cast<uint32_t*>(m_bits);
    uint32_t v = 12345;
    for (int i = 0; i < m_width * m_height; ++i) {
      v = v * 1103515245u + 12345u;
      p[i] = v;
    }
  }
  void Fill(uint32_t rgb) {
    auto* p = static_cast<uint32_t*>(m_bits);
    for (int i = 0; i < m_width * m_height; ++i) p[i] = rgb;
  }
  int Count(uint32_t rgb) const {
    int n = 0;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) n += At(x, y) == rgb;
    return n;
  }
  HBITMAP Bitmap() const { return m_bitmap; }
  void* Bits() const { return m_bits; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  CDC dc;

 private:
  int m_width, m_height;
  void* m_bits = nullptr;
  UniqueBitmap m_bitmap;
  HGDIOBJ m_old = nullptr;
};

constexpr uint32_t Rgb(int r, int g, int b) { return (static_cast<uint32_t>(r) << 16) | (g << 8) | b; }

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

// Deletes a bitmap at the end of a test.
struct BitmapOwner {
  explicit BitmapOwner(HBITMAP b) : bitmap(b) {}
  UniqueBitmap bitmap;
};

inline bool IsLiveBitmap(HBITMAP bitmap) { return ::GetObjectType(bitmap) == OBJ_BITMAP; }
