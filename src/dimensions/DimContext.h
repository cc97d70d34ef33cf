#pragma once
// The working geometry of one dimension: the records it is drawn with and the points its
// geometry routines compute and the drawing context draws. Everything but the two pointers is
// derived from the measured points and the line point.

#include "geometry/Fixed.h"
#include "platform/base/WinTypes.h"

struct DimFormat;
struct DimStandard;

struct DimContext {
  DimStandard* standard = nullptr;  // not owned: the dimension's own
  DimFormat* format = nullptr;      // not owned: the dimension's own
  LongPoint firstPoint;
  LongPoint linePoint;
  LongPoint lineStart;
  LongPoint lineEnd;
  LongPoint extensionEnd;
  LongPoint leaderEnd;
  LongPoint textPoint;
  SHORT textAlignment = 0;  // 0 centred, 1 to 4 on a side of the box
  Fixed textAngle;

  // Stores the pointers and zeroes every other field.
  void Init(DimStandard* dimStandard, DimFormat* dimFormat);
  void InitWithPoints(const LongPoint& first, const LongPoint& line, DimStandard* dimStandard,
                      DimFormat* dimFormat);
};

// A text along the dimension line from line start to line end, about the line point: turned
// with the line but never upside down, and on it (Along Line), 4 units above it (Above) or
// below it (Below) across the line. Other displays keep the alignment.
void PlaceTextAlongLine(DimContext& dim, SHORT display);

// The tail of linear and radial dimensions.
struct LinearDimContext : DimContext {
  LongPoint secondPoint;
  LongPoint witness1Start;
  LongPoint witness1End;
  LongPoint witness2Start;
  LongPoint witness2End;

  void Init(DimStandard* dimStandard, DimFormat* dimFormat);
  void InitWithPoints(const LongPoint& first, const LongPoint& line, DimStandard* dimStandard,
                      DimFormat* dimFormat);
};

// The tail of the angular dimension: the second measured point and the vertex come first.
struct AngularDimContext : DimContext {
  LongPoint secondPoint;
  LongPoint vertex;
  LongPoint witness1Start;
  LongPoint witness1End;
  LongPoint witness2Start;
  LongPoint witness2End;
  int direction = 0;  // 2 clockwise, otherwise counter-clockwise

  // The first and line points, the second point and the vertex set, everything else zero.
  void InitAngular(const LongPoint& first, const LongPoint& second, const LongPoint& vertexPoint,
                   const LongPoint& line, DimStandard* dimStandard, DimFormat* dimFormat);
};
