#pragma once
// The band of a thick curve, collected while the primitives walk along it: the points of one
// edge are added at the tail, those of the other at the head, so that the band's outline is
// the head points backwards followed by the tail points. Collinear runs are merged, and a list
// that grows past 4096 points paints what it has and starts again where it stopped.

#include "platform/files/Collections.h"
#include "platform/base/Rect.h"

class CDrawContext;

class CKVFiloPoly {
 public:
  enum : LONG { modeBand = 0, modePolyline = 1 };
  static constexpr INT_PTR kFlushPoints = 4096;

  CKVFiloPoly() : CKVFiloPoly(modePolyline) {}
  explicit CKVFiloPoly(LONG mode) : m_nMode(mode) { Reset(); }
  CKVFiloPoly(const CKVFiloPoly&) = delete;
  CKVFiloPoly& operator=(const CKVFiloPoly&) = delete;
  virtual ~CKVFiloPoly() = default;

  // Polyline: device lines along the tail points with the selected pen. Band: the outline
  // filled with the context's pen. Nothing while either list is empty.
  virtual void Draw(CDrawContext* context);
  // Empties both lists; neither end has a last point afterwards.
  virtual void Reset();
  virtual void AddTail(POINT point, CDrawContext* context);
  virtual void AddHead(POINT point, CDrawContext* context);
  // Paints and restarts once a list holds more than 4096 points.
  virtual void FlushIfLarge(CDrawContext* context);

  const CArray<POINT, const POINT&>& TailPoints() const { return m_tail; }
  const CArray<POINT, const POINT&>& HeadPoints() const { return m_head; }

 private:
  // The list's last point is `last` when `hasLast`.
  static void Add(CArray<POINT, const POINT&>& list, POINT& last, bool& hasLast, POINT point);

  POINT m_lastTail{};
  POINT m_lastHead{};
  LONG m_nMode;
  CArray<POINT, const POINT&> m_tail;
  CArray<POINT, const POINT&> m_head;
  // Without these a first point at (0, 0) would pass for a repeat of the cleared last point.
  bool m_bHasTail = false;
  bool m_bHasHead = false;
};
