/*
 * Turns JPEG or PNG bytes into top-down ARGB pixels and such pixels back into JPEG bytes, working
 * in memory throughout. Decoding goes by stages, from signature to header to pixels to scaling, so
 * that a wrong format or an oversized picture is turned away before its pixels are unpacked.
 * FreeImage's bitmaps and streams sit in owning pointers, which frees them on every early return.
 */
#include "libraries/PictureCodec.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace picture_codec {

namespace {

struct BitmapDeleter {
  void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

struct MemoryDeleter {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using MemoryPtr = std::unique_ptr<FIMEMORY, MemoryDeleter>;

}  // namespace

// The output is emptied first and filled after the last check, so a failing result leaves an empty
// picture. The stream wraps the caller's bytes without copying them.
DecodeResult Decode(const std::uint8_t* data, std::size_t size, int fitSide, Picture& out) {
  out = Picture{};
  if (!data || size == 0 || size > 0x7FFFFFFF) return DecodeResult::notJpegOrPng;
  MemoryPtr memory(FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size)));
  if (!memory) return DecodeResult::undecodable;
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
  if (format != FIF_JPEG && format != FIF_PNG) return DecodeResult::notJpegOrPng;

  // Loading starts at the stream's current position, so it is rewound here and again before the
  // second load.
  FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
  BitmapPtr header(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
  if (!header) return DecodeResult::undecodable;
  const unsigned width = FreeImage_GetWidth(header.get()), height = FreeImage_GetHeight(header.get());
  header.reset();
  if (width == 0 || height == 0) return DecodeResult::undecodable;
  if (width > kMaxSide || height > kMaxSide) return DecodeResult::tooLarge;

  const auto fit = static_cast<unsigned>(fitSide > 0 ? fitSide : 0);
  const bool reduce = fit > 0 && (width > fit || height > fit);
  // The JPEG size request travels in the upper 16 bits of the flags. With reduce set, fitSide is
  // below the longer side, thus at most 16383, and the shift stays within an int.
  int flags = format == FIF_JPEG ? JPEG_ACCURATE : PNG_DEFAULT;
  // The JPEG decoder scales while it decodes, to no less than the size asked for.
  if (reduce && format == FIF_JPEG) flags |= fitSide << 16;
  FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
  BitmapPtr loaded(FreeImage_LoadFromMemory(format, memory.get(), flags));
  if (!loaded || !FreeImage_HasPixels(loaded.get())) return DecodeResult::undecodable;
  BitmapPtr full(FreeImage_ConvertTo32Bits(loaded.get()));
  loaded.reset();
  if (!full) return DecodeResult::undecodable;
  // A PNG arrives here at full size and a JPEG perhaps still too large. The thumbnail keeps the
  // proportions: 4000 x 3000 with fitSide 200 becomes 200 x 150.
  if (reduce && (FreeImage_GetWidth(full.get()) > fit || FreeImage_GetHeight(full.get()) > fit)) {
    BitmapPtr fitted(FreeImage_MakeThumbnail(full.get(), fitSide, FALSE));
    if (!fitted) return DecodeResult::undecodable;
    full = std::move(fitted);
  }

  const unsigned w = FreeImage_GetWidth(full.get()), h = FreeImage_GetHeight(full.get());
  if (w == 0 || h == 0 || FreeImage_GetBPP(full.get()) != 32) return DecodeResult::undecodable;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.argb.resize(static_cast<std::size_t>(w) * h);
  // FreeImage keeps rows bottom up.
  for (unsigned y = 0; y < h; ++y) {
    const BYTE* row = FreeImage_GetScanLine(full.get(), static_cast<int>(h - 1 - y));
    std::uint32_t* target = out.argb.data() + static_cast<std::size_t>(y) * w;
    for (unsigned x = 0; x < w; ++x) {
      const BYTE* p = row + 4 * x;
      // Alpha FF, red 12, green 34 and blue 56 (hex) give 0xFF123456, whatever FreeImage's channel
      // order in memory.
      target[x] = (std::uint32_t{p[FI_RGBA_ALPHA]} << 24) | (std::uint32_t{p[FI_RGBA_RED]} << 16) |
                  (std::uint32_t{p[FI_RGBA_GREEN]} << 8) | p[FI_RGBA_BLUE];
    }
  }
  return DecodeResult::decoded;
}

bool EncodeJpeg(const Picture& picture, int quality, std::vector<std::uint8_t>& out) {
  out.clear();
  const int w = picture.width, h = picture.height;
  if (w <= 0 || h <= 0 || picture.argb.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return false;
  // JPEG has no alpha: 24 bits, the picture lying on white already.
  BitmapPtr bitmap(FreeImage_Allocate(w, h, 24));
  if (!bitmap) return false;
  for (int y = 0; y < h; ++y) {
    // Rows are fetched one by one because FreeImage pads them to 4 bytes: three 24-bit pixels take
    // 12 bytes, not 9.
    BYTE* row = FreeImage_GetScanLine(bitmap.get(), h - 1 - y);
    const std::uint32_t* source = picture.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) {
      row[3 * x + FI_RGBA_RED] = static_cast<BYTE>(source[x] >> 16);
      row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(source[x] >> 8);
      row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(source[x]);
    }
  }
  MemoryPtr memory(FreeImage_OpenMemory(nullptr, 0));
  if (!memory) return false;
  // The quality is passed as save flags, where 0 would mean FreeImage's default and values above
  // 100 could touch other flag bits.
  if (!FreeImage_SaveToMemory(FIF_JPEG, bitmap.get(), memory.get(), std::clamp(quality, 1, 100))) return false;
  BYTE* bytes = nullptr;
  DWORD length = 0;
  // The bytes still belong to the stream, so they are copied before it closes.
  if (!FreeImage_AcquireMemory(memory.get(), &bytes, &length) || !bytes) return false;
  out.assign(bytes, bytes + length);
  return true;
}

}  // namespace picture_codec
