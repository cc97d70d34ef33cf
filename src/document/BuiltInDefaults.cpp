// The tables a new drawing starts with when no stored default replaces them: the palette,
// the fill patterns and gradients with their packed items, and the dash styles.

#include <cstring>
#include <vector>

#include "document/VellaraDoc.h"
#include "render/GradientPack.h"
#include "render/PackedDIB.h"
#include "resources/AppIds.h"

namespace {

// White and black must stay the first two entries: OnEditColor refuses to change them by their
// position, not by their value.
constexpr COLORREF kPalette[] = {
    0xffffff, 0x000000, 0x7f7f7f, 0xdd0806, 0x008011, 0x0000d4, 0x02abea, 0xf20884, 0xfcf305, 0xff1b00, 0xff3700,
    0xff5300, 0xff6f00, 0xff8b00, 0xffa700, 0xffc300, 0xffdf00, 0xfffb00, 0xe8ff00, 0xccff00, 0xb0ff00, 0x94ff00,
    0x79ff00, 0x5dff00, 0x41ff00, 0x25ff00, 0x09ff00, 0x00ff12, 0x00ff2e, 0x00ff4a, 0x00ff66, 0x00ff82, 0x00ff9e,
    0x00ffba, 0x00ffd6, 0x00fff2, 0x00f2ff, 0x00d6ff, 0x00baff, 0x009eff, 0x0082ff, 0x0066ff, 0x004aff, 0x002eff,
    0x0012ff, 0x0900ff, 0x2500ff, 0x4100ff, 0x5d00ff, 0x7800ff, 0x9400ff, 0xb000ff, 0xcc00ff, 0xe800ff, 0xff00fb,
    0xff00df, 0xff00c3, 0xff00a7, 0xff008b, 0xff006f, 0xff0053, 0xff0037, 0xff001b, 0xff0000, 0xc31500, 0xc32a00,
    0xc33f00, 0xc35500, 0xc36a00, 0xc37f00, 0xc39500, 0x3a3a3a, 0x535353, 0x6d6d6d, 0x868686, 0xa0a0a0, 0xb9b9b9,
    0xd2d2d2, 0xeaeaea, 0xcccccc, 0x999999, 0x878787, 0x00ffff,
};  // red, green, blue as written in hexadecimal

// Positions run from 0 to 1 along the gradient. The top byte of argb is dropped when the stop is
// copied into the document.
struct GradientStop {
  double position;
  DWORD argb;
};

struct BuiltInGradient {
  bool radial;
  double angle;
  double centerX, centerY;
  std::vector<GradientStop> stops;
};

// The stops are in rising order, but they need not reach both ends: the fifth gradient stops at
// 0.9 and the last one begins at 0.1.
const BuiltInGradient kGradients[CVellaraDoc::kStandardGradients] = {
    {false, -90, 0, 0,
     {{0, 0xff05306a}, {0.125, 0xff214c7e}, {0.25, 0xff182846}, {0.375, 0xff22578a}, {0.5, 0xff00215d},
      {0.625, 0xff00235b}, {0.75, 0xff1b2b49}, {0.875, 0xff123d7e}, {1, 0xff182846}}},
    {false, -90, 0, 0, {{0, 0xffe6e3de}, {0.2, 0xffe5fdff}, {0.5, 0xffc1cdd6}, {0.75, 0xffeeeded}, {1, 0xffbbd5d8}}},
    {false, -90, 0, 0,
     {{0, 0xffdea800}, {0.2, 0xff913333}, {0.4, 0xff8813e9}, {0.6, 0xff2e2deb}, {0.8, 0xff2be9fd}, {1, 0xff549e00}}},
    {false, 0, 0, 0, {{0, 0xff2ef4ff}, {0.5, 0xff9435a5}, {1, 0xff2821da}}},
    {false, -90, 0, 0, {{0, 0xff40d2b0}, {0.45, 0xff00dfff}, {0.9, 0xff4faa00}}},
    {true, 0, 0, 0, {{0.25, 0xffe6ba00}, {0.6, 0xfff4dc74}, {0.9, 0xfffff5cc}, {1, 0xffffffff}}},
    {true, 0, -0.25, -0.25, {{0.4, 0xff2e2deb}, {0.6, 0xff6867f1}, {0.9, 0xffb8b8f8}, {1, 0xffffffff}}},
    {false, 45, 0, 0,
     {{0.1, 0xff131554}, {0.2, 0xff27508d}, {0.4, 0xff5295cb}, {0.55, 0xffdbf2ff}, {0.75, 0xff89b1d7},
      {0.9, 0xff0d539c}}},
};

// Each dash style: the count of lengths, then the lengths (on, off, ...).
const std::vector<BYTE> kLineStyles[CVellaraDoc::kDashStyles] = {
    {0},
    {2, 6, 2},
    {2, 12, 2},
    {2, 24, 3},
    {2, 48, 4},
    {4, 6, 2, 1, 2},
    {4, 12, 2, 1, 2},
    {4, 24, 3, 2, 3},
    {4, 48, 4, 2, 4},
    {6, 6, 2, 1, 2, 1, 2},
    {6, 12, 2, 1, 2, 1, 2},
    {6, 24, 3, 2, 2, 2, 3},
    {6, 48, 4, 2, 2, 2, 4},
    {8, 12, 2, 1, 2, 1, 2, 1, 2},
    {8, 24, 3, 2, 2, 2, 2, 2, 3},
    {8, 48, 4, 2, 3, 2, 3, 2, 4},
};

}  // namespace

void CVellaraDoc::SetBuiltInPalette() {
  constexpr int count = static_cast<int>(std::size(kPalette));
  // LOGPALETTE already contains one entry, so the block has room for one more than count. A vector
  // provides the storage because the structure has a variable length.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = count;
  for (int i = 0; i < count; ++i) {
    const COLORREF rgb = kPalette[i];
    // The table has red in the high byte, the reverse of a real COLORREF, so GetRValue would
    // return blue here. 0xdd0806 gives red 221, green 8, blue 6.
    palette->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb), 0};
  }
  // The old palette is released first, because m_palette holds a single handle.
  m_palette.DeleteObject();
  m_palette.CreatePalette(palette);
}

void CVellaraDoc::SetBuiltInFills() {
  SetBuiltInPalette();
  for (int i = 0; i < kStandardPatterns; ++i) {
    m_patterns[i].LoadFromResource(IDB_PATTERN_FIRST + static_cast<UINT>(i));
    // The hash is taken after loading, since it has to match the new pixels.
    RehashPattern(i);
    AddPackedItem(CPackedItem::kindPattern, i);
  }
  // The count is also the index of the next free slot, so the user's first own pattern goes right
  // behind the standard ones.
  m_nPatternCount = kStandardPatterns;
  m_defaultFill = FillModel(FillModel::kindColor, 0x1000000);
  for (int i = 0; i < kStandardGradients; ++i) {
    const BuiltInGradient& made = kGradients[i];
    CGradientPack& gradient = m_gradients[i];
    // Stops are appended below, so without the reset a second call would add them to the ones
    // already there.
    gradient.Reset();
    gradient.m_bRadial = made.radial;
    gradient.m_angle = made.angle;
    gradient.m_centerX = made.centerX;
    gradient.m_centerY = made.centerY;
    for (const GradientStop& stop : made.stops) {
      gradient.m_positions.Add(stop.position);
      // RGB puts the bytes into COLORREF order and leaves alpha out: 0xffdea800 becomes RGB(222,
      // 168, 0).
      gradient.m_colors.Add(RGB(stop.argb >> 16 & 0xFF, stop.argb >> 8 & 0xFF, stop.argb & 0xFF));
    }
    AddPackedItem(CPackedItem::kindGradient, i);
  }
  m_nGradientCount = kStandardGradients;
}

void CVellaraDoc::SetBuiltInLineStyles() {
  // Bytes a style does not use stay 0xFF. The entry {2, 6, 2} fills three bytes and leaves the
  // rest of its slot at 0xFF.
  std::memset(m_lineStyles, 0xFF, sizeof m_lineStyles);
  // Slots are kDashBytes apart whatever the style's length, so entry i can be found by
  // multiplication. The longest style here takes 9 bytes: the count 8 and eight lengths.
  for (int i = 0; i < kDashStyles; ++i)
    std::memcpy(m_lineStyles + i * kDashBytes, kLineStyles[i].data(), kLineStyles[i].size());
}
