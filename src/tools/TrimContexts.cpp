/*
 * Finds where two selected lines cross and cuts, bevels or rounds them there. FindTwoLines stores
 * the lines, their ends and the crossing, and the later steps work from that state, so a
 * successful search must come first and the borrowed lines must stay alive until the work is done.
 * TrimLineAt is the shared cutter: it edits a line in place and returns what it split off, which
 * the context owns until TakePiece. Fillets take an extra step, building up to four candidate arcs
 * from which one is chosen.
 */
#include "tools/TrimContexts.h"

#include <cmath>
#include <cstdint>

#include "geometry/Angles.h"
#include "geometry/GeometryUtils.h"
#include "platform/files/Collections.h"
#include "render/DrawContext.h"
#include "shapes/KVArcShape.h"
#include "shapes/KVLineShape.h"

namespace {

constexpr Fixed kOneRaw = Fixed::FromRaw(1);

// The class must match exactly, so shapes of a class derived from the plain line are refused too.
bool IsPlainLine(const CObject* shape) {
  return shape && shape->GetRuntimeClass() == RUNTIME_CLASS(CKVLineShape) &&
         !static_cast<const CKVShape*>(shape)->IsLocked();
}

// The rectangle the two points span, inclusive.
LongRect Span(const LongPoint& a, const LongPoint& b) {
  return LongRect(Min(a.x, b.x), Min(a.y, b.y), Max(a.x, b.x), Max(a.y, b.y));
}

// For a point already known to lie on the line through a and b, being inside their span means
// lying between them.
bool Holds(const LongRect& r, const LongPoint& p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

LongRect Grown(LongRect r, Fixed by) {
  r.left -= by, r.top -= by, r.right += by, r.bottom += by;
  return r;
}

// A line's bounds; a flat one widened by one raw unit across itself.
LongRect LineBounds(const LongPoint& a, const LongPoint& b) {
  LongRect r = Span(a, b);
  if (r.left == r.right) r.left -= kOneRaw, r.right += kOneRaw;
  if (r.top == r.bottom) r.top -= kOneRaw, r.bottom += kOneRaw;
  return r;
}

double Distance(const LongPoint& a, const LongPoint& b) { return VectorLengthD(a - b); }

// A coordinate in raw units truncated toward zero, false outside the range.
bool ToRaw(double raw, std::int32_t& out) {
  // Written as a negated test so that a NaN, which fails every comparison, is rejected as well.
  if (!(raw > -2147483648.0 && raw < 2147483647.0)) return false;
  out = static_cast<std::int32_t>(raw);
  return true;
}

}  // namespace

CTrimContext::~CTrimContext() {
  for (int i = 0; i < 2; ++i) SetPiece(i, nullptr);
}

// Clearing the slot keeps the destructor and the next SetPiece from deleting a piece the caller
// now owns.
CKVShape* CTrimContext::TakePiece(int i) {
  CKVShape* piece = m_pieces[i];
  m_pieces[i] = nullptr;
  return piece;
}

// Takes ownership and deletes the piece held before, so the piece already in the slot must not be
// passed again.
void CTrimContext::SetPiece(int i, CKVShape* piece) {
  delete m_pieces[i];
  m_pieces[i] = piece;
}

bool CTrimContext::FindTwoLines(const CObList& selection, LongPoint ends[4]) {
  if (selection.GetCount() != 2) return false;
  CObject* first = selection.GetHead();
  CObject* second = selection.GetTail();
  if (!IsPlainLine(first) || !IsPlainLine(second)) return false;
  auto* a = static_cast<CKVShape*>(first);
  auto* b = static_cast<CKVShape*>(second);
  ends[0] = a->GetShapePoint(0), ends[1] = a->GetShapePoint(1);
  ends[2] = b->GetShapePoint(0), ends[3] = b->GetShapePoint(1);
  LongPoint x;
  if (!IntersectLines(ends[0], ends[1], ends[2], ends[3], x)) return false;
  // The members change only after every test has passed. A failed call leaves the previous lines
  // in place, so its result must be checked before going on.
  m_lines[0] = a, m_lines[1] = b;
  for (int i = 0; i < 4; ++i) m_ends[i] = ends[i];
  m_intersection = x;
  return true;
}

CKVShape* CTrimContext::TrimLineAt(const LongPoint& c, const LongPoint& q, CKVShape* line, bool extend, int rule) {
  if (!line) return nullptr;
  const LongPoint a = line->GetShapePoint(0), b = line->GetShapePoint(1);
  LongPoint p = q;
  PerpendicularFoot(q, a, b, p);
  CKVShape* piece = nullptr;
  const auto split = [&] {
    // A cut at an end would leave a line of no length.
    if (p == a || p == b) return;
    // Cloned before the line changes, so the piece keeps the far end: cutting 0 to 10 at 4 leaves
    // 0 to 4 in the line and 4 to 10 in the piece.
    piece = line->Clone();
    piece->SetShapePoint(0, p);
    line->SetShapePoint(1, p);
  };
  // Tested before the mode, so even mode 2 lengthens a line that falls short. The one-unit margin
  // keeps a foot just off an end from counting as beyond it. For a line from 0 to 10 and a foot at
  // 14 the distances are 14 and 4, so point 1 moves.
  if (extend && !Holds(Grown(Span(a, b), kOneRaw), p)) {
    line->SetShapePoint(VectorLengthSquared(a - p) > VectorLengthSquared(b - p) ? 1 : 0, p);
  } else if (mode == 1) {
    split();
  } else if (mode == 0) {
    double d1 = 0, d2 = 0;
    switch (rule) {
      case 0: d1 = Distance(a, c), d2 = Distance(a, p); break;
      case 1: d1 = Distance(a, c), d2 = Distance(b, c); break;
      default: d1 = Distance(a, p), d2 = Distance(b, p); break;
    }
    // The end with the smaller measure is cut away. Under rule 2 a line from 0 to 10 cut at 3
    // compares 3 with 7, moves point 0 to 3 and keeps the longer part.
    if (d1 < d2)
      line->SetShapePoint(0, p);
    else if (rule == 2 && d1 == d2)
      split();
    else
      line->SetShapePoint(1, p);
  }
  line->UpdateExtent();
  if (piece) {
    piece->UpdateExtent();
    piece->SetDatumIndex(-3);
  }
  return piece;
}

bool CTrimContext::CheckSelection(const CObList& selection, bool strict) {
  LongPoint ends[4];
  // This also stores the lines and the crossing that TrimBothLines works on.
  if (!FindTwoLines(selection, ends)) return false;
  const LongPoint& x = m_intersection;
  const bool on1 = Holds(LineBounds(ends[0], ends[1]), x), on2 = Holds(LineBounds(ends[2], ends[3]), x);
  return strict ? on1 && on2 : on1 || on2;
}

void CTrimContext::TrimBothLines() {
  // The crossing serves as reference and cut point alike. In mode 0 a line that stops short is
  // still lengthened by rule 2: from 0 to 10 with the crossing at 14, point 1 moves to 14.
  for (int i = 0; i < 2; ++i) SetPiece(i, TrimLineAt(m_intersection, m_intersection, m_lines[i], false, 2));
}

// ---- chamfer ----

bool CChamferContext::FindChamferEnds(const CObList& selection) {
  LongPoint ends[4];
  if (!FindTwoLines(selection, ends)) return false;
  for (int i = 0; i < 2; ++i) {
    const LongPoint &a = ends[2 * i], &b = ends[2 * i + 1];
    // With equal distances the first end stays.
    m_kept[i] = VectorLengthSquared(a - m_intersection) < VectorLengthSquared(b - m_intersection) ? b : a;
  }
  return true;
}

CKVShape* CChamferContext::MakeChamfer() {
  const LongPoint& x = m_intersection;
  LongPoint points[2];
  // Both points are worked out before either line is touched, so a null return leaves the drawing
  // unchanged.
  for (int i = 0; i < 2; ++i) {
    const LongPoint& kept = m_kept[i];
    const Fixed length = lengths[i];
    if (!m_lines[i] || Distance(x, kept) < length.Raw()) return nullptr;
    // Lines along an axis are offset directly, without angles or their rounding: crossing at 10,
    // length 18 and the kept end at 50 give 28, a kept end at -30 gives -8. Other lines turn such
    // an offset point about the crossing.
    if (kept.y == x.y)
      points[i] = LongPoint(kept.x >= x.x ? x.x + length : x.x - length, x.y);
    else if (kept.x == x.x)
      points[i] = LongPoint(x.x, kept.y >= x.y ? x.y + length : x.y - length);
    else
      points[i] = RotatePoint(LongPoint(x.x + length, x.y), AngleOfVector(kept - x), x);
  }
  // Rule 1 moves the end nearer the crossing, the one opposite the kept end.
  for (int i = 0; i < 2; ++i) SetPiece(i, TrimLineAt(x, points[i], m_lines[i], true, 1));
  auto* chamfer = new CKVLineShape(points[0], points[1], 0);
  chamfer->SetPenModel(m_lines[0]->GetPenModel());
  chamfer->UpdateExtent();
  chamfer->SetDatumIndex(-3);
  return chamfer;
}

// ---- fillet ----

CFilletContext::CFilletContext() = default;
// Defined here, where CKVArcShape is complete, because destroying the unique_ptr members needs the
// full type.
CFilletContext::~CFilletContext() = default;

bool CFilletContext::CanFillet(const CObList& selection) {
  LongPoint ends[4];
  // The flag is tested first so that a new selection cannot replace the stored lines while
  // candidates built from them are on show.
  return !m_shown && FindTwoLines(selection, ends);
}

// The centre lies on the bisector of the two arms, at radius / sin(half the angle between them)
// from the crossing. For arms at 0 and 90 degrees and radius 18 that is 18 / 0.7071, about 25.46,
// which puts the centre 18 along each axis. The feet of the perpendiculars from it are the tangent
// points.
std::unique_ptr<CKVArcShape> CFilletContext::MakeCandidate(const LongPoint& e1, const LongPoint& f1,
                                                           const LongPoint& e2, const LongPoint& f2) const {
  double xx = 0, xy = 0;
  if (!IntersectLinesD(e1, f1, e2, f2, xx, xy)) return nullptr;
  const Fixed a1 = AngleOfVector(e1 - f1), a2 = AngleOfVector(e2 - f2);
  Fixed half = (a1 - a2).Abs() >> 1;
  Fixed bisector = NormalizeAngle((a1 + a2) >> 1);
  // The plain mean of two angles can point away from the corner. Arms at 10 and 350 give half 170
  // and bisector 180; this turns them into 10 and 0.
  if (half >= Fixed(90)) {
    half = (Fixed(180) - half).Abs();
    bisector = NormalizeAngle(bisector + Fixed(180));
  }
  const double s = SinOfAngle(half);
  // Arms that point the same way enclose no corner, and the division below would fail.
  if (s == 0) return nullptr;
  const double d = std::abs(radius.Raw() / s);
  std::int32_t cx = 0, cy = 0;
  if (!ToRaw(xx + d * CosOfAngle(bisector), cx) || !ToRaw(xy + d * SinOfAngle(bisector), cy)) return nullptr;
  const LongPoint centre = LongPoint::FromRaw(cx, cy);
  LongPoint t1, t2;
  if (!PerpendicularFoot(centre, e1, f1, t1) || !PerpendicularFoot(centre, e2, f2, t2)) return nullptr;
  auto arc = std::make_unique<CKVArcShape>(CKVArcShape::methodRadius);
  arc->SetShapePoint(0, centre);
  arc->SetShapePoint(1, t1);
  arc->SetShapePoint(2, t2);
  const Fixed u1 = AngleOfVector(t1 - centre), u2 = AngleOfVector(t2 - centre);
  // Picks the direction that sweeps less than a half turn from the first tangent point to the
  // second: angles 10 and 350 differ by 340, so the arc runs clockwise through 0.
  const bool lessThanHalf = (u1 < u2 ? u2 - u1 : u1 - u2) < Fixed(180);
  LONG code = u1 < u2 ? (lessThanHalf ? CKVArcShape::directionCounterClockwise : CKVArcShape::directionClockwise)
                      : (lessThanHalf ? CKVArcShape::directionClockwise : CKVArcShape::directionCounterClockwise);
  if (!smallerArc) code = code == CKVArcShape::directionClockwise ? CKVArcShape::directionCounterClockwise
                                                                 : CKVArcShape::directionClockwise;
  arc->SetDirection(code);
  arc->SetPenModel(m_lines[0]->GetPenModel());
  arc->UpdateExtent();
  arc->SetDatumIndex(-3);
  return arc;
}

int CFilletContext::BuildCandidates() {
  DeleteCandidates();
  const LongPoint& x = m_intersection;
  // An end is an arm when it does not lie between the crossing and the line's other end.
  const auto arm = [&](int end) { return !Holds(Span(x, m_ends[end ^ 1]), m_ends[end]); };
  int made = 0, last = -1;
  for (int slot = 0; slot < 4; ++slot) {
    // Slots 0 to 3 pair the ends (0,2), (0,3), (1,2) and (1,3). Flipping the lowest bit of an
    // end's index gives the other end of the same line.
    const int e1 = slot < 2 ? 0 : 1, e2 = 2 + (slot & 1);
    if (!arm(e1) || !arm(e2)) continue;
    m_candidates[slot] = MakeCandidate(m_ends[e1], m_ends[e1 ^ 1], m_ends[e2], m_ends[e2 ^ 1]);
    if (m_candidates[slot]) ++made, last = slot;
  }
  // A single arc is reported as its slot plus one because 0 means none: only slot 2 filled gives
  // 3, and ChooseCandidate then needs 2.
  return made == 0 ? 0 : made == 1 ? last + 1 : -1;
}

int CFilletContext::FindCandidateAt(const LongPoint& point) const {
  for (int slot = 0; slot < 4; ++slot) {
    const CKVArcShape* arc = m_candidates[slot].get();
    if (!arc) continue;
    const LongPoint centre = arc->GetShapePoint(0);
    const LongRect between = Span(centre, point);
    bool crosses = false;
    for (int line = 0; line < 2 && !crosses; ++line) {
      LongPoint meet;
      // A meeting counts only between the centre and the point; one farther along the same ray
      // separates nothing.
      if (IntersectLines(m_ends[2 * line], m_ends[2 * line + 1], centre, point, meet) && Holds(between, meet))
        crosses = true;
    }
    if (!crosses) return slot;
  }
  return -1;
}

CKVShape* CFilletContext::ChooseCandidate(int index) {
  // Pieces from an earlier choice go first, even when the index turns out to be invalid.
  SetPiece(0, nullptr);
  SetPiece(1, nullptr);
  if (index < 0 || index > 3 || !m_candidates[index]) return nullptr;
  // Moved out of the array before DeleteCandidates empties it, or the chosen arc would be deleted
  // with the rest.
  std::unique_ptr<CKVArcShape> chosen = std::move(m_candidates[index]);
  DeleteCandidates();
  // Each line ends at its tangent point on the arm's side, lengthened when it falls short.
  const LongPoint centre = chosen->GetShapePoint(0);
  // TrimLineAt projects the centre onto each line, which gives the tangent point again. With the
  // crossing at 0, a line from -5 to 10 and the tangent at 4, rule 0 compares 5 with 9 and keeps 4
  // to 10; a tangent at -4 compares 5 with 1 and keeps -5 to -4.
  for (int i = 0; i < 2; ++i) SetPiece(i, TrimLineAt(m_intersection, centre, m_lines[i], true, 0));
  return chosen.release();
}

void CFilletContext::DrawCandidates(CDrawContext& dc) {
  for (const auto& arc : m_candidates)
    if (arc) {
      arc->Draw(&dc);
      arc->DrawHandles(&dc);
    }
}

void CFilletContext::DeleteCandidates() {
  for (auto& arc : m_candidates) arc.reset();
  m_shown = false;
}
