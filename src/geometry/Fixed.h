#pragma once
// Fixed-point numbers (16 fractional bits) and the point, rectangle and ratio built on them.
// Every coordinate, length and angle of a drawing is a Fixed. Raw arithmetic wraps like 32-bit
// integers; the rounding of each conversion is part of the stored and displayed results, so the
// conversions below must not be "simplified" into one another.

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

class CArchive;

// Truncation toward zero of a double to 32 bits. Values that do not fit (and NaN) give
// INT32_MIN, the "integer indefinite" of the hardware conversion, rather than undefined
// behaviour.
constexpr std::int32_t TruncateDouble(double x) {
  if (x > -2147483649.0 && x < 2147483648.0) return static_cast<std::int32_t>(x);
  return INT32_MIN;
}

// Rounding half away from zero: truncate(x + 0.5) from 0 up, truncate(x - 0.5) below.
constexpr std::int32_t RoundHalfAway(double x) {
  return x >= 0 ? TruncateDouble(x + 0.5) : TruncateDouble(x - 0.5);
}

namespace fixed_detail {
constexpr std::int32_t Wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }
constexpr std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }
constexpr std::int32_t Add(std::int32_t a, std::int32_t b) { return Wrap(U(a) + U(b)); }
constexpr std::int32_t Sub(std::int32_t a, std::int32_t b) { return Wrap(U(a) - U(b)); }
constexpr std::int32_t Mul(std::int32_t a, std::int32_t b) { return Wrap(U(a) * U(b)); }
constexpr std::int32_t Shl(std::int32_t a, int n) { return Wrap(U(a) << n); }
}  // namespace fixed_detail

// A scale factor of two signed 32-bit integers; v scaled by it is MulDiv(v, numerator, denominator).
struct LongRatio {
  std::int32_t numerator = 1;
  std::int32_t denominator = 1;
  friend constexpr bool operator==(const LongRatio&, const LongRatio&) = default;
};

class Fixed {
 public:
  constexpr Fixed() = default;
  // Whole units: n << 16, no range check.
  template <std::integral T>
  constexpr explicit Fixed(T n) : m_raw(fixed_detail::Shl(static_cast<std::int32_t>(n), 16)) {}
  // Units as a double, rounded half away from zero.
  constexpr explicit Fixed(double x) : m_raw(RoundHalfAway(x * 65536.0)) {}

  static constexpr Fixed FromRaw(std::int32_t raw) {
    Fixed f;
    f.m_raw = raw;
    return f;
  }
  // A double already in raw units, rounded half away from zero or truncated.
  static constexpr Fixed FromRawDouble(double raw) { return FromRaw(RoundHalfAway(raw)); }
  static constexpr Fixed FromRawDoubleTrunc(double raw) { return FromRaw(TruncateDouble(raw)); }
  // Raw value n x f, rounded half away from zero.
  static constexpr Fixed FromProduct(std::int32_t n, double f) { return FromRaw(RoundHalfAway(n * f)); }

  constexpr std::int32_t Raw() const { return m_raw; }
  constexpr double ToDouble() const { return m_raw / 65536.0; }
  // Arithmetic shift: rounds toward minus infinity (raw -1 gives -1).
  constexpr std::int32_t WholePart() const { return m_raw >> 16; }

  // Raw value x f, rounded half away from zero.
  constexpr Fixed& Scale(double f) {
    m_raw = RoundHalfAway(m_raw * f);
    return *this;
  }
  constexpr Fixed Abs() const { return m_raw < 0 ? -*this : *this; }

  constexpr Fixed operator-() const { return FromRaw(fixed_detail::Sub(0, m_raw)); }
  constexpr Fixed& operator+=(Fixed o) { m_raw = fixed_detail::Add(m_raw, o.m_raw); return *this; }
  constexpr Fixed& operator-=(Fixed o) { m_raw = fixed_detail::Sub(m_raw, o.m_raw); return *this; }
  constexpr Fixed& operator+=(int n) { return *this += Fixed(n); }
  constexpr Fixed& operator-=(int n) { return *this -= Fixed(n); }
  constexpr Fixed& operator*=(int n) { m_raw = fixed_detail::Mul(m_raw, n); return *this; }
  constexpr Fixed& operator/=(int n) { *this = *this / n; return *this; }
  constexpr Fixed& operator<<=(int n) { m_raw = fixed_detail::Shl(m_raw, n); return *this; }
  constexpr Fixed& operator>>=(int n) { m_raw >>= n; return *this; }
  Fixed& operator*=(const LongRatio& r) { m_raw = MulDiv(m_raw, r.numerator, r.denominator); return *this; }

  friend constexpr Fixed operator+(Fixed a, Fixed b) { return a += b; }
  friend constexpr Fixed operator-(Fixed a, Fixed b) { return a -= b; }
  friend constexpr Fixed operator+(Fixed a, int n) { return a += n; }
  friend constexpr Fixed operator+(int n, Fixed a) { return a += n; }
  friend constexpr Fixed operator-(Fixed a, int n) { return a -= n; }
  friend constexpr Fixed operator-(int n, Fixed a) { return Fixed(n) - a; }
  // Multiplying or dividing by an integer acts on the raw value.
  friend constexpr Fixed operator*(Fixed a, int n) { return a *= n; }
  friend constexpr Fixed operator*(int n, Fixed a) { return a *= n; }
  // Truncating integer division. A zero divisor gives zero instead of a crash; the one
  // overflowing quotient (INT32_MIN / -1) wraps.
  friend constexpr Fixed operator/(Fixed a, int n) {
    if (n == 0) return Fixed();
    if (n == -1) return -a;
    return FromRaw(a.m_raw / n);
  }
  friend constexpr Fixed operator<<(Fixed a, int n) { return a <<= n; }
  friend constexpr Fixed operator>>(Fixed a, int n) { return a >>= n; }
  friend Fixed operator*(Fixed a, const LongRatio& r) { return a *= r; }

  friend constexpr bool operator==(Fixed, Fixed) = default;
  friend constexpr auto operator<=>(Fixed, Fixed) = default;
  // Comparison with a whole number n compares with n << 16.
  friend constexpr bool operator==(Fixed a, int n) { return a == Fixed(n); }
  friend constexpr std::strong_ordering operator<=>(Fixed a, int n) { return a <=> Fixed(n); }

  friend constexpr Fixed Min(Fixed a, Fixed b) { return b < a ? b : a; }
  friend constexpr Fixed Max(Fixed a, Fixed b) { return a < b ? b : a; }

  // A double would silently become an int in the integer forms above; say which rounding is meant.
  friend Fixed operator+(Fixed, double) = delete;
  friend Fixed operator-(Fixed, double) = delete;
  friend Fixed operator*(Fixed, double) = delete;
  friend Fixed operator/(Fixed, double) = delete;
  friend bool operator==(Fixed, double) = delete;
  friend bool operator<(Fixed, double) = delete;
  friend bool operator>(Fixed, double) = delete;
  friend bool operator<=(Fixed, double) = delete;
  friend bool operator>=(Fixed, double) = delete;
  Fixed& operator+=(double) = delete;
  Fixed& operator-=(double) = delete;
  Fixed& operator*=(double) = delete;
  Fixed& operator/=(double) = delete;

 private:
  std::int32_t m_raw = 0;
};

struct LongPoint {
  Fixed x;
  Fixed y;

  constexpr LongPoint() = default;
  constexpr LongPoint(Fixed px, Fixed py) : x(px), y(py) {}
  // Whole units, each << 16.
  template <std::integral T, std::integral U>
  constexpr explicit LongPoint(T px, U py) : x(px), y(py) {}
  static constexpr LongPoint FromRaw(std::int32_t px, std::int32_t py) {
    return LongPoint(Fixed::FromRaw(px), Fixed::FromRaw(py));
  }

  friend constexpr bool operator==(const LongPoint&, const LongPoint&) = default;

  constexpr LongPoint& operator+=(const LongPoint& o) { x += o.x; y += o.y; return *this; }
  constexpr LongPoint& operator-=(const LongPoint& o) { x -= o.x; y -= o.y; return *this; }
  friend constexpr LongPoint operator+(LongPoint a, const LongPoint& b) { return a += b; }
  friend constexpr LongPoint operator-(LongPoint a, const LongPoint& b) { return a -= b; }
  constexpr LongPoint& operator<<=(int n) { x <<= n; y <<= n; return *this; }
  constexpr LongPoint& operator>>=(int n) { x >>= n; y >>= n; return *this; }
  friend constexpr LongPoint operator<<(LongPoint a, int n) { return a <<= n; }
  friend constexpr LongPoint operator>>(LongPoint a, int n) { return a >>= n; }

  // Both coordinates: raw x f rounded half away from zero.
  constexpr LongPoint& Scale(double f) { x.Scale(f); y.Scale(f); return *this; }
  LongPoint& operator*=(const LongRatio& r) { x *= r; y *= r; return *this; }
  friend LongPoint operator*(LongPoint p, const LongRatio& r) { return p *= r; }

  constexpr LongPoint Abs() const { return LongPoint(x.Abs(), y.Abs()); }
};

struct LongRect {
  Fixed left;
  Fixed top;
  Fixed right;
  Fixed bottom;

  constexpr LongRect() = default;
  constexpr LongRect(Fixed l, Fixed t, Fixed r, Fixed b) : left(l), top(t), right(r), bottom(b) {}
  static constexpr LongRect FromRaw(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return LongRect(Fixed::FromRaw(l), Fixed::FromRaw(t), Fixed::FromRaw(r), Fixed::FromRaw(b));
  }

  friend constexpr bool operator==(const LongRect&, const LongRect&) = default;

  constexpr Fixed Width() const { return right - left; }
  constexpr Fixed Height() const { return bottom - top; }

  // Edges inclusive.
  constexpr bool Contains(const LongPoint& p) const {
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
  }
  // A result of zero width or height survives; a disjoint one becomes all zero.
  constexpr void Intersect(const LongRect& o) {
    left = Max(left, o.left);
    top = Max(top, o.top);
    right = Min(right, o.right);
    bottom = Min(bottom, o.bottom);
    if (left > right || top > bottom) *this = LongRect();
  }
  // No test for empty operands: an all-zero rectangle still pulls the union to the origin.
  constexpr void Union(const LongRect& o) {
    left = Min(left, o.left);
    top = Min(top, o.top);
    right = Max(right, o.right);
    bottom = Max(bottom, o.bottom);
  }
  constexpr void Include(const LongPoint& p) {
    left = Min(left, p.x);
    top = Min(top, p.y);
    right = Max(right, p.x);
    bottom = Max(bottom, p.y);
  }
  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; any other index the zero point.
  constexpr LongPoint GetCorner(int index) const {
    switch (index) {
      case 0: return LongPoint(left, top);
      case 1: return LongPoint(right, top);
      case 2: return LongPoint(right, bottom);
      case 3: return LongPoint(left, bottom);
      default: return LongPoint();
    }
  }
  constexpr void SetFromPoints(const LongPoint& a, const LongPoint& b) {
    left = Min(a.x, b.x);
    right = Max(a.x, b.x);
    top = Min(a.y, b.y);
    bottom = Max(a.y, b.y);
  }
  constexpr void Normalize() {
    if (right < left) { Fixed t = left; left = right; right = t; }
    if (bottom < top) { Fixed t = top; top = bottom; bottom = t; }
  }
  // Halves round toward minus infinity.
  constexpr LongPoint CenterPoint() const {
    return LongPoint(left + ((right - left) >> 1), top + ((bottom - top) >> 1));
  }
  constexpr void Inset(Fixed dx, Fixed dy) {
    left += dx;
    top += dy;
    right -= dx;
    bottom -= dy;
  }
};

static_assert(sizeof(Fixed) == 4 && sizeof(LongPoint) == 8 && sizeof(LongRect) == 16);
static_assert(sizeof(LongRatio) == 8);

inline constexpr Fixed FixedZero{};
inline constexpr LongPoint LongPointZero{};
inline constexpr LongRect LongRectZero{};

constexpr LongRect MakeLongRect(const LongPoint& a, const LongPoint& b) {
  LongRect r;
  r.SetFromPoints(a, b);
  return r;
}

// A rectangle of zero width or height is empty here.
constexpr bool IsLongRectEmpty(const LongRect& r) { return r.top >= r.bottom || r.left >= r.right; }

// The stored form of a point in every shape and edge: x then y, each a little-endian int32.
// Reading from a storing archive or writing to a loading one throws CArchiveException.
CArchive& operator<<(CArchive& ar, const LongPoint& p);
CArchive& operator>>(CArchive& ar, LongPoint& p);
// Points one after another, the same bytes as writing them one by one with operator<<.
void StorePoints(CArchive& ar, const LongPoint* points, std::size_t count);
