#pragma once
// The stroker under the drawing context: one segment in device pixels becomes a plain device
// line, a run of dashes whose phase carries on from segment to segment, or a thick stroke
// filled as a polygon and joined to the previous segment by the context.
//
// A dash table holds 16 styles of 16 bytes: a count byte (not read here), then up to 14
// lengths in points, first a dash, then gap and dash in turn, ended by 255. Style 0 is solid,
// and so is any style with fewer than two lengths.

#include <cstdint>

#include "geometry/Fixed.h"
#include "platform/base/Rect.h"

class CDrawContext;
class CMapper;
struct PenModel;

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
