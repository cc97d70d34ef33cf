#pragma once
// The base mapper with the document mapper's conversion of paper lengths in an English
// document at 72 units an inch: truncate(inches x 72 x 65536 + 0.5).

#include "geometry/Mapper.h"

class CInchMapper : public CMapper {
 public:
  Fixed UnitsToFixed(double length) const override {
    return Fixed::FromRawDoubleTrunc(length * 72.0 * 65536.0 + 0.5);
  }
};

// The mapper most dimension tests measure with.
inline const CInchMapper kInches;
