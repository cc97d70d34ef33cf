#pragma once
// What a handle drag works on: each shape kind derives its context and adds a working copy of
// whatever the drag changes; the shape applies the copy when the drag ends. Contexts also
// serve links, group members and the view's rotate and move feedback without a drag.

#include "geometry/Fixed.h"
#include "shapes/Forward.h"

// Whether the key is down at this moment (the keyboard as it is, not as of the message being
// handled): what a shape reads of Shift outside a drag.
bool IsKeyDownNow(int virtualKey);

// The sides a box handle moves follow the point: handles 0 to 3 the corners (top-left,
// top-right, bottom-right, bottom-left), 4 to 7 the sides (top, right, bottom, left).
void MoveBoxHandle(LongRect& box, int handle, const LongPoint& point);
// Where such a handle sits: a corner, or the middle of a side; (0, 0) for other indexes.
LongPoint BoxHandlePoint(const LongRect& box, int handle);
// The box of the size whose corner `corner` (as the corner handles count) is the point; any
// other index names the top-left corner.
LongRect BoxFromCorner(int corner, const LongPoint& at, Fixed width, Fixed height);

// The rotation shown for handle -2.
struct RotateTrackParams {
  Fixed angle;
  SHORT pivotMode = 0;  // as CKVShape::Rotate's
  LongPoint point;      // the pivot of CKVShape::pivotPoint
};

class CTrackContext {
 public:
  // What is tracked besides a handle index.
  enum : int { handleWhole = -1, handleRotated = -2 };

  CTrackContext() = default;
  CTrackContext(int handle, const RotateTrackParams* params) : m_nHandle(handle), m_pParams(params) {}
  CTrackContext(const CTrackContext&) = delete;
  CTrackContext& operator=(const CTrackContext&) = delete;
  virtual ~CTrackContext();

  int m_nHandle = 0;
  const RotateTrackParams* m_pParams = nullptr;  // for handleRotated, else null
  CShapeView* m_pView = nullptr;  // set by whoever drives the context
  BYTE m_bFlag = 0;   // the shape kind's own use
  BYTE m_bShift = 0;  // Shift was down at the last update
  BYTE m_bAlt = 0;    // Alt was down at the last update
};
