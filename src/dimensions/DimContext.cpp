/*
 * Fills the working record of a dimension and places its text. Initialising clears a context and
 * stores its records and points; the line's start and end must then be set before
 * PlaceTextAlongLine, which derives the text's angle, point and alignment from them. Each derived
 * record clears itself whole, then leaves the shared fields to the base.
 */
#include "dimensions/DimContext.h"

#include "dimensions/DimFormat.h"
#include "geometry/Angles.h"

namespace {

// How far a text above or below the dimension line stands off it.
constexpr int kTextStandOff = 4;
// The box's places on the anchor (as CKVDimStr's alignments).
constexpr SHORT kCentred = 0, kBelow = 3, kAbove = 4;

}  // namespace

void PlaceTextAlongLine(DimContext& c, SHORT display) {
  const LongPoint l = c.linePoint;
  const Fixed t = AngleOfVector(c.lineEnd - c.lineStart);
  // Directions past 90 and up to 270 degrees are turned by 180: 135 gives -45 before normalizing
  // and 270 gives 90, while exactly 90 stays.
  c.textAngle = t > kAngle90 && t <= kAngle270 ? NormalizeAngle(t - kAngle180) : t;
  c.textPoint = l;
  if (display == DimFormat::kAlongLine) {
    c.textAlignment = kCentred;
  } else if (display == DimFormat::kAbove) {
    c.textAlignment = kAbove;
    c.textPoint.y -= Fixed(kTextStandOff);
  } else if (display == DimFormat::kBelow) {
    c.textAlignment = kBelow;
    c.textPoint.y += Fixed(kTextStandOff);
  }
  // The stand-off was applied as for a horizontal line; turning the point about the line point
  // makes it perpendicular to the real one.
  c.textPoint = RotatePoint(c.textPoint, c.textAngle, l);
}

void DimContext::Init(DimStandard* dimStandard, DimFormat* dimFormat) {
  *this = DimContext{};
  standard = dimStandard;
  format = dimFormat;
}

void DimContext::InitWithPoints(const LongPoint& first, const LongPoint& line,
                                DimStandard* dimStandard, DimFormat* dimFormat) {
  // Init clears both points, so they are stored after it.
  Init(dimStandard, dimFormat);
  firstPoint = first;
  linePoint = line;
}

void LinearDimContext::Init(DimStandard* dimStandard, DimFormat* dimFormat) {
  *this = LinearDimContext{};
  DimContext::Init(dimStandard, dimFormat);
}

void LinearDimContext::InitWithPoints(const LongPoint& first, const LongPoint& line,
                                      DimStandard* dimStandard, DimFormat* dimFormat) {
  *this = LinearDimContext{};
  DimContext::InitWithPoints(first, line, dimStandard, dimFormat);
}

void AngularDimContext::InitAngular(const LongPoint& first, const LongPoint& second,
                                    const LongPoint& vertexPoint, const LongPoint& line,
                                    DimStandard* dimStandard, DimFormat* dimFormat) {
  *this = AngularDimContext{};
  DimContext::InitWithPoints(first, line, dimStandard, dimFormat);
  secondPoint = second;
  vertex = vertexPoint;
}
