#include "document/AngleSnap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "resources/DimensionsIds.h"

namespace {

constexpr int kPowerOfTwoChoices = 9;
constexpr int kPowerOfTenChoices = 11;
constexpr int kMaxDivisorChoices = 20;

bool IsPowerOfTen(std::int64_t u) {
  if (u < 10) return false;
  while (u % 10 == 0) u /= 10;
  return u == 1;
}

// 5, 50, 500 ...: its digits without the trailing zeros are 5.
bool IsFiveStep(std::int64_t v) {
  while (v % 10 == 0) v /= 10;
  return v == 5;
}

// Every divisor of u, largest first.
std::vector<std::int64_t> DivisorsDescending(std::int64_t u) {
  std::vector<std::int64_t> divisors;
  for (std::int64_t i = 1; i * i <= u; ++i) {
    if (u % i) continue;
    divisors.push_back(i);
    if (i != u / i) divisors.push_back(u / i);
  }
  std::sort(divisors.begin(), divisors.end(), std::greater<>());
  return divisors;
}

CString Whole(std::int64_t v) {
  CString text;
  text.Format("%lld", static_cast<long long>(v));
  return text;
}

CString Fraction(std::int64_t denominator) {
  CString text;
  text.Format("1/%lld", static_cast<long long>(denominator));
  return text;
}

}  // namespace

std::int64_t AngleSnap::UnitsPerCircle() const {
  return m_nAngularUnits < 0 ? -static_cast<std::int64_t>(m_nAngularUnits) : 360;
}

void AngleSnap::Rebuild() {
  m_choices.RemoveAll();
  m_nSelected = -1;
  const std::int64_t u = UnitsPerCircle();
  // The step size in units that the current steps make (q), or for steps finer than one
  // unit the fraction's denominator (r).
  std::int64_t q = 0, r = 0;
  if (m_nSteps != 0) {
    q = u / m_nSteps;
    if (q == 0) r = m_nSteps / u;
  }
  std::int64_t n = u;
  for (int d = 8; d >= 2; --d) {
    if (u % d == 0) {
      n = u / d;
      break;
    }
  }
  std::int64_t odd = u;
  while (odd % 2 == 0) odd /= 2;

  auto add = [this](const CString& text, bool matches) {
    const INT_PTR at = m_choices.Add(text);
    if (matches) m_nSelected = static_cast<LONG>(at);
  };
  if (odd == 1 || IsPowerOfTen(u)) {
    // Whole sizes going down from n, then fractions of one unit with doubling denominators:
    // by halving for a power of two, in 1-2-5 steps for a power of ten.
    const bool ten = odd != 1;
    const int count = ten ? kPowerOfTenChoices : kPowerOfTwoChoices;
    std::int64_t v = n, denominator = 1;
    for (int k = 0; k < count; ++k) {
      if (denominator == 1) {
        add(Whole(v), v == q);
        if (v == 1)
          denominator = 2;
        else
          v = ten && IsFiveStep(v) ? v * 2 / 5 : v / 2;
      } else {
        add(Fraction(denominator), denominator == r);
        denominator *= 2;
      }
    }
    return;
  }
  CString degree;
  if (m_nAngularUnits >= 0) degree.LoadString(IDS_DEGREE_MARK);
  for (std::int64_t v : DivisorsDescending(u)) {
    if (v > n || (n == u && v == u)) continue;
    if (m_choices.GetSize() == kMaxDivisorChoices) break;
    add(Whole(v) + degree, v == q);
  }
}

void AngleSnap::Select(int index) {
  if (index == m_nSelected) return;
  if (index < 0 || index >= m_choices.GetSize()) {
    m_nSelected = -1;
    m_nSteps = 0;
    return;
  }
  m_nSelected = index;
  const CString& text = m_choices[index];
  double value = std::strtod(text, nullptr);
  if (text.GetLength() > 2 && text[0] == '1' && text[1] == '/') value = 1.0 / std::strtod(text.Mid(2), nullptr);
  const double steps = value > 0 ? std::floor(static_cast<double>(UnitsPerCircle()) / value + 0.5) : 0;
  // Beyond what 16 bits hold the steps wrap, as they always have; the double stays in range.
  m_nSteps = static_cast<SHORT>(static_cast<std::int64_t>(std::min(steps, 9.0e18)));
}

void AngleSnap::SetSteps(SHORT steps) {
  if (steps == m_nSteps) return;
  m_nSteps = steps;
  m_nSelected = -1;
  Rebuild();
}

void AngleSnap::SetAngularUnits(LONG units) {
  if (units == m_nAngularUnits) return;
  m_nAngularUnits = units;
  if (m_nSelected >= 0) {
    m_nSelected = -1;
    m_nSteps = 0;
  }
  Rebuild();
}
