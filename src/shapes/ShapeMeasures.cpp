// The measures of the shape base class (widths, heights, lengths and areas in real units) and
// the information strings read as numbers or matched against criteria.

#include "shapes/ShapeMeasures.h"

#include <climits>
#include <cmath>
#include <memory>

#include "platform/text/MultiByte.h"
#include "dimensions/KVDimStr.h"
#include "shapes/KVShape.h"

namespace {

// Field codes: criteria name the strings 1 to 5, numbers 9 to 13.
constexpr SHORT kFirstCriterionField = 1;
constexpr SHORT kFirstNumberField = 9;

// A copy turned back by the shape's rotation, so that it is measured in the shape's own frame;
// its label copy goes with it.
struct UnrotatedCopy {
  explicit UnrotatedCopy(const CKVShape& shape) : copy(shape.Clone()) {
    if (copy) copy->Rotate(-shape.GetRotation(), CKVShape::pivotExtentCentre, LongPoint());
  }
  ~UnrotatedCopy() {
    if (copy) copy->DestroyAreaLabel();
  }
  UnrotatedCopy(const UnrotatedCopy&) = delete;
  UnrotatedCopy& operator=(const UnrotatedCopy&) = delete;
  std::unique_ptr<CKVShape> copy;
};

// Digits and blanks read as the C library's string-to-integer conversion reads them (the
// first run of digits after the leading blanks), held at the int range; anything else is 0.
int PlainNumber(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c != ' ' && (c < '0' || c > '9')) return 0;
  }
  int i = 0;
  while (i < text.GetLength() && text[i] == ' ') ++i;
  long long value = 0;
  for (; i < text.GetLength() && text[i] != ' '; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

}  // namespace

double FixedToUnits(const LongRatio& scale, Fixed length) {
  return length.Raw() / 65536.0 * scale.denominator / scale.numerator;
}

void PointToUnits(const LongRatio& scale, const LongPoint& point, double& x, double& y) {
  x = FixedToUnits(scale, point.x);
  y = FixedToUnits(scale, point.y);
}

double ChordAreaTerm(const LongRatio& scale, const LongPoint& a, const LongPoint& b) {
  const double toUnits = 1.0 / 65536.0 * scale.denominator / scale.numerator;
  const double dx = (double(b.x.Raw()) - a.x.Raw()) * toUnits;
  const double sy = (double(a.y.Raw()) + b.y.Raw()) * toUnits;
  return dx * sy / 2.0;
}

Fixed EllipseCircumference(Fixed rx, Fixed ry) {
  const double x = rx.Raw() / 65536.0, y = ry.Raw() / 65536.0;
  return Fixed::FromRawDoubleTrunc(std::sqrt(2.0 * (x * x + y * y)) * 3.141592653589793 * 65536.0 + 0.5);
}

bool CKVShape::CanHaveArea() const { return false; }

double CKVShape::GetArea(const LongRatio&) { return 0.0; }

double CKVShape::GetAreaValue(const LongRatio& scale) { return GetArea(scale); }

double CKVShape::GetExtentWidth(const LongRatio& scale) { return FixedToUnits(scale, CalcExtent().Width()); }

double CKVShape::GetExtentHeight(const LongRatio& scale) { return FixedToUnits(scale, CalcExtent().Height()); }

double CKVShape::GetWidth(const LongRatio& scale) {
  if (m_rotation == Fixed()) return GetExtentWidth(scale);
  const UnrotatedCopy unrotated(*this);
  return unrotated.copy ? unrotated.copy->GetExtentWidth(scale) : 0.0;
}

double CKVShape::GetHeight(const LongRatio& scale) {
  if (m_rotation == Fixed()) return GetExtentHeight(scale);
  const UnrotatedCopy unrotated(*this);
  return unrotated.copy ? unrotated.copy->GetExtentHeight(scale) : 0.0;
}

double CKVShape::GetLength(const LongRatio& scale) {
  const double width = GetWidth(scale);
  const double height = GetHeight(scale);
  return width > height ? width : height;
}

double CKVShape::GetPerimeter(const LongRatio& scale) { return GetLength(scale); }

int CKVShape::GetFieldNumber(SHORT fieldCode) const {
  const int index = fieldCode - kFirstNumberField;
  if (index < 0 || index >= kInfoFields) return 0;
  return PlainNumber(m_strInfo[index]);
}

bool CKVShape::MatchesCriteria(const SHORT codes[kCriteria], const CString texts[kCriteria]) const {
  for (int i = 0; i < kCriteria; ++i) {
    // Codes 0, 6 and 128 say "any"; a code that names no string cannot fail either.
    const int index = codes[i] - kFirstCriterionField;
    if (index < 0 || index >= kInfoFields || texts[i].IsEmpty()) continue;
    if (_mbsicmp(reinterpret_cast<const unsigned char*>(texts[i].GetString()),
                 reinterpret_cast<const unsigned char*>(m_strInfo[index].GetString())) != 0)
      return false;
  }
  return true;
}
