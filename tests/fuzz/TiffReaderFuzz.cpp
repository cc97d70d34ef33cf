// Fuzz target of the TIFF reader: the input is the file, read from memory. A read that gives
// an image must hand out a bottom-up section of the size it reports in one of the bit counts
// the reader makes; one that fails must hand out nothing. Reading the same bytes again must
// give the same pixels, so that nothing the reader did not decode (a buffer left from an
// earlier strip, memory never written) reaches the bitmap.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzAllocation.h"
#include "FuzzSeeds.h"
#include "fileformats/TiffReader.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiHandle.h"
#include "platform/gdi/SectionBitmap.h"
#include "support/TiffFiles.h"

namespace {

using namespace tiff_files;

struct Result {
  BOOL ok = FALSE;
  int code = 0;
  UniqueBitmap bitmap;
  int width = 0;
  int height = 0;
};

Result Read(const FuzzBuffer& input) {
  Result r;
  CMemFile file(input.bytes.get(), static_cast<UINT>(input.length));
  HBITMAP bitmap = nullptr;
  r.ok = ReadTiffToDib(file, bitmap, r.width, r.height, &r.code);
  r.bitmap.reset(bitmap);
  return r;
}

// Checks what one read handed out; the section's description.
DIBSECTION Check(const Result& r) {
  DIBSECTION ds{};
  if (!r.ok) {
    if (r.bitmap || r.width || r.height || r.code == kTiffOk) std::abort();
    return ds;
  }
  if (r.code != kTiffOk || !GetDIBSection(r.bitmap, ds)) std::abort();
  const WORD bits = ds.dsBmih.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) std::abort();
  if (ds.dsBm.bmWidth != r.width || ds.dsBm.bmHeight != r.height || ds.dsBmih.biHeight != r.height || r.width <= 0 ||
      r.height <= 0 || r.width > 0xFFFF || r.height > 0xFFFF)
    std::abort();
  return ds;
}

// The bytes that are the picture: each row without the padding after its last pixel.
bool SamePixels(const DIBSECTION& a, const DIBSECTION& b) {
  const size_t used = (static_cast<size_t>(a.dsBm.bmWidth) * a.dsBm.bmBitsPixel + 7) / 8;
  for (LONG y = 0; y < a.dsBm.bmHeight; ++y) {
    const size_t at = static_cast<size_t>(y) * a.dsBm.bmWidthBytes;
    if (std::memcmp(static_cast<const BYTE*>(a.dsBm.bmBits) + at, static_cast<const BYTE*>(b.dsBm.bmBits) + at,
                    used) != 0)
      return false;
  }
  return true;
}

// ---- seeds -----------------------------------------------------------------------------------

std::vector<FuzzBytes> MakeSeeds() {
  std::vector<FuzzBytes> seeds;
  const Bytes grey = TestPixels(40, 20, 1);
  const Bytes rgb = TestPixels(12, 6, 3);
  const Image greyLzw{40, 20, 8, 1, 1, 5, 2, 8, Strips(Difference(grey, 40, 1), 40, 8, LzwEncode)};
  seeds.push_back(SingleImage(greyLzw, false));
  seeds.push_back(SingleImage(greyLzw, true));
  seeds.push_back(SingleImage(Image{12, 6, 8, 3, 2, 1, 0, 6, {rgb}}));
  seeds.push_back(SingleImage(Image{12, 6, 8, 3, 2, 5, 2, 3, Strips(Difference(rgb, 36, 3), 36, 3, LzwEncode)}, true));
  seeds.push_back(SingleImage(
      Image{40, 20, 8, 1, 0, 32773, 0, 7, Strips(grey, 40, 7, [](const Bytes& s) { return PackBitsEncode(s, 40); })}));
  seeds.push_back(SingleImage(Image{12, 2, 1, 1, 0, 1, 0, 0, {{0xF0, 0x0F, 0x3C, 0xC3}}}));
  seeds.push_back(SingleImage(Image{4, 1, 4, 1, 1, 1, 0, 1, {{0x01, 0xEF}}}));
  // Modified Huffman: 3 white, 2 black, 3 white; then a row with make-up codes.
  seeds.push_back(SingleImage(Image{8, 2, 1, 1, 0, 2, 0, 2, {Bits("1000 11 1000 000000 1000 11 1000")}}));
  seeds.push_back(SingleImage(
      Image{2000, 1, 1, 1, 1, 2, 0, 1, {Bits("00000001000 10011 0000001111 000011010100 11011 00010101")}}));
  {
    Writer w;
    Entries e = AddStrips(w, Image{4, 2, 8, 1, 3, 1, 0, 2, {{0, 1, 2, 3, 4, 5, 6, 7}}});
    std::vector<uint32_t> map(3 * 256);
    for (uint32_t k = 0; k < 256; ++k) map[k] = map[256 + k] = map[512 + k] = k * 257;
    e.push_back({kColorMap, kShort, map});
    w.AddDirectory(e);
    seeds.push_back(w.bytes);
  }
  {
    // A directory that fails its checks, then a valid one, then a reduced copy.
    Writer w;
    Entries bad = AddStrips(w, Image{4, 2, 8, 1, 1, 7, 0, 2, {Bytes(8, 1)}});
    w.AddDirectory(bad);
    w.AddDirectory(AddStrips(w, Image{4, 2, 8, 1, 1, 1, 0, 1, {{1, 2, 3, 4}, {5, 6, 7, 8}}}));
    w.AddDirectory(AddStrips(w, Image{2, 1, 8, 1, 1, 1, 0, 1, {{9, 9}}}));
    seeds.push_back(w.bytes);
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  WatchFuzzAllocations();
  WriteFuzzSeeds(*argc, *argv, MakeSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzBuffer input(data, size);
  ResetFuzzAllocations();
  const Result first = Read(input);
  // No strip makes more than 4096 bytes of a byte read (an LZW code of the longest string), and
  // a bitmap's row is at most four times the row it holds (one pixel a row, words aligned).
  CheckFuzzAllocations(4 * 4096 * size + (1 << 20), "TIFF read");
  const DIBSECTION ds = Check(first);
  const Result again = Read(input);
  const DIBSECTION ds2 = Check(again);
  if (first.ok != again.ok || first.code != again.code) std::abort();
  if (first.ok && !SamePixels(ds, ds2)) std::abort();
  return 0;
}
