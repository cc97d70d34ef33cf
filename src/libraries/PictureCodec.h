#pragma once
// The library's picture codec over FreeImage. FreeImage declares Windows types of its own, so
// this interface and its .cpp use none of the program's headers: pixels are 32-bit ARGB
// words (0xAARRGGBB), rows top down without padding.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture_codec {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

enum class DecodeResult { decoded, notJpegOrPng, tooLarge, undecodable };

// Pictures of more pixels a side are not decoded at all.
constexpr int kMaxSide = 16384;

// A JPEG or PNG picture, reduced while decoding to at most `fitSide` pixels a side when it is
// larger (0: full size). The header is read first, without pixels.
DecodeResult Decode(const std::uint8_t* data, std::size_t size, int fitSide, Picture& out);
// JPEG at the given quality (1 to 100); false when FreeImage cannot encode it.
bool EncodeJpeg(const Picture& picture, int quality, std::vector<std::uint8_t>& out);

}  // namespace picture_codec
