#include "document/ZoomCode.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr WORD kNegative = 0x8000;
constexpr WORD kHighBits = 0x7FE0;  // bits 5-14: bits 0-9 of L
constexpr WORD kLowBits = 0x001F;   // bits 0-4: bits 10-14 of L

// Rounds half away from zero into 64 bits; the caller keeps the value within them.
std::int64_t RoundHalfAway(double x) { return static_cast<std::int64_t>(x < 0 ? x - 0.5 : x + 0.5); }

}  // namespace

WORD EncodeZoomCode(int exponent, double factor) {
  // Only a positive finite factor has a logarithm; anything else keeps the exponent.
  if (!(factor > 0) || !std::isfinite(factor)) return static_cast<WORD>(exponent);
  const WORD l = static_cast<WORD>(RoundHalfAway(1024.0 * std::log2(factor)));
  WORD code = static_cast<WORD>(((l & 0x3FF) << 5) | ((l >> 10) & kLowBits));
  if (l & 0x8000) code = static_cast<WORD>((code ^ kHighBits) | kNegative);
  return code;
}

double ZoomCodeToFactor(WORD code) {
  WORD bits = static_cast<WORD>((code & kHighBits) >> 5);
  if (code & kNegative) bits ^= 0x3FF;
  WORD l = static_cast<WORD>(((code & kLowBits) << 10) | bits);
  if (code & kNegative) l |= 0x8000;
  return std::exp2(static_cast<std::int16_t>(l) / 1024.0);
}

ZoomState SplitZoomFactor(double factor) {
  ZoomState zoom;
  // 1024 x factor as an unsigned 16-bit value, as the files have always taken it; factors
  // too large for 64 bits (or not numbers) count as 0.
  const double scaled = 1024.0 * factor;
  const bool inRange = scaled > -9.0e18 && scaled < 9.0e18;
  const auto n = static_cast<std::uint16_t>(inRange ? RoundHalfAway(scaled) : 0);
  zoom.exponent = std::bit_width(n) - 11;
  zoom.factor = factor == std::ldexp(1.0, zoom.exponent) ? 0 : factor;
  return zoom;
}

ZoomState DecodeZoomCode(WORD code) { return SplitZoomFactor(ZoomCodeToFactor(code)); }

double GetZoomFactor(int exponent, double factor) { return factor != 0 ? factor : std::ldexp(1.0, exponent); }
