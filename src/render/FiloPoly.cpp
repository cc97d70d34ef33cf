#include "render/FiloPoly.h"

#include <cstdint>
#include <vector>

#include "platform/gdi/DC.h"
#include "render/DrawContext.h"

namespace {
int Sign(std::int64_t v) { return v < 0 ? -1 : 1; }
}  // namespace

void CKVFiloPoly::Reset() {
  m_lastTail = POINT{};
  m_lastHead = POINT{};
  m_bHasTail = false;
  m_bHasHead = false;
  m_tail.RemoveAll();
  m_tail.FreeExtra();
  m_head.RemoveAll();
  m_head.FreeExtra();
}

void CKVFiloPoly::Add(CArray<POINT, const POINT&>& list, POINT& last, bool& hasLast, POINT point) {
  if (hasLast && point.x == last.x && point.y == last.y) return;
  const INT_PTR n = list.GetSize();
  bool merged = false;
  if (n > 1 && hasLast) {
    const POINT p = list[n - 2];
    const POINT c = last;
    // 64-bit: the products of far-off device points overflow 32 bits and would pass for
    // collinear.
    const std::int64_t ax = std::int64_t(p.x) - c.x, ay = std::int64_t(p.y) - c.y;
    const std::int64_t bx = std::int64_t(c.x) - point.x, by = std::int64_t(c.y) - point.y;
    // Only a run that goes on the same way is merged; a point turning back is kept.
    if (ay * bx == ax * by && Sign(ay) == Sign(by) && Sign(ax) == Sign(bx)) {
      list[n - 1] = point;
      merged = true;
    }
  }
  if (!merged) list.Add(point);
  last = point;
  hasLast = true;
}

void CKVFiloPoly::AddTail(POINT point, CDrawContext* context) {
  Add(m_tail, m_lastTail, m_bHasTail, point);
  FlushIfLarge(context);
}

void CKVFiloPoly::AddHead(POINT point, CDrawContext* context) {
  Add(m_head, m_lastHead, m_bHasHead, point);
  FlushIfLarge(context);
}

void CKVFiloPoly::FlushIfLarge(CDrawContext* context) {
  if (m_tail.GetSize() <= kFlushPoints && m_head.GetSize() <= kFlushPoints) return;
  const POINT tail = m_lastTail, head = m_lastHead;
  const bool hasTail = m_bHasTail, hasHead = m_bHasHead;
  Draw(context);
  Reset();
  if (hasTail) AddTail(tail, context);
  if (hasHead) AddHead(head, context);
}

void CKVFiloPoly::Draw(CDrawContext* context) {
  const INT_PTR tails = m_tail.GetSize(), heads = m_head.GetSize();
  if (tails == 0 || heads == 0) return;
  if (m_nMode == modePolyline) {
    CDC* dc = context->m_pDC;
    dc->MoveTo(m_tail[tails - 1]);
    for (INT_PTR i = tails - 1; i >= 0; --i) dc->LineTo(m_tail[i]);
    return;
  }
  std::vector<POINT> outline;
  outline.reserve(static_cast<std::size_t>(tails + heads));
  for (INT_PTR i = heads - 1; i >= 0; --i) outline.push_back(m_head[i]);
  for (INT_PTR i = 0; i < tails; ++i) outline.push_back(m_tail[i]);
  CRgn region;
  if (region.CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), ALTERNATE)) context->FillPenRgn(&region);
}
