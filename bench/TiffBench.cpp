// A 6,000 x 4,000 grey scan, LZW with horizontal differencing in strips of 16 rows, read from
// memory into a section by the program's TIFF reader and by FreeImage from the same bytes.
// TiffReader against FreeImageTiff is the reader's cost beside the library's.

#include <benchmark/benchmark.h>

#include <vector>

#include "TiffFreeImage.h"
#include "fileformats/TiffReader.h"
#include "platform/files/MemFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SectionBitmap.h"
#include "support/TiffFiles.h"

namespace {

using namespace tiff_files;

constexpr uint32_t kWidth = 6000;
constexpr uint32_t kHeight = 4000;
constexpr uint32_t kRowsPerStrip = 16;

const Bytes& Pixels() {
  static const Bytes pixels = TestPixels(kWidth, kHeight, 1);
  return pixels;
}

const Bytes& File() {
  static const Bytes file = [] {
    const Image image{kWidth, kHeight, 8, 1, 1, 5, 2, kRowsPerStrip,
                      Strips(Difference(Pixels(), kWidth, 1), kWidth, kRowsPerStrip, LzwEncode)};
    return SingleImage(image);
  }();
  return file;
}

HBITMAP Read(Bytes& bytes) {
  CMemFile memory(bytes.data(), static_cast<UINT>(bytes.size()));
  HBITMAP bitmap = nullptr;
  int width = 0, height = 0;
  return ReadTiffToDib(memory, bitmap, width, height) ? bitmap : nullptr;
}

// Both readers must see the picture that was written before either is timed.
bool Agree() {
  Bytes bytes = File();
  HBITMAP bitmap = Read(bytes);
  DIBSECTION ds;
  if (!bitmap || !GetDIBSection(bitmap, ds)) return false;
  Bytes ours;
  for (uint32_t y = 0; y < kHeight; ++y) {
    const auto* row = static_cast<const uint8_t*>(ds.dsBm.bmBits) + static_cast<size_t>(kHeight - 1 - y) * ds.dsBm.bmWidthBytes;
    ours.insert(ours.end(), row, row + kWidth);
  }
  ::DeleteObject(bitmap);
  return ours == Pixels() && FreeImageGreyPixels(bytes.data(), bytes.size()) == Pixels();
}

void TiffReader(benchmark::State& state) {
  if (!Agree()) {
    state.SkipWithError("the readers do not give the written picture");
    return;
  }
  Bytes bytes = File();
  for (auto _ : state) {
    HBITMAP bitmap = Read(bytes);
    benchmark::DoNotOptimize(bitmap);
    ::DeleteObject(bitmap);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(TiffReader)->Unit(benchmark::kMillisecond);

void FreeImageTiff(benchmark::State& state) {
  Bytes bytes = File();
  for (auto _ : state) benchmark::DoNotOptimize(FreeImageLoadTiff(bytes.data(), bytes.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(FreeImageTiff)->Unit(benchmark::kMillisecond);

}  // namespace
