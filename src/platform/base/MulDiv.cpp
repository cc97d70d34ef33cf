#include "platform/base/WinTypes.h"

#include <cstdint>
#include <limits>

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  std::int64_t d = denominator;
  bool negative = (product < 0) != (d < 0);
  std::uint64_t p = product < 0 ? static_cast<std::uint64_t>(-product) : static_cast<std::uint64_t>(product);
  std::uint64_t q = d < 0 ? static_cast<std::uint64_t>(-d) : static_cast<std::uint64_t>(d);
  std::uint64_t r = (p + q / 2) / q;
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  if (r > kMax + (negative ? 1 : 0)) return -1;
  return static_cast<int>(negative ? -static_cast<std::int64_t>(r) : static_cast<std::int64_t>(r));
}
