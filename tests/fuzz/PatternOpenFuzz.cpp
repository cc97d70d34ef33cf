// Fuzz target of the pattern editor's opening: any packed bitmap (header, colour table and
// bits as a drawing's pattern table holds them) made into a section and opened in the pattern
// model, which refuses it or rebuilds it to an N x N pattern (N of 8, 16 or 32) that becomes a
// section again and reads back the same. Bytes 0-1 width, 2-3 height (signed), 4 depth,
// 5 compression, 6 colours used; the rest is the colour table and the bits.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSeeds.h"
#include "mainwindow/PatternEdit.h"
#include "platform/base/GlobalMemory.h"
#include "platform/gdi/Gdi.h"
#include "render/PackedDIB.h"

namespace {

std::vector<FuzzBytes> MakeSeeds() {
  FuzzBytes mono8{8, 0, 8, 0, 1, 0, 2, 0, 0, 0, 0, 255, 255, 255, 0};
  mono8.insert(mono8.end(), 32, 0xAA);
  FuzzBytes colour12{12, 0, 12, 0, 24, 0, 0};
  colour12.insert(colour12.end(), 12 * 36, 0x5C);
  FuzzBytes topDown40{40, 0, 0xEC, 0xFF, 32, 0, 0};
  topDown40.insert(topDown40.end(), 40 * 20 * 4, 0x33);
  FuzzBytes palette{16, 0, 16, 0, 8, 0, 3, 10, 20, 30, 0, 200, 100, 50, 0, 0, 0, 0, 0};
  palette.insert(palette.end(), 16 * 16, 2);
  return {mono8, colour12, topDown40, palette, FuzzBytes{0, 0, 0, 0, 0, 0, 0}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7 || size > 1 << 20) return 0;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = static_cast<std::int16_t>(data[0] | (data[1] << 8));
  header.biHeight = static_cast<std::int16_t>(data[2] | (data[3] << 8));
  header.biPlanes = 1;
  header.biBitCount = data[4];
  header.biCompression = data[5];
  header.biClrUsed = data[6];
  const std::size_t rest = size - 7;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + rest);
  if (!block) return 0;
  auto* bytes = static_cast<std::uint8_t*>(::GlobalLock(block));
  std::memcpy(bytes, &header, sizeof header);
  if (rest) std::memcpy(bytes + sizeof header, data + 7, rest);
  ::GlobalUnlock(block);
  CPackedDIB dib(block, true);
  HBITMAP section = dib.CreateDIBSection();
  if (!section) return 0;
  PatternPixels pattern;
  const bool opened = PatternFromBitmap(section, pattern);
  ::DeleteObject(section);
  if (!opened) return 0;
  if (pattern.n != 8 && pattern.n != 16 && pattern.n != 32) std::abort();
  if (pattern.pixels.size() != static_cast<std::size_t>(pattern.n * pattern.n)) std::abort();
  HBITMAP again = PatternToBitmap(pattern);
  if (!again) std::abort();
  PatternPixels back;
  if (!PatternFromBitmap(again, back) || !(back == pattern)) std::abort();
  ::DeleteObject(again);
  return 0;
}
