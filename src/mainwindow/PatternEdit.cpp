/*
 * Turns bitmaps into square black-and-white or colour patterns, edits their pixels and writes them
 * back as DIB sections. BitmapPixels and OpenPattern are the way in and PatternToBitmap is the way
 * out; between them the free functions change a PatternPixels in place or return a new one.
 * PatternStroke drives the same functions from pointer input: Press saves the pattern and the
 * anchor, Move applies the tool again at a new cell, and Release ends the stroke.
 */
#include "mainwindow/PatternEdit.h"

#include <cstring>
#include <utility>

#include "platform/gdi/Gdi.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

bool BlackOrWhite(COLORREF c) { return (c & 0xFFFFFF) == kBlack || (c & 0xFFFFFF) == kWhite; }

// The remainder takes the sign of the dividend, so a negative one is lifted into 0..n-1: Mod(-3,
// 8) gives -3 + 8 = 5.
int Mod(int a, int n) {
  const int r = a % n;
  return r < 0 ? r + n : r;
}

}  // namespace

int PatternSizeFor(int side) {
  for (int n : {8, 16}) {
    if (side <= n) return n;
  }
  return 32;
}

// The result is built in a local and moved into `out` last, so a rejected input leaves `out` as it
// was.
bool OpenPattern(const std::vector<COLORREF>& pixels, int width, int height, bool mono, PatternPixels& out) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
  if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return false;
  const int n = PatternSizeFor(width > height ? width : height);
  PatternPixels p;
  p.n = n;
  p.pixels.assign(static_cast<size_t>(n * n), kWhite);
  bool allBlackOrWhite = true;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The modulo repeats an image narrower than n and crops one wider than 32: a row of 3 pixels
      // is read as columns 0, 1, 2, 0, 1, 2, 0, 1 for n = 8.
      const COLORREF c = pixels[static_cast<size_t>((y % height) * width + (x % width))] & 0xFFFFFF;
      // Only pixels that reach the pattern count, so a coloured pixel outside the cropped corner
      // does not cost the pattern its one-bit depth.
      allBlackOrWhite = allBlackOrWhite && BlackOrWhite(c);
      p.Set(x, y, c);
    }
  p.mono = mono && allBlackOrWhite;
  out = std::move(p);
  return true;
}

PatternPixels TiledToSize(const PatternPixels& p, int size) {
  PatternPixels out;
  out.n = size;
  out.mono = p.mono;
  out.pixels.assign(static_cast<size_t>(size * size), kWhite);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out.Set(x, y, p.At(x % p.n, y % p.n));
  return out;
}

// Only the flag changes: pixels are held as full colours at either depth, so nothing needs
// converting.
bool PromoteForColour(PatternPixels& p, COLORREF colour) {
  if (!p.mono || BlackOrWhite(colour)) return false;
  p.mono = false;
  return true;
}

void MakeBlackAndWhite(PatternPixels& p) {
  // Each pixel takes the nearer of black and white.
  for (COLORREF& c : p.pixels) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // Squared distances to the two ends, with a tie going to white. Grey 128 has 3 * 128 * 128 =
    // 49152 to black and 3 * 127 * 127 = 48387 to white, so it turns white; grey 127 turns black.
    const int toBlack = r * r + g * g + b * b;
    const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    c = toWhite <= toBlack ? kWhite : kBlack;
  }
  p.mono = true;
}

void InvertPattern(PatternPixels& p) {
  // The mask clears the top byte that the complement sets, so black becomes exactly kWhite and a
  // one-bit pattern stays valid.
  for (COLORREF& c : p.pixels) c = ~c & 0xFFFFFF;
}

void MirrorPattern(PatternPixels& p) {
  // Each swap settles two columns, so x stops at the middle; going on would swap them back.
  for (int y = 0; y < p.n; ++y)
    for (int x = 0; x < p.n / 2; ++x) {
      const COLORREF a = p.At(x, y);
      p.Set(x, y, p.At(p.n - 1 - x, y));
      p.Set(p.n - 1 - x, y, a);
    }
}

void FlipPattern(PatternPixels& p) {
  for (int y = 0; y < p.n / 2; ++y)
    for (int x = 0; x < p.n; ++x) {
      const COLORREF a = p.At(x, y);
      p.Set(x, y, p.At(x, p.n - 1 - y));
      p.Set(x, p.n - 1 - y, a);
    }
}

void FillRegion(PatternPixels& p, int x, int y, COLORREF colour) {
  if (!p.Inside(x, y)) return;
  colour &= 0xFFFFFF;
  const COLORREF from = p.At(x, y);
  // Without this test a filled pixel would still match `from`, and the loop would push its
  // neighbours for ever.
  if (from == colour) return;
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    const auto [cx, cy] = stack.back();
    stack.pop_back();
    // Neighbours are pushed unchecked and may be pushed twice; the bounds and colour tests on
    // popping drop the surplus.
    if (!p.Inside(cx, cy) || p.At(cx, cy) != from) continue;
    p.Set(cx, cy, colour);
    stack.insert(stack.end(), {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}});
  }
}

PatternPixels ShiftedPattern(const PatternPixels& before, int dx, int dy) {
  PatternPixels out = before;
  // Reading from `before` and writing to a copy keeps moved pixels from being read again. With n =
  // 8 and dx = 3, column 1 takes column Mod(-2, 8) = 6.
  for (int y = 0; y < before.n; ++y)
    for (int x = 0; x < before.n; ++x) out.Set(x, y, before.At(Mod(x - dx, before.n), Mod(y - dy, before.n)));
  return out;
}

void StampPattern(PatternPixels& p, const PatternPixels& stamp, COLORREF colour) {
  StampPixels(p, stamp.pixels, stamp.n, stamp.n, stamp.mono, colour);
}

void StampPixels(PatternPixels& p, const std::vector<COLORREF>& stamp, int width, int height, bool mono,
                 COLORREF colour) {
  if (width <= 0 || height <= 0 || stamp.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
  // A colour stamp always makes the pattern colour, even when its pixels are black and white.
  PromoteForColour(p, mono ? colour : RGB(128, 128, 128));
  for (int y = 0; y < p.n; ++y)
    for (int x = 0; x < p.n; ++x) {
      const COLORREF s = stamp[static_cast<size_t>((y % height) * width + x % width)] & 0xFFFFFF;
      if (s == kWhite) continue;
      p.Set(x, y, s == kBlack ? (colour & 0xFFFFFF) : s);
    }
}

// With 200 in a channel of the blend colour and 100 in the pixel, the pixel becomes 150 and the
// blend colour (200 + 150) / 2 = 175.
BlendResult BlendStep(COLORREF blend, COLORREF pixel) {
  auto half = [](int a, int b) { return static_cast<BYTE>((a + b) / 2); };
  auto mean = [&](COLORREF a, COLORREF b) {
    return RGB(half(GetRValue(a), GetRValue(b)), half(GetGValue(a), GetGValue(b)), half(GetBValue(a), GetBValue(b)));
  };
  const COLORREF painted = mean(blend, pixel);
  return {painted, mean(blend, painted)};
}

// Cell plus gap fills the same width at each size: 8 * 24 = 16 * 12 = 32 * 6 = 192.
int PatternCellSize(int n) { return n <= 8 ? 23 : n <= 16 ? 11 : 5; }

int PatternPitch(int n) { return PatternCellSize(n) + 1; }

// The gap belongs to the cell before it: for n = 8, pixels 0 to 23 give cell 0 and pixel 24 gives
// cell 1.
int PatternCellAt(int pixel, int n) { return pixel / PatternPitch(n); }

bool BitmapPixels(HBITMAP bitmap, std::vector<COLORREF>& pixels, int& width, int& height, bool& oneBit) {
  BITMAP bm{};
  if (!bitmap || ::GetObject(bitmap, sizeof bm, &bm) < static_cast<int>(sizeof bm)) return false;
  width = bm.bmWidth;
  height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
  // Only the rows the pattern reads: the smallest pattern size holds at most 32 of them.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD unused[3];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  // A negative height asks for rows from the top down, so bits[0] is the top-left pixel.
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = 32;
  info.header.biCompression = BI_RGB;
  std::vector<DWORD> bits(static_cast<size_t>(width) * static_cast<size_t>(height));
  HDC dc = ::CreateCompatibleDC(nullptr);
  const int rows = ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bits.data(),
                               reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ::DeleteDC(dc);
  if (rows <= 0) return false;
  pixels.resize(bits.size());
  for (size_t k = 0; k < bits.size(); ++k) {
    const DWORD v = bits[k];
    // A 32-bit DIB pixel has red in bits 16 to 23, while a COLORREF has it in the lowest byte, so
    // the channels are taken apart and repacked.
    pixels[k] = RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
  }
  oneBit = bm.bmBitsPixel == 1;
  return true;
}

bool PatternFromBitmap(HBITMAP bitmap, PatternPixels& out) {
  std::vector<COLORREF> pixels;
  int width = 0, height = 0;
  bool oneBit = false;
  return BitmapPixels(bitmap, pixels, width, height, oneBit) && OpenPattern(pixels, width, height, oneBit, out);
}

HBITMAP PatternToBitmap(const PatternPixels& p) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = p.n;
  info.header.biHeight = p.n;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(p.mono ? 1 : 32);
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = p.mono ? 2 : 0;
  info.colours[1] = RGBQUAD{255, 255, 255, 0};
  void* raw = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &raw, nullptr, 0);
  if (!section || !raw) return section;
  auto* bytes = static_cast<BYTE*>(raw);
  // DIB rows are padded to four bytes: a one-bit row of 8 pixels takes ((8 + 31) / 32) * 4 = 4
  // bytes, and so does one of 32.
  const int stride = p.mono ? ((p.n + 31) / 32) * 4 : p.n * 4;
  for (int y = 0; y < p.n; ++y) {
    BYTE* row = bytes + static_cast<size_t>(p.n - 1 - y) * static_cast<size_t>(stride);  // rows run bottom-up
    std::memset(row, 0, static_cast<size_t>(stride));
    for (int x = 0; x < p.n; ++x) {
      const COLORREF c = p.At(x, y);
      if (p.mono) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. Other
        // pixels keep bit 0, the black entry.
        if ((c & 0xFFFFFF) == kWhite) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      } else {
        const DWORD v = (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
        std::memcpy(row + 4 * x, &v, 4);
      }
    }
  }
  return section;
}

bool PatternStroke::Press(int tool, COLORREF& colour, bool shift, bool ctrl, bool alt) {
  m_anchorX = m_cellX;
  m_anchorY = m_cellY;
  // Saved before the tool applies, because the shift tool rebuilds the pattern from this copy on
  // every move.
  m_before = m_pattern;
  const bool drag = Apply(tool, colour, ctrl, alt, true);
  if (drag) {
    m_constraint = shift ? kUndecided : kFree;
    m_dragging = true;
  }
  return drag;
}

bool PatternStroke::Move(int x, int y, int tool, COLORREF& colour, bool ctrl, bool alt) {
  // The fixed coordinate is pinned before the comparison, so moving only across the chosen line
  // counts as no change.
  if (m_constraint == kColumn) x = m_anchorX;
  if (m_constraint == kRow) y = m_anchorY;
  if (x == m_cellX && y == m_cellY) return false;
  m_cellX = x;
  m_cellY = y;
  if (m_dragging) {
    if (m_constraint == kUndecided) {
      // A diagonal first move chooses the row, as x is tested first: from (2, 2) to (3, 3) the
      // stroke paints (3, 2).
      m_constraint = x != m_anchorX ? kRow : kColumn;
      // The stroke keeps to the line it chose from its first move on.
      if (m_constraint == kRow) m_cellY = m_anchorY;
      else m_cellX = m_anchorX;
    }
    Apply(tool, colour, ctrl, alt, false);
  }
  return true;
}

void PatternStroke::Release() {
  m_dragging = false;
  m_erase = false;
  m_constraint = kFree;
}

bool PatternStroke::Apply(int tool, COLORREF& colour, bool ctrl, bool alt, bool first) {
  const int x = m_cellX, y = m_cellY;
  if (tool == kShift) {
    // The offset is measured from the anchor and applied to the saved pattern, so successive moves
    // do not add up.
    m_pattern = ShiftedPattern(m_before, (x - m_anchorX) % m_pattern.n, (y - m_anchorY) % m_pattern.n);
    return true;
  }
  // A pencil or blend press outside the pattern still starts a drag, which paints once it enters.
  if (!m_pattern.Inside(x, y)) return tool != kBucket && !alt;
  if (alt) {
    // The eyedropper: the blend tool only takes the blend colour.
    const COLORREF picked = m_pattern.At(x, y);
    if (tool != kBlend) colour = picked;
    m_blend = picked;
    return false;
  }
  if (tool == kBucket) {
    PromoteForColour(m_pattern, colour);
    FillRegion(m_pattern, x, y, colour);
    return false;
  }
  if (tool == kBlend) {
    if (ctrl) {
      m_pattern.Set(x, y, RGB(255, 255, 255));
      return true;
    }
    // The value -1 means that no blend colour has been taken yet; masked colours have a zero top
    // byte and cannot equal it.
    if (m_blend == static_cast<COLORREF>(-1)) m_blend = colour & 0xFFFFFF;
    const BlendResult r = BlendStep(m_blend, m_pattern.At(x, y));
    PromoteForColour(m_pattern, r.pixel);
    m_pattern.Set(x, y, r.pixel);
    m_blend = r.blend;
    return true;
  }
  // Decided on the press alone: starting on a pixel that already has the colour makes the whole
  // stroke paint white until Release.
  if (first && m_pattern.At(x, y) == (colour & 0xFFFFFF)) m_erase = true;
  const COLORREF paint = ctrl || m_erase ? RGB(255, 255, 255) : colour & 0xFFFFFF;
  PromoteForColour(m_pattern, paint);
  m_pattern.Set(x, y, paint);
  return true;
}
