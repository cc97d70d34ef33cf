#pragma once
// Fixed lengths in real units at a drawing scale (numerator over denominator, the active
// layer's scale): a length v is v / 65536 x denominator / numerator.

#include "geometry/Fixed.h"

double FixedToUnits(const LongRatio& scale, Fixed length);
void PointToUnits(const LongRatio& scale, const LongPoint& point, double& x, double& y);

// The signed trapezoid term of the chord from a to b, (b.x - a.x) x (a.y + b.y) / 2 in real
// units: summed over the chords of a closed outline, its signed area. Computed without
// wrapping, however far apart the points lie.
double ChordAreaTerm(const LongRatio& scale, const LongPoint& a, const LongPoint& b);

// The length of an ellipse's outline as the shapes measure it, pi x sqrt (2 (rx^2 + ry^2)) as a
// raw value rounded to a whole raw unit.
Fixed EllipseCircumference(Fixed rx, Fixed ry);
