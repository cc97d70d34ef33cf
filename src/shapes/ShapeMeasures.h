#pragma once
// Fixed lengths in real units at a drawing scale (numerator over denominator, the active
// layer's scale): a length v is v / 65536 x denominator / numerator.

#include "geometry/Fixed.h"

double FixedToUnits(const LongRatio& scale, Fixed length);
void PointToUnits(const LongRatio& scale, const LongPoint& point, double& x, double& y);
