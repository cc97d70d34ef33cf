/*
 * Wraps the plain POINT, SIZE and RECT structs in classes that add arithmetic, comparison and
 * rectangle geometry but no data members, so a wrapper can be used wherever its struct is
 * expected. A rectangle runs from left up to but not including right, and from top up to but not
 * including bottom; the size, emptiness and hit tests all build on that. Edges are stored as given
 * and may be inverted until NormalizeRect is called. Several of the free functions at the end hand
 * plain RECT pointers to the CRect methods, so both forms follow one set of rules.
 */
#pragma once
// CPoint, CSize and CRect: the class library's wrappers of POINT, SIZE and RECT.

#include <algorithm>

#include "platform/base/WinTypes.h"

// Declared ahead because CPoint::operator-(POINT) returns a CSize by value. Its body needs the
// complete class and therefore stands after CSize.
class CSize;
class CRect;

class CPoint : public POINT {
 public:
  constexpr CPoint() : POINT{0, 0} {}
  constexpr CPoint(int initX, int initY) : POINT{initX, initY} {}
  constexpr CPoint(POINT p) : POINT(p) {}
  // Explicit, so a size becomes a point only where the caller spells out the conversion.
  constexpr explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}
  // Packed coordinates of a mouse message.
  constexpr explicit CPoint(LPARAM lp) : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}

  void Offset(int dx, int dy) { x += dx; y += dy; }
  void Offset(POINT p) { x += p.x; y += p.y; }
  void SetPoint(int X, int Y) { x = X; y = Y; }
  // Takes the base structs, so a CPoint compares with a plain POINT without a conversion. As a
  // friend defined inside the class, it is found only when at least one operand is a CPoint.
  friend constexpr bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
  CPoint& operator+=(POINT p) { x += p.x; y += p.y; return *this; }
  CPoint& operator-=(POINT p) { x -= p.x; y -= p.y; return *this; }
  CPoint& operator+=(SIZE s) { x += s.cx; y += s.cy; return *this; }
  CPoint& operator-=(SIZE s) { x -= s.cx; y -= s.cy; return *this; }
  constexpr CPoint operator-() const { return CPoint(-x, -y); }
  constexpr CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  constexpr CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  constexpr CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  // Difference of two points is a size, as in the class library.
  constexpr CSize operator-(POINT p) const;
};

class CSize : public SIZE {
 public:
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
  constexpr CSize(SIZE s) : SIZE(s) {}
  constexpr explicit CSize(POINT p) : SIZE{p.x, p.y} {}
  friend constexpr bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
  CSize& operator+=(SIZE s) { cx += s.cx; cy += s.cy; return *this; }
  CSize& operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; return *this; }
  constexpr CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  constexpr CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  constexpr CSize operator-() const { return CSize(-cx, -cy); }
};

constexpr CSize CPoint::operator-(POINT p) const { return CSize(x - p.x, y - p.y); }

class CRect : public RECT {
 public:
  constexpr CRect() : RECT{0, 0, 0, 0} {}
  constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& r) : RECT(r) {}
  constexpr CRect(LPCRECT r) : RECT(*r) {}
  // The size is added to the corner to get the exclusive edges: point (10, 20) with size (30, 40)
  // gives (10, 20, 40, 60).
  constexpr CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  constexpr CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return CSize(Width(), Height()); }
  // The non-const forms return a reference onto the rectangle's own left/top or right/bottom pair,
  // so writing through it moves that corner. This relies on each pair lying in memory in the same
  // order as the x and y of a POINT. The const forms return copies.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  constexpr CPoint TopLeft() const { return CPoint(left, top); }
  constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division rounds toward zero, so edges 0 and 5 give 2, while -5 and 0 give -2.
  constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // An inverted rectangle counts as empty too, not just one of zero width or height. IsRectNull is
  // narrower: (5, 5, 5, 5) is empty but not null.
  constexpr bool IsRectEmpty() const { return left >= right || top >= bottom; }
  constexpr bool IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  // The right and bottom edges are outside, as everywhere in GDI.
  constexpr bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void CopyRect(LPCRECT r) { *static_cast<RECT*>(this) = *r; }
  bool EqualRect(LPCRECT r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }
  // Swaps each inverted pair on its own, so (10, 0, 5, 8) becomes (5, 0, 10, 8). Call it before
  // the tests above when the corners come in any order, since they treat an inverted rectangle as
  // empty.
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Moves both opposite edges, so the width grows by twice dx: (10, 10, 20, 20) inflated by (2, 3)
  // becomes (8, 7, 22, 23). Nothing is clamped; deflating (0, 0, 4, 4) by 3 gives the inverted (3,
  // 3, 1, 1).
  void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // Shifts by the distance from the current corner, which keeps the size: (10, 10, 30, 20) moved
  // to (0, 5) is offset by (-10, -5) and becomes (0, 5, 20, 15).
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToX(int x) { OffsetRect(x - left, 0); }
  void MoveToY(int y) { OffsetRect(0, y - top); }

  // Windows semantics: an empty result is set to (0,0,0,0) and reported as false.
  bool IntersectRect(LPCRECT a, LPCRECT b) {
    // Built in a local first, because a or b may be this very rectangle, as in operator&=. For (0,
    // 0, 10, 10) and (5, 5, 20, 8) the result is (5, 5, 10, 8). Rectangles that only share an edge
    // give left equal to right and so count as empty.
    CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
    if (r.IsRectEmpty()) { SetRectEmpty(); return false; }
    *this = r;
    return true;
  }
  // Empty rectangles are ignored, as by UnionRect.
  bool UnionRect(LPCRECT a, LPCRECT b) {
    // Copies of both inputs, since either may be this rectangle, as in operator|=.
    CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) { if (rb.IsRectEmpty()) { SetRectEmpty(); return false; } *this = rb; return true; }
    if (rb.IsRectEmpty()) { *this = ra; return true; }
    // The smallest rectangle around both, including area that neither covers: (0, 0, 10, 10) and
    // (5, 5, 20, 8) give (0, 0, 20, 10).
    SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
            std::max(ra.bottom, rb.bottom));
    return true;
  }

  friend constexpr bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  // The true/false result is dropped here, so a caller sees an empty intersection only as (0, 0,
  // 0, 0).
  CRect& operator&=(const RECT& r) { IntersectRect(this, &r); return *this; }
  CRect& operator|=(const RECT& r) { UnionRect(this, &r); return *this; }
  CRect operator&(const RECT& r) const { CRect x; x.IntersectRect(this, &r); return x; }
  CRect operator|(const RECT& r) const { CRect x; x.UnionRect(this, &r); return x; }
  CRect& operator+=(POINT p) { OffsetRect(p); return *this; }
  CRect& operator-=(POINT p) { OffsetRect(-p.x, -p.y); return *this; }
  CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
  CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
};

// Free functions of the platform with the same rules.
inline BOOL SetRect(LPRECT r, int l, int t, int rr, int b) { *r = RECT{l, t, rr, b}; return TRUE; }
inline BOOL SetRectEmpty(LPRECT r) { *r = RECT{0, 0, 0, 0}; return TRUE; }
inline BOOL IsRectEmpty(LPCRECT r) { return CRect(r).IsRectEmpty(); }
inline BOOL PtInRect(LPCRECT r, POINT p) { return CRect(r).PtInRect(p); }
inline BOOL OffsetRect(LPRECT r, int dx, int dy) { static_cast<CRect*>(r)->OffsetRect(dx, dy); return TRUE; }
inline BOOL InflateRect(LPRECT r, int dx, int dy) { static_cast<CRect*>(r)->InflateRect(dx, dy); return TRUE; }
// The destination may be the same rectangle as either source, because the method reads both before
// it writes.
inline BOOL IntersectRect(LPRECT d, LPCRECT a, LPCRECT b) { return static_cast<CRect*>(d)->IntersectRect(a, b); }
inline BOOL UnionRect(LPRECT d, LPCRECT a, LPCRECT b) { return static_cast<CRect*>(d)->UnionRect(a, b); }
inline BOOL EqualRect(LPCRECT a, LPCRECT b) { return CRect(a).EqualRect(b); }
inline BOOL CopyRect(LPRECT d, LPCRECT s) { *d = *s; return TRUE; }
