#pragma once
// The stroker under the drawing context: one segment in device pixels becomes a plain device
// line, a run of dashes whose phase carries on from segment to segment, or a thick stroke
// filled as a polygon and joined to the previous segment by the context.
//
// A dash table holds 16 styles of 16 bytes: a count byte (not read here), then up to 14
// lengths in points, first a dash, then gap and dash in turn, ended by 255. Style 0 is solid,
// and so is any style with fewer than two lengths.

#include <array>
#include <cstdint>

#include "geometry/Fixed.h"
#include "platform/base/Rect.h"

class CDrawContext;
class CMapper;
struct PenModel;

// One arc or ellipse on its way from DrawArc or DrawEllipse to the strokers. Angles are the
// ellipse's parameter angles in degrees, counter-clockwise on the screen.
struct ArcStroke {
  LONG centreX = 0;  // device pixels
  LONG centreY = 0;
  double radiusX = 0;  // device pixels
  double radiusY = 0;
  double sine = 0;  // of the rotation, y-down convention
  double cosine = 1;
  LongPoint start;  // drawing coordinates of the ends (equal for an ellipse)
  LongPoint end;
  Fixed startAngle;
  Fixed endAngle;
  Fixed rotation;
  BYTE closed = 0;  // a whole ellipse
  // 32-bit: a width at high zoom wraps in 16 bits.
  LONG penWidth = 1;
  LONG border = 1;     // 0 inside, 1 centre, 2 outside
  LONG direction = 1;  // 2 clockwise, anything else counter-clockwise

  // The device point at a parameter angle on the arc's own radii, or on others (the edges of
  // a thick band).
  POINT PointAt(double angle) const { return PointAt(angle, radiusX, radiusY); }
  POINT PointAt(double angle, double rx, double ry) const;
  // An offset from the centre, rotated, plus the centre.
  POINT Transform(double dx, double dy) const;
};

// The cubic Bernstein weights of t = (i + 1) / 127 for rows 0 to 125, times 65535, truncated;
// row 126 is never reached.
inline constexpr int kBezierRows = 127;
extern const std::array<std::array<WORD, 4>, kBezierRows> BezierWeightTable;

// A Bezier of four device points that is a straight segment: the first two points and the
// last two coincide (from the first to the third), or the first and third and the second and
// fourth (from the first to the second).
bool BezierAsLine(const POINT* points, POINT& from, POINT& to);

inline constexpr int kDashStyleCount = 16;
inline constexpr int kDashEntryBytes = 16;
inline constexpr BYTE kDashEnd = 255;

// The table new documents start from, and the one a context without a document draws with.
const BYTE* BuiltInDashTable();

class CDrawPrim {
 public:
  CDrawPrim() = default;
  CDrawPrim(const CDrawPrim&) = delete;
  CDrawPrim& operator=(const CDrawPrim&) = delete;
  virtual ~CDrawPrim() = default;

  // Binds the table (not owned) and starts every pattern afresh.
  void Init(const BYTE* dashTable);
  // The 16 bytes of a style's entry.
  void GetDashEntry(int style, BYTE entry[kDashEntryBytes]) const;
  // The pattern runs on when the point is where the last dashed segment ended and the style
  // is the same; otherwise it starts again with its first dash.
  void SetDashStart(POINT start, int style);
  // One segment between device points with the context's pen. `forceDashes` draws the dashes
  // even while HideLineStyles is on.
  void LineTo(CDrawContext* context, POINT from, POINT to, bool forceDashes);
  // The dashes of one segment. `elements` are the length bytes of a dash entry (after its
  // count byte). Width code 0 takes them as pixels, one pixel wide, from a fresh start.
  void StrokeDashes(CDrawContext* context, POINT from, POINT to, const BYTE* elements, int widthCode);

  // ---- arcs, ellipses and Beziers ----
  // Centre and ends in drawing coordinates, radii and rotation Fixed.
  void DrawArc(CDrawContext* context, const LongPoint& centre, Fixed radiusX, Fixed radiusY, const LongPoint& start,
               const LongPoint& end, Fixed rotation, int direction, bool adjustForBorder);
  void DrawEllipse(CDrawContext* context, const LongPoint& centre, Fixed radiusX, Fixed radiusY, Fixed rotation);
  // A thick or dashed band filled piece by piece; thin arcs while a path is open or in
  // feedback mode go to PolylineArc.
  void StrokeArc(CDrawContext* context, const ArcStroke& arc, bool adjustForBorder);
  void PolylineArc(CDrawContext* context, const ArcStroke& arc);
  // The half disc that closes a thick curve at `centre` (drawing coordinates) between two
  // device points, bulging to the side that runs counter-clockwise from `from` to `to`.
  void DrawRoundCap(CDrawContext* context, const LongPoint& centre, POINT from, POINT to);
  // Four device control points; the device stands at the first.
  void DrawBezier(CDrawContext* context, const POINT* points);
  void StrokeBezier(CDrawContext* context, const POINT* points, int segments);
  // Whether the point lies within `width` of the curve (device units, as HitLineSegment).
  static bool HitBezier(POINT p0, POINT p1, POINT p2, POINT p3, POINT point, int width);

  // ---- end marks ----
  // One mark of `style` on the segment (drawing coordinates): at `from` with flag 0x1000, at
  // `to` with 0x2000; 0x40 turns it round. `pushOut` puts an arrowhead's notch, not its tip,
  // on the end point.
  void DrawEndMarks(CDrawContext* context, const LongPoint& from, const LongPoint& to, int style, int flags,
                    const PenModel& pen, bool pushOut);
  // The segment shortened at the marked ends that flags select (0x1000 start, 0x2000 end), so
  // that it stops where the mark begins.
  static void TrimForEndMarks(const CMapper* mapper, const LongPoint& start, const LongPoint& end, int startStyle,
                              int endStyle, int flags, int widthCode, LongPoint& outStart, LongPoint& outEnd);

  // The phase: the element last taken (counted from 1, 0 before the first) and the pixels
  // left in it; the style they belong to; where the last dashed segment ended.
  SHORT m_nDashIndex = 0;
  // 32-bit: an element at high zoom runs longer than 32767 pixels.
  LONG m_nRemaining = 0;
  SHORT m_nDashStyle = 0;
  LONG m_x = 0;
  LONG m_y = 0;
  const BYTE* m_pDashTable = nullptr;

 private:
  void StrokeThick(CDrawContext* context, POINT from, POINT to);
  // One pixel of the pattern: whether it falls in a dash.
  bool StepPhase(const LONG* lengths, int count);
  // Runs the pattern on over pixels that are not drawn.
  void SkipPhase(const LONG* lengths, int count, LONG period, std::int64_t steps);
};

// Moves the free, unmarked ends of a segment (drawing coordinates) so that a pen whose border
// is inside or outside lies on that side of the ends: flags 0x1000 the start is free, 0x2000
// the end. A centred pen, or a segment marked at both ends, is left as it is.
void AdjustEndsForBorder(const CMapper* mapper, const PenModel& pen, int startMark, int endMark, int flags,
                         const LongPoint& start, const LongPoint& end, LongPoint& outStart, LongPoint& outEnd);
