#pragma once
// The Edit Coordinates values the view keeps, and the field tables through which each shape
// kind names its own fields.

#include "geometry/Fixed.h"

// One value in each of the four forms; the field's kind says which one is shown, parsed and
// applied.
struct ResizeValue {
  double real = 0.0;
  LONG integer = 0;
  Fixed angle;
  Fixed length;
};

struct ResizeValues {
  static constexpr int kCount = 8;
  // 0 to 5: the shape kind's own fields in the order of its table.
  static constexpr int kDatumX = 6;
  static constexpr int kDatumY = 7;
  ResizeValue values[kCount];
};

// A length times a percentage, rounded half away from zero.
inline Fixed PercentOfLength(Fixed length, LONG percent) {
  return Fixed::FromRawDouble(length.Raw() * (percent * 0.01));
}

// A field table is a static list of these, ended by a zero string id: first the title's
// string id with the number of fields, then each field's label string id with its kind.
struct ResizeField {
  enum : LONG { kindReal = 1, kindInteger = 2, kindAngle = 3, kindLength = 4 };
  LONG stringId;
  LONG kind;  // the number of fields in the title entry
};
